# Mod audio voices and the mixer.
cyclovane_test(mods_audio LABEL mods SOURCES mod_audio_test.cpp DEPS cyc_mods_core)
# Text translation: the table loader and the frame pass on a machine.
cyclovane_test(mods_xlate LABEL mods SOURCES text_xlate_test.cpp DEPS cyc_mods_xlate)
