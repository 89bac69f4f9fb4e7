#!/usr/bin/env bash
# Builds Trelvo Wizard and starts it in the folder it is called from (the
# wizard keeps its "template" folder there).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/tools/install-deps.sh"
(cd "$here" && cmake --preset default >/dev/null && cmake --build --preset default --target trelvo-wizard)
exec "$here/build/default/src/app/trelvo-wizard" "$@"
