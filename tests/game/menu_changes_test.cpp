// The menu screen changes: the list menus' sprite tile cycle as one table,
// the graphics resets frame by frame through the write log, the figure
// upload's VRAM words; every entry against the interpreter.
#include <gtest/gtest.h>

#include <set>

#include "game/memory_map.h"
#include "game/menu/figure_upload.h"
#include "game/menu/gfx_reset.h"
#include "game/menu/sprite_cycle.h"
#include "runtime/program_module.h"
#include "snes/ppu.h"
#include "snes/snes.h"
#include "tests/game/menu_cartridge.h"

namespace {

using namespace menu_cart;

constexpr uint64_t kActiveDisplay = 100 * kSnesClocksPerLine + 100;  // as in the frame wait's tests
constexpr uint32_t kSaveSpriteCycle = 0x10A7;

class MenuChangesTest : public MenuTest {
 protected:
  // Gives the sprite shadow a known pattern. As 13 is odd, 256 bytes in a row all differ, so a
  // byte written to the wrong place shows up.
  void shadow() {
    for (int i = 0; i < MenuOamBufferSize; i++) wram(MenuOamBuffer + i) = uint8_t(i * 13 + 5);
  }
  void cycle(uint16_t v) { sram16(kSaveSpriteCycle, v); }
  uint16_t cycle() const { return sram16(kSaveSpriteCycle); }
  // A sprite takes four bytes in the low table and the tile number is the third: sprite 64 has its
  // tile at offset 258.
  uint8_t tile(int sprite) { return wram(MenuOamBuffer + 4 * sprite + 2); }
};

// ---------------------------------------------------------------- the tile cycle

TEST_F(MenuChangesTest, TheTileCycleStepsDownAndShowsEntriesCAndCPlus7) {
  struct Case {
    uint16_t stored, next;
  };
  // The counter steps down by one and 0 wraps to 13, so the cases cover the wrap, the step onto 0,
  // the step off the top and one in the middle.
  for (const Case& c : {Case{0, 13}, Case{1, 0}, Case{13, 12}, Case{7, 6}}) {
    SCOPED_TRACE(testing::Message() << "stored " << c.stored);
    boot();
    menu_state();
    shadow();
    cycle(c.stored);
    cpu().A = 0x9876;
    cpu().X = 0x1357;
    cpu().Y = 0x2468;
    // Sets N, V, Z and C but leaves the width bits alone. A routine that failed to restore P after
    // its arithmetic would very likely clear one of them.
    set_p(uint8_t(cpu().P | 0xC3));
    const uint8_t p0 = cpu().P;
    const std::vector<uint8_t> before(&g_ram[0], &g_ram[0x2000]);
    run(row_call(kMenu_CycleSpriteTiles));
    EXPECT_EQ(cycle(), c.next);
    for (int s : {64, 66, 68}) EXPECT_EQ(tile(s), cycle_tile(c.next)) << s;
    // The index is not reduced here: with a stored 0 the next value is 13, and entry 20 is asked
    // of cycle_tile.
    for (int s : {65, 67}) EXPECT_EQ(tile(s), cycle_tile(c.next + 7)) << s;
    EXPECT_EQ(cpu().A, 0x9876);
    EXPECT_EQ(cpu().X, 0x1357);
    EXPECT_EQ(cpu().Y, 0x2468);
    EXPECT_EQ(cpu().P, p0);
    // Stops at $01F0 because the bytes from there to $01FF are the stack, which the call's own
    // pushes may change.
    for (uint32_t i = 0; i < 0x1F0; i++) {
      // Exempts the tile bytes of sprites 64 to 68. The test on the low two bits of the address
      // relies on the buffer starting at a multiple of four.
      const bool tile_byte = i >= MenuOamBuffer + 4 * 64 && i < MenuOamBuffer + 4 * 69 && (i & 3) == 2;
      if (!tile_byte) {
        ASSERT_EQ(g_ram[i], before[i]) << std::hex << i;
      }
    }
  }
}

TEST_F(MenuChangesTest, FourteenCallsMakeATurn) {
  for (uint16_t start = 0; start <= 13; start++) {
    cycle(start);
    // From 3, three calls reach 0, the fourth wraps to 13 and ten more come back to 3. The counter
    // has 14 values, so any other period would miss the start.
    for (int i = 0; i < 14; i++) run(row_call(kMenu_CycleSpriteTiles));
    EXPECT_EQ(cycle(), start);
  }
}

TEST_F(MenuChangesTest, TheTileCycleMatchesTheInterpreterOnEveryCounter) {
  // A damaged counter reads past the table as the ROM does ($8000 reads
  // $81:6B4A, open bus: the instruction's last operand byte).
  for (uint16_t stored : {0x0000, 0x0001, 0x000D, 0x000F, 0x0010, 0x8000, 0x8001, 0xFFFF}) {
    for (bool fast : {false, true}) {
      SCOPED_TRACE(testing::Message() << std::hex << stored << (fast ? ", bank $80" : ""));
      EXPECT_TRUE(differential(
          fast ? row_call(kMenu_CycleSpriteTiles_FastRom) : row_call(kMenu_CycleSpriteTiles),
          [&] {
            menu_state();
            shadow();
            cycle(stored);
            // The bank $80 copy runs with MEMSEL set, which makes ROM in the upper banks fast; the
            // bank $00 copy runs with it clear.
            g_memsel = fast;
          }));
    }
  }
}

// ---------------------------------------------------------------- the graphics resets

TEST_F(MenuChangesTest, TheLightResetTakesOneFrameAndParksOnlyItsSixHighBytes) {
  shadow();
  at_master(kActiveDisplay);
  // The cursor at rest: its step writes only the pair's tiles.
  for (int i = 0; i < 16; i++) wram(MenuCursor + i) = 0x40;
  set_p(uint8_t(cpu().P | 0xC3));
  const uint8_t p0 = cpu().P;
  const std::vector<uint8_t> before(&g_ram[MenuOamBuffer], &g_ram[MenuOamBuffer + MenuOamBufferSize]);
  run(row_call(kMenu_HideSpritesAndReloadGfx));
  // These are high-table bytes, each holding X bit 8 and the size bit of four sprites. $55 sets X
  // bit 8 and clears the size in all four. $21D and $21F are left out: they cover sprites 116-119
  // and 124-127, and so the cursor pair 119 and 127. The pattern puts $3D at $218 and no $55 at
  // any of the six, so each match proves a write.
  const std::set<int> parked = {0x218, 0x219, 0x21A, 0x21B, 0x21C, 0x21E};
  // The frame wait inside the reset steps the cursor, which rewrites the tile bytes of sprites 119
  // and 127, at offsets 478 and 510.
  const std::set<int> cursor_tiles = {4 * 119 + 2, 4 * 127 + 2};
  for (int i = 0; i < MenuOamBufferSize; i++) {
    if (parked.count(i)) {
      EXPECT_EQ(wram(MenuOamBuffer + i), 0x55) << std::hex << i;
    } else if (!cursor_tiles.count(i)) {
      EXPECT_EQ(wram(MenuOamBuffer + i), before[i]) << std::hex << i;
    }
  }
  // OAM must equal the shadow as it stands at the end, so the sprite upload has to come after the
  // parking and the cursor step.
  for (int i = 0; i < MenuOamBufferSize; i++) ASSERT_EQ(oam_byte(uint16_t(i)), wram(MenuOamBuffer + i)) << i;
  EXPECT_EQ(frame_of(cpu().master_cycles), 0u) << "one frame";
  std::vector<uint8_t> cgadd;
  for (const auto& w : writes_to(CGADD)) cgadd.push_back(w.value);
  // CGADD selects the colour to load: $F0 starts sprite palette 7 and $D0 sprite palette 5.
  // Comparing the whole list fixes both the order and the number of loads.
  EXPECT_EQ(cgadd, (std::vector<uint8_t>{0xF0, 0xD0}));
  EXPECT_EQ(writes_to(OBSEL).back().value, 0x63);
  EXPECT_EQ(cpu().P, p0);
  EXPECT_EQ(cpu().X, 0);
  EXPECT_EQ(cpu().A & 0xFF, 0x63);
}

TEST_F(MenuChangesTest, TheFullResetTakesThreeFramesInItsOrder) {
  shadow();
  at_master(kActiveDisplay);
  set_p(uint8_t(cpu().P | 0x03));
  const uint8_t p0 = cpu().P;
  run(row_call(kMenu_ResetScreenGfx));
  // Frames count from 0, so ending in frame 2 means the blanks of frames 0, 1 and 2 were used.
  EXPECT_EQ(frame_of(cpu().master_cycles), 2u) << "three frames";
  const auto hdmaen = writes_to(HDMAEN);
  ASSERT_EQ(hdmaen.size(), 1u);
  EXPECT_EQ(hdmaen[0].value, 0);
  // $4212 is HVBJOY, which the frame wait polls for the vertical blank. Only its first read
  // matters, hence the break: HDMA has to be off before any waiting starts.
  for (const auto& a : reg_log()) {
    if (a.kind == 'r' && a.address == 0x4212) {
      EXPECT_LT(hdmaen[0].master, a.master) << "HDMA off before the first wait";
      break;
    }
  }
  const auto nmitimen = writes_to(NMITIMEN);
  ASSERT_EQ(nmitimen.size(), 1u);
  // Bit 7 enables the NMI and bit 0 the automatic pad read. The write belongs to the second
  // frame's blank, after the first wait and before the colour loads.
  EXPECT_EQ(nmitimen[0].value, 0x81);
  EXPECT_EQ(frame_of(nmitimen[0].master), 1u);
  EXPECT_GE(line_of(nmitimen[0].master), 225u);
  const auto cgadd = writes_to(CGADD);
  ASSERT_EQ(cgadd.size(), 3u);
  const uint8_t colours[3] = {0xF0, 0xD0, 0xE0};
  // The three loads must all fall in the blank of the third frame, because colour memory cannot be
  // written reliably while the picture is being drawn.
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(cgadd[i].value, colours[i]);
    EXPECT_EQ(frame_of(cgadd[i].master), 2u);
    EXPECT_GE(line_of(cgadd[i].master), 225u);
  }
  EXPECT_EQ(cgram(0xE0), 0x05);
  EXPECT_EQ(writes_to(MDMAEN).size(), 3u) << "three uploads";
  EXPECT_EQ(writes_to(OBSEL).back().value, 0x63);
  EXPECT_EQ(cpu().P, p0);
  EXPECT_EQ(cpu().X, 0);
  for (int i = 0; i < MenuOamBufferSize; i++) ASSERT_EQ(oam_byte(uint16_t(i)), wram(MenuOamBuffer + i)) << i;
}

