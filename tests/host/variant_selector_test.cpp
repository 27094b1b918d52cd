// The variant selector: input filtering frame by frame over a group of three
// (one of them not ready), and the banner at both scales pinned by CRC.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/crc32.h"
#include "host/content_variants.h"
#include "host/variant_selector.h"

namespace {

constexpr uint32_t kB = 1u << 0, kY = 1u << 1, kSelect = 1u << 2, kStart = 1u << 3, kUp = 1u << 4, kDown = 1u << 5,
                   kLeft = 1u << 6, kRight = 1u << 7, kA = 1u << 8, kL = 1u << 10, kR = 1u << 11;
constexpr uint32_t kPlayer2B = 1u << 12;
constexpr uint32_t kFlagAddress = 0x1F0A0;
constexpr uint8_t kFlagValue = 0x07;

class SelectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    snes_variant_host_reset_for_tests();
    wram_.assign(0x20000, 0);
  }
  void TearDown() override { snes_variant_host_reset_for_tests(); }

  // Group "g" in selector order: alt (declared, order -2 as 32 bits, not
  // ready), stock (active), hard (order 5); "other" is in another group.
  void three() {
    snes_variant_register_builtin("stock", "Stock", "", "g", 0, 1, kFlagAddress, kFlagValue);
    snes_variant_register_builtin("other", "", "", "x", -9, 1, kFlagAddress, kFlagValue);
    snes_variant_register_builtin("hard", "Hard mode", "", "g", 5, 0, 0, 0);
    SnesVariantDeclaration d;
    std::memset(&d, 0, sizeof d);
    std::strcpy(d.id, "alt");
    std::strcpy(d.display_name, "Alt build");
    std::strcpy(d.selector_group, "g");
    d.selector_order = 0xFFFFFFFEu;
    snes_variant_register_declared(&d);
    snes_variant_selector_sync();
  }
  uint32_t frame(uint32_t input, bool flag = true) {
    wram_[kFlagAddress] = flag ? kFlagValue : 0;
    return snes_variant_selector_filter_input(input, wram_.data());
  }

  std::vector<uint8_t> wram_;
};

TEST_F(SelectorTest, OneVariantNeverShows) {
  snes_variant_register_builtin("stock", "", "", "g", 0, 1, kFlagAddress, kFlagValue);
  snes_variant_register_builtin("other", "", "", "x", 0, 1, kFlagAddress, kFlagValue);
  snes_variant_selector_sync();
  for (uint32_t input : {0u, kRight, kRight | kA, 0xFFFFFFu, kLeft}) {
    EXPECT_EQ(frame(input), input);
    EXPECT_FALSE(snes_variant_selector_visible());
  }
  EXPECT_FALSE(snes_variant_selector_take_switch(nullptr, nullptr));
}

