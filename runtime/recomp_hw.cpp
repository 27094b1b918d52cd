// The full paths of the bus (everything that is not a plain work-RAM access)
// and its diagnostics.
//
// Index:
//   [SECTION] seam and state
//   [SECTION] diagnostic switches
//   [SECTION] regions: access time and save RAM
//   [SECTION] reads
//   [SECTION] writes
//   [SECTION] paced forms
//   [SECTION] the checking build
//   [SECTION] write logs
//   [SECTION] machine helpers
#include "runtime/recomp_hw.h"

#include "runtime/recomp_kit.h"
#include "runtime/kit_unit_reads.h"
#include "runtime/kit_unit_stores.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

#include "runtime/runtime_switches.h"
#include "base/util.h"
#include "snes/snes.h"

using namespace runtime_kit;

// ---------------------------------------------------------------- [SECTION] seam and state

namespace {
// The bus flags and, with them, the bounds of native code's short ways into
// low work RAM (hot_path.h): 0 where the flags send the access the full way.
void set_bus_flags(unsigned flags) {
  g_hot_path.bus_flags = uint8_t(flags);
  BusBounds& h = g_bus_bounds;
  const bool reads = !(flags & kBusNativeSlowRead), writes = (flags & kBusSlowWrite) == 0;
  using recomp_bus_detail::kLowRamByteEnd, recomp_bus_detail::kLowRamWordEnd;
  h.read_low8 = reads ? kLowRamByteEnd : 0;
  h.read_low16 = reads ? kLowRamWordEnd : 0;
  h.write_low8 = writes ? kLowRamByteEnd : 0;
  h.write_low16 = writes ? kLowRamWordEnd : 0;
}

// This file's part of the kit's record (kit_state.h).
constexpr BusSide& s_bus = g_kit.bus_side;
// Native code's ROM pages learnt again from nothing, for the bus as it
// stands (RomPages, below).
void rom_pages_start_over();
// The same for the save-RAM pages (below).
void sram_pages_start_over();
}  // namespace

StageWindowStoreHook g_stage_window_store_hook;

void cpu_bus_connect(const RecompBusBackend* backend) {
  RecompBusBackend b{};
  if (backend) b = *backend;
  if (!b.cart) b.board = kBoardNone;
  if (!b.cpu_bus_addr) b.cpu_bus_addr = &s_bus.addr_sink;
  if (!b.cart_read) b.cart_read = kit_null_cart_read;
  if (!b.cart_write) b.cart_write = kit_null_cart_write;
  if (!b.cart_rom_ptr) b.cart_rom_ptr = kit_null_cart_rom_ptr;
  if (!b.mapping_generation) b.mapping_generation = &kKitNoMappingGeneration;
  const bool other_cart = b.cart != g_recomp_bus.cart;
  g_recomp_bus = b;
  // The ROM pages are kept for one cartridge: their lookups test the
  // mapping generation alone.
  if (other_cart) rom_pages_start_over();
  // The save-RAM pages hang on the board as well: any connection starts
  // them over.
  sram_pages_start_over();
  set_bus_flags(b.board == kBoardSa1 ? g_hot_path.bus_flags | kBusNoteAddr : g_hot_path.bus_flags & ~kBusNoteAddr);
}

void cpu_set_stage_window_store_hook(StageWindowStoreHook fn) {
  g_stage_window_store_hook = fn;
  set_bus_flags(fn ? g_hot_path.bus_flags | kBusStageHook : g_hot_path.bus_flags & ~kBusStageHook);
}

// ---------------------------------------------------------------- [SECTION] diagnostic switches

namespace {

const char* env_value(RuntimeSwitch which) {
  const char* v = runtime_switch(which);
  return v && *v ? v : nullptr;
}



void diag_read() {
  uint8_t flags = uint8_t(g_hot_path.bus_flags & ~(kBusDiagUnread | kBusPaceLog | kBusWlogAddr));
  if (env_value(RuntimeSwitch::kPacelog)) flags |= kBusPaceLog;

  if (const char* path = env_value(RuntimeSwitch::kWlog); path && !s_bus.wlog.file) {
    s_bus.wlog.file = OpenFileForWriting(path, "w");
    if (!s_bus.wlog.file) std::fprintf(stderr, "[wlog] cannot open %s\n", path);
  }
  const char* prefix = env_value(RuntimeSwitch::kWlogFuncPrefix);
  std::snprintf(s_bus.wlog.prefix, sizeof s_bus.wlog.prefix, "%s", prefix ? prefix : "vram_payload_handler_M");
  const char* max_calls = env_value(RuntimeSwitch::kWlogMaxcalls);
  s_bus.wlog.max_calls = max_calls ? std::atoi(max_calls) : 3;

  if (const char* setting = env_value(RuntimeSwitch::kWlogAddr); setting && !s_bus.wlog_addr.file) {
    unsigned lo = 0, hi = 0;
    char path[512] = {};
    if (std::sscanf(setting, "%x:%x:%511[^\n]", &lo, &hi, path) == 3) {
      s_bus.wlog_addr.file = OpenFileForWriting(path, "w");
      if (s_bus.wlog_addr.file) std::setvbuf(s_bus.wlog_addr.file, nullptr, _IONBF, 0);
      else std::fprintf(stderr, "[wlog_addr] cannot open %s\n", path);
      s_bus.wlog_addr.lo = uint16_t(lo);
      s_bus.wlog_addr.hi = uint16_t(hi);
    } else {
      std::fprintf(stderr, "[wlog_addr] VELKOR_WLOG_ADDR wants lo:hi:path, got '%s'\n", setting);
    }
  }
  if (s_bus.wlog_addr.file) {
    flags |= kBusWlogAddr;
    s_bus.wlog_addr.state = env_value(RuntimeSwitch::kWlogState) != nullptr;
    const char* cap = env_value(RuntimeSwitch::kWlogAddrCap);
    s_bus.wlog_addr.cap = cap ? std::strtoull(cap, nullptr, 10) : 2000000;
    unsigned off = 0, min = 0;
    const char* halt = env_value(RuntimeSwitch::kWlogAddrHalt);
    s_bus.wlog_addr.halt = halt && std::sscanf(halt, "%x:%x", &off, &min) == 2;
    s_bus.wlog_addr.halt_offset = off;
    s_bus.wlog_addr.halt_min = uint8_t(min);
  }
  set_bus_flags(flags);
}

inline void diag_check() {
  if (__builtin_expect(g_hot_path.bus_flags & kBusDiagUnread, 0)) diag_read();
}

}  // namespace

bool cpu_bus_settle() {
  diag_check();
  return g_hot_path.bus_flags == 0;
}

void recomp_hw_reset_diagnostics() {
  runtime_switches_mark_unread();
  if (s_bus.wlog.file) std::fclose(s_bus.wlog.file);
  if (s_bus.wlog_addr.file) std::fclose(s_bus.wlog_addr.file);
  s_bus.wlog = WriteLogScope{};
  s_bus.wlog_addr = AddrLog{};
  set_bus_flags((g_hot_path.bus_flags & (kBusStageHook | kBusNoteAddr)) | kBusDiagUnread);
  g_bridge->wlog_push_watch = 1;
  g_bridge->wlog_scope_depth = 0;
  recomp_stack_bounds_update();
}

// ---------------------------------------------------------------- [SECTION] regions: access time and save RAM

namespace {
inline uint32_t region_speed(uint8_t bank, uint16_t offset) { return cpu_region_speed(bank, offset); }

inline bool system_bank(uint8_t bank) { return !(bank & 0x40); }
inline bool in_6000_window(uint16_t offset) { return offset >= 0x6000 && offset < 0x8000; }

inline void count_register_access(uint16_t offset) {
  g_main_cpu_cycles_estimate += 256;
  if (offset >= 0x2140 && offset < 0x2180) g_bridge->apu_pace_cycles_estimate += 256;
}

// The cartridge answers this address itself (coprocessor windows and boards
// that map everything).
inline bool cart_owns(uint8_t bank, uint16_t offset) {
  if (!g_recomp_bus.cart) return false;
  switch (g_recomp_bus.board) {
    case kBoardSuperFx:
    case kBoardSa1: return true;
    case kBoardCx4: return system_bank(bank) && in_6000_window(offset);
    case kBoardDsp1:
    case kBoardDsp1HiRom: return in_6000_window(offset) && (bank & 0x60) == 0;
    default: return false;
  }
}
// A window (not a whole-board mapping) whose word access at $7FFF takes its
// high byte from $8000 through the plain bus.
inline bool cart_window(void) {
  return g_recomp_bus.board != kBoardSuperFx && g_recomp_bus.board != kBoardSa1;
}
inline bool lorom_open_bus(uint8_t bank, uint16_t offset) {
  return g_recomp_bus.cart && g_recomp_bus.board == kBoardLoRom && system_bank(bank) && in_6000_window(offset);
}
}  // namespace

