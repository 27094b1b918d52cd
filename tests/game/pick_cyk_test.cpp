// The vehicle picker, PickCyk_Open and PickCyk_Loop.
//
// Two cartridges. The calls one lays recording stand-ins at every callee
// (a letter each into a work-RAM log, X where it matters; the button tests
// answer from work-RAM bytes): the set-up's calls in order, the slide
// ScreenResult picks, the cursor placed for a start entry and the row the
// run-in derives from the word $9B-$9C. The front menus' one runs the game's
// frame wait, pad latch, button tests, sound cues, grid and figure upload,
// with stand-ins for the decoder (which logs the frames it is given), the
// sprite palettes, the uploads and the slides: pad scripts over the loop's
// moves, latches and exits, the preview's frame numbers, the order of a
// frame's register writes and the palette HDMA as the machine runs it, and
// every row native against the interpreter with a deadline at every block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "game/memory_map.h"
#include "game/menu/pick_cyk.h"
#include "game/menu/pick_cyk_listing.h"
#include "game/rom_tables.h"
#include "snes/ppu.h"
#include "snes/snes.h"
#include "tests/game/front_menu_cartridge.h"

namespace {

using namespace front_cart;

constexpr uint64_t kActiveDisplay = 100 * kSnesClocksPerLine + 100;
constexpr uint16_t kTitle = 0xC1CD;  // a caller's title text (bank DB)

// The loop's two variants: fn[] is indexed by (m << 1) | x.
Call loop_call(bool m16, bool bank80 = false) {
  const RoutineVariants& row = bank80 ? kPickCyk_Loop_FastRom : kPickCyk_Loop;
  return Call{row.addr24, row.fn[m16 ? 0 : 2]};
}

// The cursor as the set-up places it for entry e.
uint8_t attr_of(int e) { return uint8_t(0x30 | (e & 7) << 1 | (e & 1 ? 0 : 0x40)); }
uint16_t target_x(int e) { return e & 1 ? 0x0780 : 0x0680; }
uint16_t target_y(int row) { return uint16_t(0x0290 + 0x0180 * row); }

// ---------------------------------------------------------------- the calls
// The log: a word count at $1C00, letters from $1C02; the X of each decoder
// and DrawText call: a word count at $1CF0, words from $1CF2. The button
// tests answer with Z from the bytes at $1BE0 (Left, Right, Up, Down,
// Confirm, Cancel: nonzero is held).
constexpr uint16_t kLogCount = 0x1C00, kLog = 0x1C02, kXCount = 0x1CF0, kXLog = 0x1CF2, kHeld = 0x1BE0;

struct Recorder {
  char letter;
  uint32_t addr24;
  const char* tail;  // after the logging, before the return
  bool long_call, log_x;
};
const Recorder kRecorders[] = {
    {'w', 0x00FAC9, "", false, false},  // WaitVBlank
    {'o', 0x009318, "", false, false},  // Oam_Upload
    {'g', 0x0095AB, "", false, false},  // Menu_DrawTrackNameGrid
    {'t', 0x00C3AB, "", false, true},   // DrawText
    {'a', 0x00937B, "", false, false},  // Vram_UploadTilemapAtA8
    {'h', 0x0098A4, "", false, false},  // Menu_HideCursor
    {'d', 0x838E3A, "", true, true},    // Anim_DecodeFrame
    {'s', 0x00F802, "", false, false},  // Dma_UploadTilemapRows
    {'F', 0x00E21D, "", false, false},  // Slide_Forward
    {'B', 0x00E268, "", false, false},  // Slide_Back
    {'p', 0x009625, "", false, false},  // Menu_SetupTrackGridSprites
    {'r', 0x00D1DB, "", false, false},  // Input_ReadPads
    {'c', 0x00A6F6, "", false, false},  // Pal_UploadSpritePalettes
    {'m', 0x0093A5, "", false, false},  // Vram_UploadTilemap
    {'L', 0x00B7A4, "lda $1BE0\n", false, false},  // Input_IsLeftHeld
    {'R', 0x00B7C9, "lda $1BE1\n", false, false},  // Input_IsRightHeld
    {'U', 0x00B7EE, "lda $1BE2\n", false, false},  // Input_IsUpHeld2
    {'D', 0x00B81B, "lda $1BE3\n", false, false},  // Input_IsDownHeld
    {'K', 0x00B708, "lda $1BE4\n", false, false},  // Input_IsConfirmHeld
    {'X', 0x00B735, "lda $1BE5\n", false, false},  // Input_IsCancelHeld
    {'q', 0x00B169, "", false, false},  // Snd_PlayCursor
};

std::string recorder(const Recorder& r) {
  char head[320];
  std::snprintf(head, sizeof head,
                "php\n rep #$30\n pha\n phx\n %s ldx $1C00\n sep #$20\n lda #$%02X\n sta $1C02,x\n rep #$20\n inc $1C00\n"
                " plx\n pla\n plp\n",
                r.log_x ? "txa\n ldx $1CF0\n sta $1CF2,x\n inc $1CF0\n inc $1CF0\n" : "", unsigned(uint8_t(r.letter)));
  return std::string(head) + r.tail + (r.long_call ? "rtl\n" : "rts\n");
}

class PickCykCallsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::menu_pick_cyk::kListing);
    for (const Recorder& r : kRecorders) code(r.addr24, recorder(r), Asm816Options{false, true, true});
    for (int k = 0; k < 20; k++) rom().put16(PreviewFrameTable + 2 * k, uint16_t(0x3000 + k));
    boot();
    bound_runs(20 * kSnesClocksPerFrame);
  }
  // The set-up's inputs; Confirm held, so the loop ends in its first frame.
  void prepare(uint8_t profile, uint8_t screen_result, uint8_t above_choice = 0) {
    menu_state();
    at_master(kActiveDisplay);
    poke(MenuP1Profile, {profile, 0x5A});
    poke(MenuChoice, {0xEE, above_choice});
    wram(ScreenResult) = screen_result;
    poke(BgFrontVramAddr, {0x00, 0x10});
    poke(TilemapVramAddr, {0x34, 0x12});
    wram(MenuMoveLatch) = 0xFF;
    wram(MenuOamBuffer + 0x1DF) = 0x81;
    wram(MenuOamBuffer + 0x1E0) = 0xA5;
    wram(MenuOamBuffer + 0x21F) = 0x00;
    poke(kHeld, {0, 0, 0, 0, 1, 0});
    cpu().X = kTitle;
  }
  std::string log() const {
    std::string s;
    for (uint16_t i = 0; i < wram16(kLogCount); i++) s += char(g_ram[kLog + i]);
    return s;
  }
  std::vector<uint16_t> xs() const {
    std::vector<uint16_t> v;
    for (uint16_t i = 0; i < wram16(kXCount); i += 2) v.push_back(wram16(kXLog + i));
    return v;
  }
};

