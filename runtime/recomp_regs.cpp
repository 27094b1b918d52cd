// The register layer and ROM access of native code (recomp_regs.h).
//
// Index:
//   [SECTION] state
//   [SECTION] register reads
//   [SECTION] register writes
//   [SECTION] 16-bit accesses
//   [SECTION] ROM pointers
//   [SECTION] small helpers
#include "runtime/recomp_regs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/audio_lock.h"
#include "base/mod_hooks.h"
#include "runtime/common_rtl.h"
#include "runtime/kit_block_stores.h"
#include "runtime/kit_unit_reads.h"
#include "runtime/kit_unit_stores.h"
#include "runtime/runtime_switches.h"
#include "runtime/setup_state.h"
#include "runtime/snes_setup.h"
#include "snes/apu.h"
#include "snes/beam_stretch.h"
#include "snes/cart.h"
#include "snes/cx4.h"
#include "snes/dma.h"
#include "snes/general_dma_one.h"
#include "snes/msu1.h"
#include "snes/ppu.h"
#include "snes/ppu_cgram.h"
#include "snes/ppu_m7.h"
#include "snes/ppu_taps.h"
#include "snes/ppu_vram_heard.h"
#include "snes/ppu_vmain.h"
#include "snes/ppu_wlog.h"
#include "snes/snes.h"
#include "snes/snes_switches.h"
#include "snes/ws_shadow.h"  // the widescreen shadow listens to VRAM stores


// ---------------------------------------------------------------- [SECTION] state

const uint8_t* g_rom;
uint8_t g_fail;
constinit SetupRecord g_setup{};

namespace {

// This file's part of the setup library's record (setup_state.h).
constexpr auto& s_zero_bank = g_setup.zero_bank;

inline Cart* machine_cart() { return g_snes ? g_snes->cart : nullptr; }

inline bool sa1_window(const Cart* cart, uint16_t address) {
  return cart && cart->kind == kCartSa1 && cart->sa1 &&
         ((address >= 0x2200 && address <= 0x23FF) || (address >= 0x3000 && address <= 0x37FF));
}
inline bool superfx_window(const Cart* cart, uint16_t address) {
  return cart && cart->kind == kCartSuperFx && address >= 0x3000 && address <= 0x32FF;
}
inline bool sdd1_window(const Cart* cart, uint16_t address) {
  return cart && cart->kind == kCartSdd1 && address >= 0x4800 && address <= 0x4807;
}
inline bool apu_port(uint16_t address) { return address >= 0x2140 && address <= 0x217F; }

}  // namespace

// ---------------------------------------------------------------- [SECTION] register reads

namespace {
// A read of a PPU register ($2100-$213F), of the machine: straight to the
// PPU (the mode-7 product most of all, read back after every factor
// written).
RT_ALWAYS_INLINE inline uint8_t read_ppu_reg(Snes* snes, uint16_t address) {
  if (address == 0x2137) snes_sync_master_clock(snes, g_cpu.master_cycles);  // the H/V counter latch sees the guest time
  return ppu_read(snes->ppu, uint8_t(address));
}
// The beam before an HVBJOY read, where the guest's clock drives it.
RT_ALWAYS_INLINE inline void sync_for_read(Snes* snes, uint16_t address) {
  if (address == 0x4212 && snes_beam_clock_driven() && !g_interp_apu_driving)
    snes_sync_master_clock(snes, g_cpu.master_cycles);
}
}  // namespace

uint8_t ReadRegOpenBus(uint16_t address, uint8_t open_bus) {
  Snes* snes = g_snes;
  Cart* cart = snes ? snes->cart : nullptr;
  if (sa1_window(cart, address)) {
    cart_sync_coprocessors(cart, g_cpu.master_cycles);
    return sa1_cpu_read(cart->sa1, 0, address, open_bus);
  }
  if (address >= 0x2000 && address <= 0x2007) return msu1_enabled() ? msu1_read(address) : open_bus;
  if (!snes) return open_bus;
  if (uint16_t(address - 0x2100) < 0x40) return read_ppu_reg(snes, address);
  sync_for_read(snes, address);
  if (superfx_window(cart, address)) {
    cart_sync_coprocessors(cart, g_cpu.master_cycles);
    return cart_read(cart, 0, address);
  }
  // The machine's decoder (an APU port read takes the audio lock itself).
  if (snes_isIoRegister(address)) return snes_readIo(snes, address, open_bus);
  if (sdd1_window(cart, address)) {
    cart_sync_coprocessors(cart, g_cpu.master_cycles);
    return cart_read(cart, 0, address);
  }
  return open_bus;
}

uint8_t ReadReg(uint16_t address) { return ReadRegOpenBus(address, g_cpu.open_bus); }

// ---------------------------------------------------------------- [SECTION] register writes

namespace {
// Every register but the PPU's, the DMA channels' and the CPU's.
__attribute__((noinline)) void write_other_reg(Snes* snes, uint16_t address, uint8_t value) {
  Cart* cart = snes ? snes->cart : nullptr;
  if (snes) snes_sync_master_clock(snes, g_cpu.master_cycles);
  if (sa1_window(cart, address)) {
    cart_sync_coprocessors(cart, g_cpu.master_cycles);
    cart_write(cart, 0, address, value);
    return;
  }
  if (address >= 0x2000 && address <= 0x2007) {
    if (msu1_enabled()) msu1_write(address, value);
    return;
  }
  if (superfx_window(cart, address)) {
    cart_sync_coprocessors(cart, g_cpu.master_cycles);
    cart_write(cart, 0, address, value);
    return;
  }
  if (apu_port(address)) {
    if (g_mod_hooks.filter_apu_write(address, &value)) return;  // a mod consumed it
    RtlApuWrite(address, value);
    return;
  }
  if (!snes) return;
  if (address == 0x420D) g_memsel = value & 1;
  if (snes_isIoRegister(address)) {
    // The machine's decoder.
    snes_writeIo(snes, address, value);
  } else if (sdd1_window(cart, address)) {
    cart_sync_coprocessors(cart, g_cpu.master_cycles);
    cart_write(cart, 0, address, value);
  }
}
}  // namespace

namespace {
// The sync of a store to the DMA channels or the CPU's registers: the quiet
// rest of the line in line, else the walk that notes it.
inline void sync_for_store(Snes* snes) {
  if (!snes_sync_master_clock_in_line(snes, g_cpu.master_cycles)) snes_sync_master_clock_noting(snes, g_cpu.master_cycles);
}
// A store to a PPU register ($2100-$213F), the beam synced.
inline void write_ppu_synced(Snes* snes, uint8_t reg, uint8_t value) {
  if ((reg & 0xFE) == 0x18) return ppu_vram_data_write(snes->ppu, reg & 1, value);
  return ppu_write(snes->ppu, reg, value);
}
// The same where the beam has to walk to the guest's clock first.
__attribute__((noinline)) void write_ppu_walk(Snes* snes, uint8_t reg, uint8_t value) {
  snes_sync_master_clock_noting(snes, g_cpu.master_cycles);
  write_ppu_synced(snes, reg, value);
}
inline void write_dma_reg_in_line(Snes* snes, uint16_t address, uint8_t value) {
  sync_for_store(snes);
  dma_write(snes->dma, address, value);
  if (__builtin_expect(snes->cart && snes->cart->kind == kCartSdd1, 0))
    sdd1_dma_channel_write(snes->cart->sdd1, address, value);  // the S-DD1 watches the channel set-up
}
__attribute__((noinline)) void write_dma_reg(Snes* snes, uint16_t address, uint8_t value) {
  write_dma_reg_in_line(snes, address, value);
}
}  // namespace

namespace {
// A store to a PPU register whose sync is answered in line makes only tail
// calls.
inline void write_ppu_reg(Snes* snes, uint16_t address, uint8_t value) {
  if (__builtin_expect(!snes_sync_master_clock_in_line(snes, g_cpu.master_cycles), 0))
    return write_ppu_walk(snes, uint8_t(address), value);
  return write_ppu_synced(snes, uint8_t(address), value);
}
// A store to one of the CPU's registers ($4200-$421F), as write_other_reg
// makes it there.
inline void write_cpu_reg(Snes* snes, uint16_t address, uint8_t value) {
  sync_for_store(snes);
  if (address == 0x420D) g_memsel = value & 1;
  snes_writeReg(snes, address, value);
}
}  // namespace

void WriteReg(uint16_t address, uint8_t value) {
  Snes* snes = g_snes;
  // The PPU's registers, the DMA channels' and the CPU's (most of what the
  // game writes) straight to their unit: no coprocessor window, mod hook or
  // APU port lies among them.
  if (__builtin_expect(snes != nullptr, 1)) {
    if (uint16_t(address - 0x2100) < 0x40) return write_ppu_reg(snes, address, value);
    if ((address & 0xFF80) == 0x4300) return write_dma_reg(snes, address, value);
    if (uint16_t(address - 0x4200) < 0x20) return write_cpu_reg(snes, address, value);
  }
  write_other_reg(snes, address, value);
}

// ---------------------------------------------------------------- [SECTION] 16-bit accesses

uint16_t ReadRegWord(uint16_t address) {
  CpuState& c = g_cpu;
  if (!apu_port(address)) {
    const uint8_t lo = ReadRegOpenBus(address, c.open_bus);
    c.open_bus = lo;
    const uint8_t hi = ReadRegOpenBus(uint16_t(address + 1), lo);
    c.open_bus = hi;
    return uint16_t(hi << 8 | lo);
  }
  Snes* snes = g_snes;
  if (!snes || !snes->apu) return uint16_t(c.open_bus << 8 | c.open_bus);
  uint8_t lo, hi;
  {
    ApuLockGuard lock;
    rtl_sync_apu_to_cpu_locked();
    lo = snes->apu->out_ports[address & 3];
    hi = snes->apu->out_ports[(address + 1) & 3];
  }
  // The observers run outside the lock.
  lo = rtl_apu_port_observers_read(address, lo);
  hi = rtl_apu_port_observers_read(uint16_t(address + 1), hi);
  c.open_bus = hi;
  return uint16_t(hi << 8 | lo);
}

namespace {
// The second byte of a word store to two registers of one unit, after the
// first: the store is one operation when the first byte's sync reached the
// guest's clock (no timer IRQ stopped the beam short of it, no hold); else
// the second byte syncs on its own, as a store of its own would.
inline bool synced_for_second_byte(const Snes* snes) { return snes->master_clock == g_cpu.master_cycles; }
}  // namespace

namespace {
// A word store to VRAM's data ports ($2118) takes the word at once where
// that is what the two byte writes would do: the address steps after the
// high byte and is not remapped, and no one hears the two stores (the VRAM
// write log's hook, a mod watching VRAM).
inline bool vram_word_way(const Ppu* ppu, uint16_t address) {
  return address == 0x2118 && ppu->vram_inc_on_high && !ppu->vram_remap && ppu_vram_stores_unheard();
}
inline void vram_word_store(Ppu* ppu, uint16_t value) {
  const uint16_t word = ppu->vram_addr & 0x7FFF;
  ppu->vram[word] = value;
  written_mark(&ppu->vram_written, word, 7);
  ppu->vram_generation++;
  ppu->vram_addr = uint16_t(ppu->vram_addr + ppu->vram_inc);
  if (g_ppu_taps.ws_shadow_feed) WsShadowOnVramWrite(word, value);
}

// A word store to two PPU registers ($2100-$213F) where the beam has to walk
// to the guest's clock first: the walk, then the VRAM word's way, the two
// registers' store by `synced` where the walk reached the guest's clock
// (the second byte needs no sync of its own), else byte by byte.
template <class Synced>
RT_ALWAYS_INLINE inline void ppu_word_after_walk(Snes* snes, uint16_t address, uint16_t value, Synced synced) {
  snes_sync_master_clock_noting(snes, g_cpu.master_cycles);
  Ppu* ppu = snes->ppu;
  if (vram_word_way(ppu, address)) return vram_word_store(ppu, value);
  if (__builtin_expect(synced_for_second_byte(snes), 1)) return synced(ppu);
  snes_writeBBus(snes, uint8_t(address), uint8_t(value));
  WriteReg(uint16_t(address + 1), uint8_t(value >> 8));
}
__attribute__((noinline)) void write_ppu_word_walk(Snes* snes, uint16_t address, uint16_t value) {
  ppu_word_after_walk(snes, address, value, [&](Ppu* ppu) { ppu_write_word(ppu, uint8_t(address), value); });
}

// A word store to two PPU registers. Every call out of the way the beam is
// already synced is a tail call, so the common store saves no registers; a
// sync answered in line reaches the guest's clock, so the second byte needs
// none of its own.
inline void write_ppu_word(Snes* snes, uint16_t address, uint16_t value) {
  if (__builtin_expect(!snes_sync_master_clock_in_line(snes, g_cpu.master_cycles), 0))
    return write_ppu_word_walk(snes, address, value);
  Ppu* ppu = snes->ppu;
  if (vram_word_way(ppu, address)) return vram_word_store(ppu, value);
  return ppu_write_word(ppu, uint8_t(address), value);
}

// A word store to two DMA channel registers ($4300-$437F).
inline void write_dma_word_in_line(Snes* snes, uint16_t address, uint16_t value) {
  const uint8_t lo = uint8_t(value), hi = uint8_t(value >> 8);
  sync_for_store(snes);
  const bool sdd1 = snes->cart && snes->cart->kind == kCartSdd1;
  if (__builtin_expect(!sdd1 && synced_for_second_byte(snes), 1)) return dma_write_word(snes->dma, address, value);
  dma_write(snes->dma, address, lo);
  if (__builtin_expect(sdd1, 0)) sdd1_dma_channel_write(snes->cart->sdd1, address, lo);
  if (__builtin_expect(!synced_for_second_byte(snes), 0)) return WriteReg(uint16_t(address + 1), hi);
  dma_write(snes->dma, uint16_t(address + 1), hi);
  if (__builtin_expect(sdd1, 0)) sdd1_dma_channel_write(snes->cart->sdd1, uint16_t(address + 1), hi);
}
__attribute__((noinline)) void write_dma_word(Snes* snes, uint16_t address, uint16_t value) {
  write_dma_word_in_line(snes, address, value);
}

__attribute__((noinline)) void write_other_word(uint16_t address, uint16_t value);
}  // namespace

void WriteRegWord(uint16_t address, uint16_t value) {
  Snes* const snes = g_snes;
  if (__builtin_expect(snes != nullptr, 1)) {
    if (uint16_t(address - 0x2100) < 0x3F) return write_ppu_word(snes, address, value);
    if (uint16_t(address - 0x4300) < 0x7F) return write_dma_word(snes, address, value);
  }
  write_other_word(address, value);
}

// ---------------------------------------------------------------- [SECTION] stores by unit

namespace {
// The kit's stores by unit (KitRegisterUnits): each what WriteReg or
// WriteRegWord does for an address of its unit, nothing without a machine.
void store_ppu(uint16_t address, uint8_t value) {
  if (Snes* snes = g_snes; __builtin_expect(snes != nullptr, 1)) write_ppu_reg(snes, address, value);
}
void store_cpu(uint16_t address, uint8_t value) {
  if (Snes* snes = g_snes; __builtin_expect(snes != nullptr, 1)) write_cpu_reg(snes, address, value);
}
void store_dma(uint16_t address, uint8_t value) {
  if (Snes* snes = g_snes; __builtin_expect(snes != nullptr, 1)) write_dma_reg_in_line(snes, address, value);
}
void store_ppu_word(uint16_t address, uint16_t value) {
  if (Snes* snes = g_snes; __builtin_expect(snes != nullptr, 1)) write_ppu_word(snes, address, value);
}
// Two byte stores, each synced, as two WriteReg calls make them.
void store_cpu_word(uint16_t address, uint16_t value) {
  if (Snes* snes = g_snes; __builtin_expect(snes != nullptr, 1)) {
    write_cpu_reg(snes, address, uint8_t(value));
    write_cpu_reg(snes, uint16_t(address + 1), uint8_t(value >> 8));
  }
}
void store_dma_word(uint16_t address, uint16_t value) {
  if (Snes* snes = g_snes; __builtin_expect(snes != nullptr, 1)) write_dma_word_in_line(snes, address, value);
}
}  // namespace

KitRegisterUnits register_units_for(void (*write)(uint16_t, uint8_t), void (*write_word)(uint16_t, uint16_t)) {
  // Here WriteReg and WriteRegWord are this file's own, whatever a program
  // links in their place elsewhere.
  if (write == &WriteReg && write_word == &WriteRegWord)
    return {store_ppu, store_cpu, store_dma, store_ppu_word, store_cpu_word, store_dma_word};
  return {write, write, write, write_word, write_word, write_word};
}

