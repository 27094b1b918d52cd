#!/usr/bin/env python3
"""Lists GoogleTest bodies that check nothing, and checks that check nothing.

A TEST / TEST_F / TEST_P / TYPED_TEST body counts as checking when it holds
an expectation of its own (EXPECT_*, ASSERT_*, FAIL(), ADD_FAILURE(),
GTEST_FAIL) or calls a helper that does: a function, method, lambda bound to
a name, or macro anywhere under tests/ whose body holds one, or calls another
such helper (followed to a fixed point). SUCCEED() and GTEST_SKIP() check
nothing. Helpers are matched by name across the whole tree, so a name that
checks somewhere counts everywhere (a report can miss a body, never invent
one).

An expectation counts for nothing, and is listed on its own, where it can
never run or never fail:
  - under a constant false condition: `if (false)`, `if (0)`, `while (false)`,
    a condition `false && ...`, a block between `#if 0` and its `#endif`;
  - in the body of a loop over an empty literal container
    (`for (x : {})`, `for (x : std::vector<int>{})`);
  - a tautological comparison: the same expression on both sides
    (`EXPECT_EQ(a, a)`, `EXPECT_TRUE(x == x)`).

  scripts/list_unchecked_tests.py [ROOT]     # ROOT defaults to the repository

Prints one line per body that checks nothing ("file:line: TEST_F(Suite,
Name)"), one per expectation that checks nothing ("file:line: why:
EXPECT_..."), and a last line with the counts; exits 1 when there are any.
"""
import os
import re
import sys

CHECK = re.compile(r"\b(?:EXPECT_\w+|ASSERT_\w+|FAIL|ADD_FAILURE|ADD_FAILURE_AT|GTEST_FAIL|GTEST_FAIL_AT)\s*\(")
TEST_HEAD = re.compile(r"^\s*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\s*\(\s*(\w+)\s*,\s*(\w+)\s*\)\s*\{", re.M)
KEYWORDS = {"if", "for", "while", "switch", "catch", "return", "sizeof", "alignof", "decltype", "static_assert",
            "TEST", "TEST_F", "TEST_P", "TYPED_TEST", "TYPED_TEST_P", "defined"}
_PARAM = r"(?:[^;{}()]|\{\})"  # parameter text; `= {}` defaults allowed
FUNC_HEAD = re.compile(
    r"\b(\w+)\s*\(" + _PARAM + r"*(?:\(" + _PARAM + r"*\)" + _PARAM + r"*)*\)\s*(?:const\s*)?(?:noexcept\s*)?"
    r"(?:override\s*)?(?:->\s*[\w:<>,\s\*&]+)?(?::[^;{}]*)?\{")
LAMBDA_HEAD = re.compile(r"\b(\w+)\s*=\s*\[[^\]]*\]\s*(?:\([^)]*\))?[^;{}]*\{")
CALL = re.compile(r"\b(\w+)\s*(?:<[^<>;()]*>)?\s*\(")


def strip_comments_and_strings(text, strings=True):
    """Blanks comments (and, with `strings`, the contents of string and char
    literals), keeping every other character where it stands."""
    out, i, n = [], 0, len(text)

    def blank(a, b):
        out.append("".join(ch if ch == "\n" else " " for ch in text[a:b]))

    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            blank(i, j)
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            blank(i, j)
            i = j
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = ")" + m.group(1) + '"'
            j = text.find(end, i + m.end())
            j = n if j < 0 else j + len(end)
            if strings:
                out.append('R"')
                blank(i + 2, j - 1)
                out.append('"')
            else:
                out.append(text[i:j])
            i = j
        elif c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isalnum():  # digit separator 1'000
                out.append(c)
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            if strings and j - i >= 2:
                out.append(c)
                blank(i + 1, j - 1)
                out.append(text[j - 1])
            else:
                out.append(text[i:j])
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def raw_line(raw, line):
    lines = raw.split("\n")
    return lines[line - 1] if 0 < line <= len(lines) else ""


def block_end(text, open_brace):
    """Index just past the brace matching text[open_brace]."""
    depth = 0
    for i in range(open_brace, len(text)):
        if text[i] == "{":
            depth += 1
        elif text[i] == "}":
            depth -= 1
            if depth == 0:
                return i + 1
    return len(text)


