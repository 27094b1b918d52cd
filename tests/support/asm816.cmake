# A small 65816 assembler for tests: text in, bytes at a 24-bit address out.
cyclovane_library(test_asm816 SOURCES asm816.cpp PUBLIC_DEPS cyc_runtime_base)
