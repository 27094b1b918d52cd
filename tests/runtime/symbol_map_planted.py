#!/usr/bin/env python3
"""The symbol check must catch a call up a layer and against the library order.

Plants, in a scratch copy of a library's archive, an object that calls a
function of a library it may not use, points a copy of the library manifest
at it and expects the check to fail naming the symbol and both libraries:
the machine core calling the runtime's dispatch lookup (across folders),
and the runtime kit calling the bridge's runs (within runtime/, against
the library order). Then the order itself: a copy of the order file with a
row that goes back down, and one with a library's row missing, must each
fail the check with the fault named. The build tree is left alone.

Usage: symbol_map_planted.py MANIFEST REPOSITORY_ROOT CXX AR ORDER
"""
import os
import shutil
import subprocess
import sys
import tempfile

# (library planted into, source, symbol expected, start of the line, what else the line names)
PLANTS = [
    ("cyc_snes_core", """
#include <cstdint>
struct CpuState;
int cpu_dispatch_has_entry(CpuState* state, uint32_t pc24);
int planted_machine_reaches_up(CpuState* state) { return cpu_dispatch_has_entry(state, 0x8000); }
""", "cpu_dispatch_has_entry", "cyc_snes_core (snes) uses ", ["defined in cyc_runtime_", "(runtime)"]),
    ("cyc_runtime_kit", """
#include <cstdint>
struct CpuState;
uint32_t interp_tier_run_call(CpuState* cpu, uint32_t target24, uint32_t site24);
uint32_t planted_kit_reaches_up(CpuState* cpu) { return interp_tier_run_call(cpu, 0x8000, 0x8000); }
""", "interp_tier_run_call", "cyc_runtime_kit (runtime) uses ",
     ["defined in cyc_runtime_run:", "cyc_runtime_kit may use only "]),
]


def run_check(root, manifest, order):
    check = os.path.join(root, "scripts", "check_symbol_map.py")
    out = subprocess.run([sys.executable, check, manifest, root, "--order", order], capture_output=True, text=True)
    print(out.stdout, end="")
    print(out.stderr, end="", file=sys.stderr)
    return out


def plant(tmp, rows, library, source, cxx, ar):
    """A manifest whose `library` archive carries an object compiled from `source`."""
    row = [r for r in rows if r[0] == library]
    if not row or not os.path.exists(row[0][2]):
        return None
    src = os.path.join(tmp, f"{library}_planted.cpp")
    obj = os.path.join(tmp, f"{library}_planted.o")
    with open(src, "w", encoding="utf-8") as f:
        f.write(source)
    subprocess.run([cxx, "-std=c++20", "-c", src, "-o", obj], check=True)
    archive = os.path.join(tmp, f"lib{library}.a")
    shutil.copyfile(row[0][2], archive)
    subprocess.run([ar, "q", archive, obj], check=True)
    manifest = os.path.join(tmp, f"{library}_libraries.tsv")
    with open(manifest, "w", encoding="utf-8") as f:
        for r in rows:
            f.write("\t".join(r if r[0] != library else [r[0], r[1], archive]) + "\n")
    return manifest


def main():
    manifest, root, cxx, ar, order = sys.argv[1:6]
    with open(manifest, encoding="utf-8") as f:
        rows = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    with open(order, encoding="utf-8") as f:
        order_text = f.read()
    failed = []
    with tempfile.TemporaryDirectory(prefix="symbol_map_") as tmp:
        for library, source, symbol, start, names in PLANTS:
            planted = plant(tmp, rows, library, source, cxx, ar)
            if planted is None:
                failed.append(f"{library} is not built; nothing to plant into")
                continue
            out = run_check(root, planted, order)
            lines = [line for line in out.stdout.splitlines() if symbol in line]
            if not (out.returncode == 1 and len(lines) == 1 and lines[0].startswith(start)
                    and all(n in lines[0] for n in names)):
                failed.append(f"the planted call from {library} to {symbol} was not reported as expected")

        # The order's own faults, on the real archives.
        faults = [
            ("a row back down", "\n".join(line + ", cyc_runtime_run" if line.startswith("cyc_runtime_kit\t") else line
                                           for line in order_text.splitlines()) + "\n",
             "cyc_runtime_kit reaches itself through the rows"),
            ("a row missing", "\n".join(line for line in order_text.splitlines()
                                        if not line.startswith("cyc_runtime_save\t")) + "\n",
             "cyc_runtime_save (runtime) has no row"),
        ]
        for what, text, expected in faults:
            scratch = os.path.join(tmp, "order.tsv")
            with open(scratch, "w", encoding="utf-8") as f:
                f.write(text)
            if text == order_text:
                failed.append(f"{what}: the order file no longer has the row the fault is planted in")
                continue
            out = run_check(root, manifest, scratch)
            if out.returncode != 1 or not any(expected in line for line in out.stdout.splitlines()):
                failed.append(f"{what} in the library order was not reported as expected")
    for line in failed:
        print("FAILED: " + line)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
