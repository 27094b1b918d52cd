// Guest operations: widths, flags in both forms, decimal arithmetic,
// addressing modes, the stack, status changes and transfers; and block
// figures computed from instruction bytes.
#include <array>
#include <iterator>
#include <vector>

#include "runtime/recomp_kit.h"
#include "tests/runtime/kit_fixture.h"

using namespace kit;

namespace {

class OpsTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    s->e = 0;
  }
  void widths(int m, int x) {
    s->P = uint8_t((s->P & ~0x30) | m << 5 | x << 4);
    cpu_p_to_mirrors(s);
  }
  // The machine both width-form tests start each case from: m and x from
  // `mx`, memory filled with a pattern holding a short pointer at $10 (to
  // $00:01F8) and a long one at $14, and D at the page's end in variant 2.
  void start_case(int mx, int variant) {
    reset_all();
    s->e = 0;
    widths(mx >> 1, mx & 1);
    for (int i = 0; i < 0x400; i++) g_ram[i] = uint8_t(i * 37 + 11);
    g_ram[0x10] = 0xF8;
    g_ram[0x11] = 0x01;
    g_ram[0x14] = 0xF0;
    g_ram[0x15] = 0x02;
    g_ram[0x16] = 0x7E;
    s->A = 0x8A41;
    s->X = s->x ? 0x0023 : 0x0123;
    s->Y = s->x ? 0x0031 : 0x0231;
    s->S = 0x01F0;
    s->DB = 0x00;
    s->D = variant == 2 ? 0x00F8 : 0x0000;
  }
  // The flag bytes are plain 0 or 1, as P packs them when the routine
  // leaves and unpacks them again.
  void expect_in_step() {
    CpuState copy = *s;
    cpu_mirrors_to_p(&copy);
    cpu_p_to_mirrors(&copy);
    EXPECT_EQ(cpu_p(&copy), cpu_p(s));
    EXPECT_EQ((std::array{copy.flag_n, copy.flag_v, copy.flag_z, copy.flag_c, copy.flag_i, copy.flag_d, copy.m, copy.x}),
              (std::array{s->flag_n, s->flag_v, s->flag_z, s->flag_c, s->flag_i, s->flag_d, s->m, s->x}));
  }
  GuestOps k{&g_cpu};
};

TEST_F(OpsTest, AddAndSubtractBinaryAndDecimal) {
  struct Case {
    bool sub, m16, decimal, carry_in;
    uint16_t a, v, result;
    bool c, v_flag, n, z;
  };
  const Case cases[] = {
      {false, false, false, false, 0x7F, 0x01, 0x80, false, true, true, false},
      {false, false, false, false, 0xFF, 0x01, 0x00, true, false, false, true},
      {false, false, false, true, 0x10, 0x20, 0x31, false, false, false, false},
      {true, false, false, true, 0x80, 0x01, 0x7F, true, true, false, false},
      {true, false, false, true, 0x01, 0x02, 0xFF, false, false, true, false},
      {false, true, false, false, 0x7FFF, 0x0001, 0x8000, false, true, true, false},
      {true, true, false, false, 0x0000, 0x0000, 0xFFFF, false, false, true, false},  // borrow in
      {false, false, true, false, 0x99, 0x01, 0x00, true, false, false, true},
      {false, false, true, false, 0x0F, 0x01, 0x16, false, false, false, false},
      {false, false, true, true, 0x45, 0x54, 0x00, true, true, false, true},  // V from the binary-like sum
      {false, true, true, false, 0x9999, 0x0001, 0x0000, true, false, false, true},
      {false, true, true, false, 0x1999, 0x0001, 0x2000, false, false, false, false},
      {true, false, true, true, 0x00, 0x01, 0x99, false, false, true, false},
      {true, false, true, true, 0x10, 0x01, 0x09, true, false, false, false},
      {true, true, true, true, 0x0000, 0x0001, 0x9999, false, false, true, false},
      {true, true, true, true, 0x1000, 0x0001, 0x0999, true, false, false, false},
  };
  for (const Case& c : cases) {
    widths(c.m16 ? 0 : 1, 1);
    c.decimal ? k.sed() : k.cld();
    k.set_c(c.carry_in);
    s->A = c.m16 ? c.a : uint16_t(0xAB00 | c.a);
    c.sub ? k.sbc(imm(c.v)) : k.adc(imm(c.v));
    const uint16_t got = c.m16 ? s->A : uint16_t(s->A & 0xFF);
    EXPECT_EQ(got, c.result) << std::hex << c.a << (c.sub ? " - " : " + ") << c.v;
    if (!c.m16) {
      EXPECT_EQ(s->A >> 8, 0xAB);  // B kept
    }
    EXPECT_EQ(s->flag_c, c.c) << std::hex << c.a << " " << c.v;
    EXPECT_EQ(s->flag_v, c.v_flag) << std::hex << c.a << " " << c.v;
    EXPECT_EQ(s->flag_n, c.n);
    EXPECT_EQ(s->flag_z, c.z);
    expect_in_step();
  }
}

