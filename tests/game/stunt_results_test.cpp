// The stunt race's results screen, its animated tally and the pause that a
// button cuts short, on the front menus' cartridge: the game's own frame
// wait, pad latch (a pad script per latch), pad test, panel snap, tilemap
// upload and league look-ups; logging stand-ins for the text drawer, the
// colour loader, the fade-in, the two sound cues and the result store.
// The tally is checked against a pass-by-pass account of what it draws,
// sounds and waits for (tables of tallies and pad scripts), the screen over
// a table of races, and every row against the interpreter in both banks
// with deadlines at every block and spread over whole runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "game/memory_map.h"
#include "game/league/league_progress_listing.h"
#include "game/results/stunt_results.h"
#include "game/results/stunt_results_listing.h"
#include "game/rom_tables.h"
#include "game/screen/uploads_listing.h"
#include "snes/snes.h"
#include "tests/game/front_menu_cartridge.h"
#include "tests/support/family_rows.h"

namespace {

using namespace front_cart;
using namespace menu_cart;

// The calls start inside the active display.
constexpr uint64_t kCallStart = 100 * kSnesClocksPerLine + 250;

// The event log in bank $7F: a byte count, then 8-byte entries (kind
// character with the caller's P in the high byte, then three words).
constexpr uint32_t kLog = 0x10000;  // work-RAM offset of $7F:0000
constexpr uint32_t kLogger = 0x1F8000;
constexpr const char* kLoggerCode =
    "php\n rep #$30\n phx\n pha\n lda $7F0000\n tax\n pla\n sta $7F0002,x\n lda $01,s\n sta $7F0004,x\n tya\n"
    " sta $7F0006,x\n lda $7E1D00\n sta $7F0008,x\n txa\n clc\n adc #$0008\n sta $7F0000\n plx\n plp\n rtl\n";

// DrawText: logs 'D', the text's address, TextCursor and the word at the
// direct-page address the text's first two bytes give (what it prints);
// it returns with 8-bit A, as the drawer does.
constexpr const char* kDrawTextCode =
    "php\n rep #$30\n phy\n phx\n pha\n lda $0000,x\n tay\n lda $0000,y\n sta $7E1D00\n ldy $9F\n lda $07,s\n"
    " and #$00FF\n xba\n ora #$0044\n jsl $1F8000\n pla\n plx\n ply\n plp\n sep #$20\n rts\n";
// Res_LoadToCgram: 'P', the first colour, the whole A.
constexpr const char* kLoaderCode =
    "php\n rep #$30\n phy\n pha\n tay\n lda #$0000\n sta $7E1D00\n lda $05,s\n and #$00FF\n xba\n ora #$0050\n"
    " jsl $1F8000\n pla\n ply\n plp\n rtl\n";
// A call noted with X and Y (kind in the text).
std::string noting(char kind) {
  char text[200];
  snprintf(text, sizeof text,
           "php\n rep #$30\n phy\n phx\n pha\n lda #$0000\n sta $7E1D00\n lda $07,s\n and #$00FF\n xba\n"
           " ora #$%04X\n jsl $1F8000\n pla\n plx\n ply\n plp\n rts\n",
           unsigned(uint8_t(kind)));
  return text;
}

struct Event {
  char kind;
  uint8_t p;
  uint16_t a, b, c;
};

// The screen's texts print these direct-page words.
constexpr uint16_t kPrints[][2] = {
    {0xF2D4, 0x00BE}, {0xF45B, 0x00C0}, {0xF3CA, 0x00C0}, {0xF47B, 0x00C0}, {0xF469, 0x00C0},
    {0xF439, 0x00C0}, {0xF440, 0x00C0}, {0xF447, 0x00B2}, {0xF48D, 0x00C0}, {0xF49F, 0x00C0},
};

// A player's tally: count and points of row r, column c.
struct Tally {
  uint16_t count[5][4] = {};
  uint16_t points[5][4] = {};
};
Tally columns(std::initializer_list<std::array<uint16_t, 5>> cols) {
  Tally t;
  int c = 0;
  for (const auto& col : cols) {
    for (int r = 0; r < 5; r++) {
      t.count[r][c] = col[size_t(r)];
      t.points[r][c] = uint16_t(col[size_t(r)] * (10 + r) + c);
    }
    c++;
  }
  return t;
}

class StuntResultsTest : public FrontMenuTest {
 protected:
  void SetUp() override {
    FrontMenuTest::SetUp();
    // The game's own sprite and tilemap uploads, not the menu cartridge's stand-ins.
    code(listing::screen_uploads::kListing);
    Asm816Options a8i16{false, true, true};
    // Oam_Upload stays the menu cartridge's stand-in: the pad script steps
    // there.
    code(0x009318,
         "sep #$20\n stz $2102\n stz $2103\n stz $4310\n lda #$04\n sta $4311\n ldx #$0A00\n stx $4312\n stz $4314\n"
         " ldx #$0220\n stx $4315\n lda #$04\n xba\n lda #$02\n sta $420B\n rts\n",
         a8i16);
    code(kLogger, kLoggerCode, a8i16);
    code(0x00C3AB, kDrawTextCode, a8i16);
    code(0x82B180, kLoaderCode, a8i16);
    code(0x009869, noting('F'), a8i16);   // Video_FadeIn
    code(0x00B169, noting('T'), a8i16);   // Snd_PlayCursor
    code(0x00B115, noting('C'), a8i16);   // Snd_PlayConfirm
    code(0x00F877, noting('S'), a8i16);   // Scores_StoreResult
    for (const auto& t : kPrints) rom().put16(t[0], t[1]);
    for (int r = 0; r < 5; r++) rom().put16(TallyRowTexts + 4u * r, uint16_t(0x00B2 + 2 * r));
    for (int i = 0; i < 30; i++) rom().put16(StuntTargetTable + 2u * i, uint16_t(0x4000 + 0x111 * i));
    boot();
  }

