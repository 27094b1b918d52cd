// The time-race results table and the two-player champions screen on the
// menu cartridge, with the game's own frame wait, cursor, index helpers,
// percentage and table sorts, stand-ins for the text engine, the palette
// loads and the league result store: the
// table's rows over its sort cases, the player and record rows on their
// own, the champions' ranking, figures and frames; every row against the
// interpreter in both banks and deadlines resumed through the return
// points.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/memory_map.h"
#include "game/results/race_table.h"
#include "game/rom_tables.h"
#include "snes/snes.h"
#include "tests/game/menu_cartridge.h"

namespace {

using namespace menu_cart;



// Scores_StoreResult: X and Y noted, the calls counted.
constexpr uint16_t kStoreX = 0x1F10, kStoreY = 0x1F12, kStoreCalls = 0x1F14;
// REP #$30 makes A, X and Y 16 bits wide, so each store writes a whole word and INC counts in a
// word whatever widths the caller had. PHP and PLP give those widths back.
const char* const kStoreResult = "php\n rep #$30\n stx $1F10\n sty $1F12\n inc $1F14\n plp\n rts\n";

// What each DrawText call saw.
struct TextCall {
  // X at the call, which the tests compare with the low 16 bits of a text's address, or with $00FF
  // for the champions' template in RAM.
  uint16_t x;
  uint8_t db;
  // The words at $B2, $B4, $B6 and $B8 at the moment of the call. In the race table the first two
  // are the top row's profile and time. On the champions screen they are profile, wins of all
  // time, share won and wins since boot.
  uint16_t holder, b4, b6, b8;
  uint8_t rows[4];  // the champions' template bytes 2, 8, 15 and 21
  // The clock of the call, so that a text can be ordered against the palette loads, which carry
  // the same clock.
  uint64_t master;
};
// Global because the instruction hook is a plain function with no fixture to write to. The two
// prepare functions empty it; boot() is not relied on for that.
std::vector<TextCall> s_texts;
uint16_t ram16(uint32_t a) { return uint16_t(g_ram[a] | g_ram[a + 1] << 8); }
// The RAM copy of the template starts at $00FF, so its bytes 2, 8, 15 and 21 are at $0101, $0107,
// $010E and $0114. They have to be copied here, because the screen changes them from row to row
// and the end of the run shows just the last state.
void note_text(CpuState* cpu, uint32_t) {
  s_texts.push_back({cpu->X,
                     cpu->DB,
                     ram16(0xB2),
                     ram16(0xB4),
                     ram16(0xB6),
                     ram16(0xB8),
                     {g_ram[0x0101], g_ram[0x0107], g_ram[0x010E], g_ram[0x0114]},
                     cpu->master_cycles});
}

constexpr uint8_t kTemplateRows[4] = {0x04, 0x04, 0x06, 0xFF};  // bytes 2, 8, 15 and 21: 21 wraps
// The bytes not named in the switch differ from each other, $63 for byte 3 up to $79 for byte 25,
// so a copy that is shifted or cut short changes the data. Bytes 0 and 1 form a little-endian
// word.
uint8_t template_byte(int i) {
  switch (i) {
    case 0: return 0x40;  // the stand-in's cell index $0040
    case 1: return 0x00;
    case 2: return kTemplateRows[0];
    case 8: return kTemplateRows[1];
    case 15: return kTemplateRows[2];
    case 21: return kTemplateRows[3];
    default: return uint8_t(0x60 + i);
  }
}
// The high-table bytes of sprites 104-111 at every frame wait's sound call.
std::vector<uint8_t> s_parked;
// Each high-table byte holds two bits for each of four sprites, the lower one being the ninth bit
// of X. A byte of $55 moves all four off the screen. With the OR, $00 is recorded only when both
// bytes are clear, so one group still parked shows as $55.
void note_parked(CpuState*, uint32_t) { s_parked.push_back(uint8_t(g_ram[0x0C1A] | g_ram[0x0C1B])); }

uint8_t table_sprite_byte(int i) { return uint8_t(0x31 + 5 * i); }

constexpr uint16_t kTrack = 12;
// Two different profiles, neither of them 0, so swapped players or an index left at zero give a
// wrong profile, palette or best time.
constexpr uint8_t kP1 = 3, kP2 = 5;

class RaceTableTest : public MenuTest {
 protected:
  void SetUp() override {
    on_instruction(0x00C3AB, note_text);
    on_instruction(0x828035, note_parked);
    MenuTest::SetUp();
    const Asm816Options x16{false, true, true};
    code(0x00F877, kStoreResult, x16);
    // Texts for the stand-in: a cell index and a tile word each.
    rom().put16(ResultsTableText, 0x0041).put16(ResultsTableText + 2, 0x1111);
    rom().put16(ResultsP2Text, 0x0061).put16(ResultsP2Text + 2, 0x2222);
    rom().put16(ChampionTitleText, 0x0001).put16(ChampionTitleText + 2, 0x3333);
    for (int i = 0; i < 12; i++) rom().put8(ResultsTableSprites + i, table_sprite_byte(i));
    for (int i = 0; i < 26; i++) rom().put8(ChampionRowTemplate + i, template_byte(i));
    boot();
    menu_state();
    bound_runs(40ull * kSnesClocksPerFrame);
  }
  // Save RAM is addressed as the game sees it, in bank $77, while g_sram starts at offset 0. The
  // mask drops the bank: $770550 becomes offset $0550.
  static uint8_t& sbyte(uint32_t a) { return g_sram[a & 0xFFFF]; }
  void dp16(uint8_t d, uint16_t v) {
    wram(d) = uint8_t(v);
    wram(d + 1u) = uint8_t(v >> 8);
  }
  void ab16(uint16_t a, uint16_t v) {
    wram(a) = uint8_t(v);
    wram(a + 1u) = uint8_t(v >> 8);
  }
  std::vector<uint8_t> sram() const { return std::vector<uint8_t>(g_sram, g_sram + g_sram_size); }
  // Each profile has 50 words, one for each track. Profile 3 on track 12 is word 50 * 3 + 12 =
  // 162, so its best is 324 bytes behind the start of the table.
  static uint32_t best_of(uint8_t profile, uint16_t track) { return SavePlayerBests.a + 2 * (50 * profile + track); }
  // The colour loads in order: (first colour, resource) as the stand-in
  // writes them, with the clock of each.
  struct Load {
    uint8_t colour, resource;
    uint64_t master;
  };
  // A load is recognised by a write to $2121, the colour address, directly followed in the log by
  // an access to $2122, the colour data. The clock kept is that of the address write. Writing the
  // bound as i + 1 < size keeps an empty log from wrapping the unsigned size.
  std::vector<Load> loads() const {
    std::vector<Load> out;
    const auto& log = reg_log();
    for (size_t i = 0; i + 1 < log.size(); i++)
      if (log[i].kind == 'w' && log[i].address == 0x2121 && log[i + 1].address == 0x2122)
        out.push_back({log[i].value, log[i + 1].value, log[i].master});
    return out;
  }

