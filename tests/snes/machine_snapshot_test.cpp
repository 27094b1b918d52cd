// The machine's snapshot stream: order, the 96-byte timing block, version
// gates, the older layout, and loads that must not leave the machine unsafe.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/state_stream.h"
#include "snes/apu.h"
#include "snes/cart.h"
#include "snes/cpu.h"
#include "snes/dma.h"
#include "snes/joypad.h"
#include "snes/snes.h"
#include "tests/snes/machine_fixture.h"

namespace {

constexpr size_t kSram = 0x2000;
// Offsets in a version-10 stream with the stand-in sections.
constexpr size_t kCartAt = 24 + kFakeApuSection + kFakeDmaSection + kFakePpuSection;
constexpr size_t kTimingAt = kCartAt + kSram;
constexpr size_t kWramAt = kTimingAt + 96;
constexpr size_t kTailAt = kWramAt + kSnesWramSize;
constexpr size_t kStreamSize = kTailAt + 4 + 7 + 58 + 1;

class Snapshot : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    std::vector<uint8_t> rom(0x8000, 0);
    ASSERT_TRUE(cart_load(snes_->cart, kCartLoRom, rom.data(), uint32_t(rom.size()), kSram));
  }
  std::vector<uint8_t> Save() {
    StateStream measure = StateStreamMemory(nullptr, 0, true);
    snes_saveload(snes_, &measure);
    std::vector<uint8_t> image(measure.pos);
    StateStream ss = StateStreamMemory(image.data(), image.size(), true);
    snes_saveload(snes_, &ss);
    EXPECT_FALSE(ss.error);
    EXPECT_EQ(ss.pos, image.size());
    return image;
  }
  bool Load(std::vector<uint8_t>& image) {
    StateStream ss = StateStreamMemory(image.data(), image.size(), false);
    snes_saveload(snes_, &ss);
    return !ss.error && ss.pos == image.size();
  }
  // Distinct values in every persisted field of the machine.
  void Scribble() {
    snes_->cpu->a = 0x1234;
    snes_->cpu->db = 0x7E;
    snes_->cpu->e = 1;
    snes_->apu->out_ports[2] = 0x99;
    snes_write(snes_, 0x004301, 0x18);
    g_fake_ppu_payload = 0xCAFEF00D;
    snes_->cart->sram[kSram - 1] = 0xEE;
    snes_->h_pos = 1234;
    snes_->v_pos = 250;
    snes_->apu_owed = 12.75;
    snes_->h_irq_enabled = 1;
    snes_->nmi_enabled = 1;
    snes_->h_timer = 0x155;
    snes_->v_timer = 0x0AB;
    snes_->in_nmi = 1;
    snes_->irq_flag = 1;
    snes_->irq_count = 0x01020304;
    snes_->irq_missed_frames = 7;
    snes_->irq_missed_vtimer = 300;
    snes_->irq_fired_this_frame = 1;
    snes_->irq_late_count = 9;
    snes_->irq_late_key = 0x00500010;
    snes_->irq_late_line = 80;
    snes_->irq_late_by = 3;
    snes_->vtimer_late_count = 4;
    snes_->vtimer_late_value = 5;
    snes_->vtimer_late_line = 6;
    snes_->in_vblank = 1;
    snes_->hdma_beam_off = 1;
    snes_->auto_joy_enabled = 1;
    snes_->auto_joy_timer = 4000;
    snes_->io_port_latch = 1;
    snes_->mul_a = 0x21;
    snes_->mul_result = 0xBEEF;
    snes_->dividend = 0x4321;
    snes_->div_result = 0x0F0F;
    wram_[0x1FFFE] = 0x5C;
    snes_->wram_port_addr = 0x1ABCD;
    snes_->joy_strobe = 1;
    snes_->joy_bit_count[0] = 5;
    snes_->joy_bit_count[1] = 16;
    snes_->joy_latch[0] = 0x0ABC;
    snes_->joy_latch[1] = 0x0123;
    joypad_set_multitap(1, true);
    joypad_set_pad(3, 0x0F0F);
    g_jp.bit_index[2] = 7;
    snes_->nmi_flag = 1;
  }
};

