// Track contact resolution: Cyk_ResolveTrackContact from laid-out probe
// results (every point's penetration, slope, orientation and surface word)
// and rider words, against what the rider words and the push-out must be:
// the scan of the ten points, the remap and the effect codes, the class-7
// contact, the airborne counts, the overhang stop, the steep default slope;
// the ground response's speed transfer, trim and downhill push; the landing
// response's tilt, spin, hard-landing sound, steering and the coefficient
// records. Every case also runs in the interpreter on the listing's bytes
// (the same registers, flags, memories and clocks), and every row of the
// routine is yielded at each block of a landing frame and of a ground
// frame and resumed to the unbroken end. The motion angle is a stand-in
// that leaves the test's angle and record table; the multiply and the sound
// queue are the game's own.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/memory_map.h"
#include "game/race/track_contact.h"
#include "game/rom_tables.h"
#include "tests/support/family_rows.h"
#include "tests/support/game_fixture.h"

namespace {

// prepare() puts this in S and check() expects it back, so a path through the routine that leaves
// a byte on the stack or pulls one too many fails its case.
constexpr uint16_t kStack = 0x1FF0;
constexpr uint16_t kMotionAngleIn = 0x1E10;  // the stand-in's MotionAngle
constexpr uint16_t kTableIn = 0x1E12;        // and its RotationTableSel
// Raised by the test's routine at $81983B on each call: 0 shows that a landing ended before it
// asked for the angle, 1 that it asked exactly once.
constexpr uint16_t kMotionCalls = 0x1E14;
constexpr uint16_t kX = 0x1000, kY = 0x2000;  // RiderWorkX, RiderWorkY before the call
// An expectation of kUnset means that prepare()'s value still stands; a store of 0 or 1 there
// would fail the case.
constexpr uint16_t kUnset = 0xAAAA;           // words the routine may leave alone
// The cases find these bytes by a shape number taken from the surface word: $0010 reads byte 4,
// $0004 byte 2 and $1234 byte $8E, which fits (t + (t & $0E)) / 4 with t the word's bits 1-9. Bit
// 0 of the byte selects no other effect in the cases: 8 and 9 both act as code 8, 2 and 3 both set
// the boost flags.
constexpr uint32_t kAttributes = 0x0C000;     // TrackBlockB as a work-RAM offset
// Two bytes per shape. Surface word $00A5 has shape 42 by the same sum ($A4 + 4 = $A8, a quarter
// of it $2A), so its replacement lies at kRemap + $54.
constexpr uint32_t kRemap = 0x02132;          // SurfaceRemapTable
// The tail is 0 while nothing is queued and 1 after one sound. prepare() does not write these
// words, so an expected 0 rests on the boot() before each case.
constexpr uint16_t kSoundTail = 0x2002, kSoundParam = 0x2006, kSoundCommand = 0x2016;

// The slope tables: shift 2 and factor 3 at every slope of pair A but 6
// (shift 0, factor 1) and 28 (shift 1, factor 1); pair B shift 0 and factor
// 2, at 28 shift 3 and factor 5.
uint8_t shift_a(unsigned m) { return m == 6 ? 0 : m == 28 ? 1 : 2; }
// The speed is shifted first and multiplied afterwards: T(100) = (100 >> 2) * 3 = 75, and T(-101)
// = -26 * 3 = -78, since the shift rounds down. With shift 0 and factor 1 at slope 6, the slope -6
// cases get r equal to the speed itself.
uint8_t factor_a(unsigned m) { return m == 6 || m == 28 ? 1 : 3; }
// Pair B is the one in use when Work_0F19 is 1.
uint8_t shift_b(unsigned m) { return m == 28 ? 3 : 0; }
// Speed 80 on slope 28 gives (80 >> 3) * 5 = 50, trimmed to 40; speed 7 on slope 5 gives 14. Pair
// A would give 30 and 3, so a read from the wrong pair shows.
uint8_t factor_b(unsigned m) { return m == 28 ? 5 : 2; }

// One probe point as prepare() lays it: n is its number 0-9, p the penetration, s the slope as a
// two's complement byte, o the orientation and w the surface word. A p of $A0 is an empty point,
// $7F the class-7 contact. In the cases orientation 0 pushes up, 1 down, 3 right, 4 and 5 left.
struct Pt {
  unsigned n;
  uint8_t p, s, o;
  uint16_t w;
};
// As an input, an address from $770000 up goes to save RAM and a lower one is a work-RAM offset.
// Expected words are read from work RAM only, so a save-RAM address does not work in Case::out.
struct Word {
  uint32_t addr;
  uint16_t value;
};
// The input words are laid after the points and the defaults and can override either. A word not
// named in out has no literal expectation, but the comparison with the interpreter still covers
// it.
struct Case {
  const char* what;
  std::vector<Pt> points;
  std::vector<Word> in;
  std::vector<Word> out;
};

// A floor point of probe point 5 (not of the first pair) with slope s.
Pt floor5(uint8_t s, uint8_t p = 2, uint16_t w = 0x0010) { return {5, p, s, 0, w}; }

// SetUp() fixes the ROM side, the slope tables and the angle routine; prepare() lays the registers
// and RAM of one case. prepare() has to rebuild that state in full whenever it is called, because
// each case runs more than once.
class ResolveTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The listings go in first, so that the test's own routine, assembled at $81983B below, is the
    // one that calls reach.
    code_every_listing();
    // Rider_CalcMotionAngle: the test's angle and record table, x = 0 as
    // the routine leaves it.
    code(0x81983B,
         "rep #$10\n lda $1E10\n sta $0254\n lda $1E12\n sta $A3\n inc $1E14\n rts",
         Asm816Options{true, false, true});
    // One entry for each slope size 0-31. A negative slope uses the entry of its magnitude: slope
    // -28 takes shift 1 and factor 1.
    for (unsigned m = 0; m < 32; m++) {
      rom().put8(SlopeShiftTableA + m, shift_a(m));
      rom().put8(SlopeFactorTableA + m, factor_a(m));
      rom().put8(SlopeShiftTableB + m, shift_b(m));
      rom().put8(SlopeFactorTableB + m, factor_b(m));
    }
    boot();
  }

  // Low byte first and a byte at a time, so odd addresses such as $0EE3 or kAttributes + 3 work
  // like even ones.
  void put16(uint32_t offset, uint16_t v) {
    wram(offset) = uint8_t(v);
    wram(offset + 1) = uint8_t(v >> 8);
  }
  uint16_t word(uint32_t offset) const { return wram16(offset); }

  // A coefficient record: (fraction, whole) byte pairs c0-c3.
  void record(uint16_t table, unsigned i, std::initializer_list<std::pair<uint8_t, uint8_t>> c) {
    // Record i starts at table + 8 * i, and pair k lies 2 * k bytes into it. The bytes are signed:
    // a whole of $FF is -1, and a fraction counts 128ths, so $40 is one half and $80 is -1. c0
    // scales the vertical speed into the new vertical speed, c2 scales it into the horizontal one,
    // and c3 scales the horizontal speed into itself.
    unsigned k = 0;
    for (auto [fraction, whole] : c) {
      wram(table + 8 * i + 2 * k) = fraction;
      wram(table + 8 * i + 2 * k + 1) = whole;
      k++;
    }
  }

  // The state the contact pass calls the routine in, with quiet rider words
  // and every point reporting no surface; then the case's points and words.
  void prepare(const Case& c) {
    cpu().D = 0;
    cpu().DB = 0;
    cpu().S = kStack;
    // The clock is set too, because the compared runs must agree in clocks and so have to start
    // from the same one.
    at_master(2000);
    // $21 sets M and carry and clears X: A is 8-bit and X and Y are 16-bit on entry, the reverse
    // of the widths check() requires on return.
    set_p(0x21);
    cpu().A = 0x5A5A;
    cpu().X = 0x1234;
    cpu().Y = 0xFFFE;
    // Depth $A0 marks the point as empty, and a surface word of 0 has no bits in $01FF, so a point
    // the case leaves alone neither pushes the rider nor supplies the contact word.
    for (unsigned n = 0; n < 10; n++) {
      wram(ProbeContacts + 2 * n) = 0xA0;
      wram(ProbeContacts + 2 * n + 1) = 0x11;
      wram(ProbeOrientation + 2 * n) = 0;
      put16(ProbeSurfaces + 2 * n, 0);
      put16(ProbeCellWords + 2 * n, 0);
    }
    put16(RiderWorkX, kX);
    put16(RiderWorkY, kY);
    for (uint16_t a : {0x0EE3, 0x0EE5, 0x0F0D, 0x0F27, 0x0F2F, 0x0F37, 0x0FA3, 0x0FA9, 0x0F45}) put16(a, kUnset);
    for (uint16_t a : {0x0F29, 0x0FB5, 0x0F9F, 0x0FA1, 0x0F19, 0x0F47, 0x0F7B, 0x0F69, 0x0F4B, 0x0F4D, 0x0EE7,
                       0x0300, 0x0FEF, 0x1321})
      put16(a, 0);
    // 1 is neutral; 0 steers left and 2 right. With 0 here, every landing at a rightward speed
    // would be steered and change its slope and table.
    put16(WorkPadDir, 1);
    put16(0x126F, 0x7777);
    // With CurRider 2 the counter that matters is $0353: 9 there cancels the push-out under effect
    // code 26, while 8 there still pushes even with 9 in $0351.
    put16(0x0351, 0);
    put16(0x0353, 0);
    sram16(SaveRaceMode, 0);
    put16(kMotionAngleIn, 0);
    // The identity table is the default, so a landing that is neither steered nor given another
    // table keeps its speeds.
    put16(kTableIn, RotationTable1);
    put16(kMotionCalls, 0);
    // Identity records in the three tables; the $056C table doubles the
    // horizontal speed, the $095C one reverses it.
    for (unsigned i = 0; i < RotationTableEntries; i++) {
      record(RotationTable1, i, {{0, 1}, {0, 0}, {0, 0}, {0, 1}});
      record(RotationTable0, i, {{0, 1}, {0, 0}, {0, 0}, {0, 2}});
      record(RotationTable2, i, {{0, 1}, {0, 0}, {0, 0}, {0, 0xFF}});
    }
    // The range runs past $FF so that byte $103 is 0 as well: the shape 259 case expects $19 from
    // byte 3, and a read at the full index would give 0.
    for (unsigned s = 0; s < 0x110; s++) wram(kAttributes + s) = 0;
    // Entry 5, for example, is laid as the bytes 05 01 and read as $0501.
    for (unsigned e = 0; e < 64; e++) put16(kRemap + 2 * e, uint16_t(0x0100 + e));  // high byte first
    for (const Pt& p : c.points) {
      wram(ProbeContacts + 2 * p.n) = p.p;
      wram(ProbeContacts + 2 * p.n + 1) = p.s;
      wram(ProbeOrientation + 2 * p.n) = p.o;
      put16(p.n == 0 ? uint32_t(ProbeCellWords) : ProbeSurfaces + 2 * p.n, p.w);
      // With the high byte in both places the two tables agree on point 0's flip bits, which
      // decide whether the ground response clears the tilt words.
      if (p.n == 0) wram(ProbeSurfaces + 1) = uint8_t(p.w >> 8);  // the probe copies it there too
    }
    // Last, so that a case can replace a default rider word, an attribute byte, a remap entry or a
    // coefficient.
    for (const Word& w : c.in) {
      if (w.addr >= 0x770000)
        sram16(w.addr, w.value);
      else
        put16(w.addr, w.value);
    }
  }

  void check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // A fresh start for each case, so that no sound or rider word of the previous one carries
      // over.
      boot();
      prepare(c);
      // A run that does not return 0 leaves check() at once and skips the remaining cases, whereas
      // a wrong word below is reported and the loop goes on.
      ASSERT_EQ(run(row_call(kCyk_ResolveTrackContact)).result, 0u);
      for (const Word& w : c.out)
        EXPECT_EQ(word(w.addr), w.value) << std::hex << "word $" << w.addr;
      EXPECT_EQ(cpu().P & 0x30, 0x10) << "A 16-bit, X and Y 8-bit";
      EXPECT_EQ(cpu().S, kStack);
      // The state is laid again through the callback because the run above has already changed the
      // registers and memory.
      EXPECT_TRUE(alike(row_call(kCyk_ResolveTrackContact), [&] { prepare(c); }));
    }
  }
};

