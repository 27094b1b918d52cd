// The launcher window and textures under a private X server: sizing to the
// usable area, the forced scale, a missing video driver, colour-keyed
// textures read back from OpenGL.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/gl_loader.h"
#include "launcher/platform/platform.h"
#include "tests/launcher/test_files.h"

namespace {

class LauncherWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!getenv("DISPLAY")) GTEST_SKIP() << "no X server";
    unsetenv("LNG_FORCE_USABLE_BOUNDS");
    unsetenv("LNG_FORCE_SCALE");
  }
  void TearDown() override {
    launcher_platform_close(&p_);
    unsetenv("LNG_FORCE_USABLE_BOUNDS");
    unsetenv("LNG_FORCE_SCALE");
  }
  void Open(int w, int h) { ASSERT_TRUE(launcher_platform_open(&p_, "test", w, h)); }
  LauncherPlatform p_{};
};

TEST_F(LauncherWindow, RequestLargerThanUsableAreaIsScaledToFit) {
  setenv("LNG_FORCE_USABLE_BOUNDS", "1024x700", 1);
  Open(1280, 800);  // f = 0.75 of the area less 64 in each direction
  EXPECT_EQ(p_.pixel_width, 960);
  EXPECT_EQ(p_.pixel_height, 600);
  EXPECT_EQ(p_.ui_width, 960);
  EXPECT_EQ(p_.ui_height, 600);
}

TEST_F(LauncherWindow, FittingRequestOpensAtItsSizeCentred) {
  setenv("LNG_FORCE_USABLE_BOUNDS", "1024x700", 1);
  Open(800, 600);
  EXPECT_EQ(p_.pixel_width, 800);
  EXPECT_EQ(p_.pixel_height, 600);
  int x = -1, y = -1;
  SDL_GetWindowPosition(p_.window, &x, &y);
  EXPECT_EQ(x, (1024 - 800) / 2);
  EXPECT_EQ(y, (700 - 600) / 2);
}

TEST_F(LauncherWindow, ForcedScaleOutsideOneToFourIsIgnored) {
  for (const char* scale : {"5", "1", "0.5", "abc"}) {
    SCOPED_TRACE(scale);
    setenv("LNG_FORCE_SCALE", scale, 1);
    Open(640, 480);
    EXPECT_EQ(p_.display_scale, 1.0f);
    EXPECT_EQ(p_.pixel_ratio, 1.0f);
    EXPECT_EQ(p_.ui_width, 640);
    EXPECT_EQ(p_.ui_height, 480);
    EXPECT_EQ(p_.pixel_width, 640);
    launcher_platform_close(&p_);
  }
}

// X11 reports window sizes in pixels: a forced scale of 2 makes the interface
// units half the pixels, and the window is placed at twice the request.
TEST_F(LauncherWindow, ForcedScaleOfTwoHalvesTheInterfaceUnits) {
  setenv("LNG_FORCE_SCALE", "2", 1);
  Open(400, 300);
  EXPECT_EQ(p_.display_scale, 2.0f);
  EXPECT_EQ(p_.pixel_ratio, 2.0f);
  EXPECT_EQ(p_.pixel_width, 800);
  EXPECT_EQ(p_.pixel_height, 600);
  EXPECT_EQ(p_.ui_width, 400);
  EXPECT_EQ(p_.ui_height, 300);
}

TEST_F(LauncherWindow, MissingVideoDriverFailsWithNullHandles) {
  setenv("SDL_VIDEODRIVER", "no_such_driver", 1);
  p_.window = reinterpret_cast<SDL_Window*>(1);  // the record is zeroed first
  testing::internal::CaptureStderr();
  bool opened = launcher_platform_open(&p_, "test", 640, 480);
  std::string err = testing::internal::GetCapturedStderr();
  setenv("SDL_VIDEODRIVER", "x11", 1);
  EXPECT_FALSE(opened);
  EXPECT_EQ(p_.window, nullptr);
  EXPECT_EQ(p_.context, nullptr);
  EXPECT_NE(err.find("[launcher] SDL_Init failed: "), std::string::npos) << err;
}

