// The SA-1 speed test (shared ROM, photos of a real 1L8B-10 board beside
// it) through the whole runtime: after its measurements the first page is
// white text on dark blue, and its figures come close to the board's.
//
// The figures are read from the text layer's tile map at word $4000 (tile
// numbers 0-9 are the digits, $24 the point; columns 23-30). The board's
// figures are those of the photo of page 1, every row of it. A row within
// 3% must stay within 3%; a row we do not bring there is listed with the
// figure we reach, and must stay within 0.5% of it, so that a change either
// way shows. Its 600 frames log no interpreter step cap.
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
  double reached;  // 0: within 3%; otherwise our figure, a known gap
};

const Row kRows[] = {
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

TEST(Sa1SpeedRom, FirstPageIsWhiteOnDarkBlueWithTheBoardsFigures) {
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

  for (const Row& row : kRows) {
    const double got = figure(session.machine(), row.map_row);
    ASSERT_GE(got, 0) << row.what << ": no figure on map row " << row.map_row;
    if (row.reached == 0) {
      EXPECT_LT(std::fabs(got - row.board) / row.board, 0.03) << row.what << ": " << got << " MHz, board " << row.board;
    } else {
      EXPECT_LT(std::fabs(got - row.reached) / row.reached, 0.005)
          << row.what << ": " << got << " MHz, the known figure " << row.reached << ", board " << row.board;
    }
  }
}

}  // namespace
