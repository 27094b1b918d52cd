// The race phases and the computer riders on a synthetic cartridge (every
// listing of the game, the window-shape table, the pause menu's tables and
// the message tiles written here; the game's own sound command ring, event
// rings, animation-script step and register reset): tables of cases for the
// countdown, the finish phase, the pause menu, the rival and the demo driver,
// each case native against the interpreter from the same state and then its
// words checked; frame scripts of the countdown and the pause; every row of
// the family in both banks with MEMSEL on and off, a yield at every block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/memory_map.h"
#include "game/race/race_phases.h"
#include "game/rom_tables.h"
#include "runtime/cpu_state.h"
#include "tests/game/command_ring_fixture.h"
#include "tests/support/family_rows.h"
#include "tests/support/game_fixture.h"

namespace {

// The stack sits in the page $1F00-$1FFF, the one page that ram_but_stack blanks. A stack placed
// elsewhere would let return addresses show up as differences in the tests that expect no write.
constexpr uint16_t kStack = 0x1FF0;
// race_state passes this to at_master, so both runs of a case start from the same clock value.
constexpr uint64_t kStart = 1000;

// Drops the bank and keeps the low 16 bits, which serve as the offset into work RAM and as the
// register address in the write log.
uint16_t ab(kit::Abs a) { return uint16_t(a & 0xFFFF); }

// One word (or byte) of the guest: work RAM below $2000 or in bank $7E,
// save RAM in bank $77.
struct W {
  // Bank $77 selects save RAM. For other addresses put and get keep the low 17 bits as an index
  // into work RAM, so $7E2065 and $2065 name the same cell.
  uint32_t addr;
  uint16_t v;
  // When set, one byte is written and compared and its neighbour is left alone. When clear, the
  // word covers addr and addr + 1, low byte first.
  bool byte = false;
};
// The offset counts bytes, not words. In the per-rider pairs, 0 is rider 1 and 2 is rider 2.
W w(kit::Abs a, int offset, uint16_t v) { return {uint32_t(ab(a) + offset), v}; }
W w(kit::Abs a, uint16_t v) { return {ab(a), v}; }
// The bank is kept here, because put and get need it to tell save RAM from work RAM.
W w(kit::Long a, uint16_t v) { return {uint32_t(a), v}; }
W b(uint32_t a, uint8_t v) { return {a, v, true}; }

// Slot n of rider r (0 or 1).
uint16_t slot(int r, int n) { return uint16_t(ab(RiderControlBlock) + 4 * n + 2 * r); }
// Slots 0 and 1 are directions that rest at 1: 0 is up or left, 2 is down or right. The others
// used here are buttons, 1 when held: 2 is A, 3 X, 4 Y, 5 L, 6 R, 7 B and 9 Start. Slots are four
// bytes apart with the riders interleaved, so rider 2's Start lies at 4 * 9 + 2 = 38 from the
// block's start.
W s(int r, int n, uint16_t v) { return {slot(r, n), v}; }

// The window shapes' table: entry n is $1000 + $111 n.
uint16_t shape_entry(unsigned n) { return uint16_t(0x1000 + 0x111 * n); }
// The word the game should store for an entry is the entry plus $8000. Entry 5 is $1000 + $555 =
// $1555 in the table, so the pointer must become $9555.
uint16_t shape_word(unsigned n) { return uint16_t(shape_entry(n) + 0x8000); }

// A sound command as the ring holds it: (command, parameter).
using Cmd = std::pair<uint8_t, uint8_t>;
// The high byte is the command and the low byte its parameter: $020F becomes ($02, $0F).
Cmd cmd(uint16_t word) { return {uint8_t(word >> 8), uint8_t(word)}; }

// One call of a routine: what to poke before it and what to find after it. The words in `out` are
// only the ones worth naming, since the comparison with the interpreter covers the rest of the
// outcome.
struct Case {
  const char* what;
  // Written in order on top of the base state, so a later word for the same address wins. The
  // tables rely on this to override single words of a start list.
  std::vector<W> in;
  std::vector<W> out;
  // The whole content expected in the sound ring. Left empty, it asserts that nothing was queued;
  // it does not skip the check.
  std::vector<uint16_t> cmds = {};
};

// Each table test hands its cases to check, which builds the state, runs the row both ways and
// compares the named words. Afterwards the test can still look at registers, video memory and the
// write log of that last run. Tests that span several frames call race_state and run themselves,
// so that state carries over from one call to the next.
class RacePhasesTest : public CommandRingTest {
 protected:
  void SetUp() override {
    CommandRingTest::SetUp();
    code_every_listing();
    // The tests reach entries 5 to 8 of the 32. Every entry has a different value, so a wrong
    // index gives a wrong pointer.
    for (unsigned n = 0; n < 32; n++) rom().put16(WindowShapeTable + 2 * n, shape_entry(n));
    // The 256 bytes are 16 profiles of 16 characters each.
    for (unsigned i = 0; i < 256; i++) rom().put8(PauseMessageTable + i, message_code(i));
    // Rising tile numbers make each column recognisable: a tile drawn one cell off fails the
    // comparison.
    for (unsigned i = 0; i < 15; i++) rom().put16(PauseRow1Tiles + 2 * i, uint16_t(0x2400 + i));
    for (unsigned i = 0; i < 4; i++) rom().put16(PauseRow2Tiles + 2 * i, uint16_t(0x2500 + i));
    for (unsigned c = 0; c < 0x25; c++) rom().put8(MessageCharTiles + c, uint8_t(0xA0 + c));
    // The two marks are read as overlapping words, low byte first: '!' takes bytes 0 and 1 and
    // gives $3231, '"' takes bytes 1 and 2 and gives $3332. That is why three bytes serve two
    // marks.
    rom().put8(MessageMarkTiles, 0x31);
    rom().put8(MessageMarkTiles + 1, 0x32);
    rom().put8(MessageMarkTiles + 2, 0x33);
    boot();
  }
  // Profile p's message: letters, a space at 3, '!' at 7 and '"' at 11.
  static uint8_t message_code(unsigned i) {
    // Position within the 16-character message. The special characters sit at fixed positions, so
    // every profile's message has one of each.
    const unsigned k = i % 16;
    if (k == 3) return 0x20;
    if (k == 7) return 0x21;
    if (k == 11) return 0x22;
    // The letter depends on the full index, not just on the position, so a message taken from the
    // wrong profile is noticed. Profile 2 starts at i = 32, where 224 % 26 = 16 gives $71; profile
    // 3 starts at i = 48, where 336 % 26 = 24 gives $79.
    return uint8_t(0x61 + (i * 7) % 26);
  }
  // The upper tile expected for a character, before the $3800 that the league test ORs in.
  // Character $71 gives $A0 + 16 = $B0, which ends up on screen as $38B0.
  static uint16_t message_tile(uint8_t c) {
    if (c == 0x20) return 0x0080;
    if (c == 0x21) return 0x3231;
    if (c == 0x22) return 0x3332;
    return uint16_t(0xA0 + (c - 0x61));
  }

  void put(const W& x) {
    if ((x.addr >> 16) == 0x77) {
      // Save RAM is accessed in words here, so a byte is merged into the word already there to
      // keep the high byte.
      if (x.byte) sram16(x.addr, uint16_t((sram16(x.addr) & 0xFF00) | x.v));
      else sram16(x.addr, x.v);
      return;
    }
    const uint32_t o = x.addr & 0x1FFFF;
    wram(o) = uint8_t(x.v);
    if (!x.byte) wram(o + 1) = uint8_t(x.v >> 8);
  }
  // The counterpart of put, with the same choice of memory and width, so a W can be poked and
  // checked by the same address.
  uint16_t get(const W& x) {
    if ((x.addr >> 16) == 0x77) return x.byte ? uint16_t(sram16(x.addr) & 0xFF) : sram16(x.addr);
    const uint32_t o = x.addr & 0x1FFFF;
    return x.byte ? wram(o) : wram16(o);
  }
  uint16_t r16(kit::Abs a, int offset = 0) { return wram16(uint32_t(ab(a) + offset)); }

  // What every case starts from: the registers of a race, an empty sound
  // ring whose sender finds the sound program busy, empty event rings.
  void race_state(bool m8, bool x8) {
    cpu().D = 0;
    // In bank 0 the 16-bit addresses below $2000 reach the first 8 KB of work RAM and $21xx
    // reaches the video registers, the places these tests look at.
    cpu().DB = 0;
    cpu().S = kStack;
    at_master(kStart);
    fill_ring(0);
    // With the sender held off, commands are still in the ring when queued() looks after the call.
    wram(SoundQueueToggle & 0xFFFF) = 0x80;
    // Head 31 with tail 0 is the empty state of these rings. The first event pushed goes to byte 0
    // and moves the tail to 1, which is what handled() expects. The stunt finish also waits for
    // this state before it sets its latch.
    put(w(EventQueue1Head, 31));
    put(w(EventQueue1Tail, 0));
    put(w(EventQueue2Head, 31));
    put(w(EventQueue2Tail, 0));
    widths(m8, x8);
  }
  // Work RAM but the stack page, where a call leaves its return address.
  std::vector<uint8_t> ram_but_stack() {
    std::vector<uint8_t> v = capture().wram;
    // The cleared range is the page that holds kStack. Other work RAM stays in the comparison.
    std::fill(v.begin() + 0x1F00, v.begin() + 0x2000, 0);
    return v;
  }
  std::vector<Cmd> cmds(const std::vector<uint16_t>& words) {
    std::vector<Cmd> v;
    for (uint16_t c : words) v.push_back(cmd(c));
    return v;
  }

