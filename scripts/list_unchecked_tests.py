#!/usr/bin/env python3
"""Lists GoogleTest bodies that check nothing.

A TEST / TEST_F / TEST_P / TYPED_TEST body counts as checking when it holds
an expectation of its own (EXPECT_*, ASSERT_*, FAIL(), ADD_FAILURE(),
GTEST_FAIL) or calls a helper that does: a function, method, lambda bound to
a name, or macro anywhere under tests/ whose body holds one, or calls another
such helper (followed to a fixed point). SUCCEED() and GTEST_SKIP() check
nothing. Helpers are matched by name across the whole tree, so a name that
checks somewhere counts everywhere (a report can miss a body, never invent
one).

  scripts/list_unchecked_tests.py [ROOT]     # ROOT defaults to the repository

Prints one line per body that checks nothing ("file:line: TEST_F(Suite,
Name)") and a last line with the count; exits 1 when there are any.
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


def strip_comments_and_strings(text):
    """Blanks comments and string/char literals, keeping line breaks."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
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
            out.append('""' + "\n" * text.count("\n", i, j))
            i = j
        elif c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isalnum():  # digit separator 1'000
                out.append(c)
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = min(j + 1, n)
        else:
            out.append(c)
            i += 1
    return "".join(out)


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
    for path in files:
        with open(path, encoding="utf-8", errors="replace") as f:
            raw = f.read()
        for name, body in macro_bodies(raw):
            helpers.setdefault(name, []).append(body)
        text = strip_comments_and_strings(raw)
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
    print("%d of %d test bodies check nothing" % (len(unchecked), len(tests)))
    return 1 if unchecked else 0


if __name__ == "__main__":
    sys.exit(main())
