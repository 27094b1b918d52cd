// The race set-up's own routines: the work-RAM clearing, the race PPU
// registers and the race state from the track header and the race
// settings. Native against the interpreter on the listing's bytes in both
// banks (and bank $82 with FastROM timing on and off), what each routine
// promises over a table of headers and settings, the bank-$02 rows entered
// from the state they name, and deadlines at every block resumed to the end
// of an unbroken run.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/memory_map.h"
#include "game/race/race_init.h"
#include "game/race/race_init_listing.h"
#include "game/rom_tables.h"
#include "runtime/cpu_state.h"
#include "tests/support/game_fixture.h"

namespace {

constexpr uint8_t kM8 = 0x20, kX8 = 0x10;

// What the recording stand-ins leave (work RAM outside everything the
// routines touch): per callee its P at the call and its place in the order.
constexpr uint16_t kCallLog = 0x1D00;    // two bytes per callee: P, then the order (1-based)
constexpr uint16_t kCallCount = 0x1D20;  // calls so far
constexpr uint16_t kSoundArg = 0x1D30;   // A at the sound call (word)
constexpr uint16_t kBlankSeen = 0x1D40;  // $00B2, $0200 and $178C as the forced blank found them
constexpr uint16_t kStandInLow = 0x1D00, kStandInHigh = 0x1D50;

// The callees, by their place in kCallLog.
enum Callee : uint8_t { kForceBlank, kSound, kOamInit, kTrackSize, kRotation, kQueues, kHud, kCallees };

// The race code's stack, clear of every range the routines clear or set.
constexpr uint16_t kStack = 0x1FF0;
// A call's start clock (a deadline there yields at the call's first block).
constexpr uint64_t kStart = 1000;

// A recording stand-in: does `first` (what must see the registers as the
// call left them), keeps P and the call's order, does `body`, leaves with the
// widths `exit` gives (REP/SEP text) and returns with `ret`.
std::string recorder(Callee id, const std::string& first, const std::string& body, const std::string& exit,
                     const char* ret) {
  char head[200];
  std::snprintf(head, sizeof head,
                "php\n php\n sep #$20\n pla\n sta $%04X\n lda $%04X\n inc a\n sta $%04X\n sta $%04X\n plp\n",
                kCallLog + 2 * id, kCallCount, kCallCount, kCallLog + 2 * id + 1);
  return first + head + body + exit + ret;
}

uint8_t stunt_default(uint32_t i) { return uint8_t(0xC3 ^ (17 * i)); }
uint8_t old_wram(uint32_t a) { return uint8_t(0x5B + 29 * a + (a >> 8)); }
uint8_t old_sram(uint32_t a) { return uint8_t(0x6D + 11 * a + (a >> 7)); }

class RaceInitTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::race_race_init::kListing);
    // Ppu_ForceBlank: INIDISP $80, and what the clearing ranges held then.
    code(0x81B76D, recorder(kForceBlank, "",
                            "php\n sep #$20\n lda #$80\n sta $2100\n lda $00B2\n sta $1D40\n lda $0200\n sta $1D41\n"
                            " lda $178C\n sta $1D42\n plp\n",
                            "", "rtl"));
    code(0x828000, recorder(kSound, "php\n rep #$20\n sta $1D30\n plp\n", "", "", "rtl"));
    code(0x82D76D, recorder(kOamInit, "", "", "rep #$30\n", "rts"));
    code(0x81A30F, recorder(kTrackSize, "", "", "sep #$20\n rep #$10\n", "rtl"));
    code(0x8199D6, recorder(kRotation, "", "", "rep #$30\n", "rtl"));
    code(0x81C605, recorder(kQueues, "", "", "rep #$30\n", "rtl"));
    code(0x81CCE6, recorder(kHud, "", "", "rep #$20\n sep #$10\n", "rtl"));
    for (uint32_t i = 0; i < StuntTableSize; i++) rom().put8((StuntTableDefaults + i) & 0x7FFFFF, stunt_default(i));
    boot();
  }

  // The race code's state: D = 0, DB and P as given, FastROM timing as given.
  void race_state(uint8_t db, uint8_t p, uint8_t memsel) {
    cpu().D = 0;
    cpu().DB = db;
    cpu().S = kStack;
    at_master(kStart);
    set_p(p);
    g_memsel = memsel;
  }
  // Every byte of low work RAM and of $7E:2000-$21FF with an old value;
  // the clearing leaves $0200-$178C zero before the race state set-up.
  void fill_wram(bool cleared) {
    for (uint32_t a = 0; a < 0x2200; a++) wram(a) = old_wram(a);
    if (cleared)
      for (uint32_t a = 0x0200; a < 0x178D; a++) wram(a) = 0;
    for (uint16_t a = kStandInLow; a < kStandInHigh; a++) wram(a) = 0;
  }
  uint8_t p_at(Callee c) { return wram(kCallLog + 2 * c); }
  uint8_t order_of(Callee c) { return wram(kCallLog + 2 * c + 1); }
  static bool stack_or_log(uint32_t a) {
    return (a >= kStandInLow && a < kStandInHigh) || (a >= kStack - 0x10 && a <= kStack);
  }
};

