// ROM header detection and loading: layouts and sizes, copier headers,
// mirroring, board kinds, save-RAM sizes and refused images.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "snes/cart.h"
#include "snes/snes.h"
#include "snes/snes_other.h"
#include "tests/snes/machine_fixture.h"
#include "tests/support/rom_fixture.h"

namespace {

// Feeds built, blank, random and real images to snes_loadRom and checks the cartridge it leaves in
// snes_, or the message with which it refuses. Load captures standard output around the call, so a
// test can judge the result and the printed text of the same load. RomLayouts and Boards run that
// path over tables of cases, with RomBuilder turning each row into an image. Two tests skip the
// loader and score or decode a header directly through readHeader.
class RomLoad : public MachineTest {
 protected:
  // Loads and returns what the loader printed.
  std::string Load(const std::vector<uint8_t>& image, bool* ok) {
    testing::internal::CaptureStdout();
    *ok = snes_loadRom(snes_, image.data(), image.size());
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
  }
  // For tests that need only the result: what the loader printed is captured and dropped, so a
  // failure here shows no message.
  bool Load(const std::vector<uint8_t>& image) {
    bool ok;
    Load(image, &ok);
    return ok;
  }
  Cart* cart() { return snes_->cart; }
};

struct LayoutCase {
  const char* name;
  RomBuilder::Layout layout;
  // Bytes of ROM proper; the 512 bytes of a copier header come on top of it.
  size_t size;
  bool copier;
  uint32_t sram_kb;
};

// GoogleTest finds this by argument lookup and names the case in a failure instead of dumping the
// struct's bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class RomLayouts : public RomLoad, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RomLayouts, LoadMirrorAndMap) {
  const LayoutCase& c = GetParam();
  RomBuilder rom(c.layout, c.size);
  rom.title(c.name).sram_kb(c.sram_kb).copier_header(c.copier).vector_reset(0x8000).put(0x008000, {0x78, 0x18, 0xFB});
  // Markers at the start of every 32 KB of the image and in its last bytes.
  std::vector<uint32_t> marks;
  // Starts at the second 32 KB, as the first one holds the program bytes put at $00:8000. On LoROM
  // offset 0x8000 becomes $81:8000, on HiROM $C0:8000. A 32 KB image gets only the end marker.
  for (size_t at = 0x8000; at < c.size; at += 0x8000) {
    uint32_t address = c.layout == RomBuilder::LoROM ? uint32_t(0x800000 | (at >> 15) << 16 | 0x8000 | (at & 0x7FFF))
                                                     : uint32_t(0xC00000 + at);
    marks.push_back(address);
  }
  size_t end = c.size - 1;
  // For the 40 KB LoROM image the last offset is 0x9FFF: bank $80 + 1, address $8000 + $1FFF, so
  // $81:9FFF.
  uint32_t last = c.layout == RomBuilder::LoROM ? uint32_t(0x808000 | (end >> 15) << 16 | (end & 0x7FFF))
                                                : uint32_t(0xC00000 + end);
  marks.push_back(last);
  // The byte is derived from its own address, so block starts all differ and a wrongly mapped bank
  // shows up: $81:8000 holds $5B, $82:8000 holds $58.
  for (uint32_t address : marks) rom.put8(address, uint8_t(address >> 16 ^ address >> 8 ^ address ^ 0x5A));
  std::vector<uint8_t> image = rom.build();
  ASSERT_EQ(image.size(), c.size + (c.copier ? 512 : 0));

  bool ok = false;
  std::string out = Load(image, &ok);
  ASSERT_TRUE(ok) << out;
  EXPECT_EQ(cart()->kind, c.layout == RomBuilder::LoROM ? kCartLoRom : kCartHiRom);
  // The image size counts neither the copier header nor the mirrored copies; rom_size below
  // includes the latter.
  EXPECT_EQ(cart()->rom_image_size, c.size);
  std::vector<uint8_t> plain(image.begin() + (c.copier ? 512 : 0), image.end());
  std::vector<uint8_t> mirrored = MirrorToPowerOfTwo(plain);
  // Must stop the test on a mismatch, because the comparison below reads mirrored.size() bytes
  // from the cartridge's ROM.
  ASSERT_EQ(cart()->rom_size, mirrored.size());
  // Only a power of two shares no bit with the number below it: 0x10000 & 0xFFFF is 0, but an
  // unmirrored 0xA000 & 0x9FFF would leave 0x8000.
  EXPECT_EQ((cart()->rom_size & (cart()->rom_size - 1)), 0u);
  EXPECT_TRUE(std::equal(mirrored.begin(), mirrored.end(), cart()->rom));
  EXPECT_EQ(cart()->sram_size, c.sram_kb * 1024);
  for (uint32_t address : marks)
    EXPECT_EQ(cart_read(cart(), uint8_t(address >> 16), uint16_t(address)),
              uint8_t(address >> 16 ^ address >> 8 ^ address ^ 0x5A))
        << std::hex << address;
  EXPECT_NE(out.find(std::string("[snes_load] name=") + c.name), std::string::npos) << out;
}

