// The track size parameters over every map size code (the words of each
// code, the byte above the code ignored, MapTallFlag written for code 4
// only), in both banks and against the interpreter; an unknown code handed
// to a stand-in at $A351 in the interpreter; a yield at every block.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "game/math/multiply_listing.h"
#include "game/memory_map.h"
#include "game/race/track_size.h"
#include "game/race/track_size_listing.h"
#include "runtime/cpu_state.h"
#include "tests/support/family_rows.h"
#include "tests/support/game_fixture.h"

namespace {

constexpr uint16_t kOldTall = 0xA5C3;  // what the race set-up left in MapTallFlag
constexpr uint32_t kHeader = MapSizeCode & 0x1FFFF;

class TrackSizeTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::race_track_size::kListing);
    code(listing::math_multiply::kListing);
    boot();
  }
  // Race_InitState's state at the call: m = 1, x = 0, D = 0, DB $82.
  void race(uint16_t header_word) {
    cpu().D = 0;
    cpu().DB = 0x82;
    cpu().S = 0x1FF0;
    set_p(0x00);
    widths(false, false);
    cpu().A = 0x1357;
    cpu().X = 0x2468;
    cpu().Y = 0x9ABC;
    at_master(3000);
    wram(kHeader) = uint8_t(header_word);
    wram(kHeader + 1) = uint8_t(header_word >> 8);
    wram16w(MapTallFlag, kOldTall);
  }
  void wram16w(uint16_t a, uint16_t v) {
    wram(a) = uint8_t(v);
    wram(a + 1u) = uint8_t(v >> 8);
  }
  uint16_t word(uint16_t a) const { return wram16(a); }
};

struct SizeRow {
  uint16_t header;  // the word at $7F:000D
  uint16_t w, h;
  // $0D49, $0D47, $0D4B, $03ED, $03EF, $03F1, $0421, $0423, $0425
  std::array<uint16_t, 9> words;
};
const SizeRow kSizes[] = {
    {0x0000, 0x0400, 0x0010, {0xFFFF, 0x03FF, 0x03FF, 0x0000, 0xFFE8, 0x0019, 0xFFCF, 0x0100, 0x0010}},
    {0xFF80, 0x0200, 0x0020, {0x7FFF, 0x07FF, 0x01FF, 0x0001, 0xFFD0, 0x0032, 0xFF9E, 0x0200, 0x0020}},
    {0x0040, 0x0100, 0x0040, {0x3FFF, 0x0FFF, 0x00FF, 0x0002, 0xFFA0, 0x0064, 0xFF3C, 0x0400, 0x0040}},
    {0x1220, 0x0080, 0x0080, {0x1FFF, 0x1FFF, 0x007F, 0x0003, 0xFF40, 0x00C8, 0xFE78, 0x0800, 0x0080}},
    {0x0010, 0x0040, 0x0100, {0x0FFF, 0x3FFF, 0x003F, 0x0004, 0xFE80, 0x0190, 0xFCF0, 0x1000, 0x0100}},
    {0x8008, 0x0020, 0x0200, {0x07FF, 0x7FFF, 0x001F, 0x0005, 0xFD00, 0x0320, 0xF9E0, 0x2000, 0x0200}},
    {0x0004, 0x0010, 0x0400, {0x03FF, 0xFFFF, 0x000F, 0x0006, 0xFA00, 0x0640, 0xF3C0, 0x4000, 0x0400}},
};
constexpr uint16_t kWords[9] = {MapScrollLimit,    MapHeightLimit,  MapColumnMask,    MapWrapShift,  CamFollowRangeLow,
                                CamFollowRangeHigh, ScreenXRangeLow, ScreenXRangeHigh, MapHeightCells};

