// The desktop program in a real window (private Xvfb, SDL's dummy audio
// driver), on doubles of the runtime: it presents every frame it runs, and a
// window-manager close request ends it with status 0 and save RAM written.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>
#if CYCLOVANE_HAVE_X11
#include <X11/Xlib.h>
#endif

#include <cstdlib>

#include "host/host_main.h"
#include "tests/host/host_test_util.h"
#include "tests/host/run_doubles.h"

using hosttest::ReadFile;
using hosttest::RunInChild;
using hosttest::ScopedEnv;
using hosttest::WriteFile;
namespace fs = hosttest::fs;

namespace {


// Asks the window manager's way for the window to close (WM_DELETE_WINDOW),
// from a connection of its own, once 120 frames have run.
void CloseAtFrame120(uint32_t frame, double, double, double) {
  if (frame != 120) return;
#if CYCLOVANE_HAVE_X11
  SDL_PropertiesID props = SDL_GetWindowProperties(g_window);
  const Window w = Window(SDL_GetNumberProperty(props, SDL_PROP_WINDOW_X11_WINDOW_NUMBER, 0));
  Display* d = XOpenDisplay(nullptr);
  if (!d || !w) return;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &e);
  XFlush(d);
  XCloseDisplay(d);
#endif
}

class WindowTest : public hosttest::ScratchDirTest, public ::testing::WithParamInterface<int> {};

TEST_P(WindowTest, PresentsEveryFrameAndClosesCleanly) {
#if !CYCLOVANE_HAVE_X11
  GTEST_SKIP() << "built without Xlib: no way to send a close request";
#endif
  ScopedEnv exe("APPIMAGE", (dir_ / "host_test").string());
  ScopedEnv video("SDL_VIDEODRIVER", std::nullopt);
  ScopedEnv audio("SDL_AUDIO_DRIVER", "dummy");
  ScopedEnv shot("VELKOR_SCREENSHOT", (dir_ / "shot.ppm").string());
  ScopedEnv frame("VELKOR_SCREENSHOT_FRAME", "100");
  WriteFile("game.sfc", std::string(65536, '\0'));
  WriteFile("config.ini", "[Graphics]\nOutputMethod = " + std::to_string(GetParam()) + "\nWindowScale = 1\n");
  hosttest::ChildResult r = RunInChild([&] {
    rundouble::Reset();
    GameDescriptor d = rundouble::TestDescriptor();
    d.on_frame_timing = CloseAtFrame120;
    exit(rundouble::RunHost(d, {"--config", "config.ini", "--no-launcher", "game.sfc"}));
  });
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("exit: SDL_QUIT event after"), std::string::npos) << r.err;
  // Every frame that ran was presented once.
  const size_t at = r.err.find("video totals: simulations=");
  ASSERT_NE(at, std::string::npos);
  unsigned sims = 0;
  unsigned long long presents = 0;
  ASSERT_EQ(sscanf(r.err.c_str() + at, "video totals: simulations=%u presentations=%llu", &sims, &presents), 2);
  EXPECT_GE(sims, 120u);
  EXPECT_EQ(presents, sims);
  EXPECT_TRUE(fs::exists("saves/save.srm"));
  // The presented picture is the test pattern: the blue channel carries the frame number.
  const std::string ppm = ReadFile("shot.ppm");
  ASSERT_EQ(ppm.size(), 15u + 256 * 224 * 3);
  const size_t pixels = ppm.size() - 256 * 224 * 3;
  EXPECT_EQ(ppm.compare(0, 15, "P6\n256 224\n255\n"), 0);
  EXPECT_EQ(uint8_t(ppm[pixels + (10 * 256 + 20) * 3]), 20) << "red = column";
  EXPECT_EQ(uint8_t(ppm[pixels + (10 * 256 + 20) * 3 + 1]), 10) << "green = row";
}

INSTANTIATE_TEST_SUITE_P(OutputMethods, WindowTest, ::testing::Values(0, 2),
                         [](const ::testing::TestParamInfo<int>& p) { return p.param == 2 ? "OpenGL" : "SdlRenderer"; });

}  // namespace