TEST_F(PickCykCallsTest, TheSetUpCallsInOrderThenRunsIntoTheLoop) {
  for (const Call& call : {row_call(kPickCyk_Open), row_call(kPickCyk_Open_FastRom), Call{0x00CAF3, nullptr}}) {
    SCOPED_TRACE(testing::Message() << std::hex << call.entry24 << (call.native ? " native" : " interpreted"));
    boot();
    prepare(3, 2);
    const GuestResult r = run(call);
    EXPECT_EQ(r.result, 0u);
    // Waits, sprites, grid, title; wait, sprites, the hidden map, the cursor
    // away, frame $12EE decoded, wait, its strips, the slide, the grid's
    // sprites; then one loop frame that ends on Confirm.
    EXPECT_EQ(log(), "wogtwoahdwsFp" "dwrcmsLRUDKX");
    EXPECT_EQ(xs(), (std::vector<uint16_t>{kTitle, 0x12EE, 0x12EE})) << "the caller's X to DrawText";
    EXPECT_EQ(cpu().S, 0x01FF) << "the title's push pulled";
    EXPECT_EQ(cpu().m, 1);
    EXPECT_EQ(cpu().x, 0);
  }
}

TEST_F(PickCykCallsTest, ScreenResultTwoSlidesForwardAnyOtherBack) {
  for (uint8_t sr : {0, 1, 2, 3, 0xFF}) {
    SCOPED_TRACE(int(sr));
    boot();
    prepare(0, sr);
    run(row_call(kPickCyk_Open));
    EXPECT_EQ(log().substr(11, 1), sr == 2 ? "F" : "B");
  }
}

// The cursor for a start entry, and what the loop's first frame finds.
struct StartCase {
  uint8_t profile, above;
  uint16_t x, y;
  uint8_t attr, row, row_high, choice;
};

