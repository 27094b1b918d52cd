// The out-of-line part of the routine kit: the dispatcher's abort (block
// figures from instruction bytes: kit_block_cost.cpp).
#include "runtime/recomp_kit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

[[noreturn]] void kit_dispatch_leak(RoutineResult r, const char* name) {
  std::fprintf(stderr, "[recomp] non-local-return SKIP_%d leaked past void alias %s\n", int(r), name);
  std::fflush(stderr);
  std::abort();
}

// A known width that the live flags contradict (a build with
// KIT_CHECK_WIDTHS): the generator priced and shaped the instruction at a
// width it does not run at.
[[noreturn]] void kit::kit_width_mismatch(char which, int known, const CpuState* s) {
  std::fprintf(stderr, "[kit] %c is %d bits where the listing says %d: %s at PB $%02X (m %d x %d e %d)\n", which,
               (which == 'm' ? s->m : s->x) ? 8 : 16, known, g_last_recomp_func ? g_last_recomp_func : "?", s->PB,
               s->m, s->x, s->e);
  std::fflush(stderr);
  std::abort();
}

[[noreturn]] void kit_native_call_mismatch(const CpuState* s, uint32_t callee24) {
  std::fprintf(stderr, "[kit] %s calls $%06X at m %d x %d, which its row lacks: the live widths are not the listing's\n",
               g_last_recomp_func ? g_last_recomp_func : "?", unsigned(callee24 & 0xFFFFFF), s->m, s->x);
  std::fflush(stderr);
  std::abort();
}

[[noreturn]] void kit_held_return_changed(const CpuState* s, uint16_t site, uint32_t expect) {
  std::fprintf(stderr,
               "[kit] %s returns at $%04X, which stores nothing to the stack, and its return address is no longer "
               "$%06X (S $%04X)\n",
               g_last_recomp_func ? g_last_recomp_func : "?", site, unsigned(expect & 0xFFFFFF), s->S);
  std::fflush(stderr);
  std::abort();
}

namespace kit {
// The frames of callees taken into their callers that are not pushed yet,
// the outermost first, as jsr_native's entry pushes them (RecompStackPush:
// a native routine's entry S, a JSR's return frame).
namespace {
// The one frame, its outer ones pushed already.
inline void push_fused_frame(KitFusedFrame* frame, const CpuState* rec) {
  const char* name = frame->name ? frame->name : static_cast<const RoutineVariants*>(frame->callee)->copy_for(rec).name;
  frame->pushed = true;
  // (The call found no write log watching the pushes.) A full stack counts it.
  if (__builtin_expect(g_recomp_stack_top < kRecompStackMax, 1))
    recomp_stack_detail::push_word(name, kit_entry_frame_facts.w[frame->kind] | frame->entry_s);
  else recomp_stack_push_slow(name, 1);
}
[[gnu::noinline]] void push_fused_frames_from_outer(KitFusedFrame* frame, const CpuState* rec) {
  kit_push_fused_frames(frame->outer, rec);
  push_fused_frame(frame, rec);
}
}  // namespace

// Most often one frame is unpushed (the callee's; its caller's is pushed):
// that way keeps no register across a call.
void kit_push_entry_frames(KitFusedFrame* frame, const CpuState* rec) {
  if (__builtin_expect(frame->outer && !frame->outer->pushed, 0)) return push_fused_frames_from_outer(frame, rec);
  push_fused_frame(frame, rec);
}
// The cold name of the same push (the ways out of line).
void kit_push_fused_frames(KitFusedFrame* frame, const CpuState* rec) { kit_push_entry_frames(frame, rec); }
}  // namespace kit

