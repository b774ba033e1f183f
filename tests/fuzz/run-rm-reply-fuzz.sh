#!/usr/bin/env bash
# Fuzzes the resource-manager reply reader (reply header, reply document,
# UTF-8 check) for a while (default 60 seconds) under AddressSanitizer and
# UndefinedBehaviorSanitizer with libFuzzer. Not part of the test run:
# start it by hand.
#   tests/fuzz/run-rm-reply-fuzz.sh [seconds]
source "$(dirname "$0")/fuzz-common.sh"

# The libraries the reader raises and logs through come as usual; the reader
# itself is compiled into the fuzzer with the sanitizers.
fuzz_libraries vlokyt8171d vlomsgkyt8171d
fuzz_compile rm_reply_fuzz -I"$repo/kyt/rm" -I"$repo/kyt/session" \
  "$here/rm_reply_fuzz.cpp" "$repo/kyt/rm/pRMReplyKYT.cpp" -lvlokyt8171d -lvlolu8171d

mkdir -p "$build/fuzz/rm-corpus"
# A few well-formed replies as a start.
printf '\x00HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=UTF-8\r\nContent-Length: 60\r\n\r\n<kytrm>\n<status-vzz>0</status-vzz>\n<rm-msg-szz>ok</rm-msg-szz>\n' \
  > "$build/fuzz/rm-corpus/seed1"
printf '\x01HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 404 Not Found\r\nfilename: a.txt\r\nContent-Length: 10\r\n\r\n<a>1</a>\n\n' \
  > "$build/fuzz/rm-corpus/seed2"
"$build/fuzz/rm_reply_fuzz" -max_total_time="$seconds" -max_len=4096 "$build/fuzz/rm-corpus"
