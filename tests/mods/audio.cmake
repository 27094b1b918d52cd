# Mod audio voices and the mixer.
cyclovane_test(mods_audio LABEL mods SOURCES mod_audio_test.cpp DEPS cyc_mods_core)
