// The S-DD1: its decompressor against an encoder written here from the
// format (round trips over every bitplane type and context mode), hand-built
// streams for the bit-level rules, and the chip inside the machine: paging,
// DMA decompression into VRAM, CPU-channel streams and the snapshot.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "base/state_stream.h"
#include "snes/cart.h"
#include "snes/ppu.h"
#include "snes/sdd1.h"
#include "snes/snes.h"
#include "tests/support/sdd1_encoder.h"

namespace {

std::vector<uint8_t> Decompress(const std::vector<uint8_t>& stream, uint32_t n) {
  std::vector<uint8_t> out(n ? n : 65536, 0xEE);
  sdd1_decompress(out.data(), stream.data(), stream.size(), n);
  return out;
}

// ---------------------------------------------------------------- decompressor

TEST(Sdd1Decompressor, RoundTripsEveryBitplaneTypeAndContextMode) {
  Sdd1Encoder enc;
  uint32_t seed = 1;
  for (uint8_t type : {0x00, 0x40, 0x80, 0xC0}) {
    for (uint8_t context : {0x00, 0x10, 0x20, 0x30}) {
      // 1 byte, an odd count, one 8bpp tile row group and a length that
      // spans several 128-bit plane changes; random and tile-like data.
      for (size_t n : {size_t(1), size_t(37), size_t(64), size_t(1000)}) {
        for (int kind = 0; kind < 2; kind++) {
          std::vector<uint8_t> data = kind ? Sdd1TileLikeData(n, seed) : std::vector<uint8_t>(n);
          if (!kind) {
            std::mt19937 rng(seed);
            for (auto& b : data) b = uint8_t(rng());
          }
          seed++;
          const std::vector<uint8_t> stream = enc.encode(data, type, context);
          EXPECT_EQ(Decompress(stream, uint32_t(n)), data)
              << "type $" << std::hex << int(type) << " context $" << int(context) << std::dec << " n=" << n
              << " kind=" << kind;
        }
      }
    }
  }
}

TEST(Sdd1Decompressor, TileLikeDataCompresses) {
  Sdd1Encoder enc;
  // Stretches of 64 equal bytes: the coder's adaptive runs make this small.
  std::vector<uint8_t> data(4096);
  for (size_t i = 0; i < data.size(); i++) data[i] = uint8_t((i / 64) * 37);
  const std::vector<uint8_t> stream = enc.encode(data, 0x80, 0x10);
  EXPECT_LT(stream.size(), data.size() / 4);
  EXPECT_EQ(Decompress(stream, 4096), data);
}

TEST(Sdd1Decompressor, HandBuiltStreamsFollowTheBitRules) {
  // Header $08: type $00, context $00, and the first code bit (bit 3 of the
  // header) is 1: with k = 0 a run of no MPS ended by an LPS. The first bit
  // (plane 0, context 0, MPS 0) is therefore 1, and since the context was in
  // state 0 its MPS flips to 1. Plane 1's first bits come from a fresh
  // context: 0. The third bit returns to context 0 (plane 0 has seen 1, 0:
  // P = %10), now MPS 1, and a "0" code word gives one MPS: 1.
  std::vector<uint8_t> stream = {0x08, 0x00, 0x00, 0x00};
  std::vector<uint8_t> out = Decompress(stream, 4);
  EXPECT_EQ(out[0] & 0xE0, 0xA0);
  EXPECT_EQ(out[1] & 0xC0, 0x00);

  // An all-zero stream codes full MPS runs only: all-zero output, also for a
  // length of 65536 (length 0).
  std::vector<uint8_t> zeros(16, 0);
  out = Decompress(zeros, 0);
  ASSERT_EQ(out.size(), 65536u);
  for (size_t i = 0; i < out.size(); i++) ASSERT_EQ(out[i], 0) << i;

  // Skewed data drives contexts into the states with k > 0, whose code
  // words cross byte boundaries; a truncated stream reads zeros past its
  // end rather than memory beyond it.
  Sdd1Encoder enc;
  std::vector<uint8_t> data = Sdd1TileLikeData(256, 5);
  std::vector<uint8_t> s = enc.encode(data, 0x00, 0x30);
  std::vector<uint8_t> truncated(s.begin(), s.begin() + long(s.size() / 2));
  std::vector<uint8_t> head(256);
  sdd1_decompress(head.data(), truncated.data(), truncated.size(), 256);  // stays inside the buffer
  EXPECT_EQ(Decompress(s, 256), data);
}

TEST(Sdd1Decompressor, TwoBitplaneStreamAlternatesPlanesEveryBit) {
  // Four output bytes of type $00 take 32 bits: plane 0 bits go to bytes 0
  // and 2, plane 1 bits to bytes 1 and 3. With plane 1 all ones and plane 0
  // all zeros, each byte pair is $00, $FF.
  Sdd1Encoder enc;
  const std::vector<uint8_t> data = {0x00, 0xFF, 0x00, 0xFF};
  EXPECT_EQ(Decompress(enc.encode(data, 0x00, 0x00), 4), data);
}

// ---------------------------------------------------------------- the chip in the machine

// ROM byte n = (n >> 16) ^ (n >> 8) ^ n.
uint8_t RomByte(uint32_t n) { return uint8_t((n >> 16) ^ (n >> 8) ^ n); }

class Sdd1MachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wram_.assign(kSnesWramSize, 0);
    snes_ = snes_init(wram_.data());
    ASSERT_NE(snes_, nullptr);
    g_snes = snes_;
    g_ppu = snes_->ppu;
    snes_set_raster_irq_beam_enabled(1);
    snes_set_beam_clock_driven(0);
    snes_set_master_clock_charge_hook(nullptr);
    rom_.resize(4 << 20);
    for (uint32_t i = 0; i < rom_.size(); i++) rom_[i] = RomByte(i);
  }
  void TearDown() override {
    snes_free(snes_);
    g_snes = nullptr;
    g_ppu = nullptr;
  }
  void Load() {
    ASSERT_TRUE(cart_load(snes_->cart, kCartSdd1, rom_.data(), uint32_t(rom_.size()), 0x2000));
    snes_reset(snes_, 1);
    sdd1_ = snes_->cart->sdd1;
    ASSERT_NE(sdd1_, nullptr);
  }
  void Put(uint32_t addr, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) snes_write(snes_, addr++, b);
  }
  // Channel `c`: A bus (bank:addr) to $2118 as word pairs, `size` bytes.
  void DmaToVram(int c, uint32_t source, uint16_t size) {
    Put(0x002115, {0x80});
    Put(0x002116, {0x00, 0x00});
    const uint32_t base = 0x004300 + uint32_t(c) * 0x10;
    Put(base, {0x01, 0x18, uint8_t(source), uint8_t(source >> 8), uint8_t(source >> 16), uint8_t(size),
               uint8_t(size >> 8)});
    Put(0x00420B, {uint8_t(1 << c)});
  }
  std::vector<uint8_t> Vram(size_t n) {
    std::vector<uint8_t> out(n);
    for (size_t i = 0; i < n; i++) out[i] = uint8_t(snes_->ppu->vram[(i / 2) & 0x7FFF] >> ((i & 1) * 8));
    return out;
  }
  std::vector<uint8_t> wram_;
  std::vector<uint8_t> rom_;
  Snes* snes_ = nullptr;
  Sdd1* sdd1_ = nullptr;
};