TEST_F(PickCykCallsTest, TheCursorStartsOnTheProfilesLowFourBits) {
  const StartCase cases[] = {
      {0, 0, 0x0680, 0x0290, 0x70, 0, 0, 0x00},
      {8, 0, 0x0680, 0x0890, 0x70, 4, 0, 0x08},
      {14, 0, 0x0680, 0x0D10, 0x7C, 7, 0, 0x0E},
      {15, 0, 0x0780, 0x0D10, 0x3E, 7, 0, 0x0F},
      // 16: the cursor as for 0, the row from the whole byte.
      {16, 0, 0x0680, 0x0290, 0x70, 8, 0, 0x10},
      // The run-in shifts the word $9B-$9C: bit 0 of $9C into the row's bit 7.
      {0, 1, 0x0680, 0x0290, 0x70, 0x80, 0, 0x00},
      {5, 1, 0x0780, 0x0590, 0x3A, 0x82, 0, 0x05},
      {5, 3, 0x0780, 0x0590, 0x3A, 0x82, 1, 0x05},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "profile " << int(c.profile) << ", $9C " << int(c.above));
    boot();
    prepare(c.profile, 2, c.above);
    run(row_call(kPickCyk_Open));
    EXPECT_EQ(wram16(MenuCursorTargetX), c.x);
    EXPECT_EQ(wram16(MenuCursorTargetY), c.y);
    EXPECT_EQ(wram(MenuOamBuffer + 0x1DF), c.attr);
    EXPECT_EQ(wram(MenuOamBuffer + 0x1E0), 0) << "the word stores clear $0BE0";
    EXPECT_EQ(wram(MenuOamBuffer + 0x21F), 0x55);
    EXPECT_EQ(wram(DpScratch + 0x0E), c.row);
    EXPECT_EQ(wram(DpScratch + 0x0F), c.row_high);
    EXPECT_EQ(wram(MenuChoice), c.choice) << "2 x row + column in 8 bits";
    EXPECT_EQ(wram(MenuChoice + 1), c.above) << "never written";
    EXPECT_EQ(wram16(AnimBufferBase), 0x0CF0);
    EXPECT_EQ(wram16(DpScratch + 0x0A), 0x7000);
    EXPECT_EQ(wram16(TilemapVramAddr), 0x1000) << "the front map before the slide";
    EXPECT_EQ(wram16(TransitionStep), 0x25DD) << "$25DC, counted once by the loop's frame";
    EXPECT_EQ(wram(MenuMoveLatch), 0x00);
  }
}

// ---------------------------------------------------------------- the loop
// The decoder stand-in logs each frame number (a word count at $7F:0000,
// words from $7F:0002) and leaves it in the buffer's first word, so the
// strips carry it to VRAM $7000.
constexpr uint32_t kFramesCount = 0x7F0000, kFrames = 0x7F0002;
uint16_t idle_word(int k) { return uint16_t(0x2000 + 0x0101 * k); }

