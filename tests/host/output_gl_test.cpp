// The OpenGL output on a private X server with Mesa: frames in the display
// rectangle, screenshots, shader presets and the fall-back to SDL's renderer.
// Windows are read back through the screenshot file the output writes.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <dirent.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/gl_loader.h"
#include "host/glsl_shader.h"
#include "host/opengl.h"
#include "host/output.h"
#include "host/vyx_config.h"
#include "tests/host/output_frames.h"

namespace fs = std::filesystem;

namespace {

// The trailing slash lets tests append a file name directly. SetUp moves the process into a
// scratch directory, so a source directory given as a relative path would no longer be found from
// the test bodies.
const std::string kPresets = std::string(CYCLOVANE_SOURCE_DIR) + "/assets/shaders/test/";

// Assembled byte by byte, so alignment and the machine's byte order don't matter. The top byte is
// widened to unsigned before the shift because 0x80 or more shifted by 24 does not fit a signed
// int.
uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint32_t Le16(const uint8_t* p) { return p[0] | p[1] << 8; }

// Returns bare file names in no particular order. A missing folder counts as no screenshots, since
// iterating over a folder that does not exist would throw.
std::vector<std::string> Screenshots() {
  std::vector<std::string> names;
  if (!fs::exists("screenshots")) return names;
  for (const auto& e : fs::directory_iterator("screenshots")) names.push_back(e.path().filename().string());
  return names;
}

// Reads a screenshot and checks its header.
WindowPixels ReadBmp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::vector<uint8_t> d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  WindowPixels out;
  EXPECT_GE(d.size(), 54u);
  // EXPECT does not stop the function, so this return keeps the header reads below, which go up to
  // byte 53, inside the buffer. The caller then gets a 0x0 picture, which ExpectFrameIn rejects.
  if (d.size() < 54) return out;
  int w = int(Le32(&d[18])), h = int(Le32(&d[22]));
  EXPECT_EQ(d[0], 'B');
  EXPECT_EQ(d[1], 'M');
  EXPECT_EQ(Le32(&d[2]), d.size());
  EXPECT_EQ(Le32(&d[2]), uint32_t(w) * h * 4 + 54);
  EXPECT_EQ(Le32(&d[6]), 0u);
  EXPECT_EQ(Le32(&d[10]), 54u);
  EXPECT_EQ(Le32(&d[14]), 40u);
  EXPECT_EQ(Le16(&d[26]), 1u);
  EXPECT_EQ(Le16(&d[28]), 32u);
  EXPECT_EQ(Le32(&d[30]), 0u);
  EXPECT_EQ(Le32(&d[34]), uint32_t(w) * h * 4);
  for (int i = 38; i < 54; i++) EXPECT_EQ(d[i], 0) << "byte " << i;
  // The copy below indexes by the header's width and height, so it runs only if the file holds
  // exactly that many pixels.
  if (d.size() != size_t(w) * h * 4 + 54) return out;
  out.w = w, out.h = h;
  out.argb.resize(size_t(w) * h);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      // With h = 720, output row 0 comes from stored row 719, the last in the file, so callers can
      // count rows from the top as the display rectangles do.
      const uint8_t* p = &d[54 + (size_t(h - 1 - y) * w + x) * 4];  // bottom row first
      out.argb[size_t(y) * w + x] = uint32_t(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0];
    }
  return out;
}

