#!/usr/bin/env python3
"""scripts/check_doc_links.py names every kind of fault it looks for.

Lays a scratch tree of pages: a first page with a link to a page that does
not exist, a section named beside a link that the page lacks, one named the
other way round, and a page of docs/ the first page does not link; a source
comment naming a section its page lacks, over two comment lines. The check
must fail and name each one; the same tree with the faults mended must pass.
The scratch tree is removed.

Usage: doc_links_planted.py REPOSITORY_ROOT
"""
import os
import shutil
import subprocess
import sys
import tempfile

FRONT = """# Architecture

- The runtime: [RUNTIME.md](RUNTIME.md), "Where the state lives"
- The hooks: "The hook table" in [MODS.md](MODS.md)
- {gone}
- {other}
"""
RUNTIME = """# The runtime

## Where the state lives

```
## not a heading: code
```
"""
MODS = """# The mods

## The {hook} table
"""
# (the path split, so the check of this repository does not read it here)
SOURCE = "// A comment that points at a section (" + "docs/" "ARCHITECTURE.md" + """, "The
// {section}").
int x;
"""


def lay(tree, faults):
    os.makedirs(os.path.join(tree, "docs"), exist_ok=True)
    os.makedirs(os.path.join(tree, "src"), exist_ok=True)
    pages = {
        "docs/ARCHITECTURE.md": FRONT.format(
            gone="Gone: [GONE.md](GONE.md)" if faults else "Kept: [RUNTIME.md](RUNTIME.md#top)",
            other="" if faults else "Other: [OTHER.md](OTHER.md)"),
        "docs/RUNTIME.md": RUNTIME,
        "docs/MODS.md": MODS.format(hook="mod hook" if faults else "hook"),
        "docs/OTHER.md": "# Other\n\n## The first page\n\nBack: [ARCHITECTURE.md](ARCHITECTURE.md), "
                         + ('"No such part"' if faults else '"Architecture"') + ".\n",
        "README.md": "# Readme\n\nThe layout: [docs/ARCHITECTURE.md](docs/ARCHITECTURE.md).\n",
        "src/file.cpp": SOURCE.format(section="routine forms" if faults else "first page"),
    }
    if not faults:
        pages["docs/ARCHITECTURE.md"] += "\n## The first page\n"
    for name, text in pages.items():
        with open(os.path.join(tree, name), "w", encoding="utf-8") as f:
            f.write(text)


def main():
    root = sys.argv[1]
    script = os.path.join(root, "scripts", "check_doc_links.py")
    scratch = tempfile.mkdtemp(prefix="doc_links_planted_")
    failures = []
    try:
        planted = os.path.join(scratch, "planted")
        lay(planted, True)
        run = subprocess.run([sys.executable, script, planted], capture_output=True, text=True)
        expected = [
            "docs/ARCHITECTURE.md:5: a link to GONE.md, which does not exist",
            'docs/ARCHITECTURE.md:4: "The hook table" is no section of MODS.md',
            'docs/OTHER.md:5: "No such part" is no section of ARCHITECTURE.md',
            "docs/ARCHITECTURE.md: the first page does not link docs/OTHER.md",
            'src/file.cpp:1: "The routine forms" is no section of docs/ARCHITECTURE.md',
            "documentation links: 5 fault(s)",
        ]
        if run.returncode != 1:
            failures.append(f"planted faults: exit {run.returncode}, expected 1")
        for line in expected:
            if line not in run.stdout.splitlines():
                failures.append(f"planted faults: no line {line!r}")
        mended = os.path.join(scratch, "mended")
        lay(mended, False)
        run_mended = subprocess.run([sys.executable, script, mended], capture_output=True, text=True)
        if run_mended.returncode != 0:
            failures.append(f"mended tree: exit {run_mended.returncode}, expected 0")
        if failures:
            failures.append("output (planted):\n" + run.stdout + run.stderr)
            failures.append("output (mended):\n" + run_mended.stdout + run_mended.stderr)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
