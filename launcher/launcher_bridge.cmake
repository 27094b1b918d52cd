# The launcher bridge: the host's launcher entries (host/launcher.h) on the
# launcher entry, the settings rows and the running host's services.
cyclovane_library(launcher_bridge SOURCES launcher.cpp
  PUBLIC_DEPS cyc_launcher_entry cyc_launcher_i18n cyc_launcher_settings cyc_host_run cyc_host_features
              cyc_mods_runtime cyc_base SDL3::SDL3)
