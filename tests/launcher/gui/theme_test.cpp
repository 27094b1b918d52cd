// Launcher themes: preset selection by system id and the presets' values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "launcher/gui/theme.h"

namespace {

// Exact comparison works because both sides come from float literals with no arithmetic in
// between.
bool SameColor(const LauncherColor& a, const LauncherColor& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Comparing bytes covers all fields at once, including ones added later. Unlike SameColor it tells
// 0 from -0, includes any padding, and would compare a pointer field by its address.
bool SameTheme(const LauncherTheme& a, const LauncherTheme& b) { return memcmp(&a, &b, sizeof a) == 0; }

// The order is also the column order of the colour and scanline tables below; a new id needs a
// column in each and larger loop bounds.
const char* const kIds[] = {"snes", "psx", "n64", "nes", "genesis", "gb", "gbc", "gba", "nds"};

// Each name must give the same theme as its preset's full id. Case is ignored, and the match is
// made from the start of the name, so "n64dd" is n64 but "x64" is not. The length needed differs:
// "ps" and "ge" are enough for psx and genesis, while "nd", "ne" and "n6" fall back to snes, as do
// null and empty names. The colour table below keeps this from passing trivially, since the nine
// backgrounds all differ.
TEST(LauncherTheme, NamesPickTheirPreset) {
  struct Case {
    const char* name;
    const char* preset;
  } cases[] = {
      {nullptr, "snes"}, {"", "snes"},    {"snes", "snes"},     {"SNES", "snes"},   {"vb", "snes"},
      {"smsgg", "snes"}, {"PSX", "psx"},  {"Psx", "psx"},       {"ps", "psx"},      {"PSone", "psx"},
      {"p", "snes"},     {"px", "snes"},  {"gb", "gb"},         {"GBx", "gb"},      {"gb9", "gb"},
      {"GBA", "gba"},    {"gbc", "gbc"},  {"g", "snes"},        {"ge", "genesis"},  {"Genesis", "genesis"},
      {"gx", "snes"},    {"nd", "snes"},  {"NDS", "nds"},       {"n6", "snes"},     {"N64", "n64"},
      {"n64dd", "n64"},  {"nES", "nes"},  {"ne", "snes"},       {"n", "snes"},      {"x64", "snes"},
  };
  for (const Case& c : cases) {
    // Puts the name into the failure message, because a bare comparison of two themes would not
    // say which row failed.
    SCOPED_TRACE(c.name ? c.name : "(null)");
    EXPECT_TRUE(SameTheme(launcher_theme_by_name(c.name), launcher_theme_by_name(c.preset)));
  }
}

TEST(LauncherTheme, EveryPresetSharesSizesAndStatusColours) {
  for (const char* id : kIds) {
    SCOPED_TRACE(id);
    LauncherTheme t = launcher_theme_by_name(id);
    // These four colours have the same values in all nine presets, so they are checked here and
    // left out of the colour table. The scanline colour is the translucent one, with an alpha of
    // 0.18.
    EXPECT_TRUE(SameColor(t.ok, {0.275f, 0.89f, 0.608f, 1}));
    EXPECT_TRUE(SameColor(t.warn, {0.961f, 0.698f, 0.235f, 1}));
    EXPECT_TRUE(SameColor(t.focus, {0.22f, 0.882f, 0.902f, 1}));
    EXPECT_TRUE(SameColor(t.scanline, {0, 0, 0, 0.18f}));
    // Paired with `expected` by position, from space_xs at 4 to focus_width at 2.5. A new size
    // goes into both arrays at the same place, and the loop bound of 11 grows with them.
    const float sizes[] = {t.space_xs,   t.space_s,   t.space_m,    t.space_l,    t.radius_s,   t.radius_l,
                           t.row_height, t.font_size, t.size_large, t.size_small, t.focus_width};
    const float expected[] = {4, 8, 16, 24, 6, 14, 44, 18, 34, 13, 2.5f};
    for (int i = 0; i < 11; i++) EXPECT_EQ(sizes[i], expected[i]) << "size " << i;
  }
}

// Every preset colour, row by row as the presets are published: bg, bg_mid,
// surface, surface_hi, control, control_hover, border, accent, accent_deep,
// on_accent, accent_alt, text, text_dim (red, green, blue; alpha 1), and the
// scanline switch.
TEST(LauncherTheme, PresetColoursAreThePublishedOnes) {
  // One switch per id in kIds order: on for snes, nes and genesis, off for the other six.
  const int scanlines[9] = {1, 0, 0, 1, 1, 0, 0, 0, 0};
  // Indexed by colour, then preset, then channel. rows[0][1] is the psx background, and rows[9][5]
  // is the gb on_accent, one of two dark values in a row that is otherwise white; the other is nds
  // in column 8.
  const float rows[13][9][3] = {
      {{0.039f, 0.051f, 0.086f}, {0.039f, 0.047f, 0.078f}, {0.075f, 0.078f, 0.086f}, {0.051f, 0.055f, 0.063f},
       {0.035f, 0.047f, 0.075f}, {0.043f, 0.055f, 0.031f}, {0.055f, 0.039f, 0.063f}, {0.047f, 0.043f, 0.09f},
       {0.035f, 0.043f, 0.055f}},
      {{0.071f, 0.09f, 0.145f}, {0.063f, 0.078f, 0.122f}, {0.106f, 0.11f, 0.122f}, {0.086f, 0.094f, 0.106f},
       {0.059f, 0.082f, 0.129f}, {0.071f, 0.09f, 0.051f}, {0.09f, 0.063f, 0.102f}, {0.082f, 0.075f, 0.145f},
       {0.059f, 0.071f, 0.086f}},
      {{0.078f, 0.102f, 0.157f}, {0.071f, 0.094f, 0.149f}, {0.098f, 0.102f, 0.114f}, {0.098f, 0.106f, 0.118f},
       {0.067f, 0.094f, 0.149f}, {0.082f, 0.102f, 0.059f}, {0.102f, 0.071f, 0.114f}, {0.094f, 0.086f, 0.165f},
       {0.075f, 0.086f, 0.102f}},
      {{0.125f, 0.165f, 0.243f}, {0.11f, 0.153f, 0.251f}, {0.145f, 0.153f, 0.169f}, {0.149f, 0.161f, 0.18f},
       {0.106f, 0.153f, 0.235f}, {0.122f, 0.153f, 0.086f}, {0.157f, 0.106f, 0.176f}, {0.145f, 0.133f, 0.247f},
       {0.114f, 0.133f, 0.157f}},
      {{0.106f, 0.137f, 0.208f}, {0.086f, 0.114f, 0.18f}, {0.125f, 0.129f, 0.145f}, {0.125f, 0.137f, 0.153f},
       {0.082f, 0.114f, 0.176f}, {0.098f, 0.125f, 0.071f}, {0.129f, 0.09f, 0.145f}, {0.118f, 0.11f, 0.2f},
       {0.094f, 0.11f, 0.129f}},
      {{0.145f, 0.188f, 0.278f}, {0.129f, 0.176f, 0.271f}, {0.176f, 0.184f, 0.204f}, {0.173f, 0.188f, 0.212f},
       {0.122f, 0.173f, 0.263f}, {0.141f, 0.176f, 0.098f}, {0.18f, 0.125f, 0.204f}, {0.161f, 0.149f, 0.271f},
       {0.133f, 0.165f, 0.192f}},
      {{0.169f, 0.208f, 0.314f}, {0.157f, 0.196f, 0.282f}, {0.204f, 0.212f, 0.235f}, {0.2f, 0.216f, 0.239f},
       {0.149f, 0.204f, 0.298f}, {0.18f, 0.22f, 0.125f}, {0.235f, 0.161f, 0.263f}, {0.204f, 0.188f, 0.325f},
       {0.204f, 0.235f, 0.267f}},
      {{0.604f, 0.361f, 1}, {0.18f, 0.49f, 1}, {0.878f, 0.227f, 0.184f}, {0.898f, 0.196f, 0.153f},
       {0.09f, 0.635f, 0.902f}, {0.545f, 0.675f, 0.059f}, {0.859f, 0.239f, 0.616f}, {0.463f, 0.427f, 0.945f},
       {0.078f, 0.788f, 0.886f}},
      {{0.431f, 0.247f, 0.812f}, {0.102f, 0.353f, 0.839f}, {0.686f, 0.145f, 0.114f}, {0.659f, 0.118f, 0.09f},
       {0.055f, 0.451f, 0.702f}, {0.376f, 0.51f, 0.098f}, {0.643f, 0.157f, 0.451f}, {0.325f, 0.29f, 0.741f},
       {0.047f, 0.553f, 0.667f}},
      {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {0.043f, 0.055f, 0.031f}, {1, 1, 1}, {1, 1, 1},
       {0.02f, 0.043f, 0.055f}},
      {{0.604f, 0.361f, 1}, {0.18f, 0.49f, 1}, {0.204f, 0.451f, 0.878f}, {0.898f, 0.196f, 0.153f},
       {0.09f, 0.635f, 0.902f}, {0.604f, 0.361f, 1}, {0.604f, 0.361f, 1}, {0.463f, 0.427f, 0.945f},
       {0.329f, 0.573f, 0.929f}},
      {{0.925f, 0.933f, 0.965f}, {0.91f, 0.925f, 0.961f}, {0.929f, 0.933f, 0.945f}, {0.925f, 0.925f, 0.933f},
       {0.914f, 0.929f, 0.961f}, {0.914f, 0.929f, 0.878f}, {0.937f, 0.918f, 0.945f}, {0.922f, 0.918f, 0.957f},
       {0.925f, 0.941f, 0.957f}},
      {{0.529f, 0.565f, 0.659f}, {0.494f, 0.541f, 0.639f}, {0.541f, 0.557f, 0.596f}, {0.541f, 0.557f, 0.588f},
       {0.498f, 0.545f, 0.643f}, {0.545f, 0.573f, 0.475f}, {0.596f, 0.541f, 0.62f}, {0.525f, 0.51f, 0.647f},
       {0.557f, 0.596f, 0.639f}},
  };
  // The outer loop walks the columns, so one theme is fetched per preset and checked against all
  // 13 rows.
  for (int p = 0; p < 9; p++) {
    LauncherTheme t = launcher_theme_by_name(kIds[p]);
    EXPECT_EQ(t.scanlines, scanlines[p]) << kIds[p];
    // Pointers into the local `t`, in the same order as the table's rows. Moving an entry in one
    // without the other would compare unrelated colours.
    const LauncherColor* colours[13] = {&t.bg,      &t.bg_mid,      &t.surface,     &t.surface_hi, &t.control,
                                        &t.control_hover, &t.border, &t.accent,     &t.accent_deep,
                                        &t.on_accent, &t.accent_alt, &t.text,       &t.text_dim};
    for (int row = 0; row < 13; row++) {
      // SameColor returns a plain bool, so without this trace a failure would show neither the
      // preset nor the row.
      SCOPED_TRACE(std::string(kIds[p]) + " row " + std::to_string(row));
      // The final 1 is the alpha: each colour in the table must also be fully opaque.
      EXPECT_TRUE(SameColor(*colours[row], {rows[row][p][0], rows[row][p][1], rows[row][p][2], 1}));
    }
  }
}

}  // namespace
