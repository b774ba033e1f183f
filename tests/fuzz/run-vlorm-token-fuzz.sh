#!/usr/bin/env bash
# Fuzzes the resource manager's reader of security tokens for a while
# (default 60 seconds) under AddressSanitizer and UndefinedBehaviorSanitizer
# with libFuzzer. Not part of the test run: start it by hand.
#   tests/fuzz/run-vlorm-token-fuzz.sh [seconds]
source "$(dirname "$0")/fuzz-common.sh"

# The reader is a header of the manager's, compiled into the fuzzer.
fuzz_compile vlorm_token_fuzz -I"$repo/platform/rmserver" -I"$repo/platform/tabracli" "$here/vlorm_token_fuzz.cpp" \
  "$repo/platform/tabracli/TabraCrypto.cpp" -lcrypto

corpus="$build/fuzz/vlorm-token-corpus"
mkdir -p "$corpus"
# A read token for a time far ahead, a write token, and one run out.
printf '\x02V1.4102444800.R.00112233445566778899aabbccddeeff.00000000000000000000000000000000' > "$corpus/seed1"
printf '\x03V1.999999999999999999.RW.ffeeddccbbaa99887766554433221100.0123456789abcdef0123456789abcdef' > "$corpus/seed2"
printf '\x00V1.1.R.00000000000000000000000000000000.00000000000000000000000000000000' > "$corpus/seed3"
"$build/fuzz/vlorm_token_fuzz" -max_total_time="$seconds" -max_len=256 -artifact_prefix="$build/fuzz/" "$corpus"