  // The state a call starts in: the menus' registers, the log empty, the
  // tallies and the pads as given (pads: the words latched at each frame;
  // `held`: the pad word latched before the call).
  void start(const Tally& p1, const Tally& p2, std::vector<uint16_t> pads, uint16_t held = 0) {
    menu_state();
    at_master(kCallStart);
    for (int r = 0; r < 5; r++)
      for (int c = 0; c < 4; c++)
        for (int p = 0; p < 2; p++) {
          const Tally& t = p ? p2 : p1;
          sram16(StuntTally.a + 0x6Au * p + 16u * r + 4u * c, t.count[r][c]);
          sram16(StuntTally.a + 0x6Au * p + 16u * r + 4u * c + 2, t.points[r][c]);
        }
    poke(kLog, {0, 0});
    for (uint32_t i = 0; i < 0x800; i++) wram(TilemapBuffer + i) = uint8_t(i * 5 + 1);
    poke(PadState1, {uint8_t(held), uint8_t(held >> 8)});
    poke(PadState2, {0, 0});
    poke(BgFrontVramAddr, {0x00, 0x10});
    poke(TilemapVramAddr, {0x00, 0x30});
    passes(pads);
  }
  std::vector<Event> events() const {
    std::vector<Event> v;
    for (uint32_t i = 0; i < wram16(kLog); i += 8) {
      const uint16_t k = wram16(kLog + 2 + i);
      v.push_back({char(k & 0xFF), uint8_t(k >> 8), wram16(kLog + 4 + i), wram16(kLog + 6 + i), wram16(kLog + 8 + i)});
    }
    return v;
  }
  std::vector<uint8_t> tallies() const {
    return std::vector<uint8_t>(g_sram + (StuntTally.a & 0xFFFF), g_sram + (StuntTally.a & 0xFFFF) + 0x6A + 80);
  }
};

// ---------------------------------------------------------------- the pause

struct WaitCase {
  const char* what;
  uint16_t y;
  std::vector<uint16_t> pad1, pad2;  // per latch
  uint16_t held;                     // latched before the call
  bool pad2_off;                     // SaveFlags bit 10
  int frames;
  uint16_t y_after;
};

TEST_F(StuntResultsTest, ThePauseWaitsYPlusOneFramesUnlessAButtonIsHeld) {
  const WaitCase cases[] = {
      {"Y = 0", 0, {0}, {0}, 0, false, 1, 0xFFFF},
      {"Y = 6", 6, {0}, {0}, 0, false, 7, 0xFFFF},
      {"Y = 12", 12, {0}, {0}, 0, false, 13, 0xFFFF},
      {"Y = $8001: one frame", 0x8001, {0}, {0}, 0, false, 1, 0x8000},
      {"a button latched before the call", 6, {0}, {0}, kA, false, 0, 6},
      {"a press in the third frame", 6, {0, 0, kB, 0}, {0}, 0, false, 3, 3},
      {"a press on pad 2", 6, {0, 0, 0}, {0, 0, 0, 0, kStart}, 0, false, 5, 1},
      {"pad 2 switched off", 6, {0}, {0, kStart}, 0, true, 7, 0xFFFF},
      {"the pad's low nibble is no button", 6, {0x000F}, {0x000F}, 0x000F, false, 7, 0xFFFF},
  };
  for (const WaitCase& c : cases) {
    for (bool fast : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.what << (fast ? ", bank $80" : ""));
      boot();
      start({}, {}, c.pad1, c.held);
      passes(c.pad1, c.pad2);
      sram16(SaveFlags.a, c.pad2_off ? 0x0400 : 0x0000);
      g_memsel = fast;
      widths(false, false);
      cpu().Y = c.y;
      set_p(0x01);  // carry set, both widths 16-bit
      const uint16_t anims = animations();
      const GuestResult r =
          run(row_call(fast ? kMenu_WaitFramesOrButton_FastRom : kMenu_WaitFramesOrButton));
      EXPECT_EQ(r.result, 0u);
      EXPECT_EQ(pad_latches(), c.frames);
      EXPECT_EQ(animations() - anims, c.frames) << "one sprite step a frame";
      EXPECT_EQ(cpu().Y, c.y_after);
      EXPECT_EQ(cpu().P & 0x31, 0x01) << "P as it came";
      EXPECT_EQ(cpu().S, 0x01FF);
    }
  }
}