TEST_F(OpsTest, LoadsStoresAndCompareFollowTheWidths) {
  g_ram[0x10] = 0x80;
  g_ram[0x11] = 0x12;
  widths(1, 1);
  s->A = 0x3400;
  k.lda(dp(0x10));
  EXPECT_EQ(s->A, 0x3480);
  EXPECT_EQ(s->flag_n, 1);
  widths(0, 0);
  k.lda(dp(0x10));
  EXPECT_EQ(s->A, 0x1280);
  EXPECT_EQ(s->flag_n, 0);
  k.ldx(imm(0x1234));
  k.ldy(ab(0x0010));
  EXPECT_EQ(s->X, 0x1234);
  EXPECT_EQ(s->Y, 0x1280);
  k.sep(0x10);  // x = 1 clears the high bytes of X and Y
  EXPECT_EQ(s->X, 0x0034);
  EXPECT_EQ(s->Y, 0x0080);
  k.stx(dp(0x20));
  k.stz(dp(0x22));
  k.sta(dp(0x24));
  EXPECT_EQ(g_ram[0x20], 0x34);
  EXPECT_EQ(g_ram[0x21], 0x00);
  EXPECT_EQ(g_ram[0x24], 0x80);
  EXPECT_EQ(g_ram[0x25], 0x12);

  // Compares: carry = register >= operand, at the operation's width.
  k.cmp(imm(0x1281));
  EXPECT_EQ(s->flag_c, 0);
  EXPECT_EQ(s->flag_n, 1);
  k.cpx(imm(0x0134));  // 8-bit X: compares $34 with $34
  EXPECT_EQ(s->flag_z, 1);
  EXPECT_EQ(s->flag_c, 1);
  widths(1, 1);
  s->A = 0xFF05;
  k.cmp(imm(0x06));
  EXPECT_EQ(s->flag_c, 0);
  EXPECT_EQ(s->flag_n, 1);
  expect_in_step();

  // Logic keeps B with m = 1.
  k.ora(imm(0xF0));
  EXPECT_EQ(s->A, 0xFFF5);
  k.and_(imm(0x0F));
  EXPECT_EQ(s->A, 0xFF05);
  k.eor(imm(0xFF));
  EXPECT_EQ(s->A, 0xFFFA);
  expect_in_step();
}

TEST_F(OpsTest, ReadModifyWriteAndAccumulatorShifts) {
  widths(0, 0);
  g_ram[0x30] = 0xFF;
  g_ram[0x31] = 0xFF;
  k.inc(dp(0x30));
  EXPECT_EQ(g_ram[0x30], 0x00);
  EXPECT_EQ(g_ram[0x31], 0x00);
  EXPECT_EQ(s->flag_z, 1);
  k.dec(dp(0x30));
  EXPECT_EQ(g_ram[0x31], 0xFF);
  EXPECT_EQ(s->flag_n, 1);

  widths(1, 1);
  g_ram[0x32] = 0x81;
  k.clc();
  k.asl(dp(0x32));
  EXPECT_EQ(g_ram[0x32], 0x02);
  EXPECT_EQ(s->flag_c, 1);
  k.rol(dp(0x32));  // carry in
  EXPECT_EQ(g_ram[0x32], 0x05);
  EXPECT_EQ(s->flag_c, 0);
  k.lsr(dp(0x32));
  EXPECT_EQ(g_ram[0x32], 0x02);
  EXPECT_EQ(s->flag_c, 1);
  k.ror(dp(0x32));
  EXPECT_EQ(g_ram[0x32], 0x81);
  EXPECT_EQ(s->flag_n, 1);

  s->A = 0x1281;
  k.asl_a();
  EXPECT_EQ(s->A, 0x1202);
  k.lsr_a();
  EXPECT_EQ(s->A, 0x1201);
  EXPECT_EQ(s->flag_n, 0);
  widths(0, 1);
  s->A = 0x8001;
  k.ror_a();  // the LSR left the carry clear
  EXPECT_EQ(s->A, 0x4000);
  EXPECT_EQ(s->flag_c, 1);
  k.rol_a();
  EXPECT_EQ(s->A, 0x8001);
  k.inc_a();
  EXPECT_EQ(s->A, 0x8002);
  s->X = 0xFF;
  k.inx();  // 8-bit index wraps
  EXPECT_EQ(s->X, 0x00);
  EXPECT_EQ(s->flag_z, 1);
  k.dey();
  EXPECT_EQ(s->Y, 0xFF);
  expect_in_step();
}

TEST_F(OpsTest, BitTsbTrb) {
  widths(1, 1);
  s->A = 0x0F;
  g_ram[0x40] = 0xC0;
  k.bit(dp(0x40));
  EXPECT_EQ(s->flag_n, 1);
  EXPECT_EQ(s->flag_v, 1);
  EXPECT_EQ(s->flag_z, 1);
  k.bit(imm(0x01));  // immediate: Z only
  EXPECT_EQ(s->flag_n, 1);
  EXPECT_EQ(s->flag_v, 1);
  EXPECT_EQ(s->flag_z, 0);
  k.tsb(dp(0x40));
  EXPECT_EQ(g_ram[0x40], 0xCF);
  EXPECT_EQ(s->flag_z, 1);
  k.trb(dp(0x40));
  EXPECT_EQ(g_ram[0x40], 0xC0);
  EXPECT_EQ(s->flag_z, 0);
  widths(0, 1);
  g_ram[0x41] = 0x40;
  k.bit(dp(0x40));  // 16-bit: N and V from bits 15 and 14
  EXPECT_EQ(s->flag_n, 0);
  EXPECT_EQ(s->flag_v, 1);
  expect_in_step();
}

