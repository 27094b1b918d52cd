// 65816 vector files (see cpu_vector_cases.h).
#include "tools/cpu_vector_cases.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace cpu_vector_cases {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Appends the unpacked bytes to out in chunks of up to 64 KiB. gzread returns 0 at the end of the
// data and a negative number on an error; bytes appended before an error stay in out.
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
      // The message belongs to the open gzFile, so it is copied into error before gzclose frees
      // it.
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

// at() throws a json::exception for a missing key or a wrong type; read_cases catches it and drops
// just that case.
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
  // Cut to 24 bits, so an address can index a flat 16 MiB memory without another check.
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
  // The instruction's full address: pbr $12 and pc $3456 give $123456. The opcode is the ram_in
  // byte listed there; it stays 0 when none is listed, and the last one wins if several are.
  uint32_t at = (c.initial.pbr << 16) | c.initial.pc;
  for (auto& [addr, value] : c.ram_in)
    if (addr == at) c.opcode = value;
  return c;
}

}  // namespace

std::vector<Departure>& departures() {
  // One list for the whole process, handed out by reference, so the matched counts add up over all
  // files until the run prints them.
  static std::vector<Departure> d = {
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
  return d;
}

// Rewrites c.final in place and counts the match, so calling it twice on a case would count that
// case twice.
void apply_departures(Case& c) {
  for (Departure& d : departures()) {
    if (d.applies(c)) {
      d.expect(c);
      d.matched++;
    }
  }
}

// The error_code overloads make a path that doesn't exist add nothing instead of throwing. A file
// named directly is taken whatever its suffix.
void collect(const fs::path& p, std::vector<fs::path>& files) {
  std::error_code ec;
  const size_t before = files.size();
  if (fs::is_directory(p, ec)) {
    for (const auto& entry : fs::recursive_directory_iterator(p, ec))
      if (entry.is_regular_file() && entry.path().string().ends_with(".json.gz")) files.push_back(entry.path());
  } else if (fs::is_regular_file(p, ec)) {
    files.push_back(p);
  }
  // Sorts just the entries added by this call, which keeps the order of the command line's
  // arguments.
  std::sort(files.begin() + long(before), files.end());
}

// error must be empty on entry, because its emptiness is the test for success. Good cases are
// appended to cases even when others in the file are malformed.
bool read_cases(const fs::path& file, std::vector<Case>& cases, std::string& error, long* malformed) {
  std::string text;
  json all;
  if (read_gzip(file, text, error)) {
    // With exceptions turned off, bad JSON comes back as a discarded value.
    all = json::parse(text, nullptr, false);
    if (all.is_discarded() || !all.is_array()) error = "not a JSON array of cases";
  }
  if (!error.empty()) return false;
  for (const json& j : all) {
    try {
      cases.push_back(parse_case(j));
    } catch (const json::exception& ex) {
      std::printf("%s: malformed case: %s\n", file.c_str(), ex.what());
      if (malformed) ++*malformed;
    }
  }
  return true;
}

// "a9.n.json.gz" gives opcode 0xA9 and mode 'n'. The outputs are written on success alone, and
// either pointer may be null.
bool file_of(const fs::path& file, unsigned* opcode, char* mode) {
  const std::string name = file.filename().string();  // "a9.n.json.gz"
  unsigned op = 0;
  char m = 0;
  if (name.size() < 4 || std::sscanf(name.c_str(), "%2x.%c", &op, &m) != 2 || op >= 256 || (m != 'e' && m != 'n'))
    return false;
  if (opcode) *opcode = op;
  if (mode) *mode = m;
  return true;
}

// Which of the 512 opcode files ("XX.e" emulation, "XX.n" native) are
// present, and the opcodes with neither, so the gap the vectors leave shows.
std::string coverage_line(const std::vector<fs::path>& files) {
  // Flags rather than counts, so the same file found twice counts once.
  bool have[256][2] = {};
  for (const fs::path& f : files) {
    unsigned opcode = 0;
    char mode = 0;
    if (file_of(f, &opcode, &mode)) have[opcode][mode == 'n'] = true;
  }
  int emulation = 0, native = 0, none_count = 0;
  std::string none;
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
  char head[128];
  // With a9.e, a9.n and 1b.n present this reads 3 of 512 (1 emulation, 2 native) and 254 opcodes
  // have none.
  std::snprintf(head, sizeof head, "opcode files: %d of 512 (%d emulation, %d native); %d opcodes have none: ",
                emulation + native, emulation, native, none_count);
  return head + (none.empty() ? std::string("-") : none);
}

int run_vector_files(const char* tool, int argc, char** argv, const std::function<void()>& start,
                     const std::function<std::string(const Case&, bool& left_out)>& run,
                     const std::function<void()>& summary) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <folder or file.json.gz>...\n", tool);
    return 2;
  }
  std::vector<fs::path> files;
  for (int i = 1; i < argc; i++) collect(argv[i], files);
  if (files.empty()) {
    std::printf("%s: no .json.gz vector files under", tool);
    for (int i = 1; i < argc; i++) std::printf(" %s", argv[i]);
    std::printf("; skipped\n");
    return 77;
  }
  std::printf("%s\n", coverage_line(files).c_str());
  // Calling an empty std::function throws, and cpu_vectors passes empty ones for start and
  // summary.
  if (start) start();
  long passed = 0, failed = 0;
  for (const fs::path& file : files) {
    std::vector<Case> cases;
    std::string error;
    // failed doubles as the malformed counter, so each malformed case fails the run while the
    // file's other cases still go through.
    if (!read_cases(file, cases, error, &failed)) {
      std::printf("%s: %s\n", file.c_str(), error.c_str());
      failed++;
      continue;
    }
    for (Case& c : cases) {
      apply_departures(c);
      bool left_out = false;
      const std::string diff = run(c, left_out);
      // Counts as neither passed nor failed, though a departure may already have counted it as
      // matched.
      if (left_out) continue;
      if (diff.empty()) {
        passed++;
      } else {
        std::printf("%s: %s\n", c.name.c_str(), diff.c_str());
        failed++;
      }
    }
  }
  for (const Departure& d : departures())
    if (d.matched) std::printf("departure: %s (%d cases)\n", d.what, d.matched);
  if (summary) summary();
  std::printf("%ld passed, %ld failed\n", passed, failed);
  // A run in which every case was left out has passed == 0 and returns 1.
  return failed == 0 && passed > 0 ? 0 : 1;
}

}  // namespace cpu_vector_cases