TEST_F(Sdd1MachineTest, PagesAfterResetAndSwitched) {
  Load();
  for (int r = 0; r < 4; r++) EXPECT_EQ(snes_read(snes_, 0x004804 + uint32_t(r)), r);
  // The first 4 MB in order at $C0-$FF.
  for (uint32_t a : {0xC00000u, 0xC12345u, 0xD00000u, 0xE7FFFFu, 0xF54321u, 0xFFFFFFu})
    EXPECT_EQ(snes_read(snes_, a), RomByte(a - 0xC00000)) << std::hex << a;
  Put(0x004806, {0x01});  // $E0-$EF shows the second MB
  EXPECT_EQ(snes_read(snes_, 0xE01234), RomByte(0x101234));
  EXPECT_EQ(*cart_getRomPtr(snes_->cart, 0xE0, 0x1234), RomByte(0x101234));
  Put(0x004804, {0xFF});  // stored AND $8F: page 15, beyond this ROM
  EXPECT_EQ(snes_read(snes_, 0x004804), 0x8F);
  EXPECT_EQ(sdd1_mmc_offset(sdd1_, 0xC00000), -1);
  EXPECT_EQ(snes_read(snes_, 0xC00000), 0);
  EXPECT_EQ(cart_getRomPtr(snes_->cart, 0xC0, 0x0000), nullptr);

  // The LoROM window: bank $20-$3F shows $00-$1F's ROM once bit 7 of $4805
  // is set (and $A0-$BF with $4807).
  EXPECT_EQ(snes_read(snes_, 0x208000), RomByte(0x20 * 0x8000));
  Put(0x004805, {0x81});
  EXPECT_EQ(snes_read(snes_, 0x208000), RomByte(0));
  EXPECT_EQ(snes_read(snes_, 0xA08000), RomByte(0x20 * 0x8000));
  Put(0x004807, {0x83});
  EXPECT_EQ(snes_read(snes_, 0xA18001), RomByte(0x8001));
  EXPECT_EQ(sdd1_lorom_window_offset(sdd1_, 0x40, 0x8000), -1);
  EXPECT_EQ(sdd1_lorom_window_offset(sdd1_, 0x00, 0x7FFF), -1);
}

