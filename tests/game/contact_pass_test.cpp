// The contact pass, the pose contact points and the motion angle: the pass
// over a table of hold, halt, screen-mode and frame-flag states with
// stand-in contact routines that scribble every work word (only the "back"
// words reach the rider's home, ContactEventFlag its RiderContactEvent,
// nothing written when neither rider runs); the pose points over the
// records' edge cases against a model; the motion angle over its table;
// every row against the interpreter with a yield at every block.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "game/memory_map.h"
#include "game/race/contact_pass.h"
#include "game/race/contact_pass_listing.h"
#include "game/rom_tables.h"
#include "runtime/cpu_state.h"
#include "tests/support/family_rows.h"
#include "tests/support/game_fixture.h"

namespace {

// Which way each work word travels: "in" words are loaded from the rider's home before the contact
// routines run, "back" words are stored home after them. Most rows do both. $0F27, $0F45 and $0FA9
// are back only, so the copy-aside probe skips them.
struct Copy {
  uint16_t work, home;  // rider 1's home; rider 2's two bytes above
  bool in, back;
};
// The work area against the riders' words.
const Copy kCopies[] = {
    {0x0EE3, 0x04D3, true, true},  {0x0EE5, 0x04D7, true, true},  {0x0EE7, 0x04DB, true, true},
    {0x0F09, 0x0E95, true, true},  {0x0F0D, 0x0B68, true, true},  {0x0F17, 0x0315, true, false},
    {0x0F19, 0x0B8D, true, false}, {0x0F21, 0x04E7, true, true},  {0x0F27, 0x0B6C, false, true},
    {0x0F29, 0x0545, true, true},  {0x0F2F, 0x0DDD, true, false}, {0x0F37, 0x0E85, true, false},
    {0x0F45, 0x0549, false, true}, {0x0F47, 0x0BA1, true, false}, {0x0F49, 0x04C7, true, false},
    {0x0F4B, 0x0BAD, true, true},  {0x0F4D, 0x0BB1, true, true},  {0x0F53, 0x0BA5, true, true},
    {0x0F69, 0x0BB5, true, false}, {0x0F77, 0x0DE3, true, true},  {0x0F7B, 0x040D, true, false},
    {0x0F9F, 0x04B7, true, true},  {0x0FA1, 0x04BB, true, true},  {0x0FA3, 0x0D2F, true, true},
    {0x0FA9, 0x0FF1, false, true}, {0x0FAB, 0x0FBB, true, true},  {0x0FB5, 0x0FB7, true, true},
    {0x00A5, 0x0411, true, true},  {0x00A7, 0x0415, true, true},
};

// What a contact routine stand-in leaves in work word w while rider r (0 or
// 1) is processed.
uint16_t scribble(uint16_t w, int r) { return uint16_t((w ^ 0xC300) + 2 * r); }
// A rider's word before the pass.
uint16_t home_value(uint16_t a) { return uint16_t(a ^ 0x1234); }
// Adding CurRider makes the two riders' flags differ, $0100 and $0102, so an event stored for the
// wrong rider shows.
constexpr uint16_t kEvent = 0x0100;  // the stand-in's ContactEventFlag: $0100 + CurRider

constexpr uint16_t kProbeCalls = 0x1E00, kResolveCalls = 0x1E02, kProbeP = 0x1E04, kProbeRider = 0x1E06;

// PHP puts the caller's status byte on the stack before REP widens the registers, so "lda 1,s"
// reads the flags the probe was entered with; the AND drops the neighbouring stack byte that a
// 16-bit load brings along. $0FEF is CurRider, 0 or 2.
std::string probe_stand_in() {
  std::string s =
      "php\n rep #$30\n lda 1,s\n and #$00FF\n sta $1E04\n lda $0FEF\n sta $1E06\n inc $1E00\n";
  // Load-only words are overwritten too, so a pass that wrongly stored one of them home would be
  // caught.
  for (const Copy& c : kCopies) {
    char line[96];
    // Must give the same value as scribble(), whose 2 * r is CurRider here. Work word $0EE3 gets
    // $CDE3 for rider 1 and $CDE5 for rider 2.
    std::snprintf(line, sizeof line, " lda #$%04X\n clc\n adc $0FEF\n sta $%04X\n", unsigned(c.work ^ 0xC300),
                  unsigned(c.work));
    s += line;
  }
  // PLP gives the caller its register widths back; without it the code after the call would run
  // with 16-bit registers.
  return s + " plp\n rts\n";
}

class ContactTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::race_contact_pass::kListing);
    code(0x818B95, probe_stand_in(), Asm816Options{true, true});
    // Stands in for the second contact routine: leaves $0100 + CurRider in ContactEventFlag and
    // counts its calls in $1E02.
    code(0x818FB8, "php\n rep #$30\n lda #$0100\n clc\n adc $0FEF\n sta $126F\n inc $1E02\n plp\n rts",
         Asm816Options{true, true});
  }
  void w16(uint16_t a, uint16_t v) {
    wram(a) = uint8_t(v);
    wram(a + 1u) = uint8_t(v >> 8);
  }
  uint16_t word(uint16_t a) const { return wram16(a); }
  // The registers at entry. The stack starts at $1FF0, so return addresses fall in $1F00-$1FFF,
  // the one page the "nothing written" check leaves out; moving S means moving that gap. A, X and
  // Y get recognisable values, and tests that need other widths or registers set them after this
  // call.
  void race() {
    cpu().D = 0;
    cpu().DB = 0x82;
    cpu().S = 0x1FF0;
    set_p(0x00);
    widths(false, false);
    cpu().A = 0x1111;
    cpu().X = 0x2222;
    cpu().Y = 0x3333;
    at_master(7000);
  }
};

