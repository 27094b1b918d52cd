// The name-entry keyboard through whole frames of pad words: what each key
// stores and draws, the limits, the cursor's moves, wraps, repeat and locks,
// delete and cancel, the word check's refusal, the cues in order, the box
// sprite frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <span>
#include <string>

#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/text/name_entry.h"
#include "game/save/name_filter_listing.h"
#include "game/screen/uploads_listing.h"
#include "game/text/draw_loop_listing.h"
#include "game/text/name_entry_listing.h"
#include "snes/snes.h"
#include "tests/game/front_menu_cartridge.h"

namespace {

using namespace front_cart;
using namespace menu_cart;

constexpr uint64_t kActiveDisplay = 100 * kSnesClocksPerLine + 100;
constexpr uint16_t kBuffer = 0x00DC;
constexpr uint16_t kFieldCell = 0x00C4;   // TextCursor at entry
constexpr uint8_t kOamHighFirst = 0xD5;   // $0C00: sprites 0-3's high bits
constexpr uint8_t kRejected = 0x66;       // the one word of the list
const uint8_t kRejectText[] = {0x52, 0x45, 0x4A, 0xFF};
// Cue words (first, second).
const std::vector<uint16_t> kCursor = {0x087F, 0x0203}, kError = {0x087F, 0x0203}, kToggle = {0x083F, 0x0206},
                            kConfirm = {0x083F, 0x0204};

// The key grid: row 0 'A'-'M', row 1 'N'-'Z', row 2 the digit keys $16-$1F,
// space, DEL, END; row 3 (every second byte) $21 + c, decoys between.
uint8_t key(int row, int column) {
  if (row == 0) return uint8_t(0x41 + column);
  if (row == 1) return uint8_t(0x4E + column);
  if (row == 2) return column < 10 ? uint8_t(0x16 + column) : column == 10 ? 0x20 : column == 11 ? 0x3C : 0x40;
  return uint8_t(0x21 + column);
}

// One script letter a frame: L R U D left, right, up, down; A B confirm;
// Y X cancel; S Start; l = Left and Right; a = Left and A; s = Select;
// '.' nothing. Pass 0 (the set-up's latch) holds what the first letter
// says, when the script begins with '!'; otherwise nothing.
std::vector<uint16_t> pads(const std::string& s) {
  std::vector<uint16_t> v;
  if (s.empty() || s[0] != '!') v.push_back(0);
  for (char c : s) {
    switch (c) {
      case 'L': v.push_back(kLeft); break;
      case 'R': v.push_back(kRight); break;
      case 'U': v.push_back(kUp); break;
      case 'D': v.push_back(kDown); break;
      case 'A': v.push_back(kA); break;
      case 'B': v.push_back(kB); break;
      case 'Y': v.push_back(kY); break;
      case 'X': v.push_back(kX); break;
      case 'S': v.push_back(kStart); break;
      case 'l': v.push_back(kLeft | kRight); break;
      case 'a': v.push_back(kLeft | kA); break;
      case 's': v.push_back(kSelect); break;
      case '.': v.push_back(0); break;
      case '!': break;
    }
  }
  return v;
}
// Script pieces in a row.
std::string seq(std::initializer_list<std::string> parts) {
  std::string r;
  for (const std::string& p : parts) r += p;
  return r;
}
std::string times(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; i++) r += s;
  return r;
}

// What each frame's sprite upload shows of the box, and the cues taken off
// the sound ring (drained there, as a sender would).
struct Shown {
  uint8_t x, y, high;
  uint16_t column;
};
std::vector<Shown> s_shown;
std::vector<uint16_t> s_cues;
uint64_t s_last_frame;
void drain_ring() {
  const uint32_t ring = SoundQueue & 0xFFFF;
  uint16_t head = uint16_t(g_ram[ring] | g_ram[ring + 1] << 8);
  const uint16_t tail = uint16_t(g_ram[ring + 2] | g_ram[ring + 3] << 8);
  for (; head != tail; head = (head + 1) & 15) s_cues.push_back(uint16_t(g_ram[ring + 0x16 + head] << 8 | g_ram[ring + 6 + head]));
  g_ram[ring] = uint8_t(head);
  g_ram[ring + 1] = uint8_t(head >> 8);
}
void note_upload(CpuState* cpu, uint32_t) {
  const uint64_t frame = cpu->master_cycles / kSnesClocksPerFrame;
  if (!s_shown.empty() && frame == s_last_frame) return;  // a resumed run's second look
  s_last_frame = frame;
  s_shown.push_back({g_ram[0x0BEC], g_ram[0x0BED], g_ram[0x0C1E], uint16_t(g_ram[0x7C] | g_ram[0x7D] << 8)});
  drain_ring();
}

