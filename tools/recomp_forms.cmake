# The instruction forms and their bench (tools/recomp_forms.h): every 65816
# instruction form the recompiler takes, as listings written by
# recomp_forms_gen and recompiled by the game's own build rule
# (cyc_listing_gen), with the bench that runs them natively and in the
# interpreter over a bus without a machine. The recompiler conformance suite
# (tests/conformance/recomp_forms.cmake) and recomp_vectors run them.
#
#   recomp_forms_gen   writes the listings, the forms' table and the families
#   cyc_recomp_forms   the generated bodies, the table and the bench; a
#                      program that links it has its register layer,
#                      watchdog, refresh charge and jump fallbacks wrapped
#   recomp_vectors     runs 65816 vector files through the forms
add_executable(recomp_forms_gen recomp_forms_gen.cpp)
cyclovane_apply_common(recomp_forms_gen)
target_link_libraries(recomp_forms_gen PRIVATE cyc_runtime_kit)

# The forms are spread over parts (one listing each, one bank each), which
# compile side by side.
set(_forms_parts 16)
set(_forms_dir ${CMAKE_CURRENT_BINARY_DIR}/recomp_forms)
set(_forms_gen ${_forms_dir}/gen)
set(_forms_listings "")
foreach(_k RANGE 1 ${_forms_parts})
  math(EXPR _p "${_k} - 1")
  list(APPEND _forms_listings forms_${_p} rows_${_p})
endforeach()
list(APPEND _forms_listings far)
set(_forms_asm "")
foreach(_l IN LISTS _forms_listings)
  list(APPEND _forms_asm ${_forms_dir}/game/forms/${_l}.asm)
endforeach()
add_custom_command(
  OUTPUT ${_forms_asm} ${_forms_gen}/game/families.h ${_forms_dir}/recomp_forms_table.cpp
  COMMAND recomp_forms_gen $<TARGET_FILE:cyc_listing_gen> ${_forms_dir} ${_forms_parts}
  DEPENDS recomp_forms_gen cyc_listing_gen
  COMMENT "Instruction forms")
set(_forms_sources ${_forms_dir}/recomp_forms_table.cpp)
set(_forms_generated ${_forms_gen}/game/families.h)
foreach(_l IN LISTS _forms_listings)
  set(_out ${_forms_gen}/game/forms)
  add_custom_command(
    OUTPUT ${_out}/${_l}_listing.h ${_out}/${_l}.h ${_out}/${_l}.cpp
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_out}
    COMMAND cyc_listing_gen ${_forms_dir}/game/forms/${_l}.asm listing::forms_${_l} ${_out}/${_l}_listing.h
            ${_out}/${_l}.h ${_out}/${_l}.cpp
    DEPENDS cyc_listing_gen ${_forms_dir}/game/forms/${_l}.asm
    COMMENT "Listing of instruction forms ${_l}")
  list(APPEND _forms_sources ${_out}/${_l}.cpp)
  list(APPEND _forms_generated ${_out}/${_l}_listing.h ${_out}/${_l}.h)
endforeach()
add_custom_target(cyc_recomp_forms_listings DEPENDS ${_forms_generated} ${_forms_sources})

find_package(ZLIB REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
cyclovane_library(recomp_forms SOURCES recomp_forms.cpp ${_forms_sources}
  PUBLIC_DEPS cyc_runtime_run cyc_game_core cyc_vector_cases)
add_dependencies(cyc_recomp_forms cyc_recomp_forms_listings)
# The forms' own families.h stands before the game's: their bodies call
# rows of these families alone.
target_include_directories(cyc_recomp_forms BEFORE PRIVATE ${_forms_gen})
# Built as the game's code is (game/game.cmake).
target_compile_options(cyc_recomp_forms PRIVATE -fno-tree-slp-vectorize)
set(_forms_wrapped
  _Z14ReadRegOpenBusth _Z7ReadRegt _Z8WriteRegth _Z11ReadRegWordt _Z12WriteRegWordtt _Z13WatchdogCheckv
  _Z19snes_refresh_chargev _Z25interp_tier_dispatch_tailP8CpuStatejjth
  _Z37interp_tier_dispatch_rewritten_returnP8CpuStatejj _Z34interp_tier_dispatch_popped_returnP8CpuStatejjt)
foreach(_symbol IN LISTS _forms_wrapped)
  target_link_options(cyc_recomp_forms INTERFACE "LINKER:--wrap=${_symbol}")
endforeach()

add_executable(recomp_vectors recomp_vectors.cpp)
cyclovane_apply_common(recomp_vectors)
target_link_libraries(recomp_vectors PRIVATE cyc_recomp_forms)
