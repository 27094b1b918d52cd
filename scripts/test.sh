#!/usr/bin/env bash
# Installs what is missing, builds everything (optimised, assertions on) and
# runs every test. Extra arguments go to ctest (for example -L runtime).
#   scripts/test.sh [--sanitize] [ctest arguments...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
mode=release
if [ "${1:-}" = --sanitize ]; then mode=sanitize; shift; fi
start=$SECONDS
dir=$("$root/scripts/configure.sh" "$mode")
cmake --build "$dir"
built=$SECONDS
cd "$dir"
status=0
ctest -j"$(nproc)" --output-on-failure --timeout 600 "$@" || status=$?
echo "wall time: set-up and build $((built - start)) s, tests $((SECONDS - built)) s"
exit "$status"
