// The tier-0 award cutscene on the menu video cartridge with the award
// screens' helpers and the game's command ring: the per-frame picture and
// cues native against interpreted, the whole cutscene's script (colour
// triples, the step-8 patches, the flags it returns), and a deadline
// anywhere in it resuming to the same end.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/menu/figure_upload_listing.h"
#include "game/screen/cutscene_cues_listing.h"
#include "game/screen/frame_decoder_listing.h"
#include "game/screen/tier0_cutscene.h"
#include "game/screen/tier0_cutscene_listing.h"
#include "game/screen/uploads_listing.h"
#include "game/sound/command_ring_listing.h"
#include "tests/game/award_screen_fixture.h"

using namespace award_screens;

namespace {

uint8_t colour_byte(int i) { return uint8_t(0x20 + 5 * i); }
uint8_t sprite_byte(int i) { return uint8_t(0x10 + 3 * i); }

class Tier0CutsceneTest : public AwardScreenTest {
 protected:
  void SetUp() override {
    AwardScreenTest::SetUp();
    code(listing::screen_tier0_cutscene::kListing);
    code(listing::screen_cutscene_cues::kListing);
    code(listing::menu_figure_upload::kListing);
    code(listing::screen_frame_decoder::kListing);
    code(listing::sound_command_ring::kListing);
    keep_native_row(0x828000);
    code(0x828035, "php\n rep #$20\n .a16\n inc $1DA0\n plp\n rtl\n", {true, true});
    constexpr uint32_t kEmptyFrame = 0x219000;
    rom().put(kEmptyFrame, {0x00, 0x00, 0x00, 0x00});
    std::vector<uint8_t> table;
    for (int f = 0; f <= 22 * 64; f++) {
      table.push_back(uint8_t(kEmptyFrame));
      table.push_back(uint8_t(kEmptyFrame >> 8));
      table.push_back(uint8_t((kEmptyFrame >> 16) - AnimFrameBankBias));
    }
    rom().put(AnimFrameTable, table);
    for (int i = 0; i < 40; i++) rom().put8(Cutscene0Sprites + i, sprite_byte(i));
    for (int i = 0; i < 42; i++) rom().put8(Cutscene0FixedColours + i, colour_byte(i));
    size_t slot = sizeof kExtra;
    for (uint8_t r : {0x57, 0x19, 0x40, 0x53, 0x54, 0x52, 0x4C, 0x3C, 0x60}) add_resource(r, slot++);
    boot();
  }
  void prepare_cutscene() {
    prepare(0x0000, 3);
    g_sram[SaveP1Profile & 0xFFFF] = 3;
    poke(RamMvnStub, {0x54, 0x00, 0x00, 0x6B});
    cpu_write8(&cpu(), 0x00, 0x2115, 0x80);
  }
  // The cue commands ($02nn) in the game's ring, in order.
  std::vector<uint8_t> cues() const {
    const uint32_t q = SoundQueue & 0xFFFF;
    std::vector<uint8_t> v;
    for (uint16_t i = 0; i < g_ram[q + 2] && i < 16; i++)
      if (g_ram[q + 0x16 + i] == 0x02) v.push_back(g_ram[q + 6 + i]);
    return v;
  }
};

TEST_F(Tier0CutsceneTest, EachFrameTakesItsPictureAndCue) {
  struct Case {
    uint16_t frame;
    uint16_t picture;
    std::vector<uint8_t> cues;
  };
  const Case kCases[] = {{0, 0, {0x12}},  {1, 0, {0x12}},  {22, 11, {0x13}}, {23, 11, {0x13}}, {44, 22, {}},
                         {45, 22, {}},    {46, 0, {0x12}}, {68, 11, {0x13}}, {130, 19, {}},    {2, 1, {}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "frame " << c.frame);
    auto prep = [&] {
      prepare_cutscene();
      widths(false, false);
      g_sram[SaveCutsceneFrame & 0xFFFF] = uint8_t(c.frame);
      g_sram[(SaveCutsceneFrame & 0xFFFF) + 1] = uint8_t(c.frame >> 8);
      wram(AnimBufferBase) = 0xF0;
      wram(AnimBufferBase + 1) = 0x0C;
    };
    boot();
    prep();
    const uint8_t p = cpu().P;
    ASSERT_EQ(run({0x83B79C, Cutscene_DrawLoopFrameA, 2}).result, 0u);
    EXPECT_EQ(wram16(0x0000), c.picture);
    EXPECT_EQ(cues(), c.cues);
    EXPECT_EQ(cpu().P, p) << "P restored";
    EXPECT_TRUE(differential({0x83B79C, Cutscene_DrawLoopFrameA, 2}, prep));
  }
}

TEST_F(Tier0CutsceneTest, TheCutsceneRunsItsFixedScript) {
  {
    boot();
    prepare_cutscene();
    widths(false, false);
    ASSERT_EQ(run({0x83C49C, Cutscene0_Main, 3}).result, 0u);
    // The COLDATA triples in order.
    std::vector<uint8_t> want;
    for (int i = 0; i < 42; i++) want.push_back(colour_byte(i));
    const auto coldata = written(0x2132);
    ASSERT_GE(coldata.size(), want.size());
    EXPECT_EQ(std::vector<uint8_t>(coldata.begin(), coldata.begin() + long(want.size())), want);
    // TM $00 once (flash step 8), $13 otherwise.
    const auto tm = written(0x212C);
    EXPECT_EQ(std::count(tm.begin(), tm.end(), 0x00), 1);
    // The two 4-word patches at $124E and $126E (the menu's map covers them later).
    std::vector<std::pair<uint16_t, uint8_t>> patch;
    for (const auto& a : reg_log())
      if (a.kind == 'w' && (a.address == 0x2116 || a.address == 0x2117 || a.address == 0x2118 || a.address == 0x2119))
        patch.push_back({a.address, a.value});
    const std::vector<std::pair<uint16_t, uint8_t>> rows = {
        {0x2116, 0x4E}, {0x2117, 0x12}, {0x2118, 0x64}, {0x2119, 0x00}, {0x2118, 0x64}, {0x2119, 0x00},
        {0x2118, 0x64}, {0x2119, 0x00}, {0x2118, 0x64}, {0x2119, 0x00}, {0x2116, 0x6E}, {0x2117, 0x12},
        {0x2118, 0x64}, {0x2119, 0x00}, {0x2118, 0x64}, {0x2119, 0x00}, {0x2118, 0x64}, {0x2119, 0x00},
        {0x2118, 0x64}, {0x2119, 0x00}};
    EXPECT_NE(std::search(patch.begin(), patch.end(), rows.begin(), rows.end()), patch.end());
    // SaveCutsceneFrame ends at 131.
    EXPECT_EQ(uint16_t(g_sram[SaveCutsceneFrame & 0xFFFF] | g_sram[(SaveCutsceneFrame & 0xFFFF) + 1] << 8), 131);
    EXPECT_EQ(cpu().P & 0x30, 0x20) << "m = 1, x = 0";
    EXPECT_FALSE(cpu().P & 0x02) << "Z clear";
    EXPECT_TRUE(cpu().P & 0x80) << "N set";
    EXPECT_EQ(written(0x4200).back(), 0x81);
  }
}

TEST_F(Tier0CutsceneTest, ADeadlineAnywhereResumesAndEndsAlike) {
  const auto at = yields_end_alike({0x83C49C, Cutscene0_Main_Native, 3},
                                   [&] {
                                     prepare_cutscene();
                                     widths(false, false);
                                   },
                                   16);
  EXPECT_GE(at.size(), 4u);
}

}  // namespace