// ---------------------------------------------------------------- [SECTION] the pass

struct PassRow {
  const char* what;
  uint16_t hold1, halt1, hold2, halt2, mode, flags;
  // The riders expected to be processed.
  bool rider1, rider2;
};
// Rider 1 runs when both of its words, hold and halt, are zero. Rider 2 needs the same of its own
// words and also a nonzero screen mode or nonzero frame flags. The values $0100, $0200 and $8000
// check that whole 16-bit words are tested and not just their low bytes.
const PassRow kPassRows[] = {
    {"both free in split screen", 0, 0, 0, 0, 1, 0, true, true},
    {"rider 1 held, rider 2 free", 0x0001, 0, 0, 0, 1, 0, false, true},
    {"one view without frame flags: rider 1 only", 0, 0, 0, 0, 0, 0, true, false},
    {"one view with frame flags: both", 0, 0, 0, 0, 0, 0x0008, true, true},
    {"screen mode in its high byte: both", 0, 0, 0, 0, 0x0100, 0, true, true},
    {"rider 1's halt word in its high byte only", 0, 0x0100, 0, 0, 1, 0, false, true},
    {"rider 2 halted", 0, 0, 0, 0x0001, 1, 0x0008, true, false},
    {"rider 2 held by $8000", 0, 0, 0x8000, 0, 1, 0, true, false},
    {"rider 2 held in one view without flags", 0, 0, 0x0001, 0, 0, 0, true, false},
    {"neither: rider 1 held, one view, no flags", 0x0200, 0, 0, 0, 0, 0, false, false},
    {"neither: both halted", 0, 0x0001, 0, 0x8000, 1, 1, false, false},
};

