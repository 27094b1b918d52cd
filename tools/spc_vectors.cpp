// spc_vectors <folder>: runs SPC700 single-instruction vector files
// (<folder>/v1/XX.json.gz or <folder>/XX.json.gz, gzip'ed JSON arrays) through
// the SPC700 core on a plain 64 KB memory and compares registers, PSW, every
// listed memory byte and the cycle count.
//
// Output: one line per failing case (name and first differing field), then
// the cases that differ on purpose, counted per reason, and last
// "N passed, M failed". Exit status 0 when nothing failed, 1 on failures,
// 2 on a bad argument or unreadable file, 77 when the folder is absent.
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "snes/spc.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Where this core's results are its own rather than the vectors' model.
struct Departure {
  const char* what;
  const char* reason;
};

const Departure kHaltCycles = {
    "SLEEP and STOP: cycle count",
    "both halt the processor for good after the 3 clocks of the published timing; the vectors count "
    "the generator's model of the halted bus, which the APU step replaces by one clock per step"};

bool read_gzip(const fs::path& path, std::string& out) {
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) return false;
  char buf[1 << 16];
  int n;
  while ((n = gzread(f, buf, sizeof(buf))) > 0) out.append(buf, size_t(n));
  bool ok = n == 0;
  gzclose(f);
  return ok;
}

struct Result {
  bool ok = true;
  std::string field;
};

void differ(Result& r, const std::string& field, long want, long got) {
  if (!r.ok) return;
  r.ok = false;
  char buf[128];
  snprintf(buf, sizeof(buf), "%s: expected %ld, got %ld", field.c_str(), want, got);
  r.field = buf;
}

// Runs one case; `departure` is set when the case falls under one of the
// listed departures (the fields it names are then not compared).
Result run_case(const json& tc, std::vector<uint8_t>& mem, const Departure** departure) {
  const json& in = tc["initial"];
  const json& fin = tc["final"];
  std::fill(mem.begin(), mem.end(), 0);
  for (const json& e : in["ram"]) mem[e[0].get<uint32_t>() & 0xFFFF] = e[1].get<uint8_t>();

  Spc spc{};
  spc.a = in["a"].get<uint8_t>();
  spc.x = in["x"].get<uint8_t>();
  spc.y = in["y"].get<uint8_t>();
  spc.sp = in["sp"].get<uint8_t>();
  spc.pc = in["pc"].get<uint16_t>();
  spc_set_psw(&spc, in["psw"].get<uint8_t>());
  const uint8_t opcode = mem[spc.pc];

  *departure = nullptr;
  bool skip_cycles = false;
  if (opcode == 0xEF || opcode == 0xFF) {
    *departure = &kHaltCycles;
    skip_cycles = true;
  }

  const int cycles = spc_runOpcodeFlat(&spc, mem.data());

  Result r;
  auto check = [&](const char* name, long want, long got) {
    if (want != got) differ(r, name, want, got);
  };
  check("a", fin["a"].get<long>(), spc.a);
  check("y", fin["y"].get<long>(), spc.y);
  check("x", fin["x"].get<long>(), spc.x);
  check("sp", fin["sp"].get<long>(), spc.sp);
  check("pc", fin["pc"].get<long>(), spc.pc);
  check("psw", fin["psw"].get<long>(), spc_get_psw(&spc));
  for (const json& e : fin["ram"]) {
    uint32_t addr = e[0].get<uint32_t>() & 0xFFFF;
    char name[32];
    snprintf(name, sizeof(name), "ram[$%04X]", addr);
    check(name, e[1].get<long>(), mem[addr]);
  }
  if (!skip_cycles) check("cycles", long(tc["cycles"].size()), cycles);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: spc_vectors <folder>\n");
    return 2;
  }
  fs::path dir = argv[1];
  if (!fs::is_directory(dir)) {
    printf("spc_vectors: %s not found; skipped\n", dir.c_str());
    return 77;
  }
  if (fs::is_directory(dir / "v1")) dir /= "v1";
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.size() > 8 && name.compare(name.size() - 8, 8, ".json.gz") == 0) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    printf("spc_vectors: no .json.gz files in %s; skipped\n", dir.c_str());
    return 77;
  }

  std::vector<uint8_t> mem(65536);
  std::map<const Departure*, long> departures;
  long passed = 0, failed = 0;
  for (const fs::path& file : files) {
    std::string text;
    if (!read_gzip(file, text)) {
      fprintf(stderr, "spc_vectors: cannot read %s\n", file.c_str());
      return 2;
    }
    json cases = json::parse(text, nullptr, false);
    if (!cases.is_array()) {
      fprintf(stderr, "spc_vectors: %s is not a JSON array\n", file.c_str());
      return 2;
    }
    for (const json& tc : cases) {
      const Departure* dep = nullptr;
      Result r = run_case(tc, mem, &dep);
      if (r.ok) {
        passed++;
        if (dep) departures[dep]++;
      } else {
        failed++;
        printf("%s: %s\n", tc["name"].get<std::string>().c_str(), r.field.c_str());
      }
    }
  }
  for (const auto& [dep, count] : departures)
    printf("departure (%ld cases): %s -- %s\n", count, dep->what, dep->reason);
  printf("%ld passed, %ld failed\n", passed, failed);
  return failed ? 1 : 0;
}
