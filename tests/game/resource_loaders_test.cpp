// The resource loaders on the menu video cartridge's directory: the edge
// cases of each loader as one table (raw and packed, VRAM, CGRAM, work RAM,
// the tile attribute, a resource across a bank end, 16-bit A on entry), P,
// DB and the scratch words on return, native against the interpreter, and a
// deadline inside the copy loops ending as an unbroken run.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "game/memory_map.h"
#include "game/resources/loaders.h"
#include "snes/ppu.h"
#include "tests/game/menu_video_cartridge.h"

namespace {

using namespace menu_video_cart;

// Word i of a resource, low byte first: i = 1 joins bytes 2 and 3.
uint16_t word_of(const Resource& r, uint32_t i) {
  return uint16_t(resource_byte(r, 2 * i) | resource_byte(r, 2 * i + 1) << 8);
}

// The checks reach the fixture through a LoaderTest& from inside a test class derived from it. C++
// refuses protected access by that path, so the members they use are made public here.
class LoaderTest : public MenuVideoTest {
 public:  // for the cases' checks
  using GameTest::cgram;
  using GameTest::cpu;
  using GameTest::vram;
  using GameTest::wram;
  using GameTest::wram16;
  using MenuVideoTest::written;

 protected:
  void prepare(uint8_t number, uint16_t x, uint16_t y = 0x2222, bool a16 = false) {
    menu_state();
    widths(!a16, false);
    set_p(uint8_t(cpu().P & ~0x04));  // interrupts enabled: the loaders mask and restore them
    // P carries the m and x bits as well, so the widths are set once more after the whole byte has
    // been written.
    widths(!a16, false);
    // The upper half of A is filled with $AB, so a loader entered with 16-bit A passes only if it
    // takes the number from the low byte: number 5 would arrive as $AB05.
    cpu().A = uint16_t(0xAB00 | number);
    cpu().X = x;
    cpu().Y = y;
    cpu().DB = 0x00;
  }
};

TEST_F(LoaderTest, TheEdgeCasesOfEveryLoader) {
  struct Case {
    const char* what;
    uint32_t entry;
    uint8_t number;
    uint16_t x, y;
    bool a16;
    uint8_t tile_attr;
    std::function<void(LoaderTest&)> check;
  };
  const Case cases[] = {
      {"a raw VRAM resource of length 2 writes one word", 0x82B1D8, kTwoBytes.number, 0x2000, 0,
       false, 0,
       [](LoaderTest& t) {
         EXPECT_EQ(t.vram(0x2000), word_of(kTwoBytes, 0));
         EXPECT_EQ(t.vram(0x2001), 0);
         EXPECT_EQ(t.written(0x2118).size(), 1u);
         EXPECT_EQ(t.written(0x2119).size(), 1u);
         EXPECT_EQ(t.cpu().X, 0);
         // Y ends one past the last source byte.
         EXPECT_EQ(t.cpu().Y, uint16_t(kTwoBytes.at + 2));
         EXPECT_EQ(t.wram(ResLoadBank), kTwoBytes.at >> 16);
       }},
      {"CGRAM from X = $0110 starts at colour $10", 0x82B180, kPalette32.number, 0x0110, 0,
       false, 0,
       [](LoaderTest& t) {
         EXPECT_EQ(t.written(0x2121), std::vector<uint8_t>{0x10});
         for (uint32_t c = 0; c < 16; c++) EXPECT_EQ(t.cgram(uint8_t(0x10 + c)), word_of(kPalette32, c)) << c;
         // Sixteen colours fill $10-$1F; a zero at $20 shows that the copy stopped there.
         EXPECT_EQ(t.cgram(0x20), 0);
         EXPECT_EQ(t.cpu().X, 0);
       }},
      {"ResTileAttr $04 adds to every high byte", 0x82B1AB, kTileAttrBytes.number, 0x3000,
       0, false, 0x04,
       [](LoaderTest& t) {
         // Both attribute cases read the same bytes. The stored high bytes $34 and $78 become $38
         // and $7C with $04, and $33 and $77 with $FF, since $34 + $FF = $133 is cut to eight
         // bits.
         EXPECT_EQ(t.vram(0x3000), 0x3812);
         EXPECT_EQ(t.vram(0x3001), 0x7C56);
       }},
      {"ResTileAttr $FF drops the carry", 0x82B1AB, kTileAttrBytes.number, 0x3000, 0,
       false, 0xFF,
       [](LoaderTest& t) {
         EXPECT_EQ(t.vram(0x3000), 0x3312);
         EXPECT_EQ(t.vram(0x3001), 0x7756);
       }},
      {"a raw resource across $1C:FFFF reads on at $1D:8000", 0x82B1D8, kAcrossBank.number,
       0x4000, 0, false, 0,
       [](LoaderTest& t) {
         EXPECT_EQ(t.vram(0x4000), word_of(kAcrossBank, 0));
         EXPECT_EQ(t.vram(0x4001), word_of(kAcrossBank, 1));
         // Two bytes, $8000 and $8001, came from the second bank, so Y stands at $8002 there.
         EXPECT_EQ(t.cpu().Y, 0x8002);
       }},
      {"a packed VRAM resource goes to the decompressor with its two words", 0x82B1D8,
       kPacked.number, 0x5000, 0, false, 0,
       [](LoaderTest& t) {
         EXPECT_EQ(t.wram(kDecompCalls), 1);
         // The stack grows downwards, so the word pushed last has the lowest address and comes
         // first in the recorded words.
         EXPECT_EQ(t.wram16(kDecompWords), uint16_t(kPacked.at >> 16));  // the bank word, pushed last
         EXPECT_EQ(t.wram16(kDecompWords + 2), uint16_t(kPacked.at));    // the source address
         EXPECT_EQ(t.written(0x2116), std::vector<uint8_t>{0x00});
         EXPECT_EQ(t.written(0x2117), std::vector<uint8_t>{0x50});
         EXPECT_TRUE(t.written(0x2118).empty());
       }},
      {"work RAM raw, X = 0, Y = $7F", 0x82B2DA, kWramImage.number, 0x0000, 0x007F, false, 0,
       [](LoaderTest& t) {
         EXPECT_EQ(t.written(0x2181), std::vector<uint8_t>{0x00});
         EXPECT_EQ(t.written(0x2182), std::vector<uint8_t>{0x00});
         // $2183 takes only the lowest bit of the bank: $7F gives 1, the upper 64 KB of work RAM,
         // which the test reads from index $10000.
         EXPECT_EQ(t.written(0x2183), std::vector<uint8_t>{0x01});
         for (uint32_t i = 0; i < kWramImage.length; i++) EXPECT_EQ(t.wram(0x10000 + i), resource_byte(kWramImage, i));
         EXPECT_EQ(t.cpu().X, 0);
       }},
      {"work RAM packed, X = 0, Y = $7F", 0x82B2DA, kPacked.number, 0x0000, 0x007F, false, 0,
       [](LoaderTest& t) {
         EXPECT_EQ(t.wram(kDecompCalls), 2);
         EXPECT_EQ(t.wram16(kDecompWords), 0x007F);      // the destination bank word, pushed last
         EXPECT_EQ(t.wram16(kDecompWords + 2), 0x0000);  // the destination address
         EXPECT_EQ(t.wram16(kDecompWords + 4), uint16_t(kPacked.at >> 16));
         EXPECT_EQ(t.wram16(kDecompWords + 6), uint16_t(kPacked.at));
         EXPECT_TRUE(t.written(0x2181).empty());
       }},
      {"VRAM entered with 16-bit A", 0x82B1D8, kTwoBytes.number, 0x2100, 0, true, 0,
       [](LoaderTest& t) {
         EXPECT_EQ(t.vram(0x2100), word_of(kTwoBytes, 0));
         EXPECT_EQ(t.cpu().m, 0);
       }},
      {"CGRAM entered with 16-bit A", 0x82B180, kPalette32.number, 0x0040, 0, true, 0,
       [](LoaderTest& t) {
         EXPECT_EQ(t.cgram(0x40), word_of(kPalette32, 0));
         EXPECT_EQ(t.cpu().m, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto prep = [&] {
      prepare(c.number, c.x, c.y, c.a16);
      wram(ResTileAttr) = c.tile_attr;
    };
    // A fresh machine for each case: checks such as an empty port log or a zero next to the copied
    // data would otherwise see what an earlier case wrote.
    boot();
    prep();
    const uint8_t p = cpu().P;
    ASSERT_EQ(run(native_call(c.entry, 3)).result, 0u);
    c.check(*this);
    EXPECT_EQ(cpu().DB, 0x00);
    EXPECT_EQ(cpu().S, 0x01FF);
    EXPECT_EQ(cpu().PB, 0x00);
    // The work RAM loader returns with 8-bit A and 16-bit index registers and leaves the
    // destination in the scratch words. The other loaders give back the m, x and interrupt bits
    // ($20, $10 and $04) they were entered with.
    if (c.entry == 0x82B2DA) {
      EXPECT_EQ(cpu().m, 1);
      EXPECT_EQ(cpu().x, 0);
      EXPECT_EQ(wram16(DpScratch + 2), c.x);
      EXPECT_EQ(wram16(DpScratch + 4), c.y);
    } else {
      EXPECT_EQ(cpu().P & 0x34, p & 0x34) << "m, x and the interrupt flag as at entry";
    }
    // The first run has changed registers and memory, so the comparison gets the preparation as a
    // function to apply again.
    EXPECT_TRUE(differential(native_call(c.entry, 3), prep));
  }
}

TEST_F(LoaderTest, ADeadlineInTheCopyLoopsResumesThroughTheBank02RowsAndEndsAlike) {
  struct Loop {
    uint32_t entry;
    uint8_t number;
    uint16_t x;
  };
  const Loop loops[] = {
      {0x82B1D8, kMenuSpriteTiles.number, 0x7000},
      {0x82B180, kSpritePalette1.number, 0x0000},
      {0x82B1AB, kMenuSpriteTiles.number, 0x6000},
      {0x82B2DA, kWramImage.number, 0x1000},
  };
  for (auto [entry, number, x] : loops) {
    SCOPED_TRACE(testing::Message() << "entry $" << std::hex << entry);
    // Y = $7E serves the work RAM entry, whose destination is then $7E:1000.
    const auto at = yields_end_alike(
        native_call(entry, 3), [&] { prepare(number, x, 0x007E); }, 40);
    // Without a minimum number of yields the test could pass although no deadline ever fell inside
    // a loop.
    EXPECT_GE(at.size(), 4u);
  }
}

}  // namespace
