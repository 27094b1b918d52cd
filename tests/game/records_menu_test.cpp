// The records menu on the front-menu cartridge with stand-ins for its four
// screens and the maxima: the ways out (cancel back to the options menu,
// item 4 past it to the main loop's head, confirm and cancel together),
// each screen opened once with the panel asked open, the list back at item
// 0, the maxima computed once a visit and the stack as the main loop had
// it; every entry against the interpreter and a deadline at every block.
// The sprite-row hiding: the 18 bytes it writes, everything else and the
// registers kept, in both banks. The sorted league loading with stand-ins
// for the member list, the roster order and the bars: ties, empty roster
// slots, large scores, DB $00, both banks against the interpreter. The
// group tables' open mark cleared when save.srm is read at start-up.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "game/game_rtl.h"
#include "game/memory_map.h"
#include "game/menu/options_menu.h"
#include "game/records/records_menu.h"
#include "game/records/records_menu_listing.h"
#include "game/rom_tables.h"
#include "snes/snes.h"
#include "game/util/table_sorts_listing.h"
#include "tests/game/front_menu_cartridge.h"
#include "runtime/save_ram.h"
#include "tests/support/family_rows.h"

namespace {

using namespace front_cart;
using namespace menu_cart;

constexpr uint64_t kActiveDisplay = 100 * kSnesClocksPerLine + 100;
constexpr uint32_t kTexts = 0x00E900;
constexpr uint32_t kMaximaCalls = 0x1D60;  // word: Records_CalcMaxima calls
constexpr uint32_t kScreenCount = 0x1D70;  // word: screens called
constexpr uint32_t kScreenLog = 0x1D72;    // byte per call: the screen
constexpr uint32_t kPanelLog = 0x1D7A;     // byte per call: SaveFlags' low byte then
constexpr int kSlide = 39;                 // the list's slide: a sprite upload a frame
constexpr uint16_t kScreen[4] = {0xE800, 0xE820, 0xE840, 0xE860};

class RecordsMenuTest : public FrontMenuTest {
 protected:
  void SetUp() override {
    for (int i = 0; i < 5; i++) {
      rom().put16(RecordsMenuList + 2 * i, uint16_t(kTexts + 4 * i));
      rom().put16(kTexts + 4 * i, uint16_t(300 + 64 * i));
      rom().put16(kTexts + 4 * i + 2, uint16_t(0x2170 + i));
      rom().put8(RecordsMenuColumns + i, uint8_t(3 + i));
    }
    for (int i = 0; i < 4; i++) rom().put16(RecordsScreenTable + 2 * i, kScreen[i]);
    // The options menu around it: its item 3 is the records menu.
    for (int i = 0; i < 5; i++) {
      rom().put16(OptionsList + 2 * i, uint16_t(kTexts + 0x40 + 4 * i));
      rom().put16(kTexts + 0x40 + 4 * i, uint16_t(600 + 64 * i));
      rom().put16(kTexts + 0x40 + 4 * i + 2, uint16_t(0x2180 + i));
      rom().put8(OptionsColumns + i, uint8_t(2 + i));
    }
    for (int i = 0; i < 4; i++) rom().put16(OptionsRoutines + 2 * i, i == 3 ? uint16_t(kRecords_Menu.addr24) : 0xE880);
    FrontMenuTest::SetUp();
    const Asm816Options a16i16{true, true, true}, a8i16{false, true, true};
    // A screen: its number and the panel request logged, back with m = 1.
    for (int i = 0; i < 4; i++) {
      char text[200];
      snprintf(text, sizeof text,
               "sep #$20\n ldx $1D70\n lda #$%02X\n sta $1D72,x\n lda $770742\n sta $1D7A,x\n inx\n stx $1D70\n rts\n",
               i);
      code(kScreen[i], text, a16i16);
    }
    code(0x8397BD, "php\n rep #$20\n lda $1D60\n inc a\n sta $1D60\n plp\n rtl\n", a8i16);  // Records_CalcMaxima
    boot();
    bound_runs(40ull * kSnesClocksPerFrame * 10);
  }
  void prepare(uint64_t start = kActiveDisplay) {
    menu_state();
    widths(false, false);
    at_master(start);
    poke(BgFrontVramAddr, {0x00, 0x10});
    poke(BgBackVramAddr, {0x00, 0x14});
    poke(SlideFwdHook, {0x3B, 0xE2});
    poke(SlideBackHook, {0x86, 0xE2});
    poke(MenuChoice, {0x02, 0x00});
    wram(MenuDoneFlag) = 1;
    sram16(SaveFlags.a, 0x0080);
  }
  static std::vector<uint16_t> opened(std::initializer_list<uint16_t> part) {
    std::vector<uint16_t> v(kSlide, 0);
    v.insert(v.end(), part);
    return v;
  }
  // From the options menu: its list slid in, item 3 chosen, then the
  // records menu's slide and `part`.
  static std::vector<uint16_t> from_options(std::initializer_list<uint16_t> part) {
    std::vector<uint16_t> v = opened({kUp, 0, kUp, kB});
    const std::vector<uint16_t> rest = opened(part);
    v.insert(v.end(), rest.begin(), rest.end());
    return v;
  }
  std::vector<int> screens() const {
    std::vector<int> v;
    for (int i = 0; i < wram16(kScreenCount); i++) v.push_back(g_ram[kScreenLog + i]);
    return v;
  }
};

// The ways back to the options menu, called as it calls the records menu;
// the ways out to the main menu through the options menu itself, whose
// return into the main loop the records menu takes.
TEST_F(RecordsMenuTest, TheScreensAndTheWaysOut) {
  struct Case {
    const char* what;
    std::vector<uint16_t> pad1;
    std::vector<int> screens;
    bool main_menu;  // left for the main menu through the options menu (else a call, back with A = 2)
  };
  const Case cases[] = {
      {"cancel on item 0", opened({kX}), {}, false},
      {"cancel on item 3", opened({kUp, 0, kUp, kY}), {}, false},
      {"confirm and cancel together on item 1", opened({kDown, kB | kX}), {}, false},
      {"a screen, then cancel", opened({kDown, 0, kDown, 0, kDown, kB, 0, kY}), {3}, false},
      {"item 4 confirmed", from_options({kUp, kB}), {}, true},
      {"cancel on item 4", from_options({kUp, kX}), {}, true},
      {"confirm and cancel together on item 4", from_options({kUp, kB | kY}), {}, true},
      {"each screen once, the list back on item 0 after each",
       from_options({kB, 0, kDown, kB, 0, kDown, 0, kDown, kB, 0, kUp, 0, kUp, kB, 0, kUp, kB}),
       {0, 1, 2, 3},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    prepare();
    passes(c.pad1);
    const GuestResult r = run(row_call(c.main_menu ? kOptions_Main : kRecords_Menu));
    EXPECT_EQ(r.result, 0u);
    EXPECT_EQ(screens(), c.screens);
    for (size_t i = 0; i < c.screens.size(); i++)
      EXPECT_EQ(g_ram[kPanelLog + i], 0x82) << "the panel asked open while screen " << i << " runs";
    EXPECT_EQ(sram16(SaveFlags.a), 0x0080) << "and asked closed after it; the other bits kept";
    EXPECT_EQ(wram16(kMaximaCalls), 1) << "the maxima once a visit";
    EXPECT_EQ(wram16(kTextLogBytes), c.main_menu ? 20 : 10) << "the list drawn once (after the options menu's)";
    EXPECT_EQ(wram16(TilemapVramAddr), wram16(BgBackVramAddr));
    EXPECT_EQ(cpu().m, 1);
    EXPECT_EQ(cpu().x, 0);
    EXPECT_EQ(cpu().S, 0x01FF) << "the stack as the caller had it";
    if (c.main_menu) {
      EXPECT_EQ(wram(ScreenResult), 2);
      EXPECT_EQ(wram(MenuDoneFlag), 0);
      EXPECT_EQ(wram(MenuSlidFlag), 1);
    } else {
      EXPECT_EQ(cpu().A & 0xFF, 2);
      EXPECT_EQ(wram(ScreenResult), 1);
      EXPECT_EQ(wram(MenuDoneFlag), 1);
    }
  }
}

TEST_F(RecordsMenuTest, EveryEntryMatchesTheInterpreter) {
  struct EntryCase {
    const char* what;
    Call call;
    uint8_t a;
    std::vector<uint16_t> pad1;
  };
  const EntryCase entries[] = {
      {"from the options menu, out to the main menu", row_call(kOptions_Main), 0,
       from_options({kDown, kB, 0, kUp, 0, kUp, kB, 0, kUp, kB})},
      {"the whole menu, cancelled", row_call(kRecords_Menu), 0, opened({kDown, kB, 0, kX})},
      {"after the drawing", row_call(kRecords_Menu_D532, 2, 0, true), 0, {kDown, kB, 0, kX}},
      {"after the list: item 2", row_call(kRecords_Menu_D535, 2, 0, true), 2, {0, kY}},
      {"after a screen", row_call(kRecords_Menu_D552, 2, 0, true), 1, {kUp, 0, kUp, kX}},
  };
  for (const EntryCase& c : entries) {
    SCOPED_TRACE(c.what);
    // Started clear of a blank's edge (see the frame wait's tests).
    EXPECT_TRUE(differential(c.call, [&] {
      prepare(kActiveDisplay + 4000);
      if (c.call.resume_point) {
        widths(true, false);
        cpu().A = c.a;
        poke(MenuChoice, {c.a, 0});
        poke(MenuItemCount, {4, 0});
        poke(MenuItemTable, {uint8_t(RecordsMenuColumns), uint8_t(RecordsMenuColumns >> 8)});
      }
      passes(c.pad1);
    }));
  }
}

// Over a visit with a screen and a cancel (every block but the way out to
// the main menu, whose return into the main loop a resumed chain takes
// through the main loop's own row, which this cartridge has not).
TEST_F(RecordsMenuTest, ADeadlineAtEveryBlockResumesToTheEndOfAnUnbrokenRun) {
  // The menu's own labels only (the family's screens have many more than
  // the interpreter holds hooks).
  const KitListing& whole = listing::records_records_menu::kListing;
  std::vector<KitListingLabel> labels;
  for (uint32_t i = 0; i < whole.label_count; i++)
    if (uint16_t(whole.labels[i].addr24) >= 0xD518 && uint16_t(whole.labels[i].addr24) < 0xD574)
      labels.push_back(whole.labels[i]);
  KitListing menu = whole;
  menu.labels = labels.data();
  menu.label_count = uint32_t(labels.size());
  std::set<uint16_t> yielded;
  for (uint16_t label : yield_at_every_block(
           row_call(kRecords_Menu), menu,
           [&] {
             boot();
             prepare();
             passes(opened({kDown, kB, 0, kX}));
           },
           [](uint16_t a) { return a >= 0xD518 && a < 0xD574 && a != 0xD559; }))
    yielded.insert(label);
  // $D51A, behind the maxima's interpreted stand-in, takes its yield inside it.
  for (uint16_t a : {0xD518, 0xD532, 0xD535, 0xD539, 0xD53C, 0xD53E, 0xD541, 0xD552, 0xD557, 0xD56B})
    EXPECT_TRUE(yielded.count(a)) << "no yield at $" << std::hex << a;
}

// ---------------------------------------------------------------- sprite row hiding

class HideRowTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::records_records_menu::kListing);
    boot();
  }
  static uint8_t fill_byte(uint32_t i) { return uint8_t(0x30 + i * 7); }
  void fill() {
    for (uint32_t i = 0; i < 0x220; i++) wram(MenuOamBuffer.o + i) = fill_byte(i);
  }
};

