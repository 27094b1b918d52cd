// The output layer without OpenGL: the display rectangle, the vsync request,
// the renderer list, and the SDL renderer on SDL's dummy video driver.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/output.h"
#include "host/sdl_output.h"
#include "host/vyx_config.h"
#include "tests/host/output_frames.h"

namespace {

// ---------------------------------------------------------------- display rectangle

struct RectCase {
  const char* what;
  int w, h, ow, oh;
  bool ignore;
  int aspect;
  ViewportRect want;
};

TEST(DisplayRect, AspectTablesLetterboxAndThinBars) {
  // The bars follow from the aspect, rounded to the nearest pixel and centred. For 4:3 on 1920 x
  // 1080 the width is 1080 * 4 / 3 = 1440 and x is (1920 - 1440) / 2 = 240. A 400-pixel frame
  // scales the 4:3 shape by 400 / 256, so 1920 columns need 921.6 rows, rounded to 922, with y =
  // 79. At 1030 x 900, 8:7 needs 1029 columns; the one left over is given to the picture, whereas
  // the 314 spare columns at 1000 x 600 stay as bars.
  const RectCase cases[] = {
      {"4:3 on 1080p", 256, 224, 1920, 1080, false, 0, {240, 0, 1440, 1080}},
      {"8:7 on 1080p", 256, 224, 1920, 1080, false, 1, {343, 0, 1234, 1080}},
      {"1:1 on 1080p", 256, 224, 1920, 1080, false, 2, {420, 0, 1080, 1080}},
      {"one column of slack is stretched over", 256, 224, 1030, 900, false, 1, {0, 0, 1030, 900}},
      {"bars above and below", 256, 224, 768, 672, false, 0, {0, 48, 768, 576}},
      {"widened frame keeps its pixel shape", 400, 224, 1920, 1080, false, 0, {0, 79, 1920, 922}},
      {"aspect 5 counts as 4:3", 256, 224, 1920, 1080, false, 5, {240, 0, 1440, 1080}},
      {"ignore aspect stretches", 256, 224, 1920, 1080, true, 1, {0, 0, 1920, 1080}},
      {"no frame size: whole output", 0, 224, 640, 480, false, 0, {0, 0, 640, 480}},
      {"no output size: one pixel", 256, 224, 0, -3, false, 0, {0, 0, 1, 1}},
      {"slack beyond the limit keeps its bars", 256, 224, 1000, 600, false, 1, {157, 0, 686, 600}},
  };
  for (const RectCase& c : cases) {
    ViewportRect r = ComputeDisplayRect(c.w, c.h, c.ow, c.oh, c.ignore, c.aspect);
    EXPECT_EQ(r.x, c.want.x) << c.what;
    EXPECT_EQ(r.y, c.want.y) << c.what;
    EXPECT_EQ(r.width, c.want.width) << c.what;
    EXPECT_EQ(r.height, c.want.height) << c.what;
  }
}

// OutputDisplayRect takes no aspect arguments, so both results must come from g_config. The 1:1
// setting gives x = (1920 - 1080) / 2 = 420. It is still set when ignore_aspect_ratio is turned
// on, which shows that stretching takes precedence over the aspect.
TEST(DisplayRect, ReadsTheSettings) {
  ConfigSetDefaults();
  g_config.display_aspect = 2;
  ViewportRect r = OutputDisplayRect(256, 224, 1920, 1080);
  EXPECT_EQ(r.x, 420);
  g_config.ignore_aspect_ratio = 1;
  r = OutputDisplayRect(256, 224, 1920, 1080);
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.width, 1920);
  ConfigSetDefaults();
}

// ---------------------------------------------------------------- vsync request

double PresentsAt75(double) { return 75.0; }
double PresentsWithTheHost(double) { return 0.0; }

