#!/usr/bin/env bash
# Takes the window pictures of docs/ on the emulated street under Xvfb.
#   tools/screenshot.sh [OUTPUT_DIR]   (default: docs/)
# Needs a built debug tree (cmake --preset debug; the target
# tarvek5_screenshots) and the packages xvfb and xauth.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs}
cmake --build --preset debug --target tarvek5_screenshots >/dev/null
# The demo street's files (library, settings) go to a scratch folder.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
abs_out=$(cd "$out" 2>/dev/null && pwd || (mkdir -p "$out" && cd "$out" && pwd))
(cd "$work" && TARVEK_BT_BACKEND=sim xvfb-run -a -s "-screen 0 1280x900x24" \
    "$OLDPWD/build/debug/tools/screenshots/tarvek5_screenshots" "$abs_out")
