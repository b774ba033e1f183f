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

# Jobs for the library build and the fuzzers' compiles ($VLO_FUZZ_JOBS, else
# one per processor).
jobs="${VLO_FUZZ_JOBS:-$(nproc)}"
# ccache keeps the fuzzers' objects between runs when it is there.
launcher=""
command -v ccache >/dev/null 2>&1 && launcher=ccache

# fuzz_libraries <target>...: the project's libraries, built as usual without
# sanitizers (clang++ links them: both use the same C++ standard library).
# run-all.sh builds every fuzzer's libraries once and sets
# VLO_FUZZ_LIBRARIES_BUILT, so that each script skips the step.
fuzz_libraries() {
  [ -n "${VLO_FUZZ_LIBRARIES_BUILT:-}" ] && return 0
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVLO_SANITIZE=OFF >/dev/null
  ninja -C "$build" -j "$jobs" "$@"
}

# fuzz_compile <name> <clang++ arguments>...: the fuzzer $build/fuzz/<name>.
# The sources named are compiled with the sanitizers and coverage, each on
# its own and side by side (-I and -D arguments apply to them); everything
# else is handed to the link. Every include folder of the core library is
# on the path.
fuzz_compile() {
  local name="$1"
  shift
  local flags=(-std=c++20 -g -O1 -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
    -I"$repo/core" $(printf -- ' -I%s' "$repo"/core/*/))
  local sources=() link=() arg
  for arg in "$@"; do
    case "$arg" in
      -I* | -D*) flags+=("$arg") ;;
      *.cpp) sources+=("$arg") ;;
      *) link+=("$arg") ;;
    esac
  done
  local objects="$build/fuzz/obj/$name"
  rm -rf "$objects"
  mkdir -p "$objects"
  local i=0 source list=()
  for source in "${sources[@]}"; do
    list+=("$source" "$objects/$((i += 1))-$(basename "$source" .cpp).o")
  done
  # Each call gets the compiler and its flags, then one source and its object.
  printf '%s\0' "${list[@]}" |
    xargs -0 -n 2 -P "$jobs" bash -c 'exec "${@:1:$#-2}" -c "${@: -2:1}" -o "${@: -1}"' fuzzcc \
      $launcher clang++ "${flags[@]}"
  clang++ -fsanitize=fuzzer,address,undefined "$objects"/*.o "${link[@]}" \
    -L"$build/lib" -Wl,-rpath,"$build/lib" -o "$build/fuzz/$name"
}