// The results are SDL's vsync values: 0 off, 1 on, -1 adaptive. An unknown setting such as 7
// counts as 1. Turning the frame delay off forces 0, and so does a host that reports a rate of its
// own (75 Hz here); a host callback that returns 0 leaves the setting in charge.
TEST(VsyncRequest, FollowsTheSettingsAndTheDescriptor) {
  struct Case {
    int vsync;
    bool disable_frame_delay;
    PresentHzFn present_hz;
    int want;
  } cases[] = {
      {0, false, nullptr, 0},  {1, false, nullptr, 1},           {2, false, nullptr, -1},
      {7, false, nullptr, 1},  {1, true, nullptr, 0},            {2, false, PresentsAt75, 0},
      {2, false, PresentsWithTheHost, -1},
  };
  for (const Case& c : cases) {
    ConfigSetDefaults();
    g_config.vsync = uint8_t(c.vsync);
    g_config.disable_frame_delay = c.disable_frame_delay;
    // Assigned on every pass, null included, so that a callback from one row cannot decide the
    // next.
    g_output_host.present_hz = c.present_hz;
    EXPECT_EQ(OutputVsyncRequest(), c.want) << "VSync " << c.vsync;
  }
  g_output_host.present_hz = nullptr;
  ConfigSetDefaults();
}

// ---------------------------------------------------------------- renderer list

int IndexOf(const char* id) {
  for (int i = 0; i < g_renderer_count; i++)
    if (!strcmp(g_renderer_id[i], id)) return i;
  return -1;
}

// Entries 0 and 1 are fixed and SDL's drivers start at 2. SDL's own OpenGL drivers must be absent
// from that part, since entry 1 already stands for OpenGL.
TEST(RendererList, AutoAndOpenGLFirstThenSdlDrivers) {
  RendererEnumerate();
  ASSERT_GE(g_renderer_count, 2);
  ASSERT_LE(g_renderer_count, kRendererListMax);
  EXPECT_STREQ(g_renderer_id[0], "auto");
  EXPECT_STREQ(g_renderer_label_ptr[0], "Auto");
  EXPECT_STREQ(g_renderer_id[1], "opengl");
  EXPECT_STREQ(g_renderer_label_ptr[1], "OpenGL");
  int sw = IndexOf("software");
  // Being greater than 1 rules out both the -1 of a failed search and the two fixed entries.
  ASSERT_GT(sw, 1) << "SDL always has its software renderer";
  EXPECT_STREQ(g_renderer_label_ptr[sw], "Software");
  for (int i = 2; i < g_renderer_count; i++) {
    EXPECT_STRNE(g_renderer_id[i], "opengl");
    EXPECT_STRNE(g_renderer_id[i], "opengles2");
    // This compares addresses, not text: each SDL entry's label pointer must refer to that entry's
    // own buffer.
    EXPECT_EQ(g_renderer_label_ptr[i], g_renderer_label[i]);
  }
  int before = g_renderer_count;
  RendererEnumerate();  // never refilled
  EXPECT_EQ(g_renderer_count, before);
}

// OutputMethod 2 maps to entry 1, and 0 to entry 0. The software entry is looked up because its
// position depends on the drivers SDL was built with.
TEST(RendererList, ChoiceFromRendererOrOutputMethod) {
  ConfigSetDefaults();
  g_config.output_method = 2;
  EXPECT_EQ(RendererChoice(), 1);
  g_config.output_method = 1;
  EXPECT_EQ(RendererChoice(), IndexOf("software"));
  g_config.output_method = 0;
  EXPECT_EQ(RendererChoice(), 0);
  // The Renderer text wins over OutputMethod.
  strcpy(g_config.renderer, "opengl");
  EXPECT_EQ(RendererChoice(), 1);
  // "auto", as the launcher writes it, leaves the choice to OutputMethod: the
  // README's OutputMethod = OpenGL for screenshots holds after the launcher ran.
  strcpy(g_config.renderer, "auto");
  g_config.output_method = 2;
  EXPECT_EQ(RendererChoice(), 1);
  g_config.output_method = 0;
  EXPECT_EQ(RendererChoice(), 0);
  ConfigSetDefaults();
}

