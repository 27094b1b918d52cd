// Launcher themes (gui/theme.h): the presets and their selection.
#include "launcher/gui/theme.h"

namespace {

// Colour without alpha; `Opaque` adds an alpha of 1 when the theme record is built.
struct Rgb {
  float r, g, b;
};

// The colours that differ between presets, in the order of the record.
struct Preset {
  // The presets below fill these members by position, and all of them have the same type.
  // Inserting or swapping a member here therefore still compiles but moves colours to the wrong
  // role unless each preset table changes with it. The eighth triple of a preset, for instance, is
  // `accent`.
  Rgb bg, bg_mid, surface, surface_hi, control, control_hover, border, accent, accent_deep, on_accent,
      accent_alt, text, text_dim;
  // Comes last in the tables as a plain 0 or 1; a preset that left it out would get 0, no overlay.
  int32_t scanlines;
};

constexpr Preset kDefault = {
    {0.039f, 0.051f, 0.086f}, {0.071f, 0.09f, 0.145f},  {0.078f, 0.102f, 0.157f}, {0.125f, 0.165f, 0.243f},
    {0.106f, 0.137f, 0.208f}, {0.145f, 0.188f, 0.278f}, {0.169f, 0.208f, 0.314f}, {0.604f, 0.361f, 1.0f},
    {0.431f, 0.247f, 0.812f}, {1.0f, 1.0f, 1.0f},       {0.604f, 0.361f, 1.0f},   {0.925f, 0.933f, 0.965f},
    {0.529f, 0.565f, 0.659f}, 1};
constexpr Preset kPsx = {
    {0.039f, 0.047f, 0.078f}, {0.063f, 0.078f, 0.122f}, {0.071f, 0.094f, 0.149f}, {0.11f, 0.153f, 0.251f},
    {0.086f, 0.114f, 0.18f},  {0.129f, 0.176f, 0.271f}, {0.157f, 0.196f, 0.282f}, {0.18f, 0.49f, 1.0f},
    {0.102f, 0.353f, 0.839f}, {1.0f, 1.0f, 1.0f},       {0.18f, 0.49f, 1.0f},     {0.91f, 0.925f, 0.961f},
    {0.494f, 0.541f, 0.639f}, 0};
constexpr Preset kN64 = {
    {0.075f, 0.078f, 0.086f}, {0.106f, 0.11f, 0.122f},  {0.098f, 0.102f, 0.114f}, {0.145f, 0.153f, 0.169f},
    {0.125f, 0.129f, 0.145f}, {0.176f, 0.184f, 0.204f}, {0.204f, 0.212f, 0.235f}, {0.878f, 0.227f, 0.184f},
    {0.686f, 0.145f, 0.114f}, {1.0f, 1.0f, 1.0f},       {0.204f, 0.451f, 0.878f}, {0.929f, 0.933f, 0.945f},
    {0.541f, 0.557f, 0.596f}, 0};
constexpr Preset kNes = {
    {0.051f, 0.055f, 0.063f}, {0.086f, 0.094f, 0.106f}, {0.098f, 0.106f, 0.118f}, {0.149f, 0.161f, 0.18f},
    {0.125f, 0.137f, 0.153f}, {0.173f, 0.188f, 0.212f}, {0.2f, 0.216f, 0.239f},   {0.898f, 0.196f, 0.153f},
    {0.659f, 0.118f, 0.09f},  {1.0f, 1.0f, 1.0f},       {0.898f, 0.196f, 0.153f}, {0.925f, 0.925f, 0.933f},
    {0.541f, 0.557f, 0.588f}, 1};
constexpr Preset kGenesis = {
    {0.035f, 0.047f, 0.075f}, {0.059f, 0.082f, 0.129f}, {0.067f, 0.094f, 0.149f}, {0.106f, 0.153f, 0.235f},
    {0.082f, 0.114f, 0.176f}, {0.122f, 0.173f, 0.263f}, {0.149f, 0.204f, 0.298f}, {0.09f, 0.635f, 0.902f},
    {0.055f, 0.451f, 0.702f}, {1.0f, 1.0f, 1.0f},       {0.09f, 0.635f, 0.902f},  {0.914f, 0.929f, 0.961f},
    {0.498f, 0.545f, 0.643f}, 1};
// The label on the accent takes the same dark tone as `bg` here, not the white that most presets
// use.
constexpr Preset kGb = {
    {0.043f, 0.055f, 0.031f}, {0.071f, 0.09f, 0.051f},  {0.082f, 0.102f, 0.059f}, {0.122f, 0.153f, 0.086f},
    {0.098f, 0.125f, 0.071f}, {0.141f, 0.176f, 0.098f}, {0.18f, 0.22f, 0.125f},   {0.545f, 0.675f, 0.059f},
    {0.376f, 0.51f, 0.098f},  {0.043f, 0.055f, 0.031f}, {0.604f, 0.361f, 1.0f},   {0.914f, 0.929f, 0.878f},
    {0.545f, 0.573f, 0.475f}, 0};
constexpr Preset kGbc = {
    {0.055f, 0.039f, 0.063f}, {0.09f, 0.063f, 0.102f},  {0.102f, 0.071f, 0.114f}, {0.157f, 0.106f, 0.176f},
    {0.129f, 0.09f, 0.145f},  {0.18f, 0.125f, 0.204f},  {0.235f, 0.161f, 0.263f}, {0.859f, 0.239f, 0.616f},
    {0.643f, 0.157f, 0.451f}, {1.0f, 1.0f, 1.0f},       {0.604f, 0.361f, 1.0f},   {0.937f, 0.918f, 0.945f},
    {0.596f, 0.541f, 0.62f},  0};
constexpr Preset kGba = {
    {0.047f, 0.043f, 0.09f},  {0.082f, 0.075f, 0.145f}, {0.094f, 0.086f, 0.165f}, {0.145f, 0.133f, 0.247f},
    {0.118f, 0.11f, 0.2f},    {0.161f, 0.149f, 0.271f}, {0.204f, 0.188f, 0.325f}, {0.463f, 0.427f, 0.945f},
    {0.325f, 0.29f, 0.741f},  {1.0f, 1.0f, 1.0f},       {0.463f, 0.427f, 0.945f}, {0.922f, 0.918f, 0.957f},
    {0.525f, 0.51f, 0.647f},  0};
constexpr Preset kNds = {
    {0.035f, 0.043f, 0.055f}, {0.059f, 0.071f, 0.086f}, {0.075f, 0.086f, 0.102f}, {0.114f, 0.133f, 0.157f},
    {0.094f, 0.11f, 0.129f},  {0.133f, 0.165f, 0.192f}, {0.204f, 0.235f, 0.267f}, {0.078f, 0.788f, 0.886f},
    {0.047f, 0.553f, 0.667f}, {0.02f, 0.043f, 0.055f},  {0.329f, 0.573f, 0.929f}, {0.925f, 0.941f, 0.957f},
    {0.557f, 0.596f, 0.639f}, 0};

constexpr LauncherColor Opaque(Rgb c) { return {c.r, c.g, c.b, 1.0f}; }

// Folds ASCII letters only and ignores the locale; digits and bytes above 127 pass through, so
// "N64" and "n64" select alike.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Matches on leading characters only, so longer ids with the same start select the same preset.
// The result refers to a constant table and stays valid for the whole run.
const Preset& Pick(const char* name) {
  if (!name) return kDefault;
  char a = Lower(name[0]);
  // Each character is read only when the one before it is not the terminator, so an empty or
  // one-letter name is not read past its end. For "g", `b` becomes 0 and the default is chosen.
  char b = a ? Lower(name[1]) : 0;
  char c = b ? Lower(name[2]) : 0;
  switch (a) {
    case 'p':
      return b == 's' ? kPsx : kDefault;
    case 'g':
      // A third letter other than 'a' or 'c' falls back to `kGb`: "gb" has `c` 0 and lands there,
      // while "gbc" gives `kGbc`.
      if (b == 'b') return c == 'a' ? kGba : c == 'c' ? kGbc : kGb;
      return b == 'e' ? kGenesis : kDefault;
    case 'n':
      // Ids starting with 'n' need all three characters to match; "ne" alone gives the default.
      if (b == 'd' && c == 's') return kNds;
      if (b == '6' && c == '4') return kN64;
      if (b == 'e' && c == 's') return kNes;
      return kDefault;
    default:
      return kDefault;
  }
}

}  // namespace

