#!/usr/bin/env python3
"""The include map must hold the game away from the interpreter bridge.

Builds a scratch tree with the repository's include map and three files:
a game file that includes the routine kit (allowed) and the interpreter
bridge (withheld from game/ by the map), and a host file that includes the
bridge (allowed there). The check must fail with exactly the game file's
bridge include named, by file and line; the scratch tree is removed. With a
build tree, the game's include root there must follow the same row: the
routine kit in it, the bridge not.

Usage: include_map_planted.py REPOSITORY_ROOT [BUILD_DIR]
"""
import os
import shutil
import subprocess
import sys
import tempfile

FILES = {
    "game/planted.cpp": '#include "runtime/routine_kit.h"\n#include "runtime/interp_bridge.h"\n',
    "host/planted.cpp": '#include "runtime/interp_bridge.h"\n#include "game/game_rtl.h"\n',
}
EXPECTED = ('game/planted.cpp:2: #include "runtime/interp_bridge.h": game/ may not include'
            ' runtime/interp_bridge.h (withheld from it by the map)')


def main():
    root = os.path.abspath(sys.argv[1])
    scratch = tempfile.mkdtemp(prefix="include_map_")
    try:
        os.makedirs(os.path.join(scratch, "docs"))
        shutil.copy(os.path.join(root, "docs", "ARCHITECTURE.md"), os.path.join(scratch, "docs"))
        for rel, text in FILES.items():
            path = os.path.join(scratch, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        run = subprocess.run([sys.executable, os.path.join(root, "scripts", "check_include_map.py"), scratch],
                             capture_output=True, text=True)
        errors = [line for line in run.stdout.splitlines() if not line.startswith("include map:")]
        if run.returncode != 1 or errors != [EXPECTED]:
            print(f"expected exit 1 with only:\n  {EXPECTED}\ngot exit {run.returncode}:\n{run.stdout}{run.stderr}")
            return 1
        if len(sys.argv) > 2:
            runtime = os.path.join(sys.argv[2], "include_roots", "game", "runtime")
            if not os.path.isfile(os.path.join(runtime, "routine_kit.h")):
                print(f"{runtime}: the game's include root lacks the routine kit")
                return 1
            if os.path.exists(os.path.join(runtime, "interp_bridge.h")):
                print(f"{runtime}: the game's include root holds the interpreter bridge")
                return 1
        print("include map: the game's include of the interpreter bridge is refused, the host's is not")
        return 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
