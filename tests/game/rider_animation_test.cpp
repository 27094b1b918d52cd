// The riders' animation on a synthetic cartridge: the body lean and the
// animation frame from tables of working-record words (a lean table at
// $00:8008 and distance terms at $17:DD74 written here), the overlay frames
// over the body-lean bands, the frame table and the frame headers, the tile
// stream over catalogued frames (queue entries written by hand), two riders
// over scripted race frames into VRAM through the tile flush and a podium
// call, each case also against the interpreter, and every row of both banks
// with a yield at every block.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/memory_map.h"
#include "game/race/rider_animation.h"
#include "game/race/rider_animation_listing.h"
#include "game/rom_tables.h"
#include "game/video/tile_transfers.h"
#include "runtime/cpu_state.h"
#include "snes/ppu.h"
#include "tests/support/family_rows.h"
#include "tests/support/game_fixture.h"

namespace {

namespace L = listing::race_rider_animation;

// The lean and animation tests enter with S here and expect the same value back, so a call that
// leaves bytes on the stack fails them even when its results are right.
constexpr uint16_t kStack = 0x1FF0;
constexpr uint64_t kStart = 1000;

using Words = std::vector<std::pair<uint16_t, uint16_t>>;

// Cuts a memory-map address to its 16-bit offset, so that the same constant serves as a work RAM
// index and as the first half of a pair in the case lists.
uint16_t ab(kit::Abs a) { return uint16_t(a & 0xFFFF); }
uint16_t dpw(kit::Dp d) { return uint16_t(d & 0xFF); }

// The working record's words and the race words the routines read.
const uint16_t CONTACT = ab(Work_0F21), CWORD = ab(Work_0F27), FAST = ab(WorkFastFlag), LEVEL = ab(Work_0F43),
               BASE = ab(Work_0F0D), FACING = ab(WorkFacing), CHARGE = ab(ChargeLean), REQ = ab(Work_0F23),
               VELX = ab(WorkVelX), TILESRC = ab(Work_0F35), DRIVE = ab(WorkCharge), TILEHOLD = ab(Work_0F19),
               TILELEAN = ab(Work_0F1B), TARGET = ab(Work_0F99), ANGLE = ab(WorkSpinAngle), TWIST = ab(WorkTwist),
               SPIN = ab(Work_0F4B), CSTATE = ab(WorkContactState), LENGTH = ab(WorkTravel), GROUND = ab(Work_0F2D),
               BUMP = ab(Work_0FA3), LEAN = ab(WorkAnimState), PARAMS = ab(RaceLoopParams), JUMP = ab(WorkJumpHold),
               STEP = ab(WorkPedalStep), PREVX = ab(WorkPrevX), PREVY = ab(WorkPrevY), REM = ab(WorkPedalRemainder),
               HIST1 = ab(WorkTravelPrev1), HIST2 = ab(WorkTravelPrev2), HIST3 = ab(WorkTravelPrev3),
               FORCED = ab(WorkPushDir), PHASE = ab(WorkPedalFrame), FASTPHASE = ab(RiderAnimWork),
               SCRIPT = ab(WorkOverlayFrame), FRAME = ab(WorkFrame), LOOP = ab(RaceLoopState), POSX = dpw(RiderWorkX),
               POSY = dpw(RiderWorkY), DP00 = 0x0000, DP02 = 0x0002, DP04 = 0x0004;
// The current position in both axes. Cases give the previous position as an offset from it, and
// the routine's difference is previous minus current: PREVX = kCurX + 5 is a positive dx, kCurX -
// 5 a negative one.
constexpr uint16_t kCurX = 0x0100, kCurY = 0x0080;

// The lean table's bytes (index 0 holds 0: a rider at rest keeps angle 0).
uint8_t lean(unsigned i) { return i == 0 ? 0 : uint8_t((i * 5 + 7) & 0x3F); }
// The distance terms: n squared, 1 for n = 0 (so that the rest is measured).
uint16_t term(unsigned n) { return n ? uint16_t(n * n) : 1; }
// The look values' table-set starts.
uint16_t look_base(unsigned look) { return uint16_t(0x0100 * look); }
// A tile's 32 bytes.
uint8_t tile_byte(uint16_t tile, unsigned i) { return uint8_t(tile * 3 + i * 7 + (tile >> 8) + 1); }

// Catalogued frames (header cells as (row, column), their tile words in
// cell order), their data in bank $24.
struct Frame {
  uint16_t number;
  // Cells must be listed in header order, row by row and left to right, because tile words are
  // matched to set header bits by position alone. There must be one tile word for each cell.
  std::vector<std::pair<int, int>> cells;
  std::vector<uint16_t> tiles;
};
// F_WRAP has no row in kFrames: its data lies at kWrapData, not at frame_data(), and SetUp lays it
// by hand.
enum : uint16_t { F_EMPTY = 1, F_A, F_OV, F_PLACE, F_ONE, F_ROWS, F_OV2, F_WRAP };
// F_PLACE holds the edges of the tile-to-address mapping: the first and last tile of bank $27, the
// first of bank $28, one further on, and $FFFF, whose bank lies past the image. F_ROWS has cells
// in rows 0, 1 and 4, so that leaving out the top or the bottom row changes its entries.
const Frame kFrames[] = {
    {F_EMPTY, {}, {}},
    {F_A, {{0, 0}, {0, 1}}, {0x0011, 0x0012}},
    {F_OV, {{0, 0}}, {0x0021}},
    {F_PLACE, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}, {0x0000, 0x03FF, 0x0400, 0x1234, 0xFFFF}},
    {F_ONE, {{2, 3}}, {0x0031}},
    {F_ROWS, {{0, 5}, {1, 0}, {4, 5}}, {0x0041, 0x0042, 0x0043}},
    {F_OV2, {{1, 2}}, {0x0051}},
};
// A slot of $40 bytes is exactly a full frame: 4 header bytes and 30 tile words (5 rows of 6
// cells). Neighbouring frames can't overlap.
uint32_t frame_data(uint16_t n) { return 0x248000u + 0x40u * n; }
// A frame whose tile list runs to the end of its bank: its second word is
// read at $24:0000 (the pointer steps in 16 bits), where low work RAM lies.
constexpr uint32_t kWrapData = 0x24FFFA;

// The race frames of the end-to-end run: data in bank $25, one cell each.
const uint16_t kRaceFrames[] = {0x0580, 0x0500, 0x0200, 0x02C0};
// The number has to agree with the overlay rule checked in kOverlayCases: look value 1 with lean
// word 0 selects $0AEC.
constexpr uint16_t kLookFrame = 0x0AEC;  // look value 1, body-lean word 0
// Eight bytes a frame are enough for the header and the single tile word. The highest number used,
// $0AEC, ends up at $25:D760, still inside the bank.
uint32_t race_frame_data(uint16_t n) { return 0x258000u + 8u * n; }