namespace {
// A later access's start in a block of several made together: `at` (its
// instruction's start, as the rest of the block's charge gives it), no
// later than its own access (`now`) and no earlier than the access before
// it (`earlier`), where the machine then stands.
RT_ALWAYS_INLINE inline uint64_t later_start(uint64_t at, uint64_t now, uint64_t earlier) {
  return std::max(std::min(at, now), earlier);
}
}  // namespace

namespace {
// The kit's stores on a body's clocks (KitUnitClockStore) with the unit's
// store in line.
template <int N, auto Store> RT_ALWAYS_INLINE inline void store_of(uint16_t offset, uint16_t value) {
  if constexpr (N == 1) Store(offset, uint8_t(value));
  else Store(offset, value);
}
template <int N, KitRegUnit U, auto Store>
__attribute__((noinline)) uint64_t unit_clock_store_any(CpuState* rec, uint64_t clock, uint64_t block_start,
                                                        uint8_t bank, uint16_t offset, uint16_t value) {
  return kit_unit_stores::store_on_clock_any<N, U>(rec, clock, block_start, bank, offset, value, store_of<N, Store>);
}
template <int N, KitRegUnit U, auto Store>
uint64_t unit_clock_store(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank, uint16_t offset,
                          uint16_t value) {
  return kit_unit_stores::store_on_clock<N, U>(rec, clock, block_start, bank, offset, value,
                                               [](uint16_t o, uint16_t v) KIT_LAMBDA { store_of<N, Store>(o, v); },
                                               unit_clock_store_any<N, U, Store>);
}
// A DMA channel register's store on a body's clocks. Where the common way
// holds, no trace or S-DD1 watches the channels and the beam crosses the
// quiet rest of its line to the store's clock in line, the store changes
// the channel's register and nothing else (the clock gains nothing), so it
// is made here with no call; any other store takes the unit's store. The
// common way's catch-up while HDMA runs is that same sync, made once.
template <int N>
__attribute__((noinline)) uint64_t dma_clock_store_walk(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank,
                                                        uint16_t offset, uint16_t value) {
  if constexpr (N == 1) return unit_clock_store<1, KitRegUnit::kDma, store_dma>(rec, clock, block_start, bank, offset, value);
  else return unit_clock_store<2, KitRegUnit::kDma, store_dma_word>(rec, clock, block_start, bank, offset, value);
}
template <int N>
uint64_t dma_clock_store(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank, uint16_t offset,
                         uint16_t value);

// A channel register's store as the unit's store makes it once the beam
// stands at g_cpu's clock (no trace or S-DD1 watching the channels). `R`:
// the register's number (offset & $0F) where the caller knows it, else -1.
template <int N, int R = -1>
RT_ALWAYS_INLINE inline void dma_channel_store(Snes* snes, uint16_t offset, uint16_t value) {
  DmaChannel& ch = snes->dma->channels[(offset >> 4) & 7];
  const int r = R >= 0 ? R : offset & 0x0F;
  if constexpr (N == 1) {
    dma_store_channel_register(ch, r, uint8_t(value));
  } else if (!dma_store_channel_word(ch, r, value)) {
    dma_store_channel_register(ch, r, uint8_t(value));
    dma_store_channel_register(snes->dma->channels[((offset + 1) >> 4) & 7], (offset + 1) & 0x0F, uint8_t(value >> 8));
  }
}

// What every channel store on a body's clocks notes first: the bus's
// address, the sound unit's estimate, the hold it leaves.
template <int N>
RT_ALWAYS_INLINE inline kit_unit_stores::HoldAfter dma_store_noted(uint64_t clock, uint8_t bank, uint16_t offset,
                                                                   uint16_t value) {
  kit_unit_stores::unit_access_noted(bank, offset);
  return kit_unit_stores::hold_after<N, KitRegUnit::kDma>(clock, offset, value);
}

// The channel store's way in line once its tests have passed, the beam at
// the store's start `start`: the register changed, the clock after the
// access returned.
template <int N, int R = -1>
RT_ALWAYS_INLINE inline uint64_t dma_store_made(Snes* snes, uint64_t clock, uint64_t start, uint8_t bank,
                                                uint16_t offset, uint16_t value) {
  using namespace kit_unit_stores;
  const uint64_t now = clock + 6 * N;
  const HoldAfter after = dma_store_noted<N>(clock, bank, offset, value);
  g_cpu.master_cycles = start;
  dma_channel_store<N, R>(snes, offset, value);
  hold_apply_at(now, after);
  return now;
}

// The channel store where a refresh line has fallen due by its start
// `start` (the common way's other tests passed): what the unit's store
// makes of it (store_on_clock_any) - the line's pause paid first, the store
// at the clock after it, that clock and the access's rest returned - with
// the register changed in line where the beam crosses the quiet rest of
// its line to there, else by the unit's store (whose sync walks). `R` as
// for dma_channel_store.
template <int N, int R = -1>
__attribute__((noinline)) uint64_t dma_store_paused(Snes* snes, uint64_t clock, uint64_t start, uint8_t bank,
                                                    uint16_t offset, uint16_t value) {
  using namespace kit_unit_stores;
  const uint64_t now = clock + 6 * N;
  const HoldAfter after = dma_store_noted<N>(clock, bank, offset, value);
  const uint64_t at = pay_refresh_line(start);
  g_cpu.master_cycles = at;
  if (__builtin_expect(snes_sync_master_clock_in_line(snes, at), 1)) {
    dma_channel_store<N, R>(snes, offset, value);
  } else {
    if constexpr (N == 1) store_dma(offset, uint8_t(value));
    else store_dma_word(offset, value);
  }
  const uint64_t end = g_cpu.master_cycles + (now - start);
  hold_apply_at(end, after);
  return end;
}

// The store's sync where the beam's own line does not reach its start
// `start`: the quiet lines after it crossed in line as the noting sync
// crosses them (which is what the unit's store's sync does there first).
RT_ALWAYS_INLINE inline bool synced_to_store(Snes* snes, uint64_t start) {
  return snes_sync_master_clock_in_line(snes, start) || snes_sync_master_clock_stretch(snes, start);
}
// The same with the crossing in line (for the mode-7 group, whose beam
// crosses a line end at every third call or so).
RT_ALWAYS_INLINE inline bool synced_to_store_in_line(Snes* snes, uint64_t start) {
  return snes_sync_master_clock_in_line(snes, start) || snes_sync_in_stretch(snes, start);
}

// Whether a later store of the block meets the machine at the start of a
// store before it (access ending at `now`) that took a way in line, which
// leaves the beam and g_cpu's clock at store_start(block_start, now): the
// later one's store_start answers the same exactly where the block's start
// lies no later than `now` (else the first started at `now` and the later
// one starts past it).
RT_ALWAYS_INLINE inline bool starts_with_store_before(uint64_t block_start, uint64_t now) { return block_start <= now; }

// The channel store whose start lies past the quiet rest of the beam's line
// (the common way's other tests passed): made in line where the beam
// crosses the quiet lines after it to there, else by the unit's store.
// While HDMA runs the kit's catch-up to the start walks (no quiet lines
// follow a line with a channel running): the unit's store would find its
// common way refused for that alone and make what its other way makes
// (store_on_clock_any, whose tests have passed), which is made here at
// once - the pauses paid, the store at the clock after them.
template <int N> __attribute__((noinline)) uint64_t dma_store_past_line(CpuState* rec, uint64_t clock,
                                                                        uint64_t block_start, uint8_t bank,
                                                                        uint16_t offset, uint16_t value) {
  using namespace kit_unit_stores;
  const uint64_t now = clock + 6 * N;
  const uint64_t start = store_start(block_start, now);
  Snes* const snes = g_snes;
  if (__builtin_expect(snes_sync_master_clock_stretch(snes, start), 1))
    return dma_store_made<N>(snes, clock, start, bank, offset, value);
  if (g_velkor_last_hdmaen == 0 || catch_up_in_line(start))
    return dma_clock_store_walk<N>(rec, clock, block_start, bank, offset, value);
  const HoldAfter after = dma_store_noted<N>(clock, bank, offset, value);
  g_cpu.master_cycles = pay_pauses(start);
  if constexpr (N == 1) store_dma(offset, uint8_t(value));
  else store_dma_word(offset, value);
  const uint64_t end = g_cpu.master_cycles + (now - start);
  hold_apply_at(end, after);
  return end;
}

// Whether a channel store takes the way in line but for the beam and the
// refresh line: the common way's record, bus flags and bank, no trace or
// S-DD1 watching the channels.
RT_ALWAYS_INLINE inline bool dma_store_plain(const CpuState* rec, const Snes* snes, uint8_t bank) {
  using namespace kit_unit_stores;
  const uint8_t slow = (g_hot_path.bus_flags & kStoreSlow) | (bank & 0x40) | uint8_t(snes_switches().dma_debug);
  return slow == 0 && rec == &g_cpu && snes != nullptr && !(snes->cart && snes->cart->kind == kCartSdd1);
}

// The channel store's way in line (dma_clock_store), with the test for it
// apart; false, changing nothing, where the store takes another way.
// `kPastLine`: a start past the quiet rest of the beam's line taken too
// (synced_to_store), else only one inside it (no call).
template <int N, int R = -1, bool kPastLine = true>
RT_ALWAYS_INLINE inline bool dma_store_in_line(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank,
                                               uint16_t offset, uint16_t value) {
  using namespace kit_unit_stores;
  const uint64_t now = clock + 6 * N;
  const uint64_t start = store_start(block_start, now);
  Snes* const snes = g_snes;
  if (__builtin_expect(!dma_store_plain(rec, snes, bank) || refresh_line_due(start) ||
                           !(kPastLine ? synced_to_store(snes, start) : snes_sync_master_clock_in_line(snes, start)),
                       0))
    return false;
  dma_store_made<N, R>(snes, clock, start, bank, offset, value);
  return true;
}

// A refresh line due by the store's start is paid on the way
// (dma_store_paused); the other ways take the unit's store.
template <int N>
uint64_t dma_clock_store(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank, uint16_t offset,
                         uint16_t value) {
  using namespace kit_unit_stores;
  const uint64_t now = clock + 6 * N;
  const uint64_t start = store_start(block_start, now);
  Snes* const snes = g_snes;
  if (__builtin_expect(!dma_store_plain(rec, snes, bank), 0))
    return dma_clock_store_walk<N>(rec, clock, block_start, bank, offset, value);
  if (__builtin_expect(refresh_line_due(start), 0)) return dma_store_paused<N>(snes, clock, start, bank, offset, value);
  if (__builtin_expect(!snes_sync_master_clock_in_line(snes, start), 0))
    return dma_store_past_line<N>(rec, clock, block_start, bank, offset, value);
  return dma_store_made<N>(snes, clock, start, bank, offset, value);
}

// MDMAEN's store on a body's clocks: the common way's store with what the
// CPU unit's store makes of $420B worked out here (the hold laid or
// lifted, no MEMSEL), the machine's start made straight away; any other
// register, or another way, takes the unit's store.
__attribute__((noinline)) uint64_t cpu_clock_store_other(CpuState* rec, uint64_t clock, uint64_t block_start,
                                                         uint8_t bank, uint16_t offset, uint16_t value) {
  return unit_clock_store<1, KitRegUnit::kCpu, store_cpu>(rec, clock, block_start, bank, offset, value);
}
// MDMAEN's start, the beam at g_cpu's clock: what snes_writeReg makes of
// it. The one channel the machine moves at once, charged in one piece on
// g_cpu's clock (the charge hook's way, its sync across the quiet rest of
// the line in line), runs in the same call.
inline void mdmaen_start(Snes* snes, uint8_t value) {
  snes_general_dma_start_on_clock(snes, value, rtl_snes_charge_master_cycles, &g_cpu.master_cycles);
}
// MDMAEN's store once its tests have passed, the beam at the store's start
// `start` (`now` the clock after its access): the machine's transfer
// started, the hold laid or lifted; the clock after it returned.
inline uint64_t mdmaen_store_made(Snes* snes, uint8_t bank, uint64_t start, uint64_t now, uint8_t value) {
  using namespace kit_unit_stores;
  kit_unit_stores::unit_access_noted(bank, 0x420B);
  g_cpu.master_cycles = start;
  sync_for_store(snes);
  mdmaen_start(snes, value);
  const uint64_t end = g_cpu.master_cycles + (now - start);
  hold_apply_at(end, value ? HoldAfter::kLay : HoldAfter::kLift);
  return end;
}
// mdmaen_store_made for a start of a run (snes_general_dma_run_takes
// having answered true for it): channel 0's; `in_line` false where the
// start's charge walked the beam.
inline uint64_t mdmaen_run_made(Snes* snes, uint8_t bank, uint64_t start, uint64_t now, bool& in_line) {
  using namespace kit_unit_stores;
  kit_unit_stores::unit_access_noted(bank, 0x420B);
  g_cpu.master_cycles = start;
  sync_for_store(snes);
  in_line = snes_general_dma_run_start(snes, 0x01, rtl_snes_charge_master_cycles, &g_cpu.master_cycles);
  const uint64_t end = g_cpu.master_cycles + (now - start);
  hold_apply_at(end, HoldAfter::kLay);
  return end;
}
__attribute__((noinline)) uint64_t mdmaen_clock_store(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank,
                                                      uint16_t value) {
  using namespace kit_unit_stores;
  const uint64_t now = clock + 6;
  const uint64_t start = store_start(block_start, now);
  Snes* const snes = g_snes;
  if (__builtin_expect(snes == nullptr, 0)) return cpu_clock_store_other(rec, clock, block_start, bank, 0x420B, value);
  if (__builtin_expect(!common_way<KitRegUnit::kCpu>(rec, clock, start, bank), 0))
    return unit_clock_store_any<1, KitRegUnit::kCpu, store_cpu>(rec, clock, block_start, bank, 0x420B, value);
  return mdmaen_store_made(snes, bank, start, now, uint8_t(value));
}
// MEMSEL's and HDMAEN's stores on a body's clocks (a race sets MEMSEL
// every frame, a menu re-arms its HDMA channels every frame): the common
// way's store with what the CPU unit's store makes of the register worked
// out here - the sync, then the ROM speed (the machine keeps nothing of
// $420D), or the machine's HDMAEN store; any other way takes the unit's
// store.
template <uint16_t kOffset>
__attribute__((noinline)) uint64_t cpu_reg_clock_store(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank,
                                                       uint16_t value) {
  static_assert(kOffset == 0x420C || kOffset == 0x420D);
  using namespace kit_unit_stores;
  const uint64_t now = clock + 6;
  const uint64_t start = store_start(block_start, now);
  Snes* const snes = g_snes;
  if (__builtin_expect(snes == nullptr, 0)) return cpu_clock_store_other(rec, clock, block_start, bank, kOffset, value);
  if (__builtin_expect(!common_way<KitRegUnit::kCpu>(rec, clock, start, bank), 0))
    return unit_clock_store_any<1, KitRegUnit::kCpu, store_cpu>(rec, clock, block_start, bank, kOffset, value);
  unit_access_noted(bank, kOffset);
  const HoldAfter after = hold_after<1, KitRegUnit::kCpu>(clock, kOffset, value);
  g_cpu.master_cycles = start;
  sync_for_store(snes);
  if constexpr (kOffset == 0x420D) g_memsel = value & 1;
  else snes_writeReg(snes, kOffset, uint8_t(value));
  const uint64_t end = g_cpu.master_cycles + (now - start);
  hold_apply_at(end, after);
  return end;
}
uint64_t cpu_clock_store(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank, uint16_t offset,
                         uint16_t value) {
  if (offset == 0x420B) return mdmaen_clock_store(rec, clock, block_start, bank, value);
  if (offset == 0x420C) return cpu_reg_clock_store<0x420C>(rec, clock, block_start, bank, value);
  if (offset == 0x420D) return cpu_reg_clock_store<0x420D>(rec, clock, block_start, bank, value);
  return cpu_clock_store_other(rec, clock, block_start, bank, offset, value);
}
}  // namespace

