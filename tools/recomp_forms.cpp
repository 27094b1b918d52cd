// The bench of the instruction forms (see recomp_forms.h).
//
// The register layer, the frame watchdog, the refresh charge and the
// fallbacks that take a jump or return out of native code are reached
// through the linker (tools/recomp_forms.cmake wraps them for every program
// that links the bench; the kit's own calls reach the same wraps, handed to
// it at set-up and by the bridge's runs): the registers answer from the
// bench's bytes, the watchdog and the refresh charge do nothing (a run's
// clocks are its blocks' and its accesses' alone), and a fallback whose
// target is one of the run's stops ends the run there.
#include "tools/recomp_forms.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "runtime/common_cpu_infra.h"
#include "runtime/interp_bridge.h"
#include "runtime/program_module.h"
#include "runtime/recomp_hw.h"

extern "C" {
uint8_t __wrap__Z14ReadRegOpenBusth(uint16_t address, uint8_t open_bus);
void __wrap__Z8WriteRegth(uint16_t address, uint8_t value);
uint16_t __wrap__Z11ReadRegWordt(uint16_t address);
void __wrap__Z12WriteRegWordtt(uint16_t address, uint16_t value);
void __wrap__Z13WatchdogCheckv();
}

namespace recomp_bench {

namespace {

constexpr uint32_t kSpace = 1u << 24;
constexpr uint16_t kRegBase = 0x2000, kRegEnd = 0x6000;

// A fixed pattern for the bytes nothing laid: no two neighbours alike, every
// value somewhere.
uint8_t pattern(uint32_t a) {
  uint32_t h = a * 0x9E3779B1u;
  h ^= h >> 15;
  h *= 0x85EBCA77u;
  return uint8_t(h >> 24);
}

struct Bench {
  bool started = false;
  bool rom_pages = false;           // a run learnt ROM pages (State::rom_pages)
  int other_cart = 0;               // another cartridge, connected for a moment to start them over
  std::vector<uint8_t> space;       // everything outside work RAM and the registers
  std::vector<bool> code;           // the forms' code bytes
  std::vector<uint8_t> regs;        // $2000-$5FFF
  std::vector<uint8_t> wram_base;   // work RAM before every run
  std::vector<uint8_t> space_base;  // for taking changed bytes back
  std::vector<uint32_t> space_dirty;
  std::vector<uint16_t> regs_dirty;
  std::vector<DispatchEntry> rows;
  std::vector<Access> log;
  std::vector<uint8_t> sram;  // save RAM of a state's LoROM board (State::save_ram)
  // The run under way.
  std::vector<uint32_t> stops;
  uint32_t entry = 0;
  uint32_t end = kNoEnd;
  bool refused = false;
  bool running = false;
};
Bench s_bench;
int s_cart;  // what the bus takes for its cartridge: any address

bool system_bank(uint8_t bank) { return !(bank & 0x40); }
bool wram_address(uint32_t a) {
  const uint8_t bank = uint8_t(a >> 16);
  return (bank & 0xFE) == 0x7E || (system_bank(bank) && uint16_t(a) < 0x2000);
}
bool register_address(uint32_t a) {
  const uint16_t o = uint16_t(a);
  return system_bank(uint8_t(a >> 16)) && o >= kRegBase && o < kRegEnd;
}
uint32_t wram_index(uint32_t a) {
  const uint8_t bank = uint8_t(a >> 16);
  return (bank & 0xFE) == 0x7E ? (uint32_t(bank & 1) << 16 | uint16_t(a)) : uint16_t(a);
}

void space_store(uint32_t a, uint8_t v) {
  Bench& b = s_bench;
  if (b.space[a] == v) return;
  b.space_dirty.push_back(a);
  b.space[a] = v;
}
void reg_store(uint16_t o, uint8_t v) {
  Bench& b = s_bench;
  const uint16_t i = uint16_t(o - kRegBase);
  if (b.regs[i] == v) return;
  b.regs_dirty.push_back(i);
  b.regs[i] = v;
}

void note(char kind, uint32_t a, uint8_t v) {
  Bench& b = s_bench;
  if (!b.running) return;
  if (kind == 'r' && b.code[a]) return;  // the interpreter's fetches
  b.log.push_back(Access{kind, a, v});
}

uint8_t cart_read(void*, uint8_t bank, uint16_t offset) {
  const uint32_t a = uint32_t(bank) << 16 | offset;
  const uint8_t v = s_bench.space[a];
  note('r', a, v);
  return v;
}
void cart_write(void*, uint8_t bank, uint16_t offset, uint8_t value) {
  const uint32_t a = uint32_t(bank) << 16 | offset;
  note('w', a, value);
  space_store(a, value);
}

// The save-RAM board's ROM: the forms' bytes where the cartridge maps its
// ROM, and the machine it stands for, which has nothing to catch up.
const uint8_t* space_rom_ptr(uint32_t address24) { return &s_bench.space[address24 & 0xFFFFFF]; }
void no_sync(void*, uint64_t) {}

bool at_stop(uint32_t target24) {
  for (uint32_t s : s_bench.stops)
    if ((s & 0x7FFFFF) == (target24 & 0x7FFFFF)) return true;
  return false;
}

void stop_hook(CpuState*, uint32_t pc24) {
  if (s_bench.end == kNoEnd) s_bench.end = pc24 & 0xFFFFFF;
}

// The interpreter from pc24 until one of the run's stops.
void interpret_to_stop(CpuState* cpu, uint32_t pc24) {
  interp_bridge_resume_task(cpu, pc24, 0xFFFF, s_bench.stops.data(), int(s_bench.stops.size()));
}

void take_back_memory() {
  Bench& b = s_bench;
  std::memcpy(g_ram, b.wram_base.data(), kWorkRamSize);
  written_mark_all(&g_wram_written);
  for (uint32_t a : b.space_dirty) b.space[a] = b.space_base[a];
  b.space_dirty.clear();
  for (uint16_t i : b.regs_dirty) b.regs[i] = pattern(0x01000000u | i);
  b.regs_dirty.clear();
}

}  // namespace

uint8_t peek(uint32_t a) {
  a &= 0xFFFFFF;
  if (wram_address(a)) return g_ram[wram_index(a)];
  if (register_address(a)) return s_bench.regs[uint16_t(a) - kRegBase];
  return s_bench.space[a];
}

bool code_byte(uint32_t a) { return s_bench.code[a & 0xFFFFFF]; }

uint32_t memory_key(uint32_t a) {
  a &= 0xFFFFFF;
  if (wram_address(a)) return 0x7E0000 | wram_index(a);
  if (register_address(a)) return uint16_t(a);
  return a;
}

namespace {
void poke(uint32_t a, uint8_t v) {
  a &= 0xFFFFFF;
  if (wram_address(a)) g_ram[wram_index(a)] = v;
  else if (register_address(a)) reg_store(uint16_t(a), v);
  else space_store(a, v);
}
}  // namespace

namespace {
// The usual board (the cartridge answers every address outside work RAM
// and the registers), or a LoROM board with save RAM whose ROM is the
// forms' bytes.
void connect_board(bool save_ram, bool rom_pages = false) {
  RecompBusBackend bus{};
  bus.cart = &s_cart;
  bus.board = save_ram ? kBoardLoRom : kBoardSuperFx;
  bus.cart_read = cart_read;
  bus.cart_write = cart_write;
  if (save_ram && rom_pages)
    bus.cart_rom_ptr = [](void*, uint8_t bank, uint16_t offset) -> const uint8_t* {
      return space_rom_ptr(uint32_t(bank) << 16 | offset);
    };
  if (save_ram) {
    bus.snes = &s_cart;  // save RAM answers only on a machine; nothing of it is reached
    bus.sync_machine = no_sync;
  }
  cpu_bus_connect(&bus);
  const KitMachineLinks links{__wrap__Z14ReadRegOpenBusth,       __wrap__Z8WriteRegth,
                              __wrap__Z11ReadRegWordt,           __wrap__Z12WriteRegWordtt,
                              save_ram ? space_rom_ptr : RomPtr, __wrap__Z13WatchdogCheckv};
  kit_link_machine(&links);
}
}  // namespace

void start() {
  Bench& b = s_bench;
  if (b.started) return;
  b.started = true;
  b.space.resize(kSpace);
  b.code.assign(kSpace, false);
  for (uint32_t a = 0; a < kSpace; a++) b.space[a] = pattern(a);
  for (size_t l = 0; l < kRecompListingCount; l++) {
    const KitListing& listing = *kRecompListings[l];
    for (size_t s = 0; s < listing.segment_count; s++) {
      const KitListingSegment& seg = listing.segments[s];
      for (uint32_t i = 0; i < seg.size; i++) {
        const uint32_t a = seg.origin + i;
        for (uint32_t copy : {a, a ^ 0x800000}) {
          b.space[copy] = seg.bytes[i];
          b.code[copy] = true;
        }
      }
    }
  }
  b.space_base = b.space;
  b.regs.resize(kRegEnd - kRegBase);
  for (uint32_t i = 0; i < b.regs.size(); i++) b.regs[i] = pattern(0x01000000u | i);
  b.wram_base.resize(kWorkRamSize);
  for (uint32_t i = 0; i < kWorkRamSize; i++) b.wram_base[i] = pattern(0x02000000u | i);

  // The dispatch table: every row of the forms' families.
  for (size_t f = 0; f < kRecompFamilyCount; f++) {
    const GameFamily& family = *kRecompFamilies[f];
    for (uint32_t i = 0; i < family.count; i++) {
      const GameEntry& e = family.entries[i];
      DispatchEntry row{e.pc24, {}, 0};
      for (int v = 0; v < 4; v++) row.variant[v] = e.variants->fn[v];
      b.rows.push_back(row);
    }
  }
  std::sort(b.rows.begin(), b.rows.end(), [](const DispatchEntry& x, const DispatchEntry& y) { return x.pc24 < y.pc24; });

  cpu_state_init(&g_cpu, g_ram);
  connect_board(false);
  g_memsel = 0;
  interp_bridge_sched_reset();
  interp_bridge_set_native_handoff(1);
  interp_bridge_set_pre_opcode_hook(0, nullptr);
  recomp_protocol_frame_start();
  std::memcpy(g_ram, b.wram_base.data(), kWorkRamSize);
  written_mark_all(&g_wram_written);
}

uint32_t entry24(const RecompForm& form, const State& state) {
  return state.fast ? form.entry24 | 0x800000 : form.entry24;
}

uint32_t sentinel24(const RecompForm& form, const State& state) {
  return (entry24(form, state) & 0xFF0000) | kRecompSentinel;
}

Outcome run(const RecompForm& form, const State& state, bool native) {
  start();
  Bench& b = s_bench;
  take_back_memory();
  if (b.rom_pages && !state.rom_pages) {
    // Pages another run learnt: forgotten (the bus starts them over for
    // another cartridge).
    RecompBusBackend other{};
    other.cart = &b.other_cart;
    cpu_bus_connect(&other);
    connect_board(false);
    b.rom_pages = false;
  }
  if (state.save_ram) {
    connect_board(true, state.rom_pages);
    b.rom_pages = b.rom_pages || state.rom_pages;
    b.sram.resize(state.save_ram);
    for (uint32_t i = 0; i < state.save_ram; i++) b.sram[i] = pattern(0x03000000u | i);
    set_save_ram(b.sram.data(), state.save_ram);
  }
  for (const State::Byte& byte : state.bytes) poke(byte.addr24, byte.value);
  // The run's own written marks from here (the memory laid before it marked every page).
  std::memset(g_wram_written.page, 0, sizeof g_wram_written.page);

  const uint32_t entry = entry24(form, state);
  b.stops.clear();
  // Stops are compared in the low 23 bits: a bank and its FastROM mirror
  // alike.
  for (size_t i = 0; i < form.stop_count; i++)
    b.stops.push_back(form.stops[i] == kRecompSentinel ? sentinel24(form, state) : form.stops[i]);
  if (state.called) b.stops.push_back(sentinel24(form, state));
  interp_bridge_set_pre_opcode_hook(0, nullptr);
  for (uint32_t s : b.stops) interp_bridge_add_pre_opcode_hook(s, stop_hook);

  CpuState& c = g_cpu;
  c.e = state.e;
  c.P = state.e      ? uint8_t(state.p | 0x30)
        : form.live ? state.p
                    : uint8_t((state.p & 0xCF) | (form.m8 ? 0x20 : 0) | (form.x8 ? 0x10 : 0));
  cpu_p_to_mirrors(&c);
  c.A = state.a;
  c.X = c.x ? uint8_t(state.x) : state.x;
  c.Y = c.x ? uint8_t(state.y) : state.y;
  c.S = state.e ? uint16_t(0x0100 | (state.s & 0xFF)) : state.s;
  c.D = state.d;
  c.DB = state.db;
  c.PB = uint8_t(entry >> 16);
  const std::string mn = kOp65816Table[form.opcode].mnemonic;
  // A return goes back through the frame the state laid (RTS, RTL: the
  // call's return kind); every other form is entered as a resume point (no
  // return kind: a body with one reads the frame its caller pushed, through
  // the bus where the stack lies outside low work RAM).
  c.host_return_valid = state.called ? 2 : form.shape != RecompShape::kReturn ? 0 : mn == "RTL" ? 3 : mn == "RTS" ? 2 : 0;
  c.open_bus = 0x5A;
  c.cycles = 0;
  c.master_cycles = state.master;
  c.block_start_master = state.master;
  g_memsel = state.memsel;
  recomp_protocol_frame_start();

  b.log.clear();
  b.end = kNoEnd;
  b.refused = false;
  b.entry = entry;
  b.running = true;
  Outcome o;
  if (native) {
    cpu_select_program(b.rows.data(), uint32_t(b.rows.size()), nullptr, 0);
    const uint64_t event_end = g_kit_next_event.end, event_line_end = g_kit_next_event.line_end;
    if (state.next_event) {
      g_kit_next_event.end = state.next_event;
      g_kit_next_event.line_end = 0;  // no quick step: the full one runs there
    }
    const RoutineVariants* v = state.fast && form.fast ? form.fast : form.slow;
    const RecompFunc fn = v->pick(&c);
    o.result = fn ? fn(&c) : interp_tier_dispatch(&c, entry);
    // A body that returned went back to the sentinel.
    if (b.end == kNoEnd && o.result == 0 && (form.shape == RecompShape::kReturn || state.called))
      b.end = sentinel24(form, state);
    if (state.next_event) {
      g_kit_next_event.end = event_end;
      g_kit_next_event.line_end = event_line_end;
    }
  } else {
    cpu_select_interpreted_program();
    interpret_to_stop(&c, entry);
  }
  b.running = false;
  o.refused_at_entry = b.refused;
  o.end24 = b.end;
  o.clean = g_recomp_stack_top == 0 && !g_bridge->tailcall_context_valid;
  recomp_protocol_frame_start();
  interp_bridge_set_pre_opcode_hook(0, nullptr);
  o.a = c.A;
  o.x = c.X;
  o.y = c.Y;
  o.s = c.S;
  o.d = c.D;
  o.db = c.DB;
  o.pb = c.PB;
  o.p = c.P;
  o.e = c.e;
  o.m = c.m;
  o.xf = c.x;
  o.flag_n = c.flag_n;
  o.flag_v = c.flag_v;
  o.flag_z = c.flag_z;
  o.flag_c = c.flag_c;
  o.flag_i = c.flag_i;
  o.flag_d = c.flag_d;
  o.open_bus = c.open_bus;
  o.memsel = g_memsel;
  o.cycles = c.cycles;
  o.master = c.master_cycles - state.master;
  o.wram.assign(g_ram, g_ram + kWorkRamSize);
  o.written.assign(g_wram_written.page, g_wram_written.page + kWrittenPages);
  o.accesses = b.log;
  if (state.save_ram) {
    o.sram = b.sram;
    set_save_ram(nullptr, 0);
    connect_board(false);
  }
  return o;
}

State state_of_case(const RecompForm& form, const cpu_vector_cases::Case& c) {
  State s;
  s.a = uint16_t(c.initial.a);
  s.x = uint16_t(c.initial.x);
  s.y = uint16_t(c.initial.y);
  s.s = uint16_t(c.initial.s);
  s.d = uint16_t(c.initial.d);
  s.db = uint8_t(c.initial.dbr);
  s.p = uint8_t(c.initial.p);
  s.e = c.initial.e != 0;
  s.master = 1000;
  const uint32_t pc = c.initial.pbr << 16 | c.initial.pc;
  for (const auto& [addr, value] : c.ram_in) {
    bool own = false;
    for (uint32_t k = 0; k < form.size; k++) own |= addr == ((pc & 0xFF0000) | uint16_t(pc + k));
    if (!own) s.bytes.push_back(State::Byte{addr, value});
  }
  return s;
}

const RecompForm* form_of_case(const cpu_vector_cases::Case& c) {
  const bool e = c.initial.e != 0;
  const bool m8 = e || (c.initial.p & 0x20), x8 = e || (c.initial.p & 0x10);
  const bool usual = !e && c.initial.d == 0 && !(c.initial.p & 0x08);
  const uint32_t pc = c.initial.pbr << 16 | c.initial.pc;
  auto byte_at = [&](uint32_t k) -> int {
    const uint32_t a = (pc & 0xFF0000) | uint16_t(pc + k);
    for (const auto& [addr, value] : c.ram_in)
      if (addr == a) return value;
    return -1;
  };
  for (size_t i = 0; i < kRecompFormCount; i++) {
    const RecompForm& f = kRecompForms[i];
    if (f.opcode != c.opcode || f.m8 != m8 || f.x8 != x8 || f.own || f.live || f.interrupt == usual) continue;
    if (f.shape != RecompShape::kPlain) continue;
    bool same = true;
    for (uint32_t k = 1; k < f.size; k++) same &= byte_at(k) == f.bytes[k];
    if (same) return &f;
  }
  return nullptr;
}

std::string differs(const Outcome& n, const Outcome& i) {
  std::ostringstream out;
  auto field = [&](const char* name, uint64_t a, uint64_t b) {
    if (a != b) out << name << ": native $" << std::hex << a << ", interpreted $" << b << std::dec << "\n";
  };
  if (n.end24 != i.end24) {
    out << "end: native ";
    if (n.end24 == kNoEnd) out << "none";
    else out << "$" << std::hex << n.end24 << std::dec;
    out << ", interpreted ";
    if (i.end24 == kNoEnd) out << "none";
    else out << "$" << std::hex << i.end24 << std::dec;
    out << "\n";
  }
  if (n.result != 0) out << "native result " << n.result << "\n";
  if (!n.clean) out << "native run left a shadow frame or a tail-call context\n";
  field("A", n.a, i.a);
  field("X", n.x, i.x);
  field("Y", n.y, i.y);
  field("S", n.s, i.s);
  field("D", n.d, i.d);
  field("DB", n.db, i.db);
  field("PB", n.pb, i.pb);
  field("P", n.p, i.p);
  field("e", n.e, i.e);
  field("m", n.m, i.m);
  field("x", n.xf, i.xf);
  field("N", n.flag_n, i.flag_n);
  field("V", n.flag_v, i.flag_v);
  field("Z", n.flag_z, i.flag_z);
  field("C", n.flag_c, i.flag_c);
  field("I", n.flag_i, i.flag_i);
  field("D flag", n.flag_d, i.flag_d);
  field("MEMSEL", n.memsel, i.memsel);
  field("cycles", n.cycles, i.cycles);
  field("master clocks", n.master, i.master);
  int shown = 0;
  for (size_t k = 0; k < n.wram.size() && k < i.wram.size() && shown < 6; k++) {
    if (n.wram[k] == i.wram[k]) continue;
    out << "work RAM $" << std::hex << (0x7E0000 + k) << ": native $" << int(n.wram[k]) << ", interpreted $"
        << int(i.wram[k]) << std::dec << "\n";
    shown++;
  }
  shown = 0;
  for (size_t k = 0; k < n.sram.size() && k < i.sram.size() && shown < 6; k++) {
    if (n.sram[k] == i.sram[k]) continue;
    out << "save RAM $" << std::hex << k << ": native $" << int(n.sram[k]) << ", interpreted $" << int(i.sram[k])
        << std::dec << "\n";
    shown++;
  }
  const size_t common = std::min(n.accesses.size(), i.accesses.size());
  for (size_t k = 0; k < common; k++) {
    const Access& a = n.accesses[k];
    const Access& b = i.accesses[k];
    if (a == b) continue;
    out << "access " << k << ": native " << a.kind << " $" << std::hex << a.addr24 << " = $" << int(a.value)
        << ", interpreted " << b.kind << " $" << b.addr24 << " = $" << int(b.value) << std::dec << "\n";
    break;
  }
  if (n.accesses.size() != i.accesses.size()) {
    out << "accesses outside work RAM: native " << n.accesses.size() << ", interpreted " << i.accesses.size();
    const std::vector<Access>& longer = n.accesses.size() > i.accesses.size() ? n.accesses : i.accesses;
    const Access& a = longer[common];
    out << " (the first extra: " << a.kind << " $" << std::hex << a.addr24 << " = $" << int(a.value) << std::dec
        << ")\n";
  }
  return out.str();
}

}  // namespace recomp_bench

