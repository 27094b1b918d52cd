# The 65816 interpreter and the test assembler.
cyclovane_test(runtime_interp LABEL runtime SOURCES interp816_test.cpp DEPS cyc_runtime_interp cyc_test_asm816)
cyclovane_test(runtime_asm816 LABEL runtime SOURCES asm816_test.cpp DEPS cyc_test_asm816)
