// Message boxes (platform/message_box.h) through SDL's message box.
#include "launcher/platform/message_box.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <cstring>

namespace {

// Shows message boxes through a replaceable handler, with SDL's own box as the default. Calls pass
// unchanged to g_show, which is never null because setting a null handler restores the default.
// The SDL box has a single OK button and returns 1 once shown, however it was closed; if it cannot
// be shown, the text goes to standard error and the result is 0.
int ShowWithSdl(const char* title, const char* text, const char* buttons, const char* icon, int default_button) {
  (void)buttons;
  SDL_MessageBoxFlags flags = SDL_MESSAGEBOX_INFORMATION;
  if (icon && strcmp(icon, "warning") == 0) flags = SDL_MESSAGEBOX_WARNING;
  if (icon && strcmp(icon, "error") == 0) flags = SDL_MESSAGEBOX_ERROR;
  SDL_MessageBoxButtonData ok{};
  ok.flags = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
  if (default_button == 1) ok.flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
  ok.buttonID = 1;
  ok.text = "OK";
  SDL_MessageBoxData box{};
  box.flags = flags;
  box.title = title ? title : "";
  box.message = text ? text : "";
  box.numbuttons = 1;
  box.buttons = &ok;
  int pressed = 0;
  if (!SDL_ShowMessageBox(&box, &pressed)) {
    fprintf(stderr, "[launcher] message box could not be shown (%s): %s\n", SDL_GetError(), box.message);
    return 0;
  }
  return 1;
}

LauncherMessageBoxFn g_show = ShowWithSdl;

}  // namespace

int launcher_message_box(const char* title, const char* text, const char* buttons, const char* icon,
                         int default_button) {
  return g_show(title, text, buttons, icon, default_button);
}

// Returns the handler it replaces, so a caller can put that one back later.
LauncherMessageBoxFn launcher_message_box_set_handler(LauncherMessageBoxFn fn) {
  LauncherMessageBoxFn previous = g_show;
  g_show = fn ? fn : ShowWithSdl;
  return previous;
}
