// The drawing side: simple HDMA replaying tables line by line into the PPU,
// and the present copy with its BMP frame dumps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/simple_hdma.h"
#include "runtime/widescreen.h"
#include "snes/dma.h"
#include "snes/ppu.h"
#include "tests/runtime/rtl_fixture.h"
#include "tests/support/rom_fixture.h"

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------- simple HDMA

struct Write {
  int line;
  uint16_t address;
  uint8_t value;
  // Lets a whole vector of writes be compared at once, so a test checks order, line, register and
  // value together.
  bool operator==(const Write&) const = default;
};

class SimpleHdmaTest : public RtlMachineTest {
 protected:
  void SetUp() override {
    RtlMachineTest::SetUp();
    RomBuilder rom(RomBuilder::LoROM, 0x40000);
    // Addresses here are guest addresses: $01:9000 is what the indirect test reads. In LoROM,
    // $07:FFFE is image offset 7 * 0x8000 + 0x7FFE = 0x3FFFE, so its two bytes end the
    // 0x40000-byte image exactly.
    rom.put(0x019000, {0x55, 0x66, 0x77});  // indirect data
    rom.put(0x07FFFE, {0x01, 0xAA});        // a table ending at the last ROM byte
    load_rom(rom.build());
  }

  // Builds an armed channel whose table starts at bank:address. `reg` is the low byte of a $21xx
  // register, so 0x26 means $2126. `indirect_bank` matters just for indirect tables, where it
  // supplies the bank of the data.
  DmaChannel channel(uint8_t bank, uint16_t address, uint8_t mode, uint8_t reg, bool indirect = false,
                     uint8_t indirect_bank = 0) {
    DmaChannel ch{};
    ch.hdma_active = 1;
    ch.a_bank = bank;
    ch.a_addr = address;
    ch.mode = mode;
    ch.b_addr = reg;
    ch.indirect = indirect;
    ch.ind_bank = indirect_bank;
    return ch;
  }

  // Runs `lines` lines of one channel and answers the PPU writes it made,
  // each with its line, all tagged as HDMA writes.
  std::vector<Write> run(const DmaChannel& ch, int lines, SimpleHdma* state_out = nullptr) {
    // Kept across calls because the write log is collected by frame number. A fresh number per run
    // keeps one run's writes out of the next, even when a test calls this several times.
    static uint32_t frame = 0x00C0FFEE;
    frame++;
    snes_frame_counter = frame;
    SimpleHdma state;
    SimpleHdma_Init(&state, &ch);
    for (int line = 1; line <= lines; line++) {
      // The position must be set before the line runs, since the log tags the writes with it.
      ppu_wlog_set_position(frame, line);
      SimpleHdma_DoLine(&state);
      // The source tag must be back to the CPU after every line, or later register writes would be
      // logged as HDMA.
      EXPECT_EQ(g_ppu_wlog_src, kPpuWlogCpu);
    }
    std::vector<RegisterWriteLogEntry> items(4096);
    // The collected count trims the buffer to the entries really filled. 4096 is ample: the
    // longest run here is 5 lines, and a pattern writes at most 4 bytes a line.
    items.resize(ppu_wlog_collect(frame, items.data(), items.size(), nullptr));
    std::vector<Write> writes;
    for (const RegisterWriteLogEntry& e : items) {
      EXPECT_EQ(e.source, kPpuWlogHdma);
      writes.push_back({e.line, e.address, e.value});
    }
    if (state_out) *state_out = state;
    return writes;
  }
};

TEST_F(SimpleHdmaTest, DirectTableWritesItsLinesAndFinishes) {
  const uint8_t table[] = {0x03, 0x11, 0x22, 0x01, 0x33, 0x44, 0x00};
  std::memcpy(g_ram + 0x2000, table, sizeof table);
  SimpleHdma state;
  const auto writes = run(channel(0x7E, 0x2000, 1, 0x0D), 5, &state);
  const std::vector<Write> expect = {{1, 0x210D, 0x11}, {1, 0x210E, 0x22}, {4, 0x210D, 0x33}, {4, 0x210E, 0x44}};
  EXPECT_EQ(writes, expect);
  EXPECT_EQ(state.table, nullptr);
  EXPECT_EQ(snes->hdma_beam_off, 1);  // the beam no longer runs HDMA itself
}

