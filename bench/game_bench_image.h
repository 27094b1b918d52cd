// The synthetic cartridge of the game-routine benchmarks and the one way
// every pair of them runs: a 2 MB LoROM image with the listings laid into
// it, in the real machine (guest_machine.h, as the game's tests run calls),
// and each call run natively or as the ROM's bytes in the interpreter on the
// same machine bus, with the same clocks.
//
// A bench fills the image, boots (`start_machine`), and gives `run_side` the
// work of one iteration as a function of the side (`call` enters a routine
// natively or interpreted; the rest of the iteration sets state both sides
// share). Before timing, `run_side` runs the iteration once on each side
// from a fresh machine and fails the benchmark loudly unless both end with
// the same registers, cycles, master clock and memories; it counts the
// guest instructions of that interpreted run. Native calls see the dispatch
// rows of the listings laid with `place` and of the bench's own stand-ins
// (`place_stand_ins`); any other routine is reached as the interpreter runs
// its bytes, as on the interpreted side.
//
//   void BM_Div16Native(benchmark::State& state) { div16(state, true); }
//   ... game_bench::run_side(state, "Div16", native, setup, [&](bool n) {
//         g_cpu.A = 7; g_cpu.X = 1000;
//         game_bench::call({0x00971D, Math_Div16_Native, 0x00}, n);
//       });
//
// Counters on both sides: `insns`, guest instructions per iteration, and
// `time_per_insn`, the time per guest instruction (seconds; 12.3n = 12.3 ns);
// on the native side `interpreted`, the guest instructions its iteration
// left to the interpreter (0 when it runs native all the way down).
#pragma once
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "runtime/cpu_state.h"
#include "runtime/interp816.h"
#include "runtime/recomp_kit.h"
#include "runtime/routine_kit.h"
#include "runtime/snes_setup.h"
#include "tests/support/guest_machine.h"
#include "snes/snes.h"
#include "tests/support/rom_fixture.h"