TEST_F(SelectorTest, FramesOfInput) {
  three();
  ASSERT_EQ(snes_variant_selector_highlight_index(), 1);  // stock, between alt and hard
  struct Frame {
    const char* what;
    uint32_t input;
    bool flag;
    uint32_t expected;
    bool visible;
    int highlight;
    int profile;
    const char* switch_to;  // a switch handed out after this frame
  } frames[] = {
      {"flag clear: hidden", kRight, false, kRight, false, 1, 1, nullptr},
      {"released", 0, true, 0, true, 1, 1, nullptr},
      {"on the active variant the game keeps its buttons", kUp | kA, true, kUp | kA, true, 1, 1, nullptr},
      {"released", 0, true, 0, true, 1, 1, nullptr},
      {"Right moves; Select, L, R and player 2 pass", kRight | kY | kSelect | kL | kR | kPlayer2B, true,
       kSelect | kL | kR | kPlayer2B, true, 2, 1, nullptr},
      {"Right held: no second move, still hidden", kRight, true, 0, true, 2, 1, nullptr},
      {"Right held", kRight, true, 0, true, 2, 1, nullptr},
      {"Up from 1 wraps to 3", kUp, true, 0, true, 2, 3, nullptr},
      {"released", 0, true, 0, true, 2, 3, nullptr},
      {"Down from 3 wraps to 1", kDown, true, 0, true, 2, 1, nullptr},
      {"Down held, A asks for hard", kDown | kA, true, 0, true, 2, 1, "hard"},
      {"released", 0, true, 0, true, 2, 1, nullptr},
      {"Down", kDown, true, 0, true, 2, 2, nullptr},
      {"Start asks too", kStart, true, 0, true, 2, 2, "hard"},
      {"released", 0, true, 0, true, 2, 2, nullptr},
      {"Right wraps to alt, profile back to 1", kRight, true, 0, true, 0, 1, nullptr},
      {"released", 0, true, 0, true, 0, 1, nullptr},
      {"A on a variant that is not ready", kA, true, 0, true, 0, 1, nullptr},
      {"released", 0, true, 0, true, 0, 1, nullptr},
      {"B goes back to the active variant", kB, true, 0, true, 1, 1, nullptr},
      {"B held stays hidden from the game", kB | kA, true, kA, true, 1, 1, nullptr},
      {"released", 0, true, 0, true, 1, 1, nullptr},
      {"B again reaches the game", kB, true, kB, true, 1, 1, nullptr},
      {"Left onto alt", kLeft, true, 0, true, 0, 1, nullptr},
      {"the flag clears with Left held: hidden, Left still kept", kLeft | kY, false, kY, false, 1, 1, nullptr},
      {"released", 0, false, 0, false, 1, 1, nullptr},
  };
  for (const Frame& f : frames) {
    SCOPED_TRACE(f.what);
    EXPECT_EQ(frame(f.input, f.flag), f.expected);
    EXPECT_EQ(snes_variant_selector_visible(), f.visible);
    EXPECT_EQ(snes_variant_selector_highlight_index(), f.highlight);
    EXPECT_EQ(snes_variant_selector_highlight_profile(), f.profile);
    const ContentVariant* to = nullptr;
    int profile = 0;
    const bool taken = snes_variant_selector_take_switch(&to, &profile);
    EXPECT_EQ(taken, f.switch_to != nullptr);
    if (taken && f.switch_to) {
      EXPECT_STREQ(to->declaration.id, f.switch_to);
      EXPECT_EQ(profile, f.profile);
      EXPECT_FALSE(snes_variant_selector_take_switch(&to, &profile));  // handed out once
    }
  }
}

TEST_F(SelectorTest, SyncClearsThePendingSwitchAndRestartsOnTheActiveVariant) {
  three();
  frame(kRight);
  frame(0);
  frame(kA);
  ASSERT_EQ(snes_variant_active_profile(), 1);
  snes_variant_set_active(snes_variant_find("hard"), 3);
  snes_variant_selector_sync();
  EXPECT_FALSE(snes_variant_selector_take_switch(nullptr, nullptr));
  EXPECT_EQ(snes_variant_selector_highlight_index(), 2);
  EXPECT_EQ(snes_variant_selector_highlight_profile(), 3);
  EXPECT_EQ(frame(kA), kA);  // hard declares no condition: hidden, nothing held back
  EXPECT_FALSE(snes_variant_selector_visible());
}

TEST_F(SelectorTest, GroupFollowsTheRegistryWithoutASync) {
  three();
  frame(kLeft);  // onto alt
  ASSERT_EQ(snes_variant_selector_highlight_index(), 0);

  // The mods' variants go with no sync after: alt must not linger in the group.
  snes_variant_clear_declared();
  EXPECT_EQ(frame(0), 0u);
  EXPECT_EQ(snes_variant_selector_highlight_index(), 0) << "stock is now first";
  EXPECT_EQ(frame(kRight), 0u);
  frame(0);
  EXPECT_EQ(frame(kA), 0u);
  const ContentVariant* to = nullptr;
  ASSERT_TRUE(snes_variant_selector_take_switch(&to, nullptr));
  EXPECT_STREQ(to->declaration.id, "hard") << "a group of two: stock, hard";

  // A variant declared later joins the group; declared anew under its id in
  // another group, it leaves.
  SnesVariantDeclaration d;
  std::memset(&d, 0, sizeof d);
  std::strcpy(d.id, "late");
  std::strcpy(d.selector_group, "g");
  d.selector_order = 9;
  snes_variant_register_declared(&d);
  frame(0);
  frame(kRight);
  frame(0);
  frame(kRight);
  EXPECT_EQ(snes_variant_selector_highlight_index(), 0) << "stock, hard, late: two steps from hard wrap";
  std::strcpy(d.selector_group, "x");
  snes_variant_register_declared(&d);
  frame(0);
  frame(kLeft);
  EXPECT_EQ(snes_variant_selector_highlight_index(), 1) << "late left the group: one step back is hard";
}

