// The work-RAM block-move stub run natively: moves, wraps, charges, moves
// from the ROM and odd memory, deadlines between two bytes, the entries'
// protocol, and other bytes at the stub run in the interpreter.
#include <gtest/gtest.h>

#include <vector>

#include "game/gen_stubs.h"
#include "game/memory_map.h"
#include "runtime/common_cpu_infra.h"
#include "tests/support/game_fixture.h"

namespace {

class RamStubTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    boot();
  }
  // The stub as the game builds it, with the caller's two bank bytes.
  void stub(uint8_t dst_bank, uint8_t src_bank) { poke(RamMvnStub, {0x54, dst_bank, src_bank, 0x6B}); }
  void registers(bool m8, bool x8, uint16_t a, uint16_t x, uint16_t y) {
    widths(m8, x8);
    cpu().A = a;
    cpu().X = x;
    cpu().Y = y;
    cpu().DB = 0x12;
  }
};

constexpr const RecompFunc* kVariants = kRam_MvnTrampoline.fn;

TEST_F(RamStubTest, MovesCountPlusOneBytesAndLeavesTheRegistersAsMvnDoes) {
  struct Case {
    bool x8;
    uint16_t a, x, y;
    uint8_t dst, src;
    uint16_t x_after, y_after;
  };
  const Case cases[] = {
      {false, 0, 0x1000, 0x2000, 0x7E, 0x7E, 0x1001, 0x2001},       // one byte
      {false, 15, 0x0100, 0x4000, 0x7F, 0x7E, 0x0110, 0x4010},      // sixteen, into bank $7F
      {true, 3, 0x00FF, 0x0010, 0x7E, 0x7F, 0x0003, 0x0014},        // 8-bit index: X wraps at $FF
      {false, 1, 0xFFFF, 0x0800, 0x7E, 0x7F, 0x0001, 0x0802},       // 16-bit index wraps at $FFFF
  };
  for (int v = 0; v < 4; v++) {
    for (const Case& c : cases) {
      if (c.x8 != bool(v & 1)) continue;  // the case is for the other index width
      SCOPED_TRACE(testing::Message() << "variant " << v << ", A=" << c.a);
      boot();
      for (int i = 0; i < 0x20000; i++) wram(uint32_t(i)) = uint8_t(i * 5 + (i >> 9));
      stub(c.dst, c.src);
      registers(v >> 1, c.x8, c.a, c.x, c.y);
      // The bytes the move must copy, read before it starts.
      std::vector<uint8_t> source;
      const uint16_t mask = c.x8 ? 0xFF : 0xFFFF;
      for (uint32_t i = 0; i <= c.a; i++) source.push_back(wram((c.src & 1) << 16 | ((c.x + i) & mask)));
      const GuestResult r = run({RamMvnStub, kVariants[v], 3});
      EXPECT_EQ(r.result, 0u);
      for (uint32_t i = 0; i <= c.a; i++)
        EXPECT_EQ(wram((c.dst & 1) << 16 | ((c.y + i) & mask)), source[i]) << i;
      EXPECT_EQ(cpu().A, 0xFFFF);
      EXPECT_EQ(cpu().X, c.x_after);
      EXPECT_EQ(cpu().Y, c.y_after);
      EXPECT_EQ(cpu().DB, c.dst);
      EXPECT_EQ(cpu().S, 0x01FF);  // the long return address dropped
      EXPECT_EQ(r.cycles, 7u * (c.a + 1) + 6);
    }
  }
}

TEST_F(RamStubTest, TwoBytesWithinBank7ETake148MasterClocksAnd20Cycles) {
  stub(0x7E, 0x7E);
  registers(false, false, 1, 0x0400, 0x0500);
  const GuestResult r = run(row_call(kRam_MvnTrampoline, 3));
  EXPECT_EQ(r.master, 148u);
  EXPECT_EQ(r.cycles, 20u);
  // The entry's, and the event step between the two bytes (a block
  // header's, with the fixture's refresh charge off).
  EXPECT_EQ(game_doubles::watchdog_calls, 2u);
}

TEST_F(RamStubTest, MatchesTheInterpreterRunningTheStubsBytes) {
  struct Case {
    bool m8, x8;
    uint16_t a, x, y;
    uint8_t dst, src;
  };
  const Case cases[] = {
      {false, false, 0x0020, 0x0300, 0x0600, 0x7E, 0x7E}, {true, true, 0x0004, 0x00FD, 0x0040, 0x7F, 0x7E},
      {true, false, 0x0000, 0x1234, 0x0100, 0x7E, 0x7F},  {false, true, 0x0010, 0x0010, 0x0020, 0x7F, 0x7F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "m8=" << c.m8 << " x8=" << c.x8 << " A=" << c.a);
    const int v = c.m8 << 1 | c.x8;
    EXPECT_TRUE(differential({RamMvnStub, kVariants[v], 3}, [&] {
      for (int i = 0; i < 0x800; i++) wram(0x0200 + i) = uint8_t(i ^ 0x5A);
      for (int i = 0; i < 0x100; i++) wram(0x10000 + i) = uint8_t(i * 3);
      stub(c.dst, c.src);
      registers(c.m8, c.x8, c.a, c.x, c.y);
    }));
  }
}

