# One race NMI's transfers (the sprite table DMA, the reserved sprites, eight
# VRAM slots, a colour step, an 81-slot tile list), native against the
# interpreter on the same bytes; the kit's doubles stand in for the rest of
# the runtime.
if(TARGET cyc_kit_doubles)
  cyclovane_bench(race_nmi SOURCES race_nmi_bench.cpp
    DEPS cyc_game_video cyc_game_core cyc_kit_doubles cyc_runtime_kit cyc_runtime_interp)
endif()
