// The name-entry keyboard through whole frames of pad words: what each key
// stores and draws, the limits, the cursor's moves, wraps, repeat and locks,
// delete and cancel, the word check's refusal, the cues in order, the box
// sprite frame by frame; native and interpreted runs frame by frame, a
// deadline at every block and inside either frame wait.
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
constexpr size_t kLowRam = 0x2000;
constexpr uint16_t kFieldCell = 0x00C4;   // TextCursor at entry
constexpr uint8_t kOamHighFirst = 0xD5;   // $0C00: sprites 0-3's high bits
constexpr uint8_t kRejected = 0x66;       // the one word of the list
const uint8_t kRejectText[] = {0x52, 0x45, 0x4A, 0xFF};
// Cue words (first, second).
const std::vector<uint16_t> kCursor = {0x087F, 0x0203}, kError = {0x087F, 0x0203}, kToggle = {0x083F, 0x0206},
                            kConfirm = {0x083F, 0x0204};

// The key grid: row 0 'A'-'M', row 1 'N'-'Z', row 2 the digit keys $16-$1F,
// space, DEL, END; row 3 (every second byte, decoys between) the codes at
// and beside the edges of the converted ranges.
const uint8_t kRow3[13] = {0x15, 0x16, 0x1F, 0x20, 0x21, 0x3F, 0x41, 0x5A, 0x5B, 0x60, 0x7A, 0x01, 0x3D};
uint8_t key(int row, int column) {
  if (row == 0) return uint8_t(0x41 + column);
  if (row == 1) return uint8_t(0x4E + column);
  if (row == 2) return column < 10 ? uint8_t(0x16 + column) : column == 10 ? 0x20 : column == 11 ? 0x3C : 0x40;
  return kRow3[column];
}

// One script letter a frame: L R U D left, right, up, down; A B confirm;
// Y X cancel; S Start; l = Left and Right; a = Left and A; s = Select;
// q = the L and R buttons; z = Down with Start, B, Y and X;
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
      case 'q': v.push_back(kL | kR); break;
      case 'z': v.push_back(kDown | kStart | kB | kY | kX); break;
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
// the sound ring there (drained, as a sender would).
struct Shown {
  uint8_t x, y, high;
  uint16_t column, row;
  std::vector<uint16_t> cues;
  bool message;  // the refusal's message was drawn since the last upload
};
std::vector<Shown> s_shown;
std::vector<uint16_t> s_cues;
int s_message_cell = -1;  // >= 0: where the message is looked for (and wiped) at every upload
void drain_ring(std::vector<uint16_t>* frame = nullptr) {
  const uint32_t ring = SoundQueue & 0xFFFF;
  uint16_t head = uint16_t(g_ram[ring] | g_ram[ring + 1] << 8);
  const uint16_t tail = uint16_t(g_ram[ring + 2] | g_ram[ring + 3] << 8);
  for (; head != tail; head = (head + 1) & 15) {
    const uint16_t word = uint16_t(g_ram[ring + 0x16 + head] << 8 | g_ram[ring + 6 + head]);
    s_cues.push_back(word);
    if (frame) frame->push_back(word);
  }
  g_ram[ring] = uint8_t(head);
  g_ram[ring + 1] = uint8_t(head >> 8);
}

