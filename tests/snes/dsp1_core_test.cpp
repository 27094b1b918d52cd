// DSP-1 firmware mode: firmware files written by the tests (both byte
// orders, wrong sizes), the uPD77C25 instructions (moves, ALU flags, jumps,
// calls, the multiplier, pointer updates), the host handshake in 8- and
// 16-bit mode, and the clock (exact instruction counts, a clock that goes
// back, re-entry).
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "tests/snes/dsp1_fixture.h"
#include "tests/snes/upd77c25_asm.h"

namespace {

using namespace upd;

// Each test boots a record from a firmware file, runs part of its program and then reads registers
// straight out of the record. Step is for checks at an exact instruction, while Advance is for
// checks on the clock conversion itself. State can also be poked between steps, as nothing
// executes until the clock moves.
class Dsp1Core : public Dsp1Dir {
 protected:
  // Loads `fw` from a file written in the given order; the clock anchored.
  Dsp1* Boot(const Firmware& fw, bool big_endian = false) {
    // Written under a name that the search tries without any path, so the null ROM path below is
    // enough to find it.
    EXPECT_TRUE(fw.write("dsp1b.rom", big_endian));
    // The previous record is not released here. A test that boots more than once has to destroy
    // the old one first, as the loops below do.
    dsp1_ = dsp1_create();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(dsp1_load_firmware(dsp1_, nullptr), 1);
    log_ = ::testing::internal::GetCapturedStderr();
    // The first sync only notes the time. Without it the first Advance would be spent on
    // anchoring, and Step would count no instructions.
    dsp1_sync(dsp1_, clock_);
    return dsp1_;
  }
  // Runs exactly `n` instructions (the clock conversion starts from a zero
  // remainder after a boot or a reset).
  void Step(uint64_t n) {
    // Owed instructions or a left-over fraction would make the count below differ from n. A failed
    // ASSERT leaves only this helper, not the calling test.
    ASSERT_EQ(dsp1_->pending, 0);
    ASSERT_EQ(dsp1_->remainder, 0u);
    const uint64_t before = dsp1_instructions_executed(dsp1_);
    Advance(ClocksFor(n));
    ASSERT_EQ(dsp1_instructions_executed(dsp1_) - before, n);
    // One instruction takes three master clocks: 3 * 7600000 = 22800000, which is 1322728 more
    // than 21477272. That excess would otherwise trip the remainder check at the next Step.
    dsp1_->remainder = 0;  // keeps the next step exact
  }
  std::string log_;
};

// Ends a program: a jump to itself.
uint32_t halt(uint32_t at) { return jp(0x100, at); }

TEST_F(Dsp1Core, FirmwareFilesLoadInBothByteOrders) {
  Firmware fw;
  // The first word matters twice: it is the first instruction, and it is also what the loader
  // inspects to find the byte order.
  fw.put(0, {ld(0x1234, dA), ld(0xBEEF, dB), halt(2)});
  fw.data[5] = 0xCAFE;
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "reversed" : "ares");
    Boot(fw, big);
    EXPECT_EQ(log_, std::string("[dsp1] loaded dsp1b.rom (") + (big ? "reversed" : "ares") + " firmware byte order)\n");
    EXPECT_EQ(dsp1_->program[0], ld(0x1234, dA));
    EXPECT_EQ(dsp1_->data_rom[5], 0xCAFE);
    // Two loads and one turn of the closing jump.
    Step(3);
    EXPECT_EQ(uint16_t(dsp1_->a), 0x1234);
    EXPECT_EQ(uint16_t(dsp1_->b), 0xBEEF);
    EXPECT_FALSE(dsp1_hle_active(dsp1_));
    dsp1_destroy(dsp1_);
    // Cleared so that no dangling pointer stays in the fixture between the destroy and the next
    // Boot.
    dsp1_ = nullptr;
  }
}

TEST_F(Dsp1Core, ByteOrderDetectionLooksAtTheFirstWord) {
  struct Case {
    uint8_t b0, b1, b2;
    bool reversed;
  };
  // The ares order stores the low byte first, the reversed order the high byte first. The first
  // two cases are the same word, 0x97C000, in both orders. The last shows the fallback: 12 34 56
  // is taken as ares and becomes 0x563412.
  for (Case c : {Case{0x00, 0xC0, 0x97, false}, Case{0x97, 0xC0, 0x00, true}, Case{0xC5, 0x00, 0x00, true},
                 Case{0x12, 0x34, 0x56, false}}) {
    // 2048 program words of 3 bytes and 1024 data words of 2 bytes make 8192 bytes.
    std::vector<uint8_t> bytes(8192, 0);
    bytes[0] = c.b0, bytes[1] = c.b1, bytes[2] = c.b2;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the loader opens it.
    std::ofstream("dsp1.rom", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    Dsp1* d = dsp1_create();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(dsp1_load_firmware_file(d, "dsp1.rom"), 1);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(c.reversed ? "(reversed " : "(ares "), std::string::npos) << log;
    EXPECT_EQ(d->program[0], c.reversed ? uint32_t(c.b0 << 16 | c.b1 << 8 | c.b2) : uint32_t(c.b2 << 16 | c.b1 << 8 | c.b0));
    dsp1_destroy(d);
  }
}

