// The interpreter bridge's bus: the interpreter record built from CpuState
// and back, the four bus callbacks with their timing, epochs and value
// cache, the APU debt, the cooperative yield, and the clean-up of abandoned
// runs.
//
// Index:
//   [SECTION] state and switches
//   [SECTION] register record sync
//   [SECTION] APU debt
//   [SECTION] byte callbacks
//   [SECTION] word callbacks
//   [SECTION] cooperative yield and abandoned runs
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/audio_lock.h"
#include "runtime/common_rtl.h"
#include "runtime/interp816.h"
#include "runtime/bridge_state.h"
#include "runtime/interp_bridge.h"
#include "runtime/recomp_hw.h"
#include "runtime/runtime_switches.h"
#include "snes/apu.h"
#include "snes/cart.h"
#include "snes/snes.h"

using namespace runtime_bridge;

// ---------------------------------------------------------------- [SECTION] state and switches

constinit BridgeBusShared g_bridge_bus_state;

namespace {

// The APU debt is paid about 22 times a frame (every 12 lines or so): often
// enough for the audio output, which keeps four frames in the ring, and the
// audio lock is taken that often rather than every few instructions. A port
// access pays first whatever the threshold, so the guest reads what it would.
constexpr uint64_t kDefaultFlushThreshold = 16384;
constexpr uint32_t kApuPortDiagWrites = 131072;
constexpr uint32_t kApuPortDiagReads = 256;
// APU clocks per master clock (17088 per frame of 357368).
constexpr double kApuClocksPerMaster = 17088.0 / 357368.0;

inline bool apu_port(uint16_t offset) { return offset >= 0x2140 && offset <= 0x217F; }
inline bool sdd1_cart() {
  const Cart* cart = machine_cart();
  return cart && cart->kind == kCartSdd1;
}

// Time of one byte access, counted only while an instruction runs.
inline void charge(uint32_t address24) {
  if (g_bridge->interp_bus_timing_active) {
    g_bridge->interp_bus_cycles++;
    g_bridge->interp_bus_master += cpu_region_speed(address24);
  }
}

// Addresses whose values the spin detectors watch: the low-RAM mirror, the
// PPU's read ports and the APU ports, the Super FX window, the joypad ports
// and HVBJOY; on an S-DD1 board also every bank with bit 6 set.
inline bool tracked_address(uint8_t bank, uint16_t offset) {
  if (!system_bank(bank)) return sdd1_cart();
  return offset < 0x2000 || (offset >= 0x2134 && offset <= 0x217F) || (offset >= 0x3000 && offset <= 0x32FF) ||
         offset == 0x4016 || offset == 0x4017 || offset == 0x4212;
}

// A polling loop's pass whose read pushes another address out of the value
// cache may make progress again next time (`InterpPollLoop::evicted`).
inline void note_eviction() {
  if (InterpRun* run = g_bridge_bus->bridge_quick_run) run->loop.evicted = true;
}

// The value cache: a read that differs from the last value seen at that
// address is progress.
inline void cache_note(uint32_t address24, uint8_t value) {
  BridgeDynamicValue& e = g_bridge->bridge_dynamic_values[(address24 ^ address24 >> 8 ^ address24 >> 16) & 63];
  if (e.valid && e.address == address24 && e.value == value) return;
  if (e.valid && e.address != address24) note_eviction();
  e.address = address24;
  e.value = value;
  e.valid = 1;
  g_bridge->interp_dynamic_progress_epoch++;
}

// This file's part of the bridge library's record (bridge_state.h).
constexpr BusState& s_bus = g_interp_bridge.bus;

__attribute__((noinline)) void read_switches() {
  s_bus.sw.read = true;
  s_bus.sw.noapu = runtime_switch(RuntimeSwitch::kInterpNoApu) != nullptr;
  s_bus.sw.regwrite_diag = runtime_switch(RuntimeSwitch::kRegwriteDiag) != nullptr;
  s_bus.sw.apu_port_diag = runtime_switch(RuntimeSwitch::kApuPortDiag) != nullptr;
  s_bus.sw.flush_threshold = kDefaultFlushThreshold;
  if (const char* v = runtime_switch(RuntimeSwitch::kLleApuFlushThresh); v && *v) {
    const long long n = std::strtoll(v, nullptr, 0);
    s_bus.sw.flush_threshold = n < 0 ? 0 : uint64_t(n);
  }
}

inline const BusSwitches& sw() {
  if (__builtin_expect(!s_bus.sw.read, 0)) read_switches();
  return s_bus.sw;
}

// Bus time charged by page (the same figure as `charge`), for a byte and
// for a word inside the page.
inline void charge_page(const BusPages::Page& p) {
  if (g_bridge->interp_bus_timing_active) {
    g_bridge->interp_bus_cycles++;
    g_bridge->interp_bus_master += BusPages::speed(p);
  }
}
inline void charge_page_twice(const BusPages::Page& p) {
  if (g_bridge->interp_bus_timing_active) {
    g_bridge->interp_bus_cycles += 2;
    g_bridge->interp_bus_master += 2 * BusPages::speed(p);
  }
}

}  // namespace

