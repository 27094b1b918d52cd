// Peter Lemon's sample ROMs, run through the runtime (every instruction
// interpreted) and compared with the author's screenshots: the last frame
// must match the reference picture pixel for pixel. Colours are compared at
// the SNES's 5 bits per channel. Our picture expands level c to
// (c << 3) | (c >> 2), so its top five bits are the level. The screenshots
// come from captures whose expansions differ (most replicate the bits as we
// do, some show level 30 as 248), so their channels are mapped to the
// nearest level of a full-range expansion, round(v * 31 / 255).
//
// Synthetic cartridges pin down the line on which each HDMA entry takes
// effect in both frame drivers' pictures, where a channel that the CPU
// enables part-way through the frame starts in the beam driver's picture,
// and HDMA bursts to VRAM under a blank they lift themselves, without the
// shared test data.
//
// On a mismatch the test reports how many pixels differ and writes the
// picture it got and a diff picture (differing pixels red over a dimmed
// reference) to rom_diffs/ in the working directory.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <tuple>
#include <string>
#include <vector>

#include "snes/cart.h"
#include "tests/support/asm816.h"
#include "tests/support/rom_fixture.h"
#include "tools/media_files.h"
#include "tools/rom_session.h"

namespace {

const std::string kDir = CYCLOVANE_SHARED_DIR "/testdata/roms/peterlemon/";

struct Sample {
  const char* name;
  const char* rom;        // under kDir
  const char* reference;  // the author's screenshot, under kDir
  int needs_board;        // the coprocessor board the sample needs (kCartNone: none)
  bool beam_only = false;  // the generic driver cannot draw it (see the sample's row)
  // A known gap: the screenshot's rows [gap_first, gap_last] differ from
  // ours in every pixel and all others match (why: the sample's row).
  int gap_first = -1, gap_last = -1;
};

const Sample kSamples[] = {
    {"CpuAdc", "CPUTest/CPU/ADC/CPUADC.sfc", "CPUTest/CPU/ADC/CPUADC.png", kCartNone},
    {"CpuBra", "CPUTest/CPU/BRA/CPUBRA.sfc", "CPUTest/CPU/BRA/CPUBRA.png", kCartNone},
    {"Spc700Adc", "CPUTest/SPC700/ADC/SPC700ADC.sfc", "CPUTest/SPC700/ADC/SPC700ADC.png", kCartNone},
    {"GsuAdc", "CHIP/GSU/GSUTest/ADC/GSUADC.sfc", "CHIP/GSU/GSUTest/ADC/GSUADC.png", kCartSuperFx},
    {"LoRomSlowRom", "BANK/LoROMSlowROM/BANKLoROMSlowROM.sfc", "BANK/LoROMSlowROM/BANKLoROMSlowROM.png", kCartNone},
    {"BgMapTileFlip", "PPU/BGMAP/8x8/8BPP/TileFlip/8x8BGMapTileFlip.sfc",
     "PPU/BGMAP/8x8/8BPP/TileFlip/8x8BGMapTileFlip.png", kCartNone},
    {"RedSpaceHdma", "PPU/HDMA/RedSpaceHDMA/RedSpaceHDMA.sfc", "PPU/HDMA/RedSpaceHDMA/RedspaceHDMA.png", kCartNone},
    // Pushes and pulls: the last page (PLY) all PASS. The screen stops at the
    // first FAIL; its PLP line needs the V flag a BIT $4210 wait left.
    {"CpuPhl", "CPUTest/CPU/PHL/CPUPHL.sfc", "CPUTest/CPU/PHL/CPUPHL.png", kCartNone},
    // The Super FX draws a frame that the CPU copies to VRAM on channel 0
    // while channel 1 keeps the HDMA that blanks the lines around it. The
    // generic driver replays HDMA tables through host pointers into the ROM,
    // which a Super FX board does not hand out (the GSU may own the ROM
    // bus), so only the beam driver, which runs HDMA through the bus, draws
    // these.
    {"GsuPlotPixel2Bpp160", "CHIP/GSU/2BPP/PlotPixel/256x160/GSU2BPP256x160PlotPixel.sfc",
     "CHIP/GSU/2BPP/PlotPixel/256x160/GSU2BPP256x160PlotPixel.png", kCartSuperFx, true},
    {"GsuFillPoly8Bpp192", "CHIP/GSU/8BPP/FillPoly/256x192/GSU8BPP256x192FillPoly.sfc",
     "CHIP/GSU/8BPP/FillPoly/256x192/GSU8BPP256x192FillPoly.png", kCartSuperFx, true},
    // The same copy loop as FillPoly's (12 KiB from line 205 into the next
    // frame, MDMAEN naming the HDMA channel 1 as well), whose screenshot
    // shows the blue field from row 19 as ours does; this one's shows it
    // from row 17 and ends it where ours does. Nothing writes INIDISP but
    // the HDMA table (blank for 19 lines, then on) and channel 1's own
    // general DMA. The table's first entry shortened would move its end as
    // well; a bright byte from channel 1 on line 17 would move its table
    // start ($4312) by what it moved, and the next frame's HDMA start loads
    // the table from there, so the picture could not stay as the screenshot
    // shows it. Channel 1's HDMA start, which the copy runs through, stops
    // its general DMA before its turn (no byte moved, the table kept).
    {"GsuPlotPixel4Bpp192", "CHIP/GSU/4BPP/PlotPixel/256x192/GSU4BPP256x192PlotPixel.sfc",
     "CHIP/GSU/4BPP/PlotPixel/256x192/GSU4BPP256x192PlotPixel.png", kCartSuperFx, true, 17, 18},
};

// The ROMs do not say how many frames they need, and one of them (the
// SPC700 sample) fills its table for about 1600 frames. A run goes on until
// the picture has not changed for kQuietFrames frames in a row, at most
// kMaxFrames frames.
constexpr uint32_t kQuietFrames = 300;
constexpr uint32_t kMaxFrames = 4000;

uint32_t ours_5bit(uint32_t rgb) { return (rgb >> 3) & 0x1F1F1F; }
uint32_t reference_5bit(uint32_t rgb) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) out |= (((rgb >> shift & 0xFF) * 31 + 127) / 255) << shift;
  return out;
}

