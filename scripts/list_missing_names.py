#!/usr/bin/env python3
"""Lists the code names the design documents give that the sources lack.

The design documents (the numbered NAME-NN.md files of ../shared/spec; the
system overview beside them is left out) name the
program's functions, types, fields and file-scope variables in backticks.
This script collects those names and looks each one up among the
identifiers of the sources, so that a rename that drifted from the design
shows up as a name that is nowhere to be found.

What it takes from the documents: every backticked span outside fenced code
blocks that is a C++ identifier, after dropping a leading `&` or `*`, a
trailing call or index (`f()`, `f(x)`, `a[]`) and splitting `A::b` into
its parts. What it leaves, as not a code name:
  - spans with a dot, a slash, a space, a dash or a sign of any other kind:
    file names (`config.ini`), settings keys (`video.scale`), command-line
    flags (`--rom`), paths, expressions and values;
  - names without a lower-case letter: register names (`INIDISP`, `TM`),
    environment variables, macros and mnemonics;
  - single lower-case words without an underscore or a digit (`scale`,
    `paused`): settings keys, JSON members and plain words as often as
    fields, and a missing one of those says little;
  - one- and two-letter names (`A`, `m`, `Xs`) and placeholders (`<Name>`);
  - the Layout sections, which name units and files, not code;
  - a span the line introduces as a setting, key, section, option, flag,
    file, folder, source, unit, environment variable or register ("the key
    `Fullscreen`"), or calls a format or a file right after it ("in the
    `SlotThumbnail` format").

Where it looks: every source file of the repository (C++, listings, CMake,
scripts; documentation left out) and the build tree's generated game code
(`<build>/game/gen`: the routine variants such as `Name_M0X0` and the
bodies the build writes exist only there). A name counts as found when it
occurs as a whole identifier; a generated variant `Name_M1X0` and an inner
entry `Name_C004` of a routine also count for `Name`, and a short form the
documents use for one of their own names (`apply_holding` beside
`recomp_frame_blend_apply_holding`) counts when the long name is found.

Second names: where a document that only says what one subsystem needs of
another calls a thing by another name than the owning subsystem's own
document does, the owner's name holds. Such pairs are listed in
scripts/second_names.tsv (name, the owner's name, why; `#` starts a
comment). A listed name whose owner's name IS in the sources is reported
apart, as a second name; one whose owner's name is missing too stays a
missing name (the pair is not proven). The table itself is not searched.

Usage: list_missing_names.py [--spec DIR] [--build DIR] [--pairs FILE] [--out FILE] [ROOT]
ROOT is the repository (default: this script's parent). The documents'
folder defaults to ROOT/../shared/spec, the build tree to ROOT/build/release.
Prints one line per missing name: the name, the file:line of its first
mention, and the likeliest name the sources use instead when one differs
only in case, underscores or a g_/s_/k/m_ prefix; then a count. Exits 77
(skipped) when the documents' folder is absent, 0 otherwise: the list
is a report, not a gate.
"""
import argparse
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp", ".inc", ".asm", ".cmake", ".py", ".sh",
                   ".txt", ".tsv", ".ini", ".json", ".glsl", ".vert", ".frag", ".in")
SKIP_DIRS = {".git", "build", "docs", "node_modules", "__pycache__"}
IDENT = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
SPAN = re.compile(r"`([^`\n]+)`")
VARIANT = re.compile(r"^(.+)_M[01]X[01]$")
ENTRY = re.compile(r"^(.+)_[0-9A-F]{4}$")
UNIT = re.compile(r"^bank[0-9a-f]{2}(_part[0-9a-f]{2})?_v\d+$")
# Words right before a span that make it something other than a code name.
NOT_CODE_BEFORE = re.compile(
    r"(?:setting|settings key|key|section|option|flag|switch|file|folder|directory|"
    r"environment variable|variable of the environment|register|mnemonic|column|header|"
    r"extension|member of the JSON|JSON member|command|verb|argument|source|unit|library)s?\s*$", re.I)
