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