class NameEntryTest : public FrontMenuTest {
 protected:
  void SetUp() override {
    s_compare = false;
    s_message_cell = -1;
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
    // Over the cartridge's stand-ins (the text log's DrawText among them).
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
    s_self = this;
    on_instruction(0x00931A, note_upload);
    on_instruction(0x80931A, note_upload);
    boot();
  }
  // The caller's state: the buffer filled with $AA, a limit, the field's
  // first cell, and leftovers the routine must clear or keep. A run starts
  // here (see frames_begin).
  void prepare(const std::string& script, uint8_t limit = 9, uint32_t entry = 0x00A1E3) {
    next_run();
    menu_state();
    g_memsel = entry & 0x800000 ? 1 : 0;
    at_master(start_);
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
    wram(MenuOamHighTable) = kOamHighFirst;
    wram(KeyCursorHigh) = 0xFF;
    passes(pads(script));
    s_shown.clear();
    s_cues.clear();
    drain_ring();
    s_cues.clear();
  }
  uint64_t start_ = kActiveDisplay;  // the call's master clock
  static Call call(uint32_t entry) {
    return native_call(entry);
  }
  GuestResult type(const std::string& script, uint8_t limit = 9, uint32_t entry = 0x00A1E3) {
    boot();
    prepare(script, limit, entry);
    return run(call(entry));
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

  // ---- runs compared frame by frame
  // From frames_begin on, every run (each prepare() starts one) is recorded
  // at each frame's sprite upload: the low 8 KB of work RAM (every byte the
  // routine and its callees keep, the tilemap buffer and the sprite shadow
  // among them), OAM and the clocks; the registers are left out (the
  // interpreter keeps them apart from the register record there), and the
  // whole state is compared where each run ends.
  // Run `reference` (counted from 1) is the reference; each later one must
  // equal it frame by frame, checked as the next run starts and at
  // frames_end.
  void frames_begin(int reference = 1) {
    s_compare = true;
    s_runs = 0;
    s_reference_run = reference;
    s_frames.clear();
  }
  void frames_end() {
    next_run();
    s_compare = false;
    s_reference.clear();
    s_frames.clear();
  }

 private:
  static void next_run() {
    if (!s_compare) return;
    if (s_runs == s_reference_run) s_reference = std::move(s_frames);
    if (s_runs > s_reference_run) {
      EXPECT_EQ(s_frames.size(), s_reference.size()) << "frames of run " << s_runs;
      for (size_t i = 0; i < std::min(s_frames.size(), s_reference.size()); i++) {
        const std::string d = differs(s_frames[i], s_reference[i]);
        if (d.empty()) continue;
        ADD_FAILURE() << "run " << s_runs << " parts from run " << s_reference_run << " at frame " << i << ":\n" << d;
        break;
      }
    }
    s_frames.clear();
    s_runs++;
  }
  static void note_upload(CpuState* cpu, uint32_t) {
    const uint64_t frame = cpu->master_cycles / kSnesClocksPerFrame;
    if (!s_shown.empty() && frame == s_last_frame) return;  // a resumed run's second look
    s_last_frame = frame;
    Shown f{g_ram[0x0BEC], g_ram[0x0BED], g_ram[0x0C1E], uint16_t(g_ram[0x7C] | g_ram[0x7D] << 8),
            uint16_t(g_ram[0x7E] | g_ram[0x7F] << 8), {}, false};
    drain_ring(&f.cues);
    if (s_message_cell >= 0) {
      f.message = true;
      for (int i = 0; i < 3; i++) {
        uint8_t* cell = &g_ram[0x0200 + 2 * (kFieldCell + s_message_cell + i)];
        f.message &= uint16_t(cell[0] | cell[1] << 8) == glyph(kRejectText[i]);
        cell[0] = cell[1] = 0;
      }
    }
    s_shown.push_back(std::move(f));
    if (!s_compare) return;
    const GuestState all = s_self->capture();
    GuestState g{};
    g.wram.assign(all.wram.begin(), all.wram.begin() + kLowRam);
    g.oam = all.oam;
    g.oam_high = all.oam_high;
    g.cycles = all.cycles;
    g.master = all.master;
    s_frames.push_back(std::move(g));
  }
  static inline NameEntryTest* s_self;
  static inline uint64_t s_last_frame;
  static inline bool s_compare;
  static inline int s_reference_run;
  static inline int s_runs;
  static inline std::vector<GuestState> s_frames, s_reference;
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
  std::vector<uint8_t> row3;
  for (int c = 0; c < 13; c++) row3.push_back(stored(key(3, c)));
  const Case cases[] = {
      {"a letter of row 1", ".A.S", 9, {T}, 1, 6, 0},
      {"up: row 0", ".U.A.S", 9, {stored(key(0, 6))}, 0, 6, 0},
      {"down: a digit key", ".D.A.S", 9, {0x36}, 2, 6, 0},
      {"row 3 reads its odd bytes", ".D.D.A.S", 9, {stored(key(3, 6))}, 3, 6, 0},
      {"row 3, column 12", ".D.D.R.R.R.R.R.R.A.S", 9, {stored(key(3, 12))}, 3, 12, 34},
      {"row 3, column 0", ".U.U.R.R.R.R.R.R.R.A.S", 9, {stored(key(3, 0))}, 3, 0, 33},
      {"every key of row 3: the edges of each range",
       seq({".D.D", times(".L", 6), ".A", times(".R.A", 12), ".S"}), 18, row3, 3, 12, 34},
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
    // The finishing frame is the script's last; the routine returns in the
    // frame after it, once that frame's sprites are up.
    EXPECT_EQ(s_shown.size(), pads(c.script).size() + 1);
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
      {"L and R count as nothing held", "!AAAqA.S", 1, 6, 0},
      {"Down held blocks Start, B, Y and X", ".zzzz.A.S", 2, 6, 1},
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
  type(seq({".", times("L", 40), ".U.U.D.A.S"}));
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
    EXPECT_EQ(s_shown[i].high, kOamHighFirst & 0x3F) << i;
  }
  EXPECT_EQ(s_shown[2].x, 120);
  EXPECT_EQ(s_shown[2].y, 47);
  std::set<int> rows;
  for (size_t i = 2; i < s_shown.size(); i++) {
    const int column = -int16_t(s_shown[i - 1].column) / 16, row = -int16_t(s_shown[i - 1].row) / 24;
    rows.insert(row);
    EXPECT_EQ(s_shown[i].x, 24 + 16 * column) << i;
    EXPECT_EQ(s_shown[i].y, 23 + 24 * row) << i;
    EXPECT_EQ(s_shown[i].high, kOamHighFirst & 0x3F) << i;
  }
  EXPECT_EQ(rows, (std::set<int>{0, 1, 3}));
  EXPECT_EQ(buffer(1), std::vector<uint8_t>{stored(key(0, 2))});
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

TEST_F(NameEntryTest, AKeyOnAFullNameOnlySounds) {
  type(".A.A.A.S", 3);
  EXPECT_EQ(buffer(5), name({0x74, 0x74}, 1));
  EXPECT_EQ(wram16(TextCursor), kFieldCell + 2);
  EXPECT_EQ(cell(2), 0) << "nothing drawn";
  EXPECT_EQ(cues(), (std::vector<uint16_t>{kToggle[0], kToggle[1], kToggle[0], kToggle[1], kToggle[0], kToggle[1],
                                           kConfirm[0], kConfirm[1]}));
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

// Start held: every frame of the hold finishes again, with the cue of its
// outcome; on a refused name the check runs and the message is drawn anew
// each time (the test wipes the message's cells at every upload).
TEST_F(NameEntryTest, StartHeldFinishesAgainEveryFrame) {
  struct Case {
    const char* what;
    std::string script;
    int held_from;              // the first frame of the hold (its pass)
    std::vector<uint16_t> cue;  // each held frame's cues
    bool message;
    std::vector<uint8_t> chars;  // the name at the end
  };
  const Case cases[] = {
      {"an empty name: the error cue", ".SSSS.A.S", 2, kError, false, {0x74}},
      {"a refused name: the confirm cue, the check, the message", ".U.L.A.SSSS.Y.R.A.S", 8, kConfirm, true, {0x67}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s_message_cell = 1;
    type(c.script);
    s_message_cell = -1;
    // A held frame's work shows at the next frame's upload.
    ASSERT_GE(s_shown.size(), size_t(c.held_from + 5));
    for (int f = c.held_from; f < c.held_from + 4; f++) {
      EXPECT_EQ(s_shown[f + 1].cues, c.cue) << "frame " << f;
      EXPECT_EQ(s_shown[f + 1].message, c.message) << "frame " << f;
    }
    EXPECT_TRUE(s_shown[c.held_from + 5].cues.empty()) << "the frame after the hold";
    EXPECT_FALSE(s_shown[c.held_from + 5].message);
    EXPECT_EQ(buffer(4), name(c.chars, 1));
  }
}

// Short scripts, so that the interpreted runs stay quick; between them they
// reach every block of the routine.
struct Script {
  const char* what;
  std::string pads;
  uint8_t limit;
};
const Script kScripts[] = {
    {"typing and the END key", seq({".A.D.A", times(".R", 4), ".A.R.R.A"}), 9},
    {"DEL, cancel and an empty name", ".A.A.Y.X.X.S.A.S", 9},
    {"a refused name, Start held", ".U.L.A.SS.Y.R.A.S", 9},
    {"held directions with repeat and every wrap",
     seq({".R.L.", times("L", 20), ".", times("R", 20), times(".L", 7), ".R.l.U.U.D.D.D.DDD.a.A.S"}), 9},
    {"a full name", seq({times(".A", 4), ".S"}), 4},
};

// Each script natively and in the interpreter, in both banks (bank $00 with
// DB $00, bank $80 with DB $80 and FastROM): the same end state and the
// same memories and clocks at every frame (see frames_begin).
TEST_F(NameEntryTest, NativeAndInterpretedRunsAgreeFrameByFrame) {
  for (const Script& s : kScripts)
    for (uint32_t entry : {0x00A1E3u, 0x80A1E3u}) {
      SCOPED_TRACE(testing::Message() << s.what << " at $" << std::hex << entry);
      frames_begin();
      EXPECT_TRUE(differential(call(entry), [&] {
        prepare(s.pads, s.limit, entry);
        if (!(entry & 0x800000)) cpu().DB = 0x00;
      }));
      frames_end();
    }
}

// The frame waits' polls see a blank's edge alike natively and in the
// interpreter wherever the call starts: sixteen starts across the display,
// each frame's clocks compared.
TEST_F(NameEntryTest, NativeAndInterpretedRunsAgreeWhereverTheyStart) {
  const Script& s = kScripts[0];
  for (uint32_t entry : {0x00A1E3u, 0x80A1E3u})
    for (int i = 0; i < 16; i++) {
      start_ = kActiveDisplay + uint64_t(i) * 1237;
      SCOPED_TRACE(testing::Message() << "start " << start_ << " at $" << std::hex << entry);
      frames_begin();
      EXPECT_TRUE(differential(call(entry), [&] { prepare(s.pads, s.limit, entry); }));
      frames_end();
    }
}

TEST_F(NameEntryTest, ADeadlineAtEveryBlockResumesAsAnUnbrokenRunFrameByFrame) {
  const KitListing& listing = listing::text_name_entry::kListing;
  for (uint32_t entry : {0x00A1E3u, 0x80A1E3u}) {
    std::set<uint16_t> yielded;
    for (const Script& s : kScripts) {
      SCOPED_TRACE(testing::Message() << s.what << " at $" << std::hex << entry);
      frames_begin(2);  // after the interpreted run that finds the blocks: the unbroken native run
      for (uint16_t label : yield_at_every_block(
               call(entry), listing,
               [&] {
                 boot();
                 prepare(s.pads, s.limit, entry);
               },
               [&](uint16_t a) { return !yielded.count(a); }))
        yielded.insert(label);
      frames_end();
    }
    for (uint32_t i = 0; i < listing.label_count; i++) {
      const uint16_t a = uint16_t(listing.labels[i].addr24);
      EXPECT_TRUE(yielded.count(a)) << "no yield at $" << std::hex << a;
    }
  }
}

// A frame that ends inside either frame wait: the wait resumes, and its
// return goes on natively in the row after the call ($A203, $A225; the
// bank $80 copy's through the mirror rule), never in the interpreter.
int s_interpreted_rows;
void count_interpreted(CpuState*, uint32_t) { s_interpreted_rows++; }

TEST_F(NameEntryTest, AFrameEndingInAFrameWaitGoesOnInTheRowAfterIt) {
  for (uint32_t row : {0x00A203u, 0x00A225u, 0x80A203u, 0x80A225u}) on_instruction(row, count_interpreted);
  for (uint32_t entry : {0x00A1E3u, 0x80A1E3u}) {
    SCOPED_TRACE(testing::Message() << "at $" << std::hex << entry);
    s_interpreted_rows = 0;
    std::set<uint32_t> rows;
    frames_begin();
    const std::set<uint32_t> at = yields_end_alike(
        call(entry), [&] { prepare(".A.R.A.S", 9, entry); }, 40,
        [&](const GuestResult& y) {
          if ((y.resume_pc & 0xFFFF) < 0xFAC9 || (y.resume_pc & 0xFFFF) > 0xFADE) return;
          EXPECT_EQ(y.resume_pc >> 16, entry >> 16);
          rows.insert((entry & 0xFF0000) | uint16_t(wram16(cpu().S + 1) + 1));  // the wait's return
        });
    frames_end();
    EXPECT_EQ(rows, (std::set<uint32_t>{(entry & 0xFF0000) | 0xA203, (entry & 0xFF0000) | 0xA225}));
    EXPECT_EQ(s_interpreted_rows, 0);
    EXPECT_GE(at.size(), 3u);
    boot();  // the count does see the rows where the interpreter runs them
    prepare(".A.R.A.S", 9, entry);
    run({entry, nullptr});
    EXPECT_GT(s_interpreted_rows, 0);
  }
}

}  // namespace