const uint8_t* bridge_rom_ptr(const Cart* cart, uint32_t address24) {
  if (!cart) return nullptr;
  if (cart->kind == kCartLoRom || cart->kind == kCartHiRom) return s_bus.rom_pages.byte(cart, address24 & 0xFFFFFF);
  return cart_getRomPtr(const_cast<Cart*>(cart), uint8_t(address24 >> 16), uint16_t(address24));
}

const BridgeBusPage* bridge_bus_pages(const CpuState* cpu) {
  return s_bus.bus_pages.current(cpu) ? s_bus.bus_pages.table() : nullptr;
}

void interp_bridge_bus_reset_switches() {
  runtime_switches_mark_unread();
  s_bus.sw = BusSwitches{};
  s_bus.port_diag = ApuPortDiag{};
}

// ---------------------------------------------------------------- [SECTION] register record sync

void sync_cpu_to_interp(const CpuState* cpu, Interp816State* st) {
  st->a = cpu->A;
  st->x = cpu->X;
  st->y = cpu->Y;
  st->sp = cpu->S;
  st->dp = cpu->D;
  st->db = cpu->DB;
  st->pb = cpu->PB;
  st->c = cpu->flag_c != 0;
  st->z = cpu->flag_z != 0;
  st->v = cpu->flag_v != 0;
  st->n = cpu->flag_n != 0;
  st->i = cpu->flag_i != 0;
  st->d = cpu->flag_d != 0;
  st->xf = cpu->x != 0;
  st->mf = cpu->m != 0;
  st->e = cpu->e != 0;
}

void interp_bridge_build_state(Interp816State* st, CpuState* cpu, uint32_t entry_pc24) {
  std::memset(st, 0, sizeof *st);
  st->user = cpu;
  st->read = bridge_bus_read;
  st->write = bridge_bus_write;
  st->read16 = bridge_bus_read_word;
  st->write16 = bridge_bus_write_word;
  st->fetch16 = bridge_bus_fetch_word;
  sync_cpu_to_interp(cpu, st);
  st->pc = uint16_t(entry_pc24);
  st->pb = uint8_t(entry_pc24 >> 16);
  st->brkReport = 1;
}

// ---------------------------------------------------------------- [SECTION] APU debt

namespace {

// The APU is clocked along the frame timeline by someone else: valid clock
// anchors (in either frame timing), or an SA-1 board. The debt then only
// says "bring it level now": the sync to the guest's time covers the same
// clocks, and paying them as well would drive it past the guest (a debt
// left over a native routine that synced it would never be caught up).
bool apu_clocked_elsewhere() {
  const bool timeline = rtl_apu_frame_timeline_active() != 0;
  if (!timeline) return false;
  Snes* snes = g_snes;
  if (snes && snes->apu && snes->apu->anchors_valid) return true;
  const Cart* cart = snes ? snes->cart : nullptr;
  return cart && cart->kind == kCartSa1 && cart->sa1;
}

__attribute__((noinline)) void pay_debt(CpuState* cpu) {
  Snes* snes = g_snes;
  if (!snes || !snes->apu) {  // no APU to bring level
    g_bridge->apu_pending_master = 0;
    return;
  }
  ApuLockGuard lock;
  if (apu_clocked_elsewhere()) {
    g_bridge->apu_last_sync_master = cpu->master_cycles;
  } else {
    snes->apu_owed = std::fma(double(g_bridge->apu_pending_master), kApuClocksPerMaster, snes->apu_owed);
    g_bridge->apu_last_sync_master = cpu->master_cycles;
    snes_catchupApu(snes);
  }
  rtl_sync_apu_to_cpu_locked();
  g_bridge->apu_pending_master = 0;
}

// Before an APU port access: pay what is owed (drop it with NOAPU).
inline void settle_before_port(CpuState* cpu) {
  if (sw().noapu) g_bridge->apu_pending_master = 0;
  else if (g_bridge->apu_pending_master) pay_debt(cpu);
}

// After a port write: the APU sees it at the guest's time.
void sync_apu_after_port_write() {
  Snes* snes = g_snes;
  if (!snes || !snes->apu) return;
  ApuLockGuard lock;
  rtl_sync_apu_to_cpu_locked();
}

}  // namespace

void bridge_apu_flush(CpuState* cpu) {
  if (sw().noapu) {
    g_bridge->apu_pending_master = 0;
    return;
  }
  if (g_bridge->apu_pending_master) pay_debt(cpu);
}

uint64_t bridge_apu_flush_threshold() { return sw().flush_threshold; }

void bridge_apu_pay_if_due(CpuState* cpu) {
  if (g_bridge->apu_pending_master >= sw().flush_threshold) bridge_apu_flush(cpu);
}

void bridge_apu_debt_add(CpuState* cpu, uint64_t master_clocks) {
  const Cart* cart = machine_cart();
  const bool sa1_clocks_it = cart && cart->kind == kCartSa1 && cart->sa1 && !rtl_apu_extended_frame_timing() &&
                             rtl_apu_frame_timeline_active();
  if (!sa1_clocks_it) g_bridge->apu_pending_master += master_clocks;
  bridge_apu_pay_if_due(cpu);
}

