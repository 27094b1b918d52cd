# The runtime's services around the frame: APU port scheduling and the frame
# timeline, the sound-program upload, the audio output, save RAM files and
# save slots, the snapshot guard envelope, simple HDMA and the present path.
cyclovane_library(runtime_rtl
  SOURCES common_rtl.cpp rtl_state.cpp audio_output.cpp save_ram.cpp snapshot_guard.cpp
          simple_hdma.cpp widescreen.cpp
  PUBLIC_DEPS cyc_runtime_kit cyc_runtime_interp cyc_snes_core cyc_snes_apu cyc_snes_ppu
              cyc_host_services cyc_mod_services)

# The machine calls back into this library (the APU port layer, the frame
# counter, the HDMA-enable value, the audio output's rate): the link goes
# both ways. The machine's libraries are declared after this folder, so the
# back links are added once the whole project has been read.
function(cyclovane_runtime_rtl_link_back)
  foreach(lib cyc_snes_core cyc_snes_apu cyc_snes_ppu cyc_snes_ppu_render)
    if(TARGET ${lib})
      target_link_libraries(${lib} PUBLIC cyc_runtime_rtl)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL cyclovane_runtime_rtl_link_back)
