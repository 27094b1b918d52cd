// The recompiler: a listing with directives in, the family's table and
// bodies out - or a refusal that names the listing's line, the row and why.
// The tool runs as the build runs it, on listings written to a temporary
// folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <span>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Generated {
  int status = -1;
  std::string header, source, messages;
};

// Expects `lines` in `source` in this order.
void expect_in_order(const std::string& source, std::span<const char* const> lines) {
  size_t at = 0;
  for (const char* line : lines) {
    const size_t found = source.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << source;
    at = found;
  }
}
void expect_in_order(const std::string& source, std::initializer_list<const char*> lines) {
  expect_in_order(source, std::span<const char* const>(lines.begin(), lines.size()));
}

// `n` direct-page loads, a body's filler of known length.
std::string loads(int n) {
  std::string s;
  for (int i = 0; i < n; i++) s += "        lda $10\n";
  return s;
}

// How often `what` stands in `text`.
size_t count_of(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
  return n;
}

class RecompilerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("recompiler_test_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_ / "game" / "demo");
  }
  void TearDown() override { fs::remove_all(dir_); }

  static std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // The whole game's exit summaries from `listings` (game/demo/other_N.asm)
  // and `listing` (game/demo/family.asm), as the build takes them before any
  // family's bodies; `generate` then reads them. The file's text, or the
  // tool's messages where it fails.
  std::string summarise(const std::string& listing, std::initializer_list<const char*> listings,
                        const std::string& seams = "") {
    std::ofstream(dir_ / "game" / "demo" / "family.asm") << listing;
    std::ofstream(dir_ / "game" / "seams.txt") << seams;
    std::string args = " '" + (dir_ / "game" / "demo" / "family.asm").string() + "'";
    int n = 0;
    for (const char* other : listings) {
      const fs::path path = dir_ / "game" / "demo" / ("other_" + std::to_string(n++) + ".asm");
      std::ofstream(path) << other;
      args += " '" + path.string() + "'";
    }
    exits_ = dir_ / "exits.tsv";
    const std::string cmd = std::string(LISTING_GEN_PATH) + " --exits '" + exits_.string() + "' '" +
                            (dir_ / "game" / "seams.txt").string() + "'" + args + " 2>'" +
                            (dir_ / "exits_messages.txt").string() + "'";
    const int raw = std::system(cmd.c_str());
    if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0) return "failed: " + slurp(dir_ / "exits_messages.txt");
    return slurp(exits_);
  }
  fs::path exits_;  // the summaries `generate` passes on, once `summarise` wrote them

  // Runs the tool on `listing` as game/demo/family.asm, with `seams` as the
  // game's seam table.
  Generated generate(const std::string& listing, const std::string& seams = "") {
    const fs::path asm_path = dir_ / "game" / "demo" / "family.asm";
    std::ofstream(asm_path) << listing;
    const fs::path seams_path = dir_ / "game" / "seams.txt";
    std::ofstream(seams_path) << seams;
    const fs::path out = dir_ / "out";
    fs::create_directories(out);
    const std::string cmd = std::string(LISTING_GEN_PATH) + " '" + asm_path.string() + "' listing::demo_family '" +
                            (out / "family_listing.h").string() + "' '" + (out / "family.h").string() + "' '" +
                            (out / "family.cpp").string() + "' '" + seams_path.string() + "'" +
                            (exits_.empty() ? std::string() : " '" + exits_.string() + "'") + " 2>'" +
                            (out / "messages.txt").string() + "'";
    Generated g;
    const int raw = std::system(cmd.c_str());
    g.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    g.header = slurp(out / "family.h");
    g.source = slurp(out / "family.cpp");
    g.messages = slurp(out / "messages.txt");
    return g;
  }

  // A listing edited in one place (`from` replaced by `to`) that the tool
  // must refuse with `message`.
  struct Refusal {
    const char* what;
    const char* from;
    const char* to;
    const char* message;
  };
  // `base` with its first `from` made `to` (a failure where there is none).
  static std::string edited(const std::string& base, const char* from, const char* to) {
    std::string listing = base;
    const size_t at = listing.find(from);
    if (at == std::string::npos) {
      ADD_FAILURE() << "the listing has no \"" << from << "\"";
      return listing;
    }
    return listing.replace(at, std::strlen(from), to);
  }
  void expect_refused(const std::string& base, std::initializer_list<Refusal> cases) {
    for (const Refusal& c : cases) {
      const Generated g = generate(edited(base, c.from, c.to));
      EXPECT_NE(g.status, 0) << c.what;
      EXPECT_NE(g.messages.find(c.message), std::string::npos) << c.what << ": " << g.messages;
    }
  }

  // A listing edited in one place that must keep its written code: the
  // generated source has no `form` (the case's own where it names one).
  struct NearMiss {
    const char* what;
    const char* from;
    const char* to;
    const char* form = nullptr;
  };
  void expect_near_misses(const std::string& base, const char* form, std::initializer_list<NearMiss> cases) {
    for (const NearMiss& m : cases) {
      SCOPED_TRACE(m.what);
      const Generated miss = generate(edited(base, m.from, m.to));
      ASSERT_EQ(miss.status, 0) << m.what << "\n" << miss.messages;
      EXPECT_EQ(miss.source.find(m.form ? m.form : form), std::string::npos) << m.what << "\n" << miss.source;
    }
  }

  fs::path dir_;
};

// Two routines: the first loops on an inside label, calls out, branches out
// of its body and falls through into the second; a resume row; a seam (in
// the seam table).
constexpr const char* kDemoSeams = "; seams\n$009000  Demo_Callee  OtherFamily DemoFamily\n";
constexpr const char* kTwoRoutines = R"(; demo
.family DemoFamily "a demo family"
.org $008000
        .i16
.routine Demo_First m1x0 fastrom call
First:
        ldy #$0003
Loop:
        jsr $9000               ; a callee elsewhere
.entry Demo_First_8006          ; after the call
AfterCall:
        lda $10,x
        sta $2100
        dey
        bpl Loop
Tail:
        beq Second
Next:
        lda #$01
.routine Demo_Second m0x0|m1x0 one poll
Second:
        rep #$20
        jsl $81C000
AfterLong:
        rts
)";

TEST_F(RecompilerTest, WritesTheTableAndOneOperationPerInstruction) {
  const Generated g = generate(kTwoRoutines, kDemoSeams);
  ASSERT_EQ(g.status, 0) << g.messages;
  // The table: a row per directive, with the words it gave.
  EXPECT_NE(g.header.find("ROW(Demo_First, 0x008000, Demo_First, kM1X0, FASTROM, CALL)"), std::string::npos)
      << g.header;
  EXPECT_NE(g.header.find("ROW(Demo_First_8006, 0x008006, Demo_First, kM1X0, ONE, CALL)"), std::string::npos);
  EXPECT_NE(g.header.find("ROW(Demo_Second, 0x008012, Demo_Second, kM0X0 | kM1X0, ONE, POLL)"), std::string::npos);
  EXPECT_NE(g.header.find("KIT_FAMILY_GUARDED(DemoFamily, \"a demo family\", GAME_FAMILY_DemoFamily)"),
            std::string::npos);

  // The seam: reached through the dispatch table, and its row must be there
  // under its name.
  EXPECT_NE(g.source.find("static_assert(kit_has_row<0x009000>,"), std::string::npos) << g.source;
  EXPECT_NE(g.source.find("static_assert(kit_row_at<0x009000> == &kDemo_Callee,"), std::string::npos);

  // The bodies, in the order the listing gives them.
  const char* const kInOrder[] = {
      // The body works on its own copy of the routine object; its one loop
      // calls out at every turn, so it runs on the record (the call
      // publishes nothing). It is written for either ROM speed (its entry
      // picks one below), and to be taken into a caller's body too
      // (kit_fused_).
      "template <uint8_t kit_fetch_, bool kit_fused_>",
      "[[gnu::always_inline]] inline RoutineResult Demo_First_body(Routine& kit_entry_, [[maybe_unused]] uint16_t at) {",
      "KIT_RECORD_OR_FUSED(kit_entry_, kit_fused_);",
      // It runs in the usual modes (D = 0, binary, native), else the
      // interpreter runs the routine from its entry; its blocks are charged
      // at the speed it was written for.
      "KIT_USUAL_MODES(at);",
      "KIT_FETCH_SPEED(kit_fetch_);",
      "KIT_RESUME(at, 0x8006);",
      // A block that touches no memory is charged with the one it falls
      // into, whose header the flow then goes past.
      "KIT_BLOCK_FELL(0x8000, 0x8003);",
      "k.ldy<8, 16>(imm(0x0003));",
      "KIT_FELL(0x8003);",
      "KIT_BLOCK(0x8003);",
      "KIT_FELL_HERE(0x8003);",
      "KIT_JSR(0x8003, kThroughTable<0x009000>);",
      // ... and so after each call, else the interpreter goes on after it.
      "KIT_USUAL_MODES_AFTER(0x8003, 0x8006);",
      "KIT_BLOCK(0x8006);",
      // After a call the widths are the live ones (the callee may come back
      // with its own) up to a REP/SEP or an immediate whose length holds one.
      "k.lda<0, 0, 0x00>(dpx(0x10));",  // N and Z set again by DEY
      // A register store inside a block: at its instruction's start.
      "KIT_AT_INSTRUCTION(0x8008, (k.sta<0, 0>(ab(0x2100))), 0x8006);",
      "k.dey<0, 0, 0x80C3>();",
      "KIT_BPL_HELD(0x8003);",
      "KIT_BLOCK(0x800E);",
      // A branch out of the body: charged as taken, then a tail jump.
      "if (k.s->flag_z) {",
      "k.taken();",
      "return k.jump(0x800E, game_callee<0x008012>());",
      "KIT_BLOCK(0x8010);",
      "k.lda<8, 0>(imm(0x01));",
      // Falling through into the next routine: a tail jump from the last
      // instruction's address.
      "return k.jump(0x8010, game_callee<0x008012>());",
      // Its copies of its own, and the entry: the copy for the ROM speed in
      // force. Each takes the entry's facts as they are and builds its
      // routine in its own frame.
      "template <uint8_t kit_fetch_>",
      "RoutineResult Demo_First_as(CpuState* kit_s_, KitEntry kit_e_, uint16_t at) {",
      "Routine kit_entry_(kit_s_, kit_e_);",
      "return Demo_First_body<kit_fetch_, false>(kit_entry_, at);",
      "RoutineResult Demo_First(CpuState* kit_s_, KitEntry kit_e_, uint16_t at) {",
      "return k.fast_fetch() ? Demo_First_as<kKitFetchFast>(kit_s_, kit_e_, at) : "
      "Demo_First_as<kKitFetchSlow>(kit_s_, kit_e_, at);",
      // One whose flow never comes back runs on the record itself.
      "[[gnu::always_inline]] inline RoutineResult Demo_Second_body(Routine& kit_entry_, [[maybe_unused]] uint16_t at) {",
      "KIT_RECORD_OR_FUSED(kit_entry_, kit_fused_);",
      "k.rep(0x20);",
      "KIT_JSL(0x8014, game_callee<0x81C000>());",
      "KIT_USUAL_MODES_AFTER(0x8014, 0x8018);",
      "KIT_BLOCK(0x8018);",
      "return k.rts(0x8018);",
      "KIT_FAMILY_DEFINE(GAME_FAMILY_DemoFamily)",
      // The ROM guard: each routine's executed bytes (its own, not the
      // routine it falls into) and its rows, the FastROM copy at bank $80.
      "constexpr RomGuardSpan kGuardSpans0[] = {{0x008000, 18}, };",
      "constexpr RomGuardRow kGuardRows0[] = {{\"Demo_First\", 0x008000, 0x00}, {\"Demo_First_FastRom\", 0x808000, "
      "0x80}, {\"Demo_First_8006\", 0x008006, 0x00}, };",
      "constexpr RomGuardSpan kGuardSpans1[] = {{0x008012, 7}, };",
      "{\"Demo_Second\", kGuardRows1, 1, kGuardSpans1, 1},",
      "const RomGuardFamily kDemoFamilyGuard = {\"a demo family\", &kit_listing_, kGuardRoutines, 2};",
  };
  expect_in_order(g.source, kInOrder);
}

// The bodies run in the usual modes (D = 0, binary, native): checked at the
// entry and after every instruction that may change them, where the
// interpreter goes on where they are not the usual ones (from inside a block,
// the block's rest given back first). An interrupt entry's body (it comes in
// the interrupted code's modes) and a body with such a check inside a block
// that its rows shape read the modes from the record.
// A body keeps its registers in a record of its own where one of its loops
// runs without a call out of line, or with one in 24 instructions or more;
// where every loop calls out (a JSL, a JSR through the table or a seam) more
// often, each call would publish and take back every field, and the body
// runs on the record. A loop reaches back as far as a jump back from inside
// it goes.
TEST_F(RecompilerTest, ABodyKeepsItsOwnRecordWhereALoopRunsWithoutACallOut) {
  const struct {
    const char* what;
    const char* loop;  // the loop's instructions before `dey / bne Loop`
    bool own;
  } kCases[] = {
      {"a loop of its own", "        lda $10\n", true},
      {"a JSL in the loop", "        jsl $81C000\n", false},
      {"a JSR through the table in the loop", "        jsr $9000\n", false},
      {"a JSR into a row of the family", "        jsr Leaf\n", true},
      {"a JSL among 23 instructions of the loop", "        jsl $81C000\n        lda $10\n        lda $10\n"
       "        lda $10\n        lda $10\n        lda $10\n        lda $10\n        lda $10\n        lda $10\n"
       "        lda $10\n        lda $10\n        lda $10\n        lda $10\n        lda $10\n        lda $10\n"
       "        lda $10\n        lda $10\n        lda $10\n        lda $10\n        lda $10\n        lda $10\n", false},
      {"a JSL among 24", "        jsl $81C000\n        lda $10\n        lda $10\n        lda $10\n        lda $10\n"
       "        lda $10\n        lda $10\n        lda $10\n        lda $10\n        lda $10\n        lda $10\n"
       "        lda $10\n        lda $10\n        lda $10\n        lda $10\n        lda $10\n        lda $10\n"
       "        lda $10\n        lda $10\n        lda $10\n        lda $10\n        lda $10\n", true},
      {"a call out on the way to an inner loop of its own",
       "        jsl $81C000\nInner:\n        dex\n        bne Inner\nInnerDone:\n", true},
      {"a branch back to a jump to the loop's head, past a JSL",
       "        jsl $81C000\n        bra Test\nAgain:\n        jmp Loop\nTest:\n        cpx #$0000\n"
       "        bne Again\nNext:\n", false},
  };
  for (const auto& c : kCases) {
    const std::string text = std::string(R"(.family Own "own records"
.org $00D000
        .i16
.routine Own_Loop m1x0 one call
Start:
        ldy #$0003
Loop:
)") + c.loop + R"(        dey
        bne Loop
Done:
        rts
.routine Own_Leaf m1x0 one call
Leaf:
        lda #$01
        rts
)";
    const Generated g = generate(text);
    ASSERT_EQ(g.status, 0) << c.what << "\n" << g.messages;
    const size_t at = g.source.find("RoutineResult Own_Loop");
    ASSERT_NE(at, std::string::npos) << c.what << "\n" << g.source;
    const std::string body = g.source.substr(at, g.source.find("\n}\n", at) - at);
    EXPECT_EQ(body.find("KIT_OWN_RECORD") != std::string::npos, c.own) << c.what << "\n" << body;
  }
}

// A short body (32 instructions at most) whose straight way - on past every
// conditional branch, along unconditional jumps - comes to a return without
// entering its loop runs on the record: the loop lies behind a taken forward
// branch, and the copies would cost every call that takes the straight way.
// A guard whose taken branch skips the loop leaves the loop on that way.
TEST_F(RecompilerTest, AShortBodyWhoseStraightWayReturnsWithoutItsLoopRunsOnTheRecord) {
  const struct {
    const char* what;
    std::string code;  // the body up to its loop at Loop (which ends in Done's RTS)
    bool own;
  } kCases[] = {
      {"the loop behind a taken branch, the straight way returning", "        bne Loop\nNear:\n        rts\n", false},
      {"the straight way jumping to a return past the loop",
       "        bne Loop\nNear:\n        lda $12\n        bra Done\n", false},
      {"the straight way calling on its way to the return",
       "        bne Loop\nNear:\n        jsl $81C000\n        rts\n", false},
      {"a guard skipping the loop", "        beq Done\nGuarded:\n", true},
      {"the straight way running into the loop", "        bne Near\nFar:\n        lda $12\nNear:\n", true},
      {"the straight way returning, 33 instructions",
       "        bne Loop\nNear:\n" + loads(25) + "        rts\n", true},
      {"the straight way returning, 32 instructions",
       "        bne Loop\nNear:\n" + loads(24) + "        rts\n", false},
  };
  for (const auto& c : kCases) {
    const std::string text = R"(.family Own "own records"
.org $00D000
        .i16
.routine Own_Search m1x0 one call
Start:
        lda $10
)" + c.code + R"(Loop:
        cmp $20,x
        inx
        dey
        bpl Loop
Done:
        rts
)";
    const Generated g = generate(text);
    ASSERT_EQ(g.status, 0) << c.what << "\n" << g.messages;
    const size_t at = g.source.find("RoutineResult Own_Search");
    ASSERT_NE(at, std::string::npos) << c.what << "\n" << g.source;
    const std::string body = g.source.substr(at, g.source.find("\n}\n", at) - at);
    EXPECT_EQ(body.find("KIT_OWN_RECORD") != std::string::npos, c.own) << c.what << "\n" << body;
  }
}