// ---------------------------------------------------------------- [SECTION] Race_ClearRam

TEST_F(RaceInitTest, ClearRamZeroesBothRangesAfterTheForcedBlankFromEveryEntry) {
  struct Entry {
    const char* what;
    Call call;
    uint8_t p, db, memsel;
  };
  const Entry entries[] = {
      {"$82 stub, m = 1", row_call(kRace_ClearRam_Long_FastRom, 3), kM8, 0x82, 1},
      {"$82 stub, m = 0", row_call(kRace_ClearRam_Long_FastRom, 3), 0, 0x82, 0},
      {"$82 routine, m = 1", row_call(kRace_ClearRam_FastRom), kM8, 0x00, 0},
      {"$82 routine, m = 0", row_call(kRace_ClearRam_FastRom), 0, 0x00, 1},
      {"$02 stub", row_call(kRace_ClearRam_Long, 3), kM8, 0x82, 0},
      {"$02 routine", row_call(kRace_ClearRam), kM8, 0x00, 0},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.what);
    const auto prepare = [&] {
      race_state(e.db, uint8_t(e.p | 0x41), e.memsel);
      fill_wram(false);
      cpu().A = 0x7E55;
      cpu().X = 0x2468;
      cpu().Y = 0x1357;
    };
    boot();
    prepare();
    ASSERT_EQ(run(e.call).result, 0u);
    for (uint32_t a = 0; a < 0x2200; a++) {
      if (stack_or_log(a)) continue;
      const bool cleared = (a >= 0x0082 && a <= 0x00B2) || (a >= 0x0200 && a <= 0x178C);
      ASSERT_EQ(wram(a), cleared ? 0 : old_wram(a)) << std::hex << a;
    }
    // The forced blank came first: it found the ranges untouched, and it is
    // the only register the routine writes.
    EXPECT_EQ(writes(), (Writes{{INIDISP, 0x80}}));
    EXPECT_EQ(wram(kBlankSeen), old_wram(0x00B2));
    EXPECT_EQ(wram(kBlankSeen + 1), old_wram(0x0200));
    EXPECT_EQ(wram(kBlankSeen + 2), old_wram(0x178C));
    EXPECT_EQ(p_at(kForceBlank) & (kM8 | kX8), kM8);
    EXPECT_EQ(cpu().A, 0x0000);
    EXPECT_EQ(cpu().Y, 0xFFFF);
    EXPECT_EQ(cpu().X, 0x2468);
    EXPECT_EQ(cpu().m, 1);
    EXPECT_EQ(cpu().x, 0);
    EXPECT_EQ(cpu().DB, e.db);
    EXPECT_TRUE(alike(e.call, prepare));
  }
}

