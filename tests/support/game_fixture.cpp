// The game-routine fixture (see game_fixture.h).
//
// Index:
//   [SECTION] set-up and the machine
//   [SECTION] registers and memory
//   [SECTION] calls
//   [SECTION] comparisons
#include "tests/support/game_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "game/module.h"
#include "runtime/beam_frame_driver.h"
#include "runtime/common_cpu_infra.h"
#include "runtime/common_rtl.h"
#include "runtime/game_info.h"
#include "runtime/interp_bridge.h"
#include "runtime/program_module.h"
#include "runtime/recomp_hw.h"
#include "runtime/snes_setup.h"
#include "snes/cart.h"
#include "snes/ppu.h"
#include "snes/snes.h"
#include "snes/snes_switches.h"
#include "tests/support/every_listing.h"

// ---------------------------------------------------------------- [SECTION] set-up and the machine

namespace {

// The dispatch table the calls see: the built-in one, or its rows less
// those a test's stand-ins lie over (s_rows_hidden).
std::vector<DispatchEntry> s_visible_rows;
// False means the whole built-in table is in use and s_visible_rows is not consulted.
bool s_rows_hidden;
// Puts the native rows back in force: at the end of each boot(), and after a run that had switched
// to the interpreted program. The table is handed over by address, so s_visible_rows has to
// outlive the runs that use it.
void select_native_rows() { guest_machine::select_rows(s_rows_hidden ? &s_visible_rows : nullptr); }

// While a native call runs under a deadline, the bridge is as a frame pass
// leaves it around the routine it entered: a scheduler run at depth 1 owns
// the native call. Everything goes back to idle afterwards.
void enter_pass_context(uint64_t deadline) {
  // Call this after begin_call() has pushed the return frame: the exit S and the stack base
  // recorded below are read from the state as it stands at that moment.
  g_bridge->lle_sched_depth = 1;
  g_bridge->interp_bridge_depth = 1;
  g_bridge->interp_bounce_owner_depth = 1;
  g_bridge->interp_bounce_recomp_base = g_recomp_stack_top;
  g_bridge->interp_owner_exit_valid = 1;
  g_bridge->interp_owner_is_scheduler = 1;
  g_bridge->interp_owner_exit_s = g_cpu.S;
  g_bridge->lle_next_unwind_is_deadline = 0;
  g_interp_apu_driving = 0;
  interp_bridge_set_master_deadline(deadline);
}

// Has to run before finish(), whose protocol check expects an interpreter depth of 0. The idle
// value of the bounce base is -1, not 0, since 0 is a real height of the shadow stack.
void leave_pass_context() {
  g_bridge->lle_sched_depth = 0;
  g_bridge->interp_bridge_depth = 0;
  g_bridge->interp_bounce_owner_depth = 0;
  g_bridge->interp_bounce_recomp_base = -1;
  g_bridge->interp_owner_exit_valid = 0;
  g_bridge->interp_owner_is_scheduler = 0;
  g_bridge->interp_owner_exit_s = 0;
  interp_bridge_set_master_deadline(0);
}

// Counts the step-cap entries from record number `first` up to the current total. A caller that
// noted the total before a run thus gets that run's entries alone. A record that can no longer be
// fetched is not counted.
uint64_t step_cap_records_since(uint64_t first) {
  uint64_t n = 0;
  for (uint64_t i = first; i < interp_bridge_resume_total(); i++) {
    ResumeRingEntry e;
    if (interp_bridge_resume_get(i, &e) && e.site == kResumeStepCap) n++;
  }
  return n;
}

}  // namespace

// Nothing is built here: the image is made from rom_ at the first boot() or return_frame(), so a
// test can still place code before that.
GameTest::GameTest() : rom_(RomBuilder::LoROM, kRomSize) { rom_.title("CYCLOVANE TEST").sram_kb(8); }

// Covers a test that ends without TearDown() having freed the machine; after a normal TearDown()
// the pointer is null and this does nothing.
GameTest::~GameTest() { free_machine(); }

// The CPU, RAM, bridge and log are globals shared by the tests of one process, so each is put back
// to a known state here. No machine exists yet after this: a test gets one from boot(), power_on()
// or one of the comparisons, which boot for themselves.
void GameTest::SetUp() {
  s_rows_hidden = false;
  run_bound_ = 0;
  std::memset(g_ram, 0, sizeof g_ram);
  cpu_state_init(&g_cpu, g_ram);
  cpu_bus_connect(nullptr);
  cpu_set_stage_window_store_hook(nullptr);
  g_memsel = 0;
  set_save_ram(nullptr, 0);
  recomp_protocol_frame_start();
  g_last_recomp_func = "(none)";
  interp_bridge_sched_reset();
  cpu_dispatch_reset_stats();
  snes_program_module_select(nullptr);  // the built-in table: the game's
  game_log::reset();
  ASSERT_EQ(g_program_module.dispatch_table, g_dispatch_table) << "the game's program module is not linked";
}