// A body without a loop keeps a record of its own where it holds 96
// instructions or more, and 32 for each call it makes and for the copies at
// its ends; a shorter one runs on the record, and so does one whose loop
// calls out too often for its own record, however long the rest.
TEST_F(RecompilerTest, ALongBodyWithoutALoopKeepsItsOwnRecord) {
  const struct {
    const char* what;
    std::string code;  // the instructions before its RTS
    bool own;
  } kCases[] = {
      {"95 instructions", loads(94), false},
      {"96 instructions", loads(95), true},
      {"a JSL among 96", "        jsl $81C000\n" + loads(94), true},
      {"two JSLs among 127", "        jsl $81C000\n        jsl $81C000\n" + loads(124), false},
      {"two JSLs among 128", "        jsl $81C000\n        jsl $81C000\n" + loads(125), true},
      {"a JSR into a row of the family and a JSL among 127",
       "        jsr Leaf\n        jsl $81C000\n" + loads(124), false},
      {"a branch forward among 96", "        beq Skip\nOn:\n" + loads(10) + "Skip:\n" + loads(84), true},
      {"a loop calling out, among 200", "Again:\n        jsl $81C000\n        bne Again\nAfter:\n" + loads(197), false},
  };
  for (const auto& c : kCases) {
    const std::string text = R"(.family Own "own records"
.org $00D000
        .i16
.routine Own_Straight m1x0 one call
Start:
)" + c.code + R"(        rts
.routine Own_Leaf m1x0 one call
Leaf:
        lda #$01
        rts
)";
    const Generated g = generate(text);
    ASSERT_EQ(g.status, 0) << c.what << "\n" << g.messages;
    const size_t at = g.source.find("RoutineResult Own_Straight");
    ASSERT_NE(at, std::string::npos) << c.what << "\n" << g.source;
    const std::string body = g.source.substr(at, g.source.find("\n}\n", at) - at);
    EXPECT_EQ(body.find("KIT_OWN_RECORD") != std::string::npos, c.own) << c.what << "\n" << body;
  }
}

TEST_F(RecompilerTest, TheUsualModesAreCheckedWhereTheGuestMayChangeThem) {
  const Generated g = generate(R"(.family Modes "modes"
.org $00B000
        .a8
        .i8
.routine Modes_Interrupt any one interrupt
Interrupt:
        phd
        pea $0000
        pld
        rti
.routine Modes_Call m1x1 one call
Call:
        jsr $B100
After:
        pld
        sep #$08
        rep #$08
        plp
        tcd
        xce
        sed
        jsl $01B200
        rts
Done:
        rts
.routine Modes_Joined m1x1 one call
Joined:
        jsr $B100
.entry Modes_Joined_B01B join Joined_Rest
Joined_Call:
        plp
Joined_Rest:
        rts
)");
  ASSERT_EQ(g.status, 0) << g.messages;
  // A body written for either ROM speed is Name_body; one written once, Name.
  auto body = [&](const char* name) {
    size_t from = g.source.find(std::string("RoutineResult ") + name + "_body(");
    if (from == std::string::npos) from = g.source.find(std::string("RoutineResult ") + name + "(");
    return from == std::string::npos ? std::string() : g.source.substr(from, g.source.find("\n}\n", from) - from);
  };
  const std::string interrupt = body("Modes_Interrupt"), call = body("Modes_Call");
  ASSERT_FALSE(interrupt.empty()) << g.source;
  EXPECT_EQ(interrupt.find("KIT_USUAL_MODES"), std::string::npos) << interrupt;
  // Only a body in the usual modes is written for either ROM speed (the
  // modes' checks see to the speed too).
  EXPECT_EQ(interrupt.find("KIT_FETCH_SPEED"), std::string::npos) << interrupt;
  EXPECT_NE(call.find("KIT_FETCH_SPEED(kit_fetch_);"), std::string::npos) << call;
  expect_in_order(call, {"KIT_USUAL_MODES(at);", "KIT_JSR(0xB006, game_callee<0x00B100>());",
                         "KIT_USUAL_MODES_AFTER(0xB006, 0xB009);",  // a block starts there
                         // PLD and TCD change only D of the modes; SEP, PLP and SED
                         // only the decimal flag; XCE and a call may change any.
                         "k.pld();", "KIT_USUAL_MODES_AFTER_INSIDE_DP(0xB009, 0xB00A, 0xB009);",
                         "k.sep(0x08);", "KIT_USUAL_MODES_AFTER_INSIDE_D(0xB00A, 0xB00C, 0xB009);",
                         "k.rep(0x08);", "k.plp();", "KIT_USUAL_MODES_AFTER_INSIDE_D(0xB00E, 0xB00F, 0xB009);",
                         "k.tcd();", "KIT_USUAL_MODES_AFTER_INSIDE_DP(0xB00F, 0xB010, 0xB009);", "k.xce();",
                         "KIT_USUAL_MODES_AFTER_INSIDE(0xB010, 0xB011, 0xB009);", "k.sed();",
                         "KIT_USUAL_MODES_AFTER_INSIDE_D(0xB011, 0xB012, 0xB009);", "KIT_JSL(0xB012,",
                         "KIT_USUAL_MODES_AFTER_INSIDE(0xB012, 0xB016, 0xB009);", "return k.rts(0xB016);"});
  // REP only clears flags: nothing to check after it.
  EXPECT_GT(call.find("KIT_USUAL_MODES", call.find("k.rep(0x08);")), call.find("k.plp();"));
  // The row that joins the block after the PLP gives its block another end.
  const std::string joined = body("Modes_Joined");
  ASSERT_FALSE(joined.empty()) << g.source;
  EXPECT_EQ(joined.find("KIT_USUAL_MODES"), std::string::npos) << joined;
  EXPECT_EQ(joined.find("KIT_FETCH_SPEED"), std::string::npos) << joined;
}

// A body that stores nothing, pushes and pulls nothing, leaves S alone and
// calls nothing returns without reading its return address back to compare
// (k.rts_held): nothing it runs can have changed the slots.
TEST_F(RecompilerTest, AReturnIsHeldWhereNothingInTheBodyCanChangeItsSlots) {
  const Generated g = generate(R"(.family Held "held returns"
.org $00B000
        .a8
        .i8
.routine Held_Bare m1x1 one call
Bare:
        rts
.routine Held_Reads m1x1 one call
Reads:
        lda $10
        ldx $1234
        cmp #$01
        bne Reads_Done
Reads_Next:
        inc a
        asl a
Reads_Done:
        rtl
.routine Held_StoreDp m1x1 one call
StoreDp:
        sta $10
        rts
.routine Held_StoreLong m1x1 one call
StoreLong:
        sta $7E0100
        rts
.routine Held_IncMemory m1x1 one call
IncMemory:
        inc $10
        rts
.routine Held_PushPull m1x1 one call
PushPull:
        pha
        pla
        rts
.routine Held_Txs m1x1 one call
Txs:
        txs
        rts
.routine Held_Calls m1x1 one call
Calls:
        jsr $B100
        rts
)");
  ASSERT_EQ(g.status, 0) << g.messages;
  auto body = [&](const std::string& name) {
    size_t from = g.source.find("RoutineResult " + name + "_body(");
    if (from == std::string::npos) from = g.source.find("RoutineResult " + name + "(");
    return from == std::string::npos ? std::string() : g.source.substr(from, g.source.find("\n}\n", from) - from);
  };
  const struct {
    const char* name;
    const char* ret;
  } cases[] = {
      {"Held_Bare", "return k.rts_held(0xB000);"}, {"Held_Reads", "return k.rtl_held(0xB00C);"},
      {"Held_StoreDp", "return k.rts(0xB00F);"},   {"Held_StoreLong", "return k.rts(0xB014);"},
      {"Held_IncMemory", "return k.rts(0xB017);"}, {"Held_PushPull", "return k.rts(0xB01A);"},
      {"Held_Txs", "return k.rts(0xB01C);"},       {"Held_Calls", "return k.rts(0xB020);"},
  };
  for (const auto& c : cases) {
    const std::string b = body(c.name);
    ASSERT_FALSE(b.empty()) << c.name << "\n" << g.source;
    EXPECT_NE(b.find(c.ret), std::string::npos) << c.name << "\n" << b;
  }
}

TEST_F(RecompilerTest, AChangedInstructionChangesTheBody) {
  std::string planted = kTwoRoutines;
  planted.replace(planted.find("dey"), 3, "iny");
  const Generated a = generate(kTwoRoutines, kDemoSeams), b = generate(planted, kDemoSeams);
  ASSERT_EQ(a.status, 0);
  ASSERT_EQ(b.status, 0) << b.messages;
  EXPECT_NE(b.source.find("k.iny<0, 0, 0x80C3>();"), std::string::npos);
  EXPECT_EQ(b.source.find("k.dey<0, 0"), std::string::npos);
}

// A long operand in a bank of the save-RAM window ($70-$7D, $F0-$FF below
// $8000) takes the forms that look at save RAM's pages in line; long
// operands anywhere else (work RAM, ROM, the registers of a system bank,
// $77:8000 and up) keep the plain ones.
TEST_F(RecompilerTest, LongOperandsInTheSaveRamWindowTakeTheirOwnForms) {
  const Generated g = generate(R"(.family Save "save"
.org $80A000
        .a16
        .i16
.routine Save_Sum m0x0 one call
Sum:
        lda $77000C
        adc $770230,x
        sta $7D7FFE,x
        cmp $F00000
        sbc $FF1234,x
        ora $6F0000
        and $778000
        eor $7E2000,x
        sta $7F0000
        lda $808000
        sta $80420B
        rts
)");
  ASSERT_EQ(g.status, 0) << g.messages;
  const char* kInOrder[] = {
      "(sram_lng(0x77000C));",  "(sram_lngx(0x770230));", "(sram_lngx(0x7D7FFE));", "(sram_lng(0xF00000));",
      "(sram_lngx(0xFF1234));", "(lng(0x6F0000));",       "(lng(0x778000));",       "(lngx(0x7E2000));",
      "(lng(0x7F0000));",       "(lng(0x808000));",       "(lng(0x80420B))",
  };
  expect_in_order(g.source, kInOrder);
}

TEST_F(RecompilerTest, ComputedJumpsAndPushedCalls) {
  const Generated g = generate(R"(.family Jumps "jumps"
.org $00A000
.routine Jumps_Table m1x0 one call
Table:
        pea Back-1
.call_pushed
        jmp ($005D)
Back:
        jmp ($A100,x)
.entry Jumps_Again
Again:
        jml [$0060]
)");
  ASSERT_EQ(g.status, 0) << g.messages;
  EXPECT_NE(g.source.find("k.pea(0xA005);"), std::string::npos) << g.source;
  EXPECT_NE(g.source.find("const uint16_t target = k.pointer16(0x005D);"), std::string::npos);
  EXPECT_NE(g.source.find("KIT_CALL_PUSHED(0xA003, target);"), std::string::npos);
  EXPECT_NE(g.source.find("const uint16_t target = k.program_pointer_x(0xA100);"), std::string::npos);
  // A computed target that is a row of this body is reached by goto.
  EXPECT_NE(g.source.find("if (target == 0xA009) KIT_JMP(0xA009);"), std::string::npos);
  EXPECT_NE(g.source.find("return k.jump_table(0xA006, uint32_t(k.rec->PB) << 16 | target);"), std::string::npos);
  EXPECT_NE(g.source.find("const uint32_t target = k.pointer24(0x0060);"), std::string::npos);
  EXPECT_NE(g.source.find("return k.jump_table(0xA009, target);"), std::string::npos);
}

// A store that may write MEMSEL prices the rest of its block at the ROM
// speed it sets: the code bytes after it up to the next label; a byte store
// at $420C cannot reach $420D, a word store can.
TEST_F(RecompilerTest, AStoreToMemselRepricesTheRestOfItsBlock) {
  const Generated g = generate(R"(.family Speed "speed"
.org $80A000
        .a8
        .i16
.routine Speed_Select m1x0 one call
Select:
        lda #$01
        sta $420D
        sep #$20
        lda $1281
        stz $420C
        sta $80420D
Next:
        rep #$20
        .a16
        sta $420C
        stx $420C
        rts
)");
  ASSERT_EQ(g.status, 0) << g.messages;
  const char* kInOrder[] = {
      "KIT_AT_INSTRUCTION(0xA002, (k.sta<8, 16>(ab(0x420D))), 0xA000);",
      "k.memsel_rest(kit_memsel_, 12);",
      "KIT_AT_INSTRUCTION(0xA00A, (k.stz<8, 16>(ab(0x420C))), 0xA000);",
      "KIT_AT_INSTRUCTION(0xA00D, (k.sta<8, 16>(lng(0x80420D))), 0xA000);",
      "k.memsel_rest(kit_memsel_, 0);",
      "KIT_BLOCK(0xA011);",
      "KIT_AT_INSTRUCTION(0xA013, (k.sta<16, 16>(ab(0x420C))), 0xA011);",
      "k.memsel_rest(kit_memsel_, 4);",
      "KIT_AT_INSTRUCTION(0xA016, (k.stx<16, 16>(ab(0x420C))), 0xA011);",
      "k.memsel_rest(kit_memsel_, 1);",
  };
  expect_in_order(g.source, kInOrder);
  // Four corrections in all: none after the byte store at $420C.
  EXPECT_EQ(count_of(g.source, "k.memsel_rest("), 4u);
  // The body that sets the speed is written once, reading it at every block.
  EXPECT_NE(g.source.find("RoutineResult Speed_Select(CpuState* kit_s_, KitEntry kit_e_, [[maybe_unused]] uint16_t at) {\n"
                          "  Routine kit_entry_(kit_s_, kit_e_);\n"),
            std::string::npos)
      << g.source;
  EXPECT_EQ(g.source.find("KIT_FETCH_SPEED"), std::string::npos) << g.source;
}

// VMADD and the VRAM data word right after it, both word stores timed at
// their instructions in one block, are made by one operation (with an
// immediate load between, by the operation that takes instructions between
// them); a store that starts its block, a byte store, the other order, a
// long operand or a label between leave each store to itself.
TEST_F(RecompilerTest, VmaddAndTheVramWordAfterItAreOneOperation) {
  const Generated g = generate(R"(.family Pairs "pairs"
.org $80B000
        .a16
        .i16
.routine Pairs_Draw m0x0 one call
Draw:
        ldx #$1000
        stx $2116
        sta $2118
        sty $2116
        sta $2118
        stx $2116
        lda #$0001
        sta $2118
        sta $2118
        sta $2116
        sta $002116
        sta $2118
        stx $2116
Next:
        sta $2118
Byte:
        stx $2116
        stx $2116
        sep #$20
        .a8
        sta $2118
        rts
)");
  ASSERT_EQ(g.status, 0) << g.messages;
  const char* kInOrder[] = {
      "KIT_STORE_PAIR(0xB003, 0xB006, k.s->X, (k.vmadd_vram_word(ab(0x2116), kit_store_pair_, k.s->A)), 0xB000);",
      "KIT_STORE_PAIR(0xB009, 0xB00C, k.s->Y, (k.vmadd_vram_word(ab(0x2116), kit_store_pair_, k.s->A)), 0xB000);",
      "KIT_STORE_PAIR(0xB00F, 0xB015, k.s->X, (kit_pair_ = kit_store_pair_), 0xB000);",
      "kit_made_ = vmadd_vram_word_across<false>(k, kit_pair_, ab(0x2116), kit_clock_, uint16_t(k.s->A));",
      "KIT_AT_INSTRUCTION(0xB018, (k.sta<16, 16>(ab(0x2118))), 0xB000);",
      "KIT_AT_INSTRUCTION(0xB01B, (k.sta<16, 16>(ab(0x2116))), 0xB000);",
      "KIT_AT_INSTRUCTION(0xB01E, (k.sta<16, 16>(lng(0x002116))), 0xB000);",
      "KIT_AT_INSTRUCTION(0xB022, (k.sta<16, 16>(ab(0x2118))), 0xB000);",
      "KIT_AT_INSTRUCTION(0xB025, (k.stx<16, 16>(ab(0x2116))), 0xB000);",
      "KIT_BLOCK(0xB028);",
      "k.sta<16, 16>(ab(0x2118));",
      "KIT_BLOCK(0xB02B);",
      "k.stx<16, 16>(ab(0x2116));",
      "KIT_AT_INSTRUCTION(0xB02E, (k.stx<16, 16>(ab(0x2116))), 0xB02B);",
      "KIT_AT_INSTRUCTION(0xB033, (k.sta<8, 16>(ab(0x2118))), 0xB02B);",
  };
  expect_in_order(g.source, kInOrder);
  EXPECT_EQ(count_of(g.source, "KIT_STORE_PAIR("), 3u) << g.source;
}

// A tile row's loop (a code loaded at 8 bits, VMADD from Y and the data
// word as one pair, the indexes stepped and X compared, back to its start)
// makes its pairs in one run after the header, with and without an
// addition before the pair; the same loop comparing Y, or with a label
// inside, keeps to its iterations one by one.
TEST_F(RecompilerTest, ATileRowLoopMakesItsPairsInOneRun) {
  const Generated g = generate(R"(.family Rows "rows"
.org $80B000
        .a16
        .i16
.routine Rows_Draw m0x0 one call
Draw:
        lda #$3800
        ldx #$0000
        ldy #$1800
Upper:
        sep #$20
        .a8
        lda $0E9D,x
        rep #$20
        .a16
        sty $2116
        sta $2118
        iny
        inx
        cpx #$0010
        bne Upper
Lower:
        sep #$20
        .a8
        lda $0E9D,x
        rep #$20
        .a16
        clc
        adc #$0010
        sty $2116
        sta $2118
        iny
        inx
        cpx #$0020
        bne Lower
ByY:
        sep #$20
        .a8
        lda $0E9D,x
        rep #$20
        .a16
        sty $2116
        sta $2118
        iny
        inx
        cpy #$1840
        bne ByY
Split:
        sep #$20
        .a8
        lda $0E9D,x
        rep #$20
        .a16
        sty $2116
Inside:
        sta $2118
        iny
        inx
        cpx #$0040
        bne Split
Done:
        rts
)");
  ASSERT_EQ(g.status, 0) << g.messages;
  const char* kInOrder[] = {
      "KIT_BLOCK(0xB009);",
      "kit_tile_row_loop<kit_listing_block(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), 0xB009), "
      "kit_listing_rest(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), 0xB010, 0xB009), "
      "kit_listing_rest(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), 0xB013, 0xB009), false, ",
      ">(k, 0x0E9D, 0x0000, 0x0010);",
      "KIT_BLOCK(0xB01D);",
      "kit_tile_row_loop<kit_listing_block(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), 0xB01D), "
      "kit_listing_rest(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), 0xB028, 0xB01D), "
      "kit_listing_rest(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), 0xB02B, 0xB01D), true, ",
      ">(k, 0x0E9D, 0x0010, 0x0020);",
  };
  expect_in_order(g.source, kInOrder);
  EXPECT_EQ(count_of(g.source, "kit_tile_row_loop<"), 2u) << g.source;
  EXPECT_NE(g.source.find("#include \"runtime/kit_tile_row.h\""), std::string::npos);
}

