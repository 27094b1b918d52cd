// The rider rotation tables: the whole build natively and in the
// interpreter over synthetic source tables (with the real multiply), its
// results against a model of the rules, the operand words of each path and
// pass and the pair sums over tables of hand-worked cases (with a scripted
// multiply stand-in), every block's charge, a deadline at every block in
// each pass and half resumed to the unbroken end, and callees that unwind;
// the bank-$01 copies: the product stage's rows from their states, the
// divided copies' head and entry block, the charges by bank, MEMSEL, D and
// branch (walked one block at a time by deadlines), where a copy's run goes,
// the places each copy stops at against the interpreter's, and a sweep of
// yields from every block start.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "game/game_rtl.h"
#include "game/math/multiply_listing.h"
#include "game/memory_map.h"
#include "game/race/rotation_tables.h"
#include "game/race/rotation_tables_listing.h"
#include "game/rom_tables.h"
#include "runtime/cpu_state.h"
#include "runtime/interp_bridge.h"
#include "runtime/program_module.h"
#include "runtime/routine_kit.h"
#include "tests/support/family_rows.h"
#include "tests/support/game_fixture.h"

namespace {

namespace L = listing::race_rotation_tables;

constexpr uint32_t kRows = 32;

// The words of the tables, their operands and products: the high byte says
// how to read the low one ($00: a signed fraction in 128ths, $01: +1, $FF:
// -1); negated byte by byte.
using RotFixed = uint16_t;

// The two source tables as the routine reads them: word i of each, whole
// part in the high byte (the ROM holds it first).
struct Sources {
  std::array<RotFixed, kRows> c{}, s{};
};

// ---------------------------------------------------------------- [SECTION] the rules, for the model

uint8_t sar(uint8_t v, int n) {
  for (int i = 0; i < n; i++) v = uint8_t(v >> 1 | (v & 0x80));
  return v;
}
RotFixed negate_bytes(RotFixed w) { return uint16_t(uint8_t(-(w >> 8)) << 8 | uint8_t(-(w & 0xFF))); }
uint8_t halve(uint8_t f) { return uint8_t(f - sar(f, 1)); }
uint8_t seven_eighths(uint8_t f) { return uint8_t(f - sar(f, 3)); }

// Math_MulFixed8p8: the fraction (X) and the whole part (A's low byte).
struct Product {
  uint8_t whole, fraction;
};
Product multiply(RotFixed a, RotFixed x) {
  const uint8_t a_hi = uint8_t(a >> 8);
  const uint16_t q = uint16_t(int8_t(a) * int8_t(x));
  uint8_t fraction = uint8_t((uint8_t(q >> 8) + ((q & 0x80) ? 1 : 0)) << 1);
  if (a_hi == 0x01) fraction = uint8_t(x);
  if (a_hi == 0xFF) fraction = uint8_t(-uint8_t(x));
  const int32_t p = int16_t(uint16_t(a_hi << 8 | (q & 0xFF))) * int8_t(x >> 8);
  return {uint8_t(uint32_t(p) >> 8), fraction};
}

// The build as the rules give it: the tables, RotationScratch's bytes the
// build writes, and the flags and X of its end.
struct Model {
  std::array<RotFixed, 3 * 63 * 4> tables{};
  std::array<int, 0x1A> scratch;  // $02C0-$02D9, -1: not written
  uint16_t last_x = 0;
  bool last_v = false;

  explicit Model(const Sources& src) {
    scratch.fill(-1);
    auto w16 = [&](uint16_t a, uint16_t v) {
      scratch[a - 0x2C0] = v & 0xFF;
      scratch[a + 1 - 0x2C0] = v >> 8;
    };
    auto w8 = [&](uint16_t a, uint8_t v) { scratch[a - 0x2C0] = v; };
    auto r16 = [&](uint16_t a) { return uint16_t(scratch[a - 0x2C0] | scratch[a + 1 - 0x2C0] << 8); };
    for (int pass = 0; pass < 3; pass++) {
      for (int k = 0; k < 63; k++) {
        w16(0x2D4, uint16_t(2 * k));
        if (k < 32) {
          const uint16_t c = src.c[k], s = src.s[k];
          w16(0x2C0, c);
          uint16_t cs = c;
          if (pass == 1) cs = c == 0x0100 ? 0x0070 : uint16_t((c & 0xFF00) | uint8_t(uint8_t(c) - (uint8_t(c) >> 3)));
          if (pass == 2) cs = c == 0x0100 ? 0x0040 : uint16_t((c & 0xFF00) | halve(uint8_t(c)));
          w16(0x2CA, cs);
          w16(0x2C4, s);
          uint16_t ss = s;
          if (pass == 1) ss = uint16_t((s & 0xFF00) | seven_eighths(uint8_t(s)));
          if (pass == 2) ss = uint16_t((s & 0xFF00) | halve(uint8_t(s)));
          if (pass == 2) w8(0x2CE, uint8_t(ss));
          else w16(0x2CE, ss);
          const uint16_t t = negate_bytes(ss);
          w16(0x2C2, t);
          uint16_t ts = t;
          if (pass == 1) ts = t == 0xFF00 ? 0x0090 : uint16_t(t - (t >> 3));
          if (pass == 2) ts = t == 0xFF00 ? 0x00C0 : uint16_t((t & 0xFF00) | halve(uint8_t(t)));
          w16(0x2CC, ts);
        } else {
          const uint16_t c = src.c[k - 31], t = src.s[k - 31];
          w16(0x2C0, c);
          if (pass == 0) w16(0x2CA, c);
          if (pass == 1) w16(0x2CA, uint16_t((c & 0xFF00) | seven_eighths(uint8_t(c))));
          if (pass == 2) w8(0x2CA, halve(uint8_t(c)));
          w16(0x2C2, t);
          if (pass == 0) w16(0x2CC, t);
          if (pass == 1) w16(0x2CC, uint16_t((t & 0xFF00) | seven_eighths(uint8_t(t))));
          if (pass == 2) w8(0x2CC, halve(uint8_t(t)));
          w16(0x2C4, negate_bytes(t));
        }
        const uint16_t c = r16(0x2C0), s = r16(0x2C4), cs = r16(0x2CA), ts = r16(0x2CC);
        const std::array<std::pair<uint16_t, uint16_t>, 8> calls = {{{c, negate_bytes(cs)},
                                                                     {negate_bytes(s), ts},
                                                                     {c, ts},
                                                                     {negate_bytes(s), cs},
                                                                     {s, negate_bytes(cs)},
                                                                     {c, ts},
                                                                     {s, ts},
                                                                     {c, cs}}};
        for (int w = 0; w < 4; w++) {
          Product p[2];
          for (int i = 0; i < 2; i++) {
            const auto [a, x] = calls[2 * w + i];
            w16(0x2D6, a);
            w16(0x2D8, x);
            p[i] = multiply(a, x);
          }
          w8(0x2D1, p[0].whole);
          w16(0x2D2, p[0].fraction);
          uint8_t fraction = uint8_t(p[0].fraction + p[1].fraction);
          const bool v = ((p[0].fraction ^ fraction) & (p[1].fraction ^ fraction) & 0x80) != 0;
          if (v) {
            fraction = 0;
            w8(0x2D1, uint8_t(p[0].whole + 1));
          }
          const uint8_t first = uint8_t(scratch[0x2D1 - 0x2C0]);
          const uint8_t whole = uint8_t(first + p[1].whole);
          last_v = ((first ^ whole) & (p[1].whole ^ whole) & 0x80) != 0;
          tables[(pass * 63 + k) * 4 + w] = uint16_t(whole << 8 | fraction);
          last_x = p[1].fraction;
        }
      }
    }
    w16(0x2D4, 0x007E);
  }
  RotFixed word(int pass, int k, int w) const { return tables[(pass * 63 + k) * 4 + w]; }
};

// ---------------------------------------------------------------- [SECTION] source tables

// A deterministic spread of words with whole parts around 0 and every
// fraction.
Sources random_sources(uint32_t seed) {
  Sources src;
  uint32_t h = seed;
  auto next = [&] {
    h = h * 1664525u + 1013904223u;
    return h >> 8;
  };
  const uint8_t wholes[] = {0x00, 0x00, 0x00, 0x01, 0xFF, 0x02, 0xFE, 0x7F, 0x80};
  for (uint32_t i = 0; i < kRows; i++) {
    src.c[i] = uint16_t(wholes[next() % 9] << 8 | (next() & 0xFF));
    src.s[i] = uint16_t(wholes[next() % 9] << 8 | (next() & 0xFF));
  }
  return src;
}

// The words with rules of their own, on both halves' rows.
Sources edge_sources() {
  Sources src = random_sources(77);
  const uint16_t edges[] = {0x0100, 0xFF00, 0x0080, 0x007F, 0x00F0, 0x0040, 0x0000, 0x01FF,
                            0xFF80, 0x00C8, 0x0020, 0x0180, 0x00FF, 0x0060, 0x00A0, 0x7F7F};
  for (uint32_t i = 0; i < 16; i++) {
    src.c[i] = edges[i];
    src.s[i] = edges[15 - i];
    src.c[31 - i] = edges[(i + 5) % 16];
    src.s[31 - i] = edges[(i + 9) % 16];
  }
  src.c[0] = 0x0100;  // row 0 serves step 0 only
  src.s[0] = 0x0100;
  return src;
}

// ---------------------------------------------------------------- [SECTION] the multiply stand-in

// Work RAM (bank $7F) of the scripted multiply: the call count, the results
// of the eight calls of a step, each call's operands (4 bytes a call) and
// RotationScratch as each call found it (32 bytes a call from $02C0).
constexpr uint32_t kCount = 0x1F000, kScriptA = 0x1F010, kOperands = 0x10000, kSnapshots = 0x12000;

// Notes the call and answers the scripted A and X for call n mod 8.
constexpr const char* kScriptedMultiply = R"(
        rep #$30
        .a16
        .i16
        sta $7FF002
        txa
        sta $7FF004
        lda $7FF000
        inc a
        sta $7FF000
        dec a
        asl a
        asl a
        tax
        lda $7FF002
        sta $7F0000,x
        lda $7FF004
        sta $7F0002,x
        txa
        asl a
        asl a
        asl a
        tax
        lda $02C0
        sta $7F2000,x
        lda $02C2
        sta $7F2002,x
        lda $02C4
        sta $7F2004,x
        lda $02C6
        sta $7F2006,x
        lda $02C8
        sta $7F2008,x
        lda $02CA
        sta $7F200A,x
        lda $02CC
        sta $7F200C,x
        lda $02CE
        sta $7F200E,x
        lda $02D0
        sta $7F2010,x
        lda $02D2
        sta $7F2012,x
        lda $02D4
        sta $7F2014,x
        lda $7FF000
        dec a
        and #$0007
        asl a
        asl a
        tax
        lda $7FF012,x
        tay
        lda $7FF010,x
        tyx
        rtl
)";

// Where a run stops: the resume address of its yield (0: it returned), and
// the cycles and master clocks it took.
struct Stop {
  uint32_t at;
  uint64_t cycles, master;
};

class RotationTablesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(L::kListing);
  }
  void real_multiply() { code(listing::math_multiply::kListing); }
  void scripted_multiply() { code(0x81B6C0, kScriptedMultiply); }
  void sources(const Sources& src) {
    for (uint32_t i = 0; i < kRows; i++) {
      for (auto [table, w] : {std::pair{RotSourceC, src.c[i]}, std::pair{RotSourceS, src.s[i]}}) {
        rom().put8((table + 2 * i) & 0x7FFFFF, uint8_t(w >> 8));
        rom().put8((table + 2 * i + 1) & 0x7FFFFF, uint8_t(w));
      }
    }
  }
  // The race's set-up state: D = 0, DB $00, m = 1, x = 0, work RAM full of
  // `fill` (all of it but the scripted multiply's notes).
  void race(uint8_t memsel = 0, uint8_t fill = 0) {
    for (uint32_t a = 0; a < 0x10000; a++) wram(a) = uint8_t(fill + a * 7);
    cpu().D = 0;
    cpu().DB = 0x00;
    cpu().S = 0x01F0;
    set_p(0x00);
    widths(true, false);
    cpu().A = 0x3456;
    cpu().X = 0x1234;
    cpu().Y = 0x5678;
    g_memsel = memsel;
    at_master(4000);
  }
  void script(int call, uint16_t a, uint8_t x) {
    const uint32_t at = kScriptA + 4u * uint32_t(call);
    poke(at, {uint8_t(a), uint8_t(a >> 8), x, 0});
  }
  uint16_t entry_word(int pass, int k, int w) {
    const uint16_t base[3] = {RotationTable0.o, RotationTable1.o, RotationTable2.o};
    return wram16(uint32_t(base[pass] + 8 * k + 2 * w));
  }
  // RotationScratch's word at `addr` as the n-th multiply call found it.
  uint16_t snapshot(uint32_t n, uint16_t addr) { return wram16(kSnapshots + 32 * n + (addr - RotationScratch.o)); }
  uint16_t operand(uint32_t n, int which) { return wram16(kOperands + 4 * n + 2u * unsigned(which)); }
  Call long_call() { return row_call(kRider_BuildRotationTablesLong_FastRom, 3); }
  // The state the build has where a row of the bank-$01 copies enters it:
  // the pass, the step and the index the row's code needs (Y the source
  // index on the operand paths, 8k at the stores); a stub or the routine's
  // start gets the race's state. Steps late in a pass keep the runs short.
  void at_row(uint32_t addr24, uint8_t memsel = 2) {
    const uint16_t a = uint16_t(addr24);
    race(memsel != 2 ? memsel : uint8_t(addr24 >> 23 | 1));
    if (a == 0x99D6 || a == 0x99D9 || a == 0x9A5A) return;
    struct Place {
      uint16_t from, to;
      uint16_t pass, offset;
    };
    // By the row's address: the first place whose range holds it.
    const Place places[] = {
        {0x9A88, 0x9A88, 1, 0x0070}, {0x9A93, 0x9A93, 2, 0x0070}, {0x9ACE, 0x9ACE, 0, 0x007C},
        {0x9AD4, 0x9B19, 1, 0x0070}, {0x9B2A, 0x9B2A, 0, 0x007C}, {0x9B30, 0x9B30, 2, 0x0070},
        {0x9B55, 0x9B55, 1, 0x0030}, {0x9B57, 0x9B83, 2, 0x0030}, {0x9B97, 0x9B97, 1, 0x0030},
        {0x9BC3, 0x9BC3, 1, 0x0030}, {0x9BD3, 0x9BD3, 2, 0x0030}, {0x9BF2, 0x9BF2, 1, 0x0030},
        {0x9B46, 0x9C0F, 2, 0x0030}, {0x9DD2, 0x9DD2, 0, 0x007C}, {0x0000, 0xFFFF, 2, 0x0074},
    };
    for (const Place& p : places) {
      if (a < p.from || a > p.to) continue;
      poke(RotationTableSel.o, {uint8_t(p.pass), 0});
      poke(RotEntryOffset.o, {uint8_t(p.offset), 0});
      cpu().A = p.pass;
      cpu().Y = a >= 0x9DB6 && a <= 0x9DEC ? uint16_t(4 * p.offset)
                : p.offset >= 0x40           ? uint16_t(p.offset - 0x3E)
                                             : p.offset;
      return;
    }
  }

  // Boots, prepares and runs `call` natively with a deadline `after` master
  // clocks from its start.
  Stop stop_after(const Call& call, const std::function<void()>& prepare, uint64_t after) {
    boot();
    prepare();
    Call c = call;
    c.deadline = g_cpu.master_cycles + after;
    const GuestResult r = run(c);
    return {r.yielded ? r.resume_pc : 0u, r.cycles, r.master};
  }
  // The blocks a native run starts from `from` master clocks after its start
  // on: the first stop at `from`, each next one clock after the stop before
  // (one block further; a run that returned ends the walk).
  std::vector<Stop> walk(const Call& call, const std::function<void()>& prepare, uint64_t from, size_t stops) {
    std::vector<Stop> out{stop_after(call, prepare, from)};
    while (out.size() < stops && out.back().at) out.push_back(stop_after(call, prepare, out.back().master + 1));
    return out;
  }
  // The master clocks (from the start) at which the interpreter, running
  // `call`'s entry from the prepared state, comes to `pc24`: every arrival.
  std::vector<uint64_t> arrivals(const Call& call, const std::function<void()>& prepare, uint32_t pc24);
  std::set<uint32_t> hooked_;
};

// The arrivals noted by the interpreter's hooks.
std::vector<std::pair<uint32_t, uint64_t>> g_arrivals;
bool g_noting_arrivals = false;
void note_arrival(CpuState* cpu, uint32_t pc24) {
  if (g_noting_arrivals) g_arrivals.emplace_back(pc24 & 0xFFFFFF, cpu->master_cycles);
}

std::vector<uint64_t> RotationTablesTest::arrivals(const Call& call, const std::function<void()>& prepare,
                                                   uint32_t pc24) {
  if (hooked_.insert(pc24).second) on_instruction(pc24, note_arrival);
  boot();
  prepare();
  const uint64_t m0 = g_cpu.master_cycles;
  Call interpreted = call;
  interpreted.native = nullptr;
  g_arrivals.clear();
  g_noting_arrivals = true;
  EXPECT_EQ(run(interpreted).result, 0u);
  g_noting_arrivals = false;
  std::vector<uint64_t> out;
  for (const auto& [pc, clock] : g_arrivals)
    if (pc == pc24) out.push_back(clock - m0);
  return out;
}

// ---------------------------------------------------------------- [SECTION] the whole build

TEST_F(RotationTablesTest, EntryZeroOfTheWorkedRowsInEachPass) {
  real_multiply();
  Sources src = random_sources(5);
  src.c[0] = 0x0100;
  src.s[0] = 0x0000;
  sources(src);
  boot();
  race();
  ASSERT_EQ(run(long_call()).result, 0u);
  const uint16_t want[3][4] = {{0xFF00, 0, 0, 0x0100}, {0x0090, 0, 0, 0x0070}, {0x00C0, 0, 0, 0x0040}};
  for (int pass = 0; pass < 3; pass++)
    for (int w = 0; w < 4; w++) EXPECT_EQ(entry_word(pass, 0, w), want[pass][w]) << "pass " << pass << " w" << w;
}

// Native and interpreted alike (registers, flags, S, memories, cycles and
// master clocks) with MEMSEL 0 and 1, the tables and scratch as the model
// has them, the exit state, nothing else written, and nothing read of what
// RAM held before.
TEST_F(RotationTablesTest, WholeBuildMatchesTheInterpreterAndTheRules) {
  real_multiply();
  const std::pair<const char*, Sources> pairs[] = {{"random words", random_sources(1)}, {"edge words", edge_sources()}};
  for (const auto& [what, src] : pairs) {
    SCOPED_TRACE(what);
    sources(src);
    const Model model(src);
    for (uint8_t memsel : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "MEMSEL " << int(memsel));
      EXPECT_TRUE(alike(long_call(), [&] { race(memsel); }));
      std::vector<uint8_t> tables[2];
      for (uint8_t fill : {0x00, 0xA5}) {
        boot();
        race(memsel, fill);
        const std::vector<uint8_t> before(g_ram, g_ram + 0x20000);
        const uint16_t s0 = cpu().S;
        ASSERT_EQ(run(long_call()).result, 0u);
        for (int pass = 0; pass < 3; pass++)
          for (int k = 0; k < 63; k++)
            for (int w = 0; w < 4; w++)
              ASSERT_EQ(entry_word(pass, k, w), model.word(pass, k, w)) << "pass " << pass << " k " << k << " w" << w;
        for (int w = 0; w < 4; w++) EXPECT_EQ(wram16(RotEntryResult.o + 2u * unsigned(w)), model.word(2, 62, w));
        for (uint16_t a = 0x2C0; a < 0x2DA; a++) {
          const int want = model.scratch[a - 0x2C0];
          EXPECT_EQ(wram(a), want < 0 ? before[a] : uint8_t(want)) << std::hex << "$" << a;
        }
        EXPECT_EQ(cpu().A, 0x0002);
        EXPECT_EQ(cpu().Y, 0x007E);
        EXPECT_EQ(cpu().X, model.last_x);
        EXPECT_EQ(cpu().P & 0x30, 0) << "m = x = 0";
        EXPECT_FALSE(cpu().flag_n);
        EXPECT_TRUE(cpu().flag_z);
        EXPECT_TRUE(cpu().flag_c);
        EXPECT_EQ(bool(cpu().flag_v), model.last_v);
        EXPECT_EQ(wram16(RotationTableSel.o), 0x0002);
        EXPECT_EQ(wram16(RotEntryOffset.o), 0x007E);
        EXPECT_EQ(cpu().S, s0);
        EXPECT_EQ(cpu().DB, 0x00);
        EXPECT_EQ(cpu().D, 0x0000);
        // What changed: RotationScratch, RotationTables, DP $A3 and the stack.
        for (uint32_t a = 0; a < 0x20000; a++) {
          const bool allowed = (a >= 0x02C0 && a <= 0x02D9) || (a >= 0x0564 && a <= 0x0B53) || a == 0xA3 ||
                               a == 0xA4 || (a >= s0 - 16u && a <= s0);
          if (!allowed) {
            ASSERT_EQ(g_ram[a], before[a]) << std::hex << "$" << a;
          }
        }
        tables[fill != 0].assign(g_ram + 0x056C, g_ram + 0x0B54);
      }
      EXPECT_EQ(tables[0], tables[1]) << "the tables do not depend on what RAM held";
    }
  }
}

// The entries the game reaches through the dispatch table in another flag
// state run in the interpreter, with the same tables.
TEST_F(RotationTablesTest, OtherFlagStatesRunInTheInterpreter) {
  real_multiply();
  const Sources src = random_sources(9);
  sources(src);
  const Model model(src);
  const struct {
    uint32_t entry;
    RecompFunc dispatcher;
    uint8_t frame;
  } entries[] = {{0x8199D6, Rider_BuildRotationTablesLong_FastRom, 3},
                 {0x819A5A, Rider_BuildRotationTables_FastRom, 2}};
  for (const auto& e : entries) {
    for (auto [m8, x8] : {std::pair{false, false}, {true, true}, {false, true}}) {
      SCOPED_TRACE(testing::Message() << std::hex << e.entry << " m" << m8 << " x" << x8);
      boot();
      race();
      widths(m8, x8);
      ASSERT_EQ(run(Call{e.entry, e.dispatcher, e.frame}).result, 0u);
      ASSERT_FALSE(fallbacks().empty());
      EXPECT_STREQ(fallbacks().front().tier, "dispatch");
      EXPECT_EQ(fallbacks().front().target, e.entry);
      EXPECT_EQ(entry_word(1, 40, 2), model.word(1, 40, 2));
      EXPECT_EQ(entry_word(2, 62, 3), model.word(2, 62, 3));
    }
  }
}

// ---------------------------------------------------------------- [SECTION] operands and sums

