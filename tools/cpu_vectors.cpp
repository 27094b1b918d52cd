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
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "runtime/interp816.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

struct Regs {
  uint32_t pc = 0, s = 0, p = 0, a = 0, x = 0, y = 0, dbr = 0, d = 0, pbr = 0, e = 0;
};

struct Case {
  std::string name;
  uint8_t opcode = 0;
  Regs initial, final;
  std::vector<std::pair<uint32_t, uint8_t>> ram_in, ram_out;
  size_t cycles = 0;
};

// ------------------------------------------------------------ departures
//
// Cases where this CPU differs from the vectors on purpose. The generated
// routines make the same choices, and the two must agree instruction for
// instruction, so these stay. Each entry recognises the cases it touches
// and rewrites their expected outcome into what this CPU does; the case
// must then match that exactly, so a departure can neither hide another
// fault nor drift unnoticed.
struct Departure {
  const char* what;
  bool (*applies)(const Case&);
  void (*expect)(Case&);
  int matched = 0;
};

Departure g_departures[] = {
    // TXS and TCS move all 16 bits into S. The data sheet forces S into
    // page 1 in emulation mode; here the stack pointer takes the register
    // as it is (pushes and pulls still wrap inside page 1).
    {"TXS in emulation mode keeps the whole 16-bit X in S",
     [](const Case& c) { return c.opcode == 0x9A && c.initial.e == 1; },
     [](Case& c) { c.final.s = c.initial.x; }},
    {"TCS in emulation mode keeps the whole 16-bit A in S",
     [](const Case& c) { return c.opcode == 0x1B && c.initial.e == 1; },
     [](Case& c) { c.final.s = c.initial.a; }},
};

// ------------------------------------------------------------ loading

bool read_gzip(const fs::path& path, std::string& out, std::string& error) {
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) {
    error = "cannot open";
    return false;
  }
  char buf[1 << 16];
  for (;;) {
    int n = gzread(f, buf, sizeof buf);
    if (n < 0) {
      int code = 0;
      error = gzerror(f, &code);
      gzclose(f);
      return false;
    }
    if (n == 0) break;
    out.append(buf, size_t(n));
  }
  gzclose(f);
  return true;
}

Regs parse_regs(const json& j) {
  Regs r;
  r.pc = j.at("pc");
  r.s = j.at("s");
  r.p = j.at("p");
  r.a = j.at("a");
  r.x = j.at("x");
  r.y = j.at("y");
  r.dbr = j.at("dbr");
  r.d = j.at("d");
  r.pbr = j.at("pbr");
  r.e = j.at("e");
  return r;
}

std::vector<std::pair<uint32_t, uint8_t>> parse_ram(const json& j) {
  std::vector<std::pair<uint32_t, uint8_t>> out;
  for (const json& pair : j) out.emplace_back(uint32_t(pair.at(0)) & 0xFFFFFF, uint8_t(pair.at(1)));
  return out;
}

Case parse_case(const json& j) {
  Case c;
  c.name = j.at("name");
  c.initial = parse_regs(j.at("initial"));
  c.final = parse_regs(j.at("final"));
  c.ram_in = parse_ram(j.at("initial").at("ram"));
  c.ram_out = parse_ram(j.at("final").at("ram"));
  c.cycles = j.at("cycles").size();
  uint32_t at = (c.initial.pbr << 16) | c.initial.pc;
  for (auto& [addr, value] : c.ram_in)
    if (addr == at) c.opcode = value;
  return c;
}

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

void collect(const fs::path& p, std::vector<fs::path>& files) {
  std::error_code ec;
  if (fs::is_directory(p, ec)) {
    for (const auto& entry : fs::recursive_directory_iterator(p, ec))
      if (entry.is_regular_file() && entry.path().string().ends_with(".json.gz")) files.push_back(entry.path());
  } else if (fs::is_regular_file(p, ec)) {
    files.push_back(p);
  }
}

// Which of the 512 opcode files ("XX.e" emulation, "XX.n" native) are
// present, and the opcodes with neither, so the gap the vectors leave shows.
void report_coverage(const std::vector<fs::path>& files) {
  bool have[256][2] = {};
  for (const fs::path& f : files) {
    const std::string name = f.filename().string();  // "a9.n.json.gz"
    unsigned opcode = 0;
    char mode = 0;
    if (name.size() >= 4 && std::sscanf(name.c_str(), "%2x.%c", &opcode, &mode) == 2 && opcode < 256 &&
        (mode == 'e' || mode == 'n'))
      have[opcode][mode == 'n'] = true;
  }
  int count = 0, emulation = 0, native = 0;
  std::string none;
  int none_count = 0;
  for (int op = 0; op < 256; op++) {
    emulation += have[op][0];
    native += have[op][1];
    if (!have[op][0] && !have[op][1]) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02X", op);
      none += none.empty() ? "" : " ";
      none += hex;
      none_count++;
    }
  }
  count = emulation + native;
  std::printf("opcode files: %d of 512 (%d emulation, %d native); %d opcodes have none: %s\n", count, emulation,
              native, none_count, none.empty() ? "-" : none.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: cpu_vectors <folder or file.json.gz>...\n");
    return 2;
  }
  std::vector<fs::path> files;
  for (int i = 1; i < argc; i++) {
    size_t before = files.size();
    collect(argv[i], files);
    std::sort(files.begin() + long(before), files.end());
  }
  if (files.empty()) {
    std::printf("cpu_vectors: no .json.gz vector files under the given paths; skipped (looked in");
    for (int i = 1; i < argc; i++) std::printf(" %s", argv[i]);
    std::printf(")\n");
    return 77;
  }

  report_coverage(files);
  FlatBus bus;
  long passed = 0, failed = 0;
  for (const fs::path& file : files) {
    std::string text, error;
    json cases;
    if (read_gzip(file, text, error)) {
      cases = json::parse(text, nullptr, false);
      if (cases.is_discarded() || !cases.is_array()) error = "not a JSON array of cases";
    }
    if (!error.empty()) {
      std::printf("%s: %s\n", file.c_str(), error.c_str());
      failed++;
      continue;
    }
    for (const json& j : cases) {
      Case c;
      try {
        c = parse_case(j);
      } catch (const json::exception& ex) {
        std::printf("%s: malformed case: %s\n", file.c_str(), ex.what());
        failed++;
        continue;
      }
      for (Departure& d : g_departures) {
        if (d.applies(c)) {
          d.expect(c);
          d.matched++;
        }
      }
      std::string diff = run_case(c, bus);
      if (diff.empty()) {
        passed++;
      } else {
        std::printf("%s: %s\n", c.name.c_str(), diff.c_str());
        failed++;
      }
    }
  }
  for (const Departure& d : g_departures)
    if (d.matched) std::printf("departure: %s (%d cases)\n", d.what, d.matched);
  std::printf("%ld passed, %ld failed\n", passed, failed);
  return failed == 0 && passed > 0 ? 0 : 1;
}
