// Sour's op_timing_test_v2 measures instruction timing with the PPU's
// H/V counters: for each test it latches the counters, calls a routine of
// 100 copies of one instruction form (after REP/SEP for the widths under
// test), latches again and prints (lines x 341 + dots) - 120. Its figures
// are compared here with the data sheet: while the ROM runs, each measured
// routine is also walked in a sandbox interpreter from the same registers
// and memory, charging each instruction the data sheet's cycle count at the
// speed of the region each bus access falls in (ROM 8 master clocks, or 6
// for FastROM; work RAM 8; $2000-$3FFF and $4200-$5FFF 6; $4000-$41FF 12)
// and 6 per cycle without an access; the cycle counts are the shared opcode
// table's, which its own test holds to the data sheet's table, plus a taken
// branch's cycle and an index page crossing. The master clocks between the
// two latches (the printed figure plus 120, x 4 master clocks per dot),
// less that sum and less 40 for each line's DRAM refresh point (538 clocks
// into the line) the measurement passes, must be the same for every
// routine (the ROM's fixed call and latch overhead) up to the counters' dot
// granularity: a refresh charged by the clock's phase rather than at its
// place in the line leaves rows a pause off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "runtime/common_cpu_infra.h"
#include "runtime/cpu_state.h"
#include "runtime/interp816.h"
#include "runtime/opcode_table.h"
#include "snes/ppu.h"
#include "snes/snes.h"
#include "tests/support/asm816.h"
#include "tests/support/rom_fixture.h"
#include "tools/rom_session.h"

namespace {

const std::string kRom = CYCLOVANE_SHARED_DIR "/testdata/roms/timing/op_timing_test_v2.sfc";

std::vector<uint8_t> g_image;

// The LoROM image byte at a guest address, or -1 where the address is not ROM.
int rom_byte(uint32_t a) {
  const uint8_t bank = uint8_t(a >> 16);
  const uint16_t offset = uint16_t(a);
  const bool rom = ((bank & 0x7F) < 0x40) ? offset >= 0x8000 : (bank & 0xFE) != 0x7E;
  if (!rom || g_image.empty()) return -1;
  return g_image[((size_t(bank & 0x7F) << 15) | (offset & 0x7FFF)) % g_image.size()];
}

// Master clocks of one access by region.
int access_clocks(uint32_t a, bool fastrom) {
  const uint8_t bank = uint8_t(a >> 16);
  const uint16_t offset = uint16_t(a);
  if ((bank & 0x40) == 0) {  // $00-$3F, $80-$BF
    if (offset < 0x2000) return 8;
    if (offset < 0x4000) return 6;
    if (offset < 0x4200) return 12;
    if (offset < 0x6000) return 6;
    if (offset < 0x8000) return 8;
    return bank >= 0x80 && fastrom ? 6 : 8;
  }
  if (bank >= 0xC0) return fastrom ? 6 : 8;
  return 8;
}

// The sandbox: the ROM image, a copy of work RAM, and every access's clocks.
struct Sandbox {
  std::vector<uint8_t> wram = std::vector<uint8_t>(kWorkRamSize);
  bool fastrom = false;
  int accesses = 0;
  uint64_t clocks = 0;

