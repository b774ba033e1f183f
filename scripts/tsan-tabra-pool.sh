#!/usr/bin/env bash
# Runs the relational connector's threads under ThreadSanitizer: eight
# application threads and the pool's reaper share one pool, and callback
# workers of one datastore read tables of several schemas at once. Only
# those suites, the libraries they need and the stand-in client are built, in
# a build directory of their own.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VLO_TSAN_TABRA_BUILD:-build-tsan-tabra}
tsan="-fsanitize=thread"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVLO_SANITIZE=OFF -DVLO_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$tsan -fno-omit-frame-pointer" -DCMAKE_EXE_LINKER_FLAGS="$tsan" \
  -DCMAKE_SHARED_LINKER_FLAGS="$tsan" -DCMAKE_MODULE_LINKER_FLAGS="$tsan" >/dev/null
cmake --build "$build" --target tabra_TQPoolTabraThreads_isolated_test tabra_TabraCallbackSchemas_isolated_test
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
cd "$build" && ctest --output-on-failure -R '^(PoolThreadsTest|CallbackSchemasTest)\.'