namespace {
// A word store to two PPU registers on a body's clocks, the common way
// (kit_unit_stores::store_on_clock) with the two stores the HUD makes by
// the hundred - VMADD and a VRAM data word - in line, and every other way
// a tail call, so that the common store saves no registers. What the
// ways do is what store_ppu_word does after the same sync; only the
// unit's store and the sync may move g_cpu's clock, and the in-line ways
// do neither.
using kit_unit_stores::common_way;
using kit_unit_stores::store_start;
constexpr auto ppu_word_any = unit_clock_store_any<2, KitRegUnit::kPpu, store_ppu_word>;

// The clock after a store that ran with g_cpu's clock at its start.
RT_ALWAYS_INLINE inline uint64_t resumed(uint64_t resume) { return g_cpu.master_cycles + resume; }
__attribute__((noinline)) uint64_t ppu_word_other(Ppu* ppu, uint16_t offset, uint16_t value, uint64_t resume) {
  ppu_write_word(ppu, uint8_t(offset), value);
  return resumed(resume);
}
__attribute__((noinline)) uint64_t vram_word_shadowed(uint16_t word, uint16_t value, uint64_t end) {
  WsShadowOnVramWrite(word, value);
  return end;
}

// A VRAM data word no one hears (no remapping, no listener, the shadow
// aside), the address stepping after the high byte: the word at once.
RT_ALWAYS_INLINE inline void vram_word_stepped_after_high(Ppu* ppu, uint16_t value) {
  const uint16_t word = ppu->vram_addr & 0x7FFF;
  ppu->vram[word] = value;
  written_mark(&ppu->vram_written, word, 7);
  ppu->vram_generation++;
  ppu->vram_addr = uint16_t(ppu->vram_addr + ppu->vram_inc);
}
// The same stepping after the low byte: the low byte, the step, the high
// byte, as ppu_write_word stores them where the shadow does not listen.
RT_ALWAYS_INLINE inline void vram_word_stepped_after_low(Ppu* ppu, uint16_t value) {
  const uint16_t word = ppu->vram_addr & 0x7FFF;
  written_mark(&ppu->vram_written, word, 7);
  ppu->vram_generation += 2;
  ppu->vram_addr = uint16_t(ppu->vram_addr + ppu->vram_inc);
  ppu->vram[word] = uint16_t((ppu->vram[word] & 0xFF00) | (value & 0xFF));
  const uint16_t next = ppu->vram_addr & 0x7FFF;
  written_mark(&ppu->vram_written, next, 7);
  ppu->vram[next] = uint16_t((ppu->vram[next] & 0x00FF) | (value & 0xFF00));
}

// A VRAM data word ($2118) after the common way's sync, at `now` (the
// clock after the access; g_cpu's clock at the store's start, `start`).
RT_ALWAYS_INLINE inline uint64_t vram_word_in_line(Ppu* ppu, uint16_t value, uint64_t now, uint64_t start) {
  // Where a listener may hear it (the mod hooks changed since the PPU last
  // asked them among them: its own way asks), the PPU's own way.
  const bool heard = g_ppu_taps.vram_write_log_hook || !ppu_mods_known_not_watching_vram();
  if (__builtin_expect(ppu->vram_remap != 0 || heard, 0)) return ppu_word_other(ppu, 0x2118, value, now - start);
  const uint16_t word = ppu->vram_addr & 0x7FFF;
  if (__builtin_expect(ppu->vram_inc_on_high != 0, 1)) {
    vram_word_stepped_after_high(ppu, value);
    if (__builtin_expect(g_ppu_taps.ws_shadow_feed != 0, 0)) return vram_word_shadowed(word, value, now);
    return now;
  }
  if (__builtin_expect(g_ppu_taps.ws_shadow_feed != 0, 0)) return ppu_word_other(ppu, 0x2118, value, now - start);
  vram_word_stepped_after_low(ppu, value);
  return now;
}
// VMADD ($2116) as ppu_write_word makes it where the raster recorder takes
// no writes and no remapping is on: both bytes logged, the address set
// once, the read latch prefetched from the word it names.
RT_ALWAYS_INLINE inline bool vmadd_in_line_way(const Ppu* ppu) {
  return !g_ppu_taps.raster_recording && ppu->vram_remap == 0;
}
RT_ALWAYS_INLINE inline void vmadd_in_line(Ppu* ppu, uint16_t value) {
  ppu_wlog_put_pair(0x2116, uint8_t(value), uint8_t(value >> 8));
  ppu->vram_addr = value;
  ppu->vram_read_latch = ppu->vram[value & 0x7FFF];
}

// The word store once the beam stands at g_cpu's clock `at` (`now` the
// clock after the access, `at` plus the access's rest): VMADD and a VRAM
// data word in line, every other way a tail call.
RT_ALWAYS_INLINE inline uint64_t ppu_word_synced(Ppu* ppu, uint16_t offset, uint16_t value, uint64_t now, uint64_t at) {
  if (offset == 0x2118) return vram_word_in_line(ppu, value, now, at);
  if (offset == 0x2116 && __builtin_expect(vmadd_in_line_way(ppu), 1)) {
    vmadd_in_line(ppu, value);
    return now;
  }
  return ppu_word_other(ppu, offset, value, now - at);
}
// The word store once g_cpu's clock stands at its start, where the beam's
// own line does not reach there: the quiet lines after it crossed in line
// (as the walk's noting sync crosses them), else the walk; the store then
// made as after the sync in line.
__attribute__((noinline)) uint64_t ppu_word_walked(Snes* snes, uint16_t offset, uint16_t value, uint64_t resume) {
  const uint64_t start = g_cpu.master_cycles;
  if (__builtin_expect(snes_sync_master_clock_stretch(snes, start), 1))
    return ppu_word_synced(snes->ppu, offset, value, start + resume, start);
  // The walk may charge g_cpu (HDMA points on the way): the store's clock is
  // read after it. No way of the store moves g_cpu's clock.
  ppu_word_after_walk(snes, offset, value, [&](Ppu* ppu) {
    const uint64_t at = g_cpu.master_cycles;
    ppu_word_synced(ppu, offset, value, at + resume, at);
  });
  return resumed(resume);
}

// The word store where a refresh line has fallen due by its start `start`
// (the common way's other tests passed): what the unit's store makes of it
// (store_on_clock_any, which leaves the hold as it is here) - the line's
// pause paid first, the store at the clock after it, that clock and the
// access's rest returned - with the store made as ppu_word_clock_store
// makes it once the beam stands there: in line where the beam crosses the
// quiet rest of its line to there, else after the walk.
RT_ALWAYS_INLINE inline uint64_t ppu_word_paused(uint64_t clock, uint64_t start, uint8_t bank, uint16_t offset,
                                                 uint16_t value) {
  const uint64_t resume = clock + 12 - start;
  kit_unit_stores::unit_access_noted(bank, offset);
  const uint64_t at = kit_unit_stores::pay_refresh_line(start);
  g_cpu.master_cycles = at;
  Snes* const snes = g_snes;
  if (__builtin_expect(snes == nullptr, 0)) return at + resume;
  // The pause often carries the store past the beam's line: the quiet
  // lines after it crossed here, as ppu_word_walked would cross them first.
  if (__builtin_expect(!synced_to_store(snes, at), 0)) return ppu_word_walked(snes, offset, value, resume);
  return ppu_word_synced(snes->ppu, offset, value, at + resume, at);
}

// The word store off the common way: where its only failed test is the
// refresh line (no hold at its clock, no log, a system bank, no HDMA, the
// record g_cpu), the line paid on the way; else the unit's store.
__attribute__((noinline)) uint64_t ppu_word_off_way(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank,
                                                    uint16_t offset, uint16_t value) {
  if (kit_unit_stores::ppu_way_but_refresh(rec, clock, bank))
    return ppu_word_paused(clock, store_start(block_start, clock + 12), bank, offset, value);
  return ppu_word_any(rec, clock, block_start, bank, offset, value);
}

uint64_t ppu_word_clock_store(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank, uint16_t offset,
                              uint16_t value) {
  const uint64_t now = clock + 12;
  const uint64_t start = store_start(block_start, now);
  if (__builtin_expect(!common_way<KitRegUnit::kPpu>(rec, clock, start, bank), 0))
    return ppu_word_off_way(rec, clock, block_start, bank, offset, value);
  kit_unit_stores::unit_access_noted(bank, offset);
  g_cpu.master_cycles = start;
  Snes* const snes = g_snes;
  if (__builtin_expect(snes == nullptr, 0)) return now;
  if (__builtin_expect(!snes_sync_master_clock_in_line(snes, start), 0))
    return ppu_word_walked(snes, offset, value, now - start);
  return ppu_word_synced(snes->ppu, offset, value, now, start);
}

// VMADD and then a VRAM data word, two stores of one block (the HUD's every
// cell): where VMADD takes the common way to the in-line store or to the
// walk, both in one call, the data word's start `gap` master clocks after
// VMADD's start less its access; where the data word does not take the
// common way it is left to the caller (1), and where VMADD does not, both
// (0), with nothing changed; a refresh line due by VMADD's start (its other
// tests passed) is paid in the call, which then makes both (the clock after
// VMADD is then not the caller's clock plus the access). What each store does is what
// ppu_word_clock_store does with it. VMADD's walk (the machine's beam and
// the PPU alone) leaves g_cpu's clock at the store's start, so the data
// word's clock is VMADD's end either way; the walk may change the bus,
// HDMA or the hold, so after it the data word's way is tested whole (a
// sync that only crosses the quiet lines after the beam's line changes
// none of them, and counts as one in line).
//
// The pair made apart, VMADD's common way tested and its access noted,
// g_cpu's clock at VMADD's start `start`: from VMADD's sync on. `kPaid`:
// a refresh line was paid at VMADD's start (`now` and `block_start` moved
// on by its pause), so the clock after VMADD is not the caller's to work
// out and a data word off the common way is made here too, by its own way.
template <bool kPaid> RT_ALWAYS_INLINE inline uint64_t vmadd_vram_word_from_sync(uint64_t now, uint64_t block_start,
                                                                                 uint64_t start, uint8_t bank,
                                                                                 uint32_t words, uint32_t gap) {
  CpuState* const rec = &g_cpu;
  Snes* const snes = g_snes;
  Ppu* const ppu = snes->ppu;
  const uint64_t now2 = now + 12;
  const uint16_t word = uint16_t(words >> 16);
  const auto left_over = [&]() -> uint64_t {
    if constexpr (kPaid) return ppu_word_clock_store(rec, now, block_start + 12 + gap, bank, 0x2118, word);
    else return 1;
  };
  uint64_t start2;
  if (__builtin_expect(synced_to_store(snes, start), 1)) {
    vmadd_in_line(ppu, uint16_t(words));
    // The same bus, record and bank; VMADD left no hold and no log behind:
    // only the hold's clock and a refresh line may differ.
    start2 = store_start(block_start + 12 + gap, now2);
    if (__builtin_expect(g_kit_dma_hold.clock == now || kit_unit_stores::refresh_line_due(start2), 0))
      return left_over();
  } else {
    ppu_word_walked(snes, 0x2116, uint16_t(words), 0);
    start2 = store_start(block_start + 12 + gap, now2);
    if (__builtin_expect(!common_way<KitRegUnit::kPpu>(rec, now, start2, bank), 0)) return left_over();
  }
  kit_unit_stores::unit_access_noted(bank, 0x2118);
  g_cpu.master_cycles = start2;
  if (__builtin_expect(!snes_sync_master_clock_in_line(snes, start2), 0))
    return ppu_word_walked(snes, 0x2118, word, now2 - start2);
  return vram_word_in_line(ppu, word, now2, start2);
}
__attribute__((noinline)) uint64_t vmadd_vram_word_apart(uint64_t now, uint64_t block_start, uint64_t start,
                                                         uint8_t bank, uint32_t words, uint32_t gap) {
  kit_unit_stores::unit_access_noted(bank, 0x2116);
  g_cpu.master_cycles = start;
  return vmadd_vram_word_from_sync<false>(now, block_start, start, bank, words, gap);
}
// Whether nothing watches a VRAM data word's store (no write-log hook, no
// mod, no shadow feed): the pairs' in-line way makes it then.
RT_ALWAYS_INLINE inline bool vram_word_quiet() {
  return !g_ppu_taps.vram_write_log_hook && ppu_mods_known_not_watching_vram() && !g_ppu_taps.ws_shadow_feed;
}
// VMADD's word and the data word (`words`, low and high half) stored, as
// the in-line way makes them.
RT_ALWAYS_INLINE inline void vmadd_vram_word_stores(Ppu* ppu, uint32_t words) {
  vmadd_in_line(ppu, uint16_t(words));
  if (__builtin_expect(ppu->vram_inc_on_high != 0, 1)) vram_word_stepped_after_high(ppu, uint16_t(words >> 16));
  else vram_word_stepped_after_low(ppu, uint16_t(words >> 16));
}
// The pairs' in-line way once its tests passed: both stores, the data
// word's starting at `start2`.
RT_ALWAYS_INLINE inline void vmadd_vram_word_in_line(Ppu* ppu, uint8_t bank, uint64_t start2, uint32_t words) {
  recomp_bus_detail::note(bank, 0x2118);  // the data word's address is the last the bus saw
  g_main_cpu_cycles_estimate += 2 * 256;  // no APU port in a unit
  g_cpu.master_cycles = start2;
  vmadd_vram_word_stores(ppu, words);
}

// The pair where a refresh line has fallen due by VMADD's start `start`
// (VMADD's other tests passed): VMADD as ppu_word_paused makes it - noted,
// the line paid, VMADD at the clock after the pause - and the data word
// as after VMADD's store one by one: its clock VMADD's end, its start as
// far on as the pause. The clock after both returned.
//
// Reached only from vmadd_vram_word_clock_store's in-line tests (all but
// the refresh line's passed), so where the line's quick step pays the
// pause (it moves the refresh state and the next event alone) the pair's
// listeners, remapping and bus stand as tested: only the hold's clock at
// VMADD's end and a line due by the data word's start are left to test,
// and the beam crosses from the machine's clock to the data word's start
// at once (in line or across the quiet lines after it), both stores made
// there. Every other case goes on as one by one, nothing changed but the
// pause paid.
__attribute__((noinline)) uint64_t vmadd_vram_word_paused(uint64_t now, uint64_t block_start, uint64_t start,
                                                          uint8_t bank, uint32_t words, uint32_t gap) {
  kit_unit_stores::unit_access_noted(bank, 0x2116);
  // pay_refresh_line, its quick step told apart.
  uint64_t at = 0;
  if (__builtin_expect(g_velkor_last_hdmaen == 0 && start >= g_kit_next_event.end, 1)) at = kit_event_quick(start);
  const bool quick = at != 0;
  if (__builtin_expect(!quick, 0)) at = kit_unit_stores::pay_pauses(start);
  g_cpu.master_cycles = at;
  const uint64_t pause = at - start;
  const uint64_t end1 = now + pause;  // VMADD's end
  if (__builtin_expect(quick && g_kit_dma_hold.clock != end1, 1)) {
    // store_start of the data word once the machine stands at `at`.
    const uint64_t start2 = later_start(block_start + pause + 12 + gap, end1 + 12, at);
    Snes* const snes = g_snes;
    if (__builtin_expect(!kit_unit_stores::refresh_line_due(start2) && synced_to_store(snes, start2), 1)) {
      recomp_bus_detail::note(bank, 0x2118);
      g_main_cpu_cycles_estimate += 256;
      g_cpu.master_cycles = start2;
      vmadd_vram_word_stores(snes->ppu, words);
      return end1 + 12;
    }
  }
  return vmadd_vram_word_from_sync<true>(end1, block_start + pause, at, bank, words, gap);
}

// The pair where a refresh line falls due by the data word's start but not
// by VMADD's `start` (every other test of the in-line way passed; `now`
// the clock after VMADD): one by one, VMADD is made in line and the data
// word pays the line (ppu_word_paused). Where the line's quick step pays
// it, its pause known, and the beam crosses to the data word's start after
// it, both stores are made there and the clock after both, the pause in
// it, returned; else, nothing changed, as vmadd_vram_word_apart takes it.
__attribute__((noinline)) uint64_t vmadd_vram_word_data_paused(uint64_t now, uint64_t block_start, uint64_t start,
                                                               uint8_t bank, uint32_t words, uint32_t gap) {
  const uint64_t start2 = later_start(block_start + 12 + gap, now + 12, start);
  const KitNextEvent& ev = g_kit_next_event;
  Snes* const snes = g_snes;
  const uint64_t at2 = start2 + kRefreshPauseClocks;
  if (__builtin_expect(g_velkor_last_hdmaen != 0 || start2 < ev.end || start2 >= ev.line_end ||
                           !synced_to_store(snes, at2),
                       0))
    return vmadd_vram_word_apart(now, block_start, start, bank, words, gap);
  kit_event_quick(start2);
  vmadd_vram_word_in_line(snes->ppu, bank, at2, words);
  return now + 12 + kRefreshPauseClocks;
}

// The pair where VMADD takes the common way, its start computed whole.
__attribute__((noinline)) uint64_t vmadd_vram_word_general(CpuState* rec, uint64_t clock, uint64_t block_start,
                                                           uint8_t bank, uint32_t words, uint32_t gap) {
  const uint64_t now = clock + 12;
  const uint64_t start = store_start(block_start, now);
  Snes* const snes = g_snes;
  if (__builtin_expect(!common_way<KitRegUnit::kPpu>(rec, clock, start, bank) || snes == nullptr, 0)) return 0;
  if (__builtin_expect(!vmadd_in_line_way(snes->ppu), 0)) return 0;
  return vmadd_vram_word_apart(now, block_start, start, bank, words, gap);
}

// The data word's start in the pair's in-line way: VMADD's start (its
// instruction's start or its access's end) at the earliest, VMADD's end at
// the latest.
RT_ALWAYS_INLINE inline uint64_t vmadd_vram_word_start2(uint64_t clock, uint64_t block_start, uint32_t gap) {
  const uint64_t now = clock + 12, start = block_start < now ? block_start : now;
  return later_start(block_start + 12 + gap, clock + 24, start);
}
// The pair where a refresh line is due by the data word's start: due by
// VMADD's start already (which lies before it), or by the data word's alone.
RT_ALWAYS_INLINE inline uint64_t vmadd_vram_word_due(uint64_t now, uint64_t block_start, uint64_t start, uint8_t bank,
                                                     uint32_t words, uint32_t gap) {
  if (kit_unit_stores::refresh_line_due(start)) return vmadd_vram_word_paused(now, block_start, start, bank, words, gap);
  return vmadd_vram_word_data_paused(now, block_start, start, bank, words, gap);
}
// The pair where the in-line way's tests but the last two passed (a
// refresh line due by the data word's start, or the beam leaving the quiet
// stretch before it, a line's end most often): VMADD's start is its
// instruction's start or its access's end (the machine short of both), and
// the tests passed are the rest of VMADD's common way, so the pair goes on
// as vmadd_vram_word_general takes it, with no test made twice.
// (The record, which is g_cpu here, is taken where the pair's entry has it,
// as the stretched way's below, so that the entry hands its arguments on
// as they stand.)
__attribute__((noinline)) uint64_t vmadd_vram_word_tested(CpuState*, uint64_t clock, uint64_t block_start,
                                                          uint8_t bank, uint32_t words, uint32_t gap) {
  const uint64_t now = clock + 12;
  const uint64_t start = block_start < now ? block_start : now;
  if (__builtin_expect(kit_unit_stores::refresh_line_due(vmadd_vram_word_start2(clock, block_start, gap)), 0))
    return vmadd_vram_word_due(now, block_start, start, bank, words, gap);
  return vmadd_vram_word_apart(now, block_start, start, bank, words, gap);
}

// The in-line way where the beam's own line does not reach the data word's
// start `start2` (its other tests passed): the quiet lines after the line
// crossed as the walk's noting sync crosses them, both stores made there;
// else as vmadd_vram_word_tested takes it. (The data word's start comes
// first, where the entry's record was, so that the entry hands the rest
// on as they stand.)
__attribute__((noinline)) uint64_t vmadd_vram_word_stretched(uint64_t start2, uint64_t clock, uint64_t block_start,
                                                             uint8_t bank, uint32_t words, uint32_t gap) {
  Snes* const snes = g_snes;
  if (__builtin_expect(snes_sync_master_clock_stretch(snes, start2), 1)) {
    vmadd_vram_word_in_line(snes->ppu, bank, start2, words);
    return clock + 24;
  }
  return vmadd_vram_word_tested(&g_cpu, clock, block_start, bank, words, gap);
}

uint64_t vmadd_vram_word_clock_store(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank,
                                     uint32_t words, uint32_t gap) {
  // Most pairs fall inside the quiet rest of one line, no one listening to
  // the data word (the shadow neither), the machine short of VMADD's
  // instruction start: the beam crosses to the data word's start once (two
  // moves inside a line, or across the quiet lines after it, are one move
  // by their sum, and VMADD's store does not look at the beam), and both
  // stores are made there. VMADD's start is
  // then its instruction's start or its access's end (store_start), the
  // data word's VMADD's end at the earliest; a refresh line due by VMADD's
  // start is due by the data word's.
  //
  // Every way but that one is a tail call, and the record is known to be
  // g_cpu after its test, so that the common pair keeps no registers of
  // its own.
  if (__builtin_expect(rec != &g_cpu, 0)) return vmadd_vram_word_general(rec, clock, block_start, bank, words, gap);
  const uint64_t now = clock + 12;
  const uint64_t start = block_start < now ? block_start : now;
  Snes* const snes = g_snes;
  const KitDmaHold& hold = g_kit_dma_hold;
  if (__builtin_expect(
          snes == nullptr || g_recomp_bus.snes != snes || snes->master_clock > start ||
              ((g_hot_path.bus_flags & kit_unit_stores::kStoreSlow) | (bank & 0x40) | g_velkor_last_hdmaen) != 0 ||
              hold.clock == clock || hold.clock == now || !vmadd_in_line_way(snes->ppu) || !vram_word_quiet(),
          0))
    return vmadd_vram_word_general(&g_cpu, clock, block_start, bank, words, gap);
  const uint64_t start2 = vmadd_vram_word_start2(clock, block_start, gap);
  // A refresh line due by the data word's start goes straight to the way
  // that pays it, the starts known here.
  if (__builtin_expect(kit_unit_stores::refresh_line_due(start2), 0))
    return vmadd_vram_word_due(now, block_start, start, bank, words, gap);
  if (__builtin_expect(!snes_sync_master_clock_in_line(snes, start2), 0))
    return vmadd_vram_word_stretched(start2, clock, block_start, bank, words, gap);
  vmadd_vram_word_in_line(snes->ppu, bank, start2, words);
  return clock + 24;
}

// The same pair with a work-RAM word read between the two stores, made by
// the body before the call (KitUnitClockStoreAcross, `read` its clocks):
// only vmadd_vram_word_clock_store's in-line way, where the beam crosses to
// the data word's start with nothing run on the machine (no walk, no HDMA,
// a refresh line only where its quick step pays it), so that work RAM
// stands as the read found it and
// the two stores are made as one by one, the read's time between them;
// every other way answers 0 having changed nothing.
static_assert(kit::kBlockStoreSlow == kit_unit_stores::kStoreSlow, "the body's pairs know the stores' full way");
// Its in-line way where the beam's own line does not reach the data word's
// start `start2`: the quiet lines after it crossed as the walk's noting sync
// crosses them and both stores made there (`now2` the clock after both),
// else nothing changed (0). Out of line, so that the common pair keeps no
// registers of its own.
__attribute__((noinline)) uint64_t vmadd_vram_word_across_stretched(uint8_t bank, uint32_t words, uint64_t start2,
                                                                    uint64_t now2) {
  Snes* const snes = g_snes;
  if (__builtin_expect(!snes_sync_master_clock_stretch(snes, start2), 0)) return 0;
  vmadd_vram_word_in_line(snes->ppu, bank, start2, words);
  return now2;
}
// Its in-line way where a refresh line falls due by the data word's start
// `start2` (VMADD's start `start`, the data word's clock `clock2`; the other
// tests passed): where the line's quick step pays it - which moves the
// refresh state and the next event alone, so that work RAM stands as the
// read found it - both stores are made as one by one makes them, the pause
// paid at VMADD's start where the line is due there (its instruction and
// the data word's later by the pause) or at the data word's. Every test is
// made before anything changes, the pause known (the quick step's own),
// so that any other case answers 0 with nothing changed.
__attribute__((noinline)) uint64_t vmadd_vram_word_across_paused(uint8_t bank, uint32_t words, uint64_t start,
                                                                 uint64_t start2, uint64_t clock2) {
  const bool first = kit_unit_stores::refresh_line_due(start);
  const uint64_t due = first ? start : start2;
  const KitNextEvent& ev = g_kit_next_event;
  // pay_refresh_line's quick step, as it tells it apart (no HDMA tested).
  if (__builtin_expect(due < ev.end || due >= ev.line_end, 0)) return 0;
  const uint64_t at2 = start2 + kRefreshPauseClocks;
  // Paid at VMADD's start, the data word's store tests its own way after
  // the pause: the hold at its clock, and a second line due by its start
  // (the line's clock after the step the event's end a line on).
  if (first && (g_kit_dma_hold.clock == clock2 + kRefreshPauseClocks || at2 - ev.end >= kRefreshLineClocks))
    return 0;
  Snes* const snes = g_snes;
  if (__builtin_expect(!synced_to_store(snes, at2), 0)) return 0;
  kit_event_quick(due);
  vmadd_vram_word_in_line(snes->ppu, bank, at2, words);
  return clock2 + 12 + kRefreshPauseClocks;
}
uint64_t vmadd_vram_word_across_clock_store(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank,
                                            uint32_t words, uint32_t gap, uint32_t read) {
  const uint64_t now = clock + 12, clock2 = now + read, now2 = clock2 + 12;
  const uint64_t start = block_start < now ? block_start : now;
  const uint64_t start2 = later_start(block_start + 12 + gap + read, now2, start);
  Snes* const snes = g_snes;
  const KitDmaHold& hold = g_kit_dma_hold;
  if (__builtin_expect(
          snes == nullptr || g_recomp_bus.snes != snes || snes->master_clock > start || rec != &g_cpu ||
              ((g_hot_path.bus_flags & kit_unit_stores::kStoreSlow) | (bank & 0x40) | g_velkor_last_hdmaen) != 0 ||
              hold.clock == clock || hold.clock == clock2,
          0))
    return 0;
  Ppu* const ppu = snes->ppu;
  const bool quiet_word = vram_word_quiet();
  if (__builtin_expect(!vmadd_in_line_way(ppu) || !quiet_word, 0)) return 0;
  if (__builtin_expect(kit_unit_stores::refresh_line_due(start2), 0))
    return vmadd_vram_word_across_paused(bank, words, start, start2, clock2);
  if (__builtin_expect(!snes_sync_master_clock_in_line(snes, start2), 0))
    return vmadd_vram_word_across_stretched(bank, words, start2, now2);
  vmadd_vram_word_in_line(ppu, bank, start2, words);
  return now2;
}

// What a row of stores made at once tests first: the record g_cpu, the
// machine short of the first store's start `start`, no log, diagnostic or
// HDMA, a system bank and the hold's clock outside [clock, hold_end] (every
// store's clock, and VMADD's ends). The machine, or null.
RT_ALWAYS_INLINE inline Snes* row_machine(const CpuState* rec, uint64_t clock, uint64_t hold_end, uint64_t start,
                                          uint8_t bank) {
  Snes* const snes = g_snes;
  const KitDmaHold& hold = g_kit_dma_hold;
  if (__builtin_expect(
          rec != &g_cpu || snes == nullptr || g_recomp_bus.snes != snes || snes->master_clock > start ||
              ((g_hot_path.bus_flags & kit_unit_stores::kStoreSlow) | (bank & 0x40) | g_velkor_last_hdmaen) != 0 ||
              (hold.clock >= clock && hold.clock <= hold_end),
          0))
    return nullptr;
  return snes;
}
// Then: no remapping (and, where the row stores VMADD, no raster
// recorder), no one hearing a data word, no refresh line due by the last
// data word's start `last` and the beam crossing there in line (synced),
// also where it crosses the quiet lines after its line to there (as the
// stores one by one cross them, each store after the line's end then in
// line on the next: one move by their sum).
template <bool kVmadd> RT_ALWAYS_INLINE inline bool row_in_line(Snes* snes, uint64_t last) {
  const Ppu* const ppu = snes->ppu;
  const bool way = kVmadd ? vmadd_in_line_way(ppu) : ppu->vram_remap == 0;
  if (__builtin_expect(!way || !vram_word_quiet() || kit_unit_stores::refresh_line_due(last), 0)) return false;
  return synced_to_store(snes, last);
}

// A row of VMADD and data word pairs (KitUnitClockStoreRow; a tile row's
// loop, kit::kit_tile_row_loop): where the first pair meets the in-line
// way's tests, the later ones meet them too - nothing a pair makes changes
// the bus, HDMA, the listeners or the remapping, the pairs' starts follow
// each other by `per`, so a refresh line not due by the last data word's
// start is due by none, and the beam that crosses in line to the last
// data word's start crosses to every start before it - and the beam's
// moves inside the line are one move by their sum. The hold's clock must
// lie clear of every pair's clock and VMADD's end. Each pair's VMADD is
// stored, its latch prefetched, and its data word stored in order, as the
// pairs one by one make them.
// The row where a refresh line falls due by the last data word's start
// `last2` (the other tests of the in-line way passed): where it falls due
// by the last pair alone - at its VMADD's start or its data word's, none
// of the earlier data words' starts reaching it - and the line's quick
// step pays it, the last pair is made as vmadd_vram_word_across_paused
// makes a pair, the pause at the start it falls due by, and the others
// before it as the row makes them. Every test is made before anything
// changes: the clock after the last data word's start, the pause in it,
// or 0 with nothing changed.
__attribute__((noinline)) uint64_t vmadd_vram_row_paused(Snes* snes, uint64_t clock, uint64_t block_start,
                                                         uint32_t n, uint32_t per, uint32_t gap, uint64_t last2) {
  const uint64_t span = uint64_t(n - 1) * per;
  if (n > 1 && kit_unit_stores::refresh_line_due(vmadd_vram_word_start2(clock + span - per, block_start + span - per, gap)))
    return 0;
  const uint64_t last_now = clock + span + 12, last_block = block_start + span;
  const uint64_t start = last_block < last_now ? last_block : last_now;
  const bool first = kit_unit_stores::refresh_line_due(start);
  const uint64_t due = first ? start : last2;
  const KitNextEvent& ev = g_kit_next_event;
  if (__builtin_expect(due < ev.end || due >= ev.line_end, 0)) return 0;
  const uint64_t at2 = last2 + kRefreshPauseClocks;
  // The hold's clock clear of the last VMADD's end after the pause too,
  // and no second line due by the data word's start after it.
  if (g_kit_dma_hold.clock == last_now + kRefreshPauseClocks || at2 - ev.end >= kRefreshLineClocks) return 0;
  if (__builtin_expect(!synced_to_store(snes, at2), 0)) return 0;
  kit_event_quick(due);
  return at2;
}

uint64_t vmadd_vram_row_clock_store(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank,
                                    const uint32_t* words, uint32_t n, uint32_t per, uint32_t gap) {
  if (n == 0) return 0;
  const uint64_t span = uint64_t(n - 1) * per;
  const uint64_t now = clock + 12;
  const uint64_t start = block_start < now ? block_start : now;
  const uint64_t first2 = vmadd_vram_word_start2(clock, block_start, gap);
  uint64_t last2 = vmadd_vram_word_start2(clock + span, block_start + span, gap);
  // The next pair's VMADD starts no earlier than this pair's data word.
  if (n > 1) {
    const uint64_t next_now = now + per, next_block = block_start + per;
    if ((next_block < next_now ? next_block : next_now) < first2) return 0;
  }
  Snes* const snes = row_machine(rec, clock, now + span, start, bank);
  if (__builtin_expect(snes == nullptr, 0)) return 0;
  uint64_t pause = 0;
  if (__builtin_expect(!row_in_line<true>(snes, last2), 0)) {
    // A refresh line due by the last pair alone is paid in the row.
    if (!vmadd_in_line_way(snes->ppu) || !vram_word_quiet() || !kit_unit_stores::refresh_line_due(last2)) return 0;
    const uint64_t at2 = vmadd_vram_row_paused(snes, clock, block_start, n, per, gap, last2);
    if (at2 == 0) return 0;
    pause = kRefreshPauseClocks;
    last2 = at2;
  }
  Ppu* const ppu = snes->ppu;
  recomp_bus_detail::note(bank, 0x2118);
  g_main_cpu_cycles_estimate += uint64_t(n) * (2 * 256);
  g_cpu.master_cycles = last2;
  if (g_ppu_taps.wlog_kept) {
    // Both VMADD bytes of every pair, stamped alike (one frame and line).
    const uint64_t head = g_ppu_wlog.head;
    g_ppu_wlog.head = head + 2 * uint64_t(n);
    const uint64_t stamp = ppu_wlog_detail::stamp(0x2116), stamp_hi = stamp + (uint64_t(1) << 48);
    const uint32_t i = uint32_t(head) & (kPpuWlogEntries - 1);
    if (__builtin_expect(i + 2 * uint64_t(n) <= kPpuWlogEntries, 1)) {
      // The row's entries side by side where the ring does not wrap among
      // them (as ppu_wlog_put_pair writes a pair's two).
      uint8_t* e = ppu_wlog_detail::place(i);
      const uint32_t source = ppu_wlog_detail::source();
      constexpr size_t kEntry = sizeof(RegisterWriteLogEntry);
      for (uint32_t j = 0; j < n; j++, e += 2 * kEntry) {
        ppu_wlog_detail::put_in(e, stamp, uint8_t(words[j]), source);
        ppu_wlog_detail::put_in(e + kEntry, stamp_hi, uint8_t(words[j] >> 8), source);
      }
    } else {
      for (uint32_t j = 0; j < n; j++) {
        ppu_wlog_detail::put(head + 2 * j, stamp, uint8_t(words[j]));
        ppu_wlog_detail::put(head + 2 * j + 1, stamp_hi, uint8_t(words[j] >> 8));
      }
    }
  }
  if (__builtin_expect(ppu->vram_inc_on_high != 0, 1)) {
    // Each data word goes where its VMADD points; only the last pair's
    // latch and address stand afterwards, the latch read before its word.
    uint16_t* const vram = ppu->vram;
    for (uint32_t j = 0; j + 1 < n; j++) {
      const uint32_t w = words[j];
      const uint16_t at = uint16_t(w) & 0x7FFF;
      vram[at] = uint16_t(w >> 16);
      written_mark(&ppu->vram_written, at, 7);
    }
    const uint16_t last = uint16_t(words[n - 1]), at = last & 0x7FFF;
    ppu->vram_read_latch = vram[at];
    vram[at] = uint16_t(words[n - 1] >> 16);
    written_mark(&ppu->vram_written, at, 7);
    ppu->vram_generation += n;
    ppu->vram_addr = uint16_t(last + ppu->vram_inc);
  } else {
    for (uint32_t j = 0; j < n; j++) {
      const uint32_t w = words[j];
      ppu->vram_addr = uint16_t(w);
      ppu->vram_read_latch = ppu->vram[uint16_t(w) & 0x7FFF];
      vram_word_stepped_after_low(ppu, uint16_t(w >> 16));
    }
  }
  return clock + span + 24 + pause;
}

// A row of VRAM data words with no VMADD between them (KitUnitClockStoreWords;
// kit::kit_vram_word_row_loop): where the first meets the data word's
// in-line way, the later ones meet it too, as for the pairs above (nothing
// a data word makes changes the bus, HDMA, the listeners or the remapping,
// the starts follow each other by `per`), and the beam's moves inside the
// line are one move by their sum, across the quiet lines after the beam's
// line too (as the words one by one cross them, each word after the line's
// end then in line on the next). The hold's clock must lie clear of every
// word's clock. The words are stored in order where the address steps,
// as the stores one by one make them. A row whose later words start where
// a refresh line falls due or past the quiet lines after the beam's line
// makes the words before those (the clock it returns tells the caller how
// many).
//
// Where the refresh line bounds the row and the word it falls due at can
// pay it by the line's quick step (the headers' next event standing at the
// line, that word's start short of KitNextEvent::line_end, `per` longer
// than the pause, so that the caller still counts the words from the
// clock), the row goes on past it as the words one by one go (each store
// paying a line due by its start, ppu_word_paused): that word and the ones
// after it later by the pause, up to the next line or the quiet lines' end.
// Every test is made before anything changes (0: nothing changed, the
// words before the line left to the row's own way).
__attribute__((noinline)) uint64_t vram_word_row_paused(Snes* snes, uint8_t bank, const uint16_t* words, uint32_t n,
                                                        uint32_t n1, uint64_t now, uint64_t start, uint32_t per,
                                                        uint64_t due) {
  const uint64_t quiet = g_snes_quiet.lines_end;
  const uint64_t paid = start + uint64_t(n1) * per;  // the first word's start past the line
  // The rest after the pause, up to the next line and the quiet lines' end.
  const uint64_t bound = std::min(quiet, due + kRefreshLineClocks);
  if (paid + kRefreshPauseClocks >= bound) return 0;
  n = n1 + uint32_t(std::min<uint64_t>(n - n1, (bound - 1 - paid - kRefreshPauseClocks) / per + 1));
  const uint64_t span = uint64_t(n - 1) * per, last = start + span + kRefreshPauseClocks;
  const KitDmaHold& hold = g_kit_dma_hold;
  if (hold.clock > now - 12 + span && hold.clock <= now - 12 + span + kRefreshPauseClocks) return 0;
  if (__builtin_expect(snes->ppu->vram_remap != 0 || !vram_word_quiet() || !synced_to_store(snes, last), 0)) return 0;
  kit_event_quick(paid);
  recomp_bus_detail::note(bank, 0x2118);
  g_main_cpu_cycles_estimate += uint64_t(n) * 256;
  g_cpu.master_cycles = last;
  Ppu* const ppu = snes->ppu;
  if (__builtin_expect(ppu->vram_inc_on_high != 0, 1))
    for (uint32_t j = 0; j < n; j++) vram_word_stepped_after_high(ppu, words[j]);
  else
    for (uint32_t j = 0; j < n; j++) vram_word_stepped_after_low(ppu, words[j]);
  return now + span + kRefreshPauseClocks;
}

uint64_t vram_word_row_clock_store(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank,
                                   const uint16_t* words, uint32_t n, uint32_t per) {
  if (n == 0) return 0;
  const uint64_t now = clock + 12;
  const uint64_t start = block_start < now ? block_start : now;
  // The first clock a refresh line is due at (refresh_line_due) and the
  // end of the quiet stretch's lines bound the starts.
  const uint64_t due = kit_unit_stores::refresh_line_due_from();
  const uint64_t bound = std::min(g_snes_quiet.until != 0 ? g_snes_quiet.lines_end : 0, due);
  const uint32_t n1 = bound <= start ? 0 : uint32_t(std::min<uint64_t>(n, (bound - 1 - start) / per + 1));
  if (__builtin_expect(n1 < n, 0)) {
    // The line's quick step where the refresh line bounds the row.
    const KitNextEvent& ev = g_kit_next_event;
    const uint64_t paid = start + uint64_t(n1) * per;
    if (g_snes_quiet.until != 0 && due < g_snes_quiet.lines_end && ev.end == due && paid < ev.line_end &&
        per > kRefreshPauseClocks) {
      Snes* const snes = row_machine(rec, clock, clock + uint64_t(n - 1) * per, start, bank);
      if (snes != nullptr)
        if (const uint64_t after = vram_word_row_paused(snes, bank, words, n, n1, now, start, per, due)) return after;
    }
    if (n1 == 0) return 0;
    n = n1;
  }
  const uint64_t span = uint64_t(n - 1) * per;
  Snes* const snes = row_machine(rec, clock, clock + span, start, bank);
  if (__builtin_expect(snes == nullptr || !row_in_line<false>(snes, start + span), 0)) return 0;
  recomp_bus_detail::note(bank, 0x2118);
  g_main_cpu_cycles_estimate += uint64_t(n) * 256;
  g_cpu.master_cycles = start + span;
  Ppu* const ppu = snes->ppu;
  if (__builtin_expect(ppu->vram_inc_on_high != 0, 1))
    for (uint32_t j = 0; j < n; j++) vram_word_stepped_after_high(ppu, words[j]);
  else
    for (uint32_t j = 0; j < n; j++) vram_word_stepped_after_low(ppu, words[j]);
  return now + span;
}

// Two stores of one block by one call (KitUnitClockStoreTwo, kit_block_stores.h).
//
// Two channel stores, N1 bytes and then N2: where the first takes the
// channel store's way in line it leaves g_cpu's clock and the beam at its
// start, and a second starting there meets the same tests with the same
// answers (nothing the first changed is among them), so it is made at once;
// a second starting elsewhere takes its own way, and where the first does
// not take the way in line both take their own, one after the other.
//
// The second store once the first has taken the way in line.
template <int N1, int N2, int R2>
RT_ALWAYS_INLINE inline uint64_t dma_pair_second(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank,
                                                 uint16_t o2, uint16_t v2, uint32_t gap) {
  const uint64_t clock2 = clock + 6 * N1 + gap;
  if (__builtin_expect(starts_with_store_before(block_start, clock + 6 * N1), 1))
    return dma_store_made<N2, R2>(g_snes, clock2, g_cpu.master_cycles, bank, o2, v2);
  return dma_clock_store<N2>(rec, clock2, block_start, bank, o2, v2);
}
// The pair where the first store does not start inside the quiet rest of
// the beam's line with its other tests passed: the way in line past the
// line, else both one after the other. Out of line, so that the common
// way makes no call and keeps no registers of its own.
template <int N1, int N2, int R1, int R2>
__attribute__((noinline)) uint64_t dma_pair_store_other(CpuState* rec, uint64_t clock, uint64_t block_start,
                                                        uint8_t bank, uint32_t offsets, uint32_t values, uint32_t gap) {
  const uint16_t o1 = uint16_t(offsets), o2 = uint16_t(offsets >> 16);
  if (dma_store_in_line<N1, R1>(rec, clock, block_start, bank, o1, uint16_t(values)))
    return dma_pair_second<N1, N2, R2>(rec, clock, block_start, bank, o2, uint16_t(values >> 16), gap);
  const uint64_t end = dma_clock_store<N1>(rec, clock, block_start, bank, o1, uint16_t(values));
  return dma_clock_store<N2>(rec, end + gap, block_start, bank, o2, uint16_t(values >> 16));
}
template <int N1, int N2, int R1, int R2>
RT_ALWAYS_INLINE inline uint64_t dma_pair_store(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank,
                                                uint32_t offsets, uint32_t values, uint32_t gap) {
  const uint16_t o1 = uint16_t(offsets), o2 = uint16_t(offsets >> 16);
  if (__builtin_expect(!dma_store_in_line<N1, R1, false>(rec, clock, block_start, bank, o1, uint16_t(values)), 0))
    return dma_pair_store_other<N1, N2, R1, R2>(rec, clock, block_start, bank, offsets, values, gap);
  return dma_pair_second<N1, N2, R2>(rec, clock, block_start, bank, o2, uint16_t(values >> 16), gap);
}
// The channel's source as the tile list sets it up (A1Bn and then A1TnL,
// KitUnitClockStores::channel_source) with the registers known.
template <int N1, int N2>
uint64_t dma_pair_clock_store(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank, uint32_t offsets,
                              uint32_t values, uint32_t gap) {
  if (__builtin_expect((offsets & 0x000F000F) == 0x00020004, 1))
    return dma_pair_store<N1, N2, 0x4, 0x2>(rec, clock, block_start, bank, offsets, values, gap);
  return dma_pair_store<N1, N2, -1, -1>(rec, clock, block_start, bank, offsets, values, gap);
}

// VMADD's word (the values' low half) and then MDMAEN's byte (the high
// half): where VMADD takes its way in line (ppu_word_clock_store's), the
// beam at its start, MDMAEN starting there takes the common way too (no
// HDMA running, no refresh line due, the same bus, record and bank) and
// starts the machine's transfer at once, as mdmaen_clock_store does; an
// MDMAEN starting elsewhere takes its own way, and where VMADD does not
// take that way both take their own, one after the other.
//
// `kChannel`: then a channel byte store right after MDMAEN's in the same
// block (the tile list's next count, DAS0L, written as the transfer before
// it ends), the byte in the values' bits 24-31 and its offset in
// `offsets`' low half: made from the clock MDMAEN leaves as dma_clock_store
// makes it there, in line where its way is (dma_store_in_line).
__attribute__((noinline)) uint64_t channel_byte_store(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank,
                                                      uint16_t offset, uint8_t value) {
  return dma_clock_store<1>(rec, clock, block_start, bank, offset, value);
}
// vmadd_mdmaen_stores' `kSource`: a tile slot's source pair of the block
// before first
// (vmadd_mdmaen_channel_clock_store). Where VMADD takes its way in line
// with no event due at its block's start and the pair's first store not
// the one right after a transfer's start (the hold), the pair takes the
// channel store's way in line too (every test of that way is among
// VMADD's, and a refresh line due by the pair's start would be due by
// VMADD's), and nothing between the two starts sees the channel's
// registers or the beam (no HDMA): the registers are changed, the pair's
// notes overwritten by VMADD's, and the beam goes once to VMADD's start.
// Else the way apart (tile_slot_rest).
struct TileSlotSource {
  uint64_t clock, block_start;
  uint8_t bank_byte;
  uint16_t word;
};
uint64_t tile_slot_rest(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank, uint32_t offsets,
                        uint32_t values, uint32_t gap, TileSlotSource source);
template <bool kChannel, bool kSource = false>
RT_ALWAYS_INLINE inline uint64_t vmadd_mdmaen_stores(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank,
                                                     uint32_t offsets, uint32_t values, uint32_t gap,
                                                     [[maybe_unused]] TileSlotSource source = {}) {
  const uint64_t now = clock + 12;
  const uint64_t start = store_start(block_start, now);
  Snes* const snes = g_snes;
  const auto then = [&](uint64_t end) {
    if constexpr (kChannel) return channel_byte_store(rec, end, block_start, bank, uint16_t(offsets), uint8_t(values >> 24));
    else return end;
  };
  if (__builtin_expect(!common_way<KitRegUnit::kPpu>(rec, clock, start, bank) || snes == nullptr ||
                           (kChannel && !dma_store_plain(rec, snes, bank)) || !vmadd_in_line_way(snes->ppu) ||
                           (kSource && (g_kit_dma_hold.clock == source.clock || kit_next_event_due_at(block_start))) ||
                           !synced_to_store(snes, start),
                       0)) {
    if constexpr (kSource) return tile_slot_rest(rec, clock, block_start, bank, offsets, values, gap, source);
    const uint64_t end = ppu_word_clock_store(rec, clock, block_start, bank, 0x2116, uint16_t(values));
    return then(cpu_clock_store(rec, end + gap, block_start, bank, 0x420B, uint8_t(values >> 16)));
  }
  if constexpr (kSource) {
    g_main_cpu_cycles_estimate += 2 * 256;
    dma_channel_store<1, 0x4>(snes, 0x4304, source.bank_byte);
    dma_channel_store<2, 0x2>(snes, 0x4302, source.word);
  }
  kit_unit_stores::unit_access_noted(bank, 0x2116);
  g_cpu.master_cycles = start;
  vmadd_in_line(snes->ppu, uint16_t(values));
  const uint64_t clock2 = now + gap, now2 = clock2 + 6;
  const uint8_t enable = uint8_t(values >> 16);
  if (__builtin_expect(!starts_with_store_before(block_start, now), 0))
    return then(cpu_clock_store(rec, clock2, block_start, bank, 0x420B, enable));
  const uint64_t end = mdmaen_store_made(snes, bank, start, now2, enable);
  if constexpr (kChannel) {
    const uint16_t o3 = uint16_t(offsets);
    const uint8_t v3 = uint8_t(values >> 24);
    // dma_store_in_line's tests, with a refresh line due by the byte's
    // start (a transfer that ran into the next line most often) paid on the
    // way as dma_clock_store pays it, without its tests again. Its tests of
    // the bus flags, the bank, the record, the trace and the board were
    // made before VMADD's store: neither the PPU's store nor the transfer
    // changes them.
    const uint64_t start3 = store_start(block_start, end + 6);
    if (__builtin_expect(kit_unit_stores::refresh_line_due(start3), 0)) {
      if ((o3 & 0x0F) == 0x05) return dma_store_paused<1, 0x05>(snes, end, start3, bank, o3, v3);
      return dma_store_paused<1>(snes, end, start3, bank, o3, v3);
    }
    if (__builtin_expect(!synced_to_store(snes, start3), 0))
      return channel_byte_store(rec, end, block_start, bank, o3, v3);
    if ((o3 & 0x0F) == 0x05) dma_store_made<1, 0x05>(snes, end, start3, bank, o3, v3);
    else dma_store_made<1>(snes, end, start3, bank, o3, v3);
    return end + 6;
  }
  return end;
}
uint64_t vmadd_mdmaen_clock_store(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank, uint32_t,
                                  uint32_t values, uint32_t gap) {
  return vmadd_mdmaen_stores<false>(rec, clock, block_start, bank, 0, values, gap);
}
// The tile slot's way apart: the pair as the channel pair makes it in line
// (else nothing), then the header's event where it is due - the quick step
// (a refresh line's charge) as the header makes it, the block starting
// after it, else nothing more (the body's header makes the full step) - and
// the rest.
__attribute__((noinline)) uint64_t tile_slot_rest(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank,
                                                  uint32_t offsets, uint32_t values, uint32_t gap,
                                                  TileSlotSource source) {
  if (!dma_store_in_line<1, 0x4>(rec, source.clock, source.block_start, bank, 0x4304, source.bank_byte)) return 0;
  dma_store_made<2, 0x2>(g_snes, source.clock + 6 + 16, g_cpu.master_cycles, bank, 0x4302, source.word);
  if (kit_next_event_due_at(block_start)) {
    const uint64_t after = kit_event_quick(block_start);
    if (after == 0) return 1;
    clock += after - block_start;
    block_start = after;
    rec->block_start_master = block_start;
  }
  return vmadd_mdmaen_stores<true>(rec, clock, block_start, bank, offsets, values, gap);
}
// A run of the tile list's slots, each whole (vmadd_mdmaen_channel_clock_store
// with `offsets`' low byte 0), from the clock after the last slot's count
// store (`clock`): per slot the bank byte read from the queue (its top bit
// ends the run) and its taken branch, the copy block (A1B0, the source
// word's read, A1T0, the VRAM word's read and its test, an extra byte read
// where one is named), the transfer block (VMADD, MDMAEN's transfer, DAS0L
// from Y). A slot is made only where the one-slot call would make it in
// line: no event due by its transfer block's header, no refresh line due
// by VMADD's start, no hold at either block's first store, the beam
// reaching the header in line; the count store after the transfer then
// takes the one-slot call's way (a refresh line paid there as it pays it).
// An event due at a header whose quick step stands is taken as the header
// takes it; where the copy block's header took it and the rest of the slot
// would go another way, the run leaves the flow past that header
// (tile_run_left).
// The run stops before the first slot that would go another way, its
// state left as the last slot made left it. `figures`: bits 0-15 the
// master clocks from the copy block's header to the transfer block's,
// 16-31 the transfer block's charge ahead of VMADD, 32-47 the copy block's
// ahead of A1B0, 48-55 the most slots, 56-63 a slot's CPU cycles;
// `offsets`: bits 8-15 the clocks from the count store's end to the copy
// block's header, 16-31 the queue's offset; `values` the sources' offset
// and then the VRAM words'; `gap` the extra read's offset (0: none), the
// VRAM word's bits that move a slot (bits 16-23: the run stops there) and
// the CPU cycles up to the copy block's first access (24-31). The
// tables in low work RAM at DB, slot j's entry at offset + 2j. Returns
// the clock after the last slot's count store, the record's block start,
// cycles, A and open bus as that slot leaves them and X the slots made
// (tile_run_left); 0 where it made none and took no step, with nothing
// changed.
// The run's end: the record as the last slot made leaves it (A its VRAM
// word, the open bus its count) and X the slots made; where `copy` is
// nonzero, slot `made`'s copy block header has taken its event's quick
// step and the rest of that slot would go another way: the flow left past
// that header (its charge and the queue's branch booked, the open bus the
// queue's bank byte) and X's bit 8 set too.
__attribute__((noinline)) uint64_t tile_run_left(CpuState* rec, uint64_t end, uint32_t made, const uint8_t* last_word,
                                                 uint64_t copy, uint32_t copy_fetch, uint32_t copy_cycles,
                                                 uint8_t bank_byte) {
  if (made != 0) {
    rec->A = recomp_bus_detail::le16(last_word);
    rec->open_bus = uint8_t(rec->Y);
  }
  rec->X = uint16_t(made);
  if (copy == 0) return end;
  rec->block_start_master = copy;
  rec->cycles += copy_cycles;
  rec->open_bus = bank_byte;
  rec->X = uint16_t(0x100 | made);
  return copy + copy_fetch;
}
[[gnu::flatten]] __attribute__((noinline)) uint64_t tile_slot_run(CpuState* rec, uint64_t clock, uint64_t figures,
                                                                  uint8_t bank, uint32_t offsets, uint32_t values,
                                                                  uint32_t gap) {
  using namespace kit_unit_stores;
  const uint32_t most = uint8_t(figures >> 48);
  const uint16_t queue = uint16_t(offsets >> 16), sources = uint16_t(values), words = uint16_t(values >> 16);
  const uint16_t extra = uint16_t(gap), move = uint8_t(gap >> 16);
  const uint32_t copy_cycles = uint8_t(gap >> 24);
  Snes* const snes = g_snes;
  // What no slot of the run changes: the record, the bus flags and bounds,
  // the bank, HDMA off, the board, the PPU's VMADD way.
  const uint32_t last = 2 * (most - 1);
  if (most == 0 || !dma_store_plain(rec, snes, bank) || g_velkor_last_hdmaen != 0 || !vmadd_in_line_way(snes->ppu) ||
      queue + last >= g_bus_bounds.read_low8 || sources + last >= g_bus_bounds.read_low16 ||
      words + last >= g_bus_bounds.read_low16 || (extra != 0 && extra >= g_bus_bounds.read_low8))
    return 0;
  const uint32_t to_copy = uint8_t(offsets >> 8), to_dma = uint16_t(figures), dma_fetch = uint16_t(figures >> 16);
  const uint32_t copy_fetch = uint16_t(figures >> 32), cycles = uint8_t(figures >> 56);
  const uint8_t* const ram = rec->ram;
  const uint8_t count = uint8_t(rec->Y);
  // The channel's and the PPU's form, which no slot changes (looked at
  // again after anything that may walk the beam).
  bool run_form = snes_general_dma_run_takes(snes, 0x01, rtl_snes_charge_master_cycles);
  uint64_t end = clock;
  uint32_t made = 0;
  uint16_t word = 0;
  for (; made < most; made++) {
    const uint32_t at = 2 * made;
    const uint8_t bank_byte = ram[queue + at];
    word = recomp_bus_detail::le16(ram + words + at);
    if ((bank_byte & 0x80) || (word & move)) break;
    uint64_t copy = end + to_copy;
    // A header's event: the refresh line's quick step as the header takes
    // it (kit_event_quick), else the body's header makes the full step.
    bool stepped = false;
    if (kit_next_event_due_at(copy)) {
      const uint64_t after = kit_event_quick(copy);
      if (after == 0) break;
      copy = after;
      stepped = true;
    }
    uint64_t header = copy + to_dma;
    if (kit_next_event_due_at(header)) {
      const uint64_t after = stepped ? 0 : kit_event_quick(header);
      if (after == 0) {
        if (stepped)
          return tile_run_left(rec, end, made, ram + words + at - 2, copy, copy_fetch, copy_cycles, bank_byte);
        break;
      }
      header = after;
    }
    const uint64_t vmadd = header + dma_fetch;
    const uint64_t hold = g_kit_dma_hold.clock;
    if (refresh_line_due(header) || hold == copy + copy_fetch || hold == vmadd || snes->master_clock > header ||
        !synced_to_store(snes, header)) {
      if (stepped) return tile_run_left(rec, end, made, ram + words + at - 2, copy, copy_fetch, copy_cycles, bank_byte);
      break;
    }
    rec->block_start_master = header;
    rec->cycles += cycles;
    rec->open_bus = extra != 0 ? ram[extra] : uint8_t(word >> 8);
    g_main_cpu_cycles_estimate += 2 * 256;
    dma_channel_store<1, 0x4>(snes, 0x4304, bank_byte);
    dma_channel_store<2, 0x2>(snes, 0x4302, recomp_bus_detail::le16(ram + sources + at));
    unit_access_noted(bank, 0x2116);
    g_cpu.master_cycles = header;
    vmadd_in_line(snes->ppu, word);
    bool in_line = true;
    const uint64_t started = run_form ? mdmaen_run_made(snes, bank, header, vmadd + 12 + 6, in_line)
                                      : mdmaen_store_made(snes, bank, header, vmadd + 12 + 6, 1);
    const uint64_t start3 = store_start(header, started + 6);
    if (__builtin_expect(refresh_line_due(start3), 0)) {
      // The line's quick step (pay_refresh_line) and the store's sync
      // inside the quiet rest of the line move the beam in line; the
      // pauses' full way and a sync past there may walk it.
      const KitNextEvent& ev = g_kit_next_event;
      in_line =
          in_line && start3 >= ev.end && start3 < ev.line_end && start3 + kRefreshPauseClocks < g_snes_quiet.until;
      end = dma_store_paused<1, 0x05>(snes, started, start3, bank, 0x4305, count);
    } else if (__builtin_expect(!synced_to_store(snes, start3), 0)) {
      end = channel_byte_store(rec, started, header, bank, 0x4305, count);
      in_line = false;
    } else {
      dma_store_made<1, 0x05>(snes, started, start3, bank, 0x4305, count);
      end = started + 6;
    }
    if (__builtin_expect(!in_line, 0)) run_form = snes_general_dma_run_takes(snes, 0x01, rtl_snes_charge_master_cycles);
  }
  if (made == 0) return 0;
  return tile_run_left(rec, end, made, ram + words + 2 * (made - 1), 0, 0, 0, 0);
}
// VMADD, MDMAEN and the channel byte; where `offsets`' high byte is
// nonzero, a tile slot's channel source pair of the block before first
// (A1B0 and then A1T0 at their known offsets, the pair's work-RAM read of
// a low-RAM word, 16 master clocks, between them): the tile list's slot in
// one call. The pair is made only where both take the channel store's way
// in line (so the clocks the body worked out past it hold), else nothing
// is made (0). The block header between the pair and VMADD is the body's:
// where its next event has fallen due by the header's start (`block_start`)
// and is a refresh line's quick step, that step is made here as the header
// makes it, the block (its start left in the record's block_start_master)
// and VMADD's clock moved past it; where the full step is due only the pair
// is made (1), and the body runs the header and the rest.
// `offsets`: bits 16-23 the bank byte, 24-31 the master clocks from the
// pair's first access to the header's start; `gap`: bits 8-15 the pair's
// block's charge ahead of its first access, 16-31 the source word. Every
// call it makes that can be taken in is (the write log's pair among them:
// GCC left a part of it out of line).
[[gnu::flatten]] uint64_t vmadd_mdmaen_channel_clock_store(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank,
                                          uint32_t offsets, uint32_t values, uint32_t gap) {
  if (__builtin_expect((offsets & 0xFF) == 0, 0))
    return tile_slot_run(rec, clock, block_start, bank, offsets, values, gap);
  if (const uint32_t back = offsets >> 24) {
    rec->block_start_master = block_start;
    const uint64_t source_clock = block_start - back;
    const TileSlotSource source{source_clock, source_clock - uint8_t(gap >> 8), uint8_t(offsets >> 16),
                                uint16_t(gap >> 16)};
    return vmadd_mdmaen_stores<true, true>(rec, clock, block_start, bank, offsets & 0xFFFF, values, gap & 0xFF,
                                           source);
  }
  return vmadd_mdmaen_stores<true>(rec, clock, block_start, bank, offsets, values, gap);
}
}  // namespace