  struct Race {
    uint16_t t1 = 5000, t2 = 6000;
    // The two words for player 2 are set apart because they steer different things: this one
    // decides whether a second row is drawn, while save_p2 decides what the league store receives
    // in Y.
    uint16_t menu_p2 = kP2;  // MenuP2Profile's word
    uint8_t save_p2 = kP2;   // SaveP2Profile
    uint16_t records[3] = {4000, 4500, 7000};
    // The profile that holds each record, in the order of records. The 16 lies outside the profile
    // range 0 to 15 and is still expected as an ordinary row with its own palette.
    uint8_t holders[3] = {2, 7, 16};
  };
  // The menus' state, a sealed-looking save image, the race and the
  // players' bests on the track at 59999.
  void prepare(const Race& r) {
    // The order matters: the save image is filled with a pattern first and the fields the table
    // reads are then written over it. A routine that reads a wrong address gets pattern bytes
    // instead of a plausible zero.
    menu_state();
    widths(false, false);
    for (uint32_t i = 0; i < g_sram_size; i++) g_sram[i] = uint8_t(i * 13 + 1);
    sram16(SaveP1RaceTime.a, r.t1);
    sram16(SaveP2RaceTime.a, r.t2);
    sbyte(SaveP2Profile.a) = r.save_p2;
    for (int p = 0; p < 3; p++) {
      // The three record tables are 100 bytes apart, 50 words each, and the three holder tables 50
      // bytes apart. For the second record on track 12 the time is at $77049E and the holder at
      // $77058E.
      sram16(0x770422 + 0x64 * p + 2 * kTrack, r.records[p]);
      sbyte(0x770550 + 0x32 * p + kTrack) = r.holders[p];
    }
    sram16(best_of(kP1, kTrack), 59999);
    // Values of 16 and above mean no second player. Their index would point behind the 16
    // profiles' bests, so nothing is written for them.
    if (r.menu_p2 < 16) sram16(best_of(uint8_t(r.menu_p2), kTrack), 59999);
    ab16(MenuP1Profile, kP1);
    ab16(MenuP2Profile, r.menu_p2);
    dp16(CurTrack, 0x0700 | kTrack);  // only the low byte is the track
    // The sprite buffer, 512 bytes and 32 high-table bytes, gets a pattern so that coordinates and
    // hidden bits left over from an earlier case cannot pass as drawn ones.
    for (uint16_t a = 0x0A00; a < 0x0C20; a++) wram(a) = uint8_t(a * 3);
    for (uint16_t a = 0x0151; a < 0x0171; a++) wram(a) = 0xEE;
    // The 20 bytes are five rows of two words. A row that is not drawn keeps $DDDD, which the
    // table test looks for behind the last row.
    for (uint8_t d = 0xB2; d < 0xC6; d++) wram(d) = 0xDD;
    // Leftovers in the palette colour and the row offset: the whole table has to set both itself
    // before the first row. Tests that call a single row write their own values after prepare().
    dp16(TableRowParam, 0x1234);
    dp16(EntryIndex, 0x5678);
    s_texts.clear();
    at_master(50 * kSnesClocksPerLine);
  }
  // Taking the array by reference with its size makes the compiler reject a list that is not 16
  // words long. Profile p gets 10 + p races and p wins, so the wins of all time name the profile
  // and the share is 100 * p / (10 + p), for example 60 for profile 15.
  void prepare_champions(const uint16_t (&session)[16]) {
    menu_state();
    for (uint32_t i = 0; i < g_sram_size; i++) g_sram[i] = uint8_t(i * 13 + 1);
    for (int p = 0; p < 16; p++) {
      sram16(SaveVsSessionWins.a + 2 * p, session[p]);
      sram16(SaveVsRecords.a + 4 * p, uint16_t(10 + p));  // races
      sram16(SaveVsRecords.a + 4 * p + 2, uint16_t(p));   // wins
    }
    // $54 is MVN and $6B is RTL; the two bytes between them are the bank operands. MVN leaves the
    // data bank at its destination bank, which matters to code that reads through DB after the
    // move.
    poke(RamMvnStub, {0x54, 0x11, 0x22, 0x6B});
    // The screen ends by waiting for a button, so the pad needs one scripted or the run would not
    // come back.
    pad_script({buttons_for(0x0080)}, {});
    s_texts.clear();
    s_parked.clear();
    at_master(50 * kSnesClocksPerLine);
  }
};

// ---------------------------------------------------------------- the table

enum Id : uint8_t { None = 0, P1 = 1, P2 = 2, R1 = 3, R2 = 4, R3 = 5 };

TEST_F(RaceTableTest, TheTableRanksTimesAndRecordsAndDrawsTheFirstFivePlaces) {
  struct Case {
    const char* what;
    Race race;
    Id order[5];     // the first five sorted ids
    // One byte covers sprites 96 to 99, two bits each. $11 hides 96 and 98, player 1's pair; $44
    // hides 97 and 99, player 2's pair; $55 hides all four and $00 shows them.
    uint8_t high18;  // $0C18: the markers of players with a new best shown
  };
  auto race = [](uint16_t t1, uint16_t t2, uint16_t menu_p2, uint8_t save_p2, uint16_t r1, uint16_t r2, uint16_t r3) {
    Race r;
    r.t1 = t1, r.t2 = t2, r.menu_p2 = menu_p2, r.save_p2 = save_p2;
    r.records[0] = r1, r.records[1] = r2, r.records[2] = r3;
    return r;
  };
  // In the first case 4000, 4100, 4500, 5200 and 6000 give R1, P2, R2, P1, R3. Where player 2 is
  // absent, the saved 1234 would win if it were used, yet the entry sorts behind the records.
  // Equal times do not come out in id order: three times 5000 give P1, R2, R1, and the cases pin
  // the order the game's sort leaves.
  const Case cases[] = {
      {"two players and three records below 60002",
       race(5200, 4100, kP2, kP2, 4000, 4500, 6000),
       {R1, P2, R2, P1, R3},
       0x00},
      {"one player: the second's entry fifth, not drawn",
       race(5000, 1234, 16, 16, 4000, 4500, 6000),
       {R1, R2, P1, R3, P2},
       0x44},
      {"league race without a rival", race(5000, 1234, 0xFF, 0xFF, 4000, 4500, 6000), {R1, R2, P1, R3, P2}, 0x44},
      {"player 1 without a time is fifth", race(60001, 5000, kP2, kP2, 4000, 4500, 6000), {R1, R2, P2, R3, P1}, 0x11},
      {"both without a time: after the records",
       race(60001, 60001, kP2, kP2, 4000, 4500, 6000),
       {R1, R2, R3, P1, P2},
       0x55},
      {"tie: player 1 before record 1", race(5000, 6000, kP2, kP2, 5000, 5500, 7000), {P1, R1, R2, P2, R3}, 0x00},
      {"tie: record 1 before player 2, record 3 after player 1",
       race(5000, 4000, kP2, kP2, 4000, 4500, 5000),
       {R1, P2, R2, P1, R3},
       0x00},
      {"tie of three, one player", race(5000, 1234, 16, 16, 5000, 5000, 6000), {P1, R2, R1, R3, P2}, 0x44},
      {"tie of four, one player", race(5000, 1234, 16, 16, 5000, 5000, 5000), {P1, R3, R1, R2, P2}, 0x44},
      {"a record of 65535 lets an empty entry in",
       race(5000, 1234, 16, 16, 4000, 4500, 65535),
       {R1, R2, P1, P2, None},
       0x44},
  };
  for (const Case& c : cases) {
    for (bool fast : {false, true}) {
      // Each case runs from a fresh boot in both banks. MEMSEL and DB are set after prepare(),
      // which resets the menu state.
      SCOPED_TRACE(testing::Message() << c.what << (fast ? ", bank $80" : ", bank $00"));
      boot();
      prepare(c.race);
      g_memsel = fast;
      cpu().DB = fast ? 0x80 : 0x00;
      const uint16_t s0 = cpu().S;
      ASSERT_EQ(run(row_call(fast ? kResults_ShowRaceTable_FastRom : kResults_ShowRaceTable)).result, 0u);
      EXPECT_EQ(cpu().S, s0);
      const bool second = c.race.menu_p2 < 16;
      // The sorted ids.
      for (int k = 0; k < 5; k++) EXPECT_EQ(wram16(SortParamA + 4 * k), c.order[k]) << "place " << k;
      // The drawn rows: profile and time words, palettes at $80 + 16 r.
      struct Row {
        uint16_t profile, time;
      };
      // The expected rows follow the sorted ids, but an absent second player and an empty entry
      // take no row. The last case sorts to R1, R2, P1, P2, None and so draws three rows, leaving
      // EntryIndex at 12 and TableRowParam at $B0.
      std::vector<Row> rows;
      for (Id id : c.order) {
        if (id == P1) rows.push_back({kP1, c.race.t1});
        if (id == P2 && second) rows.push_back({c.race.menu_p2, c.race.t2});
        if (id >= R1) rows.push_back({c.race.holders[id - R1], c.race.records[id - R1]});
      }
      EXPECT_EQ(wram16(EntryIndex), 4 * rows.size());
      EXPECT_EQ(wram16(TableRowParam), 0x0080 + 16 * rows.size());
      const std::vector<Load> l = loads();
      // One palette for each drawn row, then three fixed ones for the table at $D0, $E0 and $F0.
      // Five rows end at $C0, so the two groups cannot overlap.
      ASSERT_EQ(l.size(), rows.size() + 3);
      for (size_t r = 0; r < rows.size(); r++) {
        EXPECT_EQ(wram16(ResultsRowArgs + 4 * r), rows[r].profile) << "row " << r;
        EXPECT_EQ(wram16(ResultsRowArgs + 4 * r + 2), rows[r].time) << "row " << r;
        EXPECT_EQ(l[r].colour, 0x80 + 16 * r) << "row " << r;
        EXPECT_EQ(l[r].resource, rows[r].profile + 6) << "row " << r;
        EXPECT_EQ(frame_of(l[r].master), frame_of(l[0].master)) << "after the first wait";
        EXPECT_GE(line_of(l[r].master), 225u) << "in the vertical blank";
      }
      for (size_t r = rows.size(); r < 5; r++) EXPECT_EQ(wram16(ResultsRowArgs + 4 * r), 0xDDDD) << "row " << r;
      const Load table[3] = {{0xD0, 0x22, 0}, {0xE0, 0x21, 0}, {0xF0, 0x20, 0}};
      for (int k = 0; k < 3; k++) {
        const Load& got = l[rows.size() + k];
        EXPECT_EQ(got.colour, table[k].colour);
        EXPECT_EQ(got.resource, table[k].resource);
        EXPECT_EQ(frame_of(got.master), frame_of(l[0].master) + 1) << "after the second wait";
        EXPECT_GE(line_of(got.master), 225u);
      }
      // The sprites.
      const uint8_t ys[5] = {0x57, 0x6F, 0x87, 0x9F, 0xB7};
      for (int k = 0; k < 5; k++) {
        EXPECT_EQ(wram(MenuSpriteX(104 + k)), 0x78);
        EXPECT_EQ(wram(MenuSpriteY(104 + k)), ys[k]);
      }
      for (unsigned n = 96; n < 100; n++) {
        EXPECT_EQ(wram(MenuSpriteX(n)), 0xDB);
        EXPECT_EQ(wram(MenuSpriteAttr(n)), 0x1B);
      }
      EXPECT_EQ(wram(MenuSpriteHigh(96)), c.high18);
      EXPECT_EQ(wram(MenuSpriteHigh(100)), 0x00);
      EXPECT_EQ(wram(MenuSpriteHigh(104)), 0x00);
      // The lowest two bits belong to sprite 108, the fifth place. $54 shows it and parks 109 to
      // 111; without a second player there is no fifth row, so $55 parks it too.
      EXPECT_EQ(wram(MenuSpriteHigh(108)), second ? 0x54 : 0x55);
      // $40 is the ninth X bit of sprite 115 alone. The twelve bytes copied from the ROM fill
      // sprites 112 to 114, four bytes each, and leave 115 without data of its own, so it is
      // hidden.
      EXPECT_EQ(wram(MenuSpriteHigh(112)), 0x40);
      for (int i = 0; i < 12; i++) EXPECT_EQ(wram(MenuSpriteX(112) + i), table_sprite_byte(i)) << i;
      if (!second) {
        EXPECT_EQ(wram(MenuSpriteY(101)), 0xEF);
        EXPECT_EQ(wram(MenuSpriteY(103)), 0xEF);
      }
      // The texts after every row, with the rows' words in place.
      ASSERT_EQ(s_texts.size(), second ? 2u : 1u);
      EXPECT_EQ(s_texts[0].x, ResultsTableText & 0xFFFF);
      if (second) {
        EXPECT_EQ(s_texts[1].x, ResultsP2Text & 0xFFFF);
      }
      EXPECT_EQ(s_texts[0].holder, rows[0].profile);
      EXPECT_EQ(s_texts[0].b4, rows[0].time);
      // The league store.
      EXPECT_EQ(wram16(kStoreCalls), 1);
      EXPECT_EQ(wram16(kStoreX), c.race.t1);
      // The store gets $FFFF for the second time only when SaveP2Profile is $FF. With 16 the
      // stored 1234 is still handed over, although the table shows no row for it.
      EXPECT_EQ(wram16(kStoreY), c.race.save_p2 == 0xFF ? 0xFFFF : c.race.t2);
    }
  }
}

// Record 2 is 4500 by default as well, so four of the five times tie. There is no boot between the
// two calls: the bests written by the first call have to be in place for the second.
TEST_F(RaceTableTest, EqualTimesShowBothRowsAndASecondCallDrawsTheSameTable) {
  Race r;
  r.t1 = 4500;
  r.t2 = 4500;
  r.records[0] = 4500;
  prepare(r);
  ASSERT_EQ(run(row_call(kResults_ShowRaceTable_FastRom)).result, 0u);
  std::vector<uint16_t> first;
  for (int i = 0; i < 10; i++) first.push_back(wram16(ResultsRowArgs + 2 * i));
  EXPECT_EQ(first[1], 4500);
  EXPECT_EQ(first[3], 4500);
  EXPECT_EQ(first[5], 4500);
  EXPECT_EQ(wram(MenuSpriteHigh(96)), 0x00) << "both players' markers: new bests";
  // The table's sprites 96-115 and their high-table bytes (the frame waits
  // move the menu cursor's).
  auto table_sprites = [&] {
    // The 80 bytes of sprites 96 to 115 come first and their five high-table bytes behind them, so
    // index 80 is the byte with the players' markers.
    std::vector<uint8_t> out(&g_ram[MenuSpriteX(96)], &g_ram[MenuSpriteX(116)]);
    for (unsigned n = 96; n < 116; n += 4) out.push_back(wram(MenuSpriteHigh(n)));
    return out;
  };
  std::vector<uint8_t> oam = table_sprites();
  // The row words are cleared so that the second call has to write them again; otherwise the first
  // call's values would satisfy the comparison.
  for (uint8_t d = 0xB2; d < 0xC6; d++) wram(d) = 0;
  menu_state();
  widths(false, false);
  ASSERT_EQ(run(row_call(kResults_ShowRaceTable_FastRom)).result, 0u);
  for (int i = 0; i < 10; i++) EXPECT_EQ(wram16(ResultsRowArgs + 2 * i), first[i]) << i;
  EXPECT_EQ(wram(MenuSpriteHigh(96)), 0x55) << "the same times again: no new best, the markers hidden";
  // The first call lowered both bests from 59999 to 4500. The second compares 4500 with 4500,
  // which is not lower, so the markers are the one expected difference between the two sprite
  // images.
  oam[80] = 0x55;
  EXPECT_EQ(table_sprites(), oam);
  EXPECT_EQ(wram16(kStoreCalls), 2);
}

// ---------------------------------------------------------------- the player rows

TEST_F(RaceTableTest, PlayerRowsKeepTheBestPlaceTheirSpritesAndLoadTheirPalette) {
  struct Case {
    const char* what;
    bool p2;
    uint16_t entry;  // EntryIndex
    uint16_t time, best;
    // The row clears just its own player's bits: $55 becomes $44 for player 1, and $44 becomes $00
    // when player 2 follows.
    uint8_t high_before, high_after;
  };
  const Case cases[] = {
      {"player 1 equal to the best", false, 0, 4000, 4000, 0x55, 0x55},
      {"player 1 without a time", false, 4, 60001, 59999, 0x55, 0x55},
      {"player 1 lower", false, 8, 3999, 4000, 0x55, 0x44},
      {"player 2 lower after player 1's", true, 12, 100, 59999, 0x44, 0x00},
      {"player 2 higher", true, 16, 5000, 4999, 0x55, 0x55},
      {"player 2 race left", true, 0, 60002, 59999, 0x55, 0x55},
  };
  for (const Case& c : cases) {
    for (bool fast : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.what << (fast ? ", bank $80" : ", bank $00"));
      boot();
      prepare(Race{});
      ab16(MenuP1Profile, 0x2000 | kP1);  // the row's profile word whole, CurPlayer its low byte
      ab16(MenuP2Profile, 0x0100 | kP2);
      const uint8_t profile = c.p2 ? kP2 : kP1;
      sram16(c.p2 ? SaveP2RaceTime.a : SaveP1RaceTime.a, c.time);
      sram16(best_of(profile, kTrack), c.best);
      wram(MenuSpriteHigh(96)) = c.high_before;
      dp16(EntryIndex, c.entry);
      dp16(TableRowParam, 0x0080 + 4 * c.entry);
      // The whole save image is compared, with the lower of time and best written into the copy. A
      // time that is equal or higher writes the old value back into the expectation, so any change
      // at all fails.
      std::vector<uint8_t> expected = sram();
      const uint16_t best = c.time < c.best ? c.time : c.best;
      expected[best_of(profile, kTrack) & 0xFFFF] = uint8_t(best);
      expected[(best_of(profile, kTrack) + 1) & 0xFFFF] = uint8_t(best >> 8);
      g_memsel = fast;
      widths(false, false);
      const RoutineVariants& row =
          c.p2 ? (fast ? kResults_RowP2_FastRom : kResults_RowP2) : (fast ? kResults_RowP1_FastRom : kResults_RowP1);
      ASSERT_EQ(run(row_call(row)).result, 0u);
      EXPECT_EQ(sram(), expected) << "only a lower time becomes the best";
      EXPECT_EQ(wram(MenuSpriteHigh(96)), c.high_after);
      EXPECT_EQ(wram16(CurPlayer), profile);
      const unsigned r = c.entry / 4;
      // The players' sprites are interleaved: 96, 98, 100 and 102 for player 1, and 97, 99, 101
      // and 103 for player 2.
      const unsigned first = c.p2 ? 97 : 96;
      for (unsigned n : {first, first + 2, first + 4, first + 6})
        EXPECT_EQ(wram(MenuSpriteY(n)), 88 + 24 * r) << "sprite " << n;
      // Bits 1 to 3 of the attribute select the sprite palette, so adding 2 * r selects palette r.
      // Sprite palettes start at colour $80 with 16 colours each, which is the colour this row has
      // just loaded.
      EXPECT_EQ(wram(MenuSpriteAttr(first + 4)), 0x11 + 2 * r);
      EXPECT_EQ(wram(MenuSpriteAttr(first + 6)), 0x11 + 2 * r);
      EXPECT_EQ(wram16(ResultsRowArgs + c.entry), c.p2 ? 0x0100 | kP2 : 0x2000 | kP1);
      EXPECT_EQ(wram16(ResultsRowArgs + c.entry + 2), c.time);
      EXPECT_EQ(wram16(EntryIndex), c.entry + 4);
      EXPECT_EQ(wram16(TableRowParam), 0x0090 + 4 * c.entry);
      EXPECT_EQ(cgram(uint8_t(0x80 + 4 * c.entry)), profile + 6);
      EXPECT_EQ(cpu().m, 0);
      EXPECT_EQ(cpu().x, 0);
    }
  }
}

