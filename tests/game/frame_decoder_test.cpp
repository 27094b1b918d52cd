// The animation frame decoder on a synthetic frame table and tile banks:
// every cell against the tile its mask bit and word name (the bus read
// back as the oracle), the masks' edge cases, big-endian tile words, the
// record's bank byte, the gaps between the strips untouched, DP and
// registers back; native against interpreted for both banks; a deadline
// anywhere resumes and ends alike.
#include <gtest/gtest.h>

#include <vector>

#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/screen/frame_decoder.h"
#include "game/screen/frame_decoder_listing.h"
#include "tests/game/screen_helper_fixture.h"

namespace {

constexpr uint16_t kBuffer = AnimTileBuffer;  // every caller's AnimBufferBase

// An AnimFrame record of the synthetic ROM: where it lies and its bytes (the
// 4-byte cell mask, then one tile word per set bit, high byte first).
struct AnimFrame {
  const char* name;
  uint32_t record;  // 24-bit address of the record
  std::vector<uint8_t> bytes;
};

// A record's position here is its frame number: SetUp writes the table in this order and the tests
// pass the index in X, so a new record belongs at the end. The deadline test counts on number 4.
std::vector<AnimFrame> Frames() {
  std::vector<AnimFrame> f;
  // The two bytes after the mask are bait: with no bit set no word may be taken, and all 30 cells
  // get word 0.
  f.push_back({"all-zero mask", 0x219000, {0x00, 0x00, 0x00, 0x00, 0x12, 0x34}});
  std::vector<uint8_t> all = {0xFF, 0xFF, 0xFF, 0xFF};
  for (int k = 0; k < 32; k++) {  // 30 words, then two the decoder never reads
    all.push_back(uint8_t(k / 3));
    all.push_back(uint8_t(k * 37));
  }
  f.push_back({"all 30 bits and the two unused", 0x219100, all});
  f.push_back({"big-endian word $0405", 0x219200, {0x80, 0x00, 0x00, 0x00, 0x04, 0x05}});
  // Cell 29 is bit 2 of the fourth mask byte, hence $04. Word $FFFF asks for bank $27 + $3F = $66
  // and tile $3FF, the last 32 bytes of that bank.
  f.push_back({"cell 29 alone, word $FFFF", 0x219300, {0x00, 0x00, 0x00, 0x04, 0xFF, 0xFF}});
  f.push_back({"record in bank $00 (bank byte $DD)", 0x00C000, {0xA5, 0x0F, 0x3C, 0x00, 0x04, 0x00, 0x08, 0x01,
                                                                   0x0C, 0x02, 0x10, 0x03, 0x00, 0x04, 0x01, 0x05,
                                                                   0x02, 0x06, 0x03, 0x07, 0x04, 0x08, 0x05, 0x09,
                                                                   0x06, 0x0A, 0x07, 0x0B}});
  return f;
}

// The product alone repeats every 256 bytes; the shifted term makes neighbouring banks differ.
// Tile 5 starts with $A0 in bank $28 but with $20 in bank $27.
uint8_t TileByte(uint32_t addr24) { return uint8_t(addr24 * 7 + (addr24 >> 9)); }

class FrameDecoderTest : public ScreenHelperTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::screen_frame_decoder::kListing);
    std::vector<uint8_t> table;
    for (const AnimFrame& f : Frames()) {
      table.push_back(uint8_t(f.record));
      table.push_back(uint8_t(f.record >> 8));
      // The subtraction wraps in eight bits, so a record in bank $00 gets a bank byte above $7F.
      table.push_back(uint8_t((f.record >> 16) - AnimFrameBankBias));
      rom().put(f.record, f.bytes);
    }
    rom().put(AnimFrameTable, table);
    for (uint32_t bank = AnimTileBase >> 16; bank <= 0x2A; bank++) {
      std::vector<uint8_t> tiles(0x8000);
      for (uint32_t i = 0; i < tiles.size(); i++) tiles[i] = TileByte(bank << 16 | (0x8000 + i));
      rom().put(bank << 16 | 0x8000, tiles);
    }
    boot();
  }
  void prepare(uint16_t frame, bool m8) {
    widths(m8, false);
    // Runs after widths() and keeps its m and x bits ($30); N, V, Z and C are set, decimal mode
    // and the interrupt mask cleared.
    set_p(uint8_t((cpu().P & 0x30) | 0xC3));
    cpu().A = 0x1234;
    cpu().X = frame;
    cpu().Y = 0x5678;
    cpu().DB = 0x80;
    // MVN with its two bank operands, then RTL. The decoder patches the operands, destination bank
    // first, so they start at zero for each run.
    poke(RamMvnStub, {0x54, 0x00, 0x00, 0x6B});
    for (uint16_t i = 0; i < 0x100; i++) wram(i) = uint8_t(0x90 + i);
    wram(AnimBufferBase) = uint8_t(kBuffer);
    wram(AnimBufferBase + 1) = uint8_t(kBuffer >> 8);
    for (uint16_t i = 0; i < 0xA00; i++) wram(kBuffer + i) = 0xEE;
  }
  // The tile words the frame's cells take, from its record.
  static std::vector<uint16_t> words(const AnimFrame& f) {
    std::vector<uint16_t> w(30);
    size_t next = 4;
    // Bits count from the top of each byte. A set bit takes the next word; a clear one takes none
    // and leaves word 0, the first tile of bank $27.
    for (int k = 0; k < 30; k++) {
      if (f.bytes[k / 8] >> (7 - k % 8) & 1) {
        w[k] = uint16_t(f.bytes[next] << 8 | f.bytes[next + 1]);
        next += 2;
      }
    }
    return w;
  }
  uint8_t bus(uint32_t addr24) { return cpu_read8(&cpu(), uint8_t(addr24 >> 16), uint16_t(addr24)); }
};

