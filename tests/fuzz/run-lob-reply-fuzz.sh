#!/usr/bin/env bash
# Fuzzes what a content object makes of a resource manager's reply (the
# reply document copied into its metadata) and its two time-stamp
# conversions, for a while (default 60 seconds) under AddressSanitizer and
# UndefinedBehaviorSanitizer with libFuzzer. Not part of the test run:
# start it by hand.
#   tests/fuzz/run-lob-reply-fuzz.sh [seconds]
source "$(dirname "$0")/fuzz-common.sh"

# The reply reader and the content object's reply and date code are
# compiled into the fuzzer with the sanitizers; the rest comes as usual.
fuzz_libraries vlokyt8171d vlomsgkyt8171d
fuzz_compile lob_reply_fuzz $(printf -- ' -I%s' "$repo"/kyt/*/ "$repo"/kyt/defs/textindex/) -I"$repo/kyt" -I"$build/kyt" \
  "$here/lob_reply_fuzz.cpp" "$repo/kyt/rm/pRMReplyKYT.cpp" \
  "$repo/kyt/content/TQLobKYT_tx.cpp" "$repo/kyt/content/TQLobKYT_props.cpp" -lvlokyt8171d -lvlolu8171d

mkdir -p "$build/fuzz/lob-corpus"
printf '<kytrm>\n<status-vzz>0</status-vzz>\n<lengthar>12</lengthar>\n<created-texthz>2024-05-06 07:08:09.123456</created-texthz>\n' \
  > "$build/fuzz/lob-corpus/seed1"
printf '\x01<client-file-tagn>a.txt</client-file-tagn>\n<store-stamp-textv>2024-05-06 07:08:09.1</store-stamp-textv>\n' \
  > "$build/fuzz/lob-corpus/seed2"
printf '2003-05-06 07:08' > "$build/fuzz/lob-corpus/seed3"
"$build/fuzz/lob_reply_fuzz" -max_total_time="$seconds" -max_len=4096 "$build/fuzz/lob-corpus"
