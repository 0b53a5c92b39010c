#!/bin/sh
# Runs the program over a copy of the application folder in which one level's folder lacks its head mask:
# run-with-broken-level.sh APP_DIR WORK_DIR LEVEL PROGRAM [program options...]
# Everything else of the folder is linked, not copied.
set -e
app=$1 work=$2 level=$3 program=$4
shift 4
rm -rf "$work"
mkdir -p "$work/app"
for entry in "$app"/*; do
    name=$(basename "$entry")
    [ "$name" = "$level" ] || ln -s "$entry" "$work/app/$name"
done
cp -r "$app/$level" "$work/app/$level"
rm "$work/app/$level/headmask.png"
exec "$program" --app-dir "$work/app" --storage-dir "$work/storage" "$@"
