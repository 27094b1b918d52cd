// The interpreter bridge library's own process-wide record: the bus's
// switches, port report and page tables (interp_bridge_bus.cpp) and the
// exclusion lists, pre-opcode hooks and trace switches
// (interp_bridge_trace.cpp). One plain record, defined constinit in a unit
// of its own (bridge_state.cpp), so a field is reached as a loose variable
// was (the symbol's address plus an offset); every field starts at zero, so
// it stays in zeroed memory. What the bridge shares with the run core is in
// interp_bridge.h (`g_bridge_bus_state`, `g_interp_trace_state`). Only the
// bridge library's own files include this header.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime/cpu_state.h"
#include "runtime/interp_bridge.h"
#include "snes/cart.h"
#include "snes/snes.h"

namespace runtime_bridge {

struct BusSwitches {
  bool read;
  bool noapu;          // VELKOR_INTERP_NOAPU: the debt is dropped, never paid
  bool regwrite_diag;  // VELKOR_REGWRITE_DIAG
  bool apu_port_diag;  // VELKOR_APU_PORT_DIAG
  uint64_t flush_threshold;
};

struct ApuPortDiag {
  uint32_t writes;
  uint32_t read_changes;
  bool read_logged;
  uint16_t last_read;
};

inline bool system_bank(uint8_t bank) { return !(bank & 0x40); }

inline Cart* machine_cart() { return g_snes ? g_snes->cart : nullptr; }

// What a table learnt from a cartridge's mapping depends on: the machine
// (its cartridge) and the mapping's generation, which the cartridge bumps
// whenever its ROM, size, board or save RAM change.
struct CartKey {
  const Cart* cart = nullptr;
  uint32_t generation = 0;

  bool matches(const Cart* c) const { return c == cart && generation == g_carts.mapping_generation; }
  void take(const Cart* c) {
    cart = c;
    generation = g_carts.mapping_generation;
  }
};

// The cartridge's ROM pointer for `first` when the `length` bytes from there
// are one run of ROM bytes in a row; else null.
inline const uint8_t* rom_run(const Cart* cart, uint32_t first, uint32_t length) {
  Cart* c = const_cast<Cart*>(cart);
  const uint8_t* base = cart_getRomPtr(c, uint8_t(first >> 16), uint16_t(first));
  if (!base) return nullptr;
  for (uint32_t i = 1; i < length; i++) {
    const uint32_t at = first + i;
    if (cart_getRomPtr(c, uint8_t(at >> 16), uint16_t(at)) != base + i) return nullptr;
  }
  return base;
}

// The plain ROM boards' (LoROM, HiROM) cartridge space by 4 KiB pages: the
// byte pointer of each page's first byte where the whole page is plain ROM
// in a row (else a mark that sends the page's reads to the cartridge),
// learnt from the cartridge's own mapping the first time the page is read. The table belongs to one loaded cartridge and starts over
// when another (or the same one reloaded) is seen.
class RomPages {
 public:
  // The ROM byte, or null where the cartridge shows no plain ROM there (a
  // page that is not ROM throughout asks the cartridge byte by byte).
  const uint8_t* byte(const Cart* cart, uint32_t address24) {
    if (!same_cart(cart)) start_over(cart);
    uintptr_t& page = page_[address24 >> kShift];
    if (__builtin_expect(page == kUnknown, 0)) page = learn(cart, address24 >> kShift);
    if (page == kMixed) return cart_getRomPtr(const_cast<Cart*>(cart), uint8_t(address24 >> 16), uint16_t(address24));
    return reinterpret_cast<const uint8_t*>(page) + (address24 & kMask);
  }

 private:
  static constexpr int kShift = 12;
  static constexpr uint32_t kMask = (1u << kShift) - 1;
  static constexpr uintptr_t kUnknown = 0, kMixed = 1;

  bool same_cart(const Cart* cart) const { return key_.matches(cart); }
  void start_over(const Cart* cart) {
    key_.take(cart);
    std::memset(page_, 0, sizeof page_);
  }
  static uintptr_t learn(const Cart* cart, uint32_t page) {
    const uint8_t* base = rom_run(cart, page << kShift, 1u << kShift);
    return base ? reinterpret_cast<uintptr_t>(base) : kMixed;
  }

  CartKey key_;
  uintptr_t page_[1u << (24 - kShift)] = {};
};

// The bus by 8 KiB pages for the accesses that need no more than a byte
// pointer: work RAM (banks $7E/$7F and the low-RAM mirror of the system
// banks) and the plain boards' ROM. A page is learnt the first time it is
// touched; everything else (registers, the expansion and save-RAM window,
// coprocessor boards, the S-DD1's watched banks, ROM that is not one run of
// bytes throughout the page) is marked slow and keeps the full path. The
// table belongs to one machine, cartridge mapping and work RAM and starts
// over when any of them changes. The access speed is taken per page: 8
// master clocks, 6 for FastROM pages while MEMSEL asks for it.
class BusPages {
 public:
  static constexpr int kShift = kBridgePageShift;
  static constexpr uint32_t kMask = (1u << kShift) - 1;
  enum : uint8_t {
    kLearnt = kBridgePageLearnt,
    kFastRom = kBridgePageFastRom,
    kWatched = kBridgePageWatched,
    kRead = kBridgePageRead,
    kWrite = kBridgePageWrite
  };
  using Page = BridgeBusPage;

