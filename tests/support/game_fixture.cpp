// The game-routine fixture (see game_fixture.h).
//
// Index:
//   [SECTION] set-up and the machine
//   [SECTION] registers and memory
//   [SECTION] calls
//   [SECTION] comparisons
#include "tests/support/game_fixture.h"

#include <cstring>
#include <sstream>

#include "game/module.h"
#include "runtime/common_cpu_infra.h"
#include "runtime/interp_bridge.h"
#include "runtime/program_module.h"
#include "runtime/recomp_hw.h"
#include "snes/cart.h"
#include "snes/ppu.h"
#include "snes/snes.h"
#include "snes/snes_other.h"

// ---------------------------------------------------------------- [SECTION] set-up and the machine

namespace {

uint8_t bus_cart_read(void* cart, uint8_t bank, uint16_t offset) {
  return cart_read(static_cast<Cart*>(cart), bank, offset);
}
void bus_cart_write(void* cart, uint8_t bank, uint16_t offset, uint8_t value) {
  cart_write(static_cast<Cart*>(cart), bank, offset, value);
}
const uint8_t* bus_cart_rom_ptr(void* cart, uint8_t bank, uint16_t offset) {
  return cart_getRomPtr(static_cast<Cart*>(cart), bank, offset);
}
uint8_t bus_read_reg(void* snes, uint16_t address) { return snes_readReg(static_cast<Snes*>(snes), address); }
void bus_write_reg(void* snes, uint16_t address, uint8_t value) {
  snes_writeReg(static_cast<Snes*>(snes), address, value);
}

// A general DMA's time goes on the guest clock, and the beam follows.
void charge_master_cycles(Snes* snes, uint64_t clocks) {
  g_cpu.master_cycles += clocks;
  snes_sync_master_clock(snes, g_cpu.master_cycles);
}

void scheduler(bool on, uint64_t deadline) {
  s_lle_sched_depth = on ? 1 : 0;
  s_interp_bounce_owner_depth = on ? 1 : 0;
  s_interp_owner_is_scheduler = on ? 1 : 0;
  s_interp_bounce_recomp_base = -1;
  interp_bridge_set_master_deadline(on ? deadline : 0);
}

}  // namespace

GameTest::GameTest() : rom_(RomBuilder::LoROM, kRomSize) { rom_.title("CYCLOVANE TEST").sram_kb(8); }

GameTest::~GameTest() { free_machine(); }

void GameTest::SetUp() {
  std::memset(g_ram, 0, sizeof g_ram);
  cpu_state_init(&g_cpu, g_ram);
  cpu_bus_connect(nullptr);
  cpu_set_stage_window_store_hook(nullptr);
  g_memsel = 0;
  g_sram = nullptr;
  g_sram_size = 0;
  recomp_protocol_frame_start();
  g_last_recomp_func = "(none)";
  interp_bridge_sched_reset();
  cpu_dispatch_reset_stats();
  snes_program_module_select(nullptr);  // the built-in table: the game's
  game_doubles::reset();
  game_interp::reset();
  ASSERT_EQ(g_program_module.dispatch_table, g_dispatch_table) << "the game's program module is not linked";
}

void GameTest::TearDown() {
  free_machine();
  interp_bridge_sched_reset();
}

Asm816Program GameTest::code(uint32_t addr24, std::string_view text, Asm816Options options) {
  Asm816Program p = asm816_assemble(text, addr24, options);
  if (!p.ok()) {
    ADD_FAILURE() << "assembling at $" << std::hex << addr24 << ": " << p.error;
    return p;
  }
  p.write([this](uint32_t addr, uint8_t v) { rom_.put8(addr, v); });
  image_.clear();
  return p;
}

void GameTest::free_machine() {
  if (!machine_) return;
  cpu_bus_connect(nullptr);
  snes_set_master_clock_charge_hook(nullptr);
  snes_free(machine_);
  machine_ = nullptr;
  g_snes = nullptr;
  g_ppu = nullptr;
  g_sram = nullptr;
  g_sram_size = 0;
}

