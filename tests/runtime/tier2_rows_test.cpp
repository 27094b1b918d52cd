// Coverage rows, work-RAM routine notes and manifests: rows and their
// journal lines, outcomes, routine notes read through the bus, the
// five-second checkpoint on a test clock, a failed manifest keeping the last
// one, and reset.
#include "runtime/tier2_rows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/tier2_capture.h"
#include "snes/snes.h"
#include "tests/runtime/kit_fixture.h"

namespace fs = std::filesystem;

namespace {

// The tests move this time by hand, so five seconds can pass without waiting.
time_t s_now;
time_t TestClock() { return s_now; }
const char* Title() { return "cyclovane"; }

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Each search starts one character after the last match, so overlapping matches would count too.
// With "\n" it gives the number of finished lines.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Adds a capture that is switched on, a private directory and a hand-driven clock to KitTest. The
// base is set up first and torn down last, because the rows and work RAM used here are reached
// through globals.
class Tier2RowsTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    dir_ = fs::path(::testing::TempDir()) /
           ("tier2rows_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The journal name follows from this one, which is why Journal() reads "run.jsonl" in the same
    // directory.
    setenv("VELKOR_TIER2_MANIFEST", (dir_ / "run.json").c_str(), 1);
    setenv("VELKOR_TIER2_VERBOSE", "1", 1);  // read once, at the process's first manifest
    tier2_capture_reset_switches();
    tier2_capture_configure(0, -1, 1);
    tier2_rows_set_title_source(Title);
    s_now = 1000;
    // The clock and the title are in place before the reset below, which may use them when it
    // writes a manifest.
    tier2_rows_set_clock(TestClock);
    Quiet([] {
      tier2_capture_set_identity("aa", "main", "pd", "lorom");
      Tier2CoverageReset();
    });
    // The reset can write a manifest for what came before. Removing it lets a test check that no
    // manifest exists yet.
    fs::remove(dir_ / "run.json");
    snes_frame_counter = 7;
  }
  void TearDown() override {
    // Capture goes off and the rows are dropped while the directory and the manifest variable
    // still exist, so nothing is written elsewhere.
    Quiet([] {
      tier2_capture_configure(0, -1, 0);
      Tier2CoverageReset();
      tier2_capture_set_identity("", "", "", "");
    });
    tier2_capture_reset_switches();
    tier2_rows_set_clock(nullptr);
    tier2_rows_set_title_source(nullptr);
    unsetenv("VELKOR_TIER2_MANIFEST");
    fs::remove_all(dir_);
    KitTest::TearDown();
  }
  // Returns what was printed. Calls can't be nested, because only one stderr capture may be open
  // at a time.
  template <typename F>
  static std::string Quiet(F f) {
    testing::internal::CaptureStderr();
    f();
    return testing::internal::GetCapturedStderr();
  }
  std::string Journal() {
    // Journal lines may still be in the stream's buffer, so it is flushed before the file is read.
    tier2_capture_flush();
    return Read(dir_ / "run.jsonl");
  }
  std::string Manifest() { return Read(dir_ / "run.json"); }
  fs::path dir_;
};

