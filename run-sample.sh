#!/usr/bin/env bash
# Builds the libraries and runs the sample program on the embedded defaults:
# the relational connector over the SQL/CLI stand-in, in a temporary folder.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
build=${VLO_SAMPLE_BUILD:-build-sample}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVLO_TESTS=OFF -DVLO_BENCH=OFF >/dev/null
cmake --build "$build" --target staff_tabra >/dev/null
"$build/bin/staff_tabra"
