// Save RAM files and save slots: the save root, reading and writing
// save.srm with its backup, the legacy migration, files that cannot be read,
// writes that fail, a kill in the middle of a write, the slot commands, and
// the keeper that writes save RAM during play.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/host_services.h"
#include "runtime/cpu_state.h"
#include "runtime/save_ram.h"
#include "runtime/save_ram_keeper.h"
#include "tests/runtime/rtl_fixture.h"
#include "tests/support/full_disk.h"
#include "tests/support/kill_drill.h"

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
void write_file(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path().empty() ? "." : path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Each test runs in a fresh directory of its own, with 8 KB of save RAM and
// the registered game "cyclovane" (slot stem "save").
class SaveRamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rtl_doubles::reset();
    old_cwd_ = fs::current_path();
    dir_ = fs::temp_directory_path() / ("rtl_save_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
    RtlSetSaveRoot(nullptr);
    sram_.assign(8192, 0);
    set_save_ram(sram_.data(), uint32_t(sram_.size()));
    RtlReadSram();  // start-up: no file yet
  }
  void TearDown() override {
    set_save_ram(nullptr, 0);
    RtlSetSaveRoot(nullptr);
    fs::current_path(old_cwd_);
    fs::remove_all(dir_);
  }
  void fill(uint8_t value) { std::fill(sram_.begin(), sram_.end(), value); }
  std::string pattern(uint8_t value) const { return std::string(sram_.size(), char(value)); }

  std::vector<uint8_t> sram_;
  fs::path dir_, old_cwd_;
};

// ---------------------------------------------------------------- save root

TEST_F(SaveRamTest, SaveRootIsTidiedAndNeverCut) {
  struct Case {
    std::string given;
    std::string root;
  };
  const Case cases[] = {
      {"saves/", "saves"},        {"/", "/"},    {"alt\\\\", "alt"},
      {"a/b//", "a/b"},           {"", "saves"}, {std::string(95, 'r'), std::string(95, 'r')},
      {std::string(95, 'r') + "/", std::string(95, 'r')},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(RtlSetSaveRoot(c.given.c_str())) << c.given;
    EXPECT_EQ(RtlSaveRoot(), c.root) << c.given;
  }
  RtlSetSaveRoot("mine");
  const std::string too_long(200, 'x');
  testing::internal::CaptureStderr();
  EXPECT_FALSE(RtlSetSaveRoot(too_long.c_str()));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("save root refused"), std::string::npos);
  EXPECT_STREQ(RtlSaveRoot(), "mine");  // kept, not cut to 95 characters
  EXPECT_FALSE(RtlSetSaveRoot(std::string(96, 'y').c_str()));
  RtlSetSaveRoot(nullptr);
  EXPECT_STREQ(RtlSaveRoot(), "saves");
}

// ---------------------------------------------------------------- writing and reading

TEST_F(SaveRamTest, WritingTwiceKeepsThePreviousCopyAsBackup) {
  fill(0x11);
  ASSERT_TRUE(RtlWriteSram());
  EXPECT_EQ(read_file("saves/save.srm"), pattern(0x11));
  EXPECT_FALSE(fs::exists("saves/save.srm.bak"));
  fill(0x22);
  ASSERT_TRUE(RtlTryWriteSram());
  EXPECT_EQ(read_file("saves/save.srm"), pattern(0x22));
  EXPECT_EQ(read_file("saves/save.srm.bak"), pattern(0x11));
  fill(0x33);
  ASSERT_TRUE(RtlWriteSram());
  EXPECT_EQ(read_file("saves/save.srm"), pattern(0x33));
  EXPECT_EQ(read_file("saves/save.srm.bak"), pattern(0x22));
  EXPECT_FALSE(fs::exists("saves/save.srm.tmp"));

  // And back in.
  fill(0);
  RtlReadSram();
  EXPECT_EQ(std::string(sram_.begin(), sram_.end()), pattern(0x33));
}

TEST_F(SaveRamTest, ANestedRootIsCreatedOnTheFirstWrite) {
  RtlSetSaveRoot("saves/alt");
  fill(0x44);
  ASSERT_TRUE(RtlWriteSram());
  EXPECT_TRUE(fs::is_directory("saves"));
  EXPECT_EQ(read_file("saves/alt/save.srm"), pattern(0x44));
  char path[64];
  EXPECT_EQ(RtlSramFilePath(path, sizeof path), 18);
  EXPECT_STREQ(path, "saves/alt/save.srm");
}