TEST_F(Dsp1Core, WrongSizedFilesAreReportedAndSkipped) {
  std::ofstream("dsp1b.rom", std::ios::binary);  // 0 bytes
  // One byte too many, to show that the size must match exactly and that a longer file is not cut
  // down.
  std::vector<char> big(8193, 0);
  std::ofstream("dsp1.rom", std::ios::binary).write(big.data(), big.size());
  Firmware fw;
  std::filesystem::create_directory("firmware");
  // Written high byte first, yet the expected log says ares: nothing was put into this image, so
  // its first word gives no sign of the order and the fallback applies.
  ASSERT_TRUE(fw.write("firmware/dsp1.bin", true));
  dsp1_ = dsp1_create();
  ::testing::internal::CaptureStderr();
  // A file of the wrong size does not end the search. Both bad names are reported in the order
  // they are tried, and the third candidate still loads.
  EXPECT_EQ(dsp1_load_firmware(dsp1_, nullptr), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "[dsp1] dsp1b.rom is 0 bytes, expected 8192 - ignoring\n"
            "[dsp1] dsp1.rom is 8193 bytes, expected 8192 - ignoring\n"
            "[dsp1] loaded firmware/dsp1.bin (ares firmware byte order)\n");
  EXPECT_TRUE(dsp1_firmware_loaded(dsp1_));
}

TEST_F(Dsp1Core, EnvironmentFileComesFirst) {
  Firmware a, b;
  // The two images differ only in the constant loaded into A, so the first program word tells
  // which file was taken.
  a.put(0, {ld(1, dA)});
  b.put(0, {ld(2, dA)});
  ASSERT_TRUE(a.write("dsp1b.rom", false));
  ASSERT_TRUE(b.write("elsewhere.bin", false));
  g_snes_switches.dsp1_rom = "elsewhere.bin";
  dsp1_ = dsp1_create();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(dsp1_load_firmware(dsp1_, nullptr), 1);
  ::testing::internal::GetCapturedStderr();
  // The switches are global, so they go back to their defaults before another test can pick up
  // this override. A failed EXPECT above does not stop the test, so this line is still reached.
  g_snes_switches = SnesSwitches{};
  EXPECT_EQ(dsp1_->program[0], ld(2, dA));
}

