#include "snes/joypad.h"

#include <array>
#include <cstring>

#include "base/state_stream.h"
#include "snes/snes.h"

JoypadState g_jp;

namespace {

constexpr uint16_t kButtonMask = 0x0FFF;

// Each byte with its bit order reversed: a word's reversal is the reversal
// of its low byte in the high byte and of its high byte in the low byte.
constexpr std::array<uint8_t, 256> make_reversed_bytes() {
  std::array<uint8_t, 256> table{};
  for (unsigned b = 0; b < 256; b++) {
    unsigned r = 0;
    for (unsigned bit = 0; bit < 8; bit++) r |= ((b >> bit) & 1) << (7 - bit);
    table[b] = uint8_t(r);
  }
  return table;
}
constexpr std::array<uint8_t, 256> kReversedByte = make_reversed_bytes();

bool any_multitap() { return g_jp.multitap[0] || g_jp.multitap[1]; }

// Seats connected by default for the current multitap arrangement.
void connect_default_seats() {
  int count = joypad_player_count();
  for (int seat = 0; seat < count; seat++) g_jp.connected[seat] = 1;
}

// First seat on a port: port 1 always starts at 0; port 2 at 4 behind a
// port 1 multitap, else at 1.
int port_base_seat(int port) { return port == 0 ? 0 : (g_jp.multitap[0] ? 4 : 1); }

// The multitap select line of a port: 1 (high) picks the first pair.
bool select_high(int port) { return g_jp.iobit[port] != 0; }

// Seat of data line 1 (`line2` false) or 2 on a multitap port.
int multitap_seat(int port, bool line2) {
  return port_base_seat(port) + (select_high(port) ? 0 : 2) + (line2 ? 1 : 0);
}

int counter_index(int port) { return port * 2 + (g_jp.multitap[port] && !select_high(port) ? 1 : 0); }

void latch(Snes* snes) {
  if (!any_multitap() && snes) {
    g_jp.pad[0] = snes->pad1_buttons & kButtonMask;
    g_jp.pad[1] = snes->pad2_buttons & kButtonMask;
  }
  memcpy(g_jp.latched, g_jp.pad, sizeof(g_jp.latched));
  memset(g_jp.bit_index, 0, sizeof(g_jp.bit_index));
  if (snes) {
    snes->joy_bit_count[0] = snes->joy_bit_count[1] = 0;
    // Seats 0 and 1 only: the machine's copy holds two words.
    snes->joy_latch[0] = g_jp.pad[0];
    snes->joy_latch[1] = g_jp.pad[1];
  }
}

uint8_t advance(uint8_t n) { return n < 255 ? uint8_t(n + 1) : n; }

}  // namespace

void joypad_set_pad(int seat, uint16_t buttons) {
  if (seat >= 0 && seat < 8) g_jp.pad[seat] = buttons & kButtonMask;
}

uint16_t joypad_get_pad(int seat) { return seat >= 0 && seat < 8 ? g_jp.pad[seat] : 0; }

void joypad_set_connected(int seat, bool on) {
  if (seat >= 0 && seat < 8) g_jp.connected[seat] = on;
}

bool joypad_get_connected(int seat) { return seat >= 0 && seat < 8 && g_jp.connected[seat]; }

void joypad_set_multitap(int port, bool on) {
  if (port < 0 || port > 1) return;
  bool was = g_jp.multitap[port] != 0;
  g_jp.multitap[port] = on;
  if (was != on) connect_default_seats();
}

bool joypad_get_multitap(int port) { return port >= 0 && port <= 1 && g_jp.multitap[port]; }

int joypad_player_count() {
  int taps = (g_jp.multitap[0] ? 1 : 0) + (g_jp.multitap[1] ? 1 : 0);
  return taps == 2 ? 8 : taps == 1 ? 5 : 2;
}

void joypad_reset_state() {
  uint8_t taps[2] = {g_jp.multitap[0], g_jp.multitap[1]};
  memset(&g_jp, 0, sizeof(g_jp));
  g_jp.multitap[0] = taps[0];
  g_jp.multitap[1] = taps[1];
  connect_default_seats();
}

void joypad_write_strobe(Snes* snes, uint8_t value) {
  uint8_t bit = value & 1;
  uint8_t previous = snes ? snes->joy_strobe : 0;
  // Both a high write and the falling edge latch.
  if (bit || previous) latch(snes);
  if (snes) snes->joy_strobe = bit;
}

