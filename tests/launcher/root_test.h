// A headless Dear ImGui context (no window, no renderer) that draws whole
// launcher frames with `draw_ui` and drives them with injected mouse and key
// events, for the root frame's tests and benchmark.
#pragma once
#include <imgui.h>
#include <imgui_internal.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "launcher/model/launcher_model.h"
#include "launcher/shell/root.h"
#include "launcher/gui/theme.h"
#include "tests/launcher/model_fixture.h"

struct HeadlessLauncher {
  ImGuiContext* ctx = ImGui::CreateContext();
  LauncherTheme theme = launcher_theme_by_name("snes");
  std::unique_ptr<LauncherModel> m = MakeModel();
  ImVec2 size{1280.0f, 720.0f};

  HeadlessLauncher() {
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    io.BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
    io.Fonts->AddFontDefault();
    g_th = &theme;
    m->title = "Cyclovane";
    m->platform_name = "SUPER NINTENDO";
  }
  ~HeadlessLauncher() {
    g_th = nullptr;
    ImGui::DestroyContext(ctx);
  }
  HeadlessLauncher(const HeadlessLauncher&) = delete;
  HeadlessLauncher& operator=(const HeadlessLauncher&) = delete;

  void VerifiedRom() { SelectVerifiedRom(m.get()); }

  template <class F>
  void Frame(F&& before_draw) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = size;
    io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    before_draw();
    draw_ui(m.get(), theme, size.x);
    ImGui::Render();
  }
  void Frame() {
    Frame([] {});
  }

  // The window of that name, or the first whose name begins with it (child
  // windows are named "<parent>/<name>_<id>").
  static ImGuiWindow* Window(const char* name) {
    if (ImGuiWindow* exact = ImGui::FindWindowByName(name)) return exact;
    for (ImGuiWindow* w : GImGui->Windows)
      if (std::strncmp(w->Name, name, std::strlen(name)) == 0) return w;
    return nullptr;
  }
  // Whether the root frame's dialog `title` is open.
  static bool DialogOpen(const char* title) {
    ImGuiWindow* root = ImGui::FindWindowByName("##launcher");
    return root && ImGui::IsPopupOpen(ImHashStr(title, 0, root->ID), ImGuiPopupFlags_None);
  }
  static bool Shown(const char* window) {
    ImGuiWindow* w = Window(window);
    return w && w->Active;
  }

  // The rectangle of the item `label` in `window` as the next frame lays it
  // out; nothing when the frame does not draw it. Moves the keyboard focus
  // onto the item.
  std::optional<ImRect> Locate(const char* window, const char* label) {
    ImGuiWindow* w = Window(window);
    if (!w) return std::nullopt;
    const ImGuiID id = ImHashStr(label, 0, w->ID);
    Frame([&] { ImGui::SetFocusID(id, w); });
    if (!GImGui->NavIdIsAlive || GImGui->NavId != id) return std::nullopt;
    return ImGui::WindowRectRelToAbs(w, w->NavRectRel[ImGuiNavLayer_Main]);
  }

  void MoveTo(ImVec2 p) {
    ImGui::GetIO().AddMousePosEvent(p.x, p.y);
    Frame();
  }
  // Moves onto the item and clicks it; false when it is not drawn.
  bool Click(const char* window, const char* label) {
    const std::optional<ImRect> r = Locate(window, label);
    if (!r) return false;
    MoveTo(r->GetCenter());
    ImGui::GetIO().AddMouseButtonEvent(ImGuiMouseButton_Left, true);
    Frame();
    ImGui::GetIO().AddMouseButtonEvent(ImGuiMouseButton_Left, false);
    Frame();
    return true;
  }
  void Press(ImGuiKey key) {
    ImGui::GetIO().AddKeyEvent(key, true);
    Frame();
    ImGui::GetIO().AddKeyEvent(key, false);
    Frame();
  }
};
