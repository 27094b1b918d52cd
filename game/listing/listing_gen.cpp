// The listing generator and recompiler: a family's listing
// (game/<feature>/<family>.asm) to the C++ header its bodies, its tests and
// the benchmarks include, and - for a listing with directives - to the
// family's table and native bodies (game/listing/recompiler.h).
//
//   cyc_listing_gen [--layout <out_layout.tsv>] <listing.asm> <namespace>
//                   <out_listing.h> [<out_family.h> <out_family.cpp> [<seams.txt>]]
//
// The listing is assembler text (game/listing/asm816.h) in segments, each
// opened by `.org $bbhhll` (which keeps the widths the segment before it
// ends with); REP and SEP switch the widths for the lines
// after them, .a8/.a16/.i8/.i16 set them where the flow says otherwise (a
// label entered with other widths). Labels are block starts, and may be used
// across segments; `.include "file"` splices a file of the listing's folder.
// The header holds, in namespace <namespace>:
//   kListing   the bytes by segment, every instruction's share of a block
//              (kit_op_cost at the widths in force), the labels, the text;
//   k<Label>   the 24-bit address of every label.
// KIT_BLOCK(addr) sums the shares at compile time (runtime/routine_kit.h).
// With --layout it also writes where the listing lays each statement, for
// the build's check of the ROM layout (game/listing/rom_layout.h).
#include <cstdio>
#include <fstream>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/listing/asm816.h"
#include "game/listing/recompiler.h"
#include "game/listing/rom_layout.h"
#include "runtime/opcode_table.h"
#include "runtime/routine_kit.h"

namespace {

struct Segment {
  uint32_t origin = 0;
  int first_line = 0;  // of the .org line
  std::string text;
  Asm816Program program;
  bool m16 = false, x16 = false;  // the widths it starts with: those the segment before it ends with
};

int fail(const std::string& where, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", where.c_str(), message.c_str());
  return 1;
}

std::string hex(uint32_t v, int digits) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%0*X", digits, v);
  return b;
}

bool parse_org(const std::string& line, uint32_t& origin) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line.compare(i, 4, ".org") != 0) return false;
  std::string rest = line.substr(i + 4);
  if (size_t semi = rest.find(';'); semi != std::string::npos) rest.resize(semi);
  size_t d = rest.find('$');
  origin = d == std::string::npos ? 0xFFFFFFFF : uint32_t(std::stoul(rest.substr(d + 1), nullptr, 16));
  return true;
}

Asm816Program assemble(const Segment& seg, const std::string& predefined) {
  Asm816Options options;
  options.follow_widths = true;
  options.m16 = seg.m16;
  options.x16 = seg.x16;
  return asm816_assemble(predefined + seg.text, seg.origin, options);
}

// Writes `text` to `path` only when it changed, so that dependants are not
// rebuilt.
bool write_if_changed(const std::string& path, const std::string& text) {
  {
    std::ifstream old(path);
    std::stringstream was;
    was << old.rdbuf();
    if (old && was.str() == text) return true;
  }
  std::ofstream o(path);
  o << text;
  return bool(o);
}

// A directive line (.family, .routine, .entry, .call_pushed, .mend,
// .interpreter, .live_widths, .live_layout, .end, .filler; .seam, which is refused: seams stand in the seam table): its
// words, quoted text kept whole. False for any other line.
bool parse_directive(const std::string& line, ListingDirective& d) {
  static const char* const kNames[] = {"family",      "routine",     "entry",       "call_pushed", "mend",
                                       "interpreter", "live_widths", "live_layout", "end",         "seam",
                                       "filler"};
  const std::string code = line.substr(0, line.find(';'));
  std::istringstream words(code);
  std::string first;
  if (!(words >> first) || first.size() < 2 || first[0] != '.') return false;
  bool known = false;
  for (const char* n : kNames) known = known || first.substr(1) == n;
  if (!known) return false;
  d.name = first.substr(1);
  d.args.clear();
  std::string rest;
  std::getline(words, rest, '\0');
  for (size_t i = 0; i < rest.size();) {
    if (rest[i] == ' ' || rest[i] == '\t' || rest[i] == '\r') {
      i++;
    } else if (rest[i] == '"') {
      const size_t end = rest.find('"', i + 1);
      const size_t stop = end == std::string::npos ? rest.size() : end + 1;
      d.args.push_back(rest.substr(i, stop - i));
      i = stop;
    } else {
      size_t j = i;
      while (j < rest.size() && rest[j] != ' ' && rest[j] != '\t' && rest[j] != '\r') j++;
      d.args.push_back(rest.substr(i, j - i));
      i = j;
    }
  }
  return true;
}

