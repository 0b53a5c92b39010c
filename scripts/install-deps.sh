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
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
# Another install on the machine holds the package lock for a while; wait for it instead of failing.
lock=(-o DPkg::Lock::Timeout=900)
$sudo apt-get "${lock[@]}" update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get "${lock[@]}" install -y -q --no-install-recommends "${missing[@]}"
