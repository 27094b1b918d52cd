// The themed widgets in a headless Dear ImGui context (no window, no
// renderer): what lands on which draw list, the call to action's result, and
// left elision.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstring>
#include <string>

#include "launcher/gui/theme.h"
#include "launcher/gui/widgets.h"

namespace {

// Runs widget calls inside a real ImGui frame and judges them by the vertices and indices they
// add, by cursor movement, or by the text they return. The fixture creates the context before its
// constructor body configures it, then points the global theme at its own copy, so a test can
// change colours or flags between frames. Checks on draw lists belong inside the frame callback,
// while the lists still hold that frame. The destructor clears the global theme before the context
// goes.
struct Headless {
  ImGuiContext* ctx = ImGui::CreateContext();
  LauncherTheme theme = launcher_theme_by_name("snes");
  Headless() {
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
    io.Fonts->AddFontDefault();
    io.DisplaySize = ImVec2(400, 300);
    io.DeltaTime = 1.0f / 60.0f;
    g_th = &theme;
  }
  ~Headless() {
    g_th = nullptr;
    ImGui::DestroyContext(ctx);
  }
  template <class F>
  void frame(F&& body) {
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(400, 300));
    ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoDecoration);
    body();
    ImGui::End();
    ImGui::EndFrame();
  }
};

// Takes the same route as ImGui's own colours, including the style's global alpha, so it needs a
// current context.
ImU32 u32(const LauncherColor& c) { return ImGui::GetColorU32(ImVec4(c.r, c.g, c.b, c.a)); }

// Counts vertices, not shapes, whose packed colour matches exactly. Pass the buffer size taken
// before the draw as the start, so earlier content is not counted.
int count_colour(const ImDrawList* dl, int from, ImU32 col) {
  int n = 0;
  for (int i = from; i < dl->VtxBuffer.Size; ++i) n += dl->VtxBuffer[i].col == col;
  return n;
}

TEST(Widgets, ScanlinesOnlyWithTheFlagOneEveryThreeUnits) {
  for (int scan : {0, 1}) {
    SCOPED_TRACE(scan);
    Headless im;
    im.theme.scanlines = scan;
    int drawn = 0, per_line = 0, bg_added = 0;
    im.frame([&] {
      ImDrawList* fg = ImGui::GetForegroundDrawList();
      ImDrawList* bg = ImGui::GetBackgroundDrawList();
      // Only growth from these sizes counts, since the lists may already hold something.
      const int f0 = fg->IdxBuffer.Size, b0 = bg->IdxBuffer.Size;
      draw_crt_background(ImVec2(0, 0), ImVec2(400, 300));
      drawn = fg->IdxBuffer.Size - f0;
      bg_added = bg->IdxBuffer.Size - b0;
      const int l0 = fg->IdxBuffer.Size;
      // A reference line measures the index cost under the current anti-aliasing settings. It
      // comes after the scanline count is taken, so it is not part of it.
      fg->AddLine(ImVec2(0, 0), ImVec2(400, 0), 0xffffffff, 1.0f);
      per_line = fg->IdxBuffer.Size - l0;
    });
    // With a zero cost, the product below would be 0 and the test could pass without a line drawn.
    ASSERT_GT(per_line, 0);
    // A height of 300 with a line every 3 units gives 100 lines.
    EXPECT_EQ(drawn, scan ? 100 * per_line : 0);
    EXPECT_EQ(bg_added, 3 * 6);  // the two gradient halves and the accent band
  }
}

TEST(Widgets, DisabledCallToActionDrawsButNeverFires) {
  for (bool enabled : {true, false}) {
    SCOPED_TRACE(enabled);
    Headless im;
    ImGuiIO& io = ImGui::GetIO();
    bool fired = false;
    int halo = 0;
    // Hover, press, release over the button.
    const bool downs[] = {false, false, true, true, false, false};
    // One button state per frame lets ImGui see hover, press and release as separate steps. The
    // pointer at (60, 30) lies inside the button, which spans (20, 20) to (140, 60).
    for (bool down : downs) {
      io.AddMousePosEvent(60, 30);
      io.AddMouseButtonEvent(0, down);
      im.frame([&] {
        ImGui::SetCursorScreenPos(ImVec2(20, 20));
        ImDrawList* dl = ImGui::GetWindowDrawList();
        const int v0 = dl->VtxBuffer.Size;
        // The click is reported in a single frame, so results are accumulated. The halo count is
        // overwritten instead, leaving the last frame's value, with the pointer still over the
        // button.
        fired |= neon_cta("##play", "PLAY", ImVec2(120, 40), enabled, true);
        // The innermost halo ring has (7 - 1) * d / 6 = d times the accent alpha.
        // A disabled block dims everything by the style's disabled alpha.
        const float d = enabled ? 0.16f : 0.1f * ImGui::GetStyle().DisabledAlpha;
        const LauncherColor& a = im.theme.accent;
        // This runs outside the widget's disabled block, so the dimming has to be in d already:
        // 0.1 times the default disabled alpha of 0.6 gives 0.06.
        halo = count_colour(dl, v0, ImGui::GetColorU32(ImVec4(a.r, a.g, a.b, a.a * d)));
      });
    }
    EXPECT_EQ(fired, enabled);
    EXPECT_GT(halo, 0) << "halo at the " << (enabled ? "hovered" : "resting") << " strength";
  }
}