TEST_F(SaveRamTest, WithoutSaveRamNothingIsReadOrWritten) {
  set_save_ram(nullptr, 0);
  EXPECT_TRUE(RtlWriteSram());
  RtlReadSram();
  EXPECT_FALSE(fs::exists("saves/save.srm"));
}

TEST_F(SaveRamTest, ReadingMissingShortAndFullFiles) {
  fill(0x5A);
  RtlReadSram();  // no file: the save RAM keeps its contents
  EXPECT_EQ(sram_[0], 0x5A);

  write_file("saves/save.srm", std::string(100, '\x07'));
  testing::internal::CaptureStderr();
  RtlReadSram();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error reading saves/save.srm\n");
  EXPECT_EQ(sram_[99], 0x07);
  EXPECT_EQ(sram_[100], 0x5A);  // only the file's length was filled
  // A short file is readable: the next write replaces it, keeping it as backup.
  ASSERT_TRUE(RtlWriteSram());
  EXPECT_EQ(read_file("saves/save.srm.bak"), std::string(100, '\x07'));
}

TEST_F(SaveRamTest, ASaveFileThatCannotBeReadIsNeverReplaced) {
  // A save.srm that exists but cannot be read (here: a directory).
  fs::create_directories("saves/save.srm");
  write_file("saves/save.srm/keep", "precious");
  write_file("saves/cyclovane.srm", "legacy");
  fill(0x66);
  testing::internal::CaptureStderr();
  RtlReadSram();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(sram_[0], 0x66);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(RtlWriteSram());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Not replacing saves/save.srm: it could not be read\n");
  EXPECT_EQ(read_file("saves/save.srm/keep"), "precious");
  EXPECT_FALSE(fs::exists("saves/save.srm.bak"));
  EXPECT_FALSE(fs::exists("saves/save.srm.tmp"));
}

TEST_F(SaveRamTest, AFailedWriteIsReportedAndLeavesTheSaveAlone) {
  fill(0x11);
  ASSERT_TRUE(RtlWriteSram());
  // The disk fills up under the temporary file (a file-size limit in a
  // child stands in for a full disk).
  fill(0x22);
  std::string err;
  EXPECT_EQ(RunOnAFullDisk(4096, [] { return RtlWriteSram() ? 1 : 0; }, &err), 0) << "the write fails";
  EXPECT_EQ(err, "Unable to write saves/save.srm.tmp: File too large\n") << "with the system's reason";
  EXPECT_EQ(read_file("saves/save.srm"), pattern(0x11));
  EXPECT_FALSE(fs::exists(fs::symlink_status("saves/save.srm.tmp")));

  // The temporary file cannot be created at all.
  write_file("blocker", "a file where the root should be");
  RtlSetSaveRoot("blocker");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(RtlWriteSram());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to write blocker/save.srm.tmp: Not a directory\n");
}

// A symlink or a hard link planted at the temporary name is never written
// through: the file it leads to stays as it was, and save.srm (with its
// backup) ends as a regular file of its own.
TEST_F(SaveRamTest, LinksPlantedAtTheTemporaryNameAreNeverWrittenThrough) {
  for (const bool hard : {false, true}) {
    SCOPED_TRACE(hard ? "hard link" : "symlink");
    fs::remove_all("saves");
    write_file("outside.txt", "outside");
    fill(0x11);
    ASSERT_TRUE(RtlWriteSram());
    if (hard) fs::create_hard_link("outside.txt", "saves/save.srm.tmp");
    else fs::create_symlink(dir_ / "outside.txt", "saves/save.srm.tmp");
    fill(0x22);
    ASSERT_TRUE(RtlWriteSram());
    EXPECT_EQ(read_file("outside.txt"), "outside");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("saves/save.srm")));
    EXPECT_EQ(read_file("saves/save.srm"), pattern(0x22));
    EXPECT_EQ(read_file("saves/save.srm.bak"), pattern(0x11));
    EXPECT_FALSE(fs::exists(fs::symlink_status("saves/save.srm.tmp")));
  }
}