// SDL video is started once for the suite, while each test gets default settings, its own scratch
// directory and at most one open window. The output writes to the relative folder "screenshots",
// so the current directory is what keeps one test's pictures apart from another's.
class GlOutputTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Without a display SDL is not even tried; video_ok_ stays false and SetUp skips each test
    // instead of failing it.
    if (!getenv("DISPLAY")) return;
    video_ok_ = SDL_Init(SDL_INIT_VIDEO);
    if (!video_ok_) fprintf(stderr, "SDL video did not start: %s\n", SDL_GetError());
  }
  static void TearDownTestSuite() {
    if (video_ok_) SDL_Quit();
    video_ok_ = false;
  }

  void SetUp() override {
    if (!video_ok_) GTEST_SKIP() << "no X server (Xvfb) for OpenGL tests";
    ConfigSetDefaults();
    g_config.output_method = 2;
    g_output_host = OutputHostInfo{};
    // mkdtemp replaces the X characters in place, so the template has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/cyc_output_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    old_dir_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    // GoogleTest calls TearDown after a skipped SetUp too, and then neither dir_ nor old_dir_ has
    // been set.
    if (!video_ok_) return;
    Close();
    // Leave the scratch directory before deleting it: in a deleted directory the next SetUp could
    // not read its current path.
    fs::current_path(old_dir_);
    fs::remove_all(dir_);
    g_output_host = OutputHostInfo{};
    ConfigSetDefaults();
  }

  // Expects no window to be open, as window_ is overwritten. A failed ASSERT here returns only
  // from this helper, not from the test that called it.
  void Open(int w, int h) {
    RendererFuncs table{};
    OpenGLRenderer_Create(&table);
    EXPECT_EQ(table.Init, &OpenGLRenderer_Init);
    EXPECT_EQ(table.EndDraw, &OpenGLRenderer_EndDraw);
    window_ = SDL_CreateWindow("output gl test", w, h, SDL_WINDOW_OPENGL);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    ASSERT_TRUE(table.Init(window_));
  }
  void Close() {
    // The output goes before the window its OpenGL context was made for. Tests may call Close
    // themselves and TearDown calls it again, so it must cope with a second call; window_ is set
    // to null for that reason.
    OpenGLRenderer_Destroy();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
  }

  // Runs one whole frame: BeginDraw lends a buffer, the frame is copied in row by row, EndDraw
  // shows it. The pitch is in bytes, so a 256-pixel row takes 1024.
  void Draw(const TestFrame& frame) {
    uint32_t* pixels = nullptr;
    int pitch = 0;
    OpenGLRenderer_BeginDraw(frame.w, frame.h, &pixels, &pitch);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pitch, frame.w * 4);
    frame.CopyTo(pixels, pitch);
    OpenGLRenderer_EndDraw();
  }

  // Presents `frame` with a screenshot and returns the window's picture.
  WindowPixels Present(const TestFrame& frame) {
    // The request has to come before the draw, because EndDraw is what takes the picture. Standard
    // output is captured around it to check the message about the saved file.
    OpenGLRenderer_RequestScreenshot();
    testing::internal::CaptureStdout();
    Draw(frame);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("Screenshot saved: screenshots/screenshot_", 0), 0u) << out;
    auto names = Screenshots();
    EXPECT_EQ(names.size(), 1u);
    if (names.size() != 1) return WindowPixels{};
    std::string path = "screenshots/" + names[0];
    WindowPixels shown = ReadBmp(path);
    // Deleting the file lets the next call again expect exactly one. File names count only whole
    // seconds, so pictures from quick successive calls could otherwise share a name.
    fs::remove(path);
    return shown;
  }

  // Applies [Graphics] Shader and returns the preset in use.
  GlslShader* UseShader(const char* path) {
    // The setting holds a bare pointer, so the caller's string must outlive its use by the output.
    // After Reconfigure, LoadShaderFromConfig hands back the preset already loaded for the same
    // path text, or null when plain output is in use.
    g_config.shader = path;
    OpenGLRenderer_Reconfigure();
    return LoadShaderFromConfig();
  }

  static bool video_ok_;
  SDL_Window* window_ = nullptr;
  fs::path dir_, old_dir_;
};

bool GlOutputTest::video_ok_ = false;

// ---------------------------------------------------------------- plain output

TEST_F(GlOutputTest, FramesLandInTheDisplayRectangle) {
  for (const PresentCase& c : kPresentCases) {
    SCOPED_TRACE(c.what);
    // Clears the previous case's aspect settings, and with them the output method, which is why
    // that is set again.
    ConfigSetDefaults();
    g_config.output_method = 2;
    g_config.display_aspect = uint8_t(c.aspect);
    g_config.ignore_aspect_ratio = c.ignore;
    Open(c.ow, c.oh);
    int ow = 0, oh = 0;
    OpenGLRenderer_GetOutputSize(&ow, &oh);
    EXPECT_EQ(ow, c.ow);
    EXPECT_EQ(oh, c.oh);
    TestFrame frame(c.fw, c.fh);
    WindowPixels shown = Present(frame);
    EXPECT_EQ(shown.w, c.ow);
    // For 4:3 in 1000x600 the width is 600 * 4 / 3 = 800, leaving bars of 100 on each side. The
    // 400-wide frame is shown proportionally wider than a 256-wide one: 960 / (400 / 256 * 4 / 3)
    // = 460.8, so 461 rows starting at 39.
    ExpectFrameIn(shown, frame, c.want);
    Close();
  }
}