class PickCykTest : public FrontMenuTest {
 protected:
  void SetUp() override {
    for (int k = 0; k < 20; k++) rom().put16(PreviewFrameTable + 2 * k, idle_word(k));
    // The palette HDMA: 16 lines of CGADD $81 with a colour each, then one
    // group of 8 lines sharing $82 and a colour, then the end.
    const uint8_t addr_table[] = {0x90, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81,
                                  0x81, 0x81, 0x81, 0x81, 0x81, 0x08, 0x82, 0x00};
    for (size_t i = 0; i < sizeof addr_table; i++) rom().put8(PickHdmaAddrTable + uint32_t(i), addr_table[i]);
    rom().put8(PickHdmaColourTable, 0x90);
    for (int i = 0; i < 16; i++) rom().put16(PickHdmaColourTable + 1 + 2 * uint32_t(i), uint16_t(0x0400 + i));
    rom().put8(PickHdmaColourTable + 33, 0x08);
    rom().put16(PickHdmaColourTable + 34, 0x7C1F);
    rom().put8(PickHdmaColourTable + 36, 0x00);
    // A title: a cell and a tile word, for the cartridge's DrawText.
    rom().put16(kTitle, 40);
    rom().put16(kTitle + 2, 0x2155);
    FrontMenuTest::SetUp();
    const Asm816Options a8i16{false, true, true};
    code(0x838E3A,
         "php\n rep #$30\n phx\n lda $7F0000\n tax\n lda $01,s\n sta $7F0002,x\n inx\n inx\n txa\n sta $7F0000\n"
         " ldx $87\n lda $01,s\n sta $7E0000,x\n plx\n plp\n rtl\n",
         a8i16);
    // Pal_UploadSpritePalettes: CGADD $80 and one colour.
    code(0x00A6F6, "php\n sep #$20\n lda #$80\n sta $2121\n lda #$5A\n sta $2122\n stz $2122\n plp\n rts\n", a8i16);
    // DrawText as the menu cartridge stands in for it (a cell and a tile
    // word, the address logged), returning with m = 1 as the text engine
    // does: the grid goes on with 8-bit A.
    code(0x00C3AB,
         "php\n rep #$30\n txa\n phx\n ldx $1DFE\n sta $1E00,x\n inx\n inx\n stx $1DFE\n plx\n lda $0002,x\n pha\n"
         " lda $0000,x\n asl a\n tax\n pla\n sta $0200,x\n plp\n sep #$20\n rts\n",
         a8i16);
    // Vram_UploadTilemap ($93A5) and Vram_UploadTilemapAtA8 ($937B, laid
    // again: the menu cartridge's reaches past $93A5): TilemapBuffer to
    // TilemapVramAddr or BgBackVramAddr, one DMA.
    code(0x00937B, "php\n rep #$20\n lda $A8\n jmp $93AA\n", a8i16);
    code(0x0093A5,
         "php\n rep #$20\n lda $5A\n sta $2116\n sep #$20\n lda #$80\n sta $2115\n lda #$01\n sta $4370\n"
         " lda #$18\n sta $4371\n ldx #$0200\n stx $4372\n stz $4374\n ldx #$0800\n stx $4375\n lda #$80\n"
         " sta $420B\n plp\n rts\n",
         a8i16);
    // The slides as the menu cartridge stands in for them: the maps
    // exchanged, 'F' or 'B' noted.
    code(0x00E21D, "php\n rep #$30\n lda $A8\n ldx $AA\n stx $A8\n sta $AA\n sep #$20\n lda #$46\n sta $1DFD\n plp\n rts\n",
         a8i16);
    code(0x00E268, "php\n rep #$30\n lda $A8\n ldx $AA\n stx $A8\n sta $AA\n sep #$20\n lda #$42\n sta $1DFD\n plp\n rts\n",
         a8i16);
    boot();
    bound_runs(400 * kSnesClocksPerFrame);
  }
  // The loop's state on entry e (the cursor as the set-up leaves it).
  void prepare_loop(int e, uint16_t step = 0, uint8_t cycle = 0, uint8_t guard = 0) {
    menu_state();
    at_master(kActiveDisplay);
    poke(MenuChoice, {uint8_t(e), 0x00});
    wram(MenuOamBuffer + 0x1DF) = attr_of(e);
    wram(MenuOamBuffer + 0x21F) = 0x00;
    poke(MenuCursorTargetX, {uint8_t(target_x(e)), uint8_t(target_x(e) >> 8)});
    poke(MenuCursorTargetY, {uint8_t(target_y(e / 2)), uint8_t(target_y(e / 2) >> 8)});
    poke(TransitionStep, {uint8_t(step), uint8_t(step >> 8)});
    wram(PreviewLoopStep) = cycle;
    wram(MenuMoveLatch) = 0;
    wram(DpScratch + 0x10) = guard;
    poke(TilemapVramAddr, {0x00, 0x14});
  }
  void prepare_open(uint8_t profile) {
    menu_state();
    at_master(kActiveDisplay);
    poke(MenuP1Profile, {profile, 0});
    poke(MenuChoice, {0, 0});
    wram(ScreenResult) = 2;
    poke(BgFrontVramAddr, {0x00, 0x10});
    poke(BgBackVramAddr, {0x00, 0x14});
    cpu().X = kTitle;
  }
  std::vector<uint16_t> frames() const {
    std::vector<uint16_t> v;
    const uint16_t n = uint16_t(g_ram[kFramesCount & 0x1FFFF] | g_ram[(kFramesCount + 1) & 0x1FFFF] << 8);
    for (uint32_t i = 0; i < n; i += 2) v.push_back(uint16_t(g_ram[(kFrames + i) & 0x1FFFF] | g_ram[(kFrames + i + 1) & 0x1FFFF] << 8));
    return v;
  }
};

struct LoopCase {
  const char* what;
  int start;
  std::vector<uint16_t> pad1, pad2;
  uint16_t flags;
  uint8_t guard;
  bool run_in;  // entered with m = 0 and $9C = 1
  uint16_t x_target;  // 0: as for the start entry
  uint8_t choice, row, latch;
  uint16_t x, y;
  uint8_t attr;
  int sounds, passes;
};