// ---------------------------------------------------------------- [SECTION] byte callbacks

namespace {

__attribute__((noinline)) uint8_t tracked_read(CpuState* cpu, uint32_t address24, uint8_t bank, uint16_t offset) {
  g_bridge->interp_continuous_read_epoch++;
  if (system_bank(bank) && apu_port(offset)) settle_before_port(cpu);
  const uint8_t value = cpu_read8(cpu, bank, offset);
  cache_note(address24, value);
  return value;
}

inline uint8_t slow_read(CpuState* cpu, uint32_t address24);
__attribute__((noinline)) void slow_write(CpuState* cpu, uint32_t address24, uint8_t value);
__attribute__((noinline)) uint8_t read_missed(CpuState* cpu, uint32_t address24);
__attribute__((noinline)) void write_missed(CpuState* cpu, uint32_t address24, uint8_t value);

// A byte of a page that holds it: its time, the address for the bus
// detail, the open bus, and for the low-RAM mirror the read epoch and the
// value cache.
inline uint8_t paged_read(CpuState* cpu, const BusPages::Page& p, uint32_t address24) {
  const uint8_t value = p.base[address24 & BusPages::kMask];
  charge_page(p);
  recomp_bus_detail::note(uint8_t(address24 >> 16), uint16_t(address24));
  cpu->open_bus = value;
  if (__builtin_expect(p.flags & BusPages::kWatched, 0)) {
    g_bridge->interp_continuous_read_epoch++;
    cache_note(address24, value);
  }
  return value;
}

// Work-RAM stores need no register, DMA start or APU port.
inline void paged_write(CpuState* cpu, const BusPages::Page& p, uint32_t address24, uint8_t value) {
  charge_page(p);
  g_bridge->interp_bridge_write_epoch++;
  if (g_bridge_bus->bridge_dma_watch == 0) g_bridge_bus->bridge_dma_watch = 1;
  recomp_bus_detail::note(uint8_t(address24 >> 16), uint16_t(address24));
  cpu->open_bus = value;
  uint8_t* const at = p.base + (address24 & BusPages::kMask);
  *at = value;
  wram_written_at(uint32_t(at - cpu->ram));  // the table's stores are work RAM's
}

// Stores take the page table only while no bus switch or diagnostic is on.
inline bool plain_stores() { return g_hot_path.bus_flags == 0 && s_bus.sw.read && !s_bus.sw.regwrite_diag; }

}  // namespace

// The value cache's slots as the interpreter reads them in line.
static_assert(sizeof(BridgeDynamicValue) == kInterp816WatchSlotBytes && offsetof(BridgeDynamicValue, address) == 0 &&
              offsetof(BridgeDynamicValue, value) == 4 && offsetof(BridgeDynamicValue, valid) == 5 &&
              kBridgeDynamicValues == kInterp816WatchSlots);

void bridge_bus_direct_open(CpuState* cpu, Interp816Direct* direct, bool* evicted) {
  const BridgeBusPage* pages = bridge_bus_pages(cpu);
  if (!pages || (g_hot_path.bus_flags & kBusSlowRead)) {
    direct->pages = nullptr;
    return;
  }
  direct->pages = pages;
  direct->watch.read_epoch = &g_bridge->interp_continuous_read_epoch;
  direct->watch.slots = reinterpret_cast<uint8_t*>(g_bridge->bridge_dynamic_values);
  direct->watch.progress = &g_bridge->interp_dynamic_progress_epoch;
  direct->watch.evicted = evicted;
  direct->fast_clocks = g_memsel ? 6 : 8;
  direct->accesses = &g_bridge->interp_bus_cycles;
  direct->clocks = &g_bridge->interp_bus_master;
  direct->address = g_recomp_bus.cpu_bus_addr;
  direct->bus = &cpu->open_bus;
  direct->stores = plain_stores() ? &g_bridge->interp_bridge_write_epoch : nullptr;
  direct->written = &g_wram_written;
  direct->written_base = cpu->ram;
  direct->written_shift = kWramPageShift;
}

// Reads that are neither work RAM nor ROM count as volatile; reads of the
// watched addresses go through the value cache. Work RAM and plain ROM come
// from the page table while no bus switch is on; ROM the table does not
// hold is read from the pointer the volatile test already found where the
// bus would answer the same byte.
uint8_t bridge_bus_read(void* user, uint32_t address24) {
  CpuState* cpu = static_cast<CpuState*>(user);
  address24 &= 0xFFFFFF;
  const BusPages::Page& p = s_bus.bus_pages.held(address24);
  if (__builtin_expect(
          (p.flags & BusPages::kRead) && !(g_hot_path.bus_flags & kBusSlowRead) && s_bus.bus_pages.current(cpu), 1))
    return paged_read(cpu, p, address24);
  if ((p.flags & (BusPages::kLearnt | BusPages::kRead)) == BusPages::kLearnt && s_bus.bus_pages.current(cpu))
    return slow_read(cpu, address24);  // a page the table keeps off
  return read_missed(cpu, address24);
}

