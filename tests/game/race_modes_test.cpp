// The one-player and two-player race modes, on their listing with recording
// stand-ins for every callee: the pickers answer from a script, the cancel
// test from a script of pad bytes, the race exit check from scripted race
// times, the pre-race card may quit into the main loop, the post-race menu
// leaves DP $00 from a script. Checked: the call log (each callee in order,
// with the ScreenResult each screen sees), the variables the modes set, the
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
#include "game/modes/race_modes.h"
#include "game/modes/race_modes_listing.h"
#include "game/rom_tables.h"
#include "runtime/cpu_state.h"
#include "tests/game/mode_stand_ins.h"
#include "tests/support/game_fixture.h"

namespace {

using namespace mode_stand_ins;

// The call log: a word count, then per call the callee's letter and the
// ScreenResult it saw.
constexpr uint16_t kLogMax = 250;
constexpr uint16_t kCursors = 0x1BF0;  // a byte per script: picks, cancels, races, cards, post-race
constexpr uint16_t kCancelByte = 0x1BFA;
constexpr uint16_t kQuitByte = 0x1BFB;
constexpr uint16_t kLoopS = 0x1BFC;  // the main loop's top: S when reached
// X at each call of PickCyk_Open, and of DrawText (count, then words); the
// low byte of SaveFlags at each pre-race card, and at each race (count, then
// bytes).
// The high byte of SaveFlags (bit 1: pad 1 ignored, bit 2: pad 2) at each
// call of PickCyk_Open, and of PickCyk_Loop.
constexpr uint16_t kPadsAtOpen = 0x1A80, kPadsAtLoop = 0x1AC0;
constexpr uint16_t kCaptions = 0x1B00, kFlagsSeen = 0x1B40, kCaptions2 = 0x1B80, kRaceFlags = 0x1BC0;

constexpr uint16_t kTimeDone = 59000, kTimeEnded = 60001, kTimeExited = 60002;

struct StandIn {
  char letter;
  uint32_t addr24;
  const char* body;
  bool long_call;
};
// With kFrames set the screens and the race wait for the next vertical
// blank, so that a walk spans frames and deadlines fall inside them.
constexpr uint16_t kFrames = 0x1BF6;
#define FRAME_WAIT "lda $1BF6\n beq nowait\n w1:\n lda $4212\n bmi w1\n w2:\n lda $4212\n bpl w2\n nowait:\n"
const char* const kFrame = FRAME_WAIT;
// Letters: screens in capitals (their log shows ScreenResult).
const StandIn kStandIns[] = {
    {'o', 0x00F505, "", false},  // Menu_RequestPanelOpen
    {'2', 0x839543, "", true},   // Input_DisablePad2
    {'V', 0x00CAF3, kFrame, false},  // PickCyk_Open
    {'c', 0x00B115, "", false},  // Snd_PlayConfirm
    {'h', 0x0098A4, "", false},  // Menu_HideCursor
    {'g', 0x00F4D3, "", false},  // Menu_ResetScreenGfx
    {'p', 0x00A849, "", false},  // Pal_LoadMenuSpritePalettes
    {'v', 0x00A81C, "", false},  // Gfx_UploadOverlayTilesA
    {'T', 0x00E53A, kFrame, false},  // Menu_PickTour
    {'?', 0x00B735, "lda $1BFA\n", false},  // Input_IsCancelHeld: A and Z from the script
    {'K', 0x00E838, kFrame, false},  // Menu_PickTrack
    // Index_TierMedal: X = 16 x CurTour + CurPlayer.
    {'i', 0x839EB4,
     "php\n rep #$30\n lda $D0\n and #$00FF\n asl a\n asl a\n asl a\n asl a\n sta $1BF8\n lda $CA\n and #$00FF\n"
     " clc\n adc $1BF8\n tax\n plp\n",
     true},
    {'z', 0x838957, "", true},  // League_ClearTierResultsLong
    // PreRace_Show: a quit resets the stack and goes on in the main loop.
    {'C', 0x00B17E, FRAME_WAIT "lda $1BFB\n beq stay\n ldx #$01FE\n txs\n lda #$01\n sta $A7\n stz $A6\n jmp $8881\n stay:\n",
     false},
    {'f', 0x009885, "", false},  // Video_FadeOut
    {'R', 0x0099A4, kFrame, false},  // Race_Start
    // Race_CheckExited: Z clear when either race time is 60002.
    {'x', 0x0088DD,
     "rep #$20\n lda $770769\n cmp #$EA62\n beq out\n lda $7707D3\n cmp #$EA62\n beq out\n sep #$20\n lda #$00\n"
     " rts\n out:\n sep #$20\n lda #$01\n",
     false},
    {'S', 0x00951C, "", false},  // Results_Show
    {'l', 0x0098B3, "", false},  // Results_AnimateLapMarkers
    {'k', 0x839972, "", true},   // Race_FadeUnlessKind1
    {'m', 0x009805, "", false},  // Results_ResetMarkerSpritesOnce
    {'r', 0x00F4A2, "", false},  // Menu_HideSpritesAndReloadGfx
    {'D', 0x00C775, "", false},  // Race_RecordResults
    {'A', 0x83879A, "", true},   // League_ApplyRaceResult
    {'e', 0x839558, "", true},   // Input_EnableBothPads
    {'t', 0x00C3AB, "", false},  // DrawText
    {'1', 0x83952E, "", true},   // Input_DisablePad1
    {'W', 0x00CBB2, kFrame, false},  // PickCyk_Loop
    {'P', 0x00ADD4, "", false},  // PostRace_Menu
};

bool is_screen(char c) { return c && std::strchr("VWTKC", c); }


// The scripts the stand-ins answer from (a cursor per script in work RAM,
// so every boot starts them again). Past its end a script answers so that
// the mode winds back out: a cancelled pick, a held cancel button, a
// finished race, no quit, the post-race menu's quit.
struct Script {
  std::vector<uint8_t> picks = {}, cancels = {}, cards = {}, post = {};
  std::vector<std::pair<uint16_t, uint16_t>> races = {};
};
Script s_script;

uint8_t next(int which, const std::vector<uint8_t>& v, uint8_t past_end) {
  return script_next(uint16_t(kCursors + which), v, past_end);
}
void note_byte(uint16_t list, uint8_t v) { mode_stand_ins::note_byte(list, v, 40); }

// What the callees do besides logging, at the logger's first instruction.
// A run that stops at the logger's first instruction runs the hook there
// again when it goes on: a call is answered once, by its place in the log.
void at_logger(CpuState* cpu, uint32_t) {
  if (!first_answer()) return;
  const uint32_t flags = 0x770742;
  switch (char(cpu->A & 0xFF)) {
    case '2': sram_word(flags, uint16_t((sram_word(flags) & 0xF9FF) | 0x0400)); break;
    case '1': sram_word(flags, uint16_t((sram_word(flags) & 0xF9FF) | 0x0200)); break;
    case 'e': sram_word(flags, uint16_t(sram_word(flags) & 0xF9FF)); break;
    case 'V':
      note_word(kCaptions, cpu->X);
      note_byte(kPadsAtOpen, g_sram[0x0743]);
      g_ram[0x9B] = next(0, s_script.picks, 0x80);
      break;
    case 'W':
      note_byte(kPadsAtLoop, g_sram[0x0743]);
      g_ram[0x9B] = next(0, s_script.picks, 0x80);
      break;
    case 't': note_word(kCaptions2, cpu->X); break;
    case '?': g_ram[kCancelByte] = next(1, s_script.cancels, 0x40); break;
    case 'R': {
      uint8_t& i = g_ram[kCursors + 2];
      const auto times = i < s_script.races.size() ? s_script.races[i++] : std::pair<uint16_t, uint16_t>{kTimeDone, 61000};
      sram_word(0x770769, times.first);
      sram_word(0x7707D3, times.second);
      note_byte(kRaceFlags, g_sram[0x0742]);
      sram_word(flags, uint16_t(sram_word(flags) | 0x0004));  // the race sets bit 2 again
      break;
    }
    case 'C':
      note_byte(kFlagsSeen, g_sram[0x0742]);
      g_ram[kQuitByte] = next(3, s_script.cards, 0);
      break;
    case 'P': g_ram[0x00] = next(4, s_script.post, 0xFF); break;
    case 'z':
      for (int i = 0; i < 5; i++) g_sram[(0x1075 + 5 * g_ram[0xD0] + i) & 0x1FFF] = 0;
      break;
    default: break;
  }
}

class RaceModesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::modes_race_modes::kListing);
    const Asm816Options x16{false, true, true};
    code(kLogger, kLoggerText, x16);
    for (const StandIn& s : kStandIns) code(s.addr24, recorder(s.letter, s.body, s.long_call), x16);
    // The main loop's top (reached by a quit on the pre-race card): S
    // noted, then on to the call's sentinel.
    code(0x008881, "tsx\n stx $1BFC\n pea $FEFF\n rts\n", x16);
    on_instruction(kLogger, at_logger);
    bound_runs(uint64_t(400) * 1364 * 262);
    boot();
  }

  // The state the main loop calls a mode in, with recognisable bytes where
  // the modes must leave a byte alone.
  void prepare(const Script& script) {
    s_script = script;
    menu_state();
    widths(false, false);
    at_master(1000);
    poke(MenuChoice, {0x00, 0x00});
    poke(uint32_t(ScreenResult), {0x77});
    poke(CurTour, {0x03, 0x00});
    poke(CurPlayer, {0x0B, 0xC3});
    poke(uint32_t(MenuP1Profile), {0x0B, 0xD1});
    poke(uint32_t(MenuP2Profile), {0x0C, 0xD2});
    poke(BgFrontVramAddr, {0x00, 0x10});
    poke(TilemapVramAddr, {0x00, 0x02});
    poke(MenuDoneFlag, {0x01});
    poke(MenuSlidFlag, {0x00});
    for (uint32_t i = 0; i < 50; i++) g_sram[0x1075 + i] = uint8_t(0x21 + i);
    sram16(uint32_t(SaveSpriteCycle), 0x0607);
    sram16(uint32_t(SaveFlags), 0x0004 | 0x0002 | 0x0100);
    sram16(uint32_t(SaveGameMode), 0x5A5A);
    sram16(uint32_t(SaveRaceMode), 0x0000);
    sram16(uint32_t(SaveVsWinsP1), 7);
    sram16(uint32_t(SaveVsWinsP2), 9);
  }

  // The log as text: a letter a call, screens with the ScreenResult they saw.
  std::string log() { return log_text(is_screen); }
  std::vector<uint16_t> captions(uint16_t list = kCaptions) { return list_words(list); }
  std::vector<uint8_t> flags_seen(uint16_t list = kFlagsSeen) { return list_bytes(list); }
  static uint8_t sb(uint32_t a) { return g_sram[a & 0x1FFF]; }
};

