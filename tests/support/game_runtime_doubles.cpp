// Stand-ins for runtime pieces still being built elsewhere (see
// game_runtime_doubles.h). Never link this library together with the real
// register layer and machine set-up (cyc_runtime_setup) or frame drivers.
//
// Index:
//   [SECTION] logs
//   [SECTION] register layer and ROM access
//   [SECTION] watchdog
//   [SECTION] beam frame driver
#include "tests/support/game_runtime_doubles.h"

#include "runtime/cpu_state.h"
#include "runtime/recomp_hw.h"
#include "snes/cart.h"
#include "snes/dma.h"
#include "snes/snes.h"

// ---------------------------------------------------------------- [SECTION] logs

namespace game_doubles {

namespace {
std::vector<RegAccess> s_reg_log;
FrameDriverCalls s_frame_driver;
}  // namespace

uint64_t watchdog_calls;

std::vector<RegAccess>& reg_log() { return s_reg_log; }
FrameDriverCalls& frame_driver_calls() { return s_frame_driver; }

void reset() {
  s_reg_log.clear();
  s_frame_driver = FrameDriverCalls{};
  watchdog_calls = 0;
}

}  // namespace game_doubles

using game_doubles::RegAccess;

// ---------------------------------------------------------------- [SECTION] register layer and ROM access

namespace {

inline bool bbus(uint16_t address) { return address >= 0x2100 && address <= 0x2183; }
inline bool cpu_reg(uint16_t address) {
  return address == 0x4016 || address == 0x4017 || (address >= 0x4200 && address <= 0x421F);
}
inline bool dma_reg(uint16_t address) { return address >= 0x4300 && address <= 0x437F; }

// The beam follows the guest clock before anything that depends on it.
inline void sync_machine() {
  if (g_snes) snes_sync_master_clock(g_snes, g_cpu.master_cycles);
}

const uint8_t kZeroPage[0x10000] = {};

}  // namespace

uint8_t ReadRegOpenBus(uint16_t address, uint8_t open_bus) {
  uint8_t v = open_bus;
  if (Snes* m = g_snes) {
    if (address == 0x2137 || address == 0x4212) sync_machine();
    if (bbus(address) && address != 0x2181 && address != 0x2182 && address != 0x2183) v = snes_readBBus(m, uint8_t(address));
    else if (cpu_reg(address)) v = snes_readReg(m, address);
    else if (dma_reg(address)) v = dma_read(m->dma, address);
  }
  game_doubles::reg_log().push_back(RegAccess{'r', address, v, g_cpu.master_cycles});
  return v;
}

void WriteReg(uint16_t address, uint8_t value) {
  game_doubles::reg_log().push_back(RegAccess{'w', address, value, g_cpu.master_cycles});
  Snes* m = g_snes;
  if (!m) return;
  sync_machine();
  if (bbus(address)) {
    snes_writeBBus(m, uint8_t(address), value);
  } else if (cpu_reg(address)) {
    if (address == 0x420D) g_memsel = value & 1;
    snes_writeReg(m, address, value);
  } else if (dma_reg(address)) {
    dma_write(m->dma, address, value);
  }
}

uint16_t ReadRegWord(uint16_t address) {
  const uint8_t lo = ReadRegOpenBus(address, g_cpu.open_bus);
  const uint8_t hi = ReadRegOpenBus(uint16_t(address + 1), lo);
  return uint16_t(lo | hi << 8);
}

void WriteRegWord(uint16_t address, uint16_t value) {
  if (address >= 0x2140 && address <= 0x217F) {  // the APU sees port n + 1 first
    WriteReg(uint16_t(address + 1), uint8_t(value >> 8));
    WriteReg(address, uint8_t(value));
    return;
  }
  WriteReg(address, uint8_t(value));
  WriteReg(uint16_t(address + 1), uint8_t(value >> 8));
}

// Never null: outside ROM (or without one) the start of ROM, or zeros.
const uint8_t* RomPtr(uint32_t address24) {
  Cart* cart = g_snes ? g_snes->cart : nullptr;
  if (!cart || !cart->rom) return kZeroPage;
  const uint8_t bank = uint8_t(address24 >> 16);
  if (bank != 0x7E && bank != 0x7F)
    if (const uint8_t* p = cart_getRomPtr(cart, bank, uint16_t(address24))) return p;
  return cart->rom;
}

// ---------------------------------------------------------------- [SECTION] watchdog

// Without the refresh charge: a routine's clocks are its blocks' and its
// accesses', exactly.
void WatchdogCheck() { game_doubles::watchdog_calls++; }

// ---------------------------------------------------------------- [SECTION] beam frame driver

void snes_beam_frame_driver_run_frame() { game_doubles::frame_driver_calls().run_frame++; }
void snes_beam_frame_driver_draw_ppu_frame() { game_doubles::frame_driver_calls().draw_ppu_frame++; }
void snes_beam_frame_driver_reset() { game_doubles::frame_driver_calls().reset++; }
