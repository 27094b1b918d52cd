// The Cx4: its computed data ROM and the firmware cross-check, the CPU's
// register window, and hand-assembled HG51B programs started through
// $7F4D-$7F4F and run from the cache against the master clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/state_stream.h"
#include "snes/cart.h"
#include "snes/cx4.h"
#include "snes/cx4_internal.h"
#include "snes/snes_switches.h"

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------- HG51B words

constexpr uint16_t Op(int group, int sub, int low) { return uint16_t(group << 10 | sub << 8 | (low & 0xFF)); }
constexpr uint16_t kNop = 0x0000;
constexpr uint16_t kHalt = 0xFC00;
constexpr uint16_t kRet = 0x3C00;
constexpr uint16_t Jmp(int pc) { return Op(2, 0, pc); }
constexpr uint16_t Call(int pc) { return Op(10, 0, pc); }
constexpr uint16_t LdiA(int v) { return uint16_t(0x6400 | v); }
constexpr uint16_t LdiP(int v) { return uint16_t(0x6700 | v); }
constexpr uint16_t LdA(int reg) { return uint16_t(0x6000 | reg); }
constexpr uint16_t StA(int reg) { return uint16_t(0xE000 | reg); }  // register = A
constexpr int R(int n) { return 0x60 + n; }

// The chip on its own over a LoROM image; programs go to ROM from $00:8000
// on (cache base $008000), 512 bytes per program bank.
class Cx4Test : public ::testing::Test {
 protected:
  void SetUp() override {
    rom_.assign(1 << 20, 0);
    sram_.assign(0x2000, 0);
    cx4_ = cx4_create(rom_.data(), uint32_t(rom_.size()), sram_.data(), uint32_t(sram_.size()));
    ASSERT_NE(cx4_, nullptr);
    cx4_synthesize_data_rom(cx4_);
    W(0x7F49, 0x00);
    W(0x7F4A, 0x80);
    W(0x7F4B, 0x00);
  }
  void TearDown() override { cx4_destroy(cx4_); }

  uint8_t Rd(uint16_t a) { return cx4_read(cx4_, a); }
  void W(uint16_t a, uint8_t v) { cx4_write(cx4_, a, v); }
  uint32_t Reg(int n) { return uint32_t(Rd(uint16_t(0x7F80 + 3 * n))) | uint32_t(Rd(uint16_t(0x7F81 + 3 * n))) << 8 |
                               uint32_t(Rd(uint16_t(0x7F82 + 3 * n))) << 16; }
  void SetReg(int n, uint32_t v) {
    for (int b = 0; b < 3; b++) W(uint16_t(0x7F80 + 3 * n + b), uint8_t(v >> (8 * b)));
  }
  void Put(int pb, int pc, std::initializer_list<uint16_t> words) {
    size_t at = size_t(pb) * 512 + size_t(pc) * 2;
    for (uint16_t w : words) {
      rom_[at++] = uint8_t(w);
      rom_[at++] = uint8_t(w >> 8);
    }
  }
  void Start(int pb, int pc) {
    W(0x7F4D, uint8_t(pb));
    W(0x7F4E, uint8_t(pb >> 8));
    W(0x7F4F, uint8_t(pc));
  }
  // Runs about `cycles` Cx4 cycles of master-clock time.
  void Run(uint64_t cycles) {
    clock_ += (cycles * 21477272 + 19999999) / 20000000;
    cx4_sync(cx4_, clock_);
  }
  // Runs until the processor halts (at most `limit` cycles).
  void RunToHalt(uint64_t limit = 100000) {
    for (uint64_t done = 0; done < limit && !cx4_->halt; done += 500) Run(500);
    ASSERT_TRUE(cx4_->halt) << "still running";
  }

  std::vector<uint8_t> rom_, sram_;
  Cx4* cx4_ = nullptr;
  uint64_t clock_ = 0;
};

// ---------------------------------------------------------------- data ROM

