// The ROM layout check as the build runs it: cyc_listing_gen --layout writes
// where a small listing lays its statements, cyc_rom_layout_check compares a
// table of stated addresses with it, and a disagreement fails with the row,
// the listing's file:line and what lies there.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each test drives the two command-line tools through the shell and judges them by exit status,
// printed text and the stamp file. The fixture gives a test its own temporary tree. `layout()`
// writes a listing there and runs the generator, and the path it returns goes to `check()`, which
// writes the table, runs the checker and returns a `CheckRun`. The expected texts hold line
// numbers and addresses counted from `kListing` and `part.inc`, so a line added or an instruction
// resized there shifts the expectations too.
struct CheckRun {
  // Stays -1 unless the command exited by itself, so a crash cannot pass for exit status 0.
  int status = -1;
  std::string out, err;
};

// Two routines with a data word between them, an include and a filler.
constexpr const char* kListing = R"(; demo
.family Demo "demo"

.org $828000
        .a8
        .i8
.routine Demo_First m1x1 one call
Demo_First:
        lda $10
        beq First_Out
First_Loop:
        dec a
        bne First_Loop
First_Out:
        rts
.end
        .word $1234
.routine Demo_Second m1x1 one call
Demo_Second:
        .include "part.inc"
.filler "reaches the table's address"
        nop
        rtl
)";

class RomLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time out of each other's
    // files.
    dir_ = fs::temp_directory_path() / ("rom_layout_test_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // `check()` puts its table in `game` and `layout()` its listing in `game/demo`; neither
    // creates these directories itself.
    fs::create_directories(dir_ / "game" / "demo");
    // Two instructions of two bytes each: they fill $800A to $800D, so the `nop` after the include
    // falls at $800E. The temporary stream closes at the end of the statement, before a tool reads
    // the file.
    std::ofstream(dir_ / "game" / "demo" / "part.inc") << "        ldx #$01\n        stx $12\n";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A file that cannot be opened reads as an empty string, so a missing output shows up as a
  // failed text search.
  static std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // `std::system` returns a wait status, not an exit code. A process ended by a signal, or a call
  // that itself returned -1, gives -1 here.
  static int status_of(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1; }

  // The listing's layout file, or "" when the generator refused it (its
  // messages in `err`).
  std::string layout(const std::string& listing, std::string* err = nullptr) {
    const fs::path asm_path = dir_ / "game" / "demo" / "family.asm";
    std::ofstream(asm_path) << listing;
    const fs::path out = dir_ / "out";
    fs::create_directories(out);
    const std::string cmd = std::string(LISTING_GEN_PATH) + " --layout '" + (out / "layout.tsv").string() + "' '" +
                            asm_path.string() + "' listing::demo '" + (out / "family_listing.h").string() + "' '" +
                            (out / "family.h").string() + "' '" + (out / "family.cpp").string() + "' 2>'" +
                            (out / "gen.txt").string() + "'";
    const int status = status_of(std::system(cmd.c_str()));
    // Read whether or not the run succeeded, so a test can look at the messages of a refusal.
    if (err) *err = slurp(out / "gen.txt");
    return status == 0 ? (out / "layout.tsv").string() : "";
  }

  // The check on `rows` (table lines after the comment) against `layouts`.
  CheckRun check(const std::string& rows, const std::vector<std::string>& layouts, const std::string& extra = "") {
    const fs::path table = dir_ / "game" / "rom_layout.tsv";
    std::ofstream(table) << "# the demo's stated addresses\n" << rows;
    // `extra` goes in unquoted so that the shell splits it: `--report all` arrives as two
    // arguments.
    std::string cmd = std::string(CHECK_PATH) + " '" + table.string() + "' '" + (dir_ / "stamp").string() + "' " + extra;
    for (const std::string& l : layouts) cmd += " '" + l + "'";
    // Both files are truncated on each run, so a result never holds text from an earlier check in
    // the same test.
    cmd += " >'" + (dir_ / "out.txt").string() + "' 2>'" + (dir_ / "err.txt").string() + "'";
    CheckRun r;
    r.status = status_of(std::system(cmd.c_str()));
    r.out = slurp(dir_ / "out.txt");
    r.err = slurp(dir_ / "err.txt");
    return r;
  }

  fs::path dir_;
};

// $828000 lda $10 / $8002 beq / $8004 dec a / $8005 bne / $8007 rts /
// $8008 .word / $800A ldx #$01 / $800C stx $12 / $800E nop / $800F rtl.
constexpr const char* kAgreeing =
    "02:8000\tDemo_First\tentry\t-\tthe bank's mirror\n"
    "82:8004\tDemo_First\tloop\tDEC\tloop head\n"
    "82:8007\tDemo_First\treturn\tRTS\t\n"
    "82:8008\tDemo_First\tend\t-\tcode ends\n"
    "82:8008\tDemo_First\tdata\t-\ta word after the code\n"
    "82:800A\tDemo_Second\tentry\tLDX\t\n"
    "82:800C\tDemo_Second\tlabel\tSTX\tfrom the included bytes\n"
    "82:800F\tDemo_Second\tlast\tRTL\t\n"
    "82:8010\tDemo_Second\tend\t-\t\n"
    "82:8020\tDemo_Third\tentry\t-\tpending: the third routine's listing is laid anew\n";

