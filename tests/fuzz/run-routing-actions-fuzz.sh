#!/usr/bin/env bash
# Fuzzes the definition manager's reading of workflow actions from the rows
# of KYTLISTACTIONLU (NULL columns, texts past their width, icons of 0 to
# 5,000 bytes) for a while (default 60 seconds) under AddressSanitizer and
# UndefinedBehaviorSanitizer with libFuzzer. Not part of the test run: start
# it by hand.
#   tests/fuzz/run-routing-actions-fuzz.sh [seconds]
source "$(dirname "$0")/fuzz-common.sh"

# The datastore, the stand-in and the library-server double come from the
# libraries as usual; the manager's reading, its caches and the action
# classes are compiled into the fuzzer with the sanitizers.
fuzz_libraries vlokyt8171d vlomsgkyt8171d vlolsdouble vlodefstore vlotestsupport tabracli vlolutabra8171d vlomsgls8171d tabracmd
routing="$repo/kyt/routing"
fuzz_compile routing_actions_fuzz $(printf -- ' -I%s' "$repo"/kyt/*/ "$repo"/kyt/defs/textindex/) -I"$repo/kyt" -I"$repo/vlodbci" \
  -I"$repo/parmblock" -I"$repo/platform/tabracli" -I"$repo/tests/support" -I"$repo/tests/support/lsdouble" \
  -I"$repo/tests/support/defstore" \
  "$here/routing_actions_fuzz.cpp" "$routing"/TQDocRoutingServiceMgmtKYT*.cpp "$routing/PDocRoutingCacheKYT.cpp" \
  "$routing/TQWorkFlowActionKYT.cpp" "$routing/TQWorkFlowActionListKYT.cpp" "$routing/PRoutingDefsCallKYT.cpp" \
  "$routing/PRoutingDDOKYT.cpp" "$routing/PRoutingCheckKYT.cpp" "$routing/TQWorkListKYT.cpp" \
  "$routing/TQWorkNodeContainerDefKYT.cpp" "$routing/PRoutingLookupKYT.cpp" "$routing/TQDocRoutingServiceKYT.cpp" \
  "$build/tests/libvlolsdouble.a" "$build/tests/libvlodefstore.a" "$build/tests/libvlotestsupport.a" \
  -lvlolibserver -lvlokyt8171d -lvloludbci8171d -lvlolu8171d -ltabracli -lsqlite3 -lgtest -lpthread

corpus="$build/fuzz/routing-actions-corpus"
mkdir -p "$corpus"
printf '\x01\x00\x02\x05open\x00\x03\x04\x01\x02\x03\x01x\x01y\x01z\x01w\x01u\x00\x10\x00AAAAAAAAAAAAAAAA\x01\x01\x02ok' > "$corpus/seed"
"$build/fuzz/routing_actions_fuzz" -max_total_time="$seconds" -max_len=12000 -len_control=0 "$corpus"