TEST(Cx4DataRom, ClosedFormEntries) {
  Cx4* cx4 = cx4_create(nullptr, 0, nullptr, 0);
  EXPECT_FALSE(cx4_firmware_loaded(cx4));
  cx4_synthesize_data_rom(cx4);
  EXPECT_TRUE(cx4_firmware_loaded(cx4));
  const uint32_t* e = cx4->data_rom;
  const struct {
    int index;
    uint32_t value;
  } cases[] = {{0, 0xFFFFFF},   {1, 0x800000},   {3, 0x2AAAAA},   {255, 0x008080}, {256, 0},
               {257, 0x100000}, {260, 0x200000}, {512, 0},        {576, 0xB504F3}, {640, 0},
               {832, 0x010000}, {768, 0},        {896, 0xFFFFFF}, {960, 0xB504F3}};
  for (const auto& c : cases) EXPECT_EQ(e[c.index], c.value) << c.index;
  for (int i = 0; i < 1024; i++) EXPECT_LE(e[i], 0xFFFFFFu) << i;
  // Square roots are exact: the entry squared fits under (i - 256) * 2^40.
  for (uint64_t i = 257; i < 512; i++) {
    const uint64_t r = e[i], n = (i - 256) << 40;
    EXPECT_TRUE(r * r <= n && (r + 1) * (r + 1) > n) << i;
  }
  cx4_destroy(cx4);
}

class Cx4FirmwareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(testing::TempDir()) / ("cx4_fw_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    cx4_ = cx4_create(nullptr, 0, nullptr, 0);
    Cx4* reference = cx4_create(nullptr, 0, nullptr, 0);
    cx4_synthesize_data_rom(reference);
    for (uint32_t v : reference->data_rom)
      for (int b = 0; b < 3; b++) table_.push_back(uint8_t(v >> (8 * b)));
    cx4_destroy(reference);
  }
  void TearDown() override {
    g_snes_switches = SnesSwitches{};
    cx4_destroy(cx4_);
    fs::remove_all(dir_);
  }
  std::string Load(const std::vector<uint8_t>& bytes) {
    const std::string path = (dir_ / "cx4.rom").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    g_snes_switches.cx4_rom = path;
    testing::internal::CaptureStderr();
    EXPECT_EQ(cx4_load_firmware(cx4_, nullptr), 1);
    return testing::internal::GetCapturedStderr();
  }
  fs::path dir_;
  Cx4* cx4_ = nullptr;
  std::vector<uint8_t> table_;
};

TEST_F(Cx4FirmwareTest, ShortFileIsReportedAndIgnored) {
  std::vector<uint8_t> bytes(table_.begin(), table_.begin() + 3071);
  const std::string out = Load(bytes);
  EXPECT_NE(out.find("is 3071 bytes, expected 3072 — ignoring"), std::string::npos) << out;
  EXPECT_EQ(cx4_->data_rom[1], 0x800000u);
}

TEST_F(Cx4FirmwareTest, MatchingFileIsVerified) {
  const std::string out = Load(table_);
  EXPECT_NE(out.find("VERIFIED bit-exact against"), std::string::npos) << out;
  EXPECT_NE(out.find("(1024/1024)"), std::string::npos) << out;
}

TEST_F(Cx4FirmwareTest, DifferingFileWinsWithTheMismatchReport) {
  std::vector<uint8_t> bytes = table_;
  bytes[5 * 3] ^= 0x01;  // entry 5
  bytes[900 * 3 + 2] = 0x12;
  const std::string out = Load(bytes);
  EXPECT_NE(out.find("SYNTHESIS MISMATCH"), std::string::npos) << out;
  EXPECT_NE(out.find("2 of 1024 synthesized entries differ"), std::string::npos) << out;
  EXPECT_NE(out.find("(first at 5:"), std::string::npos) << out;
  EXPECT_EQ(cx4_->data_rom[5], (0x800000u / 5) ^ 1);
  EXPECT_EQ(cx4_->data_rom[900] >> 16, 0x12u);
}

// ---------------------------------------------------------------- register window

