# The runtime kit: register record, paced bus, call protocol and shadow
# stack, dispatch table and program modules, deadline scheduler, and the
# routine-writing kit (routine_kit.h, guest_ops.h; block figures from
# instruction bytes in kit_block_cost.cpp). The frame watchdog, the
# register layer, the built-in dispatch table and the
# interpreter fallbacks are defined by the libraries that come with the
# machine wiring, the game and the bridge's runs (the kit's link seam).
cyclovane_library(runtime_kit
  SOURCES cpu_state.cpp recomp_hw.cpp common_cpu_infra.cpp program_module.cpp
          interp_bridge_sched.cpp recomp_kit.cpp kit_block_cost.cpp tier2_rows.cpp rom_guard.cpp
  PUBLIC_DEPS cyc_runtime_base
              cyc_snes_ppu)  # the machine's frame counter
# The checking build of the bus's short ways (runtime/recomp_hw.h): every
# access that skips the plain paced path makes it as well and the two must
# agree (KIT_CHECK_ACCESSES, defined for everything that includes the kit
# so that its inline paths are the same everywhere). The bench tree's
# game_checked_* tests run every game benchmark pair under it; configure
# with scripts/check_accesses.sh.
option(CYCLOVANE_CHECK_ACCESSES "Check every short-way bus access of native code against the plain paced path" OFF)
if(CYCLOVANE_CHECK_ACCESSES)
  target_compile_definitions(cyc_runtime_kit PUBLIC KIT_CHECK_ACCESSES)
endif()