// Boots, registers the game and runs its own set-up, then puts the CPU in its reset state:
// emulation mode, stack at $01FF, interrupts disabled. The CPU values come last so that they stand
// whatever the set-up calls did to them.
void GameTest::power_on(const GameInfo& game) {
  boot();
  RtlRegisterGame(&game);
  game.initialize();
  game.driver_reset();
  powered_on_ = true;
  snes_frame_counter = 0;
  g_cpu.e = 1;
  g_cpu.S = 0x01FF;
  // Follows the assignment to `e`, because set_p() reads it: in emulation mode both width bits are
  // forced on. $34 is the two width bits ($30) plus interrupt disable ($04).
  set_p(0x34);
}

// Registration and frame driver are undone only for a test that went through power_on(); a plain
// boot() never set them up.
void GameTest::TearDown() {
  if (powered_on_) {
    RtlRegisterGame(nullptr);
    snes_beam_frame_driver_reset();
  }
  free_machine();
  interp_bridge_sched_reset();
  interp_bridge_set_pre_opcode_hook(0, nullptr);
}

// Assembles `text` and writes it into the cartridge being built. On an assembly error the test is
// marked failed, nothing is written, and the failed program is still returned, so a caller can
// look at its error.
Asm816Program GameTest::code(uint32_t addr24, std::string_view text, Asm816Options options) {
  Asm816Program p = asm816_assemble(text, addr24, options);
  if (!p.ok()) {
    ADD_FAILURE() << "assembling at $" << std::hex << addr24 << ": " << p.error;
    return p;
  }
  p.write([this](uint32_t addr, uint8_t v) { rom_.put8(addr, v); });
  // The range is remembered for two readers: hide_rows_under_stand_ins() takes the native rows
  // over it out of the table at the next boot(), and spare_rom() treats it as taken.
  stand_ins_.push_back({addr24, uint32_t(p.bytes.size())});
  // An empty image makes the next boot() build the cartridge again; without this it would reuse
  // the bytes from before the change.
  image_.clear();
  return p;
}

void GameTest::code_every_listing() {
  for (const KitListing* listing : kEveryListing) code(*listing);
}

// Finds the first run of `size` free bytes in the upper half of a bank, at or after `from`; a
// `from` below $8000 counts as $8000. The bytes of all the listings count as taken, whether or not
// the test placed them. With no room the test is marked failed and an address at $FFF0 of the bank
// is returned, so the caller still has a number to go on with.
uint32_t GameTest::spare_rom(uint8_t bank, uint32_t size, uint16_t from) const {
  // The bank's bytes taken, bank $xx and $xx|$80 alike.
  std::vector<bool> taken(0x8000, false);
  const auto mark = [&](uint32_t addr24, uint32_t n) {
    for (uint32_t k = 0; k < n; k++) {
      // The offset wraps within its bank, as the program counter does: byte 2 of a block at
      // $80:FFFF is $80:0001, which lies below $8000 and is not marked.
      const uint32_t a = (addr24 & 0xFF0000) | uint16_t(addr24 + k);
      if ((a >> 16 & 0x7F) == (bank & 0x7F) && uint16_t(a) >= 0x8000) taken[uint16_t(a) - 0x8000] = true;
    }
  };
  for (const KitListing* l : kEveryListing)
    for (uint32_t i = 0; i < l->segment_count; i++) mark(l->segments[i].origin, l->segments[i].size);
  for (const StandInBytes& b : stand_ins_) mark(b.addr24, b.size);
  if ((bank & 0x7F) == 0) mark(0x00FFB0, 0x50);  // the header and the vectors
  uint32_t run = 0;
  for (uint32_t a = std::max<uint32_t>(from, 0x8000); a <= 0xFFFF; a++) {
    // `run` is the number of free bytes ending at `a`. With $8000 and $8001 taken and size 3, it
    // reaches 3 at $8004, and $8004 + 1 - 3 gives the start, $8002.
    run = taken[a - 0x8000] ? 0 : run + 1;
    if (run == size) return uint32_t(bank) << 16 | (a + 1 - size);
  }
  ADD_FAILURE() << "no " << size << " spare bytes in bank $" << std::hex << int(bank);
  return uint32_t(bank) << 16 | 0xFFF0;
}

uint32_t GameTest::code_behind_jump(uint32_t addr24, std::string_view text, Asm816Options options, uint16_t from) {
  const uint8_t bank = uint8_t(addr24 >> 16);
  // This first assembly serves only to learn the size; code() assembles the text again at its
  // final address, so labels come out right there. The text must therefore have the same length at
  // either origin.
  const size_t size = asm816_assemble(text, addr24, options).bytes.size();
  const uint32_t body = spare_rom(bank, uint32_t(size), from);
  code(body, text, options);
  char jump[16];
  std::snprintf(jump, sizeof jump, "jmp $%04X\n", unsigned(body & 0xFFFF));
  code(addr24, jump);
  return body;
}

// Unlike assembled text, a listing is not recorded in stand_ins_: the native rows at its addresses
// stay visible, which is what lets a native routine be compared with the listing's bytes.
void GameTest::code(const KitListing& listing) {
  for (uint32_t i = 0; i < listing.segment_count; i++) {
    const KitListingSegment& seg = listing.segments[i];
    for (uint32_t b = 0; b < seg.size; b++) rom_.put8((seg.origin & 0xFF0000) | uint16_t(seg.origin + b), seg.bytes[b]);
  }
  image_.clear();
}

