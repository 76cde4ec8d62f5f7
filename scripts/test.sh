#!/usr/bin/env bash
# Builds Brenvik and runs every check: the layout of the sources, the
# optimised build with warnings as errors and its tests, clang-tidy, the same
# tests under AddressSanitizer and UndefinedBehaviorSanitizer, brenvik-cli's
# threads under ThreadSanitizer, a short fuzzing run of the coordinate parser
# and of brenvik-cli's records, and a smoke run of the benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

echo "== Layout of the sources (.clang-format)"
git ls-files -z '*.cpp' '*.hpp' | xargs -0 clang-format --dry-run --Werror

echo "== Release build (-O2)"
cmake --preset release -DBUILD_TESTING=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build/release -j "$jobs"
ctest --preset release -j "$jobs"

echo "== clang-tidy (.clang-tidy)"
# clang cannot read g++'s precompiled headers: it reads the sources without them.
mkdir -p build/tidy
sed -E 's# -Winvalid-pch -include [^ ]*cmake_pch\.hxx##g' build/release/compile_commands.json >build/tidy/compile_commands.json
git ls-files -z 'src/*.cpp' | xargs -0 -n 1 -P "$jobs" clang-tidy -p build/tidy --quiet 2> >(grep -v ' warnings generated.$' >&2)

echo "== AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset sanitize -DBUILD_TESTING=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build/sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"

echo "== ThreadSanitizer (brenvik-cli's threads)"
cmake --preset tsan -DBUILD_TESTING=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build/tsan -j "$jobs"
ctest --preset tsan -j "$jobs"

echo "== Fuzzing the coordinate parser and formatter, and brenvik-cli's records"
cmake --preset fuzz -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build/fuzz -j "$jobs"
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
seconds=${FUZZ_SECONDS:-60}
mkdir "$corpus/angles" "$corpus/records" "$corpus/waypoints"
cp fuzz/corpus/* "$corpus/angles"/
cp fuzz/corpus-records/* "$corpus/records"/
cp fuzz/corpus-waypoints/* "$corpus/waypoints"/
build/fuzz/fuzz/fuzz_angle_text -max_total_time="$((seconds / 3))" -timeout=5 -max_len=4096 \
  -print_final_stats=1 -artifact_prefix=build/fuzz/ "$corpus/angles" 2>&1 | tail -n 3
build/fuzz/fuzz/fuzz_records -max_total_time="$((seconds / 3))" -timeout=5 -max_len=4096 \
  -print_final_stats=1 -artifact_prefix=build/fuzz/ "$corpus/records" 2>&1 | tail -n 3
build/fuzz/fuzz/fuzz_waypoints -max_total_time="$((seconds - 2 * (seconds / 3)))" -timeout=5 -max_len=4096 \
  -print_final_stats=1 -artifact_prefix=build/fuzz/ "$corpus/waypoints" 2>&1 | tail -n 3

echo "== Benchmarks (smoke run; see docs/performance.md for real figures)"
build/release/bench/bench_routines --benchmark_min_time=0.01 | tail -n 5
build/release/bench/bench_passage --benchmark_filter=1000 --benchmark_min_time=0.01 | tail -n 1
QT_QPA_PLATFORM=offscreen build/release/bench/bench_chart --benchmark_min_time=0.01 --benchmark_repetitions=1 | tail -n 2
