#!/usr/bin/env bash
# Fuzzes the building of resource-manager definitions from the rows of the
# library server's resource-manager listing (texts, the Base64 password
# column, grouping by code) for a while (default 60 seconds) under
# AddressSanitizer and UndefinedBehaviorSanitizer with libFuzzer. Not part
# of the test run: start it by hand.
#   tests/fuzz/run-rm-rows-fuzz.sh [seconds]
source "$(dirname "$0")/fuzz-common.sh"

# The definitions and the exceptions come from the libraries as usual; the
# row building itself is compiled into the fuzzer with the sanitizers.
fuzz_libraries vlokyt8171d vlomsgkyt8171d
fuzz_compile rm_rows_fuzz -I"$repo/kyt/defs" -I"$repo/kyt/rm" -I"$repo/kyt/admin" -I"$repo/kyt/session" \
  -I"$repo/vlodbci" -I"$repo/parmblock" -I"$repo/kyt/cache" -I"$repo/kyt" \
  "$here/rm_rows_fuzz.cpp" "$repo/kyt/defs/PRMRowsKYT.cpp" "$repo/kyt/defs/PDefSpCallKYT.cpp" -lvlokyt8171d -lvloludbci8171d -lvlolu8171d

mkdir -p "$build/fuzz/rm-rows-corpus"
# Two rows of one manager and one of another, with a good password.
printf '\x01\x03RMA\x01\x01\x00\x00\x00\x50\x00\x00\x00\x00\x00\x00\x00\x02\x00\x00\x00\x01\x00\x00\x00\x05admin\x03RMA\x04host\x02rm\x04cHc=\x04\x00\x04http\x00\x00\x00\x00\x00\x00\x00\x80\x3f' \
  > "$build/fuzz/rm-rows-corpus/seed1"
"$build/fuzz/rm_rows_fuzz" -max_total_time="$seconds" -max_len=4096 "$build/fuzz/rm-rows-corpus"