TEST_F(Tier2RowsTest, DiscoveriesAndOutcomesMakeOneRowAndOneJournalLineEach) {
  const int row = tier2_discover(0x808123, 0x80C000, 3, 3, -1);
  ASSERT_EQ(row, 0);
  // The same site, target, mode and kind find the same row again: its pending count goes to 2, but
  // no second journal line is written.
  EXPECT_EQ(tier2_discover(0x808123, 0x80C000, 3, 3, -1), 0);
  EXPECT_EQ(g_tier2_rows->tier2_cov[0].pending_hits, 2u);
  EXPECT_EQ(Count(Journal(), "\n"), 1);

  // Another mode or kind is another row.
  EXPECT_EQ(tier2_discover(0x808123, 0x80C000, 2, 3, -1), 1);
  EXPECT_EQ(tier2_discover(0x808123, 0x80C000, 3, 4, -1), 2);

  struct Case {
    int outcome;
    // A pointer to member lets one loop check a different counter for each outcome.
    uint64_t CoverageRow::*counter;
    // Each outcome settles one pending discovery. The count goes from 2 to 1 to 0 and then stays
    // there; it must not wrap below zero when outcomes outnumber discoveries.
    uint64_t pending_after;
  };
  const Case cases[] = {{1, &CoverageRow::completed_hits, 1},
                        {3, &CoverageRow::yielded_hits, 0},
                        {0, &CoverageRow::bail_hits, 0},
                        {2, &CoverageRow::observed_hits, 0}};
  // Differs from the discovery's frame 7, so the checks below can tell first_frame from
  // last_frame.
  snes_frame_counter = 9;
  for (const Case& c : cases) {
    tier2_record(0x808123, 0x80C000, 3, 3, c.outcome);
    EXPECT_EQ(g_tier2_rows->tier2_cov[0].*c.counter, 1u) << c.outcome;
    EXPECT_EQ(g_tier2_rows->tier2_cov[0].pending_hits, c.pending_after) << c.outcome;
  }
  tier2_record(0x808123, 0x80C000, 3, 3, 1);  // a second completed run: no new line
  EXPECT_EQ(g_tier2_rows->tier2_cov[0].completed_hits, 2u);
  EXPECT_EQ(g_tier2_rows->tier2_cov[0].first_frame, 7);
  EXPECT_EQ(g_tier2_rows->tier2_cov[0].last_frame, 9);
  // Row 0: discovery + four outcome kinds; rows 1 and 2: a discovery each.
  const std::string journal = Journal();
  // Row 0 gives 1 + 4 = 5 lines and the other two rows one each, 7 in all. A line is written when
  // a kind of outcome first occurs in a row; repeats only raise the counter.
  EXPECT_EQ(Count(journal, "\n"), 7);
  EXPECT_EQ(journal.rfind("{\"schema\":\"velkor tier2 discovery v2\"", 0), 0u);
  // The journal keeps the counts of the moment a line was written, so the first line shows one
  // pending hit although the row later reached two.
  EXPECT_NE(journal.find("\"row\":{\"site_pc24\":\"0x808123\",\"target_pc24\":\"0x80C000\",\"entry_mx\":\"M1X1\","
                         "\"emulation\":0,\"site_kind\":\"call_gap\",\"fallback_reason\":\"exact_entry_unavailable\","
                         "\"observed_hits\":0,\"completed_hits\":0,\"yielded_hits\":0,\"pending_hits\":1,"
                         "\"bail_hits\":0,\"sequence\":"),
            std::string::npos);
  EXPECT_NE(journal.find("\"site_kind\":\"goto_gap\""), std::string::npos);
}

TEST_F(Tier2RowsTest, NothingWhileCaptureIsOff) {
  Quiet([] { tier2_capture_configure(0, -1, 0); });
  // With capture off there is no row to return, so the caller gets -1, and recording an outcome
  // doesn't create one either.
  EXPECT_EQ(tier2_discover(1, 2, 0, 0, -1), -1);
  tier2_record(1, 2, 0, 0, 1);
  EXPECT_EQ(g_tier2_rows->tier2_cov_count, 0);
}

TEST_F(Tier2RowsTest, WorkRamRoutinesAreNotedWithTheirBytes) {
  for (int i = 0; i < 512; ++i) g_ram[0x0199 + i] = uint8_t(i * 7);
  // Bank 0x7E starts at g_ram[0], so the routine's bytes begin at g_ram[0x0199]. Each call comes
  // from another address, and only the first, 0x808001, is kept.
  for (int call = 1; call <= 10; ++call) ram_routine_note(0x7E0199, 0x808000 + uint32_t(call), 3);
  ASSERT_EQ(g_tier2_rows->ram_routine_count, 1);
  EXPECT_EQ(g_tier2_rows->ram_routines[0].hits, 10u);
  EXPECT_EQ(g_tier2_rows->ram_routines[0].first_caller, 0x808001u);
  EXPECT_FALSE(g_tier2_rows->ram_routines[0].nondeterministic);
  // The XOR changes the byte whatever it held, and offset 100 lies within the bytes noted. Call 11
  // has to compare them again to see it.
  g_ram[0x0199 + 100] ^= 0xFF;  // the routine is rewritten after its tenth call
  ram_routine_note(0x7E0199, 0x808000, 3);
  EXPECT_TRUE(g_tier2_rows->ram_routines[0].nondeterministic);
  EXPECT_EQ(g_tier2_rows->ram_routines[0].hits, 11u);

  ram_routine_note(0x008000, 0x808000, 3);  // not work RAM: never noted
  EXPECT_EQ(g_tier2_rows->ram_routine_count, 1);
  // The bytes wrap inside the bank.
  g_ram[0x1FFFF] = 0xAB;
  g_ram[0x10000] = 0xCD;
  // The entry is the last byte of bank 0x7F, g_ram[0x1FFFF]. The next byte is read from 0x7F0000,
  // which is g_ram[0x10000], and not from 0x800000.
  ram_routine_note(0x7FFFFF, 0x808000, 0);
  EXPECT_EQ(g_tier2_rows->ram_routines[1].bytes[0], 0xAB);
  EXPECT_EQ(g_tier2_rows->ram_routines[1].bytes[1], 0xCD);
  // Two routines are noted already, so 62 of these 63 fill the table to 64 and the last one is
  // counted as overflow.
  for (uint32_t i = 0; i < 63; ++i) ram_routine_note(0x7E2000 + i, 0x808000, 0);
  EXPECT_EQ(g_tier2_rows->ram_routine_count, 64);
  EXPECT_EQ(g_tier2_rows->ram_routine_overflow, 1u);
}