  // The whole table, for a reader that checked `current` (the run core's
  // opcode reads inside a window).
  const Page* table() const { return page_; }

  // The page of a 24-bit address as the table holds it; to be used only
  // while `current` (a page not learnt yet has no kRead or kWrite).
  const Page& held(uint32_t address24) const { return page_[address24 >> kShift]; }
  // The table was learnt for this machine, cartridge mapping and work RAM:
  // three compares, no walk through the machine to its cartridge.
  bool current(const CpuState* cpu) const {
    return generation_ == g_carts.mapping_generation && snes_ == g_snes && ram_ == cpu->ram;
  }

  // The page of a 24-bit address, the table brought up to date and the page
  // learnt when new; without kRead (kWrite) its reads (stores) take the
  // full path.
  const Page& page(const CpuState* cpu, uint32_t address24) {
    if (!current(cpu)) start_over(cpu);
    Page& p = page_[address24 >> kShift];
    if (!(p.flags & kLearnt)) learn(p, cpu, machine_cart(), address24 >> kShift);
    return p;
  }

  static uint32_t speed(const Page& p) { return (p.flags & kFastRom) && g_memsel ? 6 : 8; }

 private:
  __attribute__((noinline, cold)) void start_over(const CpuState* cpu) {
    ram_ = cpu->ram;
    snes_ = g_snes;
    generation_ = g_carts.mapping_generation;
    std::memset(page_, 0, sizeof page_);
  }
  __attribute__((noinline, cold)) static void learn(Page& p, const CpuState* cpu, const Cart* cart,
                                                    uint32_t page) {
    const uint32_t first = page << kShift;
    const uint8_t bank = uint8_t(first >> 16);
    const uint16_t offset = uint16_t(first);
    p = Page{nullptr, kLearnt};
    if (!cpu->ram) return;
    const bool sdd1 = cart && cart->kind == kCartSdd1;
    if ((bank & 0xFE) == 0x7E) {
      if (!sdd1) p = Page{cpu->ram + ((bank & 1) << 16 | offset), kLearnt | kRead | kWrite};
      return;
    }
    if (system_bank(bank) && offset < 0x8000) {
      if (offset < 0x2000) p = Page{cpu->ram + offset, kLearnt | kRead | kWrite | kWatched};
      return;
    }
    if (!cart || (cart->kind != kCartLoRom && cart->kind != kCartHiRom)) return;
    const uint8_t* base = rom_run(cart, first, 1u << kShift);
    if (!base) return;
    const bool fast_rom = (bank & 0x80) && ((bank & 0x40) || (offset & 0x8000));
    p = Page{const_cast<uint8_t*>(base), uint8_t(kLearnt | kRead | (fast_rom ? kFastRom : 0))};
  }

  uint32_t generation_ = 0;
  const Snes* snes_ = nullptr;
  const uint8_t* ram_ = nullptr;
  Page page_[1u << (24 - kShift)] = {};
};

// The bus's switches, its port report and its page tables (zero at start).
struct BusState {
  BusSwitches sw = {};
  ApuPortDiag port_diag = {};
  RomPages rom_pages;
  BusPages bus_pages;
};

constexpr int kBounceExclusionMax = 16;
struct Exclusions {
  bool read;              // switches and file looked at
  bool single_set;        // VELKOR_LLE_INTERP_TARGET
  uint32_t single;
  uint32_t lle_bounce_exclusions[kBounceExclusionMax];
  int lle_bounce_exclusion_count;
  uint32_t* interp_file_targets;  // sorted
  size_t interp_file_count;
  bool file_loaded;
};

struct PreOpcodeHook {
  uint32_t address;  // 23 bits
  InterpPreOpcodeHook hook;
};

// Everything this file keeps between calls: the exclusion lists, the
// pre-opcode hooks and the redirect one of them asked for, and the trace
// switches once read.
struct TraceState {
  Exclusions excl;
  PreOpcodeHook pre_opcode_hooks[kPreOpcodeHookMax];
  uint32_t pre_opcode_redirect_pc24;
  bool pre_opcode_redirect_valid;
  bool hooks_full_reported;
  InterpTraceSwitches trace;
  bool trace_read;
  // 1 once the switches above are read with none of the run core's
  // diagnostics on: the one test an interrupt's hand-off makes of them.
  uint8_t trace_quiet;
  // Moves whenever an answer of `lle_bounce_target_excluded` may change
  // (the lists handed in, the switches read, a reset), for the answers kept.
  uint32_t excl_epoch;
};

}  // namespace runtime_bridge

struct InterpBridgeRecord {
  runtime_bridge::BusState bus;
  runtime_bridge::TraceState trace;
};
extern InterpBridgeRecord g_interp_bridge;
