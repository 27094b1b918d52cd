// The SA-1 speed test (shared ROM, photos of a real 1L8B-10 board beside
// it) through the whole runtime: after its measurements the first page is
// white text on dark blue, its figures come close to the board's, and so
// do those of the other three pages (Right turns to the next).
//
// The figures are read from the text layer's tile map at word $4000 (tile
// numbers 0-9 are the digits, $24 the point; columns 23-30). The board's
// figures are those of the photos, every row of them. A row of page 1
// within 3% must stay within 3%, a row of the others within 5%; a row we
// do not bring there is listed with the figure we reach and why, and must
// stay within 0.5% of it, so that a change either way shows. Its 600 frames
// of page 1 log no interpreter step cap.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "snes/cart.h"
#include "snes/ppu.h"
#include "snes/snes.h"
#include "tools/rom_session.h"

namespace {

const std::string kRom = CYCLOVANE_SHARED_DIR "/testdata/roms/sa1-speed/speed_test_v51.sfc";

struct Row {
  int map_row;
  const char* what;
  double board;    // MHz on the photo
  double reached;  // 0: within 3% (page 1) or 5%; otherwise our figure, a known gap
};

const Row kPage1[] = {
    {4, "SA-1 on ROM, CPU on work RAM", 10.06, 0},
    {5, "both on ROM", 5.04, 0},
    {6, "SA-1 on I-RAM, CPU on work RAM", 10.74, 0},
    {7, "SA-1 on I-RAM, CPU on ROM", 10.74, 0},
    {8, "SA-1 on BW-RAM, CPU on work RAM", 5.37, 0},
    {9, "SA-1 on BW-RAM, CPU on ROM", 5.37, 0},
    {10, "both on I-RAM", 3.72, 0},
    {11, "both on BW-RAM", 2.69, 0},
    {12, "SA-1 on ROM during HDMA from ROM", 8.55, 0},
    {13, "SA-1 on ROM during HDMA from work RAM", 10.05, 0},
    {14, "SA-1 on ROM during DMA from ROM", 5.08, 0},
    {15, "SA-1 on I-RAM during DMA from ROM", 10.63, 0},
    {17, "CPU on ROM", 2.61, 0},
    {18, "CPU on work RAM", 2.61, 0},
    {19, "CPU on I-RAM", 3.47, 0},
    {21, "CPU on ROM during HDMA", 1.81, 0},
    {22, "CPU on work RAM during HDMA", 1.82, 0},
    {23, "CPU on I-RAM during HDMA", 2.43, 0},
};

// With the CPU on ROM as well the SA-1 waits a cycle for every ROM read
// (and one more after a jump); on the board the two share ROM more finely,
// and an SA-1 loop with internal cycles (branches, returns) or 2-cycle
// instructions waits less than that.
const Row kPage2[] = {
    {4, "SA-1 on ROM at an odd address, CPU on work RAM", 9.47449, 0},
    {5, "both on ROM, an odd address", 5.04104, 0},
    {6, "SA-1 on ROM, 16 cycles, CPU on work RAM", 10.10618, 0},
    {7, "both on ROM, 16 cycles", 5.37714, 5.06078},
    {8, "SA-1 on ROM, 16 cycles at an odd address, CPU on work RAM", 9.54462, 0},
    {9, "both on ROM, 16 cycles at an odd address", 4.78096, 0},
    {10, "both on I-RAM", 3.72308, 0},
    {11, "both on BW-RAM", 2.68909, 0},
    {12, "both on I-RAM, 16 cycles", 3.72226, 0},
    {13, "both on BW-RAM, 16 cycles", 2.68953, 0},
    {14, "both on I-RAM, 16 cycles at an odd address", 3.72226, 0},
    {15, "both on BW-RAM, 16 cycles at an odd address", 2.68953, 0},
    {16, "SA-1 on ROM reading its registers, CPU on work RAM", 10.10715, 0},
    {17, "the same, the CPU's DMA reading registers", 9.99849, 0},
    {18, "the same, the CPU's DMA writing registers", 9.99849, 0},
    {19, "the same, the CPU's DMA writing the Super MMC", 9.99849, 0},
    {20, "SA-1 on I-RAM, the CPU's DMA reading I-RAM", 5.50620, 0},
    {21, "SA-1 on I-RAM, the CPU's DMA writing I-RAM", 5.50620, 0},
    {22, "SA-1 on BW-RAM, the CPU's DMA reading BW-RAM", 2.70802, 0},
    {23, "SA-1 on BW-RAM, the CPU's DMA writing BW-RAM", 2.70802, 0},
};

const Row kPage3[] = {
    {4, "BRA from ROM, CPU on work RAM", 10.73835, 0},
    {5, "BRA from ROM, CPU on ROM", 6.71778, 5.37639},
    {6, "BRA from I-RAM", 10.73835, 0},
    {7, "BRL from ROM, CPU on work RAM", 10.06676, 0},
    {8, "BRL from ROM, CPU on ROM", 5.76041, 5.20330},
    {9, "BRL from I-RAM", 10.73835, 0},
    {10, "JMP from ROM, CPU on work RAM", 7.66974, 0},
    {11, "JMP from ROM, CPU on ROM", 4.03409, 0},
    {12, "JMP from I-RAM", 10.73835, 0},
    {13, "JML from ROM, CPU on work RAM", 8.94803, 0},
    {14, "JML from ROM, CPU on ROM", 5.04014, 4.48122},
    {15, "JML from I-RAM", 10.73745, 0},
    {16, "RTS from ROM, CPU on work RAM", 10.06766, 0},
    {17, "RTS from ROM, CPU on ROM", 8.05737, 6.71688},
    {18, "RTS from I-RAM", 10.73745, 0},
    {19, "RTL from ROM, CPU on work RAM", 10.10618, 0},
    {20, "RTL from ROM, CPU on ROM", 8.61093, 7.16183},
    {21, "RTL from I-RAM", 10.73794, 0},
    {22, "RTI from ROM, CPU on work RAM", 15.58648, 0},
    {23, "RTI from ROM, CPU on ROM", 7.32808, 6.44824},
};

// The SA-1's own DMA with the CPU on ROM and the SA-1's core on ROM: from
// ROM the core waits for the whole DMA; between I-RAM and BW-RAM it runs on.
const Row kPage4[] = {
    {4, "RTI from I-RAM, CPU on work RAM", 16.10573, 0},
    {7, "DMA ROM to I-RAM", 10.13346, 0},
    {8, "the core beside it", 0.25331, 0},
    {11, "DMA ROM to BW-RAM", 5.59004, 0},
    {12, "the core beside it", 0.13972, 0},
    {15, "DMA I-RAM to BW-RAM", 5.59004, 0},
    {16, "the core beside it", 10.34080, 0},
    {19, "DMA BW-RAM to I-RAM", 5.62609, 0},
    {20, "the core beside it", 10.40661, 0},
};

// The figure "dd.ddddd" of a map row; negative when the row holds none.
double figure(const Snes* machine, int map_row) {
  double value = 0, scale = 0;
  for (int col = 23; col <= 30; col++) {
    const uint16_t tile = machine->ppu->vram[0x4000 + map_row * 32 + col] & 0x3FF;
    if (tile == 0x24 && scale == 0) {
      scale = 1;
    } else if (tile <= 9) {
      if (scale) scale /= 10;
      value = scale ? value + tile * scale : value * 10 + tile;
    } else {
      return -1;
    }
  }
  return value;
}

void expect_rows(const Snes* machine, const Row* rows, size_t count, int page, double within) {
  for (size_t i = 0; i < count; i++) {
    const Row& row = rows[i];
    const double got = figure(machine, row.map_row);
    ASSERT_GE(got, 0) << "page " << page << ", " << row.what << ": no figure on map row " << row.map_row;
    if (row.reached == 0) {
      EXPECT_LT(std::fabs(got - row.board) / row.board, within)
          << "page " << page << ", " << row.what << ": " << got << " MHz, board " << row.board;
    } else {
      EXPECT_LT(std::fabs(got - row.reached) / row.reached, 0.005)
          << "page " << page << ", " << row.what << ": " << got << " MHz, the known figure " << row.reached
          << ", board " << row.board;
    }
  }
}

// The version fields of the last line, "SA-1 VER: ----h" on the board and
// here: the SA-1 reads $230E as it reads $230F (no register answers either)
// and the CPU sees open bus there.
std::string version_tiles(const Snes* machine) {
  std::string text;
  for (int col = 26; col <= 29; col++) text += (machine->ppu->vram[0x4000 + 26 * 32 + col] & 0x3FF) == 0x5C ? '-' : '?';
  return text;
}

TEST(Sa1SpeedRom, EveryPageShowsTheBoardsFigures) {
  if (!std::filesystem::exists(kRom)) GTEST_SKIP() << "SA-1 speed test ROM not found: " << kRom;
  RomSession session;
  std::string error;
  ASSERT_TRUE(session.load(kRom, &error)) << error;
  ASSERT_EQ(session.cart_kind(), kCartSa1);
  // A busy SA-1 must not run the interpreter into its step cap.
  testing::internal::CaptureStderr();
  for (int i = 0; i < 600; i++) session.run_frame(0);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(log.find("[interp_cap]"), std::string::npos) << log.substr(0, 2000);

  // Colours at 5 bits a channel: the background $3400 (blue 13), the text
  // $7BDE (30, 30, 30).
  size_t blue = 0, white = 0;
  const size_t total = size_t(RomSession::kWidth) * RomSession::kHeight;
  for (size_t i = 0; i < total; i++) {
    const uint32_t c = (session.pixels()[i] >> 3) & 0x1F1F1F;
    blue += c == 0x00000D;
    white += c == 0x1E1E1E;
  }
  EXPECT_GT(blue, total / 2) << "the background is dark blue";
  EXPECT_GT(white, total / 8) << "the text is white";
  EXPECT_EQ(version_tiles(session.machine()), "----");

  expect_rows(session.machine(), kPage1, std::size(kPage1), 1, 0.03);
  const struct {
    const Row* rows;
    size_t count;
  } pages[] = {{kPage2, std::size(kPage2)}, {kPage3, std::size(kPage3)}, {kPage4, std::size(kPage4)}};
  for (int page = 2; page <= 4; page++) {
    for (int i = 0; i < 4; i++) session.run_frame(pad_button_bit("right"));
    for (int i = 0; i < 600; i++) session.run_frame(0);
    expect_rows(session.machine(), pages[page - 2].rows, pages[page - 2].count, page, 0.05);
  }
}

}  // namespace