// Can be called any number of times: the pointer is cleared after the first, and a null one is
// left alone.
void GameTest::free_machine() {
  if (!machine_) return;
  guest_machine::free_machine(machine_);
  machine_ = nullptr;
}

void GameTest::hide_rows_under_stand_ins() {
  // ROM bytes: bank $00-$7D and its FastROM mirror are one (LoROM, $8000 up).
  auto same_byte = [](uint32_t a, uint32_t b) { return (a & 0x7FFFFF) == (b & 0x7FFFFF); };
  s_visible_rows.clear();
  s_rows_hidden = false;
  for (uint32_t i = 0; i < g_dispatch_table_count; i++) {
    const DispatchEntry& row = g_dispatch_table[i];
    bool under = false;
    for (uint32_t kept : kept_rows_) under |= same_byte(row.pc24, kept);
    if (under) {
      s_visible_rows.push_back(row);
      continue;
    }
    for (const StandInBytes& b : stand_ins_)
      for (uint32_t k = 0; k < b.size && !under; k++)
        under = same_byte(row.pc24, (b.addr24 & 0xFF0000) | uint16_t(b.addr24 + k));
    if (under) s_rows_hidden = true;
    else s_visible_rows.push_back(row);
  }
  select_native_rows();
}

void GameTest::boot() {
  free_machine();
  // The built image is kept between boots, since the comparisons below boot many times over on the
  // same cartridge.
  if (image_.empty()) image_ = rom_.build();
  testing::internal::CaptureStdout();  // the loader's line about the cartridge
  machine_ = guest_machine::boot(image_);
  const std::string loader_says = testing::internal::GetCapturedStdout();
  ASSERT_NE(machine_, nullptr) << loader_says;
  // From here the register log holds this machine's accesses alone; writes() and its relatives
  // read it, so they must be called before the next boot().
  game_log::reset();
  game_log::refresh_charge_on = false;
  // As the refresh, HDMA's time is left out: native code pays it at its
  // next register access, the interpreter at its next step, and the
  // fixture compares the two runs' clocks exactly.
  g_snes_switches.hdma_cpu_charge = false;
  // A place where the former machine yielded means nothing on this one.
  resume_pc_ = 0;
  hide_rows_under_stand_ins();
}

// ---------------------------------------------------------------- [SECTION] registers and memory

void GameTest::set_p(uint8_t p) {
  // In emulation mode the 65816 holds both width bits at 1, so a caller cannot clear them there.
  if (g_cpu.e) p |= 0x30;
  g_cpu.P = p;
  cpu_p_to_mirrors(&g_cpu);
  // Narrow index registers have no high byte on the 65816. Dropping it here keeps X and Y in a
  // state the hardware could have.
  if (g_cpu.x) {
    g_cpu.X &= 0xFF;
    g_cpu.Y &= 0xFF;
  }
}

void GameTest::widths(bool m8, bool x8) {
  // The other flags stay. In native mode P = $34 with m8 false and x8 true becomes $04 | $10 =
  // $14; in emulation mode set_p() turns it back into $34.
  set_p(uint8_t((g_cpu.P & ~0x30) | (m8 ? 0x20 : 0) | (x8 ? 0x10 : 0)));
}

// Low byte first. Each address wraps at the end of the 128 KB, so the word at $1FFFF takes its
// high byte from offset 0.
uint16_t GameTest::wram16(uint32_t offset) const {
  return uint16_t(g_ram[offset & 0x1FFFF] | g_ram[(offset + 1) & 0x1FFFF] << 8);
}

// Only the low 16 bits of the address count, so the bank may be given or left out: $70:0010 and
// $0010 are the same byte. Outside the save RAM the test is marked failed and a shared dummy byte
// is returned, which keeps what is written to it; its value is no result.
uint8_t& GameTest::sram_byte(uint32_t address) {
  static uint8_t outside = 0;
  const uint32_t offset = address & 0xFFFF;
  if (g_sram == nullptr || offset >= g_sram_size) {
    ADD_FAILURE() << "save RAM offset $" << std::hex << offset << " outside the cartridge's save RAM";
    return outside;
  }
  return g_sram[offset];
}

uint16_t GameTest::sram16(uint32_t address) {
  return uint16_t(sram_byte(address) | sram_byte(address + 1) << 8);
}

void GameTest::sram16(uint32_t address, uint16_t value) {
  sram_byte(address) = uint8_t(value);
  sram_byte(address + 1) = uint8_t(value >> 8);
}

void GameTest::menu_state() {
  widths(true, false);
  cpu().D = 0;
  cpu().DB = 0x80;
}

// Both clocks are set together, the machine's and the CPU's own count, so that neither lags behind
// the other when the next routine runs.
void GameTest::at_master(uint64_t master) {
  snes_sync_master_clock(machine(), master);
  cpu().master_cycles = master;
}

void GameTest::poke(uint32_t offset, std::initializer_list<uint8_t> bytes) {
  for (uint8_t b : bytes) g_ram[offset++ & 0x1FFFF] = b;
}

uint16_t GameTest::vram(uint16_t word) const { return g_ppu->vram[word & 0x7FFF]; }
uint16_t GameTest::cgram(uint8_t color) const { return g_ppu->cgram[color]; }
// Indexes 0 to 511 are the low table, held as words: index 5 is the high byte of word 2. From 512
// on comes the 32-byte high table, which repeats past its end.
uint8_t GameTest::oam_byte(uint16_t index) const {
  if (index >= 512) return g_ppu->oam_high[(index - 512) & 31];
  return uint8_t(g_ppu->oam[index >> 1] >> (8 * (index & 1)));
}