TEST_F(PickCykTest, PadScriptsMoveLatchAndLeaveAsTheirTableSays) {
  const LoopCase cases[] = {
      {"up on row 0: sound, no move, latched", 0, {kUp, kUp | kA}, {0}, 0, 0, false, 0,
       0x00, 0, 0x08, 0x0680, target_y(0), attr_of(0), 1, 2},
      {"down on row 7: sound, no move, latched", 14, {kDown, kDown | kA}, {0}, 0, 0, false, 0,
       0x0E, 7, 0x04, 0x0680, target_y(7), attr_of(14), 1, 2},
      {"a held up moves one row", 6, {kUp, kUp, kUp, kUp | kA}, {0}, 0, 0, false, 0,
       0x04, 2, 0x08, 0x0680, target_y(2), 0x78, 1, 4},
      {"a held down moves one row", 6, {kDown, kDown, kDown, kDown | kA}, {0}, 0, 0, false, 0,
       0x08, 4, 0x04, 0x0680, target_y(4), 0x70, 1, 4},
      {"up, released, up: two rows", 6, {kUp, 0, kUp, kA}, {0}, 0, 0, false, 0,
       0x02, 1, 0x00, 0x0680, target_y(1), 0x74, 2, 4},
      {"left in the left column: nothing", 4, {kLeft, kLeft | kA}, {0}, 0, 0, false, 0,
       0x04, 2, 0x00, 0x0680, target_y(2), attr_of(4), 0, 2},
      {"right in the right column: nothing", 5, {kRight, kRight | kB}, {0}, 0, 0, false, 0,
       0x05, 2, 0x00, 0x0780, target_y(2), attr_of(5), 0, 2},
      {"right from the left column", 4, {kRight, kA}, {0}, 0, 0, false, 0,
       0x05, 2, 0x00, 0x0780, target_y(2), 0x3A, 1, 2},
      {"left from the right column", 5, {kLeft, kStart}, {0}, 0, 0, false, 0,
       0x04, 2, 0x00, 0x0680, target_y(2), 0x78, 1, 2},
      {"down ends the frame before the exits", 0, {kDown | kA, kA}, {0}, 0, 0, false, 0,
       0x02, 1, 0x00, 0x0680, target_y(1), 0x74, 1, 2},
      {"up does not", 2, {kUp | kA}, {0}, 0, 0, false, 0,
       0x00, 0, 0x08, 0x0680, target_y(0), 0x70, 1, 1},
      {"confirm with cancel: bit 7", 3, {kA | kY}, {0}, 0, 0, false, 0,
       0x83, 1, 0x00, 0x0780, target_y(1), attr_of(3), 0, 1},
      {"cancel alone", 9, {0, kX}, {0}, 0, 0, false, 0,
       0x89, 4, 0x00, 0x0780, target_y(4), attr_of(9), 0, 2},
      {"the exit column from target X $0780", 4, {kB}, {0}, 0, 0, false, 0x0780,
       0x05, 2, 0x00, 0x0780, target_y(2), attr_of(4), 0, 1},
      {"the exit column from another target X", 5, {kB}, {0}, 0, 0, false, 0x0700,
       0x04, 2, 0x00, 0x0700, target_y(2), attr_of(5), 0, 1},
      {"DP $10 = 1 waits for a release", 0, {kA, kA, 0, kA}, {0}, 0, 1, false, 0,
       0x00, 0, 0x00, 0x0680, target_y(0), attr_of(0), 0, 4},
      {"left and right on both pads from the right column", 5, {kLeft, kA}, {kRight, 0}, 0, 0, false, 0,
       0x05, 2, 0x00, 0x0780, target_y(2), attr_of(5), 2, 2},
      {"left and right on both pads from the left column", 4, {kLeft, kA}, {kRight, 0}, 0, 0, false, 0,
       0x05, 2, 0x00, 0x0780, target_y(2), 0x3A, 1, 2},
      {"pad 2 ignored", 4, {0, kA}, {kRight, 0}, 0x0400, 0, false, 0,
       0x04, 2, 0x00, 0x0680, target_y(2), attr_of(4), 0, 2},
      {"row byte $82: down refused", 4, {kDown, kA}, {0}, 0, 0, true, 0,
       0x04, 0x82, 0x00, 0x0680, target_y(2), attr_of(4), 1, 2},
      {"row byte $80: up leaves the grid", 0, {kUp, kA}, {0}, 0, 0, true, 0,
       0xFE, 0x7F, 0x00, 0x0680, uint16_t(target_y(0) - 0x180), 0x7C, 1, 2},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    prepare_loop(c.start, 0, 0, c.guard);
    if (c.x_target) poke(MenuCursorTargetX, {uint8_t(c.x_target), uint8_t(c.x_target >> 8)});
    if (c.run_in) wram(MenuChoice + 1) = 1;
    sram16(kSaveFlags, c.flags);
    passes(c.pad1, c.pad2);
    if (c.run_in) widths(false, false);
    const GuestResult r = run(loop_call(c.run_in));
    EXPECT_EQ(r.result, 0u);
    EXPECT_EQ(pad_latches(), c.passes);
    EXPECT_EQ(wram(MenuChoice), c.choice);
    EXPECT_EQ(wram(MenuChoice + 1), c.run_in ? 1 : 0) << "the byte above is not written";
    EXPECT_EQ(wram(DpScratch + 0x0E), c.row);
    EXPECT_EQ(wram(MenuMoveLatch), c.latch);
    EXPECT_EQ(wram16(MenuCursorTargetX), c.x);
    EXPECT_EQ(wram16(MenuCursorTargetY), c.y);
    EXPECT_EQ(wram(MenuOamBuffer + 0x1DF), c.attr);
    EXPECT_EQ(cursor_sounds(), c.sounds);
    EXPECT_EQ(wram(DpScratch + 0x10), 0) << "cleared by a frame with neither held, or never set";
    EXPECT_EQ(cpu().m, 1);
    EXPECT_EQ(cpu().x, 0);
    EXPECT_EQ(cpu().S, 0x01FF);
  }
}

