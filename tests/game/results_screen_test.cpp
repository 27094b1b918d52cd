// The results screen (Results_Show), the lap-race chart (Results_DrawLapRace)
// and its markers (Results_AnimateLapMarkers, Results_ResetMarkerSpritesOnce).
//
// The cartridge holds the family's listing, the save routines the chart
// runs (the scale, the division, the personal-best index, the checksums),
// the velocity clamp, the pad latch, the sprite upload, the pad predicates
// and the release wait as the game has them; the video, palette, text,
// sound and result-store callees are recording stand-ins whose calls a hook
// notes (registers, widths, the stack's top word and the text arguments).
// The frame wait stands in as a real wait on the beam, and the menu sprite
// step's stand-in moves a pad script on, one entry a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/input/pad_predicates_listing.h"
#include "game/league/league_progress_listing.h"
#include "game/math/division_listing.h"
#include "game/memory_map.h"
#include "game/menu/button_waits_listing.h"
#include "game/menu/pad_latch_listing.h"
#include "game/results/results_screen.h"
#include "game/results/results_screen_listing.h"
#include "game/rom_tables.h"
#include "game/save/checksums.h"
#include "game/save/checksums_listing.h"
#include "game/save/record_math_listing.h"
#include "game/save/record_stats_listing.h"
#include "game/screen/uploads_listing.h"
#include "snes/joypad.h"
#include "snes/snes.h"
#include "tests/game/frame_wait_stand_in.h"
#include "tests/support/family_rows.h"
#include "tests/support/game_fixture.h"

namespace {

// Bits of the P register: zero, carry, 8-bit A and 8-bit index registers.
constexpr uint8_t kZ = 0x02, kC = 0x01, kM8 = 0x20, kX8 = 0x10;
constexpr uint16_t kStack = 0x1FF0;
constexpr uint64_t kStart = 100 * kSnesClocksPerLine + 100;  // in the active display
// Times from 60000 upwards count as no time: 59999 is still a lap, 60000 is not.
constexpr uint16_t kNoTime = 60000;

// The recorded callees.
enum Callee : uint8_t {
  // kTimeTable, kLapChart and kStuntTally must stay in the order of race kinds 0, 1 and 2, because
  // a test finds the expected display as kTimeTable + kind.
  kTiles = 1, kCgram, kSnapOpen, kClearRegions, kTimeTable, kLapChart, kStuntTally, kOtherDisplay, kUploadTilemap,
  kAnimate, kFadeIn, kToggle, kRelease, kDrawText, kStore,
};
// Routines called within the bank are listed under bank $00 only; note_call folds the bank-$80
// mirror onto these keys.
const std::map<uint32_t, Callee> kCalleeAt = {
    {0x8394D0, kTiles},         {0x82B180, kCgram},       {0x00F529, kSnapOpen},   {0x838B51, kClearRegions},
    {0x00CE7F, kTimeTable},     {0x008D6E, kLapChart},    {0x00F0D8, kStuntTally}, {0x00FE00, kOtherDisplay},
    {0x0093A5, kUploadTilemap}, {0x839A1E, kAnimate},     {0x009869, kFadeIn},     {0x00B100, kToggle},
    {0x00C23B, kRelease},       {0x00C3AB, kDrawText},    {0x00F877, kStore},
};

// One recorded call: the registers at the stand-in's first instruction.
struct Logged {
  Callee id;
  uint16_t a, x, y;
  bool m8, x8;
  uint16_t top;                // the word on top of the stack (a near call's return address less one)
  // The tests use the index, not the address: 0 is the fastest lap, 1 the record holder's word, 2
  // the record, 3 the race time, 4 and 5 the ends of the time scale, 6 the profile and 7 the
  // tilemap's VRAM address.
  std::array<uint16_t, 8> dp;  // DP $B2, $B4, $B6, $BA, $BC, $BE, $CA, $5A
  uint8_t idle, sprite_timer, anim_state;  // DP $89, DP $8B, $0192
};
// The log and the pad script are globals because the hook is a plain function with no fixture to
// reach them through.
std::vector<Logged> s_log;

// The pad script: the machine's pad words after the n-th menu sprite step
// (entry 0 before the first; the last entry stays).
std::vector<uint16_t> s_pad1, s_pad2;
size_t s_steps;

uint16_t ram16(uint32_t a) { return uint16_t(g_ram[a & 0x1FFFF] | g_ram[(a + 1) & 0x1FFFF] << 8); }

// Puts entry s_steps of each script on its pad, holding the last entry once the script has run
// out: with three entries, step 5 still gives entry 2. An empty script leaves its pad as it is.
void set_pads() {
  if (!g_snes) return;
  if (!s_pad1.empty()) g_snes->pad1_buttons = s_pad1[std::min(s_steps, s_pad1.size() - 1)];
  if (!s_pad2.empty()) g_snes->pad2_buttons = s_pad2[std::min(s_steps, s_pad2.size() - 1)];
}

void note_call(CpuState* c, uint32_t pc24) {
  auto it = kCalleeAt.find(pc24 & 0xFFFFFF);
  // The exact address is tried first, which finds the routines in banks $82 and $83. Clearing the
  // top bank bit then turns a fast copy such as $80C3AB into $00C3AB. Addresses that match neither
  // way are ignored.
  if (it == kCalleeAt.end()) it = kCalleeAt.find(pc24 & 0x7FFFFF);
  if (it == kCalleeAt.end()) return;
  Logged l{};
  l.id = it->second;
  l.a = c->A;
  l.x = c->X;
  l.y = c->Y;
  l.m8 = c->m;
  l.x8 = c->x;
  // S points at the next free byte, so the word on top of the stack starts at S + 1.
  l.top = ram16(uint16_t(c->S + 1));
  const uint8_t dps[8] = {0xB2, 0xB4, 0xB6, 0xBA, 0xBC, 0xBE, 0xCA, 0x5A};
  for (int i = 0; i < 8; i++) l.dp[i] = ram16(dps[i]);
  l.idle = g_ram[0x89];
  l.sprite_timer = g_ram[0x8B];
  l.anim_state = g_ram[0x192];
  s_log.push_back(l);
  // The script moves on after the call is logged, so entry n is what the machine's pads hold from
  // the n-th step until the next one.
  if (l.id == kAnimate) {
    s_steps++;
    set_pads();
  }
}

// The JOY word's buttons as the machine's pad word (the bit order is its
// own inverse).
uint16_t pad(uint16_t joy) { return joypad_auto_read_word(joy); }
// Masks in the layout of the JOY registers; pad() must turn them into the machine's order before
// they go into a script.
constexpr uint16_t kJoyA = 0x0080, kJoyB = 0x8000;

// A value that depends on the address, so a byte the code left alone can be told from one it
// wrote. Address $89 gives $5B + 11 * 137 + 1, which is $3F in eight bits.
uint8_t old_ram(uint32_t a) { return uint8_t(0x5B + 11 * a + (a >> 7)); }

struct Cart {
  bool chart = true;           // the lap chart's own bytes at $8D6E (else a stand-in)
  bool real_release = false;   // the game's release wait at $C23B (else a stand-in)
};

class ResultsTest : public GameTest {
 protected:
  void cartridge(const Cart& how) {
    code(listing::results_results_screen::kListing);
    code(listing::save_record_stats::kListing);
    code(listing::save_record_math::kListing);
    code(listing::league_league_progress::kListing);
    code(listing::save_checksums::kListing);
    code(listing::math_division::kListing);
    code(listing::menu_pad_latch::kListing);
    code(listing::screen_uploads::kListing);
    code(listing::input_pad_predicates::kListing);
    code(listing::menu_button_waits::kListing);
    const Asm816Options a8i16{false, true, true};
    // Res_LoadToCgram's lookup leaves DP $01 at zero, as the game's does.
    code(0x82B180, "php\n sep #$20\n stz $01\n plp\n rtl\n", a8i16);
    // Routines reached by a long call must end in rtl and those reached by a near call in rts: rtl
    // pulls three bytes and rts two, so a mix-up would leave S wrong.
    code(0x8394D0, "rtl\n", a8i16);
    code(0x838B51, "rtl\n", a8i16);
    code(0x839A1E, "rtl\n", a8i16);
    for (uint32_t a : {0x00F529u, 0x0093A5u, 0x009869u, 0x00B100u, 0x00C3ABu, 0x00F877u, 0x00CE7Fu, 0x00F0D8u, 0x00FE00u})
      code(a, "rts\n", a8i16);
    if (!how.chart) code(0x008D6E, "rts\n", a8i16);
    if (!how.real_release) code(0x00C23B, "rts\n", a8i16);
    code(0x00FAC9, frame_wait_stand_in(), a8i16);
    table(0xCE7F, 0x8D6E, 0xF0D8);
    for (const auto& [addr, id] : kCalleeAt) {
      on_instruction(addr, note_call);
      // Code running in bank $80 calls the near routines at their mirrored addresses, so these
      // need a hook of their own. Routines already listed in a bank from $80 upwards do not.
      if (!(addr & 0x800000) && (addr & 0x8000)) on_instruction(addr | 0x800000, note_call);
    }
    boot();
  }
  // Word n of the table is the address of the display routine for race kind n.
  void table(uint16_t w0, uint16_t w1, uint16_t w2) {
    rom().put16(ResultsDisplayTable, w0);
    rom().put16(ResultsDisplayTable + 2, w1);
    rom().put16(ResultsDisplayTable + 4, w2);
  }