namespace {
// A read the held table could not answer: the table brought up to date and
// the page learnt, else the full path.
uint8_t read_missed(CpuState* cpu, uint32_t address24) {
  if (!(g_hot_path.bus_flags & kBusSlowRead)) {
    const BusPages::Page& p = s_bus.bus_pages.page(cpu, address24);
    if (p.flags & BusPages::kRead) return paged_read(cpu, p, address24);
  }
  return slow_read(cpu, address24);
}
}  // namespace

namespace {
// A register read inside a window whose answer a read of the open window
// before it gave and that stays the same until a clock still ahead: what
// the read leaves (the slack it gives a polling loop, the epochs, the
// register read's own notes, the open bus, the value cache) without the
// beam, which the window's end brings level.
inline InterpSteadyRead& steady_slot(InterpRun& run, uint16_t offset) {
  return run.steady_reads[(offset >> 3) % kInterpSteadyReads];
}

uint8_t steady_read(CpuState* cpu, InterpRun& run, const InterpSteadyRead& r, uint8_t bank, uint16_t offset) {
  interp_run_quick_read_slack(run, r.until);
  g_bridge_bus->interp_volatile_read_epoch++;
  if (!tracked_address(bank, offset)) return cpu_read8_known_register(cpu, bank, offset, r.value);
  g_bridge->interp_continuous_read_epoch++;
  cpu_read8_known_register(cpu, bank, offset, r.value);
  cache_note(r.address, r.value);
  return r.value;
}

// A register read inside a window: from the window's steady reads when it
// holds the address's answer, else read (and kept when it stays).
uint8_t window_register_read(CpuState* cpu, InterpRun& run, uint32_t address24, uint8_t bank, uint16_t offset) {
  InterpSteadyRead& r = steady_slot(run, offset);
  const uint8_t bus = cpu->open_bus;
  if (r.address == address24 && r.bus == bus && cpu->master_cycles < r.until)
    return steady_read(cpu, run, r, bank, offset);
  const uint64_t until = g_bridge_bus->bridge_quick_read_level(run, apu_port(offset), address24, false);
  g_bridge_bus->interp_volatile_read_epoch++;
  const uint8_t value =
      tracked_address(bank, offset) ? tracked_read(cpu, address24, bank, offset) : cpu_read8(cpu, bank, offset);
  if (until && offset < 0x6000 && g_bridge_bus->bridge_quick_run == &run) r = InterpSteadyRead{address24, bus, value, until};
  return value;
}

// What an SA-1 board answers from its chip: the shared registers, I-RAM,
// BW-RAM and its ROM. Such a read inside a window needs nothing brought
// level: the SA-1 runs after every step of it (the run core's
// `quick_follow_sa1`), so it stands at the instruction's start, and the
// beam enters none of its answers.
inline bool sa1_memory(const Cart* cart, uint8_t bank, uint16_t offset) {
  if (!cart || cart->kind != kCartSa1) return false;
  if (!system_bank(bank)) return bank < 0x50 || bank >= 0xC0;
  return offset >= 0x6000 || (offset >= 0x2200 && offset < 0x2400) || (offset >= 0x3000 && offset < 0x3800);
}

// Save RAM on a board without a coprocessor: the beam enters none of its
// answers, and a store there moves no limit of a window.
inline bool plain_save_ram(const Cart* cart, uint8_t bank, uint16_t offset) {
  return cart && (cart->kind == kCartLoRom || cart->kind == kCartHiRom) && cpu_sram_offset(bank, offset) >= 0;
}

// Before a read outside work RAM and plain ROM inside a window: the beam
// brought level (`bridge_quick_level_for_read`), or for the SA-1's own
// memories only the note that the answer may change at any step.
inline void level_for_read(const Cart* cart, uint32_t address24) {
  InterpRun* run = g_bridge_bus->bridge_quick_run;
  if (__builtin_expect(run == nullptr, 1)) return;
  if (sa1_memory(cart, uint8_t(address24 >> 16), uint16_t(address24))) return interp_run_quick_read_slack(*run, 0);
  g_bridge_bus->bridge_quick_read_level(*run, false, address24, false);
}

// The SA-1 board's ROM (never below $8000 of the system banks, nor in banks
// $7E/$7F): the cartridge's read (the SA-1 brought level, the address noted
// first: its sync takes it) without the walk through the bus to it.
inline uint8_t sa1_rom_read(CpuState* cpu, Cart* cart, uint32_t address24) {
  if (InterpRun* run = g_bridge_bus->bridge_quick_run) interp_run_quick_read_slack(*run, 0);
  recomp_bus_detail::note(uint8_t(address24 >> 16), uint16_t(address24));
  cart_sync_coprocessors(cart, cart->master_clock_source ? *cart->master_clock_source : 0);
  if (const Sa1CpuRomView* view = cart->sa1_rom_view) {
    if (__builtin_expect(*view->behind != 0, 0)) sa1_cpu_set_latch(cart->sa1, 0xFF);
    else *view->latch = 0xFF;
    return cpu->open_bus = *sa1_cpu_rom_byte(view, address24);
  }
  return cpu->open_bus = sa1_cpu_read_rom(cart->sa1, uint8_t(address24 >> 16), uint16_t(address24), 0xFF);
}

// The SA-1 board's shared registers and I-RAM ($2200-$23FF, $3000-$37FF of
// the system banks) and BW-RAM ($6000-$7FFF there, banks $40-$4F): what the
// full path leaves (the window's note that the answer may change at any
// step, the read epochs and the value cache where it keeps them, the bus
// address, the register count, the sync and the chip's own read with its
// open bus) without the walk through the bus to it. The machine's set-up
// points native code's bus at this cartridge (`g_recomp_bus`) as it links
// the register reads: a bus pointed elsewhere takes the full path. False,
// with nothing done, for any other address.
inline bool sa1_memory_read(CpuState* cpu, Cart* cart, uint32_t address24, uint8_t* out) {
  const uint8_t bank = uint8_t(address24 >> 16);
  const uint16_t offset = uint16_t(address24);
  if (g_recomp_bus.cart != cart || g_recomp_bus.board != kBoardSa1 || !cart->sa1) return false;
  const bool window = system_bank(bank) && offset >= 0x6000 && offset < 0x8000;
  if (window || (!system_bank(bank) && bank < 0x50)) {  // BW-RAM: the window, banks $40-$4F
    if (InterpRun* run = g_bridge_bus->bridge_quick_run) interp_run_quick_read_slack(*run, 0);
    if (window || !bridge_rom_ptr(cart, address24)) g_bridge_bus->interp_volatile_read_epoch++;
    recomp_bus_detail::note(bank, offset);
    cart_sync_coprocessors(cart, cart->master_clock_source ? *cart->master_clock_source : 0);
    *out = cpu->open_bus = sa1_cpu_read(cart->sa1, bank, offset, 0xFF);
    return true;
  }
  if (system_bank(bank)) {
    const bool iram = offset >= 0x3000 && offset < 0x3800;
    if (!iram && !(offset >= 0x2200 && offset < 0x2400)) return false;
    if (InterpRun* run = g_bridge_bus->bridge_quick_run) interp_run_quick_read_slack(*run, 0);
    g_bridge_bus->interp_volatile_read_epoch++;
    const bool tracked = iram && offset <= 0x32FF;
    if (tracked) g_bridge->interp_continuous_read_epoch++;
    recomp_bus_detail::note(bank, offset);
    g_main_cpu_cycles_estimate += 256;  // a register access's count
    cart_sync_coprocessors(cart, g_cpu.master_cycles);
    const uint8_t value = cpu->open_bus = sa1_cpu_read(cart->sa1, 0, offset, cpu->open_bus);
    if (tracked) cache_note(address24, value);
    *out = value;
    return true;
  }
  return false;
}

__attribute__((noinline)) uint8_t other_read(CpuState* cpu, uint32_t address24, const Cart* cart);

// slow_read on an SA-1 board while no bus switch is on.
__attribute__((noinline)) uint8_t sa1_board_read(CpuState* cpu, uint32_t address24, Cart* cart) {
  if (cart->sa1_rom_view ? sa1_cpu_rom_byte(cart->sa1_rom_view, address24) != nullptr
                         : sa1_cpu_reads_rom(cart->sa1, uint8_t(address24 >> 16), uint16_t(address24)))
    return sa1_rom_read(cpu, cart, address24);
  uint8_t value;
  if (sa1_memory_read(cpu, cart, address24, &value)) return value;
  return other_read(cpu, address24, cart);
}

// The read, timed, of an address the page table does not answer.
inline uint8_t slow_read(CpuState* cpu, uint32_t address24) {
  charge(address24);
  Cart* cart = machine_cart();
  if (cart && cart->kind == kCartSa1 && !(g_hot_path.bus_flags & kBusSlowRead))
    return sa1_board_read(cpu, address24, cart);
  return other_read(cpu, address24, cart);
}

uint8_t other_read(CpuState* cpu, uint32_t address24, const Cart* cart) {
  const uint8_t bank = uint8_t(address24 >> 16);
  const uint16_t offset = uint16_t(address24);
  if (system_bank(bank) && offset < 0x8000) {  // low RAM, registers, the $6000 window
    if (offset >= 0x2000) {
      if (InterpRun* run = g_bridge_bus->bridge_quick_run) {
        if (!sa1_memory(cart, bank, offset)) return window_register_read(cpu, *run, address24, bank, offset);
        interp_run_quick_read_slack(*run, 0);
      }
      g_bridge_bus->interp_volatile_read_epoch++;
    }
    if (tracked_address(bank, offset)) return tracked_read(cpu, address24, bank, offset);
    return cpu_read8(cpu, bank, offset);
  }
  const bool sdd1_watch = cart && cart->kind == kCartSdd1 && !system_bank(bank);
  if ((bank & 0xFE) == 0x7E) return sdd1_watch ? tracked_read(cpu, address24, bank, offset) : cpu_read8(cpu, bank, offset);
  const bool plain_rom = cart && (cart->kind == kCartLoRom || cart->kind == kCartHiRom);
  if (plain_rom && g_hot_path.bus_flags == 0) {
    // Save RAM, with no ROM behind it: what the full way leaves (a volatile
    // read, the window's note, the bus detail's address, the open bus).
    if (const int32_t at = cpu_sram_offset(bank, offset); at >= 0) {
      g_bridge_bus->interp_volatile_read_epoch++;
      if (InterpRun* run = g_bridge_bus->bridge_quick_run) interp_run_quick_read_slack(*run, 0);
      recomp_bus_detail::note(bank, offset);
      return cpu->open_bus = g_sram[at];
    }
  }
  // The S-DD1's banks $C0-$FF decompress on their way out: never plain ROM here.
  const uint8_t* rom = cart && cart->kind == kCartSdd1 && bank > 0xBF ? nullptr : bridge_rom_ptr(cart, address24);
  if (!rom) {
    g_bridge_bus->interp_volatile_read_epoch++;
  } else if (plain_rom && !(g_hot_path.bus_flags & kBusSlowRead)) {
    recomp_bus_detail::note(bank, offset);
    return cpu->open_bus = *rom;
  }
  level_for_read(cart, address24);
  if (sdd1_watch) return tracked_read(cpu, address24, bank, offset);
  return cpu_read8(cpu, bank, offset);
}
}  // namespace

