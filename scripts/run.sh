#!/usr/bin/env bash
# Plays the game from a build tree: in a window when a display is available, otherwise headless with the
# demo script, which writes its screenshots to BUILD/shots/.
#
# The tree's feed server runs beside the game on a free loopback port (stopped when the game ends), and the
# game's ad, promotion, statistics and portal hosts point at it with the simulated extensions on, so the
# more-games window, the gift boxes and the simulated ads and dialogs show as they would on a phone.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
demo="$(pwd)/scripts/demo.script"
work="$build/run"
mkdir -p "$work"

publishing=()
if [ -x "$build/bin/feedserver" ]; then
    rm -f "$work/feedserver.port"
    "$build/bin/feedserver" --port-file "$work/feedserver.port" > "$work/feedserver.log" 2>&1 &
    server=$!
    trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT
    for _ in $(seq 1 100); do
        [ -s "$work/feedserver.port" ] && break
        sleep 0.05
    done
    if [ -s "$work/feedserver.port" ]; then
        host="http://127.0.0.1:$(cat "$work/feedserver.port")"
        for key in ad.host.cn ad.host.intl promotion.host.cn promotion.host.intl stats.host.cn stats.host.intl \
            portal.host; do
            publishing+=(--set "$key=$host")
        done
        for sim in sim.admob sim.baidu sim.baitong sim.nativeUtility sim.socialShare sim.chatShare; do
            publishing+=(--set "$sim=1")
        done
        echo "Feed server on $host (log: $work/feedserver.log)"
    else
        echo "The feed server did not start (see $work/feedserver.log): playing without promotions and ads"
    fi
else
    echo "No feed server in $build/bin: playing without promotions and ads"
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    "$build/bin/dressup" --app-dir "$build/app" "${publishing[@]}"
    exit $?
fi

mkdir -p "$build/shots"
echo "No display found: playing the demo script headless; screenshots go to $build/shots/"
cd "$build"
status=0
bin/dressup --app-dir app --headless --script "$demo" --log "$work/console.log" "${publishing[@]}" || status=$?
echo "Screenshots:"
ls -1 shots/*.png 2>/dev/null | sed "s|^|  $build/|" || true
exit "$status"
