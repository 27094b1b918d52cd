// Public test ROMs of timing and PPU edge cases and blargg's SPC700 tests,
// run whole through the ROM runner's session (every instruction
// interpreted, the beam-synchronised frame driver) and judged by what they
// show:
//   - ppu-edge/color_halve: colour addition with "half" of backdrop 15 and
//     fixed colour 0 (top 128 lines) or 1 (the rest), the fixed colour
//     written in each horizontal blank: level 7 above, 8 below;
//   - ppu-edge/hdma_midframe: an HDMA channel enabled by a V-IRQ at line
//     160 with no channel enabled at the frame's start: white above, then
//     the red gradient of its table, 8 lines per level; with a window
//     channel enabled at the frame's start (B toggles it), the channel sends
//     its table's first bytes at once and the rest of the screen is green;
//   - ppu-edge/rto: sprite range and time over, against the author's
//     reference picture (223 lines);
//   - ppu-edge/hvdma: HDMA bursts to VRAM inside the horizontal blank,
//     coarsely against the photo of a console's screen: one tile repeated
//     in each half, the two tiles different, their colours leaning as the
//     photo's halves do, the change about as far down, the picture steady;
//   - timing/dma_irq_test: how many instructions run after a general DMA
//     in which an IRQ or NMI falls, read where the ROM keeps the values it
//     prints;
//   - blargg-spc: "Passed" or "Failed NN" in the BG1 text.
// A ROM that still fails is a known gap, listed with its reason; it must
// fail exactly as noted, so a change either way shows up. The ROMs are read
// from the shared test data at run time; tests skip when it is absent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "runtime/cpu_state.h"
#include "snes/ppu.h"
#include "snes/snes.h"
#include "tools/media_files.h"
#include "tools/rom_session.h"

