// The dashboard (view 0), the game card and the verdict block the setup
// wizard reuses. The dashboard lays out the panels its profile lists: above
// 819 logical units two columns (the game card 400 wide on the left), else
// one. The game card shows the box art or a drawn cartridge, the verdict
// headline, the file, the browse buttons, a missing BIOS, the setup job's
// message, the MSU-1 offer and the save row.
#pragma once
#include <cstddef>

struct LauncherModel;
struct LauncherTheme;

// The game card's child fills the column height; the save panel is drawn in
// the three-or-more-players layout.
extern bool g_game_fill_h;
extern bool g_save_fill_h;

struct DashArtSize {
  float w, h;
};
// A box art of `tex_w` x `tex_h` drawn at art height `h` in a card `m` wide.
DashArtSize dashboard_box_art_size(int tex_w, int tex_h, float h, float m);
// The drawn cartridge's width at art height `h` in a card `m` wide.
float dashboard_cartridge_width(float m, float h);
// The art height for the available height `avail` (reserved space taken
// off, clamped to 248..368).
float dashboard_art_height(const LauncherModel* model, float avail);
// The headline of a profile without disc identity ("No ROM loaded", "ROM
// verified", "ROM not recognized" with the media noun); true when verified
// (drawn in `ok`, else in `warn`).
bool dashboard_headline(const LauncherModel* model, char* out, size_t size);

// The verdict block's headline for a disc profile; `tone` 0 dim (no file),
// 1 ok, 2 warn, 3 failed (red).
const char* dashboard_verdict_headline(const LauncherModel* model, int* tone);

void draw_game_panel(LauncherModel* model, const LauncherTheme& theme, bool fill);
void draw_verdict_block(LauncherModel* model, const LauncherTheme& theme, float width);
// The save row the game card ends with (save RAM or password saves).
void draw_save_row(LauncherModel* model, const LauncherTheme& theme);
