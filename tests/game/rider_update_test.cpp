// The per-frame racer update: the copies of each rider's words into the
// working record and back, which steps run for which rider in which frame
// and in which widths, native against the interpreter on the listing's
// bytes, and deadlines at every block of a two-rider update resumed to the
// unbroken end. Every callee is a recording stand-in.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/memory_map.h"
#include "game/race/rider_update.h"
#include "game/race/rider_update_listing.h"
#include "game/race/look_frames_listing.h"
#include "runtime/cpu_state.h"
#include "tests/support/family_rows.h"
#include "tests/support/game_fixture.h"

namespace {

constexpr uint16_t kStack = 0x1FF0;
constexpr uint64_t kStart = 1000;

// The stand-ins' log: per call the callee's letter and its P at entry, from
// kCallLog on (DP kLogPointer points at the next free byte).
constexpr uint16_t kCallLog = 0x1A00;
constexpr uint8_t kLogPointer = 0xE0;
// What the first callee of the copy fixture saw in the record.
constexpr uint16_t kSeen = 0x1B00;       // $0F09-$0FB8 as the first callee found them
constexpr uint16_t kSeenOther = 0x1C00;  // the working words beside the record, in kOutside order
// Nonzero: the last callee of the rider at this offset (+ 1) writes every field.
constexpr uint16_t kWriterFor = 0x1CF0;

// The callees: letter, address, long call, the widths they leave.
struct Callee {
  char letter;
  uint32_t addr;
  bool lng;
  const char* exit;
};
const Callee kCallees[] = {
    {'E', 0x8185B7, true, "rep #$20\n sep #$10\n"},  // Cyk_EndFrameUpdateLong
    {'T', 0x8182E2, true, "rep #$30\n"},             // Cyk_ApplyTileEffectLong
    {'U', 0x82A354, false, ""},                      // Cyk_UpdateTurnAround
    {'L', 0x829385, false, ""},                      // Cyk_UpdateLoop
    {'S', 0x829A42, false, "rep #$30\n"},            // Cyk_TrackStunts
    {'K', 0x82A01B, false, ""},                      // Cyk_UpdateSkidTimer
    {'P', 0x82A05D, false, "sep #$10\n"},            // Cyk_SetPushDir
    {'J', 0x82A8C2, false, ""},                      // Cyk_HandleJump
    {'D', 0x82A5F3, false, ""},                      // Cyk_DecayVelocityX
    {'F', 0x82A22B, false, ""},                      // Cyk_UpdateTurnFlag
    {'W', 0x82A498, false, "rep #$10\n"},            // Cyk_HandleTwistInput
    {'G', 0x829704, false, "sep #$20\n"},            // Cyk_UpdateTrackProgress
    {'A', 0x82A27C, false, "rep #$30\n"},            // Cyk_UpdateFastFlag
    {'R', 0x8298BE, false, "sep #$10\n"},            // Cyk_UpdateDriveAndCharge
    {'N', 0x82A0AB, false, "rep #$10\n"},            // Cyk_UpdateGroundLean
    {'V', 0x82A968, false, ""},                      // Cyk_ApplyGravity
    {'Y', 0x82A618, false, "sep #$10\n"},            // Cyk_ApplyVelocity
    {'M', 0x83ED2F, true, "rep #$10\n"},             // Rider_UpdateAnimFrameL
};

// The working record: field, rider 1's home, copied back.
struct Field {
  uint32_t field, home;
  bool out;
};
const Field kFields[] = {
    {0x0F09, 0x0E95, false}, {0x0F0B, 0x0E99, true},  {0x0F0D, 0x0B68, false}, {0x0F0F, 0x0321, false},
    {0x0F11, 0x0325, false}, {0x0F13, 0x0329, false}, {0x0F15, 0x032D, false}, {0x0F17, 0x0315, false},
    {0x0F19, 0x0B8D, true},  {0x0F1B, 0x0B91, true},  {0x0F1D, 0x0B95, true},  {0x0F1F, 0x0D37, true},
    {0x0F21, 0x04E7, false}, {0x0F23, 0x0B9D, true},  {0x0F25, 0x0BE1, true},  {0x0F27, 0x0B6C, false},
    {0x0F29, 0x0545, false}, {0x0F2B, 0x0E81, true},  {0x0F2D, 0x0E6D, true},  {0x0F2F, 0x0DDD, true},
    {0x0F31, 0x0BB9, true},  {0x0F33, 0x0BBD, true},  {0x0F35, 0x0BC1, true},  {0x0F37, 0x0E85, true},
    {0x0F39, 0x0BCD, true},  {0x0F3B, 0x0BC5, true},  {0x0F3D, 0x0D51, true},  {0x0F3F, 0x0DF1, true},
    {0x0F41, 0x0DF9, true},  {0x0F43, 0x0B99, true},  {0x0F45, 0x0549, true},  {0x0F47, 0x0BA1, true},
    {0x0F49, 0x04C7, true},  {0x0F4B, 0x0BAD, true},  {0x0F4D, 0x0BB1, true},  {0x0F4F, 0x0DE9, true},
    {0x0F51, 0x0DF5, true},  {0x0F53, 0x0BA5, false}, {0x0F55, 0x0BE5, true},  {0x0F57, 0x0DFD, true},
    {0x0F59, 0x0D4D, true},  {0x0F5B, 0x0D3B, true},  {0x0F5D, 0x0D1F, true},  {0x0F5F, 0x0D23, true},
    {0x0F61, 0x0D27, true},  {0x0F63, 0x7E211E, true}, {0x0F65, 0x7E2122, true}, {0x0F67, 0x7E2126, true},
    {0x0F69, 0x0BB5, true},  {0x0F6B, 0x0E79, true},  {0x0F6D, 0x0E75, true},  {0x0F6F, 0x0E7D, true},
    {0x0F71, 0x0BD1, true},  {0x0F73, 0x0D55, true},  {0x0F75, 0x0D65, true},  {0x0F77, 0x0DE3, true},
    {0x0F79, 0x0BD9, true},  {0x0F7B, 0x040D, true},  {0x0F7D, 0x0BC9, true},  {0x0F7F, 0x0E65, true},
    {0x0F81, 0x0E05, true},  {0x0F83, 0x0B5C, true},  {0x0F85, 0x0E01, true},  {0x0F87, 0x0D33, true},
    {0x0F89, 0x04BF, true},  {0x0F8B, 0x0BD5, true},  {0x0F8D, 0x0E69, true},  {0x0F8F, 0x0B64, true},
    {0x0F91, 0x0B54, true},  {0x0F93, 0x0B58, true},  {0x0F95, 0x0B60, true},  {0x0F97, 0x0FE9, true},
    {0x0F99, 0x0B70, true},  {0x0F9B, 0x0BDD, true},  {0x0F9D, 0x0DED, true},  {0x0F9F, 0x04B7, true},
    {0x0FA1, 0x04BB, true},  {0x0FA3, 0x0D2F, true},  {0x0FA9, 0x0FF1, false}, {0x0FAB, 0x0FBB, true},
    {0x0FAD, 0x0FBF, true},  {0x0FAF, 0x0FC3, true},  {0x0FB1, 0x0FC7, true},
};
// The working words beside the record.
const Field kOutside[] = {
    {RiderWorkX, 0x0411, true}, {RiderWorkY, 0x0415, true}, {0x0EE7, 0x04DB, false}, {0x0FD3, 0x0FD5, true},
    {0x0FD9, 0x0FDB, true},     {0x0FFD, 0x0FFF, true},     {0x11C7, 0x11C9, true},  {0x11CD, 0x11CF, true},
    {0x11D3, 0x11D5, true},     {0x11E7, 0x11E9, true},     {0x11ED, 0x11EF, true},  {0x1209, 0x120B, true},
    {0x120F, 0x1211, true},     {0x1215, 0x1217, true},     {0x1239, 0x1235, true},  {0x123B, 0x031D, false},
    {0x123D, 0x1241, true},     {0x123F, 0x1245, true},
};
// What the writer puts into a field, and what low RAM held before.
uint16_t written_value(uint32_t field) { return uint16_t(0xA000 ^ (field * 0x0101)); }
uint8_t old_byte(uint32_t a) { return uint8_t(0x37 + 13 * a + (a >> 9)); }

std::string hex4(uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "$%04X", unsigned(v & 0xFFFF));
  return b;
}
// A field's operand: direct page below $100.
std::string at(uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, v < 0x100 ? "$%02X" : "$%04X", unsigned(v));
  return b;
}

