#!/usr/bin/env bash
# Makes the API reference from the installed headers, with Doxygen:
#
#   scripts/api-reference.sh [PREFIX]
#
# PREFIX is an installed tree (the --prefix of `cmake --install`); without
# one the libraries are built and installed into build-api/tree first. The
# pages go to build-api/html/ (index.html), which is never committed. The
# classes each umbrella header brings are grouped by it: the core runtime,
# the call interface, the relational, main and federated connectors and the
# stand-ins' helpers, each with the classes of its own library only.
set -euo pipefail
cd "$(dirname "$0")/.."
out=build-api

if ! command -v doxygen >/dev/null; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null && SUDO=sudo
  $SUDO apt-get update -y
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y doxygen
fi

prefix=${1:-}
if [ -z "$prefix" ]; then
  scripts/deps.sh
  cmake -S . -B "$out/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVLO_TESTS=OFF -DVLO_BENCH=OFF >/dev/null
  cmake --build "$out/build" >/dev/null
  cmake --install "$out/build" --prefix "$out/tree" >/dev/null
  prefix=$out/tree
fi
headers=$(cd "$prefix/include/vlo" && pwd)
[ -f "$headers/vlolu.h" ] || { echo "no installed headers in $prefix/include/vlo" >&2; exit 1; }
mkdir -p "$out"
out=$(cd "$out" && pwd)

# The headers an entry header reaches through its quoted includes, each named
# by its path under include/vlo/ (an installed header names what it includes
# by its path from its own folder).
reached() {
  local -A seen=()
  local queue=("$1") current folder included path
  while [ ${#queue[@]} -gt 0 ]; do
    current=${queue[0]}
    queue=("${queue[@]:1}")
    [ -n "${seen[$current]:-}" ] && continue
    seen[$current]=1
    echo "$current"
    folder=$(dirname "$current")
    while read -r included; do
      path=$(realpath -m --relative-to="$headers" "$headers/$folder/$included")
      [ -f "$headers/$path" ] && queue+=("$path")
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$headers/$current")
  done
}

# One group per entry header, lowest library first: a header belongs to the
# first that reaches it. Headers under internal/ are left out.
groups=$out/groups.dox
: >"$groups"
declare -A grouped=() defined=()
while IFS='|' read -r group entry title; do
  [ -z "${defined[$group]:-}" ] && echo "/** \\defgroup $group $title */" >>"$groups"
  defined[$group]=1
  while read -r header; do
    case $header in internal/*) continue ;; esac
    [ -n "${grouped[$header]:-}" ] && continue
    grouped[$header]=1
    printf '/** \\file %s\n    \\ingroup %s */\n' "$header" "$group" >>"$groups"
    scope=$(sed -n 's/^namespace \([A-Za-z_][A-Za-z0-9_]*\) {.*/\1::/p' "$headers/$header" | head -n1)
    sed -n 's/^\(class\|struct\)[[:space:]]\+\([A-Z_]\+[[:space:]]\+\)\?\([A-Za-z_][A-Za-z0-9_]*\)[^;]*$/\3/p' \
      "$headers/$header" | sort -u | while read -r class; do
      printf '/** \\class %s %s\n    \\ingroup %s */\n' "$scope$class" "$header" "$group" >>"$groups"
    done
  done < <(reached "$entry")
done <<'EOF'
core|vlolu.h|The core runtime (vlolu.h)
callinterface|vloludbci.h|The database call interface (vloludbci.h)
relational|vlotabra.h|The relational connector (vlotabra.h)
main|vlokyt.h|The main connector (vlokyt.h)
federated|vlofed.h|The federated connector (vlofed.h)
standins|libserver/VloStandIns.h|The stand-ins' helpers (libserver/, fedcat/, tabracli/)
standins|fedcat/VloFedStandIns.h|
standins|tabracli/TabraDataSources.h|
EOF

version=$(sed -n 's/^#define VLO_VERSION_STRING "\(.*\)"/\1/p' "$headers/version.h")
doxygen - >"$out/doxygen.log" 2>&1 <<EOF
PROJECT_NAME = vlo
PROJECT_NUMBER = $version
OUTPUT_DIRECTORY = $out
HTML_OUTPUT = html
GENERATE_LATEX = NO
INPUT = $headers $groups
FILE_PATTERNS = *.h *.dox
RECURSIVE = YES
EXCLUDE = $headers/internal
STRIP_FROM_PATH = $headers
STRIP_FROM_INC_PATH = $headers
FULL_PATH_NAMES = YES
EXTRACT_ALL = YES
EXTRACT_STATIC = YES
ENABLE_PREPROCESSING = YES
MACRO_EXPANSION = YES
EXPAND_ONLY_PREDEF = YES
PREDEFINED = VLO_EXPORT= TABRACLI_API=
WARN_IF_UNDOCUMENTED = NO
HAVE_DOT = NO
INCLUDE_GRAPH = NO
INCLUDED_BY_GRAPH = NO
QUIET = YES
EOF
echo "$out/html/index.html"
