// The race video set-up, the race sprite table, the race HDMA set-up and
// the forced blank: native against the interpreter on the listings' bytes,
// resumes at the bank-$02 rows ending as the unbroken run, and what each
// routine promises (registers, vectors, the sprite table over the race
// mode and kind, the channels and line tables over the screen mode and the
// profiles).
#include <gtest/gtest.h>

#include <set>

#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/video/force_blank.h"
#include "game/video/force_blank_listing.h"
#include "game/video/frame_wait_listing.h"
#include "game/video/race_hdma.h"
#include "game/video/race_hdma_listing.h"
#include "game/video/race_setup.h"
#include "game/video/race_setup_listing.h"
#include "runtime/recomp_hw.h"
#include "snes/ppu.h"
#include "tests/game/menu_video_cartridge.h"

namespace {

constexpr uint8_t kFlagC = 0x01, kFlagZ = 0x02, kFlagI = 0x04, kFlagD = 0x08, kFlagV = 0x40, kFlagN = 0x80;
// In the 65C816 status register a set m bit makes the accumulator 8 bits wide and a set x bit does
// the same for the index registers; clear means 16 bits.
constexpr uint8_t kM8 = 0x20, kX8 = 0x10;

// The factor 13 is odd, so any 256 consecutive indexes give distinct bytes (0x91, 0x9E, 0xAB,
// ...). A read from the wrong entry or the wrong byte of an entry therefore shows up as a wrong
// value.
uint8_t profile_byte(uint32_t i) { return uint8_t(0x91 + 13 * i); }

class RaceVideoTest : public MenuVideoTest {
 protected:
  void SetUp() override {
    MenuVideoTest::SetUp();
    code(listing::video_frame_wait::kListing);
    code(listing::video_race_setup::kListing);
    code(listing::video_race_hdma::kListing);
    code(listing::video_force_blank::kListing);
    // The mask drops bit 23 of the address, turning a bank from $80 up into its mirror below $80:
    // $82 becomes $02.
    for (uint32_t i = 0; i < ProfileColorMathCount * ProfileColorMathEntrySize; i++)
      rom().put8((ProfileColorMathTable + i) & 0x7FFFFF, profile_byte(i));
    boot();
  }
  // The race code's state: DB $82, m and x from p.
  void race_state(uint8_t p) {
    // The menu state comes first, so that the data bank and status set after it are the ones the
    // routine starts with.
    menu_state();
    cpu().DB = 0x82;
    set_p(p);
  }
  // A byte of the ROM as the guest reads it.
  uint8_t rom_byte(uint32_t a24) { return cpu_read8(&cpu(), uint8_t(a24 >> 16), uint16_t(a24)); }
  // The value last written to a register (the test fails when there was none).
  uint8_t last(uint16_t reg) {
    // EXPECT_FALSE records a failure but does not stop the test, so the empty case still has to
    // return something; back() on an empty vector would be undefined.
    const std::vector<uint8_t> v = written(reg);
    EXPECT_FALSE(v.empty()) << std::hex << reg;
    return v.empty() ? 0 : v.back();
  }
  // The deadline at which `call` yields at `block` (found by bisection over
  // the blocks in the order a run meets them), then the resumed run must end
  // as the unbroken one.
  ::testing::AssertionResult resumes_at(const Call& call, const std::function<void()>& prepare,
                                        const std::vector<uint32_t>& order, uint32_t block) {
    // Position of a block in the run. The bisection relies on this rising with the deadline, so
    // `order` must list the blocks a run can yield at before `block`; an unlisted one would rank
    // past the end and mislead the search.
    const auto rank = [&](uint32_t pc) {
      for (size_t i = 0; i < order.size(); i++)
        if (order[i] == pc) return i;
      return order.size();  // no yield: past the end
    };
    boot();
    prepare();
    // Taken after the preparation, because deadlines are absolute master cycle counts while the
    // search works with distances from this start.
    const uint64_t m0 = cpu().master_cycles;
    if (run(call).result != 0) return ::testing::AssertionFailure() << "the unbroken run failed";
    const GuestState whole = capture();
    // Each probe boots and prepares again, so the deadline is the one thing that differs between
    // probes. A run that completes gives 0, which rank() places after the listed blocks.
    const auto yield_at = [&](uint64_t d) {
      boot();
      prepare();
      Call c = call;
      c.deadline = m0 + d;
      const GuestResult r = run(c);
      return r.yielded ? r.resume_pc : 0u;
    };
    // Finds the smallest distance whose yield is at or past `block`. With `block` second in the
    // order, a probe yielding at the first block raises lo, while one yielding at the second or
    // third, or not at all, lowers hi.
    uint64_t lo = 1, hi = whole.master - m0;
    while (lo < hi) {
      const uint64_t mid = (lo + hi) / 2;
      if (rank(yield_at(mid)) >= rank(block)) hi = mid;
      else lo = mid + 1;
    }
    // The last probe may have used another distance, so this runs once more at the found one. It
    // also leaves the guest suspended at `block`, which the resume() below continues; a boot
    // between the two would lose that state.
    const uint32_t pc = yield_at(lo);
    if (pc != block) return ::testing::AssertionFailure() << "no deadline yields there; nearest $" << std::hex << pc;
    if (resume().yielded) return ::testing::AssertionFailure() << "the resumed run yielded again";
    const std::string d = differs(capture(), whole);
    if (!d.empty()) return ::testing::AssertionFailure() << d;
    return ::testing::AssertionSuccess();
  }
  uint32_t resume_pc_ = 0;
  uint32_t resume_pc() const { return resume_pc_; }
  // Stands in front of the base run() to note where the call stopped. The qualified name is
  // needed, as a plain run(c) would call this function again without end.
  GuestResult run(const Call& c) {
    GuestResult r = GameTest::run(c);
    resume_pc_ = r.resume_pc;
    return r;
  }
};

// ---------------------------------------------------------------- [SECTION] Race_InitVideo

class RaceInitVideoTest : public RaceVideoTest {
 protected:
  void prepare(uint8_t p) {
    race_state(p);
    cpu().A = 0x5A11;
    cpu().X = 0x1234;
    cpu().Y = 0x4321;
    // Nonzero words are spread over the whole 0x8000-word VRAM so that an area left out of the
    // clear is noticed. The | 1 matters for word 0, which would otherwise start out as zero.
    for (uint32_t w = 0; w < 0x8000; w += 0x35) g_ppu->vram[w] = uint16_t(w | 1);
    for (int c = 0; c < 256; c++) g_ppu->cgram[c] = uint16_t(0x0400 + c);
    g_ppu->w12sel = 0x33;
    // The seven bytes land at $4F to $55, so $52 holds 4. The test later expects that 4 to survive
    // between the two vectors written around it.
    poke(0x4F, {1, 2, 3, 4, 5, 6, 7});
    poke(0x73, {9, 9, 9});
  }
};

TEST_F(RaceInitVideoTest, SetsUpTheRaceVideoAndKeepsTheCallersCarryOverflowAndDecimal) {
  // N and Z are set in one of these although the routine does not keep them, to show that their
  // final values do not depend on the caller's.
  const uint8_t flag_sets[] = {0, kFlagC | kFlagV | kFlagD, kFlagC | kFlagN | kFlagZ, kFlagV};
  for (const Call& call : {row_call(kRace_InitVideo_Long, 3), row_call(kRace_InitVideo)}) {
    for (uint8_t flags : flag_sets) {
      SCOPED_TRACE(testing::Message() << std::hex << call.entry24 << " flags " << int(flags));
      const uint8_t p = uint8_t(kM8 | flags);
      boot();
      prepare(p);
      ASSERT_EQ(run(call).result, 0u);
      // Comparing the whole list of written values checks the number of writes too: a second write
      // of the same value would fail.
      EXPECT_EQ(written(0x4200), std::vector<uint8_t>{0x00});
      EXPECT_EQ(written(0x420C), std::vector<uint8_t>{0x00});
      EXPECT_EQ(written(0x2115), std::vector<uint8_t>{0x80});
      // ASSERT stops at the first word that is not cleared, instead of reporting up to 32768
      // failures.
      for (uint32_t w = 0; w < 0x8000; w++) ASSERT_EQ(g_ppu->vram[w], 0) << std::hex << w;
      // The clear covers colours 0 to 79. Colour 80 must still hold its prepared value, which
      // catches a clear that runs one entry too far.
      for (int c = 0; c < 80; c++) EXPECT_EQ(g_ppu->cgram[c], 0) << c;
      EXPECT_EQ(g_ppu->cgram[80], 0x0400 + 80);
      EXPECT_EQ(g_ppu->w12sel, 0);
      EXPECT_EQ(g_ppu->vram_addr & 0x7FFF, 0);
      // The vectors: $80:85A4 at DP $73, ResDirectory $82:B32F, NmiVector $80:8610.
      EXPECT_EQ(wram(0x73) | wram(0x74) << 8 | wram(0x75) << 16, 0x8085A4);
      EXPECT_EQ(wram(ResDirectory) | wram(ResDirectory + 1) << 8 | wram(ResDirectory + 2) << 16, 0x82B32F);
      EXPECT_EQ(wram(NmiVector) | wram(NmiVector + 1) << 8 | wram(NmiVector + 2) << 16, 0x808610);
      EXPECT_EQ(wram(0x52), 4);  // between the vectors: kept
      const GuestState s = capture();
      EXPECT_EQ(s.p, uint8_t(kM8 | kFlagI | kFlagZ | (flags & (kFlagC | kFlagV | kFlagD)))) << std::hex << int(s.p);
      // With an 8-bit accumulator just the low byte changes, from 0x11 to 0x80; the high byte 0x5A
      // is the caller's.
      EXPECT_EQ(s.a, 0x5A80);
      EXPECT_EQ(s.x, 0);
      EXPECT_EQ(s.y, 0);
      EXPECT_TRUE(differential(call, [&] { prepare(p); }));
    }
  }
}

TEST_F(RaceInitVideoTest, ResumesAfterTheVramClearAndAtTheStubsReturnEndAsTheUnbrokenRun) {
  const Call call = row_call(kRace_InitVideo_Long, 3);
  const auto prepare_it = [&] { prepare(kM8 | kFlagC); };
  // The last stretch: the return from the VRAM clear, the CGRAM clear, the
  // two returns.
  boot();
  prepare_it();
  const uint64_t m0 = cpu().master_cycles;
  ASSERT_EQ(run(call).result, 0u);
  const uint64_t span = cpu().master_cycles - m0;
  boot();
  prepare_it();
  const uint64_t c0 = cpu().master_cycles;
  // Runs the CGRAM clear alone from the same prepared state to learn its length, which locates its
  // start within the full run by counting back from the end.
  ASSERT_EQ(run(Call{0x82D50E, nullptr, 3}).result, 0u);
  const uint64_t cgram = cpu().master_cycles - c0;
  // If the full run took 10000 cycles and the CGRAM clear 1500, this window would be 8100 to 8500,
  // just before that clear. Probing this stretch and the last 120 cycles avoids trying deadlines
  // over the long VRAM clear.
  std::set<uint32_t> at = deadlines_between(call, prepare_it, span - cgram - 400, span - cgram, 8);
  const std::set<uint32_t> tail = deadlines_between(call, prepare_it, span - 120, span, 4);
  at.insert(tail.begin(), tail.end());
  EXPECT_TRUE(at.count(0x82D768)) << "after the VRAM clear";
  EXPECT_TRUE(at.count(0x82D734)) << "the stub's RTL";
  EXPECT_TRUE(at.count(0x82D4F9)) << "the VRAM clear's stub";
}

// ---------------------------------------------------------------- [SECTION] Oam_InitBuffer

class OamInitBufferTest : public RaceVideoTest {
 protected:
  // Neighbouring bytes differ, so the bytes the routine must leave alone can be told from shifted
  // copies: byte 2 is 0x4A and byte 3 is 0x51.
  static uint8_t old_byte(uint32_t i) { return uint8_t(0x3C + 7 * i); }
  void prepare(uint8_t p, uint8_t mode, uint8_t kind) {
    race_state(p);
    cpu().A = 0x1234;
    for (uint32_t i = 0; i < RaceOamBufferSize; i++) wram(RaceOamBuffer + i) = old_byte(i);
    // The save constants are full 24-bit guest addresses; the low 16 bits are the index into the
    // save RAM array.
    g_sram[SaveRaceMode & 0xFFFF] = mode;
    g_sram[SaveRaceKind & 0xFFFF] = kind;
  }
  // Entered at the loop's head: what the first block leaves.
  void prepare_loop(uint8_t mode, uint8_t kind) {
    // Status 0 gives the 16-bit registers that the loop expects. The values below match a first
    // pass that has stored the word 0x00E0 over the first two bytes of the table.
    prepare(0, mode, kind);
    cpu().A = 0x00E0;
    cpu().Y = 0;
    poke(RaceOamBuffer, {0xE0, 0x00});
  }
};

TEST_F(OamInitBufferTest, PutsEverySpriteOffScreenAndTheReservedOnesInPlaceOverRaceModeAndKind) {
  // When `loop` is set, `p` is not used, because prepare_loop() chooses the status itself.
  struct Entry {
    const char* what;
    Call call;
    uint8_t p;
    bool loop;
  };
  const Entry entries[] = {
      {"$82, m = 0, x = 1", row_call(kOam_InitBuffer_FastRom), kX8, false},
      {"$82, m = 1, x = 0", row_call(kOam_InitBuffer_FastRom), kM8, false},
      {"$02, m = 0, x = 1", row_call(kOam_InitBuffer), kX8, false},
      {"$02 loop head", row_call(kOam_InitBuffer_D778), 0, true},
  };
  struct Case {
    uint8_t mode, kind, high;
  };
  // In these rows 0xE5 appears where bit 3 of the mode is clear and the kind is even and nonzero.
  // Mode 0xF7 with kind 2 gives 0xE5, while mode 0x08 with kind 2 gives 0xA5.
  const Case cases[] = {
      {0x00, 0x00, 0xA5}, {0x00, 0x01, 0xA5}, {0x00, 0x02, 0xE5}, {0x00, 0x80, 0xE5},
      {0x00, 0x81, 0xA5}, {0x00, 0xFF, 0xA5}, {0xF7, 0x02, 0xE5}, {0x08, 0x00, 0xA5},
      {0x08, 0x02, 0xA5}, {0x08, 0x80, 0xA5}, {0x08, 0xFF, 0xA5}, {0xFF, 0x01, 0xA5},
  };
  // Sprites 96-99 as the routine places them (sprite 98 from the loop).
  const uint8_t reserved[16] = {0x65, 0x20, 0x88, 0x28, 0x60, 0x60, 0x00, 0x26,
                                0xE0, 0xE0, 0x00, 0x26, 0x60, 0x20, 0x88, 0x28};
  for (const Entry& e : entries) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << e.what << std::hex << " mode " << int(c.mode) << " kind " << int(c.kind));
      boot();
      const auto prep = [&] { e.loop ? prepare_loop(c.mode, c.kind) : prepare(e.p, c.mode, c.kind); };
      prep();
      ASSERT_EQ(run(e.call).result, 0u);
      // Sprite 0 differs from the rest: its Y is 0 rather than 0xE0, and its tile and attribute
      // bytes keep their old values. That is why the loop below starts at 1.
      EXPECT_EQ(wram(RaceOamBuffer), 0xE0);
      EXPECT_EQ(wram(RaceOamBuffer + 1), 0x00);
      EXPECT_EQ(wram(RaceOamBuffer + 2), old_byte(2));
      EXPECT_EQ(wram(RaceOamBuffer + 3), old_byte(3));
      for (uint32_t n = 1; n < 128; n++) {
        const uint32_t at = 4 * n;
        if (n >= 96 && n <= 99) {
          // For sprite 97, byte 1, the index is 4 x 1 + 1 = 5, so 0x60 is expected.
          for (uint32_t b = 0; b < 4; b++) EXPECT_EQ(wram(RaceOamBuffer + at + b), reserved[4 * (n - 96) + b]) << n;
          continue;
        }
        EXPECT_EQ(wram(RaceOamBuffer + at), 0xE0) << n;
        EXPECT_EQ(wram(RaceOamBuffer + at + 1), 0xE0) << n;
        EXPECT_EQ(wram(RaceOamBuffer + at + 2), 0x00) << n;
        EXPECT_EQ(wram(RaceOamBuffer + at + 3), old_byte(at + 3)) << n;
      }
      // The high table has two bits per sprite, the lower being bit 8 of X. 0x55 sets that bit for
      // four sprites, so X = 0xE0 becomes 0x1E0 (480), beyond the 256-pixel picture.
      for (uint32_t k = 0; k < 32; k++)
        EXPECT_EQ(wram(RaceOamHighTable + k), RaceOamHighTable + k == RaceReservedHigh ? c.high : 0x55) << k;
      EXPECT_EQ(cpu().m, 0);
      EXPECT_EQ(cpu().x, 0);
      EXPECT_EQ(cpu().A, c.high);
      EXPECT_EQ(cpu().Y, 0x00FF);
      EXPECT_TRUE(differential(e.call, prep));
    }
  }
  // Mode 0 with kind 2 is used here because it takes the path that ends in 0xE5.
  const std::set<uint32_t> at = yields_end_alike(
      row_call(kOam_InitBuffer_FastRom), [&] { prepare(kM8, 0, 2); }, 40);
  EXPECT_TRUE(at.count(0x82D778)) << "the sprite loop";
}

