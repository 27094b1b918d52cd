// The drawing loop on the text cartridge: glyphs and the loop's own
// commands as tables of strings to tilemap words, native against the
// interpreter alone, from both banks; DrawText's exits; a deadline at every
// block; the native depth over long strings, deep nesting and a string that
// calls itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "game/game_rtl.h"
#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/text/draw_loop_hand.h"
#include "runtime/cpu_state.h"
#include "runtime/interp_bridge.h"
#include "snes/snes.h"
#include "snes/snes_switches.h"
#include "tests/game/text_cartridge.h"

namespace {

using namespace text_cart;

constexpr uint16_t kString = 0xE000;
constexpr uint64_t kFrameClocks = 1364 * 262;

Call draw_call(uint8_t bank, uint64_t deadline = 0) {
  return native_call(0x00C3AB | uint32_t(bank) << 16, 2, deadline);
}

class TextDrawTest : public TextTest {
 protected:
  ::testing::AssertionResult draw(uint8_t bank, const std::vector<uint8_t>& string, uint16_t cursor = 0,
                                  uint16_t palette = 0, const std::function<void()>& more = [] {}) {
    rom().put(kString, std::span<const uint8_t>(string));
    boot();
    return differential(draw_call(bank), [&] {
      text_state(bank, kString, cursor, palette);
      more();
    });
  }
};

TEST_F(TextDrawTest, GlyphsAreDrawnAsTheirClassSays) {
  struct Case {
    const char* what;
    uint8_t code, entry;  // the character and its CharClassTable entry
    uint16_t cursor, palette;
    std::vector<std::pair<uint16_t, uint16_t>> words;  // cell, word
    uint16_t cursor_after;
  };
  const Case cases[] = {
      {"wide $10", 0x20, 0x10, 0, 0, {{0, 0x2020}, {1, 0x2021}, {32, 0x2070}, {33, 0x2071}}, 2},
      {"wide $10, palette 1", 0x20, 0x10, 0, 0x0400, {{0, 0x2420}, {1, 0x2421}, {32, 0x2470}, {33, 0x2471}}, 2},
      {"narrow 5", 0x20, 0x85, 7, 0, {{7, 0x20A4}, {39, 0x20E0}}, 8},
      {"narrow $64", 0x20, 0xE4, 7, 0, {{7, 0x60A4}, {39, 0x60E0}}, 8},
      {"narrow $65", 0x20, 0xE5, 7, 0, {{7, 0x20DA}, {39, 0x20DA}}, 8},
      {"narrow $66", 0x20, 0xE6, 7, 0x9C00, {{7, 0xBD05}, {39, 0xBD41}}, 8},
      {"wide at column 31", 0x20, 0x10, 31, 0, {{31, 0x2020}, {32, 0x2021}, {63, 0x2070}, {64, 0x2071}}, 33},
      {"$60 as $5F", 0x60, 0x10, 0, 0, {{0, 0x2000 | (0x5F + 0x9F)}}, 1},
      {"$8C as $3F", 0x8C, 0x10, 0, 0, {{0, 0x2000 | (0x3F + 0x9F)}}, 1},
      {"$ED as $3F", 0xED, 0x10, 0, 0, {{0, 0x2000 | (0x3F + 0x9F)}}, 1},
      {"$8B as itself", 0x8B, 0x85, 0, 0, {{0, 0x20A4}}, 1},
      {"$5F as itself", 0x5F, 0x85, 0, 0, {{0, 0x20A4}}, 1},
      {"the last rows", 0x20, 0x10, 0x3DE, 0, {{0x3DE, 0x2020}, {0x3DF, 0x2021}}, 0x3E0},
      {"beyond the buffer, 16-bit", 0x20, 0x10, 0x7F10, 0, {}, 0x7F12},
      {"across the bank", 0x20, 0x10, 0x7EF0, 0, {}, 0x7EF2},
  };
  for (const Case& c : cases) {
    for (uint8_t bank : {0x00, 0x80}) {
      SCOPED_TRACE(testing::Message() << c.what << " from bank $" << std::hex << int(bank));
      rom().put8(CharClassTable + c.code, c.entry);
      ASSERT_TRUE(draw(bank, {c.code, kEnd}, c.cursor, c.palette));
      rom().put8(CharClassTable + c.code, uint8_t(c.code < 0x80 ? 0x80 | c.code : c.code & 0x7F));
      for (auto [at, word] : c.words) EXPECT_EQ(cell(at), word) << "cell " << at;
      EXPECT_EQ(wram16(TextCursor), c.cursor_after);
      if (c.cursor == 0x7F10) {  // $0200 + 2 x $7F10 wraps to $0020
        EXPECT_EQ(wram16(0x0020), 0x2020);
        EXPECT_EQ(wram16(0x0062), 0x2071);
      }
    }
  }
}

TEST_F(TextDrawTest, DrawTextReturnsAsItsCallerExpects) {
  struct Case {
    const char* what;
    std::vector<uint8_t> string;
    bool m8;
    std::vector<uint8_t> drawn;
  };
  const Case cases[] = {
      {"only the end byte", {kEnd}, true, {}},
      {"only the end byte, entered with m = 0", {kEnd}, false, {}},
      {"a skipped byte", {0x41, kSkip, 0x42, kEnd}, false, {0x41, 0x42}},
      {"bytes behind the end", {0x41, kEnd, 0x42, kEnd}, true, {0x41}},
  };
  for (const Case& c : cases) {
    for (uint8_t bank : {0x00, 0x80}) {
      SCOPED_TRACE(testing::Message() << c.what << " from bank $" << std::hex << int(bank));
      ASSERT_TRUE(draw(bank, c.string, 0, 0, [&] { widths(c.m8, false); }));
      EXPECT_EQ(drawn(), c.drawn);
      const size_t end = std::find(c.string.begin(), c.string.end(), kEnd) - c.string.begin();
      EXPECT_EQ(cpu().X, kString + end + 1);
      EXPECT_EQ(cpu().Y, 0x4321);
      EXPECT_EQ(cpu().A, 0xC455);
      EXPECT_EQ(cpu().m, 1);
      EXPECT_EQ(cpu().x, 0);
      EXPECT_EQ(cpu().DB, bank);
      EXPECT_EQ(cpu().S, 0x01FF);
    }
  }
}

// A sub-string's palette and cursor stay in force; the caller goes on
// behind the two operand bytes.
TEST_F(TextDrawTest, ASubStringSharesTheCursorAndPalette) {
  rom().put(0x00E100, {0x42, kPalette, 0x01, kPos, 3, 2, 0x43, kEnd});
  for (uint8_t bank : {0x00, 0x80}) {
    SCOPED_TRACE(testing::Message() << "bank $" << std::hex << int(bank));
    ASSERT_TRUE(draw(bank, {0x41, kCall, 0x00, 0xE1, 0x44, kEnd}));
    EXPECT_EQ(cell(0), 0x2000 | (0x41 + 0x9F));
    EXPECT_EQ(cell(1), 0x2000 | (0x42 + 0x9F));
    EXPECT_EQ(cell(67), 0x2400 | (0x43 + 0x9F));
    EXPECT_EQ(cell(68), 0x2400 | (0x44 + 0x9F));
    EXPECT_EQ(wram16(TextCursor), 69);
    EXPECT_EQ(wram16(TextPalette), 0x0400);
    EXPECT_EQ(cpu().X, kString + 6);
  }
}

// Every glyph kind and command in one string.
const std::vector<uint8_t> kEverything = {
    0x41, 0x8A, 0x64, 0x65, 0x60, 0x8C, kSkip, kPalette, 0x02, 0x42, kPos, 4, 1, 0x43, kSprite, 2,
    kCall, 0x00, 0xE1, kNum5, 0x00, 0x10, kNum2, 0x02, 0x10, kTime, 0x04, 0x10, kCentreLine, 6, 0x41, 0x8A,
    kCentreWord, 7, 0x42, 0x5F, 0x43, kPlayerImm, 1, 0xEE, kTrackImm, 2, 0xF2, 0x03, kLeagueImm, 1, kEnd};
const std::vector<uint8_t> kSubString = {0x44, 0x8B, kEnd};

class TextEverythingTest : public TextDrawTest {
 protected:
  void SetUp() override {
    TextDrawTest::SetUp();
    rom().put(kString, std::span<const uint8_t>(kEverything));
    rom().put(0x00E100, std::span<const uint8_t>(kSubString));
  }
  void prepare(uint8_t bank) {
    text_state(bank, kString, 40, 0x0400);
    prepare_names();
    poke(0x1000, {0x39, 0x30, 0x07, 0x00, 0x34, 0x12});
  }
};

TEST_F(TextEverythingTest, BothCopiesDrawTheSameTilemap) {
  std::vector<uint16_t> tilemap[2];
  for (uint8_t bank : {0x00, 0x80}) {
    SCOPED_TRACE(testing::Message() << "bank $" << std::hex << int(bank));
    boot();
    ASSERT_TRUE(differential(draw_call(bank), [&] { prepare(bank); }));
    for (uint16_t c = 0; c < 0x400; c++) tilemap[bank >> 7].push_back(cell(c));
    EXPECT_EQ(cpu().X, kString + kEverything.size());
    EXPECT_EQ(cpu().DB, 0x00);  // the names' block move
    // The bank $80 commands go back to $80:C3AF through the tail-jump
    // fallback, the bank $00 ones straight into the loop.
    boot();
    prepare(bank);
    run(draw_call(bank));
    int back = 0;
    for (const auto& f : fallbacks()) back += f.target == (uint32_t(bank) << 16 | 0xC3AF);
    if (bank) {
      EXPECT_GE(back, 1);
    } else {
      EXPECT_EQ(back, 0);
    }
  }
  EXPECT_EQ(tilemap[0], tilemap[1]);
}

// A deadline at each block in turn: the run yields there and resumes
// (through the inner row at that address, else in the interpreter) to the
// end of the unbroken run.
TEST_F(TextEverythingTest, ADeadlineAtEveryBlockResumesToTheSameEnd) {
  for (uint8_t bank : {0x00, 0x80}) {
    SCOPED_TRACE(testing::Message() << "bank $" << std::hex << int(bank));
    const auto prepared = [&] { prepare(bank); };
    // Bank $00: a yield at every block. Bank $80 goes on in the interpreter
    // after its first command, which stops at any instruction: a spread there.
    std::set<uint32_t> resumed_at;
    if (bank == 0) {
      resumed_at = every_block_alike(draw_call(bank), prepared, {}, /*every_pass=*/true);
    } else {
      boot();
      prepared();
      const uint64_t start = cpu().master_cycles;
      run(draw_call(bank));
      const uint64_t span = cpu().master_cycles - start;
      resumed_at = deadlines_between(draw_call(bank), prepared, 1, span, span / 120 + 1);
    }
    if (bank == 0) {
      for (uint32_t row : {0x00C3AB, 0x00C3AF, 0x00C3B1, 0x00C3B9, 0x00C3C8, 0x00C3ED, 0x00C3F7, 0x00C3F9, 0x00C3FB,
                           0x00C403, 0x00C406, 0x00C40A, 0x00C40D, 0x00C570, 0x00C575, 0x00C581, 0x00C5B2, 0x00C5B4,
                           0x00C440, 0x00C534, 0x00C4C4, 0x00C4CB, 0x00C4CE, 0x00C4D2})
        EXPECT_TRUE(resumed_at.count(row)) << "no yield at $" << std::hex << row;
    } else {  // inside the bank $80 loop too
      EXPECT_GT(std::count_if(resumed_at.begin(), resumed_at.end(),
                              [](uint32_t r) { return r > 0x80C3AF && r < 0x80C440; }),
                0);
    }
  }
}

// The shadow stack's depth wherever a number is formatted (the stand-in
// formatter runs in the interpreter).
std::vector<int> g_depths;
void note_depth(CpuState*, uint32_t) {
  g_depths.push_back(g_hot_path.recomp_stack_overflow ? 999 : g_recomp_stack_top);
}

TEST_F(TextDrawTest, LongStringsKeepTheNativeDepth) {
  on_instruction(0x838BE7, note_depth);
  std::vector<uint8_t> chars = {kNum2, 0x02, 0x10};
  for (int i = 0; i < 1000; i++) chars.push_back(uint8_t(i % 2 ? 0x41 : 0x8A));
  chars.insert(chars.end(), {kNum2, 0x02, 0x10, kEnd});
  std::vector<uint8_t> commands;
  for (int i = 0; i < 50; i++)
    commands.insert(commands.end(), {kPalette, 1, kPos, 0, 1, kSprite, 2, kSkip, kCall, 0x00, 0xF0, kNum2, 0x02, 0x10});
  commands.push_back(kEnd);
  rom().put(0x00F000, std::span<const uint8_t>(kSubString));
  for (const auto* string : {&chars, &commands}) {
    for (uint8_t bank : {0x00, 0x80}) {
      SCOPED_TRACE(testing::Message() << (string == &chars ? "1000 characters" : "300 commands") << ", bank $"
                                      << std::hex << int(bank));
      rom().put(kString, std::span<const uint8_t>(*string));
      boot();
      text_state(bank, kString);
      g_depths.clear();
      run(draw_call(bank));
      EXPECT_EQ(cpu().X, kString + string->size());
      ASSERT_GE(g_depths.size(), 2u);
      const auto [lo, hi] = std::minmax_element(g_depths.begin(), g_depths.end());
      if (bank == 0) {
        EXPECT_EQ(*lo, *hi);  // a command adds no level
      }
      EXPECT_LE(*hi, 8);
    }
  }
}

// Sub-strings nested deeper than the native bound: the deeper levels run in
// the interpreter and the picture is the interpreter's.
TEST_F(TextDrawTest, DeepNestingPassesToTheInterpreter) {
  const int levels = kTextNativeNesting + 6;
  for (int i = 0; i < levels; i++) {
    const uint16_t at = uint16_t(0xE100 + 8 * i), next = uint16_t(at + 8);
    if (i + 1 < levels) rom().put(at, {0x41, kCall, uint8_t(next), uint8_t(next >> 8), 0x42, kEnd});
    else rom().put(at, {0x5A, kEnd});
  }
  for (uint8_t bank : {0x00, 0x80}) {
    SCOPED_TRACE(testing::Message() << "bank $" << std::hex << int(bank));
    ASSERT_TRUE(draw(bank, {kCall, 0x00, 0xE1, kEnd}));
    std::vector<uint8_t> expect(levels - 1, 0x41);
    expect.push_back(0x5A);
    expect.insert(expect.end(), levels - 1, 0x42);
    EXPECT_EQ(drawn(), expect);
  }
}

// A string that calls itself never ends: the host runs on, and each frame
// ends at its deadline.
TEST_F(TextDrawTest, ASelfCallingStringYieldsEveryFrame) {
  rom().put(kString, {0x41, kCall, uint8_t(kString), uint8_t(kString >> 8), kEnd});
  for (uint8_t bank : {0x00, 0x80}) {
    SCOPED_TRACE(testing::Message() << "bank $" << std::hex << int(bank));
    boot();
    text_state(bank, kString);
    cpu().S = 0x1FFF;
    uint64_t deadline = cpu().master_cycles + kFrameClocks;
    GuestResult r = run(draw_call(bank, deadline));
    int frames = 0, passes = 0;
    while (frames < 3 && passes++ < 1000) {
      ASSERT_TRUE(r.yielded);
      if (cpu().master_cycles >= deadline) {  // else handed back to the pass inside the frame
        EXPECT_LT(cpu().master_cycles, deadline + 2000);
        frames++;
        deadline += kFrameClocks;
      }
      r = resume(deadline);
    }
    EXPECT_EQ(frames, 3);
    EXPECT_GT(wram16(TextCursor), 100);
    EXPECT_LT(cpu().S, 0x1FFF - 700);
  }
}

}  // namespace