// Builds the cartridge these tests share and holds their input writers and result readers. A test
// calls boot(), writes its work RAM inputs, then calls registers(), and runs a row. Comparisons
// with the interpreter get the same preparation as a lambda, because they need the starting state
// again.
class RiderAnimTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code_every_listing();
    // The table has two halves of 64 codes; contact bit 7 selects the second one by adding $40 to
    // the index.
    for (unsigned i = 0; i < 128; i++) rom().put8(RiderLeanTable + i, lean(i));  // bank $00, the race's DB
    for (unsigned n = 0; n < 256; n++) rom().put16(DistanceTermTable + 2 * n, term(n));
    // The table has no entry for look value 0, which means no overlay, so look value n is found at
    // index n - 1.
    for (unsigned look = 1; look <= 3; look++) rom().put16(LookOverlayBaseTable + 2 * (look - 1), look_base(look));
    // That entry is 2 * ($4A81 - 1) = $9500 bytes past the table's start, so the case using it
    // fails if the index is cut short or checked against the three real entries.
    rom().put16(0x8480E6, 0x1111);  // where look value $4A81's entry lies
    for (const Frame& f : kFrames) {
      lay_frame(f.number, frame_data(f.number), header(f.cells), f.tiles);
      for (uint16_t t : f.tiles) lay_tile(t);
    }
    // The header takes $FFFA-$FFFD and the first tile word $FFFE-$FFFF. The header names two cells
    // but one word is laid here, as the second is read from work RAM.
    lay_frame(F_WRAP, kWrapData, header({{0, 0}, {0, 1}}), {0x0061});
    lay_tile(0x0061);
    for (uint16_t n : kRaceFrames) {
      // The frame's single tile is numbered n + 1, so the tile found in VRAM tells which frame was
      // streamed.
      lay_frame(n, race_frame_data(n), header({{0, 0}}), {uint16_t(n + 1)});
      lay_tile(uint16_t(n + 1));
    }
    // Its cell is (0, 1), beside the main frames' (0, 0), so the overlay tile and the main tile
    // both reach VRAM and can be checked separately.
    lay_frame(kLookFrame, race_frame_data(kLookFrame), header({{0, 1}}), {uint16_t(kLookFrame + 1)});
    lay_tile(uint16_t(kLookFrame + 1));
    // Tile 0 at $27:8000 is the source of every blanking entry, so it needs known bytes for the
    // VRAM check of a blanked cell.
    lay_tile(0);
    boot();
  }
  // Packs the cells from bit 31 downwards, six bits to a row, which leaves bits 1-0 unused. Cells
  // (0, 5), (1, 0) and (4, 5) set bits 26, 25 and 2 and give $06000004.
  static uint32_t header(const std::vector<std::pair<int, int>>& cells) {
    uint32_t h = 0;
    for (auto [r, c] : cells) h |= 1u << (31 - (6 * r + c));
    return h;
  }
  // Writes one frame table entry and the frame it points to: a 4-byte header, then the tile words.
  // It doesn't wrap at a bank's end, so a caller near the end must pass only the words that fit.
  void lay_frame(uint16_t n, uint32_t at, uint32_t h, const std::vector<uint16_t>& tiles) {
    const uint32_t entry = RiderFrameTable + 3u * n;
    rom().put16(entry, uint16_t(at));
    // The table stores the bank less $23, which the pointer routine adds back: bank $24 is stored
    // as 1 and bank $25 as 2.
    rom().put8(entry + 2, uint8_t((at >> 16) - 0x23));
    // The header is stored high byte first, unlike the table entry above, so that byte 0 carries
    // row 0 in its top six bits.
    for (int k = 0; k < 4; k++) rom().put8(at + k, uint8_t(h >> (24 - 8 * k)));
    for (size_t i = 0; i < tiles.size(); i++) {
      rom().put8(at + 4 + 2 * uint32_t(i), uint8_t(tiles[i] >> 8));  // high byte first
      rom().put8(at + 5 + 2 * uint32_t(i), uint8_t(tiles[i]));
    }
  }
  // A bank holds $400 tiles of 32 bytes in its upper half, starting with bank $27. Tile $1234 goes
  // to bank $27 + 4 = $2B at $8000 + 32 * $234 = $C680.
  void lay_tile(uint16_t t) {
    const uint32_t at = uint32_t(0x27 + (t >> 10)) << 16 | uint16_t(0x8000 + 32 * (t & 0x3FF));
    if (at >= 0x400000) return;  // past the 2 MB image: queued, never flushed here
    for (unsigned i = 0; i < 32; i++) rom().put8(at + i, tile_byte(t, i));
  }

  void word(uint32_t a, uint16_t v) {
    wram(a) = uint8_t(v);
    wram(a + 1) = uint8_t(v >> 8);
  }
  uint16_t word(uint32_t a) const { return wram16(a); }
  // Pairs are written in order, so a later pair for the same address wins.
  void words(const Words& in) {
    for (const auto& [a, v] : in) word(a, v);
  }
  void expect_words(const Words& out) {
    for (const auto& [a, v] : out) EXPECT_EQ(word(a), v) << std::hex << "word $" << a;
  }
  // Puts the processor in a known state before a call. A, X and Y get arbitrary distinct values; a
  // routine that takes an argument in A needs it set after this call, or it is overwritten here.
  void registers(uint8_t p, uint8_t db = 0x00) {
    cpu().D = 0;
    cpu().DB = db;
    cpu().S = kStack;
    at_master(kStart);
    set_p(p);
    cpu().A = 0x1357;
    cpu().X = 0x2468;
    cpu().Y = 0x369C;
  }

  // One rider's working record: all zero, the position (kCurX, kCurY) and
  // the previous one alike, a step-length history to shift; `in` on top.
  void rider_state(const Words& in) {
    // Clears the whole record, so words a case doesn't name are 0 and a case lists only what
    // differs from a rider at rest.
    for (uint16_t a = 0x0F09; a < 0x0FB9; a += 2) word(a, 0);
    // These four words lie outside the range cleared above and would otherwise keep a previous
    // case's values.
    for (uint16_t a : {CHARGE, PARAMS, LOOP, FASTPHASE}) word(a, 0);
    word(POSX, kCurX);
    word(POSY, kCurY);
    word(PREVX, kCurX);
    word(PREVY, kCurY);
    // Three different values make the shift of the history visible: after one animation call the
    // first two have moved down one place and $0303 is gone.
    word(HIST1, 0x0101);
    word(HIST2, 0x0202);
    word(HIST3, 0x0303);
    // A length below 16 makes the lean turn one step a call; from 16 on it turns up to three.
    // expect_bookkeeping() repeats this 4 as its default, so the two must change together.
    word(LENGTH, 0x0004);
    // Written last, so that a case can override any default above, the position history included.
    words(in);
  }

  // Both riders' overlay inputs: P, L and a for each.
  void overlay_inputs(const uint16_t r1[3], const uint16_t r2[3]) {
    const uint16_t* in[2] = {r1, r2};
    for (unsigned r = 0; r < 2; r++) {
      word(ab(RiderOverlayPair) + 2 * r, in[r][0]);
      word(ab(LookFrameState) + 2 * r, in[r][1]);
      word(ab(RiderAnimPair) + 2 * r, in[r][2]);
      // The filler shows that both outputs are really written, including the zeros expected when a
      // rider has no overlay.
      word(ab(RiderOverlayActive) + 2 * r, 0x5A5A);
      word(ab(RiderOverlayFramePair) + 2 * r, 0x5A5A);
    }
  }

  // The stream's inputs: main and overlay frames, overlay switches, bands,
  // tile states and the cell history (every row word alike).
  struct StreamIn {
    // The defaults describe a run with nothing to do: empty frames, both overlays on, no row left
    // out, and a history saying that each cell is already blank. Each case changes just the fields
    // it is about.
    uint16_t main1 = F_EMPTY, over1 = F_EMPTY, main2 = F_EMPTY, over2 = F_EMPTY;
    uint16_t active1 = 1, active2 = 1;
    uint16_t band1 = 0, band2 = 0;
    uint16_t state1 = 0, state2 = 0;
    // A set bit marks a cell that is already blank. With $FFFF no blanks are queued; with 0 an
    // empty frame queues one for each cell.
    uint16_t history = 0xFFFF;
  };
  // With `history` false the cell history stays as the last run left it, which is what a test over
  // several runs needs.
  void stream_inputs(const StreamIn& s, bool history = true) {
    word(ab(RiderFramePair), s.main1);
    word(ab(RiderFramePair) + 2, s.main2);
    word(ab(RiderOverlayFramePair), s.over1);
    word(ab(RiderOverlayFramePair) + 2, s.over2);
    word(ab(RiderOverlayActive), s.active1);
    word(ab(RiderOverlayActive) + 2, s.active2);
    word(ab(RiderScreenBand), s.band1);
    word(ab(RiderScreenBand) + 2, s.band2);
    word(ab(RiderTileState), s.state1);
    word(ab(RiderTileState) + 2, s.state2);
    if (history)
      for (unsigned r = 0; r < 5; r++) word(ab(RiderCellHistory) + 2 * r, s.history);
  }
  struct Entry {
    uint16_t bank, source, vram;
    bool operator==(const Entry&) const = default;
  };
  // Collects the queue from its three parallel arrays, up to the bank word $FFFF that ends it. If
  // no terminator turns up within the slots the test fails, and the entries read so far are still
  // returned for the message.
  std::vector<Entry> queue() {
    std::vector<Entry> q;
    for (unsigned i = 0; i < TileDmaSlots; i++) {
      const uint16_t bank = word(ab(TileDmaQueue) + 2 * i);
      if (bank == 0xFFFF) return q;
      q.push_back({bank, word(ab(TileDmaSources) + 2 * i), word(ab(TileDmaVram) + 2 * i)});
    }
    ADD_FAILURE() << "no terminator";
    return q;
  }
  // The VRAM word address the stream queues for a cell. A row is $100 words and a tile $10, and
  // position 0 starts one tile in, at $6010. Rider 1's columns are positions 0 to 5 and rider 2's
  // are 8 to 13, so rider 2's cell (2, 3) is position 11, at $62C0.
  static uint16_t vram_of(unsigned row, unsigned position) {
    return uint16_t(0x6000 + 0x100 * row + 0x10 * (position + 1));
  }
  // The entry expected for a tile. The shift pushes the bank part of the number out of the word or
  // into bit 15, which is set anyway: $1234 << 5 is $24680, cut to $4680, and becomes $C680.
  static Entry tile(uint16_t t, unsigned row, unsigned position) {
    return {uint16_t(0x27 + (t >> 10)), uint16_t(0x8000 | uint16_t(t << 5)), vram_of(row, position)};
  }
  // A tile is 16 VRAM words, each with the even byte low and the odd byte high.
  void expect_tile_in_vram(uint16_t t, uint16_t at) {
    for (unsigned w = 0; w < 16; w++)
      EXPECT_EQ(vram(uint16_t(at + w)), tile_byte(t, 2 * w) | tile_byte(t, 2 * w + 1) << 8)
          << std::hex << "tile $" << t << " word $" << at + w;
  }
};

