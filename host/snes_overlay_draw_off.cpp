// The overlay primitives while the panels that use them are not built in:
// nothing is ever composed. The primitives proper replace this file.
#include "host/snes_overlay_draw.h"

void snes_ovl_upscale_frame(uint32_t*, int, int, int, const uint32_t*, int, int, int) {}
void snes_ovl_blit_panel_rect(uint32_t*, int, int, int, const uint32_t*, int, int, int, int, int, int) {}
