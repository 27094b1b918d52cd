// The game-routine fixture's recorders (game_fixture.h, namespace game_log).
//
// The runtime is the real one; what the fixture records it takes at the
// seams between libraries, through the linker: the test programs that link
// cyc_test_game_fixture wrap the register layer's four entry points and
// ReadReg, WatchdogCheck and the refresh charge, the beam frame driver's
// three entry points and the interpreter fallbacks (game_fixture.cmake), so
// every call from native code, the bus or the game's hooks passes through a
// recorder here on its way to the real function. Calls inside one library
// object are not seen (the register layer's word functions call its byte
// functions directly), so the word recorders log their two bytes
// themselves, as the machine sees them. With the refresh charge off, the
// charge's state is set to "not started" before each call, so it charges
// nothing.
//
// The wrapped symbols are the C++ names as the compiler spells them.
#include <cstdint>
#include <vector>

#include "runtime/cpu_state.h"
#include "runtime/snes_setup.h"
#include "tests/support/game_fixture.h"

namespace game_log {

namespace {
std::vector<RegAccess> s_reg_log;
FrameDriverCalls s_frame_driver;
std::vector<FallbackCall> s_fallbacks;
}  // namespace

uint64_t watchdog_calls;
uint64_t refresh_clocks;
bool refresh_charge_on;

std::vector<RegAccess>& reg_log() { return s_reg_log; }
FrameDriverCalls& frame_driver_calls() { return s_frame_driver; }
std::vector<FallbackCall>& fallback_calls() { return s_fallbacks; }

void reset() {
  s_reg_log.clear();
  s_frame_driver = FrameDriverCalls{};
  s_fallbacks.clear();
  watchdog_calls = 0;
  refresh_clocks = 0;
}

}  // namespace game_log

namespace {

inline void log_access(char kind, uint16_t address, uint8_t value) {
  game_log::reg_log().push_back(game_log::RegAccess{kind, address, value, g_cpu.master_cycles});
}

inline void log_fallback(const char* tier, uint32_t target, uint32_t site) {
  game_log::fallback_calls().push_back(game_log::FallbackCall{tier, target & 0xFFFFFF, site & 0xFFFFFF});
}

inline bool apu_port(uint16_t address) { return address >= 0x2140 && address <= 0x217F; }

}  // namespace

