# The audio output: 1024-frame blocks rendered from the S-DSP ring at the
# usual device rates (the ring refilled as the emulation would), and the
# priming path; one frame of port traffic and frame-boundary sync on the APU.
cyclovane_bench(rtl
  SOURCES rtl_bench.cpp ${PROJECT_SOURCE_DIR}/tests/runtime/rtl_doubles.cpp
  DEPS cyc_runtime_rtl)