TEST_F(ContactTest, ThePassCopiesOnlyTheBackWordsHomeForTheRidersThatRun) {
  for (const PassRow& r : kPassRows) {
    SCOPED_TRACE(r.what);
    // Every word starts with a value that tells where it came from: homes hold their address XOR
    // $1234, so a copy from or to a wrong home is visible. CurRider starts as $4444, so the pass
    // has to set it itself. It is a lambda because alike() needs the same starting state.
    const auto prepare = [&] {
      race();
      for (const Copy& c : kCopies) {
        w16(c.work, 0x7777);
        for (int n = 0; n < 2; n++) w16(uint16_t(c.home + 2 * n), home_value(uint16_t(c.home + 2 * n)));
      }
      for (int n = 0; n < 2; n++) w16(uint16_t(RiderContactEvent + 2 * n), 0x5555);
      w16(ContactEventFlag, 0x6666);
      w16(CurRider, 0x4444);
      w16(RiderPhysicsHold, r.hold1);
      w16(RiderHoldState, r.halt1);
      w16(RiderPhysicsHold + 2, r.hold2);
      w16(RiderHoldState + 2, r.halt2);
      w16(RaceScreenMode, r.mode);
      w16(RaceFrameFlags, r.flags);
    };
    boot();
    prepare();
    const GuestState before = capture();
    ASSERT_EQ(run(row_call(kCyk_UpdatePhysicsBothLong, 3)).result, 0u);
    EXPECT_EQ(cpu().P & 0x30, 0) << "m = x = 0 on return";
    const int runs = int(r.rider1) + int(r.rider2);
    EXPECT_EQ(word(kProbeCalls), runs);
    EXPECT_EQ(word(kResolveCalls), runs);
    if (!runs) {
      // Nothing written but the call's return address on the stack.
      GuestState after = capture();
      for (uint32_t a = 0; a < 0x1F00; a++) ASSERT_EQ(after.wram[a], before.wram[a]) << "wram $" << std::hex << a;
      for (uint32_t a = 0x2000; a < after.wram.size(); a++) ASSERT_EQ(after.wram[a], before.wram[a]) << std::hex << a;
      continue;
    }
    // Rider 1 is processed first, so CurRider and the work area end with rider 2's values whenever
    // rider 2 ran.
    const int last = r.rider2 ? 1 : 0;
    EXPECT_EQ(word(CurRider), 2 * last);
    EXPECT_EQ(word(kProbeRider), 2 * last);
    EXPECT_EQ(word(kProbeP) & 0x30, 0x20) << "the probe entered as the pose points left it: m = 1, x = 0";
    for (int n = 0; n < 2; n++) {
      const bool ran = n ? r.rider2 : r.rider1;
      SCOPED_TRACE(n ? "rider 2" : "rider 1");
      for (const Copy& c : kCopies) {
        const uint16_t home = uint16_t(c.home + 2 * n);
        // For work $0EE3, rider 1's home $04D3 ends as $CDE3 and rider 2's $04D5 as $CDE5. A
        // load-only home such as $0315 keeps $1121, and so does every home of a rider that did not
        // run keep its own start value.
        const uint16_t want = ran && c.back ? scribble(c.work, n) : home_value(home);
        EXPECT_EQ(word(home), want) << "home $" << std::hex << home << " of work $" << c.work;
      }
      EXPECT_EQ(word(uint16_t(RiderContactEvent + 2 * n)), ran ? uint16_t(kEvent + 2 * n) : 0x5555);
      if (ran) {
        // Word $00 holds point 0 of the last rider processed. Comparing both riders with it relies
        // on both frames giving the same first point; this test puts no pose records in ROM.
        EXPECT_EQ(word(uint16_t(RiderPoseAnchor + 2 * n)), word(0x00)) << "the pose anchor of the rider";
      }
    }
    // Load-only words keep what the last run's contact routines left.
    for (const Copy& c : kCopies) EXPECT_EQ(word(c.work), scribble(c.work, last)) << std::hex << c.work;
    EXPECT_TRUE(alike(row_call(kCyk_UpdatePhysicsBothLong, 3), prepare));
  }
}

