// 65816 operations on the register record, for native routines that are
// written instruction by instruction.
//
// `GuestOps` wraps a CpuState and gives one method per instruction: loads,
// stores, ADC/SBC (binary and decimal), logic, compares, INC/DEC, shifts and
// rotates, BIT, TSB/TRB, pushes and pulls, REP/SEP/XCE, flag changes and
// transfers. Each honours the live m and x widths and updates the flag bytes
// only: P is packed from them where an operation reads it (PHP, REP, SEP,
// XCE) and when the routine leaves (cpu_state.h). Memory operands are
// written as addressing modes:
//
//   k.lda(imm(0x10));    k.lda(dp(0x08));     k.sta(ab(0x4206));
//   k.lda(abx(0x0200));  k.sta(lng(0x7E2000)); k.lda(indly(0x82));
//
// Every data access goes through the paced bus, so its time is charged as it
// happens, and a read that meets open bus finds the instruction's last byte
// there, as after the fetches an interpreted instruction makes; instruction fetches and internal cycles belong to the block
// figures (recomp_kit.h). Each operation takes the widths it runs at as
// template arguments where the generator knows them (see "widths" below),
// and reads the live m and x where it does not. The semantics are the interpreter's: direct-page
// and stack addresses wrap at 16 bits in bank 0, every other 16-bit operand
// carries into the next bank at $FFFF, emulation-mode pushes stay in page 1,
// TXS/TCS copy all 16 bits.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "runtime/cpu_state.h"
#include "runtime/forced_inline.h"
#include "runtime/recomp_hw.h"

// The ROM speed a body's blocks are charged at: read at every block, or
// known for the whole body (its copies for either speed, KIT_FETCH_SPEED).
inline constexpr uint8_t kKitFetchAsRead = 0, kKitFetchSlow = 1, kKitFetchFast = 2;

namespace kit {

// ---------------------------------------------------------------- [SECTION] operands

// The memory-operand forms convert to their address, so a typed name of the
// memory map (`inline constexpr kit::Abs INIDISP = kit::ab(0x2100)`) is both
// an operand, k.sta(INIDISP), and a number.
// clang-format off
struct Imm { uint16_t v; };                                          // #v (8 or 16 bits by the register's width)
struct Dp { uint8_t o; constexpr operator uint8_t() const { return o; } };     // dp
struct DpX { uint8_t o; };                                           // dp,X
struct DpY { uint8_t o; };                                           // dp,Y
struct Abs { uint16_t o; constexpr operator uint16_t() const { return o; } };  // abs (in DB)
struct AbsX { uint16_t o; };                                         // abs,X
struct AbsY { uint16_t o; };                                         // abs,Y
struct Long { uint32_t a; constexpr operator uint32_t() const { return a; } }; // long
struct LongX { uint32_t a; };                                        // long,X
struct SramLong { uint32_t a; };                                     // long, in a bank of the save-RAM window
struct SramLongX { uint32_t a; };                                    // long,X, the same
struct DpInd { uint8_t o; };                                         // (dp)
struct DpIndX { uint8_t o; };                                        // (dp,X)
struct DpIndY { uint8_t o; };                                        // (dp),Y
struct DpIndLong { uint8_t o; };                                     // [dp]
struct DpIndLongY { uint8_t o; };                                    // [dp],Y
struct KitLongPointerSeen;
struct DpIndLongYSeen { uint8_t o; KitLongPointerSeen& seen; };      // [dp],Y read again in a loop (below)
struct Sr { uint8_t o; };                                            // sr,S
struct SrIndY { uint8_t o; };                                        // (sr,S),Y
// clang-format on

constexpr Imm imm(uint16_t v) { return {v}; }
constexpr Dp dp(uint8_t o) { return {o}; }
constexpr DpX dpx(uint8_t o) { return {o}; }
constexpr DpY dpy(uint8_t o) { return {o}; }
constexpr Abs ab(uint16_t o) { return {o}; }
constexpr AbsX abx(uint16_t o) { return {o}; }
constexpr AbsY aby(uint16_t o) { return {o}; }
constexpr Long lng(uint32_t a) { return {a}; }
constexpr LongX lngx(uint32_t a) { return {a}; }
constexpr SramLong sram_lng(uint32_t a) { return {a}; }
constexpr SramLongX sram_lngx(uint32_t a) { return {a}; }
constexpr DpInd ind(uint8_t o) { return {o}; }
constexpr DpIndX indx(uint8_t o) { return {o}; }
constexpr DpIndY indy(uint8_t o) { return {o}; }
constexpr DpIndLong indl(uint8_t o) { return {o}; }
constexpr DpIndLongY indly(uint8_t o) { return {o}; }
constexpr DpIndLongYSeen indly(uint8_t o, KitLongPointerSeen& seen) { return {o, seen}; }
constexpr Sr sr(uint8_t o) { return {o}; }
constexpr SrIndY sry(uint8_t o) { return {o}; }

// A long pointer that a body reads through again and again ([dp],Y reads
// in a body's loop, or several through one pointer, which the generator
// names with a static thread-local of this type, one per pointer:
// indly(0x88, kit_seen_88_)). It holds the four direct-page bytes from the
// pointer's own on, as they were when the pointer was last read the full
// way, and what that pointer's bank tells: Y below `room` keeps a word at
// pointer + Y in work RAM's low mirror (banks $00-$3F, $80-$BF, offsets
// below $1FFF) or within bank $7E or $7F (offsets below $FFFF), at work-RAM
// index `base` + Y. A read checks the bytes in memory against `key` and Y
// against `room`, nothing else: whatever changed the pointer since (a store
// of the loop, code out of line, an event step, a yield and the way back in)
// shows as other bytes, and the read takes the full way and learns the
// pointer again. `room` 0 (as one starts) sends every read the full way.
// The fourth byte (the one after the pointer) is compared too: it only
// costs a read the full way where it changes.
// A pointer into plain ROM keeps `room` 0 and says instead: Y below
// `rom_room` keeps a word at pointer + Y within the pointer's ROM page, at
// `rom` + Y, while the paced reads' page table (rom_page) still holds the
// page at `rom_slot` for the mapping generation `generation`. Its reads test
// both besides, so a cartridge swapped or remapped, or the table started
// over for another, sends them the full way; work RAM's reads see nothing
// of it.
struct KitLongPointerSeen {
  uint32_t key = 0;
  uint32_t room = 0;
  uint32_t base = 0;
  uint32_t rom_room = 0;
  uint32_t generation = 0;
  const uint8_t* rom = nullptr;
  const uint8_t* rom_page = nullptr;
  const uint8_t* const* rom_slot = nullptr;
  RT_ALWAYS_INLINE void learn(uint32_t bytes) {
    const uint8_t bank = uint8_t(bytes >> 16);
    const uint32_t offset = bytes & 0xFFFF;
    uint32_t end = 0, area = 0;
    if (!(bank & 0x40)) end = recomp_bus_detail::kLowRamWordEnd;
    else if ((bank & 0xFE) == 0x7E) {
      end = 0xFFFF;
      area = uint32_t(bank & 1) << 16;
    }
    key = bytes;
    room = offset < end ? end - offset : 0;
    base = area + offset;
    rom_room = 0;
    if (room == 0) learn_rom(bytes & 0xFFFFFF);
  }
  [[gnu::noinline]] void learn_rom(uint32_t address) {
    RecompRomPages& r = g_recomp_rom_pages;
    const uint8_t* const* const slot = &r.page[address >> 12];
    if (!*slot || r.generation != *g_recomp_bus.mapping_generation) return;
    rom_slot = slot;
    rom_page = *slot;
    rom = rom_page + (address & 0xFFF);
    rom_room = 0xFFF - (address & 0xFFF);
    generation = r.generation;
  }
  // Whether a read at Y takes the ROM way (after the work-RAM test failed).
  RT_ALWAYS_INLINE bool in_rom(uint32_t bytes, uint32_t y) const {
    return bytes == key && y < rom_room && *rom_slot == rom_page && generation == *g_recomp_bus.mapping_generation;
  }
};

// The first of two stores made by one operation (GuestOps::vmadd_vram_word,
// two words; GuestOps::m7_store_pair, two bytes): its value, the second's
// rest of the block's charge and the first's rest less it.
struct KitStorePair {
  uint16_t first;
  uint32_t rest;
  uint32_t gap;
};

// A resolved operand address. `in_bank` marks direct-page and stack
// addresses, whose second byte wraps within bank 0. `bus` is the byte the
// data bus carried last before the access: the instruction's last operand
// byte, or the last byte of the pointer an indirect operand read. Native
// code fetches no instruction bytes, so a read that finds nothing driving
// the bus (open bus) is given it here. `sram`: the operand names a bank of
// the save-RAM window (sram_lng, sram_lngx, which the generator writes for
// long operands there), so the access looks at save RAM's learnt pages in
// line before anything else.
struct Ea {
  uint32_t a;
  bool in_bank;
  uint8_t bus;
  bool sram = false;
};

// ---------------------------------------------------------------- [SECTION] widths

// Every operation is forced in line: a body is a long run of them, and GCC
// left most out of line on its own (a call per instruction).
#define KIT_OP RT_ALWAYS_INLINE inline

// An operation's widths: 0 is the live width (the record's m or x, read when
// the operation runs); 8 or 16 a width the generator knows from the listing
// at that instruction, so the width tests fold away. The generated bodies
// name both, accumulator first: k.lda<16, 8>(indy(0x9F)), k.iny<16, 8>().
// A build with KIT_CHECK_WIDTHS defined checks every known width against
// the live one and stops at the first that differs.
[[noreturn]] void kit_width_mismatch(char which, int known, const CpuState* s);
template <int W> KIT_OP bool kit_narrow([[maybe_unused]] char which, uint8_t live, [[maybe_unused]] const CpuState* s) {
  static_assert(W == 0 || W == 8 || W == 16, "a width is 0 (live), 8 or 16");
  if constexpr (W == 0) {
    return live != 0;
  } else {
#ifdef KIT_CHECK_WIDTHS
    if ((live != 0) != (W == 8)) kit_width_mismatch(which, W, s);
#endif
    return W == 8;
  }
}

// Every flag an operation may compute (N, V, Z, C as P's bits).
inline constexpr unsigned kFlagsAll = 0xC3;
// A flag's bit in an operation's flags for the value it holds for the
// branch after it (GuestOps::flag_held).
constexpr unsigned kFlagsHeld(unsigned flag) { return flag << 8; }

// The record's eight bytes from m on (m, x, e, n, v, z, c, i: cpu_p) for
// each P in native mode (e clear), as cpu_p_to_mirrors sets them.
struct KitPBytes {
  uint64_t w[256];
  constexpr KitPBytes() : w() {
    constexpr int kBit[8] = {5, 4, -1, 7, 6, 1, 0, 2};  // P's bit of each byte; e has none
    for (int p = 0; p < 256; p++)
      for (int b = 0; b < 8; b++)
        if (kBit[b] >= 0 && (p >> kBit[b] & 1))
          w[p] |= uint64_t(1) << (std::endian::native == std::endian::little ? 8 * b : 8 * (7 - b));
  }
};
inline constexpr KitPBytes kit_p_bytes;

// ---------------------------------------------------------------- [SECTION] operations

// The record a body runs on. A generated body keeps the fields that its
// operations change all the time - A, X, Y, S, the N V Z C flags, the open
// bus and the clocks - in a copy of its own (`s`, KIT_OWN_RECORD in
// routine_kit.h) whose address never leaves the body: the compiler keeps
// them in host registers, across stores to work RAM and calls out of line
// alike, and leaves out stores that nothing reads (the open bus of one
// access that the next replaces). Every other field (D, DB, PB, P, m, x, e,
// I, D's flag, the return kind) the operations read and write on the
// caller's record (`rec`), where they rarely change. Whatever runs out of
// line - an access the full way, the event step, a call, a return, the
// interpreter - runs on the record: the copy's fields are published to it
// first and taken back after (`outside`); every way out of the body
// publishes them. Code written by hand runs on the record itself
// (s == rec), where both steps are nothing.
// Whether bodies may keep a record of their own: not in the checking build
// and the sanitizer build, which run every body on the record
// (KIT_OWN_RECORD in routine_kit.h), so that nothing of the copies is built.
#if defined(KIT_CHECK_ACCESSES) || RT_SANITIZED_BUILD
#define KIT_OWN_RECORDS 0
#else
#define KIT_OWN_RECORDS 1
#endif
inline constexpr bool kKitOwnRecords = KIT_OWN_RECORDS;

// The N V Z C flag bytes of one record into another.
RT_ALWAYS_INLINE inline void kit_flags_copy(CpuState* to, const CpuState* from) {
  to->flag_n = from->flag_n;
  to->flag_v = from->flag_v;
  to->flag_z = from->flag_z;
  to->flag_c = from->flag_c;
}
// Every field a body keeps in its own record.
RT_ALWAYS_INLINE inline void kit_hot_copy(CpuState* to, const CpuState* from) {
  to->A = from->A;
  to->X = from->X;
  to->Y = from->Y;
  to->S = from->S;
  kit_flags_copy(to, from);
  to->open_bus = from->open_bus;
  to->cycles = from->cycles;
  to->master_cycles = from->master_cycles;
  to->block_start_master = from->block_start_master;
}
// The body's fields (in `s`) to the record, and back; nothing where the
// body runs on the record itself.
RT_ALWAYS_INLINE inline void kit_publish(const CpuState* s, CpuState* rec) {
  if constexpr (kKitOwnRecords)
    if (s != rec) kit_hot_copy(rec, s);
}
RT_ALWAYS_INLINE inline void kit_take_back(CpuState* s, const CpuState* rec) {
  if constexpr (kKitOwnRecords)
    if (s != rec) kit_hot_copy(s, rec);
}
// The shadow frame of a callee taken into its caller's body
// (Routine::jsr_fused), pushed only where the callee goes out of line: code
// in line never looks at the shadow stack, and everything out of line finds
// the frames as a call through the callee's entry leaves them. A callee
// taken into one that is taken in too names that one's frame (`outer`),
// pushed first. It comes back the common way with `in_line` set (its fields
// where the caller keeps them), popping its frame where it was pushed.
//
// A generated body a native call enters (the row's in-line entry, or a call
// into the body) defers its frame the same way (`entered`): its name and
// kind are the entry's, and its common return publishes as entered bodies do.
struct KitFusedFrame {
  const void* callee;  // its RoutineVariants (routine_kit.h), for the frame's name
  KitFusedFrame* outer;
  uint16_t entry_s;
  bool pushed = false;
  bool in_line = false;
  uint8_t kind = 2;  // the return kind the frame records (an entered frame's: 2 or 3)
  // An entered frame's name; null for a callee taken in, named by its copy
  // for the bank.
  const char* name = nullptr;
  bool entered() const { return name != nullptr; }
};
// The deferred frame of a body a native call entered, named by its entry.
inline KitFusedFrame entered_frame(const char* name, uint16_t entry_s, uint8_t kind, KitFusedFrame* outer) {
  KitFusedFrame f{nullptr, outer, entry_s};
  f.kind = kind;
  f.name = name;
  return f;
}
// The frame an entry defers (kit_enter_called, kit_enter_deferred), for the
// body's routine to take as it is built (KitEntry::deferred): handed over
// here, as a body's entry takes no pointer beside its facts.
inline KitFusedFrame* g_kit_deferred_frame = nullptr;
// The frame a call row's in-line entry defers (kit_enter_called). One is
// enough: such an entry is reached only by a native call going out of line,
// which has pushed every deferred frame of its caller first, so the frame
// held here is unpushed only while the innermost such body runs (and the
// callees it takes in). It is marked pushed again where that body returns,
// for the caller whose own frame this was (pushed before its call). Kept
// here rather than on the entry's stack, the entry needs no frame of its own
// and its short body no saved registers.
inline KitFusedFrame g_kit_called_frame{nullptr, nullptr, 0};
// Pushes the frames not pushed yet, the outermost first, each named by the
// callee's copy for the bank `rec` runs in (recomp_kit.cpp).
[[gnu::cold]] void kit_push_fused_frames(KitFusedFrame* frame, const CpuState* rec);
RT_ALWAYS_INLINE inline void kit_fused_frames_out(KitFusedFrame* frame, const CpuState* rec) {
  if (frame && !frame->pushed) kit_push_fused_frames(frame, rec);
}
// The same push where it is the common way: a body with a loop pushes the
// frame its entry deferred before its first block. Through the cold
// function every block after it was cold too: GCC laid the whole body apart
// and kept its registers on the host stack.
void kit_push_entry_frames(KitFusedFrame* frame, const CpuState* rec);
RT_ALWAYS_INLINE inline void kit_entry_frames_out(KitFusedFrame* frame, const CpuState* rec) {
  if (frame && !frame->pushed) kit_push_entry_frames(frame, rec);
}

// f(rec) with the body's fields published before and taken back after: the
// way out of line of a body's accesses (recomp_hw.h) and operations.
struct KitOutside {
  CpuState* rec;
  // The body runs on a plain bus (GuestOps::usual_modes): its short ways
  // skip the bus flags and their bounds (recomp_hw.h).
  bool plain = false;
  // MEMSEL is known set (a body written for FastROM, GuestOps::fetch_speed):
  // ROM reads are timed without reading it.
  bool memsel = false;
  // The frame of a callee taken into its caller, where the body is one
  // (pushed first: KitFusedFrame).
  KitFusedFrame* fused = nullptr;
  template <class F> RT_ALWAYS_INLINE auto operator()(CpuState* s, F f) const {
    kit_fused_frames_out(fused, rec);
    kit_publish(s, rec);
    if constexpr (std::is_void_v<decltype(f(rec))>) {
      f(rec);
      kit_take_back(s, rec);
    } else {
      const auto v = f(rec);
      kit_take_back(s, rec);
      return v;
    }
  }
};

struct GuestOps {
  CpuState* s;    // the fields the operations change all the time (see above)
  CpuState* rec;  // the record: every other field, and what code out of line sees

