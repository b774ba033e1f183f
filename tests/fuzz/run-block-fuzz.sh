#!/usr/bin/env bash
# Fuzzes the parameter-block reader for a while (default 60 seconds) under
# AddressSanitizer and UndefinedBehaviorSanitizer with libFuzzer. Not part of
# the test run: start it by hand.
#   tests/fuzz/run-block-fuzz.sh [seconds]
source "$(dirname "$0")/fuzz-common.sh"

# The libraries the reader logs through come as usual; the reader itself is
# compiled into the fuzzer with the sanitizers.
fuzz_libraries vlolu8171d
fuzz_compile block_parser_fuzz -I"$repo/parmblock" \
  "$here/block_parser_fuzz.cpp" "$repo/parmblock/KYTParm.cpp" -lvlolu8171d

# A few well-formed answers as a start.
mkdir -p "$build/fuzz/corpus"
printf '\x06\x00\x00ab\x00\x00\x00\x00\xfe\xff\x06\x00\x00\x00\x1a\x00\x00\x00\x01\x00\x01\x00\x02\x00\x00\x00\x02\x00\x03\x00\x04\x00\x00\x00\x07\x00\x00\x00' \
  > "$build/fuzz/corpus/seed1"
"$build/fuzz/block_parser_fuzz" -max_total_time="$seconds" -max_len=4096 "$build/fuzz/corpus"
