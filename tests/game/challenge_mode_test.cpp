// The challenge mode, on its listing with recording stand-ins for every
// callee: the vehicle picks answer from a script of MenuChoice values, the
// cancel test from a script of pad bytes, the race from scripted kinds,
// times and scores (the exit check and the tie test read them as the game
// does), the post-race menu leaves DP $00 from a script. Checked: the call
// log (each callee in order, with the ScreenResult each screen sees), what
// the prompts, pads and tour pick see, the cells the mode sets, every way
// out, the rows' widths, yields that come back natively (also through the
// FastROM mirror) and native against the interpreter with a deadline at
// every block, in both banks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "game/memory_map.h"
#include "game/modes/challenge_mode.h"
#include "game/input/pad_switches_listing.h"
#include "game/modes/challenge_mode_listing.h"
#include "game/rom_tables.h"
#include "runtime/cpu_state.h"
#include "runtime/program_module.h"
#include "tests/game/mode_stand_ins.h"
#include "tests/support/game_fixture.h"

namespace {

using namespace mode_stand_ins;

// The call log: a word count, then per call the callee's letter and the
// ScreenResult it saw.
constexpr uint16_t kCursors = 0x1BF0;  // a byte per script: picks, cancels, races, post-race
constexpr uint16_t kCancelByte = 0x1BFA;
// Frame waits, each on its own switch: the screens, the race, WaitVBlank.
constexpr uint16_t kWaitScreens = 0x1BF6, kWaitRace = 0x1BF7, kWaitVBlank = 0x1BF5;
// What the main loop's stand-in finds when the mode returns to $88AE: A,
// PB, S (zero until then).
constexpr uint16_t kBackA = 0x1BE0, kBackPB = 0x1BE1, kBackS = 0x1BE2;
// Lists (count, then entries): X at each PickCyk_Open and each DrawText;
// SaveFlags' high byte (bit 1: pad 1 ignored, bit 2: pad 2) at each
// PickCyk_Open, PickCyk_Loop and PostRace_Menu; DP $0A and CurTour at each
// tour pick; SaveGameMode's low byte at each race; SaveFlags' low byte and
// SaveRaceMode at each post-race menu.
constexpr uint16_t kOpenX = 0x1A00, kDrawX = 0x1A40;
constexpr uint16_t kPadsAtOpen = 0x1A80, kPadsAtLoop = 0x1AA8, kPadsAtPost = 0x1AD0;
constexpr uint16_t kTourArgs = 0x1B00, kGameModeAtRace = 0x1B40, kFlagsAtPost = 0x1B68;

constexpr uint16_t kTimeExited = 60002;
constexpr uint8_t kStunt = 2;

#define WAIT(flag) "lda $" flag "\n beq nowait\n w1:\n lda $4212\n bmi w1\n w2:\n lda $4212\n bpl w2\n nowait:\n"
const char* const kScreenWait = WAIT("1BF6");

struct StandIn {
  char letter;
  uint32_t addr24;
  const char* body;
  bool long_call;
};
// Screens in capitals (their log entry shows ScreenResult).
const StandIn kStandIns[] = {
    {'o', 0x00F505, "", false},            // Menu_RequestPanelOpen
    {'2', 0x839543, "", true},             // Input_DisablePad2
    {'1', 0x83952E, "", true},             // Input_DisablePad1
    {'e', 0x839558, "", true},             // Input_EnableBothPads
    {'V', 0x00CAF3, kScreenWait, false},   // PickCyk_Open
    {'W', 0x00CBB2, kScreenWait, false},   // PickCyk_Loop
    {'c', 0x00B115, "", false},            // Snd_PlayConfirm
    {'!', 0x00B0EB, "", false},            // Snd_PlayError
    {'t', 0x00C3AB, "", false},            // DrawText
    {'h', 0x0098A4, "", false},            // Menu_HideCursor
    {'g', 0x00F4D3, "", false},            // Menu_ResetScreenGfx
    {'p', 0x00A849, "", false},            // Pal_LoadMenuSpritePalettes
    {'v', 0x00A81C, "", false},            // Gfx_UploadOverlayTilesA
    {'T', 0x00E53A, kScreenWait, false},   // Menu_PickTour
    {'?', 0x00B735, "lda $1BFA\n", false},  // Input_IsCancelHeld: A and Z from the script
    {'K', 0x00E838, kScreenWait, false},   // Menu_PickTrack
    {'C', 0x00B17E, kScreenWait, false},   // PreRace_Show
    {'L', 0x839983, "", true},             // Track_SetCurrentLong
    {'s', 0x83958C, "", true},             // Vs_SortPlayersForRace
    {'f', 0x009885, "", false},            // Video_FadeOut
    {'R', 0x0099A4, WAIT("1BF7"), false},  // Race_Start
    // Race_CheckExited: Z clear when either race time is 60002.
    {'x', 0x0088DD,
     "rep #$20\n lda $770769\n cmp #$EA62\n beq out\n lda $7707D3\n cmp #$EA62\n beq out\n sep #$20\n lda #$00\n"
     " rts\n out:\n sep #$20\n lda #$01\n",
     false},
    {'u', 0x8395CA, "", true},   // Vs_UnswapPlayers
    {'S', 0x00951C, "", false},  // Results_Show
    {'l', 0x0098B3, "", false},  // Results_AnimateLapMarkers
    {'k', 0x839972, "", true},   // Race_FadeUnlessKind1
    {'m', 0x009805, "", false},  // Results_ResetMarkerSpritesOnce
    {'r', 0x00F4A2, "", false},  // Menu_HideSpritesAndReloadGfx
    // Race_CheckTie: Z set when the scores of a stunt race, or the times of
    // any other race, are equal.
    {'y', 0x8399C2,
     "lda $77074B\n cmp #$02\n bne times\n rep #$20\n lda $7707BB\n cmp $770825\n sep #$20\n bra out\n times:\n"
     " rep #$20\n lda $770769\n cmp $7707D3\n sep #$20\n out:\n",
     true},
    {'z', 0x838B51, "", true},              // Vram_ClearRegions
    {'w', 0x00FAC9, WAIT("1BF5"), false},   // WaitVBlank
    {'U', 0x0093A5, "", false},             // Vram_UploadTilemap
    {'a', 0x00C23B, "", false},             // Input_WaitAllReleased
    {'b', 0x00C1F5, "", false},             // Input_WaitAnyButton
    {'d', 0x839229, "", true},              // Vs_RecordResult
    {'D', 0x00C775, "", false},             // Race_RecordResults
    {'H', 0x00F8D1, "", false},             // Vs_ShowChampions
    {'P', 0x00ADD4, "", false},             // PostRace_Menu
};

bool is_screen(char c) { return c && std::strchr("VWTKC", c); }


// A race as the race leaves it in save RAM.
struct Race {
  uint8_t kind;
  uint16_t time1, time2;
  uint16_t score1 = 0, score2 = 0;
};
// The scripts the stand-ins answer from (a cursor per script in work RAM,
// so every boot starts them again). Past its end a script answers so that
// the mode winds out: a backed-out pick, a held cancel button, a time race
// seat 1 wins, the post-race menu's quit.
struct Script {
  std::vector<uint8_t> picks = {}, cancels = {}, post = {};
  std::vector<Race> races = {};
};
Script s_script;

uint8_t next(int which, const std::vector<uint8_t>& v, uint8_t past_end) {
  return script_next(uint16_t(kCursors + which), v, past_end);
}
void note_byte(uint16_t list, uint8_t v) { mode_stand_ins::note_byte(list, v, 38); }

// What the callees do besides logging, at the logger's first instruction.
// A run that stops at the logger's first instruction runs the hook there
// again when it goes on: a call is answered once, by its place in the log.
void at_logger(CpuState* cpu, uint32_t) {
  if (!first_answer()) return;
  const uint32_t flags = uint32_t(SaveFlags);
  switch (char(cpu->A & 0xFF)) {
    case '2': sram_word(flags, uint16_t((sram_word(flags) & 0xF9FF) | 0x0400)); break;
    case '1': sram_word(flags, uint16_t((sram_word(flags) & 0xF9FF) | 0x0200)); break;
    case 'e': sram_word(flags, uint16_t(sram_word(flags) & 0xF9FF)); break;
    case 'V':
      note_word(kOpenX, cpu->X);
      note_byte(kPadsAtOpen, g_sram[0x0743]);
      g_ram[MenuChoice] = next(0, s_script.picks, 0x80);
      break;
    case 'W':
      note_byte(kPadsAtLoop, g_sram[0x0743]);
      g_ram[MenuChoice] = next(0, s_script.picks, 0x80);
      break;
    case 't': note_word(kDrawX, cpu->X); break;
    case 'T':  // the tour picker takes the next tour
      note_byte(kTourArgs, g_ram[0x0A]);
      note_byte(kTourArgs, g_ram[CurTour]);
      g_ram[CurTour]++;
      break;
    case '?': g_ram[kCancelByte] = next(1, s_script.cancels, 0x40); break;
    case 'R': {
      uint8_t& i = g_ram[kCursors + 2];
      const Race race = i < s_script.races.size() ? s_script.races[i++] : Race{0, 100, 200};
      note_byte(kGameModeAtRace, g_sram[0x10AD]);
      g_sram[0x074B] = race.kind;
      sram_word(uint32_t(SaveP1RaceTime), race.time1);
      sram_word(uint32_t(SaveP2RaceTime), race.time2);
      sram_word(uint32_t(SaveP1StuntScore), race.score1);
      sram_word(uint32_t(SaveP2StuntScore), race.score2);
      // The race hands back SaveFlags without bit 3 and another race mode,
      // so that the loser's pick shows its own stores.
      g_sram[0x0742] &= 0xF7;
      g_sram[0x0750] = 0x55;
      break;
    }
    case 'P':  // the post-race menu leaves its own ScreenResult behind
      note_byte(kPadsAtPost, g_sram[0x0743]);
      note_byte(kFlagsAtPost, g_sram[0x0742]);
      note_byte(kFlagsAtPost, g_sram[0x0750]);
      g_ram[DpScratch] = next(3, s_script.post, 0xFF);
      g_ram[ScreenResult] = 0x33;
      break;
    default: break;
  }
}

class ChallengeModeTest : public GameTest {
 protected:
  bool real_pads_ = false;  // the pad switches' own listing instead of stand-ins

