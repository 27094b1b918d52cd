// The string renderer's name commands inside strings drawn by a stand-in
// drawing loop (the loop and DrawText are not native yet): each command
// entered natively as the loop's dispatch enters it, against the
// interpreter alone, from both banks; what NameBuffer holds, what the
// nested draw and the rest of the outer string draw, and where the outer
// string goes on; a deadline anywhere resumes to the same end.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/text/buffer_listing.h"
#include "game/text/copy_helpers_listing.h"
#include "game/text/name_commands.h"
#include "game/text/name_commands_listing.h"
#include "runtime/cpu_state.h"
#include "tests/support/game_fixture.h"

namespace {

// DrawText at $C3AB (m = 1 from there) and its loop at $C3AF: every byte
// but the end byte $FF goes to a log at $7E:3000 (index in DP $30); $FF
// returns.
constexpr const char* kDrawText = R"(
          sep #$20
          .a8
          nop
          nop
  loop:   lda $0000,x
          inx
          cmp #$FF
          beq end
          phx
          ldx $30
          sta $7E3000,x
          inx
          stx $30
          plx
          bra loop
  end:    rts
)";

constexpr uint16_t kString = 0xE000, kVariable = 0x1000;
constexpr uint8_t kEnd = 0xFF;

enum Kind { kPlayer, kTrack, kLeague };

// The stored names: the end byte at `EndAt`, other bytes behind it.
std::vector<uint8_t> stored_name(Kind kind, int n) {
  std::vector<uint8_t> v(kind == kLeague ? 32 : 16, 0x77);
  const std::vector<uint8_t> text = kind == kPlayer  ? std::vector<uint8_t>{uint8_t(0x61 + n), 0x42, 0x33, 0x5F, kEnd}
                                    : kind == kTrack ? std::vector<uint8_t>{0x74, uint8_t(0x30 + n % 10), kEnd}
                                                     : std::vector<uint8_t>{0x4C, 0x61, uint8_t(0x30 + n), 0x7A, 0x20, 0x6D, kEnd};
  std::copy(text.begin(), text.end(), v.begin());
  return v;
}

uint8_t upper(uint8_t c) {
  if (c >= 0x61 && c <= 0x7A) return uint8_t(c - 0x20);
  if (c >= 0x30 && c <= 0x39) return uint8_t(c - 0x1A);
  return c;
}

class TextNamesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::text_name_commands::kListing);
    code(listing::text_copy_helpers::kListing);
    code(listing::text_buffer::kListing);
    code(0x00C3AB, kDrawText, Asm816Options{false, true});
    for (int n = 0; n < 50; n++) {
      const uint16_t at = uint16_t(0xC000 + 16 * n);
      rom().put16(TrackNamePtrTable + 2 * n, at);
      const auto name = stored_name(kTrack, n);
      for (int i = 0; i < 16; i++) rom().put8(0x830000 | uint16_t(at + i), name[i]);
    }
  }
  void prepare(uint8_t bank, uint16_t variable) {
    widths(false, false);
    cpu().X = kString + 1;  // on the operand
    cpu().Y = 0x4321;
    cpu().A = 0x0055;
    cpu().DB = bank;
    cpu().D = 0;
    for (int n = 0; n < 22; n++) {
      const auto name = stored_name(kPlayer, n);
      for (int i = 0; i < 16; i++) g_sram[0x0C + 16 * n + i] = name[i];
    }
    for (int n = 0; n < 6; n++) {
      const auto name = stored_name(kLeague, n);
      for (int i = 0; i < 32; i++) g_sram[0x16E + 32 * n + i] = name[i];
    }
    poke(RamMvnStub, {0x54, 0x11, 0x22, 0x6B});
    for (int i = 0; i < 0x24; i++) wram(NameBuffer + i) = uint8_t(0x61 + i);  // left from earlier use
    poke(kVariable, {uint8_t(variable), uint8_t(variable >> 8)});
  }
  std::vector<uint8_t> drawn() {
    std::vector<uint8_t> v;
    for (int i = 0; i < wram16(0x30); i++) v.push_back(wram(0x3000 + i));
    return v;
  }
};

struct Command {
  const char* what;
  Kind kind;
  bool variable;
  uint32_t entry;
  RecompFunc native, fast_native;
};
const Command kCommands[] = {
    {"player, immediate", kPlayer, false, 0x00C5BA, Text_CmdPlayerNameImm_Native, Text_CmdPlayerNameImm_FastRom_Native},
    {"player, variable", kPlayer, true, 0x00C5C2, Text_CmdPlayerNameVar_Native, Text_CmdPlayerNameVar_FastRom_Native},
    {"track, immediate", kTrack, false, 0x00C60F, Text_CmdRomNameImm_Native, Text_CmdRomNameImm_FastRom_Native},
    {"track, variable", kTrack, true, 0x00C617, Text_CmdRomNameVar_Native, Text_CmdRomNameVar_FastRom_Native},
    {"league, immediate", kLeague, false, 0x00C664, Text_CmdLeagueNameImm_Native, Text_CmdLeagueNameImm_FastRom_Native},
    {"league, variable", kLeague, true, 0x00C66C, Text_CmdLeagueNameVar_Native, Text_CmdLeagueNameVar_FastRom_Native},
};

