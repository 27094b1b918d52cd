#!/usr/bin/env python3
"""Checks every #include of the repository against the include map.

The map is the table between the markers <!-- include-map --> and
<!-- /include-map --> in docs/ARCHITECTURE.md: one row per folder (or single
file), the folders it may include in the second column. An entry
"not <path>" there withholds one header (or sub-folder) of a folder the row
may otherwise include ("not runtime/interp_bridge.h"). An include is
checked when its path starts with a folder of the map ("snes/ppu.h"); other
includes (system and third-party headers) are left alone, and a quoted
include that climbs out of its folder ("../x.h") is always an error.

A row may also name a sub-folder ("launcher/model"): its files follow that
row instead of their folder's, and a file belongs to the deepest row whose
folder holds it. In the second column a top-level folder ("host") allows
everything under it; a sub-folder ("launcher/pages") allows only the files
that belong to it, not those of a deeper folder with a row of its own
("launcher/pages/settings"), which must be named itself.

Usage: check_include_map.py [REPOSITORY_ROOT]
Prints one line per offending include (file:line: what and why) and exits 1,
or prints a one-line summary and exits 0.
"""
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp", ".inc")
SKIP_DIRS = {".git", "build", "node_modules"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
ROW = re.compile(r"^\|\s*`?([^|`]+?)`?\s*\|\s*([^|]*)\|")


def read_map(doc_path):
    with open(doc_path, encoding="utf-8") as f:
        text = f.read()
    start = text.find("<!-- include-map -->")
    end = text.find("<!-- /include-map -->")
    if start < 0 or end < start:
        sys.exit(f"{doc_path}: no include map (<!-- include-map --> ... <!-- /include-map -->)")
    rules = {}
    for line in text[start:end].splitlines():
        m = ROW.match(line.strip())
        if not m:
            continue
        key = m.group(1).strip().rstrip("/")
        if key.lower() in ("folder", "") or set(key) <= set("-: "):
            continue
        allowed = {a.strip().strip("`").rstrip("/") for a in m.group(2).split(",") if a.strip()}
        rules[key] = allowed
    if not rules:
        sys.exit(f"{doc_path}: the include map has no rows")
    return rules


def folder_of(rel_path, folder_rows):
    """The deepest folder with a row of its own that holds rel_path, or None."""
    parts = rel_path.split("/")[:-1]
    for depth in range(len(parts), 0, -1):
        folder = "/".join(parts[:depth])
        if folder in folder_rows:
            return folder
    return None


def withheld_by(target, allowed):
    # The "not <path>" entry of a row that covers the target, if any.
    for entry in allowed:
        if not entry.startswith("not "):
            continue
        path = entry[4:].strip().strip("`").rstrip("/")
        if target == path or target.startswith(path + "/"):
            return path
    return None


def rule_for(rel_path, rules, folder_rows):
    # A row naming the file itself wins over its folder's row.
    if rel_path in rules:
        return rel_path, rules[rel_path]
    folder = folder_of(rel_path, folder_rows)
    if folder is not None:
        return folder, rules[folder]
    return None, None


def may_include(target_folder, allowed):
    if "everything" in allowed or target_folder in allowed:
        return True
    top = target_folder.split("/", 1)[0]
    return top in allowed


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    rules = read_map(os.path.join(root, "docs", "ARCHITECTURE.md"))
    folder_rows = {k for k in rules if "/" not in k or os.path.isdir(os.path.join(root, k))}
    folders = {k for k in folder_rows if "/" not in k}
    errors = []
    checked = 0
    for top in sorted(folders):
        base = os.path.join(root, top)
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames[:] = sorted(d for d in dirnames if d not in SKIP_DIRS)
            for name in sorted(filenames):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                row, allowed = rule_for(rel, rules, folder_rows)
                if row is None:
                    continue
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = m.group(2).strip()
                        checked += 1
                        if m.group(1) == '"' and (target.startswith("../") or "/../" in target):
                            errors.append(f"{rel}:{number}: #include \"{target}\" climbs out of its folder;"
                                          f" include it from the repository root")
                            continue
                        first = target.split("/", 1)[0]
                        if "/" not in target or first not in folders:
                            continue
                        withheld = withheld_by(target, allowed)
                        if withheld:
                            errors.append(f"{rel}:{number}: #include \"{target}\": {row}/ may not include"
                                          f" {withheld} (withheld from it by the map)")
                            continue
                        target_folder = folder_of(target, folder_rows) or first
                        if may_include(target_folder, allowed):
                            continue
                        listed = ', '.join(sorted(a for a in allowed if not a.startswith('not ')))
                        errors.append(f"{rel}:{number}: #include \"{target}\": {row}/ may not include"
                                      f" {target_folder}/ (it may include: {listed})")
    for e in errors:
        print(e)
    if errors:
        print(f"include map: {len(errors)} include(s) against the map (docs/ARCHITECTURE.md)")
        return 1
    print(f"include map: {checked} includes checked, all within the map")
    return 0


if __name__ == "__main__":
    sys.exit(main())