TEST_F(RaceInitTest, ClearRamLoopRowsClearFromTheIndexTheyAreGiven) {
  struct Case {
    const char* what;
    Call call;
    uint16_t y;
    uint16_t first, last;  // what gets cleared: $0200 + [first, last)
  };
  const Case cases[] = {
      {"store with Y = 0", row_call(kRace_ClearRam_D843), 0, 0, 1},
      {"test with Y = 0", row_call(kRace_ClearRam_D840), 0, 0, 0},
      {"test with Y = 1", row_call(kRace_ClearRam_D840), 1, 0, 1},
      {"store with Y = $158C", row_call(kRace_ClearRam_D843), 0x158C, 0, 0x158D},
      {"test midway", row_call(kRace_ClearRam_D840), 0x0800, 0, 0x0800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto prepare = [&] {
      race_state(0x82, kM8, 0);
      fill_wram(false);
      cpu().A = 0x0000;
      cpu().Y = c.y;
    };
    boot();
    prepare();
    ASSERT_EQ(run(c.call).result, 0u);
    for (uint32_t a = 0x0080; a < 0x1800; a++) {
      if (stack_or_log(a)) continue;
      const bool cleared = a >= 0x0200u + c.first && a < 0x0200u + c.last;
      ASSERT_EQ(wram(a), cleared ? 0 : old_wram(a)) << std::hex << a;
    }
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(cpu().Y, 0xFFFF);
    EXPECT_TRUE(differential(c.call, prepare));
  }
}

// ---------------------------------------------------------------- [SECTION] Race_SetPpuRegs

TEST_F(RaceInitTest, SetPpuRegsWritesTheNineRegistersInOrderThenSwitchesTheColourCyclingOn) {
  const Writes nine = {{OBSEL, 0x83},  {VMAIN, 0x80},   {BGMODE, 0x19},  {BG1SC, 0x0C}, {BG2SC, 0x73},
                       {0x2109, 0x18}, {BG12NBA, 0x12}, {BG34NBA, 0x00}, {TM, 0x17}};
  struct Entry {
    const char* what;
    Call call;
    uint8_t p, db, memsel;
  };
  // Widths other than m = 0, x = 0 have no native variant: the interpreter
  // runs them.
  const Entry entries[] = {
      {"$82", row_call(kRace_SetPpuRegs_FastRom), 0, 0x82, 1},
      {"$82, slow timing", row_call(kRace_SetPpuRegs_FastRom), 0, 0x00, 0},
      {"$02", row_call(kRace_SetPpuRegs), 0, 0x82, 0},
      {"$02 through the dispatcher", {0x02DC1F, Race_SetPpuRegs}, 0, 0x82, 0},
      {"interpreted, m = 1, x = 1", {0x82DC1F, nullptr}, kM8 | kX8, 0x82, 1},
      {"interpreted, m = 1, x = 0", {0x02DC1F, nullptr}, kM8, 0x00, 0},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.what);
    const auto prepare = [&] {
      race_state(e.db, e.p, e.memsel);
      fill_wram(true);
      cpu().A = 0x4321;
    };
    boot();
    prepare();
    ASSERT_EQ(run(e.call).result, 0u);
    EXPECT_EQ(writes(), nine);
    EXPECT_EQ(wram(RaceColorCycleOn), 1);
    EXPECT_EQ(cpu().m, 1);
    EXPECT_EQ(cpu().x, 1);
    EXPECT_EQ(cpu().A & 0xFF, 0x01);
    if (e.call.native) {
      EXPECT_TRUE(alike(e.call, prepare));
    }
  }
}

// ---------------------------------------------------------------- [SECTION] Race_InitState

