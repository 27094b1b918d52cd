# Text translation: the table loader and the frame pass over the machine's
# ROM image, work RAM and VRAM (mods/snes_text_xlate.h).
cyclovane_library(mods_xlate SOURCES text_xlate_table.cpp text_xlate.cpp PUBLIC_DEPS cyc_mods_core cyc_snes_core)