  // The case natively and in the interpreter from the same state (which
  // `base` and the case's words make), then its words in the end state.
  void check(const Case& c, const RoutineVariants& row, bool m8, bool x8, const std::function<void()>& base = {}) {
    SCOPED_TRACE(c.what);
    // Kept as a function because the same state has to be built again for each run. The order
    // matters: common race state first, then the base, then the case's own words, each able to
    // override what came before.
    const auto prepare = [&] {
      race_state(m8, x8);
      if (base) base();
      for (const W& x : c.in) put(x);
      // Set once more because a base may load X after race_state. With 8-bit index registers the
      // high byte must be gone before the call: the rival's table loads $1234 and expects $0034
      // back.
      widths(m8, x8);
    };
    // Compares the native run with the interpreter. The checks below then pin the result to fixed
    // values, so an error shared by both runs is still caught.
    EXPECT_TRUE(alike(row_call(row), prepare));
    for (const W& x : c.out) {
      char a[16];
      std::snprintf(a, sizeof a, "$%06X", x.addr);
      EXPECT_EQ(get(x), x.v) << a;
    }
    // The comparison is for equality, so an extra sound command fails the case just as a missing
    // one does.
    EXPECT_EQ(queued(), cmds(c.cmds));
  }
};

// ---------------------------------------------------------------- the countdown

// The countdown's starting words besides the case's: both bonuses $0180,
// boosts $0100, pad masks 1, the shape pointer a mark; both riders hold
// right, A, X and B; rider 1 steers right (2), rider 2 left (0).
std::vector<W> countdown_start() {
  // The fade counter starts at 5, the lowest value at which the clock runs; at 4 only the hold
  // acts. Masks, bonuses and buttons start nonzero so that a clear is visible, and the two pointer
  // marks show whether a shape was stored.
  return {w(NmiRaceFlags, 5),
          w(RaceClock, 270),
          w(StartBonusPair, 0, 0x0180),
          w(StartBonusPair, 2, 0x0180),
          w(RiderBoostPair, 0, 0x0100),
          w(RiderBoostPair, 2, 0x0100),
          w(PadMaskPair, 0, 1),
          w(PadMaskPair, 2, 1),
          w(Hdma6TablePtr, 0, 0xAAAA),
          w(Hdma6TablePtr, 2, 0x00BB),
          s(0, 1, 2),
          s(1, 1, 0),
          s(0, 2, 1),
          s(1, 2, 1),
          s(0, 3, 1),
          s(1, 3, 1),
          s(0, 7, 1),
          s(1, 7, 1),
          s(0, 4, 1),
          s(1, 4, 1)};
}

// The inputs of one countdown frame followed by its results. The test turns each row into a Case,
// so a row carries only what differs between frames.
struct CountdownCase {
  const char* what;
  // flags goes to the fade counter and rc to the race clock. y1 and y2 are the riders' Y buttons.
  // sel picks the shape between cues, entry 5 for 0 and entry 6 for 1. parity picks the go shape,
  // $158A89 for 1 and $158E0C for 0.
  uint16_t flags, rc, kind, y1, y2, sel, parity;
  bool cue_set;    // the window's cue flag already 1
  uint32_t shape;  // 24-bit; 5 or 6: the between-cue shape of that entry; 0: the mark left
  std::vector<uint16_t> cmds;
  bool hold;  // the riders held on the line
  // Values after the frame. A paid bonus moves whole into the boost, $0100 + $0180 = $0280, and
  // leaves 0 behind. masks is the value expected for both riders.
  uint16_t bonus1, bonus2, boost1, boost2, masks;
};

// In a time race the cues cover clock values 249 to 221, 189 to 161 and 129 to 101, the release
// runs from 100 to 70, and go starts at 69. In a stunt race the windows follow each other without
// gaps, from 270, 220, 160 and 100, and there is no release. The rows sit on the edges of these
// ranges. The five cue shapes lie $383 apart from $158000 on: $158383, $158706, $158A89 and
// $158E0C.
const CountdownCase kCountdown[] = {
    {"fade counter 4: only the hold", 4, 270, 0, 0, 1, 0, 0, false, 0, {}, true, 0x180, 0x180, 0x100, 0x100, 1},
    {"fade counter 5, time race, RC 270: between the cues (entry 5)",
     5,
     270,
     0,
     1,
     1,
     0,
     0,
     false,
     5,
     {},
     true,
     0x180,
     0x180,
     0x100,
     0x100,
     1},
    {"RC 250, $121F 1: between the cues (entry 6)",
     5,
     250,
     0,
     1,
     1,
     1,
     0,
     false,
     6,
     {},
     true,
     0x180,
     0x180,
     0x100,
     0x100,
     1},
    {"RC 249: cue 1 and its sound",
     30,
     249,
     0,
     1,
     1,
     0,
     0,
     false,
     0x158000,
     {0x020F},
     true,
     0x180,
     0x180,
     0x100,
     0x100,
     1},
    {"RC 221, cue 1 sounded already", 30, 221, 1, 1, 1, 0, 0, true, 0x158000, {}, true, 0x180, 0x180, 0x100, 0x100, 1},
    {"stunt race RC 270: cue 1 at once",
     5,
     270,
     2,
     1,
     1,
     0,
     0,
     false,
     0x158000,
     {0x020F},
     true,
     0x180,
     0x180,
     0x100,
     0x100,
     1},
    {"RC 220: between", 30, 220, 0, 0, 0, 0, 1, false, 5, {}, true, 0x180, 0x180, 0x100, 0x100, 1},
    {"stunt race RC 220: cue 2",
     30,
     220,
     2,
     1,
     1,
     0,
     1,
     false,
     0x158383,
     {0x020F},
     true,
     0x180,
     0x180,
     0x100,
     0x100,
     1},
    {"RC 189: cue 2", 30, 189, 0, 1, 1, 0, 0, false, 0x158383, {0x020F}, true, 0x180, 0x180, 0x100, 0x100, 1},
    {"RC 161: cue 2", 30, 161, 0, 1, 1, 0, 0, true, 0x158383, {}, true, 0x180, 0x180, 0x100, 0x100, 1},
    {"RC 130, Y let go: between, no bonus check",
     30,
     130,
     0,
     0,
     0,
     0,
     0,
     false,
     5,
     {},
     true,
     0x180,
     0x180,
     0x100,
     0x100,
     1},
    {"stunt race RC 160, rider 1 without Y: cue 3, rider 1's bonus lost",
     30,
     160,
     2,
     0,
     1,
     0,
     0,
     false,
     0x158706,
     {0x020F},
     true,
     0,
     0x180,
     0x100,
     0x100,
     1},
    {"RC 129, rider 2 without Y: cue 3, rider 2's bonus lost",
     30,
     129,
     0,
     1,
     0,
     0,
     0,
     false,
     0x158706,
     {0x020F},
     true,
     0x180,
     0,
     0x100,
     0x100,
     1},
    {"RC 101, both hold Y: bonuses kept",
     30,
     101,
     1,
     1,
     1,
     0,
     0,
     true,
     0x158706,
     {},
     true,
     0x180,
     0x180,
     0x100,
     0x100,
     1},
    {"RC 100: the release (masks cleared, Y forced)",
     30,
     100,
     0,
     0,
     0,
     1,
     0,
     false,
     6,
     {},
     true,
     0x180,
     0x180,
     0x100,
     0x100,
     0},
    {"RC 70: the release", 30, 70, 1, 0, 1, 0, 0, false, 5, {}, true, 0x180, 0x180, 0x100, 0x100, 0},
    {"RC 69, parity 1, rider 1 lets go of Y: go, its bonus paid",
     30,
     69,
     0,
     0,
     1,
     0,
     1,
     false,
     0x158A89,
     {0x0210},
     false,
     0,
     0x180,
     0x280,
     0x100,
     1},
    {"RC 1, parity 0, both hold Y: go, nothing paid",
     30,
     1,
     0,
     1,
     1,
     0,
     0,
     true,
     0x158E0C,
     {},
     false,
     0x180,
     0x180,
     0x100,
     0x100,
     1},
    {"stunt race RC 100, rider 2 lets go: go, its bonus paid, masks kept",
     30,
     100,
     2,
     1,
     0,
     0,
     0,
     false,
     0x158E0C,
     {0x0210},
     false,
     0x180,
     0,
     0x100,
     0x280,
     1},
};

TEST_F(RacePhasesTest, CountdownWindowsCuesHoldAndBonus) {
  for (const CountdownCase& k : kCountdown) {
    // The words pushed below land after the start list in `in` and so replace its defaults.
    Case c{k.what, countdown_start(), {}, k.cmds};
    c.in.push_back(w(NmiRaceFlags, k.flags));
    c.in.push_back(w(RaceClock, k.rc));
    // The high byte is filled with $5A to show that only the low byte decides the kind of race.
    c.in.push_back(w(SaveRaceKind, uint16_t(0x5A00 | k.kind)));
    c.in.push_back(s(0, 4, k.y1));
    c.in.push_back(s(1, 4, k.y2));
    c.in.push_back(w(Rider1StartCopy, k.sel));
    c.in.push_back(w(RaceLoopState, k.parity));
    // The cue flag of the window: cue 1, 2, 3 or go.
    const int window = k.rc >= 221 ? 0 : k.rc >= 161 ? 1 : k.rc >= 101 ? 2 : 3;
    // One word per window, set once its sound has been played. Setting it beforehand is how a row
    // asks for a cue in progress, which must show its shape without queuing the sound again.
    if (k.cue_set) c.in.push_back(w(CountdownCueFlags, 2 * window, 1));
    const bool active = k.flags >= 5;
    // The clock drops by one on each running frame and stands still while the fade counter is
    // below 5.
    c.out.push_back(w(RaceClock, uint16_t(active ? k.rc - 1 : k.rc)));
    uint32_t shape = k.shape;
    // 5 and 6 are shorthand for a table entry in bank $15: 5 becomes $159555. Other nonzero values
    // are full 24-bit addresses already.
    if (shape == 5 || shape == 6) shape = 0x150000u | shape_word(shape);
    // The pointer is stored as two words, the address and then the bank. A shape of 0 expects both
    // marks untouched.
    c.out.push_back(w(Hdma6TablePtr, 0, shape ? uint16_t(shape) : 0xAAAA));
    c.out.push_back(w(Hdma6TablePtr, 2, shape ? uint16_t(shape >> 16) : 0x00BB));
    if (!k.cmds.empty()) c.out.push_back(w(CountdownCueFlags, 2 * window, 1));
    c.out.push_back(w(StartBonusPair, 0, k.bonus1));
    c.out.push_back(w(StartBonusPair, 2, k.bonus2));
    c.out.push_back(w(RiderBoostPair, 0, k.boost1));
    c.out.push_back(w(RiderBoostPair, 2, k.boost2));
    c.out.push_back(w(PadMaskPair, 0, k.masks));
    c.out.push_back(w(PadMaskPair, 2, k.masks));
    // The hold: no direction without Y (as the slot stands when the hold
    // looks), Y held, A, X and B released; after it the riders are free.
    const bool released = k.kind != 2 && k.rc >= 70 && k.rc <= 100 && active;
    // The release forces Y before the hold looks at the slots, so the hold no longer centres the
    // steering. At clock 100 with both Y slots 0, rider 1 keeps its 2 and rider 2 its 0, while at
    // clock 130 with the same input both are centred to 1.
    const uint16_t y1 = released ? 1 : k.y1, y2 = released ? 1 : k.y2;
    c.out.push_back(s(0, 1, k.hold && !y1 ? 1 : 2));
    c.out.push_back(s(1, 1, k.hold && !y2 ? 1 : 0));
    // The hold leaves Y pressed whatever the pad says. Once go is shown, the slot keeps the pad's
    // value.
    c.out.push_back(s(0, 4, k.hold ? 1 : k.y1));
    c.out.push_back(s(1, 4, k.hold ? 1 : k.y2));
    for (int n : {2, 3, 7})
      for (int r : {0, 1}) c.out.push_back(s(r, n, k.hold ? 0 : 1));
    check(c, kRace_UpdateCountdown_FastRom, false, false);
  }
}

// A time race and a stunt race counted down from 270 to 0, one call a frame:
// each cue's sound once at its frame; a rider that lets go of Y on one
// checked frame loses its bonus, one that holds Y to RC 50 is paid then,
// one that holds it to the end is never paid.
TEST_F(RacePhasesTest, CountdownRunsItsTimelineOnce) {
  // The kind of race and the clock values at which a sound is due. The vector must match exactly,
  // so a repeated cue fails too.
  struct Race {
    uint16_t kind;
    std::vector<uint16_t> sound_at;  // RC of the frames that queue a command
  };
  for (const Race& race : {Race{0, {249, 189, 129, 69}}, Race{2, {270, 220, 160, 100}}}) {
    SCOPED_TRACE(race.kind);
    // Each kind starts from a fresh machine, otherwise the cue flags and spent bonuses of the
    // first race would carry into the second.
    boot();
    race_state(false, false);
    for (const W& x : countdown_start()) put(x);
    put(w(SaveRaceKind, race.kind));
    std::vector<uint16_t> sounded;
    uint16_t paid1_at = 0;
    for (uint16_t rc = 270; rc >= 1; rc--) {
      // The loop never writes the clock. This holds the routine to one step per call and stops the
      // test at the first frame where the two part.
      ASSERT_EQ(r16(RaceClock), rc);
      // Emptied before each call, so that queued() reports the commands of this frame alone.
      fill_ring(0);
      // Rider 1 lets go of Y at RC 50 and keeps it let go; rider 2 holds
      // it throughout but at RC 115, a checked frame of both kinds.
      put(s(0, 4, rc > 50 ? 1 : 0));
      // Clock 115 lies in the third cue of both kinds, 129 to 101 in a time race and 160 to 101 in
      // a stunt race, where a rider without Y loses its bonus.
      put(s(1, 4, rc == 115 ? 0 : 1));
      const uint16_t boost1 = r16(RiderBoostPair);
      ASSERT_EQ(run(row_call(kRace_UpdateCountdown_FastRom)).result, 0u);
      if (!queued().empty()) sounded.push_back(rc);
      // Remembers the last frame on which the boost changed. Together with the final $0280, which
      // is $0100 plus one bonus of $0180, this shows a single payment.
      if (r16(RiderBoostPair) != boost1) paid1_at = rc;
    }
    EXPECT_EQ(r16(RaceClock), 0);
    EXPECT_EQ(sounded, race.sound_at);
    EXPECT_EQ(paid1_at, 50);
    EXPECT_EQ(r16(RiderBoostPair), 0x0280);
    EXPECT_EQ(r16(StartBonusPair, 2), 0) << "rider 2 let go on a checked frame";
    EXPECT_EQ(r16(RiderBoostPair, 2), 0x0100);
  }
  // Held to the last frame: never paid.
  boot();
  race_state(false, false);
  for (const W& x : countdown_start()) put(x);
  // Runs the other row of the routine, so the timeline is walked through both of them in this
  // test.
  for (uint16_t rc = 270; rc >= 1; rc--) ASSERT_EQ(run(row_call(kRace_UpdateCountdown)).result, 0u);
  EXPECT_EQ(r16(StartBonusPair), 0x0180);
  EXPECT_EQ(r16(RiderBoostPair), 0x0100);
}

// ---------------------------------------------------------------- the finish phase

constexpr uint16_t kNoTime = 60000;

// A time race in one view with nobody finished; both times 60000.
std::vector<W> finish_start() {
  // The fields a finish takes away start in the opposite state: direction 2, R and Start held,
  // both riders moving. The equal times of 60000 count as worse for both, so a case that wants
  // another result has to set a time.
  return {w(SaveRaceKind, 0),
          w(SaveRaceMode, 0),
          w(SaveP1RaceTime, kNoTime),
          w(SaveP2RaceTime, kNoTime),
          w(SaveRaceSoundSet, 0),
          w(RaceLoopState, 0, 1),
          w(RaceLoopState, 4, 0),
          w(Hdma6TablePtr, 0, 0xAAAA),
          s(0, 9, 1),
          s(1, 9, 1),
          s(0, 1, 2),
          s(1, 1, 2),
          s(0, 6, 1),
          s(1, 6, 1),
          w(RiderVelX, 0, 100),
          w(RiderVelX, 2, 0xFF00)};
}

// The words of a finished rider's handling on a result frame.
std::vector<W> handled(int r, uint16_t code, uint16_t script) {
  // Byte 7 is expected in a different cell for each rider, $7E2065 for rider 1 and $7E2069 for
  // rider 2.
  const uint32_t band = r ? 0x7E2069 : 0x7E2065;
  std::vector<W> v = {
      w(HintArrowState, 2 * r, 0xFFFF),  b(band, 7), s(r, 1, 1), s(r, 5, 0), s(r, 6, 0), s(r, 7, 0), s(r, 4, 1),
      w(FinishAnimScript, 2 * r, script)};
  const kit::Abs tail = r ? EventQueue2Tail : EventQueue1Tail;
  const uint32_t ring = ab(r ? EventQueue2 : EventQueue1);
  // A code of 0 expects no event, with the ring left at its empty tail. Otherwise the single event
  // must be the first byte of the rider's own ring.
  if (code) {
    v.push_back(w(tail, 1));
    v.push_back(b(ring, uint8_t(code)));
    v.push_back(w(kit::ab(0x11DF), 2 * r, script));  // the script stepped: AnimScriptId
  } else {
    v.push_back(w(tail, 0));
  }
  return v;
}

// Takes the left list by value and extends that copy, so sums can be chained and the operands stay
// as they were.
std::vector<W> operator+(std::vector<W> a, const std::vector<W>& b2) {
  a.insert(a.end(), b2.begin(), b2.end());
  return a;
}

TEST_F(RacePhasesTest, FinishPhase) {
  // Event $25 means better than the other rider, $26 equal and $27 worse. With two views the end
  // count waits for both riders; with one view rider 1 alone decides. The end sound is due once
  // the count reaches 180, so 179 to 180 plays it and 178 to 179 does not. Times compare unsigned:
  // read as signed, 40000 would be -25536 and would beat 30000.
  const std::vector<Case> cases = {
      {"two views, rider 1 alone finished: no count; rider 1 better than no time",
       {w(RaceScreenMode, 1), w(RaceTimer, 0, 1), w(SaveP1RaceTime, 1234)},
       handled(0, 0x25, 1) + std::vector<W>{w(RaceEndFlag, 0), s(0, 9, 1), s(1, 9, 1), s(1, 1, 2)}},
      {"two views, both finished: counted, Start kept; rider 2 worse",
       {w(RaceScreenMode, 1), w(RaceTimer, 0, 1), w(RaceTimer, 2, 1), w(SaveP1RaceTime, 1234), w(SaveP2RaceTime, 2000),
        w(RaceEndFlag, 7)},
       handled(0, 0x25, 1) + handled(1, 0x27, 2) + std::vector<W>{w(RaceEndFlag, 8), s(0, 9, 1), s(1, 9, 1)}},
      {"one view, rider 2 alone finished: no count",
       {w(RaceTimer, 2, 1), w(SaveP2RaceTime, 500)},
       handled(1, 0x25, 1) + std::vector<W>{w(RaceEndFlag, 0), s(0, 1, 2)}},
      {"one view, rider 1 finished, count 179 to 180: the end sound, both Starts released",
       {w(RaceTimer, 0, 1), w(RaceEndFlag, 179)},
       handled(0, 0x27, 2) + std::vector<W>{w(RaceEndFlag, 180), s(0, 9, 0), s(1, 9, 0)},
       {0x03A0}},
      {"count 178 to 179: no sound yet",
       {w(RaceTimer, 0, 1), w(RaceEndFlag, 178)},
       std::vector<W>{w(RaceEndFlag, 179), s(0, 9, 0)}},
      {"both times 60000 (the clock limit): both worse",
       {w(RaceScreenMode, 1), w(RaceTimer, 0, 1), w(RaceTimer, 2, 1), w(RaceEndFlag, 200)},
       handled(0, 0x27, 2) + handled(1, 0x27, 2) + std::vector<W>{w(RaceEndFlag, 201)},
       {0x03A0}},
      {"equal times: equal for both, the better script",
       {w(RaceScreenMode, 1), w(RaceTimer, 0, 1), w(RaceTimer, 2, 1), w(SaveP1RaceTime, 5000), w(SaveP2RaceTime, 5000)},
       handled(0, 0x26, 1) + handled(1, 0x26, 1)},
      {"30000 against 40000 compare unsigned",
       {w(RaceScreenMode, 1), w(RaceTimer, 0, 1), w(RaceTimer, 2, 1), w(SaveP1RaceTime, 30000),
        w(SaveP2RaceTime, 40000)},
       handled(0, 0x25, 1) + handled(1, 0x27, 2)},
      {"a frame of $0304 = 1: controls taken, no brake, no event, no script",
       {w(RaceTimer, 0, 1), w(RaceLoopState, 4, 1), w(RiderVelX, 0, 100)},
       std::vector<W>{w(HintArrowState, 0, 0xFFFF), s(0, 1, 1), s(0, 4, 1), s(0, 6, 0), w(RiderVelX, 0, 100),
                      w(EventQueue1Tail, 0), w(FinishAnimScript, 0, 0)}},
      {"a script chosen stays", {w(RaceTimer, 0, 1), w(FinishAnimScript, 0, 5)}, handled(0, 0x27, 5)},
      {"the effect starts at parity 0: step 7 shown, the step word stays 0",
       {w(RaceTimer, 0, 1), w(RaceLoopState, 0, 0)},
       std::vector<W>{w(FinishFxTimer, 0, 359), w(FinishFxStep, 0, 0), w(Hdma6TablePtr, 0, shape_word(7))}},
      {"the effect starts at parity 1: step 8",
       {w(RaceTimer, 0, 1)},
       std::vector<W>{w(FinishFxTimer, 0, 359), w(FinishFxStep, 0, 8), w(Hdma6TablePtr, 0, shape_word(8))}},
      {"step 24 goes on to 7",
       {w(RaceTimer, 0, 1), w(FinishFxStep, 0, 24), w(FinishFxTimer, 0, 100)},
       std::vector<W>{w(FinishFxTimer, 0, 99), w(FinishFxStep, 0, 7), w(Hdma6TablePtr, 0, shape_word(7))}},
      {"the other rider's effect cancelled, the own one over: nothing more without bit 2",
       {w(RaceTimer, 2, 1), w(FinishFxStep, 2, 12), w(FinishFxTimer, 0, 50), w(SaveP2RaceTime, 10)},
       std::vector<W>{w(FinishFxTimer, 0, 0), w(FinishFxTimer, 2, 0), w(FinishFxStep, 2, 12), w(RaceTimer, 0, 0),
                      w(Hdma6TablePtr, 0, 0xAAAA)}},
      {"bit 2: rider 2's effect over forces rider 1's finish word and the resting word",
       {w(SaveRaceMode, 0x0004), w(RaceTimer, 2, 1), w(FinishFxStep, 2, 12), w(SaveP2RaceTime, 10)},
       std::vector<W>{w(RaceTimer, 0, 0xFFFF), w(Hdma6TablePtr, 0, 0xDB4E), w(RaceEndFlag, 0)}},
  };
  for (const Case& c : cases)
    check(c, kRace_UpdateFinish_FastRom, false, false, [&] {
      for (const W& x : finish_start()) put(x);
    });
}

TEST_F(RacePhasesTest, FinishBrakesTowardZero) {
  // Speeds are signed and move 10 toward zero per frame. The two sides differ at the edge: 10
  // drops to 0, but -10 ($FFF6) stays, and -11 ($FFF5) is the first negative value to change, to
  // -1. The extremes show that the step does not wrap: $8000 becomes $800A and $7FFF becomes
  // $7FF5.
  const std::pair<uint16_t, uint16_t> speeds[] = {{9, 9},           {0xFFF6, 0xFFF6}, {10, 0},
                                                  {0xFFF5, 0xFFFF}, {0x8000, 0x800A}, {0x7FFF, 0x7FF5}};
  for (auto [v, after] : speeds) {
    Case c{"brake", {w(RaceTimer, 0, 1), w(RiderVelX, 0, v)}, {w(RiderVelX, 0, after)}};
    check(c, kRace_UpdateFinish, false, false, [&] {
      for (const W& x : finish_start()) put(x);
    });
  }
}

TEST_F(RacePhasesTest, FinishScriptsBySoundSet) {
  // Sound set, the script for better or equal, for worse.
  const uint16_t sets[][3] = {{0, 1, 2}, {1, 1, 2}, {2, 3, 4}, {3, 3, 4}, {4, 5, 6}, {5, 5, 6}, {6, 0, 1}, {9, 0, 1}};
  for (const auto& t : sets) {
    // Rider 1's time of 100 beats rider 2's 200, so one call shows both scripts of a set: the
    // better one for rider 1 and the worse one for rider 2.
    Case c{"scripts",
           {w(RaceScreenMode, 1), w(RaceTimer, 0, 1), w(RaceTimer, 2, 1), w(SaveP1RaceTime, 100),
            w(SaveP2RaceTime, 200), w(SaveRaceSoundSet, t[0])},
           {w(FinishAnimScript, 0, t[1]), w(FinishAnimScript, 2, t[2])}};
    check(c, kRace_UpdateFinish_FastRom, false, false, [&] {
      for (const W& x : finish_start()) put(x);
    });
  }
}

TEST_F(RacePhasesTest, FinishInStuntRaces) {
  // Here the larger number wins, unlike the times. Rider 1 exactly meets the target of 500 and
  // rider 2 falls short with 400, which gives an equal and a worse result in the same call.
  const std::vector<W> stunt = {w(SaveRaceKind, 2), w(SaveStuntTarget, 500), w(SaveP1StuntScore, 500),
                                w(SaveP2StuntScore, 400)};
  // A stunt finish goes through stages. A rider that has finished and come to rest gets its pad
  // masked; when both are at rest and both event rings are empty, the latch is set; only a later
  // call, finding the latch set, counts and judges the riders. The frame that sets the latch does
  // neither. Scores are judged against the target, or against the other rider when bit 3 of the
  // mode is set.
  const std::vector<Case> cases = {
      {"nothing finished: nothing", {}, {w(RaceEndFlag, 0), w(PadMaskPair, 0, 0), w(HintArrowState, 0, 0)}},
      {"rider 1 finished and at rest: masked; the latch waits for rider 2",
       {w(RaceTimer, 0, 1), w(RiderContactState, 0, 0)},
       {w(PadMaskPair, 0, 1), w(RiderVelY, 0, 0), w(StuntFinishReady, 0), w(HintArrowState, 0, 0), w(RaceEndFlag, 0)}},
      {"masked already: its vertical speed held; rider 2 not at rest: no latch",
       {w(RaceTimer, 0, 1), w(RaceTimer, 2, 1), w(PadMaskPair, 0, 1), w(RiderContactState, 0, 0xFFFF),
        w(RiderContactState, 2, 1)},
       {w(RiderVelY, 0, 0x0080), w(RiderVelY, 2, 0), w(PadMaskPair, 2, 0), w(StuntFinishReady, 0),
        w(HintArrowState, 0, 0)}},
      {"contact $8000 does not count as at rest",
       {w(RaceTimer, 0, 1), w(RaceTimer, 2, 1), w(RiderContactState, 0, 0x8000)},
       {w(PadMaskPair, 0, 0), w(PadMaskPair, 2, 1), w(StuntFinishReady, 0)}},
      {"both at rest but an event waits: no latch",
       {w(RaceTimer, 0, 1), w(RaceTimer, 2, 1), w(EventQueue2Tail, 1)},
       {w(StuntFinishReady, 0), w(RaceEndFlag, 0)}},
      {"both at rest, rings empty: the latch, nothing else this frame",
       {w(RaceTimer, 0, 1), w(RaceTimer, 2, 1)},
       {w(StuntFinishReady, 1), w(RaceEndFlag, 0), w(HintArrowState, 0, 0), w(HintArrowState, 2, 0)}},
      {"latched: counted; 500 against the target 500 equal, 400 worse",
       {w(RaceTimer, 0, 1), w(RaceTimer, 2, 1), w(StuntFinishReady, 1)},
       handled(0, 0x26, 1) + handled(1, 0x27, 2) + std::vector<W>{w(RaceEndFlag, 1), s(0, 9, 0)}},
      {"bit 3: against the other rider's score",
       {w(SaveRaceMode, 0x0008), w(RaceTimer, 0, 1), w(RaceTimer, 2, 1), w(StuntFinishReady, 1)},
       handled(0, 0x25, 1) + handled(1, 0x27, 2)},
  };
  for (const Case& c : cases)
    check(c, kRace_UpdateFinish_FastRom, false, false, [&] {
      for (const W& x : finish_start()) put(x);
      // Has to follow the finish state, which sets the kind of race to 0; these words turn it into
      // a stunt race.
      for (const W& x : stunt) put(x);
    });
}

// Before any rider has finished a call writes nothing at all.
TEST_F(RacePhasesTest, FinishWithNobodyFinishedWritesNothing) {
  for (uint16_t kind : {0, 1, 2}) {
    boot();
    race_state(false, false);
    for (const W& x : finish_start()) put(x);
    put(w(SaveRaceKind, kind));
    // Copies of both memories before the call. The stack page is blanked in the work RAM copy
    // because the call itself writes there.
    const std::vector<uint8_t> before = ram_but_stack(), sram = capture().sram;
    ASSERT_EQ(run(row_call(kRace_UpdateFinish)).result, 0u);
    EXPECT_TRUE(before == ram_but_stack()) << "kind " << kind;
    EXPECT_TRUE(sram == capture().sram);
  }
}

// ---------------------------------------------------------------- the pause menu

// A race under way in a two-player league-less mode: both riders racing,
// the countdown over, the owner not chosen, the audio words set.
std::vector<W> pause_start() {
  // An owner of $FFFF means no pause is drawn yet. The two audio words differ, so a resume that
  // copies $0042 back is visible. The profile word holds both riders' profiles, 2 in the low byte
  // and 3 in the high byte.
  return {w(PauseMenuOwner, 0xFFFF),
          w(PauseAudioWord, 0x00FF),
          w(PauseAudioSaved, 0x0042),
          w(RaceClock, 0),
          w(SaveP1Profile, 0x0302),
          w(SaveGameMode, 2),
          s(0, 0, 1),
          s(1, 0, 1),
          w(SaveP1RaceTime, 1111),
          w(SaveP2RaceTime, 2222),
          w(SaveP1StuntScore, 33),
          w(SaveP2StuntScore, 44)};
}

TEST_F(RacePhasesTest, PauseEndsAndAnswers) {
  // RaceEndFlag $00F0: the register reset's answer 1, mid-pause too; nothing
  // of the pause changes.
  for (uint16_t choice : {0, 0xFFFF}) {
    // Start is held here as well, to show that the end of the race is tested before the pause
    // request.
    Case c{"the race over",
           {w(RaceEndFlag, 0x00F0), w(RacePauseState, choice), s(0, 9, 1)},
           {w(RacePauseState, choice), w(PauseMenuOwner, 0xFFFF), w(SaveP1RaceTime, 1111), w(PauseAudioWord, 0x00FF)}};
    check(c, kRace_UpdatePauseMenu_FastRom, true, true, [&] {
      for (const W& x : pause_start()) put(x);
    });
    // The answer in A tells the caller how to go on: 1 ends the race, 0 carries on, and $FF comes
    // back when both riders have finished.
    EXPECT_EQ(cpu().A, 0x0001);
    // $80 in INIDISP is forced blank. It has to be the first write to that register, since the
    // reset turns the display off before anything else.
    EXPECT_EQ(written(ab(INIDISP)).front(), 0x80);
  }
  // Both riders finished: $FF, no call, no write.
  boot();
  race_state(true, true);
  for (const W& x : pause_start()) put(x);
  put(w(RaceTimer, 0, 1));
  put(w(RaceTimer, 2, 0x0100));  // the high byte alone does not count
  put(s(1, 9, 1));
  widths(true, true);
  ASSERT_EQ(run(row_call(kRace_UpdatePauseMenu)).result, 0u);
  EXPECT_FALSE(writes().empty()) << "rider 2's low byte is 0: a pause";
  boot();
  race_state(true, true);
  for (const W& x : pause_start()) put(x);
  put(w(RaceTimer, 0, 1));
  put(w(RaceTimer, 2, 1));
  widths(true, true);
  const std::vector<uint8_t> before = ram_but_stack();
  ASSERT_EQ(run(row_call(kRace_UpdatePauseMenu)).result, 0u);
  // Only the low byte counts, because the call was entered with an 8-bit accumulator.
  EXPECT_EQ(cpu().A & 0xFF, 0xFF);
  EXPECT_TRUE(writes().empty());
  EXPECT_TRUE(ram_but_stack() == before);
}

TEST_F(RacePhasesTest, PauseDrawsTheMenuWhereThePausingRiderIs) {
  struct Placement {
    const char* what;
    uint16_t start1, start2;
    // The video memory word addresses of the two menu rows. Row 2 starts $45 after row 1, two
    // lines of 32 words down and 5 to the right. The lower placement is $1C0 further on, which is
    // 14 lines.
    uint16_t row1, row2, owner;
  };
  // In the first placement both riders press Start, so it also shows that rider 1 is looked at
  // first.
  for (const Placement& p :
       {Placement{"rider 1's Start: upper half, player 1's profile", 1, 1, 0x18A8, 0x18ED, 0x02},
        Placement{"rider 2's Start: lower half, player 2's profile", 0, 1, 0x1A68, 0x1AAD, 0x03}}) {
    // The four stored addresses are row 1, its cursor cell at +$10, row 2 and the lower line of
    // row 2 at +$20. Later frames of the pause move the cursor with them.
    Case c{p.what,
           {s(0, 9, p.start1), s(1, 9, p.start2)},
           {w(PauseMenuRowAddr, 0, p.row1), w(PauseMenuRowAddr, 2, uint16_t(p.row1 + 0x10)),
            w(PauseMenuRowAddr, 4, p.row2), w(PauseMenuRowAddr, 6, uint16_t(p.row2 + 0x20)), w(PauseMenuOwner, p.owner),
            w(RacePauseState, 1), w(RacePauseLatch, 0), w(PauseAudioWord, 0), b(0x7E2065, 7), b(0x7E2067, 0),
            b(0x7E2069, 7)},
           {0x0380}};
    check(c, kRace_UpdatePauseMenu_FastRom, true, true, [&] {
      for (const W& x : pause_start()) put(x);
    });
    EXPECT_EQ(cpu().A & 0xFF, 0x00);
    for (unsigned i = 0; i < 15; i++) {
      EXPECT_EQ(vram(uint16_t(p.row1 + i)), 0x2400 + i);
      // A character is two tiles high: the lower half lies one line of $20 words below and its
      // tile number is $10 higher.
      EXPECT_EQ(vram(uint16_t(p.row1 + 0x20 + i)), 0x2410 + i);
    }
    for (unsigned i = 0; i < 4; i++) {
      EXPECT_EQ(vram(uint16_t(p.row2 + i)), 0x2500 + i);
      EXPECT_EQ(vram(uint16_t(p.row2 + 0x20 + i)), 0x2510 + i);
    }
    EXPECT_EQ(vram(uint16_t(p.row1 + 0x10)), 0x3846) << "the cursor on the first row";
    EXPECT_EQ(vram(uint16_t(p.row1 + 0x30)), 0x3856);
    // The second cursor cell lies $40 after the first, in the same column: $18ED + $0B = $18F8 and
    // $18A8 + $10 = $18B8. Tile $3859 is the empty state and $3846 over $3856 the cursor.
    EXPECT_EQ(vram(uint16_t(p.row2 + 0x0B)), 0x3859);
    EXPECT_EQ(vram(uint16_t(p.row2 + 0x2B)), 0x3859);
    // Forced blank and the VRAM step before the first VRAM write; the
    // brightness 7 at the end.
    const Writes all = writes();
    // The size of the log stands for "not found". A missing blank or step setting then fails the
    // comparisons below, as it cannot be less than the first address write.
    size_t first_vram = all.size(), blank = all.size(), vmain = all.size();
    for (size_t i = 0; i < all.size(); i++) {
      if (all[i].first == 0x2116 && first_vram == all.size()) first_vram = i;
      // $87 is forced blank with brightness 7. The picture processor takes video memory writes
      // during blanking only, so a draw before this could be lost in the middle of a frame.
      if (all[i] == std::make_pair(uint16_t(0x2100), uint8_t(0x87)) && blank == all.size()) blank = i;
      // $80 makes the video address move on by one word after each write to the high data byte,
      // which the row copies depend on.
      if (all[i] == std::make_pair(uint16_t(0x2115), uint8_t(0x80)) && vmain == all.size()) vmain = i;
    }
    EXPECT_LT(blank, first_vram);
    EXPECT_LT(vmain, first_vram);
    EXPECT_EQ(written(0x2100).back(), 0x07);
  }
}

TEST_F(RacePhasesTest, PauseChoiceByUpAndDown) {
  // Rider 1's, rider 2's up/down, the choice before, after.
  const uint16_t t[][4] = {{0, 2, 0xFFFF, 1}, {1, 2, 1, 0xFFFF}, {1, 1, 0xFFFF, 0xFFFF}, {1, 1, 0, 1},
                           {2, 0, 1, 0xFFFF}, {1, 0, 0xFFFF, 1}, {3, 1, 1, 0xFFFF}};
  for (const auto& k : t) {
    // The owner is already set, which puts the call in the middle of a pause instead of at its
    // start.
    Case c{"up/down",
           {s(0, 0, k[0]), s(1, 0, k[1]), w(RacePauseState, k[2]), w(PauseMenuOwner, 2)},
           {w(RacePauseState, k[3])}};
    check(c, kRace_UpdatePauseMenu, true, true, [&] {
      for (const W& x : pause_start()) put(x);
      put(w(PauseAudioWord, 0));
      // Set by hand because the call that would draw the menu and store these addresses is not run
      // here. The cursor cells follow from them, $18B8 above and $18F8 below.
      put(w(PauseMenuRowAddr, 0, 0x18A8));
      put(w(PauseMenuRowAddr, 2, 0x18B8));
      put(w(PauseMenuRowAddr, 4, 0x18ED));
      put(w(PauseMenuRowAddr, 6, 0x190D));
    });
    const bool low = k[3] == 0xFFFF;
    EXPECT_EQ(vram(0x18B8), low ? 0x3859 : 0x3846);
    EXPECT_EQ(vram(0x18F8), low ? 0x3846 : 0x3859);
  }
}

// The league message: 16 characters of the owner's, two tiles high;
// choosing and confirming only resume.
TEST_F(RacePhasesTest, PauseShowsTheLeagueMessage) {
  // Down is held, yet the choice is still expected to be 1: the message offers nothing to choose.
  Case c{"league after the start",
         {w(SaveGameMode, 4), s(0, 9, 1), s(0, 0, 2)},
         {w(RacePauseState, 1), w(PauseMenuOwner, 2)},
         {0x0380}};
  check(c, kRace_UpdatePauseMenu_FastRom, true, true, [&] {
    for (const W& x : pause_start()) put(x);
  });
  for (unsigned i = 0; i < 16; i++) {
    // Owner 2 reads its characters from index 32 on. At i = 0 the tile is $38B0 with $38C0 below
    // it; at i = 7 the '!' gives $3231 | $3800 = $3A31 with $3A41 below it.
    const uint16_t tile = uint16_t(message_tile(message_code(2 * 16 + i)) | 0x3800);
    EXPECT_EQ(vram(uint16_t(0x18A8 + i)), tile) << i;
    EXPECT_EQ(vram(uint16_t(0x18C8 + i)), uint16_t(tile + 0x10)) << i;
  }
  EXPECT_EQ(vram(0x18ED), 0) << "no menu row";
  // During the countdown, or with a rider finished, the menu.
  for (const std::vector<W>& other : {std::vector<W>{w(RaceClock, 5)}, std::vector<W>{w(RaceTimer, 2, 1)}}) {
    // The same press of down now moves the choice to $FFFF, and row 2 is drawn, which tells the
    // menu from the message.
    Case m{"league, menu",
           other + std::vector<W>{w(SaveGameMode, 5), s(0, 9, 1), s(0, 0, 2)},
           {w(RacePauseState, 0xFFFF)},
           {0x0380}};
    check(m, kRace_UpdatePauseMenu_FastRom, true, true, [&] {
      for (const W& x : pause_start()) put(x);
    });
    EXPECT_EQ(vram(0x18ED), 0x2500);
  }
}

// A pause frame by frame: paused by rider 2, held, let go, moved down and
// up, resumed; a second pause quit by the rider holding Start.
TEST_F(RacePhasesTest, PauseScript) {
  struct Frame {
    uint16_t start1, start2, dir1;
    // The state after the frame. The latch is 0 from the pause until both Starts are seen let go,
    // and only with the latch at 1 does a Start confirm. Without it, the press that opened the
    // pause would also close it.
    uint16_t choice, latch, a;
  };
  // Done once, outside the loop: choice, latch and owner have to survive from frame to frame.
  race_state(true, true);
  for (const W& x : pause_start()) put(x);
  const Frame frames[] = {
      {0, 1, 1, 1, 0, 0},       // paused by rider 2: lower half
      {0, 1, 2, 0xFFFF, 0, 0},  // held: not armed
      {0, 0, 1, 0xFFFF, 1, 0},  // let go: armed
      {0, 0, 0, 1, 1, 0},       // up
      {1, 0, 1, 0, 1, 0},       // Start: resumed
  };
  for (const Frame& f : frames) {
    // Empties the ring on each frame, so the check after the loop sees the resume's command and
    // not the $0380 of the pause.
    fill_ring(0);
    put(s(0, 9, f.start1));
    put(s(1, 9, f.start2));
    put(s(0, 0, f.dir1));
    // Needed on each frame, because the resume leaves the registers 16 bits wide and this row is
    // entered with 8-bit ones.
    widths(true, true);
    ASSERT_EQ(run(row_call(kRace_UpdatePauseMenu_FastRom)).result, 0u);
    EXPECT_EQ(r16(RacePauseState), f.choice);
    EXPECT_EQ(r16(RacePauseLatch), f.latch);
    EXPECT_EQ(cpu().A & 0xFF, f.a);
    // Rider 2 opened the pause, so the owner is profile 3 until the resume, which clears it to
    // $FFFF. The next pause depends on that to choose its owner anew.
    EXPECT_EQ(r16(PauseMenuOwner), f.choice == 0 ? 0xFFFF : 0x03);
  }
  // The resume: the menu erased (129 words from the first row), $037F, the
  // saved audio word, full brightness, 16-bit registers.
  EXPECT_EQ(queued(), cmds({0x037F}));
  EXPECT_EQ(r16(PauseAudioWord), 0x0042);
  EXPECT_EQ(written(0x2100).back(), 0x0F);
  EXPECT_EQ(wram(0x2065), 0x0F);
  EXPECT_EQ(wram(0x2067), 0x00);
  EXPECT_EQ(cpu().P & 0x30, 0x00);
  // The 129 words run from $1A68 to $1AE8. The last menu cell, the lower half of the second cursor
  // at $1AAD + $2B = $1AD8, lies inside.
  for (uint16_t a = 0x1A68; a < 0x1A68 + 129; a++) ASSERT_EQ(vram(a), 0) << a;
}

TEST_F(RacePhasesTest, PauseQuitMarksTheRiderHoldingStart) {
  struct Quit {
    const char* what;
    uint16_t start1, start2, clock;
    uint16_t time1, time2, score1, score2;
  };
  // Quitting after the start writes 60001 as the rider's time and clears its stunt score. Quitting
  // in the countdown writes 60002 and keeps the score. The other rider's values stay. With both
  // Starts held, rider 1 is the one marked.
  const Quit quits[] = {
      {"rider 2 after the start", 0, 1, 0, 1111, 60001, 33, 0},
      {"rider 1 in the countdown", 1, 0, 12, 60002, 2222, 33, 44},
      {"both: rider 1's", 1, 1, 0, 60001, 2222, 0, 44},
  };
  for (const Quit& q : quits) {
    // The lower choice, an armed latch and a held Start make this call the confirming one. The
    // owner of 3 shows that the rider marked is the one holding Start, not the one who opened the
    // pause.
    Case c{q.what,
           {w(RacePauseState, 0xFFFF), w(RacePauseLatch, 1), w(PauseMenuOwner, 3), s(0, 9, q.start1), s(1, 9, q.start2),
            w(RaceClock, q.clock), w(PauseAudioWord, 0)},
           {w(SaveP1RaceTime, q.time1), w(SaveP2RaceTime, q.time2), w(SaveP1StuntScore, q.score1),
            w(SaveP2StuntScore, q.score2), w(RacePauseState, 0xFFFF), w(RacePauseLatch, 1), w(PauseMenuOwner, 0xFFFF)}};
    check(c, kRace_UpdatePauseMenu_FastRom, true, true, [&] {
      for (const W& x : pause_start()) put(x);
    });
    EXPECT_EQ(cpu().A, 0x0001);
    EXPECT_EQ(written(0x2100).back(), 0x80);
  }
}

// Resuming while the confirming Start is still held: the next call pauses
// and resumes within itself.
TEST_F(RacePhasesTest, PauseAndResumeInOneCall) {
  // The latch is still 1 from the pause before. The call opens a pause, finds the latch armed and
  // Start held, and confirms the default choice at once, which gives both sound commands in order.
  Case c{"pause and resume",
         {w(RacePauseState, 0), w(RacePauseLatch, 1), s(0, 9, 1)},
         {w(RacePauseState, 0), w(RacePauseLatch, 1), w(PauseMenuOwner, 0xFFFF), w(PauseAudioWord, 0x0042),
          b(0x7E2065, 0x0F)},
         {0x0380, 0x037F}};
  check(c, kRace_UpdatePauseMenu_FastRom, true, true, [&] {
    for (const W& x : pause_start()) put(x);
  });
  EXPECT_EQ(cpu().A, 0x0000);
  EXPECT_EQ(vram(0x18A8), 0) << "drawn, then erased";
  // Down chosen in such a call quits.
  Case q{"pause and quit", {w(RacePauseLatch, 1), s(0, 9, 1), s(0, 0, 2)}, {w(SaveP1RaceTime, 60001)}, {0x0380}};
  check(q, kRace_UpdatePauseMenu_FastRom, true, true, [&] {
    for (const W& x : pause_start()) put(x);
  });
  EXPECT_EQ(cpu().A, 0x0001);
}

// ---------------------------------------------------------------- the computer rival

// A one-player race: rider 2 the computer at level 0, steering by its hint;
// every slot of rider 2 a mark, its state words 0.
std::vector<W> rival_start() {
  // Frame flag 1 stands for a race with one player; with 0 the routine leaves the slots alone. A
  // hint of 0 steers right, bit 14 left, and bit 15 leaves the steering as it is.
  std::vector<W> v = {w(RaceFrameFlags, 1), w(RivalLevel, 0), w(RiderGauge, 2, 0x0000), w(RaceLoopState, 0, 1)};
  for (int n = 0; n < 10; n++) v.push_back(s(1, n, 0x0077));
  // Comes after the loop, which has put the mark into slot 1 as well. The steering needs a legal
  // value, centred.
  v.push_back(s(1, 1, 1));
  return v;
}
// Rider 2's slots 0-7 after a step (0x77: untouched).
std::vector<W> slots2(std::vector<uint16_t> v) {
  // The list must hold eight values, one per slot, because each is read by index.
  std::vector<W> o;
  for (int n = 0; n < 8; n++) o.push_back(s(1, n, v[size_t(n)]));
  return o;
}
// The mark that rival_start puts into the slots. As an expected value it says that the routine
// must not write that slot.
constexpr uint16_t M = 0x0077;

// In RivalStuntButtons bit 0 chooses R over L, bit 1 adds A and bit 2 adds X. So 6 presses L, A
// and X, 5 presses R and X, and 1 presses R alone.
TEST_F(RacePhasesTest, CpuRival) {
  // In the jump zone (bit 13), airborne (contact 4) and rising: a take-off.
  const std::vector<W> takeoff = {w(RiderGauge, 2, 0x2000), w(RiderContactState, 2, 4), w(RiderVelY, 2, 0xFFF6),
                                  w(RiderSurfacePair, 2, 1), w(RiderPosX, 2, 0x0106)};
  // Contact 2 in the same jump zone, with a score already made. This takes the ground path, where
  // the level and the lead decide whether B is held or tapped by the parity.
  const std::vector<W> ground = {w(RiderGauge, 2, 0x2000), w(RiderContactState, 2, 2), w(SaveP2StuntScore, 10)};
  // d is rider 1's progress minus the rival's. The mark is 30 at levels 0 and 1 and 60 at level 3.
  // At level 2 it is 15 + d, not below 0: d = 4 gives 19, d = -15 gives 0 and still allows the
  // stunt, and d = -16 gives 0 and turns it down. A reversal needs a surface of 26 when steering
  // left but -27 when steering right, and lasts 30 frames.
  const std::vector<Case> cases = {
      {"two players: nothing", {w(RaceFrameFlags, 0)}, slots2({M, 1, M, M, M, M, M, M})},
      {"bit 15: the steering left alone", {w(RiderGauge, 2, 0x8000)}, slots2({1, 1, 0, M, 0, 0, 0, 0})},
      {"bit 14: left, B tapped by the parity", {w(RiderGauge, 2, 0x4000)}, slots2({1, 0, 0, M, 0, 0, 0, 1})},
      {"right, parity 0", {w(RaceLoopState, 0, 0)}, slots2({1, 2, 0, M, 0, 0, 0, 0})},
      {"the last reversed frame",
       {w(RivalReverseTimer, 1)},
       slots2({1, 0, 0, M, 0, 0, 0, 0}) + std::vector<W>{w(RivalReverseTimer, 0)}},
      {"surface 26 steering left: a reversal",
       {w(RiderGauge, 2, 0x4000), w(RiderTileFlagPair, 2, 1), w(RiderSurfacePair, 2, 26), w(RiderPosePair, 2, 2)},
       slots2({1, 0, 0, M, 0, 0, 0, 0}) + std::vector<W>{w(RivalReverseTimer, 30)}},
      {"pose 3: none",
       {w(RiderGauge, 2, 0x4000), w(RiderTileFlagPair, 2, 1), w(RiderSurfacePair, 2, 26), w(RiderPosePair, 2, 3)},
       {w(RivalReverseTimer, 0)}},
      {"surface -26 steering right: none",
       {w(RiderTileFlagPair, 2, 1), w(RiderSurfacePair, 2, 0xFFE6)},
       {w(RivalReverseTimer, 0)}},
      {"surface -27 steering right: a reversal",
       {w(RiderTileFlagPair, 2, 1), w(RiderSurfacePair, 2, 0xFFE5)},
       {w(RivalReverseTimer, 30)}},
      {"level 0, no score: the stunt, mark 30, L A X and B; DP $00 untouched",
       takeoff + std::vector<W>{w(kit::ab(0x0000), 0x5A5A)},
       slots2({1, 2, 1, 1, 0, 1, 0, 1}) + std::vector<W>{w(RivalStuntHold, 5), w(RivalTakeoffMark, 30),
                                                         w(RivalStuntButtons, 6), w(kit::ab(0x0000), 0x5A5A)}},
      {"level 3: DP $00 untouched",
       takeoff + std::vector<W>{w(RivalLevel, 3), w(kit::ab(0x0000), 0x5A5A)},
       {w(RivalTakeoffMark, 60), w(kit::ab(0x0000), 0x5A5A)}},
      {"level 1, score, d = 2: turned down",
       takeoff +
           std::vector<W>{w(RivalLevel, 1), w(SaveP2StuntScore, 10), w(RiderProgress, 0, 12), w(RiderProgress, 2, 10)},
       slots2({1, 2, 0, M, 0, 0, 0, 1}) + std::vector<W>{w(RivalStuntHold, 0), w(RivalTakeoffMark, 0)}},
      {"level 1, score, d = 3: the stunt",
       takeoff +
           std::vector<W>{w(RivalLevel, 1), w(SaveP2StuntScore, 10), w(RiderProgress, 0, 13), w(RiderProgress, 2, 10)},
       std::vector<W>{w(RivalStuntHold, 5), w(RivalTakeoffMark, 30)}},
      {"level 1 on the ground, d = 2: B tapped",
       ground + std::vector<W>{w(RivalLevel, 1), w(RiderProgress, 0, 2), w(RaceLoopState, 0, 0)},
       slots2({1, 2, 0, M, 0, 0, 0, 0})},
      {"level 0 on the ground, d = 2: B held", ground + std::vector<W>{w(RiderProgress, 0, 2), w(RaceLoopState, 0, 0)},
       slots2({1, 2, 0, M, 0, 0, 0, 1})},
      {"level 2, d = -15: mark 0, the stunt", takeoff + std::vector<W>{w(RivalLevel, 2), w(RiderProgress, 2, 15)},
       std::vector<W>{w(RivalTakeoffMark, 0), w(RivalStuntHold, 5), s(1, 2, 1), w(kit::ab(0x0000), 0xFFF1)}},
      {"level 2, d = -16: turned down", takeoff + std::vector<W>{w(RivalLevel, 2), w(RiderProgress, 2, 16)},
       std::vector<W>{w(RivalTakeoffMark, 0), w(RivalStuntHold, 0), s(1, 2, 0)}},
      {"level 2, one pass in eight: turned down with its mark",
       takeoff + std::vector<W>{w(RivalLevel, 2), w(RaceLoopParams, 0x0017), w(RiderProgress, 0, 4)},
       std::vector<W>{w(RivalTakeoffMark, 19), w(RivalStuntHold, 0), s(1, 2, 0)}},
      {"level 3: mark 60, zero surface: R alone",
       {w(RivalLevel, 3), w(RiderGauge, 2, 0x2000), w(RiderContactState, 2, 4), w(RiderVelY, 2, 0xFFFF)},
       slots2({1, 2, 0, M, 0, 0, 1, 1}) +
           std::vector<W>{w(RivalTakeoffMark, 60), w(RivalStuntHold, 0), w(RivalStuntButtons, 1)}},
      {"holding a set: pressed again",
       {w(RiderGauge, 2, 0x2000), w(RivalStuntHold, 3), w(RivalStuntButtons, 5)},
       slots2({1, 2, 0, 1, 0, 0, 1, 1})},
      {"landing with the mark: R pressed",
       {w(RivalTakeoffMark, 30), w(RiderAnimPair, 2, 16), w(RivalStuntHold, 0), w(RivalStuntButtons, 3)},
       slots2({1, 2, 0, M, 0, 0, 1, 1}) + std::vector<W>{w(RivalStuntButtons, 0)}},
      {"landing, animation 48: nothing",
       {w(RivalTakeoffMark, 30), w(RiderAnimPair, 2, 48)},
       slots2({1, 2, 0, M, 0, 0, 0, 1})},
  };
  for (const Case& c : cases)
    for (auto [m8, x8] : {std::pair{true, true}, std::pair{false, false}, std::pair{true, false}}) {
      // Each case is entered with three register widths, since the routine has to set its own
      // widths and work the same from any of them.
      check(c, kRace_UpdateCpuRival_FastRom, m8, x8, [&] {
        for (const W& x : rival_start()) put(x);
        // A value with a nonzero high byte, so that the check below can tell a preserved X from a
        // truncated one.
        cpu().X = 0x1234;
      });
      EXPECT_EQ(cpu().P & 0x30, 0x00);
      EXPECT_EQ(cpu().X, x8 ? 0x0034 : 0x1234) << "X as it came";
    }
}

// ---------------------------------------------------------------- the demo driver

std::vector<W> demo_start() {
  // The hints differ, bit 14 for rider 1 and none for rider 2, so the first call must steer rider
  // 1 left and rider 2 right.
  std::vector<W> v = {w(RiderGauge, 0, 0x4000), w(RiderGauge, 2, 0x0000), w(RaceLoopState, 0, 1),
                      w(PauseAudioWord, 0x00FF)};
  for (int r : {0, 1})
    for (int n = 0; n < 10; n++) v.push_back(s(r, n, n == 1 || n == 0 ? 1 : 0));
  return v;
}

TEST_F(RacePhasesTest, DemoDriver) {
  // The slots hold the pads' input when the call starts and the computer's when it ends. A
  // steering direction or button found there ends the demo, while up alone does not. The counter
  // is raised before that test, so 2090 becomes 2091 and the sound is queued even on a frame that
  // A ends. At 2099 the demo ends first, with the counter and the slots left as they are.
  const std::vector<Case> cases = {
      {"the first call",
       {},
       {w(DemoFrameCounter, 1), w(PauseAudioWord, 0x00FF), s(0, 1, 0), s(1, 1, 2), s(0, 7, 1), w(DemoInputState, 0)}},
      {"count 2084: the sound, $135B cleared",
       {w(DemoFrameCounter, 2084)},
       {w(DemoFrameCounter, 2085), w(PauseAudioWord, 0), s(0, 1, 0)},
       {0x0380}},
      {"count 2099: the demo ends, no slot written",
       {w(DemoFrameCounter, 2099), s(0, 1, 2)},
       {w(DemoFrameCounter, 2099), w(DemoInputState, 1), s(0, 1, 2), w(PauseAudioWord, 0x00FF)}},
      {"A on pad 1 at count 2090: the sound, then the end",
       {w(DemoFrameCounter, 2090), s(0, 2, 1)},
       {w(DemoFrameCounter, 2091), w(DemoInputState, 1), s(0, 1, 1), s(0, 2, 1)},
       {0x0380}},
      {"left on pad 1: the end", {s(0, 1, 0)}, {w(DemoInputState, 1)}},
      {"Start of rider 2's slots: the end", {s(1, 9, 1)}, {w(DemoInputState, 1)}},
      {"up alone: on, slot 0 back to 1", {s(0, 0, 0)}, {w(DemoInputState, 0), s(0, 0, 1)}},
      {"bit 15: rider 1's steering left alone, X untouched",
       {w(RiderGauge, 0, 0x8000), s(0, 3, 0x55)},
       {s(0, 1, 1), s(0, 3, 0x55), s(0, 7, 0), w(DemoReverseTimer, 0)}},
      {"the last reversed frame goes on to the jump rules",
       {w(DemoReverseTimer, 1)},
       {w(DemoReverseTimer, 0), s(0, 1, 2), s(0, 7, 1)}},
      {"surface 26 steering left: a reversal, the step ends",
       {w(RiderTileFlagPair, 0, 1), w(RiderSurfacePair, 0, 26), w(DemoStuntButtons, 0, 3)},
       {w(DemoReverseTimer, 0, 30), s(0, 7, 0), w(DemoStuntButtons, 0, 3)}},
      {"a take-off with a set: L, A, X and B",
       {w(RiderGauge, 2, 0x2000), w(RiderContactState, 2, 4), w(RiderVelY, 2, 0xFFF6), w(RiderSurfacePair, 2, 1),
        w(RiderPosX, 2, 0x0006)},
       {w(DemoStuntHold, 2, 5), w(DemoTakeoffMark, 2, 60), w(DemoStuntButtons, 2, 6), s(1, 5, 1), s(1, 2, 1),
        s(1, 3, 1), s(1, 7, 1), s(1, 6, 0)}},
      {"a take-off on a zero surface, moving left: L alone",
       {w(RiderGauge, 2, 0x2000), w(RiderContactState, 2, 4), w(RiderVelY, 2, 0xFFFF), w(RiderVelX, 2, 0xFFFF)},
       {w(DemoStuntHold, 2, 0), w(DemoStuntButtons, 2, 0), s(1, 5, 1), s(1, 6, 0), s(1, 7, 1)}},
      {"after a take-off: the landing press",
       {w(DemoTakeoffMark, 0, 60), w(RiderAnimPair, 0, 47)},
       {s(0, 6, 1), s(0, 7, 1), w(DemoStuntHold, 0, 0)}},
      {"no take-off yet: no landing press", {w(RiderAnimPair, 0, 20)}, {s(0, 6, 0), s(0, 5, 0)}},
  };
  for (const Case& c : cases)
    for (bool x8 : {false, true}) {
      check(c, kDemo_UpdateCpuInput_FastRom, true, x8, [&] {
        for (const W& x : demo_start()) put(x);
        // Fits in 8 bits, so the same value must come back for both index widths.
        cpu().X = 0x00AB;
      });
      EXPECT_EQ(cpu().P & 0x30, 0x00);
      EXPECT_EQ(cpu().X, 0x00AB);
    }
}

// A sound call that returns past the demo's frame (to the demo's own
// caller) ends the demo call there: nothing after the call runs, natively
// as in the interpreter.
TEST_F(RacePhasesTest, ASoundCallReturningPastTheDemoEndsIt) {
  // Stands in for the sound routine. The 16-bit and the 8-bit pull drop the three bytes of the
  // long return address into the demo, and the RTS then uses the two-byte return address of the
  // demo itself.
  code(0x828000, "rep #$30\n pla\n sep #$20\n pla\n rep #$20\n rts\n");
  // The stored count of 2091 shows that the call was reached. The audio word still at $00FF and
  // the centred steering show that nothing behind it ran.
  const Case c = {"count 2090: the counter stored, then the sound call returns past the demo",
                  {w(DemoFrameCounter, 2090)},
                  {w(DemoFrameCounter, 2091), w(PauseAudioWord, 0x00FF), s(0, 1, 1), s(1, 1, 1), w(DemoInputState, 0)}};
  check(c, kDemo_UpdateCpuInput_FastRom, true, false, [&] {
    for (const W& x : demo_start()) put(x);
  });
  EXPECT_EQ(cpu().S, kStack) << "the demo's caller's frame is gone with it";
}

// ---------------------------------------------------------------- every row

// Each row in both banks (MEMSEL as the bank asks, and off), natively
// against the interpreter and with a yield at every block, from a state
// that takes each routine through its calls: the countdown's go frame, the
// finish with both riders finished at the end-sound count, a pause that
// resumes within its call, the rival's take-off, the demo's last calls.
TEST_F(RacePhasesTest, EveryRowMatchesTheInterpreter) {
  for (bool memsel_off : {false, true}) {
    SCOPED_TRACE(memsel_off ? "MEMSEL off" : "MEMSEL by bank");
    // One state is built for all the routines, so the lists are laid over each other and the later
    // ones win where they share a word. The single words in between set what a routine needs
    // beyond its list.
    const auto at = rows_alike(FAMILY_ROWS(GAME_FAMILY_RacePhases), {.prepare = [&](const RowRun& r) {
                                 race_state(r.m8, r.x8);
                                 for (const W& x : countdown_start()) put(x);
                                 put(w(RaceClock, 69));
                                 put(s(0, 4, 0));
                                 for (const W& x : finish_start()) put(x);
                                 put(w(RaceScreenMode, 1));
                                 put(w(RaceTimer, 0, 1));
                                 put(w(RaceTimer, 2, 1));
                                 put(w(RaceEndFlag, 190));
                                 put(w(SaveP1RaceTime, 100));
                                 for (const W& x : pause_start()) put(x);
                                 // With both riders finished, the pause routine would return $FF
                                 // at once and write nothing.
                                 put(w(RaceTimer, 2, 0));
                                 // An armed latch together with Start takes the pause through
                                 // drawing, confirming and erasing in a single call.
                                 put(w(RacePauseLatch, 1));
                                 put(s(0, 9, 1));
                                 for (const W& x : rival_start()) put(x);
                                 put(w(RiderGauge, 2, 0x2000));
                                 put(w(RiderContactState, 2, 4));
                                 put(w(RiderVelY, 2, 0xFFF0));
                                 put(w(RiderSurfacePair, 2, 1));
                                 put(w(RiderPosX, 2, 7));
                                 put(w(DemoFrameCounter, 2090));
                                 // The shift leaves the top bit of the bank: 1 for banks $80 and
                                 // up, where MEMSEL selects the fast access, and 0 for the lower
                                 // banks.
                                 g_memsel = memsel_off ? 0 : r.row.addr24 >> 23;
                                 widths(r.m8, r.x8);
                               }});
    // Five routines with a row in each of the two banks. A row added to the family has to be
    // counted here.
    EXPECT_EQ(at.size(), 10u);
  }
}

}  // namespace
