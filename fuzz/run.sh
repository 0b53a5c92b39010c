#!/bin/sh
# Runs every fuzz target of a fuzz build for a set time: fuzz/run.sh BUILD_DIR SECONDS [JOBS].
# Each target starts from its kept inputs (fuzz/corpus/NAME and fuzz/crashes/NAME) and grows a working corpus
# in BUILD_DIR/corpus/NAME; a crash input lands in BUILD_DIR/crashes/NAME/ (emptied at the start of each run:
# keep one by copying it to fuzz/crashes/NAME/ once the fault is fixed). Prints one line per target
# (runs, time, new inputs, crashes) and fails when any target crashed.
set -u
build=$1
seconds=${2:-60}
jobs=${3:-4}
src=$(cd "$(dirname "$0")" && pwd)
targets=$(sed -n '/^set(DRESSUP_FUZZ_TARGETS/,/)/p' "$src/targets.cmake" | tr -d '()' | sed 's/setDRESSUP_FUZZ_TARGETS//')
mkdir -p "$build/fuzzlogs"

run_one() {
    name=$1
    rm -rf "$build/crashes/$name"  # only this run's crash inputs are reported
    mkdir -p "$build/corpus/$name" "$build/crashes/$name"
    cp -n "$src/corpus/$name"/* "$build/corpus/$name/" 2>/dev/null
    [ -d "$src/crashes/$name" ] && cp -n "$src/crashes/$name"/* "$build/corpus/$name/" 2>/dev/null
    ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
    LSAN_OPTIONS="suppressions=$src/../tests/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        "$build/bin/fuzz_$name" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=25 -max_len=65536 \
        -print_final_stats=1 -artifact_prefix="$build/crashes/$name/" "$build/corpus/$name" \
        > "$build/fuzzlogs/$name.log" 2>&1
    echo $? > "$build/fuzzlogs/$name.rc"
}

running=0
for name in $targets; do
    run_one "$name" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait
        running=0
    fi
done
wait

failed=0
for name in $targets; do
    log="$build/fuzzlogs/$name.log"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    crashes=$(ls "$build/crashes/$name" 2>/dev/null | wc -l)
    corpus=$(ls "$build/corpus/$name" | wc -l)
    echo "fuzz $name runs=${runs:-0} seconds=$seconds corpus=$corpus crashes=$crashes rc=$(cat "$build/fuzzlogs/$name.rc")"
    if [ "$crashes" -ne 0 ] || [ "$(cat "$build/fuzzlogs/$name.rc")" -ne 0 ]; then failed=1; fi
done
exit $failed
