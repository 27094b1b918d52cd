# The bridge's runs and the frame drivers: the run core and its entry
# points, the interpreter fallbacks that native code calls, the spin
# detectors, and the beam-synchronised and generic frame drivers.
cyclovane_library(runtime_run
  SOURCES interp_bridge_run.cpp interp_fallback.cpp interp_spin.cpp beam_frame_driver.cpp generic_frame_driver.cpp
          run_state.cpp
  PUBLIC_DEPS cyc_runtime_kit cyc_runtime_interp cyc_runtime_bridge cyc_runtime_setup cyc_runtime_rtl
              cyc_runtime_frame cyc_runtime_save cyc_snes_core cyc_snes_ppu cyc_snes_ppu_render cyc_base)