TEST_F(GlOutputTest, FrameSizeChangesAndViewportHook) {
  Open(640, 480);
  TestFrame small(256, 224), wide(320, 224);
  // A 256-wide frame at 4:3 fills 640x480. The 320-wide one below gets 640 / (320 / 256 * 4 / 3) =
  // 384 rows starting at 48, so a stale frame size would show up as a misplaced picture.
  ExpectFrameIn(Present(small), small, ComputeDisplayRect(256, 224, 640, 480, false, 0));
  ExpectFrameIn(Present(wide), wide, ComputeDisplayRect(320, 224, 640, 480, false, 0));
  // The second wide frame covers drawing at an unchanged size, right after the one that changed
  // it.
  ExpectFrameIn(Present(wide), wide, ComputeDisplayRect(320, 224, 640, 480, false, 0));
  // The hook's rectangle counts from the top left, like the computed one.
  velkor_opengl_set_viewport([](int w, int h, int ow, int oh, ViewportRect* r) {
    // The hook is a plain function pointer, so the lambda cannot capture anything and compares
    // against constants.
    EXPECT_EQ(w, 256);
    EXPECT_EQ(oh, 480);
    *r = ViewportRect{10, 20, 256, 224};
  });
  // OpenGL itself counts from the bottom, where this rectangle starts at 480 - 20 - 224 = 236; a
  // missing flip would move the picture.
  ExpectFrameIn(Present(small), small, ViewportRect{10, 20, 256, 224});
  // The hook insists on a 256-wide frame and a 480-high window, so it must be gone before another
  // test draws.
  velkor_opengl_set_viewport(nullptr);
}

TEST_F(GlOutputTest, BeginDrawBufferOnlyGrows) {
  Open(320, 240);
  uint32_t *a = nullptr, *b = nullptr;
  int pitch = 0;
  OpenGLRenderer_BeginDraw(256, 224, &a, &pitch);
  OpenGLRenderer_EndDraw();
  OpenGLRenderer_BeginDraw(128, 112, &b, &pitch);
  // The smaller frame reuses the larger one's memory, but its pitch follows the new width: 512
  // bytes and not the earlier 1024.
  EXPECT_EQ(a, b);
  EXPECT_EQ(pitch, 128 * 4);
  OpenGLRenderer_EndDraw();
}

// ---------------------------------------------------------------- screenshots

TEST_F(GlOutputTest, ScreenshotOfTheWholeWindow) {
  Open(1280, 720);
  // The file may be stamped in any second from here to the reading after the draw, so the loop
  // further down accepts each second in that span.
  time_t before = time(nullptr);
  OpenGLRenderer_RequestScreenshot();
  testing::internal::CaptureStdout();
  Draw(TestFrame(256, 224));
  std::string out = testing::internal::GetCapturedStdout();
  time_t after = time(nullptr);
  auto names = Screenshots();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(out, "Screenshot saved: screenshots/" + names[0] + "\n");
  // screenshot_YYYYMMDD_HHMMSS.bmp
  const std::string& name = names[0];
  // The length is 11 for the prefix, 15 for the stamp and 4 for the extension; index 19 is the
  // underscore after the eight date digits. The shape is asserted before the stamp is cut out, as
  // substr throws when the name is too short.
  const bool shaped =
      name.size() == 30 && name.rfind("screenshot_", 0) == 0 && name[19] == '_' && name.compare(26, 4, ".bmp") == 0 &&
      std::all_of(name.begin() + 11, name.begin() + 26, [](char c) { return c == '_' || (c >= '0' && c <= '9'); });
  ASSERT_TRUE(shaped) << name;
  const std::string stamp = name.substr(11, 15);
  bool time_matches = false;
  for (time_t t = before; t <= after; t++) {
    struct tm lt;
    localtime_r(&t, &lt);
    char want[32];
    strftime(want, sizeof(want), "%Y%m%d_%H%M%S", &lt);
    if (stamp == want) time_matches = true;
  }
  EXPECT_TRUE(time_matches) << names[0];
  // 1280 * 720 * 4 bytes of pixels plus the 54-byte header.
  EXPECT_EQ(fs::file_size("screenshots/" + names[0]), 3686454u);
  WindowPixels shown = ReadBmp("screenshots/" + names[0]);
  ASSERT_EQ(shown.w, 1280);
  ASSERT_EQ(shown.h, 720);
  // The bars are part of it; the white flash that follows is not.
  ExpectFrameIn(shown, TestFrame(256, 224), ComputeDisplayRect(256, 224, 1280, 720, false, 0));
  // Without a request nothing more is written.
  Draw(TestFrame(256, 224));
  EXPECT_EQ(Screenshots().size(), 1u);
}