// Where the listing lays each statement, for the ROM layout check; a
// `.filler "why"` marks the statement on the line right after it, and
// `.filler N "why"` the N statements on the N lines after it (a run of the
// same filler, each statement still counted).
bool layout_of(const ListingModel& model, const std::vector<std::string>& origin, ListingLayout& layout,
               std::string& error) {
  auto where = [&](int line) { return line >= 1 && size_t(line) <= origin.size() ? origin[line - 1] : model.path; };
  layout.listing = model.path;
  std::map<int, const ListingStatement*> by_line;
  for (const ListingStatement& st : model.statements) {
    LayoutStatement s;
    s.addr24 = st.addr24;
    s.size = int(st.bytes.size());
    if (st.opcode >= 0) s.mnemonic = kOp65816Table[st.opcode].mnemonic;
    s.where = where(st.line);
    std::string text = model.lines[st.line - 1];
    text = text.substr(0, text.find(';'));
    if (size_t colon = text.find(':'); colon != std::string::npos && text.find_first_of(" \t") > colon)
      text = text.substr(colon + 1);  // a label before the statement
    const size_t a = text.find_first_not_of(" \t"), b = text.find_last_not_of(" \t\r");
    s.text = a == std::string::npos ? "" : text.substr(a, b - a + 1);
    layout.statements.push_back(s);
    by_line.emplace(st.line, &st);
  }
  for (const ListingDirective& d : model.directives) {
    if (d.name != "filler") continue;
    int count = 1;
    if (d.args.size() == 2) {
      char* end = nullptr;
      const long n = std::strtol(d.args[0].c_str(), &end, 10);
      if (end == d.args[0].c_str() || *end != '\0' || n < 1 || n > 256) {
        error = where(d.line) + ": .filler's count is 1 to 256: .filler N \"why\"";
        return false;
      }
      count = int(n);
    }
    const std::string& why = d.args.empty() ? std::string() : d.args.back();
    if (d.args.empty() || d.args.size() > 2 || why.size() < 3 || why[0] != '"') {
      error = where(d.line) + ": .filler needs its reason: .filler \"why\"";
      return false;
    }
    for (int i = 1; i <= count; i++) {
      const auto next = by_line.find(d.line + i);
      if (next == by_line.end()) {
        error = where(d.line) + (count == 1 ? ": .filler stands on the line right before the instruction or data it marks"
                                            : ": .filler N stands right before the N lines of instructions or data it marks");
        return false;
      }
      layout.fillers.push_back(LayoutFiller{next->second->addr24, where(d.line), why});
    }
  }
  return true;
}

// A listing read, assembled and checked: its model (statements, labels,
// directives), where each line of its spliced text came from, and its
// listing header's text. Nonzero where it fails (reported).
struct Loaded {
  ListingModel model;
  std::vector<std::string> origin;  // "file:line" of every line of the spliced text
  std::string listing_header;
};

