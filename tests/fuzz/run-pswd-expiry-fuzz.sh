#!/usr/bin/env bash
# Fuzzes the reading of password expiration dates (the period of a date text
# that a user listing brings) for a while (default 60 seconds) under
# AddressSanitizer and UndefinedBehaviorSanitizer with libFuzzer. Not part of
# the test run: start it by hand.
#   tests/fuzz/run-pswd-expiry-fuzz.sh [seconds]
source "$(dirname "$0")/fuzz-common.sh"

# The core library supplies dates, strings and the throw sequence; the
# expiry conversions are compiled into the fuzzer with the sanitizers.
fuzz_libraries vlolu8171d
fuzz_compile pswd_expiry_fuzz \
  "$here/pswd_expiry_fuzz.cpp" "$repo/parmblock/PPswdExpiry.cpp" -I"$repo/parmblock" -lvlolu8171d

corpus="$build/fuzz/pswd-expiry-corpus"
mkdir -p "$corpus"
printf '2099-12-31' > "$corpus/never"
printf '2099/12/31' > "$corpus/slashes"
printf ' 2027-1-5 ' > "$corpus/blanks"
printf '2030-02-30' > "$corpus/carry"
printf '2024-13-01' > "$corpus/month"
printf '99999999999999999999-1-1' > "$corpus/huge"
"$build/fuzz/pswd_expiry_fuzz" -max_total_time="$seconds" -max_len=64 "$corpus"
