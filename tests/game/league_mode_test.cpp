// The league mode on its listing with recording stand-ins for every callee:
// the slot list and the list menu answer from a script of items, the cancel
// test from a script of pad bytes, the tour picker from a script of tours,
// the keep-or-reset prompt from a script of answers, the pairing set-up from
// a script, the races from scripted race times and the league's advance may
// end a season (SaveFlags bit 13) and comes back with a 16-bit accumulator.
// Checked: the call log (each callee in order, with the ScreenResult each
// screen sees), what the mode writes to save RAM and the menu flags, the
// resume rows, and native against the interpreter with a deadline at every
// block, in both banks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/memory_map.h"
#include "game/modes/league_mode.h"
#include "game/modes/league_mode_listing.h"
#include "runtime/cpu_state.h"
#include "tests/game/mode_stand_ins.h"
#include "tests/support/game_fixture.h"

namespace {

using namespace mode_stand_ins;

// The call log: a word count, then per call the callee's letter and the
// ScreenResult it saw.
constexpr uint16_t kCursors = 0x1BE0;  // a byte per script
constexpr uint16_t kCancelByte = 0x1BFA;  // the cancel test's answer (the word $1BFA: its high byte stays 0)
constexpr uint16_t kZeroByte = 0x1BF8;    // the prompt's and the pairing's answers
constexpr uint16_t kFrames = 0x1BF6;      // nonzero: the screens and the race wait for a frame
// SaveFlags' low byte at each race; SaveLeagueRaceInfo at each podium (three
// bytes a podium); the A each table got (a byte a table).
constexpr uint16_t kRaceFlags = 0x1B00, kPodiums = 0x1B40, kTableLeague = 0x1B80;

constexpr uint16_t kTimeDone = 59000, kTimeExited = 60002;

struct StandIn {
  char letter;
  uint32_t addr24;
  const char* body;
  bool long_call;
};
#define FRAME_WAIT "lda $1BF6\n beq nowait\n w1:\n lda $4212\n bmi w1\n w2:\n lda $4212\n bpl w2\n nowait:\n"
const char* const kFrame = FRAME_WAIT;
// Screens in capitals (their log shows ScreenResult).
const StandIn kStandIns[] = {
    {'o', 0x00F505, "", false},               // Menu_RequestPanelOpen
    {'L', 0x009EF7, kFrame, false},           // DefineLeague_SelectSlot
    {'?', 0x00B735, "lda $1BFA\n", false},    // Input_IsCancelHeld: A and Z from the script
    {'e', 0x00B0EB, "", false},               // Snd_PlayError
    {'Y', 0x00B965, "lda $9B\n", false},      // Menu_VerticalLoop: the item in A
    {'p', 0x00A849, "", false},               // Pal_LoadMenuSpritePalettes
    {'v', 0x00A81C, "", false},               // Gfx_UploadOverlayTilesA
    {'T', 0x00E53A, kFrame, false},           // Menu_PickTour
    {'D', 0x00A538, "php\n sep #$20\n" FRAME_WAIT "plp\n sep #$20\n", false},  // League_DrawTable: comes back 8-bit
    {'f', 0x009885, "", false},               // Video_FadeOut
    {'K', 0x00F800, "", false},               // Race_StartKeepParam (behind a jump: Race_Start is 5 bytes on)
    {'n', 0x00F529, "", false},               // Menu_SnapPanelOpen
    {'P', 0x00FBBF, "lda #$01\n sta $AC\n lda $1BF8\n", false},  // Menu_KeepResetScores: Z set for stop
    {'N', 0x8398AB, "lda $1BF8\n", true},     // League_SetupNextRace: Z set when there is a race
    {'s', 0x83958C, "", true},                // Vs_SortPlayersForRace
    {'C', 0x00B17E, kFrame, false},           // PreRace_Show
    {'R', 0x0099A4, kFrame, false},           // Race_Start
    // Race_CheckExited: Z clear when either race time is 60002.
    {'x', 0x0088DD,
     "rep #$20\n lda $770769\n cmp #$EA62\n beq out\n lda $7707D3\n cmp #$EA62\n beq out\n sep #$20\n lda #$00\n"
     " rts\n out:\n sep #$20\n lda #$01\n",
     false},
    {'u', 0x8395CA, "", true},   // Vs_UnswapPlayers
    {'b', 0x839700, "", true},   // League_UpdateBestScore
    {'S', 0x00951C, "", false},  // Results_Show
    {'l', 0x0098B3, "", false},  // Results_AnimateLapMarkers
    {'k', 0x839972, "", true},   // Race_FadeUnlessKind1
    {'m', 0x009805, "", false},  // Results_ResetMarkerSpritesOnce
    {'r', 0x00F4A2, "", false},  // Menu_HideSpritesAndReloadGfx
    {'d', 0x00C775, "", false},  // Race_RecordResults
    {'A', 0x00AF45, "rep #$20\n", false},  // League_AdvanceAfterRace: comes back 16-bit
    {'g', 0x00A899, "", false},  // Pal_UploadBgPalettes
    {'h', 0x00A868, "", false},  // Gfx_UploadOverlayTilesB
};

bool is_screen(char c) { return c && std::strchr("LYTDPC", c); }


// The scripts. Past its end a script answers so that the mode winds back
// out: a held cancel button, a cancelled slot list, tour 0, stop at the
// prompt, a race in every pairing, a finished race, no season's end.
struct Script {
  // The slot list and the list menu: the item under the cursor; bit 7:
  // ended with a cancel (the slot list stores nothing then); bit 6 (the list
  // menu): confirm was released and pressed again meanwhile.
  std::vector<uint8_t> items = {};
  std::vector<uint8_t> cancels = {}, tours = {}, prompts = {}, pairings = {}, seasons = {};
  std::vector<std::pair<uint16_t, uint16_t>> races = {};
};
Script s_script;

uint8_t next(int which, const std::vector<uint8_t>& v, uint8_t past_end) {
  return script_next(uint16_t(kCursors + which), v, past_end);
}
void note_byte(uint16_t list, uint8_t v) { mode_stand_ins::note_byte(list, v, 60); }

// What the callees do besides logging, at the logger's first instruction;
// a call is answered once, by its place in the log.
void at_logger(CpuState* cpu, uint32_t) {
  if (!first_answer()) return;
  const uint32_t flags = 0x770742;
  switch (char(cpu->A & 0xFF)) {
    case 'L': {
      const uint8_t item = next(0, s_script.items, 0x80);
      g_ram[0x9B] = item & 0x3F;
      if (!(item & 0x80)) g_ram[0xCC] = item & 0x3F;
      break;
    }
    case 'Y': {
      const uint8_t item = next(0, s_script.items, 0x80);
      g_ram[0x9B] = item & 0x3F;
      if (item & 0x40) g_ram[0x02] = 0;  // a frame without confirm or cancel
      break;
    }
    case '?': g_ram[kCancelByte] = next(1, s_script.cancels, 0x40); break;
    case 'T': g_ram[0xD0] = next(2, s_script.tours, 0); break;
    case 'P': g_ram[kZeroByte] = next(3, s_script.prompts, 0); break;
    case 'N': g_ram[kZeroByte] = next(4, s_script.pairings, 0); break;
    case 'A': {
      // Bit 0: the season ends (bit 13); bit 1: the league's race count
      // goes back to 0, as at a track's end.
      const uint8_t v = next(5, s_script.seasons, 0);
      if (v & 1) sram_word(flags, uint16_t(sram_word(flags) | 0x2000));
      if (v & 2) g_sram[0x0678 + g_ram[0xCC] % 6] = 0;
      break;
    }
    case 'D': note_byte(kTableLeague, uint8_t(cpu->X)); break;  // the logger keeps A: X is free
    case 'K':
      for (int i = 0; i < 3; i++) note_byte(kPodiums, g_sram[0x074D + i]);
      break;
    case 'R': {
      uint8_t& i = g_ram[kCursors + 6];
      const auto times = i < s_script.races.size() ? s_script.races[i++] : std::pair<uint16_t, uint16_t>{kTimeDone, 61000};
      sram_word(0x770769, times.first);
      sram_word(0x7707D3, times.second);
      note_byte(kRaceFlags, g_sram[0x0742]);
      break;
    }
    default: break;
  }
}

class LeagueModeTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::modes_league_mode::kListing);
    const Asm816Options x16{false, true, true};
    code(kLogger, kLoggerText, x16);
    for (const StandIn& s : kStandIns) code(s.addr24, recorder(s.letter, s.body, s.long_call), x16);
    code(0x00999F, "jmp $F800\n", x16);
    // League_DrawTable notes the league it was handed (A's low byte) through X.
    on_instruction(0x00A538, [](CpuState* cpu, uint32_t) { cpu->X = cpu->A & 0xFF; });
    on_instruction(0x80A538, [](CpuState* cpu, uint32_t) { cpu->X = cpu->A & 0xFF; });
    on_instruction(kLogger, at_logger);
    bound_runs(uint64_t(400) * 1364 * 262);
    boot();
  }

  // The state the main loop calls a mode in: league 3 current, leagues 0,
  // 2, 3 and 5 with members (1 and 4 empty), race counts per league.
  void prepare(const Script& script, const std::vector<uint8_t>& race_counts = {0, 0, 0, 0, 0, 0}) {
    s_script = script;
    menu_state();
    widths(false, false);
    at_master(1000);
    poke(MenuChoice, {0x00, 0x5C});
    poke(uint32_t(ScreenResult), {0x77});
    poke(CurLeague, {0x03, 0x00});
    poke(CurTour, {0x09, 0x00});
    poke(MenuDoneFlag, {0x01});
    poke(MenuSlidFlag, {0x00});
    const uint16_t members[6] = {0x8001, 0x0000, 0x0300, 0xF000, 0x0000, 0x000F};
    for (uint32_t l = 0; l < 6; l++) {
      sram_word(0x02B2 + 2 * l, members[l]);
      g_sram[0x0678 + l] = l < race_counts.size() ? race_counts[l] : 0;
      g_sram[0x067E + l] = uint8_t(0xE0 + l);
      for (uint32_t i = 0; i < 8; i++) g_sram[0x05E8 + 8 * l + i] = uint8_t(l + 2 * i);  // roster bytes
    }
    g_sram[0x05E8 + 8 * 3 + 2] = 0x10;  // league 3's third place: no profile
    for (int i = 0; i < 3; i++) g_sram[0x074D + i] = 0xFF;
    sram16(uint32_t(SaveFlags), 0x0004 | 0x0100);
    sram16(uint32_t(SaveGameMode), 0x5A5A);
  }

  std::string log() { return log_text(is_screen); }
  std::vector<uint8_t> noted(uint16_t list) { return list_bytes(list); }
  static uint8_t sb(uint32_t a) { return g_sram[a & 0x1FFF]; }
};