// ---------------------------------------------------------------- [SECTION] body lean

struct LeanCase {
  const char* what;
  // `out` names just the words a case is about; the comparison with the interpreter covers the
  // rest.
  Words in, out;
};

// With CONTACT set the target is kept; otherwise it is read from the lean table. An amount n of 0
// or more is its own code, a negative one is 32 + |n|, and contact bit 7 adds 64. Drive -33 is
// floored to -33 / 32 = -2, code 34; tile lean -5 with bit 7 gives 37 + 64 = 101. The angle then
// moves the shorter way round a circle of 64: from 50 to 5 is 19 up and 45 down, so it goes up to
// 51.
const LeanCase kLeanCases[] = {
    {"target 40 from 8: up at a distance of 32", {{CONTACT, 1}, {TARGET, 40}, {ANGLE, 8}}, {{ANGLE, 9}, {LEAN, 9}}},
    {"target 8 from 40: down at a distance of 32", {{CONTACT, 1}, {TARGET, 8}, {ANGLE, 40}}, {{ANGLE, 39}}},
    {"target 60 from 10: down", {{CONTACT, 1}, {TARGET, 60}, {ANGLE, 10}}, {{ANGLE, 9}}},
    {"target 60 from 0: down through 63", {{CONTACT, 1}, {TARGET, 60}, {ANGLE, 0}}, {{ANGLE, 63}, {LEAN, 63}}},
    {"target 5 from 50: up", {{CONTACT, 1}, {TARGET, 5}, {ANGLE, 50}}, {{ANGLE, 51}}},
    {"target 5 from 63: up through 0", {{CONTACT, 1}, {TARGET, 5}, {ANGLE, 63}}, {{ANGLE, 0}, {LEAN, 0}}},
    {"on its target: unchanged", {{CONTACT, 1}, {TARGET, 7}, {ANGLE, 7}}, {{ANGLE, 7}}},
    {"step length 16: three steps", {{CONTACT, 1}, {TARGET, 5}, {ANGLE, 1}, {LENGTH, 16}}, {{ANGLE, 4}}},
    {"step length 16: stops on the target after one",
     {{CONTACT, 1}, {TARGET, 2}, {ANGLE, 1}, {LENGTH, 16}},
     {{ANGLE, 2}}},
    {"step length 16: after two", {{CONTACT, 1}, {TARGET, 3}, {ANGLE, 1}, {LENGTH, 16}}, {{ANGLE, 3}}},
    {"step length 15: one step", {{CONTACT, 1}, {TARGET, 5}, {ANGLE, 1}, {LENGTH, 15}}, {{ANGLE, 2}}},
    {"a target above 63 is steered to as it stands", {{CONTACT, 1}, {TARGET, 100}, {ANGLE, 0}}, {{ANGLE, 63}}},
    {"kept target: the table is not read",
     {{CONTACT, 1}, {TARGET, 20}, {ANGLE, 20}, {DRIVE, 40 * 32}},
     {{TARGET, 20}, {DP00, 20}, {DP02, 0}, {DP04, 0}}},
    {"drive amount 40 is clamped to 31", {{DRIVE, 40 * 32}}, {{TARGET, lean(31)}, {DP00, lean(31)}, {DP02, 31}}},
    {"drive amount -40 to -31: code 63", {{DRIVE, uint16_t(-40 * 32)}}, {{TARGET, lean(63)}, {DP02, 0xFFE1}}},
    {"drive -1: amount -1, code 33", {{DRIVE, 0xFFFF}}, {{TARGET, lean(33)}, {DP02, 0xFFFF}}},
    {"drive 31: amount 0, code 0", {{DRIVE, 31}}, {{TARGET, lean(0)}, {DP02, 0}}},
    {"drive -33: amount -2 (the floor)", {{DRIVE, 0xFFDF}}, {{TARGET, lean(34)}, {DP02, 0xFFFE}}},
    {"charge lean and request: the velocity / 2", {{CHARGE, 1}, {REQ, 1}, {VELX, 21}}, {{TARGET, lean(10)}}},
    {"... -3 / 2 is -2", {{CHARGE, 1}, {REQ, 1}, {VELX, 0xFFFD}}, {{TARGET, lean(34)}}},
    {"charge lean: the tile source / 32", {{CHARGE, 1}, {TILESRC, 64}, {VELX, 320}}, {{TARGET, lean(2)}}},
    {"charge lean, no tile source: the velocity / 32", {{CHARGE, 1}, {VELX, 0xFF80}}, {{TARGET, lean(36)}}},
    {"fast pose facing: +23 on the base lean",
     {{FAST, 1}, {LEVEL, 1}, {BASE, 5}, {FACING, 1}},
     {{TARGET, lean(28)}, {DP02, 28}}},
    {"fast pose facing away: -23", {{FAST, 1}, {LEVEL, 2}, {BASE, 5}}, {{TARGET, lean(50)}, {DP02, 0xFFEE}}},
    {"fast pose: whole words", {{FAST, 0x0100}, {LEVEL, 0x0100}, {BASE, 1}, {FACING, 1}}, {{TARGET, lean(24)}}},
    {"fast flag at level 0: the drive", {{FAST, 1}, {DRIVE, 64}}, {{TARGET, lean(2)}}},
    {"the tile lean replaces the base lean",
     {{FAST, 1}, {LEVEL, 1}, {BASE, 5}, {FACING, 1}, {TILEHOLD, 1}, {TILELEAN, 0xFFF6}},
     {{TARGET, lean(13)}}},
    {"contact bit 7: the second half",
     {{CWORD, 0x0080}, {TILEHOLD, 1}, {TILELEAN, 0xFFFB}, {DRIVE, 640}},
     {{TARGET, lean(101)}, {DP00, lean(101)}, {DP02, 0xFFFB}, {DP04, 0x40}}},
    {"contact bit 7 alone: index 64", {{CWORD, 0x0180}}, {{TARGET, lean(64)}, {DP04, 0x40}}},
    {"spin and twist turn the angle", {{SPIN, 2}, {TWIST, 1}, {ANGLE, 62}}, {{ANGLE, 1}}},
    {"contact state 9: the twist turns it", {{CSTATE, 9}, {TWIST, 0xFFFD}, {ANGLE, 1}}, {{ANGLE, 62}}},
    {"contact state 8: steered instead",
     {{CSTATE, 8}, {TWIST, 0xFFFD}, {ANGLE, 1}, {CONTACT, 1}, {TARGET, 10}},
     {{ANGLE, 2}}},
    {"ground lean -17 adds -1", {{CONTACT, 1}, {TARGET, 10}, {ANGLE, 10}, {GROUND, 0xFFEF}}, {{LEAN, 9}}},
    {"ground lean 17 adds 1", {{CONTACT, 1}, {TARGET, 10}, {ANGLE, 10}, {GROUND, 17}}, {{LEAN, 11}}},
    {"ground lean -15 adds 0", {{CONTACT, 1}, {TARGET, 10}, {ANGLE, 10}, {GROUND, 0xFFF1}}, {{LEAN, 10}}},
    {"bump -1 adds -1, kept on an odd frame",
     {{CONTACT, 1}, {TARGET, 10}, {ANGLE, 10}, {BUMP, 0xFFFF}, {PARAMS, 1}},
     {{LEAN, 9}, {BUMP, 0xFFFF}}},
    {"bump 1 adds 0, decays on an even frame",
     {{CONTACT, 1}, {TARGET, 10}, {ANGLE, 10}, {BUMP, 1}},
     {{LEAN, 10}, {BUMP, 0}}},
    {"bump 3 on an even frame",
     {{CONTACT, 1}, {TARGET, 10}, {ANGLE, 10}, {BUMP, 3}, {PARAMS, 2}},
     {{LEAN, 11}, {BUMP, 2}}},
    {"bump 3 on an odd frame",
     {{CONTACT, 1}, {TARGET, 10}, {ANGLE, 10}, {BUMP, 3}, {PARAMS, 0x0101}},
     {{LEAN, 11}, {BUMP, 3}}},
    {"bump -3 on an even frame",
     {{CONTACT, 1}, {TARGET, 10}, {ANGLE, 10}, {BUMP, 0xFFFD}},
     {{LEAN, 8}, {BUMP, 0xFFFE}}},
    {"the word wraps at 64", {{CONTACT, 1}, {TARGET, 62}, {ANGLE, 62}, {GROUND, 32}}, {{LEAN, 0}}},
    {"facing: 0 stays 0", {{CONTACT, 1}, {FACING, 1}}, {{LEAN, 0}}},
    {"facing: 1 becomes 63", {{CONTACT, 1}, {TARGET, 1}, {ANGLE, 1}, {FACING, 1}}, {{LEAN, 63}}},
    {"facing: 32 stays 32", {{CONTACT, 1}, {TARGET, 32}, {ANGLE, 32}, {FACING, 1}}, {{LEAN, 32}}},
};

