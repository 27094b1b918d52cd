# The sound unit: APU record, timers and port queue, SPC700, S-DSP with its
# output ring, the shadow mixer, and MSU-1 (mixed at the rate the audio
# output passes in).
cyclovane_library(snes_apu
  SOURCES apu.cpp spc.cpp dsp.cpp dsp_shadow.cpp msu1.cpp
  PUBLIC_DEPS cyc_base)