// ---------------------------------------------------------------- [SECTION] walks through the mode

TEST_F(LeagueModeTest, WalksThroughEveryScreenForwardAndBackInBothBanks) {
  struct Case {
    const char* what;
    Script script;
    std::vector<uint8_t> counts;  // SaveLeagueRaceCount per league
    const char* log;
    uint8_t league;     // CurLeague at the end
    bool started;       // SaveGameMode 4
    int track_step;     // the league's SaveLeagueTrackStep, -1: as it was
    std::vector<uint8_t> podiums = {};
  };
  const Case cases[] = {
      {"a cancel at the slot list", {.items = {0x85}, .cancels = {0x40}}, {}, "o L01 ? g h", 3, false, -1},
      {"an empty slot cues once per press; then a playable slot",
       {.items = {0x01, 0x01, 0x41, 0x42}, .cancels = {0, 0, 0, 0, 0x40, 0x40, 0x40}, .tours = {0}},
       {}, "o L01 ? e Y02 ? Y02 ? e Y02 ? p v T02 ? L40 ? g h", 2, false, -1},
      {"a cancel while the list runs again after an empty slot",
       {.items = {0x04, 0x05}, .cancels = {0, 0x40}}, {}, "o L01 ? e Y02 ? g h", 5, false, -1},
      {"no race run yet: the tour, 5t, the table; a cancel there: the tour again, then the slots",
       {.items = {0x02}, .cancels = {0, 0, 0x40, 0x20, 0x40}, .tours = {7}},
       {}, "o L01 ? p v T02 ? o D01 ? T01 ? L20 ? g h", 2, true, 35},
      {"a season under way: the table at once; a cancel at a count of 1: the slots with 1",
       {.items = {0x03}, .cancels = {0, 0x40, 0x40}}, {0, 0, 0, 1}, "o L01 ? p v o D01 ? L01 ? g h", 3, true, -1},
      {"a cancel at the table at a count of 4: the slots with 4",
       {.items = {0x00}, .cancels = {0, 0x40, 0x40}}, {4}, "o L01 ? p v o D01 ? L04 ? g h", 0, true, -1},
      {"a cancel at the card: the table slides back; the same pairing set up again",
       {.items = {0x03}, .cancels = {0, 0, 0x40, 0, 0, 0x40, 0x40}}, {0, 0, 0, 2},
       "o L01 ? p v o D01 ? N s C01 ? D02 ? N s C02 ? f R x u b S l k m r d A D02 ? L02 ? g h", 3, true, -1},
      {"a race left early (60002) shows the card again; no pairing: the league advances without a race",
       {.items = {0x05}, .cancels = {0, 0, 0, 0, 0, 0x40, 0x40}, .pairings = {0, 1},
        .races = {{kTimeDone, kTimeExited}, {kTimeDone, 100}}},
       {0, 0, 0, 0, 0, 6}, "o L01 ? p v o D01 ? N s C01 ? f R x C01 ? f R x u b S l k m r d A D01 ? N A D01 ? L06 ? g h", 5,
       true, -1},
      {"a season's end: the podium (third place 16: $FF), stop",
       {.items = {0x03}, .cancels = {0, 0, 0, 0}, .seasons = {1}}, {0, 0, 0, 2},
       "o L01 ? p v o D01 ? N s C01 ? f R x u b S l k m r d A D01 ? f K n P01 g h", 3, true, -1, {0x03, 0x05, 0xFF}},
      {"a season's end, continue: a tour and the first race without a table",
       {.items = {0x00}, .cancels = {0, 0, 0, 0, 0, 0, 0x40, 0x40}, .tours = {4}, .prompts = {1}, .seasons = {1}},
       {2}, "o L01 ? p v o D01 ? N s C01 ? f R x u b S l k m r d A D01 ? f K n P01 T01 ? N s C01 ? f R x u b S l k m r d A D01 ? L02 ? g h",
       0, true, 20, {0x00, 0x02, 0x04}},
      {"a cancel at the tour picker after the prompt: the palettes, the tour again (count 0), then the slots",
       {.items = {0x00}, .cancels = {0, 0, 0, 0, 0x40, 0x30, 0x40}, .prompts = {1}, .seasons = {3}},
       {2, 0, 0, 0, 0, 0}, "o L01 ? p v o D01 ? N s C01 ? f R x u b S l k m r d A D01 ? f K n P01 T01 ? p v T01 ? L30 ? g h",
       0, true, -1, {0x00, 0x02, 0x04}},
  };
  for (const Case& c : cases) {
    for (bool fast : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (fast ? " ($80)" : " ($00)"));
      boot();
      prepare(c.script, c.counts);
      g_memsel = fast;
      const uint16_t s = cpu().S;
      const GuestResult r = run(row_call(fast ? kMode_League_FastRom : kMode_League));
      EXPECT_EQ(r.result, 0u);
      EXPECT_EQ(log(), c.log);
      EXPECT_EQ(cpu().A & 0xFF, 0xFF);
      EXPECT_EQ(cpu().m, 1);
      EXPECT_EQ(cpu().S, s) << "the stack as entered";
      EXPECT_EQ(wram(MenuSlidFlag), 1);
      EXPECT_EQ(wram(MenuDoneFlag), 0);
      EXPECT_EQ(wram(CurLeague), c.league);
      EXPECT_EQ(wram(CurLeague + 1), 0);
      EXPECT_EQ(sram16(uint32_t(SaveGameMode)), c.started ? 4 : 0x5A5A);
      for (uint32_t l = 0; l < 6; l++) {
        const bool stepped = c.track_step >= 0 && l == c.league;
        EXPECT_EQ(sb(0x067E + l), stepped ? uint8_t(c.track_step) : uint8_t(0xE0 + l)) << "track step " << l;
      }
      for (uint8_t f : noted(kRaceFlags)) EXPECT_EQ(f & 0x04, 0) << "bit 2 of SaveFlags cleared before every race";
      EXPECT_EQ(noted(kPodiums), c.podiums);
      EXPECT_EQ(sb(0x0743) & 0x20, 0) << "bit 13 cleared";
      for (uint8_t l : noted(kTableLeague)) EXPECT_EQ(l, c.league) << "the table of the league in CurLeague";
    }
  }
}