namespace {
inline int32_t sram_offset(uint8_t bank, uint16_t offset) {
  if (!g_sram || !g_sram_size || !g_recomp_bus.snes || !g_recomp_bus.cart) return -1;
  const uint32_t mask = g_sram_size - 1;
  switch (g_recomp_bus.board) {
    case kBoardLoRom:
      if ((bank & 0x7F) >= 0x70 && (bank & 0x7F) <= 0x7D && offset < 0x8000)
        return int32_t(((uint32_t(bank & 0x0F) << 15) | offset) & mask);
      return -1;
    case kBoardHiRom:
      if (system_bank(bank) && in_6000_window(offset))
        return int32_t(((uint32_t(bank & 0x3F) << 13) | (offset & 0x1FFF)) & mask);
      return -1;
    case kBoardDsp1:
    case kBoardDsp1HiRom:
      if ((bank & 0x60) == 0x20 && in_6000_window(offset)) return int32_t(offset & 0x1FFF & mask);
      return -1;
    default: return -1;
  }
}
}  // namespace

int32_t cpu_sram_offset(uint8_t bank, uint16_t offset) { return sram_offset(bank, offset); }

// ---------------------------------------------------------------- [SECTION] reads

namespace {
// One byte as the bus reads it, after the cartridge has been noted; sets
// open_bus.
uint8_t read_byte(CpuState* s, uint8_t bank, uint16_t offset) {
  if ((bank & 0xFE) == 0x7E) return s->open_bus = s->ram[(bank & 1) << 16 | offset];
  if (system_bank(bank) && offset < 0x2000) return s->open_bus = s->ram[offset];
  if (system_bank(bank) && offset < 0x6000) {
    count_register_access(offset);
    return s->open_bus = g_kit_machine.read_reg_open_bus(offset, s->open_bus);
  }
  if (cart_owns(bank, offset)) return s->open_bus = g_recomp_bus.cart_read(g_recomp_bus.cart, bank, offset);
  if (int32_t so = cpu_sram_offset(bank, offset); so >= 0) return s->open_bus = g_sram[so];
  if (lorom_open_bus(bank, offset)) return s->open_bus;
  return s->open_bus = *g_kit_machine.rom_ptr(uint32_t(bank) << 16 | offset);
}

// The byte after a ROM byte, guarded against the end of the image.
uint8_t rom_next(const uint8_t* p, uint8_t bank, uint16_t offset) {
  const uint8_t* rom = g_recomp_bus.rom;
  if (rom && p >= rom && p + 1 >= rom + g_recomp_bus.rom_size)
    return *g_kit_machine.rom_ptr(uint32_t(bank) << 16 | uint16_t(offset + 1));
  return p[1];
}
}  // namespace

uint8_t cpu_read8_full(CpuState* s, uint8_t bank, uint16_t offset) {
  diag_check();
  recomp_bus_detail::note(bank, offset);
  return read_byte(s, bank, offset);
}

uint8_t cpu_read8_known_register(CpuState* s, uint8_t bank, uint16_t offset, uint8_t value) {
  diag_check();
  recomp_bus_detail::note(bank, offset);
  count_register_access(offset);
  return s->open_bus = value;
}

uint16_t cpu_read16_full(CpuState* s, uint8_t bank, uint16_t offset) {
  diag_check();
  recomp_bus_detail::note(bank, offset);
  const uint16_t next = uint16_t(offset + 1);
  uint8_t lo, hi;
  if ((bank & 0xFE) == 0x7E) {
    const uint32_t base = uint32_t(bank & 1) << 16;
    lo = s->ram[base | offset];
    hi = s->ram[base | next];
  } else if (system_bank(bank) && offset < 0x2000) {
    // A high byte read elsewhere finds the low byte on the bus (open bus).
    lo = s->open_bus = s->ram[offset];
    hi = offset == 0x1FFF ? cpu_read8(s, bank, 0x2000) : s->ram[next];
  } else if (system_bank(bank) && offset < 0x6000) {
    count_register_access(offset);
    if (offset >= 0x2140 && offset < 0x2180) {
      const uint16_t v = g_kit_machine.read_reg_word(offset);
      s->open_bus = uint8_t(v >> 8);
      return v;
    }
    lo = s->open_bus = g_kit_machine.read_reg_open_bus(offset, s->open_bus);
    hi = g_kit_machine.read_reg_open_bus(next, lo);
  } else if (cart_owns(bank, offset)) {
    lo = s->open_bus = g_recomp_bus.cart_read(g_recomp_bus.cart, bank, offset);
    hi = cart_window() && offset == 0x7FFF ? cpu_read8(s, bank, 0x8000)
                                           : g_recomp_bus.cart_read(g_recomp_bus.cart, bank, next);
  } else if (int32_t so = cpu_sram_offset(bank, offset); so >= 0) {
    lo = s->open_bus = g_sram[so];
    const int32_t so2 = cpu_sram_offset(bank, next);
    hi = so2 >= 0 ? g_sram[so2] : cpu_read8(s, bank, next);
  } else if (lorom_open_bus(bank, offset)) {
    lo = cpu_read8(s, bank, offset);
    hi = cpu_read8(s, bank, next);
  } else {
    const uint8_t* p = g_kit_machine.rom_ptr(uint32_t(bank) << 16 | offset);
    lo = p[0];
    hi = rom_next(p, bank, offset);
  }
  s->open_bus = hi;
  return uint16_t(lo | hi << 8);
}

// ---------------------------------------------------------------- [SECTION] writes

namespace {
void write_logs(CpuState* s, uint8_t bank, uint16_t offset, uint16_t value, int width);

inline void stage_hook_byte(uint16_t offset) {
  if (g_stage_window_store_hook && offset >= 0x1E72 && offset <= 0x1E79)
    g_stage_window_store_hook(offset, g_bridge->interp_wlog_pc24);
}
inline void stage_hook_word(uint16_t offset) {
  if (g_stage_window_store_hook && offset >= 0x1E71 && offset <= 0x1E79)
    g_stage_window_store_hook(offset == 0x1E74 || offset == 0x1E78 ? offset + 1u : offset, g_bridge->interp_wlog_pc24);
}
}  // namespace

void cpu_write8_full(CpuState* s, uint8_t bank, uint16_t offset, uint8_t value) {
  diag_check();
  recomp_bus_detail::note(bank, offset);
  s->open_bus = value;
  if (g_hot_path.bus_flags & (kBusWlogScope | kBusWlogAddr)) write_logs(s, bank, offset, value, 1);
  if (bank == 0x7F) {
    const uint32_t i = 0x10000u | offset;
    const uint8_t old = s->ram[i];
    s->ram[i] = value;
    wram_written_at(i);
    debug_on_wram_write_byte(i, old, value);
  } else if (bank == 0x7E || (system_bank(bank) && offset < 0x2000)) {
    const uint8_t old = s->ram[offset];
    s->ram[offset] = value;
    wram_written_at(offset);
    stage_hook_byte(offset);
    debug_on_wram_write_byte(offset, old, value);
  } else if (system_bank(bank) && offset < 0x6000) {
    count_register_access(offset);
    g_kit_machine.write_reg(offset, value);
  } else if (cart_owns(bank, offset)) {
    g_recomp_bus.cart_write(g_recomp_bus.cart, bank, offset, value);
  } else if (int32_t so = cpu_sram_offset(bank, offset); so >= 0) {
    g_sram[so] = value;
  }  // ROM and unmapped space: dropped
}

