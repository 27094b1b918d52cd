# The frame API (one frame at a time, reset, pads), snapshots (SLTR images
# in files and memory, rollback blobs with their residue, the execution state
# that snapshots carry through the game's hooks), and save RAM files and
# save slots, which write and read snapshots.
cyclovane_library(runtime_frame
  SOURCES frame_api.cpp snapshot.cpp
  PUBLIC_DEPS cyc_runtime_kit cyc_runtime_rtl cyc_runtime_setup cyc_snes_core cyc_snes_apu cyc_snes_ppu cyc_base)
cyclovane_library(runtime_save OBJECTS
  SOURCES save_ram.cpp save_ram_keeper.cpp
  PUBLIC_DEPS cyc_runtime_frame cyc_runtime_setup cyc_base)
