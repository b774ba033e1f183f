#!/usr/bin/env bash
# Fuzzes the reading of a get-item reply (token section and component-view
# sequences) for a while (default 60 seconds) under AddressSanitizer and
# UndefinedBehaviorSanitizer with libFuzzer. Not part of the test run:
# start it by hand.
#   tests/fuzz/run-getitem-reply-fuzz.sh [seconds]
source "$(dirname "$0")/fuzz-common.sh"

# The libraries the reader raises and logs through come as usual; the reader
# and the block routines are compiled into the fuzzer with the sanitizers.
fuzz_libraries vlokyt8171d vlomsgkyt8171d
fuzz_compile getitem_reply_fuzz -I"$repo/kyt/items" -I"$repo/kyt/ops" -I"$repo/kyt/session" -I"$repo/parmblock" \
  "$here/getitem_reply_fuzz.cpp" "$repo/kyt/items/PGetItemReplyKYT.cpp" "$repo/parmblock/KYTParm.cpp" \
  -lvlokyt8171d -lvlolu8171d

mkdir -p "$build/fuzz/getitem-corpus"
# A reply with no token entries and two level-4 sequences, as a start:
# character part empty; binary part: marker, lengths, then the elements.
python3 - "$build/fuzz/getitem-corpus/seed1" <<'PY'
import struct, sys
def el(i, t, v):
    fmt = {2: '<h', 3: '<i'}[t]
    body = struct.pack(fmt, v)
    return struct.pack('<hHi', i, t, len(body)) + body
elems = el(158, 2, 0) + el(75, 2, 0) + el(75, 2, 0)
for view in (1100, 1200):
    elems += el(126, 3, view) + el(71, 2, 2) + el(38, 3, view) + el(38, 3, view + 1)
blob = struct.pack('<hii', -2, 1, 10 + len(elems)) + elems
clob = b'\x00'
sys.stdout = open(sys.argv[1], 'wb')
sys.stdout.write(bytes([4, len(clob) & 255, len(clob) >> 8]) + clob + blob)
PY
"$build/fuzz/getitem_reply_fuzz" -max_total_time="$seconds" -max_len=4096 "$build/fuzz/getitem-corpus"
