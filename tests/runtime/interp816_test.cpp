// The 65816 interpreter: bus protocol, cycle counts, decimal arithmetic,
// emulation-mode rules, block moves, WAI/STP, interrupts, the snapshot and
// the statistics. Instruction-by-instruction semantics are covered by the
// conformance suites (tests/conformance); these are the edge cases.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "runtime/interp816.h"
#include "base/state_stream.h"
#include "snes/sa1.h"
#include "tests/support/asm816.h"

namespace {

// A flat 16 MiB bus that logs every call the interpreter makes.
struct Bus {
  struct Access {
    char kind;  // r, w: byte read/write; R: read16; W: write16 (plain); M: write16 (read-modify-write)
    uint32_t lo, hi;
    uint32_t value;
    bool operator==(const Access&) const = default;
  };
  std::vector<uint8_t> mem = std::vector<uint8_t>(1u << 24);
  std::vector<Access> log;
  bool take16 = false;  // the 16-bit hooks handle the access

  static uint8_t read(void* u, uint32_t a) {
    auto* b = static_cast<Bus*>(u);
    EXPECT_LT(a, 1u << 24);
    b->log.push_back({'r', a, 0, b->mem[a & 0xFFFFFF]});
    return b->mem[a & 0xFFFFFF];
  }
  static void write(void* u, uint32_t a, uint8_t v) {
    auto* b = static_cast<Bus*>(u);
    EXPECT_LT(a, 1u << 24);
    b->log.push_back({'w', a, 0, v});
    b->mem[a & 0xFFFFFF] = v;
  }
  static bool read16(void* u, uint32_t lo, uint32_t hi, uint16_t* out) {
    auto* b = static_cast<Bus*>(u);
    if (!b->take16) return false;
    *out = uint16_t(b->mem[lo] | (b->mem[hi] << 8));
    b->log.push_back({'R', lo, hi, *out});
    return true;
  }
  static bool write16(void* u, uint32_t lo, uint32_t hi, uint16_t v, bool rmw) {
    auto* b = static_cast<Bus*>(u);
    if (!b->take16) return false;
    b->mem[lo] = uint8_t(v);
    b->mem[hi] = uint8_t(v >> 8);
    b->log.push_back({rmw ? 'M' : 'W', lo, hi, v});
    return true;
  }
  bool take_fetch = false;  // the operand-word hook handles the fetch
  static bool fetch16(void* u, uint32_t lo, uint32_t hi, uint16_t* out) {
    auto* b = static_cast<Bus*>(u);
    if (!b->take_fetch) return false;
    *out = uint16_t(b->mem[lo] | (b->mem[hi] << 8));
    b->log.push_back({'F', lo, hi, *out});
    return true;
  }
  // The accesses other than instruction fetches in [from, to).
  std::vector<Access> data(uint32_t code_from, uint32_t code_to) const {
    std::vector<Access> out;
    for (const Access& a : log)
      if (!(a.kind == 'r' && a.lo >= code_from && a.lo < code_to)) out.push_back(a);
    return out;
  }
  void put16(uint32_t a, uint16_t v) {
    mem[a] = uint8_t(v);
    mem[(a + 1) & 0xFFFFFF] = uint8_t(v >> 8);
  }
};

class Interp : public ::testing::Test {
 protected:
  Bus bus;
  Interp816State* cpu = nullptr;

  void SetUp() override {
    cpu = interp816_init(&bus, Bus::read, Bus::write);
    ASSERT_NE(cpu, nullptr);
    cpu->brkReport = 0;  // only the BRK report test prints
    cpu->sp = 0x01FF;
    cpu->mf = cpu->xf = 1;
  }
  void TearDown() override { interp816_free(cpu); }

  void hooks16() {
    cpu->read16 = Bus::read16;
    cpu->write16 = Bus::write16;
    bus.take16 = true;
  }
  // Assembles `code` at `at` with the record's current widths and points
  // pb:pc at it.
  void load(const std::string& code, uint32_t at = 0x008000) {
    Asm816Options o;
    o.m16 = !cpu->mf;
    o.x16 = !cpu->xf;
    Asm816Program p = asm816_assemble(code, at, o);
    ASSERT_TRUE(p.ok()) << p.error;
    p.write([&](uint32_t a, uint8_t v) { bus.mem[a] = v; });
    cpu->pb = uint8_t(at >> 16);
    cpu->pc = uint16_t(at);
  }
  void widths(bool m16, bool x16) {
    cpu->e = 0;
    cpu->mf = !m16;
    cpu->xf = !x16;
  }
  void emulation() {
    cpu->e = 1;
    interp816_setFlags(cpu, interp816_getFlags(cpu));
  }
  int step() {
    bus.log.clear();
    return interp816_runOpcode(cpu);
  }
};

// ---------------------------------------------------------------- lifecycle

TEST_F(Interp, InitAndReset) {
  Interp816State* fresh = interp816_init(&bus, Bus::read, Bus::write);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->user, &bus);
  EXPECT_EQ(fresh->read16, nullptr);
  EXPECT_EQ(fresh->brkReport, 1);
  EXPECT_EQ(fresh->pc, 0);
  EXPECT_EQ(fresh->e, 0);

  fresh->read16 = Bus::read16;  // reset does not use it
  bus.take16 = true;
  bus.put16(0xFFFC, 0x8123);
  fresh->a = 0x1234;
  fresh->stopped = fresh->waiting = fresh->nmiWanted = fresh->irqWanted = 1;
  fresh->brkReport = 0;
  bus.log.clear();
  interp816_reset(fresh);
  EXPECT_EQ(fresh->pc, 0x8123);
  EXPECT_EQ(fresh->sp, 0x0100);
  EXPECT_EQ(interp816_getFlags(fresh), 0x34);
  EXPECT_EQ(fresh->e, 1);
  EXPECT_EQ(fresh->a, 0);
  EXPECT_EQ(fresh->stopped + fresh->waiting + fresh->nmiWanted + fresh->irqWanted, 0);
  EXPECT_EQ(fresh->brkReport, 0);  // kept
  std::vector<Bus::Access> want = {{'r', 0xFFFC, 0, 0x23}, {'r', 0xFFFD, 0, 0x81}};
  EXPECT_EQ(bus.log, want);
  interp816_set_brk_hook_enabled(fresh, true);
  EXPECT_EQ(fresh->brkReport, 1);
  interp816_set_brk_hook_enabled(nullptr, true);  // no effect, no crash
  interp816_free(fresh);
}

TEST_F(Interp, FlagsAndWidthRule) {
  widths(true, true);
  cpu->x = 0x1234;
  cpu->y = 0x5678;
  interp816_setFlags(cpu, 0xD3);  // N V x=1 Z C
  EXPECT_EQ(cpu->n + cpu->v + cpu->xf + cpu->z + cpu->c, 5);
  EXPECT_EQ(cpu->mf + cpu->i + cpu->d, 0);
  EXPECT_EQ(cpu->x, 0x34);
  EXPECT_EQ(cpu->y, 0x78);
  EXPECT_EQ(interp816_getFlags(cpu), 0xD3);

  cpu->e = 1;
  cpu->sp = 0x3456;
  interp816_setFlags(cpu, 0x00);
  EXPECT_EQ(interp816_getFlags(cpu), 0x30);
  EXPECT_EQ(cpu->sp, 0x0156);
}

// ---------------------------------------------------------------- bus protocol

TEST_F(Interp, OperandFetchWrapsInsideTheBank) {
  bus.mem[0x7EFFFF] = 0xA9;  // lda #
  bus.mem[0x7E0000] = 0x5A;
  cpu->pb = 0x7E;
  cpu->pc = 0xFFFF;
  step();
  EXPECT_EQ(cpu->a & 0xFF, 0x5A);
  EXPECT_EQ(cpu->pc, 0x0001);
  EXPECT_EQ(cpu->pb, 0x7E);
}