namespace game_bench {

inline uint32_t lorom(uint32_t a) { return ((a >> 16) & 0x7F) << 15 | (a & 0x7FFF); }

// The listings' segments laid so far: their routines run natively.
inline std::vector<guest_machine::Range> placed;

inline void place(std::vector<uint8_t>& image, const KitListing& l) {
  for (uint32_t i = 0; i < l.segment_count; i++) {
    for (uint32_t b = 0; b < l.segments[i].size; b++) image[lorom(l.segments[i].origin + b)] = l.segments[i].bytes[b];
    placed.push_back({l.segments[i].origin, l.segments[i].size});
  }
}

// Stand-ins for callees of other families, written as a listing of the
// bench's own (bench/listings/<bench>.asm, recompiled as a family is:
// bench/stand_ins.cmake): their bytes laid into the image and their rows
// (k<Id>Entries of game/stand_ins/<bench>.h) added to the table, so that
// the native side calls them natively while the interpreted side runs the
// same bytes. Each is a routine of its own: its address must not be a placed
// listing's row.
inline std::vector<DispatchEntry> stand_in_rows;

template <size_t N>
inline void place_stand_ins(std::vector<uint8_t>& image, const KitListing& l, const GameEntry (&rows)[N]) {
  for (uint32_t i = 0; i < l.segment_count; i++)
    for (uint32_t b = 0; b < l.segments[i].size; b++) image[lorom(l.segments[i].origin + b)] = l.segments[i].bytes[b];
  for (const GameEntry& e : rows) {
    const DispatchEntry row{e.pc24, {e.variants->fn[0], e.variants->fn[1], e.variants->fn[2], e.variants->fn[3]}, 0,
                            e.variants};
    bool known = false;
    for (const DispatchEntry& r : stand_in_rows) known = known || r.pc24 == row.pc24;
    if (!known) stand_in_rows.push_back(row);
  }
}

// The machine the benches run on, its save RAM ($70-$7D:0000-$7FFF, 8 KB
// mirrored), and the rows of the placed listings.
inline Snes* machine;
inline uint8_t* save_ram;
inline std::vector<DispatchEntry> native_rows;

// A fresh machine around the image (a cartridge header with 8 KB of save
// RAM laid over it), work RAM cleared, registers in native mode, the guest
// clock at 1, the placed listings' rows as the dispatch table. The watchdog never trips
// (a benchmark runs for longer than a frame's five seconds).
inline void start_machine(const std::vector<uint8_t>& image) {
  RomBuilder rom(RomBuilder::LoROM, image.size());
  rom.title("CYCLOVANE BENCH").sram_kb(8);
  for (size_t at = 0; at < image.size(); at += 0x8000) {
    const size_t size = at == 0 ? 0x7FB0 : 0x8000;  // bank $00 keeps the header and vectors
    rom.put(uint32_t(at >> 15) << 16 | 0x8000, std::span<const uint8_t>(image.data() + at, size));
  }
  guest_machine::free_machine(machine);
  // The loader's line about the cartridge and the ROM guard's about the
  // listings not laid go nowhere.
  std::fflush(stdout);
  std::fflush(stderr);
  const int out = dup(STDOUT_FILENO), err = dup(STDERR_FILENO);
  std::FILE* null = std::fopen("/dev/null", "w");
  if (null) {
    dup2(fileno(null), STDOUT_FILENO);
    dup2(fileno(null), STDERR_FILENO);
  }
  machine = guest_machine::boot(rom.build());
  std::fflush(stdout);
  std::fflush(stderr);
  dup2(out, STDOUT_FILENO);
  dup2(err, STDERR_FILENO);
  close(out);
  close(err);
  if (null) std::fclose(null);
  if (!machine) {
    std::fprintf(stderr, "the bench cartridge was refused: %s\n", SnesInitRefusal());
    std::abort();
  }
  // The refresh charge runs from the first clock on (not from the first
  // charge, which native blocks and interpreted instructions reach at other
  // moments).
  snes_sync_master_clock(machine, 1);
  g_cpu.master_cycles = 1;
  snes_refresh_state_set(0, 1);
  watchdog_set_clock([] { return std::clock_t(0); });
  WatchdogFrameStart();
  save_ram = g_sram;
  native_rows = guest_machine::rows_within(placed);
  for (const DispatchEntry& r : stand_in_rows) {
    for (const DispatchEntry& n : native_rows)
      if ((n.pc24 & 0x7FFFFF) == (r.pc24 & 0x7FFFFF)) {
        std::fprintf(stderr, "the stand-in at $%06X lies on a placed row\n", unsigned(r.pc24));
        std::abort();
      }
  }
  native_rows.insert(native_rows.end(), stand_in_rows.begin(), stand_in_rows.end());
  std::sort(native_rows.begin(), native_rows.end(),
            [](const DispatchEntry& a, const DispatchEntry& b) { return a.pc24 < b.pc24; });
  guest_machine::select_rows(&native_rows);
}

// A word into work RAM at offset a (low byte first), as the routines read it.
inline void put16(uint32_t a, uint16_t v) {
  g_ram[a] = uint8_t(v);
  g_ram[a + 1u] = uint8_t(v >> 8);
}

// A routine's entry: its address, its native variant, the flags it is
// entered with and the size of its return address (2: JSR, 3: JSL).
struct Entry {
  uint32_t pc24;
  RecompFunc native;
  uint8_t p;
  uint8_t frame = 2;
  // A resume point: natively its dispatch row at pc24 (`native` unused),
  // entered as the game's resume enters one (`resume_natively`).
  bool resume_point = false;
};

// The guest taken up at pc24 natively as the game takes up a resume
// address (`guest_machine::resume_to`: the hand-off enters the dispatch row
// at pc24 at once, for the m/x g_cpu holds, through the FastROM mirror
// too), until it reaches stop24. A row the table lacks, or a run that ends
// short of stop24, ends the benchmark: its native side would measure
// something else.
inline void resume_natively(uint32_t pc24, uint32_t stop24) {
  if (!cpu_dispatch_has_entry(&g_cpu, pc24)) {
    std::fprintf(stderr, "no native row at $%06X (m %d x %d) in the bench's dispatch table\n", unsigned(pc24),
                 int(g_cpu.m), int(g_cpu.x));
    std::abort();
  }
  if (!guest_machine::resume_to(&g_cpu, pc24, stop24)) {
    std::fprintf(stderr, "the run resumed at $%06X stopped short of $%06X\n", unsigned(pc24), unsigned(stop24));
    std::abort();
  }
}

// One call of `e` with its return address pushed at the S g_cpu holds
// (the other registers as g_cpu holds them too), natively or as the ROM's
// bytes in the interpreter alone, until it returns to its sentinel.
// Returns the native variant's result (0 for the interpreter).
inline RoutineResult call_at_s(const Entry& e, bool native) {
  g_cpu.P = e.p;
  cpu_p_to_mirrors(&g_cpu);
  if (g_cpu.x) {
    g_cpu.X &= 0xFF;
    g_cpu.Y &= 0xFF;
  }
  const uint32_t sentinel = guest_machine::push_return(&g_cpu, e.pc24, e.frame, e.resume_point);
  if (!native) {
    guest_machine::interpret_to(&g_cpu, e.pc24, sentinel);
    return 0;
  }
  if (e.resume_point) {
    resume_natively(e.pc24, sentinel);
    return 0;
  }
  const RoutineResult r = e.native(&g_cpu);
  if (r == 0) g_cpu.PB = uint8_t(sentinel >> 16);  // the caller's bank, as its call restores it
  return r;
}
// A call's registers: DB as given, D, A, X and Y 0.
inline void clear_registers(uint8_t db) {
  g_cpu.DB = db;
  g_cpu.D = 0;
  g_cpu.A = g_cpu.X = g_cpu.Y = 0;
}
// The same from S = $01FF.
inline RoutineResult call(const Entry& e, bool native) {
  g_cpu.S = 0x01FF;
  return call_at_s(e, native);
}

// A run taken up at pc24 (a resume point), the call's return address
// already on the stack, until the guest returns to stop24: the ROM's bytes
// in the interpreter alone, or natively the row at pc24 (`resume_natively`).
inline void resume_at(uint32_t pc24, uint32_t stop24, bool native) {
  if (native) resume_natively(pc24, stop24);
  else guest_machine::interpret_to(&g_cpu, pc24, stop24);
}

// An interrupt handler entered at pc24 with its interrupt's frame already on
// the stack, until its RTI, in an interrupt run of the bridge as the frame
// driver runs one: natively the run hands over to the handler's row at
// once, interpreted the ROM's bytes alone.
inline void interrupt(uint32_t pc24, bool native) { guest_machine::interrupt_to(&g_cpu, pc24, native); }

// One iteration on each side from a fresh machine: empty when both end
// alike (each end settled, guest_machine::settle_clock: a native run may
// end with a line's HDMA not yet paid), else what differs. `insns` gets the
// interpreted run's guest instructions, `left` those the native run left to
// the interpreter.
inline std::string sides_differ(const std::function<void()>& boot, const std::function<void(bool)>& body,
                                uint64_t& insns, uint64_t& left) {
  boot();
  const uint64_t start = interp816_insns_total();
  body(true);
  left = interp816_insns_total() - start;
  guest_machine::settle_clock(&g_cpu);
  const guest_machine::GuestState native = guest_machine::capture(g_cpu);
  boot();
  const uint64_t before = interp816_insns_total();
  body(false);
  insns = interp816_insns_total() - before;
  guest_machine::settle_clock(&g_cpu);
  const guest_machine::GuestState interpreted = guest_machine::capture(g_cpu);
  return guest_machine::differs(native, interpreted);
}

// The check of both sides of `pair` (`sides_differ`), run once per pair
// and process: what differs (empty when both end alike) and the
// instruction counts.
struct Checked {
  std::string pair, why;
  uint64_t insns, left;
};
inline Checked check_pair(const char* pair, const std::function<void()>& boot, const std::function<void(bool)>& body,
                          const std::function<void()>& untimed) {
  static std::vector<Checked> checked;
  for (const Checked& k : checked)
    if (k.pair == pair) return k;
  uint64_t insns = 0, left = 0;
  std::string why = sides_differ(
      boot,
      [&](bool n) {
        if (untimed) untimed();
        body(n);
      },
      insns, left);
  checked.push_back({pair, why, insns, left});
  if (!why.empty()) std::fprintf(stderr, "%s: the native and interpreted sides differ:\n%s", pair, why.c_str());
  return checked.back();
}

// One side of the pair `pair`: the check of both sides (`check_pair`), a
// fresh machine, then `body(native)` per iteration (after `untimed`, when
// given, with the timing paused). The timed loop calls the body in line
// with its side fixed, so that an iteration of a short routine pays little
// more than its calls and the few stores that set each call up, the same
// on both sides.
template <class Body>
inline void run_side(benchmark::State& state, const char* pair, bool native, const std::function<void()>& boot,
                     const Body& body, const std::function<void()>& untimed = {}) {
  const Checked c = check_pair(pair, boot, body, untimed);
  if (!c.why.empty()) {
    state.SkipWithError("the native and interpreted sides end differently (see standard error)");
    return;
  }
  boot();
  if (untimed) {
    for (auto _ : state) {
      state.PauseTiming();
      untimed();
      state.ResumeTiming();
      body(native);
    }
  } else if (native) {
    for (auto _ : state) body(true);
  } else {
    for (auto _ : state) body(false);
  }
  state.counters["insns"] = double(c.insns);
  if (native) state.counters["interpreted"] = double(c.left);
  state.counters["time_per_insn"] =
      benchmark::Counter(double(c.insns), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace game_bench
