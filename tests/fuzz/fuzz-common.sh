# Shared by the tests/fuzz/run-*-fuzz.sh scripts, which source it with their
# own arguments. It sets $seconds (the first argument, default 60), $here
# (tests/fuzz), $repo and $build, and makes sure clang++ is there.
set -euo pipefail
seconds="${1:-60}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="$repo/build-fuzz"

if ! command -v clang++ >/dev/null 2>&1; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null && SUDO=sudo
  $SUDO apt-get update -y
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y clang
fi

# fuzz_libraries <target>...: the project's libraries, built as usual without
# sanitizers (clang++ links them: both use the same C++ standard library).
fuzz_libraries() {
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVLO_SANITIZE=OFF >/dev/null
  ninja -C "$build" "$@"
}

# fuzz_compile <name> <clang++ arguments>...: the fuzzer $build/fuzz/<name>.
# The sources named are compiled with the sanitizers and coverage; every
# include folder of the core library is on the path.
fuzz_compile() {
  local name="$1"
  shift
  mkdir -p "$build/fuzz"
  clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$repo/core" $(printf -- ' -I%s' "$repo"/core/*/) "$@" \
    -L"$build/lib" -Wl,-rpath,"$build/lib" -o "$build/fuzz/$name"
}