TEST_F(Interp, SixteenBitOperandAddresses) {
  widths(true, false);
  // Direct page: the high byte wraps to $00:0000.
  cpu->dp = 0xFF00;
  bus.mem[0x00FFFF] = 0x34;
  bus.mem[0x000000] = 0x12;
  load("lda $ff");
  step();
  EXPECT_EQ(cpu->a, 0x1234);
  // Absolute: the high byte comes from the next bank.
  cpu->db = 0x7E;
  bus.mem[0x7EFFFF] = 0xCD;
  bus.mem[0x7F0000] = 0xAB;
  load("lda $ffff");
  step();
  EXPECT_EQ(cpu->a, 0xABCD);
  // Stack relative wraps in bank 0.
  cpu->sp = 0xFFF0;
  bus.mem[0x00FFFF] = 0x78;
  bus.mem[0x000000] = 0x56;
  load("lda $0f,s");
  step();
  EXPECT_EQ(cpu->a, 0x5678);
}

TEST_F(Interp, SixteenBitHooks) {
  widths(true, true);
  hooks16();
  cpu->db = 0x7E;
  // A 16-bit immediate goes through read16 with both operand addresses,
  // wrapping inside the program bank.
  bus.mem[0x12FFFE] = 0xA9;
  bus.mem[0x12FFFF] = 0x22;
  bus.mem[0x120000] = 0x11;
  cpu->pb = 0x12;
  cpu->pc = 0xFFFE;
  step();
  EXPECT_EQ(cpu->a, 0x1122);
  std::vector<Bus::Access> want = {{'r', 0x12FFFE, 0, 0xA9}, {'R', 0x12FFFF, 0x120000, 0x1122}};
  EXPECT_EQ(bus.log, want);

  // Pointer fetches, plain stores and read-modify-write.
  bus.put16(0x000010, 0x2000);
  load("sta ($10)");
  step();
  want = {{'R', 0x10, 0x11, 0x2000}, {'W', 0x7E2000, 0x7E2001, 0x1122}};
  EXPECT_EQ(bus.data(0x8000, 0x8002), want);
  load("inc $2000");
  step();
  want = {{'R', 0x7E2000, 0x7E2001, 0x1122}, {'M', 0x7E2000, 0x7E2001, 0x1123}};
  EXPECT_EQ(bus.data(0x8000, 0x8003), want);
}

// Two-byte operands go to the fetch hook with both addresses (the high one
// wrapping inside the program bank); a hook that declines leaves the two
// byte reads, and either way the instruction ends the same.
TEST_F(Interp, OperandWordsThroughTheFetchHook) {
  struct Case {
    const char* code;
    uint32_t at;
    Bus::Access want;  // the hook's call
  };
  const Case cases[] = {
      {"lda $1234", 0x128000, {'F', 0x128001, 0x128002, 0x1234}},
      {"jmp $4567", 0x12FFFE, {'F', 0x12FFFF, 0x120000, 0x4567}},
      {"jml $345678", 0x128000, {'F', 0x128001, 0x128002, 0x5678}},
      {"jsr $2345", 0x12FFFD, {'F', 0x12FFFE, 0x12FFFF, 0x2345}},
      {"pea $c2ae", 0x128000, {'F', 0x128001, 0x128002, 0xC2AE}},
  };
  for (const Case& c : cases) {
    Interp816State after[2];
    for (int take = 0; take < 2; take++) {
      widths(false, false);
      cpu->a = 0x1111;
      cpu->y = 0x2222;
      cpu->sp = 0x01FF;
      cpu->db = 0x7E;
      bus.mem[0x7E1234] = 0x99;
      cpu->fetch16 = Bus::fetch16;
      bus.take_fetch = take;
      load(c.code, c.at);
      step();
      after[take] = *cpu;
      if (take) {
        ASSERT_GE(bus.log.size(), 2u) << c.code;
        EXPECT_EQ(bus.log[1], c.want) << c.code;
      } else {
        for (const Bus::Access& a : bus.log) EXPECT_NE(a.kind, 'F') << c.code;
      }
    }
    EXPECT_EQ(std::memcmp(&after[0].a, &after[1].a, kInterp816SnapshotBytes), 0) << c.code;
    EXPECT_EQ(after[0].cyclesUsed, after[1].cyclesUsed) << c.code;
  }
  cpu->fetch16 = nullptr;
}

TEST_F(Interp, ByteOrderWithoutHooks) {
  widths(true, true);
  cpu->db = 0x7E;
  cpu->a = 0xBEEF;
  load("sta $2000");
  step();
  std::vector<Bus::Access> want = {{'w', 0x7E2000, 0, 0xEF}, {'w', 0x7E2001, 0, 0xBE}};
  EXPECT_EQ(bus.data(0x8000, 0x8003), want);  // plain store: low byte first
  load("inc $2000");
  step();
  want = {{'r', 0x7E2000, 0, 0xEF}, {'r', 0x7E2001, 0, 0xBE}, {'w', 0x7E2001, 0, 0xBE}, {'w', 0x7E2000, 0, 0xF0}};
  EXPECT_EQ(bus.data(0x8000, 0x8003), want);  // read-modify-write: high byte first
  widths(false, false);
  load("asl $2000");
  step();
  want = {{'r', 0x7E2000, 0, 0xF0}, {'w', 0x7E2000, 0, 0xE0}};
  EXPECT_EQ(bus.data(0x8000, 0x8003), want);  // 8-bit: one read, one write
  EXPECT_EQ(cpu->c, 1);
}

TEST_F(Interp, VectorThroughRead16) {
  hooks16();
  bus.put16(0xFFEA, 0x9000);
  cpu->nmiWanted = 1;
  EXPECT_EQ(step(), 8);
  EXPECT_EQ(cpu->pc, 0x9000);
  ASSERT_FALSE(bus.log.empty());
  EXPECT_EQ(bus.log.back(), (Bus::Access{'R', 0xFFEA, 0xFFEB, 0x9000}));
  for (const Bus::Access& a : bus.log) EXPECT_NE(a.kind, 'r');
}

TEST_F(Interp, JslReadsItsOperandBeforePushing) {
  cpu->pb = 0x80;
  load("jsl $7e1234", 0x80A000);
  step();
  std::vector<Bus::Access> want = {
      {'r', 0x80A000, 0, 0x22}, {'r', 0x80A001, 0, 0x34}, {'r', 0x80A002, 0, 0x12}, {'r', 0x80A003, 0, 0x7E},
      {'w', 0x0001FF, 0, 0x80}, {'w', 0x0001FE, 0, 0xA0}, {'w', 0x0001FD, 0, 0x03}};
  EXPECT_EQ(bus.log, want);
  EXPECT_EQ(cpu->pb, 0x7E);
  EXPECT_EQ(cpu->pc, 0x1234);
  load("rtl", 0x7E1234);
  step();
  EXPECT_EQ(cpu->pb, 0x80);
  EXPECT_EQ(cpu->pc, 0xA004);
  EXPECT_EQ(cpu->sp, 0x01FF);
}

TEST_F(Interp, IndirectJumps) {
  // JMP (a,X) and JSR (a,X) read their pointer in the program bank; JMP (a)
  // and JML [a] in bank 0.
  cpu->x = 0x04;
  bus.put16(0x811004, 0x4567);
  load("jmp ($1000,x)", 0x818000);
  step();
  EXPECT_EQ(cpu->pc, 0x4567);
  load("jsr ($1000,x)", 0x818000);
  step();
  EXPECT_EQ(cpu->pc, 0x4567);
  EXPECT_EQ(bus.mem[0x01FF], 0x80);
  EXPECT_EQ(bus.mem[0x01FE], 0x02);  // return address - 1
  bus.put16(0x003000, 0x2222);
  bus.mem[0x003002] = 0x33;
  load("jmp ($3000)", 0x818000);
  step();
  EXPECT_EQ(cpu->pc, 0x2222);
  EXPECT_EQ(cpu->pb, 0x81);
  load("jml [$3000]", 0x818000);
  step();
  EXPECT_EQ(cpu->pc, 0x2222);
  EXPECT_EQ(cpu->pb, 0x33);
}

// ---------------------------------------------------------------- cycles

struct CycleCase {
  const char* code;
  bool m16, x16;
  uint16_t dp, x, y;
  int cycles;
};