TEST_F(GlOutputTest, ScreenshotCommandWaitsHalfASecondAndNeedsOpenGL) {
  Open(320, 240);
  // Longer than the half-second limit, so the first command cannot be dropped because of an
  // earlier one.
  SDL_Delay(600);
  testing::internal::CaptureStdout();
  ScreenshotCommand();
  ScreenshotCommand();  // too soon: dropped
  Draw(TestFrame(256, 224));
  Draw(TestFrame(256, 224));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(Screenshots().size(), 1u);
  // Empties the folder so that the last check sees only what the refused command might have
  // written.
  fs::remove_all("screenshots");

  // Waiting again rules out the time limit as the reason why the next command takes no picture.
  SDL_Delay(600);
  // Only the setting changes; the OpenGL output stays open and keeps drawing, so the refusal must
  // come from the configuration.
  g_config.output_method = 0;
  testing::internal::CaptureStderr();
  ScreenshotCommand();
  std::string err = testing::internal::GetCapturedStderr();
  Draw(TestFrame(256, 224));
  EXPECT_EQ(err, "Screenshots require OutputMethod = OpenGL in config.ini (shaders share the same limitation).\n");
  EXPECT_TRUE(Screenshots().empty());
}

TEST_F(GlOutputTest, UnwritableScreenshotIsReported) {
  Open(320, 240);
  // A regular file of that name prevents the folder from being created. The helper Screenshots
  // would throw on it, so this test judges by the messages alone.
  std::ofstream("screenshots") << "a file where the folder should be";
  OpenGLRenderer_RequestScreenshot();
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  Draw(TestFrame(256, 224));
  std::string out = testing::internal::GetCapturedStdout();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("Screenshot: couldn't open 'screenshots/screenshot_", 0), 0u) << err;
  EXPECT_EQ(out.find("Screenshot saved"), std::string::npos);
}

// ---------------------------------------------------------------- fall-back

TEST_F(GlOutputTest, FailedContextFallsBackToTheSdlRenderer) {
  RendererFuncs table{};
  OpenGLRenderer_Create(&table);
  // Set after OpenGLRenderer_Create, so that nothing set there can replace it, and before the
  // window and its context are made.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 9);  // no driver offers this
  window_ = SDL_CreateWindow("output gl test", 320, 240, SDL_WINDOW_OPENGL);
  ASSERT_NE(window_, nullptr) << SDL_GetError();
  testing::internal::CaptureStderr();
  bool ok = table.Init(window_);
  std::string err = testing::internal::GetCapturedStderr();
  // These attributes hold for the whole process. They are reset before the ASSERT so that later
  // tests can open their windows even if this one stops here.
  SDL_GL_ResetAttributes();
  ASSERT_TRUE(ok);
  EXPECT_TRUE(OpenGLRenderer_UsingFallback());
  // The text between the brackets depends on the driver, so only the fixed parts around it are
  // compared.
  EXPECT_NE(err.find("[video] OpenGL could not start ("), std::string::npos) << err;
  EXPECT_NE(err.find("); using the SDL renderer instead\n"), std::string::npos) << err;

  int ow = 0, oh = 0;
  table.GetOutputSize(&ow, &oh);
  EXPECT_EQ(ow, 320);
  EXPECT_EQ(oh, 240);
  uint32_t* pixels = nullptr;
  int pitch = 0;
  // The frame goes through the table and not through Draw, because Draw calls the OpenGL functions
  // by name.
  table.BeginDraw(256, 224, &pixels, &pitch);
  ASSERT_NE(pixels, nullptr);
  TestFrame(256, 224).CopyTo(pixels, pitch);
  testing::internal::CaptureStderr();
  OpenGLRenderer_RequestScreenshot();
  err = testing::internal::GetCapturedStderr();
  table.EndDraw();
  table.Reconfigure();
  EXPECT_NE(err.find("Screenshots need the OpenGL output"), std::string::npos);
  EXPECT_TRUE(Screenshots().empty());
  Close();
  EXPECT_FALSE(OpenGLRenderer_UsingFallback());
}

// ---------------------------------------------------------------- shader presets