// A block that is a whole row of VRAM data words - LDA long,X or abs,X,
// CLC; ADC #imm or not, STA $2118, INX; INX; CPX #imm; BNE to its start -
// makes the words of its iterations in one call; a row compared by Y, one
// with a label inside and one at an 8-bit accumulator keep to their
// iterations.
TEST_F(RecompilerTest, AVramWordRowLoopMakesItsWordsInOneRun) {
  const Generated g = generate(R"(.family Words "words"
.org $80B000
        .a16
        .i16
.routine Words_Draw m0x0 one call
Draw:
        ldx #$0000
Upper:
        lda $83F5DA,x
        sta $2118
        inx
        inx
        cpx #$001E
        bne Upper
Again:
        ldx #$0000
Lower:
        lda $0E9D,x
        clc
        adc #$0010
        sta $2118
        inx
        inx
        cpx #$0008
        bne Lower
ByYFrom:
        ldy #$0000
ByY:
        lda $0E9D,x
        sta $2118
        inx
        inx
        cpy #$0008
        bne ByY
Split:
        lda $0E9D,x
Inside:
        sta $2118
        inx
        inx
        cpx #$0040
        bne Split
ToNarrow:
        sep #$20
        .a8
Narrow:
        lda $0E9D,x
        sta $2118
        inx
        inx
        cpx #$0050
        bne Narrow
Done:
        rts
)");
  ASSERT_EQ(g.status, 0) << g.messages;
  const char* kInOrder[] = {
      "KIT_BLOCK(0xB003);",
      "kit_vram_word_row_loop<kit_listing_block(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), 0xB003), "
      "kit_listing_rest(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), 0xB007, 0xB003), true, false, ",
      ">(k, 0x83F5DA, 0x0000, 0x001E);",
      "KIT_BLOCK(0xB014);",
      "kit_vram_word_row_loop<kit_listing_block(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), 0xB014), "
      "kit_listing_rest(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), 0xB01B, 0xB014), false, true, ",
      ">(k, 0x0E9D, 0x0010, 0x0008);",
  };
  expect_in_order(g.source, kInOrder);
  EXPECT_EQ(count_of(g.source, "kit_vram_word_row_loop<"), 2u) << g.source;
  EXPECT_NE(g.source.find("#include \"runtime/kit_tile_row.h\""), std::string::npos);
}

// Two byte stores to the mode-7 registers or the colour ports right after
// each other in one block, or with an XBA between them, are one operation
// (m7_store_pair): after the XBA the second STA's byte is A's high byte as
// the pair is made, and the XBA is written after the pair, with a way that
// keeps it between the stores where a store may read the registers. A label
// at the XBA or the second store, another instruction between, or a 16-bit
// store leaves each store to itself.
TEST_F(RecompilerTest, ColourAndModeSevenByteStoresPairAlsoAcrossAnXba) {
  const Generated g = generate(R"(.family Colours "colours"
.org $80B000
        .a8
        .i8
.routine Colours_Step m1x1 one call
Step:
        lda #$10
        sta $2121
        sta $2122
        lda #$1F
        sta $2122
        xba
        sta $2122
        xba
        sta $211B
        xba
        stx $211C
        sta $211B
        xba
At:
        sta $2122
        xba
        nop
        sta $2122
        rep #$20
        .a16
        sta $2122
        xba
        sta $2122
        rts
)");
  ASSERT_EQ(g.status, 0) << g.messages;
  const char* kInOrder[] = {
      "KIT_STORE_PAIR(0xB002, 0xB005, k.s->A, (k.m7_store_pair(ab(0x2121), kit_store_pair_, 0x2122, uint8_t(k.s->A))), "
      "0xB000);",
      "if (__builtin_expect(!k.stores_read_registers(), 1)) {",
      "KIT_STORE_PAIR(0xB00A, 0xB00E, k.s->A, (k.m7_store_pair(ab(0x2122), kit_store_pair_, 0x2122, uint8_t(k.s->A >> "
      "8))), 0xB000);",
      "KIT_AT_INSTRUCTION(0xB00A, (k.sta<8, 8>(ab(0x2122))), 0xB000);",
      "k.xba();",
      "KIT_AT_INSTRUCTION(0xB00E, (k.sta<8, 8>(ab(0x2122))), 0xB000);",
      "k.xba();",
      "k.xba();  // xba",
      "KIT_STORE_PAIR(0xB012, 0xB016, k.s->A, (k.m7_store_pair(ab(0x211B), kit_store_pair_, 0x211C, uint8_t(k.s->X))), "
      "0xB000);",
      "KIT_AT_INSTRUCTION(0xB019, (k.sta<8, 8>(ab(0x211B))), 0xB000);",
      "KIT_BLOCK(0xB01D);",
      "k.sta<8, 8>(ab(0x2122));",
      "KIT_AT_INSTRUCTION(0xB022, (k.sta<8, 8>(ab(0x2122))), 0xB01D);",
      "KIT_AT_INSTRUCTION(0xB027, (k.sta<16, 8>(ab(0x2122))), 0xB01D);",
      "KIT_AT_INSTRUCTION(0xB02B, (k.sta<16, 8>(ab(0x2122))), 0xB01D);",
  };
  expect_in_order(g.source, kInOrder);
  EXPECT_EQ(count_of(g.source, "KIT_STORE_PAIR("), 3u) << g.source;
}

// A colour word's pair across its XBA with `lda #n / sta $2121` right after
// it in the same block is one operation with that store
// (kit::colour_word_address): CGADD's store is written where it stands, made
// only where the operation did not make it, and only a source with such a
// group includes its header. CGADD stored from X, an instruction between the
// load and the store, or a label at the store leaves the pair to itself.
TEST_F(RecompilerTest, AColourWordAndTheAddressStoredAfterItAreOneOperation) {
  const Generated g = generate(R"(.family Colours "colours"
.org $80B000
        .a8
        .i8
.routine Colours_Cycle m1x1 one call
Cycle:
        lda #$6F
        sta $2121
        lda $10
        sta $2122
        xba
        sta $2122
        lda #$6E
        sta $2121
        lda $10
        sta $2122
        xba
        sta $2122
        ldx #$6D
        stx $2121
        lda $10
        sta $2122
        xba
        sta $2122
        lda #$6C
        nop
        sta $2121
        lda $10
        sta $2122
        xba
        sta $2122
        lda #$6B
At:
        sta $2121
        rts
)");
  ASSERT_EQ(g.status, 0) << g.messages;
  const char* kInOrder[] = {
      "KIT_AT_INSTRUCTION(0xB002, (k.sta<8, 8>(ab(0x2121))), 0xB000);",
      "{  // the colour word and the address after it",
      "bool kit_colour_made_ = false;",
      "if (__builtin_expect(!k.stores_read_registers(), 1)) {",
      "KIT_COLOUR_WORD_ADDRESS(0xB007, 0xB00B, 0xB010, k.s->A, 0x6E, ab(0x2122), kit_colour_made_, 0xB000);",
      "if (!kit_colour_made_) KIT_STORE_PAIR(0xB007, 0xB00B, k.s->A, (k.m7_store_pair(ab(0x2122), kit_store_pair_, "
      "0x2122, uint8_t(k.s->A >> 8))), 0xB000);",
      "} else {",
      "KIT_AT_INSTRUCTION(0xB007, (k.sta<8, 8>(ab(0x2122))), 0xB000);",
      "k.xba();  // xba",
      "k.lda<8, 8, 0x00>(imm(0x6E));",
      "if (!kit_colour_made_) KIT_AT_INSTRUCTION(0xB010, (k.sta<8, 8>(ab(0x2121))), 0xB000);",
      "}  // the colour word and the address after it",
      "KIT_STORE_PAIR(0xB015, 0xB019, k.s->A,",
      "KIT_AT_INSTRUCTION(0xB01E, (k.stx<8, 8>(ab(0x2121))), 0xB000);",
      "KIT_STORE_PAIR(0xB023, 0xB027, k.s->A,",
      "KIT_AT_INSTRUCTION(0xB02D, (k.sta<8, 8>(ab(0x2121))), 0xB000);",
      "KIT_STORE_PAIR(0xB032, 0xB036, k.s->A,",
      "KIT_BLOCK(0xB03B);",
      "k.sta<8, 8>(ab(0x2121));",
  };
  expect_in_order(g.source, kInOrder);
  EXPECT_EQ(count_of(g.source, "KIT_COLOUR_WORD_ADDRESS("), 1u) << g.source;
  EXPECT_EQ(count_of(g.source, "KIT_STORE_PAIR("), 4u) << g.source;
  EXPECT_NE(g.source.find("#include \"runtime/kit_colour_stores.h\""), std::string::npos);
}

// VMADD and a VRAM data word with one to three instructions between them in
// one block are one call (vmadd_vram_word_across), the instructions written
// in each way: ones that make no access (immediate loads and arithmetic),
// or a direct-page word load first, whose address the way's test is handed,
// with such instructions after it that read no flag the load and they did
// not write (ADC after CLC), written a third time where the call makes
// neither store. An ADC
// reading the carry from before the load, a store, an INX or a REP between,
// four instructions or a label between leave each store to itself; only a
// source with such a pair includes its header.
TEST_F(RecompilerTest, VmaddAndAVramWordWithInstructionsBetweenAreOneCall) {
  const Generated g = generate(R"(.family Across "across"
.org $80B000
        .a16
        .i16
.routine Across_Draw m0x0 one call
Draw:
        ldx #$1000
        stx $2116
        lda #$3859
        sta $2118
        sta $2116
        lda $00
        clc
        adc #$0010
        sta $2118
        sty $2116
        ldx #$0064
        lda #$0001
        ora #$0100
        sta $2118
        sta $2116
        lda $02
        adc #$0010
        sta $2118
        sta $2116
        lda $00
        sta $04
        sta $2118
        stx $2116
        inx
        sta $2118
        stx $2116
        lda #$0001
        clc
        adc #$0002
        ora #$0100
        sta $2118
        stx $2116
        rep #$20
        sta $2118
        stx $2116
        lda #$0001
Next:
        sta $2118
        rts
)");
  ASSERT_EQ(g.status, 0) << g.messages;
  const char* kInOrder[] = {
      "#include \"runtime/kit_block_stores.h\"",
      // Immediate loads: the load before the one call where it is made, and
      // after VMADD's store where not.
      "KIT_STORE_PAIR(0xB003, 0xB009, k.s->X, (kit_pair_ = kit_store_pair_), 0xB000);",
      "if (vmadd_vram_word_across_ahead<false>(k, ab(0x2116), Ea{})) {",
      "k.lda<16, 16, 0x00>(imm(0x3859));",
      "kit_made_ = vmadd_vram_word_across<false>(k, kit_pair_, ab(0x2116), kit_clock_, uint16_t(k.s->A));",
      "} else {\n      k.stx<16, 16>(ab(0x2116));\n  k.lda<16, 16, 0x00>(imm(0x3859));",
      "if (!kit_made_) {\n      k.s->block_start_master = k.s->master_cycles - kit_pair_.rest;\n"
      "      k.sta<16, 16>(ab(0x2118));\n    }",
      // A direct-page load: run again where the call makes neither store.
      "KIT_STORE_PAIR(0xB00C, 0xB015, k.s->A, (kit_pair_ = kit_store_pair_), 0xB000);",
      "if (vmadd_vram_word_across_ahead<true>(k, ab(0x2116), k.ea(dp(0x00)))) {",
      "k.lda<16, 16, 0x00>(dp(0x00));",
      "k.adc<16, 16, 0x01>(imm(0x0010));",
      "kit_made_ = vmadd_vram_word_across<true>(k, kit_pair_, ab(0x2116), kit_clock_, uint16_t(k.s->A));",
      "if (!kit_made_) {  // VMADD made: the instructions between again\n  k.lda<16, 16, 0x00>(dp(0x00));",
      "} else {\n      k.sta<16, 16>(ab(0x2116));\n  k.lda<16, 16, 0x00>(dp(0x00));",
      "KIT_STORE_PAIR(0xB018, 0xB024, k.s->Y, (kit_pair_ = kit_store_pair_), 0xB000);",
      "k.ora<16, 16, 0x00>(imm(0x0100));",
      "kit_made_ = vmadd_vram_word_across<false>(k, kit_pair_, ab(0x2116), kit_clock_, uint16_t(k.s->A));",
      "KIT_AT_INSTRUCTION(0xB027, (k.sta<16, 16>(ab(0x2116))), 0xB000);",
      "KIT_AT_INSTRUCTION(0xB02F, (k.sta<16, 16>(ab(0x2118))), 0xB000);",
      "KIT_AT_INSTRUCTION(0xB032, (k.sta<16, 16>(ab(0x2116))), 0xB000);",
      "KIT_AT_INSTRUCTION(0xB039, (k.sta<16, 16>(ab(0x2118))), 0xB000);",
      "KIT_AT_INSTRUCTION(0xB03C, (k.stx<16, 16>(ab(0x2116))), 0xB000);",
      "KIT_AT_INSTRUCTION(0xB040, (k.sta<16, 16>(ab(0x2118))), 0xB000);",
      "KIT_AT_INSTRUCTION(0xB043, (k.stx<16, 16>(ab(0x2116))), 0xB000);",
      "KIT_AT_INSTRUCTION(0xB050, (k.sta<16, 16>(ab(0x2118))), 0xB000);",
      "KIT_AT_INSTRUCTION(0xB053, (k.stx<16, 16>(ab(0x2116))), 0xB000);",
      "KIT_AT_INSTRUCTION(0xB058, (k.sta<16, 16>(ab(0x2118))), 0xB000);",
      "KIT_AT_INSTRUCTION(0xB05B, (k.stx<16, 16>(ab(0x2116))), 0xB000);",
      "KIT_BLOCK(0xB061);",
      "k.sta<16, 16>(ab(0x2118));",
  };
  expect_in_order(g.source, kInOrder);
  EXPECT_EQ(count_of(g.source, "vmadd_vram_word_across_ahead<"), 3u) << g.source;
  EXPECT_EQ(count_of(g.source, "k.lda<16, 16, 0x00>(dp(0x00));  // lda $00"), 4u) << g.source;
  const Generated plain = generate(R"(.family Plain "plain"
.org $80B000
        .a16
        .i16
.routine Plain_Draw m0x0 one call
Draw:
        stx $2116
        sta $2118
        rts
)");
  ASSERT_EQ(plain.status, 0) << plain.messages;
  EXPECT_EQ(plain.source.find("kit_block_stores.h"), std::string::npos) << plain.source;
}

// A pushed call whose callee may back out to a label of the caller: the
// caller's call notes its activation, the callee's jump there ends its own
// activation where that caller waits (else it is a tail jump), the
// callee's body does not take in the caller's code, and the caller's RTS
// takes a return address stacked by an earlier call inside its body.
TEST_F(RecompilerTest, PushedCallsWithABackOut) {
  const Generated g = generate(R"(.family Back "back-outs"
.org $00A000
.routine Back_Menu m1x0 one call
Menu:
        lda #$01
Show:
        sta $AC
        pea Return-1
.call_pushed back Show
        jmp ($005D)
Return:
        rts
.routine Back_Action m0x0 one call
Action:
        nop
        brl Show
)");
  ASSERT_EQ(g.status, 0) << g.messages;
  EXPECT_NE(g.source.find("KitBackOut kit_back_A002;"), std::string::npos) << g.source;
  EXPECT_NE(g.source.find("KitBackOutScope kit_back_scope_{kit_back_A002, k.record()};"), std::string::npos);
  EXPECT_NE(g.source.find("kit_backed_ = kit_back_scope_.taken();"), std::string::npos) << g.source;
  // Where the callee or its back-out left other modes, the interpreter goes on where the flow does.
  EXPECT_NE(g.source.find("KIT_USUAL_MODES_AFTER(0xA007, (kit_backed_ ? 0xA002 : 0xA00A));"), std::string::npos);
  EXPECT_NE(g.source.find("if (kit_backed_) KIT_JMP(0xA002);"), std::string::npos);
  EXPECT_NE(g.source.find("if (k.return_inside(0xA00A)) KIT_JMP(0xA00A);"), std::string::npos);
  EXPECT_NE(g.source.find("if (k.backs_into(kit_back_A002)) return k.back_out(kit_back_A002);"), std::string::npos);
  EXPECT_NE(g.source.find("return k.jump(0xA00C, game_callee<0x00A002>());"), std::string::npos);
  const std::string action = g.source.substr(g.source.find("RoutineResult Back_Action("));
  EXPECT_EQ(action.find("KIT_BLOCK(0xA002)"), std::string::npos) << "the menu's code stays out of the action";

  const Generated bad = generate(".family F \"f\"\n.org $008000\n.routine F_A m1x0 one call\nA:\n pea B-1\n"
                                 ".call_pushed back Nowhere\n jmp ($005D)\nB:\n rts\n");
  EXPECT_NE(bad.status, 0);
  EXPECT_NE(bad.messages.find("family.asm:6: .call_pushed takes nothing or the label a callee backs out to"),
            std::string::npos)
      << bad.messages;
}

TEST_F(RecompilerTest, HandWrittenBodiesKeepTheirRows) {
  const Generated g = generate(R"(.family Hand "hand"
.org $00B000
.routine Hand_Main m1x0 one call hand "the interpreter runs part of it"
Main:
        wai
        rts
)");
  ASSERT_EQ(g.status, 0) << g.messages;
  EXPECT_NE(g.header.find("ROW(Hand_Main, 0x00B000, game_hand::Hand_Main, kM1X0, ONE, CALL)"), std::string::npos)
      << g.header;
  EXPECT_NE(g.source.find("RoutineResult Hand_Main(Routine& k, uint16_t at);"), std::string::npos);
  EXPECT_EQ(g.source.find("KIT_BLOCK"), std::string::npos) << "no generated body";
}

