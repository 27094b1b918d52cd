// The text and name copy helpers on a synthetic ROM and save RAM: the
// character classes, the two text copies' endings, the four name copies
// through the work-RAM block move; native against the interpreter on the
// listing's bytes, from both banks.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/text/copy_helpers.h"
#include "game/text/copy_helpers_listing.h"
#include "runtime/cpu_state.h"
#include "tests/support/game_fixture.h"

namespace {

constexpr uint16_t kSource = 0x1000, kDest = 0x1100;  // work-RAM buffers (through DB)

// Builds synthetic ROM tables and save RAM whose bytes follow simple formulas, so each test
// computes its expected output instead of reading it back. The setup lambdas passed to
// differential() refill buffers and registers before a call.
class TextHelpersTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::text_copy_helpers::kListing);
    // 37 is odd, so all 256 codes get distinct class bytes, and bit 7 comes out both ways among
    // the codes tested.
    for (int c = 0; c < 256; c++) rom().put8(CharClassTable + c, uint8_t(c * 37 + 11));
    // Track and tour names in bank $83, their pointer words in the tables.
    for (int n = 0; n < 50; n++) {
      // Records lie back to back, and the same offset in neighbouring names differs by one, so a
      // wrong index shows. Track 49 starts at $C310 with byte $71.
      const uint16_t at = uint16_t(0xC000 + 16 * n);
      rom().put16(TrackNamePtrTable + 2 * n, at);
      for (int i = 0; i < 16; i++) rom().put8(0x830000 | uint16_t(at + i), uint8_t(0x40 + n + i));
    }
    for (int n = 0; n < 10; n++) {
      const uint16_t at = uint16_t(0xD000 + 19 * n);
      rom().put16(TourNamePtrTable + 2 * n, at);
      for (int i = 0; i < 19; i++) rom().put8(0x830000 | uint16_t(at + i), uint8_t(0x80 + n + i));
    }
    boot();
  }
  // widths() must come first: set_p keeps the M and X bits it left and replaces the rest. flags
  // must therefore leave $30 clear. With m8 and flags $C3, P becomes $E3.
  void regs(bool m8, uint16_t a, uint16_t x, uint16_t y, uint8_t db, uint8_t flags) {
    widths(m8, false);
    set_p(uint8_t((cpu().P & 0x30) | flags));
    cpu().A = a;
    cpu().X = x;
    cpu().Y = y;
    cpu().DB = db;
  }
  void text(const std::vector<uint8_t>& bytes) {
    for (size_t i = 0; i < 0x40; i++) wram(kSource + i) = i < bytes.size() ? bytes[i] : 0xEE;
    for (size_t i = 0; i < 0x40; i++) wram(kDest + i) = 0x99;
  }
  // Collects bytes up to the first remaining $99 filler, so a copied $99 would cut the result
  // short; no case uses one.
  std::vector<uint8_t> written() {
    std::vector<uint8_t> v;
    for (int i = 0; i < 0x40 && wram(kDest + i) != 0x99; i++) v.push_back(wram(kDest + i));
    return v;
  }
  void save_ram() {
    for (uint32_t i = 0; i < 0x400; i++) g_sram[i] = uint8_t(i * 7 + 3);
    // An MVN instruction followed by RTL. Its bank operands, destination first, start as $11 and
    // $22, values no name copy should leave there.
    poke(RamMvnStub, {0x54, 0x11, 0x22, 0x6B});
  }
};

TEST_F(TextHelpersTest, TheCharacterClassIsTheTableByteWithZFromItsBit7) {
  for (int c : {0x00, 0x01, 0x20, 0x41, 0x7F, 0xFF}) {
    for (uint8_t db : {0x00, 0x80}) {
      SCOPED_TRACE(testing::Message() << std::hex << "code $" << c << ", DB $" << int(db));
      const uint8_t cls = uint8_t(c * 37 + 11);
      for (bool fast : {false, true}) {
        // Flags $41 set only V and C. Both must survive the call, while N has to be raised by the
        // routine itself.
        ASSERT_TRUE(differential(native_call(fast ? 0x808C41u : 0x008C41u),
                                 [&] { regs(true, uint16_t(c), 0x8123, 0x4567, db, 0x41); }));
        EXPECT_EQ(cpu().A, cls);
        // Z is the inverse of bit 7: code $20 gives class $AB and Z 0, code $41 gives $70 and Z 1.
        EXPECT_EQ(cpu().flag_z, cls & 0x80 ? 0 : 1);
        EXPECT_EQ(cpu().flag_n, 1);  // from the restored X
        EXPECT_EQ(cpu().flag_c, 1);
        EXPECT_EQ(cpu().flag_v, 1);
        EXPECT_EQ(cpu().X, 0x8123);
        EXPECT_EQ(cpu().Y, 0x4567);
      }
    }
  }
}