  // Whether the body runs in the game's usual modes - D = 0, decimal mode
  // off, native mode - on a plain bus (no bus flag set: cpu_bus_plain),
  // where its direct page addresses, binary arithmetic, native stack and
  // the short ways into work RAM and ROM are known as the operations are
  // compiled. A generated body sets it where it has found them so
  // (KIT_USUAL_MODES, routine_kit.h) and leaves the rest to the interpreter
  // wherever guest code may have changed them and they are not
  // (KIT_USUAL_MODES_AFTER). Code out of line and code written by hand read
  // the record and the flags.
  bool usual_modes = false;
  // The ROM speed its blocks are charged at (kKitFetch*): known in a body
  // written for one speed (KIT_FETCH_SPEED), which stores to no MEMSEL
  // itself and checks the speed again after every call; there MEMSEL is
  // known set for FastROM.
  uint8_t fetch_speed = kKitFetchAsRead;
  // Set in a callee taken into its caller's body (Routine::jsr_fused): its
  // shadow frame, pushed where it goes out of line, and how it came back.
  // Null everywhere else (Routine::copy, runs_on).
  KitFusedFrame* fused = nullptr;
  // The flag an operation holds for the branch after it (see set_nz8).
  bool flag_held = false;
  // DB as the body last took it from the record (`held_db`), where it holds
  // it (`db_held`): a body in the usual modes takes it at its entry and
  // again wherever code it does not see may have changed it (after a call,
  // a stretch of the interpreter or an event step: KIT_USUAL_MODES_AFTER,
  // Routine::block), and PLB sets both. DB is a byte, and a store of any
  // type may alias a byte of the record: read there, it was loaded again
  // after every store, with the bank's test and merge, at every absolute
  // operand. Held, it stays in a host register, and the tests of its bank
  // after the first fold.
  bool db_held = false;
  uint8_t held_db = 0;

  explicit GuestOps(CpuState* state) : s(state), rec(state) {}

