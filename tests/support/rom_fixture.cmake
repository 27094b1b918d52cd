# Synthetic ROM images for tests (RomBuilder): LoROM and HiROM layouts with a
# valid header, vectors and contents placed at guest addresses.
add_library(test_rom_fixture STATIC rom_fixture.cpp)
cyclovane_apply_common(test_rom_fixture)