  void SetUp() override {
    GameTest::SetUp();
    code(listing::modes_challenge_mode::kListing);
    const Asm816Options x16{false, true, true};
    code(kLogger, kLoggerText, x16);
    for (const StandIn& s : kStandIns)
      if (!real_pads_ || !std::strchr("12e", s.letter)) code(s.addr24, recorder(s.letter, s.body, s.long_call), x16);
    if (real_pads_) code(listing::input_pad_switches::kListing);
    // The main loop around the mode jump: the call at $88AB, and at $88AE
    // what the mode returned with noted, then back to the test's sentinel.
    code(0x0088AB,
         ".a16\n jsr $BF34\n .a8\n sta $1BE0\n phk\n pla\n sta $1BE1\n tsx\n stx $1BE2\n rts\n",
         x16);
    on_instruction(kLogger, at_logger);
    bound_runs(uint64_t(400) * 1364 * 262);
    boot();
  }

  // The state the main loop calls the mode in, with recognisable bytes
  // where the mode must leave a byte alone.
  void prepare(const Script& script) {
    s_script = script;
    menu_state();
    widths(false, false);
    at_master(1000);
    poke(MenuChoice, {0x00, 0x00});
    poke(uint32_t(ScreenResult), {0x77});
    poke(CurTour, {0x03, 0x00});
    poke(uint32_t(MenuP1Profile), {0x0B, 0xD1});
    poke(uint32_t(MenuP2Profile), {0x0C, 0xD2});
    poke(uint8_t(TextArgs), {0xEE, 0xEE});
    poke(uint8_t(TextArgs) + 8, {0xEE, 0xEE});
    poke(EntryIndex, {0xEE, 0xEE});
    poke(BgFrontVramAddr, {0x00, 0x10});
    poke(TilemapVramAddr, {0x00, 0x02});
    poke(MenuDoneFlag, {0x01});
    poke(MenuSlidFlag, {0x00});
    poke(DpScratch, {0x5C});
    sram16(uint32_t(SaveFlags), 0x0100 | 0x0002);
    sram16(uint32_t(SaveGameMode), 0x5A5A);
    sram16(uint32_t(SaveRaceMode), 0x0000);
    sram16(uint32_t(SaveP1RaceTime), 500);
    sram16(uint32_t(SaveP2RaceTime), 600);
    g_sram[0x074B] = 0;  // SaveRaceKind: a time race
  }