TEST_F(SimpleHdmaTest, RepeatEntriesTransferOnEveryLine) {
  const uint8_t table[] = {0x82, 0xA1, 0xA2, 0x00};
  std::memcpy(g_ram + 0x0300, table, sizeof table);  // bank $00, low-RAM mirror
  const auto writes = run(channel(0x00, 0x0300, 0, 0x26), 4);
  EXPECT_EQ(writes, (std::vector<Write>{{1, 0x2126, 0xA1}, {2, 0x2126, 0xA2}}));
}

TEST_F(SimpleHdmaTest, PatternsSpreadBytesOverTheirRegisters) {
  struct Case {
    uint8_t mode;
    std::vector<uint16_t> registers;
  };
  const Case cases[] = {
      {0, {0x2126}}, {1, {0x2126, 0x2127}}, {2, {0x2126, 0x2126}},
      {3, {0x2126, 0x2126, 0x2127, 0x2127}}, {4, {0x2126, 0x2127, 0x2128, 0x2129}},
      {5, {0x2126, 0x2127, 0x2126, 0x2127}}, {6, {0x2126, 0x2126}}, {7, {0x2126, 0x2126, 0x2127, 0x2127}},
  };
  for (const Case& c : cases) {
    // Four data bytes serve the widest patterns. Narrower ones leave some over, which does not
    // show because a single line is run.
    const uint8_t table[] = {0x01, 0xB0, 0xB1, 0xB2, 0xB3, 0x00};
    std::memcpy(g_ram + 0x4000, table, sizeof table);
    const auto writes = run(channel(0x7E, 0x4000, c.mode, 0x26), 1);
    // Must stop the test on a mismatch, because the loop below indexes the expected registers by
    // the number of writes.
    ASSERT_EQ(writes.size(), c.registers.size()) << int(c.mode);
    for (size_t i = 0; i < writes.size(); i++) {
      EXPECT_EQ(writes[i].address, c.registers[i]) << int(c.mode) << " " << i;
      // The values show that bytes are taken in table order: mode 3 sends B0 and B1 to $2126, then
      // B2 and B3 to $2127.
      EXPECT_EQ(writes[i].value, 0xB0 + i) << int(c.mode) << " " << i;
    }
  }
}

TEST_F(SimpleHdmaTest, IndirectEntriesReadTheirDataFromTheIndirectBank) {
  // After the count comes a little-endian pointer, 0x00 0x90 for $9000, instead of data. Its bank
  // comes from the channel, so the table can sit in $7F while the data is in ROM.
  const uint8_t table[] = {0x82, 0x00, 0x90, 0x00};  // two lines of data at $01:9000
  std::memcpy(g_ram + 0x10000 + 0x1234, table, sizeof table);
  const auto writes = run(channel(0x7F, 0x1234, 0, 0x2C, true, 0x01), 3);
  EXPECT_EQ(writes, (std::vector<Write>{{1, 0x212C, 0x55}, {2, 0x212C, 0x66}}));
}

TEST_F(SimpleHdmaTest, TablesAndDataNeverReadPastWorkRamOrRom) {
  // The entry byte is the last work-RAM byte: its data would lie past it.
  g_ram[0x1FFFF] = 0x01;
  SimpleHdma state;
  EXPECT_TRUE(run(channel(0x7F, 0xFFFF, 0, 0x26), 2, &state).empty());
  EXPECT_EQ(state.table, nullptr);

  // A ROM table whose only entry ends at the last ROM byte plays, then stops.
  EXPECT_EQ(run(channel(0x07, 0xFFFE, 0, 0x26), 3, &state), (std::vector<Write>{{1, 0x2126, 0xAA}}));
  EXPECT_EQ(state.table, nullptr);

  // An indirect entry whose address bytes would lie past work RAM.
  g_ram[0x1FFFE] = 0x81;
  g_ram[0x1FFFF] = 0x00;
  // The pointer's low byte is the last work-RAM byte and its high byte would be at offset 0x20000,
  // so the entry must be dropped before any data is fetched.
  EXPECT_TRUE(run(channel(0x7F, 0xFFFE, 0, 0x26, true, 0x7E), 2).empty());
}