TEST_F(RaceTableTest, NoSecondPlayerAndTheEmptyEntryChangeNothingButCurPlayer) {
  struct Case {
    const char* what;
    bool none;
    uint16_t menu_p2;
  };
  for (const Case& c : {Case{"player 2 at 16", false, 0x0010}, Case{"player 2 at $FF", false, 0x00FF},
                        Case{"empty entry", true, 0x0003}}) {
    SCOPED_TRACE(c.what);
    boot();
    prepare(Race{});
    ab16(MenuP2Profile, c.menu_p2);
    sram16(SaveP2RaceTime.a, 100);
    dp16(EntryIndex, 8);
    dp16(TableRowParam, 0x00A0);
    // A value that no profile uses, so that a write to CurPlayer can be told from none. The
    // skipped player 2 row still stores the profile word there, while the empty entry leaves it
    // alone.
    dp16(CurPlayer, 0x4444);
    widths(false, false);
    GuestState before = capture();
    ASSERT_EQ(run(row_call(c.none ? kResults_RowNone : kResults_RowP2)).result, 0u);
    GuestState after = capture();
    EXPECT_EQ(wram16(CurPlayer), c.none ? 0x4444 : c.menu_p2);
    // The permitted differences are copied from the later state into the earlier one. After that
    // the two RAM images must be equal in every other byte.
    for (uint32_t a : {uint32_t(CurPlayer), uint32_t(CurPlayer) + 1}) before.wram[a] = after.wram[a];
    for (uint32_t a = 0x0100; a < 0x0200; a++) before.wram[a] = after.wram[a];  // the call's return address
    EXPECT_EQ(after.wram, before.wram);
    EXPECT_EQ(after.sram, before.sram);
    EXPECT_EQ(after.cgram, before.cgram);
    if (c.none) {
      EXPECT_EQ(cpu().Y, 0);
    }
  }
}

