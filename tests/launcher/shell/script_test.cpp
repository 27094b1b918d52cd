// The script driver: parsing LNG_SCRIPT, one command per frame, waits,
// screenshots, injected events and the end of the script.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "launcher/shell/launcher_debug.h"
#include "launcher/model/launcher_model.h"
#include "launcher/platform/platform.h"
#include "tests/launcher/launcher_doubles.h"
#include "tests/launcher/test_files.h"

namespace {

using Calls = std::vector<std::string>;

class ScriptDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!getenv("DISPLAY")) GTEST_SKIP() << "no X server";
    launcher_debug_reset();
    ASSERT_TRUE(launcher_platform_open(&p_, "script", 320, 240));
    g_launcher_calls.clear();
    SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
  }
  void TearDown() override {
    unsetenv("LNG_SCRIPT");
    launcher_platform_close(&p_);
  }
  // Sets LNG_SCRIPT and initialises the driver; returns what it printed.
  std::string Init(const std::string& script) {
    setenv("LNG_SCRIPT", script.c_str(), 1);
    testing::internal::CaptureStderr();
    launcher_debug_init();
    return testing::internal::GetCapturedStderr();
  }
  int Step() { return launcher_debug_step(&p_, m_.get()); }
  // Runs one frame and returns what the driver printed.
  std::string StepOutput() {
    testing::internal::CaptureStderr();
    Step();
    return testing::internal::GetCapturedStderr();
  }
  std::vector<SDL_Event> QueuedEvents() {
    SDL_PumpEvents();
    std::vector<SDL_Event> events;
    for (auto [first, last] : {std::pair{SDL_EVENT_KEY_DOWN, SDL_EVENT_KEY_UP},
                               std::pair{SDL_EVENT_MOUSE_MOTION, SDL_EVENT_MOUSE_BUTTON_UP}}) {
      SDL_Event batch[64];
      int n = SDL_PeepEvents(batch, 64, SDL_GETEVENT, first, last);
      events.insert(events.end(), batch, batch + (n > 0 ? n : 0));
    }
    return events;
  }

  LauncherPlatform p_{};
  std::unique_ptr<LauncherModel> m_ = std::make_unique<LauncherModel>();
};

TEST_F(ScriptDriver, FourCommandScriptRunsFrameByFrame) {
  const TempDir dir;  // the shot goes with it
  const std::string shot = dir / "script_a.png";
  EXPECT_EQ(Init(" view:settings; ;wait:2;shot:" + shot + ";quit"), "[dbg] script: 4 commands\n");
  EXPECT_TRUE(launcher_debug_active());

  EXPECT_EQ(Step(), 0);  // frame 1: the view changes
  EXPECT_EQ(g_launcher_calls, Calls{"set_view 1"});
  EXPECT_EQ(m_->view, kViewSettings);
  for (int frame = 2; frame <= 4; frame++) {  // the wait starts, then two frames run nothing
    EXPECT_EQ(Step(), 0) << frame;
    EXPECT_NE(access(shot.c_str(), F_OK), 0) << frame;
  }
  EXPECT_EQ(StepOutput(), "[dbg] shot -> " + shot + " (320x240)\n");  // frame 5
  int w = 0, h = 0, comp = 0;
  ASSERT_TRUE(stbi_info(shot.c_str(), &w, &h, &comp));
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
  EXPECT_EQ(comp, 3);
  EXPECT_EQ(m_->close_request, kCloseNone);
  EXPECT_EQ(Step(), 2);  // frame 6: quit
  EXPECT_EQ(m_->close_request, kCloseQuit);
  EXPECT_EQ(Step(), 0);  // nothing runs once a close is requested
  EXPECT_EQ(g_launcher_calls.size(), 1u);
}

TEST_F(ScriptDriver, ScriptWithoutQuitClosesWhenItRunsOut) {
  Init("caphk:5");
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(g_launcher_calls, Calls{"begin_hk_capture 5"});
  EXPECT_EQ(m_->close_request, kCloseNone);
  EXPECT_EQ(Step(), 2);
  EXPECT_EQ(m_->close_request, kCloseQuit);
}

TEST_F(ScriptDriver, KeepsTheFirstSixtyFourCommands) {
  std::string script;
  for (int i = 0; i < 70; i++) script += "capbtn:" + std::to_string(i) + ";";
  EXPECT_EQ(Init(script), "[dbg] script: 64 commands\n");
  int frames = 0;
  while (Step() != 2 && frames < 100) frames++;
  EXPECT_EQ(frames, 64);
  ASSERT_EQ(g_launcher_calls.size(), 64u);
  EXPECT_EQ(g_launcher_calls.back(), "begin_capture 63");
  EXPECT_EQ(m_->capture_index, 63);
}