void GameTest::boot() {
  free_machine();
  if (image_.empty()) image_ = rom_.build();
  std::memset(g_ram, 0, sizeof g_ram);
  machine_ = snes_init(g_ram);
  ASSERT_NE(machine_, nullptr);
  g_snes = machine_;
  g_ppu = machine_->ppu;
  snes_set_raster_irq_beam_enabled(1);
  snes_set_beam_clock_driven(1);
  snes_beam_hold(0);
  snes_set_wram_write_log_hook(nullptr);
  snes_set_master_clock_charge_hook(charge_master_cycles);
  testing::internal::CaptureStdout();  // the loader's line about the cartridge
  const bool loaded = snes_loadRom(machine_, image_.data(), image_.size());
  const std::string loader_says = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(loaded) << loader_says;
  snes_reset(machine_, 1);
  snes_set_hdma_beam_enabled(machine_, 1);

  Cart* cart = machine_->cart;
  RecompBusBackend bus{};
  bus.snes = machine_;
  bus.cart = cart;
  bus.board = cart->kind;
  bus.cpu_bus_addr = &cart->cpu_bus_addr;
  bus.cart_read = bus_cart_read;
  bus.cart_write = bus_cart_write;
  bus.cart_rom_ptr = bus_cart_rom_ptr;
  bus.rom = cart->rom;
  bus.rom_size = cart->rom_size;
  bus.read_internal_reg = bus_read_reg;
  bus.write_internal_reg = bus_write_reg;
  cpu_bus_connect(&bus);
  g_sram = cart->sram;
  g_sram_size = cart->sram_size;

  cpu_state_init(&g_cpu, g_ram);
  g_cpu.e = 0;
  g_memsel = 0;
  recomp_protocol_frame_start();
  interp_bridge_sched_reset();
  game_doubles::reset();
  game_interp::reset();
  resume_pc_ = 0;
}

// ---------------------------------------------------------------- [SECTION] registers and memory

void GameTest::set_p(uint8_t p) {
  if (g_cpu.e) p |= 0x30;
  g_cpu.P = p;
  cpu_p_to_mirrors(&g_cpu);
  if (g_cpu.x) {
    g_cpu.X &= 0xFF;
    g_cpu.Y &= 0xFF;
  }
}

void GameTest::widths(bool m8, bool x8) {
  set_p(uint8_t((g_cpu.P & ~0x30) | (m8 ? 0x20 : 0) | (x8 ? 0x10 : 0)));
}

uint16_t GameTest::wram16(uint32_t offset) const {
  return uint16_t(g_ram[offset & 0x1FFFF] | g_ram[(offset + 1) & 0x1FFFF] << 8);
}

void GameTest::poke(uint32_t offset, std::initializer_list<uint8_t> bytes) {
  for (uint8_t b : bytes) g_ram[offset++ & 0x1FFFF] = b;
}

uint16_t GameTest::vram(uint16_t word) const { return g_ppu->vram[word & 0x7FFF]; }
uint16_t GameTest::cgram(uint8_t color) const { return g_ppu->cgram[color]; }
uint8_t GameTest::oam_byte(uint16_t index) const {
  if (index >= 512) return g_ppu->oam_high[(index - 512) & 31];
  return uint8_t(g_ppu->oam[index >> 1] >> (8 * (index & 1)));
}

std::vector<game_doubles::RegAccess> GameTest::writes_to(uint16_t address) const {
  std::vector<game_doubles::RegAccess> out;
  for (const auto& a : reg_log())
    if (a.kind == 'w' && a.address == address) out.push_back(a);
  return out;
}

uint64_t GameTest::frame_of(uint64_t master) { return master / kSnesClocksPerFrame; }
uint32_t GameTest::line_of(uint64_t master) { return uint32_t(master % kSnesClocksPerFrame / kSnesClocksPerLine); }

// ---------------------------------------------------------------- [SECTION] calls

void GameTest::begin_call(const Call& call) {
  const uint8_t entry_bank = uint8_t(call.entry24 >> 16);
  const uint16_t ret = uint16_t(kSentinel - 1);  // the return adds one
  uint16_t& s = g_cpu.S;
  if (call.frame == 3) {
    sentinel24_ = kSentinel;  // a long call from bank $00
    g_ram[s--] = 0x00;
  } else {
    sentinel24_ = uint32_t(entry_bank) << 16 | kSentinel;
  }
  g_ram[s--] = uint8_t(ret >> 8);
  g_ram[s--] = uint8_t(ret);
  g_cpu.PB = entry_bank;
  g_cpu.host_return_valid = call.resume_point ? 0 : call.frame;
  scheduler(call.deadline != 0, call.deadline);
}