// Converts to a 16-bit two's complement word and does not change the sign: neg(-5) is $FFFB, that
// is -5.
uint16_t neg(int v) { return uint16_t(v); }

// ---------------------------------------------------------------- [SECTION] the scan and the special contacts

TEST_F(ResolveTest, ProbeResultsGiveTheRiderWordsAndThePushOut) {
  // The deepest point decides the slope, and at equal depth the later one does, while the first
  // point's word is kept: depths 5 and 5 at points 2 and 6 give slope 3 with word $0010, and Y
  // falls by 5. Slope $D0 (-48) is replaced by -32, and the speed is then shifted right by two,
  // rounding down: -1 stays -1, -4 gives -1, 7 gives 1. The airborne frame count carries from
  // $00FF to $0100, but in the class-7 contact $01FF becomes $0100, as only the low byte advances.
  check({
      {"every point $A0: counted in the air, pushed by nothing",
       {},
       {{WorkContactState, 3}, {WorkAirFrames, 0x00FF}, {WorkTileEffectOff, 1}, {WorkVelX, 100}},
       {{WorkContactState, 4}, {WorkContactStateIn, 3}, {WorkAirFrames, 0x0100}, {WorkTileEffectOff, 0},
        {Work_0F21, 1}, {RiderWorkX, kX}, {RiderWorkY, kY}, {MotionRefX, kX}, {MotionRefY, kY}, {WorkMapCell, 0},
        {ContactSlope, 0xFFE0}, {Work_0F0D, kUnset}, {WorkVelX, 100}, {ContactEventFlag, 0}, {TrackContactCode, 0}}},
      {"every point $A0 at 9: the count stays 9",
       {},
       {{WorkContactState, 9}},
       {{WorkContactState, 9}, {WorkAirFrames, 1}}},
      {"empty points: the first word with bits in $01FF becomes the contact word",
       {{3, 0xA0, 0x11, 0, 0x1E00}, {7, 0xA0, 0x11, 0, 0x0100}, {8, 0xA0, 0x11, 0, 0x0010}},
       {},
       {{WorkMapCell, 0x0100}, {WorkRawSurface, 0x0100}, {WorkContactState, 1}}},
      {"a $7F point raises DP $28: the class-7 contact returns before the push-out",
       {{4, 0x7F, 0x05, 0, 0x1C00}},
       {{WorkContactState, 9}, {WorkAirFrames, 0x01FF}, {Work_0F53, 0x0101}},
       {{WorkTileEffectOff, 1}, {WorkContactState, 9}, {WorkAirFrames, 0x0100}, {Work_0F53, 0},
        {Work_0F21, 1}, {RiderWorkY, kY}, {MotionRefY, kUnset}, {MotionRefX, kUnset}, {ContactDepthV, 0x007F}}},
      {"class 7 on a wall: counted from 4 to 5",
       {{8, 0x7F, 0x05, 4, 0x1C00}},
       {{WorkContactState, 4}},
       {{WorkTileEffectOff, 1}, {WorkContactState, 5}, {RiderWorkX, kX}, {MotionRefX, kUnset}}},
      {"the -32 default slope quarters -1 to -1",
       {{0, 2, 0xD0, 0, 0x0010}},
       {{WorkVelX, neg(-1)}, {WorkContactState, 1}},
       {{WorkVelX, neg(-1)}, {WorkContactState, 2}, {Work_0F0D, 0xFFE0}, {Work_0F21, 1}, {RiderWorkY, kY - 2},
        {MotionRefY, kY}, {Work_0F53, 1}}},
      {"the -32 default slope quarters -4 to -1", {{0, 2, 0xD0, 0, 0x0010}}, {{WorkVelX, neg(-4)}},
       {{WorkVelX, neg(-1)}}},
      {"the -32 default slope quarters 7 to 1", {{0, 2, 0xD0, 0, 0x0010}}, {{WorkVelX, 7}}, {{WorkVelX, 1}}},
      {"equal floor and wall penetrations: the vertical push wins",
       {{2, 5, 0x05, 0, 0x0010}, {6, 5, 0x03, 4, 0x0012}},
       {{WorkContactState, 3}},
       {{RiderWorkY, kY - 5}, {RiderWorkX, kX}, {ContactDepthH, 0}, {MotionRefX, kX}, {MotionRefY, kY},
        {WorkMapCell, 0x0010}, {Work_0F0D, 3}, {Work_0F21, 0}, {WorkContactState, 0}, {ContactSlope, 3}}},
      {"a ceiling pushes down", {{6, 3, 0x03, 1, 0x8012}}, {}, {{RiderWorkY, kY + 3}}},
      {"a deeper wall of orientation 3 pushes right, Y untouched",
       {{2, 1, 0x05, 0, 0x0010}, {6, 6, 0x03, 3, 0x0012}},
       {},
       {{RiderWorkX, kX + 6}, {RiderWorkY, kY}, {MotionRefX, kX}, {MotionRefY, kUnset}}},
      {"orientation 4 pushes left", {{6, 6, 0x03, 4, 0x0012}}, {}, {{RiderWorkX, kX - 6}}},
      {"orientation 5 pushes left like 4", {{6, 6, 0x03, 5, 0x0012}}, {}, {{RiderWorkX, kX - 6}}},
      {"a later point of equal depth wins the slope; the first word stays",
       {{3, 4, 0x02, 0, 0x0014}, {7, 4, 0x06, 0, 0x0016}},
       {},
       {{WorkMapCell, 0x0014}, {Work_0F0D, 6}}},
      {"a word with bit 0 set wins over a deeper point's later word",
       {{3, 6, 0x02, 0, 0x0015}, {7, 7, 0x06, 0, 0x0016}},
       {},
       {{WorkRawSurface, 0x0015}}},
      {"point 1 inside at the maximum sets the first-pair flag", {{1, 3, 0x04, 0, 0x0010}}, {{WorkContactState, 1}},
       {{Work_0F53, 1}}},
      {"a bit-0 contact word is remapped (bytes swapped); $0FA9 keeps it",
       {{3, 1, 0x02, 0, 0x00A5}},
       {{kRemap + 0x54, 0x3412}, {kAttributes + 0x8E, 0x0003}},
       {{WorkMapCell, 0x1234}, {WorkRawSurface, 0x00A5}, {TrackContactCode, 3}, {Work_0F2F, 1}, {Work_0F37, 1}}},
      {"effect code 2 sets the boost flags", {floor5(0x03, 2, 0x0010)}, {{kAttributes + 4, 0x0002}},
       {{TrackContactCode, 2}, {Work_0F2F, 1}, {Work_0F37, 1}}},
      {"effect code 24 clears the counts before the steep slope counts",
       {floor5(0xD0, 2, 0x0004)},
       {{kAttributes + 2, 0x0018}, {WorkContactState, 5}, {WorkAirFrames, 40}},
       {{TrackContactCode, 0x18}, {WorkContactState, 1}, {WorkAirFrames, 1}, {Work_0F2F, kUnset}}},
      {"shape 259 reads shape 3's attribute byte",
       {floor5(0xD0, 2, 0x03FE)},
       {{kAttributes + 3, 0x0019}, {WorkContactState, 5}},
       {{TrackContactCode, 0x19}, {WorkContactState, 1}}},
      {"effect code 26 with carry counter 9: no push-out",
       {floor5(0x03, 4, 0x0010)},
       {{kAttributes + 4, 0x001A}, {0x0353, 9}, {CurRider, 2}},
       {{RiderWorkY, kY}, {MotionRefY, kY}, {TrackContactCode, 0x1A}}},
      {"effect code 26 with carry counter 8: pushed out", {floor5(0x03, 4, 0x0010)},
       {{kAttributes + 4, 0x001A}, {0x0351, 9}, {0x0353, 8}, {CurRider, 2}}, {{RiderWorkY, kY - 4}}},
      {"$7F does not rank at or above $FF: a $7F point never becomes the maximum",
       {{2, 0x7F, 0x05, 4, 0x1C00}, {6, 0x01, 0x05, 0, 0x0010}},
       {},
       {{WorkTileEffectOff, 1}, {WorkMapCell, 0x0010}, {ContactDepthH, 0x007F}, {RiderWorkY, kY}}},
  });
}