// Writes what we got and the diff picture; returns where.
std::string write_diff(const Sample& s, bool beam, const std::vector<uint32_t>& got,
                       const std::vector<uint32_t>& want) {
  std::error_code ec;
  std::filesystem::create_directories("rom_diffs", ec);
  const std::string stem = std::string("rom_diffs/") + s.name + (beam ? "_beam" : "");
  std::vector<uint32_t> diff(got.size());
  for (size_t i = 0; i < got.size(); i++) {
    if (ours_5bit(got[i]) != reference_5bit(want[i])) {
      diff[i] = 0xFF0000;
    } else {
      const uint32_t r = want[i] >> 16 & 0xFF, g = want[i] >> 8 & 0xFF, b = want[i] & 0xFF;
      const uint32_t grey = (r * 3 + g * 6 + b) / 40;  // a quarter of the brightness
      diff[i] = grey << 16 | grey << 8 | grey;
    }
  }
  write_png(stem + ".got.png", got.data(), RomSession::kWidth, RomSession::kHeight);
  write_png(stem + ".diff.png", diff.data(), RomSession::kWidth, RomSession::kHeight);
  return std::filesystem::absolute(stem + ".diff.png", ec).string();
}

// The samples run under the generic frame driver (the host's content
// variants) and under the beam-synchronised driver (the game's, and what
// romrun uses), which draws its picture from the recorded raster and the
// machine's own HDMA unit.
enum class Driver { Generic, Beam };
RomSession::FrameDriver session_driver(Driver d) {
  return d == Driver::Beam ? RomSession::FrameDriver::Beam : RomSession::FrameDriver::Generic;
}

// Short names in the test list (CTest shows the parameters).
void PrintTo(const Sample& s, std::ostream* os) { *os << s.name; }
void PrintTo(Driver d, std::ostream* os) { *os << (d == Driver::Beam ? "beam driver" : "generic driver"); }

class PeterLemonSample : public ::testing::TestWithParam<std::tuple<Sample, Driver>> {};

