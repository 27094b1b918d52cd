// The register record's reset and the definitions of the runtime's
// process-wide state (declared and described in cpu_state.h).
#include "runtime/cpu_state.h"

#include "runtime/common_cpu_infra.h"
#include "runtime/program_module.h"
#include "runtime/recomp_hw.h"

#include <cstring>

void cpu_state_init(CpuState* state, uint8_t* ram) {
  *state = CpuState{};
  state->ram = ram;
  state->S = 0x01FF;
  state->P = 0x34;
  cpu_p_to_mirrors(state);
  state->e = 1;
  kit_next_event_reset();  // the clock went back to 0
}

// Machine and bus.
CpuState g_cpu;
alignas(64) uint8_t g_ram[kWorkRamSize];
uint8_t* g_sram;
uint32_t g_sram_size;
uint8_t g_memsel;
uint64_t g_main_cpu_cycles_estimate;

// Shadow call stack (its frames are in g_kit).
int32_t g_recomp_stack_top;
const char* g_last_recomp_func = "(none)";

namespace {
// What the kit answers until the machine wiring and the bridge's runs hand
// over their functions (KitMachineLinks, KitInterpreterLinks).
const uint8_t kNoRomBank[0x10000] = {};
uint8_t no_reg_read(uint16_t, uint8_t open_bus) { return open_bus; }
void no_reg_write(uint16_t, uint8_t) {}
uint16_t no_reg_word_read(uint16_t) { return uint16_t(g_cpu.open_bus << 8 | g_cpu.open_bus); }
void no_reg_word_write(uint16_t, uint16_t) {}
const uint8_t* no_rom(uint32_t) { return kNoRomBank; }
void no_watchdog() {}
RoutineResult no_run_call(CpuState*, uint32_t, uint32_t) { return 0; }
RoutineResult no_run_call_frame(CpuState*, uint32_t, uint32_t, uint8_t, uint32_t*) { return 0; }
RoutineResult no_dispatch_tail(CpuState*, uint32_t, uint32_t, uint16_t, uint8_t) { return 0; }
RoutineResult no_dispatch_popped_return(CpuState*, uint32_t, uint32_t, uint16_t) { return 0; }

// The unit stores' stand-ins: the register layer's plain functions as
// handed over.
void unit_stand_in(uint16_t address, uint8_t value) { g_kit.machine_links.write_reg(address, value); }
void unit_stand_in_word(uint16_t address, uint16_t value) { g_kit.machine_links.write_reg_word(address, value); }
constexpr KitRegisterUnits kUnitStandIns{unit_stand_in,      unit_stand_in,      unit_stand_in,
                                         unit_stand_in_word, unit_stand_in_word, unit_stand_in_word};

constexpr KitMachineLinks kNoMachine{no_reg_read,       no_reg_write, no_reg_word_read,
                                     no_reg_word_write, no_rom,       no_watchdog};
constexpr KitInterpreterLinks kNoInterpreter{no_run_call, no_run_call_frame, no_dispatch_tail,
                                             no_dispatch_popped_return};

template <typename F>
void take(F*& field, F* given, F* stand_in) {
  field = given ? given : stand_in;
}

// A table of one entry per unit and width (the register units' stores, the
// stores and reads on a body's clocks): each entry handed over, or its
// stand-in where none is.
template <class T>
void take_per_unit(T& t, const T* table, const T& stand_ins) {
  const T given = table ? *table : T{};
  take(t.ppu, given.ppu, stand_ins.ppu);
  take(t.cpu, given.cpu, stand_ins.cpu);
  take(t.dma, given.dma, stand_ins.dma);
  take(t.ppu_word, given.ppu_word, stand_ins.ppu_word);
  take(t.cpu_word, given.cpu_word, stand_ins.cpu_word);
  take(t.dma_word, given.dma_word, stand_ins.dma_word);
}

constexpr KitState kit_state_at_start() {
  KitState k{};
  k.machine_links = kNoMachine;
  k.interpreter_links = kNoInterpreter;
  k.register_units = kUnitStandIns;
  k.unit_clock_stores = kKitOwnClockStores;
  k.unit_clock_reads = kKitOwnClockReads;
  return k;
}
}  // namespace