LauncherTheme launcher_theme_by_name(const char* name) {
  const Preset& p = Pick(name);
  // Zeroes the record first, so a member added to the theme but not set below reads as 0.
  LauncherTheme t{};
  t.bg = Opaque(p.bg);
  t.bg_mid = Opaque(p.bg_mid);
  t.surface = Opaque(p.surface);
  t.surface_hi = Opaque(p.surface_hi);
  t.control = Opaque(p.control);
  t.control_hover = Opaque(p.control_hover);
  t.border = Opaque(p.border);
  t.accent = Opaque(p.accent);
  t.accent_deep = Opaque(p.accent_deep);
  t.on_accent = Opaque(p.on_accent);
  t.accent_alt = Opaque(p.accent_alt);
  t.text = Opaque(p.text);
  t.text_dim = Opaque(p.text_dim);
  // From here to `focus_width` the values are shared by all presets; only the colours above and
  // `scanlines` depend on the name.
  t.ok = {0.275f, 0.89f, 0.608f, 1.0f};
  t.warn = {0.961f, 0.698f, 0.235f, 1.0f};
  t.focus = {0.22f, 0.882f, 0.902f, 1.0f};
  // Black at 18 % opacity, filled in for each preset but drawn only where `scanlines` is set.
  t.scanline = {0.0f, 0.0f, 0.0f, 0.18f};
  t.space_xs = 4;
  t.space_s = 8;
  t.space_m = 16;
  t.space_l = 24;
  t.radius_s = 6;
  t.radius_l = 14;
  t.row_height = 44;
  t.font_size = 18;
  t.size_large = 34;
  t.size_small = 13;
  t.focus_width = 2.5f;
  t.scanlines = p.scanlines;
  return t;
}

// Borrowed, not owned: the record it points to must outlive its use here. The widgets that read it
// test for null first and then draw nothing.
const LauncherTheme* g_th = nullptr;
