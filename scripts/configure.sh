#!/usr/bin/env bash
# Shared by run.sh and test.sh: install dependencies, then configure a build
# directory. Usage: scripts/configure.sh <release|sanitize>  (prints the dir)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
# shellcheck disable=SC1091
source "${XDG_CACHE_HOME:-$HOME/.cache}/cyclovane-deps/paths.env"
mode=${1:-release}
dir="$root/build/$mode"
args=(-G Ninja -DCMAKE_BUILD_TYPE=Release
  -DCYCLOVANE_SDL3_PREFIX="$CYCLOVANE_SDL3_PREFIX" -DCYCLOVANE_IMGUI_DIR="$CYCLOVANE_IMGUI_DIR")
command -v ccache >/dev/null && args+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
[ "$mode" = sanitize ] && args+=(-DCYCLOVANE_SANITIZE=ON -DCYCLOVANE_BENCH=OFF)
# Configure anew when the tree is new, the top CMakeLists.txt changed, or the
# dependency cache now holds another SDL3 or Dear ImGui than the tree was set up with.
cached() { sed -n "s/^$1:[A-Z]*=//p" "$dir/CMakeCache.txt" 2>/dev/null; }
if [ ! -f "$dir/build.ninja" ] || [ "$root/CMakeLists.txt" -nt "$dir/build.ninja" ] ||
   [ "$(cached CYCLOVANE_SDL3_PREFIX)" != "$CYCLOVANE_SDL3_PREFIX" ] ||
   [ "$(cached CYCLOVANE_IMGUI_DIR)" != "$CYCLOVANE_IMGUI_DIR" ]; then
  # Another dependency prefix: start the cache over, so no path found under the old one stays.
  if [ -f "$dir/CMakeCache.txt" ] && [ "$(cached CYCLOVANE_SDL3_PREFIX)$(cached CYCLOVANE_IMGUI_DIR)" != \
       "$CYCLOVANE_SDL3_PREFIX$CYCLOVANE_IMGUI_DIR" ]; then
    rm -f "$dir/CMakeCache.txt"
  fi
  cmake -S "$root" -B "$dir" "${args[@]}" >&2
fi
echo "$dir"
