// The medal award screen on the menu video cartridge with the award
// screens' helpers, the pad latch and figure upload listings, stand-ins for
// the figure decoder, the medal index and the button test (a pad script: a
// button appears at the test of a chosen pass). The passes' schedule as one
// table, what the screen loads, its exit, native against interpreted, and a
// deadline anywhere resuming to the same end.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/menu/figure_upload_listing.h"
#include "game/menu/pad_latch_listing.h"
#include "game/screen/cutscene_cues_listing.h"
#include "game/screen/frame_decoder_listing.h"
#include "game/screen/medal_screen.h"
#include "game/screen/medal_screen_listing.h"
#include "game/sound/command_ring_listing.h"
#include "tests/game/award_screen_fixture.h"

using namespace award_screens;

namespace {

constexpr uint8_t kMedal = 1;              // the medal byte
constexpr uint16_t kProfile = 3;
constexpr uint8_t kTour = 2, kPlayer = 5;  // SaveTourMedals offset 16 x 2 + 5

uint8_t sprite_byte(int i) { return uint8_t(0x20 + 0x11 * i); }
uint8_t height(int i) { return uint8_t(3 * i + 1); }
uint16_t frame_word(int i) { return uint16_t(0x1000 + 7 * i); }
uint8_t medal_tile(int i) { return uint8_t(0xA0 + i); }
uint8_t block_byte(uint32_t i) { return uint8_t(i * 7 + (i >> 8)); }

// What each button test saw, recorded by the hook before the stand-in runs.
struct Seen {
  uint64_t frame;
  uint16_t figure, step;
  uint8_t y0, tile0, y1, oam_tile0, oam_attr0;
  int cues;  // Snd_Play01's commands in the ring so far
  uint16_t cgram80, cgram90, cgram00, cgram10, vram0000, vram1000, vram2000, vram3000, vram6000, vram6800;
};
std::vector<Seen> g_tests;
int g_held_at = 0;  // the pass whose test sees a button (1-based)

// Snd_Play01's commands in the game's ring (nothing is sent from it here).
int ring_cues() {
  const uint32_t q = SoundQueue & 0xFFFF;
  int n = 0;
  for (uint16_t i = 0; i < g_ram[q + 2] && i < 16; i++) n += g_ram[q + 0x16 + i] == 0x02 && g_ram[q + 6 + i] == 0x01;
  return n;
}
uint8_t oam8(int i) { return uint8_t(g_ppu->oam[i >> 1] >> (8 * (i & 1))); }

class MedalScreenTest : public AwardScreenTest {
 protected:
  static void at_button_test(CpuState* cpu, uint32_t) {
    g_tests.push_back({frame_of(cpu->master_cycles), sram16(SaveCutsceneFrame), sram16(SaveMedalStep),
                       g_ram[MenuOamBuffer + 1], g_ram[MenuOamBuffer + 2], g_ram[MenuOamBuffer + 5], oam8(2), oam8(3), ring_cues(),
                       g_ppu->cgram[0x80], g_ppu->cgram[0x90], g_ppu->cgram[0x00], g_ppu->cgram[0x10],
                       g_ppu->vram[0x0000], g_ppu->vram[0x1000], g_ppu->vram[0x2000], g_ppu->vram[0x3000],
                       g_ppu->vram[0x6000], g_ppu->vram[0x6800]});
    const uint8_t pad = int(g_tests.size()) == g_held_at ? 0x80 : 0x00;  // B on pad 1
    g_ram[PadState1] = 0x00;
    g_ram[PadState1 + 1] = pad;
  }
  void SetUp() override {
    AwardScreenTest::SetUp();
    code(listing::screen_medal_screen::kListing);
    code(listing::screen_cutscene_cues::kListing);
    code(listing::menu_pad_latch::kListing);
    code(listing::menu_figure_upload::kListing);
    // The decoder's frames: every one an empty record.
    code(listing::screen_frame_decoder::kListing);
    constexpr uint32_t kEmptyFrame = 0x219000;
    rom().put(kEmptyFrame, {0x00, 0x00, 0x00, 0x00});
    std::vector<uint8_t> table;
    for (int f = 0; f <= 0x1340; f++) {
      table.push_back(uint8_t(kEmptyFrame));
      table.push_back(uint8_t(kEmptyFrame >> 8));
      table.push_back(uint8_t((kEmptyFrame >> 16) - AnimFrameBankBias));
    }
    rom().put(AnimFrameTable, table);
    // The medal index: 16 x CurTour + CurPlayer, A and P kept.
    code(0x839EB4,
         "php\n rep #$20\n .a16\n pha\n lda $D0\n and #$00FF\n asl a\n asl a\n asl a\n asl a\n clc\n adc $CA\n"
         " and #$00FF\n tax\n pla\n plp\n rtl\n",
         {false, true});
    // The button test: Z from the pad words.
    code(0x80B6BA, "lda $72\n ora $73\n rtl\n", {false, true});
    on_instruction(0x80B6BA, at_button_test);
    // The game's command ring for the cues (the sender stays the counting stand-in).
    code(listing::sound_command_ring::kListing);
    keep_native_row(0x828000);
    code(0x828035, "php\n rep #$20\n .a16\n inc $1DA0\n plp\n rtl\n", {true, true});
    for (int i = 0; i < 8; i++) rom().put8(MedalSprites + i, sprite_byte(i));
    for (int i = 0; i < 15; i++) rom().put8(MedalHeights + i, height(i));
    for (int i = 0; i < 58; i++) rom().put16(MedalFigureFrames + 2 * i, frame_word(i));
    for (int i = 0; i < 53; i++) rom().put8(MedalSpriteTiles + i, medal_tile(i));
    for (uint32_t i = 0; i < 0x1000; i++) {
      rom().put8(MedalTileBlockA + i, block_byte(i));
      rom().put8(MedalTileBlockB + i, uint8_t(~block_byte(i)));
    }
    size_t slot = sizeof kExtra;
    for (uint8_t r : {uint8_t(0x1F + kMedal), uint8_t(0x54 + kMedal), uint8_t(0x53), uint8_t(0x54), uint8_t(0x66),
                      uint8_t(0x65), uint8_t(0x3B), uint8_t(0x5C)})
      add_resource(r, slot++);
    boot();
  }
  void prepare_medal(int held_at) {
    prepare(0x0000, kProfile);
    g_tests.clear();
    g_held_at = held_at;
    poke(RamMvnStub, {0x54, 0x00, 0x00, 0x6B});
    g_sram[(SaveTourMedals & 0xFFFF) + 16 * kTour + kPlayer] = kMedal;
    g_sram[SaveP1Profile & 0xFFFF] = uint8_t(kProfile);
    wram(CurTour) = kTour;
    wram(CurTour + 1) = 0x00;
    wram(CurPlayer) = kPlayer;
    wram(CurPlayer + 1) = 0x00;
    // The menu layout the loads assume.
    machine_write8(0x2115, 0x80);
  }
  void machine_write8(uint16_t address, uint8_t value) { cpu_write8(&cpu(), 0x00, address, value); }
  const Call kCall{0x83AEF6, Award_ShowMedal, 3};
  uint16_t word(uint8_t resource, uint32_t i, uint8_t high_add = 0) const {
    return uint16_t(extra_byte(resource, 2 * i) | uint8_t(extra_byte(resource, 2 * i + 1) + high_add) << 8);
  }
};

TEST_F(MedalScreenTest, ThePassesFollowTheirSchedule) {
  // A run with the button at pass 74: every pass's test in turn.
  boot();
  prepare_medal(74);
  ASSERT_EQ(run(kCall).result, 0u);
  ASSERT_EQ(g_tests.size(), 74u);
  struct Row {
    int from, to;        // passes
    int frames;          // vertical blanks each
    int figure0, step0;  // the counters at the first pass's test
  };
  const Row kSchedule[] = {
      {1, 4, 3, 1, -4},     // the medal waits
      {5, 30, 3, 5, 0},     // it drops 4 lines a pass
      {31, 42, 3, 31, 26},  // its pictures only
      {43, 43, 6, 43, 38},  // the new tiles: two more blanks, then one
      {44, 57, 3, 44, 39},  // the heights
      {58, 58, 2, 43, 38},  // the wrap
      {59, 72, 3, 44, 39},  // again
      {73, 73, 2, 43, 38},
      {74, 74, 3, 44, 39},
  };
  for (const Row& r : kSchedule) {
    for (int n = r.from; n <= r.to; n++) {
      SCOPED_TRACE(testing::Message() << "pass " << n);
      const Seen& t = g_tests[size_t(n - 1)];
      const int d = n - r.from;
      const int step = r.step0 + d;
      if (n > 1) {
        EXPECT_EQ(t.frame - g_tests[size_t(n - 2)].frame, uint64_t(r.frames));
      }
      EXPECT_EQ(t.figure, r.figure0 + d);
      EXPECT_EQ(int16_t(t.step), step);
      if (step < 0) {
        EXPECT_EQ(t.y0, sprite_byte(1));
        EXPECT_EQ(t.tile0, sprite_byte(2));
      } else if (step < 38) {
        EXPECT_EQ(t.y0, uint8_t(sprite_byte(1) + 4 * std::min(step + 1, 26)));
        EXPECT_EQ(t.tile0, medal_tile(step));
      } else if (r.frames == 2) {
        EXPECT_EQ(t.y0, uint8_t(0x71 - height(14))) << "the wrap pass draws nothing";
      } else {
        EXPECT_EQ(t.y0, uint8_t(0x71 - height(step - 38)));
        EXPECT_EQ(t.y1, t.y0);
        if (n != 43 && r.frames != 2) {
          EXPECT_EQ(t.tile0, medal_tile(step));
        }
      }
      if (step < 38) {
        EXPECT_EQ(t.y1, sprite_byte(5));
      }
      if (n < 43) {
        EXPECT_EQ(t.vram6000, word(0x5C, 0));
      }
      if (n >= 43) {
        EXPECT_EQ(t.vram6000, block_byte(0) | block_byte(1) << 8);
        EXPECT_EQ(t.vram6800, uint8_t(~block_byte(0)) | uint8_t(~block_byte(1)) << 8);
      }
      EXPECT_GE(int16_t(t.step), -5);
      EXPECT_LE(int16_t(t.step), 52);
      EXPECT_LE(t.figure, 57);
    }
  }
  // Pass 43: tile $84, attributes $10 in the buffer and in OAM.
  EXPECT_EQ(g_tests[42].tile0, 0x84);
  EXPECT_EQ(g_tests[42].oam_tile0, 0x84);
  EXPECT_EQ(g_tests[42].oam_attr0, 0x10);
  EXPECT_EQ(g_tests[42].y0, uint8_t(0x71 - height(0)));
  // The first wrap 176 frames after the fade-in (pass 1 took three), each cycle 44.
  EXPECT_EQ(g_tests[57].frame - g_tests[0].frame, 173u);
  EXPECT_EQ(g_tests[72].frame - g_tests[57].frame, 44u);
  // Snd_Play01 in passes 44 and 54, then 59 and 69, then 74.
  EXPECT_EQ(g_tests.back().cues, 5);
  EXPECT_EQ(wram16(0x0036), 0x1340) << "the figure's first frame";
  // The two 4 KB blocks whole at $6000 and $6800 (the menu's sprite tiles
  // cover the first 16 words again on the way out).
  for (uint32_t w = 0x10; w < 0x800; w++) {
    ASSERT_EQ(vram(uint16_t(0x6000 + w)), block_byte(2 * w) | block_byte(2 * w + 1) << 8) << std::hex << w;
    ASSERT_EQ(vram(uint16_t(0x6800 + w)), uint8_t(~block_byte(2 * w)) | uint8_t(~block_byte(2 * w + 1)) << 8)
        << std::hex << w;
  }
  // Out through the menu screen: NMI on, full brightness, m = 1.
  EXPECT_EQ(written(0x4200).back(), 0x81);
  EXPECT_EQ(written(0x2100).back(), 0x0F);
  EXPECT_EQ(cpu().P & 0x30, 0x20);
}

TEST_F(MedalScreenTest, TheCuesComeAtTheirPasses) {
  struct Case {
    int held_at, cues;
  };
  for (const Case c : {Case{43, 0}, Case{44, 1}, Case{53, 1}, Case{54, 2}, Case{58, 2}, Case{59, 3}, Case{69, 4}}) {
    SCOPED_TRACE(testing::Message() << "button at pass " << c.held_at);
    boot();
    prepare_medal(c.held_at);
    ASSERT_EQ(run(kCall).result, 0u);
    EXPECT_EQ(int(g_tests.size()), c.held_at);
    ASSERT_FALSE(g_tests.empty());
    EXPECT_EQ(g_tests.back().cues, c.cues);
  }
}

TEST_F(MedalScreenTest, TheScreenLoadsByMedalAndProfile) {
  boot();
  prepare_medal(1);
  ASSERT_EQ(run(kCall).result, 0u);
  ASSERT_EQ(g_tests.size(), 1u) << "a button held at the first test ends the screen";
  const Seen& t = g_tests[0];
  const auto inidisp = writes_to(0x2100);
  const auto faded_in =
      std::find_if(inidisp.begin(), inidisp.end(), [](const game_log::RegAccess& a) { return a.value == 0x0F; });
  ASSERT_NE(faded_in, inidisp.end());
  EXPECT_EQ(t.frame - frame_of(faded_in->master), 3u) << "three frames after the fade-in";
  EXPECT_EQ(t.cgram80, word(0x1F + kMedal, 0));
  EXPECT_EQ(t.cgram90, word(uint8_t(6 + kProfile), 0));
  EXPECT_EQ(t.cgram00, word(0x54 + kMedal, 0));
  EXPECT_EQ(t.cgram10, word(0x3B, 0));
  EXPECT_EQ(t.vram0000, word(0x53, 0));
  EXPECT_EQ(t.vram1000, word(0x66, 0, 0x24));
  EXPECT_EQ(t.vram2000, word(0x65, 0));
  EXPECT_EQ(t.vram3000, word(0x54, 0));
  EXPECT_EQ(t.vram6000, word(0x5C, 0));
  EXPECT_EQ(t.y0, sprite_byte(1)) << "the medal has not moved";
  EXPECT_EQ(t.figure, 1);
  EXPECT_EQ(written(0x2105).front(), 0x02);
  EXPECT_EQ(written(0x2101).front(), 0xA3);
  EXPECT_EQ(written(0x4200).back(), 0x81);
  EXPECT_EQ(written(0x2100).back(), 0x0F);
  EXPECT_EQ(cpu().P & 0x30, 0x20);
}

TEST_F(MedalScreenTest, NativeMatchesTheInterpreter) {
  for (int held_at : {1, 4, 5, 43, 45}) {
    SCOPED_TRACE(testing::Message() << "button at pass " << held_at);
    EXPECT_TRUE(alike(kCall, [&] { prepare_medal(held_at); }));
  }
}

TEST_F(MedalScreenTest, ADeadlineAnywhereResumesAndEndsAlike) {
  const auto at =
      yields_end_alike(native_call(kCall.entry24, 3), [&] { prepare_medal(45); }, 24);
  EXPECT_GE(at.size(), 4u);
}

}  // namespace
