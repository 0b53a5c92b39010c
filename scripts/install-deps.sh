#!/usr/bin/env bash
# Installs the Debian packages the game, its tools and its tests need, skipping those already present.
set -euo pipefail

packages=(
    cmake make g++ pkg-config clang clang-format
    libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev
    libpng-dev libjpeg62-turbo-dev libwebp-dev libzip-dev zlib1g-dev zip unzip
    nlohmann-json3-dev libpugixml-dev libcurl4-openssl-dev libcli11-dev libcpp-httplib-dev
    librsvg2-dev libmp3lame-dev libv4l-dev
    libgtest-dev libgmock-dev libbenchmark-dev libdeflate-dev valgrind
    fonts-wqy-microhei imagemagick
    # The browser build (make web) and its test (make test-web): the compiler, the tools that fetch and
    # unpack the libraries' sources, the icon drawer, and the browser the test drives.
    emscripten dpkg-dev xz-utils librsvg2-bin chromium
)
# Node and npm may come from elsewhere than the distribution (a newer node carries its own npm): only
# missing commands are installed.
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    # Another install on the machine holds the package lock for a while; wait for it instead of failing.
    lock=(-o DPkg::Lock::Timeout=900)
    $sudo apt-get "${lock[@]}" update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get "${lock[@]}" install -y -q --no-install-recommends "${missing[@]}"
fi

# The browser test's npm packages, exactly as the lock file lists them. Only the browser test needs them,
# so a machine without the registry can still build and play; the test then says what is missing.
web_tests="$(cd "$(dirname "$0")/.." && pwd)/tests/web"
if [ ! -f "$web_tests/node_modules/.package-lock.json" ] ||
    [ "$web_tests/package-lock.json" -nt "$web_tests/node_modules/.package-lock.json" ]; then
    (cd "$web_tests" && npm ci --no-audit --no-fund --loglevel=error) ||
        echo "install-deps: the browser test's npm packages could not be installed (npm ci in tests/web)" >&2
fi
