// cpu_vectors: runs 65816 single-instruction vectors through the interpreter.
//
//   cpu_vectors <folder or file.json.gz>...
//
// Every `.json.gz` file found (folders are searched recursively, in name
// order) holds a JSON array of cases: the whole CPU state and the memory
// bytes before one instruction, the state and bytes after it, and the bus
// cycles it took. Each case runs as one step of a fresh interpreter record
// over a flat 16 MiB bus. The registers, every listed memory byte and the
// cycle count (the step's cycles against the number of bus cycles listed)
// are compared. One line is printed per failing case (its name and the first
// field that differs), one line per documented departure that matched
// cases, a coverage line naming the opcodes that have no vector file in
// either mode ("opcode files: 84 of 512 (...); none for ..."), and a last
// line "N passed, M failed".
//
// Exit status: 0 when every case passed, 1 when any failed or a file could
// not be read, 2 on bad usage, 77 when no vector file was found (the test
// data is not installed).
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/interp816.h"
#include "tools/cpu_vector_cases.h"

using cpu_vector_cases::Case;
using cpu_vector_cases::Regs;

namespace {

// ------------------------------------------------------------ the bus

struct FlatBus {
  std::vector<uint8_t> mem = std::vector<uint8_t>(1u << 24);
  std::vector<uint32_t> touched;  // bytes to clear before the next case

  void poke(uint32_t addr, uint8_t v) {
    mem[addr] = v;
    touched.push_back(addr);
  }
  void clear() {
    for (uint32_t a : touched) mem[a] = 0;
    touched.clear();
  }
  static uint8_t read(void* user, uint32_t addr) { return static_cast<FlatBus*>(user)->mem[addr & 0xFFFFFF]; }
  static void write(void* user, uint32_t addr, uint8_t v) { static_cast<FlatBus*>(user)->poke(addr & 0xFFFFFF, v); }
};

// ------------------------------------------------------------ one case

// Runs one case; returns an empty string when it passed, else the first
// differing field.
std::string run_case(const Case& c, FlatBus& bus) {
  bus.clear();
  for (auto& [addr, value] : c.ram_in) bus.poke(addr, value);

  Interp816State cpu{};
  cpu.user = &bus;
  cpu.read = FlatBus::read;
  cpu.write = FlatBus::write;
  cpu.brkReport = 0;
  // E first, then the registers, then P through the width rule, which puts
  // S into page 1 in emulation mode (the files leave its high byte random).
  cpu.e = uint8_t(c.initial.e);
  cpu.a = uint16_t(c.initial.a);
  cpu.x = uint16_t(c.initial.x);
  cpu.y = uint16_t(c.initial.y);
  cpu.sp = uint16_t(c.initial.s);
  cpu.pc = uint16_t(c.initial.pc);
  cpu.dp = uint16_t(c.initial.d);
  cpu.pb = uint8_t(c.initial.pbr);
  cpu.db = uint8_t(c.initial.dbr);
  interp816_setFlags(&cpu, uint8_t(c.initial.p));

  int cycles = interp816_runOpcode(&cpu);

  char msg[160];
  auto reg = [&](const char* field, uint32_t want, uint32_t got) {
    if (want == got) return false;
    std::snprintf(msg, sizeof msg, "%s: expected $%04X, got $%04X", field, want, got);
    return true;
  };
  const Regs& f = c.final;
  if (reg("pc", f.pc, cpu.pc) || reg("s", f.s, cpu.sp) || reg("p", f.p, interp816_getFlags(&cpu)) ||
      reg("a", f.a, cpu.a) || reg("x", f.x, cpu.x) || reg("y", f.y, cpu.y) || reg("dbr", f.dbr, cpu.db) ||
      reg("d", f.d, cpu.dp) || reg("pbr", f.pbr, cpu.pb) || reg("e", f.e, cpu.e))
    return msg;
  for (auto& [addr, value] : c.ram_out) {
    if (bus.mem[addr] != value) {
      std::snprintf(msg, sizeof msg, "ram[$%06X]: expected $%02X, got $%02X", addr, value, bus.mem[addr]);
      return msg;
    }
  }
  if (size_t(cycles) != c.cycles) {
    std::snprintf(msg, sizeof msg, "cycles: expected %zu, got %d", c.cycles, cycles);
    return msg;
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  FlatBus bus;
  return cpu_vector_cases::run_vector_files(
      "cpu_vectors", argc, argv, {}, [&](const Case& c, bool&) { return run_case(c, bus); }, {});
}