// A recording stand-in: the letter and P at entry into the log, then
// `body`, then the widths it leaves.
std::string recorder(const Callee& c, const std::string& body) {
  char head[160];
  std::snprintf(head, sizeof head,
                "php\n sep #$20\n pha\n lda #$%02X\n sta ($%02X)\n inc $%02X\n lda $02,s\n sta ($%02X)\n"
                " inc $%02X\n pla\n plp\n",
                unsigned(c.letter), kLogPointer, kLogPointer, kLogPointer, kLogPointer);
  return std::string(head) + body + c.exit + (c.lng ? "rtl" : "rts");
}

class RiderUpdateTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::race_rider_update::kListing);
    for (const Callee& c : kCallees) {
      std::string body;
      if (c.letter == 'E') body = snapshot();
      if (c.letter == 'M') body = writer();
      code(c.addr, recorder(c, body), Asm816Options{false, false, true});
    }
    boot();
  }

  // The first callee: the record and the words beside it as the copy-in
  // left them, for the rider kWriterFor names.
  static std::string snapshot() {
    std::string s = "php\n rep #$30\n pha\n phx\n phy\n lda $0FEF\n and #$00FF\n inc a\n cmp " +
                    hex4(kWriterFor) + "\n beq seen_go\n jmp seen_done\nseen_go:\n";
    s += " phb\n ldx #$0F09\n ldy #" + hex4(kSeen) + "\n lda #$00AF\n mvn $00,$00\n plb\n";
    for (size_t i = 0; i < std::size(kOutside); i++)
      s += " lda " + at(kOutside[i].field) + "\n sta " + hex4(kSeenOther + 2 * i) + "\n";
    s += " lda $0FEF\n sta " + hex4(kSeenOther + 0x40) + "\n";
    s += "seen_done:\n ply\n plx\n pla\n plp\n";
    return s;
  }
  // The last callee: for the rider kWriterFor names, every field and
  // working word gets written_value (the two bytes alone as bytes).
  static std::string writer() {
    std::string s = "php\n rep #$30\n pha\n lda $0FEF\n and #$00FF\n inc a\n cmp " + hex4(kWriterFor) +
                    "\n beq write_go\n jmp write_done\nwrite_go:\n";
    for (const Field& f : kFields) s += " lda #" + hex4(written_value(f.field)) + "\n sta " + hex4(f.field) + "\n";
    for (const Field& f : kOutside) s += " lda #" + hex4(written_value(f.field)) + "\n sta " + at(f.field) + "\n";
    s += " sep #$20\n lda #$5B\n sta $0FA5\n lda #$C6\n sta $0FA7\n rep #$20\n";
    s += "write_done:\n pla\n plp\n";
    return s;
  }

  // The race loop's state: D = 0, the log empty, low RAM holding old bytes.
  void race_state(uint8_t db) {
    for (uint32_t a = 0; a < 0x1A00; a++) wram(a) = old_byte(a);
    for (uint32_t a = 0x211E; a < 0x212A; a++) wram(a) = old_byte(a);
    wram(kLogPointer) = uint8_t(kCallLog);
    wram(kLogPointer + 1u) = uint8_t(kCallLog >> 8);
    cpu().D = 0;
    cpu().DB = db;
    cpu().S = kStack;
    at_master(kStart);
    set_p(0x00);
    cpu().A = 0x1234;
    cpu().X = 0x5678;
    cpu().Y = 0x9ABC;
  }
  void word(uint32_t a, uint16_t v) {
    wram(a) = uint8_t(v);
    wram(a + 1) = uint8_t(v >> 8);
  }
  uint16_t word(uint32_t a) const { return GameTest::wram16(a); }
  uint16_t old_word(uint32_t a) const { return uint16_t(old_byte(a) | old_byte(a + 1) << 8); }
  static uint32_t home(const Field& f, unsigned d) { return (f.home & 0xFFFF) + d; }  // bank $7E homes: $7E:211E up

  // The calls the log holds: "E/01 T/01 ...", m and x as digits.
  std::string calls() {
    std::string s;
    for (uint16_t a = kCallLog; a < word(kLogPointer); a += 2) {
      if (!s.empty()) s += ' ';
      const uint8_t p = wram(a + 1u);
      s += char(wram(a));
      s += '/';
      s += (p & 0x20) ? '1' : '0';
      s += (p & 0x10) ? '1' : '0';
    }
    return s;
  }

  GuestResult update() { return run(row_call(kRace_UpdateCyksLong, 3)); }
};