// ---------------------------------------------------------------- banner

struct Picture {
  int width, height, pitch;
  std::vector<uint32_t> pixels;
  Picture(int w, int h, int pad = 0)
      : width(w), height(h), pitch((w + pad) * 4), pixels(size_t(w + pad) * h, 0xFF203040u) {}
  uint32_t at(int x, int y) const { return pixels[size_t(y) * (pitch / 4) + x]; }
  uint32_t crc() const { return crc32_compute(pixels.data(), pixels.size() * 4); }
  // The banner covers rows 4 to 29 times the scale, edge to edge.
  void expect_banner_rows(int scale) const {
    EXPECT_EQ(at(0, 4 * scale - 1), 0xFF203040u);
    EXPECT_EQ(at(0, 4 * scale), 0xC0101018u);
    EXPECT_EQ(at(width - 1, 30 * scale - 1), 0xC0101018u);
    EXPECT_EQ(at(0, 30 * scale), 0xFF203040u);
  }
  void draw() { snes_variant_selector_draw(pixels.data(), pitch, width, height); }
};

TEST_F(SelectorTest, BannerAtBothScales) {
  three();
  Picture hidden(256, 224);
  const uint32_t blank = hidden.crc();
  frame(0, false);
  hidden.draw();
  EXPECT_EQ(hidden.crc(), blank);

  // Highlight on hard (ready): name, profile line, arrows, three dots.
  frame(kRight);
  Picture small(256, 224);
  small.draw();
  small.expect_banner_rows(1);
  EXPECT_EQ(small.at(133, 27), 0xFFFFD24Du);  // hard's dot, the third of three
  EXPECT_EQ(small.at(121, 27), 0xFF8A8A96u);
  EXPECT_EQ(small.crc(), 0x9B702FF8u) << std::hex << small.crc();

  // Left twice: alt, not ready, its status in place of the profile line; at
  // 512 wide everything doubles.
  frame(0);
  frame(kLeft);
  frame(0);
  frame(kLeft);
  Picture large(512, 448);
  large.draw();
  large.expect_banner_rows(2);
  EXPECT_EQ(large.crc(), 0x0EFCFB37u) << std::hex << large.crc();

  // A pitch wider than the picture: the padding stays untouched; a frame
  // shorter than the banner is cut, not overrun.
  Picture padded(256, 20, 16);
  padded.draw();
  for (int y = 0; y < 20; y++)
    for (int x = 256; x < 272; x++) ASSERT_EQ(padded.pixels[size_t(y) * 272 + x], 0xFF203040u);
  EXPECT_EQ(padded.at(10, 19), 0xC0101018u);
}

TEST_F(SelectorTest, ArrowsBlinkOnlyOnTheActiveVariant) {
  three();
  // Frames with the "<" left of the name, over 64 frames.
  auto arrows_shown = [&] {
    Picture p(256, 224);
    p.draw();
    int gold = 0;
    for (int y = 7; y < 15; y++)
      for (int x = 0; x < 100; x++) gold += p.at(x, y) == 0xFFFFD24Du;
    return gold > 0;
  };
  int shown = 0;
  for (int i = 0; i < 64; i++) {
    frame(0);
    shown += arrows_shown();
  }
  EXPECT_EQ(shown, 32);  // the active variant: 16 frames on, 16 off
  frame(kRight);
  shown = 0;
  for (int i = 0; i < 64; i++) {
    frame(kRight);
    shown += arrows_shown();
  }
  EXPECT_EQ(shown, 64);  // another variant: always
}

}  // namespace