class NameEntryTest : public FrontMenuTest {
 protected:
  void SetUp() override {
    for (int r = 0; r < 4; r++)
      for (int c = 0; c < 13; c++) {
        if (r == 3) {
          rom().put8(KeyRowTable[3] + 2 * c, 0x99);
          rom().put8(KeyRowTable[3] + 2 * c + 1, key(3, c));
        } else {
          rom().put8(KeyRowTable[r] + c, key(r, c));
        }
      }
    rom().put8(KeyboardText, 0xFF);
    rom().put8(KeyboardText + 1, 0xFF);
    for (size_t i = 0; i < sizeof kRejectText; i++) rom().put8(NameRejectedText + i, kRejectText[i]);
    FrontMenuTest::SetUp();
    code(listing::text_name_entry::kListing);
    code(listing::text_draw_loop::kListing);
    code(listing::save_name_filter::kListing);
    // Of the uploads, Vram_UploadTilemap's bytes only (the cartridge's
    // Oam_Upload stand-in steps the pad script).
    for (uint32_t i = 0; i < listing::screen_uploads::kListing.segment_count; i++) {
      const KitListingSegment& seg = listing::screen_uploads::kListing.segments[i];
      if (seg.origin == 0x0093A5) rom().put(seg.origin, std::span<const uint8_t>(seg.bytes, seg.size));
    }
    // The text engine's tables: code c the narrow glyph c AND $7F, $FF the end.
    for (int c = 0; c < 256; c++) rom().put8(CharClassTable + c, uint8_t(0x80 | (c & 0x7F)));
    rom().put16(TextCmdTable, 0xC440);
    // The word list: every entry the one word $66.
    for (uint32_t i = 0; i < ProfanityWordCount; i++) rom().put16(ProfanityWordTable + 2 * i, 0xD000);
    rom().put8(0x83D000, kRejected);
    rom().put8(0x83D001, 0xFF);
    on_instruction(0x00931A, note_upload);
    on_instruction(0x80931A, note_upload);
    boot();
  }
  // The caller's state: the buffer filled with $AA, a limit, the field's
  // first cell, and leftovers the routine must clear or keep.
  void prepare(const std::string& script, uint8_t limit = 9) {
    menu_state();
    at_master(kActiveDisplay);
    cpu().X = kBuffer;
    for (int i = 0; i < 24; i++) wram(kBuffer + i) = 0xAA;
    wram(NameEntryLimit) = limit;
    poke(TextCursor, {uint8_t(kFieldCell), 0x00});
    poke(MenuChoice, {0x55, 0x66});
    poke(TextPalette, {0x00, 0x00});
    poke(MenuIdleTimer, {0x77, 0x88});
    poke(NameEntryHeld, {0xFF});
    poke(MenuCursorTargetX, {0x34, 0x12});
    poke(MenuCursorTargetY, {0x78, 0x56});
    wram(MenuOamHighFirst) = kOamHighFirst;
    wram(KeyCursorHigh) = 0xFF;
    passes(pads(script));
    s_shown.clear();
    s_cues.clear();
    drain_ring();
    s_cues.clear();
  }
  GuestResult type(const std::string& script, uint8_t limit = 9, uint32_t entry = 0x00A1E3) {
    boot();
    prepare(script, limit);
    return run({entry, entry & 0x800000 ? Text_NameEntry_FastRom_Native : Text_NameEntry_Native});
  }
  std::vector<uint8_t> buffer(int n) const {
    std::vector<uint8_t> v;
    for (int i = 0; i < n; i++) v.push_back(g_ram[kBuffer + i]);
    return v;
  }
  // The upper tile of the glyph drawn in the field's cell i.
  uint16_t cell(int i) const { return wram16(0x0200 + 2 * (kFieldCell + i)); }
  // ($60 is drawn as $5F, $65 as the engine's tile $DA.)
  static uint16_t glyph(uint8_t code) {
    return uint16_t(0x2000 | (code == 0x65 ? 0xDA : (code == 0x60 ? 0x5F : code) + 0x9F));
  }
  std::vector<uint16_t> cues() {
    drain_ring();
    return s_cues;
  }
};

uint8_t stored(uint8_t k) {
  if (k == 0x20) return 0x60;
  if (k >= 0x41 && k <= 0x5A) return uint8_t(k + 0x20);
  if (k >= 0x16 && k <= 0x1F) return uint8_t(k + 0x1A);
  return k;
}

std::vector<uint8_t> name(std::vector<uint8_t> chars, int tail = 1) {
  chars.push_back(0xFF);
  chars.push_back(0xFF);
  chars.insert(chars.end(), tail, 0xAA);
  return chars;
}