// ---------------------------------------------------------------- [SECTION] general DMA watch

namespace {
// A nonzero MDMAEN write starts a general DMA.
inline bool starts_dma(uint32_t address24, uint8_t value) {
  return value && system_bank(uint8_t(address24 >> 16)) && uint16_t(address24) == 0x420B;
}

// One byte written by the current instruction: a write after its MDMAEN
// write marks that one as followed; a new MDMAEN write is the last so far.
inline void watch_dma(uint32_t address24, uint8_t value) {
  if (g_bridge_bus->bridge_dma_watch == 0) g_bridge_bus->bridge_dma_watch = 1;
  if (starts_dma(address24, value)) g_bridge_bus->bridge_dma_watch = 0;
}
}  // namespace

void bridge_bus_write(void* user, uint32_t address24, uint8_t value) {
  CpuState* cpu = static_cast<CpuState*>(user);
  address24 &= 0xFFFFFF;
  const BusPages::Page& p = s_bus.bus_pages.held(address24);
  if (__builtin_expect((p.flags & BusPages::kWrite) && plain_stores() && s_bus.bus_pages.current(cpu), 1))
    return paged_write(cpu, p, address24, value);
  if ((p.flags & (BusPages::kLearnt | BusPages::kWrite)) == BusPages::kLearnt && s_bus.bus_pages.current(cpu))
    return slow_write(cpu, address24, value);  // a page the table keeps off
  write_missed(cpu, address24, value);
}

