#!/usr/bin/env bash
# Fuzzes the condition values of a foreign-key look-up for a while (default
# 60 seconds) under AddressSanitizer and UndefinedBehaviorSanitizer with
# libFuzzer: each query the key builds is parsed by the query compiler.
# Not part of the test run: start it by hand.
#   tests/fuzz/run-fkey-lookup-fuzz.sh [seconds]
source "$(dirname "$0")/fuzz-common.sh"

# The library brings the catalogues, the definitions around the key and the
# throw sequence; the key, its look-up and the parse half of the compiler go
# into the fuzzer with the sanitizers.
fuzz_libraries vlokyt8171d vlomsgkyt8171d
compiler="$repo/kyt/query/compiler"
fuzz_compile fkey_lookup_fuzz -I"$compiler" $(printf -- ' -I%s' "$repo"/kyt/*/ "$repo"/kyt/defs/textindex/) -I"$repo/kyt" \
  -I"$repo/tests/kyt/query" -I"$build/kyt" -I"$repo/vlodbci" \
  "$here/fkey_lookup_fuzz.cpp" "$repo/kyt/defs/TQForeignKeyDefKYT.cpp" "$repo/kyt/defs/TQForeignKeyDefKYT_lookup.cpp" \
  "$compiler/QEClassInstance.cpp" "$compiler/ParseNode.cpp" \
  "$compiler/XQPEBasicNodes.cpp" "$compiler/XQPEOperatorNodes.cpp" "$compiler/XQPEPathNodes.cpp" \
  "$compiler/XQPEErrors.cpp" "$compiler/XQPELexer.cpp" "$compiler/XQPEParseResult.cpp" \
  "$compiler/XQPELog.cpp" "$build/kyt/xqpe_tab.cpp" "$build/kyt/xqpe_lex.cpp" \
  -lvlokyt8171d -lvlolu8171d

# Values with quotes, blanks and the characters a literal may not hold.
corpus="$build/fuzz/fkey-lookup-corpus"
mkdir -p "$corpus"
printf 'plain' > "$corpus/plain"
printf 'x"y' > "$corpus/quote"
printf '"" ]//Doc[@b = "' > "$corpus/breakout"
printf "it's @a AND" > "$corpus/apostrophe"
printf 'two\f\fforms' > "$corpus/formfeeds"
printf 'line\nbreak' > "$corpus/newline"
"$build/fuzz/fkey_lookup_fuzz" -max_total_time="$seconds" -max_len=512 \
  -artifact_prefix="$build/fuzz/" "$corpus"
