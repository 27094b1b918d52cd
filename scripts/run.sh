#!/usr/bin/env bash
# Installs what is missing, builds the program and runs it.
#   scripts/run.sh [path/to/rom.sfc] [program options...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir=$("$root/scripts/configure.sh" release)
cmake --build "$dir" --target cyclovane
exec "$dir/cyclovane" "$@"
