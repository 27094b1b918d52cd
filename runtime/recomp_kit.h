// The routine kit with the whole bridge behind it: for the runtime's own
// code and tests, which drive the bridge beside native routines. Game code
// includes the narrow kit, runtime/routine_kit.h.
#pragma once
#include "runtime/interp_bridge.h"
#include "runtime/routine_kit.h"

// The plain ROM byte at bank:offset, with the rest of its 4 KiB page after
// it, as native code's paced reads find it (runtime/recomp_hw.cpp): null
// where the page is not known plain ROM of a LoROM or HiROM board. Valid
// while g_hot_path.bus_flags stays 0 and until the cartridge's mapping changes.
const uint8_t* cpu_rom_page_byte(uint8_t bank, uint16_t offset);
