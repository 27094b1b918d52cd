# The fuzz harnesses' scratch folder (fuzz/fuzz_scratch.h): the working
# directory stays, and the folder goes however the harness ends.
cyclovane_test(host_fuzz_scratch LABEL host
  SOURCES fuzz_scratch_test.cpp)
