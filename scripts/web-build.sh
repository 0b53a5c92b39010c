#!/usr/bin/env bash
# Builds the browser version into WEB_BUILD/site/: the dependencies (scripts/web-deps.sh, cached), the host
# build's baked application folder and generated sources (HOST_BUILD), then the program with Emscripten.
# Warnings are gated by the gcc build (as for the clang fuzz build); Emscripten's clang only has to build.
# Usage: scripts/web-build.sh HOST_BUILD WEB_BUILD [JOBS]
set -euo pipefail
host=${1:?host build folder}
web=${2:?browser build folder}
jobs=${3:-$(nproc)}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

prefix=$(JOBS=$jobs scripts/web-deps.sh | tail -1)

# The host's tools bake the application folder and the preload sources the browser build compiles in.
if [ ! -f "$host/CMakeCache.txt" ]; then
    cmake -S . -B "$host" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRESSUP_TESTS=OFF
fi
cmake --build "$host" -j"$jobs" --target bake generated-sources

emcmake cmake -S . -B "$web" -DCMAKE_BUILD_TYPE=Release -DDRESSUP_WEB_PREFIX="$prefix" \
    -DDRESSUP_HOST_BUILD="$(cd "$host" && pwd)" -DDRESSUP_GENERATED_SOURCES="$(cd "$host" && pwd)/generated" \
    -DDRESSUP_WERROR=OFF \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node);--no-experimental-fetch" >/dev/null
cmake --build "$web" -j"$jobs"
echo "The site is in $web/site/"