void cpu_write16_full(CpuState* s, uint8_t bank, uint16_t offset, uint16_t value) {
  diag_check();
  recomp_bus_detail::note(bank, offset);
  const uint8_t lo = uint8_t(value), hi = uint8_t(value >> 8);
  const uint16_t next = uint16_t(offset + 1);
  s->open_bus = lo;
  if (g_hot_path.bus_flags & (kBusWlogScope | kBusWlogAddr)) write_logs(s, bank, offset, value, 2);
  const bool low_ram = system_bank(bank) && offset < 0x2000;
  if ((bank & 0xFE) == 0x7E || low_ram) {
    if (offset == 0xFFFF) {  // banks $7E/$7F: the word wraps within the bank
      cpu_write8(s, bank, 0xFFFF, lo);
      cpu_write8(s, bank, 0x0000, hi);
    } else if (low_ram && offset == 0x1FFF) {  // the high byte is a register
      cpu_write8(s, bank, 0x1FFF, lo);
      cpu_write8(s, bank, 0x2000, hi);
    } else {
      const uint32_t i = (bank == 0x7F ? 0x10000u : 0u) | offset;
      const uint16_t old = uint16_t(s->ram[i] | s->ram[i + 1] << 8);
      s->ram[i] = lo;
      s->ram[i + 1] = hi;
      wram_written_at(i);
      if (bank != 0x7F) stage_hook_word(offset);
      debug_on_wram_write_word(i, old, value);
    }
  } else if (system_bank(bank) && offset < 0x6000) {
    count_register_access(offset);
    g_kit_machine.write_reg_word(offset, value);
  } else if (cart_owns(bank, offset)) {
    g_recomp_bus.cart_write(g_recomp_bus.cart, bank, offset, lo);
    if (cart_window() && offset == 0x7FFF) cpu_write8(s, bank, 0x8000, hi);
    else g_recomp_bus.cart_write(g_recomp_bus.cart, bank, next, hi);
  } else if (int32_t so = cpu_sram_offset(bank, offset); so >= 0) {
    g_sram[so] = lo;
    if (int32_t so2 = cpu_sram_offset(bank, next); so2 >= 0) g_sram[so2] = hi;
    else cpu_write8(s, bank, next, hi);
  }  // ROM: dropped
  s->open_bus = hi;
}

// ---------------------------------------------------------------- [SECTION] paced forms

namespace {
uint32_t charge(CpuState* s, const char* what, uint8_t bank, uint16_t offset, uint32_t clocks) {
  s->master_cycles += clocks;
  if (g_hot_path.bus_flags & kBusPaceLog)
    std::fprintf(stderr, "[pace] f=%d %s b=$%02X a=$%04X sp=%u\n", int(snes_frame_counter), what, bank, offset,
                 clocks);
  return clocks;
}
inline uint32_t word_speed(uint8_t bank, uint16_t offset) {
  return region_speed(bank, offset) + region_speed(bank, uint16_t(offset + 1));
}
// A hardware register that native code reaches is reached at the start of
// the instruction that reaches it: the block-start clock, which the block's
// header sets and KIT_AT_INSTRUCTION moves to an instruction inside the
// block. An interpreted instruction's accesses all see the clock at its own
// start (its time is charged after them), a native block charges its
// fetches before its accesses: so both runs see the beam, the APU's ports,
// the PPU's raster record, DMA and the multiplier at the same clock (a
// blank's edge at the same poll). What the access itself adds to the clock
// (a DMA's time) is kept.
bool timed_register(uint8_t bank, uint16_t offset) {
  return system_bank(bank) && ((offset >= 0x2100 && offset < 0x2200) || offset == 0x4016 || offset == 0x4017 ||
                               (offset >= 0x4200 && offset < 0x4400));
}
using kit_unit_stores::refresh_line_due;

// Runs the access at the clock the caller set, then moves the clock on from
// `now` by what the access took since `start`.
template <typename Access>
RT_ALWAYS_INLINE inline auto access_then_resume(CpuState* s, uint64_t now, uint64_t start, Access& access) {
  if constexpr (std::is_void_v<decltype(access())>) {
    access();
    s->master_cycles = now + (s->master_cycles - start);
  } else {
    const auto value = access();
    s->master_cycles = now + (s->master_cycles - start);
    return value;
  }
}

// The interpreter pays the CPU's pauses after the instruction in which
// they fall due - a line's refresh, then the HDMA the machine runs as it
// follows the guest - and a native block at its next header or register
// access: what fell due between the block's header and this instruction
// has paused an interpreted run before the instruction, so it is paid here
// first, at the instruction's start (each pause may bring the next one
// due), and the access comes after it. Never before the machine's own
// clock, though: a hand-written body's block whose accesses all stand at
// its start must not take the machine back (its beam would stay where it
// was).
template <typename Access>
auto at_instruction_start(CpuState* s, Access&& access) {
  const uint64_t now = s->master_cycles;
  const uint64_t start = kit_unit_stores::store_start(s->block_start_master, now);
  s->master_cycles = start;
  // A refresh line fallen due by this instruction's start; the machine's
  // HDMA while it runs. Due is read from the charge's own state, not from
  // the next event a header armed: near a run's deadline every header takes
  // the event step and none is armed, yet the line falls due where it would
  // in a run with a later deadline.
  if (s == &g_cpu) kit_unit_stores::pay_pauses(start);
  return access_then_resume(s, now, start, access);
}

}  // namespace

const uint8_t* const g_kit_hdmaen = &g_velkor_last_hdmaen;

// Most catch-ups fall inside the quiet rest of the machine's line that its
// last walk noted: only the beam moves, here in line.
void kit_catch_up_machine(CpuState* s) {
  const uint64_t target = s->master_cycles;
  if (kit_unit_stores::catch_up_in_line(target)) return;
  g_recomp_bus.sync_machine(g_recomp_bus.snes, target);
}

namespace runtime_kit {

// The ROM pages (RomPages, kit_state.h): how they are learnt and looked up.
inline void RomPages::start_over() {
  RecompRomPages& r = g_recomp_rom_pages;
  r.generation = *g_recomp_bus.mapping_generation;
  std::memset(r.page, 0, sizeof r.page);
  std::memset(learnt_, 0, sizeof learnt_);
}
inline const uint8_t* RomPages::byte(uint8_t bank, uint16_t offset) {
  RecompRomPages& r = g_recomp_rom_pages;
  if (__builtin_expect(*g_recomp_bus.mapping_generation != r.generation, 0)) start_over();
  const uint32_t page = uint32_t(bank) << 4 | offset >> 12;
  const uint8_t* p = r.page[page];
  if (__builtin_expect(!p, 0)) {
    if (!plain_rom(bank, offset) || learnt_[page]) return nullptr;
    learnt_[page] = true;
    p = r.page[page] = learn(bank, offset);
    if (!p) return nullptr;
  }
  return p + (offset & 0xFFF);
}

inline bool RomPages::plain_rom(uint8_t bank, uint16_t offset) {
  const uint8_t board = g_recomp_bus.board;
  return (board == kBoardLoRom || board == kBoardHiRom) && offset >= 0x8000 && (bank & 0xFE) != 0x7E;
}
// The page's bytes in a row as the cartridge maps them, where the bus
// reads the byte at hand (RomPtr) from the same place.
inline const uint8_t* RomPages::learn(uint8_t bank, uint16_t offset) {
  const uint16_t first = uint16_t(offset & 0xF000);
  const uint8_t* base = g_recomp_bus.cart_rom_ptr(g_recomp_bus.cart, bank, first);
  if (!base || g_kit_machine.rom_ptr(uint32_t(bank) << 16 | offset) != base + (offset - first)) return nullptr;
  for (uint32_t i = 1; i < 0x1000; i++)
    if (g_recomp_bus.cart_rom_ptr(g_recomp_bus.cart, bank, uint16_t(first + i)) != base + i) return nullptr;
  return base;
}

}  // namespace runtime_kit

namespace {

// This file's part of the kit's record (kit_state.h).
constexpr RomPages& s_rom_pages = g_kit.rom_pages;
void rom_pages_start_over() { s_rom_pages.start_over(); }
}  // namespace

const uint8_t* cpu_rom_page_byte(uint8_t bank, uint16_t offset) { return s_rom_pages.byte(bank, offset); }

namespace {
}  // namespace

