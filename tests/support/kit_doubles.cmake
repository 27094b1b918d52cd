# Recording doubles of what the runtime kit leaves to other libraries (the
# register layer, RomPtr, the watchdog, the built-in
# dispatch table, the interpreter fallbacks), for the kit's tests and
# benchmarks.
cyclovane_library(kit_doubles SOURCES kit_doubles.cpp PUBLIC_DEPS cyc_runtime_kit)
