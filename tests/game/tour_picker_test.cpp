// The tour picker, the tour list, the unlock test, the track picker, the
// class cycling and the two sprite helpers, on the front menus' cartridge
// with the game's league bookkeeping, divisions, tile blocks, sprite helpers,
// list menus and tour icons, and logging stand-ins for the texts, the
// badges, the palettes, the tour name and the shown map's upload.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/memory_map.h"
#include "game/menu/tour_picker.h"
#include "game/rom_tables.h"
#include "snes/snes.h"
#include "tests/game/front_menu_cartridge.h"

namespace {

using namespace front_cart;
using namespace menu_cart;

constexpr uint64_t kStart = 100 * kSnesClocksPerLine + 250;
// Save RAM offsets.
constexpr uint32_t kSaveTourMedals = 0x069C;
constexpr uint32_t kSaveTrackNumber = 0x074A;
constexpr uint32_t kSaveTourPick = 0x1073;
constexpr uint32_t kSaveTierResults = 0x1075;
constexpr uint32_t kSavePickedClass = 0x10D1;
constexpr uint32_t kSaveProfileTier = 0x10D3;
constexpr uint32_t kSavePromoted = 0x10FD;
// The stand-ins' logs in work RAM.
constexpr uint32_t kBadgeLog = 0x1C00;        // per badge: tour word, place word
constexpr uint32_t kBadgeLogBytes = 0x1CFE;   // word
constexpr uint32_t kPaletteCount = 0x1CFC;    // byte: Pal_LoadMenuSpritePalettes calls
constexpr uint32_t kShownMapCount = 0x1CFD;   // byte: Vram_UploadTilemap calls
constexpr uint32_t kShownMapAddr = 0x1CFA;    // word: TilemapVramAddr at the last one
constexpr uint8_t kProfile = 5;               // CurPlayer and MenuP1Profile
constexpr uint16_t kTilesA = 0xBEEF, kTilesB = 0xB00B;  // the tile blocks' first words (low bytes apart)

// The unlock table: slots 0-2 at tier 0, 3-4 at 1, 5-7 at 2, 8-11 at 3.
constexpr uint8_t kUnlock[12] = {0, 0, 0, 1, 1, 2, 2, 2, 3, 3, 3, 3};
uint16_t cursor_x(int s) { return uint16_t(0x1000 + 0x111 * s); }
uint16_t cursor_y(int s) { return uint16_t(0x2000 + 0x0F0 * s); }
uint8_t medal(int tour) { return uint8_t(0x40 + tour); }  // the profile's SaveTourMedals byte
uint16_t badge_place(int t) { return uint16_t(0x0100 + 0x22 * t); }
uint16_t track_badge_place(int i) { return uint16_t(0x0300 + 0x0A * i); }
uint8_t icon_tile(int i) { return uint8_t(0x60 + 5 * i); }

// The texts the DrawText stand-in logs.
constexpr uint16_t kTier2 = TourListTextTier2 & 0xFFFF, kTier1 = TourListTextTier1 & 0xFFFF,
                   kBase = TourListTextBase & 0xFFFF, kTier3 = TourListTextTier3 & 0xFFFF,
                   kList = TrackListText & 0xFFFF, kClass0 = TrackClassText0 & 0xFFFF,
                   kClass1 = TrackClassText1 & 0xFFFF, kClass2 = TrackClassText2 & 0xFFFF, kHeader = 0x00DC;

class TourPickerTest : public FrontMenuTest {
 protected:
  void SetUp() override {
    FrontMenuTest::SetUp();
    Asm816Options a8i16{false, true, true};
    // The slides: the maps exchanged, the direction noted.
    code(0x00E21D, "php\n rep #$30\n lda $A8\n ldx $AA\n stx $A8\n sta $AA\n sep #$20\n lda #$46\n sta $1DFD\n plp\n rts\n",
         a8i16);
    code(0x00E268, "php\n rep #$30\n lda $A8\n ldx $AA\n stx $A8\n sta $AA\n sep #$20\n lda #$42\n sta $1DFD\n plp\n rts\n",
         a8i16);
    // Menu_DrawTierBadge: the tour (A's low byte) and the place (X) logged.
    code(0x838D8F,
         "php\n rep #$30\n pha\n phx\n ldx $1CFE\n and #$00FF\n sta $1C00,x\n lda $01,s\n sta $1C02,x\n inx\n inx\n"
         " inx\n inx\n stx $1CFE\n plx\n pla\n plp\n rtl\n",
         a8i16);
    code(0x00A849, "php\n sep #$20\n inc $1CFC\n plp\n rts\n", a8i16);  // Pal_LoadMenuSpritePalettes
    // Vram_UploadTilemap: counted, its address noted. The menu cartridge's
    // Vram_UploadTilemapAtA8 runs past $93A5: both go behind jumps.
    code(0x00937B, "jmp $8100\n", a8i16);
    code(0x008100,
         "php\n rep #$20\n lda $A8\n sta $2116\n sep #$20\n lda #$80\n sta $2115\n lda #$01\n sta $4370\n"
         " lda #$18\n sta $4371\n ldx #$0200\n stx $4372\n stz $4374\n ldx #$0800\n stx $4375\n lda #$80\n"
         " sta $420B\n plp\n rts\n",
         a8i16);
    code(0x0093A5, "jmp $8200\n", a8i16);
    code(0x008200, "php\n rep #$20\n lda $5A\n sta $1CFA\n sep #$20\n inc $1CFD\n plp\n rts\n", a8i16);
    code(0x009BA0, "php\n sep #$20\n sta $DE\n plp\n rts\n", a8i16);  // Text_CopyTourName: the tour's number
    // The tables.
    for (int s = 0; s < 10; s++) {
      rom().put16(TourCursorTable + 4 * s, cursor_x(s));
      rom().put16(TourCursorTable + 4 * s + 2, cursor_y(s));
    }
    for (int t = 0; t < 9; t++) rom().put16(TourBadgePosTable + 2 * t, badge_place(t));
    for (int i = 0; i < 12; i++) rom().put8(TourUnlockTierTable + i, kUnlock[i]);
    for (int i = 0; i < 12; i++) rom().put16(TrackBadgePosTable + 2 * i, track_badge_place(i));
    for (int i = 0; i < 6; i++) rom().put8(TrackItemTable + i, uint8_t(i * 3));
    for (int i = 0; i < 5; i++) rom().put8(TrackMarkRowTable + i, uint8_t(0x50 + 0x11 * i));
    for (int i = 0; i < 8; i++) rom().put8(MenuCycleTileTable + i, icon_tile(i));
    for (int i = 0; i < 4; i++) rom().put8(OamXHighBitMasks + i, uint8_t(1 << (2 * i)));
    rom().put16(TileBlockA, kTilesA);
    rom().put16(TileBlockB, kTilesB);
    // Each text: a cell index and a tile word (the DrawText stand-in's form).
    int n = 0;
    for (uint16_t t : {kTier2, kTier1, kBase, kTier3, kList, kClass0, kClass1, kClass2}) {
      rom().put16(t, uint16_t(0x40 + 2 * n));
      rom().put16(t + 2, uint16_t(0x3000 + t));
      n++;
    }
    boot();
  }

