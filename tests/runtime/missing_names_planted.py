#!/usr/bin/env python3
"""The missing-names listing must name exactly the code names the sources lack.

Writes, in a scratch tree, a design document and a small repository with a
build tree: names that are present (in a header, in a listing, only in the
generated game code, as a routine's flag variant or inner entry, as a field of a record
that gathered a file-scope variable, as a Dear ImGui style slot) and names
that are absent (a renamed function, a file-scope variable whose field is
gone too, a type named only inside a fenced block's neighbour line, a
second name whose owner's name is gone too: the second-names table, not
searched itself, proves a pair only by the owner's name), next
to spans that are no code names (a file, a settings key, a flag, a
register, a plain word, a span the line calls a key, the Layout section).
The listing must name each absent code name with its file and line, suggest
the name that differs only in case or underscores, report a proven second
name apart, and nothing else; then
the script must skip (77) when the documents are missing. The scratch tree
is removed.

Usage: missing_names_planted.py REPOSITORY_ROOT
"""
import os
import shutil
import subprocess
import sys
import tempfile

DOCUMENT = """# Overview

## Layout

- `host_unit_only`: a unit that only the layout names.

# Things

- `present_function` reads `config.ini`, the settings key `video.scale`
  and the flag `--rom`; it writes `INIDISP` and keeps `scale`.
- `Listing_Label` and `Generated_Body` run as `Routine_Entry_M1X0` and `Inner_Routine`.
- `g_gathered` lives in a record now; `s_dropped` does not.
- `renamed_function(model)` draws a row; `DrawTextInto` differs only in case.
- the key `Fullscreen_Key`, the slot `WindowBg`, the `Thumb_Format` format.
- `host_blend_apply_held`, or `apply_held` for short.

```
`fenced_name` inside a block is an example.
```
- `MissingType::present_function` names a type that is gone.
- `second_name` is the owner's `present_function`; `unproven_name` is `absent_owner`, gone too.
"""

FILES = {
    "host/thing.h": "void present_function();\nstruct Rec { int gathered; };\n"
                    "void f(Rec* r) { r->gathered = 1; }\nvoid draw_text_into();\n"
                    "int c = ImGuiCol_WindowBg;\nvoid host_blend_apply_held();\n",
    "game/thing.asm": "Listing_Label:\n.entry Inner_Routine_BFF5 m1x0\n  rts\n",
    "scripts/second_names.tsv": "# name\towner\twhy\n"
                                "second_name\tpresent_function\tthe owner calls it so\n"
                                "unproven_name\tabsent_owner\tthe owner's name is gone too\n",
    "docs/notes.md": "renamed_function s_dropped MissingType\n",
    "build/release/game/gen/game/thing.cpp": "int Generated_Body();\n"
                                            "ROW(Routine_Entry, 0x8000, Routine_Entry, kM1X0)\n",
}

EXPECTED = {
    "s_dropped": "design-01.md:12",
    "renamed_function": "design-01.md:13",
    "DrawTextInto": "design-01.md:13",
    "MissingType": "design-01.md:20",
    "unproven_name": "design-01.md:21",
    "absent_owner": "design-01.md:21",
}


def main():
    root = os.path.abspath(sys.argv[1])
    script = os.path.join(root, "scripts", "list_missing_names.py")
    scratch = tempfile.mkdtemp(prefix="missing_names_")
    try:
        repo = os.path.join(scratch, "repo")
        spec = os.path.join(scratch, "spec")
        os.makedirs(spec)
        with open(os.path.join(spec, "design-01.md"), "w", encoding="utf-8") as f:
            f.write(DOCUMENT)
        for rel, text in FILES.items():
            path = os.path.join(repo, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        out = os.path.join(scratch, "missing.txt")
        run = subprocess.run([sys.executable, script, repo, "--spec", spec, "--out", out],
                             capture_output=True, text=True)
        failures = []
        if run.returncode != 0:
            failures.append(f"exit {run.returncode}, expected 0: {run.stderr.strip()}")
        listed = {}
        with open(out, encoding="utf-8") as f:
            for line in f:
                fields = line.rstrip("\n").split("\t")
                listed[fields[0]] = fields[1:]
        for name, where in EXPECTED.items():
            if name not in listed:
                failures.append(f"{name} is missing from the sources but not listed")
            elif listed[name][0] != where:
                failures.append(f"{name} listed at {listed[name][0]}, expected {where}")
        for name in sorted(set(listed) - set(EXPECTED)):
            failures.append(f"{name} listed but is present or no code name")
        if listed.get("DrawTextInto", [None, None])[1:] != ["draw_text_into"]:
            failures.append(f"DrawTextInto should suggest draw_text_into: {listed.get('DrawTextInto')}")
        if "second name\tsecond_name\tdesign-01.md:21\tpresent_function" not in run.stdout \
                or "1 second name(s)" not in run.stdout:
            failures.append("second_name is not reported apart as a second name:\n" + run.stdout)
        if "owner's name absent_owner not in the sources" not in " ".join(listed.get("unproven_name", [])):
            failures.append(f"unproven_name should say its owner's name is missing: {listed.get('unproven_name')}")
        if "1 file-scope variable(s) found as fields" not in run.stdout:
            failures.append("g_gathered is not reported as found as a field:\n" + run.stdout)
        gone = subprocess.run([sys.executable, script, repo, "--spec", os.path.join(scratch, "none")],
                              capture_output=True, text=True)
        if gone.returncode != 77 or "none" not in gone.stdout:
            failures.append(f"without documents: exit {gone.returncode}, expected 77 naming the folder")
        for failure in failures:
            print(failure)
        if failures:
            print(run.stdout)
            return 1
        print(f"missing names: {len(EXPECTED)} planted names listed, nothing else")
        return 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