TEST_F(Dsp1Core, RomDirectoryIsSearchedLast) {
  Firmware fw;
  fw.put(0, {ld(3, dA)});
  std::filesystem::create_directory("roms");
  ASSERT_TRUE(fw.write("roms/dsp1.bin", false));
  dsp1_ = dsp1_create();
  ::testing::internal::CaptureStderr();
  // No game.sfc exists in the directory; only the directory part of the path is used.
  EXPECT_EQ(dsp1_load_firmware(dsp1_, "roms/game.sfc"), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[dsp1] loaded roms/dsp1.bin (ares firmware byte order)\n");
  // Without a directory in the path the bare names are tried again.
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(dsp1_load_firmware(dsp1_, "game.sfc"), 0);
  ::testing::internal::GetCapturedStderr();
  // The failed load also ends the firmware mode that the earlier successful load had set up, and
  // the record falls back to HLE.
  EXPECT_TRUE(dsp1_hle_active(dsp1_));
  // A ROM path of 1004 characters or more is not searched.
  std::string deep = ".";
  // Four names of 250 characters with their slashes add 1004 to the leading dot, so the directory
  // is 1005 long and the ROM path 1014. The length is split over several levels because file
  // systems commonly limit one name to 255.
  for (char c : {'a', 'b', 'c', 'd'}) deep += "/" + std::string(250, c);
  std::filesystem::create_directories(deep);
  // A good file is placed there, so the failure below can come only from the length of the path.
  ASSERT_TRUE(fw.write(deep + "/dsp1.bin", false));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(dsp1_load_firmware(dsp1_, (deep + "/game.sfc").c_str()), 0);
  // The link target is relative and the link sits in the working directory, so it resolves to the
  // same deep directory.
  std::filesystem::create_directory_symlink(deep, "short");
  EXPECT_EQ(dsp1_load_firmware(dsp1_, "short/game.sfc"), 1) << "the same directory by a short path";
  ::testing::internal::GetCapturedStderr();
}

TEST_F(Dsp1Core, ResetLeavesTheHandshakeClosed) {
  Boot(Firmware{});
  EXPECT_EQ(dsp1_->pc, 0);
  EXPECT_EQ(dsp1_read(dsp1_, 1), 0x00) << "RQM = 0 and DRC = 0 until the firmware says otherwise";
}

TEST_F(Dsp1Core, ExactInstructionCountsOverMasterClocks) {
  Firmware fw;
  fw.put(0, {halt(0)});
  Boot(fw);
  const uint64_t start = clock_;
  // The steps add up to 1, 3, 6, 13, 1013 and 21478285 clocks. The expected value is worked out
  // from the total, so the fraction left by each sync has to carry over: 13 clocks give 4
  // instructions, however they are divided.
  for (uint64_t n : {1ull, 2ull, 3ull, 7ull, 1000ull, 21477272ull}) {
    Advance(n);
    const uint64_t elapsed = clock_ - start;
    EXPECT_EQ(dsp1_instructions_executed(dsp1_), elapsed * 7600000 / 21477272) << "after " << elapsed;
  }
}

TEST_F(Dsp1Core, ClockGoingBackRunsNothingAndReanchors) {
  Firmware fw;
  fw.put(0, {halt(0)});
  Boot(fw);
  Advance(1000);
  const uint64_t ran = dsp1_instructions_executed(dsp1_);
  // Time moves 500 clocks backwards. Nothing is executed or undone, but the earlier time becomes
  // the new anchor.
  dsp1_sync(dsp1_, clock_ - 500);
  EXPECT_EQ(dsp1_instructions_executed(dsp1_), ran);
  EXPECT_EQ(dsp1_->last_master_clock, clock_ - 500);
  // Going back keeps the fraction, and here it decides the count. The first 1000 clocks leave
  // 18522984, and with it the next 500 clocks give 177 instructions; without it they would give
  // 176.
  const uint32_t remainder = dsp1_->remainder;
  dsp1_sync(dsp1_, clock_);
  EXPECT_EQ(dsp1_instructions_executed(dsp1_) - ran, (500ull * 7600000 + remainder) / 21477272)
      << "only the 500 clocks since the re-anchor";
  // With the running guard set a nested sync returns at once.
  dsp1_->running = 1;
  Advance(100000);
  // The anchor stays where it was, so the blocked sync has not used up those 100000 clocks.
  EXPECT_EQ(dsp1_->last_master_clock, clock_ - 100000);
  dsp1_->running = 0;
}

TEST_F(Dsp1Core, MovesAndTheirSideEffects) {
  Firmware fw;
  fw.data[0x003] = 0x5555;
  fw.put(0, {
                ld(0x0003, dRP),   // 0
                ld(0x0042, dDP),   // 1
                ld(0x7777, dMEM),  // 2: RAM[$42]
                ld(0x1111, dKLR),  // 3: K = $1111, L = ROM[3]
                mov(sRO, dA),      // 4: A = ROM[RP]
                ld(0x0002, dDP),   // 5
                ld(0x2222, dKLM),  // 6: L = $2222, K = RAM[$02 | $40] = RAM[$42]
                mov(sMEM, dB),     // 7: B = RAM[$02] (0)
                ld(0xABCD, dDR),   // 8: DR, RQM set
                ld(0xFFFF, dSR),   // 9: status bits through the mask
                mov(sSR, dTR),     // 10
                ld(0x3333, dSOL),  // 11
                ld(0x4444, dTRB),  // 12
                mov(sSGN, dL),     // 13: $8000 - S1 of A
                halt(14),
            });
  Boot(fw);
  // The checks are made between steps because later instructions overwrite the same registers: K
  // is 0x1111 after instruction 3 and 0x7777 after instruction 6.
  Step(4);
  EXPECT_EQ(dsp1_->k, 0x1111);
  EXPECT_EQ(dsp1_->l, 0x5555);
  EXPECT_EQ(dsp1_->data_ram[0x42], 0x7777);
  Step(3);
  EXPECT_EQ(dsp1_->a, 0x5555);
  EXPECT_EQ(dsp1_->l, 0x2222);
  EXPECT_EQ(dsp1_->k, 0x7777);
  Step(2);
  EXPECT_EQ(dsp1_->b, 0);
  EXPECT_EQ(dsp1_->dr, 0xABCD);
  // The move into DR raised RQM by itself; no instruction has written the status register yet.
  EXPECT_EQ(dsp1_->rqm, 1);
  Step(2);
  // $FFFF AND $6F83 sets USF1/0, DMA, DRC, SOC, SIC, EI, P1, P0; RQM kept (1), DRS 0.
  EXPECT_EQ(dsp1_->tr, 0x8000 | 0x6F83);
  // TR holds the status as instruction 10 saw it. Packing it again now gives the same value, as
  // the moves after it leave the status alone.
  EXPECT_EQ(status_pack(dsp1_), 0xEF83);
  Step(4);
  EXPECT_EQ(dsp1_->so, 0x3333);
  EXPECT_EQ(dsp1_->trb, 0x4444);
  // S1 of A is still 0 because A was only loaded, never used in an ALU operation. With S1 set the
  // result would be 0x7FFF.
  EXPECT_EQ(uint16_t(dsp1_->l), 0x8000);
}

TEST_F(Dsp1Core, PackedStatusHidesDrsWhileDrcIsSet) {
  Dsp1 d{};
  d.drc = 1;
  d.drs = 1;
  EXPECT_EQ(status_pack(&d) & 0x1000, 0);
  // The half-transfer bit was there all along; leaving 8-bit mode only makes it visible.
  d.drc = 0;
  EXPECT_EQ(status_pack(&d), 0x1000);
}

// One row: the accumulator q, the operand p and the carry of the other accumulator go in; the
// result and four flags of the used accumulator come out.
struct AluCase {
  uint32_t op;
  uint16_t q, p;
  uint8_t other_carry;
  uint16_t result;
  uint8_t c, ov0, z, s0;
};

// The accumulator A takes q, TR takes p, then one ALU instruction with the
// operand from the bus (TR); the other carry is B's.
TEST_F(Dsp1Core, AluResultsAndFlags) {
  // Rows to note: ADC of 0x1234 and 0xFFFF with carry gives back 0x1234 but still carries out.
  // DEC, INC and CMP are given 0x9999 to show that p is ignored, and CMP is a bitwise complement.
  // SHR1 keeps the sign bit, SHL1 shifts in the other carry, and SHL2 and SHL4 fill with ones, so
  // 1 becomes 7 and 0x1F.
  const AluCase cases[] = {
      {aOR, 0x00F0, 0x0F00, 0, 0x0FF0, 0, 0, 0, 0},
      {aAND, 0x00F0, 0x0F00, 0, 0x0000, 0, 0, 1, 0},
      {aXOR, 0xFFFF, 0x0F0F, 0, 0xF0F0, 0, 0, 0, 1},
      {aSUB, 0x0001, 0x0002, 0, 0xFFFF, 1, 0, 0, 1},
      {aSUB, 0x8000, 0x0001, 0, 0x7FFF, 0, 1, 0, 0},
      {aADD, 0x7FFF, 0x0001, 0, 0x8000, 0, 1, 0, 1},
      {aADD, 0xFFFF, 0x0001, 0, 0x0000, 1, 0, 1, 0},
      {aSBB, 0x0005, 0x0002, 1, 0x0002, 0, 0, 0, 0},
      {aSBB, 0x0000, 0x0000, 1, 0xFFFF, 1, 0, 0, 1},
      {aADC, 0x1234, 0xFFFF, 1, 0x1234, 1, 0, 0, 0},
      {aADC, 0x0001, 0x0001, 0, 0x0002, 0, 0, 0, 0},
      {aDEC, 0x0000, 0x9999, 0, 0xFFFF, 1, 0, 0, 1},
      {aINC, 0x7FFF, 0x9999, 0, 0x8000, 0, 1, 0, 1},
      {aCMP, 0x00FF, 0x9999, 0, 0xFF00, 0, 0, 0, 1},
      {aSHR1, 0x8003, 0, 0, 0xC001, 1, 0, 0, 1},
      {aSHL1, 0x8001, 0, 1, 0x0003, 1, 0, 0, 0},
      {aSHL2, 0x0001, 0, 0, 0x0007, 0, 0, 0, 0},
      {aSHL4, 0x0001, 0, 0, 0x001F, 0, 0, 0, 0},
      {aXCHG, 0x1234, 0, 0, 0x3412, 0, 0, 0, 0},
  };
  for (const AluCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "alu " << c.op << " q " << c.q << " p " << c.p);
    Firmware fw;
    fw.put(0, {ld(c.q, dA), ld(c.p, dTR), alu(c.op, pIDB, 0, sTR), halt(3)});
    Boot(fw);
    // Poked after Boot, which makes a new record, and before the ALU instruction reads it. The two
    // loads in between leave flags alone.
    dsp1_->flag_b.c = c.other_carry;
    Step(3);
    EXPECT_EQ(uint16_t(dsp1_->a), c.result);
    EXPECT_EQ(dsp1_->flag_a.c, c.c);
    EXPECT_EQ(dsp1_->flag_a.ov0, c.ov0);
    EXPECT_EQ(dsp1_->flag_a.z, c.z);
    EXPECT_EQ(dsp1_->flag_a.s0, c.s0);
    // This holds in the overflow rows too: S1 depends on OV1 as it was before the operation, and
    // in a new record OV1 is still clear.
    EXPECT_EQ(dsp1_->flag_a.s1, c.s0) << "S1 follows S0 while OV1 is clear";
    dsp1_destroy(dsp1_);
    dsp1_ = nullptr;
  }
}

