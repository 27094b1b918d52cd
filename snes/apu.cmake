# The sound unit: APU record, timers and port queue, SPC700, S-DSP with its
# output ring, the shadow mixer, and MSU-1.
cyclovane_library(snes_apu
  SOURCES apu.cpp spc.cpp dsp.cpp dsp_shadow.cpp msu1.cpp
  PUBLIC_DEPS cyc_runtime_base cyc_host_services
              cyc_runtime_rtl)  # the audio output rate (MSU-1)
