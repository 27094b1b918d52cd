// A headless Dear ImGui context for page tests: each frame opens one
// full-size window "##page" and draws what the test passes; the item log
// records every widget, so tests find items by label and click their
// centres with injected mouse events.
#pragma once
#include <imgui.h>
#include <imgui_internal.h>

#include <cstring>
#include <string>

#include "launcher/gui/item_log.h"
#include "launcher/gui/theme.h"
#include "launcher/gui/widgets.h"

struct UiHarness {
  ImGuiContext* ctx = ImGui::CreateContext();
  LauncherTheme theme = launcher_theme_by_name("snes");
  ImVec2 size{1100.0f, 880.0f};

  UiHarness() {
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    io.BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
    io.Fonts->AddFontDefault();
    g_th = &theme;
    launcher_item_log_enable(nullptr);
    launcher_item_log_attach();
  }
  ~UiHarness() {
    launcher_item_log_disable();
    g_th = nullptr;
    ImGui::DestroyContext(ctx);
  }
  UiHarness(const UiHarness&) = delete;
  UiHarness& operator=(const UiHarness&) = delete;

  template <class F>
  void Frame(F&& draw) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = size;
    io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(size);
    ImGui::Begin("##page", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
    draw();
    ImGui::End();
    ImGui::Render();
    launcher_item_log_end_frame();
  }

  // Ends any text editing, as a click elsewhere would; after one more frame
  // (which applies an edited field's text) a test can set a buffer itself.
  static void Unfocus() { ImGui::ClearActiveID(); }

  static const LauncherLoggedItem* Item(const char* label) { return launcher_item_log_find(label); }
  // The last frame's item whose label begins with `prefix`.
  static const LauncherLoggedItem* ItemStarting(const char* prefix) {
    const auto& items = launcher_item_log_last_frame();
    for (auto it = items.rbegin(); it != items.rend(); ++it)
      if (it->label.rfind(prefix, 0) == 0) return &*it;
    return nullptr;
  }
  // Clicks the centre of the item `label` (three frames, and one more that
  // shows the outcome); false when the last frame did not draw it. `nth`
  // picks the n-th such item in drawing order instead of the last.
  template <class F>
  bool Click(const char* label, F&& draw, int nth = -1) {
    const LauncherLoggedItem* item = nth < 0 ? Item(label) : launcher_item_log_find_nth(label, nth);
    if (!item) return false;
    const ImVec2 c(item->x + item->w / 2.0f, item->y + item->h / 2.0f);
    ImGuiIO& io = ImGui::GetIO();
    io.AddMousePosEvent(c.x, c.y);
    Frame(draw);
    io.AddMouseButtonEvent(ImGuiMouseButton_Left, true);
    Frame(draw);
    io.AddMouseButtonEvent(ImGuiMouseButton_Left, false);
    Frame(draw);
    Frame(draw);
    return true;
  }
  template <class F>
  void Key(ImGuiKey key, F&& draw) {
    ImGui::GetIO().AddKeyEvent(key, true);
    Frame(draw);
    ImGui::GetIO().AddKeyEvent(key, false);
    Frame(draw);
  }
};
