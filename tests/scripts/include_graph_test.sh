#!/usr/bin/env bash
# scripts/include_graph.py: on a small tree laid out as the real one, includes
# that point down pass, and each rule fails on an include planted against it
# (a lower runtime library including a higher one, the renderer including the
# runtime, a second include up the renderer's floors, an archive named twice
# on a link line); then the tree itself, with its build folder's link lines.
set -euo pipefail
root="$1"
build="${2:-}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
graph="$root/scripts/include_graph.py"

failures=0
# expect <status> <text the output must hold> <case> <arguments...>
expect() {
  local want="$1" text="$2" name="$3" status=0 output
  shift 3
  output="$(python3 "$graph" "$@" 2>&1)" || status=$?
  if [ "$status" -ne "$want" ] || ! grep -qF -- "$text" <<<"$output"; then
    echo "FAILED: $name: status $status (wanted $want), output:" >&2
    echo "$output" >&2
    failures=$((failures + 1))
  fi
}

# file <path> <line>...: writes a file of the scratch tree.
file() {
  local path="$scratch/tree/$1"
  shift
  mkdir -p "$(dirname "$path")"
  printf '%s\n' "$@" >"$path"
}

tree() {
  rm -rf "$scratch/tree"
  file platform/include/platform/files.hpp "#pragma once"
  file lib/N64VetrinRuntime/guest/include/zarn/guest.hpp "#pragma once" '#include "platform/files.hpp"'
  file lib/N64VetrinRuntime/vetrin/include/vetrin/threads.hpp "#pragma once" '#include "zarn/guest.hpp"'
  file lib/N64VetrinRuntime/libzarn/include/zarn/core/runtime.hpp "#pragma once" '#include "vetrin/threads.hpp"'
  file lib/N64VetrinRuntime/libzarn/src/core/runtime.cpp '#include "zarn/core/runtime.hpp"'
  file renderer/include/lanth/records/draw_call.hpp "#pragma once"
  file renderer/include/lanth/framebuffers/pair.hpp "#pragma once" '#include "lanth/records/draw_call.hpp"'
  file renderer/include/lanth/core/state.hpp "#pragma once" '#include "lanth/framebuffers/pair.hpp"'
  file renderer/src/core/state.cpp '#include "lanth/core/state.hpp"' '#include "platform/files.hpp"'
}

tree
expect 0 "zarn -> vetrin: 1" "includes that point down" --root "$scratch/tree"
expect 0 "Includes up the renderer's floors: 0" "no include up the renderer's floors" --root "$scratch/tree"
expect 0 "lanth: core -> framebuffers: 1" "the floors inside a library" --root "$scratch/tree" --folders

file lib/N64VetrinRuntime/vetrin/src/threads.cpp '#include "zarn/core/runtime.hpp"'
expect 1 "vetrin/src/threads.cpp:1: includes lib/N64VetrinRuntime/libzarn/include/zarn/core/runtime.hpp" \
  "the OS layer including the runtime core" --root "$scratch/tree"

tree
file lib/N64VetrinRuntime/guest/src/guest.cpp '#include "vetrin/threads.hpp"'
expect 1 "runtime: zarn_guest is not above vetrin" "the bottom library including the OS layer" --root "$scratch/tree"

tree
file renderer/src/textures/file_system.cpp '#include "zarn/guest.hpp"'
expect 1 "the renderer includes nothing under lib/" "the renderer including the runtime" --root "$scratch/tree"

tree
file renderer/src/framebuffers/pair.cpp '#include "lanth/core/state.hpp"'
expect 0 "Includes up the renderer's floors: 1" "one include up the renderer's floors" --root "$scratch/tree"
file renderer/include/lanth/records/draw_call.hpp "#pragma once" '#include "lanth/framebuffers/pair.hpp"'
expect 1 "up the renderer's floors; at most one may" "two includes up the renderer's floors" --root "$scratch/tree"

tree
mkdir -p "$scratch/build"
cat >"$scratch/build/build.ninja" <<'EOF'
build tests/a_tests: CXX_EXECUTABLE_LINKER__a_tests_RelWithDebInfo a.o
  LINK_LIBRARIES = -Wl,--whole-archive lib/libvetrin.a -Wl,--no-whole-archive lib/libzarn.a lib/libvetrin.a -lpthread
build tests/b_tests: CXX_EXECUTABLE_LINKER__b_tests_RelWithDebInfo b.o
  LINK_LIBRARIES = lib/libzarn.a lib/libvetrin.a
EOF
expect 1 "tests/a_tests: the link line names lib/libvetrin.a twice" "an archive twice on a link line" \
  --root "$scratch/tree" --build-dir "$scratch/build"
sed -i '2s| lib/libvetrin.a -lpthread| -lpthread|' "$scratch/build/build.ninja"
expect 0 "Archives named twice on a link line of build.ninja: 0" "each archive once" \
  --root "$scratch/tree" --build-dir "$scratch/build"

# The tree itself.
if [ -n "$build" ] && [ -f "$build/build.ninja" ]; then
  expect 0 "Includes between libraries" "the tree and its build" --root "$root" --build-dir "$build"
else
  expect 0 "Includes between libraries" "the tree" --root "$root"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed" >&2
  exit 1
fi
echo "include_graph: all cases passed"