# ... and right after it.
NOT_CODE_AFTER = re.compile(r"^\s*(?:format|file|files)\b", re.I)
PREFIXES = ("g_", "s_", "k_", "m_", "k")
IMGUI_PREFIXES = ("ImGuiCol_", "ImGuiStyleVar_")
NUMBERED_DOCUMENT = re.compile(r"^[a-z]+-[0-9]+\.md$")
MEMBER = re.compile(r"(?:\.|->)\s*([A-Za-z_][A-Za-z0-9_]*)")


def spec_names(spec_dir):
    """Yields (name, file, line) for every code name the documents give."""
    for name in sorted(os.listdir(spec_dir)):
        if not NUMBERED_DOCUMENT.match(name):
            continue
        with open(os.path.join(spec_dir, name), encoding="utf-8") as f:
            fenced = False
            layout = False
            for number, line in enumerate(f, 1):
                if line.lstrip().startswith("```"):
                    fenced = not fenced
                    continue
                if fenced:
                    continue
                if line.startswith("#"):
                    layout = line.strip("# \n").lower() == "layout"
                    continue
                if layout:
                    continue
                for m in SPAN.finditer(line):
                    if NOT_CODE_BEFORE.search(line[:m.start()]) or NOT_CODE_AFTER.match(line[m.end():]):
                        continue
                    for ident in code_names(m.group(1)):
                        yield ident, name, number


def code_names(span):
    text = span.strip()
    text = text.lstrip("&*")
    text = re.sub(r"\(.*\)$", "", text)
    text = re.sub(r"\[\]$", "", text)
    parts = text.split("::")
    out = []
    for part in parts:
        if not IDENT.fullmatch(part):
            return []
        out.append(part)
    # A routine's flag variant is a row of its entry in the routine kit
    # (`Name` with its m/x), not an identifier of its own.
    out = [VARIANT.sub(r"\1", p) for p in out]
    return [p for p in out if is_code_name(p)]


def is_code_name(ident):
    if len(ident) <= 2 or ident.startswith("_") or ident.endswith("_"):
        return False
    if UNIT.match(ident):
        return False
    if not re.search(r"[a-z]", ident):
        return False
    if ident.islower() and "_" not in ident and not re.search(r"\d", ident):
        return False
    return True


def read_pairs(path):
    """{name: (owner's name, why)} from the second-names table."""
    pairs = {}
    if not os.path.isfile(path):
        return pairs
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if not line.strip() or line.startswith("#"):
                continue
            fields = line.rstrip("\n").split("\t")
            if len(fields) != 3 or not all(fields):
                raise SystemExit(f"list_missing_names: {path}:{number}: expected three tab-separated"
                                 " columns (name, the owner's name, why)")
            pairs[fields[0]] = (fields[1], fields[2])
    return pairs


def source_identifiers(root, build_dir, skip=()):
    found = set()
    members = set()

    def scan(path):
        if os.path.abspath(path) in skip:
            return
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
                found.update(IDENT.findall(text))
                if path.endswith((".h", ".hpp", ".cpp", ".cc", ".c", ".inc")):
                    members.update(MEMBER.findall(text))
        except OSError:
            pass

    for entry in sorted(os.listdir(root)):
        path = os.path.join(root, entry)
        if os.path.isfile(path):
            if entry.endswith(SOURCE_SUFFIXES) or entry == "CMakeLists.txt":
                scan(path)
            continue
        if entry in SKIP_DIRS or entry.startswith("."):
            continue
        for dirpath, dirnames, filenames in os.walk(path):
            dirnames[:] = [d for d in dirnames if d not in SKIP_DIRS]
            for name in filenames:
                if name.endswith(SOURCE_SUFFIXES):
                    scan(os.path.join(dirpath, name))
    gen = os.path.join(build_dir, "game", "gen")
    for dirpath, _, filenames in os.walk(gen):
        for name in filenames:
            if name.endswith((".cpp", ".h", ".inc")):
                scan(os.path.join(dirpath, name))
    for ident in list(found):
        m = VARIANT.match(ident) or ENTRY.match(ident)
        if m:
            found.add(m.group(1))
    return found, members


