// The SA-1 on a cartridge of its own: both CPUs' views of its registers and
// memories, its timing (observed instruction by instruction), the timer,
// write protection, the Super MMC, the data units and the snapshot. The
// SA-1 runs hand-assembled programs on the runtime's interpreter; the SNES
// side is driven through the cartridge's bus.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "base/state_stream.h"
#include "runtime/interp816.h"
#include "snes/cart.h"
#include "snes/sa1.h"
#include "snes/sa1_internal.h"
#include "tests/support/asm816.h"

namespace {

uint8_t RomByte(uint32_t n) { return uint8_t((n >> 16) ^ (n >> 8) ^ n); }

class Sa1Test : public ::testing::Test {
 protected:
  void SetUp() override {
    sa1_set_cpu_core(interp816_sa1_cpu_core());
    cart_ = cart_init(nullptr);
    cart_set_master_clock_source(cart_, &clock_);
    rom_.resize(1 << 20);
    for (uint32_t i = 0; i < rom_.size(); i++) rom_[i] = RomByte(i);
  }
  void TearDown() override { cart_free(cart_); }

  void Load(uint32_t bwram_size = 0x2000) {
    ASSERT_TRUE(cart_load(cart_, kCartSa1, rom_.data(), uint32_t(rom_.size()), bwram_size));
    sa1_ = cart_->sa1;
    ASSERT_NE(sa1_, nullptr);
    cart_sync_coprocessors(cart_, clock_);  // anchors the chip
  }
  // SNES side.
  uint8_t R(uint32_t a) { return cart_read(cart_, uint8_t(a >> 16), uint16_t(a)); }
  void W(uint32_t a, uint8_t v) { cart_write(cart_, uint8_t(a >> 16), uint16_t(a), v); }
  void W16(uint32_t a, uint16_t v) {
    W(a, uint8_t(v));
    W(a + 1, uint8_t(v >> 8));
  }
  // SA-1 side.
  uint8_t SR(uint32_t a) { return sa1_bus_read(sa1_, a); }
  void SW(uint32_t a, uint8_t v) { sa1_bus_write(sa1_, a, v); }
  void SW16(uint32_t a, uint16_t v) {
    SW(a, uint8_t(v));
    SW(a + 1, uint8_t(v >> 8));
  }
  void Run(uint64_t clocks) {
    clock_ += clocks;
    cart_sync_coprocessors(cart_, clock_);
  }
  // Assembles `source` into I-RAM at $3000 through the SNES side and
  // releases the SA-1 there.
  Asm816Program StartInIram(const char* source) {
    Asm816Program p = asm816_assemble(source, 0x003000);
    EXPECT_TRUE(p.ok()) << p.error;
    W(0x002229, 0xFF);
    p.write([&](uint32_t at, uint8_t v) { W(at, v); });
    W16(0x002203, 0x3000);
    W(0x002200, 0x00);
    return p;
  }
  // Laid into ROM at a LoROM address of banks $00-$1F.
  void PutRom(uint32_t address24, const char* source) {
    const Asm816Program p = asm816_assemble(source, address24);
    ASSERT_TRUE(p.ok()) << p.error;
    p.write([&](uint32_t at, uint8_t v) { rom_[(at >> 16 & 0x1F) * 0x8000 + (at & 0x7FFF)] = v; });
  }
  const Sa1Regs& regs() const { return sa1_->regs; }

