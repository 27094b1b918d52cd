// cyc_rom_layout_check: the build's check of the listings' layout against
// the table of the ROM's stated addresses (game/listing/rom_layout.h).
//
//   cyc_rom_layout_check <rom_layout.tsv> <stamp> [--report <listing>|all]...
//                        <layout.tsv>...
//   cyc_rom_layout_check --sort <rom_layout.tsv>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/listing/rom_layout.h"

namespace {

// Either sorts the table in place or checks it against the layout files, depending on the
// arguments. A check reads the layouts first, then the table, runs rom_layout_check and prints
// each disagreement to stderr as fatal or only reported. The stamp is written only when none is
// fatal; failures on the way leave through fail with exit code 1.
bool slurp(const std::string& path, std::string& text) {
  std::ifstream in(path);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

int fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return 1;
}

// The table's name in messages: from game/ on, as the listings are named.
std::string shown(const std::string& path) {
  // "/src/game/rom_layout.tsv" becomes "game/rom_layout.tsv"; a path without "/game/" stays whole.
  const size_t at = path.rfind("/game/");
  return at == std::string::npos ? path : path.substr(at + 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--sort") {
    std::string text, error;
    if (!slurp(argv[2], text)) return fail(std::string(argv[2]) + ": cannot be read");
    const std::string sorted = rom_layout_sorted(text, shown(argv[2]), error);
    // Has to come before the ofstream below, which empties the table file on opening; a row that
    // does not parse thus leaves the table as it was.
    if (!error.empty()) return fail(error);
    std::ofstream out(argv[2]);
    out << sorted;
    return out ? 0 : fail(std::string(argv[2]) + ": cannot be written");
  }
  if (argc < 3)
    return fail("usage: cyc_rom_layout_check <rom_layout.tsv> <stamp> [--report <listing>|all]... <layout.tsv>...\n"
                "       cyc_rom_layout_check --sort <rom_layout.tsv>");
  const std::string table_path = argv[1], stamp = argv[2];
  std::set<std::string> reporting;
  std::vector<ListingLayout> listings;
  for (int i = 3; i < argc; i++) {
    const std::string a = argv[i];
    if (a == "--report") {
      if (++i >= argc) return fail("--report needs a listing (game/x/y.asm) or all");
      reporting.insert(argv[i]);
      continue;
    }
    std::string text, error;
    // A new layout for each file, since rom_layout_read appends to what it is given.
    ListingLayout layout;
    if (!slurp(a, text)) return fail(a + ": cannot be read");
    if (!rom_layout_read(text, layout, error)) return fail(a + ": " + error);
    listings.push_back(std::move(layout));
  }
  std::string text, error;
  std::vector<RomLayoutRow> rows;
  if (!slurp(table_path, text)) return fail(table_path + ": cannot be read");
  const std::string table = shown(table_path);
  if (!rom_layout_read_table(text, table, rows, error)) return fail(error);
  // Waits until the layouts are read, since --report may stand before the file that names its
  // listing. A misspelt name stops the run instead of matching nothing.
  for (const std::string& r : reporting) {
    bool known = r == "all";
    for (const ListingLayout& l : listings) known = known || l.listing == r;
    if (!known) return fail("--report " + r + ": no such listing");
  }

  const RomLayoutResult result = rom_layout_check(rows, listings);
  int fatal = 0, reported = 0;
  for (const RomLayoutFailure& f : result.failures) {
    // A failure with no listing has an empty name, which only "all" can match, so otherwise it is
    // fatal.
    const bool report = reporting.count("all") || reporting.count(f.listing);
    (report ? reported : fatal)++;
    const RomLayoutRow& r = *f.row;
    std::fprintf(stderr, "%s:%d: %s%s %s %s %s: %s\n", table.c_str(), r.line, report ? "(reported) " : "",
                 r.address.c_str(), r.routine.c_str(), r.role.c_str(), r.insn.c_str(), f.message.c_str());
  }
  for (const LayoutFiller* f : result.fillers)
    std::fprintf(stderr, "%s: filler: %s\n", f->where.c_str(), f->why.c_str());
  std::printf("ROM layout: %d rows, %d met, %d pending, %d disagree (%d of them reported only), %zu fillers\n",
              result.rows, result.met, result.pending, fatal + reported, reported, result.fillers.size());
  // Returns before the stamp is opened, so a failed check does not touch it.
  if (fatal) return fail(table + ": " + std::to_string(fatal) + " rows disagree with the listings");
  std::ofstream out(stamp);
  out << "ROM layout checked\n";
  return out ? 0 : fail(stamp + ": cannot be written");
}