TEST_F(Dsp1Core, OverflowOneLatchesAndSignOneHolds) {
  Firmware fw;
  fw.put(0, {
                ld(0x7FFF, dA),
                ld(0x0001, dTR),
                alu(aADD, pIDB, 0, sTR),  // $8000: OV0, OV1 set, S1 = 1
                alu(aADD, pIDB, 0, sTR),  // $8001: no OV0; OV1 stays, S1 held
                ld(0x7FFF, dTR),
                alu(aADD, pIDB, 0, sTR),  // $0000 with carry, OV0 clear
                halt(6),
            });
  Boot(fw);
  Step(3);
  EXPECT_EQ(dsp1_->flag_a.ov1, 1);
  EXPECT_EQ(dsp1_->flag_a.s1, 1);
  // 0x8000 + 1 does not overflow, so OV0 drops, while OV1 keeps the record of the earlier
  // overflow.
  Step(1);
  EXPECT_EQ(dsp1_->flag_a.ov0, 0);
  EXPECT_EQ(dsp1_->flag_a.ov1, 1);
  EXPECT_EQ(dsp1_->flag_a.s1, 1);
  // Two overflows in a row: OV1 = (S1 = S0).
  dsp1_->a = 0x7FFF;
  dsp1_->flag_a.ov1 = 1;
  dsp1_->flag_a.s1 = 0;
  // PC goes back to the add at address 2, with A, TR and the flags set by hand as if an overflow
  // had already happened. 0x7FFF + 1 then overflows again, and because S1 (0) differs from S0 (1),
  // OV1 ends up clear.
  dsp1_->pc = 2;
  dsp1_->tr = 1;
  Step(1);  // $8000 with OV0: S0 = 1, S1 held at 0
  EXPECT_EQ(dsp1_->flag_a.ov0, 1);
  EXPECT_EQ(dsp1_->flag_a.ov1, 0);
  // Operand selection: RAM[DP], M and N; B as the accumulator.
  Firmware sel;
  // DP is 0 after the boot, so the first load and the RAM operand meet at RAM[0]: 0x0100 + 0x0010
  // = 0x0110. K and L then give the product 0x10000000, so M is 0x2000 and N is 0, and B becomes
  // 0x0110 | 0x2000 = 0x2110.
  sel.put(0, {ld(0x0010, dMEM), ld(0x0100, dB), op({.psel = pRAM, .alu = aADD, .asl = 1}), ld(0x4000, dK),
              ld(0x4000, dL), nop(), op({.psel = pM, .alu = aOR, .asl = 1}), op({.psel = pN, .alu = aOR, .asl = 0}),
              halt(8)});
  dsp1_destroy(dsp1_);
  Boot(sel);
  Step(3);
  EXPECT_EQ(dsp1_->b, 0x0110);
  Step(5);
  EXPECT_EQ(dsp1_->m, 0x2000);
  EXPECT_EQ(dsp1_->b, 0x2110);
  EXPECT_EQ(uint16_t(dsp1_->a), 0x0000) << "N = (P << 1) low half";
}