TEST_F(HideRowTest, SpritesOneHundredFourToOneHundredElevenLeaveTheScreenAndNothingElseChanges) {
  for (bool fast : {false, true}) {
    for (int calls : {1, 2}) {
      SCOPED_TRACE(testing::Message() << (fast ? "bank $80" : "bank $00") << ", calls " << calls);
      boot();
      fill();
      set_p(0x21 | 0xC0);  // m = 1, x = 0; C, N, V set
      cpu().A = 0xBE80;
      cpu().X = 0x1234;
      cpu().Y = 0x5678;
      cpu().DB = 0x80;
      for (int i = 0; i < calls; i++)
        ASSERT_EQ(run(row_call(fast ? kOam_HideRowSprites_FastRom : kOam_HideRowSprites)).result, 0u);
      int written = 0;
      for (uint32_t i = 0; i < 0x220; i++) {
        const uint32_t a = MenuOamBuffer.o + i;
        uint8_t want = fill_byte(i);
        if (a >= 0x0BA0 && a < 0x0BC0 && (a & 3) < 2) want = 0x01;
        if (a == 0x0C1A || a == 0x0C1B) want = 0x55;
        written += want != fill_byte(i);
        EXPECT_EQ(wram(a), want) << "at $" << std::hex << a;
      }
      EXPECT_EQ(written, 18);
      EXPECT_EQ(cpu().A, 0xBE80);
      EXPECT_EQ(cpu().X, 0x1234);
      EXPECT_EQ(cpu().Y, 0x5678);
      EXPECT_EQ(cpu().P, 0x61) << "P back but N and Z, which the last pull (X = $1234) sets";
      EXPECT_EQ(cpu().S, 0x01FF);
    }
  }
}