namespace {
// Save RAM's bytes for a paced access of n bytes at bank:offset where the
// full way would do no more than read or store them (no pace log, no write
// log, nothing watching reads): null elsewhere, and for a word whose high
// byte lies outside the window. The caller charges the region's time, notes
// the bus address and leaves the open bus as the full way does.
void sram_page_learn(uint8_t bank, uint16_t offset);
inline uint8_t* sram_plain(uint8_t bank, uint16_t offset, int n, uint32_t slow_flags) {
  // (No board has save RAM in the system banks' registers below $6000.)
  if (offset >= 0x8000 || (!(bank & 0x40) && offset < 0x6000) || (g_hot_path.bus_flags & slow_flags)) return nullptr;
  const int32_t so = sram_offset(bank, offset);
  if (so < 0) return nullptr;
  sram_page_learn(bank, offset);
  // Every board's window ends at $7FFF, where a word's high byte leaves it;
  // inside, the next byte is the next of save RAM unless the mirror wraps.
  if (n == 2 && (offset == 0x7FFF || uint32_t(so) == g_sram_size - 1)) return nullptr;
  return g_sram + so;
}
using recomp_bus_detail::kSramReadSlow, recomp_bus_detail::kSramWriteSlow;
using recomp_bus_detail::sram_bytes, recomp_bus_detail::sram_load, recomp_bus_detail::sram_store;

void sram_pages_start_over() {
  RecompSramPages& w = g_recomp_sram_pages;
  w.generation = *g_recomp_bus.mapping_generation;
  w.sram = g_sram;
  w.size = g_sram_size;
  std::memset(w.page, 0, sizeof w.page);
}
// Learns the page of bank:offset (save RAM there, the full path's way open)
// where its 4 KiB lie in a row in save RAM: every board's offset keeps the
// page's low 12 bits and masks the rest by the size less one, so the page
// is one run wherever that mask keeps them too.
void sram_page_learn(uint8_t bank, uint16_t offset) {
  RecompSramPages& w = g_recomp_sram_pages;
  if (__builtin_expect(w.generation != *g_recomp_bus.mapping_generation || w.sram != g_sram || w.size != g_sram_size, 0))
    sram_pages_start_over();
  const uint32_t page = uint32_t(bank) << 3 | offset >> 12;
  if (__builtin_expect(w.page[page] != nullptr, 1) || ((g_sram_size - 1) & 0xFFF) != 0xFFF) return;
  const uint16_t first = uint16_t(offset & 0x7000);
  const int32_t base = sram_offset(bank, first);
  if (base < 0 || (base & 0xFFF) || uint32_t(base) + 0x1000 > g_sram_size ||
      sram_offset(bank, uint16_t(first + 0xFFF)) != base + 0xFFF)
    return;
  w.page[page] = g_sram + base;
}

}  // namespace

namespace {
__attribute__((noinline)) uint8_t read8_paced_other(CpuState* s, uint8_t bank, uint16_t offset) {
  diag_check();
  if (!(g_hot_path.bus_flags & kBusNativeSlowRead)) {
    if (const uint8_t* p = s_rom_pages.byte(bank, offset)) {
      KIT_ACCESS_PLAIN(rom_read(s, bank, offset, 1));
      s->master_cycles += region_speed(bank, offset);
      recomp_bus_detail::note(bank, offset);
      s->open_bus = *p;
      KIT_ACCESS_SAME("ROM read8", bank, offset, *p);
      return *p;
    }
  }
  charge(s, "r8", bank, offset, region_speed(bank, offset));
  if (timed_register(bank, offset)) return at_instruction_start(s, [&] { return cpu_read8_full(s, bank, offset); });
  return cpu_read8_full(s, bank, offset);
}

__attribute__((noinline)) uint16_t read16_paced_other(CpuState* s, uint8_t bank, uint16_t offset) {
  diag_check();
  if (!(g_hot_path.bus_flags & kBusNativeSlowRead) && (offset & 0xFFF) != 0xFFF) {
    if (const uint8_t* p = s_rom_pages.byte(bank, offset)) {
      KIT_ACCESS_PLAIN(rom_read(s, bank, offset, 2));
      s->master_cycles += 2 * region_speed(bank, offset);
      recomp_bus_detail::note(bank, offset);
      s->open_bus = p[1];
      KIT_ACCESS_SAME("ROM read16", bank, offset, uint32_t(p[0] | p[1] << 8));
      return uint16_t(p[0] | p[1] << 8);
    }
  }
  charge(s, "r16", bank, offset, word_speed(bank, offset));
  if (timed_register(bank, offset)) return at_instruction_start(s, [&] { return cpu_read16_full(s, bank, offset); });
  return cpu_read16_full(s, bank, offset);
}
}  // namespace

namespace {
// After a register write that began at `before`: a nonzero MDMAEN byte lays
// a general DMA's hold at the clock the write left (`followed`: a byte of
// the same write came after it); a zero one lifts it; another write right
// after the hold's (nothing between but its own access) marks it followed.
inline void note_dma_hold(const CpuState* s, uint64_t before, int mdmaen, bool followed) {
  KitDmaHold& h = g_kit_dma_hold;
  if (mdmaen > 0) h = {s->master_cycles, followed};
  else if (mdmaen == 0) h = {0, false};
  else if (h.clock == before && h.clock != 0) h = {s->master_cycles, true};
}
}  // namespace

namespace {
// An access of native code to the B bus ($2100-$21FF, the APU ports among
// them) or the DMA channels ($4300-$437F) of a system bank, with no log or
// diagnostic to feed: the plain ways below for such a register, with what
// they work out known (6 master clocks a byte, a timed register, not
// MDMAEN, no save RAM or ROM there), and the pauses that fall due before
// the instruction's start (a refresh line, the HDMA the machine runs) taken
// the plain way only when one may.
// No log or diagnostic to feed and a system bank: where native code's
// register accesses may take the plain ways below.
inline bool plain_system_bank(uint8_t bank) {
  return !(g_hot_path.bus_flags & (kBusDiagUnread | kBusPaceLog | kBusWlogScope | kBusWlogAddr)) && system_bank(bank);
}
inline bool bus_register(uint8_t bank, uint16_t offset) {
  return plain_system_bank(bank) && (uint16_t(offset - 0x2100) < 0x100 || uint16_t(offset - 0x4300) < 0x80);
}
// at_instruction_start for a clock `now` (the master clock, the access's
// time charged) where nothing may fall due: no refresh line by the
// instruction's start and no HDMA the machine runs.
template <typename Access>
RT_ALWAYS_INLINE inline auto at_start_when_quiet(CpuState* s, uint64_t now, Access&& access) {
  const uint64_t start = kit_unit_stores::store_start(s->block_start_master, now);
  if (__builtin_expect(s == &g_cpu && (refresh_line_due(start) || kit_hdma_on()), 0))
    return at_instruction_start(s, access);
  s->master_cycles = start;
  return access_then_resume(s, now, start, access);
}
// A store of N bytes to a register of the B bus, the CPU ($4200-$421F) or
// the DMA channels: the store of the register's unit where both bytes lie
// in it, else the register layer's plain function.
template <int N, KitRegUnit U = KitRegUnit::kNone>
RT_ALWAYS_INLINE inline auto unit_store(uint16_t offset) {
  const KitRegisterUnits& u = g_kit_register_units;
  if constexpr (U != KitRegUnit::kNone) {
    return kit_per_unit<N, U>(u);
  } else {
    const KitRegUnit unit = kit_register_unit(offset, N);
    if constexpr (N == 1)
      return unit == KitRegUnit::kPpu ? u.ppu
             : unit == KitRegUnit::kCpu ? u.cpu
             : unit == KitRegUnit::kDma ? u.dma
                                        : g_kit_machine.write_reg;
    else
      return unit == KitRegUnit::kPpu ? u.ppu_word
             : unit == KitRegUnit::kCpu ? u.cpu_word
             : unit == KitRegUnit::kDma ? u.dma_word
                                        : g_kit_machine.write_reg_word;
  }
}

// The store where a pause may fall due before the instruction's start
// (at_instruction_start); out of line, so that the plain way keeps few
// values across its call.
template <class Store, class Value>
__attribute__((noinline)) void store_paying_pauses(CpuState* s, Store store, uint16_t offset, Value value) {
  at_instruction_start(s, [&] { store(offset, value); });
}

using kit_unit_stores::HoldAfter, kit_unit_stores::hold_after, kit_unit_stores::hold_apply_at;
RT_ALWAYS_INLINE inline void hold_apply(const CpuState* s, HoldAfter after) { hold_apply_at(s->master_cycles, after); }

// A store to a timed register of the bus_register_store ranges: the access
// time (6 master clocks a byte), then the unit's store at the instruction's
// start. MDMAEN ($420B) lays or lifts a general DMA's hold as
// write8_paced_register and write16_paced_register do. Only the record, the
// clock's resumption and what follows the store are kept across its call.
template <int N, KitRegUnit U = KitRegUnit::kNone>
RT_ALWAYS_INLINE inline void bus_register_store(CpuState* s, uint8_t bank, uint16_t offset, uint16_t value) {
  const uint64_t before = s->master_cycles;
  const uint64_t now = before + 6 * N;
  s->master_cycles = now;
  recomp_bus_detail::note(bank, offset);
  s->open_bus = uint8_t(value);
  if constexpr (U == KitRegUnit::kNone) count_register_access(offset);
  else g_main_cpu_cycles_estimate += 256;  // no APU port in a unit
  const auto store = unit_store<N, U>(offset);
  const HoldAfter after = hold_after<N, U>(before, offset, value);
  const uint64_t start = kit_unit_stores::store_start(s->block_start_master, now);
  if (__builtin_expect(s == &g_cpu && (refresh_line_due(start) || kit_hdma_on()), 0)) {
    if constexpr (N == 1) store_paying_pauses(s, store, offset, uint8_t(value));
    else store_paying_pauses(s, store, offset, value);
  } else {
    const uint64_t resume = now - start;
    s->master_cycles = start;
    if constexpr (N == 1) store(offset, uint8_t(value));
    else store(offset, value);
    s->master_cycles += resume;
  }
  hold_apply(s, after);
  if constexpr (N == 2) s->open_bus = uint8_t(value >> 8);
}
// The stores that take bus_register_store: the B bus and $4200-$43FF (the
// CPU's registers, MDMAEN among them, and the DMA channels), every one a
// timed register of 6 master clocks a byte.
inline bool store_register(uint8_t bank, uint16_t offset) {
  return plain_system_bank(bank) && (uint16_t(offset - 0x2100) < 0x100 || uint16_t(offset - 0x4200) < 0x200);
}
template <int N>
RT_ALWAYS_INLINE inline uint16_t bus_register_load(CpuState* s, uint8_t bank, uint16_t offset) {
  const uint64_t now = s->master_cycles + 6 * N;
  s->master_cycles = now;
  return at_start_when_quiet(s, now, [&]() -> uint16_t {
    recomp_bus_detail::note(bank, offset);
    count_register_access(offset);
    if constexpr (N == 2) {
      if (uint16_t(offset - 0x2140) < 0x40) {
        // The APU ports' word (which read_reg_word answers on its own).
        const uint16_t v = g_kit_machine.read_reg_word(offset);
        s->open_bus = uint8_t(v >> 8);
        return v;
      }
    }
    const uint8_t lo = s->open_bus = g_kit_machine.read_reg_open_bus(offset, s->open_bus);
    if constexpr (N == 1) {
      return lo;
    } else {
      const uint8_t hi = s->open_bus = g_kit_machine.read_reg_open_bus(uint16_t(offset + 1), lo);
      return uint16_t(lo | hi << 8);
    }
  });
}
}  // namespace