TEST_F(Tier2RowsTest, ManifestEveryFiveSecondsOnTheTestClock) {
  // Mode 7 is 4 + 3: the low two bits give M1X1 and bit 2 gives the emulation flag 1 seen in the
  // manifest.
  tier2_discover(0x808000, 0x7E0100, 7, 0, -1);
  tier2_discover(0x808010, 0x80C000, 0, 9, -1);  // an unknown kind reads as a dispatch
  g_ram[0x0100] = 0x60;
  ram_routine_note(0x7E0100, 0x808000, 7);
  std::string printed;
  for (int second = 0; second <= 11; ++second) {
    s_now = 1000 + second;
    printed += Quiet([] { Tier2CoverageTick(); });
    if (second == 4) {
      EXPECT_FALSE(fs::exists(dir_ / "run.json"));
    } else if (second == 5) {
      EXPECT_TRUE(fs::exists(dir_ / "run.json"));
    }
  }
  // The clock runs from 0 to 11 seconds past the start, so manifests fall due at 5 and 10: two
  // messages.
  EXPECT_EQ(Count(printed, "[tier2] per-run coverage manifest: " + (dir_ / "run.json").string() + "\n"), 2);

  const std::string m = Manifest();
  EXPECT_EQ(m.rfind("{\"schema\":\"velkor tier2 coverage v2\"", 0), 0u);
  EXPECT_NE(m.find("\"total_tier_hits\":0,\"distinct_sites\":2,\"overflowed_tuples\":0,"
                   "\"journal_write_failures\":0,\"discoveries\":[\n  {\"site_pc24\":\"0x808000\",\"target_pc24\":"
                   "\"0x7E0100\",\"entry_mx\":\"M1X1\",\"emulation\":1,\"site_kind\":\"indirect_dispatch\""),
            std::string::npos);
  EXPECT_NE(m.find("},\n  {\"site_pc24\":\"0x808010\""), std::string::npos);
  const size_t notes = m.find("],\"ram_routines_overflow\":0,\"ram_routines\":[\n  {\"entry_pc24\":\"0x7E0100\","
                              "\"likely_len\":512,\"terminated\":false,\"hash\":\"0x");
  ASSERT_NE(notes, std::string::npos);
  EXPECT_NE(m.find("\"first_caller\":\"0x808000\",\"entry_mx\":\"M1X1\",\"emulation\":1,\"nondeterministic\":false,"
                   "\"bytes\":\"6000"),
            std::string::npos);
  const size_t bytes = m.find("\"bytes\":\"") + 9;
  // The 512 noted bytes are written as two hexadecimal digits each, 1024 characters.
  EXPECT_EQ(m.find('"', bytes) - bytes, 1024u);
  EXPECT_NE(m.find("\"}],\"dropped_cost_samples\":"), std::string::npos);
  // The marker is the very end of the file, 28 characters with the newline, so a manifest that was
  // cut short lacks it.
  EXPECT_EQ(m.substr(m.size() - 28), "\"checkpoint_complete\":true}\n");
}

