// The launcher's own drawing on top of Dear ImGui: the page background with
// its scanline overlay, the glowing call-to-action button, the tick-or-cross
// status mark, the letter-spaced eyebrow heading and left elision of long
// texts. Everything is in ImGui screen coordinates (logical pixels, y down)
// and draws with the current theme (`g_th`, or the one passed in). Call
// inside an ImGui frame.
#pragma once
#include <cstddef>

#include "launcher/text/launcher_i18n.h"
#include "launcher/gui/theme.h"

struct ImVec2;  // Dear ImGui's 2-D vector (imgui.h)
struct ImVec4;  // Dear ImGui's colour (imgui.h)
typedef unsigned int ImU32;  // as imgui.h has it

// A theme colour as Dear ImGui takes it, its alpha scaled by `alpha_scale`.
ImVec4 color_vec4(const LauncherColor& c, float alpha_scale = 1.0f);
ImU32 color_u32(const LauncherColor& c, float alpha_scale = 1.0f);

// A user-visible text as shown (text/launcher_i18n.h).
inline const char* T(const char* text) { return launcher_i18n_text(text); }

// Gradient, accent band and (with the theme's `scanlines`) one line every 3
// units on the foreground list, over every window.
void draw_crt_background(ImVec2 pos, ImVec2 size);
// True when pressed and enabled; a disabled button still draws and can hold
// the focus ring.
bool neon_cta(const char* id, const char* label, ImVec2 size, bool enabled, bool arrow);
// A tick in `ok` or a cross in `warn`, one line height square.
void state_mark(bool passed, const LauncherTheme& theme);
void eyebrow_tracked(const char* text);
// `text`, or "…" and its longest end that fits `max_width`, or "…" alone.
void elide_left(const char* text, float max_width, char* out, size_t out_size);