TEST_F(Interp, CycleCounts) {
  const CycleCase cases[] = {
      {"lda $1234,x", false, false, 0, 0x00, 0, 4},  // no page crossing
      {"lda $1234,x", false, true, 0, 0x00, 0, 5},   // 16-bit index: always +1
      {"lda $12f0,x", false, false, 0, 0x20, 0, 5},  // page crossing
      {"sta $12f0,x", false, false, 0, 0x20, 0, 5},  // stores: never
      {"sta $1234,x", false, true, 0, 0x00, 0, 5},
      {"lda ($10),y", false, false, 0, 0, 0x20, 6},  // pointer $12F0 + $20 crosses
      {"lda ($20),y", false, false, 0, 0, 0x01, 5},
      {"sta ($10),y", false, false, 0, 0, 0x20, 6},
      {"lda $10", false, false, 0x0001, 0, 0, 4},    // DL != 0
      {"lda $10", true, false, 0x0100, 0, 0, 4},     // 16-bit, DL = 0
      {"ldx $1234,y", false, true, 0, 0, 0, 6},
      {"asl $1234", true, false, 0, 0, 0, 8},        // 16-bit read-modify-write: +2
      {"inc $10,x", false, false, 0x0001, 0, 0, 7},
      {"pha", true, false, 0, 0, 0, 4},
      {"plx", false, true, 0, 0, 0, 5},
      {"lda #$1234", true, false, 0, 0, 0, 3},
      {"cpy #$1234", false, true, 0, 0, 0, 3},
      {"pei ($10)", false, false, 0x0001, 0, 0, 7},
      {"lda [$10],y", true, false, 0, 0, 0, 7},
      {"jsr ($1000,x)", false, false, 0, 0, 0, 8},
      {"jsl $123456", false, false, 0, 0, 0, 8},
      {"bra $8010", false, false, 0, 0, 0, 3},
      {"brl $9000", false, false, 0, 0, 0, 4},
      {"bne $8010", false, false, 0, 0, 0, 2},       // Z=1 here: not taken
      {"beq $8010", false, false, 0, 0, 0, 3},       // taken
      {"xba", false, false, 0, 0, 0, 3},
      {"rep #$30", false, false, 0, 0, 0, 3},
      {"mvn $7e,$7f", false, false, 0, 0, 0, 7},
      {"cop", false, false, 0, 0, 0, 8},
      {"brk", false, false, 0, 0, 0, 7},
  };
  for (const CycleCase& c : cases) {
    widths(c.m16, c.x16);
    cpu->dp = c.dp;
    cpu->x = c.x;
    cpu->y = c.y;
    cpu->db = 0x7E;
    cpu->z = 1;
    cpu->sp = 0x01FF;
    bus.put16(0x10, 0x12F0);
    bus.put16(0x20, 0x1200);
    load(c.code);
    EXPECT_EQ(step(), c.cycles) << c.code << " m16=" << c.m16 << " x16=" << c.x16;
  }
}

TEST_F(Interp, EmulationModeCycles) {
  emulation();
  // A taken branch that crosses a page costs no extra cycle.
  cpu->z = 1;
  load("beq $8110", 0x0080F0);
  EXPECT_EQ(step(), 3);
  EXPECT_EQ(cpu->pc, 0x8110);
  // COP, BRK and RTI cost the same as in native mode.
  load("cop $12");
  EXPECT_EQ(step(), 8);
  load("brk");
  EXPECT_EQ(step(), 7);
  load("rti");
  EXPECT_EQ(step(), 7);
}

// ---------------------------------------------------------------- arithmetic

struct DecimalCase {
  const char* code;
  bool m16;
  uint16_t a;
  uint8_t carry;
  uint16_t result;
  uint8_t carry_out;
};

TEST_F(Interp, DecimalArithmetic) {
  const DecimalCase cases[] = {
      {"adc #$01", false, 0x99, 0, 0x00, 1},
      {"adc #$01", false, 0x0F, 0, 0x16, 0},
      {"adc #$27", false, 0x15, 1, 0x43, 0},
      {"adc #$50", false, 0x50, 0, 0x00, 1},
      {"adc #$0001", true, 0x9999, 0, 0x0000, 1},
      {"adc #$4321", true, 0x1234, 1, 0x5556, 0},
      {"adc #$0009", true, 0x0991, 0, 0x1000, 0},
      {"sbc #$01", false, 0x00, 1, 0x99, 0},
      {"sbc #$27", false, 0x43, 1, 0x16, 1},
      {"sbc #$01", false, 0x10, 0, 0x08, 1},
      {"sbc #$0001", true, 0x0000, 1, 0x9999, 0},
      {"sbc #$1234", true, 0x5000, 1, 0x3766, 1},
  };
  for (const DecimalCase& c : cases) {
    widths(c.m16, false);
    cpu->d = 1;
    cpu->a = c.m16 ? c.a : uint16_t(0xAB00 | c.a);
    cpu->c = c.carry;
    load(c.code);
    step();
    uint16_t want = c.m16 ? c.result : uint16_t(0xAB00 | c.result);  // 8-bit keeps the high byte
    EXPECT_EQ(cpu->a, want) << c.code << " with A=$" << std::hex << c.a;
    EXPECT_EQ(cpu->c, c.carry_out) << c.code << " with A=$" << std::hex << c.a;
    EXPECT_EQ(cpu->z, (c.result == 0)) << c.code;
  }
}

TEST_F(Interp, BinaryOverflowAndCompare) {
  widths(false, false);
  cpu->a = 0x7F;
  cpu->c = 0;
  load("adc #$01");
  step();
  EXPECT_EQ(cpu->a, 0x80);
  EXPECT_EQ(cpu->v, 1);
  EXPECT_EQ(cpu->n, 1);
  load("cmp #$81");
  step();
  EXPECT_EQ(cpu->c, 0);
  EXPECT_EQ(cpu->n, 1);
  widths(true, false);
  cpu->a = 0x8000;
  cpu->c = 1;
  load("sbc #$0001");
  step();
  EXPECT_EQ(cpu->a, 0x7FFF);
  EXPECT_EQ(cpu->v, 1);
  EXPECT_EQ(cpu->c, 1);
}

// Decimal ADC and SBC, every flag, from the data sheet's rules: each digit
// is added with the carry of the one below and adjusted (ADC: above 9 adds
// 6; SBC adds the complement and takes 6 back from a digit that did not
// carry); V comes from the sum before the top digit is adjusted, N and Z
// from the adjusted result, C from the top digit after its adjustment. The
// 8-bit rows keep B (the high byte of A). Each row runs with an immediate
// and a direct-page operand.
struct DecimalFlagCase {
  bool sbc, m16;
  uint16_t a, operand;
  uint8_t carry;
  uint16_t result;
  uint8_t c, v, n, z;
};

