// The runtime menu's software renderer: golden frames compared byte for byte
// (tests/launcher/golden/runtime_ui_*.png), and the drawing rules checked at
// single pixels worked out by hand.
//
// A missing golden file fails the test. CYCLOVANE_UPDATE_GOLDEN=1 writes
// them all from the current renderer, says so, and fails the run (look at
// the pictures, then run again without it). The frames use integer
// arithmetic only, so the files are the same on every machine; a few pixels
// of each golden frame are also worked out by hand in the same test.
//
// [SECTION] Frame helpers
// [SECTION] Golden frames
// [SECTION] Rules
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/launcher/runtime_ui_menu.h"

namespace {

// ---------------------------------------------------------------- [SECTION] Frame helpers
// A game picture under the menu: integer gradient with a checker.
struct Frame {
  int w, h;
  std::vector<uint32_t> px;
  Frame(int w_, int h_) : w(w_), h(h_), px(size_t(w_) * h_) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        px[size_t(y) * w + x] = 0xFF000000u | uint32_t(x * 255 / w) << 16 | uint32_t(y * 255 / h) << 8 |
                                (((x / 16 + y / 16) & 1) ? 0xC0u : 0x40u);
  }
  void fill(uint32_t c) { std::fill(px.begin(), px.end(), c); }
  uint32_t at(int x, int y) const { return px[size_t(y) * w + x]; }
  void render(RecompRuntimeUi* ui) { recomp_runtime_ui_render_argb8888(ui, px.data(), w, h, w * 4); }
  bool has_colour(uint32_t c, int x0, int y0, int x1, int y1) const {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (at(x, y) == (0xFF000000u | c)) return true;
    return false;
  }
};

const char* const kSpeedLabels[] = {"Slow", "Normal", "Fast"};

struct Menu {
  RecompRuntimeUiItem items[6]{};
  MenuHost host;
  RecompRuntimeUi* ui = nullptr;
  explicit Menu(const char* platform, const char* subtitle = "P1 READY") {
    items[0] = {"video.fullscreen", "Video", "Fullscreen", "Fill the whole screen", 0, 0, 1, 1, nullptr, 0, nullptr};
    items[1] = {"video.speed", "Video", "Game speed", "How fast the race runs", 2, 0, 2, 1, kSpeedLabels, 3,
                nullptr};
    items[2] = {"audio.volume", "Audio", "Volume", nullptr, 1, 0, 100, 5, nullptr, 0, nullptr};
    items[3] = {"system.reset", "System", "Reset game", "Start the race over", 3, 0, 0, 0, nullptr, 0, nullptr};
    items[4] = {"system.name", "System", "Player name", "", 4, 0, 0, 0, nullptr, 0, nullptr};
    items[5] = {"misc.unread", nullptr, "Unread value", nullptr, 1, 0, 9, 1, nullptr, 0, nullptr};
    for (int i = 0; i < 5; ++i) host.values[&items[i]] = 0;
    host.values[&items[0]] = 1;
    host.values[&items[1]] = 2;
    host.values[&items[2]] = 75;
    RecompRuntimeUiDesc d = host.desc(items, 6);
    d.title = "Cyclovane";
    d.subtitle = subtitle;
    d.platform_key = platform;
    ui = recomp_runtime_ui_create(&d);
  }
  ~Menu() { recomp_runtime_ui_destroy(ui); }
};

void write_png_to(void* ctx, void* data, int size) {
  auto* out = static_cast<std::vector<unsigned char>*>(ctx);
  out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
}

