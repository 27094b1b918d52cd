// The memory bus of native routines.
//
// Every guest memory access of native code is one call here: a 24-bit guest
// address given as bank and 16-bit offset, routed to work RAM, save RAM, the
// I/O registers, a coprocessor window or ROM. The paced forms first charge
// the access time of the addressed region (6, 8 or 12 master clocks, FastROM
// by MEMSEL) to the guest master clock; native code uses them for all its
// data, and the unpaced forms only to peek at its own return address. A
// paced HVBJOY read sees the beam at the start of the reading block, where
// an interpreted instruction would read it.
//
// Work-RAM accesses are the hottest path of the whole program: they are
// inline here and take two comparisons and one flag test. ROM reads from a
// page learnt already are inline too; everything else (registers,
// cartridge, save RAM, the write logs, learning the ROM pages) is out of
// line.
//
// The bus reaches the machine through a narrow seam: the register layer's
// functions (ReadRegOpenBus, WriteReg, ReadRegWord, WriteRegWord, RomPtr),
// which the machine wiring hands over at set-up (kit_link_machine), and one
// backend record, `RecompBusBackend`, that the machine set-up fills with its
// cartridge and board (cpu_bus_connect).
// Until it does, there is no machine: no cartridge, save RAM as published in
// g_sram, ROM through RomPtr.
//
// 16-bit values are little-endian; their second byte lies at offset + 1 in
// the same bank (wrapping from $FFFF to $0000).
#pragma once
#include <cstdint>

#include "runtime/cpu_state.h"
#include "runtime/forced_inline.h"

// ---------------------------------------------------------------- [SECTION] the machine seam

// The board kinds (RecompBoard) and the backend record (RecompBusBackend)
// are with the kit's other records (kit_state.h).

// Connects the bus to a machine (a copy is kept); null disconnects.
void cpu_bus_connect(const RecompBusBackend* backend);
inline constexpr RecompBusBackend& g_recomp_bus = g_kit.recomp_bus;

// The functions the kit calls and other libraries define, handed over
// (KitMachineLinks, KitInterpreterLinks in cpu_state.h; a copy is kept, a
// null record or field leaves the kit's stand-in).
void kit_link_machine(const KitMachineLinks* links);
void kit_link_interpreter(const KitInterpreterLinks* links);
// Hands over the register layer's stores by unit (KitRegisterUnits,
// cpu_state.h; a copy is kept, a null record or field leaves the stand-in).
void kit_link_register_units(const KitRegisterUnits* units);

// The register layer (defined with the machine wiring, not in this library;
// the kit reaches it through g_kit_machine).
uint8_t ReadRegOpenBus(uint16_t address, uint8_t open_bus);
void WriteReg(uint16_t address, uint8_t value);
uint16_t ReadRegWord(uint16_t address);
void WriteRegWord(uint16_t address, uint16_t value);
// A host pointer to the ROM byte at a guest address; never null.
const uint8_t* RomPtr(uint32_t address24);

// ---------------------------------------------------------------- [SECTION] bus operations

// Master clocks of one access: 6, 8 or 12 by region, ROM at 6 in banks
// $80 and up while MEMSEL asks for FastROM.
inline uint32_t cpu_region_speed(uint8_t bank, uint16_t offset) {
  if ((bank & 0x40) || (offset & 0x8000)) return (bank & 0x80) && g_memsel ? 6 : 8;
  if (offset < 0x2000) return 8;
  if (offset < 0x4000) return 6;
  if (offset < 0x4200) return 12;
  if (offset < 0x6000) return 6;
  return 8;
}
inline uint32_t cpu_region_speed(uint32_t address24) {
  return cpu_region_speed(uint8_t(address24 >> 16), uint16_t(address24));
}
// Byte offset into g_sram for a guest address, or -1.
int32_t cpu_sram_offset(uint8_t bank, uint16_t offset);

inline uint8_t cpu_read8(CpuState* state, uint8_t bank, uint16_t offset);
inline uint16_t cpu_read16(CpuState* state, uint8_t bank, uint16_t offset);
inline void cpu_write8(CpuState* state, uint8_t bank, uint16_t offset, uint8_t value);
inline void cpu_write16(CpuState* state, uint8_t bank, uint16_t offset, uint16_t value);
inline uint8_t cpu_read8_paced(CpuState* state, uint8_t bank, uint16_t offset);
inline uint16_t cpu_read16_paced(CpuState* state, uint8_t bank, uint16_t offset);
// The same, the data bus carrying `bus` before the access (an instruction's
// last fetched byte): what a read of open bus returns. Work RAM never reads
// it, so only the other paths store it.
inline uint8_t cpu_read8_paced(CpuState* state, uint8_t bank, uint16_t offset, uint8_t bus);
inline uint16_t cpu_read16_paced(CpuState* state, uint8_t bank, uint16_t offset, uint8_t bus);
inline void cpu_write8_paced(CpuState* state, uint8_t bank, uint16_t offset, uint8_t value);
inline void cpu_write16_paced(CpuState* state, uint8_t bank, uint16_t offset, uint16_t value);

// The machine's CPU registers (snes_readReg / snes_writeReg); 0 and nothing
// without a machine.
uint8_t recomp_read_internal_reg(uint16_t address);
void recomp_write_internal_reg(uint16_t address, uint8_t value);
const uint8_t* SnesRomPtr(uint32_t address24);
// The byte that a 16-bit work-RAM pointer at a direct-page offset (D taken
// as 0), plus index and the machine CPU's DB, points at.
const uint8_t* IndirPtrDB(uint16_t dp_offset, uint16_t index);