// Keeps the order in which the writes were made; reads of the same register are left out.
std::vector<game_log::RegAccess> GameTest::writes_to(uint16_t address) const {
  std::vector<game_log::RegAccess> out;
  for (const auto& a : reg_log())
    if (a.kind == 'w' && a.address == address) out.push_back(a);
  return out;
}

GameTest::Writes GameTest::writes() const {
  Writes out;
  for (const auto& a : reg_log())
    if (a.kind == 'w') out.push_back({a.address, a.value});
  return out;
}

std::vector<uint8_t> GameTest::written(uint16_t address) const {
  std::vector<uint8_t> out;
  for (const auto& w : writes_to(address)) out.push_back(w.value);
  return out;
}

uint64_t GameTest::frame_of(uint64_t master) { return master / kSnesClocksPerFrame; }
uint32_t GameTest::line_of(uint64_t master) { return uint32_t(master % kSnesClocksPerFrame / kSnesClocksPerLine); }

// ---------------------------------------------------------------- [SECTION] calls

RecompFunc native_at(uint32_t entry24) {
  // Takes the first variant present, whatever register widths it is for. Without one the test is
  // marked failed and null is returned; run() would take a null native as a request for the
  // interpreter.
  entry24 &= 0xFFFFFF;
  for (uint32_t i = 0; i < g_program_module.dispatch_count; i++) {
    const DispatchEntry& row = g_program_module.dispatch_table[i];
    if (row.pc24 != entry24) continue;
    for (RecompFunc f : row.variant)
      if (f) return f;
  }
  ADD_FAILURE() << std::hex << "no native row at $" << entry24;
  return nullptr;
}

namespace {
// Declared ahead because begin_call() installs it; the body stands further down, beside the map it
// fills.
void note_probe(CpuState* cpu, uint32_t pc24);
}  // namespace

// Common start of native and interpreted runs: pushes the return frame, whose return address is
// the sentinel, and installs the hooks for this call. The caller must have read its starting
// clocks before this.
void GameTest::begin_call(const Call& call) {
  sentinel24_ = guest_machine::push_return(&g_cpu, call.entry24, call.frame, call.resume_point);
  interp_bridge_set_pre_opcode_hook(0, nullptr);
  // The sentinel ends a pass (guest_machine::pass_to) before its byte runs.
  interp_bridge_add_pre_opcode_hook(sentinel24_, guest_machine::stop_hook);
  // The interpreter's hook table is small: a hook it cannot take would
  // never run, and a check that counts on it would pass unseen.
  bool full = false;
  // Uses |= without a short cut, so every hook is still offered after one has been refused.
  for (const Hook& h : hooks_) full |= !interp_bridge_add_pre_opcode_hook(h.pc24, h.hook);
  for (const uint32_t pc24 : probes_) full |= !interp_bridge_add_pre_opcode_hook(pc24, note_probe);
  if (full)
    ADD_FAILURE() << "more instruction hooks than the interpreter holds (" << kPreOpcodeHookMax
                  << " with the sentinel's): some would never run";
  // Marks where this run's records begin, so that check_clean_protocol() does not blame it for an
  // earlier run's step cap.
  resume_records_ = interp_bridge_resume_total();
}

// Turns the state after a run into a result: cycles and master clocks are differences from the
// values at its start. For a yield it also stores the address in resume_pc_, from where resume()
// goes on.
GuestResult GameTest::finish(RoutineResult r, bool yielded, uint32_t resume_pc, uint64_t cycles0, uint64_t master0) {
  GuestResult out;
  out.result = r;
  out.yielded = yielded;
  if (yielded) out.resume_pc = resume_pc_ = resume_pc & 0xFFFFFF;
  else if (r == 0) g_cpu.PB = uint8_t(sentinel24_ >> 16);  // the caller's bank, as its call restores it
  out.cycles = g_cpu.cycles - cycles0;
  out.master = g_cpu.master_cycles - master0;
  check_clean_protocol("after the call");
  return out;
}

// A routine can end with the right registers and still leave bridge state that upsets the next
// call. These are EXPECTs, so the test goes on and the other differences are reported too.
void GameTest::check_clean_protocol(const char* where) {
  EXPECT_EQ(g_recomp_stack_top, 0) << "shadow frames left " << where << " (top: " << g_last_recomp_func << ")";
  EXPECT_EQ(g_bridge->tailcall_context_valid, 0) << "a tail-call context left armed " << where;
  EXPECT_EQ(g_bridge->interp_bridge_depth, 0) << "interpreter runs left open " << where;
  EXPECT_EQ(g_bridge->lle_unwind_active, 0u) << "a yield unwind left armed " << where;
  EXPECT_EQ(step_cap_records_since(resume_records_), 0u) << "an interpreter run ran into its step cap " << where;
}

