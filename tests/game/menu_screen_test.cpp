// The menu screen set-up, the sprite and slide-hook reset and the button
// waits: the set-up's register writes and loads in order, the fresh sprite
// table against a hand-written image, the waits over one table of pad
// scripts; every entry row against the interpreter.
#include <gtest/gtest.h>

#include <set>

#include "game/memory_map.h"
#include "game/menu/button_waits.h"
#include "game/menu/menu_sprites.h"
#include "game/menu/screen_setup.h"
#include "runtime/program_module.h"
#include "snes/ppu.h"
#include "snes/snes.h"
#include "tests/game/menu_cartridge.h"

namespace {

using namespace menu_cart;

constexpr uint64_t kActiveDisplay = 100 * kSnesClocksPerLine + 100;  // as in the frame wait's tests
constexpr uint32_t kSaveFlags = 0x0742;
constexpr uint32_t kSaveGameMode = 0x10AD;

// Fixture for three groups of routines. shadow() fills the sprite buffer with a pattern,
// fresh_sprites() gives the image a reset must leave, and expect_oam_is_shadow() shows that the
// buffer was uploaded. writes_among() reduces the register log to the writes a test wants in
// order.
class MenuScreenTest : public MenuTest {
 protected:
  // Neighbouring bytes differ by 13, and a value comes back only after 256 bytes, so a skipped or
  // misplaced write shows. The button wait test works out an untouched byte from the same formula.
  void shadow() {
    for (int i = 0; i < MenuOamBufferSize; i++) wram(MenuOamBuffer + i) = uint8_t(i * 13 + 5);
  }
  // The fresh menu sprite table, written out from the layout: the cursor's
  // tiles are those of the frame wait's one cursor step (from counter 0).
  static std::vector<uint8_t> fresh_sprites() {
    // The order of the steps matters: every sprite first gets the hidden default, then the groups
    // below overwrite their own bytes.
    std::vector<uint8_t> v(MenuOamBufferSize);
    // Four bytes a sprite: X, Y, tile, attributes.
    for (int n = 0; n < 128; n++) {
      v[4 * n] = 0x01;
      v[4 * n + 1] = 0x01;
      v[4 * n + 2] = 0x00;
      v[4 * n + 3] = 0x00;
    }
    // The high table has two bits a sprite, X bit 8 and size. $55 sets X bit 8 in all four fields,
    // so the default X of 1 becomes $101, off the screen, with the small size.
    for (int i = 0; i < 32; i++) v[0x200 + i] = 0x55;
    v[0x200 + 26] = v[0x200 + 27] = 0x00;  // sprites 104-111
    v[0x200 + 29] = v[0x200 + 31] = 0xD5;  // the cursor pair large
    // Both sprites of the pair share place and tile and differ in attributes alone. With X bit 8
    // set by $D5, X is $1D0, or -48: the cursor starts off the left edge.
    for (int n : {119, 127}) {
      v[4 * n] = 0xD0;
      v[4 * n + 1] = 0x5E;
      v[4 * n + 2] = cursor_tile(15);
    }
    v[4 * 119 + 3] = 0x3E;
    v[4 * 127 + 3] = 0x0A;
    // The order is reversed: sprite 104 takes entry 7 and sprite 111 entry 0.
    for (int k = 0; k < 8; k++) {
      v[4 * (104 + k) + 1] = 0xEF;
      v[4 * (104 + k) + 2] = sprite_tile(7 - k);
      v[4 * (104 + k) + 3] = sprite_attr(7 - k);
    }
    // Sprites 100 to 103 keep their $55 in the high table, so X $12 means $112 and they stay off
    // the screen although tile and X are filled in.
    const uint8_t tiles[4] = {0x0E, 0x2C, 0x2E, 0x2E}, xs[4] = {0x12, 0x12, 0x22, 0x22};
    for (int n = 0; n < 4; n++) {
      v[4 * (100 + n) + 2] = tiles[n];
      v[4 * (100 + n)] = xs[n];
    }
    return v;
  }
  std::vector<uint8_t> sprite_shadow() const {
    return std::vector<uint8_t>(&g_ram[MenuOamBuffer], &g_ram[MenuOamBuffer + MenuOamBufferSize]);
  }
  // A failed ASSERT stops this loop, not the calling test.
  void expect_oam_is_shadow() {
    for (int i = 0; i < MenuOamBufferSize; i++) ASSERT_EQ(oam_byte(uint16_t(i)), wram(MenuOamBuffer + i)) << i;
  }
  // Keeps the order of the log and drops reads, so the result can be compared directly with an
  // expected sequence.
  std::vector<std::pair<uint16_t, uint8_t>> writes_among(std::set<uint16_t> regs) const {
    std::vector<std::pair<uint16_t, uint8_t>> v;
    for (const auto& a : reg_log())
      if (a.kind == 'w' && regs.count(a.address)) v.push_back({a.address, a.value});
    return v;
  }
};

// ---------------------------------------------------------------- the set-up

const std::vector<std::pair<uint16_t, uint8_t>> kSetupRegisters = {
    {0x2100, 0x80}, {0x2107, 0x02}, {0x2108, 0x13}, {0x210B, 0x23}, {0x212C, 0x13}, {0x2115, 0x80}, {0x2105, 0x03},
    {0x2101, 0x63}, {0x212D, 0x10}, {0x2130, 0x02}, {0x2131, 0x7F}, {0x2123, 0x00}, {0x2124, 0x00}, {0x2125, 0x00},
};
// Each row is a VRAM word address and the tag byte of the resource loaded there. A loaded word
// holds the tag in both halves, so $59 is found as $5959 at $6000.
const uint16_t kVramLoads[6][2] = {{0x6000, 0x59}, {0x7D00, 0x5B}, {0x0000, 0x4D},
                                   {0x2000, 0x46}, {0x31A0, 0x44}, {0x3D80, 0x45}};

// Built from the expected list, so a second write to one of these registers appears as an extra
// entry and fails the comparison.
std::set<uint16_t> setup_register_set() {
  std::set<uint16_t> s;
  for (const auto& [r, v] : kSetupRegisters) s.insert(r);
  return s;
}

// SaveGameMode changes just one expected result, the player colour. Modes 0 and 2 stand on either
// side of 1 to show that the profile counts for mode 1 alone.
TEST_F(MenuScreenTest, TheSetUpWritesItsRegistersAndLoadsInOrderAndEndsBlankedWithNmiOn) {
  for (uint16_t mode : {1, 0, 2}) {
    SCOPED_TRACE(testing::Message() << "SaveGameMode " << mode);
    boot();
    menu_state();
    at_master(kActiveDisplay);
    sram16(kSaveGameMode, mode);
    // Set in every mode, so that modes 0 and 2 have a profile they must ignore.
    wram(kMenuP1Profile) = 3;
    const GuestResult r = run(row_call(kMenu_InitScreen));
    EXPECT_EQ(r.result, 0u);
    EXPECT_EQ(writes_among(setup_register_set()), kSetupRegisters);
    // CGRAM: the background colours, resource 1 at $70, the player colour, $1C at $D0.
    std::vector<uint8_t> cgadd;
    for (const auto& w : writes_to(CGADD)) cgadd.push_back(w.value);
    EXPECT_EQ(cgadd, (std::vector<uint8_t>{0x00, 0x70, 0xF0, 0xD0}));
    EXPECT_EQ(cgram(0x00), kBgPaletteTag);
    EXPECT_EQ(cgram(0x70), 0x01);
    // In mode 1 the profile number plus 6 is expected, here 3 + 6 = 9; otherwise the fixed value
    // 2.
    EXPECT_EQ(cgram(0xF0), mode == 1 ? 3 + 6 : 2);
    EXPECT_EQ(cgram(0xD0), 0x1C);
    // VRAM: six loads, all after VMAIN $80.
    const auto vmaddl = writes_to(VMADDL);
    ASSERT_EQ(vmaddl.size(), 6u);
    const auto vmain = writes_to(VMAIN);
    ASSERT_EQ(vmain.size(), 1u);
    // Compared by master clock, as the two lists come from different registers. The increment mode
    // has to be set before the first address.
    EXPECT_LT(vmain[0].master, vmaddl[0].master);
    for (int i = 0; i < 6; i++) {
      // This register takes only the low half of the address, $A0 for $31A0. The VRAM word read
      // next proves the whole address.
      EXPECT_EQ(vmaddl[i].value, kVramLoads[i][0] & 0xFF);
      EXPECT_EQ(vram(kVramLoads[i][0]), kVramLoads[i][1] * 0x0101) << i;
    }
    // The end: still blanked, the menu handler installed, NMI and the pads' read on last.
    EXPECT_EQ(g_ppu->inidisp, 0x80);
    EXPECT_EQ(wram(NmiVector) | wram(NmiVector + 1) << 8 | wram(NmiVector + 2) << 16, 0x80F60C);
    // back() on an empty log would be undefined, so the test stops here if nothing was logged.
    ASSERT_FALSE(reg_log().empty());
    // The last access of any kind: once NMI is on, the handler may interrupt, so no register work
    // of the set-up may follow.
    EXPECT_EQ(reg_log().back().address, 0x4200);
    EXPECT_EQ(reg_log().back().value, 0x81);
    EXPECT_EQ(sprite_shadow(), fresh_sprites());
    expect_oam_is_shadow();
    EXPECT_EQ(cpu().m, 1);
    EXPECT_EQ(cpu().x, 0);
    EXPECT_EQ(cpu().S, 0x01FF);
  }
}

// The entry at D29C must leave out all display registers, colours and VRAM loads, while the entry
// at D203 leaves out the background colours alone.
TEST_F(MenuScreenTest, EnteredAfterTheLastLoadOnlyTheSpritePartRuns) {
  // This entry is taken with 16-bit registers, and the routine has to come back with an 8-bit A,
  // which the last check of this part reads.
  widths(false, false);
  at_master(kActiveDisplay);
  shadow();
  run(row_call(kMenu_InitScreen_D29C, 2, 0, true));
  EXPECT_TRUE(writes_among(setup_register_set()).empty());
  EXPECT_TRUE(writes_to(CGADD).empty());
  EXPECT_TRUE(writes_to(VMADDL).empty());
  EXPECT_EQ(writes_to(NMITIMEN).size(), 1u);
  EXPECT_EQ(sprite_shadow(), fresh_sprites());
  EXPECT_EQ(cpu().m, 1);

  // A fresh boot, because the first part filled the register log and the sprite memory.
  boot();
  menu_state();
  at_master(kActiveDisplay);
  run(row_call(kMenu_InitScreen_D203, 2, 0, true));
  EXPECT_EQ(writes_among(setup_register_set()), kSetupRegisters);
  std::vector<uint8_t> cgadd;
  for (const auto& w : writes_to(CGADD)) cgadd.push_back(w.value);
  EXPECT_EQ(cgadd, (std::vector<uint8_t>{0x70, 0xF0, 0xD0})) << "no background colours";
}

TEST_F(MenuScreenTest, EveryEntryOfTheSetUpMatchesTheInterpreter) {
  rows_alike(FAMILY_ROWS(GAME_FAMILY_MenuScreenSetup), {.prepare =
                                                            [&](const RowRun& r) {
                                                              menu_state();
                                                              // Mode 1 takes the path that reads the player's
                                                              // profile.
                                                              sram16(kSaveGameMode, 1);
                                                              // clear of the blank's edge (see the frame
                                                              // wait's tests)
                                                              const bool fast = r.row.addr24 >> 23;
                                                              at_master(kActiveDisplay + (fast ? 150 : 0));
                                                              // Bank $80 entries run with the flag at 1, bank $00
                                                              // entries at 0.
                                                              g_memsel = fast;
                                                            },
                                                        .same_writes = false,
                                                        .deadlines = false});
}

// ---------------------------------------------------------------- the sprite reset

TEST_F(MenuScreenTest, TheSpriteResetLeavesTheFreshLayoutInTheShadowAndInOam) {
  at_master(kActiveDisplay);
  shadow();
  // Filler that is not among the expected values, so a cursor word the reset leaves out is found.
  for (int i = 0; i < 16; i++) wram(MenuCursor + i) = 0x77;
  const GuestResult r = run(row_call(kOam_ResetMenuSprites));
  EXPECT_EQ(r.result, 0u);
  EXPECT_EQ(sprite_shadow(), fresh_sprites());
  expect_oam_is_shadow();
  const uint16_t cursor[8] = {0xFD00, 0xFD00, 0, 0, 0x0700, 0x0700, 0, 0};
  for (int i = 0; i < 8; i++) EXPECT_EQ(wram16(MenuCursor + 2 * i), cursor[i]) << i;
  for (int k = 0; k < 8; k++) EXPECT_EQ(wram(MenuSpriteAnim + k), sprite_anim_start(k)) << k;
  EXPECT_EQ(wram(MenuSpriteFastTimer), 1);
  // A still holds the value last written to $4200: NMI on, automatic pad read on.
  EXPECT_EQ(cpu().A & 0xFF, 0x81);
  EXPECT_EQ(reg_log().back().address, 0x4200);
  const auto upload = writes_to(MDMAEN);
  ASSERT_EQ(upload.size(), 1u);
  EXPECT_EQ(frame_of(upload[0].master), 0u);
  EXPECT_GE(line_of(upload[0].master), 225u) << "inside the vertical blank";
  EXPECT_LT(line_of(upload[0].master), 227u) << "right after the wait";
}

// The pattern stays in the buffer instead of the fresh layout, so finding it in OAM shows that
// this entry builds nothing and sends what is there.
TEST_F(MenuScreenTest, EnteredAfterItsFrameWaitTheResetOnlyUploadsAndEnablesNmi) {
  shadow();
  const std::vector<uint8_t> before = sprite_shadow();
  run(row_call(kOam_ResetMenuSprites_D361, 2, 0, true));
  EXPECT_EQ(sprite_shadow(), before);
  expect_oam_is_shadow();
  EXPECT_TRUE(writes_to(HVBJOY).empty());
  // $4212 tells a program when the blank begins; no read of it means that no frame wait was run.
  for (const auto& a : reg_log()) EXPECT_NE(a.kind == 'r' && a.address == 0x4212, true);
  EXPECT_EQ(writes_to(MDMAEN).size(), 1u);
  EXPECT_EQ(reg_log().back().address, 0x4200);
  EXPECT_EQ(reg_log().back().value, 0x81);
}

TEST_F(MenuScreenTest, TheSlideHookResetHidesSprites4To11AndPutsTheDefaultStepsBack) {
  for (bool fast : {false, true}) {
    SCOPED_TRACE(fast ? "bank $80" : "bank $00");
    auto prepare = [&] {
      menu_state();
      shadow();
      // Values unlike the defaults, so the hooks cannot pass by being right beforehand.
      poke(SlideFwdHook, {0x11, 0x22, 0x33, 0x44});
      cpu().X = 0xBEEF;
      cpu().Y = 0xCAFE;
      g_memsel = fast;
    };
    boot();
    prepare();
    // A copy of the first 8 KB of work RAM, so that writes outside the intended places can be
    // found.
    const std::vector<uint8_t> before(&g_ram[0], &g_ram[0x2000]);
    run(fast ? row_call(kMenu_ResetSlideHooks_FastRom) : row_call(kMenu_ResetSlideHooks));
    EXPECT_EQ(cpu().X, 0xBEEF);
    EXPECT_EQ(cpu().Y, 0xCAFE);
    EXPECT_EQ(cpu().A & 0xFF, 0x55);
    // Two words, low byte first: $E23B at $56 and $E286 at $58.
    EXPECT_EQ(wram(0x56), 0x3B);
    EXPECT_EQ(wram(0x57), 0xE2);
    EXPECT_EQ(wram(0x58), 0x86);
    EXPECT_EQ(wram(0x59), 0xE2);
    for (uint32_t i = 0; i < 0x2000; i++) {
      // Four bytes a sprite: sprite 4 starts at $10 and sprite 11 ends before $30. All four bytes
      // must be $01, tile and attributes included.
      const bool sprite4to11 = i >= MenuOamBuffer + 0x10 && i < MenuOamBuffer + 0x30;
      // One high table byte covers four sprites: $201 holds 4 to 7 and $202 holds 8 to 11.
      const bool high = i == MenuOamBuffer + 0x201 || i == MenuOamBuffer + 0x202;
      const bool hooks = i >= 0x56 && i < 0x5A;
      // The call itself may leave return bytes here, so the top of the stack is not compared.
      const bool stack = i >= 0x1F0 && i < 0x200;
      if (sprite4to11) {
        EXPECT_EQ(g_ram[i], 0x01) << std::hex << i;
      } else if (high) {
        EXPECT_EQ(g_ram[i], 0x55) << std::hex << i;
      } else if (!hooks && !stack) {
        ASSERT_EQ(g_ram[i], before[i]) << std::hex << i;
      }
    }
    EXPECT_TRUE(differential(fast ? row_call(kMenu_ResetSlideHooks_FastRom)
                                  : row_call(kMenu_ResetSlideHooks),
                             prepare));
  }
}

TEST_F(MenuScreenTest, EveryEntryOfTheSpriteResetMatchesTheInterpreter) {
  // The two hook reset rows are left out because the test above already compares them with the
  // interpreter.
  rows_alike(except(FAMILY_ROWS(GAME_FAMILY_MenuSprites), {"Menu_ResetSlideHooks", "Menu_ResetSlideHooks_FastRom"}),
             {.prepare =
                  [&](const RowRun& r) {
                    menu_state();
                    shadow();
                    // clear of the blank's edge (see the frame wait's tests)
                    at_master(kActiveDisplay + (r.row.name == "Oam_ResetMenuSprites_D2BA" ? 150 : 0));
                    cpu().X = 0x0100;  // halfway through the fill
                    cpu().Y = 0x003F;
                    cpu().A = 0x0001;
                    g_memsel = r.row.addr24 >> 23;
                  },
              .same_writes = false,
              .deadlines = false});
}

// ---------------------------------------------------------------- the button waits

// JOY words of the pads' automatic read.
constexpr uint16_t kB = 0x8000, kA = 0x0080, kStart = 0x1000;

// One call of a wait and the number of passes it must take. A script that runs out keeps its last
// word, so {kB} is a button held throughout.
struct WaitCase {
  const char* what;
  bool any;  // Input_WaitAnyButton, else Input_WaitAllReleased
  std::vector<uint16_t> pad1, pad2;  // per pass
  uint16_t flags;                    // SaveFlags
  uint16_t passes;
};

// The wait for any button needs a press at two latches in a row, on either pad: 0, A, 0, A, A
// drops the lone press and returns at pass 5. The wait for release returns at the first pass with
// both pads at 0: A, A, A, 0 takes four. The ignore bits in SaveFlags change neither result.
TEST_F(MenuScreenTest, TheWaitsReturnAfterThePassesTheirPadScriptsCallFor) {
  const WaitCase cases[] = {
      {"held before entry", true, {kB}, {0}, 0, 2},
      {"a new press after a miss", true, {0, kA}, {0}, 0, 3},
      {"a miss at the second latch restarts", true, {0, kA, 0, kA, kA}, {0}, 0, 5},
      {"pad 1, then pad 2", true, {kStart, 0}, {0, kB}, 0, 2},
      {"pad 2 while its ignore bit is set", true, {0}, {kB}, 0x0400, 2},
      {"pad 1 while its ignore bit is set", true, {kA}, {0}, 0x0200, 2},
      {"released: nothing held", false, {0}, {0}, 0, 1},
      {"released after three passes", false, {kA, kA, kA, 0}, {0}, 0, 4},
      {"pad 2 keeps it waiting despite its ignore bit", false, {0}, {kB, kB, 0}, 0x0400, 3},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    menu_state();
    at_master(kActiveDisplay);
    shadow();
    // The two nibbles differ, so the check below can tell a change of the upper one from a rewrite
    // of the whole byte.
    wram(MenuOamBuffer + 0x207) = 0xA6;
    sram16(kSaveFlags, c.flags);
    std::vector<uint16_t> b1, b2;
    for (uint16_t w : c.pad1) b1.push_back(buttons_for(w));
    for (uint16_t w : c.pad2) b2.push_back(buttons_for(w));
    pad_script(b1, b2);
    cpu().A = 0xABCD & 0xFFFF;
    // Sets N, V, Z and C, so that a flag the wait fails to restore is noticed.
    set_p(uint8_t(cpu().P | 0xC3));
    const uint8_t p0 = cpu().P;
    const GuestResult r =
        run(c.any ? row_call(kInput_WaitAnyButton) : row_call(kInput_WaitAllReleased));
    EXPECT_EQ(r.result, 0u);
    EXPECT_EQ(animations(), c.passes);
    // Counting starts in frame 0, so a wait of one pass ends in frame 0 and one of four passes in
    // frame 3.
    EXPECT_EQ(frame_of(cpu().master_cycles), c.passes - 1u) << "one pass a frame";
    EXPECT_GE(sends(), 2u * c.passes);
    EXPECT_EQ(cpu().A, 0xABCD);
    EXPECT_EQ(cpu().P, p0);
    EXPECT_EQ(cpu().S, 0x01FF);
    const uint16_t p1 = wram16(PadState1), p2 = wram16(PadState2);
    // X is not restored like A and P: it comes back with the state of pad 2.
    EXPECT_EQ(cpu().X, p2);
    if (c.any) {
      EXPECT_TRUE(p1 || p2);
      // The upper nibble covers sprites 30 and 31; it becomes 5, which puts both off the screen,
      // and $A6 turns into $56.
      EXPECT_EQ(wram(MenuOamBuffer + 0x207), 0x56) << "low nibble kept";
      EXPECT_EQ(wram(MenuOamBuffer + 0x208), 0x55);
    } else {
      EXPECT_EQ(p1 | p2, 0);
      EXPECT_EQ(wram(MenuOamBuffer + 0x207), 0xA6);
      // The wait for release leaves the sprites alone, so the pattern is still there: $208 * 13 +
      // 5 ends in $6D.
      EXPECT_EQ(wram(MenuOamBuffer + 0x208), uint8_t(0x208 * 13 + 5));
    }
  }
}

// Neither script ever meets its wait's condition, so the run can end only at the deadline. What
// counts is that cursor and sprite uploads went on meanwhile.
TEST_F(MenuScreenTest, AButtonHeldForeverHoldsTheWaitWhileTheFrameServicesGoOn) {
  for (bool any : {false, true}) {
    SCOPED_TRACE(any ? "any button, a press at every other latch" : "all released, held");
    boot();
    menu_state();
    at_master(kActiveDisplay);
    if (any) {
      std::vector<uint16_t> alternate;
      // Twenty entries outlast the eight frames. The last one is a press, which would be held and
      // end the wait if the script ran out.
      for (int i = 0; i < 20; i++) alternate.push_back(i % 2 ? buttons_for(kA) : 0);
      pad_script(alternate, {0});
    } else {
      pad_script({buttons_for(kA)}, {0});
    }
    const uint64_t deadline = 8 * kSnesClocksPerFrame;
    const GuestResult r = run(any ? row_call(kInput_WaitAnyButton, 2, deadline)
                                  : row_call(kInput_WaitAllReleased, 2, deadline));
    EXPECT_TRUE(r.yielded) << "never returns";
    // The run starts partway into frame 0 and stops at the end of the eighth frame; seven passes,
    // with two sends each, are the least it must manage.
    EXPECT_GE(animations(), 7u);
    EXPECT_GE(sends(), 14u);
    // The counter goes down by one a pass modulo $20: after seven passes from 0 it stands at $19.
    EXPECT_EQ(wram(CursorAnimCounter), uint8_t(0x20 - animations())) << "the cursor steps every frame";
  }
}

TEST_F(MenuScreenTest, EveryEntryOfTheWaitsMatchesTheInterpreter) {
  // The return points inside the loops find the routine's own bytes on the
  // stack: the deadline runs below enter them.
  rows_alike(except(FAMILY_ROWS(GAME_FAMILY_MenuButtonWaits),
                    {"Input_WaitAnyButton_C1FE", "Input_WaitAnyButton_C214", "Input_WaitAllReleased_C244"}),
             {.prepare =
                                                           [&](const RowRun& r) {
                                                             menu_state();
                                                             shadow();
                                                             at_master(kActiveDisplay);
                                                             // Serves both waits: a miss, a lone press that must
                                                             // not count, two presses in a row that end the wait
                                                             // for any button, and releases for the other wait.
                                                             pad_script({0, buttons_for(kA), 0, buttons_for(kA),
                                                                         buttons_for(kA), 0, 0},
                                                                        {0});
                                                             g_memsel = r.row.addr24 >> 23;
                                                           },
                                                       .same_writes = false,
                                                       .deadlines = false});
}

// A deadline at any block of a wait or of the set-up: the run yields (in
// the routine's own blocks, or in a frame wait or load it called), and
// going on from the resume address - through the return points, which are
// entries - ends exactly as the unbroken run.
TEST_F(MenuScreenTest, ADeadlineAnywhereResumesThroughTheReturnPointsToTheEndOfAnUnbrokenRun) {
  auto prepare = [&](const RowRun&) {
    menu_state();
    shadow();
    sram16(kSaveGameMode, 1);
    at_master(kActiveDisplay);
    // The first press is followed by a miss, so the wait for any button runs until the pair at the
    // end, seven passes, and offers many places to stop. The wait for release ends at the second
    // entry.
    pad_script({buttons_for(kA), 0, buttons_for(kA), 0, 0, buttons_for(kA), buttons_for(kA)}, {0});
  };
  const auto at = rows_alike(only(FAMILY_ROWS(GAME_FAMILY_MenuButtonWaits) + FAMILY_ROWS(GAME_FAMILY_MenuScreenSetup),
                                  {"Input_WaitAnyButton", "Input_WaitAllReleased", "Menu_InitScreen"}),
                             {.prepare = prepare, .against_interpreter = false});
  // Guards the test itself: the deadlines must really have stopped at these return points, or
  // resuming through them would not have been tried.
  EXPECT_TRUE(at.at("Input_WaitAnyButton").count(0x00C1FE)) << "the return point after the frame wait";
  EXPECT_TRUE(at.at("Menu_InitScreen").count(0x00D200)) << "the return point after the frame wait";
}

// After a yield in a frame wait the rest goes on natively.
TEST_F(MenuScreenTest, AfterAYieldInAFrameWaitTheRestGoesOnNatively) {
  const auto prepare = [&] {
    menu_state();
    shadow();
    sram16(kSaveGameMode, 1);
    at_master(kActiveDisplay);
    pad_script({buttons_for(kA), 0, buttons_for(kA), 0, 0, buttons_for(kA), buttons_for(kA)}, {0});
  };
  // The address range of the frame wait's code. The cast drops the bank, so a yield in either
  // bank's copy is recognised.
  const auto in_frame_wait = [](uint32_t pc) { return uint16_t(pc) >= 0xFAC9 && uint16_t(pc) <= 0xFADB; };
  for (const Call& call : {row_call(kInput_WaitAnyButton), row_call(kMenu_InitScreen)}) {
    SCOPED_TRACE(testing::Message() << "entry $" << std::hex << call.entry24);
    int in_wait = 0;
    // The first callback clears the dispatch counts at the yield, so the total read in the second
    // covers just the resumed part. At least one native entry there shows that the rest did not
    // stay in the interpreter.
    deadlines_between(
        call, prepare, 2000, 8 * kSnesClocksPerFrame - kActiveDisplay, 27011,
        [](const GuestResult&) { cpu_dispatch_reset_stats(); },
        [&](const GuestResult& first) {
          // Yields elsewhere say nothing about this case and are passed over.
          if (!in_frame_wait(first.resume_pc)) return;
          in_wait++;
          uint64_t native_entries = 0;
          cpu_dispatch_found_totals(&native_entries, nullptr);
          EXPECT_GE(native_entries, 1u) << "resumed at $" << std::hex << first.resume_pc;
        });
    // Without a single yield inside the frame wait the check above would never have run.
    EXPECT_GE(in_wait, 1);
  }
}

}  // namespace
