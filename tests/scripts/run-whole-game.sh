#!/bin/sh
# run-whole-game.sh FEEDSERVER DRESSUP WORKDIR ARGS...: runs the game against the feed server (see
# run-with-feedserver.sh) with a fresh work folder, then checks that the run saved a PNG picture in its save
# folder and prints "SAVED: FILE" for it.
set -u
here=$(cd "$(dirname "$0")" && pwd)
work=$3
rm -rf "$work"
"$here/run-with-feedserver.sh" "$@" || exit $?
for picture in "$work"/saved/*.png; do
    if [ -s "$picture" ] && [ "$(head -c 4 "$picture" | tail -c 3)" = "PNG" ]; then
        echo "SAVED: $picture"
        exit 0
    fi
done
echo "no PNG picture was saved in $work/saved"
exit 1
