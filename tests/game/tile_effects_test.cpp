// The tile effects: the dispatch over a table of attribute bytes with a
// recording stand-in at every handler address (which ran, with which A and
// X, or none); every cell handler over one table of edge cases whose results
// are written out by hand (every other work-RAM byte must stay as it was);
// the carry-back and the one-way passage over consecutive frames, each
// frame the end-of-frame step and then the dispatch, as the rider update
// runs them; each call natively against the interpreter, and every row with
// a yield at every block.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "game/memory_map.h"
#include "game/race/rider_end_frame.h"
#include "game/race/rider_end_frame_listing.h"
#include "game/race/tile_effects.h"
#include "game/race/tile_effects_listing.h"
#include "game/rom_tables.h"
#include "game/sound/command_ring_listing.h"
#include "tests/game/command_ring_fixture.h"
#include "tests/support/family_rows.h"
#include "tests/support/game_fixture.h"

namespace {

constexpr uint16_t kStack = 0x1FF0;
constexpr uint64_t kStart = 1000;
constexpr uint32_t kAttributes = 0xC000;  // TrackBlockB as a work-RAM offset
constexpr uint32_t kProps = 0x20A8;       // TrackTileProps as a work-RAM offset

using Words = std::vector<std::pair<uint32_t, uint16_t>>;  // work-RAM offset, word
using Cue = std::pair<uint8_t, uint8_t>;                   // the ring's (command, parameter)

// The carry-back's step distances and the passage's rise bytes the
// cartridge holds.
uint16_t carry_step(unsigned n) { return uint16_t(2 * n + 1); }
int8_t rise_slow(unsigned i) { return int8_t(int(i * 5 % 9) - 4); }
int8_t rise_fast(unsigned i) { return int8_t(int(i % 5) - 2); }

class TileEffectsTest : public CommandRingTest {
 protected:
  void SetUp() override {
    CommandRingTest::SetUp();
    code(listing::race_tile_effects::kListing);
    code(listing::race_rider_end_frame::kListing);
    code(listing::sound_command_ring::kListing);
    for (unsigned n = 0; n < 16; n++) rom().put16(CarryStepTable + 2 * n, carry_step(n));
    for (unsigned i = 0; i < 48; i++) {
      rom().put8(PassageRiseSlow + i, uint8_t(rise_slow(i)));
      rom().put8(PassageRiseFast + i, uint8_t(rise_fast(i)));
    }
    rom().put8(PassageRiseSlow + 48, 0x33);  // past the table
    boot();
  }

  void w16(uint32_t offset, uint16_t v) {
    wram(offset) = uint8_t(v);
    wram(offset + 1) = uint8_t(v >> 8);
  }
  uint16_t r16(uint32_t offset) const { return wram16(offset); }
  void set(const Words& words) {
    for (const auto& [a, v] : words) w16(a, v);
  }

  // The rider update's state around a tile effect: D = 0, DB $00, rider r.
  void rider(uint8_t r, uint8_t p) {
    w16(CurRider, r);
    cpu().D = 0;
    cpu().DB = 0;
    cpu().S = kStack;
    at_master(kStart);
    set_p(p);
    cpu().A = 0x5A5A;
    cpu().X = 0x1234;
    cpu().Y = r;
  }

  // Every work-RAM byte but the stack and the sound ring.
  std::vector<uint8_t> snapshot() {
    std::vector<uint8_t> v(0x2200);
    for (uint32_t a = 0; a < v.size(); a++) v[a] = wram(a);
    return v;
  }
  void expect_only(const std::vector<uint8_t>& before, const Words& want) {
    std::vector<uint8_t> expected = before;
    for (const auto& [a, v] : want) {
      expected[a] = uint8_t(v);
      expected[a + 1] = uint8_t(v >> 8);
    }
    for (uint32_t a = 0; a < expected.size(); a++) {
      if ((a >= 0x1F00 && a < 0x2000) || (a >= 0x2000 && a < 0x2020)) continue;
      EXPECT_EQ(wram(a), expected[a]) << "work RAM $" << std::hex << a;
    }
  }