TEST_F(FrameDecoderTest, EachCellTakesTheTileItsBitAndWordName) {
  const std::vector<AnimFrame> frames = Frames();
  for (uint32_t entry : {0x838E3Au, 0x038E3Au}) {
    const RecompFunc f = native_at(entry);
    for (uint16_t n = 0; n < frames.size(); n++) {
      SCOPED_TRACE(testing::Message() << std::hex << entry << ", " << frames[n].name);
      boot();
      prepare(n, true);
      std::vector<uint8_t> dp_before(0x100);
      for (int i = 0; i < 0x100; i++) dp_before[i] = wram(uint32_t(i));
      ASSERT_EQ(run({entry, f, 3}).result, 0u);
      const std::vector<uint16_t> w = words(frames[n]);
      std::vector<bool> cell_byte(0xA00);
      for (int k = 0; k < 30; k++) {
        // The top six bits pick the bank, the low ten the tile: $0405 gives bank $28 and offset 5
        // * 32, so $2880A0.
        const uint32_t source = (AnimTileBase + (uint32_t(w[k] >> 10) << 16)) + 32u * (w[k] & 0x3FF);
        // Six cells of 32 bytes fill 192 bytes of a 512-byte row, leaving a gap of 320. Cell 29
        // lands at 4 * 512 + 5 * 32 = $8A0.
        const uint16_t at = uint16_t(kBuffer + 512 * (k / 6) + 32 * (k % 6));
        for (int b = 0; b < 32; b++) {
          ASSERT_EQ(wram(at + b), bus(source + b)) << "cell " << k << " byte " << b << ", word $" << w[k];
          cell_byte[at + b - kBuffer] = true;
        }
      }
      for (uint16_t i = 0; i < 0xA00; i++) {
        if (cell_byte[i]) continue;
        ASSERT_EQ(wram(kBuffer + i), 0xEE) << "gap byte $" << std::hex << kBuffer + i;
      }
      for (uint16_t d : {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x84, 0x85, 0x95, 0x96})
        EXPECT_EQ(wram(d), dp_before[d]) << "DP $" << std::hex << d;
      // The counters stop one step past cell 29: the column has wrapped to 0 and the row has gone
      // on to 5.
      EXPECT_EQ(wram16(AnimCellColumn), 0);
      EXPECT_EQ(wram16(AnimCellRow), 5);
      EXPECT_EQ(wram(AnimTileSource + 2), 0x27 + (w[29] >> 10)) << "cell 29's bank";
      EXPECT_EQ(wram16(AnimBufferBase), kBuffer);
      // MVN counts A down through zero, so it ends at $FFFF.
      EXPECT_EQ(cpu().A, 0xFFFF);
      EXPECT_EQ(cpu().X, n);
      // Y is not preserved: the $5678 from prepare() is gone and the word at DP $84 is left in it.
      EXPECT_EQ(cpu().Y, uint16_t(dp_before[0x84] | dp_before[0x85] << 8));
      EXPECT_EQ(cpu().DB, 0x80);
      EXPECT_EQ(cpu().m, 1);
      EXPECT_EQ(cpu().x, 0);
      EXPECT_EQ(cpu().S, 0x01FF);
      EXPECT_EQ(wram(RamMvnStub + 1), 0x00);
      EXPECT_EQ(wram(RamMvnStub + 2), 0x27 + (w[29] >> 10));
      for (bool m8 : {true, false}) {  // through the dispatcher: the variant for the width
        EXPECT_TRUE(differential({entry, m8 ? f : (entry >> 16 == 0x83 ? Anim_DecodeFrame_FastRom : Anim_DecodeFrame), 3},
                                 [&] { prepare(n, m8); }));
      }
    }
  }
}