// Save RAM in a few instructions; everything else the way above.
uint8_t cpu_read8_paced_full(CpuState* s, uint8_t bank, uint16_t offset) {
  if (__builtin_expect(bus_register(bank, offset), 1)) return uint8_t(bus_register_load<1>(s, bank, offset));
  if (const uint8_t* p = sram_bytes<1>(bank, offset, false, kSramReadSlow))
    return uint8_t(sram_load<1>(s, p, bank, offset, g_memsel));
  if (const uint8_t* p = sram_plain(bank, offset, 1, kSramReadSlow)) {
    s->master_cycles += region_speed(bank, offset);
    recomp_bus_detail::note(bank, offset);
    return s->open_bus = *p;
  }
  return read8_paced_other(s, bank, offset);
}

uint16_t cpu_read16_paced_full(CpuState* s, uint8_t bank, uint16_t offset) {
  if (__builtin_expect(bus_register(bank, offset), 1)) return bus_register_load<2>(s, bank, offset);
  if (const uint8_t* p = sram_bytes<2>(bank, offset, false, kSramReadSlow))
    return sram_load<2>(s, p, bank, offset, g_memsel);
  if (const uint8_t* p = sram_plain(bank, offset, 2, kSramReadSlow)) {
    s->master_cycles += word_speed(bank, offset);
    recomp_bus_detail::note(bank, offset);
    s->open_bus = p[1];
    return uint16_t(p[0] | p[1] << 8);
  }
  return read16_paced_other(s, bank, offset);
}

namespace {
// A store to the registers of the system banks ($2000-$5FFF) with no log
// or diagnostic to feed: what the full path does there, without its walk
// through the other regions.
inline bool plain_register_store(uint8_t bank, uint16_t offset) {
  return plain_system_bank(bank) && uint16_t(offset - 0x2000) < 0x4000;
}
}  // namespace

namespace {
__attribute__((noinline)) void write8_paced_other(CpuState* s, uint8_t bank, uint16_t offset, uint8_t value) {
  if (uint8_t* p = sram_bytes<1>(bank, offset, false, kSramWriteSlow))
    return sram_store<1>(s, p, bank, offset, value, g_memsel);
  if (uint8_t* p = sram_plain(bank, offset, 1, kSramWriteSlow)) {
    s->master_cycles += region_speed(bank, offset);
    recomp_bus_detail::note(bank, offset);
    s->open_bus = value;
    *p = value;
    return;
  }
  diag_check();
  charge(s, "w8", bank, offset, region_speed(bank, offset));
  if (timed_register(bank, offset)) return at_instruction_start(s, [&] { cpu_write8_full(s, bank, offset, value); });
  cpu_write8_full(s, bank, offset, value);
}
__attribute__((noinline)) void write16_paced_other(CpuState* s, uint8_t bank, uint16_t offset, uint16_t value) {
  if (uint8_t* p = sram_bytes<2>(bank, offset, false, kSramWriteSlow))
    return sram_store<2>(s, p, bank, offset, value, g_memsel);
  if (uint8_t* p = sram_plain(bank, offset, 2, kSramWriteSlow)) {
    s->master_cycles += word_speed(bank, offset);
    recomp_bus_detail::note(bank, offset);
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
    s->open_bus = uint8_t(value >> 8);
    return;
  }
  diag_check();
  charge(s, "w16", bank, offset, word_speed(bank, offset));
  if (timed_register(bank, offset)) return at_instruction_start(s, [&] { cpu_write16_full(s, bank, offset, value); });
  cpu_write16_full(s, bank, offset, value);
}
}  // namespace


namespace {
__attribute__((noinline)) void write8_paced_register(CpuState* s, uint8_t bank, uint16_t offset, uint8_t value);
__attribute__((noinline)) void write16_paced_register(CpuState* s, uint8_t bank, uint16_t offset, uint16_t value);
}  // namespace

void cpu_write8_paced_full(CpuState* s, uint8_t bank, uint16_t offset, uint8_t value) {
  if (__builtin_expect(store_register(bank, offset), 1)) return bus_register_store<1>(s, bank, offset, value);
  write8_paced_register(s, bank, offset, value);
}

void cpu_write16_paced_full(CpuState* s, uint8_t bank, uint16_t offset, uint16_t value) {
  if (__builtin_expect(store_register(bank, offset), 1)) return bus_register_store<2>(s, bank, offset, value);
  write16_paced_register(s, bank, offset, value);
}

namespace {
// A unit's store whose bank is $7E or $7F lands in work RAM at the register's
// offset (a long store such as `sta $7E211E`). With no bus flag up, the full
// way's walk (no save RAM, no timed register, no hook at these offsets) comes
// to the region's time, the bus address, the bytes and their marks, and the
// open bus its last byte: made here in that order. Else false.
template <int N> inline bool unit_store_in_wram(CpuState* s, uint8_t bank, uint16_t offset, uint16_t value) {
  if ((bank & 0xFE) != 0x7E || g_hot_path.bus_flags) return false;
  const uint32_t i = (bank == 0x7F ? 0x10000u : 0u) | offset;  // a unit's offset is below $FFFF
  s->master_cycles += N * region_speed(bank, offset);
  recomp_bus_detail::note(bank, offset);
  if constexpr (N == 1) {
    const uint8_t old = s->ram[i];
    s->ram[i] = uint8_t(value);
    wram_written_at(i);
    debug_on_wram_write_byte(i, old, uint8_t(value));
  } else {
    const uint16_t old = uint16_t(s->ram[i] | s->ram[i + 1] << 8);
    s->ram[i] = uint8_t(value);
    s->ram[i + 1] = uint8_t(value >> 8);
    wram_written_at(i);
    debug_on_wram_write_word(i, old, value);
  }
  s->open_bus = uint8_t(value >> (8 * (N - 1)));
  return true;
}

}  // namespace

