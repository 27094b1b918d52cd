#!/usr/bin/env python3
"""Checks the links between the documentation pages and the sections they name.

The documentation is README.md and the pages under docs/: docs/ARCHITECTURE.md
is the first page and links every other page of docs/. A page points at
another page with a link, [RUNTIME.md](RUNTIME.md), and at a section of it by
its heading in double quotes beside the link, either way round:

    "The mod hook table" in [MODS.md](MODS.md)
    [RUNTIME.md](RUNTIME.md), "Where the state lives"

Source files point at a section the same way, by the page's path:
(docs/ARCHITECTURE.md, "The routine form").

Checked: every relative link of the pages (outside fenced code) names a file
that exists; every section named beside a page is a heading of that page;
the first page links every page of docs/.

  scripts/check_doc_links.py [ROOT]     # ROOT defaults to the repository

Prints one line per fault ("file:line: why") and a last line with the
count; exits 1 when there are any.
"""
import os
import re
import sys

LINK = re.compile(r"\[[^\]]*\]\(([^)\s]+)\)")
# "Heading" in [PAGE.md](target)   or   [PAGE.md](target), "Heading"
NAMED_BEFORE = re.compile(r'"([^"]+)"\s+in\s+\[[^\]]*\]\(([^)\s#]+\.md)\)')
NAMED_AFTER = re.compile(r'\[[^\]]*\]\(([^)\s#]+\.md)\),\s+"([^"]+)"')
# In sources: the page's path under docs/, a comma, the heading in quotes
# (the path may stand in backticks)
SOURCE_NAMED = re.compile(r'`?(docs/[A-Z_]+\.md)`?,\s+"([^"]+)"')
SOURCE_SUFFIXES = (".cpp", ".h", ".c", ".py", ".cmake", ".sh", ".asm", ".txt", ".md")
SKIP_DIRS = {".git", "build", "node_modules"}


def headings(path):
    out = set()
    fence = False
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("```"):
                fence = not fence
            elif not fence and re.match(r"#+ ", line):
                out.add(re.sub(r"\s+", " ", line.lstrip("#").strip()))
    return out


def prose(path):
    """(line number, text) of the lines outside fenced code, with each
    paragraph's lines joined so a quote broken over two lines is found."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    out, fence, para, start = [], False, [], 0
    for n, line in enumerate(lines, 1):
        if line.startswith("```"):
            fence = not fence
            if para:
                out.append((start, " ".join(para)))
                para = []
            continue
        if fence:
            continue
        if line.strip() == "" or line.startswith("|") or re.match(r"#+ ", line):
            if para:
                out.append((start, " ".join(para)))
                para = []
            if line.startswith("|"):
                out.append((n, line))
            continue
        if para and re.match(r"\s*(- |\d+\. )", line):  # a list item starts anew
            out.append((start, " ".join(para)))
            para = []
        if not para:
            start = n
        para.append(line.strip())
    if para:
        out.append((start, " ".join(para)))
    # inline code is no link
    return [(n, re.sub(r"`[^`]*`", "``", text)) for n, text in out]


def check(root):
    faults = []
    docs = os.path.join(root, "docs")
    pages = [os.path.join(root, "README.md")] + sorted(
        os.path.join(docs, p) for p in os.listdir(docs) if p.endswith(".md"))
    pages = [p for p in pages if os.path.exists(p)]
    cache = {}

    def sections(path):
        if path not in cache:
            cache[path] = headings(path) if os.path.isfile(path) else None
        return cache[path]

    def rel(path):
        return os.path.relpath(path, root)

    for page in pages:
        here = os.path.dirname(page)
        for n, text in prose(page):
            for m in LINK.finditer(text):
                target = m.group(1).split("#")[0]
                if not target or re.match(r"[a-z]+:", target):
                    continue
                if not os.path.exists(os.path.normpath(os.path.join(here, target))):
                    faults.append(f"{rel(page)}:{n}: a link to {target}, which does not exist")
            named = [(m.group(2), m.group(1)) for m in NAMED_BEFORE.finditer(text)]
            named += [(m.group(1), m.group(2)) for m in NAMED_AFTER.finditer(text)]
            for target, section in named:
                found = sections(os.path.normpath(os.path.join(here, target)))
                if found is not None and re.sub(r"\s+", " ", section) not in found:
                    faults.append(f'{rel(page)}:{n}: "{section}" is no section of {target}')

    front = os.path.join(docs, "ARCHITECTURE.md")
    if os.path.exists(front):
        linked = {os.path.normpath(os.path.join(docs, m.group(1).split("#")[0]))
                  for _, text in prose(front) for m in LINK.finditer(text)}
        for page in pages:
            if os.path.dirname(page) == docs and page != front and page not in linked:
                faults.append(f"docs/ARCHITECTURE.md: the first page does not link {rel(page)}")

    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if d not in SKIP_DIRS and not d.startswith(".")]
        for name in files:
            path = os.path.join(folder, name)
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            try:
                with open(path, encoding="utf-8") as f:
                    lines = f.read().split("\n")
            except (UnicodeDecodeError, OSError):
                continue
            for n in range(len(lines)):
                # a reference may run on into the next comment line
                text = lines[n] + " " + re.sub(r"^\s*(//+|#+|\*)\s?", "", lines[n + 1]) if n + 1 < len(lines) else lines[n]
                for m in SOURCE_NAMED.finditer(text):
                    if m.start() >= len(lines[n]):
                        continue
                    found = sections(os.path.join(root, m.group(1)))
                    if found is None:
                        faults.append(f"{rel(path)}:{n + 1}: {m.group(1)}, which does not exist")
                    elif re.sub(r"\s+", " ", m.group(2)) not in found:
                        faults.append(f'{rel(path)}:{n + 1}: "{m.group(2)}" is no section of {m.group(1)}')
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    faults = check(os.path.abspath(root))
    for fault in faults:
        print(fault)
    print(f"documentation links: {len(faults)} fault(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