// ---------------------------------------------------------------- [SECTION] Race_InitHdma

class RaceInitHdmaTest : public RaceVideoTest {
 protected:
  // Fills the table area beforehand. It equals none of the fixed bytes checked below, so a byte
  // still holding it was not written with one of those.
  static constexpr uint8_t kOldTableByte = 0x5A;
  void prepare(uint8_t p, uint16_t screen_mode, uint8_t p1, uint8_t p2, bool p2_lower) {
    race_state(p);
    cpu().A = 0x4242;
    wram(RaceScreenMode) = uint8_t(screen_mode);
    wram(RaceScreenMode + 1) = uint8_t(screen_mode >> 8);
    g_sram[SaveP1Profile & 0xFFFF] = p1;
    g_sram[SaveP2Profile & 0xFFFF] = p2;
    // 0x0B has bit 3 set; 0xF3 has it clear but bits 4 to 7 set. Deciding by one of those higher
    // bits would pick the wrong profile for the lower view.
    g_sram[SaveRaceMode & 0xFFFF] = p2_lower ? 0x0B : 0xF3;
    for (uint32_t a = 0x2044; a < 0x20A8; a++) wram(0x7E0000 + a) = kOldTableByte;
  }
  uint8_t table(uint16_t a) { return wram(0x7E0000 + a); }
};

