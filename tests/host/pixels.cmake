# The host's pixel parts on their own (frame blending, flash guard, colour
# table, overlay primitives, on-screen display with an injected clock).
cyclovane_test(host_pixels LABEL host
  SOURCES pixels_test.cpp
  DEPS cyc_host_pixels
  ENV SDL_VIDEODRIVER=dummy)
# Rewind, run-ahead and the save-state browser on the real runtime: real
# snapshots and rollback blobs of the runtime tests' synthetic ROM
# (tests/runtime/frame_fixture.*).
cyclovane_test(host_states LABEL host
  SOURCES states_test.cpp ${PROJECT_SOURCE_DIR}/tests/runtime/frame_fixture.cpp
          ${PROJECT_SOURCE_DIR}/tests/runtime/frame_stand_ins.cpp
  DEPS cyc_host_pixels cyc_runtime_save cyc_runtime_frame test_rom_fixture cyc_test_asm816
  ENV SDL_VIDEODRIVER=dummy)
# The host's diagnostics on the same synthetic ROM: frame dumps.
cyclovane_test(host_diagnostics LABEL host
  SOURCES diagnostics_test.cpp ${PROJECT_SOURCE_DIR}/tests/runtime/frame_fixture.cpp
          ${PROJECT_SOURCE_DIR}/tests/runtime/frame_stand_ins.cpp
  DEPS cyc_host_diagnostics cyc_host_pixels cyc_runtime_frame test_rom_fixture cyc_test_asm816)
