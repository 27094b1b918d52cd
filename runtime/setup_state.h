// The setup library's process-wide record: the frame watchdog and why the
// last start-up refused the cartridge (snes_setup.cpp), and the bank of zeros
// the register paths answer from while no ROM is loaded (recomp_regs.cpp).
// One plain record, defined constinit in recomp_regs.cpp, so a field is
// reached as a loose variable was (the symbol's address plus an offset);
// every field starts at zero, so the record, bank and all, stays in zeroed
// memory. Only the setup library's own files include it.
#pragma once
#include <csetjmp>
#include <cstdint>
#include <ctime>

namespace runtime_setup {

struct Watchdog {
  std::jmp_buf jmp;  // the frame's return point
  bool armed;        // while WatchdogRunFrame runs the frame
  std::clock_t start;
  bool enabled;
  bool tripped;
  uint32_t calls;         // checks and refresh lines since the last clock reading
  uint32_t credit_given;  // g_refresh_line_credit as the last check set it
};
// The frame watchdog and its clock, and why the last start-up
// refused the cartridge.
struct SetupState {
  Watchdog watchdog;
  std::clock_t (*clock)() = nullptr;   // null: std::clock
  const char* init_refusal = nullptr;  // null: none
};

}  // namespace runtime_setup

struct SetupRecord {
  runtime_setup::SetupState state;
  // What an off-rails request answers while no ROM is loaded: a whole bank
  // of zeros, so that a caller indexing from it stays in bounds.
  uint8_t zero_bank[0x10000];
};
extern SetupRecord g_setup;