// Runs each case once against its expected words and once beside the interpreter, from the same
// prepared state.
TEST_F(RiderAnimTest, BodyLean) {
  for (const LeanCase& c : kLeanCases) {
    SCOPED_TRACE(c.what);
    auto prepare = [&] {
      rider_state(c.in);
      // A recognisable filler in the scratch words: the kept-target case expects 20, 0 and 0 here,
      // so they have to be written even when the table isn't read.
      for (uint16_t a : {DP00, DP02, DP04}) word(a, 0x7777);
      // Entry is with 8-bit index registers, while the checks below require both widths to be
      // 16-bit on return.
      registers(0x10);
    };
    boot();
    prepare();
    ASSERT_EQ(run(row_call(kRider_UpdateBodyLean)).result, 0u);
    expect_words(c.out);
    EXPECT_LT(word(ANGLE), 64);
    // The lean word is the angle plus the ground lean / 16, rounded towards zero, plus half the
    // bump, rounded down, all modulo 64. Ground lean -17 adds -1 and -15 adds 0, but bump -3 adds
    // -2. Facing then mirrors the result as 64 - n, so 1 becomes 63 while 0 and 32 stay.
    EXPECT_LT(word(LEAN), 64);
    EXPECT_EQ(cpu().P & 0x30, 0x00) << "A and X/Y 16-bit";
    EXPECT_EQ(cpu().DB, 0x00);
    EXPECT_EQ(cpu().S, kStack);
    EXPECT_TRUE(alike(row_call(kRider_UpdateBodyLean), prepare));
  }
}

// ---------------------------------------------------------------- [SECTION] animation frame

struct AnimCase {
  const char* what;
  Words in, out;
};

// When measuring, the length takes dx's sign and is added to the remainder, and every 3 units make
// a step: 2 + 5 = 7 gives 2 steps, remainder 1. The remainder is given dx's sign even if the
// quotient's differs: 5 - 1 = 4 gives step 1, remainder -1. The phase runs modulo 24, and the
// pedal frame is phase * 64 + body lean, so 23 * 64 + 63 = $05FF. When coasting, the step is kept
// and moves one towards 0 in one frame out of four.
const AnimCase kAnimCases[] = {
    // measuring
    {"at rest: the distance of two zero differences", {}, {{LENGTH, 1}, {STEP, 0}, {REM, 1}, {FRAME, 0}}},
    {"dy 2 measures as at rest", {{PREVY, kCurY + 2}}, {{LENGTH, 1}, {STEP, 0}, {REM, 1}}},
    {"dy 3 is measured", {{PREVY, kCurY + 3}}, {{LENGTH, 3}, {STEP, 1}, {REM, 0}, {PHASE, 1}, {FRAME, 64}}},
    {"dy -3 is measured", {{PREVY, kCurY - 3}}, {{LENGTH, 3}, {STEP, 1}, {REM, 0}}},
    {"dx -256 measures the low bytes, then the sign", {{PREVX, kCurX - 256}}, {{LENGTH, 1}, {STEP, 0}, {REM, 0xFFFF}}},
    {"remainder 5 and d -5: the step is d",
     {{REM, 5}, {PREVX, kCurX - 5}},
     {{LENGTH, 5}, {STEP, 0xFFFB}, {REM, 0}, {PHASE, 19}, {FRAME, 19 * 64}}},
    {"sum 7, dx positive: 2 steps, remainder 1",
     {{REM, 2}, {PREVX, kCurX + 5}},
     {{LENGTH, 5}, {STEP, 2}, {REM, 1}, {PHASE, 2}}},
    {"sum -7, dx negative: -2, remainder -1",
     {{REM, 0xFFFE}, {PREVX, kCurX - 5}},
     {{LENGTH, 5}, {STEP, 0xFFFE}, {REM, 0xFFFF}, {PHASE, 22}}},
    {"the remainder takes dx's sign", {{REM, 5}, {PREVX, kCurX - 1}}, {{LENGTH, 1}, {STEP, 1}, {REM, 0xFFFF}}},
    {"dx 3 and dy 4: 5", {{PREVX, kCurX + 3}, {PREVY, kCurY + 4}}, {{LENGTH, 5}, {STEP, 1}, {REM, 2}}},
    {"a negative jump counter measures", {{JUMP, 0xFFFF}}, {{LENGTH, 1}, {REM, 1}}},
    // coasting
    {"jump counter 1: coasting keeps the step",
     {{JUMP, 1}, {STEP, 3}, {REM, 7}, {LENGTH, 9}},
     {{STEP, 3}, {REM, 7}, {LENGTH, 9}, {PHASE, 3}, {FRAME, 3 * 64}}},
    {"contact flag: coasting", {{CONTACT, 1}, {STEP, 0xFFFD}}, {{STEP, 0xFFFD}, {PHASE, 21}}},
    {"one frame in four: 3 to 2", {{JUMP, 1}, {STEP, 3}, {PARAMS, 3}}, {{STEP, 2}, {PHASE, 2}}},
    {"one frame in four: -3 to -2", {{JUMP, 1}, {STEP, 0xFFFD}, {PARAMS, 7}}, {{STEP, 0xFFFE}, {PHASE, 22}}},
    {"one frame in four: 0 stays", {{JUMP, 1}, {PARAMS, 3}}, {{STEP, 0}}},
    {"coasting, other frames: 3 stays", {{JUMP, 1}, {STEP, 3}, {PARAMS, 2}}, {{STEP, 3}}},
    {"the step length is made non-negative", {{JUMP, 1}, {LENGTH, 0xFFF0}}, {{LENGTH, 0x0010}}},
    // pedal phase
    {"phase 22 + 5 is 3", {{JUMP, 1}, {STEP, 5}, {PHASE, 22}}, {{PHASE, 3}, {FRAME, 3 * 64}}},
    {"phase 1 - 30 is 19", {{JUMP, 1}, {STEP, 0xFFE2}, {PHASE, 1}}, {{PHASE, 19}}},
    {"the facing reverses the step", {{JUMP, 1}, {STEP, 2}, {FACING, 1}, {PHASE, 5}}, {{PHASE, 3}}},
    {"the forced step wins over the facing",
     {{JUMP, 1}, {STEP, 7}, {FACING, 1}, {FORCED, 2}, {PHASE, 5}},
     {{PHASE, 7}, {STEP, 7}}},
    // pose and frame
    {"pedal phase 23, body lean 63: $05FF",
     {{CONTACT, 1}, {TARGET, 63}, {ANGLE, 63}, {PHASE, 23}},
     {{FRAME, 0x05FF}, {LEAN, 63}}},
    {"level 1, f 2, body lean 0: $0960",
     {{CONTACT, 1}, {FAST, 1}, {LEVEL, 1}, {STEP, 3}, {PHASE, 1}, {FASTPHASE, 2}},
     {{LEVEL, 1}, {FASTPHASE, 2}, {FRAME, 0x0960}}},
    {"level 2, f 0, body lean 63: $085F",
     {{CONTACT, 1}, {TARGET, 63}, {ANGLE, 63}, {FAST, 1}, {LEVEL, 2}, {STEP, 3}, {PHASE, 1}},
     {{LEVEL, 2}, {FASTPHASE, 0}, {FRAME, 0x085F}}},
    {"f wraps once: odd phase, loop 1, f 2",
     {{CONTACT, 1}, {FAST, 1}, {LEVEL, 1}, {STEP, 4}, {PHASE, 1}, {FASTPHASE, 2}, {LOOP, 1}},
     {{FASTPHASE, 1}, {FRAME, 0x0920}}},
    {"level 2 stays 2 at a step of -7",
     {{CONTACT, 1}, {FAST, 1}, {LEVEL, 2}, {STEP, 0xFFF9}},
     {{LEVEL, 2}, {PHASE, 17}, {FASTPHASE, 1}, {FRAME, 0x0860}}},
    {"any level but 1 takes $0820", {{CONTACT, 1}, {FAST, 1}, {LEVEL, 5}, {STEP, 4}}, {{LEVEL, 5}, {FRAME, 0x0820}}},
    {"fast flag's low byte clear: the level is kept, pedal pose",
     {{CONTACT, 1}, {FAST, 0x0100}, {LEVEL, 0xAB02}},
     {{LEVEL, 0xAB02}, {FRAME, 0}}},
    {"the level's high byte is not touched",
     {{CONTACT, 1}, {FAST, 1}, {LEVEL, 0xAB00}, {STEP, 5}},
     {{LEVEL, 0xAB01}, {FASTPHASE, 1}, {FRAME, 0x0920}}},
    {"a script frame stands; the rest is updated",
     {{CONTACT, 1}, {SCRIPT, 0x1234}, {STEP, 5}, {FAST, 1}, {LEVEL, 1}},
     {{FRAME, 0x1234}, {PHASE, 5}, {LEVEL, 2}}},
};