TEST_F(Interp, DecimalArithmeticFlags) {
  const DecimalFlagCase cases[] = {
      // ADC, 8-bit                     A     op  C   result  C  V  N  Z
      {false, false, 0x50, 0x50, 0, 0x00, 1, 1, 0, 1},  // binary $A0 overflows; decimal 100
      {false, false, 0x79, 0x00, 1, 0x80, 0, 1, 1, 0},
      {false, false, 0x99, 0x01, 0, 0x00, 1, 0, 0, 1},
      {false, false, 0x49, 0x49, 0, 0x98, 0, 1, 1, 0},
      {false, false, 0x80, 0x80, 0, 0x60, 1, 1, 0, 0},
      {false, false, 0x90, 0x90, 1, 0x81, 1, 1, 1, 0},
      {false, false, 0x25, 0x48, 0, 0x73, 0, 0, 0, 0},
      {false, false, 0x58, 0x46, 1, 0x05, 1, 1, 0, 0},  // the low digit's carry makes the overflow
      // SBC, 8-bit
      {true, false, 0x00, 0x01, 1, 0x99, 0, 0, 1, 0},
      {true, false, 0x80, 0x01, 1, 0x79, 1, 1, 0, 0},
      {true, false, 0x20, 0x81, 1, 0x39, 0, 1, 0, 0},
      {true, false, 0x50, 0x49, 0, 0x00, 1, 0, 0, 1},
      {true, false, 0x21, 0x34, 1, 0x87, 0, 0, 1, 0},
      {true, false, 0x99, 0x99, 1, 0x00, 1, 0, 0, 1},
      {true, false, 0x40, 0x90, 1, 0x50, 0, 1, 0, 0},
      {true, false, 0x12, 0x21, 1, 0x91, 0, 0, 1, 0},
      // ADC, 16-bit
      {false, true, 0x5000, 0x5000, 0, 0x0000, 1, 1, 0, 1},
      {false, true, 0x7999, 0x0000, 1, 0x8000, 0, 1, 1, 0},
      {false, true, 0x9999, 0x0001, 0, 0x0000, 1, 0, 0, 1},
      {false, true, 0x4999, 0x4999, 0, 0x9998, 0, 1, 1, 0},
      {false, true, 0x8000, 0x8000, 0, 0x6000, 1, 1, 0, 0},
      {false, true, 0x1234, 0x8765, 1, 0x0000, 1, 0, 0, 1},
      {false, true, 0x0050, 0x0050, 0, 0x0100, 0, 0, 0, 0},  // bit 7 set before the adjust: no V, no N
      // SBC, 16-bit
      {true, true, 0x8000, 0x0001, 1, 0x7999, 1, 1, 0, 0},
      {true, true, 0x0000, 0x0001, 1, 0x9999, 0, 0, 1, 0},
      {true, true, 0x2000, 0x8100, 1, 0x3900, 0, 1, 0, 0},
      {true, true, 0x5000, 0x4999, 0, 0x0000, 1, 0, 0, 1},
      {true, true, 0x9999, 0x9999, 1, 0x0000, 1, 0, 0, 1},
      {true, true, 0x4000, 0x9000, 1, 0x5000, 0, 1, 0, 0},
      {true, true, 0x1000, 0x0001, 1, 0x0999, 1, 0, 0, 0},
  };
  for (const DecimalFlagCase& c : cases) {
    for (const bool direct : {false, true}) {
      widths(c.m16, false);
      cpu->d = 1;
      cpu->dp = 0;
      cpu->a = c.m16 ? c.a : uint16_t(0xAB00 | c.a);
      cpu->c = c.carry;
      cpu->v = !c.v, cpu->n = !c.n, cpu->z = !c.z;  // every flag must be written
      char code[32];
      const char* op = c.sbc ? "sbc" : "adc";
      if (direct) {
        bus.put16(0x10, c.operand);
        std::snprintf(code, sizeof code, "%s $10", op);
      } else {
        std::snprintf(code, sizeof code, c.m16 ? "%s #$%04X" : "%s #$%02X", op, c.operand);
      }
      load(code);
      step();
      char what[64];
      std::snprintf(what, sizeof what, "%s with A=$%04X C=%d", code, c.a, c.carry);
      EXPECT_EQ(cpu->a, c.m16 ? c.result : uint16_t(0xAB00 | c.result)) << what;
      EXPECT_EQ(cpu->c, c.c) << what;
      EXPECT_EQ(cpu->v, c.v) << what;
      EXPECT_EQ(cpu->n, c.n) << what;
      EXPECT_EQ(cpu->z, c.z) << what;
    }
  }
}

// BIT in every mode and both widths: the memory modes take N and V from the
// operand's top two bits (7 and 6, or 15 and 14) and Z from A AND operand;
// the immediate mode sets Z only and leaves N and V as they were.
struct BitCase {
  const char* code;
  bool m16;
  uint16_t a, operand;
  uint8_t n_before, v_before;
  uint8_t n, v, z;
};

TEST_F(Interp, BitInEveryMode) {
  // Direct page $20 (with X = 4, $1C,x), absolute $1230 (with X, $122C,x);
  // the immediate rows carry the operand in the code.
  const BitCase cases[] = {
      {"bit $20", false, 0x01, 0x40, 1, 0, 0, 1, 1},
      {"bit $20", false, 0x80, 0x80, 0, 1, 1, 0, 0},
      {"bit $20", false, 0xFF, 0x20, 1, 1, 0, 0, 0},  // bit 5 is neither N nor V
      {"bit $20", false, 0x3F, 0xC0, 0, 0, 1, 1, 1},
      {"bit $1230", false, 0x40, 0x40, 0, 0, 0, 1, 0},
      {"bit $1230", false, 0x00, 0x80, 0, 1, 1, 0, 1},
      {"bit $1230", false, 0x01, 0x21, 1, 1, 0, 0, 0},
      {"bit $1C,x", false, 0x02, 0xC1, 0, 0, 1, 1, 1},
      {"bit $1C,x", false, 0x20, 0x20, 1, 1, 0, 0, 0},
      {"bit $122C,x", false, 0x40, 0x60, 1, 0, 0, 1, 0},
      {"bit $122C,x", false, 0x00, 0x9F, 0, 1, 1, 0, 1},
      {"bit #$40", false, 0x40, 0, 0, 0, 0, 0, 0},  // N and V stay
      {"bit #$C0", false, 0x01, 0, 0, 1, 0, 1, 1},
      {"bit #$C0", false, 0x80, 0, 1, 0, 1, 0, 0},
      {"bit $20", true, 0x0001, 0x4000, 1, 0, 0, 1, 1},
      {"bit $20", true, 0x8000, 0x8000, 0, 1, 1, 0, 0},
      {"bit $20", true, 0xFFFF, 0x20C0, 1, 1, 0, 0, 0},  // bits 13, 7 and 6 are neither
      {"bit $1230", true, 0x0100, 0xC100, 0, 0, 1, 1, 0},
      {"bit $1230", true, 0x00FF, 0xFF00, 0, 0, 1, 1, 1},
      {"bit $1C,x", true, 0x4000, 0x4000, 0, 0, 0, 1, 0},
      {"bit $122C,x", true, 0x0001, 0x8000, 0, 1, 1, 0, 1},
      {"bit #$4000", true, 0x4000, 0, 1, 0, 1, 0, 0},
      {"bit #$C000", true, 0x0FFF, 0, 0, 1, 0, 1, 1},
  };
  for (const BitCase& c : cases) {
    widths(c.m16, false);
    cpu->dp = 0;
    cpu->db = 0;
    cpu->x = 4;
    bus.put16(0x20, c.operand);
    bus.put16(0x1230, c.operand);
    cpu->a = c.m16 ? c.a : uint16_t(0xC000 | c.a);  // B must not take part
    cpu->n = c.n_before, cpu->v = c.v_before, cpu->z = !c.z;
    load(c.code);
    step();
    char what[64];
    std::snprintf(what, sizeof what, "%s with A=$%04X, operand $%04X", c.code, c.a, c.operand);
    EXPECT_EQ(cpu->n, c.n) << what;
    EXPECT_EQ(cpu->v, c.v) << what;
    EXPECT_EQ(cpu->z, c.z) << what;
    EXPECT_EQ(cpu->a, c.m16 ? c.a : uint16_t(0xC000 | c.a)) << what;
  }
}

// ---------------------------------------------------------------- emulation mode

TEST_F(Interp, EmulationModeRules) {
  emulation();
  load("rep #$30");
  step();
  EXPECT_EQ(cpu->mf, 1);
  EXPECT_EQ(cpu->xf, 1);

  // XCE into emulation: high bytes of X and Y cleared, S into page 1.
  widths(true, true);
  cpu->x = 0x1234;
  cpu->y = 0x5678;
  cpu->sp = 0x1FF0;
  cpu->c = 1;
  load("xce");
  step();
  EXPECT_EQ(cpu->e, 1);
  EXPECT_EQ(cpu->c, 0);
  EXPECT_EQ(cpu->x, 0x34);
  EXPECT_EQ(cpu->y, 0x78);
  EXPECT_EQ(cpu->sp, 0x01F0);

  // Pushes wrap inside page 1, also for the 65816-only instructions.
  cpu->sp = 0x0100;
  load("pea $abcd");
  step();
  EXPECT_EQ(bus.mem[0x000100], 0xAB);
  EXPECT_EQ(bus.mem[0x0001FF], 0xCD);
  EXPECT_EQ(cpu->sp, 0x01FE);
  cpu->sp = 0x01FF;
  bus.mem[0x000100] = 0x34;
  bus.mem[0x000101] = 0x12;
  load("pld");
  step();
  EXPECT_EQ(cpu->dp, 0x1234);
  EXPECT_EQ(cpu->sp, 0x0101);

  // Direct page does not wrap inside the page with DL = 0.
  cpu->dp = 0x0100;
  cpu->x = 0x02;
  bus.mem[0x000201] = 0x77;
  bus.mem[0x000101] = 0x11;
  load("lda $ff,x");
  step();
  EXPECT_EQ(cpu->a & 0xFF, 0x77);

  // TXS and TCS take the register as it is.
  cpu->x = 0x0042;
  load("txs");
  step();
  EXPECT_EQ(cpu->sp, 0x0042);
  cpu->a = 0x1234;
  load("tcs");
  step();
  EXPECT_EQ(cpu->sp, 0x1234);
}

