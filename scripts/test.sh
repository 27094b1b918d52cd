#!/usr/bin/env bash
# Installs what is missing, builds everything (optimised, assertions on) and
# runs every test. Extra arguments go to ctest (for example -L runtime).
#   scripts/test.sh [--sanitize] [-jN] [ctest arguments...]
# -jN (or CYCLOVANE_JOBS=N in the environment; -jN wins) runs at most N
# compile jobs and N tests at a time; without either, one per processor.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
mode=release
jobs="${CYCLOVANE_JOBS:-}"
args=()
for arg in "$@"; do
  case "$arg" in
    --sanitize) mode=sanitize ;;
    -j[0-9]*) jobs="${arg#-j}" ;;
    *) args+=("$arg") ;;
  esac
done
if [ -n "$jobs" ] && ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "scripts/test.sh: the job count must be a whole number from 1 up, not '$jobs'" >&2
  exit 2
fi
start=$SECONDS
dir=$("$root/scripts/configure.sh" "$mode")
cmake --build "$dir" ${jobs:+-j "$jobs"}
built=$SECONDS
cd "$dir"
status=0
ctest -j"${jobs:-$(nproc)}" --output-on-failure --timeout 600 ${args[@]+"${args[@]}"} || status=$?
echo "wall time: set-up and build $((built - start)) s, tests $((SECONDS - built)) s"
exit "$status"
