#!/usr/bin/env bash
# Builds the benchmarks and runs every one once, printing each
# one's ratio table (each subject beside the reference it ran next to) and,
# at the end, every benchmark with a ratio over its bound or that failed.
#
#   bench/run-all.sh [filter]      only the benchmarks whose name holds it
#
# VLO_BENCH_BUILD names the build folder (default build-rel); VLO_BENCH_JOBS
# the build's parallel jobs (default 8). A folder that holds no build yet is
# configured as an optimised build with the benchmarks; one that does is
# measured as it stands (its type and options are its own), so a build made
# for another purpose can be measured, as long as it has the benchmarks
# and the tests' support targets. The full console reports are kept in
# <build>/bench-logs/. The end-to-end benchmark's scaling run goes on to
# 100,000 documents (a few minutes more) unless VLO_E2E_LARGE is set to
# another value than 1.
set -uo pipefail
export VLO_E2E_LARGE=${VLO_E2E_LARGE:-1}
cd "$(dirname "$0")/.."
build=${VLO_BENCH_BUILD:-build-rel}
jobs=${VLO_BENCH_JOBS:-8}
filter=${1:-}

# The benchmarks over test fixtures need the tests' support targets.
if [ -f "$build/CMakeCache.txt" ]; then
  for option in VLO_BENCH VLO_TESTS; do
    if ! grep -Eiq "^$option:BOOL=(ON|1|TRUE|YES|Y)$" "$build/CMakeCache.txt"; then
      echo "$build is not configured with -D$option=ON; configure it so, or name another folder in VLO_BENCH_BUILD"
      exit 1
    fi
  done
else
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVLO_BENCH=ON -DVLO_TESTS=ON >/dev/null || exit 1
fi
names=()
for file in bench/*_bench.cpp; do
  name=$(basename "$file" .cpp)
  [[ -n "$filter" && "$name" != *"$filter"* ]] && continue
  names+=("$name")
done
[ ${#names[@]} -gt 0 ] || { echo "no benchmark matches '$filter'"; exit 1; }
cmake --build "$build" -j "$jobs" --target "${names[@]}" || exit 1

logs="$build/bench-logs"
mkdir -p "$logs"
over=()
failed=()
for name in "${names[@]}"; do
  log="$logs/$name.log"
  echo "=== $name"
  # The many-hosts figures need the rig's network namespaces (root).
  if [ "$name" = many_hosts_bench ] && ! why=$(scripts/many-hosts.sh can-start); then
    echo "skipped: ${why#many-hosts: }"
    continue
  fi
  if ! "$build/bin/$name" >"$log" 2>&1; then
    failed+=("$name")
    tail -n 5 "$log"
    continue
  fi
  # The ratio table comes last, under its "subject reference ratio" header;
  # a benchmark without one prints its skip message or nothing.
  if grep -q '^subject  *reference  *ratio' "$log"; then
    sed -n '/^subject  *reference  *ratio/,$p' "$log"
  else
    grep -i 'skip' "$log" | head -n 3
  fi
  while IFS= read -r line; do over+=("$name: $line"); done < <(grep -E '  over$' "$log")
done

echo
if [ ${#failed[@]} -eq 0 ] && [ ${#over[@]} -eq 0 ]; then
  echo "every benchmark within its bound (${#names[@]} run)"
  exit 0
fi
for name in "${failed[@]}"; do echo "FAILED $name (see $logs/$name.log)"; done
for line in "${over[@]}"; do echo "OVER $line"; done
exit 1