TEST_F(TextHelpersTest, TheTextCopiesEndWhereTheySayAndKeepAAndP) {
  struct Case {
    const char* what;
    bool strip;
    std::vector<uint8_t> source, copied;
    // How far X and Y advance, end byte included. Dropped underscores count for X alone: three of
    // them, two digits and $FF give 6 and 3.
    int x_on, y_on;
  };
  const Case cases[] = {
      {"a word ends at a space, which is copied", false, {0x20, 0x41, 0xFF}, {0x20}, 1, 1},
      {"a word ends at an underscore", false, {0x41, 0x42, 0x5F, 0x43, 0x44, 0xFF}, {0x41, 0x42, 0x5F}, 3, 3},
      {"a word ends at the end byte", false, {0x41, 0x42, 0xFF, 0x20}, {0x41, 0x42, 0xFF}, 3, 3},
      {"leading underscores dropped", true, {0x5F, 0x5F, 0x5F, 0x31, 0x32, 0xFF}, {0x31, 0x32, 0xFF}, 6, 3},
      {"every underscore dropped", true, {0x31, 0x5F, 0x32, 0x20, 0x5F, 0xFF}, {0x31, 0x32, 0x20, 0xFF}, 6, 4},
      {"only the end", true, {0xFF}, {0xFF}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool fast : {false, true}) {
      const uint32_t entry = (c.strip ? 0x00935Eu : 0x00933Cu) | (fast ? 0x800000u : 0u);
      ASSERT_TRUE(differential(native_call(entry), [&] {
        text(c.source);
        // The word copy runs with 8-bit A and the stripping copy with 16-bit A; the whole of $A55A
        // must survive either way.
        regs(!c.strip, 0xA55A, kSource, kDest, 0x00, 0xC3);
      }));
      EXPECT_EQ(written(), c.copied);
      EXPECT_EQ(cpu().X, kSource + c.x_on);
      EXPECT_EQ(cpu().Y, kDest + c.y_on);
      EXPECT_EQ(cpu().A, 0xA55A);
      EXPECT_EQ(cpu().P, (c.strip ? 0x00 : 0x20) | 0xC3);
      EXPECT_EQ(cpu().S, 0x01FF);
    }
  }
}

TEST_F(TextHelpersTest, TheNameCopiesMoveTheirNameLeaveDb00AndAFFFF) {
  struct Case {
    const char* what;
    uint32_t entry;
    bool m8;
    // Only the low byte selects the name: $0103 means profile 3, $770F profile 15 and $FF00 track
    // 0.
    uint16_t a;
    std::function<uint8_t(int)> byte;  // the i-th name byte
    int length;
  };
  const Case cases[] = {
      {"profile 3, A = $0103", 0x009B2F, false, 0x0103,
       [](int i) { return uint8_t((0x000C + 16 * 3 + i) * 7 + 3); }, 16},
      {"profile 15, 8-bit A", 0x009B2F, true, 0x770F,
       [](int i) { return uint8_t((0x000C + 16 * 15 + i) * 7 + 3); }, 16},
      {"track 49", 0x009B55, true, 0x0031,
       [](int i) { return uint8_t(0x40 + 49 + i); }, 16},
      {"track 0, 16-bit A", 0x009B55, false, 0xFF00,
       [](int i) { return uint8_t(0x40 + i); }, 16},
      {"league 5", 0x009B79, false, 0x0005,
       [](int i) { return uint8_t((0x016E + 32 * 5 + i) * 7 + 3); }, 32},
      {"tour 9", 0x009BA0, true, 0x0009,
       [](int i) { return uint8_t(0x80 + 9 + i); }, 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool fast : {false, true}) {
      ASSERT_TRUE(differential(native_call(c.entry | (fast ? 0x800000 : 0)), [&] {
        save_ram();
        // The filler reaches past the longest name, 32 bytes from $00DE, so the byte just behind
        // each copy can be checked for overrun.
        for (int i = 0; i < 0x30; i++) wram(0x00DC + i) = 0x99;
        regs(c.m8, c.a, 0x1357, 0x00DE, 0x80, 0x83);
      }));
      for (int i = 0; i < c.length; i++) ASSERT_EQ(wram(0x00DE + i), c.byte(i)) << i;
      EXPECT_EQ(wram(0x00DE + c.length), 0x99);
      EXPECT_EQ(cpu().Y, 0x00DE + c.length);
      // MVN counts A down through zero to $FFFF and leaves DB at the destination bank, hence $00
      // although the call began with $80.
      EXPECT_EQ(cpu().A, 0xFFFF);
      EXPECT_EQ(cpu().X, 0x1357);
      EXPECT_EQ(cpu().DB, 0x00);
      EXPECT_EQ(cpu().P, (c.m8 ? 0x20 : 0x00) | 0x83);
      EXPECT_EQ(cpu().S, 0x01FF);
      EXPECT_EQ(wram(RamMvnStub + 1), 0x00);
      // Track and tour names come from ROM bank $83, profile and league names from save RAM in
      // bank $77. c.entry never carries the fast bit, so the comparison holds in both passes.
      EXPECT_EQ(wram(RamMvnStub + 2), c.entry == 0x009B55 || c.entry == 0x009BA0 ? 0x83 : 0x77);
    }
  }
}

}  // namespace
