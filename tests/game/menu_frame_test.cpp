// The menus' frame wait, cursor step, cursor hiding and pad latch: where the wait returns
// and what it leaves, the cursor's glides and sprite bytes as one table, the
// pads through the machine's automatic read; every entry against the
// interpreter, and a deadline anywhere in a wait resumed to the end of an
// unbroken run.
#include <gtest/gtest.h>

#include <set>

#include "game/memory_map.h"
#include "game/menu/cursor_hide.h"
#include "game/menu/frame_wait.h"
#include "game/menu/pad_latch.h"
#include "runtime/program_module.h"
#include "snes/joypad.h"
#include "snes/snes.h"
#include "tests/game/menu_cartridge.h"

namespace {

using namespace menu_cart;

// The calls' starts: frame 0, line 100 and line 230. A native HVBJOY read
// sees the beam at the start of its block, where an interpreted instruction
// reads it, so both runs leave a wait at the same poll wherever they start.
constexpr uint64_t kActiveDisplay = 100 * kSnesClocksPerLine;
constexpr uint64_t kInVBlank = 230 * kSnesClocksPerLine;

// MenuOamBuffer offsets of the cursor pair and its high-table bytes.
constexpr uint32_t k119 = MenuOamBuffer + 4 * 119;
constexpr uint32_t k127 = MenuOamBuffer + 4 * 127;
constexpr uint32_t kHigh119 = MenuOamBuffer + 0x200 + 29;
constexpr uint32_t kHigh127 = MenuOamBuffer + 0x200 + 31;

class MenuFrameTest : public MenuTest {
 protected:
  void cursor(uint16_t x, uint16_t target_x, uint16_t y, uint16_t target_y) {
    const uint16_t words[8] = {x, target_x, 0x1111, 0x2222, y, target_y, 0x3333, 0x4444};
    for (int i = 0; i < 8; i++) {
      wram(MenuCursor + 2 * i) = uint8_t(words[i]);
      wram(MenuCursor + 2 * i + 1) = uint8_t(words[i] >> 8);
    }
  }
  // Distinct bytes in the sprite shadow, so that a stray write shows.
  void shadow() {
    for (int i = 0; i < MenuOamBufferSize; i++) wram(MenuOamBuffer + i) = uint8_t(i * 13 + 5);
  }
  uint16_t cursor_word(int i) const { return wram16(MenuCursor + 2 * i); }
};

// ---------------------------------------------------------------- the frame wait

TEST_F(MenuFrameTest, TheWaitReturnsAtTheStartOfTheNextVerticalBlankWhereverItIsCalled) {
  struct Case {
    const char* what;
    uint64_t start;
    uint64_t frame;  // the frame whose vertical blank it returns in
  };
  for (const Case& c : {Case{"active display", kActiveDisplay, 0}, Case{"vertical blank", kInVBlank, 1}}) {
    SCOPED_TRACE(c.what);
    boot();
    menu_state();
    at_master(c.start);
    cpu().Y = 0x5A5A;
    set_p(uint8_t(cpu().P | 0x41));  // carry and overflow set
    const GuestResult r = run(row_call(kWaitVBlank));
    EXPECT_EQ(r.result, 0u);
    const uint64_t end = cpu().master_cycles;
    EXPECT_EQ(frame_of(end), c.frame);
    EXPECT_EQ(line_of(end), 225u) << "early in the vertical blank";
    EXPECT_GE(sends(), 2u);
    // The cursor stepped once: the counter reloaded from 0, tile 15 shown.
    EXPECT_EQ(wram(CursorAnimCounter), 0x1F);
    EXPECT_EQ(wram(k119 + 2), cursor_tile(15));
    EXPECT_EQ(wram(k127 + 2), cursor_tile(15));
    // What the stand-in sender was given to send: nothing, and nothing reached the ports.
    for (uint16_t port = 0x2140; port < 0x2144; port++) EXPECT_TRUE(writes_to(port).empty());
    // Exit registers.
    EXPECT_EQ(cpu().X, 15);
    EXPECT_EQ(cpu().Y, 0x5A5A);
    EXPECT_EQ(cpu().m, 1);
    EXPECT_EQ(cpu().x, 0);
    EXPECT_TRUE(cpu().flag_c);
    EXPECT_TRUE(cpu().flag_v);
    EXPECT_TRUE(cpu().flag_n);
    EXPECT_FALSE(cpu().flag_z);
    EXPECT_EQ(cpu().S, 0x01FF);
  }
}

TEST_F(MenuFrameTest, TheCursorStepsOncePerWaitAfterTheBlankBegan) {
  at_master(kActiveDisplay);
  for (int i = 0; i < 4; i++) run(row_call(kWaitVBlank));
  EXPECT_EQ(wram(CursorAnimCounter), 0x1C);  // 31, 30, 29, 28
  EXPECT_EQ(frame_of(cpu().master_cycles), 3u);
}

TEST_F(MenuFrameTest, TheLongStubWaitsInItsOwnBankAndReturnsByRtl) {
  at_master(kActiveDisplay);
  g_memsel = 1;
  const GuestResult r = run(row_call(kWaitVBlankLong_FastRom, 3));
  EXPECT_EQ(r.result, 0u);
  EXPECT_EQ(cpu().S, 0x01FF) << "three bytes pulled";
  EXPECT_EQ(cpu().PB, 0x00);
  EXPECT_EQ(line_of(cpu().master_cycles), 225u);
  EXPECT_EQ(wram(CursorAnimCounter), 0x1F);
}

TEST_F(MenuFrameTest, EveryEntryOfTheWaitMatchesTheInterpreter) {
  const auto rows = except(FAMILY_ROWS(GAME_FAMILY_MenuFrameWait), {"Menu_UpdateCursor", "Menu_UpdateCursor_FastRom"});
  // Where each row starts: in active display, or in the vertical blank.
  for (const bool in_blank : {false, true}) {
    SCOPED_TRACE(in_blank ? "in the vertical blank" : "in active display");
    rows_alike(rows, {.prepare =
                          [&](const RowRun& r) {
                            menu_state();
                            shadow();
                            cursor(0x0100, 0x0000, 0x0580, 0x0F00);
                            at_master(in_blank ? kInVBlank + (r.row.name == "WaitVBlankLong_FastRom" ? 60 : 0)
                                               : kActiveDisplay);
                            g_memsel = r.row.addr24 >> 23;
                          },
                      .same_writes = false,
                      .deadlines = false});
  }
}

// A frame's deadline anywhere in the wait: the run yields, and going on from
// the resume address ends exactly as the unbroken run.
TEST_F(MenuFrameTest, ADeadlineAnywhereInTheWaitResumesToTheEndOfAnUnbrokenRun) {
  const auto at = rows_alike(only(FAMILY_ROWS(GAME_FAMILY_MenuFrameWait), {"WaitVBlank", "WaitVBlankLong"}),
                             {.prepare =
                                  [&](const RowRun&) {
                                    menu_state();
                                    shadow();
                                    cursor(0x0000, 0x0100, 0x0F00, 0x0580);
                                    at_master(kInVBlank);
                                  },
                              .against_interpreter = false});
  // Both loops and the sound calls inside them.
  const auto& resumed_at = at.at("WaitVBlank");
  for (uint32_t pc : {0x00FAC9, 0x00FACD, 0x00FAD2, 0x00FAD6, 0x00FADB}) EXPECT_TRUE(resumed_at.count(pc)) << std::hex << pc;
  EXPECT_TRUE(at.at("WaitVBlankLong").count(0x00FAC8));
}

// ---------------------------------------------------------------- the cursor

struct CursorCase {
  const char* what;
  uint16_t x, target_x, y, target_y;
  // After one call: the sprite bytes (-1: unchanged) and the X bits 8.
  int x119, x127, y119, y127;
  int bit119, bit127;
};

TEST_F(MenuFrameTest, OneCursorStepGivesTheSpriteBytesAndBits) {
  // Each axis one sixteenth short of its target moves by a step of 0, which
  // writes the current position's bytes.
  const CursorCase cases[] = {
      {"X $FD00", 0xFD00, 0xFD01, 0x0700, 0x0700, 0xD0, 0xD7, -1, -1, 1, 1},
      {"X $FFA0", 0xFFA0, 0xFFA1, 0x0700, 0x0700, 0xFA, 0x01, -1, -1, 1, 0},
      {"X $0100", 0x0100, 0x0101, 0x0700, 0x0700, 0x10, 0x17, -1, -1, 0, 0},
      {"Y $0580", 0x0100, 0x0100, 0x0580, 0x0581, -1, -1, 0x46, 0x4D, -1, -1},
      {"Y $0F00", 0x0100, 0x0100, 0x0F00, 0x0F01, -1, -1, 0xDE, 0xE5, -1, -1},
      {"Y 0", 0x0100, 0x0100, 0x0000, 0x0001, -1, -1, 0xEE, 0xF5, -1, -1},
      {"at rest", 0x1234, 0x1234, 0x0567, 0x0567, -1, -1, -1, -1, -1, -1},
  };
  for (const CursorCase& c : cases) {
    for (bool fast : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.what << (fast ? ", bank $80" : ""));
      auto prepare = [&] {
        menu_state();
        shadow();
        cursor(c.x, c.target_x, c.y, c.target_y);
        wram(CursorAnimCounter) = 9;
        set_p(uint8_t(cpu().P | 0xC3));
        g_memsel = fast;
      };
      boot();
      prepare();
      const std::vector<uint8_t> before(&g_ram[0], &g_ram[0x2000]);
      const uint8_t p0 = cpu().P;
      run(fast ? row_call(kMenu_UpdateCursor_FastRom) : row_call(kMenu_UpdateCursor));
      EXPECT_EQ(cpu().P, p0) << "P restored";
      EXPECT_EQ(cpu().m, 1);
      EXPECT_EQ(cpu().x, 0);
      EXPECT_TRUE(cpu().flag_n && cpu().flag_v && cpu().flag_c);
      EXPECT_EQ(cpu().X, 4);
      EXPECT_EQ(wram(CursorAnimCounter), 8);
      EXPECT_EQ(wram(k119 + 2), cursor_tile(4));
      EXPECT_EQ(wram(k127 + 2), cursor_tile(4));
      auto expect_byte = [&](uint32_t at, int value) {
        EXPECT_EQ(wram(at), value < 0 ? before[at] : uint8_t(value)) << std::hex << at;
      };
      expect_byte(k119, c.x119);
      expect_byte(k127, c.x127);
      expect_byte(k119 + 1, c.y119);
      expect_byte(k127 + 1, c.y127);
      auto expect_bit = [&](uint32_t at, int bit) {
        const uint8_t want = bit < 0 ? before[at] : uint8_t((before[at] & ~0x40) | (bit ? 0x40 : 0));
        EXPECT_EQ(wram(at), want) << std::hex << at;
      };
      expect_bit(kHigh119, c.bit119);
      expect_bit(kHigh127, c.bit127);
      // Nothing else in work RAM but the counter, the tiles and the moving axis.
      std::set<uint32_t> may = {uint32_t(CursorAnimCounter.o), k119 + 2, k127 + 2, k119, k127, k119 + 1, k127 + 1,
                                kHigh119, kHigh127};
      for (uint32_t i = 0; i < 16; i++) may.insert(MenuCursor + i);
      for (uint32_t i = 0x1F0; i < 0x200; i++) may.insert(i);  // the stack
      for (uint32_t i = 0; i < 0x2000; i++) {
        if (!may.count(i)) {
          ASSERT_EQ(g_ram[i], before[i]) << std::hex << i;
        }
      }
      if (c.x == c.target_x && c.y == c.target_y) {
        for (uint32_t i = 0; i < 16; i++) EXPECT_EQ(wram(MenuCursor + i), before[MenuCursor + i]);
      }
      EXPECT_TRUE(differential(fast ? row_call(kMenu_UpdateCursor_FastRom)
                                    : row_call(kMenu_UpdateCursor),
                               [&] { prepare(); }));
    }
  }
}