namespace {
void write_missed(CpuState* cpu, uint32_t address24, uint8_t value) {
  if (plain_stores()) {
    const BusPages::Page& p = s_bus.bus_pages.page(cpu, address24);
    if (p.flags & BusPages::kWrite) return paged_write(cpu, p, address24, value);
  }
  slow_write(cpu, address24, value);
}
}  // namespace

namespace {
// Stores a window runs on through, the beam brought level as before a
// register read: the picture unit's registers ($2100-$213F) and the DMA
// channels' settings ($4300-$437F) of the system banks; and save RAM on a
// board without a coprocessor, where the beam waits for the window's end as
// it does for the save RAM's reads. None moves a limit of the window (the
// beam's stops, a timer IRQ, the automatic read, the debt, the deadline) or
// the bus's speeds; every other store outside work RAM and ROM shuts it.
inline bool window_register_store(uint8_t bank, uint16_t offset) {
  return system_bank(bank) && ((offset >= 0x2100 && offset < 0x2140) || (offset >= 0x4300 && offset < 0x4380));
}

void slow_write(CpuState* cpu, uint32_t address24, uint8_t value) {
  const uint8_t bank = uint8_t(address24 >> 16);
  const uint16_t offset = uint16_t(address24);
  if (recomp_bus_detail::wram8(bank, offset) < 0) {
    if (plain_save_ram(machine_cart(), bank, offset)) {
      if (InterpRun* run = g_bridge_bus->bridge_quick_run) interp_run_quick_read_slack(*run, 0);
    } else if (window_register_store(bank, offset)) {
      bridge_quick_level_for_read(false, address24);
    } else {
      bridge_quick_level();
    }
  }
  const bool diag = sw().regwrite_diag && offset >= 0x2100 && offset <= 0x43FF;
  if (__builtin_expect(diag, 0)) std::fprintf(stderr, "[regwrite] -> $%04X = %02X\n", offset, value);
  charge(address24);
  g_bridge->interp_bridge_write_epoch++;
  watch_dma(address24, value);
  if (!system_bank(bank) || !apu_port(offset)) {
    cpu_write8(cpu, bank, offset, value);
  } else {
    if (s_bus.sw.apu_port_diag && s_bus.port_diag.writes < kApuPortDiagWrites) {
      s_bus.port_diag.writes++;
      std::fprintf(stderr, "[apu_port] write $%04X=%02X master=%llu\n", offset, value,
                   static_cast<unsigned long long>(cpu->master_cycles));
    }
    settle_before_port(cpu);
    cpu_write8(cpu, bank, offset, value);
    sync_apu_after_port_write();
  }
  if (__builtin_expect(diag, 0)) std::fprintf(stderr, "[regwrite]    $%04X done\n", offset);
}
}  // namespace