  static uint8_t* ram(Sandbox* s, uint32_t a) {
    const uint8_t bank = uint8_t(a >> 16);
    const uint16_t offset = uint16_t(a);
    if ((bank & 0xFE) == 0x7E) return &s->wram[((bank & 1) << 16) | offset];
    if ((bank & 0x40) == 0 && offset < 0x2000) return &s->wram[offset];
    return nullptr;
  }
  static uint8_t read(void* u, uint32_t a) {
    auto* s = static_cast<Sandbox*>(u);
    s->accesses++;
    s->clocks += uint64_t(access_clocks(a, s->fastrom));
    if (uint8_t* r = ram(s, a)) return *r;
    const int b = rom_byte(a);
    return b < 0 ? 0 : uint8_t(b);
  }
  static void write(void* u, uint32_t a, uint8_t v) {
    auto* s = static_cast<Sandbox*>(u);
    s->accesses++;
    s->clocks += uint64_t(access_clocks(a, s->fastrom));
    if (uint8_t* r = ram(s, a)) *r = v;
  }
};

// Whether the conditional branch `op` is taken with the flags as they stand.
bool branch_taken(const Interp816State& st, uint8_t op) {
  switch (op) {
    case 0x10: return !st.n;
    case 0x30: return st.n;
    case 0x50: return !st.v;
    case 0x70: return st.v;
    case 0x90: return !st.c;
    case 0xB0: return st.c;
    case 0xD0: return !st.z;
    case 0xF0: return st.z;
    default: return false;
  }
}

// The data sheet's master clocks of the routine at `target`, entered with
// the registers of g_cpu and widths m, x; up to its RTS (not counted: the
// call and return are the same for every routine).
int64_t routine_clocks(uint32_t target, bool m, bool x) {
  Sandbox box;
  std::copy(g_ram, g_ram + kWorkRamSize, box.wram.begin());
  box.fastrom = g_memsel & 1;
  Interp816State* st = interp816_init(&box, Sandbox::read, Sandbox::write);
  st->brkReport = 0;
  st->a = g_cpu.A;
  st->x = g_cpu.X;
  st->y = g_cpu.Y;
  st->sp = uint16_t(g_cpu.S - 2);  // the JSR's return address
  st->dp = g_cpu.D;
  st->db = g_cpu.DB;
  st->pb = uint8_t(target >> 16);
  st->pc = uint16_t(target);
  st->c = g_cpu.flag_c, st->z = g_cpu.flag_z, st->v = g_cpu.flag_v, st->n = g_cpu.flag_n;
  st->i = g_cpu.flag_i, st->d = g_cpu.flag_d;
  st->mf = m, st->xf = x, st->e = 0;
  const uint16_t entry_sp = st->sp;
  int64_t total = 0;
  for (int steps = 0; steps < 20000; steps++) {
    const uint32_t pc = (uint32_t(st->pb) << 16) | st->pc;
    const uint8_t op = uint8_t(std::max(rom_byte(pc), 0));
    if (op == 0x60 && st->sp == entry_sp) break;
    const Op65816Info& info = kOp65816Table[op];
    int cycles = op65816_cycles(info, st->mf, st->xf, st->e, (st->dp & 0xFF) != 0);
    if (op65816_has(info.adjust, kAdjPX)) {
      const bool by_y = std::string(info.mode).find("Y") != std::string::npos;
      const int base = std::max(rom_byte((pc & 0xFF0000) | uint16_t(pc + 1)), 0);
      if (!st->xf || base + ((by_y ? st->y : st->x) & 0xFF) > 0xFF) cycles++;
    }
    if (op65816_has(info.adjust, kAdjBT) && branch_taken(*st, op)) cycles++;
    box.accesses = 0;
    box.clocks = 0;
    interp816_runOpcode(st);
    const int idle = std::max(cycles - box.accesses, 0);
    total += int64_t(box.clocks) + 6 * idle;
  }
  interp816_free(st);
  return total;
}

struct Measured {
  uint32_t routine;
  bool m, x;
  int64_t clocks;   // the data sheet's
  int64_t start;    // the first latch: master clocks from the start of its frame
  int figure = -1;  // the ROM's
};
std::vector<Measured> g_measured;

// Before each interpreted instruction: a measured call (JSR, then PHP :
// SEP #$20 : LDA $2137) notes its routine; the result store (STA $0A08,X
// with the figure in A) notes the figure.
void observe(uint32_t pc, uint8_t m, uint8_t x) {
  auto at = [&](int k) { return rom_byte((pc & 0xFF0000) | uint16_t(pc + k)); };
  const int op = at(0);
  if (op == 0x20 && at(3) == 0x08 && at(4) == 0xE2 && at(5) == 0x20 && at(6) == 0xAD && at(7) == 0x37 &&
      at(8) == 0x21) {
    const uint32_t target = (pc & 0xFF0000) | uint32_t(at(1) | at(2) << 8);
    const Ppu* ppu = g_snes->ppu;  // the latch before the call: the measurement's start
    const int64_t start = int64_t(ppu->v_latch) * kSnesClocksPerLine + int64_t(ppu->h_latch) * 4;
    g_measured.push_back({target, m != 0, x != 0, routine_clocks(target, m, x), start});
  } else if (op == 0x9D && at(1) == 0x08 && at(2) == 0x0A && !g_measured.empty() && g_measured.back().figure < 0) {
    g_measured.back().figure = g_cpu.A;
  }
}

// The refresh pauses between two beam positions (master clocks from a
// frame's start, the second may lie in a later frame): one wherever the
// line's refresh point, kRefreshDot clocks into it, falls in (from, to].
int64_t refreshes_between(int64_t from, int64_t to) {
  auto up_to = [](int64_t t) { return t < int64_t(kRefreshDot) ? 0 : (t - int64_t(kRefreshDot)) / 1364 + 1; };
  return up_to(to) - up_to(from);
}

// What the data sheet leaves of a figure: the master clocks between the two
// latches (the figure plus the ROM's 120 dots) less the routine's and less a
// 40-clock pause for every line's refresh point the measurement passes.
int64_t unexplained(const Measured& r) {
  const int64_t measured = int64_t(r.figure + 120) * 4;
  return measured - r.clocks - 40 * refreshes_between(r.start, r.start + measured);
}

// The latches count dots of 4 master clocks, and the routines' own accesses
// of 6 and 8 clocks leave their starts off the dot grid.
constexpr int64_t kSlack = 8;

TEST(OpTimingRom, FiguresFollowTheDataSheet) {
  if (!std::filesystem::exists(kRom)) GTEST_SKIP() << "ROM not found: " << kRom;
  {
    std::ifstream f(kRom, std::ios::binary);
    g_image.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  RomSession session;
  std::string error;
  ASSERT_TRUE(session.load(kRom, &error)) << error;
  g_measured.clear();
  g_bridge->interp_bridge_pc_hook = observe;
  for (int i = 0; i < 1200; i++) session.run_frame(0);
  g_bridge->interp_bridge_pc_hook = nullptr;

  std::vector<int64_t> offsets;
  for (const Measured& r : g_measured)
    if (r.figure >= 0) offsets.push_back(unexplained(r));
  ASSERT_GE(offsets.size(), 16u) << "the ROM measured too few routines";
  std::vector<int64_t> sorted = offsets;
  std::sort(sorted.begin(), sorted.end());
  const int64_t overhead = sorted[sorted.size() / 2];
  int off = 0;
  for (const Measured& r : g_measured) {
    if (r.figure < 0) continue;
    const int64_t diff = unexplained(r) - overhead;
    if (diff < -kSlack || diff > kSlack) {
      off++;
      char line[160];
      std::snprintf(line, sizeof line, "routine $%06X (m=%d x=%d, first opcode $%02X): figure $%04X, %+lld master clocks",
                    r.routine, r.m, r.x, rom_byte(r.routine), r.figure, static_cast<long long>(diff));
      ADD_FAILURE() << line;
    }
  }
  std::printf("op_timing_test_v2: %zu routines measured, %d off the data sheet (common overhead %lld master clocks)\n",
              offsets.size(), off, static_cast<long long>(overhead));
}

}  // namespace

// ---------------------------------------------------------------- every access kind against MEMSEL

namespace {

// One measured stretch of code in the FastROM mirror (bank $80): its
// instructions' master clocks by the data sheet at each ROM speed, every
// access at its region's speed (ROM 6 with MEMSEL set, else 8; work RAM,
// so the stack, 8; I/O at $4200 6; a cycle without an access 6) and a
// general DMA at 8 a byte whatever the speed.
struct Stretch {
  const char* name;
  const char* code;  // between the labels s_<name> and e_<name>
  int64_t fast, slow;
};

const Stretch kStretches[] = {
    // opcode, operand (the branch target's fetch follows), the taken cycle
    {"bne_taken", "bne +0\n bne +0\n bne +0\n bne +0", 4 * 18, 4 * 22},
    {"beq_not_taken", "beq +0\n beq +0\n beq +0\n beq +0", 4 * 12, 4 * 16},
    {"bra", "bra +0\n bra +0\n bra +0\n bra +0", 4 * 18, 4 * 22},
    {"brl", "brl +0\n brl +0\n brl +0", 3 * 24, 3 * 30},
    {"jmp", "jmp j1\n j1: jmp j2\n j2: jmp j3\n j3:", 3 * 18, 3 * 24},
    {"jml", "jml k1\n k1: jml k2\n k2:", 2 * 24, 2 * 32},
    // three fetches, a cycle, two pushes; a fetch, three cycles, two pulls
    {"jsr_rts", "jsr sub\n jsr sub", 2 * (40 + 40), 2 * (46 + 42)},
    // four fetches, a cycle, three pushes; a fetch, two cycles, three pulls
    {"jsl_rtl", "jsl lsub\n jsl lsub", 2 * (54 + 42), 2 * (62 + 44)},
    // a fetch, a cycle, the push; a fetch, two cycles, the pull
    {"pha_pla", "pha\n pla\n pha\n pla", 2 * (20 + 26), 2 * (22 + 28)},
    // STA $420B (three fetches, the I/O write), then 12 + 8 x (64 + 1)
    {"dma", "sta $420B", 24 + 12 + 8 * 65, 30 + 12 + 8 * 65},
};

struct Mark {
  uint64_t clock;
  uint32_t h;
};
std::map<uint32_t, Mark> g_marks;
void mark(uint32_t pc, uint8_t, uint8_t) {
  if (!g_marks.count(pc)) g_marks[pc] = Mark{g_cpu.master_cycles, g_snes->h_pos};
}

// The clocks a stretch of `clocks` takes from beam position `h` with the
// refresh pauses: one at each line's refresh point its time (the pauses
// included) passes.
int64_t with_refresh(uint32_t h, int64_t clocks) {
  auto points_upto = [](int64_t t) { return t < int64_t(kRefreshDot) ? 0 : (t - int64_t(kRefreshDot)) / 1364 + 1; };
  int64_t total = clocks;
  for (;;) {
    const int64_t next = clocks + 40 * (points_upto(int64_t(h) + total) - points_upto(h));
    if (next == total) return total;
    total = next;
  }
}

class FetchSpeed : public ::testing::TestWithParam<bool> {};

// The stretches run from the FastROM mirror with MEMSEL set and clear:
// each takes the data sheet's clocks at that speed, every kind of access
// (opcode and operand fetches, branch and jump targets, the stack, I/O, a
// DMA from bank $80) at its own, and the line's refresh pause where the
// stretch passes its place.
TEST_P(FetchSpeed, EveryAccessKindTakesItsRegionsSpeed) {
  const bool fast = GetParam();
  std::string body = R"(
          .i16
          lda #$01        ; Z clear for the branches
)";
  for (const Stretch& s : kStretches) body += std::string("s_") + s.name + ":\n " + s.code + "\ne_" + s.name + ":\n";
  body += R"(
  done:   bra done
  sub:    rts
  lsub:   rtl
)";
  const Asm816Program code = asm816_assemble(body, 0x809000);
  ASSERT_TRUE(code.ok()) << code.error;
  const Asm816Program reset = asm816_assemble(std::string(R"(
          sei
          clc
          xce
          rep #$10
          .i16
          sep #$20
          ldx #$1FFF
          txs
          lda #)") + (fast ? "$01" : "$00") + R"(
          sta $420D
          stz $4300       ; channel 0: $80:A000 to WMDATA, 64 bytes
          lda #$80
          sta $4301
          ldx #$A000
          stx $4302
          sta $4304
          ldx #64
          stx $4305
          stz $2181
          stz $2182
          stz $2183
          jml $809000
)",
                                                 0x008000);
  ASSERT_TRUE(reset.ok()) << reset.error;
  RomBuilder rom(RomBuilder::LoROM, 256 * 1024);
  rom.vector_reset(0x8000);
  reset.write([&](uint32_t at, uint8_t v) { rom.put8(at, v); });
  code.write([&](uint32_t at, uint8_t v) { rom.put8(at, v); });
  for (int i = 0; i < 64; i++) rom.put8(0x80A000 + uint32_t(i), uint8_t(0xA5 ^ i));