TEST_F(Tier2RowsTest, AFailedManifestKeepsThePreviousOne) {
  tier2_discover(0x808000, 0x80C000, 0, 3, -1);
  Quiet([] { Tier2CoverageWriteDefaultManifest("cyclovane"); });
  const std::string first = Manifest();
  ASSERT_NE(first.find("\"distinct_sites\":1"), std::string::npos);
  tier2_discover(0x808001, 0x80C000, 0, 3, -1);
  fs::create_directory(dir_ / "run.json.tmp");
  const std::string printed = Quiet([] { Tier2CoverageWriteDefaultManifest("cyclovane"); });
  EXPECT_NE(printed.find("[coverage] cannot write checkpoint: " + (dir_ / "run.json.tmp").string()),
            std::string::npos);
  // The second write would have listed two sites. The file still has the first text, so the
  // failure came before the old manifest was replaced.
  EXPECT_EQ(Manifest(), first);
}

// A symlink or a hard link planted at the manifest's temporary name is never
// written through: the manifest replaces the name and the other file stays.
TEST_F(Tier2RowsTest, LinksAtTheTemporaryNameAreNeverWrittenThrough) {
  tier2_discover(0x808000, 0x80C000, 0, 3, -1);
  for (const bool hard : {false, true}) {
    SCOPED_TRACE(hard ? "hard link" : "symlink");
    std::ofstream(dir_ / "outside.txt") << "outside";
    if (hard) fs::create_hard_link(dir_ / "outside.txt", dir_ / "run.json.tmp");
    else fs::create_symlink(dir_ / "outside.txt", dir_ / "run.json.tmp");
    Quiet([] { Tier2CoverageWriteDefaultManifest("cyclovane"); });
    // A hard link shares its contents with outside.txt, so opening the temporary name and
    // truncating it would change this text. The name has to be removed and created afresh.
    EXPECT_EQ(Read(dir_ / "outside.txt"), "outside");
    // symlink_status doesn't follow links, so this would fail if the symlink itself had been moved
    // to the manifest's name.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir_ / "run.json")));
    EXPECT_NE(Manifest().find("\"distinct_sites\":1"), std::string::npos);
    fs::remove(dir_ / "outside.txt");
  }
}

TEST_F(Tier2RowsTest, ResetWritesThePreviousIdentityAndStartsOver) {
  tier2_discover(0x808000, 0x80C000, 0, 3, -1);
  ram_routine_note(0x7E0100, 0x808000, 0);
  // The hit count lives in g_bridge and not with the rows, so the reset has to clear it separately
  // after writing it out.
  g_bridge->tier_hits = 5;
  Quiet([] { Tier2CoverageReset(); });
  EXPECT_NE(Manifest().find("\"total_tier_hits\":5,\"distinct_sites\":1"), std::string::npos);
  EXPECT_EQ(g_tier2_rows->tier2_cov_count, 0);
  EXPECT_EQ(g_tier2_rows->ram_routine_count, 0);
  EXPECT_EQ(interp_tier_hit_count(), 0);
  // The same tuple gets row 0 again, which shows that the lookup index was cleared along with the
  // rows.
  EXPECT_EQ(tier2_discover(0x808000, 0x80C000, 0, 3, -1), 0);

  int rows = 0;
  uint64_t completed = 0, bailed = 0;
  tier2_record(0x808000, 0x80C000, 0, 3, 1);
  tier2_record(0x808000, 0x80C000, 0, 3, 0);
  interp_tier2_stats(&rows, &completed, &bailed);
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(completed, 1u);
  EXPECT_EQ(bailed, 1u);
}

TEST_F(Tier2RowsTest, RowsGrowByDoublingUpToTheirLimit) {
  // Each site differs, so each call adds a row, and rows are numbered in order of discovery. 300
  // rows need a capacity of 512, the next power of two.
  for (uint32_t i = 0; i < 300; ++i) ASSERT_EQ(tier2_discover(0x800000 + i, 0x80C000, 0, 0, 0), int(i));
  EXPECT_EQ(g_tier2_rows->tier2_cov_capacity, 512);
  for (uint32_t i = 300; i < 65536; ++i) tier2_discover(0x800000 + i, 0x80C000, 0, 0, 0);
  EXPECT_EQ(g_tier2_rows->tier2_cov_count, 65536);
  // The sites above end at 0x80FFFF, so this one is new. With 65536 rows in use it is refused and
  // counted as overflow, while known tuples are still found.
  EXPECT_EQ(tier2_discover(0x900000, 0x80C000, 0, 0, 0), -1);
  EXPECT_EQ(g_tier2_rows->tier2_cov_overflow, 1u);
  // Every row is still found through the index.
  for (uint32_t i = 0; i < 65536; i += 4099) EXPECT_EQ(tier2_discover(0x800000 + i, 0x80C000, 0, 0, 0), int(i));
}

}  // namespace