TEST_F(TextNamesTest, TheNameIsDrawnBehindItsHeadAndTheStringGoesOnBehindWhatWasConsumed) {
  struct Case {
    const char* what;
    std::vector<uint8_t> behind;  // the bytes behind the operand, up to the outer end byte
  };
  const Case cases[] = {
      {"nothing behind", {0x43, kEnd}},
      {"a $F2 head", {0xF2, 0x07, 0x43, kEnd}},
      {"a $FC head with a digit", {0xFC, 0x31, 0x43, kEnd}},
      {"$FB left to the outer string", {0xFB, 0x07, 0x43, kEnd}},
      {"the case flag", {0xEE, 0x43, kEnd}},
      {"a head, then the flag", {0xF2, 0x37, 0xEE, 0x43, kEnd}},
      {"the flag, then a head", {0xEE, 0xF2, 0x07, 0x43, kEnd}},
  };
  for (const Command& m : kCommands) {
    for (int n : {0, 5}) {
      for (const Case& c : cases) {
        for (uint8_t bank : {0x00, 0x80}) {
          SCOPED_TRACE(testing::Message() << m.what << ", number " << n << ", " << c.what << ", bank $" << std::hex
                                          << int(bank));
          // The command byte, the operand, what follows.
          std::vector<uint8_t> string = {0xE0};
          if (m.variable) {
            string.push_back(uint8_t(kVariable));
            string.push_back(uint8_t(kVariable >> 8));
          } else {
            string.push_back(uint8_t(n));
          }
          string.insert(string.end(), c.behind.begin(), c.behind.end());
          rom().put(kString, std::span<const uint8_t>(string));
          boot();
          // A variable's high byte is not part of the number.
          ASSERT_TRUE(differential({m.entry | uint32_t(bank) << 16, bank ? m.fast_native : m.native},
                                   [&] { prepare(bank, uint16_t(0x0100 | n)); }));

          // What the routine should have done.
          size_t at = m.variable ? 3 : 2;
          std::vector<uint8_t> head = {0xFB, 0xFB};
          if (string[at] == 0xF2 || string[at] == 0xFC) {
            head = {string[at], string[at + 1]};
            at += 2;
          }
          const bool flag = m.kind != kLeague && string[at] == 0xEE;
          if (flag) at++;
          std::vector<uint8_t> buffer = head;
          const auto name = stored_name(m.kind, n);
          buffer.insert(buffer.end(), name.begin(), name.end());
          while (buffer.size() < 0x24) buffer.push_back(uint8_t(0x61 + buffer.size()));
          if (flag)
            for (size_t i = 0; i < 32; i++) buffer[i] = upper(buffer[i]);
          for (size_t i = 0; i < buffer.size(); i++) EXPECT_EQ(wram(NameBuffer + i), buffer[i]) << "NameBuffer +" << i;
          std::vector<uint8_t> expect;
          for (size_t i = 0; buffer[i] != kEnd; i++) expect.push_back(buffer[i]);
          for (size_t i = at; string[i] != kEnd; i++) expect.push_back(string[i]);
          EXPECT_EQ(drawn(), expect);
          EXPECT_EQ(cpu().X, kString + string.size());  // past the outer string's end byte
          EXPECT_EQ(cpu().DB, 0x00);
          EXPECT_EQ(cpu().m, 1);
          EXPECT_EQ(cpu().x, 0);
          EXPECT_EQ(cpu().S, 0x01FF);
        }
      }
    }
  }
}

// A deadline at any point of a command with a head and the flag: the run
// yields, and going on from the resume address ends as the unbroken run. A
// yield in the interpreted nested draw comes back to the command at the end
// of the draw (the player pair's bank $00 row there takes it on natively).
TEST_F(TextNamesTest, ADeadlineAnywhereResumesToTheSameEnd) {
  const std::vector<uint8_t> string = {0xE0, 0x03, 0xF2, 0x31, 0xEE, 0x43, kEnd};
  rom().put(kString, std::span<const uint8_t>(string));
  for (const Command& m : kCommands) {
    if (m.variable) continue;
    for (uint8_t bank : {0x00, 0x80}) {
      SCOPED_TRACE(testing::Message() << m.what << ", bank $" << std::hex << int(bank));
      boot();
      prepare(bank, 0);
      const uint64_t start = cpu().master_cycles;
      const RecompFunc f = bank ? m.fast_native : m.native;
      run({m.entry | uint32_t(bank) << 16, f});
      const GuestState whole = capture();
      const uint64_t end = cpu().master_cycles;
      std::set<uint32_t> resumed_at;
      for (uint64_t deadline = start; deadline < end; deadline += (end - start) / 40 + 1) {
        SCOPED_TRACE(testing::Message() << "deadline " << std::dec << deadline - start);
        boot();
        prepare(bank, 0);
        cpu().master_cycles = start;
        const GuestResult first = run({m.entry | uint32_t(bank) << 16, f, 2, deadline});
        if (!first.yielded) continue;
        resumed_at.insert(first.resume_pc);
        const GuestResult rest = resume();
        EXPECT_FALSE(rest.yielded);
        EXPECT_EQ(differs(capture(), whole, true), "");
      }
      // Yields in the command's own blocks, and in the nested draw, whose
      // return then comes back to the command from the interpreter.
      int own = 0, nested = 0;
      for (uint32_t r : resumed_at) {
        own += (r & 0xFFFF) >= (m.entry & 0xFFFF) && (r & 0xFFFF) < (m.entry & 0xFFFF) + 0x55;
        nested += (r & 0xFFFF) >= 0xC3AB && (r & 0xFFFF) < 0xC3C3;
      }
      EXPECT_GE(own, 2);
      EXPECT_GE(nested, 3);
    }
  }
}

}  // namespace