// ---------------------------------------------------------------- [SECTION] word callbacks

namespace {
// Word accesses the bridge makes itself as one bus access: two consecutive
// register addresses of a system bank.
inline bool word_handled(uint32_t lo, uint32_t hi) {
  const uint16_t offset = uint16_t(lo);
  return hi == ((lo + 1) & 0xFFFFFF) && system_bank(uint8_t(lo >> 16)) && offset >= 0x2000 && offset <= 0x5FFE;
}

// A consecutive pair inside one page of the table.
inline bool same_page(uint32_t lo, uint32_t hi) { return hi == lo + 1 && (lo & BusPages::kMask) != BusPages::kMask; }

// The held page of a pair's bytes when the table answers its reads (stores).
inline const BusPages::Page* read_page(const CpuState* cpu, uint32_t lo, uint32_t hi) {
  if (!same_page(lo, hi)) return nullptr;
  const BusPages::Page& p = s_bus.bus_pages.held(lo);
  if ((p.flags & BusPages::kRead) && !(g_hot_path.bus_flags & kBusSlowRead) && s_bus.bus_pages.current(cpu)) return &p;
  return nullptr;
}
inline const BusPages::Page* write_page(const CpuState* cpu, uint32_t lo, uint32_t hi) {
  if (!same_page(lo, hi)) return nullptr;
  const BusPages::Page& p = s_bus.bus_pages.held(lo);
  if ((p.flags & BusPages::kWrite) && plain_stores() && s_bus.bus_pages.current(cpu)) return &p;
  return nullptr;
}

// A paged word: what its two byte reads (low byte first) leave behind,
// with the bytes read before any of it is noted.
inline uint16_t paged_read_word(CpuState* cpu, const BusPages::Page& p, uint32_t lo) {
  const uint8_t* at = p.base + (lo & BusPages::kMask);
  const uint8_t low = at[0], high = at[1];
  charge_page_twice(p);
  recomp_bus_detail::note(uint8_t((lo + 1) >> 16), uint16_t(lo + 1));
  cpu->open_bus = high;
  if (__builtin_expect(p.flags & BusPages::kWatched, 0)) {
    g_bridge->interp_continuous_read_epoch += 2;
    cache_note(lo, low);
    cache_note(lo + 1, high);
  }
  return uint16_t(low | high << 8);
}

// A paged word store: what its two byte stores leave behind (low byte
// first; a read-modify-write store high byte first).
inline void paged_write_word(CpuState* cpu, const BusPages::Page& p, uint32_t lo, uint16_t value,
                             bool read_modify_write) {
  uint8_t* at = p.base + (lo & BusPages::kMask);
  at[0] = uint8_t(value);
  at[1] = uint8_t(value >> 8);
  wram_written_at(uint32_t(at - cpu->ram));
  charge_page_twice(p);
  g_bridge->interp_bridge_write_epoch += 2;
  if (g_bridge_bus->bridge_dma_watch == 0) g_bridge_bus->bridge_dma_watch = 1;
  const uint32_t last = read_modify_write ? lo : lo + 1;
  recomp_bus_detail::note(uint8_t(last >> 16), uint16_t(last));
  cpu->open_bus = read_modify_write ? uint8_t(value) : uint8_t(value >> 8);
}

__attribute__((noinline)) bool register_read_word(CpuState* cpu, uint32_t address_lo, uint32_t address_hi,
                                                  uint16_t* out);
__attribute__((noinline)) bool register_write_word(CpuState* cpu, uint32_t address_lo, uint32_t address_hi,
                                                   uint16_t value, bool read_modify_write);
}  // namespace

bool bridge_bus_fetch_word(void* user, uint32_t address_lo, uint32_t address_hi, uint16_t* out) {
  CpuState* cpu = static_cast<CpuState*>(user);
  address_lo &= 0xFFFFFF;
  address_hi &= 0xFFFFFF;
  const BusPages::Page* p = read_page(cpu, address_lo, address_hi);
  if (__builtin_expect(!p, 0)) return false;
  *out = paged_read_word(cpu, *p, address_lo);
  return true;
}

bool bridge_bus_read_word(void* user, uint32_t address_lo, uint32_t address_hi, uint16_t* out) {
  CpuState* cpu = static_cast<CpuState*>(user);
  address_lo &= 0xFFFFFF;
  address_hi &= 0xFFFFFF;
  if (const BusPages::Page* p = read_page(cpu, address_lo, address_hi)) {
    *out = paged_read_word(cpu, *p, address_lo);
    return true;
  }
  return register_read_word(cpu, address_lo, address_hi, out);
}

bool bridge_bus_write_word(void* user, uint32_t address_lo, uint32_t address_hi, uint16_t value,
                           bool read_modify_write) {
  CpuState* cpu = static_cast<CpuState*>(user);
  address_lo &= 0xFFFFFF;
  address_hi &= 0xFFFFFF;
  if (const BusPages::Page* p = write_page(cpu, address_lo, address_hi)) {
    paged_write_word(cpu, *p, address_lo, value, read_modify_write);
    return true;
  }
  return register_write_word(cpu, address_lo, address_hi, value, read_modify_write);
}