  struct Start {
    uint8_t mode = 2;            // SaveGameMode
    uint8_t tier = 3;            // the profile's tier
    uint8_t tour = 0;            // CurTour
    uint8_t latch = 0;           // MenuMoveLatch
    uint8_t screen_result = 1;   // ScreenResult
    uint8_t promoted = 0;        // the profile's SavePromoted byte
    uint8_t other_tier = 0;      // every other profile's tier
  };
  void prepare(const Start& s) {
    menu_state();
    at_master(kStart);
    sram16(kSaveGameMode, s.mode);
    for (int p = 0; p < 16; p++) {
      g_sram[kSaveProfileTier + p] = p == kProfile ? s.tier : s.other_tier;
      g_sram[kSavePromoted + p] = p == kProfile ? s.promoted : 0;
    }
    for (int t = 0; t < 9; t++)
      for (int p = 0; p < 16; p++) g_sram[kSaveTourMedals + 16 * t + p] = uint8_t(p == kProfile ? medal(t) : 0xD0);
    g_sram[kSavePickedClass] = 0xEE;
    poke(CurPlayer, {kProfile, 0x00});
    poke(kMenuP1Profile, {kProfile, 0x00});
    poke(CurTour, {s.tour, 0x00});
    poke(CurTrack, {uint8_t(5 * s.tour + 2), 0x00});
    poke(MenuChoice, {0x07, 0xA5});
    poke(MenuMoveLatch, {s.latch});
    poke(ScreenResult, {s.screen_result});
    poke(MenuSpriteAnimState, {3});
    wram(MenuSpriteAttr(119)) = 0xF5;
    wram(MenuSpriteAttr(127)) = 0x8A;
  }
  std::vector<uint16_t> texts() const {
    std::vector<uint16_t> v;
    for (uint32_t i = 0; i < wram16(kTextLogBytes); i += 2) v.push_back(wram16(kTextLog + i));
    return v;
  }
  std::vector<std::pair<uint8_t, uint16_t>> badges() const {
    std::vector<std::pair<uint8_t, uint16_t>> v;
    for (uint32_t i = 0; i < wram16(kBadgeLogBytes); i += 4)
      v.push_back({uint8_t(wram16(kBadgeLog + i)), wram16(kBadgeLog + i + 2)});
    return v;
  }
  int sound_pairs(uint16_t first, uint16_t second) const {
    const std::vector<uint16_t> s = sounds();
    int n = 0;
    for (size_t i = 0; i + 1 < s.size(); i++) n += s[i] == first && s[i + 1] == second;
    return n;
  }
  int confirm_cues() const { return sound_pairs(0x083F, 0x0204); }
  int toggle_cues() const { return sound_pairs(0x083F, 0x0206); }
  uint8_t slot() { return wram(MenuChoice); }
  // P with m = 1, x = 0 and the given flags (N, V, Z, C).
  void flags(uint8_t nvzc) {
    cpu().P = uint8_t(0x20 | (nvzc & 0xC3));
    cpu_p_to_mirrors(&cpu());
  }
  uint8_t nvzc() { return uint8_t(cpu().flag_n << 7 | cpu().flag_v << 6 | cpu().flag_z << 1 | cpu().flag_c); }
};

// ---------------------------------------------------------------- the tour picker

struct MoveCase {
  const char* what;
  uint8_t tour, tier, latch;
  std::vector<uint16_t> pads;  // one a loop pass (the set-up's pass first)
  uint8_t slot;                // MenuChoice's low byte at the exit
  uint8_t aim;                 // the slot whose cursor targets stand ($FF: not checked)
  int result;                  // A's low byte
  int cues;                    // cursor cues
  uint8_t latch_after;
};
const MoveCase kMoves[] = {
    {"up from 0 asks entry 14 and is refused; the press stores $08 alone", 0, 3, 0xB3, {0, kUp | kA}, 0, 0, 0x01, 0,
     0x08},
    {"up from 1 asks entry 15 and is refused", 1, 3, 0, {0, kUp | kA}, 1, 1, 0x01, 0, 0x08},
    {"down from 8 lands on 9 with two cues; confirmed as tour 8", 8, 3, 0, {0, kDown, kA}, 8, 9, 0x01, 2, 0x00},
    {"down from 8, then cancel on 9", 8, 3, 0, {0, kDown, kY}, 9, 9, 0xFF, 2, 0x00},
    {"down from 9 that entry 11 admits stores 11", 9, 3, 0, {0, kSelect, kY}, 11, 0xFF, 0xFF, 2, 0x00},
    {"down refused: two rows down is locked", 1, 0, 0, {0, kDown, kY}, 1, 1, 0xFF, 0, 0x00},
    {"right from 8 reaches 9", 8, 3, 0, {0, kRight, kY}, 9, 9, 0xFF, 1, 0x00},
    {"right refused onto a locked slot", 2, 0, 0, {0, kRight, kY}, 2, 2, 0xFF, 0, 0x00},
    {"right on an odd slot does nothing", 3, 1, 0, {0, kRight, kY}, 3, 3, 0xFF, 0, 0x00},
    {"left from 9 reaches 8", 9, 3, 0, {0, kLeft, kY}, 8, 8, 0xFF, 1, 0x00},
    {"left on an even slot does nothing", 4, 1, 0, {0, kLeft, kY}, 4, 4, 0xFF, 0, 0x00},
    {"left and right on an odd slot: out and back in one pass", 1, 0, 0, {0, kLeft | kRight, kY}, 1, 1, 0xFF, 2, 0x00},
    {"up with Select: up, then down, every pass", 4, 3, 0, {0, kUp | kSelect, kUp | kSelect, kY}, 4, 4, 0xFF, 6, 0x00},
    {"a held up moves once", 6, 3, 0, {0, kUp, kUp, kUp, kUp | kY}, 4, 4, 0xFF, 1, 0x08},
    {"confirm and cancel together: the choice", 4, 3, 0, {0, kA | kY}, 4, 4, 0x01, 0, 0x00},
    {"confirm held from the start", 5, 3, 0, {kA}, 5, 5, 0x01, 0, 0x00},
    {"a latch left set blocks the first press until a release", 4, 3, 0x08, {0, kUp, kUp, 0, kUp, kY}, 2, 2, 0xFF, 1,
     0x00},
    {"a release keeps the other latch bits", 4, 3, 0xBC, {0, kY}, 4, 4, 0xFF, 0, 0xB0},
};

TEST_F(TourPickerTest, TheCursorMovesAsThePadsAndTheUnlocksAllow) {
  for (const MoveCase& c : kMoves) {
    SCOPED_TRACE(c.what);
    boot();
    prepare({.tier = c.tier, .tour = c.tour, .latch = c.latch});
    passes(c.pads);
    const GuestResult r = run(row_call(kMenu_PickTour));
    ASSERT_EQ(r.result, 0u);
    EXPECT_EQ(uint8_t(cpu().A), c.result);
    EXPECT_EQ(slot(), c.slot);
    EXPECT_EQ(wram(MenuChoice + 1), 0xA5) << "the high byte is never written";
    if (c.aim != 0xFF) {  // 11 has no entry: its targets are the bytes behind the table
      EXPECT_EQ(wram16(MenuCursorTargetX), cursor_x(c.aim));
      EXPECT_EQ(wram16(MenuCursorTargetY), cursor_y(c.aim));
    }
    EXPECT_EQ(cursor_sounds(), c.cues);
    EXPECT_EQ(wram(MenuMoveLatch), c.latch_after);
    // The start slot was unlocked: CurTrack went to its tour's first track.
    EXPECT_EQ(wram16(CurTrack), 5 * c.tour);
    if (c.result == 0x01) {
      EXPECT_EQ(wram16(CurTour), c.slot);
      EXPECT_EQ(g_sram[kSavePickedClass], medal(c.slot));
    } else {
      EXPECT_EQ(wram16(CurTour), c.tour) << "a cancel leaves CurTour";
      EXPECT_EQ(g_sram[kSavePickedClass], 0xEE);
    }
    // Both exits: the cursor unmirrored (only bit 6), sprites 0-11 off screen.
    EXPECT_EQ(wram(MenuSpriteAttr(119)), 0xB5);
    EXPECT_EQ(wram(MenuSpriteAttr(127)), 0x8A);
    for (int b = 0; b < 3; b++) EXPECT_EQ(wram(MenuSpriteHigh(4 * b)), 0x55);
    EXPECT_EQ(wram(MenuSpriteHigh(12)), 0x00) << "sprites 12 on untouched";
    // The caller's P: m = 1, x = 0 as it came, and the flags too.
    EXPECT_EQ(cpu().m, 1);
    EXPECT_EQ(cpu().x, 0);
    EXPECT_EQ(cpu().S, 0x01FF);
  }
}

// The caller's P comes back whole, whatever it was; only A's low byte says
// what happened.
TEST_F(TourPickerTest, TheCallersFlagsComeBackAndALowByteTellsTheExit) {
  for (const uint16_t pad : {kA, kY}) {
    for (const uint8_t flags : {0x00, 0xC3}) {
      SCOPED_TRACE(testing::Message() << "pad " << pad << " flags " << int(flags));
      boot();
      prepare({.tour = 2});
      passes({pad});
      this->flags(flags);
      run(row_call(kMenu_PickTour));
      EXPECT_EQ(uint8_t(cpu().A), pad == kA ? 0x01 : 0xFF);
      EXPECT_EQ(nvzc(), flags);
      EXPECT_EQ(cpu().m, 1);
      EXPECT_EQ(cpu().x, 0);
    }
  }
}

// The long stub: the same screen from a JSL, back by RTL with the
// picker's A.
TEST_F(TourPickerTest, TheLongStubRunsThePickerAndReturnsLong) {
  for (const uint16_t pad : {kA, kY}) {
    SCOPED_TRACE(pad == kA ? "chosen" : "cancelled");
    boot();
    prepare({.tour = 3});
    passes({0, kRight, pad});
    run(row_call(kMenu_RunE53AL, 3));
    EXPECT_EQ(uint8_t(cpu().A), pad == kA ? 0x01 : 0xFF);
    EXPECT_EQ(slot(), 3);
    EXPECT_EQ(cpu().S, 0x01FF);
    EXPECT_EQ(cpu().PB, 0x00) << "back in the caller's bank";
  }
}

// Tour 8's class is the profile's SaveProfileClass byte, the row after the
// 128 bytes of SaveTourMedals.
TEST_F(TourPickerTest, TourEightTakesItsClassFromTheProfileClassRow) {
  prepare({.tour = 9});
  g_sram[0x071C + kProfile] = 0x02;  // SaveProfileClass
  passes({kA});
  run(row_call(kMenu_PickTour));
  EXPECT_EQ(wram(CurTour), 8);
  EXPECT_EQ(slot(), 8);
  EXPECT_EQ(g_sram[kSavePickedClass], 0x02);
}

// Every pass: the cursor flipped on even slots (not 8), the icons' tile.
TEST_F(TourPickerTest, EachPassSetsTheFlipAndTheIconTiles) {
  for (const uint8_t tour : {4, 5, 8}) {
    boot();
    prepare({.tour = tour});
    poke(MenuSpriteAnimState, {6});
    wram(MenuSpriteTile(9)) = 0x3E;
    passes({0, 0, 0, kY});
    run(row_call(kMenu_PickTour));
    for (int i = 0; i < 9; i++) EXPECT_EQ(wram(MenuSpriteTile(i)), icon_tile(6)) << "sprite " << i;
    EXPECT_EQ(wram(MenuSpriteTile(9)), 0x3E) << "sprite 9 untouched";
    // OAM, uploaded by the last pass's pad latch, shows the flip of that pass.
    const bool flipped = tour % 2 == 0 && tour != 8;
    EXPECT_EQ(oam_byte(4 * 119 + 3) & 0x40, flipped ? 0x40 : 0) << "tour " << int(tour);
    EXPECT_EQ(oam_byte(4 * 127 + 3) & 0x40, flipped ? 0x40 : 0) << "tour " << int(tour);
  }
}

// A pending promotion in one-player mode: drawn one tier down, slid in, then
// the new tier drawn and shown at once with the confirm cue - a cancel keeps
// it. Elsewhere: nothing of the kind, no icons, the best tier of all.
TEST_F(TourPickerTest, APromotionIsRevealedInOnePlayerModeOnly) {
  struct Case {
    const char* what;
    Start start;
    uint16_t pad;
    std::vector<uint16_t> texts;
    uint8_t tier_after, promoted_after;
    int cues, shown_maps;
    bool icons;
    char slide;
  };
  const Case cases[] = {
      {"tier 2 reached, chosen", {.mode = 1, .tier = 2, .tour = 1, .screen_result = 2, .promoted = 2}, kA,
       {kTier1, kBase, kTier2, kTier1, kBase}, 2, 0, 1, 1, true, 'F'},
      {"tier 3 reached, cancelled", {.mode = 1, .tier = 3, .tour = 1, .promoted = 3}, kY,
       {kTier2, kTier1, kBase, kTier2, kTier1, kBase, kTier3}, 3, 0, 1, 1, true, 'B'},
      {"tier 1 reached", {.mode = 1, .tier = 1, .tour = 0, .promoted = 1}, kY, {kBase, kTier1, kBase}, 1, 0, 1, 1, true,
       'B'},
      {"nothing pending", {.mode = 1, .tier = 1, .tour = 0}, kY, {kTier1, kBase}, 1, 0, 0, 0, true, 'B'},
      {"two-player mode: the byte stays, the best tier counts",
       {.mode = 2, .tier = 0, .tour = 0, .promoted = 2, .other_tier = 2}, kY, {kTier2, kTier1, kBase}, 0, 2, 0, 0,
       false, 'B'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    prepare(c.start);
    for (int i = 0; i < 9; i++) wram(MenuSpriteX(i)) = 0xE1;
    passes({c.pad});
    run(row_call(kMenu_PickTour));
    EXPECT_EQ(texts(), c.texts);
    EXPECT_EQ(g_sram[kSaveProfileTier + kProfile], c.tier_after);
    EXPECT_EQ(g_sram[kSavePromoted + kProfile], c.promoted_after);
    EXPECT_EQ(confirm_cues(), c.cues);
    EXPECT_EQ(wram(kShownMapCount), c.shown_maps);
    if (c.shown_maps) {
      EXPECT_EQ(wram16(kShownMapAddr), wram16(BgFrontVramAddr)) << "the map on screen";
    }
    EXPECT_EQ(wram(kSlideMark), c.slide);
    EXPECT_EQ(wram(MenuSpriteX(0)) != 0xE1, c.icons) << "the icons placed";
    EXPECT_EQ(uint8_t(cpu().A), c.pad == kA ? 0x01 : 0xFF);
  }
}

// ---------------------------------------------------------------- the tour list and the unlock test

TEST_F(TourPickerTest, TheTourListDrawsTheTextsAndBadgesOfTheTier) {
  struct Case {
    uint8_t tier;
    std::vector<uint16_t> texts;
  };
  const Case cases[] = {{0, {kBase}},
                        {1, {kTier1, kBase}},
                        {2, {kTier2, kTier1, kBase}},
                        {3, {kTier2, kTier1, kBase, kTier3}},
                        {7, {kTier2, kTier1, kBase, kTier3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tier " << int(c.tier));
    boot();
    prepare({.mode = 1, .tier = c.tier, .tour = 0});
    poke(CurTrack, {23, 0});
    poke(CurTour, {0x00, 0x3C});
    run(row_call(kMenu_DrawTourList));
    EXPECT_EQ(texts(), c.texts);
    std::vector<std::pair<uint8_t, uint16_t>> want;
    for (int t = 7; t >= 0; t--) want.push_back({uint8_t(t), badge_place(t)});
    if (c.tier >= 3) want.push_back({8, badge_place(8)});
    EXPECT_EQ(badges(), want);
    EXPECT_EQ(wram16(CurTrack), 20) << "the first track of its tour";
    EXPECT_EQ(wram16(CurTour), 0x3C00) << "unlocked: CurTour kept";
    EXPECT_EQ(wram(kPaletteCount), 1);
    EXPECT_EQ(wram16(TilemapBuffer + 0x0100), 0x004C) << "the buffer cleared";
    EXPECT_EQ(vram(TileBlockVram) & 0xFF, kTilesA & 0xFF) << "tile block A";
    EXPECT_EQ(cpu().Y, 0xFFFF);
    EXPECT_EQ(cpu().m, 1);
  }
}

TEST_F(TourPickerTest, ALockedTourMakesTrackZeroCurrent) {
  prepare({.mode = 1, .tier = 1, .tour = 6});
  poke(CurTrack, {33, 0x01});
  g_sram[kSaveTrackNumber] = 33;
  run(row_call(kMenu_DrawTourList));
  EXPECT_EQ(wram16(CurTrack), 0);
  EXPECT_EQ(wram16(CurTour), 0);
  EXPECT_EQ(g_sram[kSaveTrackNumber], 0);
}

TEST_F(TourPickerTest, TheUnlockTestReadsTheLowFourBitsAndHandsABack) {
  rom().put8(TourUnlockTierTable + 14, 2);  // past the table: index 14 read all the same
  struct Case {
    uint16_t a;
    uint8_t tier;
    bool open;
  };
  const Case cases[] = {{0x0000, 0, true},  {0x0003, 0, false}, {0x0003, 1, true}, {0x0010, 0, true},
                        {0x7713, 1, true},  {0x00FE, 2, true},  {0x00FE, 1, false}, {0x00FF, 3, false},
                        {0x000B, 3, true},  {0x000A, 2, false}};
  for (const Case& c : cases) {
    for (const uint8_t flags : {0x00, 0xC1}) {
      SCOPED_TRACE(testing::Message() << std::hex << "A $" << c.a << " tier " << int(c.tier) << " flags " << int(flags));
      boot();
      prepare({.mode = 1, .tier = c.tier});
      cpu().A = c.a;
      const uint8_t in = uint8_t(flags | (c.open ? 0 : 0x02));  // Z the other way in
      this->flags(in);
      run(row_call(kMenu_CheckTourUnlocked));
      EXPECT_EQ(cpu().flag_z, c.open ? 1 : 0);
      EXPECT_EQ(nvzc() & 0xC1, flags & 0xC1);
      EXPECT_EQ(cpu().A, c.a);
      EXPECT_EQ(cpu().X, c.a & 0x000F);
      EXPECT_EQ(cpu().m, 1);
      EXPECT_EQ(cpu().x, 0);
    }
  }
}

// ---------------------------------------------------------------- the sprite helpers

TEST_F(TourPickerTest, TheFlipClearRoutineChangesBitSixOnlyAndKeepsAAndP) {
  for (const uint8_t attr : {0xFF, 0x40, 0xBF, 0x00, 0x7E}) {
    for (const bool m8 : {true, false}) {
      SCOPED_TRACE(testing::Message() << std::hex << "attr $" << int(attr) << (m8 ? " m = 1" : " m = 0"));
      boot();
      menu_state();
      wram(MenuSpriteAttr(119)) = attr;
      wram(MenuSpriteAttr(127)) = uint8_t(attr ^ 0x15);
      wram(MenuSpriteAttr(118)) = 0x40;
      flags(0x81);
      widths(m8, false);
      cpu().A = 0x9A7C;
      // m = 0 has no native variant: the interpreter runs it.
      run(m8 ? row_call(kOam_ClearCursorHFlip) : Call{kOam_ClearCursorHFlip.addr24, nullptr});
      EXPECT_EQ(wram(MenuSpriteAttr(119)), attr & 0xBF);
      EXPECT_EQ(wram(MenuSpriteAttr(127)), (attr ^ 0x15) & 0xBF);
      EXPECT_EQ(wram(MenuSpriteAttr(118)), 0x40);
      EXPECT_EQ(cpu().A, 0x9A7C);
      EXPECT_EQ(cpu().m, m8 ? 1 : 0);
      EXPECT_EQ(nvzc(), 0x81);
    }
  }
}

TEST_F(TourPickerTest, TheIconTileFillsTheNineTileBytes) {
  for (const uint8_t step : {0, 5, 7}) {
    SCOPED_TRACE(int(step));
    boot();
    menu_state();
    for (uint32_t i = 0; i < 40; i++) wram(MenuOamBuffer + i) = uint8_t(0x80 + i);
    poke(MenuSpriteAnimState, {step, 0x13});
    cpu().A = 0xFFFF;
    run(row_call(kMenu_ApplyCycledSpriteColor));
    for (uint32_t i = 0; i < 40; i++)
      EXPECT_EQ(wram(MenuOamBuffer + i), i % 4 == 2 && i < 36 ? icon_tile(step) : uint8_t(0x80 + i)) << i;
    EXPECT_EQ(cpu().A, icon_tile(step));
    EXPECT_EQ(cpu().X, step);
    EXPECT_EQ(cpu().flag_n, icon_tile(step) >> 7);
    EXPECT_EQ(cpu().m, 1);
  }
}

// ---------------------------------------------------------------- the track picker

struct TrackStart {
  uint8_t mode = 1, tour = 2, track = 10, picked_class = 0, screen_result = 1;
  std::array<uint8_t, 5> results{};  // the result bytes of the tour's tracks
  uint16_t flags = 0, tour_pick = 0x1234;
};

class TrackPickerTest : public TourPickerTest {
 protected:
  void prepare_track(const TrackStart& s) {
    prepare({.mode = s.mode, .tier = 3, .tour = s.tour, .screen_result = s.screen_result});
    poke(CurTrack, {s.track, 0x00});
    g_sram[kSavePickedClass] = s.picked_class;
    for (int i = 0; i < 50; i++) g_sram[kSaveTierResults + i] = 0;
    for (size_t i = 0; i < 5; i++) g_sram[kSaveTierResults + 5 * s.tour + i] = s.results[i];
    sram16(0x0742, s.flags);  // SaveFlags
    sram16(kSaveTourPick, s.tour_pick);
    g_sram[kSaveTrackNumber] = 0x77;
    for (int i = 64; i < 80; i++)
      for (int f = 0; f < 4; f++) wram(MenuSprite(uint8_t(i), uint8_t(f))) = 0xAB;
    for (int b = 0; b < 6; b++) wram(MenuSpriteHigh(4 * b)) = 0;
    for (int b = 0; b < 4; b++) wram(MenuSpriteHigh(64 + 4 * b)) = 0;
  }
};

TEST_F(TrackPickerTest, TheStartingItemIsTheFirstUnwonFromCurTrack) {
  struct Case {
    const char* what;
    TrackStart start;
    std::vector<uint8_t> old_tour;  // the results of CurTrack's tour when it is another
    uint8_t track;                  // picked with confirm held
  };
  const Case cases[] = {
      {"13 of tour 2: items 3 won, 4 open", {.tour = 2, .track = 13, .results = {1, 1, 0, 1, 0}}, {}, 14},
      {"10 of tour 2: items 0, 1 won", {.tour = 2, .track = 10, .results = {1, 1, 0, 1, 0}}, {}, 12},
      {"14 won: the search wraps to item 0 of the tour", {.tour = 2, .track = 14, .results = {0, 1, 1, 1, 1}}, {}, 10},
      {"after a change of tour the old tour's bytes lead", {.tour = 4, .track = 10, .results = {0, 0, 0, 0, 0}},
       {1, 0, 0, 0, 0}, 21},
      {"the old tour all won: the new tour's bytes from 0", {.tour = 4, .track = 12, .results = {1, 1, 0, 0, 0}},
       {1, 1, 1, 1, 1}, 22},
      {"tour 7 item 3", {.tour = 7, .track = 38, .results = {1, 1, 1, 0, 1}}, {}, 38},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    prepare_track(c.start);
    for (size_t i = 0; i < c.old_tour.size(); i++) g_sram[kSaveTierResults + c.start.track / 5 * 5 + i] = c.old_tour[i];
    passes({kA});
    run(row_call(kMenu_PickTrack));
    EXPECT_EQ(wram16(CurTrack), c.track);
    EXPECT_EQ(g_sram[kSaveTrackNumber], c.track);
    EXPECT_EQ(wram(CurTour), c.track / 5) << "made current";
    EXPECT_EQ(wram16(MenuChoice), c.track % 5);
  }
}

TEST_F(TrackPickerTest, TheScreenDiffersByModeAndClass) {
  struct Case {
    const char* what;
    TrackStart start;
    std::vector<uint16_t> texts;
    uint16_t items;
    bool marks;
  };
  const Case cases[] = {
      {"one-player, class 0", {.mode = 1, .picked_class = 0, .results = {0, 1, 0, 0x80, 0}},
       {kHeader, kList, kClass0}, 5, true},
      {"one-player, class 1", {.mode = 1, .picked_class = 1}, {kHeader, kList, kClass1}, 5, true},
      {"one-player, class 2", {.mode = 1, .picked_class = 2}, {kHeader, kList, kClass2}, 5, true},
      {"one-player, class 255", {.mode = 1, .picked_class = 255}, {kHeader, kList, kClass2}, 5, true},
      {"two-player", {.mode = 2, .picked_class = 1, .results = {1, 1, 1, 1, 0}}, {kHeader, kList}, 4, false},
  };
  // The marks' high bits as the list menu starts (the exit hides them), in
  // the interpreter's run.
  static uint8_t high[2];
  on_instruction(0x00BA55, [](CpuState*, uint32_t) {
    high[0] = g_ram[0x0C10];
    high[1] = g_ram[0x0C11];
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    prepare_track(c.start);
    passes({kY});
    high[0] = high[1] = 0xEE;
    run({kMenu_PickTrack.addr24, nullptr, 2, 0, false});
    EXPECT_EQ(texts(), c.texts);
    EXPECT_EQ(wram16(MenuItemCount), c.items);
    EXPECT_EQ(wram16(MenuItemTable), TrackItemTable & 0xFFFF);
    // The header: text command $FC 4, then the tour's name.
    EXPECT_EQ(wram(NameBuffer), 0xFC);
    EXPECT_EQ(wram(NameBuffer + 1), 0x04);
    EXPECT_EQ(wram(NameBuffer + 2), c.start.tour);
    for (int k = 0; k < 5; k++) EXPECT_EQ(wram16(HolderArg + 2 * k), 5 * c.start.tour + k);
    std::vector<std::pair<uint8_t, uint16_t>> want;
    for (int i = 11; i >= 0; i--) want.push_back({c.start.tour, track_badge_place(i)});
    EXPECT_EQ(badges(), want);
    for (int k = 0; k < 5; k++) {
      SCOPED_TRACE(k);
      const int s = 64 + k;
      if (c.marks) {
        EXPECT_EQ(wram(MenuSpriteX(s)), 0xC6);
        EXPECT_EQ(wram(MenuSpriteY(s)), 0x50 + 0x11 * (4 - k));
        EXPECT_EQ(wram(MenuSpriteAttr(s)), 0x17);  // the tile is the list's sprite cycle's
      } else {
        EXPECT_EQ(wram(MenuSpriteX(s)), 0xAB);
      }
    }
    if (c.marks) {
      // Shown for the won tracks only (1 and 3: $80 counts as won).
      uint8_t want_high[2] = {0x00, 0x54};
      for (int p = 0; p < 5; p++)
        if (!c.start.results[size_t(p)])
          want_high[p / 4] |= uint8_t(1 << (2 * (p % 4)));
      EXPECT_EQ(high[0], want_high[0]);
      EXPECT_EQ(high[1], want_high[1]);
    } else {
      EXPECT_EQ(high[0], 0x00) << "left as it was";
      EXPECT_EQ(high[1], 0x00);
    }
    for (int b = 0; b < 4; b++) EXPECT_EQ(wram(MenuSpriteHigh(64 + 4 * b)), 0x55) << "hidden at the exit";
    for (int b = 0; b < 6; b++) EXPECT_EQ(wram(MenuSpriteHigh(4 * b)), 0x55) << "sprites 0-23 hidden";
  }
}

TEST_F(TrackPickerTest, BothExitsConsumeTheFlagAndCancelKeepsTheTrack) {
  struct Case {
    const char* what;
    uint16_t pad;
    uint16_t flags;
    uint8_t screen_result;
    uint16_t tour_pick;
    char slide;
  };
  const Case cases[] = {
      {"pick, flag clear", kA, 0x0001, 1, 0x1203, 'F'}, {"pick, flag set", kA, 0x9003, 0, 0x1202, 'F'},
      {"cancel, flag set", kY, 0x1000, 2, 0x1202, 'B'}, {"cancel, flag clear", kY, 0x0000, 3, 0x1203, 'F'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    prepare_track({.mode = 2, .tour = 3, .track = 17, .screen_result = c.screen_result, .flags = c.flags});
    passes({c.pad});
    run(row_call(kMenu_PickTrack));
    EXPECT_EQ(sram16(kSaveTourPick), c.tour_pick);
    EXPECT_EQ(sram16(0x0742), c.flags & 0xEFFF);
    EXPECT_EQ(wram(kSlideMark), c.slide);
    EXPECT_EQ(g_sram[kSavePickerFlag], 0);
    if (c.pad == kA) {
      EXPECT_EQ(wram16(CurTrack), 17);
      EXPECT_EQ(g_sram[kSaveTrackNumber], 17);
    } else {
      EXPECT_EQ(wram16(CurTrack), 17);
      EXPECT_EQ(g_sram[kSaveTrackNumber], 0x77) << "nothing made current";
    }
    EXPECT_EQ(vram(TileBlockVram) & 0xFF, kTilesA & 0xFF) << "tile set A back";
    EXPECT_EQ(cpu().m, 1);
    EXPECT_EQ(cpu().x, 0);
    EXPECT_EQ(cpu().S, 0x01FF);
  }
}

// The class item (5, one-player mode): one step a press, the list going on
// with the cursor there; the screen ends with a track or a cancel.
TEST_F(TrackPickerTest, TheClassItemStepsOncePerPress) {
  prepare_track({.mode = 1, .tour = 2, .track = 10, .picked_class = 0});
  g_sram[kSaveTourMedals + 16 * 2 + kProfile] = 2;
  // Up from item 0 wraps to 5; A held four passes, released, pressed again.
  passes({0, 0, 0, kUp, 0, kA, kA, kA, kA, 0, 0, kA, kA, kA, 0, 0, kY});
  run(row_call(kMenu_PickTrack));
  EXPECT_EQ(g_sram[kSavePickedClass], 2);
  EXPECT_EQ(toggle_cues(), 2);
  EXPECT_EQ(wram(MenuChoice), 5);
  EXPECT_EQ(g_sram[kSaveTrackNumber], 0x77) << "cancelled";
  const std::vector<uint16_t> t = texts();
  ASSERT_EQ(t.size(), 5u);
  EXPECT_EQ(t[3], kClass1);
  EXPECT_EQ(t[4], kClass2);
}

// ---------------------------------------------------------------- the class cycling

TEST_F(TrackPickerTest, TheClassStepsUpToTheMedalAndWraps) {
  struct Case {
    const char* what;
    uint8_t tour, medal, picked, latch;
    std::array<uint8_t, 5> results;
    int after;  // -1: nothing done
    uint16_t caption;
  };
  const Case cases[] = {
      {"tour 8", 8, 3, 0, 0, {}, -1, 0},
      {"a won track", 2, 3, 0, 0, {0, 0, 0, 0, 7}, -1, 0},
      {"latch set", 2, 3, 0, 1, {}, -1, 0},
      {"medal 0, class 0", 2, 0, 0, 0, {}, 0, kClass0},
      {"medal 1, class 0", 2, 1, 0, 0, {}, 1, kClass1},
      {"medal 1, class 1", 2, 1, 1, 0, {}, 0, kClass0},
      {"medal 2, class 1", 2, 2, 1, 0, {}, 2, kClass2},
      {"medal 2, class 2", 2, 2, 2, 0, {}, 0, kClass0},
      {"medal 3, class 2", 2, 3, 2, 0, {}, 0, kClass0},
      {"medal 3, class 1", 2, 3, 1, 0, {}, 2, kClass2},
      {"class 2 over medal 0", 2, 0, 2, 0, {}, 0, kClass0},
      {"class 255", 2, 3, 255, 0, {}, 0, kClass0},
      {"class 3 left by the tour picker", 2, 3, 3, 0, {}, 0, kClass0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    prepare_track({.mode = 1, .tour = c.tour, .picked_class = c.picked, .results = c.results});
    g_sram[kSaveTourMedals + 16 * c.tour + kProfile] = c.medal;
    g_sram[kSavePickerFlag] = c.latch;
    run(row_call(kMenu_CycleLeagueClass));
    if (c.after < 0) {
      EXPECT_EQ(g_sram[kSavePickedClass], c.picked);
      EXPECT_EQ(g_sram[kSavePickerFlag], c.latch);
      EXPECT_TRUE(texts().empty());
      EXPECT_EQ(toggle_cues(), 0);
      EXPECT_EQ(wram(kShownMapCount), 0);
    } else {
      EXPECT_EQ(g_sram[kSavePickedClass], c.after);
      EXPECT_EQ(g_sram[kSavePickerFlag], 1);
      EXPECT_EQ(texts(), std::vector<uint16_t>{c.caption});
      EXPECT_EQ(toggle_cues(), 1);
      EXPECT_EQ(wram(kShownMapCount), 1);
      EXPECT_EQ(wram16(kShownMapAddr), wram16(BgFrontVramAddr));
    }
    EXPECT_EQ(cpu().m, 1);
  }
}

// ---------------------------------------------------------------- native against the interpreter

// The return points inside the pickers find the routine's P on the stack:
// the deadline runs of the rows that start the bodies enter them.
TEST_F(TrackPickerTest, EveryRowMatchesTheInterpreterWithADeadlineAtEveryBlock) {
  const auto rows = FAMILY_ROWS(GAME_FAMILY_MenuTourPicker);
  std::vector<FamilyRow> starts;
  for (const FamilyRow& r : rows)
    if (!r.resume) starts.push_back(r);
  const auto at = rows_alike(starts, {.prepare = [&](const RowRun& r) {
                               prepare_track({.mode = 1, .tour = 2, .track = 12, .picked_class = 1, .screen_result = 2, .flags = 0x1000});
                               g_sram[kSavePromoted + kProfile] = 3;
                               g_sram[kSaveTourMedals + 16 * 2 + kProfile] = 2;
                               passes({0, 0, 0, kRight, 0, kDown, kUp, kA});
                               g_memsel = r.row.addr24 >> 23;
                             }});
  for (const char* row : {"Menu_PickTour", "Menu_PickTrack", "Menu_DrawTourList"}) {
    SCOPED_TRACE(row);
    for (const FamilyRow& r : rows)
      if (r.resume && std::string_view(r.name).rfind(std::string(row) + "_E", 0) == 0) {
        EXPECT_TRUE(at.at(row).count(r.addr24)) << "yielded at " << r.name;
      }
  }
}

// When every byte the first-item search reads is set (an edited save), the
// restart at CurTour's first track finds none either: the cursor starts on
// the tour's first track and the screen opens, natively and interpreted.
TEST_F(TrackPickerTest, TheScreenOpensWhenEveryTrackIsWon) {
  struct Case {
    const char* what;
    TrackStart start;
    bool old_tour_won;  // CurTrack lies in another tour, all of it won too
  };
  const Case cases[] = {
      {"CurTrack in the tour", {.mode = 1, .tour = 2, .track = 13, .results = {1, 1, 1, 1, 1}}, false},
      {"CurTrack in another tour", {.mode = 1, .tour = 4, .track = 12, .results = {1, 2, 0x80, 1, 1}}, true},
      {"two-player", {.mode = 2, .tour = 6, .track = 30, .results = {1, 1, 1, 1, 1}}, false},
  };
  for (const Case& c : cases)
    for (const bool native : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (native ? ", native" : ", interpreted"));
      boot();
      prepare_track(c.start);
      if (c.old_tour_won)
        for (int i = 0; i < 5; i++) g_sram[kSaveTierResults + c.start.track / 5 * 5 + i] = 1;
      passes({kA});
      // Under the frame scheduler, so that a search without an end shows as
      // a screen that never returns rather than a run that never ends.
      uint64_t deadline = kStart + kSnesClocksPerFrame;
      GuestResult r = run({kMenu_PickTrack.addr24, native ? row_call(kMenu_PickTrack).native : nullptr, 2, deadline});
      for (int frame = 0; frame < 600 && r.yielded; frame++) r = resume(deadline += kSnesClocksPerFrame);
      ASSERT_FALSE(r.yielded) << "the screen never returned";
      EXPECT_EQ(wram16(MenuChoice), 0);
      EXPECT_EQ(wram16(CurTrack), 5 * c.start.tour);
      EXPECT_EQ(g_sram[kSaveTrackNumber], 5 * c.start.tour);
    }
}

}  // namespace
