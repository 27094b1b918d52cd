// The race launch (Race_Start and Race_StartKeepParam), the race exit check
// and the pre-race screen, card and player line. Each runs natively against
// the interpreter on the listing's bytes, with recording stand-ins for the
// callees outside the text helpers (whose own listings run as they are).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/memory_map.h"
#include "game/race/race_launch.h"
#include "game/race/race_launch_listing.h"
#include "game/rom_tables.h"
#include "game/save/number_text_listing.h"
#include "game/save/string_copy_listing.h"
#include "game/text/copy_helpers_listing.h"
#include "runtime/cpu_state.h"
#include "tests/support/game_fixture.h"

namespace {

constexpr uint8_t kM8 = 0x20, kX8 = 0x10, kZ = 0x02;
constexpr uint16_t kStack = 0x1FF0;
constexpr uint64_t kStart = 1000;

// The stand-ins' call log: a word count at $1E00, the callees' ids from
// $1E02 in call order, each callee's P at the call at $1E80 + id.
constexpr uint16_t kLogCount = 0x1E00, kLog = 0x1E02, kLogP = 0x1E80;

enum Callee : uint8_t {
  kQueue = 1, kSend, kTarget, kSaveDp, kRaceMain, kInitVideo, kInitScreen, kRestoreDp, kHideCursor, kOverlay,
  kSpritePals, kScroll, kClearRegions, kWait, kSnapOpen, kUploadTilemap, kFadeIn, kSetTrack, kDrawText, kBadge,
  kTierMedal, kIndexTrack, kOamUpload, kCgram, kUploadAtA8, kSlide, kAnimate, kReadPads, kRight, kLeft, kSelect,
  kCancel, kConfirm, kCursorCue, kConfirmCue, kHideRow, kMainLoop, kPlayerBest,
};

// The stand-ins' shared logger (m = 0, x = 0, A = the id; P of the call
// under the caller's A on the stack), out of the way in bank $85.
constexpr uint32_t kLogger = 0x858000;
const char* const kLoggerText =
    ".a16\n .i16\n phx\n pha\n lda $7E1E00\n tax\n inc a\n sta $7E1E00\n lda $01,s\n sep #$20\n sta $7E1E02,x\n"
    " rep #$20\n and #$00FF\n tax\n sep #$20\n lda $0A,s\n sta $7E1E80,x\n rep #$20\n pla\n plx\n rtl\n";

// A recording stand-in: logs its id and P (whatever the widths and DB), then
// runs `body` and `ret`.
std::string recorder(Callee id, const std::string& body, const char* ret) {
  char head[200];
  std::snprintf(head, sizeof head, "php\n rep #$30\n .a16\n .i16\n pha\n lda #$%04X\n jsl $%06X\n pla\n plp\n .a8\n", id, kLogger);
  return head + body + ret;
}

// A save-RAM byte at a $77:xxxx address.
uint8_t& sb(uint32_t a) { return g_sram[a & 0x1FFF]; }
void sw(uint32_t a, uint16_t v) {
  sb(a) = uint8_t(v);
  sb(a + 1) = uint8_t(v >> 8);
}
uint8_t old_sram(uint32_t a) { return uint8_t(0x3B + 7 * a + (a >> 5)); }
uint8_t old_wram(uint32_t a) { return uint8_t(0x91 + 13 * a + (a >> 8)); }

class RaceLaunchTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::race_race_launch::kListing);
    code(listing::text_copy_helpers::kListing);
    code(listing::save_number_text::kListing);
    code(listing::save_string_copy::kListing);
    code(kLogger, kLoggerText);
    // Race_Start's callees.
    code(0x828000, recorder(kQueue, "", "rtl"));
    code(0x828035, recorder(kSend, "", "rtl"));
    code(0x839EEB, recorder(kTarget, "php\n rep #$20\n .a16\n lda $CA\n clc\n adc #$1000\n plp\n", "rtl"));
    code(0x839894, recorder(kSaveDp, "", "rtl"));
    code(0x83C8E0, recorder(kRaceMain, "sep #$30\n", "rtl"));  // the race driver returns with x = 1
    code(0x00A08B, recorder(kInitVideo, "", "rts"));
    code(0x00D1FD, recorder(kInitScreen, "", "rts"));
    code(0x83987D, recorder(kRestoreDp, "", "rtl"));
    code(0x0098A4, recorder(kHideCursor, "", "rts"));
    code(0x00A81C, recorder(kOverlay, "", "rts"));
    code(0x00A849, recorder(kSpritePals, "", "rts"));
    code(0x8389BA, recorder(kScroll, "", "rtl"));
    // Race_CheckExited's.
    code(0x838B51, recorder(kClearRegions, "", "rtl"));
    code(0x00FAC9, recorder(kWait, "", "rts"));
    code(0x00F529, recorder(kSnapOpen, "", "rts"));
    code(0x0093A5, recorder(kUploadTilemap, "", "rts"));
    code(0x009869, recorder(kFadeIn, "", "rts"));
    boot();
  }

  void start_state(uint8_t db) {
    menu_state();
    cpu().DB = db;
    cpu().S = kStack;
    at_master(kStart);
  }
  std::vector<uint8_t> calls() {
    std::vector<uint8_t> v;
    for (uint16_t i = 0; i < wram16(kLogCount); i++) v.push_back(wram(kLog + i));
    return v;
  }
  uint8_t p_at(Callee c) { return wram(kLogP + c); }

  // A deadline at the first start of each block an interpreted run meets:
  // the native run yields there, and the resumed run (through the rows, or
  // in the interpreter) ends as the unbroken one. Returns the blocks met.
  std::set<uint32_t> sweep_blocks(const Call& call, const std::function<void()>& prepare);
};

// Where an interpreted run first reaches each label of the listing, as the
// master clock from boot.
std::map<uint32_t, uint64_t> s_first_seen;
bool s_tracing = false;
void note_label(CpuState* cpu, uint32_t pc24) {
  if (s_tracing) s_first_seen.emplace(pc24 & 0xFFFFFF, cpu->master_cycles);
}

std::set<uint32_t> RaceLaunchTest::sweep_blocks(const Call& call, const std::function<void()>& prepare) {
  const KitListing& l = listing::race_race_launch::kListing;
  for (uint32_t i = 0; i < l.label_count; i++) on_instruction(l.labels[i].addr24, note_label);
  boot();
  prepare();
  s_first_seen.clear();
  s_tracing = true;
  EXPECT_EQ(run(Call{call.entry24, nullptr, call.frame}).result, 0u);
  s_tracing = false;
  std::vector<uint64_t> deadlines;
  std::set<uint32_t> met;
  for (const auto& [pc, master] : s_first_seen) {
    deadlines.push_back(master);
    met.insert(pc & 0xFFFF);
  }
  const std::set<uint32_t> at = yields_end_alike(call, prepare, deadlines);
  for (const auto& [pc, master] : s_first_seen) {
    EXPECT_TRUE(at.count(pc)) << "no yield at $" << std::hex << pc << " (deadline " << std::dec << master << ")";
  }
  return met;
}