// ---------------------------------------------------------------- [SECTION] hooks and write logs

// Places where a debugger attaches; empty.
inline void debug_on_wram_write_byte(uint32_t offset, uint8_t old_value, uint8_t new_value) {}
inline void debug_on_wram_write_word(uint32_t offset, uint16_t old_value, uint16_t new_value) {}
inline void debug_on_block_enter(uint32_t address24, uint16_t a, uint16_t x, uint16_t y) {}

// Called after bus stores into work RAM $1E72-$1E79 with the offset and
// the interpreter's PC; null removes it.
using StageWindowStoreHook = void (*)(uint32_t offset, uint32_t interp_pc24);
void cpu_set_stage_window_store_hook(StageWindowStoreHook fn);
extern StageWindowStoreHook g_stage_window_store_hook;

// The scoped write log (VELKOR_WLOG): a scope opens when the shadow stack
// pushes a routine with the configured name prefix.
bool wlog_scope_available();
void wlog_scope_enter(const char* name);
void wlog_scope_exit();
// True when a routine of this name opens a write-log scope now.
bool recomp_wlog_name_matches(const char* name);
// Machine-side work-RAM writes (the WRAM data port): 17-bit offset, value,
// the writer's name.
void wlog_addr_note_direct(uint32_t wram_offset, uint8_t value, const char* via);
// Reads the diagnostic switches again on the next access (tests).
void recomp_hw_reset_diagnostics();

// ---------------------------------------------------------------- [SECTION] inline fast paths

// Set while any access must take the full path: diagnostics not yet looked
// up, a write log, the pace log or the stage hook; and on a board whose
// coprocessor watches the CPU's bus address (the SA-1, kBusNoteAddr), where
// every access of native code notes it. On every other board nothing reads
// the address, and the work-RAM paths below leave it alone.
enum : uint8_t {
  kBusDiagUnread = 1,
  kBusPaceLog = 2,
  kBusWlogScope = 4,
  kBusWlogAddr = 8,
  kBusStageHook = 16,
  kBusNoteAddr = 32,
  kBusSlowRead = kBusDiagUnread | kBusPaceLog,
  kBusNativeSlowRead = kBusSlowRead | kBusNoteAddr,
  kBusSlowWrite = 0xFF,
};
static_assert(HotPath{}.bus_flags == kBusDiagUnread, "the bus starts with its diagnostics unread");
// Whether the bus flags are clear, so that native code's short ways need not
// test them (the diagnostics read first where they are still unread): as
// the game runs, with no diagnostic on and no board that watches the bus
// address. Generated bodies run only on such a bus (GuestOps::usual_modes).
bool cpu_bus_settle();  // out of line: reads the diagnostics if unread; true when the flags are clear
RT_ALWAYS_INLINE inline bool cpu_bus_plain() {
  return __builtin_expect(g_hot_path.bus_flags == 0, 1) || cpu_bus_settle();
}

uint8_t cpu_read8_full(CpuState* state, uint8_t bank, uint16_t offset);
// What cpu_read8 of a register of a system bank ($2000-$5FFF) leaves
// besides its answer, for a read whose answer is known (`value`): the
// register read's notes and the open bus. Returns `value`.
uint8_t cpu_read8_known_register(CpuState* state, uint8_t bank, uint16_t offset, uint8_t value);
uint16_t cpu_read16_full(CpuState* state, uint8_t bank, uint16_t offset);
void cpu_write8_full(CpuState* state, uint8_t bank, uint16_t offset, uint8_t value);
void cpu_write16_full(CpuState* state, uint8_t bank, uint16_t offset, uint16_t value);
// The unit of a store of `bytes` (1 or 2) at a system bank's `offset`
// whose bytes all lie in the PPU's registers ($2100-$213F), the CPU's
// ($4200-$421F) or a DMA channel's ($4300-$437F); kNone elsewhere.
enum class KitRegUnit : uint8_t { kNone, kPpu, kCpu, kDma };
constexpr KitRegUnit kit_register_unit(uint16_t offset, int bytes) {
  const uint16_t last = uint16_t(bytes - 1);
  if (uint16_t(offset - 0x2100) < 0x40 - last) return KitRegUnit::kPpu;
  if (uint16_t(offset - 0x4200) < 0x20 - last) return KitRegUnit::kCpu;
  if (uint16_t(offset - 0x4300) < 0x80 - last) return KitRegUnit::kDma;
  return KitRegUnit::kNone;
}
// The entry for unit U (not kNone) and width N of a table of one entry per
// unit and width (KitRegisterUnits, KitUnitClockStores, KitUnitClockReads).
template <int N, KitRegUnit U, class Table> RT_ALWAYS_INLINE inline auto kit_per_unit(const Table& t) {
  static_assert(U != KitRegUnit::kNone, "a unit's entry");
  if constexpr (N == 1) return U == KitRegUnit::kPpu ? t.ppu : U == KitRegUnit::kCpu ? t.cpu : t.dma;
  else return U == KitRegUnit::kPpu ? t.ppu_word : U == KitRegUnit::kCpu ? t.cpu_word : t.dma_word;
}
// The paced store of native code at an offset known to lie in unit U
// (kit_register_unit): what cpu_write8_paced_full and cpu_write16_paced_full
// do there, without finding the unit; in a bank with bit 6 set, or with a
// log or diagnostic to feed, their way.
template <KitRegUnit U> void cpu_write8_paced_unit(CpuState* state, uint8_t bank, uint16_t offset, uint8_t value);
template <KitRegUnit U> void cpu_write16_paced_unit(CpuState* state, uint8_t bank, uint16_t offset, uint16_t value);
extern template void cpu_write8_paced_unit<KitRegUnit::kPpu>(CpuState*, uint8_t, uint16_t, uint8_t);
extern template void cpu_write8_paced_unit<KitRegUnit::kCpu>(CpuState*, uint8_t, uint16_t, uint8_t);
extern template void cpu_write8_paced_unit<KitRegUnit::kDma>(CpuState*, uint8_t, uint16_t, uint8_t);
extern template void cpu_write16_paced_unit<KitRegUnit::kPpu>(CpuState*, uint8_t, uint16_t, uint16_t);
extern template void cpu_write16_paced_unit<KitRegUnit::kCpu>(CpuState*, uint8_t, uint16_t, uint16_t);
extern template void cpu_write16_paced_unit<KitRegUnit::kDma>(CpuState*, uint8_t, uint16_t, uint16_t);
// The same store of N bytes (1 or 2) from a body that keeps its clocks in
// a copy of the record of its own, on a plain bus (GuestOps::usual_modes):
// `clock` is the master clock before the access and `block_start` the
// instruction's start (KIT_AT_INSTRUCTION). The clock is all that a unit's
// store and the pauses before it read of the record, so only it goes out:
// `rec`'s master clock stands at the access while the store runs (its other
// fields are left as they are). Returns the master clock after the access;
// the open bus is the caller's (the value's last byte). A bank with bit 6
// set, or a bus with a log or diagnostic to feed after all, takes the full
// way on `rec`. One such store per unit and width (KitUnitClockStores,
// cpu_state.h): the kit's own (kit_unit_stores.h), the record's value from
// the start, call the register units' stores; the register layer hands over
// its own, the same with its unit's store in line (kit_link_unit_clock_stores,
// after kit_link_register_units, which puts the kit's own back; a null
// record or field leaves the kit's own).
template <int N, KitRegUnit U>
uint64_t kit_own_clock_store(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank, uint16_t offset,
                             uint16_t value);