  RomSession session;
  std::string error;
  ASSERT_TRUE(session.load_image(rom.build(), &error)) << error;
  g_marks.clear();
  g_bridge->interp_bridge_pc_hook = mark;
  session.run_frame(0);
  g_bridge->interp_bridge_pc_hook = nullptr;
  for (const Stretch& s : kStretches) {
    const uint32_t from = code.label(std::string("s_") + s.name), to = code.label(std::string("e_") + s.name);
    ASSERT_TRUE(g_marks.count(from) && g_marks.count(to)) << s.name << " did not run";
    const Mark& a = g_marks[from];
    const int64_t want = with_refresh(a.h, fast ? s.fast : s.slow);
    EXPECT_EQ(int64_t(g_marks[to].clock - a.clock), want) << s.name << (fast ? " (FastROM)" : " (SlowROM)");
  }
  // What the DMA moved came from ROM.
  for (int i = 0; i < 64; i++) EXPECT_EQ(session.peek(0x7E0000 + uint32_t(i)), uint8_t(0xA5 ^ i)) << i;
}

INSTANTIATE_TEST_SUITE_P(Memsel, FetchSpeed, ::testing::Bool(), [](const auto& info) {
  return info.param ? std::string("FastRom") : std::string("SlowRom");
});

}  // namespace