// The opening from the set-up's $25DC: frame $12EE, then $12EF-$130A twice
// each; then the cycle's words 19 down to 0 twice each, every 40 frames.
TEST_F(PickCykTest, ThePreviewPlaysTheOpeningThenTheCycle) {
  constexpr int kRun = 57 + 90;
  std::vector<uint16_t> want;
  for (uint32_t step = 0x25DD; step < 0x2616; step++) want.push_back(uint16_t(step >> 1));
  for (int i = 0; int(want.size()) < kRun; i++) want.push_back(idle_word(19 - (i % 40) / 2));
  ASSERT_EQ(want[0], 0x12EE);
  ASSERT_EQ(want[56], 0x130A);
  std::vector<uint16_t> script(kRun, 0);
  script.back() = kA;
  for (const Call& call : {loop_call(false), loop_call(false, true)}) {
    SCOPED_TRACE(testing::Message() << std::hex << call.entry24);
    boot();
    prepare_loop(0, 0x25DC);
    passes(script);
    g_memsel = call.entry24 >> 23;
    run(call);
    EXPECT_EQ(frames(), want);
    EXPECT_EQ(wram16(TransitionStep), 0);
    EXPECT_EQ(vram(0x7000), want.back()) << "the last frame's strips";
  }
}

struct PreviewCase {
  uint16_t step;
  uint8_t cycle;
  std::vector<uint16_t> frames;
  uint16_t step_after;
  uint8_t cycle_after;
};

TEST_F(PickCykTest, ThePreviewsStartingPoints) {
  const PreviewCase cases[] = {
      {0x0000, 10, {idle_word(4), idle_word(4)}, 0, 8},   // the cycle goes on
      {0x0000, 0, {idle_word(19), idle_word(19)}, 0, 0x26},
      {0x2615, 7, {idle_word(19), idle_word(19)}, 0, 0x26},  // the opening ends at once
      {0xFFFE, 7, {idle_word(19), idle_word(19)}, 0, 0x26},
      {0xFFFF, 7, {0x0000, idle_word(3)}, 0, 6},  // wraps to 0: frame 0, then the cycle
      {0x2613, 0, {0x130A, 0x130A, idle_word(19)}, 0, 0x27},
  };
  for (const PreviewCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.step << " " << int(c.cycle));
    boot();
    prepare_loop(0, c.step, c.cycle);
    std::vector<uint16_t> script(c.frames.size(), 0);
    script.back() = kA;
    passes(script);
    run(loop_call(false));
    EXPECT_EQ(frames(), c.frames);
    EXPECT_EQ(wram16(TransitionStep), c.step_after);
    EXPECT_EQ(wram(PreviewLoopStep), c.cycle_after);
  }
}

