#!/usr/bin/env bash
# Fuzzes the row steps of the text-index reader, both row layouts, for a
# while (default 60 seconds) under AddressSanitizer and
# UndefinedBehaviorSanitizer with libFuzzer. Not part of the test run: start
# it by hand.
#   tests/fuzz/run-textindex-fuzz.sh [seconds]
source "$(dirname "$0")/fuzz-common.sh"

# The reader is compiled into the fuzzer with the sanitizers; the model it
# makes comes from the library as usual.
fuzz_libraries vlokyt8171d vlomsgkyt8171d
fuzz_compile textindex_rows_fuzz -I"$repo/kyt" $(printf -- ' -I%s' "$repo"/kyt/*/ "$repo"/kyt/defs/textindex/) -I"$repo/vlodbci" \
  "$here/textindex_rows_fuzz.cpp" "$repo/kyt/defs/textindex/TextIndexReader.cpp" -lvlokyt8171d -lvloludbci8171d -lvlolu8171d

mkdir -p "$build/fuzz/textindex-corpus"
# An Oracle row with a preference and a Tabra row with NULL numbers.
printf '\x01\x01\x0a\x00\x00\x00\x00\x00\x00\x00\x03IDX\x06Amount\x05LEXER\x03KYT\x01\x00\x00' \
  > "$build/fuzz/textindex-corpus/seed1"
printf '\x00\x1e\x0a\x00\x00\x00\x00\x00\x00\x00\x03ENU\x04TEXT\x05Title' > "$build/fuzz/textindex-corpus/seed2"
"$build/fuzz/textindex_rows_fuzz" -max_total_time="$seconds" -max_len=2048 -artifact_prefix="$build/fuzz/" \
  "$build/fuzz/textindex-corpus"
