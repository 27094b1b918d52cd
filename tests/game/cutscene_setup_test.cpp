// The award and cutscene screen set-up on the menu video cartridge (the
// game's loaders, frame wait, tilemap clearing, sprite and panel helpers;
// stand-ins for the sound link): what each routine leaves, native against
// interpreted, and a deadline anywhere resuming to the same end.
#include <gtest/gtest.h>

#include <vector>

#include "game/screen/cutscene_setup.h"
#include "tests/game/award_screen_fixture.h"


namespace {

struct Entry {
  const char* name;
  uint32_t entry;
};
const Entry kCutscenes[] = {
    {"A", 0x83A507},
    {"B", 0x83A614},
};
// Kept out of kCutscenes because the first test pairs that array with kSound by index, and this
// routine's expected state is checked separately.
const Entry kFull{"full", 0x83A721};

using CutsceneSetupTest = award_screens::AwardScreenTest;
using namespace award_screens;

TEST_F(CutsceneSetupTest, TheCutsceneRoutinesClearTheScreenAndLoadTheirSound) {
  struct Sound {
    std::vector<uint8_t> blocks;
    uint16_t list;
  };
  // Indexed by e alongside kCutscenes, so the two arrays must stay in the same order.
  const Sound kSound[] = {{{0x33, 0x37, 0x3C}, 0xFC15}, {{0x32, 0x34, 0x3A}, 0xFAD5}};
  struct FlagCase {
    uint16_t before, after;
  };
  // The routine clears bit 7 and sets bit 8, keeping the rest: $0080 becomes $0100, while $FFFF,
  // with bit 8 already set, loses just bit 7 and becomes $FF7F.
  const FlagCase kFlags[] = {{0x0080, 0x0100}, {0xFFFF, 0xFF7F}, {0x0000, 0x0100}};
  for (int e = 0; e < 2; e++) {
    for (const FlagCase& f : kFlags) {
      const Entry& r = kCutscenes[e];
      SCOPED_TRACE(testing::Message() << r.name << ", SaveFlags $" << std::hex << f.before);
      boot();
      prepare(f.before, 0x0003);
      ASSERT_EQ(run(native_call(r.entry, 2)).result, 0u);
      EXPECT_EQ(blocks(), kSound[e].blocks);
      EXPECT_EQ(wram16(kSoundListArg), kSound[e].list);
      EXPECT_EQ(sound_commands(), (std::vector<uint16_t>{0x08FF, 0x074F, 0x0102}));
      EXPECT_GE(wram16(kSends), 5);
      EXPECT_EQ(wram16(SoundSetupWordA), 0x003E);
      EXPECT_EQ(wram16(SoundSetupWordB), 0x8000);
      EXPECT_EQ(sram16(SaveFlags), f.after);
      // The cleared area is $800 words long. The words on either side must still hold the fill of
      // $5A5A plus their own address ($CA59 at $6FFF), so a clear that runs one word too far at
      // either end fails.
      for (int w = 0x7000; w < 0x7800; w++) ASSERT_EQ(vram(uint16_t(w)), 0x0000) << std::hex << w;
      EXPECT_EQ(vram(0x6FFF), uint16_t(0x5A5A + 0x6FFF));
      EXPECT_EQ(vram(0x7800), uint16_t(0x5A5A + 0x7800));
      for (int i = 0; i < 0x400; i++) ASSERT_EQ(wram16(0x0200 + 2 * i), 0x004C);
      for (int n = 0; n < 128; n++) {
        ASSERT_EQ(wram(MenuOamBuffer + 4 * n), 0x01);
        ASSERT_EQ(wram(MenuOamBuffer + 4 * n + 1), 0x01);
        ASSERT_EQ(wram16(MenuOamBuffer + 4 * n + 2), 0x0000);
      }
      // $55 is binary 01 four times: X bit 8 set and small size for four sprites. With the low
      // byte $01 that puts X at 257, beyond the 256-pixel screen.
      for (int i = 0; i < 32; i++) ASSERT_EQ(wram(MenuOamBuffer + 0x200 + i), 0x55);
      EXPECT_EQ(wram16(PanelScrollX), 0x0000);
      EXPECT_EQ(wram16(PanelScrollX + 2), 0x0000);
      EXPECT_EQ(wram16(BgFrontVramAddr), 0x1000);
      EXPECT_EQ(wram16(BgBackVramAddr), 0x1400);
      // The scroll registers take two writes, low byte then high, so one scroll of zero is logged
      // as two zeros.
      EXPECT_EQ(written(0x210D), (std::vector<uint8_t>{0, 0}));
      EXPECT_EQ(written(0x210F), (std::vector<uint8_t>{0, 0}));
      EXPECT_TRUE(written(0x210E).empty()) << "vertical scrolls untouched";
      EXPECT_EQ(written(0x212C), std::vector<uint8_t>{0x13});
      EXPECT_EQ(written(0x4200), std::vector<uint8_t>{0x01});
      // Palette $22 from colour $90, then profile 3's (resource 9) from 0.
      EXPECT_EQ(written(0x2121), (std::vector<uint8_t>{0x90, 0x00}));
      // A colour is two bytes, low first: colour $91 comes from bytes 2 and 3 of resource $22.
      for (uint32_t i = 0; i < 16; i++) {
        EXPECT_EQ(cgram(uint8_t(0x90 + i)), extra_byte(0x22, 2 * i) | extra_byte(0x22, 2 * i + 1) << 8);
        EXPECT_EQ(cgram(uint8_t(i)), extra_byte(0x09, 2 * i) | extra_byte(0x09, 2 * i + 1) << 8);
      }
      EXPECT_EQ(cpu().P & 0x30, 0x20) << "m = 1, x = 0";
      EXPECT_TRUE(alike(native_call(r.entry, 2), [&] { prepare(f.before, 0x0003); }));
    }
  }
}

TEST_F(CutsceneSetupTest, TheFullSetUpRebuildsTheMenuScreen) {
  boot();
  prepare(0x0000, 0x0004);
  ASSERT_EQ(run(native_call(kFull.entry, 2)).result, 0u);
  EXPECT_EQ(blocks(), (std::vector<uint8_t>{0x32, 0x35, 0x39}));
  EXPECT_EQ(wram16(kSoundListArg), 0xFBD5);
  EXPECT_EQ(sound_commands(), (std::vector<uint16_t>{0x0102, 0x08FF, 0x077F}));
  EXPECT_EQ(wram16(kSends), 0) << "queued only";
  // The 16-bit register stores: each low byte, then $00 to the next register.
  std::vector<std::pair<uint16_t, uint8_t>> regs;
  // The address and data ports of VRAM, CGRAM and OAM are left out, so that uploads do not drown
  // the set-up writes. A second byte landing on such a port, as $2102 after $2101, is therefore
  // not listed.
  for (const auto& a : reg_log())
    if (a.kind == 'w' && ((a.address >= 0x2101 && a.address <= 0x2132 && a.address != 0x2118 && a.address != 0x2119 &&
                           a.address != 0x2116 && a.address != 0x2117 && a.address != 0x2121 && a.address != 0x2122 &&
                           a.address != 0x2102 && a.address != 0x2103 && a.address != 0x2104) ||
                          a.address == 0x2100 || a.address == 0x4200))
      regs.push_back({a.address, a.value});
  // Order matters here: the store to $2107 spills $00 into $2108, and the next store then puts $13
  // there. Swapped, the two would leave $2108 at zero.
  const std::vector<std::pair<uint16_t, uint8_t>> want = {
      {0x2100, 0x80}, {0x4200, 0x00}, {0x2107, 0x02}, {0x2108, 0x00}, {0x2108, 0x13}, {0x2109, 0x00},
      {0x210B, 0x23}, {0x210C, 0x00}, {0x212C, 0x13}, {0x212D, 0x00}, {0x2115, 0x80}, {0x2105, 0x03},
      {0x2106, 0x00}, {0x2101, 0x63}, {0x212D, 0x10}, {0x212E, 0x00}, {0x2130, 0x02}, {0x2131, 0x00},
      {0x2131, 0x7F}, {0x2132, 0x00}, {0x2123, 0x00}, {0x2124, 0x00}, {0x2124, 0x00}, {0x2125, 0x00},
      {0x2125, 0x00}, {0x2126, 0x00}};
  // This must stop the test when the log is too short, or the iterator below would run past its
  // end. Just the opening writes are compared, since others follow, such as the final $4200.
  ASSERT_GE(regs.size(), want.size());
  const std::vector<std::pair<uint16_t, uint8_t>> first(regs.begin(), regs.begin() + long(want.size()));
  EXPECT_EQ(first, want);
  EXPECT_EQ(written(0x4200).back(), 0x81);
  EXPECT_EQ(written(0x2100), std::vector<uint8_t>{0x80}) << "still in forced blank";
  EXPECT_EQ(written(0x2121).front(), 0x70);
  // The sprite table as the menu wants it, in OAM too.
  std::vector<uint8_t> image(MenuOamBufferSize);
  for (int n = 0; n < 128; n++) {
    image[4 * n] = 0x01;
    image[4 * n + 1] = 0x01;
  }
  for (int i = 0; i < 32; i++) image[0x200 + i] = 0x55;
  // Entries 100-103 change in X and tile alone. Their high-table byte $219 stays $55, so X bit 8
  // is still set.
  const uint8_t x100[] = {0x12, 0x12, 0x22, 0x22}, t100[] = {0x0E, 0x2C, 0x2E, 0x2E};
  for (int j = 0; j < 4; j++) {
    image[4 * (100 + j)] = x100[j];
    image[4 * (100 + j) + 2] = t100[j];
  }
  // The tables run against the entry order: index 0 goes to entry 111 and index 7 to entry 104.
  for (int y = 0; y < 8; y++) {
    const int n = 111 - y;
    image[4 * n + 1] = 0xEF;
    image[4 * n + 2] = tile_entry(y);
    image[4 * n + 3] = attr_entry(y);
  }
  // These two bytes serve entries 104-111 (104 / 4 = 26 = $1A); zero clears X bit 8 and selects
  // the small size.
  image[0x21A] = image[0x21B] = 0x00;
  for (int n : {119, 127}) {
    image[4 * n] = 0xD0;
    image[4 * n + 1] = 0x5E;
  }
  image[4 * 119 + 3] = 0x3E;
  image[4 * 127 + 3] = 0x0A;
  // $D5 is 11 01 01 01, so the last entry of each group, 119 and 127, is large with X bit 8 set: X
  // is $1D0, or -48.
  image[0x21D] = image[0x21F] = 0xD5;
  for (uint32_t i = 0; i < MenuOamBufferSize; i++) {
    // Comparing both copies shows that the finished buffer was also transferred to OAM.
    ASSERT_EQ(wram(MenuOamBuffer + i), image[i]) << "buffer byte " << i;
    ASSERT_EQ(oam_byte(uint16_t(i)), image[i]) << "OAM byte " << i;
  }
  for (int y = 0; y < 8; y++) EXPECT_EQ(wram(MenuSpriteAnim + y), anim_entry(y));
  EXPECT_EQ(wram(MenuSpriteFastTimer), 0x01);
  EXPECT_EQ(wram16(TilemapVramAddr), 0x1000);
  EXPECT_EQ(vram(0x1000), 0x004C) << "the empty map uploaded";
  EXPECT_EQ(cpu().A & 0xFF, 0x81);
  // The mask leaves out V, D and C. N and Z agree with the $81 left in A.
  EXPECT_EQ(cpu().P & 0xB6, 0xA4) << "N set, Z clear, I set, m = 1, x = 0";
  EXPECT_TRUE(alike(native_call(kFull.entry, 2), [&] { prepare(0x0000, 0x0004); }));
}

TEST_F(CutsceneSetupTest, ADeadlineAnywhereResumesAndEndsAlike) {
  for (const Entry& r : {kCutscenes[0], kCutscenes[1], kFull}) {
    SCOPED_TRACE(r.name);
    const auto at = yields_end_alike(native_call(r.entry, 2), [&] { prepare(0x0080, 0x0003); }, 24);
    // Without a minimum number of yields, a run that was never interrupted would pass trivially.
    EXPECT_GE(at.size(), 4u);
  }
}

}  // namespace
