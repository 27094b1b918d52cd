// The cutscene sound cues: each cue's two words in the ring with room, one
// free slot and none; A (both bytes), X, Y and P kept, for the entry widths
// and for those the interpreter alone runs, native against interpreted.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/memory_map.h"
#include "game/screen/cutscene_cues.h"
#include "game/screen/cutscene_cues_listing.h"
#include "game/sound/command_ring_listing.h"
#include "tests/game/command_ring_fixture.h"

namespace {

struct Cue {
  const char* name;
  uint32_t entry;
  bool m8;  // the width of its variant
  uint8_t number;
};
const Cue kCues[] = {
    {"$01", 0x83A286, false, 0x01},
    {"$12", 0x83A3EB, false, 0x12},
    {"$13", 0x83A400, false, 0x13},
    {"$1A", 0x83A493, true, 0x1A},
};

class CutsceneCueTest : public CommandRingTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::screen_cutscene_cues::kListing);
    code(listing::sound_command_ring::kListing);
    boot();
  }
  void prepare(uint8_t waiting, bool m8, bool x8) {
    widths(m8, x8);
    set_p(uint8_t((cpu().P & 0x30) | 0xC3));  // N, V, Z, C set
    cpu().A = 0x12FF;
    cpu().X = x8 ? 0x00EF : 0xBEEF;
    cpu().Y = x8 ? 0x00FE : 0xCAFE;
    fill_ring(waiting);
  }
};

TEST_F(CutsceneCueTest, EachCueQueuesItsTwoWordsAndKeepsTheCallersRegisters) {
  for (const Cue& c : kCues) {
    for (uint8_t waiting : {0, 14, 15}) {
      for (int w = 0; w < 3; w++) {
        // The variant's widths, the other accumulator width, 8-bit index
        // registers: the last two run in the interpreter.
        const bool m8 = w == 1 ? !c.m8 : c.m8, x8 = w == 2;
        SCOPED_TRACE(testing::Message() << c.name << ", " << int(waiting) << " waiting, m8 " << m8 << " x8 " << x8);
        ASSERT_TRUE(differential(native_call(c.entry), [&] { prepare(waiting, m8, x8); }));
        std::vector<std::pair<uint8_t, uint8_t>> expect(waiting, {0xEE, 0xEE});
        if (waiting <= 14) expect.push_back({0x08, 0x7F});
        if (waiting <= 13) expect.push_back({0x02, c.number});
        EXPECT_EQ(queued(), expect);
        EXPECT_EQ(cpu().A, 0x12FF);
        EXPECT_EQ(cpu().X, x8 ? 0x00EF : 0xBEEF);
        EXPECT_EQ(cpu().Y, x8 ? 0x00FE : 0xCAFE);
        EXPECT_EQ(cpu().P, uint8_t(0xC3 | (m8 ? 0x20 : 0) | (x8 ? 0x10 : 0)));
        EXPECT_EQ(cpu().S, 0x01FF);
      }
    }
  }
}

}  // namespace
