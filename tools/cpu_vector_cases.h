// 65816 single-instruction vector files (gzip'ed JSON arrays of cases), as
// cpu_vectors and recomp_vectors read them.
//
// A case is the whole CPU state and the memory bytes before one
// instruction, the state and bytes after it, and the number of bus cycles
// it took. Files are found in folders (recursively, in name order) or
// named one by one; `XX.e.json.gz` holds emulation-mode cases of opcode XX,
// `XX.n.json.gz` native-mode ones.
//
// Departures are the cases where this system's CPU differs from the
// vectors on purpose: each recognises the cases it touches and rewrites
// their expected outcome into what this CPU does, so a departure can
// neither hide another fault nor drift unnoticed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace cpu_vector_cases {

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

struct Departure {
  const char* what;
  bool (*applies)(const Case&);
  void (*expect)(Case&);
  int matched = 0;
};
// The departures, with the count of cases each matched so far.
std::vector<Departure>& departures();
// Applies every departure that recognises the case.
void apply_departures(Case& c);

// The .json.gz files under a folder (recursively) or the file itself, in
// name order, appended to `files`.
void collect(const std::filesystem::path& p, std::vector<std::filesystem::path>& files);
// The files' cases; false with `error` when the file cannot be read or is
// not a JSON array of cases (a malformed case counts apart: `malformed`).
bool read_cases(const std::filesystem::path& file, std::vector<Case>& cases, std::string& error, long* malformed);
// "opcode files: 84 of 512 (...); N opcodes have none: ..." for the files
// found.
std::string coverage_line(const std::vector<std::filesystem::path>& files);
// Whether a file is the opcode's and the mode's (e: emulation, n: native).
bool file_of(const std::filesystem::path& file, unsigned* opcode, char* mode);

// A vector tool's whole run over its arguments (folders or files): the
// files found (none: "<tool>: no .json.gz vector files under ...; skipped"
// and 77), the coverage line, every case with the departures applied to it
// through `run` (which returns "" when it passed, else the first field that
// differs, printed after the case's name; or sets `left_out` for a case it
// cannot run), the departures that matched, `summary` (more lines, may be
// empty) and "N passed, M failed". Returns the exit status: 0 when every
// case run passed and one did, 1 when any failed or a file could not be
// read, 2 on bad usage.
int run_vector_files(const char* tool, int argc, char** argv, const std::function<void()>& start,
                     const std::function<std::string(const Case&, bool& left_out)>& run,
                     const std::function<void()>& summary);

}  // namespace cpu_vector_cases
