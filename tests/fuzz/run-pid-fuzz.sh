#!/usr/bin/env bash
# Fuzzes the reading of the connector's item identifier from its text form
# (the counted-string lists of the core identifier) for a while (default 60
# seconds) under AddressSanitizer and UndefinedBehaviorSanitizer with
# libFuzzer. Not part of the test run: start it by hand.
#   tests/fuzz/run-pid-fuzz.sh [seconds]
source "$(dirname "$0")/fuzz-common.sh"

# The core library supplies strings and the throw sequence; the identifier,
# its base and the counted-string reader are compiled into the fuzzer.
fuzz_libraries vlolu8171d
fuzz_compile pid_text_fuzz -I"$repo/kyt/session" \
  "$here/pid_text_fuzz.cpp" "$repo/kyt/session/TQPidKYT.cpp" "$repo/core/data/TQPid.cpp" \
  "$repo/core/base/PStringId.cpp" -lvlolu8171d

corpus="$build/fuzz/pid-corpus"
mkdir -p "$corpus"
printf '20 3 KYT0 0 9 0 0 1 00 ' > "$corpus/default"
printf '29 3 KYT2 DS1 T14 2 A12 C21 11 5' > "$corpus/full"
printf '14 3 KYT1 D1 T3 1 A' > "$corpus/short"
"$build/fuzz/pid_text_fuzz" -max_total_time="$seconds" -max_len=512 "$corpus"
