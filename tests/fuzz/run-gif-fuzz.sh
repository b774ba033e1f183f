#!/usr/bin/env bash
# Fuzzes the viewer bridge's GIF writer for a while (default 60 seconds)
# under AddressSanitizer and UndefinedBehaviorSanitizer with libFuzzer: every
# image it writes is decoded by Debian's giflib and compared pixel for pixel.
# Not part of the test run: start it by hand.
#   tests/fuzz/run-gif-fuzz.sh [seconds]
source "$(dirname "$0")/fuzz-common.sh"

# The writer and the packed image it reads need nothing of the project's
# libraries; giflib (libgif-dev, scripts/deps.sh) decodes.
viewer="$repo/java-bridge/viewer"
fuzz_compile gif_writer_fuzz "$here/gif_writer_fuzz.cpp" "$viewer/GifWriter.cpp" "$viewer/PageImage.cpp" \
  "$viewer/ViewerGraphics.cpp" "$viewer/ViewerFailure.cpp" -I"$viewer" -I"$repo/platform/docview" -lgif

# A few images as a start: one pixel, a flat page, a noisy one.
corpus="$build/fuzz/gif-corpus"
mkdir -p "$corpus"
printf '\x00\x00\x00\x00' > "$corpus/one-pixel"
printf '\x2b\x01\x2b\x01\xff\xff\xff\x00' > "$corpus/flat"
head -c 4096 /dev/urandom > "$corpus/noise"
"$build/fuzz/gif_writer_fuzz" -max_total_time="$seconds" -max_len=70000 "$corpus"
