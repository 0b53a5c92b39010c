#!/bin/sh
# Runs the program twice on one storage folder, the second run only after the first has ended:
# run-twice.sh PROGRAM APP_DIR WORK_DIR FIRST_SCRIPT SECOND_SCRIPT [program options...]
set -e
program=$1 app=$2 work=$3 first=$4 second=$5
shift 5
rm -rf "$work"
mkdir -p "$work"
cd "$work"
"$program" --headless --app-dir "$app" --storage-dir "$work/storage" --script "$first" "$@"
exec "$program" --headless --app-dir "$app" --storage-dir "$work/storage" --script "$second" "$@"