// The operand words of one step as the first multiply of the step finds
// them. Rows not named are 0.
TEST_F(RotationTablesTest, OperandWordsByPathPassAndWord) {
  scripted_multiply();
  struct Row {
    int i;
    uint16_t c, s;
  };
  struct Case {
    const char* what;
    std::vector<Row> rows;
    int pass, k;
    uint16_t c0, c2, c4, ca, cc;
    int ce;  // -1: not written on the path
  };
  const Case cases[] = {
      {"half A, pass 0: copies; T the negated S", {{5, 0x0100, 0x0040}}, 0, 5, 0x0100, 0x00C0, 0x0040, 0x0100, 0x00C0, 0x0040},
      {"half A, pass 1: $0100 gives $0070; S $0040 gives $0038, T $00C8, $00AF", {{5, 0x0100, 0x0040}}, 1, 5,
       0x0100, 0x00C8, 0x0040, 0x0070, 0x00AF, 0x0038},
      {"half A, pass 2: $0100 gives $0040; S $0040 gives $20 under step 31's high byte, T $00E0, $00F0",
       {{5, 0x0100, 0x0040}, {31, 0x0000, 0x0500}}, 2, 5, 0x0100, 0x00E0, 0x0040, 0x0040, 0x00F0, 0x0520},
      {"half A, pass 1: $00F0 gives $00D2 (unsigned)", {{3, 0x00F0, 0x0000}}, 1, 3, 0x00F0, 0x0000, 0x0000, 0x00D2,
       0x0000, 0x0000},
      {"half B, pass 1: $00F0 gives $00F2 (signed)", {{3, 0x00F0, 0x0000}}, 1, 34, 0x00F0, 0x0000, 0x0000, 0x00F2,
       0x0000, -1},
      {"half A, pass 1: S $0100 makes T $FF00, which gives $0090", {{7, 0x0000, 0x0100}}, 1, 7, 0x0000, 0xFF00, 0x0100,
       0x0000, 0x0090, 0x0100},
      {"half A, pass 2: S $0100 makes T $FF00, which gives $00C0", {{7, 0x0000, 0x0100}, {31, 0, 0x0100}}, 2, 7,
       0x0000, 0xFF00, 0x0100, 0x0000, 0x00C0, 0x0100},
      {"half A, pass 2: $0080 halves to $C0 and $007F to $40", {{4, 0x0080, 0x007F}}, 2, 4, 0x0080, 0x00C0, 0x007F,
       0x00C0, 0x00E0, 0x0040},
      {"half A, pass 1: $0080 gives $70 unsigned in C, $007F $70 in S", {{4, 0x0080, 0x007F}}, 1, 4, 0x0080, 0x0090,
       0x007F, 0x0070, 0x007E, 0x0070},
      {"half B, pass 1: $0080 gives $90 and $007F $70", {{4, 0x0080, 0x007F}}, 1, 35, 0x0080, 0x007F, 0x0081, 0x0090,
       0x0070, -1},
      {"half B, pass 2: $0080 gives $C0 and $007F $40", {{4, 0x0080, 0x007F}}, 2, 35, 0x0080, 0x007F, 0x0081, 0x00C0,
       0x0040, -1},
      {"half B, pass 0: no fixed words; S is the negated T", {{9, 0x0100, 0xFF00}}, 0, 40, 0x0100, 0xFF00, 0x0100,
       0x0100, 0xFF00, -1},
      {"half B, pass 1: $0100 stays $0100", {{9, 0x0100, 0xFF00}}, 1, 40, 0x0100, 0xFF00, 0x0100, 0x0100, 0xFF00, -1},
      {"half B, pass 2: the low bytes under step 31's high bytes", {{1, 0x7F10, 0x0120}, {31, 0x0340, 0x0210}}, 2, 32,
       0x7F10, 0x0120, 0xFFE0, 0x0308, 0xFE10, -1},
      {"half B, pass 2: step 31's $0100 leaves a high byte of 0", {{1, 0x0110, 0x0120}, {31, 0x0100, 0x0000}}, 2, 32,
       0x0110, 0x0120, 0xFFE0, 0x0008, 0x0010, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sources src;
    for (const Row& r : c.rows) {
      src.c[r.i] = r.c;
      src.s[r.i] = r.s;
    }
    sources(src);
    boot();
    race();
    ASSERT_EQ(run(long_call()).result, 0u);
    ASSERT_EQ(wram16(kCount), 1512u);
    const uint32_t n = uint32_t(c.pass * 63 + c.k) * 8;
    ASSERT_EQ(snapshot(n, RotEntryOffset.o), 2 * c.k);
    EXPECT_EQ(snapshot(n, RotWordC.o), c.c0);
    EXPECT_EQ(snapshot(n, RotWordT.o), c.c2);
    EXPECT_EQ(snapshot(n, RotWordS.o), c.c4);
    EXPECT_EQ(snapshot(n, RotWordCScaled.o), c.ca);
    EXPECT_EQ(snapshot(n, RotWordTScaled.o), c.cc);
    if (c.ce >= 0) {
      EXPECT_EQ(snapshot(n, RotWordSScaled.o), c.ce);
    }
  }
}

// The operands of the eight products of step 0: four of them negated byte
// by byte.
TEST_F(RotationTablesTest, ProductOperandsAndTheirBytewiseNegation) {
  scripted_multiply();
  struct Case {
    uint16_t c, s;
    uint16_t neg_c, neg_s;
  };
  const Case cases[] = {
      {0x0080, 0x0100, 0x0080, 0xFF00},
      {0x01FF, 0x0000, 0xFF01, 0x0000},
      {0xFF00, 0x0040, 0x0100, 0x00C0},
      {0x0180, 0x00FF, 0xFF80, 0x0001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.c << " " << c.s);
    Sources src;
    src.c[0] = c.c;
    src.s[0] = c.s;
    sources(src);
    boot();
    race();
    ASSERT_EQ(run(long_call()).result, 0u);
    // Pass 0, step 0: RotWordCScaled = C, RotWordTScaled = -S.
    const uint16_t t = negate_bytes(c.s);
    const uint16_t want[8][2] = {{c.c, c.neg_c}, {c.neg_s, t}, {c.c, t},      {c.neg_s, c.c},
                                 {c.s, c.neg_c}, {c.c, t},     {c.s, t},      {c.c, c.c}};
    for (uint32_t n = 0; n < 8; n++) {
      EXPECT_EQ(operand(n, 0), want[n][0]) << "call " << n + 1 << ", A";
      EXPECT_EQ(operand(n, 1), want[n][1]) << "call " << n + 1 << ", X";
    }
  }
}

// Each pair's results added into a word: the fractions as a signed 8-bit
// sum (an overflow gives 0 and one more whole part), the whole parts as an
// 8-bit sum. Every pair of every call answers alike here, so all four words
// of every entry come out the same.
TEST_F(RotationTablesTest, PairSumsOfFractionsAndWholeParts) {
  scripted_multiply();
  struct Case {
    const char* what;
    uint16_t a1;
    uint8_t x1;
    uint16_t a2;
    uint8_t x2;
    uint16_t word;
  };
  const Case cases[] = {
      {"$60 + $60 overflows", 0x1203, 0x60, 0x3404, 0x60, 0x0800},
      {"$A0 + $A0 overflows the other way: also one more", 0x1203, 0xA0, 0x3404, 0xA0, 0x0800},
      {"$F0 + $20 carries but does not overflow", 0x1203, 0xF0, 0x3404, 0x20, 0x0710},
      {"an overflow with $FF parked wraps it to 0", 0x00FF, 0x60, 0x0005, 0x60, 0x0500},
      {"whole parts $FF + $02: the carry is lost", 0x00FF, 0x10, 0xEE02, 0x10, 0x0120},
      {"$80 + $00: no overflow", 0x0000, 0x80, 0x0000, 0x00, 0x0080},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sources(random_sources(3));
    boot();
    race();
    for (int pair = 0; pair < 4; pair++) {
      script(2 * pair, c.a1, c.x1);
      script(2 * pair + 1, c.a2, c.x2);
    }
    ASSERT_EQ(run(long_call()).result, 0u);
    for (int pass = 0; pass < 3; pass++)
      for (int w = 0; w < 4; w++) EXPECT_EQ(entry_word(pass, 17, w), c.word) << "pass " << pass << " w" << w;
    // After the parking of the first product: whole part, fraction, 0.
    EXPECT_EQ(wram16(kSnapshots + 32 * 1 + (RotPairFirst.o - RotationScratch.o)), uint16_t(c.x1 << 8 | (c.a1 & 0xFF)));
    EXPECT_EQ(wram(kSnapshots + 32 * 1 + (RotPairFirst.o + 2 - RotationScratch.o)), 0);
  }
}

// ---------------------------------------------------------------- [SECTION] block figures

TEST_F(RotationTablesTest, BlockFiguresFollowTheirInstructions) {
  enum Widths { M16, M8, M8X8 };
  struct Block {
    uint16_t addr;
    Widths w;
    uint32_t cycles, slow, fast;
    bool dp;
  };
  const Block blocks[] = {
      {0x99D6, M8, 6, 30, 24, false},      {0x99D9, M16, 6, 20, 18, false},     {0x9A5A, M8, 18, 110, 84, true},
      {0x9A67, M16, 10, 64, 48, false},    {0x9A6F, M16, 3, 24, 18, false},     {0x9A72, M16, 34, 212, 168, true},
      {0x9A88, M16, 2, 16, 12, false},     {0x9A8A, M16, 12, 78, 60, false},    {0x9A93, M8, 5, 36, 30, false},
      {0x9A96, M8, 4, 28, 24, false},      {0x9A98, M8, 24, 154, 120, false},   {0x9AA9, M16, 12, 78, 60, false},
      {0x9AB2, M8, 9, 64, 54, false},      {0x9AB7, M8, 12, 84, 72, false},     {0x9ABD, M8, 25, 154, 120, false},
      {0x9ACE, M16, 10, 48, 36, false},    {0x9AD4, M16, 25, 146, 114, true},   {0x9AE4, M16, 2, 16, 12, false},
      {0x9AE6, M16, 12, 78, 60, false},    {0x9AEF, M8, 5, 36, 30, false},      {0x9AF2, M8, 4, 28, 24, false},
      {0x9AF4, M8, 24, 154, 120, false},   {0x9B05, M16, 12, 78, 60, false},    {0x9B0E, M8, 9, 64, 54, false},
      {0x9B13, M8, 12, 84, 72, false},     {0x9B19, M8, 25, 154, 120, false},   {0x9B2A, M16, 10, 48, 36, false},
      {0x9B30, M16, 33, 216, 174, false},  {0x9B45, M16, 25, 146, 114, true},   {0x9B55, M16, 2, 16, 12, false},
      {0x9B57, M16, 10, 64, 48, false},    {0x9B5F, M16, 6, 46, 36, false},     {0x9B64, M16, 7, 54, 42, false},
      {0x9B6A, M8, 19, 122, 96, false},    {0x9B77, M8, 18, 114, 90, false},    {0x9B83, M8, 3, 22, 18, false},
      {0x9B85, M16, 8, 46, 36, false},     {0x9B8A, M16, 10, 64, 48, false},    {0x9B92, M16, 6, 46, 36, false},
      {0x9B97, M16, 26, 172, 138, false},  {0x9BA8, M16, 8, 46, 36, false},     {0x9BAD, M16, 10, 48, 36, false},
      {0x9BB3, M16, 25, 146, 114, true},   {0x9BC3, M16, 2, 16, 12, false},     {0x9BC5, M16, 12, 78, 60, false},
      {0x9BCE, M8, 5, 36, 30, false},      {0x9BD1, M8, 4, 28, 24, false},      {0x9BD3, M8, 24, 154, 120, false},
      {0x9BE4, M16, 12, 78, 60, false},    {0x9BED, M8, 9, 64, 54, false},      {0x9BF2, M8, 12, 84, 72, false},
      {0x9BF8, M8, 25, 154, 120, false},   {0x9C09, M16, 10, 48, 36, false},    {0x9C0F, M16, 34, 224, 180, true},
      {0x9C25, M16, 2, 16, 12, false},     {0x9C27, M16, 10, 64, 48, false},    {0x9C2F, M16, 6, 46, 36, false},
      {0x9C34, M16, 7, 54, 42, false},     {0x9C3A, M8, 19, 122, 96, false},    {0x9C47, M8, 18, 114, 90, false},
      {0x9C53, M8, 3, 22, 18, false},      {0x9C55, M16, 8, 46, 36, false},     {0x9C5A, M16, 10, 64, 48, false},
      {0x9C62, M16, 6, 46, 36, false},     {0x9C67, M16, 23, 128, 102, false},  {0x9C74, M16, 8, 46, 36, false},
      {0x9C79, M16, 10, 48, 36, false},    {0x9C7F, M16, 40, 244, 198, false},  {0x9C96, M16, 48, 278, 222, false},
      {0x9CB2, M16, 22, 148, 120, false},  {0x9CC0, M8X8, 16, 102, 78, false},  {0x9CCC, M8X8, 34, 190, 150, false},
      {0x9CE0, M16, 48, 278, 222, false},  {0x9CFC, M16, 22, 148, 120, false},  {0x9D0A, M8X8, 16, 102, 78, false},
      {0x9D16, M8X8, 56, 348, 282, false}, {0x9D37, M16, 28, 134, 102, false},  {0x9D47, M16, 22, 148, 120, false},
      {0x9D55, M8X8, 16, 102, 78, false},  {0x9D61, M8X8, 34, 190, 150, false}, {0x9D75, M16, 28, 134, 102, false},
      {0x9D85, M16, 22, 148, 120, false},  {0x9D93, M8X8, 16, 102, 78, false},  {0x9D9F, M8X8, 36, 226, 180, true},
      {0x9DB6, M16, 2, 16, 12, false},     {0x9DB8, M16, 47, 238, 186, false},  {0x9DD2, M16, 47, 238, 186, false},
      {0x9DEC, M16, 44, 216, 168, false},  {0x9E04, M16, 19, 116, 90, false},   {0x9E11, M16, 3, 24, 18, false},
      {0x9E14, M16, 12, 78, 60, true},     {0x9E1D, M16, 17, 102, 78, true},    {0x9E29, M16, 6, 26, 24, false},
  };
  // The listing's labels are exactly these block starts.
  std::set<uint32_t> labels;
  for (uint32_t i = 0; i < L::kListing.label_count; i++) labels.insert(L::kListing.labels[i].addr24);
  std::set<uint32_t> want;
  for (const Block& b : blocks) want.insert(0x810000u | b.addr);
  EXPECT_EQ(labels, want);
  EXPECT_EQ(want.size(), 93u) << "the stub's two and the routine's 91";

  auto bytes_at = [](uint32_t a24) -> const uint8_t* {
    for (uint32_t i = 0; i < L::kListing.segment_count; i++) {
      const KitListingSegment& s = L::kListing.segments[i];
      if (a24 >= s.origin && a24 < s.origin + s.size) return s.bytes + (a24 - s.origin);
    }
    return nullptr;
  };
  for (size_t i = 0; i < std::size(blocks); i++) {
    const Block& b = blocks[i];
    SCOPED_TRACE(testing::Message() << std::hex << "$" << b.addr);
    const uint16_t end = b.addr == 0x99D9 ? 0x99DA : b.addr == 0x9E29 ? 0x9E2A : blocks[i + 1].addr;
    const KitBlockCost c = kit_block_cost(bytes_at(0x810000u | b.addr), end - b.addr, b.w != M16, b.w == M8X8);
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(c.cycles, b.cycles);
    EXPECT_EQ(c.slow, b.slow);
    EXPECT_EQ(c.fast, b.fast);
    EXPECT_EQ(c.dp_ops, b.dp ? 1u : 0u);
  }
}

// ---------------------------------------------------------------- [SECTION] rows, yields and unwinds

// Every row native against the interpreter from the state its place in the
// build has (the pass, the step and the index it needs; everything else as
// the race leaves it), at $01 and, for the rows bank $81 lacks, through the
// mirror at $81 with MEMSEL set; the FastROM rows' and the bank-$01 stub's
// builds with a yield at every block, and a deadline where each row is first
// reached, resumed through the row.
TEST_F(RotationTablesTest, EveryRowMatchesTheInterpreterAndEveryRowIsResumedThrough) {
  real_multiply();
  sources(edge_sources());
  const std::vector<FamilyRow> rows = FAMILY_ROWS(GAME_FAMILY_RaceRotationTables);
  const auto at = rows_alike(rows, {.prepare = [&](const RowRun& r) { at_row(r.row.addr24); }});
  EXPECT_TRUE(at.at("Rider_BuildRotationTablesLong_FastRom").count(0x8199D6));
  EXPECT_TRUE(at.at("Rider_BuildRotationTables_FastRom").count(0x819A5A));

  std::vector<uint32_t> low, high;
  for (const FamilyRow& r : rows)
    if (r.addr24 >> 16 == 0x01 && r.addr24 != 0x0199D6 && r.addr24 != 0x019A5A) {
      low.push_back(r.addr24);
      high.push_back(r.addr24 | 0x800000);
    }
  ASSERT_EQ(low.size(), 47u);
  for (const FamilyRow& r : rows) {
    if (r.addr24 >> 16 != 0x01 || r.addr24 == 0x0199D6 || r.addr24 == 0x019A5A) continue;
    for (bool m8 : {false, true}) {
      const int mx = (m8 ? 2 : 0) | (r.mx & kM1X1 ? 1 : 0);
      if (!(r.mx >> mx & 1)) continue;
      SCOPED_TRACE(testing::Message() << r.name << " at $81, m" << m8);
      const Call through_mirror{r.addr24 | 0x800000, r.native(), 2, 0, true};
      EXPECT_TRUE(alike(through_mirror, [&] {
        at_row(r.addr24, 1);
        widths(m8, mx & 1);
      }));
    }
  }
  for (const auto& [stub, within] : {std::pair{&kRider_BuildRotationTablesLong_FastRom, high},
                                     std::pair{&kRider_BuildRotationTablesLong, low}}) {
    SCOPED_TRACE(testing::Message() << std::hex << "the build from $" << stub->addr24);
    const RowYields y = every_block_alike(row_call(*stub, 3), [&] { race(1); }, within);
    if (stub != &kRider_BuildRotationTablesLong) continue;
    // The bank-$01 build yields at every row's address that is a block
    // start or a hand-over of its running copies (a row inside a block
    // yields only at its entry, where the interpreter hands the guest back).
    const std::set<uint16_t> inside = {0x9A6D, 0x9B46, 0x9B53, 0x9CBB, 0x9CD1, 0x9CFD,
                                       0x9D00, 0x9D08, 0x9DA1, 0x9DA4, 0x9E08, 0x9E0F};
    for (uint32_t a : within)
      if (!inside.count(uint16_t(a))) {
        EXPECT_TRUE(y.count(a)) << std::hex << "no yield at $" << a;
      }
  }
}

// States a straight run never has, native against the interpreter.
TEST_F(RotationTablesTest, ResumesFromStatesAStraightRunNeverHas) {
  real_multiply();
  sources(edge_sources());
  struct Case {
    const char* what;
    const RoutineVariants& row;
    bool m8, x8;
    std::function<void()> state;
  };
  const Case cases[] = {
      {"$9A88 with Z set: pass 1's word", kRider_BuildRotationTables_9A88, false, false,
       [&] { cpu().flag_z = 1; }},
      {"$9A88 with Z clear: pass 2's low byte", kRider_BuildRotationTables_9A88, false, false,
       [&] { cpu().flag_z = 0; }},
      {"$9B83 with m = 0 and A = $0040", kRider_BuildRotationTables_9B83, false, false, [&] { cpu().A = 0x0040; }},
      {"$9B83 with m = 1 and a hidden high byte", kRider_BuildRotationTables_9B83, true, false,
       [&] { cpu().A = 0x37E1; }},
      {"$9C0F in pass 2 with A's high byte unlike $02CF", kRider_BuildRotationTables_9C0F, false, false,
       [&] {
         cpu().A = 0x5A21;
         wram(0x02CF) = 0x03;
       }},
      {"$9DA1 with carry clear", kRider_BuildRotationTables_9DA1, true, true,
       [&] {
         cpu().flag_c = 0;
         cpu().A = 0x4411;
       }},
      {"$9DA1 with carry set", kRider_BuildRotationTables_9DA1, true, true,
       [&] {
         cpu().flag_c = 1;
         cpu().A = 0x4411;
       }},
      {"$9DA4 with a saved A", kRider_BuildRotationTables_9DA4, true, true, [&] { cpu().A = 0x66C3; }},
      {"$9D08 with V set: fraction 0, one more whole", kRider_BuildRotationTables_9D08, true, true,
       [&] { cpu().flag_v = 1; }},
      {"$9D08 with V clear", kRider_BuildRotationTables_9D08, true, true, [&] { cpu().flag_v = 0; }},
      {"$9CD1 with the summed whole part not yet stored", kRider_BuildRotationTables_9CD1, true, true,
       [&] { cpu().A = 0x1277; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint32_t bank : {0x000000u, 0x800000u}) {
      SCOPED_TRACE(bank ? "at $81" : "at $01");
      const Call call{c.row.addr24 | bank, row_call(c.row).native, 2, 0, true};
      EXPECT_TRUE(alike(call, [&] {
        at_row(c.row.addr24, bank ? 1 : 0);
        widths(c.m8, c.x8);
        c.state();
      }));
    }
  }
}

// What the scripted multiply finds at each call, below the interpreter's
// own frame: the name of the running copy and the shadow stack's depth.
std::vector<std::string> g_names;
std::vector<int32_t> g_depths;
void note_copy(CpuState*, uint32_t) {
  const int32_t below = g_recomp_stack_top - 1;
  g_names.emplace_back(below > 0 ? g_recomp_stack[below - 1] : "(none)");
  g_depths.push_back(below);
}

// A resumed build runs as a chain of copies, each handed over to inside the
// one body: the product stage runs as the copy the operand path last handed
// over to, and the shadow stack never grows past the row's frame, however
// many steps the build has left.
TEST_F(RotationTablesTest, AResumedBuildRunsAsAChainOfCopiesAtOneFrame) {
  scripted_multiply();
  sources(edge_sources());
  on_instruction(0x81B6C0, note_copy);
  const struct {
    const char* what;
    const RoutineVariants& row;
    uint16_t pass, offset, y;
    const char* first;  // the copy of the first product
  } cases[] = {
      {"$9A88 in pass 1: $9A88, $9AD4, $9B30, then $9C7F", kRider_BuildRotationTables_9A88, 1, 0x0070, 0x0032,
       "Rider_BuildRotationTables_9C7F"},
      {"$9ACE in pass 0: $9ACE, $9B2A, $9C7F", kRider_BuildRotationTables_9ACE, 0, 0x0070, 0x0032,
       "Rider_BuildRotationTables_9C7F"},
      {"$9B57 in pass 2 with C = $0100: $9B83, then $9BB3", kRider_BuildRotationTables_9B57, 2, 0x0000, 0x0000,
       "Rider_BuildRotationTables_9BB3"},
      {"$9B55 in pass 1: $9B97, then $9BB3", kRider_BuildRotationTables_9B55, 1, 0x0004, 0x0004,
       "Rider_BuildRotationTables_9BB3"},
      {"$9BC3 in pass 1 with S < 0: $9BF2, then $9C0F", kRider_BuildRotationTables_9BC3, 1, 0x0006, 0x0006,
       "Rider_BuildRotationTables_9C0F"},
      {"$9C96 from step 0 of pass 0: the whole build but one product", kRider_BuildRotationTables_9C96, 0, 0x0000,
       0x0000, "Rider_BuildRotationTables_9C96"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint32_t bank : {0x000000u, 0x800000u}) {
      boot();
      race(1);
      poke(RotationTableSel.o, {uint8_t(c.pass), 0});
      poke(RotEntryOffset.o, {uint8_t(c.offset), 0});
      cpu().A = c.pass;
      cpu().Y = c.y;
      cpu().flag_z = c.pass == 1;
      cpu().flag_n = 0;
      poke(RotWordC.o, {0x00, 0x01});  // C = $0100
      poke(RotWordS.o, {0x90, 0x00});  // S < 0 as a byte
      widths(c.row.fn[0] == nullptr, false);
      g_names.clear();
      g_depths.clear();
      ASSERT_EQ(run(Call{c.row.addr24 | bank, row_call(c.row).native, 2, 0, true}).result, 0u);
      ASSERT_FALSE(g_names.empty());
      EXPECT_EQ(g_names.front(), c.first);
      EXPECT_EQ(*std::min_element(g_depths.begin(), g_depths.end()), 1);
      EXPECT_EQ(*std::max_element(g_depths.begin(), g_depths.end()), 1) << "the shadow stack grew";
      EXPECT_EQ(g_names.size(), 8u * (189u - 63u * c.pass - c.offset / 2u) - (c.row.addr24 == 0x019C96 ? 1u : 0u));
    }
  }
}

// A whole build from the bank-$01 stub: the same tables, the copies named
// as the hand-overs go, one frame deep at every product; the FastROM copy
// runs every path itself under its own name.
TEST_F(RotationTablesTest, TheBankOneBuildHandsOverAndTheFastRomBuildRunsOn) {
  scripted_multiply();
  const Sources src = edge_sources();
  sources(src);
  on_instruction(0x81B6C0, note_copy);
  std::vector<uint8_t> tables[2];
  for (int copy = 0; copy < 2; copy++) {
    SCOPED_TRACE(copy ? "bank $01" : "FastROM");
    boot();
    race(1);
    g_names.clear();
    g_depths.clear();
    const uint16_t s0 = cpu().S;
    const Call call = row_call(copy ? kRider_BuildRotationTablesLong : kRider_BuildRotationTablesLong_FastRom, 3);
    const GuestResult r = run(call);
    ASSERT_EQ(r.result, 0u);
    EXPECT_EQ(cpu().S, s0);
    EXPECT_EQ(cpu().P & 0x30, 0) << "m = x = 0";
    ASSERT_EQ(g_names.size(), 1512u);
    const std::set<std::string> names(g_names.begin(), g_names.end());
    const std::set<int32_t> depths(g_depths.begin(), g_depths.end());
    EXPECT_EQ(depths, std::set<int32_t>{2}) << "the stub's frame and the build's";
    if (copy) {
      EXPECT_EQ(names, (std::set<std::string>{"Rider_BuildRotationTables", "Rider_BuildRotationTables_9BB3",
                                              "Rider_BuildRotationTables_9C0F", "Rider_BuildRotationTables_9C7F",
                                              "Rider_BuildRotationTables_9E04"}));
    } else {
      EXPECT_EQ(names, std::set<std::string>{"Rider_BuildRotationTables_FastRom"});
    }
    tables[copy].assign(g_ram + 0x056C, g_ram + 0x0B54);
  }
  EXPECT_EQ(tables[0], tables[1]);
}

// Every bank-$01 copy stops where the interpreter stops: from each row's
// state, a walk of deadlines (each one master clock past the stop before)
// meets the same places at the same clocks natively and in the interpreter
// with the game's deadline stops laid (the bodies' block starts only),
// through the row's first blocks, its hand-overs and on into the next
// copies, at $01 and through the mirror at $81. The copies that begin just
// before a label only other code branches to poll there, where the
// interpreter stops too: Rot_B_S in the piece $9B2A (reached by a hand-over
// from $9ACE and $9AD4), Rot_A_C2Store after $9B83's REP (in that piece,
// and in every copy that runs through Rot_A_C2Word with m = 1), Rot_A_S1Store
// in the piece $9BF2; a copy that ran such a label into the block before
// would run past the interpreter's stop. The divided entries are left out:
// their copies poll at the entry, inside the routine's own block.
TEST_F(RotationTablesTest, EveryCopyStopsWhereTheInterpreterStops) {
  real_multiply();
  sources(edge_sources());
  boot();
  struct Stops {
    Stops() { GameLayDeadlineStops(); }
    ~Stops() { interp_bridge_set_deadline_stop(nullptr); }
  } stops;
  ASSERT_FALSE(interp_bridge_deadline_may_stop(0x019B88)) << "the stops are not laid (BRA in $9B85's block)";
  const std::set<uint16_t> divided = {0x9A6D, 0x9B46, 0x9B53, 0x9CBB, 0x9CD1, 0x9CFD,
                                      0x9D00, 0x9D08, 0x9DA1, 0x9DA4, 0x9E08, 0x9E0F};
  // A walk ends where the run returns (the interpreter's last stop may be
  // the caller's return address).
  auto places = [&](const std::vector<Stop>& walk) {
    std::vector<std::string> out;
    for (const Stop& s : walk) {
      const bool returned = !s.at || s.at == sentinel24();
      char at[16];
      std::snprintf(at, sizeof at, "$%06X", unsigned(s.at));
      out.push_back((returned ? std::string("returned") : std::string(at)) + " at " + std::to_string(s.master));
      if (returned) break;
    }
    return out;
  };
  std::set<uint32_t> met;
  for (const FamilyRow& r : FAMILY_ROWS(GAME_FAMILY_RaceRotationTables)) {
    if (r.addr24 >> 16 != 0x01 || divided.count(uint16_t(r.addr24))) continue;
    for (uint32_t bank : {0x000000u, 0x800000u})
      for (bool m8 : {false, true}) {
        const int mx = (m8 ? 2 : 0) | (r.mx & kM1X1 ? 1 : 0);
        if (!(r.mx >> mx & 1)) continue;
        SCOPED_TRACE(testing::Message() << r.name << (bank ? " at $81" : " at $01") << ", m" << m8);
        const Call native{r.addr24 | bank, r.native(), return_frame(r.addr24, m8, mx & 1), 0,
                          r.addr24 != 0x0199D6 && r.addr24 != 0x019A5A};
        Call interpreted = native;
        interpreted.native = nullptr;
        const auto prepare = [&] {
          at_row(r.addr24, bank ? 1 : 0);
          widths(m8, mx & 1);
        };
        const std::vector<Stop> walk = this->walk(native, prepare, 0, 12);
        EXPECT_EQ(places(walk), places(this->walk(interpreted, prepare, 0, 12)));
        for (const Stop& s : walk) met.insert(s.at & 0x7FFFFF);
      }
  }
  for (uint32_t a : {0x019B30u, 0x019B85u, 0x019BF8u})
    EXPECT_TRUE(met.count(a)) << std::hex << "no walk came to $" << a;
}

// A build that yielded at Rot_Step ($81:9A67, a block start without a row)
// is taken up by the interpreter, which comes to the divided entry $9A6D two
// instructions on. With the game's deadline stops laid it runs on to the
// next row instead of handing off there: the divided copy would poll at
// $9A6D when the loop comes round, where the interpreter runs on, so a later
// deadline in the block's head would stop the two at different places. The
// next deadline falls one clock into the head of a later step, in each half
// and pass; the resumed build stops where the interpreter stops and ends as
// the unbroken one.
TEST_F(RotationTablesTest, ABuildTakenUpAtTheStepLoopStopsWhereTheInterpreterStops) {
  real_multiply();
  sources(edge_sources());
  boot();
  struct Stops {
    Stops() { GameLayDeadlineStops(); }
    ~Stops() {
      interp_bridge_set_deadline_stop(nullptr);
      cpu_dispatch_set_handoff_refusal(nullptr);
    }
  } stops;
  ASSERT_FALSE(interp_bridge_deadline_may_stop(0x819A6D)) << "the stops are not laid";
  const auto prepare = [&] { race(1); };
  const std::vector<uint64_t> at_step = arrivals(long_call(), prepare, 0x819A67);
  ASSERT_EQ(at_step.size(), 3u * 63u) << "a visit per step";
  boot();
  prepare();
  ASSERT_EQ(run(long_call()).result, 0u);
  const GuestState unbroken = capture();
  Call interpreted = long_call();
  interpreted.native = nullptr;
  // The visit the build yields at, the visit the next deadline falls in.
  const struct {
    size_t yield, next;
  } cases[] = {{0, 1}, {1, 3}, {30, 31}, {31, 32}, {32, 33}, {61, 62}, {63, 64}, {100, 102}, {160, 161}, {187, 188}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "a yield at visit " << c.yield << ", the next deadline in visit " << c.next);
    const Stop want = stop_after(interpreted, prepare, at_step[c.next] + 1);
    ASSERT_NE(want.at, 0u);
    boot();
    prepare();
    const uint64_t m0 = g_cpu.master_cycles;
    Call call = long_call();
    call.deadline = m0 + at_step[c.yield];
    GuestResult r = run(call);
    ASSERT_TRUE(r.yielded);
    ASSERT_EQ(r.resume_pc, 0x819A67u);
    r = resume(m0 + at_step[c.next] + 1);
    ASSERT_TRUE(r.yielded);
    EXPECT_EQ(r.resume_pc, want.at) << std::hex << "native $" << r.resume_pc << ", interpreted $" << want.at;
    EXPECT_EQ(g_cpu.master_cycles - m0, want.master);
    while (r.yielded) r = resume(g_cpu.master_cycles + 3000);
    EXPECT_EQ(r.result, 0u);
    EXPECT_EQ(differs(capture(), unbroken), "");
  }
}

// A chain that a resume started (no return kind) ends at $9E29 through
// PB:$99D9: the stub's RTL row, reached through the mirror when PB is $81,
// returns to the caller's next instruction with m = x = 0.
TEST_F(RotationTablesTest, AResumedChainEndsThroughTheStubsReturnRow) {
  real_multiply();
  sources(edge_sources());
  for (uint8_t bank : {0x01, 0x81}) {
    SCOPED_TRACE(testing::Message() << std::hex << "PB $" << int(bank));
    boot();
    race(1);
    const uint16_t s0 = cpu().S;
    // The stub's JSR runs the build to a deadline in its first step.
    GuestResult r = run(Call{uint32_t(bank) << 16 | 0x99D6,
                             bank == 0x01 ? row_call(kRider_BuildRotationTablesLong).native
                                          : row_call(kRider_BuildRotationTablesLong_FastRom).native,
                             3, g_cpu.master_cycles + 200, false});
    ASSERT_TRUE(r.yielded);
    fallbacks().clear();
    r = resume();
    ASSERT_FALSE(r.yielded);
    EXPECT_EQ(r.result, 0u);
    EXPECT_EQ(cpu().S, s0);
    EXPECT_EQ(cpu().P & 0x30, 0) << "m = x = 0";
    EXPECT_EQ(wram16(RotationTableSel.o), 2u);
    for (const auto& f : fallbacks()) EXPECT_NE(f.target & 0xFFFF, 0x99D9u) << f.tier << " at $99D9";
  }
}

// A variant called once the deadline has passed yields at PB:E and changes
// nothing; at $81:E (a row bank $81 lacks) it yields at $81:E.
TEST_F(RotationTablesTest, ARowCalledPastTheDeadlineYieldsAtItsOwnAddress) {
  real_multiply();
  sources(edge_sources());
  for (const FamilyRow& row : FAMILY_ROWS(GAME_FAMILY_RaceRotationTables)) {
    for (uint32_t bank : {0x000000u, 0x800000u}) {
      if (bank && row.addr24 >> 16 != 0x01) continue;
      const uint32_t entry = row.addr24 | bank;
      SCOPED_TRACE(testing::Message() << row.name << std::hex << " at $" << entry);
      boot();
      at_row(row.addr24);
      const int mx = std::countr_zero(unsigned(row.mx));
      widths(mx & 2, mx & 1);
      const GuestState before = capture();
      const GuestResult r = run(Call{entry, row.native(), 2, g_cpu.master_cycles, row.resume});
      ASSERT_TRUE(r.yielded);
      EXPECT_EQ(r.resume_pc, entry);
      EXPECT_EQ(r.cycles, 0u);
      const GuestState after = capture();
      EXPECT_EQ(after.a, before.a);
      EXPECT_EQ(after.y, before.y);
      EXPECT_EQ(after.p, before.p);
      for (uint32_t a = 0; a < after.wram.size(); a++)
        if (a < 0x01E0 || a > 0x01FF) {
          ASSERT_EQ(after.wram[a], before.wram[a]) << std::hex << "$" << a;
        }
    }
  }
}

// The dispatchers: the variant for the live m and x, else the interpreter
// at $01:E whatever PB holds.
TEST_F(RotationTablesTest, DispatchersRunTheirVariantOrTheInterpreterInBankOne) {
  real_multiply();
  sources(edge_sources());
  const struct {
    RecompFunc dispatcher;
    uint32_t entry;
    bool m8, x8;
    bool native;
  } cases[] = {
      {Rider_BuildRotationTables_9C96, 0x019C96, false, false, true},
      {Rider_BuildRotationTables_9C96, 0x019C96, false, true, false},
      {Rider_BuildRotationTables_9B83, 0x819B83, true, false, true},
      {Rider_BuildRotationTables_9B83, 0x019B83, false, true, false},
      {Rider_BuildRotationTables_9B83, 0x019B83, true, true, false},
      {Rider_BuildRotationTables_9DA4, 0x819DA4, true, true, true},
      {Rider_BuildRotationTables_9DA4, 0x019DA4, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "$" << c.entry << " m" << c.m8 << " x" << c.x8);
    boot();
    at_row(c.entry & 0x01FFFF);
    widths(c.m8, c.x8);
    fallbacks().clear();
    EXPECT_EQ(run(Call{c.entry, c.dispatcher, 2, 0, true}).result, 0u);
    const bool interpreted = !fallbacks().empty() && std::string(fallbacks().front().tier) == "dispatch";
    EXPECT_EQ(interpreted, !c.native);
    if (interpreted) {
      EXPECT_EQ(fallbacks().front().target, c.entry & 0x01FFFF) << "the interpreter in bank $01";
    }
  }
}

// Where the interpreter comes to each block start, with the pass and the
// half it is in.
struct Visit {
  uint32_t pc;
  int pass, half;
  bool operator<(const Visit& o) const { return std::tie(pc, pass, half) < std::tie(o.pc, o.pass, o.half); }
};
std::map<Visit, uint64_t> g_visits;
bool g_noting = false;
void note_visit(CpuState* cpu, uint32_t pc24) {
  if (!g_noting) return;
  const int pass = g_ram[0xA3];
  const int half = g_ram[0x02D4] >= 0x40;
  g_visits.emplace(Visit{pc24 & 0xFFFFFF, pass, half}, cpu->master_cycles);
}

// A deadline at each block start, the first time the build gets there in
// each pass and each half: the native run yields there (or in the multiply
// it called, which passes the yield up through the build), and the rest of
// the run (in the interpreter) ends as the unbroken build.
TEST_F(RotationTablesTest, ADeadlineAtEveryBlockInEveryPassAndHalfResumesToTheSameTables) {
  real_multiply();
  sources(edge_sources());
  std::vector<uint32_t> starts;
  for (uint32_t i = 0; i < L::kListing.label_count; i++) {
    const uint32_t a = L::kListing.labels[i].addr24;
    if ((a & 0xFFFF) >= 0x9A5A) starts.push_back(a);
  }
  ASSERT_EQ(starts.size(), 91u);
  // And inside the multiply (the stub's JSR and its RTL): its yield passes
  // up through the build's call.
  const uint32_t in_multiply[] = {0x81B6C4, 0x81B6C3};
  for (uint32_t a : starts) on_instruction(a, note_visit);
  for (uint32_t a : in_multiply) on_instruction(a, note_visit);
  g_visits.clear();
  g_noting = true;
  boot();
  race(1);
  Call interpreted = long_call();
  interpreted.native = nullptr;
  ASSERT_EQ(run(interpreted).result, 0u);
  g_noting = false;
  std::vector<uint64_t> deadlines;
  std::set<std::pair<int, int>> seen;
  for (const auto& [v, clock] : g_visits) {
    deadlines.push_back(clock);
    seen.insert({v.pass, v.half});
  }
  for (int pass = 0; pass < 3; pass++)
    for (int half = 0; half < 2; half++) EXPECT_TRUE(seen.count({pass, half})) << "pass " << pass << ", half " << half;
  const std::set<uint32_t> at = yields_end_alike(long_call(), [&] { race(1); }, deadlines);
  for (uint32_t a : starts) EXPECT_TRUE(at.count(a)) << std::hex << "no yield at $" << a;
  for (uint32_t a : in_multiply) EXPECT_TRUE(at.count(a)) << std::hex << "no yield in the multiply at $" << a;
  EXPECT_EQ(at.size(), starts.size() + std::size(in_multiply)) << "a yield only at block starts";
}

// A multiply that ends its caller's call too (a return past its own frame):
// the build pops its frame and hands the rest of the count up, one less at
// each native frame, and nothing runs after it.
TEST_F(RotationTablesTest, AMultiplyThatReturnsPastItsFrameEndsTheBuild) {
  struct Case {
    const char* what;
    Call call;
    const char* stand_in;
  };
  const Case cases[] = {
      {"to the stub's caller, past the body and the stub", long_call(),
       "rep #$30\n .a16\n lda #$0001\n sta $7FF000\n pla\n pla\n sep #$20\n pla\n rtl\n"},
      {"to the bank-$01 stub's caller, past the body and the stub", row_call(kRider_BuildRotationTablesLong, 3),
       "rep #$30\n .a16\n lda #$0001\n sta $7FF000\n pla\n pla\n sep #$20\n pla\n rtl\n"},
      {"to the body's caller", row_call(kRider_BuildRotationTables_FastRom, 2),
       "rep #$30\n .a16\n lda #$0001\n sta $7FF000\n pla\n sep #$20\n pla\n rep #$20\n rts\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    code(0x81B6C0, c.stand_in);
    sources(random_sources(4));
    boot();
    race();
    const uint16_t s0 = cpu().S;
    const GuestResult r = run(c.call);
    EXPECT_EQ(r.result, 0u);
    EXPECT_FALSE(r.yielded);
    EXPECT_EQ(wram16(kCount), 1u) << "one call and no more";
    EXPECT_EQ(wram16(RotEntryOffset.o), 0u);
    EXPECT_EQ(wram16(RotationTableSel.o), 0u);
    EXPECT_EQ(cpu().S, s0);
  }
}


// ---------------------------------------------------------------- [SECTION] the product stage's rows

// The twelve rows of the product stage, entered with the state the build
// has there (pass 2, step 58), at $01:E and through the mirror at $81:E
// (MEMSEL set): each ends as the interpreter does from the same state, and
// its first block charges its own figures - Slow at $01, Fast at $81, 8
// master clocks a work-RAM byte, a taken branch 1 cycle and 6 more - then
// stops at the next block (or, after a JSL, in the multiply, with the
// running bank and the return address on the stack).
TEST_F(RotationTablesTest, TheProductStageRowsFromTheirStatesInBothBanks) {
  real_multiply();
  sources(edge_sources());
  struct Case {
    const char* what;
    const RoutineVariants& row;
    bool m8;  // m = x = 1 (else m = x = 0)
    std::function<void()> state;
    uint32_t cycles, slow, fast, data;
    uint16_t next;  // the next block; 0: the JSL at `site` into the multiply
    bool taken;
    uint16_t site;
  };
  auto bytes = [&](uint16_t a, std::initializer_list<uint8_t> b) { poke(a, b); };
  const Case cases[] = {
      {"$9CCC: word 0's whole part after a fix-up", kRider_BuildRotationTables_9CCC, true,
       [&] {
         cpu().A = 0x3311;
         bytes(0x0564, {0x00});
         bytes(RotPairFirst.o, {0x13, 0x60, 0x00});
       },
       34, 190, 150, 9, 0, false, 0x9CDC},
      {"$9CD1: the whole part summed, not yet stored", kRider_BuildRotationTables_9CD1, true,
       [&] { cpu().A = 0x1277; }, 25, 132, 102, 8, 0, false, 0x9CDC},
      {"$9CE0: call 3's result", kRider_BuildRotationTables_9CE0, false,
       [&] {
         cpu().A = 0x0005;
         cpu().X = 0x0034;
       },
       48, 278, 222, 11, 0, false, 0x9CF8},
      {"$9CFC: call 4's result, the fractions overflow", kRider_BuildRotationTables_9CFC, false,
       [&] {
         cpu().A = 0x0002;
         cpu().X = 0x0060;
         bytes(RotPairFirst.o, {0x03, 0x60, 0x00});
       },
       22, 148, 120, 2, 0x9D0A, false, 0},
      {"$9CFD: the CLV stepped (V = 0), no overflow", kRider_BuildRotationTables_9CFD, false,
       [&] {
         cpu().A = 0x0002;
         cpu().X = 0x0010;
         cpu().flag_v = 0;
         bytes(RotPairFirst.o, {0x03, 0x10, 0x00});
       },
       20, 134, 108, 2, 0x9D16, true, 0},
      {"$9D00: XBA and SEP stepped, the fractions overflow", kRider_BuildRotationTables_9D00, true,
       [&] {
         cpu().A = 0x0200;
         cpu().X = 0x0070;
         cpu().flag_v = 0;
         bytes(RotPairFirst.o, {0x03, 0x20, 0x00});
       },
       14, 92, 72, 2, 0x9D0A, false, 0},
      {"$9D08 with V set: on into the fix-up", kRider_BuildRotationTables_9D08, true,
       [&] {
         cpu().A = 0x0290;
         cpu().flag_v = 1;
       },
       2, 16, 12, 0, 0x9D0A, false, 0},
      {"$9D08 with V clear: the branch to $9D16", kRider_BuildRotationTables_9D08, true,
       [&] {
         cpu().A = 0x0230;
         cpu().flag_v = 0;
       },
       2, 16, 12, 0, 0x9D16, true, 0},
      {"$9D16: word 1's whole part", kRider_BuildRotationTables_9D16, true,
       [&] {
         cpu().A = 0x0480;
         bytes(0x0566, {0x30});
         bytes(RotPairFirst.o, {0x05});
       },
       56, 348, 282, 9, 0, false, 0x9D33},
      {"$9D37: call 5's result", kRider_BuildRotationTables_9D37, false,
       [&] {
         cpu().A = 0x0007;
         cpu().X = 0x0011;
       },
       28, 134, 102, 11, 0, false, 0x9D43},
      {"$9D47: call 6's result, a carry without overflow", kRider_BuildRotationTables_9D47, false,
       [&] {
         cpu().A = 0x0001;
         cpu().X = 0x00F0;
         bytes(RotPairFirst.o, {0x02, 0x20, 0x00});
       },
       22, 148, 120, 2, 0x9D61, true, 0},
      {"$9D61: word 2's whole part", kRider_BuildRotationTables_9D61, true,
       [&] {
         cpu().A = 0x0610;
         bytes(0x0568, {0x10});
         bytes(RotPairFirst.o, {0x02});
       },
       34, 190, 150, 9, 0, false, 0x9D71},
      {"$9D75: call 7's result", kRider_BuildRotationTables_9D75, false,
       [&] {
         cpu().A = 0x0003;
         cpu().X = 0x0044;
       },
       28, 134, 102, 11, 0, false, 0x9D81},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint8_t bank : {0x01, 0x81}) {
      SCOPED_TRACE(testing::Message() << std::hex << "PB $" << int(bank));
      const Call call{uint32_t(bank) << 16 | (c.row.addr24 & 0xFFFF), row_call(c.row).native, 2, 0, true};
      const auto prepare = [&] {
        at_row(c.row.addr24, 1);
        widths(c.m8, c.m8);
        c.state();
      };
      EXPECT_TRUE(alike(call, prepare));
      const Stop first = stop_after(call, prepare, 1);
      EXPECT_EQ(first.at, c.next ? uint32_t(bank) << 16 | c.next : 0x81B6C0u);
      EXPECT_EQ(first.cycles, c.cycles + (c.taken ? 1 : 0));
      EXPECT_EQ(first.master, (bank == 0x81 ? c.fast : c.slow) + 8 * c.data + (c.taken ? 6 : 0));
      if (!c.next) {
        // The JSL pushed the running bank, then its own address plus 3.
        const uint16_t s = cpu().S;
        EXPECT_EQ(wram(s + 3u), bank);
        EXPECT_EQ(wram16(s + 1u), c.site + 3);
      }
    }
  }
}

// ---------------------------------------------------------------- [SECTION] layouts and timing

// A block a walk meets: where it starts, its cycles, its Slow and Fast
// master clocks, its work-RAM bytes (8 master clocks each) and its ROM-table
// bytes (6 with MEMSEL set, 8 without).
struct Met {
  uint16_t addr;
  uint32_t cycles, slow, fast, wram, rom = 0;
};
// The charges between the stops of a walk: block i from stop i to stop i+1,
// in bank `bank` with `memsel`; the block that ends the walk goes on at
// `next`, or at `taken` with the taken-branch extra (0: no branch).
void expect_blocks(const std::vector<Stop>& stops, const std::vector<Met>& blocks, uint8_t bank,
                   uint8_t memsel, uint32_t next24, uint32_t taken24 = 0) {
  ASSERT_EQ(stops.size(), blocks.size() + 1);
  for (size_t i = 0; i < blocks.size(); i++) {
    const Met& b = blocks[i];
    SCOPED_TRACE(testing::Message() << std::hex << "the block at $" << b.addr);
    EXPECT_EQ(stops[i].at, uint32_t(bank) << 16 | b.addr);
    const bool last = i + 1 == blocks.size();
    const bool taken = last && taken24 && stops[i + 1].at == taken24;
    const uint32_t extras = taken ? 1 : 0;
    const uint64_t master = (memsel && bank >= 0x80 ? b.fast : b.slow) + 8 * b.wram + (memsel ? 6 : 8) * b.rom;
    EXPECT_EQ(stops[i + 1].cycles - stops[i].cycles, b.cycles + extras);
    EXPECT_EQ(stops[i + 1].master - stops[i].master, master + 6 * extras);
  }
  if (!taken24 || stops.back().at != taken24) {
    EXPECT_EQ(stops.back().at, next24) << std::hex << "went on at $" << stops.back().at;
  }
}

// The copies that begin inside a block, each run through the next angle
// step (pass 2, steps 24 and 25, both in half A, so no hand-over takes the
// flow away): where the loop comes round, the copy meets the head of the
// divided block alone, then its entry block at its own address, where it
// can yield; the two charge what the undivided block does in the other
// copies. In both banks: Slow at $01, Fast at $81 with MEMSEL set.
TEST_F(RotationTablesTest, ADividedCopyMeetsHeadAndEntryBlockWhenTheLoopComesRound) {
  real_multiply();
  sources(edge_sources());
  struct Case {
    const RoutineVariants& row;
    bool m8;  // m = x = 1
    Met head, entry;
    uint16_t next, taken;  // 0: the JSL into the multiply
  };
  const Case cases[] = {
      {kRider_BuildRotationTables_9A6D, false, {0x9A67, 8, 48, 36, 2}, {0x9A6D, 2, 16, 12, 0}, 0x9A6F, 0x9A72},
      {kRider_BuildRotationTables_9B46, false, {0x9B45, 2, 14, 12, 0}, {0x9B46, 23, 132, 102, 4, 2}, 0x9B55, 0x9BAD},
      {kRider_BuildRotationTables_9B53, false, {0x9B45, 23, 130, 102, 4, 2}, {0x9B53, 2, 16, 12, 0}, 0x9B55, 0x9BAD},
      {kRider_BuildRotationTables_9CBB, true, {0x9CB2, 16, 108, 90, 1}, {0x9CBB, 6, 40, 30, 1}, 0x9CC0, 0x9CCC},
      {kRider_BuildRotationTables_9CD1, true, {0x9CCC, 9, 58, 48, 1}, {0x9CD1, 25, 132, 102, 8}, 0, 0},
      {kRider_BuildRotationTables_9CFD, false, {0x9CFC, 2, 14, 12, 0}, {0x9CFD, 20, 134, 108, 2}, 0x9D0A, 0x9D16},
      {kRider_BuildRotationTables_9D00, true, {0x9CFC, 8, 56, 48, 0}, {0x9D00, 14, 92, 72, 2}, 0x9D0A, 0x9D16},
      {kRider_BuildRotationTables_9D08, true, {0x9CFC, 20, 132, 108, 2}, {0x9D08, 2, 16, 12, 0}, 0x9D0A, 0x9D16},
      {kRider_BuildRotationTables_9DA1, true, {0x9D9F, 5, 34, 30, 0}, {0x9DA1, 31, 192, 150, 6}, 0x9DB6, 0x9DD2},
      {kRider_BuildRotationTables_9DA4, true, {0x9D9F, 9, 58, 48, 1}, {0x9DA4, 27, 168, 132, 5}, 0x9DB6, 0x9DD2},
      {kRider_BuildRotationTables_9E08, false, {0x9E04, 7, 38, 30, 2}, {0x9E08, 12, 78, 60, 2}, 0x9E11, 0x9E14},
      {kRider_BuildRotationTables_9E0F, false, {0x9E04, 17, 100, 78, 4}, {0x9E0F, 2, 16, 12, 0}, 0x9E11, 0x9E14},
  };
  for (const Case& c : cases) {
    const uint16_t entry = uint16_t(c.row.addr24);
    SCOPED_TRACE(testing::Message() << std::hex << "the copy at $" << entry);
    // Head and entry block together are the undivided block.
    EXPECT_EQ(c.head.cycles + c.entry.cycles, (std::map<uint16_t, uint32_t>{{0x9A67, 10},
                                                                           {0x9B45, 25},
                                                                           {0x9CB2, 22},
                                                                           {0x9CCC, 34},
                                                                           {0x9CFC, 22},
                                                                           {0x9D9F, 36},
                                                                           {0x9E04, 19}}
                                                   .at(c.head.addr)));
    for (uint8_t bank : {0x01, 0x81}) {
      SCOPED_TRACE(testing::Message() << std::hex << "PB $" << int(bank));
      const Call call{uint32_t(bank) << 16 | entry, row_call(c.row).native, 2, 0, true};
      const auto prepare = [&] {
        race(1);
        poke(RotationTableSel.o, {2, 0});
        poke(RotEntryOffset.o, {entry == 0x9E0F ? uint8_t(0x32) : uint8_t(0x30), 0});
        cpu().A = 2;
        cpu().X = 0x0030;
        cpu().Y = entry == 0x9E08 ? 0x0031 : entry == 0x9E0F ? 0x0032 : 0x0030;
        widths(c.m8, c.m8);
        cpu().flag_n = entry == 0x9A6D || entry == 0x9E0F;  // step 24 in half A; step 25 not the last
        cpu().flag_z = 0;
      };
      const std::vector<uint64_t> at_head = arrivals(call, prepare, uint32_t(bank) << 16 | c.head.addr);
      ASSERT_FALSE(at_head.empty()) << "the loop never came round";
      const std::vector<Stop> stops = walk(call, prepare, at_head.front(), 3);
      expect_blocks(stops, {c.head, c.entry}, bank, 1, c.next ? uint32_t(bank) << 16 | c.next : 0x81B6C0,
                    c.taken ? uint32_t(bank) << 16 | c.taken : 0);
      // The yield at the entry address, taken up by the interpreter, ends as
      // the unbroken run.
      const std::set<uint32_t> at = deadlines_between(call, prepare, stops[1].master, stops[1].master + 1, 1);
      EXPECT_EQ(at, std::set<uint32_t>{uint32_t(bank) << 16 | entry});
    }
  }
}

// The other kinds of copy over the same places: the FastROM copy (the build
// from $81:99D6) and a whole bank-$01 copy (the $9C96 row entered in pass 2,
// and the bank-$01 build from $01:99D6) keep every divided block whole; at
// $9B83 every copy has two blocks, $9B83 and $9B85, as the interpreter stops
// at both.
TEST_F(RotationTablesTest, TheFastRomAndTheWholeCopiesKeepTheirBlocks) {
  real_multiply();
  sources(edge_sources());
  const Call fastrom = long_call(), low_build = row_call(kRider_BuildRotationTablesLong, 3);
  const Call low_copy{0x019C96, row_call(kRider_BuildRotationTables_9C96).native, 2, 0, true};
  const auto build = [&] { race(1); };
  const auto in_pass_2 = [&] {
    race(1);
    poke(RotationTableSel.o, {2, 0});
    poke(RotEntryOffset.o, {0x30, 0});
    cpu().A = 0x0005;
    cpu().X = 0x0044;
    widths(false, false);
  };
  struct Case {
    const char* what;
    const Call& call;
    std::function<void()> prepare;
    std::vector<Met> blocks;
    uint16_t next, taken;  // 0: the multiply
  };
  const Case cases[] = {
      {"FastROM: $9A67 whole", fastrom, build, {{0x9A67, 10, 64, 48, 2}}, 0x9A6F, 0x9A72},
      {"FastROM: $9B45 whole", fastrom, build, {{0x9B45, 25, 146, 114, 4, 2}}, 0x9B55, 0x9BAD},
      {"FastROM: $9CB2 whole", fastrom, build, {{0x9CB2, 22, 148, 120, 2}}, 0x9CC0, 0x9CCC},
      {"FastROM: $9CCC whole", fastrom, build, {{0x9CCC, 34, 190, 150, 9}}, 0, 0},
      {"FastROM: $9CFC whole", fastrom, build, {{0x9CFC, 22, 148, 120, 2}}, 0x9D0A, 0x9D16},
      {"FastROM: $9D9F whole", fastrom, build, {{0x9D9F, 36, 226, 180, 6}}, 0x9DB6, 0x9DD2},
      {"FastROM: $9E04 whole", fastrom, build, {{0x9E04, 19, 116, 90, 4}}, 0x9E11, 0x9E14},
      {"FastROM: $9B83 and $9B85", fastrom, build, {{0x9B83, 3, 22, 18, 0}, {0x9B85, 8, 46, 36, 2}}, 0x9BB3, 0},
      {"bank $01 build: $9B83 and $9B85", low_build, build, {{0x9B83, 3, 22, 18, 0}, {0x9B85, 8, 46, 36, 2}}, 0x9BB3,
       0},
      {"bank $01 build: $9CFC whole", low_build, build, {{0x9CFC, 22, 148, 120, 2}}, 0x9D0A, 0x9D16},
      {"the $9C96 copy: $9B83 and $9B85", low_copy, in_pass_2, {{0x9B83, 3, 22, 18, 0}, {0x9B85, 8, 46, 36, 2}},
       0x9BB3, 0},
      {"the $9C96 copy: $9A67 whole", low_copy, in_pass_2, {{0x9A67, 10, 64, 48, 2}}, 0x9A6F, 0x9A72},
      {"the $9C96 copy: $9CCC whole", low_copy, in_pass_2, {{0x9CCC, 34, 190, 150, 9}}, 0, 0},
      {"the $9C96 copy: $9E04 whole", low_copy, in_pass_2, {{0x9E04, 19, 116, 90, 4}}, 0x9E11, 0x9E14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint8_t bank = uint8_t(c.call.entry24 >> 16);
    const std::vector<uint64_t> at =
        arrivals(c.call, c.prepare, uint32_t(bank) << 16 | c.blocks.front().addr);
    ASSERT_FALSE(at.empty());
    expect_blocks(walk(c.call, c.prepare, at.front(), c.blocks.size() + 1), c.blocks, bank, 1,
                  c.next ? uint32_t(bank) << 16 | c.next : 0x81B6C0, c.taken ? uint32_t(bank) << 16 | c.taken : 0);
  }
}

// The timing cases: Slow or Fast by MEMSEL and the running bank, the
// direct-page extra by D's low byte, a taken branch charged before the next
// poll (which may yield with the charge kept), ROM-table bytes by MEMSEL
// whatever the bank, and the stub's call and return blocks.
TEST_F(RotationTablesTest, BlockChargesByBankMemselAndBranch) {
  real_multiply();
  sources(edge_sources());
  const Call fastrom = long_call(), low_build = row_call(kRider_BuildRotationTablesLong, 3);
  const Call step_loop{0x019E11, row_call(kRider_BuildRotationTables_9E11).native, 2, 0, true};
  struct Case {
    const char* what;
    const Call& call;
    uint8_t memsel;
    std::vector<Met> blocks;
    uint16_t next, taken;  // next 0: the run returns; taken: the branch must be taken
    uint16_t offset = 0;   // for the loop row: the step it comes round to, in pass 1
  };
  const Case cases[] = {
      {"$9A67, MEMSEL 1, PB $01: Slow", low_build, 1, {{0x9A67, 10, 64, 48, 2}}, 0x9A6F, 0},
      {"$9A67, MEMSEL 1, PB $81: Fast", fastrom, 1, {{0x9A67, 10, 64, 48, 2}}, 0x9A6F, 0},
      {"$9A67, MEMSEL 0, PB $81: Slow", fastrom, 0, {{0x9A67, 10, 64, 48, 2}}, 0x9A6F, 0},
      {"$9A67 with the BPL taken, charged before $9A72's poll", step_loop, 1, {{0x9E11, 3, 24, 18, 0},
                                                                                   {0x9A67, 10, 64, 48, 2}},
       0, 0x9A72, 0x0040},
      {"ROM bytes at MEMSEL 1, PB $01: 6 each", low_build, 1, {{0x9B45, 25, 146, 114, 4, 2}}, 0, 0x9BAD},
      {"ROM bytes at MEMSEL 0, PB $01: 8 each", low_build, 0, {{0x9B45, 25, 146, 114, 4, 2}}, 0, 0x9BAD},
      {"ROM bytes at MEMSEL 1, PB $81: 6 each", fastrom, 1, {{0x9B45, 25, 146, 114, 4, 2}}, 0, 0x9BAD},
      {"ROM bytes at MEMSEL 0, PB $81: 8 each", fastrom, 0, {{0x9B45, 25, 146, 114, 4, 2}}, 0, 0x9BAD},
      {"the stub's JSR, PB $81", fastrom, 1, {{0x99D6, 6, 30, 24, 2}}, 0x9A5A, 0},
      {"the stub's JSR, PB $01", low_build, 1, {{0x99D6, 6, 30, 24, 2}}, 0x9A5A, 0},
      {"the RTS and the stub's RTL, PB $81", fastrom, 1, {{0x9E29, 6, 26, 24, 2}, {0x99D9, 6, 20, 18, 3}}, 0, 0},
      {"the RTS and the stub's RTL, PB $01", low_build, 1, {{0x9E29, 6, 26, 24, 2}, {0x99D9, 6, 20, 18, 3}}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint8_t bank = uint8_t(c.call.entry24 >> 16);
    const auto prepare = [&] {
      race(c.memsel);
      if (c.offset) {
        poke(RotationTableSel.o, {1, 0});
        poke(RotEntryOffset.o, {uint8_t(c.offset), 0});
        widths(false, false);
      }
    };
    const std::vector<uint64_t> at = arrivals(c.call, prepare, uint32_t(bank) << 16 | c.blocks.front().addr);
    ASSERT_FALSE(at.empty());
    const std::vector<Stop> stops = walk(c.call, prepare, at.front(), c.blocks.size() + 1);
    const uint32_t taken = c.taken ? uint32_t(bank) << 16 | c.taken : 0;
    expect_blocks(stops, c.blocks, bank, c.memsel, c.next ? uint32_t(bank) << 16 | c.next : 0, taken);
    if (taken) {
      EXPECT_EQ(stops.back().at, taken);
    }
  }
  // With the direct page off $0000 the build runs in the interpreter from
  // its entry (its compiled operations take D = 0), which charges the
  // direct-page extra itself: the run ends as the interpreter's.
  for (const uint16_t d : {uint16_t(0x0100), uint16_t(0x0001)}) {
    SCOPED_TRACE(testing::Message() << "D = $" << std::hex << d);
    EXPECT_TRUE(alike(low_build, [&] {
      race(1);
      cpu().D = d;
    }));
  }
}

// Where a product-stage copy's run goes: entered in pass 0 it makes the rest
// of its step's calls and hands over at $9DB4 (to the $9DD2 copy, which
// stores the entry and hands over to the $9E04 copy, which runs the next
// step); entered in the last step of pass 2 (a
// build that yielded there, taken up again) it runs to its own RTS and ends
// through the stub's RTL row with the caller's result.
TEST_F(RotationTablesTest, AProductStageCopyHandsOverInPassZeroAndReturnsFromTheLastStep) {
  scripted_multiply();
  const Sources src = edge_sources();
  sources(src);
  on_instruction(0x81B6C0, note_copy);
  const struct {
    const RoutineVariants& row;
    bool m8;
    size_t calls;  // the step's calls the copy still makes
  } rows[] = {
      {kRider_BuildRotationTables_9CCC, true, 6},  {kRider_BuildRotationTables_9CD1, true, 6},
      {kRider_BuildRotationTables_9CE0, false, 5}, {kRider_BuildRotationTables_9CFC, false, 4},
      {kRider_BuildRotationTables_9CFD, false, 4}, {kRider_BuildRotationTables_9D00, true, 4},
      {kRider_BuildRotationTables_9D08, true, 4},  {kRider_BuildRotationTables_9D16, true, 4},
      {kRider_BuildRotationTables_9D37, false, 3}, {kRider_BuildRotationTables_9D47, false, 2},
      {kRider_BuildRotationTables_9D61, true, 2},  {kRider_BuildRotationTables_9D75, false, 1},
  };
  for (const auto& r : rows) {
    const std::string own = [&] {
      char b[48];
      std::snprintf(b, sizeof b, "Rider_BuildRotationTables_%04X", unsigned(r.row.addr24 & 0xFFFF));
      return std::string(b);
    }();
    SCOPED_TRACE(own);
    boot();
    race(1);
    poke(RotationTableSel.o, {0, 0});
    poke(RotEntryOffset.o, {0x10, 0});
    cpu().Y = 0x0010;
    widths(r.m8, r.m8);
    g_names.clear();
    g_depths.clear();
    ASSERT_EQ(run(Call{r.row.addr24, row_call(r.row).native, 2, 0, true}).result, 0u);
    ASSERT_GT(g_names.size(), r.calls);
    for (size_t i = 0; i < r.calls; i++) EXPECT_EQ(g_names[i], own) << "call " << i;
    EXPECT_EQ(g_names[r.calls], "Rider_BuildRotationTables_9E04") << "the next step";
    EXPECT_EQ(*std::max_element(g_depths.begin(), g_depths.end()), 1);
  }

  // The last step of pass 2: a build stopped where it comes to $9D37 for the
  // last time, taken up by the interpreter, which hands it to the $9D37 copy.
  for (uint8_t bank : {0x81, 0x01}) {
    SCOPED_TRACE(testing::Message() << std::hex << "PB $" << int(bank));
    const Call call = bank == 0x81 ? long_call() : row_call(kRider_BuildRotationTablesLong, 3);
    const std::vector<uint64_t> at = arrivals(call, [&] { race(1); }, uint32_t(bank) << 16 | 0x9D37);
    ASSERT_EQ(at.size(), 189u);
    boot();
    race(1);
    const uint16_t s0 = cpu().S;
    Call stopped = call;
    stopped.deadline = g_cpu.master_cycles + at.back();
    GuestResult y = run(stopped);
    ASSERT_TRUE(y.yielded);
    EXPECT_EQ(y.resume_pc, uint32_t(bank) << 16 | 0x9D37);
    g_names.clear();
    fallbacks().clear();
    y = resume();
    ASSERT_FALSE(y.yielded);
    EXPECT_EQ(y.result, 0u);
    EXPECT_EQ(cpu().S, s0);
    EXPECT_EQ(cpu().P & 0x30, 0) << "m = x = 0";
    EXPECT_EQ(g_names, (std::vector<std::string>{"Rider_BuildRotationTables_9D37", "Rider_BuildRotationTables_9D37",
                                                 "Rider_BuildRotationTables_9D37"}));
    for (const auto& f : fallbacks()) EXPECT_NE(f.target & 0xFFFF, 0x99D9u) << f.tier << " at $99D9";
    const std::vector<uint8_t> tables(g_ram + 0x056C, g_ram + 0x0B54);
    boot();
    race(1);
    ASSERT_EQ(run(call).result, 0u);
    EXPECT_EQ(tables, std::vector<uint8_t>(g_ram + 0x056C, g_ram + 0x0B54));
  }
}

// The sweep: a build from $81:99D6 whose first yield falls in turn at every
// block start of the FastROM copy (the first time the build comes there in
// each pass and half), then every few thousand master clocks, each yield
// taken up by the interpreter, which hands the build to the bank-$01 copy
// at the address (PB $81). The first yield lands on a block start of the
// FastROM copy, every later one on a block start of the bank-$01 copies
// that run (never at a divided entry, whose copy none of them is), or in
// the multiply; every run ends as the unbroken build (tables, registers, S,
// both clocks). The rows taken up first are every row at a block start but
// the two whose FastROM twins have rows of their own.
TEST_F(RotationTablesTest, ASweepOfYieldsFromEveryBlockStartEndsAsTheUnbrokenBuild) {
  real_multiply();
  sources(edge_sources());
  std::set<uint16_t> starts;
  for (uint32_t i = 0; i < L::kListing.label_count; i++) starts.insert(uint16_t(L::kListing.labels[i].addr24));
  for (uint16_t a : starts) on_instruction(0x810000u | a, note_visit);
  g_visits.clear();
  g_noting = true;
  boot();
  race(1);
  const uint64_t m0 = g_cpu.master_cycles;
  Call interpreted = long_call();
  interpreted.native = nullptr;
  ASSERT_EQ(run(interpreted).result, 0u);
  g_noting = false;
  std::map<uint32_t, uint64_t> first;  // the first yield's clock, by the visit
  for (const auto& [v, clock] : g_visits) first.emplace(uint32_t(first.size()), clock - m0);

  boot();
  race(1);
  ASSERT_EQ(run(long_call()).result, 0u);
  const GuestState whole = capture();

  const std::set<uint16_t> divided = {0x9A6D, 0x9B46, 0x9B53, 0x9CBB, 0x9CD1, 0x9CFD,
                                      0x9D00, 0x9D08, 0x9DA1, 0x9DA4, 0x9E08, 0x9E0F};
  const std::set<uint32_t> rows = [] {
    std::set<uint32_t> out;
    for (const FamilyRow& r : FAMILY_ROWS(GAME_FAMILY_RaceRotationTables)) out.insert(r.addr24);
    return out;
  }();
  auto in_multiply = [](uint32_t pc) { return pc >= 0x81B6C0 && pc < 0x81B800; };
  constexpr uint64_t kEvery = 3000;
  std::set<uint32_t> taken_up_first;
  size_t later = 0;
  for (const auto& [n, clock] : first) {
    SCOPED_TRACE(testing::Message() << "the first yield at clock " << clock);
    boot();
    race(1);
    Call call = long_call();
    call.deadline = g_cpu.master_cycles + clock;
    GuestResult r = run(call);
    ASSERT_TRUE(r.yielded);
    EXPECT_TRUE(starts.count(uint16_t(r.resume_pc)) && r.resume_pc >> 16 == 0x81) << std::hex << r.resume_pc;
    if (!rows.count(r.resume_pc) && rows.count(r.resume_pc & 0x7FFFFF)) taken_up_first.insert(r.resume_pc & 0x7FFFFF);
    while (r.yielded) {
      r = resume(g_cpu.master_cycles + kEvery);
      if (!r.yielded) break;
      later++;
      const uint32_t pc = r.resume_pc;
      const bool block_start = pc >> 16 == 0x81 && starts.count(uint16_t(pc));
      EXPECT_TRUE(block_start || in_multiply(pc)) << std::hex << "a yield at $" << pc;
      EXPECT_FALSE(divided.count(uint16_t(pc))) << std::hex << "a yield at $" << pc;
    }
    EXPECT_EQ(r.result, 0u);
    EXPECT_EQ(differs(capture(), whole), "");
  }
  EXPECT_GT(later, 10 * first.size()) << "the later deadlines";
  std::set<uint32_t> want;
  for (uint32_t row : rows)
    if (row >> 16 == 0x01 && !divided.count(uint16_t(row)) && row != 0x0199D6 && row != 0x019A5A) want.insert(row);
  EXPECT_EQ(taken_up_first, want);

  // The divided copies, taken up at $81:E in pass 2 (step 24, half A): the
  // first yield at E where the loop comes round, then every few thousand
  // master clocks. Taken up at E again, the copy is E's, so E stays a
  // resume point; no other divided entry is one.
  const struct {
    uint16_t entry, head;
    bool m8;
  } copies[] = {{0x9A6D, 0x9A67, false}, {0x9B46, 0x9B45, false}, {0x9B53, 0x9B45, false}, {0x9CBB, 0x9CB2, true},
                {0x9CD1, 0x9CCC, true},  {0x9CFD, 0x9CFC, false}, {0x9D00, 0x9CFC, true},  {0x9D08, 0x9CFC, true},
                {0x9DA1, 0x9D9F, true},  {0x9DA4, 0x9D9F, true},  {0x9E08, 0x9E04, false}, {0x9E0F, 0x9E04, false}};
  for (const auto& c : copies) {
    SCOPED_TRACE(testing::Message() << std::hex << "the copy at $81:" << c.entry);
    const Call call{0x810000u | c.entry, native_at(0x010000u | c.entry), 2, 0, true};
    const auto prepare = [&] {
      race(1);
      poke(RotationTableSel.o, {2, 0});
      poke(RotEntryOffset.o, {c.entry == 0x9E0F ? uint8_t(0x32) : uint8_t(0x30), 0});
      cpu().A = 2;
      cpu().X = 0x0030;
      cpu().Y = c.entry == 0x9E08 ? 0x0031 : c.entry == 0x9E0F ? 0x0032 : 0x0030;
      widths(c.m8, c.m8);
      cpu().flag_n = c.entry == 0x9A6D || c.entry == 0x9E0F;
      cpu().flag_z = 0;
    };
    boot();
    prepare();
    ASSERT_EQ(run(call).result, 0u);
    const GuestState unbroken = capture();
    const std::vector<uint64_t> at_head = arrivals(call, prepare, 0x810000u | c.head);
    ASSERT_FALSE(at_head.empty());
    boot();
    prepare();
    Call stopped = call;
    stopped.deadline = g_cpu.master_cycles + at_head.front() + 1;
    GuestResult r = run(stopped);
    ASSERT_TRUE(r.yielded);
    EXPECT_EQ(r.resume_pc, 0x810000u | c.entry);
    while (r.yielded) {
      r = resume(g_cpu.master_cycles + kEvery);
      if (!r.yielded) break;
      const uint32_t pc = r.resume_pc;
      const bool block_start = pc >> 16 == 0x81 && (starts.count(uint16_t(pc)) || pc == (0x810000u | c.entry));
      EXPECT_TRUE(block_start || in_multiply(pc)) << std::hex << "a yield at $" << pc;
      EXPECT_FALSE(divided.count(uint16_t(pc)) && uint16_t(pc) != c.entry) << std::hex << "a yield at $" << pc;
    }
    EXPECT_EQ(r.result, 0u);
    EXPECT_EQ(differs(capture(), unbroken), "");
  }
}

}  // namespace