// ---------------------------------------------------------------- the record rows

TEST_F(RaceTableTest, RecordRowsAppendTheirHolderAndTimeAndStepThePlaceAndPalette) {
  struct Case {
    const char* what;
    uint16_t track;
    // The colour steps by $10 in the low byte alone. From $05D0 it goes through $E0, $F0, $00 and
    // $10 to $20 after five rows, and the high byte stays 5.
    uint16_t row_param;  // TableRowParam before the five rows
    const RoutineVariants* rows[5];
    uint16_t holders[5], times[5];
  };
  // Holders 4, 16, 9 at track 12; 11, 15, 0 at track 49 (the byte behind
  // SaveRecordHolder1's is SaveRecordHolder2's first).
  const Case cases[] = {
      {"track 12, from colour $80",
       12,
       0x0080,
       {&kResults_RowRecord1, &kResults_RowRecord2, &kResults_RowRecord3, &kResults_RowRecord1_FastRom,
        &kResults_RowRecord3_FastRom},
       {4, 16, 9, 4, 9},
       {1012, 2012, 3012, 1012, 3012}},
      {"track 49, the high byte kept and the colour wrapping",
       49,
       0x05D0,
       {&kResults_RowRecord1, &kResults_RowRecord1_FastRom, &kResults_RowRecord2, &kResults_RowRecord2_FastRom,
        &kResults_RowRecord3},
       {11, 11, 15, 15, 0},
       {1049, 1049, 2049, 2049, 3049}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    prepare(Race{});
    // Time and track are both readable in the value: 2049 is record 2 on track 49. Track 0 is
    // filled too, so a lost index gives a valid but different number.
    for (uint16_t t : {uint16_t(12), uint16_t(49), uint16_t(0)})
      for (int p = 0; p < 3; p++) sram16(0x770422 + 0x64 * p + 2 * t, uint16_t(1000 * (p + 1) + t));
    const uint8_t at12[3] = {4, 16, 9}, at49[3] = {11, 15, 0};
    for (int p = 0; p < 3; p++) {
      sbyte(0x770550 + 0x32 * p + 12) = at12[p];
      sbyte(0x770550 + 0x32 * p + 49) = at49[p];
    }
    // Track 49 is the last byte of a holder table. A 16-bit read there also fetches the next
    // table's first byte, here $77, so the row's holder word is 11 only if the high byte is
    // dropped.
    sbyte(0x770582) = 0x77;  // SaveRecordHolder2 of track 0, behind track 49's first holder
    sbyte(0x770550 + 0x32 * 2 + 49) = 0;
    sbyte(0x7705B4 + 50) = 0x66;  // the byte behind the third holder table
    dp16(CurTrack, c.track);
    dp16(EntryIndex, 0);
    dp16(TableRowParam, c.row_param);
    const std::vector<uint8_t> before = sram();
    for (int k = 0; k < 5; k++) {
      // Bit 23 of the address is the top bit of the bank, so MEMSEL is on for the rows in bank $80
      // and off for those in bank $00.
      g_memsel = c.rows[k]->addr24 >> 23;
      widths(false, false);
      ASSERT_EQ(run(row_call(*c.rows[k])).result, 0u);
      EXPECT_EQ(wram16(EntryIndex), 4 * (k + 1));
      // Nothing is reset between the five calls, so each row continues at the place and colour the
      // one before it left.
      EXPECT_EQ(cpu().X, 4 * (k + 1)) << "the new place in X";
    }
    for (int k = 0; k < 5; k++) {
      EXPECT_EQ(wram16(ResultsRowArgs + 4 * k), c.holders[k]) << "row " << k;
      EXPECT_EQ(wram16(ResultsRowArgs + 4 * k + 2), c.times[k]) << "row " << k;
      EXPECT_EQ(cgram(uint8_t(c.row_param + 16 * k)), c.holders[k] + 6) << "row " << k;
    }
    EXPECT_EQ(wram16(TableRowParam), (c.row_param & 0xFF00) | uint8_t(c.row_param + 0x50));
    EXPECT_EQ(sram(), before) << "no save-RAM write";
  }
}

TEST_F(RaceTableTest, TheRowPaletteLoadKeepsXAndTheWidthsAndUsesTheLowByteOfA) {
  for (bool fast : {false, true}) {
    SCOPED_TRACE(fast ? "bank $80" : "bank $00");
    boot();
    prepare(Race{});
    dp16(TableRowParam, 0x33F0);
    widths(false, false);
    // Only the 5 counts: 5 + 6 gives resource 11. The 1 in the high byte shows up as a wrong value
    // if the routine adds in 16 bits and uses the result whole.
    cpu().A = 0x0105;
    cpu().X = 0xBEEF;
    const uint8_t p0 = 0x41;  // carry and overflow set, 16-bit: back as they were
    set_p(p0);
    g_memsel = fast;
    ASSERT_EQ(run(row_call(fast ? kResults_LoadRowPalette_FastRom : kResults_LoadRowPalette)).result, 0u);
    const std::vector<Load> l = loads();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].colour, 0xF0);
    EXPECT_EQ(l[0].resource, 11);
    EXPECT_EQ(wram16(TableRowParam), 0x3300) << "the low byte wraps, the high byte stays";
    EXPECT_EQ(cpu().X, 0xBEEF);
    // The mask $7D leaves out N and Z, which pulling X sets from its value. $BEEF has its top bit
    // set, hence N afterwards.
    EXPECT_EQ(cpu().P & 0x7D, p0) << "the widths, carry and overflow back; N and Z from the pulled X";
    EXPECT_TRUE(cpu().flag_n);
  }
}

