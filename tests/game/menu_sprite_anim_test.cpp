// The menu sprite animation: the described edge cases as one table (each
// against the counters' rules written out below), a long run against the
// closed form of the sequence (periods of 40, 24 and 192 calls), A and Y on
// exit; native against interpreted for both banks and widths; a deadline
// anywhere resumes and ends alike.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/screen/menu_sprite_anim.h"
#include "game/screen/menu_sprite_anim_listing.h"
#include "tests/game/screen_helper_fixture.h"

namespace {

// The synthetic ROM's table bytes: one value per address from $83:9AF9 on,
// also past the tables' ends.
uint8_t TableByte(uint32_t addr24) { return uint8_t(0x20 + (addr24 - MenuSpritePairTilesA) * 3); }
// TableByte multiplies by 3, which is odd, so the 256 bytes from the first table on are all
// different. A read at a wrong offset inside this span therefore gives a wrong value and cannot
// pass by chance.
constexpr uint32_t kTableBytes = 0x100;

// Serves both as the state put into work RAM and as the state expected back. The defaults have
// both dividers at 0, so one call runs both steps. The eight frames start at different values so
// that a mixed-up slot shows.
struct Counters {
  uint8_t slow = 0, fast = 0;        // DP $89, DP $8B
  uint8_t window = 7, offsets = 19;  // $0191, $0192
  uint8_t pair_a = 7, pair_b = 7;    // $0193, $0194
  std::array<uint8_t, 8> frames{19, 17, 15, 13, 11, 9, 7, 5};
};

// Four bytes a sprite: field 0 is X, 1 is Y, 2 the tile, 3 the attributes. Sprite 96's tile is at
// 4 * 96 + 2 = 386 bytes into the buffer.
uint16_t Oam(unsigned sprite, unsigned field) { return uint16_t(MenuOamBuffer + 4 * sprite + field); }

class MenuSpriteAnimTest : public ScreenHelperTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::screen_menu_sprite_anim::kListing);
    // One block covers all the tables, because the checks below work out each expected byte from
    // its address with the same formula.
    std::vector<uint8_t> tables(kTableBytes);
    for (uint32_t i = 0; i < kTableBytes; i++) tables[i] = TableByte(MenuSpritePairTilesA + i);
    rom().put(MenuSpritePairTilesA, tables);
    boot();
  }
  void prepare(const Counters& c, bool m8, uint16_t a = 0x12AB) {
    widths(m8, false);
    // Has to follow widths(): bits $30 keep the m and x just set, and $C3 raises N, V, Z and C. N
    // and Z together fit no pulled value, so the exit check sees them change.
    set_p(uint8_t((cpu().P & 0x30) | 0xC3));
    cpu().A = a;
    cpu().X = 0x3456;
    cpu().Y = 0x789A;
    cpu().DB = 0x80;
    wram(MenuIdleTimer) = c.slow;
    // A marker next to the 8-bit divider: with DP $89 at 0, a 16-bit decrement would borrow from
    // it and leave $59.
    wram(MenuIdleTimer + 1) = 0x5A;
    wram(MenuSpriteFastTimer) = c.fast;
    wram(MenuSpriteAnimState) = c.window;
    wram(MenuSpriteAnimState + 1) = c.offsets;
    wram(MenuSpritePairPhase) = c.pair_a;
    wram(MenuSpritePairPhase + 1) = c.pair_b;
    for (int k = 0; k < 8; k++) wram(MenuSpriteAnim + k) = c.frames[k];
    // Marks the whole shadow buffer, so a byte that still reads $EE counts as not written.
    for (uint16_t i = 0; i < MenuOamBufferSize; i++) wram(MenuOamBuffer + i) = 0xEE;
  }
  Counters counters() {
    Counters c;
    c.slow = wram(MenuIdleTimer);
    c.fast = wram(MenuSpriteFastTimer);
    c.window = wram(MenuSpriteAnimState);
    c.offsets = wram(MenuSpriteAnimState + 1);
    c.pair_a = wram(MenuSpritePairPhase);
    c.pair_b = wram(MenuSpritePairPhase + 1);
    for (int k = 0; k < 8; k++) c.frames[k] = wram(MenuSpriteAnim + k);
    return c;
  }
  // The shadow bytes the counters give (what a step writes).
  void expect_slow_bytes(const Counters& c) {
    // Takes the counters as they are after the step: a phase goes down first and then picks the
    // tile.
    EXPECT_EQ(wram(Oam(96, 2)), TableByte(MenuSpritePairTilesA + c.pair_a));
    EXPECT_EQ(wram(Oam(97, 2)), TableByte(MenuSpritePairTilesA + c.pair_a));
    EXPECT_EQ(wram(Oam(98, 2)), TableByte(MenuSpritePairTilesB + c.pair_b));
    EXPECT_EQ(wram(Oam(99, 2)), TableByte(MenuSpritePairTilesB + c.pair_b));
    // Three neighbouring entries starting at the window, so window 7 reads entries 7, 8 and 9.
    for (unsigned i = 0; i < 3; i++) EXPECT_EQ(wram(Oam(112 + i, 2)), TableByte(MenuSpriteWindowTiles + c.window + i));
  }
  void expect_fast_bytes(const Counters& c) {
    for (unsigned k = 0; k < 8; k++) EXPECT_EQ(wram(Oam(104 + k, 2)), TableByte(MenuSpriteTileTable + c.frames[k]));
    // The sum is kept to 8 bits, so a table byte of $FC would give X = $04.
    EXPECT_EQ(wram(Oam(100, 0)), uint8_t(0x08 + TableByte(MenuSpriteXOffsets + c.offsets)));
    EXPECT_EQ(wram(Oam(101, 0)), uint8_t(0x08 + TableByte(MenuSpriteXOffsetsB + c.offsets)));
    EXPECT_EQ(wram(Oam(102, 0)), uint8_t(0x18 + TableByte(MenuSpriteXOffsets + c.offsets)));
    EXPECT_EQ(wram(Oam(103, 0)), uint8_t(0x18 + TableByte(MenuSpriteXOffsetsB + c.offsets)));
  }
};