// The work area as each rider's pass loads it, seen by the probe: a probe
// that copies the work words aside.
TEST_F(ContactTest, EachRunLoadsItsRidersWords) {
  // X becomes the rider's offset, 0 or 2, so the two runs store side by side and the second does
  // not overwrite the first.
  std::string copy = "php\n rep #$30\n lda $0FEF\n tax\n";
  int slot = 0;
  for (const Copy& c : kCopies) {
    if (!c.in) continue;
    char line[80];
    // Four bytes per loaded word: rider 1's value at $1C00 + 4 * slot, rider 2's two bytes above.
    // The 26 loaded words end at $1C67.
    std::snprintf(line, sizeof line, " lda $%04X\n sta $%04X,x\n", unsigned(c.work), unsigned(0x1C00 + 4 * slot));
    copy += line;
    slot++;
  }
  // Replaces the probe that SetUp placed at this address.
  code(0x818B95, copy + " plp\n rts\n", Asm816Options{true, true});
  boot();
  race();
  for (const Copy& c : kCopies)
    for (int n = 0; n < 2; n++) w16(uint16_t(c.home + 2 * n), home_value(uint16_t(c.home + 2 * n)));
  // A nonzero screen mode lets rider 2 run as well.
  w16(RaceScreenMode, 1);
  ASSERT_EQ(run(row_call(kCyk_UpdatePhysicsBothLong, 3)).result, 0u);
  // The count restarts and skips the same rows as above; otherwise slots and work words would no
  // longer line up.
  slot = 0;
  for (const Copy& c : kCopies) {
    if (!c.in) continue;
    for (int n = 0; n < 2; n++)
      EXPECT_EQ(word(uint16_t(0x1C00 + 4 * slot + 2 * n)), home_value(uint16_t(c.home + 2 * n)))
          << "work $" << std::hex << c.work << " rider " << n + 1;
    slot++;
  }
}

// ---------------------------------------------------------------- [SECTION] pose contact points

struct Pose {
  uint16_t frame;
  // Bytes 0-1 are point 0 (x, y), 2-3 point 1, 4-5 the base added to the shape's points. The low
  // four bits of byte 6 and all of byte 7 form the shape number.
  std::array<uint8_t, 8> record;
  // Only the low byte counts: $0100 does not mirror.
  uint16_t mirror;  // $0F47
  uint16_t rider;   // CurRider
};
// The offset is kept to 16 bits, so frames repeat every $2000. Frame $1000 gives $8000, the start
// of bank $22; frame $0FFF gives $7FF8, which is $21:FFF8; frame $2000 wraps to frame 0's record.
uint32_t record_at(uint16_t frame) {
  const uint16_t o = uint16_t(frame * 8);
  return o >= 0x8000 ? 0x228000u + (o - 0x8000u) : 0x218000u + o;
}
// Varies with both the shape and the index, cut to 8 bits, so a wrong shape or a swapped byte
// shows. Shape 5, byte 0 is $11 + $0F = $20.
uint8_t shape_byte(unsigned shape, unsigned i) { return uint8_t(0x11 * (i + 1) + shape * 3); }

