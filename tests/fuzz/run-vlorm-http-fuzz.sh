#!/usr/bin/env bash
# Fuzzes what a client sends the resource manager on one connection
# (request line, headers, chunked and counted bodies, read and write
# tokens) for a while (default 60 seconds) under AddressSanitizer and
# UndefinedBehaviorSanitizer with libFuzzer. Not part of the test run:
# start it by hand.
#   tests/fuzz/run-vlorm-http-fuzz.sh [seconds]
source "$(dirname "$0")/fuzz-common.sh"

# The manager links nothing of the project's libraries: all of it is
# compiled into the fuzzer with the sanitizers.
rm="$repo/platform/rmserver"
fuzz_compile vlorm_http_fuzz -I"$rm" -I"$repo/platform/tabracli" "$repo/platform/tabracli/TabraCrypto.cpp" "$here/vlorm_http_fuzz.cpp" "$rm/RMServer.cpp" "$rm/RMOrders.cpp" \
  "$rm/RMStore.cpp" "$rm/RMJournal.cpp" "$rm/RMHttp.cpp" -lcrypto -lpthread

corpus="$build/fuzz/vlorm-http-corpus"
mkdir -p "$corpus"
# A read with a token, a store with a body, chunked, two lengths, a query.
printf 'GET /vlorm/store?order=retrieve&collection=FUZZ.DOCS&objname=OBJ1&libname=FUZZLIB&token=@READ@ HTTP/1.1\r\nhost: x\r\ncontent-range: bytes 3-9/52\r\n\r\n' \
  > "$corpus/seed1"
printf 'POST /vlorm/store HTTP/1.1\r\norder: store\r\ncollection: FUZZ.DOCS\r\nobjname: OBJ2\r\ncontent-length: 5\r\nexpect: 100-continue\r\n\r\nhello' \
  > "$corpus/seed2"
printf 'POST /vlorm/store HTTP/1.1\r\norder: replace\r\ncollection: FUZZ.DOCS\r\nobjname: OBJ1\r\ntransfer-encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n' \
  > "$corpus/seed3"
printf 'POST /vlorm/store HTTP/1.1\r\norder: delete\r\ncontent-length: 0\r\ncontent-length: 61\r\n\r\nGET /vlorm/store?order=delete&collection=FUZZ.DOCS HTTP/1.1\r\n\r\n' \
  > "$corpus/seed4"
printf 'GET /vlorm/store?order=retrieve-to&collection=FUZZ.DOCS&objname=OBJ1&libname=FUZZLIB&token=@WRITE@&protocol=file&filepath=/tmp&filename=x HTTP/1.1\r\nConnection: keep-alive\r\n\r\nGET /vlorm/store?order=end-trans&libname=FUZZLIB&txid=1 HTTP/1.0\r\n\r\n' \
  > "$corpus/seed5"
"$build/fuzz/vlorm_http_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=20 -artifact_prefix="$build/fuzz/" \
  "$corpus"