// Both conditions are needed for the stop: a negative vertical speed, and a horizontal speed to
// the right under a vertical flip alone or to the left under both flips. A stopped rider has
// horizontal speed 0, so the transfer gives 0 as well. Otherwise speed -5 gives (-5 >> 2) * 3 =
// -6, negated to 6, and speed 5 gives 3, negated to -3. The horizontal speed stays as it was
// because a flipped surface gives no downhill push.
TEST_F(ResolveTest, OverhangStopsTheRiderMovingUpUnderAFlippedSurface) {
  // The surface's high byte (bit 7 vertical flip, bit 6 horizontal) comes
  // with the point; the ground response then sets the vertical speed from
  // the horizontal one (T with shift 2 and factor 3, negated when flipped).
  check({
      {"flipped both ways, moving left: stopped", {floor5(0x05, 2, 0xC010)},
       {{WorkVelX, neg(-5)}, {WorkVelY, neg(-1)}}, {{WorkVelX, 0}, {WorkVelY, 0}, {Work_0F27, 0x00C0}}},
      {"flipped both ways, moving right: kept", {floor5(0x05, 2, 0xC010)}, {{WorkVelX, 5}, {WorkVelY, neg(-1)}},
       {{WorkVelX, 5}, {WorkVelY, neg(-3)}}},
      {"flipped vertically, moving right: stopped", {floor5(0x05, 2, 0x8010)}, {{WorkVelX, 5}, {WorkVelY, neg(-1)}},
       {{WorkVelX, 0}, {WorkVelY, 0}}},
      {"flipped vertically, moving left: kept", {floor5(0x05, 2, 0x8010)}, {{WorkVelX, neg(-5)}, {WorkVelY, neg(-1)}},
       {{WorkVelX, neg(-5)}, {WorkVelY, 6}}},
      {"moving down: no stop", {floor5(0x05, 2, 0x8010)}, {{WorkVelX, 5}, {WorkVelY, 1}},
       {{WorkVelX, 5}, {WorkVelY, neg(-3)}}},
  });
}

