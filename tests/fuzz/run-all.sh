#!/usr/bin/env bash
# run-all.sh [seconds]: builds every fuzzer of this folder and runs each for
# the seconds given (3 by default), one after the other, so that none stops
# building or crashes on its seeds unnoticed. Each fuzzer's output goes to
# build-fuzz/fuzz/logs/<script>.log, and a finding's input beside it; a
# failed one has its tail printed. The exit status is that of the first
# failure, 0 when all ran.
set -uo pipefail
seconds="${1:-3}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
logs="$here/../../build-fuzz/fuzz/logs"
mkdir -p "$logs"
# The libraries that any fuzzer names, built once for all of them.
libraries=$(sed -n 's/^fuzz_libraries //p' "$here"/run-*-fuzz.sh | tr ' ' '\n' | grep -v '^\\$' | sort -u)
if ! (source "$here/fuzz-common.sh" && fuzz_libraries $libraries) >"$logs/libraries.log" 2>&1; then
  echo "fuzz: building the libraries FAILED; the end of $logs/libraries.log:"
  tail -n 40 "$logs/libraries.log"
  exit 1
fi
export VLO_FUZZ_LIBRARIES_BUILT=1
status=0
failed=()
for script in "$here"/run-*-fuzz.sh; do
  name="$(basename "$script" .sh)"
  start=$SECONDS
  # From the log folder: a finding's crash-* input lands beside the logs.
  (cd "$logs" && bash "$script" "$seconds") >"$logs/$name.log" 2>&1
  rc=$?
  if [ "$rc" -eq 0 ]; then
    echo "fuzz: $name passed ($((SECONDS - start)) s)"
  else
    echo "fuzz: $name FAILED with $rc ($((SECONDS - start)) s); the end of $logs/$name.log:"
    tail -n 40 "$logs/$name.log"
    failed+=("$name")
    [ "$status" -eq 0 ] && status=$rc
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: ${#failed[@]} failed: ${failed[*]}"
else
  echo "fuzz: every fuzzer built and ran for $seconds s"
fi
exit "$status"
