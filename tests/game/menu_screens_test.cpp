// The menu screens' video families on the menu video cartridge: tilemap and
// sprite-table uploads, the menu video set-up, palettes and overlay tiles,
// and the HDMA scroll wipes - what each routine promises, native against the
// interpreter on the listings' bytes, and a deadline anywhere ending as an
// unbroken run.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/screen/menu_palettes.h"
#include "game/screen/menu_video.h"
#include "game/screen/uploads.h"
#include "game/screen/wipes.h"
#include "snes/ppu.h"
#include "snes/snes.h"
#include "tests/game/frame_wait_stand_in.h"
#include "tests/game/menu_video_cartridge.h"

namespace {

using namespace menu_video_cart;


// Shared fixture for the upload, set-up, palette and wipe tests. The derived fixtures build on
// tilemap_state(), so a change to its fill patterns or VRAM addresses reaches their expected
// values too.
class MenuScreensTest : public MenuVideoTest {
 protected:
  // Gives every source and destination a recognisable content. The i >> 7 term keeps the 256-byte
  // pages apart: i * 13 alone repeats every 256 bytes, but with it offset 0 holds 0 and offset 256
  // holds 2.
  void tilemap_state() {
    menu_state();
    for (uint32_t i = 0; i < TilemapBufferSize; i++) wram(TilemapBuffer + i) = uint8_t(i * 13 + (i >> 7));
    // Both maps, $1000-$13FF and $1400-$17FF, start as $FFFF so that a word nobody wrote shows. No
    // buffer word can be mistaken for it: the two bytes of a word differ by 13, so they are never
    // both $FF.
    for (uint32_t w = 0x1000; w < 0x1800; w++) g_ppu->vram[w] = 0xFFFF;
    poke(TilemapVramAddr, {0x00, 0x10});
    poke(BgBackVramAddr, {0x00, 0x14});
    for (int i = 0; i < MenuOamBufferSize; i++) wram(MenuOamBuffer + i) = uint8_t(i * 7 + 3);
  }
  // Indexes by word, the unit VRAM is addressed in: word 1 is bytes 2 and 3, 26 and 39, which
  // makes $271A.
  uint16_t buffer_word(uint32_t i) { return wram16(TilemapBuffer + 2 * i); }
};

// ---------------------------------------------------------------- [SECTION] uploads

TEST_F(MenuScreensTest, TheTilemapUploadsFillTheirMapAndLeaveTheStatedRegisters) {
  // Each entry is paired with the map it must fill. The A8 entries take their destination from
  // BgBackVramAddr ($1400), the others from TilemapVramAddr ($1000).
  const struct {
    Call entry;
    uint16_t map;
  } cases[] = {
      {row_call(kVram_UploadTilemap), 0x1000},
      {row_call(kVram_UploadTilemap_FastRom), 0x1000},
      {row_call(kVram_UploadTilemapLong, 3), 0x1000},
      {row_call(kVram_UploadTilemapAtA8), 0x1400},
      {row_call(kVram_UploadTilemapAtA8_FastRom), 0x1400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "entry $" << std::hex << c.entry.entry24);
    boot();
    tilemap_state();
    // The high byte $55 is a marker. The routine ends with $80, its DMA start value, in the low
    // byte, so A must come back as $5580 with N set and Z clear.
    cpu().A = 0x5500;
    ASSERT_EQ(run(c.entry).result, 0u);
    for (uint32_t w = 0; w < 0x400; w++) ASSERT_EQ(vram(uint16_t(c.map + w)), buffer_word(w)) << w;
    const uint16_t other = c.map == 0x1000 ? 0x1400 : 0x1000;  // the other map keeps its words
    EXPECT_EQ(vram(other), 0xFFFF);
    EXPECT_EQ(vram(uint16_t(other + 0x3FF)), 0xFFFF);
    EXPECT_EQ(cpu().A, 0x5580);
    EXPECT_EQ(cpu().X, 0x0800);
    EXPECT_EQ(cpu().flag_n, 1);
    EXPECT_EQ(cpu().flag_z, 0);
    EXPECT_EQ(cpu().m, 1);
    EXPECT_EQ(cpu().x, 0);
    // Channel 7 targets $2118 in mode 1, which alternates $2118 and $2119 and so delivers whole
    // words; $80 in $420B starts that channel alone. Comparing whole vectors also proves that each
    // register was written just once.
    EXPECT_EQ(written(0x4371), std::vector<uint8_t>{0x18});
    EXPECT_EQ(written(0x4370), std::vector<uint8_t>{0x01});
    EXPECT_EQ(written(0x420B), std::vector<uint8_t>{0x80});
    EXPECT_TRUE(written(0x2115).empty());  // VMAIN is the set-up's
    EXPECT_TRUE(fallbacks().empty());
  }
}

// Row 22 begins at word 22 * 32 = $2C0 and row 29 ends at $3BF. The transfer is $1FF bytes, one
// short of those 256 words, so it makes 255 full words and one low byte.
TEST_F(MenuScreensTest, TheBottomUploadSendsRows22To29LessTheLastHighByteAndKeepsP) {
  for (const Call& call : {row_call(kVram_UploadTilemapBottom), row_call(kVram_UploadTilemapBottom_FastRom)}) {
    boot();
    tilemap_state();
    set_p(0xC3 | 0x10 | 0x20);  // N, V, Z, C set; m = 1, x = 0 below
    widths(true, false);
    // Taken after widths(), since that call clears the x bit that set_p() had set; the routine has
    // to hand back this value, not the $F3 given above.
    const uint8_t p = cpu().P;
    ASSERT_EQ(run(call).result, 0u);
    for (uint16_t w = 0x1000; w < 0x12C0; w++) ASSERT_EQ(vram(w), 0xFFFF) << w;
    for (uint16_t w = 0x12C0; w < 0x13BF; w++) ASSERT_EQ(vram(w), buffer_word(w - 0x1000)) << w;
    // The high half still holds the $FF of the prefill, which shows that the transfer stopped
    // between the two bytes of the word.
    EXPECT_EQ(vram(0x13BF), 0xFF00 | (buffer_word(0x3BF) & 0xFF));  // the low byte only
    EXPECT_EQ(vram(0x13C0), 0xFFFF);
    EXPECT_EQ(cpu().A, 0x0780);
    EXPECT_EQ(cpu().X, 0x01FF);
    EXPECT_EQ(cpu().P, p);
  }
}

TEST_F(MenuScreensTest, TheSpriteUploadFillsAllOfOamFromAddressZeroWhateverOamaddHeld) {
  for (const Call& call : {row_call(kOam_Upload), row_call(kOam_Upload_FastRom), row_call(kOam_UploadLong, 3)}) {
    boot();
    tilemap_state();
    // The address registers, the running address and the high-table flag all start away from zero.
    // An upload that relied on them being clear would put the bytes at the wrong offsets and fail
    // the comparison below.
    g_ppu->oamaddl = 0x55;
    g_ppu->oamaddh = 0x81;
    g_ppu->oam_addr = 0x55;
    g_ppu->oam_in_high = 1;
    cpu().X = 0x4321;
    ASSERT_EQ(run(call).result, 0u);
    for (int i = 0; i < MenuOamBufferSize; i++) ASSERT_EQ(oam_byte(uint16_t(i)), wram(MenuOamBuffer + i)) << i;
    // The low byte is the $02 that starts channel 1. X holds a marker and must survive, unlike in
    // the tilemap uploads, which leave their byte count there.
    EXPECT_EQ(cpu().A, 0x0402);
    EXPECT_EQ(cpu().X, 0x4321);
    EXPECT_EQ(cpu().m, 1);
    EXPECT_EQ(cpu().flag_n, 0);
    EXPECT_EQ(cpu().flag_z, 0);
  }
}

// Runs every row of the family under the same preparation. The fast-ROM flag follows the row's
// bank, because banks $80 and up run at the faster speed only with it set, and the timing compared
// here depends on that.
TEST_F(MenuScreensTest, EveryUploadRowMatchesTheInterpreterAndYieldsAlike) {
  const auto at = rows_alike(FAMILY_ROWS(GAME_FAMILY_ScreenUploads), {.prepare = [&](const RowRun& r) {
                               tilemap_state();
                               g_memsel = r.row.addr24 >= 0x800000;
                             }});
  // Guards against an empty success: the deadline runs must really have stopped at these addresses
  // inside the routines, or the yield comparison would have shown nothing about them.
  EXPECT_TRUE(at.at("Oam_Upload").count(0x009318));
  EXPECT_TRUE(at.at("Vram_UploadTilemapBottom_FastRom").count(0x8093CB));
}

// ---------------------------------------------------------------- [SECTION] menu video set-up

class MenuVideoTest : public MenuScreensTest {
 protected:
  // Starts from values the set-up has to change or leave alone. $FF at $0742 lets a single cleared
  // bit show, and $A5 beside it would reveal a write that was one byte too wide.
  void prepare() {
    tilemap_state();
    g_sram[0x0742] = 0xFF;
    g_sram[0x0743] = 0xA5;
    // A ring that held commands (and was full).
    poke(kSoundTail, {0x10, 0x00});
    poke(kSoundHead, {0x07, 0x00});
  }
  // Listed in the order the writes must come, parallel to kModeValues. As an example, $13 in $2108
  // puts the BG2 map at word $1000 with 64 by 64 tiles, so the map at $1400 is the screen to its
  // right; $63 in $2101 puts the second sprite tile table at $7000, where the tiles are loaded.
  static constexpr uint16_t kModeRegisters[13] = {0x2107, 0x2108, 0x210B, 0x212C, 0x2115, 0x2105, 0x2101,
                                                  0x212D, 0x2130, 0x2131, 0x2123, 0x2124, 0x2125};
  static constexpr uint8_t kModeValues[13] = {0x02, 0x13, 0x23, 0x11, 0x80, 0x03, 0x63, 0x10, 0x02, 0, 0, 0, 0};
  // Filters the register log down to the thirteen registers and compares order and values, so a
  // repeated write fails as well as a missing one. The size assertion protects the indexing after
  // it; it leaves only this helper, and the calling test goes on.
  void expect_mode_writes() {
    std::vector<std::pair<uint16_t, uint8_t>> got;
    for (const auto& a : reg_log())
      if (a.kind == 'w' &&
          std::find(std::begin(kModeRegisters), std::end(kModeRegisters), a.address) != std::end(kModeRegisters))
        got.push_back({a.address, a.value});
    ASSERT_EQ(got.size(), 13u);
    for (int i = 0; i < 13; i++) {
      EXPECT_EQ(got[i].first, kModeRegisters[i]) << i;
      EXPECT_EQ(got[i].second, kModeValues[i]) << i;
    }
  }
};

TEST_F(MenuVideoTest, TheSetUpHidesTheSpritesLoadsTheMenuGraphicsAndSoundAndSetsTheMode) {
  for (const Call& call : {row_call(kMenu_InitVideo), row_call(kMenu_InitVideo_FastRom)}) {
    SCOPED_TRACE(testing::Message() << "entry $" << std::hex << call.entry24);
    boot();
    prepare();
    // Copied before the run, because the set-up changes only two of each sprite's four bytes and
    // the other two have to be compared with what they were.
    std::array<uint8_t, 0x220> oam{};
    for (int i = 0; i < 0x220; i++) oam[i] = wram(MenuOamBuffer + i);
    ASSERT_EQ(run(call).result, 0u);
    // Each sprite gets position bytes 1 and 1. The $55 in the high table sets bit 8 of every X and
    // leaves the size bit clear, so X is $101 = 257, beyond the 256-pixel screen.
    for (int n = 0; n < 128; n++) {
      ASSERT_EQ(wram(MenuOamBuffer + 4 * n), 0x01) << n;
      ASSERT_EQ(wram(MenuOamBuffer + 4 * n + 1), 0x01) << n;
      ASSERT_EQ(wram(MenuOamBuffer + 4 * n + 2), oam[4 * n + 2]) << n;
      ASSERT_EQ(wram(MenuOamBuffer + 4 * n + 3), oam[4 * n + 3]) << n;
    }
    for (int i = 0; i < 32; i++) ASSERT_EQ(wram(MenuOamBuffer + 0x200 + i), 0x55) << i;
    // $FF became $FD: only bit 1 is cleared, and the byte after it is not touched.
    EXPECT_EQ(g_sram[0x0742], 0xFD);
    EXPECT_EQ(g_sram[0x0743], 0xA5);
    EXPECT_EQ(wram(MenuVideoByte185), 0x03);
    EXPECT_EQ(wram16(SoundSetupWordA), 0x003E);
    EXPECT_EQ(wram16(SoundSetupWordB), 0x8000);
    // $80 forces the screen blank and $00 in $4200 turns off the NMI, the timer interrupts and the
    // automatic joypad read. Each is written once, so the screen is still blanked when the routine
    // returns.
    EXPECT_EQ(written(0x2100), std::vector<uint8_t>{0x80});
    EXPECT_EQ(written(0x4200), std::vector<uint8_t>{0x00});
    expect_mode_writes();
    // The loads: palette $05 from colour $E0, tiles $58 at $7000.
    for (uint32_t c = 0; c < kMenuSpritePalette.length / 2; c++)
      ASSERT_EQ(cgram(uint8_t(0xE0 + c)),
                resource_byte(kMenuSpritePalette, 2 * c) | resource_byte(kMenuSpritePalette, 2 * c + 1) << 8);
    for (uint32_t w = 0; w < kMenuSpriteTiles.length / 2; w++)
      ASSERT_EQ(vram(uint16_t(0x7000 + w)),
                resource_byte(kMenuSpriteTiles, 2 * w) | resource_byte(kMenuSpriteTiles, 2 * w + 1) << 8);
    // The sound: three blocks, the list, the ring with exactly three commands.
    EXPECT_EQ(wram(kSoundUploads), 3);
    EXPECT_EQ(wram(kSoundBlocks), 0x32);
    EXPECT_EQ(wram(kSoundBlocks + 1), 0x35);
    EXPECT_EQ(wram(kSoundBlocks + 2), 0x39);
    EXPECT_EQ(wram16(kSoundListArg), uint16_t(MenuSoundBlockList));
    // The ring was seeded with a tail of $10, so finding exactly three commands shows that the
    // set-up emptied it before adding its own.
    EXPECT_EQ(sound_commands(), (std::vector<uint16_t>{0x0102, 0x08FF, 0x077F}));
    EXPECT_EQ(wram16(kSoundHead), 1);
    EXPECT_EQ(g_ppu->vram_inc_on_high, 1);
    EXPECT_EQ(cpu().m, 1);
    EXPECT_EQ(cpu().x, 0);
  }
}

TEST_F(MenuVideoTest, TheTilesLoadUnderTheEntryVmainAndTheLateEntriesDoOnlyTheRest) {
  prepare();
  // Shows that the tiles are sent before the set-up writes its own $80 to $2115. Byte 0 goes to
  // the low half of $7000 and steps the address, so byte 1 lands in the high half of $7001 instead
  // of $7000.
  g_ppu->vram_inc_on_high = 0;  // VMAIN $00: the address steps after the low byte
  run(row_call(kMenu_InitVideo));
  EXPECT_EQ(vram(0x7000) & 0xFF, resource_byte(kMenuSpriteTiles, 0));
  EXPECT_EQ(vram(0x7001) >> 8, resource_byte(kMenuSpriteTiles, 1));
  EXPECT_EQ(g_ppu->vram_inc_on_high, 1);

  // After the block list: the three commands and the registers.
  boot();
  prepare();
  widths(false, false);
  run(row_call(kMenu_InitVideo_A10A, 2, 0, true));
  // This entry lies past the ring's reset, so the seeded tail of $10 still counts as 15 commands
  // and the three new ones make 18. No block uploads and no $2100 write may happen either.
  EXPECT_EQ(sound_commands().size(), 0x0Fu + 3);
  EXPECT_EQ(wram(kSoundUploads), 0);
  EXPECT_TRUE(written(0x2100).empty());
  expect_mode_writes();
  // After the second command: the third and the registers.
  boot();
  prepare();
  widths(false, false);
  // A tail of 1 stands for an empty ring, so the list below holds just what this entry adds.
  poke(kSoundTail, {0x01, 0x00});
  run(row_call(kMenu_InitVideo_A118, 2, 0, true));
  EXPECT_EQ(sound_commands(), std::vector<uint16_t>{0x077F});
  expect_mode_writes();
}

// The same preparation serves both sides, including the full sound ring, so the late entries are
// compared in a state where they add to existing commands.
TEST_F(MenuVideoTest, TheSetUpMatchesTheInterpreterAndYieldsAlike) {
  const auto at = rows_alike(FAMILY_ROWS(GAME_FAMILY_ScreenMenuVideo), {.prepare = [&](const RowRun& r) {
                               prepare();
                               g_memsel = r.row.addr24 >= 0x800000;
                             }});
  EXPECT_TRUE(at.at("Menu_InitVideo").count(0x00A0A7)) << "a yield in the sprite loop";
}

// ---------------------------------------------------------------- [SECTION] palettes and overlay tiles

class PaletteTest : public MenuScreensTest {
 protected:
  // Colour c starts as $7000 + c, a different value for each index that still fits in 15 bits, so
  // an untouched colour can be told from a loaded one and from its neighbours.
  void prepare() {
    tilemap_state();
    for (int c = 0; c < 256; c++) g_ppu->cgram[c] = uint16_t(0x7000 + c);
  }
  // Masking off bit 23 reads the table through the bank's mirror below $80. The colours are stored
  // low byte first, two bytes each.
  uint16_t sprite_color(uint32_t c) {
    const uint32_t a = MenuSpriteColors & 0x7FFFFF;
    return uint16_t(rom_byte(a + 2 * c) | rom_byte(a + 2 * c + 1) << 8);
  }
  uint8_t rom_byte(uint32_t a) { return cpu_read8(&cpu(), uint8_t(a >> 16), uint16_t(a)); }
};

TEST_F(PaletteTest, TheSpriteColoursFill128To254AndLeaveTheLastByteLatched) {
  prepare();
  ASSERT_EQ(run(row_call(kPal_UploadSpritePalettes)).result, 0u);
  for (uint32_t c = 0; c < 127; c++) ASSERT_EQ(cgram(uint8_t(128 + c)), sprite_color(c)) << c;
  EXPECT_EQ(cgram(255), 0x70FF);  // untouched
  EXPECT_EQ(cgram(127), 0x707F);
  // The transfer is 255 bytes: 127 colours use 254 of them and the last waits in the latch,
  // because colour memory is written only when the second byte of a pair arrives. Code that loads
  // colours next has to write $2121 first, which resets the pairing; otherwise its first byte
  // would complete colour 255.
  EXPECT_EQ(g_ppu->cgram_second, 1);
  EXPECT_EQ(g_ppu->cgram_low_latch, rom_byte((MenuSpriteColors & 0x7FFFFF) + 254));
  EXPECT_TRUE(fallbacks().empty());  // no frame wait
}

TEST_F(PaletteTest, TheBackgroundColoursFill0To107AfterTheWaitAndTheSprites) {
  prepare();
  ASSERT_EQ(run(row_call(kPal_UploadBgPalettes)).result, 0u);
  for (uint32_t c = 0; c < 108; c++)
    ASSERT_EQ(cgram(uint8_t(c)), rom_byte(MenuBgColors + 2 * c) | rom_byte(MenuBgColors + 2 * c + 1) << 8) << c;
  for (int c = 108; c < 256; c++) ASSERT_EQ(cgram(uint8_t(c)), 0x7000 + c) << c;
  EXPECT_EQ(g_ppu->cgram_addr, 108);
  EXPECT_EQ(g_ppu->cgram_second, 0);
  const auto dma = writes_to(0x420B);
  ASSERT_EQ(dma.size(), 2u);
  EXPECT_EQ(dma[0].value, 0x02);  // the sprites first, in the same vertical blank
  EXPECT_EQ(dma[1].value, 0x80);
  EXPECT_EQ(frame_of(dma[0].master), frame_of(dma[1].master));
  EXPECT_GE(line_of(dma[0].master), 225u);
}

TEST_F(PaletteTest, TheOverlaySetUploadedLastIsWhatVramHolds) {
  // Both orders are needed because the sets share one VRAM destination. With a single order, an
  // upload that did nothing would pass whenever its set was the one sent first.
  for (bool a_last : {false, true}) {
    boot();
    prepare();
    run(row_call(a_last ? kGfx_UploadOverlayTilesB : kGfx_UploadOverlayTilesA));
    run(row_call(a_last ? kGfx_UploadOverlayTilesA : kGfx_UploadOverlayTilesB));
    const uint32_t set = a_last ? OverlayTilesA : OverlayTilesB;
    for (uint32_t w = 0; w < OverlayTilesBytes / 2u; w++)
      ASSERT_EQ(vram(uint16_t(OverlayTilesVram + w)), rom_byte(set + 2 * w) | rom_byte(set + 2 * w + 1) << 8) << w;
    // The word just past the block is still zero, so neither set runs over its stated length.
    EXPECT_EQ(vram(uint16_t(OverlayTilesVram + OverlayTilesBytes / 2)), 0);
  }
}

TEST_F(PaletteTest, TheSpritePalettesTakeTwoFramesEachResourceAfterThatFramesSprites) {
  prepare();
  ASSERT_EQ(run(row_call(kPal_LoadMenuSpritePalettes)).result, 0u);
  for (uint32_t c = 0; c < 32; c++)
    ASSERT_EQ(cgram(uint8_t(c)), resource_byte(kSpritePalette1, 2 * c) | resource_byte(kSpritePalette1, 2 * c + 1)
                                                                             << 8);
  for (uint32_t c = 0; c < 16; c++)
    ASSERT_EQ(cgram(uint8_t(64 + c)), resource_byte(kSpritePalette2, 2 * c) | resource_byte(kSpritePalette2, 2 * c + 1)
                                                                                  << 8);
  // Only two DMA starts are logged, one per frame for the sprites, so the palettes themselves go
  // in without one.
  const auto sprites = writes_to(0x420B);
  const auto cgadd = writes_to(0x2121);
  ASSERT_EQ(sprites.size(), 2u);
  ASSERT_EQ(cgadd.size(), 2u);
  EXPECT_EQ(cgadd[0].value, 0x00);
  EXPECT_EQ(cgadd[1].value, 0x40);
  // Resource i loads in frame i, after that frame's sprite upload. The order within the frame
  // matters: the sprites go out first, while the blank has just begun.
  for (int i = 0; i < 2; i++) {
    EXPECT_EQ(frame_of(sprites[i].master), uint64_t(i));
    EXPECT_EQ(frame_of(cgadd[i].master), uint64_t(i));
    EXPECT_LT(sprites[i].master, cgadd[i].master);
  }
}

TEST_F(PaletteTest, TheResumeRowsDoOnlyTheRest) {
  // After the wait: the sprites and the channel started with what was set up.
  for (const RoutineVariants* row : {&kGfx_UploadOverlayTilesA_A840, &kGfx_UploadOverlayTilesB_A88C}) {
    boot();
    prepare();
    // Execution begins after the frame wait, so the sprite channel and channel 7 are started but
    // $2116 is not written again: the VRAM address was set before the wait, and a resumed run must
    // not redo it.
    run(row_call(*row, 2, 0, true));
    EXPECT_EQ(written(0x420B), (std::vector<uint8_t>{0x02, 0x80}));
    EXPECT_TRUE(written(0x2116).empty());
    EXPECT_TRUE(fallbacks().empty());
  }
  boot();
  prepare();
  // Entering at the second resource writes only its colour address, $40; the earlier entry below
  // still loads both, $00 and then $40.
  run(row_call(kPal_LoadMenuSpritePalettes_A85B, 2, 0, true));
  EXPECT_EQ(written(0x2121), std::vector<uint8_t>{0x40});
  boot();
  prepare();
  run(row_call(kPal_LoadMenuSpritePalettes_A84C, 2, 0, true));
  EXPECT_EQ(written(0x2121), (std::vector<uint8_t>{0x00, 0x40}));
  boot();
  prepare();
  run(row_call(kPal_UploadBgPalettes_A89C, 2, 0, true));
  EXPECT_EQ(written(0x420B), (std::vector<uint8_t>{0x02, 0x80}));
  // Unlike the overlay rows, this routine sets its address after the wait, so the resumed run
  // still writes $2121.
  EXPECT_EQ(written(0x2121), std::vector<uint8_t>{0x00});
  EXPECT_TRUE(fallbacks().empty());
}

TEST_F(PaletteTest, EveryRoutineMatchesTheInterpreterAndYieldsAlike) {
  const auto rows = FAMILY_ROWS(GAME_FAMILY_ScreenMenuPalettes);
  auto prep = [&](const RowRun& r) {
    prepare();
    g_memsel = r.row.addr24 >= 0x800000;
  };
  // The yields are tested here, with the real frame wait. This has to come first, because the
  // code() call below replaces that routine for the runs that follow; they leave the deadlines out
  // and do the interpreter comparison.
  rows_alike(rows, {.prepare = prep, .against_interpreter = false});
  // Without the frame wait (which absorbs the lookups' charge difference at
  // the granularity of its polls) the runs agree to the master clock.
  code(0x00FAC9, frame_wait_stand_in({.wait = false}));
  rows_alike(rows, {.prepare = prep, .same_writes = false, .deadlines = false});
}

// ---------------------------------------------------------------- [SECTION] wipes

// H3's and H4's scroll words ($0C8A, $0C8D) at the end of every frame wait:
// after the set-up waits, each pass's wait sees the tables as the previous
// pass left them.
std::vector<std::pair<uint16_t, uint16_t>> s_h3_h4;
// Called on the instruction that ends the frame wait, so it sees the tables before the coming pass
// changes them. The record outlives a run and has to be cleared before each one that counts it.
void note_h3_h4(CpuState*, uint32_t) {
  s_h3_h4.push_back({uint16_t(g_ram[0x0C8A] | g_ram[0x0C8B] << 8), uint16_t(g_ram[0x0C8D] | g_ram[0x0C8E] << 8)});
}

// Each table is six HDMA entries of three bytes, a line count and a 16-bit scroll, then a zero
// that ends it. Entry n starts at byte 3 * (n - 1), so H3's scroll is bytes 7 and 8 ($0100 here)
// and H4's is bytes 10 and 11 ($0340).
class WipeTest : public MenuScreensTest {
 protected:
  // The caller's set-up: channels 5 and 6 on the tables, HDMA on. V1 one
  // line with scroll low byte 20, V4 $79 lines.
  static constexpr std::array<uint8_t, 19> kV = {0x01, 0x14, 0x00, 0x10, 0x30, 0x01, 0x20, 0x55, 0x00, 0x79,
                                                 0x66, 0x00, 0x30, 0x10, 0x00, 0x20, 0x20, 0x00, 0x00};
  static constexpr std::array<uint8_t, 19> kH = {0x01, 0x00, 0x01, 0x10, 0x00, 0x02, 0x20, 0x00, 0x01, 0x79,
                                                 0x40, 0x03, 0x30, 0x00, 0x03, 0x20, 0x00, 0x04, 0x00};
  void prepare(const std::array<uint8_t, 19>& v = kV, const std::array<uint8_t, 19>& h = kH) {
    tilemap_state();
    for (int i = 0; i < 19; i++) {
      wram(WipeVTable + i) = v[i];
      wram(WipeHTable + i) = h[i];
    }
    wram(SlideSpeed + 1) = 0;
    // Channel 5 feeds $2110 (BG2 vertical scroll) from $00:0C70 and channel 6 feeds $210F (BG2
    // horizontal scroll) from $00:0C83, which is 19 bytes further on. Mode 2 writes both bytes of
    // an entry to one register, and $60 enables the two channels.
    for (auto [reg, value] : std::initializer_list<std::pair<uint16_t, uint8_t>>{{0x4350, 0x02},
                                                                                 {0x4351, 0x10},
                                                                                 {0x4352, 0x70},
                                                                                 {0x4353, 0x0C},
                                                                                 {0x4354, 0x00},
                                                                                 {0x4360, 0x02},
                                                                                 {0x4361, 0x0F},
                                                                                 {0x4362, 0x83},
                                                                                 {0x4363, 0x0C},
                                                                                 {0x4364, 0x00},
                                                                                 {0x420C, 0x60}})
      cpu_write8(&cpu(), 0, reg, value);
    // Dropped so that the $420C write above does not count as one made by the wipe; the tests
    // check exactly which writes the wipe makes there.
    game_doubles::reg_log().clear();
  }
  std::array<uint8_t, 19> table(uint16_t at) {
    std::array<uint8_t, 19> t{};
    for (int i = 0; i < 19; i++) t[i] = wram(at + i);
    return t;
  }
  // Masks off bit 23, so a wait called through bank $80 counts the same as one through bank $00.
  size_t frame_waits() {
    return size_t(std::count_if(fallbacks().begin(), fallbacks().end(),
                                [](const game_log::FallbackCall& f) { return (f.target & 0x7FFFFF) == 0xFAC9; }));
  }
};

TEST_F(WipeTest, ACoverThenARevealStepOnePassAFrameAndRestoreEveryStepppedByte) {
  prepare();
  s_h3_h4.clear();
  on_instruction(0x00FAD3, note_h3_h4);  // the frame wait's RTS
  ASSERT_EQ(run(row_call(kFx_HdmaWipeCover)).result, 0u);
  // H4 follows H3 after every pass (the first wait sees the caller's
  // tables); the scroll moves in passes 1-40 only, the speed falling to 1 at
  // pass 39 and 0 at pass 40.
  ASSERT_EQ(s_h3_h4.size(), 57u);
  for (size_t p = 1; p < s_h3_h4.size(); p++) EXPECT_EQ(s_h3_h4[p].second, s_h3_h4[p].first) << "after pass " << p;
  // Record p holds the state after pass p, with record 0 taken before the first pass. Pass 39
  // moves at speed 1, so after pass 38 the scroll is one short of its final value.
  EXPECT_EQ(uint16_t(wram16(WipeHTable + 7) - s_h3_h4[38].first), 1) << "after pass 38";
  for (size_t p = 39; p < s_h3_h4.size(); p++) EXPECT_EQ(s_h3_h4[p].first, wram16(WipeHTable + 7)) << "after pass " << p;
  EXPECT_EQ(frame_waits(), 57u);
  auto sprites = writes_to(0x420B);
  ASSERT_EQ(sprites.size(), 57u);
  for (size_t i = 1; i < sprites.size(); i++) EXPECT_EQ(frame_of(sprites[i].master), frame_of(sprites[0].master) + i);
  auto v = table(WipeVTable), h = table(WipeHTable);
  EXPECT_EQ(v[0], 1 + 20);  // V1 grew by its scroll
  EXPECT_EQ(v[1], 0);
  // V4 gives up one line a pass: $79 = 121, less 57 passes, is 64 = $40.
  EXPECT_EQ(v[9], 0x40);
  EXPECT_EQ(h[7] | h[8] << 8, (kH[7] | kH[8] << 8) + 256);
  EXPECT_EQ(h[10] | h[11] << 8, h[7] | h[8] << 8);  // H4 = H3
  EXPECT_EQ(wram(TransitionStep), 0xFF);
  // The speed is 0 at pass 40 and still drops by one in each of the 17 passes that follow, so it
  // ends at -17, which is $EF as a byte.
  EXPECT_EQ(wram(SlideSpeed), 0xEF);
  EXPECT_TRUE(written(0x420C).empty());  // HDMA stays on

  // Only the records are cleared. The tables stay as the cover left them, because the reveal is
  // meant to undo exactly that state.
  fallbacks().clear();
  game_doubles::reg_log().clear();
  s_h3_h4.clear();
  ASSERT_EQ(run(row_call(kFx_HdmaWipeReveal)).result, 0u);
  EXPECT_EQ(frame_waits(), 4u + 57u + 1u);
  // Waits 5-61 open passes 1-57 and wait 62 follows the last: the record
  // at index w holds the state after pass w - 4.
  ASSERT_EQ(s_h3_h4.size(), 62u);
  for (size_t w = 5; w < s_h3_h4.size(); w++) EXPECT_EQ(s_h3_h4[w].second, s_h3_h4[w].first) << "after pass " << w - 4;
  // The reveal's scroll runs downward, so here the value after pass 38 lies one above the final
  // one.
  EXPECT_EQ(uint16_t(s_h3_h4[42].first - wram16(WipeHTable + 7)), 1) << "after pass 38";
  for (size_t w = 43; w < s_h3_h4.size(); w++) EXPECT_EQ(s_h3_h4[w].first, wram16(WipeHTable + 7)) << "after pass " << w - 4;
  v = table(WipeVTable);
  h = table(WipeHTable);
  for (int i : {0, 1, 3, 4, 6, 9, 13, 14, 16, 17}) EXPECT_EQ(v[i], kV[i]) << "V byte " << i;
  // These bytes are not brought back: the caller's $55 and $66 end as zero. H4 does not regain its
  // own scroll either, but takes H3's original $0100.
  for (int i : {7, 8, 10, 11}) EXPECT_EQ(v[i], 0) << "V3/V4 scroll";
  for (int i : {0, 3, 4, 6, 9, 7, 8}) EXPECT_EQ(h[i], kH[i]) << "H byte " << i;
  EXPECT_EQ(h[10] | h[11] << 8, kH[7] | kH[8] << 8);
  EXPECT_EQ(written(0x420C), std::vector<uint8_t>{0x00});
  EXPECT_EQ(wram(TransitionStep), 0xFF);
  EXPECT_EQ(wram(SlideSpeed), 0xEF);
  // Byte $1C of the high table covers sprites 112 to 115; $55 sets bit 8 of their X.
  EXPECT_EQ(wram(MenuOamBuffer + 0x21C), 0x55);
  EXPECT_EQ(wram(kWipeSounds), 1);
  EXPECT_EQ(wram(kClearArgs), 0x04);
  EXPECT_EQ(wram16(TilemapVramAddr), 0x1C00);
  for (uint32_t w = 0; w < 0x400; w++) {
    ASSERT_EQ(vram(uint16_t(0x1400 + w)), 0x004C) << w;  // BgBackVramAddr
    ASSERT_EQ(vram(uint16_t(0x1C00 + w)), 0x004C) << w;  // and $0800 words on
  }
}

TEST_F(WipeTest, TheEdgeCasesStepOnlyWhatTheirTestsAllow) {
  struct Case {
    const char* what;
    bool reveal;
    std::array<uint8_t, 19> v;
    std::vector<int> v_kept;  // V bytes left as they were
    std::vector<int> h_kept;
  };
  // Starts from the normal vertical table and replaces only the listed bytes, so each case differs
  // from the default in just what its name says.
  auto with = [](std::initializer_list<std::pair<int, uint8_t>> changes) {
    auto v = kV;
    for (auto [i, b] : changes) v[i] = b;
    return v;
  };
  // Each case sits at a limit. One line in V1 leaves the reveal nothing to give back, a scroll of
  // 0 leaves the cover nothing to take, and $40 is the least V4 shrinks to. In the last case $F0
  // passes $FF after 16 steps, and the high bytes, 2 and 5, must not take a carry.
  const Case cases[] = {
      {"reveal with V1 at one line", true, kV, {0, 1, 2, 3, 4, 5, 6}, {0, 3, 6}},
      {"cover with V1's scroll at 0", false, with({{1, 0x00}}), {0, 1, 2, 3, 4, 5, 6}, {0, 6}},
      {"cover with V4 at $40", false, with({{9, 0x40}}), {9, 13, 14, 16, 17}, {9}},
      {"reveal wrapping V1's and V2's scroll low bytes", true, with({{0, 0x50}, {1, 0xF0}, {4, 0xF0}}), {2, 5}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    prepare(c.v);
    run(c.reveal ? row_call(kFx_HdmaWipeReveal) : row_call(kFx_HdmaWipeCover));
    const auto v = table(WipeVTable), h = table(WipeHTable);
    for (int i : c.v_kept) EXPECT_EQ(v[i], c.v[i]) << "V byte " << i;
    for (int i : c.h_kept) EXPECT_EQ(h[i], kH[i]) << "H byte " << i;
    EXPECT_EQ(h[10] | h[11] << 8, h[7] | h[8] << 8);
  }
  // With V1 at one line the reveal clears H2's high byte and still steps V4.
  boot();
  prepare();
  run(row_call(kFx_HdmaWipeReveal));
  EXPECT_EQ(wram(WipeHTable + 5), 0);
  // V4 grows in all 57 passes even though V1 cannot shrink: 121 + 57 = 178. H3 goes from $0100
  // down to 0, so the limit on V1 holds back neither.
  EXPECT_EQ(wram(WipeVTable + 9), uint8_t(0x79 + 57));
  EXPECT_EQ(wram16(WipeHTable + 7), uint16_t((kH[7] | kH[8] << 8) - 256));
}

TEST_F(WipeTest, BothWipesMatchTheInterpreterAndYieldAlike) {
  const auto at = rows_alike(FAMILY_ROWS(GAME_FAMILY_ScreenWipes), {.prepare = [&](const RowRun& r) {
                               prepare();
                               g_memsel = r.row.addr24 >= 0x800000;
                             }});
  EXPECT_TRUE(at.at("Fx_HdmaWipeCover").count(0x00A03D)) << "a yield after the cover's frame wait";
  EXPECT_TRUE(at.at("Fx_HdmaWipeReveal").count(0x009F7C)) << "a yield after the reveal's frame wait";
}

}  // namespace
