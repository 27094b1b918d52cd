// The tier-0 award cutscene on the menu video cartridge with the award
// screens' helpers and the game's command ring: the per-frame picture and
// cues native against interpreted, the whole cutscene's script (colour
// triples, the step-8 patches, the cue frames, sprite 1's slide, the hold,
// the flags it returns), its length whatever the pads, the whole cutscene
// native against interpreted, and a deadline anywhere in each entry
// resuming to the same end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "game/menu/figure_upload_listing.h"
#include "game/screen/cutscene_cues_listing.h"
#include "game/screen/frame_decoder_listing.h"
#include "game/screen/tier0_cutscene.h"
#include "game/screen/tier0_cutscene_listing.h"
#include "game/screen/uploads_listing.h"
#include "game/sound/command_ring_listing.h"
#include "runtime/interp_bridge.h"
#include "snes/joypad.h"
#include "snes/snes.h"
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
      sram16(SaveCutsceneFrame, c.frame);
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
    EXPECT_TRUE(alike({0x83B79C, Cutscene_DrawLoopFrameA, 2}, prep));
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
    // TM $13 from the set-ups, then at each flash step, $00 after it at
    // step Y = 8 (the sixth) only, then the menu's $13.
    std::vector<uint8_t> tm_want = {0x13, 0x13};
    for (int y = 13; y >= 0; y--) {
      tm_want.push_back(0x13);
      if (y == 8) tm_want.push_back(0x00);
    }
    tm_want.push_back(0x13);
    EXPECT_EQ(written(0x212C), tm_want);
    // The patches in that step: after its TM $00, before its colour triple.
    const auto tm = writes_to(0x212C);
    const auto blank = std::find_if(tm.begin(), tm.end(), [](const game_log::RegAccess& a) { return a.value == 0; });
    ASSERT_NE(blank, tm.end());
    const auto vmadd = writes_to(0x2116);
    const auto patched =
        std::find_if(vmadd.begin(), vmadd.end(), [](const game_log::RegAccess& a) { return a.value == 0x4E; });
    ASSERT_NE(patched, vmadd.end());
    EXPECT_GT(patched->master, blank->master);
    EXPECT_LT(patched->master, writes_to(0x2132)[3 * 5].master);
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
    EXPECT_EQ(sram16(SaveCutsceneFrame), 131);
    EXPECT_EQ(cpu().P & 0x30, 0x20) << "m = 1, x = 0";
    EXPECT_FALSE(cpu().P & 0x02) << "Z clear";
    EXPECT_TRUE(cpu().P & 0x80) << "N set";
    EXPECT_EQ(written(0x4200).back(), 0x81);
  }
}

TEST_F(Tier0CutsceneTest, ADeadlineAnywhereResumesAndEndsAlike) {
  const auto prep = [&] {
    prepare_cutscene();
    widths(false, false);
  };
  const auto at = yields_end_alike(row_call(kCutscene0_Main, 3), prep, 16);
  EXPECT_GE(at.size(), 4u);
  // The handler in both banks, and the per-frame routine on a cue frame.
  struct Row {
    uint32_t entry;
    int tries;
  };
  const Row kRows[] = {{0x03890F, 6},
                       {0x83890F, 6},
                       {0x83B79C, 8}};
  for (const Row& r : kRows) {
    SCOPED_TRACE(testing::Message() << "entry $" << std::hex << r.entry);
    const auto row_at = yields_end_alike(native_call(r.entry, 2),
                                         [&] {
                                           prep();
                                           g_memsel = r.entry >= 0x800000;
                                           g_sram[SaveCutsceneFrame & 0xFFFF] = 46;
                                           wram(AnimBufferBase) = 0xF0;
                                           wram(AnimBufferBase + 1) = 0x0C;
                                         },
                                         r.tries);
    EXPECT_TRUE(row_at.count(r.entry));
    EXPECT_GE(row_at.size(), 2u);
  }
}