namespace {
bool register_read_word(CpuState* cpu, uint32_t address_lo, uint32_t address_hi, uint16_t* out) {
  if (!word_handled(address_lo, address_hi)) return false;
  const uint8_t bank = uint8_t(address_lo >> 16);
  const uint16_t offset = uint16_t(address_lo);
  const Cart* cart = machine_cart();
  if (sa1_memory(cart, bank, offset) && sa1_memory(cart, bank, uint16_t(offset + 1))) level_for_read(cart, address_lo);
  else bridge_quick_level_for_read(apu_port(offset), address_lo, true);
  charge(address_lo);
  charge(address_hi);
  g_bridge_bus->interp_volatile_read_epoch++;
  const bool tracked = tracked_address(bank, offset) || tracked_address(bank, uint16_t(offset + 1));
  if (tracked) g_bridge->interp_continuous_read_epoch++;
  if (apu_port(offset)) settle_before_port(cpu);
  const uint16_t value = cpu_read16(cpu, bank, offset);
  if (s_bus.sw.apu_port_diag && offset == 0x2140 &&
      (!s_bus.port_diag.read_logged || value != s_bus.port_diag.last_read) &&
      s_bus.port_diag.read_changes < kApuPortDiagReads) {
    s_bus.port_diag.read_changes++;
    s_bus.port_diag.read_logged = true;
    s_bus.port_diag.last_read = value;
    std::fprintf(stderr, "[apu_port] read $2140=%04X pc-master=%llu pending=%llu\n", value,
                 static_cast<unsigned long long>(cpu->master_cycles),
                 static_cast<unsigned long long>(g_bridge->apu_pending_master));
  }
  *out = value;
  if (tracked) {
    cache_note(address_lo, uint8_t(value));
    cache_note(address_hi, uint8_t(value >> 8));
  }
  return true;
}

bool register_write_word(CpuState* cpu, uint32_t address_lo, uint32_t address_hi, uint16_t value,
                         bool read_modify_write) {
  if (read_modify_write || !word_handled(address_lo, address_hi)) return false;
  const uint8_t bank = uint8_t(address_lo >> 16);
  const uint16_t offset = uint16_t(address_lo);
  if (window_register_store(bank, offset) && window_register_store(bank, uint16_t(offset + 1)))
    bridge_quick_level_for_read(false, address_lo, true);
  else bridge_quick_level();
  charge(address_lo);
  charge(address_hi);
  g_bridge->interp_bridge_write_epoch++;
  watch_dma(address_lo, uint8_t(value));
  watch_dma(address_hi, uint8_t(value >> 8));
  if (!apu_port(offset)) {
    cpu_write16(cpu, bank, offset, value);
    return true;
  }
  if (sw().apu_port_diag && s_bus.port_diag.writes < kApuPortDiagWrites) {
    s_bus.port_diag.writes++;
    std::fprintf(stderr, "[apu_port] writew $%04X=%04X master=%llu\n", offset, value,
                 static_cast<unsigned long long>(cpu->master_cycles));
  }
  settle_before_port(cpu);
  cpu_write16(cpu, bank, offset, value);
  sync_apu_after_port_write();
  return true;
}
}  // namespace

void interp_bridge_reset_dynamic_cache() {
  std::memset(g_bridge->bridge_dynamic_values, 0, sizeof g_bridge->bridge_dynamic_values);
  g_bridge->interp_bridge_write_epoch = 0;
  g_bridge->interp_continuous_read_epoch = 0;
  g_bridge_bus->interp_volatile_read_epoch = 0;
  g_bridge->interp_dynamic_progress_epoch = 0;
}

// ---------------------------------------------------------------- [SECTION] cooperative yield and abandoned runs

uint32_t bridge_cooperative_yield(CpuState* cpu, Interp816State* st, uint32_t pc24, int32_t mode, uint8_t site) {
  pc24 &= 0xFFFFFF;
  if (mode != 0) {
    resume_ring_note(site, kResumeSet, g_bridge->lle_resume_pc24, pc24, st->sp);
    g_bridge->lle_resume_pc24 = pc24;
  } else {
    resume_ring_note(site, kResumeUnwindArm, g_bridge->lle_unwind_active ? g_bridge->lle_unwind_pc24 : 0, pc24, st->sp);
    g_bridge->lle_unwind_active = 1;
    g_bridge->lle_unwind_pc24 = pc24;
    g_bridge->lle_unwind_owner_depth = g_bridge->interp_bridge_depth - 1;
    g_bridge->lle_unwind_is_deadline = 0;
  }
  sync_interp_to_cpu(st, cpu);
  bridge_apu_flush(cpu);
  return 1;
}

void interp_bridge_abandon_runs() {
  interp_bridge_clear_runs();
  g_bridge_bus->bridge_quick_run = nullptr;  // its run's frame is gone
  g_interp_apu_driving = 0;
  g_bridge->interp_wlog_pc24 = 0;
  g_bridge->interp_bus_timing_active = 0;
  g_bridge->interp_bus_cycles = 0;
  g_bridge->interp_bus_master = 0;
}
