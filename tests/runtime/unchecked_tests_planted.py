#!/usr/bin/env python3
"""The unchecked-test listing must catch every kind of test that checks nothing.

Writes, in a scratch tree, a test file with a body of each kind: its only
check under a constant false condition (if, a one-statement if, while, an
`&&` with false, #if 0), in a loop over an empty literal container, a
tautological comparison, and bodies that do check (a loop over a filled
array, `if (true)`, comparisons of different sides that read alike once
their strings are blanked). The listing must name each dead body and each
dead or tautological expectation by its line, and nothing else; the scratch
tree is removed.

Usage: unchecked_tests_planted.py REPOSITORY_ROOT
"""
import os
import shutil
import subprocess
import sys
import tempfile

PLANTED = r"""#include <gtest/gtest.h>
TEST(Planted, Fine) { EXPECT_EQ(1 + 1, 2 * 1); }
TEST(Planted, UnderFalse) {
  if (false) {
    EXPECT_EQ(1, 2);
  }
}
TEST(Planted, UnderZero) {
  if (0) EXPECT_TRUE(false);
}
TEST(Planted, AndFalse) {
  int x = 3;
  while (false && x) { ASSERT_GT(x, 0); }
}
#if 0
TEST(Planted, Disabled) { EXPECT_EQ(1, 2); }
#endif
TEST(Planted, EmptyLoop) {
  for (int v : {}) EXPECT_EQ(v, 3);
  for (int v : std::vector<int>{}) {
    EXPECT_GT(v, 0);
  }
}
TEST(Planted, Tautologies) {
  int a = 1;
  EXPECT_EQ(a, a);
  EXPECT_TRUE(a == a);
}
TEST(Planted, Live) {
  int v[] = {1};
  for (int k : v) EXPECT_EQ(k, 1);
  if (true) EXPECT_EQ(v[0], 1);
  EXPECT_NE(std::string("a"), std::string("b"));
}
"""

EXPECTED = {
    "tests/planted_test.cpp:3: TEST(Planted, UnderFalse)",
    "tests/planted_test.cpp:8: TEST(Planted, UnderZero)",
    "tests/planted_test.cpp:11: TEST(Planted, AndFalse)",
    "tests/planted_test.cpp:16: TEST(Planted, Disabled)",
    "tests/planted_test.cpp:18: TEST(Planted, EmptyLoop)",
    "tests/planted_test.cpp:24: TEST(Planted, Tautologies)",
    "tests/planted_test.cpp:5: under a constant false condition: EXPECT_EQ(1, 2);",
    "tests/planted_test.cpp:9: under a constant false condition: if (0) EXPECT_TRUE(false);",
    "tests/planted_test.cpp:13: under a constant false condition: while (false && x) { ASSERT_GT(x, 0); }",
    "tests/planted_test.cpp:16: under a constant false condition: TEST(Planted, Disabled) { EXPECT_EQ(1, 2); }",
    "tests/planted_test.cpp:19: in a loop over an empty literal container: for (int v : {}) EXPECT_EQ(v, 3);",
    "tests/planted_test.cpp:21: in a loop over an empty literal container: EXPECT_GT(v, 0);",
    "tests/planted_test.cpp:26: a tautological comparison: EXPECT_EQ(a, a);",
    "tests/planted_test.cpp:27: a tautological comparison: EXPECT_TRUE(a == a);",
    "6 of 8 test bodies check nothing; 8 expectations check nothing",
}


def main():
    root = sys.argv[1]
    scratch = tempfile.mkdtemp(prefix="unchecked_planted_")
    try:
        os.makedirs(os.path.join(scratch, "tests"))
        with open(os.path.join(scratch, "tests", "planted_test.cpp"), "w", encoding="utf-8") as f:
            f.write(PLANTED)
        run = subprocess.run([sys.executable, os.path.join(root, "scripts", "list_unchecked_tests.py"), scratch],
                             capture_output=True, text=True)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    got = set(line for line in run.stdout.splitlines() if line.strip())
    ok = run.returncode == 1 and got == EXPECTED
    if not ok:
        print("exit status %d (expected 1)" % run.returncode)
        for line in sorted(EXPECTED - got):
            print("missing: " + line)
        for line in sorted(got - EXPECTED):
            print("unexpected: " + line)
        return 1
    print("the listing names every planted body and expectation that checks nothing")
    return 0


if __name__ == "__main__":
    sys.exit(main())