  uint64_t clock_ = 0;
  std::vector<uint8_t> rom_;
  Cart* cart_ = nullptr;
  Sa1* sa1_ = nullptr;
};

// Records the SA-1 clock each time an observed address is reached.
struct ClockLog {
  std::vector<std::pair<uint32_t, uint64_t>> hits;
  static void note(void* user, const Sa1ObserverEvent* e) {
    static_cast<ClockLog*>(user)->hits.push_back({e->pc24, e->clock});
  }
  // Master clocks from the first visit of `from` to the next visit of `to`.
  uint64_t between(uint32_t from, uint32_t to) const {
    for (size_t i = 0; i + 1 < hits.size(); i++)
      if (hits[i].first == from && hits[i + 1].first == to) return hits[i + 1].second - hits[i].second;
    return 0;
  }
};

// ---------------------------------------------------------------- start-up and CPU

TEST_F(Sa1Test, RunsOnlyOnceReleasedAndStartsAtItsOwnResetVector) {
  // The ROM's own reset vector leads to a program that would mark $3001.
  PutRom(0x008000, "lda #$FF\nsta $222A\nlda #$EE\nsta $3001\nloop: bra loop");
  PutRom(0x009000, "lda #$FF\nsta $222A\nlda #$42\nsta $3000\nloop: bra loop");
  rom_[0x7FFC] = 0x00;
  rom_[0x7FFD] = 0x80;
  Load();
  Run(100000);
  EXPECT_EQ(sa1_instructions_executed(sa1_), 0u);
  EXPECT_EQ(sa1_master_clock(sa1_), 100000u);  // halted, the clock still follows
  W16(0x002203, 0x9000);
  W(0x002200, 0x00);
  Run(1000);
  EXPECT_EQ(R(0x003000), 0x42);
  EXPECT_EQ(R(0x003001), 0x00);
  EXPECT_GT(sa1_instructions_executed(sa1_), 4u);
  // Setting the wait bit halts it again; the clock goes on.
  W(0x002200, 0x40);
  const uint64_t n = sa1_instructions_executed(sa1_);
  Run(5000);
  EXPECT_EQ(sa1_instructions_executed(sa1_), n);
  EXPECT_GE(sa1_master_clock(sa1_), clock_);
}

TEST_F(Sa1Test, TwoMasterClocksPerCycleWithWaitsForRomAndBwram) {
  Load();
  const Asm816Program p = StartInIram(R"(
    a0: nop
    a1: nop
    a2: lda $400010
    a3: lda $8000
    a4: bra a0
  )");
  struct Case {
    const char *at, *next;
    uint32_t bank;  // the SNES CPU's bus: work RAM or ROM
    uint64_t clocks;
  } cases[] = {
      {"a0", "a1", 0x7E0000, 2 * 2},        // NOP: 2 cycles, fetched from I-RAM
      {"a2", "a3", 0x7E0000, (5 + 1) * 2},  // long read of BW-RAM: one wait
      {"a3", "a4", 0x7E0000, 4 * 2},        // ROM read while the SNES CPU is elsewhere
      {"a3", "a4", 0x008000, (4 + 1) * 2},  // ... and while it reads ROM too
  };
  for (const Case& c : cases) {
    ClockLog log;
    const uint32_t pcs[] = {p.label(c.at), p.label(c.next)};
    ASSERT_EQ(sa1_set_observer(sa1_, pcs, 2, ClockLog::note, &log), 1);
    cart_note_cpu_bus(cart_, uint8_t(c.bank >> 16), uint16_t(c.bank));
    Run(400);
    EXPECT_EQ(log.between(pcs[0], pcs[1]), c.clocks) << c.at << " bus " << std::hex << c.bank;
  }
  EXPECT_EQ(sa1_set_observer(sa1_, nullptr, 0, nullptr, nullptr), 1);
}

// I-RAM and BW-RAM are shared with the SNES CPU, which goes first: while
// its bus is on I-RAM ($3000-$37FF of a bank with bit 6 clear) an SA-1 I-RAM
// access waits two cycles; while it is on BW-RAM (the $6000-$7FFF window or
// banks $40-$4F) an SA-1 BW-RAM access waits two cycles more than its own
// one. Each memory slows only accesses to itself. While the SNES CPU pauses
// for its memory refresh, I-RAM (inside the chip, taken by the CPU's own
// accesses) is the SA-1's alone; BW-RAM goes by the address the CPU leaves on
// the cartridge's bus and still waits. The program runs from ROM, which the
// SNES CPU leaves alone here.
TEST_F(Sa1Test, IramAndBwramWaitWhileTheSnesCpuIsOnThem) {
  const Asm816Program p = asm816_assemble(R"(
    b0: lda $3100
    b1: sta $3102
    b2: lda $6000
    b3: lda $400010
    b4: bra b0
  )", 0x008000);
  ASSERT_TRUE(p.ok()) << p.error;
  p.write([&](uint32_t at, uint8_t v) { rom_[at & 0x7FFF] = v; });
  Load();
  W16(0x002203, 0x8000);
  W(0x002200, 0x00);
  SW(0x00222A, 0xFF);
  struct Case {
    const char *at, *next;
    uint32_t bus;  // the SNES CPU's latest address
    uint64_t cycles;
    bool refresh = false;  // the SNES CPU in its refresh pause
    bool dma = false;      // the SNES CPU's general DMA holding the bus
  } cases[] = {
      {"b0", "b1", 0x7E0000, 4},      // I-RAM read, the SNES CPU in work RAM
      {"b0", "b1", 0x003100, 4 + 2},  // ... on I-RAM
      {"b0", "b1", 0x803700, 4 + 2},  // ... on I-RAM through a high bank
      {"b0", "b1", 0x403100, 4},      // bank $40 is BW-RAM, not I-RAM
      {"b0", "b1", 0x006000, 4},      // BW-RAM does not slow I-RAM
      {"b1", "b2", 0x003000, 4 + 2},  // I-RAM write
      {"b2", "b3", 0x7E0000, 4 + 1},  // BW-RAM window read: its own wait
      {"b2", "b3", 0x007FFF, 4 + 3},  // ... with the SNES CPU on BW-RAM
      {"b2", "b3", 0x003100, 4 + 1},  // I-RAM does not slow BW-RAM
      {"b3", "b4", 0x4F0000, 5 + 3},  // linear BW-RAM, the SNES CPU on bank $4F
      {"b3", "b4", 0x500000, 5 + 1},  // bank $50 is not BW-RAM for the SNES CPU
      {"b0", "b1", 0x003100, 4, true},      // I-RAM, the SNES CPU refreshing
      {"b1", "b2", 0x003000, 4, true},      // ... a write
      {"b2", "b3", 0x007FFF, 4 + 3, true},  // BW-RAM waits through the refresh
      {"b0", "b1", 0x003100, 4 + 1, false, true},  // I-RAM, the SNES CPU's DMA on it: every other cycle
      {"b1", "b2", 0x003000, 4 + 1, false, true},  // ... a write
      {"b0", "b1", 0x7E0000, 4, false, true},      // the DMA elsewhere
  };
  for (const Case& c : cases) {
    ClockLog log;
    const uint32_t pcs[] = {p.label(c.at), p.label(c.next)};
    ASSERT_EQ(sa1_set_observer(sa1_, pcs, 2, ClockLog::note, &log), 1);
    cart_note_cpu_bus(cart_, uint8_t(c.bus >> 16), uint16_t(c.bus));
    sa1_set_cpu_refresh(sa1_, c.refresh);
    sa1_set_cpu_dma(sa1_, c.dma);
    Run(400);
    EXPECT_EQ(log.between(pcs[0], pcs[1]), c.cycles * 2)
        << c.at << " bus " << std::hex << c.bus << " refresh " << c.refresh << " dma " << c.dma;
  }
  sa1_set_cpu_refresh(sa1_, 0);
  sa1_set_cpu_dma(sa1_, 0);
  EXPECT_EQ(sa1_set_observer(sa1_, nullptr, 0, nullptr, nullptr), 1);
}

// A jump or taken branch into ROM restarts the SA-1's ROM fetch, a word at a
// time: one cycle more to an even address, two to an odd one, a branch's
// own cycle after its operand covering one; one more while the SNES CPU is
// on ROM as well (where each ROM byte fetched also waits one). Into I-RAM,
// or not taken, it costs nothing more.
TEST_F(Sa1Test, JumpsIntoRomCostACycleMore) {
  const Asm816Program p = asm816_assemble(R"(
          clc
          xce
          clc
    c0:   bra c1
    c1:   bcs c0
    c2:   jmp c3
    c3:   jmp $3000
  )", 0x008000);
  ASSERT_TRUE(p.ok()) << p.error;
  p.write([&](uint32_t at, uint8_t v) { rom_[at & 0x7FFF] = v; });
  // The targets' alignment, from a loop of its own in ROM (run after the first).
  const Asm816Program q = asm816_assemble(R"(
          clc
          xce
          lda #$FF
          sta $222A       ; I-RAM writes: the stack
          nop
    t0:   bra t1          ; $9008 -> $900A, even: the branch's cycle covers it
    t1:   jmp t2          ; -> $900D, odd: two
    t2:   brl t3          ; -> $9010, even: none
    t3:   jsr t5          ; -> $9015, odd: two
    t4:   bra t0          ; -> $9008
    t5:   rts             ; -> $9013, odd: two
  )", 0x009000);
  ASSERT_TRUE(q.ok()) << q.error;
  q.write([&](uint32_t at, uint8_t v) { rom_[at & 0x7FFF] = v; });
  Load();
  W(0x002229, 0xFF);
  W(0x003000, 0x4C);  // $3000: jmp c0
  W16(0x003001, uint16_t(p.label("c0")));
  W16(0x002203, 0x8000);
  W(0x002200, 0x00);
  struct Case {
    const char *at, *next;
    uint32_t bus;  // the SNES CPU's latest address
    uint64_t cycles;
  } cases[] = {
      {"c0", "c1", 0x7E0000, 3 + 1},          // BRA: taken, into ROM
      {"c0", "c1", 0x008000, 3 + 2 + 2},      // ... with two ROM bytes fetched while the CPU is on ROM
      {"c1", "c2", 0x7E0000, 2},              // BCS not taken (carry clear)
      {"c2", "c3", 0x7E0000, 3 + 1},          // JMP into ROM
      {"c2", "c3", 0x00FFFF, 3 + 3 + 2},      // ... three ROM bytes and the jump, the CPU on ROM
  };
  auto measure = [&](const Asm816Program& prog, const Case& c) {
    ClockLog log;
    const uint32_t pcs[] = {prog.label(c.at), prog.label(c.next)};
    ASSERT_EQ(sa1_set_observer(sa1_, pcs, 2, ClockLog::note, &log), 1);
    cart_note_cpu_bus(cart_, uint8_t(c.bus >> 16), uint16_t(c.bus));
    Run(400);
    EXPECT_EQ(log.between(pcs[0], pcs[1]), c.cycles * 2) << c.at << " bus " << std::hex << c.bus;
  };
  for (const Case& c : cases) measure(p, c);
  W16(0x002203, 0x9000);
  W(0x002200, 0x20);
  W(0x002200, 0x00);  // the SA-1 starts again at $9000
  ASSERT_EQ(q.label("t1"), 0x00900Au);
  ASSERT_EQ(q.label("t2"), 0x00900Du);
  ASSERT_EQ(q.label("t5"), 0x009015u);
  const Case aligned[] = {
      {"t0", "t1", 0x7E0000, 3},
      {"t1", "t2", 0x7E0000, 3 + 2},
      {"t2", "t3", 0x7E0000, 4},
      {"t3", "t5", 0x7E0000, 6 + 2},   // JSR: three fetches, a cycle, two pushes (I-RAM stack)
      {"t5", "t4", 0x7E0000, 6 + 2},   // RTS back to $9013
      {"t4", "t0", 0x7E0000, 3 + 0},   // BRA to $9008, even
      {"t1", "t2", 0x008000, 3 + 3 + 3},  // JMP to odd with the CPU on ROM
  };
  for (const Case& c : aligned) measure(q, c);
  W16(0x002203, 0x8000);
  W(0x002200, 0x20);
  W(0x002200, 0x00);  // back to the first program
  // JMP into I-RAM: no more than its three ROM bytes.
  ClockLog log;
  const uint32_t pcs[] = {p.label("c3"), 0x003000};
  ASSERT_EQ(sa1_set_observer(sa1_, pcs, 2, ClockLog::note, &log), 1);
  cart_note_cpu_bus(cart_, 0x7E, 0x0000);
  Run(400);
  EXPECT_EQ(log.between(pcs[0], pcs[1]), 3u * 2);
  EXPECT_EQ(sa1_set_observer(sa1_, nullptr, 0, nullptr, nullptr), 1);
}

TEST_F(Sa1Test, ObserverArgumentsAreChecked) {
  Load();
  const uint32_t ok[] = {0x003000}, bad[] = {0x1000000};
  auto fn = ClockLog::note;
  EXPECT_EQ(sa1_set_observer(nullptr, ok, 1, fn, nullptr), 0);
  EXPECT_EQ(sa1_set_observer(sa1_, ok, 5, fn, nullptr), 0);
  EXPECT_EQ(sa1_set_observer(sa1_, ok, 0, fn, nullptr), 0);
  EXPECT_EQ(sa1_set_observer(sa1_, nullptr, 1, fn, nullptr), 0);
  EXPECT_EQ(sa1_set_observer(sa1_, bad, 1, fn, nullptr), 0);
  EXPECT_EQ(sa1_set_observer(sa1_, ok, 1, fn, nullptr), 1);
}

TEST_F(Sa1Test, DmaChargesOneWaitPerByteFromRomAndTwoOtherwise) {
  Load();
  for (uint32_t i = 0; i < 0x2000; i++) cart_->sram[i] = uint8_t(i * 3);
  const Asm816Program p = StartInIram(R"(
        clc
        xce
        lda #$FF
        sta $222A
        rep #$20
        .a16
        lda #16
        sta $2238
        lda #$8000
        sta $2232
        sep #$20
        .a8
        stz $2234
        lda #$80        ; DMA on: ROM to I-RAM
        sta $2230
        stz $2235
        lda #$06
    d1: sta $2236
    d2: lda #$81        ; BW-RAM to I-RAM
        sta $2230
        lda #$40
        sta $2234
        rep #$20
        .a16
        lda #16
        sta $2238
        sep #$20
        .a8
        lda #$07
    e1: sta $2236
    e2: nop
    l:  bra l
  )");
  ClockLog log;
  const uint32_t pcs[] = {p.label("d1"), p.label("d2"), p.label("e1"), p.label("e2")};
  ASSERT_EQ(sa1_set_observer(sa1_, pcs, 4, ClockLog::note, &log), 1);
  cart_note_cpu_bus(cart_, 0x7E, 0);
  Run(4000);
  EXPECT_EQ(log.between(pcs[0], pcs[1]), (4u + 16) * 2);      // STA abs + n waits
  EXPECT_EQ(log.between(pcs[2], pcs[3]), (4u + 2 * 16) * 2);  // + 2n waits
  for (uint32_t i = 0; i < 16; i++) {
    EXPECT_EQ(R(0x003600 + i), RomByte(i)) << i;
    EXPECT_EQ(R(0x003710 + i), uint8_t((0x10 + i) * 3)) << i;  // $40:8010 is BW-RAM $0010 modulo its size
  }
  EXPECT_EQ(regs().dma_count, 0);
  EXPECT_EQ(regs().dma_flag, 1);
  EXPECT_EQ(regs().dma_src, 0x408020u);  // addresses stay advanced
}

// A DMA that does not touch the memory the SA-1 runs from goes on beside
// it: from ROM code a DMA between I-RAM and BW-RAM costs the CPU nothing
// (it counts on while the DMA runs), and the end flag comes when the DMA's
// two cycles a byte have passed; one from ROM makes the CPU wait it out.
TEST_F(Sa1Test, DmaBetweenRamsRunsBesideACpuOnRom) {
  for (const bool from_rom : {false, true}) {
    SCOPED_TRACE(from_rom ? "ROM to BW-RAM" : "I-RAM to BW-RAM");
    const Asm816Program p = asm816_assemble(std::string(R"(
          clc
          xce
          sep #$30
          lda #$FF
          sta $222A       ; I-RAM writes
          lda #$80
          sta $2227       ; BW-RAM writes
          lda #16
          sta $2238
          stz $2239
          stz $2232       ; source: I-RAM $000, or ROM $00:8000
          lda #)") + (from_rom ? "$80" : "$30") + R"(
          sta $2233
          stz $2234
          lda #)" + (from_rom ? "$84" : "$86") + R"(
          sta $2230       ; DMA on, to BW-RAM
          stz $2235
          stz $2236
      d1: stz $2237       ; starts it
      d2: lda $2301
          sta $3200       ; the end flag just after the start
          ldx #0
      w:  inx             ; counting while it runs
          lda $2301
          and #$20
          beq w
          stx $3201
      l:  bra l
    )", 0x008000);
    ASSERT_TRUE(p.ok()) << p.error;
    p.write([&](uint32_t at, uint8_t v) { rom_[at & 0x7FFF] = v; });
    Load();
    for (uint32_t i = 0; i < 16; i++) sa1_->iram[i] = uint8_t(0xA0 + i);
    ClockLog log;
    const uint32_t pcs[] = {p.label("d1"), p.label("d2")};
    ASSERT_EQ(sa1_set_observer(sa1_, pcs, 2, ClockLog::note, &log), 1);
    cart_note_cpu_bus(cart_, 0x7E, 0);
    W16(0x002203, 0x8000);
    W(0x002200, 0x00);
    Run(4000);
    EXPECT_EQ(log.between(pcs[0], pcs[1]), (4u + (from_rom ? 2 * 16 : 0)) * 2) << "STZ abs, and the DMA's time";
    EXPECT_EQ(sa1_->iram[0x200] & 0x20, from_rom ? 0x20 : 0) << "the end flag just after the start";
    if (from_rom) EXPECT_EQ(sa1_->iram[0x201], 1) << "the DMA was over when the count began";
    else EXPECT_GE(sa1_->iram[0x201], 2) << "the CPU counted while the DMA ran";
    for (uint32_t i = 0; i < 16; i++)
      EXPECT_EQ(cart_->sram[i], from_rom ? rom_[i] : uint8_t(0xA0 + i)) << i;
    EXPECT_EQ(regs().dma_flag, 1);
    EXPECT_EQ(regs().dma_cycles_left, 0u);
    EXPECT_EQ(sa1_set_observer(sa1_, nullptr, 0, nullptr, nullptr), 1);
  }
}

// ---------------------------------------------------------------- messages and interrupts

TEST_F(Sa1Test, InterruptsBothWaysWithVectorOverrides) {
  Load();
  // The SA-1 takes the SNES's IRQ through its own IRQ vector ($2207), acks
  // it, and answers with an IRQ to the SNES carrying message 5 and the SNES
  // IRQ vector $ABCD in place of the ROM's.
  const Asm816Program p = StartInIram(R"(
        lda #$FF
        sta $222A
        lda #$80        ; IRQ from the SNES enabled
        sta $220A
        cli
    l:  bra l
    irq: lda $2301
        sta $3100
        lda #$80
        sta $220B       ; ack
        lda #$CD
        sta $220E
        lda #$AB
        sta $220F
        lda #$C5        ; IRQ to the SNES, IRQ vector override, message 5
        sta $2209
        rti
  )");
  W16(0x002207, uint16_t(p.label("irq")));
  Run(2000);
  W(0x002201, 0x80);  // SNES: SA-1 IRQs enabled
  EXPECT_EQ(sa1_cpu_irq_pending(sa1_), 0);
  W(0x002200, 0x83);  // IRQ to the SA-1, message 3
  Run(2000);
  EXPECT_EQ(R(0x003100), 0x83);  // the SA-1 saw the IRQ flag and the message
  EXPECT_EQ(sa1_cpu_irq_pending(sa1_), 1);
  EXPECT_EQ(R(0x002300), 0xC5);  // flag, IRQ override, message 5
  EXPECT_EQ(R(0x00FFEE), 0xCD);
  EXPECT_EQ(R(0x80FFEF), 0xAB);
  EXPECT_EQ(R(0x00FFEA), RomByte(0x7FEA));  // no NMI override
  EXPECT_EQ(cart_getRomPtr(cart_, 0x00, 0xFFEE), nullptr);
  EXPECT_NE(cart_getRomPtr(cart_, 0x00, 0xFFEA), nullptr);
  W(0x002202, 0x80);  // ack
  EXPECT_EQ(sa1_cpu_irq_pending(sa1_), 0);
  EXPECT_EQ(R(0x002300), 0x45);
}

// The board's copy of the IRQ line, which the CPU side polls after every
// step, against the line itself through every way the flags and enables
// change: both sides' register writes, the character conversion's flag, a
// snapshot load and a reset.
TEST_F(Sa1Test, BoardsIrqLineFollowsEveryChangeOfTheLine) {
  Load();
  struct Case {
    const char* what;
    bool sa1_side;
    uint32_t address;
    uint8_t value;
    uint8_t line;
  };
  const Case cases[] = {
      {"SA-1 raises its IRQ, not enabled", true, 0x002209, 0x80, 0},
      {"enabled", false, 0x002201, 0x80, 1},
      {"acked", false, 0x002202, 0x80, 0},
      {"raised again", true, 0x002209, 0x80, 1},
      {"disabled, the flag kept", false, 0x002201, 0x00, 0},
      {"conversion IRQ enabled, none raised", false, 0x002201, 0x20, 0},
      {"conversion set up (type 1, character mode)", true, 0x002230, 0xB0, 0},
      {"conversion started: its flag", true, 0x002236, 0x00, 1},
      {"conversion acked", false, 0x002202, 0x20, 0},
      {"both enabled, the SA-1's flag still up", false, 0x002201, 0xA0, 1},
  };
  for (const Case& c : cases) {
    if (c.sa1_side) SW(c.address, c.value);
    else W(c.address, c.value);
    EXPECT_EQ(cart_->sa1_irq_line, c.line) << c.what;
    EXPECT_EQ(cart_->sa1_irq_line, sa1_cpu_irq_pending(sa1_)) << c.what;
  }
  std::vector<uint8_t> image(kSa1SnapshotBytes + 64);
  StateStream out = StateStreamMemory(image.data(), image.size(), true);
  sa1_saveload(sa1_, &out);
  W(0x002202, 0x80);
  EXPECT_EQ(cart_->sa1_irq_line, 0);
  StateStream in = StateStreamMemory(image.data(), image.size(), false);
  sa1_saveload(sa1_, &in);
  EXPECT_EQ(cart_->sa1_irq_line, 1) << "the loaded flags";
  sa1_reset(sa1_);
  EXPECT_EQ(cart_->sa1_irq_line, 0) << "reset";
  EXPECT_EQ(sa1_cpu_irq_pending(sa1_), 0);
}

TEST_F(Sa1Test, NmiIsTakenOncePerRequestThroughItsOwnVector) {
  Load();
  // The handler counts and leaves the flag set the first two times.
  const Asm816Program p = StartInIram(R"(
        lda #$FF
        sta $222A
        lda #$10
        sta $220A
    l:  bra l
    nmi: inc $3200
        lda $3200
        cmp #3
        bne done
        lda #$10
        sta $220B
    done: rti
  )");
  W16(0x002205, uint16_t(p.label("nmi")));
  Run(1000);
  for (int request = 1; request <= 3; request++) {
    W(0x002200, 0x10);
    Run(5000);
    EXPECT_EQ(R(0x003200), request);
    EXPECT_EQ(regs().nmi_from_snes_flag, request < 3) << request;
  }
}

TEST_F(Sa1Test, RegisterReads) {
  Load();
  SW(0x00220A, 0xF0);
  W(0x002200, 0xB7);  // IRQ and NMI to the SA-1, message 7 (the SA-1 stays in reset)
  EXPECT_EQ(SR(0x002301), 0x97);
  SW(0x00220B, 0xF0);
  EXPECT_EQ(SR(0x002301), 0x07);
  SW(0x002209, 0x5A);  // overrides, message $A
  EXPECT_EQ(R(0x002300), 0x5A);
  EXPECT_EQ(R(0x002301), 0xFF);  // not a SNES register: open bus
  EXPECT_EQ(SR(0x002300), 0xFF);  // not an SA-1 register
  EXPECT_EQ(SR(0x0023FF), 0xFF);
  EXPECT_EQ(R(0x002250), 0xFF);
  // No version code answers at $230E: the SA-1 reads it as it reads $230F,
  // the SNES side sees open bus (what the speed test's "SA-1 VER: ----h"
  // shows on a real board).
  EXPECT_EQ(SR(0x00230E), SR(0x00230F));
  EXPECT_EQ(sa1_cpu_read(sa1_, 0x00, 0x230E, 0x42), 0x42);
}

// ---------------------------------------------------------------- timer

TEST_F(Sa1Test, TimerRaisesItsFlagInHvAndLinearMode) {
  struct Case {
    uint8_t control;  // $2210
    uint16_t h, v;
    uint64_t at;  // timer counts to the flag
  } cases[] = {
      {0x01, 100, 0, 400},            // H only: H x 4
      {0x02, 0, 2, 2 * 1364},         // V only: line start
      {0x03, 10, 1, 1364 + 40},       // both
      {0x82, 0, 1, 2048},             // linear, V only: 2048 counts per line
      {0x83, 300, 1, 2048 + 1200},    // linear, both
  };
  for (const Case& c : cases) {
    Load();
    SW(0x002210, c.control);
    SW16(0x002212, c.h);
    SW16(0x002214, c.v);
    SW(0x002211, 0);  // timer to 0
    Run(c.at - 2);
    EXPECT_EQ(SR(0x002301) & 0x40, 0) << int(c.control) << " early";
    Run(2);
    EXPECT_EQ(SR(0x002301) & 0x40, 0x40) << int(c.control) << " at " << c.at;
  }
  // The latch reads H in dots.
  Load();
  Run(1364 + 400);
  EXPECT_EQ(SR(0x002302), 100);  // latches H in dots and V
  EXPECT_EQ(SR(0x002303), 0);
  EXPECT_EQ(SR(0x002304), 1);
}

// The timer moves a stretch of counts at once; its flag and position must be
// those of counting one at a time, in every mode, across line and frame
// ends and with a match position past the line.
TEST_F(Sa1Test, TimerStretchesMatchCountingOneAtATime) {
  Load();
  std::mt19937 rng(67);
  for (int round = 0; round < 20000; round++) {
    const bool linear = rng() & 1;
    const uint32_t h_limit = linear ? 2048 : 1364;
    Sa1Regs& r = sa1_->regs;
    r.timer_linear = linear;
    r.timer_h_en = rng() & 1;
    r.timer_v_en = rng() & 1;
    r.timer_h_pos = uint16_t(rng() % 4 == 0 ? rng() % 700 : rng() % (h_limit / 4));
    r.timer_v_pos = uint16_t(rng() % 4 == 0 ? rng() % 512 : rng() % 4 + (rng() & 1) * 259);
    r.timer_flag = 0;
    sa1_->timer_h = rng() % 8 == 0 ? h_limit - 1 - rng() % 8 : rng() % h_limit;
    sa1_->timer_v = uint16_t(rng() % 4 == 0 ? r.timer_v_pos + (rng() & 1) : rng() % (linear ? 512 : 262));
    if (!linear && sa1_->timer_v >= 262) sa1_->timer_v = 261;
    sa1_->timer_v &= 0x1FF;
    const uint64_t n = rng() % 16 == 0 ? rng() % 5000 : rng() % 40 + 1;
    // Counting one at a time.
    uint32_t h = sa1_->timer_h;
    uint16_t v = sa1_->timer_v;
    bool flag = false;
    for (uint64_t i = 0; i < n; i++) {
      if (++h >= h_limit) {
        h = 0;
        v = linear ? uint16_t((v + 1) & 0x1FF) : (v >= 261 ? 0 : uint16_t(v + 1));
      }
      const uint32_t h_match = uint32_t(r.timer_h_pos) * 4;
      if (r.timer_h_en && r.timer_v_en) flag |= h == h_match && v == r.timer_v_pos;
      else if (r.timer_h_en) flag |= h == h_match;
      else if (r.timer_v_en) flag |= h == 0 && v == r.timer_v_pos;
    }
    const uint32_t h0 = sa1_->timer_h;
    const uint16_t v0 = sa1_->timer_v;
    sa1_timer_advance(sa1_, n);
    ASSERT_EQ(sa1_->timer_h, h) << "from " << h0 << "," << v0 << " by " << n << (linear ? " linear" : "");
    ASSERT_EQ(sa1_->timer_v, v) << "from " << h0 << "," << v0 << " by " << n;
    ASSERT_EQ(r.timer_flag, flag) << "from " << h0 << "," << v0 << " by " << n << " h_en " << int(r.timer_h_en)
                                  << " v_en " << int(r.timer_v_en) << " at " << r.timer_h_pos << "," << r.timer_v_pos;
  }
}

// A program that reads the timer's latch all along (no pass repeats): its
// latched H/V positions and the timer itself come out the same stepping
// and the short way, also after linear mode has counted V past the last
// line of H/V mode and the program goes on in H/V mode from there.
TEST_F(Sa1Test, TimerLatchReadsAgreeWithSteppingPastTheLastLine) {
  auto run = [&](bool stepwise, uint64_t linear_clocks) {
    sa1_set_stepwise(stepwise);
    clock_ = 0;
    Load();
    StartInIram(R"(
        lda #$FF
        sta $222A
    l:  lda $2302
        sta $3301
        lda $2304
        sta $3302
        lda $2305
        sta $3303
        inc $3300
        bra l
    )");
    std::vector<uint32_t> seen;
    SW(0x002210, 0x80);  // linear
    Run(linear_clocks);
    seen.push_back(uint32_t(sa1_->timer_v) << 16 | sa1_->timer_h);
    SW(0x002210, 0x00);  // H/V, V where linear mode left it
    for (int i = 0; i < 40; i++) {
      Run(700 + 37 * i);
      seen.push_back(uint32_t(sa1_->timer_v) << 16 | sa1_->timer_h);
      for (uint32_t a = 0x3300; a <= 0x3303; a++) seen.push_back(R(a));
    }
    sa1_set_stepwise(false);
    return seen;
  };
  // Linear mode's V past 261, its H on either side of H/V mode's line end.
  for (uint64_t linear_clocks : {2048ull * 300 + 200, 2048ull * 300 + 1500, 2048ull * 270 + 900}) {
    SCOPED_TRACE(linear_clocks);
    const std::vector<uint32_t> stepped = run(true, linear_clocks);
    const std::vector<uint32_t> fast = run(false, linear_clocks);
    EXPECT_GT(stepped[0] >> 16, 261u);
    EXPECT_EQ(stepped, fast);
  }
}

TEST_F(Sa1Test, TimerIrqReachesTheSa1Cpu) {
  Load();
  const Asm816Program p = StartInIram(R"(
        lda #$FF
        sta $222A
        lda #$40
        sta $220A
        lda #$01
        sta $2210
        cli
    l:  bra l
    irq: lda #$40
        sta $220B
        inc $3300
        rti
  )");
  W16(0x002207, uint16_t(p.label("irq")));
  SW16(0x002212, 0);  // H position 0: once per line
  Run(1364 * 5 + 200);
  EXPECT_GE(R(0x003300), 4);
  EXPECT_LE(R(0x003300), 6);
}

// ---------------------------------------------------------------- the shortcuts against stepping

// What one run leaves, step by step or the short way: after every action of
// the CPU's script the SA-1's clock, instruction count, bus latch and last
// waits, and what the CPU then reads (I-RAM the SA-1 counts in, its status,
// its IRQ line), then the SA-1's snapshot and BW-RAM.
struct RunTrace {
  std::vector<uint64_t> after_each;
  std::vector<uint64_t> burst_reads;  // what the CPU read inside its bursts of steps
  std::vector<uint8_t> end_state;
  std::vector<uint8_t> snapshots;  // taken amid the script
  int behind = 0;  // actions after which the SA-1 stood behind its syncs (not stepping)
  bool operator==(const RunTrace&) const = default;
};

// Programs that idle where a pass repeats itself (a branch, BRL, JMP or JML
// to itself, WAI, STP) and are woken by every interrupt source: the CPU's
// IRQ and NMI, the timer in both modes and the end of a DMA running beside
// the core; one that reads ROM and BW-RAM all along, which the short
// way reads in line (the stepping way through the bus callbacks); and one
// that counts along without a pass that repeats, which the short way runs
// as one stretch up to a store to the registers or a WAI.
struct IdleProgram {
  const char* name;
  uint32_t origin;  // I-RAM $3000 or ROM $00:8000
  const char* source;
};

const IdleProgram kIdlePrograms[] = {
    {"a loop of register instructions in ROM, its index width flipped by the handler", 0x008000, R"(
        lda #$FF
        sta $222A
        lda #$80
        sta $220A
        clc
        xce
        rep #$30
        .a16
        .i16
        ldx #$1234
        cli
    l:  adc #$1234
        sbc #$0F01
        eor #$5555
        ora #$0003
        and #$7FFF
        cmp #$4000
        inx
        dey
        txy
        asl a
        rol a
        clc
        xba
        jmp l
    irq: sep #$20
        .a8
        lda #$80
        sta $220B
        inc $3300
        lda 1,s
        eor #$11        ; X and C flipped for the return
        sta 1,s
        rep #$20
        .a16
        rti
    nmi: rti
  )"},
    {"a loop of register instructions in I-RAM whose operand the handler changes, then in decimal", 0x003000, R"(
        bra start
    l:  adc #$11        ; its operand at $3003
        ldx #$05
        cpx #$04
        ldy #$80
        cpy #$7F
        ror a
        lsr a
        dec a
        inc a
        dex
        tya
        tay
        sec
        clv
        nop
        bra l
    start: lda #$FF
        sta $222A
        lda #$80
        sta $220A
        clc
        xce
        cli
        brl l
    irq: pha
        lda #$80
        sta $220B
        inc $3301
        lda $3301
        and #3
        bne keep
        inc $3003       ; every fourth IRQ
    keep: cmp #2
        bne back
        lda 2,s         ; two IRQs later decimal (or binary again) for the return
        eor #$08
        sta 2,s
    back: pla
        rti
    nmi: rti
  )"},
    {"BRA to itself, the CPU's IRQ", 0x003000, R"(
        lda #$FF
        sta $222A
        lda #$80
        sta $220A
        cli
    l:  bra l
    irq: inc $3300
        lda #$80
        sta $220B
        lda #$80
        sta $2209       ; an IRQ back to the CPU
        rti
    nmi: rti
  )"},
    {"WAI, the timer at a line and dot, and the CPU's NMI", 0x003000, R"(
        lda #$FF
        sta $222A
        lda #$D0        ; the CPU's IRQ, the timer, the CPU's NMI
        sta $220A
        lda #$40
        sta $2212
        stz $2213
        lda #$05
        sta $2214
        stz $2215
        lda #$03        ; H and V
        sta $2210
        cli
    l:  wai
        bra l
    irq: inc $3301
        lda #$C0
        sta $220B
        rti
    nmi: inc $3302
        lda #$10
        sta $220B
        rti
  )"},
    {"JMP to itself in ROM, a DMA beside it ending in an IRQ", 0x008000, R"(
        lda #$FF
        sta $222A
        lda #$80
        sta $2227
        lda #$A0        ; the CPU's IRQ, the DMA's end
        sta $220A
        lda #$40
        sta $2238
        stz $2239
        stz $2232
        lda #$31
        sta $2233
        stz $2234
        lda #$86        ; I-RAM to BW-RAM
        sta $2230
        stz $2235
        stz $2236
        stz $2237
        cli
    l:  jmp l
    irq: inc $3303
        lda #$A0
        sta $220B
        stz $2237       ; the DMA again
        rti
    nmi: rti
  )"},
    {"a branch taken to itself, the timer linear and by lines, then STP", 0x008000, R"(
        lda #$FF
        sta $222A
        lda #$40
        sta $220A
        lda #$3F
        sta $2212
        stz $2213
        lda #$82        ; linear, V only
        sta $2210
        lda #$02
        sta $2214
        stz $2215
        cli
        lda #0
    l:  beq l
    irq: inc $3304
        lda #$40
        sta $220B
        lda $3304
        cmp #5
        bne back
        stz $220A       ; no more interrupts
        stp
    back: lda #0
        rti
    nmi: rti
  )"},
    {"reads of ROM and BW-RAM, bytes and words, beside the CPU's IRQ", 0x008000, R"(
        lda #$FF
        sta $222A
        lda #$80
        sta $220A
        cli
    l:  lda $6010       ; BW-RAM through the window
        lda $400020
        lda $8001       ; ROM data
        rep #$20
        lda $401FFF     ; a word across BW-RAM's end
        lda $600E
        lda $9FFF       ; a word across an 8 KiB page
        adc $C00010
        sep #$20
        bra l
    irq: inc $3300
        lda #$80
        sta $220B
        rti
    nmi: rti
  )"},
    {"a counting loop from ROM: I-RAM stores, the timer's latch, an IRQ to the CPU, WAI", 0x008000, R"(
        lda #$FF
        sta $222A
        lda #$80
        sta $220A
        cli
    l:  inc $3300
        lda $2302       ; the timer counts on unmatched: its latch
        sta $3301
        lda $2304
        sta $3302
        lda $3300
        and #$3F
        bne l
        lda #$80
        sta $2209       ; an IRQ to the CPU now and then
        wai
        jmp l
    irq: inc $3303
        lda #$80
        sta $220B
        rti
    nmi: rti
  )"},
    {"BRL and JML to themselves, the timer by dots", 0x008000, R"(
        lda #$FF
        sta $222A
        lda #$C0
        sta $220A
        lda #$01        ; H only
        sta $2210
        lda #$10
        sta $2212
        stz $2213
        cli
    l:  brl l
    irq: lda $2301
        sta $220B
        inc $3305
        lda $3305
        and #1
        beq back
        pla
        pla
        pla
        cli
        jml far
    back: rti
    far: jml far
    nmi: rti
  )"},
};

TEST_F(Sa1Test, PassesThatRepeatRunAtOnceAsSteppingThemDoes) {
  auto run = [&](const IdleProgram& prog, bool stepwise, uint32_t seed) {
    sa1_set_stepwise(stepwise);
    RunTrace trace;
    clock_ = 0;
    cart_note_cpu_bus(cart_, 0x7E, 0);
    if (prog.origin == 0x003000) {
      Load();
      const Asm816Program p = StartInIram(prog.source);
      W16(0x002207, uint16_t(p.label("irq")));
      W16(0x002205, uint16_t(p.label("nmi")));
    } else {
      PutRom(prog.origin, prog.source);
      const Asm816Program p = asm816_assemble(prog.source, prog.origin);
      Load();
      W(0x002229, 0xFF);
      W16(0x002207, uint16_t(p.label("irq")));
      W16(0x002205, uint16_t(p.label("nmi")));
      W16(0x002203, uint16_t(prog.origin));
      W(0x002200, 0x00);
    }
    W(0x002201, 0x80);
    uint64_t insns_before = 0, cycles_before = 0;
    for (uint32_t page : {0x30u, 0x31u, 0x80u, 0x81u, 0x82u}) {
      insns_before += interp816_page_insns(page);
      cycles_before += interp816_page_cycles(page);
    }
    std::mt19937 rng(seed);
    const uint32_t buses[] = {0x7E1000, 0x008123, 0x003010, 0x006000, 0x400010, 0x018000};
    for (int action = 0; action < 600; action++) {
      switch (rng() % 12) {
        case 0: W(0x002200, uint8_t(0x80 | (rng() & 15))); break;  // an IRQ
        case 1: W(0x002200, 0x10); break;                           // an NMI
        case 2: W(0x002202, 0x80); break;                           // the SA-1's IRQ taken
        case 3: {
          const uint32_t bus = buses[rng() % std::size(buses)];
          cart_note_cpu_bus(cart_, uint8_t(bus >> 16), uint16_t(bus));
          break;
        }
        case 4:
          cart_cpu_refresh(cart_, clock_, clock_ + 40);
          clock_ += 40;
          break;
        case 5:
          cart_cpu_dma(cart_, 1);
          Run(8 + rng() % 2000);
          cart_cpu_dma(cart_, 0);
          break;
        case 6: W(0x003380, uint8_t(rng())); break;
        case 8: {
          // A snapshot taken and put back between two syncs.
          Run(1 + rng() % 300);
          std::vector<uint8_t> image(kSa1SnapshotBytes);
          StateStream out = StateStreamMemory(image.data(), image.size(), true);
          sa1_saveload(sa1_, &out);
          trace.snapshots.insert(trace.snapshots.end(), image.begin(), image.end());
          StateStream in = StateStreamMemory(image.data(), image.size(), false);
          sa1_saveload(sa1_, &in);
          break;
        }
        case 7:
          // A burst of the CPU's steps, each on one of the buses, with its
          // reads of ROM (which leave the open bus in the SA-1's latch),
          // of I-RAM and its status, and polls of the IRQ line between.
          for (int n = 1 + int(rng() % 40); n > 0; n--) {
            const uint32_t bus = buses[rng() % std::size(buses)];
            cart_note_cpu_bus(cart_, uint8_t(bus >> 16), uint16_t(bus));
            Run(1 + rng() % 90);
            switch (rng() % 5) {
              case 0: trace.burst_reads.push_back(R(0x008000 | (rng() & 0x7FFF))); break;
              case 1: trace.burst_reads.push_back(R(0x003300 + rng() % 6)); break;
              case 2: trace.burst_reads.push_back(R(0x002300)); break;
              case 3: trace.burst_reads.push_back(uint64_t(sa1_cpu_irq_pending(sa1_))); break;
              default: break;
            }
          }
          break;
        default: Run(1 + (rng() % 8 == 0 ? rng() % 60000 : rng() % 3000)); break;
      }
      if (sa1_->behind) trace.behind++;
      trace.after_each.push_back(sa1_master_clock(sa1_));
      trace.after_each.push_back(sa1_instructions_executed(sa1_));
      trace.after_each.push_back(uint64_t(sa1_->bus_latch) << 32 | sa1_->wait_cycles);  // before the CPU's reads
      trace.after_each.push_back(uint64_t(R(0x002300)) << 8 | uint64_t(sa1_cpu_irq_pending(sa1_)));
      for (uint32_t a = 0x3300; a <= 0x3305; a++) trace.after_each.push_back(R(a));
      // The core's statistics of the program's pages (passes run at once
      // count there too), since the run began.
      uint64_t insns = 0, cycles = 0;
      for (uint32_t page : {0x30u, 0x31u, 0x80u, 0x81u, 0x82u}) {
        insns += interp816_page_insns(page);
        cycles += interp816_page_cycles(page);
      }
      trace.after_each.push_back(insns - insns_before);
      trace.after_each.push_back(cycles - cycles_before);
    }
    trace.end_state.resize(kSa1SnapshotBytes);
    StateStream out = StateStreamMemory(trace.end_state.data(), trace.end_state.size(), true);
    sa1_saveload(sa1_, &out);
    trace.end_state.insert(trace.end_state.end(), cart_->sram, cart_->sram + 0x2000);
    sa1_set_stepwise(false);
    return trace;
  };
  int behind = 0;
  for (const IdleProgram& prog : kIdlePrograms) {
    for (uint32_t seed : {1u, 2u, 3u}) {
      SCOPED_TRACE(std::string(prog.name) + ", script " + std::to_string(seed));
      const RunTrace stepped = run(prog, true, seed);
      const RunTrace fast = run(prog, false, seed);
      EXPECT_EQ(stepped.behind, 0);
      behind += fast.behind;
      ASSERT_EQ(stepped.after_each.size(), fast.after_each.size());
      for (size_t i = 0; i < stepped.after_each.size(); i++)
        ASSERT_EQ(stepped.after_each[i], fast.after_each[i]) << "action " << i / 12 << ", value " << i % 12;
      EXPECT_EQ(stepped.burst_reads, fast.burst_reads);
      EXPECT_TRUE(stepped.snapshots == fast.snapshots);
      EXPECT_TRUE(stepped.end_state == fast.end_state);
      // The program was woken: its handler counted.
      uint32_t woken = 0;
      for (uint32_t a = 0x300; a <= 0x305; a++) woken += sa1_->iram[a];
      EXPECT_GT(woken, 0u);
    }
  }
  // The scripts merged syncs (the SA-1 left behind them) often enough to
  // have tried every action on an SA-1 so left.
  EXPECT_GT(behind, 100);
}

// A loop in I-RAM whose operands the CPU rewrites between syncs a few
// steps long, so that many a store falls while the loop is being seen or
// run at once: every state the SA-1 leaves is the stepping one.
TEST_F(Sa1Test, ALoopWhoseBytesTheCpuRewritesRunsAsSteppingIt) {
  auto run = [&](bool stepwise) {
    sa1_set_stepwise(stepwise);
    clock_ = 0;
    Load();
    StartInIram(R"(
        clc
        xce
    l:  adc #$01        ; its operand at $3003
        inx
        adc #$02        ; its operand at $3006
        tay
        bra l
    )");
    std::vector<uint8_t> trace;
    std::vector<uint8_t> image(kSa1SnapshotBytes);
    for (uint32_t i = 0; i < 4000; i++) {
      Run(2 + i % 7 + (i % 97 == 0 ? 500 : 0));
      if (i % 5 == 0) W(i & 8 ? 0x003006 : 0x003003, uint8_t(i >> 3));
      if (i % 50 == 0) {
        StateStream out = StateStreamMemory(image.data(), image.size(), true);
        sa1_saveload(sa1_, &out);
        trace.insert(trace.end(), image.begin(), image.end());
      }
    }
    sa1_set_stepwise(false);
    return trace;
  };
  const std::vector<uint8_t> stepped = run(true);
  const std::vector<uint8_t> fast = run(false);
  ASSERT_EQ(stepped.size(), fast.size());
  for (size_t i = 0; i < stepped.size(); i++)
    ASSERT_EQ(stepped[i], fast[i]) << "snapshot " << i / kSa1SnapshotBytes << ", byte " << i % kSa1SnapshotBytes;
}

// ---------------------------------------------------------------- protection and mapping

TEST_F(Sa1Test, BwramWriteProtection) {
  struct Case {
    uint8_t snes_we, sa1_we, code;
    uint32_t address;
    bool stored;
  } cases[] = {
      {0, 0, 15, 0x1FFF, false}, {0, 0, 0, 0x00FF, false}, {0, 0, 0, 0x0100, true},
      {0, 0, 4, 0x0FFF, false},  {0, 0, 4, 0x1000, true},  {1, 0, 15, 0x0000, true},
      {0, 1, 15, 0x0000, true},  {1, 1, 0, 0x0000, true},
  };
  for (const Case& c : cases) {
    for (int who = 0; who < 3; who++) {  // SNES, SA-1, DMA
      Load();
      W(0x002226, uint8_t(c.snes_we << 7));
      SW(0x002227, uint8_t(c.sa1_we << 7));
      W(0x002228, c.code);
      if (who == 0) {
        W(0x400000 + c.address, 0x5A);
      } else if (who == 1) {
        SW(0x400000 + c.address, 0x5A);
      } else {
        sa1_->iram[0] = 0x5A;
        SW(0x002230, 0x86);  // DMA, I-RAM to BW-RAM
        SW16(0x002238, 1);
        SW16(0x002232, 0x0000);
        SW(0x002234, 0);
        SW16(0x002235, uint16_t(c.address));
        SW(0x002237, 0x40);
      }
      EXPECT_EQ(cart_->sram[c.address] == 0x5A, c.stored)
          << "who " << who << " we " << int(c.snes_we) << int(c.sa1_we) << " code " << int(c.code) << " at "
          << std::hex << c.address;
    }
  }
}

TEST_F(Sa1Test, IramPagesNeedTheirWriteEnableBits) {
  Load();
  W(0x002229, 0x08);  // SNES: page 3 only
  W(0x003300, 1);
  W(0x003200, 2);
  EXPECT_EQ(R(0x003300), 1);
  EXPECT_EQ(R(0x003200), 0);
  SW(0x00222A, 0x20);  // SA-1: page 5 only, seen at $0500 and $3500
  SW(0x000500, 3);
  SW(0x003501, 4);
  SW(0x000400, 5);
  EXPECT_EQ(R(0x003500), 3);
  EXPECT_EQ(R(0x003501), 4);
  EXPECT_EQ(SR(0x000400), 0);
}

TEST_F(Sa1Test, SuperMmcWithAndWithoutEnable) {
  rom_.resize(8 << 20);
  for (uint32_t i = 0; i < rom_.size(); i++) rom_[i] = RomByte(i);
  Load();
  struct Probe {
    uint32_t address;
    uint32_t rom;
  };
  // After reset: blocks 0-3, mapping off: LoROM banks linear, $C0-$FF by block.
  for (Probe p : {Probe{0x008000, 0x000000}, {0x208000, 0x100000}, {0x808000, 0x200000}, {0xA08000, 0x300000},
                  {0xBFFFFF, 0x3FFFFF}, {0xC00000, 0x000000}, {0xD12345, 0x112345}, {0xFFFFFF, 0x3FFFFF}}) {
    EXPECT_EQ(R(p.address), RomByte(p.rom)) << std::hex << p.address;
    EXPECT_EQ(SR(p.address), RomByte(p.rom)) << std::hex << p.address;
  }
  // Blocks 7, 6, 5, 4 without the enable bit: only $C0-$FF follow.
  for (int i = 0; i < 4; i++) W(0x002220 + uint32_t(i), uint8_t(7 - i));
  for (Probe p : {Probe{0x008000, 0x000000}, {0x808000, 0x200000}, {0xC00000, 0x700000}, {0xF00001, 0x400001}})
    EXPECT_EQ(R(p.address), RomByte(p.rom)) << std::hex << p.address;
  // With the enable bit the LoROM banks follow too.
  for (int i = 0; i < 4; i++) W(0x002220 + uint32_t(i), uint8_t(0x80 | (7 - i)));
  for (Probe p : {Probe{0x008000, 0x700000}, {0x3FFFFF, 0x6FFFFF}, {0x808000, 0x500000}, {0xA08000, 0x400000}}) {
    EXPECT_EQ(R(p.address), RomByte(p.rom)) << std::hex << p.address;
    EXPECT_EQ(*cart_getRomPtr(cart_, uint8_t(p.address >> 16), uint16_t(p.address)), RomByte(p.rom));
  }
  EXPECT_EQ(R(0x700000), 0xFF);  // not mapped: open bus
  EXPECT_EQ(cart_getRomPtr(cart_, 0x70, 0x0000), nullptr);
}

// The SA-1 reads ROM, I-RAM and plain BW-RAM through a page table that the
// mapping registers rebuild; the decoder behind it must answer the same
// byte, wait and latch for every page, whatever the memories' sizes, the
// Super MMC, the SA-1's window and where the CPU is.
TEST_F(Sa1Test, PagedReadsAgreeWithTheDecoder) {
  struct Board {
    uint32_t rom_size, bwram_size;
  } boards[] = {{1 << 20, 0x2000}, {0x180000, 0x2C00}, {0x400, 0x400}, {0x2C00, 0}, {4 << 20, 0x40000}};
  std::mt19937 rng(68);
  for (const Board& board : boards) {
    rom_.assign(board.rom_size, 0);
    for (uint32_t i = 0; i < board.rom_size; i++) rom_[i] = RomByte(i * 7 + 3);
    Load(board.bwram_size);
    for (uint32_t i = 0; i < board.bwram_size; i++) cart_->sram[i] = uint8_t(rng());
    for (int i = 0; i < 2048; i++) SW(uint32_t(i), uint8_t(rng()));  // I-RAM (write enables aside)
    for (uint32_t i = 0; i < 2048; i++) sa1_->iram[i] = uint8_t(rng());
    struct Setting {
      uint8_t mmc[4], window;  // $2220-$2223, $2225
      uint32_t cpu_at;         // the CPU's latest bus address
    } settings[] = {
        {{0x00, 0x01, 0x02, 0x03}, 0x00, 0x7E0000},  // after reset, the CPU in work RAM
        {{0x87, 0x86, 0x05, 0x84}, 0x03, 0x008000},  // mapped blocks, the CPU on ROM
        {{0x81, 0x80, 0x83, 0x82}, 0x1F, 0x003100},  // the CPU on I-RAM
        {{0x02, 0x03, 0x00, 0x01}, 0x85, 0x406000},  // the window in bitmap view, the CPU on BW-RAM
        {{0x80, 0x80, 0x80, 0x80}, 0x7F, 0x006000},
    };
    for (const Setting& set : settings) {
      for (int i = 0; i < 4; i++) W(0x002220 + uint32_t(i), set.mmc[i]);
      SW(0x002225, set.window);
      sa1_set_cpu_bus_address(sa1_, set.cpu_at);
      for (uint32_t page = 0; page < kSa1Pages; page++) {
        for (uint32_t at : {0u, 1u, 0x7FFu, uint32_t(rng() & 0x7FF)}) {
          const uint32_t address = page << kSa1PageShift | at;
          sa1_->bus_latch = 0x5A;
          sa1_->wait_cycles = 0;
          const uint8_t paged = SR(address);
          const uint32_t paged_wait = sa1_->wait_cycles;
          const uint8_t paged_rom = sa1_rom_read(sa1_, uint8_t(address >> 16), uint16_t(address), 0x33, true);
          // The same read with every page sent to the decoder.
          const std::vector<uint8_t> kinds(sa1_->page_kind, sa1_->page_kind + kSa1Pages);
          memset(sa1_->page_kind, kSa1PageDecode, kSa1Pages);
          sa1_->bus_latch = 0x5A;
          sa1_->wait_cycles = 0;
          const uint8_t decoded = SR(address);
          ASSERT_EQ(paged, decoded) << std::hex << address << " rom " << board.rom_size << " mmc " << int(set.mmc[0]);
          ASSERT_EQ(paged_wait, sa1_->wait_cycles) << std::hex << address;
          ASSERT_EQ(paged_rom, sa1_rom_read(sa1_, uint8_t(address >> 16), uint16_t(address), 0x33, true))
              << std::hex << address;
          memcpy(sa1_->page_kind, kinds.data(), kSa1Pages);
        }
      }
    }
  }
}

TEST_F(Sa1Test, BwramViewsAndPointersStayInside) {
  Load(0x800);  // 2 KB of BW-RAM
  W(0x002224, 0x03);  // SNES window block 3: $6000 = BW-RAM $6000 mod 2 KB
  W(0x002226, 0x80);
  W(0x006001, 0x11);
  EXPECT_EQ(cart_->sram[(3 * 0x2000 + 1) % 0x800], 0x11);
  EXPECT_EQ(cart_getRomPtr(cart_, 0x00, 0x6001), cart_->sram + 1);
  EXPECT_EQ(cart_getRomPtr(cart_, 0x4F, 0xFFFF), cart_->sram + 0x7FF);
  EXPECT_EQ(R(0x4F07FF), 0x00);
  // The SA-1's bitmap view: 4 bits per pixel, pixel 3 is the high nibble of byte 1.
  SW(0x002227, 0x80);
  SW(0x600003, 0xFC);
  EXPECT_EQ(cart_->sram[1], 0xC1);
  EXPECT_EQ(SR(0x600003), 0x0C);
  SW(0x00223F, 0x80);  // 2 bits per pixel: pixel 5 is bits 2-3 of byte 1
  SW(0x600005, 0x01);
  EXPECT_EQ(cart_->sram[1], 0xC5);
  EXPECT_EQ(SR(0x600005), 0x01);
  SW(0x002225, 0x80);  // window in bitmap view, block 0
  EXPECT_EQ(SR(0x006005), 0x01);

  // No BW-RAM: reads are open bus, pointers null, writes go nowhere.
  Load(0);
  EXPECT_EQ(cart_getRomPtr(cart_, 0x00, 0x6000), nullptr);
  EXPECT_EQ(cart_getRomPtr(cart_, 0x40, 0x0000), nullptr);
  W(0x002226, 0x80);
  W(0x400000, 1);
  EXPECT_EQ(R(0x400000), 0xFF);
  EXPECT_EQ(SR(0x400000), 0xFF);  // the bus latch, last set by the SNES read
}

// ---------------------------------------------------------------- arithmetic and bit reader

TEST_F(Sa1Test, ArithmeticUnit) {
  Load();
  auto op = [&](uint8_t mode, int16_t a, uint16_t b) {
    SW(0x002250, mode);
    SW16(0x002251, uint16_t(a));
    SW16(0x002253, b);
  };
  auto result = [&] {
    uint64_t v = 0;
    for (int i = 4; i >= 0; i--) v = v << 8 | SR(0x002306 + uint32_t(i));
    return v;
  };
  op(0, -300, 200);  // multiply
  EXPECT_EQ(result(), uint64_t(uint32_t(-60000)));
  EXPECT_EQ(regs().mb, 0);
  EXPECT_EQ(regs().ma, -300);
  op(1, -7, 2);  // divide: floor
  EXPECT_EQ(result(), (1ull << 16) | 0xFFFC);
  EXPECT_EQ(regs().ma, 0);
  op(1, 1000, 0);  // by zero
  EXPECT_EQ(result(), 0u);
  EXPECT_EQ(regs().ma, 0);
  EXPECT_EQ(regs().mb, 0);
  SW(0x002250, 0x02);  // cumulative sum, cleared by the mode write
  SW16(0x002251, 1000);
  SW16(0x002253, 1000);
  SW16(0x002253, 1000);  // MB again: the sum grows
  EXPECT_EQ(result(), 2000000u);
  EXPECT_EQ(SR(0x00230B), 0x00);
  SW16(0x002251, uint16_t(-3000));
  SW16(0x002253, 1000);  // 2000000 - 3000000 < 0
  EXPECT_EQ(SR(0x00230B), 0x80);
  EXPECT_EQ(result(), uint64_t(-1000000) & 0xFFFFFFFFFFull);
}

TEST_F(Sa1Test, BitReaderWindowAndAdvance) {
  Load();
  // I-RAM: $B4 $A5 $96 $87 at $0100.
  SW(0x00222A, 0xFF);
  for (uint8_t i = 0; i < 4; i++) SW(0x000100 + i, uint8_t(0xB4 - 0x0F * i));
  SW16(0x002259, 0x0100);
  SW(0x00225B, 0x00);
  SW(0x002258, 0x80);  // auto-increment, 16 bits
  EXPECT_EQ(SR(0x00230C), 0xB4);
  EXPECT_EQ(SR(0x00230D), 0xA5);  // advances
  EXPECT_EQ(regs().br_addr, 0x0102u);
  SW(0x002258, 0x03);  // 3 bits at once, no auto-increment
  EXPECT_EQ(regs().br_offset, 3);
  SW(0x002258, 0x80);
  const uint32_t window = (0x96u | 0x87u << 8 | uint32_t(SR(0x000104)) << 16) >> 3;
  EXPECT_EQ(SR(0x00230C), uint8_t(window));
  EXPECT_EQ(SR(0x00230D), uint8_t(window >> 8));
  EXPECT_EQ(regs().br_offset, 3);  // 16 bits from offset 3: offset stays, address +2
  EXPECT_EQ(regs().br_addr, 0x0104u);
  // ROM through the mapping; banks with bit 6 set past $4F read $FF.
  SW16(0x002259, 0x8000);
  SW(0x00225B, 0xC0);
  EXPECT_EQ(regs().br_offset, 0);
  EXPECT_EQ(SR(0x00230C), RomByte(0x8000));
  SW(0x00225B, 0x50);
  EXPECT_EQ(SR(0x00230C), 0xFF);
}

// ---------------------------------------------------------------- character conversion

// A tile of `planes` planes in SNES planar layout at I-RAM `base`: pixel
// (x, y).
uint8_t PlanarPixel(const uint8_t* iram, uint32_t base, int planes, int x, int y) {
  uint8_t v = 0;
  for (int k = 0; k < planes; k++) {
    const uint8_t b = iram[(base + uint32_t(y) * 2 + uint32_t(k & 1) + uint32_t(k >> 1) * 16) & 0x7FF];
    v = uint8_t(v | ((b >> (7 - x)) & 1) << k);
  }
  return v;
}

TEST_F(Sa1Test, TypeTwoConversionFillsTwoTilesFromSixteenRows) {
  for (int depth = 0; depth < 3; depth++) {
    const int planes = 8 >> depth;
    Load();
    std::mt19937 rng{uint32_t(depth)};
    uint8_t pixels[16][8];
    SW(0x002230, 0xA0);  // DMA on, conversion, type 2
    SW(0x002231, uint8_t(depth));
    SW16(0x002235, 0x0213);  // aligned down to the tile size
    for (int y = 0; y < 16; y++) {
      for (int x = 0; x < 8; x++) {
        pixels[y][x] = uint8_t(rng() & ((1u << planes) - 1));
        SW(0x002240 + uint32_t((y & 1) * 8 + x), pixels[y][x]);
      }
    }
    const uint32_t tile = uint32_t(planes) * 8;
    const uint32_t base = 0x213 & ~(2 * tile - 1);
    for (int y = 0; y < 16; y++)
      for (int x = 0; x < 8; x++)
        EXPECT_EQ(PlanarPixel(sa1_->iram, base + (y >= 8 ? tile : 0), planes, x, y & 7), pixels[y][x])
            << planes << "bpp " << x << "," << y;
    EXPECT_EQ(sa1_->conv_line, 0);
  }
}

TEST_F(Sa1Test, TypeOneConversionTurnsABitmapIntoTilesAsTheSnesReads) {
  for (int depth = 0; depth < 3; depth++) {
    const int planes = 8 >> depth;
    Load();
    // A bitmap 2 characters wide (n = 1) and 2 high, packed (pixel 0 in the
    // low bits) at BW-RAM $0400.
    const int n = 1, width = 8 << n;
    const uint32_t line_bytes = uint32_t(width * planes / 8), src = 0x0400;
    std::mt19937 rng(uint32_t(depth) + 10u);
    std::vector<std::vector<uint8_t>> bitmap(16, std::vector<uint8_t>(size_t(width)));
    for (int y = 0; y < 16; y++)
      for (int x = 0; x < width; x++) {
        const uint8_t v = uint8_t(rng() & ((1u << planes) - 1));
        bitmap[size_t(y)][size_t(x)] = v;
        const uint32_t bit = uint32_t(x * planes);
        cart_->sram[src + uint32_t(y) * line_bytes + bit / 8] |= uint8_t(v << (bit % 8));
      }
    SW(0x002230, 0xB0);  // DMA on, conversion, type 1
    SW(0x002231, uint8_t(n << 2 | depth));
    SW16(0x002232, uint16_t(src));
    SW(0x002234, 0x40);
    SW(0x002235, 0x00);
    SW(0x002236, 0x01);  // destination I-RAM $0100: starts
    EXPECT_EQ(R(0x002300) & 0x20, 0x20);  // conversion IRQ flag
    const uint32_t char_bytes = uint32_t(planes) * 8;
    for (uint32_t w = 0; w < 4; w++) {
      std::vector<uint8_t> tile(char_bytes);
      for (uint32_t i = 0; i < char_bytes; i++) tile[i] = R(0x400000 + src + w * char_bytes + i);
      for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
          uint8_t v = 0;
          for (int k = 0; k < planes; k++)
            v = uint8_t(v | ((tile[size_t(y * 2 + (k & 1) + (k >> 1) * 16)] >> (7 - x)) & 1) << k);
          EXPECT_EQ(v, bitmap[size_t((w >> n) * 8 + uint32_t(y))][size_t((w & 1) * 8 + uint32_t(x))])
              << planes << "bpp char " << w << " " << x << "," << y;
        }
    }
    W(0x002231, 0x80);  // conversion end: plain BW-RAM again
    EXPECT_EQ(R(0x400000 + src), cart_->sram[src]);
  }
}

// ---------------------------------------------------------------- life cycle and snapshot

TEST_F(Sa1Test, SnapshotRoundTripRepeatsTheRun) {
  Load();
  StartInIram(R"(
        lda #$FF
        sta $222A
        lda #$80
        sta $2227
    l:  inc $3400
        lda $3400
        sta $402000
        sta $2251
        sta $2253
        stz $2254
        bra l
  )");
  Run(3000);
  std::vector<uint8_t> image(kSa1SnapshotBytes + 64);
  StateStream out = StateStreamMemory(image.data(), image.size(), true);
  sa1_saveload(sa1_, &out);
  ASSERT_EQ(out.pos, kSa1SnapshotBytes);
  const std::vector<uint8_t> bw(cart_->sram, cart_->sram + 0x2000);
  const uint64_t at = clock_;

  auto run_and_capture = [&] {
    Run(50000);
    std::vector<uint8_t> state(kSa1SnapshotBytes);
    StateStream s = StateStreamMemory(state.data(), state.size(), true);
    sa1_saveload(sa1_, &s);
    state.insert(state.end(), cart_->sram, cart_->sram + 0x2000);
    return state;
  };
  const std::vector<uint8_t> first = run_and_capture();
  std::copy(bw.begin(), bw.end(), cart_->sram);
  clock_ = at;
  StateStream in = StateStreamMemory(image.data(), out.pos, false);
  sa1_saveload(sa1_, &in);
  EXPECT_FALSE(in.error);
  EXPECT_EQ(run_and_capture(), first);
}

TEST_F(Sa1Test, SnapshotLoadClampsCodedFields) {
  Load();
  std::vector<uint8_t> image(kSa1SnapshotBytes, 0xFF);
  StateStream in = StateStreamMemory(image.data(), image.size(), false);
  sa1_saveload(sa1_, &in);
  EXPECT_EQ(regs().br_offset, 7);
  EXPECT_EQ(regs().br_count, 16);
  EXPECT_EQ(regs().bw_protect_code, 15);
  EXPECT_EQ(regs().area_block[2], 7);
  EXPECT_EQ(regs().conv_depth, 2);
  EXPECT_EQ(regs().conv_chars_log, 5);
  EXPECT_EQ(sa1_->conv_line, 15);
  EXPECT_EQ(sa1_->vector_kind, 0);
  EXPECT_EQ(regs().sa1_reset, 1);
  EXPECT_LE(sa1_->timer_h, 2047u);
}

TEST_F(Sa1Test, AResetLateInTheRunDoesNotReplayEarlierTime) {
  Load();
  StartInIram("l: bra l");
  for (int i = 0; i < 10; i++) Run(1'000'000);
  cart_reset(cart_);
  EXPECT_EQ(sa1_master_clock(sa1_), 0u);
  Run(2);  // anchors at the machine's clock instead of running 10 million clocks
  EXPECT_EQ(sa1_master_clock(sa1_), clock_);
  W16(0x002203, 0x3000);
  W(0x002229, 0xFF);
  W(0x003000, 0x80);  // bra
  W(0x003001, 0xFE);
  W(0x002200, 0x00);
  Run(1000);
  EXPECT_GE(sa1_master_clock(sa1_), clock_);
  EXPECT_LT(sa1_master_clock(sa1_), clock_ + 100);
  EXPECT_GT(sa1_instructions_executed(sa1_), 100u);
}

TEST(Sa1Chip, NullRecordsAndNoCore) {
  EXPECT_EQ(sa1_cpu_read(nullptr, 0, 0x2300, 0x5A), 0x5A);
  sa1_cpu_write(nullptr, 0, 0x2200, 0);
  EXPECT_EQ(sa1_cpu_memory_ptr(nullptr, 0, 0x3000), nullptr);
  EXPECT_EQ(sa1_cpu_irq_pending(nullptr), 0);
  sa1_sync(nullptr, 100);
  sa1_reset(nullptr);
  EXPECT_EQ(sa1_instructions_executed(nullptr), 0u);
  EXPECT_EQ(sa1_master_clock(nullptr), 0u);

  // Without a CPU core the chip answers its registers but never runs.
  sa1_set_cpu_core(nullptr);
  std::vector<uint8_t> rom(0x8000, 0xEA);
  Sa1* chip = sa1_create(rom.data(), uint32_t(rom.size()), nullptr, 0);
  ASSERT_NE(chip, nullptr);
  sa1_cpu_write(chip, 0, 0x2200, 0x00);
  sa1_sync(chip, 0);
  sa1_sync(chip, 10000);
  EXPECT_EQ(sa1_instructions_executed(chip), 0u);
  std::vector<uint8_t> image(kSa1SnapshotBytes);
  StateStream out = StateStreamMemory(image.data(), image.size(), true);
  sa1_saveload(chip, &out);
  EXPECT_EQ(out.pos, kSa1SnapshotBytes);
  sa1_destroy(chip);
  sa1_set_cpu_core(interp816_sa1_cpu_core());
}

}  // namespace