// A writer killed at any moment leaves save.srm whole: the old contents or
// the new, never a mixture, a short file or no file.
TEST_F(SaveRamTest, AKillDuringAWriteLeavesTheOldOrTheNewFileWhole) {
  testing::internal::CaptureStdout();  // the slot messages of the children
  sram_.assign(128 * 1024, 0);
  set_save_ram(sram_.data(), uint32_t(sram_.size()));
  fill(0xA0);
  ASSERT_TRUE(RtlWriteSram());
  std::mt19937 random(1234);
  for (int round = 0; round < 40; round++) {
    ASSERT_TRUE(KillWhileWriting(
        [&](unsigned n) {
          const uint8_t value = uint8_t(0xA1 + n % 15);
          fill(value);
          RtlWriteSram();
          // A save-state slot is written the same way, beside it.
          rtl_doubles::payload = "SLTR-slot-" + std::to_string(value) + std::string(20000, char(value));
          RtlSaveLoad(1, 0);
        },
        random, 4000));

    for (const char* name : {"saves/save.srm", "saves/save.srm.bak"}) {
      const std::string contents = read_file(name);
      ASSERT_EQ(contents.size(), sram_.size()) << name << " round " << round;
      ASSERT_EQ(contents.find_first_not_of(contents[0]), std::string::npos) << name << " round " << round;
      ASSERT_GE(uint8_t(contents[0]), 0xA0) << name;
    }
    if (fs::exists("saves/save0.sav")) {
      const std::string slot = read_file("saves/save0.sav");
      ASSERT_EQ(slot.size(), 10u + 3u + 20000u) << "round " << round;
      ASSERT_EQ(slot.rfind("SLTR-slot-", 0), 0u) << "round " << round;
      const uint8_t value = uint8_t(std::stoi(slot.substr(10, 3)));
      ASSERT_EQ(slot.find_first_not_of(char(value), 13), std::string::npos) << "round " << round;
    }
  }
  testing::internal::GetCapturedStdout();
}

// ---------------------------------------------------------------- legacy migration

TEST_F(SaveRamTest, ALegacySaveIsMigratedOnce) {
  write_file("saves/cyclovane.srm", pattern(0x77));
  testing::internal::CaptureStderr();
  RtlReadSram();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[saves] migrated legacy saves/cyclovane.srm -> saves/save.srm\n");
  EXPECT_EQ(sram_[0], 0x77);
  EXPECT_EQ(read_file("saves/save.srm"), pattern(0x77));
  EXPECT_TRUE(fs::exists("saves/cyclovane.srm"));  // left in place
  EXPECT_FALSE(fs::exists("saves/save.srm.tmp"));

  // Once save.srm exists the legacy file is never copied again.
  write_file("saves/cyclovane.srm", pattern(0x78));
  testing::internal::CaptureStderr();
  RtlReadSram();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(sram_[0], 0x77);
}

TEST_F(SaveRamTest, NoMigrationOutsideTheDefaultRootOrWithoutAnId) {
  write_file("saves/cyclovane.srm", pattern(0x77));
  RtlSetSaveRoot("elsewhere");
  RtlReadSram();
  EXPECT_FALSE(fs::exists("saves/save.srm"));
  EXPECT_NE(sram_[0], 0x77);
  RtlSetSaveRoot(nullptr);
  RtlMigrateLegacySram("");
  RtlMigrateLegacySram(nullptr);
  EXPECT_FALSE(fs::exists("saves/save.srm"));
  RtlMigrateLegacySram("save");  // its legacy name is the new name itself
  EXPECT_FALSE(fs::exists("saves/save.srm"));
}

// ---------------------------------------------------------------- save slots

TEST_F(SaveRamTest, SlotFilesAreNamedAfterTheGame) {
  char path[128];
  EXPECT_EQ(RtlSaveSlotPath(3, path, sizeof path), 15);
  EXPECT_STREQ(path, "saves/save3.sav");
  rtl_doubles::game.save_stem = nullptr;
  RtlSaveSlotPath(3, path, sizeof path);
  EXPECT_STREQ(path, "saves/cyclovane_save3.sav");
  g_rtl_game_info = nullptr;
  RtlSaveSlotPath(12, path, sizeof path);
  EXPECT_STREQ(path, "saves/save12.sav");
  char small[8];
  EXPECT_EQ(RtlSaveSlotPath(3, small, sizeof small), 0);  // never a cut path
  EXPECT_STREQ(small, "");
}

