#!/usr/bin/env bash
# Runs one libFuzzer harness (clang, ASan + UBSan) for a while.
#   scripts/fuzz.sh TARGET [SECONDS]     e.g. scripts/fuzz.sh mod_manifest 300
# New inputs go to build/fuzz/work/TARGET; the committed corpus in
# fuzz/corpus/TARGET is read, never written. Crashes land in build/fuzz/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
target=${1:?usage: scripts/fuzz.sh TARGET [SECONDS]}
seconds=${2:-300}
"$root/scripts/deps.sh"
# shellcheck disable=SC1091
source "${XDG_CACHE_HOME:-$HOME/.cache}/cyclovane-deps/paths.env"
dir="$root/build/fuzz"
if [ ! -f "$dir/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCYCLOVANE_FUZZ=ON -DCYCLOVANE_TESTS=OFF -DCYCLOVANE_BENCH=OFF \
    -DCYCLOVANE_SDL3_PREFIX="$CYCLOVANE_SDL3_PREFIX" -DCYCLOVANE_IMGUI_DIR="$CYCLOVANE_IMGUI_DIR" >&2
fi
cmake --build "$dir" --target "fuzz_$target"
work="$dir/work/$target"; mkdir -p "$work"
corpus=()
[ -d "$root/fuzz/corpus/$target" ] && corpus+=("$root/fuzz/corpus/$target")
cd "$dir"
exec "./fuzz/fuzz_$target" -max_total_time="$seconds" -close_fd_mask=3 -print_final_stats=1 "$work" "${corpus[@]}"