// Runs from pc24 until the sentinel is reached or the deadline passes; deadline 0 means none. The
// sentinel is the one the last begin_call() pushed, so a resumed run ends where its call would
// have returned.
GuestResult GameTest::run_pass(uint32_t pc24, uint64_t deadline, uint64_t cycles0, uint64_t master0) {
  const bool yielded = !guest_machine::pass_to(&g_cpu, pc24, sentinel24_, deadline);
  return finish(yielded ? kRecompYieldUnwind : 0, yielded, interp_bridge_lle_resume_pc(), cycles0, master0);
}

// Carries a bounded run on through its early yields. The resume() in the loop has a deadline that
// is not 0, so it does not come back in here.
GuestResult GameTest::within_bound(GuestResult r, uint64_t cycles0, uint64_t master0) {
  const uint64_t deadline = master0 + run_bound_;
  // A yield before the bound (a hand-off to the interpreter, a wait's
  // spin) goes on as the frame scheduler would take it up.
  while (r.yielded && g_cpu.master_cycles < deadline) r = resume(deadline);
  if (r.yielded) {
    std::ostringstream why;
    why << "the run did not return within its bound of " << run_bound_ << " master clocks: it was at $" << std::hex
        << r.resume_pc << std::dec << " (a loop without end, or a wait nothing ends)";
    // Thrown, not returned: the sweeps resume a yielded run until it returns.
    throw std::runtime_error(why.str());
  }
  // The last pass reported only its own share; the result has to cover the run from its first
  // clock.
  r.cycles = g_cpu.cycles - cycles0;
  r.master = g_cpu.master_cycles - master0;
  return r;
}

// Runs one call natively or, with a null `native`, in the interpreter alone. A test's bound
// applies only when the call brings no deadline of its own; the inner run() then has one, so the
// recursion goes one level deep.
GuestResult GameTest::run(const Call& call) {
  if (run_bound_ && !call.deadline) {
    const uint64_t c0 = g_cpu.cycles, m0 = g_cpu.master_cycles;
    Call bounded = call;
    bounded.deadline = m0 + run_bound_;
    return within_bound(run(bounded), c0, m0);
  }
  const uint64_t c0 = g_cpu.cycles, m0 = g_cpu.master_cycles;
  begin_call(call);
  if (call.native) {
    // Without a deadline the routine is called directly, outside any pass context.
    if (!call.deadline) return finish(call.native(&g_cpu), false, 0, c0, m0);
    enter_pass_context(call.deadline);
    const RoutineResult r = call.native(&g_cpu);
    // Whether the routine yielded, and where, is read before the flags are cleared below. They
    // must be cleared before finish(), which counts an armed unwind as a failure.
    const bool yielded = g_bridge->lle_unwind_active != 0;
    const uint32_t resume = g_bridge->lle_unwind_pc24;
    if (yielded) {  // the pass records where the guest goes on
      resume_ring_note(kResumeDeadlineUnwind, kResumeSet, g_bridge->lle_resume_pc24, resume, g_cpu.S);
      g_bridge->lle_resume_pc24 = resume;
      g_cpu.PB = uint8_t(resume >> 16);  // as the owning run records it
      g_bridge->lle_unwind_active = 0;
      g_bridge->lle_unwind_owner_depth = 0;
      g_bridge->lle_unwind_is_deadline = 0;
    }
    leave_pass_context();
    return finish(r, yielded, resume, c0, m0);
  }
  // The interpreter alone: no native code anywhere.
  cpu_select_interpreted_program();
  GuestResult out;
  if (call.deadline) {
    out = run_pass(call.entry24, call.deadline, c0, m0);
  } else {
    guest_machine::interpret_to(&g_cpu, call.entry24, sentinel24_);
    out = finish(0, false, 0, c0, m0);
  }
  // The interpreted program stays selected until this call; without it later native runs would
  // find no rows.
  select_native_rows();
  return out;
}

GuestResult GameTest::resume(uint64_t deadline) {
  const uint64_t c0 = g_cpu.cycles, m0 = g_cpu.master_cycles;
  // A resumed run is judged by its own records, like a fresh call.
  resume_records_ = interp_bridge_resume_total();
  if (run_bound_ && !deadline) return within_bound(run_pass(resume_pc_, m0 + run_bound_, c0, m0), c0, m0);
  return run_pass(resume_pc_, deadline, c0, m0);
}

// With `handoff` the native rows stay selected, so the interpreter can pass over to them;
// otherwise they are taken away for this run and put back after it.
uint32_t game_interp::run(CpuState* cpu, uint32_t pc24, const RunOptions& options) {
  if (!options.handoff) cpu_select_interpreted_program();
  const uint32_t stop = options.stop_pc;
  // With stop_on_return the run ends once a return lifts the stack pointer above its value at
  // entry.
  const uint16_t exit_s = options.stop_on_return ? cpu->S : 0xFFFF;  // nothing returns above $FFFF
  const uint32_t r = interp_bridge_resume_task(cpu, pc24, exit_s, &stop, stop == kNoStop ? 0 : 1);
  if (!options.handoff) select_native_rows();
  return r;
}

// ---------------------------------------------------------------- [SECTION] comparisons

GuestState GameTest::capture() const {
  // Refresh time is kept as a figure of its own, so that compare_runs() can take it off the master
  // clock.
  GuestState g = guest_machine::capture(g_cpu);
  g.refresh = game_log::refresh_clocks;
  return g;
}

