// The string renderer's name commands inside strings drawn by DrawText on
// the text cartridge, native against the interpreter alone, from both
// banks: what NameBuffer holds, what the nested draw and the rest of the
// outer string draw, and where the outer string goes on; a deadline
// anywhere resumes to the same end.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "game/memory_map.h"
#include "game/text/draw_loop.h"
#include "runtime/cpu_state.h"
#include "tests/game/text_cartridge.h"

namespace {

using namespace text_cart;

constexpr uint16_t kString = 0xE000, kVariable = 0x1000;

uint8_t upper(uint8_t c) {
  if (c >= 0x61 && c <= 0x7A) return uint8_t(c - 0x20);
  if (c >= 0x30 && c <= 0x39) return uint8_t(c - 0x1A);
  return c;
}

// The characters a run of string bytes draws: commands of this suite's
// strings left out ($FB none, $F2 and $FC one operand).
std::vector<uint8_t> characters(const std::vector<uint8_t>& bytes, size_t from) {
  std::vector<uint8_t> v;
  for (size_t i = from; i < bytes.size() && bytes[i] != kEnd; i++) {
    if (bytes[i] == kSkip) continue;
    if (bytes[i] == kPalette || bytes[i] == kSprite) {
      i++;
      continue;
    }
    v.push_back(bytes[i]);
  }
  return v;
}

class TextNamesTest : public TextTest {
 protected:
  void prepare(uint8_t bank, uint16_t variable) {
    text_state(bank, kString);
    prepare_names();
    for (int i = 0; i < 0x24; i++) wram(NameBuffer + i) = uint8_t(0x61 + i);  // left from earlier use
    poke(kVariable, {uint8_t(variable), uint8_t(variable >> 8)});
  }
  static Call call(uint8_t bank, uint64_t deadline = 0) {
    return native_call(0x00C3AB | uint32_t(bank) << 16, 2, deadline);
  }
};

struct Command {
  const char* what;
  Kind kind;
  bool variable;
  uint8_t byte;
};
const Command kCommands[] = {
    {"player, immediate", kPlayer, false, kPlayerImm}, {"player, variable", kPlayer, true, kPlayerVar},
    {"track, immediate", kTrack, false, kTrackImm},    {"track, variable", kTrack, true, kTrackVar},
    {"league, immediate", kLeague, false, kLeagueImm}, {"league, variable", kLeague, true, kLeagueVar},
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
          // A league name takes no case flag: the $EE would reach the loop alone.
          if (m.kind == kLeague && std::count(c.behind.begin(), c.behind.end(), 0xEE)) continue;
          SCOPED_TRACE(testing::Message() << m.what << ", number " << n << ", " << c.what << ", bank $" << std::hex
                                          << int(bank));
          // The command byte, the operand, what follows.
          std::vector<uint8_t> string = {m.byte};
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
          ASSERT_TRUE(differential(call(bank), [&] { prepare(bank, uint16_t(0x0100 | n)); }));

          // What the command should have done.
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
          std::vector<uint8_t> expect = characters(buffer, 0);
          const std::vector<uint8_t> rest = characters(string, at);
          expect.insert(expect.end(), rest.begin(), rest.end());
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

// A deadline at any point of a string with a head and the flag: the run
// yields, and going on from the resume address ends as the unbroken run.
TEST_F(TextNamesTest, ADeadlineAnywhereResumesToTheSameEnd) {
  for (const Command& m : kCommands) {
    if (m.variable) continue;
    std::vector<uint8_t> string = {0x41, m.byte, 0x03, 0xF2, 0x31, 0xEE, 0x43, kEnd};
    if (m.kind == kLeague) string.erase(string.begin() + 5);  // no case flag
    rom().put(kString, std::span<const uint8_t>(string));
    for (uint8_t bank : {0x00, 0x80}) {
      SCOPED_TRACE(testing::Message() << m.what << ", bank $" << std::hex << int(bank));
      boot();
      prepare(bank, 0);
      const uint64_t start = cpu().master_cycles;
      run(call(bank));
      const uint64_t span = cpu().master_cycles - start;
      const std::set<uint32_t> resumed_at =
          deadlines_between(call(bank), [&] { prepare(bank, 0); }, 0, span, span / 40 + 1);
      // Yields in the name command's own blocks and in the loop.
      int own = 0, loop = 0;
      const uint32_t entry = text_cart::commands().at(m.byte);
      for (uint32_t r : resumed_at) {
        own += (r & 0xFFFF) >= entry && (r & 0xFFFF) < entry + 0x55;
        loop += (r & 0xFFFF) >= 0xC3AB && (r & 0xFFFF) < 0xC440;
      }
      EXPECT_GE(own, bank ? 1 : 2);
      EXPECT_GE(loop, bank ? 1 : 3);
    }
  }
}

}  // namespace