TEST_F(Cx4Test, RegisterWindowAfterReset) {
  EXPECT_EQ(cx4_reset(cx4_), 1);
  EXPECT_EQ(Rd(0x7F50), 0x33);
  EXPECT_EQ(Rd(0x7F52), 0x01);
  EXPECT_EQ(Rd(0x7F5E) & 0x40, 0);  // halted, no bus access
  EXPECT_EQ(Rd(0x7F58), 0);
  W(0x7F50, 0x75);
  EXPECT_EQ(Rd(0x7F50), 0x75);
  W(0x7F4E, 0xFF);
  EXPECT_EQ(Rd(0x7F4E), 0x7F);
  SetReg(15, 0xABCDEF);
  EXPECT_EQ(Reg(15), 0xABCDEFu);
  EXPECT_EQ(Rd(0x7FC0 + 45), 0xEF);  // the second window
  W(0x7F7F, 0x99);
  EXPECT_EQ(Rd(0x7F7F), 0x99);
  W(0x6123, 0x42);
  EXPECT_EQ(Rd(0x7123), 0x42);  // $6000 and $7000 show the same data RAM
  EXPECT_EQ(cx4_ram_ptr(cx4_, 0x007123), cx4_->data_ram + 0x123);
  EXPECT_EQ(cx4_ram_ptr(cx4_, 0x006C00), nullptr);
  EXPECT_EQ(Rd(0x7F30), 0);
  EXPECT_EQ(Rd(0x7C40), 0);
}

// ---------------------------------------------------------------- programs

