#!/usr/bin/env bash
# Fuzzes every stored procedure of the library-server stand-in with what a
# client may send it (parameters, request blocks, statements) for a while
# (default 60 seconds) under AddressSanitizer and UndefinedBehaviorSanitizer
# with libFuzzer. Not part of the test run: start it by hand.
#   tests/fuzz/run-libserver-call-fuzz.sh [seconds]
source "$(dirname "$0")/fuzz-common.sh"

# The SQL/CLI stand-in comes as usual; the procedures are compiled into the
# fuzzer with the sanitizers.
fuzz_libraries tabracli
ls="$repo/platform/libserver"
sources=()
for source in "$ls"/*.cpp; do
  # vlolsadmin's own files and the worker program speak libpq: they are no procedures.
  case "$(basename "$source")" in vlolsadmin.cpp | PostgresSetup.cpp | vlolsworker.cpp) ;; *) sources+=("$source") ;; esac
done
fuzz_compile libserver_call_fuzz -I"$ls" -I"$ls/pg" -I"$repo/platform/tabracli" -I"$repo/platform/rmserver" \
  "$here/libserver_call_fuzz.cpp" "${sources[@]}" -ltabracli -lsqlite3 -lpthread

corpus="$build/fuzz/libserver-call-corpus"
mkdir -p "$corpus"
# A search with its statement and count flag, an item read with a block of
# ids, a user defined with a name and a privilege set.
printf '\x5b\x07\x02\x29\xa6\x00\x00\x25SELECT X FROM KYTFICTITIOUS WHERE 1=1\x05\x01\x01\x01' > "$corpus/seed1"
printf '\x2c\x05\x01\x01\x01\x06\x01\x01\x01\x07\x02\x18\x01\x00\x00\x1aA1001001A26B01C12345F00001' > "$corpus/seed2"
printf '\x20\x05\x01\x01\x01\x07\x00\x05clerk\x0e\x00\x09VLOREADER\x0f\x00\x04\x00\x00\x00\x00' > "$corpus/seed3"
"$build/fuzz/libserver_call_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=30 -artifact_prefix="$build/fuzz/" \
  "$corpus"