std::string GameTest::differs(const GuestState& a, const GuestState& b, bool ignore_master) {
  return guest_machine::differs(a, b, ignore_master);
}

::testing::AssertionResult GameTest::differential(const Call& call, const std::function<void()>& prepare,
                                                  int64_t native_master_offset) {
  return compare_runs(call, prepare, native_master_offset, false);
}

::testing::AssertionResult GameTest::alike(const Call& call, const std::function<void()>& prepare) {
  return compare_runs(call, prepare, 0, true);
}

::testing::AssertionResult GameTest::compare_runs(const Call& call, const std::function<void()>& prepare,
                                                  int64_t native_master_offset, bool same_writes) {
  // Both runs start from a fresh boot and the same `prepare`, which is called twice and has to set
  // up the same state each time.
  boot();
  prepare();
  const GuestResult native = run(call);
  const GuestState n = capture();
  // Copied now, because the second boot() empties the register log.
  const Writes native_writes = same_writes ? writes() : Writes{};
  Call interpreted = call;
  interpreted.native = nullptr;
  boot();
  prepare();
  const GuestResult interp = run(interpreted);
  const GuestState i = capture();

  std::ostringstream why;
  if (same_writes) {
    const Writes interpreted_writes = writes();
    const size_t common = std::min(native_writes.size(), interpreted_writes.size());
    // Reports the first differing write only, as one extra write shifts all that follow. A
    // difference in length is reported separately.
    for (size_t k = 0; k < common; k++)
      if (native_writes[k] != interpreted_writes[k]) {
        why << std::hex << "register write " << std::dec << k << std::hex << ": native $" << native_writes[k].first
            << " = $" << int(native_writes[k].second) << ", interpreted $" << interpreted_writes[k].first << " = $"
            << int(interpreted_writes[k].second) << std::dec << "\n";
        break;
      }
    if (native_writes.size() != interpreted_writes.size())
      why << "register writes: native " << native_writes.size() << ", interpreted " << interpreted_writes.size()
          << "\n";
  }
  if (native.result != 0 || native.yielded) why << "native run ended with " << native.result << "\n";
  if (interp.result != 0 || interp.yielded) why << "interpreted run ended with " << interp.result << "\n";
  const uint64_t native_master = n.master - n.refresh, interpreted_master = i.master - i.refresh;
  // The unsigned difference is read as signed: native 1000 and interpreted 1012 give -12, which
  // passes when the expected offset is -12.
  if (int64_t(native_master - interpreted_master) != native_master_offset)
    why << "master clock without refresh: native " << native_master << ", interpreted " << interpreted_master
        << " (native expected " << native_master_offset << " away)\n";
  // The master clock is left out here, since it was just compared with the expected offset and
  // without refresh.
  why << differs(n, i, true);
  if (why.str().empty()) return ::testing::AssertionSuccess();
  // Each value goes into the failure's message on its own stream: the
  // address is written out first.
  std::ostringstream entry;
  entry << std::hex << call.entry24;
  return ::testing::AssertionFailure() << "native and interpreted runs of $" << entry.str() << " differ:\n"
                                       << why.str();
}

std::set<uint32_t> GameTest::resumes_end_alike(
    const Call& call, const std::function<void()>& prepare,
    const std::function<std::vector<uint64_t>(uint64_t m0, uint64_t span)>& deadlines,
    const std::function<void(const GuestResult&)>& at_yield, const std::function<void(const GuestResult&)>& resumed) {
  // Runs the call once unbroken, then once per deadline on a new machine, and expects the same end
  // state each time. Deadlines are absolute master clocks. Returns the addresses at which the runs
  // yielded.
  std::set<uint32_t> at;
  boot();
  prepare();
  const uint64_t m0 = cpu().master_cycles;
  const GuestResult whole = run(call);
  EXPECT_EQ(whole.result, 0u);
  const GuestState end = capture();
  for (const uint64_t d : deadlines(m0, end.master - m0)) {
    // Deadline 0 would mean none.
    const uint64_t deadline = std::max<uint64_t>(1, d);
    SCOPED_TRACE(testing::Message() << "deadline " << deadline);
    boot();
    prepare();
    Call c = call;
    c.deadline = deadline;
    const GuestResult first = run(c);
    if (!first.yielded) {  // the deadline fell after the last poll
      EXPECT_EQ(differs(capture(), end), "");
      continue;
    }
    at.insert(first.resume_pc);
    if (at_yield) at_yield(first);
    // No deadline is given, so the rest is expected to run to its return in one go.
    const GuestResult rest = resume();
    EXPECT_FALSE(rest.yielded);
    EXPECT_EQ(rest.result, 0u);
    EXPECT_EQ(differs(capture(), end), "") << "resumed at $" << std::hex << first.resume_pc;
    if (resumed) resumed(first);
  }
  return at;
}

std::set<uint32_t> GameTest::yields_end_alike(const Call& call, const std::function<void()>& prepare, int tries,
                                             const std::function<void(const GuestResult&)>& at_yield) {
  return resumes_end_alike(
      call, prepare,
      [tries](uint64_t m0, uint64_t span) {
        std::vector<uint64_t> v;
        // Spreads the deadlines evenly from the start, leaving out the end: start 1000, span 300
        // and 3 tries give 1000, 1100 and 1200.
        for (int i = 0; i < tries; i++) v.push_back(m0 + span * uint64_t(i) / uint64_t(tries));
        return v;
      },
      at_yield);
}