// One race start: the header and the settings, and what they must give.
struct Start {
  const char* what;
  uint8_t minutes, seconds;
  uint16_t x1, y1, x2, y2;  // header words 3, 5, 7, 9
  uint8_t p1, p2;
  uint16_t hints;  // SaveColorHints
  uint8_t track, mode, kind, laps;
  // expected
  uint16_t tens;
  uint8_t units;
  uint16_t step;
  uint16_t pos[4], cam[4];  // X1, Y1, X2, Y2 and the cameras
  // The stores made in one case only: 1 (or a mask) where the routine
  // stores, 0 where it leaves the byte or word as it was.
  uint8_t flag1, flag2;
  uint16_t mask1, mask2;  // a zero mask2 is not stored
  uint8_t hint1, hint2;
  uint8_t fx;       // the track switch $1315: none, the byte 1 or the word $0001
  uint8_t surface;  // the word $0001 at $12C7
  uint8_t lap_count;
};
enum : uint8_t { kNoFx, kFxByte, kFxWord };

// clang-format off
const Start kStarts[] = {
    {"0:00, start words $0012 0011 0000 0010, P1 0 and P2 1 without hints, track 39, kind 0",
     0, 0, 0x0012, 0x0011, 0x0000, 0x0010, 0, 1, 0x0000, 39, 0x00, 0, 7,
     0, 0, 0x0001, {0x0120, 0x0110, 0x0000, 0x0100}, {0x0020, 0x0010, 0xFF00, 0x0000}, 0, 1,
     0x0001, 0x0002, 1, 1, kNoFx, 0, 2},
    {"1:30, start words $0008 1234 1000 1001, P1 15 and P2 0, track 40, kind 1 with 3 laps",
     1, 30, 0x0008, 0x1234, 0x1000, 0x1001, 15, 0, 0x0000, 40, 0x08, 1, 3,
     3, 0, 0xFFFF, {0x0080, 0x2340, 0x0000, 0x0010}, {0xFF80, 0x2240, 0xFF00, 0xFF10}, 1, 0,
     0x8000, 0x0000, 1, 0, kFxByte, 0, 4},
    {"0:05, P1 16, P2 15 with its hint bit set, track 42 one player, kind 2",
     0, 5, 0x0100, 0x0200, 0x0101, 0x0203, 16, 15, 0x8000, 42, 0xF7, 2, 9,
     0, 5, 0xFFFF, {0x1000, 0x2000, 0x1010, 0x2030}, {0x0F00, 0x1F00, 0x0F10, 0x1F30}, 1, 0,
     0x0000, 0x8000, 0, 0, kFxByte, 1, 1},
    {"2:59, P1 $FF, P2 16, track 42 two players, kind 1 with $FF laps",
     2, 59, 0x0FFF, 0xFFFE, 0x0001, 0x8000, 0xFF, 16, 0x0000, 42, 0x08, 1, 0xFF,
     5, 9, 0xFFFF, {0xFFF0, 0xFFE0, 0x0010, 0x0000}, {0xFEF0, 0xFEE0, 0xFF10, 0xFF00}, 1, 1,
     0x0001, 0x0000, 1, 0, kFxWord, 0, 0},
    {"seconds 137, P1 3 with its hint bit set, P2 $FF, track 0, kind $81",
     0, 137, 0x0020, 0x0021, 0x0022, 0x0023, 3, 0xFF, 0x0008, 0, 0x08, 0x81, 5,
     13, 7, 0xFFFF, {0x0200, 0x0210, 0x0220, 0x0230}, {0x0100, 0x0110, 0x0120, 0x0130}, 0, 0,
     0x0008, 0x0000, 0, 0, kNoFx, 0, 2},
    {"seconds 138, P1 0 and P2 0 with bit 0 set, track 49, kind $80",
     0, 138, 0x0010, 0x0010, 0x0010, 0x0010, 0, 0, 0x0001, 49, 0x00, 0x80, 5,
     0, 138, 0xFFFF, {0x0100, 0x0100, 0x0100, 0x0100}, {0x0000, 0x0000, 0x0000, 0x0000}, 1, 1,
     0x0001, 0x0000, 0, 0, kFxByte, 0, 1},
    {"seconds 255, P1 $90, P2 5 beside P1's hint bit, track 41, kind 1 with 0 laps",
     0, 255, 0x7FFF, 0x0000, 0x0000, 0x0001, 0x90, 5, 0x0001, 41, 0x00, 1, 0,
     0, 255, 0xFFFF, {0xFFF0, 0x0000, 0x0000, 0x0010}, {0xFEF0, 0xFF00, 0xFF00, 0xFF10}, 1, 0,
     0x0001, 0x0020, 0, 1, kFxByte, 0, 1},
};
// clang-format on