// One counter's step: down by one, reloaded when bit 7 comes up.
uint8_t Down(uint8_t v, uint8_t reload) { return (v - 1) & 0x80 ? reload : uint8_t(v - 1); }

struct EdgeCase {
  const char* name;
  Counters before;
  bool slow, fast;  // which steps run (what the dividers say; the table states it for the reader)
};

// The rows share one Counters that is copied into each entry. Whatever is not put back by c = {}
// carries over to the next row, so moving a row can change its input.
std::vector<EdgeCase> EdgeCases() {
  std::vector<EdgeCase> v;
  Counters c;
  v.push_back({"both dividers at 0: both steps", c, true, true});
  c.slow = 5;
  v.push_back({"DP $89 = 5: no slow step", c, false, true});
  c = {};
  c.slow = 1, c.fast = 1;
  v.push_back({"neither step", c, false, false});
  c = {};
  c.fast = 1, c.frames = {0, 19, 0, 19, 3, 0, 19, 1};
  v.push_back({"frames 0 wrap to 19, 19 goes to 18", c, true, false});
  // Now the frames step: {0, 19, 0, 19, 3, 0, 19, 1} becomes {19, 18, 19, 18, 2, 19, 18, 0}.
  c.fast = 0;
  v.push_back({"frames 0 wrap to 19 (fast)", c, true, true});
  c = {};
  c.pair_a = 0, c.pair_b = 0;
  v.push_back({"both pair phases wrap to 7", c, true, true});
  // 3 goes to 2 without a reload, so the second phase stays at 5. In the row before, the first
  // phase's reload also stepped the second.
  c.pair_a = 3, c.pair_b = 5;
  v.push_back({"$0193 = 3: $0194 kept", c, true, true});
  c = {};
  c.window = 0, c.fast = 1;
  v.push_back({"$0191 wraps to 7: the last three window tiles", c, true, false});
  c = {};
  c.offsets = 0, c.slow = 1;
  v.push_back({"$0192 wraps to 19: sprite 101 from the table's last byte", c, false, true});
  // $90 - 1 = $8F still has bit 7, hence the reload to 19. Exactly $80 would go to $7F and count
  // on. The reload of $0193 also takes $0194 from 7 to 6.
  c.offsets = 0x90, c.window = 0x85, c.pair_a = 0xFF, c.slow = 0;
  v.push_back({"values with bit 7: reloaded at once", c, true, true});
  // Nothing clamps these: 40 goes to 39 and 12 to 11, as only bit 7 causes a reload.
  c.offsets = 40, c.window = 12, c.pair_a = 9, c.frames = {30, 25, 21, 20, 20, 20, 40, 50};
  v.push_back({"values past their ranges: the bytes behind the tables", c, true, true});
  return v;
}