TEST_F(RecompilerTest, MirrorAndIncludedRows) {
  std::ofstream(dir_ / "game" / "demo" / "shared.inc") << "Shared:\n        inc $10\nShared_2:\n        rts\n";
  const Generated g = generate(R"(.family Mirror "mirror"
.org $82C000
.routine Mirror_Main m1x0 one call
Main:
        nop
.entry Mirror_Return $02C001
Ret:
        jsr $C010
.entry Mirror_Shared @Shared_2
Later:
        .include "shared.inc"
)");
  ASSERT_EQ(g.status, 0) << g.messages;
  EXPECT_NE(g.header.find("ROW(Mirror_Return, 0x02C001, Mirror_Main, kM1X0, ONE, CALL)"), std::string::npos)
      << g.header;
  EXPECT_NE(g.header.find("ROW(Mirror_Shared, 0x82C006, Mirror_Main, kM1X0, ONE, CALL)"), std::string::npos);
  EXPECT_NE(g.source.find("KIT_RESUME(at, 0xC001);"), std::string::npos) << g.source;
  EXPECT_NE(g.source.find("KIT_RESUME(at, 0xC006);"), std::string::npos);
}

// Listings the recompiler refuses, each with the line and the reason.
TEST_F(RecompilerTest, RefusesWhatItCannotEnterOrSay) {
  struct Case {
    const char* what;
    const char* listing;
    const char* message;
  };
  const Case cases[] = {
      {"a row without a block start",
       ".family F \"f\"\n.org $008000\n.routine F_A m1x0 one call\nA:\n nop\n"
       ".entry F_B\n nop\n rts\n",
       "family.asm:6: the row F_B at $00:8001 is not a block start"},
      {"no family line", ".org $008000\n.routine F_A m1x0 one call\nA:\n rts\n", "has no .family line"},
      {"an entry outside a routine", ".family F \"f\"\n.org $008000\n.entry F_B\nB:\n rts\n",
       "family.asm:3: .entry outside a routine"},
      {"a routine without its words", ".family F \"f\"\n.org $008000\n.routine F_A m1x0\nA:\n rts\n",
       "family.asm:3: .routine needs its m/x, copies and kind"},
      {"an unknown word", ".family F \"f\"\n.org $008000\n.routine F_A m1x0 one call fast\nA:\n rts\n",
       "family.asm:3: unknown word 'fast'"},
      {"an instruction without a native form",
       ".family F \"f\"\n.org $008000\n.routine F_A m1x0 one call\nA:\n wai\n rts\n",
       "family.asm:5: WAI has no native form"},
      {"a pushed call before no jump",
       ".family F \"f\"\n.org $008000\n.routine F_A m1x0 one call\nA:\n.call_pushed\n nop\n rts\n",
       ".call_pushed stands before NOP"},
      {"two rows at one address", ".family F \"f\"\n.org $008000\n.routine F_A m1x0 one call\n.entry F_B\nA:\n rts\n",
       "two rows at $00:8000"},
      {"a mirror address of another bank",
       ".family F \"f\"\n.org $008000\n.routine F_A m1x0 one call $018000\nA:\n rts\n",
       "is not the next instruction's"},
      {"a seam in a listing", ".family F \"f\"\n.seam $009000\n.org $008000\n.routine F_A m1x0 one call\nA:\n rts\n",
       "family.asm:2: a seam is declared once, in the seam table"},
      {"code running into data", ".family F \"f\"\n.org $008000\n.routine F_A m1x0 one call\nA:\n nop\n .byte 1\n",
       "runs into data"},
      {"a row inside a block at a block start",
       ".family F \"f\"\n.org $008000\n.routine F_A m1x0 one call\nA:\n nop\n"
       ".entry F_B inside\nB:\n rts\n",
       "family.asm:6: the row F_B at $00:8001 is a block start"},
      {"a row inside a block at another address",
       ".family F \"f\"\n.org $008000\n.routine F_A m1x0 one call\nA:\n nop\n"
       ".entry F_B inside $008002\n rts\n",
       "family.asm:6: the row address $008002 is not the next instruction's ($00:8001)"},
      {"a mend before an unlabelled instruction",
       ".family F \"f\"\n.org $008000\n.routine F_A m1x0 one call\nA:\n nop\n.mend F_Past \"why\"\n sta $10\n rts\n",
       "family.asm:6: the mend F_Past stands before $00:8001, which has no label: a mend stands before a block"},
      {"a mend without its reason",
       ".family F \"f\"\n.org $008000\n.routine F_A m1x0 one call\nA:\n nop\n.mend F_Past\nB:\n rts\n",
       "family.asm:6: .mend needs a predicate and its reason"},
      {"a mend on a block with no following block",
       ".family F \"f\"\n.org $008000\n.routine F_A m1x0 one call\nA:\n nop\n.mend F_Past \"why\"\nB:\n rts\n",
       "family.asm:6: the mend F_Past before $00:8001 (F_A): no block of the routine follows the block"},
      {"a mend whose next block is another routine's",
       ".family F \"f\"\n.org $008000\n.routine F_A m1x0 one call\nA:\n.mend F_Past \"why\"\nB:\n sta $10\n"
       ".routine F_C m1x0 one call\nC:\n rts\n",
       "family.asm:5: the mend F_Past before $00:8000 (F_A): no block of the routine follows the block"},
      {"a mend in a body written by hand",
       ".family F \"f\"\n.org $008000\n.routine F_A m1x0 one call hand \"why\"\nA:\n nop\n.mend F_Past \"why\"\n"
       "B:\n sta $10\nC:\n rts\n",
       "family.asm:6: the mend F_Past before $00:8001 stands at a block no generated body runs"},
      {"a stretch left to the interpreter without a label",
       ".family F \"f\"\n.org $008000\n.routine F_A m1x0 one call\nA:\n nop\n.interpreter \"why\"\n .byte 0\n",
       "family.asm:6: the stretch left to the interpreter at $00:8001 has no label"},
      {"a stretch left to the interpreter without its reason",
       ".family F \"f\"\n.org $008000\n.routine F_A m1x0 one call\nA:\n nop\n.interpreter\nB:\n .byte 0\n",
       "family.asm:6: .interpreter needs its reason"},
      {"a row that enters a stretch left to the interpreter",
       ".family F \"f\"\n.org $008000\n.routine F_A m1x0 one call\nA:\n beq B\nA_Next:\n rts\n"
       ".interpreter \"why\"\n.entry F_B\nB:\n wai\n",
       "family.asm:9: the row F_B at $00:8003 enters the stretch left to the interpreter (line 8)"},
      {"a mend in a stretch left to the interpreter",
       ".family F \"f\"\n.org $008000\n.routine F_A m1x0 one call\nA:\n beq B\nA_Next:\n rts\n"
       ".interpreter \"why\"\n.mend F_Past \"why\"\nB:\n sta $10\n",
       "family.asm:9: the mend F_Past stands in the stretch left to the interpreter at $00:8003"},
      {"two segments laying bytes at one address",
       ".family F \"f\"\n.org $008000\n.routine F_A m1x0 one call\nA:\n nop\n nop\n rts\n.org $008001\nB:\n rts\n",
       "family.asm:8: the segment at 0x008001-0x008001 overlaps the one at line 2 (0x008000-0x008002)"},
      {"an unlabelled instruction after a conditional branch",
       ".family F \"f\"\n.org $008000\n.routine F_A m1x0 one call\nTop:\n lda $10\n beq Top\n nop\n rts\n",
       "family.asm:7: the instruction at $00:8004 follows the conditional branch at $00:8002 and has no label"},
  };
  for (const Case& c : cases) {
    const Generated g = generate(c.listing);
    EXPECT_NE(g.status, 0) << c.what;
    EXPECT_NE(g.messages.find(c.message), std::string::npos) << c.what << ": " << g.messages;
  }
}

}  // namespace

namespace {

// Two routines that share their exit: each body holds a copy of it, so
// neither leaves its native code for the other's bytes.
TEST_F(RecompilerTest, ASharedExitIsInEveryBodyThatReachesIt) {
  const Generated g = generate(R"(.family Shared "shared exit"
.org $00C000
Out0:
        plp
        rep #$02
        rts
.routine Shared_A m1x0 one call
A:
        lda $10
        bne Out
A_Else:
        bra Out0
.routine Shared_B m1x0 one call
B:
        lda $12
        beq Out0
B_Else:
        inc $12
Out:
        plp
        sep #$02
        rts
)");
  ASSERT_EQ(g.status, 0) << g.messages;
  const size_t a = g.source.find("RoutineResult Shared_A_body("), b = g.source.find("RoutineResult Shared_B_body(");
  ASSERT_NE(a, std::string::npos);
  ASSERT_NE(b, std::string::npos);
  const std::string body_a = g.source.substr(a, b - a), body_b = g.source.substr(b);
  for (const std::string* body : {&body_a, &body_b}) {
    EXPECT_NE(body->find("KIT_BLOCK(0xC010);  // Out"), std::string::npos) << *body;
    EXPECT_NE(body->find("k.sep(0x02);"), std::string::npos) << *body;
    EXPECT_NE(body->find("return k.rts(0xC013);"), std::string::npos) << *body;
    EXPECT_NE(body->find("KIT_BLOCK(0xC000);  // Out0"), std::string::npos) << *body;
    EXPECT_EQ(body->find("k.jump("), std::string::npos) << "no tail jump into the shared bytes:\n" << *body;
  }
  // Each body starts at its routine's first instruction; the exit that lies
  // before it in the listing comes after.
  EXPECT_LT(body_a.find("KIT_BLOCK(0xC004);  // A"), body_a.find("KIT_BLOCK(0xC000);  // Out0"));
  EXPECT_LT(body_b.find("KIT_BLOCK(0xC00A);  // B"), body_b.find("KIT_BLOCK(0xC000);  // Out0"));
}

// A routine entered with either accumulator width: its entry-width push and
// pull take a cycle more at m = 0 than the listing's 8-bit price.
TEST_F(RecompilerTest, EntryWidthInstructionsCountTheirCycle) {
  const Generated g = generate(R"(.family Width "width"
.org $00D000
        .a8
.routine Width_Keep m0x0|m1x0 one call
Keep:
        pha
        php
        sep #$20
        lda $10
        plp
        pla
        rtl
)");
  ASSERT_EQ(g.status, 0) << g.messages;
  const std::string& s = g.source;
  const size_t pha = s.find("k.pha<0, 0>();"), lda = s.find("k.lda<8, 0, 0x00>(dp(0x10));"), pla = s.find("k.pla<0, 0>();");
  ASSERT_NE(pha, std::string::npos);
  EXPECT_NE(s.rfind("if (!k.rec->m) k.s->cycles += 1;", pha), std::string::npos);
  // After SEP #$20 the width is known: no count; after PLP the entry width is back.
  EXPECT_EQ(s.substr(pha, lda - pha).find("cycles +="), std::string::npos) << s;
  EXPECT_NE(s.substr(lda, pla - lda).find("if (!k.rec->m) k.s->cycles += 1;"), std::string::npos) << s;
}

}  // namespace

namespace {

// A block whose instructions touch no memory and change neither D, the
// modes nor the interrupt flag is charged with the block it falls into
// (its header asks for the next event at that block's start); any access,
// or a change the next block's charge or the body's checks depend on,
// keeps the two headers.
TEST_F(RecompilerTest, ABlockWithoutAccessesIsChargedWithTheBlockItFallsInto) {
  struct Case {
    const char* first;  // the instructions of the block that falls into Next
    bool fell;
  };
  const Case cases[] = {
      {"inx\n        txa\n        adc #$0001", true},
      {"xba\n        clc", true},
      {"lda $12", false},       // a direct-page read
      {"pha\n        pla", false},  // the stack
      {"tcd", false},           // D: the next block's direct-page cycle
      {"sep #$20", false},      // the widths
      {"cli", false},           // the interrupt flag
  };
  // The loop's first block is at $E102, the block it falls into after it.
  auto listing = [](const std::string& first) {
    return R"(.family Fell "fell"
.org $00E100
.routine Fell_A m0x0 one call
A:
        ldx $10
Loop:
        )" + first + R"(
Next:
        dex
        bne Loop
Done:
        rts
)";
  };
  for (const Case& c : cases) {
    const Generated g = generate(listing(c.first));
    ASSERT_EQ(g.status, 0) << c.first << "\n" << g.messages;
    const std::string& s = g.source;
    EXPECT_EQ(s.find("KIT_BLOCK_FELL(0xE102, ") != std::string::npos, c.fell) << c.first << "\n" << s;
    EXPECT_EQ(s.find("KIT_FELL(0xE") != std::string::npos, c.fell) << c.first;
    EXPECT_EQ(s.find("KIT_FELL_HERE(0xE") != std::string::npos, c.fell) << c.first;
    if (!c.fell) {
      EXPECT_NE(s.find("KIT_BLOCK(0xE102);"), std::string::npos) << c.first << "\n" << s;
    }
  }
  // Two such blocks in a row: the second, whose header the first's flow
  // goes past, keeps its own charge (it would otherwise take the third's
  // along where the flow comes from the first).
  const Generated g = generate(listing("inx\nMid:\n        iny"));
  ASSERT_EQ(g.status, 0) << g.messages;
  EXPECT_NE(g.source.find("KIT_BLOCK_FELL(0xE102, 0xE103);"), std::string::npos) << g.source;
  EXPECT_NE(g.source.find("KIT_BLOCK(0xE103);"), std::string::npos) << g.source;
  EXPECT_EQ(g.source.find("KIT_BLOCK_FELL(0xE103"), std::string::npos) << g.source;
}

}  // namespace

namespace {

// A branch into another routine's bytes where the listing has no label: thatnamespace {

// A branch into another routine's bytes where the listing has no label: that
// instruction starts a block of the branching body, up to the next label.
TEST_F(RecompilerTest, AnUnlabelledBranchTargetIsABlockOfTheBodyThatBranches) {
  const Generated g = generate(R"(.family Unlabelled "unlabelled"
.org $00E000
.routine Unl_A m1x0 one call
A:
        lda $10
        pla
        rts
.routine Unl_B m1x0 one call
B:
        lda $12
        beq $E002
B_Next:
        rts
)");
  ASSERT_EQ(g.status, 0) << g.messages;
  const std::string body_b = g.source.substr(g.source.find("RoutineResult Unl_B_body("));
  EXPECT_NE(body_b.find("KIT_BEQ_HELD(0xE002);"), std::string::npos) << body_b;
  EXPECT_NE(body_b.find("KIT_BLOCK(0xE002, 0x0E004);  // a branch target"), std::string::npos) << body_b;
  EXPECT_NE(body_b.find("return k.rts(0xE003);"), std::string::npos) << body_b;
  // Within the routine that falls into it, the bytes stay in their block.
  const std::string body_a = g.source.substr(0, g.source.find("RoutineResult Unl_B_body("));
  EXPECT_EQ(body_a.find("KIT_BLOCK(0xE002"), std::string::npos) << body_a;
}

}  // namespace

namespace {

// Rows that enter a block in its middle, go on through other rows, or join
// a block start that only code outside their reach branches to.
constexpr const char* kShapedRows = R"(.family Shaped "shaped rows"
.org $01C000
        .i16
.routine Shaped_Main m1x0 one call
Main:
        ldx #$0003
        bra Test
.entry Shaped_Next join Test
Next:
        iny
        iny
.entry Shaped_Test via Next
Test:
        dex
.entry Shaped_Mid inside
        nop
        bne Next
Done:
        rts
)";

TEST_F(RecompilerTest, RowsInsideABlockAndRowsWithTheirOwnBlocks) {
  const Generated g = generate(kShapedRows);
  ASSERT_EQ(g.status, 0) << g.messages;
  EXPECT_NE(g.header.find("ROW(Shaped_Mid, 0x01C008, Shaped_Main, kM1X0, ONE, CALL)"), std::string::npos) << g.header;
  const char* const kInOrder[] = {
      // The body for the routine's own start (the flags false, at either
      // ROM speed) and for the rows (the speed read at every block).
      "template <bool kit_rows_, uint8_t kit_fetch_, bool kit_fused_>",
      "RoutineResult Shaped_Main_body(Routine& kit_entry_, [[maybe_unused]] uint16_t at) {",
      // Flags of the rows that shape the body, taken once.
      "const bool rows_1 = kit_rows_ && (at == 0xC005);",
      "const bool rows_2 = kit_rows_ && (at == 0xC007);",
      "KIT_RESUME(at, 0xC005);",
      "KIT_RESUME(at, 0xC007);",
      // The row inside a block: its first block from its address to the block's end.
      "if (at == 0xC008) {",
      "KIT_BLOCK(0xC008, 0x0C00B);",
      "goto M_0xC008;",
      "KIT_BLOCK(0xC000);",
      "KIT_JMP(0xC007);",
      // The row at Next charges Test's instructions in its own block.
      // The routine's own start charges Test with Next (Next touches no
      // memory), the rows their own blocks.
      "L_0xC005: __attribute__((unused));",
      "if (RoutineResult kit_r_ = (kit_fell_ = false,",
      "rows_1 ? k.block<kit_listing_block(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), 0xC005, "
      "0x0C00B)>(0xC005) :",
      "k.block_fell<kit_listing_fell(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), 0xC005, "
      "0xC007)>(0xC005, kit_fell_)))",
      // N and Z of the second INY: DEX sets them again, but the rows' copy
      // may go on through another row from there (every flag).
      "k.iny<8, 16, kit_rows_ ? 0xC3 : 0x00>();",
      "KIT_FELL(0xC007);",
      "L_0xC007: __attribute__((unused));",
      "rows_1 ? RoutineResult(0) :",
      "KIT_FELL_HERE(0xC007);",
      "k.dex<8, 16>();",
      "M_0xC008:;",
      "// no operation",
      // The row at Test goes on through the row at Next where it branches back.
      "if (rows_2 && !k.s->flag_z) {",
      "k.taken();",
      "return k.jump(0xC009, game_callee<0x01C005>());",
      "KIT_BNE(0xC005);",
      "return k.rts_held(0xC00B);",
      "RoutineResult Shaped_Main(CpuState* kit_s_, KitEntry kit_e_, uint16_t at) {",
      "if ((at == 0xC005) || (at == 0xC007)) return Shaped_Main_as<true, kKitFetchAsRead>(kit_s_, kit_e_, at);",
      "return k.fast_fetch() ? Shaped_Main_as<false, kKitFetchFast>(kit_s_, kit_e_, at) : Shaped_Main_as<false, "
      "kKitFetchSlow>(kit_s_, kit_e_, at);",
  };
  expect_in_order(g.source, kInOrder);
}

