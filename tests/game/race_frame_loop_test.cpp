// The race driver's frame loop: the loop's top, the pass counters, the
// pause, the demo and the race end, the frame's updates and the way out.
// Each race is one call of Race_Main_FastRom on the race cartridge
// (race_cartridge.h), whose frame wait runs a poke script and ends the race
// after a set number of passes; every callee is a logging stand-in.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/memory_map.h"
#include "game/race/race_driver.h"
#include "game/race/race_driver_listing.h"
#include "runtime/cpu_state.h"
#include "tests/game/race_cartridge.h"

namespace {

using namespace race_cart;

// ---------------------------------------------------------------- block figures

struct Described {
  uint16_t addr, end;  // end 0: the listing's next label
  uint32_t cycles, slow, fast;
};
constexpr Described kDescribed[] = {
    {0xCC5D, 0, 6, 40, 30},    {0xCC62, 0, 8, 38, 30},    {0xCC66, 0, 28, 188, 144}, {0xCC7C, 0, 3, 24, 18},
    {0xCC7F, 0, 8, 38, 30},    {0xCC83, 0, 16, 114, 90},  {0xCC8F, 0, 2, 16, 12},    {0xCC91, 0, 24, 158, 120},
    {0xCCA4, 0, 6, 38, 30},    {0xCCA8, 0, 58, 374, 288}, {0xCCD3, 0, 6, 30, 24},    {0xCCD6, 0, 9, 42, 36},
    {0xCCD9, 0, 10, 70, 54},   {0xCCE1, 0, 6, 40, 30},    {0xCCE6, 0, 6, 40, 30},    {0xCCEB, 0, 6, 40, 30},
    {0xCCF0, 0, 6, 40, 30},    {0xCCF5, 0, 6, 40, 30},    {0xCCFA, 0, 8, 56, 42},    {0xCD01, 0, 3, 24, 18},
    {0xCD04, 0, 3, 22, 18},    {0xCD06, 0, 6, 30, 24},    {0xCD09, 0, 3, 22, 18},    {0xCD0B, 0, 4, 32, 24},
    {0xCD0F, 0, 2, 16, 12},    {0xCD11, 0, 3, 24, 18},    {0xCD14, 0, 6, 20, 18},    {0xCD15, 0, 6, 40, 30},
    {0xCD1A, 0, 6, 40, 30},    {0xCD1F, 0, 6, 40, 30},    {0xCD24, 0, 8, 48, 36},    {0xCD2A, 0, 10, 70, 54},
    {0xCD32, 0, 6, 30, 24},    {0xCD35, 0, 7, 40, 30},    {0xCD3A, 0, 6, 30, 24},    {0xCD3D, 0, 6, 30, 24},
    {0xCD40, 0, 10, 62, 48},   {0xCD47, 0, 6, 30, 24},    {0xCD4A, 0, 8, 38, 30},    {0xCD4E, 0, 8, 38, 30},
    {0xCD52, 0, 6, 30, 24},    {0xCD55, 0, 8, 38, 30},    {0xCD59, 0, 8, 38, 30},    {0xCD5D, 0, 8, 38, 30},
    {0xCD61, 0, 8, 38, 30},    {0xCD65, 0, 31, 156, 120}, {0xCD77, 0, 8, 38, 30},    {0xCD7B, 0, 8, 38, 30},
    {0xCD7F, 0, 6, 30, 24},    {0xCD82, 0, 8, 38, 30},    {0xCD86, 0, 3, 22, 18},    {0xCD88, 0, 6, 40, 30},
    {0xCD8D, 0, 6, 30, 24},    {0xCD90, 0, 6, 30, 24},    {0xCD93, 0, 9, 62, 48},    {0xCD9A, 0, 6, 42, 36},
    {0xCD9D, 0, 3, 24, 18},
};
consteval std::array<KitFigures, std::size(kDescribed)> derived() {
  std::array<KitFigures, std::size(kDescribed)> out{};
  for (size_t i = 0; i < std::size(kDescribed); i++)
    out[i] = kDescribed[i].end ? kit_listing_block(listing::race_race_driver::kListing, nullptr, 0, kDescribed[i].addr,
                                                   kDescribed[i].end)
                               : kit_listing_block(listing::race_race_driver::kListing, nullptr, 0, kDescribed[i].addr);
  return out;
}

TEST(RaceFrameLoopBlocks, BlocksChargeTheDescribedFigures) {
  constexpr auto figures = derived();
  for (size_t i = 0; i < std::size(kDescribed); i++) {
    const Described& d = kDescribed[i];
    SCOPED_TRACE(testing::Message() << "block $" << std::hex << d.addr);
    EXPECT_EQ(figures[i].cycles, d.cycles);
    EXPECT_EQ(figures[i].slow, d.slow);
    EXPECT_EQ(figures[i].fast, d.fast);
  }
}

}  // namespace