TEST_F(Sdd1MachineTest, DmaToVramDeliversDecompressedBytesAndClearsItsBit) {
  Sdd1Encoder enc;
  const std::vector<uint8_t> data = Sdd1TileLikeData(2048, 7);
  const std::vector<uint8_t> stream = enc.encode(data, 0x40, 0x20);
  std::copy(stream.begin(), stream.end(), rom_.begin() + 0x31000);
  Load();
  Put(0x004800, {0x05});  // channels 0 and 2 ...
  Put(0x004801, {0x04});  // ... of which only 2 in both masks
  EXPECT_EQ(sdd1_read(sdd1_, 0x4801), 0x04);
  DmaToVram(2, 0xC31000, 2048);
  EXPECT_EQ(Vram(2048), data);
  EXPECT_EQ(snes_read(snes_, 0x004801), 0x00);

  // Channel 0 is set in $4800 only: raw ROM bytes.
  DmaToVram(0, 0xC31000, 16);
  std::vector<uint8_t> raw(rom_.begin() + 0x31000, rom_.begin() + 0x31010);
  EXPECT_EQ(Vram(16), raw);
}

TEST_F(Sdd1MachineTest, DecompressingDmaOfSizeZeroDeliversAWholeBank) {
  Sdd1Encoder enc;
  const std::vector<uint8_t> data = Sdd1TileLikeData(65536, 11);
  const std::vector<uint8_t> stream = enc.encode(data, 0xC0, 0x00);
  ASSERT_LT(stream.size(), 0x40000u);
  std::copy(stream.begin(), stream.end(), rom_.begin() + 0x100000);
  Load();
  Put(0x004800, {0x02, 0x02});
  Put(0x004805, {0x01});  // $D0-$DF shows the second MB
  DmaToVram(1, 0xD00000, 0);
  EXPECT_EQ(Vram(65536), data);
  EXPECT_EQ(snes_read(snes_, 0x004801), 0x00);
  EXPECT_FALSE(sdd1_dma_active(sdd1_, 1));
  EXPECT_EQ(sdd1_dma_src_addr(sdd1_, 1), 0xD00000u);
}

TEST_F(Sdd1MachineTest, CpuChannelStreamsFromItsSourceAddress) {
  Sdd1Encoder enc;
  const std::vector<uint8_t> data = Sdd1TileLikeData(40, 3);
  const std::vector<uint8_t> stream = enc.encode(data, 0x00, 0x10);
  std::copy(stream.begin(), stream.end(), rom_.begin() + 0x8000);
  Load();
  // Channel 3's registers name $C0:8000 and 40 bytes; the chip snoops them.
  Put(0x004332, {0x00, 0x80, 0xC0, 40, 0});
  Put(0x004800, {0x08, 0x08});
  std::vector<uint8_t> got;
  for (int i = 0; i < 40; i++) got.push_back(snes_read(snes_, 0xC08000));
  EXPECT_EQ(got, data);
  EXPECT_EQ(snes_read(snes_, 0x004801), 0x00);             // stream done
  EXPECT_EQ(snes_read(snes_, 0xC08000), rom_[0x8000]);     // plain ROM again
  EXPECT_EQ(snes_read(snes_, 0xC08001), rom_[0x8001]);     // other addresses never stream
  // Disarming mid-stream drops the buffer: a new arming starts over.
  Put(0x004801, {0x08});
  EXPECT_EQ(snes_read(snes_, 0xC08000), data[0]);
  Put(0x004801, {0x00});
  Put(0x004801, {0x08});
  EXPECT_EQ(snes_read(snes_, 0xC08000), data[0]);
}