TEST_F(Cx4Test, ArithmeticFlags) {
  struct Case {
    const char* what;
    int load;  // constant register giving A (or -1: LDI with `imm`)
    int imm;
    uint16_t op;
    uint32_t a;
    uint8_t n, z, c, v;
  } cases[] = {
      {"-1 + 1", 0x51, 0, Op(33, 0, 1), 0x000000, 0, 1, 1, 0},
      {"max + 1", 0x57, 0, Op(33, 0, 1), 0x800000, 1, 0, 0, 1},
      {"0 - 1", -1, 0, Op(37, 0, 1), 0xFFFFFF, 1, 0, 0, 1},
      {"5 - 5", -1, 5, Op(37, 0, 5), 0x000000, 0, 1, 1, 0},
      {"3 - 5 (reversed)", -1, 5, Op(35, 0, 3), 0xFFFFFE, 1, 0, 0, 1},
      {"min - 1", 0x56, 0, Op(37, 0, 1), 0x7FFFFF, 0, 0, 1, 0},
      {"A << 8 + $FF00", -1, 1, Op(32, 2, 0x52), 0x00FF00 + 0x100, 0, 0, 0, 0},
      {"XNOR", -1, 0x0F, Op(41, 0, 0xF0), 0xFFFF00, 1, 0, 0, 0},
      {"AND imm clears N", 0x51, 0, Op(45, 0, 0x80), 0x000080, 0, 0, 0, 0},
      {"sign-extend byte", -1, 0x80, 0x5900, 0xFFFF80, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    cx4_reset(cx4_);
    W(0x7F49, 0x00);
    W(0x7F4A, 0x80);
    Put(0, 0, {c.load >= 0 ? LdA(c.load) : LdiA(c.imm), c.op, kHalt});
    Start(0, 0);
    RunToHalt();
    EXPECT_EQ(cx4_->a, c.a) << c.what;
    EXPECT_EQ(cx4_->n, c.n) << c.what;
    EXPECT_EQ(cx4_->z, c.z) << c.what;
    if (c.op >> 10 != 45 && c.op >> 10 != 41 && c.op >> 8 != 0x59) {
      EXPECT_EQ(cx4_->c, c.c) << c.what;
      EXPECT_EQ(cx4_->v, c.v) << c.what;
    }
  }
}

TEST_F(Cx4Test, ShiftsAndRotates) {
  struct Case {
    const char* what;
    uint32_t a;
    uint16_t op;
    uint32_t result;
  } cases[] = {
      {"LSR 4", 0x123456, Op(49, 0, 4), 0x012345},     {"LSR 24", 0x923456, Op(49, 0, 24), 0},
      {"LSR 25 counts as 0", 0x923456, Op(49, 0, 25), 0x923456},
      {"ASR 4", 0x823456, Op(51, 0, 4), 0xF82345},     {"ASR 24", 0x823456, Op(51, 0, 24), 0xFFFFFF},
      {"ASR 25 leaves A", 0x823456, Op(51, 0, 25), 0x823456},
      {"ROR 4", 0x123456, Op(53, 0, 4), 0x612345},     {"ROR 24", 0x123456, Op(53, 0, 24), 0x123456},
      {"SHL 4", 0x123456, Op(55, 0, 4), 0x234560},     {"SHL 24", 0x123456, Op(55, 0, 24), 0},
      {"SHL 25 leaves A", 0x123456, Op(55, 0, 25), 0x123456},
      {"LSR by R1", 0x123456, Op(48, 0, R(1)), 0x001234},
  };
  for (const Case& c : cases) {
    cx4_reset(cx4_);
    W(0x7F4A, 0x80);
    SetReg(0, c.a);
    SetReg(1, 8);
    Put(0, 0, {LdA(R(0)), c.op, StA(R(2)), kHalt});
    Start(0, 0);
    RunToHalt();
    EXPECT_EQ(Reg(2), c.result) << c.what;
  }
}

TEST_F(Cx4Test, MultiplyDataRomAndDataRam) {
  SetReg(0, 0xFFFFFE);  // -2
  SetReg(1, 0x000003);
  Put(0, 0,
      {LdA(R(0)), Op(38, 0, R(1)),             // MUL = -2 x 3
       LdA(0x01), StA(R(2)), LdA(0x02), StA(R(3)),
       LdA(R(1)), Op(39, 0, 0xFF),             // MUL = 255 x 3
       LdA(0x02), StA(R(4)),
       uint16_t(0x7400 | 257), LdA(0x08), StA(R(5)),  // data ROM entry 257
       LdiA(0x5A), StA(0x0C),                  // RAM register = $5A
       uint16_t(0xEC10),                       // data RAM[$10 + DPR] = byte 0
       LdiA(0x10), Op(55, 0, 8), Op(47, 0, 0x20),  // A = $1020
       uint16_t(0xE800),                       // data RAM[$020] = byte 0
       LdA(0x51), uint16_t(0x6900),            // byte 1 of RAM = data RAM[$FFF - $400]
       LdA(0x0C), StA(R(6)), kHalt});
  cx4_->data_ram[0xBFF] = 0x77;
  Start(0, 0);
  RunToHalt();
  EXPECT_EQ(Reg(2), 0xFFFFFFu);  // -6 over 48 bits
  EXPECT_EQ(Reg(3), 0xFFFFFAu);
  EXPECT_EQ(Reg(4), 765u);
  EXPECT_EQ(Reg(5), 0x100000u);
  EXPECT_EQ(Rd(0x6010), 0x5A);
  EXPECT_EQ(Rd(0x6020), 0x5A);
  EXPECT_EQ(Reg(6), 0x00775Au);
  EXPECT_EQ(cx4_rdrom_hits(cx4_), 1u);
  uint32_t lo = 9, hi = 9;
  cx4_rdrom_index_range(cx4_, &lo, &hi);
  EXPECT_EQ(lo, 257u);
  EXPECT_EQ(hi, 257u);
  EXPECT_EQ(cx4_rdrom_block_hits(cx4_, 1), 1u);
  EXPECT_EQ(cx4_rdrom_distinct(cx4_), 1u);
}

TEST_F(Cx4Test, CallsPushTheirReturnAndNineNestedLoseTheFirst) {
  // A call at PB 1, PC $0F pushes $000110.
  Put(1, 0x0F, {Call(0x20)});
  Put(1, 0x20, {kHalt});
  Start(1, 0x0F);
  RunToHalt();
  EXPECT_EQ(cx4_->stack[0], 0x000110u);

  // Nine nested calls from PB 0: calls at $00, $10, ... $80; the innermost
  // halts. The eight newest return addresses remain.
  cx4_reset(cx4_);
  W(0x7F4A, 0x80);
  for (int k = 0; k < 9; k++) Put(0, k * 0x10, {Call((k + 1) * 0x10)});
  Put(0, 0x90, {kHalt});
  Start(0, 0);
  RunToHalt();
  for (int k = 0; k < 8; k++) EXPECT_EQ(cx4_->stack[k], uint32_t((8 - k) * 0x10 + 1)) << k;

  // Returns pop them in order; an empty slot returns to PB 0, PC 0.
  cx4_reset(cx4_);
  W(0x7F4A, 0x80);
  Put(0, 0, {Call(0x10), Op(33, 0, 1), kHalt});
  Put(0, 0x10, {LdiA(0x40), kRet});
  Start(0, 0);
  RunToHalt();
  EXPECT_EQ(cx4_->a, 0x41u);
  EXPECT_EQ(cx4_->stack[0], 0u);
}

TEST_F(Cx4Test, SkipAndConditionalJumps) {
  struct Case {
    uint16_t skip;
    uint32_t r0;
  } cases[] = {{Op(9, 2, 1), 0x00}, {Op(9, 2, 0), 0x77}, {Op(9, 1, 1), 0x00}, {Op(9, 3, 1), 0x77}};
  for (const Case& c : cases) {
    cx4_reset(cx4_);
    W(0x7F4A, 0x80);
    // 5 - 5: Z and C set, N clear; the skip passes over LDI A,$77.
    Put(0, 0, {LdiA(5), Op(37, 0, 5), c.skip, LdiA(0x77), StA(R(0)), kHalt});
    Start(0, 0);
    RunToHalt();
    EXPECT_EQ(Reg(0), c.r0) << std::hex << c.skip;
  }
  cx4_reset(cx4_);
  W(0x7F4A, 0x80);
  Put(0, 0, {LdiA(1), Op(37, 0, 2), Op(5, 0, 0x10), LdiA(0x11), kHalt});  // N set: jump
  Put(0, 0x10, {LdiA(0x22), kHalt});
  Start(0, 0);
  RunToHalt();
  EXPECT_EQ(cx4_->a, 0x22u);
}

TEST_F(Cx4Test, RunningOffThePageHaltsAndRaisesTheIrq) {
  // From a halted start the program lands in page 1; past its last word the
  // processor halts.
  Put(0, 0xFD, {LdiA(1), LdiA(2), LdiA(3)});
  Start(0, 0xFD);
  RunToHalt();
  EXPECT_EQ(cx4_->cache_page, 1);
  EXPECT_EQ(cx4_->a, 3u);
  EXPECT_EQ(cx4_irq_pending(cx4_), 1);
  EXPECT_EQ(Rd(0x7F5F) & 0x02, 0x02);
  W(0x7F5E, 0);  // acknowledge
  EXPECT_EQ(cx4_irq_pending(cx4_), 0);
  EXPECT_EQ(Rd(0x7F5F) & 0x02, 0);

  // Masked: halting raises nothing.
  W(0x7F51, 1);
  Start(0, 0xFF);
  RunToHalt();
  EXPECT_EQ(cx4_irq_pending(cx4_), 0);
  EXPECT_EQ(cx4_run_ring_count(cx4_), 2u);
  Cx4RunRingEntry ring[4];
  ASSERT_EQ(cx4_run_ring_copy(cx4_, ring, 4), 2u);
  EXPECT_EQ(ring[0].pc, 0xFD);
  EXPECT_EQ(ring[1].pc, 0xFF);
  EXPECT_EQ(ring[1].cache_base, 0x008000u);
}

TEST_F(Cx4Test, TheCpusFillGoesIntoThePageItWrote) {
  Put(0, 0x00, {LdiA(5), kHalt});
  W(0x7F48, 1);
  EXPECT_TRUE(cx4_owns_bus(cx4_));
  Run(2000);  // the fill the write requested
  EXPECT_FALSE(cx4_owns_bus(cx4_));
  EXPECT_EQ(Rd(0x7F48), 1);
  EXPECT_EQ(cx4_->cache_addr[1], 0x008000u);
  EXPECT_EQ(cx4_->cache[1][0], LdiA(5));
  // A locked page is left as it is, and stays the current page.
  W(0x7F49, 0x00);
  W(0x7F4A, 0x82);  // another program address
  W(0x7F4C, 0x01);
  W(0x7F48, 0);
  Run(2000);
  EXPECT_EQ(Rd(0x7F48), 0);
  EXPECT_NE(cx4_->cache_addr[0], 0x008200u);
  EXPECT_FALSE(cx4_owns_bus(cx4_));
}

TEST_F(Cx4Test, FromPageZeroTheProgramGoesOnInBankP) {
  // Filled into page 0 (the page the CPU chose), the program runs off page
  // 0 into page 1 with PB = P.
  Put(0, 0xFE, {LdiP(2), LdiA(7)});
  Put(2, 0x00, {Op(33, 0, 1), kHalt});
  W(0x7F48, 0);
  EXPECT_TRUE(cx4_owns_bus(cx4_));
  Run(2000);  // the fill the write requested
  EXPECT_EQ(cx4_->cache_page, 0);
  EXPECT_FALSE(cx4_owns_bus(cx4_));
  Start(0, 0xFE);
  RunToHalt();
  EXPECT_EQ(cx4_->a, 8u);
  EXPECT_EQ(cx4_->pb, 2);
}

TEST_F(Cx4Test, BothPagesLockedHaltsWithTheIrq) {
  W(0x7F4C, 0x03);
  EXPECT_EQ(Rd(0x7F4C), 0x03);
  Put(0, 0, {LdiA(1), kHalt});
  Start(0, 0);
  Run(100);
  EXPECT_TRUE(cx4_->halt);
  EXPECT_EQ(cx4_->a, 0u);
  EXPECT_EQ(cx4_irq_pending(cx4_), 1);
}

TEST_F(Cx4Test, DmaCopiesAndLocksWithinOneRegion) {
  for (int i = 0; i < 16; i++) rom_[0x100 + size_t(i)] = uint8_t(0xA0 + i);
  // ROM $00:8100 to data RAM $00:6040, 16 bytes.
  for (auto [reg, v] : std::initializer_list<std::pair<uint16_t, uint8_t>>{
           {0x7F40, 0x00}, {0x7F41, 0x81}, {0x7F42, 0x00}, {0x7F43, 16}, {0x7F44, 0}, {0x7F45, 0x40}, {0x7F46, 0x60}})
    W(reg, v);
  W(0x7F47, 0x00);  // requests the DMA
  EXPECT_TRUE(cx4_owns_bus(cx4_));
  EXPECT_EQ(Rd(0x7F5F) & 0xC0, 0xC0);
  Run(1000);
  EXPECT_FALSE(cx4_owns_bus(cx4_));
  for (int i = 0; i < 16; i++) EXPECT_EQ(Rd(uint16_t(0x6040 + i)), 0xA0 + i) << i;

  // ROM to ROM: the processor locks until $7F53.
  W(0x7F45, 0x00);
  W(0x7F46, 0x90);
  W(0x7F47, 0x00);
  Run(1000);
  EXPECT_TRUE(cx4_locked(cx4_));
  Run(1000);
  EXPECT_TRUE(cx4_locked(cx4_));
  W(0x7F53, 0);
  Run(1000);
  EXPECT_FALSE(cx4_locked(cx4_));
  EXPECT_FALSE(cx4_owns_bus(cx4_));
}

TEST_F(Cx4Test, SuspendAndResume) {
  Put(0, 0, {Op(33, 0, 1), Jmp(0)});  // count up for ever
  Start(0, 0);
  Run(5000);  // the cache fill takes 1024 of them
  const uint64_t before = cx4_instructions_executed(cx4_);
  EXPECT_GT(before, 100u);
  W(0x7F55, 0);  // until resumed
  EXPECT_EQ(Rd(0x7F5F) & 0x01, 0x01);
  Run(5000);
  EXPECT_EQ(cx4_instructions_executed(cx4_), before);
  W(0x7F5D, 0);
  Run(1000);
  EXPECT_GT(cx4_instructions_executed(cx4_), before);
  // A timed suspend of 64 cycles ends by itself.
  W(0x7F57, 0);
  EXPECT_EQ(cx4_->suspend_duration, 64);
  const uint64_t at = cx4_instructions_executed(cx4_);
  Run(200);
  EXPECT_FALSE(cx4_->suspend_enable);
  EXPECT_GT(cx4_instructions_executed(cx4_), at);
  // Writing the start PC while running only stores it.
  const uint8_t pc = cx4_->pc;
  W(0x7F4F, 0x80);
  EXPECT_EQ(cx4_->start_pc, 0x80);
  EXPECT_NE(cx4_->pc, 0x80);
  (void)pc;
}

TEST_F(Cx4Test, BusAccessCompletesAfterItsWait) {
  rom_[0x123] = 0x5E;  // ROM byte at $00:8123
  SetReg(0, 0x008123);
  SetReg(3, 0x006045);
  // MAR = R0; reading register $2E starts a ROM read into MDR (the operand
  // itself reads 0); WAIT lets it complete.
  Put(0, 0, {uint16_t(0x6260), LdA(0x2E), StA(R(1)), uint16_t(0x1C00), LdA(0x03), StA(R(2)),
             // Writing register $2F stores MDR's low byte at MAR (data RAM $045).
             uint16_t(0x6263), uint16_t(0x6500 | 0x99), StA(0x2F), uint16_t(0x1C00), kHalt});
  Start(0, 0);
  RunToHalt();
  EXPECT_EQ(Reg(1), 0u);
  EXPECT_EQ(Reg(2), 0x5Eu);
  EXPECT_EQ(Rd(0x6045), 0x99);
  EXPECT_FALSE(cx4_owns_bus(cx4_));
}

TEST_F(Cx4Test, VectorOverrideAndStatusWhileItOwnsTheBus) {
  std::vector<uint8_t> image(0x80000, 0);
  Cart* cart = cart_init(nullptr);
  ASSERT_TRUE(cart_load(cart, kCartCx4, image.data(), uint32_t(image.size()), 0));
  uint64_t clock = 0;
  cart_set_master_clock_source(cart, &clock);
  for (int i = 0; i < 32; i++) cart_write(cart, 0x00, uint16_t(0x7F60 + i), uint8_t(0xC0 + i));
  cart_write(cart, 0x00, 0x7F40, 0x12);
  cart_write(cart, 0x00, 0x7F52, 0x00);
  EXPECT_EQ(cart_read(cart, 0x00, 0xFFE5), 0x00);  // not owning: ROM
  cart_write(cart, 0x00, 0x7F47, 0x00);            // a DMA request (length 0)
  EXPECT_EQ(cart_read(cart, 0x00, 0xFFE5), 0xC5);  // vector byte
  EXPECT_EQ(cart_read(cart, 0x80, 0xFFC0), 0x12);  // $7F40
  EXPECT_EQ(cart_read(cart, 0x00, 0xFFD2), 0x00);  // $7F52
  EXPECT_EQ(cart_read(cart, 0x00, 0xFFD8), 0x00);
  EXPECT_EQ(cart_read(cart, 0x00, 0xFFD3) & 0xC0, 0xC0);  // status
  clock += 1000;
  EXPECT_EQ(cart_read(cart, 0x00, 0xFFE5), 0x00);  // the DMA ran: ROM again
  cart_free(cart);
}

TEST_F(Cx4Test, SnapshotRoundTripAndClockAnchor) {
  Put(0, 0, {Op(33, 0, 1), StA(R(0)), uint16_t(0xE800), Jmp(0)});
  Start(0, 0);
  Run(3000);
  std::vector<uint8_t> image(8192);
  StateStream out = StateStreamMemory(image.data(), image.size(), true);
  cx4_saveload(cx4_, &out);
  EXPECT_EQ(out.pos, 4337u);
  cx4_saveload_clock(cx4_, &out);
  const uint64_t at = clock_;
  auto capture = [&] {
    Run(20000);
    std::vector<uint8_t> state(4337);
    StateStream s = StateStreamMemory(state.data(), state.size(), true);
    cx4_saveload(cx4_, &s);
    return state;
  };
  const std::vector<uint8_t> first = capture();
  clock_ = at;
  StateStream in = StateStreamMemory(image.data(), out.pos, false);
  cx4_saveload(cx4_, &in);
  cx4_saveload_clock(cx4_, &in);
  EXPECT_FALSE(in.error);
  EXPECT_EQ(capture(), first);

  // Without the clock part, the next sync only anchors.
  StateStream again = StateStreamMemory(image.data(), 4337, false);
  image[1024 + 3072 + 112 + 4 + 32 + 5] = 7;  // cache page: masked to 0-1
  cx4_saveload(cx4_, &again);
  EXPECT_EQ(cx4_->cache_page, 1);
  const uint64_t count = cx4_instructions_executed(cx4_);
  clock_ += 1'000'000;
  cx4_sync(cx4_, clock_);
  EXPECT_EQ(cx4_instructions_executed(cx4_), count);
  Run(1000);
  EXPECT_GT(cx4_instructions_executed(cx4_), count);
}

TEST(Cx4Chip, NullRecords) {
  EXPECT_EQ(cx4_reset(nullptr), 0);
  EXPECT_EQ(cx4_read(nullptr, 0x7F50), 0);
  cx4_write(nullptr, 0x7F4F, 0);
  cx4_sync(nullptr, 100);
  EXPECT_FALSE(cx4_owns_bus(nullptr));
  EXPECT_EQ(cx4_irq_pending(nullptr), 0);
  EXPECT_EQ(cx4_ram_ptr(nullptr, 0x6000), nullptr);
  EXPECT_EQ(cx4_run_ring_count(nullptr), 0u);
  uint32_t lo = 1, hi = 1;
  cx4_rdrom_index_range(nullptr, &lo, &hi);
  EXPECT_EQ(lo + hi, 0u);
}

}  // namespace
