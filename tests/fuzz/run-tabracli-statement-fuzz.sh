#!/usr/bin/env bash
# Fuzzes the SQL/CLI stand-in with statements and parameter values as a
# client program sends them (reading of the text, conversions of values
# both ways, dates, times and declared types) for a while (default 60
# seconds) under AddressSanitizer and UndefinedBehaviorSanitizer with
# libFuzzer. Not part of the test run: start it by hand.
#   tests/fuzz/run-tabracli-statement-fuzz.sh [seconds]
source "$(dirname "$0")/fuzz-common.sh"

# The whole client is compiled into the fuzzer with the sanitizers.
cli="$repo/platform/tabracli"
fuzz_compile tabracli_statement_fuzz -I"$cli" "$here/tabracli_statement_fuzz.cpp" "$cli"/*.cpp -lsqlite3 -lcrypto -ldl -lpthread

corpus="$build/fuzz/tabracli-statement-corpus"
mkdir -p "$corpus"
# A query with two parameters (a text and a date), an insert of an integer,
# a CALL and a positioned update.
printf '\x02\x00\x05fir%%\x08\x0a2024-02-29SELECT ID, NAME, AMOUNT, DAY, STAMP FROM T1 WHERE NAME LIKE ? OR DAY = ?' > "$corpus/seed1"
printf '\x01\x01\x04\x07\x00\x00\x00INSERT INTO T1 (ID, NAME) VALUES (?, '"'"'seven'"'"')' > "$corpus/seed2"
printf '\x80CALL FUZZSCHEMA.NOSUCH(1, '"'"'x'"'"', ?)' > "$corpus/seed3"
printf '\x00SET PATH = FUZZSCHEMA, CURRENT PATH' > "$corpus/seed4"
printf '\x00UPDATE T1 SET NAME = NULL WHERE CURRENT OF SQLCUR1' > "$corpus/seed5"
"$build/fuzz/tabracli_statement_fuzz" -max_total_time="$seconds" -max_len=1024 -timeout=20 -artifact_prefix="$build/fuzz/" \
  "$corpus"
