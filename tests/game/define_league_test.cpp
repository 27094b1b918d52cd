// The league editor on the front menus' cartridge: the game's frame wait,
// pad latch, list menus, option list, pad predicates, sound cues, panel
// requests, profile grid, sprite reset, League_Clear and the checksums;
// stand-ins for the vehicle screen's selection loop (its cursor and pads
// from a script a frame), the standings sort (it copies the member word into
// the roster, so the roster shows when it ran), the keyboard and DrawText
// (which notes the mark record's place and characters). Checked: the slot
// picker's outcomes, what the pads decide on the confirmation screen, the
// member grid's toggles, marks and refusals, the save image after an edit,
// and every row native against the interpreter in both banks with a
// deadline at every block.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/league/define_league.h"
#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/save/checksums.h"
#include "runtime/cpu_state.h"
#include "snes/snes.h"
#include "tests/game/front_menu_cartridge.h"

namespace {

using namespace front_cart;
using namespace menu_cart;

constexpr uint64_t kActiveDisplay = 100 * kSnesClocksPerLine + 100;
constexpr uint16_t kConfirm = 0x4A10;  // Y, Up, Left and R: the combination
constexpr uint16_t kErrorCue = 0x087F, kToggleCue = 0x0206, kConfirmCue = 0x0204;

// What the stand-ins note, in work RAM.
constexpr uint32_t kMarkLogBytes = 0x19FE;  // word
constexpr uint32_t kMarkLog = 0x1A00;       // per mark record drawn: column, row, the two characters
constexpr uint32_t kGridItem = 0x1D50;      // byte: the cursor's item this frame
constexpr uint32_t kGridFrames = 0x1D52;    // word: frames of the selection loop
constexpr uint32_t kNameLength = 0x1D6C;    // word: letters the keyboard hands back
constexpr uint32_t kNameSaw = 0x1D78;       // X and the limit at the keyboard
constexpr uint32_t kNameCalls = 0x1D84;     // word
constexpr uint32_t kNameLetters = 0x1D90;   // the letters
constexpr uint32_t kSortCalls = 0x1D70;     // word
constexpr uint32_t kGridOpened = 0x1D40;    // at the loop's first frame: $0C62, $0C6A, $0BDF, $0BFF, MenuChoice, DP $10
constexpr uint16_t kSlotLines = 0xE9A0;     // the six slot lines' texts

// The nine summed save blocks: first byte, word count, sum word.
struct SumRange {
  uint16_t first, words, sum;
};
constexpr SumRange kSums[9] = {
    {0x000C, 176, 0x016C}, {0x0230, 64, 0x02B0}, {0x016E, 96, 0x022E},  {0x02C0, 176, 0x0420}, {0x02B2, 6, 0x02BE},
    {0x0422, 150, 0x054E}, {0x0550, 75, 0x05E6}, {0x05E8, 170, 0x073C}, {0x0829, 800, 0x0E69},
};

// The selection loop's script: per frame the pad words and the cursor's
// item. Past its end the last frame stays.
struct GridFrame {
  uint16_t pad1, pad2;
  uint8_t item;
};
std::vector<GridFrame> s_grid;
uint64_t s_grid_frame;
// At the loop's cursor call, once a frame: the frame's pads into PadState1
// and PadState2 (over what the latch read) and its item.
void grid_frame(CpuState* cpu, uint32_t) {
  const uint64_t frame = cpu->master_cycles / kSnesClocksPerFrame;
  const uint16_t n = uint16_t(g_ram[kGridFrames] | g_ram[kGridFrames + 1] << 8);
  if (n && frame == s_grid_frame) return;
  s_grid_frame = frame;
  if (s_grid.empty()) return;
  if (n == 0) {
    for (int i = 0; i < 2; i++) {
      g_ram[kGridOpened + i] = g_ram[0x0C62 + i];
      g_ram[kGridOpened + 2 + i] = g_ram[0x0C6A + i];
    }
    g_ram[kGridOpened + 4] = g_ram[0x0BDF];
    g_ram[kGridOpened + 5] = g_ram[0x0BFF];
    g_ram[kGridOpened + 6] = g_ram[0x9B];
    g_ram[kGridOpened + 7] = g_ram[0x10];
  }
  const GridFrame& f = s_grid[std::min<size_t>(n, s_grid.size() - 1)];
  g_ram[kGridFrames] = uint8_t(n + 1);
  g_ram[kGridFrames + 1] = uint8_t((n + 1) >> 8);
  g_ram[0x72] = uint8_t(f.pad1);
  g_ram[0x73] = uint8_t(f.pad1 >> 8);
  g_ram[0x74] = uint8_t(f.pad2);
  g_ram[0x75] = uint8_t(f.pad2 >> 8);
  g_ram[kGridItem] = f.item;
}

// A press of a button over an item, then its release; the grid opens on a
// frame without buttons.
std::vector<GridFrame> press(uint16_t button, uint8_t item) { return {{button, 0, item}, {0, 0, item}}; }
const std::vector<GridFrame> kOpen = {{0, 0, 7}};
std::vector<GridFrame> operator+(std::vector<GridFrame> a, const std::vector<GridFrame>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class DefineLeagueTest : public FrontMenuTest {
 protected:
  void SetUp() override {
    // The texts: a cell and a tile word each, for DrawText.
    const uint32_t texts[] = {LeagueConfirmText,     EraseConfirmText,  KeyboardText,      LeagueNamePrompt,
                              MemberPickHeadingText, TooFewMembersText, TooManyMembersText};
    for (size_t i = 0; i < std::size(texts); i++) {
      rom().put16(texts[i], uint16_t(200 + 40 * i));
      rom().put16(texts[i] + 2, uint16_t(0x2100 + i));
    }
    // The mark record: three bytes, the place, the mark's two characters
    // and the end; TooManyMembersText's first byte follows it.
    const uint8_t mark[8] = {0xF1, 0xF2, 0xF3, 0x00, 0x00, 0x2A, 0x2B, 0xFF};
    for (int i = 0; i < 8; i++) rom().put8(MemberMarkTemplate + i, mark[i]);
    // The slot lines and the cursor's columns.
    for (int i = 0; i < 6; i++) {
      rom().put16(LeagueSlotList + 2 * i, uint16_t(kSlotLines + 4 * i));
      rom().put16(kSlotLines + 4 * i, uint16_t(300 + 64 * i));
      rom().put16(kSlotLines + 4 * i + 2, uint16_t(0x2180 + i));
      rom().put8(LeagueSlotCursorTable + i, uint8_t(4 + i));
    }
    FrontMenuTest::SetUp();
    Asm816Options a8i16{false, true, true};
    // The slides as the menu cartridge stands in for them: the maps
    // exchanged, 'F' or 'B' noted.
    code(0x00E21D, "php\n rep #$30\n lda $A8\n ldx $AA\n stx $A8\n sta $AA\n sep #$20\n lda #$46\n sta $1DFD\n plp\n rts\n",
         a8i16);
    code(0x00E268, "php\n rep #$30\n lda $A8\n ldx $AA\n stx $A8\n sta $AA\n sep #$20\n lda #$42\n sta $1DFD\n plp\n rts\n",
         a8i16);
    // DrawText: the text's address into the text log; for the mark record
    // its place and characters into the mark log; m = 1 on return, as the
    // game's.
    code(0x00C3AB,
         "php\n rep #$30\n phx\n txa\n pha\n lda $7E1DFE\n tax\n pla\n sta $7E1E00,x\n inx\n inx\n txa\n"
         " sta $7E1DFE\n pla\n pha\n cmp #$00DC\n bne done\n lda $7E19FE\n tax\n lda $0000DF\n sta $7E1A00,x\n"
         " lda $0000E1\n sta $7E1A02,x\n txa\n clc\n adc #$0004\n sta $7E19FE\n done:\n plx\n plp\n sep #$20\n rts\n",
         a8i16);
    // League_SortStandings: the league's member word into its roster's
    // first two bytes, $EE into the other six; counted; registers kept.
    code(0x00AD38,
         "php\n rep #$30\n pha\n phx\n lda $7E1D70\n inc a\n sta $7E1D70\n lda $CC\n and #$00FF\n asl a\n tax\n"
         " lda $7702B2,x\n pha\n lda $CC\n and #$00FF\n asl a\n asl a\n asl a\n tax\n pla\n sta $7705E8,x\n"
         " lda #$EEEE\n sta $7705EA,x\n sta $7705EC,x\n sta $7705EE,x\n plx\n pla\n plp\n rts\n",
         a8i16);
    // PickCyk_Loop: a frame at a time (the wait, the latch, the cursor);
    // MenuChoice = the item (bit 7 with Y or X held), DP $0E its row;
    // returns when B, Start, A, Y or X is held and bit 0 of DP $10 is
    // clear, and clears that bit on a frame without them; m = 1 on return.
    code(0x00CBB2,
         "php\n sep #$20\n rep #$10\n loop:\n jsr $FAC9\n jsr $D1DB\n jsl $85A000\n sta $9B\n lsr a\n sta $0E\n"
         " stz $0F\n rep #$20\n lda $72\n ora $74\n bit #$D0C0\n sep #$20\n bne held\n lda $10\n and #$FE\n"
         " sta $10\n bra loop\n held:\n lda $10\n lsr a\n bcs loop\n rep #$20\n lda $72\n ora $74\n bit #$4040\n"
         " sep #$20\n beq done\n lda $9B\n ora #$80\n sta $9B\n done:\n plp\n sep #$20\n rts\n",
         a8i16);
    code(0x85A000, "lda $7E1D50\n rtl\n", a8i16);
    on_instruction(0x85A000, grid_frame);
    // Text_NameEntry: X and the limit noted; the letters of kNameLetters
    // and two end codes into the buffer at X; DB $80, as the word check
    // leaves it.
    code(0x00A1E3,
         "php\n rep #$30\n stx $1D78\n lda $4B\n and #$00FF\n sta $1D7A\n inc $1D84\n sep #$20\n ldy #$0000\n"
         " copy: cpy $1D6C\n beq ends\n lda $1D90,y\n sta $0000,x\n inx\n iny\n bra copy\n ends: lda #$FF\n"
         " sta $0000,x\n sta $0001,x\n lda #$80\n pha\n plb\n plp\n rts\n",
         a8i16);
    boot();
    // The pad latches before the confirmation wait's first one: the slot
    // list's and the frames after it (B held on: a cancel button there).
    prepare(2);
    passes({kB});
    run(row_call(kDefineLeague_Main));
    latches_before_wait_ = pad_latches() - 1;
    boot();
    bound_runs(400 * kSnesClocksPerFrame);
  }
  int latches_before_wait_ = 0;

  // The save RAM of a played game: distinct bytes, the sums right, the
  // panel bit clear in SaveFlags.
  void played_save() {
    for (uint32_t i = 0; i < 0x2000; i++) g_sram[i] = uint8_t(i * 13 + (i >> 8) + 3);
    g_sram[0x0742] = 0xFD;
    g_sram[0x0743] = 0x00;  // both pads enabled
    for (const SumRange& r : kSums) {
      uint16_t sum = 0;
      for (uint32_t i = 0; i < r.words; i++) sum = uint16_t(sum + sram16(r.first + 2 * i));
      sram16(r.sum, sum);
    }
  }
  void prepare(uint8_t league, std::string_view name = "LEAGUE") {
    menu_state();
    widths(false, false);
    at_master(kActiveDisplay);
    played_save();
    poke(RamMvnStub, {0x54, 0x00, 0x00, 0x6B});
    poke(BgFrontVramAddr, {0x00, 0x10});
    poke(BgBackVramAddr, {0x00, 0x14});
    poke(CurLeague, {league, 0x00});
    wram(MenuChoice + 1) = 0;
    for (int i = 0; i < 32; i++) wram(NameBuffer + i) = uint8_t(0xA0 + i);  // stale bytes
    wram(kNameLength) = uint8_t(name.size());
    wram(kNameLength + 1) = 0;
    for (size_t i = 0; i < name.size(); i++) wram(kNameLetters + i) = uint8_t(name[i]);
    s_grid.clear();
    s_grid_frame = 0;
  }
  // The pads: pad 1 holds `slot` until the confirmation wait, then one
  // entry per frame of the wait.
  void editor_pads(uint16_t slot, const std::vector<std::pair<uint16_t, uint16_t>>& wait) {
    std::vector<uint16_t> p1(size_t(latches_before_wait_), slot), p2(size_t(latches_before_wait_), 0);
    for (auto [a, b] : wait) {
      p1.push_back(a);
      p2.push_back(b);
    }
    passes(p1, p2);
  }
  std::vector<uint8_t> sram() const { return std::vector<uint8_t>(g_sram, g_sram + 0x2000); }
  // Save RAM but the list menu's sprite step, which the slot list moves on.
  std::vector<uint8_t> sram_but_sprite_step() const {
    std::vector<uint8_t> v = sram();
    const uint32_t step = uint32_t(SaveSpriteCycle) & 0x1FFF;
    v[step] = v[step + 1] = 0;
    return v;
  }
  // The texts drawn, the slot lines and the grid's names left out.
  std::vector<uint16_t> texts() const {
    std::vector<uint16_t> v;
    for (uint32_t i = 0; i < wram16(kTextLogBytes); i += 2) {
      const uint16_t t = wram16(kTextLog + i);
      if (t != 0x00FF && !(t >= kSlotLines && t < kSlotLines + 24)) v.push_back(t);
    }
    return v;
  }
  struct Mark {
    uint8_t column, row, c1, c2;
    bool operator==(const Mark&) const = default;
  };
  std::vector<Mark> marks() const {
    std::vector<Mark> v;
    for (uint32_t i = 0; i < wram16(kMarkLogBytes); i += 4)
      v.push_back({g_ram[kMarkLog + i], g_ram[kMarkLog + i + 1], g_ram[kMarkLog + i + 2], g_ram[kMarkLog + i + 3]});
    return v;
  }
  static Mark drawn(int item) { return {uint8_t(item & 1 ? 27 : 3), uint8_t(3 * (item >> 1) + 4), 0x2A, 0x2B}; }
  static Mark erased(int item) { return {uint8_t(item & 1 ? 27 : 3), uint8_t(3 * (item >> 1) + 4), 0x5F, 0x5F}; }
  int count(uint16_t word) const {
    int n = 0;
    for (uint16_t w : sounds()) n += w == word;
    return n;
  }
  void expect_sums_current() {
    const std::vector<uint8_t> now = sram();
    const uint8_t db = cpu().DB;
    menu_state();
    run(row_call(kSram_UpdateChecksumsLong, 3));
    EXPECT_EQ(sram(), now) << "the sums are the checksum routine's";
    cpu().DB = db;
  }
};

// ---------------------------------------------------------------- [SECTION] the slot picker

TEST_F(DefineLeagueTest, TheSlotPickerStoresAChoiceAndNothingOnACancel) {
  struct Case {
    const char* what;
    uint8_t league;
    std::vector<uint16_t> pad1;
    uint8_t item;  // MenuChoice at the end
    bool chosen;
  };
  const Case cases[] = {
      {"confirm at once: the current league", 3, {0, kB}, 3, true},
      {"confirm held at entry chooses at once", 4, {kB}, 4, true},
      {"down twice from 4 wraps to 0", 4, {kDown, 0, kDown, 0, kA}, 0, true},
      {"up from 0 wraps to 5", 0, {0, kUp, 0, kStart}, 5, true},
      {"a cancel stores nothing", 2, {kDown, 0, kY}, 3, false},
      {"confirm with cancel is a cancel", 1, {kB | kX}, 1, false},
  };
  for (const Case& c : cases) {
    for (const RoutineVariants* row : {&kDefineLeague_SelectSlot, &kDefineLeague_SelectSlot_FastRom}) {
      SCOPED_TRACE(std::string(c.what) + (row == &kDefineLeague_SelectSlot ? " ($00)" : " ($80)"));
      boot();
      prepare(0x0F);
      widths(true, false);
      wram(CurLeague) = c.league;
      wram(CurLeague + 1) = 0x5C;
      wram(MenuChoice) = c.league;
      wram(uint32_t(ScreenResult)) = 1;
      passes(c.pad1);
      EXPECT_EQ(run(row_call(*row)).result, 0u);
      EXPECT_EQ(wram(MenuChoice), c.item);
      EXPECT_EQ(wram(CurLeague), c.chosen ? c.item : c.league);
      EXPECT_EQ(wram(CurLeague + 1), 0x5C) << "the high byte never written";
      EXPECT_EQ(count(kConfirmCue), c.chosen ? 1 : 0);
      EXPECT_EQ(count(kToggleCue), 0);
      EXPECT_EQ(wram16(MenuItemCount), 5);
      EXPECT_EQ(wram16(MenuItemTable), LeagueSlotCursorTable & 0xFFFF);
      EXPECT_EQ(cpu().m, 1);
      EXPECT_EQ(cpu().flag_z != 0, c.chosen && c.item == 0) << "Z set only after a choice of item 0";
    }
  }
}

// ---------------------------------------------------------------- [SECTION] the confirmation screen

TEST_F(DefineLeagueTest, ThePadsOnTheConfirmationScreenDecide) {
  struct Case {
    const char* what;
    std::vector<std::pair<uint16_t, uint16_t>> frames;
    uint16_t slot;  // pad 1 from the slot list on
    bool edit;
    int reads;  // pad latches of the wait
  };
  const auto grid = kOpen + press(kB, 0) + press(kB, 15) + press(kStart, 7);
  const Case cases[] = {
      {"the combination on pad 1", {{kConfirm, 0}}, kB, true, 1},
      {"the combination on pad 2 alone", {{0, 0}, {0, kConfirm}}, kB, true, 2},
      {"parts of it wait", {{kConfirm & ~kY, 0}, {kUp | kLeft, kR}, {0, kY}, {kConfirm, 0}}, kB, true, 4},
      {"the combination and one button more", {{kConfirm | kA, 0}}, kB, false, 1},
      {"the combination on pad 1, another button on pad 2", {{kConfirm, kSelect}}, kB, false, 1},
      {"another button on pad 2 alone", {{0, 0}, {0, kStart}}, kB, false, 2},
      {"a button held from the slot list", {{kA, 0}}, kA, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    prepare(2, "NEW");
    editor_pads(c.slot, c.frames);
    s_grid = grid;
    const std::vector<uint8_t> before = sram_but_sprite_step();
    const GuestResult r = run(row_call(kDefineLeague_Main));
    EXPECT_EQ(r.result, 0u);
    EXPECT_EQ(cpu().A & 0xFF, 2);
    EXPECT_EQ(cpu().m, 1);
    EXPECT_EQ(wram16(kNameCalls), c.edit ? 1 : 0);
    if (!c.edit) {
      EXPECT_EQ(wram16(MenuCursorTargetX), 0x0100);
      EXPECT_EQ(wram16(MenuCursorTargetY), 0x0580);
      EXPECT_EQ(pad_latches() - latches_before_wait_, c.reads);
      EXPECT_EQ(sram_but_sprite_step(), before) << "nothing saved";
      EXPECT_EQ(texts(), (std::vector<uint16_t>{uint16_t(LeagueConfirmText), uint16_t(EraseConfirmText)}));
    } else {
      EXPECT_EQ(sram16(0x02B2 + 2 * 2), 0x8001) << "items 0 and 15";
    }
  }
}

// No button, or only some of the combination's, keeps the screen waiting
// frame after frame, and nothing is saved meanwhile.
TEST_F(DefineLeagueTest, TheConfirmationWaitsWithoutEndForADecision) {
  prepare(3);
  editor_pads(kB, {{0, 0}, {kConfirm & ~kR, 0}, {kY | kUp, kLeft | kR}, {0, kUp}});
  const std::vector<uint8_t> before = sram_but_sprite_step();
  const GuestResult r = run(row_call(kDefineLeague_Main, 2, kActiveDisplay + 40 * kSnesClocksPerFrame));
  EXPECT_TRUE(r.yielded);
  EXPECT_GE(pad_latches() - latches_before_wait_, 25);
  EXPECT_EQ(sram_but_sprite_step(), before);
  EXPECT_EQ(wram16(kSortCalls), 0);
}

// The per-pad disable bits of SaveFlags (9: pad 1, 10: pad 2) do not apply
// to the confirmation: it reads the raw pad words. Entered after the slide;
// a confirmed edit is still in the grid at the deadline (its pads ignored).
TEST_F(DefineLeagueTest, TheConfirmationReadsTheRawPadWords) {
  struct Case {
    uint8_t disabled;  // SaveFlags' high byte
    uint16_t pad1, pad2;
    bool confirmed;
  };
  const Case cases[] = {{0x02, kConfirm, 0, true},  {0x04, 0, kConfirm, true}, {0x06, 0, kConfirm, true},
                        {0x04, kConfirm, kStart, false}, {0x02, kX, kConfirm, false}, {0x06, kConfirm, kB, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "disabled $" << std::hex << int(c.disabled) << " pads $" << c.pad1 << " $"
                                    << c.pad2);
    boot();
    prepare(1);
    widths(true, false);
    g_sram[0x0743] = c.disabled;
    passes({c.pad1}, {c.pad2});
    const std::vector<uint8_t> before = sram();
    const Call call{kDefineLeague_Main_9BF1.addr24, row_call(kDefineLeague_Main_9BF1).native, 2,
                    kActiveDisplay + 12 * kSnesClocksPerFrame, true};
    const GuestResult r = run(call);
    EXPECT_EQ(r.yielded, c.confirmed);
    if (c.confirmed) {
      EXPECT_EQ(sram16(0x02B2 + 2), 0) << "League_Clear ran";
      const std::vector<uint16_t> t = texts();
      EXPECT_NE(std::find(t.begin(), t.end(), uint16_t(MemberPickHeadingText)), t.end()) << "the grid opened";
    } else {
      EXPECT_EQ(sram(), before);
    }
  }
}

TEST_F(DefineLeagueTest, ACancelAtTheSlotListLeavesWithoutAWrite) {
  for (const RoutineVariants* row : {&kDefineLeague_Main, &kDefineLeague_Main_FastRom}) {
    boot();
    prepare(4);
    wram(CurLeague + 1) = 0;
    editor_pads(kY, {{kConfirm, 0}});
    const std::vector<uint8_t> before = sram_but_sprite_step();
    EXPECT_EQ(run(row_call(*row)).result, 0u);
    EXPECT_EQ(sram_but_sprite_step(), before);
    EXPECT_EQ(wram(CurLeague), 4);
    EXPECT_EQ(cpu().A & 0xFF, 2);
    EXPECT_EQ(texts(), std::vector<uint16_t>{});
    EXPECT_LE(pad_latches(), latches_before_wait_);
  }
}

// ---------------------------------------------------------------- [SECTION] a whole edit

TEST_F(DefineLeagueTest, ACompletedEditOfLeagueFiveWritesItsRecordMembersRosterAndSums) {
  for (const RoutineVariants* row : {&kDefineLeague_Main, &kDefineLeague_Main_FastRom}) {
    SCOPED_TRACE(row == &kDefineLeague_Main ? "bank $00" : "bank $80");
    boot();
    prepare(5, "EIGHTEEN-LETTERS!!");
    editor_pads(kB, {{kConfirm, 0}});
    s_grid = kOpen + press(kB, 1) + press(kY, 2) + press(kX, 9) + press(kB, 2) + press(kStart, 9);
    const std::vector<uint8_t> before = sram();
    EXPECT_EQ(run(row_call(*row)).result, 0u);
    // The record: the name and its end marker, then League_Clear's bytes.
    const std::string name = "EIGHTEEN-LETTERS!!";
    for (uint32_t i = 0; i < 18; i++) EXPECT_EQ(g_sram[0x020E + i], uint8_t(name[i])) << "name byte " << i;
    EXPECT_EQ(g_sram[0x0220], 0xFF) << "the end marker";
    for (uint32_t i = 19; i < 31; i++) EXPECT_EQ(g_sram[0x020E + i], 0x5F) << "record byte " << i;
    EXPECT_EQ(g_sram[0x020E + 31], 0xFF);
    EXPECT_EQ(sram16(0x02B2 + 10), 0x4040) << "profiles 1 and 9";
    EXPECT_EQ(sram16(0x05E8 + 40), 0x4040) << "the roster sorted after the members";
    EXPECT_EQ(wram16(kSortCalls), 2) << "by League_Clear, then after the grid";
    for (uint32_t l = 0; l < 5; l++) {
      EXPECT_EQ(sram16(0x02B2 + 2 * l), before[0x02B2 + 2 * l] | before[0x02B3 + 2 * l] << 8) << "league " << l;
      for (uint32_t i = 0; i < 32; i++) EXPECT_EQ(g_sram[0x016E + 32 * l + i], before[0x016E + 32 * l + i]);
    }
    EXPECT_EQ(wram16(kNameSaw), uint16_t(NameBuffer));
    EXPECT_EQ(wram16(kNameSaw + 2), 18) << "the name's limit";
    EXPECT_EQ(texts(), (std::vector<uint16_t>{uint16_t(LeagueConfirmText), uint16_t(EraseConfirmText),
                                              uint16_t(MemberPickHeadingText), 0x00DC, 0x00DC, 0x00DC, 0x00DC,
                                              uint16_t(KeyboardText), uint16_t(LeagueNamePrompt)}));
    EXPECT_EQ(cpu().A & 0xFF, 2);
    EXPECT_EQ(cpu().DB, 0x80);
    EXPECT_EQ(cpu().m, 1);
    EXPECT_EQ(wram(MenuChoice), 0);
    EXPECT_EQ(g_sram[0x0742] & 0x02, 0) << "the panel closed";
    expect_sums_current();
  }
}

// ---------------------------------------------------------------- [SECTION] the member grid

TEST_F(DefineLeagueTest, TheGridStoresTwoToEightMembersAndRefusesOtherCounts) {
  struct Case {
    const char* what;
    uint16_t stored;  // the league's word before
    std::vector<GridFrame> frames;
    uint16_t result;
    int too_few, too_many;  // refusals
  };
  auto toggles = [](std::initializer_list<int> items) {
    std::vector<GridFrame> v;
    for (int i : items) v = v + press(kB, uint8_t(i));
    return v;
  };
  const Case cases[] = {
      {"none: too few, then two", 0, press(kStart, 0) + toggles({0, 1}) + press(kA, 0), 0xC000, 1, 0},
      {"one: too few", 0x0100, press(kA, 3) + toggles({3}) + press(kStart, 3), 0x1100, 1, 0},
      {"exactly two", 0x8001, press(kStart, 7), 0x8001, 0, 0},
      {"exactly eight", 0x00FF, press(kStart, 7), 0x00FF, 0, 0},
      {"nine: too many, one off", 0x01FF, press(kStart, 7) + toggles({15}) + press(kStart, 7), 0x01FE, 0, 1},
      {"sixteen: too many", 0xFFFF, press(kStart, 0) + toggles({0, 1, 2, 3, 4, 5, 6, 7}) + press(kStart, 0),
       0x00FF, 0, 1},
  };
  for (const Case& c : cases) {
    for (const RoutineVariants* row : {&kDefineLeague_PickTracks, &kDefineLeague_PickTracks_FastRom}) {
      SCOPED_TRACE(std::string(c.what) + (row == &kDefineLeague_PickTracks ? " ($00)" : " ($80)"));
      boot();
      prepare(3);
      widths(true, false);
      sram16(0x02B2 + 6, c.stored);
      s_grid = kOpen + c.frames;
      const std::vector<uint8_t> before = sram();
      EXPECT_EQ(run(row_call(*row)).result, 0u);
      EXPECT_EQ(cpu().A & 0xFF, 2);
      EXPECT_EQ(sram16(0x02B2 + 6), c.result);
      EXPECT_EQ(wram16(uint32_t(PickedMembers)), c.result);
      std::vector<uint8_t> now = sram();
      now[0x02B2 + 6] = before[0x02B2 + 6];
      now[0x02B2 + 7] = before[0x02B2 + 7];
      EXPECT_EQ(now, before) << "only this league's word written";
      int few = 0, many = 0;
      for (uint16_t t : texts()) few += t == uint16_t(TooFewMembersText), many += t == uint16_t(TooManyMembersText);
      EXPECT_EQ(few, c.too_few);
      EXPECT_EQ(many, c.too_many);
      EXPECT_EQ(count(kErrorCue), c.too_few + c.too_many);
    }
  }
}

// While Start stays held the refusal, its cue and its message come again
// every frame; the cursor stays on its row.
TEST_F(DefineLeagueTest, ARefusalRepeatsEveryFrameWhileStartIsHeld) {
  boot();
  prepare(0);
  widths(true, false);
  sram16(0x02B2, 0x0000);
  s_grid = {{0, 0, 5}, {kStart, 0, 5}, {kStart, 0, 5}, {kStart, 0, 5}, {0, 0, 5}};
  s_grid = s_grid + press(kB, 5) + press(kB, 6) + press(kStart, 6);
  run(row_call(kDefineLeague_PickTracks));
  int few = 0;
  for (uint16_t t : texts()) few += t == uint16_t(TooFewMembersText);
  EXPECT_EQ(few, 3);
  EXPECT_EQ(count(kErrorCue), 3);
  EXPECT_EQ(sram16(0x02B2), 0x0600);
}

// The marks: drawn at set-up for the stored members, then drawn and erased
// by the toggles (Y and X toggle as B does); a button held at opening does
// nothing until it is released.
TEST_F(DefineLeagueTest, TheMarksFollowTheTogglesAtTheirItemsPlaces) {
  boot();
  prepare(1);
  widths(true, false);
  sram16(0x02B2 + 2, 0x8001);
  s_grid = {{kB, 0, 4}, {kB, 0, 4}, {0, 0, 4}};  // held from before: ignored until released
  s_grid = s_grid + press(kY, 0) + press(kX, 0) + press(kB, 14) + press(kB, 15) + press(kStart, 15);
  run(row_call(kDefineLeague_PickTracks));
  EXPECT_EQ(marks(), (std::vector<Mark>{drawn(15), drawn(0), erased(0), drawn(0), drawn(14), erased(15)}));
  EXPECT_EQ(sram16(0x02B2 + 2), 0x8002);
  EXPECT_EQ(count(kToggleCue), 4);
  // The loop found the cursor on item 7 (the right column, row 3) and the
  // release latch set.
  EXPECT_EQ(wram16(kGridOpened), 0x0780);
  EXPECT_EQ(wram16(kGridOpened + 2), 0x0730);
  EXPECT_EQ(wram(kGridOpened + 4), 0x3E);
  EXPECT_EQ(wram(kGridOpened + 5), 0x2A);
  EXPECT_EQ(wram(kGridOpened + 6), 7);
  EXPECT_EQ(wram(kGridOpened + 7), 1);
}

// ---------------------------------------------------------------- [SECTION] native against the interpreter

TEST_F(DefineLeagueTest, EveryRowInBothBanksMatchesTheInterpreterWithADeadlineAtEveryBlock) {
  const auto at = rows_alike(FAMILY_ROWS(GAME_FAMILY_DefineLeague), {.prepare = [&](const RowRun& r) {
    prepare(2, "NAME");
    if (r.row.body == "DefineLeague_Main" && r.row.resume) {
      passes({kConfirm});
      wram(0x72) = 0;
      wram(0x73) = 0;
    } else {
      editor_pads(kB, {{0, 0}, {kConfirm, 0}});
    }
    if (r.row.body == "DefineLeague_SelectSlot") passes({0, kDown, 0, kB});
    wram(MenuChoice) = 5;
    s_grid = press(kStart, 3) + press(kB, 3) + press(kY, 0) + press(kX, 0) + press(kB, 4) + press(kStart, 4);
  }});
  EXPECT_TRUE(at.at("DefineLeague_Main").count(0x009C3D)) << "resumed after the grid";
  EXPECT_TRUE(at.at("DefineLeague_SelectSlot").count(0x009F09)) << "resumed in the list menu";
  EXPECT_TRUE(at.at("DefineLeague_SelectSlot").count(0x009F0C)) << "resumed at the cancel test";
  EXPECT_TRUE(at.at("DefineLeague_PickTracks").count(0x009D9F)) << "resumed after a toggle's loop";
  EXPECT_GT(at.at("DefineLeague_Main_FastRom").yields, 0u);
}

}  // namespace