void expect_golden(const Frame& f, const std::string& name) {
  std::vector<unsigned char> rgb;
  rgb.reserve(f.px.size() * 3);
  for (uint32_t p : f.px) {
    ASSERT_EQ(p >> 24, 0xFFu);
    rgb.push_back(static_cast<unsigned char>(p >> 16));
    rgb.push_back(static_cast<unsigned char>(p >> 8));
    rgb.push_back(static_cast<unsigned char>(p));
  }
  std::vector<unsigned char> png;
  ASSERT_TRUE(stbi_write_png_to_func(write_png_to, &png, f.w, f.h, 3, rgb.data(), f.w * 3));
  const std::string path = std::string(CYCLOVANE_SOURCE_DIR) + "/tests/launcher/golden/" + name + ".png";
  const char* update = std::getenv("CYCLOVANE_UPDATE_GOLDEN");
  if (update && update[0] == '1') {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    ASSERT_TRUE(out.good()) << "cannot write " << path;
    std::printf("wrote golden %s\n", path.c_str());
    FAIL() << "wrote golden " << path << " (CYCLOVANE_UPDATE_GOLDEN=1); check it and run again without the switch";
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "golden " << path << " is missing; CYCLOVANE_UPDATE_GOLDEN=1 writes it from this renderer";
  const std::vector<unsigned char> golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (golden != png) {
    const std::string actual = name + ".actual.png";
    std::ofstream(actual, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                 std::streamsize(png.size()));
    FAIL() << name << " differs from " << path << " (this frame: " << actual << ")";
  }
}

// ---------------------------------------------------------------- [SECTION] Golden frames
TEST(RuntimeUiRender, GoldenFrames) {
  const struct {
    const char* platform;
    const char* tag;
  } palettes[] = {{nullptr, "default"}, {"NES", "nes"}};
  for (auto pal : palettes) {
    for (int s = 1; s <= 2; ++s) {
      SCOPED_TRACE(std::string(pal.tag) + " x" + std::to_string(s));
      const std::string size = std::to_string(256 * s) + "x" + std::to_string(224 * s);
      {
        Menu m(pal.platform);
        recomp_runtime_ui_open(m.ui);
        m.ui->current_section = 1;
        Frame f(256 * s, 224 * s);
        f.render(m.ui);
        expect_golden(f, std::string("runtime_ui_sections_") + pal.tag + "_" + size);
        // By hand: the top-left picture pixel ($000040, the checker's dark
        // square) under the default backdrop (black at 130/255) keeps
        // 125/255 of its blue; the panel's top-left corner is the accent.
        EXPECT_EQ(f.at(0, 0), 0xFF000000u | (0x40 * 125 / 255));
        EXPECT_EQ(f.at(6 * s, 6 * s), 0xFF000000u | (pal.platform ? 0xE43127u : 0x9A5CFFu));
      }
      {
        Menu m(pal.platform);
        recomp_runtime_ui_open(m.ui);
        recomp_runtime_ui_enter_section(m.ui, 0);
        recomp_runtime_ui_handle_input(m.ui, 3, 1, 0);
        recomp_runtime_ui_handle_input(m.ui, 4, 1, 0);  // Fast -> Normal: "Saved"
        ASSERT_STREQ(m.ui->status_text, "Saved");
        recomp_runtime_ui_set_toast(m.ui, "Player 2 joined", "Pad 2 connected\nPress START");
        Frame f(256 * s, 224 * s);
        f.render(m.ui);
        expect_golden(f, std::string("runtime_ui_items_") + pal.tag + "_" + size);
      }
    }
  }
}

// ---------------------------------------------------------------- [SECTION] Rules
TEST(RuntimeUiRender, PanelGeometryByScale) {
  const uint32_t accent = 0x9A5CFF;
  for (int s = 1; s <= 2; ++s) {
    Menu m(nullptr);
    recomp_runtime_ui_open(m.ui);
    Frame f(256 * s, 224 * s);
    f.render(m.ui);
    const int x = 6 * s, w = 244 * s;  // 6 and 244; 12 and 488
    EXPECT_EQ(f.at(x, 6 * s), 0xFF000000u | accent);
    EXPECT_EQ(f.at(x + w - 1, 6 * s), 0xFF000000u | accent);
    EXPECT_NE(f.at(x - 1, 6 * s), 0xFF000000u | accent);
    EXPECT_NE(f.at(x + w, 6 * s), 0xFF000000u | accent);
    EXPECT_EQ(f.at(x + s - 1, 224 * s - 6 * s - 1), 0xFF000000u | accent);
    EXPECT_NE(f.at(x + s, 100 * s), 0xFF000000u | accent);
  }
}

TEST(RuntimeUiRender, PaletteByPlatformKey) {
  const struct {
    const char* key;
    uint32_t accent;
  } cases[] = {
      {nullptr, 0x9A5CFF}, {"PS", 0x2D7CFF},  {"psx", 0x2D7CFF}, {"PX", 0x9A5CFF},  {"GBA", 0x766CF0},
      {"gbc", 0x9A5CFF},   {"GB", 0x9A5CFF},  {"GE", 0x16A1E6},  {"gen", 0x16A1E6}, {"GX", 0x9A5CFF},
      {"NDS", 0x5392EC},   {"nd", 0x9A5CFF},  {"N64", 0x3473DF}, {"N6", 0x9A5CFF},  {"NES", 0xE43127},
      {"ne", 0x9A5CFF},    {"N", 0x9A5CFF},   {"", 0x9A5CFF},    {"snes", 0x9A5CFF},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.key ? c.key : "(null)");
    Menu m(c.key);
    recomp_runtime_ui_open(m.ui);
    Frame f(256, 224);
    f.render(m.ui);
    EXPECT_EQ(f.at(6, 6), 0xFF000000u | c.accent);
  }
  // GBC and GB share the accent; their panels differ.
  Menu gbc("GBC"), gb("GBz");
  recomp_runtime_ui_open(gbc.ui);
  recomp_runtime_ui_open(gb.ui);
  recomp_runtime_ui_set_backdrop(gbc.ui, 1.0f, 1.0f);
  recomp_runtime_ui_set_backdrop(gb.ui, 1.0f, 1.0f);
  Frame a(256, 224), b(256, 224);
  a.fill(0xFF000000);
  b.fill(0xFF000000);
  a.render(gbc.ui);
  b.render(gb.ui);
  // 238/255 of the panel colour over black.
  EXPECT_EQ(a.at(10, 100), 0xFF000000u | (0x1A * 238 / 255) << 16 | (0x12 * 238 / 255) << 8 | (0x1D * 238 / 255));
  EXPECT_EQ(b.at(10, 100), 0xFF000000u | (0x14 * 238 / 255) << 16 | (0x1A * 238 / 255) << 8 | (0x0F * 238 / 255));
}