// ---------------------------------------------------------------- [SECTION] the ground response

TEST_F(ResolveTest, GroundResponseTransfersSpeedAndPushesDownhill) {
  // The slope's size picks the response: 5 and 6 transfer speed and push, 26 and 27 only push, 28
  // sets the horizontal speed from the vertical one, 29 and 30 change no speed, and 31 counts as
  // steep. The push is half the slope rounded toward zero, unlike the speed shift: -27 gives -13,
  // so 40 becomes 27. On slope 28 the trim moves some results by 10: 15 becomes 5 and -4 becomes
  // 6, while 7 and -15 stay. A first-pair contact clears the counts but leaves speeds and tilt
  // alone.
  check({
      {"T(-101) = -78: the shift takes the floor", {floor5(0x05)},
       {{WorkVelX, neg(-101)}, {WorkContactState, 8}, {WorkAirFrames, 7}},
       {{WorkVelY, neg(-78)}, {SlopeShiftedSpeed, neg(-26)}, {WorkVelX, neg(-99)}, {ContactHalfSlope, 2},
        {WorkContactState, 0}, {WorkAirFrames, 0}, {Work_0F21, 0}, {ContactEventFlag, 0}}},
      {"T(100) = 75", {floor5(0x05)}, {{WorkVelX, 100}}, {{WorkVelY, 75}, {WorkVelX, 102}}},
      {"T(-100) = -75", {floor5(0x05)}, {{WorkVelX, neg(-100)}}, {{WorkVelY, neg(-75)}}},
      {"a negative slope stores 1 - r: r = 5 gives -4", {floor5(0xFA)}, {{WorkVelX, 5}},
       {{WorkVelY, neg(-4)}, {ContactHalfSlope, neg(-3)}, {WorkVelX, 2}}},
      {"on a flipped surface the store is then 4, and no push", {floor5(0xFA, 2, 0x8010)}, {{WorkVelX, 5}},
       {{WorkVelY, 4}, {WorkVelX, 5}}},
      {"the second tables: factor 2, shift 0", {floor5(0x05)}, {{WorkVelX, 7}, {Work_0F19, 1}},
       {{WorkVelY, 14}}},
      {"code 8 under the second tables stores no vertical speed", {floor5(0x05)},
       {{WorkVelX, 7}, {Work_0F19, 1}, {WorkVelY, 33}, {kAttributes + 4, 0x0009}}, {{WorkVelY, 33}}},
      {"code 8 under the first tables stores", {floor5(0x05)}, {{WorkVelX, 8}, {WorkVelY, 33}, {kAttributes + 4, 8}},
       {{WorkVelY, 6}}},
      {"slope -27: no transfer, pushed by -13", {floor5(0xE5)}, {{WorkVelX, 40}, {WorkVelY, 77}},
       {{WorkVelX, 27}, {WorkVelY, 77}, {ContactHalfSlope, neg(-13)}}},
      {"slope 26: no transfer, pushed by 13", {floor5(0x1A)}, {{WorkVelX, 40}, {WorkVelY, 77}},
       {{WorkVelX, 53}, {WorkVelY, 77}}},
      {"slope 29: no velocity change", {floor5(0x1D)}, {{WorkVelX, 40}, {WorkVelY, 77}, {WorkContactState, 3}},
       {{WorkVelX, 40}, {WorkVelY, 77}, {WorkContactState, 0}, {Work_0F21, 0}}},
      {"slope -30: no velocity change", {floor5(0xE2)}, {{WorkVelX, 40}, {WorkVelY, 77}},
       {{WorkVelX, 40}, {WorkVelY, 77}}},
      {"slope 31 is steep: quartered and counted", {floor5(0x1F)}, {{WorkVelX, 40}, {WorkContactState, 3}},
       {{WorkVelX, 10}, {WorkContactState, 4}, {Work_0F21, 1}}},
      {"slope 28: r = 15 trims to 5", {floor5(0x1C)}, {{WorkVelY, 30}, {WorkVelX, 99}}, {{WorkVelX, 5}, {WorkVelY, 30}}},
      {"slope 28: r = 7 stays", {floor5(0x1C)}, {{WorkVelY, 14}}, {{WorkVelX, 7}}},
      {"slope 28: r = -4 gives 6", {floor5(0x1C)}, {{WorkVelY, neg(-8)}}, {{WorkVelX, 6}}},
      {"slope 28: r = -15 stays", {floor5(0x1C)}, {{WorkVelY, neg(-30)}}, {{WorkVelX, neg(-15)}}},
      {"slope -28: 1 - r, flipped negated", {floor5(0xE4, 2, 0x8010)}, {{WorkVelY, 30}},
       {{WorkVelX, 14}, {SlopeShiftedSpeed, 15}}},
      {"slope 28, second tables: shift 3, factor 5", {floor5(0x1C)}, {{WorkVelY, 80}, {Work_0F19, 1}},
       {{WorkVelX, 40}}},
      {"first pair: no velocity changes, the counts cleared", {{0, 2, 0x05, 0, 0x0010}},
       {{WorkVelX, 100}, {WorkVelY, 50}, {WorkContactState, 1}, {WorkAirFrames, 9}, {Work_0F4B, 3}, {WorkTwist, 2}},
       {{WorkVelX, 100}, {WorkVelY, 50}, {WorkContactState, 0}, {WorkAirFrames, 0}, {Work_0F4B, 3}, {WorkTwist, 2},
        {Work_0F53, 1}, {ContactEventFlag, 0}}},
      {"first pair on slope 28: no store", {{0, 2, 0x1C, 0, 0x0010}}, {{WorkVelX, 100}, {WorkVelY, 30}},
       {{WorkVelX, 100}}},
      {"RaceLoopState 0: the tilt words cleared", {floor5(0x1D)}, {{Work_0F4B, 3}, {WorkTwist, neg(-2)}},
       {{Work_0F4B, 0}, {WorkTwist, 0}}},
      {"RaceLoopState 1: the tilt words kept", {floor5(0x1D)}, {{Work_0F4B, 3}, {WorkTwist, neg(-2)}, {RaceLoopState, 1}},
       {{Work_0F4B, 3}, {WorkTwist, neg(-2)}}},
      {"point 0's surface flipped: the tilt words kept", {floor5(0x1D), {0, 0xA0, 0x11, 0, 0x8000}},
       {{Work_0F4B, 3}}, {{Work_0F4B, 3}}},
      {"below the limit of 9 without the first pair: ground", {floor5(0x1D)}, {{WorkContactState, 8}},
       {{ContactEventFlag, 0}, {WorkContactState, 0}}},
  });
}