int load_listing(const std::string& path, const std::string& ns, Loaded& loaded) {
  ListingModel& model = loaded.model;
  std::vector<std::string>& origin = loaded.origin;
  std::ifstream in(path);
  if (!in) return fail(path, "cannot be read");
  std::stringstream whole;
  whole << in.rdbuf();
  const std::string dir = path.substr(0, path.find_last_of('/') + 1);
  // `.include "file"` splices a file from the listing's folder in (bytes two
  // routines carry alike, written once).
  std::string text;
  const std::string shown = path.substr(path.rfind("/game/") == std::string::npos ? 0 : path.rfind("/game/") + 1);
  {
    std::istringstream raw(whole.str());
    std::string l;
    int file_line = 0;
    while (std::getline(raw, l)) {
      file_line++;
      const size_t i = l.find_first_not_of(" \t");
      if (i != std::string::npos && l.compare(i, 8, ".include") == 0) {
        const size_t a = l.find('"'), b = l.rfind('"');
        const std::string name = l.substr(a + 1, b - a - 1);
        std::ifstream inc(dir + name);
        if (a == b || !inc) return fail(path, "cannot include " + l.substr(i));
        std::stringstream incs;
        incs << inc.rdbuf();
        text += incs.str();
        const std::string inc_shown = shown.substr(0, shown.find_last_of('/') + 1) + name;
        int inc_line = 0;
        for (char c : incs.str())
          if (c == '\n') origin.push_back(inc_shown + ":" + std::to_string(++inc_line));
        continue;
      }
      text += l + "\n";
      origin.push_back(shown + ":" + std::to_string(file_line));
    }
  }

  // Segments: the lines after each .org (before the first one only comments).
  std::vector<Segment> segs;
  model.path = shown;
  std::istringstream lines(text);
  std::string line;
  int n = 0;
  while (std::getline(lines, line)) {
    n++;
    model.lines.push_back(line);
    // Directives are the recompiler's: the assembler sees an empty line.
    if (ListingDirective d; parse_directive(line, d)) {
      d.line = n;
      model.directives.push_back(d);
      line.clear();
    }
    uint32_t origin = 0;
    if (parse_org(line, origin)) {
      if (origin > 0xFFFFFF) return fail(path + ":" + std::to_string(n), ".org needs a $ address");
      segs.push_back(Segment{origin, n, "", {}});
      continue;
    }
    std::string code = line.substr(0, line.find(';'));
    if (segs.empty()) {
      if (code.find_first_not_of(" \t\r") != std::string::npos)
        return fail(path + ":" + std::to_string(n), "code before the first .org");
      continue;
    }
    segs.back().text += line + "\n";
  }
  if (segs.empty()) return fail(path, "no .org: a listing is one or more segments");

  // Pass 1 finds every segment's labels; pass 2 assembles each with the
  // others' labels known.
  // A segment starts with the widths the one before it ends with: .org
  // moves the address, not the widths.
  std::map<std::string, uint32_t> all_labels;
  for (size_t i = 0; i < segs.size(); i++) {
    Segment& s = segs[i];
    if (i > 0) {
      s.m16 = segs[i - 1].program.end_m16;
      s.x16 = segs[i - 1].program.end_x16;
    }
    s.program = assemble(s, "");
    for (const auto& [name, addr] : s.program.label_order) all_labels.emplace(name, addr);
  }
  std::vector<int> extra_of;  // predefined lines before each segment's text
  for (size_t i = 0; i < segs.size(); i++) {
    Segment& s = segs[i];
    if (i > 0) {
      s.m16 = segs[i - 1].program.end_m16;
      s.x16 = segs[i - 1].program.end_x16;
    }
    std::set<std::string> own;
    for (const auto& [name, addr] : s.program.label_order) own.insert(name);
    std::string predefined;
    int extra = 0;
    for (const auto& [name, addr] : all_labels)
      if (!own.count(name)) {
        predefined += name + " = $" + hex(addr, 6).substr(2) + "\n";
        extra++;
      }
    s.program = assemble(s, predefined);
    extra_of.push_back(extra);
    if (!s.program.ok()) {
      // "line N: ..." counts from the segment's first line after .org.
      int at = 0;
      std::sscanf(s.program.error.c_str(), "line %d", &at);
      const size_t colon = s.program.error.find(':');
      return fail(path + ":" + std::to_string(s.first_line + at - extra),
                  colon == std::string::npos ? s.program.error : s.program.error.substr(colon + 2));
    }
  }

  // Two segments may not lay bytes at one address: the later one would
  // silently replace the earlier's bytes in the image the tests lay out.
  for (size_t i = 0; i < segs.size(); i++)
    for (size_t j = i + 1; j < segs.size(); j++) {
      const Asm816Program& a = segs[i].program;
      const Asm816Program& b = segs[j].program;
      if (a.bytes.empty() || b.bytes.empty()) continue;
      const uint32_t a_end = a.origin + uint32_t(a.bytes.size()), b_end = b.origin + uint32_t(b.bytes.size());
      if (a.origin < b_end && b.origin < a_end)
        return fail(path + ":" + std::to_string(segs[j].first_line),
                    "the segment at " + hex(b.origin, 6) + "-" + hex(b_end - 1, 6) + " overlaps the one at line " +
                        std::to_string(segs[i].first_line) + " (" + hex(a.origin, 6) + "-" + hex(a_end - 1, 6) + ")");
    }

  // Every instruction's share; labels unique by their 16-bit offset (the
  // kit finds blocks by offset).
  std::map<uint16_t, std::string> offsets;
  std::ostringstream ops, labels, bytes, segtab, names;
  size_t op_count = 0, label_count = 0;
  for (size_t i = 0; i < segs.size(); i++) {
    const Asm816Program& p = segs[i].program;
    bytes << "inline constexpr uint8_t kBytes" << i << "[] = {";
    for (size_t b = 0; b < p.bytes.size(); b++) bytes << (b % 16 ? " " : "\n    ") << hex(p.bytes[b], 2) << ",";
    // A segment without bytes (a label where the listing gives none) still
    // needs an array; its size in the table below stays 0.
    if (p.bytes.empty()) bytes << "0x00";
    bytes << "\n};\n";
    segtab << "    {" << hex(p.origin, 6) << ", kBytes" << i << ", " << p.bytes.size() << "},\n";
    for (const Asm816Statement& st : p.statements) {
      if (st.opcode < 0) {
        const uint8_t* data = p.bytes.data() + (st.addr - p.origin);
        model.statements.push_back(ListingStatement{st.addr, std::vector<uint8_t>(data, data + st.size), -1, st.m16,
                                                    st.x16, segs[i].first_line + st.line - extra_of[i]});
        continue;
      }
      const uint8_t* code = p.bytes.data() + (st.addr - p.origin);
      const KitOpCost c = kit_op_cost(code, !st.m16, !st.x16);
      if (c.bytes != st.size)
        return fail(path, "the instruction at " + hex(st.addr, 6) + " has " + std::to_string(st.size) +
                              " bytes, the opcode table says " + std::to_string(c.bytes));
      const uint16_t off = uint16_t(st.addr);
      if (offsets.count(off) && offsets[off] != "op")
        return fail(path, "two instructions at offset " + hex(off, 4) + " (segments in different banks)");
      offsets[off] = "op";
      model.statements.push_back(ListingStatement{st.addr, std::vector<uint8_t>(code, code + st.size), st.opcode,
                                                  st.m16, st.x16, segs[i].first_line + st.line - extra_of[i]});
      ops << "    {" << hex(off, 4) << ", " << i << ", " << c.bytes << ", " << c.cycles << ", " << c.internal << ", "
          << (c.dp ? 1 : 0) << "},\n";
      op_count++;
    }
    std::set<uint16_t> seen;
    for (const auto& [name, addr] : p.label_order) {
      model.label_names.emplace(name, addr);
      if (!seen.insert(uint16_t(addr)).second) continue;  // two names for one block
      model.labels.emplace(addr, name);
      labels << "    {" << hex(addr, 6) << ", \"" << name << "\"},\n";
      names << "inline constexpr uint32_t k" << name << " = " << hex(addr, 6) << ";\n";
      label_count++;
    }
  }
  // The text as a raw string, with a delimiter the listing does not hold.
  std::string delim = "asm";
  while (text.find(")" + delim + "\"") != std::string::npos) delim += "_";

  std::ostringstream out;
  out << "// Generated by cyc_listing_gen from " << path << ": edit the listing, not this file.\n"
      << "#pragma once\n#include \"runtime/routine_kit.h\"\n\nnamespace " << ns << " {\n\n"
      << bytes.str() << "inline constexpr KitListingSegment kSegments[] = {\n"
      << segtab.str() << "};\n"
      << "inline constexpr KitListingOp kOps[] = {\n"
      << ops.str() << "};\n"
      << "inline constexpr KitListingLabel kLabels[] = {\n"
      << labels.str() << "};\n"
      << names.str() << "inline constexpr char kText[] = R\"" << delim << "(" << text << ")" << delim << "\";\n"
      << "inline constexpr KitListing kListing{\"" << path.substr(path.rfind("/game/") + 1) << "\", kSegments, "
      << segs.size() << ", kOps, " << op_count << ", kLabels, " << label_count << ", kText};\n\n}  // namespace " << ns
      << "\n";
  loaded.listing_header = out.str();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // --exits <out.tsv> <seams.txt> <listing.asm>...: the whole game's exit
  // summaries, from every family's listing (the family steps read them).
  if (argc >= 4 && std::string(argv[1]) == "--exits") {
    std::vector<SeamLine> seams;
    std::string error;
    if (!read_seam_table(argv[3], seams, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    std::vector<Loaded> all(size_t(argc - 4));
    std::vector<const ListingModel*> models;
    for (int i = 4; i < argc; i++) {
      Loaded& l = all[size_t(i - 4)];
      if (const int rc = load_listing(argv[i], "listing", l)) return rc;
      l.model.seams = seams;
      if (listing_has_family(l.model)) models.push_back(&l.model);
    }
    std::vector<ExitSummary> exits;
    if (!summarise_families(models, exits, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    if (!write_if_changed(argv[2], write_exit_summaries(exits))) return fail(argv[2], "cannot be written");
    return 0;
  }
  std::string layout_path;
  if (argc >= 3 && std::string(argv[1]) == "--layout") {
    layout_path = argv[2];
    argv += 2;
    argc -= 2;
  }
  if (argc != 4 && argc != 6 && argc != 7 && argc != 8)
    return fail("cyc_listing_gen",
                "usage: cyc_listing_gen [--layout <out_layout.tsv>] <listing.asm> <namespace> <out_listing.h> "
                "[<out_family.h> <out_family.cpp> [<seams.txt> [<exits.tsv>]]]\n"
                "       cyc_listing_gen --exits <out_exits.tsv> <seams.txt> <listing.asm>...");
  const std::string path = argv[1], ns = argv[2], out_path = argv[3];
  Loaded loaded;
  if (const int rc = load_listing(path, ns, loaded)) return rc;
  ListingModel& model = loaded.model;
  const std::vector<std::string>& origin = loaded.origin;
  std::ostringstream out;
  out << loaded.listing_header;
  if (!write_if_changed(out_path, out.str())) return fail(out_path, "cannot be written");
  ListingLayout layout;
  if (!layout_path.empty()) {
    std::string error;
    if (!layout_of(model, origin, layout, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
  if (argc >= 6) {
    model.ns = ns;
    if (argc >= 7) {
      std::string error;
      if (!read_seam_table(argv[6], model.seams, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
      }
    }
    if (argc == 8) {
      std::string error;
      if (!read_exit_summaries(argv[7], model.exits, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
      }
    }
    const std::string stem = model.path.substr(0, model.path.size() - 4);  // game/<feature>/<family>
    model.header = stem + ".h";
    model.listing = stem + "_listing.h";
    std::string header, source, error;
    if (!listing_has_family(model)) return fail(path, "the listing has no .family line");
    if (!recompile_family(model, header, source, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    if (!write_if_changed(argv[4], header)) return fail(argv[4], "cannot be written");
    if (!write_if_changed(argv[5], source)) return fail(argv[5], "cannot be written");
  }
  if (!layout_path.empty() && !write_if_changed(layout_path, rom_layout_write(layout)))
    return fail(layout_path, "cannot be written");
  return 0;
}