TEST_F(Dsp1Core, MultiplierRunsAfterEveryInstruction) {
  struct Case {
    int16_t k, l, m, n;
  };
  // M and N together are the product shifted left by one. 0x1234 * -0x0100 is 0xFFEDCC00, doubled
  // 0xFFDB9800, which splits into 0xFFDB and 0x9800. The second case is the one that does not fit:
  // -0x8000 squared gives 0x8000 in M, a negative number.
  for (Case c : {Case{0x4000, 0x4000, 0x2000, 0}, Case{-0x8000, -0x8000, int16_t(0x8000), 0},
                 Case{0x1234, -0x0100, int16_t(0xFFDB), int16_t(0x9800)}, Case{3, 5, 0, 30}}) {
    Firmware fw;
    fw.put(0, {ld(uint16_t(c.k), dK), ld(uint16_t(c.l), dL), halt(2)});
    Boot(fw);
    Step(2);
    const int32_t p = int32_t(c.k) * c.l;
    EXPECT_EQ(dsp1_->m, int16_t(p >> 15));
    // The cast to unsigned comes first so that a negative product is not shifted left as a signed
    // value.
    EXPECT_EQ(dsp1_->n, int16_t(uint32_t(p) << 1));
    EXPECT_EQ(dsp1_->m, c.m);
    EXPECT_EQ(dsp1_->n, c.n);
    dsp1_destroy(dsp1_);
    dsp1_ = nullptr;
  }
}