TEST_F(ContactTest, PosePointsFollowTheRecordAndItsShape) {
  const Pose poses[] = {
      {0x0000, {0x01, 0x02, 0x03, 0x04, 0x10, 0x20, 0x00, 0x05}, 0, 0},
      {0x1000, {0x30, 0x40, 0xFA, 0x50, 0xF0, 0x08, 0x01, 0x22}, 0, 2},   // record at $22:8000
      {0x0FFF, {0x30, 0x41, 0x00, 0x00, 0x00, 0x00, 0xF3, 0x07}, 1, 0},   // $21:FFF8, shape $307
      {0x2000, {0x30, 0x41, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}, 0, 0},   // like frame 0
      {0x3000, {0x30, 0x41, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}, 0xFF, 2}, // like $1000
      {0x0123, {0x08, 0x09, 0x2F, 0x00, 0x80, 0x80, 0x0F, 0xFF}, 0x0100, 0},  // $0100: no mirror
  };
  // Frames $2000 and $3000 share records with $0000 and $1000, so each pose writes its record and
  // runs before the next one overwrites it.
  for (const Pose& p : poses) {
    SCOPED_TRACE(testing::Message() << "frame $" << std::hex << p.frame);
    for (unsigned i = 0; i < 8; i++) rom().put8((record_at(p.frame) + i) & 0x7FFFFF, p.record[i]);
    // The upper half of byte 6 is ignored: $F3 and $07 select shape $307.
    const unsigned shape = unsigned(p.record[6] & 0x0F) << 8 | p.record[7];
    // A shape is 16 bytes, eight (x, y) pairs for points 2 to 9.
    for (unsigned i = 0; i < 16; i++) rom().put8((PoseShapeTable + shape * 16 + i) & 0x7FFFFF, shape_byte(shape, i));
    const auto prepare = [&] {
      race();
      w16(0x0F7B, p.frame);
      w16(0x0F47, p.mirror);
      w16(CurRider, p.rider);
      // Both riders' anchors are marked, so a store to the other rider's word is noticed.
      w16(RiderPoseAnchor, 0x9999);
      w16(RiderPoseAnchor + 2, 0x9999);
    };
    boot();
    prepare();
    ASSERT_EQ(run(row_call(kRider_LoadPoseOffsets)).result, 0u);
    // The model: points 0-1 from the record, 2-9 the shape at the base.
    const bool mirror = (p.mirror & 0xFF) != 0;
    for (unsigned k = 0; k < 10; k++) {
      // The order matters: add the base, then mirror, then shift by 8, each cut to 8 bits. Shape
      // 5's first x is $20 + $10 = $30, shifted to $38. In the mirrored $0FFF pose, point 1's x of
      // 0 becomes $2F, then $37. The y bytes get the base at most.
      uint8_t x = k < 2 ? p.record[2 * k] : uint8_t(shape_byte(shape, 2 * (k - 2)) + p.record[4]);
      const uint8_t y = k < 2 ? p.record[2 * k + 1] : uint8_t(shape_byte(shape, 2 * (k - 2) + 1) + p.record[5]);
      if (mirror) x = uint8_t(0x2F - x);
      x = uint8_t(x + 8);
      EXPECT_EQ(wram(2 * k), x) << "x of point " << k;
      EXPECT_EQ(wram(2 * k + 1), y) << "y of point " << k;
    }
    EXPECT_EQ(wram(0x17), p.record[4]);
    EXPECT_EQ(wram(0x18), p.record[5]);
    // $19-$1B are left holding the 24-bit pointer $80:BC9F, whose low word is also left in X.
    EXPECT_EQ(wram(0x19), 0x9F);
    EXPECT_EQ(wram(0x1A), 0xBC);
    EXPECT_EQ(wram(0x1B), 0x80);
    EXPECT_EQ(word(0x28), uint16_t(shape * 16));
    EXPECT_EQ(word(uint16_t(RiderPoseAnchor + p.rider)), word(0x00));
    EXPECT_EQ(word(uint16_t(RiderPoseAnchor + (2 - p.rider))), 0x9999);
    EXPECT_EQ(cpu().P & 0x30, 0x20) << "m = 1, x = 0";
    EXPECT_EQ(cpu().DB, 0x00);
    EXPECT_EQ(cpu().Y, p.rider);
    EXPECT_EQ(cpu().X, 0xBC9F);
    // The high byte of A is point 0's y, the low byte is zero.
    EXPECT_EQ(cpu().A, uint16_t(wram(0x01) << 8));
    EXPECT_TRUE(alike(row_call(kRider_LoadPoseOffsets), prepare));
  }
}

