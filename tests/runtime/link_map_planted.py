#!/usr/bin/env python3
"""The link check must catch a machine library linking the runtime.

Configures a scratch project of three libraries, one in the machine's folder
that links one in the runtime's folder, writes its library list and expects
the check to fail naming both libraries and their folders; and, with the
libraries' order given, a runtime library that links one above it in the
order must fail the same way. The same project without either link must
pass.

Usage: link_map_planted.py REPOSITORY_ROOT
"""
import os
import subprocess
import sys
import tempfile

PROJECT = """cmake_minimum_required(VERSION 3.20)
project(link_map_planted CXX)
add_library(cyc_runtime_planted STATIC runtime/r.cpp)
add_library(cyc_runtime_planted_top STATIC runtime/r.cpp)
add_library(cyc_snes_planted STATIC snes/s.cpp)
target_link_libraries(cyc_runtime_planted_top PRIVATE cyc_runtime_planted)
if(PLANT)
  target_link_libraries(cyc_snes_planted PRIVATE cyc_runtime_planted)
  target_link_libraries(cyc_runtime_planted PRIVATE cyc_runtime_planted_top)
endif()
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/architecture/libraries.tsv CONTENT
     "cyc_runtime_planted\\truntime\\t$<TARGET_FILE:cyc_runtime_planted>\\ncyc_runtime_planted_top\\truntime\\t$<TARGET_FILE:cyc_runtime_planted_top>\\ncyc_snes_planted\\tsnes\\t$<TARGET_FILE:cyc_snes_planted>\\n")
"""
ORDER = "cyc_runtime_planted\t-\ncyc_runtime_planted_top\tcyc_runtime_planted\n"
EXPECTED = ["cyc_snes_planted (snes) links cyc_runtime_planted (runtime): snes may use only base, snes",
            "cyc_runtime_planted (runtime) links cyc_runtime_planted_top: cyc_runtime_planted may use only "
            "none of its folder"]


def check(root, tmp, plant):
    build = os.path.join(tmp, "build-planted" if plant else "build-clean")
    subprocess.run(["cmake", "-S", tmp, "-B", build, f"-DPLANT={'ON' if plant else 'OFF'}"],
                   check=True, capture_output=True)
    script = os.path.join(root, "scripts", "check_link_map.py")
    out = subprocess.run([sys.executable, script, build, root, "--order", os.path.join(tmp, "order.tsv")],
                         capture_output=True, text=True)
    print(out.stdout, end="")
    print(out.stderr, end="", file=sys.stderr)
    return out


def main():
    root = sys.argv[1]
    with tempfile.TemporaryDirectory(prefix="link_map_") as tmp:
        for folder, name in (("runtime", "r.cpp"), ("snes", "s.cpp")):
            os.makedirs(os.path.join(tmp, folder))
            with open(os.path.join(tmp, folder, name), "w", encoding="utf-8") as f:
                f.write(f"int {folder}_planted() {{ return 1; }}\n")
        with open(os.path.join(tmp, "CMakeLists.txt"), "w", encoding="utf-8") as f:
            f.write(PROJECT)
        with open(os.path.join(tmp, "order.tsv"), "w", encoding="utf-8") as f:
            f.write(ORDER)
        planted = check(root, tmp, True)
        clean = check(root, tmp, False)
    failures = []
    for expected in EXPECTED:
        if planted.returncode != 1 or expected not in planted.stdout.splitlines():
            failures.append(f"the planted link was not reported as '{expected}'")
    if clean.returncode != 0:
        failures.append("the project without the link failed")
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