TEST_F(RecompilerTest, RefusesRowWordsTheCodeDoesNotBearOut) {
  expect_refused(kShapedRows, {
      {"a join at a branch target of the row's own code", ".entry Shaped_Test via Next", ".entry Shaped_Test join Next",
       "the row Shaped_Test joins $01:C005, but its own code branches there at $01:C009"},
      {"a via where no row stands", ".entry Shaped_Test via Next", ".entry Shaped_Test via Done",
       "the row Shaped_Test goes via $01:C00B, where no other row of Shaped_Main stands"},
      {"a via the row's code never comes to", ".entry Shaped_Next join Test", ".entry Shaped_Next join Test via Main",
       "the row Shaped_Next goes via $01:C000, but its code never comes there"},
      {"a join of no block start", ".entry Shaped_Next join Test", ".entry Shaped_Next join Nowhere",
       "no label Nowhere in the listing"},
  });
}

}  // namespace

namespace {

// Rows that hand over inside the body: a routine listed in bank $81 with a
// bank-$01 row at its start that hands its branch to Piece over to the row
// there; Piece's own first block takes Tail in. A caller in bank $81 calls
// the routine's row of the bank it runs in.
constexpr const char* kHandOvers = R"(.family Over "hand-overs"
.org $81C000
        .i16
.routine Over_Main_FastRom m1x0 one call
.entry Over_Main m1x0 $01C000 over Piece
Main:
        ldx #$0003
Loop:
        dex
        beq Piece
.entry Over_Next m1x0 $01C006
Next:
        bra Loop
.entry Over_Piece m1x0 $01C008 join Tail
Piece:
        nop
Tail:
        nop
        rts
.routine Over_Caller_FastRom m1x0 one call
Caller:
        jsr $C000
        rts
)";

TEST_F(RecompilerTest, RowsThatHandOverInsideTheBody) {
  const Generated g = generate(kHandOvers);
  ASSERT_EQ(g.status, 0) << g.messages;
  EXPECT_NE(g.header.find("ROW(Over_Main, 0x01C000, Over_Main_FastRom, kM1X0, ONE, CALL)"), std::string::npos)
      << g.header;
  EXPECT_EQ(g.source.find("const bool rows_"), std::string::npos) << "the running row changes: no flags taken once";
  const char* const kInOrder[] = {
      "constexpr RoutineVariants kBanked_81C000 = kit_variants(0x01C000, kM1X0, Over_Main_Native, "
      "&kOver_Main_FastRom);",
      "KIT_RESUME(at, 0xC008);",
      // The bank-$01 row hands its taken branch over: the same body goes on as the row at Piece.
      "if (((at == 0xC000 && (k.rec->PB & 0x80) == 0x00)) && k.flag_held) {  // on as Over_Piece, inside the body",
      "k.taken();",
      "if (RoutineResult kit_r_ = k.hand_over(0xC008, \"Over_Piece\"))",
      "return kit_r_;",
      "at = 0xC008;",
      "KIT_JMP(0xC008);",
      "KIT_BEQ_HELD(0xC008);",
      // Piece's first block runs on through Tail; for every other row Tail starts one.
      "(at == 0xC008) ? k.block<kit_listing_block(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), 0xC008, "
      "0x0C00B)>(0xC008) :",
      "(at == 0xC008) ? RoutineResult(0) :",
      "return k.rts_held(0xC00A);",
      "KIT_JSR(0xC00B, kBanked_81C000);",
  };
  expect_in_order(g.source, kInOrder);

  // Only where the flow comes with the widths named: none here (m = 1).
  std::string widths = kHandOvers;
  widths.replace(widths.find("over Piece"), 10, "over Piece m0x0");
  const Generated w = generate(widths);
  ASSERT_EQ(w.status, 0) << w.messages;
  EXPECT_EQ(w.source.find("k.hand_over("), std::string::npos) << w.source;
}

TEST_F(RecompilerTest, RefusesHandOversTheCodeDoesNotBearOut) {
  const char* const kMain = ".entry Over_Main m1x0 $01C000 over Piece";
  const char* const kPiece = ".entry Over_Piece m1x0 $01C008 join Tail";
  expect_refused(kHandOvers, {
      {"a hand-over where no row stands", kMain, ".entry Over_Main m1x0 $01C000 over Loop",
       "the row Over_Main hands over at $81:C003, where no other row of Over_Main_FastRom starts a block of its own"},
      {"a hand-over to a routine's start in two banks", kPiece, ".entry Over_Piece m1x0 $01C008 join Tail over Main",
       "the row Over_Piece hands over at $81:C000, where no other row"},
      {"a hand-over the row's code never comes to", kPiece, ".entry Over_Piece m1x0 $01C008 join Tail over Next",
       "the row Over_Piece hands over at $81:C006, but its code never comes there"},
      {"a hand-over to no label", kMain, ".entry Over_Main m1x0 $01C000 over Nowhere",
       "no label Nowhere in the listing"},
  });
}

}  // namespace

namespace {

// The seam table: a line the family's calls no longer bear out, or a line
// the table cannot hold, fails the build with the table's line.
TEST_F(RecompilerTest, RefusesStaleOrMalformedSeams) {
  struct Case {
    const char* what;
    const char* seams;
    const char* message;
  };
  const Case cases[] = {
      {"a seam the family no longer calls", "; seams\n\n$009100  Demo_Other  DemoFamily\n",
       "seams.txt:3: the seam $00:9100 (Demo_Other) is stale: no call of DemoFamily reaches it"},
      {"a seam without families", "$009000  Demo_Callee\n", "seams.txt:1: the seam $00:9000 names no family"},
      {"a seam without its row's name", "$009000\n", "seams.txt:1: a seam is `$bbhhll Row Family ...`"},
      {"two lines for one address", "$009000 A DemoFamily\n$009000 A OtherFamily\n",
       "seams.txt:2: a second line for $00:9000"},
  };
  for (const Case& c : cases) {
    const Generated g = generate(kTwoRoutines, c.seams);
    EXPECT_NE(g.status, 0) << c.what;
    EXPECT_NE(g.messages.find(c.message), std::string::npos) << c.what << ": " << g.messages;
  }
  // A line for other families only leaves this family's calls direct.
  const Generated g = generate(kTwoRoutines, "$009000  Demo_Callee  OtherFamily\n");
  ASSERT_EQ(g.status, 0) << g.messages;
  EXPECT_NE(g.source.find("KIT_JSR(0x8003, game_callee<0x009000>());"), std::string::npos) << g.source;
  EXPECT_EQ(g.source.find("kit_has_row"), std::string::npos);
}

}  // namespace

namespace {

// A mend before a block, and a stretch of the listing the interpreter runs.
constexpr const char* kMendedAndInterpreted = R"(.family Mended "mended"
.org $008000
.routine Mended_Main m1x1 one call
Main:
        lda $10
        beq Odd                 ; into the interpreter's stretch
Count:
        tax
.mend Mended_Past "an index past the table is not written"
Store:
        sta $7E2000,x
Next:
        lda $12
        bne Count
Fall:
        inc a                   ; falls into the interpreter's stretch
.interpreter "the bytes after it are the interpreter's"
Odd:
        wai
        .byte $00
After:
        rts
)";

TEST_F(RecompilerTest, AMendBeforeABlockAndAStretchLeftToTheInterpreter) {
  const Generated g = generate(kMendedAndInterpreted);
  ASSERT_EQ(g.status, 0) << g.messages;
  const char* const kInOrder[] = {
      "KIT_BLOCK(0x8000);",
      // A branch into the stretch: charged as taken, then the interpreter at
      // its address in the running bank, uncharged.
      "if (k.flag_held) {",
      "k.taken();",
      "return k.jump_interp(0x8002, uint32_t(k.rec->PB) << 16 | 0x800E);",
      "KIT_BLOCK(0x8004);",
      "k.tax<8, 8>();",
      // The mend: asked at the block's label (a branch or a fall-through
      // alike), before the block's charge and its deadline poll.
      "L_0x8005: __attribute__((unused));  // Store",
      "KIT_MEND(\"an index past the table is not written\");",
      "if (game_mend::Mended_Past(k.record())) KIT_JMP(0x8009);",
      "k.block<kit_listing_block(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), 0x8005)>(0x8005))",
      "k.sta<8, 8>(lngx(0x7E2000));",
      "KIT_BLOCK(0x8009);  // Next",
      "KIT_BNE_HELD(0x8004);",
      "KIT_BLOCK(0x800D);  // Fall",
      "k.inc_a<8, 8>();",
      // Falling into the stretch hands over from the last instruction.
      "return k.jump_interp(0x800D, uint32_t(k.rec->PB) << 16 | 0x800E);",
      "// $00:800E-800F is left to the interpreter: the bytes after it are the interpreter's",
      "KIT_BLOCK(0x8010);  // After",
      // Its bytes are no part of the routine: not compiled, not guarded.
      "constexpr RomGuardSpan kGuardSpans0[] = {{0x008000, 14}, {0x008010, 1}, };",
  };
  expect_in_order(g.source, kInOrder);
  EXPECT_EQ(g.source.find("wai"), std::string::npos) << "the stretch's instruction is not compiled";

  // The header: the predicate and the sites the interpreter's guard is laid
  // from (address, the listing's bytes, predicate, where it goes on, the
  // routine's main row and its m/x).
  const char* const kHeader[] = {
      "#include \"game/mends.h\"",
      "bool Mended_Past(const CpuState* s);",
      "inline constexpr uint8_t kMendedMendBytes0[] = {0x9F, 0x00, 0x20, 0x7E};",
      "{0x008005, kMendedMendBytes0, 4, game_mend::Mended_Past, \"Mended_Past\", 0x008009, 0x008000, kM1X1},",
  };
  for (const char* line : kHeader) EXPECT_NE(g.header.find(line), std::string::npos) << line << "\n" << g.header;

  // A family without mends names none.
  const Generated plain = generate(kTwoRoutines, kDemoSeams);
  ASSERT_EQ(plain.status, 0) << plain.messages;
  EXPECT_EQ(plain.header.find("mend"), std::string::npos) << plain.header;
}

}  // namespace

namespace {

// `.org` moves the address, not the widths: a segment goes on with the
// widths the one before it ends with.
TEST_F(RecompilerTest, OrgKeepsTheWidthsInForce) {
  const Generated g = generate(R"(.family Widths "widths"
.org $00F000
.routine Widths_Main m1x1 one call
Main:
        rep #$30
        jmp Far
.org $00F100
Far:
        lda #$1234
        ldy #$5678
        sep #$20
        jmp Near
.org $00F200
Near:
        lda #$12
        ldx #$9ABC
        rts
)");
  ASSERT_EQ(g.status, 0) << g.messages;
  for (const char* op : {"k.lda<16, 16, 0x00>(imm(0x1234));", "k.ldy<16, 16, 0x00>(imm(0x5678));", "k.lda<8, 16, 0x00>(imm(0x12));",
                         "k.ldx<8, 16>(imm(0x9ABC));"})
    EXPECT_NE(g.source.find(op), std::string::npos) << op << "\n" << g.source;
}

}  // namespace

namespace {

// A block reached with more than one width (after a callee that comes back
// with its own): up to the REP/SEP that sets a width, each instruction is
// charged at the width it runs at - a data byte, and the indexing cycle an
// 8-bit index takes only across a page.
constexpr const char* kLiveWidths = R"(.family Live "live widths"
.org $00E000
        .a16
        .i16
.routine Live_Main m0x0 one call
Main:
        jsr $9000               ; comes back with 8-bit A or index, or not
.live_widths mx "the callee comes back with its own widths"
AfterCall:
        lda $10
        ldx $12
        lda $2000,y
        sep #$20
        .a8
        lda $14
        rep #$10
        .i16
        lda $2000,y
        bne Tail
Plain:
        lda $16
Tail:
        rts
)";

TEST_F(RecompilerTest, ABlockReachedWithEitherWidthIsChargedAtTheLiveOne) {
  const Generated g = generate(kLiveWidths);
  ASSERT_EQ(g.status, 0) << g.messages;
  expect_in_order(g.source, {
                                "KIT_BLOCK(0xE003);  // AfterCall",
                                "if (k.rec->m) k.s->cycles -= 1;  // at the live width",
                                "k.lda<0, 0, 0x00>(dp(0x10));",
                                "if (k.rec->x) k.s->cycles -= 1;  // at the live index width",
                                "k.ldx<0, 0, 0x00>(dp(0x12));",
                                "if (k.rec->m) k.s->cycles -= 1;",
                                "if (k.rec->x) {",
                                "k.s->cycles -= 1;",
                                "k.s->master_cycles -= 6;",
                                "k.lda<0, 0, 0x00>(aby(0x2000));",
                                "k.sep(0x20);",
                                // m is the listing's after SEP #$20; x is still live.
                                "k.lda<8, 0, 0x00>(dp(0x14));",
                                "k.rep(0x10);",
                                "k.lda<8, 16, 0x2C3>(aby(0x2000));",
                                "KIT_BLOCK(0xE015);  // Plain",
                                "k.lda<8, 16>(dp(0x16));",
                            });
  const size_t sep = g.source.find("k.sep(0x20);"), rep = g.source.find("k.rep(0x10);");
  const std::string between = g.source.substr(sep, rep - sep), after = g.source.substr(rep);
  EXPECT_EQ(between.find("k.rec->m)"), std::string::npos) << "no width correction for m after SEP #$20\n" << between;
  EXPECT_EQ(after.find("k.s->cycles"), std::string::npos) << "nothing live after REP #$10 and past the block\n"
                                                          << after;
  // Without the directive the block is the listing's.
  std::string plain = kLiveWidths;
  plain.erase(plain.find(".live_widths"), plain.find("AfterCall:") - plain.find(".live_widths"));
  const Generated p = generate(plain);
  ASSERT_EQ(p.status, 0) << p.messages;
  EXPECT_EQ(p.source.find("k.s->cycles"), std::string::npos) << p.source;
}

// A block whose layout follows the flags a callee comes back with: with the
// flags named, the joined label starts no block (one charge, one poll, up to
// the next block start); otherwise each label is a block.
constexpr const char* kLiveLayout = R"(.family Layout "live layout"
.org $00E100
        .a8
        .i8
.routine Layout_Main m1x1 one call
Main:
        jsr $9000               ; may come back with m = 0, x = 1
.live_layout m0x1|m0x0 join Test "a 16-bit accumulator after the call: one block up to the branch"
Answer:
        sep #$20
Test:
        cmp #$00
        bmi Main
Zero:
        rts
)";

TEST_F(RecompilerTest, ALayoutChosenByTheLiveFlagsAfterACall) {
  const Generated g = generate(kLiveLayout);
  ASSERT_EQ(g.status, 0) << g.messages;
  expect_in_order(
      g.source, {
                    "bool lay_1 = false;",
                    "KIT_JSR(0xE100, game_callee<0x009000>());",
                    "L_0xE103: __attribute__((unused));  // Answer: its layout by the live flags",
                    "lay_1 = (!k.rec->m && k.rec->x) || (!k.rec->m && !k.rec->x);",
                    "if (RoutineResult kit_r_ = lay_1 ? k.block<kit_listing_block(kit_listing_, kit_overrides_.data(), "
                    "kit_overrides_.size(), 0xE103, 0x0E109)>(0xE103) : k.block<kit_listing_block(kit_listing_, "
                    "kit_overrides_.data(), kit_overrides_.size(), 0xE103)>(0xE103))",
                    "k.sep(0x20);",
                    "L_0xE105: __attribute__((unused));  // Test: no block where lay_1 holds",
                    "if (RoutineResult kit_r_ = lay_1 ? RoutineResult(0) : k.block<kit_listing_block(kit_listing_, "
                    "kit_overrides_.data(), kit_overrides_.size(), 0xE105)>(0xE105))",
                    "lay_1 = false;",
                    "k.cmp<8, 0, 0x80C3>(imm(0x00));",
                    "KIT_BMI_HELD(0xE100);",
                    "KIT_BLOCK(0xE109);  // Zero",
                });
}

