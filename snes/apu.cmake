# The sound unit: APU record, timers and port queue, SPC700, S-DSP with its
# output ring, the shadow mixer, and MSU-1 (mixed at the rate the audio
# output passes in).
cyclovane_library(snes_apu
  SOURCES apu.cpp spc.cpp spc_spin.cpp dsp.cpp dsp_shadow.cpp msu1.cpp
  PUBLIC_DEPS cyc_base)
# The SPC700's dispatch and the S-DSP's voice loop are jump-dense: on the
# Intel cores whose microcode leaves a jump out of the decoded-instruction
# cache when it crosses or ends at a 32-byte boundary, where the compiler
# happened to put them moved a frame's time by about 4%. The assembler keeps
# every jump inside its 32-byte block.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag("-Wa,-mbranches-within-32B-boundaries" CYCLOVANE_BRANCHES_WITHIN_32B)
if(CYCLOVANE_BRANCHES_WITHIN_32B)
  target_compile_options(cyc_snes_apu PRIVATE -Wa,-mbranches-within-32B-boundaries)
endif()