TEST_F(Interp, TransfersAndStackFlags) {
  widths(false, true);
  cpu->a = 0x1280;
  cpu->x = 0xFFFF;
  load("txa");
  step();
  EXPECT_EQ(cpu->a, 0x12FF);  // 8-bit accumulator keeps B
  EXPECT_EQ(cpu->n, 1);
  load("tax");
  step();
  EXPECT_EQ(cpu->x, 0x12FF);  // 16-bit index takes all of C
  load("xba");
  step();
  EXPECT_EQ(cpu->a, 0xFF12);
  EXPECT_EQ(cpu->n, 0);
  EXPECT_EQ(cpu->z, 0);
  bus.mem[0x0100] = 0x00;
  cpu->sp = 0x00FF;
  load("plb");
  step();
  EXPECT_EQ(cpu->db, 0);
  EXPECT_EQ(cpu->z, 1);
  // PEA $C2AE clears Y before pushing.
  cpu->y = 0x1234;
  load("pea $c2ae");
  step();
  EXPECT_EQ(cpu->y, 0);
  EXPECT_EQ(bus.mem[0x0100], 0xC2);
  EXPECT_EQ(bus.mem[0x00FF], 0xAE);
  cpu->y = 0x1234;
  load("pea $c2af");
  step();
  EXPECT_EQ(cpu->y, 0x1234);
}

// The pulls that load processor state (PLP, PLB, PLD, RTI), case by case
// from the data sheet: the whole P as pulled, the width rule (x = 1 clears
// the high bytes of X and Y; emulation mode keeps m and x set), N and Z of
// PLB and PLD at their own width, the stack addresses and the cycles. RTI
// pulls the program bank in emulation mode too (a departure the native
// routines share), so it takes 7 cycles in both modes.
TEST_F(Interp, PullsOfProcessorState) {
  struct Case {
    const char* code;
    bool emu, m8, x8;  // the widths before the pull
    uint16_t sp;
    std::vector<uint8_t> stack;  // bytes at sp + 1, sp + 2, ...
    uint8_t p, mf, xf;
    uint16_t x, y, sp_after;
    int cycles;
    uint8_t db = 0;
    uint16_t dp = 0;
    uint32_t pc24 = 0;  // RTI: the return address, else 0
  };
  const Case cases[] = {
      // PLP, native: the byte as pushed, whatever the widths were.
      {"plp", false, false, false, 0x1FF0, {0x00}, 0x00, 0, 0, 0x1234, 0x5678, 0x1FF1, 4},
      {"plp", false, true, true, 0x1FF0, {0x00}, 0x00, 0, 0, 0x0034, 0x0078, 0x1FF1, 4},
      {"plp", false, false, false, 0x1FF0, {0x30}, 0x30, 1, 1, 0x0034, 0x0078, 0x1FF1, 4},
      {"plp", false, false, false, 0x1FF0, {0x10}, 0x10, 0, 1, 0x0034, 0x0078, 0x1FF1, 4},
      {"plp", false, false, false, 0x1FF0, {0x20}, 0x20, 1, 0, 0x1234, 0x5678, 0x1FF1, 4},
      {"plp", false, true, true, 0x1FF0, {0xFF}, 0xFF, 1, 1, 0x0034, 0x0078, 0x1FF1, 4},
      {"plp", false, true, true, 0x1FF0, {0xC3}, 0xC3, 0, 0, 0x0034, 0x0078, 0x1FF1, 4},
      {"plp", false, true, true, 0x1FF0, {0x3C}, 0x3C, 1, 1, 0x0034, 0x0078, 0x1FF1, 4},
      {"plp", false, true, true, 0xFFFF, {0x81}, 0x81, 0, 0, 0x0034, 0x0078, 0x0000, 4},  // S wraps in bank 0
      // PLP, emulation: m and x stay set, the pull wraps inside page 1.
      {"plp", true, false, false, 0x01F0, {0x00}, 0x30, 1, 1, 0x0034, 0x0078, 0x01F1, 4},
      {"plp", true, false, false, 0x01FF, {0xCF}, 0xFF, 1, 1, 0x0034, 0x0078, 0x0100, 4},
      // PLB: N and Z from the byte, P otherwise kept.
      {"plb", false, true, true, 0x1FF0, {0x80}, 0xB0, 1, 1, 0x0034, 0x0078, 0x1FF1, 4, 0x80},
      {"plb", false, false, false, 0x1FF0, {0x00}, 0x02, 0, 0, 0x1234, 0x5678, 0x1FF1, 4, 0x00},
      {"plb", true, false, false, 0x01F0, {0x7E}, 0x30, 1, 1, 0x0034, 0x0078, 0x01F1, 4, 0x7E},
      // PLD: sixteen bits, N from bit 15.
      {"pld", false, true, true, 0x1FF0, {0x00, 0x80}, 0xB0, 1, 1, 0x0034, 0x0078, 0x1FF2, 5, 0, 0x8000},
      {"pld", false, false, false, 0x1FF0, {0x00, 0x00}, 0x02, 0, 0, 0x1234, 0x5678, 0x1FF2, 5, 0, 0x0000},
      {"pld", false, false, false, 0x1FF0, {0x34, 0x12}, 0x00, 0, 0, 0x1234, 0x5678, 0x1FF2, 5, 0, 0x1234},
      // RTI: P, then PC, then the bank.
      {"rti", false, false, false, 0x1FF0, {0x10, 0x56, 0x34, 0x12}, 0x10, 0, 1, 0x0034, 0x0078, 0x1FF4, 7, 0, 0,
       0x123456},
      {"rti", false, true, true, 0x1FF0, {0x01, 0x00, 0x90, 0x7E}, 0x01, 0, 0, 0x0034, 0x0078, 0x1FF4, 7, 0, 0,
       0x7E9000},
      {"rti", true, false, false, 0x01FC, {0x00, 0x00, 0x90, 0x00}, 0x30, 1, 1, 0x0034, 0x0078, 0x0100, 7, 0, 0,
       0x009000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " emu=" << c.emu << " m8=" << c.m8 << " x8=" << c.x8
                                    << " pulled $" << std::hex << int(c.stack[0]));
    widths(!c.m8, !c.x8);
    cpu->x = c.x8 ? 0x0034 : 0x1234;
    cpu->y = c.x8 ? 0x0078 : 0x5678;
    cpu->n = cpu->v = cpu->d = cpu->i = cpu->z = cpu->c = 0;
    cpu->db = 0x55;
    cpu->dp = 0x4321;
    if (c.emu) emulation();
    cpu->sp = c.sp;
    for (size_t k = 0; k < c.stack.size(); k++) {
      uint16_t at = uint16_t(c.sp + 1 + k);
      if (c.emu) at = uint16_t(0x100 | (at & 0xFF));
      bus.mem[at] = c.stack[k];
    }
    load(c.code);
    EXPECT_EQ(step(), c.cycles);
    EXPECT_EQ(interp816_getFlags(cpu), c.p);
    EXPECT_EQ(cpu->mf, c.mf);
    EXPECT_EQ(cpu->xf, c.xf);
    EXPECT_EQ(cpu->e, c.emu ? 1 : 0);
    EXPECT_EQ(cpu->x, c.x);
    EXPECT_EQ(cpu->y, c.y);
    EXPECT_EQ(cpu->sp, c.sp_after);
    if (std::string(c.code) == "plb") {
      EXPECT_EQ(cpu->db, c.db);
    }
    if (std::string(c.code) == "pld") {
      EXPECT_EQ(cpu->dp, c.dp);
    }
    if (c.pc24) {
      EXPECT_EQ((uint32_t(cpu->pb) << 16) | cpu->pc, c.pc24);
    }
  }
}