TEST_F(GlOutputTest, SingleFilePresetDrawsLikePlainOutput) {
  const std::string path = kPresets + "passthrough.glsl";
  // Set before Open, so this test covers a preset loaded while the output starts; UseShader covers
  // switching on a running output.
  g_config.shader = path.c_str();
  Open(1000, 600);
  GlslShader* s = LoadShaderFromConfig();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->n_pass, 1);
  TestFrame frame(256, 224);
  ExpectFrameIn(Present(frame), frame, ViewportRect{100, 0, 800, 600});
  // There is no Reconfigure here: the new aspect has to take effect with the next frame. At 8:7
  // the width is 600 * 8 / 7, rounded to 686.
  g_config.display_aspect = 1;
  g_config.linear_filtering = 0;
  ExpectFrameIn(Present(frame), frame, ViewportRect{157, 0, 686, 600});
}

TEST_F(GlOutputTest, TwoPassPresetWithScaleWrapLookupTexturesAndParameters) {
  Open(1000, 600);
  const std::string path = kPresets + "two-pass.glslp";
  testing::internal::CaptureStderr();
  GlslShader* s = UseShader(path.c_str());
  std::string err = testing::internal::GetCapturedStderr();
  ASSERT_NE(s, nullptr) << err;
  EXPECT_EQ(err, "");
  ASSERT_EQ(s->n_pass, 2);
  // Passes count from one: pass[1] is the preset's shader0, with the settings whose keys end in 0.
  EXPECT_EQ(s->pass[1].wrap_mode, uint32_t(GL_REPEAT));
  EXPECT_EQ(s->pass[1].scale_type_x, kGlslScaleSource);
  EXPECT_EQ(s->pass[1].filter, uint32_t(GL_NEAREST));
  ASSERT_EQ(s->textures.size(), 2u);
  EXPECT_EQ(s->textures[0].wrap_mode, uint32_t(GL_CLAMP_TO_EDGE));
  EXPECT_TRUE(s->textures[1].mipmap);
  EXPECT_EQ(s->textures[1].path, "lut/grey.png");
  ASSERT_EQ(s->params.size(), 2u);
  EXPECT_EQ(s->params[0].name, "BRIGHT");
  EXPECT_FLOAT_EQ(s->params[0].value, 0.5f);   // the preset's value beats the pragma's 1.0
  EXPECT_FLOAT_EQ(s->params[1].value, 0.75f);  // 2.0 clamped to the pragma's maximum
  EXPECT_EQ(s->max_prev_frame, 0);

  TestFrame frame(256, 224);
  WindowPixels shown = Present(frame);
  // Output sizes are checked after a frame has been drawn, as a source scale depends on the frame:
  // twice 256x224 is 512x448. The last pass fills the display rectangle, 800x600, and not the
  // whole 1000x600 window.
  EXPECT_EQ(s->pass[1].output.width, 512);
  EXPECT_EQ(s->pass[1].output.height, 448);
  EXPECT_EQ(s->pass[2].output.width, 800);
  EXPECT_EQ(s->pass[2].output.height, 600);
  ASSERT_EQ(shown.w, 1000);
  // Red halved, green kept, blue dropped by the tint and lifted by 0.75.
  const ViewportRect r{100, 0, 800, 600};
  for (int sy : {0, 100, 223})
    for (int sx : {0, 77, 128, 255}) {
      // Aims at the middle of the source pixel's area: column 77 lands at 100 + int(77.5 * 3.125)
      // = 342. Away from the edges, filtering has the least effect.
      int px = r.x + int((sx + 0.5) * r.width / 256), py = r.y + int((sy + 0.5) * r.height / 224);
      uint32_t got = shown.rgb(px, py), want = frame.at(sx, sy);
      int red = int(got >> 16), green = int(got >> 8 & 0xFF), blue = int(got & 0xFF);
      // Halving an odd value such as 255 may round either way, hence the tolerance of one. Blue is
      // 0.75 * 255 = 191.25, so about 191 everywhere.
      EXPECT_NEAR(red, int(want >> 16 & 0xFF) / 2, 1) << sx << "," << sy;
      EXPECT_EQ(green, int(want >> 8 & 0xFF)) << sx << "," << sy;
      EXPECT_NEAR(blue, 191, 1) << sx << "," << sy;
    }
  EXPECT_EQ(shown.rgb(50, 300), 0u) << "bars stay black";
}

