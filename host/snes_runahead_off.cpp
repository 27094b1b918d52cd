// Run-ahead while it is not built in: it never runs a frame, so the host
// runs every frame itself. Run-ahead proper replaces this file.
#include "host/snes_runahead.h"

void snes_runahead_set_frames(int) {}
void snes_runahead_configure() {}
int snes_runahead_frames() { return 0; }
void snes_runahead_set_capture(void (*)(void*, int), void*) {}
void snes_runahead_shutdown() {}
int snes_runahead_run_frame(uint32_t) { return 0; }