// The moves the game makes (tiles from the ROM) and the odd ones: every byte
// is the interpreter's MVN step, whatever memory it comes from.
TEST_F(RamStubTest, MovesFromRomAndOtherMemoryAsTheInterpreterDoes) {
  std::vector<uint8_t> tiles(0x2000);
  for (size_t i = 0; i < tiles.size(); i++) tiles[i] = uint8_t(i * 7 + (i >> 8));
  rom().put(0xA78000, tiles);  // bank $27 + $80: a FastROM bank
  rom().put(0x278000, tiles);
  struct Case {
    const char* what;
    bool x8;
    uint16_t a, x, y;
    uint8_t dst, src;
    bool memsel;
  };
  const Case cases[] = {
      {"a tile from SlowROM", false, 0x001F, 0x8020, 0x2000, 0x7F, 0x27, false},
      {"a tile from FastROM", false, 0x001F, 0x8020, 0x2000, 0x7F, 0xA7, true},
      {"FastROM bank without MEMSEL", false, 0x001F, 0x8020, 0x2000, 0x7F, 0xA7, false},
      {"across a 4 KiB page of ROM", false, 0x0040, 0x8FE0, 0x0400, 0x7E, 0x27, false},
      {"across the low-RAM mirror's end", false, 0x0020, 0x1FF0, 0x0300, 0x7E, 0x00, false},
      {"into the byte after its source", false, 0x0010, 0x0300, 0x0301, 0x7E, 0x7E, false},
      {"from open bus", false, 0x0007, 0x5000, 0x0600, 0x7E, 0x00, false},
      {"8-bit indexes wrapping in bank $7F", true, 0x0010, 0x00F8, 0x0080, 0x7F, 0x7F, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(differential({RamMvnStub, kVariants[c.x8], 3}, [&] {
      for (int i = 0; i < 0x2000; i++) wram(uint32_t(i)) = uint8_t(i ^ 0xA5);
      for (int i = 0; i < 0x200; i++) wram(0x1FF00u + uint32_t(i)) = uint8_t(i * 3);
      stub(c.dst, c.src);
      registers(false, c.x8, c.a, c.x, c.y);
      g_memsel = c.memsel;
    }));
  }
}

// A deadline between two bytes stops the move at the stub with the bytes
// so far moved; going on from there ends as the move run whole.
TEST_F(RamStubTest, ADeadlineBetweenTwoBytesStopsTheMoveAtTheStub) {
  std::vector<uint8_t> tiles(0x100);
  for (size_t i = 0; i < tiles.size(); i++) tiles[i] = uint8_t(0x40 + i);
  rom().put(0x278000, tiles);
  int inside = 0;
  const auto at = yields_end_alike(
      {RamMvnStub, kVariants[0], 3},
      [&] {
        stub(0x7E, 0x27);
        registers(false, false, 0x003F, 0x8000, 0x0800);
      },
      24, [&](const GuestResult& y) {
        if (y.resume_pc != RamMvnStub || cpu().A == 0x003F) return;
        inside++;
        const uint16_t moved = uint16_t(0x3F - cpu().A);
        EXPECT_EQ(cpu().X, 0x8000 + moved);
        EXPECT_EQ(cpu().Y, 0x0800 + moved);
        EXPECT_EQ(wram(0x0800u + moved - 1), tiles[moved - 1]);
        EXPECT_EQ(wram(0x0800u + moved), 0x00) << "a byte past the deadline";
      });
  EXPECT_TRUE(at.count(RamMvnStub));
  EXPECT_GT(inside, 10);
}

TEST_F(RamStubTest, EachEntryKeepsTheShadowStackAndDropsAnArmedTailCallContext) {
  stub(0x7E, 0x7E);
  for (int v = 0; v < 4; v++) {
    registers(v >> 1, v & 1, 0, 0x20, 0x40);
    cpu_tailcall_inherit_return_context(0x01F0, 2);
    game_doubles::watchdog_calls = 0;
    EXPECT_EQ(run({RamMvnStub, kVariants[v], 3}).result, 0u);  // the fixture checks the stack and context
    EXPECT_EQ(game_doubles::watchdog_calls, 1u);
    EXPECT_STREQ(g_last_recomp_func, "(none)");
  }
}

// Other bytes at the stub (a snapshot from elsewhere, a corrupted RAM): said
// once per content on standard error, and run by the interpreter.
TEST_F(RamStubTest, OtherBytesAtTheStubRunInTheInterpreter) {
  poke(RamMvnStub, {0xA9, 0x42, 0x6B, 0xEA});  // LDA #$42 : RTL : NOP
  registers(true, false, 0x1100, 0, 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(run(row_call(kRam_MvnTrampoline, 3)).result, 0u);
  EXPECT_EQ(run(row_call(kRam_MvnTrampoline, 3)).result, 0u);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "HleRamBlockMove: $0199 holds A9 42 6B EA, not MVN/RTL\n");
  EXPECT_EQ(cpu().A, 0x1142);
  EXPECT_EQ(cpu().S, 0x01FF);
  EXPECT_EQ(cpu().PB, 0x00);
  ASSERT_EQ(fallbacks().size(), 2u);
  EXPECT_STREQ(fallbacks()[0].tier, "dispatch");
  EXPECT_EQ(fallbacks()[0].target, uint32_t(RamMvnStub));
}

}  // namespace
