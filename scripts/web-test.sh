#!/usr/bin/env bash
# The browser test and benchmark of the web build, in Debian's chromium driven by puppeteer-core (npm).
# Usage: scripts/web-test.sh play WEB_BUILD [HOST_BUILD]   -> screenshots in WEB_BUILD/shots/
#        scripts/web-test.sh bench WEB_BUILD HOST_BUILD
set -euo pipefail
mode=${1:?play or bench}
web=${2:?browser build folder}
host=${3:-build}

# scripts/install-deps.sh installs chromium, node and the npm packages (npm ci); this only checks.
command -v chromium >/dev/null || { echo "web-test: no chromium: run scripts/install-deps.sh" >&2; exit 1; }
[ -d tests/web/node_modules/puppeteer-core ] ||
    { echo "web-test: no puppeteer-core: run scripts/install-deps.sh (npm ci in tests/web)" >&2; exit 1; }

feed="$host/bin/feedserver"
[ -x "$feed" ] || feed=""
case "$mode" in
play) node tests/web/play.mjs "$web/site" "$web/shots" $feed ;;
bench) node tests/web/bench.mjs "$web/site" "$host" ;;
*) echo "unknown mode $mode" >&2; exit 2 ;;
esac