// The wrap cases of the mirror and the shift, and the base.
TEST_F(ContactTest, PosePointBytesWrap) {
  // Point 0: x $30 mirrored -> $FF -> $07; point 1: x $FA; shape x $20 on
  // base $F0 -> $10.
  for (unsigned i = 0; i < 8; i++)
    rom().put8((record_at(5) + i) & 0x7FFFFF, std::array<uint8_t, 8>{0x30, 0, 0xFA, 0, 0xF0, 0, 0, 9}[i]);
  // Only the x of point 2 is needed: shape 9's first byte.
  rom().put8((PoseShapeTable + 9 * 16) & 0x7FFFFF, 0x20);
  for (uint16_t mirror : {uint16_t(0), uint16_t(1)}) {
    boot();
    race();
    w16(0x0F7B, 5);
    w16(0x0F47, mirror);
    ASSERT_EQ(run(row_call(kRider_LoadPoseOffsets)).result, 0u);
    // Unmirrored, $30 + 8 is $38.
    EXPECT_EQ(wram(0x00), mirror ? 0x07 : 0x38);
    // $FA + 8 wraps to $02; mirrored, $2F - $FA wraps to $35 and the shift gives $3D.
    EXPECT_EQ(wram(0x02), mirror ? 0x3D : 0x02);
    // The base is added before the mirror: $20 + $F0 wraps to $10, then $18 plain, or $1F and $27
    // mirrored.
    EXPECT_EQ(wram(0x04), mirror ? 0x27 : 0x18);
  }
}

// ---------------------------------------------------------------- [SECTION] the motion angle

