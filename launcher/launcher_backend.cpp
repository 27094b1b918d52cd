// The launcher window loop (launcher_backend.h).
#include "launcher/launcher_backend.h"

#include <SDL3/SDL.h>

#include <string>

#include "host/gl_loader.h"
#include "launcher/launcher_boot_timing.h"
#include "launcher/launcher_debug.h"
#include "launcher/launcher_model.h"
#include "launcher/launcher_platform.h"
#include "launcher/launcher_theme.h"
#include "launcher/recomp_moderation.h"

namespace {

// Closing only raises a flag, so the frame in progress is still drawn and presented before the
// loop tests it.
void Handle(LauncherPlatform* p, const SDL_Event& e) {
  if (e.type == SDL_EVENT_QUIT || e.type == SDL_EVENT_WINDOW_CLOSE_REQUESTED) p->close_requested = true;
  if (e.type == SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED || e.type == SDL_EVENT_WINDOW_RESIZED)
    launcher_platform_refresh_metrics(p);
}

// The folder of the executable ("" when SDL cannot tell).
std::string BaseFolder() {
  // Backslashes become slashes and trailing slashes go, so `C:\Games\` yields `C:/Games`. The size
  // check below keeps a lone "/" intact.
  const char* base = SDL_GetBasePath();
  std::string folder = base ? base : "";
  for (char& c : folder)
    if (c == '\\') c = '/';
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

int launcher_backend_run(LauncherPlatform* p, LauncherModel* m, const LauncherTheme* theme) {
  if (!p || !m || !theme) return kCloseNone;
  launcher_boot_timing_mark("hvk:backend_run:begin");
  // The global borrows the caller's theme only while the loop runs; it is cleared before returning
  // so that no pointer outlives the call.
  g_th = theme;
  launcher_debug_init();
  recomp_moderation_load(BaseFolder().c_str());
  bool first_swap = true;
  while (m->close_request == kCloseNone && !p->close_requested) {
    SDL_Event e;
    // The 16 ms limit keeps frames coming without input. Once an event arrives the queue is
    // drained, so a burst costs one frame rather than one per event.
    if (SDL_WaitEventTimeout(&e, 16)) {
      Handle(p, e);
      while (SDL_PollEvent(&e)) Handle(p, e);
    }
    // Set every frame from the pixel size, so a resize handled just above already applies to this
    // frame.
    gl.Viewport(0, 0, p->pixel_width, p->pixel_height);
    gl.ClearColor(theme->bg.r, theme->bg.g, theme->bg.b, theme->bg.a);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    launcher_debug_step(p, m);
    launcher_platform_present(p);
    if (first_swap) launcher_boot_timing_mark("hvk:first_swap");
    first_swap = false;
  }
  g_th = nullptr;
  return m->close_request;
}