TEST_F(NameEntryTest, KeysReachTheBufferAndTheFieldAsTheirCodesSay) {
  struct Case {
    const char* what;
    std::string script;
    uint8_t limit;
    std::vector<uint8_t> chars;
    int row, column;  // the last confirm's key
    uint8_t choice;
  };
  const uint8_t T = stored(key(1, 6));
  const Case cases[] = {
      {"a letter of row 1", ".A.S", 9, {T}, 1, 6, 0},
      {"up: row 0", ".U.A.S", 9, {stored(key(0, 6))}, 0, 6, 0},
      {"down: a digit key", ".D.A.S", 9, {0x36}, 2, 6, 0},
      {"row 3 reads its odd bytes", ".D.D.A.S", 9, {key(3, 6)}, 3, 6, 0},
      {"row 3, column 12", ".D.D.R.R.R.R.R.R.A.S", 9, {key(3, 12)}, 3, 12, 34},
      {"row 3, column 0", ".U.U.R.R.R.R.R.R.R.A.S", 9, {key(3, 0)}, 3, 0, 33},
      {"the space key", ".D.R.R.R.R.A.S", 9, {0x60}, 2, 10, 36},
      {"three Lefts: MenuChoice 3", ".L.L.L.A.S", 9, {stored(key(1, 3))}, 1, 3, 3},
      {"one Right: MenuChoice 39", ".R.A.S", 9, {stored(key(1, 7))}, 1, 7, 39},
      {"the END key finishes", seq({".A.D", times(".R", 6), ".A"}), 9, {T}, 2, 12, 34},
      {"$41, $42, DEL, $45", seq({".U", times(".L", 6), ".A.R.A.D.D.L.L.L.A.U.U", times(".R", 6), ".A.S"}), 9,
       {0x61, 0x65}, 0, 4, 2},
      {"a player name: 8 characters, the ninth key ignored", seq({times(".A", 9), ".S"}), 9, std::vector<uint8_t>(8, T), 1, 6, 0},
      {"a league name: 17 characters", seq({times(".A", 18), ".S"}), 18, std::vector<uint8_t>(17, T), 1, 6, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t>& chars = c.chars;
    const GuestResult r = type(c.script, c.limit);
    EXPECT_EQ(r.result, 0u);
    EXPECT_EQ(buffer(int(chars.size()) + 3), name(chars));
    EXPECT_EQ(wram(NameEntryLength), chars.size());
    EXPECT_EQ(wram(NameEntryDone), 1);
    EXPECT_EQ(wram16(TextCursor), kFieldCell + chars.size());
    for (size_t i = 0; i < chars.size(); i++) EXPECT_EQ(cell(int(i)), glyph(chars[i])) << i;
    if (c.script.find('A') != std::string::npos) {
      EXPECT_EQ(wram16(MenuCursorTargetX), 256 * c.column);
      EXPECT_EQ(wram16(MenuCursorTargetY), 16 * (31 + 24 * c.row));
    }
    EXPECT_EQ(wram16(MenuChoice), 0x6600 | c.choice) << "the low byte only";
    EXPECT_EQ(wram(MenuIdleTimer), 0);
    EXPECT_EQ(wram(MenuIdleTimer + 1), 0x88);
    EXPECT_EQ(wram(KeyCursorHigh), 0x40 | (kOamHighFirst & 0x3F)) << "off screen";
    EXPECT_EQ(cpu().DB, 0x80);
    EXPECT_EQ(cpu().S, 0x01FF);
  }
}

TEST_F(NameEntryTest, TheCursorMovesWrapsRepeatsAndLocksAsThePadsSay) {
  struct Case {
    const char* what;
    std::string script;
    int row, column;  // the key typed at the end
    int moves;        // cursor cues
  };
  const Case cases[] = {
      {"Right from column 12 wraps to 0", seq({times(".R", 7), ".A.S"}), 1, 0, 7},
      {"Left from column 0 wraps to 12", seq({times(".L", 7), ".A.S"}), 1, 12, 7},
      {"Up from row 0 wraps to row 3", ".U.U.A.S", 3, 6, 2},
      {"Down from row 3 wraps to row 0", ".D.D.D.A.S", 0, 6, 3},
      {"Up held moves once", ".UUUU.A.S", 0, 6, 1},
      {"Down held moves once", ".DDDDDD.A.S", 2, 6, 1},
      {"Left and Right together: left", ".l.A.S", 1, 5, 1},
      {"Right held: frames 0, 19, 26", seq({".", times("R", 27), ".A.S"}), 1, 9, 3},
      {"a direction held with confirm types nothing", ".a.A.S", 1, 5, 1},
      {"confirm held on entry types nothing until a frame with none", "!AAAA.A.S", 1, 6, 0},
      {"Select counts as nothing held", "!AAAsA.S", 1, 6, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    type(c.script);
    EXPECT_EQ(buffer(3), name({stored(key(c.row, c.column))}, 0));
    const std::vector<uint16_t> cue = cues();
    int moves = 0;
    for (size_t i = 0; i + 1 < cue.size(); i += 2) moves += cue[i] == kCursor[0] && cue[i + 1] == kCursor[1];
    EXPECT_EQ(moves, c.moves);
  }
}

TEST_F(NameEntryTest, LeftHeldMovesOnFrames0_19_26And33AndTheBoxFollowsFrameByFrame) {
  type(seq({".", times("L", 40), ".A.S"}));
  // Pass 0 is the set-up's latch; loop frame f reads pass f, so a move on
  // frame f shows in the column at pass f + 1 and on the box at pass f + 2.
  std::vector<size_t> moved;
  for (size_t i = 1; i < s_shown.size(); i++)
    if (s_shown[i].column != s_shown[i - 1].column) moved.push_back(i);
  EXPECT_EQ(moved, (std::vector<size_t>{3, 22, 29, 36}));
  ASSERT_GE(s_shown.size(), 4u);
  for (int i = 0; i < 2; i++) {
    EXPECT_EQ(s_shown[i].x, 0x5F);
    EXPECT_EQ(s_shown[i].y, 0x03);
  }
  EXPECT_EQ(s_shown[2].x, 120);
  EXPECT_EQ(s_shown[2].y, 47);
  for (size_t i = 2; i < s_shown.size(); i++) {
    const int column = -int16_t(s_shown[i - 1].column) / 16;
    EXPECT_EQ(s_shown[i].x, 24 + 16 * column) << i;
    EXPECT_EQ(s_shown[i].high, kOamHighFirst & 0x3F) << i;
  }
  EXPECT_EQ(buffer(1), std::vector<uint8_t>{stored(key(1, 2))});
  EXPECT_EQ(wram(KeyCursorSprite.o + 2), 0x0C);
  EXPECT_EQ(wram(KeyCursorSprite.o + 3), 0x0B);
}

TEST_F(NameEntryTest, DeleteAndCancelMarkTheCellStepBackAndKeepTheByte) {
  // Two letters, cancel (Y), then Start.
  type(".A.A.Y.S");
  EXPECT_EQ(buffer(4), name({0x74}, 1));
  EXPECT_EQ(wram(NameEntryLength), 1);
  EXPECT_EQ(wram16(TextCursor), kFieldCell + 1);
  EXPECT_EQ(cell(0), glyph(0x74));
  EXPECT_EQ(cell(1), glyph(0x2E)) << "the empty place's mark";
  EXPECT_EQ(wram16(MenuCursorTargetX), 0x0100);
  EXPECT_EQ(wram16(MenuCursorTargetY), 0x04E0);
  EXPECT_EQ(cues(), (std::vector<uint16_t>{0x083F, 0x0206, 0x083F, 0x0206, 0x083F, 0x0206, 0x083F, 0x0204}));

  // The deleted byte stays until a key overwrites it: stop after the DEL.
  type(seq({".U", times(".L", 6), ".A.R.A.D.D.L.L.L.A.U.U", times(".R", 6), ".A.S"}));
  EXPECT_EQ(buffer(4), name({0x61, 0x65}, 0));

  // An empty name: X deletes and Start finishes only with the error cue.
  type(".X.S.A.S");
  EXPECT_EQ(cues(), (std::vector<uint16_t>{kError[0], kError[1], kError[0], kError[1], kToggle[0], kToggle[1],
                                           kConfirm[0], kConfirm[1]}));
  EXPECT_EQ(buffer(3), name({0x74}, 0));
}

TEST_F(NameEntryTest, ARefusedNameGetsTheMessageAndEditingGoesOn) {
  // $66 ('F', row 0 column 5), Start held three frames, then deleted, G
  // typed and Start.
  type(".U.L.A.SSS.Y.R.A.S");
  EXPECT_EQ(buffer(4), name({0x67}, 1));
  EXPECT_EQ(wram(NameEntryLength), 1);
  EXPECT_EQ(wram16(TextCursor), kFieldCell + 1) << "the message's cells did not move the field's cursor";
  EXPECT_EQ(cell(0), glyph(0x67));
  for (int i = 0; i < 3; i++) EXPECT_EQ(cell(1 + i), glyph(kRejectText[i])) << "the message stays";
  const std::vector<uint16_t> expect = {kCursor[0], kCursor[1], kCursor[0], kCursor[1], kToggle[0], kToggle[1],
                                        kConfirm[0], kConfirm[1], kConfirm[0], kConfirm[1], kConfirm[0], kConfirm[1],
                                        kToggle[0], kToggle[1], kCursor[0], kCursor[1], kToggle[0], kToggle[1],
                                        kConfirm[0], kConfirm[1]};
  EXPECT_EQ(cues(), expect);
  EXPECT_EQ(wram(NameEntryDone), 1);
}

}  // namespace