// ---------------------------------------------------------------- [SECTION] Race_Start

// What the race leaves (written by the race driver's stand-in) and what the
// driver found when it was called.
struct RaceLeaves {
  uint16_t p1_time, p2_time;
  uint16_t w0815;  // player 2's word +$56 as the race leaves it
};
RaceLeaves s_leaves;
std::array<uint8_t, 0x1000> s_sram_at_race;  // $77:0700-$16FF at the driver's call
uint16_t s_curplayer_at_race;

void at_race_main(CpuState*, uint32_t) {
  for (uint32_t i = 0; i < s_sram_at_race.size(); i++) s_sram_at_race[i] = sb(0x770700 + i);
  s_curplayer_at_race = uint16_t(g_ram[0xCA] | g_ram[0xCB] << 8);
  sw(uint32_t(SaveP1RaceTime), s_leaves.p1_time);
  sw(uint32_t(SaveP2RaceTime), s_leaves.p2_time);
  sw(0x770815, s_leaves.w0815);
  sw(uint32_t(SaveFlags), 0x5A5A);  // the race changes the flags; they come back
}

TEST_F(RaceLaunchTest, RaceStartWritesTheRaceWordsRunsTheRaceAndSettlesAnEndedRace) {
  on_instruction(0x83C8E0, at_race_main);
  struct Case {
    const char* what;
    bool keep;  // Race_StartKeepParam
    bool fastrom;
    uint16_t mode, flags, p1, p2;
    RaceLeaves leaves;
  };
  const Case cases[] = {
      {"one-player race", false, false, 1, 0x0004, 0x0003, 0x0010, {59000, 60000, 7}},
      {"attract demo: no sound, bit 1", false, true, 5, 0x000A, 0x0001, 0x0002, {60002, 60002, 7}},
      {"mode $0105: sound queued, bit 1 all the same", false, false, 0x0105, 0x0000, 0x0000, 0x0001, {1, 2, 3}},
      {"flags $FFFF: only bits 2 and 3", false, true, 2, 0xFFFF, 0x0204, 0x0005, {60001, 100, 7}},
      {"player 2 ended", false, false, 2, 0x0008, 0x0007, 0x0008, {100, 60001, 0xFFFF}},
      {"both ended: player 1 first", true, false, 4, 0x0004, 0x000F, 0x0001, {60001, 60001, 0xFFFF}},
      {"league podium keeps its bytes", true, true, 4, 0x0000, 0x0002, 0x0003, {60000, 60000, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t entry = (c.fastrom ? 0x800000 : 0) | (c.keep ? 0x999F : 0x99A4);
    const Call call = native_call(entry);
    const auto prepare = [&] {
      start_state(c.fastrom ? 0x80 : 0x00);
      set_p(kM8 | 0x41);  // V and C set: P comes back
      for (uint32_t a = 0x0700; a < 0x0830; a++) sb(0x770000 + a) = old_sram(a);
      sram16(uint32_t(SaveGameMode), c.mode);
      sram16(uint32_t(SaveFlags), c.flags);
      for (uint32_t a = 0x0000; a < 0x01A0; a++) wram(a) = old_wram(a);
      poke(uint32_t(MenuP1Profile), {uint8_t(c.p1), uint8_t(c.p1 >> 8)});
      poke(uint32_t(MenuP2Profile), {uint8_t(c.p2), uint8_t(c.p2 >> 8)});
      s_leaves = c.leaves;
    };
    boot();
    prepare();
    const uint16_t ce = wram16(uint32_t(CurTrack));
    std::array<uint8_t, 3> league = {sb(0x77074D), sb(0x77074E), sb(0x77074F)};
    ASSERT_EQ(run(call).result, 0u);

    // At the driver's call.
    const auto at = [&](uint32_t a) { return s_sram_at_race[(a & 0xFFFF) - 0x0700]; };
    const auto at16 = [&](uint32_t a) { return uint16_t(at(a) | at(a + 1) << 8); };
    EXPECT_EQ(at(0x77074D), c.keep ? league[0] : 0xFF);
    EXPECT_EQ(at(0x77074E), c.keep ? league[1] : 0xFF);
    EXPECT_EQ(at(0x77074F), league[2]);
    EXPECT_EQ(at(0x770751), old_sram(0x0751));
    for (uint32_t i = 0; i < 0x6A; i++) {
      EXPECT_EQ(at(uint32_t(SaveRaceResultP1) + i), i < 0x22 ? 0 : old_sram(0x0755 + i)) << i;
      if (0x07BF + i < 0x0840) {
        EXPECT_EQ(at(uint32_t(SaveRaceResultP2) + i), i < 0x22 ? 0 : old_sram(0x07BF + i)) << i;
      }
    }
    const bool demo = (c.mode & 0xFF) == 5;
    EXPECT_EQ(at(uint32_t(SaveRaceMode)), (c.flags & 0x0C) | (demo ? 2 : 0));
    EXPECT_EQ(at(uint32_t(SaveP1Profile)), uint8_t(c.p1));
    EXPECT_EQ(at(uint32_t(SaveP2Profile)), uint8_t(c.p2));
    EXPECT_EQ(at(uint32_t(SaveTrackNumber)), uint8_t(ce));
    EXPECT_EQ(at16(uint32_t(SaveStuntTarget)), uint16_t(c.p1 + 0x1000));
    EXPECT_EQ(at16(uint32_t(SaveFlagsBackup)), c.flags);
    EXPECT_EQ(s_curplayer_at_race, c.p1);

    // The calls, in order, with their widths.
    std::vector<uint8_t> expect;
    if (c.mode != 5) expect = {kQueue, kSend};
    for (uint8_t id : {kTarget, kSaveDp, kRaceMain, kInitVideo, kInitScreen, kRestoreDp, kHideCursor, kOverlay,
                       kSpritePals, kScroll})
      expect.push_back(id);
    EXPECT_EQ(calls(), expect);
    if (c.mode != 5) {
      EXPECT_EQ(p_at(kQueue) & (kM8 | kX8), 0);
    }
    EXPECT_EQ(p_at(kTarget) & (kM8 | kX8), 0);
    EXPECT_EQ(p_at(kRaceMain) & (kM8 | kX8), kM8);
    EXPECT_EQ(p_at(kInitVideo) & (kM8 | kX8), kM8);
    EXPECT_EQ(p_at(kRestoreDp) & (kM8 | kX8), kM8);

    // The settlement: player 1's test first.
    uint16_t s1 = uint16_t(at16(uint32_t(SaveP1StuntScore))), s2 = uint16_t(at16(uint32_t(SaveP2StuntScore)));
    uint16_t w07AB = at16(0x7707AB), w07AD = at16(0x7707AD), w0815 = c.leaves.w0815, w0817 = at16(0x770817);
    if (c.leaves.p1_time == RaceTimeEnded) s1 = 0, s2++, w0815++, w0817++;
    if (c.leaves.p2_time == RaceTimeEnded) s2 = 0, s1++, w07AB++, w07AD++;
    EXPECT_EQ(sram16(uint32_t(SaveP1StuntScore)), s1);
    EXPECT_EQ(sram16(uint32_t(SaveP2StuntScore)), s2);
    EXPECT_EQ(sram16(0x7707AB), w07AB);
    EXPECT_EQ(sram16(0x7707AD), w07AD);
    EXPECT_EQ(sram16(0x770815), w0815);
    EXPECT_EQ(sram16(0x770817), w0817);
    EXPECT_EQ(sram16(uint32_t(SaveFlags)), c.flags);
    EXPECT_EQ(cpu().DB, 0x80);
    EXPECT_EQ(cpu().m, 1);
    EXPECT_EQ(cpu().x, 0);
    EXPECT_EQ(cpu().S, kStack);
    EXPECT_EQ(cpu().A & 0xFF, c.flags & 0xFF);
    EXPECT_EQ(cpu().flag_v, 1);
    EXPECT_EQ(cpu().flag_c, 1);
    EXPECT_TRUE(differential(call, prepare));
  }
}

TEST_F(RaceLaunchTest, RaceStartYieldsAtEveryBlockAndResumesToTheUnbrokenEnd) {
  on_instruction(0x83C8E0, at_race_main);
  s_leaves = {RaceTimeEnded, RaceTimeEnded, 0xFFFF};
  std::set<uint32_t> met;
  for (bool keep : {false, true}) {
    for (uint16_t mode : {1, 5}) {
      const Call call = native_call(keep ? 0x00999Fu : 0x0099A4u);
      for (uint32_t pc : sweep_blocks(call, [&] {
             start_state(0x00);
             sw(uint32_t(SaveGameMode), mode);
             sw(uint32_t(SaveFlags), 0x0C0C);
           }))
        met.insert(pc);
    }
  }
  for (uint32_t pc : {0x99A4u, 0x99AEu, 0x99B7u, 0x99D3u, 0x9A17u, 0x9A2Fu, 0x9A3Au, 0x9A3Du, 0x9A49u, 0x9A4Cu,
                      0x9A5Bu, 0x9A86u, 0x9AA8u})
    EXPECT_TRUE(met.count(pc)) << std::hex << pc;
}

// ---------------------------------------------------------------- [SECTION] Race_CheckExited

TEST_F(RaceLaunchTest, CheckExitedRebuildsTheMenuOnlyForAQuitRace) {
  struct Case {
    const char* what;
    uint16_t p1, p2;
    bool quit;
  };
  const Case cases[] = {
      {"neither", 100, 200, false},       {"player 1 quit", RaceTimeQuit, 200, true},
      {"player 2 quit", 100, RaceTimeQuit, true}, {"both quit", RaceTimeQuit, RaceTimeQuit, true},
      {"an ended race is not quit", RaceTimeEnded, RaceTimeEnded, false},
  };
  for (const Case& c : cases) {
    for (bool fastrom : {false, true}) {
      for (uint8_t pushed_z : {uint8_t(0), kZ}) {
        SCOPED_TRACE(std::string(c.what) + (fastrom ? ", bank $80" : ", bank $00") + (pushed_z ? ", Z in" : ""));
        const Call call = native_call(fastrom ? 0x8088DDu : 0x0088DDu);
        const auto prepare = [&] {
          start_state(fastrom ? 0x80 : 0x00);
          set_p(uint8_t(kM8 | pushed_z | 0x81));
          cpu().A = 0x1234;
          cpu().X = 0x5555;
          poke(uint32_t(BgFrontVramAddr), {0x00, 0x6C});
          poke(uint32_t(TilemapVramAddr), {0x11, 0x11});
          sram16(uint32_t(SaveP1RaceTime), c.p1);
          sram16(uint32_t(SaveP2RaceTime), c.p2);
        };
        boot();
        prepare();
        ASSERT_EQ(run(call).result, 0u);
        EXPECT_EQ(cpu().A, 0x1234);
        EXPECT_EQ(cpu().m, 1);
        EXPECT_EQ(cpu().x, 0);
        EXPECT_EQ(cpu().flag_n, 1);
        EXPECT_EQ(cpu().flag_c, 1);
        EXPECT_EQ(cpu().flag_z, c.quit ? 0 : 1);
        EXPECT_EQ(cpu().S, kStack);
        if (c.quit) {
          EXPECT_EQ(calls(), (std::vector<uint8_t>{kClearRegions, kWait, kSnapOpen, kUploadTilemap, kFadeIn}));
          EXPECT_EQ(wram16(uint32_t(TilemapVramAddr)), 0x6C00);
        } else {
          EXPECT_TRUE(calls().empty());
          EXPECT_EQ(wram16(uint32_t(TilemapVramAddr)), 0x1111);
          EXPECT_EQ(cpu().X, 0x5555);
        }
        EXPECT_TRUE(differential(call, prepare));
      }
    }
  }
}

// ---------------------------------------------------------------- [SECTION] the pre-race screen and card

// The texts and tables of the card in the synthetic ROM (bytes of our own).
const std::map<uint32_t, std::vector<uint8_t>> kCardRom = {
    {PreRaceCardTable, {0x1B, 0xB2, 0x29, 0xB2, 0x60, 0xB2}},
    {PreRaceTitleRaceText, {0x52, 0x41, 0xFF}},
    {PreRaceTitleLapsText, {0x4C, 0x41, 0xFF}},
    {PreRaceTitleLapsTail, {0x53, 0x53, 0xFF}},
    {PreRaceTitleStuntText, {0x53, 0x54, 0xFF}},
    {PreRaceScreenText, {0x01, 0xFF}},
    {PreRaceJoinText, {0x02, 0xFF}},
    {PreRaceWinsText, {0x03, 0xFF}},
    {PreRaceRecordLabels, {0x08, 0xB5, 0x0C, 0xB5, 0x10, 0xB5}},
    {0x00B508, {0x4B, 0x30, 0xFF}},
    {0x00B50C, {0x4B, 0x31, 0xFF}},
    {0x00B510, {0x4B, 0x32, 0xFF}},
    {PreRaceTargetText, {0x04, 0xFF}},
    {PreRaceLeagueStuntText, {0x05, 0xFF}},
    {PreRaceChoiceText, {0x06, 0xFF}},
    {PreRaceBadgeOffset, {0x23, 0x01}},
    // The race-time formatter's fixed texts for 60000 and 60001 (read through DB).
    {0x00FC46, {0x5F, 0x2D, 0x3A, 0x2D, 0x2D, 0x2E, 0x2D, 0x2D, 0xFF}},
    {0x00FC4F, {0x5F, 0x3F, 0x3A, 0x3F, 0x3F, 0x2E, 0x3F, 0x3F, 0xFF}},
};

// Pad bits of the stand-ins' pad byte ($1E70), one script byte a frame from
// $1D00 (the read index at $1E72).
constexpr uint8_t kRightB = 0x01, kLeftB = 0x02, kSelectB = 0x04, kCancelB = 0x08, kConfirmB = 0x10;
constexpr uint16_t kPadScript = 0x1D00, kPadByte = 0x1E70, kPadIndex = 0x1E72;

std::string pad_test(Callee id, uint8_t bit, const char* name) {
  char body[300];
  std::snprintf(body, sizeof body,
                "sep #$20\n pha\n lda $7E%04X\n and #$%02X\n beq %s_No\n pla\n plp\n rep #$02\n rts\n%s_No:\n pla\n"
                " plp\n sep #$02\n",
                kPadByte, bit, name, name);
  return recorder(id, std::string("php\n") + body, "rts");
}

// What the stand-ins saw: the text each DrawText call drew (X, and the
// bytes at X in work RAM up to the end byte), the palette loads, the
// high-table bytes in the loop's first frame, the card's entry state.
struct Drawn {
  uint16_t x;
  std::vector<uint8_t> text;
};
std::vector<Drawn> s_drawn;
std::vector<std::pair<uint8_t, uint16_t>> s_palettes;  // (resource, colour)
uint8_t s_high_0c19, s_high_0c1a;
bool s_first_frame;
struct CardEntry {
  bool seen;
  uint16_t a, y, s;
  uint8_t m, x, pb, top;
};
CardEntry s_card_entry;

void at_draw_text(CpuState* cpu, uint32_t) {
  Drawn d{cpu->X, {}};
  if (cpu->X < 0x2000)
    for (uint32_t a = cpu->X; a < cpu->X + 0x40u && g_ram[a] != 0xFF; a++) d.text.push_back(g_ram[a]);
  s_drawn.push_back(d);
}
void at_cgram(CpuState* cpu, uint32_t) { s_palettes.push_back({uint8_t(cpu->A), cpu->X}); }
void at_read_pads(CpuState*, uint32_t) {
  if (!s_first_frame) return;
  s_first_frame = false;
  s_high_0c19 = g_ram[0x0C19];
  s_high_0c1a = g_ram[0x0C1A];
}
void at_card_stand_in(CpuState* cpu, uint32_t) {
  s_card_entry = {true, cpu->A, cpu->Y, cpu->S, uint8_t(cpu->m), uint8_t(cpu->x), cpu->PB, g_ram[uint16_t(cpu->S + 1)]};
}

// A title card stand-in the table can name in place of the card.
constexpr uint32_t kCardStandIn = 0x00FE00;

class PreRaceTest : public RaceLaunchTest {
 protected:
  void SetUp() override {
    RaceLaunchTest::SetUp();
    for (const auto& [addr, bytes] : kCardRom)
      for (size_t i = 0; i < bytes.size(); i++) rom().put8(addr + uint32_t(i), bytes[i]);
    code(0x839983, recorder(kSetTrack, "", "rtl"));
    code(0x00C3AB, recorder(kDrawText, "", "rts"));
    code(0x838D8F, recorder(kBadge, "", "rtl"));
    code(0x839EB4, recorder(kTierMedal,
                            "php\n rep #$20\n .a16\n pha\n lda $D0\n and #$00FF\n asl a\n asl a\n asl a\n asl a\n"
                            " clc\n adc $CA\n tax\n pla\n plp\n",
                            "rtl"));
    // Index_Track's stand-in fits the 13 bytes before Index_PlayerBest: no log.
    code(0x839E3A, "php\n rep #$20\n .a16\n pha\n lda $CE\n and #$00FF\n tax\n pla\n plp\n rtl\n");
    // Index_PlayerBest's stand-in: X = 2 x (16 x CurPlayer + the track's low byte).
    code(0x839E47, recorder(kPlayerBest,
                            "php\n rep #$20\n .a16\n pha\n lda $CA\n asl a\n asl a\n asl a\n asl a\n clc\n adc $CE\n"
                            " and #$00FF\n asl a\n tax\n pla\n plp\n",
                            "rtl"));
    code(0x009318, recorder(kOamUpload, "", "rts"));
    code(0x82B180, recorder(kCgram, "", "rtl"));
    code(0x00937B, recorder(kUploadAtA8, "", "rts"));
    code(0x00E21D, recorder(kSlide, "", "rts"));
    code(0x839A1E, recorder(kAnimate, "", "rtl"));
    char pads[300];
    std::snprintf(pads, sizeof pads,
                  "php\n sep #$20\n rep #$10\n pha\n phx\n ldx $%04X\n lda $7E%04X,x\n sta $7E%04X\n inx\n stx $%04X\n"
                  " plx\n pla\n plp\n",
                  kPadIndex, kPadScript, kPadByte, kPadIndex);
    code(0x00D1DB, recorder(kReadPads, pads, "rts"));
    code(0x00B7C9, pad_test(kRight, kRightB, "Right"));
    code(0x00B7A4, pad_test(kLeft, kLeftB, "Left"));
    code(0x00B8DC, pad_test(kSelect, kSelectB, "Select"));
    code(0x00B735, pad_test(kCancel, kCancelB, "Cancel"));
    code(0x00B708, pad_test(kConfirm, kConfirmB, "Confirm"));
    code(0x00B169, recorder(kCursorCue, "", "rts"));
    code(0x00B115, recorder(kConfirmCue, "", "rts"));
    code(0x00D40F, recorder(kHideRow, "php\n sep #$20\n lda #$55\n sta $0C1A\n sta $0C1B\n plp\n", "rts"));
    // The main loop's stand-in ends the call: a return to its sentinel.
    // S as the main loop finds it at $1E78; then a return to the call's
    // sentinel one byte above the S the call started with, which ends it.
    code(0x008881, recorder(kMainLoop, "tsx\n stx $1E78\n pla\n pea $FEFF\n", "rts"));
    code(kCardStandIn, "plp\n rts\n");
    on_instruction(0x00C3AB, at_draw_text);
    on_instruction(0x80C3AB, at_draw_text);
    on_instruction(0x82B180, at_cgram);
    on_instruction(0x00D1DB, at_read_pads);
    on_instruction(0x80D1DB, at_read_pads);
    on_instruction(kCardStandIn, at_card_stand_in);
    on_instruction(kCardStandIn | 0x800000, at_card_stand_in);
    boot();
  }
  void clear_seen() {
    s_drawn.clear();
    s_palettes.clear();
    s_first_frame = true;
    s_card_entry = {};
  }
  // The menus' state with DB and the bank of the main loop's way out.
  void card_state(uint8_t db, uint8_t bank) {
    start_state(db);
    poke(0x0199, {0x54, 0x11, 0x22, 0x6B});  // the RAM block-move stub
    clear_seen();
  }
  void pad_script(const std::vector<uint8_t>& frames) {
    for (size_t i = 0; i < frames.size(); i++) wram(kPadScript + uint32_t(i)) = frames[i];
  }
  void name(uint8_t n, const std::vector<uint8_t>& bytes) {
    for (uint32_t i = 0; i < 16; i++) sb(uint32_t(SaveNames) + 16u * n + i) = i < bytes.size() ? bytes[i] : 0x5F;
  }
  std::vector<uint16_t> drawn_at() const {
    std::vector<uint16_t> v;
    for (const Drawn& d : s_drawn) v.push_back(d.x);
    return v;
  }
};

TEST_F(PreRaceTest, ShowSetsTheSpritesAndArgumentsAndEntersTheCardOfTheKind) {
  // Every table word names a stand-in card; kind 3 reads the word after the
  // table (the first title text's bytes), here the stand-in's too.
  for (uint32_t i = 0; i < 4; i++) rom().put16(PreRaceCardTable + 2 * i, uint16_t(kCardStandIn));
  for (const auto& [kind, fastrom, resume] :
       std::vector<std::tuple<uint8_t, bool, bool>>{{0, false, false}, {1, true, false}, {2, false, true}, {6, true, true}, {3, false, false}}) {
    SCOPED_TRACE(testing::Message() << "kind " << int(kind) << (fastrom ? ", PB $80" : "") << (resume ? ", from $B188" : ""));
    const Call call{(fastrom ? 0x800000u : 0u) | (resume ? 0xB188u : 0xB17Eu),
                    (resume ? row_call(kPreRace_Show_B188) : row_call(kPreRace_Show)).native, 2, 0, resume};
    const auto prepare = [&, kind = kind, fastrom = fastrom, resume = resume] {
      card_state(fastrom ? 0x80 : 0x00, fastrom ? 0x80 : 0x00);
      set_p(kM8 | 0x01);
      for (uint16_t a = 0x0B80; a < 0x0C20; a++) wram(a) = 0x77;
      for (uint16_t a = 0x00DC; a < 0x00FC; a++) wram(a) = 0x66;
      poke(uint16_t(HolderArg), {0x11, 0x22});
      sb(uint32_t(SaveTrackParam)) = 0x97;
      sb(uint32_t(SaveRaceKind)) = kind;
      if (resume) {  // the flags byte pushed before the palettes
        cpu().S--;
      }
    };
    boot();
    prepare();
    ASSERT_EQ(run(call).result, 0u);
    ASSERT_TRUE(s_card_entry.seen);
    EXPECT_EQ(s_card_entry.m, 0);
    EXPECT_EQ(s_card_entry.x, 0);
    EXPECT_EQ(s_card_entry.a, uint16_t(kCardStandIn));
    EXPECT_EQ(s_card_entry.y, 2 * (kind & 3));
    EXPECT_EQ(s_card_entry.s, kStack - 3);  // the return address and one flags byte
    EXPECT_EQ(s_card_entry.pb, fastrom ? 0x80 : 0x00);
    EXPECT_EQ(wram16(0x0000), kind & 3);
    EXPECT_EQ(wram(0x00DC), 0xFC);
    EXPECT_EQ(wram(0x00DD), 0x0D);
    EXPECT_EQ(wram(0x00DE), 0x66);
    EXPECT_EQ(wram(0x00B2), 0x97);
    EXPECT_EQ(wram(0x00B3), 0x22);
    for (uint16_t a : {0x0C1C, 0x0C18, 0x0C19}) EXPECT_EQ(wram(a), 0x55) << std::hex << a;
    for (uint16_t a : {0x0B91, 0x0B99}) EXPECT_EQ(wram(a), 0x2F);
    for (uint16_t a : {0x0B95, 0x0B9D}) EXPECT_EQ(wram(a), 0x4F);
    for (uint16_t a : {0x0B93, 0x0B9B}) EXPECT_EQ(wram(a), 0x21);
    for (uint16_t a : {0x0B97, 0x0B9F}) EXPECT_EQ(wram(a), 0x23);
    EXPECT_EQ(wram(0x0B90), 0x77);
    EXPECT_EQ(wram(0x0C1A), 0x77);
    std::vector<uint8_t> expect_calls;
    if (!resume) expect_calls = {kSetTrack, kSpritePals};
    expect_calls.push_back(kClearRegions);
    expect_calls.push_back(kDrawText);
    EXPECT_EQ(calls(), expect_calls);
    EXPECT_EQ(drawn_at(), std::vector<uint16_t>{uint16_t(PreRaceScreenText)});
    EXPECT_TRUE(differential(call, prepare));
  }
}

// ---------------------------------------------------------------- [SECTION] PreRace_BuildPlayerLine

TEST_F(PreRaceTest, BuildPlayerLineWritesTheNameWordTheIndexAndTheBest) {
  constexpr uint8_t kTrack = 5;
  struct Case {
    const char* what;
    uint8_t number;
    std::vector<uint8_t> name;
    uint8_t index, kind;
    uint16_t best;
    std::vector<uint8_t> word;  // the name's first word as it lands
    std::vector<uint8_t> best_text;  // between the brackets; empty: no best; {0}: the time text
  };
  const std::vector<uint8_t> time = {0};
  const std::vector<uint8_t> sixteen(16, 0x41);
  const Case cases[] = {
      {"profile, time track", 3, {0x41, 0x42, 0x20, 0x43}, 0, 0, 5999, {0x41, 0x42}, time},
      {"profile, lap track, the empty time", 2, {0x44, 0x5F, 0x45}, 1, 1, 59999, {0x44}, time},
      // The formatter leaves Y behind its copy of a mark's text at $00FF:
      // the line gets no best and no end byte; the copy lands at $0108.
      {"a best of 60001 breaks the line off", 2, {0x44, 0x20}, 1, 1, 60001, {0x44}, {1}},
      {"stunt best 0: one digit", 7, {0x4A, 0x4B, 0x4C, 0xFF}, 2, 2, 0, {0x4A, 0x4B, 0x4C}, {0x30}},
      {"stunt best 65535: five digits", 15, {0x4D}, 0, 2, 65535, {0x4D}, {0x36, 0x35, 0x35, 0x33, 0x35}},
      {"stunt best 120", 0, {0x4E, 0x4F}, 1, 2, 120, {0x4E, 0x4F}, {0x31, 0x32, 0x30}},
      {"empty word", 4, {0xFF, 0x41}, 0, 0, 100, {}, time},
      {"not a profile: no best", 16, {0x50, 0x51, 0x20}, 2, 0, 0, {0x50, 0x51}, {}},
      {"a slot without an end byte runs on past its 16 bytes", 17, sixteen, 1, 2, 0,
       [&] {
         std::vector<uint8_t> w = sixteen;
         w.push_back(0x42);
         return w;
       }(),
       {}},
  };
  for (const Case& c : cases) {
    for (bool fastrom : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (fastrom ? ", bank $80" : ""));
      const Call call = native_call(fastrom ? 0x80B569u : 0x00B569u);
      const auto prepare = [&] {
        card_state(0x80, 0x00);
        name(c.number, c.name);
        wram(0x010F) = 0x42;  // after the work copy
        wram(0x0110) = 0xFF;
        wram(uint16_t(PreRaceLineIndex)) = c.index;
        poke(uint16_t(CurTrack), {kTrack, 0});
        poke(uint16_t(CurPlayer), {0x77, 0x77});
        sb(uint32_t(SaveRaceKind)) = c.kind;
        if (c.number < 16) sw(uint32_t(SavePlayerBests) + 2u * ((16u * c.number + kTrack) & 0xFF), c.best);
        cpu().A = 0x1200 | c.number;
      };
      boot();
      prepare();
      ASSERT_EQ(run(call).result, 0u);
      std::vector<uint8_t> line;
      line.reserve(40);
      line.push_back(0xFC);
      line.push_back(0x09);
      for (uint8_t b : c.word) line.push_back(b);
      line.insert(line.end(), {0x5F, 0xEF, c.index, 0x5F, 0x5F});
      const bool mark = c.best_text == std::vector<uint8_t>{1};
      if (mark) {
        // nothing between the brackets in NameBuffer
      } else if (c.best_text == time) {
        line.push_back(0x28);
        for (uint16_t a = 0x0100; a < 0x0107; a++) line.push_back(wram(a));  // the time text after its blank
        line.push_back(0x29);
      } else if (!c.best_text.empty()) {
        line.push_back(0x28);
        line.insert(line.end(), c.best_text.begin(), c.best_text.end());
        line.push_back(0x29);
      }
      line.push_back(mark ? 0x00 : 0xFF);  // a mark leaves NameBuffer's old byte there
      std::vector<uint8_t> got;
      for (size_t i = 0; i < line.size(); i++) got.push_back(wram(0x00DC + uint32_t(i)));
      EXPECT_EQ(got, line);
      if (mark) {
        EXPECT_EQ(cpu().Y, 0x0111);
        EXPECT_EQ(wram(0x0108), 0x28);
        EXPECT_EQ(wram(0x0110), 0x29);
        EXPECT_EQ(wram(0x0111), 0xFF);
      } else {
        EXPECT_EQ(cpu().Y, 0x00DC + line.size() - 1);
      }
      EXPECT_EQ(cpu().A & 0xFF, 0xFF);
      EXPECT_EQ(cpu().DB, 0x00);
      EXPECT_EQ(cpu().m, 1);
      EXPECT_EQ(cpu().x, 0);
      EXPECT_EQ(wram16(uint16_t(CurPlayer)), c.number < 16 ? c.number : 0x7777);
      EXPECT_TRUE(differential(call, prepare));
    }
  }
}

// ---------------------------------------------------------------- [SECTION] the title card

// The card state the tests start from: player 1 on profile 3, track 5, the
// track's record held by profile 7, both players' wins, the arguments and
// the texts' targets with old values.
struct CardSetup {
  uint8_t kind, laps, p2;
  uint16_t mode;
  uint8_t picked, medal, tour;
};

constexpr uint16_t kCardStack = 0x0200;

class PreRaceCardTest : public PreRaceTest {
 protected:
  void card(const CardSetup& c, bool fastrom, const std::vector<uint8_t>& pads) {
    card_state(fastrom ? 0x80 : 0x00, fastrom ? 0x80 : 0x00);
    // The call's return address right under $01FE, where the quit exit
    // resets S: the main loop's stand-in returns past it, ending the call.
    cpu().S = kCardStack;
    set_p(kM8 | 0x01);
    poke(uint16_t(MenuP1Profile), {0x03, 0x00});
    poke(uint16_t(MenuP2Profile), {c.p2, 0x00});
    poke(uint16_t(CurTrack), {0x05, 0x00});
    poke(uint16_t(CurTour), {c.tour, 0x00});
    poke(uint16_t(HolderArg), {0x11, 0x22});
    poke(uint16_t(TextArgs), {0x99, 0x99, 0x99, 0x99});
    poke(0x0C60, {0x00, 0x05});  // the cursor's position words as the last screen left them
    sb(uint32_t(SaveRaceKind)) = c.kind;
    sb(uint32_t(SaveTrackParam)) = c.laps;
    sw(uint32_t(SaveGameMode), c.mode);
    sb(uint32_t(SavePickedClass)) = c.picked;
    sb(uint32_t(SaveTourMedals) + 16u * c.tour + 3) = c.medal;
    sb(uint32_t(SaveRecordHolder1) + 5) = 0x07;
    sw(uint32_t(SaveVsWinsP1), 0x0102);
    sw(uint32_t(SaveVsWinsP2), 0x0304);
    sw(uint32_t(SaveFlags), c.p2 < 0x10 ? 0x0052 : 0x005A);
    // Names for the profiles and for the numbers the tests pass beyond them
    // (a slot without an end byte would be copied on through work RAM).
    for (uint8_t n = 0; n < 22; n++) name(n, {uint8_t(0x41 + n), 0x20});
    for (uint8_t n : {0x1F, 0xF2, 0xFA, 0xFF}) name(n, {0x5A, 0x20});
    pad_script(pads);
  }
};

TEST_F(PreRaceCardTest, TheCardDrawsTheTitleThePlayerLinesAndTheRecordLine) {
  const uint16_t kDc = 0x00DC;
  struct Case {
    const char* what;
    CardSetup setup;
    std::vector<uint8_t> title;  // NameBuffer from $DE as the title line is drawn, up to the track name
    uint8_t second;              // MenuP2Profile's low byte afterwards
    std::vector<uint16_t> middle;  // what is drawn between the title line and the record line
  };
  const std::vector<uint16_t> one = {kDc, uint16_t(PreRaceJoinText), kDc};
  const std::vector<uint16_t> two = {kDc, uint16_t(PreRaceJoinText), kDc};
  const std::vector<uint16_t> wins = {uint16_t(PreRaceWinsText), kDc, uint16_t(PreRaceJoinText), kDc};
  const Case cases[] = {
      {"0 laps", {1, 0, 0x10, 1, 0, 0, 0}, {0x4C, 0x41, 0x5F, 0x30, 0x53, 0x53, 0x5F}, 0x11, one},
      {"9 laps, two players racing", {1, 9, 0x0F, 2, 0, 0, 0}, {0x4C, 0x41, 0x5F, 0x39, 0x53, 0x53, 0x5F}, 0x0F, wins},
      {"10 laps: two digits", {1, 10, 0x10, 1, 2, 0, 0}, {0x4C, 0x41, 0x5F, 0x31, 0x30, 0x53, 0x53, 0x5F}, 0x13, one},
      {"11 laps: $30 + 11", {1, 11, 0x10, 1, 3, 0, 0}, {0x4C, 0x41, 0x5F, 0x3B, 0x53, 0x53, 0x5F}, 0x13, one},
      {"picked class $EF wraps", {0, 4, 0x10, 1, 0xEF, 0, 0}, {0x52, 0x41, 0x5F}, 0x00, one},
      {"league, medal 0", {0, 4, 0x10, 4, 0, 0, 2}, {0x52, 0x41, 0x5F}, 0x11, one},
      {"league, medal 1", {0, 4, 0x10, 4, 0, 1, 2}, {0x52, 0x41, 0x5F}, 0x12, one},
      {"league, medal 2", {0, 4, 0x10, 4, 0, 2, 2}, {0x52, 0x41, 0x5F}, 0x13, one},
      {"league, medal 3", {0, 4, 0x10, 4, 0, 3, 2}, {0x52, 0x41, 0x5F}, 0x13, one},
      {"league, medal 4", {0, 4, 0x10, 4, 0, 4, 2}, {0x52, 0x41, 0x5F}, 0x15, one},
      {"tour 8, not a stunt track", {0, 4, 0x10, 4, 0, 0, 8}, {0x52, 0x41, 0x5F}, 0x14, one},
      {"stunt track outside the league", {2, 4, 0x10, 1, 1, 0, 8}, {0x53, 0x54, 0x5F}, 0x12,
       {kDc, uint16_t(PreRaceJoinText), uint16_t(PreRaceTargetText)}},
      {"stunt track in the league", {2, 4, 0x10, 4, 0, 1, 2}, {0x53, 0x54, 0x5F}, 0x12,
       {kDc, uint16_t(PreRaceJoinText), uint16_t(PreRaceLeagueStuntText)}},
      {"two players outside the race mode", {0, 4, 0x05, 3, 0, 0, 0}, {0x52, 0x41, 0x5F}, 0x05, two},
  };
  for (const Case& c : cases) {
    for (bool fastrom : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (fastrom ? ", PB $80" : ""));
      const Call call{fastrom ? 0x80B17Eu : 0x00B17Eu, row_call(kPreRace_Show).native};
      const auto prepare = [&] { card(c.setup, fastrom, {kCancelB}); };
      boot();
      prepare();
      ASSERT_EQ(run(call).result, 0u);
      std::vector<uint16_t> draws = {uint16_t(PreRaceScreenText), kDc};
      draws.insert(draws.end(), c.middle.begin(), c.middle.end());
      draws.push_back(0x00FF);
      draws.push_back(uint16_t(PreRaceChoiceText));
      EXPECT_EQ(drawn_at(), draws);
      ASSERT_GE(s_drawn.size(), 2u);
      const std::vector<uint8_t>& title = s_drawn[1].text;
      ASSERT_GE(title.size(), 2 + c.title.size());
      EXPECT_EQ(std::vector<uint8_t>(title.begin(), title.begin() + 2), (std::vector<uint8_t>{0xFC, 0x0D}));
      EXPECT_EQ(std::vector<uint8_t>(title.begin() + 2, title.begin() + 2 + long(c.title.size())), c.title);
      // Player 1's line with its argument $06, the second line with $0A.
      if (c.middle.front() == kDc || c.middle.size() == 4) {
        const Drawn& p1 = s_drawn[c.middle.size() == 4 ? 3 : 2];
        EXPECT_EQ(p1.text[1], 0x06);
        EXPECT_EQ(p1.text[2], 0x44);  // profile 3's name
      }
      EXPECT_EQ(wram(uint16_t(MenuP2Profile)), c.second);
      const bool two_players = c.setup.p2 < 0x10;
      EXPECT_EQ(sb(uint32_t(SaveFlags)), two_players ? 0x5A : 0x52);
      if (two_players && c.setup.mode == 2) {
        EXPECT_EQ(wram16(uint16_t(HolderArg)), 0x0102);
        EXPECT_EQ(wram16(uint16_t(TextArgs)), 0x0304);
      } else {
        EXPECT_EQ(wram16(uint16_t(HolderArg)), 0x2200 | c.setup.laps);
        EXPECT_EQ(wram16(uint16_t(TextArgs)), 0x9999);
      }
      const bool target = !two_players && c.setup.kind == 2 && c.setup.mode != 4;
      EXPECT_EQ(wram16(uint16_t(TextArgs) + 2), target ? 0x1003 : 0x9999);
      // The record line: the kind's label, a blank, the holder's line.
      EXPECT_EQ(wram(uint16_t(RecordHolderProfile)), 0x07);
      EXPECT_EQ(wram(0x00FF), 0x4B);
      EXPECT_EQ(wram(0x0100), 0x30 + c.setup.kind);
      EXPECT_EQ(wram(0x0101), 0x5F);
      EXPECT_EQ(wram(0x0102), 0x48);  // profile 7's name
      EXPECT_EQ(wram(uint16_t(PreRaceLineIndex)), 2);
      EXPECT_TRUE(differential(call, prepare));
    }
  }
}