TEST_F(Snapshot, RoundTripsEveryField) {
  Scribble();
  std::vector<uint8_t> image = Save();
  ASSERT_EQ(image.size(), kStreamSize);
  EXPECT_EQ(snes_->cpu->e, 0);  // emulation flag cleared after a save
  JoypadState jp = g_jp;
  Snes before = *snes_;
  Cpu cpu_before = *snes_->cpu;

  snes_reset(snes_, 1);
  joypad_set_multitap(1, false);
  joypad_reset_state();
  g_fake_ppu_payload = 0;
  memset(snes_->cart->sram, 0, kSram);
  snes_->hdma_beam_off = 0;
  snes_->irq_count = 0;
  ASSERT_TRUE(Load(image));

  EXPECT_EQ(memcmp(snes_->cpu, &cpu_before, sizeof(Cpu)), 0);
  EXPECT_EQ(snes_->apu->out_ports[2], 0x99);
  EXPECT_EQ(snes_read(snes_, 0x004301), 0x18);
  EXPECT_EQ(g_fake_ppu_payload, 0xCAFEF00Du);
  EXPECT_EQ(snes_->cart->sram[kSram - 1], 0xEE);
  EXPECT_EQ(wram_[0x1FFFE], 0x5C);
  EXPECT_EQ(memcmp(&g_jp, &jp, sizeof(jp)), 0);
#define SAME(field) EXPECT_EQ(snes_->field, before.field) << #field
  SAME(h_pos); SAME(v_pos); SAME(apu_owed); SAME(h_irq_enabled); SAME(v_irq_enabled); SAME(nmi_enabled);
  SAME(h_timer); SAME(v_timer); SAME(in_nmi); SAME(irq_flag); SAME(irq_count); SAME(irq_missed_frames);
  SAME(irq_missed_vtimer); SAME(irq_fired_this_frame); SAME(irq_late_count); SAME(irq_late_key);
  SAME(irq_late_line); SAME(irq_late_by); SAME(vtimer_late_count); SAME(vtimer_late_value);
  SAME(vtimer_late_line); SAME(in_vblank); SAME(hdma_beam_off); SAME(auto_joy_enabled); SAME(auto_joy_timer);
  SAME(io_port_latch); SAME(mul_a); SAME(mul_result); SAME(dividend); SAME(div_result); SAME(wram_port_addr);
  SAME(joy_strobe); SAME(joy_bit_count[0]); SAME(joy_bit_count[1]); SAME(joy_latch[0]); SAME(joy_latch[1]);
  SAME(nmi_flag);
#undef SAME
  joypad_set_multitap(1, false);
}

