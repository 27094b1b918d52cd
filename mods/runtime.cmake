# Start-up, the commit before launch, the flat interface of mods/mod_runtime.h
# (the host's real start-up side) and the launcher's provider table
# (mods/recomp_launcher_mods.h), and the mod sets of online play (mods/mod_sets.h).
cyclovane_library(mods_runtime SOURCES mod_runtime.cpp mod_provider.cpp mod_sets.cpp PUBLIC_DEPS cyc_mods_install cyc_mods_core)