// The kit's own pair of VMADD and a VRAM data word makes neither: the
// caller makes both with the stores above.
inline uint64_t kit_own_clock_store_pair(CpuState*, uint64_t, uint64_t, uint8_t, uint32_t, uint32_t) { return 0; }
inline constexpr KitUnitClockStores kKitOwnClockStores{
    kit_own_clock_store<1, KitRegUnit::kPpu>, kit_own_clock_store<1, KitRegUnit::kCpu>,
    kit_own_clock_store<1, KitRegUnit::kDma>, kit_own_clock_store<2, KitRegUnit::kPpu>,
    kit_own_clock_store<2, KitRegUnit::kCpu>, kit_own_clock_store<2, KitRegUnit::kDma>,
    kit_own_clock_store_pair};
void kit_link_unit_clock_stores(const KitUnitClockStores* stores);
template <int N, KitRegUnit U> RT_ALWAYS_INLINE inline KitUnitClockStore kit_unit_clock_store() {
  return kit_per_unit<N, U>(g_kit_unit_clock_stores);
}
// The read twin of these stores: a read of N bytes at a known offset of
// unit U in a system bank, handed the clocks and `bus`, the byte the data
// bus carried before the access (the instruction's last fetched byte, what
// a register answers in the bits it does not drive). Returns the clock after
// the access and the value; the open bus (the value's last byte) is the
// caller's. The register read and the pauses before it read nothing else of
// the record. The kit's own (kit_unit_reads.h) call the register layer's
// read handed over (KitMachineLinks::read_reg_open_bus); the layer hands
// over its own, with the unit's read in line (kit_link_unit_clock_reads,
// after kit_link_machine, which puts the kit's own back; a null record or
// field leaves the kit's own).
template <int N, KitRegUnit U>
KitClockRead kit_own_clock_read(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank, uint16_t offset,
                                uint8_t bus);
inline constexpr KitUnitClockReads kKitOwnClockReads{
    kit_own_clock_read<1, KitRegUnit::kPpu>, kit_own_clock_read<1, KitRegUnit::kCpu>,
    kit_own_clock_read<1, KitRegUnit::kDma>, kit_own_clock_read<2, KitRegUnit::kPpu>,
    kit_own_clock_read<2, KitRegUnit::kCpu>, kit_own_clock_read<2, KitRegUnit::kDma>};
void kit_link_unit_clock_reads(const KitUnitClockReads* reads);
template <int N, KitRegUnit U> RT_ALWAYS_INLINE inline KitUnitClockRead kit_unit_clock_read() {
  return kit_per_unit<N, U>(g_kit_unit_clock_reads);
}
uint8_t cpu_read8_paced_full(CpuState* state, uint8_t bank, uint16_t offset);
uint16_t cpu_read16_paced_full(CpuState* state, uint8_t bank, uint16_t offset);
void cpu_write8_paced_full(CpuState* state, uint8_t bank, uint16_t offset, uint8_t value);
void cpu_write16_paced_full(CpuState* state, uint8_t bank, uint16_t offset, uint16_t value);

// The paced reads' ROM pages (RecompRomPages, kit_state.h).
inline constexpr RecompRomPages& g_recomp_rom_pages = g_kit.recomp_rom_pages;