class RaceInitStateTest : public RaceInitTest {
 protected:
  // `cleared`: $0200-$178C zero, as the race driver's clearing leaves it;
  // else old values there too, which shows every store (a store of 0
  // among them) and every byte left alone.
  void prepare(const Start& s, uint8_t db, uint8_t memsel, bool cleared = true) {
    race_state(db, kM8 | 0x03, memsel);
    fill_wram(cleared);
    // Player 2's mask is read back after its store: where none is made the
    // hint switch follows what the word held, zero after the clearing.
    wram(0x12DF) = wram(0x12E0) = 0;
    cpu().A = 0x1111;
    cpu().X = 0x2222;
    cpu().Y = 0x3333;
    for (uint32_t a = 0; a < 0x20; a++) wram(TrackMap + a) = uint8_t(0xA0 + a);
    wram(TrackMap + 1) = s.minutes;
    wram(TrackMap + 2) = s.seconds;
    const uint16_t words[4] = {s.x1, s.y1, s.x2, s.y2};
    for (int i = 0; i < 4; i++) {
      wram(TrackMap + 3 + 2 * i) = uint8_t(words[i]);
      wram(TrackMap + 4 + 2 * i) = uint8_t(words[i] >> 8);
    }
    for (uint32_t a = 0; a < SaveRamSize; a++) g_sram[a] = old_sram(a);
    g_sram[SaveP1Profile & 0xFFFF] = s.p1;
    g_sram[SaveP2Profile & 0xFFFF] = s.p2;
    g_sram[SaveTrackNumber & 0xFFFF] = s.track;
    g_sram[SaveRaceKind & 0xFFFF] = s.kind;
    g_sram[SaveTrackParam & 0xFFFF] = s.laps;
    sram16(SaveRaceMode, uint16_t(0x5500 | s.mode));
    sram16(SaveColorHints, s.hints);
  }

