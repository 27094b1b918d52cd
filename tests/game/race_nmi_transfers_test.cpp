// The race's NMI-time transfers: the sprite table to OAM, the reserved
// sprites and their high-table byte (and HDMA channel 1 rewriting that byte
// per view), the queued VRAM slots; native against the interpreter on the
// listings' bytes, and what each promises.
#include <gtest/gtest.h>

#include "game/memory_map.h"
#include "game/video/race_hdma.h"
#include "game/video/race_hdma_listing.h"
#include "game/video/sprite_transfers.h"
#include "game/video/sprite_transfers_listing.h"
#include "game/video/vram_slots.h"
#include "game/video/vram_slots_listing.h"
#include "snes/ppu.h"
#include "tests/game/menu_video_cartridge.h"

// The machine's switch for this game's HDMA to OAM data (snes/dma.h, whose
// DmaChannel record the memory map's DmaChannel() would hide).
extern uint8_t g_hdma_oamdata_at_10c;

namespace {

// Each test fills RAM and PPU state with computed patterns, runs a transfer routine through run(),
// and compares OAM, VRAM, registers and exit flags with the same patterns recomputed. The base
// fixture loads the listings and the entry registers, and the two derived fixtures each add a
// prepare() for their own routines. run() changes that state, so every differential comparison is
// handed a lambda that calls prepare() again. The HDMA test chains several runs on one machine
// instead, because the upload, the channel setup and the two waits must follow each other within
// it.
constexpr uint8_t kM8 = 0x20, kX8 = 0x10;

class RaceNmiTransfersTest : public MenuVideoTest {
 protected:
  void SetUp() override {
    MenuVideoTest::SetUp();
    code(listing::video_sprite_transfers::kListing);
    code(listing::video_vram_slots::kListing);
    code(listing::video_race_hdma::kListing);
    boot();
  }
  // A, X and Y get nonzero patterns that differ from the exit values, so an expectation such as A
  // = 0x0401 can't be met by a register the routine left alone.
  void nmi_state(uint8_t p) {
    menu_state();
    set_p(p);
    cpu().A = 0x3333;
    cpu().X = 0x4444;
    cpu().Y = 0x5555;
  }
  // An empty log gives 0 instead of calling back() on an empty vector, which is undefined. The
  // values expected here, 0x01 and 0x18, are nonzero, so a missing write still fails the check.
  static uint8_t last_of(const std::vector<uint8_t>& v) { return v.empty() ? 0 : v.back(); }
  // Keeps the order and the repeats of the writes, so comparing the whole vector also catches an
  // extra, missing or reordered register write.
  std::vector<uint16_t> written_registers() const {
    std::vector<uint16_t> v;
    for (const auto& a : reg_log())
      if (a.kind == 'w') v.push_back(a.address);
    return v;
  }
};

// ---------------------------------------------------------------- [SECTION] sprite transfers

class SpriteTransfersTest : public RaceNmiTransfersTest {
 protected:
  // 3 * i alone repeats every 256 bytes; i >> 7 shifts the pattern at each 128. Byte 0 is 0x11 and
  // byte 256 is 0x13, so a copy that wraps at a page shows up.
  static uint8_t buffer_byte(uint32_t i) { return uint8_t(0x11 + 3 * i + (i >> 7)); }
  static uint8_t old_oam_byte(uint32_t i) { return uint8_t(0xC4 ^ (5 * i)); }
  // Leaves OAM holding old_oam_byte() throughout and the buffer holding buffer_byte(), so each OAM
  // byte tells whether it was transferred. OAM's low table is stored as 256 words, low byte first,
  // with the 32 high-table bytes apart, following on as bytes 512 to 543.
  void prepare(uint8_t p, uint16_t oam_word, bool high) {
    nmi_state(p);
    for (uint32_t i = 0; i < RaceOamBufferSize; i++) wram(RaceOamBuffer + i) = buffer_byte(i);
    for (uint32_t i = 0; i < 256; i++) g_ppu->oam[i] = uint16_t(old_oam_byte(2 * i) | old_oam_byte(2 * i + 1) << 8);
    for (uint32_t i = 0; i < 32; i++) g_ppu->oam_high[i] = old_oam_byte(512 + i);
    g_ppu->oam_addr = uint8_t(oam_word);
    g_ppu->oam_in_high = high;
    g_ppu->oamaddl = uint8_t(oam_word);
    g_ppu->oamaddh = high;
    // The write toggle starts on the second byte of a word. A routine that didn't set the OAM
    // address first would begin halfway through a word.
    g_ppu->oam_second = 1;
  }
};

TEST_F(SpriteTransfersTest, DmaOamBufferFillsAllOfOamFromAnyAddress) {
  struct Case {
    Call call;
    uint8_t p;
    uint16_t oam_word;
    bool high;
  };
  // Each entry runs once with an 8-bit and once with a 16-bit accumulator, and once with the OAM
  // address in the low table and once in the high table.
  const Case cases[] = {
      {row_call(kNmi_DmaOamBuffer_Long, 3), kM8, 0x00, false},
      {row_call(kNmi_DmaOamBuffer_Long, 3), 0, 0x7F, true},
      {row_call(kNmi_DmaOamBuffer), kM8, 0x40, false},
      {row_call(kNmi_DmaOamBuffer), 0, 0x0C, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.call.entry24 << " p " << int(c.p) << " OAM word " << c.oam_word);
    boot();
    prepare(c.p, c.oam_word, c.high);
    ASSERT_EQ(run(c.call).result, 0u);
    for (uint16_t i = 0; i < RaceOamBufferSize; i++) ASSERT_EQ(oam_byte(i), buffer_byte(i)) << i;
    EXPECT_EQ(cpu().A, 0x0401);
    // Holds for the cases entered with p = 0 as well, so the routine switches to an 8-bit
    // accumulator itself and callers can't count on their own width afterwards.
    EXPECT_EQ(cpu().m, 1);
    EXPECT_EQ(cpu().x, 0);
    // One write with bit 0 set: a single DMA on channel 0 carries both the low and the high table.
    EXPECT_EQ(written(0x420B), std::vector<uint8_t>{0x01});
    EXPECT_TRUE(differential(c.call, [&] { prepare(c.p, c.oam_word, c.high); }));
  }
}

TEST_F(SpriteTransfersTest, ReservedSpritesChangeOnlyTheirSeventeenBytesAndLeaveOamaddOnTheHighByte) {
  for (const Call& call :
       {row_call(kNmi_UploadReservedSprites_Long, 3), row_call(kNmi_UploadReservedSprites)}) {
    SCOPED_TRACE(testing::Message() << std::hex << call.entry24);
    boot();
    prepare(kM8, 0x33, false);
    ASSERT_EQ(run(call).result, 0u);
    const uint16_t first = uint16_t(RaceReservedSprites - RaceOamBuffer);  // byte 384: sprite 96
    const uint16_t high = uint16_t(RaceReservedHigh - RaceOamBuffer);      // byte 536: high-table byte 24
    for (uint16_t i = 0; i < RaceOamBufferSize; i++) {
      // Four sprites of four bytes each make 16 bytes, sprites 96 to 99. Their two high bits
      // apiece share one high-table byte, the seventeenth.
      const bool reserved = (i >= first && i < first + 16) || i == high;
      ASSERT_EQ(oam_byte(i), reserved ? buffer_byte(i) : old_oam_byte(i)) << i;
    }
    EXPECT_EQ(written(0x2104).size(), 17u);
    // OAMADD counts words: 0x010C is 268, and 268 * 2 = 536, the reserved high-table byte. Bit 8
    // selects the high table and 0x0C is word 12 within it, bytes 24 and 25.
    EXPECT_EQ(g_ppu->oamaddl, 0x0C);
    EXPECT_EQ(g_ppu->oamaddh, 0x01);
    EXPECT_EQ(cpu().A, 0x0100 | buffer_byte(high));
    EXPECT_EQ(cpu().m, 1);
    EXPECT_TRUE(differential(call, [&] { prepare(kM8, 0x33, false); }));
  }
}

// With HDMA channel 1 running as the race sets it up, the two data bytes of
// its table land in high-table byte 24 (sprites 96-99), one per view.
TEST_F(SpriteTransfersTest, ChannelOneRewritesTheReservedHighByteForEachView) {
  // The member initializer reads the old setting before the constructor body changes it. The
  // destructor puts it back even when a failed ASSERT returns early, so other tests don't inherit
  // the switch.
  struct HdmaToOamHighByte {  // as the program sets it for this game
    uint8_t saved = g_hdma_oamdata_at_10c;
    HdmaToOamHighByte() { g_hdma_oamdata_at_10c = 1; }
    ~HdmaToOamHighByte() { g_hdma_oamdata_at_10c = saved; }
  } on;
  // Vertical blank: channel 1 on; then until the V counter reaches `line`.
  code(0x009000, R"(
          v1: lda $4212
              bpl v1
              lda #$02
              sta $420C
          v2: lda $4212
              bmi v2
          l1: lda $213F
              lda $2137
              lda $213D
              cmp #$3C
              bcc l1
              rts
  )");
  code(0x009100, R"(
          l2: lda $213F
              lda $2137
              lda $213D
              cmp #$96
              bcc l2
              rts
  )");
  boot();
  prepare(kM8, 0, false);
  // The upload comes first so that byte 24 starts with the buffer's value; the check after
  // kRace_InitHdma shows that setting the channel up does not yet change it.
  ASSERT_EQ(run(row_call(kNmi_UploadReservedSprites)).result, 0u);
  widths(true, true);
  g_sram[SaveRaceMode & 0xFFFF] = 0;
  ASSERT_EQ(run(row_call(kRace_InitHdma)).result, 0u);
  EXPECT_EQ(g_ppu->oam_high[24], buffer_byte(uint16_t(RaceReservedHigh - RaceOamBuffer)));
  // Poked after kRace_InitHdma has run, so that nothing the setup stores here can replace the two
  // test values.
  wram(0x7E206D) = 0xAA;  // the upper view's byte
  wram(0x7E206F) = 0x5F;  // the lower view's
  ASSERT_EQ(run({0x009000, nullptr}).result, 0u);
  EXPECT_EQ(g_ppu->oam_high[24], 0xAA) << "line " << line_of(cpu().master_cycles);
  ASSERT_EQ(run({0x009100, nullptr}).result, 0u);
  EXPECT_EQ(g_ppu->oam_high[24], 0x5F) << "line " << line_of(cpu().master_cycles);
  // The neighbours keep the old pattern, so repeated transfers down the screen don't walk on
  // through the high table.
  for (int k = 0; k < 32; k++) {
    if (k != 24) {
      EXPECT_EQ(g_ppu->oam_high[k], old_oam_byte(512 + uint32_t(k))) << k;
    }
  }
}

// ---------------------------------------------------------------- [SECTION] VRAM slots

class VramSlotsTest : public RaceNmiTransfersTest {
 protected:
  static constexpr uint16_t kOldVram = 0xDEAD;
  static uint16_t source(int n) { return uint16_t(0x1000 + 0x40 * n); }
  // Lengths run from 8 to 36 bytes, all even and below the 0x40 bytes between sources, so blocks
  // never overlap and each fills whole VRAM words.
  static uint16_t count(int n) { return uint16_t(8 + 4 * n); }
  static uint16_t vram_at(int n) { return uint16_t(0x2000 + 0x100 * n); }
  // The largest value is 0x94 (slot 7, byte 35), so no transferred word can equal kOldVram. Slot 2
  // starts with 0x21, 0x22, which must arrive as the word 0x2221.
  static uint8_t byte(int n, uint32_t i) { return uint8_t(0x10 * n + i + 1); }
  // The slots' cells; request words as given, counts with a high byte the
  // flush must not read.
  void prepare(uint16_t screen_mode, const uint16_t (&requests)[8]) {
    nmi_state(kM8);
    wram(RaceScreenMode) = uint8_t(screen_mode);
    wram(RaceScreenMode + 1) = uint8_t(screen_mode >> 8);
    for (int n = 0; n < 8; n++) {
      const uint16_t cell = uint16_t(2 * n);
      poke(VramSlotSource + cell, {uint8_t(source(n)), uint8_t(source(n) >> 8)});
      poke(VramSlotCount + cell, {uint8_t(count(n)), 0x7F});
      poke(VramSlotRequest + cell, {uint8_t(requests[n]), uint8_t(requests[n] >> 8)});
      poke(VramSlotVram + cell, {uint8_t(vram_at(n)), uint8_t(vram_at(n) >> 8)});
      // Only the low byte belongs in $2115; a 16-bit store there would carry 0x33 into $2116, the
      // VRAM address.
      poke(VramSlotMode + cell, {0x80, 0x33});
      for (uint32_t i = 0; i < count(n); i++) wram(source(n) + i) = byte(n, i);
      for (uint32_t w = 0; w < 0x40; w++) g_ppu->vram[vram_at(n) + w] = kOldVram;
    }
  }
};

TEST_F(VramSlotsTest, ServesPendingSlotsFromTheTopAndLeavesTheRest) {
  struct Case {
    const char* what;
    uint16_t screen_mode;
    uint16_t requests[8];
  };
  const Case cases[] = {
      {"all empty, two views", 0x0001, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"all pending, two views", 0x0001, {1, 1, 1, 1, 1, 1, 1, 1}},
      {"all pending, mode $0100", 0x0100, {1, 1, 1, 1, 1, 1, 1, 1}},
      {"all pending, one view", 0x0000, {1, 1, 1, 1, 1, 1, 1, 1}},
      {"high bytes only and mixed", 0x0080, {0x0100, 1, 0, 0xFF01, 0x8000, 1, 0, 0x0101}},
      {"one view, upper slots", 0x0000, {0, 0x0100, 0, 1, 1, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The index comes from the element's address, so c has to stay a reference into cases. Even
    // cases take the long entry, odd ones the other.
    const Call call = (&c - cases) % 2 ? row_call(kNmi_FlushVramDmaSlots)
                                       : row_call(kNmi_FlushVramDmaSlots_Long, 3);
    boot();
    prepare(c.screen_mode, c.requests);
    ASSERT_EQ(run(call).result, 0u);
    // These four setup writes happen even with no slot pending. $4306 is written only here, so
    // each slot's length varies by its low byte alone.
    std::vector<uint16_t> expected = {0x4300, 0x4301, 0x4306, 0x4304};
    for (int n = 7; n >= 0; n--) {
      SCOPED_TRACE(testing::Message() << "slot " << n);
      // A request counts by its low byte, but the screen mode by its whole word: 0x0100 and 0x0080
      // both admit slots 4 to 7. Request 0x8000 is skipped and kept, while 0xFF01 is served and
      // cleared to 0 in both bytes.
      const bool served = (c.requests[n] & 0xFF) && (n <= 3 || c.screen_mode != 0);
      EXPECT_EQ(wram16(VramSlotRequest + 2 * n), served ? 0 : c.requests[n]);
      for (uint32_t w = 0; w < 0x40; w++) {
        uint16_t want = kOldVram;
        if (served && w < count(n) / 2u) want = uint16_t(byte(n, 2 * w) | byte(n, 2 * w + 1) << 8);
        ASSERT_EQ(g_ppu->vram[vram_at(n) + w], want) << w;
      }
      if (served) expected.insert(expected.end(), {0x2116, 0x2117, 0x4302, 0x4303, 0x4305, 0x2115, 0x420B});
    }
    EXPECT_EQ(written_registers(), expected);
    EXPECT_EQ(last_of(written(0x4300)), 0x01);
    EXPECT_EQ(last_of(written(0x4301)), 0x18);
    EXPECT_EQ(cpu().m, 0);
    EXPECT_EQ(cpu().x, 0);
    // Native against the interpreter at either ROM speed, and entered with
    // a direct page off zero (the interpreter's run).
    for (uint8_t memsel : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "MEMSEL " << int(memsel));
      EXPECT_TRUE(differential(call, [&] {
        prepare(c.screen_mode, c.requests);
        g_memsel = memsel;
      }));
    }
    EXPECT_TRUE(differential(row_call(kNmi_FlushVramDmaSlots), [&] {
      prepare(c.screen_mode, c.requests);
      cpu().D = 0x0100;
    }));
  }
  yields_end_alike(
      row_call(kNmi_FlushVramDmaSlots_Long, 3),
      [&] {
        // Slots 1 and 4 are empty, so the yields fall among both served and skipped slots, in the
        // lower and the upper half.
        prepare(0x0001, {1, 0, 1, 1, 0, 1, 1, 1});
      },
      40);
}

}  // namespace
