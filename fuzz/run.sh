#!/bin/sh
# Runs every fuzz target of a fuzz build for a set time: fuzz/run.sh BUILD_DIR SECONDS [JOBS].
# Each target starts from its kept inputs (fuzz/corpus/NAME and fuzz/crashes/NAME) and grows a working corpus
# in BUILD_DIR/corpus/NAME; a crash input lands in BUILD_DIR/crashes/NAME/ (emptied at the start of each run:
# keep one by copying it to fuzz/crashes/NAME/ once the fault is fixed). Afterwards every target runs its
# whole corpus once more with libFuzzer's coverage report, which must show the function fuzz/parsers.txt
# names for it as covered: a target that never reaches its parser fails even without a crash. Prints one
# line per target (runs, time, new inputs, crashes, the parser's coverage hits) and fails when any target
# crashed or missed its parser.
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

# The coverage hits of the target's parser over its corpus; empty when it was never reached.
parser_hits() {
    name=$1
    fn=$(awk -v n="$name" '$1 == n { sub(/^[^ ]+ +/, ""); print }' "$src/parsers.txt")
    [ -n "$fn" ] || return 0
    ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        "$build/bin/fuzz_$name" -runs=0 -print_coverage=1 -rss_limit_mb=4096 -timeout=25 -max_len=65536 \
        "$build/corpus/$name" 2>&1 |
        awk -v fn="$fn" '/^COVERED_FUNC: hits: / {
            name = $0
            sub(/^COVERED_FUNC: hits: [0-9]+ edges: [0-9]+\/[0-9]+ /, "", name)
            if (index(name, fn "(") == 1 || index(name, fn "[") == 1) { print $3; exit }
        }'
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
    hits=$(parser_hits "$name")
    echo "fuzz $name runs=${runs:-0} seconds=$seconds corpus=$corpus crashes=$crashes parser_hits=${hits:-0} rc=$(cat "$build/fuzzlogs/$name.rc")"
    if [ "$crashes" -ne 0 ] || [ "$(cat "$build/fuzzlogs/$name.rc")" -ne 0 ]; then failed=1; fi
    if [ -z "$hits" ]; then
        echo "fuzz $name never reached $(awk -v n="$name" '$1 == n { sub(/^[^ ]+ +/, ""); print }' "$src/parsers.txt")"
        failed=1
    fi
done
exit $failed
