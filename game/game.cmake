# The game's own code.
#
#   cyc_game_asm816     the 65816 assembler the listings are written for
#                       (game/listing/asm816.h; the tests use it too)
#   cyc_listing_gen     the build's tool and recompiler: a family's listing
#                       <family>.asm to <family>_listing.h (bytes, block
#                       shares, labels) and, with a .family line, to the
#                       family's table <family>.h and bodies <family>.cpp,
#                       all generated into the build tree
#   cyc_game_core       calls through the dispatch table (entries.cpp) and the
#                       work-RAM block-move stub (gen_stubs.cpp)
#   cyc_game_code       every generated body and every hand-written source of
#                       the feature folders (screen, math, resources, ...);
#                       cyc_game_<folder> names it too; a new listing, file
#                       or folder is picked up here by itself
#   cyc_game_module     the program module "main": the dispatch table built
#                       from every family's table (registered by itself, in
#                       the generated game/families.h)
#   cyc_game_rtl        kGameInfo and its hooks, in front of the runtime's
#                       frame driver
cyclovane_library(game_asm816 SOURCES listing/asm816.cpp PUBLIC_DEPS cyc_runtime_base)
add_executable(cyc_listing_gen listing/listing_gen.cpp listing/recompiler.cpp listing/rom_layout.cpp)
cyclovane_apply_common(cyc_listing_gen)
target_link_libraries(cyc_listing_gen PRIVATE cyc_game_asm816 cyc_runtime_kit)
add_executable(cyc_rom_layout_check listing/rom_layout_check.cpp listing/rom_layout.cpp)
cyclovane_apply_common(cyc_rom_layout_check)

set(_game_gen ${CMAKE_CURRENT_BINARY_DIR}/gen)
cyclovane_library(game_core SOURCES entries.cpp gen_stubs.cpp PUBLIC_DEPS cyc_runtime_kit)
target_include_directories(cyc_game_core PUBLIC ${_game_gen})