namespace {
// A PPU byte store on a body's clocks, on the common way in line for every
// register (what store_ppu makes after the same tests and sync), every call
// left a tail call: the mode-7 registers ($211B-$2120), which the game's
// multiplies write two at a time before they read the product, and the
// colour memory's ports ($2121-$2122), which its colour cycles write a
// palette at a time, are stored in line (what ppu_write does there:
// ppu_m7_write, ppu_cgram_port_write); the rest take the PPU's own store
// (write_ppu_synced). The other ways take the unit's store.
// A mode-7 register's store in line: logged, then made (what ppu_write
// does there while the raster recorder takes no writes).
RT_ALWAYS_INLINE inline void m7_store_logged(Ppu* ppu, uint8_t reg, uint8_t value) {
  ppu_wlog_put(uint16_t(0x2100 | reg), value);
  ppu_m7_apply(ppu, reg, value);
}
// A pair's store in line (a mode-7 register or a colour port; the raster
// recorder taking no writes): what ppu_clock_store makes of it once the
// beam stands there.
RT_ALWAYS_INLINE inline void pair_store_in_line(Ppu* ppu, uint8_t reg, uint8_t value) {
  if (ppu_cgram_port(reg)) return ppu_cgram_port_write(ppu, reg, value);
  m7_store_logged(ppu, reg, value);
}
__attribute__((noinline)) uint64_t ppu_store_walk(Snes* snes, uint8_t reg, uint8_t value, uint64_t resume) {
  snes_sync_master_clock_noting(snes, g_cpu.master_cycles);
  write_ppu_synced(snes, reg, value);
  return g_cpu.master_cycles + resume;
}
// The PPU's own store once the beam stands at g_cpu's clock (the mode-7
// registers while the raster recorder takes writes, and every register
// but the mode-7 ones and the colour ports), VMAIN in line where the
// raster recorder takes no writes (logged, then made, as ppu_write makes it
// there: the HUD's redraw sets it on every call).
__attribute__((noinline)) uint64_t ppu_store_synced(Snes* snes, uint8_t reg, uint8_t value, uint64_t resume) {
  if (reg == 0x15 && __builtin_expect(!g_ppu_taps.raster_recording, 1)) {
    ppu_wlog_put(0x2115, value);
    ppu_vmain_apply(snes->ppu, value);
  } else {
    write_ppu_synced(snes, reg, value);
  }
  return g_cpu.master_cycles + resume;
}
// The common way's store once g_cpu's clock stands at `at` (its pauses
// paid), `end` the clock after the access: the beam brought there, the
// register stored; `end` returned. (The end is handed over rather than the
// rest, which the common way would add back on every store.)
RT_ALWAYS_INLINE inline uint64_t ppu_store_at(Snes* snes, uint64_t at, uint64_t end, uint8_t reg, uint8_t v) {
  if (__builtin_expect(!snes_sync_master_clock_in_line(snes, at), 0)) return ppu_store_walk(snes, reg, v, end - at);
  Ppu* const ppu = snes->ppu;
  if (ppu_cgram_port(reg)) {
    ppu_cgram_port_write(ppu, reg, v);  // the raster recorder keeps neither port
    return end;
  }
  if (!ppu_m7_reg(reg) || __builtin_expect(g_ppu_taps.raster_recording, 0))
    return ppu_store_synced(snes, reg, v, end - at);
  m7_store_logged(ppu, reg, v);
  return end;  // g_cpu's clock as the store left it (at) and the rest of the access
}
// A byte store whose common way a pause refuses - a refresh line due by
// its start `start`, or HDMA running where the kit's catch-up to the start
// walks - its other tests passed (no hold at its clock, no log or
// diagnostic, a system bank, the record g_cpu): what the unit's other way
// makes of it (store_on_clock_any, which leaves the hold as it is here) -
// the access noted, the pauses paid, the store at the clock after them and
// that clock and the access's rest returned - with the store made as the
// common way makes it there. (The start comes where the record was, so that
// the entry hands the rest on as they stand.)
__attribute__((noinline)) uint64_t ppu_clock_store_paused(uint64_t start, uint64_t clock, uint64_t, uint8_t bank,
                                                          uint16_t offset, uint16_t value) {
  using namespace kit_unit_stores;
  const uint64_t now = clock + 6;
  unit_access_noted(bank, offset);
  const uint64_t at = refresh_line_due(start) ? pay_refresh_line(start) : pay_pauses(start);
  g_cpu.master_cycles = at;
  Snes* const snes = g_snes;
  if (__builtin_expect(snes == nullptr, 0)) return at + (now - start);
  return ppu_store_at(snes, at, at + (now - start), uint8_t(offset), uint8_t(value));
}
uint64_t ppu_clock_store(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank, uint16_t offset,
                         uint16_t value) {
  using namespace kit_unit_stores;
  const uint64_t now = clock + 6;
  const uint64_t start = store_start(block_start, now);
  // ppu_byte_common_way, its pauses' refusal told apart from the others'.
  if (__builtin_expect(g_kit_dma_hold.clock == clock || ((g_hot_path.bus_flags & kStoreSlow) | (bank & 0x40)) != 0 ||
                           rec != &g_cpu,
                       0))
    return unit_clock_store_any<1, KitRegUnit::kPpu, store_ppu>(rec, clock, block_start, bank, offset, value);
  if (__builtin_expect(refresh_line_due(start) || (g_velkor_last_hdmaen != 0 && !catch_up_in_line(start)), 0))
    return ppu_clock_store_paused(start, clock, block_start, bank, offset, value);
  unit_access_noted(bank, offset);
  g_cpu.master_cycles = start;
  Snes* const snes = g_snes;
  if (__builtin_expect(snes == nullptr, 0)) return now;
  return ppu_store_at(snes, start, now, uint8_t(offset), uint8_t(value));
}

// Two mode-7 byte stores of one block, the second right after the first
// (`sty $211B / sta $211B`, a write-twice register's two bytes; both to
// mode-7 registers, as ppu_clock_store takes them in line): `bytes` holds
// the first's register and the second's (the offsets' low bytes), then the
// first's value and the second's; `rest` the second's rest of the block's
// charge (its instruction starts at the clock after the first's access
// less it). Where the first takes ppu_clock_store's common way both are
// made in one call. Where the beam crosses to the second's start in line
// (a mode-7 store does not look at the beam: two moves inside a line are
// one move by their sum), both are made there, the second with only the
// tests the first's may answer otherwise for it (the hold at its clock, a
// refresh line due by its start; the bus, record, bank, HDMA and the
// raster recorder stay as the first found them). Where the first's beam
// walks, the second's whole way is tested again after it. Returns the
// clock after both; 1 where it made only the first (the second is the
// caller's, at the clock after the first), 0 where it made neither.
//
// The pair where the first's beam walks (which notes the line it walks
// to, where the second most often falls), the first's tests passed: the
// second's whole way tested again after it.
__attribute__((noinline)) uint64_t m7_pair_walked(uint64_t clock, uint64_t start, uint8_t bank, uint32_t bytes,
                                                  uint32_t rest) {
  const uint64_t now = clock + 6, now2 = clock + 12;
  Snes* const snes = g_snes;
  const uint8_t reg = uint8_t(bytes), reg2 = uint8_t(bytes >> 8);
  kit_unit_stores::unit_access_noted(bank, uint16_t(0x2100 | reg));
  g_cpu.master_cycles = start;
  snes_sync_master_clock_noting(snes, start);
  pair_store_in_line(snes->ppu, reg, uint8_t(bytes >> 16));  // the raster recorder takes no writes here
  if (__builtin_expect(g_cpu.master_cycles != start, 0)) {
    const uint64_t end = g_cpu.master_cycles + (now - start);
    return ppu_clock_store(&g_cpu, end, end - rest, bank, uint16_t(0x2100 | reg2), uint8_t(bytes >> 24));
  }
  const uint64_t start2 = kit_unit_stores::store_start(now - rest, now2);
  if (__builtin_expect(!kit_unit_stores::common_way<KitRegUnit::kPpu>(&g_cpu, now, start2, bank) ||
                           g_ppu_taps.raster_recording || !snes_sync_master_clock_in_line(snes, start2),
                       0))
    return 1;
  kit_unit_stores::unit_access_noted(bank, uint16_t(0x2100 | reg2));
  g_cpu.master_cycles = start2;
  pair_store_in_line(snes->ppu, reg2, uint8_t(bytes >> 24));
  return now2;
}
// Whether PPU stores that read nothing of the beam (the colour port's and
// the mode-7 registers') may be made together on a body's clocks: the
// first takes the common way, a machine stands behind the layer and no
// raster recorder watches the stores one by one.
inline bool ppu_stores_take_pair_way(CpuState* rec, uint64_t clock, uint64_t start, uint8_t bank, const Snes* snes) {
  return kit_unit_stores::common_way<KitRegUnit::kPpu>(rec, clock, start, bank) && snes != nullptr &&
         !g_ppu_taps.raster_recording;
}
// A colour word's two data bytes and then CGADD, the three of one block
// with no access between them (`sta $2122 / xba / sta $2122 / lda #n / sta
// $2121`, a colour cycle's step to its next colour;
// KitUnitClockStores::colour_word_address): `bytes` holds CGADD's value
// (bits 8-15) and then the word's two bytes,
// `rests` the second store's rest of the block's charge and then the
// third's (bits 16-31). Made only where the pair takes its way in line and
// the third meets it too (no hold at its clock, no refresh line due by its
// start, the beam crossing there in line): the beam is moved to the third's
// start once (a colour port reads nothing of the beam) and the three stores
// made in order, CGADD's log entry put as its store makes it. Returns the
// clock after the three; 0 where it made none, with nothing changed (the
// body then makes the pair and the third as apart).
uint64_t colour_word_address_store(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank, uint32_t bytes,
                                   uint32_t rests) {
  const uint64_t now = clock + 6, now2 = clock + 12, now3 = clock + 18;
  const uint64_t start = kit_unit_stores::store_start(block_start, now);
  Snes* const snes = g_snes;
  if (__builtin_expect(!ppu_stores_take_pair_way(rec, clock, start, bank, snes), 0)) return 0;
  // The second's start as the pair's, the third's from the clock the pair
  // leaves, never before the second's (where the machine then stands).
  const uint64_t start2 = later_start(now - uint16_t(rests), now2, start);
  const uint64_t start3 = later_start(now2 - (rests >> 16), now3, start2);
  const uint64_t hold = g_kit_dma_hold.clock;
  if (__builtin_expect(hold == now || hold == now2 || kit_unit_stores::refresh_line_due(start3) ||
                           !synced_to_store(snes, start3),
                       0))
    return 0;
  recomp_bus_detail::note(bank, 0x2121);  // CGADD's address is the last the bus saw
  g_main_cpu_cycles_estimate += 3 * 256;
  g_cpu.master_cycles = start3;
  Ppu* const ppu = snes->ppu;
  ppu_cgram_write(ppu, uint8_t(bytes >> 16));
  ppu_cgram_write(ppu, uint8_t(bytes >> 24));
  ppu_cgram_port_write(ppu, 0x21, uint8_t(bytes >> 8));
  return now3;
}
uint64_t m7_pair_clock_store(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank, uint32_t bytes,
                             uint32_t rest) {
  const uint64_t now = clock + 6, now2 = clock + 12;
  const uint64_t start = kit_unit_stores::store_start(block_start, now);
  Snes* const snes = g_snes;
  if (__builtin_expect(!ppu_stores_take_pair_way(rec, clock, start, bank, snes), 0)) return 0;
  // The machine stands no later than the first's start, the second's
  // never before it: where the beam crosses to the second's start in line
  // (or across the quiet lines after its own, as the first's sync and then
  // the second's would cross them), both stores are made there (a mode-7
  // store does not look at the beam).
  const uint64_t start2 = later_start(now - rest, now2, start);
  Ppu* const ppu = snes->ppu;
  const uint8_t reg = uint8_t(bytes), reg2 = uint8_t(bytes >> 8);
  if (__builtin_expect(
          g_kit_dma_hold.clock == now || kit_unit_stores::refresh_line_due(start2) || !synced_to_store(snes, start2),
          0)) {
    if (__builtin_expect(!snes_sync_master_clock_in_line(snes, start), 0))
      return m7_pair_walked(clock, start, bank, bytes, rest);
    kit_unit_stores::unit_access_noted(bank, uint16_t(0x2100 | reg));
    g_cpu.master_cycles = start;
    pair_store_in_line(ppu, reg, uint8_t(bytes >> 16));
    return 1;
  }
  recomp_bus_detail::note(bank, uint16_t(0x2100 | reg2));  // the second's address is the last the bus saw
  g_main_cpu_cycles_estimate += 2 * 256;
  g_cpu.master_cycles = start2;
  if (__builtin_expect(ppu_m7_reg(reg) && ppu_m7_reg(reg2), 1)) {
    ppu_wlog_put_two(uint16_t(0x2100 | reg), uint8_t(bytes >> 16), uint16_t(0x2100 | reg2), uint8_t(bytes >> 24));
    ppu_m7_apply(ppu, reg, uint8_t(bytes >> 16));
    ppu_m7_apply(ppu, reg2, uint8_t(bytes >> 24));
    return now2;
  }
  pair_store_in_line(ppu, reg, uint8_t(bytes >> 16));
  pair_store_in_line(ppu, reg2, uint8_t(bytes >> 24));
  return now2;
}
}  // namespace