def found_as(ident, found, members):
    """How the sources have the name: "" when not at all."""
    if ident in found:
        return "name"
    # A file-scope variable gathered into the record that owns it keeps its
    # name there, without the g_/s_ that marks file scope.
    m = re.match(r"^[gs]_(\w+)$", ident)
    if m and m.group(1) in members:
        return "field"
    # Dear ImGui's style slots, which the documents name bare.
    if any(p + ident in found for p in IMGUI_PREFIXES):
        return "name"
    return ""


def normal(ident):
    low = ident.lower()
    for prefix in PREFIXES:
        if low.startswith(prefix) and len(low) > len(prefix) + 2:
            low = low[len(prefix):]
            break
    return low.replace("_", "")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n", 1)[0])
    parser.add_argument("root", nargs="?", default=os.path.join(here, ".."))
    parser.add_argument("--spec")
    parser.add_argument("--build")
    parser.add_argument("--pairs", help="the second-names table (default: ROOT/scripts/second_names.tsv)")
    parser.add_argument("--out", help="also write the list to this file")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    spec_dir = os.path.abspath(args.spec or os.path.join(root, "..", "shared", "spec"))
    build_dir = os.path.abspath(args.build or os.path.join(root, "build", "release"))
    if not os.path.isdir(spec_dir):
        print(f"list_missing_names: no design documents in {spec_dir}; skipped")
        return 77
    if not os.path.isdir(os.path.join(build_dir, "game", "gen")):
        print(f"list_missing_names: warning: no generated game code in {build_dir}/game/gen;"
              " the routine names will all be missing", file=sys.stderr)
    pairs_path = os.path.abspath(args.pairs or os.path.join(root, "scripts", "second_names.tsv"))
    pairs = read_pairs(pairs_path)
    found, members = source_identifiers(root, build_dir, skip={pairs_path})
    by_normal = {}
    for ident in found:
        by_normal.setdefault(normal(ident), []).append(ident)
    missing = {}
    as_field = set()
    named = list(spec_names(spec_dir))
    # A short form the documents use for one of their own longer names
    # (`apply_holding` beside `recomp_frame_blend_apply_holding`).
    long_names = {ident for ident, _, _ in named if ident in found}
    for ident, file, line in named:
        if ident in missing or ident in as_field:
            continue
        how = found_as(ident, found, members)
        if how == "field":
            as_field.add(ident)
        elif not how and not any(n.endswith("_" + ident) for n in long_names):
            missing[ident] = f"{file}:{line}"
    second = []
    for ident in sorted(missing, key=str.lower):
        if ident in pairs and found_as(pairs[ident][0], found, members):
            second.append("\t".join(["second name", ident, missing.pop(ident), pairs[ident][0],
                                     pairs[ident][1]]))
    lines = []
    for ident in sorted(missing, key=str.lower):
        if ident in pairs:
            instead = [f"(owner's name {pairs[ident][0]} not in the sources either)"]
        else:
            instead = sorted(by_normal.get(normal(ident), []))
        lines.append("\t".join([ident, missing[ident]] + ([" ".join(instead)] if instead else [])))
    for line in lines:
        print(line)
    for line in second:
        print(line)
    for ident in sorted(set(pairs) - {line.split("\t")[1] for line in second} - set(missing)):
        print(f"list_missing_names: {pairs_path}: {ident} is in the sources or named by no document;"
              " its row is not needed")
    print(f"list_missing_names: {len(lines)} name(s) the design documents give are not in the sources"
          f" ({len(as_field)} file-scope variable(s) found as fields of a record,"
          f" {len(second)} second name(s) whose owner's name is)")
    if args.out:
        with open(args.out, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + ("\n" if lines else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
