// The kit's links to the machine wiring (KitMachineLinks, cpu_state.h).
//
// The addresses are taken here, in a file of their own and apart from the
// functions' definitions, so that a program that wraps them at link time
// (a test fixture's --wrap of the register layer or the watchdog) hands the
// kit its wraps too, as the linker gives them to every other caller; the
// register layer gives the kit its stores by unit only where WriteReg and
// WriteRegWord are its own.
#include "runtime/common_cpu_infra.h"
#include "runtime/kit_word_row.h"
#include "runtime/recomp_hw.h"
#include "runtime/recomp_regs.h"
#include "runtime/snes_setup.h"

void snes_link_kit_machine() {
  const KitMachineLinks links{ReadRegOpenBus, WriteReg, ReadRegWord, WriteRegWord, RomPtr, WatchdogCheck};
  kit_link_machine(&links);
  const KitRegisterUnits units = register_units_for(WriteReg, WriteRegWord);
  kit_link_register_units(&units);
  const KitUnitClockStores clock_stores = unit_clock_stores_for(WriteReg, WriteRegWord);
  kit_link_unit_clock_stores(&clock_stores);
  kit_link_vram_word_row(vram_word_row_for(WriteReg, WriteRegWord));
  const KitUnitClockReads clock_reads = unit_clock_reads_for(ReadRegOpenBus);
  kit_link_unit_clock_reads(&clock_reads);
}