TEST_F(PreRaceCardTest, PadScriptsMoveTheCursorOnceAPressAndLeaveByEitherExit) {
  const CardSetup setup = {0, 4, 0x10, 1, 0, 0, 0};
  const uint8_t R = kRightB, L = kLeftB, Se = kSelectB, C = kCancelB, B = kConfirmB;
  struct Case {
    const char* what;
    std::vector<uint8_t> pads;
    bool quit;
    int cursor_cues, confirm_cues;
    uint16_t cursor;
    uint8_t latch;
  };
  const Case cases[] = {
      {"cancel at once", {C}, false, 0, 0, 0x0300, 0},
      {"confirm held from the start: the left choice", {B}, false, 0, 1, 0x0300, 0},
      {"right and confirm in one frame: the move first, then quit", {R | B}, true, 1, 1, 0x0680, 1},
      {"right held over frames moves once", {R, R, R, 0, C}, false, 1, 0, 0x0680, 0},
      {"right again on the right choice plays the cue again", {R, 0, R | C}, false, 2, 0, 0x0680, 1},
      {"right and left together act as right", {R | L, 0, B}, true, 1, 1, 0x0680, 0},
      {"left on the left choice rewrites it", {L, L | C}, false, 1, 0, 0x0300, 1},
      {"each fresh Select flips the choice", {Se, Se, 0, Se, 0, B}, false, 2, 1, 0x0300, 0},
      {"Select is not looked at while left is held", {L | Se, 0, Se | C}, false, 2, 0, 0x0680, 1},
      {"cancel beats confirm", {R, C | B}, false, 1, 0, 0x0680, 0},
      {"nothing for frames, then confirm", {0, 0, 0, B}, false, 0, 1, 0x0300, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Call call = row_call(kPreRace_Show);
    const auto prepare = [&] { card(setup, false, c.pads); };
    boot();
    prepare();
    ASSERT_EQ(run(call).result, 0u);
    int cursor_cues = 0, confirm_cues = 0;
    bool main_loop = false;
    for (uint8_t id : calls()) {
      cursor_cues += id == kCursorCue;
      confirm_cues += id == kConfirmCue;
      main_loop = main_loop || id == kMainLoop;
    }
    EXPECT_EQ(cursor_cues, c.cursor_cues);
    EXPECT_EQ(confirm_cues, c.confirm_cues);
    EXPECT_EQ(wram16(0x0C62), c.cursor);
    EXPECT_EQ(wram16(0x0C6A), 0x0C80);
    EXPECT_EQ(wram(uint16_t(MenuMoveLatch)), c.latch);
    EXPECT_EQ(wram16(kPadIndex), c.pads.size());  // one pad read a frame, the script used up
    EXPECT_EQ(wram(0x0C19), 0x55);
    EXPECT_EQ(wram(0x0C1C), 0x55);
    EXPECT_EQ(wram(0x0C1A), 0x55);
    EXPECT_EQ(main_loop, c.quit);
    EXPECT_EQ(cpu().S, c.quit ? kCardStack - 1 : kCardStack);
    if (c.quit) {
      EXPECT_EQ(wram16(0x1E78), 0x01FE);
      EXPECT_EQ(wram(uint16_t(MenuSlidFlag)), 1);
      EXPECT_EQ(wram(uint16_t(MenuDoneFlag)), 0);
    } else {
      // the flags byte pulled, back to the caller
      EXPECT_EQ(cpu().A & 0xFF, 0x55);
      EXPECT_EQ(cpu().m, 1);
      EXPECT_EQ(cpu().x, 0);
      EXPECT_EQ(cpu().flag_c, 1);
    }
    EXPECT_TRUE(differential(call, prepare));
  }
}

TEST_F(PreRaceCardTest, TheSpriteBytesAndPalettesFollowTheLinesShown) {
  struct Case {
    const char* what;
    CardSetup setup;
    uint16_t p1;
    uint8_t holder;
    uint8_t high_0c19, high_0c1a;
    std::array<uint8_t, 3> resources;
  };
  const Case cases[] = {
      {"one player, race track, class 0", {0, 4, 0x10, 1, 0, 0, 0}, 0x001F, 0xFA, 0x44, 0x40, {0x15, 0x17, 0x00}},
      {"one player, stunt track, class 1", {2, 4, 0x10, 1, 1, 0, 0}, 0x0003, 0xFF, 0x44, 0x44, {0x09, 0x18, 0x05}},
      {"one player, class 2", {1, 3, 0x10, 1, 2, 0, 0}, 0xFFF2, 0x07, 0x44, 0x40, {0x08, 0x19, 0x0D}},
      {"one player, late tour", {0, 4, 0x10, 4, 0, 0, 9}, 0x0003, 0x07, 0x44, 0x40, {0x09, 0x1A, 0x0D}},
      {"two players on a stunt track", {2, 4, 0x05, 3, 0, 0, 0}, 0x0003, 0x07, 0x00, 0x40, {0x09, 0x0B, 0x0D}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Call call = row_call(kPreRace_Show);
    const auto prepare = [&] {
      card(c.setup, false, {kCancelB});
      poke(uint16_t(MenuP1Profile), {uint8_t(c.p1), uint8_t(c.p1 >> 8)});
      sb(uint32_t(SaveRecordHolder1) + 5) = c.holder;
      name(c.holder, {0x41, 0x20});
    };
    boot();
    prepare();
    ASSERT_EQ(run(call).result, 0u);
    EXPECT_EQ(s_high_0c19, c.high_0c19);
    EXPECT_EQ(s_high_0c1a, c.high_0c1a);
    const std::vector<std::pair<uint8_t, uint16_t>> loads = {
        {c.resources[0], 0x0080}, {c.resources[1], 0x0090}, {c.resources[2], 0x00A0}};
    EXPECT_EQ(s_palettes, loads);
    EXPECT_EQ(calls().back(), kHideRow);
    EXPECT_TRUE(differential(call, prepare));
  }
}

TEST_F(PreRaceCardTest, TheCardYieldsAtEveryBlockAndResumesToTheUnbrokenEnd) {
  std::set<uint32_t> met;
  const Call call = row_call(kPreRace_Show);
  const std::vector<std::pair<CardSetup, std::vector<uint8_t>>> runs = {
      {{1, 10, 0x10, 1, 0, 0, 0}, {0, kRightB, kRightB, 0, kSelectB, 0, kSelectB, 0, kLeftB, kConfirmB}},
      {{2, 4, 0x05, 2, 0, 0, 0}, {kSelectB, 0, kConfirmB}},
      {{2, 4, 0x10, 4, 0, 4, 2}, {kCancelB}},
      {{2, 4, 0x10, 1, 0, 0, 2}, {kCancelB}},
      {{0, 4, 0x10, 4, 0, 0, 9}, {kCancelB}},
      {{1, 3, 0x10, 1, 3, 0, 0}, {kCancelB}},
      {{0, 4, 0x10, 4, 0, 3, 2}, {kCancelB}},
  };
  for (const auto& [setup, pads] : runs)
    for (uint32_t pc : sweep_blocks(call, [&, setup = setup, pads = pads] { card(setup, false, pads); })) met.insert(pc);
  const KitListing& l = listing::race_race_launch::kListing;
  for (uint32_t i = 0; i < l.label_count; i++) {
    const uint32_t a = l.labels[i].addr24 & 0xFFFF;
    if (a >= 0xB17E && a < 0xB569) {
      EXPECT_TRUE(met.count(a)) << l.labels[i].name << " is met by no sweep";
    }
  }
}

}  // namespace