TEST_P(PeterLemonSample, SettledFrameMatchesTheReference) {
  const auto& [s, driver] = GetParam();
  const std::string rom = kDir + s.rom, reference = kDir + s.reference;
  if (!std::filesystem::exists(rom) || !std::filesystem::exists(reference))
    GTEST_SKIP() << "sample ROM or its screenshot not found: " << rom;
  if (s.beam_only && driver != Driver::Beam)
    GTEST_SKIP() << "the generic driver cannot replay this board's HDMA tables (no ROM pointers)";

  std::vector<uint32_t> want;
  int width = 0, height = 0;
  std::string error;
  ASSERT_TRUE(read_png(reference, &want, &width, &height, &error)) << error;
  ASSERT_EQ(width, RomSession::kWidth);
  ASSERT_EQ(height, RomSession::kHeight);

  RomSession session(session_driver(driver));
  ASSERT_TRUE(session.load(rom, &error)) << error;
  if (s.needs_board != kCartNone) {
    ASSERT_EQ(session.cart_kind(), s.needs_board) << "not the board the sample needs";
  }

  std::vector<uint32_t> got(want.size());
  uint32_t quiet = 0;
  while (quiet < kQuietFrames && session.frames_run() < kMaxFrames) {
    session.run_frame(0);
    const bool same = std::equal(got.begin(), got.end(), session.pixels());
    quiet = same ? quiet + 1 : 0;
    if (!same) got.assign(session.pixels(), session.pixels() + got.size());
  }
  const uint32_t frames = session.frames_run();

  size_t differing = 0, in_gap = 0;
  for (size_t i = 0; i < got.size(); i++) {
    const int row = int(i / RomSession::kWidth);
    const bool differs = ours_5bit(got[i]) != reference_5bit(want[i]);
    if (row >= s.gap_first && row <= s.gap_last) in_gap += differs;
    else differing += differs;
  }
  EXPECT_EQ(quiet, kQuietFrames) << "the picture was still changing after " << frames << " frames";
  if (differing)
    ADD_FAILURE() << differing << " of " << got.size() << " pixels differ from " << reference << " after " << frames
                  << " frames; diff picture: " << write_diff(s, driver == Driver::Beam, got, want);
  if (s.gap_first >= 0) {
    EXPECT_EQ(in_gap, size_t(s.gap_last - s.gap_first + 1) * RomSession::kWidth)
        << "the known gap in rows " << s.gap_first << "-" << s.gap_last << " no longer shows as noted";
  }
}

// The Super FX sample run by the romrun program, as acceptance runs it:
// after 200 frames (it settles in about 100) its PNG matches the author's
// screenshot.
TEST(PeterLemonRomrun, SuperFxSampleMatchesTheReference) {
  const std::string rom = kDir + "CHIP/GSU/GSUTest/ADC/GSUADC.sfc", reference = kDir + "CHIP/GSU/GSUTest/ADC/GSUADC.png";
  if (!std::filesystem::exists(rom) || !std::filesystem::exists(reference))
    GTEST_SKIP() << "Super FX sample ROM or its screenshot not found: " << rom;
  const std::filesystem::path out =
      std::filesystem::path(testing::TempDir()) / ("romrun_gsuadc_" + std::to_string(getpid()) + ".png");
  const std::string command = std::string(ROMRUN_PATH) + " --frames 200 --png " + out.string() + " " + rom +
                              " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::vector<uint32_t> got, want;
  int width = 0, height = 0;
  std::string error;
  ASSERT_TRUE(read_png(out.string(), &got, &width, &height, &error)) << error;
  ASSERT_TRUE(read_png(reference, &want, &width, &height, &error)) << error;
  std::filesystem::remove(out);
  ASSERT_EQ(got.size(), want.size());
  size_t differing = 0;
  for (size_t i = 0; i < got.size(); i++) differing += ours_5bit(got[i]) != reference_5bit(want[i]);
  EXPECT_EQ(differing, 0u) << "pixels differ from " << reference;
}

// HDMA writes in the horizontal blank after a line, so an entry's data
// shows from the next line on: a table of two 3-line entries (red, then
// blue, on the backdrop colour) gives red on lines 1-3 (the entry is
// transferred at the end of line 0) and blue from line 4 (transferred at
// the end of line 3) to the bottom (the table ends, the colour stays).
class HdmaLineTiming : public ::testing::TestWithParam<Driver> {};

// Forced blank, no layers, and HDMA channel 0 set up (not enabled) to write
// CGRAM address and colour from the table at $00:9000, 16-bit index.
const std::string kHdmaChannel0ToCgram = R"(
          sei
          clc
          xce
          sep #$20
          rep #$10
          .i16
          lda #$80
          sta $2100
          stz $212C
          lda #$03
          sta $4300
          lda #$21
          sta $4301
          ldx #$9000
          stx $4302
          stz $4304
)";