// The 02:8000 row is met by code laid at $828000, since a bank and its mirror $80 higher count as
// one place. An `end` row states the address after the last code byte: `rts` at $8007 ends at
// $8008, where a `data` row may stand as well.
TEST_F(RomLayoutTest, AgreeingTableCountsPendingRowsAndFillers) {
  const std::string l = layout(kListing);
  ASSERT_FALSE(l.empty());
  const CheckRun r = check(kAgreeing, {l});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("10 rows, 9 met, 1 pending, 0 disagree"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("1 fillers"), std::string::npos) << r.out;
  // The filler is noted on the error stream although the run succeeds, so text there does not mean
  // failure.
  EXPECT_NE(r.err.find("game/demo/family.asm:21: filler: \"reaches the table's address\""), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(dir_ / "stamp"));
}

// Every row here is wrong in one way. An address inside an instruction is traced back to its
// start: 82:8003 is the second byte of the `beq` at $8002. Past the end of the listing the message
// names the nearest statement below, but 83:8000 gets none, as nothing is laid in that bank; the
// newline closing its expected text proves it.
TEST_F(RomLayoutTest, DisagreementNamesRowListingLineAndWhatLiesThere) {
  const std::string l = layout(kListing);
  ASSERT_FALSE(l.empty());
  struct Case {
    const char* row;
    const char* message;
  } cases[] = {
      {"82:8003\tDemo_First\tlabel\t-\t\n",
       "rom_layout.tsv:2: 82:8003 Demo_First label -: no instruction starts here: game/demo/family.asm:10 lays 'beq "
       "First_Out' at 82:8002-82:8003 (BEQ)"},
      {"82:8005\tDemo_First\tloop\tDEC\t\n", "not DEC: game/demo/family.asm:13 lays 'bne First_Loop'"},
      {"82:8005\tDemo_First\treturn\t-\t\n", "not a return (RTS, RTL or RTI): game/demo/family.asm:13"},
      {"82:8008\tDemo_First\tlabel\t-\t\n", "data, not an instruction: game/demo/family.asm:17 lays '.word $1234'"},
      {"82:8006\tDemo_First\tend\t-\t\n", "the code does not end here: game/demo/family.asm:13 lays 'bne"},
      {"82:800A\tDemo_First\tend\t-\t\n", "the byte before it is data, not the end of code"},
      {"82:8004\tDemo_First\tdata\t-\t\n", "an instruction lies over the data: game/demo/family.asm:12 lays 'dec a'"},
      {"82:800D\tDemo_Second\tlabel\t-\t\n", "game/demo/part.inc:2 lays 'stx $12' at 82:800C-82:800D"},
      {"82:8012\tDemo_Second\treturn\tRTL\t\n",
       "no listing lays bytes here; the nearest below: game/demo/family.asm:23 lays 'rtl' at 82:800F-82:800F (RTL), "
       "and nothing after it"},
      {"82:8014\tDemo_Second\tend\t-\t\n", "no listing lays bytes here"},
      {"83:8000\tDemo_Other\tentry\t-\t\n", "83:8000 Demo_Other entry -: no listing lays bytes here\n"},
  };
  for (const Case& c : cases) {
    const CheckRun r = check(c.row, {l});
    EXPECT_NE(r.status, 0) << c.row;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.row << r.err;
    // No check in this test succeeds, so a stamp found here could only come from a failing run.
    EXPECT_FALSE(fs::exists(dir_ / "stamp")) << c.row;
  }
}