// The system banks' way first, as it stands in line (the register stores
// are most of these calls), then work RAM's, then the full way.
template <KitRegUnit U> void cpu_write8_paced_unit(CpuState* s, uint8_t bank, uint16_t offset, uint8_t value) {
  if (__builtin_expect(plain_system_bank(bank), 1)) return bus_register_store<1, U>(s, bank, offset, value);
  if (unit_store_in_wram<1>(s, bank, offset, value)) return;
  cpu_write8_paced_full(s, bank, offset, value);
}
template <KitRegUnit U> void cpu_write16_paced_unit(CpuState* s, uint8_t bank, uint16_t offset, uint16_t value) {
  if (__builtin_expect(plain_system_bank(bank), 1)) return bus_register_store<2, U>(s, bank, offset, value);
  if (unit_store_in_wram<2>(s, bank, offset, value)) return;
  cpu_write16_paced_full(s, bank, offset, value);
}
template void cpu_write8_paced_unit<KitRegUnit::kPpu>(CpuState*, uint8_t, uint16_t, uint8_t);
template void cpu_write8_paced_unit<KitRegUnit::kCpu>(CpuState*, uint8_t, uint16_t, uint8_t);
template void cpu_write8_paced_unit<KitRegUnit::kDma>(CpuState*, uint8_t, uint16_t, uint8_t);
template void cpu_write16_paced_unit<KitRegUnit::kPpu>(CpuState*, uint8_t, uint16_t, uint16_t);
template void cpu_write16_paced_unit<KitRegUnit::kCpu>(CpuState*, uint8_t, uint16_t, uint16_t);
template void cpu_write16_paced_unit<KitRegUnit::kDma>(CpuState*, uint8_t, uint16_t, uint16_t);

namespace kit_unit_stores {
template <int N>
__attribute__((noinline)) uint64_t full(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank,
                                        uint16_t offset, uint16_t value) {
  rec->master_cycles = clock;
  rec->block_start_master = block_start;
  if constexpr (N == 1) cpu_write8_paced_full(rec, bank, offset, uint8_t(value));
  else cpu_write16_paced_full(rec, bank, offset, value);
  return rec->master_cycles;
}
template uint64_t full<1>(CpuState*, uint64_t, uint64_t, uint8_t, uint16_t, uint16_t);
template uint64_t full<2>(CpuState*, uint64_t, uint64_t, uint8_t, uint16_t, uint16_t);

// The pauses fallen due by an instruction's start, on g_cpu (the full ways'
// at_instruction_start and the stores on a body's clocks). A refresh charge
// leaves the next event to be armed again; it is armed here from the state
// the charge left, as the next header's step would arm it, so that header
// takes no step of its own for a line already paid.
__attribute__((noinline)) uint64_t pay_pauses(uint64_t start) {
  CpuState* const s = &g_cpu;
  s->master_cycles = start;
  bool charged = false;
  for (int i = 0; i < 4; i++) {
    const uint64_t before = s->master_cycles;
    if (refresh_line_due(before)) {
      kit_block_watch();  // the refresh charge, in line while the credit lasts, as a header's
      charged = true;
    }
    if (kit_hdma_on()) kit_catch_up_machine(s);
    // The catch-up leaves the machine at the clock: with no line due there,
    // another round changes nothing.
    if (s->master_cycles == before || !refresh_line_due(s->master_cycles)) break;
  }
  if (charged) kit_next_event_arm();
  return s->master_cycles;
}
}  // namespace kit_unit_stores

namespace {
// The kit's own stores on the clocks handed over: the register units'
// stores (g_kit_register_units).
template <int N, KitRegUnit U> RT_ALWAYS_INLINE inline void own_store(uint16_t offset, uint16_t value) {
  if constexpr (N == 1) unit_store<1, U>(offset)(offset, uint8_t(value));
  else unit_store<2, U>(offset)(offset, value);
}
template <int N, KitRegUnit U>
__attribute__((noinline)) uint64_t own_clock_store_any(CpuState* rec, uint64_t clock, uint64_t block_start,
                                                       uint8_t bank, uint16_t offset, uint16_t value) {
  return kit_unit_stores::store_on_clock_any<N, U>(rec, clock, block_start, bank, offset, value, own_store<N, U>);
}
}  // namespace

template <int N, KitRegUnit U>
uint64_t kit_own_clock_store(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank, uint16_t offset,
                             uint16_t value) {
  return kit_unit_stores::store_on_clock<N, U>(rec, clock, block_start, bank, offset, value, own_store<N, U>,
                                               own_clock_store_any<N, U>);
}
template uint64_t kit_own_clock_store<1, KitRegUnit::kPpu>(CpuState*, uint64_t, uint64_t, uint8_t, uint16_t, uint16_t);
template uint64_t kit_own_clock_store<1, KitRegUnit::kCpu>(CpuState*, uint64_t, uint64_t, uint8_t, uint16_t, uint16_t);
template uint64_t kit_own_clock_store<1, KitRegUnit::kDma>(CpuState*, uint64_t, uint64_t, uint8_t, uint16_t, uint16_t);
template uint64_t kit_own_clock_store<2, KitRegUnit::kPpu>(CpuState*, uint64_t, uint64_t, uint8_t, uint16_t, uint16_t);
template uint64_t kit_own_clock_store<2, KitRegUnit::kCpu>(CpuState*, uint64_t, uint64_t, uint8_t, uint16_t, uint16_t);
template uint64_t kit_own_clock_store<2, KitRegUnit::kDma>(CpuState*, uint64_t, uint64_t, uint8_t, uint16_t, uint16_t);

namespace kit_unit_reads {
template <int N>
__attribute__((noinline)) KitClockRead full(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank,
                                            uint16_t offset, uint8_t bus) {
  rec->master_cycles = clock;
  rec->block_start_master = block_start;
  rec->open_bus = bus;
  const uint16_t v = N == 1 ? cpu_read8_paced_full(rec, bank, offset) : cpu_read16_paced_full(rec, bank, offset);
  return {rec->master_cycles, v};
}
template KitClockRead full<1>(CpuState*, uint64_t, uint64_t, uint8_t, uint16_t, uint8_t);
template KitClockRead full<2>(CpuState*, uint64_t, uint64_t, uint8_t, uint16_t, uint8_t);
}  // namespace kit_unit_reads

namespace {
// The kit's own reads on the clocks handed over: the register layer's read
// handed over (g_kit_machine).
RT_ALWAYS_INLINE inline uint8_t own_read(uint16_t offset, uint8_t bus) {
  return g_kit_machine.read_reg_open_bus(offset, bus);
}
template <int N>
__attribute__((noinline)) KitClockRead own_clock_read_any(CpuState* rec, uint64_t clock, uint64_t block_start,
                                                          uint8_t bank, uint16_t offset, uint8_t bus) {
  return kit_unit_reads::read_on_clock_any<N>(rec, clock, block_start, bank, offset, bus, own_read);
}
}  // namespace

template <int N, KitRegUnit U>
KitClockRead kit_own_clock_read(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank, uint16_t offset,
                                uint8_t bus) {
  return kit_unit_reads::read_on_clock<N>(rec, clock, block_start, bank, offset, bus, own_read,
                                          own_clock_read_any<N>);
}
template KitClockRead kit_own_clock_read<1, KitRegUnit::kPpu>(CpuState*, uint64_t, uint64_t, uint8_t, uint16_t, uint8_t);
template KitClockRead kit_own_clock_read<1, KitRegUnit::kCpu>(CpuState*, uint64_t, uint64_t, uint8_t, uint16_t, uint8_t);
template KitClockRead kit_own_clock_read<1, KitRegUnit::kDma>(CpuState*, uint64_t, uint64_t, uint8_t, uint16_t, uint8_t);
template KitClockRead kit_own_clock_read<2, KitRegUnit::kPpu>(CpuState*, uint64_t, uint64_t, uint8_t, uint16_t, uint8_t);
template KitClockRead kit_own_clock_read<2, KitRegUnit::kCpu>(CpuState*, uint64_t, uint64_t, uint8_t, uint16_t, uint8_t);
template KitClockRead kit_own_clock_read<2, KitRegUnit::kDma>(CpuState*, uint64_t, uint64_t, uint8_t, uint16_t, uint8_t);