namespace recomp_bus_detail {
// The ROM byte of a page learnt for the cartridge as it stands, or null.
// The page's index is the 24-bit address's top twelve bits, taken from the
// address in one piece: where the caller made it already (a pointer's three
// bytes, a long operand plus X) that is one shift, where bank << 4 and
// offset >> 12 apart take five instructions more.
RT_ALWAYS_INLINE inline const uint8_t* rom_page(uint8_t bank, uint16_t offset) {
  const RecompRomPages& r = g_recomp_rom_pages;
  const uint8_t* p = r.page[(uint32_t(bank) << 16 | offset) >> 12];
  if (!p || r.generation != *g_recomp_bus.mapping_generation) return nullptr;
  return p + (offset & 0xFFF);
}
}  // namespace recomp_bus_detail

// The paced accesses' save-RAM pages (RecompSramPages, kit_state.h).
inline constexpr RecompSramPages& g_recomp_sram_pages = g_kit.recomp_sram_pages;

namespace recomp_bus_detail {
// The save-RAM byte of a page learnt for the cartridge and save RAM as they
// stand, or null. Another save RAM forgets the pages (set_save_ram), so
// only the mapping generation is tested here.
RT_ALWAYS_INLINE inline uint8_t* sram_page(uint8_t bank, uint16_t offset) {
  if (offset & 0x8000) return nullptr;
  const RecompSramPages& w = g_recomp_sram_pages;
  uint8_t* const p = w.page[uint32_t(bank) << 3 | offset >> 12];
  if (!p || w.generation != *g_recomp_bus.mapping_generation) return nullptr;
  return p + (offset & 0xFFF);
}
// The bus flags that send a save-RAM access the full way: a pace log or
// unread diagnostics, for stores the write logs too.
inline constexpr uint32_t kSramReadSlow = kBusDiagUnread | kBusPaceLog;
inline constexpr uint32_t kSramWriteSlow = kSramReadSlow | kBusWlogScope | kBusWlogAddr;
// Master clocks of a save-RAM byte: every board's window lies below $8000,
// in the banks with bit 6 set (FastROM in $C0 and up) or at $6000-$7FFF of
// the others (8).
RT_ALWAYS_INLINE inline uint32_t sram_speed(uint8_t bank, bool memsel) {
  return (bank & 0xC0) == 0xC0 && memsel ? 6 : 8;
}
// Work-RAM index of an access of N bytes (1 or 2), or -1 where the address
// is not work RAM or the bus flags in `slow` send it the full way: the
// low-RAM mirror in banks $00-$3F and $80-$BF below `low_end` ($2000 for a
// byte, $1FFF for a word, whose high byte at $2000 is a register), then
// banks $7E-$7F as one range of the 24-bit address (a subtraction and a
// compare, whose difference is the index; a word not at $FFFF, where it
// wraps). Native
// code's paced accesses give the bound kept with the bus flags
// (g_bus_bounds: 0 while the flags send them the full way), so that one
// compare tests both; for a known bank of the mirror (the direct page, the
// stack) that compare is all that is left.
inline constexpr uint32_t kLowRamByteEnd = 0x2000, kLowRamWordEnd = 0x1FFF;
template <int N>
RT_ALWAYS_INLINE inline int32_t wram_index(uint8_t bank, uint16_t offset, uint8_t slow, uint32_t low_end) {
  const uint32_t a = uint32_t(bank) << 16 | offset;
  // bank bit 6 clear and the offset below low_end (at most $2000), in one
  // compare: the mirror, which most computed addresses reach, first (no
  // address in $7E-$7F passes it)
  if ((a & 0x40FFFFu) < low_end) return offset;
  const uint32_t i = a - 0x7E0000u;
  if (i < 0x20000u) return (N == 2 && offset == 0xFFFF) || (g_hot_path.bus_flags & slow) ? -1 : int32_t(i);
  return -1;
}
RT_ALWAYS_INLINE inline int32_t wram8(uint8_t bank, uint16_t offset) {
  return wram_index<1>(bank, offset, 0, kLowRamByteEnd);
}
RT_ALWAYS_INLINE inline int32_t wram16(uint8_t bank, uint16_t offset) {
  return wram_index<2>(bank, offset, 0, kLowRamWordEnd);
}
// An offset the code knows (an absolute operand, whose bank is DB: a
// constant) below the mirror's end lies in the mirror in every bank with
// bit 6 clear, at its own index: one test of the bank (and the bound kept
// with the bus flags) stands for wram_index's ranges, which only banks with
// bit 6 set ($7E-$7F among them) take. The paced accesses run their
// work-RAM way on the constant index apart from the computed one's.
template <int N> RT_ALWAYS_INLINE inline bool wram_known_mirror(uint8_t bank, uint16_t offset, uint32_t low_end) {
  constexpr uint32_t kMirrorEnd = N == 2 ? kLowRamWordEnd : kLowRamByteEnd;
  return __builtin_constant_p(offset) && offset < kMirrorEnd && __builtin_expect(!(bank & 0x40), 1) &&
         offset < low_end;
}
// `plain`: the caller knows the bus flags clear (cpu_bus_plain), so neither
// they nor the bounds kept with them are read.
RT_ALWAYS_INLINE inline int32_t wram8_read(uint8_t bank, uint16_t offset, bool plain = false) {
  return plain ? wram8(bank, offset) : wram_index<1>(bank, offset, kBusNativeSlowRead, g_bus_bounds.read_low8);
}
RT_ALWAYS_INLINE inline int32_t wram16_read(uint8_t bank, uint16_t offset, bool plain = false) {
  return plain ? wram16(bank, offset) : wram_index<2>(bank, offset, kBusNativeSlowRead, g_bus_bounds.read_low16);
}
RT_ALWAYS_INLINE inline int32_t wram8_write(uint8_t bank, uint16_t offset, bool plain = false) {
  return plain ? wram8(bank, offset) : wram_index<1>(bank, offset, kBusSlowWrite, g_bus_bounds.write_low8);
}
RT_ALWAYS_INLINE inline int32_t wram16_write(uint8_t bank, uint16_t offset, bool plain = false) {
  return plain ? wram16(bank, offset) : wram_index<2>(bank, offset, kBusSlowWrite, g_bus_bounds.write_low16);
}
// The same test for a known offset (wram_known_mirror), a read's or a
// store's of N bytes.
template <int N> RT_ALWAYS_INLINE inline bool wram_read_known(uint8_t bank, uint16_t offset, bool plain) {
  const uint32_t end = N == 2 ? kLowRamWordEnd : kLowRamByteEnd;
  return wram_known_mirror<N>(bank, offset,
                              plain ? end : N == 2 ? g_bus_bounds.read_low16 : g_bus_bounds.read_low8);
}
template <int N> RT_ALWAYS_INLINE inline bool wram_write_known(uint8_t bank, uint16_t offset, bool plain) {
  const uint32_t end = N == 2 ? kLowRamWordEnd : kLowRamByteEnd;
  return wram_known_mirror<N>(bank, offset,
                              plain ? end : N == 2 ? g_bus_bounds.write_low16 : g_bus_bounds.write_low8);
}
// Memory as the short ways reach it: work RAM's and save RAM's stores and
// their words' loads go through a byte type of its own, which the compiler
// knows to be no field of the register record, no global and no pointer.
// A store through uint8_t might be any of them, so every field and global
// read after it was loaded again from memory (A, X, the clock, the next
// event, s->ram itself); a word loaded as two uint8_t bytes might read any
// field stored before it, so a run of `lda abs`/`sta abs` kept A, the clock
// and the open bus in the record at every instruction. One type for the
// stores and the word loads keeps them in order among themselves; every
// other access is a plain byte's or memcpy's, which may alias anything, so
// the order holds there too. The compiler merges the two bytes of a word
// into one load or one store.
enum class WramByte : uint8_t {};
RT_ALWAYS_INLINE inline void put8(uint8_t* p, uint8_t v) { *reinterpret_cast<WramByte*>(p) = WramByte(v); }
// A word stored little-endian.
RT_ALWAYS_INLINE inline void put16(uint8_t* p, uint16_t v) {
  WramByte* const b = reinterpret_cast<WramByte*>(p);
  b[0] = WramByte(uint8_t(v));
  b[1] = WramByte(uint8_t(v >> 8));
}
// A little-endian word of memory.
RT_ALWAYS_INLINE inline uint16_t le16(const uint8_t* p) {
  const WramByte* const b = reinterpret_cast<const WramByte*>(p);
  return uint16_t(uint8_t(b[0]) | uint8_t(b[1]) << 8);
}
inline void note(uint8_t bank, uint16_t offset) { *g_recomp_bus.cpu_bus_addr = uint32_t(bank) << 16 | offset; }
}  // namespace recomp_bus_detail