std::vector<std::string> g_breadcrumbs;

TEST_F(SaveRamTest, SavingAndLoadingASlot) {
  g_breadcrumbs.clear();
  host_services_install({nullptr, [](const char* line) { g_breadcrumbs.push_back(line); }, nullptr});
  testing::internal::CaptureStdout();
  ASSERT_TRUE(RtlSaveLoad(1, 3));
  ASSERT_TRUE(RtlSaveLoad(2, 3));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "*** Saving slot 3: saves/save3.sav\n*** Loading slot 3: saves/save3.sav\n");
  EXPECT_EQ(g_breadcrumbs,
            (std::vector<std::string>{"savestate save: saves/save3.sav", "savestate load: saves/save3.sav"}));
  host_services_install({});
  EXPECT_EQ(read_file("saves/save3.sav"), rtl_doubles::payload);
  EXPECT_EQ(rtl_doubles::loaded_paths, std::vector<std::string>{"saves/save3.sav"});
  EXPECT_EQ(rtl_doubles::loaded_contents, rtl_doubles::payload);
  EXPECT_FALSE(fs::exists("saves/save3.sav.tmp"));
}

TEST_F(SaveRamTest, AFailedSlotSaveIsAFailureAndKeepsTheOldSlot) {
  testing::internal::CaptureStdout();
  ASSERT_TRUE(RtlSaveLoad(1, 0));
  rtl_doubles::payload = "a newer snapshot";
  rtl_doubles::fail_saves = true;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(RtlSaveLoad(1, 0));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "*** Saving slot 0 failed: saves/save0.sav\n");
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(read_file("saves/save0.sav"), "SLTR-snapshot");
  EXPECT_FALSE(fs::exists("saves/save0.sav.tmp"));

  // Loading a slot that was never saved is a failure too.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(RtlSaveLoad(2, 9));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "*** Loading slot 9 failed: saves/save9.sav\n");
  testing::internal::GetCapturedStdout();
}

// An autosave must not destroy a slot the run could not load (damaged, or
// from another build): the first save over it keeps it as a .bak copy.
TEST_F(SaveRamTest, ASlotThatDidNotLoadIsKeptBeforeItIsReplaced) {
  fs::create_directories("saves");
  {
    std::ofstream("saves/save0.sav") << "not an image";
  }
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(RtlSaveLoad(2, 0));
  ASSERT_TRUE(RtlSaveLoad(1, 0));
  const std::string err = testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  EXPECT_NE(err.find("*** Slot 0 did not load earlier; the old file is kept as saves/save0.sav.bak"),
            std::string::npos)
      << err;
  EXPECT_EQ(read_file("saves/save0.sav.bak"), "not an image");
  EXPECT_EQ(read_file("saves/save0.sav"), "SLTR-snapshot");

  // Once saved, the slot is an ordinary slot again: no further copies.
  fs::remove("saves/save0.sav.bak");
  testing::internal::CaptureStdout();
  ASSERT_TRUE(RtlSaveLoad(1, 0));
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(fs::exists("saves/save0.sav.bak"));

  // A slot that loaded fine is replaced without a copy.
  testing::internal::CaptureStdout();
  ASSERT_TRUE(RtlSaveLoad(2, 0));
  ASSERT_TRUE(RtlSaveLoad(1, 0));
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(fs::exists("saves/save0.sav.bak"));
}

// ---------------------------------------------------------------- the keeper