TEST_F(Snapshot, LayoutOfTheStream) {
  Scribble();
  std::vector<uint8_t> image = Save();
  ASSERT_EQ(image.size(), kStreamSize);
  auto u16 = [&](size_t at) { return uint16_t(image[at] | image[at + 1] << 8); };
  auto u32 = [&](size_t at) { return uint32_t(u16(at) | u16(at + 2) << 16); };
  EXPECT_EQ(u16(0), 0x1234);  // the CPU record leads
  EXPECT_EQ(image[13], 0x7E);
  EXPECT_EQ(memcmp(&image[24 + kFakeApuSection + kFakeDmaSection], "PPU0", 4), 0);
  EXPECT_EQ(image[kTimingAt - 1], 0xEE);  // last save-RAM byte right before the timing block
  const size_t t = kTimingAt;
  EXPECT_EQ(u16(t + 0), 1234);
  EXPECT_EQ(u16(t + 2), 250);
  double owed;
  memcpy(&owed, &image[t + 8], 8);
  EXPECT_EQ(owed, 12.75);
  EXPECT_EQ(image[t + 16], 1);
  EXPECT_EQ(image[t + 18], 1);
  EXPECT_EQ(u16(t + 20), 0x155);
  EXPECT_EQ(u16(t + 22), 0x0AB);
  EXPECT_EQ(image[t + 24], 1);
  EXPECT_EQ(image[t + 25], 1);
  EXPECT_EQ(u32(t + 28), 0x01020304u);
  EXPECT_EQ(u32(t + 32), 7u);
  EXPECT_EQ(u16(t + 36), 300);
  EXPECT_EQ(image[t + 38], 1);
  EXPECT_EQ(u32(t + 40), 9u);
  EXPECT_EQ(u32(t + 44), 0x00500010u);
  EXPECT_EQ(u16(t + 48), 80);
  EXPECT_EQ(u16(t + 50), 3);
  EXPECT_EQ(u32(t + 52), 4u);
  EXPECT_EQ(u16(t + 56), 5);
  EXPECT_EQ(u16(t + 58), 6);
  EXPECT_EQ(image[t + 80], 1);
  EXPECT_EQ(image[t + 81], 1);
  EXPECT_EQ(image[t + 82], 1);
  EXPECT_EQ(u16(t + 84), 4000);
  EXPECT_EQ(image[t + 86], 1);
  EXPECT_EQ(image[t + 87], 0x21);
  EXPECT_EQ(u16(t + 88), 0xBEEF);
  EXPECT_EQ(u16(t + 90), 0x4321);
  EXPECT_EQ(u16(t + 92), 0x0F0F);
  for (size_t at : {4, 5, 6, 7, 19, 26, 27, 39, 83, 94, 95}) EXPECT_EQ(image[t + at], 0) << at;
  for (size_t at = 60; at < 80; at++) EXPECT_EQ(image[t + at], 0) << at;
  EXPECT_EQ(image[kWramAt + 0x1FFFE], 0x5C);
  EXPECT_EQ(u32(kTailAt), 0x1ABCDu);
  EXPECT_EQ(image[kTailAt + 4], 1);   // joy_strobe
  EXPECT_EQ(image[kTailAt + 5], 5);   // joy_bit_count
  EXPECT_EQ(image[kTailAt + 6], 16);
  EXPECT_EQ(u16(kTailAt + 7), 0x0ABC);
  EXPECT_EQ(u16(kTailAt + 9), 0x0123);
  EXPECT_EQ(u16(kTailAt + 11 + 6), 0x0F0F);  // joypad unit: seat 3's word
  EXPECT_EQ(image.back(), 1);                // NMI flag last
  joypad_set_multitap(1, false);
}

TEST_F(Snapshot, OlderVersionsLeaveOutTheirMissingParts) {
  Scribble();
  joypad_set_multitap(1, false);
  snes_saveload_set_version(6);
  std::vector<uint8_t> image = Save();
  EXPECT_EQ(image.size(), kWramAt + kSnesWramSize + 4);  // the timing block stays, the tail goes
  snes_saveload_set_version(5);
  EXPECT_EQ(Save().size(), kTimingAt + kSnesWramSize + 4);

  snes_saveload_set_version(6);
  ASSERT_TRUE(Load(image));
  EXPECT_EQ(snes_->joy_strobe, 0);
  EXPECT_EQ(snes_->joy_bit_count[0], 0);
  EXPECT_EQ(snes_->joy_latch[0], 0);
  EXPECT_EQ(snes_->nmi_flag, 0);
  EXPECT_EQ(snes_->h_pos, 1234);
  snes_saveload_set_version(9);
  EXPECT_EQ(Save().size(), kStreamSize - 1);
  snes_saveload_set_version(0);
  EXPECT_EQ(snes_saveload_get_version(), 10u);
}