  KIT_OP uint16_t direct_page() const { return usual_modes ? 0 : rec->D; }
  KIT_OP uint8_t data_bank() const { return db_held ? held_db : rec->DB; }
  KIT_OP void hold_db() {
    held_db = rec->DB;
    db_held = true;
  }
  // DB taken again where it may have changed out of the body's sight.
  KIT_OP void db_again() { held_db = rec->DB; }
  KIT_OP bool decimal_mode() const { return !usual_modes && rec->flag_d; }
  KIT_OP bool emulation_mode() const { return !usual_modes && rec->e; }
  KIT_OP bool left_usual_modes() const { return rec->D != 0 || rec->flag_d || rec->e || !cpu_bus_plain(); }
  // The bounds of the short ways into low work RAM (g_bus_bounds), known on
  // a plain bus.
  KIT_OP uint32_t read_low16() const {
    return usual_modes ? recomp_bus_detail::kLowRamWordEnd : g_bus_bounds.read_low16;
  }
  KIT_OP uint32_t write_low8() const {
    return usual_modes ? recomp_bus_detail::kLowRamByteEnd : g_bus_bounds.write_low8;
  }

  // The body's fields to the record (every way out of the body), and the
  // frames of a callee taken in to the shadow stack.
  KIT_OP void publish() const {
    kit_fused_frames_out(fused, rec);
    kit_publish(s, rec);
  }
  // f(rec) with the copy published before and taken back after.
  template <class F> KIT_OP auto outside(F f) const { return KitOutside{rec, false, false, fused}(s, f); }
  KIT_OP KitOutside out() const { return KitOutside{rec, usual_modes, fetch_speed == kKitFetchFast, fused}; }

  // The accumulator (M) and index (X) widths of one operation: true for 8 bits.
  template <int M> KIT_OP bool m8() const { return kit_narrow<M>('m', rec->m, rec); }
  template <int X> KIT_OP bool x8() const { return kit_narrow<X>('x', rec->x, rec); }

  // -------- flags (the flag bytes; P is packed from them where it is read)
  //
  // F names the flags an operation computes, as P's bits (N $80, V $40,
  // Z $02, C $01): the generator leaves out those the next instructions of
  // the block set again before anything reads them (k.lda<8, 16, 0x00>
  // computes neither N nor Z). Left out, every flag the operation sets.
  //
  // A flag named again eight bits up (kFlagsHeld(flag)) goes to the
  // routine's own `flag_held` as well, for the conditional branch right
  // after the operation (KIT_BEQ_HELD ...): the generator names it where
  // that branch reads it, and leaves it out of the record's bytes where
  // nothing after the branch reads it before it is set again. The routine
  // object never has its address taken, so the value stays in a host
  // register and the branch tests it there; code out of line never sees
  // it.
  template <unsigned F = kFlagsAll> KIT_OP void set_nz8(uint8_t v) {
    if constexpr ((F & 0x82) == 0x82) {
      s->flag_n = v >> 7;
      s->flag_z = v == 0;
      hold<F, 0x80>(v & 0x80);
      hold<F, 0x02>(v == 0);
    } else {
      set_n<F>(v & 0x80);
      set_z<F>(v == 0);
    }
  }
  template <unsigned F = kFlagsAll> KIT_OP void set_nz16(uint16_t v) {
    if constexpr ((F & 0x82) == 0x82) {
      s->flag_n = uint8_t(v >> 15);
      s->flag_z = v == 0;
      hold<F, 0x80>(v & 0x8000);
      hold<F, 0x02>(v == 0);
    } else {
      set_n<F>(v & 0x8000);
      set_z<F>(v == 0);
    }
  }
  template <unsigned F, unsigned Flag> KIT_OP void hold(bool v) {
    if constexpr ((F & kFlagsHeld(Flag)) != 0) flag_held = v;
  }
  template <int M = 0> KIT_OP void set_nz_m(uint16_t v) { m8<M>() ? set_nz8(uint8_t(v)) : set_nz16(v); }
  template <int X = 0> KIT_OP void set_nz_x(uint16_t v) { x8<X>() ? set_nz8(uint8_t(v)) : set_nz16(v); }
  template <unsigned F = kFlagsAll> KIT_OP void set_c(bool c) {
    if constexpr ((F & 0x01) != 0) {
      s->flag_c = c;
    }
    hold<F, 0x01>(c);
  }
  template <unsigned F = kFlagsAll> KIT_OP void set_z(bool z) {
    if constexpr ((F & 0x02) != 0) {
      s->flag_z = z;
    }
    hold<F, 0x02>(z);
  }
  template <unsigned F = kFlagsAll> KIT_OP void set_v(bool v) {
    if constexpr ((F & 0x40) != 0) {
      s->flag_v = v;
    }
    hold<F, 0x40>(v);
  }
  template <unsigned F = kFlagsAll> KIT_OP void set_n(bool n) {
    if constexpr ((F & 0x80) != 0) {
      s->flag_n = n;
    }
    hold<F, 0x80>(n);
  }
  // A whole new P with the width rule: in emulation mode m and x stay set and
  // S stays in page 1; with x set the high bytes of X and Y are 0.
  // The record takes the flags, and a body that keeps its own N, V, Z and
  // C reads them back; in native mode, known in the usual modes, the eight
  // bytes from m on go in one store (kit_p_bytes).
  KIT_OP void set_p(uint8_t p) {
    if (usual_modes) {
      rec->P = p;
      const uint64_t w = kit_p_bytes.w[p];
      std::memcpy(&rec->m, &w, 8);
      rec->flag_d = (p >> 3) & 1;
      // A body's own N, V, Z and C straight from P, not read back from the
      // record's bytes just stored.
      if constexpr (kKitOwnRecords)
        if (s != rec) {
          s->flag_n = p >> 7;
          s->flag_v = (p >> 6) & 1;
          s->flag_z = (p >> 1) & 1;
          s->flag_c = p & 1;
        }
      width_rule();
      return;
    }
    if (emulation_mode()) p |= 0x30;
    rec->P = p;
    cpu_p_to_mirrors(rec);
    if constexpr (kKitOwnRecords)
      if (s != rec) kit_flags_copy(s, rec);
    width_rule();
  }
  // P packed from the flags as they stand: N, V, Z and C from the body's
  // own values (in host registers where the body keeps its own record), the
  // others from the record; any nonzero byte counts as set, as cpu_p counts
  // it (e takes no bit).
  // (On x86-64 as cpu_p gathers them: the copy's flags from wherever they
  // stand, a host register or the record.)
  KIT_OP uint8_t packed_p() const {
#if defined(__x86_64__) && defined(__GNUC__)
    uint32_t acc = 0;
    asm(CPU_P_GATHER_ASM_
        : [acc] "+r"(acc)
        : [n] "qm"(s->flag_n), [v] "qm"(s->flag_v), [m] "m"(rec->m), [x] "m"(rec->x), [d] "m"(rec->flag_d),
          [i] "m"(rec->flag_i), [z] "qm"(s->flag_z), [c] "qm"(s->flag_c)
        : "cc");
    return uint8_t(~acc);
#else
    return uint8_t(unsigned(s->flag_n != 0) << 7 | unsigned(s->flag_v != 0) << 6 | unsigned(rec->m != 0) << 5 |
                   unsigned(rec->x != 0) << 4 | unsigned(rec->flag_d != 0) << 3 | unsigned(rec->flag_i != 0) << 2 |
                   unsigned(s->flag_z != 0) << 1 | unsigned(s->flag_c != 0));
#endif
  }
  KIT_OP void width_rule() {
    if (emulation_mode()) s->S = uint16_t(0x0100 | (s->S & 0xFF));
    if (rec->x) {
      s->X &= 0xFF;
      s->Y &= 0xFF;
    }
  }
  // REP and SEP: the flags of the mask cleared (set), the others as they
  // stand, then the width rule, as set_p(P & ~mask) (set_p(P | mask)) leaves
  // them; the mask is the instruction's operand, so the tests fold away.
  template <bool Set> KIT_OP void change_p(uint8_t mask) {
    const uint8_t v = Set;
    if (mask & 0x01) s->flag_c = v;
    if (mask & 0x02) s->flag_z = v;
    if (mask & 0x04) rec->flag_i = v;
    if (mask & 0x08) rec->flag_d = v;
    if (mask & 0x40) s->flag_v = v;
    if (mask & 0x80) s->flag_n = v;
    if (mask & 0x20) rec->m = v;
    if (mask & 0x10) rec->x = v;
    if (emulation_mode()) rec->m = rec->x = 1;
    width_rule();
  }

