// Launcher themes: one flat record of colours and sizes per console family.
//
// Every launcher page and the in-game runtime menu draw with one
// `LauncherTheme`; the launcher entry picks the preset from the platform id
// and the front-end loop publishes it in `g_th` while the window is open.
// Colours are red, green, blue, alpha in 0..1; sizes are logical pixels.
#pragma once
#include <cstdint>

struct LauncherColor {
  float r, g, b, a;
};

struct LauncherTheme {
  LauncherColor bg;             // window background; gradient top and bottom
  LauncherColor bg_mid;         // gradient middle stop (42 % of the height)
  LauncherColor surface;        // child windows, popups, resting cards
  LauncherColor surface_hi;     // hovered or focused cards
  LauncherColor control;        // frames and buttons
  LauncherColor control_hover;
  LauncherColor border;
  LauncherColor accent;         // call to action, check marks
  LauncherColor accent_deep;    // lower stop of the call-to-action gradient
  LauncherColor on_accent;      // label on the call to action
  LauncherColor accent_alt;     // links, eyebrow headings, menu titles
  LauncherColor text;
  LauncherColor text_dim;
  LauncherColor ok;
  LauncherColor warn;
  LauncherColor focus;          // navigation cursor, focus ring
  LauncherColor scanline;
  float space_xs;
  float space_s;
  float space_m;
  float space_l;
  float radius_s;
  float radius_l;
  float row_height;
  float font_size;
  float size_large;
  float size_small;
  float focus_width;
  int32_t scanlines;  // draw the scanline overlay
};

static_assert(sizeof(LauncherTheme) == 17 * 16 + 11 * 4 + 4);

// The preset for a system id ("snes", "psx", "n64", "nes", "genesis", "gb",
// "gbc", "gba", "nds"), chosen by its first two or three characters; null,
// empty and unknown ids give the default ("snes") preset.
LauncherTheme launcher_theme_by_name(const char* name);

// The theme in force while a launcher window is open.
extern const LauncherTheme* g_th;