TEST(RendererList, UnknownRendererFallsBackToAutoWithAMessage) {
  ConfigSetDefaults();
  strcpy(g_config.renderer, "metal");
  testing::internal::CaptureStderr();
  int choice = RendererChoice();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(choice, 0);
  EXPECT_NE(err.find("[video] Renderer 'metal' is not available in this build; using Auto\n"), std::string::npos);
  // Starts from a non-zero method so that the 0 expected below can only come from RendererApply.
  g_config.output_method = 2;
  RendererApply(choice);
  EXPECT_STREQ(g_config.renderer, "auto");
  EXPECT_EQ(g_config.output_method, 0);
  ConfigSetDefaults();
}

TEST(RendererList, ApplyWritesRendererAndOutputMethod) {
  ConfigSetDefaults();
  RendererApply(1);
  EXPECT_STREQ(g_config.renderer, "opengl");
  EXPECT_EQ(g_config.output_method, 2);
  RendererApply(IndexOf("software"));
  EXPECT_STREQ(g_config.renderer, "software");
  EXPECT_EQ(g_config.output_method, 1);
  RendererApply(99);  // out of range: Auto
  EXPECT_STREQ(g_config.renderer, "auto");
  EXPECT_EQ(g_config.output_method, 0);
  // A named SDL driver other than software sets SDL's render-driver hint.
  for (int i = 2; i < g_renderer_count; i++) {
    if (!strcmp(g_renderer_id[i], "software")) continue;
    RendererApply(i);
    EXPECT_EQ(g_config.output_method, 0);
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_RENDER_DRIVER), g_renderer_id[i]);
    // One driver is enough. Where SDL offers only its software renderer, the loop ends without
    // checking a hint.
    break;
  }
  // Hints belong to the whole process, not to g_config, so ConfigSetDefaults cannot undo this one
  // and it would steer renderers created by later tests.
  SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
  ConfigSetDefaults();
}

// ---------------------------------------------------------------- SDL renderer

class SdlRendererTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The hint has to precede SDL_Init, which is where SDL picks its video driver.
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "dummy");  // no display needed
    ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
  }
  static void TearDownTestSuite() { SDL_Quit(); }

  void SetUp() override {
    ConfigSetDefaults();
    // Method 1 is the software renderer, so the pixels read back do not depend on a graphics card.
    g_config.output_method = 1;
    g_output_host = OutputHostInfo{};
  }
  void TearDown() override {
    // The renderer goes before the window it draws into. This also runs after a failed assertion,
    // when window_ may still be null.
    SdlRenderer_Destroy();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    g_output_host = OutputHostInfo{};
    ConfigSetDefaults();
  }

  // Stores the window before the renderer is created, so TearDown can release it even if
  // SdlRenderer_Init fails. A second call overwrites window_, so the caller must first destroy the
  // renderer and the window.
  void Open(int w, int h) {
    window_ = SDL_CreateWindow("output test", w, h, 0);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    ASSERT_TRUE(SdlRenderer_Init(window_));
  }

  // Presents `frame` and reads the window back.
  WindowPixels Present(const TestFrame& frame) {
    uint32_t* pixels = nullptr;
    int pitch = 0;
    // BeginDraw supplies the memory for the frame and its pitch in bytes; the frame has to be
    // written before EndDraw shows it.
    SdlRenderer_BeginDraw(frame.w, frame.h, &pixels, &pitch);
    EXPECT_NE(pixels, nullptr);
    if (pixels) frame.CopyTo(pixels, pitch);
    SdlRenderer_EndDraw();
    WindowPixels out;
    SDL_Surface* s = SDL_RenderReadPixels(SdlRenderer_Get(), nullptr);
    EXPECT_NE(s, nullptr) << SDL_GetError();
    if (!s) return out;
    // The renderer chooses the format it reads back, so the pixels are converted to let each one
    // compare as a single ARGB word.
    SDL_Surface* argb = SDL_ConvertSurface(s, SDL_PIXELFORMAT_ARGB8888);
    SDL_DestroySurface(s);
    out.w = argb->w, out.h = argb->h;
    out.argb.resize(size_t(out.w) * out.h);
    // Copied row by row because a surface's pitch may exceed width * 4, while the result is
    // tightly packed.
    for (int y = 0; y < out.h; y++)
      memcpy(&out.argb[size_t(y) * out.w], static_cast<uint8_t*>(argb->pixels) + size_t(y) * argb->pitch,
             size_t(out.w) * 4);
    SDL_DestroySurface(argb);
    return out;
  }

  SDL_Window* window_ = nullptr;
};