// These deadlines are master clocks as they stand, not offsets from the start of the call;
// deadlines_between() takes offsets.
std::set<uint32_t> GameTest::yields_end_alike(const Call& call, const std::function<void()>& prepare,
                                             const std::vector<uint64_t>& deadlines,
                                             const std::function<void(const GuestResult&)>& at_yield,
                                             const std::function<void(const GuestResult&)>& resumed) {
  return resumes_end_alike(
      call, prepare, [&](uint64_t, uint64_t) { return deadlines; }, at_yield, resumed);
}

std::set<uint32_t> GameTest::deadlines_between(const Call& call, const std::function<void()>& prepare,
                                               uint64_t from, uint64_t to, uint64_t step,
                                               const std::function<void(const GuestResult&)>& at_yield,
                                               const std::function<void(const GuestResult&)>& resumed) {
  return resumes_end_alike(
      call, prepare,
      [=](uint64_t m0, uint64_t) {
        std::vector<uint64_t> v;
        // `to` itself is left out: from 0, to 10, step 4 gives offsets 0, 4 and 8. The step must
        // not be 0, or the loop would not end.
        for (uint64_t d = from; d < to; d += step) v.push_back(m0 + d);
        return v;
      },
      at_yield, resumed);
}

// ---------------------------------------------------------------- [SECTION] every row of a family

uint8_t GameTest::return_frame(uint32_t addr24, bool m8, bool x8) {
  if (image_.empty()) image_ = rom_.build();
  // The bytes in order from the row, into forward jumps and branches; a
  // jump back (a loop) goes on with the bytes behind it.
  uint32_t pc = addr24;
  // The widths are followed through REP and SEP because the length of an immediate operand depends
  // on them; a wrong width would put the walk in the middle of an instruction.
  bool m = m8, x = x8;
  std::set<uint32_t> seen;
  for (int step = 0; step < 1024; step++) {
    if ((pc & 0xFFFF) < 0x8000 || (pc >> 16 & 0x7F) >= 0x40) return 2;  // not in the cartridge's LoROM code
    const size_t offset = rom_.file_offset(pc);
    // Four bytes are needed because the longest instruction, such as JML, has that many.
    if (offset + 4 > image_.size()) return 2;
    seen.insert(pc);
    const uint8_t* op = &image_[offset];
    const uint32_t bank = pc & 0xFF0000;
    const uint32_t next = bank | uint16_t(pc + kit_op_cost(op, m, x).bytes);
    uint32_t target = 0;
    switch (op[0]) {
      case 0x60: return 2;  // RTS
      case 0x6B: return 3;  // RTL
      case 0x40: return 2;  // RTI: an interrupt entry (a test says how it is entered)
      case 0x4C: target = bank | op[1] | op[2] << 8; break;                          // JMP abs
      case 0x5C: target = uint32_t(op[1] | op[2] << 8 | op[3] << 16); break;         // JML long
      case 0x80: target = bank | uint16_t(pc + 2 + int8_t(op[1])); break;            // BRA
      case 0x82: target = bank | uint16_t(pc + 3 + int16_t(op[1] | op[2] << 8)); break;  // BRL
      case 0xC2:  // REP
        if (op[1] & 0x20) m = false;
        if (op[1] & 0x10) x = false;
        break;
      case 0xE2:  // SEP
        if (op[1] & 0x20) m = true;
        if (op[1] & 0x10) x = true;
        break;
      default: break;
    }
    // A target is followed when it is new and lies ahead or in another bank. BRA with operand $05
    // at $8010 leads to $8017; with $FE it points at itself, so the walk goes on at $8012.
    // Conditional branches and calls set no target and are stepped over.
    pc = target && !seen.count(target) && (target > pc || target >> 16 != pc >> 16) ? target : next;
  }
  // Reached when 1024 instructions show no return; a near return is assumed.
  return 2;
}

namespace {
// The clock at which an interpreted run first reached each probed address.
std::map<uint32_t, uint64_t> s_probe_clocks;
// emplace() leaves an existing entry alone, so a row passed many times keeps its first clock.
void note_probe(CpuState* cpu, uint32_t pc24) { s_probe_clocks.emplace(pc24 & 0xFFFFFF, cpu->master_cycles); }
}  // namespace