// Adds the checks that hold after any single animation call on a rider_state() record, whichever
// path the call took.
class AnimFrameTest : public RiderAnimTest {
 protected:
  void prepare(const Words& in, uint8_t p = 0x00) {
    rider_state(in);
    registers(p);
  }
  // Checks the history shift and the stored previous position. `in` must be the list given to
  // prepare(), because the expected newest history word depends on it.
  void expect_bookkeeping(const Words& in) {
    uint16_t length = 4;
    // A case may set its own length, and the history must receive that raw value: $FFF0 goes into
    // the history as it stands, although the length word itself is then made $0010.
    for (const auto& [a, v] : in)
      if (a == LENGTH) length = v;
    EXPECT_EQ(word(HIST3), 0x0202);
    EXPECT_EQ(word(HIST2), 0x0101);
    EXPECT_EQ(word(HIST1), length) << "the step length of the last call";
    EXPECT_LT(word(LENGTH), 0x8000);
    // The previous position catches up with the current one on the coasting path too, so distance
    // covered while coasting isn't measured later.
    EXPECT_EQ(word(PREVX), kCurX);
    EXPECT_EQ(word(PREVY), kCurY);
    EXPECT_EQ(cpu().P & 0x30, 0x00) << "A and X/Y 16-bit";
    EXPECT_EQ(cpu().DB, 0x00);
    EXPECT_EQ(cpu().S, kStack);
  }
};

TEST_F(AnimFrameTest, TheStepThePhaseAndTheFrame) {
  for (const AnimCase& c : kAnimCases)
    for (uint8_t p : {0x00, 0x10}) {
      SCOPED_TRACE(std::string(c.what) + (p ? " (x = 1)" : " (x = 0)"));
      boot();
      prepare(c.in, p);
      ASSERT_EQ(run(row_call(kRider_UpdateAnimFrameL, 3)).result, 0u);
      expect_words(c.out);
      expect_bookkeeping(c.in);
      // The preparation handed over here uses the default P of 0, so the comparison belongs to the
      // x = 0 pass.
      if (p == 0) {
        EXPECT_TRUE(alike(row_call(kRider_UpdateAnimFrameL, 3), [&] { prepare(c.in); }));
      }
    }
}

// The fast-pose level over six frames of wheel steps 5, 5, 4, 3, 2, 2.
TEST_F(AnimFrameTest, TheFastPoseLevelRun) {
  // A step of 5 raises the level, up to 2; steps of 4 and 3 keep it and 2 lowers it. The phases
  // add up to 5, 10, 14, 17, 19 and 21.
  const uint16_t steps[] = {5, 5, 4, 3, 2, 2};
  const uint16_t levels[] = {1, 2, 2, 2, 1, 0};
  // Fast frames start at $08E0 for level 1 and $0820 for level 2, plus $40 times a counter that
  // runs from 0 to 2 and advances here on the odd phases. Phase 17 makes the counter 2, hence
  // $0820 + $80 = $08A0. In the last two frames the level is falling and the pedal frame, phase *
  // 64, is shown.
  const uint16_t frames[] = {0x0920, 0x0860, 0x0860, 0x08A0, 19 * 64, 21 * 64};
  boot();
  // Prepared once, outside the loop, because the level, the phase and the counter must carry over
  // from frame to frame. The contact flag makes the rider coast, so the step written below is used
  // instead of a measured one.
  prepare({{CONTACT, 1}, {FAST, 1}});
  for (int i = 0; i < 6; i++) {
    SCOPED_TRACE("frame " + std::to_string(i + 1));
    word(STEP, steps[i]);
    registers(0x00);
    ASSERT_EQ(run(row_call(kRider_UpdateAnimFrameL, 3)).result, 0u);
    EXPECT_EQ(word(LEVEL), levels[i]);
    EXPECT_EQ(word(FRAME), frames[i]);
  }
}

// ---------------------------------------------------------------- [SECTION] overlay frames

struct OverlayCase {
  const char* what;
  uint16_t p, look, a;
  uint16_t active, frame;
};

// Frames of the block set start at $0ACC + $20 * look, in 16 bits: look $4A81 wraps to $5AEC. Lean
// words 0 to 15 count from that start, and 49 to 63 go on from 16, so a 49 at look 3 is $0B2C + 16
// = $0B3C. Words 16 to 24 and 40 to 48 use the table set as entries 0 to 8 and 9 to 17, and 25 to
// 39 show no overlay.
const OverlayCase kOverlayCases[] = {
    {"look 1, a 0: the block set", 0, 1, 0, 1, 0x0AEC},
    {"a 0", 0, 3, 0, 1, 0x0B2C},
    {"a 15", 0, 3, 15, 1, 0x0B3B},
    {"a 16: the table set's first", 0, 3, 16, 1, uint16_t(look_base(3) + 0x100C)},
    {"a 24", 0, 3, 24, 1, uint16_t(look_base(3) + 0x100C + 8)},
    {"a 25: none", 0, 3, 25, 0, 0},
    {"a 39: none", 0, 3, 39, 0, 0},
    {"a 40", 0, 3, 40, 1, uint16_t(look_base(3) + 0x100C + 9)},
    {"a 48", 0, 3, 48, 1, uint16_t(look_base(3) + 0x100C + 17)},
    {"a 49: the block set again", 0, 3, 49, 1, 0x0B3C},
    {"a 63", 0, 3, 63, 1, 0x0B4A},
    {"a $FFFF: below the block", 0, 3, 0xFFFF, 1, 0x0B2B},
    {"a pose script: none", 0x0001, 3, 0, 0, 0},
    {"look 0: none", 0, 0, 0, 0, 0},
    {"a large look value past the table, the block wrapped", 0, 0x4A81, 20, 1, uint16_t(0x1111 + 0x100C + 4)},
    {"... its block set", 0, 0x4A81, 1, 1, 0x5AED},
};

