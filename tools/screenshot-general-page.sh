#!/usr/bin/env bash
# Draws the general settings page with a device chosen, on Qt's offscreen
# platform, into docs/images/general-page.png (or the file given).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
output=${1:-"$here/docs/images/general-page.png"}
cd "$here"
cmake --preset default >/dev/null
cmake --build --preset default --target trelvo-screenshot-general-page
QT_QPA_PLATFORM=offscreen "$here/build/default/tests/device/trelvo-screenshot-general-page" "$output"
echo "written: $output"