// Checks a routine against its own unbroken run in two ways: one run broken at as many places as
// possible, then a separate run for each listed row, broken at the clock where the interpreter
// first got there.
GameTest::RowYields GameTest::every_block_alike(const Call& call, const std::function<void()>& prepare,
                                                const std::vector<uint32_t>& rows_within, bool every_pass) {
  // Past this many yields the chained run goes on to its end unbroken.
  constexpr size_t kChainYields = 3000;
  // After a yield at a place yielded at before, the next deadline doubles
  // its distance up to this (a wait's loop, an interpreted stretch that
  // stops at every instruction); a new place starts again at the next clock.
  constexpr uint64_t kLongestStep = 512;
  RowYields at;
  boot();
  prepare();
  const uint64_t m0 = g_cpu.master_cycles;
  Call whole_call = call;
  whole_call.deadline = 0;
  const GuestResult whole = run(whole_call);
  EXPECT_EQ(whole.result, 0u) << "the unbroken run";
  const GuestState end = capture();

  // One run yielding at every block: each yield resumed with a deadline at
  // the next clock.
  boot();
  prepare();
  Call chained = call;
  // The starting clock as deadline has already passed when the run begins, so the routine yields
  // at its first poll. The 1 guards against a start at clock 0, since deadline 0 means none.
  chained.deadline = std::max<uint64_t>(1, m0);
  GuestResult r = run(chained);
  size_t yields = 0;
  uint64_t step = 1;
  while (r.yielded) {
    const bool first_time = at.insert(r.resume_pc).second;
    // Repeated yields at known places are spaced 2, 4, 8 and so on up to 512 clocks, which keeps a
    // long wait from using up the yields; with every_pass the step stays 1.
    step = first_time || every_pass ? 1 : std::min(2 * step, kLongestStep);
    // The 3000th yield is resumed with deadline 0, so the chain stops forcing yields there and the
    // run can finish.
    r = resume(++yields < kChainYields ? g_cpu.master_cycles + step : 0);
  }
  at.yields = yields;
  EXPECT_EQ(r.result, 0u) << "the run with a yield at every block";
  EXPECT_EQ(differs(capture(), end), "") << "after a yield at every block (" << yields << " yields)";

  // Each row within the body alone: the interpreter on the same bytes says
  // when the run first gets there; a deadline then yields there and the
  // rest of the run enters through that row.
  if (rows_within.empty()) return at;
  boot();
  prepare();
  s_probe_clocks.clear();
  // begin_call() hooks these addresses for the next run; they are cleared right after it, so the
  // runs with deadlines carry no probes.
  probes_ = rows_within;
  Call interpreted = whole_call;
  interpreted.native = nullptr;
  run(interpreted);
  probes_.clear();
  const std::map<uint32_t, uint64_t> clocks = s_probe_clocks;
  // A row the interpreted run never reached has no clock and is not tried.
  for (const auto& [pc, clock] : clocks) {
    SCOPED_TRACE(testing::Message() << "a deadline at the row $" << std::hex << pc << std::dec << ", clock " << clock);
    boot();
    prepare();
    Call one = call;
    one.deadline = std::max<uint64_t>(1, clock);
    const GuestResult first = run(one);
    if (first.yielded) {
      at.insert(first.resume_pc);
      const GuestResult rest = resume();
      EXPECT_FALSE(rest.yielded);
      EXPECT_EQ(rest.result, 0u);
    } else {
      // The deadline may fall after the last poll; the run must then have returned normally, and
      // its end state is still compared below.
      EXPECT_EQ(first.result, 0u);
    }
    EXPECT_EQ(differs(capture(), end), "") << "resumed at $" << std::hex << first.resume_pc;
  }
  return at;
}

// Checks each row once for every register width it is meant for, against the interpreter, with
// deadlines, or both. The yields of all widths are merged under the row's name.
std::map<std::string, GameTest::RowYields, std::less<>> GameTest::rows_alike(const std::vector<FamilyRow>& rows,
                                                                            const RowChecks& checks) {
  std::map<std::string, RowYields, std::less<>> yields;
  EXPECT_FALSE(rows.empty()) << "no rows to check";
  for (const FamilyRow& row : rows) {
    for (int v = 0; v < 4; v++) {
      // Bit v of `mx` stands for one pair of widths: bit 1 of v is m8, bit 0 is x8. With mx = $A,
      // v is 1 (16-bit A, 8-bit index) and 3 (both 8-bit).
      if (!(row.mx >> v & 1)) continue;
      const bool m8 = v >> 1 & 1, x8 = v & 1;
      SCOPED_TRACE(testing::Message() << "row " << row.name << " at $" << std::hex << row.addr24 << ", m" << m8
                                      << "x" << x8);
      const RowRun each{row, m8, x8};
      auto prepare = [&] {
        widths(m8, x8);
        if (checks.prepare) checks.prepare(each);
        // Set again because the row's own preparation may have changed the widths; the call has to
        // start with those being checked.
        widths(m8, x8);
      };
      const uint8_t frame = checks.frame ? checks.frame(row) : return_frame(row.addr24, m8, x8);
      const Call call{row.addr24, row.native(), frame, 0, row.resume};
      if (checks.against_interpreter) {
        EXPECT_TRUE(compare_runs(call, prepare, checks.native_master_offset, checks.same_writes));
      }
      // Resume rows get no deadline sweep of their own: they are entered in the middle of a body,
      // and are reached through the sweep of the row that starts it.
      if (checks.deadlines && !row.resume) {
        std::vector<uint32_t> within;  // the other rows of the body, in this bank
        for (const FamilyRow& other : row.family ? *row.family : rows)
          if (other.body == row.body && other.resume && other.addr24 >> 16 == row.addr24 >> 16)
            within.push_back(other.addr24);
        const RowYields at = every_block_alike(call, prepare, within, checks.every_pass);
        // Creates the entry even when nothing yielded, so a row checked without a single yield can
        // be told from one not checked.
        RowYields& all = yields[std::string(row.name)];
        all.insert(at.begin(), at.end());
        all.yields += at.yields;
      }
    }
  }
  return yields;
}