KitUnitClockStores unit_clock_stores_for(void (*write)(uint16_t, uint8_t), void (*write_word)(uint16_t, uint16_t)) {
  if (write == &WriteReg && write_word == &WriteRegWord)
    return {ppu_clock_store,
            cpu_clock_store,
            dma_clock_store<1>,
            ppu_word_clock_store,
            unit_clock_store<2, KitRegUnit::kCpu, store_cpu_word>,
            dma_clock_store<2>,
            vmadd_vram_word_clock_store,
            vmadd_vram_word_across_clock_store,
            dma_pair_clock_store<1, 2>,
            vmadd_mdmaen_clock_store,
            vmadd_mdmaen_channel_clock_store,
            m7_pair_clock_store,
            colour_word_address_store,
            vmadd_vram_row_clock_store,
            vram_word_row_clock_store};
  return {};
}

namespace {
// The kit's reads on a body's clocks (KitUnitClockRead) with the unit's
// read in line: each what ReadRegOpenBus answers for an address of its unit
// (no coprocessor window lies among them), the open bus without a machine.
RT_ALWAYS_INLINE inline uint8_t read_ppu(uint16_t address, uint8_t open_bus) {
  Snes* const snes = g_snes;
  if (__builtin_expect(snes == nullptr, 0)) return open_bus;
  return read_ppu_reg(snes, address);
}
RT_ALWAYS_INLINE inline uint8_t read_cpu(uint16_t address, uint8_t open_bus) {
  Snes* const snes = g_snes;
  if (__builtin_expect(snes == nullptr, 0)) return open_bus;
  sync_for_read(snes, address);
  return snes_readReg(snes, address, open_bus);
}
RT_ALWAYS_INLINE inline uint8_t read_dma(uint16_t address, uint8_t open_bus) {
  Snes* const snes = g_snes;
  if (__builtin_expect(snes == nullptr, 0)) return open_bus;
  return dma_read(snes->dma, address);
}
template <int N, auto Read>
__attribute__((noinline)) KitClockRead unit_clock_read_any(CpuState* rec, uint64_t clock, uint64_t block_start,
                                                           uint8_t bank, uint16_t offset, uint8_t bus) {
  return kit_unit_reads::read_on_clock_any<N>(rec, clock, block_start, bank, offset, bus, Read);
}
template <int N, auto Read>
KitClockRead unit_clock_read(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank, uint16_t offset,
                             uint8_t bus) {
  return kit_unit_reads::read_on_clock<N>(rec, clock, block_start, bank, offset, bus,
                                          [](uint16_t o, uint8_t b) KIT_LAMBDA { return Read(o, b); },
                                          unit_clock_read_any<N, Read>);
}
}  // namespace

