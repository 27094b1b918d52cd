# The audio trace's recording per output frame and per port access, and the
# coverage capture's costing of an interpreted instruction.
cyclovane_bench(diag_trace SOURCES diag_trace_bench.cpp DEPS cyc_base)