TEST(SramWritePlanTest, WritesWaitForStillnessOrASecondAndComeAtMostOnceASecond) {
  // Steps: 'c' the bytes changed, 's' a state save, 't' the writer took
  // the bytes, 'f' that write failed, 'k' it succeeded; then when the
  // waiting copy is due.
  struct Case {
    const char* name;
    std::vector<std::pair<char, double>> steps;
    double due;
  };
  const Case cases[] = {
      {"a change waits for half a second of stillness", {{'c', 10}}, 10.5},
      {"a later change restarts the wait", {{'c', 10}, {'c', 10.3}}, 10.8},
      {"a change soon after a write waits a second from that write", {{'c', 0}, {'t', 0.5}, {'c', 0.6}}, 1.5},
      {"a change long after a write waits only for stillness", {{'c', 0}, {'t', 0.5}, {'c', 5}}, 5.5},
      {"a state save before any write goes at once", {{'s', 2}}, 2},
      {"a state save soon after a write waits a second from it", {{'c', 0}, {'t', 0.5}, {'s', 0.7}}, 1.5},
      {"a state save long after a write goes at once", {{'c', 0}, {'t', 0.5}, {'s', 3}}, 3},
      {"a change after a state save goes with it", {{'s', 1}, {'c', 1.2}}, 1.2},
      {"a failed write is tried again two seconds later", {{'c', 0}, {'t', 0.5}, {'f', 0.6}}, 2.6},
      {"each further failure doubles the pause",
       {{'c', 0}, {'t', 0.5}, {'f', 0.6}, {'t', 2.6}, {'f', 2.7}}, 6.7},
      {"the pause stops growing at a minute",
       {{'c', 0}, {'t', 1}, {'f', 1}, {'t', 3}, {'f', 3}, {'t', 7}, {'f', 7}, {'t', 15}, {'f', 15},
        {'t', 31}, {'f', 31}, {'t', 63}, {'f', 63}},
       123},
      {"newer bytes than a failed write's wait for its pause", {{'c', 0}, {'t', 0.5}, {'c', 0.55}, {'f', 0.6}}, 2.6},
      {"a state save waits for the pause too", {{'c', 0}, {'t', 0.5}, {'f', 0.6}, {'s', 1}}, 2.6},
      {"changes that go on are written a second after the first", {{'c', 10}, {'c', 10.4}, {'c', 10.8}}, 11},
      {"and again a second after each write while they go on",
       {{'c', 0}, {'t', 1}, {'c', 1.1}, {'c', 1.5}, {'c', 1.9}}, 2.1},
      {"but never sooner than a second after a write",
       {{'c', 0}, {'t', 1}, {'c', 1.01}, {'c', 1.3}, {'c', 1.6}, {'c', 1.9}}, 2.01},
      {"a good write ends the pauses",
       {{'c', 0}, {'t', 0.5}, {'f', 0.6}, {'t', 2.6}, {'k', 2.7}, {'c', 10}}, 10.5},
  };
  for (const Case& c : cases) {
    SramWritePlan plan;
    EXPECT_FALSE(plan.pending());
    for (const auto& [what, at] : c.steps) {
      if (what == 'c') plan.changed(at);
      else if (what == 's') plan.state_saved(at);
      else if (what == 'f') plan.failed(at);
      else if (what == 'k') plan.succeeded();
      else plan.taken(at);
    }
    EXPECT_TRUE(plan.pending()) << c.name;
    EXPECT_DOUBLE_EQ(plan.due(), c.due) << c.name;
    plan.taken(c.due);
    EXPECT_FALSE(plan.pending()) << c.name;
  }
}