// A roster's third place decides the podium's third byte: below 16 kept,
// 16 and above $FF.
TEST_F(LeagueModeTest, ThePodiumTakesTheRostersFirstThreePlaces) {
  for (uint8_t third : {0x00, 0x0F, 0x10, 0x11, 0xFE}) {
    SCOPED_TRACE(int(third));
    boot();
    prepare({.items = {0x05}, .cancels = {0, 0}}, {0, 0, 0, 0, 0, 2});
    g_sram[0x05E8 + 8 * 5 + 0] = 0x0C;
    g_sram[0x05E8 + 8 * 5 + 1] = 0x13;  // kept as it stands
    g_sram[0x05E8 + 8 * 5 + 2] = third;
    sram16(uint32_t(SaveFlags), 0x2000 | 0x0004);
    EXPECT_EQ(run(row_call(kMode_League)).result, 0u);
    EXPECT_EQ(log(), "o L01 ? p v o D01 ? f K n P01 g h");
    EXPECT_EQ(noted(kPodiums), (std::vector<uint8_t>{0x0C, 0x13, third < 0x10 ? third : uint8_t(0xFF)}));
    EXPECT_EQ(sram16(uint32_t(SaveFlags)), 0x0004);
  }
}

// ---------------------------------------------------------------- [SECTION] rows against the interpreter

