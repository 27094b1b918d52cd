// The save panel: the battery-save row (the game card draws it too), the
// password row, and the memory-card slots of profiles with cards.
#pragma once
#include <cstddef>
#include <cstdint>

struct LauncherModel;
struct LauncherTheme;

// Memory cards per row in `avail` units with gaps of `gap` (cards 300 wide),
// for `slots` cards.
int save_card_columns(float avail, float gap, int slots);
// The card's name: the file name of `path`, or "Memory Card N" (slot + 1)
// when the path is empty or ends in a separator.
void memcard_card_name(const char* path, int slot, char* out, size_t size);
// Blocks in use among the 15 of `mask`.
int memcard_used_blocks(uint16_t mask);
// `name` cut to fit `width` units: the longest beginning that fits followed
// by "…", or "…" alone; unchanged when it fits or `width` is not positive.
void save_name_fit(const char* name, float width, char* out, size_t size);

void draw_memcard_slot(LauncherModel* model, const LauncherTheme& theme, int slot);
