#!/usr/bin/env bash
# Fuzzes the item-type worker's full read: KYTGETITEMTYPE of the library-
# server double answers from the fuzz bytes, and one item type, every item
# type and every view are read from it, for a while (default 60 seconds)
# under AddressSanitizer and UndefinedBehaviorSanitizer with libFuzzer. Not
# part of the test run: start it by hand.
#   tests/fuzz/run-itemtype-read-fuzz.sh [seconds]
source "$(dirname "$0")/fuzz-common.sh"

# The worker's read side is compiled into the fuzzer with the sanitizers;
# the cache, the definitions and the double come from the libraries.
fuzz_libraries vlokyt8171d vlomsgkyt8171d vlomsgls8171d vlolutabra8171d vlolsdouble vlotestsupport tabracli tabracmd
fuzz_compile itemtype_read_fuzz -I"$repo/kyt" $(printf -- ' -I%s' "$repo"/kyt/*/ "$repo"/kyt/defs/textindex/) -I"$repo/vlodbci" \
  -I"$repo/parmblock" -I"$repo/build-fuzz/kyt" -I"$repo/platform/tabracli" -I"$repo/tests/support" -I"$repo/tests/support/lsdouble" \
  -DVLO_FUZZ_BIN_DIR="\"$build/bin\"" "$here/itemtype_read_fuzz.cpp" \
  "$repo/kyt/cache/PGetItemTypeImpKYT.cpp" "$repo/kyt/acl/PPrivilegeCodesKYT.cpp" "$repo"/kyt/cache/PItemTypeDefImpKYT_*.cpp \
  "$repo/kyt/cache/PItemTypeRowsKYT.cpp" "$repo/kyt/defs/PDefSpCallKYT.cpp" "$repo/kyt/defs/PDefCachingKYT.cpp" \
  "$build/tests/libvlolsdouble.a" "$build/tests/libvlotestsupport.a" \
  -lvlolibserver -lvlokyt8171d -lvloludbci8171d -lvlolu8171d -ltabracli -lsqlite3 -lgtest -lpthread

mkdir -p "$build/fuzz/itemtype-corpus"
# A component row, an attribute row and a view with its item-type view.
printf '\x01\x00\x01\x00\x05Claim\x00\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00' \
  > "$build/fuzz/itemtype-corpus/seed1"
printf '\x03\x00\x02VW\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x01\x00\x05\x00\x00\x01\x00\x00\x05Eve\x01' \
  > "$build/fuzz/itemtype-corpus/seed2"
"$build/fuzz/itemtype_read_fuzz" -max_total_time="$seconds" -max_len=1024 -artifact_prefix="$build/fuzz/" \
  "$build/fuzz/itemtype-corpus"