// ---------------------------------------------------------------- [SECTION] both modes against the interpreter

// A walk that passes every block of both modes: a race left early, a
// finished race, another race from the post-race menu (two players) or
// from the track picker (one player), then back out.
const Script kWalk = {
    .picks = {0x03, 0x03, 0x05},
    .cancels = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40},
    .cards = {},
    .post = {0x00, 0xFF},
    .races = {{kTimeExited, 100}, {kTimeDone, 200}, {300, kTimeEnded}},
};

TEST_F(RaceModesTest, EveryRowInBothBanksMatchesTheInterpreterWithADeadlineAtEveryBlock) {
  for (int memsel = 0; memsel < 2; memsel++) {
    SCOPED_TRACE(memsel ? "MEMSEL on" : "MEMSEL off");
    const auto at = rows_alike(FAMILY_ROWS(GAME_FAMILY_RaceModes), {.prepare = [&](const RowRun&) {
                                                                       prepare(kWalk);
                                                                       g_memsel = uint8_t(memsel);
                                                                     }});
    EXPECT_TRUE(at.at("Mode_OnePlayerRace").count(0x00BC44)) << "yielded at the return from the race";
    EXPECT_TRUE(at.at("Mode_TwoPlayerRace_FastRom").count(0x80BD86)) << "yielded after the post-race menu";
  }
}