  // Work RAM and save RAM as the race start must leave them.
  struct Image {
    std::vector<uint8_t> wram, sram;
    void w8(uint32_t a, uint8_t v) { wram[a & 0xFFFF] = v; }
    void w16(uint32_t a, uint16_t v) {
      w8(a, uint8_t(v));
      w8(a + 1, uint8_t(v >> 8));
    }
  };
  Image expected(const Start& s) {
    Image im;
    for (uint32_t a = 0; a < 0x2200; a++) im.wram.push_back(wram(a));
    im.sram.assign(g_sram, g_sram + SaveRamSize);
    im.w8(0x0BFB, s.minutes);
    im.w16(0x0BFD, s.tens);
    im.w8(0x0BFF, s.units);
    im.w8(0x0C01, 0);
    im.w16(RaceClockStep, s.step);
    im.w16(0x133D, 0xFFFF);
    im.w16(RaceClock, 0x010E);
    for (uint32_t a : {0x2052u, 0x2054u, 0x2056u}) im.w16(a, 0);
    im.w8(RaceColorCycleOn, 1);
    im.w8(RaceSetupFlag, 1);
    im.w8(0x0311, 1);
    im.w8(0x0315, 1);
    for (uint32_t a : {0x031D, 0x0321, 0x0319, 0x032D, 0x0325, 0x0329}) im.w8(a, 0);
    for (uint32_t a : {0x12ED, 0x12EF, 0x12F1, 0x12F3}) im.w16(a, 0xFFFF);
    im.w16(0x1257, 0x0180);
    im.w16(0x1259, 0x0180);
    const uint32_t pos[4] = {RiderPosX, RiderPosY, RiderPosX + 2, RiderPosY + 2};
    const uint32_t cam[4] = {CameraX, CameraY, CameraX + 2, CameraY + 2};
    for (int i = 0; i < 4; i++) {
      im.w16(pos[i], s.pos[i]);
      im.w16(cam[i], s.cam[i]);
    }
    if (s.flag1) im.w8(RiderStartFlagPair, 1);
    if (s.flag2) im.w8(RiderStartFlagPair + 2, 1);
    im.w16(0x11CF, 0);
    im.w16(0x11D1, 0);
    im.w16(0x12DD, s.mask1);
    if (s.mask2) im.w16(0x12DF, s.mask2);
    if (s.hint1) im.w8(0x12D9, 1);
    if (s.hint2) im.w8(0x12DB, 1);
    im.w16(0x12E1, 0x001E);
    if (s.fx == kFxByte) im.w8(FxState, 1);
    if (s.fx == kFxWord) im.w16(FxState, 0x0001);
    if (s.surface) im.w16(BackdropFadeOn, 0x0001);
    for (uint32_t n = 0; n < 8; n++) im.w16(HdmaScrollTables + 4 * n, 0);
    for (uint32_t i = 0; i < StuntTableSize; i++) {
      im.w8(StuntTables + i, stunt_default(i));
      im.w8(StuntTables + StuntTableSize + i, stunt_default(i));
    }
    im.w8(LapCount, s.lap_count);
    im.w8(LapCount + 2, s.lap_count);
    im.w16(0x11C9, 0x01C0);
    im.w16(0x11CB, 0x01C0);
    for (uint32_t record : {SaveRaceResultP1 & 0xFFFF, SaveRaceResultP2 & 0xFFFF})
      for (uint32_t at = 0; at < SaveRaceResultSize; at += 2) {
        const uint16_t v = at <= 0x14 ? 60000 : 0;
        im.sram[record + at] = uint8_t(v);
        im.sram[record + at + 1] = uint8_t(v >> 8);
      }
    return im;
  }
  // Differences between the machine and the image, a line each (the first few).
  std::string differences(const Image& im) {
    std::string out;
    int n = 0;
    const auto note = [&](const char* where, uint32_t a, uint8_t got, uint8_t want) {
      if (n++ >= 8) return;
      char line[96];
      std::snprintf(line, sizeof line, "%s $%04X: %02X, expected %02X\n", where, a, got, want);
      out += line;
    };
    for (uint32_t a = 0; a < 0x2200; a++)
      if (!stack_or_log(a) && wram(a) != im.wram[a]) note("work RAM", a, wram(a), im.wram[a]);
    for (uint32_t a = 0; a < SaveRamSize; a++)
      if (g_sram[a] != im.sram[a]) note("save RAM", a, g_sram[a], im.sram[a]);
    return out;
  }
};

