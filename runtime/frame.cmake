# The frame API (one frame at a time, reset, pads) and snapshots (SLTR
# images in files and memory, rollback blobs with their residue, the
# execution state that snapshots carry through the game's hooks).
cyclovane_library(runtime_frame
  SOURCES frame_api.cpp snapshot.cpp
  PUBLIC_DEPS cyc_runtime_kit cyc_runtime_rtl cyc_runtime_setup cyc_snes_core cyc_snes_apu cyc_snes_ppu
              cyc_host_services cyc_mod_services)

# The save slots (runtime_rtl) write and read snapshots through this library:
# the link goes both ways. runtime_rtl is declared after this fragment, so the
# back link is added once the whole project has been read.
function(cyclovane_runtime_frame_link_back)
  if(TARGET cyc_runtime_rtl)
    target_link_libraries(cyc_runtime_rtl PUBLIC cyc_runtime_frame)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL cyclovane_runtime_frame_link_back)
