// Drawing into host pixel buffers (32-bit ARGB, pitch in bytes): the
// primitives the on-screen display, the save-state browser and the rewind
// filmstrip compose their panels with.
#pragma once
#include <cstdint>

// Nearest-neighbour resize of src into dst.
void snes_ovl_upscale_frame(uint32_t* dst, int dst_pitch, int dst_width, int dst_height, const uint32_t* src,
                            int src_pitch, int src_width, int src_height);
// The whole panel scaled into (x, y, w, h) of the frame, alpha-composed.
void snes_ovl_blit_panel_rect(uint32_t* dst, int dst_pitch, int dst_width, int dst_height, const uint32_t* panel,
                              int panel_width, int panel_height, int x, int y, int w, int h);