uint8_t joypad_read_port(Snes* snes, int port) {
  if (!snes || port < 0 || port > 1) return 1;
  if (!g_jp.multitap[port]) {
    int seat = port == 1 && g_jp.multitap[0] ? 4 : port;
    if (snes->joy_strobe) {
      uint16_t live = any_multitap() ? g_jp.pad[seat] : (port == 0 ? snes->pad1_buttons : snes->pad2_buttons);
      return live & 1;
    }
    uint8_t& n = g_jp.bit_index[port * 2];
    uint8_t bit = n < 16 ? (g_jp.latched[seat] >> n) & 1 : 1;
    n = advance(n);
    if (snes->joy_bit_count[port] < 16) snes->joy_bit_count[port]++;
    return bit;
  }
  if (snes->joy_strobe) return 2;
  int seat_a = multitap_seat(port, false), seat_b = multitap_seat(port, true);
  uint8_t& n = g_jp.bit_index[counter_index(port)];
  uint8_t value;
  if (n < 16)
    value = uint8_t(((g_jp.latched[seat_a] >> n) & 1) | ((g_jp.latched[seat_b] >> n) & 1) << 1);
  else if (n == 16)
    value = uint8_t((g_jp.connected[seat_a] ? 1 : 0) | (g_jp.connected[seat_b] ? 2 : 0));
  else
    value = 3;
  n = advance(n);
  return value;
}

void joypad_write_iobit(uint8_t value) {
  g_jp.iobit[0] = (value >> 6) & 1;
  g_jp.iobit[1] = (value >> 7) & 1;
}

uint8_t joypad_read_iobit() { return uint8_t((g_jp.iobit[1] ? 0x80 : 0) | (g_jp.iobit[0] ? 0x40 : 0)); }

void joypad_auto_read(Snes* snes) {
  latch(snes);
  for (int port = 0; port < 2; port++) {
    uint16_t line1, line2;
    if (g_jp.multitap[port]) {
      line1 = g_jp.latched[multitap_seat(port, false)];
      line2 = g_jp.latched[multitap_seat(port, true)];
    } else {
      line1 = g_jp.latched[port_base_seat(port)];
      line2 = 0;
    }
    g_jp.auto_read[port] = joypad_auto_read_word(line1);
    g_jp.auto_read[port + 2] = joypad_auto_read_word(line2);
    g_jp.bit_index[counter_index(port)] = 16;
  }
  if (snes) snes->joy_bit_count[0] = snes->joy_bit_count[1] = 16;
  g_jp.auto_read_valid = 1;
}

uint8_t joypad_auto_read_reg_addr(Snes* snes, uint16_t address) {
  const unsigned index = uint16_t(address - 0x4218);  // byte 0-7 of the four words
  if (index > 7) return 0;
  const bool high = index & 1;
  if (__builtin_expect(!any_multitap(), 1)) {
    // The machine's pad words as they stand. The low byte of a word's
    // reversal is its high byte reversed, the high byte its low byte.
    if (index > 3 || !snes) return 0;
    const uint16_t word = index < 2 ? snes->pad1_buttons : snes->pad2_buttons;
    return kReversedByte[high ? uint8_t(word) : uint8_t(word >> 8)];
  }
  const uint16_t value = g_jp.auto_read_valid ? g_jp.auto_read[index >> 1] : 0;
  return high ? uint8_t(value >> 8) : uint8_t(value);
}

void joypad_saveload(StateStream* ss) {
  if (!ss) return;
  ss_bytes(ss, &g_jp, sizeof(g_jp));
}

uint16_t joypad_auto_read_word(uint16_t word) {
  return uint16_t(kReversedByte[uint8_t(word)] << 8 | kReversedByte[uint8_t(word >> 8)]);
}

uint8_t joypad_auto_read_reg(uint16_t word, bool high) {
  uint16_t r = joypad_auto_read_word(word);
  return high ? uint8_t(r >> 8) : uint8_t(r);
}

const void* joypad_state_blob(size_t* size_out) {
  if (size_out) *size_out = sizeof(g_jp);
  return &g_jp;
}

uint8_t joypad_read_serial(Snes* snes, int port) {
  if (port >= 0 && port <= 1 && g_jp.multitap[port] && snes && snes->joy_strobe) return 0;
  return joypad_read_port(snes, port) & 1;
}
