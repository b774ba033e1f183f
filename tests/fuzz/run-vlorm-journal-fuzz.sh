#!/usr/bin/env bash
# Fuzzes the resource manager's recovery from its transaction journal (a
# torn or foreign .journal in a scratch folder) for a while (default 60
# seconds) under AddressSanitizer and UndefinedBehaviorSanitizer with
# libFuzzer. Not part of the test run: start it by hand.
#   tests/fuzz/run-vlorm-journal-fuzz.sh [seconds]
source "$(dirname "$0")/fuzz-common.sh"

# The store and its journal are compiled into the fuzzer with the sanitizers.
rm="$repo/platform/rmserver"
fuzz_compile vlorm_journal_fuzz -I"$rm" "$here/vlorm_journal_fuzz.cpp" "$rm/RMStore.cpp" "$rm/RMJournal.cpp"

corpus="$build/fuzz/vlorm-journal-corpus"
mkdir -p "$corpus"
# A replace left open, the same committed, a move left open with a cut tail.
printf 'S FUZZLIB/1 FUZZ.DOCS OBJ1 @ROOT@/.saved/7 - -\nC FUZZLIB/1 FUZZ.DOCS OBJ2 - - -\n' > "$corpus/seed1"
printf 'S FUZZLIB/2 FUZZ.DOCS OBJ1 @ROOT@/.saved/7 - -\nK FUZZLIB/2 - - - - -\nR FUZZLIB/3 - - - - -\n' > "$corpus/seed2"
printf 'M FUZZLIB/4 FUZZ.ARCHIVE OBJ1 - FUZZ.DOCS OBJ1\nC FUZZLIB/4 FUZZ%%2EDOCS %%20 - - -\nS FUZZLIB/5 FUZZ.DOCS OB' > "$corpus/seed3"
"$build/fuzz/vlorm_journal_fuzz" -max_total_time="$seconds" -max_len=2048 -artifact_prefix="$build/fuzz/" "$corpus"
