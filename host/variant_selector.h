// The variant selector: a banner over the game picture through which player
// 1 switches among the content variants of the active variant's selector
// group and picks one of three save profiles.
//
// It shows only while the game is on a screen where switching is allowed:
// the active variant declares a work-RAM byte and its value, and the group
// has more than one variant. While it is in use it takes player 1's buttons
// (Left/Right move the highlight, Up/Down pick the profile, A or Start asks
// for the switch, B, Y or X go back), so the game does not see them; a
// button it took stays hidden from the game until it is released. It never
// switches by itself: it leaves a request that the host takes with
// `snes_variant_selector_take_switch` and carries out.
//
//   uint32_t word = snes_variant_selector_filter_input(input_word, wram);
//   ... run the frame with `word`, render the picture ...
//   snes_variant_selector_draw(pixels, pitch, width, height);
//   const ContentVariant* next; int profile;
//   if (snes_variant_selector_take_switch(&next, &profile)) ...
#pragma once
#include <cstdint>

#include "base/snes_variant_registry.h"

// Rebuilds the group, highlights the active variant (the first member when
// it is not in the group), takes the active profile and clears the pending
// switch and the buttons held back.
void snes_variant_selector_sync();
// Once per frame with the frame's input word and the 128 KiB work RAM (may
// be null); answers the word less the buttons the selector uses.
uint32_t snes_variant_selector_filter_input(uint32_t input, const uint8_t* wram);
bool snes_variant_selector_visible();
int snes_variant_selector_highlight_index();
int snes_variant_selector_highlight_profile();
// True once per request, handing out the variant and the profile.
bool snes_variant_selector_take_switch(const ContentVariant** out_variant, int* out_profile);
// Draws the banner into a 32-bit ARGB frame (pitch in bytes) while the
// selector is visible; twice the size on frames at least 512 pixels wide.
void snes_variant_selector_draw(uint32_t* pixels, int pitch, int width, int height);