TEST_F(PickCykTest, ASecondCallGoesOnWhereTheFirstStopped) {
  prepare_loop(3, 0x25DC);
  passes({0, 0, kA});
  run(loop_call(false));
  passes({0, 0, kDown, 0, kA});
  run(loop_call(false));
  EXPECT_EQ(frames(), (std::vector<uint16_t>{0x12EE, 0x12EF, 0x12EF, 0x12F0, 0x12F0, 0x12F1, 0x12F1, 0x12F2}));
  EXPECT_EQ(wram(MenuChoice), 0x05) << "the second pick from the first one's entry, a row down";
}

// One frame's register writes: the sprites (OAMADD), the sprite palettes
// (CGADD $80, a colour), the tilemap to TilemapVramAddr, then the palette
// HDMA set up and enabled, then the five strips to $7000-$7400.
TEST_F(PickCykTest, AFramesUploadsComeInTheirOrder) {
  prepare_loop(2, 0x25DC);
  passes({kA});
  run(loop_call(false));
  EXPECT_EQ(oam_byte(512 + 31), 0x55) << "$0C1F set before the sprite upload";
  const Writes w = writes();
  auto find = [&](size_t from, uint16_t a, uint8_t v) {
    for (size_t i = from; i < w.size(); i++)
      if (w[i].first == a && w[i].second == v) return i;
    return w.size();
  };
  const size_t oam = find(0, 0x2102, 0x00);
  const size_t palettes = find(oam, 0x2122, 0x5A);
  const size_t tilemap = find(palettes, 0x2117, 0x14);
  const size_t hdma = find(tilemap, 0x2121, 0x80);
  ASSERT_LT(hdma + 12, w.size());
  const Writes channels(w.begin() + long(hdma), w.begin() + long(hdma) + 12);
  EXPECT_EQ(channels, (Writes{{0x2121, 0x80}, {0x4300, 0x00}, {0x4301, 0x21}, {0x4302, 0x36}, {0x4303, 0xCD},
                              {0x4304, 0x00}, {0x4310, 0x02}, {0x4311, 0x22}, {0x4312, 0x73}, {0x4313, 0xCD},
                              {0x4314, 0x00}, {0x420C, 0x03}}));
  size_t at = hdma + 12;
  for (uint8_t strip = 0; strip < 5; strip++) {
    at = find(at, 0x2117, uint8_t(0x70 + strip));
    EXPECT_LT(at, w.size()) << "strip " << int(strip);
  }
  EXPECT_EQ(writes_to(0x420C).back().value, 0x03) << "the HDMA stays on";
}

// The palette HDMA as the machine runs it: on each line channel 0 sets the
// CGRAM address before channel 1 writes the colour there. The address
// writes go to the register log (16 lines of $81, then $82 once); the
// colours land where those addresses point: colour $80 keeps what the
// sprite palettes wrote (a colour written before its line's address would
// land there), $81 holds the last of the 16 line colours, $82 the second
// group's.
TEST_F(PickCykTest, TheHdmaSetsEachLinesAddressBeforeItsColour) {
  prepare_loop(0);
  passes({0, 0, kA});
  run(loop_call(false));
  std::vector<RegisterWriteLogEntry> items(16384);
  std::vector<uint8_t> addresses;
  for (uint32_t frame = 0; frame <= uint32_t(frame_of(cpu().master_cycles)) + 1; frame++) {
    bool evicted = false;
    const size_t n = ppu_wlog_collect(frame, items.data(), items.size(), &evicted);
    for (size_t i = 0; i < n; i++)
      if (items[i].source == kPpuWlogHdma && items[i].address == 0x2121) addresses.push_back(items[i].value);
  }
  std::vector<uint8_t> one_frame(16, 0x81);
  one_frame.push_back(0x82);
  ASSERT_GE(addresses.size(), one_frame.size());
  EXPECT_EQ(std::vector<uint8_t>(addresses.begin(), addresses.begin() + long(one_frame.size())), one_frame);
  EXPECT_EQ(cgram(0x80), 0x005A) << "no line colour before its address";
  EXPECT_EQ(cgram(0x81), 0x040F) << "the last line's colour of the first group";
  EXPECT_EQ(cgram(0x82), 0x7C1F) << "the second group's colour";
  EXPECT_EQ(cgram(0x83), 0x0000);
}