// ---------------------------------------------------------------- [SECTION] the one-player mode

TEST_F(RaceModesTest, OnePlayerWalkThroughEveryScreenForwardAndBack) {
  struct Case {
    const char* what;
    Script script;
    uint8_t picked_class;  // SavePickedClass against the tour's medal byte $42
    const char* log;
    bool quit;  // ended on a pre-race card
  };
  const Case cases[] = {
      {"a cancel on the first pass", {.picks = {0x80}}, 0x42, "o 2 V02 g e", false},
      {"MenuChoice $10 leaves", {.picks = {0x10}}, 0x42, "o 2 V02 g e", false},
      {"$0F is a profile; a cancel at the tour picker: the picker again with the pad byte",
       {.picks = {0x0F, 0x80}, .cancels = {0x40}}, 0x42, "o 2 V02 c h g p v T02 ? 2 V40 g e", false},
      {"a race left early shows the card again; a race of 60001 is recorded; leaving the tour keeps its results",
       {.picks = {0x02, 0x80}, .cancels = {0, 0, 0, 0, 0x40, 0x40}, .races = {{kTimeExited, 0}, {kTimeEnded, 0}}},
       0x42,
       "o 2 V02 c h g p v T02 ? K01 ? C01 ? f R x C01 ? f R x S l k m r D A p K01 ? i T01 ? 2 V40 g e", false},
      {"a card cancelled: the track picker slides back, also after the next race; a class changed: the tour's "
       "results cleared",
       {.picks = {0x01, 0x80}, .cancels = {0, 0, 0x40, 0, 0, 0x40, 0x40}}, 0x41,
       "o 2 V02 c h g p v T02 ? K01 ? C01 ? K02 ? C02 ? f R x S l k m r D A p K02 ? i z T01 ? 2 V40 g e", false},
      {"a track picker cancelled before any race; then a second race from the track picker",
       {.picks = {0x04, 0x80}, .cancels = {0, 0x40, 0, 0, 0, 0, 0, 0x40, 0x40}}, 0x42,
       "o 2 V02 c h g p v T02 ? K01 ? i T01 ? K01 ? C01 ? f R x S l k m r D A p K01 ? C01 ? f R x S l k m r D A p K01 ? "
       "i T01 ? 2 V40 g e",
       false},
      {"a quit on the pre-race card", {.picks = {0x04}, .cancels = {0, 0}, .cards = {1}}, 0x42,
       "o 2 V02 c h g p v T02 ? K01 ? C01", true},
  };
  for (const Case& c : cases) {
    for (bool fast : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (fast ? " ($80)" : " ($00)"));
      boot();
      prepare(c.script);
      g_memsel = fast;
      g_sram[0x069C + 16 * 3 + (c.script.picks[0] & 0x0F)] = 0x42;  // the tour's medal byte
      g_sram[0x10D1] = c.picked_class;
      const GuestResult r = run(row_call(fast ? kMode_OnePlayerRace_FastRom : kMode_OnePlayerRace));
      EXPECT_EQ(r.result, 0u);
      EXPECT_EQ(log(), c.log);
      const bool picked = c.script.picks[0] < 0x10;
      for (uint16_t x : captions()) EXPECT_EQ(x, uint16_t(OnePlayerPickerCaption));
      for (uint8_t f : flags_seen(kPadsAtOpen)) EXPECT_EQ(f & 0x06, 0x04) << "pad 2 ignored while the player picks";
      for (uint8_t f : flags_seen()) EXPECT_EQ(f & 0x04, 0) << "bit 2 of SaveFlags cleared before every card";
      EXPECT_EQ(wram(MenuSlidFlag), 1);
      EXPECT_EQ(wram(MenuDoneFlag), 0);
      EXPECT_EQ(sram16(uint32_t(SaveSpriteCycle)), 0x0607) << "the byte behind the tier results";
      if (picked) {
        const uint8_t p = c.script.picks[0];
        EXPECT_EQ(wram16(uint32_t(MenuP1Profile)), 0xD100 | p);
        EXPECT_EQ(wram16(uint32_t(CurPlayer)), 0xC300 | p);
        EXPECT_EQ(wram16(uint32_t(MenuP2Profile)), 0xD210);
        EXPECT_EQ(sb(0x0742) & 0x08, 0);
        for (uint32_t i = 0; i < 50; i++) EXPECT_EQ(sb(0x1075 + i), 0) << "tier result " << i;
        EXPECT_EQ(sram16(uint32_t(SaveGameMode)), c.quit ? 0x0001 : 0x0000);
      } else {
        EXPECT_EQ(wram16(uint32_t(MenuP1Profile)), 0xD10B);
        EXPECT_EQ(wram16(uint32_t(CurPlayer)), 0xC30B);
        EXPECT_EQ(wram16(uint32_t(MenuP2Profile)), 0xD20C);
        for (uint32_t i = 0; i < 50; i++) EXPECT_EQ(sb(0x1075 + i), 0x21 + i);
        EXPECT_EQ(sram16(uint32_t(SaveGameMode)), 0x5A00) << "only the low byte";
      }
      if (c.quit) {
        EXPECT_EQ(wram16(kLoopS), 0x01FE) << "the main loop reached with the stack reset";
        EXPECT_EQ(sram16(uint32_t(SaveFlags)) & 0x0600, 0x0400) << "pad 2 still ignored: the main menu enables it";
      } else {
        EXPECT_EQ(sram16(uint32_t(SaveFlags)) & 0x0600, 0x0000) << "both pads enabled";
        EXPECT_EQ(cpu().S, 0x01FF);
      }
    }
  }
}
// ---------------------------------------------------------------- [SECTION] the two-player mode

