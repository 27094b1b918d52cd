# The launcher's writers of the user's files: the one-key INI rewrite of
# config.ini (random file, section, key and value).
cyclovane_fuzz(launcher_ini LABEL launcher
  SOURCES launcher_ini_fuzz.cpp
  DEPS cyc_launcher_settings
  CORPUS corpus/launcher_ini)
