#!/usr/bin/env bash
# Fuzzes the content URL built from arbitrary field values (the encoding of
# every value and the 4,096-byte limit) for a while (default 60 seconds)
# under AddressSanitizer and UndefinedBehaviorSanitizer with libFuzzer. Not
# part of the test run: start it by hand.
#   tests/fuzz/run-content-url-fuzz.sh [seconds]
source "$(dirname "$0")/fuzz-common.sh"

# The libraries come as usual; the URL writer is compiled into the fuzzer
# with the sanitizers.
fuzz_libraries vlokyt8171d vlomsgkyt8171d
fuzz_compile content_url_fuzz -I"$repo/kyt/rm" -I"$repo/kyt/session" -I"$repo/kyt/content" -I"$repo/kyt/ops" \
  -I"$repo/kyt" "$here/content_url_fuzz.cpp" "$repo/kyt/rm/pHTTPStreamKYT_build.cpp" -lvlokyt8171d -lvlolu8171d

mkdir -p "$build/fuzz/content-url-corpus"
printf 'a b/c\t\xffobj name\xff1234\xffVLO.COLL01\xffbytes 0-4/5\xff2024-05-06 07:08:09.000001\xffVLOLIB\xff' \
  > "$build/fuzz/content-url-corpus/seed1"
printf '\x85tok\xff' > "$build/fuzz/content-url-corpus/seed2"
"$build/fuzz/content_url_fuzz" -max_total_time="$seconds" -max_len=8192 "$build/fuzz/content-url-corpus"