TEST_F(HideRowTest, BothCopiesMatchTheInterpreter) {
  rows_alike(only(FAMILY_ROWS(GAME_FAMILY_RecordsMenu), {"Oam_HideRowSprites", "Oam_HideRowSprites_FastRom"}),
             {.prepare = [&](const RowRun& r) {
               fill();
               cpu().DB = uint8_t(r.row.addr24 >> 16);
               g_memsel = r.row.addr24 >> 23;
             }});
}

// ---------------------------------------------------------------- sorted league loading

class LoadSortedTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::records_records_menu::kListing);
    code(listing::util_table_sorts::kListing);
    const Asm816Options a8i16{false, true, true};
    // League_BuildMemberList: LeagueRoster from the test's eight bytes at $1D90.
    code(0x83963C, "php\n rep #$30\n ldx #$0006\n c: lda $1D90,x\n sta $D4,x\n dex\n dex\n bpl c\n plp\n rtl\n", a8i16);
    // League_CopyMenuOrder: LeagueRoster byte i = the profile of the slot
    // entry i's tag names.
    code(0x8396BE,
         "php\n rep #$30\n ldx #$0006\n c: lda $D4,x\n sta $10,x\n dex\n dex\n bpl c\n ldy #$0000\n"
         " l: tya\n asl a\n asl a\n tax\n lda $0151,x\n and #$00FF\n tax\n sep #$20\n lda $10,x\n sta $00D4,y\n"
         " rep #$20\n iny\n cpy #$0008\n bne l\n plp\n rtl\n",
         a8i16);
    // League_CalcPointBars: bar i = the low byte of key i.
    code(0x009AB2,
         "php\n rep #$30\n ldx #$0000\n ldy #$0000\n l: lda $0153,x\n sep #$20\n sta $0175,y\n rep #$20\n inx\n"
         " inx\n inx\n inx\n iny\n cpy #$0008\n bne l\n plp\n rts\n",
         a8i16);
    boot();
  }
  void prepare(uint16_t league, const std::vector<uint16_t>& scores, const std::vector<uint8_t>& roster) {
    menu_state();
    cpu().DB = 0x80;
    cpu().A = league;
    poke(CurLeague.o, {uint8_t(league), 0});
    poke(RamMvnStub.o, {0x54, 0x00, 0x00, 0x6B});
    for (int i = 0; i < 8; i++) {
      sram16(SaveLeagueResults.a + 32 * league + 4 * i, uint16_t(0xEE00 + i));
      sram16(SaveLeagueResults.a + 32 * league + 4 * i + 2, scores[i]);
      wram(0x1D90 + i) = roster[i];
    }
  }
};

