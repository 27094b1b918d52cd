// Drawing into host pixel buffers: the primitives the on-screen display,
// the save-state browser and the rewind filmstrip compose their panels with.
//
// Everything is software drawing into 32-bit 0xAARRGGBB pixels, so the host's
// own screens look the same with every output back end. Shapes and text go
// into tightly stored targets (width pixels per row) and write their colour
// as it is; every primitive clips at the target's edges and never touches a
// pixel outside it. Frames (the destination of a blit or an upscale) take a
// pitch in bytes; panels (the source of a blit) are stored tightly.
//
// Text uses one 8 x 8 bitmap font of 95 glyphs (0x20 to 0x7E; bit 0 of a row
// byte is the leftmost pixel). The panels draw with its upper half: lower
// case shows as capitals and anything past "Z" as "?". The on-screen display
// takes the whole set (`snes_ovl_font_glyph`).
#pragma once
#include <cstdint>

// Inner colour of a button badge.
constexpr uint32_t kOvlButtonInner = 0xFF171B25u;
constexpr int kOvlButtonSize = 19;

// The 8 bytes of the glyph for a character of the full 95-glyph set; any
// byte outside 0x20 to 0x7E gives the glyph of "?".
const uint8_t* snes_ovl_font_glyph(unsigned char ch);

void snes_ovl_fill_rect(uint32_t* pixels, int width, int height, int x, int y, int w, int h, uint32_t colour);
// One-pixel outline of the rectangle (w and h of at least 1).
void snes_ovl_stroke_rect(uint32_t* pixels, int width, int height, int x, int y, int w, int h, uint32_t colour);
// Every pixel within distance r of (cx, cy); nothing for r below 0.
void snes_ovl_fill_disc(uint32_t* pixels, int width, int height, int cx, int cy, int r, uint32_t colour);
// One character with its top-left corner at (x, y), each font pixel a
// scale x scale block; nothing for a scale of 0 or less.
void snes_ovl_draw_char(uint32_t* pixels, int width, int height, int x, int y, char ch, uint32_t colour, int scale);
// Characters side by side, 8 x scale pixels apart; no line breaks.
void snes_ovl_draw_text(uint32_t* pixels, int width, int height, int x, int y, const char* text, uint32_t colour,
                        int scale);
// A 19 x 19 round badge with a character, top-left corner at (x, y).
void snes_ovl_draw_button(uint32_t* pixels, int width, int height, int x, int y, char ch, uint32_t colour);

// Nearest-neighbour resize of src into dst.
void snes_ovl_upscale_frame(uint32_t* dst, int dst_pitch, int dst_width, int dst_height, const uint32_t* src,
                            int src_pitch, int src_width, int src_height);
// The whole panel scaled into (x, y, w, h) of the frame, composed by the
// panel pixels' alpha, clipped to the frame.
void snes_ovl_blit_panel_rect(uint32_t* dst, int dst_pitch, int dst_width, int dst_height, const uint32_t* panel,
                              int panel_width, int panel_height, int x, int y, int w, int h);
// The panel fitted into the frame with its aspect ratio kept, centred.
void snes_ovl_blit_panel(uint32_t* dst, int dst_pitch, int dst_width, int dst_height, const uint32_t* panel,
                         int panel_width, int panel_height);
// The rectangle `snes_ovl_blit_panel` draws into.
void snes_ovl_fit_panel(int dst_width, int dst_height, int panel_width, int panel_height, int* x, int* y, int* w,
                        int* h);
// A tightly stored picture scaled (nearest neighbour) into (x, y, w, h) of
// the target, every pixel made opaque: pixel (i, j) of the rectangle is
// source pixel ((i x src_width) / w, (j x src_height) / h). Thumbnails and
// the pictures of the filmstrip and the browser are drawn with it.
void snes_ovl_draw_picture(uint32_t* pixels, int width, int height, int x, int y, int w, int h, const uint32_t* src,
                           int src_width, int src_height);

// Thumbnails of the rewind ring and the save slots: 128 x 112 opaque pixels.
constexpr int kOvlThumbWidth = 128;
constexpr int kOvlThumbHeight = 112;
constexpr int kOvlThumbPixels = kOvlThumbWidth * kOvlThumbHeight;
// Samples a frame (stored tightly) into a thumbnail; false (and nothing
// written) without pixels or with a width or height of 0 or less.
bool snes_ovl_sample_thumbnail(uint32_t* thumb, const uint32_t* pixels, int width, int height);