// The interpreter runs the whole cutscene (some 290 frames of polling): more
// steps than a run may take by default.
class RaisedStepCap {
 public:
  RaisedStepCap() {
    setenv("VELKOR_INTERP_STEP_CAP", "20000000", 1);
    interp_bridge_run_reset();
  }
  ~RaisedStepCap() {
    unsetenv("VELKOR_INTERP_STEP_CAP");
    interp_bridge_run_reset();
  }
};

TEST_F(Tier0CutsceneTest, TheWholeCutsceneMatchesTheInterpreter) {
  const RaisedStepCap cap;
  const auto prep = [&] {
    prepare_cutscene();
    widths(false, false);
  };
  EXPECT_TRUE(alike({0x83C49C, Cutscene0_Main, 3}, prep));
  // The handler: the bank-$03 copy and the FastROM one.
  for (const uint32_t entry : {0x03890Fu, 0x83890Fu}) {
    SCOPED_TRACE(testing::Message() << "entry $" << std::hex << entry);
    EXPECT_TRUE(alike({entry, entry < 0x800000 ? Award_Tier0Cutscene : Award_Tier0Cutscene_FastRom, 2}, [&] {
      prep();
      g_memsel = 1;
    }));
  }
}

// What the sound link's sender saw over a whole cutscene: it takes one
// command from the game's ring per call (the sound program acknowledging at
// once) and plays the pads' script.
struct Sent {
  uint16_t command;  // command x 256 + parameter
  uint16_t figure;   // SaveCutsceneFrame when it left the ring
  uint8_t x1, oam_x1;  // sprite 1's X low byte, in the buffer and in OAM
};
std::vector<Sent> g_sent;
uint16_t (*g_pads)(uint64_t frame) = nullptr;
uint16_t g_last_pads = 0;

class Tier0ScriptTest : public Tier0CutsceneTest {
 protected:
  static void at_send(CpuState* cpu, uint32_t) {
    if (g_pads) {
      const uint16_t pads = g_last_pads = g_pads(frame_of(cpu->master_cycles));
      g_snes->pad1_buttons = pads;
      g_snes->pad2_buttons = uint16_t(~pads & 0x0FFF);
    }
    const uint32_t q = SoundQueue & 0xFFFF;
    const uint8_t head = g_ram[q];
    if (head == g_ram[q + 2]) return;
    g_sent.push_back({uint16_t(g_ram[q + 0x16 + head] << 8 | g_ram[q + 6 + head]),
                      sram16(SaveCutsceneFrame),
                      g_ram[MenuOamBuffer + 4], uint8_t(g_ppu->oam[2])});
    g_ram[q] = uint8_t((head + 1) & 0x0F);
  }
  void SetUp() override {
    Tier0CutsceneTest::SetUp();
    on_instruction(0x828035, at_send);
  }
  void TearDown() override {
    g_pads = nullptr;
    Tier0CutsceneTest::TearDown();
  }
  void prepare_script() {
    prepare_cutscene();
    widths(false, false);
    g_sent.clear();
  }
  // The frames (SaveCutsceneFrame of the pass that queued it) of each cue.
  std::vector<int> cue_frames(uint8_t cue) const {
    std::vector<int> v;
    for (const Sent& s : g_sent)
      if (s.command == (0x0200 | cue)) v.push_back(cue == 0x1A ? s.figure : s.figure - 1);
    return v;
  }
};

