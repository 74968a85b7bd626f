#!/usr/bin/env bash
# fuzz/run.sh SECONDS [TARGET...]
#
# Builds the fuzz targets (the fuzz preset, in build-fuzz/) when needed and
# runs each target (all of them when none is named) for SECONDS, one after
# another, with at most 100 MB of memory. Each starts from its seeds in
# fuzz/corpus/<target>/ and from what earlier runs found, kept in
# build-fuzz/corpus/<target>/; what crashes this run goes to
# build-fuzz/findings/<target>/, and its log to build-fuzz/logs/<target>.log.
# Prints inputs run, inputs per second, coverage, peak memory and findings
# per target; exits 1 when any target found something.
#
# FUZZ_JOBS=N runs N targets at a time (default 1); FUZZ_NICE=1 runs them
# under nice -n 19; FUZZ_RUNS=N stops each target after N inputs (or after
# SECONDS, whichever comes first).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
    echo "usage: fuzz/run.sh SECONDS [TARGET...]" >&2
    exit 2
fi
seconds=$1
shift

build=build-fuzz
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake --preset fuzz >/dev/null
fi
cmake --build --preset fuzz >/dev/null

if [ $# -gt 0 ]; then
    targets=("$@")
else
    targets=()
    for seeds in fuzz/corpus/*/; do targets+=("$(basename "$seeds")"); done
fi

# ASan keeps freed memory in quarantine to catch a late use of it; 4 MB
# holds far more than one input frees, and the default (256 MB) would count
# against the 100 MB of a run.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=4}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

nice_cmd=()
[ "${FUZZ_NICE:-0}" = 1 ] && nice_cmd=(nice -n 19)

run_one() {
    local target=$1
    local corpus=$build/corpus/$target findings=$build/findings/$target log=$build/logs/$target.log
    rm -rf "$findings"
    mkdir -p "$corpus" "$findings" "$(dirname "$log")"
    local options=() asan=$ASAN_OPTIONS
    case $target in
        # A script is a few short lines: longer inputs only repeat what
        # shorter ones do, at the cost of a parse of every line twice.
        command_line_fuzz) options=(-max_len=512) ;;
        # The sanitizer records where each block was allocated and freed,
        # walking frame pointers; the standard library's own code keeps
        # none, and a walk through it reads whatever its register holds as
        # frames, so nearly every input stored new "call stacks" and the
        # process grew by 1 MB per 10,000 inputs. Two frames (the allocation
        # and its caller) are read exactly; run a finding again by hand for
        # the whole stack.
        #
        # Its 16 operations read at most 112 bytes (7 for the longest, an
        # addition), from the end of the input: the front of a longer one is
        # never read, and mutations there would change nothing.
        crew_ops_fuzz) asan=$asan:malloc_context_size=2 options=(-max_len=112) ;;
        # Whole worlds: a scenario of a few vessels, or a script of a few
        # lines, is all an input needs; each loads the real modules.
        world_scenario_fuzz) asan=$asan:malloc_context_size=2 options=(-max_len=2048) ;;
        script_world_fuzz) asan=$asan:malloc_context_size=2 options=(-max_len=512) ;;
    esac
    # libFuzzer writes each input that adds coverage, and a shorter one for
    # it later, but never removes the first: a kept corpus grows to thousands
    # of files that cover what a few hundred do, and a run would spend its
    # first seconds on them. Keep only what a merge of the two chooses.
    if [ -n "$(ls -A "$corpus")" ]; then
        rm -rf "$corpus.new"
        mkdir -p "$corpus.new"
        if ASAN_OPTIONS=$asan "${nice_cmd[@]}" "$build/bin/$target" -merge=1 -rss_limit_mb=100 "$corpus.new" "$corpus" \
            "fuzz/corpus/$target" >"$log.merge" 2>&1; then
            rm -rf "$corpus"
            mv "$corpus.new" "$corpus"
        else
            rm -rf "$corpus.new"
        fi
    fi
    local status=0
    ASAN_OPTIONS=$asan "${nice_cmd[@]}" "$build/bin/$target" -max_total_time="$seconds" -runs="${FUZZ_RUNS:--1}" -rss_limit_mb=100 \
        -print_final_stats=1 "${options[@]}" \
        -artifact_prefix="$findings/" "$corpus" "fuzz/corpus/$target" >"$log" 2>&1 || status=$?
    echo "$status" >"$log.status"
}

jobs_max=${FUZZ_JOBS:-1}
for target in "${targets[@]}"; do
    if [ ! -x "$build/bin/$target" ]; then
        echo "no fuzz target $target" >&2
        exit 2
    fi
    run_one "$target" &
    while [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do wait -n || true; done
done
wait

failed=0
printf '%-20s %12s %9s %7s %8s %8s %s\n' target inputs inputs/s cov features rss_mb findings
for target in "${targets[@]}"; do
    log=$build/logs/$target.log
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log" | tail -1)
    cov=$(grep -ao 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
    ft=$(grep -ao 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
    found=$(find "$build/findings/$target" -type f | wc -l)
    status=$(cat "$log.status")
    if [ "$status" != 0 ] || [ "$found" != 0 ]; then
        failed=1
        [ "$found" = 0 ] && found="exit $status"
    fi
    printf '%-20s %12s %9s %7s %8s %8s %s\n' "$target" "${runs:-?}" "${rate:-?}" "${cov:-?}" "${ft:-?}" \
        "${rss:-?}" "$found"
done
if [ "$failed" != 0 ]; then
    echo "findings: see $build/findings/ and $build/logs/" >&2
    exit 1
fi
