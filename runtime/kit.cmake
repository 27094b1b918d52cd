# The runtime's state: the register record and the kit's process-wide
# records with the links other libraries hand the kit (cpu_state.cpp), the
# paced bus (recomp_hw.cpp) and the call protocol with the shadow stack
# (common_cpu_infra.cpp). The register layer, the frame watchdog and the
# interpreter fallbacks it calls are handed to it at set-up
# (KitMachineLinks, KitInterpreterLinks in cpu_state.h).
cyclovane_library(runtime_state
  SOURCES cpu_state.cpp recomp_hw.cpp common_cpu_infra.cpp
  PUBLIC_DEPS cyc_runtime_base
              cyc_snes_ppu)  # the machine's frame counter
# The deadline scheduler: the bridge's deadline and yields as native code
# polls them, the resume ring.
cyclovane_library(runtime_sched SOURCES interp_bridge_sched.cpp PUBLIC_DEPS cyc_runtime_state)
# The runtime kit: dispatch table and program modules with the ROM guard,
# and the routine-writing kit (routine_kit.h, guest_ops.h; block figures
# from instruction bytes in kit_block_cost.cpp), the tier-2 rows.
cyclovane_library(runtime_kit
  SOURCES program_module.cpp rom_guard.cpp recomp_kit.cpp kit_block_cost.cpp tier2_rows.cpp
  PUBLIC_DEPS cyc_runtime_sched)
# The checking build of the bus's short ways (runtime/recomp_hw.h): every
# access that skips the plain paced path makes it as well and the two must
# agree (KIT_CHECK_ACCESSES, defined for everything that links the state
# library and so includes the kit, so that its inline paths are the same
# everywhere). The bench tree's game_checked_* tests run every game
# benchmark pair under it; configure with scripts/check_accesses.sh.
option(CYCLOVANE_CHECK_ACCESSES "Check every short-way bus access of native code against the plain paced path" OFF)
if(CYCLOVANE_CHECK_ACCESSES)
  target_compile_definitions(cyc_runtime_state PUBLIC KIT_CHECK_ACCESSES)
endif()