// ---------------------------------------------------------------- the champions

TEST_F(RaceTableTest, ChampionsRankByWinsSinceBootAndDrawEightRows) {
  struct Case {
    const char* what;
    uint16_t session[16];
    uint8_t rows[8];
  };
  // Equal counts are not ordered by profile number: with 3 wins each, profile 3 comes before
  // profile 1, while profiles 0 and 2 with 5 each keep their order. The lists pin what the sort
  // does, down to the profiles that drop out below the eighth row.
  const Case cases[] = {
      {"all zero", {}, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"profile 15 alone", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, {15, 0, 1, 2, 3, 4, 5, 6}},
      {"3, 3, 2, 1 for 1, 3, 15, 6", {0, 3, 0, 3, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 2}, {3, 1, 15, 6, 0, 2, 4, 5}},
      {"5 for 0 and 2, 3 for 1", {5, 3, 5}, {0, 2, 1, 3, 4, 5, 6, 7}},
      {"3, 5, 5, 1 for 0-3", {3, 5, 5, 1}, {2, 1, 0, 3, 4, 5, 6, 7}},
      {"one win for each odd profile", {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}, {15, 1, 9, 3, 13, 5, 11, 7}},
  };
  for (const Case& c : cases) {
    for (bool fast : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.what << (fast ? ", bank $80" : ", bank $00"));
      boot();
      prepare_champions(c.session);
      g_memsel = fast;
      const uint8_t p0 = 0x61;  // 8-bit A, carry and overflow set
      set_p(p0);
      ASSERT_EQ(run(row_call(fast ? kVs_ShowChampions_FastRom : kVs_ShowChampions)).result, 0u);
      ASSERT_EQ(s_texts.size(), 9u) << "the title and eight rows";
      EXPECT_EQ(s_texts[0].x, ChampionTitleText & 0xFFFF);
      EXPECT_EQ(s_texts[0].db, 0x80) << "the title through the caller's bank";
      const std::vector<Load> l = loads();
      ASSERT_EQ(l.size(), 8u);
      for (int r = 0; r < 8; r++) {
        SCOPED_TRACE(r);
        const uint8_t p = c.rows[r];
        const TextCall& t = s_texts[r + 1];
        EXPECT_EQ(t.x, 0x00FF);
        EXPECT_EQ(t.db, 0x00);
        EXPECT_EQ(t.holder, p);
        EXPECT_EQ(t.b8, c.session[p]);
        EXPECT_EQ(t.b4, p) << "the wins of all time";
        // The division truncates: profile 1 has 1 win in 11 races and shows 9. Profile 0 has no
        // win and gets 0 without a division.
        EXPECT_EQ(t.b6, p ? 100 * p / (10 + p) : 0) << "the share won";
        // Each row moves the four template bytes on by 2. Byte 21 starts at $FF, so the second row
        // has $01 there and no carry may reach the neighbouring byte.
        for (int k = 0; k < 4; k++) EXPECT_EQ(t.rows[k], uint8_t(kTemplateRows[k] + 2 * r)) << "template byte " << k;
        EXPECT_EQ(l[r].colour, 0x80 + 16 * r);
        EXPECT_EQ(l[r].resource, p + 6);
        EXPECT_GE(line_of(l[r].master), 225u) << "right after a frame wait";
        if (r) {
          EXPECT_EQ(frame_of(l[r].master), frame_of(l[r - 1].master) + 1) << "one row a frame";
        }
        EXPECT_LT(l[r].master, t.master);
      }
      for (int k = 0; k < 4; k++) {
        const uint16_t at[4] = {0x0101, 0x0107, 0x010E, 0x0114};
        // The bytes are stepped after the eighth row as well, which gives $14, $14, $16 and $0F.
        // The next call therefore cannot reuse this copy.
        EXPECT_EQ(wram(at[k]), uint8_t(kTemplateRows[k] + 16));
      }
      EXPECT_EQ(wram(0x019A), 0x00);
      EXPECT_EQ(wram(0x019B), 0x80);
      EXPECT_EQ(wram(MenuSpriteHigh(104)), 0x55);
      EXPECT_EQ(wram(MenuSpriteHigh(108)), 0x55);
      EXPECT_EQ(cpu().DB, 0x00);
      EXPECT_EQ(cpu().P, p0);
      // Eight steps of $10 from $80 reach $100, and the low byte wraps to 0 with nothing carried
      // into the high byte.
      EXPECT_EQ(wram16(TableRowParam), 0x0000);
      EXPECT_EQ(wram(kSlideMark), 'B');
      // Parked while the table is built, shown only while the button is
      // awaited (after the last row's frame).
      ASSERT_FALSE(s_parked.empty());
      // Counts the frame waits before the sprites first appear. From then on they must stay
      // visible at each later wait, so a flicker between the two states fails.
      size_t shown = 0;
      while (shown < s_parked.size() && s_parked[shown] == 0x55) shown++;
      ASSERT_LT(shown, s_parked.size()) << "shown while waiting for the button";
      for (size_t i = shown; i < s_parked.size(); i++) EXPECT_EQ(s_parked[i], 0x00) << i;
      EXPECT_GE(shown, 9u) << "eight rows and the upload's frame first";
    }
  }
}