// ---------------------------------------------------------------- [SECTION] the copies

// One fixture per rider: every home holds an old value, the first callee
// notes what the copy-in put into the record, the last one writes every
// field. Exactly the "in, out" fields reach the rider's homes; the sprite
// bytes and Work_0FA7's low byte go where the rider's own copy-out puts
// them; the high bytes $0FA6, $0FA8 and $0FF0 keep their old values.
TEST_F(RiderUpdateTest, EachRiderGetsBackExactlyItsInOutFields) {
  const KitListing& l = listing::race_rider_update::kListing;
  static std::set<uint32_t> reached;
  static bool tracing = false;
  for (uint32_t i = 0; i < l.label_count; i++)
    on_instruction(l.labels[i].addr24, [](CpuState*, uint32_t pc) {
      if (tracing) reached.insert(pc);
    });
  for (unsigned d : {0u, 2u}) {
    SCOPED_TRACE(d ? "rider 2" : "rider 1");
    for (bool native : {true, false}) {
      SCOPED_TRACE(native ? "native" : "interpreted");
      boot();
      race_state(d ? 0x00 : 0x82);
      word(RaceScreenMode, 0);
      word(RaceFrameFlags, d ? 0x0100 : 0);  // rider 2 is updated for any nonzero word
      word(kWriterFor, uint16_t(d + 1));
      word(RiderHoldState, 0);
      word(RiderHoldState + 2u, 0);
      wram(RaceParity) = 1;
      const std::vector<uint8_t> before(&wram(0), &wram(0) + 0x2000);
      reached.clear();
      tracing = !native;
      ASSERT_EQ(run(Call{0x8289B5, native ? native_at(0x8289B5) : nullptr, 3}).result, 0u);
      tracing = false;
      EXPECT_EQ(cpu().P & 0x30, 0) << "returns with A, X and Y 16 bits wide";

      // What the copy-in gave the record and the words beside it.
      for (const Field& f : kFields) {
        const uint32_t h = home(f, d);
        EXPECT_EQ(word(kSeen + (f.field - 0x0F09)), old_word(h & 0xFFFF)) << "copy-in of $" << std::hex << f.field;
      }
      for (size_t i = 0; i < std::size(kOutside); i++)
        EXPECT_EQ(word(kSeenOther + 2 * unsigned(i)), old_word(home(kOutside[i], d)))
            << "copy-in of $" << std::hex << kOutside[i].field;
      EXPECT_EQ(wram(kSeen + 0x9C), old_byte(d ? RaceSpriteAttr99 : RaceSpriteAttr98)) << "WorkSpriteAttr";
      EXPECT_EQ(wram(kSeenOther + 0x40), d) << "CurRider";
      // The copy-out: this rider's homes.
      for (const Field* table : {&kFields[0], &kOutside[0]}) {
        const size_t n = table == kFields ? std::size(kFields) : std::size(kOutside);
        for (size_t i = 0; i < n; i++) {
          const Field& f = table[i];
          const uint32_t h = home(f, d);
          const uint16_t old = old_word(h & 0xFFFF);
          EXPECT_EQ(word(h), f.out ? written_value(f.field) : old) << "home $" << std::hex << h;
        }
      }
      if (!d) {
        EXPECT_EQ(wram(RaceSpriteAttr98), 0x5B);
        EXPECT_EQ(wram(RaceSpriteAttr97), 0x5B);
        EXPECT_EQ(wram(RaceSpriteAttr99), old_byte(RaceSpriteAttr99));
        EXPECT_EQ(wram(RaceSpriteAttr96), old_byte(RaceSpriteAttr96));
        EXPECT_EQ(wram(0x0FE3), 0xC6);
        EXPECT_EQ(wram(0x0FE5), old_byte(0x0FE5));
        // No rider-2 word changed, and no instruction of rider 2's copies ran.
        for (const Field* table : {&kFields[0], &kOutside[0]}) {
          const size_t n = table == kFields ? std::size(kFields) : std::size(kOutside);
          for (size_t i = 0; i < n; i++) {
            const uint32_t h = home(table[i], 2);
            if (h < 0x2000) {
              EXPECT_EQ(word(h), old_word(h)) << "rider 2's home $" << std::hex << h;
            }
          }
        }
        EXPECT_EQ(calls(), "E/01 T/01 U/00 L/10 S/10 K/00 P/00 J/01 D/01 F/01 W/01 G/00 A/10 R/00 N/01 V/00 Y/00 M/01")
            << "rider 1 alone";
        if (!native) {
          for (uint32_t pc : reached)
            EXPECT_TRUE(pc < 0x828EA5 || pc == 0x829384) << "rider 2's code at $" << std::hex << pc;
        }
      } else {
        EXPECT_EQ(wram(RaceSpriteAttr99), (0x5B & 0xF1) | 0x08);
        EXPECT_EQ(wram(RaceSpriteAttr96), (0x5B & 0xF1) | 0x08);
        EXPECT_EQ(wram(RaceSpriteAttr98), old_byte(RaceSpriteAttr98)) << "rider 1's own byte back";
        EXPECT_EQ(wram(RaceSpriteAttr97), old_byte(RaceSpriteAttr98));
        EXPECT_EQ(wram(0x0FE5), 0xC6);
        EXPECT_EQ(wram(0x0FE3), old_byte(0x0FA7)) << "rider 1's Work_0FA7 as its copy-in left it";
        // Rider 1's homes hold their old values again (the writer left rider 1 alone).
        for (const Field& f : kFields)
          if (f.home < 0x2000) {
            EXPECT_EQ(word(f.home), old_word(f.home)) << "rider 1's home $" << std::hex << f.home;
          }
      }
      for (uint16_t hi : {uint16_t(0x0FA6), uint16_t(0x0FA8), uint16_t(0x0FF0)})
        EXPECT_EQ(wram(hi), before[hi]) << "high byte $" << std::hex << hi;
    }
  }
}