// A call (or tail jump) to target24 through the dispatch table: its entry
// for the live m/x, else the interpreter there.
RoutineResult kit_call_through_table(CpuState* s, uint32_t target24) {
  // Entered by a tail jump (k.jump / k.jml), which armed its return context:
  // the table's routine takes the context in its prologue; without one the
  // interpreter goes on at the target with the context handed over, so none
  // is left armed for the next native prologue anywhere.
  if (g_bridge->tailcall_context_valid) {
    if (const RecompFunc f = kit_table_variant(s, target24)) return f(s);
    const uint16_t entry_s = g_bridge->tailcall_entry_s;
    const uint8_t kind = g_bridge->tailcall_hrv;
    cpu_tailcall_disarm();
    // The jump's site is not known here.
    return g_kit_interpreter.dispatch_tail(s, target24, target24, entry_s, kind);
  }
  // The call site, for the runtime's records: the return address the caller
  // pushed is the address of its call's last byte (JSR: site + 2, JSL:
  // site + 3). The stack lives in the low 8 KB of work RAM; it is read
  // directly so that the guest's open bus stays as the call left it.
  const uint8_t kind = s->host_return_valid;
  const uint16_t sp = s->S;
  const uint16_t pushed = uint16_t(s->ram[(sp + 1) & 0x1FFF] | s->ram[(sp + 2) & 0x1FFF] << 8);
  const uint32_t site_bank = kind == 3 ? s->ram[(sp + 3) & 0x1FFF] : s->PB;
  const uint32_t site24 = site_bank << 16 | uint16_t(pushed - (kind == 3 ? 3 : 2));
  return kit_call_table(s, target24, site24, kind);
}

RoutineResult kit_call_through_table_keeping(CpuState* s, uint32_t target24, KitKeptEntries& kept) {
  if (!g_bridge->tailcall_context_valid) {
    // What cpu_dispatch_call_pc_pushed would find first and call.
    const DispatchEntry* row = cpu_dispatch_plain_row(target24);
    const int mx = (s->m & 1) << 1 | (s->x & 1);
    if (const RecompFunc f = row ? row->variant[mx] : nullptr) {
      const uint32_t key = g_hot_path.dispatch_generation | (target24 >> 16 & 0xFF);
      if (kept.key != key) kept = KitKeptEntries{key, nullptr, {}, {}, kept.by_width};
      // Every width the row has, as the lookup would find it at each. The
      // row's in-line entry enters the same body as its variant; a table
      // whose entries stand in front of the row's (a counting copy) has none.
      for (int w = 0; w < 4; w++) {
        const RecompFunc v = row->variant[w];
        if (!v) continue;
        kept.entry[w] = v;
        kept.called[w] = row->row && row->row->fn[w] == v ? row->row->called : nullptr;
      }
      const KitCalledEntry c = kept.called[0];
      kept.called_any = c && kept.called[1] == c && kept.called[2] == c && kept.called[3] == c ? c : kept.by_width;
      g_hot_path.dispatch_kept_hits++;
      return f(s);
    }
  }
  return kit_call_through_table(s, target24);
}

// ---------------------------------------------------------------- block moves

