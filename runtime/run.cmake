# The bridge's runs and the frame drivers: the run core and its entry
# points, the interpreter fallbacks that native code calls, the spin
# detectors, and the beam-synchronised and generic frame drivers.
cyclovane_library(runtime_run
  SOURCES interp_bridge_run.cpp interp_fallback.cpp interp_spin.cpp beam_frame_driver.cpp generic_frame_driver.cpp
  PUBLIC_DEPS cyc_runtime_kit cyc_runtime_interp cyc_runtime_bridge cyc_runtime_setup cyc_runtime_rtl
              cyc_runtime_frame cyc_snes_core cyc_snes_ppu cyc_snes_ppu_render cyc_host_services)

# The game's code calls the fallbacks (every native routine that meets code
# it cannot run) and its GameInfo hooks call the frame drivers: the game's
# program module and GameInfo link this library, so that the linker finds
# them after the game's objects. The game's folder is declared after this
# one, so the links are added once the whole project has been read.
function(cyclovane_runtime_run_link_back)
  foreach(lib cyc_game_module cyc_game_rtl)
    if(TARGET ${lib})
      target_link_libraries(${lib} PUBLIC cyc_runtime_run)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL cyclovane_runtime_run_link_back)
