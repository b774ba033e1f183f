#!/usr/bin/env bash
# Fuzzes the federated query-string reader (query text in, expression tree
# out, no connection) for a while (default 60 seconds) under
# AddressSanitizer and UndefinedBehaviorSanitizer with libFuzzer. Not part
# of the test run: start it by hand.
#   tests/fuzz/run-fed-query-string-fuzz.sh [seconds]
source "$(dirname "$0")/fuzz-common.sh"

fuzz_libraries vlolu8171d vlomsg8171d
fuzz_compile fed_query_string_fuzz -I"$repo/fed/query" "$here/fed_query_string_fuzz.cpp" \
  "$repo/fed/query/PQueryStringFed.cpp" -lvlolu8171d

corpus="$build/fuzz/fed-query-string-corpus"
mkdir -p "$corpus"
printf "PARAMETRIC_SEARCH=(ENTITY=Journal,MAX_RESULTS=20,COND=(Title == 'Annual report' AND Year >= 2001));OPTION=(CONTENT=ATTRONLY)" > "$corpus/parametric"
printf "TEXT_SEARCH=(COND=('annual report'));OPTION=(SEARCH_INDEX=(TXIDX1,TXIDX2);MAX_RESULTS=50;TIME_LIMIT=30)" > "$corpus/text"
printf "PARAMETRIC_SEARCH=(COND=(Kind IN ('a','b') OR Year BETWEEN 2001 2005)) OR TEXT_SEARCH=(COND=(x));OPTION=(ASSOCIATED_ENTITY=J)" > "$corpus/joined"
"$build/fuzz/fed_query_string_fuzz" -max_total_time="$seconds" -max_len=4096 "$corpus"