TEST_F(RaceInitStateTest, StartsTheRaceFromTheHeaderAndSettingsOverATableOfStarts) {
  struct Entry {
    const char* what;
    Call call;
    uint8_t db, memsel;
  };
  const Entry entries[] = {
      {"$82 stub, FastROM timing", row_call(kRace_InitState_Long_FastRom, 3), 0x82, 1},
      {"$82 routine, DB $00", row_call(kRace_InitState_FastRom), 0x00, 0},
      {"$02 stub", row_call(kRace_InitState_Long, 3), 0x82, 0},
      {"$02 routine, DB $00", row_call(kRace_InitState), 0x00, 0},
  };
  const Writes ppu = {{OBSEL, 0x83},  {VMAIN, 0x80},   {BGMODE, 0x19},  {BG1SC, 0x0C}, {BG2SC, 0x73},
                      {0x2109, 0x18}, {BG12NBA, 0x12}, {BG34NBA, 0x00}, {TM, 0x17}};
  // The calls in order, each with the widths the one before it left.
  struct Expected {
    Callee callee;
    uint8_t widths;
  };
  const Expected calls[] = {{kSound, 0},      {kOamInit, kX8}, {kTrackSize, 0},
                            {kRotation, kM8}, {kQueues, 0},    {kHud, kM8 | kX8}};
  int n = 0;
  for (const Start& s : kStarts)
    for (bool cleared : {true, false}) {
      const Entry& e = entries[n++ % 4];
      SCOPED_TRACE(testing::Message() << s.what << " / " << e.what
                                      << (cleared ? "" : " / old values in the race range"));
      boot();
      prepare(s, e.db, e.memsel, cleared);
      const Image want = expected(s);
      ASSERT_EQ(run(e.call).result, 0u);
      EXPECT_EQ(differences(want), "");
      for (size_t i = 0; i < std::size(calls); i++) {
        EXPECT_EQ(order_of(calls[i].callee), i + 1) << "call " << i;
        EXPECT_EQ(p_at(calls[i].callee) & (kM8 | kX8), calls[i].widths) << "call " << i;
      }
      EXPECT_EQ(order_of(kForceBlank), 0);
      EXPECT_EQ(wram(kCallCount), 6);
      EXPECT_EQ(wram16(kSoundArg), 0x020F);
      EXPECT_EQ(writes(), ppu);
      for (const auto& f : fallbacks()) {
        EXPECT_NE(f.target & 0xFFFF, 0xDC1F) << "Race_SetPpuRegs runs natively";
      }
      EXPECT_EQ(cpu().m, 0);
      EXPECT_EQ(cpu().x, 1);
      EXPECT_EQ(cpu().DB, e.db);
      EXPECT_TRUE(alike(e.call, [&] { prepare(s, e.db, e.memsel, cleared); }));
    }
}

// The rows inside the routine, each from the state it names.
TEST_F(RaceInitStateTest, RowsInsideTheRoutineEndAsTheInterpreterDoes) {
  const Start& s = kStarts[1];
  struct Row {
    const char* what;
    Call call;
    uint8_t p;
    uint16_t x;
  };
  const Row rows[] = {
      {"stunt-table copy, X = 25", row_call(kRace_InitState_DBCF), kM8 | kX8, 25},
      {"stunt-table copy, X = 0", row_call(kRace_InitState_DBCF), kM8 | kX8, 0},
      {"after Oam_InitBuffer", row_call(kRace_InitState_DC0B), 0, 0x00FF},
      {"after the rotation tables", row_call(kRace_InitState_DC13), 0, 0x0040},
      {"after the HUD", row_call(kRace_InitState_DC1E), kX8, 0x0012},
      {"the stub's RTL", row_call(kRace_InitState_Long_D80F, 3), kX8, 0x0012},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const auto prep = [&] {
      prepare(s, 0x82, 0);
      set_p(r.p);
      cpu().X = r.x;
    };
    boot();
    prep();
    const GuestState before = capture();
    ASSERT_EQ(run(r.call).result, 0u);
    EXPECT_TRUE(differential(r.call, prep));
    if (r.call.entry24 == 0x02DBCF) {
      // Bytes X down to 0 of both tables, then the lap counters on.
      for (uint32_t i = 0; i < StuntTableSize; i++) {
        const uint8_t old1 = old_wram((StuntTables + i) & 0xFFFF);
        const uint8_t old2 = old_wram((StuntTables + StuntTableSize + i) & 0xFFFF);
        EXPECT_EQ(wram(StuntTables + i), i <= r.x ? stunt_default(i) : old1) << i;
        EXPECT_EQ(wram(StuntTables + StuntTableSize + i), i <= r.x ? stunt_default(i) : old2) << i;
      }
      EXPECT_EQ(wram(LapCount), s.lap_count);
      EXPECT_EQ(wram(kCallCount), 5);
    }
    if (r.call.entry24 == 0x02DC0B) {
      EXPECT_EQ(order_of(kTrackSize), 1);
    }
    if (r.call.entry24 == 0x02DC13) {
      EXPECT_EQ(order_of(kQueues), 1);
      EXPECT_EQ(order_of(kHud), 2);
      EXPECT_EQ(written(TM), std::vector<uint8_t>{0x17});
    }
    if (r.call.entry24 == 0x02DC1E || r.call.entry24 == 0x02D80F) {
      // Only the return runs.
      const GuestState after = capture();
      for (uint32_t a = 0; a < after.wram.size(); a++)
        if (!stack_or_log(a)) {
          ASSERT_EQ(after.wram[a], before.wram[a]) << std::hex << a;
        }
      EXPECT_EQ(after.a, before.a);
      EXPECT_EQ(after.x, before.x);
      EXPECT_EQ(after.p, before.p);
      EXPECT_EQ(after.s, uint16_t(kStack));
      EXPECT_TRUE(writes().empty());
    }
  }
}

