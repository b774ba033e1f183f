#!/usr/bin/env bash
# Fuzzes the key/value form of a content part's metadata and its date form
# for a while (default 60 seconds) under AddressSanitizer and
# UndefinedBehaviorSanitizer with libFuzzer. Not part of the test run: start
# it by hand.
#   tests/fuzz/run-keyvalue-fuzz.sh [seconds]
source "$(dirname "$0")/fuzz-common.sh"

# The metadata is compiled into the fuzzer with the sanitizers; what it
# raises and logs through comes from the libraries as usual.
fuzz_libraries vlokyt8171d vlomsgkyt8171d
fuzz_compile keyvalue_fuzz -I"$repo/kyt" $(printf -- ' -I%s' "$repo"/kyt/*/ "$repo"/kyt/defs/textindex/) -I"$repo/vlodbci" \
  -I"$repo/parmblock" "$here/keyvalue_fuzz.cpp" "$repo/kyt/content/PResourceMetaKYT.cpp" "$repo/kyt/content/PResourceMetaKYT_keyvalues.cpp" \
  "$repo/kyt/rm/PVersionRecordKYT.cpp" -lvlokyt8171d -lvlolu8171d

mkdir -p "$build/fuzz/keyvalue-corpus"
# A text part with a length of 0 before its flag word, and a timestamp.
printf '\x03\x02\x02\x02\x00\x00\x00\x00\x00\x00\x00\x00\x05\x00\x02\x00\x1a2024-03-05 10:11:12.123456' \
  > "$build/fuzz/keyvalue-corpus/seed1"
"$build/fuzz/keyvalue_fuzz" -max_total_time="$seconds" -max_len=1024 -artifact_prefix="$build/fuzz/" \
  "$build/fuzz/keyvalue-corpus"