def paren_end(text, open_paren):
    """Index just past the parenthesis matching text[open_paren]."""
    depth = 0
    for i in range(open_paren, len(text)):
        if text[i] == "(":
            depth += 1
        elif text[i] == ")":
            depth -= 1
            if depth == 0:
                return i + 1
    return len(text)


def statement_end(text, start):
    """Index just past the statement starting at or after `start`: a braced
    block, or everything up to the semicolon at its own depth."""
    i = start
    while i < len(text) and text[i].isspace():
        i += 1
    if i < len(text) and text[i] == "{":
        return block_end(text, i)
    depth = 0
    while i < len(text):
        c = text[i]
        if c in "({[":
            depth += 1
        elif c in ")}]":
            depth -= 1
        elif c == ";" and depth <= 0:
            return i + 1
        i += 1
    return len(text)


FALSE_CONDITION = re.compile(r"^(?:false|0|!\s*true|!\s*1)$|^(?:false|0)\s*&&|&&\s*(?:false|0)$")
DEAD_HEAD = re.compile(r"\b(if|while)\s*\(")
EMPTY_LOOP = re.compile(r"\bfor\s*\(")
EMPTY_RANGE = re.compile(r":\s*(?:(?:std::)?[\w:]+\s*(?:<[^;(){}]*>)?\s*)?\{\s*\}\s*$")
PP_IF0 = re.compile(r"^[ \t]*#[ \t]*if[ \t]+0\b.*$", re.M)
PP_COND = re.compile(r"^[ \t]*#[ \t]*(if|ifdef|ifndef|endif|else|elif)\b", re.M)


def dead_regions(text):
    """(start, end, why) of the stretches whose statements never run."""
    regions = []
    for m in PP_IF0.finditer(text):
        depth, end = 0, len(text)
        for c in PP_COND.finditer(text, m.start()):
            kind = c.group(1)
            if kind.startswith("if"):
                depth += 1
            elif kind == "endif":
                depth -= 1
            elif depth == 1:  # #else or #elif of the #if 0: the rest may run
                end = c.start()
                break
            if depth == 0:
                end = c.start()
                break
        regions.append((m.start(), end, "under a constant false condition"))
    for m in DEAD_HEAD.finditer(text):
        close = paren_end(text, m.end() - 1)
        condition = " ".join(text[m.end():close - 1].split())
        if FALSE_CONDITION.search(condition):
            regions.append((close, statement_end(text, close), "under a constant false condition"))
    for m in EMPTY_LOOP.finditer(text):
        close = paren_end(text, m.end() - 1)
        head = text[m.end():close - 1]
        if ";" not in head and EMPTY_RANGE.search(head):
            regions.append((close, statement_end(text, close), "in a loop over an empty literal container"))
    return regions


def split_args(text):
    """The top-level comma-separated arguments of a call's parenthesis text
    (a template's angle brackets are not told apart: a split inside one
    makes two sides that differ, never two that match)."""
    args, depth, start = [], 0, 0
    for i, c in enumerate(text):
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == "," and depth == 0:
            args.append(text[start:i])
            start = i + 1
    args.append(text[start:])
    return [" ".join(a.split()) for a in args]


COMPARE = re.compile(r"\b((?:EXPECT|ASSERT)_(?:EQ|NE|LT|LE|GT|GE|STREQ|STRNE|STRCASEEQ|STRCASENE|FLOAT_EQ|DOUBLE_EQ|NEAR))\s*\(")
TRUTH = re.compile(r"\b((?:EXPECT|ASSERT)_(?:TRUE|FALSE))\s*\(")
RELATION = re.compile(r"^(.+?)\s*(==|!=|<=|>=|<|>)\s*(.+)$")


def tautologies(text, code):
    """(start, end) of every comparison whose two sides are one expression:
    found in `text` (literals blanked), its sides read from `code` (the same
    text, literals kept)."""
    found = []
    for m in COMPARE.finditer(text):
        close = paren_end(text, m.end() - 1)
        args = split_args(code[m.end():close - 1])
        if len(args) >= 2 and args[0] and args[0] == args[1]:
            found.append((m.start(), close))
    for m in TRUTH.finditer(text):
        close = paren_end(text, m.end() - 1)
        inner = " ".join(code[m.end():close - 1].split())
        r = RELATION.match(inner)
        if r and r.group(1) == r.group(3) and "(" not in r.group(2):
            found.append((m.start(), close))
    return found


