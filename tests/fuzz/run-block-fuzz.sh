#!/usr/bin/env bash
# Fuzzes the parameter-block reader for a while (default 60 seconds) under
# AddressSanitizer and UndefinedBehaviorSanitizer with libFuzzer. Not part of
# the test run: start it by hand.
#   tests/fuzz/run-block-fuzz.sh [seconds]
set -euo pipefail
seconds="${1:-60}"
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="$repo/build-fuzz"

if ! command -v clang++ >/dev/null 2>&1; then
  apt-get update -qq && apt-get install -y -qq clang
fi

# The libraries the reader logs through, built as usual without sanitizers
# (clang++ links them: both use the same C++ standard library); the reader
# itself is compiled into the fuzzer with the sanitizers.
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVLO_SANITIZE=OFF >/dev/null
ninja -C "$build" vlokyt8171d

mkdir -p "$build/fuzz/corpus"
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$repo/kyt/session" -I"$repo/core" $(printf -- ' -I%s' "$repo"/core/*/) \
  "$here/block_parser_fuzz.cpp" "$repo/kyt/session/KYTParm.cpp" \
  -L"$build/lib" -Wl,-rpath,"$build/lib" -lvlokyt8171d -lvlolu8171d \
  -o "$build/fuzz/block_parser_fuzz"

# A few well-formed answers as a start.
printf '\x06\x00\x00ab\x00\x00\x00\x00\xfe\xff\x06\x00\x00\x00\x1a\x00\x00\x00\x01\x00\x01\x00\x02\x00\x00\x00\x02\x00\x03\x00\x04\x00\x00\x00\x07\x00\x00\x00' \
  > "$build/fuzz/corpus/seed1"
"$build/fuzz/block_parser_fuzz" -max_total_time="$seconds" -max_len=4096 "$build/fuzz/corpus"
