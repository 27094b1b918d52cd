# The machine wiring (register layer, ROM access, machine set-up, game
# registration, refresh charge, frame watchdog) and the interpreter bridge's
# bus, exclusion lists, hooks and traces, and the diagnostic switches, on
# the real machine with the real APU port layer, the bridge's runs and the
# game's program module (linked after the kit, whose dispatch code asks for
# the game's table).
# Coverage capture and the audio trace are stood in for by recording
# doubles (bridge_doubles.cpp).
cyclovane_test(runtime_bridge LABEL runtime
  SOURCES bridge_doubles.cpp machine_setup_test.cpp regs_test.cpp bridge_bus_test.cpp bridge_trace_test.cpp
          snes_switches_env_test.cpp runtime_switches_test.cpp
  DEPS cyc_runtime_setup cyc_runtime_bridge cyc_runtime_rtl cyc_runtime_kit cyc_game_module test_rom_fixture
       cyc_test_asm816)