TEST_F(RaceInitHdmaTest, ChannelsAndLineTablesOverScreenModesProfilesAndTheRaceMode) {
  struct Case {
    uint16_t screen_mode;
    uint8_t p1, p2;
    bool p2_lower;
  };
  std::vector<Case> cases;
  // 0x0100 has a zero low byte and 0x0080 a nonzero one, which separates an 8-bit test of the mode
  // from a 16-bit one. The two profiles always differ, so mixing up the players is visible.
  for (uint16_t mode : {0x0000, 0x0080, 0x0100})
    for (uint8_t p1 : {0, 15, 16, 64})
      for (bool lower : {false, true}) cases.push_back({mode, p1, uint8_t(p1 == 15 ? 3 : 15), lower});
  const Call calls[] = {row_call(kRace_InitHdma_Long, 3), row_call(kRace_InitHdma)};
  int n = 0;
  for (const Case& c : cases) {
    // Four cases in a row go through the long entry and the short entry with m = 0, then both
    // again with m = 1.
    const Call& call = calls[n % 2];
    const uint8_t p = uint8_t(kX8 | (n / 2 % 2 ? kM8 : 0) | kFlagC);
    n++;
    SCOPED_TRACE(testing::Message() << std::hex << "mode " << c.screen_mode << " p1 " << int(c.p1) << " p2 "
                                    << int(c.p2) << (c.p2_lower ? " lower p2" : "") << " p " << int(p));
    boot();
    prepare(p, c.screen_mode, c.p1, c.p2, c.p2_lower);
    ASSERT_EQ(run(call).result, 0u);
    EXPECT_EQ(written(0x420C), std::vector<uint8_t>{0x00});
    for (uint16_t r : {0x212A, 0x212B, 0x2123, 0x2124, 0x2125}) EXPECT_EQ(last(r), 0xAA) << std::hex << r;
    EXPECT_EQ(last(0x212E), 0x17);
    struct Channel {
      uint8_t dmap, bbad;
      uint32_t table;
    };
    // Indexed by channel number, with an empty place for channel 0, which is not checked. The
    // second value is the low byte of a $21xx register: channel 5 has 0x31 and mode 1, so it feeds
    // $2131 and $2132 in turn.
    const Channel channels[8] = {{},
                                 {0x00, 0x04, 0x7E206C},
                                 {0x00, 0x07, 0x7E207F},
                                 {0x03, 0x0F, 0x7E2058},
                                 {0x03, 0x0D, 0x7E2046},
                                 {0x01, 0x31, 0x7E2084},
                                 {0x04, 0x26, RaceWindowTable},
                                 {0x00, 0x00, 0x7E2064}};
    for (uint16_t ch = 1; ch < 8; ch++) {
      const uint16_t base = uint16_t(0x4300 + 0x10 * ch);
      EXPECT_EQ(last(base), channels[ch].dmap) << ch;
      EXPECT_EQ(last(base + 1), channels[ch].bbad) << ch;
      EXPECT_EQ(last(base + 2) | last(base + 3) << 8 | last(base + 4) << 16, channels[ch].table) << ch;
    }
    // Channel 5: 1, 1 and 109 lines per view, CGADSUB and COLDATA from the
    // profile entry at 4 x profile (8 bits).
    const uint8_t lower = c.p2_lower ? c.p2 : c.p1;
    for (int view = 0; view < 2; view++) {
      // The offset wraps at 8 bits: profile 16 gives 64, but profile 64 gives 256, which becomes 0
      // and selects the first entry again.
      const uint32_t entry = ProfileColorMathTable + uint8_t(4 * (view ? lower : c.p1));
      const uint16_t at = uint16_t(0x2084 + 9 * view);
      // A count below 0x80 writes its data once and then holds it for that many lines. One view
      // thus spans 1 + 1 + 109 = 111 lines, and the second view's nine bytes start at $208D.
      const uint8_t counts[3] = {0x01, 0x01, 0x6D};
      for (int line = 0; line < 3; line++) {
        EXPECT_EQ(table(uint16_t(at + 3 * line)), counts[line]) << view;
        // Byte 3 of the entry repeats in all three lines, while bytes 0 to 2 are used one per line
        // as successive COLDATA values.
        EXPECT_EQ(table(uint16_t(at + 3 * line + 1)), rom_byte(entry + 3)) << view;
        EXPECT_EQ(table(uint16_t(at + 3 * line + 2)), rom_byte(entry + uint32_t(line))) << view;
      }
    }
    if (!c.p2_lower) {
      for (uint16_t i = 0; i < 9; i++) EXPECT_EQ(table(0x208D + i), table(0x2084 + i)) << i;
    }
    // The fixed bytes; what the routine leaves to others stays.
    const std::pair<uint16_t, uint8_t> fixed[] = {
        {0x2046, 0x70}, {0x2058, 0x70}, {0x2064, 0x6F}, {0x2065, 0x0F}, {0x2066, 0x02}, {0x2067, 0x00},
        {0x2068, 0x60}, {0x2069, 0x60}, {0x206C, 0x70}, {0x206E, 0x70}, {0x2077, 0x01}, {0x2078, 0x02},
        {0x2079, 0x70}, {0x207A, 0x00}, {0x207F, 0x70}, {0x2080, 0x0C}, {0x2082, 0x1C}};
    for (auto [a, v] : fixed) EXPECT_EQ(table(a), v) << std::hex << a;
    // $2096 is the byte right after the second view's nine ($208D + 9), so this also checks that
    // the copy stops there.
    for (uint16_t a : {0x2047, 0x204A, 0x2059, 0x206D, 0x206F, 0x2083, 0x2096})
      EXPECT_EQ(table(a), kOldTableByte) << std::hex << a;
    // The second-entry counts. With one view the ROM's absolute stores go
    // through DB and miss bank $7E: the channel 2 count keeps its old value.
    const bool two_views = (c.screen_mode & 0xFF) != 0;
    // Mode 0x0080 counts as two views and gives 1 here. Mode 0x0100 has a zero low byte, so it
    // counts as one view and gives 0.
    EXPECT_EQ(table(0x204B), two_views ? 1 : 0);
    EXPECT_EQ(table(0x205D), two_views ? 1 : 0);
    EXPECT_EQ(table(0x2081), two_views ? 1 : kOldTableByte);
    EXPECT_EQ(cpu().m, 1);
    EXPECT_EQ(cpu().x, 0);
    EXPECT_EQ(cpu().A & 0xFF, 0x7E);
    EXPECT_EQ(cpu().X, 0x2084);
    EXPECT_TRUE(differential(call, [&] { prepare(p, c.screen_mode, c.p1, c.p2, c.p2_lower); }));
  }
}

