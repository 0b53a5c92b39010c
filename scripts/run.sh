#!/usr/bin/env bash
# Plays the game from a build tree: in a window when a display is available, otherwise headless with the
# demo script, which writes its screenshots to BUILD/shots/.
set -euo pipefail
build=${1:-build}
demo="$(pwd)/scripts/demo.script"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$build/bin/dressup" --app-dir "$build/app"
fi

mkdir -p "$build/shots"
echo "No display found: playing the demo script headless; screenshots go to $build/shots/"
cd "$build"
bin/dressup --app-dir app --headless --script "$demo"
echo "Screenshots:"
ls -1 shots/*.png 2>/dev/null | sed "s|^|  $build/|" || true