TEST_F(ScriptDriver, ViewNamesAndPlayerSlots) {
  Init("view:mods;view:credits;view:netplay;player:9;player:-3;player:4");
  m_->lobby_list_requested = 1;
  Step();  // view:mods does nothing; the next command runs on the next frame
  EXPECT_TRUE(g_launcher_calls.empty());
  EXPECT_EQ(m_->view, kViewDashboard);
  Step();
  EXPECT_EQ(m_->view, kViewCredits);
  Step();
  EXPECT_EQ(m_->view, kViewNetplay);
  EXPECT_EQ(m_->lobby_list_requested, 0);
  EXPECT_EQ(g_launcher_calls, (Calls{"set_view 6", "set_view 3"}));
  const int players[] = {7, 0, 4};
  for (int expected : players) {
    Step();
    EXPECT_EQ(m_->config_player, expected);
  }
}

TEST_F(ScriptDriver, UnknownKeyQueuesNothingAndKnownKeysQueuePressAndRelease) {
  Init("key:NoSuchKeyName;key:escape;key:Return;bogus:1");
  EXPECT_EQ(StepOutput(), "[dbg] unknown key: NoSuchKeyName\n");
  EXPECT_TRUE(QueuedEvents().empty());

  Step();
  std::vector<SDL_Event> events = QueuedEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].type, SDL_EVENT_KEY_DOWN);
  EXPECT_EQ(events[0].key.key, SDLK_ESCAPE);
  EXPECT_EQ(events[0].key.scancode, SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(events[1].type, SDL_EVENT_KEY_UP);
  EXPECT_EQ(events[1].key.key, SDLK_ESCAPE);

  Step();
  events = QueuedEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].key.key, SDLK_RETURN);
  EXPECT_EQ(events[0].key.windowID, SDL_GetWindowID(p_.window));

  EXPECT_EQ(StepOutput(), "[dbg] unknown command: bogus:1\n");
}

TEST_F(ScriptDriver, ClickAndTextQueueEventsForTheWindow) {
  Init("click:12.5,40;text:héllo");
  Step();
  // Warping the pointer may add the server's own motion event; the driver's
  // events are a motion to the point, one press and one release.
  std::vector<SDL_Event> events = QueuedEvents();
  std::vector<SDL_Event> buttons;
  bool moved = false;
  for (const SDL_Event& e : events) {
    if (e.type == SDL_EVENT_MOUSE_MOTION && e.motion.x == 12.5f && e.motion.y == 40.0f) moved = true;
    if (e.type == SDL_EVENT_MOUSE_BUTTON_DOWN || e.type == SDL_EVENT_MOUSE_BUTTON_UP) buttons.push_back(e);
  }
  EXPECT_TRUE(moved);
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0].type, SDL_EVENT_MOUSE_BUTTON_DOWN);
  EXPECT_EQ(buttons[1].type, SDL_EVENT_MOUSE_BUTTON_UP);
  for (const SDL_Event& e : buttons) {
    EXPECT_EQ(e.button.windowID, SDL_GetWindowID(p_.window));
    EXPECT_EQ(e.button.button, SDL_BUTTON_LEFT);
    EXPECT_EQ(e.button.x, 12.5f);
    EXPECT_EQ(e.button.y, 40.0f);
  }
  EXPECT_EQ(buttons[0].button.clicks, 1);

  Step();
  SDL_PumpEvents();
  SDL_Event text;
  ASSERT_EQ(SDL_PeepEvents(&text, 1, SDL_GETEVENT, SDL_EVENT_TEXT_INPUT, SDL_EVENT_TEXT_INPUT), 1);
  EXPECT_STREQ(text.text.text, "héllo");
}

TEST_F(ScriptDriver, WhileAJobRunsOnlyCommandsWithoutTheModelRun) {
  Init("size:400x300;view:lobby;quit");
  EXPECT_FALSE(launcher_debug_step_pending(&p_));  // size runs
  EXPECT_EQ(p_.pixel_width, 400);
  EXPECT_EQ(p_.pixel_height, 300);
  EXPECT_FALSE(launcher_debug_step_pending(&p_));  // view: waits for the model
  EXPECT_FALSE(launcher_debug_step_pending(&p_));
  EXPECT_TRUE(g_launcher_calls.empty());
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(g_launcher_calls, Calls{"set_view 7"});
  EXPECT_TRUE(launcher_debug_step_pending(&p_));  // quit ends the script
}

TEST_F(ScriptDriver, InactiveWithoutAScript) {
  unsetenv("LNG_SCRIPT");
  launcher_debug_init();
  EXPECT_FALSE(launcher_debug_active());
  EXPECT_EQ(Init(" ; ;"), "");
  EXPECT_FALSE(launcher_debug_active());
  EXPECT_EQ(Step(), 0);
  EXPECT_FALSE(launcher_debug_step_pending(&p_));
  EXPECT_EQ(m_->close_request, kCloseNone);
}

TEST_F(ScriptDriver, CaptureRefusesAnEmptySizeAndReportsAFailedWrite) {
  EXPECT_FALSE(launcher_capture_png("never.png", 0, 10));
  EXPECT_FALSE(launcher_capture_png("never.png", 10, -1));
  const std::string bad = testing::TempDir() + "no_such_dir/shot.png";
  testing::internal::CaptureStderr();
  EXPECT_FALSE(launcher_capture_png(bad.c_str(), 8, 8));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[dbg] shot FAILED -> " + bad + "\n");
}

}  // namespace
