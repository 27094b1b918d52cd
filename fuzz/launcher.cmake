# The launcher's readers and writers of outside input: the one-key INI rewrite of
# config.ini (random file, section, key and value).
cyclovane_fuzz(launcher_ini LABEL launcher
  SOURCES launcher_ini_fuzz.cpp
  DEPS cyc_launcher_settings
  CORPUS corpus/launcher_ini)
# The launcher's ROM patcher (IPS, IPS32, BPS).
cyclovane_fuzz(launcher_patch LABEL launcher
  SOURCES launcher_patch_fuzz.cpp
  DEPS cyc_launcher_patch
  CORPUS corpus/launcher_patch)
# Emoji sequence scanning over any bytes and start offset.
cyclovane_fuzz(launcher_emoji_scan LABEL launcher
  SOURCES launcher_emoji_scan_fuzz.cpp
  DEPS cyc_launcher_emoji
  CORPUS corpus/launcher_emoji_scan)
# moderation.ini read, changed, saved and read again: the same list comes back.
cyclovane_fuzz(launcher_moderation LABEL launcher
  SOURCES launcher_moderation_fuzz.cpp
  DEPS cyc_launcher_moderation
  CORPUS corpus/launcher_moderation)
if(TARGET cyc_launcher_bind_stores)
  # The binding stores' files read, written and read again: the same table
  # comes back (pad profiles with a console picked by the first byte, the
  # PlayStation key file, the N64 input.cfg).
  cyclovane_fuzz(launcher_pad_binds LABEL launcher
    SOURCES launcher_pad_binds_fuzz.cpp
    DEPS cyc_launcher_bind_stores
    CORPUS corpus/launcher_pad_binds)
  cyclovane_fuzz(launcher_psx_keys LABEL launcher
    SOURCES launcher_psx_keys_fuzz.cpp
    DEPS cyc_launcher_bind_stores
    CORPUS corpus/launcher_psx_keys)
  cyclovane_fuzz(launcher_n64_binds LABEL launcher
    SOURCES launcher_n64_binds_fuzz.cpp
    DEPS cyc_launcher_bind_stores
    CORPUS corpus/launcher_n64_binds)
  # The Game Boy, Genesis and NES files (shared with other programs) read,
  # written and read again: the same table comes back.
  cyclovane_fuzz(launcher_console_binds LABEL launcher
    SOURCES launcher_console_binds_fuzz.cpp
    DEPS cyc_launcher_bind_stores
    CORPUS corpus/launcher_console_binds)
endif()
