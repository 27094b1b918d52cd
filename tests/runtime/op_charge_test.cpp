// One instruction, two charges: what a native routine books for it (the
// block share kit_op_cost derives from its bytes, plus what the block header
// and the guest operations add as it runs) against what the interpreter
// counts on the same bytes. Both sides time a bus access at its region's
// speed and everything else at 6 master clocks, so the master clocks agree
// when the CPU cycles and the internal cycles (cycles less bus accesses) do.
//
// Every opcode at both accumulator and index widths, with the low byte of D
// zero and not, indexing within a page and across one, in native mode, and
// in emulation mode for the instructions a native block may hold there.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <map>
#include <vector>

#include "runtime/guest_ops.h"
#include "runtime/interp816.h"
#include "runtime/opcode_table.h"
#include "runtime/routine_kit.h"
#include "tests/runtime/kit_fixture.h"

namespace {

// A 16 MiB bus of one byte everywhere but where it was written; it counts
// the interpreter's calls.
struct CountingBus {
  uint8_t fill;
  std::map<uint32_t, uint8_t> mem;
  int accesses = 0;
  explicit CountingBus(uint8_t f) : fill(f) {}
  uint8_t at(uint32_t a) const {
    const auto it = mem.find(a & 0xFFFFFF);
    return it == mem.end() ? fill : it->second;
  }
  static uint8_t read(void* u, uint32_t a) {
    auto* b = static_cast<CountingBus*>(u);
    b->accesses++;
    return b->at(a);
  }
  static void write(void* u, uint32_t a, uint8_t v) {
    auto* b = static_cast<CountingBus*>(u);
    b->accesses++;
    b->mem[a & 0xFFFFFF] = v;
  }
};

struct Case {
  bool m, x, e;
  bool dl;     // the low byte of D is not 0
  bool cross;  // indexes and pointers sit at $xxFF, X = Y = 1
};

struct Charge {
  int cycles;
  int internal;  // cycles that are not a bus access
};

constexpr uint32_t kCode = 0x018000;

// The interpreter's count, and whether a conditional branch was taken and
// whether the instruction moved the program counter at all.
Charge interpreted(uint8_t opcode, const Case& c, bool* moved) {
  CountingBus bus(c.cross ? 0xFF : 0x00);
  bus.mem[kCode] = opcode;
  if (std::strcmp(kOp65816Table[opcode].mode, "relative") == 0) bus.mem[kCode + 1] = 0x10;  // a taken branch moves
  Interp816State* s = interp816_init(&bus, CountingBus::read, CountingBus::write);
  interp816_set_brk_hook_enabled(s, false);
  s->brkReport = 0;
  s->pb = uint8_t(kCode >> 16);
  s->pc = uint16_t(kCode);
  s->db = 0x02;
  s->dp = c.dl ? 0x0001 : 0x0000;
  s->a = 0x0000;  // MVN/MVP move one byte
  s->e = c.e;
  s->sp = c.e ? 0x01F0 : 0x1FF0;
  interp816_setFlags(s, uint8_t((c.m ? 0x20 : 0) | (c.x ? 0x10 : 0) | 0x04));
  s->x = s->y = 1;
  const int len = op65816_length(opcode, c.m, c.x);
  const int cycles = interp816_runOpcode(s);
  *moved = !(s->pb == uint8_t(kCode >> 16) && s->pc == uint16_t(kCode + len));
  interp816_free(s);
  return {cycles, cycles - bus.accesses};
}

// The native charge: the block share, the header's D-low-byte penalty, the
// taken-branch charge and the guest operations' index-crossing charge.
Charge native(uint8_t opcode, const Case& c, bool taken) {
  const uint8_t fill = c.cross ? 0xFF : 0x00;
  const uint8_t code[4] = {opcode, fill, fill, fill};
  const KitOpCost k = kit_op_cost(code, c.m, c.x);
  const Op65816Info& op = kOp65816Table[opcode];
  int extra = 0;
  if (k.dp && c.dl) extra++;
  if (taken && op65816_has(op.adjust, kAdjBT)) extra++;
  if (c.cross && c.x && op65816_has(op.adjust, kAdjPX)) extra++;
  return {k.cycles + extra, k.internal + extra};
}

// What the kit leaves to the emulation-mode exceptions of the interpreter:
// BRK's native-mode frame (the kit has no emulation-mode figures, and no
// routine holds a BRK). Everything else charges alike in both modes.
bool kit_covers(uint8_t opcode, const Case& c) { return !(c.e && opcode == 0x00); }

TEST(OpCharge, NativeBlocksChargeWhatTheInterpreterCounts) {
  std::vector<Case> cases;
  for (int v = 0; v < 16; v++) cases.push_back({bool(v & 1), bool(v & 2), false, bool(v & 4), bool(v & 8)});
  for (int v = 0; v < 4; v++) cases.push_back({true, true, true, bool(v & 1), bool(v & 2)});
  int compared = 0;
  for (const Case& c : cases) {
    for (int opcode = 0; opcode < 256; opcode++) {
      if (!kit_covers(uint8_t(opcode), c)) continue;
      const Op65816Info& op = kOp65816Table[opcode];
      SCOPED_TRACE(testing::Message() << std::hex << "$" << opcode << " " << op.mnemonic << " " << op.mode
                                      << std::dec << " m=" << c.m << " x=" << c.x << " e=" << c.e << " DL="
                                      << c.dl << " cross=" << c.cross);
      bool moved = false;
      const Charge i = interpreted(uint8_t(opcode), c, &moved);
      const Charge n = native(uint8_t(opcode), c, moved);
      // Master clocks with every access at 8: the bridge takes an
      // instruction's internal cycles at 0 or more.
      const int n_master = 8 * (n.cycles - n.internal) + 6 * n.internal;
      const int i_master = 8 * (i.cycles - i.internal) + 6 * (i.internal > 0 ? i.internal : 0);
      EXPECT_EQ(n_master, i_master);
      EXPECT_GE(n.internal, 0) << "a block share never goes below the instruction's fetches and data";
      // BRK: the interpreter counts the emulation-mode 7 cycles in native
      // mode too (its documented departure), though it makes the eight
      // accesses of the native frame; the master clocks above agree.
      if (opcode != 0x00) {
        EXPECT_EQ(n.cycles, i.cycles);
        EXPECT_EQ(n.internal, i.internal);
      }
      compared++;
    }
  }
  EXPECT_EQ(compared, 20 * 256 - 4);
}

// The guest operations charge the index crossing of an 8-bit-index load as it
// happens (the native side of the crossing cases above); stores never take
// it, and with 16-bit indexes the block figure holds the cycle.
using GuestChargeTest = KitTest;
TEST_F(GuestChargeTest, LoadsChargeAnIndexCrossingWithEightBitIndexes) {
  kit::GuestOps k(s);
  s->e = 0;
  k.set_p(0x30);
  s->DB = 0x7E;
  struct Row {
    const char* what;
    uint16_t index;
    bool crosses;
  };
  for (const Row& r : {Row{"within the page", 0x01, false}, Row{"across it", 0x20, true}}) {
    SCOPED_TRACE(r.what);
    s->X = s->Y = r.index;
    g_ram[0x10] = 0xF0;  // ($10),Y points at $7E:20F0
    g_ram[0x11] = 0x20;
    auto charged = [&](auto op) {
      const uint64_t c0 = s->cycles, m0 = s->master_cycles;
      op();
      return std::pair<uint64_t, uint64_t>(s->cycles - c0, s->master_cycles - m0);
    };
    const uint64_t extra = r.crosses ? 1 : 0;
    EXPECT_EQ(charged([&] { k.lda(kit::abx(0x20F0)); }), std::make_pair(extra, 8 + 6 * extra));
    EXPECT_EQ(charged([&] { k.cmp(kit::aby(0x20F0)); }), std::make_pair(extra, 8 + 6 * extra));
    EXPECT_EQ(charged([&] { k.ldx(kit::aby(0x20F0)); }), std::make_pair(extra, 8 + 6 * extra));
    EXPECT_EQ(charged([&] { k.lda(kit::indy(0x10)); }), std::make_pair(extra, 24 + 6 * extra));
    EXPECT_EQ(charged([&] { k.lda(kit::lngx(0x7E20F0)); }), std::make_pair(uint64_t(0), uint64_t(8)));
    EXPECT_EQ(charged([&] { k.sta(kit::abx(0x20F0)); }), std::make_pair(uint64_t(0), uint64_t(8)));
  }
  k.set_p(0x00);
  s->X = 0x0001;
  const uint64_t c0 = s->cycles;
  k.lda(kit::abx(0x20F0));
  EXPECT_EQ(s->cycles - c0, 0u);
}

}  // namespace
