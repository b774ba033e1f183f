#!/usr/bin/env bash
# Runs the query compiles on four threads at once under ThreadSanitizer, in
# a build directory of its own that builds only the query tests and what
# they load.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VLO_TSAN_BUILD:-build-tsan}
tsan="-fsanitize=thread"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVLO_SANITIZE=OFF -DVLO_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$tsan -fno-omit-frame-pointer" -DCMAKE_EXE_LINKER_FLAGS="$tsan" \
  -DCMAKE_SHARED_LINKER_FLAGS="$tsan" -DCMAKE_MODULE_LINKER_FLAGS="$tsan" >/dev/null
cmake --build "$build" --target kyt_query_tests
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
"$build/bin/kyt_query_tests" --gtest_filter='QueryCompileThreads.*'