TEST_F(GlOutputTest, HistoryHandsBackEarlierFrames) {
  Open(320, 240);
  // Gives every frame number used here its own colour without leaving the byte range: frame 0 has
  // red 10 and green 200, frame 9 has red 190 and green 65.
  auto colour = [](int i) { return 0xFF000000u | uint32_t(20 * i + 10) << 16 | uint32_t(200 - 15 * i) << 8 | 0x40; };

  std::string path = kPresets + "history.glslp";
  GlslShader* s = UseShader(path.c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->max_prev_frame, 1);
  for (int i = 0; i < 4; i++) {
    WindowPixels shown = Present(TestFrame(256, 224, colour(i)));
    // Frame 0 has no earlier frame drawn by this loop, so checking starts with frame 1, which must
    // show the colour of frame 0.
    if (i >= 1) {
      EXPECT_EQ(shown.rgb(160, 120), colour(i - 1) & 0xFFFFFF) << "frame " << i;
    }
  }

  path = kPresets + "history7.glslp";
  s = UseShader(path.c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->max_prev_frame, 7);
  for (int i = 0; i < 10; i++) {
    WindowPixels shown = Present(TestFrame(256, 224, colour(i)));
    // Seven frames back first reaches this loop's own frames at i = 7, which shows colour 0; frame
    // 9 then shows colour 2.
    if (i >= 7) {
      EXPECT_EQ(shown.rgb(160, 120), colour(i - 7) & 0xFFFFFF) << "frame " << i;
    }
  }
  // Back to plain output: the frame texture the history left us still works.
  EXPECT_EQ(UseShader(""), nullptr);
  TestFrame frame(256, 224);
  ExpectFrameIn(Present(frame), frame, ComputeDisplayRect(256, 224, 320, 240, false, 0));
}

TEST_F(GlOutputTest, ViewportScaleFloatSrgbAndMipmapPasses) {
  Open(1000, 600);
  const uint32_t colour = 0xFF4080C0;
  std::string path = kPresets + "viewport-half.glslp";
  GlslShader* s = UseShader(path.c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->pass[1].float_framebuffer);
  EXPECT_EQ(s->pass[1].scale_type_x, kGlslScaleViewport);
  EXPECT_TRUE(s->pass[2].mipmap_input);
  WindowPixels shown = Present(TestFrame(256, 224, colour));
  // Half of the 800x600 display rectangle, not half of the window. The frame is one flat colour,
  // so scaling and mipmaps must give it back exactly.
  EXPECT_EQ(s->pass[1].output.width, 400);
  EXPECT_EQ(s->pass[1].output.height, 300);
  EXPECT_EQ(shown.rgb(500, 300), colour & 0xFFFFFF);
  // One pixel inside the rectangle's top left corner, which is at (100, 0); the next check, at x =
  // 50, lies in the left bar.
  EXPECT_EQ(shown.rgb(101, 1), colour & 0xFFFFFF);
  EXPECT_EQ(shown.rgb(50, 300), 0u);

  path = kPresets + "srgb.glslp";
  s = UseShader(path.c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->pass[1].srgb_framebuffer);
  shown = Present(TestFrame(256, 224, colour));
  uint32_t got = shown.rgb(500, 300);
  // The colour passes through sRGB encoding and back, and rounding on the way may shift a channel
  // by a few steps.
  EXPECT_NEAR(int(got >> 16), 0x40, 3);
  EXPECT_NEAR(int(got >> 8 & 0xFF), 0x80, 3);
  EXPECT_NEAR(int(got & 0xFF), 0xC0, 3);
  // OpenGL keeps an error until it is read, so one check at the end also covers the calls made
  // before it.
  EXPECT_EQ(gl.GetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GlOutputTest, PresetIsReloadedOnlyWhenThePathTextChanges) {
  const std::string a = kPresets + "passthrough.glsl";
  const std::string a_again = a;  // same text, another buffer
  const std::string b = kPresets + "history.glslp";
  g_config.shader = a.c_str();
  Open(320, 240);
  GlslShader* first = LoadShaderFromConfig();
  ASSERT_NE(first, nullptr);
  // The same pointer means that the preset was kept, and that the comparison is on the text and
  // not on the buffer's address.
  EXPECT_EQ(UseShader(a_again.c_str()), first);
  GlslShader* other = UseShader(b.c_str());
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->n_pass, 1);
  EXPECT_EQ(other->max_prev_frame, 1);
  EXPECT_EQ(UseShader(""), nullptr);
  EXPECT_EQ(UseShader(nullptr), nullptr);
}

// ---------------------------------------------------------------- malformed presets

