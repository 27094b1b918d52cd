// Joypads and multitap: serial reads, automatic reads, seats and the latch.
#include <gtest/gtest.h>

#include "base/state_stream.h"
#include "snes/joypad.h"
#include "snes/snes.h"
#include "tests/snes/machine_fixture.h"

namespace {

constexpr uint16_t B = 1 << 0, Y = 1 << 1, Select = 1 << 2, Start = 1 << 3, Up = 1 << 4, Down = 1 << 5,
                   Left = 1 << 6, Right = 1 << 7, A = 1 << 8, X = 1 << 9, L = 1 << 10, R = 1 << 11;

class Joypad : public MachineTest {
 protected:
  void TearDown() override {
    joypad_set_multitap(0, false);
    joypad_set_multitap(1, false);
    MachineTest::TearDown();
  }
  void Strobe() {
    snes_writeReg(snes_, 0x4016, 1);
    snes_writeReg(snes_, 0x4016, 0);
  }
};

TEST_F(Joypad, AutoReadRegistersWithoutMultitap) {
  snes_->pad1_buttons = B | R;
  EXPECT_EQ(snes_readReg(snes_, 0x4218), 0x10);
  EXPECT_EQ(snes_readReg(snes_, 0x4219), 0x80);
  snes_->pad2_buttons = Start | A;
  EXPECT_EQ(snes_readReg(snes_, 0x421A), 0x80);  // A is hardware bit 7
  EXPECT_EQ(snes_readReg(snes_, 0x421B), 0x10);  // Start is hardware bit 12
  for (uint16_t address = 0x421C; address <= 0x421F; address++) EXPECT_EQ(snes_readReg(snes_, address), 0);
}

// Bit n of a word to bit 15 - n, one bit at a time.
uint16_t reversed(uint16_t word) {
  uint16_t r = 0;
  for (int bit = 0; bit < 16; bit++) r = uint16_t(r | ((word >> bit) & 1) << (15 - bit));
  return r;
}

TEST_F(Joypad, AutoReadBytesAreTheReversalOfEveryButtonWord) {
  for (uint32_t w = 0; w < 0x10000; w++) ASSERT_EQ(joypad_auto_read_word(uint16_t(w)), reversed(uint16_t(w))) << w;
  // Each 12-bit word on either seat, with another word on the other seat:
  // the low and high bytes come from the right word and the right half.
  for (uint16_t buttons = 0; buttons <= 0x0FFF; buttons++) {
    const uint16_t other = uint16_t(~buttons & 0x0FFF);
    snes_->pad1_buttons = buttons;
    snes_->pad2_buttons = other;
    const uint16_t pad1 = reversed(buttons), pad2 = reversed(other);
    ASSERT_EQ(snes_readReg(snes_, 0x4218), uint8_t(pad1)) << buttons;
    ASSERT_EQ(snes_readReg(snes_, 0x4219), uint8_t(pad1 >> 8)) << buttons;
    ASSERT_EQ(snes_readReg(snes_, 0x421A), uint8_t(pad2)) << buttons;
    ASSERT_EQ(snes_readReg(snes_, 0x421B), uint8_t(pad2 >> 8)) << buttons;
  }
  // Not the latched copy: a read after a strobe follows the live word.
  snes_->pad1_buttons = B;
  Strobe();
  snes_->pad1_buttons = R;
  EXPECT_EQ(snes_readReg(snes_, 0x4218), 0x10);
  EXPECT_EQ(snes_readReg(snes_, 0x4219), 0x00);
  EXPECT_EQ(joypad_auto_read_reg_addr(snes_, 0x4217), 0);
  EXPECT_EQ(joypad_auto_read_reg_addr(snes_, 0x4220), 0);
  EXPECT_EQ(joypad_auto_read_reg_addr(nullptr, 0x4218), 0);
  // Every button held: the registers that are no pad's read 0 all the same.
  snes_->pad1_buttons = snes_->pad2_buttons = 0x0FFF;
  for (uint16_t address : {0x4200, 0x4205, 0x420F, 0x4220, 0x4221, 0x42FF, 0x4300, 0xFFFF})
    EXPECT_EQ(snes_readReg(snes_, address), 0) << std::hex << address;
}

TEST_F(Joypad, SerialReadAfterStrobe) {
  const uint16_t order[12] = {B, Y, Select, Start, Up, Down, Left, Right, A, X, L, R};
  for (int held = 0; held < 12; held++) {
    snes_->pad1_buttons = order[held];
    Strobe();
    for (int bit = 0; bit < 16; bit++)
      EXPECT_EQ(snes_readReg(snes_, 0x4016), bit == held ? 1 : 0) << "button " << held << " bit " << bit;
    for (int extra = 0; extra < 300; extra++) ASSERT_EQ(snes_readReg(snes_, 0x4016), 1);
    EXPECT_EQ(snes_->joy_bit_count[0], 16);
  }
  // Port 2 reads seat 1.
  snes_->pad2_buttons = Y;
  Strobe();
  EXPECT_EQ(snes_readReg(snes_, 0x4017), 0);
  EXPECT_EQ(snes_readReg(snes_, 0x4017), 1);
}

TEST_F(Joypad, StrobeHighReadsLiveB) {
  snes_writeReg(snes_, 0x4016, 1);
  snes_->pad1_buttons = B;
  EXPECT_EQ(snes_readReg(snes_, 0x4016), 1);
  EXPECT_EQ(snes_readReg(snes_, 0x4016), 1);
  snes_->pad1_buttons = Y;
  EXPECT_EQ(snes_readReg(snes_, 0x4016), 0);
  EXPECT_EQ(g_jp.bit_index[0], 0);
}

TEST_F(Joypad, MultitapOnPort2) {
  joypad_set_multitap(1, true);
  EXPECT_EQ(joypad_player_count(), 5);
  joypad_set_pad(1, B);
  joypad_set_pad(2, Y);
  joypad_set_pad(3, Select);
  joypad_set_pad(4, Start);
  joypad_set_connected(4, false);
  snes_writeReg(snes_, 0x4201, 0x80);  // port 2 select high: seats 1 and 2
  Strobe();
  EXPECT_EQ(snes_readReg(snes_, 0x4017), 0x1);  // B of seat 1 on line 1
  EXPECT_EQ(snes_readReg(snes_, 0x4017), 0x2);  // Y of seat 2 on line 2
  for (int bit = 2; bit < 16; bit++) EXPECT_EQ(snes_readReg(snes_, 0x4017), 0);
  EXPECT_EQ(snes_readReg(snes_, 0x4017), 0x3);  // 17th read: both connected
  EXPECT_EQ(snes_readReg(snes_, 0x4017), 0x3);
  // Select low: seats 3 and 4, with their own counter.
  snes_writeReg(snes_, 0x4201, 0x00);
  EXPECT_EQ(snes_readReg(snes_, 0x4017), 0);
  EXPECT_EQ(snes_readReg(snes_, 0x4017), 0);
  EXPECT_EQ(snes_readReg(snes_, 0x4017), 0x1);  // Select of seat 3
  EXPECT_EQ(snes_readReg(snes_, 0x4017), 0x2);  // Start of seat 4
  for (int bit = 4; bit < 16; bit++) snes_readReg(snes_, 0x4017);
  EXPECT_EQ(snes_readReg(snes_, 0x4017), 0x1);  // seat 4 unplugged
  // Strobe high on a multitap port reads 2.
  snes_writeReg(snes_, 0x4016, 1);
  EXPECT_EQ(snes_readReg(snes_, 0x4017), 2);
  EXPECT_EQ(joypad_read_serial(snes_, 1), 0);
}

TEST_F(Joypad, BothMultitapsAutoRead) {
  joypad_set_multitap(0, true);
  joypad_set_multitap(1, true);
  EXPECT_EQ(joypad_player_count(), 8);
  for (int seat = 0; seat < 8; seat++) {
    joypad_set_pad(seat, uint16_t(1 << seat));
    EXPECT_TRUE(joypad_get_connected(seat));
  }
  // Before any automatic read the registers hold 0.
  EXPECT_EQ(snes_readReg(snes_, 0x421E), 0);
  snes_writeReg(snes_, 0x4201, 0x80);  // port 2 high (seats 4, 5), port 1 low (seats 2, 3)
  joypad_auto_read(snes_);
  auto word = [&](uint16_t address) {
    return uint16_t(snes_readReg(snes_, address) | snes_readReg(snes_, uint16_t(address + 1)) << 8);
  };
  EXPECT_EQ(word(0x4218), SwapInputBits(1 << 2));
  EXPECT_EQ(word(0x421A), SwapInputBits(1 << 4));
  EXPECT_EQ(word(0x421C), SwapInputBits(1 << 3));
  EXPECT_EQ(word(0x421E), SwapInputBits(1 << 5));
  snes_writeReg(snes_, 0x4201, 0x00);
  joypad_auto_read(snes_);
  EXPECT_EQ(word(0x421E), SwapInputBits(1 << 7));
  EXPECT_EQ(snes_->joy_bit_count[0], 16);
  EXPECT_EQ(g_jp.bit_index[3], 16);  // port 2's low-line counter: fully read
}

TEST_F(Joypad, MultitapOnPort1MovesPort2ToSeat4) {
  joypad_set_multitap(0, true);
  EXPECT_EQ(joypad_player_count(), 5);
  joypad_set_pad(4, Y);
  joypad_set_pad(1, B);
  Strobe();
  EXPECT_EQ(snes_readReg(snes_, 0x4017), 0);
  EXPECT_EQ(snes_readReg(snes_, 0x4017), 1);
  // Live reads with a multitap anywhere come from the seat words.
  snes_writeReg(snes_, 0x4016, 1);
  joypad_set_pad(4, B);
  EXPECT_EQ(snes_readReg(snes_, 0x4017), 1);
}

TEST_F(Joypad, SeatsAndDefaults) {
  joypad_set_pad(8, 0xFFF);
  EXPECT_EQ(joypad_get_pad(8), 0);
  joypad_set_pad(-1, 0xFFF);
  joypad_set_pad(0, 0xFFFF);
  EXPECT_EQ(joypad_get_pad(0), 0x0FFF);
  EXPECT_FALSE(joypad_get_connected(2));
  joypad_set_multitap(0, true);
  for (int seat = 0; seat < 5; seat++) EXPECT_TRUE(joypad_get_connected(seat)) << seat;
  EXPECT_FALSE(joypad_get_connected(5));
  joypad_set_connected(3, false);
  joypad_set_multitap(0, true);  // no change: flags stay
  EXPECT_FALSE(joypad_get_connected(3));
  joypad_reset_state();  // keeps the multitap
  EXPECT_TRUE(joypad_get_multitap(0));
  EXPECT_TRUE(joypad_get_connected(3));
  EXPECT_EQ(joypad_get_pad(0), 0);
  EXPECT_FALSE(joypad_get_multitap(2));
}

// The latch copies seats 0 and 1 into the machine's two-word field and
// nothing beyond it.
TEST_F(Joypad, LatchFitsTheMachineField) {
  joypad_set_multitap(0, true);
  for (int seat = 0; seat < 8; seat++) joypad_set_pad(seat, uint16_t(0x0F00 | seat));
  snes_->wram_port_addr = 0x12345;
  Snes before = *snes_;
  Strobe();
  EXPECT_EQ(snes_->joy_latch[0], 0x0F00);
  EXPECT_EQ(snes_->joy_latch[1], 0x0F01);
  EXPECT_EQ(snes_->wram_port_addr, 0x12345u);
  EXPECT_EQ(snes_->wram, before.wram);
  EXPECT_EQ(snes_->nmi_flag, before.nmi_flag);
}

TEST_F(Joypad, StateRoundTrip) {
  joypad_set_multitap(1, true);
  joypad_set_pad(6, 0x0555);
  g_jp.bit_index[1] = 9;
  uint8_t image[58];
  StateStream out = StateStreamMemory(image, sizeof(image), true);
  joypad_saveload(&out);
  EXPECT_EQ(out.pos, 58u);
  EXPECT_EQ(image[12] | image[13] << 8, 0x0555);
  EXPECT_EQ(image[25], 1);  // port 2 multitap
  JoypadState saved = g_jp;
  joypad_set_multitap(1, false);
  joypad_reset_state();
  StateStream in = StateStreamMemory(image, sizeof(image), false);
  joypad_saveload(&in);
  EXPECT_EQ(memcmp(&g_jp, &saved, sizeof(saved)), 0);
  size_t size = 0;
  EXPECT_EQ(joypad_state_blob(&size), &g_jp);
  EXPECT_EQ(size, 58u);
}

}  // namespace