TEST_F(TrackSizeTest, EveryCodeSetsItsWordsInBothBanks) {
  for (const SizeRow& r : kSizes) {
    SCOPED_TRACE(testing::Message() << "header word $" << std::hex << r.header);
    for (const Call& call : {row_call(kTrack_SetupSizeParamsLong_FastRom, 3),
                             row_call(kTrack_SetupSizeParamsLong, 3)}) {
      boot();
      race(r.header);
      ASSERT_EQ(run(call).result, 0u);
      for (int i = 0; i < 9; i++) EXPECT_EQ(word(kWords[i]), r.words[size_t(i)]) << "word $" << std::hex << kWords[i];
      EXPECT_EQ(word(MapSizeLimits), r.w);
      EXPECT_EQ(word(MapSizeLimits + 2), 2 * r.w);
      EXPECT_EQ(word(MapPlaneBytes), 0x8000);
      EXPECT_EQ(word(ViewHeight), 0x00E0);
      EXPECT_EQ(word(MapTallFlag), (r.header & 0xFF) == 4 ? 1 : kOldTall);
      // A is 8-bit, $E0 with $00 above it; X the product W x H.
      EXPECT_EQ(cpu().P & 0x30, 0x20);
      EXPECT_EQ(cpu().A, 0x00E0);
      EXPECT_EQ(cpu().X, 0x4000);
      EXPECT_EQ(cpu().Y, (uint16_t(r.w - r.h) & 0x8000) ? r.h : r.w) << "the factor doubled";
      EXPECT_TRUE(alike(call, [&] { race(r.header); }));
    }
  }
}

// A code that is none of the seven goes on at $A351 of the running bank in
// the interpreter (here a stand-in that marks its run and returns), which
// charges those bytes itself: the native run ends as the interpreted one,
// cycles and master clock included, and stores nothing of the table.
TEST_F(TrackSizeTest, AnUnknownCodeRunsTheGuestCodeAtA351) {
  code(0x81A351, "lda #$BEEF\n sta $1E00\n rts", Asm816Options{true, true});
  for (uint16_t header : {uint16_t(0x0001), uint16_t(0x0003), uint16_t(0x00FF), uint16_t(0x0441)}) {
    for (const Call& call : {row_call(kTrack_SetupSizeParamsLong_FastRom, 3),
                             row_call(kTrack_SetupSizeParamsLong, 3),
                             row_call(kTrack_SetupSizeParams_FastRom, 2)}) {
      SCOPED_TRACE(testing::Message() << std::hex << header << " at " << call.entry24);
      boot();
      race(header);
      fallbacks().clear();
      const GuestResult native = run(call);
      ASSERT_EQ(native.result, 0u);
      const GuestState after = capture();
      EXPECT_EQ(word(0x1E00), 0xBEEF) << "the code at $A351 ran";
      EXPECT_EQ(word(MapScrollLimit), 0);
      EXPECT_EQ(word(MapSizeLimits), 0);
      EXPECT_EQ(word(MapTallFlag), kOldTall);
      EXPECT_FALSE(fallbacks().empty()) << "handed to the interpreter";
      boot();
      race(header);
      Call interpreted = call;
      interpreted.native = nullptr;
      const GuestResult guest = run(interpreted);
      ASSERT_EQ(guest.result, 0u);
      EXPECT_EQ(native.cycles, guest.cycles);
      EXPECT_EQ(native.master, guest.master);
      EXPECT_EQ(differs(after, capture()), "");
    }
  }
}

TEST_F(TrackSizeTest, EveryRowMatchesTheInterpreterAndResumesFromEveryBlock) {
  for (uint16_t header : {uint16_t(0x0000), uint16_t(0x0004), uint16_t(0x0010), uint16_t(0x0080)}) {
    SCOPED_TRACE(header);
    const auto at = rows_alike(FAMILY_ROWS(GAME_FAMILY_RaceTrackSize), {.prepare = [&](const RowRun&) {
                                 race(header);
                               }});
    EXPECT_GE(at.at("Track_SetupSizeParams_FastRom").yields, 4u);
  }
}

}  // namespace