TEST_F(MenuFrameTest, TheCursorGlidesAQuarterOfTheWayEachCall) {
  struct Glide {
    uint16_t from, to;
    std::vector<uint16_t> first;  // the positions after the first calls
    uint16_t settles;             // after 17 moving calls
    bool at_rest;                 // the target reached exactly
  };
  const Glide glides[] = {
      {0x0000, 0x0100, {0x0040, 0x0070, 0x0094, 0x00AF, 0x00C3}, 0x00FD, false},
      {0x0100, 0x0000, {0x00C0, 0x0090, 0x006C, 0x0051, 0x003C}, 0x0000, true},
  };
  for (const Glide& g : glides) {
    SCOPED_TRACE(testing::Message() << std::hex << g.from << " to " << g.to);
    boot();
    menu_state();
    shadow();
    cursor(g.from, g.to, 0x0580, 0x0580);
    std::vector<uint16_t> seen;
    for (int i = 0; i < 17; i++) {
      run(row_call(kMenu_UpdateCursor));
      seen.push_back(cursor_word(0));
    }
    EXPECT_EQ(std::vector<uint16_t>(seen.begin(), seen.begin() + 5), g.first);
    EXPECT_EQ(seen.back(), g.settles);
    EXPECT_NE(seen[15], g.settles) << "it takes all 17";
    // The 18th call: step 0 rewritten at $00FD, nothing at exactly 0.
    wram(k119) = 0x77;
    wram(MenuCursor + 4) = 0x99;
    run(row_call(kMenu_UpdateCursor));
    EXPECT_EQ(cursor_word(0), g.settles);
    if (g.at_rest) {
      EXPECT_EQ(wram(k119), 0x77);
      EXPECT_EQ(wram(MenuCursor + 4), 0x99);
    } else {
      EXPECT_EQ(wram(k119), 0x0F);
      EXPECT_EQ(cursor_word(2), 0);
      EXPECT_EQ(cursor_word(3), 0);
    }
    // The size bits and the neighbours' bits never move.
    EXPECT_EQ(wram(kHigh119) & 0xBF, uint8_t((0x200 + 29) * 13 + 5) & 0xBF);
    EXPECT_EQ(wram(kHigh127) & 0xBF, uint8_t((0x200 + 31) * 13 + 5) & 0xBF);
  }
}