  // The log as text: a letter a call, screens with the ScreenResult they saw.
  std::string log() { return log_text(is_screen); }
  std::vector<uint16_t> words(uint16_t list) { return list_words(list); }
  std::vector<uint8_t> bytes(uint16_t list) { return list_bytes(list); }
  static uint8_t sb(uint32_t a) { return g_sram[a & 0x1FFF]; }
  static bool has_site(const std::vector<game_log::FallbackCall>& f, uint16_t site) {
    for (const auto& c : f)
      if ((c.site & 0xFFFF) == site) return true;
    return false;
  }
};

// ---------------------------------------------------------------- [SECTION] the series against the interpreter

// A walk that passes every block: seat 2 refused seat 1's profile, every
// way back (tour, track, card, before the race), a race left early, a tie,
// a time race seat 1 wins, the loser refused the winner's profile, another
// race from the post-race menu, a stunt race seat 2 wins, the loser taking
// its own profile again, the next race cancelled and seat 1 backing out.
const Script kWalk = {
    .picks = {3, 3, 5, 3, 5, 3, 5, 3, 7, 7, 3},
    .cancels = {0x40, 0, 0x40, 0, 0, 0x40, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    .post = {0x00, 0x00},
    .races = {{0, kTimeExited, 100}, {0, 500, 500}, {0, 100, 200}, {kStunt, 900, 100, 400, 500}},
};

TEST_F(ChallengeModeTest, EveryRowInBothBanksMatchesTheInterpreterWithADeadlineAtEveryBlock) {
  for (int memsel = 0; memsel < 2; memsel++) {
    SCOPED_TRACE(memsel ? "MEMSEL on" : "MEMSEL off");
    const auto at = rows_alike(FAMILY_ROWS(GAME_FAMILY_ChallengeMode), {.prepare = [&](const RowRun&) {
                                                                          prepare(kWalk);
                                                                          g_memsel = uint8_t(memsel);
                                                                        }});
    EXPECT_TRUE(at.at("Mode_ChallengeRace").count(0x00BFF8)) << "yielded at the return from the race";
    EXPECT_TRUE(at.at("Mode_ChallengeRace_FastRom").count(0x80C093)) << "yielded at the loser's choice";
  }
}

// ---------------------------------------------------------------- [SECTION] walks through the series

TEST_F(ChallengeModeTest, SeriesWalksThroughEveryScreenOutcomeAndWayOut) {
  struct Case {
    const char* what;
    Script script;
    const char* log;
    uint16_t pads;   // SaveFlags bits 9 and 10 at the end
    uint16_t p1, p2;  // the profile words at the end
    const char* winners;  // the seat that won each decided race
    uint16_t winner_word, loser_word;  // TextArgs+8 and TextArgs after the last one
    int repicks;          // picks of the loser that were stored
  };
  const Case cases[] = {
      {"seat 1 backs out: the cue first, then the exit; pad 2 still ignored", {.picks = {0x80}}, "o 2 V02 c g", 0x0400,
       0xD10B, 0xD20C, "", 0, 0, 0},
      {"MenuChoice $10 leaves too", {.picks = {0x10}}, "o 2 V02 c g", 0x0400, 0xD10B, 0xD20C, "", 0, 0, 0},
      {"seat 2 backs out: no cue, seat 1's profile kept, pad 1 ignored", {.picks = {0x03, 0x85}},
       "o 2 V02 c 1 t W02 g", 0x0200, 0xD103, 0xD20C, "", 0, 0, 0},
      {"seat 2 picks seat 1's profile three times: the prompt four times, no cue, one store",
       {.picks = {0x03, 0x03, 0x03, 0x03, 0x05, 0x80}, .cancels = {0x40}},
       "o 2 V02 c 1 t W02 t W02 t W02 t W02 c h g p v e T02 ? V40 c g", 0x0000, 0xD103, 0xD205, "", 0, 0, 0},
      {"a cancel after the track picker, then after the tour picker",
       {.picks = {0x03, 0x05, 0x80}, .cancels = {0, 0x40, 0x40}},
       "o 2 V02 c 1 t W02 c h g p v e T02 ? K01 ? T01 ? V40 c g", 0x0000, 0xD103, 0xD205, "", 0, 0, 0},
      {"a cancel after the card: the track picker slides back",
       {.picks = {0x03, 0x05, 0x80}, .cancels = {0, 0, 0x40, 0x40, 0x40}},
       "o 2 V02 c 1 t W02 c h g p v e T02 ? K01 ? C01 ? K02 ? T01 ? V40 c g", 0x0000, 0xD103, 0xD205, "", 0, 0, 0},
      {"a cancel after the sort: both seats pick again, sliding back, seat 1 heard on both pads",
       {.picks = {0x03, 0x05, 0x06, 0x80}, .cancels = {0, 0, 0, 0x40}},
       "o 2 V02 c 1 t W02 c h g p v e T02 ? K01 ? C01 ? L s ? V01 c 1 t W01 g", 0x0200, 0xD106, 0xD205, "", 0, 0, 0},
      {"a race time of 60002: the card again, nothing shown or recorded",
       {.picks = {0x03, 0x05, 0x80}, .cancels = {0, 0, 0, 0, 0, 0}, .races = {{0, 100, kTimeExited}}},
       "o 2 V02 c 1 t W02 c h g p v e T02 ? K01 ? C01 ? L s ? f R x C01 ? L s ? f R x u S l k m r y d D H 1 V01 g",
       0x0200, 0xD103, 0xD205, "1", 0xD103, 0xD205, 0},
      {"a tie in a time race, then in a stunt race (0 against 0, times apart): the notice, the card again",
       {.picks = {0x03, 0x05, 0x80},
        .cancels = {0, 0, 0, 0, 0, 0, 0, 0},
        .races = {{0, 700, 700}, {kStunt, 100, 900, 0, 0}}},
       "o 2 V02 c 1 t W02 c h g p v e T02 ? K01 ? C01 ? L s ? f R x u S l k m r y z t w U a b C01 ? L s ? f R x u S l k "
       "m r y z t w U a b C01 ? L s ? f R x u S l k m r y d D H 1 V01 g",
       0x0200, 0xD103, 0xD205, "1", 0xD103, 0xD205, 0},
      {"1000 against 999: seat 2 won; the new pick into MenuP1Profile, its high byte kept; quit",
       {.picks = {0x03, 0x05, 0x09}, .cancels = {0, 0, 0, 0}, .post = {0xFF}, .races = {{0, 1000, 999}}},
       "o 2 V02 c 1 t W02 c h g p v e T02 ? K01 ? C01 ? L s ? f R x u S l k m r y d D H 2 V01 c h g P e", 0x0000,
       0xD109, 0xD205, "2", 0xD205, 0xD103, 1},
      {"stunt 500 against 400 (seat 1's time the larger): seat 1 won; the loser refused the winner's profile",
       {.picks = {0x03, 0x05, 0x03, 0x03, 0x0A}, .cancels = {0, 0, 0, 0}, .post = {0xFF},
        .races = {{kStunt, 900, 100, 500, 400}}},
       "o 2 V02 c 1 t W02 c h g p v e T02 ? K01 ? C01 ? L s ? f R x u S l k m r y d D H 1 V01 ! W01 ! W01 c h g P e",
       0x0000, 0xD103, 0xD20A, "1", 0xD103, 0xD205, 1},
      {"the loser takes its own profile again", {.picks = {0x03, 0x05, 0x05}, .cancels = {0, 0, 0, 0}, .post = {0xFF}},
       "o 2 V02 c 1 t W02 c h g p v e T02 ? K01 ? C01 ? L s ? f R x u S l k m r y d D H 1 V01 c h g P e", 0x0000,
       0xD103, 0xD205, "1", 0xD103, 0xD205, 1},
      {"the loser backs out: the race stays recorded, the winner's pad still ignored",
       {.picks = {0x03, 0x05, 0x8A}, .cancels = {0, 0, 0, 0}, .races = {{0, 1000, 999}}},
       "o 2 V02 c 1 t W02 c h g p v e T02 ? K01 ? C01 ? L s ? f R x u S l k m r y d D H 2 V01 g", 0x0400, 0xD103,
       0xD205, "2", 0xD205, 0xD103, 0},
      {"another post-race action: the next race from the sort, its cancel sends both seats back",
       {.picks = {0x03, 0x05, 0x06, 0x80}, .cancels = {0, 0, 0, 0, 0x40}, .post = {0x00}},
       "o 2 V02 c 1 t W02 c h g p v e T02 ? K01 ? C01 ? L s ? f R x u S l k m r y d D H 1 V01 c h g P e s ? V01 c g",
       0x0000, 0xD103, 0xD206, "1", 0xD103, 0xD205, 1},
      {"two races in a row: the loser's screen finds what the post-race menu left",
       {.picks = {0x03, 0x05, 0x06, 0x04}, .cancels = {0, 0, 0, 0, 0}, .post = {0x00, 0xFF},
        .races = {{0, 100, 200}, {0, 300, 200}}},
       "o 2 V02 c 1 t W02 c h g p v e T02 ? K01 ? C01 ? L s ? f R x u S l k m r y d D H 1 V01 c h g P e s ? f R x u S "
       "l k m r y d D H 2 V33 c h g P e",
       0x0000, 0xD104, 0xD206, "12", 0xD206, 0xD103, 2},
  };
  for (const Case& c : cases) {
    for (bool fast : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (fast ? " ($80)" : " ($00)"));
      boot();
      prepare(c.script);
      g_memsel = fast;
      const GuestResult r = run(row_call(fast ? kMode_ChallengeRace_FastRom : kMode_ChallengeRace));
      EXPECT_EQ(r.result, 0u);
      EXPECT_EQ(log(), c.log);
      // Every way out.
      EXPECT_EQ(cpu().A & 0xFF, 1u);
      EXPECT_EQ(cpu().m, 1);
      EXPECT_EQ(cpu().S, 0x01FF) << "the stack as entered";
      EXPECT_EQ(wram(MenuSlidFlag), 1);
      EXPECT_EQ(wram(MenuDoneFlag), 0);
      EXPECT_EQ(sram16(uint32_t(SaveFlags)) & 0x0600, c.pads);
      EXPECT_EQ(sram16(uint32_t(SaveFlags)) & 0x0100, 0x0100) << "SaveFlags' other bits kept";
      EXPECT_EQ(wram16(uint32_t(MenuP1Profile)), c.p1);
      EXPECT_EQ(wram16(uint32_t(MenuP2Profile)), c.p2);
      // The prompts: seat 1's at each first pick, the loser's after a race;
      // seat 2's and the tie notice drawn.
      const std::vector<uint16_t> open_x = words(kOpenX);
      const std::vector<uint8_t> pads_open = bytes(kPadsAtOpen);
      // The pad a seat that won leaves ignored: pad 1 after seat 1 won.
      const auto winners_pad = [&](size_t race) { return c.winners[race] == '1' ? 0x02 : 0x04; };
      const std::string winners = c.winners;
      size_t seat_opens = 0, loser_opens = 0;
      for (size_t i = 0; i < open_x.size(); i++) {
        if (open_x[i] == uint16_t(ChallengeSeat1Prompt)) {
          EXPECT_EQ(pads_open[i] & 0x06, seat_opens++ ? 0x00 : 0x04) << "pad 2 ignored for seat 1's first pick only";
        } else {
          EXPECT_EQ(open_x[i], uint16_t(ChallengeRepickPrompt));
          ASSERT_LT(loser_opens, winners.size());
          EXPECT_EQ(pads_open[i] & 0x06, winners_pad(loser_opens++)) << "only the loser's pad heard";
        }
      }
      EXPECT_EQ(loser_opens, winners.size()) << "one pick of the loser a decided race";
      for (uint16_t x : words(kDrawX))
        EXPECT_TRUE(x == uint16_t(ChallengeSeat2Prompt) || x == uint16_t(ChallengeTieNotice)) << std::hex << x;
      for (uint8_t f : bytes(kPadsAtLoop)) EXPECT_TRUE((f & 0x06) == 0x02 || (f & 0x06) == 0x04);
      const std::vector<uint8_t> pads_post = bytes(kPadsAtPost);
      for (size_t i = 0; i < pads_post.size(); i++)
        EXPECT_EQ(pads_post[i] & 0x06, winners_pad(i)) << "the post-race menu on the loser's pad alone";
      const std::vector<uint8_t> tours = bytes(kTourArgs);
      for (size_t i = 0; i + 1 < tours.size(); i += 2) EXPECT_EQ(tours[i], tours[i + 1]) << "DP $0A = CurTour";
      // The series' marks, once both seats have picked.
      const bool series = std::string(c.log).find(" h ") != std::string::npos;
      if (series) {
        EXPECT_EQ(sram16(uint32_t(SaveGameMode)), 0x0003);
        for (uint8_t m : bytes(kGameModeAtRace)) EXPECT_EQ(m, 3);
        if (!wram(kGameModeAtRace)) {
          EXPECT_EQ(sb(0x0742) & 0xFF, 0x0E) << "bits 2 and 3 set";
          EXPECT_EQ(sb(0x0750), 0x0E) << "SaveRaceMode the same byte";
        }
      } else {
        EXPECT_EQ(sram16(uint32_t(SaveGameMode)), 0x5A5A);
        EXPECT_EQ(sb(0x0742), 0x02) << "bits 2 and 3 untouched";
        EXPECT_EQ(sb(0x0750), 0x00);
      }
      // A re-pick sets bit 3 again and copies the byte; the race cleared it.
      const std::vector<uint8_t> at_post = bytes(kFlagsAtPost);
      EXPECT_EQ(at_post.size(), size_t(2 * c.repicks));
      for (uint8_t f : at_post) EXPECT_EQ(f, 0x0E);
      // The winner and the loser's cell.
      const uint8_t args = uint8_t(TextArgs);
      if (c.winner_word) {
        const bool seat1 = winners.back() == '1';
        EXPECT_EQ(wram16(uint8_t(args + 8)), c.winner_word) << "the winner's profile word";
        EXPECT_EQ(wram16(args), c.loser_word) << "the loser's, as it was before the new pick";
        EXPECT_EQ(wram16(EntryIndex), uint32_t(seat1 ? MenuP2Profile : MenuP1Profile)) << "the loser's cell";
      } else {
        EXPECT_EQ(wram16(args), 0xEEEE);
        EXPECT_EQ(wram16(uint8_t(args + 8)), 0xEEEE);
        EXPECT_EQ(wram16(EntryIndex), 0xEEEE);
      }
      if (c.repicks) {
        EXPECT_EQ(wram16(TilemapVramAddr), 0x1000);
      }
    }
  }
}

// ---------------------------------------------------------------- [SECTION] the rows

// Each row entered through the dispatch table (cpu_dispatch_pc_from) in the
// state it assumes ends as the interpreter run from there; the resume rows
// also from bank $80, through the mirror.
uint32_t s_dispatch_at;
RoutineResult through_dispatch(CpuState* s) { return cpu_dispatch_pc_from(s, s_dispatch_at, s->S, 0); }

TEST_F(ChallengeModeTest, EveryRowEnteredThroughTheDispatchTableGoesOnAsTheInterpreter) {
  struct Case {
    const RoutineVariants& row;
    uint8_t choice;  // MenuChoice at the entry
    const char* log;
  };
  const Script script = {.picks = {0x05, 0x80}, .cancels = {0, 0, 0, 0}, .post = {0xFF}, .races = {{0, 300, 200}}};
  const Case cases[] = {
      {kMode_ChallengeRace, 0, "o 2 V02 c 1 t W02 g"},
      {kMode_ChallengeRace_FastRom, 0, "o 2 V02 c 1 t W02 g"},
      {kMode_ChallengeRace_BF47, 0x10, "c g"},  // the cue and the test first; MenuP1Profile untouched
      {kMode_ChallengeRace_BF64, 0, "W77 c h g p v e T02 ? K01 ? C01 ? L s ? f R x u S l k m r y d D H 2 V01 g"},
      {kMode_ChallengeRace_BF67, 0x0B, "t W77 c h g p v e T02 ? K01 ? C01 ? L s ? f R x u S l k m r y d D H 2 V01 g"},
      {kMode_ChallengeRace_BF9C, 0, "p v e T02 ? K01 ? C01 ? L s ? f R x u S l k m r y d D H 2 V01 c h g P e"},
      {kMode_ChallengeRace_BF9F, 0, "v e T02 ? K01 ? C01 ? L s ? f R x u S l k m r y d D H 2 V01 c h g P e"},
      {kMode_ChallengeRace_BFA2, 0, "e T02 ? K01 ? C01 ? L s ? f R x u S l k m r y d D H 2 V01 c h g P e"},
      {kMode_ChallengeRace_BFB7, 0, "? K01 ? C01 ? L s ? f R x u S l k m r y d D H 2 V01 c h g P e"},  // ScreenResult 1 first
      {kMode_ChallengeRace_BFC6, 0, "? C77 ? L s ? f R x u S l k m r y d D H 2 V77 c h g P e"},
      {kMode_ChallengeRace_BFCE, 0, "? L s ? f R x u S l k m r y d D H 2 V77 c h g P e"},
      {kChallenge_ExitIfDone_BFF5, 0, "R x u S l k m r y d D H 2 V77 c h g P e"},
      {kChallenge_ExitIfDone_BFF8, 0, "x u S l k m r y d D H 1 V77 c h g P e"},
      {kChallenge_ExitIfDone_C004, 0, "l k m r y d D H 1 V77 c h g P e"},
  };
  for (const Case& c : cases) {
    const bool start = c.row.addr24 >> 16 == 0x80 || c.row.addr24 == kMode_ChallengeRace.addr24;
    for (uint32_t bank : {0x000000u, 0x800000u}) {
      if (start && bank) continue;
      const uint32_t at = bank | c.row.addr24;
      SCOPED_TRACE(testing::Message() << "row at $" << std::hex << at);
      s_dispatch_at = at;
      const Call call{at, through_dispatch, 2, 0, true};
      const auto prepare_row = [&] {
        prepare(script);
        widths(!start, false);
        g_memsel = at >> 23;
        wram(MenuChoice) = c.choice;
      };
      boot();
      prepare_row();
      EXPECT_EQ(run(call).result, 0u);
      EXPECT_EQ(log(), c.log);
      EXPECT_EQ(wram(MenuSlidFlag), 1);
      if (c.row.addr24 == kMode_ChallengeRace_BF47.addr24) {
        EXPECT_EQ(wram16(uint32_t(MenuP1Profile)), 0xD10B) << "a back-out stores no profile";
      }
      EXPECT_TRUE(differential(call, prepare_row));
    }
  }
}

// Rows only at the listed return points and only for m = 1, x = 0 (the main
// entry m = 0, x = 0), in bank $00 and through the mirror in bank $80;
// elsewhere the interpreter runs the mode.
TEST_F(ChallengeModeTest, RowsAnswerOnlyForTheirWidthsAndOnlyAtTheirReturnPoints) {
  struct Where {
    uint16_t addr;
    bool m8;  // the row's widths
    bool row;
  };
  const Where where[] = {{0xBF34, false, true}, {0xBF47, true, true},  {0xBF64, true, true},  {0xBF67, true, true},
                         {0xBF9C, true, true},  {0xBF9F, true, true},  {0xBFA2, true, true},  {0xBFB7, true, true},
                         {0xBFC6, true, true},  {0xBFCE, true, true},  {0xBFF5, true, true},  {0xBFF8, true, true},
                         {0xC004, true, true},  {0xBF4A, true, false}, {0xBF99, true, false}, {0xBFFB, true, false},
                         {0xC007, true, false}, {0xC026, true, false}, {0xC093, true, false}, {0xC0CB, true, false}};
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

// ---------------------------------------------------------------- [SECTION] yields

// The main loop's call of the mode as its generated code makes it: $88AD
// pushed, the start row of the caller's bank called natively.
RoutineResult main_loop_calls_mode(CpuState* s) {
  g_ram[s->S--] = 0x88;
  g_ram[s->S--] = 0xAD;
  s->host_return_valid = 2;
  return row_call(s->PB & 0x80 ? kMode_ChallengeRace_FastRom : kMode_ChallengeRace).native(s);
}

// The main loop's call of the mode, in either bank, yielding inside the
// race: the interpreter finishes the race, the mode comes back natively at
// the row after Race_Start (with PB $80 through the mirror) and its final
// RTS reaches $88AE of the caller's bank through the dispatch table.
TEST_F(ChallengeModeTest, AYieldInsideTheRaceComesBackNativelyAndReturnsToTheMainLoop) {
  const Script script = {.picks = {0x03, 0x05, 0x80}, .cancels = {0, 0, 0, 0}, .races = {{0, 1000, 999}}};
  for (uint32_t bank : {0x000000u, 0x800000u}) {
    SCOPED_TRACE(bank ? "bank $80" : "bank $00");
    const auto start = [&] {
      prepare(script);
      g_memsel = bank != 0;
      wram(kWaitRace) = 1;
    };
    boot();
    start();
    const uint64_t m0 = cpu().master_cycles;
    GuestResult r = run(Call{bank | 0x0088AB, main_loop_calls_mode, 2, m0 + 150000, false});
    ASSERT_TRUE(r.yielded);
    ASSERT_GT(r.resume_pc & 0xFFFF, 0x99A4u);
    ASSERT_LT(r.resume_pc & 0xFFFF, 0x99A4u + 40) << "inside Race_Start";
    EXPECT_TRUE(has_site(fallbacks(), 0xBF36)) << "the mode ran natively until the yield";
    fallbacks().clear();
    r = resume();
    EXPECT_EQ(r.result, 0u);
    EXPECT_TRUE(has_site(fallbacks(), 0xBFF8)) << "Race_CheckExited called from the native row";
    for (const auto& f : fallbacks()) EXPECT_EQ(f.site >> 16, bank >> 16) << "the row runs in the caller's bank";
    EXPECT_EQ(wram(kBackA), 1);
    EXPECT_EQ(wram(kBackPB), bank >> 16) << "$88AE reached in the main loop's bank";
    EXPECT_EQ(wram16(kBackS), 0x01FD) << "only the main loop's own return left";
    EXPECT_EQ(log(), "o 2 V02 c 1 t W02 c h g p v e T02 ? K01 ? C01 ? L s ? f R x u S l k m r y d D H 2 V01 g");
    // The memories and registers as the interpreter leaves them running the
    // main loop's call and the mode alone. The clocks part: the call above
    // charges no JSR, so the race's frame wait polls once more; they are
    // compared below, on the mode's own call.
    GuestState resumed = capture();
    boot();
    start();
    EXPECT_EQ(run(Call{bank | 0x0088AB, nullptr, 2, 0, false}).result, 0u);
    GuestState whole = capture();
    resumed.cycles = whole.cycles = 0;
    EXPECT_EQ(differs(resumed, whole, true), "");
    // The mode's own call, yielding inside the race and resumed, ends as
    // the interpreter's run of it, clocks included.
    boot();
    start();
    const uint64_t m1 = cpu().master_cycles;
    const Call mode = row_call(bank ? kMode_ChallengeRace_FastRom : kMode_ChallengeRace);
    r = run(Call{mode.entry24, mode.native, 2, m1 + 150000, false});
    ASSERT_TRUE(r.yielded);
    ASSERT_GT(r.resume_pc & 0xFFFF, 0x99A4u);
    ASSERT_LT(r.resume_pc & 0xFFFF, 0x99A4u + 40) << "inside Race_Start";
    EXPECT_EQ(resume().result, 0u);
    resumed = capture();
    boot();
    start();
    EXPECT_EQ(run(Call{mode.entry24, nullptr, 2, 0, false}).result, 0u);
    EXPECT_EQ(differs(resumed, capture(), true), "");
  }
}

// A yield inside WaitVBlank on the tie path: $C026 has no row, so the
// interpreter runs the mode from there (the upload, the waits, the card)
// and hands back at the next row, after the card ($BFCE).
TEST_F(ChallengeModeTest, AYieldOnTheTiePathRunsInTheInterpreterUntilTheNextRow) {
  const Script script = {.picks = {0x03, 0x05, 0x80}, .cancels = {0, 0, 0, 0, 0, 0}, .races = {{0, 400, 400}}};
  const auto start = [&] {
    prepare(script);
    wram(kWaitVBlank) = 1;
  };
  boot();
  start();
  const uint64_t m0 = cpu().master_cycles;
  GuestResult r = run(Call{kMode_ChallengeRace.addr24, row_call(kMode_ChallengeRace).native, 2, m0 + 150000, false});
  ASSERT_TRUE(r.yielded);
  ASSERT_GT(r.resume_pc & 0xFFFF, 0xFAC9u);
  ASSERT_LT(r.resume_pc & 0xFFFF, 0xFAC9u + 40) << "inside WaitVBlank";
  fallbacks().clear();
  r = resume();
  EXPECT_EQ(r.result, 0u);
  for (uint16_t site : {0xC02A, 0xC02D, 0xC030, 0xBFCB})
    EXPECT_FALSE(has_site(fallbacks(), site)) << std::hex << site << ": made by the interpreter";
  EXPECT_TRUE(has_site(fallbacks(), 0xBFCE)) << "the cancel test called from the native row";
  EXPECT_EQ(log(),
            "o 2 V02 c 1 t W02 c h g p v e T02 ? K01 ? C01 ? L s ? f R x u S l k m r y z t w U a b C01 ? L s ? f R x u S "
            "l k m r y d D H 1 V01 g");
  const GuestState resumed = capture();
  boot();
  start();
  EXPECT_EQ(run(Call{kMode_ChallengeRace.addr24, nullptr, 2, 0, false}).result, 0u);
  EXPECT_EQ(differs(resumed, capture(), true), "");
}

// The walk with the screens and races spanning frames: deadlines spread
// over each run, inside the screens and the race too, and each yielded run
// resumed to the end ends as the unbroken one.
TEST_F(ChallengeModeTest, WalksSpanningFramesEndAlikeWithDeadlinesInsideEveryScreen) {
  for (const RoutineVariants* row : {&kMode_ChallengeRace, &kMode_ChallengeRace_FastRom}) {
    SCOPED_TRACE(testing::Message() << "mode at $" << std::hex << row->addr24);
    const auto start = [&] {
      prepare(kWalk);
      g_memsel = row->addr24 >> 23;
      wram(kWaitScreens) = 1;
      wram(kWaitRace) = 1;
      wram(kWaitVBlank) = 1;
    };
    const std::set<uint32_t> at = yields_end_alike(row_call(*row), start, 120);
    for (const char* c = "VWTKCRw"; *c; c++) {
      bool inside = false;
      for (const StandIn& s : kStandIns)
        if (s.letter == *c)
          for (uint32_t y : at)
            inside |= (y & 0x7FFFFF) > (s.addr24 & 0x7FFFFF) && (y & 0x7FFFFF) < (s.addr24 & 0x7FFFFF) + 40;
      EXPECT_TRUE(inside) << "no deadline inside " << *c;
    }
  }
}

// ---------------------------------------------------------------- [SECTION] the pad switches

// With the pad switches' own listing: the winner's pad is switched off by
// calls made with 16-bit A, natively their m = 0 variants (no interpreter
// at those sites), and the loser's pick and the post-race menu hear the
// loser's pad alone; native and interpreted runs end alike.
class ChallengeModeRealPadsTest : public ChallengeModeTest {
 protected:
  ChallengeModeRealPadsTest() { real_pads_ = true; }
};

TEST_F(ChallengeModeRealPadsTest, TheWinnersPadIsSwitchedOffWithSixteenBitCalls) {
  struct Case {
    const char* what;
    Race race;
    uint16_t site;  // the switch's call
    uint8_t pads;   // SaveFlags' high byte at the loser's pick and the post-race menu
  };
  const Case cases[] = {{"seat 1 won", {0, 100, 200}, 0xC072, 0x02}, {"seat 2 won", {0, 1000, 999}, 0xC087, 0x04}};
  for (const Case& c : cases) {
    for (bool fast : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (fast ? " ($80)" : " ($00)"));
      const Script script = {.picks = {0x03, 0x05, 0x07}, .cancels = {0, 0, 0, 0}, .post = {0xFF}, .races = {c.race}};
      const Call call = row_call(fast ? kMode_ChallengeRace_FastRom : kMode_ChallengeRace);
      const auto start = [&] {
        prepare(script);
        g_memsel = fast;
      };
      boot();
      start();
      EXPECT_EQ(run(call).result, 0u);
      EXPECT_EQ(log(), "o V02 c t W02 c h g p v T02 ? K01 ? C01 ? L s ? f R x u S l k m r y d D H V01 c h g P");
      EXPECT_FALSE(has_site(fallbacks(), c.site)) << "the m = 0 variant, natively";
      EXPECT_EQ(bytes(kPadsAtOpen), (std::vector<uint8_t>{0x05, uint8_t(0x01 | c.pads)}))
          << "seat 1 on pad 1 alone, the loser on its own pad";
      EXPECT_EQ(bytes(kPadsAtLoop), std::vector<uint8_t>{0x03}) << "seat 2 on pad 2 alone";
      EXPECT_EQ(bytes(kPadsAtPost), std::vector<uint8_t>{uint8_t(0x01 | c.pads)});
      EXPECT_EQ(sram16(uint32_t(SaveFlags)) & 0x0600, 0) << "both pads on after the quit";
      EXPECT_TRUE(alike(call, start));
    }
  }
}

}  // namespace