TEST_F(OpsTest, AddressingModes) {
  widths(0, 0);
  // Direct page wraps at 16 bits in bank 0; a word at $FFFF too.
  s->D = 0xFFF0;
  g_ram[0x0010] = 0x11;
  k.lda(dp(0x20));
  EXPECT_EQ(s->A & 0xFF, 0x11);
  std::vector<uint8_t> rom(0x8000, 0);
  rom[0x7FFF] = 0x22;  // $00:FFFF
  kit_doubles::set_rom(rom);
  g_ram[0x0000] = 0x33;
  k.lda(dp(0x0F));
  EXPECT_EQ(s->A, 0x3322);
  s->D = 0;
  g_ram[0xFFFF] = 0x22;

  // An absolute word at $FFFF carries into the next bank.
  s->DB = 0x7E;
  g_ram[0x10000] = 0x44;
  k.lda(ab(0xFFFF));
  EXPECT_EQ(s->A, 0x4422);
  // Indexed addresses carry into the next bank.
  s->X = 0x0002;
  g_ram[0x10001] = 0x55;
  g_ram[0x10002] = 0x66;
  k.lda(abx(0xFFFF));
  EXPECT_EQ(s->A, 0x6655);
  s->Y = 0x0002;
  k.lda(aby(0xFFFF));
  EXPECT_EQ(s->A, 0x6655);
  s->Y = 0x0003;  // 8-bit reads too: $7E:FFFF + 3 is $7F:0002
  widths(1, 0);
  k.lda(aby(0xFFFF));
  EXPECT_EQ(s->A & 0xFF, 0x66);
  widths(0, 0);
  k.lda(lngx(0x7EFFFF));
  EXPECT_EQ(s->A, 0x6655);

  // Pointers: (dp),Y, [dp],Y, (sr,S),Y.
  s->DB = 0x7F;
  g_ram[0x80] = 0x00;
  g_ram[0x81] = 0x20;  // pointer $2000
  g_ram[0x82] = 0x7E;  // bank for [dp]
  s->Y = 0x0004;
  g_ram[0x12004] = 0x77;
  g_ram[0x12005] = 0x01;
  k.lda(indy(0x80));
  EXPECT_EQ(s->A, 0x0177);
  g_ram[0x02004] = 0x88;
  g_ram[0x02005] = 0x02;
  k.lda(indly(0x80));
  EXPECT_EQ(s->A, 0x0288);
  s->S = 0x017F;
  g_ram[0x180] = 0x00;
  g_ram[0x181] = 0x20;
  k.lda(sry(0x01));
  EXPECT_EQ(s->A, 0x0177);
  s->X = 0x0002;
  g_ram[0x82] = 0x04;
  g_ram[0x83] = 0x20;
  k.lda(indx(0x80));  // pointer at $82: $2004 in DB $7F
  EXPECT_EQ(s->A, 0x0177);

  // Every data byte is paced: 3 pointer bytes + 2 data bytes of work RAM.
  g_ram[0x82] = 0x7E;
  s->master_cycles = 0;
  k.lda(indly(0x80));
  EXPECT_EQ(s->master_cycles, 40u);
}

TEST_F(OpsTest, StackPushesAndPulls) {
  widths(0, 0);
  s->S = 0x01FF;
  s->A = 0x1234;
  k.pha();
  EXPECT_EQ(g_ram[0x01FF], 0x12);  // high byte first
  EXPECT_EQ(g_ram[0x01FE], 0x34);
  EXPECT_EQ(s->S, 0x01FD);
  k.pea(0xBEEF);
  k.phk();
  k.phb();
  k.php();
  k.plp();
  k.plb();
  EXPECT_EQ(s->DB, 0x00);
  EXPECT_EQ(s->flag_z, 1);
  k.pla();  // PHK's byte and PEA's low byte
  EXPECT_EQ(s->A, 0xEF00);
  k.plx();
  EXPECT_EQ(s->X, 0x34BE);
  k.ply();  // its high byte from past the start, $0200
  EXPECT_EQ(s->Y, 0x0012);
  EXPECT_EQ(s->S, 0x0200);

  // A pulled P with x set clears the high bytes of X and Y.
  s->S = 0x01FF;
  s->X = 0x1234;
  s->Y = 0x5678;
  k.push8(0x10);
  k.plp();
  EXPECT_EQ(s->x, 1);
  EXPECT_EQ(s->m, 0);
  EXPECT_EQ(s->X, 0x34);
  EXPECT_EQ(s->Y, 0x78);
  s->D = 0x0042;
  k.phd();
  s->D = 0;
  k.pld();
  EXPECT_EQ(s->D, 0x0042);
  EXPECT_EQ(s->flag_z, 0);
  g_ram[0x52] = 0xCD;  // D + $10
  g_ram[0x53] = 0xAB;
  k.pei(0x10);
  EXPECT_EQ(k.pull16(), 0xABCD);

  // Emulation mode keeps the stack in page 1.
  s->e = 1;
  s->S = 0x0100;
  k.push8(0x99);
  EXPECT_EQ(s->S, 0x01FF);
  EXPECT_EQ(k.pull8(), 0x99);
  EXPECT_EQ(s->S, 0x0100);
  expect_in_step();
}