TEST_F(SdlRendererTest, FramesLandInTheDisplayRectangle) {
  for (const PresentCase& c : kPresentCases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the defaults and gets a new window and renderer, so neither settings
    // nor drawn pixels carry over.
    ConfigSetDefaults();
    g_config.output_method = 1;
    g_config.display_aspect = uint8_t(c.aspect);
    g_config.ignore_aspect_ratio = c.ignore;
    Open(c.ow, c.oh);
    int ow = 0, oh = 0;
    SdlRenderer_GetOutputSize(&ow, &oh);
    EXPECT_EQ(ow, c.ow);
    EXPECT_EQ(oh, c.oh);
    TestFrame frame(c.fw, c.fh);
    WindowPixels shown = Present(frame);
    ExpectFrameIn(shown, frame, c.want);
    SdlRenderer_Destroy();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
}

// One renderer takes widths 256, 320 and 256 again. In 640 x 480 the first fills the output; the
// second, with its 4:3 shape widened by 320 / 256, is 384 rows high with bars of 48. The hook then
// replaces the computed rectangle altogether.
TEST_F(SdlRendererTest, FrameSizeChangesAndViewportHook) {
  Open(640, 480);
  TestFrame small(256, 224), wide(320, 224);
  ExpectFrameIn(Present(small), small, ComputeDisplayRect(256, 224, 640, 480, false, 0));
  ExpectFrameIn(Present(wide), wide, ComputeDisplayRect(320, 224, 640, 480, false, 0));
  g_output_host.compute_viewport = [](int w, int h, int ow, int oh, ViewportRect* r) {
    EXPECT_EQ(w, 256);
    EXPECT_EQ(ow, 640);
    *r = ViewportRect{10, 20, 256, 224};
  };
  ExpectFrameIn(Present(small), small, ViewportRect{10, 20, 256, 224});
}

TEST_F(SdlRendererTest, InitMessagesAndVsync) {
  g_config.shader = "assets/shaders/test/passthrough.glsl";
  testing::internal::CaptureStderr();
  // Init prints the warning, so the capture has to surround Open. The renderer must still come up,
  // as Open asserts.
  Open(320, 240);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Warning: Shaders are supported only with the OpenGL backend\n"), std::string::npos);
  SdlRenderer_Destroy();
  SDL_DestroyWindow(window_);
  window_ = nullptr;

  // SDL's choice of driver with vsync asked for: on or adaptive, whichever
  // the renderer accepts, never left off.
  g_config.shader = nullptr;
  g_config.output_method = 0;
  g_config.vsync = 2;
  Open(320, 240);
  int vsync = 0;
  ASSERT_TRUE(SDL_GetRenderVSync(SdlRenderer_Get(), &vsync));
  EXPECT_TRUE(vsync == -1 || vsync == 1) << vsync;
  g_config.vsync = 0;
  // Carries a changed setting to a renderer that is already open.
  SdlRenderer_Reconfigure();
  ASSERT_TRUE(SDL_GetRenderVSync(SdlRenderer_Get(), &vsync));
  EXPECT_EQ(vsync, 0);
}

TEST_F(SdlRendererTest, RendererFailureIsReported) {
  // Creates the window directly because Open would assert that Init succeeds.
  window_ = SDL_CreateWindow("output test", 320, 240, 0);
  ASSERT_NE(window_, nullptr);
  g_config.output_method = 0;
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "no-such-driver");
  testing::internal::CaptureStdout();
  bool ok = SdlRenderer_Init(window_);
  std::string out = testing::internal::GetCapturedStdout();
  // Reset before the checks, so the impossible driver name cannot outlast this test.
  SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
  EXPECT_FALSE(ok);
  // rfind with position 0 matches only at the start, making this a prefix test that accepts any
  // error text after it.
  EXPECT_EQ(out.rfind("Failed to create renderer: ", 0), 0u) << out;
  EXPECT_EQ(SdlRenderer_Get(), nullptr);
}

}  // namespace
