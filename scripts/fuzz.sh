#!/usr/bin/env bash
# Runs libFuzzer harnesses (clang, ASan + UBSan) for a while.
#   scripts/fuzz.sh TARGET [SECONDS]     e.g. scripts/fuzz.sh mods_manifest 300
#   scripts/fuzz.sh all [SECONDS] [LANES]  every target, SECONDS each, LANES
#                                        targets at a time (default 1), then a table
# New inputs go to build/fuzz/work/TARGET; the committed corpus in
# fuzz/corpus/TARGET is read, never written. One target's crashes land in
# build/fuzz/; with `all`, each run's findings (crashes, leaks, timeouts,
# out-of-memory inputs) land in build/fuzz/findings/<date>/TARGET/ and its
# log beside them, and the table gives each target's executions, executions
# a second, edges covered and findings.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
target=${1:?usage: scripts/fuzz.sh TARGET|all [SECONDS]}
seconds=${2:-300}
lanes=${3:-1}
case "$seconds" in '' | *[!0-9]* | 0) echo "SECONDS must be a positive whole number: $seconds" >&2; exit 2 ;; esac
case "$lanes" in '' | *[!0-9]* | 0) echo "LANES must be a positive whole number: $lanes" >&2; exit 2 ;; esac
"$root/scripts/deps.sh"
# shellcheck disable=SC1091
source "${XDG_CACHE_HOME:-$HOME/.cache}/cyclovane-deps/paths.env"
dir="$root/build/fuzz"
if [ ! -f "$dir/build.ninja" ]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCYCLOVANE_FUZZ=ON -DCYCLOVANE_TESTS=OFF -DCYCLOVANE_BENCH=OFF "${launcher[@]}" \
    -DCYCLOVANE_SDL3_PREFIX="$CYCLOVANE_SDL3_PREFIX" -DCYCLOVANE_IMGUI_DIR="$CYCLOVANE_IMGUI_DIR" >&2
fi

# The corpus folders of a target, when there are any.
corpus_of() {
  [ -d "$root/fuzz/corpus/$1" ] && echo "$root/fuzz/corpus/$1"
  return 0
}

if [ "$target" != all ]; then
  cmake --build "$dir" --target "fuzz_$target"
  work="$dir/work/$target"; mkdir -p "$work"
  mapfile -t corpus < <(corpus_of "$target")
  cd "$dir"
  exec "./fuzz/fuzz_$target" -max_total_time="$seconds" -close_fd_mask=3 -print_final_stats=1 "$work" "${corpus[@]}"
fi

# Every target declared with cyclovane_fuzz(<name> ...) in fuzz/*.cmake.
mapfile -t targets < <(sed -n 's/^[[:space:]]*cyclovane_fuzz(\([A-Za-z0-9_]*\).*/\1/p' "$root"/fuzz/*.cmake | sort -u)
[ "${#targets[@]}" -gt 0 ] || { echo "no fuzz targets found in fuzz/*.cmake" >&2; exit 1; }
cmake --build "$dir" --target "${targets[@]/#/fuzz_}" >&2
run="$dir/findings/$(date +%Y%m%d-%H%M%S)"
mkdir -p "$run"
# Fuzzes one target and leaves its table row in $run/TARGET/row.
fuzz_one() {
  local t=$1 work="$dir/work/$1" out="$run/$1" status=0 execs edges found note=""
  local -a corpus
  mkdir -p "$work" "$out"
  mapfile -t corpus < <(corpus_of "$t")
  echo "fuzzing $t for $seconds s" >&2
  (cd "$dir" && "./fuzz/fuzz_$t" -max_total_time="$seconds" -close_fd_mask=3 -print_final_stats=1 \
    -artifact_prefix="$out/" "$work" "${corpus[@]}") >"$out/log.txt" 2>&1 || status=$?
  execs=$(sed -n 's/^stat::number_of_executed_units:[[:space:]]*\([0-9]*\).*/\1/p' "$out/log.txt" | tail -1)
  [ -n "$execs" ] || execs=$(sed -n 's/^#\([0-9]*\).*/\1/p' "$out/log.txt" | tail -1)
  edges=$(sed -n 's/.* cov: \([0-9]*\) .*/\1/p' "$out/log.txt" | tail -1)
  found=$(find "$out" -maxdepth 1 -type f ! -name log.txt ! -name row | wc -l)
  [ "$status" -ne 0 ] && [ "$found" -eq 0 ] && note="exit status $status, see $out/log.txt"
  [ "$found" -gt 0 ] && note="see $out/"
  echo "$t|${execs:-?}|$(( ${execs:-0} / seconds ))|${edges:-?}|$found|$note" >"$out/row"
}

running=0
for t in "${targets[@]}"; do
  if [ "$running" -ge "$lanes" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  fuzz_one "$t" &
  running=$((running + 1))
done
wait || true
rows=()
total_findings=0
for t in "${targets[@]}"; do
  row=$(cat "$run/$t/row" 2>/dev/null || echo "$t|?|?|?|0|no result, see $run/$t/")
  rows+=("$row")
  IFS='|' read -r _ _ _ _ f _ <<<"$row"
  total_findings=$((total_findings + f))
done
{
  printf '%-22s %12s %9s %7s %8s  %s\n' target executions "execs/s" edges findings note
  for row in "${rows[@]}"; do
    IFS='|' read -r t e r c f n <<<"$row"
    printf '%-22s %12s %9s %7s %8s  %s\n' "$t" "$e" "$r" "$c" "$f" "$n"
  done
}
echo "logs and findings: $run" >&2
[ "$total_findings" -eq 0 ]