// ---------------------------------------------------------------- the pad latch

TEST_F(MenuFrameTest, ThePadLatchTakesBothWordsAsReadAfterTheSpriteUpload) {
  struct Case {
    const char* what;
    uint16_t joy1, joy2;
  };
  for (const Case& c : {Case{"no button", 0, 0}, Case{"pad 1 only", 0x90C0, 0}, Case{"B on pad 2", 0, 0x8000}}) {
    for (bool fast : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.what << (fast ? ", bank $80" : ""));
      auto prepare = [&] {
        menu_state();
        shadow();
        machine()->pad1_buttons = buttons_for(c.joy1);
        machine()->pad2_buttons = buttons_for(c.joy2);
        cpu().Y = 0x1357;
        set_p(uint8_t(cpu().P | 0x41));
        g_memsel = fast;
      };
      boot();
      prepare();
      const Call call = fast ? row_call(kInput_ReadPads_FastRom) : row_call(kInput_ReadPads);
      run(call);
      EXPECT_EQ(wram16(PadState1), c.joy1);
      EXPECT_EQ(wram16(PadState2), c.joy2);
      EXPECT_EQ(cpu().X, c.joy2);
      EXPECT_EQ(cpu().flag_n, (c.joy2 & 0x8000) != 0);
      EXPECT_EQ(cpu().flag_z, c.joy2 == 0);
      EXPECT_TRUE(cpu().flag_c && cpu().flag_v);
      EXPECT_EQ(cpu().A, 0x0402);
      EXPECT_EQ(cpu().Y, 0x1357);
      EXPECT_EQ(cpu().m, 1);
      EXPECT_EQ(cpu().x, 0);
      for (int i = 0; i < MenuOamBufferSize; i++) ASSERT_EQ(oam_byte(uint16_t(i)), wram(MenuOamBuffer + i)) << i;
      // The upload comes first, then JOY1 and JOY2.
      const auto& log = reg_log();
      size_t dma = 0, joy1 = 0, joy2 = 0;
      for (size_t i = 0; i < log.size(); i++) {
        if (log[i].kind == 'w' && log[i].address == 0x420B) dma = i + 1;
        if (log[i].kind == 'r' && log[i].address == 0x4218) joy1 = i + 1;
        if (log[i].kind == 'r' && log[i].address == 0x421A) joy2 = i + 1;
      }
      EXPECT_TRUE(dma && dma < joy1 && joy1 < joy2);
      EXPECT_TRUE(differential(call, [&] { prepare(); }));
    }
  }
}

