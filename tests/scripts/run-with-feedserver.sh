#!/bin/sh
# run-with-feedserver.sh FEEDSERVER DRESSUP WORKDIR ARGS...: starts the feed server on a free loopback port,
# runs the game with every publishing host pointed at it and the simulated extensions on, stops the server
# and exits with the game's status. Every run starts from an empty storage and save folder, as a fresh install.
set -u
feedserver=$1 dressup=$2 work=$3
shift 3
rm -rf "$work/storage" "$work/saved"
mkdir -p "$work"
rm -f "$work/feedserver.port"
"$feedserver" --port-file "$work/feedserver.port" > "$work/feedserver.log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null' EXIT
for _ in $(seq 1 100); do
    [ -s "$work/feedserver.port" ] && break
    sleep 0.05
done
host="http://127.0.0.1:$(cat "$work/feedserver.port")"
cd "$work" || exit 1
"$dressup" --storage-dir "$work/storage" --save-dir "$work/saved" \
    --set ad.host.cn="$host" --set ad.host.intl="$host" \
    --set promotion.host.cn="$host" --set promotion.host.intl="$host" \
    --set stats.host.cn="$host" --set stats.host.intl="$host" --set portal.host="$host" \
    --set sim.admob=1 --set sim.baidu=1 --set sim.nativeUtility=1 --set sim.socialShare=1 --set sim.chatShare=1 \
    "$@"
