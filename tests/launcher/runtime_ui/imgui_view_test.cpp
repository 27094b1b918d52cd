// The runtime menu's ImGui view in a headless Dear ImGui context (no window,
// no renderer): window sizes and panes by layout, and the row value texts.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstring>
#include <memory>
#include <string>

#include "launcher/runtime_ui/imgui_view.h"
#include "tests/launcher/runtime_ui_menu.h"

namespace {

// Draws the runtime menu into an offscreen context and reads the result back from ImGui's window
// list rather than from pixels. The window tests make a Headless context and a menu, draw a frame
// at a chosen display size, and then look windows up by name. A lookup describes the frame drawn
// last, so it has to follow a finished frame. The value label test needs no context, because it
// just compares strings.
struct Headless {
  // CreateContext leaves an already current context in place, so two live Headless objects would
  // both configure the first one's IO.
  ImGuiContext* ctx = ImGui::CreateContext();
  Headless() {
    ImGuiIO& io = ImGui::GetIO();
    // Without an ini file, no window position or size saved by an earlier run can change the
    // measurements.
    io.IniFilename = nullptr;
    io.BackendFlags |= ImGuiBackendFlags_RendererHasTextures;  // textures are never uploaded here
    io.Fonts->AddFontDefault();
  }
  ~Headless() { ImGui::DestroyContext(ctx); }
  void frame(RecompRuntimeUi* ui, float w, float h) {
    ImGuiIO& io = ImGui::GetIO();
    // The display size starts out negative, which NewFrame asserts against, so it is set before
    // the frame begins.
    io.DisplaySize = ImVec2(w, h);
    io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    recomp_runtime_ui_render_imgui(ui);
    ImGui::Render();
  }
  // A top-level window by name, or a child window whose name holds `part`.
  static ImGuiWindow* active(const char* part) {
    // NewFrame clears Active and Begin sets it again, so this finds windows submitted in the last
    // frame. Ending a frame sorts parents before their children, so the menu's name finds the menu
    // window first although the names of its panes contain it too.
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
      if (w->Active && std::strstr(w->Name, part)) return w;
    return nullptr;
  }
};

struct UiDeleter {
  void operator()(RecompRuntimeUi* ui) const { recomp_runtime_ui_destroy(ui); }
};

// Layout 0 is the normal layout and 1 the large one. The fullscreen item comes first, so section 0
// is the one that holds it.
std::unique_ptr<RecompRuntimeUi, UiDeleter> standard_menu(uint32_t layout) {
  RecompRuntimeUiStandardDesc d{};
  d.item_flags = RECOMP_RUNTIME_UI_ITEM_FULLSCREEN | RECOMP_RUNTIME_UI_ITEM_VOLUME | RECOMP_RUNTIME_UI_ITEM_RESET;
  d.layout_flags = layout;
  d.base.title = "Cyclovane";
  return std::unique_ptr<RecompRuntimeUi, UiDeleter>(recomp_runtime_ui_create_standard(&d));
}

// The window is the display less 48 each way, with the width capped at 780: 1280 - 48 = 1232
// becomes 780, while 600 - 48 = 552 and 700 - 48 = 652 stay. At 652 sections and items get a pane
// each; at 552 one content pane replaces both.
TEST(RuntimeUiImgui, NormalLayoutSizesAndPanes) {
  const struct {
    float w, h;
    float win_w, win_h;
    bool two_panes;
  } cases[] = {
      {1280, 720, 780, 672, true},
      {600, 720, 552, 672, false},
      {700, 500, 652, 452, true},
  };
  for (auto c : cases) {
    SCOPED_TRACE(std::to_string(int(c.w)) + "x" + std::to_string(int(c.h)));
    // A fresh context for each size keeps ImGui from carrying window state over from the case
    // before.
    Headless im;
    auto ui = standard_menu(0);
    recomp_runtime_ui_open(ui.get());
    recomp_runtime_ui_enter_section(ui.get(), 0);
    im.frame(ui.get(), c.w, c.h);
    ImGuiWindow* win = Headless::active("##recomp-runtime-ui");
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->Size.x, c.win_w);
    EXPECT_EQ(win->Size.y, c.win_h);
    EXPECT_EQ(win->Pos.x, (c.w - c.win_w) / 2);
    EXPECT_EQ(Headless::active("/##sections") != nullptr, c.two_panes);
    EXPECT_EQ(Headless::active("/##items") != nullptr, c.two_panes);
    EXPECT_EQ(Headless::active("/##content") != nullptr, !c.two_panes);
    EXPECT_EQ(Headless::active("##recomp-runtime-ui-toast"), nullptr);
  }
}