// ---------------------------------------------------------------- block moves

TEST_F(Interp, BlockMoveOneBytePerStep) {
  widths(true, true);
  bus.mem[0x7E1000] = 0x42;
  cpu->a = 0;
  cpu->x = 0x1000;
  cpu->y = 0x2000;
  load("mvn $7e,$7f");
  EXPECT_EQ(step(), 7);
  EXPECT_EQ(bus.mem[0x7F2000], 0x42);
  EXPECT_EQ(cpu->a, 0xFFFF);
  EXPECT_EQ(cpu->pc, 0x8003);
  EXPECT_EQ(cpu->db, 0x7F);
  EXPECT_EQ(cpu->x, 0x1001);
  EXPECT_EQ(cpu->y, 0x2001);

  // MVP backwards, with an NMI between two bytes: the handler runs and the
  // move resumes where it stopped.
  for (int i = 0; i < 4; i++) bus.mem[0x7E1000 + i] = uint8_t(0x10 + i);
  bus.put16(0xFFEA, 0x9000);
  bus.mem[0x009000] = 0x40;  // rti
  cpu->a = 3;
  cpu->x = 0x1003;
  cpu->y = 0x2003;
  load("mvp $7e,$7f");
  step();
  EXPECT_EQ(cpu->pc, 0x8000);
  cpu->nmiWanted = 1;
  EXPECT_EQ(step(), 8);
  EXPECT_EQ(cpu->pc, 0x9000);
  step();  // rti
  EXPECT_EQ(cpu->pc, 0x8000);
  int steps = 0;
  while (cpu->pc == 0x8000 && steps < 10) {
    step();
    steps++;
  }
  EXPECT_EQ(steps, 3);
  for (int i = 0; i < 4; i++) EXPECT_EQ(bus.mem[0x7F2000 + i], 0x10 + i);
  EXPECT_EQ(cpu->a, 0xFFFF);
  EXPECT_EQ(cpu->x, 0x0FFF);
  EXPECT_EQ(cpu->y, 0x1FFF);
}

TEST_F(Interp, BlockMoveWithEightBitIndex) {
  widths(true, false);
  cpu->a = 1;
  cpu->x = 0xFF;
  cpu->y = 0x10;
  load("mvn $01,$02");
  step();
  step();
  EXPECT_EQ(cpu->x, 0x01);
  EXPECT_EQ(cpu->y, 0x12);
}

// ---------------------------------------------------------------- WAI, STP and interrupts

TEST_F(Interp, WaitForInterrupt) {
  load("wai\nnop");
  EXPECT_EQ(step(), 3);
  EXPECT_EQ(cpu->waiting, 1);
  EXPECT_EQ(step(), 1);
  EXPECT_TRUE(bus.log.empty());
  EXPECT_EQ(cpu->pc, 0x8001);

  // With I set an IRQ request wakes the CPU, which goes on with the next
  // instruction and leaves the request pending.
  cpu->i = 1;
  cpu->irqWanted = 1;
  EXPECT_EQ(step(), 2);  // the nop
  EXPECT_EQ(cpu->waiting, 0);
  EXPECT_EQ(cpu->irqWanted, 1);
  EXPECT_EQ(cpu->pc, 0x8002);

  // With I clear the IRQ is taken.
  bus.put16(0xFFEE, 0xA000);
  load("wai");
  step();
  cpu->i = 0;
  EXPECT_EQ(step(), 8);
  EXPECT_EQ(cpu->irqWanted, 0);
  EXPECT_EQ(cpu->waiting, 0);
  EXPECT_EQ(cpu->pc, 0xA000);
}

TEST_F(Interp, StopIgnoresEverything) {
  load("stp");
  step();
  EXPECT_EQ(cpu->stopped, 1);
  cpu->nmiWanted = 1;
  cpu->irqWanted = 1;
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(step(), 1);
    EXPECT_TRUE(bus.log.empty());
  }
  EXPECT_EQ(cpu->nmiWanted, 1);
  bus.put16(0xFFFC, 0x8000);
  interp816_reset(cpu);
  EXPECT_EQ(cpu->stopped, 0);
}

struct InterruptCase {
  bool emulation;
  bool nmi;
  uint16_t vector;
};

TEST_F(Interp, InterruptEntryInBothModes) {
  for (InterruptCase c : {InterruptCase{false, true, 0xFFEA}, InterruptCase{false, false, 0xFFEE},
                          InterruptCase{true, true, 0xFFEA}, InterruptCase{true, false, 0xFFEE}}) {
    widths(false, false);
    if (c.emulation) emulation();
    cpu->sp = 0x01FF;
    cpu->pb = 0x81;
    cpu->pc = 0x2345;
    cpu->i = 0;
    cpu->d = 1;
    cpu->c = 1;
    uint8_t p = interp816_getFlags(cpu);
    bus.put16(c.vector, 0x9876);
    (c.nmi ? cpu->nmiWanted : cpu->irqWanted) = 1;
    EXPECT_EQ(step(), 8);
    std::vector<Bus::Access> want = {{'w', 0x01FF, 0, 0x81}, {'w', 0x01FE, 0, 0x23}, {'w', 0x01FD, 0, 0x45},
                                     {'w', 0x01FC, 0, p},    {'r', c.vector, 0, 0x76}, {'r', uint32_t(c.vector + 1), 0, 0x98}};
    EXPECT_EQ(bus.log, want) << "emulation=" << c.emulation << " nmi=" << c.nmi;
    EXPECT_EQ(cpu->pc, 0x9876);
    EXPECT_EQ(cpu->pb, 0);
    EXPECT_EQ(cpu->i, 1);
    EXPECT_EQ(cpu->d, 0);
    EXPECT_EQ(cpu->sp, 0x01FB);
    // RTI pulls P, PC and PB in both modes.
    bus.mem[0x9876] = 0x40;
    step();
    EXPECT_EQ(cpu->pb, 0x81);
    EXPECT_EQ(cpu->pc, 0x2345);
    EXPECT_EQ(interp816_getFlags(cpu), p);
  }
}

TEST_F(Interp, NmiBeforeIrq) {
  bus.put16(0xFFEA, 0x9000);
  cpu->nmiWanted = 1;
  cpu->irqWanted = 1;
  cpu->i = 0;
  step();
  EXPECT_EQ(cpu->pc, 0x9000);
  EXPECT_EQ(cpu->nmiWanted, 0);
  EXPECT_EQ(cpu->irqWanted, 1);
}

TEST_F(Interp, BrkAndCopFrames) {
  bus.put16(0xFFE6, 0xB000);
  bus.put16(0xFFFE, 0xB100);
  bus.put16(0xFFE4, 0xB200);
  // Native BRK: PB, PC (BRK + 2), P; vector $FFE6.
  cpu->d = 1;
  load("brk $12", 0x828000);
  step();
  EXPECT_EQ(cpu->pc, 0xB000);
  EXPECT_EQ(cpu->pb, 0);
  EXPECT_EQ(cpu->d, 0);
  EXPECT_EQ(cpu->sp, 0x01FB);
  EXPECT_EQ(bus.mem[0x01FF], 0x82);
  EXPECT_EQ(bus.mem[0x01FE], 0x80);
  EXPECT_EQ(bus.mem[0x01FD], 0x02);
  // Emulation BRK: no PB, P with bit 4 set, vector $FFFE.
  emulation();
  cpu->sp = 0x01FF;
  load("brk", 0x008000);
  step();
  EXPECT_EQ(cpu->pc, 0xB100);
  EXPECT_EQ(cpu->sp, 0x01FC);
  EXPECT_EQ(bus.mem[0x01FF], 0x80);
  EXPECT_EQ(bus.mem[0x01FD] & 0x10, 0x10);
  // COP in emulation mode: the native frame and vector.
  cpu->sp = 0x01FF;
  load("cop", 0x038000);
  step();
  EXPECT_EQ(cpu->pc, 0xB200);
  EXPECT_EQ(cpu->sp, 0x01FB);
  EXPECT_EQ(bus.mem[0x01FF], 0x03);
}