  // -------- addresses
  KIT_OP Ea ea(Dp o) const { return {uint16_t(direct_page() + o.o), true, o.o}; }
  KIT_OP Ea ea(DpX o) const { return {uint16_t(direct_page() + o.o + s->X), true, o.o}; }
  KIT_OP Ea ea(DpY o) const { return {uint16_t(direct_page() + o.o + s->Y), true, o.o}; }
  KIT_OP Ea ea(Abs o) const { return {uint32_t(data_bank()) << 16 | o.o, false, uint8_t(o.o >> 8)}; }
  KIT_OP Ea ea(AbsX o) const {
    return {((uint32_t(data_bank()) << 16 | o.o) + s->X) & 0xFFFFFF, false, uint8_t(o.o >> 8)};
  }
  KIT_OP Ea ea(AbsY o) const {
    return {((uint32_t(data_bank()) << 16 | o.o) + s->Y) & 0xFFFFFF, false, uint8_t(o.o >> 8)};
  }
  KIT_OP Ea ea(Long o) const { return {o.a & 0xFFFFFF, false, uint8_t(o.a >> 16)}; }
  KIT_OP Ea ea(LongX o) const { return {(o.a + s->X) & 0xFFFFFF, false, uint8_t(o.a >> 16)}; }
  KIT_OP Ea ea(SramLong o) const { return {o.a & 0xFFFFFF, false, uint8_t(o.a >> 16), true}; }
  KIT_OP Ea ea(SramLongX o) const { return {(o.a + s->X) & 0xFFFFFF, false, uint8_t(o.a >> 16), true}; }
  KIT_OP Ea ea(DpInd o) {
    const uint16_t p = pointer16(uint16_t(direct_page() + o.o), o.o);
    return {uint32_t(data_bank()) << 16 | p, false, uint8_t(p >> 8)};
  }
  KIT_OP Ea ea(DpIndX o) {
    const uint16_t p = pointer16(uint16_t(direct_page() + o.o + s->X), o.o);
    return {uint32_t(data_bank()) << 16 | p, false, uint8_t(p >> 8)};
  }
  KIT_OP Ea ea(DpIndY o) {
    const uint16_t p = pointer16(uint16_t(direct_page() + o.o), o.o);
    return {((uint32_t(data_bank()) << 16 | p) + s->Y) & 0xFFFFFF, false, uint8_t(p >> 8)};
  }
  KIT_OP Ea ea(DpIndLong o) {
    const uint32_t p = pointer24(uint16_t(direct_page() + o.o), o.o);
    return {p, false, uint8_t(p >> 16)};
  }
  KIT_OP Ea ea(DpIndLongY o) {
    const uint32_t p = pointer24(uint16_t(direct_page() + o.o), o.o);
    return {(p + s->Y) & 0xFFFFFF, false, uint8_t(p >> 16)};
  }
  KIT_OP Ea ea(Sr o) const { return {uint16_t(s->S + o.o), true, o.o}; }
  KIT_OP Ea ea(SrIndY o) {
    const uint16_t p = pointer16(uint16_t(s->S + o.o), o.o);
    return {((uint32_t(data_bank()) << 16 | p) + s->Y) & 0xFFFFFF, false, uint8_t(p >> 8)};
  }
  // A bank-0 pointer; `bus` is the instruction's last byte. JMP (abs) reads
  // its pointer at abs, whose high byte it fetched last.
  KIT_OP uint16_t pointer16(uint16_t bank0_offset, uint8_t bus) { return rd16(Ea{bank0_offset, true, bus}); }
  KIT_OP uint16_t pointer16(uint16_t abs) { return pointer16(abs, uint8_t(abs >> 8)); }
  // The pointer of JMP (abs,X) and JSR (abs,X): in the program bank, at
  // abs + X wrapping within it.
  KIT_OP uint16_t program_pointer_x(uint16_t abs) {
    return rd16(Ea{uint32_t(rec->PB) << 16 | uint16_t(abs + s->X), true, uint8_t(abs >> 8)});
  }
  // A long pointer in low work RAM (where the direct page normally lies)
  // is read in one step: its three bytes' time, the open bus the bank byte,
  // as three reads there leave them.
  KIT_OP uint32_t pointer24(uint16_t bank0_offset, uint8_t bus) {
    if (__builtin_expect(uint32_t(bank0_offset) + 1 < read_low16(), 1)) {
      KIT_ACCESS_PLAIN(pulls(s, uint16_t(bank0_offset - 1), 3));
      const uint8_t* p = s->ram + bank0_offset;
      const uint8_t bank = p[2];
      const uint32_t v = uint32_t(bank) << 16 | recomp_bus_detail::le16(p);
      s->master_cycles += 24;
      s->open_bus = bank;
      KIT_ACCESS_SAME("pointer read", 0, bank0_offset, v);
      return v;
    }
    const uint32_t lo = cpu_read8_paced_bus_via(s, 0, bank0_offset, bus, out());
    const uint32_t hi = cpu_read8_paced_via(s, 0, uint16_t(bank0_offset + 1), out());
    const uint32_t bank = cpu_read8_paced_via(s, 0, uint16_t(bank0_offset + 2), out());
    return bank << 16 | hi << 8 | lo;
  }
  KIT_OP uint32_t pointer24(uint16_t abs) { return pointer24(abs, uint8_t(abs >> 8)); }

