#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/ and runs every target at once for
# a bounded time, starting from the seeds in fuzz/corpus/.
#   scripts/fuzz.sh [seconds per target, default 600] [target ...]
# Each target's corpus grows in build-fuzz/fuzz-run/<target>/corpus; a crash,
# a broken check or a slow input is written to .../<target>/artifacts and
# makes the script fail. Reproduce one with: build-fuzz/fuzz/<target> <file>
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
shift || true

bash "$top/scripts/deps.sh" clang-14 libfuzzer-14-dev libclang-rt-14-dev

# The fuzz preset of CMakePresets.json builds the target fuzzers in build-fuzz/.
build="$top/build-fuzz"
(cd "$top" && cmake --preset fuzz >/dev/null && cmake --build --preset fuzz -j "$(nproc)")

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for dir in "$top"/fuzz/corpus/*/; do
        targets+=("$(basename "$dir")")
    done
fi

run="$build/fuzz-run"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:quarantine_size_mb=64
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
pids=()
for t in "${targets[@]}"; do
    mkdir -p "$run/$t/corpus" "$run/$t/artifacts"
    "$build/fuzz/$t" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=4096 -malloc_limit_mb=2048 -max_len=65536 \
        -dict="$top/fuzz/school.dict" -print_final_stats=1 -artifact_prefix="$run/$t/artifacts/" \
        "$run/$t/corpus" "$top/fuzz/corpus/$t" >"$run/$t/log" 2>&1 &
    pids+=($!)
done
echo "Fuzzing ${targets[*]} for ${seconds} s each; logs in $run/<target>/log"

failed=0
for i in "${!targets[@]}"; do
    t=${targets[$i]}
    status=0
    wait "${pids[$i]}" || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$run/$t/log" | tail -1)
    found=$(find "$run/$t/artifacts" -type f | wc -l)
    printf '%-22s exit %-3s runs %-12s corpus %-6s artifacts %s\n' "$t" "$status" "${runs:-?}" \
        "$(find "$run/$t/corpus" -type f | wc -l)" "$found"
    if [ "$status" -ne 0 ] || [ "$found" -ne 0 ]; then
        failed=1
        grep -m1 -E "ERROR|check failed|runtime error" "$run/$t/log" || true
    fi
done
exit $failed
