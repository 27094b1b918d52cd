// The fixed tile-block uploads: each block's ROM bytes in VRAM words
// $7A00-$7FFF, sent in the blank after the call's and written nowhere else,
// channel 7's registers, P given back; native against interpreted for both
// banks' copies; a deadline anywhere resumes (also at the rows after the
// wait) and ends alike.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/screen/tile_blocks.h"
#include "game/screen/tile_blocks_listing.h"
#include "snes/snes.h"
#include "tests/game/screen_helper_fixture.h"

namespace {

uint8_t RomByte(uint32_t addr24) { return uint8_t((addr24 * 13) ^ (addr24 >> 7)); }

struct Upload {
  const char* name;
  uint32_t entry;
  RecompFunc dispatcher;
  uint32_t block;
};
const Upload kUploads[] = {
    {"A, $83", 0x8394D0, Gfx_UploadTiles7A00A_FastRom, TileBlockA},
    {"A, $03", 0x0394D0, Gfx_UploadTiles7A00A, TileBlockA},
    {"B, $83", 0x8394FF, Gfx_UploadTiles7A00B_FastRom, TileBlockB},
    {"B, $03", 0x0394FF, Gfx_UploadTiles7A00B, TileBlockB},
};

class TileBlocksTest : public ScreenHelperTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::screen_tile_blocks::kListing);
    code(0x80FAC5, frame_wait_stand_in({.long_entry = true}), {false, true});
    std::vector<uint8_t> blocks(2 * TileBlockBytes);
    for (uint32_t i = 0; i < blocks.size(); i++) blocks[i] = RomByte(TileBlockB + i);
    rom().put(TileBlockB, blocks);
    boot();
  }
  // In a vertical blank of frame 0, m and P as given, VMAIN $80, VRAM around
  // the area marked.
  void prepare(bool m8, uint8_t p_bits) {
    screen_state(m8, p_bits);
    machine_write(0x2115, 0x80);
    machine_write(0x2116, 0xFF);  // word $79FF
    machine_write(0x2117, 0x79);
    machine_write(0x2118, 0xCD);
    machine_write(0x2119, 0xAB);
    start_at_line(240);
  }
};

TEST_F(TileBlocksTest, EachBlockFillsTheTopOfVramInTheNextBlankOnly) {
  const std::set<uint16_t> channel7 = {0x2116, 0x2117, 0x4370, 0x4371, 0x4372, 0x4373,
                                       0x4374, 0x4375, 0x4376, 0x420B};
  for (const Upload& u : kUploads) {
    SCOPED_TRACE(u.name);
    boot();
    prepare(true, 0xC3);
    ASSERT_EQ(run(native_call(u.entry, 3)).result, 0u);
    for (uint16_t w = 0; w < TileBlockBytes / 2; w++) {
      const uint32_t at = u.block + 2u * w;
      ASSERT_EQ(vram(uint16_t(TileBlockVram + w)), RomByte(at) | RomByte(at + 1) << 8) << "word " << w;
    }
    EXPECT_EQ(vram(0x79FF), 0xABCD);
    EXPECT_EQ(vram(0x0000), 0x0000);
    for (int c = 0; c < 256; c++) ASSERT_EQ(cgram(uint8_t(c)), 0) << c;
    const auto starts = writes_to(MDMAEN);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].value, 0x80);
    EXPECT_EQ(frame_of(starts[0].master), 1u) << "not in the blank of the call";
    EXPECT_GE(line_of(starts[0].master), 225u);
    for (const auto& a : reg_log()) {
      if (a.kind == 'w') {
        EXPECT_TRUE(channel7.count(a.address)) << std::hex << a.address;
      }
    }
    EXPECT_EQ(written(DMAP7), std::vector<uint8_t>{0x01});
    EXPECT_EQ(written(BBAD7), std::vector<uint8_t>{0x18});
    EXPECT_EQ(written(A1B7), std::vector<uint8_t>{0x07});
    EXPECT_EQ(cpu().P, 0xE3);
    EXPECT_EQ(cpu().X, TileBlockBytes);
    EXPECT_EQ(cpu().A & 0xFF, 0x80);
    EXPECT_EQ(cpu().S, 0x01FF);
    for (bool m8 : {true, false}) {  // m = 0: the interpreter, through the dispatcher
      EXPECT_TRUE(differential({u.entry, m8 ? native_at(u.entry) : u.dispatcher, 3}, [&] { prepare(m8, 0x00); }));
    }
    boot();
    prepare(false, 0x00);
    ASSERT_EQ(run({u.entry, u.dispatcher, 3}).result, 0u);
    EXPECT_EQ(cpu().m, 0) << "P back";
    EXPECT_EQ(vram(TileBlockVram), RomByte(u.block) | RomByte(u.block + 1) << 8);
  }
}

TEST_F(TileBlocksTest, ADeadlineAnywhereResumesAndEndsAlike) {
  for (const Upload& u : kUploads) {
    SCOPED_TRACE(u.name);
    const auto at = yields_end_alike(native_call(u.entry, 3), [&] { prepare(true, 0x00); }, 16);
    EXPECT_TRUE(at.count(u.entry));
  }
}

// A deadline that passes while the wait returns: the run yields at the
// block after the wait and resumes at the bank $03 row there (for the bank
// $83 copy through the mirror), ending as the whole run.
TEST_F(TileBlocksTest, AYieldRightAfterTheWaitResumesAtTheRowThere) {
  for (const Upload& u : kUploads) {
    SCOPED_TRACE(u.name);
    boot();
    prepare(true, 0x00);
    run(native_call(u.entry, 3));
    const GuestState whole = capture();
    const uint64_t dma = writes_to(MDMAEN)[0].master;
    const uint32_t after_wait = u.entry + 7;
    bool hit = false;
    for (uint64_t back = 300; back < 900 && !hit; back += 4) {
      boot();
      prepare(true, 0x00);
      const GuestResult first = run(native_call(u.entry, 3, dma - back));
      if (!first.yielded || first.resume_pc != after_wait) continue;
      hit = true;
      EXPECT_FALSE(resume().yielded);
      EXPECT_EQ(differs(capture(), whole), "");
    }
    EXPECT_TRUE(hit) << "no deadline fell between the wait's return and the block after it";
  }
}

}  // namespace
