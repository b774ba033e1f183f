#!/usr/bin/env bash
# Fuzzes the diagram listing's time-stamp conversion and TQTimestamp's
# reading of the result for a while (default 60 seconds) under
# AddressSanitizer and UndefinedBehaviorSanitizer with libFuzzer. Not part
# of the test run: start it by hand.
#   tests/fuzz/run-wf-timestamp-fuzz.sh [seconds]
source "$(dirname "$0")/fuzz-common.sh"

# The core library supplies strings and the throw sequence; the conversion
# and the time stamp are compiled into the fuzzer with the sanitizers.
fuzz_libraries vlolu8171d
fuzz_compile wf_timestamp_fuzz -I"$repo/fed/workflow" \
  "$here/wf_timestamp_fuzz.cpp" "$repo/fed/workflow/PWFMgmtImpFed_timestamp.cpp" "$repo/core/base/TQTimestamp.cpp" "$repo/core/base/PCalendar.cpp" \
  -lvlolu8171d

corpus="$build/fuzz/wf-timestamp-corpus"
mkdir -p "$corpus"
printf '2004-01-31 12:30:45.000000' > "$corpus/catalogue"
printf '2004-01-31-12.30.45.5' > "$corpus/short-fraction"
printf '1969-12-31 23:59:60.999999' > "$corpus/edge"
printf '2004-1-3 1:2:3' > "$corpus/narrow"
"$build/fuzz/wf_timestamp_fuzz" -max_total_time="$seconds" -max_len=64 "$corpus"