TEST_F(MenuSpriteAnimTest, EdgeCasesFollowTheCounterRules) {
  for (const EdgeCase& e : EdgeCases()) {
    for (bool m8 : {true, false}) {
      SCOPED_TRACE(testing::Message() << e.name << ", m8 " << m8);
      boot();
      prepare(e.before, m8);
      // Checks the row's own flags first, since they choose which rules and which bytes are
      // expected below.
      ASSERT_EQ(e.slow, bool((e.before.slow - 1) & 0x80));
      ASSERT_EQ(e.fast, bool((e.before.fast - 1) & 0x80));
      ASSERT_EQ(run(row_call(kMenu_AnimateSprites_FastRom, 3)).result, 0u);
      Counters want = e.before;
      want.slow = Down(e.before.slow, 2);
      want.fast = Down(e.before.fast, 1);
      if (e.slow) {
        want.pair_a = Down(e.before.pair_a, 7);
        // Tests the old value, not the new one: a phase of 8 also ends at 7, but without a reload,
        // and must not step the second phase.
        if ((e.before.pair_a - 1) & 0x80) want.pair_b = Down(e.before.pair_b, 7);
        want.window = Down(e.before.window, 7);
      }
      if (e.fast) {
        want.offsets = Down(e.before.offsets, 19);
        for (int k = 0; k < 8; k++) want.frames[k] = Down(e.before.frames[k], 19);
      }
      const Counters got = counters();
      EXPECT_EQ(got.slow, want.slow);
      EXPECT_EQ(got.fast, want.fast);
      EXPECT_EQ(got.pair_a, want.pair_a);
      EXPECT_EQ(got.pair_b, want.pair_b);
      EXPECT_EQ(got.window, want.window);
      EXPECT_EQ(got.offsets, want.offsets);
      EXPECT_EQ(got.frames, want.frames);
      EXPECT_EQ(wram(MenuIdleTimer + 1), 0x5A) << "the idle counter's high byte";
      if (e.slow) {
        expect_slow_bytes(want);
      } else {
        EXPECT_EQ(wram(Oam(96, 2)), 0xEE);
      }
      if (e.fast) {
        expect_fast_bytes(want);
      } else {
        EXPECT_EQ(wram(Oam(104, 2)), 0xEE);
      }
      for (unsigned n = 96; n <= 114; n++) {
        EXPECT_EQ(wram(Oam(n, 1)), 0xEE) << "Y of " << n;
        EXPECT_EQ(wram(Oam(n, 3)), 0xEE) << "attributes of " << n;
      }
      // A at the entry width, the hidden byte cleared by a step; Y $FFFF
      // after a fast step; X and P kept.
      const bool stepped = e.slow || e.fast;
      EXPECT_EQ(cpu().A, m8 ? (stepped ? 0x00AB : 0x12AB) : 0x12AB);
      EXPECT_EQ(cpu().Y, e.fast ? 0xFFFF : 0x789A);
      EXPECT_EQ(cpu().X, 0x3456);
      // The pulled A decides N: $AB at 8 bits is negative, which with the m bit gives $A0, while
      // $12AB at 16 bits is positive. Neither is zero.
      EXPECT_EQ(cpu().P, uint8_t(0x41 | (m8 ? 0xA0 : 0))) << "C, V kept; N and Z from the pulled A";
      EXPECT_EQ(cpu().S, 0x01FF);
      // The state is prepared again because the run above has already moved the counters on.
      EXPECT_TRUE(differential(row_call(kMenu_AnimateSprites_FastRom, 3), [&] { prepare(e.before, m8); }));
      EXPECT_TRUE(differential({0x039A1E, Menu_AnimateSprites, 3}, [&] { prepare(e.before, m8); }));
    }
  }
}