namespace {
// A PPU read on a body's clocks. The mode-7 product ($2134-$2136), read
// back after every factor written, is read in line on the common way, where
// every call left is a tail call; the rest of the registers and the other
// ways take the unit's read.
RT_ALWAYS_INLINE inline uint8_t read_ppu_product_in_line(uint16_t address, uint8_t open_bus) {
  Snes* const snes = g_snes;
  if (__builtin_expect(snes == nullptr, 0)) return open_bus;
  if (uint16_t(address - 0x2134) < 3) return ppu_m7_product_byte(snes->ppu, uint8_t(address));
  return read_ppu_reg(snes, address);
}
__attribute__((noinline)) KitClockRead ppu_clock_read_other(CpuState* rec, uint64_t clock, uint64_t block_start,
                                                            uint8_t bank, uint16_t offset, uint8_t bus) {
  return unit_clock_read<1, read_ppu>(rec, clock, block_start, bank, offset, bus);
}
KitClockRead ppu_clock_read(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank, uint16_t offset,
                            uint8_t bus) {
  const uint64_t start = kit_unit_stores::store_start(block_start, clock + 6);
  if (__builtin_expect(
          uint16_t(offset - 0x2134) >= 3 ||
              ((g_hot_path.bus_flags & kit_unit_reads::kReadSlow) | (bank & 0x40) | g_velkor_last_hdmaen) != 0 ||
              rec != &g_cpu || kit_unit_stores::refresh_line_due(start),
          0))
    return ppu_clock_read_other(rec, clock, block_start, bank, offset, bus);
  kit_unit_stores::unit_access_noted(bank, offset);
  g_cpu.master_cycles = start;
  const Snes* const snes = g_snes;
  const uint8_t v = __builtin_expect(snes != nullptr, 1) ? ppu_m7_product_byte(snes->ppu, uint8_t(offset)) : bus;
  return {clock + 6, v};
}
// Whether a product read starting at `start` takes ppu_clock_read's common way.
RT_ALWAYS_INLINE inline bool product_read_common(const CpuState* rec, uint8_t bank, uint64_t start) {
  return ((g_hot_path.bus_flags & kit_unit_reads::kReadSlow) | (bank & 0x40) | g_velkor_last_hdmaen) == 0 &&
         rec == &g_cpu && !kit_unit_stores::refresh_line_due(start);
}
// Two product reads of one block, the second right after the first (the
// multiplies' `lda $2136 / ldy $2135`): where both take ppu_clock_read's
// common way, both are made as it makes them. Neither changes what the
// other's tests read (a read in line moves no beam and pays no pause), so
// both ways are known before the first is made.
KitClockRead product_pair_read(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank, uint16_t o1,
                               uint16_t o2, uint32_t rest) {
  const uint64_t now = clock + 6, now2 = clock + 12;
  const uint64_t start = kit_unit_stores::store_start(block_start, now);
  const uint64_t start2 = kit_unit_stores::store_start(now - rest, now2);
  if (__builtin_expect(uint16_t(o1 - 0x2134) >= 3 || uint16_t(o2 - 0x2134) >= 3 ||
                           !product_read_common(rec, bank, start) || !product_read_common(rec, bank, start2),
                       0))
    return {0, 0};
  const Snes* const snes = g_snes;
  if (__builtin_expect(snes == nullptr, 0)) return {0, 0};
  kit_unit_stores::unit_access_noted(bank, o1);
  kit_unit_stores::unit_access_noted(bank, o2);
  g_cpu.master_cycles = start2;
  const uint8_t v1 = ppu_m7_product_byte(snes->ppu, uint8_t(o1)), v2 = ppu_m7_product_byte(snes->ppu, uint8_t(o2));
  return {now2, uint64_t(v1) | uint64_t(v2) << 8};
}
// The two product reads' starts after a store that ends at `now` and
// starts at `start`, as store_start answers them once the machine stands
// at the store's start (`rests` the first read's rest of the block's
// charge and then the second's), and the later of the two.
struct ProductReadStarts {
  uint64_t first, second, last;
};
RT_ALWAYS_INLINE inline ProductReadStarts product_read_starts(uint64_t now, uint64_t start, uint32_t rests) {
  const uint64_t b1 = now - uint16_t(rests), b2 = now + 6 - (rests >> 16);
  const uint64_t first = later_start(b1, now + 6, start), second = later_start(b2, now + 12, start);
  return {first, second, std::max(first, second)};
}
// A mode-7 store and the two product reads right after it (a multiply's
// `stx $211C / lda $2136 / ldy $2135`; KitUnitClockReads::m7_store_product,
// runtime/kit_m7_multiply.h): `regs` the reads'
// registers, the store's and its value (a byte each, the registers as the
// offsets' low bytes), `rests` the first read's rest of the block's charge
// and then the second's, `block_start` the store's start. The store as
// ppu_clock_store makes it, then the reads as product_pair_read makes them
// from the clock the store leaves, each handed what the body hands it one
// by one (nothing between them reads or writes the record): the clock
// after the three and the two values with bit 16 set, or where the reads
// take another way the clock after the store and 0.
//
// Where the store takes ppu_clock_store's common way with nothing due (no
// HDMA, no hold at its clock, the beam crossing to its start in line), the
// tests the reads share with it are not asked again: only a refresh line
// fallen due by a read's start is.
// The store and the reads one by one (m7_store_product_read's other ways).
__attribute__((noinline)) KitClockRead m7_store_product_apart(CpuState* rec, uint64_t clock, uint64_t block_start,
                                                              uint8_t bank, uint32_t regs, uint32_t rests) {
  const uint8_t reg = uint8_t(regs >> 16), v = uint8_t(regs >> 24);
  const uint16_t o1 = uint16_t(0x2100 | uint8_t(regs)), o2 = uint16_t(0x2100 | uint8_t(regs >> 8));
  const uint64_t end = ppu_clock_store(rec, clock, block_start, bank, uint16_t(0x2100 | reg), v);
  const KitClockRead r = product_pair_read(rec, end, end - uint16_t(rests), bank, o1, o2, rests >> 16);
  if (__builtin_expect(r.clock == 0, 0)) return {end, 0};
  return {r.clock, r.value | 0x10000};
}
KitClockRead m7_store_product_read(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank, uint32_t regs,
                                   uint32_t rests) {
  const uint8_t reg = uint8_t(regs >> 16), v = uint8_t(regs >> 24);
  const uint8_t r1 = uint8_t(regs), r2 = uint8_t(regs >> 8);
  const uint64_t now = clock + 6;
  const uint64_t start = kit_unit_stores::store_start(block_start, now);
  const ProductReadStarts reads = product_read_starts(now, start, rests);
  Snes* const snes = g_snes;
  if (__builtin_expect(snes == nullptr || rec != &g_cpu || g_recomp_bus.snes != snes ||
                           ((g_hot_path.bus_flags & (kit_unit_stores::kStoreSlow | kit_unit_reads::kReadSlow)) |
                            (bank & 0x40) | g_velkor_last_hdmaen) != 0 ||
                           g_kit_dma_hold.clock == clock || !ppu_m7_reg(reg) || g_ppu_taps.raster_recording ||
                           uint8_t(r1 - 0x34) >= 3 || uint8_t(r2 - 0x34) >= 3 ||
                           kit_unit_stores::refresh_line_due(reads.last) ||
                           !snes_sync_master_clock_in_line(snes, start),
                       0))
    return m7_store_product_apart(rec, clock, block_start, bank, regs, rests);
  kit_unit_stores::unit_access_noted(bank, uint16_t(0x2100 | reg));
  Ppu* const ppu = snes->ppu;
  m7_store_logged(ppu, reg, v);
  recomp_bus_detail::note(bank, uint16_t(0x2100 | r2));  // the second read's address is the last the bus saw
  g_main_cpu_cycles_estimate += 2 * 256;
  g_cpu.master_cycles = reads.second;
  const uint8_t v1 = ppu_m7_product_byte(ppu, r1), v2 = ppu_m7_product_byte(ppu, r2);
  return {now + 12, uint64_t(v1) | uint64_t(v2) << 8 | 0x10000};
}
// Whether the group is a multiply's (M7A twice, then M7B, and the
// product's two upper bytes read in either order).
RT_ALWAYS_INLINE inline bool m7_group_multiplies(uint64_t regs) {
  const uint64_t w = regs & 0x00FFFFFF0000FFFFull;
  return w == 0x001C363500001B1Bull || w == 0x001C353600001B1Bull;
}
// Whether the group can be made at all (the tests of the five but their
// starts'). `Multiply`: the stores are known to be a multiply's.
template <bool Multiply>
RT_ALWAYS_INLINE inline bool m7_group_takes(const CpuState* rec, uint64_t clock, uint8_t bank, uint64_t regs) {
  const uint8_t reg = uint8_t(regs), reg2 = uint8_t(regs >> 8), reg3 = uint8_t(regs >> 48);
  const uint8_t r1 = uint8_t(regs >> 32), r2 = uint8_t(regs >> 40);
  const Snes* const snes = g_snes;
  return g_kit_dma_hold.clock != clock &&
         ((g_hot_path.bus_flags & (kit_unit_stores::kStoreSlow | kit_unit_reads::kReadSlow)) | (bank & 0x40) |
          g_velkor_last_hdmaen) == 0 &&
         rec == &g_cpu && snes != nullptr && g_recomp_bus.snes == snes && !g_ppu_taps.raster_recording &&
         (Multiply || (ppu_m7_reg(reg) && ppu_m7_reg(reg2) && ppu_m7_reg(reg3) && uint8_t(r1 - 0x34) < 3 &&
                       uint8_t(r2 - 0x34) < 3));
}
// What the group makes once the beam stands at the third's start and the
// pauses are paid: the three stores with their log entries, the bus and
// the reads, g_cpu's clock at the second read's start `at5`; the clock
// after the five (`end`) and the reads' bytes.
// `Multiply`: the group's stores are a multiply's (m7_group_multiplies).
template <bool Multiply>
RT_ALWAYS_INLINE inline KitClockRead m7_group_made_at(Snes* snes, uint8_t bank, uint64_t regs, uint64_t at5,
                                                     uint64_t end) {
  const uint8_t reg = Multiply ? 0x1B : uint8_t(regs), reg2 = Multiply ? 0x1B : uint8_t(regs >> 8);
  const uint8_t reg3 = Multiply ? 0x1C : uint8_t(regs >> 48);
  const uint8_t v = uint8_t(regs >> 16), v2 = uint8_t(regs >> 24), v3 = uint8_t(regs >> 56);
  const uint8_t r1 = uint8_t(regs >> 32), r2 = uint8_t(regs >> 40);
  g_main_cpu_cycles_estimate += 5 * 256;
  if (g_ppu_taps.wlog_kept) {
    const uint64_t head = g_ppu_wlog.head;
    g_ppu_wlog.head = head + 3;
    const uint64_t stamp = ppu_wlog_detail::stamp(0);
    const uint32_t i = uint32_t(head) & (kPpuWlogEntries - 1);
    if (__builtin_expect(i <= kPpuWlogEntries - 3, 1)) {
      // The three side by side (all but two places in the ring).
      uint8_t* const e = ppu_wlog_detail::place(i);
      const uint32_t source = ppu_wlog_detail::source();
      constexpr size_t kEntry = sizeof(RegisterWriteLogEntry);
      ppu_wlog_detail::put_in(e, stamp | uint64_t(0x2100 | reg) << 48, v, source);
      ppu_wlog_detail::put_in(e + kEntry, stamp | uint64_t(0x2100 | reg2) << 48, v2, source);
      ppu_wlog_detail::put_in(e + 2 * kEntry, stamp | uint64_t(0x2100 | reg3) << 48, v3, source);
    } else {
      ppu_wlog_detail::put(head, stamp | uint64_t(0x2100 | reg) << 48, v);
      ppu_wlog_detail::put(head + 1, stamp | uint64_t(0x2100 | reg2) << 48, v2);
      ppu_wlog_detail::put(head + 2, stamp | uint64_t(0x2100 | reg3) << 48, v3);
    }
  }
  Ppu* const ppu = snes->ppu;
  uint8_t p1, p2;
  if constexpr (Multiply) {
    // M7A's two bytes (the latch's old byte taken by the first and dropped
    // by the second), then M7B's word from M7A's high byte and its own; the
    // product M7A x M7B's high byte.
    const uint16_t m7a = uint16_t(v | v2 << 8);
    ppu->m7_matrix[0] = int16_t(m7a);
    ppu->m7_matrix[1] = int16_t(uint16_t(v2 | v3 << 8));
    ppu->m7_latch = v3;
    const uint32_t product = uint32_t(int32_t(int16_t(m7a)) * int32_t(int8_t(v3)));
    const uint32_t upper = product >> 8;  // MPYM, then MPYH
    const bool middle_first = r1 == 0x35;
    p1 = uint8_t(middle_first ? upper : upper >> 8);
    p2 = uint8_t(middle_first ? upper >> 8 : upper);
  } else {
    ppu_m7_apply(ppu, reg, v);
    ppu_m7_apply(ppu, reg2, v2);
    ppu_m7_apply(ppu, reg3, v3);
    p1 = ppu_m7_product_byte(ppu, r1);
    p2 = ppu_m7_product_byte(ppu, r2);
  }
  recomp_bus_detail::note(bank, uint16_t(0x2100 | r2));  // the second read's address is the last the bus saw
  g_cpu.master_cycles = at5;
  return {end, uint64_t(p1) | uint64_t(p2) << 8 | 0x30000};
}
// A multiply's whole group (KitUnitClockReads::m7_group): the two
// stores, the third and the reads as m7_pair_clock_store and then
// m7_store_product_read make them in line from the clock the pair leaves
// (and a work-RAM read between takes), handed what the body hands it
// (nothing between the two calls reads or writes the record or the
// machine). It makes all five or nothing: where any of them would take
// another way nothing is made (the tests change nothing) and the body
// makes the group as apart. What it makes calls nothing that looks at the
// call frames (no hook, no log but the write log, no walk), so the kit
// pushes none of its deferred frames before it.
//
// The beam is moved once, to the third's start: a mode-7 store reads
// nothing of the beam, and a move in line or across the quiet lines after
// the beam's line to the pair's start and then on to the third's leaves
// what one move to the third's start leaves (a machine that can cross to
// the third's start can cross to the pair's, which lies before it; the
// third's store apart crosses the quiet lines with its noting sync). The
// three write-log entries are put together with one stamp (nothing
// between them stamps anything).
//
// A refresh line fallen due by one of the five accesses' starts is paid
// there, as that access one by one pays it (pay_refresh_line), where it
// takes the quick step (the next event armed for it, no HDMA) and no line
// falls due again by the last start: the accesses from it on come a pause
// later. The pause changes nothing the stores or reads
// look at, and they change nothing it looks at, so it is paid once the beam
// has crossed. With none due, each access ends 6 master clocks after the
// one before (the gap before the third), and the starts are those of the
// accesses one by one with no pause: the starts only grow up to the
// third's, and the reads start no earlier than it, so none is due where
// the later of the two reads' starts is not.
//
// `Far`: the clock lies past the rests' reach (0x10000 master clocks), so
// that each access's start as its rest gives it lies before its own clock.
// `Multiply`: the stores are a multiply's (m7_group_multiplies), so that
// their registers are known here.
template <bool Far, bool Multiply>
RT_ALWAYS_INLINE inline KitClockRead m7_group_read_as(CpuState* rec, uint64_t clock, uint64_t block_start,
                                                      uint32_t bank_gap, uint64_t regs, uint64_t rests) {
  using namespace kit_unit_stores;
  const uint8_t bank = uint8_t(bank_gap);
  if (__builtin_expect(!m7_group_takes<Multiply>(rec, clock, bank, regs), 0)) return {0, 0};
  Snes* const snes = g_snes;
  const auto rest_start = [](uint64_t at, uint64_t now, uint64_t earlier) {
    return Far ? std::max(at, earlier) : later_start(at, now, earlier);
  };
  // Each access's start as store_start answers it with the machine where
  // the store before left it (the reads leave it at the third's), and the
  // first clock a refresh line has fallen due by (refresh_line_due).
  const uint64_t due = refresh_line_due_from();
  const uint32_t rests3 = uint32_t(rests >> 32);
  const uint64_t now = clock + 6, third = now + 6 + uint8_t(bank_gap >> 8);
  const uint64_t start = store_start(block_start, now);
  const uint64_t s2 = rest_start(now - uint16_t(rests), now + 6, start);
  const uint64_t s3 = rest_start(third - uint16_t(rests >> 16), third + 6, s2);
  const uint64_t s4 = rest_start(third + 6 - uint16_t(rests3), third + 12, s3);
  const uint64_t s5 = rest_start(third + 12 - (rests3 >> 16), third + 18, s3);
  // With a line due, the accesses from the first start it falls due by
  // come a pause later: the starts after it with them (each the later of
  // clocks that all moved on by the pause), but the second read's where the
  // pause falls on the first read (its start no earlier than the third's,
  // which stays).
  uint64_t e1 = now, at3 = third, a3 = s3, a5 = s5, end = third + 18;
  const uint64_t hold = g_kit_dma_hold.clock;
  uint64_t paid_at = 0;
  if (__builtin_expect(std::max(s4, s5) >= due, 0)) {
    uint64_t last = s5;  // the second read's start as the accesses one by one find it
    if (s3 >= due) {
      paid_at = start >= due ? start : s2 >= due ? s2 : s3;
      if (start >= due) e1 += kRefreshPauseClocks;
      if (s2 >= due) at3 += kRefreshPauseClocks;
      a3 = s3 + kRefreshPauseClocks;
      a5 = last = s5 + kRefreshPauseClocks;
    } else if (s4 >= due) {
      paid_at = s4;
      const uint64_t e4 = third + 12 + kRefreshPauseClocks;
      a5 = last = later_start(e4 - (rests3 >> 16), e4 + 6, s3);
    } else {
      paid_at = s5;
      a5 = s5 + kRefreshPauseClocks;
    }
    end += kRefreshPauseClocks;
    const KitNextEvent& ev = g_kit_next_event;
    if (paid_at < ev.end || paid_at >= ev.line_end || last - ev.end >= kRefreshLineClocks || hold == e1 ||
        hold == at3 || !synced_to_store_in_line(snes, a3))
      return {0, 0};
    kit_event_quick(paid_at);
    return m7_group_made_at<Multiply>(snes, bank, regs, a5, end);
  }
  if (__builtin_expect(hold == e1 || hold == at3 || !synced_to_store_in_line(snes, a3), 0)) return {0, 0};
  return m7_group_made_at<Multiply>(snes, bank, regs, a5, end);
}
// The groups off the multiply's way: near the clock's start, or of other
// mode-7 registers.
__attribute__((noinline)) KitClockRead m7_group_read_other(CpuState* rec, uint64_t clock, uint64_t block_start,
                                                           uint32_t bank_gap, uint64_t regs, uint64_t rests) {
  const bool multiply = m7_group_multiplies(regs);
  if (clock < 0x10000)
    return multiply ? m7_group_read_as<false, true>(rec, clock, block_start, bank_gap, regs, rests)
                    : m7_group_read_as<false, false>(rec, clock, block_start, bank_gap, regs, rests);
  return m7_group_read_as<true, false>(rec, clock, block_start, bank_gap, regs, rests);
}
KitClockRead m7_group_read(CpuState* rec, uint64_t clock, uint64_t block_start, uint32_t bank_gap, uint64_t regs,
                           uint64_t rests) {
  if (__builtin_expect(clock < 0x10000 || !m7_group_multiplies(regs), 0))
    return m7_group_read_other(rec, clock, block_start, bank_gap, regs, rests);
  return m7_group_read_as<true, true>(rec, clock, block_start, bank_gap, regs, rests);
}
// KitUnitClockReads::m7_product_pair: `offsets` the first's offset (low
// half) and the second's.
KitClockRead m7_product_pair_clock_read(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank,
                                        uint32_t offsets, uint32_t rest) {
  return product_pair_read(rec, clock, block_start, bank, uint16_t(offsets), uint16_t(offsets >> 16), rest);
}
}  // namespace