inline uint8_t cpu_read8(CpuState* s, uint8_t bank, uint16_t offset) {
  int32_t i = recomp_bus_detail::wram8(bank, offset);
  if (__builtin_expect(i < 0 || (g_hot_path.bus_flags & kBusSlowRead), 0)) return cpu_read8_full(s, bank, offset);
  recomp_bus_detail::note(bank, offset);
  return s->open_bus = s->ram[i];
}

inline uint16_t cpu_read16(CpuState* s, uint8_t bank, uint16_t offset) {
  int32_t i = recomp_bus_detail::wram16(bank, offset);
  if (__builtin_expect(i < 0 || (g_hot_path.bus_flags & kBusSlowRead), 0)) return cpu_read16_full(s, bank, offset);
  recomp_bus_detail::note(bank, offset);
  const uint16_t v = recomp_bus_detail::le16(s->ram + i);
  s->open_bus = uint8_t(v >> 8);
  return v;
}

inline void cpu_write8(CpuState* s, uint8_t bank, uint16_t offset, uint8_t value) {
  int32_t i = recomp_bus_detail::wram8(bank, offset);
  if (__builtin_expect(i < 0 || g_hot_path.bus_flags, 0)) return cpu_write8_full(s, bank, offset, value);
  recomp_bus_detail::note(bank, offset);
  s->open_bus = value;
  const uint8_t old = s->ram[i];
  recomp_bus_detail::put8(s->ram + i, value);
  wram_written_at(uint32_t(i));
  debug_on_wram_write_byte(uint32_t(i), old, value);
}

inline void cpu_write16(CpuState* s, uint8_t bank, uint16_t offset, uint16_t value) {
  int32_t i = recomp_bus_detail::wram16(bank, offset);
  if (__builtin_expect(i < 0 || g_hot_path.bus_flags, 0)) return cpu_write16_full(s, bank, offset, value);
  recomp_bus_detail::note(bank, offset);
  uint8_t* const p = s->ram + i;
  const uint16_t old = recomp_bus_detail::le16(p);
  recomp_bus_detail::put16(p, value);
  wram_written_at(uint32_t(i));
  s->open_bus = uint8_t(value >> 8);
  debug_on_wram_write_word(uint32_t(i), old, value);
}

// ---------------------------------------------------------------- [SECTION] the checking build

