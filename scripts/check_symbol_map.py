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

Within a folder the libraries may follow an order of their own
(--order FILE, one row per library: its name, a tab, and the libraries of
its folder it uses, separated by commas, "-" for none; "#" starts a comment).
A library may use the ones its row names and, through them, whatever those
may use; a symbol it takes from another library of its folder outside
that reach fails as a symbol across folders does. The order itself must go
one way (no library reaches itself through the rows), name only libraries
of the manifest's folder, and give every library of a folder with rows a
row of its own.

Usage: check_symbol_map.py MANIFEST [REPOSITORY_ROOT] [--order FILE]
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


def read_order(path):
    """{library: [libraries of its folder it uses]} from an order file."""
    rows = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].rstrip()
            if not line.strip():
                continue
            parts = line.split("\t")
            if len(parts) != 2 or not parts[0].strip():
                sys.exit(f"{path}:{number}: expected a library, a tab and the libraries it uses")
            name = parts[0].strip()
            if name in rows:
                sys.exit(f"{path}:{number}: {name} has a row already")
            used = [u.strip() for u in parts[1].split(",") if u.strip() and u.strip() != "-"]
            rows[name] = used
    return rows


def take_order_option(args, usage):
    """The --order FILE of a command line (removed from args), or None."""
    if "--order" not in args:
        return None
    at = args.index("--order")
    if at + 1 >= len(args):
        sys.exit(usage)
    path = args[at + 1]
    del args[at:at + 2]
    return path


def order_reach(rows, folders, path):
    """{library: set it may use} from the rows, after checking the order:
    every name known and of the row's folder, every library of a folder
    with rows in the order, and no library reaching itself."""
    problems = []
    for name, used in rows.items():
        if name not in folders:
            problems.append(f"{path}: {name} is not a library of this build")
            continue
        for u in used:
            if u not in folders:
                problems.append(f"{path}: {name} uses {u}, which is not a library of this build")
            elif folders[u] != folders[name]:
                problems.append(f"{path}: {name} ({folders[name]}) uses {u} of another folder ({folders[u]}); "
                                "the include map orders the folders")
    ordered = {folders[n] for n in rows if n in folders}
    for name, folder in sorted(folders.items()):
        if folder in ordered and name not in rows:
            problems.append(f"{path}: {name} ({folder}) has no row; every library of {folder} takes its place")
    reach = {}
    for name in rows:
        seen, todo = set(), list(rows[name])
        while todo:
            u = todo.pop()
            if u in seen:
                continue
            seen.add(u)
            todo.extend(rows.get(u, []))
        reach[name] = seen
        if name in seen:
            problems.append(f"{path}: {name} reaches itself through the rows; the order must go one way")
    return reach, problems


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
    usage = "usage: check_symbol_map.py MANIFEST [REPOSITORY_ROOT] [--order FILE]"
    args = sys.argv[1:]
    order_path = take_order_option(args, usage)
    if not args:
        sys.exit(usage)
    manifest = args[0]
    root = os.path.abspath(args[1] if len(args) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    rules = read_map(os.path.join(root, "docs", "ARCHITECTURE.md"))
    nm = os.environ.get("NM", "nm")

    rows = read_manifest(manifest)
    folders = {name: folder for name, folder, _ in rows}
    reach, problems = ({}, []) if order_path is None else order_reach(read_order(order_path), folders, order_path)
    if problems:
        for line in problems:
            print(line)
        print(f"{len(problems)} fault(s) in the library order")
        return 1

    libs = []
    for name, folder, archive in rows:
        if not os.path.exists(archive):
            continue  # not built in this configuration
        defined, undefined = archive_symbols(archive, nm)
        libs.append((name, folder, defined, undefined))

    definers = {}
    for name, folder, defined, _ in libs:
        for sym in defined:
            definers.setdefault(sym, []).append((name, folder))

    findings = []
    order_findings = []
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
            if not any(f in allowed for _, f in found):
                findings.append((name, folder, sym, found))
                continue
            if name not in reach:
                continue
            # Within the folder: one of its own definers must be in reach,
            # unless a library of a folder below defines it too.
            own = [lib for lib, f in found if f == folder]
            below = any(f != folder and f in allowed for _, f in found)
            if own and not below and not any(lib in reach[name] for lib in own):
                order_findings.append((name, folder, sym, own))

    if findings or order_findings:
        shown = demangle([sym for _, _, sym, _ in findings + order_findings])
        for name, folder, sym, found in findings:
            where = ", ".join(f"{lib} ({f})" for lib, f in sorted(found))
            print(f"{name} ({folder}) uses {shown[sym]}, defined in {where}: "
                  f"{folder} may use only {', '.join(sorted(rules[folder]))}")
        for name, folder, sym, own in order_findings:
            may = ", ".join(sorted(reach[name])) or "none of its folder"
            print(f"{name} ({folder}) uses {shown[sym]}, defined in {', '.join(sorted(own))}: "
                  f"{name} may use only {may}")
        if findings:
            print(f"{len(findings)} symbol(s) reach outside the include map")
        if order_findings:
            print(f"{len(order_findings)} symbol(s) go against the library order")
        return 1
    ordered = f", {len(reach)} of them in their folder's order" if reach else ""
    print(f"symbol map: {checked} libraries checked{ordered}, every undefined symbol defined within its row")
    return 0


if __name__ == "__main__":
    sys.exit(main())
