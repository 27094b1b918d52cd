# The mod audio mixer: 8 voices over 48 000 stereo frames.
cyclovane_bench(mods_audio SOURCES mods_audio_bench.cpp DEPS cyc_mods_core)
