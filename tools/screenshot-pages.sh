#!/usr/bin/env bash
# Draws every page of the wizard (a 16F877 chosen at 4 MHz) on Qt's
# offscreen platform into docs/images/pages/<group>-<page>.png, or into the
# folder given. SCALE=2 draws them at twice the size (a high-density
# screen), STYLE=Fusion in another widget style: look at both after changing
# a page.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
output=$(realpath -m "${1:-"$here/docs/images/pages"}")
cd "$here"
cmake --preset default >/dev/null
cmake --build --preset default --target trelvo_wizard_tests
mkdir -p "$output"
TRELVO_PAGE_PICTURES="$output" QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR="${SCALE:-1}" \
  QT_STYLE_OVERRIDE="${STYLE:-}" \
  "$here/build/default/tests/wizard/trelvo_wizard_tests" --gtest_filter='PageConformance.EveryPageIsDrawnAsAPicture'
echo "written: $output"