  // -------- paced data accesses
  KIT_OP uint8_t rd8(Ea e) {
    if (e.sram)
      if (const int32_t v = cpu_read_paced_sram<1>(s, uint8_t(e.a >> 16), uint16_t(e.a), out()); v >= 0)
        return uint8_t(v);
    return cpu_read8_paced_bus_via(s, uint8_t(e.a >> 16), uint16_t(e.a), e.bus, out());
  }
  // A read whose offset the body knows to lie in a register of the PPU, the
  // CPU or a DMA channel, in a system bank, hands over only the clocks and
  // the data bus (kit_unit_clock_read), where its stores do (unit_store_by);
  // elsewhere (work RAM in banks $7E-$7F among them) the paced way.
  KIT_OP bool unit_read_takes(Ea e) const { return (usual_modes || s == rec) && !(e.a & 0x400000); }
  template <int N, KitRegUnit U> KIT_OP uint16_t unit_read_by(uint8_t bank, uint16_t offset, uint8_t bus) {
    kit_fused_frames_out(fused, rec);
    const KitClockRead r =
        kit_unit_clock_read<N, U>()(rec, s->master_cycles, s->block_start_master, bank, offset, bus);
    s->master_cycles = r.clock;
    s->open_bus = uint8_t(r.value >> (8 * (N - 1)));
    return uint16_t(r.value);
  }
  template <int N> KIT_OP uint16_t unit_read(uint8_t bank, uint16_t offset, uint8_t bus) {
    switch (kit_register_unit(offset, N)) {
      case KitRegUnit::kPpu: return unit_read_by<N, KitRegUnit::kPpu>(bank, offset, bus);
      case KitRegUnit::kCpu: return unit_read_by<N, KitRegUnit::kCpu>(bank, offset, bus);
      case KitRegUnit::kDma: return unit_read_by<N, KitRegUnit::kDma>(bank, offset, bus);
      case KitRegUnit::kNone: break;
    }
    return 0;
  }
  // A store whose offset the body knows (an absolute operand) to a register
  // of the PPU, the CPU or a DMA channel goes straight to its unit's way
  // (cpu_write8_paced_unit, which takes a bank with bit 6 set, work RAM
  // among them, the full way): one call out of line, as any other store
  // outside work RAM. A long operand in bank $7E or $7F (`sta $7E211E`)
  // is work RAM at every offset: its index is known, and the store takes
  // work RAM's way in line (the bus flags' test alone).
  KIT_OP void wr8(Ea e, uint8_t v) {
    const uint8_t bank = uint8_t(e.a >> 16);
    const uint16_t offset = uint16_t(e.a);
    if (e.sram && cpu_write_paced_sram<1>(s, bank, offset, v, out())) return;
    if (__builtin_constant_p(offset) && kit_register_unit(offset, 1) != KitRegUnit::kNone &&
        !(__builtin_constant_p(bank) && (bank & 0xFE) == 0x7E))
      return unit_store<1>(bank, offset, v);
    cpu_write8_paced_via(s, bank, offset, v, out());
  }
  // The store of N bytes through unit U's way, out of line. In a system
  // bank only the clocks go out and the clock comes back
  // (kit_unit_clock_store): the store reads nothing else of the record. A
  // body that keeps a copy of the record takes it in the usual modes, where
  // no log or diagnostic (whose full way reads the whole record) is fed.
  // Whether a unit store in `bank` hands over only its clocks (the unit's
  // clock store); else it takes the paced unit way on the record.
  KIT_OP bool unit_store_takes(uint8_t bank) const { return (usual_modes || s == rec) && !(bank & 0x40); }
  // Whether a register store may take the full way, which reads the
  // record's registers (a diagnostic, a log): the instructions between two
  // stores made as one then stay between them.
  KIT_OP bool stores_read_registers() const {
    return (g_hot_path.bus_flags & (kBusDiagUnread | kBusPaceLog | kBusWlogScope | kBusWlogAddr)) != 0;
  }
  template <int N, KitRegUnit U> KIT_OP void unit_store_by(uint8_t bank, uint16_t offset, uint16_t v) {
    if (unit_store_takes(bank)) {
      kit_fused_frames_out(fused, rec);
      s->open_bus = N == 1 ? uint8_t(v) : uint8_t(v >> 8);
      s->master_cycles = kit_unit_clock_store<N, U>()(rec, s->master_cycles, s->block_start_master, bank, offset, v);
      return;
    }
    outside([&](CpuState* r) KIT_LAMBDA {
      if constexpr (N == 1) cpu_write8_paced_unit<U>(r, bank, offset, uint8_t(v));
      else cpu_write16_paced_unit<U>(r, bank, offset, v);
    });
  }
  template <int N> KIT_OP void unit_store(uint8_t bank, uint16_t offset, uint16_t v) {
    switch (kit_register_unit(offset, N)) {
      case KitRegUnit::kPpu: return unit_store_by<N, KitRegUnit::kPpu>(bank, offset, v);
      case KitRegUnit::kCpu: return unit_store_by<N, KitRegUnit::kCpu>(bank, offset, v);
      case KitRegUnit::kDma: return unit_store_by<N, KitRegUnit::kDma>(bank, offset, v);
      case KitRegUnit::kNone: break;
    }
  }
  // Two PPU stores of N bytes each of one block, the second right after the
  // first (KIT_STORE_PAIR, KIT_STORE_PAIR_AT_START), `rest` the second's
  // rest of the block's charge: where the first takes the common way one
  // call `made` makes both (handed `packed` and `handed`), else each store
  // takes its own way, as two unit_store_by would, the second's start from
  // the clock the first leaves. (Where the first was made in line and the
  // second is left over, the first's clock after it is the clock plus its
  // access.) Where `made` makes both, the second adds nothing past its
  // access, so the first's clock after it is the end less that access (a
  // pause the call paid at the first's start included). Without `made`
  // both are the body's.
  template <int N>
  KIT_OP void unit_store_pair(KitUnitClockStorePair made, uint8_t bank, uint16_t o1, uint16_t v1, uint16_t o2,
                              uint16_t v2, uint32_t packed, uint32_t handed, uint32_t rest) {
    if (made && unit_store_takes(bank)) {
      kit_fused_frames_out(fused, rec);
      s->open_bus = N == 1 ? uint8_t(v2) : uint8_t(v2 >> 8);
      const uint64_t clock = s->master_cycles;
      const uint64_t end = made(rec, clock, s->block_start_master, bank, packed, handed);
      if (__builtin_expect(end > 1, 1)) {
        s->master_cycles = end;
        s->block_start_master = end - 6 * N - rest;
        return;
      }
      if (end == 1) s->master_cycles = clock + 6 * N;  // the first made in line
      else unit_store_by<N, KitRegUnit::kPpu>(bank, o1, v1);
    } else {
      unit_store_by<N, KitRegUnit::kPpu>(bank, o1, v1);
    }
    s->block_start_master = s->master_cycles - rest;
    unit_store_by<N, KitRegUnit::kPpu>(bank, o2, v2);
  }
  // VMADD ($2116, at `o`) and then a VRAM data word ($2118): `pair` holds
  // the address, the data word's rest of the block's charge and the
  // address's rest less it, which KitUnitClockStores::vmadd_vram_word is
  // handed as the second's start.
  KIT_OP void vmadd_vram_word(Abs o, const KitStorePair& pair, uint16_t word) {
    unit_store_pair<2>(g_kit_unit_clock_stores.vmadd_vram_word, uint8_t(ea(o).a >> 16), 0x2116, pair.first, 0x2118,
                       word, uint32_t(word) << 16 | pair.first, pair.gap, pair.rest);
  }
  // Two mode-7 or colour port byte stores ($211B-$2122, the first at `o`,
  // the second at `o2`): `pair` holds the first's value and the second's
  // rest of the block's charge, which KitUnitClockStores::m7_pair is handed.
  KIT_OP void m7_store_pair(Abs o, const KitStorePair& pair, uint16_t o2, uint8_t second) {
    const uint32_t a = ea(o).a;
    const uint8_t first = uint8_t(pair.first);
    unit_store_pair<1>(g_kit_unit_clock_stores.m7_pair, uint8_t(a >> 16), uint16_t(a), first, o2, second,
                       uint32_t(second) << 24 | uint32_t(first) << 16 | uint32_t(uint8_t(o2)) << 8 | uint8_t(a),
                       pair.rest, pair.rest);
  }
  // Two byte reads of the mode-7 product, the second right after the first
  // (KIT_READ_PAIR): `first_rest` the first's rest of the block's charge,
  // `rest` the second's. Where one call makes both (KitUnitClockReads::
  // m7_product_pair) the clocks, the block's start and the bus stand as
  // the two reads leave them, and it returns their bytes (the first's low)
  // with bit 16 set; else 0, changing nothing the reads one by one would
  // not, and the body makes them so.
  KIT_OP uint32_t m7_product_pair(Abs o, uint16_t o2, uint32_t first_rest, uint32_t rest) {
    const Ea e = ea(o);
    const KitUnitClockReadPair made = g_kit_unit_clock_reads.m7_product_pair;
    if (!made || !unit_read_takes(e)) return 0;
    kit_fused_frames_out(fused, rec);
    const uint64_t clock = s->master_cycles;
    const KitClockRead r =
        made(rec, clock, clock - first_rest, uint8_t(e.a >> 16), uint32_t(o2) << 16 | uint16_t(e.a), rest);
    if (__builtin_expect(r.clock == 0, 0)) return 0;
    s->master_cycles = r.clock;
    s->block_start_master = clock + 6 - rest;
    s->open_bus = uint8_t(r.value >> 8);
    return uint32_t(r.value) | 0x10000;
  }
  // A word at $FFFF takes its second byte from $0000 of the same bank
  // (direct page, stack) or of the next bank (everything else).
  // What stays out of line here runs on operations over the record
  // (`outside`), so neither the routine's own object nor the body's record
  // ever has its address taken (routine_kit.h, Routine::copy).
  // Work RAM's test comes first: it leaves a word at $FFFF out, so only the
  // slower ways look for one.
  KIT_OP uint16_t rd16(Ea e) {
    const uint8_t bank = uint8_t(e.a >> 16);
    const uint16_t offset = uint16_t(e.a);
    if (e.sram)
      if (const int32_t v = cpu_read_paced_sram<2>(s, bank, offset, out()); v >= 0) return uint16_t(v);
    if (recomp_bus_detail::wram_read_known<2>(bank, offset, usual_modes))
      return cpu_read16_paced_wram(s, offset, bank, offset, e.bus);
    const int32_t i = recomp_bus_detail::wram16_read(bank, offset, usual_modes);
    if (__builtin_expect(i >= 0, 1)) return cpu_read16_paced_wram(s, i, bank, offset, e.bus);
    if (__builtin_expect(offset != 0xFFFF, 1)) {
      s->open_bus = e.bus;
      return cpu_read16_paced_other(s, bank, offset, out());
    }
    return outside([&](CpuState* r) KIT_LAMBDA { return GuestOps(r).rd16_wrapped(e); });
  }
  KIT_OP void wr16(Ea e, uint16_t v) {
    const uint8_t bank = uint8_t(e.a >> 16);
    const uint16_t offset = uint16_t(e.a);
    if (e.sram && cpu_write_paced_sram<2>(s, bank, offset, v, out())) return;
    if (__builtin_constant_p(offset) && kit_register_unit(offset, 2) != KitRegUnit::kNone &&
        !(__builtin_constant_p(bank) && (bank & 0xFE) == 0x7E))
      return unit_store<2>(bank, offset, v);
    if (recomp_bus_detail::wram_write_known<2>(bank, offset, usual_modes))
      return cpu_write16_paced_wram(s, offset, bank, offset, v);
    const int32_t i = recomp_bus_detail::wram16_write(bank, offset, usual_modes);
    if (__builtin_expect(i >= 0, 1)) return cpu_write16_paced_wram(s, i, bank, offset, v);
    outside([&](CpuState* r) KIT_LAMBDA {
      if (__builtin_expect(offset != 0xFFFF, 1)) return cpu_write16_paced_full(r, bank, offset, v);
      GuestOps(r).wr16_wrapped(e, v);
    });
  }
  // A read-modify-write stores its word high byte first, the low byte
  // last (what the bus carries after it).
  KIT_OP void wr16_high_first(Ea e, uint16_t v) {
    const uint8_t bank = uint8_t(e.a >> 16);
    const uint16_t offset = uint16_t(e.a);
    const uint8_t high_bank = offset == 0xFFFF && !e.in_bank ? uint8_t(bank + 1) : bank;
    cpu_write8_paced_via(s, high_bank, uint16_t(offset + 1), uint8_t(v >> 8), out());
    cpu_write8_paced_via(s, bank, offset, uint8_t(v), out());
  }
  [[gnu::noinline]] uint16_t rd16_wrapped(Ea e) {
    const uint8_t bank = uint8_t(e.a >> 16);
    const uint8_t lo = cpu_read8_paced(s, bank, 0xFFFF, e.bus);
    return uint16_t(lo | cpu_read8_paced(s, e.in_bank ? bank : uint8_t(bank + 1), 0) << 8);
  }
  [[gnu::noinline]] void wr16_wrapped(Ea e, uint16_t v) {
    const uint8_t bank = uint8_t(e.a >> 16);
    cpu_write8_paced(s, bank, 0xFFFF, uint8_t(v));
    cpu_write8_paced(s, e.in_bank ? bank : uint8_t(bank + 1), 0, uint8_t(v >> 8));
  }
  // After a store that may have written MEMSEL: a block is charged when it
  // starts, its fetches at the ROM speed in force then; the `bytes` code
  // bytes after the store are fetched at the speed the store set (6 master
  // clocks each in banks $80 and up with MEMSEL set, else 8).
  KIT_OP void memsel_rest(uint8_t before, uint32_t bytes) {
    if (__builtin_expect(g_memsel == before, 1) || rec->PB < 0x80) return;
    if (g_memsel) s->master_cycles -= 2 * bytes;
    else s->master_cycles += 2 * bytes;
  }

  template <int M = 0> KIT_OP uint16_t rd_m(Ea e) { return m8<M>() ? rd8(e) : rd16(e); }
  template <int X = 0> KIT_OP uint16_t rd_x(Ea e) { return x8<X>() ? rd8(e) : rd16(e); }
  // A read of an absolute operand: where the body knows its offset (the
  // listing's operand) to lie in a register of the PPU, the CPU or a DMA
  // channel, through unit_read; any other read through rd8/rd16. Decided on
  // the operand, not on the resolved address, so bodies whose addresses are
  // computed carry none of it.
  template <class O> KIT_OP uint16_t rd_operand(O, Ea e, bool byte) {
    if constexpr (std::is_same_v<O, Abs> || std::is_same_v<O, Long>) {
      const uint16_t offset = uint16_t(e.a);
      if (__builtin_constant_p(offset) && unit_read_takes(e)) {
        if (byte && kit_register_unit(offset, 1) != KitRegUnit::kNone)
          return uint8_t(unit_read<1>(uint8_t(e.a >> 16), offset, e.bus));
        if (!byte && kit_register_unit(offset, 2) != KitRegUnit::kNone)
          return unit_read<2>(uint8_t(e.a >> 16), offset, e.bus);
      }
    }
    return byte ? rd8(e) : rd16(e);
  }
  template <int M = 0> KIT_OP void wr_m(Ea e, uint16_t v) { m8<M>() ? wr8(e, uint8_t(v)) : wr16(e, v); }
  template <int X = 0> KIT_OP void wr_x(Ea e, uint16_t v) { x8<X>() ? wr8(e, uint8_t(v)) : wr16(e, v); }

