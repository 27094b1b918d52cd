# The host's pixels and states: overlay drawing primitives and the font, the
# on-screen display, frame blending, the flash guard, the screen colour
# look-up table, rewind, run-ahead and the save-state browser with its slot
# thumbnails. The runtime functions rewind, run-ahead and the browser call
# (snapshots, rollback, save slots, RtlRunFrame) come from the program's
# libraries or, in the host's tests, from doubles.
cyclovane_library(host_pixels
  SOURCES snes_overlay_draw.cpp snes_osd.cpp recomp_frame_blend.cpp recomp_flash_guard.cpp snes_color_lut.cpp
          snes_rewind.cpp snes_runahead.cpp snes_savestate_menu.cpp
  PUBLIC_DEPS cyc_base SDL3::SDL3)
