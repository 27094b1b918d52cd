// Screen colour look-up table: frames recoloured as a chosen television
// would show them.
//
// Each screen kind (a consumer CRT, a composite-video CRT, a Trinitron
// monitor) has its own phosphor primaries, gamma, gain and black level; the
// table converts every 15-bit console colour through them into sRGB for the
// computer display. Mapping a 32-bit ARGB pixel takes the top five bits of
// its red, green and blue bytes as the index and keeps its alpha byte. The
// table (32,768 entries, 128 KB) is built on the first setup and kept for the
// rest of the process; mapping stays on until a setup switches it off.
//
// Kinds: 0 raw (no mapping), 1 CRT, 2 composite, 3 Trinitron; names "raw",
// "crt", "composite", "trinitron". The environment variable VELKOR_SCREEN
// chooses one by name.
#pragma once
#include <cstdint>

// From VELKOR_SCREEN: 1 when a kind was set up; unset, empty, "raw" or an
// unknown name answer 0 and change nothing.
int snes_color_lut_setup();
// Mapping off, then kind 0 answers 0; kinds 1-3 build the table, switch
// mapping on and answer 1; any other kind (or a failed build) answers -1.
int snes_color_lut_setup_kind(int kind);
// 1 and the kind for one of the four lower-case names, else 0.
int snes_color_lut_kind_from_name(const char* name, int* kind);
// "Raw", "CRT", "Composite" or "Trinitron"; "Raw" outside 0-3.
const char* snes_color_lut_kind_name(int kind);
int snes_color_lut_active();
// Maps count pixels (src and dst may be the same); copies when mapping is off.
uint32_t* snes_color_lut_map(const uint32_t* src, uint32_t* dst, int count);