// Each name serves as ROM title and as test name, so it must be unique and made of letters, digits
// and underscores. Sizes that are no power of two, such as 40 KB or 2.75 MB, exercise the
// mirroring.
INSTANTIATE_TEST_SUITE_P(
    Sizes, RomLayouts,
    ::testing::Values(LayoutCase{"LO32K", RomBuilder::LoROM, 0x8000, false, 0},
                      LayoutCase{"LO40K", RomBuilder::LoROM, 40 * 1024, false, 2},
                      LayoutCase{"LO1M", RomBuilder::LoROM, 0x100000, false, 8},
                      LayoutCase{"LO1M_COPIER", RomBuilder::LoROM, 0x100000, true, 8},
                      LayoutCase{"LO1_5M", RomBuilder::LoROM, 0x180000, false, 32},
                      LayoutCase{"LO2_5M", RomBuilder::LoROM, 0x280000, false, 0},
                      LayoutCase{"LO3M_COPIER", RomBuilder::LoROM, 0x300000, true, 2},
                      LayoutCase{"HI64K", RomBuilder::HiROM, 0x10000, false, 0},
                      LayoutCase{"HI96K_COPIER", RomBuilder::HiROM, 0x18000, true, 8},
                      LayoutCase{"HI2_75M", RomBuilder::HiROM, 0x2C0000, false, 64},
                      LayoutCase{"HI4M_COPIER", RomBuilder::HiROM, 0x400000, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RomLoad, TooSmallIsRefused) {
  // One byte short of 32 KB, the smallest size loaded in the table above.
  std::vector<uint8_t> image(32767, 0);
  // Starts as true so that the check below proves the loader's own refusal.
  bool ok = true;
  std::string out = Load(image, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(out, "Failed to load rom: rom to small (32767 bytes)\n");
  EXPECT_EQ(cart()->kind, kCartNone);
}

TEST_F(RomLoad, HeaderScore) {
  RomBuilder good(RomBuilder::LoROM, 0x8000);
  good.vector_reset(0x8000).put8(0x008000, 0x78);
  RomBuilder bad(RomBuilder::LoROM, 0x8000);
  bad.vector_reset(0x0000).bad_checksum();
  std::vector<uint8_t> g = good.build(), b = bad.build();
  CartHeader hg, hb;
  readHeader(g.data(), g.size(), 0x7FC0, &hg);
  readHeader(b.data(), b.size(), 0x7FC0, &hb);
  // Whatever both headers earn alike cancels out, leaving 54 points for the reset vector, the
  // opcode it leads to and the checksum.
  EXPECT_EQ(hg.score - hb.score, 14 + 28 + 6 + 6);
  // The title comes back at its full 21 characters, padded with spaces.
  EXPECT_STREQ(hg.title, "TEST                 ");
  EXPECT_EQ(hg.mapping, 1);
  // A place the image is too small to hold keeps -50.
  CartHeader far;
  readHeader(g.data(), g.size(), 0xFFC0, &far);
  EXPECT_EQ(far.score, -50);
}

TEST_F(RomLoad, ExtendedHeaderFields) {
  RomBuilder rom(RomBuilder::HiROM, 0x10000);
  // The escape ends before the T, which is no hex digit. The unprintable byte 1 is expected back
  // as a dot.
  rom.title("EXT\x01TITLE").extended("AB", "WXYZ", 5, 2, 0x10).region(2);
  std::vector<uint8_t> image = rom.build();
  CartHeader h;
  readHeader(image.data(), image.size(), 0xFFC0, &h);
  EXPECT_EQ(h.header_kind, 3);
  EXPECT_STREQ(h.title, "EXT.TITLE            ");
  EXPECT_STREQ(h.maker_code, "AB");
  EXPECT_STREQ(h.game_code, "WXYZ");
  // The size byte is a shift: 1024 << 5 is 32768.
  EXPECT_EQ(h.exp_ram_size, 32768u);
  EXPECT_EQ(h.special_version, 2);
  EXPECT_EQ(h.chipset_subtype, 0x10);
  EXPECT_TRUE(h.pal);
  EXPECT_EQ(h.mapping, 2);
}

TEST_F(RomLoad, PoorlyScoredImageStillLoads) {
  std::vector<uint8_t> image(0x20000, 0);
  ASSERT_TRUE(Load(image));
  EXPECT_EQ(cart()->kind, kCartLoRom);
  EXPECT_EQ(cart()->sram_size, 0u);
  std::vector<uint8_t> noise(0x40000);
  uint32_t x = 12345;
  // A fixed seed gives the same noise on every run. Bits 16 to 23 are taken because the low bits
  // of such a generator repeat after short periods.
  for (uint8_t& b : noise) b = uint8_t((x = x * 1103515245 + 12345) >> 16);
  // These are the chipset bytes, 0x16 into a header at 0x7FC0 or 0xFFC0, each also 512 bytes
  // later, where a copier header would move it.
  for (size_t at : {0x7FD6, 0x81D6, 0xFFD6, 0x101D6}) noise[at] = 0x00;  // keep clear of the refused DSP boards
  ASSERT_TRUE(Load(noise));
  EXPECT_NE(cart()->kind, kCartNone);
}

struct BoardCase {
  const char* name;
  RomBuilder::Layout layout;
  uint8_t map, chipset;
  int subtype;  // -1: none
  bool extended;
  // Both bytes are shifts of 1 KB, so 3 means 8192. The second is written only for an extended
  // header.
  uint8_t sram_byte, exp_ram_byte;
  int kind;
  // Expected bytes after the loader's own rules: a plain board without a battery gets 0 despite a
  // size byte of 3, $0F is held to 512 KB, a SuperFX board with 0 gets 64 KB, and an expansion
  // byte of 4 wins over a size byte of 5, giving 16384.
  uint32_t sram;
};

void PrintTo(const BoardCase& c, std::ostream* os) { *os << c.name; }

class Boards : public RomLoad, public ::testing::WithParamInterface<BoardCase> {};

TEST_P(Boards, KindAndSaveRam) {
  const BoardCase& c = GetParam();
  RomBuilder rom(c.layout, 0x80000);
  rom.title(c.name).map_mode(c.map).chipset(c.chipset).sram_size_byte(c.sram_byte);
  // An extended header takes a sub-type in any case, so -1 is written as 0 there.
  if (c.extended) rom.extended("01", "TEST", c.exp_ram_byte, 0, uint8_t(c.subtype < 0 ? 0 : c.subtype));
  else if (c.subtype >= 0) rom.chipset_subtype(uint8_t(c.subtype));
  bool ok = false;
  std::string out = Load(rom.build(), &ok);
  ASSERT_TRUE(ok) << out;
  EXPECT_EQ(cart()->kind, c.kind) << out;
  EXPECT_EQ(cart()->sram_size, c.sram) << out;
  char line[96];
  // The newline closes the number; without it an expected kind 1 would also be found in a printed
  // 12.
  snprintf(line, sizeof(line), "-> cartType=%d\n", c.kind);
  EXPECT_NE(out.find(line), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Boards,
    ::testing::Values(
        BoardCase{"LOROM_NO_BATTERY", RomBuilder::LoROM, 0x20, 0x00, -1, false, 3, 0, kCartLoRom, 0},
        BoardCase{"LOROM_BATTERY", RomBuilder::LoROM, 0x20, 0x02, -1, false, 3, 0, kCartLoRom, 8192},
        BoardCase{"LOROM_HUGE_SRAM", RomBuilder::LoROM, 0x20, 0x02, -1, false, 0x0F, 0, kCartLoRom, 512 * 1024},
        BoardCase{"HIROM_FAST", RomBuilder::HiROM, 0x31, 0x02, -1, false, 5, 0, kCartHiRom, 32768},
        BoardCase{"SUPERFX_DEFAULT_RAM", RomBuilder::LoROM, 0x20, 0x13, -1, false, 0, 0, kCartSuperFx, 65536},
        BoardCase{"SUPERFX_HEADER_RAM", RomBuilder::LoROM, 0x20, 0x14, -1, false, 5, 0, kCartSuperFx, 32768},
        BoardCase{"SUPERFX_EXPANSION_RAM", RomBuilder::LoROM, 0x20, 0x15, -1, true, 5, 4, kCartSuperFx, 16384},
        BoardCase{"SA1", RomBuilder::LoROM, 0x23, 0x35, -1, false, 3, 0, kCartSa1, 8192},
        BoardCase{"CX4", RomBuilder::LoROM, 0x20, 0xF3, 0x10, true, 0, 0, kCartCx4, 0},
        BoardCase{"DSP1", RomBuilder::LoROM, 0x20, 0x03, -1, false, 0, 0, kCartDsp1, 0},
        BoardCase{"DSP1_BATTERY", RomBuilder::LoROM, 0x20, 0x03, -1, false, 1, 0, kCartDsp1, 2048},
        BoardCase{"SUPER MARIO KART", RomBuilder::HiROM, 0x31, 0x05, -1, false, 1, 0, kCartDsp1HiRom, 2048},
        BoardCase{"SDD1", RomBuilder::LoROM, 0x32, 0x43, -1, true, 3, 0, kCartSdd1, 8192},
        BoardCase{"STAR OCEAN", RomBuilder::LoROM, 0x31, 0x02, -1, false, 3, 0, kCartSdd1, 8192},
        BoardCase{"CUSTOM_CHIP", RomBuilder::LoROM, 0x20, 0xF5, 0x20, true, 0, 0, kCartLoRom, 1024}),
    [](const auto& info) {
      // Some names hold spaces because they are written as ROM titles, but GoogleTest refuses
      // spaces in test names, so only this copy is changed.
      std::string n = info.param.name;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

// An unknown sub-type is no refusal: the load succeeds and the warning gives the sub-type in hex,
// $20 as 20.
TEST_F(RomLoad, UnmodelledCustomChipWarns) {
  RomBuilder rom(RomBuilder::LoROM, 0x80000);
  rom.chipset(0xF5).extended("01", "TEST", 0, 0, 0x20);
  bool ok = false;
  std::string out = Load(rom.build(), &ok);
  EXPECT_TRUE(ok);
  EXPECT_NE(out.find("Warning! Unmodelled custom coprocessor ($FFBF sub-type 20)"), std::string::npos) << out;
}

TEST_F(RomLoad, UnsupportedDspBoardIsRefused) {
  RomBuilder rom(RomBuilder::LoROM, 0x80000);
  // The same chipset byte loads on the HiROM map in the table above, and $03 loads on LoROM; it is
  // the pairing that is refused.
  rom.chipset(0x05);  // DSP on a LoROM map without the DSP-1 LoROM chip byte
  bool ok = true;
  std::string out = Load(rom.build(), &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(out, "Failed to load rom: unsupported NEC DSP board (map=20, cartridge type=05)\n");
  EXPECT_EQ(cart()->kind, kCartNone);
}

TEST_F(RomLoad, ReloadReplacesTheCartridge) {
  RomBuilder first(RomBuilder::LoROM, 0x80000);
  first.chipset(0x13);
  ASSERT_TRUE(Load(first.build()));
  // The first cartridge must really have its coprocessor, or the null check after the second load
  // would prove nothing.
  EXPECT_NE(cart()->superfx, nullptr);
  RomBuilder second(RomBuilder::HiROM, 0x10000);
  second.sram_kb(2);
  ASSERT_TRUE(Load(second.build()));
  EXPECT_EQ(cart()->kind, kCartHiRom);
  EXPECT_EQ(cart()->superfx, nullptr);
  EXPECT_EQ(cart()->sram_size, 2048u);
}

// Public test ROMs, when the shared folder is there.
TEST_F(RomLoad, PublicTestRoms) {
  struct Case {
    const char* path;
    int kind;
  } cases[] = {{"testdata/roms/gilyon/cputest.sfc", kCartLoRom},
               {"testdata/roms/peterlemon/BANK/LoROMSlowROM/BANKLoROMSlowROM.sfc", kCartLoRom},
               {"testdata/roms/peterlemon/CHIP/GSU/GSUTest/ADC/GSUADC.sfc", kCartSuperFx}};
  int found = 0;
  for (const Case& c : cases) {
    std::filesystem::path path = std::filesystem::path(CYCLOVANE_SHARED_DIR) / c.path;
    std::ifstream in(path, std::ios::binary);
    // A missing file is passed over on its own; the test counts as skipped only when none was
    // found.
    if (!in) continue;
    found++;
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(Load(image)) << c.path;
    EXPECT_EQ(cart()->kind, c.kind) << c.path;
    // Holds only for files without a copier header, since the loader's image size leaves that out.
    EXPECT_EQ(cart()->rom_image_size, image.size()) << c.path;
  }
  if (!found) GTEST_SKIP() << "public test ROMs not found under " << CYCLOVANE_SHARED_DIR;
}

}  // namespace
