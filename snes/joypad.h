// Joypads and multitap.
//
// All pad input revolves around one record, `g_jp`: the button word of up to
// eight seats, which seats have a controller, whether a multitap sits on
// either port, and the copies taken when the game latches the pads. The game
// latches by strobing $4016 (then shifts bits out of $4016/$4017) or lets the
// machine do it at the start of vertical blank (the automatic read, answered
// at $4218-$421F). The host's input arrives once per frame as the seat 0 and
// seat 1 words.
//
// Button word (12 bits): bit 0 B, 1 Y, 2 Select, 3 Start, 4 Up, 5 Down,
// 6 Left, 7 Right, 8 A, 9 X, 10 L, 11 R. The hardware order (bit 15 = B ...
// bit 4 = R) is its 16-bit bit reversal.
//
// Seats: without multitaps port 1 is seat 0 and port 2 seat 1. A multitap on
// port 1 holds seats 0-3 and port 2 then starts at seat 4; a multitap on
// port 2 alone holds seats 1-4. A multitap's select line ($4201 bit 6 for
// port 1, bit 7 for port 2) picks its first pair of seats (high) or its
// second pair (low); the first seat of a pair answers on data line 1, the
// second on data line 2.
//
// The record is its 58-byte snapshot layout and is saved whole.
#pragma once
#include <cstddef>
#include <cstdint>

struct Snes;
struct StateStream;

struct JoypadState {
  uint16_t pad[8];          // live button word per seat
  uint8_t connected[8];     // 1 = a controller is present
  uint8_t multitap[2];      // per port, 1 = multitap present
  uint8_t iobit[2];         // last $4201 bit 6 (port 1 select), bit 7 (port 2 select)
  uint16_t latched[8];      // copy of `pad` taken at each latch
  uint8_t bit_index[4];     // serial counters: port * 2 + (1 when that port's select line is low)
  uint16_t auto_read[4];    // $4218/9, $421A/B, $421C/D, $421E/F, already bit-reversed
  uint8_t auto_read_valid;  // an automatic read has happened
  uint8_t reserved;
};
static_assert(sizeof(JoypadState) == 58, "the record is its snapshot layout");

extern JoypadState g_jp;

// Seat 0-7; the word is masked to 12 bits; other seats are ignored / read 0.
void joypad_set_pad(int seat, uint16_t buttons);
uint16_t joypad_get_pad(int seat);
void joypad_set_connected(int seat, bool on);
bool joypad_get_connected(int seat);
// Port 0 or 1. A change marks the default seats of the new arrangement connected.
void joypad_set_multitap(int port, bool on);
bool joypad_get_multitap(int port);
// 8 with both multitaps, 5 with one, else 2.
int joypad_player_count();
// Zeroes the record except the multitap flags, then connects the default seats.
void joypad_reset_state();

// Register behaviour, called by the machine.
void joypad_write_strobe(Snes* snes, uint8_t value);                 // $4016 write
uint8_t joypad_read_port(Snes* snes, int port);                      // $4016 / $4017 read
void joypad_write_iobit(uint8_t value);                              // $4201 write
uint8_t joypad_read_iobit();                                         // $4213 read
void joypad_auto_read(Snes* snes);                                   // start of vertical blank
uint8_t joypad_auto_read_reg_addr(Snes* snes, uint16_t address);     // $4218-$421F read

void joypad_saveload(StateStream* ss);

// 16-bit bit reversal of a button word, and one byte of it.
uint16_t joypad_auto_read_word(uint16_t word);
uint8_t joypad_auto_read_reg(uint16_t word, bool high);
// The record and its size.
const void* joypad_state_blob(size_t* size_out);
// Older serial read: data line 1 only; 0 with the strobe high on a multitap port.
uint8_t joypad_read_serial(Snes* snes, int port);
