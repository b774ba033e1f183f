#!/usr/bin/env bash
# Fuzzes the resource-manager reply reader (reply header, reply document,
# UTF-8 check) for a while (default 60 seconds) under AddressSanitizer and
# UndefinedBehaviorSanitizer with libFuzzer. Not part of the test run:
# start it by hand.
#   tests/fuzz/run-rm-reply-fuzz.sh [seconds]
set -euo pipefail
seconds="${1:-60}"
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="$repo/build-fuzz"

if ! command -v clang++ >/dev/null 2>&1; then
  apt-get update -qq && apt-get install -y -qq clang
fi

# The libraries the reader raises and logs through, built as usual without
# sanitizers; the reader itself is compiled into the fuzzer with them.
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVLO_SANITIZE=OFF >/dev/null
ninja -C "$build" vlokyt8171d vlomsgkyt8171d

mkdir -p "$build/fuzz/rm-corpus"
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$repo/kyt/rm" -I"$repo/kyt/session" -I"$repo/core" $(printf -- ' -I%s' "$repo"/core/*/) \
  "$here/rm_reply_fuzz.cpp" "$repo/kyt/rm/pRMReplyKYT.cpp" \
  -L"$build/lib" -Wl,-rpath,"$build/lib" -lvlokyt8171d -lvlolu8171d \
  -o "$build/fuzz/rm_reply_fuzz"

# A few well-formed replies as a start.
printf '\x00HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=UTF-8\r\nContent-Length: 60\r\n\r\n<kytrm>\n<status-vzz>0</status-vzz>\n<rm-msg-szz>ok</rm-msg-szz>\n' \
  > "$build/fuzz/rm-corpus/seed1"
printf '\x01HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 404 Not Found\r\nfilename: a.txt\r\nContent-Length: 10\r\n\r\n<a>1</a>\n\n' \
  > "$build/fuzz/rm-corpus/seed2"
"$build/fuzz/rm_reply_fuzz" -max_total_time="$seconds" -max_len=4096 "$build/fuzz/rm-corpus"
