# Start-up, the commit before launch, the flat interface of mods/mod_runtime.h
# (the host's real start-up side) and the launcher's provider table
# (mods/recomp_launcher_mods.h).
cyclovane_library(mods_runtime SOURCES mod_runtime.cpp mod_provider.cpp PUBLIC_DEPS cyc_mods_install cyc_mods_core)