TEST_F(RecompilerTest, RefusesLiveWidthsAndLayoutsTheBytesCannotBear) {
  struct Case {
    const char* what;
    const char* listing;
    const char* message;
  };
  const Case cases[] = {
      {"an immediate operand in a block of either width",
       ".family F \"f\"\n.org $008000\n.a16\n.routine F_A m0x0 one call\nA:\n jsr $9000\n"
       ".live_widths m \"either\"\nB:\n lda #$0001\n rts\n",
       "family.asm:9: the operand of LDA at $00:8003 is as long as the width it runs at"},
      {"an index immediate where only m is live (accepted)",
       ".family F \"f\"\n.org $008000\n.i16\n.routine F_A m0x0 one call\nA:\n jsr $9000\n"
       ".live_widths m \"either\"\nB:\n ldx #$0001\n rts\n",
       nullptr},
      {"live widths before no label",
       ".family F \"f\"\n.org $008000\n.routine F_A m1x1 one call\nA:\n nop\n.live_widths m \"w\"\n nop\n rts\n",
       "family.asm:6: .live_widths stands before $00:8001, which has no label"},
      {"live widths without their widths",
       ".family F \"f\"\n.org $008000\n.routine F_A m1x1 one call\n"
       ".live_widths \"w\"\nA:\n rts\n",
       ".live_widths needs the widths and its reason"},
      {"live widths on bytes left to the interpreter",
       ".family F \"f\"\n.org $008000\n.routine F_A m1x1 one call\nA:\n rts\n.live_widths m \"w\"\n"
       ".interpreter \"the interpreter's\"\nB:\n nop\n",
       "family.asm:6: .live_widths before $00:8001 stands at a block no generated body runs"},
      {"a layout over a call",
       ".family F \"f\"\n.org $008000\n.routine F_A m1x1 one call\n"
       ".live_layout m0x1 join C \"w\"\nA:\n jsr $9000\nC:\n rts\n",
       "family.asm:4: the layout before $00:8000 (F_A): the JSR at $00:8000 leaves the stretch before $00:8003"},
      {"a layout over a branch",
       ".family F \"f\"\n.org $008000\n.routine F_A m1x1 one call\n"
       ".live_layout m0x1 join C \"w\"\nTop:\n beq Top\nC:\n rts\n",
       "the BEQ at $00:8000 leaves the stretch"},
      {"a joined label that does not follow",
       ".family F \"f\"\n.org $008000\n.routine F_A m1x1 one call\nZ:\n nop\n"
       ".live_layout m0x1 join Z \"w\"\nA:\n nop\nC:\n rts\n",
       "$00:8000 is not a block start that follows the block in a straight run"},
      {"a layout that skips a block start",
       ".family F \"f\"\n.org $008000\n.routine F_A m1x1 one call\n"
       ".live_layout m0x1 join D \"w\"\nA:\n nop\nC:\n nop\nD:\n rts\n",
       "$00:8002 is not a block start that follows the block in a straight run"},
      {"a layout for any flags",
       ".family F \"f\"\n.org $008000\n.routine F_A m1x1 one call\n"
       ".live_layout any join C \"w\"\nA:\n nop\nC:\n rts\n",
       ".live_layout needs the live flags"},
      {"a layout with an unknown label",
       ".family F \"f\"\n.org $008000\n.routine F_A m1x1 one call\n"
       ".live_layout m0x1 join Nowhere \"w\"\nA:\n nop\nC:\n rts\n",
       "family.asm:4: no label Nowhere in the listing"},
  };
  for (const Case& c : cases) {
    const Generated g = generate(c.listing);
    if (!c.message) {
      EXPECT_EQ(g.status, 0) << c.what << "\n" << g.messages;
      continue;
    }
    EXPECT_NE(g.status, 0) << c.what;
    EXPECT_NE(g.messages.find(c.message), std::string::npos) << c.what << ": " << g.messages;
  }
}

}  // namespace

namespace {

// A row whose copy divides the block it enters: the copy runs its entry
// block first; where its flow comes round to the block's start, the head
// up to the row is a block of its own and the row's instruction starts the
// entry block (its own poll, a yield at the row). Other rows keep the block
// whole.
constexpr const char* kDivided = R"(.family Divided "divided blocks"
.org $01C000
        .i16
.routine Divided_Main m1x0 one call
Main:
        ldx #$0003
Loop:
        dex
.entry Divided_Mid divides
        nop
        bne Loop
Done:
        rts
)";

TEST_F(RecompilerTest, ARowWhoseCopyDividesItsBlock) {
  const Generated g = generate(kDivided);
  ASSERT_EQ(g.status, 0) << g.messages;
  EXPECT_NE(g.header.find("ROW(Divided_Mid, 0x01C004, Divided_Main, kM1X0, ONE, CALL)"), std::string::npos)
      << g.header;
  const std::string block = "k.block<kit_listing_block(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), ";
  expect_in_order(g.source, {
                                "const bool rows_1 = kit_rows_ && (at == 0xC004);",
                                "if (at == 0xC004) goto M_0xC004;",
                                "KIT_BLOCK(0xC000);  // Main",
                                "L_0xC003: __attribute__((unused));  // Loop: its head alone in the copies that divide it",
                                ("rows_1 ? " + block + "0xC003, 0x0C004)>(0xC003) :").c_str(),
                                (block + "0xC003)>(0xC003))").c_str(),
                                "k.dex<8, 16>();",
                                "M_0xC004:;  // Divided_Mid enters here",
                                "if (rows_1) {  // its copy's entry block",
                                ("if (RoutineResult kit_r_ = " + block + "0xC004, 0x0C007)>(0xC004))").c_str(),
                                "// no operation",
                                "KIT_BNE(0xC003);",
                                "KIT_BLOCK(0xC007);  // Done",
                            });
  // `inside` alone: the first block from the row's address, the loop's block whole.
  std::string inside = kDivided;
  inside.replace(inside.find("divides"), 7, "inside");
  const Generated i = generate(inside);
  ASSERT_EQ(i.status, 0) << i.messages;
  expect_in_order(i.source, {"if (at == 0xC004) {", "KIT_BLOCK(0xC004, 0x0C007);", "goto M_0xC004;",
                             "KIT_BLOCK(0xC003);  // Loop", "M_0xC004:;"});
  EXPECT_EQ(i.source.find("its copy's entry block"), std::string::npos) << i.source;
}

// Flags the next instructions of the block set again before anything reads
// them are not computed: the third template argument names those still
// read (P's bits: N $80, V $40, Z $02, C $01). A call, PHP, a row entering
// inside the block and the block's end read every flag.
constexpr const char* kDeadFlags = R"(.family Flags "dead flags"
.org $00C800
        .a8
        .i8
.routine Flags_Main m1x1 one call
Main:
        lda $10                 ; N Z set again by LDX
        ldx $11                 ; N Z set again by CMP
        cmp #$05                ; N Z set again by ADC; C read by ADC
        adc $12                 ; N Z set again by ROR; V to the block's end; C read by ROR
        sta $13
        ror a                   ; read by the call
        jsr $9000
        inx                     ; N Z set again by BIT
        bit $14                 ; V to the block's end and on to PHP; N Z set again by LDA
Second:
        lda $15                 ; read by PHP
        php
        ldy $16                 ; N Z set again by CPY
        cpy $18                 ; C read by ROL past a row's entry; N Z set again by DEY
.entry Flags_Inside inside
        dey                     ; the row comes with the record's flags: it makes none live before it
        rol a                   ; C on to the block's end; N Z set again by TYA
        tya                     ; N Z set again by LDA
        lda $17                 ; read by the branch
        bne Second
Done:
        rts
)";

TEST_F(RecompilerTest, FlagsSetAgainBeforeAnyReadIsNotComputed) {
  const Generated g = generate(kDeadFlags);
  ASSERT_EQ(g.status, 0) << g.messages;
  expect_in_order(g.source, {
                                "k.lda<8, 8, 0x00>(dp(0x10));",
                                "k.ldx<8, 8, 0x00>(dp(0x11));",
                                "k.cmp<8, 8, 0x01>(imm(0x05));",
                                "k.adc<8, 8, 0x41>(dp(0x12));",
                                "k.sta<8, 8>(dp(0x13));",
                                "k.ror_a<8, 8>();",
                                "KIT_JSR(",
                                "k.inx<0, 0, 0x00>();",  // the live widths after a call
                                "k.bit<0, 0, 0x40>(dp(0x14));",
                                "KIT_BLOCK(0xC811);  // Second",
                                "k.lda<0, 0>(dp(0x15));",
                                "k.php();",
                                "k.ldy<0, 0, 0x00>(dp(0x16));",
                                "k.cpy<0, 0, 0x01>(dp(0x18));",
                                "M_0xC818:;",
                                "k.dey<0, 0, 0x00>();",
                                "k.rol_a<0, 0, 0x01>();",
                                "k.tya<0, 0, 0x00>();",
                                "k.lda<0, 0, 0x2C3>(dp(0x17));",
                                "KIT_BNE_HELD(0xC811);",
                            });
}

// Across blocks: a flag is computed where a block the flow goes on to, by
// falling through, a branch or a jump in the body, may read it before it
// sets it; where the flow leaves the body, every flag is.
constexpr const char* kDeadAcross = R"(.family Across "dead flags across blocks"
.org $00C900
        .a8
        .i8
.routine Across_Main m1x1 one call
Main:
        ldx $10                 ; N Z set again by DEX
Loop:
        dex                     ; Z read by the branch; N set again on both ways
        bne Loop
Next:
        cmp #$05                ; C read by the branch and by ADC; N Z set again on both ways
        bcc Tail
Out:
        lda $11                 ; every flag: the routine returns
        rts
Tail:
        adc #$01                ; every flag: the jump leaves the body
        jmp $9000
)";

TEST_F(RecompilerTest, FlagsTheNextBlocksSetAgainBeforeAnyReadIsNotComputed) {
  const Generated g = generate(kDeadAcross);
  ASSERT_EQ(g.status, 0) << g.messages;
  expect_in_order(g.source, {
                                "k.ldx<8, 8, 0x00>(dp(0x10));",
                                "k.dex<8, 8, 0x200>();",
                                "KIT_BNE_HELD(0xC902);",
                                "k.cmp<8, 8, 0x101>(imm(0x05));",
                                "KIT_BCC_HELD(",
                                "k.lda<8, 8>(dp(0x11));",
                                "k.adc<8, 8>(imm(0x01));",
                            });
}

// An operation right before its conditional branch holds the branch's flag
// for it as a value (the flag's bit eight bits up, the _HELD branch); the
// record's byte is left out where nothing after the branch reads the flag.
// Not where the branch does not follow the operation, where a row enters at
// the branch (it comes with the record's flags), or for ADC and SBC.
constexpr const char* kHeldFlags = R"(.family Held "flags held for the branch"
.org $00CB00
        .a8
        .i8
.routine Held_Main m1x1 one call
Main:
        ldx $10
Loop:
        dex                     ; Z only for the branch: both ways set it again
        bne Loop
Next:
        cmp #$05                ; C for the branch and for ADC past it
        bcc Tail
Sum:
        adc #$02                ; holds nothing
        bcs Out
Store:
        lda $11
        sta $12                 ; the branch does not follow LDA
        beq Out
Enter:
        lda $13
.entry Held_Inside inside
        bne Out                 ; a row enters at the branch
Out:
        lda $14
        rts
Tail:
        adc #$01
        jmp $9000
)";

TEST_F(RecompilerTest, AFlagTheBranchAfterItReadsIsHeldForIt) {
  const Generated g = generate(kHeldFlags);
  ASSERT_EQ(g.status, 0) << g.messages;
  expect_in_order(g.source, {
                                "k.dex<8, 8, 0x200>();",
                                "KIT_BNE_HELD(0xCB02);",
                                "k.cmp<8, 8, 0x101>(imm(0x05));",
                                "KIT_BCC_HELD(0xCB1A);",
                                "k.adc<8, 8, 0x41>(imm(0x02));",
                                "KIT_BCS(0xCB17);",
                                "k.lda<8, 8, 0x02>(dp(0x11));",
                                "KIT_BEQ(0xCB17);",
                                "k.lda<8, 8, 0x02>(dp(0x13));",
                                "M_0xCB15:;",
                                "KIT_BNE(0xCB17);",
                            });
}

// After a call to a routine of the family whose every return comes at
// widths the listing knows, the caller's code runs at those widths (the
// live ones checked at the return); after any other call at the live ones.
constexpr const char* kCallsBack = R"(.family Back "widths after calls"
.org $00CA00
        .a16
        .i16
.routine Back_Main m0x0 one call
Main:
        jsr Same                ; comes back m0x0
        lda $10
        jsr Narrow              ; comes back with an 8-bit A the listing does not give here
        lda $12
        jsr Away                ; leaves through a tail jump: not known
        lda $14
        jsr Same                ; the routine returns next
        rep #$30
        jsr Poll                ; a routine that waits on hardware: through its entry
        rts
.routine Back_Same m0x0 one call
Same:
        sep #$20
        .a8
        lda #$01
        rep #$20
        .a16
        rts
.routine Back_Narrow m0x0 one call
Narrow:
        sep #$20
        .a8
        rts
        .a16
.routine Back_Away m0x0 one call
Away:
        jmp $9000
.routine Back_Poll m0x0 one poll
Poll:
        rts
)";

// A callee is taken into its caller's body while what it takes in itself
// stays small: here Leaf is taken into Mid, and Mid (with its Leaf) into
// Top; Big, longer than that, is entered.
TEST_F(RecompilerTest, SmallCalleesAreTakenIntoTheirCallersBodies) {
  std::string text = R"(.family Fuse "taken in"
.org $00D000
        .a16
        .i16
.routine Fuse_Top m0x0 one call
Top:
        jsr Mid
        rep #$30
        jsr Big
        rts
.routine Fuse_Mid m0x0 one call
Mid:
        jsr Leaf
        jsr Leaf
        rts
.routine Fuse_Leaf m0x0 one call
Leaf:
        inc a
        rts
.routine Fuse_Big m0x0 one call
Big:
)";
  for (int i = 0; i < 150; i++) text += "        inx\n";
  text += "        rts\n";
  const Generated g = generate(text);
  ASSERT_EQ(g.status, 0) << g.messages;
  auto fused = [&](const char* name) {
    const size_t at = g.source.find(std::string("RoutineResult ") + name + "_fused(Routine& k, uint16_t site) {");
    if (at == std::string::npos) return std::string();
    return g.source.substr(at, g.source.find("\n}\n", at) - at);
  };
  for (const char* name : {"Fuse_Mid", "Fuse_Leaf", "Fuse_Big"}) ASSERT_FALSE(fused(name).empty()) << name << g.source;
  EXPECT_NE(fused("Fuse_Leaf").find("k.jsr_fused("), std::string::npos) << fused("Fuse_Leaf");
  EXPECT_NE(fused("Fuse_Mid").find("k.jsr_fused("), std::string::npos) << fused("Fuse_Mid");
  EXPECT_EQ(fused("Fuse_Big").find("k.jsr_fused("), std::string::npos) << fused("Fuse_Big");
  EXPECT_NE(fused("Fuse_Big").find("k.jsr_native("), std::string::npos) << fused("Fuse_Big");
  expect_in_order(g.source, {"KIT_JSR_FUSED(0xD000, Fuse_Mid, 0x00D009);", "KIT_JSR_FUSED(0xD005, Fuse_Big, 0x00D012);",
                             "KIT_JSR_FUSED(0xD009, Fuse_Leaf, 0x00D010);"});
}

// A body takes in no more of one callee than a small body's worth: a callee
// of 61 instructions is taken in where its caller calls it twice, and
// entered (at every call, the one of a caller that calls it once too) where
// a caller calls it three times, so that the caller's hot code does not
// spread over three copies of the callee's.
TEST_F(RecompilerTest, ACalleeCalledOftenByOneBodyIsTakenInThereOnceForAllItsCalls) {
  // Pair and Trio have a loop each (their own record) and 61 instructions:
  // two copies fit in a body, three do not. Out calls a routine of no row.
  std::string text = R"(.family Copies "copies"
.org $00D000
        .a16
        .i16
.routine Copies_Twice m0x0 one call
Twice:
        jsr Pair
        jsr Pair
        rts
.routine Copies_Thrice m0x0 one call
Thrice:
        jsr Trio
        jsr Trio
        dey
        bne Thrice_Again
Thrice_Out:
        jsr Out
        jsr Out
        jsr Out
        rts
Thrice_Again:
        jsr Trio
        bra Thrice
.routine Copies_Plain m0x0 one call
Plain:
        jsr Trio
        jsr Trio
        jsr Trio
        rts
)";
  for (const char* label : {"Pair", "Trio", "Out"}) {
    text += std::string(".routine Copies_") + label + " m0x0 one call\n" + label + ":\n        ldx #$0002\n" +
            label + "_Loop:\n        dex\n        bne " + label + "_Loop\n" + label + "_Done:\n";
    for (int i = 0; i < 57; i++) text += "        iny\n";
    if (std::string(label) == "Out") text += "        jsr $E000\n        rep #$30\n";
    text += "        rts\n";
  }
  const Generated g = generate(text);
  ASSERT_EQ(g.status, 0) << g.messages;
  auto part = [&](const std::string& head) {
    const size_t at = g.source.find(head);
    if (at == std::string::npos) return std::string();
    return g.source.substr(at, g.source.find("\n}\n", at) - at);
  };
  auto fused = [&](const char* name) { return part(std::string("RoutineResult ") + name + "(Routine& k, uint16_t site) {"); };
  auto body = [&](const char* name) { return part(std::string("RoutineResult ") + name + "_body(Routine& kit_entry_"); };
  // Two copies of Pair fit: each call takes it in where it stands.
  EXPECT_NE(fused("Copies_Pair_fused").find("k.jsr_fused("), std::string::npos) << fused("Copies_Pair_fused");
  EXPECT_EQ(fused("Copies_Pair_shared_fused"), "") << g.source;
  // Three of Trio do not: its calls enter it, but in a body that keeps its
  // own record (a loop) the three calls store their address and number and
  // go to one copy, which goes back by the number to the code after each
  // call (the check of the widths after it, then the next instruction).
  EXPECT_EQ(fused("Copies_Trio_fused").find("k.jsr_fused("), std::string::npos) << fused("Copies_Trio_fused");
  EXPECT_NE(fused("Copies_Trio_shared_fused").find("k.jsr_fused("), std::string::npos) << g.source;
  const std::string thrice = body("Copies_Thrice");
  ASSERT_FALSE(thrice.empty()) << g.source;
  EXPECT_EQ(count_of(thrice, "KIT_JSR_FUSED(kit_site_1_, Copies_Trio_shared, "), 1u) << thrice;
  EXPECT_EQ(count_of(thrice, "goto kit_call_1_;"), 3u) << thrice;
  expect_in_order(thrice, {
                              "uint16_t kit_site_1_ = 0;",
                              "uint8_t kit_back_1_ = 0;",
                              "kit_site_1_ = 0xD007;",
                              "kit_back_1_ = 0;",
                              "goto kit_call_1_;",
                              "kit_back_1_0:;",
                              "KIT_USUAL_MODES_AFTER_INSIDE(0xD007, 0xD00A, 0xD007);",
                              "kit_site_1_ = 0xD00A;",
                              "kit_back_1_ = 1;",
                              "goto kit_call_1_;",
                              "kit_back_1_1:;",
                              "KIT_USUAL_MODES_AFTER_INSIDE(0xD00A, 0xD00D, 0xD007);",
                              "k.dey<",
                              // Out calls out: entered at each call.
                              "KIT_JSR_FUSED(0xD010, Copies_Out, ",
                              "KIT_JSR_FUSED(0xD013, Copies_Out, ",
                              "KIT_JSR_FUSED(0xD016, Copies_Out, ",
                              "kit_site_1_ = 0xD01A;",
                              "kit_back_1_ = 2;",
                              "goto kit_call_1_;",
                              "kit_back_1_2:;",
                              "kit_call_1_:;",
                              "KIT_JSR_FUSED(kit_site_1_, Copies_Trio_shared, ",
                              "switch (kit_back_1_) {",
                              "case 1: goto kit_back_1_1;",
                              "case 2: goto kit_back_1_2;",
                              "default: goto kit_back_1_0;",
                          });
  EXPECT_EQ(fused("Copies_Out_fused").find("k.jsr_fused("), std::string::npos) << fused("Copies_Out_fused");
  EXPECT_EQ(fused("Copies_Out_shared_fused"), "") << g.source;
  // A body without a loop runs on the record, where the callee's loop would
  // run too: it enters Trio at each call.
  const std::string plain = body("Copies_Plain");
  ASSERT_FALSE(plain.empty()) << g.source;
  EXPECT_EQ(count_of(plain, "kit_call_"), 0u) << plain;
  EXPECT_EQ(count_of(plain, ", Copies_Trio, "), 3u) << plain;
}