TEST_F(RiderAnimTest, OverlayFrames) {
  const uint16_t fixed[3] = {0, 2, 5};  // the other rider: look 2, a 5
  // Runs each case in both riders' places, with the fixed rider in the other, so a mix-up of the
  // two riders' words shows in either direction.
  for (const OverlayCase& c : kOverlayCases)
    for (unsigned rider : {0u, 1u}) {
      SCOPED_TRACE(std::string(c.what) + (rider ? " (rider 2)" : " (rider 1)"));
      const uint16_t mine[3] = {c.p, c.look, c.a};
      auto prepare = [&] {
        overlay_inputs(rider ? fixed : mine, rider ? mine : fixed);
        word(DP00, 0x7777);
        registers(0x30, 0x00);
      };
      boot();
      prepare();
      ASSERT_EQ(run(row_call(kRace_UpdateRiderOverlayFrames_FastRom)).result, 0u);
      const unsigned other = 1 - rider;
      EXPECT_EQ(word(ab(RiderOverlayActive) + 2 * rider), c.active);
      EXPECT_EQ(word(ab(RiderOverlayFramePair) + 2 * rider), c.frame);
      EXPECT_EQ(word(ab(RiderOverlayActive) + 2 * other), 1) << "the other rider";
      EXPECT_EQ(word(ab(RiderOverlayFramePair) + 2 * other), 0x0B0C + 5) << "the other rider";
      EXPECT_EQ(cpu().P & 0x30, 0x00);
      // Rider 2 is handled last, so A holds that rider's active word on return: the case's own
      // when it is rider 2, otherwise the fixed rider's 1.
      EXPECT_EQ(cpu().A, rider ? c.active : 1) << "rider 2's active word";
      // The run above takes the FastRom row and this comparison the other one, so each case
      // exercises both copies of the routine.
      EXPECT_TRUE(alike(row_call(kRace_UpdateRiderOverlayFrames), prepare));
    }
}

// ---------------------------------------------------------------- [SECTION] frame data

TEST_F(RiderAnimTest, FramePointer) {
  struct Case {
    const char* what;
    uint16_t n;
    uint8_t entry[3];
    uint16_t address;
    uint8_t bank;
  };
  // The bank is the entry's third byte plus $23 in 8 bits: $05 gives $28, and $DD gives $100, cut
  // to $00.
  const Case cases[] = {
      {"$34 $12 $05", 0x0100, {0x34, 0x12, 0x05}, 0x1234, 0x28},
      {"bank offset $DD wraps to $00", 0x0101, {0x00, 0x90, 0xDD}, 0x9000, 0x00},
      {"frame 0 at $20:8000", 0, {0x78, 0x56, 0x01}, 0x5678, 0x24},
      {"frame 10921 at $20:FFFB", 10921, {0xCD, 0xAB, 0x10}, 0xABCD, 0x33},
      // Past the table's bank: byte 2 is read at $21:0000, low work RAM,
      // where DP $00 holds the low byte of $8000 + 3N ($FE).
      {"frame 10922: byte 2 from $21:0000", 10922, {0x11, 0x22, 0x00}, 0x2211, 0xFE + 0x23 - 0x100},
  };
  // All entries are laid before the first run. Bytes of frame 10922 that would fall past the
  // table's bank are left out, since they belong to no ROM address the routine reads.
  for (const Case& c : cases) {
    for (int k = 0; k < 3; k++)
      if (3u * c.n + k < 0x8000) rom().put8(RiderFrameTable + 3u * c.n + k, c.entry[k]);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto prepare = [&] {
      // DB is set to a bank other than the table's, and the check below requires it unchanged.
      registers(0x10, 0x7E);
      // The frame number goes in after registers(), which fills A with its own value.
      cpu().A = c.n;
    };
    boot();
    prepare();
    ASSERT_EQ(run(row_call(kGfx_GetRiderFramePtr_FastRom)).result, 0u);
    EXPECT_EQ(cpu().A, c.address);
    EXPECT_EQ(cpu().X, c.bank);
    EXPECT_EQ(cpu().Y, 0);
    EXPECT_EQ(word(DP00), uint16_t(0x8000 + 3 * c.n));
    EXPECT_EQ(cpu().DB, 0x7E);
    EXPECT_EQ(cpu().P & 0x30, 0x10) << "A 16-bit, X/Y 8-bit";
    EXPECT_TRUE(alike(row_call(kGfx_GetRiderFramePtr), prepare));
  }
}