// ---------------------------------------------------------------- the tally

// What the tally should do, pass by pass: the texts it draws (address,
// cursor, the number shown, A's width), its sounds and its frames, with
// the pad words each frame latches.
struct Expected {
  std::vector<std::string> events;
  int frames = 0;
  uint16_t total = 0;
};
std::string text_event(uint16_t text, uint16_t cursor, uint16_t value, bool a8) {
  char s[64];
  snprintf(s, sizeof s, "text %04X at %04X = %u (%s)", text, cursor, value, a8 ? "8" : "16");
  return s;
}
std::vector<std::string> describe(const std::vector<Event>& events) {
  std::vector<std::string> out;
  for (const Event& e : events) {
    if (e.kind == 'D') out.push_back(text_event(e.a, e.b, e.c, e.p & 0x20));
    if (e.kind == 'T') out.push_back("tick");
    if (e.kind == 'C') out.push_back("confirm");
  }
  return out;
}
Expected expected_tally(const Tally& t, bool p2, uint16_t total_text, const std::vector<uint16_t>& pads,
                        uint16_t held_word) {
  Expected e;
  bool held = held_word & 0xFFF0;
  auto frame = [&] {
    held = pads[std::min(size_t(e.frames), pads.size() - 1)] & 0xFFF0;
    e.frames++;
  };
  auto pause = [&](int y) {
    for (;;) {
      if (held) return;
      frame();
      if (--y < 0) return;
    }
  };
  for (int c = 0; c < 4; c++) {
    uint16_t shown[5] = {};
    const uint16_t cell = uint16_t(0x0127 + 6 * c + (p2 ? 3 : 0));
    for (;;) {
      int raised = 0;
      for (int r = 0; r < 5; r++) {
        const uint16_t at = uint16_t(cell + 0x40 * r);
        if (shown[r] < t.count[r][c]) {
          raised++;
          e.events.push_back(text_event(uint16_t(0xF7D1 + 4 * r), at, ++shown[r], true));
        } else if (shown[r] == 0) {
          e.events.push_back(text_event(uint16_t(0xF7D1 + 4 * r), at, 0, true));
        }
      }
      if (!raised) break;
      if (!held) e.events.push_back("tick");
      frame();
      pause(6);
    }
    for (int r = 0; r < 5; r++) e.total = uint16_t(e.total + t.points[r][c]);
    e.events.push_back(text_event(total_text, uint16_t(cell + 0x100), e.total, false));
    e.events.push_back("confirm");
    frame();
    pause(12);
  }
  frame();
  return e;
}

struct TallyCase {
  const char* what;
  Tally tally;
  bool p2;
  std::vector<uint16_t> pads;
  uint16_t held;
};

