#!/usr/bin/env bash
# Fuzzes the URL reader's reply handling for a while (default 60 seconds)
# under AddressSanitizer and UndefinedBehaviorSanitizer with libFuzzer: each
# input is sent as a server's reply from a loopback peer. Not part of the
# test run: start it by hand.
#   tests/fuzz/run-url-fuzz.sh [seconds]
source "$(dirname "$0")/fuzz-common.sh"

# The core library and its catalogue; the reader, its transfer object and
# the loopback peer go into the fuzzer.
fuzz_libraries vlolu8171d vlomsg8171d
fuzz_compile url_reply_fuzz -I"$repo/tests/support" \
  "$here/url_reply_fuzz.cpp" "$repo/core/net/TQURL.cpp" "$repo/core/net/pHTTPStream.cpp" \
  "$repo/core/net/pSocket.cpp" "$repo/tests/support/LoopbackHttpServer.cpp" -lvlolu8171d -lpthread

# A few replies as a start: sized, read to the close, into a file, missing,
# and one announcing a length no buffer can take.
corpus="$build/fuzz/url-corpus"
mkdir -p "$corpus"
printf '\x00HTTP/1.1 200 OK\r\nContent-Length: 8\r\n\r\nA=1\nB=2\n' > "$corpus/sized"
printf '\x01HTTP/1.1 200 OK\r\n\r\nA=1\nB=2\nC' > "$corpus/to-close"
printf '\x02HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc' > "$corpus/to-file"
printf '\x03HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n' > "$corpus/missing"
printf '\x00HTTP/1.1 200 OK\r\nContent-Length: 18446744073709551615\r\n\r\nabc' > "$corpus/overlong"

# Replies read into a file, and the log, land in a scratch directory. The
# loopback peer keeps what it received, so memory grows with every input and
# libFuzzer would scan for leaks after each one: leaks are looked for once,
# when the run ends, instead.
mkdir -p "$build/fuzz/url-work" && cd "$build/fuzz/url-work"
"$build/fuzz/url_reply_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=20 -detect_leaks=0 \
  -artifact_prefix="$build/fuzz/" "$corpus"