// ---------------------------------------------------------------- [SECTION] yields

// Where an interpreted run first reaches each label of the listing, as the
// master clock from boot.
std::map<uint32_t, uint64_t> s_first_seen;
bool s_tracing = false;
void note_label(CpuState* cpu, uint32_t pc24) {
  if (s_tracing) s_first_seen.emplace(pc24 & 0xFFFFFF, cpu->master_cycles);
}

// A deadline at the first start of each block a run meets: the native run
// yields there, and the resumed run (through the bank-$02 rows or in the
// interpreter) ends as the unbroken one. Over the clearing and four race
// starts, between them every block of the listing.
TEST_F(RaceInitStateTest, DeadlinesAtEveryBlockResumeToTheUnbrokenEnd) {
  const KitListing& l = listing::race_race_init::kListing;
  for (uint32_t i = 0; i < l.label_count; i++) on_instruction(l.labels[i].addr24, note_label);
  struct Sweep {
    std::string what;
    Call call;
    std::function<void()> prepare;
  };
  std::vector<Sweep> sweeps = {{"Race_ClearRam", row_call(kRace_ClearRam_Long_FastRom, 3), [&] {
                                  race_state(0x82, kM8, 1);
                                  fill_wram(false);
                                }}};
  for (size_t i = 0; i < 4; i++)
    sweeps.push_back({kStarts[i].what, row_call(kRace_InitState_Long_FastRom, 3), [this, i] {
                        prepare(kStarts[i], 0x82, i % 2 ? 1 : 0);
                      }});
  std::set<uint32_t> covered;
  for (const Sweep& w : sweeps) {
    SCOPED_TRACE(w.what);
    boot();
    w.prepare();
    s_first_seen.clear();
    s_tracing = true;
    ASSERT_EQ(run(Call{w.call.entry24, nullptr, w.call.frame}).result, 0u);
    s_tracing = false;
    std::vector<uint64_t> deadlines;
    for (const auto& [pc, master] : s_first_seen) deadlines.push_back(master);
    const std::set<uint32_t> at = yields_end_alike(w.call, w.prepare, deadlines);

    for (const auto& [pc, master] : s_first_seen) {
      EXPECT_TRUE(at.count(pc)) << "no yield at $" << std::hex << pc << " (deadline " << std::dec << master << ")";
      covered.insert(pc);
    }
  }
  for (uint32_t i = 0; i < l.label_count; i++)
    EXPECT_TRUE(covered.count(l.labels[i].addr24)) << l.labels[i].name << " is met by no sweep";
}

}  // namespace
