#!/usr/bin/env bash
# Runs the datastore-pool suite under ThreadSanitizer: the pool is the one
# part of the core library that threads of its own (the time-out thread) and
# of the application share. Only the suite, the core library and the test
# plug-in are built, in a build directory of their own; CTest runs the
# suite's tests alone.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VLO_TSAN_BUILD:-build-tsan}
tsan="-fsanitize=thread"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVLO_SANITIZE=OFF -DVLO_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$tsan -fno-omit-frame-pointer" -DCMAKE_EXE_LINKER_FLAGS="$tsan" \
  -DCMAKE_SHARED_LINKER_FLAGS="$tsan" -DCMAKE_MODULE_LINKER_FLAGS="$tsan" >/dev/null
cmake --build "$build" --target core_datastore_TQDatastorePool_isolated_test
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
cd "$build" && ctest --output-on-failure -R '^PoolTest\.' -j "$(nproc)"
