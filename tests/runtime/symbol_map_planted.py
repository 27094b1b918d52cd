#!/usr/bin/env python3
"""The symbol check must catch a machine library calling into the runtime.

Plants, in a scratch copy of the machine core's archive, an object that
calls the runtime's dispatch lookup, points a copy of the library manifest
at it and expects the check to fail naming the symbol, the machine library
and the runtime library that defines it. The build tree is left alone.

Usage: symbol_map_planted.py MANIFEST REPOSITORY_ROOT CXX AR
"""
import os
import shutil
import subprocess
import sys
import tempfile

PLANTED = """
#include <cstdint>
struct CpuState;
int cpu_dispatch_has_entry(CpuState* state, uint32_t pc24);
int planted_machine_reaches_up(CpuState* state) { return cpu_dispatch_has_entry(state, 0x8000); }
"""


def main():
    manifest, root, cxx, ar = sys.argv[1:5]
    check = os.path.join(root, "scripts", "check_symbol_map.py")
    with open(manifest, encoding="utf-8") as f:
        rows = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    core = [r for r in rows if r[0] == "cyc_snes_core"]
    if not core or not os.path.exists(core[0][2]):
        print("cyc_snes_core is not built; nothing to plant into")
        return 1
    with tempfile.TemporaryDirectory(prefix="symbol_map_") as tmp:
        source = os.path.join(tmp, "planted.cpp")
        obj = os.path.join(tmp, "planted.o")
        with open(source, "w", encoding="utf-8") as f:
            f.write(PLANTED)
        subprocess.run([cxx, "-std=c++20", "-c", source, "-o", obj], check=True)
        archive = os.path.join(tmp, "libcyc_snes_core.a")
        shutil.copyfile(core[0][2], archive)
        subprocess.run([ar, "q", archive, obj], check=True)
        planted_manifest = os.path.join(tmp, "libraries.tsv")
        with open(planted_manifest, "w", encoding="utf-8") as f:
            for r in rows:
                f.write("\t".join(r if r[0] != "cyc_snes_core" else [r[0], r[1], archive]) + "\n")
        out = subprocess.run([sys.executable, check, planted_manifest, root], capture_output=True, text=True)
    print(out.stdout, end="")
    print(out.stderr, end="", file=sys.stderr)
    findings = [line for line in out.stdout.splitlines() if "cpu_dispatch_has_entry" in line]
    ok = (out.returncode == 1 and len(findings) == 1 and findings[0].startswith("cyc_snes_core (snes) uses ")
          and "defined in cyc_runtime_" in findings[0] and "(runtime)" in findings[0])
    if not ok:
        print("FAILED: the planted call from cyc_snes_core into the runtime was not reported as expected")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