// ---------------------------------------------------------------- the seams

using recomp_bench::s_bench;

extern "C" {

// The register layer: the bench's bytes, $2000-$20FF open bus; MEMSEL
// kept as the machine keeps it.
uint8_t __wrap__Z14ReadRegOpenBusth(uint16_t address, uint8_t open_bus) {
  const uint8_t v = address < 0x2100 ? open_bus : s_bench.regs[address - recomp_bench::kRegBase];
  recomp_bench::note('r', address, v);
  return v;
}
uint8_t __wrap__Z7ReadRegt(uint16_t address) { return __wrap__Z14ReadRegOpenBusth(address, g_cpu.open_bus); }
void __wrap__Z8WriteRegth(uint16_t address, uint8_t value) {
  recomp_bench::note('w', address, value);
  recomp_bench::reg_store(address, value);
  if (address == 0x420D) g_memsel = value & 1;
}
// Words as the machine's register layer takes them: two bytes, the second
// reading the first as its open bus; an APU port pair written high byte
// first (port n + 1 reaches the APU before port n).
uint16_t __wrap__Z11ReadRegWordt(uint16_t address) {
  const uint8_t lo = __wrap__Z14ReadRegOpenBusth(address, g_cpu.open_bus);
  g_cpu.open_bus = lo;
  const uint8_t hi = __wrap__Z14ReadRegOpenBusth(uint16_t(address + 1), lo);
  g_cpu.open_bus = hi;
  return uint16_t(hi << 8 | lo);
}
void __wrap__Z12WriteRegWordtt(uint16_t address, uint16_t value) {
  if (address >= 0x2140 && address < 0x2180) {
    __wrap__Z8WriteRegth(uint16_t(address + 1), uint8_t(value >> 8));
    __wrap__Z8WriteRegth(address, uint8_t(value));
    return;
  }
  __wrap__Z8WriteRegth(address, uint8_t(value));
  __wrap__Z8WriteRegth(uint16_t(address + 1), uint8_t(value >> 8));
}

// No watchdog and no refresh: a run's clocks are its own.
void __wrap__Z13WatchdogCheckv() {}
void __wrap__Z19snes_refresh_chargev() {}

// A jump out of native code to one of the run's stops ends the run; to
// anywhere else (a body that hands its entry or its rest to the
// interpreter) the interpreter goes on there until a stop.
RoutineResult __wrap__Z25interp_tier_dispatch_tailP8CpuStatejjth(CpuState* cpu, uint32_t target24, uint32_t site24,
                                                                 uint16_t entry_s, uint8_t hrv) {
  if (recomp_bench::at_stop(target24)) {
    if (s_bench.end == recomp_bench::kNoEnd) s_bench.end = target24 & 0xFFFFFF;
    return 0;
  }
  if ((target24 & 0x7FFFFF) == (s_bench.entry & 0x7FFFFF)) s_bench.refused = true;
  recomp_bench::interpret_to_stop(cpu, target24 & 0xFFFFFF);
  return 0;
}
RoutineResult __real__Z37interp_tier_dispatch_rewritten_returnP8CpuStatejj(CpuState* cpu, uint32_t target24,
                                                                          uint32_t site24);
RoutineResult __wrap__Z37interp_tier_dispatch_rewritten_returnP8CpuStatejj(CpuState* cpu, uint32_t target24,
                                                                          uint32_t site24) {
  if (!recomp_bench::at_stop(target24)) return __real__Z37interp_tier_dispatch_rewritten_returnP8CpuStatejj(cpu, target24, site24);
  if (s_bench.end == recomp_bench::kNoEnd) s_bench.end = target24 & 0xFFFFFF;
  return 0;
}
RoutineResult __real__Z34interp_tier_dispatch_popped_returnP8CpuStatejjt(CpuState* cpu, uint32_t target24,
                                                                        uint32_t site24, uint16_t s_after);
RoutineResult __wrap__Z34interp_tier_dispatch_popped_returnP8CpuStatejjt(CpuState* cpu, uint32_t target24,
                                                                        uint32_t site24, uint16_t s_after) {
  if (!recomp_bench::at_stop(target24))
    return __real__Z34interp_tier_dispatch_popped_returnP8CpuStatejjt(cpu, target24, site24, s_after);
  if (s_bench.end == recomp_bench::kNoEnd) s_bench.end = target24 & 0xFFFFFF;
  return 0;
}

}  // extern "C"