TEST_F(RaceInitHdmaTest, ResumesAtTheBank02RowsEndAsTheUnbrokenRun) {
  // The blocks in the order a run meets them; a deadline yields at the first
  // block that starts at or after it.
  const std::vector<uint32_t> order = {0x82D526, 0x82D56A, 0x82D614, 0x82D61A, 0x82D61E,
                                       0x82D6C8, 0x82D6D3, 0x82D6E1, 0x82D529};
  const Call call = row_call(kRace_InitHdma_Long, 3);
  struct Case {
    bool p2_lower;
    uint32_t row;
  };
  // Each row is paired with a race mode whose run reaches it, since resumes_at() fails when no
  // deadline yields at the requested block.
  for (const Case& c : {Case{true, 0x82D614}, Case{false, 0x82D61A}, Case{false, 0x82D6C8}, Case{true, 0x82D529}}) {
    SCOPED_TRACE(testing::Message() << std::hex << c.row);
    const auto prep = [&] { prepare(kX8 | kM8, 0, 2, 7, c.p2_lower); };
    EXPECT_TRUE(resumes_at(call, prep, order, c.row));
  }
}

// ---------------------------------------------------------------- [SECTION] Ppu_ForceBlank

TEST_F(RaceVideoTest, ForceBlankWritesOnlyInidisp) {
  const auto prepare = [&] {
    race_state(kM8 | kFlagC | kFlagZ);
    cpu().A = 0x1201;
    cpu().X = 0x3456;
    cpu().Y = 0x789A;
  };
  const Call call = row_call(kPpu_ForceBlank, 3);
  boot();
  prepare();
  ASSERT_EQ(run(call).result, 0u);
  std::vector<uint16_t> writes;
  // Reads are left out of the list. Comparing the remaining addresses in full shows that $2100 is
  // written once and no other logged register is written.
  for (const auto& a : reg_log())
    if (a.kind == 'w') writes.push_back(a.address);
  EXPECT_EQ(writes, std::vector<uint16_t>{0x2100});
  EXPECT_EQ(written(0x2100), std::vector<uint8_t>{0x80});
  const GuestState s = capture();
  EXPECT_EQ(s.a, 0x1280);
  EXPECT_EQ(s.x, 0x3456);
  EXPECT_EQ(s.y, 0x789A);
  // Z starts set and must end clear, and N must end set, as loading 0x80 into an 8-bit accumulator
  // does; carry passes through unchanged.
  EXPECT_EQ(s.p, kM8 | kFlagC | kFlagN);
  EXPECT_TRUE(differential(call, prepare));
}

}  // namespace
