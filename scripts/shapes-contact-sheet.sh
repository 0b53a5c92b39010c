#!/bin/sh
# shapes-contact-sheet.sh BUILD [OUT.png]: plays the title, the map, a level and the show screen headless on
# six screen shapes (3:4, 9:16, 19.5:9, 21:9, 480x800 and a landscape window) and puts the screenshots in one
# picture, a row per shape (default docs/images/screen-shapes.png). Needs ImageMagick's montage, which
# scripts/install-deps.sh installs; not part of the build.
set -eu
command -v montage > /dev/null || { echo "shapes-contact-sheet.sh: montage is missing: run scripts/install-deps.sh" >&2; exit 1; }
build=$(cd "${1:?usage: shapes-contact-sheet.sh BUILD [OUT.png]}" && pwd)
out=${2:-docs/images/screen-shapes.png}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/tour.script" <<'TOUR'
until gameReady 20000
wait 1200
shot title.png
tapname engine:app.index.index_play
until visible:engine:app.worldMap 3000
wait 1500
shot map.png
tapname engine:**.building3
until log:MAP: building 3 selected 1000
wait 900
tapname engine:**.bubble.startButton
until gameReady 20000
wait 1500
tapif engine:**.howToPlay.closeButton
wait 1000
shot level.png
tapname engine:**.inventory.showButton
until visible:engine:**.showScreen.saveButton 3000
wait 1200
shot show.png
quit
TOUR
rows=""
for shape in 768x1024 1080x1920 1080x2340 1080x2520 480x800 1280x720; do
    mkdir -p "$work/$shape"
    (cd "$work/$shape" && "$build/bin/dressup" --headless --app-dir "$build/app" --storage-dir "$work/$shape/store" \
        --screen "$shape" --script "$work/tour.script" > run.log 2>&1) || { cat "$work/$shape/run.log"; exit 1; }
    montage "$work/$shape/title.png" "$work/$shape/map.png" "$work/$shape/level.png" "$work/$shape/show.png" \
        -tile 4x1 -geometry x360+6+6 -background '#4A3B47' -font "$(ls "$build"/app/fonts/* | head -1)" -title "$shape" -fill '#FFF6EC' -pointsize 20 \
        "$work/row-$shape.png"
    rows="$rows $work/row-$shape.png"
done
# shellcheck disable=SC2086
montage $rows -tile 1x -geometry +0+0 -background '#4A3B47' "$out"
echo "wrote $out"