TEST(RuntimeUiImgui, LargeLayoutScalesTheTheme) {
  Headless im;
  auto ui = standard_menu(1);
  recomp_runtime_ui_open(ui.get());
  im.frame(ui.get(), 1920, 1080);
  ImGuiWindow* win = Headless::active("##recomp-runtime-ui");
  ASSERT_NE(win, nullptr);
  // 0.085 * 1080 = 91.8, clamped to 92, over the theme's row height.
  const LauncherTheme t = launcher_theme_by_name(nullptr);
  EXPECT_FLOAT_EQ(win->WindowPadding.x, t.space_l * 92.0f / t.row_height);
  // Margin 2 * 0.025 * 1080 = 54.
  EXPECT_FLOAT_EQ(win->Size.x, 1920 - 54);
  EXPECT_FLOAT_EQ(win->Size.y, 1080 - 54);
  EXPECT_NE(Headless::active("/##sections"), nullptr);
}

TEST(RuntimeUiImgui, ClosedMenuDrawsOnlyTheToast) {
  Headless im;
  auto ui = standard_menu(0);
  im.frame(ui.get(), 1280, 720);
  EXPECT_EQ(Headless::active("##recomp-runtime-ui"), nullptr);
  recomp_runtime_ui_set_toast(ui.get(), "Saved", "Slot 1");
  im.frame(ui.get(), 1280, 720);
  EXPECT_NE(Headless::active("##recomp-runtime-ui-toast"), nullptr);
  // The toast's name contains the menu's name, so the shorter search finds the toast. Equal
  // pointers show that the search met no menu window before it.
  EXPECT_EQ(Headless::active("##recomp-runtime-ui"), Headless::active("##recomp-runtime-ui-toast"));
  // Status frames count down once per drawn open frame.
  recomp_runtime_ui_open(ui.get());
  recomp_runtime_ui_set_status(ui.get(), "Hello");
  im.frame(ui.get(), 1280, 720);
  // The count starts at 180, so one open frame leaves 179.
  EXPECT_EQ(ui->status_frames, 179);
  // No ImGui frame is running here, so a null menu has to be turned away before any drawing call.
  recomp_runtime_ui_render_imgui(nullptr);
}

// Without a value list, the value is an index into the labels: 1 gives High and 2 is out of range.
// With a list, the value is looked up: 9 is second in {5, 9} and gives High, while 1 is not
// listed.
TEST(RuntimeUiImgui, ValueLabels) {
  static const char* const kLabels[] = {"Low", "High"};
  static const int32_t kValues[] = {5, 9};
  RecompRuntimeUiItem items[6]{};
  items[0] = {"a.choice", nullptr, "Choice", nullptr, 2, 0, 1, 1, kLabels, 2, nullptr};
  items[1] = {"a.listed", nullptr, "Listed", nullptr, 2, 0, 0, 1, kLabels, 2, kValues};
  items[2] = {"a.switch", nullptr, "Switch", nullptr, 0, 0, 1, 1, nullptr, 0, nullptr};
  items[3] = {"input.gyro_sensitivity", nullptr, "Gyro", nullptr, 1, 0, 400, 5, nullptr, 0, nullptr};
  items[4] = {"a.go", nullptr, "Go", nullptr, 3, 0, 0, 0, nullptr, 0, nullptr};
  items[5] = {"a.name", nullptr, "Name", nullptr, 4, 0, 0, 0, nullptr, 0, nullptr};
  MenuHost host;
  RecompRuntimeUiDesc d = host.desc(items, 6);
  // Declared after the items and the host, so the menu is destroyed before both.
  std::unique_ptr<RecompRuntimeUi, UiDeleter> ui(recomp_runtime_ui_create(&d));
  const struct {
    int item;
    bool known;
    int value;
    const char* text;
  } cases[] = {
      {0, true, 1, "High"},        {0, true, 2, "Unavailable"}, {0, true, -1, "Unavailable"},
      {1, true, 9, "High"},        {1, true, 1, "Unavailable"}, {0, false, 0, "Unavailable"},
      {2, true, 3, "On"},          {2, true, 0, "Off"},         {3, true, 125, "1.25x"},
      {4, false, 0, "OPEN"},       {5, false, 0, "(not set)"},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.text);
    // Each case starts with no stored values, so the host has no value for an item marked unknown.
    host.values.clear();
    if (c.known) host.values[&items[c.item]] = c.value;
    char out[64];
    recomp_runtime_ui_value_label(ui.get(), &items[c.item], out, sizeof out);
    EXPECT_STREQ(out, c.text);
  }
  host.texts[&items[5]] = "Ada";
  char out[64];
  recomp_runtime_ui_value_label(ui.get(), &items[5], out, sizeof out);
  EXPECT_STREQ(out, "Ada");
}

}  // namespace