TEST_F(ContactTest, MotionAngleOverItsTable) {
  struct Case {
    const char* what;
    // The position in $00A5 and $00A7 minus MotionRefX and MotionRefY.
    int dx, dy;
    // The angle to start from, in $002A; the routine also returns it in A.
    int16_t contact;
    uint16_t f53, code;
    int16_t angle;
    // $FFFF in exactly those rows where the count stays at the starting angle and $0F53 is 0.
    uint16_t pointer;
    // Moves from the starting angle in fives: the "d 12" row goes from 8 to 18 on its way to 20.
    int16_t count;    // $0250 after
    // Half of |dy| in the flatter rows, 12 giving 6. In the steep ones dx is taken off until the
    // result is negative: 25 - 10 - 10 - 10 = -5.
    int16_t reduced;  // $0252 after
  };
  // Without usable vertical motion the angle is 4 from a start of 0, but a start of 9 stays 9. The
  // pairs with $0F53 set repeat a motion to show that this word and the contact code change the
  // pointer and leave the angle alone.
  const Case cases[] = {
      {"no motion", 0, 0, 0, 0, 0, 4, 0xFFFF, 0, 0},
      {"no motion, angle above", 0, 0, 9, 0, 0, 9, 0xFFFF, 9, 0},
      {"pure horizontal", 50, 0, 0, 0, 0, 4, 0xFFFF, 0, 0},
      {"pure vertical", 0, 20, 0, 0, 0, 31, 0x095C, 20, 10},
      {"|dy| = 1", 0, 1, 0, 0, 0, 4, 0xFFFF, 0, 0},
      {"dx 10 dy 10: class 8", 10, 10, 0, 0, 0, 8, 0x0764, 5, 5},
      {"dx 10 dy 30: class 20", 10, 30, 0, 0, 0, 20, 0x095C, 15, -5},
      {"dx -10 dy 30: counted down", -10, 30, 0, 0, 0, 0, 0x095C, -15, -5},
      {"dx 10 dy -30: the smaller", 10, -30, 0, 0, 0, -20, 0x095C, 15, -5},
      {"angle equal to the target", 10, 10, 8, 0, 0, 8, 0xFFFF, 8, 5},
      {"equal, $0F53 set", 10, 10, 8, 1, 0, 8, 0x0764, 8, 5},
      {"target 12 from 0", 10, 12, 0, 0, 0, 12, 0x095C, 10, 6},
      {"$0F53 set, code 8", 10, 30, 0, 1, 8, 20, 0x0764, 15, -5},
      {"$0F53 set, d 20", 10, 30, 0, 1, 3, 20, 0x095C, 15, -5},
      {"$0F53 set, d 12", 10, 30, 8, 1, 3, 20, 0x0764, 18, -5},
      {"steep n = 2", 10, 50, 24, 0, 0, 24, 0xFFFF, 24, -5},
      {"steep n = 3", 10, 70, 0, 0, 0, 28, 0x095C, 20, -5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto prepare = [&] {
      race();
      // Entered with 8-bit index registers and left with 16-bit ones, so X and Y get values that
      // fit in a byte and must come back unchanged.
      widths(false, true);
      cpu().X = 0x22;
      cpu().Y = 0x33;
      // The references lie far from zero, so a negative difference does not wrap the position: dx
      // -10 gives $3FF6.
      w16(0x00A5, uint16_t(0x4000 + c.dx));
      w16(0x00A7, uint16_t(0x3000 + c.dy));
      w16(MotionRefX, 0x4000);
      w16(MotionRefY, 0x3000);
      w16(0x002A, uint16_t(c.contact));
      w16(0x0F53, c.f53);
      w16(TrackContactCode, c.code);
    };
    boot();
    prepare();
    ASSERT_EQ(run(row_call(kRider_CalcMotionAngle)).result, 0u);
    EXPECT_EQ(int16_t(word(MotionAngle)), c.angle);
    EXPECT_EQ(word(RotationTablePtr), c.pointer);
    EXPECT_EQ(int16_t(word(MotionScratch)), c.count);
    EXPECT_EQ(int16_t(word(MotionScratch + 2)), c.reduced);
    EXPECT_EQ(cpu().A, uint16_t(c.contact));
    EXPECT_EQ(cpu().X, 0x22);
    EXPECT_EQ(cpu().Y, 0x33);
    EXPECT_EQ(cpu().P & 0x30, 0) << "returns with x = 0";
    EXPECT_TRUE(alike(row_call(kRider_CalcMotionAngle), prepare));
  }
}

// ---------------------------------------------------------------- [SECTION] every row, yields

TEST_F(ContactTest, EveryRowMatchesTheInterpreterAndResumesFromEveryBlock) {
  for (unsigned i = 0; i < 8; i++) rom().put8((record_at(0x0123) + i) & 0x7FFFFF, uint8_t(0x35 + 7 * i));
  // Each row of the family starts from this one state with its own register widths, so it must
  // suit the whole pass as well as the pose and angle routines entered directly.
  const auto at = rows_alike(FAMILY_ROWS(GAME_FAMILY_RaceContactPass), {.prepare = [&](const RowRun& r) {
                               race();
                               widths(r.m8, r.x8);
                               for (const Copy& c : kCopies)
                                 for (int n = 0; n < 2; n++)
                                   w16(uint16_t(c.home + 2 * n), home_value(uint16_t(c.home + 2 * n)));
                               w16(RaceScreenMode, 1);
                               // The pass takes each rider's frame from here; the next store to
                               // $0F7B serves rows that start past that load.
                               w16(RiderPoseFrame, 0x0123);
                               w16(RiderPoseFrame + 2, 0x0123);
                               w16(0x0F7B, 0x0123);
                               w16(0x0F47, 1);
                               // A motion of 16 across and -32 down from the references, nonzero
                               // on both axes so the angle routine does not take its early way
                               // out.
                               w16(0x00A5, 0x4010);
                               w16(0x00A7, 0x2FE0);
                               w16(MotionRefX, 0x4000);
                               w16(MotionRefY, 0x3000);
                               w16(0x002A, 3);
                             }});
  // Guards the comparison itself: with too few yields, the resumed runs would prove little.
  EXPECT_GT(at.at("Cyk_UpdatePhysicsBoth").yields, 5u);
  EXPECT_GT(at.at("Rider_CalcMotionAngle").yields, 15u);
}

}  // namespace
