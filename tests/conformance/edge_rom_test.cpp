// Public test ROMs of timing and PPU edge cases and blargg's SPC700 tests,
// run whole through the ROM runner's session (every instruction
// interpreted, the beam-synchronised frame driver) and judged by what they
// show:
//   - ppu-edge/color_halve: colour addition with "half" of backdrop 15 and
//     fixed colour 0 (top 128 lines) or 1 (the rest), the fixed colour
//     written in each horizontal blank: level 7 above, 8 below;
//   - ppu-edge/hdma_midframe: an HDMA channel enabled by a V-IRQ at line
//     160 with no channel enabled at the frame's start: white above, then
//     the red gradient of its table, 8 lines per level;
//   - ppu-edge/rto: sprite range and time over, against the author's
//     reference picture (223 lines);
//   - timing/dma_irq_test: how many instructions run after a general DMA
//     in which an IRQ or NMI falls, read where the ROM keeps the values it
//     prints;
//   - blargg-spc: "Passed" or "Failed NN" in the BG1 text.
// A ROM that still fails is a known gap, listed with its reason; it must
// fail exactly as noted, so a change either way shows up. The ROMs are read
// from the shared test data at run time; tests skip when it is absent.
#include <gtest/gtest.h>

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
  if (!load(session, "ppu-edge/color_halve.smc")) GTEST_SKIP() << "ROM not found";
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
  if (!load(session, "ppu-edge/hdma_midframe.sfc")) GTEST_SKIP() << "ROM not found";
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
}

TEST(EdgeRoms, RangeAndTimeOverMatchTheReference) {
  RomSession session;
  if (!load(session, "ppu-edge/rto.smc")) GTEST_SKIP() << "ROM not found";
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
  if (!load(session, "timing/dma_irq_test.sfc")) GTEST_SKIP() << "ROM not found";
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
    "timer output reads and control writes happen at the instruction's start, not at their own clock, and the "
    "timers step only between instructions, so a read that meets a tick in the same clock comes out on the "
    "other side of it";
const char* const kDspSampleAtOnce =
    "the S-DSP does a whole sample's echo read and write at one moment every 32 clocks instead of spreading "
    "them over the sample period, so the echo buffer seen from the SPC700 in the middle of a sample differs";

struct BlarggRom {
  const char* file;
  const char* known_failure;  // the verdict it shows today; null = must pass
  const char* why;
};
const BlarggRom kBlargg[] = {
    {"spc_smp.sfc", "Failed 02", kWholeInstructionBus},
    {"spc_timer.sfc", "Failed 02", kTimerReadWrite},
    {"spc_mem_access_times.sfc", "Failed 02", kWholeInstructionBus},
    {"spc_dsp6.sfc", "Failed 02", kDspSampleAtOnce},
};

class BlarggSpc : public ::testing::TestWithParam<BlarggRom> {};

TEST_P(BlarggSpc, ShowsItsVerdict) {
  const BlarggRom& b = GetParam();
  RomSession session;
  if (!load(session, std::string("blargg-spc/") + b.file)) GTEST_SKIP() << "ROM not found";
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
  }
}

INSTANTIATE_TEST_SUITE_P(Roms, BlarggSpc, ::testing::ValuesIn(kBlargg), [](const auto& info) {
  const std::string name = info.param.file;
  return name.substr(0, name.find('.'));
});

}  // namespace
