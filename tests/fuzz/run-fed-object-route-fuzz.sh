#!/usr/bin/env bash
# Fuzzes the identifier check and object-type split of the federated object
# operations for a while (default 60 seconds) under AddressSanitizer and
# UndefinedBehaviorSanitizer with libFuzzer. Not part of the test run:
# start it by hand.
#   tests/fuzz/run-fed-object-route-fuzz.sh [seconds]
source "$(dirname "$0")/fuzz-common.sh"

fuzz_libraries vlolu8171d vlomsg8171d
fuzz_compile fed_object_route_fuzz -I"$repo/fed/ops" "$here/fed_object_route_fuzz.cpp" \
  "$repo/fed/ops/PObjectRouteFed.cpp" -lvlolu8171d

# Type, server and object type, separated by NUL bytes.
corpus="$build/fuzz/fed-object-route-corpus"
mkdir -p "$corpus"
printf 'FAKE\0FAKEA\0JOURNAL;FAKEA;NA' > "$corpus/routed"
printf '\0FAKEA\0;FAKEA;N;A;B' > "$corpus/semicolons"
printf 'KYT\0A\0X;a;Y' > "$corpus/case"
printf 'Fed\0\0JOURNAL' > "$corpus/unnamed"
"$build/fuzz/fed_object_route_fuzz" -max_total_time="$seconds" -max_len=1024 "$corpus"