TEST_F(RiderAnimTest, FrameHeaders) {
  struct Case {
    const char* what;
    // The order here is the order of the pointers in `ptr` below, with both main frames before
    // both overlays.
    uint32_t h[4];  // rider 1 main, rider 2 main, rider 1 overlay, rider 2 overlay
    uint16_t band1, band2;
    // Each word holds rider 1's six cells in bits 15-10 and rider 2's in bits 7-2. The first row
    // of $A53C96F3 is $A4 and that of $5AC3690F is $58, which makes $A458.
    uint16_t rows[10];  // main rows 0-4, overlay rows 0-4
    // The bytes of tile words to pass over when row 0 is left out, two for each of its cells: a
    // row of $A4 has three cells, so 6. Row 4 needs no count, because its words are the last in
    // the list.
    uint16_t skips[4];  // $2C, $2E, $18, $1A
  };
  const uint32_t F = 0xFFFFFFFF;
  // A row-0 cut needs the whole band word to be 1, as $0101 cuts nothing, while a low byte of 2 is
  // enough to cut row 4, as $0102 shows.
  const Case cases[] = {
      {"zero headers, band 1", {0, 0, 0, 0}, 1, 1, {}, {}},
      {"$FF headers",
       {F, F, F, F},
       0,
       0,
       {0xFCFC, 0xFCFC, 0xFCFC, 0xFCFC, 0xFCFC, 0xFCFC, 0xFCFC, 0xFCFC, 0xFCFC, 0xFCFC},
       {}},
      {"$FF headers, rider 1 band 1: row 0 out, 12 bytes skipped",
       {F, F, F, F},
       1,
       0,
       {0x00FC, 0xFCFC, 0xFCFC, 0xFCFC, 0xFCFC, 0x00FC, 0xFCFC, 0xFCFC, 0xFCFC, 0xFCFC},
       {12, 0, 12, 0}},
      {"$FF headers, rider 2 band 2: row 4 out",
       {F, F, F, F},
       0,
       2,
       {0xFCFC, 0xFCFC, 0xFCFC, 0xFCFC, 0xFC00, 0xFCFC, 0xFCFC, 0xFCFC, 0xFCFC, 0xFC00},
       {}},
      {"band $0102: row 4 out, row 0 in",
       {F, F, F, F},
       0x0102,
       0,
       {0xFCFC, 0xFCFC, 0xFCFC, 0xFCFC, 0x00FC, 0xFCFC, 0xFCFC, 0xFCFC, 0xFCFC, 0x00FC},
       {}},
      {"band $0101: all rows",
       {F, F, F, F},
       0x0101,
       0,
       {0xFCFC, 0xFCFC, 0xFCFC, 0xFCFC, 0xFCFC, 0xFCFC, 0xFCFC, 0xFCFC, 0xFCFC, 0xFCFC},
       {}},
      {"rider 1's cell (0, 0) alone", {0x80000000, 0, 0, 0}, 0, 0, {0x8000}, {}},
      {"the cells by rows; bits 1-0 of h3 unused",
       {0xA53C96F3, 0x5AC3690F, 0x0000000F, 0x04104104},
       0,
       0,
       {0xA458, 0x4CB0, 0xC834, 0x58A4, 0xF00C, 0x0004, 0x0004, 0x0004, 0x0004, 0x0C04},
       {}},
      {"band 1 on both: the row-0 counts",
       {0xA53C96F3, 0x5AC3690F, 0xFC000000, 0x04000000},
       1,
       1,
       {0x0000, 0x4CB0, 0xC834, 0x58A4, 0xF00C, 0x0000, 0, 0, 0, 0},
       {6, 6, 12, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t at[4] = {0x7E2000, 0x7E2010, 0x7E2020, 0x7E2030};
    // Four 24-bit direct-page pointers, three bytes apart from $76; rider 1's main and overlay
    // come first, then rider 2's.
    const uint8_t ptr[4] = {0x76, 0x7C, 0x79, 0x7F};
    auto prepare = [&] {
      for (int f = 0; f < 4; f++) {
        for (int k = 0; k < 4; k++) wram(at[f] + k) = uint8_t(c.h[f] >> (24 - 8 * k));
        word(ptr[f], uint16_t(at[f]));
        wram(ptr[f] + 2u) = uint8_t(at[f] >> 16);
      }
      word(ab(RiderScreenBand), c.band1);
      word(ab(RiderScreenBand) + 2, c.band2);
      // Cleared first, because cases without a row-0 cut expect 0 in these words.
      for (uint16_t s : {0x2C, 0x2E, 0x18, 0x1A}) word(s, 0);
      registers(0x10);
      cpu().A = 0;
    };
    boot();
    prepare();
    ASSERT_EQ(run(row_call(kGfx_DecodeRiderFrameHeaders_FastRom)).result, 0u);
    for (int r = 0; r < 10; r++) {
      EXPECT_EQ(word(2 * r), c.rows[r]) << "row word $" << std::hex << 2 * r;
    }
    const uint16_t skip_at[4] = {0x2C, 0x2E, 0x18, 0x1A};
    for (int s = 0; s < 4; s++) {
      EXPECT_EQ(word(skip_at[s]), c.skips[s]) << "skip word $" << std::hex << skip_at[s];
    }
    EXPECT_EQ(cpu().P & 0x30, 0x20) << "A 8-bit, X/Y 16-bit";
    EXPECT_EQ(cpu().Y, 3);
    // The last row word, overlay row 4, is left in both X and A.
    EXPECT_EQ(cpu().X, c.rows[9]);
    EXPECT_EQ(cpu().A, c.rows[9]);
    EXPECT_TRUE(alike(row_call(kGfx_DecodeRiderFrameHeaders), prepare));
  }
}

// Header byte k lies at pointer + k with the carry into the bank: a header
// from $7E:FFFE takes its last two bytes from $7F:0000.
TEST_F(RiderAnimTest, AHeaderAcrossABankEnd) {
  // All four pointers name the same header, so both riders' halves of a row word must agree: row 0
  // is $8080. If the bank didn't carry, rows 3 and 4 would come from $7E:0000 instead.
  auto prepare = [&] {
    wram(0xFFFE) = 0x80;   // h0: cell (0, 0)
    wram(0xFFFF) = 0x00;   // h1
    wram(0x10000) = 0x3F;  // h2: row 3 whole
    // Rows don't line up with bytes: row 3 is the low six bits of h2, and row 4 the high six bits
    // of h3.
    wram(0x10001) = 0xFC;  // h3: row 4 whole
    for (uint8_t p : {0x76, 0x7C, 0x79, 0x7F}) {
      word(p, 0xFFFE);
      wram(p + 2u) = 0x7E;
    }
    word(ab(RiderScreenBand), 0);
    word(ab(RiderScreenBand) + 2, 0);
    registers(0x10);
  };
  boot();
  prepare();
  ASSERT_EQ(run(row_call(kGfx_DecodeRiderFrameHeaders_FastRom)).result, 0u);
  EXPECT_EQ(word(0x00), 0x8080);
  EXPECT_EQ(word(0x06), 0xFCFC);
  EXPECT_EQ(word(0x08), 0xFCFC);
  EXPECT_EQ(word(0x12), 0xFCFC);
  EXPECT_TRUE(alike(row_call(kGfx_DecodeRiderFrameHeaders), prepare));
}

// ---------------------------------------------------------------- [SECTION] tile streaming

TEST_F(RiderAnimTest, TileStreaming) {
  // One entry for each of 5 rows by 14 positions, 70 in all. Positions 6 and 7, between the two
  // riders, are blanked as well.
  std::vector<Entry> all_blank;
  for (unsigned s = 0; s < 5; s++)
    for (unsigned k = 0; k < 14; k++) all_blank.push_back({0x0027, 0x8000, vram_of(s, k)});
  struct Case {
    const char* what;
    StreamIn in;
    std::vector<Entry> queue;
    uint16_t idle;
  };
  // Where both frames fill a cell the overlay's tile is queued, yet the main list must still step
  // over its own word; otherwise $0011 would land in the next cell in place of $0012. The idle
  // flag is 1 when both tile state words are 0, and the $0100 case shows that the high byte
  // counts.
  const Case cases[] = {
      {"first run after a cleared history: 70 blanks", {.history = 0}, all_blank, 1},
      {"an empty run: the terminator alone", {}, {}, 1},
      {"overlay over main: the main frame's tile is passed over",
       {.main1 = F_A, .over1 = F_OV},
       {tile(0x0021, 0, 0), tile(0x0012, 0, 1)},
       1},
      {"rider 1's overlay off, rider 2's on",
       {.main1 = F_A, .over1 = F_OV, .over2 = F_OV2, .active1 = 0},
       {tile(0x0011, 0, 0), tile(0x0012, 0, 1), tile(0x0051, 1, 10)},
       1},
      {"rider 2's overlay off",
       {.main2 = F_A, .over2 = F_OV, .active2 = 0, .state2 = 1},
       {tile(0x0011, 0, 8), tile(0x0012, 0, 9)},
       0},
      {"tile numbers placed",
       {.main1 = F_PLACE, .state1 = 0x0100},
       {{0x27, 0x8000, vram_of(0, 0)},
        {0x27, 0xFFE0, vram_of(0, 1)},
        {0x28, 0x8000, vram_of(0, 2)},
        {0x2B, 0xC680, vram_of(0, 3)},
        {0x66, 0xFFE0, vram_of(0, 4)}},
       0},
      {"rider 2's cell (2, 3)", {.main2 = F_ONE}, {tile(0x0031, 2, 11)}, 1},
      {"band 1: row 0 left out, its tiles skipped",
       {.main1 = F_ROWS, .band1 = 1},
       {tile(0x0042, 1, 0), tile(0x0043, 4, 5)},
       1},
      {"band $0102: row 4 left out", {.main1 = F_ROWS, .band1 = 0x0102}, {tile(0x0041, 0, 5), tile(0x0042, 1, 0)}, 1},
      // The second word comes from $24:0000, work RAM $0000: the working
      // main mask of row 0 ($C000, stored low byte first) read high byte
      // first.
      {"a tile list across its bank's end wraps in the bank",
       {.main1 = F_WRAP},
       {tile(0x0061, 0, 0), tile(0x00C0, 0, 1)},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto prepare = [&] {
      stream_inputs(c.in);
      // The filler in the high byte must survive, which shows that the flag is written as a byte.
      word(ab(RiderTileIdleFlag), 0x5A5A);
      // Any value but the terminator will do: an empty run then has to write $FFFF itself to pass.
      word(ab(TileDmaQueue), 0x1234);
      // The request is expected to be set even when the queue is empty.
      wram(ab(TileDmaRequest)) = 0;
      registers(0x00);
    };
    boot();
    prepare();
    ASSERT_EQ(run(row_call(kGfx_QueueRiderTileDma_FastRom)).result, 0u);
    EXPECT_EQ(queue(), c.queue);
    EXPECT_EQ(wram(ab(TileDmaRequest)), 1);
    EXPECT_EQ(word(ab(RiderTileIdleFlag)), uint16_t(0x5A00 | c.idle)) << "a byte";
    EXPECT_EQ(cpu().P & 0x30, 0x10) << "A 16-bit, X/Y 8-bit";
    EXPECT_TRUE(alike(row_call(kGfx_QueueRiderTileDma), prepare));
  }
}

// A cell that empties is blanked on the next run and never again.
TEST_F(RiderAnimTest, ACellIsBlankedOnce) {
  boot();
  stream_inputs({.main1 = F_A});
  const std::vector<std::vector<Entry>> runs = {
      {tile(0x0011, 0, 0), tile(0x0012, 0, 1)},
      {{0x27, 0x8000, vram_of(0, 0)}, {0x27, 0x8000, vram_of(0, 1)}},
      {},
  };
  for (size_t i = 0; i < runs.size(); i++) {
    SCOPED_TRACE("run " + std::to_string(i + 1));
    // Run 2 switches to empty frames but keeps the history from run 1, so its two cells are known
    // to be filled and get blanked. Run 3 changes nothing and must queue nothing.
    if (i == 1) stream_inputs({}, false);
    registers(0x00);
    ASSERT_EQ(run(row_call(kGfx_QueueRiderTileDma_FastRom)).result, 0u);
    EXPECT_EQ(queue(), runs[i]);
  }
  // Row 0 is marked wholly blank again, which is why the third run is empty.
  EXPECT_EQ(word(ab(RiderCellHistory)), 0xFFFF);
}

// ---------------------------------------------------------------- [SECTION] two riders into VRAM

// Rider 1 rolls right 6 pixels a frame and looks around (look value 1);
// rider 2 coasts at 3 positions a frame. Each frame: the animation of each
// rider (its words swapped in and out of the working record as the racer
// update does), the overlays, the stream and the vertical blank's flush;
// rider 1's tiles land at $6010 (main) and $6020 (overlay), rider 2's at
// $6890.
TEST_F(RiderAnimTest, TwoRidersIntoVram) {
  boot();
  // The words that differ between the riders or carry over to the next frame. Any further word
  // that a rider needs kept must be added here, or the other rider's call will overwrite it.
  const uint16_t fields[] = {CONTACT, JUMP,  STEP, PREVX, PREVY,  REM,   LENGTH, HIST1, HIST2,
                             HIST3,   PHASE, FAST, LEVEL, TARGET, ANGLE, LEAN,   FRAME, FASTPHASE};
  std::vector<Words> record(2);
  // Builds a rider's state in the shared working record and saves the listed words with their
  // values.
  auto init = [&](unsigned r, const Words& in) {
    rider_state(in);
    for (uint16_t f : fields) record[r].push_back({f, word(f)});
  };
  init(0, {{PREVX, kCurX}});
  // A jump counter of 1 makes rider 2 coast, so the step stays 3 although the rider's position
  // doesn't change.
  init(1, {{JUMP, 1}, {STEP, 3}, {PHASE, 5}});
  uint16_t x1 = kCurX;
  word(ab(RiderCellHistory), 0);
  // A cleared history makes the first run queue blanks for all unused cells; the check at $6030
  // below relies on it.
  for (unsigned r = 0; r < 5; r++) word(ab(RiderCellHistory) + 2 * r, 0);
  // Rider 1's 6 pixels to the right are a negative dx: 6 / 3 = 2 steps back, so phases 22 and 20,
  // or $0580 and $0500. Rider 2 goes from phase 5 to 8 and 11, or $0200 and $02C0. The body lean
  // stays 0 for both.
  const uint16_t main1[] = {0x0580, 0x0500}, main2[] = {0x0200, 0x02C0};
  for (int f = 0; f < 2; f++) {
    SCOPED_TRACE("race frame " + std::to_string(f + 1));
    x1 = uint16_t(x1 + 6);
    for (unsigned r = 0; r < 2; r++) {
      words(record[r]);
      word(POSX, r ? 0x0300 : x1);
      word(POSY, kCurY);
      if (r) word(PREVX, 0x0300), word(PREVY, kCurY);
      registers(0x00);
      ASSERT_EQ(run(row_call(kRider_UpdateAnimFrameL, 3)).result, 0u);
      // Saves the results back into the rider's record before the next rider's words replace them.
      for (auto& [a, v] : record[r]) v = word(a);
      word(ab(RiderFramePair) + 2 * r, word(FRAME));
      word(ab(RiderAnimPair) + 2 * r, word(LEAN));
    }
    EXPECT_EQ(word(ab(RiderFramePair)), main1[f]);
    EXPECT_EQ(word(ab(RiderFramePair) + 2), main2[f]);
    const uint16_t look1[3] = {0, 1, word(ab(RiderAnimPair))}, none[3] = {0, 0, 0};
    overlay_inputs(look1, none);
    registers(0x30);
    ASSERT_EQ(run(row_call(kRace_UpdateRiderOverlayFrames_FastRom)).result, 0u);
    registers(0x00);
    ASSERT_EQ(run(row_call(kGfx_QueueRiderTileDma_FastRom)).result, 0u);
    menu_state();
    g_ppu->vram_inc_on_high = 0;
    // The loop byte alternates between 0 and 1, and the tiles are expected at the same addresses
    // for both values.
    wram(ab(RaceLoopState)) = uint8_t(f & 1);
    ASSERT_EQ(run(row_call(kNmi_FlushTileDmaList_Long, 3)).result, 0u);
    expect_tile_in_vram(uint16_t(main1[f] + 1), 0x6010);
    expect_tile_in_vram(uint16_t(kLookFrame + 1), 0x6020);
    // The stream queues $6090 for this cell, and the race's flush puts it $800 words higher. The
    // podium's flush at the end leaves it at $6090.
    expect_tile_in_vram(uint16_t(main2[f] + 1), 0x6890);
    if (f == 0) expect_tile_in_vram(0, 0x6030);  // the first run blanks the rest
  }
  // The podium's call through the long stub: its layout keeps rider 2 at
  // $6090 while the loop byte is 0.
  word(ab(PodiumTileWord), 1);
  wram(ab(RaceLoopState)) = 0;
  registers(0x00);
  // The frame words are still those of the second race frame, so rider 2's tile is main2[1] + 1.
  ASSERT_EQ(run(row_call(kGfx_QueueRiderTileDmaL, 3)).result, 0u);
  menu_state();
  g_ppu->vram_inc_on_high = 0;
  ASSERT_EQ(run(row_call(kNmi_FlushTileDmaList_Long, 3)).result, 0u);
  expect_tile_in_vram(uint16_t(main2[1] + 1), 0x6090);
}

// ---------------------------------------------------------------- [SECTION] every row

// Every row of both banks against the interpreter with a yield at every
// block and every pass: the measuring path (DB $17 for its stretch) with a
// remainder split and the fast pose, a three-step lean with the table read,
// both riders' overlays, and a stream with overlays, main cells and blanks.
TEST_F(RiderAnimTest, EveryRowAlikeWithAYieldAtEveryBlock) {
  // One preparation serves all rows, so it must fill the inputs of each routine at once: the
  // rider's record, the overlay words, the stream's words and the header pointers.
  const auto at = rows_alike(
      FAMILY_ROWS(GAME_FAMILY_RaceRiderAnimation),
      {.prepare =
           [&](const RowRun& r) {
             // Dx 7 and remainder 9 make 16, or 5 steps and remainder 1, and a step of 5 raises
             // the fast level from 1 to 2. Drive 160 is amount 5, target lean(5) = 32, so an angle
             // of 40 has room for the three steps that length 16 allows.
             rider_state({{PREVX, kCurX + 7},
                          {REM, 9},
                          {FAST, 1},
                          {LEVEL, 1},
                          {DRIVE, 160},
                          {ANGLE, 40},
                          {LENGTH, 16},
                          {GROUND, 0xFFEF},
                          {BUMP, 3}});
             // Lean word 20 takes the table set for rider 1 and 50 the second part of the block
             // set for rider 2, so both sources are used.
             const uint16_t r1[3] = {0, 3, 20}, r2[3] = {0, 2, 50};
             overlay_inputs(r1, r2);
             // With $00FF the cells of rider 1's half count as filled and the rest as blank, so
             // one run mixes overlay tiles, main tiles and blanks.
             stream_inputs(
                 {.main1 = F_A, .over1 = F_OV, .main2 = F_ROWS, .over2 = F_OV2, .band2 = 1, .history = 0x00FF});
             // The header decoder is also run as a row of its own and needs its pointers in place,
             // in the same main, main, overlay, overlay order as above.
             const uint8_t ptr[4] = {0x76, 0x7C, 0x79, 0x7F};
             const uint16_t fr[4] = {F_A, F_ROWS, F_OV, F_OV2};
             for (int f = 0; f < 4; f++) {
               word(ptr[f], uint16_t(frame_data(fr[f])));
               wram(ptr[f] + 2u) = uint8_t(frame_data(fr[f]) >> 16);
             }
             registers(r.x8 ? 0x10 : 0x00);
             // The frame number for the pointer routine's rows.
             cpu().A = F_A;
           },
       .every_pass = true});
  // These three checks make sure the comparison really stopped in the stretches that matter: one
  // where DB is changed, and the cell walk in each copy of the stream.
  EXPECT_TRUE(at.at("Rider_UpdateAnimFrame").count(L::kAnim_DyTest)) << "inside the DB-$17 stretch";
  EXPECT_TRUE(at.at("Gfx_QueueRiderTileDma_FastRom").count(L::kQueue_Cell)) << "in the cell walk";
  // Clearing the top address bit turns the FastRom address of the label into that of its bank-$03
  // copy.
  EXPECT_TRUE(at.at("Gfx_QueueRiderTileDma").count(L::kQueue_Cell & 0x7FFFFF)) << "the bank-$03 copy's walk";
}

}  // namespace