TEST_F(StuntResultsTest, TheTallyCountsEachColumnUpInStepsAndTotalsItsPoints) {
  Tally wrap = columns({{1, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}});
  wrap.points[0][0] = 0xFFF0;
  wrap.points[4][3] = 0x0020;
  Tally big = columns({{300, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}});
  const TallyCase cases[] = {
      {"an empty table", {}, false, {0}, 0},
      {"3, 0, 1, 0, 0", columns({{3, 0, 1, 0, 0}}), false, {0}, 0},
      {"3, 0, 1, 0, 2", columns({{3, 0, 1, 0, 2}}), false, {0}, 0},
      {"every column", columns({{2, 1, 0, 0, 1}, {0, 0, 3, 0, 0}, {1, 1, 1, 1, 1}, {0, 4, 0, 2, 0}}), false, {0}, 0},
      {"player 2", columns({{2, 1, 0, 0, 1}, {0, 0, 3, 0, 0}, {1, 1, 1, 1, 1}, {0, 4, 0, 2, 0}}), true, {0}, 0},
      {"a button held throughout", columns({{3, 0, 1, 0, 2}, {0, 1, 0, 0, 0}}), false, {kA}, kA},
      {"a press mid-pause", columns({{3, 0, 1, 0, 0}}), false, {0, 0, 0, kY, 0}, 0},
      {"a press at a column's end", columns({{1, 0, 0, 0, 0}}), false, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kX, 0}, 0},
      {"the total wraps: $FFF0 + $20", wrap, false, {kA}, kA},
      {"a count of 300", big, false, {kA}, kA},
  };
  for (const TallyCase& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    start(c.p2 ? Tally{} : c.tally, c.p2 ? c.tally : Tally{}, c.pads, c.held);
    poke(EntryIndex, {0x39, 0xF4});
    const std::vector<uint8_t> before = tallies();
    widths(true, false);
    set_p(0x20 | 0x01);
    cpu().X = c.p2 ? 0x006A : 0x0000;
    const GuestResult r = run(row_call(kResults_AnimateTally));
    EXPECT_EQ(r.result, 0u);
    const Expected e = expected_tally(c.tally, c.p2, 0xF439, c.pads, c.held);
    const std::vector<std::string> got = describe(events());
    EXPECT_EQ(got.size(), e.events.size());
    for (size_t i = 0; i < std::min(got.size(), e.events.size()); i++) ASSERT_EQ(got[i], e.events[i]) << "event " << i;
    EXPECT_EQ(pad_latches(), e.frames) << "frames";
    EXPECT_EQ(wram16(TallyTotal), e.total);
    EXPECT_EQ(wram16(TransitionStep), 0xFFFF);
    EXPECT_EQ(wram16(TallyRowsAdvanced), 0);
    for (int r = 0; r < 5; r++) EXPECT_EQ(wram16(TallyRowCounts + 2u * r), c.tally.count[r][3]) << "row " << r;
    EXPECT_EQ(wram16(TallyCursor), 0x0127 + 18 + (c.p2 ? 3 : 0) + 0x100);
    // A counting step points the uploads at the front map; without one
    // they go where the caller pointed them.
    const bool stepped = std::count(e.events.begin(), e.events.end(), "tick") || c.held;
    const uint16_t map = stepped ? 0x1000 : 0x3000;
    EXPECT_EQ(wram16(TilemapVramAddr), map);
    const auto vmadd_low = written(0x2116), vmadd_high = written(0x2117);
    ASSERT_FALSE(vmadd_low.empty());
    EXPECT_EQ(vmadd_low.back() | vmadd_high.back() << 8, map) << "the last upload";
    EXPECT_EQ(cpu().P & 0x31, 0x21) << "P as it came";
    EXPECT_EQ(cpu().S, 0x01FF);
    EXPECT_EQ(tallies(), before) << "the tallies are only read";
  }
}

// The passes of one column told out: which rows each draws.
TEST_F(StuntResultsTest, AColumnDrawsItsRaisedRowsAndItsZeroRowsInEveryPass) {
  boot();
  start(columns({{3, 0, 1, 0, 2}}), {}, {0});
  poke(EntryIndex, {0x39, 0xF4});
  widths(true, false);
  run(row_call(kResults_AnimateTally));
  // Per pass of column 0: the rows drawn and the shown counts.
  const std::vector<std::string> want = {
      "0:1 1:0 2:1 3:0 4:1 tick", "0:2 1:0 3:0 4:2 tick", "0:3 1:0 3:0 tick", "1:0 3:0 total confirm",
  };
  std::vector<std::string> passes(1);
  for (const Event& e : events()) {
    std::string& p = passes.back();
    if (e.kind == 'D' && e.a >= 0xF7D1 && e.a < 0xF7E5) {
      p += (p.empty() ? "" : " ") + std::to_string((e.a - 0xF7D1) / 4) + ":" + std::to_string(e.c);
    } else if (e.kind == 'D') {
      p += " total";
    } else if (e.kind == 'T') {
      p += " tick";
      passes.emplace_back();
    } else if (e.kind == 'C') {
      p += " confirm";
      break;
    }
  }
  EXPECT_EQ(passes, want);
  // An empty rest: 57 frames for an empty table, 14 a column end and one
  // at the finish; here three steps of 8 more.
  EXPECT_EQ(pad_latches(), 57 + 3 * 8);
}