TEST_F(SimpleHdmaTest, IdleChannelsDoNothing) {
  DmaChannel ch = channel(0x7E, 0x2000, 0, 0x26);
  ch.hdma_active = 0;
  SimpleHdma state;
  // The lines are still stepped, so a state without a table must be accepted on every line and not
  // just at the start.
  EXPECT_TRUE(run(ch, 3, &state).empty());
  EXPECT_EQ(state.table, nullptr);
}

TEST_F(SimpleHdmaTest, GuestAddressesBecomeHostPointers) {
  EXPECT_EQ(SimpleHdma_HostPtr(0x7E, 0x1234), g_ram + 0x1234);
  EXPECT_EQ(SimpleHdma_HostPtr(0x7F, 0x1234), g_ram + 0x11234);
  EXPECT_EQ(SimpleHdma_HostPtr(0x80, 0x1FFF), g_ram + 0x1FFF);  // low-RAM mirror
  EXPECT_EQ(*SimpleHdma_HostPtr(0x01, 0x9000), 0x55);            // ROM
  // The image holds eight 32 KiB banks, so bank $41 wraps to 0x41 mod 8 = 1 and reads the same
  // data as bank $01, one byte on.
  EXPECT_EQ(*SimpleHdma_HostPtr(0x41, 0x9001), 0x66);            // bank with bit 6 set: ROM
}

// ---------------------------------------------------------------- present and frame dumps

std::vector<uint32_t> image(int width, int height, uint32_t seed) {
  std::vector<uint32_t> pixels(size_t(width) * height);
  // The odd multiplier makes all pixels of an image differ in their low 24 bits, for any size up
  // to 2^24 pixels, so a shifted or swapped row is caught. Small seeds that differ change every
  // pixel. The top byte stays zero.
  for (size_t i = 0; i < pixels.size(); i++) pixels[i] = uint32_t(i * 2654435761u + seed) & 0x00FFFFFF;
  return pixels;
}

// A file that cannot be opened yields an empty string, which the size check in bmp_holds then
// turns into false.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// True when `path` is a 32-bit top-down BMP of exactly these pixels.
bool bmp_holds(const fs::path& path, const std::vector<uint32_t>& pixels, int width, int height) {
  const std::string f = read_file(path);
  const size_t bytes = pixels.size() * 4;
  // The size is tested first so that the header reads below stay inside the string. 54 is the
  // 14-byte file header plus the 40-byte info header.
  if (f.size() != 54 + bytes || f.compare(0, 2, "BM") != 0) return false;
  auto u32 = [&](size_t at) {
    uint32_t v;
    // Copied bytewise because header fields such as the one at offset 2 are not aligned for a
    // 32-bit read.
    std::memcpy(&v, f.data() + at, 4);
    return v;
  };
  auto u16 = [&](size_t at) {
    uint16_t v;
    std::memcpy(&v, f.data() + at, 2);
    return v;
  };
  // A negative height marks the rows as stored top to bottom, which lets the pixels be compared in
  // one block. For 256 x 224 the pixel data is 229376 bytes and the whole file 229430.
  return u32(2) == 54 + bytes && u32(6) == 0 && u32(10) == 54 && u32(14) == 40 && int32_t(u32(18)) == width &&
         int32_t(u32(22)) == -height && u16(26) == 1 && u16(28) == 32 && u32(30) == 0 && u32(34) == bytes &&
         std::memcmp(f.data() + 54, pixels.data(), bytes) == 0;
}

TEST(Present, CopiesRowsAtTheOutputsPitch) {
  // A row is 300 * 4 = 1200 bytes, so the pitch leaves 200 bytes of padding. The source rows are
  // packed without any.
  const int width = 300, height = 3, pitch = 1400;
  const auto src = image(width, height, 1);
  std::vector<uint8_t> dst(pitch * height, 0xEE);
  RtlWidescreenPresent(dst.data(), pitch, src.data(), width, height);
  for (int y = 0; y < height; y++) {
    EXPECT_EQ(std::memcmp(dst.data() + y * pitch, src.data() + y * width, width * 4), 0) << y;
    for (int x = width * 4; x < pitch; x++) ASSERT_EQ(dst[y * pitch + x], 0xEE) << y;  // padding untouched
  }
  RtlWidescreenPresent(nullptr, pitch, src.data(), width, height);  // nothing to present to
}