// 400 calls from the sprite reset's state: every shadow byte against the
// closed form of the counters after c calls; the periods follow.
TEST_F(MenuSpriteAnimTest, ALongRunFollowsTheDividersPeriods) {
  Counters start;
  // With this divider at 1 the first call makes no fast step, so the fast steps fall on the even
  // calls.
  start.slow = 0, start.fast = 1;
  boot();
  // Prepared once only; the 400 calls build on each other.
  prepare(start, true);
  std::vector<std::array<uint8_t, 19>> seen;  // sprites 96-114: tile or X
  for (int c = 1; c <= 400; c++) {
    SCOPED_TRACE(testing::Message() << "call " << c);
    ASSERT_EQ(run(row_call(kMenu_AnimateSprites_FastRom, 3)).result, 0u);
    const int s = (c + 2) / 3, f = c / 2;  // slow steps (calls 1, 4, 7 ...), fast steps (2, 4, 6 ...)
    Counters want;
    want.pair_a = uint8_t((7 - s) & 7);
    // The second phase moves once in eight slow steps. At call 22, s = 8: the first phase is back
    // at 7 and the second drops to 6.
    want.pair_b = uint8_t((7 - s / 8) & 7);
    want.window = uint8_t((7 - s) & 7);
    // The remainder of a negative number is negative in C++, hence the added 20: f = 20 gives -1,
    // then 19.
    want.offsets = uint8_t(((19 - f) % 20 + 20) % 20);
    for (int k = 0; k < 8; k++) want.frames[k] = uint8_t(((start.frames[k] - f) % 20 + 20) % 20);
    const Counters got = counters();
    ASSERT_EQ(got.pair_a, want.pair_a);
    ASSERT_EQ(got.pair_b, want.pair_b);
    ASSERT_EQ(got.window, want.window);
    ASSERT_EQ(got.offsets, want.offsets);
    ASSERT_EQ(got.frames, want.frames);
    expect_slow_bytes(want);
    // After call 1 no fast step has run yet, and those sprites still hold the $EE fill.
    if (f > 0) expect_fast_bytes(want);
    std::array<uint8_t, 19> row{};
    for (unsigned n = 96; n <= 114; n++) row[n - 96] = wram(Oam(n, n >= 100 && n <= 103 ? 0 : 2));
    seen.push_back(row);
  }
  // seen[c] is the state after call c + 1. Index 0 has to stay out, as its fast sprites still hold
  // the fill and would not match 40 calls later.
  for (size_t c = 2; c + 192 < seen.size(); c++) {
    // 20 values at one step every 2 calls make 40.
    for (unsigned n = 100; n <= 111; n++) ASSERT_EQ(seen[c][n - 96], seen[c + 40][n - 96]) << "sprite " << n;
    // 8 values at one step every 3 calls make 24; the second pair moves once per such round, so it
    // needs 8 * 24 = 192.
    for (unsigned n : {96u, 97u, 112u, 113u, 114u}) ASSERT_EQ(seen[c][n - 96], seen[c + 24][n - 96]) << n;
    for (unsigned n : {98u, 99u}) ASSERT_EQ(seen[c][n - 96], seen[c + 192][n - 96]) << n;
  }
  EXPECT_NE(seen[10][98 - 96], seen[10 + 24][98 - 96]) << "98 and 99 step once every 24 calls";
  // Half a period apart, the offset is 14 after call 11 and 4 after call 31, so 40 is not merely a
  // multiple of a 20-call period.
  EXPECT_NE(seen[10][100 - 96], seen[10 + 20][100 - 96]);
}

TEST_F(MenuSpriteAnimTest, ADeadlineAnywhereResumesAndEndsAlike) {
  Counters c;
  // Frames 0, 4 and 7 reload here, as do the offset, the first pair phase and the window, so the
  // interrupted runs pass through reloads as well as plain steps.
  c.frames = {0, 1, 2, 3, 0, 5, 6, 0};
  c.offsets = 0, c.pair_a = 0, c.window = 0;
  const auto at = yields_end_alike(row_call(kMenu_AnimateSprites_FastRom, 3), [&] { prepare(c, true); }, 40);
  // Makes sure a stop really happened inside the loop; matching ends alone would not show that.
  EXPECT_TRUE(at.count(0x839A9F)) << "in the frame loop";
}

}  // namespace
