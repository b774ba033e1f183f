#!/usr/bin/env bash
# Fuzzes the query engine's cut of the printed SQL into query parts for a
# while (default 60 seconds) under AddressSanitizer and
# UndefinedBehaviorSanitizer with libFuzzer. Not part of the test run:
# start it by hand.
#   tests/fuzz/run-rawquery-fuzz.sh [seconds]
source "$(dirname "$0")/fuzz-common.sh"

# The library brings the catalogues and the throw sequence; the engine and
# the tests' scripted catalogue go into the fuzzer with the sanitizers.
fuzz_libraries vlokyt8171d vlomsgkyt8171d
engine="$repo/kyt/query/engine"
fuzz_compile rawquery_fuzz -I"$engine" -I"$repo/kyt/query/compiler" -I"$repo/kyt/query/optimizer" $(printf -- ' -I%s' "$repo"/kyt/*/ "$repo"/kyt/defs/textindex/) \
  -I"$repo/vlodbci" -I"$repo/parmblock" -I"$repo/tests/support/querycat" -I"$build/kyt" \
  "$here/rawquery_fuzz.cpp" "$engine"/*.cpp "$repo/tests/support/querycat/QueryCatalogue.cpp" \
  -lvlokyt8171d -lvlolu8171d

corpus="$build/fuzz/rawquery-corpus"
mkdir -p "$corpus"
printf '\002A(\f0\f)B(\f1\f)C' > "$corpus/seed1"
printf '\001X\f\f(\f0\f)' > "$corpus/seed2"
printf '\000SELECT 1' > "$corpus/seed3"
printf '\003(\f2\f)(\f0\f)(\f1\f)' > "$corpus/seed4"

"$build/fuzz/rawquery_fuzz" -max_total_time="$seconds" -max_len=512 -artifact_prefix="$build/fuzz/" "$corpus"