// The hot path's switches, counts and pointers, the bus bounds, the shadow
// call stack, the block headers' next event and refresh line credit and
// everything else the bridge and the scheduler keep, and the
// links handed to the kit.
constinit KitState g_kit = kit_state_at_start();

// (The pages alone are forgotten: the full way's learning sees the other
// buffer or size and starts the table over.)
void set_save_ram(uint8_t* sram, uint32_t size) {
  g_sram = sram;
  g_sram_size = size;
  std::memset(g_kit.recomp_sram_pages.page, 0, sizeof g_kit.recomp_sram_pages.page);
}

void kit_link_machine(const KitMachineLinks* links) {
  const KitMachineLinks given = links ? *links : KitMachineLinks{};
  KitMachineLinks& l = g_kit.machine_links;
  take(l.read_reg_open_bus, given.read_reg_open_bus, kNoMachine.read_reg_open_bus);
  take(l.write_reg, given.write_reg, kNoMachine.write_reg);
  take(l.read_reg_word, given.read_reg_word, kNoMachine.read_reg_word);
  take(l.write_reg_word, given.write_reg_word, kNoMachine.write_reg_word);
  take(l.rom_ptr, given.rom_ptr, kNoMachine.rom_ptr);
  take(l.watchdog_check, given.watchdog_check, kNoMachine.watchdog_check);
  kit_link_register_units(nullptr);  // the unit stores call these again
  kit_link_unit_clock_reads(nullptr);  // the kit's own reads call the read handed over
}

void kit_link_unit_clock_reads(const KitUnitClockReads* reads) {
  take_per_unit(g_kit.unit_clock_reads, reads, kKitOwnClockReads);
  g_kit.unit_clock_reads.m7_product_pair = reads ? reads->m7_product_pair : nullptr;
  g_kit.unit_clock_reads.m7_store_product = reads ? reads->m7_store_product : nullptr;
  g_kit.unit_clock_reads.m7_group = reads ? reads->m7_group : nullptr;
}

void kit_link_unit_clock_stores(const KitUnitClockStores* stores) {
  take_per_unit(g_kit.unit_clock_stores, stores, kKitOwnClockStores);
  const KitUnitClockStorePair pair = stores ? stores->vmadd_vram_word : nullptr;
  take(g_kit.unit_clock_stores.vmadd_vram_word, pair, kKitOwnClockStores.vmadd_vram_word);
  g_kit.unit_clock_stores.vmadd_vram_word_across = stores ? stores->vmadd_vram_word_across : nullptr;
  g_kit.unit_clock_stores.channel_source = stores ? stores->channel_source : nullptr;
  g_kit.unit_clock_stores.vmadd_mdmaen = stores ? stores->vmadd_mdmaen : nullptr;
  g_kit.unit_clock_stores.vmadd_mdmaen_channel = stores ? stores->vmadd_mdmaen_channel : nullptr;
  g_kit.unit_clock_stores.m7_pair = stores ? stores->m7_pair : nullptr;
  g_kit.unit_clock_stores.colour_word_address = stores ? stores->colour_word_address : nullptr;
  g_kit.unit_clock_stores.vmadd_vram_row = stores ? stores->vmadd_vram_row : nullptr;
  g_kit.unit_clock_stores.vram_word_row = stores ? stores->vram_word_row : nullptr;
}

void kit_link_register_units(const KitRegisterUnits* units) {
  kit_link_unit_clock_stores(nullptr);  // the kit's own stores on a body's clocks call these
  take_per_unit(g_kit.register_units, units, kUnitStandIns);
}

void kit_link_interpreter(const KitInterpreterLinks* links) {
  const KitInterpreterLinks given = links ? *links : KitInterpreterLinks{};
  KitInterpreterLinks& l = g_kit.interpreter_links;
  take(l.run_call, given.run_call, kNoInterpreter.run_call);
  take(l.run_call_frame, given.run_call_frame, kNoInterpreter.run_call_frame);
  take(l.dispatch_tail, given.dispatch_tail, kNoInterpreter.dispatch_tail);
  take(l.dispatch_popped_return, given.dispatch_popped_return, kNoInterpreter.dispatch_popped_return);
}
