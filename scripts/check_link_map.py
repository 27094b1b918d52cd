#!/usr/bin/env python3
"""Checks the build's link graph against the include map.

Asks CMake for the target graph of a configured build (`cmake --graphviz`,
which configures the build tree again) and checks every link between two
libraries of the build against the include map (docs/ARCHITECTURE.md, see
check_include_map.py): a library may link a library of its own folder or of
a folder its row may use. The build's library list
(<build>/architecture/libraries.tsv) gives each library's folder; links to
anything else (SDL, GoogleTest, system libraries) are left alone. With
--order FILE (the libraries' order within a folder, see check_symbol_map.py)
a link between two libraries of one folder must also follow the order.

Usage: check_link_map.py BUILD_DIR [REPOSITORY_ROOT] [--order FILE]
Prints one line per offending link and exits 1, or prints a one-line
summary and exits 0.
"""
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_include_map import read_map  # noqa: E402
from check_symbol_map import order_reach, read_manifest, read_order, take_order_option  # noqa: E402

NODE = re.compile(r'"(node\d+)"\s*\[\s*label\s*=\s*"([^"]+)"')
EDGE = re.compile(r'"(node\d+)"\s*->\s*"(node\d+)"')


def link_edges(build_dir):
    with tempfile.TemporaryDirectory(prefix="link_map_") as tmp:
        dot = os.path.join(tmp, "targets.dot")
        out = subprocess.run(["cmake", f"--graphviz={dot}", build_dir], capture_output=True, text=True)
        if out.returncode != 0 or not os.path.exists(dot):
            sys.exit(f"cmake --graphviz failed:\n{out.stdout}{out.stderr}")
        with open(dot, encoding="utf-8") as f:
            text = f.read()
    names = dict(NODE.findall(text))
    return sorted({(names.get(a, a), names.get(b, b)) for a, b in EDGE.findall(text)})


def main():
    usage = "usage: check_link_map.py BUILD_DIR [REPOSITORY_ROOT] [--order FILE]"
    args = sys.argv[1:]
    order_path = take_order_option(args, usage)
    if not args:
        sys.exit(usage)
    build_dir = os.path.abspath(args[0])
    root = os.path.abspath(args[1] if len(args) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    rules = read_map(os.path.join(root, "docs", "ARCHITECTURE.md"))
    folder_of = {name: folder for name, folder, _ in
                 read_manifest(os.path.join(build_dir, "architecture", "libraries.tsv"))}
    reach = {}
    if order_path is not None:
        reach, problems = order_reach(read_order(order_path), folder_of, order_path)
        if problems:
            for line in problems:
                print(line)
            print(f"{len(problems)} fault(s) in the library order")
            return 1

    findings = []
    checked = 0
    for user, used in link_edges(build_dir):
        if user not in folder_of or used not in folder_of:
            continue
        checked += 1
        allowed = rules.get(folder_of[user], set())
        if folder_of[used] not in allowed and "everything" not in allowed:
            findings.append(f"{user} ({folder_of[user]}) links {used} ({folder_of[used]}): "
                            f"{folder_of[user]} may use only {', '.join(sorted(allowed))}")
        elif user in reach and folder_of[used] == folder_of[user] and used not in reach[user]:
            may = ", ".join(sorted(reach[user])) or "none of its folder"
            findings.append(f"{user} ({folder_of[user]}) links {used}: {user} may use only {may}")
    for line in findings:
        print(line)
    if findings:
        print(f"{len(findings)} link(s) reach outside the include map or against the library order")
        return 1
    print(f"link map: {checked} links between the build's libraries checked, all within the map")
    return 0


if __name__ == "__main__":
    sys.exit(main())
