// The moderation list: what moderation.ini may hold and what is read of it,
// the changes and the file written after each, the blocked-id list, and a
// failed write that keeps the old file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "launcher/config/recomp_moderation.h"
#include "tests/launcher/test_files.h"
#include "tests/support/fifo_guard.h"

namespace {

struct Row {
  std::string id, label;
  int level;
  bool operator==(const Row&) const = default;
};

std::vector<Row> Rows() {
  std::vector<Row> rows;
  for (int i = 0; i < recomp_moderation_count(); ++i) {
    char id[64], label[80];
    int level = -1;
    EXPECT_TRUE(recomp_moderation_get(i, id, sizeof id, label, sizeof label, &level));
    rows.push_back({id, label, level});
  }
  return rows;
}

std::string Golden(const char* name) {
  return ReadFileText(std::string(CYCLOVANE_SOURCE_DIR) + "/tests/launcher/golden/moderation/" + name);
}

TEST(Moderation, ReadingAcceptsMoreThanItWrites) {
  TempDir dir;
  const std::string id40(40, 'x'), id39(39, 'y'), label70(70, 'L');
  WriteFileText(dir / "moderation.ini",
                "# comment\n"
                "; comment\n"
                "early = before any section\n"
                "[ignored]  \t\r\n"
                "  acc-1 = Alice  \n"
                "acc-2=\n"
                "\tacc-3\r\n"
                " = no id\n" +
                    id40 + " = too long\n" + id39 +
                    " = longest\n"
                    "acc-1 = duplicate\n"
                    "[Ignored]\n"
                    "acc-x = other section\n"
                    "[blocked]\n"
                    "acc-4 = Bob = the builder\n"
                    "acc-5 = " +
                    label70 +
                    "\n"
                    "[friends]\n"
                    "acc-6 = other section\n");
  recomp_moderation_load(dir.path().c_str());
  EXPECT_EQ(Rows(), (std::vector<Row>{{"acc-1", "Alice", 1},
                                      {"acc-2", "", 1},
                                      {"acc-3", "", 1},
                                      {id39, "longest", 1},
                                      {"acc-1", "duplicate", 1},
                                      {"acc-4", "Bob = the builder", 2},
                                      {"acc-5", std::string(63, 'L'), 2}}));
  EXPECT_EQ(recomp_moderation_level("acc-1"), 1);
  EXPECT_TRUE(recomp_moderation_is_ignored("acc-4"));  // blocked players' chat is hidden too
  EXPECT_TRUE(recomp_moderation_is_blocked("acc-4"));
  EXPECT_FALSE(recomp_moderation_is_blocked("acc-1"));
  for (const char* id : {"acc-x", "acc-6", "early", "ACC-1", "", static_cast<const char*>(nullptr)}) {
    EXPECT_EQ(recomp_moderation_level(id), 0) << (id ? id : "(null)");
    EXPECT_FALSE(recomp_moderation_is_ignored(id));
  }

  WriteFileText(dir / "moderation.ini", "[friends]\nacc-1 = Alice\n[ignored ]\nacc-2\n");
  recomp_moderation_load(dir.path().c_str());
  EXPECT_EQ(recomp_moderation_count(), 0);
  unlink((dir / "moderation.ini").c_str());
  recomp_moderation_load(dir.path().c_str());  // missing: an empty, loaded list
  EXPECT_EQ(recomp_moderation_count(), 0);
  EXPECT_EQ(recomp_moderation_save(), 0);
  EXPECT_EQ(ReadFileText(dir / "moderation.ini"), Golden("empty.ini"));
}

TEST(Moderation, ChangesRewriteTheFile) {
  TempDir dir;
  const std::string path = dir / "moderation.ini";
  recomp_moderation_load(dir.path().c_str());
  recomp_moderation_set("acc-b", "Bob", 2);
  recomp_moderation_set("acc-a", "Alice", 1);
  recomp_moderation_set("acc-c", nullptr, 2);
  recomp_moderation_set("acc-d", "Dee", 1);
  recomp_moderation_set("acc-b", "", 2);          // no label: the old one stays
  recomp_moderation_set("acc-d", "Deirdre", 1);   // a new label replaces it
  EXPECT_EQ(ReadFileText(path), Golden("four.ini"));

  recomp_moderation_set("acc-b", nullptr, 1);  // a blocked player ignored instead
  EXPECT_EQ(recomp_moderation_level("acc-b"), 1);
  recomp_moderation_set("acc-b", nullptr, 0);  // removed: the last entry takes its place
  EXPECT_EQ(Rows(), (std::vector<Row>{{"acc-d", "Deirdre", 1}, {"acc-a", "Alice", 1}, {"acc-c", "", 2}}));
  recomp_moderation_load(dir.path().c_str());  // what was written reads back the same
  EXPECT_EQ(Rows(), (std::vector<Row>{{"acc-d", "Deirdre", 1}, {"acc-a", "Alice", 1}, {"acc-c", "", 2}}));

  const std::string id40(40, 'z'), label70(70, 'L');
  recomp_moderation_set(id40.c_str(), label70.c_str(), 2);  // cut to 39 and 63 characters
  EXPECT_EQ(Rows().back(), (Row{std::string(39, 'z'), std::string(63, 'L'), 2}));

  // Nothing happens, and nothing is written, for an empty id or for removing
  // an id that is not on the list.
  unlink(path.c_str());
  recomp_moderation_set("", "x", 1);
  recomp_moderation_set(nullptr, "x", 1);
  recomp_moderation_set("acc-none", "x", 0);
  EXPECT_EQ(recomp_moderation_count(), 4);
  EXPECT_NE(access(path.c_str(), F_OK), 0);
}

TEST(Moderation, FullListTakesNoMore) {
  TempDir dir;
  const std::string path = dir / "moderation.ini";
  std::string text = "[ignored]\n";
  for (int i = 0; i < 513; ++i) text += "acc-" + std::to_string(i) + " = p\n";
  WriteFileText(path, text);
  recomp_moderation_load(dir.path().c_str());
  ASSERT_EQ(recomp_moderation_count(), 512);
  EXPECT_EQ(recomp_moderation_level("acc-511"), 1);
  EXPECT_EQ(recomp_moderation_level("acc-512"), 0);

  unlink(path.c_str());
  recomp_moderation_set("acc-new", "n", 2);
  EXPECT_EQ(recomp_moderation_count(), 512);
  EXPECT_EQ(recomp_moderation_level("acc-new"), 0);
  EXPECT_NE(access(path.c_str(), F_OK), 0);  // not rewritten
  recomp_moderation_set("acc-7", "changed", 2);  // changes still work
  EXPECT_TRUE(recomp_moderation_is_blocked("acc-7"));
  EXPECT_EQ(access(path.c_str(), F_OK), 0);
}

TEST(Moderation, BlockedListJoinsWhatFits) {
  TempDir dir;
  WriteFileText(dir / "moderation.ini", "[blocked]\nab\n[ignored]\nzz\n[blocked]\ncdef\ng\n");
  recomp_moderation_load(dir.path().c_str());
  struct Case {
    int size;
    const char* text;
  } cases[] = {{8, "ab;cdef"}, {9, "ab;cdef"}, {10, "ab;cdef;g"}, {3, "ab"}, {2, ""}, {1, ""}};
  for (const Case& c : cases) {
    char buffer[16];
    memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(recomp_moderation_blocked_list(buffer, c.size), 9) << c.size;
    EXPECT_STREQ(buffer, c.text) << c.size;
  }
  char untouched[4] = "abc";
  EXPECT_EQ(recomp_moderation_blocked_list(untouched, 0), 9);
  EXPECT_STREQ(untouched, "abc");
  EXPECT_EQ(recomp_moderation_blocked_list(nullptr, 64), 9);
}

TEST(Moderation, GetCutsToTheBuffers) {
  TempDir dir;
  WriteFileText(dir / "moderation.ini", "[blocked]\naccount-1 = A long label\n");
  recomp_moderation_load(dir.path().c_str());
  char id[5], label[7];
  int level = 0;
  ASSERT_TRUE(recomp_moderation_get(0, id, sizeof id, label, sizeof label, &level));
  EXPECT_STREQ(id, "acco");
  EXPECT_STREQ(label, "A long");
  EXPECT_EQ(level, 2);
  EXPECT_TRUE(recomp_moderation_get(0, nullptr, 0, nullptr, 0, nullptr));
  EXPECT_FALSE(recomp_moderation_get(1, id, sizeof id, label, sizeof label, &level));
  EXPECT_FALSE(recomp_moderation_get(-1, id, sizeof id, label, sizeof label, &level));
}

// The file is put in place whole: a write that cannot finish leaves the old
// list on disk, while the change stays in memory.
TEST(Moderation, FailedWriteKeepsTheOldFile) {
  TempDir dir;
  const std::string path = dir / "moderation.ini";
  recomp_moderation_load(dir.path().c_str());
  recomp_moderation_set("acc-a", "Alice", 1);
  const std::string before = ReadFileText(path);
  ASSERT_EQ(mkdir((path + ".tmp").c_str(), 0755), 0);  // the temporary file cannot be made
  recomp_moderation_set("acc-b", "Bob", 2);
  EXPECT_EQ(recomp_moderation_save(), -1);
  EXPECT_EQ(ReadFileText(path), before);
  EXPECT_TRUE(recomp_moderation_is_blocked("acc-b"));
  rmdir((path + ".tmp").c_str());
  EXPECT_EQ(recomp_moderation_save(), 0);
  EXPECT_NE(ReadFileText(path).find("acc-b = Bob"), std::string::npos);

  recomp_moderation_load((dir / "missing-folder").c_str());  // a folder that does not exist
  recomp_moderation_set("acc-c", "Cy", 1);
  EXPECT_EQ(recomp_moderation_save(), -1);
  EXPECT_TRUE(recomp_moderation_is_ignored("acc-c"));
}

TEST(Moderation, NoSaveBeforeTheFirstLoad) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: nothing loaded yet
  EXPECT_EXIT(
      {
        recomp_moderation_set("acc-a", "Alice", 2);
        const bool kept = recomp_moderation_is_blocked("acc-a");
        exit(recomp_moderation_save() == -1 && kept && access("moderation.ini", F_OK) != 0 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// A FIFO at moderation.ini is not read (nothing blocks): the list is empty,
// and the next save puts a regular file in its place.
TEST(Moderation, AFifoIsNotRead) {
  TempDir dir;
  const std::string path = dir / "moderation.ini";
  ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
  testing::internal::CaptureStderr();
  ASSERT_TRUE(FinishesWithoutAWriter({path}, [&] { recomp_moderation_load(dir.path().c_str()); }));
  EXPECT_NE(testing::internal::GetCapturedStderr().find(path + " is not a regular file"), std::string::npos);
  EXPECT_EQ(recomp_moderation_count(), 0);
  recomp_moderation_set("acc-a", "Alice", 1);
  EXPECT_NE(ReadFileText(path).find("acc-a = Alice"), std::string::npos);
}

// Names and ids come from other players: none of them may write a line of
// its own into moderation.ini. What is in memory after each change is what
// reads back from the file, and nobody else is ever listed.
TEST(Moderation, NamesAndIdsCannotWriteLinesOfTheirOwn) {
  TempDir dir;
  struct Case {
    const char* id;
    std::string label;
    bool added;
    std::string stored_label;
  } cases[] = {
      {"acc-1", "Mallory\n[blocked]\nvictim-acc = x", true, "Mallory [blocked] victim-acc = x"},
      {"acc-2", "Eve\r\n[ignored]\r\nother-acc", true, "Eve  [ignored]  other-acc"},
      {"acc-3", "\tTabby\x01\x7f ", true, "Tabby"},
      {"acc-4", std::string(62, 'L') + " tail", true, std::string(62, 'L')},
      {"acc-5\n[blocked]\nvictim-acc", "x", false, ""},
      {"acc-6 = victim-acc", "x", false, ""},
      {"[blocked]", "x", false, ""},
      {"#acc-7", "x", false, ""},
      {";acc-8", "x", false, ""},
      {" acc-9", "x", false, ""},
      {"acc-10\t", "x", false, ""},
  };
  for (const Case& c : cases) {
    recomp_moderation_load(dir.path().c_str());
    recomp_moderation_set(c.id, c.label.c_str(), 1);
    const std::vector<Row> written = Rows();
    if (c.added) {
      EXPECT_EQ(written, (std::vector<Row>{{c.id, c.stored_label, 1}})) << c.id;
    } else {
      EXPECT_EQ(written, std::vector<Row>{}) << c.id;
    }
    recomp_moderation_load(dir.path().c_str());
    EXPECT_EQ(Rows(), written) << c.id;
    EXPECT_EQ(recomp_moderation_level("victim-acc"), 0) << c.id;
    EXPECT_EQ(recomp_moderation_level("other-acc"), 0) << c.id;
    for (const Row& row : written) recomp_moderation_set(row.id.c_str(), nullptr, 0);
  }
  // A label of nothing but control characters keeps the stored one.
  recomp_moderation_set("acc-1", "Alice", 2);
  recomp_moderation_set("acc-1", "\n\r", 2);
  EXPECT_EQ(Rows(), (std::vector<Row>{{"acc-1", "Alice", 2}}));
}

// A hand-edited file may list an id twice; the first entry is the one every
// lookup finds, and after a save and a reload it still is, also when the
// later one sits in the section written first.
TEST(Moderation, ADuplicateIdKeepsTheFirstEntryAcrossASave) {
  TempDir dir;
  WriteFileText(dir / "moderation.ini",
                "[blocked]\nacc-1 = Mallory\n[ignored]\nacc-1 = Mal\nacc-2 = Bob\n"
                "[ignored]\nacc-3 = " + std::string(62, 'L') + " tail\n");
  recomp_moderation_load(dir.path().c_str());
  ASSERT_EQ(recomp_moderation_level("acc-1"), 2);
  ASSERT_EQ(recomp_moderation_save(), 0);
  recomp_moderation_load(dir.path().c_str());
  EXPECT_EQ(Rows(), (std::vector<Row>{{"acc-2", "Bob", 1}, {"acc-3", std::string(62, 'L'), 1},
                                      {"acc-1", "Mallory", 2}}));
}

}  // namespace