// The switches are read once per process: each case runs in one of its own.
class FrameDumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // In this style the child starts the test binary afresh and runs this set-up and the test body
    // again up to the exit statement. It leaves through exit, so TearDown does not run there and
    // its dumps remain for the parent to check.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // (Named by the test alone: the process that runs the dump re-runs this.)
    dir_ = fs::temp_directory_path() /
           (std::string("rtl_bmp_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Sets the frame counter before presenting, because the dump decides by that counter which
  // frames are due. The copied output itself is not looked at.
  static void present_at(uint32_t frame, const std::vector<uint32_t>& pixels) {
    static std::vector<uint32_t> out(256 * 224);
    snes_frame_counter = frame;
    RtlWidescreenPresent(out.data(), 256 * 4, pixels.data(), 256, 224);
  }
  fs::path dir_;
};

TEST_F(FrameDumpTest, DirectoryDumpsEveryStepOfFrames) {
  // Parent and child both build these images. They come out identical because image depends on
  // nothing but its arguments, so the parent can check files the child wrote.
  const auto first = image(256, 224, 1), second = image(256, 224, 2);
  EXPECT_EXIT(
      {
        setenv("VELKOR_FRAME_BMP_DIR", dir_.c_str(), 1);
        present_at(0, first);
        present_at(130, second);
        present_at(150, first);  // 180 is not reached yet
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_TRUE(bmp_holds(dir_ / "frame_000000.bmp", first, 256, 224));
  // Jumping from frame 0 to 130 passes two due frames, 60 and 120. Both are written from the
  // picture presented at 130, each under the number of the frame that was due.
  EXPECT_TRUE(bmp_holds(dir_ / "frame_000060.bmp", second, 256, 224));
  EXPECT_TRUE(bmp_holds(dir_ / "frame_000120.bmp", second, 256, 224));
  EXPECT_FALSE(fs::exists(dir_ / "frame_000180.bmp"));
}

TEST_F(FrameDumpTest, DirectoryDumpsHonourStartEndAndStep) {
  const auto pixels = image(256, 224, 3);
  EXPECT_EXIT(
      {
        setenv("VELKOR_FRAME_BMP_DIR", dir_.c_str(), 1);
        setenv("VELKOR_FRAME_BMP_START", "10", 1);
        setenv("VELKOR_FRAME_BMP_END", "25", 1);
        setenv("VELKOR_FRAME_BMP_STEP", "0", 1);  // below 1: every 60th
        present_at(5, pixels);
        present_at(1000, pixels);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
  // Frame 5 comes before the start. At frame 1000 the dump due at 10 is written, while the next
  // one, 10 + 60 = 70, lies past the end of 25.
  EXPECT_EQ(names, std::vector<std::string>{"frame_000010.bmp"});
}

TEST_F(FrameDumpTest, SingleFileAtAFrameIsWrittenOnce) {
  const auto first = image(256, 224, 4), later = image(256, 224, 5);
  const fs::path file = dir_ / "shot.bmp";
  EXPECT_EXIT(
      {
        setenv("VELKOR_FRAME_BMP", file.c_str(), 1);
        setenv("VELKOR_FRAME_BMP_FRAME", "5", 1);
        present_at(3, later);
        if (fs::exists(file)) std::exit(1);
        present_at(6, first);
        present_at(9, later);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
  // No picture is presented at exactly frame 5, so the first one at or after it, frame 6, is
  // taken. The one at frame 9 must not replace it.
  EXPECT_TRUE(bmp_holds(file, first, 256, 224));
}

TEST_F(FrameDumpTest, SingleFileWithoutAFrameIsRewrittenEvery60Presentations) {
  const auto first = image(256, 224, 6), other = image(256, 224, 7), sixtieth = image(256, 224, 8);
  const fs::path file = dir_ / "live.bmp";
  EXPECT_EXIT(
      {
        setenv("VELKOR_FRAME_BMP", file.c_str(), 1);
        present_at(0, first);
        for (int i = 1; i < 60; i++) present_at(0, other);
        if (!bmp_holds(file, first, 256, 224)) std::exit(1);
        present_at(0, sixtieth);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
  // The frame counter stays at 0 throughout, so presentations are what is counted: the first is
  // written, the next 59 leave the file alone, and the one after them rewrites it.
  EXPECT_TRUE(bmp_holds(file, sixtieth, 256, 224));
}

}  // namespace
