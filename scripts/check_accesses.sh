#!/usr/bin/env bash
# The checking build of native code's bus: configures build/check with
# every short-way access checked against the plain paced path
# (CYCLOVANE_CHECK_ACCESSES) and every width the listings give checked
# against the live one (CYCLOVANE_CHECK_WIDTHS), builds it and runs the
# game benchmark pairs once each (tests game_checked_*) and the game and
# runtime tests. Extra arguments go to ctest.
#   scripts/check_accesses.sh [ctest arguments...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
# shellcheck disable=SC1091
source "${XDG_CACHE_HOME:-$HOME/.cache}/cyclovane-deps/paths.env"
dir="$root/build/check"
args=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCYCLOVANE_CHECK_ACCESSES=ON -DCYCLOVANE_CHECK_WIDTHS=ON
  -DCYCLOVANE_SDL3_PREFIX="$CYCLOVANE_SDL3_PREFIX" -DCYCLOVANE_IMGUI_DIR="$CYCLOVANE_IMGUI_DIR")
command -v ccache >/dev/null && args+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$dir" "${args[@]}" >/dev/null
jobs=${CYCLOVANE_JOBS:-$(nproc)}
cmake --build "$dir" -j"$jobs"
cd "$dir"
ctest -j"$jobs" --output-on-failure --timeout 900 -L 'game|runtime' "$@"
