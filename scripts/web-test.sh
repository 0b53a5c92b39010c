#!/usr/bin/env bash
# The browser test and benchmark of the web build, in Debian's chromium driven by puppeteer-core (npm).
# Usage: scripts/web-test.sh play WEB_BUILD [HOST_BUILD]   -> screenshots in WEB_BUILD/shots/
#        scripts/web-test.sh bench WEB_BUILD HOST_BUILD
set -euo pipefail
mode=${1:?play or bench}
web=${2:?browser build folder}
host=${3:-build}

need=()
command -v chromium >/dev/null || need+=(chromium)
command -v node >/dev/null || need+=(nodejs)
command -v npm >/dev/null || need+=(npm)
if [ ${#need[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get -o DPkg::Lock::Timeout=900 update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -q --no-install-recommends \
        "${need[@]}"
fi
# puppeteer-core brings no browser of its own; it drives /usr/bin/chromium.
if [ ! -d tests/web/node_modules/puppeteer-core ]; then
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
fi

feed="$host/bin/feedserver"
[ -x "$feed" ] || feed=""
case "$mode" in
play) node tests/web/play.mjs "$web/site" "$web/shots" $feed ;;
bench) node tests/web/bench.mjs "$web/site" "$host" ;;
*) echo "unknown mode $mode" >&2; exit 2 ;;
esac
