# The game-routine fixture: synthetic cartridge, the real machine and
# runtime (machine set-up, register layer, watchdog, the bridge's runs and
# fallbacks, the frame drivers), calls, captures and differential checks.
cyclovane_library(test_game_fixture SOURCES game_fixture.cpp game_fixture_log.cpp
  PUBLIC_DEPS cyc_test_guest_machine cyc_game_module cyc_runtime_run cyc_test_asm816 test_rom_fixture cyc_snes_core cyc_snes_ppu
              cyc_snes_apu GTest::gtest)
# What the fixture records it takes at the seams, through the linker: every
# program that links the fixture wraps the register layer, the watchdog and
# the refresh charge, the beam frame driver's entry points and the
# interpreter fallbacks (game_fixture_log.cpp). The symbols are the C++
# names as compiled.
set(_game_fixture_wrapped
  _Z14ReadRegOpenBusth _Z7ReadRegt _Z8WriteRegth _Z11ReadRegWordt _Z12WriteRegWordtt _Z13WatchdogCheckv
  _Z19snes_refresh_chargev
  _Z32snes_beam_frame_driver_run_framev _Z37snes_beam_frame_driver_draw_ppu_framev _Z28snes_beam_frame_driver_resetv
  _Z20interp_tier_dispatchP8CpuStatej _Z26interp_tier_run_call_frameP8CpuStatejjhPj
  _Z20interp_tier_run_callP8CpuStatejj _Z25interp_tier_dispatch_tailP8CpuStatejjth
  _Z29interp_tier_dispatch_balancedP8CpuStatejjthi _Z37interp_tier_dispatch_rewritten_returnP8CpuStatejj
  _Z34interp_tier_dispatch_popped_returnP8CpuStatejjt)
foreach(_symbol IN LISTS _game_fixture_wrapped)
  target_link_options(cyc_test_game_fixture INTERFACE "LINKER:--wrap=${_symbol}")
endforeach()

# Every listing of game/ for GameTest::code_every_listing: written at
# configure time from the same listings the game's build recompiles (a new
# listing reconfigures, game/game.cmake).
set(_every_gen ${CMAKE_CURRENT_BINARY_DIR}/gen)
game_listing_table(${_every_gen}/tests/support/every_listing.h tests/support/game_fixture.cmake kEveryListing)
target_include_directories(cyc_test_game_fixture PUBLIC ${_every_gen})
add_dependencies(cyc_test_game_fixture cyc_game_listings)