  // One frame of the rider update's tile part: Cyk_EndFrameUpdate, then the
  // tile effect, both through their long stubs with m = 0, x = 1; with
  // `against_interpreter` the tile effect also runs in the interpreter from
  // the same state.
  void frame(uint8_t r, bool against_interpreter = false) {
    rider(r, 0x10);
    ASSERT_EQ(run(row_call(kCyk_EndFrameUpdateLong, 3)).result, 0u);
    std::vector<uint8_t> before(0x20000);
    for (uint32_t a = 0; a < before.size(); a++) before[a] = wram(a);
    const auto prepare = [&] {
      for (uint32_t a = 0; a < before.size(); a++) wram(a) = before[a];
      rider(r, 0x10);
    };
    prepare();
    ASSERT_EQ(run(row_call(kCyk_ApplyTileEffectLong, 3)).result, 0u);
    if (!against_interpreter) return;
    std::vector<uint8_t> after(0x20000);
    for (uint32_t a = 0; a < after.size(); a++) after[a] = wram(a);
    EXPECT_TRUE(alike(row_call(kCyk_ApplyTileEffectLong, 3), prepare)) << "the frame's tile effect";
    for (uint32_t a = 0; a < after.size(); a++) wram(a) = after[a];
  }
  // The contact surface word `w` with effect code `code` in TrackBlockB.
  void surface(uint16_t w, uint8_t code) {
    w16(WorkMapCell, w);
    const unsigned index = 4 * ((w >> 4) & 63) + ((w >> 1) & 7);
    wram(kAttributes + index) = code;
  }
};

// ---------------------------------------------------------------- [SECTION] dispatch

// Where each stand-in notes X and A (the slot + $20); the handler's index.
constexpr uint32_t kHandlers[] = {0x818745, 0x818785, 0x8184D2, 0x818050, 0x818341, 0x81C260};
constexpr uint16_t kSlot = 0x1D00;
constexpr int kNone = -1;

struct DispatchRow {
  const char* what;
  uint16_t word;   // the contact surface word
  uint8_t attr;    // the attribute byte of its shape
  bool class7;     // the class-7 flag
  int handler;     // index in kHandlers, or kNone
  uint16_t code;   // A and X the handler gets
};

const DispatchRow kDispatchRows[] = {
    {"attribute 0: no effect", 0x0012, 0x00, false, kNone, 0},
    {"attribute 1: a wall without effect", 0x0012, 0x01, false, kNone, 0},
    {"attribute 2: the boost", 0x0012, 0x02, false, 0, 2},
    {"attribute 3: the wall bit is dropped", 0x4012, 0x03, false, 0, 2},
    {"an empty surface word reads shape 0", 0x0000, 0x03, false, 0, 2},
    {"attribute 4 on shape 259 (the read reaches $7E:C103)", 0xFFFE, 0x04, false, 1, 4},
    {"shape 252", 0x03F0, 0x12, false, 2, 18},
    {"attribute 18: nothing's handler", 0x0012, 0x12, false, 2, 18},
    {"attribute 20: the lap line", 0x1C12, 0x14, false, 3, 20},
    {"attribute 21: the lap line, wall bit dropped", 0x0012, 0x15, false, 3, 20},
    {"attribute 22: the same handler as 18", 0x0012, 0x16, false, 2, 22},
    {"attribute 28: the side push", 0x0012, 0x1C, false, 4, 28},
    {"attribute 32: the word behind the table, $C260", 0x0012, 0x20, false, 5, 32},
    {"attribute $3C: beyond the table's bound", 0x0012, 0x3C, false, kNone, 0},
    {"attribute $FE", 0x0012, 0xFE, false, kNone, 0},
    {"the class-7 flag: nothing at all", 0x0012, 0x02, true, kNone, 0},
};

class DispatchTest : public TileEffectsTest {
 protected:
  void SetUp() override {
    TileEffectsTest::SetUp();
    for (size_t i = 0; i < std::size(kHandlers); i++) {
      const uint16_t slot = uint16_t(kSlot + 2 * i);
      char text[96];
      // Each begins as the handler does (REP #$30: the side push's first
      // byte is also the high byte of code 32's word); the claim's stand-in
      // leaves A 8-bit, as the claim does.
      std::snprintf(text, sizeof text, "rep #$30\n stx $%04X\n sta $%04X\n%s rts", slot, slot + 0x20,
                    i == 1 ? " sep #$20\n" : "");
      code(kHandlers[i], text, Asm816Options{true, true});
    }
    boot();
  }
  void prepare(const DispatchRow& r) {
    surface(r.word, r.attr);
    w16(WorkTileEffectOff, r.class7 ? 1 : 0);
    w16(TrackContactCode, 0xBEEF);
    rider(2, 0x10);
  }
};

TEST_F(DispatchTest, EachAttributeByteCallsItsHandlerOrNone) {
  for (const DispatchRow& r : kDispatchRows) {
    SCOPED_TRACE(r.what);
    boot();
    prepare(r);
    ASSERT_EQ(run(row_call(kCyk_ApplyTileEffectLong, 3)).result, 0u);
    for (int i = 0; i < int(std::size(kHandlers)); i++) {
      const uint16_t slot = uint16_t(kSlot + 2 * i);
      EXPECT_EQ(r16(slot), i == r.handler ? r.code : 0) << "X at handler $" << std::hex << kHandlers[i];
      EXPECT_EQ(r16(slot + 0x20u), i == r.handler ? r.code : 0) << "A at handler $" << std::hex << kHandlers[i];
    }
    EXPECT_EQ(r16(TrackContactCode), r.class7 ? 0xBEEF : (r.word & 0xF) >> 1) << "$0DE1";
    EXPECT_EQ(cpu().P & 0x30, 0) << "A, X and Y 16-bit on return";
    EXPECT_EQ(cpu().Y, 2) << "Y still CurRider";
    EXPECT_TRUE(alike(row_call(kCyk_ApplyTileEffectLong, 3), [&] { prepare(r); }));
  }
}

// ---------------------------------------------------------------- [SECTION] the handlers

struct HandlerRow {
  const char* what;
  const RoutineVariants* row;
  uint8_t rider;
  Words set;   // over a cleared work RAM
  Words want;  // every word that changes
  std::vector<Cue> cues = {};
  int m8 = -1;  // the m flag on return, when the row says
};

// TrackTileProps with the records {+1 = 10, +3 = 5} and {+1 = 20, +3 = 5}.
const Words kTwoRecords = {{kProps, 0x0A01}, {kProps + 2, 0x0500}, {kProps + 4, 0},
                           {kProps + 8, 0x1401}, {kProps + 10, 0x0500}, {kProps + 12, 0}, {kProps + 16, 0x00FF}};
Words with(Words a, const Words& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// A raw surface word with bit 0 set naming object n (n < 256).
uint16_t object(unsigned n) { return uint16_t((n / 4) << 4 | (n % 4) << 1 | 1); }

const std::vector<HandlerRow>& handler_rows() {
  static const std::vector<HandlerRow> rows = {
      // code 28
      {"side push left: $8010 wraps to $7FF0, X - 8", &kCyk_ApplyTileEffect_8341, 0,
       {{0x0F09, 0x4000}, {0x0F9F, 0x8010}, {0x00A5, 0x0100}}, {{0x0F9F, 0x7FF0}, {0x00A5, 0x00F8}}},
      {"side push right, X wraps", &kCyk_ApplyTileEffect_8341, 0, {{0x0F9F, 0xFFF0}, {0x00A5, 0xFFFC}},
       {{0x0F9F, 0x0010}, {0x00A5, 0x0004}}},
      // codes 18, 22
      {"nothing", &kCyk_ApplyTileEffect_84D2, 0, {{0x0F9F, 0x1234}}, {}},
      // code 24
      {"lift: -500 floored at $FDE0, X + 1", &kCyk_TileNop_84DB, 0, {{0x0FA1, 0xFE0C}, {0x00A5, 0x0010}},
       {{0x0FA1, 0xFDE0}, {0x11E7, 0x0050}, {0x00A5, 0x0011}, {0x0F2F, 1}, {0x0F37, 1}}},
      {"lift: -480 gives -544 itself, X - 1", &kCyk_TileNop_84DB, 0,
       {{0x0FA1, 0xFE20}, {0x0F09, 0x4000}, {0x00A5, 0x0010}},
       {{0x0FA1, 0xFDE0}, {0x11E7, 0x0050}, {0x00A5, 0x000F}, {0x0F2F, 1}, {0x0F37, 1}}},
      {"lift: +100 gives +36", &kCyk_TileNop_84DB, 0, {{0x0FA1, 100}},
       {{0x0FA1, 36}, {0x11E7, 0x0050}, {0x00A5, 1}, {0x0F2F, 1}, {0x0F37, 1}}},
      {"lift with the first-pair flag: nothing", &kCyk_TileNop_84DB, 0, {{0x0F53, 1}, {0x0FA1, 100}}, {}},
      // code 6
      {"slope -31 is steep: 1 becomes -1", &kCyk_TileNop_8515, 0, {{0x0F0D, 0xFFE1}, {0x0F9F, 1}},
       {{0x0F9F, 0xFFFF}, {0x0F19, 1}, {0x0F1B, 0xFFE1}}},
      {"slope +31 is steep: 2 becomes 0", &kCyk_TileNop_8515, 0, {{0x0F0D, 31}, {0x0F9F, 2}},
       {{0x0F9F, 0}, {0x0F19, 1}, {0x0F1B, 31}}},
      {"steep: 100 becomes 49", &kCyk_TileNop_8515, 0, {{0x0F0D, 0x8000}, {0x0F9F, 100}},
       {{0x0F9F, 49}, {0x0F19, 1}, {0x0F1B, 0x8000}}},
      {"steep: -1 becomes 0", &kCyk_TileNop_8515, 0, {{0x0F0D, 40}, {0x0F9F, 0xFFFF}},
       {{0x0F9F, 0}, {0x0F19, 1}, {0x0F1B, 40}}},
      {"steep: -2 becomes 0", &kCyk_TileNop_8515, 0, {{0x0F0D, 40}, {0x0F9F, 0xFFFE}},
       {{0x0F9F, 0}, {0x0F19, 1}, {0x0F1B, 40}}},
      {"steep: -3 becomes -1", &kCyk_TileNop_8515, 0, {{0x0F0D, 40}, {0x0F9F, 0xFFFD}},
       {{0x0F9F, 0xFFFF}, {0x0F19, 1}, {0x0F1B, 40}}},
      {"steep: -100 becomes -49", &kCyk_TileNop_8515, 0, {{0x0F0D, 40}, {0x0F9F, 0xFF9C}},
       {{0x0F9F, 0xFFCF}, {0x0F19, 1}, {0x0F1B, 40}}},
      {"steep: 0 stays", &kCyk_TileNop_8515, 0, {{0x0F0D, 40}}, {{0x0F19, 1}, {0x0F1B, 40}}},
      {"gentle -30 with Y held: no push, the flags still", &kCyk_TileNop_8515, 0,
       {{0x0F0D, 0xFFE2}, {0x0F0F, 1}, {0x0F09, 0x4000}, {0x0F9F, 10}}, {{0x0F19, 1}, {0x0F1B, 0xFFE2}}},
      {"gentle +30 toward the right, left held: no push", &kCyk_TileNop_8515, 0,
       {{0x0F0D, 30}, {0x0F17, 0x0100}, {0x0F9F, 10}}, {{0x0F19, 1}, {0x0F1B, 30}}},
      {"gentle toward the right, right held: + 4", &kCyk_TileNop_8515, 0,
       {{0x0F0D, 30}, {0x0F17, 0x0102}, {0x0F9F, 10}}, {{0x0F9F, 14}, {0x0F19, 1}, {0x0F1B, 30}}},
      {"gentle toward the left, left held: - 4", &kCyk_TileNop_8515, 0,
       {{0x0F09, 0x4000}, {0x0F17, 0xFF00}, {0x0F9F, 2}}, {{0x0F9F, 0xFFFE}, {0x0F19, 1}}},
      // code 8
      {"cap counter 6 becomes 7, velocity untouched", &kCyk_TileNop_857D, 0, {{0x0F1F, 6}, {0x0F9F, 0x0123}},
       {{0x0F1F, 7}, {0x0F1D, 1}, {0x0F23, 1}}},
      {"cap at 7: $0123 becomes $0020", &kCyk_TileNop_857D, 0, {{0x0F1F, 7}, {0x0F9F, 0x0123}},
       {{0x0F9F, 0x0020}, {0x0F1D, 1}, {0x0F23, 1}}},
      {"cap at 7: -$0100 becomes $FFE0", &kCyk_TileNop_857D, 0, {{0x0F1F, 7}, {0x0F9F, 0xFF00}},
       {{0x0F9F, 0xFFE0}, {0x0F1D, 1}, {0x0F23, 1}}},
      {"cap at 7: 31 and -32 stay (31)", &kCyk_TileNop_857D, 0, {{0x0F1F, 7}, {0x0F9F, 31}},
       {{0x0F1D, 1}, {0x0F23, 1}}},
      {"cap at 7: 31 and -32 stay (-32)", &kCyk_TileNop_857D, 0, {{0x0F1F, 7}, {0x0F9F, 0xFFE0}},
       {{0x0F1D, 1}, {0x0F23, 1}}},
      // code 2
      {"boost with the first-pair flag: vertical 0 and $0F37 only", &kCyk_TileBoost, 0,
       {{0x0F53, 1}, {0x0FA1, 0x1234}, {0x0F9F, 0x0050}}, {{0x0FA1, 0}, {0x0F37, 1}}},
      {"boost left: $0050 becomes $FFD0", &kCyk_TileBoost, 0, {{0x0F09, 0x4000}, {0x0F9F, 0x0050}, {0x0FA1, 5}},
       {{0x0F9F, 0xFFD0}, {0x0FA1, 0}, {0x11E7, 0x0050}, {0x0F2F, 1}, {0x0F37, 1}}},
      {"boost right with BoostExtra $0040: $00C0", &kCyk_TileBoost, 0, {{0x0DE7, 0x0040}, {0x0F9F, 0x0010}},
       {{0x0F9F, 0x00D0}, {0x11E7, 0x0050}, {0x0F2F, 1}, {0x0F37, 1}}},
      // code 4
      {"claim: a raw word with bit 0 clear does nothing", &kCyk_TileBoost_8785, 0,
       with(kTwoRecords, {{0x0FA9, 0x0030}}), {}, {}, 0},
      {"claim: object 12 takes the first record", &kCyk_TileBoost_8785, 0,
       with(kTwoRecords, {{0x0FA9, object(12)}}), {{kProps + 4, 0x0001}, {0x0B88, 1}, {0x0002, 12}}, {}, 1},
      {"claim: object 3 too (no lower bound), rider 2", &kCyk_TileBoost_8785, 2,
       with(kTwoRecords, {{0x0FA9, object(3)}}), {{kProps + 4, 0x0201}, {0x0B8A, 1}, {0x0002, 3}}, {}, 1},
      {"claim: object 22 takes the second", &kCyk_TileBoost_8785, 0,
       with(kTwoRecords, {{0x0FA9, object(22)}}), {{kProps + 12, 0x0001}, {0x0B88, 1}, {0x0002, 22}}, {}, 1},
      {"claim: object 30 finds none", &kCyk_TileBoost_8785, 0, with(kTwoRecords, {{0x0FA9, object(30)}}),
       {{0x0002, 30}}, {}, 0},
      {"claim: with the first claimed every object stops there", &kCyk_TileBoost_8785, 2,
       with(kTwoRecords, {{kProps + 4, 0x0001}, {0x0FA9, object(22)}}), {{0x0002, 22}}, {}, 1},
      {"claim: an empty list", &kCyk_TileBoost_8785, 0, {{kProps, 0x00FF}, {0x0FA9, object(12)}},
       {{0x0002, 12}}, {}, 0},
      {"claim: shape 259 wraps to object 3", &kCyk_TileBoost_8785, 0, with(kTwoRecords, {{0x0FA9, 0x03FF}}),
       {{kProps + 4, 0x0001}, {0x0B88, 1}, {0x0002, 3}}, {}, 1},
      // code 12
      {"push direction: facing left, no input", &kCyk_EmptyStub_8970, 0, {{0x0F17, 1}, {0x0F33, 9}},
       {{0x0F31, 1}, {0x0FA7, 1}}},
      {"facing left, left: +2", &kCyk_EmptyStub_8970, 0, {{0x0F17, 0x0300}}, {{0x0F33, 2}, {0x0F31, 1}, {0x0FA7, 1}}},
      {"facing left, right: -2", &kCyk_EmptyStub_8970, 0, {{0x0F17, 2}}, {{0x0F33, 0xFFFE}, {0x0F31, 1}, {0x0FA7, 1}}},
      {"facing right, left: -2", &kCyk_EmptyStub_8970, 0, {{0x0F47, 1}, {0x0F17, 0}},
       {{0x0F33, 0xFFFE}, {0x0F31, 1}, {0x0FA7, 1}}},
      {"facing right, a direction byte of 5 counts as right: +2", &kCyk_EmptyStub_8970, 0,
       {{0x0F47, 0x8000}, {0x0F17, 5}}, {{0x0F33, 2}, {0x0F31, 1}, {0x0FA7, 1}}},
      // code 14
      {"brake: timer running, 47 unchanged", &kCyk_EmptyStub_89B9, 0, {{0x0F3B, 2}, {0x0F9F, 47}},
       {{0x0F3B, 4}, {0x0F3D, 4}, {0x0F1D, 1}, {0x0000, 7}}},
      {"brake: 48 becomes 43", &kCyk_EmptyStub_89B9, 0, {{0x0F3B, 2}, {0x0F9F, 48}},
       {{0x0F9F, 43}, {0x0F35, 43}, {0x0F31, 4}, {0x0F3B, 4}, {0x0F3D, 4}, {0x0F1D, 1}, {0x0000, 7}}},
      {"brake: -48 unchanged", &kCyk_EmptyStub_89B9, 0, {{0x0F3B, 2}, {0x0F9F, 0xFFD0}},
       {{0x0F3B, 4}, {0x0F3D, 4}, {0x0F1D, 1}, {0x0000, 7}}},
      {"brake: -49 becomes -44", &kCyk_EmptyStub_89B9, 0, {{0x0F3B, 2}, {0x0F9F, 0xFFCF}},
       {{0x0F9F, 0xFFD4}, {0x0F35, 0xFFD4}, {0x0F31, 4}, {0x0F3B, 4}, {0x0F3D, 4}, {0x0F1D, 1}, {0x0000, 7}}},
      {"brake on first contact: sound, 200 halved to 100, then 95", &kCyk_EmptyStub_89B9, 0,
       {{0x0F9F, 200}, {0x0FA1, 0x0077}},
       {{0x0F9F, 95}, {0x0F35, 95}, {0x0F31, 4}, {0x0FA1, 0}, {0x0F3B, 4}, {0x0F3D, 4}, {0x0F1D, 1}, {0x0000, 7}},
       {{0x02, 0x12}}},
      {"first contact: -3 halves to -2", &kCyk_EmptyStub_89B9, 0, {{0x0F9F, 0xFFFD}},
       {{0x0F9F, 0xFFFE}, {0x0F3B, 4}, {0x0F3D, 4}, {0x0F1D, 1}, {0x0000, 7}}, {{0x02, 0x12}}},
      // code 16
      {"steer without B", &kCyk_EmptyStub_8A17, 0, {{0x0F9F, 5}, {0x0F17, 0}}, {{0x0F2F, 1}}},
      {"steer left, wrapping", &kCyk_EmptyStub_8A17, 0, {{0x0F15, 1}, {0x0F17, 0}, {0x0F9F, 0x8002}},
       {{0x0F9F, 0x7FFE}}},
      {"steer with direction $FF: right", &kCyk_EmptyStub_8A17, 0, {{0x0F15, 1}, {0x0F17, 0x00FF}, {0x0F9F, 0xFFFE}},
       {{0x0F9F, 2}}},
      {"steer, no direction", &kCyk_EmptyStub_8A17, 0, {{0x0F15, 1}, {0x0F17, 0x0201}, {0x0F9F, 9}}, {}},
      // code 26
      {"carry: idle and moving up is blocked", &kCyk_ApplyTileEffect_83A4, 0, {{0x0FA1, 0xFFFF}},
       {{0x0351, 0xFFFE}}},
      {"carry: idle with the first-pair flag is blocked", &kCyk_ApplyTileEffect_83A4, 0, {{0x0F53, 2}},
       {{0x0351, 0xFFFE}}},
      {"carry: overlay $0620 blocks", &kCyk_ApplyTileEffect_83A4, 2, {{0x0F4F, 0x0620}}, {{0x0353, 0xFFFE}}},
      {"carry: overlay $060F blocks", &kCyk_ApplyTileEffect_83A4, 0, {{0x0F4F, 0x060F}}, {{0x0351, 0xFFFE}}},
      {"carry: blocked stays blocked", &kCyk_ApplyTileEffect_83A4, 0, {{0x0351, 0xFFFF}}, {{0x0351, 0xFFFE}}},
      {"carry: facing the surface's way, no start", &kCyk_ApplyTileEffect_83A4, 0, {{0x0F09, 0x4000}},
       {{0x0355, 3}}},
      {"carry: overlay $061F lets a rightward start", &kCyk_ApplyTileEffect_83A4, 0,
       {{0x0F4F, 0x061F}, {0x00A5, 5}, {0x0F9F, 0x0044}},
       {{0x0351, 1}, {0x034D, 1}, {0x0355, 3}, {0x00A5, 15}, {0x0F4F, 0x0610}, {0x0F9F, 0}}},
      {"carry: leftward start from X 5 wraps", &kCyk_ApplyTileEffect_83A4, 2,
       {{0x0F09, 0x4000}, {0x0F47, 1}, {0x00A5, 5}, {0x034F, 7}, {0x0F41, 5}},
       {{0x0353, 1}, {0x034F, 0}, {0x0357, 3}, {0x00A5, 0xFFFB}, {0x0F4F, 0x0610}, {0x0F41, 0}}},
      {"carry: counter 16 only becomes 0", &kCyk_ApplyTileEffect_83A4, 0, {{0x0351, 16}, {0x0355, 2}},
       {{0x0351, 0}}},
      {"carry: the step at 8 moves, flags dropped again", &kCyk_ApplyTileEffect_83A4, 2,
       {{0x0353, 8}, {0x034F, 1}, {0x00A5, 0x0100}, {0x0F4B, 1}, {0x0F4D, 2}, {0x0F9F, 3}, {0x0F41, 5},
        {0x0F51, 5}, {0x0F37, 5}, {0x0F47, 1}},
       {{0x0353, 9}, {0x0357, 3}, {0x0F4F, 0x0618}, {0x0F4B, 0}, {0x0F4D, 0}, {0x0F9F, 0}, {0x0FA1, 0x01CE},
        {0x0F25, 6}, {0x0F19, 1}, {0x0F41, 0}, {0x0F51, 0}, {0x0F37, 0}, {0x0F47, 0},
        {0x00A5, uint16_t(0x0100 + carry_step(8))}, {0x0000, carry_step(8)}}},
  };
  return rows;
}

TEST_F(TileEffectsTest, EachHandlerLeavesWhatItsCaseSays) {
  for (const HandlerRow& r : handler_rows()) {
    SCOPED_TRACE(r.what);
    boot();
    const auto prepare = [&] {
      fill_ring(0);
      set(r.set);
      rider(r.rider, 0x00);
    };
    prepare();
    const std::vector<uint8_t> before = snapshot();
    ASSERT_EQ(run(row_call(*r.row)).result, 0u);
    expect_only(before, r.want);
    EXPECT_EQ(queued(), r.cues);
    if (r.m8 >= 0) {
      EXPECT_EQ((cpu().P & 0x20) != 0, r.m8 == 1) << "the width of A on return";
    }
    EXPECT_TRUE(alike(row_call(*r.row), prepare));
  }
}

// ---------------------------------------------------------------- [SECTION] frames

// A whole carry over consecutive frames on a code-26 surface pointing left,
// for a rider facing right: the start, fifteen table steps, the end, and
// the next start.
TEST_F(TileEffectsTest, CarryBackOverConsecutiveFrames) {
  constexpr uint16_t kX0 = 0x0400;
  surface(0x4010, 26);
  w16(WorkFacing, 1);
  w16(RiderWorkX, kX0);
  uint16_t x = kX0;
  for (unsigned f = 0; f <= 17; f++) {
    SCOPED_TRACE(testing::Message() << "frame " << f);
    frame(0, f == 0 || f == 8 || f == 16);
    if (f == 0 || f == 17) {
      x = uint16_t(x - 10);
      EXPECT_EQ(r16(CarryCounter), 1);
      EXPECT_EQ(r16(CarryDirection), 0);
      EXPECT_EQ(r16(WorkOverlayFrame), 0x0610);
      EXPECT_EQ(r16(Work_0F41) | r16(Work_0F51) | r16(Work_0F37), 0) << "dropped on the start frame";
    } else if (f <= 15) {
      x = uint16_t(x - carry_step(f));
      EXPECT_EQ(r16(CarryCounter), f + 1);
      EXPECT_EQ(r16(WorkOverlayFrame), 0x0610 + f);
      EXPECT_EQ(r16(WorkVelY), 0x01CE);
      EXPECT_EQ(r16(WorkFacing), 1) << "facing away from the carry";
      EXPECT_EQ(r16(Work_0F25), 6);
      const uint16_t flag = f == 8 ? 0 : 1;
      EXPECT_EQ(r16(Work_0F41), flag);
      EXPECT_EQ(r16(Work_0F51), flag);
      EXPECT_EQ(r16(Work_0F37), flag);
    } else {
      EXPECT_EQ(r16(CarryCounter), 0) << "counter 16 ends the carry";
      EXPECT_EQ(r16(CarryGraceTimer), 2) << "not refreshed on the end frame";
    }
    EXPECT_EQ(r16(RiderWorkX), x);
    EXPECT_EQ(r16(WorkVelX), 0);
    if (f != 16) {
      EXPECT_EQ(r16(CarryGraceTimer), 3);
    }
  }
}

// A refused start blocks the rider while it stays on the surface; it is idle
// again two updates after its last frame there.
TEST_F(TileEffectsTest, CarryBackBlockAndGraceTimer) {
  surface(0x0010, 26);
  w16(WorkVelY, 0xFFF0);
  frame(2);
  EXPECT_EQ(r16(CarryCounter + 2u), 0xFFFE);
  EXPECT_EQ(r16(CarryGraceTimer + 2u), 0) << "a block leaves the timer";
  frame(2);
  EXPECT_EQ(r16(CarryCounter + 2u), 0xFFFE) << "counted up, blocked again";
  surface(0x0012, 0);
  frame(2);
  EXPECT_EQ(r16(CarryCounter + 2u), 0xFFFF);
  frame(2);
  EXPECT_EQ(r16(CarryCounter + 2u), 0) << "idle two updates later";
  // Facing the surface's way: no start, but the grace timer is set.
  surface(0x0010, 26);
  w16(WorkVelY, 0);
  w16(WorkFacing, 1);
  frame(2);
  EXPECT_EQ(r16(CarryCounter + 2u), 0);
  EXPECT_EQ(r16(CarryGraceTimer + 2u), 3);
}

// The passage: rider 2, facing right, on a code-10 surface that admits it.
// Forty-eight steps and the end in 49 calls, then the bounce of the rider
// facing the other way with its old velocity, and the cool-down.
TEST_F(TileEffectsTest, PassageRunAndBounce) {
  surface(0x4012, 10);
  w16(Work_0FA9, 0x4012);
  w16(WorkFacing, 1);
  w16(RiderWorkY, 0x0200);
  wram(WorkSpriteAttr) = 0x00;
  w16(Rider1FastFlag, 0);
  uint16_t y = 0x0200;
  uint8_t attr = 0x26;
  for (unsigned c = 0; c <= 48; c++) {
    SCOPED_TRACE(testing::Message() << "call " << c);
    frame(2, c == 0 || c == 18 || c == 48);
    EXPECT_EQ(r16(Work_11E7), 0x0050);
    if (c < 48) {
      if (c == 1 || c == 18 || c == 32 || c == 47) attr ^= 0x10;
      y = uint16_t(y + rise_slow(c));
      unsigned f = (c + 1) >> 1;
      if (f >= 16) f -= 16;
      EXPECT_EQ(r16(Work_0F9D), c + 1);
      EXPECT_EQ(r16(WorkOverlayFrame), 0x0600 + f);
      EXPECT_EQ(r16(WorkVelX), 0x01CE);
      EXPECT_EQ(r16(RiderCellTimer + 2u), 8);
      EXPECT_EQ(r16(Rider1FastFlag), 1) << "set while rider 2 steps";
    } else {
      EXPECT_EQ(r16(Work_0F9D), 49);
      EXPECT_EQ(r16(WorkFacing), 0) << "turned about";
      EXPECT_EQ(r16(WorkSpinAngle), 0x0015);
      EXPECT_EQ(r16(WorkOverlayFrame), 0);
      EXPECT_EQ(r16(Work_0F27), 0x0080);
      EXPECT_EQ(r16(Work_0F25), 6);
    }
    EXPECT_EQ(wram(WorkSpriteAttr), attr);
    EXPECT_EQ(r16(RiderWorkY), y);
  }
  EXPECT_EQ(attr, 0x26) << "the attribute byte ends as it started";
  // Facing left now, still moving right: bounced, with the sound once.
  fill_ring(0);
  frame(2, true);
  EXPECT_EQ(r16(Work_0F3F), 0xFFFC);
  EXPECT_EQ(r16(Work_0F9D), 0xFFFF);
  EXPECT_EQ(r16(WorkVelX), 0x01CE - 0x00C0) << "the boost's push with BoostExtra $0040, toward the left";
  EXPECT_EQ(r16(BoostExtra), 0);
  EXPECT_EQ(queued(), (std::vector<Cue>{{0x02, 0x1B}}));
  // Touches within the cool-down bounce again, silently, and re-arm -4.
  for (int i = 0; i < 3; i++) {
    frame(2);
    EXPECT_EQ(r16(Work_0F3F), 0xFFFC);
  }
  EXPECT_EQ(queued().size(), 1u) << "no sound in the cool-down";
  // Off the surface, the word counts back to 0.
  surface(0x0014, 0);
  for (uint16_t want : {0xFFFD, 0xFFFE, 0xFFFF, 0x0000}) {
    frame(2);
    EXPECT_EQ(r16(Work_0F3F), want);
  }
}

// ---------------------------------------------------------------- [SECTION] every row

TEST_F(TileEffectsTest, EveryRowAlikeAndResumedFromEachBlockOfAPassageStep) {
  // Rider 2 at step 18 of a passage (a priority toggle), through the dispatch.
  const auto at = rows_alike(FAMILY_ROWS(GAME_FAMILY_RaceTileEffects), {.prepare = [&](const RowRun&) {
                               fill_ring(0);
                               surface(0x4012, 10);
                               w16(Work_0FA9, 0x4012);
                               w16(WorkFacing, 1);
                               w16(Work_0F3F, 1);
                               w16(Work_0F9D, 18);
                               w16(RiderWorkY, 0x0200);
                               rider(2, 0x10);
                             }});
  EXPECT_TRUE(at.at("Cyk_ApplyTileEffectLong").count(listing::race_tile_effects::kPass_Toggle))
      << "the dispatch's sweep yielded inside the passage step";
  for (const auto& [row, places] : at) EXPECT_GE(places.yields, 1u) << row;
}

}  // namespace