GuestResult GameTest::finish(RoutineResult r, uint64_t cycles0, uint64_t master0) {
  GuestResult out;
  out.result = r;
  if (s_lle_unwind_active) {
    out.yielded = true;
    out.resume_pc = resume_pc_ = s_lle_unwind_pc24;
    s_lle_unwind_active = 0;
  } else if (r == 0) {
    g_cpu.PB = uint8_t(sentinel24_ >> 16);  // the caller's bank, as its call restores it
  }
  scheduler(false, 0);
  out.cycles = g_cpu.cycles - cycles0;
  out.master = g_cpu.master_cycles - master0;
  check_clean_protocol("after the call");
  return out;
}

void GameTest::check_clean_protocol(const char* where) {
  EXPECT_EQ(g_recomp_stack_top, 0) << "shadow frames left " << where << " (top: " << g_last_recomp_func << ")";
  EXPECT_EQ(g_tailcall_context_valid, 0) << "a tail-call context left armed " << where;
  EXPECT_EQ(s_interp_bridge_depth, 0) << "interpreter runs left open " << where;
  EXPECT_EQ(game_interp::troubled_runs(), 0) << "an interpreter run ran away or lost its way " << where;
}

GuestResult GameTest::run(const Call& call) {
  const uint64_t c0 = g_cpu.cycles, m0 = g_cpu.master_cycles;
  begin_call(call);
  RoutineResult r;
  if (call.native) {
    r = call.native(&g_cpu);
  } else {
    game_interp::RunOptions o;
    o.stop_pc = sentinel24_;
    o.stop_on_return = false;
    o.handoff = false;
    r = game_interp::run(&g_cpu, call.entry24, o).result;
  }
  return finish(r, c0, m0);
}

GuestResult GameTest::resume(uint64_t deadline) {
  const uint64_t c0 = g_cpu.cycles, m0 = g_cpu.master_cycles;
  scheduler(true, deadline);
  game_interp::RunOptions o;
  o.stop_pc = sentinel24_;
  o.stop_on_return = false;
  o.handoff = true;
  const RoutineResult r = game_interp::run(&g_cpu, resume_pc_, o).result;
  return finish(r, c0, m0);
}

// ---------------------------------------------------------------- [SECTION] comparisons

GuestState GameTest::capture() const {
  GuestState g;
  const CpuState& c = g_cpu;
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
  g.wram.assign(g_ram, g_ram + kWorkRamSize);
  if (g_sram) g.sram.assign(g_sram, g_sram + g_sram_size);
  if (g_ppu) {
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
  if (a.size() != b.size()) {
    out << name << ": sizes " << a.size() << " and " << b.size() << "\n";
    return;
  }
  int shown = 0;
  for (size_t i = 0; i < a.size() && shown < 8; i++) {
    if (a[i] == b[i]) continue;
    out << name << "[$" << std::hex << i << "]: $" << uint32_t(a[i]) << " vs $" << uint32_t(b[i]) << std::dec << "\n";
    shown++;
  }
}

}  // namespace

std::string GameTest::differs(const GuestState& a, const GuestState& b, bool ignore_master) {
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
  if (!ignore_master) field("master clock", a.master, b.master);
  compare_memory(out, "wram", a.wram, b.wram);
  compare_memory(out, "sram", a.sram, b.sram);
  compare_memory(out, "vram", a.vram, b.vram);
  compare_memory(out, "cgram", a.cgram, b.cgram);
  compare_memory(out, "oam", a.oam, b.oam);
  compare_memory(out, "oam high", a.oam_high, b.oam_high);
  return out.str();
}

::testing::AssertionResult GameTest::differential(const Call& call, const std::function<void()>& prepare,
                                                  int64_t native_master_offset) {
  boot();
  prepare();
  const GuestResult native = run(call);
  const GuestState n = capture();
  Call interpreted = call;
  interpreted.native = nullptr;
  boot();
  prepare();
  const GuestResult interp = run(interpreted);
  const GuestState i = capture();

  std::ostringstream why;
  if (native.result != 0 || native.yielded) why << "native run ended with " << native.result << "\n";
  if (interp.result != 0 || interp.yielded) why << "interpreted run ended with " << interp.result << "\n";
  if (int64_t(n.master - i.master) != native_master_offset)
    why << "master clock: native " << n.master << ", interpreted " << i.master << " (native expected "
        << native_master_offset << " away)\n";
  why << differs(n, i, true);
  if (why.str().empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "native and interpreted runs of $" << std::hex << call.entry24
                                       << " differ:\n"
                                       << why.str();
}