TEST_P(HdmaLineTiming, EachEntryShowsFromTheLineAfterItsTransfer) {
  RomBuilder rom(RomBuilder::LoROM, 256 * 1024);
  rom.vector_reset(0x8000);
  const Asm816Program code = asm816_assemble(kHdmaChannel0ToCgram + R"(
          lda #$01
          sta $420C
          lda #$0F
          sta $2100
  loop:   bra loop
)",
                                             0x008000);
  ASSERT_TRUE(code.ok()) << code.error;
  code.write([&](uint32_t at, uint8_t v) { rom.put8(at, v); });
  rom.put(0x009000, {0x03, 0x00, 0x00, 0x1F, 0x00,   // 3 lines: CGRAM 0 = red
                     0x03, 0x00, 0x00, 0x00, 0x7C,   // 3 lines: CGRAM 0 = blue
                     0x00});
  const std::vector<uint8_t> image = rom.build();

  RomSession session(session_driver(GetParam()));
  std::string error;
  ASSERT_TRUE(session.load_image(image, &error)) << error;
  for (int i = 0; i < 3; i++) session.run_frame(0);
  for (int row = 0; row < RomSession::kHeight; row++) {
    const uint32_t want = row < 3 ? 0xFF0000 : 0x0000FF;  // rows 0-2 are lines 1-3
    EXPECT_EQ(session.pixels()[size_t(row) * RomSession::kWidth], want) << "row " << row;
  }
}

// A gradient finer than CGRAM's 32 levels (as Peter Lemon's 9-bit red
// space does): one channel writes the backdrop's red level, another the
// master brightness, both every fourth line. A line's shade is the level's
// 8-bit expansion e(c) = c << 3 | c >> 2 scaled by brightness B as
// floor(e(c) x B / 15), the colour and the brightness of one transfer
// showing together from the line after it. (Console documentation gives
// the brightness as c x (B + 1) / 16 with B = 0 black; the two differ by a
// step at five bits for 165 of the 512 pairs, e.g. 31 at B = 7.)
class HdmaBrightnessGradient : public ::testing::TestWithParam<Driver> {};

TEST_P(HdmaBrightnessGradient, ColourAndBrightnessOfALineShowTogether) {
  struct Shade {
    uint8_t red, brightness;
  };
  const Shade shades[] = {{31, 15}, {31, 7}, {16, 1}, {8, 1}, {31, 0}, {0, 15}, {20, 14}, {3, 8}, {31, 1}, {17, 9}};
  RomBuilder rom(RomBuilder::LoROM, 256 * 1024);
  rom.vector_reset(0x8000);
  const Asm816Program code = asm816_assemble(kHdmaChannel0ToCgram + R"(
          lda #$00
          sta $4310       ; channel 1: one byte to INIDISP
          sta $4311
          ldx #$9100
          stx $4312
          stz $4314
          lda #$03
          sta $420C
          lda #$0F
          sta $2100
  loop:   bra loop
)",
                                             0x008000);
  ASSERT_TRUE(code.ok()) << code.error;
  code.write([&](uint32_t at, uint8_t v) { rom.put8(at, v); });
  uint32_t cgram_at = 0x009000, inidisp_at = 0x009100;
  for (const Shade& s : shades) {
    rom.put(cgram_at, {0x04, 0x00, 0x00, s.red, 0x00});
    rom.put(inidisp_at, {0x04, s.brightness});
    cgram_at += 5;
    inidisp_at += 2;
  }
  rom.put8(cgram_at, 0x00);
  rom.put8(inidisp_at, 0x00);

  RomSession session(session_driver(GetParam()));
  std::string error;
  ASSERT_TRUE(session.load_image(rom.build(), &error)) << error;
  for (int i = 0; i < 3; i++) session.run_frame(0);
  for (size_t k = 0; k < std::size(shades); k++) {
    const uint32_t e = uint32_t(shades[k].red << 3 | shades[k].red >> 2);
    const uint32_t want = (e * shades[k].brightness / 15) << 16;
    for (int row = int(k) * 4; row < int(k) * 4 + 4; row++)
      for (int x : {0, 255})
        EXPECT_EQ(session.pixels()[size_t(row) * RomSession::kWidth + x], want)
            << "row " << row << " red " << int(shades[k].red) << " brightness " << int(shades[k].brightness);
  }
}

// A channel enabled by a V-IRQ handler at line 100 (the NMI handler disables
// it again and sets CGRAM 0 to green); the handler points the channel at its
// table and sets its line counter to 1 first, as a program does that enables
// a channel part-way through a frame, which loads no table. The picture is
// green down to line 101; what follows depends on the frame's start. With no
// channel enabled there, the channel's transfer flag stays as the last frame
// left it, clear: the counter runs out on its first line, its red entry loads
// and shows from the line after. With another channel enabled at the frame's
// start (channel 1, which the IRQ handler's write turns off), every channel
// was made ready to transfer: the first line sends the table's first four
// bytes at once ($7F, $00 to CGADD, $00, $1F to CGDATA), CGRAM 0 becomes
// $1F00 and the channel ends on the zero that follows. Either way it must not
// run from the top of the picture because it is enabled when the frame ends.
class HdmaEnabledMidFrame : public ::testing::TestWithParam<bool> {};