namespace {
void write8_paced_register(CpuState* s, uint8_t bank, uint16_t offset, uint8_t value) {
  if (__builtin_expect(!plain_register_store(bank, offset), 0)) return write8_paced_other(s, bank, offset, value);
  const uint64_t before = s->master_cycles;
  s->master_cycles += region_speed(bank, offset);
  recomp_bus_detail::note(bank, offset);
  s->open_bus = value;
  count_register_access(offset);
  if (timed_register(bank, offset)) {
    at_instruction_start(s, [&] { g_kit_machine.write_reg(offset, value); });
    note_dma_hold(s, before, offset == 0x420B ? value != 0 : -1, false);
    return;
  }
  g_kit_machine.write_reg(offset, value);
}

void write16_paced_register(CpuState* s, uint8_t bank, uint16_t offset, uint16_t value) {
  if (__builtin_expect(!plain_register_store(bank, offset), 0)) return write16_paced_other(s, bank, offset, value);
  const uint64_t before = s->master_cycles;
  s->master_cycles += word_speed(bank, offset);
  recomp_bus_detail::note(bank, offset);
  s->open_bus = uint8_t(value);
  count_register_access(offset);
  if (timed_register(bank, offset)) {
    at_instruction_start(s, [&] { g_kit_machine.write_reg_word(offset, value); });
    // The low byte first: MDMAEN as the high byte is the last write.
    const int mdmaen = offset == 0x420B ? (value & 0xFF) != 0 : offset == 0x420A ? (value >> 8) != 0 : -1;
    note_dma_hold(s, before, mdmaen, offset == 0x420B);
  } else {
    g_kit_machine.write_reg_word(offset, value);
  }
  s->open_bus = uint8_t(value >> 8);
}
}  // namespace

// ---------------------------------------------------------------- [SECTION] the checking build

#ifdef KIT_CHECK_ACCESSES
namespace kit_access_check {
namespace {
// The state an access may move, kept to be put back after the plain way.
struct Kept {
  uint64_t master;
  uint8_t open_bus;
  uint32_t bus_addr;
  explicit Kept(const CpuState* s) : master(s->master_cycles), open_bus(s->open_bus), bus_addr(*g_recomp_bus.cpu_bus_addr) {}
  Plain put_back(CpuState* s, uint32_t value) const {
    const Plain p{value, s->master_cycles, s->open_bus};
    s->master_cycles = master;
    s->open_bus = open_bus;
    *g_recomp_bus.cpu_bus_addr = bus_addr;
    return p;
  }
};
uint8_t& ram_at(CpuState* s, uint8_t bank, uint16_t offset) {
  const int32_t i = recomp_bus_detail::wram8(bank, offset);
  if (i < 0) {
    std::fprintf(stderr, "[kit] a short way took $%02X:%04X for work RAM\n", bank, offset);
    std::abort();
  }
  return s->ram[i];
}
}  // namespace

uint32_t peek(const CpuState* s, uint8_t bank, uint16_t offset, int n) {
  uint32_t v = 0;
  for (int k = 0; k < n; k++) v |= uint32_t(ram_at(const_cast<CpuState*>(s), bank, uint16_t(offset + k))) << 8 * k;
  return v;
}

Plain read8(CpuState* s, uint8_t bank, uint16_t offset, int bus) {
  const Kept kept(s);
  if (bus >= 0) s->open_bus = uint8_t(bus);
  const uint8_t v = cpu_read8_paced_full(s, bank, offset);
  return kept.put_back(s, v);
}
Plain read16(CpuState* s, uint8_t bank, uint16_t offset, int bus) {
  const Kept kept(s);
  if (bus >= 0) s->open_bus = uint8_t(bus);
  const uint16_t v = cpu_read16_paced_full(s, bank, offset);
  return kept.put_back(s, v);
}
Plain write8(CpuState* s, uint8_t bank, uint16_t offset, uint8_t value) {
  const Kept kept(s);
  uint8_t& slot = ram_at(s, bank, offset);
  const uint8_t old = slot;
  cpu_write8_paced_full(s, bank, offset, value);
  const Plain p = kept.put_back(s, slot);
  slot = old;
  return p;
}
Plain write16(CpuState* s, uint8_t bank, uint16_t offset, uint16_t value) {
  const Kept kept(s);
  uint8_t& lo = ram_at(s, bank, offset);
  uint8_t& hi = ram_at(s, bank, uint16_t(offset + 1));
  const uint8_t old_lo = lo, old_hi = hi;
  cpu_write16_paced_full(s, bank, offset, value);
  const Plain p = kept.put_back(s, uint32_t(lo | hi << 8));
  lo = old_lo;
  hi = old_hi;
  return p;
}

Plain write_rmw(int n, CpuState* s, uint8_t bank, uint16_t offset, uint16_t value) {
  if (n == 1) return write8(s, bank, offset, uint8_t(value));
  const Kept kept(s);
  uint8_t& lo = ram_at(s, bank, offset);
  uint8_t& hi = ram_at(s, bank, uint16_t(offset + 1));
  const uint8_t old_lo = lo, old_hi = hi;
  cpu_write8_paced_full(s, bank, uint16_t(offset + 1), uint8_t(value >> 8));
  cpu_write8_paced_full(s, bank, offset, uint8_t(value));
  const Plain p = kept.put_back(s, uint32_t(lo | hi << 8));
  lo = old_lo;
  hi = old_hi;
  return p;
}

Plain rom_read(CpuState* s, uint8_t bank, uint16_t offset, int n) {
  const Kept kept(s);
  s->master_cycles += n == 1 ? region_speed(bank, offset) : word_speed(bank, offset);
  const uint16_t v = n == 1 ? cpu_read8_full(s, bank, offset) : cpu_read16_full(s, bank, offset);
  return kept.put_back(s, v);
}

Plain pushes(CpuState* s, uint16_t sp, uint32_t value, int n) {
  const Kept kept(s);
  const uint16_t low = uint16_t(sp - (n - 1));
  const uint32_t old = peek(s, 0, low, n);
  for (int k = n - 1; k >= 0; k--) cpu_write8_paced_full(s, 0, uint16_t(low + k), uint8_t(value >> 8 * k));
  const Plain p = kept.put_back(s, peek(s, 0, low, n));
  for (int k = 0; k < n; k++) ram_at(s, 0, uint16_t(low + k)) = uint8_t(old >> 8 * k);
  return p;
}
Plain pulls(CpuState* s, uint16_t sp, int n) {
  const Kept kept(s);
  uint32_t v = 0;
  for (int k = 0; k < n; k++) v |= uint32_t(cpu_read8_paced_full(s, 0, uint16_t(sp + 1 + k))) << 8 * k;
  return kept.put_back(s, v);
}

uint32_t run_digest(const CpuState* s, uint8_t bank, uint16_t offset, uint32_t n, int step, uint16_t mask) {
  uint32_t h = 2166136261u;
  for (uint32_t k = 0; k < n; k++)
    h = (h ^ ram_at(const_cast<CpuState*>(s), bank, uint16_t((offset + step * int(k)) & mask))) * 16777619u;
  return h;
}
Plain move_run(CpuState* s, uint8_t dst, uint16_t y, uint8_t src, uint16_t x, uint32_t n, int step, uint16_t mask,
               uint32_t fetch) {
  const Kept kept(s);
  std::vector<uint8_t> old(n);
  for (uint32_t k = 0; k < n; k++) old[k] = ram_at(s, dst, uint16_t((y + step * int(k)) & mask));
  for (uint32_t k = 0; k < n; k++) {
    const uint8_t v = cpu_read8_paced_full(s, src, uint16_t((x + step * int(k)) & mask));
    cpu_write8_paced_full(s, dst, uint16_t((y + step * int(k)) & mask), v);
    s->master_cycles += fetch + 12;
  }
  const Plain p = kept.put_back(s, run_digest(s, dst, y, n, step, mask));
  for (uint32_t k = 0; k < n; k++) ram_at(s, dst, uint16_t((y + step * int(k)) & mask)) = old[k];
  return p;
}

void same(const char* what, const CpuState* s, uint8_t bank, uint16_t offset, const Plain& plain, uint32_t value) {
  if (plain.value == value && plain.master == s->master_cycles && plain.open_bus == s->open_bus) return;
  std::fprintf(stderr,
               "[kit] %s at $%02X:%04X: the short way left value $%X, master clock %llu, open bus $%02X; the plain "
               "way $%X, %llu, $%02X: %s\n",
               what, bank, offset, value, static_cast<unsigned long long>(s->master_cycles), s->open_bus, plain.value,
               static_cast<unsigned long long>(plain.master), plain.open_bus,
               g_last_recomp_func ? g_last_recomp_func : "?");
  std::fflush(stderr);
  std::abort();
}
}  // namespace kit_access_check
#endif