  // Operands of loads, compares, logic, ADC/SBC and BIT. An indexed load
  // whose 8-bit index carries the address into the next page takes one cycle
  // more, charged here as it happens; with 16-bit indexes the cycle is always
  // taken and the block figure holds it.
  template <int X = 0, class O> KIT_OP Ea load_ea(O o) {
    const Ea e = ea(o);
    if constexpr (std::is_same_v<O, AbsX> || std::is_same_v<O, AbsY> || std::is_same_v<O, DpIndY>) {
      const uint16_t index = std::is_same_v<O, AbsX> ? s->X : s->Y;
      if (x8<X>() && uint8_t(e.a) < index) {
        s->cycles += 1;
        s->master_cycles += 6;
      }
    }
    return e;
  }
  template <int M = 0, int X = 0, class O> KIT_OP uint16_t get_m(O o) {
    if constexpr (std::is_same_v<O, Imm>) return m8<M>() ? o.v & 0xFF : o.v;
    else if constexpr (std::is_same_v<O, DpIndLongYSeen>) return rd_seen<M>(o);
    else return rd_operand(o, load_ea<X>(o), m8<M>());
  }
  // A [dp],Y read through a pointer the loop has seen (KitLongPointerSeen):
  // where its bytes and Y still allow, the pointer's three bytes' time and
  // its bank on the bus, then the work-RAM read at the index the bank gave,
  // as the full way leaves them; else the full way, which learns the
  // pointer. In the usual modes only (D = 0, a plain bus): there the
  // pointer is read from low work RAM in one step.
  template <int M> KIT_OP uint16_t rd_seen(DpIndLongYSeen o) {
    if (!usual_modes) return rd_m<M>(load_ea(DpIndLongY{o.o}));
    uint32_t bytes;
    std::memcpy(&bytes, s->ram + o.o, 4);
    const uint32_t y = s->Y;
    if (__builtin_expect(bytes != o.seen.key || y >= o.seen.room, 0)) {
      if (o.seen.in_rom(bytes, y)) return rd_seen_rom<M>(o, bytes, y);
      const Ea e = ea(DpIndLongY{o.o});
      // Learnt after the read, which learns the ROM page it reads.
      const uint16_t v = rd_m<M>(e);
      o.seen.learn(bytes);
      return v;
    }
    [[maybe_unused]] const uint8_t bank = uint8_t(bytes >> 16);
    [[maybe_unused]] const uint16_t offset = uint16_t(bytes + y);
    {
      KIT_ACCESS_PLAIN(pulls(s, uint16_t(o.o - 1), 3));
      s->master_cycles += 24;
      s->open_bus = bank;
      KIT_ACCESS_SAME("pointer read", 0, o.o, bytes & 0xFFFFFF);
    }
    // The bytes are addressed from one pointer at the unsigned index base +
    // Y: a signed index is widened again at every read, and an unsigned
    // index + 1 for the high byte wraps at 32 bits, a sum of its own.
    const uint8_t* const p = s->ram + (o.seen.base + y);
    if (m8<M>()) {
      KIT_ACCESS_PLAIN(read8(s, bank, offset, bank));
      s->master_cycles += 8;
      const uint8_t v = s->open_bus = p[0];
      KIT_ACCESS_SAME("read8", bank, offset, v);
      return v;
    }
    KIT_ACCESS_PLAIN(read16(s, bank, offset, bank));
    s->master_cycles += 16;
    const uint16_t v = recomp_bus_detail::le16(p);
    s->open_bus = p[1];  // the high byte, loaded where it lies (cpu_read16_paced_wram)
    KIT_ACCESS_SAME("read16", bank, offset, v);
    return v;
  }
  // The same through a pointer into ROM: the pointer's time and its bank on
  // the bus, then the ROM read with its time (FastROM where MEMSEL says so
  // in banks $80-$FF) and the last byte on the bus, as the full way's paced
  // ROM read leaves them.
  template <int M> KIT_OP uint16_t rd_seen_rom(DpIndLongYSeen o, uint32_t bytes, uint32_t y) {
    [[maybe_unused]] const uint8_t bank = uint8_t(bytes >> 16);
    [[maybe_unused]] const uint16_t offset = uint16_t(bytes + y);
    {
      KIT_ACCESS_PLAIN(pulls(s, uint16_t(o.o - 1), 3));
      s->master_cycles += 24;
      // The bank on the bus, which the ROM byte below replaces at once:
      // stored only where the checking build compares it.
#ifdef KIT_CHECK_ACCESSES
      s->open_bus = bank;
#endif
      KIT_ACCESS_SAME("pointer read", 0, o.o, bytes & 0xFFFFFF);
    }
    const uint8_t* const p = o.seen.rom + y;
    const bool fast = (bank & 0x80) && (out().memsel || g_memsel);
    if (m8<M>()) {
      KIT_ACCESS_PLAIN(rom_read(s, bank, offset, 1));
      s->master_cycles += fast ? 6 : 8;
      const uint8_t v = s->open_bus = p[0];
      KIT_ACCESS_SAME("ROM read8", bank, offset, v);
      return v;
    }
    KIT_ACCESS_PLAIN(rom_read(s, bank, offset, 2));
    s->master_cycles += fast ? 12 : 16;
    const uint16_t v = recomp_bus_detail::le16(p);
    s->open_bus = p[1];
    KIT_ACCESS_SAME("ROM read16", bank, offset, v);
    return v;
  }
  template <int X = 0, class O> KIT_OP uint16_t get_x(O o) {
    if constexpr (std::is_same_v<O, Imm>) return x8<X>() ? o.v & 0xFF : o.v;
    else return rd_operand(o, load_ea<X>(o), x8<X>());
  }

  // -------- stack (bank 0; page 1 in emulation mode)
  KIT_OP void push8(uint8_t v) {
    cpu_write8_paced_via(s, 0, s->S, v, out());
    s->S = emulation_mode() ? uint16_t(0x0100 | ((s->S - 1) & 0xFF)) : uint16_t(s->S - 1);
  }
  KIT_OP uint8_t pull8() {
    s->S = emulation_mode() ? uint16_t(0x0100 | ((s->S + 1) & 0xFF)) : uint16_t(s->S + 1);
    return cpu_read8_paced_via(s, 0, s->S, out());
  }
  // n bytes of v (2 or 3, the highest first, from S down) pushed in one
  // step while their slots are low work RAM in native mode and no bus
  // diagnostics watch: their time, the open bus the last byte and S, as n
  // byte pushes leave them. False: nothing done, the bytes go one by one.
  KIT_OP bool push_in_line(uint32_t v, int n) {
    const uint16_t sp = s->S;
    if (!(!emulation_mode() && sp >= n - 1 && sp < write_low8())) return false;
    KIT_ACCESS_PLAIN(pushes(s, sp, v, n));
    // From the slot of S down: a displacement, where an index of sp - (n - 1)
    // as an int would be widened at every push.
    uint8_t* slot = s->ram + sp - (n - 1);
    if (n == 3) recomp_bus_detail::put8(slot + 2, uint8_t(v >> 16));
    recomp_bus_detail::put16(slot, uint16_t(v));
    wram_written_at(uint32_t(sp - (n - 1)));  // a mark covers the three bytes
    s->master_cycles += 8 * uint32_t(n);
    s->open_bus = uint8_t(v);
    KIT_ACCESS_SAME("push", 0, uint16_t(sp - (n - 1)), kit_access_check::peek(s, 0, uint16_t(sp - (n - 1)), n));
    s->S = uint16_t(sp - n);
    return true;
  }
  // A word pushed (its high byte at S, the low at S - 1) or pulled (the
  // low byte from S + 1, the high from S + 2) in one step where the slots
  // allow (push_in_line), as two byte accesses leave it.
  KIT_OP void push16(uint16_t v) {
    if (__builtin_expect(push_in_line(v, 2), 1)) return;
    push8(uint8_t(v >> 8));
    push8(uint8_t(v));
  }
  KIT_OP uint16_t pull16() {
    const uint16_t sp = s->S;
    if (__builtin_expect(!emulation_mode() && uint32_t(sp) + 1 < read_low16(), 1)) {
      KIT_ACCESS_PLAIN(pulls(s, sp, 2));
      const uint16_t v = recomp_bus_detail::le16(s->ram + sp + 1);
      s->master_cycles += 16;
      s->open_bus = s->ram[sp + 2];
      KIT_ACCESS_SAME("pull16", 0, uint16_t(sp + 1), v);
      s->S = uint16_t(sp + 2);
      return v;
    }
    const uint8_t lo = pull8();
    return uint16_t(lo | pull8() << 8);
  }

  // -------- register results
  template <int M = 0, unsigned F = kFlagsAll> KIT_OP void put_a(uint16_t v) {
    if (m8<M>()) {
      s->A = uint16_t((s->A & 0xFF00) | (v & 0xFF));
      set_nz8<F>(uint8_t(v));
    } else {
      s->A = v;
      set_nz16<F>(v);
    }
  }
  template <int X = 0, unsigned F = kFlagsAll> KIT_OP void put_x(uint16_t& reg, uint16_t v) {
    if (x8<X>()) {
      reg = uint16_t(v & 0xFF);
      set_nz8<F>(uint8_t(v));
    } else {
      reg = v;
      set_nz16<F>(v);
    }
  }
  template <int M = 0> KIT_OP uint16_t a_m() const { return m8<M>() ? uint16_t(s->A & 0xFF) : s->A; }

  // -------- loads and stores
  template <int M = 0, int X = 0, unsigned F = kFlagsAll, class O> KIT_OP void lda(O o) { put_a<M, F>(get_m<M, X>(o)); }
  template <int M = 0, int X = 0, unsigned F = kFlagsAll, class O> KIT_OP void ldx(O o) {
    put_x<X, F>(s->X, get_x<X>(o));
  }
  template <int M = 0, int X = 0, unsigned F = kFlagsAll, class O> KIT_OP void ldy(O o) {
    put_x<X, F>(s->Y, get_x<X>(o));
  }
  template <int M = 0, int X = 0, class O> KIT_OP void sta(O o) { wr_m<M>(ea(o), s->A); }
  template <int M = 0, int X = 0, class O> KIT_OP void stx(O o) { wr_x<X>(ea(o), s->X); }
  template <int M = 0, int X = 0, class O> KIT_OP void sty(O o) { wr_x<X>(ea(o), s->Y); }
  template <int M = 0, int X = 0, class O> KIT_OP void stz(O o) { wr_m<M>(ea(o), 0); }

