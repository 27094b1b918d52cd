# One race NMI's transfers (the sprite table DMA, the reserved sprites, eight
# VRAM slots, a colour step, an 81-slot tile list), native against the
# interpreter on the same bytes and machine.
if(TARGET cyc_test_guest_machine)
  cyclovane_bench(race_nmi SOURCES race_nmi_bench.cpp
    DEPS cyc_test_guest_machine test_rom_fixture cyc_game_video cyc_game_core cyc_runtime_kit cyc_runtime_interp)
endif()