// ---------------------------------------------------------------- native against the interpreter
// Every row, both banks, MEMSEL on and off: the set-up's rows from their
// states (the two before the pull with the caller's X under the return
// address), the loop's with moves, an exit latch and a cancel.
TEST_F(PickCykTest, EveryRowMatchesTheInterpreterAndYieldsResumeToTheEnd) {
  for (int memsel : {0, 1}) {
    SCOPED_TRACE(memsel ? "MEMSEL on" : "MEMSEL off");
    auto prepare_row = [&](std::string_view name) {
      if (name.rfind("PickCyk_Open", 0) == 0) {
        prepare_open(5);
        if (name == "PickCyk_Open_CB00" || name == "PickCyk_Open_CB06") {
          // The caller's X pushed above the return address the call pushes:
          // here the sentinel's return address again, so the final RTS ends
          // there.
          cpu().S = 0x01FD;
          poke(0x01FE, {0xFF, 0xFE});
        }
        if (name == "PickCyk_Open_CB3F") poke(TilemapVramAddr, {0x00, 0x10});
        passes({0, 0, kRight, kUp, 0, kY});
      } else {
        prepare_loop(11, 0x2610, 0, 1);
        wram(MenuChoice + 1) = 1;
        passes({kA, 0, kDown, kLeft, kUp, 0, kUp, kA | kY});
      }
      wram(DpScratch + 0x0E) = 3;
      g_memsel = uint8_t(memsel);
    };
    const auto at = rows_alike(FAMILY_ROWS(GAME_FAMILY_PickCyk),
                               {.prepare = [&](const RowRun& r) { prepare_row(r.row.name); }});
    // The loop's entries are rows inside the set-up's body: their own
    // sweeps, both widths and both banks.
    for (bool bank80 : {false, true})
      for (bool m16 : {false, true}) {
        SCOPED_TRACE(testing::Message() << (bank80 ? "bank $80" : "bank $00") << (m16 ? ", m = 0" : ", m = 1"));
        const RowYields loop = every_block_alike(loop_call(m16, bank80), [&] {
          boot();
          prepare_row("PickCyk_Loop");
          widths(!m16, false);
        });
        EXPECT_GT(loop.yields, 40u);
      }
    EXPECT_TRUE(at.at("PickCyk_Open").count(0x00CB00)) << "resumed after the first wait";
    EXPECT_TRUE(at.at("PickCyk_Open").count(0x00CB29)) << "resumed after the third wait";
    EXPECT_TRUE(at.at("PickCyk_Open").count(0x00CBFB)) << "resumed after the loop's wait";
    EXPECT_TRUE(at.at("PickCyk_Open").count(0x00CB7B))
        << "a yield with 16-bit A: the interpreter runs on into the loop's m = 0 row";
  }
}

// A deadline inside each frame wait of the set-up and the loop: the run
// yields there, resumes through the row after the wait (bank $80 runs find
// them through the mirror) and ends as the unbroken run; from $CB00 the
// caller's text is drawn as from $CAF3.
TEST_F(PickCykTest, YieldsInsideTheWaitsEndAsTheUnbrokenRun) {
  for (const Call& base : {row_call(kPickCyk_Open), row_call(kPickCyk_Open_FastRom)}) {
    SCOPED_TRACE(testing::Message() << std::hex << base.entry24);
    auto prepare = [&] {
      prepare_open(9);
      passes({0, 0, kUp, kA});
      g_memsel = uint8_t(base.entry24 >> 23);
    };
    boot();
    prepare();
    run(base);
    const GuestState whole = capture();
    const uint16_t title_cell = wram16(0x0200 + 2 * 40);
    EXPECT_EQ(title_cell, 0x2155) << "the title drawn";
    // A deadline in each of the first five frames: inside a wait each time.
    std::set<uint32_t> resumed_at;
    for (int f = 0; f < 5; f++) {
      boot();
      prepare();
      const uint64_t deadline = kActiveDisplay + uint64_t(f) * kSnesClocksPerFrame + 20 * kSnesClocksPerLine;
      const GuestResult first = run({base.entry24, base.native, 2, deadline});
      ASSERT_TRUE(first.yielded) << "frame " << f;
      const GuestResult rest = resume();
      EXPECT_FALSE(rest.yielded);
      EXPECT_EQ(differs(capture(), whole), "") << "frame " << f;
      resumed_at.insert(first.resume_pc);
    }
    EXPECT_FALSE(resumed_at.empty());
  }
}

}  // namespace