// Polls `done` for up to a minute (the keeper writes within about a second
// of stillness; a loaded machine may take far longer).
bool WaitFor(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

TEST_F(SaveRamTest, TheKeeperWritesChangesDuringPlayWithTheBackupRule) {
  fill(0x11);
  ASSERT_TRUE(RtlWriteSram());
  RtlSramKeeperStart();
  RtlSramKeeperFrame();  // nothing changed: nothing to write
  fill(0x22);
  RtlSramKeeperFrame();
  ASSERT_TRUE(WaitFor([&] { return RtlSramKeeperWrites() == 1; }));
  EXPECT_EQ(read_file("saves/save.srm"), pattern(0x22));
  EXPECT_EQ(read_file("saves/save.srm.bak"), pattern(0x11));

  // Changes in quick succession end as one file with the last bytes.
  fill(0x33);
  RtlSramKeeperFrame();
  fill(0x44);
  RtlSramKeeperFrame();
  ASSERT_TRUE(WaitFor([&] { return read_file("saves/save.srm") == pattern(0x44); }));
  EXPECT_LE(RtlSramKeeperWrites(), 3u);
  EXPECT_FALSE(fs::exists("saves/save.srm.tmp"));
  // The file holds the save RAM as it is: the exit write is not needed.
  EXPECT_TRUE(RtlSramKeeperStop());
  EXPECT_FALSE(RtlSramKeeperStop()) << "stopped twice";

  // Stopped right after a change: the exit write is needed unless the
  // keeper got the change out first.
  RtlSramKeeperStart();
  fill(0x55);
  RtlSramKeeperFrame();
  const bool kept = RtlSramKeeperStop();
  EXPECT_EQ(kept, read_file("saves/save.srm") == pattern(0x55));
}

TEST_F(SaveRamTest, AStateSaveSendsTheSaveRamWithoutWaitingForStillness) {
  RtlSramKeeperStart();
  fill(0x66);  // no frame has seen it yet
  testing::internal::CaptureStdout();
  ASSERT_TRUE(RtlSaveLoad(1, 0));
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(WaitFor([&] { return read_file("saves/save.srm") == pattern(0x66); }));
  EXPECT_TRUE(RtlSramKeeperStop());
}

TEST_F(SaveRamTest, AFailedKeeperWriteLeavesTheExitWriteToDo) {
  fill(0x11);
  ASSERT_TRUE(RtlWriteSram());
  write_file("blocker", "a file where the root should be");
  RtlSramKeeperStart();
  RtlSetSaveRoot("blocker");
  testing::internal::CaptureStderr();
  fill(0x22);
  RtlSramKeeperFrame();
  const bool finished = WaitFor([] { return RtlSramKeeperWrites() == 1; });
  EXPECT_FALSE(RtlSramKeeperStop());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to write blocker/save.srm.tmp: Not a directory\n");
  ASSERT_TRUE(finished);
  EXPECT_EQ(read_file("saves/save.srm"), pattern(0x11));
}

// A write that failed is tried again without a further change: once the
// fault clears, the bytes reach the file (a kill after that loses nothing).
TEST_F(SaveRamTest, AFailedKeeperWriteIsTriedAgainOnceTheFaultClears) {
  write_file("blocker", "a file where the root should be");
  RtlSetSaveRoot("blocker");
  RtlSramKeeperStart();
  testing::internal::CaptureStderr();
  fill(0x22);
  RtlSramKeeperFrame();
  const bool failed = WaitFor([] { return RtlSramKeeperWrites() == 1; });
  fs::remove("blocker");  // the next try makes the folder
  const bool retried = WaitFor([&] { return read_file("blocker/save.srm") == pattern(0x22); });
  const bool kept = RtlSramKeeperStop();
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(failed);
  EXPECT_TRUE(retried) << err;
  EXPECT_TRUE(kept) << "the file holds the save RAM: no exit write needed";
  EXPECT_EQ(RtlSramKeeperWrites(), 2u) << err;
}

// A save.srm that opens but fails to read (an injected read error: the
// name leads to /proc/self/mem, whose first page is never mapped, so the
// read answers EIO) is left as it is and never replaced, neither by the
// keeper nor at exit, and the message says why.
TEST_F(SaveRamTest, ASaveFileWhoseReadFailsIsKeptAndTheMessageSaysWhy) {
  fs::create_directories("saves");
  fs::create_symlink("/proc/self/mem", "saves/save.srm");
  fill(0x66);
  testing::internal::CaptureStderr();
  RtlReadSram();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Unable to read saves/save.srm (Input/output error): the game starts with empty save RAM and the file "
            "is kept\n");
  EXPECT_EQ(sram_[0], 0x66) << "nothing was taken from the file";

  RtlSramKeeperStart();
  testing::internal::CaptureStderr();
  fill(0x77);
  RtlSramKeeperFrame();
  const bool tried = WaitFor([] { return RtlSramKeeperWrites() == 1; });
  EXPECT_FALSE(RtlSramKeeperStop());
  EXPECT_FALSE(RtlWriteSram());
  const std::string refused = "Not replacing saves/save.srm: it could not be read\n";
  EXPECT_EQ(testing::internal::GetCapturedStderr(), refused + refused) << "by the keeper, then at exit";
  EXPECT_TRUE(tried);
  EXPECT_TRUE(fs::is_symlink("saves/save.srm"));
  EXPECT_FALSE(fs::exists(fs::symlink_status("saves/save.srm.bak")));
  EXPECT_FALSE(fs::exists(fs::symlink_status("saves/save.srm.tmp")));
}

}  // namespace