namespace {

// Bytes a block move may take at once from bank:offset on, going up or down
// with the index mask: a run of host memory the bus answers without side
// effects at one speed. `p` is the byte at offset; n is 0 where the byte
// needs the bus.
struct MoveRun {
  uint8_t* p;
  uint32_t n;
  uint32_t clocks;  // master clocks of one byte's access
  bool rom;
};

// Bytes from offset to the edge of [lo, hi) in the move's direction,
// inside the index's wrap (8-bit indexes stay in $00-$FF).
inline uint32_t room(uint16_t offset, bool up, uint32_t lo, uint32_t hi, uint16_t mask) {
  if (hi > uint32_t(mask) + 1) hi = uint32_t(mask) + 1;
  return up ? hi - offset : offset - lo + 1;
}

inline MoveRun work_ram_run(CpuState* s, uint8_t bank, uint16_t offset, bool up, uint16_t mask) {
  if ((bank & 0xFE) == 0x7E) return {s->ram + (uint32_t(bank & 1) << 16 | offset), room(offset, up, 0, 0x10000, mask), 8, false};
  if (!(bank & 0x40) && offset < 0x2000) return {s->ram + offset, room(offset, up, 0, 0x2000, mask), 8, false};
  return {nullptr, 0, 0, false};
}

// Work RAM, or plain ROM by the 4 KiB pages the paced reads learn (a page
// the cartridge maps in one piece).
inline MoveRun read_run(CpuState* s, uint8_t bank, uint16_t offset, bool up, uint16_t mask) {
  const MoveRun ram = work_ram_run(s, bank, offset, up, mask);
  if (ram.n) return ram;
  const uint8_t* p = recomp_bus_detail::rom_page(bank, offset);
  if (!p) p = cpu_rom_page_byte(bank, offset);  // not learnt yet, or not plain
  if (!p) return ram;
  const uint32_t page = offset & 0xF000u;
  return {const_cast<uint8_t*>(p), room(offset, up, page, page + 0x1000, mask), cpu_region_speed(bank, offset), true};
}

// How many of a run's bytes may move before a check between two of them
// (at per_byte master clocks a byte) would find the next event due: at
// least the one the move stands at, at most the run.
inline uint32_t event_room(const CpuState* s, uint32_t per_byte, uint32_t run) {
  if (kit_next_event_due(s)) return 1;
  const uint64_t room = g_kit_next_event.end - s->master_cycles;  // > 0
  if (room > uint64_t(run) * per_byte) return run;
  return (uint32_t(room) - 1) / per_byte + 1;  // room fits: a run is at most 64 KiB
}

// The master clocks of the instruction's three fetches at PB:site.
inline uint32_t fetch_clocks(const CpuState* s, uint16_t site) {
  return cpu_region_speed(s->PB, site) + cpu_region_speed(s->PB, uint16_t(site + 1)) +
         cpu_region_speed(s->PB, uint16_t(site + 2));
}

// memmove, the short runs (a tile's 32 bytes, a row's few) in line: every
// byte read before any is stored.
inline void move_bytes(uint8_t* to, const uint8_t* from, uint32_t n) {
  struct B16 {
    uint64_t a, b;
  };
  if (n > 32) {
    std::memmove(to, from, n);
  } else if (n >= 16) {
    B16 head, tail;
    std::memcpy(&head, from, 16);
    std::memcpy(&tail, from + n - 16, 16);
    std::memcpy(to, &head, 16);
    std::memcpy(to + n - 16, &tail, 16);
  } else if (n >= 8) {
    uint64_t head, tail;
    std::memcpy(&head, from, 8);
    std::memcpy(&tail, from + n - 8, 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + n - 8, &tail, 8);
  } else if (n >= 4) {
    uint32_t head, tail;
    std::memcpy(&head, from, 4);
    std::memcpy(&tail, from + n - 4, 4);
    std::memcpy(to, &head, 4);
    std::memcpy(to + n - 4, &tail, 4);
  } else {
    const uint8_t a = from[0], b = from[n / 2], c = from[n - 1];
    to[0] = a;
    to[n / 2] = b;
    to[n - 1] = c;
  }
}

// The n bytes of a run moved from `from` to `to` (stepping by step), as
// the bus leaves them after the run's last byte: byte by byte where a store
// lands on a byte still to be read (a move up into the bytes after its
// source repeats them), the work-RAM pages marked written, the open bus
// the last byte stored and, from ROM, the bus address the last byte read
// (`last_x`).
inline void copy_run(CpuState* s, const uint8_t* from, uint8_t* to, uint32_t n, int step, bool rom, uint8_t src,
                     uint16_t last_x) {
  const uintptr_t from_at = reinterpret_cast<uintptr_t>(from), to_at = reinterpret_cast<uintptr_t>(to);
  if (step > 0 && !(to_at > from_at && to_at < from_at + n)) {
    move_bytes(to, from, n);
  } else {
    for (uint32_t i = 0; i < n; i++) to[step * int(i)] = from[step * int(i)];
  }
  const uint32_t to_index = uint32_t(to - s->ram), first = step > 0 ? to_index : to_index - (n - 1);
  if (n <= 1u << kWramPageShift) {  // one page or two
    written_mark(&g_wram_written, first, kWramPageShift);
    written_mark(&g_wram_written, first + n - 1, kWramPageShift);
  } else {
    written_mark_range(&g_wram_written, first, n, kWramPageShift);
  }
  s->open_bus = to[step * int(n - 1)];
  if (rom) recomp_bus_detail::note(src, last_x);
}

// A byte the paced bus reads and stores, with the fetches and the two
// internal cycles (out of line: the runs' way keeps its registers). The
// fetches of the instruction at PB:site after it: the store may have set
// another ROM speed.
[[gnu::noinline]] uint32_t move_byte(CpuState* s, uint8_t dst, uint16_t y, uint8_t src, uint16_t x, uint32_t fetch,
                                     uint16_t site) {
  const uint8_t v = cpu_read8_paced(s, src, x, src);  // the source bank was the last byte fetched
  cpu_write8_paced(s, dst, y, v);
  s->master_cycles += fetch + 12;
  s->cycles += 7;
  return fetch_clocks(s, site);
}

// The move for one direction and index width.
template <bool up, bool short_index>
bool block_move(CpuState* s, uint8_t dst, uint8_t src, uint16_t site) {
  constexpr uint16_t mask = short_index ? 0x00FF : 0xFFFF;
  constexpr int step = up ? 1 : -1;
  uint32_t left = uint32_t(s->A) + 1;
  uint16_t x = uint16_t(s->X & mask), y = uint16_t(s->Y & mask);
  uint32_t fetch = fetch_clocks(s, site);
  // A move that finds the next event unarmed (a watchdog check just before
  // it, as a work-RAM stub's entry makes, starts the charge over) arms it
  // as the event step after its first byte would: without HDMA that step
  // only moves the charge on to its clock, charges a line already due, or
  // finds the deadline, all of which the event armed here falls due for at
  // the same byte.
  if (!g_kit_next_event.end && !*g_kit_hdmaen) kit_next_event_arm();
  for (;;) {
    bool moved = false, stepped = false;
    if (!g_hot_path.bus_flags) {
      const MoveRun from = read_run(s, src, x, up, mask);
      const MoveRun to = work_ram_run(s, dst, y, up, mask);
      if (from.n && to.n) {
        moved = true;
        const uint32_t per_byte = from.clocks + to.clocks + fetch + 12;
        uint32_t run = std::min({left, from.n, to.n});
        uint8_t* from_p = from.p;
        uint8_t* to_p = to.p;
        // The run goes in pieces from one event to the next. Without HDMA
        // the quick step between two pieces touches no memory and leaves
        // the pages as they are, so the bytes of pieces joined by quick
        // steps are copied at once (`held` of them, from from_p and to_p on)
        // where a full step or the run's end comes; the checking build
        // copies each piece on its own, as it checks it.
        uint32_t held = 0;
        uint16_t last_x = x;  // the last byte's read
        for (;;) {
          const uint32_t n = event_room(s, per_byte, run);
          KIT_ACCESS_PLAIN(move_run(s, dst, y, src, x, n, step, mask, fetch));
          held += n;
          last_x = uint16_t(x + step * int(n - 1));
#ifdef KIT_CHECK_ACCESSES
          copy_run(s, from_p, to_p, held, step, from.rom, src, last_x);
          from_p += step * int(held);
          to_p += step * int(held);
          held = 0;
#endif
          s->master_cycles += uint64_t(per_byte) * n;
          s->cycles += 7 * n;
          KIT_ACCESS_SAME("block move", dst, y, kit_access_check::run_digest(s, dst, y, n, step, mask));
          x = uint16_t((x + step * int(n)) & mask);
          y = uint16_t((y + step * int(n)) & mask);
          left -= n;
          run -= n;
          if (!run || *g_kit_hdmaen) break;
          // The piece ended at the event: a header's quick step where it
          // stands, else the full one.
          if (const uint64_t after = kit_event_quick(s->master_cycles)) {
            s->master_cycles = after;
            continue;
          }
          if (held) {
            copy_run(s, from_p, to_p, held, step, from.rom, src, last_x);
            from_p += step * int(held);
            to_p += step * int(held);
            held = 0;
          }
          stepped = true;
          if (kit_event_step(s)) {
            s->A = uint16_t(left - 1);
            s->X = x;
            s->Y = y;
            return false;
          }
          if (g_hot_path.bus_flags) break;
          stepped = false;
        }
        if (held) copy_run(s, from_p, to_p, held, step, from.rom, src, last_x);
      }
    }
    if (!moved) {
      fetch = move_byte(s, dst, y, src, x, fetch, site);
      x = uint16_t((x + step) & mask);
      y = uint16_t((y + step) & mask);
      left--;
    }
    if (!left) break;
    if (!stepped && kit_next_event_due(s) && kit_event_step(s)) {
      s->A = uint16_t(left - 1);
      s->X = x;
      s->Y = y;
      return false;
    }
  }
  s->A = 0xFFFF;
  s->X = x;
  s->Y = y;
  return true;
}

}  // namespace

bool kit_block_move(CpuState* s, uint8_t dst, uint8_t src, bool up, uint16_t site) {
  s->DB = dst;
  if (up) return s->x ? block_move<true, true>(s, dst, src, site) : block_move<true, false>(s, dst, src, site);
  return s->x ? block_move<false, true>(s, dst, src, site) : block_move<false, false>(s, dst, src, site);
}