void WriteFile(const std::string& path, const std::string& text) {
  fs::path parent = fs::path(path).parent_path();
  // A bare name such as "outside.glsl" has no parent folder to create.
  if (!parent.empty()) fs::create_directories(parent);
  // The temporary stream closes at the end of the statement, so the text is on disk before a
  // preset is loaded. An existing file is replaced, which the loop over broken presets relies on.
  std::ofstream(path) << text;
}

// One source serves both stages; whichever of VERTEX and FRAGMENT is defined selects the half to
// compile.
const char kPass[] =
    "#if defined(VERTEX)\n"
    "in vec4 VertexCoord; in vec2 TexCoord; out vec2 vTex; uniform mat4 MVPMatrix;\n"
    "void main() { gl_Position = MVPMatrix * VertexCoord; vTex = TexCoord; }\n"
    "#elif defined(FRAGMENT)\n"
    "in vec2 vTex; out vec4 FragColor; uniform sampler2D Texture;\n"
    "void main() { FragColor = texture(Texture, vTex); }\n"
    "#endif\n";

TEST_F(GlOutputTest, BrokenPresetsFallBackToPlainOutput) {
  WriteFile("presets/pass.glsl", kPass);
  WriteFile("presets/broken.glsl", "#if defined(VERTEX)\nvoid main() { this is not glsl }\n#endif\n");
  // A valid shader, so when a preset names it, only the rule about the shader folder can be what
  // refuses it.
  WriteFile("outside.glsl", kPass);
  struct Case {
    const char* preset;
    std::vector<std::string> messages;
  } cases[] = {
      {"shaders = 0\nshader0 = pass.glsl\n", {"Unable to read file 'presets/bad.glslp'\n"}},
      {"shaders = 21\n", {"Unable to read file 'presets/bad.glslp'\n"}},
      {"shader0 = pass.glsl\nshaders = 1\n",
       {"presets/bad.glslp:1: Expecting 'shaders'\n", "Unable to read file 'presets/bad.glslp'\n"}},
      {"shaders = 1\nshader1 = pass.glsl\n",
       {"presets/bad.glslp:2: Unknown key 'shader1'\n", "shader0 attribute missing\n"}},
      {"shaders = 2\nshader0 = pass.glsl\n", {"shader1 attribute missing\n"}},
      {"shaders = 1\nshader0 = missing.glsl\n", {"Couldn't read shader in file 'presets/missing.glsl'\n"}},
      {"shaders = 1\nshader0 = broken.glsl\n", {"Error compiling vertex shader in file 'presets/broken.glsl':\n"}},
      {"shaders = 1\nshader0 = ../outside.glsl\n",
       {"Shader file '../outside.glsl' lies outside the shader folder 'presets/'\n",
        "Couldn't read shader in file '../outside.glsl'\n"}},
      {"shaders = 1\nshader0 = /etc/hostname\n", {"Shader file '/etc/hostname' lies outside the shader folder"}},
      {"shaders = 2\nshader0 = pass.glsl\nscale_type0 = source\nscale0 = 1e30\nshader1 = pass.glsl\n",
       {"shader0: scale_x 1e+30 gives no usable picture size; the preset is not used\n"}},
      {"shaders = 1\nshader0 = pass.glsl\nscale_type_y0 = viewport\nscale_y0 = 0\n",
       {"shader0: scale_y 0 gives no usable picture size"}},
      {"shaders = 1\nshader0 = pass.glsl\nscale_type0 = absolute\nscale0 = nan\n",
       {"shader0: scale_x nan gives no usable picture size"}},
      {"shaders = 2\nshader0 = pass.glsl\nscale0 = -2\nshader1 = pass.glsl\n",
       {"shader0: scale_x -2 gives no usable picture size"}},
  };
  Open(320, 240);
  TestFrame frame(256, 224);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.preset);
    WriteFile("presets/bad.glslp", c.preset);
    // Each case rewrites the same file, and a preset is reloaded only when its path text changes.
    // Without dropping to no preset first, later cases would never be read.
    ASSERT_EQ(UseShader(""), nullptr);
    testing::internal::CaptureStderr();
    GlslShader* s = UseShader("presets/bad.glslp");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(s, nullptr);
    for (const std::string& m : c.messages) EXPECT_NE(err.find(m), std::string::npos) << "missing: " << m << err;
    // A refused preset must leave a working output behind, so the frame has to appear as it does
    // without a shader.
    ExpectFrameIn(Present(frame), frame, ComputeDisplayRect(256, 224, 320, 240, false, 0));
  }
  EXPECT_EQ(gl.GetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GlOutputTest, RecoverableProblemsAreReportedAndTheRestLoads) {
  // The names resolve from the shader's own folder, presets/sub, so "../../outside.inc" climbs out
  // of presets into the scratch directory.
  WriteFile("presets/sub/pass.glsl",
            "#include \"nothere.inc\"\n"
            "#include \"../../outside.inc\"\n"
            "#include \"loop.inc\"\n"
            "#pragma parameter GAIN \"Gain\" 0.5 0.0 1.0 0.1\n" +
                std::string(kPass));
  WriteFile("presets/sub/loop.inc", "// includes itself\n#include \"loop.inc\"\n");
  // If this were included despite the folder rule, the #error would break the compilation, so the
  // preset loading at all shows that it was left out.
  WriteFile("outside.inc", "#error never read\n");
  WriteFile("presets/ok.glslp",
            "shaders = 1\n"
            "GAIN = 0.25\n"
            "no equals sign here\n"
            "shader0 = sub/pass.glsl\n"
            "wrap_mode0 = mirrored_repeat\n"
            "scale_type_y0 = absolute\n"
            "scale_y0 = 100\n"
            "textures = Missing\n"
            "Missing = nothere.png\n"
            "parameters = GAIN;GAIN\n"
            "GAIN = 2.0\n");
  Open(320, 240);
  testing::internal::CaptureStderr();
  GlslShader* s = UseShader("presets/ok.glslp");
  std::string err = testing::internal::GetCapturedStderr();
  ASSERT_NE(s, nullptr) << err;
  for (const char* m : {
           "presets/ok.glslp:2: Unknown key 'GAIN'\n",
           "presets/ok.glslp:3: Expecting key=value\n",
           "Unable to read file 'presets/sub/nothere.inc'\n",
           "Shader file '../../outside.inc' lies outside the shader folder 'presets/'\n",
           "presets/sub/loop.inc: 'loop.inc' includes itself; the include is skipped\n",
           "Unable to read PNG 'presets/nothere.png'\n",
       })
    EXPECT_NE(err.find(m), std::string::npos) << "missing: " << m << err;
  // mirrored_repeat is not taken over; the pass ends up clamping to the border.
  EXPECT_EQ(s->pass[1].wrap_mode, uint32_t(GL_CLAMP_TO_BORDER));
  EXPECT_EQ(s->pass[1].scale_type_x, kGlslScaleNone);
  EXPECT_EQ(s->pass[1].scale_type_y, kGlslScaleAbsolute);
  ASSERT_EQ(s->params.size(), 1u);
  EXPECT_FLOAT_EQ(s->params[0].value, 1.0f);  // 2.0 from the preset, clamped to the pragma's maximum
  TestFrame frame(256, 224);
  // Drawn only for its effect on the output sizes. The height is the absolute 100, while the
  // width, which has no scale type, follows the display rectangle.
  Present(frame);
  EXPECT_EQ(s->pass[1].output.height, 100);
  EXPECT_EQ(s->pass[1].output.width, ComputeDisplayRect(256, 224, 320, 240, false, 0).width);
}

// A file that includes itself twice once stalled start-up for half a minute:
// it is read once, the loop said once, and the preset still loads.
TEST_F(GlOutputTest, SelfIncludesReadOnceAndSaySoOnce) {
  // Two includes per level would double the reads at each depth if nothing stopped them. The
  // shader also includes the file twice, giving the message several chances to repeat.
  WriteFile("presets/self.inc", "#include \"self.inc\"\n#include \"self.inc\"\n// body\n");
  WriteFile("presets/pass.glsl", "#include \"self.inc\"\n#include \"self.inc\"\n" + std::string(kPass));
  WriteFile("presets/self.glslp", "shaders = 1\nshader0 = pass.glsl\n");
  Open(320, 240);
  testing::internal::CaptureStderr();
  GlslShader* s = UseShader("presets/self.glslp");
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_NE(s, nullptr) << err;
  const std::string line = "presets/self.inc: 'self.inc' includes itself; the include is skipped\n";
  EXPECT_NE(err.find(line), std::string::npos) << err;
  // The first and the last match coincide only if the line occurs once. The check above is needed
  // as well, since two failed searches would also compare equal.
  EXPECT_EQ(err.find(line), err.rfind(line)) << "said once: " << err;
}

}  // namespace