TEST_F(Dsp1Core, JumpConditions) {
  // The setter puts the record into the state the condition tests. For the conditional codes,
  // taken_when_set is the outcome in that state and the opposite is expected without it.
  struct Case {
    uint32_t brch;
    void (*set)(Dsp1*);
    bool taken_when_set;
  };
  // Lambdas without captures convert to the plain function pointer in Case, so neither this one
  // nor the setters may capture anything.
  auto none = [](Dsp1*) {};
  const Case cases[] = {
      {0x080, [](Dsp1* d) { d->flag_a.c = 1; }, false},   {0x082, [](Dsp1* d) { d->flag_a.c = 1; }, true},
      {0x084, [](Dsp1* d) { d->flag_b.c = 1; }, false},   {0x086, [](Dsp1* d) { d->flag_b.c = 1; }, true},
      {0x088, [](Dsp1* d) { d->flag_a.z = 1; }, false},   {0x08A, [](Dsp1* d) { d->flag_a.z = 1; }, true},
      {0x08C, [](Dsp1* d) { d->flag_b.z = 1; }, false},   {0x08E, [](Dsp1* d) { d->flag_b.z = 1; }, true},
      {0x090, [](Dsp1* d) { d->flag_a.ov0 = 1; }, false}, {0x092, [](Dsp1* d) { d->flag_a.ov0 = 1; }, true},
      {0x094, [](Dsp1* d) { d->flag_b.ov0 = 1; }, false}, {0x096, [](Dsp1* d) { d->flag_b.ov0 = 1; }, true},
      {0x098, [](Dsp1* d) { d->flag_a.ov1 = 1; }, false}, {0x09A, [](Dsp1* d) { d->flag_a.ov1 = 1; }, true},
      {0x09C, [](Dsp1* d) { d->flag_b.ov1 = 1; }, false}, {0x09E, [](Dsp1* d) { d->flag_b.ov1 = 1; }, true},
      {0x0A0, [](Dsp1* d) { d->flag_a.s0 = 1; }, false},  {0x0A2, [](Dsp1* d) { d->flag_a.s0 = 1; }, true},
      {0x0A4, [](Dsp1* d) { d->flag_b.s0 = 1; }, false},  {0x0A6, [](Dsp1* d) { d->flag_b.s0 = 1; }, true},
      {0x0A8, [](Dsp1* d) { d->flag_a.s1 = 1; }, false},  {0x0AA, [](Dsp1* d) { d->flag_a.s1 = 1; }, true},
      {0x0AC, [](Dsp1* d) { d->flag_b.s1 = 1; }, false},  {0x0AE, [](Dsp1* d) { d->flag_b.s1 = 1; }, true},
      {0x0B0, [](Dsp1* d) { d->dp = 0x35; }, false},      {0x0B1, [](Dsp1* d) { d->dp = 0x35; }, true},
      {0x0B2, [](Dsp1* d) { d->dp = 0x3F; }, true},       {0x0B3, [](Dsp1* d) { d->dp = 0x3F; }, false},
      {0x0B4, [](Dsp1* d) { d->siack = 1; }, false},      {0x0B6, [](Dsp1* d) { d->siack = 1; }, true},
      {0x0B8, [](Dsp1* d) { d->soack = 1; }, false},      {0x0BA, [](Dsp1* d) { d->soack = 1; }, true},
      {0x0BC, [](Dsp1* d) { d->rqm = 1; }, false},        {0x0BE, [](Dsp1* d) { d->rqm = 1; }, true},
      {0x100, none, true},                                {0x101, none, true},
      {0x0BF, none, false},                               {0x1FF, none, false},
  };
  Firmware fw;
  // Only a carrier: word 0 is replaced by the jump under test in each round, and address 1 is
  // where a jump that is not taken arrives.
  fw.put(0, {nop(), halt(1)});
  Boot(fw);
  for (const Case& c : cases) {
    for (bool set : {false, true}) {
      SCOPED_TRACE(testing::Message() << std::hex << "brch " << c.brch << (set ? " set" : " clear"));
      // Each round starts from a reset, so a flag set in the previous round cannot leak into this
      // one.
      dsp1_reset(dsp1_);
      dsp1_->program[0] = jp(c.brch, 0x123);
      // The clock is anchored again by hand after the reset; otherwise the Advance inside Step
      // could be spent on anchoring and the jump would not run.
      dsp1_->clock_anchored = 1;
      dsp1_->last_master_clock = clock_;
      if (set) c.set(dsp1_);
      else if (c.brch == 0x0B0 || c.brch == 0x0B1 || c.brch == 0x0B2 || c.brch == 0x0B3) dsp1_->dp = 0x30;
      // Codes from 0x100 up, and 0x0BF, do not depend on state, so one answer holds in both
      // rounds. For the others the answer flips: 0x080 is not taken with the carry of A set, and
      // is taken with it clear.
      const bool want = c.brch >= 0x100 || c.brch == 0x0BF ? c.taken_when_set : (set == c.taken_when_set);
      Step(1);
      EXPECT_EQ(dsp1_->pc, want ? 0x123 : 1);
    }
  }
  // BRCH 0: to SO, NA ignored.
  dsp1_reset(dsp1_);
  dsp1_->program[0] = jp(0, 0x123);
  dsp1_->so = 0x0F55;
  dsp1_->clock_anchored = 1;
  dsp1_->last_master_clock = clock_;
  Step(1);
  // The program counter has 11 bits, so 0x0F55 is cut to 0x755.
  EXPECT_EQ(dsp1_->pc, 0x755);
}

