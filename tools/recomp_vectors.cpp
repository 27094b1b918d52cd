// recomp_vectors: runs 65816 single-instruction vectors through the
// recompiler's code.
//
//   recomp_vectors <folder or file.json.gz>...
//
// The files are those cpu_vectors reads (tools/cpu_vector_cases.h). Each
// case runs, from its start, the instruction form the build recompiled for
// its opcode, widths and operand (tools/recomp_forms.h): natively, on the
// bench's bus without a machine, the form's code standing where the case's
// instruction stood. The registers (the program counter as the distance the
// instruction moved it), every listed memory byte and the cycle count are
// compared with the case's end.
//
// The forms are prebuilt: every body the bench runs is one the build wrote
// and compiled as it does the game's, with its flags, and nothing is
// compiled at run time (which would need the compiler and the build tree,
// and minutes per file). So a case runs where a form holds its instruction
// bytes: every instruction without an operand, immediates at the edges the
// forms are written with, memory operands at the forms' own ($F8, $1FF8,
// $7EFFF8); a case whose bytes no form holds, or whose memory the bus
// cannot hold apart (work RAM's mirrors, the registers of two banks, the
// forms' own code), is counted and left out. Control flow and returns take
// their targets from the forms' own layout and are left out too.
//
// Prints one line per failing case (its name and the first field that
// differs), one line per departure that matched cases, the vector files'
// coverage line, a line of the cases run and left out, and "N passed, M
// failed". Exit status: 0 when every case run passed (and one did), 1 when
// any failed or a file could not be read, 2 on bad usage, 77 when no vector
// file was found.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "runtime/opcode_table.h"
#include "tools/cpu_vector_cases.h"
#include "tools/recomp_forms.h"

using cpu_vector_cases::Case;

namespace {

enum class Left { kNoForm, kShared, kFlow };

// Why a case cannot run on the bench: its memory bytes land on one byte
// twice or on the forms' code.
bool memory_apart(const RecompForm& form, const Case& c) {
  std::map<uint32_t, uint32_t> at;
  const uint32_t pc = c.initial.pbr << 16 | c.initial.pc;
  for (const auto* list : {&c.ram_in, &c.ram_out})
    for (const auto& [addr, value] : *list) {
      bool own = false;
      for (uint32_t k = 0; k < form.size; k++) own |= addr == ((pc & 0xFF0000) | uint16_t(pc + k));
      if (own) continue;
      if (recomp_bench::code_byte(addr)) return false;
      const uint32_t key = recomp_bench::memory_key(addr);
      const auto [it, fresh] = at.emplace(key, addr);
      if (!fresh && it->second != addr) return false;
    }
  return true;
}

std::string run_case(const RecompForm& form, const Case& c) {
  const recomp_bench::State state = recomp_bench::state_of_case(form, c);
  const recomp_bench::Outcome o = recomp_bench::run(form, state, true);
  char msg[160];
  auto reg = [&](const char* field, uint32_t want, uint32_t got) {
    if (want == got) return false;
    std::snprintf(msg, sizeof msg, "%s: expected $%04X, got $%04X", field, want, got);
    return true;
  };
  const cpu_vector_cases::Regs& f = c.final;
  const uint32_t entry = recomp_bench::entry24(form, state);
  if (o.end24 == recomp_bench::kNoEnd) return "the form's code reached none of its stops";
  // The distance the instruction moved the program counter.
  const uint16_t moved = uint16_t(f.pc - c.initial.pc), went = uint16_t(o.end24 - entry);
  if (reg("pc", uint16_t(c.initial.pc + moved), uint16_t(c.initial.pc + went)) || reg("s", f.s, o.s) ||
      reg("p", f.p, o.p) || reg("a", f.a, o.a) || reg("x", f.x, o.x) || reg("y", f.y, o.y) ||
      reg("dbr", f.dbr, o.db) || reg("d", f.d, o.d) || reg("pbr", f.pbr - c.initial.pbr, o.pb - (entry >> 16)) ||
      reg("e", f.e, o.e))
    return msg;
  const uint32_t pc = c.initial.pbr << 16 | c.initial.pc;
  // PHK pushes the program bank, the form's where the case's code stood in
  // another: the byte it pushes is the form's bank.
  const uint32_t phk_slot = c.initial.e ? 0x0100 | (c.initial.s & 0xFF) : c.initial.s & 0xFFFF;
  for (const auto& [addr, value] : c.ram_out) {
    bool own = false;
    for (uint32_t k = 0; k < form.size; k++) own |= addr == ((pc & 0xFF0000) | uint16_t(pc + k));
    if (own) continue;
    const uint8_t got = recomp_bench::peek(addr);
    const uint8_t want = c.opcode == 0x4B && addr == phk_slot ? uint8_t(entry >> 16) : value;
    if (got != want) {
      std::snprintf(msg, sizeof msg, "ram[$%06X]: expected $%02X, got $%02X", addr, want, got);
      return msg;
    }
  }
  if (o.cycles != c.cycles) {
    std::snprintf(msg, sizeof msg, "cycles: expected %zu, got %llu", c.cycles, static_cast<unsigned long long>(o.cycles));
    return msg;
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  std::map<Left, long> left;
  return cpu_vector_cases::run_vector_files(
      "recomp_vectors", argc, argv, recomp_bench::start,
      [&](const Case& c, bool& left_out) -> std::string {
        const RecompForm* form = recomp_bench::form_of_case(c);
        const std::string mode = kOp65816Table[c.opcode].mode;
        const std::string mn = kOp65816Table[c.opcode].mnemonic;
        if (!form) {
          const bool flow = mode == "relative" || mode == "relative long" || mn == "JMP" || mn == "JML" ||
                            mn == "JSR" || mn == "JSL" || mn == "RTS" || mn == "RTL" || mn == "RTI";
          left[flow ? Left::kFlow : Left::kNoForm]++;
          left_out = true;
          return {};
        }
        if (!memory_apart(*form, c)) {
          left[Left::kShared]++;
          left_out = true;
          return {};
        }
        return run_case(*form, c);
      },
      [&] {
        std::printf("left out: %ld cases without a form of their bytes, %ld of control flow, %ld whose memory the "
                    "bus holds as one byte\n",
                    left[Left::kNoForm], left[Left::kFlow], left[Left::kShared]);
      });
}