TEST_F(RaceModesTest, TwoPlayerWalkThroughEveryScreenForwardAndBack) {
  struct Case {
    const char* what;
    Script script;
    const char* log;
    uint16_t pads;  // SaveFlags bits 9 and 10 at the end
    bool series;    // the series was set up
    bool quit;
  };
  const Case cases[] = {
      {"player 1 cancels", {.picks = {0x80}}, "o 2 V02 g", 0x0400, false, false},
      {"player 2 cancels", {.picks = {0x03, 0x85}}, "o 2 V02 c t 1 W02 g", 0x0200, false, false},
      {"player 2 refused player 1's entry; a cancel at the tour picker: both choose again",
       {.picks = {0x03, 0x03, 0x05, 0x80}, .cancels = {0x40}},
       "o 2 V02 c t 1 W02 t 1 W02 c e h g p v T02 ? 2 V40 g", 0x0400, true, false},
      {"a race left early, a race, another race from the post-race menu, its quit",
       {.picks = {0x06, 0x07}, .cancels = {0, 0, 0, 0}, .post = {0x00, 0xFF}, .races = {{1, kTimeExited}, {2, 3}}},
       "o 2 V02 c t 1 W02 c e h g p v T02 ? K01 ? C01 ? f R x C01 ? f R x S l k m r D P f R x S l k m r D P", 0x0000,
       true, false},
      {"a track picker and a card cancelled",
       {.picks = {0x06, 0x07}, .cancels = {0, 0x40, 0, 0, 0x40, 0, 0}, .post = {0xFF}},
       "o 2 V02 c t 1 W02 c e h g p v T02 ? K01 ? T01 ? K01 ? C01 ? K02 ? C02 ? f R x S l k m r D P", 0x0000, true,
       false},
      {"a quit on a card", {.picks = {0x06, 0x07}, .cancels = {0, 0}, .cards = {1}},
       "o 2 V02 c t 1 W02 c e h g p v T02 ? K01 ? C01", 0x0000, true, true},
  };
  for (const Case& c : cases) {
    for (bool fast : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (fast ? " ($80)" : " ($00)"));
      boot();
      prepare(c.script);
      g_memsel = fast;
      const GuestResult r = run(row_call(fast ? kMode_TwoPlayerRace_FastRom : kMode_TwoPlayerRace));
      EXPECT_EQ(r.result, 0u);
      EXPECT_EQ(log(), c.log);
      for (uint16_t x : captions()) EXPECT_EQ(x, uint16_t(TwoPlayerP1Caption));
      for (uint16_t x : captions(kCaptions2)) EXPECT_EQ(x, uint16_t(TwoPlayerP2Caption));
      for (uint8_t f : flags_seen(kPadsAtOpen)) EXPECT_EQ(f & 0x06, 0x04) << "pad 2 ignored while player 1 picks";
      for (uint8_t f : flags_seen(kPadsAtLoop)) EXPECT_EQ(f & 0x06, 0x02) << "pad 1 ignored while player 2 picks";
      for (uint8_t f : flags_seen(kRaceFlags)) EXPECT_EQ(f & 0x04, 0) << "bit 2 of SaveFlags cleared before every race";
      EXPECT_EQ(sram16(uint32_t(SaveFlags)) & 0x0600, c.pads);
      EXPECT_EQ(wram(MenuSlidFlag), 1);
      EXPECT_EQ(wram(MenuDoneFlag), 0);
      if (c.series) {
        EXPECT_EQ(wram16(uint32_t(MenuP1Profile)), 0xD100 | c.script.picks[0]);
        EXPECT_EQ(wram16(uint32_t(MenuP2Profile)), 0xD200 | c.script.picks[c.script.picks[1] == c.script.picks[0] ? 2 : 1]);
        EXPECT_EQ(sb(0x0742) & 0x08, 0x08);
        EXPECT_EQ(sram16(uint32_t(SaveRaceMode)), 0x000E) << "SaveFlags' low byte with bit 3, once the pads were enabled";
        EXPECT_EQ(sram16(uint32_t(SaveVsWinsP1)), 0);
        EXPECT_EQ(sram16(uint32_t(SaveVsWinsP2)), 0);
        EXPECT_EQ(sram16(uint32_t(SaveGameMode)), 2) << "kept on leaving";
      } else {
        EXPECT_EQ(sb(0x0742) & 0x08, 0);
        EXPECT_EQ(sram16(uint32_t(SaveGameMode)), 0x5A5A);
        EXPECT_EQ(sram16(uint32_t(SaveVsWinsP1)), 7);
        EXPECT_EQ(wram(uint32_t(MenuP2Profile) + 1), 0xD2);
      }
      EXPECT_EQ(wram16(kLoopS), c.quit ? 0x01FE : 0);
    }
  }
}
// ---------------------------------------------------------------- [SECTION] resume rows