TEST_F(Interp, BrkReportLimitedToEightLines) {
  Interp816State* other = interp816_init(&bus, Bus::read, Bus::write);
  cpu->brkReport = 1;
  cpu->mf = 0;
  cpu->sp = 0x01FF;
  testing::internal::CaptureStderr();
  for (int i = 0; i < 6; i++) {
    load("brk", 0x128000);
    step();
  }
  other->mf = other->xf = 1;
  for (int i = 0; i < 6; i++) {
    other->pb = 0x12;
    other->pc = 0x8000;
    interp816_runOpcode(other);
  }
  std::string out = testing::internal::GetCapturedStderr();
  interp816_free(other);
  int lines = 0;
  for (char ch : out) lines += ch == '\n';
  EXPECT_EQ(lines, 8);
  EXPECT_EQ(out.substr(0, out.find('\n') + 1),
            "[brk] architectural BRK at $12:8000 (m=0 x=1 e=0 sp=$01FF) -- vectoring; a guest that reaches BRK is "
            "off the rails\n");
}

// ---------------------------------------------------------------- snapshot and statistics

TEST_F(Interp, SnapshotRoundTrip) {
  cpu->a = 0x1122;
  cpu->x = 0x3344;
  cpu->y = 0x5566;
  cpu->sp = 0x7788;
  cpu->pc = 0x99AA;
  cpu->dp = 0xBBCC;
  cpu->pb = 0xDD;
  cpu->db = 0xEE;
  // The fourteen one-byte fields from c to brkReport.
  uint8_t Interp816State::*const flags[] = {
      &Interp816State::c,         &Interp816State::z,         &Interp816State::v,       &Interp816State::n,
      &Interp816State::i,         &Interp816State::d,         &Interp816State::xf,      &Interp816State::mf,
      &Interp816State::e,         &Interp816State::irqWanted, &Interp816State::nmiWanted, &Interp816State::waiting,
      &Interp816State::stopped,   &Interp816State::brkReport};
  for (int i = 0; i < 14; i++) cpu->*flags[i] = uint8_t(i & 1);
  cpu->cyclesUsed = 5;

  StateStream measure = StateStreamMemory(nullptr, 0, true);
  interp816_saveload(cpu, &measure);
  EXPECT_EQ(measure.pos, 28u);

  std::vector<uint8_t> saved(28);
  StateStream w = StateStreamMemory(saved.data(), saved.size(), true);
  interp816_saveload(cpu, &w);
  ASSERT_FALSE(w.error);
  std::vector<uint8_t> head(saved.begin(), saved.begin() + 14);
  EXPECT_EQ(head, (std::vector<uint8_t>{0x22, 0x11, 0x44, 0x33, 0x66, 0x55, 0x88, 0x77, 0xAA, 0x99, 0xCC, 0xBB,
                                        0xDD, 0xEE}));
  EXPECT_EQ(saved[27], 1);  // brkReport

  Interp816State before = *cpu;
  cpu->a = cpu->x = cpu->y = cpu->sp = cpu->pc = cpu->dp = 0;
  cpu->pb = cpu->db = 0;
  for (int i = 0; i < 14; i++) cpu->*flags[i] = 7;
  cpu->cyclesUsed = 9;
  StateStream r = StateStreamMemory(saved.data(), saved.size(), false);
  interp816_saveload(cpu, &r);
  ASSERT_FALSE(r.error);
  EXPECT_EQ(cpu->cyclesUsed, 9);  // not part of the snapshot
  EXPECT_EQ(std::memcmp(&before.a, &cpu->a, kInterp816SnapshotBytes), 0);
  EXPECT_EQ(cpu->sp, 0x7788);
  EXPECT_EQ(cpu->db, 0xEE);
  EXPECT_EQ(cpu->brkReport, 1);

  // Saving again gives the same bytes.
  std::vector<uint8_t> again(28);
  StateStream w2 = StateStreamMemory(again.data(), again.size(), true);
  interp816_saveload(cpu, &w2);
  EXPECT_EQ(again, saved);

  // A short stream fails without touching the record past what it had.
  StateStream shortr = StateStreamMemory(saved.data(), 10, false);
  interp816_saveload(cpu, &shortr);
  EXPECT_TRUE(shortr.error);
}

TEST_F(Interp, Statistics) {
  EXPECT_EQ(interp816_page_count(), 65536u);
  EXPECT_EQ(interp816_page_cycles(65536), 0u);
  EXPECT_EQ(interp816_page_insns(70000), 0u);
  uint64_t insns = interp816_insns_total();
  uint64_t cycles = interp816_cycles_total();
  uint64_t page = interp816_page_insns(0x4321);
  uint64_t page_cycles = interp816_page_cycles(0x4321);
  widths(true, true);
  load("lda $1234", 0x4321F0);
  step();  // 5 cycles (16-bit)
  EXPECT_EQ(g_interp816_cur_pc, 0x4321F0u);
  load("wai", 0x4321F3);
  step();                // 3 cycles
  step();                // idle: not counted
  cpu->nmiWanted = 1;
  step();                // interrupt entry: not counted
  EXPECT_EQ(interp816_insns_total() - insns, 2u);
  EXPECT_EQ(interp816_cycles_total() - cycles, 8u);
  EXPECT_EQ(interp816_page_insns(0x4321) - page, 2u);
  EXPECT_EQ(interp816_page_cycles(0x4321) - page_cycles, 8u);
}

// The diagnostic switches are read once per process, so each check runs in
// a fresh copy of this test program.
class InterpSwitches : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

void run_steps(int count) {
  Bus bus;
  for (int i = 0; i < 0x100; i++) bus.mem[0x008000 + i] = 0xEA;  // nops
  Interp816State* cpu = interp816_init(&bus, Bus::read, Bus::write);
  cpu->pc = 0x8000;
  for (int i = 0; i < count; i++) {
    if (cpu->pc >= 0x80F0) cpu->pc = 0x8000;
    interp816_runOpcode(cpu);
  }
  interp816_free(cpu);
}

TEST_F(InterpSwitches, PhaseSamplingDump) {
  EXPECT_EXIT(
      {
        setenv("VELKOR_PHASE_MS", "", 1);
        run_steps(80);  // PCs $8000..$804F: every eighth sampled
        interp816_perf_dump();
        interp816_perf_dump();  // cleared
        std::exit(0);
      },
      testing::ExitedWithCode(0),
      "\\[phase\\] top interp PCs \\(sampled 10\\):\n(  \\$0080[0-4][0-9A-F]  1 \\(10\\.0%\\)\n){10}"
      "\\[phase\\] top interp PCs \\(sampled 0\\):\n$");
}

TEST_F(InterpSwitches, OpcodeTimingDump) {
  EXPECT_EXIT(
      {
        setenv("VELKOR_INTERP_OPCODE_HIST", "1", 1);
        run_steps(130);  // instructions 1, 65 and 129 are timed
        interp816_opcode_hist_dump();
        std::exit(0);
      },
      testing::ExitedWithCode(0),
      "\\[opcode_hist\\] samples=3 totalhost_ns=[0-9]+\n  op=EA cnt=3 tot_ns=[0-9]+ avg=[0-9]+ \\([0-9.]+%\\)\n$");
}

TEST_F(InterpSwitches, OffWhenZero) {
  EXPECT_EXIT(
      {
        setenv("VELKOR_INTERP_OPCODE_HIST", "0", 1);
        run_steps(130);
        interp816_opcode_hist_dump();
        interp816_perf_dump();
        std::exit(0);
      },
      testing::ExitedWithCode(0), "samples=0 totalhost_ns=0\n.*sampled 0");
}

// ---------------------------------------------------------------- the SA-1's loops