TEST_F(Tier0ScriptTest, TheCuesSpriteOneAndTheHoldKeepTheirFrames) {
  // Sprite 1's X low byte as Cutscene0Sprites gives it, and 131 pixels on.
  const struct {
    uint8_t start, end;
  } kSlides[] = {{200, 69}, {131, 0}, {130, 255}, {0, 125}, {sprite_byte(4), uint8_t(sprite_byte(4) - 131)}};
  for (const auto& c : kSlides) {
    SCOPED_TRACE(testing::Message() << "sprite 1 from X " << int(c.start));
    rom().put8(Cutscene0Sprites + 4, c.start);
    boot();
    prepare_script();
    ASSERT_EQ(run({0x83C49C, Cutscene0_Main, 3}).result, 0u);
    // A cue is queued in its pass and leaves the ring in the next pass's
    // wait, after the count has moved on; Snd_Play1A's after the last pass.
    EXPECT_EQ(cue_frames(0x12), (std::vector<int>{0, 1, 46, 47, 92, 93}));
    EXPECT_EQ(cue_frames(0x13), (std::vector<int>{22, 23, 68, 69, 114, 115}));
    ASSERT_EQ(cue_frames(0x1A), std::vector<int>{131}) << "once, after the first phase";
    const auto cue1a = std::find_if(g_sent.begin(), g_sent.end(), [](const Sent& s) { return s.command == 0x021A; });
    EXPECT_TRUE(std::none_of(cue1a, g_sent.end(), [](const Sent& s) { return s.command == 0x0212 || s.command == 0x0213; }));
    EXPECT_EQ(cue1a->x1, c.end);
    EXPECT_EQ(cue1a->oam_x1, c.end) << "the last pass's upload";
    // The setup's and the menu's commands around them.
    EXPECT_EQ(g_sent.front().command, 0x08FF);
    EXPECT_EQ(g_sent.back().command, 0x077F);
  }
  // The passes' clock: the first flash step 131 frames after the fade-in's
  // last step, the 14 steps one frame apart, then the 81-frame hold before
  // the closing fade's first step (one frame of its own).
  const auto inidisp = writes_to(0x2100);
  const auto coldata = writes_to(0x2132);
  ASSERT_EQ(coldata.size(), 42u + 1u) << "the flash's, then the menu's COLDATA $00";
  const auto fade_in_done =
      std::find_if(inidisp.begin(), inidisp.end(), [](const game_log::RegAccess& a) { return a.value == 0x0F; });
  ASSERT_NE(fade_in_done, inidisp.end());
  EXPECT_EQ(frame_of(coldata[0].master) - frame_of(fade_in_done->master), 131u + 1u);
  for (size_t step = 1; step < 14; step++)
    EXPECT_EQ(frame_of(coldata[3 * step].master) - frame_of(coldata[3 * step - 3].master), 1u) << "step " << step;
  const uint64_t last_step = coldata[41].master;
  const auto fade_out = std::find_if(inidisp.begin(), inidisp.end(),
                                     [&](const game_log::RegAccess& a) { return a.master > last_step; });
  ASSERT_NE(fade_out, inidisp.end());
  EXPECT_EQ(fade_out->value, 0x0E);
  EXPECT_EQ(frame_of(fade_out->master) - frame_of(last_step), 81u + 1u);
}

TEST_F(Tier0ScriptTest, TheLengthIsFixedWhateverThePads) {
  boot();
  prepare_script();
  ASSERT_EQ(run({0x83C49C, Cutscene0_Main, 3}).result, 0u);
  const GuestState quiet = capture();
  const std::vector<Sent> sent = g_sent;
  struct Script {
    const char* name;
    uint16_t (*pads)(uint64_t frame);
  };
  const Script kScripts[] = {
      {"B and Start held throughout", [](uint64_t) -> uint16_t { return 0x0009; }},
      {"every button, every other frame", [](uint64_t f) -> uint16_t { return f & 1 ? 0x0FFF : 0x0000; }},
      {"A from the first phase on", [](uint64_t f) -> uint16_t { return f >= 40 ? 0x0100 : 0x0000; }},
      {"a new button each frame", [](uint64_t f) -> uint16_t { return uint16_t(1u << (f % 12)); }},
  };
  for (const Script& sc : kScripts) {
    SCOPED_TRACE(sc.name);
    g_pads = sc.pads;
    boot();
    prepare_script();
    ASSERT_EQ(run({0x83C49C, Cutscene0_Main, 3}).result, 0u);
    EXPECT_EQ(differs(capture(), quiet), "") << "the same end, clocks included";
    EXPECT_EQ(g_sent.size(), sent.size());
    EXPECT_EQ(g_jp.auto_read[0], joypad_auto_read_word(g_last_pads)) << "the machine read the script";
  }
}

}  // namespace