// The operations keep the flag bytes alone; PHP, REP, SEP and XCE read P
// packed from them, as the flags stand at that instruction.
TEST_F(OpsTest, TheStatusIsPackedFromTheFlagBytesWhereItIsRead) {
  struct Case {
    const char* what;
    void (*ops)(GuestOps& k);
    uint8_t pushed;  // PHP's byte after the ops, from P = $30 (8-bit A and index)
  };
  const Case cases[] = {
      {"a zero load", [](GuestOps& k) { k.lda<8, 8>(imm(0x00)); }, 0x32},
      {"a negative load", [](GuestOps& k) { k.lda<8, 8>(imm(0x80)); }, 0xB0},
      {"a compare that borrows", [](GuestOps& k) { k.cmp<8, 8>(imm(0x02)); }, 0xB0},
      {"an overflowing add", [](GuestOps& k) { k.adc<8, 8>(imm(0x7F)); }, 0xF0},
      {"SEC, SEI, SED", [](GuestOps& k) { k.sec(); k.sei(); k.sed(); }, 0x3D},
      {"REP #$20 after a zero load", [](GuestOps& k) { k.lda<8, 8>(imm(0x00)); k.rep(0x20); }, 0x12},
      {"SEP #$C3 then CLV", [](GuestOps& k) { k.sep(0xC3); k.clv(); }, 0xB3},
      {"REP #$01 after SEC keeps N", [](GuestOps& k) { k.lda<8, 8>(imm(0xFF)); k.sec(); k.rep(0x01); }, 0xB0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    widths(1, 1);
    k.set_p(0x30);
    s->A = 0x0001;
    s->S = 0x01FF;
    c.ops(k);
    k.php();
    EXPECT_EQ(g_ram[0x01FF], c.pushed);
    EXPECT_EQ(cpu_p(s), c.pushed);
    expect_in_step();
  }
  // XCE takes the carry into e and the packed status back: m and x set.
  widths(0, 0);
  k.lda<16, 16>(imm(0x8000));
  k.sec();
  k.xce();
  EXPECT_EQ(s->e, 1);
  EXPECT_EQ(cpu_p(s), 0xB0);
  EXPECT_EQ(s->P, 0xB0);
}

// P packs the nine bytes by their bits, not by a test of each: every set of
// them, each set byte 1 or another nonzero value, gives its bits and nothing
// of e.
TEST(PackedStatus, EachFlagByteGivesItsBitWhateverItsNonzeroValue) {
  struct Flag {
    uint8_t CpuState::*byte;
    uint8_t bit;
  };
  const Flag flags[] = {{&CpuState::flag_c, 0x01}, {&CpuState::flag_z, 0x02}, {&CpuState::flag_i, 0x04},
                        {&CpuState::flag_d, 0x08}, {&CpuState::x, 0x10},      {&CpuState::m, 0x20},
                        {&CpuState::flag_v, 0x40}, {&CpuState::flag_n, 0x80}, {&CpuState::e, 0x00}};
  const uint8_t set_values[] = {0x01, 0x80, 0xFF, 0x7F};
  for (int set = 0; set < 512; set++) {
    for (uint8_t value : set_values) {
      CpuState s{};
      uint8_t expected = 0;
      for (int k = 0; k < 9; k++)
        if (set >> k & 1) {
          s.*flags[k].byte = uint8_t(value + k);  // a different nonzero value in each byte
          if (s.*flags[k].byte == 0) s.*flags[k].byte = 1;
          expected = uint8_t(expected | flags[k].bit);
        }
      ASSERT_EQ(cpu_p(&s), expected) << "flags " << set << ", value " << int(value);
    }
  }
}

// PHP packs N, V, Z and C from the body's own fields and m, x, D and I from
// the record, each nonzero byte as a set bit; the same bytes on the other
// side (a different value, or zero) and e give nothing.
TEST(PackedStatus, PhpTakesTheBodysOwnFlagsAndTheRecordsOthers) {
  struct Flag {
    uint8_t CpuState::*byte;
    uint8_t bit;
    bool own;  // N V Z C live in the body's own fields
  };
  const Flag flags[] = {{&CpuState::flag_c, 0x01, true}, {&CpuState::flag_z, 0x02, true},
                        {&CpuState::flag_i, 0x04, false}, {&CpuState::flag_d, 0x08, false},
                        {&CpuState::x, 0x10, false},      {&CpuState::m, 0x20, false},
                        {&CpuState::flag_v, 0x40, true},  {&CpuState::flag_n, 0x80, true}};
  const uint8_t set_values[] = {0x01, 0x80, 0xFF, 0x7F};
  for (int set = 0; set < 256; set++) {
    for (uint8_t value : set_values) {
      CpuState own{};
      CpuState record{};
      record.e = 1;
      uint8_t expected = 0;
      for (int k = 0; k < 8; k++) {
        const bool on = set >> k & 1;
        CpuState& holder = flags[k].own ? own : record;
        CpuState& other = flags[k].own ? record : own;
        uint8_t v = uint8_t(value + k);  // a different nonzero value in each byte
        if (v == 0) v = 1;
        holder.*flags[k].byte = on ? v : 0;
        other.*flags[k].byte = on ? 0 : uint8_t(0x40 + k);  // what the packing must not read
        if (on) expected = uint8_t(expected | flags[k].bit);
      }
      GuestOps k(&own);
      k.rec = &record;
      ASSERT_EQ(k.packed_p(), expected) << "flags " << set << ", value " << int(value);
    }
  }
}

TEST_F(OpsTest, StatusChangesKeepTheWidthRule) {
  widths(1, 1);
  k.rep(0x30);
  EXPECT_EQ(s->m, 0);
  EXPECT_EQ(s->x, 0);
  s->X = 0x1234;
  k.sep(0x10);
  EXPECT_EQ(s->X, 0x0034);
  // Into emulation mode: m and x set, S in page 1.
  s->S = 0x1FF0;
  k.sec();
  k.xce();
  EXPECT_EQ(s->e, 1);
  EXPECT_EQ(s->flag_c, 0);
  EXPECT_EQ(s->m, 1);
  EXPECT_EQ(s->x, 1);
  EXPECT_EQ(s->S, 0x01F0);
  k.rep(0x30);  // cannot clear m or x in emulation mode
  EXPECT_EQ(s->m, 1);
  EXPECT_EQ(cpu_p(s) & 0x30, 0x30);
  k.clc();
  k.xce();
  EXPECT_EQ(s->e, 0);
  EXPECT_EQ(s->flag_c, 1);
  k.sed();
  k.sei();
  k.clv();
  EXPECT_EQ(cpu_p(s) & 0x4C, 0x0C);
  k.cld();
  k.cli();
  EXPECT_EQ(cpu_p(s) & 0x0C, 0x00);
  expect_in_step();
}

TEST_F(OpsTest, Transfers) {
  widths(1, 1);
  s->A = 0x12F0;
  k.tax();
  EXPECT_EQ(s->X, 0x00F0);
  EXPECT_EQ(s->flag_n, 1);
  s->X = 0x0005;
  k.txa();
  EXPECT_EQ(s->A, 0x1205);
  k.xba();
  EXPECT_EQ(s->A, 0x0512);
  EXPECT_EQ(s->flag_n, 0);
  k.tcd();
  EXPECT_EQ(s->D, 0x0512);
  widths(0, 0);
  s->A = 0x8000;
  k.tay();
  EXPECT_EQ(s->Y, 0x8000);
  k.tyx();
  EXPECT_EQ(s->X, 0x8000);
  s->e = 1;
  k.tcs();  // all 16 bits, also in emulation mode
  EXPECT_EQ(s->S, 0x8000);
  s->e = 0;
  k.tsc();
  EXPECT_EQ(s->A, 0x8000);
  EXPECT_EQ(s->flag_n, 1);
  k.tdc();
  EXPECT_EQ(s->A, 0x0512);
  s->X = 0x01FF;
  k.txs();
  k.tsx();
  EXPECT_EQ(s->X, 0x01FF);
  k.txy();
  EXPECT_EQ(s->Y, 0x01FF);
  expect_in_step();
}

// The forms the generated bodies use name the widths the listing gives
// (k.lda<16, 8>(...)); where those are the live widths they must do what the
// live forms do: the same registers, flags, memory, open bus and clocks, at
// every width, with a page-crossing index, the direct page's end and
// decimal arithmetic.
template <int M, int X, unsigned F = kFlagsAll> void run_op(GuestOps& k, int op) {
  switch (op) {
    case 0: return k.lda<M, X, F>(dp(0x10));
    case 1: return k.lda<M, X, F>(aby(0x20F0));
    case 2: return k.ldx<M, X, F>(imm(0x1284));
    case 3: return k.ldy<M, X, F>(indy(0x10));
    case 4: return k.sta<M, X>(lngx(0x7E2000));
    case 5: return k.stx<M, X>(dp(0xFF));
    case 6: return k.sty<M, X>(ab(0x0300));
    case 7: return k.stz<M, X>(dpx(0x40));
    case 8: return k.adc<M, X, F>(indy(0x10));
    case 9: return k.sbc<M, X, F>(imm(0x8001));
    case 10: return k.and_<M, X, F>(indly(0x14));
    case 11: return k.ora<M, X, F>(sr(0x03));
    case 12: return k.eor<M, X, F>(abx(0x20F0));
    case 13: return k.cmp<M, X, F>(dp(0x10));
    case 14: return k.cpx<M, X, F>(ab(0x0010));
    case 15: return k.cpy<M, X, F>(imm(0x00FF));
    case 16: return k.bit<M, X, F>(dp(0x10));
    case 17: return k.bit<M, X, F>(imm(0x4000));
    case 18: return k.inc<M, X, F>(dp(0x10));
    case 19: return k.dec<M, X, F>(ab(0x0012));
    case 20: return k.asl<M, X, F>(dp(0x10));
    case 21: return k.lsr<M, X, F>(abx(0x0010));
    case 22: return k.rol<M, X, F>(dp(0x11));
    case 23: return k.ror<M, X, F>(dp(0x10));
    case 24: return k.tsb<M, X, F>(dp(0x10));
    case 25: return k.trb<M, X, F>(ab(0x0011));
    case 26: return k.inc_a<M, X, F>();
    case 27: return k.dec_a<M, X, F>();
    case 28: return k.asl_a<M, X, F>();
    case 29: return k.lsr_a<M, X, F>();
    case 30: return k.rol_a<M, X, F>();
    case 31: return k.ror_a<M, X, F>();
    case 32: return k.inx<M, X, F>();
    case 33: return k.iny<M, X, F>();
    case 34: return k.dex<M, X, F>();
    case 35: return k.dey<M, X, F>();
    case 36: return k.pha<M, X>();
    case 37: return k.phx<M, X>();
    case 38: return k.phy<M, X>();
    case 39: return k.pla<M, X, F>();
    case 40: return k.plx<M, X, F>();
    case 41: return k.ply<M, X, F>();
    case 42: return k.tax<M, X, F>();
    case 43: return k.tay<M, X, F>();
    case 44: return k.tsx<M, X, F>();
    case 45: return k.txy<M, X, F>();
    case 46: return k.tyx<M, X, F>();
    case 47: return k.txa<M, X, F>();
    case 48: return k.tya<M, X, F>();
  }
}
constexpr int kOpCount = 49;

TEST_F(OpsTest, KnownWidthFormsDoWhatTheLiveFormsDo) {
  struct Run {
    CpuState cpu;
    std::vector<uint8_t> ram;
  };
  for (int op = 0; op < kOpCount; op++) {
    for (int mx = 0; mx < 4; mx++) {
      for (int variant = 0; variant < 3; variant++) {  // plain; carry and decimal; D at the page's end
        Run runs[2];
        for (int known = 0; known < 2; known++) {
          start_case(mx, variant);
          if (variant == 1) {
            k.sec();
            k.sed();
          }
          s->master_cycles = 1000;
          s->cycles = 100;
          if (known) {
            switch (mx) {
              case 0: run_op<16, 16>(k, op); break;
              case 1: run_op<16, 8>(k, op); break;
              case 2: run_op<8, 16>(k, op); break;
              default: run_op<8, 8>(k, op); break;
            }
          } else {
            run_op<0, 0>(k, op);
          }
          runs[known] = {*s, std::vector<uint8_t>(g_ram, g_ram + 0x20000)};
        }
        const CpuState& a = runs[0].cpu;
        const CpuState& b = runs[1].cpu;
        const auto what = ::testing::Message() << "op " << op << " m" << (mx >> 1) << "x" << (mx & 1) << " variant "
                                               << variant;
        EXPECT_EQ(a.A, b.A) << what;
        EXPECT_EQ(a.X, b.X) << what;
        EXPECT_EQ(a.Y, b.Y) << what;
        EXPECT_EQ(a.S, b.S) << what;
        EXPECT_EQ(cpu_p(&a), cpu_p(&b)) << what;
        EXPECT_EQ(a.flag_n, b.flag_n) << what;
        EXPECT_EQ(a.flag_v, b.flag_v) << what;
        EXPECT_EQ(a.flag_z, b.flag_z) << what;
        EXPECT_EQ(a.flag_c, b.flag_c) << what;
        EXPECT_EQ(a.open_bus, b.open_bus) << what;
        EXPECT_EQ(a.cycles, b.cycles) << what;
        EXPECT_EQ(a.master_cycles, b.master_cycles) << what;
        EXPECT_TRUE(runs[0].ram == runs[1].ram) << what;
      }
    }
  }
}

// The flag forms (k.lda<8, 16, 0x00>(...)) leave the flags they do not name
// as they were, in both forms, and do everything else as the full form:
// registers, the flags they name, memory, open bus and clocks. Decimal
// arithmetic computes every flag.
template <unsigned F> void run_flags(GuestOps& k, int mx, int op) {
  switch (mx) {
    case 0: return run_op<16, 16, F>(k, op);
    case 1: return run_op<16, 8, F>(k, op);
    case 2: return run_op<8, 16, F>(k, op);
    default: return run_op<8, 8, F>(k, op);
  }
}

TEST_F(OpsTest, FlagFormsComputeOnlyTheFlagsTheyName) {
  constexpr unsigned kForms[] = {0x00, 0x80, 0x02, 0x01, 0x40, 0x41, 0x82};
  struct Run {
    CpuState cpu;
    std::vector<uint8_t> ram;
  };
  for (int op = 0; op < kOpCount; op++) {
    for (int mx = 0; mx < 4; mx++) {
      for (int variant = 0; variant < 3; variant++) {  // plain; carry and decimal; D at the page's end
        for (unsigned form = 0; form <= std::size(kForms); form++) {
          const unsigned f = form < std::size(kForms) ? kForms[form] : kFlagsAll;
          for (int flags_before = 0; flags_before < 2; flags_before++) {
            Run runs[2];  // the full form, then the flag form
            uint8_t p_before = 0;
            for (int flag_form = 0; flag_form < 2; flag_form++) {
              start_case(mx, variant);
              // N, V, Z and C all clear or all set before the operation.
              if (flags_before) k.set_p(uint8_t(cpu_p(s) | 0xC3));
              else k.set_p(uint8_t(cpu_p(s) & ~0xC3));
              if (variant == 1) {
                k.sec();
                k.sed();
              }
              p_before = cpu_p(s);
              s->master_cycles = 1000;
              s->cycles = 100;
              if (!flag_form) run_flags<kFlagsAll>(k, mx, op);
              else {
                switch (form) {
                  case 0: run_flags<kForms[0]>(k, mx, op); break;
                  case 1: run_flags<kForms[1]>(k, mx, op); break;
                  case 2: run_flags<kForms[2]>(k, mx, op); break;
                  case 3: run_flags<kForms[3]>(k, mx, op); break;
                  case 4: run_flags<kForms[4]>(k, mx, op); break;
                  case 5: run_flags<kForms[5]>(k, mx, op); break;
                  case 6: run_flags<kForms[6]>(k, mx, op); break;
                  default: run_flags<kFlagsAll>(k, mx, op); break;
                }
              }
              runs[flag_form] = {*s, std::vector<uint8_t>(g_ram, g_ram + 0x20000)};
            }
            const CpuState& full = runs[0].cpu;
            const CpuState& b = runs[1].cpu;
            const auto what = ::testing::Message() << "op " << op << " m" << (mx >> 1) << "x" << (mx & 1) << " variant "
                                                   << variant << " flags " << f << " before " << flags_before;
            EXPECT_EQ(full.A, b.A) << what;
            EXPECT_EQ(full.X, b.X) << what;
            EXPECT_EQ(full.Y, b.Y) << what;
            EXPECT_EQ(full.S, b.S) << what;
            EXPECT_EQ(full.open_bus, b.open_bus) << what;
            EXPECT_EQ(full.cycles, b.cycles) << what;
            EXPECT_EQ(full.master_cycles, b.master_cycles) << what;
            EXPECT_TRUE(runs[0].ram == runs[1].ram) << what;
            // The flags it names as the full form, the others as before.
            const bool decimal = variant == 1 && (op == 8 || op == 9);  // ADC, SBC
            const unsigned named = decimal ? kFlagsAll : f;
            EXPECT_EQ(cpu_p(&full) & named, cpu_p(&b) & named) << what;
            EXPECT_EQ(cpu_p(&b) & ~named & 0xFF, p_before & ~named & 0xFF) << what;
            EXPECT_LE((b.flag_n | b.flag_v | b.flag_z | b.flag_c), 1) << what;
          }
        }
      }
    }
  }
}

// A flag held for the branch after the operation (kFlagsHeld) is the flag
// the full form computes, whether or not the record takes it too; where the
// operation leaves that flag alone the held value stays as it was. The
// record's flags are those of the low bits only.
TEST_F(OpsTest, AHeldFlagIsTheFlagTheFullFormComputes) {
  constexpr unsigned kForms[] = {kFlagsHeld(0x02), kFlagsHeld(0x80), kFlagsHeld(0x01), kFlagsHeld(0x40),
                                 kFlagsHeld(0x02) | kFlagsAll, kFlagsHeld(0x01) | 0x41};
  for (int op = 0; op < kOpCount; op++) {
    for (int mx = 0; mx < 4; mx++) {
      for (int variant = 0; variant < 3; variant += 2) {  // plain; D at the page's end
        for (unsigned form = 0; form < std::size(kForms); form++) {
          const unsigned f = kForms[form];
          const unsigned flag = f >> 8;
          for (int flags_before = 0; flags_before < 2; flags_before++) {
            for (int held_before = 0; held_before < 2; held_before++) {
              CpuState full{};
              CpuState b{};
              uint8_t p_before = 0;
              for (int held_form = 0; held_form < 2; held_form++) {
                start_case(mx, variant);
                if (flags_before) k.set_p(uint8_t(cpu_p(s) | 0xC3));
                else k.set_p(uint8_t(cpu_p(s) & ~0xC3));
                p_before = cpu_p(s);
                k.flag_held = held_before != 0;
                if (!held_form) run_flags<kFlagsAll>(k, mx, op);
                else {
                  switch (form) {
                    case 0: run_flags<kForms[0]>(k, mx, op); break;
                    case 1: run_flags<kForms[1]>(k, mx, op); break;
                    case 2: run_flags<kForms[2]>(k, mx, op); break;
                    case 3: run_flags<kForms[3]>(k, mx, op); break;
                    case 4: run_flags<kForms[4]>(k, mx, op); break;
                    default: run_flags<kForms[5]>(k, mx, op); break;
                  }
                }
                (held_form ? b : full) = *s;
              }
              const auto what = ::testing::Message() << "op " << op << " m" << (mx >> 1) << "x" << (mx & 1)
                                                     << " variant " << variant << " flags " << f << " before "
                                                     << flags_before << " held before " << held_before;
              const bool computed = (cpu_p(&full) & flag) != 0;
              const bool before = (p_before & flag) != 0;
              // Set by the operation: the full form's flag; else as it was.
              if (computed != before) EXPECT_EQ(k.flag_held, computed) << what;
              else EXPECT_TRUE(k.flag_held == computed || k.flag_held == (held_before != 0)) << what;
              EXPECT_EQ(full.A, b.A) << what;
              EXPECT_EQ(full.X, b.X) << what;
              EXPECT_EQ(full.Y, b.Y) << what;
              EXPECT_EQ(full.master_cycles, b.master_cycles) << what;
              const unsigned named = f & 0xFF;
              EXPECT_EQ(cpu_p(&full) & named, cpu_p(&b) & named) << what;
              EXPECT_EQ(cpu_p(&b) & ~named & 0xFF, p_before & ~named & 0xFF) << what;
            }
          }
        }
      }
    }
  }
}

TEST_F(OpsTest, BlockFiguresFromInstructionBytes) {
  struct Case {
    const char* what;
    std::vector<uint8_t> code;
    bool m, x;
    uint32_t cycles, slow, fast, dp_ops;
  };
  const Case cases[] = {
      {"SEP #$20 : STX $4204 : STA $4206 : BIT $01 : 5 x NOP : REP #$20 : LDA $4214 : LDX $4216 : RTS",
       {0xE2, 0x20, 0x8E, 0x04, 0x42, 0x8D, 0x06, 0x42, 0x24, 0x01, 0xEA, 0xEA, 0xEA, 0xEA, 0xEA, 0xC2, 0x20, 0xAD,
        0x14, 0x42, 0xAE, 0x16, 0x42, 0x60},
       false, false, 44, 252, 204, 1},
      {"STZ $04 : LSR A : ROR $04 : STA $06 : STX $00 : STZ $02 : STZ $08 : LDY #$0010",
       {0x64, 0x04, 0x4A, 0x66, 0x04, 0x85, 0x06, 0x86, 0x00, 0x64, 0x02, 0x64, 0x08, 0xA0, 0x10, 0x00},
       false, false, 32, 140, 108, 6},
      {"ASL $08 : SEC : LDA $00 : SBC $04 : TAX : LDA $02 : SBC $06 : BCC",
       {0x06, 0x08, 0x38, 0xA5, 0x00, 0xE5, 0x04, 0xAA, 0xA5, 0x02, 0xE5, 0x06, 0x90, 0x06}, false, false, 29, 130,
       102, 5},
      {"LDA [$82],Y : STA ($86),Y : INY : INY : DEX : BNE",
       {0xB7, 0x82, 0x91, 0x86, 0xC8, 0xC8, 0xCA, 0xD0, 0xF8}, false, false, 22, 96, 78, 2},
      {"TXA : AND [$88],Y : INY : INY : CMP [$88],Y : BNE",
       {0x8A, 0x37, 0x88, 0xC8, 0xC8, 0xD7, 0x88, 0xD0, 0xF8}, false, false, 22, 90, 72, 2},
      {"SEP #$20 : JSR", {0xE2, 0x20, 0x20, 0x00, 0x80}, false, false, 9, 52, 42, 0},
      {"LSR A x 3 : BIT #$1000 : BEQ", {0x4A, 0x4A, 0x4A, 0x89, 0x00, 0x10, 0xF0, 0x09}, false, false, 11, 82, 66, 0},
      {"RTL", {0x6B}, true, true, 6, 20, 18, 0},
      {"LDA $08 : RTS", {0xA5, 0x08, 0x60}, false, false, 10, 42, 36, 1},
  };
  for (const Case& c : cases) {
    const KitBlockCost b = kit_block_cost(c.code.data(), c.code.size(), c.m, c.x);
    EXPECT_TRUE(b.ok) << c.what;
    EXPECT_EQ(b.cycles, c.cycles) << c.what;
    EXPECT_EQ(b.slow, c.slow) << c.what;
    EXPECT_EQ(b.fast, c.fast) << c.what;
    EXPECT_EQ(b.dp_ops, c.dp_ops) << c.what;
  }
  const uint8_t cut[] = {0xA9, 0x00};  // LDA #imm16 needs three bytes with m = 0
  EXPECT_FALSE(kit_block_cost(cut, sizeof cut, false, false).ok);
  EXPECT_TRUE(kit_block_cost(cut, sizeof cut, true, false).ok);
}

}  // namespace