// The SA-1's core runs a loop of register instructions at once: every such
// instruction, closed by each jump back, under every width and both
// decimal settings, leaves registers, flags, PC and the step's cycles as
// the interpreter's steps over the same bytes do, without a bus access;
// anything else it refuses.
TEST_F(Interp, Sa1CoreLoopsRunAsTheStepsDo) {
  const Sa1CpuCore* core = interp816_sa1_cpu_core();
  ASSERT_NE(core->run_loop, nullptr);
  // The register instructions with their operand: 'm' as wide as A, 'x' as
  // wide as the index registers, else none.
  struct Op {
    uint8_t op;
    char operand;
  };
  const Op kOps[] = {{0x09, 'm'}, {0x29, 'm'}, {0x49, 'm'}, {0x69, 'm'}, {0xE9, 'm'}, {0xA9, 'm'}, {0xC9, 'm'},
                     {0xA2, 'x'}, {0xA0, 'x'}, {0xE0, 'x'}, {0xC0, 'x'}, {0x1A, 0},   {0x3A, 0},
                     {0xE8, 0},   {0xCA, 0},   {0xC8, 0},   {0x88, 0},   {0x0A, 0},   {0x4A, 0},   {0x2A, 0},
                     {0x6A, 0},   {0x18, 0},   {0x38, 0},   {0xB8, 0},   {0xAA, 0},   {0xA8, 0},   {0x9B, 0},
                     {0xBB, 0},   {0x8A, 0},   {0x98, 0},   {0xEB, 0},   {0xEA, 0}};
  struct Jump {
    uint8_t op;
    uint32_t size;
  };
  const Jump kJumps[] = {{0x4C, 3}, {0x80, 2}, {0x82, 3}};
  Interp816State* sa1 = static_cast<Interp816State*>(core->create(&bus, Bus::read, Bus::write));
  ASSERT_NE(sa1, nullptr);
  std::mt19937 rng(7);
  auto regs = [](const Interp816State* s) {
    return std::vector<uint32_t>{s->a, s->x, s->y, s->pc, s->pb, s->c, s->z, s->n, s->v, s->cyclesUsed};
  };
  for (const Op& o : kOps) {
    for (int variant = 0; variant < 16; variant++) {
      const uint8_t mf = variant & 1, xf = (variant >> 1) & 1, d = (variant >> 2) & 1, e = variant >> 3;
      if (e && !(mf && xf)) continue;  // emulation forces 8-bit widths
      const Jump& jump = kJumps[variant % 3];
      SCOPED_TRACE("op " + std::to_string(o.op) + ", variant " + std::to_string(variant) + ", jump " +
                   std::to_string(jump.op));
      const uint32_t size = o.operand == 'm' ? 3u - mf : o.operand == 'x' ? 3u - xf : 1u;
      const uint16_t head = 0x8100, back = uint16_t(head + size);
      const uint16_t operand = uint16_t(rng());
      bus.mem[head] = o.op;
      bus.mem[head + 1] = uint8_t(operand);
      bus.mem[head + 2] = uint8_t(operand >> 8);
      bus.mem[back] = jump.op;
      if (jump.op == 0x80) {
        bus.mem[back + 1] = uint8_t(-int(size + 2));
      } else if (jump.op == 0x82) {
        bus.put16(back + 1, uint16_t(-int(size + 3)));
      } else {
        bus.put16(back + 1, head);
      }
      auto start = [&](Interp816State* s, uint32_t seed) {
        std::mt19937 r(seed);
        s->e = e;
        s->mf = mf;
        s->xf = xf;
        s->d = d;
        s->a = uint16_t(r());
        s->x = uint16_t(xf ? r() & 0xFF : r());
        s->y = uint16_t(xf ? r() & 0xFF : r());
        s->c = r() & 1;
        s->z = r() & 1;
        s->n = r() & 1;
        s->v = r() & 1;
        s->pb = 0;
        s->pc = head;
        s->irqWanted = s->nmiWanted = s->waiting = s->stopped = 0;
      };
      // The steps as the SA-1 sees them run: each one's cycles.
      start(cpu, 1);
      const int t0 = step(), t1 = step();
      // The clocks as the SA-1 might charge them: 6 and 10 a step.
      const Sa1LoopStep steps[] = {{head, o.op, uint8_t(t0), uint16_t(size == 3 ? operand : operand & 0xFF), 6},
                                   {back, jump.op, uint8_t(t1), 0, 10}};
      const uint8_t flags = uint8_t(mf << 3 | xf << 2 | e << 1 | d);
      const bool decimal_sum = d && (o.op == 0x69 || o.op == 0xE9);
      start(sa1, 1);
      Sa1LoopRun look{};
      EXPECT_EQ(core->run_loop(sa1, steps, 2, &look, flags), !decimal_sum);
      if (decimal_sum) continue;
      // Other flags than the loop was seen under: nothing done.
      const std::vector<uint32_t> before = regs(sa1);
      Sa1LoopRun refused{0, 100, 5, 0, 0, 0};
      EXPECT_FALSE(core->run_loop(sa1, steps, 2, &refused, uint8_t(flags ^ 4)));
      EXPECT_EQ(regs(sa1), before);
      // From either step, within a round and over several, to a step limit
      // or to a clock: the steps that start short of the target.
      struct Case {
        uint32_t first;
        uint64_t clock, target, most;
        uint64_t steps, clock_after;
      };
      const Case kCases[] = {{0, 0, 1000, 1, 1, 6},      {1, 0, 1000, 2, 2, 16},    {0, 100, 1000, 7, 7, 154},
                             {1, 0, 1000, 11, 11, 90}, {0, 50, 51, 100, 1, 56},    {0, 50, 56, 100, 1, 56},
                             {0, 50, 57, 100, 2, 66},   {1, 7, 40, 100, 5, 49}};
      for (const Case& c : kCases) {
        start(cpu, uint32_t(c.most + c.target));
        start(sa1, uint32_t(c.most + c.target));
        if (c.first) {
          cpu->pc = back;
          sa1->pc = back;
        }
        for (uint32_t n = 0; n < c.steps; n++) step();
        bus.log.clear();
        Sa1LoopRun run{c.clock, c.target, c.most, c.first, 0, 0};
        ASSERT_TRUE(core->run_loop(sa1, steps, 2, &run, flags));
        EXPECT_TRUE(bus.log.empty());
        EXPECT_EQ(run.steps, c.steps) << "from step " << c.first << " to " << c.target;
        EXPECT_EQ(run.clock, c.clock_after);
        EXPECT_EQ(run.next, (c.first + c.steps) % 2);
        EXPECT_EQ(regs(sa1), regs(cpu)) << "from step " << c.first << ", " << c.steps << " steps";
      }
    }
  }
  // Anything but register instructions closed by a jump is refused.
  const Sa1LoopStep store[] = {{0x8100, 0x8D, 5, 0x3000, 10}, {0x8103, 0x4C, 3, 0x8100, 6}};
  const Sa1LoopStep branch[] = {{0x8100, 0xD0, 2, 0x00FE, 4}, {0x8102, 0x4C, 3, 0x8100, 6}};
  const Sa1LoopStep widths[] = {{0x8100, 0xC2, 3, 0x0020, 6}, {0x8102, 0x80, 3, 0x00FC, 6}};
  const Sa1LoopStep no_jump[] = {{0x8100, 0xE8, 2, 0, 4}, {0x8101, 0xEA, 2, 0, 4}};
  const Sa1LoopStep bit[] = {{0x8100, 0x89, 2, 0x0040, 4}, {0x8102, 0x80, 3, 0x00FC, 6}};  // Z alone
  sa1->mf = sa1->xf = 1;
  sa1->e = sa1->d = 0;
  Sa1LoopRun look{};
  for (const Sa1LoopStep* loop : {store, branch, widths, no_jump, bit})
    EXPECT_FALSE(core->run_loop(sa1, loop, 2, &look, uint8_t(1 << 3 | 1 << 2))) << int(loop[0].op);
  EXPECT_FALSE(core->run_loop(sa1, no_jump, 1, &look, uint8_t(1 << 3 | 1 << 2))) << "one step";
  core->destroy(sa1);
}

TEST(InterpClock, Monotonic) {
  int64_t a = velkor_host_now_ns();
  int64_t b = velkor_host_now_ns();
  EXPECT_GT(a, 0);
  EXPECT_GE(b, a);
}

}  // namespace