TEST(RuntimeUiRender, RefusedBuffersStayUntouched) {
  Menu m(nullptr);
  recomp_runtime_ui_open(m.ui);
  Frame f(256, 224);
  const std::vector<uint32_t> before = f.px;
  recomp_runtime_ui_render_argb8888(m.ui, f.px.data(), 256, 224, 256 * 4 - 1);
  recomp_runtime_ui_render_argb8888(m.ui, f.px.data(), 0, 224, 0);
  recomp_runtime_ui_render_argb8888(m.ui, f.px.data(), 256, -1, 1024);
  recomp_runtime_ui_render_argb8888(m.ui, nullptr, 256, 224, 1024);
  recomp_runtime_ui_render_argb8888(nullptr, f.px.data(), 256, 224, 1024);
  EXPECT_EQ(f.px, before);

  // Closed menu without a toast draws nothing either.
  recomp_runtime_ui_close(m.ui);
  f.render(m.ui);
  EXPECT_EQ(f.px, before);
}

TEST(RuntimeUiRender, WideStrideLeavesPaddingAlone) {
  Menu m(nullptr);
  recomp_runtime_ui_open(m.ui);
  std::vector<uint32_t> px(size_t(260) * 224, 0x12345678u);
  recomp_runtime_ui_render_argb8888(m.ui, px.data(), 256, 224, 260 * 4);
  for (int y = 0; y < 224; ++y)
    for (int x = 256; x < 260; ++x) ASSERT_EQ(px[size_t(y) * 260 + x], 0x12345678u) << x << "," << y;
  EXPECT_EQ(px[0] >> 24, 0xFFu);
}

TEST(RuntimeUiRender, BackdropAlpha) {
  const struct {
    float dim;
    uint32_t corner;  // white under black at the backdrop alpha
  } cases[] = {
      {10.0f / 17.0f, (255 - 130) * 255 / 255},  // default: 130
      {1.0f, (255 - 220) * 255 / 255},           // 220.99998 truncated
      {0.0f, 255},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.dim);
    Menu m(nullptr);
    recomp_runtime_ui_open(m.ui);
    recomp_runtime_ui_set_backdrop(m.ui, c.dim, 1.0f);
    Frame f(256, 224);
    f.fill(0xFFFFFFFFu);
    f.render(m.ui);
    EXPECT_EQ(f.at(0, 0), 0xFF000000u | c.corner << 16 | c.corner << 8 | c.corner);
  }
}

TEST(RuntimeUiRender, StatusShowsForItsFrames) {
  Menu m(nullptr);
  recomp_runtime_ui_open(m.ui);
  recomp_runtime_ui_enter_section(m.ui, 0);
  recomp_runtime_ui_handle_input(m.ui, 5, 1, 0);  // fullscreen on -> off
  ASSERT_EQ(m.ui->status_frames, 90);
  int shown = 0;
  for (int frame = 0; frame < 120; ++frame) {
    Frame f(256, 224);
    f.render(m.ui);
    // Status row: right-aligned at panel x + 244 - 8, y = 224 - 18, accent.
    shown += f.has_colour(0x9A5CFF, 200, 206, 242, 213);
  }
  EXPECT_EQ(shown, 90);
  EXPECT_EQ(m.ui->status_frames, 0);
}

