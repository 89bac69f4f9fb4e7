#!/usr/bin/env bash
# Draws the program's PNG icons from its SVG (rsvg-convert, Debian package
# librsvg2-bin). Run after changing src/app/desktop/trelvo-wizard.svg and
# commit the PNGs with it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)/src/app/desktop
for size in 16 48; do
  rsvg-convert -w "$size" -h "$size" "$here/trelvo-wizard.svg" -o "$here/trelvo-wizard-$size.png"
done