// A build with KIT_CHECK_ACCESSES defined (CMake: CYCLOVANE_CHECK_ACCESSES)
// makes every access that takes a short way - the work-RAM paths below, the
// ROM pages, long pointers read in one step, the kit's call and return
// slots, a block move's runs - the plain paced way as well, from the state
// as it stood, then puts the state back and takes the short way: both must leave the same value, memory, master clock and open
// bus, and the first that differs stops the program naming the access and
// the routine. The bus address is not compared: the short ways leave it
// alone where nothing reads it (see kBusNoteAddr).
#ifdef KIT_CHECK_ACCESSES
namespace kit_access_check {
// What the plain way left: the value read (or the memory stored), the
// master clock and the open bus.
struct Plain {
  uint32_t value;
  uint64_t master;
  uint8_t open_bus;
};
Plain read8(CpuState* s, uint8_t bank, uint16_t offset, int bus);  // bus -1: none given
Plain read16(CpuState* s, uint8_t bank, uint16_t offset, int bus);
Plain write8(CpuState* s, uint8_t bank, uint16_t offset, uint8_t value);
Plain write16(CpuState* s, uint8_t bank, uint16_t offset, uint16_t value);
// The same for n (1 or 2) bytes.
inline Plain read_n(int n, CpuState* s, uint8_t bank, uint16_t offset, int bus) {
  return n == 1 ? read8(s, bank, offset, bus) : read16(s, bank, offset, bus);
}
inline Plain write_n(int n, CpuState* s, uint8_t bank, uint16_t offset, uint16_t value) {
  return n == 1 ? write8(s, bank, offset, uint8_t(value)) : write16(s, bank, offset, value);
}
// A read-modify-write's store of n bytes: a word high byte first.
Plain write_rmw(int n, CpuState* s, uint8_t bank, uint16_t offset, uint16_t value);
// A read that a ROM page answers, the cartridge's way (n bytes).
Plain rom_read(CpuState* s, uint8_t bank, uint16_t offset, int n);
// The value found after the short way: memory at bank:offset (n bytes,
// little-endian), read without the bus.
uint32_t peek(const CpuState* s, uint8_t bank, uint16_t offset, int n);
// The plain ways of the kit's own short ways: a call's return address
// pushed (n bytes of value, the highest first, from sp down), a return's
// pulls (n bytes from sp + 1 up; the value little-endian), and a run of n
// bytes of a block move (each read from src:x, stored at dst:y, indexes
// stepping by step within mask, with fetch + 12 master clocks more; the
// value a digest of the bytes stored, as run_digest gives it).
Plain pushes(CpuState* s, uint16_t sp, uint32_t value, int n);
Plain pulls(CpuState* s, uint16_t sp, int n);
Plain move_run(CpuState* s, uint8_t dst, uint16_t y, uint8_t src, uint16_t x, uint32_t n, int step, uint16_t mask,
               uint32_t fetch);
uint32_t run_digest(const CpuState* s, uint8_t bank, uint16_t offset, uint32_t n, int step, uint16_t mask);
// Stops the program unless the short way left what the plain way did.
void same(const char* what, const CpuState* s, uint8_t bank, uint16_t offset, const Plain& plain, uint32_t value);
}  // namespace kit_access_check
#define KIT_ACCESS_PLAIN(expr) const kit_access_check::Plain kit_plain_ = kit_access_check::expr
#define KIT_ACCESS_SAME(what, bank, offset, value) kit_access_check::same(what, s, bank, offset, kit_plain_, value)
#else
#define KIT_ACCESS_PLAIN(expr) (void)0
#define KIT_ACCESS_SAME(what, bank, offset, value) (void)0
#endif

// A read outside work RAM: a ROM page learnt for the cartridge as it
// stands answers it in line (the region's time, the open bus the last
// byte), as the full path would; everything else takes the full path. The
// bus address is left alone, as work RAM's short ways leave it: the in-line
// way is taken only while no board watches it (kBusNoteAddr).
// How the paced accesses below call their full way out of line: on the
// record they were given (`Direct`), or through a policy of the caller's
// (a routine body that runs on a copy of the record publishes its copy
// first, guest_ops.h): out(s, f) runs f on the record the full way needs.
// A lambda of the in-line paths, forced in line with them (but under a
// sanitizer, forced_inline.h).
#if RT_SANITIZED_BUILD
#define KIT_LAMBDA
#else
#define KIT_LAMBDA __attribute__((always_inline))
#endif
namespace recomp_bus_detail {
struct Direct {
  static constexpr bool plain = false;  // the bus flags are read (see KitOutside)
  static constexpr bool memsel = false;  // MEMSEL is read (see KitOutside)
  template <class F> RT_ALWAYS_INLINE auto operator()(CpuState* s, F f) const { return f(s); }
};
}  // namespace recomp_bus_detail

template <class Out = recomp_bus_detail::Direct>
RT_ALWAYS_INLINE inline uint8_t cpu_read8_paced_other(CpuState* s, uint8_t bank, uint16_t offset, Out out = {}) {
  if (out.plain || !(g_hot_path.bus_flags & kBusNativeSlowRead))
    if (const uint8_t* p = recomp_bus_detail::rom_page(bank, offset)) {
      KIT_ACCESS_PLAIN(rom_read(s, bank, offset, 1));
      s->master_cycles += (bank & 0x80) && (out.memsel || g_memsel) ? 6 : 8;  // ROM: $8000-$FFFF
      const uint8_t v = s->open_bus = *p;
      KIT_ACCESS_SAME("ROM read8", bank, offset, v);
      return v;
    }
  return out(s, [&](CpuState* r) KIT_LAMBDA { return cpu_read8_paced_full(r, bank, offset); });
}
template <class Out = recomp_bus_detail::Direct>
RT_ALWAYS_INLINE inline uint16_t cpu_read16_paced_other(CpuState* s, uint8_t bank, uint16_t offset,
                                                              Out out = {}) {
  if ((out.plain || !(g_hot_path.bus_flags & kBusNativeSlowRead)) && (offset & 0xFFF) != 0xFFF)
    if (const uint8_t* p = recomp_bus_detail::rom_page(bank, offset)) {
      KIT_ACCESS_PLAIN(rom_read(s, bank, offset, 2));
      s->master_cycles += (bank & 0x80) && (out.memsel || g_memsel) ? 12 : 16;
      const uint16_t v = recomp_bus_detail::le16(p);
      s->open_bus = p[1];
      KIT_ACCESS_SAME("ROM read16", bank, offset, v);
      return v;
    }
  return out(s, [&](CpuState* r) KIT_LAMBDA { return cpu_read16_paced_full(r, bank, offset); });
}