namespace {

// The inner rows entered as a resume enters them, in the state the loop
// leaves at their address. The fixture's own two-byte return address
// ($FEFF, where an end byte lies) stands for the string pointer that the
// narrow-glyph path keeps, or for A and Y's low byte of DrawText's frame;
// the rest of the frame and its caller's return address lie above it.
class TextInnerRowsTest : public TextTest {
 protected:
  // Run as the frame scheduler resumes them, with a deadline that never comes.
  static constexpr uint64_t kNoDeadline = uint64_t(1) << 50;
  // The row natively (a return the row cannot match goes back to the
  // scheduler's run, which goes on) and in the interpreter alone: the same
  // end.
  ::testing::AssertionResult resumed_alike(uint32_t row, const std::function<void()>& prepare) {
    boot();
    prepare();
    GuestResult r = run(native_call(row, 2, kNoDeadline, true));
    for (int i = 0; r.yielded && i < 8; i++) r = resume(kNoDeadline);
    const GuestState ended = capture();
    boot();
    prepare();
    run({row, nullptr, 2, 0, true});
    const std::string d = differs(ended, capture(), true);
    if (r.yielded || !d.empty()) return ::testing::AssertionFailure() << "native and interpreted runs differ:\n" << d;
    return ::testing::AssertionSuccess();
  }
  void SetUp() override {
    TextTest::SetUp();
    rom().put8(0x00FEFF, kEnd);
  }
  void frame(bool string_pushed) {
    const uint16_t ret = uint16_t(kSentinel - 1);
    if (string_pushed) {
      cpu().S = 0x01F9;
      poke(0x01FA, {0x55, 0x21, 0x43, uint8_t(ret), uint8_t(ret >> 8)});  // A, Y, the caller
    } else {
      cpu().S = 0x01FC;
      poke(0x01FD, {0x43, uint8_t(ret), uint8_t(ret >> 8)});  // Y's high byte, the caller
    }
  }
};

TEST_F(TextInnerRowsTest, EachRowRunsTheLoopFromItsStep) {
  struct Case {
    const char* what;
    uint32_t row;
    bool m8, pushed;
    uint16_t a, x, y;
    bool carry;
    std::vector<std::pair<uint16_t, uint16_t>> words;  // cell, word
    uint16_t cursor_after;
  };
  const Case cases[] = {
      {"the fetch", 0x00C3B1, true, false, 0, 0xFEFF, 0, false, {}, 0},
      {"a skipped command", 0x00C3B9, true, false, kSkip, 0xFEFF, 0, false, {}, 0},
      {"$60 at the character path", 0x00C3ED, true, false, 0x60, 0xFEFF, 0, false, {{0, 0x20FE}}, 1},
      {"$60 at the range test", 0x00C3F7, true, false, 0x60, 0xFEFF, 0, false, {{0, 0x20FF}}, 1},
      {"$60 at the class lookup", 0x00C3FB, true, false, 0x60, 0xFEFF, 0, false, {{0, 0x20FF}}, 1},
      {"$8A at the class lookup", 0x00C3FB, true, false, 0x8A, 0xFEFF, 0, false, {{0, 0x2014}}, 2},
      {"$90 at the class lookup", 0x00C3FB, true, false, 0x90, 0xFEFF, 0, false, {{0, 0x2020}}, 2},
      {"the branch, carry set", 0x00C3F9, true, false, 0x41, 0xFEFF, 0, true, {{0, 0x20DE}}, 1},
      {"the branch, carry clear", 0x00C3F9, true, false, 0x90, 0xFEFF, 0, false, {{0, 0x2020}}, 2},
      {"the class read", 0x00C403, true, false, 0, 0xFEFF, 0x41, false, {{0, 0x20E0}}, 1},
      {"narrow or wide", 0x00C406, true, false, 0x85, 0xFEFF, 0, false, {{0, 0x20A4}}, 1},
      {"to the narrow path, bit 7 clear", 0x00C40A, true, false, 0x05, 0xFEFF, 0, false, {{0, 0x20A4}, {32, 0x20E0}}, 1},
      {"the wide path, a high byte", 0x00C40D, true, false, 0x0110, 0xFEFF, 0, false, {{0, 0x2220}, {33, 0x2271}}, 2},
      {"narrow, not $64", 0x00C570, false, true, 0x0065, 0x0200, 0xE5, true, {{0, 0x20DA}, {32, 0x20DA}}, 1},
      {"narrow, neither $64 nor $65", 0x00C575, false, true, 0x0041, 0x0200, 0xC1, false, {{0, 0x20E0}, {32, 0x211C}}, 1},
      {"narrow, the lower tile", 0x00C581, false, true, 0x2ABC, 0x0200, 0, true, {{0, 0}, {32, 0x2AF8}}, 1},
      {"narrow, the cursor step", 0x00C5B2, false, true, 0, 0x0200, 0, false, {}, 1},
      {"narrow, back to the loop", 0x00C5B4, false, true, 0, 0x0200, 0, false, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    ASSERT_TRUE(resumed_alike(c.row, [&] {
      text_state(0x00, c.x);
      widths(c.m8, false);
      cpu().A = c.a;
      cpu().Y = c.y;
      set_p(uint8_t((cpu().P & ~0x01) | (c.carry ? 1 : 0)));
      frame(c.pushed);
    }));
    for (auto [at, word] : c.words) EXPECT_EQ(cell(at), word) << "cell " << at;
    EXPECT_EQ(wram16(TextCursor), c.cursor_after);
    EXPECT_EQ(cpu().X, 0xFF00);  // past the end byte at $FEFF
  }
}

// The handler jump takes whatever JumpVector holds: a known handler
// natively, anything else through the tail-jump fallback at $C3C8.
TEST_F(TextInnerRowsTest, TheHandlerJumpGoesWhereJumpVectorPoints) {
  code(0x00D000, "sep #$20 \n lda #$5A \n sta $1800 \n jmp $C3AF");  // a handler the engine does not know
  rom().put(0x00E000, {0x07, kEnd});
  for (uint16_t target : {uint16_t(0xC546), uint16_t(0xD000)}) {
    SCOPED_TRACE(testing::Message() << std::hex << "$" << target);
    boot();
    ASSERT_TRUE(resumed_alike(0x00C3C8, [&] {
      text_state(0x00, 0xE000);
      widths(false, false);
      cpu().A = target;
      cpu().Y = 2 * (0xFF - kPalette);
      poke(JumpVector, {uint8_t(target), uint8_t(target >> 8)});
      frame(false);
    }));
    if (target == 0xC546) {
      EXPECT_EQ(wram16(TextPalette), 0x1C00);
      EXPECT_EQ(cpu().X, 0xE002);
    } else {
      EXPECT_EQ(wram(0x1800), 0x5A);
      EXPECT_EQ(cell(0), 0x20A6);  // the operand byte drawn as a character
    }
    bool fell_back = false;
    boot();
    text_state(0x00, 0xE000);
    widths(false, false);
    poke(JumpVector, {uint8_t(target), uint8_t(target >> 8)});
    frame(false);
    run(row_call(kText_DrawLoop_C3C8, 2, kNoDeadline, true));
    for (const auto& f : fallbacks()) fell_back |= f.target == target && f.site == 0x00C3C8;
    EXPECT_EQ(fell_back, target == 0xD000);
  }
}

}  // namespace

namespace {

// HDMA on two channels (two bytes a line each, repeated from a table in work
// RAM) takes the CPU's time at every line: native code pays it where it
// brings the machine along, the interpreter after the instruction it falls
// due in. In bank $80 each command goes back to the loop head $80:C3AF
// through the interpreter, where the frame's end must fall where it falls
// in the interpreter alone, at the same clock, with the HDMA the native
// handler ran past paid. A sweep of deadlines over the string's commands
// (past the call's first lines), each run resumed to its deadline as the
// frame scheduler does.
TEST_F(TextDrawTest, UnderHdmaAFrameEndsAtTheLoopHeadWhereTheInterpreterEndsIt) {
  struct Handoff {
    Handoff() { kit_native_handoff(true); }
    ~Handoff() {
      interp_bridge_set_deadline_stop(nullptr);
      kit_native_handoff(false);
    }
  } handoff;
  std::vector<uint8_t> string;
  for (int i = 0; i < 40; i++) string.insert(string.end(), {kPos, uint8_t(i & 31), 3});
  string.push_back(kEnd);
  rom().put(kString, std::span<const uint8_t>(string));
  const auto prepare = [&] {
    GameLayDeadlineStops();
    g_snes_switches.hdma_cpu_charge = true;  // the fixture leaves it out
    text_state(0x80, kString);
    wram(0x0100) = 0xFF;  // repeat for 127 lines; the data bytes are 0
    for (uint8_t ch : {5, 6}) {
      const uint16_t r = uint16_t(0x4300 + 16 * ch);
      snes_write(machine(), r, 0x02);  // two bytes to one register
      snes_write(machine(), uint16_t(r + 1), uint8_t(0x0F + ch));
      snes_write(machine(), uint16_t(r + 2), 0x00);
      snes_write(machine(), uint16_t(r + 3), 0x01);
      snes_write(machine(), uint16_t(r + 4), 0x7E);
    }
    snes_write(machine(), 0x420C, 0x60);
  };
  boot();
  prepare();
  const uint64_t m0 = cpu().master_cycles;
  run(draw_call(0x80));
  const uint64_t span = cpu().master_cycles - m0;
  ASSERT_GT(span, 9000u);
  const auto stop = [&](bool native, uint64_t after) {
    boot();
    prepare();
    const uint64_t deadline = cpu().master_cycles + after;
    Call call = draw_call(0x80, deadline);
    if (!native) call.native = nullptr;
    GuestResult r = run(call);
    // A run handed back to the pass inside the frame goes on to its end.
    for (int k = 0; r.yielded && cpu().master_cycles < deadline && k < 50; k++) r = resume(deadline);
    return std::pair{r.yielded ? r.resume_pc : 0u, cpu().master_cycles};
  };
  int parted = 0, at_head = 0;
  for (uint64_t after = 3000; after < 9000 && parted < 5; after += 5) {
    const auto n = stop(true, after), i = stop(false, after);
    if (n != i) {
      parted++;
      ADD_FAILURE() << "a deadline " << after << " clocks in: native stops at $" << std::hex << n.first << std::dec
                    << " at " << n.second << ", the interpreter at $" << std::hex << i.first << std::dec << " at "
                    << i.second;
    }
    at_head += i.first == 0x80C3AF;
  }
  EXPECT_GT(at_head, 0);
}

}  // namespace