TEST_P(HdmaEnabledMidFrame, GoesOnFromItsOwnPointerAtItsLine) {
  const bool other_at_start = GetParam();
  RomBuilder rom(RomBuilder::LoROM, 256 * 1024);
  rom.vector_reset(0x8000);
  rom.vector_nmi(0x8100);
  rom.vector_irq(0x8200);
  const Asm816Program code = asm816_assemble(kHdmaChannel0ToCgram + R"(
          stz $4310       ; channel 1: WH0 from a table at $9100
          lda #$26
          sta $4311
          ldx #$9100
          stx $4312
          stz $4314
          ldx #100
          stx $4209
          lda #$A0
          sta $4200
          lda #$0F
          sta $2100
          cli
  loop:   bra loop
)",
                                             0x008000);
  ASSERT_TRUE(code.ok()) << code.error;
  code.write([&](uint32_t at, uint8_t v) { rom.put8(at, v); });
  const Asm816Program nmi = asm816_assemble(std::string(R"(
          stz $420C
          stz $2121
          lda #$E0
          sta $2122
          lda #$03
          sta $2122
)") + (other_at_start ? "          lda #$02\n          sta $420C\n" : "") +
                                                "          rti\n",
                                            0x008100);
  ASSERT_TRUE(nmi.ok()) << nmi.error;
  nmi.write([&](uint32_t at, uint8_t v) { rom.put8(at, v); });
  const Asm816Program irq = asm816_assemble(R"(
          .i16
          lda $4211
          ldx #$9000
          stx $4308
          lda #$01
          sta $430A
          sta $420C
          rti
)",
                                            0x008200);
  ASSERT_TRUE(irq.ok()) << irq.error;
  irq.write([&](uint32_t at, uint8_t v) { rom.put8(at, v); });
  rom.put(0x009000, {0x7F, 0x00, 0x00, 0x1F, 0x00,  // 127 lines: CGRAM 0 = red
                     0x00});
  rom.put(0x009100, {0x7F, 0x10, 0x7F, 0x10, 0x00});  // WH0 = $10, no window in use

  RomSession session;
  std::string error;
  ASSERT_TRUE(session.load_image(rom.build(), &error)) << error;
  for (int i = 0; i < 4; i++) session.run_frame(0);
  const uint32_t below = other_at_start ? 0x00C639 : 0xFF0000;  // $1F00: green 24, blue 7
  for (int row = 0; row < RomSession::kHeight; row++) {
    if (row >= 100 && row <= 102) continue;  // the lines around the enable
    const uint32_t want = row < 100 ? 0x00FF00 : below;
    EXPECT_EQ(session.pixels()[size_t(row) * RomSession::kWidth], want) << "row " << row;
  }
}

INSTANTIATE_TEST_SUITE_P(FrameStart, HdmaEnabledMidFrame, ::testing::Bool(), [](const auto& info) {
  return info.param ? std::string("AnotherChannelAtTheFrameStart") : std::string("NoChannelAtTheFrameStart");
});