extern "C" {

// ---------------------------------------------------------------- register layer

uint8_t __real__Z14ReadRegOpenBusth(uint16_t address, uint8_t open_bus);
void __real__Z8WriteRegth(uint16_t address, uint8_t value);
uint16_t __real__Z11ReadRegWordt(uint16_t address);
void __real__Z12WriteRegWordtt(uint16_t address, uint16_t value);
uint8_t __real__Z7ReadRegt(uint16_t address);

uint8_t __wrap__Z14ReadRegOpenBusth(uint16_t address, uint8_t open_bus) {
  const uint8_t v = __real__Z14ReadRegOpenBusth(address, open_bus);
  log_access('r', address, v);
  return v;
}

uint8_t __wrap__Z7ReadRegt(uint16_t address) {
  const uint8_t v = __real__Z7ReadRegt(address);
  log_access('r', address, v);
  return v;
}

void __wrap__Z8WriteRegth(uint16_t address, uint8_t value) {
  log_access('w', address, value);
  __real__Z8WriteRegth(address, value);
}

uint16_t __wrap__Z11ReadRegWordt(uint16_t address) {
  const uint16_t v = __real__Z11ReadRegWordt(address);
  log_access('r', address, uint8_t(v));
  log_access('r', uint16_t(address + 1), uint8_t(v >> 8));
  return v;
}

void __wrap__Z12WriteRegWordtt(uint16_t address, uint16_t value) {
  if (apu_port(address)) {  // the APU sees port n + 1 first
    log_access('w', uint16_t(address + 1), uint8_t(value >> 8));
    log_access('w', address, uint8_t(value));
  } else {
    log_access('w', address, uint8_t(value));
    log_access('w', uint16_t(address + 1), uint8_t(value >> 8));
  }
  __real__Z12WriteRegWordtt(address, value);
}

// ---------------------------------------------------------------- watchdog and frame driver

// With the refresh charge off, the charge finds no time to charge: its state
// says it has not started, so it only notes the clock.
inline void refresh_state_before_charge() {
  if (!game_log::refresh_charge_on) snes_refresh_state_set(0, 0);
}

void __real__Z13WatchdogCheckv();
void __wrap__Z13WatchdogCheckv() {
  game_log::watchdog_calls++;
  refresh_state_before_charge();
  const uint64_t before = g_cpu.master_cycles;
  __real__Z13WatchdogCheckv();
  game_log::refresh_clocks += g_cpu.master_cycles - before;
}

// The interpreter's run core charges refresh after every instruction.
void __real__Z19snes_refresh_chargev();
void __wrap__Z19snes_refresh_chargev() {
  refresh_state_before_charge();
  const uint64_t before = g_cpu.master_cycles;
  __real__Z19snes_refresh_chargev();
  game_log::refresh_clocks += g_cpu.master_cycles - before;
}

void __real__Z32snes_beam_frame_driver_run_framev();
void __real__Z37snes_beam_frame_driver_draw_ppu_framev();
void __real__Z28snes_beam_frame_driver_resetv();
void __wrap__Z32snes_beam_frame_driver_run_framev() {
  game_log::frame_driver_calls().run_frame++;
  __real__Z32snes_beam_frame_driver_run_framev();
}
void __wrap__Z37snes_beam_frame_driver_draw_ppu_framev() {
  game_log::frame_driver_calls().draw_ppu_frame++;
  __real__Z37snes_beam_frame_driver_draw_ppu_framev();
}
void __wrap__Z28snes_beam_frame_driver_resetv() {
  game_log::frame_driver_calls().reset++;
  __real__Z28snes_beam_frame_driver_resetv();
}

// ---------------------------------------------------------------- interpreter fallbacks

RoutineResult __real__Z20interp_tier_dispatchP8CpuStatej(CpuState* cpu, uint32_t pc24);
RoutineResult __real__Z26interp_tier_run_call_frameP8CpuStatejjhPj(CpuState* cpu, uint32_t target24, uint32_t site24,
                                                                   uint8_t frame_size, uint32_t* out_exit);
RoutineResult __real__Z20interp_tier_run_callP8CpuStatejj(CpuState* cpu, uint32_t target24, uint32_t site24);
RoutineResult __real__Z25interp_tier_dispatch_tailP8CpuStatejjth(CpuState* cpu, uint32_t target24, uint32_t site24,
                                                                 uint16_t entry_s, uint8_t hrv);
RoutineResult __real__Z29interp_tier_dispatch_balancedP8CpuStatejjthi(CpuState* cpu, uint32_t start24,
                                                                      uint32_t site24, uint16_t entry_s, uint8_t hrv,
                                                                      int kind);
RoutineResult __real__Z37interp_tier_dispatch_rewritten_returnP8CpuStatejj(CpuState* cpu, uint32_t target24,
                                                                           uint32_t site24);
RoutineResult __real__Z34interp_tier_dispatch_popped_returnP8CpuStatejjt(CpuState* cpu, uint32_t target24,
                                                                         uint32_t site24, uint16_t s_after);

RoutineResult __wrap__Z20interp_tier_dispatchP8CpuStatej(CpuState* cpu, uint32_t pc24) {
  log_fallback("dispatch", pc24, pc24);
  return __real__Z20interp_tier_dispatchP8CpuStatej(cpu, pc24);
}
RoutineResult __wrap__Z26interp_tier_run_call_frameP8CpuStatejjhPj(CpuState* cpu, uint32_t target24, uint32_t site24,
                                                                   uint8_t frame_size, uint32_t* out_exit) {
  log_fallback("run_call_frame", target24, site24);
  return __real__Z26interp_tier_run_call_frameP8CpuStatejjhPj(cpu, target24, site24, frame_size, out_exit);
}
RoutineResult __wrap__Z20interp_tier_run_callP8CpuStatejj(CpuState* cpu, uint32_t target24, uint32_t site24) {
  log_fallback("run_call", target24, site24);
  return __real__Z20interp_tier_run_callP8CpuStatejj(cpu, target24, site24);
}
RoutineResult __wrap__Z25interp_tier_dispatch_tailP8CpuStatejjth(CpuState* cpu, uint32_t target24, uint32_t site24,
                                                                 uint16_t entry_s, uint8_t hrv) {
  log_fallback("tail", target24, site24);
  return __real__Z25interp_tier_dispatch_tailP8CpuStatejjth(cpu, target24, site24, entry_s, hrv);
}
RoutineResult __wrap__Z29interp_tier_dispatch_balancedP8CpuStatejjthi(CpuState* cpu, uint32_t start24,
                                                                      uint32_t site24, uint16_t entry_s, uint8_t hrv,
                                                                      int kind) {
  log_fallback("balanced", start24, site24);
  return __real__Z29interp_tier_dispatch_balancedP8CpuStatejjthi(cpu, start24, site24, entry_s, hrv, kind);
}
RoutineResult __wrap__Z37interp_tier_dispatch_rewritten_returnP8CpuStatejj(CpuState* cpu, uint32_t target24,
                                                                           uint32_t site24) {
  log_fallback("rewritten_return", target24, site24);
  return __real__Z37interp_tier_dispatch_rewritten_returnP8CpuStatejj(cpu, target24, site24);
}
RoutineResult __wrap__Z34interp_tier_dispatch_popped_returnP8CpuStatejjt(CpuState* cpu, uint32_t target24,
                                                                         uint32_t site24, uint16_t s_after) {
  log_fallback("popped_return", target24, site24);
  return __real__Z34interp_tier_dispatch_popped_returnP8CpuStatejjt(cpu, target24, site24, s_after);
}

}  // extern "C"
