/*
 * Appends one line of text per call to a shared list before looking at the model, so calls with a
 * null model or an unusable argument still show up. Nothing here empties the list, so a test sees
 * earlier calls until it clears them.
 */
#include "tests/launcher/launcher_doubles.h"

#include "launcher/platform/launcher_boot_timing.h"
#include "launcher/model/launcher_model.h"

std::vector<std::string> g_launcher_calls;

void launcher_boot_timing_mark(const char* label) {
  g_launcher_calls.push_back(std::string("mark ") + (label ? label : "?"));
}

void launcher_model_set_view(LauncherModel* m, int view) {
  g_launcher_calls.push_back("set_view " + std::to_string(view));
  // A view outside 0 to kViewSignIn is recorded but leaves m->view unchanged.
  if (m && view >= 0 && view <= kViewSignIn) m->view = view;
}

void launcher_model_begin_capture(LauncherModel* m, int button) {
  g_launcher_calls.push_back("begin_capture " + std::to_string(button));
  if (m) {
    m->capture_active = 1;
    m->capture_index = button;
  }
}

void launcher_model_begin_hk_capture(LauncherModel* m, int index) {
  g_launcher_calls.push_back("begin_hk_capture " + std::to_string(index));
  if (m) {
    m->hk_capture_armed = 1;
    m->hk_capture_index = index;
  }
}
