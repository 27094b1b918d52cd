#!/usr/bin/env python3
"""Checks the libraries' symbols against the include map.

The include map (docs/ARCHITECTURE.md, see check_include_map.py) says which
folder may use which. Includes are one way to reach another library; a
declaration written by hand is another, and the linker does not mind. This
check looks at what the built libraries need: every symbol a library leaves
undefined must be defined by the library itself or by a library of a folder
its row may use. A symbol defined only in libraries of folders the row does
not allow is a call (or a read) up a layer or across to a sibling; it fails
with the symbol and both libraries named. Symbols no listed library defines
(the C and C++ libraries, SDL, ...) are left alone.

Usage: check_symbol_map.py MANIFEST [REPOSITORY_ROOT]
MANIFEST has one line per library: name, folder and archive path, separated
by tabs (the build writes it: <build>/architecture/libraries.tsv). Prints one
line per offending symbol and exits 1, or prints a one-line summary and
exits 0.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_include_map import read_map  # noqa: E402

# nm's letters for global symbols an archive defines (text, data, bss,
# read-only, small data, common, weak with a value, indirect, unique); weak
# references without one (w, v) need nothing.
DEFINED = set("TDBRGSCVWiu")


def read_manifest(path):
    libs = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip():
                continue
            parts = line.split("\t")
            if len(parts) != 3:
                sys.exit(f"{path}:{number}: expected name, folder and archive separated by tabs")
            libs.append(tuple(parts))
    return libs


def archive_symbols(archive, nm):
    """(defined, undefined) global symbol names of a static archive as a unit."""
    out = subprocess.run([nm, "-g", "-P", archive], capture_output=True, text=True)
    if out.returncode != 0:
        sys.exit(f"{archive}: nm failed: {out.stderr.strip()}")
    defined, undefined = set(), set()
    for line in out.stdout.splitlines():
        fields = line.split()
        # "name type [value size]"; member headers end with ':'.
        if len(fields) < 2 or fields[0].endswith(":") or fields[0].endswith("]:"):
            continue
        name, kind = fields[0], fields[1]
        if kind == "U":
            undefined.add(name)
        elif kind in DEFINED:
            defined.add(name)
    return defined, undefined - defined


def demangle(names):
    try:
        out = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True)
        shown = out.stdout.splitlines()
        if out.returncode == 0 and len(shown) == len(names):
            return dict(zip(names, shown))
    except OSError:
        pass
    return {n: n for n in names}


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: check_symbol_map.py MANIFEST [REPOSITORY_ROOT]")
    manifest = sys.argv[1]
    root = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), ".."))
    rules = read_map(os.path.join(root, "docs", "ARCHITECTURE.md"))
    nm = os.environ.get("NM", "nm")

    libs = []
    for name, folder, archive in read_manifest(manifest):
        if not os.path.exists(archive):
            continue  # not built in this configuration
        defined, undefined = archive_symbols(archive, nm)
        libs.append((name, folder, defined, undefined))

    definers = {}
    for name, folder, defined, _ in libs:
        for sym in defined:
            definers.setdefault(sym, []).append((name, folder))

    findings = []
    checked = 0
    for name, folder, _, undefined in libs:
        allowed = rules.get(folder)
        if allowed is None or "everything" in allowed:
            continue
        checked += 1
        for sym in sorted(undefined):
            found = definers.get(sym)
            if not found:
                continue
            if any(f in allowed for _, f in found):
                continue
            findings.append((name, folder, sym, found))

    if findings:
        shown = demangle([sym for _, _, sym, _ in findings])
        for name, folder, sym, found in findings:
            where = ", ".join(f"{lib} ({f})" for lib, f in sorted(found))
            print(f"{name} ({folder}) uses {shown[sym]}, defined in {where}: "
                  f"{folder} may use only {', '.join(sorted(rules[folder]))}")
        print(f"{len(findings)} symbol(s) reach outside the include map")
        return 1
    print(f"symbol map: {checked} libraries checked, every undefined symbol defined within its row")
    return 0


if __name__ == "__main__":
    sys.exit(main())