const Script kWalk = {
    .items = {0x01, 0x41, 0x03},
    .cancels = {0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0x40, 0x40, 0x40},
    .tours = {2, 6},
    .prompts = {1},
    .pairings = {0, 1},
    .seasons = {0, 1},
    .races = {{kTimeExited, 100}, {kTimeDone, 200}},
};

TEST_F(LeagueModeTest, EveryRowInBothBanksMatchesTheInterpreterWithADeadlineAtEveryBlock) {
  for (int memsel = 0; memsel < 2; memsel++) {
    SCOPED_TRACE(memsel ? "MEMSEL on" : "MEMSEL off");
    const auto at = rows_alike(FAMILY_ROWS(GAME_FAMILY_LeagueMode), {.prepare = [&](const RowRun&) {
                                                                        prepare(kWalk);
                                                                        g_memsel = uint8_t(memsel);
                                                                      }});
    EXPECT_TRUE(at.at("Mode_League").count(0x00BEFD)) << "yielded at the return from the race";
    EXPECT_GT(at.at("Mode_League_FastRom").yields, 0u);
  }
}

TEST_F(LeagueModeTest, ResumeRowsGoOnAsTheMainBodyDoesFromThereInBothBanks) {
  struct Case {
    const char* what;
    const RoutineVariants& row;
    Script script;
    const char* log;
  };
  const Case cases[] = {
      {"after the slot list: DP $02 cleared, a cancel leaves", kMode_League_BDCF, {.cancels = {0x40}}, "? g h"},
      {"after the palettes", kMode_League_BE06, {.cancels = {0x40, 0x40}}, "v T77 ? L40 ? g h"},
      {"after the tour picker with a cancel", kMode_League_BE1C, {.cancels = {0x08, 0x40}}, "? L08 ? g h"},
      {"after the table with a cancel", kMode_League_BE45, {.cancels = {0x40, 0x40, 0x40}}, "? T01 ? L40 ? g h"},
      {"after the card with a cancel", kMode_League_BEEB, {.cancels = {0x40, 0x40, 0x40, 0x40}},
       "? D02 ? T01 ? L40 ? g h"},
      {"after the fade: the race", kMode_League_BEFA, {.cancels = {0x40, 0x40, 0x40}},
       "R x u b S l k m r d A D77 ? T01 ? L40 ? g h"},
      {"after a race left early: the card", kMode_League_BEFD,
       {.cancels = {0x40, 0x40, 0x40, 0x40}, .races = {}}, "x C77 ? D02 ? T01 ? L40 ? g h"},
      {"after the results", kMode_League_BF0D, {.cancels = {0x40, 0x40, 0x40}},
       "l k m r d A D77 ? T01 ? L40 ? g h"},
  };
  for (const Case& c : cases) {
    for (uint32_t bank : {0x000000u, 0x800000u}) {
      SCOPED_TRACE(std::string(c.what) + (bank ? " ($80)" : " ($00)"));
      const Call call{bank | c.row.addr24, row_call(c.row).native, 2, 0, true};
      const auto start = [&] {
        prepare(c.script);
        widths(true, false);
        g_memsel = bank != 0;
        poke(CurLeague, {0x00, 0x00});
        sram16(0x770769, c.row.addr24 == kMode_League_BEFD.addr24 ? kTimeExited : 500);
        sram16(0x7707D3, 600);
      };
      boot();
      start();
      EXPECT_EQ(run(call).result, 0u);
      EXPECT_EQ(log(), c.log);
      EXPECT_EQ(wram(MenuSlidFlag), 1);
      EXPECT_TRUE(differential(call, start));
    }
  }
}

