// The script driver and screen capture (shell/launcher_debug.h).
#include "launcher/shell/launcher_debug.h"

#include <SDL3/SDL.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "base/util.h"
#include "host/gl_loader.h"
#include "launcher/gui/item_log.h"
#include "launcher/model/launcher_model.h"
#include "launcher/platform/platform.h"

namespace {

// Pieces of the script beyond this count are dropped by launcher_debug_init.
constexpr int kMaxCommands = 64;

// The entries of commands point into script, so a copied Driver would still refer to the
// original's buffer. Only the first pad_count entries of the pad arrays are valid.
struct Driver {
  char script[2048];
  char* commands[kMaxCommands];
  int count;
  int next;  // survives a second init
  // Steps still to be skipped before the next command runs; both step functions count it down.
  int wait;
  bool active;
  char text[256];
  SDL_JoystickID pads[8];  // the attached test pads
  SDL_Joystick* pad_handles[8];
  int pad_count;
  uint32_t pressed[8];  // buttons pressed one frame ago, released at the next step
  uint32_t held[8];     // buttons held until "padup:"
};

Driver g_driver;

bool StartsWith(const char* s, const char* prefix) { return strncmp(s, prefix, strlen(prefix)) == 0; }

// Must list each command whose branch in Run uses the model. One left out would reach Run with a
// null model from launcher_debug_step_pending.
bool NeedsModel(const char* cmd) {
  return StartsWith(cmd, "view:") || StartsWith(cmd, "player:") || StartsWith(cmd, "capbtn:") ||
         StartsWith(cmd, "caphk:");
}

SDL_WindowID WindowId(const LauncherPlatform* p) { return p && p->window ? SDL_GetWindowID(p->window) : 0; }

void RunView(LauncherModel* m, const char* name) {
  static const struct {
    const char* name;
    int view;
  } kViews[] = {{"dashboard", kViewDashboard}, {"settings", kViewSettings},
                {"controller", kViewController}, {"assist_tools", kViewAssistTools},
                {"credits", kViewCredits},     {"netplay_mode", kViewNetplayMode},
                {"netplay", kViewNetplay},     {"lobby", kViewLobby}};
  for (const auto& v : kViews) {
    if (strcmp(name, v.name) != 0) continue;
    // Cleared before the switch, so the browser opens with its list counted as not yet requested.
    if (v.view == kViewNetplay) m->lobby_list_requested = 0;
    launcher_model_set_view(m, v.view);
    return;
  }
}

// Moves the pointer first and then queues the press and release, so the interface knows the
// position before the button goes down. The window must exist; both callers check it. Coordinates
// are window units.
void PushClick(LauncherPlatform* p, float x, float y, Uint8 button) {
  SDL_WarpMouseInWindow(p->window, x, y);
  SDL_Event e{};
  e.motion.type = SDL_EVENT_MOUSE_MOTION;
  e.motion.windowID = WindowId(p);
  e.motion.x = x;
  e.motion.y = y;
  SDL_PushEvent(&e);
  for (bool down : {true, false}) {
    e = SDL_Event{};
    e.button.type = down ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP;
    e.button.windowID = WindowId(p);
    e.button.button = button;
    e.button.down = down;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
}

void RunClick(LauncherPlatform* p, const char* args, Uint8 button) {
  float x = 0, y = 0;
  if (sscanf(args, "%f,%f", &x, &y) != 2 || !p || !p->window) return;
  PushClick(p, x, y, button);
}

// A click on the centre of the item labelled `label` in the last frame's
// item log (logical units to window units); "LABEL@N" takes the N-th such
// item in drawing order (0 first), else the last one drawn.
void RunPress(LauncherPlatform* p, const char* arg) {
  char label[256];
  snprintf(label, sizeof label, "%s", arg);
  // The last '@' counts, and only when nothing but digits follow it: "Save@2" looks for the third
  // "Save", while "me@home" is taken whole as a label.
  char* at = strrchr(label, '@');
  int nth = -1;
  if (at && at[1] && strspn(at + 1, "0123456789") == strlen(at + 1)) {
    nth = atoi(at + 1);
    *at = 0;
  }
  const LauncherLoggedItem* item = nth < 0 ? launcher_item_log_find(label) : launcher_item_log_find_nth(label, nth);
  if (!item) {
    fprintf(stderr, "[dbg] no item: %s\n", label);
    return;
  }
  if (!p || !p->window) return;
  const float ratio = p->pixel_ratio > 0.0f ? p->pixel_ratio : 1.0f;
  // The log holds logical units, so the centre is scaled: x 100 and width 50 at a ratio of 2 give
  // 250.
  PushClick(p, (item->x + item->w / 2.0f) * ratio, (item->y + item->h / 2.0f) * ratio, SDL_BUTTON_LEFT);
}

// "N,BUTTON[+BUTTON...]": the gamepad buttons BUTTON (SDL's names, "a",
// "start", "dpup", ...) of test pad N pressed together; `hold` keeps them
// down until "padup:N", else they are released at the next step. The pad's
// own state changes, so SDL queues the button events itself and Dear
// ImGui's gamepad navigation sees the press.
void RunPad(const char* args, bool hold) {
  int n = -1;
  char names[128] = "";
  // The width 127 leaves room for the terminator in names. The pad number must belong to a pad
  // that was really attached.
  if (sscanf(args, "%d,%127s", &n, names) != 2 || n < 0 || n >= g_driver.pad_count) {
    fprintf(stderr, "[dbg] bad pad command: %s\n", args);
    return;
  }
  uint32_t mask = 0;
  // Cuts the list at each '+' in place. An unknown name returns before any button is touched, so a
  // chord is applied whole or not at all.
  for (char* name = names; name;) {
    char* plus = strchr(name, '+');
    if (plus) *plus = 0;
    const SDL_GamepadButton button = SDL_GetGamepadButtonFromString(name);
    // The masks have 32 bits, so a higher button number could not be recorded for the later
    // release.
    if (button == SDL_GAMEPAD_BUTTON_INVALID || int(button) >= 32) {
      fprintf(stderr, "[dbg] unknown pad button: %s\n", name);
      return;
    }
    mask |= 1u << int(button);
    name = plus ? plus + 1 : nullptr;
  }
  // The virtual pads' buttons are numbered as SDL's gamepad buttons; under
  // the joystick lock a chord changes in one update, never one button first.
  SDL_LockJoysticks();
  for (int b = 0; b < 32; ++b)
    if (mask & (1u << b)) SDL_SetJoystickVirtualButton(g_driver.pad_handles[n], b, true);
  SDL_UnlockJoysticks();
  (hold ? g_driver.held : g_driver.pressed)[n] |= mask;
}

void ReleasePad(int n, uint32_t mask) {
  SDL_LockJoysticks();
  for (int b = 0; b < 32; ++b)
    if (mask & (1u << b)) SDL_SetJoystickVirtualButton(g_driver.pad_handles[n], b, false);
  SDL_UnlockJoysticks();
}

// "N": releases the buttons "padhold:" holds on test pad N.
void RunPadUp(const char* args) {
  const int n = atoi(args);
  if (n < 0 || n >= g_driver.pad_count) {
    fprintf(stderr, "[dbg] bad pad command: %s\n", args);
    return;
  }
  // Buttons that are also in pressed are left for the next step's release, so a tap made on a held
  // button still ends at its own time.
  ReleasePad(n, g_driver.held[n] & ~g_driver.pressed[n]);
  g_driver.held[n] = 0;
}

// The buttons of last step's "pad:" presses that nothing holds go up.
void ReleaseHeldPad() {
  for (int n = 0; n < g_driver.pad_count; ++n) {
    ReleasePad(n, g_driver.pressed[n] & ~g_driver.held[n]);
    g_driver.pressed[n] = 0;
  }
}

// LNG_TEST_PADS=N (1..8): N virtual gamepads, "Cyclovane Test Pad 1" and up.
void AttachTestPads() {
  const char* env = getenv("LNG_TEST_PADS");
  // A missing, zero or negative value attaches nothing, and anything above 8 is cut to the size of
  // the pad arrays.
  const int want = env ? std::clamp(atoi(env), 0, 8) : 0;
  if (want <= 0) return;
  if (!SDL_InitSubSystem(SDL_INIT_GAMEPAD)) {
    fprintf(stderr, "[dbg] test pads unavailable: %s\n", SDL_GetError());
    return;
  }
  static char names[8][32];
  for (int i = 0; i < want; ++i) {
    snprintf(names[i], sizeof names[i], "Cyclovane Test Pad %d", i + 1);
    SDL_VirtualJoystickDesc desc;
    // Fills in the structure's version as well as clearing it; SDL rejects a description without
    // it.
    SDL_INIT_INTERFACE(&desc);
    desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
    desc.naxes = SDL_GAMEPAD_AXIS_COUNT;
    desc.nbuttons = SDL_GAMEPAD_BUTTON_COUNT;
    desc.name = names[i];
    const SDL_JoystickID id = SDL_AttachVirtualJoystick(&desc);
    SDL_Joystick* handle = id ? SDL_OpenJoystick(id) : nullptr;
    if (!handle) {
      fprintf(stderr, "[dbg] test pad %d not attached: %s\n", i + 1, SDL_GetError());
      // An attached pad that cannot be opened is detached again. Stopping here keeps the stored
      // pads in one unbroken run from index 0.
      if (id) SDL_DetachVirtualJoystick(id);
      break;
    }
    g_driver.pads[g_driver.pad_count] = id;
    g_driver.pad_handles[g_driver.pad_count++] = handle;
  }
  fprintf(stderr, "[dbg] test pads: %d\n", g_driver.pad_count);
}

// "NAME" or "ctrl+shift+NAME" (prefixes ctrl+, shift+, alt+ in any order):
// the key's press and release, carrying the modifiers.
void RunKey(LauncherPlatform* p, const char* arg) {
  static const struct {
    const char* prefix;
    SDL_Keymod mod;
  } kMods[] = {{"ctrl+", SDL_KMOD_LCTRL}, {"shift+", SDL_KMOD_LSHIFT}, {"alt+", SDL_KMOD_LALT}};
  const char* name = arg;
  SDL_Keymod mod = SDL_KMOD_NONE;
  // Strips prefixes until a pass finds none, which is what allows any order. "ctrl+shift+s" leaves
  // "s" with both modifiers set.
  for (bool more = true; more;) {
    more = false;
    for (const auto& m : kMods) {
      if (name[strlen(m.prefix)] && SDL_strncasecmp(name, m.prefix, strlen(m.prefix)) == 0) {
        mod |= m.mod;
        name += strlen(m.prefix);
        more = true;
      }
    }
  }
  SDL_Keycode key = strcmp(name, "escape") == 0 ? SDLK_ESCAPE : SDL_GetKeyFromName(name);
  if (key == SDLK_UNKNOWN) {
    fprintf(stderr, "[dbg] unknown key: %s\n", arg);
    return;
  }
  SDL_Scancode scancode = SDL_GetScancodeFromKey(key, nullptr);
  for (bool down : {true, false}) {
    SDL_Event e{};
    e.key.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
    e.key.windowID = WindowId(p);
    e.key.key = key;
    e.key.scancode = scancode;
    // The modifiers travel only in this field; no separate press of Ctrl, Shift or Alt is queued.
    e.key.mod = mod;
    e.key.down = down;
    SDL_PushEvent(&e);
  }
}

void RunText(LauncherPlatform* p, const char* text) {
  // Longer text is cut to 255 bytes. It cannot contain a ';' either, because the script is split
  // there.
  snprintf(g_driver.text, sizeof g_driver.text, "%s", text);
  SDL_Event e{};
  e.text.type = SDL_EVENT_TEXT_INPUT;
  e.text.windowID = WindowId(p);
  e.text.text = g_driver.text;  // the buffer outlives the event's frame
  SDL_PushEvent(&e);
}

void RunSize(LauncherPlatform* p, const char* args) {
  int w = 0, h = 0;
  if (sscanf(args, "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0 || !p || !p->window) return;
  SDL_SetWindowSize(p->window, w, h);
  // Waits for the resize to be carried out, so that the metrics read next belong to the new size.
  SDL_SyncWindow(p->window);
  launcher_platform_refresh_metrics(p);
}

// Runs one command (never "quit"); the model is null while a job keeps it
// busy, and then only commands that need none reach here.
void Run(LauncherPlatform* p, LauncherModel* m, const char* cmd) {
  // The number added to cmd in each branch is the length of its prefix, colon included, and has to
  // change with it. The colon also keeps "pad:", "padhold:" and "padup:" apart.
  if (StartsWith(cmd, "view:")) {
    RunView(m, cmd + 5);
  } else if (StartsWith(cmd, "player:")) {
    m->config_player = std::clamp(atoi(cmd + 7), 0, 7);
  } else if (StartsWith(cmd, "capbtn:")) {
    launcher_model_begin_capture(m, atoi(cmd + 7));
  } else if (StartsWith(cmd, "caphk:")) {
    launcher_model_begin_hk_capture(m, atoi(cmd + 6));
  } else if (StartsWith(cmd, "size:")) {
    RunSize(p, cmd + 5);
  } else if (StartsWith(cmd, "click:")) {
    RunClick(p, cmd + 6, SDL_BUTTON_LEFT);
  } else if (StartsWith(cmd, "rclick:")) {
    RunClick(p, cmd + 7, SDL_BUTTON_RIGHT);
  } else if (StartsWith(cmd, "press:")) {
    RunPress(p, cmd + 6);
  } else if (StartsWith(cmd, "pad:")) {
    RunPad(cmd + 4, false);
  } else if (StartsWith(cmd, "padhold:")) {
    RunPad(cmd + 8, true);
  } else if (StartsWith(cmd, "padup:")) {
    RunPadUp(cmd + 6);
  } else if (StartsWith(cmd, "key:")) {
    RunKey(p, cmd + 4);
  } else if (StartsWith(cmd, "text:")) {
    RunText(p, cmd + 5);
  } else if (StartsWith(cmd, "wait:")) {
    // After "wait:3" the next three steps do nothing and the fourth runs the following command.
    // Negative values count as 0.
    g_driver.wait = std::max(atoi(cmd + 5), 0);
  } else if (StartsWith(cmd, "shot:")) {
    if (p && p->pixel_width > 0 && p->pixel_height > 0) launcher_capture_png(cmd + 5, p->pixel_width, p->pixel_height);
  } else {
    fprintf(stderr, "[dbg] unknown command: %s\n", cmd);
  }
}

}  // namespace

void launcher_debug_init(void) {
  const char* log = getenv("LNG_ITEM_LOG");
  if (log && *log) launcher_item_log_enable(log);
  AttachTestPads();
  const char* env = getenv("LNG_SCRIPT");
  if (!env || !*env) return;
  Driver& d = g_driver;
  // "press:" finds its targets through the item log, so a script using it turns the log on even
  // when none was asked for.
  if (strstr(env, "press:") && !launcher_item_log_enabled()) launcher_item_log_enable(nullptr);
  // Works on a copy because the split writes terminators into the text; anything past 2047 bytes
  // is cut off.
  snprintf(d.script, sizeof d.script, "%s", env);
  d.count = 0;
  // Empty pieces are skipped and blanks before a command are trimmed: "view:lobby; wait:2;;quit"
  // gives three commands. Blanks after a command stay part of it.
  for (char* piece = d.script; piece && d.count < kMaxCommands;) {
    char* end = strchr(piece, ';');
    if (end) *end = 0;
    while (*piece == ' ' || *piece == '\t') piece++;
    if (*piece) d.commands[d.count++] = piece;
    piece = end ? end + 1 : nullptr;
  }
  if (d.count > 0) fprintf(stderr, "[dbg] script: %d commands\n", d.count);
  d.active = d.count > 0;
}

bool launcher_debug_active(void) { return g_driver.active; }

void launcher_debug_reset(void) {
  // The handles are closed before their devices are detached, and both must happen before the
  // assignment below forgets them.
  for (int i = 0; i < g_driver.pad_count; ++i) {
    SDL_CloseJoystick(g_driver.pad_handles[i]);
    SDL_DetachVirtualJoystick(g_driver.pads[i]);
  }
  g_driver = Driver{};
  launcher_item_log_disable();
}

// Runs at most one command per call. Returns 2 when the script asks the launcher to close, else 0.
int launcher_debug_step(LauncherPlatform* p, LauncherModel* m) {
  Driver& d = g_driver;
  // Comes before the early returns, so a tapped button goes up even while the script waits or has
  // ended.
  ReleaseHeldPad();
  if (!d.active || !m || m->close_request != kCloseNone) return 0;
  if (d.wait > 0) {
    d.wait--;
    return 0;
  }
  // Running out of commands counts as "quit", so a script always ends by closing the launcher. The
  // min keeps next from passing count.
  if (d.next >= d.count || strcmp(d.commands[d.next], "quit") == 0) {
    d.next = std::min(d.next + 1, d.count);
    m->close_request = kCloseQuit;
    return 2;
  }
  Run(p, m, d.commands[d.next++]);
  return 0;
}

// The counterpart of launcher_debug_step for frames in which a job owns the model. There is no
// model to take a close request, so true tells the caller that the script wants to quit.
bool launcher_debug_step_pending(LauncherPlatform* p) {
  Driver& d = g_driver;
  ReleaseHeldPad();
  if (!d.active) return false;
  if (d.wait > 0) {
    d.wait--;
    return false;
  }
  if (d.next >= d.count) return true;
  const char* cmd = d.commands[d.next];
  if (strcmp(cmd, "quit") == 0) {
    d.next++;
    return true;
  }
  // The command is not consumed: it stays next in line until a step with the model can run it.
  if (NeedsModel(cmd)) return false;
  d.next++;
  Run(p, nullptr, cmd);
  return false;
}

// Reads the framebuffer bound at the moment, so it needs the GL context current on the calling
// thread. A false return means that no image was written.
bool launcher_capture_png(const char* path, int width, int height) {
  if (width <= 0 || height <= 0) return false;
  const size_t row = size_t(width) * 3;
  // Sized for the four bytes per pixel that are read back; the three-byte image is then built in
  // the same buffer.
  std::unique_ptr<uint8_t[]> pixels(new (std::nothrow) uint8_t[size_t(width) * size_t(height) * 4]);
  if (!pixels) return false;
  if (!path || !GlLoaderReady()) {
    fprintf(stderr, "[dbg] shot FAILED -> %s\n", path ? path : "");
    return false;
  }
  gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.get());
  uint8_t* px = pixels.get();
  // Packing in place works because the write position never passes the read position: pixel 1
  // moves from bytes 4-6 to bytes 3-5.
  for (size_t i = 0, n = size_t(width) * size_t(height); i < n; i++) {
    px[3 * i] = px[4 * i];
    px[3 * i + 1] = px[4 * i + 1];
    px[3 * i + 2] = px[4 * i + 2];
  }
  // OpenGL's first row is the bottom one.
  std::unique_ptr<uint8_t[]> swap(new (std::nothrow) uint8_t[row]);
  if (swap) {
    // Swaps rows from the outside in. With a height of 5, rows 0 and 4 and then 1 and 3 change
    // places, and the middle row stays.
    for (int top = 0, bottom = height - 1; top < bottom; top++, bottom--) {
      memcpy(swap.get(), px + size_t(top) * row, row);
      memcpy(px + size_t(top) * row, px + size_t(bottom) * row, row);
      memcpy(px + size_t(bottom) * row, swap.get(), row);
    }
  }
  // Encoded in memory and put in place whole: a link planted at the name is
  // replaced, never written through.
  std::vector<uint8_t> png;
  // The encoder may deliver the image in several pieces, so each one is added at the end.
  const auto append = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  };
  // The file is written only after the encoding succeeded, so a failed encoding leaves an existing
  // file at that path untouched.
  if (!stbi_write_png_to_func(append, &png, width, height, 3, px, int(row)) ||
      !WriteFileAtomically(path, png.data(), png.size())) {
    fprintf(stderr, "[dbg] shot FAILED -> %s\n", path);
    return false;
  }
  fprintf(stderr, "[dbg] shot -> %s (%dx%d)\n", path, width, height);
  return true;
}
