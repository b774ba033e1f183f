#!/usr/bin/env bash
# Fuzzes the reading of the create and update procedures' reply (ids,
# versions and the child tree of a fixed item) for a while (default 60
# seconds) under AddressSanitizer and UndefinedBehaviorSanitizer with
# libFuzzer. Not part of the test run: start it by hand.
#   tests/fuzz/run-item-write-reply-fuzz.sh [seconds]
source "$(dirname "$0")/fuzz-common.sh"

# The libraries the readers raise, log and keep their DDOs through come as
# usual; the readers and the block routines are compiled into the fuzzer
# with the sanitizers.
fuzz_libraries vlokyt8171d vlomsgkyt8171d
fuzz_compile item_write_reply_fuzz -I"$repo/kyt/items" -I"$repo/kyt/session" -I"$repo/kyt/defs" \
  -I"$repo/kyt/rm" -I"$repo/kyt/ops" -I"$repo/kyt/content" -I"$repo/kyt" -I"$repo/parmblock" -I"$repo/vlodbci" \
  "$here/item_write_reply_fuzz.cpp" "$repo/kyt/items/PExtractCommonStructKYT.cpp" \
  "$repo/kyt/items/PExtractRSStructKYT.cpp" "$repo/parmblock/KYTParm.cpp" -lvlokyt8171d -lvlolu8171d

mkdir -p "$build/fuzz/item-write-corpus"
# The fitting reply: every choice byte keeps the element as the request implies.
printf '\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01' \
  > "$build/fuzz/item-write-corpus/seed1"
"$build/fuzz/item_write_reply_fuzz" -max_total_time="$seconds" -max_len=1024 "$build/fuzz/item-write-corpus"
