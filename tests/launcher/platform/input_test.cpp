// The launcher's gamepad polling against SDL's virtual gamepads.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>
#include <string>

#include "launcher/platform/launcher_input.h"

namespace {

// Drives the launcher's gamepad polling with pads that SDL creates in-process. SDL runs once for
// the whole suite, while each test attaches its own pads, whose ids attached_ keeps. A poll has to
// come before SetAxis or SetButton, because these reach the pad through SDL's list of opened
// joysticks. TearDown shuts the launcher's input down first and only then detaches what is left.
// The expected counts rely on no other gamepad being connected.
class GamepadPolling : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(SDL_Init(SDL_INIT_GAMEPAD)) << SDL_GetError(); }
  static void TearDownTestSuite() { SDL_Quit(); }
  void TearDown() override {
    launcher_input_shutdown();
    for (SDL_JoystickID id : attached_) SDL_DetachVirtualJoystick(id);
  }

  SDL_JoystickID Attach(const char* name) {
    SDL_VirtualJoystickDesc desc;
    SDL_INIT_INTERFACE(&desc);
    desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
    desc.naxes = SDL_GAMEPAD_AXIS_COUNT;
    desc.nbuttons = SDL_GAMEPAD_BUTTON_COUNT;
    // One bit for each axis from 0 up: six axes give (1 << 6) - 1 = 0x3F, so SDL takes them all as
    // present.
    desc.axis_mask = (1u << SDL_GAMEPAD_AXIS_COUNT) - 1;
    desc.button_mask = (1u << SDL_GAMEPAD_BUTTON_COUNT) - 1;
    desc.name = name;
    const SDL_JoystickID id = SDL_AttachVirtualJoystick(&desc);
    EXPECT_NE(id, 0u) << SDL_GetError();
    attached_.push_back(id);
    return id;
  }
  void Detach(SDL_JoystickID id) {
    SDL_DetachVirtualJoystick(id);
    // The id is forgotten so that TearDown does not detach the same pad twice.
    attached_.erase(std::remove(attached_.begin(), attached_.end(), id), attached_.end());
  }
  // Sets a virtual axis or button of an opened pad and lets SDL take it in.
  static void SetAxis(SDL_JoystickID id, int axis, Sint16 value) {
    SDL_SetJoystickVirtualAxis(SDL_GetJoystickFromID(id), axis, value);
    SDL_UpdateGamepads();
  }
  static void SetButton(SDL_JoystickID id, int button, bool down) {
    SDL_SetJoystickVirtualButton(SDL_GetJoystickFromID(id), button, down);
    SDL_UpdateGamepads();
  }
  static int CountOpenLines(const std::string& log) {
    int n = 0;
    // Stepping one character past each match keeps find from returning the same line again.
    for (size_t at = 0; (at = log.find("[launcher] gamepad opened: id=", at)) != std::string::npos; ++at) ++n;
    return n;
  }

  std::vector<SDL_JoystickID> attached_;
  LauncherGamepadInfo pads_[8];
};

TEST_F(GamepadPolling, NothingConnected) {
  EXPECT_EQ(launcher_input_poll(pads_, 8, 0), 0);
  EXPECT_EQ(launcher_input_poll(nullptr, 8, 0), 0);
  EXPECT_EQ(launcher_input_poll(pads_, 0, 0), 0);
}

TEST_F(GamepadPolling, OneOpenLinePerConnection) {
  const SDL_JoystickID id = Attach("Virtual Pad");
  testing::internal::CaptureStderr();
  ASSERT_EQ(launcher_input_poll(pads_, 8, 0), 1);
  // The second poll still counts the pad but must not log it again; the capture spans both polls.
  EXPECT_EQ(launcher_input_poll(pads_, 8, 0), 1);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(CountOpenLines(log), 1) << log;
  EXPECT_NE(log.find("name=\"Virtual Pad\""), std::string::npos) << log;
  EXPECT_EQ(pads_[0].instance_id, id);
  EXPECT_STREQ(pads_[0].name, "Virtual Pad");
  EXPECT_EQ(strlen(pads_[0].guid), 32u);

  // Unplugged: closed by the next poll; its id then reads at rest, mask 0.
  SetButton(id, SDL_GAMEPAD_BUTTON_SOUTH, true);
  // The bit position is SDL's button number, so one held button gives exactly one set bit.
  EXPECT_EQ(launcher_input_gamepad_button_mask(id), 1u << SDL_GAMEPAD_BUTTON_SOUTH);
  EXPECT_EQ(launcher_input_gamepad_at_rest(id), 0);
  Detach(id);
  EXPECT_EQ(launcher_input_poll(pads_, 8, 0), 0);
  EXPECT_EQ(launcher_input_gamepad_at_rest(id), 1);
  EXPECT_EQ(launcher_input_gamepad_button_mask(id), 0u);

  // Plugged in again: a new id and a new line.
  testing::internal::CaptureStderr();
  Attach("Virtual Pad");
  EXPECT_EQ(launcher_input_poll(pads_, 8, 0), 1);
  EXPECT_EQ(CountOpenLines(testing::internal::GetCapturedStderr()), 1);
}

TEST_F(GamepadPolling, AxesNearTheCentreAreAtRest) {
  const SDL_JoystickID id = Attach("Virtual Pad");
  testing::internal::CaptureStderr();
  // This poll opens the pad, which SetAxis depends on below.
  ASSERT_EQ(launcher_input_poll(pads_, 8, 0), 1);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(launcher_input_gamepad_at_rest(id), 1);
  struct {
    Sint16 value;
    int rest;
  } cases[] = {{7999, 1}, {8000, 0}, {-7999, 1}, {-8000, 0}, {0, 1}};
  // Rest ends at a deflection of 8000 on either side: 7999 still rests and 8000 does not. The
  // closing 0 checks that a pad which has left the centre comes back to rest.
  for (auto c : cases) {
    SetAxis(id, SDL_GAMEPAD_AXIS_LEFTX, c.value);
    EXPECT_EQ(launcher_input_gamepad_at_rest(id), c.rest) << c.value;
  }
}

TEST_F(GamepadPolling, GyroAndCapacity) {
  SDL_JoystickID ids[3];
  testing::internal::CaptureStderr();
  for (SDL_JoystickID& id : ids) id = Attach("Virtual Pad");
  EXPECT_EQ(launcher_input_poll(pads_, 2, 1), 2);  // no gyro on these pads
  EXPECT_EQ(pads_[0].gyro_valid, 0);
  EXPECT_EQ(pads_[1].gyro_valid, 0);
  EXPECT_EQ(launcher_input_poll(pads_, 2, 0), 2);
  EXPECT_EQ(launcher_input_poll(pads_, 20, 0), 3);
  testing::internal::GetCapturedStderr();
  // The third record belongs to the third pad attached, so the order of attachment is kept.
  EXPECT_EQ(pads_[2].instance_id, ids[2]);
}

}  // namespace
