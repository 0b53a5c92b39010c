#!/bin/sh
# run-installed.sh BUILD WORKDIR SCRIPT: installs BUILD into a fresh prefix, moves the prefix elsewhere and
# plays SCRIPT headless with the moved program and no --app-dir, so the program must find its installed
# application folder from its own location. Exits with the run's status.
set -eu
build=$1 work=$2 script=$3
rm -rf "$work"
mkdir -p "$work"
cmake --install "$build" --prefix "$work/prefix" > "$work/install.log"
mv "$work/prefix" "$work/moved"
for f in share/applications/com.example.dressup.desktop share/metainfo/com.example.dressup.metainfo.xml \
         share/icons/hicolor/256x256/apps/com.example.dressup.png share/dressup/app/application.xml; do
    [ -s "$work/moved/$f" ] || { echo "not installed: $f"; exit 1; }
done
cd "$work"
exec "$work/moved/bin/dressup" --headless --storage-dir "$work/storage" --script "$script"
