#!/usr/bin/env bash
# Contact sheets of the game as a player sees it, for docs/images (ImageMagick's montage and convert, which
# scripts/install-deps.sh installs; not part of the build): every screen in English and in Chinese, and every
# level's icon strip per category.
#   tools/screens/contact-sheets.sh [BUILD]      # default build/, writes docs/images/screens-*.png
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out="$root/docs/images"

run() {  # run LANG NAME SCRIPT [options]: plays SCRIPT in a fresh storage folder under $work/LANG/NAME
    local lang=$1 name=$2 script=$3
    shift 3
    mkdir -p "$work/$lang/$name"
    (cd "$work/$lang/$name" && "$build/bin/dressup" --headless --app-dir "$build/app" --storage-dir storage \
        --lang "$lang" --script "$script" "$@" > run.log 2>&1) || { tail -5 "$work/$lang/$name/run.log"; exit 1; }
}

level3=F808072C-20F2-4D64-871D-FFF32F3A7E25
for lang in en-US zh-CN; do
    run "$lang" tour "$here/tour.script"
    # A device with a photo album and native alerts, so that saving shows its alert.
    run "$lang" level "$here/level.script" --level $level3 --set sim.album=true --set sim.nativeUtility=true
    # The broken copy of the application folder is made afresh beside the shot it leaves in $work/$lang.
    (cd "$work/$lang" && "$root/tests/scripts/run-with-broken-level.sh" "$build/app" "$work/$lang/broken" $level3 \
        "$build/bin/dressup" --headless --lang "$lang" --level $level3 --script "$here/failed.script" > /dev/null 2>&1)
    shots=()
    for shot in title map bubble; do shots+=("$work/$lang/tour/$shot.png"); done
    for shot in howto hint game settings cat show album confirm exit; do shots+=("$work/$lang/level/$shot.png"); done
    shots+=("$work/$lang/failed.png")
    montage "${shots[@]}" -depth 8 -tile 7x2 -geometry 270x480+6+6 -background '#F4EEF2' "$out/screens-$lang.png"
done

# Every level's icon strip, one row per level, one tile per category (the tab column's first eight).
rows=()
for level in "$root"/assets/levels/*/level.json; do
    guid=$(sed -n 's/.*"guid": "\([^"]*\)".*/\1/p' "$level")
    name=$(basename "$(dirname "$level")")
    run en-US "strip-$name" "$here/strips.script" --level "$guid"
    tiles=()
    for k in 0 1 2 3 4 5 6 7; do
        [ -f "$work/en-US/strip-$name/tab$k.png" ] || continue
        if [ "$k" -gt 5 ] && cmp -s "$work/en-US/strip-$name/tab$k.png" "$work/en-US/strip-$name/tab$((k - 1)).png"; then
            continue
        fi
        convert "$work/en-US/strip-$name/tab$k.png" -crop 540x130+0+830 +repage "$work/en-US/strip-$name/strip$k.png"
        tiles+=("$work/en-US/strip-$name/strip$k.png")
    done
    montage "${tiles[@]}" -tile "${#tiles[@]}x1" -geometry 540x130+2+2 -font DejaVu-Sans -title "$name" "$work/row-$name.png"
    rows+=("$work/row-$name.png")
done
montage "${rows[@]}" -depth 8 -tile 1x -geometry +0+4 -background '#F4EEF2' -resize 1800x "$out/icon-strips.png"
echo "contact sheets: $out/screens-en-US.png $out/screens-zh-CN.png $out/icon-strips.png"