TEST(RuntimeUiRender, ToastShowsEightLinesAtMost) {
  Menu seven(nullptr), ten(nullptr);
  recomp_runtime_ui_set_toast(seven.ui, "NOTICE", "L1\nL2\nL3\nL4\nL5\nL6\nL7");
  recomp_runtime_ui_set_toast(ten.ui, "NOTICE", "L1\nL2\nL3\nL4\nL5\nL6\nL7\nL8\nL9\nL10\n");
  Frame a(256, 224), b(256, 224);
  a.render(seven.ui);
  b.render(ten.ui);
  EXPECT_EQ(a.px, b.px);  // the lines after the seventh body line are not drawn
  // Box: 8 lines, 9 * 8 + 6 = 78 high from y 4; widest line "NOTICE" 36 + 8.
  const uint32_t accent = 0xFF000000u | 0x9A5CFF;
  const int box_x = (256 - 44) / 2;
  EXPECT_EQ(b.at(box_x, 4), accent);
  EXPECT_EQ(b.at(box_x, 81), accent);
  EXPECT_NE(b.at(box_x, 82), accent);
  EXPECT_EQ(b.at(box_x + 43, 40), accent);
  // The title is in accent, body lines in bright text; only the toast is
  // drawn while the menu is closed.
  EXPECT_TRUE(b.has_colour(0x9A5CFF, box_x + 4, 8, box_x + 40, 15));
  EXPECT_TRUE(b.has_colour(0xEBEDF6, box_x + 4, 17, box_x + 40, 24));
  EXPECT_EQ(b.at(0, 100), Frame(256, 224).at(0, 100));
}

TEST(RuntimeUiRender, BytesAboveAsciiAreSkippedWithoutGaps) {
  Menu plain(nullptr), utf8(nullptr);
  plain.items[0].label = "CAFE";
  utf8.items[0].label = "C\xC3\xA4" "AFE\xE2\x9C\x93";  // letters lost without gaps
  for (Menu* m : {&plain, &utf8}) {
    recomp_runtime_ui_open(m->ui);
    recomp_runtime_ui_enter_section(m->ui, 0);
  }
  Frame a(256, 224), b(256, 224);
  a.render(plain.ui);
  b.render(utf8.ui);
  EXPECT_EQ(a.px, b.px);
}

}  // namespace

namespace {

TEST(RuntimeUiRender, LongSubtitleTakesASecondHeaderLine) {
  const uint32_t line = 0xFF000000u | 0x2B3550, highlight = 0xFF000000u | 0x242F46;
  const struct {
    const char* subtitle;
    int rule_y, first_row_y;
  } cases[] = {
      {"P1 READY", 30, 38},
      {"", 30, 38},
      {"A SUBTITLE MUCH TOO LONG FOR ONE LINE", 40, 48},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.subtitle);
    Menu m(nullptr, c.subtitle);
    recomp_runtime_ui_open(m.ui);
    Frame f(256, 224);
    f.render(m.ui);
    EXPECT_EQ(f.at(14, c.rule_y), line);
    EXPECT_EQ(f.at(14, c.rule_y - 1) == line, false);
    // The current row's highlight starts 3 pixels above its text.
    EXPECT_EQ(f.at(11, c.first_row_y - 3), highlight);
    EXPECT_NE(f.at(11, c.first_row_y - 4), highlight);
  }
}

}  // namespace

namespace {

TEST(RuntimeUiRender, OddStrideDrawsTheSameRows) {
  Menu m(nullptr);
  recomp_runtime_ui_open(m.ui);
  Frame packed(256, 224);
  packed.fill(0xFF102030u);
  packed.render(m.ui);
  const int stride = 256 * 4 + 3;
  std::vector<unsigned char> bytes(size_t(stride) * 224 + 4, 0);
  for (int y = 0; y < 224; ++y)
    for (int x = 0; x < 256; ++x) {
      const uint32_t v = 0xFF102030u;
      std::memcpy(&bytes[size_t(y) * stride + size_t(x) * 4], &v, 4);
    }
  // The buffer is handed over as 32-bit words; rows start unaligned.
  recomp_runtime_ui_render_argb8888(m.ui, reinterpret_cast<uint32_t*>(bytes.data()), 256, 224, stride);
  for (int y = 0; y < 224; ++y)
    for (int x = 0; x < 256; ++x) {
      uint32_t v;
      std::memcpy(&v, &bytes[size_t(y) * stride + size_t(x) * 4], 4);
      ASSERT_EQ(v, packed.at(x, y)) << x << "," << y;
    }
}

}  // namespace