TEST_F(RaceTableTest, ChampionsPercentagesAndTheirOperands) {
  struct Case {
    const char* what;
    uint16_t races, wins, percent;
    int32_t num, den;  // the operands left in save RAM; -1: not written
  };
  const Case cases[] = {
      {"3 of 4", 4, 3, 75, 3, 4},      {"1 of 3", 3, 1, 33, 1, 3},
      {"2 of 3", 3, 2, 66, 2, 3},      {"no win, no race: no division", 0, 0, 0, -1, 0},
      {"no win of 9", 9, 0, 0, -1, 9}, {"700 of 1000: halved once", 1000, 700, 70, 350, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    uint16_t session[16] = {};
    session[4] = 1;  // profile 4 on the top row
    prepare_champions(session);
    // With the other profiles' wins at zero, no later row divides, so the marker $5151 in the
    // numerator survives unless profile 4's own row writes it.
    for (int p = 0; p < 16; p++) sram16(SaveVsRecords.a + 4 * p + 2, 0);
    sram16(SaveVsRecords.a + 16, c.races);
    sram16(SaveVsRecords.a + 18, c.wins);
    sram16(SavePercentNum.a, 0x5151);
    ASSERT_EQ(run(row_call(kVs_ShowChampions_FastRom)).result, 0u);
    ASSERT_GE(s_texts.size(), 2u);
    EXPECT_EQ(s_texts[1].holder, 4);
    EXPECT_EQ(s_texts[1].b6, c.percent);
    EXPECT_EQ(s_texts[1].b4, c.wins) << "the wins as stored";
    // The last row (profile 7, no wins) writes the races only.
    EXPECT_EQ(sram16(SavePercentDen.a), 17);
    if (c.num < 0) {
      EXPECT_EQ(sram16(SavePercentNum.a), 0x5151);
    }
  }
  // The operands as the row with the wins leaves them: profile 4 alone.
  boot();
  uint16_t session[16] = {};
  // With no wins since boot the rows are profiles 0 to 7 in order. Profile 7 is drawn last, so no
  // later row overwrites its operands and both can be read after the run.
  prepare_champions(session);
  for (int p = 0; p < 16; p++) sram16(SaveVsRecords.a + 4 * p + 2, 0);
  sram16(SaveVsRecords.a + 4 * 7, 1000);
  sram16(SaveVsRecords.a + 4 * 7 + 2, 700);
  ASSERT_EQ(run(row_call(kVs_ShowChampions)).result, 0u);
  EXPECT_EQ(s_texts.back().b6, 70);
  EXPECT_EQ(s_texts.back().b4, 700);
  EXPECT_EQ(sram16(SavePercentNum.a), 350);
  EXPECT_EQ(sram16(SavePercentDen.a), 500);
}

TEST_F(RaceTableTest, ChampionsCalledTwiceDrawTheSameTable) {
  uint16_t session[16] = {2, 1};
  prepare_champions(session);
  ASSERT_EQ(run(row_call(kVs_ShowChampions_FastRom)).result, 0u);
  std::vector<uint8_t> first_text;  // the rows' profiles
  for (size_t i = 1; i < s_texts.size(); i++) first_text.push_back(uint8_t(s_texts[i].holder));
  const std::vector<uint8_t> map(&g_ram[0x0200], &g_ram[0x0A00]);
  // A second call with the same counters draws the same table (the
  // template copied afresh).
  s_texts.clear();
  // The first run changed the processor state and used up the scripted button, so both are set up
  // again; the counters and the save image stay as they were.
  menu_state();
  pad_script({buttons_for(0x0080)}, {});
  ASSERT_EQ(run(row_call(kVs_ShowChampions_FastRom)).result, 0u);
  std::vector<uint8_t> second_text;
  for (size_t i = 1; i < s_texts.size(); i++) second_text.push_back(uint8_t(s_texts[i].holder));
  EXPECT_EQ(second_text, first_text);
  EXPECT_EQ(std::vector<uint8_t>(&g_ram[0x0200], &g_ram[0x0A00]), map);
}

// ---------------------------------------------------------------- native against the interpreter

TEST_F(RaceTableTest, EveryRowMatchesTheInterpreterInBothBanks) {
  Race race;
  race.t1 = 4200;
  race.t2 = 3900;
  // The champions rows need their own save image and a scripted button, so they are compared in a
  // separate test.
  const auto rows = except(FAMILY_ROWS(GAME_FAMILY_ResultsRaceTable), {"Vs_ShowChampions", "Vs_ShowChampions_FastRom"});
  for (bool memsel : {false, true}) {
    SCOPED_TRACE(memsel ? "MEMSEL on" : "MEMSEL off");
    const auto at = rows_alike(rows, {.prepare = [&](const RowRun& r) {
                                 prepare(race);
                                 g_memsel = memsel;
                                 if (r.row.addr24 == kResults_ShowRaceTable_CF48.addr24 ||
                                     r.row.addr24 == kResults_ShowRaceTable_CF76.addr24) {
                                   // Entered after the sort: the table as it stands sorted.
                                   const uint16_t table[16] = {3, 3900, 2, 3900,  1, 4200,  4, 4500,
                                                               5, 7000, 0, 60002, 0, 60002, 0, 60002};
                                   for (int i = 0; i < 16; i++) ab16(uint16_t(SortParamA + 2 * i), table[i]);
                                 }
                                 if (r.row.addr24 == kResults_ShowRaceTable_CF76.addr24) {
                                   // Back from the last row: the counter 0 and the caller's return
                                   // above the return the call pushes (which the row pulls as the
                                   // offset).
                                   cpu().S = 0x01F0;
                                   ab16(0x01F1, 0x0000);
                                   // RTS adds 1 to the address it pulls, so the word on the stack
                                   // is one below the sentinel where the run is to stop.
                                   ab16(0x01F3, uint16_t(kSentinel - 1));
                                   // Three rows count as drawn: offset 12 and colour $80 + 3 * 16
                                   // = $B0.
                                   dp16(EntryIndex, 12);
                                   dp16(TableRowParam, 0x00B0);
                                 }
                                 if (r.row.addr24 == kResults_RowRecord3_D102.addr24) cpu().DB = 0x00;
                                 if (r.row.body != "Results_ShowRaceTable") {  // a row of the loop: the third place
                                   dp16(EntryIndex, 8);
                                   dp16(TableRowParam, 0x00A0);
                                 }
                               }});
    // Deadlines in the frame waits and the rows resumed at the return points.
    for (uint32_t y : {0x00CF48u, 0x00CF76u, 0x00D102u, 0x00FAC9u, 0x00CFF6u})
      EXPECT_TRUE(at.at("Results_ShowRaceTable").count(y)) << std::hex << y;
    for (uint32_t y : {0x80CF48u, 0x80CF76u, 0x80FAC9u})
      EXPECT_TRUE(at.at("Results_ShowRaceTable_FastRom").count(y)) << std::hex << y;
  }
}

TEST_F(RaceTableTest, ChampionsMatchTheInterpreterInBothBanks) {
  // Profiles 1 and 3 tie at 4 wins, and profile 1 gets 700 wins in 1000 races, so the comparison
  // covers both the order of equal counts and the halving of large operands.
  uint16_t session[16] = {0, 4, 1, 4, 0, 0, 2};
  for (bool memsel : {false, true}) {
    SCOPED_TRACE(memsel ? "MEMSEL on" : "MEMSEL off");
    rows_alike(only(FAMILY_ROWS(GAME_FAMILY_ResultsRaceTable), {"Vs_ShowChampions", "Vs_ShowChampions_FastRom"}),
               {
                   .prepare =
                       [&](const RowRun&) {
                         prepare_champions(session);
                         sram16(SaveVsRecords.a + 4, 1000);
                         sram16(SaveVsRecords.a + 6, 700);
                         g_memsel = memsel;
                       },
               });
  }
}

}  // namespace
