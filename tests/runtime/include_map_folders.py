#!/usr/bin/env python3
"""The include map's sub-folder rows hold: a folder with a row of its own is
checked against that row, and a folder named in the second column opens only
its own files, not those of a deeper folder with a row of its own.

Builds a scratch tree (a model, two pages with internals of their own, a
shell on top) with a map of its own and expects exactly the two planted
includes to be reported: the model reaching a page, and one page reaching
the other's internals.

Usage: include_map_folders.py REPOSITORY_ROOT
"""
import os
import subprocess
import sys
import tempfile

MAP = """<!-- include-map -->
| folder | may include |
|---|---|
| `base` | base |
| `app` | app, base |
| `app/model` | app/model, base |
| `app/pages` | app/pages, app/model, base |
| `app/pages/one` | app/pages/one, app/pages, app/model, base |
| `app/pages/two` | app/pages/two, app/pages, app/model, base |
<!-- /include-map -->
"""

FILES = {
    "base/util.h": "",
    "app/model/launcher_model.h": '#include "base/util.h"\n',
    "app/model/launcher_model.cpp": '#include "app/model/launcher_model.h"\n#include "app/pages/pages.h"\n',
    "app/pages/pages.h": '#include "app/model/launcher_model.h"\n',
    "app/pages/one/internal.h": '#include "app/pages/pages.h"\n',
    "app/pages/one/one.cpp": '#include "app/pages/one/internal.h"\n',
    "app/pages/two/two.cpp": '#include "app/pages/pages.h"\n#include "app/pages/one/internal.h"\n',
    "app/shell.cpp": '#include "app/pages/one/internal.h"\n#include "app/pages/two/../pages.h"\n',
}

EXPECTED = [
    'app/model/launcher_model.cpp:2: #include "app/pages/pages.h": app/model/ may not include app/pages/',
    'app/pages/two/two.cpp:2: #include "app/pages/one/internal.h": app/pages/two/ may not include app/pages/one/',
    'app/shell.cpp:2: #include "app/pages/two/../pages.h" climbs out of its folder',
]


def main():
    script = os.path.join(sys.argv[1], "scripts", "check_include_map.py")
    with tempfile.TemporaryDirectory(prefix="include_map_") as tmp:
        os.makedirs(os.path.join(tmp, "docs"))
        with open(os.path.join(tmp, "docs", "ARCHITECTURE.md"), "w", encoding="utf-8") as f:
            f.write(MAP)
        for rel, text in FILES.items():
            path = os.path.join(tmp, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        out = subprocess.run([sys.executable, script, tmp], capture_output=True, text=True)
    print(out.stdout, end="")
    print(out.stderr, end="", file=sys.stderr)
    findings = [line for line in out.stdout.splitlines() if not line.startswith("include map:")]
    failures = []
    if out.returncode != 1:
        failures.append(f"exit status {out.returncode}, expected 1")
    for want in EXPECTED:
        if not any(line.startswith(want) for line in findings):
            failures.append(f"not reported: {want}")
    if len(findings) != len(EXPECTED):
        failures.append(f"{len(findings)} findings, expected {len(EXPECTED)}")
    for f in failures:
        print(f"FAIL: {f}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
