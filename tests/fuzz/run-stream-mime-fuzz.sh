#!/usr/bin/env bash
# Fuzzes the MIME-type reader of a stream's play reply for a while (default
# 60 seconds) under AddressSanitizer and UndefinedBehaviorSanitizer with
# libFuzzer. Not part of the test run: start it by hand.
#   tests/fuzz/run-stream-mime-fuzz.sh [seconds]
source "$(dirname "$0")/fuzz-common.sh"

# The reader's own unit goes into the fuzzer; the text class comes from the
# core library.
fuzz_libraries vlolu8171d vlomsg8171d
fuzz_compile stream_mime_fuzz $(printf -- ' -I%s' "$repo"/kyt/*/ "$repo"/kyt/defs/textindex/) -I"$repo/kyt" -I"$build/kyt" \
  "$here/stream_mime_fuzz.cpp" "$repo/kyt/content/TQStreamKYT_mime.cpp" -lvlolu8171d

corpus="$build/fuzz/stream-mime-corpus"
mkdir -p "$corpus"
printf 'Content-type: video/mpeg\nstream-server: 127.0.0.1\n' > "$corpus/usual"
printf 'x: y\nContent-type: video/mp4 more words' > "$corpus/words"
printf 'Content-type' > "$corpus/key-at-end"
printf 'Content-type:' > "$corpus/one-after-key"
"$build/fuzz/stream_mime_fuzz" -max_total_time="$seconds" -max_len=4096 "$corpus"