TEST_F(LoadSortedTest, TheLeagueRankedWithItsRosterAndBars) {
  struct Case {
    const char* what;
    uint16_t league;
    std::vector<uint16_t> scores;
    std::vector<uint8_t> roster;
    std::vector<int> slots;  // the roster slots from first to last
  };
  const Case cases[] = {
      {"ties ranked 2, 1, 0", 2, {1, 5, 5, 0, 0, 0, 0, 0}, {3, 7, 9, 11, 12, 13, 14, 15}, {2, 1, 0, 3, 4, 5, 6, 7}},
      {"empty slots at their ranks", 5, {40, 0, 90, 0, 10, 0, 0, 0}, {4, 0x10, 6, 0x10, 8, 0x10, 0x10, 0x10},
       {2, 0, 4, 1, 3, 5, 6, 7}},
      {"scores above $7FFF first, by place", 0, {5, 0x9000, 7, 0x8001, 0, 0, 0, 0}, {0, 1, 2, 3, 4, 5, 6, 7},
       {1, 3, 2, 0, 4, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    for (bool fast : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.what << (fast ? ", bank $80" : ", bank $00"));
      boot();
      prepare(c.league, c.scores, c.roster);
      ASSERT_EQ(run(row_call(fast ? kScores_LoadPlayerSorted_FastRom : kScores_LoadPlayerSorted)).result, 0u);
      for (int i = 0; i < 8; i++) {
        EXPECT_EQ(wram16(SortParamA.o + 4 * i), c.slots[i]) << "tag " << i;
        EXPECT_EQ(wram16(SortParamA.o + 4 * i + 2), c.scores[c.slots[i]]) << "score " << i;
        EXPECT_EQ(wram(LeagueRoster.o + i), c.roster[c.slots[i]]) << "roster " << i;
        EXPECT_EQ(wram(PointBarScale.o + i), uint8_t(c.scores[c.slots[i]])) << "bar " << i;
      }
      EXPECT_EQ(wram16(TableRowParam.o), 0x02C0 + 32 * c.league);
      EXPECT_EQ(cpu().DB, 0x00);
      EXPECT_EQ(cpu().m, 1);
      EXPECT_EQ(cpu().x, 0);
      EXPECT_EQ(cpu().S, 0x01FF);
      EXPECT_EQ(sram16(SaveLeagueResults.a + 32 * c.league), 0xEE00) << "save RAM only read";
    }
  }
}

TEST_F(LoadSortedTest, BothCopiesMatchTheInterpreter) {
  rows_alike(only(FAMILY_ROWS(GAME_FAMILY_RecordsMenu), {"Scores_LoadPlayerSorted", "Scores_LoadPlayerSorted_FastRom"}),
             {.prepare = [&](const RowRun& r) {
               prepare(3, {1, 5, 5, 0x8000, 2, 0, 9, 0}, {1, 2, 3, 4, 0x10, 0x10, 7, 8});
               g_memsel = r.row.addr24 >> 23;
             }});
}

}  // namespace