// Save RAM from the pages the full way learns (RecompSramPages): a byte or
// word inside a learnt page, with the region's time, the bus address and
// the open bus (the last byte) as the full way leaves them. -1 (false for
// stores), and nothing done, where the page is not learnt, a word leaves it
// (the window's end, a mirror's wrap) or a pace log, write log or unread
// diagnostic watches. The full ways look here first (recomp_hw.cpp); in
// line, only the access sites whose operand names a bank of the save-RAM
// window do (GuestOps: Ea::sram): at every site that leaves work RAM the
// test would weigh on bodies that never reach save RAM.
namespace recomp_bus_detail {
// The bytes of N at bank:offset in a learnt page, or null; `plain`: the
// bus flags are known clear.
template <int N> RT_ALWAYS_INLINE inline uint8_t* sram_bytes(uint8_t bank, uint16_t offset, bool plain, uint32_t slow) {
  if (!plain && (g_hot_path.bus_flags & slow)) return nullptr;
  if (N == 2 && (offset & 0xFFF) == 0xFFF) return nullptr;
  return sram_page(bank, offset);
}
template <int N>
RT_ALWAYS_INLINE inline uint16_t sram_load(CpuState* s, const uint8_t* p, uint8_t bank, uint16_t offset, bool memsel) {
  s->master_cycles += N * sram_speed(bank, memsel);
  note(bank, offset);
  const uint16_t v = N == 1 ? p[0] : le16(p);
  s->open_bus = p[N - 1];
  return v;
}
template <int N> RT_ALWAYS_INLINE inline void sram_store(CpuState* s, uint8_t* p, uint8_t bank, uint16_t offset,
                                                         uint16_t value, bool memsel) {
  s->master_cycles += N * sram_speed(bank, memsel);
  note(bank, offset);
  if constexpr (N == 1) {
    put8(p, uint8_t(value));
    s->open_bus = uint8_t(value);
  } else {
    put16(p, value);
    s->open_bus = uint8_t(value >> 8);
  }
}
}  // namespace recomp_bus_detail
template <int N, class Out = recomp_bus_detail::Direct>
RT_ALWAYS_INLINE inline int32_t cpu_read_paced_sram(CpuState* s, uint8_t bank, uint16_t offset, Out out = {}) {
  const uint8_t* const p = recomp_bus_detail::sram_bytes<N>(bank, offset, out.plain, recomp_bus_detail::kSramReadSlow);
  if (!p) return -1;
  KIT_ACCESS_PLAIN(read_n(N, s, bank, offset, -1));
  const uint16_t v = recomp_bus_detail::sram_load<N>(s, p, bank, offset, out.memsel || g_memsel);
  KIT_ACCESS_SAME("save RAM read", bank, offset, v);
  return v;
}
// (The checking build's plain ways put back work RAM only: a store's check
// is the table test's.)
template <int N, class Out = recomp_bus_detail::Direct>
RT_ALWAYS_INLINE inline bool cpu_write_paced_sram(CpuState* s, uint8_t bank, uint16_t offset, uint16_t value,
                                                  Out out = {}) {
  uint8_t* const p = recomp_bus_detail::sram_bytes<N>(bank, offset, out.plain, recomp_bus_detail::kSramWriteSlow);
  if (!p) return false;
  recomp_bus_detail::sram_store<N>(s, p, bank, offset, value, out.memsel || g_memsel);
  return true;
}

// Work RAM always takes 8 master clocks per byte. The paced forms are
// native code's: their work-RAM paths note the bus address only where
// something reads it (kBusNoteAddr sends them the full way).
template <class Out = recomp_bus_detail::Direct>
RT_ALWAYS_INLINE inline uint8_t cpu_read8_paced_via(CpuState* s, uint8_t bank, uint16_t offset, Out out = {}) {
  const auto at = [&](uint32_t i) KIT_LAMBDA {
    KIT_ACCESS_PLAIN(read8(s, bank, offset, -1));
    s->master_cycles += 8;
    const uint8_t v = s->open_bus = s->ram[i];
    KIT_ACCESS_SAME("read8", bank, offset, v);
    return v;
  };
  if (recomp_bus_detail::wram_read_known<1>(bank, offset, out.plain)) return at(offset);
  int32_t i = recomp_bus_detail::wram8_read(bank, offset, out.plain);
  if (__builtin_expect(i < 0, 0)) return cpu_read8_paced_other(s, bank, offset, out);
  return at(uint32_t(i));
}