TEST_F(StuntResultsTest, NextColumnMovesBothCursorsTwoRowsDown) {
  for (uint16_t from : {0x0127, 0xFFF0}) {
    boot();
    start({}, {}, {0});
    poke(TallyCursor, {uint8_t(from), uint8_t(from >> 8)});
    widths(false, false);
    set_p(0x01);
    run(row_call(kResults_NextTallyColumn));
    const uint16_t to = uint16_t(from + 0x40);
    EXPECT_EQ(wram16(TallyCursor), to);
    EXPECT_EQ(wram16(TextCursor), to);
    EXPECT_EQ(cpu().A, to);
    EXPECT_EQ(cpu().flag_c != 0, from + 0x40 > 0xFFFF);
  }
}

// ---------------------------------------------------------------- the screen

struct Race {
  const char* what;
  uint8_t mode;         // SaveGameMode
  uint8_t p2_profile;   // SaveP2Profile
  uint8_t menu_p1, menu_p2;
  uint16_t s1, s2;        // the stunt scores
  uint16_t best1, best2;  // the players' bests on the track
  uint8_t holder;         // the track's record holder
};

constexpr uint16_t kTrack = 12;
constexpr uint8_t kNextHolder = 0x0B;  // the next track's holder byte
constexpr uint16_t kRecord = 0x2345;
constexpr uint8_t kTour = 2;

