#!/usr/bin/env python3
"""The mutable-variable count must count the program's variables and only them.

Builds a scratch archive from a source with one of each kind of object the
compiler puts in data or bss (plain, initialised, `static`, anonymous
namespace, dynamically initialised, function-local statics) next to what it
makes on its own (guard variables, a vtable and typeinfo, the <iostream>
initialiser, a constant pointer table) and expects the counts and the
listing to show exactly the program's variables.

The same archive checks the ceilings: at the fixture's count the check
passes, one below it and without a row for the folder it fails.

Usage: mutable_globals_counted.py REPOSITORY_ROOT CXX AR
"""
import os
import subprocess
import sys
import tempfile

SOURCE = """
#include <iostream>
#include <string>
int g_counter;
int g_start = 5;
static int s_hidden;
namespace { double s_scale = 1.5; }
std::string g_title = "title";
const char* const kNames[] = {"one", "two"};
struct Shape { virtual ~Shape(); virtual int sides() const { return 0; } };
Shape::~Shape() {}
int next_id() { static int id = 0; return ++id; }
std::string& label() { static std::string text = "label"; return text; }
int touch(int i) { std::cout << kNames[i & 1]; s_scale += 1; return ++s_hidden; }
"""

EXPECTED_LINE = "library cyc_globals_fixture (tests): 5 file-scope, 2 function-local"
COUNTED = ["g_counter", "g_start", "s_hidden", "s_scale", "g_title", "next_id()::id", "()::text"]
NOT_COUNTED = ["guard variable", "vtable", "typeinfo", "__ioinit", "kNames"]


def main():
    root, cxx, ar = sys.argv[1:4]
    script = os.path.join(root, "scripts", "count_mutable_globals.py")
    with tempfile.TemporaryDirectory(prefix="mutable_globals_") as tmp:
        source = os.path.join(tmp, "fixture.cpp")
        obj = os.path.join(tmp, "fixture.o")
        archive = os.path.join(tmp, "libcyc_globals_fixture.a")
        with open(source, "w", encoding="utf-8") as f:
            f.write(SOURCE)
        subprocess.run([cxx, "-std=c++20", "-c", source, "-o", obj], check=True)
        subprocess.run([ar, "qc", archive, obj], check=True)
        manifest = os.path.join(tmp, "libraries.tsv")
        with open(manifest, "w", encoding="utf-8") as f:
            f.write(f"cyc_globals_fixture\ttests\t{archive}\n")
        out = subprocess.run([sys.executable, script, manifest, "--list", "cyc_globals_fixture"],
                             capture_output=True, text=True)
        # The ceilings: the fixture's five pass at 5, fail at 4, and a folder
        # without a ceiling fails too.
        ceiling_runs = []
        for name, text in (("at", "tests\t5\n"), ("below", "# comment\ntests 4\n"), ("none", "base\t3\n")):
            ceilings = os.path.join(tmp, f"ceilings_{name}.tsv")
            with open(ceilings, "w", encoding="utf-8") as f:
                f.write(text)
            run = subprocess.run([sys.executable, script, manifest, "--ceilings", ceilings],
                                 capture_output=True, text=True)
            ceiling_runs.append((name, run.returncode, run.stdout))
    print(out.stdout, end="")
    print(out.stderr, end="", file=sys.stderr)
    lines = out.stdout.splitlines()
    failures = []
    if out.returncode != 0:
        failures.append(f"exit status {out.returncode}")
    if EXPECTED_LINE not in lines:
        failures.append(f"no line '{EXPECTED_LINE}'")
    listed = [line.strip() for line in lines if line.startswith("    ")]
    for name in COUNTED:
        if not any(name in line for line in listed):
            failures.append(f"{name} not listed")
    for text in NOT_COUNTED:
        if any(text in line for line in listed):
            failures.append(f"'{text}' listed, but the program did not declare it as a variable")
    if "folder tests: 5 file-scope, 2 function-local" not in lines:
        failures.append("no folder total")
    expected_runs = {"at": (0, None), "below": (1, "folder tests: 5 file-scope, above its ceiling of 4"),
                     "none": (1, "folder tests: 5 file-scope and no ceiling")}
    for name, status, stdout in ceiling_runs:
        want_status, want_line = expected_runs[name]
        if status != want_status:
            failures.append(f"ceilings {name}: exit status {status}, expected {want_status}")
        if want_line and not any(line.startswith(want_line) for line in stdout.splitlines()):
            failures.append(f"ceilings {name}: no line '{want_line}'")
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
