# The 65816 interpreter: a CPU record driven through bus callbacks.
cyclovane_library(runtime_interp SOURCES interp816.cpp interp816_sa1.cpp PUBLIC_DEPS cyc_runtime_base)