TEST_F(MenuFrameTest, TheLatchsLongStubReturnsToItsCallersBank) {
  machine()->pad1_buttons = buttons_for(0x0040);
  g_memsel = 1;
  const GuestResult r = run(row_call(kInput_ReadPadsL, 3));
  EXPECT_EQ(r.result, 0u);
  EXPECT_EQ(wram16(PadState1), 0x0040);
  EXPECT_EQ(cpu().S, 0x01FF);
  EXPECT_EQ(cpu().PB, 0x00);
  EXPECT_TRUE(differential(row_call(kInput_ReadPadsL, 3), [&] {
    menu_state();
    machine()->pad2_buttons = buttons_for(0x8080);
    g_memsel = 1;
  }));
}

}  // namespace

// ---------------------------------------------------------------- hiding the cursor

namespace {

TEST_F(MenuFrameTest, HidingTheCursorSetsOnlyItsTargetsAndTheFrameWaitsGlideItAway) {
  for (bool fast : {false, true}) {
    SCOPED_TRACE(fast ? "bank $80" : "bank $00");
    auto prepare = [&] {
      menu_state();
      cursor(0x0800, 0x0800, 0x0580, 0x0580);
      cpu().A = 0x1234;
      cpu().X = 0xBEEF;
      cpu().Y = 0x5678;
      set_p(uint8_t(cpu().P | 0x41));
      g_memsel = fast;
    };
    boot();
    prepare();
    const Call call = fast ? row_call(kMenu_HideCursor_FastRom) : row_call(kMenu_HideCursor);
    run(call);
    EXPECT_EQ(cursor_word(1), 0xFD00);
    EXPECT_EQ(cursor_word(5), 0x0700);
    EXPECT_EQ(cursor_word(0), 0x0800) << "the shown position glides, it does not jump";
    EXPECT_EQ(cursor_word(4), 0x0580);
    EXPECT_EQ(cpu().X, 0xBEEF);
    EXPECT_EQ(cpu().A, 0x1234);
    EXPECT_EQ(cpu().Y, 0x5678);
    EXPECT_TRUE(cpu().flag_n) << "from the pull of X";
    EXPECT_TRUE(cpu().flag_c && cpu().flag_v);
    EXPECT_EQ(cpu().m, 1);
    EXPECT_EQ(cpu().x, 0);
    run(call);  // twice: the same
    EXPECT_EQ(cursor_word(1), 0xFD00);
    EXPECT_EQ(cursor_word(5), 0x0700);
    at_master(kActiveDisplay);
    run(row_call(kWaitVBlank));
    EXPECT_LT(cursor_word(0), 0x0800) << "the next frame wait moves it towards the hiding place";
    EXPECT_TRUE(differential(call, prepare));
  }
}

}  // namespace