// ---------------------------------------------------------------- [SECTION] which steps run

struct OrderRow {
  const char* what;
  bool two;           // RaceScreenMode nonzero
  uint8_t parity;     // byte $0302
  uint16_t hold[2];   // RiderHoldState words
  uint16_t stunt[2];  // the riders' Work_0F53 homes
  const char* calls;  // letter/m x, in order
};

// Rider 1: E T U, then the full set or the stunts alone, then A R N V Y, M.
#define R1_FULL "E/01 T/01 U/00 L/10 S/10 K/00 P/00 J/01 D/01 F/01 W/01 G/00 A/10 R/00 N/01 V/00 Y/00 M/01"
#define R1_PLAIN "E/01 T/01 U/00 A/10 R/00 N/01 V/00 Y/00 M/01"
#define R1_STUNTS "E/01 T/01 U/00 S/10 A/00 R/00 N/01 V/00 Y/00 M/01"
// Rider 2: E T, the full set or the stunts alone, then A U R N V Y, M.
#define R2_FULL "E/01 T/01 L/10 S/10 K/00 P/00 J/01 D/01 F/01 W/01 G/00 A/10 U/00 R/00 N/01 V/00 Y/00 M/01"
#define R2_PLAIN "E/01 T/01 A/10 U/00 R/00 N/01 V/00 Y/00 M/01"
#define R2_STUNTS "E/01 T/01 S/10 A/00 U/00 R/00 N/01 V/00 Y/00 M/01"
#define HELD "E/01 M/01"

