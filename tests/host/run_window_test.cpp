// The desktop program in a real window (private Xvfb, SDL's dummy audio
// driver), on doubles of the runtime: it presents every frame it runs, and a
// window-manager close request ends it with status 0 and save RAM written.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>
#if CYCLOVANE_HAVE_X11
#include <X11/Xlib.h>
#include <X11/keysym.h>
#endif

#include <cstdlib>
#include <vector>

#include "host/host_main.h"
#include "host/host_present.h"
#include "host/snes_osd.h"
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
  SDL_PropertiesID props = SDL_GetWindowProperties(g_host->window);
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

#if CYCLOVANE_HAVE_X11
// Presses a key (with Shift when asked) on the program's window and lets it
// go, as the X server would deliver it.
void PressKey(KeySym key, bool shift) {
  SDL_PropertiesID props = SDL_GetWindowProperties(g_host->window);
  const Window w = Window(SDL_GetNumberProperty(props, SDL_PROP_WINDOW_X11_WINDOW_NUMBER, 0));
  Display* d = XOpenDisplay(nullptr);
  if (!d || !w) return;
  auto send = [&](KeySym sym, bool down, unsigned state) {
    XEvent e{};
    e.xkey.type = down ? KeyPress : KeyRelease;
    e.xkey.display = d;
    e.xkey.window = w;
    e.xkey.root = DefaultRootWindow(d);
    e.xkey.time = CurrentTime;
    e.xkey.same_screen = True;
    e.xkey.state = state;
    e.xkey.keycode = XKeysymToKeycode(d, sym);
    XSendEvent(d, w, True, down ? KeyPressMask : KeyReleaseMask, &e);
  };
  if (shift) send(XK_Shift_L, true, 0);
  send(key, true, shift ? ShiftMask : 0);
  send(key, false, shift ? ShiftMask : 0);
  if (shift) send(XK_Shift_L, false, ShiftMask);
  XFlush(d);
  XCloseDisplay(d);
}
#endif

// Save slot 1 (Shift+F1) at frame 30 and load it (F1) at frame 90; the
// window closes at frame 150.
void SaveAndLoadHotkeys(uint32_t frame, double a, double b, double c) {
#if CYCLOVANE_HAVE_X11
  if (frame == 30) PressKey(XK_F1, true);
  if (frame == 90) PressKey(XK_F1, false);
#endif
  if (frame == 150) CloseAtFrame120(120, a, b, c);
}

class WindowTest : public hosttest::ScratchDirTest, public ::testing::WithParamInterface<int> {};

// The slot hotkeys pressed in a real window: what happened shows in the
// presented picture, in the on-screen display.
TEST_F(WindowTest, SaveAndLoadHotkeysShowTheirStatusInThePicture) {
#if !CYCLOVANE_HAVE_X11
  GTEST_SKIP() << "built without Xlib: no way to press keys";
#endif
  ScopedEnv exe("APPIMAGE", (dir_ / "host_test").string());
  ScopedEnv video("SDL_VIDEODRIVER", std::nullopt);
  ScopedEnv audio("SDL_AUDIO_DRIVER", "dummy");
  ScopedEnv shots("VELKOR_SCREENSHOT_DIR", (dir_ / "shots").string());
  ScopedEnv from("VELKOR_SCREENSHOT_FROM", "25");
  ScopedEnv to("VELKOR_SCREENSHOT_TO", "150");
  fs::create_directory("shots");
  WriteFile("game.sfc", std::string(65536, '\0'));
  WriteFile("config.ini", "[Graphics]\nWindowScale = 1\n");
  hosttest::ChildResult r = RunInChild([&] {
    rundouble::Reset();
    GameDescriptor d = rundouble::TestDescriptor();
    d.on_frame_timing = SaveAndLoadHotkeys;
    exit(rundouble::RunHost(d, {"--config", "config.ini", "--no-launcher", "game.sfc"}));
  });
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("*** Saving slot 0"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("*** Loading slot 0"), std::string::npos) << r.out;
  // The message panel as the presentation composes it over a 256 x 224 frame.
  auto panel = [](const char* text) {
    std::vector<uint32_t> frame(256 * 224, 0);
    snes_osd_reset();
    snes_osd_push(text, 2000);
    ComposeOsd(frame.data(), 256 * 4, 256, 224, 2);
    snes_osd_reset();
    return frame;
  };
  auto shows = [](const std::string& ppm, const std::vector<uint32_t>& expected, int chars) {
    const size_t pixels = ppm.size() - 256 * 224 * 3;
    if (ppm.size() < 256 * 224 * 3) return false;
    for (int y = 2; y < 14; y++)
      for (int x = 2; x < 2 + 8 * chars + 4; x++) {
        const size_t at = pixels + (size_t(y) * 256 + x) * 3;
        const uint32_t rgb = uint32_t(uint8_t(ppm[at])) << 16 | uint32_t(uint8_t(ppm[at + 1])) << 8 | uint8_t(ppm[at + 2]);
        if (rgb != (expected[size_t(y) * 256 + x] & 0xFFFFFF)) return false;
      }
    return true;
  };
  const auto saved = panel("Slot 1 saved"), loaded = panel("Slot 1 loaded");
  int saw_saved = 0, saw_loaded = 0;
  for (const auto& e : fs::directory_iterator("shots")) {
    if (e.path().extension() != ".ppm") continue;
    const std::string ppm = ReadFile(e.path());
    saw_saved += shows(ppm, saved, 12);
    saw_loaded += shows(ppm, loaded, 13);
  }
  EXPECT_GT(saw_saved, 0) << "no presented picture showed \"Slot 1 saved\"";
  EXPECT_GT(saw_loaded, 0) << "no presented picture showed \"Slot 1 loaded\"";
}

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
