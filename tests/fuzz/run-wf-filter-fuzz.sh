#!/usr/bin/env bash
# Fuzzes the workflow service's engine filter literals against the engine
# stand-in's filter parser for a while (default 60 seconds) under
# AddressSanitizer and UndefinedBehaviorSanitizer with libFuzzer. Not part
# of the test run: start it by hand.
#   tests/fuzz/run-wf-filter-fuzz.sh [seconds]
source "$(dirname "$0")/fuzz-common.sh"

# The federated connector comes as built; the service's filter literals and
# the stand-in's parser are compiled into the fuzzer with the sanitizers.
fuzz_libraries vlolu8171d vlofed8171d vlomsgfed8171d vlomsg8171d
fuzz_compile wf_filter_fuzz \
  $(printf -- ' -I%s' "$repo"/fed/*/) -I"$repo/platform/wfengine" \
  "$here/wf_filter_fuzz.cpp" "$repo/fed/workflow/PWorkflowUtil.cpp" "$repo/platform/wfengine/ZpaFilter.cpp" \
  -lvlofed8171d -lvlolu8171d

corpus="$build/fuzz/wf-filter-corpus"
mkdir -p "$corpus"
printf 'P\0VLO_ADA' > "$corpus/plain"
printf '" AND NAME = "P\0x""y' > "$corpus/quotes"
printf '\0' > "$corpus/empty"
"$build/fuzz/wf_filter_fuzz" -max_total_time="$seconds" -max_len=4096 "$corpus"
