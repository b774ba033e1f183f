# The common start of the fuzzing scripts, sourced by each of them with the
# script's arguments. It sets `seconds` (how long to fuzz, first argument,
# default 60), `here`, `repo` and `build`, makes sure clang++ is there,
# configures the build of the libraries that the fuzzers link (built as
# usual without sanitizers: clang++ links them, both use the same C++
# standard library), and sets `fuzzflags`, the compile flags with which
# the code under test goes into a fuzzer with the sanitizers.
seconds="${1:-60}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="$repo/build-fuzz"

if ! command -v clang++ >/dev/null 2>&1; then
  apt-get update -qq && apt-get install -y -qq clang
fi
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVLO_SANITIZE=OFF >/dev/null
mkdir -p "$build/fuzz"
fuzzflags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
  -I"$repo/core")
for area in "$repo"/core/*/; do fuzzflags+=(-I"$area"); done
