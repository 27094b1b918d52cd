# The game's own code, one library per feature folder.
#
#   cyc_game_core       calls through the dispatch table (entries.cpp) and the
#                       work-RAM block-move stub (gen_stubs.cpp)
#   cyc_game_<folder>   every .cpp of a feature folder (screen, math,
#                       resources, ...), one routine family per file; a new
#                       file or folder is picked up here by itself
#   cyc_game_module     the program module "main": the dispatch table built
#                       from every family's entry list (game/routines.h)
#   cyc_game_rtl        kGameInfo and its hooks, in front of the runtime's
#                       frame driver
cyclovane_library(game_core SOURCES entries.cpp gen_stubs.cpp PUBLIC_DEPS cyc_runtime_kit)

file(GLOB _game_entries LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
set(_game_feature_libs "")
foreach(_dir IN LISTS _game_entries)
  if(IS_DIRECTORY ${_dir})
    get_filename_component(_feature ${_dir} NAME)
    file(GLOB _sources CONFIGURE_DEPENDS ${_dir}/*.cpp)
    if(_sources)
      cyclovane_library(game_${_feature} SOURCES ${_sources} PUBLIC_DEPS cyc_game_core)
      list(APPEND _game_feature_libs cyc_game_${_feature})
    endif()
  endif()
endforeach()

# Native routines call the interpreter fallbacks and the GameInfo hooks call
# the frame drivers (runtime_run).
# The module registers itself from a static initialiser: the program takes
# its objects whole (cyc_game_module_objects), tests take the library.
set(_game_module_deps cyc_game_core ${_game_feature_libs} cyc_runtime_run)
cyclovane_library(game_module OBJECTS SOURCES module.cpp PUBLIC_DEPS ${_game_module_deps})
# The expected ROM identity of the program module (the host's build setting).
target_compile_definitions(cyc_game_module_objects PRIVATE CYCLOVANE_ROM_SHA256="${CYCLOVANE_ROM_SHA256}")

cyclovane_library(game_rtl SOURCES game_rtl.cpp PUBLIC_DEPS cyc_runtime_kit cyc_runtime_run)
