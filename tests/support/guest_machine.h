// A guest call on the real machine, natively or in the interpreter alone:
// the part of the game-routine fixture (game_fixture.h) that the game
// benchmarks share with it, without GoogleTest and without the fixture's
// recorders.
//
// A machine is built around a cartridge image (`boot`); a call pushes a
// return address that leads to a sentinel ($FF00 of the entry's bank for a
// JSR frame, $00:FF00 for a JSL frame) and ends when the guest gets there.
// Natively the entry's variant runs on the machine's bus; interpreted, the
// ROM's bytes run in an interpreter run of the bridge on the same bus, with
// the same clocks, with no native code anywhere (the dispatch table the
// native calls see is selected again afterwards). `capture` takes the whole
// guest state and `differs` compares two captures.
//
//   guest_machine::boot(image);
//   const uint32_t stop = guest_machine::push_return(&g_cpu, 0x00971D, 2, false);
//   guest_machine::interpret_to(&g_cpu, 0x00971D, stop);
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/cpu_state.h"
#include "runtime/program_module.h"

struct Snes;

namespace guest_machine {

// Builds a fresh machine around the cartridge image (a previous one is
// freed first): work RAM cleared, registers at their native-mode defaults
// (e = 0, S = $01FF, m = x = 1, DB = PB = D = 0), clocks at 0, the beam
// following the guest clock, native hand-off on, the built-in dispatch
// table selected. The loader's line about the cartridge goes to standard
// output. Null when the loader refuses the image.
Snes* boot(const std::vector<uint8_t>& image);
// Frees the machine boot built (nothing when there is none).
void free_machine(Snes* machine);

// The dispatch table native calls see: `rows` (kept by the caller while
// selected), or null for the built-in one.
void select_rows(const std::vector<DispatchEntry>* rows);
// The built-in table's rows whose entry lies in one of `ranges` (24-bit
// start, size; compared with the FastROM mirror folded), for a table of a
// few families.
struct Range {
  uint32_t start24;
  uint32_t size;
};
std::vector<DispatchEntry> rows_within(const std::vector<Range>& ranges);

// Pushes the return address of a call of entry24 (frame 2: JSR, 3: JSL)
// at cpu->S, sets PB to the entry's bank and the call's return kind (none
// for a resume point); returns the sentinel's 24-bit address.
// (In line: a benchmark's timed call pays it on both sides.)
constexpr uint16_t kSentinel = 0xFF00;
inline uint32_t push_return(CpuState* cpu, uint32_t entry24, uint8_t frame, bool resume_point) {
  const uint8_t entry_bank = uint8_t(entry24 >> 16);
  const uint16_t ret = uint16_t(kSentinel - 1);  // the return adds one
  uint16_t& s = cpu->S;
  uint32_t sentinel24;
  if (frame == 3) {
    sentinel24 = kSentinel;  // a long call from bank $00
    cpu->ram[s--] = 0x00;
  } else {
    sentinel24 = uint32_t(entry_bank) << 16 | kSentinel;
  }
  cpu->ram[s--] = uint8_t(ret >> 8);
  cpu->ram[s--] = uint8_t(ret);
  cpu->PB = entry_bank;
  cpu->host_return_valid = resume_point ? 0 : frame;
  return sentinel24;
}
// The ROM's bytes from entry24 in the interpreter alone until the guest
// reaches stop24; the selected dispatch table is selected again afterwards.
void interpret_to(CpuState* cpu, uint32_t entry24, uint32_t stop24);
// A pass as the frame driver runs one: an until-quiescent run of the bridge
// from entry24 with native hand-off, which gives the guest to the selected
// table's row at entry24 at once (PB its bank, no return kind), under the
// master-clock deadline (0: none, the native code never yields), until the
// guest reaches stop24: there `stop_hook`, which the caller has put in the
// instruction hooks at stop24, ends the run before the instruction, as a
// deadline ends it. True when it ended so; false when it ended elsewhere (a
// deadline, a wait, a spin, an IRQ).
bool pass_to(CpuState* cpu, uint32_t entry24, uint32_t stop24, uint64_t deadline);
void stop_hook(CpuState* cpu, uint32_t pc24);
// pass_to without a deadline, the stop's hook put in and taken out again
// around it: the guest taken up at entry24 as the frame driver takes up a
// resume address.
bool resume_to(CpuState* cpu, uint32_t entry24, uint32_t stop24);
// An interrupt handler from entry24 until its RTI, its frame already on the
// stack, in an interrupt run of the bridge as the frame driver runs one:
// with `handoff` the run hands over to the handler's native row at once,
// as the game's interrupts do; without, the ROM's bytes in the interpreter
// alone (the selected dispatch table is selected again afterwards).
void interrupt_to(CpuState* cpu, uint32_t entry24, bool handoff);

// A run's end settled, so that a native run and an interpreted one of the
// same bytes end on the same clock: the machine brought to the guest's
// clock (the HDMA of the visible lines it passes paid on the clock) and the
// refresh charge taken, until neither moves the clock. The interpreter pays
// both after every step, native code at its next block header or register
// access: a native run may end with a line's HDMA not yet paid.
void settle_clock(CpuState* cpu);

// Everything a routine can change.
struct GuestState {
  uint16_t a, x, y, s, d;
  uint8_t db, pb, p, e;
  uint8_t flag_n, flag_v, flag_z, flag_c, flag_i, flag_d, m, xf;
  uint64_t cycles, master;
  uint64_t refresh;  // of `master`, the refresh charge, where the caller counts it (else 0)
  std::vector<uint8_t> wram, sram;
  std::vector<uint16_t> vram, cgram, oam;
  std::vector<uint8_t> oam_high;
};
GuestState capture(const CpuState& cpu);
// Empty when equal; else one line per difference (the first few of each
// memory). `ignore_master` leaves the master clock out.
std::string differs(const GuestState& a, const GuestState& b, bool ignore_master = false);

}  // namespace guest_machine
