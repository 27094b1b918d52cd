#!/usr/bin/env python3
"""Counts the file-scope mutable variables of each built library.

A variable at namespace scope (global, `static` or in an anonymous
namespace) that the program may write is state every function of the
library can reach without being handed it. This script counts them from the
built archives: the data and bss symbols nm reports (kinds B, D, b, d),
without what the compiler makes on its own (guard variables, vtables,
typeinfo and their names, the <iostream> initialiser, local labels,
instrumentation counters) and without tables that are constant but carry
relocations (.data.rel.ro). Variables declared `static` inside a function
are counted apart, as function-local. A constant object the program
initialises at start-up (a `const std::string`, say) lives in .bss like a
variable and is counted as one: the archive does not tell them apart.

Usage: count_mutable_globals.py MANIFEST [--ceilings FILE] [--list LIBRARY_OR_FOLDER ...]
MANIFEST is the build's library list (<build>/architecture/libraries.tsv:
name, folder and archive path separated by tabs). Prints one line per
library and one per folder:

  library cyc_runtime_bridge (runtime): 21 file-scope, 0 function-local
  folder runtime: 206 file-scope, 12 function-local

With --list, also prints every counted symbol (demangled) of the libraries
or folders named, one per line, indented under its library.

With --ceilings, FILE gives each folder the most file-scope variables it may
hold ("folder<TAB>ceiling" per line, "#" starts a comment): a folder above
its ceiling, or a folder of the manifest without one, is reported and the
exit status is 1.
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_symbol_map import demangle, read_manifest  # noqa: E402

KINDS = set("BDbd")
# Objects the compiler emits for the program's own constructs.
COMPILER_MADE = (
    "_ZGV",  # guard variable of a static initialised at first use
    "_ZTV", "_ZTT", "_ZTC",  # vtable, VTT, construction vtable
    "_ZTI", "_ZTS",  # typeinfo, typeinfo name
    "_ZStL8__ioinit",  # std::ios_base::Init of <iostream>
    "DW.ref.",  # personality routine reference
    ".",  # local labels (.LC0, .Lubsan_data...)
    "__gcov", "__llvm_", "__asan", "__odr_asan", "__ubsan", "__tsan", "__sancov",
)
# A C function's `static` gets a numbered name ("count.0").
C_FUNCTION_LOCAL = re.compile(r"^[A-Za-z_]\w*\.\d+$")


def classify(name, kind, section):
    """'file', 'function' or None (not a mutable variable of the program)."""
    if kind not in KINDS:
        return None
    if section.startswith(".data.rel.ro"):
        return None
    if name.startswith(COMPILER_MADE):
        return None
    if name.startswith("_ZZ") or C_FUNCTION_LOCAL.match(name):
        return "function"
    return "file"


def archive_variables(archive, nm):
    """[(member, name, 'file' or 'function')] of one archive."""
    out = subprocess.run([nm, "-f", "sysv", archive], capture_output=True, text=True)
    if out.returncode != 0:
        sys.exit(f"{archive}: nm failed: {out.stderr.strip()}")
    found = []
    member = ""
    for line in out.stdout.splitlines():
        if line.startswith("Symbols from "):
            m = re.search(r"\[([^\]]*)\]:\s*$", line)
            member = m.group(1) if m else ""
            continue
        fields = [f.strip() for f in line.split("|")]
        if len(fields) < 7:
            continue
        name, kind, section = fields[0], fields[2], fields[6]
        what = classify(name, kind, section)
        if what:
            found.append((member, name, what))
    return found


def read_ceilings(path):
    """{folder: ceiling} from a ceilings file."""
    ceilings = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            fields = line.split()
            if len(fields) != 2 or not fields[1].isdigit():
                sys.exit(f"{path}:{number}: expected a folder and a whole number")
            ceilings[fields[0]] = int(fields[1])
    return ceilings


def main():
    args = sys.argv[1:]
    usage = "usage: count_mutable_globals.py MANIFEST [--ceilings FILE] [--list LIBRARY_OR_FOLDER ...]"
    if not args or args[0].startswith("-"):
        sys.exit(usage)
    manifest = args[0]
    listed = set()
    ceilings_path = None
    rest = args[1:]
    while rest:
        if rest[0] == "--ceilings" and len(rest) > 1:
            ceilings_path = rest[1]
            rest = rest[2:]
        elif rest[0] == "--list":
            listed = set(rest[1:])
            rest = []
        else:
            sys.exit(f"unknown option {rest[0]}\n{usage}")
    nm = os.environ.get("NM", "nm")

    folders = {}
    rows = []
    for name, folder, archive in read_manifest(manifest):
        if not os.path.exists(archive):
            continue  # not built in this configuration
        found = archive_variables(archive, nm)
        file_scope = sum(1 for _, _, w in found if w == "file")
        function_local = len(found) - file_scope
        rows.append((name, folder, file_scope, function_local, found))
        total = folders.setdefault(folder, [0, 0])
        total[0] += file_scope
        total[1] += function_local

    shown = {}
    if listed:
        names = [n for name, folder, _, _, found in rows if name in listed or folder in listed for _, n, _ in found]
        shown = demangle(sorted(set(names))) if names else {}
    for name, folder, file_scope, function_local, found in rows:
        print(f"library {name} ({folder}): {file_scope} file-scope, {function_local} function-local")
        if name in listed or folder in listed:
            for member, sym, what in sorted(found, key=lambda f: (f[2], f[0], f[1])):
                print(f"    {what:8} {member}: {shown.get(sym, sym)}")
    for folder, (file_scope, function_local) in folders.items():
        print(f"folder {folder}: {file_scope} file-scope, {function_local} function-local")
    if ceilings_path is None:
        return 0
    ceilings = read_ceilings(ceilings_path)
    over = []
    for folder, (file_scope, _) in folders.items():
        if folder not in ceilings:
            over.append(f"folder {folder}: {file_scope} file-scope and no ceiling in {ceilings_path}")
        elif file_scope > ceilings[folder]:
            over.append(f"folder {folder}: {file_scope} file-scope, above its ceiling of {ceilings[folder]}"
                        f" ({ceilings_path}); gather the new state into the record it belongs to")
    for line in over:
        print(line)
    return 1 if over else 0


if __name__ == "__main__":
    sys.exit(main())