KitUnitClockReads unit_clock_reads_for(uint8_t (*read)(uint16_t, uint8_t)) {
  if (read == &ReadRegOpenBus)
    return {ppu_clock_read,
            unit_clock_read<1, read_cpu>,
            unit_clock_read<1, read_dma>,
            unit_clock_read<2, read_ppu_product_in_line>,
            unit_clock_read<2, read_cpu>,
            unit_clock_read<2, read_dma>,
            m7_product_pair_clock_read,
            m7_store_product_read};
  return {};
}

KitM7GroupRead m7_group_for(uint8_t (*read)(uint16_t, uint8_t), void (*write)(uint16_t, uint8_t)) {
  return read == &ReadRegOpenBus && write == &WriteReg ? m7_group_read : nullptr;
}

namespace {
void write_other_word(uint16_t address, uint16_t value) {
  const uint8_t lo = uint8_t(value), hi = uint8_t(value >> 8);
  if (apu_port(address)) {
    // Port n + 1 reaches the APU before port n.
    WriteReg(uint16_t(address + 1), hi);
    WriteReg(address, lo);
    return;
  }
  WriteReg(address, lo);
  WriteReg(uint16_t(address + 1), hi);
}
}  // namespace

// ---------------------------------------------------------------- [SECTION] ROM pointers