// The work-RAM parts of the paced word accesses, at i = wram16(bank,
// offset); `bus` (-1: none) only for the checking build. The index is
// known to be no negative one here: taken as unsigned, the address needs no
// widening of its sign (the paced byte accesses take it so too).
RT_ALWAYS_INLINE inline uint16_t cpu_read16_paced_wram(CpuState* s, int32_t i, [[maybe_unused]] uint8_t bank,
                                                              [[maybe_unused]] uint16_t offset, [[maybe_unused]] int bus) {
  KIT_ACCESS_PLAIN(read16(s, bank, offset, bus));
  s->master_cycles += 16;
  const uint8_t* const p = s->ram + uint32_t(i);
  const uint16_t v = recomp_bus_detail::le16(p);
  // The open bus is the high byte, loaded from where it lies: taken from the
  // word in a register it costs GCC three instructions (a move through a
  // register that has a high byte).
  s->open_bus = p[1];
  KIT_ACCESS_SAME("read16", bank, offset, v);
  return v;
}
RT_ALWAYS_INLINE inline void cpu_write16_paced_wram(CpuState* s, int32_t i, [[maybe_unused]] uint8_t bank,
                                                           [[maybe_unused]] uint16_t offset, uint16_t value) {
  KIT_ACCESS_PLAIN(write16(s, bank, offset, value));
  s->master_cycles += 16;
  uint8_t* const p = s->ram + uint32_t(i);
  const uint16_t old = recomp_bus_detail::le16(p);
  recomp_bus_detail::put16(p, value);
  wram_written_at(uint32_t(i));
  s->open_bus = uint8_t(value >> 8);
  debug_on_wram_write_word(uint32_t(i), old, value);
  KIT_ACCESS_SAME("write16", bank, offset, kit_access_check::peek(s, bank, offset, 2));
}

RT_ALWAYS_INLINE inline uint16_t cpu_read16_paced(CpuState* s, uint8_t bank, uint16_t offset) {
  int32_t i = recomp_bus_detail::wram16_read(bank, offset);
  if (__builtin_expect(i < 0, 0)) return cpu_read16_paced_other(s, bank, offset);
  return cpu_read16_paced_wram(s, i, bank, offset, -1);
}

// The same with the byte the data bus carried last (open bus where nothing
// answers).
template <class Out = recomp_bus_detail::Direct>
RT_ALWAYS_INLINE inline uint8_t cpu_read8_paced_bus_via(CpuState* s, uint8_t bank, uint16_t offset, uint8_t bus,
                                                              Out out = {}) {
  const auto at = [&](uint32_t i) KIT_LAMBDA {
    KIT_ACCESS_PLAIN(read8(s, bank, offset, bus));
    s->master_cycles += 8;
    const uint8_t v = s->open_bus = s->ram[i];
    KIT_ACCESS_SAME("read8", bank, offset, v);
    return v;
  };
  if (recomp_bus_detail::wram_read_known<1>(bank, offset, out.plain)) return at(offset);
  int32_t i = recomp_bus_detail::wram8_read(bank, offset, out.plain);
  if (__builtin_expect(i < 0, 0)) {
    s->open_bus = bus;
    return cpu_read8_paced_other(s, bank, offset, out);
  }
  return at(uint32_t(i));
}

RT_ALWAYS_INLINE inline uint16_t cpu_read16_paced(CpuState* s, uint8_t bank, uint16_t offset, uint8_t bus) {
  int32_t i = recomp_bus_detail::wram16_read(bank, offset);
  if (__builtin_expect(i < 0, 0)) {
    s->open_bus = bus;
    return cpu_read16_paced_other(s, bank, offset);
  }
  return cpu_read16_paced_wram(s, i, bank, offset, bus);
}

template <class Out = recomp_bus_detail::Direct>
RT_ALWAYS_INLINE inline void cpu_write8_paced_via(CpuState* s, uint8_t bank, uint16_t offset, uint8_t value,
                                                        Out out = {}) {
  const auto at = [&](uint32_t i) KIT_LAMBDA {
    KIT_ACCESS_PLAIN(write8(s, bank, offset, value));
    s->master_cycles += 8;
    s->open_bus = value;
    uint8_t* const p = s->ram + i;
    const uint8_t old = *p;
    recomp_bus_detail::put8(p, value);
    wram_written_at(i);
    debug_on_wram_write_byte(i, old, value);
    KIT_ACCESS_SAME("write8", bank, offset, kit_access_check::peek(s, bank, offset, 1));
  };
  if (recomp_bus_detail::wram_write_known<1>(bank, offset, out.plain)) return at(offset);
  int32_t i = recomp_bus_detail::wram8_write(bank, offset, out.plain);
  if (__builtin_expect(i < 0, 0))
    return out(s, [&](CpuState* r) KIT_LAMBDA { cpu_write8_paced_full(r, bank, offset, value); });
  at(uint32_t(i));
}

RT_ALWAYS_INLINE inline uint8_t cpu_read8_paced(CpuState* s, uint8_t bank, uint16_t offset) {
  return cpu_read8_paced_via(s, bank, offset);
}
RT_ALWAYS_INLINE inline uint8_t cpu_read8_paced(CpuState* s, uint8_t bank, uint16_t offset, uint8_t bus) {
  return cpu_read8_paced_bus_via(s, bank, offset, bus);
}
RT_ALWAYS_INLINE inline void cpu_write8_paced(CpuState* s, uint8_t bank, uint16_t offset, uint8_t value) {
  cpu_write8_paced_via(s, bank, offset, value);
}

RT_ALWAYS_INLINE inline void cpu_write16_paced(CpuState* s, uint8_t bank, uint16_t offset, uint16_t value) {
  int32_t i = recomp_bus_detail::wram16_write(bank, offset);
  if (__builtin_expect(i < 0, 0)) return cpu_write16_paced_full(s, bank, offset, value);
  cpu_write16_paced_wram(s, i, bank, offset, value);
}