// A JSR in a body listed in the high bank to a FastROM row of the low bank
// (its copy there the same bytes) enters the row's body, named by the
// row's variants, which pick the copy of the bank the call runs in; a row
// of one copy in the low bank, or one in each bank of its own, is called
// through the table as before.
TEST_F(RecompilerTest, AJsrToTheFastRomCopyOfALowBankRowEntersItsBody) {
  const Generated g = generate(R"(.family Banks "calls across the banks' mirror"
.org $80C000
        .a16
        .i16
.routine Banks_Main m0x0 one call
Banks_Main:
        jsr $C020
        jsr $C030
        jsr $C040
        rts
.org $80C020
.routine Banks_Fast m0x0 fastrom call $00C020
Banks_Fast:
        inc a
        rts
.org $80C030
.routine Banks_Low m0x0 one call $00C030
Banks_Low:
        inc a
        rts
.org $80C040
.routine Banks_Own_FastRom m0x0 one call
.entry Banks_Own m0x0 $00C040
Banks_Own:
        inc a
        rts
)");
  ASSERT_EQ(g.status, 0) << g.messages;
  expect_in_order(g.source, {
                                "KIT_JSR_FUSED(0xC000, Banks_Fast, 0x00C020);",
                                "KIT_JSR(0xC003, game_callee<0x80C030>());",
                                "KIT_JSR(0xC006, kBanked_80C040);",
                            });
}

// Two byte loads of the mode-7 product right after each other, timed at
// their instructions in one block, are one operation where it can make both
// (the loads then take its bytes), each made at its own instruction where
// it cannot; a third load after them is made alone.
TEST_F(RecompilerTest, TwoProductLoadsInARowAreOneOperation) {
  const Generated g = generate(R"(.family Product "product reads"
.org $80D000
        .a8
        .i8
.routine Product_Main m1x1 one call
Product_Main:
        sta $211B
        stx $211C
        lda $2136
        ldy $2135
        lda $2134
        rts
)");
  ASSERT_EQ(g.status, 0) << g.messages;
  expect_in_order(g.source, {
                                "// made with the load after it:  // lda $2136",
                                "KIT_READ_PAIR(0xD006, 0xD009, k.m7_product_pair(ab(0x2136), 0x2135, kit_rest_first_, "
                                "kit_rest_second_), (k.lda<",
                                ">(imm(uint8_t(kit_read_pair_)))), (k.ldy<",
                                ">(imm(uint8_t(kit_read_pair_ >> 8)))), (k.lda<",
                                ">(ab(0x2136))), (k.ldy<",
                                ">(ab(0x2135))), 0xD000);",
                                "KIT_AT_INSTRUCTION(0xD00C, (k.lda<",
                            });
  EXPECT_EQ(count_of(g.source, "KIT_READ_PAIR("), 1u) << g.source;
}

// A mode-7 store right before the two product loads (a multiply's last
// factor) is made in their operation too; not one that is the second of a
// store pair, nor one with an instruction between it and the loads. A pair
// of mode-7 stores right before such a store (timed, or at its block's
// start) makes one group of the five, the pair's and the three's
// operations written for where the group's makes nothing; not a pair with
// an XBA between its stores. A load of the third's register from low work
// RAM between the pair and the third stands in the group too.
TEST_F(RecompilerTest, AModeSevenStoreAndTheProductLoadsAfterItAreOneOperation) {
  const Generated g = generate(R"(.family Product "product reads"
.org $80D000
        .a8
        .i8
.routine Product_Main m1x1 one call
Product_Main:
        ldy #$00
        sty $211B
        sta $211B
        stx $211C
        lda $2136
        ldy $2135
        stx $211C
        nop
        lda $2136
        ldy $2135
        sta $211B
        xba
        sta $211B
        stx $211C
        lda $2136
        ldy $2135
        bne Product_Again
Product_Again:
        sty $211B
        sta $211B
        stx $211C
        lda $2136
        ldy $2135
        sty $211B
        sta $211B
        ldy $02D9
        sty $211C
        ldy $2135
        lda $2136
        sty $211B
        sta $211B
        ldx $02D9
        sty $211C
        ldy $2135
        lda $2136
        rts
)");
  ASSERT_EQ(g.status, 0) << g.messages;
  const char* const three[] = {
      "uint8_t(k.s->X), ab(0x2136), 0x2135, kit_rest_store_, kit_rest_first_, kit_rest_second_), (k.stx<",
      ">(ab(0x211C))), (k.lda<",
      ">(imm(uint8_t(kit_read_pair_)))), (k.ldy<",
      ">(imm(uint8_t(kit_read_pair_ >> 8)))), (k.lda<",
      ">(ab(0x2136))), (k.ldy<",
      ">(ab(0x2135))), 0xD000);",
  };
  expect_in_order(g.source, {
                                "// made with the stores and loads after it:  // sty $211B",
                                "// made with the loads after it:  // stx $211C",
                                "// made with the load after it:  // lda $2136",
                                "KIT_M7_GROUP(kit_m7_group_D002_, false, 0xD002, 0xD005, 0xD008, 0xD00B, 0xD00E, "
                                "kit::m7_group(k, ab(0x211B), uint8_t(k.s->Y), 0x211B, uint8_t(k.s->A), ab(0x211C), "
                                "uint8_t(k.s->X), ab(0x2136), 0x2135, kit_group_rests_), (k.lda<",
                                ">(imm(uint8_t(kit_read_pair_)))), (k.ldy<",
                                ">(ab(0x2135))), 0xD000);",
                                "if (!kit_m7_group_D002_) {",
                                "KIT_STORE_PAIR(0xD002, 0xD005, k.s->Y, (k.m7_store_pair(ab(0x211B)",
                                "KIT_STORE_READ_PAIR(0xD008, 0xD00B, 0xD00E, m7_store_product(k, ab(0x211C), ",
                            });
  expect_in_order(g.source, three);
  expect_in_order(g.source, {
                                "if (!kit_m7_group_D002_) {",
                                "KIT_AT_INSTRUCTION(0xD011, (k.stx<",
                                "KIT_READ_PAIR(0xD015, 0xD018, k.m7_product_pair(ab(0x2136)",
                                "KIT_STORE_READ_PAIR(0xD022, 0xD025, 0xD028, m7_store_product(k, ab(0x211C), ",
                                "KIT_M7_GROUP(kit_m7_group_D02D_, true, 0xD02D, 0xD030, 0xD033, 0xD036, 0xD039, ",
                                "if (!kit_m7_group_D02D_) {",
                                "KIT_STORE_PAIR_AT_START(0xD030, k.s->Y, (k.m7_store_pair(ab(0x211B)",
                                "KIT_STORE_READ_PAIR(0xD033, 0xD036, 0xD039, m7_store_product(k, ab(0x211C), ",
                            });
  // With a load from low work RAM of the third's register between the
  // pair and the third, the load is made in the group too (as an immediate
  // where the group's operation made the stores); not a load of another
  // register.
  expect_in_order(g.source, {
                                "if (!kit_m7_group_D02D_) {",
                                "// made with the group it stands in:  // ldy $02D9",
                                "KIT_M7_GROUP(kit_m7_group_D03C_, false, 0xD03C, 0xD03F, 0xD045, 0xD048, 0xD04B, "
                                "kit::m7_group_across(k, ab(0x211B), uint8_t(k.s->Y), 0x211B, uint8_t(k.s->A), "
                                "ab(0x02D9), ab(0x211C), ab(0x2135), 0x2136, kit_group_rests_), (k.ldy<",
                                ">(imm(uint8_t(kit_read_pair_ >> 24))), k.ldy<",
                                ">(imm(uint8_t(kit_read_pair_)))), (k.lda<",
                                ">(imm(uint8_t(kit_read_pair_ >> 24))), k.ldy<",
                                ">(ab(0x2135))), (k.lda<",
                                "if (!kit_m7_group_D03C_) {",
                                "KIT_STORE_PAIR(0xD03C, 0xD03F, k.s->Y, (k.m7_store_pair(ab(0x211B)",
                                ">(ab(0x02D9));",
                                "KIT_STORE_READ_PAIR(0xD045, 0xD048, 0xD04B, m7_store_product(k, ab(0x211C), "
                                "uint8_t(k.s->Y)",
                                "KIT_STORE_PAIR(0xD04E, 0xD051, k.s->Y, (k.m7_store_pair(ab(0x211B)",
                                ">(ab(0x02D9));",
                                "KIT_STORE_READ_PAIR(0xD057, 0xD05A, 0xD05D, m7_store_product(k, ab(0x211C), ",
                            });
  EXPECT_EQ(count_of(g.source, "KIT_STORE_READ_PAIR("), 5u) << g.source;
  EXPECT_EQ(count_of(g.source, "KIT_M7_GROUP("), 3u) << g.source;
}

TEST_F(RecompilerTest, ACallToARoutineThatComesBackWithKnownWidthsGoesOnAtThem) {
  const Generated g = generate(kCallsBack);
  ASSERT_EQ(g.status, 0) << g.messages;
  expect_in_order(g.source, {
                                // A call at the widths a row of the family has enters its body.
                                "KIT_JSR_FUSED(0xCA00, Back_Same, 0x00CA18);",
                                // Not where the callee ran in line to its return (modes_held).
                                "if (!k.modes_held && (k.rec->m != 0 || k.rec->x != 0)) return k.jump_interp(0xCA00, "
                                "uint32_t(k.rec->PB) << 16 | 0xCA03);  // the callee came back with other widths",
                                "k.lda<16, 16>(dp(0x10));",
                                "KIT_JSR_FUSED(0xCA05, Back_Narrow, 0x00CA1F);",
                                // Only the index width is the listing's as well: the check asks that one.
                                "if (!k.modes_held && (k.rec->x != 0)) return k.jump_interp(0xCA05, uint32_t(k.rec->PB) << 16 | 0xCA08);",
                                "k.lda<0, 16>(dp(0x12));",
                                // At the live widths the call asks whether the row has them.
                                "KIT_JSR_NATIVE_LIVE(0xCA0A, game_callee<0x00CA22>(), Back_Away);",
                                "k.lda<0, 0>(dp(0x14));",
                                "KIT_JSR_NATIVE_LIVE(0xCA0F, game_callee<0x00CA18>(), Back_Same);",
                                "KIT_JSR(0xCA14, game_callee<0x00CA25>());",
                                "return k.rts(0xCA17);",
                            });
  // The bodies entered are declared before the first body that enters one.
  for (const char* name : {"Back_Same", "Back_Narrow", "Back_Away"})
    EXPECT_LT(g.source.find(std::string("RoutineResult ") + name + "(CpuState* kit_s_, KitEntry kit_e_, uint16_t at);\n"),
              g.source.find("RoutineResult Back_Main_body("))
        << g.source;
  // A small body is taken into its callers' bodies where they are written
  // for one ROM speed; a row whose widths are not known is entered.
  expect_in_order(g.source, {
                                "RoutineResult Back_Same_fused(Routine& k, uint16_t site) {",
                                "if constexpr (kit_fetch_ != kKitFetchAsRead && uint16_t(kit_callee_) == 0xCA18)",
                                "return k.jsr_fused(site, game_callee<kit_callee_>(), ",
                                "return Back_Same_body<kit_fetch_, true>(kit_c_, kit_at_);",
                                "return k.jsr_native(site, game_callee<kit_callee_>(), ",
                            });
  const size_t away = g.source.find("(0xCA0A"), end = g.source.find("KIT_JSR(0xCA14");
  EXPECT_EQ(g.source.substr(away, end - away).find("came back with other widths"), std::string::npos)
      << "no check after a call that leaves nothing known, nor before a return\n"
      << g.source;
}

// Calls into another family's routines, by the whole game's summaries: a
// routine that comes back at fixed widths, one that keeps P (PHP ... PLP
// before its return, or no width change at all), and three that get no
// summary: a PLP followed by a REP, a store relative to S (which may
// reach the pushed P) and a PLP that pulls another byte than the PHP's;
// through a seam the check after the call is always made, as it is where
// the callee keeps P (it rests on the byte the routine's PLP pulls), and
// it is not made where nothing after the call runs at the widths taken.
constexpr const char* kFar = R"(.family Far "routines another family calls"
.org $00D000
        .a16
        .i16
.routine Far_Narrow m0x0 one call
Narrow:
        sep #$20
        .a8
        rtl
        .a16
.routine Far_Keeps m0x0|m1x0 one call
Keeps:
        php
        rep #$30
        lda #$0001
        plp
        rtl
.routine Far_KeepsPushed m0x0|m1x0 one call
KeepsPushed:
        pha
        php
        rep #$20
        lda $10
        tax
        plp
        pla
        rtl
.routine Far_Steady m1x0 one call
Steady:
        lda $10
        sta $12
        rtl
.routine Far_Widened m0x0|m1x0 one call
Widened:
        php
        sep #$10
        plp
        rep #$20
        rtl
.routine Far_Stored m0x0|m1x0 one call
Stored:
        php
        sep #$20
        sta 1,s
        plp
        rtl
.routine Far_Other m0x0|m1x0 one call
Other:
        php
        phb
        plp
        plb
        rtl
        .a16
        .i16
.routine Far_NarrowToo m0x0 one call
NarrowToo:
        sep #$20
        .a8
        rtl
)";
constexpr const char* kNear = R"(.family Near "calls into another family"
.org $00D100
        .a16
        .i16
.routine Near_Main m0x0 one call
Main:
        jsl $00D000             ; Far_Narrow: comes back m1x0
        .a8
        lda $20
        rep #$20
        .a16
        jsl $00D003             ; Far_Keeps: comes back as it went
        lda $22
        sep #$20
        .a8
        jsl $00D00B             ; Far_KeepsPushed, at m1x0
        lda $24
        jsl $00D015             ; Far_Steady
        lda $26
        jsl $00D01A             ; Far_Widened
        lda $28
        sep #$20
        rep #$10
        jsl $00D021             ; Far_Stored
        lda $2A
        sep #$20
        rep #$10
        jsl $00D028             ; Far_Other
        lda $2C
        rep #$30
        jsl $00D02D             ; Far_NarrowToo, through a seam
        .a8
        lda $2E
        rep #$20
        .a16
        jsl $00D003             ; Far_Keeps, with nothing after it that runs at its widths
        lda #$0003
        jsl $00D01A
        rtl
)";

TEST_F(RecompilerTest, CallsIntoAnotherFamilyGoOnAtTheWidthsItsSummaryGives) {
  const std::string exits = summarise(kNear, {kFar}, "$00D02D Far_NarrowToo Near\n");
  expect_in_order(exits, {"$00D000 m0x0 m1x0\n", "$00D003 m0x0|m1x0 keeps\n", "$00D00B m0x0|m1x0 keeps\n",
                          "$00D015 m1x0 keeps\n", "$00D02D m0x0 m1x0\n"});
  for (const char* none : {"$00D01A", "$00D021", "$00D028"})
    EXPECT_EQ(exits.find(none), std::string::npos) << none << " has no summary\n" << exits;
  const Generated g = generate(kNear, "$00D02D Far_NarrowToo Near\n");
  ASSERT_EQ(g.status, 0) << g.messages;
  const std::string widths = "// the callee came back with other widths";
  expect_in_order(g.source, {
                                "KIT_JSL(0xD100, game_callee<0x00D000>());",
                                // Fixed widths: not where the callee ran to its common return (modes_held).
                                "if (!k.modes_held && (k.rec->m != 1 || k.rec->x != 0)) return k.jump_interp(0xD100, ",
                                "k.lda<8, 16>(dp(0x20));",
                                "KIT_JSL(0xD108, game_callee<0x00D003>());",
                                "if ((k.rec->m != 0 || k.rec->x != 0)) return k.jump_interp(0xD108, ",
                                "k.lda<16, 16>(dp(0x22));",
                                "KIT_JSL(0xD110, game_callee<0x00D00B>());",
                                "if ((k.rec->m != 1 || k.rec->x != 0)) return k.jump_interp(0xD110, ",
                                "k.lda<8, 16>(dp(0x24));",
                                "KIT_JSL(0xD116, game_callee<0x00D015>());",
                                // Only A's width is taken where nothing runs at the index width
                                // before the next call, whose callee has no summary.
                                "if ((k.rec->m != 1)) return k.jump_interp(0xD116, ",
                                "k.lda<8, 0>(dp(0x26));",
                                "KIT_JSL(0xD11C, game_callee<0x00D01A>());",
                                "k.lda<0, 0>(dp(0x28));",
                                "KIT_JSL(0xD126, game_callee<0x00D021>());",
                                "k.lda<0, 0>(dp(0x2A));",
                                "KIT_JSL(0xD130, game_callee<0x00D028>());",
                                "k.lda<0, 0>(dp(0x2C));",
                                "KIT_JSL(0xD138, kThroughTable<0x00D02D>);",
                                "if ((k.rec->m != 1)) return k.jump_interp(0xD138, ",
                                "k.lda<8, 0>(dp(0x2E));",
                            });
  EXPECT_EQ(count_of(g.source, widths), 5u) << g.source;
  // No check where nothing after the call runs at the widths it comes back
  // with (an immediate holds A's, the next call's callee has no summary).
  EXPECT_EQ(g.source.find("jump_interp(0xD140, "), std::string::npos) << g.source;
  // Without the whole game's summaries the calls leave the widths live.
  exits_.clear();
  const Generated alone = generate(kNear, "$00D02D Far_NarrowToo Near\n");
  ASSERT_EQ(alone.status, 0) << alone.messages;
  EXPECT_EQ(count_of(alone.source, widths), 0u) << alone.source;
}

