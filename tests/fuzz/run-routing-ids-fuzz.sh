#!/usr/bin/env bash
# Fuzzes the routing service's reading of a caller's work-package pid into
# the item and component id fields of its procedures for a while (default
# 60 seconds) under AddressSanitizer and UndefinedBehaviorSanitizer with
# libFuzzer. Not part of the test run: start it by hand.
#   tests/fuzz/run-routing-ids-fuzz.sh [seconds]
source "$(dirname "$0")/fuzz-common.sh"

# The core library supplies strings and the throw sequence; the id reading,
# the identifier and the counted-string reader are compiled into the fuzzer.
fuzz_libraries vlolu8171d
fuzz_compile routing_ids_fuzz -I"$repo/kyt/session" -I"$repo/kyt/routing" \
  "$here/routing_ids_fuzz.cpp" "$repo/kyt/routing/PRoutingIdsKYT.cpp" "$repo/kyt/session/TQPidKYT.cpp" \
  "$repo/core/data/TQPid.cpp" "$repo/core/base/PStringId.cpp" -lvlolu8171d

corpus="$build/fuzz/routing-ids-corpus"
mkdir -p "$corpus"
printf '88 3 KYT6 VLOLIB11 WORKPACKAGE58 26 WPITEM0000000000000000000118 WPC0000000000000011 13 204' > "$corpus/package"
printf '89 3 KYT6 VLOLIB11 WORKPACKAGE59 27 WPITEM00000000000000000001189 WPC0000000000000011 13 204' > "$corpus/long"
printf '20 3 KYT0 0 9 0 0 1 00 ' > "$corpus/default"
"$build/fuzz/routing_ids_fuzz" -max_total_time="$seconds" -max_len=512 "$corpus"