namespace {

const std::string kRoms = CYCLOVANE_SHARED_DIR "/testdata/roms/";

// Loads a ROM of the shared test data; false (the test skips) when absent.
bool load(RomSession& session, const std::string& rom) {
  if (!std::filesystem::exists(kRoms + rom)) return false;
  std::string error;
  EXPECT_TRUE(session.load(kRoms + rom, &error)) << error;
  return true;
}

uint32_t pixel(const RomSession& s, int x, int row) { return s.pixels()[size_t(row) * RomSession::kWidth + x]; }

// A 5-bit level as our picture expands it to 8 bits.
constexpr uint32_t expand(int level) { return uint32_t((level << 3) | (level >> 2)); }

// ---------------------------------------------------------------- ppu-edge

TEST(EdgeRoms, ColorHalveHalvesTheSum) {
  RomSession session;
  if (!load(session, "ppu-edge/color_halve.smc")) GTEST_SKIP() << "ROM not found: " << kRoms + "ppu-edge/color_halve.smc";
  for (int i = 0; i < 30; i++) session.run_frame(0);
  int wrong = 0;
  for (int row = 0; row < RomSession::kHeight; row++) {
    const uint32_t want = expand(row < 128 ? 7 : 8);  // blue
    for (int x = 0; x < RomSession::kWidth; x++)
      if (pixel(session, x, row) != want && wrong++ < 5)
        ADD_FAILURE() << "row " << row << " x " << x << ": " << std::hex << pixel(session, x, row) << " want "
                      << want;
  }
  EXPECT_EQ(wrong, 0);
}

TEST(EdgeRoms, HdmaEnabledMidFrameShowsItsGradient) {
  RomSession session;
  if (!load(session, "ppu-edge/hdma_midframe.sfc")) GTEST_SKIP() << "ROM not found: " << kRoms + "ppu-edge/hdma_midframe.sfc";
  for (int i = 0; i < 30; i++) session.run_frame(0);
  // White down to the IRQ's line; the gradient from the first red row on.
  int first_red = -1;
  for (int row = 0; row < RomSession::kHeight && first_red < 0; row++)
    if (pixel(session, 0, row) == 0xFF0000) first_red = row;
  ASSERT_GE(first_red, 155) << "the gradient starts above the line its channel is enabled on";
  ASSERT_LE(first_red, 170);
  for (int row = 0; row < 155; row++) EXPECT_EQ(pixel(session, 0, row), 0xFFFFFFu) << "row " << row;
  for (int row = first_red; row < RomSession::kHeight; row++) {
    const int band = (row - first_red) / 8;
    const uint32_t want = expand(31 - 4 * band) << 16;
    for (int x : {0, 128, 255}) EXPECT_EQ(pixel(session, x, row), want) << "row " << row << " x " << x;
  }

  // B turns channel 7 (a window, black inside) on at the frame's start; its
  // HDMA start makes every channel ready to transfer, so channel 0, enabled
  // by the IRQ without a table load, sends its first four table bytes at
  // once: $08, $00 to CGADD, $00, $1F to CGDATA, colour 0 = $1F00 (green
  // 24, blue 7), and ends on the next entry's zero. The new channel's table,
  // not a red gradient, for the rest of the screen.
  for (int i = 0; i < 2; i++) session.run_frame(pad_button_bit("b"));
  for (int i = 0; i < 30; i++) session.run_frame(0);
  int first_green = -1;
  const uint32_t green = expand(24) << 8 | expand(7);
  for (int row = 0; row < RomSession::kHeight && first_green < 0; row++)
    if (pixel(session, 0, row) == green) first_green = row;
  ASSERT_GE(first_green, 155) << "colour 0 changes above the line its channel is enabled on";
  ASSERT_LE(first_green, 170);
  for (int row = 0; row < 155; row++) {
    const bool box = row >= 48 && row < 128;
    EXPECT_EQ(pixel(session, 0, row), 0xFFFFFFu) << "row " << row;
    EXPECT_EQ(pixel(session, 128, row), box ? 0u : 0xFFFFFFu) << "row " << row;
  }
  for (int row = first_green; row < RomSession::kHeight; row++)
    for (int x : {0, 128, 255}) EXPECT_EQ(pixel(session, x, row), green) << "row " << row << " x " << x;
}

TEST(EdgeRoms, RangeAndTimeOverMatchTheReference) {
  RomSession session;
  if (!load(session, "ppu-edge/rto.smc")) GTEST_SKIP() << "ROM not found: " << kRoms + "ppu-edge/rto.smc";
  std::vector<uint32_t> want;
  int width = 0, height = 0;
  std::string error;
  ASSERT_TRUE(read_png(kRoms + "ppu-edge/rto_correct.png", &want, &width, &height, &error)) << error;
  ASSERT_EQ(width, RomSession::kWidth);
  ASSERT_EQ(height, 223);
  for (int i = 0; i < 60; i++) session.run_frame(0);
  int wrong = 0;
  for (int row = 0; row < height; row++)
    for (int x = 0; x < width; x++)
      if ((pixel(session, x, row) & 0xFFFFFF) != (want[size_t(row) * width + x] & 0xFFFFFF)) wrong++;
  EXPECT_EQ(wrong, 0) << "pixels that differ from rto_correct.png";
}

// hvdma: at the frame's start and after line 107 eight HDMA channels force
// blank, point VRAM at tile 0, send 20 bytes and lift the blank; the NMI
// handler sets tile 0 back and forces blank. BG1 is tile 0 everywhere, in
// front of a blue field of sprites. The photo (hvdma_expected.jpg, 640x480,
// the screen filling it but for a dark border) shows red crosses above and
// blue-green ticks below; it is compared by the colour of each half, and
// our picture is checked to be built of whole tiles.
TEST(EdgeRoms, HdmaVramBurstsShowTwoTilePatternsSteadily) {
  RomSession session;
  if (!load(session, "ppu-edge/hvdma.sfc")) GTEST_SKIP() << "ROM not found: " << kRoms + "ppu-edge/hvdma.sfc";
  std::vector<uint32_t> photo;
  int pw = 0, ph = 0;
  std::string error;
  ASSERT_TRUE(read_jpeg(kRoms + "ppu-edge/hvdma_expected.jpg", &photo, &pw, &ph, &error)) << error;

  // Mean red and green over a band of rows (fractions of the height), the
  // columns within `x0`..`x1` (fractions of the width).
  struct Mean {
    double r = 0, g = 0;
  };
  auto band = [](const std::vector<uint32_t>& px, int w, int h, double y0, double y1) {
    Mean m;
    int n = 0;
    for (int y = int(y0 * h); y < int(y1 * h); y++)
      for (int x = w / 8; x < w - w / 8; x++) {
        const uint32_t c = px[size_t(y) * w + x];
        m.r += c >> 16 & 0xFF;
        m.g += c >> 8 & 0xFF;
        n++;
      }
    m.r /= n;
    m.g /= n;
    return m;
  };
  // The photo's halves: the screen spans about rows 28-480 of 480, the
  // change lies near the middle.
  const Mean photo_top = band(photo, pw, ph, 0.15, 0.40), photo_bottom = band(photo, pw, ph, 0.62, 0.92);
  ASSERT_GT(photo_top.r, photo_top.g) << "the photo is not as expected (red above)";
  ASSERT_GT(photo_bottom.g, photo_bottom.r) << "the photo is not as expected (green below)";
  // Where the photo changes: the first row from the middle band on whose
  // green passes its red.
  int photo_change = -1;
  for (int y = ph / 4; y < ph && photo_change < 0; y++) {
    const Mean m = band(photo, pw, ph, double(y) / ph, double(y + 4) / ph);
    if (m.g > m.r) photo_change = y;
  }
  ASSERT_GT(photo_change, 0);

  for (int i = 0; i < 30; i++) session.run_frame(0);
  constexpr int W = RomSession::kWidth, H = RomSession::kHeight;
  const std::vector<uint32_t> got(session.pixels(), session.pixels() + W * H);
  for (int i = 0; i < 10; i++) {
    session.run_frame(0);
    ASSERT_TRUE(std::equal(got.begin(), got.end(), session.pixels()))
        << "the picture changed from one frame to the next at frame " << session.frames_run();
  }

  // Whole tiles: every pixel repeats 8 columns on, and 8 rows down within a
  // half. The change is the first row that does not repeat the one 8 above.
  for (int y = 0; y < H; y++)
    for (int x = 8; x < W; x++)
      ASSERT_EQ(got[size_t(y) * W + x], got[size_t(y) * W + x - 8]) << "row " << y << " column " << x;
  int change = -1;
  for (int y = 8; y < H && change < 0; y++)
    for (int x = 0; x < 8 && change < 0; x++)
      if (got[size_t(y) * W + x] != got[size_t(y - 8) * W + x]) change = y;
  ASSERT_GT(change, 0) << "one pattern all the way down";
  for (int y = change + 8; y < H; y++)
    for (int x = 0; x < 8; x++)
      ASSERT_EQ(got[size_t(y) * W + x], got[size_t(y - 8) * W + x]) << "row " << y << " below the change";
  // The two tiles: neither plain (the blue field alone), and different.
  auto tile = [&](int top) {
    std::vector<uint32_t> t;
    for (int y = top; y < top + 8; y++)
      for (int x = 0; x < 8; x++) t.push_back(got[size_t(y) * W + x]);
    return t;
  };
  const std::vector<uint32_t> above = tile(change - 8), below = tile(change);
  auto plain = [](const std::vector<uint32_t>& t) { return std::all_of(t.begin(), t.end(), [&](uint32_t c) { return c == t[0]; }); };
  EXPECT_FALSE(plain(above)) << "no tile pattern above the change";
  EXPECT_FALSE(plain(below)) << "no tile pattern below the change";
  EXPECT_NE(above, below);
  // Colours as the photo's halves lean, and the change about as far down.
  const Mean top = band(got, W, H, 0.0, double(change) / H), bottom = band(got, W, H, double(change + 8) / H, 1.0);
  EXPECT_GT(top.r, top.g) << "above the change the photo is red";
  EXPECT_GT(bottom.g, bottom.r) << "below the change the photo is green";
  EXPECT_NEAR(double(change) / H, double(photo_change) / ph, 0.06)
      << "our change at row " << change << " of " << H << ", the photo's at " << photo_change << " of " << ph;
}

// ---------------------------------------------------------------- timing

// The rows of dma_irq_test in screen order, with the value a console shows.
// The ROM keeps each as a word at $0013 + 2 x row: the byte the interrupt
// handler stored (A), and a zero high byte. Where no interrupt comes (SEI)
// the test stores $FF itself; the author's table writes that row as $FFFF.
struct DmaIrqRow {
  const char* name;
  uint16_t value;
};
constexpr DmaIrqRow kDmaIrqRows[] = {
    {"IRQ - INC A", 0x0002},         {"IRQ - LDA IMM8", 0x0002},       {"IRQ - LDA16+INC", 0x0001},
    {"IRQ - INC+LDA16", 0x0002},     {"IRQ - CLI+INC", 0x0001},        {"IRQ - SEI+INC", 0x00FF},
    {"IRQ - SEI+CLI+INC", 0x0001},   {"NMI - INC A", 0x0002},          {"NMI - LDA IMM16", 0x0001},
    {"NMI - CLI+INC", 0x0001},       {"W16:IRQ - INC A", 0x0001},      {"W16:IRQ - LDA IMM8", 0x0001},
    {"W16:IRQ - LDA16+INC", 0x0001}, {"W16:IRQ - INC+LDA16", 0x0001},  {"W16:IRQ - CLI+INC", 0x0001},
    {"W16:IRQ - SEI+INC", 0x00FF},   {"W16:NMI - INC A", 0x0001},      {"W16:NMI - LDA IMM16", 0x0001},
    {"W16:NMI - CLI+INC", 0x0000},
};

TEST(EdgeRoms, DmaIrqTestShowsTheConsolesTable) {
  RomSession session;
  if (!load(session, "timing/dma_irq_test.sfc")) GTEST_SKIP() << "ROM not found: " << kRoms + "timing/dma_irq_test.sfc";
  for (int i = 0; i < 120; i++) session.run_frame(0);
  for (size_t row = 0; row < std::size(kDmaIrqRows); row++) {
    const uint16_t got = uint16_t(g_ram[0x13 + 2 * row] | g_ram[0x14 + 2 * row] << 8);
    EXPECT_EQ(got, kDmaIrqRows[row].value) << kDmaIrqRows[row].name;
  }
}

// ---------------------------------------------------------------- blargg-spc

// Every BG1 row of the text screen (tile number = ASCII code), joined.
std::string bg1_text(const Ppu* ppu) {
  const uint16_t base = uint16_t((ppu->bgsc[0] & 0xFC) << 8);
  std::string text;
  for (int row = 0; row < 32; row++) {
    for (int col = 0; col < 32; col++) {
      const int tile = ppu->vram[(base + row * 32 + col) & 0x7FFF] & 0x3FF;
      text += tile >= 0x20 && tile < 0x7F ? char(tile) : ' ';
    }
    text += '\n';
  }
  return text;
}

// The verdict line: "Passed", "Failed NN", or "" while the tests run.
std::string verdict(const std::string& text) {
  size_t at = text.find("Passed");
  if (at != std::string::npos) return "Passed";
  at = text.find("Failed");
  if (at == std::string::npos) return "";
  const size_t end = text.find_first_of(" \n", text.find_first_not_of(' ', at + 6));
  return text.substr(at, end - at);
}

// What the SPC700 and S-DSP model lacks for the tests that still fail.
const char* const kWholeInstructionBus =
    "the SPC700 core makes all bus accesses of an instruction at once and the timers and the S-DSP step only "
    "after it; the test reads the timers to find the clock of each access within an instruction";
const char* const kTimerReadWrite =
    "an instruction's reads and writes all happen at its first clock and the timers step only between "
    "instructions: the test's MOV $FA,#2 sets the target four clocks early and its MOV A,$FD reads the output "
    "two clocks early, so its row of ten reads comes out 1111111222 where the console's is 1111122222";
const char* const kDspSampleAtOnce =
    "the S-DSP does a whole sample's work at one moment every 32 clocks instead of spreading it over the sample "
    "period: its echo tests pass, and the first to fail (Envelope/attack->decay during gain) switches a voice "
    "from GAIN to ADSR at chosen clocks inside a sample and reads ENVX back";

struct BlarggRom {
  const char* file;
  const char* known_failure;  // the verdict it shows today; null = must pass
  const char* why;
  const char* shown = nullptr;  // with a known failure: text on the screen beside it
};
const BlarggRom kBlargg[] = {
    {"spc_smp.sfc", "Failed 02", kWholeInstructionBus},
    {"spc_timer.sfc", "Failed 02", kTimerReadWrite, "1111111222"},
    {"spc_mem_access_times.sfc", "Failed 02", kWholeInstructionBus},
    {"spc_dsp6.sfc", "Failed 02", kDspSampleAtOnce, "Envelope/attack->decay during ga"},
};

class BlarggSpc : public ::testing::TestWithParam<BlarggRom> {};

TEST_P(BlarggSpc, ShowsItsVerdict) {
  const BlarggRom& b = GetParam();
  RomSession session;
  if (!load(session, std::string("blargg-spc/") + b.file)) GTEST_SKIP() << "ROM not found: " << kRoms + std::string("blargg-spc/") + b.file;
  std::string shown;
  for (int frame = 1; frame <= 3000 && shown.empty(); frame++) {
    session.run_frame(0);
    if (frame % 30 == 0) shown = verdict(bg1_text(session.machine()->ppu));
  }
  ASSERT_FALSE(shown.empty()) << "no verdict after 3000 frames:\n" << bg1_text(session.machine()->ppu);
  if (!b.known_failure) {
    EXPECT_EQ(shown, "Passed") << bg1_text(session.machine()->ppu);
  } else {
    EXPECT_EQ(shown, b.known_failure) << "known gap (" << b.why << ") no longer shows as noted; if it passes now, "
                                      << "take it off the list\n"
                                      << bg1_text(session.machine()->ppu);
    if (b.shown) {
      EXPECT_NE(bg1_text(session.machine()->ppu).find(b.shown), std::string::npos)
          << "known gap (" << b.why << "): \"" << b.shown << "\" no longer on the screen\n"
          << bg1_text(session.machine()->ppu);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Roms, BlarggSpc, ::testing::ValuesIn(kBlargg), [](const auto& info) {
  const std::string name = info.param.file;
  return name.substr(0, name.find('.'));
});

}  // namespace
