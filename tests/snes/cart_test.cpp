// Cartridge mapping by board kind: ROM, save RAM, coprocessor windows and
// direct ROM pointers.
#include <gtest/gtest.h>

#include <vector>

#include "base/state_stream.h"
#include "snes/cart.h"

namespace {

// ROM whose bytes name their own offset: byte n = (n >> 16) ^ (n >> 8) ^ n.
std::vector<uint8_t> CountingRom(size_t size) {
  // The three address bytes are folded together so that neighbouring banks differ: with the low
  // byte alone, 0x001234 and 0x011234 would both give 0x34, but here they give 0x26 and 0x27. The
  // fold is not unique per offset, so a match is strong evidence rather than proof of the address.
  std::vector<uint8_t> rom(size);
  for (size_t i = 0; i < size; i++) rom[i] = uint8_t((i >> 16) ^ (i >> 8) ^ i);
  return rom;
}
// Must use the same formula as CountingRom. It knows nothing of the image size, so callers reduce
// mirrored offsets themselves.
uint8_t RomByte(uint32_t offset) { return uint8_t((offset >> 16) ^ (offset >> 8) ^ offset); }

class CartTest : public ::testing::Test {
 protected:
  // May be called repeatedly on one cart to swap boards. The vector dies on return, so later reads
  // cannot depend on its buffer. A failed ASSERT_TRUE leaves just this helper, and the test body
  // carries on.
  void Load(int kind, size_t rom_size, uint32_t sram_size) {
    std::vector<uint8_t> rom = CountingRom(rom_size);
    ASSERT_TRUE(cart_load(cart_, kind, rom.data(), uint32_t(rom.size()), sram_size));
  }
  void TearDown() override { cart_free(cart_); }
  uint64_t clock_ = 0;
  // GoogleTest builds a new fixture for each test, so a test starts with an empty cart until it
  // calls Load.
  Cart* cart_ = cart_init(nullptr);
};

TEST_F(CartTest, NoCartridge) {
  EXPECT_EQ(cart_->kind, kCartNone);
  EXPECT_EQ(cart_read(cart_, 0x00, 0x8000), 0);
  cart_write(cart_, 0x70, 0x0000, 1);
  EXPECT_EQ(cart_getRomPtr(cart_, 0x00, 0x8000), nullptr);
  EXPECT_EQ(cart_read(nullptr, 0, 0), 0);
  EXPECT_STREQ(cart_kind_name(kCartNone), "unknown");
  EXPECT_STREQ(cart_kind_name(kCartDsp1HiRom), "dsp1_hirom");
  EXPECT_STREQ(cart_kind_name(9), "unknown");
}

TEST_F(CartTest, LoRomWithSaveRam) {
  Load(kCartLoRom, 0x100000, 0x2000);
  // With 8 KB of save RAM the index keeps the low 13 bits, so 0x0005, 0x2005 and 0x6005 all reach
  // byte 5.
  cart_write(cart_, 0x77, 0x0005, 0xA5);
  // Every LoROM save-RAM bank and every 8 KB step show the same bytes.
  for (auto [bank, offset] : {std::pair{0x70, 0x2005}, {0x7D, 0x0005}, {0xF0, 0x0005}, {0xFF, 0x6005}}) {
    EXPECT_EQ(cart_read(cart_, uint8_t(bank), uint16_t(offset)), 0xA5) << std::hex << bank << ":" << offset;
  }
  EXPECT_EQ(cart_->sram[5], 0xA5);
  EXPECT_EQ(cart_read(cart_, 0x00, 0x7FFF), 0);  // not ROM
  // LoROM drops address bit 15: (0x40 << 15) | 0x7FFF is 0x207FFF, which the 1 MB image mirrors
  // down to 0x7FFF.
  EXPECT_EQ(cart_read(cart_, 0x40, 0x7FFF), RomByte(0x207FFF % 0x100000));
  EXPECT_EQ(cart_read(cart_, 0x80, 0x8000), RomByte(0));
  EXPECT_EQ(cart_read(cart_, 0x00, 0x8000), RomByte(0));
  // Bank bit 7 is ignored, so 0x9F acts as 0x1F and (0x1F << 15) | 0x7FFF is the last byte of the
  // image.
  EXPECT_EQ(cart_read(cart_, 0x9F, 0xFFFF), RomByte(0x0FFFFF));
  EXPECT_EQ(cart_read(cart_, 0x70, 0x8000), RomByte(0x380000 % 0x100000));  // upper half of an SRAM bank is ROM
  // ROM is never written.
  cart_write(cart_, 0x00, 0x8000, 0xFF);
  EXPECT_EQ(cart_read(cart_, 0x00, 0x8000), RomByte(0));
  // Direct pointers agree with reads, and are null over save RAM.
  EXPECT_EQ(*cart_getRomPtr(cart_, 0x85, 0x9234), cart_read(cart_, 0x85, 0x9234));
  EXPECT_EQ(cart_getRomPtr(cart_, 0x70, 0x0000), nullptr);
  EXPECT_EQ(cart_getRomPtr(cart_, 0x00, 0x6000), nullptr);
  EXPECT_NE(cart_getRomPtr(cart_, 0x40, 0x0000), nullptr);
}

TEST_F(CartTest, LoRomWithoutSaveRamReadsRomInSaveRamBanks) {
  Load(kCartLoRom, 0x80000, 0);
  EXPECT_EQ(cart_->sram, nullptr);
  // 0x380000 is exactly seven times the 512 KB image, so the expected offset is 0. The non-null
  // pointer below shows that ROM answers here.
  EXPECT_EQ(cart_read(cart_, 0x70, 0x0000), RomByte(0x380000 % 0x80000));
  EXPECT_NE(cart_getRomPtr(cart_, 0x70, 0x0000), nullptr);
  cart_write(cart_, 0x70, 0x0000, 0x55);  // nowhere to go
  EXPECT_EQ(cart_read(cart_, 0x70, 0x0000), RomByte(0x380000 % 0x80000));
}

TEST_F(CartTest, HiRom) {
  Load(kCartHiRom, 0x400000, 0x2000);
  cart_write(cart_, 0x20, 0x6000, 0x3C);
  EXPECT_EQ(cart_read(cart_, 0x00, 0x6000), 0x3C);  // (0x20 & 0x3F) << 13 wraps to index 0
  EXPECT_EQ(cart_->sram[0], 0x3C);
  EXPECT_EQ(cart_read(cart_, 0xC0, 0x0000), RomByte(0));
  EXPECT_EQ(cart_read(cart_, 0x00, 0x5FFF), 0);
  EXPECT_EQ(cart_read(cart_, 0x00, 0x8000), RomByte(0x8000));
  // HiROM keeps six bank bits and the full 16-bit address: 0xFF becomes 0x3F, giving 0x3FFFFF, the
  // end of the 4 MB image.
  EXPECT_EQ(cart_read(cart_, 0xFF, 0xFFFF), RomByte(0x3FFFFF));
  EXPECT_EQ(cart_read(cart_, 0x41, 0x1234), RomByte(0x011234));
  EXPECT_EQ(cart_getRomPtr(cart_, 0x00, 0x6000), nullptr);
  EXPECT_EQ(*cart_getRomPtr(cart_, 0x41, 0x1234), RomByte(0x011234));
}

TEST_F(CartTest, NoPointerIntoWorkRamBanks) {
  // Walking the kinds as integers relies on the board enumerators being contiguous from kCartLoRom
  // to kCartSdd1.
  for (int kind = kCartLoRom; kind <= kCartSdd1; kind++) {
    Load(kind, 0x80000, 0x2000);
    // Banks $7E and $7F are the console's work RAM, so a ROM pointer here would make direct access
    // bypass it.
    EXPECT_EQ(cart_getRomPtr(cart_, 0x7E, 0x8000), nullptr) << cart_kind_name(kind);
    EXPECT_EQ(cart_getRomPtr(cart_, 0x7F, 0x0000), nullptr) << cart_kind_name(kind);
  }
}

TEST_F(CartTest, SaveRamSnapshotSection) {
  Load(kCartLoRom, 0x8000, 0x2000);
  for (uint32_t i = 0; i < 0x2000; i++) cart_->sram[i] = uint8_t(i * 7);
  // The 16 spare bytes let an oversized section show up in the position check.
  std::vector<uint8_t> image(0x2000 + 16);
  StateStream out = StateStreamMemory(image.data(), image.size(), true);
  cart_saveload(cart_, &out);
  EXPECT_EQ(out.pos, 8192u);  // the save RAM alone
  // Clearing first means the final byte, 0xF9, can come from nowhere but the image.
  std::fill(cart_->sram, cart_->sram + 0x2000, 0);
  StateStream in = StateStreamMemory(image.data(), 0x2000, false);
  cart_saveload(cart_, &in);
  EXPECT_FALSE(in.error);
  EXPECT_EQ(cart_->sram[0x1FFF], uint8_t(0x1FFF * 7));
}

TEST_F(CartTest, SaOneSectionCarriesTheBusAddress) {
  Load(kCartSa1, 0x80000, 0x800);
  cart_note_cpu_bus(cart_, 0x00, 0x2200);
  std::vector<uint8_t> image(0x800 + 4);
  StateStream out = StateStreamMemory(image.data(), image.size(), true);
  cart_saveload(cart_, &out);
  EXPECT_EQ(out.pos, 0x800u + 4);
  // The address follows the 2 KB of save RAM in little-endian order, so 0x2200 is stored as 0x00,
  // 0x22.
  EXPECT_EQ(image[0x800] | image[0x801] << 8, 0x2200);
  // Overwrites the noted address so the load has something to restore.
  cart_note_cpu_bus(cart_, 0, 0);
  StateStream in = StateStreamMemory(image.data(), image.size(), false);
  cart_saveload(cart_, &in);
  EXPECT_EQ(cart_->cpu_bus_addr, 0x2200u);
}

TEST_F(CartTest, CoprocessorBoardsCreateTheirChip) {
  struct Case {
    int kind;
    bool superfx, cx4, dsp1, sa1, sdd1;
  } cases[] = {{kCartSuperFx, 1, 0, 0, 0, 0}, {kCartCx4, 0, 1, 0, 0, 0}, {kCartDsp1, 0, 0, 1, 0, 0},
               {kCartDsp1HiRom, 0, 0, 1, 0, 0}, {kCartSa1, 0, 0, 0, 1, 0}, {kCartSdd1, 0, 0, 0, 0, 1},
               {kCartLoRom, 0, 0, 0, 0, 0}};
  // The same cart is reloaded for each row, so a chip left over from the previous board would fail
  // the null checks. The plain LoROM row expects no chip at all.
  for (const Case& c : cases) {
    Load(c.kind, 0x80000, 0x2000);
    EXPECT_EQ(cart_->superfx != nullptr, c.superfx) << cart_kind_name(c.kind);
    EXPECT_EQ(cart_->cx4 != nullptr, c.cx4) << cart_kind_name(c.kind);
    EXPECT_EQ(cart_->dsp1 != nullptr, c.dsp1) << cart_kind_name(c.kind);
    EXPECT_EQ(cart_->sa1 != nullptr, c.sa1) << cart_kind_name(c.kind);
    EXPECT_EQ(cart_->sdd1 != nullptr, c.sdd1) << cart_kind_name(c.kind);
    // Nothing is asserted about these two calls; they exercise reset and sync on each board,
    // including the one without a coprocessor, with no clock source set.
    cart_reset(cart_);
    cart_sync_coprocessors(cart_, 1000);
  }
}

TEST_F(CartTest, DspBoardsKeepTheirWindows) {
  Load(kCartDsp1, 0x100000, 0x2000);
  // $6000-$7FFF of banks $00-$1F is the DSP-1; of banks $20-$3F save RAM.
  EXPECT_EQ(cart_getRomPtr(cart_, 0x00, 0x6000), nullptr);
  EXPECT_EQ(cart_getRomPtr(cart_, 0x20, 0x6000), nullptr);
  cart_write(cart_, 0x30, 0x7FFF, 0x66);
  EXPECT_EQ(cart_->sram[0x1FFF], 0x66);
  // Bank 0xA0 mirrors 0x20, and 8 KB of save RAM leaves no room for bank bits, so this reads the
  // byte written through bank 0x30.
  EXPECT_EQ(cart_read(cart_, 0xA0, 0x7FFF), 0x66);
  EXPECT_EQ(cart_read(cart_, 0x00, 0x8123), RomByte(0x0123));
  Load(kCartDsp1HiRom, 0x100000, 0x800);
  cart_write(cart_, 0x20, 0x6801, 0x12);
  EXPECT_EQ(cart_->sram[0x001], 0x12);  // index masked to the 2 KB
  EXPECT_EQ(cart_read(cart_, 0xC0, 0x1234), RomByte(0x1234));
  // The $6000 window belongs to the low banks; bank 0x40 is linear ROM throughout, so the same
  // address yields a pointer.
  EXPECT_NE(cart_getRomPtr(cart_, 0x40, 0x6000), nullptr);
}

TEST_F(CartTest, CoprocessorsFollowTheirClockSource) {
  Load(kCartCx4, 0x80000, 0);
  // The cart receives the counter's address, so the new time needs no further call. TearDown frees
  // the cart before clock_ goes away.
  cart_set_master_clock_source(cart_, &clock_);
  clock_ = 5000;
  EXPECT_EQ(cart_read(cart_, 0x00, 0x8010), RomByte(0x0010));  // ROM stays LoROM
  cart_note_cpu_bus(cart_, 0x12, 0x3456);
  EXPECT_EQ(cart_->cpu_bus_addr, 0x123456u);
  // Detaching the clock must leave ROM reads working.
  cart_set_master_clock_source(cart_, nullptr);
  EXPECT_EQ(cart_read(cart_, 0x80, 0x8000), RomByte(0));
}

}  // namespace