TEST_F(Dsp1Core, CallsAndReturnsWrapTheStack) {
  Firmware fw;
  // Seventeen calls deep: the seventeenth return address lands on the
  // first slot again.
  for (uint32_t i = 0; i < 17; i++) fw.put(i, {jp(0x140, i + 1)});
  // The last call leads here, and its return address is this same word, so the first RT comes back
  // to itself and the second one runs from here as well.
  fw.put(17, {rt({})});
  Boot(fw);
  Step(17);
  EXPECT_EQ(dsp1_->sp, 1) << "17 calls: SP wrapped";
  EXPECT_EQ(dsp1_->stack[0], 17) << "the 17th call's return overwrote the first";
  EXPECT_EQ(dsp1_->stack[1], 2);
  EXPECT_EQ(dsp1_->pc, 17);
  Step(1);  // RT to stack[0]
  EXPECT_EQ(dsp1_->sp, 0);
  EXPECT_EQ(dsp1_->pc, 17);
  Step(1);  // RT with SP 0: SP 15, to stack[15]
  EXPECT_EQ(dsp1_->sp, 15);
  // Slot 15 was filled by the sixteenth call, made at address 15, so it holds 16.
  EXPECT_EQ(dsp1_->pc, 16);
}

TEST_F(Dsp1Core, PointerUpdates) {
  Firmware fw;
  fw.put(0, {
                ld(0x002F, dDP),
                op({.dpl = 1}),              // $2F -> $20 (within the nibble)
                op({.dpl = 2}),              // $20 -> $2F
                op({.dpl = 3, .dphm = 0x5}), // low cleared, high ^ 5: $70
                op({.dpl = 1, .src = sTR, .dst = dDP}),  // a move to DP ignores DPL
                ld(0x0000, dRP),
                op({.rpdcr = 1}),                        // RP wraps to $3FF
                op({.rpdcr = 1, .src = sTR, .dst = dRP}),  // a move to RP ignores RPDCR
                halt(8),
            });
  Boot(fw);
  // No instruction in the program writes TR, so one value serves both moves. A move that also
  // applied its pointer update would give 0x13 in DP or 0x011 in RP instead of 0x12.
  dsp1_->tr = 0x0012;
  Step(2);
  EXPECT_EQ(dsp1_->dp, 0x20);
  Step(1);
  EXPECT_EQ(dsp1_->dp, 0x2F);
  Step(1);
  EXPECT_EQ(dsp1_->dp, 0x70);
  Step(1);
  EXPECT_EQ(dsp1_->dp, 0x12);
  Step(2);
  EXPECT_EQ(dsp1_->rp, 0x3FF);
  Step(1);
  EXPECT_EQ(dsp1_->rp, 0x012);
}

// The firmware side of the handshake: it sets DRC, publishes a word, and
// reads back what the host wrote.
TEST_F(Dsp1Core, HostHandshakeInEightAndSixteenBitMode) {
  Firmware fw;
  fw.put(0, {
                ld(0x0400, dSR),   // DRC = 1: 8-bit
                ld(0x00A5, dDR),   // RQM set
                jp(0x0BE, 2),      // wait while RQM is set (the host reads)
                jp(0x0BC, 3),      // wait while RQM is clear (the firmware is idle)
                halt(4),
            });
  Boot(fw);
  Step(3);
  // Address 1 returns the high byte of the status: RQM is 0x80 and DRC is 0x04.
  EXPECT_EQ(dsp1_read(dsp1_, 1), 0x84);
  Step(5);
  // The firmware cannot pass this jump by itself; the data read below clears RQM and releases it.
  EXPECT_EQ(dsp1_->pc, 2) << "spinning on RQM";
  EXPECT_EQ(dsp1_read(dsp1_, 0), 0xA5);
  EXPECT_EQ(dsp1_->rqm, 0);
  // The first instruction falls through the wait at 2, and the second is already waiting at 3 for
  // RQM to be set.
  Step(2);
  EXPECT_EQ(dsp1_->pc, 3);
  // 8-bit write with RQM set counts as a command.
  dsp1_->rqm = 1;
  dsp1_write(dsp1_, 0, 0x1A);
  EXPECT_EQ(dsp1_->dr & 0xFF, 0x1A);
  EXPECT_EQ(dsp1_->rqm, 0);
  EXPECT_EQ(dsp1_command_count(dsp1_, 0x1A), 1u);
  dsp1_write(dsp1_, 0, 0x1A);  // RQM clear: taken, not counted
  EXPECT_EQ(dsp1_command_count(dsp1_, 0x1A), 1u);
  dsp1_write(dsp1_, 1, 0x55);  // the status register ignores writes
  EXPECT_EQ(dsp1_->dr & 0xFF, 0x1A);
  // 16-bit mode: low byte then high byte; DRS shows in the status between.
  dsp1_->drc = 0;
  dsp1_->drs = 0;
  dsp1_->rqm = 1;
  dsp1_->dr = 0xBEEF;
  EXPECT_EQ(dsp1_read(dsp1_, 0), 0xEF);
  // After the low byte RQM is still set and DRS marks the open half: 0x80 | 0x10. Only the second
  // read completes the word and clears both.
  EXPECT_EQ(dsp1_read(dsp1_, 1), 0x90);
  EXPECT_EQ(dsp1_read(dsp1_, 0), 0xBE);
  EXPECT_EQ(dsp1_read(dsp1_, 1), 0x00);
  dsp1_write(dsp1_, 0, 0x34);
  EXPECT_EQ(dsp1_->drs, 1);
  dsp1_write(dsp1_, 0, 0x12);
  EXPECT_EQ(dsp1_->dr, 0x1234);
  EXPECT_EQ(dsp1_->drs, 0);
  EXPECT_EQ(dsp1_->rqm, 0);
  // Writes count only at the data address: two of 0x1A, then 0x34 and 0x12, but not the 0x55 sent
  // to the status. Reads count at both addresses: three of the status and three of the data.
  EXPECT_EQ(dsp1_host_writes(dsp1_), 4u);
  EXPECT_EQ(dsp1_host_reads(dsp1_), 6u);
}