// HDMA bursts to VRAM in the horizontal blank (as ppu-edge/hvdma does): the
// NMI handler forces blank and clears tile 0's first row; at the frame's
// start four channels force blank, point VRAM at word 0, store $0000 there
// and lift the blank again, and after line 60 they store $00FF instead.
// The vertical blank's writes come before the frame's first transfer, so
// the picture is not black above the second burst; below it every tile's
// first row is colour 1. The picture is the same every frame.
TEST(HdmaVramBurst, LiftsTheNmisBlankAndChangesTheTileHalfWay) {
  RomBuilder rom(RomBuilder::LoROM, 256 * 1024);
  rom.vector_reset(0x8000);
  rom.vector_nmi(0x8100);
  const Asm816Program code = asm816_assemble(R"(
          sei
          clc
          xce
          sep #$20
          rep #$10
          .i16
          lda #$80
          sta $2100
          sta $2115       ; VRAM address steps after the high byte
          lda #$01
          sta $2105       ; mode 1
          sta $212C       ; BG1 on the main screen
          lda #$04
          sta $2107       ; BG1 map at word $0400 (all tile 0)
          stz $210B
          stz $2121
          stz $2122
          lda #$7C
          sta $2122       ; colour 0 blue
          lda #$1F
          sta $2122
          stz $2122       ; colour 1 red
          stz $4300       ; channel 0: one byte to INIDISP
          stz $4301
          ldx #$9000
          stx $4302
          stz $4304
          lda #$01        ; channel 1: two bytes to VMADD
          sta $4310
          lda #$16
          sta $4311
          ldx #$9010
          stx $4312
          stz $4314
          lda #$01        ; channel 2: two bytes to VMDATA
          sta $4320
          lda #$18
          sta $4321
          ldx #$9020
          stx $4322
          stz $4324
          stz $4330       ; channel 3: INIDISP again
          stz $4331
          ldx #$9030
          stx $4332
          stz $4334
          lda #$0F
          sta $420C
          lda #$80
          sta $4200
  loop:   bra loop
)",
                                             0x008000);
  ASSERT_TRUE(code.ok()) << code.error;
  code.write([&](uint32_t at, uint8_t v) { rom.put8(at, v); });
  const Asm816Program nmi = asm816_assemble(R"(
          .i16
          lda $4210
          lda #$80
          sta $2100
          ldx #$0000
          stx $2116
          stx $2118
          rti
)",
                                            0x008100);
  ASSERT_TRUE(nmi.ok()) << nmi.error;
  nmi.write([&](uint32_t at, uint8_t v) { rom.put8(at, v); });
  rom.put(0x009000, {60, 0x80, 1, 0x80, 0x00});
  rom.put(0x009010, {60, 0x00, 0x00, 1, 0x00, 0x00, 0x00});
  rom.put(0x009020, {60, 0x00, 0x00, 1, 0xFF, 0x00, 0x00});
  rom.put(0x009030, {60, 0x0F, 1, 0x0F, 0x00});

  RomSession session;
  std::string error;
  ASSERT_TRUE(session.load_image(rom.build(), &error)) << error;
  for (int i = 0; i < 4; i++) session.run_frame(0);
  const std::vector<uint32_t> first(session.pixels(), session.pixels() + RomSession::kWidth * RomSession::kHeight);
  auto row_colour = [&](int row) -> uint32_t {
    const uint32_t* p = &first[size_t(row) * RomSession::kWidth];
    for (int x = 1; x < RomSession::kWidth; x++)
      if (p[x] != p[0]) return 0xFFFFFFFF;  // mixed
    return p[0];
  };
  for (int row = 0; row < 60; row++) EXPECT_EQ(row_colour(row), 0x0000FFu) << "row " << row;
  int red_rows = 0;
  for (int row = 64; row < RomSession::kHeight; row++) {
    const uint32_t c = row_colour(row);
    EXPECT_TRUE(c == 0x0000FF || c == 0xFF0000) << "row " << row << ": " << std::hex << c;
    if (c == 0xFF0000) {
      red_rows++;
      if (row >= 72) {
        EXPECT_EQ(row_colour(row - 8), 0xFF0000u) << "row " << row - 8;
      }
    }
  }
  EXPECT_EQ(red_rows, (RomSession::kHeight - 64) / 8);
  for (int i = 0; i < 3; i++) {
    session.run_frame(0);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), session.pixels())) << "frame " << session.frames_run();
  }
}

INSTANTIATE_TEST_SUITE_P(BothDrivers, HdmaBrightnessGradient, ::testing::Values(Driver::Generic, Driver::Beam),
                         [](const ::testing::TestParamInfo<Driver>& info) {
                           return std::string(info.param == Driver::Beam ? "BeamDriver" : "GenericDriver");
                         });

INSTANTIATE_TEST_SUITE_P(BothDrivers, HdmaLineTiming, ::testing::Values(Driver::Generic, Driver::Beam),
                         [](const ::testing::TestParamInfo<Driver>& info) {
                           return std::string(info.param == Driver::Beam ? "BeamDriver" : "GenericDriver");
                         });

INSTANTIATE_TEST_SUITE_P(Samples, PeterLemonSample,
                         ::testing::Combine(::testing::ValuesIn(kSamples),
                                            ::testing::Values(Driver::Generic, Driver::Beam)),
                         [](const ::testing::TestParamInfo<std::tuple<Sample, Driver>>& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == Driver::Beam ? "_BeamDriver" : "_GenericDriver");
                         });

}  // namespace