// ---------------------------------------------------------------- [SECTION] the landing response

TEST_F(ResolveTest, LandingResponseTiltsSpinsAndTurnsTheVelocity) {
  // Landings on probe point 5 (limit 9) or point 0 (limit 2, the tilt kept).
  const Word air{WorkContactState, 9};
  // The first pair, points 0 and 1, lands from a count of 2; the other points need 9, and 8 is
  // still ground. Only the first pair keeps a new tilt without the hard-landing sound, so the tilt
  // sizes are tested through it.
  const Word first{WorkContactState, 2};
  // d is motion minus slope, modulo 62, after 62 is added to a negative angle: slope -10 becomes
  // 52, and motion 21 gives 21 - 52 + 62 = 31. At 0 and 31 the tilt decays; below 31 tilt and spin
  // are positive, above it negative. The spins fit speed / 4 + 1: 20 gives 6, 16 gives -5.
  // Rotation is the step's low six bits, and facing right 64 minus that, again in six bits: 24
  // gives 40, 0 gives 0. The sound needs 120 frames of flight; 119 are too few.
  check({
      {"landing on code 8: marked, the counts cleared, nothing else", {floor5(0x05)},
       {air, {WorkAirFrames, 200}, {kAttributes + 4, 0x0009}, {WorkVelX, 40}, {Work_0F4B, 3}},
       {{ContactEventFlag, 1}, {WorkContactState, 0}, {WorkAirFrames, 0}, {WorkVelX, 40}, {Work_0F4B, 3},
        {kMotionCalls, 0}, {WorkSpin, kUnset}}},
      {"landing on slope -28: the same", {floor5(0xE4)}, {air, {WorkVelX, 40}},
       {{ContactEventFlag, 1}, {WorkContactState, 0}, {WorkVelX, 40}, {kMotionCalls, 0}}},
      {"d = 0: both tilt words decay a step", {floor5(0x05)},
       {air, {kMotionAngleIn, 5}, {Work_0F4B, 3}, {WorkTwist, neg(-2)}, {WorkVelX, 40}, {WorkVelY, 9}},
       {{LandSlope, 5}, {LandMotion, 5}, {Work_0F4B, 2}, {WorkTwist, neg(-1)}, {kMotionCalls, 1}, {WorkVelX, 40},
        {WorkVelY, 9}, {WorkContactState, 0}, {WorkAirFrames, 0}, {WorkSpin, kUnset}, {ContactEventFlag, 1}}},
      {"d = 31: decay, from the other side", {floor5(0xF6)},
       {air, {kMotionAngleIn, 21}, {Work_0F4B, neg(-1)}, {WorkTwist, 1}},
       {{LandSlope, 52}, {LandMotion, 21}, {Work_0F4B, 0}, {WorkTwist, 0}}},
      {"d below 31 at speed 20: tilt 2, spin 6, then no sound: tilt 0", {floor5(0x05)},
       {air, {kMotionAngleIn, 9}, {WorkTravel, 20}, {WorkAirFrames, 119}},
       {{Work_0F4B, 0}, {WorkSpin, 6}, {kSoundTail, 0}}},
      {"a 120-frame flight at rotation 31: the sound, tilt 0", {floor5(0x05)},
       {air, {kMotionAngleIn, 9}, {WorkTravel, 20}, {WorkAirFrames, 120}, {Work_0F7B, 0x00DF}},
       {{Work_0F4B, 0}, {WorkSpin, 6}, {kSoundTail, 1}, {kSoundParam, 0x0017}, {kSoundCommand, 0x0002},
        {LandRotation, 31}, {WorkRotationStep, 31}, {WorkVelX, 0}}},
      {"a 120-frame flight at rotation 32: the tilt reversed, table $095C", {floor5(0x05)},
       {air, {kMotionAngleIn, 9}, {WorkTravel, 20}, {WorkAirFrames, 120}, {Work_0F7B, 0x0020}, {WorkVelX, 40}},
       {{Work_0F4B, neg(-1)}, {kSoundTail, 1}, {RotationTablePtr, RotationTable2}, {WorkVelX, neg(-40)}}},
      {"a flight on the second tables plays no sound", {floor5(0x05)},
       {air, {kMotionAngleIn, 9}, {WorkTravel, 20}, {WorkAirFrames, 500}, {Work_0F19, 1}},
       {{Work_0F4B, 0}, {kSoundTail, 0}}},
      {"d above 31, speed 16, negative spin", {floor5(0x05)},
       {air, {kMotionAngleIn, neg(-20)}, {WorkTravel, 16}},
       {{WorkSpin, neg(-5)}, {Work_0F4B, 0}}},
      {"first pair, d below 31, speed 100: tilt 2 kept, no spin", {{0, 2, 0x05, 0, 0x0010}},
       {first, {kMotionAngleIn, 9}, {WorkTravel, 100}},
       {{Work_0F4B, 2}, {WorkSpin, kUnset}, {Work_0F53, 1}}},
      {"first pair, d below 31, speed 2 at rotation 33: tilt 1", {{0, 2, 0x05, 0, 0x0010}},
       {first, {kMotionAngleIn, 9}, {WorkTravel, 2}, {Work_0F7B, 33}}, {{Work_0F4B, 1}}},
      {"first pair, speed 0 either side: tilt 1", {{0, 2, 0x05, 0, 0x0010}},
       {first, {kMotionAngleIn, neg(-20)}, {Work_0F7B, 40}}, {{Work_0F4B, 1}}},
      {"first pair, d above 31 slow at rotation 10: tilt -1", {{0, 2, 0x05, 0, 0x0010}},
       {first, {kMotionAngleIn, neg(-20)}, {Work_0F7B, 10}, {WorkTravel, 2}}, {{Work_0F4B, neg(-1)}}},
      {"first pair, d above 31 at speed 15: tilt -1", {{0, 2, 0x05, 0, 0x0010}},
       {first, {kMotionAngleIn, neg(-20)}, {Work_0F7B, 40}, {WorkTravel, 15}}, {{Work_0F4B, neg(-1)}}},
      {"first pair, d above 31 at speed 16: tilt -2", {{0, 2, 0x05, 0, 0x0010}},
       {first, {kMotionAngleIn, neg(-20)}, {Work_0F7B, 40}, {WorkTravel, 16}}, {{Work_0F4B, neg(-2)}}},
      {"first pair, d above 31 at speed 100: tilt -2", {{0, 2, 0x05, 0, 0x0010}},
       {first, {kMotionAngleIn, neg(-20)}, {Work_0F7B, 40}, {WorkTravel, 100}}, {{Work_0F4B, neg(-2)}}},
      {"facing right at rotation step 0: rotation 0, not 64", {{0, 2, 0x05, 0, 0x0010}},
       {first, {kMotionAngleIn, 9}, {WorkFacing, 1}, {Work_0F7B, 0x0040}, {WorkTravel, 2}},
       {{LandRotation, 0}, {Work_0F4B, 1}}},
      {"facing right at step 24: rotation 40", {{0, 2, 0x05, 0, 0x0010}},
       {first, {kMotionAngleIn, 9}, {WorkFacing, 1}, {Work_0F7B, 24}}, {{LandRotation, 40}}},
      {"a flipped contact clears the tilt and turns the slope", {{0, 2, 0x05, 0, 0x8010}},
       {first, {kMotionAngleIn, 9}, {WorkTravel, 100}},
       {{Work_0F4B, 0}, {ContactSlope, neg(-5)}, {Work_0F27, 0x0080}}},
      {"fraction $40 gives 50, whole $FF gives -100", {floor5(0x05)},
       {air, {kMotionAngleIn, 5}, {WorkVelY, 100}, {WorkVelX, 0}, {kTableIn, 0x1800}, {0x1828, 0x0040},
        {0x182C, 0xFF00}},
       {{WorkVelY, 50}, {WorkVelX, neg(-100)}, {LandSums, 50}, {LandSums + 2, neg(-100)}, {LandCoefficients, 0x0140},
        {LandCoefficients + 4, 0x00FF}}},
      {"pointer $FFFF: the counts cleared, no turn", {floor5(0x05)},
       {air, {kMotionAngleIn, 5}, {WorkVelX, 40}, {kTableIn, 0xFFFF}, {WorkAirFrames, 30}},
       {{WorkVelX, 40}, {WorkContactState, 0}, {WorkAirFrames, 0}, {RotationTablePtr, 0xFFFF}}},
      {"steering left against a rightward speed: slope -31 at most, table $095C", {floor5(0xE5)},
       {air, {kMotionAngleIn, neg(-27)}, {WorkVelX, 40}, {WorkPadDir, 0}},
       {{ContactSlope, neg(-31)}, {RotationTablePtr, RotationTable2}, {WorkVelX, neg(-40)}}},
      {"steering right against a leftward speed: slope 31 at most", {floor5(0x1B)},
       {air, {kMotionAngleIn, 27}, {WorkVelX, neg(-40)}, {WorkPadDir, 2}},
       {{ContactSlope, 31}, {RotationTablePtr, RotationTable2}, {WorkVelX, 40}}},
      {"right held against a rightward speed: no steering", {floor5(0x05)},
       {air, {kMotionAngleIn, 5}, {WorkVelX, 40}, {WorkPadDir, 2}},
       {{ContactSlope, 5}, {RotationTablePtr, RotationTable1}, {WorkVelX, 40}}},
      {"rider 1 with the effect word: table $056C", {floor5(0x05)},
       {air, {kMotionAngleIn, 5}, {WorkVelX, 40}, {FxKindStateOf(2), 1}},
       {{RotationTablePtr, RotationTable0}, {WorkVelX, 80}}},
      {"rider 2 without SaveRaceMode bit 3 keeps its table", {floor5(0x05)},
       {air, {kMotionAngleIn, 5}, {WorkVelX, 40}, {FxKindStateOf(2), 1}, {CurRider, 2}},
       {{RotationTablePtr, RotationTable1}, {WorkVelX, 40}}},
      {"rider 2 with SaveRaceMode bit 3: table $056C", {floor5(0x05)},
       {air, {kMotionAngleIn, 5}, {WorkVelX, 40}, {FxKindStateOf(2), 1}, {CurRider, 2}, {SaveRaceMode, 0x0008}},
       {{RotationTablePtr, RotationTable0}, {WorkVelX, 80}}},
  });
}