const OrderRow kOrderRows[] = {
    {"one rider, parity 1: the full set", false, 1, {0, 0}, {0, 0}, R1_FULL},
    {"one rider, parity 0: no stunts", false, 0, {0, 0}, {0, 0}, R1_PLAIN},
    {"one rider, parity 0, Work_0F53 1: the stunts", false, 0, {0, 0}, {1, 0}, R1_STUNTS},
    {"one rider, parity 0, Work_0F53 $0100: its low byte alone counts", false, 0, {0, 0}, {0x0100, 0}, R1_PLAIN},
    {"one rider, parity 1, Work_0F53 1: the stunts once, in the full set", false, 1, {0, 0}, {1, 0}, R1_FULL},
    {"one rider held ($0001)", false, 1, {1, 0}, {1, 0}, HELD},
    {"one rider held ($0100): a word test", false, 0, {0x0100, 0}, {1, 0}, HELD},
    {"two riders, parity 1: rider 1 takes the full set", true, 1, {0, 0}, {0, 0}, R1_FULL " " R2_PLAIN},
    {"two riders, parity 0: rider 2 takes it", true, 0, {0, 0}, {0x0100, 0}, R1_PLAIN " " R2_FULL},
    {"two riders, parity 2: like 1", true, 2, {0, 0}, {0, 1}, R1_FULL " " R2_STUNTS},
    {"two riders, parity 0, rider 1 held", true, 0, {1, 0}, {1, 1}, HELD " " R2_FULL},
    {"two riders, parity 1, rider 2 held ($0100)", true, 1, {0, 0x0100}, {0, 1}, R1_FULL " " HELD},
    {"two riders, both held", true, 0, {1, 1}, {1, 1}, HELD " " HELD},
};

