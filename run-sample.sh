#!/usr/bin/env bash
# Builds the library and runs the sample program on the embedded defaults.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
build=${VLO_SAMPLE_BUILD:-build-sample}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVLO_TESTS=OFF -DVLO_BENCH=OFF >/dev/null
cmake --build "$build" --target hello_core >/dev/null
"$build/bin/hello_core"