// Rows only at the listed return points and only for m = 1, x = 0 (the start
// m = 0, x = 0), in bank $00 and through the mirror in bank $80.
TEST_F(LeagueModeTest, ResumeRowsAnswerOnlyForTheirWidths) {
  struct Where {
    uint16_t addr;
    bool m8;
    bool row;
  };
  const Where where[] = {{0xBDBF, false, true}, {0xBDCF, true, true}, {0xBE06, true, true}, {0xBE09, true, true},
                         {0xBE1C, true, true},  {0xBE45, true, true}, {0xBEEB, true, true}, {0xBEFA, true, true},
                         {0xBEFD, true, true},  {0xBF0D, true, true}, {0xBDD6, true, false}, {0xBEAC, true, false},
                         {0xBF1D, true, false}, {0xBF20, true, false}};
  boot();
  for (const Where& w : where) {
    for (int mx = 0; mx < 4; mx++) {
      const bool m8 = mx & 2, x8 = mx & 1;
      widths(m8, x8);
      const bool expect = w.row && m8 == w.m8 && !x8;
      EXPECT_EQ(cpu_dispatch_has_entry(&cpu(), w.addr) != 0, expect) << std::hex << w.addr << " mx " << mx;
      EXPECT_EQ(cpu_dispatch_has_entry(&cpu(), 0x800000 | w.addr) != 0, expect) << std::hex << w.addr << " mx " << mx;
    }
  }
}

// A walk with the screens and the races spanning frames: deadlines spread
// over it, inside every screen too, and each yielded run resumed to the end
// ends as the unbroken one.
TEST_F(LeagueModeTest, AWalkSpanningFramesEndsAlikeWithDeadlinesInsideEveryScreen) {
  for (const RoutineVariants* row : {&kMode_League, &kMode_League_FastRom}) {
    SCOPED_TRACE(testing::Message() << "mode at $" << std::hex << row->addr24);
    const auto start = [&] {
      prepare(kWalk);
      g_memsel = row->addr24 >> 23;
      wram(kFrames) = 1;
    };
    const std::set<uint32_t> at = yields_end_alike(row_call(*row), start, 120);
    for (const char* c = "LTDCR"; *c; c++) {
      bool inside = false;
      for (const StandIn& s : kStandIns)
        if (s.letter == *c)
          for (uint32_t y : at)
            inside |= (y & 0x7FFFFF) > (s.addr24 & 0x7FFFFF) && (y & 0x7FFFFF) < (s.addr24 & 0x7FFFFF) + 40;
      EXPECT_TRUE(inside) << "no deadline inside " << *c;
    }
  }
}

}  // namespace