TEST(Widgets, StateMarkCrossIsWarnTickIsOk) {
  Headless im;
  // Two clearly different colours keep the counts apart whatever the named theme holds.
  im.theme.warn = {0.9f, 0.7f, 0.1f, 1.0f};
  im.theme.ok = {0.1f, 0.8f, 0.3f, 1.0f};
  for (bool passed : {true, false}) {
    float advanced = 0;
    int ok = 0, warn = 0;
    im.frame([&] {
      ImDrawList* dl = ImGui::GetWindowDrawList();
      const int v0 = dl->VtxBuffer.Size;
      const float y0 = ImGui::GetCursorPosY();
      state_mark(passed, im.theme);
      advanced = ImGui::GetCursorPosY() - y0;
      ok = count_colour(dl, v0, u32(im.theme.ok));
      warn = count_colour(dl, v0, u32(im.theme.warn));
    });
    EXPECT_EQ(ok > 0, passed);
    EXPECT_EQ(warn > 0, !passed);
    EXPECT_GE(advanced, ImGui::GetTextLineHeight());
  }
}

TEST(Widgets, ElideLeftKeepsTheEnd) {
  Headless im;
  im.frame([&] {
    const std::string path = "/home/player/games/cyclovane/rom.sfc";
    const float full = ImGui::CalcTextSize(path.c_str()).x;
    const float dots = ImGui::CalcTextSize("\xE2\x80\xA6").x;
    char out[400];

    // A width exactly equal to the text's must not elide it.
    elide_left(path.c_str(), full, out, sizeof out);
    EXPECT_STREQ(out, path.c_str());

    elide_left(path.c_str(), full / 2, out, sizeof out);
    const std::string got = out;
    // A fatal check, because substr(3) below skips the ellipsis's three UTF-8 bytes and would
    // throw on a shorter string.
    ASSERT_EQ(got.rfind("\xE2\x80\xA6", 0), 0u);
    EXPECT_LE(ImGui::CalcTextSize(out).x, full / 2);
    const std::string kept = got.substr(3);
    EXPECT_EQ(path.substr(path.size() - kept.size()), kept);
    // The longest end that fits: one more byte would not.
    const std::string longer = "\xE2\x80\xA6" + path.substr(path.size() - kept.size() - 1);
    EXPECT_GT(ImGui::CalcTextSize(longer.c_str()).x, full / 2);

    // The ellipsis is returned even where it does not fit itself. The empty text gets a negative
    // width because its own width of 0 would fit in 0.
    for (const char* t : {"", "x", path.c_str()}) {
      elide_left(t, t[0] ? dots / 2 : -1.0f, out, sizeof out);
      EXPECT_STREQ(out, "\xE2\x80\xA6") << '"' << t << '"';
    }

    // A long text: the very end survives, and no cut lands inside a
    // two-byte character.
    std::string long_text;
    for (int i = 0; i < 100; ++i) long_text += "\xC3\xA9/";
    long_text += "end.sfc";
    elide_left(long_text.c_str(), full, out, sizeof out);
    const std::string l = out;
    EXPECT_EQ(l.substr(l.size() - 7), "end.sfc");
    // Byte 3 is the first after the ellipsis. UTF-8 continuation bytes have 10 as their top two
    // bits, so 0xA9 here would mean a split character.
    EXPECT_NE(static_cast<unsigned char>(l[3]) & 0xC0, 0x80);

    // The output buffer bounds the copy.
    char small[5];
    // The width allows the whole path, so only the buffer limits it: four characters and the
    // terminator.
    elide_left(path.c_str(), full, small, sizeof small);
    EXPECT_STREQ(small, "/hom");
  });
}

TEST(Widgets, EyebrowAdvancesByTheTrackedSpan) {
  Headless im;
  im.frame([&] {
    const ImVec2 p = ImGui::GetCursorScreenPos();
    eyebrow_tracked("AB");
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    const float expect = 10.0f + ImGui::CalcTextSize("A").x + ImGui::CalcTextSize("B").x + 4.4f;
    // CursorMaxPos is the furthest extent in screen coordinates, hence the screen position as the
    // starting point. It keeps the right edge after the cursor moves to the next line.
    EXPECT_NEAR(w->DC.CursorMaxPos.x - p.x, expect, 0.01f);
  });
}

}  // namespace