TEST_F(Dsp1Core, SnapshotRoundTripRepeatsExactly) {
  Firmware fw;
  // A counter loop: A += 1, B += A, forever.
  fw.put(0, {ld(1, dTR), alu(aADD, pIDB, 0, sTR), op({.psel = pIDB, .alu = aADD, .asl = 1, .src = sA}), jp(0x100, 1)});
  Boot(fw);
  // These clocks do not end on a whole instruction: 4368 are done and a remainder of 9275904 is
  // left, so the snapshot is taken between two instructions.
  Advance(12345);
  const std::vector<uint8_t> saved = Save();
  const uint64_t at = clock_;
  Advance(54321);
  const std::vector<uint8_t> first = Save();
  ASSERT_TRUE(Load(saved));
  // The clock is still at the end of the first run. It is anchored at the time of the snapshot
  // before Advance, so that the second run covers the same 54321 clocks.
  dsp1_sync(dsp1_, at);  // anchors
  clock_ = at;
  Advance(54321);
  EXPECT_EQ(Save(), first);
}

TEST_F(Dsp1Core, NoModeMeansNoExecutionWithOneReport) {
  dsp1_ = dsp1_create();
  ::testing::internal::CaptureStderr();
  dsp1_sync(dsp1_, 10);
  // Several syncs with time passing, so that a report made on each sync would show up more than
  // once in the log.
  dsp1_sync(dsp1_, 100000);
  dsp1_sync(dsp1_, 200000);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(log,
            "[dsp1] firmware missing; DSP-1 will not execute. Set VELKOR_DSP1_ROM or place dsp1b.rom/dsp1.rom "
            "nearby.\n");
  EXPECT_EQ(dsp1_instructions_executed(dsp1_), 0u);
  // Skipped time is not stored as owed instructions either, so none of it is left to run later.
  EXPECT_EQ(dsp1_->pending, 0);
}

// A plain test without the fixture, as no file or clock is needed. The calls that return a value
// must give 0 for a null record; the others only have to return.
TEST(Dsp1Null, EveryOperationToleratesANullRecord) {
  dsp1_reset(nullptr);
  dsp1_sync(nullptr, 5);
  EXPECT_EQ(dsp1_read(nullptr, 0), 0);
  dsp1_write(nullptr, 0, 1);
  dsp1_saveload(nullptr, nullptr);
  EXPECT_EQ(dsp1_load_firmware(nullptr, nullptr), 0);
  EXPECT_EQ(dsp1_read_data_ram(nullptr, 0), 0);
  dsp1_write_data_ram(nullptr, 0, 0);
  EXPECT_EQ(dsp1_command_count(nullptr, 0), 0u);
  Dsp1* d = dsp1_create();
  // Data RAM is addressed by bytes here: 0x20 is the low and 0x21 the high byte of word 0x10. The
  // high byte is written first, so the second write must leave it intact.
  dsp1_write_data_ram(d, 0x21, 0xAB);
  dsp1_write_data_ram(d, 0x20, 0xCD);
  EXPECT_EQ(d->data_ram[0x10], 0xABCD);
  EXPECT_EQ(dsp1_read_data_ram(d, 0x21), 0xAB);
  dsp1_destroy(d);
}

}  // namespace