TEST_F(FrameDecoderTest, FramesPastTheTableReadWhatTheBusGives) {
  // At three bytes an entry, frame $2AAB lies $8001 bytes past the table's start. No result is
  // predicted; the native and interpreted runs only have to agree.
  EXPECT_TRUE(differential(row_call(kAnim_DecodeFrame_FastRom, 3), [&] { prepare(0x2AAB, true); }));
}

TEST_F(FrameDecoderTest, TheCopierAloneTakesTheCellFromTheCounters) {
  boot();
  prepare(0, true);
  cpu().A = 0x0405;  // tile 5 of bank $28
  // MVN loads DB with the destination bank, so a value other than the work-RAM bank shows that the
  // copier puts the caller's back.
  cpu().DB = 0x21;
  poke(AnimCellColumn, {2, 0, 3, 0});  // column 2, row 3
  ASSERT_EQ(run(row_call(kGfx_CopyRomTileToWram_FastRom, 3)).result, 0u);
  const uint16_t at = uint16_t(kBuffer + 3 * 512 + 2 * 32);
  for (int b = 0; b < 32; b++) ASSERT_EQ(wram(at + b), TileByte(0x2880A0 + b)) << b;
  EXPECT_EQ(wram16(AnimTileSource), 0x80A0);
  EXPECT_EQ(wram(AnimTileSource + 2), 0x28);
  EXPECT_EQ(wram16(DpScratch + 8), at);
  EXPECT_EQ(cpu().A, 0xFFFF);
  // MVN leaves X and Y one past the last byte copied, 32 beyond where each began.
  EXPECT_EQ(cpu().X, 0x80A0 + 32);
  EXPECT_EQ(cpu().Y, at + 32);
  EXPECT_EQ(cpu().DB, 0x21);
  EXPECT_TRUE(differential(row_call(kGfx_CopyRomTileToWram_FastRom, 3), [&] {
    prepare(0, true);
    cpu().A = 0x0405;
    cpu().DB = 0x21;
  }));
}

TEST_F(FrameDecoderTest, ADeadlineAnywhereResumesAndEndsAlike) {
  // Frame 4 has 12 of its 30 bits set, so the interrupted loop goes through cells with and without
  // a word of their own.
  const auto at =
      yields_end_alike(row_call(kAnim_DecodeFrame_FastRom, 3), [&] { prepare(4, true); }, 40);
  EXPECT_TRUE(at.count(0x838EA0) || at.count(0x838EB7) || at.count(0x838EBC)) << "in the cell loop";
}

}  // namespace
