#!/usr/bin/env bash
# Fuzzes the error log's time-stamp conversion and TQTimestamp::fromString
# for a while (default 60 seconds) under AddressSanitizer and
# UndefinedBehaviorSanitizer with libFuzzer. Not part of the test run:
# start it by hand.
#   tests/fuzz/run-fed-logtime-fuzz.sh [seconds]
source "$(dirname "$0")/fuzz-common.sh"

# The core library supplies strings and the throw sequence; the conversion
# and the time stamp are compiled into the fuzzer with the sanitizers.
fuzz_libraries vlolu8171d
fuzz_compile fed_logtime_fuzz -I"$repo/fed/admin" \
  "$here/fed_logtime_fuzz.cpp" "$repo/fed/admin/TQErrorLogMgmtFed_timestamp.cpp" "$repo/core/base/TQTimestamp.cpp" "$repo/core/base/PCalendar.cpp" \
  -lvlolu8171d

corpus="$build/fuzz/fed-logtime-corpus"
mkdir -p "$corpus"
printf '2003-07-04 09:05:03.000120' > "$corpus/catalogue"
printf '2003-07-04-09.05.03.000120' > "$corpus/stored"
printf '1969-12-31 23:59:60.999999' > "$corpus/edge"
printf '2003-7-4 9:5:3' > "$corpus/narrow"
"$build/fuzz/fed_logtime_fuzz" -max_total_time="$seconds" -max_len=64 "$corpus"