# Every listing becomes <family>_listing.h; a listing with a .family line is
# also recompiled into the family's table <family>.h and its bodies
# <family>.cpp (game/listing/recompiler.h), all in the build tree. The bodies
# include every family's header (game/families.h), so all of them are
# written before any game source compiles (cyc_game_listings).
# The test seams of the whole game, one line an address (game/seams.txt):
# every family's recompilation reads it.
set(_game_seams ${CMAKE_CURRENT_SOURCE_DIR}/seams.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_game_seams})
# What every family's routines come back with (the widths after a call),
# taken from all the family listings at once before any family's bodies
# are written (game/listing/recompiler.h, summarise_families): every
# family's recompilation reads it. It is written only where it changes, so
# a listing edit that changes no summary regenerates only its own family.
set(_game_exits ${_game_gen}/exits.tsv)
set(_game_family_listings "")
file(GLOB _game_entries LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
set(_game_features "")
set(_game_sources "")
set(_game_generated "")
set(_game_layouts "")
set(_game_family_includes "")
set(_game_family_ids "")
set(_game_mend_ids "")
set(_game_listing_ids "")
# Bytes or equates a listing splices in with .include (from its own folder or
# a neighbouring one): a change rebuilds every listing.
file(GLOB _game_includes CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/*.inc)
foreach(_dir IN LISTS _game_entries)
  get_filename_component(_feature ${_dir} NAME)
  if(IS_DIRECTORY ${_dir} AND NOT _feature STREQUAL "listing")
    list(APPEND _game_features ${_feature})
    file(GLOB _sources CONFIGURE_DEPENDS ${_dir}/*.cpp)
    file(GLOB _listings CONFIGURE_DEPENDS ${_dir}/*.asm)
    file(GLOB _headers CONFIGURE_DEPENDS ${_dir}/*.h)
    list(APPEND _game_sources ${_sources})
    foreach(_asm IN LISTS _listings)
      get_filename_component(_stem ${_asm} NAME_WE)
      set(_out ${_game_gen}/game/${_feature}/${_stem}_listing.h)
      set(_layout ${_game_gen}/game/${_feature}/${_stem}_layout.tsv)
      list(APPEND _game_layouts ${_layout})
      # A listing that gains or loses its .family line reconfigures.
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_asm})
      file(STRINGS ${_asm} _family REGEX "^[ \t]*\\.family[ \t]")
      set(_family_outputs "")
      if(_family)
        string(REGEX REPLACE "^[ \t]*\\.family[ \t]+([A-Za-z0-9_]+).*" "\\1" _id "${_family}")
        set(_family_outputs ${_game_gen}/game/${_feature}/${_stem}.h ${_game_gen}/game/${_feature}/${_stem}.cpp)
        string(APPEND _game_family_includes "#include \"game/${_feature}/${_stem}.h\"\n")
        string(APPEND _game_family_ids "  X(${_id}) \\\n")
        string(APPEND _game_listing_ids "  X(${_id}) \\\n")
        list(APPEND _game_sources ${_game_gen}/game/${_feature}/${_stem}.cpp)
        list(APPEND _game_family_listings ${_asm})
        # A family with .mend lines lists its mended blocks (k<Id>MendSites).
        file(STRINGS ${_asm} _mends REGEX "^[ \t]*\\.mend[ \t]")
        if(_mends)
          string(APPEND _game_mend_ids "  X(${_id}) \\\n")
        endif()
      endif()
      set(_seam_args "")
      if(_family)
        set(_seam_args ${_game_seams} ${_game_exits})
      endif()
      add_custom_command(OUTPUT ${_out} ${_family_outputs} ${_layout}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${_game_gen}/game/${_feature}
        COMMAND cyc_listing_gen --layout ${_layout} ${_asm} listing::${_feature}_${_stem} ${_out} ${_family_outputs} ${_seam_args}
        DEPENDS cyc_listing_gen ${_asm} ${_game_includes} ${_seam_args}
        COMMENT "Listing game/${_feature}/${_stem}.asm")
      list(APPEND _game_generated ${_out} ${_family_outputs})
    endforeach()
    foreach(_h IN LISTS _headers)
      # A header that gains or loses its KIT_FAMILY line reconfigures.
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_h})
      file(STRINGS ${_h} _family REGEX "^KIT_FAMILY\\(")
      if(_family)
        string(REGEX REPLACE "^KIT_FAMILY\\(([A-Za-z0-9_]+),.*" "\\1" _id "${_family}")
        get_filename_component(_hname ${_h} NAME)
        string(APPEND _game_family_includes "#include \"game/${_feature}/${_hname}\"\n")
        string(APPEND _game_family_ids "  X(${_id}) \\\n")
      endif()
    endforeach()
  endif()
endforeach()
add_custom_command(OUTPUT ${_game_exits}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_game_gen}
  COMMAND cyc_listing_gen --exits ${_game_exits} ${_game_seams} ${_game_family_listings}
  DEPENDS cyc_listing_gen ${_game_family_listings} ${_game_includes} ${_game_seams}
  COMMENT "Summarising the exits of every family's routines")
# The ROM layout check: every address the game's documentation gives for a
# routine's code or data (game/rom_layout.tsv) against where the listings lay
# their bytes (game/listing/rom_layout.h). A disagreement fails the build,
# except in a listing named in CYCLOVANE_ROM_LAYOUT_REPORT ("game/x/y.asm",
# or "all"), whose disagreements are printed and counted while it is laid
# anew.
# Listings still being laid anew would be named below (none are now).
set(_game_layout_reporting)
# The list above lives here, not in the cache, so that a tree configured
# before a listing left it follows; the cache variable only adds to it.
set(CYCLOVANE_ROM_LAYOUT_REPORT "" CACHE STRING
    "More listings (or all) whose disagreements with game/rom_layout.tsv are reported without failing the build")
set(_game_layout_table ${CMAKE_CURRENT_SOURCE_DIR}/rom_layout.tsv)
set(_game_layout_args "")
foreach(_listing IN LISTS _game_layout_reporting CYCLOVANE_ROM_LAYOUT_REPORT)
  list(APPEND _game_layout_args --report ${_listing})
endforeach()
add_custom_command(OUTPUT ${_game_gen}/rom_layout.checked
  COMMAND cyc_rom_layout_check ${_game_layout_table} ${_game_gen}/rom_layout.checked ${_game_layout_args} ${_game_layouts}
  DEPENDS cyc_rom_layout_check ${_game_layout_table} ${_game_layouts}
  COMMENT "Checking the listings against game/rom_layout.tsv")
add_custom_target(cyc_game_listings DEPENDS ${_game_generated} ${_game_gen}/rom_layout.checked)

# A family the seam table names must have a listing (the recompiler checks
# the rest: each named family's calls, each row).
file(STRINGS ${_game_seams} _seam_lines REGEX "^[ \t]*\\$")
foreach(_seam IN LISTS _seam_lines)
  string(REGEX REPLACE ";.*" "" _seam "${_seam}")
  string(REGEX REPLACE "[ \t]+" ";" _words "${_seam}")
  list(FILTER _words EXCLUDE REGEX "^$")
  list(GET _words 0 _addr)
  list(SUBLIST _words 2 -1 _families)
  foreach(_id IN LISTS _families)
    string(FIND "${_game_family_ids}" "X(${_id})" _at)
    if(_at EQUAL -1)
      message(FATAL_ERROR "game/seams.txt: the seam ${_addr} names the family ${_id}, which no listing declares")
    endif()
  endforeach()
endforeach()

# The game's routines, generated and hand-written, in one library: native
# routines call each other directly across feature folders. Each folder's
# name stays as a library for those who link one feature.
cyclovane_library(game_code SOURCES ${_game_sources} PUBLIC_DEPS cyc_game_core)
add_dependencies(cyc_game_code cyc_game_listings)
# A generated body keeps the register fields it changes in a record of its
# own (runtime/guest_ops.h), copied field by field to the caller's record
# and back around what runs out of line. GCC's straight-line vectoriser packs
# those copies into vector registers and then keeps the registers there for
# the whole body (a third slower in the benchmarks): it stays off here.
target_compile_options(cyc_game_code PRIVATE -fno-tree-slp-vectorize)
# The checking build of the generated bodies: every width an operation takes
# from the listing is compared with the live m and x as it runs, and the
# first that differs stops the program with the routine's name (run the
# game and runtime tests with it after changing the recompiler or a
# listing's widths).
option(CYCLOVANE_CHECK_WIDTHS "Check the listing's widths against the live ones in the game's routines" OFF)
if(CYCLOVANE_CHECK_WIDTHS)
  target_compile_definitions(cyc_game_code PRIVATE KIT_CHECK_WIDTHS)
endif()
foreach(_feature IN LISTS _game_features)
  add_library(cyc_game_${_feature} INTERFACE)
  target_link_libraries(cyc_game_${_feature} INTERFACE cyc_game_code)
endforeach()

# Every family, for the program module: written at configure time, again
# whenever a header appears or goes (the globs above).
file(CONFIGURE OUTPUT ${_game_gen}/game/families.h CONTENT
"// Generated by game/game.cmake from the listings with a .family line and the headers with a KIT_FAMILY line.
#pragma once
#include \"game/gen_stubs.h\"
${_game_family_includes}
#define GAME_FAMILIES(X) \\
  X(RamStub) \\
${_game_family_ids}

#define GAME_FAMILY_ROW(id) k##id##Family,
inline constexpr GameFamily kGameFamilies[] = {GAME_FAMILIES(GAME_FAMILY_ROW)};
#undef GAME_FAMILY_ROW

// The families whose listings mend blocks (k<Id>MendSites, game/mends.h).
#define GAME_MEND_FAMILIES(X) \\
${_game_mend_ids}

// The families written from listings (each lists k<Id>InnerSites).
#define GAME_LISTING_FAMILIES(X) \\
${_game_listing_ids}
")

# Native routines call the interpreter fallbacks and the GameInfo hooks call
# the frame drivers (runtime_run).
# The module registers itself from a static initialiser: the program takes
# its objects whole (cyc_game_module_objects), tests take the library.
set(_game_module_deps cyc_game_core cyc_game_code cyc_runtime_run)
cyclovane_library(game_module OBJECTS SOURCES module.cpp PUBLIC_DEPS ${_game_module_deps})
# The expected ROM identity of the program module (the host's build setting).
target_compile_definitions(cyc_game_module_objects PRIVATE CYCLOVANE_ROM_SHA256="${CYCLOVANE_ROM_SHA256}")
# The bare objects see the generated families.h and the headers it pulls in,
# written first by cyc_game_listings.
target_include_directories(cyc_game_module_objects PRIVATE ${_game_gen})
add_dependencies(cyc_game_module_objects cyc_game_listings)

cyclovane_library(game_rtl SOURCES game_rtl.cpp PUBLIC_DEPS cyc_runtime_kit cyc_runtime_run cyc_game_code)
# The guards it lays come from the generated families.h (the mended blocks).
add_dependencies(cyc_game_rtl cyc_game_listings)

# game_listing_table(HEADER WRITER ARRAY [NAMESPACE]): writes HEADER at
# configure time, an array ARRAY of every listing of game/ (its assembled
# form, <family>_listing.h), in NAMESPACE when one is given; WRITER names the
# file that asks for it in the header's first line. A new listing
# reconfigures (CONFIGURE_DEPENDS), so the table follows the listings.
function(game_listing_table header writer array)
  file(GLOB _asm_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/game/*/*.asm)
  set(_includes "")
  set(_rows "")
  foreach(_asm IN LISTS _asm_files)
    get_filename_component(_stem ${_asm} NAME_WE)
    get_filename_component(_dir ${_asm} DIRECTORY)
    get_filename_component(_feature ${_dir} NAME)
    string(APPEND _includes "#include \"game/${_feature}/${_stem}_listing.h\"\n")
    string(APPEND _rows "    &listing::${_feature}_${_stem}::kListing,\n")
  endforeach()
  set(_open "")
  set(_close "")
  if(ARGC GREATER 3)
    set(_open "namespace ${ARGV3} {\n")
    set(_close "}  // namespace ${ARGV3}\n")
  endif()
  file(CONFIGURE OUTPUT ${header} CONTENT
"// Generated by ${writer}: every listing of game/.
#pragma once
${_includes}
${_open}inline constexpr const KitListing* ${array}[] = {
${_rows}};
${_close}")
endfunction()
