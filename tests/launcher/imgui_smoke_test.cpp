// The launcher's foundations work together on this machine: an SDL3 window
// with an OpenGL 3.3 core context, Dear ImGui drawing through its SDL3 and
// OpenGL3 back ends, and the pixels read back.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>
#include <GL/gl.h>

#include "imgui.h"
#include "imgui_impl_opengl3.h"
#include "imgui_impl_sdl3.h"

namespace {

TEST(ImGuiSmoke, DrawsIntoAnOpenGLWindow) {
  if (!SDL_Init(SDL_INIT_VIDEO)) GTEST_SKIP() << "no display: " << SDL_GetError();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_Window* win = SDL_CreateWindow("smoke", 320, 240, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  ASSERT_NE(win, nullptr) << SDL_GetError();
  SDL_GLContext gl = SDL_GL_CreateContext(win);
  ASSERT_NE(gl, nullptr) << SDL_GetError();

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;
  ASSERT_TRUE(ImGui_ImplSDL3_InitForOpenGL(win, gl));
  ASSERT_TRUE(ImGui_ImplOpenGL3_Init("#version 330"));

  for (int frame = 0; frame < 2; frame++) {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL3_NewFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(160, 240));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(1, 0, 0, 1));
    ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::TextUnformatted("Cyclovane");
    ImGui::End();
    ImGui::PopStyleColor();
    ImGui::Render();
    glViewport(0, 0, 320, 240);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  }
  uint8_t left[4] = {}, right[4] = {};
  glReadPixels(80, 200, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, left);
  glReadPixels(240, 120, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, right);
  EXPECT_GT(left[0], 200);   // the red ImGui panel
  EXPECT_LT(left[2], 50);
  EXPECT_LT(right[0], 50);   // the blue clear colour beside it
  EXPECT_GT(right[2], 200);

  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL3_Shutdown();
  ImGui::DestroyContext();
  SDL_GL_DestroyContext(gl);
  SDL_DestroyWindow(win);
  SDL_Quit();
}

}  // namespace