class StuntScreenTest : public StuntResultsTest {
 protected:
  const Tally p1_ = columns({{1, 0, 2, 0, 0}, {0, 1, 0, 0, 0}});
  const Tally p2_ = columns({{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {2, 0, 0, 1, 0}});
  void race(const Race& r, std::vector<uint16_t> pads = {kA}) {
    start(p1_, p2_, std::move(pads), kA);
    for (uint32_t i = 0; i < MenuOamBufferSize; i++) wram(MenuOamBuffer + i) = uint8_t(0xA5 ^ i);
    poke(MenuP1Profile, {r.menu_p1, 0x00});
    poke(MenuP2Profile, {r.menu_p2, 0x00});
    poke(CurTrack, {uint8_t(kTrack), 0x07});  // the high byte plays no part
    poke(CurTour, {kTour, 0x00});
    poke(0x89, {0x33});
    poke(0x8B, {0x44});
    wram(0x0192) = 0x55;
    g_sram[(SaveRecordHolder1.a & 0xFFFF) + kTrack] = r.holder;
    g_sram[(SaveRecordHolder1.a & 0xFFFF) + kTrack + 1] = kNextHolder;
    sram16(SaveTrackRecord1.a + 2 * kTrack, kRecord);
    sram16(SaveGameMode.a, r.mode);
    g_sram[SaveP2Profile.a & 0xFFFF] = r.p2_profile;
    sram16(SaveP1StuntScore.a, r.s1);
    sram16(SaveP2StuntScore.a, r.s2);
    for (uint32_t i = 0; i < SavePlayerBestsWords; i++) sram16(SavePlayerBests.a + 2 * i, uint16_t(0x5000 + i));
    if (r.menu_p1 < 16) sram16(best_at(r.menu_p1), r.best1);
    if (r.menu_p2 < 16) sram16(best_at(r.menu_p2), r.best2);
    for (int i = 0; i < 0xA0; i++) g_sram[(SaveTourMedals.a & 0xFFFF) + i] = 0;
    widths(false, false);
    set_p(0x00);
  }
  static uint32_t best_at(uint8_t profile) { return SavePlayerBests.a + 2u * (50u * profile + kTrack); }
};

std::string hex4(uint16_t v) {
  char s[8];
  snprintf(s, sizeof s, "%04X", v);
  return s;
}

TEST_F(StuntScreenTest, TheScreenShowsTalliesKeepsBestsAndHandsTheScoresOn) {
  const Race races[] = {
      {"one-player race", 1, 16, 3, 0x10, 900, 0, 1000, 0, 5},
      {"league race without a rival", 4, 0xFF, 3, 0xFF, 900, 0, 1000, 0, 5},
      {"two-player race", 2, 7, 3, 7, 900, 800, 1000, 1000, 5},
      {"bests equal", 2, 7, 3, 7, 1000, 800, 1000, 800, 5},
      {"both one higher", 2, 7, 3, 7, 1001, 801, 1000, 800, 5},
      {"$8000 against $7FFF", 1, 16, 3, 0x10, 0x8000, 0, 0x7FFF, 0, 5},
      {"only player 2 improving", 2, 7, 3, 7, 10, 801, 1000, 800, 5},
      {"only player 1 improving", 2, 7, 3, 7, 1001, 10, 1000, 800, 5},
      {"no holder", 3, 16, 3, 0x10, 900, 0, 1000, 0, 0x10},
      {"player 2's profile 15", 2, 15, 0, 15, 5, 6, 4, 7, 5},
  };
  const uint16_t p1_total = expected_tally(p1_, false, 0xF439, {kA}, kA).total;
  const uint16_t p2_total = expected_tally(p2_, true, 0xF440, {kA}, kA).total;
  for (const Race& r : races) {
    for (bool fast : {false, true}) {
      SCOPED_TRACE(testing::Message() << r.what << (fast ? ", bank $80" : ""));
      boot();
      race(r);
      g_memsel = fast;
      const GuestResult res = run(row_call(fast ? kResults_ShowRaceResults_FastRom : kResults_ShowRaceResults));
      EXPECT_EQ(res.result, 0u);
      const bool two = r.p2_profile < 16;
      const bool new1 = r.s1 > r.best1, new2 = two && r.s2 > r.best2;
      const uint16_t holder_word = uint16_t(r.holder | kNextHolder << 8);
      const uint16_t target = uint16_t(0x4000 + 0x111 * (3 * kTour));
      // What the screen did, the tallies' row texts, ticks and confirms left out.
      std::vector<std::string> want = {
          "palette 0022 at 00B0 (8)",
          "palette " + hex4(uint8_t(r.menu_p1 + 0x26)) + " at 0000 (8)",
          "palette " + hex4(uint8_t(r.menu_p2 + 0x26)) + " at 0010 (8)",
          "palette " + hex4(uint16_t(r.holder + 6)) + " at 00A0 (16)",
          "text F2D4 = " + hex4(holder_word),
          "text F45B = " + hex4(kRecord),
      };
      if (r.mode == 1) {
        want.push_back("text F3CA = " + hex4(kRecord));
        want.push_back("text F47B = " + hex4(kRecord));
      } else {
        want.push_back("text F469 = " + hex4(kRecord));
      }
      want.push_back("fade");
      for (int i = 0; i < 5; i++) want.push_back("text F439");  // four by the tally, one after it
      if (two) {
        want.push_back("text F48D");
        for (int i = 0; i < 5; i++) want.push_back("text F440");
        want.push_back("text F49F = " + hex4(p2_total));
        want.push_back("store " + hex4(r.s1) + " " + hex4(r.s2));
      } else {
        if (r.mode != 4) want.push_back("text F447 = " + hex4(target));
        want.push_back("store " + hex4(r.s1) + " FFFF");
      }
      std::vector<std::string> got;
      for (const Event& e : events()) {
        const bool a8 = e.p & 0x20;
        if (e.kind == 'P') got.push_back("palette " + hex4(e.b) + " at " + hex4(e.a) + (a8 ? " (8)" : " (16)"));
        if (e.kind == 'P' && a8) got.back().replace(8, 4, hex4(e.b & 0xFF));
        if (e.kind == 'F') got.push_back("fade");
        if (e.kind == 'S') got.push_back("store " + hex4(e.a) + " " + hex4(e.b));
        if (e.kind != 'D' || (e.a >= 0xF7D1 && e.a < 0xF7E5)) continue;
        const bool quiet = e.a == 0xF439 || e.a == 0xF440 || e.a == 0xF48D;
        got.push_back("text " + hex4(e.a) + (quiet ? "" : " = " + hex4(e.c)));
      }
      EXPECT_EQ(got, want);
      // The totals as drawn after each tally.
      uint16_t last_f439 = 0, last_f440 = 0;
      for (const Event& e : events()) {
        if (e.kind == 'D' && e.a == 0xF439) last_f439 = e.c;
        if (e.kind == 'D' && e.a == 0xF440) last_f440 = e.c;
      }
      EXPECT_EQ(last_f439, p1_total);
      if (two) {
        EXPECT_EQ(last_f440, p2_total);
      }
      EXPECT_EQ(wram16(ResultsHolderWord), holder_word);
      EXPECT_EQ(wram16(TallyTotal), two ? p2_total : p1_total) << "the last total, not the record";
      EXPECT_EQ(wram16(HolderArg), two ? p2_.count[0][3] : target);
      EXPECT_EQ(wram16(EntryIndex), two ? 0xF440 : 0xF439);
      EXPECT_EQ(wram16(CurPlayer), two ? r.menu_p2 : r.menu_p1);
      EXPECT_EQ(wram16(TilemapVramAddr), 0x1000);
      EXPECT_EQ(wram(0x89), 0);
      EXPECT_EQ(wram(0x8B), 0);
      EXPECT_EQ(wram(0x0192), 0);
      // The bests: stored only when beaten.
      if (r.menu_p1 < 16) {
        EXPECT_EQ(sram16(best_at(r.menu_p1)), new1 ? r.s1 : r.best1);
      }
      if (r.menu_p2 < 16) {
        EXPECT_EQ(sram16(best_at(r.menu_p2)), new2 ? r.s2 : r.best2);
      }
      // The result sprites.
      auto sprite = [&](int n, int b) { return wram(MenuOamBuffer + 4u * n + b); };
      auto kept = [&](int n, int b) { return uint8_t(0xA5 ^ (4 * n + b)); };
      for (int n = 96; n <= 99; n++) {
        EXPECT_EQ(sprite(n, 0), 0xC4);
        EXPECT_EQ(sprite(n, 1), n % 2 ? 0xC0 : 0xB0);
        EXPECT_EQ(sprite(n, 2), kept(n, 2));
        EXPECT_EQ(sprite(n, 3), 0x17);
      }
      for (int n = 100; n <= 103; n++) {
        EXPECT_EQ(sprite(n, 0), kept(n, 0));
        EXPECT_EQ(sprite(n, 1), n % 2 ? 0xC0 : 0xAF);
        EXPECT_EQ(sprite(n, 2), kept(n, 2));
        EXPECT_EQ(sprite(n, 3), n % 2 ? 0x13 : 0x11);
      }
      const uint8_t y104[] = {0xAF, 0xBF, 0x9F};
      for (int n = 104; n <= 106; n++) {
        EXPECT_EQ(sprite(n, 0), 0x7F);
        EXPECT_EQ(sprite(n, 1), y104[n - 104]);
        EXPECT_EQ(sprite(n, 2), kept(n, 2));
        EXPECT_EQ(sprite(n, 3), kept(n, 3));
      }
      for (int b = 0; b < 4; b++) EXPECT_EQ(sprite(107, b), kept(107, b));
      EXPECT_EQ(sprite(112, 0), 0xC4);
      EXPECT_EQ(sprite(112, 1), 0xA1);
      EXPECT_EQ(sprite(112, 2), kept(112, 2));
      EXPECT_EQ(sprite(112, 3), 0x17);
      const uint8_t high18 = uint8_t(0x55 & (new1 ? 0x66 : 0xFF) & (new2 ? 0x33 : 0xFF));
      EXPECT_EQ(wram(MenuSpriteHigh(96)), high18);
      EXPECT_EQ(wram(MenuSpriteHigh(100)), two ? 0x00 : 0x44);
      EXPECT_EQ(wram(MenuSpriteHigh(104)), two ? 0x40 : 0x44);
      EXPECT_EQ(wram(MenuSpriteHigh(108)), uint8_t(0xA5 ^ 0x21B));
      EXPECT_EQ(wram(MenuSpriteHigh(112)), 0x54);
      EXPECT_EQ(cpu().m, 0);
      EXPECT_EQ(cpu().x, 0);
      EXPECT_EQ(cpu().S, 0x01FF);
    }
  }
}

// The screen's byte stores to the sprite table and the animation timers,
// in the order the interpreter makes them on the listing's bytes (the
// native run is held to the same end state below).
std::vector<std::pair<uint16_t, uint8_t>> s_stores;
uint8_t listing_byte(uint32_t addr) {
  const KitListing& l = listing::results_stunt_results::kListing;
  for (uint32_t i = 0; i < l.segment_count; i++) {
    const uint32_t o = l.segments[i].origin & 0xFFFF;
    if (addr >= o && addr < o + l.segments[i].size) return l.segments[i].bytes[addr - o];
  }
  return 0;
}
void note_store(CpuState* cpu, uint32_t pc24) {
  const uint16_t pc = uint16_t(pc24);
  const uint8_t op = listing_byte(pc);
  const uint16_t operand = uint16_t(listing_byte(pc + 1u) | (op == 0x64 ? 0 : listing_byte(pc + 2u) << 8));
  s_stores.emplace_back(operand, op == 0x8D ? uint8_t(cpu->A) : 0);
}

TEST_F(StuntScreenTest, TheSpriteBytesAreStoredInTheScreensOrder) {
  const KitListing& l = listing::results_stunt_results::kListing;
  for (uint32_t i = 0; i < l.op_count; i++) {
    const uint16_t a = l.ops[i].addr;
    const uint8_t op = listing_byte(a);
    if (a >= 0xF0D8 && a < 0xF2D4 && (op == 0x8D || op == 0x9C || op == 0x64)) on_instruction(0x800000 | a, note_store);
  }
  boot();
  race({"both improving", 2, 7, 3, 7, 1001, 801, 1000, 800, 5});
  s_stores.clear();
  run({0x80F0D8, nullptr});
  const std::vector<std::pair<uint16_t, uint8_t>> want = {
      {0x0BA0, 0x7F}, {0x0BA4, 0x7F}, {0x0BA8, 0x7F}, {0x0BA1, 0xAF}, {0x0BA5, 0xBF}, {0x0BA9, 0x9F},
      {0x0C1A, 0x44}, {0x0B80, 0xC4}, {0x0B84, 0xC4}, {0x0B88, 0xC4}, {0x0B8C, 0xC4}, {0x0B81, 0xB0},
      {0x0B89, 0xB0}, {0x0B85, 0xC0}, {0x0B8D, 0xC0}, {0x0B83, 0x17}, {0x0B87, 0x17}, {0x0B8B, 0x17},
      {0x0B8F, 0x17}, {0x0C18, 0x55}, {0x0B91, 0xAF}, {0x0B99, 0xAF}, {0x0B95, 0xC0}, {0x0B9D, 0xC0},
      {0x0B93, 0x11}, {0x0B9B, 0x11}, {0x0B97, 0x13}, {0x0B9F, 0x13}, {0x0C19, 0x55}, {0x0BC0, 0xC4},
      {0x0BC1, 0xA1}, {0x0BC3, 0x17}, {0x0C1C, 0x54},
      {0x0089, 0x00}, {0x008B, 0x00}, {0x0192, 0x00},  // the animation's timers
      {0x0C19, 0x44},                                  // 100 and 102 before player 1's tally
      {0x0C18, 0x44},                                  // player 1's new best
      {0x0C1A, 0x40}, {0x0C19, 0x00},                  // player 2's sprites
      {0x0C18, 0x00},                                  // player 2's new best
  };
  EXPECT_EQ(s_stores, want);
}

// ---------------------------------------------------------------- against the interpreter

TEST_F(StuntScreenTest, EveryRowMatchesTheInterpreterWithADeadlineAtEveryBlock) {
  // Frames without a button first (ticks, a full pause), then one held.
  const std::vector<uint16_t> pads = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kA};
  const Race two = {"two players", 2, 7, 3, 7, 1001, 801, 1000, 800, 5};
  const Race one = {"one player", 1, 16, 3, 0x10, 900, 0, 1000, 0, 5};
  const auto at = rows_alike(FAMILY_ROWS(GAME_FAMILY_ResultsStunt), {.prepare = [&](const RowRun& row) {
    const std::string_view name = row.row.name;
    race(name.rfind("Results_ShowRaceResults", 0) == 0 ? two : one, pads);
    if (name.rfind("Results_AnimateTally", 0) == 0) {
      poke(EntryIndex, {0x39, 0xF4});
      cpu().X = 0x006A;
      set_p(0x20);
    }
    if (name.rfind("Menu_WaitFramesOrButton", 0) == 0) {
      poke(PadState1, {0, 0});
      cpu().Y = 12;
    }
    g_memsel = row.row.addr24 >> 23;
  }});
  EXPECT_GT(at.at("Results_ShowRaceResults").yields, 100u);
  // The one-player finish, natively and interpreted, in both banks.
  for (bool fast : {false, true}) {
    SCOPED_TRACE(fast ? "bank $80" : "bank $00");
    EXPECT_TRUE(alike(row_call(fast ? kResults_ShowRaceResults_FastRom : kResults_ShowRaceResults), [&] {
      race(one, pads);
      g_memsel = fast;
    }));
  }
}

TEST_F(StuntScreenTest, DeadlinesInsideTheCalleesResumeThroughTheInterpreterToTheSameEnd) {
  const std::vector<uint16_t> pads = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kA};
  const Race r = {"two players", 2, 7, 3, 7, 1001, 10, 1000, 800, 5};
  const std::set<uint32_t> yielded = yields_end_alike(row_call(kResults_ShowRaceResults_FastRom), [&] {
    race(r, pads);
    g_memsel = true;
  }, 60);
  // Some stopped in the screen's own blocks, some inside its callees.
  int own = 0, callees = 0;
  for (uint32_t pc : yielded) {
    const uint16_t a = uint16_t(pc);
    ((a >= 0xF0D8 && a < 0xF2D4) || (a >= 0xF653 && a < 0xF800) ? own : callees)++;
  }
  EXPECT_GT(own, 0);
  EXPECT_GT(callees, 3);
}

}  // namespace
