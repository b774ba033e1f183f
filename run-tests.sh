#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs the whole test suite; the suites that start threads also run under
# ThreadSanitizer, and every fuzzer builds and runs briefly. The whole
# suite's CTest summary comes last.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
build=${VLO_TEST_BUILD:-build-test}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVLO_SANITIZE=ON
cmake --build "$build"
# The optimised build that users make (README) must compile too: g++ warns
# about some things only when optimising.
cmake -S . -B "${VLO_OPT_BUILD:-build-opt}" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "${VLO_OPT_BUILD:-build-opt}"
# Every suite that starts threads, in a build of its own.
scripts/tsan.sh
# Every fuzzer must still build and run: a few seconds each, the libraries
# built without sanitizers in build-fuzz.
tests/fuzz/run-all.sh "${VLO_FUZZ_SECONDS:-3}"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$build" && ctest --output-on-failure -j "$(nproc)"
