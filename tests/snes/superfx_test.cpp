// Super FX on a synthetic board (tests/snes/superfx_fixture.h). Covers the instruction
// rows with their prefixes and flags, delay slots, the ROM and RAM buffers,
// the instruction cache and its window, plotting in every mode against a
// planar reader written here, exact master clocks, STOP and the IRQ line,
// the CPU's view while the GSU owns the buses, snapshots and hooks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/state_stream.h"
#include "snes/snes.h"
#include "snes/superfx.h"
#include "tests/snes/gsu_asm.h"
#include "tests/snes/superfx_fixture.h"

namespace {

TEST_F(SuperFxTest, PowerOnValuesAndTheFirstStepRunsThePipelineNop) {
  EXPECT_EQ(Read(0x303B), 4) << "VCR";
  EXPECT_EQ(sfx_->s.pipeline, 0x01);
  EXPECT_EQ(sfx_->fetch_address, kSuperFxNoFetch);
  Load(GsuAsm().inc(1).stop().nop());
  Start(0x8000);
  EXPECT_EQ(Read(0x3030) & kSfrGo, kSfrGo);
  superfx_run_one(sfx_);
  EXPECT_EQ(sfx_->instructions, 1u);
  EXPECT_EQ(R(1), 0) << "the first step is the NOP left in the pipeline";
  EXPECT_EQ(R(15), 0x8001);
  EXPECT_EQ(sfx_->s.pipeline, 0xD1);
  superfx_run_one(sfx_);
  EXPECT_EQ(R(1), 1);
  Reset();
  EXPECT_EQ(Read(0x303B), 4);
  EXPECT_EQ(R(1), 0);
}

struct OpCase {
  const char* name;
  std::function<void(GsuAsm&)> code;
  uint16_t r1, r2;
  uint16_t sfr_in;  // flags before
  int rd;
  uint16_t want;
  uint16_t flags;   // S, Z, CY, OV after (all four compared)
};

// R1 and R2 hold the inputs; most rows run "WITH R1; <op> R2".
TEST_F(SuperFxTest, InstructionRowsWithPrefixesAndFlags) {
  const uint16_t S = kSfrS, Z = kSfrZ, C = kSfrCy, V = kSfrOv;
  const OpCase cases[] = {
      {"ADD", [](GsuAsm& a) { a.with(1).add(2); }, 0x7FFF, 1, 0, 1, 0x8000, S | V},
      {"ADD carry", [](GsuAsm& a) { a.with(1).add(2); }, 0xFFFF, 1, 0, 1, 0x0000, Z | C},
      {"ADC", [](GsuAsm& a) { a.with(1).adc(2); }, 0x1234, 1, C, 1, 0x1236, 0},
      {"ADD #", [](GsuAsm& a) { a.with(1).add_i(15); }, 0x0010, 0, C, 1, 0x001F, 0},
      {"ADC #", [](GsuAsm& a) { a.with(1).adc_i(0); }, 0xFFFF, 0, C, 1, 0x0000, Z | C},
      {"SUB", [](GsuAsm& a) { a.with(1).sub(2); }, 1, 2, 0, 1, 0xFFFF, S},
      {"SUB overflow", [](GsuAsm& a) { a.with(1).sub(2); }, 0x8000, 1, 0, 1, 0x7FFF, C | V},
      {"SBC borrow", [](GsuAsm& a) { a.with(1).sbc(2); }, 5, 2, 0, 1, 2, C},
      {"SBC", [](GsuAsm& a) { a.with(1).sbc(2); }, 5, 2, C, 1, 3, C},
      {"SUB #", [](GsuAsm& a) { a.with(1).sub_i(3); }, 3, 0, 0, 1, 0, Z | C},
      {"CMP", [](GsuAsm& a) { a.with(1).cmp(2); }, 2, 3, 0, 1, 2, S},
      {"AND", [](GsuAsm& a) { a.with(1).and_(2); }, 0xF0F0, 0x3C3C, 0, 1, 0x3030, 0},
      {"BIC", [](GsuAsm& a) { a.with(1).bic(2); }, 0xF0F0, 0x3C3C, 0, 1, 0xC0C0, S},
      {"AND #", [](GsuAsm& a) { a.with(1).and_i(5); }, 0xFFFF, 0, 0, 1, 5, 0},
      {"BIC #", [](GsuAsm& a) { a.with(1).bic_i(5); }, 0xFFFF, 0, 0, 1, 0xFFFA, S},
      {"OR", [](GsuAsm& a) { a.with(1).or_(2); }, 0x0F00, 0x00F0, 0, 1, 0x0FF0, 0},
      {"XOR", [](GsuAsm& a) { a.with(1).xor_(2); }, 0xFFFF, 0x0F0F, 0, 1, 0xF0F0, S},
      {"OR #", [](GsuAsm& a) { a.with(1).or_i(9); }, 0, 0, 0, 1, 9, 0},
      {"XOR #", [](GsuAsm& a) { a.with(1).xor_i(15); }, 15, 0, 0, 1, 0, Z},
      {"MULT", [](GsuAsm& a) { a.with(1).mult(2); }, 0x00FE, 3, 0, 1, 0xFFFA, S},
      {"UMULT", [](GsuAsm& a) { a.with(1).umult(2); }, 0x00FE, 3, 0, 1, 0x02FA, 0},
      {"MULT #", [](GsuAsm& a) { a.with(1).mult_i(7); }, 0x00FF, 0, 0, 1, 0xFFF9, S},
      {"UMULT #", [](GsuAsm& a) { a.with(1).umult_i(7); }, 0x12FF, 0, 0, 1, 0x06F9, 0},
      {"LSR", [](GsuAsm& a) { a.with(1).lsr(); }, 0x8001, 0, S, 1, 0x4000, C},
      {"ROL", [](GsuAsm& a) { a.with(1).rol(); }, 0x8001, 0, C, 1, 0x0003, C},
      {"ASR", [](GsuAsm& a) { a.with(1).asr(); }, 0x8002, 0, 0, 1, 0xC001, S},
      {"ASR -1", [](GsuAsm& a) { a.with(1).asr(); }, 0xFFFF, 0, 0, 1, 0xFFFF, S | C},
      {"DIV2 -1", [](GsuAsm& a) { a.with(1).div2(); }, 0xFFFF, 0, 0, 1, 0x0000, Z | C},
      {"DIV2", [](GsuAsm& a) { a.with(1).div2(); }, 0xFFFC, 0, 0, 1, 0xFFFE, S},
      {"ROR", [](GsuAsm& a) { a.with(1).ror(); }, 0x0001, 0, 0, 1, 0x0000, Z | C},
      {"ROR carry in", [](GsuAsm& a) { a.with(1).ror(); }, 0x0002, 0, C, 1, 0x8001, S},
      {"SWAP", [](GsuAsm& a) { a.with(1).swap(); }, 0x12F4, 0, 0, 1, 0xF412, S},
      {"NOT", [](GsuAsm& a) { a.with(1).not_(); }, 0x00FF, 0, 0, 1, 0xFF00, S},
      {"SEX", [](GsuAsm& a) { a.with(1).sex(); }, 0x0080, 0, 0, 1, 0xFF80, S},
      {"SEX zero byte", [](GsuAsm& a) { a.with(1).sex(); }, 0x1200, 0, S, 1, 0x0000, Z},
      {"LOB", [](GsuAsm& a) { a.with(1).lob(); }, 0x12F4, 0, 0, 1, 0x00F4, S},
      {"HIB", [](GsuAsm& a) { a.with(1).hib(); }, 0x80FF, 0, 0, 1, 0x0080, S},
      {"INC", [](GsuAsm& a) { a.inc(1); }, 0xFFFF, 0, 0, 1, 0x0000, Z},
      {"DEC", [](GsuAsm& a) { a.dec(1); }, 0x0000, 0, 0, 1, 0xFFFF, S},
      {"MOVE", [](GsuAsm& a) { a.move(3, 1); }, 0x8080, 0, 0, 3, 0x8080, 0},
      {"MOVES", [](GsuAsm& a) { a.moves(3, 1); }, 0x8080, 0, 0, 3, 0x8080, S | V},
      {"MOVES zero", [](GsuAsm& a) { a.moves(3, 1); }, 0x0000, 0, S, 3, 0x0000, Z},
      {"IBT", [](GsuAsm& a) { a.ibt(3, -2); }, 0, 0, 0, 3, 0xFFFE, 0},
      {"IWT", [](GsuAsm& a) { a.iwt(3, 0xBEEF); }, 0, 0, 0, 3, 0xBEEF, 0},
      {"FROM TO", [](GsuAsm& a) { a.from(1).to(3).add(2); }, 0x0100, 0x0020, 0, 3, 0x0120, 0},
      {"TO keeps SREG 0", [](GsuAsm& a) { a.to(3).add(2); }, 0x0100, 0x0020, 0, 3, 0x0020, 0},
      {"FMULT", [](GsuAsm& a) { a.iwt(6, 0x4000).with(1).fmult(); }, 0x4000, 0, 0, 1, 0x1000, 0},
      {"FMULT negative", [](GsuAsm& a) { a.iwt(6, 0xFFFF).with(1).fmult(); }, 1, 0, 0, 1, 0xFFFF, S | C},
      {"FMULT small", [](GsuAsm& a) { a.iwt(6, 0x0100).with(1).fmult(); }, 0x0010, 0, 0, 1, 0x0000, Z},
      {"LMULT", [](GsuAsm& a) { a.iwt(6, 0x1234).with(1).lmult(); }, 0x0100, 0, 0, 1, 0x0012, 0},
      {"LMULT low half", [](GsuAsm& a) { a.iwt(6, 0x1234).with(1).lmult(); }, 0x0100, 0, 0, 4, 0x3400, 0},
      {"MERGE", [](GsuAsm& a) { a.iwt(7, 0xA5FF).iwt(8, 0x0F00).to(1).merge(); }, 0, 0, 0, 1, 0xA50F, S | Z | C | V},
      {"MERGE low", [](GsuAsm& a) { a.iwt(7, 0x0800).iwt(8, 0x0800).to(1).merge(); }, 0, 0, 0, 1, 0x0808, 0},
  };
  for (const OpCase& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    GsuAsm a;
    c.code(a);
    a.stop().nop();
    Load(a);
    SetReg(1, c.r1);
    SetReg(2, c.r2);
    Write(0x3030, uint8_t(c.sfr_in));
    RunJob();
    EXPECT_EQ(R(c.rd), c.want);
    EXPECT_EQ(Flags(), c.flags);
  }
}

TEST_F(SuperFxTest, PrefixesEndAfterAnInstructionButNotAfterPrefixesOrBranches) {
  // ALT1 survives a branch and its delay slot is an ADC; then ADD again.
  Load(GsuAsm().alt1().branch(0x05, 0).with(1).add(2).with(1).add(2).stop().nop());
  SetReg(1, 1);
  SetReg(2, 1);
  Write(0x3030, kSfrCy);
  RunJob();
  // BRA with displacement 0 goes to the byte after it, which is also its
  // delay slot: WITH runs twice, then ADD under the ALT1 set before the
  // branch is ADC R2 (1 + 1 + carry = 3); the second ADD is plain (+1).
  EXPECT_EQ(R(1), 4);
  EXPECT_EQ(sfx_->s.sreg, 0);
  EXPECT_EQ(sfx_->s.dreg, 0);
  EXPECT_EQ(sfx_->s.sfr & (kSfrAlt1 | kSfrAlt2 | kSfrB), 0);
}

TEST_F(SuperFxTest, DelaySlotsOfBranchesJumpsAndLoops) {
  // Taken branch: the byte after the displacement runs, then the target.
  Load(GsuAsm().branch(0x05, 2).inc(1).inc(2).inc(2).inc(2).stop().nop());
  RunJob();
  EXPECT_EQ(R(1), 1) << "delay slot";
  EXPECT_EQ(R(2), 2) << "target at the second INC R2";
  // Not taken (BEQ with Z clear): falls through.
  Reset();
  Load(GsuAsm().branch(0x09, 3).inc(1).inc(2).inc(2).inc(2).stop().nop());
  RunJob();
  EXPECT_EQ(R(1), 1);
  EXPECT_EQ(R(2), 3);
  // JMP: R15 = R8, with its delay slot.
  Reset();
  Load(GsuAsm().iwt(8, 0x8008).jmp(8).inc(1).inc(3).inc(3).inc(3).stop().nop());
  RunJob();
  EXPECT_EQ(R(1), 1);
  EXPECT_EQ(R(3), 0) << "0x8008 is the STOP";
  // LOOP: three rounds, the delay slot every time (the last one too).
  Reset();
  Load(GsuAsm().iwt(12, 3).iwt(13, 0x8006).inc(1).loop().inc(2).stop().nop());
  RunJob();
  EXPECT_EQ(R(1), 3);
  EXPECT_EQ(R(2), 3);
  EXPECT_EQ(R(12), 0);
  // LINK: R11 = address of the LINK + 1 + n.
  Reset();
  Load(GsuAsm().nop().link(4).stop().nop());
  RunJob();
  EXPECT_EQ(R(11), 0x8002 + 4);
  // Writing R15 with an ordinary instruction jumps too.
  Reset();
  Load(GsuAsm().iwt(15, 0x8005).inc(1).inc(2).stop().nop());
  RunJob();
  EXPECT_EQ(R(1), 1) << "delay slot";
  EXPECT_EQ(R(2), 0);
}

TEST_F(SuperFxTest, EveryBranchCondition) {
  const uint16_t S = kSfrS, Z = kSfrZ, C = kSfrCy, V = kSfrOv;
  struct Case {
    uint8_t op;
    uint16_t flags;
    bool taken;
  };
  const Case cases[] = {
      {0x05, 0, true},  {0x06, 0, true},  {0x06, S | V, true}, {0x06, S, false}, {0x07, V, true},
      {0x07, S | V, false}, {0x08, 0, true}, {0x08, Z, false},   {0x09, Z, true},  {0x09, 0, false},
      {0x0A, 0, true},  {0x0A, S, false}, {0x0B, S, true},     {0x0B, 0, false}, {0x0C, 0, true},
      {0x0C, C, false}, {0x0D, C, true},  {0x0D, 0, false},    {0x0E, 0, true},  {0x0E, V, false},
      {0x0F, V, true},  {0x0F, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "opcode " << int(c.op) << " flags " << c.flags);
    Reset();
    // Taken: the delay slot (INC R1), then the STOP; not taken: both INCs.
    Load(GsuAsm().branch(c.op, 2).inc(1).inc(2).stop().nop());
    Write(0x3030, uint8_t(c.flags));
    RunJob();
    EXPECT_EQ(R(1), 1);
    EXPECT_EQ(R(2), c.taken ? 0 : 1);
  }
}

TEST_F(SuperFxTest, RamLoadsStoresAndStoreThenLoad) {
  Load(GsuAsm()
           .iwt(1, 0x0100)
           .iwt(0, 0xBEEF)
           .stw(1)           // RAM[$100] = EF, [$101] = BE
           .to(2).ldw(1)     // at once: the load completes the pending store first
           .iwt(3, 0x0201)
           .iwt(0, 0x1234)
           .stw(3)           // odd address: low byte at $201, high at $200
           .to(4).ldb(3)     // $34
           .iwt(0, 0x5678)
           .sbk()            // word at the last address ($201)
           .sm(0, 0x0300)    // R0 at $300
           .lm(5, 0x0300)
           .iwt(6, 0xCAFE)
           .sms(6, 0x20)     // $40
           .lms(7, 0x20)
           .iwt(8, 0x0400)
           .iwt(0, 0x00AA)
           .stb(8)
           .stop()
           .nop());
  RunJob();
  EXPECT_EQ(R(2), 0xBEEF);
  EXPECT_EQ(ram_[0x100], 0xEF);
  EXPECT_EQ(ram_[0x101], 0xBE);
  EXPECT_EQ(R(4), 0x34);
  EXPECT_EQ(ram_[0x201], 0x78) << "SBK rewrote the word at the last address";
  EXPECT_EQ(ram_[0x200], 0x56);
  EXPECT_EQ(R(5), 0x5678);
  EXPECT_EQ(R(7), 0xCAFE);
  EXPECT_EQ(ram_[0x40], 0xFE);
  EXPECT_EQ(ram_[0x400], 0xAA);
  EXPECT_EQ(ram_[0x401], 0x00) << "STB stores one byte";
  // RAMB selects bank $71 for later accesses (RAM mirrors at 64 KiB here).
  Reset();
  Load(GsuAsm().ibt(1, 1).from(1).ramb().iwt(0, 0x4242).sm(0, 0x0010).stop().nop());
  RunJob();
  EXPECT_EQ(sfx_->s.rambr, 1);
  EXPECT_EQ(ram_[0x10], 0x42);
}

TEST_F(SuperFxTest, RomBufferReadsFromRombrAndR14) {
  rom_[0x0100] = 0x9C;  // $00:8100
  Load(GsuAsm()
           .iwt(14, 0x8100)
           .getb()                // R0 = $9C
           .iwt(1, 0x1177)
           .with(1).getbh()       // R1 = $9C77
           .iwt(2, 0x1177)
           .with(2).getbl()       // R2 = $119C
           .to(3).getbs()         // R3 = $FF9C
           .getc()                // COLR = $9C
           .stop()
           .nop());
  RunJob();
  EXPECT_EQ(R(0), 0x009C);
  EXPECT_EQ(R(1), 0x9C77);
  EXPECT_EQ(R(2), 0x119C);
  EXPECT_EQ(R(3), 0xFF9C);
  EXPECT_EQ(sfx_->s.colr, 0x9C);
  EXPECT_EQ(sfx_->s.sfr & kSfrR, 0) << "the read completed";
  // ROMB: bank $41 maps ROM offset $010000 + address.
  Reset();
  rom_[0x10000 + 0x0123] = 0x5A;
  Load(GsuAsm().ibt(1, 0x41).from(1).romb().iwt(14, 0x0123).getb().stop().nop());
  RunJob();
  EXPECT_EQ(sfx_->s.rombr, 0x41);
  EXPECT_EQ(R(0), 0x5A);
  // A CPU write of R14 starts a read too.
  Reset();
  SetReg(14, 0x8100);
  EXPECT_EQ(Read(0x3030) & kSfrR, kSfrR);
  Give(6);
  EXPECT_EQ(sfx_->s.rom_buffer, 0x9C);
}

TEST_F(SuperFxTest, CacheWindowFromTheCpuAndItsInvalidations) {
  for (int i = 0; i < 15; i++) Write(uint16_t(0x3100 + i), uint8_t(0x40 + i));
  EXPECT_EQ(sfx_->s.cache_valid[0], 0);
  Write(0x310F, 0x4F);
  EXPECT_EQ(sfx_->s.cache_valid[0], 1);
  EXPECT_EQ(Read(0x3100), 0x40);
  EXPECT_EQ(Read(0x310F), 0x4F);
  EXPECT_EQ(Read(0x3110), 0x00);
  // The GSU runs the cached bytes, not what ROM holds there.
  GsuAsm cached;
  cached.inc(1).inc(1).stop().nop();
  for (size_t i = 0; i < 16; i++) Write(uint16_t(0x3100 + i), i < cached.bytes.size() ? cached.bytes[i] : 0x01);
  rom_[0] = 0xD5;  // INC R5 in ROM at $00:0000
  const uint64_t clocks = RunJob(0x0000);
  EXPECT_EQ(R(1), 2);
  EXPECT_EQ(R(5), 0);
  EXPECT_EQ(clocks, 4u * 2) << "four cached fetches at CLSR 0";
  // PBR written by the CPU: every line invalid.
  Write(0x3034, 0x00);
  EXPECT_EQ(sfx_->s.cache_valid[0], 0);
  // CACHE sets CBR to R15's line and invalidates; GO cleared through $3030
  // resets CBR to 0.
  Reset();
  Load(GsuAsm().nop().nop().nop().nop().nop().nop().nop().nop().nop().nop().nop().nop().nop().nop().nop().nop()
           .cache().inc(1).branch(0x05, -2).nop());
  Start(0x8000);
  Give(1000);
  EXPECT_EQ(sfx_->s.cbr, 0x8010);
  EXPECT_TRUE(sfx_->s.cache_valid[(0x8010 & 0x1FF) >> 4]);
  EXPECT_TRUE(superfx_is_running(sfx_));
  Write(0x3030, 0x00);
  EXPECT_EQ(sfx_->s.cbr, 0);
  EXPECT_FALSE(sfx_->s.cache_valid[1]);
  // LJMP: bank and CBR from the jump.
  Reset();
  rom_[0x10000 + 0x0020] = 0x00;  // STOP at $02:8020 (LoROM bank 2 is ROM offset $10000)
  rom_[0x10000 + 0x0021] = 0x01;
  Load(GsuAsm().ibt(8, 2).iwt(1, 0x8020).with(1).ljmp(8).nop().stop().nop());
  RunJob();
  EXPECT_EQ(sfx_->s.pbr, 2);
  EXPECT_EQ(sfx_->s.cbr, 0x8020);
}

TEST_F(SuperFxTest, ExactMasterClocksOfShortPrograms) {
  struct Case {
    uint8_t clsr;
    uint64_t from_rom, from_cache, multiply;
  };
  // From ROM: NOP (pipeline) + IBT (opcode, operand) + STOP = 4 fetches.
  // From the cache: the line fill (16 accesses) and 4 cached fetches.
  // FMULT from ROM: 3 fetches + the multiplier (14 at CLSR 0, 7 at CLSR 1).
  for (Case c : {Case{0, 4 * 6, 16 * 6 + 4 * 2, 3 * 6 + 14}, Case{1, 4 * 5, 16 * 5 + 4 * 1, 3 * 5 + 7}}) {
    SCOPED_TRACE(int(c.clsr));
    Reset();
    Write(0x3039, c.clsr);
    Load(GsuAsm().ibt(0, 5).stop().nop());
    EXPECT_EQ(RunJob(0x8000), c.from_rom);
    Load(GsuAsm().ibt(0, 5).stop().nop(), 0x0000);
    EXPECT_EQ(RunJob(0x0000), c.from_cache);
    EXPECT_EQ(RunJob(0x0000), 4u * (c.clsr ? 1 : 2)) << "the line stays valid";
    Load(GsuAsm().fmult().stop().nop());
    EXPECT_EQ(RunJob(0x8000), c.multiply);
    Write(0x3037, 0x20);  // fast multiplier
    EXPECT_EQ(RunJob(0x8000), 3u * (c.clsr ? 5 : 6) + (c.clsr ? 3 : 6));
    Load(GsuAsm().mult(0).stop().nop());
    EXPECT_EQ(RunJob(0x8000), 3u * (c.clsr ? 5 : 6));
    Write(0x3037, 0x00);
    EXPECT_EQ(RunJob(0x8000), 3u * (c.clsr ? 5 : 6) + (c.clsr ? 1 : 2));
  }
}

TEST_F(SuperFxTest, RomBufferWaitFromTheCache) {
  GsuAsm a;
  a.iwt(14, 0x8100).getb().stop();
  while (a.bytes.size() < 16) a.nop();
  for (int clsr = 0; clsr < 2; clsr++) {
    SCOPED_TRACE(clsr);
    Reset();
    Write(0x3039, uint8_t(clsr));
    for (size_t i = 0; i < 16; i++) Write(uint16_t(0x3100 + i), a.bytes[i]);
    const uint64_t fetch = clsr ? 1 : 2, access = clsr ? 5 : 6;
    // NOP, IWT (3 fetches), GETB (1 fetch, then waits out the rest of the
    // read started after IWT), STOP.
    EXPECT_EQ(RunJob(0x0000), fetch + 3 * fetch + fetch + (access - fetch) + fetch);
  }
}

// A planar reader written from the character layout: the colour of pixel
// (x, y) in RAM for the given SCMR, SCBR and POR.
int ReadPixel(const std::vector<uint8_t>& ram, uint8_t scmr, uint8_t scbr, uint8_t por, int x, int y) {
  const int bpp = (scmr & 3) == 0 ? 2 : (scmr & 3) == 3 ? 8 : 4;
  const int height = (scmr & 0x20 ? 2 : 0) + (scmr & 0x04 ? 1 : 0);
  int character;
  if (height == 3 || (por & 0x10)) {
    // Sprite-style layout: 16x16 characters per 128x128 quadrant.
    const int quadrant = (y >= 128 ? 2 : 0) + (x >= 128 ? 1 : 0);
    character = quadrant * 256 + ((y & 127) / 8) * 16 + (x & 127) / 8;
  } else {
    const int rows = height == 0 ? 16 : height == 1 ? 20 : 24;
    character = (x / 8) * rows + y / 8;
  }
  const int row = scbr * 1024 + character * bpp * 8 + (y % 8) * 2;
  int colour = 0;
  for (int plane = 0; plane < bpp; plane++) {
    const int byte = ram[size_t(row + (plane / 2) * 16 + (plane % 2)) % ram.size()];
    colour |= ((byte >> (7 - x % 8)) & 1) << plane;
  }
  return colour;
}

struct Pixel {
  int x, y, colour;
};

TEST_F(SuperFxTest, PlotAndRpixInEveryDepthAndHeightMode) {
  const Pixel pixels[] = {{0, 0, 1}, {7, 0, 2}, {8, 3, 3}, {100, 50, 0x35}, {255, 127, 0x81}, {13, 120, 0xFF}};
  struct Mode {
    uint8_t scmr, por;
  };
  std::vector<Mode> modes;
  for (uint8_t depth : {0, 1, 3})
    for (uint8_t height : {0x00, 0x04, 0x20, 0x24}) modes.push_back({uint8_t(depth | height), 0x00});
  for (uint8_t depth : {0, 1, 3}) modes.push_back({depth, 0x10});  // sprite layout by POR bit 4
  for (Mode m : modes) {
    SCOPED_TRACE(testing::Message() << "SCMR " << int(m.scmr) << " POR " << int(m.por));
    Reset();
    std::fill(ram_.begin(), ram_.end(), 0);
    const int bpp = (m.scmr & 3) == 0 ? 2 : (m.scmr & 3) == 3 ? 8 : 4;
    const int mask = (1 << bpp) - 1;
    GsuAsm a;
    a.ibt(0, int8_t(m.por | 1)).cmode();  // POR bit 0: colour 0 plots too
    for (const Pixel& p : pixels) a.iwt(1, uint16_t(p.x)).iwt(2, uint16_t(p.y)).iwt(0, uint16_t(p.colour)).color().plot();
    int k = 3;
    for (const Pixel& p : pixels) a.iwt(1, uint16_t(p.x)).iwt(2, uint16_t(p.y)).to(k++).rpix();
    a.stop().nop();
    Load(a);
    Write(0x3038, 0x01);  // SCBR: screen at $700400
    Write(0x303A, m.scmr);
    RunJob();
    k = 3;
    for (const Pixel& p : pixels) {
      SCOPED_TRACE(testing::Message() << "pixel " << p.x << "," << p.y);
      EXPECT_EQ(ReadPixel(ram_, m.scmr, 0x01, m.por, p.x, p.y), p.colour & mask);
      EXPECT_EQ(R(k++), p.colour & mask) << "RPIX";
    }
    EXPECT_EQ(ram_[0], 0) << "nothing below SCBR";
  }
}

TEST_F(SuperFxTest, TransparencyAndDither) {
  struct Case {
    uint8_t scmr, por, colour;
    int x, y, want;  // -1: skipped
  };
  const Case cases[] = {
      {0x01, 0x00, 0x00, 0, 0, -1},   {0x01, 0x00, 0x10, 0, 0, -1},  {0x01, 0x00, 0x12, 0, 0, 0x2},
      {0x01, 0x01, 0x00, 0, 0, 0x0},  {0x03, 0x00, 0x10, 0, 0, 0x10}, {0x03, 0x00, 0x00, 0, 0, -1},
      {0x03, 0x08, 0x10, 0, 0, -1},   {0x01, 0x02, 0x5A, 1, 0, 0x5},  {0x01, 0x02, 0x5A, 1, 1, 0xA},
      {0x03, 0x02, 0x5A, 1, 0, 0x5A}, {0x00, 0x02, 0x36, 2, 1, 0x3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "SCMR " << int(c.scmr) << " POR " << int(c.por) << " colour " << int(c.colour));
    Reset();
    std::fill(ram_.begin(), ram_.end(), 0xFF);  // skipped pixels keep all bits set
    Load(GsuAsm()
             .ibt(0, int8_t(c.por)).cmode()
             .iwt(0, c.colour).color()
             .iwt(1, uint16_t(c.x)).iwt(2, uint16_t(c.y))
             .plot()
             .iwt(1, uint16_t(c.x)).to(3).rpix()
             .stop().nop());
    Write(0x303A, c.scmr);
    RunJob();
    const int bpp = (c.scmr & 3) == 0 ? 2 : (c.scmr & 3) == 3 ? 8 : 4;
    EXPECT_EQ(R(3), c.want < 0 ? (1 << bpp) - 1 : c.want);
  }
  // A skipped plot still moves R1 on.
  Reset();
  Load(GsuAsm().iwt(1, 10).plot().plot().stop().nop());
  Write(0x303A, 0x01);
  RunJob();
  EXPECT_EQ(R(1), 12);
}

TEST_F(SuperFxTest, PixelCachesBatchARowIntoOneWritePerPlane) {
  Write(0x303A, 0x01);  // 4 bits per pixel: 4 planes
  GsuAsm a;
  a.ibt(0, 5).color().iwt(2, 0).iwt(1, 0);
  for (int i = 0; i < 8; i++) a.plot();
  a.inc(2).iwt(1, 0).plot().stop().nop();
  Load(a);
  Start(0x8000);
  // The pipeline NOP, IBT, COLOR and the two IWTs.
  for (int i = 0; i < 5; i++) superfx_run_one(sfx_);
  for (int i = 0; i < 8; i++) {
    const int64_t before = sfx_->s.budget;
    superfx_run_one(sfx_);
    EXPECT_EQ(before - sfx_->s.budget, 6) << "a PLOT into the cache costs its fetch only";
  }
  EXPECT_EQ(sfx_->s.secondary.pending, 0xFF) << "the full row moved to the secondary cache";
  EXPECT_EQ(sfx_->s.primary.pending, 0);
  EXPECT_EQ(std::count(ram_.begin(), ram_.end(), 0), long(ram_.size())) << "no RAM access yet";
  superfx_run_one(sfx_);  // INC R2
  superfx_run_one(sfx_);  // IWT R1
  const int64_t before = sfx_->s.budget;
  superfx_run_one(sfx_);  // PLOT on the next row: flushes the full row
  EXPECT_EQ(before - sfx_->s.budget, 6 + 4 * 6) << "fetch + one write per plane, no read";
  EXPECT_EQ(ram_[0], 0xFF) << "plane 0 of colour 5";
  EXPECT_EQ(ram_[1], 0x00);
  EXPECT_EQ(ram_[16], 0xFF) << "plane 2";
  EXPECT_EQ(ram_[17], 0x00);
  // A partial row merges: one read and one write per plane.
  Reset();
  std::fill(ram_.begin(), ram_.end(), 0);
  ram_[0] = 0x0F;
  Write(0x303A, 0x01);
  Load(GsuAsm().ibt(0, 1).color().iwt(1, 0).plot().iwt(2, 1).plot().iwt(2, 2).plot().stop().nop());
  Start(0x8000);
  for (int i = 0; i < 8; i++) superfx_run_one(sfx_);  // up to the third PLOT
  const int64_t partial = sfx_->s.budget;
  superfx_run_one(sfx_);  // the third PLOT flushes the first (secondary)
  EXPECT_EQ(partial - sfx_->s.budget, 6 + 4 * (6 + 6));
  EXPECT_EQ(ram_[0], 0x8F) << "pixel 0 merged over the byte that was there";
}

TEST_F(SuperFxTest, StopRaisesTheIrqLineUntilSfrHighIsRead) {
  Load(GsuAsm().stop().nop());
  RunJob();
  EXPECT_TRUE(superfx_cpu_irq_pending(sfx_));
  EXPECT_EQ(Read(0x3030) & kSfrGo, 0);
  EXPECT_EQ(Read(0x3031) & 0x80, 0x80);
  EXPECT_FALSE(superfx_cpu_irq_pending(sfx_));
  EXPECT_EQ(Read(0x3031) & 0x80, 0);
  EXPECT_EQ(sfx_->s.pipeline, 0x01);
  EXPECT_EQ(sfx_->fetch_address, kSuperFxNoFetch);
  // CFGR bit 7 masks it.
  Write(0x3037, 0x80);
  RunJob();
  EXPECT_FALSE(superfx_cpu_irq_pending(sfx_));
  EXPECT_EQ(Read(0x3031) & 0x80, 0);
}

TEST_F(SuperFxTest, CpuSeesPatternsWhileTheGsuOwnsTheBuses) {
  rom_[0x1234] = 0x77;
  ram_[0x55] = 0x66;
  Load(GsuAsm().branch(0x05, -2).nop());  // spins
  Write(0x303A, 0x18);                    // RON and RAN
  Start(0x8000);
  Give(100);
  ASSERT_TRUE(superfx_is_running(sfx_));
  const uint8_t pattern[16] = {0, 1, 0, 1, 4, 1, 0, 1, 0, 1, 8, 1, 0, 1, 0x0C, 1};
  for (uint32_t i = 0; i < 16; i++) EXPECT_EQ(superfx_cpu_read_rom(sfx_, 0x1230 + i), pattern[i]);
  EXPECT_EQ(superfx_cpu_read_ram(sfx_, 0x55, 0xA5), 0xA5) << "open bus";
  superfx_cpu_write_ram(sfx_, 0x56, 0x99);
  EXPECT_EQ(ram_[0x56], 0x99) << "writes always land";
  Write(0x303A, 0x00);  // the CPU has the buses again
  EXPECT_EQ(superfx_cpu_read_rom(sfx_, 0x1234), 0x77);
  EXPECT_EQ(superfx_cpu_read_ram(sfx_, 0x55, 0xA5), 0x66);
  Write(0x3030, 0x00);  // stop it
  EXPECT_FALSE(superfx_is_running(sfx_));
}

TEST_F(SuperFxTest, RegisterWindowReadsAndWrites) {
  SetReg(3, 0xBEEF);
  EXPECT_EQ(Read(0x3006), 0xEF);
  EXPECT_EQ(Read(0x3007), 0xBE);
  Write(0x3034, 0xFF);
  EXPECT_EQ(Read(0x3034), 0x7F);
  Write(0x3037, 0xFF);
  EXPECT_EQ(sfx_->s.cfgr, 0xA0);
  Write(0x3039, 0xFF);
  EXPECT_EQ(sfx_->s.clsr, 1);
  Write(0x303A, 0xFF);
  EXPECT_EQ(sfx_->s.scmr, 0x3F);
  Write(0x3033, 0xFF);
  EXPECT_EQ(sfx_->s.bramr, 1);
  EXPECT_EQ(Read(0x3040), 0);
  EXPECT_EQ(Read(0x3036), 0);
  EXPECT_EQ(Read(0x303C), 0);
}

TEST_F(SuperFxTest, SnapshotRoundTripRepeatsExactly) {
  GsuAsm a;
  a.iwt(1, 0).iwt(2, 0).ibt(0, 3).color();
  a.iwt(12, 200).iwt(13, uint16_t(0x8000 + a.here() + 6)).nop().nop().nop();
  a.plot().inc(0).loop().with(0).add(1).stop().nop();
  Load(a);
  Write(0x303A, 0x01);
  Start(0x8000);
  Give(700);
  auto save = [&] {
    std::vector<uint8_t> bytes(sizeof(SuperFxState));
    StateStream ss = StateStreamMemory(bytes.data(), bytes.size(), true);
    superfx_saveload(sfx_, &ss);
    EXPECT_EQ(ss.pos, 696u);
    return bytes;
  };
  const std::vector<uint8_t> saved = save();
  const std::vector<uint8_t> ram_saved = ram_;
  const uint64_t at = clock_;
  Give(900);
  Give(5000);
  const std::vector<uint8_t> first = save(), ram_first = ram_;
  ram_ = ram_saved;
  std::vector<uint8_t> bytes = saved;
  StateStream in = StateStreamMemory(bytes.data(), bytes.size(), false);
  superfx_saveload(sfx_, &in);
  ASSERT_FALSE(in.error);
  clock_ = at;
  Give(900);
  Give(5000);
  EXPECT_EQ(save(), first);
  EXPECT_EQ(ram_, ram_first);
  // SREG and DREG load as 4 bits.
  bytes = saved;
  bytes[84] = 0xF3;
  bytes[85] = 0x27;
  in = StateStreamMemory(bytes.data(), bytes.size(), false);
  superfx_saveload(sfx_, &in);
  EXPECT_EQ(sfx_->s.sreg, 3);
  EXPECT_EQ(sfx_->s.dreg, 7);
}

TEST_F(SuperFxTest, ClockBackwardsDropsTheBudgetAndResetLateDoesNotReplay) {
  Give(100);
  superfx_sync(sfx_, clock_ - 50);
  EXPECT_EQ(sfx_->s.budget, 0);
  EXPECT_EQ(sfx_->s.last_master_clock, clock_ - 50);
  // Minutes of machine time, then a reset: the next sync only anchors.
  clock_ += uint64_t(21477272) * 300;
  superfx_sync(sfx_, clock_);
  superfx_reset(sfx_);
  Load(GsuAsm().inc(1).stop().nop());
  Give(1000);
  EXPECT_EQ(sfx_->s.budget, 0) << "anchored, no carried budget";
  EXPECT_EQ(RunJob(), 3u * 6);
  EXPECT_EQ(R(1), 1);
}

void Redirect(SuperFx* sfx, uint32_t, void* user) { superfx_hook_redirect(sfx, uint16_t(reinterpret_cast<uintptr_t>(user))); }
void Count(SuperFx*, uint32_t, void* user) { ++*static_cast<int*>(user); }

TEST_F(SuperFxTest, HooksRedirectAndTheTableGrows) {
  Load(GsuAsm().inc(1).inc(1).inc(1).stop().nop());
  rom_[0x0010] = 0xD4;  // INC R4 at $8010
  rom_[0x0011] = 0x00;
  rom_[0x0012] = 0x01;
  ASSERT_TRUE(superfx_set_pc_hook(sfx_, 0x008001, Redirect, reinterpret_cast<void*>(uintptr_t(0x8010))));
  Start(0x8000);
  superfx_run_one(sfx_);  // pipeline NOP
  superfx_run_one(sfx_);  // INC R1 at $8000
  superfx_run_one(sfx_);  // the hook at $8001 redirects
  EXPECT_EQ(R(15), 0x8011);
  EXPECT_EQ(sfx_->s.pipeline, 0xD4);
  Give(1000);
  EXPECT_EQ(R(1), 1);
  EXPECT_EQ(R(4), 1);
  // Removing the only hook empties the table; a ninth doubles it.
  int calls = 0;
  EXPECT_TRUE(superfx_set_pc_hook(sfx_, 0x008001, nullptr, nullptr));
  EXPECT_EQ(sfx_->hook_count, 0);
  EXPECT_TRUE(superfx_set_pc_hook(sfx_, 0x123456, nullptr, nullptr)) << "nothing to remove";
  for (uint32_t i = 0; i < 9; i++) ASSERT_TRUE(superfx_set_pc_hook(sfx_, 0x8000 + i, Count, &calls));
  EXPECT_EQ(sfx_->hook_count, 9);
  EXPECT_EQ(sfx_->hook_capacity, 16);
  RunJob();
  EXPECT_EQ(calls, 4) << "one call per instruction fetched at $8000-$8003";
  superfx_clear_pc_hooks(sfx_);
  EXPECT_EQ(sfx_->hook_count, 0);
}

TEST_F(SuperFxTest, JobLogKeepsStartAndStopClocks) {
  Load(GsuAsm().inc(1).stop().nop());
  const uint64_t start = clock_;
  EXPECT_EQ(RunJob(), 18u);
  SuperFxJob job{};
  ASSERT_EQ(superfx_job_log(&job, 1), 1);
  EXPECT_EQ(job.start, start);
  EXPECT_EQ(job.address, 0x008000u);
  EXPECT_EQ(superfx_job_log(&job, -3), 0);
  // A job started by setting GO through $3030 leaves no entry, and its STOP
  // does not touch the finished one.
  Write(0x301E, 0x00);  // R15 back to $8000 without starting
  Write(0x3030, kSfrGo);
  Give(1000);
  EXPECT_FALSE(superfx_is_running(sfx_));
  SuperFxJob newest{};
  ASSERT_EQ(superfx_job_log(&newest, 1), 1);
  EXPECT_EQ(newest.start, job.start);
  EXPECT_EQ(newest.stop, job.stop);
  EXPECT_EQ(R(1), 2) << "the second run happened";
}

TEST(SuperFxNull, EveryEntryPointToleratesANullRecord) {
  superfx_destroy(nullptr);
  superfx_reset(nullptr);
  superfx_sync(nullptr, 1);
  EXPECT_EQ(superfx_cpu_read_io(nullptr, 0x3030), 0);
  superfx_cpu_write_io(nullptr, 0x301F, 1);
  EXPECT_EQ(superfx_cpu_read_rom(nullptr, 0), 0);
  EXPECT_EQ(superfx_cpu_read_ram(nullptr, 0, 0xFF), 0);
  superfx_cpu_write_ram(nullptr, 0, 0);
  superfx_saveload(nullptr, nullptr);
  EXPECT_EQ(superfx_cpu_irq_pending(nullptr), 0);
  EXPECT_FALSE(superfx_is_running(nullptr));
  // A board without RAM reads 0 and drops writes instead of crashing.
  std::vector<uint8_t> rom(0x8000, 0);
  SuperFx* sfx = superfx_create(rom.data(), uint32_t(rom.size()), nullptr, 0);
  superfx_cpu_write_ram(sfx, 5, 1);
  EXPECT_EQ(superfx_cpu_read_ram(sfx, 5, 0x33), 0x33);
  superfx_destroy(sfx);
}

}  // namespace

namespace {

TEST(SuperFxCart, SnapshotsBeforeVersionNineCarryNoSuperFx) {
  Cart* cart = cart_init(nullptr);
  std::vector<uint8_t> image(256 * 1024, 0);
  ASSERT_TRUE(cart_load(cart, kCartSuperFx, image.data(), uint32_t(image.size()), 0x10000));
  ASSERT_NE(cart->superfx, nullptr);
  auto size_at = [&](uint32_t version) {
    snes_saveload_set_version(version);
    StateStream ss = StateStreamMemory(nullptr, 0, true);
    cart_saveload(cart, &ss);
    return ss.pos;
  };
  EXPECT_EQ(size_at(8), 0x10000u) << "save RAM only";
  EXPECT_EQ(size_at(9), 0x10000u + 696u);
  snes_saveload_set_version(0);
  cart_free(cart);
}

}  // namespace
