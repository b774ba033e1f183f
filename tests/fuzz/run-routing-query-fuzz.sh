#!/usr/bin/env bash
# Fuzzes the definition queries of processes, work nodes and work lists by
# name: arbitrary name bytes must scan as one string literal equal to the
# name, for a while (default 60 seconds) under AddressSanitizer and
# UndefinedBehaviorSanitizer with libFuzzer. Not part of the test run: start
# it by hand.
#   tests/fuzz/run-routing-query-fuzz.sh [seconds]
source "$(dirname "$0")/fuzz-common.sh"

# The query text is built by the routing code compiled into the fuzzer; the
# scanner comes from the library as usual.
fuzz_libraries vlokyt8171d vlomsgkyt8171d
routing="$repo/kyt/routing"
fuzz_compile routing_query_fuzz $(printf -- ' -I%s' "$repo"/kyt/*/ "$repo"/kyt/defs/textindex/) -I"$repo/kyt" -I"$repo/kyt/query/compiler" \
  -I"$build/kyt" -I"$repo/vlodbci" \
  "$here/routing_query_fuzz.cpp" "$routing/PRoutingLookupKYT.cpp" "$routing/PRoutingCheckKYT.cpp" \
  -lvlokyt8171d -lvloludbci8171d -lvlolu8171d -lpthread

corpus="$build/fuzz/routing-query-corpus"
mkdir -p "$corpus"
printf 'P' > "$corpus/seed1"
printf '"]OR[@X="1"" OR @' > "$corpus/seed2"
printf "it's \\\\ a\f\fname" > "$corpus/seed3"
"$build/fuzz/routing_query_fuzz" -max_total_time="$seconds" -max_len=256 -artifact_prefix="$build/fuzz/routing-query-" "$corpus"
