cyclovane_test(runtime_checksums LABEL runtime SOURCES checksums_test.cpp DEPS cyc_base)
cyclovane_test(runtime_util LABEL runtime SOURCES util_test.cpp atomic_file_test.cpp DEPS cyc_base)
cyclovane_test(runtime_state_stream LABEL runtime SOURCES state_stream_test.cpp DEPS cyc_base)
cyclovane_test(runtime_opcode_table LABEL runtime SOURCES opcode_table_test.cpp DEPS cyc_runtime_base)