// A [dp],Y read that a backward branch or jump goes back over reads
// through the pointer's local (kit::KitLongPointerSeen), declared once a
// pointer before anything jumps, and so does a read of the body outside
// the loop through the same pointer, and the reads of a pointer that a body
// without a loop reads more than once; a read outside the loop through a
// pointer no loop reads, a store, a (dp),Y read and a routine that runs in
// any modes (an interrupt) keep the plain form.
constexpr const char* kSeenLoop = R"(.family Seen "pointer loops"
.org $00CC00
        .a16
        .i16
.routine Seen_Main m0x0 one call
Main:
        ldx #$0010
Next:
        iny
        iny
Test:
        txa
        and [$88],y
        iny
        cmp [$88],y
        bne Next
Found:
        sta [$88],y
        ora [$84],y
        beq Test
After:
        lda [$88],y
        lda [$8C],y
        lda ($80),y
        rts
.routine Seen_Irq m0x0 one interrupt
Irq:
        lda [$88],y
        dex
        bne Irq
Irq_Done:
        rti
.routine Seen_Fields m0x0 one call
Fields:
        lda [$90],y
        iny
        iny
        ora [$90],y
        sta [$90],y
        rts
)";

TEST_F(RecompilerTest, ALoopsLongPointerReadsGoThroughItsLocal) {
  const Generated g = generate(kSeenLoop);
  ASSERT_EQ(g.status, 0) << g.messages;
  expect_in_order(g.source, {
                                "kit::KitLongPointerSeen kit_seen_84_;",
                                "kit::KitLongPointerSeen kit_seen_88_;",
                                "KIT_BLOCK(0xCC03);  // Next",
                                "k.and_<16, 16, 0x00>(indly(0x88, kit_seen_88_));",
                                "(indly(0x88, kit_seen_88_));  // cmp [$88],y",
                                "k.sta<16, 16>(indly(0x88));",
                                "(indly(0x84, kit_seen_84_));  // ora [$84],y",
                                "k.lda<16, 16, 0x00>(indly(0x88, kit_seen_88_));  // lda [$88],y",
                                "k.lda<16, 16, 0x00>(indly(0x8C));  // lda [$8C],y",
                                "(indy(0x80));",
                                "Seen_Irq",
                                "(indly(0x88));  // lda [$88],y",
                                "kit::KitLongPointerSeen kit_seen_90_;",
                                "k.lda<16, 16, 0x00>(indly(0x90, kit_seen_90_));  // lda [$90],y",
                                "(indly(0x90, kit_seen_90_));  // ora [$90],y",
                                "k.sta<16, 16>(indly(0x90));",
                            });
  EXPECT_EQ(g.source.find("kit_seen_80_"), std::string::npos) << g.source;
  EXPECT_EQ(g.source.find("kit_seen_8C_"), std::string::npos) << g.source;
}

// A word copy loop that is its block's whole (LDA (s),Y or LDA [s],Y;
// STA (d),Y; INY; INY; DEX; BNE to its start, 16-bit widths) runs its
// iterations back to the start in one go where nothing tells them apart
// (Routine::copy_loop), then one as written; a row entering inside takes
// the written code. Each near miss keeps the written code alone.
constexpr const char* kCopyLoop = R"(.family Copy "copy loops"
.org $00CB00
        .a16
        .i16
.routine Copy_Main m0x0 one call
Main:
        tay
Loop:
        lda ($10),y
.entry Copy_Inside inside
        sta ($20),y
        iny
        iny
        dex
        bne Loop
Long:
        lda [$14],y
        sta ($22),y
        iny
        iny
        dex
        bne Long
Done:
        rts
)";

TEST_F(RecompilerTest, AWordCopyLoopRunsItsIterationsInOneGo) {
  const Generated g = generate(kCopyLoop);
  ASSERT_EQ(g.status, 0) << g.messages;
  expect_in_order(g.source, {
                                "KIT_BLOCK(0xCB01);  // Loop",
                                "k.copy_loop<kit_listing_block(kit_listing_, kit_overrides_.data(), "
                                "kit_overrides_.size(), 0xCB01), false, 0x00, 0x02>(0x10, 0x20);",
                                "k.lda<16, 16, 0x00>(indy(0x10));",
                                "M_0xCB03:;",
                                "KIT_BNE_HELD(0xCB01);",
                                "KIT_BLOCK(0xCB0A);  // Long",
                                // N and Z live at the return after it: the DEX computes both
                                "kit_overrides_.size(), 0xCB0A), true, 0x00, 0x82>(0x14, 0x22);",
                                "k.lda<16, 16, 0x00>(indly(0x14));",
                            });
  // Both loops lose the shape where the edit reaches both (the widths).
  constexpr const char* kFirstCopy =
      "copy_loop<kit_listing_block(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), 0xCB01)";
  expect_near_misses(kCopyLoop, kFirstCopy, {
      {"an 8-bit accumulator", "        .a16\n", "        .a8\n"},
      {"8-bit indexes", "        .i16\n", "        .i8\n"},
      {"DEY for DEX", "        dex\n        bne Loop", "        dey\n        bne Loop"},
      {"one INY", "        iny\n        iny\n        dex\n        bne Loop", "        iny\n        dex\n        bne Loop"},
      {"a branch to another block", "        bne Loop", "        bne Done"},
      {"a store through a long pointer", "        sta ($20),y", "        sta [$20],y"},
      {"a load through (dp)", "        lda ($10),y", "        lda ($10)"},
      {"a label inside the loop", "        iny\n        iny\n        dex\n        bne Loop",
       "        iny\nMid:\n        iny\n        dex\n        bne Loop"},
  });
}

// A byte fill loop that is its block's whole (STA abs,Y; DEY; BPL to its
// start, an 8-bit accumulator) stores the bytes of its iterations back to
// the start in one go where nothing tells them apart (kit_fill_loop), then
// one as written, at either index width, a byte copy loop (LDA abs,Y
// first) copies them (kit_byte_copy_loop), and a save-RAM fill (TYX; STA
// long,X into a bank of the save-RAM window) stores them there
// (kit_sram_fill_loop); the source includes the loops' header only then.
// Each near miss keeps the written code alone.
constexpr const char* kFillLoop = R"(.family Fill "fill loops"
.org $00CB00
        .a8
        .i16
.routine Fill_Main m1x0 one call
Main:
        ldy #$004F
Loop:
        sta $1143,y
        dey
        bpl Loop
Narrow:
        sep #$10
        .i8
        ldy #$1F
Short:
        sta $0C00,y
        dey
        bpl Short
Done:
        rep #$10
        .i16
        ldy #$0007
Copy:
        lda $D36A,y
        sta $0187,y
        dey
        bpl Copy
Clear:
        ldy #$0031
Save:
        tyx
        sta $771075,x
        dey
        bpl Save
End:
        rts
)";

TEST_F(RecompilerTest, AByteFillLoopStoresItsIterationsInOneGo) {
  const Generated g = generate(kFillLoop);
  ASSERT_EQ(g.status, 0) << g.messages;
  expect_in_order(g.source, {
                                "#include \"runtime/kit_fill_loop.h\"",
                                "KIT_BLOCK(0xCB03);  // Loop",
                                "kit_fill_loop<kit_listing_block(kit_listing_, kit_overrides_.data(), "
                                "kit_overrides_.size(), 0xCB03), true, 0x80>(k, 0x1143);",
                                "k.sta<8, 16>(aby(0x1143));",
                                "KIT_BPL_HELD(0xCB03);",
                                "KIT_BLOCK(0xCB0D);  // Short",
                                "kit_overrides_.size(), 0xCB0D), false, 0x80>(k, 0x0C00);",
                                "k.sta<8, 8>(aby(0x0C00));",
                                "KIT_BLOCK(0xCB18);  // Copy",
                                "kit_byte_copy_loop<kit_listing_block(kit_listing_, kit_overrides_.data(), "
                                "kit_overrides_.size(), 0xCB18), true, 0x00, 0x80>(k, 0xD36A, 0x0187);",
                                "k.lda<8, 16, 0x00>(aby(0xD36A));",
                                "KIT_BLOCK(0xCB24);  // Save",
                                "kit_sram_fill_loop<kit_listing_block(kit_listing_, kit_overrides_.data(), "
                                "kit_overrides_.size(), 0xCB24), true, 0x00, 0x82>(k, 0x771075);",
                                "k.tyx<8, 16, 0x00>();",
                                "k.sta<8, 16>(sram_lngx(0x771075));",
                            });
  // The first fill keeps its written code, or the copy or the save-RAM fill where the case names it.
  constexpr const char* kCopy = "kit_byte_copy_loop";
  constexpr const char* kSram = "kit_sram_fill_loop";
  expect_near_misses(kFillLoop, "kit_overrides_.size(), 0xCB03), true", {
      {"a 16-bit accumulator", "        .a8\n", "        .a16\n"},
      {"DEX for DEY", "        dey\n        bpl Loop", "        dex\n        bpl Loop"},
      {"BNE for BPL", "        bpl Loop", "        bne Loop"},
      {"a branch to another block", "        bpl Loop", "        bpl Done"},
      {"a store indexed by X", "        sta $1143,y", "        sta $1143,x"},
      {"a long store", "        sta $1143,y", "        sta $7E1143,x"},
      {"a label inside the loop", "        dey\n        bpl Loop", "Mid:\n        dey\n        bpl Loop"},
      {"a copy's load indexed by X", "        lda $D36A,y", "        lda $D36A,x", kCopy},
      {"a copy's long load", "        lda $D36A,y", "        lda $80D36A,x", kCopy},
      {"a copy's second load", "        lda $D36A,y", "        lda $D36A,y\n        lda $D36B,y", kCopy},
      {"a save-RAM fill into work RAM", "        sta $771075,x", "        sta $7E1075,x", kSram},
      {"a save-RAM fill at $8000 and up", "        sta $771075,x", "        sta $779075,x", kSram},
      {"a save-RAM fill without the TYX", "        tyx\n", "        nop\n", kSram},
      {"a save-RAM fill through TXY", "        tyx\n", "        txy\n", kSram},
      {"a save-RAM fill's second store", "        sta $771075,x", "        sta $771075,x\n        sta $771076,x",
       kSram},
      {"a save-RAM fill by INY", "        dey\n        bpl Save", "        iny\n        bpl Save", kSram},
  });
  // A source with no fill loop leaves the header out.
  const Generated none = generate(edited(edited(edited(edited(kFillLoop, "        bpl Loop", "        bne Loop"),
                                                       "        bpl Short", "        bne Short"),
                                                "        bpl Copy", "        bne Copy"),
                                         "        bpl Save", "        bne Save"));
  ASSERT_EQ(none.status, 0) << none.messages;
  EXPECT_EQ(none.source.find("kit_fill_loop"), std::string::npos) << none.source;
}

// A table search (TXA; AND [dp],Y; INY; INY; CMP [dp],Y; BNE back to an
// INY; INY that falls into it, 16-bit widths) compares its entries in one
// run where nothing tells the iterations apart (kit_table_search), and
// goes on where the run ends (after the branch where an entry matched, at
// a header with an event step to take); the source includes the
// search's header only then. Each near miss keeps the written code alone.
constexpr const char* kTableSearch = R"(.family Search "table searches"
.org $00CC00
        .a16
        .i16
.routine Search_Main m0x0 one call
Main:
        ldx $30
        bra Test
Next:
        iny
        iny
Test:
        txa
        and [$20],y
        iny
        iny
        cmp [$20],y
        bne Next
Found:
        tya
        sta $32
        rts
)";

TEST_F(RecompilerTest, ATableSearchComparesItsEntriesInOneRun) {
  const Generated g = generate(kTableSearch);
  ASSERT_EQ(g.status, 0) << g.messages;
  expect_in_order(g.source, {
                                "#include \"runtime/kit_search_loop.h\"",
                                "KIT_BLOCK(0xCC06);  // Test",
                                "switch (kit_table_search<kit_listing_block(kit_listing_, kit_overrides_.data(), "
                                "kit_overrides_.size(), 0xCC04), kit_listing_block(kit_listing_, "
                                "kit_overrides_.data(), kit_overrides_.size(), 0xCC06), 0x201>(k, 0x20)) {",
                                "case kKitSearchFound: goto L_0xCC0F;",
                                "case kKitSearchBack: goto L_T_0xCC04;",
                                "case kKitSearchHeader: goto L_0xCC06;",
                                "k.txa<16, 16, 0x00>();",
                                "KIT_BNE_HELD(0xCC04);",
                                "KIT_BLOCK(0xCC0F);  // Found",
                            });
  expect_near_misses(kTableSearch, "kit_table_search", {
      {"an 8-bit accumulator", "        bra Test", "        sep #$20\n        .a8\n        bra Test"},
      {"TYA for TXA", "        txa\n", "        tya\n"},
      {"ORA for AND", "        and [$20],y", "        ora [$20],y"},
      {"two pointers", "        cmp [$20],y", "        cmp [$23],y"},
      {"a short pointer", "        cmp [$20],y", "        cmp ($20),y"},
      {"one INY in the search", "        iny\n        iny\n        cmp", "        iny\n        cmp"},
      {"one INY to go back to", "Next:\n        iny\n        iny\n", "Next:\n        iny\n        nop\n"},
      {"BEQ for BNE", "        bne Next", "        beq Next"},
      {"a branch to the search itself", "        bne Next", "        bne Test"},
      {"a store in the search", "        iny\n        iny\n        cmp",
       "        iny\n        sta $40\n        iny\n        cmp"},
  });
}

// A bit shift loop (LSR A; ROR dp; DEY; BEQ out - DEX; BEQ refill -
// the same shift - DEX; BNE back, the refill right after, 16-bit widths)
// counts its bits in one run where nothing tells the blocks apart
// (kit_bit_shift_loop) and goes on at the header the run ends in front
// of; the source includes the loop's header only then. Each near miss
// keeps the written code alone.
constexpr const char* kBitShift = R"(.family Bits "bit shift loops"
.org $00CD00
        .a16
        .i16
.routine Bits_Read m0x0 one call
Read:
        ldy $30
        ldx $32
Shift:
        lsr a
        ror $20
        dey
        beq Done
Count:
        dex
        beq Refill
Shift2:
        lsr a
        ror $20
        dey
        beq Done
Count2:
        dex
        bne Shift
Refill:
        rol $22
Done:
        rol $24
        rts
)";

TEST_F(RecompilerTest, ABitShiftLoopCountsItsBitsInOneRun) {
  const Generated g = generate(kBitShift);
  ASSERT_EQ(g.status, 0) << g.messages;
  expect_in_order(g.source, {
                                "#include \"runtime/kit_bit_loop.h\"",
                                "KIT_BLOCK(0xCD04);  // Shift",
                                "kit_bit_shift_loop<kit_listing_block(kit_listing_, kit_overrides_.data(), "
                                "kit_overrides_.size(), 0xCD04), kit_listing_block(kit_listing_, "
                                "kit_overrides_.data(), kit_overrides_.size(), 0xCD0A), kit_listing_block(kit_listing_, "
                                "kit_overrides_.data(), kit_overrides_.size(), 0xCD0D), kit_listing_block(kit_listing_, "
                                "kit_overrides_.data(), kit_overrides_.size(), 0xCD13)>(k, 0x20)",
                                "goto L_T_0xCD18;",
                                "case kKitBitsEmpty: goto L_T_0xCD16;",
                                "case kKitBitsEmptyOut: goto L_0xCD16;",
                                "case kKitBitsCount: goto L_0xCD0A;",
                                "case kKitBitsSecond: goto L_0xCD0D;",
                                "case kKitBitsCount2: goto L_0xCD13;",
                                "case kKitBitsBack: goto L_T_0xCD04;",
                                "k.lsr_a<16, 16, 0x01>();",
                                "KIT_BLOCK(0xCD0A);  // Count",
                            });
  expect_near_misses(kBitShift, "kit_bit_shift_loop", {
      {"an 8-bit accumulator", "        ldx $32\n", "        ldx $32\n        sep #$20\n        .a8\n"},
      {"ASL for LSR", "Shift:\n        lsr a", "Shift:\n        asl a"},
      {"two words", "Shift2:\n        lsr a\n        ror $20", "Shift2:\n        lsr a\n        ror $21"},
      {"BEQ for BNE back", "        bne Shift", "        beq Shift"},
      {"the first count to the out block", "        beq Refill", "        beq Done"},
      {"the flags pushed at the refill", "Refill:\n        rol $22", "Refill:\n        php\n        rol $22"},
  });
}

TEST_F(RecompilerTest, RefusesDividedBlocksTheCodeDoesNotBearOut) {
  expect_refused(kDivided, {
      {"a row at a block start", ".entry Divided_Mid divides\n        nop", "Mid:\n.entry Divided_Mid divides\n        nop",
       "the row Divided_Mid at $01:C004 is a block start"},
      {"a copy whose flow never comes round", "bne Loop", "bne Done",
       "family.asm:9: the row Divided_Mid divides the block at $01:C003 (Divided_Main): the row's flow never comes to "
       "the block's start"},
      {"a block another row joins", "Done:\n", ".entry Divided_Done join Loop\nDone:\n",
       "the row Divided_Mid divides the block at $01:C003 (Divided_Main): the row Divided_Done shapes the block there"},
  });
}

}  // namespace