TEST_F(MenuChangesTest, BothResetsInBothCopiesMatchTheInterpreter) {
  struct Case {
    const char* what;
    Call call;
    size_t uploads, colours;  // what the entry does
  };
  const Case cases[] = {
      {"light", row_call(kMenu_HideSpritesAndReloadGfx), 1, 2},
      {"light, bank $80", row_call(kMenu_HideSpritesAndReloadGfx_FastRom), 1, 2},
      {"full", row_call(kMenu_ResetScreenGfx), 3, 3},
      {"full, bank $80", row_call(kMenu_ResetScreenGfx_FastRom), 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto prepare = [&] {
      menu_state();
      shadow();
      at_master(kActiveDisplay);
      // Bit 23 of a 24-bit address is set from bank $80 up, so the shift gives 1 for $80xxxx and 0
      // for $00xxxx.
      g_memsel = c.call.entry24 >> 23;
    };
    boot();
    prepare();
    run(c.call);
    // The counts are checked on a plain run first. Agreement with the interpreter alone would not
    // show that the expected uploads and colour loads took place.
    EXPECT_EQ(writes_to(MDMAEN).size(), c.uploads);
    EXPECT_EQ(writes_to(CGADD).size(), c.colours);
    EXPECT_EQ(cpu().S, 0x01FF);
    EXPECT_TRUE(differential(c.call, prepare));
  }
}

// ---------------------------------------------------------------- the figure upload

TEST_F(MenuChangesTest, TheFigureUploadWritesExactlyTheFiveStrips) {
  struct Case {
    const char* what;
    Call call;
    bool m16;
  };
  const Case cases[] = {
      {"bank $00", row_call(kDma_UploadTilemapRows), false},
      {"bank $80, 16-bit A", row_call(kDma_UploadTilemapRows_FastRom), true},
      {"long, 8-bit A", row_call(kDma_UploadTilemapRowsLong, 3), false},
      {"long, 16-bit A", row_call(kDma_UploadTilemapRowsLong, 3), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto prepare = [&] {
      menu_state();
      if (c.m16) widths(false, false);
      // Neighbouring bytes differ by 7, so no word of the pattern is 0 and a word that was sent
      // can be told from untouched VRAM.
      for (uint32_t i = 0; i < 5 * 0x200; i++) wram(FigureTileBuffer + i) = uint8_t(i * 7 + 1);
      // The VRAM word address, low byte first: $7000. The routine must leave it as it was, which
      // is checked after the run.
      poke(0x0A, {0x00, 0x70});
      snes_write(machine(), 0x002115, 0x80);  // VMAIN as the screen set-up leaves it
      cpu().Y = 0x4321;
      g_memsel = c.call.entry24 >> 23;
    };
    boot();
    prepare();
    run(c.call);
    for (uint32_t word = 0; word < 0x8000; word++) {
      // Strips lie $100 words apart in VRAM and $200 bytes apart in the buffer, and only the first
      // $60 words of each are sent. Word $7123 is strip 1, word $23, from buffer offset $246; word
      // $7160 lies in the gap and must stay 0. Below $7000 the unsigned subtraction wraps, so sent
      // tests the address first.
      const uint32_t strip = (word - 0x7000) / 0x100, within = (word - 0x7000) % 0x100;
      const bool sent = word >= 0x7000 && strip < 5 && within < 0x60;
      const uint32_t src = FigureTileBuffer + strip * 0x200 + 2 * within;
      const uint16_t want = sent ? uint16_t(wram(src) | wram(src + 1) << 8) : 0;
      ASSERT_EQ(vram(uint16_t(word)), want) << std::hex << word;
    }
    // The exit state is the same for all four entries: A ends 8 bits wide even when the caller
    // came in with 16.
    EXPECT_EQ(cpu().m, 1);
    EXPECT_EQ(cpu().A & 0xFF, 0x80);
    EXPECT_EQ(cpu().X, 0x00C0);
    EXPECT_EQ(cpu().Y, 0x4321);
    EXPECT_EQ(wram16(0x0A), 0x7000);
    EXPECT_EQ(writes_to(MDMAEN).size(), 5u);
    EXPECT_TRUE(differential(c.call, prepare));
  }
}

TEST_F(MenuChangesTest, AFigureAddressNearTheTopWraps) {
  auto prepare = [&] {
    menu_state();
    for (uint32_t i = 0; i < 5 * 0x200; i++) wram(FigureTileBuffer + i) = uint8_t(i * 5 + 3);
    // Starts at word $FD80. Steps of $100 give $FE80, $FF80, $0080 and $0180, so the 16-bit
    // address wraps between the third and fourth strip.
    poke(0x0A, {0x80, 0xFD});
    snes_write(machine(), 0x002115, 0x80);
  };
  prepare();
  run(row_call(kDma_UploadTilemapRows));
  const auto vmadd = writes_to(VMADDH);
  ASSERT_EQ(vmadd.size(), 5u);
  const uint8_t highs[5] = {0xFD, 0xFE, 0xFF, 0x00, 0x01};
  for (int i = 0; i < 5; i++) EXPECT_EQ(vmadd[i].value, highs[i]);
  // The fifth strip starts at buffer offset 4 * $200 = $800 and must land at the wrapped address
  // $0180.
  EXPECT_EQ(vram(0x0180), uint16_t(wram(FigureTileBuffer + 0x800) | wram(FigureTileBuffer + 0x801) << 8));
  EXPECT_TRUE(differential(row_call(kDma_UploadTilemapRows), prepare));
}

// A frame's deadline anywhere in a reset: the run yields (in a frame wait,
// an upload or a load it called, or in its own blocks), and going on from
// there - back through the return points, which are entries - ends exactly
// as the unbroken run.
TEST_F(MenuChangesTest, ADeadlineAnywhereInAResetResumesToTheEndOfAnUnbrokenRun) {
  const auto at = rows_alike(only(FAMILY_ROWS(GAME_FAMILY_MenuGfxReset), {"Menu_HideSpritesAndReloadGfx", "Menu_ResetScreenGfx"}),
                             {.prepare =
                                  [&](const RowRun&) {
                                    menu_state();
                                    shadow();
                                    at_master(kActiveDisplay);
                                  },
                              .against_interpreter = false});
  // Back through the return points.
  EXPECT_TRUE(at.at("Menu_HideSpritesAndReloadGfx").count(0x00F4BC));
  // The result lists, by row name, the addresses at which runs resumed. Finding these three proves
  // that a deadline did fall at each return point.
  for (uint32_t pc : {0x00F4DC, 0x00F4DF, 0x00F4E5}) EXPECT_TRUE(at.at("Menu_ResetScreenGfx").count(pc)) << std::hex << pc;
}

}  // namespace