// A version-7 stream of the older layout: 216-byte DMA block and the 40-byte
// timing block.
TEST_F(Snapshot, OlderLayoutLoads) {
  std::vector<uint8_t> image;
  auto append = [&](const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    image.insert(image.end(), b, b + n);
  };
  Cpu cpu{};
  cpu.a = 0x4455;
  append(&cpu, sizeof(cpu));
  uint8_t apu[kFakeApuSection] = {1, 2, 3, 4};
  append(apu, sizeof(apu));
  uint8_t dma[216] = {};
  dma[0x21] = 0x77;  // channel 2's B address register
  append(dma, sizeof(dma));
  uint8_t ppu[kFakePpuSection] = {'P', 'P', 'U', '0'};
  uint32_t tag = 66656, payload = 0x31337;
  memcpy(ppu + 4, &tag, 4);
  memcpy(ppu + 8, &payload, 4);
  append(ppu, sizeof(ppu));
  std::vector<uint8_t> sram(kSram, 0x3C);
  append(sram.data(), sram.size());
  uint8_t timing[40] = {};
  uint16_t h = 700, v = 12, htimer = 0x40, vtimer = 0x20, ajt = 1234;
  uint16_t mul = 0x1111, dividend = 0x2222, quotient = 0x3333;
  memcpy(timing + 0, &h, 2);
  memcpy(timing + 2, &v, 2);
  timing[17] = 1;  // v_irq_enabled
  memcpy(timing + 20, &htimer, 2);
  memcpy(timing + 22, &vtimer, 2);
  timing[25] = 1;  // irq_flag
  timing[26] = 5;  // in_vblank (any nonzero)
  timing[27] = 9;  // auto_joy_enabled
  memcpy(timing + 28, &ajt, 2);
  timing[30] = timing[31] = 0xFF;  // ignored
  memcpy(timing + 32, &mul, 2);
  memcpy(timing + 34, &dividend, 2);
  memcpy(timing + 36, &quotient, 2);
  append(timing, sizeof(timing));
  std::vector<uint8_t> wram(kSnesWramSize, 0x61);
  append(wram.data(), wram.size());
  uint32_t port = 0x10;
  append(&port, 4);
  uint8_t joy[7] = {0, 3, 4, 0x21, 0x00, 0x43, 0x00};
  append(joy, sizeof(joy));

  snes_->irq_count = 55;
  snes_->mul_a = 0x44;
  snes_->hdma_beam_off = 1;
  snes_->dma->hdma_init_pending = 0xFF;
  snes_saveload_set_version(7);
  ASSERT_TRUE(Load(image));
  EXPECT_EQ(snes_->cpu->a, 0x4455);
  EXPECT_EQ(snes_read(snes_, 0x004321), 0x77);
  EXPECT_EQ(g_fake_ppu_payload, 0x31337u);
  EXPECT_EQ(snes_->cart->sram[0], 0x3C);
  EXPECT_EQ(snes_->h_pos, 700);
  EXPECT_EQ(snes_->v_pos, 12);
  EXPECT_EQ(snes_->v_irq_enabled, 1);
  EXPECT_EQ(snes_->h_timer, 0x40);
  EXPECT_EQ(snes_->v_timer, 0x20);
  EXPECT_EQ(snes_->irq_flag, 1);
  EXPECT_EQ(snes_->in_vblank, 1);
  EXPECT_EQ(snes_->auto_joy_enabled, 1);
  EXPECT_EQ(snes_->auto_joy_timer, 1234);
  EXPECT_EQ(snes_->mul_result, 0x1111);
  EXPECT_EQ(snes_->dividend, 0x2222);
  EXPECT_EQ(snes_->div_result, 0x3333);
  // Fields the older block does not carry are zeroed.
  EXPECT_EQ(snes_->irq_count, 0u);
  EXPECT_EQ(snes_->mul_a, 0);
  EXPECT_EQ(snes_->hdma_beam_off, 0);
  EXPECT_EQ(snes_->dma->hdma_init_pending, 0);
  EXPECT_EQ(wram_[0x1FFFF], 0x61);
  EXPECT_EQ(snes_->joy_bit_count[0], 3);
  EXPECT_EQ(snes_->joy_latch[1], 0x43);
  EXPECT_EQ(snes_->nmi_flag, 0);
}

TEST_F(Snapshot, OutOfRangeValuesAreHeldInBounds) {
  std::vector<uint8_t> image = Save();
  uint16_t h = 0xFFFF, v = 999;
  memcpy(&image[kTimingAt], &h, 2);
  memcpy(&image[kTimingAt + 2], &v, 2);
  uint32_t port = 0xFFFFFFFF;
  memcpy(&image[kTailAt], &port, 4);
  ASSERT_TRUE(Load(image));
  EXPECT_LE(snes_->h_pos, 1363);
  EXPECT_LE(snes_->v_pos, 261);
  EXPECT_EQ(snes_->wram_port_addr, 0x1FFFFu);
  snes_read(snes_, 0x002180);  // stays inside work RAM
  snes_advance_master_cycles(snes_, kSnesClocksPerFrame);
  EXPECT_LE(snes_->h_pos, 1363);
}

TEST_F(Snapshot, ShortStreamFails) {
  std::vector<uint8_t> image = Save();
  image.resize(kTimingAt + 10);
  StateStream ss = StateStreamMemory(image.data(), image.size(), false);
  snes_saveload(snes_, &ss);
  EXPECT_TRUE(ss.error);
}

}  // namespace