// ---------------------------------------------------------------- [SECTION] write logs

bool wlog_scope_available() {
  diag_check();
  return s_bus.wlog.file && !s_bus.wlog.open && s_bus.wlog.scopes_written < s_bus.wlog.max_calls;
}

bool recomp_wlog_name_matches(const char* name) {
  return name && wlog_scope_available() && std::strncmp(name, s_bus.wlog.prefix, std::strlen(s_bus.wlog.prefix)) == 0;
}

void wlog_scope_enter(const char* name) {
  diag_check();
  if (!s_bus.wlog.file || s_bus.wlog.open) return;
  const CpuState& c = g_cpu;
  s_bus.wlog.open = true;
  s_bus.wlog.wrote = false;
  s_bus.wlog.a = c.A;
  s_bus.wlog.x = c.X;
  s_bus.wlog.y = c.Y;
  s_bus.wlog.m = c.m;
  s_bus.wlog.xf = c.x;
  s_bus.wlog.db = c.DB;
  s_bus.wlog.pb = c.PB;
  std::snprintf(s_bus.wlog.name, sizeof s_bus.wlog.name, "%s", name ? name : "?");
  set_bus_flags(g_hot_path.bus_flags | kBusWlogScope);
}

void wlog_scope_exit() {
  if (!s_bus.wlog.open) return;
  s_bus.wlog.open = false;
  set_bus_flags(g_hot_path.bus_flags & ~kBusWlogScope);
  if (!s_bus.wlog.wrote) return;
  const CpuState& c = g_cpu;
  std::fprintf(s_bus.wlog.file, "# EXIT %d A=%04X X=%04X Y=%04X M=%d Xf=%d DB=%02X\n", s_bus.wlog.scopes_written, c.A, c.X,
               c.Y, c.m, c.x, c.DB);
  std::fflush(s_bus.wlog.file);
  s_bus.wlog.scopes_written++;
}

namespace {

void addr_log_line(CpuState* s, uint8_t bank, uint16_t offset, uint16_t value, int width, const char* via) {
  if (s_bus.wlog_addr.lines >= s_bus.wlog_addr.cap) return;
  s_bus.wlog_addr.lines++;
  FILE* f = s_bus.wlog_addr.file;
  std::fprintf(f, "f%-6d %02X:%04X=%0*X w%d %s%s%s", int(snes_frame_counter), bank, offset, width * 2, value, width,
               g_last_recomp_func ? g_last_recomp_func : "?", via ? " via=" : "", via ? via : "");
  if (s_bus.wlog_addr.state) {
    const CpuState& c = *s;
    const uint8_t saved_open_bus = s->open_bus;  // the look does not disturb the guest
    std::fprintf(f,
                 " A=%04X X=%04X Y=%04X S=%04X D=%04X DB=%02X M=%u Xf=%u IPC=%06X p34=%02X%04X p38=%04X p3C=%04X "
                 "p3E=%04X p42=%02X p46=%02X p4A=%02X p4E=%02X p52=%02X p53=%02X p54=%04X p56=%02X p57=%02X",
                 c.A, c.X, c.Y, c.S, c.D, c.DB, unsigned(c.m), unsigned(c.x), g_bridge->interp_wlog_pc24,
                 cpu_read8(s, 0, 0x36), cpu_read16(s, 0, 0x34), cpu_read16(s, 0, 0x38), cpu_read16(s, 0, 0x3C),
                 cpu_read16(s, 0, 0x3E), cpu_read8(s, 0, 0x42), cpu_read8(s, 0, 0x46), cpu_read8(s, 0, 0x4A),
                 cpu_read8(s, 0, 0x4E), cpu_read8(s, 0, 0x52), cpu_read8(s, 0, 0x53), cpu_read16(s, 0, 0x54),
                 cpu_read8(s, 0, 0x56), cpu_read8(s, 0, 0x57));
    s->open_bus = saved_open_bus;
  }
  std::fputc('\n', f);
}

void addr_log_halt_check(uint32_t wram_offset, uint16_t value, int width) {
  if (!s_bus.wlog_addr.halt) return;
  uint8_t hit_value;
  if (wram_offset == s_bus.wlog_addr.halt_offset) hit_value = uint8_t(value);
  else if (width == 2 && wram_offset + 1 == s_bus.wlog_addr.halt_offset) hit_value = uint8_t(value >> 8);
  else return;
  if (hit_value < s_bus.wlog_addr.halt_min) return;
  std::fprintf(
      stderr,
      "[wlog_addr] HALT: write of %02X to g_ram[%04lX] at frame=%d func=%s IPC=%06X -- exiting for post-mortem\n",
      hit_value, static_cast<unsigned long>(s_bus.wlog_addr.halt_offset), int(snes_frame_counter),
      g_last_recomp_func ? g_last_recomp_func : "?", g_bridge->interp_wlog_pc24);
  if (g_bridge->interp_recent_dump_hook) g_bridge->interp_recent_dump_hook(512, stderr);
  std::fflush(nullptr);
  std::exit(42);
}

void write_logs(CpuState* s, uint8_t bank, uint16_t offset, uint16_t value, int width) {
  if (s_bus.wlog.open && s_bus.wlog.file) {
    if (!s_bus.wlog.wrote) {
      s_bus.wlog.wrote = true;
      std::fprintf(s_bus.wlog.file, "# CALL %d %s A=%04X X=%04X Y=%04X M=%d Xf=%d DB=%02X PB=%02X\n", s_bus.wlog.scopes_written,
                   s_bus.wlog.name, s_bus.wlog.a, s_bus.wlog.x, s_bus.wlog.y, s_bus.wlog.m, s_bus.wlog.xf, s_bus.wlog.db, s_bus.wlog.pb);
    }
    std::fprintf(s_bus.wlog.file, "%02X:%04X=%0*X w%d\n", bank, offset, width * 2, value, width);
  }
  if (s_bus.wlog_addr.file && offset >= s_bus.wlog_addr.lo && offset <= s_bus.wlog_addr.hi) {
    addr_log_line(s, bank, offset, value, width, nullptr);
    int32_t woff = -1;
    if ((bank & 0xFE) == 0x7E) woff = int32_t((bank & 1) << 16 | offset);
    else if (system_bank(bank) && offset < 0x2000) woff = offset;
    if (woff >= 0) addr_log_halt_check(uint32_t(woff), value, width);
  }
}

}  // namespace

void wlog_addr_note_direct(uint32_t wram_offset, uint8_t value, const char* via) {
  diag_check();
  if (!s_bus.wlog_addr.file) return;
  const uint16_t offset = uint16_t(wram_offset);
  if (offset < s_bus.wlog_addr.lo || offset > s_bus.wlog_addr.hi) return;
  addr_log_line(&g_cpu, uint8_t(0x7E + ((wram_offset >> 16) & 1)), offset, value, 1, via);
  addr_log_halt_check(wram_offset & 0x1FFFF, value, 1);
}

// ---------------------------------------------------------------- [SECTION] machine helpers

uint8_t recomp_read_internal_reg(uint16_t address) {
  if (!g_recomp_bus.snes || !g_recomp_bus.read_internal_reg) return 0;
  return g_recomp_bus.read_internal_reg(g_recomp_bus.snes, address);
}

void recomp_write_internal_reg(uint16_t address, uint8_t value) {
  if (g_recomp_bus.snes && g_recomp_bus.write_internal_reg)
    g_recomp_bus.write_internal_reg(g_recomp_bus.snes, address, value);
}

const uint8_t* SnesRomPtr(uint32_t address24) { return g_kit_machine.rom_ptr(address24); }

const uint8_t* IndirPtrDB(uint16_t dp_offset, uint16_t index) {
  const uint32_t pointer = uint32_t(g_ram[dp_offset] | g_ram[uint16_t(dp_offset + 1)] << 8);
  const uint32_t db = g_recomp_bus.machine_cpu_db ? *g_recomp_bus.machine_cpu_db : 0;
  const uint32_t address = ((db << 16) + pointer + index) & 0xFFFFFF;
  const uint8_t bank = uint8_t(address >> 16);
  if (bank == 0x7E || bank == 0x7F) return &g_ram[address & 0x1FFFF];
  if ((address & 0xFFFF) < 0x2000) return &g_ram[address & 0x1FFF];  // the low-RAM mirror, in any bank
  return g_kit_machine.rom_ptr(address);
}
