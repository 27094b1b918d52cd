// A guest call on the real machine (see guest_machine.h).
#include "tests/support/guest_machine.h"

#include <cstring>
#include <sstream>

#include "game/module.h"
#include "runtime/common_cpu_infra.h"
#include "runtime/interp_bridge.h"
#include "runtime/recomp_hw.h"
#include "runtime/routine_kit.h"
#include "runtime/snes_setup.h"
#include "snes/ppu.h"
#include "snes/snes.h"

namespace guest_machine {

namespace {
// Only the pointer is kept, so the caller's vector must outlive its selection; interpret_to and
// interrupt_to select it again through this.
const std::vector<DispatchEntry>* s_rows;  // null: the built-in table

// ROM bytes: bank $00-$7D and its FastROM mirror are one (LoROM, $8000 up).
bool same_byte(uint32_t a, uint32_t b) { return (a & 0x7FFFFF) == (b & 0x7FFFFF); }
}  // namespace

Snes* boot(const std::vector<uint8_t>& image) {
  std::memset(g_ram, 0, sizeof g_ram);
  Snes* machine = SnesInit(image.data(), image.size());
  if (!machine) return nullptr;
  // The beam follows the guest clock and runs HDMA itself: calls are not
  // frames of the frame driver.
  snes_set_raster_irq_beam_enabled(1);
  snes_set_beam_clock_driven(1);
  snes_beam_hold(0);
  snes_set_hdma_beam_enabled(machine, 1);

  cpu_state_init(&g_cpu, g_ram);
  // Set after cpu_state_init, so that native mode is what remains whatever the defaults are.
  g_cpu.e = 0;
  g_memsel = 0;
  snes_refresh_state_set(0, 0);
  recomp_protocol_frame_start();
  interp_bridge_sched_reset();
  interp_bridge_set_pre_opcode_hook(0, nullptr);
  interp_bridge_set_native_handoff(1);  // as the game's initialise hook leaves it
  g_bridge->apu_pending_master = 0;
  // Drops a table chosen for an earlier machine, whose vector may be gone by now.
  select_rows(nullptr);
  return machine;
}

void free_machine(Snes* machine) {
  if (!machine) return;
  // The bus and the charge hook are disconnected before the machine is freed, so neither can reach
  // it afterwards.
  cpu_bus_connect(nullptr);
  snes_set_master_clock_charge_hook(nullptr);
  // A machine that is no longer the current one is not freed here, which prevents freeing it
  // twice.
  if (g_snes == machine) {
    snes_free(machine);
    g_snes = nullptr;
  }
  // capture tests this pointer and g_sram for null before it copies, so after this it leaves those
  // memories empty.
  g_ppu = nullptr;
  set_save_ram(nullptr, 0);
}

void select_rows(const std::vector<DispatchEntry>* rows) {
  s_rows = rows;
  // The built-in RAM routine guards stay in force even with a caller's own rows.
  if (rows) cpu_select_program(rows->data(), uint32_t(rows->size()), g_ram_routine_guards, g_ram_routine_guard_count);
  else snes_program_module_select(nullptr);
}

std::vector<DispatchEntry> rows_within(const std::vector<Range>& ranges) {
  std::vector<DispatchEntry> rows;
  // Going through the table on the outside keeps its order and adds a row once even when ranges
  // overlap.
  for (uint32_t i = 0; i < g_dispatch_table_count; i++) {
    const DispatchEntry& row = g_dispatch_table[i];
    bool within = false;
    // Offsets wrap inside the bank: start $00FFFE with size 4 covers $FFFE, $FFFF, $0000 and $0001
    // of bank $00. With the mirror folded, a range at $80971D also takes the row at $00971D.
    for (const Range& r : ranges)
      for (uint32_t k = 0; k < r.size && !within; k++)
        within = same_byte(row.pc24, (r.start24 & 0xFF0000) | uint16_t(r.start24 + k));
    if (within) rows.push_back(row);
  }
  return rows;
}

void interpret_to(CpuState* cpu, uint32_t entry24, uint32_t stop24) {
  // Taking the native table away keeps the whole run in the interpreter. s_rows is untouched by
  // this, so the last line can restore the caller's choice.
  cpu_select_interpreted_program();
  interp_bridge_resume_task(cpu, entry24, cpu->S, &stop24, 1);
  select_rows(s_rows);
}

namespace {
// The stop of the pass under way (none outside one): reached at the
// outermost run, it ends the run as a deadline does.
uint32_t s_pass_stop = 0xFFFFFFFF;
// A pass can end for several reasons; this records that the stop itself was the cause.
bool s_pass_stopped = false;
}  // namespace

void stop_hook(CpuState*, uint32_t pc24) {
  // Depth 1 is the outermost run. A nested run that comes by the same address goes on undisturbed.
  if (s_pass_stop == 0xFFFFFFFF || !same_byte(pc24, s_pass_stop) || interp_bridge_depth() != 1) return;
  s_pass_stopped = true;
  // The value is 1 because 0 would mean no deadline; a clock that has started is already past it.
  interp_bridge_set_master_deadline(1);
  interp_bridge_pre_opcode_redirect(pc24);
}

bool pass_to(CpuState* cpu, uint32_t entry24, uint32_t stop24, uint64_t deadline) {
  s_pass_stop = stop24;
  s_pass_stopped = false;
  interp_bridge_set_master_deadline(deadline);
  interp_bridge_run_until_quiescent(cpu, entry24);
  // Clears the caller's deadline as well as the 1 that stop_hook may have put in its place.
  interp_bridge_set_master_deadline(0);
  // Both results are dropped, since s_pass_stopped alone decides what is returned.
  interp_bridge_lle_took_wai();
  interp_bridge_lle_took_quiescent();
  // Without a stop the hook does nothing, even if it is still in the table.
  s_pass_stop = 0xFFFFFFFF;
  return s_pass_stopped;
}

bool resume_to(CpuState* cpu, uint32_t entry24, uint32_t stop24) {
  // The hook table is emptied again when the stop's hook was its only one
  // (a hook in the table turns the interpreter's quick window off).
  const bool alone = g_interp_trace->pre_opcode_hook_count == 0;
  interp_bridge_add_pre_opcode_hook(stop24, stop_hook);
  const bool stopped = pass_to(cpu, entry24, stop24, 0);
  // This empties the whole table, so it is done only if the table was empty before. Otherwise the
  // stop's hook stays in, idle between passes.
  if (alone) interp_bridge_set_pre_opcode_hook(0, nullptr);
  return stopped;
}

void interrupt_to(CpuState* cpu, uint32_t entry24, bool handoff) {
  if (!handoff) cpu_select_interpreted_program();
  interp_bridge_run_interrupt(cpu, entry24);
  if (!handoff) select_rows(s_rows);
}

void settle_clock(CpuState* cpu) {
  // Paying HDMA can make more refresh due, and the refresh charge can move the clock past further
  // lines, so both repeat until a round changes nothing. Eight rounds is the limit.
  for (int i = 0; i < 8; i++) {
    const uint64_t before = cpu->master_cycles;
    snes_refresh_charge();
    kit_catch_up_machine(cpu);
    if (cpu->master_cycles == before) break;
  }
}

GuestState capture(const CpuState& c) {
  GuestState g;
  g.a = c.A;
  g.x = c.X;
  g.y = c.Y;
  g.s = c.S;
  g.d = c.D;
  g.db = c.DB;
  g.pb = c.PB;
  g.p = c.P;
  g.e = c.e;
  g.flag_n = c.flag_n;
  g.flag_v = c.flag_v;
  g.flag_z = c.flag_z;
  g.flag_c = c.flag_c;
  g.flag_i = c.flag_i;
  g.flag_d = c.flag_d;
  g.m = c.m;
  g.xf = c.x;
  g.cycles = c.cycles;
  g.master = c.master_cycles;
  // Left for the caller to fill in; differs does not compare it.
  g.refresh = 0;
  g.wram.assign(c.ram, c.ram + kWorkRamSize);
  if (g_sram) g.sram.assign(g_sram, g_sram + g_sram_size);
  if (g_ppu) {
    // These counts are 16-bit words: $8000 of them make 64 KB of video RAM, and 256 make 512
    // bytes.
    g.vram.assign(g_ppu->vram, g_ppu->vram + 0x8000);
    g.cgram.assign(g_ppu->cgram, g_ppu->cgram + 256);
    g.oam.assign(g_ppu->oam, g_ppu->oam + 256);
    g.oam_high.assign(g_ppu->oam_high, g_ppu->oam_high + 32);
  }
  return g;
}

namespace {

template <typename T>
void compare_memory(std::ostringstream& out, const char* name, const std::vector<T>& a, const std::vector<T>& b) {
  // Returning here also keeps the loop below from indexing past the shorter vector.
  if (a.size() != b.size()) {
    out << name << ": sizes " << a.size() << " and " << b.size() << "\n";
    return;
  }
  int shown = 0;
  for (size_t i = 0; i < a.size() && shown < 8; i++) {
    if (a[i] == b[i]) continue;
    // The casts make bytes print as numbers instead of characters. Decimal is restored because
    // later lines share the stream.
    out << name << "[$" << std::hex << i << "]: $" << uint32_t(a[i]) << " vs $" << uint32_t(b[i]) << std::dec << "\n";
    shown++;
  }
}

}  // namespace

std::string differs(const GuestState& a, const GuestState& b, bool ignore_master) {
  std::ostringstream out;
  auto field = [&](const char* name, uint64_t x, uint64_t y) {
    if (x != y) out << name << ": $" << std::hex << x << " vs $" << y << std::dec << "\n";
  };
  field("A", a.a, b.a);
  field("X", a.x, b.x);
  field("Y", a.y, b.y);
  field("S", a.s, b.s);
  field("D", a.d, b.d);
  field("DB", a.db, b.db);
  field("PB", a.pb, b.pb);
  field("P", a.p, b.p);
  field("e", a.e, b.e);
  field("N", a.flag_n, b.flag_n);
  field("V", a.flag_v, b.flag_v);
  field("Z", a.flag_z, b.flag_z);
  field("C", a.flag_c, b.flag_c);
  field("I", a.flag_i, b.flag_i);
  field("D flag", a.flag_d, b.flag_d);
  field("m", a.m, b.m);
  field("x", a.xf, b.xf);
  field("cycles", a.cycles, b.cycles);
  // Only the master clock is left out; the CPU cycle count must still match.
  if (!ignore_master) field("master clock", a.master, b.master);
  compare_memory(out, "wram", a.wram, b.wram);
  compare_memory(out, "sram", a.sram, b.sram);
  compare_memory(out, "vram", a.vram, b.vram);
  compare_memory(out, "cgram", a.cgram, b.cgram);
  compare_memory(out, "oam", a.oam, b.oam);
  compare_memory(out, "oam high", a.oam_high, b.oam_high);
  return out.str();
}

}  // namespace guest_machine