// The record of the fraction case: table $1800, record 5.
TEST_F(ResolveTest, TheRecordIsReadAtTheTablePlusEightTimesTheSlopeIndex) {
  // Negative slopes index 31 + |s|; each record's bytes go through the bus.
  for (int slope : {5, -5, 0, -27}) {
    SCOPED_TRACE(slope);
    // Slopes 0 to 31 take records 0 to 31 and slopes -1 to -31 take 32 to 62, which makes 63
    // records: -5 reads record 36 and -27 record 58.
    const unsigned i = slope >= 0 ? unsigned(slope) : unsigned(31 - slope);
    // Kept as a lambda because the comparison below has to lay the same state again. The motion
    // angle equals the slope, so d is 0 and the landing adds no tilt or spin; a contact count of 9
    // makes it a landing.
    const auto lay = [&] {
      prepare({"", {floor5(uint8_t(slope))}, {{WorkContactState, 9}, {kMotionAngleIn, uint16_t(slope)},
                                              {WorkVelX, 40}, {WorkVelY, 8}, {kTableIn, 0x1800}}, {}});
      // All other records are zero, so a read at a wrong index gives speed 0 instead of 24 and
      // -40. The 63 records end at $19F7, below the test's input words at $1E10.
      for (unsigned r = 0; r < 63; r++) record(0x1800, r, {{0, 0}, {0, 0}, {0, 0}, {0, 0}});
      record(0x1800, i, {{0, 3}, {0, 0}, {0, 0}, {0x80, 0}});  // vy x 3, vx x -128/128
    };
    boot();
    lay();
    ASSERT_EQ(run(row_call(kCyk_ResolveTrackContact)).result, 0u);
    EXPECT_EQ(word(WorkVelY), 24);
    EXPECT_EQ(word(WorkVelX), neg(-40));
    EXPECT_TRUE(alike(row_call(kCyk_ResolveTrackContact), lay));
  }
}