  // -------- arithmetic and logic
  template <int M = 0, int X = 0, unsigned F = kFlagsAll, class O> KIT_OP void adc(O o) {
    adc_value<M, F>(get_m<M, X>(o));
  }
  template <int M = 0, int X = 0, unsigned F = kFlagsAll, class O> KIT_OP void sbc(O o) {
    sbc_value<M, F>(get_m<M, X>(o));
  }
  template <int M = 0, int X = 0, unsigned F = kFlagsAll, class O> KIT_OP void and_(O o) {
    put_a<M, F>(uint16_t(s->A & get_m<M, X>(o)));
  }
  template <int M = 0, int X = 0, unsigned F = kFlagsAll, class O> KIT_OP void ora(O o) {
    put_a<M, F>(uint16_t(a_m<M>() | get_m<M, X>(o)));
  }
  template <int M = 0, int X = 0, unsigned F = kFlagsAll, class O> KIT_OP void eor(O o) {
    put_a<M, F>(uint16_t(a_m<M>() ^ get_m<M, X>(o)));
  }
  template <int M = 0, int X = 0, unsigned F = kFlagsAll, class O> KIT_OP void cmp(O o) {
    const uint16_t v = get_m<M, X>(o);
    compare<F>(a_m<M>(), v, m8<M>());
  }
  template <int M = 0, int X = 0, unsigned F = kFlagsAll, class O> KIT_OP void cpx(O o) {
    const uint16_t v = get_x<X>(o);
    compare<F>(s->X, v, x8<X>());
  }
  template <int M = 0, int X = 0, unsigned F = kFlagsAll, class O> KIT_OP void cpy(O o) {
    const uint16_t v = get_x<X>(o);
    compare<F>(s->Y, v, x8<X>());
  }
  template <int M = 0, int X = 0, unsigned F = kFlagsAll, class O> KIT_OP void bit(O o) {
    const uint16_t v = get_m<M, X>(o);
    const bool eight = m8<M>();
    set_z<F>((a_m<M>() & v) == 0);
    if constexpr (!std::is_same_v<O, Imm>) {
      set_n<F>(eight ? (v & 0x80) != 0 : (v & 0x8000) != 0);
      set_v<F>(eight ? (v & 0x40) != 0 : (v & 0x4000) != 0);
    }
  }

  template <unsigned F = kFlagsAll> KIT_OP void compare(uint16_t reg, uint16_t v, bool eight) {
    if (eight) {
      reg &= 0xFF;
      v &= 0xFF;
      set_nz8<F>(uint8_t(reg - v));
    } else {
      set_nz16<F>(uint16_t(reg - v));
    }
    set_c<F>(reg >= v);
  }

  // Decimal mode stays out of line: the game's code never runs it in a loop.
  template <int M = 0, unsigned F = kFlagsAll> KIT_OP void adc_value(uint16_t value) {
    if (__builtin_expect(decimal_mode(), 0))
      return outside([&](CpuState* r) KIT_LAMBDA { GuestOps(r).adc_decimal(value, m8<M>()); });
    const int c = s->flag_c ? 1 : 0;
    if (m8<M>()) {
      const int a = s->A & 0xFF, v = value & 0xFF;
      const int r = a + v + c;
      set_v<F>(!((a ^ v) & 0x80) && ((v ^ r) & 0x80));
      set_c<F>(r > 0xFF);
      s->A = uint16_t((s->A & 0xFF00) | (r & 0xFF));
      set_nz8<F>(uint8_t(r));
    } else {
      const int a = s->A, v = value;
      const int r = a + v + c;
      set_v<F>(!((a ^ v) & 0x8000) && ((v ^ r) & 0x8000));
      set_c<F>(r > 0xFFFF);
      s->A = uint16_t(r);
      set_nz16<F>(uint16_t(r));
    }
  }
  template <int M = 0, unsigned F = kFlagsAll> KIT_OP void sbc_value(uint16_t value) {
    if (__builtin_expect(decimal_mode(), 0))
      return outside([&](CpuState* r) KIT_LAMBDA { GuestOps(r).sbc_decimal(value, m8<M>()); });
    const int c = s->flag_c ? 1 : 0;
    if (m8<M>()) {
      const int a = s->A & 0xFF, w = ~value & 0xFF;
      const int r = a + w + c;
      set_v<F>(!((a ^ w) & 0x80) && ((w ^ r) & 0x80));
      set_c<F>(r > 0xFF);
      s->A = uint16_t((s->A & 0xFF00) | (r & 0xFF));
      set_nz8<F>(uint8_t(r));
    } else {
      const int a = s->A, w = ~value & 0xFFFF;
      const int r = a + w + c;
      set_v<F>(!((a ^ w) & 0x8000) && ((w ^ r) & 0x8000));
      set_c<F>(r > 0xFFFF);
      s->A = uint16_t(r);
      set_nz16<F>(uint16_t(r));
    }
  }

  [[gnu::noinline]] void adc_decimal(uint16_t value, bool eight) {
    const int c = s->flag_c ? 1 : 0;
    if (eight) {
      const int a = s->A & 0xFF, v = value & 0xFF;
      int lo = (a & 0x0F) + (v & 0x0F) + c;
      if (lo > 9) lo = ((lo + 6) & 0x0F) + 0x10;
      int r = (a & 0xF0) + (v & 0xF0) + lo;
      const bool overflow = !((a ^ v) & 0x80) && ((v ^ r) & 0x80);
      if (r > 0x9F) r += 0x60;
      set_v(overflow);
      set_c(r > 0xFF);
      s->A = uint16_t((s->A & 0xFF00) | (r & 0xFF));
      set_nz8(uint8_t(r));
    } else {
      const int a = s->A, v = value;
      int lo = (a & 0x0F) + (v & 0x0F) + c;
      if (lo > 9) lo = ((lo + 6) & 0x0F) + 0x10;
      int r1 = (a & 0xF0) + (v & 0xF0) + lo;
      if (r1 >= 0xA0) r1 = ((r1 + 0x60) & 0xFF) + 0x100;
      int r2 = (a & 0xF00) + (v & 0xF00) + r1;
      if (r2 >= 0xA00) r2 = ((r2 + 0x600) & 0xFFF) + 0x1000;
      int r = (a & 0xF000) + (v & 0xF000) + r2;
      const bool overflow = !((a ^ v) & 0x8000) && ((v ^ r) & 0x8000);
      if (r > 0x9FFF) r += 0x6000;
      set_v(overflow);
      set_c(r > 0xFFFF);
      s->A = uint16_t(r);
      set_nz16(uint16_t(r));
    }
  }

  [[gnu::noinline]] void sbc_decimal(uint16_t value, bool eight) {
    const int c = s->flag_c ? 1 : 0;
    if (eight) {
      const int a = s->A & 0xFF, w = ~value & 0xFF;
      int lo = (a & 0x0F) + (w & 0x0F) + c;
      if (lo < 0x10) lo = (lo - 6) & (lo < 6 ? 0x0F : 0x1F);
      int r = (a & 0xF0) + (w & 0xF0) + lo;
      const bool overflow = !((a ^ w) & 0x80) && ((w ^ r) & 0x80);
      if (r < 0x100) r -= 0x60;
      set_v(overflow);
      set_c(r > 0xFF);
      s->A = uint16_t((s->A & 0xFF00) | (r & 0xFF));
      set_nz8(uint8_t(r));
    } else {
      const int a = s->A, w = ~value & 0xFFFF;
      int lo = (a & 0x0F) + (w & 0x0F) + c;
      if (lo < 0x10) lo = (lo - 6) & (lo < 6 ? 0x0F : 0x1F);
      int r1 = (a & 0xF0) + (w & 0xF0) + lo;
      if (r1 < 0x100) r1 = (r1 - 0x60) & (r1 < 0x60 ? 0xFF : 0x1FF);
      int r2 = (a & 0xF00) + (w & 0xF00) + r1;
      if (r2 < 0x1000) r2 = (r2 - 0x600) & (r2 < 0x600 ? 0xFFF : 0x1FFF);
      int r = (a & 0xF000) + (w & 0xF000) + r2;
      const bool overflow = !((a ^ w) & 0x8000) && ((w ^ r) & 0x8000);
      if (r < 0x10000) r -= 0x6000;
      set_v(overflow);
      set_c(r > 0xFFFF);
      s->A = uint16_t(r);
      set_nz16(uint16_t(r));
    }
  }

  // -------- read-modify-write (memory at the width of m)
  // Work RAM is changed in one step while no bus diagnostics watch: one
  // look at the address for its read and its write, which leave the time
  // and open bus the two accesses would. A word is stored high byte first,
  // as the processor does (the order a register sees).
  template <int M = 0, class O, class F> KIT_OP void rmw(O o, F f) {
    if (m8<M>()) {
      rmw_bytes<1>(ea(o), f);
    } else {
      rmw_bytes<2>(ea(o), f);
    }
  }
  template <int N, class F> KIT_OP void rmw_bytes(Ea e, F f) {
    constexpr unsigned top = N == 1 ? 0x80u : 0x8000u;
    const uint8_t bank = uint8_t(e.a >> 16);
    const uint16_t offset = uint16_t(e.a);
    const int32_t i =
        N == 1 ? recomp_bus_detail::wram8_write(bank, offset, usual_modes)
               : recomp_bus_detail::wram16_write(bank, offset, usual_modes);
    if (__builtin_expect(i < 0, 0)) {
      if constexpr (N == 1) {
        wr8(e, uint8_t(f(rd8(e), top)));
      } else {
        wr16_high_first(e, uint16_t(f(rd16(e), top)));
      }
      return;
    }
    uint8_t* const p = s->ram + i;
    uint16_t v;
    {
      KIT_ACCESS_PLAIN(read_n(N, s, bank, offset, e.bus));
      v = N == 1 ? *p : recomp_bus_detail::le16(p);
      s->master_cycles += 8 * N;
      s->open_bus = uint8_t(v >> 8 * (N - 1));
      KIT_ACCESS_SAME("rmw read", bank, offset, v);
    }
    const uint16_t old = v;
    v = uint16_t(f(v, top));
    {
      KIT_ACCESS_PLAIN(write_rmw(N, s, bank, offset, v));
      s->master_cycles += 8 * N;
      if constexpr (N == 2) recomp_bus_detail::put16(p, v);
      else recomp_bus_detail::put8(p, uint8_t(v));
      wram_written_at(uint32_t(i));
      s->open_bus = uint8_t(v);  // a word's low byte is stored last
      if constexpr (N == 1) {
        debug_on_wram_write_byte(uint32_t(i), uint8_t(old), uint8_t(v));
      } else {
        debug_on_wram_write_word(uint32_t(i), old, v);
      }
      KIT_ACCESS_SAME("rmw write", bank, offset, kit_access_check::peek(s, bank, offset, N));
    }
  }
  template <unsigned F = kFlagsAll> KIT_OP uint16_t inc_value(uint16_t v, unsigned top) {
    return nz_width<F>(uint16_t(v + 1), top);
  }
  template <unsigned F = kFlagsAll> KIT_OP uint16_t dec_value(uint16_t v, unsigned top) {
    return nz_width<F>(uint16_t(v - 1), top);
  }
  template <unsigned F = kFlagsAll> KIT_OP uint16_t asl_value(uint16_t v, unsigned top) {
    set_c<F>(v & top);
    return nz_width<F>(uint16_t(v << 1), top);
  }
  template <unsigned F = kFlagsAll> KIT_OP uint16_t lsr_value(uint16_t v, unsigned top) {
    set_c<F>(v & 1);
    return nz_width<F>(uint16_t(v >> 1), top);
  }
  template <unsigned F = kFlagsAll> KIT_OP uint16_t rol_value(uint16_t v, unsigned top) {
    const bool c = s->flag_c;
    set_c<F>(v & top);
    return nz_width<F>(uint16_t(v << 1 | c), top);
  }
  template <unsigned F = kFlagsAll> KIT_OP uint16_t ror_value(uint16_t v, unsigned top) {
    const bool c = s->flag_c;
    set_c<F>(v & 1);
    return nz_width<F>(uint16_t(v >> 1 | (c ? top : 0)), top);
  }
  template <unsigned F = kFlagsAll> KIT_OP uint16_t nz_width(uint16_t v, unsigned top) {
    if (top == 0x80) {
      set_nz8<F>(uint8_t(v));
      return v & 0xFF;
    }
    set_nz16<F>(v);
    return v;
  }