// Reads a texture back through a framebuffer (OpenGL 3.3 core has no
// glGetTexImage in our loader's table).
std::vector<uint8_t> ReadTexture(const LauncherTexture& t) {
  std::vector<uint8_t> px(size_t(t.width) * size_t(t.height) * 4);
  GLuint fb = 0;
  gl.GenFramebuffers(1, &fb);
  gl.BindFramebuffer(GL_FRAMEBUFFER, fb);
  gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.id, 0);
  gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl.ReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl.DeleteFramebuffers(1, &fb);
  return px;
}

TEST_F(LauncherWindow, ColourKeyWithToleranceZeroClearsExactlyTheTopLeftColour) {
  Open(320, 240);
  // Row 0: key, key, key+1 in red, other; row 1: other, key, key+1 in blue, key-1 in green.
  const uint8_t rgb[2][4][3] = {{{10, 20, 30}, {10, 20, 30}, {11, 20, 30}, {200, 100, 50}},
                                {{0, 0, 0}, {10, 20, 30}, {10, 20, 31}, {10, 19, 30}}};
  const TempDir dir;  // the picture goes with it
  const std::string path = dir / "colorkey.png";
  ASSERT_TRUE(stbi_write_png(path.c_str(), 4, 2, 3, rgb, 12));

  LauncherTexture t = launcher_texture_load_colorkey(path.c_str(), 0);
  ASSERT_NE(t.id, 0u);
  ASSERT_EQ(t.width, 4);
  ASSERT_EQ(t.height, 2);
  std::vector<uint8_t> px = ReadTexture(t);
  const int transparent[2][4] = {{1, 1, 0, 0}, {0, 1, 0, 0}};
  for (int y = 0; y < 2; y++)
    for (int x = 0; x < 4; x++) {
      const uint8_t* p = &px[(size_t(y) * 4 + x) * 4];
      EXPECT_EQ(p[3], transparent[y][x] ? 0 : 255) << x << "," << y;
      EXPECT_EQ(p[0], rgb[y][x][0]) << x << "," << y;  // colours stay
    }

  // A wider tolerance takes the near colours too.
  LauncherTexture wide = launcher_texture_load_colorkey(path.c_str(), 1);
  px = ReadTexture(wide);
  EXPECT_EQ(px[(0 * 4 + 2) * 4 + 3], 0);
  EXPECT_EQ(px[(1 * 4 + 3) * 4 + 3], 0);
  EXPECT_EQ(px[(0 * 4 + 3) * 4 + 3], 255);

  LauncherTexture plain = launcher_texture_load(path.c_str());
  px = ReadTexture(plain);
  for (int i = 0; i < 8; i++) EXPECT_EQ(px[size_t(i) * 4 + 3], 255);

  launcher_texture_free(&t);
  EXPECT_EQ(t.id, 0u);
  launcher_texture_free(&wide);
  launcher_texture_free(&plain);
}

TEST_F(LauncherWindow, FailedLoadsYieldZerosAndFreeingThemDoesNothing) {
  Open(320, 240);
  const std::string missing = testing::TempDir() + "no_such_image.png";
  int w = -7, h = -7;
  EXPECT_EQ(launcher_image_load_rgba(missing.c_str(), &w, &h), nullptr);
  EXPECT_EQ(launcher_image_load_rgba("", &w, &h), nullptr);
  EXPECT_EQ(w, -7);
  EXPECT_EQ(h, -7);
  LauncherTexture t = launcher_texture_load(missing.c_str());
  EXPECT_EQ(t.id, 0u);
  EXPECT_EQ(t.width, 0);
  EXPECT_EQ(launcher_texture_load_colorkey(nullptr, 3).id, 0u);

  LauncherTexture empty{0, 5, 6};
  launcher_texture_free(&empty);
  EXPECT_EQ(empty.id, 0u);
  EXPECT_EQ(empty.width, 5);
  EXPECT_EQ(empty.height, 6);
  launcher_texture_free(nullptr);
  launcher_image_free(nullptr);
}

}  // namespace
