#!/usr/bin/env bash
# Runs every benchmark program of an optimised build. Each prints its comparison lines
# ("bench NAME value=V floor=F ratio=R goal=G") followed by its other figures.
set -euo pipefail
build=${1:-build-bench}
shopt -s nullglob
status=0
for b in "$build"/bin/bench_*; do
    echo "== ${b##*/}"
    "$b" --benchmark_min_time=0.2 || status=1
done
exit $status
