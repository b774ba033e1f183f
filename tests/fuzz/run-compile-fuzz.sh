#!/usr/bin/env bash
# Fuzzes whole compiles (PQueryEngineKYT::process over the scripted
# catalogue, both database kinds, any optimizer flags) and then the basic text-search generator,
# each for a while (default 60 seconds) under AddressSanitizer and
# UndefinedBehaviorSanitizer with libFuzzer; an input slower than one second
# counts as a finding. Not part of the test run: start it by hand.
#   tests/fuzz/run-compile-fuzz.sh [seconds]
source "$(dirname "$0")/fuzz-common.sh"

# The library brings the catalogues and the throw sequence; the engine, the
# compiler with its generated scanner and parser, the optimizer and the
# tests' scripted catalogue go into the fuzzers with the sanitizers.
fuzz_libraries vlokyt8171d vlomsgkyt8171d
engine="$repo/kyt/query/engine"
compiler="$repo/kyt/query/compiler"
optimizer="$repo/kyt/query/optimizer"
includes=(-I"$engine" -I"$compiler" -I"$optimizer" $(printf -- ' -I%s' "$repo"/kyt/*/ "$repo"/kyt/defs/textindex/) -I"$repo/kyt"
  -I"$repo/vlodbci" -I"$repo/parmblock" -I"$repo/tests/support/querycat" -I"$build/kyt")
sources=("$engine"/*.cpp "$compiler"/*.cpp "$optimizer"/*.cpp "$build/kyt/xqpe_tab.cpp" "$build/kyt/xqpe_lex.cpp")
# A smaller tree budget: a runaway query then ends with its error within the
# one-second limit under the sanitizers, as the full one does unsanitized.
fuzz_compile compile_fuzz -DVLO_TREE_BUDGET=150000 "${includes[@]}" "$here/compile_fuzz.cpp" "${sources[@]}" \
  "$repo/tests/support/querycat/QueryCatalogue.cpp" -lvlokyt8171d -lvlolu8171d
fuzz_compile textsearch_fuzz "${includes[@]}" "$here/textsearch_fuzz.cpp" "${sources[@]}" \
  -lvlokyt8171d -lvlolu8171d

corpus="$build/fuzz/compile-corpus"
mkdir -p "$corpus"
i=0
while IFS= read -r query; do
  printf '\000%s' "$query" > "$corpus/seed$((i += 1))"
  printf '\001%s' "$query" > "$corpus/seed$((i += 1))"
  printf '\376%s' "$query" > "$corpus/seed$((i += 1))"
  printf '\377%s' "$query" > "$corpus/seed$((i += 1))"
done <<'QUERIES'
//Journal
/Journal[@Title = "x"]/Entry
/Journal//Note[@Price > 2.5]
/Citation/@CitedWork => Journal
/Journal[@Issued IN ("2001-01-01", "O'Neil")]
/Journal[@Title LIKE "a!%" ESCAPE "!" or not(@Pages = 1)]
/Journal[contains-text-basic(@Title, "+a -b c*") = 1]
(//Journal | //Entry)[@Issued = latest-version(.)]
/Journal[UPPER(@Title) = "X" and @Issued between "2001-01-01" and "2002-01-01"]
//*[@SEMANTICTYPE = 1]/..
//*[//*[//*[//*[//*[//*]]]]]
/Ledger/*[@Pages = 1]
(//Roster | //Tariff | //Almanac)/..
//Draft/..
/*[@Title = "a"]
//Digest/@CitedWork => Journal
//Folio/KYTPARTS
QUERIES

dict="$build/fuzz/compile.dict"
printf '%s\n' '"or"' '"and"' '"not"' '"union"' '"intersect"' '"except"' '"like"' '"escape"' \
  '"between"' '"is"' '"in"' '"null"' '"/"' '"//"' '"=>"' '"@"' '"["' '"]"' '"("' '")"' '","' \
  '"."' '".."' '"*"' '"|"' '"="' '"!="' '"<"' '">"' '"\x22"' '"Journal"' '"Entry"' '"Note"' \
  '"Remark"' '"Citation"' '"Quote"' '"Dossier"' '"Page"' '"@Title"' '"@Pages"' '"@Issued"' \
  '"@Slot"' '"@Stamp"' '"@CitedWork"' '"@SEMANTICTYPE"' '"ITEMVERSIONS"' '"KYTPARTS"' \
  '"OUTBOUNDLINK"' '"REFERENCEDBY"' '"contains-text-basic("' '"score-basic("' '"latest-version(.)"' \
  '"LU-DATE("' '"LU-TIME("' '"LU-TIMESTAMP("' '"Ledger"' '"Draft"' '"Memo"' '"Roster"' '"Tariff"' \
  '"Almanac"' '"Digest"' '"Folio"' > "$dict"

"$build/fuzz/compile_fuzz" -max_total_time="$seconds" -max_len=512 -timeout=1 -rss_limit_mb=4096 \
  -dict="$dict" -artifact_prefix="$build/fuzz/compile-" "$corpus"

corpus="$build/fuzz/textsearch-corpus"
mkdir -p "$corpus"
printf '\000database +system -oracle' > "$corpus/seed1"
printf '\003data* 100%% \\\\x' > "$corpus/seed2"
printf "\\001'+a b' -c"  > "$corpus/seed3"
"$build/fuzz/textsearch_fuzz" -max_total_time="$seconds" -max_len=256 -timeout=1 \
  -artifact_prefix="$build/fuzz/textsearch-" "$corpus"