// ---------------------------------------------------------------- [SECTION] every row, yields

TEST_F(ResolveTest, EveryRowAlikeAndResumedFromEachBlockOfALandingAndAGroundFrame) {
  std::vector<FamilyRow> resolve;
  for (const FamilyRow& r : FAMILY_ROWS(GAME_FAMILY_TrackContact))
    if (std::string_view(r.name).starts_with("Cyk_ResolveTrackContact")) resolve.push_back(r);
  // Fails when the routine's set of rows changes or the name filter stops matching; without it an
  // empty list would compare nothing and pass.
  ASSERT_EQ(resolve.size(), 54u);
  // The floor at depth 2 beats the wall at depth 1, so the push is vertical. 130 frames pass the
  // sound's limit of 120, rotation 32 reverses the tilt, and pad 0 against speed 40 steers. The
  // expected words are empty because this case is compared between runs and never goes through
  // check().
  const Case landing{"a landing with sound, steering and a record",
                     {floor5(0x05), {2, 1, 0x03, 4, 0x0012}},
                     {{WorkContactState, 9}, {kMotionAngleIn, 9}, {WorkTravel, 20}, {WorkAirFrames, 130},
                      {Work_0F7B, 0x0020}, {WorkVelX, 40}, {WorkVelY, 9}, {WorkPadDir, 0}},
                     {}};
  // Speed 21 gives r = (21 >> 2) * 3 = 15, and the negative slope stores 1 - 15 = -14 as the
  // vertical speed.
  const Case ground{"a ground frame on slope -5",
                    {floor5(0xFB), {8, 1, 0x03, 3, 0x0012}},
                    {{WorkVelX, 21}, {WorkVelY, 9}, {Work_0F4B, 2}},
                    {}};
  // Takes the branch that the other two miss: the horizontal speed comes from the vertical one, 30
  // >> 1 = 15, trimmed to 5.
  const Case steep{"a ground frame on slope 28", {floor5(0x1C)}, {{WorkVelX, 21}, {WorkVelY, 30}}, {}};
  for (const Case* c : {&landing, &ground, &steep}) {
    SCOPED_TRACE(c->what);
    // The state is laid anew for each run of a row, since a run that yields and resumes must end
    // exactly like the unbroken one.
    const auto at = rows_alike(resolve, {.prepare = [&](const RowRun&) { prepare(*c); }});
    // A lower bound on the yields taken from the routine's entry, so a case that returned early
    // and skipped most blocks would fail here even if its runs agreed.
    EXPECT_GT(at.at("Cyk_ResolveTrackContact").yields, 40u);
  }
}

}  // namespace
