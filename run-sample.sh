#!/usr/bin/env bash
# Builds the libraries and runs the sample programs on the embedded defaults,
# each in a temporary folder: the relational connector over the SQL/CLI
# stand-in, then the main connector over the library-server and
# resource-manager stand-ins, then the federated connector over a catalogue
# and one member of each kind.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
build=${VLO_SAMPLE_BUILD:-build-sample}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVLO_TESTS=OFF -DVLO_BENCH=OFF >/dev/null
cmake --build "$build" --target staff_tabra documents_kyt admin_kyt federated_fed >/dev/null
"$build/bin/staff_tabra"
"$build/bin/documents_kyt"
"$build/bin/admin_kyt"
"$build/bin/federated_fed"