  template <int M = 0, int X = 0, unsigned F = kFlagsAll, class O> KIT_OP void inc(O o) {
    rmw<M>(o, [this](uint16_t v, unsigned t) KIT_LAMBDA { return inc_value<F>(v, t); });
  }
  template <int M = 0, int X = 0, unsigned F = kFlagsAll, class O> KIT_OP void dec(O o) {
    rmw<M>(o, [this](uint16_t v, unsigned t) KIT_LAMBDA { return dec_value<F>(v, t); });
  }
  template <int M = 0, int X = 0, unsigned F = kFlagsAll, class O> KIT_OP void asl(O o) {
    rmw<M>(o, [this](uint16_t v, unsigned t) KIT_LAMBDA { return asl_value<F>(v, t); });
  }
  template <int M = 0, int X = 0, unsigned F = kFlagsAll, class O> KIT_OP void lsr(O o) {
    rmw<M>(o, [this](uint16_t v, unsigned t) KIT_LAMBDA { return lsr_value<F>(v, t); });
  }
  template <int M = 0, int X = 0, unsigned F = kFlagsAll, class O> KIT_OP void rol(O o) {
    rmw<M>(o, [this](uint16_t v, unsigned t) KIT_LAMBDA { return rol_value<F>(v, t); });
  }
  template <int M = 0, int X = 0, unsigned F = kFlagsAll, class O> KIT_OP void ror(O o) {
    rmw<M>(o, [this](uint16_t v, unsigned t) KIT_LAMBDA { return ror_value<F>(v, t); });
  }
  template <int M = 0, int X = 0, unsigned F = kFlagsAll, class O> KIT_OP void tsb(O o) {
    rmw<M>(o, [this](uint16_t v, unsigned) KIT_LAMBDA {
      set_z<F>((a_m<M>() & v) == 0);
      return uint16_t(v | a_m<M>());
    });
  }
  template <int M = 0, int X = 0, unsigned F = kFlagsAll, class O> KIT_OP void trb(O o) {
    rmw<M>(o, [this](uint16_t v, unsigned) KIT_LAMBDA {
      set_z<F>((a_m<M>() & v) == 0);
      return uint16_t(v & ~a_m<M>());
    });
  }

  // The accumulator forms: f is one of the *_value members.
  template <int M = 0, class F> KIT_OP void a_op(F f) {
    const bool eight = m8<M>();
    const uint16_t v = f(a_m<M>(), eight ? 0x80u : 0x8000u);
    s->A = eight ? uint16_t((s->A & 0xFF00) | v) : v;
  }
  template <int M = 0, int X = 0, unsigned F = kFlagsAll> KIT_OP void inc_a() {
    a_op<M>([this](uint16_t v, unsigned t) KIT_LAMBDA { return inc_value<F>(v, t); });
  }
  template <int M = 0, int X = 0, unsigned F = kFlagsAll> KIT_OP void dec_a() {
    a_op<M>([this](uint16_t v, unsigned t) KIT_LAMBDA { return dec_value<F>(v, t); });
  }
  template <int M = 0, int X = 0, unsigned F = kFlagsAll> KIT_OP void asl_a() {
    a_op<M>([this](uint16_t v, unsigned t) KIT_LAMBDA { return asl_value<F>(v, t); });
  }
  template <int M = 0, int X = 0, unsigned F = kFlagsAll> KIT_OP void lsr_a() {
    a_op<M>([this](uint16_t v, unsigned t) KIT_LAMBDA { return lsr_value<F>(v, t); });
  }
  template <int M = 0, int X = 0, unsigned F = kFlagsAll> KIT_OP void rol_a() {
    a_op<M>([this](uint16_t v, unsigned t) KIT_LAMBDA { return rol_value<F>(v, t); });
  }
  template <int M = 0, int X = 0, unsigned F = kFlagsAll> KIT_OP void ror_a() {
    a_op<M>([this](uint16_t v, unsigned t) KIT_LAMBDA { return ror_value<F>(v, t); });
  }
  template <int M = 0, int X = 0, unsigned F = kFlagsAll> KIT_OP void inx() { put_x<X, F>(s->X, uint16_t(s->X + 1)); }
  template <int M = 0, int X = 0, unsigned F = kFlagsAll> KIT_OP void iny() { put_x<X, F>(s->Y, uint16_t(s->Y + 1)); }
  template <int M = 0, int X = 0, unsigned F = kFlagsAll> KIT_OP void dex() { put_x<X, F>(s->X, uint16_t(s->X - 1)); }
  template <int M = 0, int X = 0, unsigned F = kFlagsAll> KIT_OP void dey() { put_x<X, F>(s->Y, uint16_t(s->Y - 1)); }

  // -------- pushes and pulls
  template <int M = 0, int X = 0> KIT_OP void pha() { m8<M>() ? push8(uint8_t(s->A)) : push16(s->A); }
  template <int M = 0, int X = 0> KIT_OP void phx() { x8<X>() ? push8(uint8_t(s->X)) : push16(s->X); }
  template <int M = 0, int X = 0> KIT_OP void phy() { x8<X>() ? push8(uint8_t(s->Y)) : push16(s->Y); }
  KIT_OP void php() { push8(packed_p()); }
  KIT_OP void phb() { push8(data_bank()); }
  KIT_OP void phk() { push8(rec->PB); }
  KIT_OP void phd() { push16(rec->D); }
  KIT_OP void pea(uint16_t v) { push16(v); }
  KIT_OP void pei(uint8_t o) { push16(pointer16(uint16_t(direct_page() + o), o)); }
  template <int M = 0, int X = 0, unsigned F = kFlagsAll> KIT_OP void pla() {
    put_a<M, F>(m8<M>() ? pull8() : pull16());
  }
  template <int M = 0, int X = 0, unsigned F = kFlagsAll> KIT_OP void plx() {
    put_x<X, F>(s->X, x8<X>() ? pull8() : pull16());
  }
  template <int M = 0, int X = 0, unsigned F = kFlagsAll> KIT_OP void ply() {
    put_x<X, F>(s->Y, x8<X>() ? pull8() : pull16());
  }
  KIT_OP void plp() { set_p(pull8()); }
  KIT_OP void plb() {
    held_db = rec->DB = pull8();
    set_nz8(held_db);
  }
  KIT_OP void pld() {
    rec->D = pull16();
    set_nz16(rec->D);
  }

  // -------- status
  KIT_OP void rep(uint8_t mask) { change_p<false>(mask); }
  KIT_OP void sep(uint8_t mask) { change_p<true>(mask); }
  KIT_OP void xce() {
    const uint8_t c = s->flag_c;
    set_c(rec->e);
    rec->e = c;
    usual_modes = false;  // until KIT_USUAL_MODES_AFTER finds them again
    set_p(packed_p());
  }
  KIT_OP void clc() { set_c(false); }
  KIT_OP void sec() { set_c(true); }
  KIT_OP void clv() { set_v(false); }
  KIT_OP void cli() { rec->flag_i = 0; }
  KIT_OP void sei() { rec->flag_i = 1; }
  KIT_OP void cld() { rec->flag_d = 0; }
  KIT_OP void sed() { rec->flag_d = 1; }

  // -------- transfers
  template <int M = 0, int X = 0, unsigned F = kFlagsAll> KIT_OP void tax() { put_x<X, F>(s->X, s->A); }
  template <int M = 0, int X = 0, unsigned F = kFlagsAll> KIT_OP void tay() { put_x<X, F>(s->Y, s->A); }
  template <int M = 0, int X = 0, unsigned F = kFlagsAll> KIT_OP void tsx() { put_x<X, F>(s->X, s->S); }
  template <int M = 0, int X = 0, unsigned F = kFlagsAll> KIT_OP void txy() { put_x<X, F>(s->Y, s->X); }
  template <int M = 0, int X = 0, unsigned F = kFlagsAll> KIT_OP void tyx() { put_x<X, F>(s->X, s->Y); }
  template <int M = 0, int X = 0, unsigned F = kFlagsAll> KIT_OP void txa() { put_a<M, F>(s->X); }
  template <int M = 0, int X = 0, unsigned F = kFlagsAll> KIT_OP void tya() { put_a<M, F>(s->Y); }
  KIT_OP void txs() { s->S = s->X; }
  KIT_OP void tcs() { s->S = s->A; }
  KIT_OP void tcd() {
    rec->D = s->A;
    set_nz16(rec->D);
  }
  KIT_OP void tdc() {
    s->A = rec->D;
    set_nz16(s->A);
  }
  KIT_OP void tsc() {
    s->A = s->S;
    set_nz16(s->A);
  }
  KIT_OP void xba() {
    s->A = uint16_t(s->A << 8 | s->A >> 8);
    set_nz8(uint8_t(s->A));
  }
};

}  // namespace kit