def macro_bodies(raw):
    """(name, body) of every #define with arguments or not, continuations joined."""
    lines = raw.split("\n")
    i = 0
    while i < len(lines):
        m = re.match(r"\s*#\s*define\s+(\w+)", lines[i])
        if m:
            body = lines[i]
            while body.endswith("\\") and i + 1 < len(lines):
                i += 1
                body = body[:-1] + lines[i]
            yield m.group(1), body[m.end():]
        i += 1


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    tests_dir = os.path.join(root, "tests")
    files = []
    for d, _, names in os.walk(tests_dir):
        for name in names:
            if name.endswith((".cpp", ".h", ".hpp", ".inc")):
                files.append(os.path.join(d, name))
    files.sort()

    helpers = {}  # name -> list of bodies
    tests = []  # (file, line, kind, suite, name, body)
    idle = []  # expectations that check nothing: (file, line, why, text)
    seen = set()  # their (file, offset)
    for path in files:
        with open(path, encoding="utf-8", errors="replace") as f:
            raw = f.read()
        for name, body in macro_bodies(raw):
            helpers.setdefault(name, []).append(body)
        text = strip_comments_and_strings(raw)
        code = strip_comments_and_strings(raw, strings=False)
        # Expectations that never run or never fail are blanked (line breaks
        # kept): they count as no check anywhere below.
        spans = [(a, b, why) for a, b, why in dead_regions(text)]
        spans += [(a, b, "a tautological comparison") for a, b in tautologies(text, code)]
        rel = os.path.relpath(path, root)
        blanked = list(text)
        for a, b, why in spans:  # a stretch that never runs before a tautology
            for m in CHECK.finditer(text, a, b):
                end = paren_end(text, m.end() - 1)
                if why == "a tautological comparison" and m.start() != a:
                    continue
                if (rel, m.start()) in seen:
                    continue
                seen.add((rel, m.start()))
                line = text.count("\n", 0, m.start()) + 1
                idle.append((rel, line, why, " ".join(raw_line(raw, line).split())))
                for i in range(m.start(), min(end, len(blanked))):
                    if blanked[i] != "\n":
                        blanked[i] = " "
        text = "".join(blanked)
        test_spans = []
        for m in TEST_HEAD.finditer(text):
            brace = m.end() - 1
            end = block_end(text, brace)
            line = text.count("\n", 0, m.start()) + 1
            tests.append((os.path.relpath(path, root), line, m.group(1), m.group(2), m.group(3), text[brace:end]))
            test_spans.append((m.start(), end))
        for head in (FUNC_HEAD, LAMBDA_HEAD):
            for m in head.finditer(text):
                name = m.group(1)
                if name in KEYWORDS:
                    continue
                if any(a <= m.start() < b for a, b in test_spans) and head is FUNC_HEAD:
                    continue  # control statements and calls inside a test body
                brace = m.end() - 1
                helpers.setdefault(name, []).append(text[brace:block_end(text, brace)])

    # Names whose body checks, directly or through another checking name.
    checking = {name for name, bodies in helpers.items() if any(CHECK.search(b) for b in bodies)}
    changed = True
    while changed:
        changed = False
        for name, bodies in helpers.items():
            if name in checking:
                continue
            if any(call in checking for b in bodies for call in CALL.findall(b)):
                checking.add(name)
                changed = True

    unchecked = []
    for path, line, kind, suite, name, body in tests:
        if CHECK.search(body):
            continue
        if any(call in checking for call in CALL.findall(body)):
            continue
        # A checking macro used without parentheses is rare; look for bare names too.
        if any(re.search(r"\b%s\b" % re.escape(m), body) for m in checking if m.isupper()):
            continue
        unchecked.append("%s:%d: %s(%s, %s)" % (path, line, kind, suite, name))

    for entry in unchecked:
        print(entry)
    for path, line, why, snippet in sorted(idle):
        print("%s:%d: %s: %s" % (path, line, why, snippet))
    print("%d of %d test bodies check nothing; %d expectations check nothing" % (len(unchecked), len(tests), len(idle)))
    return 1 if unchecked or idle else 0


if __name__ == "__main__":
    sys.exit(main())