TEST_F(Sdd1MachineTest, SnapshotRoundTripsRegistersAndDropsBuffers) {
  Sdd1Encoder enc;
  const std::vector<uint8_t> a = Sdd1TileLikeData(64, 1), b = Sdd1TileLikeData(64, 2);
  std::vector<uint8_t> sa = enc.encode(a, 0x00, 0x00), sb = enc.encode(b, 0x00, 0x00);
  std::copy(sa.begin(), sa.end(), rom_.begin() + 0x1000);
  std::copy(sb.begin(), sb.end(), rom_.begin() + 0x2000);
  Load();
  Put(0x004800, {0x01, 0x01});
  Put(0x004804, {0x80, 0x81, 0x02, 0x03});
  sdd1_dma_init(sdd1_, 0, 0xC01000, 64);
  EXPECT_EQ(sdd1_dma_get_byte(sdd1_, 0), a[0]);

  std::vector<uint8_t> image(256);
  StateStream out = StateStreamMemory(image.data(), image.size(), true);
  sdd1_saveload(sdd1_, &out);
  EXPECT_EQ(out.pos, 6u + 8 * 14);
  EXPECT_EQ(image[6], 1);                                            // channel 0 active
  EXPECT_EQ(image[7] | image[8] << 8 | image[9] << 16, 0xC01000);   // its start
  EXPECT_EQ(image[15] | image[16] << 8, 63);                         // bytes left

  // Another transfer on the same channel, then back to the snapshot: the
  // restored channel carries on without serving the other transfer's bytes.
  sdd1_dma_init(sdd1_, 0, 0xC02000, 64);
  EXPECT_EQ(sdd1_dma_get_byte(sdd1_, 0), b[0]);
  Put(0x004804, {0x00, 0x00});
  StateStream in = StateStreamMemory(image.data(), out.pos, false);
  sdd1_saveload(sdd1_, &in);
  EXPECT_FALSE(in.error);
  EXPECT_EQ(sdd1_read(sdd1_, 0x4804), 0x80);
  EXPECT_EQ(sdd1_read(sdd1_, 0x4805), 0x81);
  EXPECT_TRUE(sdd1_dma_active(sdd1_, 0));
  for (int i = 1; i < 64; i++) EXPECT_EQ(sdd1_dma_get_byte(sdd1_, 0), 0) << i;
  EXPECT_FALSE(sdd1_dma_active(sdd1_, 0));
  EXPECT_EQ(sdd1_read(sdd1_, 0x4801), 0x00);
}

TEST(Sdd1Chip, NullRecordAndStandaloneEntries) {
  EXPECT_EQ(sdd1_read(nullptr, 0x4800), 0);
  sdd1_write(nullptr, 0x4800, 1);
  EXPECT_FALSE(sdd1_dma_active(nullptr, 0));
  EXPECT_EQ(sdd1_dma_get_byte(nullptr, 0), 0);
  uint8_t v = 0;
  EXPECT_FALSE(sdd1_cpu_read(nullptr, 0xC00000, &v));
  EXPECT_EQ(sdd1_mmc_offset(nullptr, 0xC00000), -1);
  EXPECT_EQ(sdd1_lorom_window_offset(nullptr, 0, 0x8000), -1);
  uint8_t buf[8];
  EXPECT_EQ(sdd1_decompress_to_buf(nullptr, 0xC00000, 8, buf, 8), 0u);

  Sdd1Encoder enc;
  const std::vector<uint8_t> data = Sdd1TileLikeData(300, 4);
  std::vector<uint8_t> rom(0x10000, 0);
  const std::vector<uint8_t> s = enc.encode(data, 0x80, 0x30);
  std::copy(s.begin(), s.end(), rom.begin() + 0x100);
  Sdd1* chip = sdd1_create(rom.data(), uint32_t(rom.size()));
  sdd1_reset(chip);
  std::vector<uint8_t> out(300);
  EXPECT_EQ(sdd1_decompress_to_buf(chip, 0xC00100, 1000, out.data(), 300), 300u);
  EXPECT_EQ(out, data);
  std::fill(out.begin(), out.end(), 0);
  EXPECT_EQ(sdd1_test_decompress(chip, 0xC00100, 300, out.data(), 300), 300u);
  EXPECT_EQ(out, data);
  EXPECT_EQ(sdd1_test_decompress(chip, 0xC20000, 8, out.data(), 8), 0u);  // beyond the ROM
  sdd1_destroy(chip);
}

}  // namespace
