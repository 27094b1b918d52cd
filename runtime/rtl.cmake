# The runtime's services around the frame: APU port scheduling and the frame
# timeline, the sound-program upload, the audio output, the snapshot guard
# envelope, simple HDMA and the present path.
cyclovane_library(runtime_rtl
  SOURCES common_rtl.cpp rtl_state.cpp audio_output.cpp snapshot_guard.cpp simple_hdma.cpp widescreen.cpp
  PUBLIC_DEPS cyc_runtime_state cyc_runtime_interp cyc_snes_core cyc_snes_apu cyc_snes_ppu cyc_base)