TEST_F(RaceModesTest, ResumeRowsGoOnAsTheMainBodyDoesFromThereInBothBanks) {
  struct Case {
    const char* what;
    const RoutineVariants& row;
    Script script;
    uint8_t choice;  // MenuChoice at the resume
    uint8_t cancel;  // the cancel test's byte at the resume
    const char* log;
  };
  const Case cases[] = {
      {"one player, after a race: the exit check first", kMode_OnePlayerRace_BC44,
       {.picks = {0x80}, .cancels = {0x40, 0x40}}, 0x02, 0,
       "x S l k m r D A p K77 ? i T01 ? 2 V40 g e"},
      {"one player, after the recording: not recorded twice", kMode_OnePlayerRace_BC5C,
       {.picks = {0x80}, .cancels = {0x40, 0x40}}, 0x02, 0, "A p K77 ? i T01 ? 2 V40 g e"},
      {"one player, after the picker with $10: leaves", kMode_OnePlayerRace_BB9A, {}, 0x10, 0, "g e"},
      {"one player, after the tour picker with a cancel: the picker inside the body", kMode_OnePlayerRace_BBF9,
       {.picks = {0x80}, .cancels = {0x40}}, 0x02, 0, "? 2 V40 g e"},
      {"two players, player 1 cancelled", kMode_TwoPlayerRace_BCBD, {}, 0x81, 0, "g"},
      {"two players, player 2 took player 1's entry", kMode_TwoPlayerRace_BCDD, {.picks = {0x85}}, 0x0B, 0,
       "t 1 W77 g"},
      {"two players, after a race", kMode_TwoPlayerRace_BD6B, {.post = {0xFF}}, 0x02, 0, "x S l k m r D P"},
  };
  for (const Case& c : cases) {
    for (uint32_t bank : {0x000000u, 0x800000u}) {
      SCOPED_TRACE(std::string(c.what) + (bank ? " ($80)" : " ($00)"));
      const Call call{bank | c.row.addr24, row_call(c.row).native, 2, 0, true};
      const auto start = [&] {
        prepare(c.script);
        widths(true, false);
        g_memsel = bank != 0;
        wram(MenuChoice) = c.choice;
        cpu().A = c.choice;
        wram(kCancelByte) = c.cancel;
        sram16(uint32_t(SaveP1RaceTime), 500);
        sram16(uint32_t(SaveP2RaceTime), 600);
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

// Rows only at the listed return points and only for m = 1, x = 0 (the main
// entries m = 0, x = 0), in bank $00 and through the mirror in bank $80;
// elsewhere the interpreter runs the mode.
TEST_F(RaceModesTest, ResumeRowsAnswerOnlyForTheirWidths) {
  struct Where {
    uint16_t addr;
    bool m8;  // the row's widths; none: no row at all
    bool row;
  };
  const Where where[] = {{0xBB87, false, true}, {0xBB9A, true, true}, {0xBC44, true, true}, {0xBC69, true, true},
                         {0xBC56, true, false}, {0xBC6C, true, false}, {0xBC0B, true, false},
                         {0xBCAA, false, true}, {0xBCBD, true, true}, {0xBD73, true, true}, {0xBD76, true, false},
                         {0xBD86, true, false}};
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

// A yield inside a callee that returns where no row stands (the results'
// marker sprites, back at $BC56): the interpreter goes on from there, and
// the mode comes back natively at the next return point that has a row
// ($BC59); it ends as the interpreter alone ends it.
TEST_F(RaceModesTest, AYieldWithoutARowComesBackNativelyAtTheNextRow) {
  const Script script = {.picks = {0x80}, .cancels = {0x40, 0x40}};
  const auto start = [&] {
    prepare(script);
    widths(true, false);
  };
  boot();
  start();
  GuestResult r = run(Call{0x00BC53, row_call(kMode_OnePlayerRace_BC53).native, 2, 1001, true});
  ASSERT_TRUE(r.yielded);
  EXPECT_EQ(r.resume_pc & 0xFFFF, 0x9805u) << "inside Results_ResetMarkerSpritesOnce, which returns to $BC56";
  fallbacks().clear();
  r = resume();
  EXPECT_EQ(r.result, 0u);
  EXPECT_EQ(log(), "m r D A p K77 ? i T01 ? 2 V40 g e");
  bool native_at_bc59 = false, native_at_bc56 = false;
  for (const auto& f : fallbacks()) {
    native_at_bc59 |= (f.site & 0xFFFF) == 0xBC59;
    native_at_bc56 |= (f.site & 0xFFFF) == 0xBC56;
  }
  EXPECT_TRUE(native_at_bc59) << "Race_RecordResults called from the native row";
  EXPECT_FALSE(native_at_bc56) << "the call at $BC56 made by the interpreter";
  const GuestState resumed = capture();
  boot();
  start();
  EXPECT_EQ(run(Call{0x00BC53, nullptr, 2, 0, true}).result, 0u);
  EXPECT_EQ(differs(resumed, capture(), true), "");
}
// Both modes' walks with the screens and races spanning frames: deadlines
// spread over each run, inside the screens and the race too, and each
// yielded run resumed to the end ends as the unbroken one (work RAM with
// the call log, save RAM, registers, clocks).
TEST_F(RaceModesTest, WalksSpanningFramesEndAlikeWithDeadlinesInsideEveryScreen) {
  struct Mode {
    const RoutineVariants& row;
    const char* screens;  // the letters of the screens the deadlines must fall inside
  };
  const Mode modes[] = {{kMode_OnePlayerRace, "VTKCR"}, {kMode_OnePlayerRace_FastRom, "VTKCR"},
                        {kMode_TwoPlayerRace, "VWTKCR"}, {kMode_TwoPlayerRace_FastRom, "VWTKCR"}};
  for (const Mode& m : modes) {
    SCOPED_TRACE(testing::Message() << "mode at $" << std::hex << m.row.addr24);
    const auto start = [&] {
      prepare(kWalk);
      g_memsel = m.row.addr24 >> 23;
      wram(kFrames) = 1;
    };
    const std::set<uint32_t> at = yields_end_alike(row_call(m.row), start, 120);
    for (const char* c = m.screens; *c; c++) {
      bool inside = false;
      for (const StandIn& s : kStandIns)
        if (s.letter == *c)
          for (uint32_t y : at) inside |= (y & 0x7FFFFF) > (s.addr24 & 0x7FFFFF) && (y & 0x7FFFFF) < (s.addr24 & 0x7FFFFF) + 40;
      EXPECT_TRUE(inside) << "no deadline inside " << *c;
    }
  }
}

}  // namespace