namespace {

inline const uint8_t* rom_start() { return g_rom ? g_rom : s_zero_bank; }

bool offrails_stderr() {
  const char* v = runtime_switch(RuntimeSwitch::kOffrailsStderr);
  return v && v[0] && v[0] != '0';
}

__attribute__((noinline)) const uint8_t* off_rails(uint32_t address24) {
  if (g_fail) return rom_start();
  if (offrails_stderr()) {
    std::fprintf(stderr, "[off-rails-romptr] addr=$%06X PB=$%02X DB=$%02X S=$%04X func=%s interp=$%06X\n",
                 address24 & 0xFFFFFF, g_cpu.PB, g_cpu.DB, g_cpu.S, g_last_recomp_func ? g_last_recomp_func : "<none>",
                 g_bridge->interp_wlog_pc24);
  }
  g_fail = 1;
  return rom_start();
}

// The Cx4 RAM window and the cartridge's ROM mapping; null where neither
// answers.
inline const uint8_t* mapped_rom(Cart* cart, uint8_t bank, uint16_t offset) {
  if (cart->kind == kCartCx4 && !(bank & 0x40) && offset >= 0x6000 && offset < 0x8000 && cart->cx4) {
    if (const uint8_t* p = cx4_ram_ptr(cart->cx4, uint32_t(bank) << 16 | offset)) return p;
  }
  return cart_getRomPtr(cart, bank, offset);  // never ROM in banks $7E/$7F
}

}  // namespace

const uint8_t* RomPtr(uint32_t address24) {
  if (Cart* cart = machine_cart()) {
    if (const uint8_t* p = mapped_rom(cart, uint8_t(address24 >> 16), uint16_t(address24))) return p;
  }
  return off_rails(address24);
}

const uint8_t* IndirPtr_Slow(uint32_t pointer24, uint16_t index) {
  const uint32_t address = (pointer24 + index) & 0xFFFFFF;
  const uint8_t bank = uint8_t(address >> 16);
  const uint16_t offset = uint16_t(address);
  if (bank == 0x7E || bank == 0x7F) return &g_ram[address & 0x1FFFF];
  // The low-RAM mirror, as the bus sees it in every bank.
  if (offset < 0x2000) return &g_ram[offset];
  if (Cart* cart = machine_cart()) {
    if (const uint8_t* p = mapped_rom(cart, bank, offset)) return p;
  }
  return off_rails(address);
}

// ---------------------------------------------------------------- [SECTION] small helpers

void MemCpy(void* dst, const void* src, uint32_t length) { std::memcpy(dst, src, length); }

int Unreachable() {
  std::printf("Unreachable!\n");
  g_ram[0x1FFFF] = 1;
  wram_written_at(0x1FFFF);
  return 0;
}
