# The interpreter bridge: its bus (register-state sync, bus callbacks with
# timing, epochs and value cache, the APU debt), the exclusion lists,
# pre-opcode hooks, edge ring and dumps.
cyclovane_library(runtime_bridge
  SOURCES interp_bridge_bus.cpp interp_bridge_trace.cpp bridge_state.cpp
  PUBLIC_DEPS cyc_runtime_sched cyc_runtime_interp cyc_runtime_rtl cyc_snes_core cyc_base)
# The machine wiring: the register layer and ROM access of native code, the
# machine set-up with game registration, the frame watchdog (which abandons
# the bridge's runs) and the refresh charge. At set-up it hands the runtime
# kit what the kit leaves to the machine (ReadRegOpenBus and kin, RomPtr,
# WatchdogCheck: kit_machine_links.cpp) and the machine the APU port layer
# (runtime/common_rtl.h).
cyclovane_library(runtime_setup
  SOURCES recomp_regs.cpp snes_setup.cpp snes_switches_env.cpp kit_machine_links.cpp
  PUBLIC_DEPS cyc_runtime_kit cyc_runtime_rtl cyc_runtime_bridge cyc_snes_core cyc_snes_ppu cyc_snes_apu cyc_base)