  // The menus' state, DB of the row's bank and its ROM speed, the stack,
  // a pattern in the low work RAM, the log and the pad script emptied.
  void start(uint8_t bank) {
    menu_state();
    cpu().DB = bank;
    cpu().S = kStack;
    // MEMSEL follows the bank: $80 >> 7 is 1, fast ROM, and $00 gives 0.
    g_memsel = bank >> 7;
    // The pattern overwrites the direct page and the menu variables but ends below the stack at
    // $1FF0. A test must therefore set its own work RAM values after start, never before.
    for (uint32_t a = 0; a < 0x1E00; a++) wram(a) = old_ram(a);
    wram16_set(BgFrontVramAddr, 0x1000);
    at_master(kStart);
    s_log.clear();
    // The step count goes back to 0 and the scripts now held are applied from entry 0. A test that
    // wants other buttons calls pads after start.
    s_steps = 0;
    set_pads();
  }
  // Takes effect at once: entry 0 is on the pads before the routine under test runs.
  void pads(std::vector<uint16_t> p1, std::vector<uint16_t> p2) {
    s_pad1 = std::move(p1);
    s_pad2 = std::move(p2);
    s_steps = 0;
    set_pads();
  }
  void wram16_set(uint32_t a, uint16_t v) {
    wram(a) = uint8_t(v);
    wram(a + 1) = uint8_t(v >> 8);
  }
  std::vector<Callee> ids() const {
    std::vector<Callee> v;
    for (const Logged& l : s_log) v.push_back(l.id);
    return v;
  }
  std::vector<Logged> calls_of(Callee id) const {
    std::vector<Logged> v;
    for (const Logged& l : s_log)
      if (l.id == id) v.push_back(l);
    return v;
  }
  // The save image's sums hold: running the checksum routine again changes
  // nothing.
  bool sums_hold() {
    // The checksum routine writes its sums into the save image itself, so a copy taken beforehand
    // is needed to see whether they changed.
    const std::vector<uint8_t> before(g_sram, g_sram + g_sram_size);
    const CpuState keep = cpu();
    widths(false, false);
    run(row_call(kSram_UpdateChecksumsLong, 3));
    const bool same = std::equal(before.begin(), before.end(), g_sram);
    // Only the registers are put back, so later checks still see those of the routine under test.
    // Work RAM and the call log keep what this extra run did.
    cpu() = keep;
    return same;
  }
};

// ---------------------------------------------------------------- [SECTION] Results_Show

TEST_F(ResultsTest, TheResultsScreenCallsTheKindsDisplayAndShowsWaitsAsTheKindSays) {
  cartridge({.chart = false});
  struct Case {
    const char* what;
    uint8_t kind, p1, p2;
    bool fastrom;
    uint16_t display;  // the table word of the kind ($FE00: no routine there)
    std::vector<Callee> after;  // the calls after the display
  };
  // The upload, sprite step, fade and toggle belong to kinds 0 and 1. The release wait belongs to
  // kinds 0 and 2, so a time race has all five calls, a lap race four and a stunt race only the
  // wait.
  const std::vector<Callee> shown = {kUploadTilemap, kAnimate, kFadeIn, kToggle};
  std::vector<Callee> shown_and_wait = shown;
  shown_and_wait.push_back(kRelease);
  const Case cases[] = {
      {"time race", 0, 3, 5, false, 0xCE7F, shown_and_wait},
      {"lap race, one player", 1, 15, 16, true, 0x8D6E, shown},
      {"stunt race, no second rider", 2, 0, 0xFF, false, 0xF0D8, {kRelease}},
      {"stunt race, fast ROM", 2, 7, 8, true, 0xF0D8, {kRelease}},
      {"a time-race word naming no routine", 0, 1, 2, true, 0xFE00, shown_and_wait},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rom();
    // The table is written again for every case, since the case with $FE00 changes its first word.
    if (c.display == 0xFE00) table(0xFE00, 0x8D6E, 0xF0D8);
    else table(0xCE7F, 0x8D6E, 0xF0D8);
    boot();
    start(c.fastrom ? 0x80 : 0x00);
    // One word sets two neighbouring profile bytes, player 1 in the low one: 3 and 5 make $0503.
    sram16(uint32_t(SaveP1Profile), uint16_t(c.p1 | c.p2 << 8));
    sram16(uint32_t(SaveRaceKind), uint16_t(c.kind | 0x5A00));  // the byte after the kind plays no part
    set_p(uint8_t(kM8 | 0xC0));
    const GuestResult r = run(row_call(c.fastrom ? kResults_Show_FastRom : kResults_Show));
    ASSERT_EQ(r.result, 0u);
    const Callee display = c.display == 0xFE00 ? kOtherDisplay : Callee(kTimeTable + c.kind);
    std::vector<Callee> expected = {kTiles, kCgram, kCgram, kSnapOpen, kClearRegions, display};
    expected.insert(expected.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(ids(), expected);
    const auto cg = calls_of(kCgram);
    ASSERT_EQ(cg.size(), 2u);
    EXPECT_EQ(uint8_t(cg[0].a), uint8_t(c.p1 + 6));
    // Colours from $80 upwards belong to the sprites, 16 to a palette, so the riders' colours go
    // to sprite palettes 0 and 1. The attributes $21 and $23 below differ only in choosing between
    // these two.
    EXPECT_EQ(cg[0].x, 0x0080);
    EXPECT_EQ(uint8_t(cg[1].a), uint8_t(c.p2 + 6)) << "16 gives 22, $FF gives 5";
    EXPECT_EQ(cg[1].x, 0x0090);
    EXPECT_EQ(uint8_t(calls_of(kClearRegions)[0].a), 0x04);
    ASSERT_EQ(calls_of(display).size(), 1u);
    const Logged d = calls_of(display)[0];
    EXPECT_FALSE(d.m8);
    EXPECT_FALSE(d.x8);
    // The table index is the kind doubled, as its entries are words.
    EXPECT_EQ(d.y, 2 * c.kind);
    EXPECT_EQ(d.a, c.display) << "A holds the routine's address";
    EXPECT_EQ(d.top, 0x9574) << "returns to $9575";
    EXPECT_EQ(wram16(JumpVector), c.display);
    if (c.kind < 2) {
      EXPECT_EQ(calls_of(kUploadTilemap)[0].dp[7], 0x1000) << "TilemapVramAddr = BgFrontVramAddr";
      // Both timers and the animation state held the nonzero pattern at the start, so zeros logged
      // at the sprite step show that the screen cleared them before that step.
      const Logged a = calls_of(kAnimate)[0];
      EXPECT_EQ(a.idle, 0);
      EXPECT_EQ(a.sprite_timer, 0);
      EXPECT_EQ(a.anim_state, 0);
    } else {
      EXPECT_EQ(wram(0x89), old_ram(0x89)) << "no timer cleared";
      EXPECT_EQ(wram(0x192), old_ram(0x192));
    }
    EXPECT_EQ(wram(MenuSpriteTile(30)), 0xC0);
    EXPECT_EQ(wram(MenuSpriteTile(31)), 0xC0);
    EXPECT_EQ(wram(MenuSpriteAttr(30)), 0x21);
    EXPECT_EQ(wram(MenuSpriteAttr(31)), 0x23);
    // Two bits a sprite, four sprites a byte, the lowest pair for the first: the low one is bit 8
    // of X, the high one the large size. $F5 gives sprites 30 and 31 both bits, and 28 and 29 only
    // the X bit.
    EXPECT_EQ(wram(MenuSpriteHigh(30)), 0xF5);
    EXPECT_EQ(wram(MenuSpriteX(30)), old_ram(uint16_t(MenuSpriteX(30)))) << "X and Y untouched";
    EXPECT_EQ(wram(MenuSpriteY(31)), old_ram(uint16_t(MenuSpriteY(31))));
    EXPECT_EQ(wram(DpScratch), c.kind);
    EXPECT_EQ(cpu().A & 0xFF, c.kind);
    EXPECT_TRUE(cpu().m);
    EXPECT_FALSE(cpu().x);
    // The flags are those of comparing the kind with 1: kind 0 clears both, 1 sets both, 2 sets
    // only carry.
    EXPECT_EQ(bool(cpu().P & kZ), c.kind == 1);
    EXPECT_EQ(bool(cpu().P & kC), c.kind >= 1);
    EXPECT_EQ(cpu().DB, c.fastrom ? 0x80 : 0x00);
    EXPECT_EQ(cpu().S, kStack);
  }
}

// The release wait with the game's own loop: frames pass until one reads
// both pad words zero; a word of 1-15, or pad 2 that the menus ignore in a
// one-player race, keeps it going.
TEST_F(ResultsTest, TheReleaseWaitEndsOnlyAfterAFrameWithBothPadWordsZero) {
  cartridge({.chart = false, .real_release = true});
  // The longest case takes five sprite steps, so the bound only stops a wait that does not end.
  bound_runs(40 * kSnesClocksPerFrame);
  struct Case {
    const char* what;
    uint8_t kind;
    uint16_t flags;
    std::vector<uint16_t> p1, p2;  // per menu sprite step
    // Where buttons are held, this is one more than the index of the first zero entry: {A, A, 0}
    // has it at 2 and takes 3 steps. A time race released at once takes two, one by the screen and
    // one by the wait.
    size_t steps;                  // menu sprite steps until the return
  };
  // The low four bits of a pad word belong to no button, yet the wait compares the whole word with
  // zero.
  const uint16_t low_bits = pad(0x0008);
  const Case cases[] = {
      {"time race, released at once", 0, 0, {0}, {0}, 2},
      {"time race, B held two frames", 0, 0, {pad(kJoyB), pad(kJoyB), pad(kJoyB), 0}, {0}, 4},
      {"stunt race, A held", 2, 0, {pad(kJoyA), pad(kJoyA), 0}, {0}, 3},
      {"a word of 8 is not zero", 2, 0, {low_bits, low_bits, low_bits, low_bits, 0}, {0}, 5},
      {"pad 2 ignored by the menus still holds it", 0, 0x0400, {0}, {pad(kJoyA), pad(kJoyA), pad(kJoyA), 0}, 4},
      {"lap race: no wait at all", 1, 0, {pad(kJoyA)}, {pad(kJoyA)}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(0x80);
    sram16(uint32_t(SaveFlags), c.flags);
    sram16(uint32_t(SaveP1Profile), 0x1002);
    sram16(uint32_t(SaveRaceKind), c.kind);
    pads(c.p1, c.p2);
    const GuestResult r = run(row_call(kResults_Show_FastRom));
    ASSERT_EQ(r.result, 0u);
    EXPECT_EQ(calls_of(kAnimate).size(), c.steps);
    if (c.kind != 1) {
      EXPECT_EQ(wram16(PadState1) | wram16(PadState2), 0);
      EXPECT_EQ(cpu().A & 0xFF, c.kind) << "A and P kept by the wait";
      // For kinds 0 and 2 the comparison with 1 left Z clear, and the wait must not disturb that.
      EXPECT_FALSE(cpu().P & kZ);
    }
  }
}

// ---------------------------------------------------------------- [SECTION] the lap chart

// The chart's height of time t on base row b.
uint16_t height(uint16_t t, uint16_t low, uint16_t span, uint16_t base) {
  // The product needs 32 bits: with low 3000 and span 800, time 3400 gives 400 * 128 / 800 = 64,
  // so base 184 leads to row 120. The row keeps eight bits, so a time far off the scale wraps, and
  // is then stored in sixteenths of a pixel: $0780. The span must not be zero.
  const uint32_t q = uint32_t(uint16_t(t - low)) * 128u / span;
  return uint16_t(((base - q) & 0xFF) << 4);
}

struct Chart {
  const char* what;
  uint16_t track = 3;
  // The saved p2 decides whether there is a second rider at all, with $FF meaning none. The menu's
  // copy, menu_p2, decides the marker's tile and whether a personal best exists, which takes a
  // profile below 16. The cases set the two separately.
  uint8_t p1 = 2, p2 = 4;         // SaveP1Profile, SaveP2Profile
  uint16_t menu_p2 = 4;           // MenuP2Profile
  uint16_t record = 3000;         // SaveTrackRecord1 of the track
  uint8_t holder = 7;
  std::array<uint16_t, 10> laps1{}, laps2{};
  uint16_t time1 = 31000, time2 = 32000;
  uint16_t best1 = 0xFFFF, best2 = 0xFFFF;  // the stored bests
};

// Columns without a lap get 60000. The list may hold ten times at most, because the copy does not
// check the array's end.
std::array<uint16_t, 10> laps(std::initializer_list<uint16_t> l) {
  std::array<uint16_t, 10> a;
  a.fill(kNoTime);
  std::copy(l.begin(), l.end(), a.begin());
  return a;
}

class LapChartTest : public ResultsTest {
 protected:
  void SetUp() override {
    ResultsTest::SetUp();
    cartridge({});
  }
  void prepare(const Chart& c, uint8_t bank) {
    start(bank);
    // Every save byte gets a known value before the chart's fields go on top. No checksum is set
    // up here, so sums that hold after the run are the routine's work.
    for (uint32_t i = 0; i < g_sram_size; i++) g_sram[i] = uint8_t(i * 5 + 1);
    sram16(uint32_t(SaveP1Profile), uint16_t(c.p1 | c.p2 << 8));
    wram16_set(MenuP1Profile, c.p1);
    wram16_set(MenuP2Profile, c.menu_p2);
    wram16_set(CurTrack, c.track);
    sram16(uint32_t(SaveTrackRecord1) + 2 * c.track, c.record);
    g_sram[(uint32_t(SaveRecordHolder1) + c.track) & 0x1FFF] = c.holder;
    for (int i = 0; i < 10; i++) {
      sram16(uint32_t(SaveRaceResultP1) + 2 * i, c.laps1[i]);
      sram16(uint32_t(SaveRaceResultP2) + 2 * i, c.laps2[i]);
    }
    sram16(uint32_t(SaveP1RaceTime), c.time1);
    sram16(uint32_t(SaveP2RaceTime), c.time2);
    // Each profile has fifty words, one per track: profile 2 on track 3 is word 103, byte offset
    // 206.
    sram16(uint32_t(SavePlayerBests) + 2 * (50 * c.p1 + c.track), c.best1);
    // Profiles from 16 upwards have no row in the table of bests, so nothing is stored for them.
    if (c.menu_p2 < 16) sram16(uint32_t(SavePlayerBests) + 2 * (50 * c.menu_p2 + c.track), c.best2);
    // The chart is entered with 16-bit registers, just as the results screen calls its displays.
    widths(false, false);
  }
};

TEST_F(LapChartTest, TheChartPlacesTheMarkersKeepsTheBestsAndHandsOnTheTimes) {
  std::vector<Chart> cases;
  {
    Chart c{"laps at the scale's ends, player 2 level with player 1"};
    c.laps1 = laps({3200, 3300, 3400, 3600, 3500, 3250, 3100, 3333, 3450, 3600});
    c.laps2 = laps({3200, 3300, 3000, 3600});
    cases.push_back(c);
  }
  {
    Chart c{"no record, no second rider, laps of 60000 and above"};
    c.record = 60000;
    c.p2 = 0xFF;
    c.menu_p2 = 0xFF;
    // The edge of a valid time from both sides: 60000 and 65535 are no laps, 59999 is one.
    c.laps1 = laps({4000, 60000, 65535, 4100, 59999});
    c.laps2 = laps({4050});
    cases.push_back(c);
  }
  {
    Chart c{"a span under 200, record far above"};
    c.record = 40000;
    c.laps1 = laps({5000, 5010, 5020, 5030, 5040, 5050, 5060, 5070, 5080, 5090});
    c.laps2 = laps({5005, 5015});
    cases.push_back(c);
  }
  {
    Chart c{"player 2 without a profile: tile $0A, no best"};
    // 16 is not $FF, so the second rider is present and drawn, only without a profile of their
    // own.
    c.p2 = 16;
    c.menu_p2 = 16;
    c.laps1 = laps({2500, 2400});
    c.laps2 = laps({2300, 2350});
    cases.push_back(c);
  }
  {
    Chart c{"bests equal (kept) and lower (stored)"};
    c.laps1 = laps({2800, 2700, 2900});
    c.laps2 = laps({2600, 2650});
    // A best must be beaten, not equalled: the fastest lap of 2700 leaves 2700 in place, while
    // 2600 replaces 2601.
    c.best1 = 2700;
    c.best2 = 2601;
    cases.push_back(c);
  }
  {
    Chart c{"no lap time at all, track 49, holder $FA"};
    c.track = 49;
    // $FA + 6 wraps to 0 in eight bits, so this holder asks for palette resource 0.
    c.holder = 0xFA;
    c.best1 = 60001;
    c.best2 = 59000;
    c.record = 45000;
    cases.push_back(c);
  }
  for (const Chart& c : cases)
    for (uint8_t bank : {0x00, 0x80}) {
      SCOPED_TRACE(testing::Message() << c.what << (bank ? ", bank $80" : ", bank $00"));
      boot();
      prepare(c, bank);
      // The run rewrites parts of the save RAM; the byte after the holder is later read from this
      // copy, as it was when the chart started.
      const std::vector<uint8_t> sram0(g_sram, g_sram + g_sram_size);
      const GuestResult r = run(row_call(bank ? kResults_DrawLapRace_FastRom : kResults_DrawLapRace));
      ASSERT_EQ(r.result, 0u);
      // The scale's ends are read back from the routine, so the heights below are checked against
      // its own scale. The test of rows 184 and 56 pins the scale itself down.
      const uint16_t low = sram16(uint32_t(SaveTimeRangeLow)), high = sram16(uint32_t(SaveTimeRangeHigh));
      const uint16_t span = wram16(TableRowParam);
      EXPECT_GE(span, 200);
      EXPECT_EQ(span, uint16_t(high - low));
      const bool two = c.p2 != 0xFF;
      const bool has_record = c.record < kNoTime;
      const uint16_t record_h = height(c.record, low, span, 184);
      EXPECT_EQ(wram16(LapChartRecordRow), record_h);
      for (unsigned i = 0; i < 10; i++) {
        SCOPED_TRACE(testing::Message() << "column " << i);
        // Columns are 16 pixels apart and positions count sixteenths of a pixel: a lap marker in
        // column 2 goes to 59 + 32 = 91, stored as $05B0. The record's markers stand four pixels
        // further left.
        const uint16_t tx = uint16_t((59 + 16 * i) * 16), cx = uint16_t((55 + 16 * i) * 16);
        for (unsigned rider = 0; rider < 2; rider++) {
          const unsigned n = 10 * rider + i;
          const uint16_t lap = rider ? c.laps2[i] : c.laps1[i];
          // All lap markers start from one point, pixel 128, 110, which is $0800 and $06E0 in
          // sixteenths and $80 and $6E in the sprite bytes.
          EXPECT_EQ(wram16(LapMarkerX + 2 * n), 0x0800);
          EXPECT_EQ(wram16(LapMarkerY + 2 * n), 0x06E0);
          EXPECT_EQ(wram16(LapMarkerTargetX + 2 * n), tx);
          // A missing lap sends its marker to row 240, below the picture. Player 2's base is one
          // greater, so level laps of the two riders do not cover each other.
          EXPECT_EQ(wram16(LapMarkerTargetY + 2 * n), lap < kNoTime ? height(lap, low, span, 184 + rider) : 0x0F00);
          EXPECT_EQ(wram(MenuSpriteX(n)), 0x80);
          EXPECT_EQ(wram(MenuSpriteY(n)), 0x6E);
          EXPECT_EQ(wram(MenuSpriteTile(n)), rider && uint8_t(c.menu_p2) >= 16 ? 0x0A : 0x08);
          EXPECT_EQ(wram(MenuSpriteAttr(n)), rider ? 0x13 : 0x11);
        }
        // Sprites 20-29 mark the record: start and target are the same, so they stand still from
        // the beginning.
        const unsigned n = 20 + i;
        EXPECT_EQ(wram16(LapMarkerX + 2 * n), cx);
        EXPECT_EQ(wram16(LapMarkerTargetX + 2 * n), cx);
        EXPECT_EQ(wram16(LapMarkerY + 2 * n), record_h);
        EXPECT_EQ(wram16(LapMarkerTargetY + 2 * n), record_h);
        EXPECT_EQ(wram(MenuSpriteX(n)), 55 + 16 * i);
        EXPECT_EQ(wram(MenuSpriteY(n)), uint8_t(record_h >> 4));
        EXPECT_EQ(wram(MenuSpriteTile(n)), 0x8E);
        EXPECT_EQ(wram(MenuSpriteAttr(n)), 0x15);
        for (unsigned m : {i, 10 + i, 20 + i})
          for (kit::Abs t : {LapMarkerVelX, LapMarkerVelY, LapMarkerGoalVelX, LapMarkerGoalVelY})
            EXPECT_EQ(wram16(t + 2 * m), 0);
      }
      // The fastest laps and the personal bests.
      const uint16_t fast1 = *std::min_element(c.laps1.begin(), c.laps1.end());
      const uint16_t fast2 = *std::min_element(c.laps2.begin(), c.laps2.end());
      // Player 2's best needs three things: a second rider, a profile below 16 and a faster lap.
      const bool new1 = fast1 < c.best1, new2 = two && c.menu_p2 < 16 && fast2 < c.best2;
      EXPECT_EQ(sram16(uint32_t(SavePlayerBests) + 2 * (50 * c.p1 + c.track)), new1 ? fast1 : c.best1);
      if (c.menu_p2 < 16) {
        EXPECT_EQ(sram16(uint32_t(SavePlayerBests) + 2 * (50 * c.menu_p2 + c.track)), new2 ? fast2 : c.best2);
      }
      // The high table.
      EXPECT_EQ(wram(0x0C18), uint8_t(0xFF & (new1 ? 0xEE : 0xFF) & (new2 ? 0xBB : 0xFF)));
      EXPECT_EQ(wram(0x0C19), 0x55);
      EXPECT_EQ(wram(0x0C00), 0x00);
      EXPECT_EQ(wram(0x0C01), 0x00);
      // Sprites 8 and 9 are player 1's last markers, 10 and 11 player 2's first. Without a second
      // rider $50 hides only the latter two, and the bytes for sprites 12-19 are not written.
      EXPECT_EQ(wram(0x0C02), two ? 0x00 : 0x50);
      EXPECT_EQ(wram(0x0C03), two ? 0x00 : old_ram(0x0C03));
      EXPECT_EQ(wram(0x0C04), two ? 0x00 : old_ram(0x0C04));
      // $5A instead of $6A sets X bit 8 for sprite 106, which hides it when there is no record.
      EXPECT_EQ(wram(0x0C1A), has_record ? 0x6A : 0x5A);
      // These bytes, for sprites 112-115 and 20-31, are written only when there is a record. $AA
      // makes four sprites large and visible; $5A does so for 28 and 29 but hides 30 and 31.
      for (uint16_t a : {0x0C1C, 0x0C05, 0x0C06, 0x0C07})
        EXPECT_EQ(wram(a), has_record ? (a == 0x0C1C ? 0x56 : a == 0x0C07 ? 0x5A : 0xAA) : old_ram(a));
      // Sprites 96-99 and 112.
      for (unsigned n = 96; n < 100; n++) {
        EXPECT_EQ(wram(MenuSpriteX(n)), 0xE5);
        EXPECT_EQ(wram(MenuSpriteY(n)), n % 2 ? 0x26 : 0x16);
        EXPECT_EQ(wram(MenuSpriteAttr(n)), 0x17);
      }
      EXPECT_EQ(wram(MenuSpriteX(112)), 0xE7);
      EXPECT_EQ(wram(MenuSpriteY(112)), 0xAB);
      EXPECT_EQ(wram(MenuSpriteAttr(112)), 0x17);
      EXPECT_EQ(written(0x2101), std::vector<uint8_t>{0x03});
      EXPECT_EQ(wram16(0x98), 0);
      // The palettes: the holder's word (its high byte the next table's
      // first byte on track 49) plus 6, then the chart's own.
      const uint16_t holder_word =
          uint16_t(c.holder | sram0[(uint32_t(SaveRecordHolder1) + c.track + 1) & 0x1FFF] << 8);
      const auto cg = calls_of(kCgram);
      ASSERT_EQ(cg.size(), 2u);
      EXPECT_EQ(uint8_t(cg[0].a), uint8_t(c.holder + 6));
      // $A0 and $B0 are sprite palettes 2 and 3: the record markers' attribute $15 picks the
      // first, and $17 of sprites 96-99 and 112 the second.
      EXPECT_EQ(cg[0].x, 0x00A0);
      EXPECT_EQ(uint8_t(cg[1].a), 0x22);
      EXPECT_EQ(cg[1].x, 0x00B0);
      // The texts and what they see.
      const auto texts = calls_of(kDrawText);
      std::vector<uint16_t> drawn;
      for (const Logged& t : texts) drawn.push_back(t.x);
      std::vector<uint16_t> want;
      // The record's text comes first and is left out without a record, as player 2's text is
      // without a second rider.
      if (has_record) want.push_back(0x918F);
      want.insert(want.end(), {0x910F, 0x91A1});
      if (two) want.push_back(0x91B9);
      ASSERT_EQ(drawn, want);
      for (const Logged& t : texts) {
        SCOPED_TRACE(testing::Message() << "text $" << std::hex << t.x);
        EXPECT_EQ(t.dp[1], holder_word);
        EXPECT_EQ(t.dp[2], c.record);
        // Only the holder and the record are checked for the record's text; the riders' values are
        // checked from the next text on.
        if (t.x == 0x918F) continue;
        const bool p2 = t.x == 0x91B9;
        EXPECT_EQ(t.dp[0], p2 ? fast2 : fast1);
        EXPECT_EQ(t.dp[3], p2 ? c.time2 : c.time1);
        EXPECT_EQ(t.dp[4], low);
        EXPECT_EQ(t.dp[5], high);
        EXPECT_EQ(t.dp[6], p2 ? c.menu_p2 : c.p1);
      }
      const auto store = calls_of(kStore);
      ASSERT_EQ(store.size(), 1u);
      EXPECT_EQ(store[0].x, c.time1);
      // $FFFF in Y stands for the missing second rider's time.
      EXPECT_EQ(store[0].y, two ? c.time2 : 0xFFFF);
      EXPECT_FALSE(store[0].m8);
      // This comes last because it runs the checksum routine, which may write to the save RAM and
      // adds work of its own to the machine's state.
      EXPECT_TRUE(sums_hold()) << "the checksums sealed at the end";
    }
}

// The heights at the scale's named places: the fastest lap on row 184, the
// slowest 128 rows higher, player 2 a row lower; a scale under 200 is
// widened downwards so the slowest still stands on row 56.
TEST_F(LapChartTest, TheScalesEndsStandOnRows184And56) {
  Chart c{"ends"};
  c.record = 60000;
  c.laps1 = laps({3000, 3800});
  c.laps2 = laps({3000, 3800});
  prepare(c, 0x00);
  run(row_call(kResults_DrawLapRace));
  EXPECT_EQ(wram16(LapMarkerTargetY + 0), 184 * 16);
  EXPECT_EQ(wram16(LapMarkerTargetY + 2), 56 * 16);
  // Byte offset 20 is marker 10, player 2's first column; offset 2 is player 1's second.
  EXPECT_EQ(wram16(LapMarkerTargetY + 20), 185 * 16);
  EXPECT_EQ(wram16(LapMarkerTargetY + 22), 57 * 16);
  c.laps1 = laps({3000, 3100});
  c.laps2 = laps({});
  prepare(c, 0x00);
  run(row_call(kResults_DrawLapRace));
  // The span of 100 is widened to 200 by lowering the bottom end: 3100 - 200 = 2900. The slowest
  // lap then gives 200 * 128 / 200 = 128 and row 56, the fastest 100 * 128 / 200 = 64 and row 120.
  EXPECT_EQ(sram16(uint32_t(SaveTimeRangeLow)), 2900);
  EXPECT_EQ(wram16(LapMarkerTargetY + 2), 56 * 16);
  EXPECT_EQ(wram16(LapMarkerTargetY + 0), (184 - 64) * 16) << "the fastest above row 184";
}

// ---------------------------------------------------------------- [SECTION] the markers

// The markers' motion as the chart's animation gives it, per axis.
struct Axis {
  uint16_t pos, target, vel, goal;
  uint8_t shown;
};
int16_t clamp_eighth(uint16_t d) {
  // The shift rounds downwards: a distance of 7 gives 0, but -1 gives -1. A marker may therefore
  // come to rest up to 7 sixteenths short on one side only. The limit of 40 is two and a half
  // pixels a frame.
  const int v = int16_t(d) >> 3;
  return int16_t(std::clamp(v, -40, 40));
}
// The order is part of the law: the sprite shows the position before the move, the move uses the
// old speed, and the goal comes from the new position. A marker starting at speed 0 thus does not
// move in the first pass.
void step(Axis& a) {
  a.shown = uint8_t(a.pos >> 4);
  a.pos = uint16_t(a.pos + a.vel);
  a.goal = uint16_t(clamp_eighth(uint16_t(a.target - a.pos)));
  // The speed changes by 2 at a time and stays put only when equal to the goal. Even speeds step
  // over an odd goal, so with goal 3 the speed swings between 2 and 4.
  if (a.vel != a.goal) a.vel = uint16_t(a.vel + (int16_t(a.vel - a.goal) < 0 ? 2 : -2));
}

class MarkerTest : public ResultsTest {
 protected:
  void SetUp() override {
    ResultsTest::SetUp();
    cartridge({});
    bound_runs(400 * kSnesClocksPerFrame);
  }
  // Markers 0-19 from the given starts and targets (speeds 0 unless given),
  // a lap race, and a button after `passes` frames.
  void prepare(const std::vector<std::array<Axis, 2>>& m, size_t passes, uint8_t bank = 0x00) {
    start(bank);
    sram16(uint32_t(SaveRaceKind), 0x0001);
    // Bit 8 is set beforehand so that the loop's clearing of it can be seen.
    sram16(uint32_t(SaveFlags), 0x0100);
    for (unsigned i = 0; i < 20; i++) {
      // A short list of motions is repeated over the twenty markers, so with four of them markers
      // 0, 4, 8, 12 and 16 move alike.
      const std::array<Axis, 2>& a = m[i % m.size()];
      wram16_set(LapMarkerX + 2 * i, a[0].pos);
      wram16_set(LapMarkerTargetX + 2 * i, a[0].target);
      wram16_set(LapMarkerVelX + 2 * i, a[0].vel);
      wram16_set(LapMarkerY + 2 * i, a[1].pos);
      wram16_set(LapMarkerTargetY + 2 * i, a[1].target);
      wram16_set(LapMarkerVelY + 2 * i, a[1].vel);
    }
    // Entry n is applied at the n-th sprite step, so the button behind `passes` zeros ends the
    // loop after that many frames.
    std::vector<uint16_t> script(passes, 0);
    script.push_back(pad(kJoyA));
    pads(script, {0});
  }
  void expect_model(const std::vector<std::array<Axis, 2>>& m, size_t passes) {
    for (unsigned i = 0; i < 20; i++) {
      SCOPED_TRACE(testing::Message() << "marker " << i);
      // A copy, so each marker is computed from its starting values again and the caller's list
      // can serve further runs.
      std::array<Axis, 2> a = m[i % m.size()];
      for (size_t p = 0; p < passes; p++) {
        step(a[0]);
        step(a[1]);
      }
      EXPECT_EQ(wram16(LapMarkerX + 2 * i), a[0].pos);
      EXPECT_EQ(wram16(LapMarkerVelX + 2 * i), a[0].vel);
      EXPECT_EQ(wram16(LapMarkerGoalVelX + 2 * i), a[0].goal);
      EXPECT_EQ(wram16(LapMarkerY + 2 * i), a[1].pos);
      EXPECT_EQ(wram16(LapMarkerVelY + 2 * i), a[1].vel);
      EXPECT_EQ(wram16(LapMarkerGoalVelY + 2 * i), a[1].goal);
      EXPECT_EQ(wram(MenuSpriteX(i)), a[0].shown);
      EXPECT_EQ(wram(MenuSpriteY(i)), a[1].shown);
      // A sprite takes four bytes in OAM, X first. This compares what reached the video chip, not
      // just the work RAM copy.
      EXPECT_EQ(oam_byte(uint16_t(4 * i)), a[0].shown) << "uploaded in the frame";
    }
  }
};

TEST_F(MarkerTest, OtherRaceKindsWriteOnlyTheIdleTimer) {
  for (uint16_t kind : {0x0000, 0x0002, 0x0003, 0x0100, 0x0502}) {
    SCOPED_TRACE(testing::Message() << "kind word $" << std::hex << kind);
    start(0x00);
    sram16(uint32_t(SaveRaceKind), kind);
    sram16(uint32_t(SaveFlags), 0x0000);
    // N, V, Z and C are all set on entry, so a P that was not restored would show.
    set_p(uint8_t(kM8 | 0xC3));
    const GuestState before = capture();
    const uint8_t p0 = cpu().P;
    ASSERT_EQ(run(row_call(kResults_AnimateLapMarkers)).result, 0u);
    GuestState after = capture();
    EXPECT_EQ(after.wram[0x89], 3);
    // The timer and five stack bytes are the only places allowed to differ. Copying the old values
    // over them lets the rest be compared as a whole.
    after.wram[0x89] = before.wram[0x89];
    for (uint32_t a = kStack - 4; a <= kStack; a++) after.wram[a] = before.wram[a];
    EXPECT_EQ(after.wram, before.wram);
    EXPECT_EQ(after.sram, before.sram);
    EXPECT_EQ(cpu().P, p0);
    EXPECT_TRUE(s_log.empty());
  }
}

TEST_F(MarkerTest, TheMarkersFollowTheMotionLawFrameByFrame) {
  // The last motion tests the wrap at zero: from $FFF0 to $0010 is a distance of 32, not a long
  // way back. Its speeds begin at the limits, 40 and -40.
  const std::vector<std::array<Axis, 2>> m = {
      {{{0x0800, 0x04B0, 0, 0, 0}, {0x06E0, 0x0F00, 0, 0, 0}}},
      {{{0x0800, 0x08B0, 0, 0, 0}, {0x06E0, 0x0380, 0, 0, 0}}},
      {{{0x0100, 0x0121, 2, 0, 0}, {0x0F00, 0x0F00, 0, 0, 0}}},  // goal 3, speed 2: the overshoot
      {{{0xFFF0, 0x0010, 0x0028, 0, 0}, {0x0000, 0xFF00, 0xFFD8, 0, 0}}},
  };
  for (size_t passes : {size_t(1), size_t(2), size_t(7), size_t(66), size_t(67), size_t(300)}) {
    SCOPED_TRACE(testing::Message() << passes << " passes");
    prepare(m, passes);
    ASSERT_EQ(run(row_call(kResults_AnimateLapMarkers)).result, 0u);
    EXPECT_EQ(calls_of(kAnimate).size(), passes);
    expect_model(m, passes);
    EXPECT_EQ(wram16(TransitionStep), 0xFFFF);
    EXPECT_EQ(wram(0x89), 3);
    EXPECT_FALSE(sram16(uint32_t(SaveFlags)) & 0x0100) << "bit 8 cleared";
    if (passes <= 2) {
      EXPECT_EQ(wram16(LapMarkerVelX + 4), passes == 1 ? 4 : 2) << "goal 3: 4 after the first pass, 2 after the second";
    }
    EXPECT_EQ(wram(MenuSpriteY(0)) == 240, passes >= 67) << "the 67th pass is the first to show 240";
    if (passes == 300) {
      // The target is $04B0 and $04B0 - $04AA = 6. An eighth of that is 0, so the goal speed is 0
      // and the marker rests there, shown at pixel $4A = 74.
      EXPECT_EQ(wram16(LapMarkerX + 0), 0x04AA);
      EXPECT_EQ(wram(MenuSpriteX(0)), 74);
      EXPECT_EQ(wram16(LapMarkerX + 2), 0x08AA);
      EXPECT_EQ(wram(MenuSpriteX(1)), 138);
      EXPECT_EQ(wram16(LapMarkerY + 0), 0x0F00);
    }
    // The loop moves and draws only the twenty lap markers, not the record's sprites.
    for (unsigned n = 20; n < 30; n++) EXPECT_EQ(wram(MenuSpriteX(n)), old_ram(uint16_t(MenuSpriteX(n))));
  }
}

// A button held at the first pad read ends the loop after one frame; a
// button on a pad switched off in SaveFlags does not end it.
TEST_F(MarkerTest, OnlyAButtonOnAnEnabledPadEndsTheLoop) {
  struct Case {
    const char* what;
    uint16_t flags;
    std::vector<uint16_t> p1, p2;
    // The frame runs before the pad is read: a button in entry 4 ends the loop after 4 passes, but
    // one in entry 0 still after 1.
    size_t passes;
  };
  const Case cases[] = {
      {"held from the results screen", 0, {pad(kJoyA)}, {0}, 1},
      {"pad 1 switched off", 0x0200, {pad(kJoyA)}, {0, 0, 0, 0, pad(kJoyB)}, 4},
      {"pad 2 switched off", 0x0400, {0, 0, pad(kJoyB)}, {pad(kJoyA)}, 2},
      {"a word of 1-15 is no button", 0, {pad(0x000F), pad(0x000F), pad(0x000F), pad(kJoyA)}, {0}, 3},
  };
  const std::vector<std::array<Axis, 2>> m = {{{{0x0800, 0x04B0, 0, 0, 0}, {0x06E0, 0x0F00, 0, 0, 0}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prepare(m, 0);
    // Flags and scripts go in after prepare, which sets values of its own for both.
    sram16(uint32_t(SaveFlags), c.flags);
    pads(c.p1, c.p2);
    ASSERT_EQ(run(row_call(kResults_AnimateLapMarkers)).result, 0u);
    EXPECT_EQ(calls_of(kAnimate).size(), c.passes);
    expect_model(m, c.passes);
  }
}

TEST_F(MarkerTest, TheResetParksTheThirtyMarkersOnce) {
  start(0x80);
  // Bit 8 is clear, so the reset has yet to be done. The two other bits must survive it, giving
  // $0B00.
  sram16(uint32_t(SaveFlags), 0x0A00);
  for (unsigned n = 0; n < 30; n++) {
    wram16_set(LapMarkerX + 2 * n, uint16_t(0x0800 + n));
    wram16_set(LapMarkerY + 2 * n, 0x06E0);
  }
  set_p(uint8_t(kM8 | 0x81));
  cpu().A = 0x1234;
  cpu().X = 0x5678;
  cpu().Y = 0x9ABC;
  const GuestState before = capture();
  ASSERT_EQ(run(row_call(kResults_ResetMarkerSpritesOnce_FastRom)).result, 0u);
  EXPECT_EQ(cpu().A, 0x1234);
  EXPECT_EQ(cpu().X, 0x5678);
  EXPECT_EQ(cpu().Y, 0x9ABC);
  EXPECT_EQ(cpu().P, before.p);
  EXPECT_EQ(sram16(uint32_t(SaveFlags)), 0x0B00);
  EXPECT_EQ(wram16(TableRowParam), 0x00FF);
  for (unsigned n = 0; n < 30; n++) {
    // Only the low byte of each position becomes 1: $06E0 turns into $0601, and $0800 + n into
    // $0801 for every n.
    EXPECT_EQ(wram16(LapMarkerX + 2 * n), 0x0801);
    EXPECT_EQ(wram16(LapMarkerY + 2 * n), 0x0601);
    EXPECT_EQ(wram(MenuSpriteX(n)), 1);
    EXPECT_EQ(wram(MenuSpriteY(n)), 1);
    EXPECT_EQ(wram(MenuSpriteTile(n)), before.wram[MenuSpriteTile(n)]);
  }
  // $55 sets X bit 8 for four sprites, so X = 1 means 257, outside the picture. Eight bytes cover
  // sprites 0-31, two more than there are markers.
  for (unsigned k = 0; k < 8; k++) EXPECT_EQ(wram(0x0C00 + k), 0x55);
  EXPECT_EQ(wram(0x0C08), before.wram[0x0C08]);
  // Again: nothing but the stack.
  const GuestState parked = capture();
  // Bit 8 of SaveFlags is now set, so the second call finds the work done. It runs the bank-$00
  // copy, which must heed the mark left by the fast one.
  ASSERT_EQ(run(row_call(kResults_ResetMarkerSpritesOnce)).result, 0u);
  GuestState again = capture();
  for (uint32_t a = kStack - 4; a <= kStack; a++) again.wram[a] = parked.wram[a];
  EXPECT_EQ(again.wram, parked.wram);
  EXPECT_EQ(again.sram, parked.sram);
  EXPECT_EQ(cpu().A, 0x1234);
  EXPECT_EQ(cpu().P, before.p);
}

// A lap race's screen as the modes run it: the screen with the chart, a
// button still held from the race (the lap race's screen does not wait for
// its release) ending the markers' loop after one frame, then the parking.
TEST_F(LapChartTest, ALapRacesScreenEndsAfterOneFrameWhenAButtonIsStillHeld) {
  bound_runs(40 * kSnesClocksPerFrame);
  Chart c{"lap race"};
  c.laps1 = laps({3200, 3300, 3100});
  c.laps2 = laps({3150});
  boot();
  prepare(c, 0x80);
  sram16(uint32_t(SaveRaceKind), 0x0001);
  sram16(uint32_t(SaveFlags), 0x0100);
  pads({pad(kJoyA)}, {0});
  // prepare leaves A 16 bits wide for the chart; the results screen is entered with 8-bit A.
  widths(true, false);
  ASSERT_EQ(run(row_call(kResults_Show_FastRom)).result, 0u);
  EXPECT_TRUE(calls_of(kRelease).empty());
  EXPECT_EQ(calls_of(kDrawText).size(), 4u) << "the chart drew its texts";
  EXPECT_EQ(calls_of(kAnimate).size(), 1u);
  // Read before the loop runs, to tell below which way the first vertical step must go.
  const uint16_t target0 = wram16(LapMarkerTargetY + 0);
  ASSERT_EQ(run(row_call(kResults_AnimateLapMarkers_FastRom)).result, 0u);
  EXPECT_EQ(calls_of(kAnimate).size(), 2u) << "one frame";
  EXPECT_FALSE(sram16(uint32_t(SaveFlags)) & 0x0100);
  for (unsigned n = 0; n < 20; n++) {
    EXPECT_EQ(wram(MenuSpriteX(n)), 0x80) << "the start point shown";
    EXPECT_EQ(wram(MenuSpriteY(n)), 0x6E);
    EXPECT_EQ(oam_byte(uint16_t(4 * n)), 0x80);
    EXPECT_EQ(wram16(LapMarkerX + 2 * n), 0x0800) << "speed 0 in the first frame";
    // Columns 0-4 lie at 59 to 123, left of the start at 128, so their speed is -2; columns 5-9,
    // at 139 to 203, get +2.
    EXPECT_EQ(wram16(LapMarkerVelX + 2 * n), 59 + 16 * (n % 10) < 128 ? 0xFFFE : 2) << "two toward the column";
  }
  EXPECT_EQ(wram16(LapMarkerVelY + 0), target0 > 0x06E0 ? 2 : 0xFFFE);
  // The reset works only because the markers' loop has just cleared bit 8; calling it before the
  // loop, with the bit still set, would park nothing.
  ASSERT_EQ(run(row_call(kResults_ResetMarkerSpritesOnce_FastRom)).result, 0u);
  EXPECT_TRUE(sram16(uint32_t(SaveFlags)) & 0x0100);
  for (unsigned n = 0; n < 30; n++) {
    EXPECT_EQ(wram(MenuSpriteX(n)), 1);
    EXPECT_EQ(wram(MenuSpriteY(n)), 1);
  }
  for (unsigned k = 0; k < 8; k++) EXPECT_EQ(wram(0x0C00 + k), 0x55);
}

// ---------------------------------------------------------------- [SECTION] native against the interpreter

// Every row in both banks (MEMSEL with the bank), natively against the
// interpreter, and a deadline at every block resumed through the rows;
// then the fast copies again with MEMSEL off.
TEST_F(LapChartTest, EveryRowMatchesTheInterpreterAndResumesAfterAnyDeadline) {
  bound_runs(60 * kSnesClocksPerFrame);
  Chart chart{"two riders with a record and a new best"};
  chart.laps1 = laps({3200, 3300, 3100, 3600, 3500});
  chart.laps2 = laps({3150, 3300, 3000});
  chart.best1 = 3150;
  // setup captures this flag by reference, so changing it between the two rows_alike calls changes
  // the MEMSEL value of the second.
  bool slow_fast_copies = false;
  const auto setup = [&](const RowRun& r) {
    const uint8_t bank = uint8_t(r.row.addr24 >> 16);
    prepare(chart, bank);
    g_memsel = slow_fast_copies ? 0 : bank >> 7;
    cpu().DB = bank;
    const std::string_view name = r.row.name;
    if (name.find("Results_Show") == 0) sram16(uint32_t(SaveRaceKind), 0x0001);  // the chart itself draws
    if (name.find("Marker") != std::string_view::npos) {
      sram16(uint32_t(SaveRaceKind), 0x0001);
      // With bit 8 clear the reset row has real work to do, and the button in entry 3 gives the
      // markers' loop three passes.
      sram16(uint32_t(SaveFlags), 0x0000);
      pads({0, 0, 0, pad(kJoyA)}, {0});
    }
  };
  // The row at $9971 is a point in the middle of the markers' loop, so it is not run on its own; a
  // check below requires it as a place of resumption.
  const auto at = rows_alike(except(FAMILY_ROWS(GAME_FAMILY_ResultsScreen), {"Results_AnimateLapMarkers_9971"}),
                             {.prepare = setup});
  // These checks make sure that deadlines really fell at the named addresses, which equal results
  // alone would not show.
  for (uint32_t row : {0x009522u, 0x009575u, 0x009596u, 0x0095A4u, 0x00910Au, 0x00910Eu})
    EXPECT_TRUE(at.at("Results_Show").count(row)) << "the screen, with the chart, resumed at $" << std::hex << row;
  for (uint32_t row : {0x008FFDu, 0x00910Au, 0x00910Eu})
    EXPECT_TRUE(at.at("Results_DrawLapRace").count(row)) << "the chart resumed at $" << std::hex << row;
  // The fast copies' returns from the frame wait are served by the bank-$00
  // rows through the mirror: a yield inside the wait resumes there.
  for (const char* fast : {"Results_DrawLapRace_FastRom", "Results_AnimateLapMarkers_FastRom"})
    EXPECT_TRUE(at.at(fast).count(0x80FAC9)) << fast << " yielded in the frame wait";
  EXPECT_TRUE(at.at("Results_AnimateLapMarkers").count(0x009971)) << "resumed after the frame wait";
  // Bank $80 with MEMSEL off runs at the slow ROM speed, so the fast copies must keep time with
  // the interpreter there too. Deadlines are left out of this second round.
  slow_fast_copies = true;
  rows_alike(only(FAMILY_ROWS(GAME_FAMILY_ResultsScreen),
                  {"Results_Show_FastRom", "Results_DrawLapRace_FastRom", "Results_AnimateLapMarkers_FastRom",
                   "Results_ResetMarkerSpritesOnce_FastRom"}),
             {.prepare = setup, .deadlines = false});
}

}  // namespace