class RiderOrderTest : public RiderUpdateTest {
 protected:
  void prepare(const OrderRow& r) {
    race_state(0x00);
    word(RaceScreenMode, r.two ? 1 : 0);
    word(RaceFrameFlags, 0);
    word(kWriterFor, 0);
    wram(RaceParity) = r.parity;
    word(RiderHoldState, r.hold[0]);
    word(RiderHoldState + 2u, r.hold[1]);
    word(0x0BA5, r.stunt[0]);
    word(0x0BA7, r.stunt[1]);
  }
};

TEST_F(RiderOrderTest, StepsRunPerRiderParityHoldAndStuntWordInTheirWidths) {
  for (const OrderRow& r : kOrderRows) {
    SCOPED_TRACE(r.what);
    boot();
    prepare(r);
    ASSERT_EQ(update().result, 0u);
    EXPECT_EQ(calls(), r.calls);
    EXPECT_EQ(cpu().P & 0x30, 0);
    EXPECT_EQ(wram(RaceParity), r.parity) << "the parity is the race loop's to flip";
    EXPECT_TRUE(alike(row_call(kRace_UpdateCyksLong, 3), [&] { prepare(r); }));
  }
}

// Every row native against the interpreter on a two-rider update (with
// rider 1's full set), a yield at every block, and m or x set at an entry
// handing the call to the interpreter.
TEST_F(RiderOrderTest, EveryRowMatchesTheInterpreterAndYieldsAtEveryBlock) {
  const auto at = rows_alike(FAMILY_ROWS(GAME_FAMILY_RaceRiderUpdate), {.prepare = [&](const RowRun&) {
                               prepare(kOrderRows[9]);
                             }});
  const auto& body = at.at("Race_UpdateCyks");
  EXPECT_NE(body.lower_bound(0x829115), body.lower_bound(0x829385)) << "yields in rider 2's part";
  for (bool m8 : {true, false})
    for (bool x8 : {true, false}) {
      if (!m8 && !x8) continue;
      boot();
      prepare(kOrderRows[9]);
      widths(m8, x8);
      fallbacks().clear();
      ASSERT_EQ(run(Call{0x8289B5, Race_UpdateCyksLong, 3}).result, 0u);
      EXPECT_EQ(calls(), R1_FULL " " R2_STUNTS) << "m8 " << m8 << " x8 " << x8;
    }
}

