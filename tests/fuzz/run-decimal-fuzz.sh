#!/usr/bin/env bash
# Fuzzes TQDecimal's reading of texts and its arithmetic for a while (default
# 60 seconds) under AddressSanitizer and UndefinedBehaviorSanitizer with
# libFuzzer. Not part of the test run: start it by hand.
#   tests/fuzz/run-decimal-fuzz.sh [seconds]
source "$(dirname "$0")/fuzz-common.sh"

# The core library supplies strings and the throw sequence; the decimal and
# its big integer are compiled into the fuzzer with the sanitizers.
fuzz_libraries vlolu8171d
fuzz_compile decimal_fuzz \
  "$here/decimal_fuzz.cpp" "$repo/core/base/TQDecimal.cpp" "$repo/core/base/PBigInteger.cpp" -lvlolu8171d

# A few texts as a start: operation, two scale bytes, then the operands.
corpus="$build/fuzz/decimal-corpus"
mkdir -p "$corpus"
printf '\x00\x02\x00-12.50\x002.25' > "$corpus/add"
printf '\x02\x02\x001,5e-3\x00-0.07' > "$corpus/divide"
printf '\x06\x05\x00007.10e+2' > "$corpus/scale"
printf '\x06\x00\x401e-999990' > "$corpus/limit"
"$build/fuzz/decimal_fuzz" -max_total_time="$seconds" -max_len=512 "$corpus"