TEST_F(RomLayoutTest, ReportedListingPrintsWithoutFailing) {
  const std::string l = layout(kListing);
  ASSERT_FALSE(l.empty());
  const std::string rows = "82:8003\tDemo_First\tlabel\t-\t\n82:8012\tDemo_Second\treturn\tRTL\t\n";
  for (const char* mode : {"--report game/demo/family.asm", "--report all"}) {
    const CheckRun r = check(rows, {l}, mode);
    EXPECT_EQ(r.status, 0) << mode << r.err;
    EXPECT_NE(r.err.find("(reported) 82:8003"), std::string::npos) << r.err;
    // A row past the listing's end is the listing's that stops short of it.
    EXPECT_NE(r.err.find("(reported) 82:8012"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("2 disagree (2 of them reported only)"), std::string::npos) << r.out;
  }
  // Reporting covers just the listing named: with another file's name the same rows fail the run
  // again.
  EXPECT_NE(check(rows, {l}, "--report game/demo/other.asm").status, 0);
}

TEST_F(RomLayoutTest, MalformedTableIsRefused) {
  const std::string l = layout(kListing);
  ASSERT_FALSE(l.empty());
  struct Case {
    const char* rows;
    const char* message;
  } cases[] = {
      {"82:8000\tDemo_First\tentry\t-\n", "rom_layout.tsv:2: a row has five columns"},
      {"8:8000\tDemo_First\tentry\t-\t\n", "is not BB:AAAA"},
      {"82:80aa\tDemo_First\tentry\t-\t\n", "is not BB:AAAA"},
      {"82:8000\tDemo_First\tstart\t-\t\n", "the role 'start' is none of"},
      {"82:8000\tDemo_First\tentry\tlda\t\n", "is not a mnemonic in upper case"},
      {"82:8008\tDemo_First\tend\tRTS\t\n", "an end row names no instruction"},
      {"82:8008\tDemo_First\tentry\t-\tpending\n", "a pending row's note reads 'pending: <why>'"},
      {"82:8004\tDemo_First\tloop\t-\t\n02:8000\tDemo_First\tentry\t-\t\n",
       "rom_layout.tsv:3: the row at 02:8000 stands after the one at 82:8004"},
      {"82:8004\tDemo_First\tloop\t-\t\n82:8004\tDemo_First\tloop\t-\t\n", "the row stands already at line 2"},
  };
  for (const Case& c : cases) {
    const CheckRun r = check(c.rows, {l});
    EXPECT_NE(r.status, 0) << c.rows;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.rows << r.err;
  }
}

// The order ignores the mirror bit of the bank: 81:9000 counts as bank $01 and comes before
// 02:8000, which comes before 82:8004. A comment inside the table moves with the row below it,
// while the head comment stays on top even though its next row moves to the end.
TEST_F(RomLayoutTest, SortPutsRowsInOrderAndDropsRepeats) {
  const fs::path table = dir_ / "game" / "rom_layout.tsv";
  std::ofstream(table) << "# head\n"
                       << "82:8004\tB\tloop\t-\t\n"
                       << "# about the entry\n"
                       << "02:8000\tA\tentry\t-\t\n"
                       << "82:8004\tB\tloop\t-\t\n"
                       << "81:9000\tC\tentry\t-\t\n";
  const std::string cmd = std::string(CHECK_PATH) + " --sort '" + table.string() + "'";
  ASSERT_EQ(status_of(std::system(cmd.c_str())), 0);
  // The sorted table replaces the file in place, so the same path is read back.
  EXPECT_EQ(slurp(table), "# head\n81:9000\tC\tentry\t-\t\n# about the entry\n02:8000\tA\tentry\t-\t\n"
                          "82:8004\tB\tloop\t-\t\n");
}

TEST_F(RomLayoutTest, FillerMustStandRightBeforeItsStatement) {
  std::string listing = kListing;
  listing.replace(listing.find("        nop\n"), 0, "\n");
  std::string err;
  EXPECT_EQ(layout(listing, &err), "");
  EXPECT_NE(err.find("game/demo/family.asm:21: .filler stands on the line right before"), std::string::npos) << err;
  listing = kListing;
  // 37 is the length of the whole directive with its quoted reason, so a bare `.filler` is left.
  listing.replace(listing.find(".filler \"reaches the table's address\""), 37, ".filler");
  EXPECT_EQ(layout(listing, &err), "");
  EXPECT_NE(err.find(".filler needs its reason"), std::string::npos) << err;
}

// `.filler N "why"` marks the N statements on the lines after it, each
// counted; a count outside 1 to 256 or more than the lines that follow is
// refused.
TEST_F(RomLayoutTest, FillerRunMarksEachOfItsStatements) {
  std::string listing = kListing;
  // The 8 characters replaced are `.filler` and its space; the quoted reason stays. The count 2
  // covers `nop` and `rtl`, and as no byte moves, `kAgreeing` still holds.
  listing.replace(listing.find(".filler \"reaches"), 8, ".filler 2 ");
  const std::string l = layout(listing);
  ASSERT_FALSE(l.empty());
  const CheckRun r = check(kAgreeing, {l});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("2 fillers"), std::string::npos) << r.out;

  struct Case {
    const char* count;
    const char* message;
  } cases[] = {{"0", ".filler's count is 1 to 256"},
               {"257", ".filler's count is 1 to 256"},
               {"2x", ".filler's count is 1 to 256"},
               {"3", ".filler N stands right before the N lines"}};
  // 0 and 257 lie just outside the range, `2x` is not a whole number, and 3 is one more than the
  // two statements left in the listing.
  for (const Case& c : cases) {
    std::string bad = kListing;
    // Each case edits a fresh copy, because the search text is gone once a count has been put in.
    bad.replace(bad.find(".filler \"reaches"), 8, std::string(".filler ") + c.count + " ");
    std::string err;
    EXPECT_EQ(layout(bad, &err), "") << c.count;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.count << ": " << err;
  }
}

}  // namespace