// A deadline at the stub's first block yields with the stub's own address.
TEST_F(RiderOrderTest, ADeadlineAtTheStubResumesAtTheStub) {
  boot();
  prepare(kOrderRows[7]);
  const GuestResult g = run(row_call(kRace_UpdateCyksLong, 3, kStart));
  ASSERT_TRUE(g.yielded);
  EXPECT_EQ(g.resume_pc, 0x8289B5u);
  ASSERT_EQ(resume().result, 0u);
  EXPECT_EQ(calls(), R1_FULL " " R2_PLAIN);
}

// A stand-in race loop: per pass it flips the parity byte and the turn word
// as Race_Main does, marks the pass in the call log, updates the riders and
// steps the look-around, and notes both look frames. The full step set goes
// to rider 1 and rider 2 in turn, and each rider's look frame moves every
// second pass.
TEST_F(RiderOrderTest, ARaceLoopAlternatesTheFullSetAndTheLookSteps) {
  code(listing::race_look_frames::kListing);
  constexpr uint16_t kLookLog = 0x1C80;
  code(0x80F000, R"(
        rep #$30
        lda #$0004
        sta $F0                 ; passes
        lda #$1C80
        sta $F2                 ; the look log
Pass:   sep #$20
        lda #$01
        sec
        sbc $0302
        sta $0302               ; the parity byte, as the race loop flips it
        lda #$7C
        sta ($E0)               ; "|": a pass begins
        inc $E0
        lda #$00
        sta ($E0)
        inc $E0
        rep #$20
        lda #$0001
        sec
        sbc $0300
        sta $0300               ; the look-around's turn
        jsl $8289B5             ; Race_UpdateCyksLong
        sep #$10
        jsl $828337             ; Cyk_UpdateLookFramesLong
        rep #$30
        lda $0D43
        sta ($F2)
        inc $F2
        inc $F2
        lda $0D45
        sta ($F2)
        inc $F2
        inc $F2
        dec $F0
        bne Pass
        rtl
)",
       Asm816Options{true, true, true});
  boot();
  prepare(kOrderRows[7]);
  wram(RaceParity) = 0;
  word(RaceLoopState, 0);
  // Each rider out of the other's reach, looking at frame 40: the rest goal.
  word(RiderPosY, 100);
  word(RiderPosY + 2u, 1100);
  word(LookFrameState, 40);
  word(LookFrameState + 2u, 40);
  word(RiderTileState, 0);
  word(RiderTileState + 2u, 0);
  ASSERT_EQ(run(Call{0x80F000, nullptr, 3}).result, 0u);
  const std::string pass1 = "|/00 " R1_FULL " " R2_PLAIN, pass2 = "|/00 " R1_PLAIN " " R2_FULL;
  EXPECT_EQ(calls(), pass1 + " " + pass2 + " " + pass1 + " " + pass2);
  const uint16_t looks[4][2] = {{39, 40}, {39, 39}, {38, 39}, {38, 38}};
  for (unsigned pass = 0; pass < 4; pass++) {
    EXPECT_EQ(word(kLookLog + 4 * pass), looks[pass][0]) << "rider 1 after pass " << pass + 1;
    EXPECT_EQ(word(kLookLog + 4 * pass + 2), looks[pass][1]) << "rider 2 after pass " << pass + 1;
  }
}

}  // namespace