// ---------------------------------------------------------------- the group tables' mark at start-up

// A save.srm written while the group tables screen was open: read at
// start-up, the screen's transient mark (SaveFlags bit 5) is gone, every
// other byte as the file holds it; said once on standard error.
TEST(SaveStartUp, TheGroupTablesMarkLeftInSaveRamIsClearedWhenTheFileIsRead) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("records_sram_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string bytes(8192, '\0');
  for (size_t i = 0; i < bytes.size(); i++) bytes[i] = char(i * 13 + 5);
  const uint32_t flags = SaveFlags.a & 0xFFFF;
  bytes[flags] = char(0xA6);  // bit 5 and others
  std::ofstream(dir / "save.srm", std::ios::binary) << bytes;
  std::vector<uint8_t> sram(8192, 0);
  uint8_t* const old_sram = g_sram;
  const uint32_t old_size = g_sram_size;
  set_save_ram(sram.data(), uint32_t(sram.size()));
  ASSERT_TRUE(RtlSetSaveRoot(dir.c_str()));
  RtlRegisterGame(&kGameInfo);
  for (int read = 0; read < 2; read++) {
    SCOPED_TRACE(read == 0 ? "first read" : "second read");
    testing::internal::CaptureStderr();
    RtlReadSram();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(sram[flags], 0x86) << "bit 5 cleared, the other flags kept";
    for (size_t i = 0; i < bytes.size(); i++)
      if (i != flags) {
        ASSERT_EQ(sram[i], uint8_t(bytes[i])) << "byte " << i;
      }
    EXPECT_EQ(said.find("group tables") != std::string::npos, read == 0) << said;
  }
  RtlRegisterGame(nullptr);
  RtlSetSaveRoot(nullptr);
  set_save_ram(old_sram, old_size);
  fs::remove_all(dir);
}
