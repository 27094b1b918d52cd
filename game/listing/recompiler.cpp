// The recompiler (see recompiler.h): directives to rows and bodies, and each
// instruction to the routine kit's form.
//
// Index:
//   [SECTION] directives
//   [SECTION] instructions
//   [SECTION] bodies
//   [SECTION] the family's files
#include "game/listing/recompiler.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <tuple>

#include "runtime/opcode_table.h"

namespace {

std::string hex(uint32_t v, int digits) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%0*X", digits, v);
  return b;
}
std::string hex16(uint32_t v) { return hex(v & 0xFFFF, 4); }

// The generated code's figures of the block at `at` (its charge and clocks
// as the listing and its overrides give them), and the rest of that
// block's charge from the instruction at `from` on.
std::string listing_block(uint32_t at) {
  return "kit_listing_block(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), " + hex16(at) + ")";
}
std::string listing_rest(uint32_t from, uint32_t block) {
  return "kit_listing_rest(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), " + hex16(from) + ", " +
         hex16(block) + ")";
}
std::string hex24(uint32_t v) { return hex(v & 0xFFFFFF, 6); }
std::string guest(uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "$%02X:%04X", (v >> 16) & 0xFF, v & 0xFFFF);
  return b;
}

// ---------------------------------------------------------------- [SECTION] directives

struct Row {
  std::string name;
  uint32_t addr24 = 0;       // the dispatch row's address
  uint32_t statement24 = 0;  // the instruction's address in the listing (the same bytes)
  std::string mx, copies, kind;
  int line = 0;
  bool inside = false;         // enters inside a block (`inside`)
  bool divides = false;        // ... and its copy divides that block wherever its flow comes there (`divides`)
  std::set<uint32_t> via;      // rows this row goes on through where its flow comes to them (`via Label`)
  std::set<uint32_t> over;     // rows this row hands over to inside the body (`over Label`)
  std::map<uint32_t, std::string> over_mx;  // ... only where the flow comes with these widths (`over Label m0x0`)
  std::set<uint32_t> joins;    // block starts that start no block in this row (`join Label`)
};

struct Body {
  std::string name;
  bool hand = false;
  std::vector<Row> rows;  // rows[0]: the main entry
  size_t first = 0, last = 0;  // statements [first, last)
  int line = 0;
};

// `.mend Predicate "why"`: before the labelled block it stands at, a
// predicate that leaves the block out when true.
struct Mend {
  std::string predicate, why;
  int line = 0;
};

// `.interpreter "why"`: a stretch of the listing (a label's bytes, up to the
// next label) that the interpreter runs: flow reaching it hands over there.
struct Stretch {
  uint32_t start24 = 0, end24 = 0;  // [start, end) in the listing's bank
  size_t first = 0, last = 0;       // statements [first, last)
  std::string why;
  int line = 0;
};

// `.live_widths m|x|mx "why"`: the labelled block it stands before is
// reached with more than one width (a callee comes back with its own): its
// instructions run at the live widths, and up to the first REP/SEP that sets
// a named width they are charged at the live width, not the listing's.
struct LiveWidths {
  bool m = false, x = false;
  std::string why;
  int line = 0;
};

// `.live_layout MX join Label... "why"`: where the flow comes to the labelled
// block it stands before with live flags in MX (a callee's return), the named
// labels after it start no block: their instructions join it, one charge and
// one deadline poll for the whole stretch.
struct LiveLayout {
  std::string mx;
  std::vector<uint32_t> joins;  // in address order
  std::string why;
  int line = 0;
};

struct Family {
  std::string id, title;
  std::map<size_t, LiveWidths> live_widths;   // by the statement that starts the block
  std::map<size_t, LiveLayout> live_layouts;  // by the statement that starts the block
  std::vector<Body> bodies;
  std::set<size_t> pushed_calls;  // statements marked .call_pushed
  // `.call_pushed back Label`: the callee of the pushed call may, instead of
  // returning, jump to Label of the caller's body with the pushed return
  // address left on the stack (a back-out). By the call's JMP, the label.
  std::map<uint32_t, uint32_t> back_points;
  bool back_label(uint32_t addr24) const {
    for (const auto& [jmp, label] : back_points)
      if (label == addr24) return true;
    return false;
  }
  std::map<uint32_t, const SeamLine*> seams;  // addresses this family reaches through the dispatch table
  std::map<size_t, Mend> mends;               // by the statement that starts the mended block
  std::vector<Stretch> stretches;             // left to the interpreter
  std::set<size_t> interpreted;               // their statements

  const Stretch* stretch_at(uint32_t addr24) const {
    for (const Stretch& s : stretches)
      if (addr24 >= s.start24 && addr24 < s.end24) return &s;
    return nullptr;
  }
};

bool is_mx(const std::string& t) {
  if (t == "any") return true;
  std::string rest = t;
  while (!rest.empty()) {
    const std::string one = rest.substr(0, 4);
    if (one != "m0x0" && one != "m0x1" && one != "m1x0" && one != "m1x1") return false;
    rest = rest.substr(4);
    if (!rest.empty()) {
      if (rest[0] != '|') return false;
      rest = rest.substr(1);
    }
  }
  return true;
}
std::string mx_expr(const std::string& t) {
  if (t == "any") return "kAnyMX";
  std::string out, rest = t;
  while (!rest.empty()) {
    std::string one = rest.substr(0, 4);
    for (char& c : one) c = char(std::toupper(uint8_t(c)));
    out += (out.empty() ? "k" : " | k") + one;
    rest = rest.size() > 4 ? rest.substr(5) : "";
  }
  return out;
}
bool is_copies(const std::string& t) { return t == "one" || t == "fastrom"; }
bool is_kind(const std::string& t) { return t == "call" || t == "poll" || t == "interrupt" || t == "nmi"; }
bool is_name(const std::string& t) {
  if (t.empty() || std::isdigit(uint8_t(t[0]))) return false;
  for (char c : t)
    if (!std::isalnum(uint8_t(c)) && c != '_') return false;
  return true;
}
std::string upper(std::string s) {
  for (char& c : s) c = char(std::toupper(uint8_t(c)));
  return s;
}

struct Reader {
  const ListingModel& m;
  std::string error;

  bool fail(int line, const std::string& message) {
    if (error.empty()) error = m.path + ":" + std::to_string(line) + ": " + message;
    return false;
  }

  // A row's words after its name: m/x, copies, kind, seam, hand "why",
  // @Label (the row stands at that label instead of the next instruction:
  // for bytes spliced in by .include, which two listings share), $bbhhll
  // (the row's address through the bank's mirror).
  bool row_words(const ListingDirective& d, size_t from, Row& row, bool* hand) {
    for (size_t i = from; i < d.args.size(); i++) {
      const std::string& t = d.args[i];
      if (t.size() < 2 || t[0] != '@') continue;
      const auto at = m.label_names.find(t.substr(1));
      if (at == m.label_names.end()) return fail(d.line, "no label " + t.substr(1) + " in the listing");
      row.addr24 = row.statement24 = at->second;
    }
    for (size_t i = from; i < d.args.size(); i++) {
      const std::string& t = d.args[i];
      if (t.size() >= 2 && t[0] == '@') continue;
      if (is_mx(t)) row.mx = t;
      else if (is_copies(t)) row.copies = t;
      else if (is_kind(t)) row.kind = t;
      else if (t.size() == 7 && t[0] == '$') {
        // The row's own address: the same bytes through the bank's mirror.
        const uint32_t a = uint32_t(std::strtoul(t.c_str() + 1, nullptr, 16));
        if ((a & 0xFFFF) != (row.addr24 & 0xFFFF) || ((a ^ row.addr24) & 0x7F0000) != 0)
          return fail(d.line, "the row address " + t + " is not the next instruction's (" + guest(row.addr24) +
                                  ") in this bank or its mirror");
        row.addr24 = a;
      }
      else if (t == "inside" && !hand) row.inside = true;
      else if (t == "divides" && !hand) row.inside = row.divides = true;
      else if ((t == "via" || t == "join" || t == "over") && !hand) {
        if (i + 1 >= d.args.size()) return fail(d.line, t + " needs a label: " + t + " Label");
        const auto at = m.label_names.find(d.args[i + 1]);
        if (at == m.label_names.end()) return fail(d.line, "no label " + d.args[i + 1] + " in the listing");
        (t == "via" ? row.via : t == "over" ? row.over : row.joins).insert(at->second);
        i++;
        if (t == "over" && i + 1 < d.args.size() && is_mx(d.args[i + 1])) row.over_mx[at->second] = d.args[++i];
      } else if (t == "hand" && hand) {
        if (i + 1 >= d.args.size() || d.args[i + 1].size() < 3 || d.args[i + 1][0] != '"')
          return fail(d.line, "hand needs its reason in quotes: hand \"why\"");
        *hand = true;
        i++;
      } else return fail(d.line, "unknown word '" + t + "' in ." + d.name);
    }
    return true;
  }

  bool read(Family& f) {
    size_t di = 0;
    Body* open = nullptr;
    auto apply = [&](const ListingDirective& d, size_t next) -> bool {
      const bool has_next = next < m.statements.size() && m.statements[next].opcode >= 0;
      if (d.name == "family") {
        if (!f.id.empty()) return fail(d.line, "a second .family");
        if (d.args.size() != 2 || !is_name(d.args[0]) || d.args[1].size() < 3 || d.args[1][0] != '"')
          return fail(d.line, ".family needs an id and a title: .family Id \"title\"");
        f.id = d.args[0];
        f.title = d.args[1];
        return true;
      }
      if (d.name == "end") {
        if (!open) return fail(d.line, ".end outside a routine");
        open->last = next;
        open = nullptr;
        return true;
      }
      if (d.name == "filler") return true;  // the layout's mark (cyc_listing_gen checks where it stands)
      if (d.name == "seam")
        return fail(d.line, "a seam is declared once, in the seam table (game/seams.txt), with the families "
                            "whose calls go through the dispatch table");
      if (d.name == "mend") {
        if (d.args.size() != 2 || !is_name(d.args[0]) || d.args[1].size() < 3 || d.args[1][0] != '"')
          return fail(d.line, ".mend needs a predicate and its reason: .mend Predicate \"why\"");
        if (!open || !has_next) return fail(d.line, ".mend must stand before an instruction of a routine");
        const uint32_t at = m.statements[next].addr24;
        if (!m.labels.count(at))
          return fail(d.line, "the mend " + d.args[0] + " stands before " + guest(at) +
                                  ", which has no label: a mend stands before a block");
        if (!f.mends.emplace(next, Mend{d.args[0], d.args[1], d.line}).second)
          return fail(d.line, "a second mend before " + guest(at));
        return true;
      }
      if (d.name == "live_widths") {
        if (d.args.size() != 2 || (d.args[0] != "m" && d.args[0] != "x" && d.args[0] != "mx") || d.args[1].size() < 3 ||
            d.args[1][0] != '"')
          return fail(d.line, ".live_widths needs the widths and its reason: .live_widths m|x|mx \"why\"");
        if (!open || !has_next) return fail(d.line, ".live_widths must stand before an instruction of a routine");
        const uint32_t at = m.statements[next].addr24;
        if (!m.labels.count(at))
          return fail(d.line, ".live_widths stands before " + guest(at) + ", which has no label: it stands before a block");
        LiveWidths w{d.args[0].find('m') != std::string::npos, d.args[0].find('x') != std::string::npos, d.args[1],
                     d.line};
        if (!f.live_widths.emplace(next, w).second) return fail(d.line, "a second .live_widths before " + guest(at));
        return true;
      }
      if (d.name == "live_layout") {
        if (d.args.size() < 4 || !is_mx(d.args[0]) || d.args[0] == "any" || d.args.back().size() < 3 ||
            d.args.back()[0] != '"')
          return fail(d.line, ".live_layout needs the live flags, the labels that join and its reason: "
                              ".live_layout m0x1 join Label \"why\"");
        if (!open || !has_next) return fail(d.line, ".live_layout must stand before an instruction of a routine");
        const uint32_t at = m.statements[next].addr24;
        if (!m.labels.count(at))
          return fail(d.line, ".live_layout stands before " + guest(at) + ", which has no label: it stands before a block");
        LiveLayout l{d.args[0], {}, d.args.back(), d.line};
        for (size_t i = 1; i + 1 < d.args.size(); i += 2) {
          if (d.args[i] != "join" || i + 2 >= d.args.size())
            return fail(d.line, "unknown word '" + d.args[i] + "' in .live_layout (join Label ...)");
          const auto label = m.label_names.find(d.args[i + 1]);
          if (label == m.label_names.end()) return fail(d.line, "no label " + d.args[i + 1] + " in the listing");
          l.joins.push_back(label->second);
        }
        std::sort(l.joins.begin(), l.joins.end());
        if (!f.live_layouts.emplace(next, l).second) return fail(d.line, "a second .live_layout before " + guest(at));
        return true;
      }
      if (d.name == "interpreter") {
        if (d.args.size() != 1 || d.args[0].size() < 3 || d.args[0][0] != '"')
          return fail(d.line, ".interpreter needs its reason: .interpreter \"why\"");
        if (next >= m.statements.size())
          return fail(d.line, ".interpreter must stand before the bytes it leaves to the interpreter");
        const uint32_t at = m.statements[next].addr24;
        if (!m.labels.count(at))
          return fail(d.line, "the stretch left to the interpreter at " + guest(at) +
                                  " has no label: it starts at a label and runs to the next");
        if (f.stretch_at(at)) return fail(d.line, "a second .interpreter at " + guest(at));
        // The label's bytes, up to the next label (or the end of the stretch
        // of bytes).
        Stretch s{at, at, next, next, d.args[0], d.line};
        for (size_t j = next; j < m.statements.size(); j++) {
          const ListingStatement& st = m.statements[j];
          if (st.addr24 != s.end24 || (j > next && m.labels.count(st.addr24))) break;
          s.end24 = (st.addr24 & 0xFF0000) | ((st.addr24 & 0xFFFF) + st.bytes.size());
          s.last = j + 1;
          f.interpreted.insert(j);
        }
        f.stretches.push_back(s);
        return true;
      }
      if (d.name == "call_pushed") {
        if (!open || !has_next) return fail(d.line, ".call_pushed must stand before an instruction of a routine");
        f.pushed_calls.insert(next);
        if (d.args.empty()) return true;
        if (d.args.size() != 2 || d.args[0] != "back" || !m.label_names.count(d.args[1]))
          return fail(d.line, ".call_pushed takes nothing or the label a callee backs out to: .call_pushed back Label");
        const uint32_t label = m.label_names.at(d.args[1]);
        if (!m.labels.count(label)) return fail(d.line, "the back-out label " + d.args[1] + " starts no block");
        f.back_points[m.statements[next].addr24] = label;
        return true;
      }
      if (d.name == "routine" || d.name == "entry") {
        if (d.args.empty() || !is_name(d.args[0])) return fail(d.line, "." + d.name + " needs a name");
        if (!has_next) return fail(d.line, "." + d.name + " must stand before an instruction");
        Row row;
        row.name = d.args[0];
        row.addr24 = row.statement24 = m.statements[next].addr24;
        row.line = d.line;
        if (d.name == "routine") {
          bool hand = false;
          if (!row_words(d, 1, row, &hand)) return false;
          if (row.mx.empty() || row.copies.empty() || row.kind.empty())
            return fail(d.line, ".routine needs its m/x, copies and kind: .routine Name m1x0 one call");
          if (open) open->last = next;
          f.bodies.push_back(Body{row.name, hand, {row}, next, m.statements.size(), d.line});
          open = &f.bodies.back();
          return true;
        }
        if (!open) return fail(d.line, ".entry outside a routine");
        row.mx = open->rows[0].mx;
        row.kind = open->rows[0].kind;
        row.copies = "one";
        if (!row_words(d, 1, row, nullptr)) return false;
        open->rows.push_back(row);
        return true;
      }
      return fail(d.line, "unknown directive ." + d.name);
    };
    for (size_t i = 0; i <= m.statements.size(); i++) {
      const int line = i < m.statements.size() ? m.statements[i].line : 0x7FFFFFFF;
      while (di < m.directives.size() && m.directives[di].line < line)
        if (!apply(m.directives[di++], i)) return false;
    }
    if (f.id.empty()) return fail(1, "the listing has no .family line");
    for (const SeamLine& seam : m.seams)
      for (const std::string& family : seam.families)
        if (family == f.id) f.seams.emplace(seam.addr24, &seam);
    if (f.bodies.empty()) return fail(1, "the family has no .routine");
    std::set<std::string> names;
    std::set<uint32_t> addrs;
    for (const Body& b : f.bodies)
      for (const Row& r : b.rows) {
        if (!names.insert(r.name).second) return fail(r.line, "the row name " + r.name + " is used twice");
        if (!addrs.insert(r.addr24).second) return fail(r.line, "two rows at " + guest(r.addr24));
        if (!m.labels.count(r.statement24) && !r.inside)
          return fail(r.line, "the row " + r.name + " at " + guest(r.addr24) +
                                  " is not a block start: the generated body cannot be entered there (put a "
                                  "label before the instruction, or say `inside` where the row enters a block "
                                  "in its middle)");
        if (m.labels.count(r.statement24) && r.inside)
          return fail(r.line, "the row " + r.name + " at " + guest(r.addr24) +
                                  " is a block start: it does not enter inside a block (drop `inside`)");
        if (const Stretch* s = f.stretch_at(r.statement24))
          return fail(r.line, "the row " + r.name + " at " + guest(r.addr24) +
                                  " enters the stretch left to the interpreter (line " + std::to_string(s->line) +
                                  "): native code cannot be entered there");
      }
    for (const auto& [i, mend] : f.mends)
      if (f.interpreted.count(i))
        return fail(mend.line, "the mend " + mend.predicate + " stands in the stretch left to the interpreter at " +
                                   guest(m.statements[i].addr24));
    return true;
  }
};

// ---------------------------------------------------------------- [SECTION] instructions

const char* operand_form(const std::string& mode) {
  static const std::pair<const char*, const char*> kForms[] = {
      {"dp", "dp"},       {"dp,X", "dpx"},     {"dp,Y", "dpy"},       {"abs", "ab"},       {"abs,X", "abx"},
      {"abs,Y", "aby"},   {"long", "lng"},     {"long,X", "lngx"},    {"(dp)", "ind"},     {"(dp,X)", "indx"},
      {"(dp),Y", "indy"}, {"[dp]", "indl"},    {"[dp],Y", "indly"},   {"sr,S", "sr"},      {"(sr,S),Y", "sry"},
  };
  for (const auto& [m, f] : kForms)
    if (mode == m) return f;
  return nullptr;
}

// The form of a memory operand: operand_form's, but for a long operand in
// a bank of the save-RAM window (banks $70-$7D and $F0-$FF below $8000,
// where the game's cartridge maps its save RAM), whose accesses look at
// save RAM's learnt pages in line first (sram_lng, sram_lngx). Only those
// sites pay for that test: at every access that leaves work RAM it would
// weigh on bodies that never reach save RAM.
bool save_ram_operand(const std::string& mode, uint32_t v) {
  if (mode != "long" && mode != "long,X") return false;
  const uint32_t bank = v >> 16 & 0xFF;
  return ((bank >= 0x70 && bank <= 0x7D) || bank >= 0xF0) && (v & 0x8000) == 0;
}
const char* memory_operand_form(const std::string& mode, uint32_t v) {
  if (save_ram_operand(mode, v)) return mode == "long" ? "sram_lng" : "sram_lngx";
  return operand_form(mode);
}

std::string op_name(const std::string& mnemonic) {
  std::string s = mnemonic;
  for (char& c : s) c = char(std::tolower(uint8_t(c)));
  if (s == "and") return "and_";
  return s;
}

// The widths an operation runs at, as its template arguments
// (`k.lda<16, 8>(...)`: accumulator, then index; 0 the live width), for the
// operations whose work depends on a width; empty for the others.
// The flags (as P's bits: N $80, V $40, Z $02, C $01) an operation of the
// width forms sets, and those it reads. What the table leaves out (jumps,
// calls, returns, PHP, BRK, WAI...) reads every flag, so each is live
// before it.
constexpr unsigned kFlagN = 0x80, kFlagV = 0x40, kFlagZ = 0x02, kFlagC = 0x01, kFlagsAll = 0xC3;
// A flag held for the branch after its operation (the kit's kFlagsHeld).
constexpr unsigned flags_held(unsigned flag) { return flag << 8; }
struct FlagUse {
  unsigned sets = 0, reads = kFlagsAll;
};
FlagUse flag_use(const std::string& mnemonic, const std::string& mode, uint32_t operand) {
  static const std::set<std::string> kNZ = {"LDA", "LDX", "LDY", "AND", "ORA", "EOR", "TAX", "TAY", "TXA",
                                            "TYA", "TSX", "TXY", "TYX", "INX", "INY", "DEX", "DEY", "INC",
                                            "DEC", "PLA", "PLX", "PLY", "PLB", "PLD", "TCD", "TDC", "TSC", "XBA"};
  static const std::set<std::string> kNone = {"STA", "STX", "STY", "STZ", "PHA", "PHX", "PHY", "PHB", "PHD", "PHK",
                                              "PEA", "PEI", "PER", "TXS", "TCS", "NOP", "SEI", "CLI", "SED", "CLD"};
  const std::string& mn = mnemonic;
  if (kNZ.count(mn)) return {kFlagN | kFlagZ, 0};
  if (kNone.count(mn)) return {0, 0};
  if (mn == "ADC" || mn == "SBC") return {kFlagsAll, kFlagC};
  if (mn == "CMP" || mn == "CPX" || mn == "CPY" || mn == "ASL" || mn == "LSR") return {kFlagN | kFlagZ | kFlagC, 0};
  if (mn == "ROL" || mn == "ROR") return {kFlagN | kFlagZ | kFlagC, kFlagC};
  if (mn == "BIT") return {mode == "immediate" ? kFlagZ : kFlagN | kFlagV | kFlagZ, 0};
  if (mn == "TSB" || mn == "TRB") return {kFlagZ, 0};
  if (mn == "CLC" || mn == "SEC") return {kFlagC, 0};
  if (mn == "CLV") return {kFlagV, 0};
  if (mn == "REP" || mn == "SEP") return {operand & kFlagsAll, 0};
  if (mn == "PLP") return {kFlagsAll, 0};
  if (mn == "XCE") return {kFlagC, kFlagC};
  return {};
}

// The operations that take the flags to compute as a third template
// argument (`k.lda<8, 16, 0x00>(...)`: none of N and Z; left out, all).
bool has_flag_form(const std::string& mnemonic) {
  static const std::set<std::string> kFlagOps = {
      "LDA", "ADC", "SBC", "AND", "ORA", "EOR", "CMP", "BIT", "INC", "DEC", "ASL", "LSR", "ROL", "ROR", "TSB", "TRB",
      "PLA", "TXA", "TYA", "LDX", "LDY", "CPX", "CPY", "INX", "INY", "DEX", "DEY", "PLX", "PLY", "TAX", "TAY", "TSX",
      "TXY", "TYX"};
  return kFlagOps.count(mnemonic) != 0;
}

// `flags`: those to compute (-1 every flag the operation sets).
std::string width_args(const std::string& mnemonic, bool m16, bool x16, bool live_m, bool live_x, int flags) {
  static const std::set<std::string> kWidthOps = {
      "LDA", "STA", "STZ", "ADC", "SBC", "AND", "ORA", "EOR", "CMP", "BIT", "INC", "DEC", "ASL", "LSR", "ROL",
      "ROR", "TSB", "TRB", "PHA", "PLA", "TXA", "TYA", "LDX", "LDY", "STX", "STY", "CPX", "CPY", "INX", "INY",
      "DEX", "DEY", "PHX", "PHY", "PLX", "PLY", "TAX", "TAY", "TSX", "TXY", "TYX"};
  if (!kWidthOps.count(mnemonic)) return "";
  const std::string m = live_m ? "0" : m16 ? "16" : "8";
  const std::string x = live_x ? "0" : x16 ? "16" : "8";
  if (flags < 0 || !has_flag_form(mnemonic)) return "<" + m + ", " + x + ">";
  return "<" + m + ", " + x + ", " + hex(uint32_t(flags), 2) + ">";
}

uint32_t operand_value(const ListingStatement& st) {
  uint32_t v = 0;
  for (size_t i = st.bytes.size(); i > 1; i--) v = v << 8 | st.bytes[i - 1];
  return v;
}

// The target of a branch, BRL or JMP abs, in the instruction's bank.
uint32_t direct_target(const ListingStatement& st) {
  const std::string mn = kOp65816Table[st.opcode].mnemonic;
  const uint32_t bank = st.addr24 & 0xFF0000, v = operand_value(st);
  if (mn == "BRL") return bank | uint16_t(st.addr24 + 3 + int16_t(v));
  if (mn == "JMP") return bank | v;
  return bank | uint16_t(st.addr24 + 2 + int8_t(v));
}

// A conditional branch: the condition it takes, as the body tests it, and
// the flag it reads (P's bit); null and 0 for any other instruction.
struct BranchTest {
  const char* taken;
  unsigned reads;
};
BranchTest branch_test(const std::string& mnemonic) {
  static const std::tuple<const char*, const char*, unsigned> kBranches[] = {
      {"BPL", "!k.s->flag_n", kFlagN}, {"BMI", "k.s->flag_n", kFlagN}, {"BVC", "!k.s->flag_v", kFlagV},
      {"BVS", "k.s->flag_v", kFlagV},  {"BCC", "!k.s->flag_c", kFlagC}, {"BCS", "k.s->flag_c", kFlagC},
      {"BNE", "!k.s->flag_z", kFlagZ}, {"BEQ", "k.s->flag_z", kFlagZ},
  };
  for (const auto& [m, taken, reads] : kBranches)
    if (mnemonic == m) return {taken, reads};
  return {nullptr, 0};
}
const char* branch_flag(const std::string& mnemonic) { return branch_test(mnemonic).taken; }

// ---------------------------------------------------------------- [SECTION] bodies

struct Emitter {
  const ListingModel& m;
  const Family& f;
  std::ostringstream out;
  std::string error;
  std::map<uint32_t, size_t> at_addr;  // the listing's instructions by address

  Emitter(const ListingModel& model, const Family& family) : m(model), f(family) {
    for (size_t i = 0; i < m.statements.size(); i++)
      if (m.statements[i].opcode >= 0) at_addr.emplace(m.statements[i].addr24, i);
  }

  bool fail(int line, const std::string& message) {
    if (error.empty()) error = m.path + ":" + std::to_string(line) + ": " + message;
    return false;
  }

  std::string source_text(int line) const {
    if (line < 1 || size_t(line) > m.lines.size()) return "";
    std::string t = m.lines[size_t(line) - 1];
    const size_t a = t.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    t = t.substr(a);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r')) t.pop_back();
    return t;
  }
  // The callee at a 24-bit address, as the kit names it: a test seam
  // through the dispatch table, any other through game_callee.
  std::set<uint32_t> seams_called;
  std::string callee(uint32_t addr24) {
    if (f.seams.count(addr24)) {
      seams_called.insert(addr24);
      return "kThroughTable<" + hex24(addr24) + ">";
    }
    // A routine's start listed in one bank with a row of its own in the
    // mirror bank beside it: the call takes the row of the bank it runs in.
    const RowsAt at = rows_at(addr24);
    const Row *listed = at.listed, *mirror = at.mirror;
    if (listed && mirror && !(addr24 & 0x800000)) listed = nullptr;  // the mirror row must be the low bank's
    if (listed && mirror) {
      const std::string name = "kBanked_" + hex24(addr24).substr(2);
      if (banked_.emplace(name).second)
        banked_defs_ += "constexpr RoutineVariants " + name + " = kit_variants(" + hex24(mirror->addr24) + ", " +
                        mx_expr(mirror->mx) + ", " + mirror->name + "_Native, &k" + listed->name +
                        ");  // by the running bank\n";
      return name;
    }
    return "game_callee<" + hex24(addr24) + ">()";
  }
  std::set<std::string> banked_;
  // The rows at the statement at addr24: the one with that address, and
  // the one with the same offset in the mirror bank; the body of the first.
  struct RowsAt {
    const Row* listed = nullptr;
    const Row* mirror = nullptr;
    const Body* body = nullptr;
  };
  RowsAt rows_at(uint32_t addr24) const {
    RowsAt at;
    for (const Body& b : f.bodies)
      for (const Row& r : b.rows) {
        if (r.statement24 != addr24) continue;
        if (r.addr24 == addr24) at.listed = &r, at.body = &b;
        if (r.addr24 == (addr24 ^ 0x800000)) at.mirror = &r;
      }
    return at;
  }
  // ---- calls that enter the callee's body
  //
  // A JSR to a call row of this family (no seam, no row in the mirror bank
  // beside it) enters the row's body itself (KIT_JSR_NATIVE) where the row
  // has the widths the listing knows at the call, and where the call runs
  // at the live widths (KIT_JSR_NATIVE_LIVE), if the row has them.
  struct NativeCallee {
    const Body* body = nullptr;
    bool live = false;  // the widths are checked when the call is made
    uint32_t row24 = 0;  // the row's address (its variants pick the copy of the running bank)
  };
  // The call row of this family at addr24 (no seam): a row of that address
  // with no row in the mirror bank beside it, or a FastROM row of the low
  // bank whose copy in the high bank is addr24 (one body for both banks, its
  // variants naming the copy of the bank the call runs in); else null.
  const Row* family_call_row_at(uint32_t addr24, const Body** body = nullptr) const {
    if (f.seams.count(addr24)) return nullptr;
    const RowsAt at = rows_at(addr24);
    const Row* row = nullptr;
    if (at.listed && !at.mirror) row = at.listed;
    else if (!at.listed && at.mirror && (addr24 & 0x800000) && at.mirror->copies == "fastrom") row = at.mirror;
    if (!row || row->kind != "call") return nullptr;
    if (body) {
      *body = nullptr;
      for (const Body& b : f.bodies)
        for (const Row& r : b.rows)
          if (&r == row) *body = &b;
    }
    return row;
  }
  // Whether addr24 is such a call row.
  bool family_call_row(uint32_t addr24) const { return family_call_row_at(addr24) != nullptr; }
  NativeCallee native_callee(uint32_t addr24, const ListingStatement& st) const {
    const Body* body = nullptr;
    const Row* row = family_call_row_at(addr24, &body);
    if (!row || !body) return {};
    const bool live = live_now_.first || live_now_.second;
    const std::string mx = std::string("m") + (st.m16 ? "0" : "1") + "x" + (st.x16 ? "0" : "1");
    if (!live && row->mx != "any" && row->mx.find(mx) == std::string::npos) return {};
    return {body, live, row->addr24};
  }
  std::set<const Body*> direct_bodies_;  // bodies a JSR enters itself (declared first)
  // What the calls that enter a body need to know of it to take it into
  // their own (Name_fused, written after every body).
  struct Shape {
    bool speeds = false;     // written for either ROM speed (Name_body<[rows,] speed, fused>)
    bool with_rows = false;  // with a copy for its rows
    size_t size = 0;         // its instructions
    std::vector<const Body*> calls;  // the bodies its KIT_JSR_FUSED calls enter
    // It calls code it cannot take in (another family's row, the dispatch
    // table, the interpreter) and comes back: taken in, it would push its
    // frame out of line at each such call (kit_push_fused_frames).
    bool calls_out = false;
    bool own = false;  // it keeps its own record (a body with a loop: KIT_OWN_RECORD)
  };
  std::map<const Body*, Shape> shapes_;
  // Whether calls that enter `b` at its first instruction take it into the
  // caller's body: written for either ROM speed, with what it takes in
  // itself small enough (kFusedMost instructions), and no body calling it so
  // often that its copies there pass that size (calls_fit), so that a body
  // takes in a few small routines and not a call tree. A callee copied at
  // each of several calls spreads the caller's hot code over as many copies
  // of its loops: the work-RAM decompressor with its symbol decoder taken in
  // at its three calls ran its loops from about 240 KB of code, missing the
  // instruction cache, and ran slower by the clock for all the instructions
  // the calls saved.
  static constexpr size_t kFusedMost = 140;
  // A callee small enough whose copies at one body's calls would pass that
  // size together is taken into that body once (`shared`): its calls there
  // go to the one copy and come back by the call's number (shared_calls).
  // Its copy does not count in the caller's size, as where it was entered:
  // a caller small enough is still taken into its own callers (the stunt
  // names' pass takes in its loader and its two callees' one copies), whose
  // calls of it fit as before.
  // `path`: the bodies whose copies hold this one (a call back into one of
  // them is not taken in).
  size_t fused_size(const Body* b, std::set<const Body*>& path) const {
    const auto it = shapes_.find(b);
    if (it == shapes_.end() || !it->second.speeds || !path.insert(b).second) return kFusedMost + 1;
    size_t n = it->second.size;
    for (const Body* c : it->second.calls)
      if (const size_t m = fused_size(c, path); m <= kFusedMost && calls_fit(c, m)) n += m;
    path.erase(b);
    return n;
  }
  // Whether every body's copies of `b` (`size` instructions each, one a
  // call) stay within kFusedMost.
  bool calls_fit(const Body* b, size_t size) const {
    for (const auto& [caller, shape] : shapes_)
      if (size_t(std::count(shape.calls.begin(), shape.calls.end(), b)) * size > kFusedMost) return false;
    return true;
  }
  bool fuses(const Body* b) const {
    std::set<const Body*> path;
    const size_t n = fused_size(b, path);
    return n <= kFusedMost && calls_fit(b, n);
  }
  // Small enough to be taken in, but called too often by one body to be
  // copied at each call: taken into each caller once.
  // Only a callee that keeps its own record, whose entry and return copy
  // every field there and back (a body without a loop runs on the record,
  // and its entry copies nothing), and whose calls are all taken in too: one
  // that calls out pushed its frames at every such call (the stunt names'
  // loader, 14% more instructions a pass).
  bool shared(const Body* b) const {
    std::set<const Body*> path;
    const size_t n = fused_size(b, path);
    return n <= kFusedMost && !calls_fit(b, n) && shapes_.at(b).own && !calls_out(b, path);
  }
  bool calls_out(const Body* b, std::set<const Body*>& path) const {
    const auto it = shapes_.find(b);
    if (it == shapes_.end() || it->second.calls_out || !path.insert(b).second) return true;
    bool out = false;
    for (const Body* c : it->second.calls) out = out || !fuses(c) || calls_out(c, path);
    path.erase(b);
    return out;
  }
  // Whether `caller` takes the shared callee `c` in once for its calls: it
  // calls it more than once and keeps its own record (taken into a body that
  // runs on the record, the callee's loop would run there too: the stunt
  // names' pass and the streaming frame ran 1% more instructions so).
  bool shared_in(const Body* caller, const Body* c) const {
    const auto sh = shapes_.find(caller);
    return sh != shapes_.end() && sh->second.own &&
           std::count(sh->second.calls.begin(), sh->second.calls.end(), c) > 1 && shared(c);
  }
  bool shared_anywhere(const Body* c) const {
    for (const auto& [caller, shape] : shapes_)
      if (shared_in(caller, c)) return true;
    return false;
  }
  // The call of a body that calls of this source enter: taken in where it
  // fuses (at its first instruction, from a body written for one speed),
  // else entered (k.jsr_native). A shared callee has a second one,
  // Name_shared_fused, that takes it in: its one copy in a body calls it so.
  std::string fused_call(const Body& b) const {
    if (!shared_anywhere(&b)) return fused_call(b, fuses(&b), "_fused");
    return fused_call(b, false, "_fused") + fused_call(b, true, "_shared_fused");
  }
  std::string fused_call(const Body& b, bool fused, const char* suffix) const {
    const Shape& sh = shapes_.at(&b);
    const std::string native = "k.jsr_native(site, game_callee<kit_callee_>(), [](CpuState* kit_s_, KitEntry kit_e_, "
                               "uint16_t kit_at_) KIT_LAMBDA { return " + b.name + "(kit_s_, kit_e_, kit_at_); })";
    std::string text = "template <uint8_t kit_fetch_, uint32_t kit_callee_>\n[[gnu::always_inline]] inline "
                       "RoutineResult " + b.name + suffix + "(Routine& k, uint16_t site) {\n";
    // Entered at its first instruction from a body written for one ROM speed,
    // the callee's copy for that speed is entered directly: its rows' flags
    // and the speed are known.
    const std::string first = "  if constexpr (kit_fetch_ != kKitFetchAsRead && uint16_t(kit_callee_) == " +
                              hex16(m.statements[b.first].addr24) + ")\n";
    const std::string copy = b.name + "_as<" + (sh.with_rows ? "false, " : "") + "kit_fetch_>";
    const std::string entered = "k.jsr_native(site, game_callee<kit_callee_>(), [](CpuState* kit_s_, KitEntry kit_e_, "
                                "uint16_t kit_at_) KIT_LAMBDA { return " + copy + "(kit_s_, kit_e_, kit_at_); })";
    if (!sh.speeds) return text + "  return " + native + ";\n}\n\n";
    if (!fused) return text + first + "    return " + entered + ";\n  else\n    return " + native + ";\n}\n\n";
    return text + first + "    return k.jsr_fused(site, game_callee<kit_callee_>(), "
           "[](Routine& kit_c_, uint16_t kit_at_) KIT_LAMBDA {\n      return " + b.name + "_body<" +
           (sh.with_rows ? "false, " : "") + "kit_fetch_, true>(kit_c_, kit_at_);\n    });\n  else\n    return " +
           native + ";\n}\n\n";
  }

  // A callee taken into a body once for all its calls there (shared): each
  // call stores its address and number and goes to the one copy, written
  // after the body's code, which goes back by the number to the code after
  // the call. Where the body's code is written the callees' sizes are not
  // all known, so its head and end carry marks (shared_mark) and its calls
  // are rewritten once every body is written.
  static std::string shared_mark(const char* what, const Body& b) {
    return std::string("  // @kit-shared-") + what + "@" + b.name + "\n";
  }
  std::string shared_calls(std::string text, const std::vector<Body>& bodies) const {
    for (const Body& b : bodies) {
      const std::string decls = shared_mark("decls", b), ends = shared_mark("blocks", b);
      const size_t from = text.find(decls), to = text.find(ends);
      if (from == std::string::npos || to == std::string::npos || to < from) continue;
      std::set<std::string> names;
      if (const auto sh = shapes_.find(&b); sh != shapes_.end())
        for (const Body* c : sh->second.calls)
          if (shared_in(&b, c)) names.insert(c->name);
      // The calls by callee and entry: (the call's line, its address).
      std::map<std::pair<std::string, std::string>, std::vector<std::pair<size_t, std::string>>> calls;
      const std::string lead = "  KIT_JSR_FUSED(";
      for (size_t at = text.find(lead, from); at != std::string::npos && at < to; at = text.find(lead, at + 1)) {
        if (text[at - 1] != '\n') continue;
        const size_t open = at + lead.size(), close = text.find(");", open);
        std::vector<std::string> args;
        std::stringstream list(text.substr(open, close - open));
        for (std::string a; std::getline(list, a, ',');) args.push_back(a.substr(a.find_first_not_of(' ')));
        if (args.size() == 3 && names.count(args[1])) calls[{args[1], args[2]}].push_back({at, args[0]});
      }
      std::string head, tail;
      std::vector<std::pair<size_t, std::string>> lines;  // the calls rewritten: where, what
      int group = 0;
      for (const auto& [callee, sites] : calls) {
        if (sites.size() < 2) continue;
        const std::string g = std::to_string(++group);
        const std::string site = "kit_site_" + g + "_", back = "kit_back_" + g + "_", call = "kit_call_" + g + "_";
        head += "  uint16_t " + site + " = 0;  // the calls of " + callee.first + ": the call's address\n  uint8_t " +
                back + " = 0;  // and number\n";
        tail += "  " + call + ":;  // " + callee.first + ", taken in once for this body's calls\n  KIT_JSR_FUSED(" +
                site + ", " + callee.first + "_shared, " + callee.second + ");\n  switch (" + back + ") {\n";
        for (size_t n = 1; n < sites.size(); n++)
          tail += "    case " + std::to_string(n) + ": goto " + back + std::to_string(n) + ";\n";
        tail += "    default: goto " + back + "0;\n  }\n";
        for (size_t n = 0; n < sites.size(); n++)
          lines.push_back({sites[n].first, "  " + site + " = " + sites[n].second + ";\n  " + back + " = " +
                                               std::to_string(n) + ";\n  goto " + call + ";\n  " + back +
                                               std::to_string(n) + ":;"});
      }
      // From the end, so that the places found before stay where they are.
      text.replace(to, ends.size(), tail);
      std::sort(lines.begin(), lines.end());
      for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        const size_t end = text.find(";", text.find(")", it->first));
        text.replace(it->first, end + 1 - it->first, it->second);
      }
      text.replace(from, decls.size(), head);
    }
    return text;
  }

  std::string banked_defs_;
  // The family's back-out point at a label.
  static std::string back_point(uint32_t label24) { return "kit_back_" + hex16(label24).substr(2); }

  // The instruction after `st` in its bank.
  static uint32_t next_of(const ListingStatement& st) {
    return (st.addr24 & 0xFF0000) | uint16_t(st.addr24 + st.bytes.size());
  }
  // Where the flow goes after an instruction: the label it jumps or
  // branches to (0xFFFFFFFF for none) and whether it may go on to the next.
  static void flow(const ListingStatement& st, bool pushed, uint32_t& target, bool& falls) {
    const Op65816Info& info = kOp65816Table[st.opcode];
    const std::string mn = info.mnemonic, mode = info.mode;
    target = 0xFFFFFFFF;
    falls = true;
    if (branch_flag(mn)) target = direct_target(st);
    else if (mn == "BRA" || mn == "BRL") target = direct_target(st), falls = false;
    else if (mn == "JMP" && mode == "abs") {
      if (!pushed) target = direct_target(st), falls = false;
    } else if ((mn == "JMP" || mn == "JML") && !pushed) falls = false;
    else if (mn == "RTS" || mn == "RTL" || mn == "RTI") falls = false;
  }
  // Hands `go` where the flow goes on after `st` (flow): the label it
  // jumps or branches to, then the next instruction; false at the first
  // `go` answers false for.
  template <class Go>
  static bool ways_on(const ListingStatement& st, bool pushed, Go go) {
    uint32_t target;
    bool falls;
    flow(st, pushed, target, falls);
    return (target == 0xFFFFFFFF || go(target)) && (!falls || go(next_of(st)));
  }

  // A body is its routine's stretch of the listing and every instruction
  // the flow reaches from it without a call: code that several routines
  // share (a common exit, a common tail) is in each of their bodies. Another
  // routine's first instruction is never taken in: the flow goes there by a
  // tail jump.
  // The statements of a body (its stretch and what the flow reaches from
  // it) and the branch targets among them that have no label.
  std::set<size_t> reach(const Body& b, std::set<uint32_t>& unlabelled) const {
    std::set<uint32_t> starts;  // other routines' first instructions
    for (const Body& o : f.bodies)
      if (&o != &b) starts.insert(m.statements[o.first].addr24);
    std::set<size_t> mine;
    std::vector<size_t> work;
    for (size_t i = b.first; i < b.last; i++) {
      if (f.interpreted.count(i)) continue;
      mine.insert(i);
      work.push_back(i);
    }
    while (!work.empty()) {
      const size_t i = work.back();
      work.pop_back();
      const ListingStatement& st = m.statements[i];
      if (st.opcode < 0) continue;
      uint32_t target;
      bool falls;
      flow(st, f.pushed_calls.count(i) != 0, target, falls);
      auto take = [&](uint32_t addr) {
        const auto it = at_addr.find(addr);
        if (it == at_addr.end() || starts.count(addr) || f.interpreted.count(it->second)) return;
        if (mine.insert(it->second).second) work.push_back(it->second);
      };
      // A back-out into a caller's body leaves this body: the caller goes on
      // there, or a tail jump takes it.
      if (target != 0xFFFFFFFF && f.back_label(target)) target = 0xFFFFFFFF;
      if (target != 0xFFFFFFFF) {
        // A branch to an instruction the listing gives no label: a block of
        // this body from there to the listing's next label.
        if (!m.labels.count(target) && at_addr.count(target) && !f.stretch_at(target)) unlabelled.insert(target);
        take(target);
      }
      if (falls) take(next_of(st));
    }
    return mine;
  }

  // The instructions inside the bodies' blocks: native code never polls the
  // deadline there (every block header polls it), so neither may the
  // interpreter on the same bytes (game_rtl.cpp hands the test in). The
  // blocks are those of the routine's own flow: a row that enters inside a
  // block is such a place too, even where its copy divides the block (the
  // main flow never polls there, so no run stops there to resume the row).
  std::string inner_sites(const std::string& id) const {
    std::set<uint32_t> inner;
    for (const Body& b : f.bodies) {
      std::set<uint32_t> unlabelled;
      const std::set<size_t> mine = reach(b, unlabelled);
      const std::set<uint32_t> blocks = block_starts(mine, unlabelled);
      for (size_t i : mine) {
        const ListingStatement& st = m.statements[i];
        if (st.opcode < 0 || f.interpreted.count(i) || blocks.count(st.addr24)) continue;
        inner.insert(st.addr24);
      }
    }
    std::ostringstream s;
    s << "\n// Inside the blocks: where the bodies never poll the deadline (address,\n// the listing's opcode there).\n"
      << "constexpr GameInnerSite k" << id << "InnerSiteList[] = {\n";
    size_t n = 0;
    for (uint32_t a : inner) {
      s << (n % 6 ? " " : "    ") << "{" << hex24(a) << ", " << hex(m.statements[at_addr.at(a)].opcode, 2) << "},";
      if (++n % 6 == 0) s << "\n";
    }
    if (n % 6) s << "\n";
    if (!n) s << "    {0, 0},\n";
    // The rows whose copies divide their block: the interpreter hands off
    // to none of them where it may not stop (their copies poll where the
    // interpreter runs on). Each at its row's address and its listing's.
    std::set<uint32_t> divided;
    for (const Body& b : f.bodies)
      for (const Row& r : b.rows)
        if (r.divides) {
          divided.insert(r.addr24);
          divided.insert(r.statement24);
        }
    s << "};\n\n// The rows that divide their block (their addresses, the listing's too).\n"
      << "constexpr uint32_t k" << id << "DividedRowList[] = {";
    size_t d = 0;
    for (uint32_t a : divided) s << (d++ % 8 ? " " : "\n    ") << hex24(a) << ",";
    if (!d) s << "0";
    s << "\n};\nconst GameInnerSites k" << id << "InnerSites = {k" << id << "InnerSiteList, " << n << ", k" << id
      << "DividedRowList, " << d << "};\n";
    return s.str();
  }

  // The ROM guard's data: per routine, the stretches of listing bytes its
  // body executes (its instructions, not the data among them) and its rows
  // with the bank each copy's bytes lie at.
  std::string guard(const std::string& id, const std::string& title) const {
    std::ostringstream g, routines;
    g << "\n// The ROM guard: the bytes each routine executes, and its rows.\nnamespace {\n";
    size_t n = 0;
    for (const Body& b : f.bodies) {
      std::set<uint32_t> unlabelled;
      std::vector<std::pair<uint32_t, uint32_t>> spans;
      for (size_t i : reach(b, unlabelled)) {
        const ListingStatement& st = m.statements[i];
        if (st.opcode < 0) continue;
        if (!spans.empty() && spans.back().first + spans.back().second == st.addr24)
          spans.back().second += uint32_t(st.bytes.size());
        else
          spans.emplace_back(st.addr24, uint32_t(st.bytes.size()));
      }
      g << "constexpr RomGuardSpan kGuardSpans" << n << "[] = {";
      for (const auto& [addr, length] : spans) g << "{" << hex24(addr) << ", " << length << "}, ";
      g << "};\nconstexpr RomGuardRow kGuardRows" << n << "[] = {";
      size_t rows = 0;
      for (const Row& r : b.rows) {
        const auto bank_xor = [&](uint32_t addr) { return hex(((addr ^ r.statement24) >> 16) & 0xFF, 2); };
        g << "{\"" << r.name << "\", " << hex24(r.addr24) << ", " << bank_xor(r.addr24) << "}, ";
        rows++;
        if (upper(r.copies) == "FASTROM") {
          g << "{\"" << r.name << "_FastRom\", " << hex24(r.addr24 | 0x800000) << ", " << bank_xor(r.addr24 | 0x800000)
            << "}, ";
          rows++;
        }
      }
      g << "};\n";
      routines << "    {\"" << b.name << "\", kGuardRows" << n << ", " << rows << ", kGuardSpans" << n << ", "
               << spans.size() << "},\n";
      n++;
    }
    g << "constexpr RomGuardRoutine kGuardRoutines[] = {\n" << routines.str() << "};\n}  // namespace\n\n";
    g << "const RomGuardFamily k" << id << "Guard = {" << title << ", &kit_listing_, kGuardRoutines, " << n << "};\n";
    return g.str();
  }

  // The instructions that run at the live widths while the listing prices
  // them at its own (their charge corrects it): before the first REP/SEP of
  // m in a routine entered with either accumulator width, and in a
  // `.live_widths` block up to the REP/SEP that sets the width.
  bool charged_live(const Body& b, const std::set<size_t>& mine, const std::set<uint32_t>& blocks,
                    std::map<size_t, std::pair<bool, bool>>& live_width) {
    // A routine entered with either accumulator width runs the instructions
    // before its first REP/SEP of m (and after a PLP) at the width it was
    // entered with, while the listing prices them at the width it gives:
    // such an instruction moves one byte more or less, whose time the bus
    // charges, and the cycle it takes is counted here.
    const bool either_m = (b.rows[0].mx == "any") || (b.rows[0].mx.find("m0") != std::string::npos &&
                                                      b.rows[0].mx.find("m1") != std::string::npos);
    if (either_m) {
      bool entry = true;
      for (size_t i = b.first; i < b.last; i++) {
        const ListingStatement& st = m.statements[i];
        if (st.opcode < 0 || f.interpreted.count(i)) continue;
        if (entry) live_width[i].first = true;
        const std::string mn = kOp65816Table[st.opcode].mnemonic;
        if ((mn == "REP" || mn == "SEP") && (operand_value(st) & 0x20)) entry = false;
        if (mn == "PLP") entry = true;
      }
    }
    // A block reached with more than one width (.live_widths): its
    // instructions up to the REP/SEP that sets a width run at the live one.
    for (const auto& [first, w] : f.live_widths) {
      if (!mine.count(first)) continue;
      live_widths_run_.insert(first);
      bool lm = w.m, lx = w.x;
      uint32_t addr = m.statements[first].addr24;
      for (size_t j = first; j < m.statements.size() && (lm || lx); j++) {
        const ListingStatement& st = m.statements[j];
        if (st.addr24 != addr || st.opcode < 0 || f.interpreted.count(j) || (j > first && blocks.count(st.addr24)))
          break;
        const Op65816Info& info = kOp65816Table[st.opcode];
        const std::string mn = info.mnemonic;
        if ((lm && info.len_adjust == kLenM) || (lx && info.len_adjust == kLenX))
          return fail(st.line, "the operand of " + mn + " at " + guest(st.addr24) +
                                   " is as long as the width it runs at, and .live_widths (line " +
                                   std::to_string(w.line) +
                                   ") says the block is reached with either: the listing's bytes cannot be both");
        if (mn == "PLP" || mn == "XCE" || mn == "RTI") break;
        if (lm || lx) live_width[j] = {live_width[j].first || lm, lx};
        if ((mn == "REP" || mn == "SEP") && (operand_value(st) & 0x20)) lm = false;
        if ((mn == "REP" || mn == "SEP") && (operand_value(st) & 0x10)) lx = false;
        addr = next_of(st);
      }
    }
    return true;
  }

  // A body's block starts: its labels and the branch targets without one.
  std::set<uint32_t> block_starts(const std::set<size_t>& mine, const std::set<uint32_t>& unlabelled) const {
    std::set<uint32_t> blocks;
    for (size_t i : mine)
      if (m.labels.count(m.statements[i].addr24) || unlabelled.count(m.statements[i].addr24))
        blocks.insert(m.statements[i].addr24);
    return blocks;
  }

  // A call whose callee runs on the record: the body's fields published
  // before it and taken back after (a JSL, a JSR through the dispatch table
  // or through an address the guest computes, a call whose return address
  // the guest pushed); a JSR to a call row of this family enters the row's
  // body, which may work on the caller's fields.
  bool calls_out_of_line(size_t i) const {
    const ListingStatement& st = m.statements[i];
    if (st.opcode < 0) return false;
    if (f.pushed_calls.count(i)) return true;
    const Op65816Info& info = kOp65816Table[st.opcode];
    const std::string mn = info.mnemonic, mode = info.mode;
    if (mn == "JSL") return true;
    if (mn != "JSR") return false;
    if (mode != "abs") return true;
    return !family_call_row((st.addr24 & 0xFF0000) | uint16_t(operand_value(st)));
  }
  // Whether the body keeps a record of its own (KIT_OWN_RECORD): where one
  // of its loops runs without a call out of line, or with few of them
  // (kOwnRun). Its fields then stay in host registers while the loop runs;
  // where every loop calls out often, each
  // call published every field and took every one back (A X Y S, the
  // flags, the open bus, the clocks: about 30 host instructions a call),
  // which cost the race driver's frame loop, a call every few
  // instructions, more than the loads after its stores on the record.
  bool keeps_own_record(const std::set<size_t>& mine, size_t first) const {
    bool loops = false;
    std::vector<std::pair<uint32_t, uint32_t>> owning;  // the loops that pay for the copies
    for (size_t i : mine) {
      const ListingStatement& st = m.statements[i];
      if (st.opcode < 0) continue;
      uint32_t target;
      bool falls;
      flow(st, f.pushed_calls.count(i) != 0, target, falls);
      if (target == 0xFFFFFFFF || target > st.addr24) continue;
      if (const auto it = at_addr.find(target); it == at_addr.end() || !mine.count(it->second)) continue;
      loops = true;
      // The loop reaches back as far as a jump back from inside it goes
      // (a branch back to a JMP to the loop's head is the whole loop: the
      // vehicle picker's frame loop, a dozen calls out a pass, ran 3.9%
      // fewer host instructions on the record than on its own).
      uint32_t head = target;
      for (bool wider = true; wider;) {
        wider = false;
        for (size_t j : mine) {
          const ListingStatement& in = m.statements[j];
          if (in.opcode < 0 || in.addr24 < head || in.addr24 > st.addr24) continue;
          uint32_t to;
          bool on;
          flow(in, f.pushed_calls.count(j) != 0, to, on);
          if (to == 0xFFFFFFFF || to >= head) continue;
          if (const auto it = at_addr.find(to); it == at_addr.end() || !mine.count(it->second)) continue;
          head = to;
          wider = true;
        }
      }
      size_t instructions = 0, out = 0;
      for (size_t j : mine)
        if (m.statements[j].opcode >= 0 && m.statements[j].addr24 >= head && m.statements[j].addr24 <= st.addr24) {
          instructions++;
          out += calls_out_of_line(j);
        }
      if (instructions >= kOwnRun * out) owning.push_back({head, st.addr24});
    }
    if (!owning.empty()) return !loop_off_the_straight_way(mine, first, owning);
    return !loops && straight_own_record(mine);
  }
  // Whether the body's straight way - from its first instruction, on past
  // every conditional branch and after every call, along unconditional
  // jumps - comes to a return without entering any of `loops` (first and
  // last address of each), in a short body: the loop lies behind a taken
  // forward branch, the way the code is laid out for the case it does not
  // expect. The copies in and out of a record of its own then cost every
  // call that takes the straight way, and the body runs on the record.
  // Player_GetTier, 22 instructions whose search of every profile's tier
  // runs only outside one-player mode, paid about 75 host instructions a
  // call for them (the tour picker's frame 9% more). A guard that skips
  // the loop (the branch over it taken) keeps the loop on the straight way.
  bool loop_off_the_straight_way(const std::set<size_t>& mine, size_t first,
                                 const std::vector<std::pair<uint32_t, uint32_t>>& loops) const {
    size_t instructions = 0;
    for (size_t i : mine) instructions += m.statements[i].opcode >= 0;
    if (instructions > kOffWayMost) return false;
    std::set<size_t> seen;
    for (size_t i = first; mine.count(i) && seen.insert(i).second;) {
      const ListingStatement& st = m.statements[i];
      if (st.opcode < 0) {
        i++;
        continue;
      }
      for (const auto& [head, back] : loops)
        if (st.addr24 >= head && st.addr24 <= back) return false;
      uint32_t target;
      bool falls;
      flow(st, f.pushed_calls.count(i) != 0, target, falls);
      if (!falls && target == 0xFFFFFFFF) {
        const std::string mn = kOp65816Table[st.opcode].mnemonic;
        return mn == "RTS" || mn == "RTL";
      }
      const auto it = at_addr.find(falls ? next_of(st) : target);
      if (it == at_addr.end()) return false;
      i = it->second;
    }
    return false;
  }
  static constexpr size_t kOffWayMost = 32;
  // A body without a loop keeps its own record too where it is long, and
  // long for the calls it makes: kOwnStraight instructions at least, and
  // kOwnStraightRun for each call (JSR, JSL or a pushed call), whose fields
  // are published before it and taken back after, and for the copies in and
  // out at its ends. On the record every block header adds to both clocks
  // in memory and every operation stores its flags and the open bus there.
  // Shorter bodies mostly leave before the copies pay: the podium's step
  // (57 instructions) ran 9% more host instructions on its own record, the
  // hint arrows' (67) 6%, the contact pass (232, six calls) 4%; the speed
  // clamp (227, none) 10% fewer, the loop move (363, one call) 17% fewer.
  bool straight_own_record(const std::set<size_t>& mine) const {
    size_t instructions = 0, calls = 0;
    for (size_t i : mine) {
      const ListingStatement& st = m.statements[i];
      if (st.opcode < 0) continue;
      const std::string mn = kOp65816Table[st.opcode].mnemonic;
      calls += mn == "JSR" || mn == "JSL" || f.pushed_calls.count(i);
      instructions++;
    }
    return instructions >= kOwnStraight && instructions >= kOwnStraightRun * (calls + 2);
  }
  static constexpr size_t kOwnStraight = 96;
  static constexpr size_t kOwnStraightRun = 32;
  // The instructions a loop holds (from its first to its branch back) for
  // each call out from which its body keeps its own record all the same:
  // the track-record table's loop, 167 instructions and 9 calls out, ran
  // 2.8% fewer instructions on the record; Anim_DecodeFrame's, 27 and one,
  // 1% more, and the rotation tables' builder, 437 and 8, 0.4% more.
  static constexpr size_t kOwnRun = 24;

  bool body(const Body& b) {
    std::set<uint32_t> unlabelled;  // branch targets without a label
    const std::set<size_t> mine = reach(b, unlabelled);
    const bool own_record = keeps_own_record(mine, b.first);
    std::string prologue = own_record ? "  KIT_OWN_RECORD(kit_entry_);\n" : "  Routine k = kit_entry_.body_copy();\n";
    const std::set<uint32_t> blocks = block_starts(mine, unlabelled);
    std::vector<uint32_t> rows;            // entries at other block starts
    std::vector<const Row*> inside_rows;   // entries inside a block
    for (const Row& r : b.rows) {
      if (r.inside && !blocks.count(r.statement24)) {
        const auto it = at_addr.find(r.statement24);
        if (it == at_addr.end() || !mine.count(it->second))
          return fail(r.line, "the row " + r.name + " at " + guest(r.addr24) + " is not an instruction of its routine");
        inside_rows.push_back(&r);
        continue;
      }
      if (!blocks.count(r.statement24))
        return fail(r.line, "the row " + r.name + " at " + guest(r.addr24) + " lies outside its routine's blocks");
      if (r.statement24 != m.statements[b.first].addr24) rows.push_back(r.statement24);
    }
    body_ = &b;
    dynamic_ = false;
    for (const Row& r : b.rows) dynamic_ = dynamic_ || !r.over.empty();
    if (!rows_words(b, mine, blocks)) return false;
    if (!m.labels.count(m.statements[b.first].addr24))
      return fail(b.line, "the routine " + b.name + " does not start at a label");

    std::map<size_t, std::pair<bool, bool>> live_width;  // instructions run at the live m (first) and x (second)
    if (!charged_live(b, mine, blocks, live_width)) return false;
    width_flow(b, mine, live_width);

    // The body works on its own copy of the routine, whose address never
    // gets out (routine_kit.h, Routine::copy): its fields and the record's
    // pointer stay in registers however many bytes the body stores.
    // What follows is written apart: the flags some rows take (row_set) are
    // declared before it, and where there are any the body is written twice
    // (see the end).
    std::ostringstream head;
    std::swap(out, head);
    out << shared_mark("decls", b);
    row_sets_.clear();
    row_set_decls_.clear();
    if (!live_layouts(b, mine, blocks)) return false;
    if (!divided_blocks(b, inside_rows, blocks)) return false;
    for (uint32_t a : rows) out << "  KIT_RESUME(at, " << hex16(a) << ");\n";
    // A row inside a block: its first block runs from its address to the
    // block's end, then the body goes on at its instruction. A row that
    // divides its block charges that first block at its instruction.
    std::map<uint32_t, const Row*> enters;
    for (const Row* r : inside_rows) {
      enters[r->statement24] = r;
      if (r->divides) {
        out << "  if (at == " << hex16(r->statement24) << ") goto M_" << hex16(r->statement24) << ";  // " << r->name
            << " enters inside a block, which its copy divides\n";
        continue;
      }
      out << "  if (at == " << hex16(r->statement24) << ") {  // " << r->name << " enters inside a block\n    KIT_BLOCK("
          << hex16(r->statement24) << ", " << hex(row_block_end(*r, at_addr.at(r->statement24), blocks), 5)
          << ");\n    goto M_" << hex16(r->statement24) << ";\n  }\n";
    }
    // The routine's own stretch first (the body starts at its first
    // instruction), then what it shares with others, in listing order.
    std::vector<size_t> order;
    for (size_t i = b.first; i < b.last; i++) order.push_back(i);
    for (size_t i : mine)
      if (i < b.first || i >= b.last) order.push_back(i);
    plan_modes(b, mine, order, blocks);
    plan_returns(mine);
    if (usual_modes_) prologue += "  KIT_USUAL_MODES(at);\n";
    memsel_store_ = false;
    dead_flags(b, mine, order, blocks, false, flags_to_compute_, branch_beyond_);
    dead_flags(b, mine, order, blocks, true, flags_plain_copy_, branch_beyond_plain_);
    plan_held_flags(order, blocks, enters);
    plan_store_pairs(b, order, blocks, enters, live_width);
    plan_fell(mine, blocks, enters, live_width);
    plan_copy_loops(mine, blocks, live_width);
    plan_fill_loops(mine, blocks, live_width);
    plan_tile_rows(mine, blocks, live_width);
    plan_word_rows(mine, blocks, live_width);
    plan_pointer_loops(mine);
    plan_table_searches(mine, blocks, live_width);
    plan_bit_shifts(mine, blocks, live_width);
    plan_bit_reads(mine, blocks, live_width);
    plan_shift_lefts(mine, blocks, live_width);
    prologue += seen_pointer_decls();
    if (!fell_.empty()) prologue += "  [[maybe_unused]] bool kit_fell_ = false;\n";
    fell_into_ = 0;
    bool live = true;
    const ListingStatement* last = nullptr;
    for (size_t i : order) {
      const ListingStatement& st = m.statements[i];
      const bool block = blocks.count(st.addr24) != 0;
      if (f.interpreted.count(i)) {
        // Bytes the interpreter runs: flow that comes here hands over.
        if (last && live) fallthrough(b, *last, blocks);
        live = false;
        last = nullptr;
        if (const Stretch* s = f.stretch_at(st.addr24); s && s->first == i)
          out << "  // " << guest(s->start24)
              << (s->end24 - s->start24 > 1 ? "-" + guest(s->end24 - 1).substr(4) : std::string())
              << " is left to the interpreter: " << s->why.substr(1, s->why.size() - 2) << "\n";
        continue;
      }
      if (st.opcode < 0) {
        if (live && last) return fail(st.line, "the code before " + guest(st.addr24) +
                                             " runs into data (where the interpreter runs those bytes, say so: "
                                             ".interpreter \"why\" before their label)");
        live = false;
        continue;
      }
      if (last && live && last->addr24 + last->bytes.size() != st.addr24) {
        // The previous instruction goes on at an address this stretch does
        // not continue with.
        fallthrough(b, *last, blocks);
        live = false;
      }
      // A block is charged whole when it starts: a conditional branch taken
      // from its middle would have paid for the instructions it skips. The
      // instruction after a conditional branch therefore starts a block.
      if (!block && live && last && last->addr24 + last->bytes.size() == st.addr24 &&
          branch_flag(kOp65816Table[last->opcode].mnemonic))
        return fail(st.line, "the instruction at " + guest(st.addr24) + " follows the conditional branch at " +
                                 guest(last->addr24) +
                                 " and has no label: give it one (a block is charged whole, so a branch taken "
                                 "from its middle would pay for the instructions it skips)");
      if (block && live && last && last->addr24 + last->bytes.size() == st.addr24) {
        via_exit(b, at_addr.at(last->addr24), st.addr24, hex16(last->addr24), nullptr);
        if (fell_into_ == st.addr24)
          out << "  KIT_FELL(" << hex16(st.addr24) << ");  // charged with the block before\n";
      }
      if (block) fell_into_ = 0;
      if (block && unlabelled.count(st.addr24)) {
        if (live && last && last->addr24 + last->bytes.size() == st.addr24)
          return fail(st.line, "the branch target " + guest(st.addr24) +
                                   " is reached by the flow from the instruction before it: give it a label");
        if (!shaped_block(b, i, blocks, "a branch target"))
          out << "  KIT_BLOCK(" << hex16(st.addr24) << ", " << hex(block_end(i), 5) << ");  // a branch target\n";
        live = true;
      } else if (block) {
        bool plain_header = false;
        if (f.mends.count(i)) {
          if (!mended_block(b, i, blocks)) return false;
        } else if (laid_out_block(i) || divided_block(i)) {
        } else if (const auto fl = fell_.find(i); fl != fell_.end()) {
          const std::string addr = hex16(st.addr24), next = hex16(m.statements[fl->second].addr24);
          if (!shaped_block(b, i, blocks, m.labels.at(st.addr24),
                            "k.block_fell<kit_listing_fell(kit_listing_, kit_overrides_.data(), "
                            "kit_overrides_.size(), " + addr + ", " + next + ")>(" + addr + ", kit_fell_)"))
            out << "  KIT_BLOCK_FELL(" << addr << ", " << next << ");  // " << m.labels.at(st.addr24) << ", with "
                << m.labels.at(m.statements[fl->second].addr24) << "'s charge where it falls there\n";
          fell_into_ = m.statements[fl->second].addr24;
        } else if (!shaped_block(b, i, blocks, m.labels.at(st.addr24))) {
          out << "  KIT_BLOCK(" << hex16(st.addr24) << ");  // " << m.labels.at(st.addr24) << "\n";
          plain_header = true;
        }
        if (fell_targets_.count(st.addr24)) out << "  KIT_FELL_HERE(" << hex16(st.addr24) << ");\n";
        if (const auto c = copy_loops_.find(i); plain_header && c != copy_loops_.end()) copy_loop(st, c->second);
        if (const auto c = fill_loops_.find(i); plain_header && c != fill_loops_.end()) fill_loop(st, c->second);
        if (const auto c = tile_rows_.find(i); plain_header && c != tile_rows_.end()) tile_row(st, c->second);
        if (const auto c = word_rows_.find(i); plain_header && c != word_rows_.end()) word_row(st, c->second);
        if (const auto c = table_searches_.find(i); plain_header && c != table_searches_.end())
          table_search(st, c->second);
        if (const auto c = bit_shifts_.find(i); plain_header && c != bit_shifts_.end()) bit_shift(st, c->second);
        if (const auto c = shift_lefts_.find(i); plain_header && c != shift_lefts_.end()) shift_left(st, c->second);
        live = true;
      } else if (enters.count(st.addr24)) {
        const Row& r = *enters.at(st.addr24);
        out << "  M_" << hex16(st.addr24) << ":;  // " << r.name << " enters here\n";
        if (r.divides) entry_block(r, i, blocks);
        live = true;
      } else if (!live) {
        out << "  // " << guest(st.addr24) << " is not reached: " << source_text(st.line) << "\n";
        continue;
      }
      if (const auto w = live_width.find(i); w != live_width.end()) width_correction(st, w->second.first, w->second.second);
      const int64_t refetch = memsel_rest(b, i, blocks);
      if (refetch == -2) return false;
      if (refetch >= 0) {
        memsel_store_ = true;
        out << "  {\n    const uint8_t kit_memsel_ = g_memsel;\n";
      }
      live_now_ = live_args_.count(i) ? live_args_.at(i) : std::pair<bool, bool>{false, false};
      if (m7_group_loads_.count(i)) {
        // A load inside a group of five: written at the group's end.
        std::ostringstream load;
        std::swap(out, load);
        const bool written = instruction(b, st, blocks, f.pushed_calls.count(i) != 0, live);
        std::swap(out, load);
        if (!written) return false;
        m7_group_load_text_ = load.str();
        out << "  // made with the group it stands in:  // " << source_text(st.line) << "\n";
      } else if (!instruction(b, st, blocks, f.pushed_calls.count(i) != 0, live)) {
        return false;
      }
      if (const auto r = bit_reads_.find(i); r != bit_reads_.end()) bit_read(r->second);
      // The back-out's pushed call checks the modes itself (the flow goes
      // on at the label or the next instruction).
      if (changes_modes(st, f.pushed_calls.count(i) != 0) && !f.back_points.count(st.addr24))
        back_modes(st, hex16(st.addr24));
      if (refetch >= 0)
        out << "    k.memsel_rest(kit_memsel_, " << refetch << ");  // the block's last " << refetch
            << " code bytes at the new ROM speed\n  }\n";
      last = &st;
    }
    if (live && last) fallthrough(b, *last, blocks);
    out << shared_mark("blocks", b) << "}\n\n";
    std::swap(out, head);
    // A body in the usual modes that stores to no MEMSEL itself is written
    // for either ROM speed, the one its entry finds (KIT_FETCH_SPEED): its
    // blocks are charged with no test of the speed.
    const bool speeds = usual_modes_ && !memsel_store_;
    Shape& shape = shapes_[&b];
    shape.speeds = speeds;
    shape.with_rows = !row_sets_.empty();
    shape.size = mine.size();
    shape.own = own_record;
    const std::string code = head.str();
    shape.calls_out = false;
    for (const char* out_of_line :
         {"KIT_JSR(", "KIT_JSR_NATIVE", "KIT_JSL(", "KIT_CALL_PUSHED(", "k.interpret_until(", "k.balanced("})
      shape.calls_out = shape.calls_out || code.find(out_of_line) != std::string::npos;
    // A short body goes in line into its entries (the row's entry wrapper
    // and its in-line entry, `_Called`) and into the calls of this source
    // that enter it: what its entry hands it stays in registers, and the
    // call into it and its own frame's saves go.
    const std::string lead = entered_in_line(shape) ? "[[gnu::always_inline]] inline " : "";
    if (row_sets_.empty() && !speeds) {
      out << lead << "RoutineResult " << b.name
          << "(CpuState* kit_s_, KitEntry kit_e_, [[maybe_unused]] uint16_t at) {\n"
          << "  Routine kit_entry_(kit_s_, kit_e_);\n"
          << prologue << row_set_decls_ << head.str();
      return true;
    }
    // Flags that rows take: the body is written once for the entries that
    // set none of them (the routine's own start, where they fold away and
    // their tests leave the loops) and once for the rows, which read the
    // speed at every block.
    const bool with_rows = shape.with_rows;
    const std::string params = std::string(with_rows ? "bool kit_rows_" : "") + (with_rows && speeds ? ", " : "") +
                               (speeds ? "uint8_t kit_fetch_" : "");
    if (speeds) {
      // Written to be taken into a caller too (kit_fused_: Routine::jsr_fused);
      // its copies of its own are Name_as.
      prologue.replace(0, prologue.find('\n') + 1,
                       own_record ? "  KIT_OWN_RECORD_OR_FUSED(kit_entry_, kit_fused_);\n"
                                  : "  KIT_RECORD_OR_FUSED(kit_entry_, kit_fused_);\n");
      const std::string args = std::string(with_rows ? "kit_rows_, " : "") + "kit_fetch_";
      out << "template <" << params << ", bool kit_fused_>\n[[gnu::always_inline]] inline RoutineResult " << b.name
          << "_body(Routine& kit_entry_, [[maybe_unused]] uint16_t at) {\n"
          << prologue << "  KIT_FETCH_SPEED(kit_fetch_);\n" << row_set_decls_ << head.str();
      out << "template <" << params << ">\n"
          << lead << "RoutineResult " << b.name
          << "_as(CpuState* kit_s_, KitEntry kit_e_, uint16_t at) {\n  Routine kit_entry_(kit_s_, kit_e_);\n"
          << "  return " << b.name << "_body<" << args << ", false>(kit_entry_, at);\n}\n\n";
    } else {
      out << "template <" << params << ">\n"
          << lead << "RoutineResult " << b.name
          << "_as(CpuState* kit_s_, KitEntry kit_e_, [[maybe_unused]] uint16_t at) {\n"
          << "  Routine kit_entry_(kit_s_, kit_e_);\n"
          << prologue << row_set_decls_ << head.str();
    }
    out << lead << "RoutineResult " << b.name << "(CpuState* kit_s_, KitEntry kit_e_, uint16_t at) {\n"
        << "  [[maybe_unused]] const Routine k(kit_s_, kit_e_);\n";
    const std::string plain = with_rows ? "false" + std::string(speeds ? ", " : "") : "";
    if (with_rows) {
      out << "  if (";
      const char* sep = "";
      for (const auto& [cond, name] : row_sets_) {
        out << sep << "(" << cond << ")";
        sep = " || ";
      }
      out << ") return " << b.name << "_as<true" << (speeds ? ", kKitFetchAsRead" : "") << ">(kit_s_, kit_e_, at);\n";
    }
    if (speeds)
      out << "  return k.fast_fetch() ? " << b.name << "_as<" << plain << "kKitFetchFast>(kit_s_, kit_e_, at) : " << b.name
          << "_as<" << plain << "kKitFetchSlow>(kit_s_, kit_e_, at);\n}\n\n";
    else
      out << "  return " << b.name << "_as<false>(kit_s_, kit_e_, at);\n}\n\n";
    return true;
  }
  bool memsel_store_ = false;  // the body has a MEMSEL store (memsel_rest)
  // The most instructions of a body that goes in line into its entries;
  // one that takes callees into itself does not.
  static constexpr size_t kEnteredInLineMost = 24;
  static bool entered_in_line(const Shape& shape) { return shape.size <= kEnteredInLineMost && shape.calls.empty(); }

  // ---- blocks that fall through with the next one's charge
  //
  // A block whose instructions touch no memory and leave nothing (no
  // access, no call, no change of D, the modes or the interrupt flag) and
  // whose flow falls into the next labelled block: nothing in it sees the
  // clock, so its header charges the next block too where the next event is
  // not due at that block's start either (KIT_BLOCK_FELL, Routine::
  // block_fell), and the flow goes on past the next header (KIT_FELL). Only
  // blocks of the listing's own shape for the body's own entry: no mend,
  // layout or division at either, no row entering inside the first, no
  // instruction of either at the live widths; rows that shape them take
  // their own headers.
  static bool quiet(const ListingStatement& st) {
    static const std::set<std::string> kQuiet = {
        "ADC", "AND", "ASL", "BIT", "CLC", "CLV", "CMP", "CPX", "CPY", "DEC", "DEX", "DEY", "EOR",
        "INC", "INX", "INY", "LDA", "LDX", "LDY", "LSR", "NOP", "ORA", "ROL", "ROR", "SBC", "SEC",
        "TAX", "TAY", "TDC", "TSC", "TSX", "TXA", "TXY", "TYA", "TYX", "XBA"};
    const Op65816Info& info = kOp65816Table[st.opcode];
    const std::string mode = info.mode;
    return (mode == "implied" || mode == "accumulator" || mode == "immediate") && kQuiet.count(info.mnemonic);
  }
  void plan_fell(const std::set<size_t>& mine, const std::set<uint32_t>& blocks,
                 const std::map<uint32_t, const Row*>& enters,
                 const std::map<size_t, std::pair<bool, bool>>& live_width) {
    fell_.clear();
    fell_targets_.clear();
    auto plain = [&](size_t i) {
      const ListingStatement& st = m.statements[i];
      return mine.count(i) && st.opcode >= 0 && m.labels.count(st.addr24) && blocks.count(st.addr24) &&
             !f.interpreted.count(i) && !f.mends.count(i) && !layout_starts_.count(i) && !divided_.count(i) &&
             !layout_joins_.count(st.addr24) && !live_width.count(i);
    };
    for (size_t i : mine) {
      // A block whose header the flow from the block before goes past is
      // charged at its own header on every other way in: it takes no block
      // after it along.
      if (!plain(i) || fell_targets_.count(m.statements[i].addr24)) continue;
      for (size_t j = i;;) {
        const ListingStatement& st = m.statements[j];
        if (!quiet(st) || f.stretch_at(st.addr24 + st.bytes.size())) break;
        const uint32_t next = (st.addr24 & 0xFF0000) | ((st.addr24 + st.bytes.size()) & 0xFFFF);
        const auto it = at_addr.find(next);
        if (it == at_addr.end() || !mine.count(it->second) || f.interpreted.count(it->second)) break;
        const size_t k = it->second;
        if (blocks.count(next)) {
          if (plain(k) && k != i) {
            fell_[i] = k;
            fell_targets_.insert(next);
          }
          break;
        }
        if (m.statements[k].opcode < 0 || enters.count(next) || live_width.count(k)) break;
        j = k;
      }
    }
  }
  std::map<size_t, size_t> fell_;   // by the statement that starts such a block: the one that starts the next
  std::set<uint32_t> fell_targets_;  // the blocks whose headers such a block's flow goes on past
  uint32_t fell_into_ = 0;           // while writing such a block: the next block's address (else 0)

  // ---- copy loops
  //
  // A block that is a whole word copy loop at 16-bit widths - LDA (s),Y or
  // LDA [s],Y; STA (d),Y; INY; INY; DEX; BNE to its own start - runs the
  // iterations that go back to its start in one run where nothing makes
  // them differ from the operations one by one (Routine::copy_loop), then
  // the next iteration as written. Only blocks of the listing's own shape
  // in a body in the usual modes (no mend, layout, division or live width;
  // rows may enter inside), the widths known at every instruction, the
  // flags one copy of the body computes, and the INYs' flags set again by
  // the DEX.
  struct CopyLoop {
    bool long_source;
    uint8_t src, dst;
    unsigned lda_flags, dex_flags;
  };
  // ---- flags held for the branch after them
  //
  // An operation right before a conditional branch, in the same block (no
  // row enters at the branch), that sets the flag the branch reads hands
  // the branch that flag as a host value (kit::kFlagsHeld, KIT_BNE_HELD
  // ...). Where nothing after the branch reads the flag before it is set
  // again (the flags analysis, on both ways on), the record's byte is not
  // written at all: a yield at the next header finds the stale value that
  // nothing reads, as for any flag left uncomputed. ADC and SBC, whose
  // decimal forms set the record's flags only, hold nothing.
  void plan_held_flags(const std::vector<size_t>& order, const std::set<uint32_t>& blocks,
                       const std::map<uint32_t, const Row*>& enters) {
    held_flags_.clear();
    held_branches_.clear();
    auto plain = [&](size_t i) { return m.statements[i].opcode >= 0 && !f.interpreted.count(i); };
    for (size_t k = 0; k + 1 < order.size(); k++) {
      const size_t i = order[k], j = order[k + 1];
      if (!plain(i) || !plain(j)) continue;
      const ListingStatement& st = m.statements[i];
      const ListingStatement& next = m.statements[j];
      if (st.addr24 + st.bytes.size() != next.addr24 || blocks.count(next.addr24) || enters.count(next.addr24))
        continue;
      const std::string mn = kOp65816Table[st.opcode].mnemonic;
      const BranchTest branch = branch_test(kOp65816Table[next.opcode].mnemonic);
      if (!branch.taken || !has_flag_form(mn) || mn == "ADC" || mn == "SBC") continue;
      const Op65816Info& info = kOp65816Table[st.opcode];
      if (!(flag_use(info.mnemonic, info.mode, operand_value(st)).sets & branch.reads)) continue;
      held_flags_[i] = {branch.reads, j};
      held_branches_[j] = i;
    }
  }
  // VMADD and then a VRAM data word right after it in one block, each a
  // word store timed at its instruction (register_timing): one operation
  // makes both (GuestOps::vmadd_vram_word), so that one call takes the
  // common way of both.
  void plan_store_pairs(const Body& b, const std::vector<size_t>& order, const std::set<uint32_t>& blocks,
                        const std::map<uint32_t, const Row*>& enters,
                        const std::map<size_t, std::pair<bool, bool>>& live_width) {
    store_pairs_.clear();
    store_pair_seconds_.clear();
    read_pairs_.clear();
    store_reads_.clear();
    read_pairs_after_store_.clear();
    read_pair_seconds_.clear();
    m7_pairs_.clear();
    m7_swapped_.clear();
    colour_triples_.clear();
    colour_thirds_.clear();
    m7_groups_.clear();
    m7_group_ends_.clear();
    m7_group_loads_.clear();
    across_pairs_.clear();
    across_seconds_.clear();
    across_inside_.clear();
    auto plain = [&](size_t i) {
      return m.statements[i].opcode >= 0 && !f.interpreted.count(i) && !live_width.count(i) &&
             !live_args_.count(i);
    };
    // Whether statement i is a word store (abs) of `offset`.
    auto word_store = [&](size_t i, uint16_t offset) {
      const ListingStatement& st = m.statements[i];
      const Op65816Info& info = kOp65816Table[st.opcode];
      const std::string mn = info.mnemonic;
      if (std::string(info.mode) != "abs" || operand_value(st) != offset) return false;
      return (mn == "STA" && st.m16) || ((mn == "STX" || mn == "STY") && st.x16);
    };
    for (size_t k = 0; k + 1 < order.size(); k++) {
      const size_t i = order[k], j = order[k + 1];
      if (j != i + 1 || !plain(i) || !plain(j) || !word_store(i, 0x2116) || !word_store(j, 0x2118)) continue;
      const ListingStatement& first = m.statements[i];
      const ListingStatement& second = m.statements[j];
      if (first.addr24 + first.bytes.size() != second.addr24 || blocks.count(second.addr24) ||
          enters.count(second.addr24))
        continue;
      const auto at = register_timing(b, first, "abs", 0x2116, blocks);
      if (!at || register_timing(b, second, "abs", 0x2118, blocks) != at) continue;
      store_pairs_[i] = j;
      store_pair_seconds_.insert(j);
      k++;
    }
    // VMADD and a VRAM data word with one to three instructions between
    // them in one block, each store timed at its instruction: between them
    // only instructions that make no access (immediate loads and
    // arithmetic, CLC, SEC), run before both stores, which one call then
    // makes (kit::vmadd_vram_word_across); or a direct-page word load first
    // and such instructions after it that read no register or flag the
    // load and they did not write before them (an ADC or SBC after a CLC or
    // SEC), which the body may run twice: once before the call and, where
    // the call makes neither store, again after VMADD.
    auto no_access = [&](size_t i) {
      static const std::set<std::string> kImmediate = {"LDA", "LDX", "LDY", "ADC", "SBC", "AND", "ORA", "EOR"};
      const Op65816Info& info = kOp65816Table[m.statements[i].opcode];
      const std::string mn = info.mnemonic, mode = info.mode;
      return (mode == "immediate" && kImmediate.count(mn)) || mn == "CLC" || mn == "SEC";
    };
    for (size_t k = 0; k + 2 < order.size(); k++) {
      const size_t i = order[k];
      if (store_pairs_.count(i) || store_pair_seconds_.count(i) || !plain(i) || !word_store(i, 0x2116)) continue;
      const auto at = register_timing(b, m.statements[i], "abs", 0x2116, blocks);
      if (!at) continue;
      for (size_t n = 1; n <= 3 && k + n + 1 < order.size(); n++) {
        const size_t j = order[k + n + 1];
        bool joined = true;
        for (size_t q = 1; q <= n + 1; q++) {
          const size_t here = order[k + q], before = order[k + q - 1];
          const ListingStatement& prev = m.statements[before];
          const ListingStatement& st = m.statements[here];
          joined = joined && here == before + 1 && plain(here) && prev.addr24 + prev.bytes.size() == st.addr24 &&
                   !blocks.count(st.addr24) && !enters.count(st.addr24) && !store_pairs_.count(here) &&
                   !store_pair_seconds_.count(here);
        }
        if (!joined || !word_store(j, 0x2118) || register_timing(b, m.statements[j], "abs", 0x2118, blocks) != at)
          continue;
        const ListingStatement& load = m.statements[order[k + 1]];
        const Op65816Info& load_info = kOp65816Table[load.opcode];
        const bool reads = std::string(load_info.mnemonic) == "LDA" && std::string(load_info.mode) == "dp" && load.m16;
        bool fits = reads || no_access(order[k + 1]);
        bool carry_set = false;
        for (size_t q = 2; q <= n && fits; q++) {
          const size_t here = order[k + q];
          const std::string mn = kOp65816Table[m.statements[here].opcode].mnemonic;
          fits = no_access(here) && (!reads || carry_set || (mn != "ADC" && mn != "SBC"));
          carry_set = carry_set || mn == "CLC" || mn == "SEC";
        }
        if (!fits) continue;
        across_pairs_[i] = {j, reads ? std::optional<size_t>(order[k + 1]) : std::nullopt};
        store_pair_seconds_.insert(j);
        across_seconds_[j] = i;
        for (size_t q = 1; q <= n; q++) across_inside_.insert(order[k + q]);
        k += n + 1;
        break;
      }
    }
    // Two byte stores (abs) to the mode-7 registers or the colour memory's
    // ports right after each other in one block (`sty $211B / sta $211B`,
    // the multiplies' operands), or with an XBA between them (`sta $2122 /
    // xba / sta $2122`, a colour word's two bytes), each timed at its
    // instruction, or the first at the block's start and the second timed:
    // one operation makes both (GuestOps::m7_store_pair), the XBA after it
    // (it makes no access; the second's value is the high byte it brings
    // down).
    // A byte load or store (`op` "LD" or "ST" with A, X or Y at a byte
    // width) of a register in [lo, hi], absolute.
    auto byte_abs = [&](size_t i, const std::string& op, uint32_t lo, uint32_t hi) {
      const ListingStatement& st = m.statements[i];
      const Op65816Info& info = kOp65816Table[st.opcode];
      const std::string mn = info.mnemonic;
      const uint32_t v = operand_value(st);
      if (std::string(info.mode) != "abs" || v < lo || v > hi) return false;
      return (mn == op + "A" && !st.m16) || ((mn == op + "X" || mn == op + "Y") && !st.x16);
    };
    auto m7_store = [&](size_t i) { return byte_abs(i, "ST", 0x211B, 0x2122); };
    auto mnemonic = [&](size_t q) { return std::string(kOp65816Table[m.statements[q].opcode].mnemonic); };
    auto xba = [&](size_t i) { return mnemonic(i) == "XBA"; };
    for (size_t k = 0; k + 1 < order.size(); k++) {
      const size_t i = order[k];
      const bool swapped = k + 2 < order.size() && order[k + 1] == i + 1 && xba(i + 1) && plain(i + 1);
      const size_t j = order[k + (swapped ? 2 : 1)];
      if (store_pairs_.count(i) || store_pair_seconds_.count(i) || store_pairs_.count(j) ||
          store_pair_seconds_.count(j) || colour_thirds_.count(i) || colour_thirds_.count(j))
        continue;
      if (j != i + (swapped ? 2 : 1) || !plain(i) || !plain(j) || !m7_store(i) || !m7_store(j)) continue;
      const ListingStatement& first = m.statements[i];
      const ListingStatement& second = m.statements[j];
      if (swapped) {
        const ListingStatement& between = m.statements[i + 1];
        if (first.addr24 + first.bytes.size() != between.addr24 || blocks.count(between.addr24) ||
            enters.count(between.addr24))
          continue;
        if (between.addr24 + between.bytes.size() != second.addr24) continue;
      } else if (first.addr24 + first.bytes.size() != second.addr24) {
        continue;
      }
      if (blocks.count(second.addr24) || enters.count(second.addr24)) continue;
      const auto at = register_timing(b, second, "abs", operand_value(second), blocks);
      if (!at) continue;
      const auto at_first = register_timing(b, first, "abs", operand_value(first), blocks);
      const bool at_start = !at_first && block_first(i, blocks) == i && at->first == first.addr24;
      if (at_first != at && !at_start) continue;
      m7_pairs_[i] = {j, at_start};
      store_pair_seconds_.insert(j);
      if (swapped) m7_swapped_.insert(i);
      k += swapped ? 2 : 1;
      // A colour word's two bytes with the XBA between them and then CGADD
      // loaded as an immediate and stored (`sta $2122 / xba / sta $2122 /
      // lda #n / sta $2121`, a colour cycle's step to its next colour),
      // timed as the pair: one operation makes the three
      // (kit::colour_word_address), and where it makes none the pair's
      // operation and CGADD's own store make them. CGADD's store is then
      // not the first of another pair.
      const size_t load = j + 1, third = j + 2;
      auto next_in_order = [&](size_t q, size_t at) {
        const ListingStatement& before = m.statements[q - 1];
        const ListingStatement& here_st = m.statements[q];
        return at < order.size() && order[at] == q && plain(q) &&
               before.addr24 + before.bytes.size() == here_st.addr24 && !blocks.count(here_st.addr24) &&
               !enters.count(here_st.addr24);
      };
      if (!swapped || at_start || third >= m.statements.size() || !next_in_order(load, k + 1) ||
          !next_in_order(third, k + 2))
        continue;
      const ListingStatement& l = m.statements[load];
      const ListingStatement& last = m.statements[third];
      if (mnemonic(i) != "STA" || mnemonic(j) != "STA" || operand_value(first) != 0x2122 ||
          operand_value(second) != 0x2122 || mnemonic(load) != "LDA" ||
          std::string(kOp65816Table[l.opcode].mode) != "immediate" || l.m16 || mnemonic(third) != "STA" ||
          !byte_abs(third, "ST", 0x2121, 0x2121) || store_pairs_.count(third) || store_pair_seconds_.count(third) ||
          register_timing(b, last, "abs", operand_value(last), blocks) != at)
        continue;
      colour_triples_[i] = third;
      colour_thirds_.insert(third);
      k += 2;
    }
    // Two byte loads (abs) of the mode-7 product ($2134-$2136) right after
    // each other in one block (the multiplies' `lda $2136 / ldy $2135`),
    // each timed at its instruction: one operation makes both
    // (GuestOps::m7_product_pair).
    auto product_load = [&](size_t i) { return byte_abs(i, "LD", 0x2134, 0x2136); };
    for (size_t k = 0; k + 1 < order.size(); k++) {
      const size_t i = order[k], j = order[k + 1];
      if (j != i + 1 || !plain(i) || !plain(j) || !product_load(i) || !product_load(j)) continue;
      const ListingStatement& first = m.statements[i];
      const ListingStatement& second = m.statements[j];
      if (first.addr24 + first.bytes.size() != second.addr24 || blocks.count(second.addr24) ||
          enters.count(second.addr24))
        continue;
      const auto at = register_timing(b, first, "abs", operand_value(first), blocks);
      if (!at || register_timing(b, second, "abs", operand_value(second), blocks) != at) continue;
      read_pairs_.insert(i);
      read_pair_seconds_[j] = i;
      k++;
    }
    // A mode-7 store right before such a pair, timed as they are (a
    // multiply's last factor, `stx $211C`): one operation makes the three
    // (kit::m7_store_product, runtime/kit_m7_multiply.h); not a store
    // already made with another (the first or second of a pair above).
    for (size_t k = 1; k < order.size(); k++) {
      const size_t i = order[k - 1], j = order[k];
      if (!read_pairs_.count(j) || j != i + 1 || !plain(i) || !byte_abs(i, "ST", 0x211B, 0x2120) ||
          m7_pairs_.count(i) || store_pair_seconds_.count(i))
        continue;
      const ListingStatement& store = m.statements[i];
      const ListingStatement& first = m.statements[j];
      if (store.addr24 + store.bytes.size() != first.addr24 || blocks.count(first.addr24) || enters.count(first.addr24))
        continue;
      const auto at = register_timing(b, first, "abs", operand_value(first), blocks);
      if (!at || register_timing(b, store, "abs", operand_value(store), blocks) != at) continue;
      store_reads_.insert(i);
      read_pairs_after_store_.insert(j);
    }
    // A pair of mode-7 stores right before such a store, timed as it is (a
    // multiply's first factor and then its last and the product, `sty
    // $211B / sta $211B / stx $211C / lda $2136 / ldy $2135`): one
    // operation makes the five (kit::m7_group), and where it makes nothing
    // the pair's and the three's operations above make them.
    // Or with a byte load from low work RAM between the pair and that
    // store, of the register the store stores (`sty $211B / sta $211B / ldy
    // $02D9 / sty $211C / ldy $2135 / lda $2136`; kit::m7_group_across).
    auto follows = [&](size_t a, size_t q) {
      const auto at = std::find(order.begin(), order.end(), a);
      const ListingStatement& before = m.statements[a];
      const ListingStatement& st = m.statements[q];
      return q == a + 1 && at != order.end() && at + 1 != order.end() && *(at + 1) == q &&
             before.addr24 + before.bytes.size() == st.addr24 && !blocks.count(st.addr24) && !enters.count(st.addr24);
    };
    for (const auto& [i, pair] : m7_pairs_) {
      const size_t j = pair.first;
      if (m7_swapped_.count(i)) continue;
      size_t store = j + 1;
      std::optional<size_t> load;
      if (!store_reads_.count(store) && j + 2 < m.statements.size() && store_reads_.count(j + 2) && plain(j + 1) &&
          byte_abs(j + 1, "LD", 0, 0x1FFF) && follows(j, j + 1) &&
          std::string(kOp65816Table[m.statements[j + 1].opcode].mnemonic).substr(2) ==
              std::string(kOp65816Table[m.statements[j + 2].opcode].mnemonic).substr(2)) {
        load = j + 1;
        store = j + 2;
      }
      if (!store_reads_.count(store) || !read_pair_seconds_.count(store + 2) || !follows(store - 1, store)) continue;
      const ListingStatement& second = m.statements[j];
      const ListingStatement& third = m.statements[store];
      const auto timing = register_timing(b, third, "abs", operand_value(third), blocks);
      if (!timing || register_timing(b, second, "abs", operand_value(second), blocks) != timing) continue;
      m7_groups_.insert(i);
      m7_group_ends_[store + 2] = i;
      if (load) m7_group_loads_.insert(*load);
    }
  }
  // The first stores of the colour words made with the address after them
  // (plan_store_pairs), each with its CGADD store, and those stores.
  std::map<size_t, size_t> colour_triples_;
  std::set<size_t> colour_thirds_;
  // The loads between a group's pair and its third store, and the last
  // one's code as written, for the group's end.
  std::set<size_t> m7_group_loads_;
  std::string m7_group_load_text_;
  // The first stores of the groups of five (plan_store_pairs), the second
  // loads that end them (the first store's), and the first store's
  // operation, kept where it is written for the group's end.
  std::set<size_t> m7_groups_;
  std::map<size_t, size_t> m7_group_ends_;
  struct GroupFirst {
    std::string made, operand, value, second, second_value;
    uint32_t addr24 = 0, second_addr24 = 0;
    bool at_start = false;
  } m7_group_first_;
  // A mode-7 store made with the product loads after it (plan_store_pairs),
  // the first of those loads, and the store's operation, operand and value.
  std::set<size_t> store_reads_, read_pairs_after_store_;
  struct StoreReadFirst {
    std::string op, operand, value;
    uint32_t addr24 = 0;
  } store_read_first_;
  // The first of two product loads made as one (plan_store_pairs), and the
  // second's: the first's load and operand, kept where the first is written
  // for the second to make both.
  std::set<size_t> read_pairs_;
  std::map<size_t, size_t> read_pair_seconds_;
  struct ReadPairFirst {
    std::string op, load, operand;
    uint32_t addr24 = 0;
  } read_pair_first_;
  std::map<size_t, size_t> store_pairs_;    // VMADD's store: the VRAM data word's it makes with it
  std::map<size_t, std::pair<size_t, bool>> m7_pairs_;  // a mode-7 store: the one it makes with it, and
                                                        // whether it starts its block
  std::set<size_t> store_pair_seconds_;     // the stores made with the one before them
  std::set<size_t> m7_swapped_;             // the m7_pairs_ with an XBA between their stores
  // VMADD's store with instructions before its VRAM data word: that
  // store's, and the direct-page load among them where it reads one.
  std::map<size_t, std::pair<size_t, std::optional<size_t>>> across_pairs_;
  std::map<size_t, size_t> across_seconds_;  // those data words' stores: VMADD's
  std::set<size_t> across_inside_;           // the instructions between them
  bool across_writing_ = false;              // those being written by VMADD's store
  bool across_used_ = false;                 // a body of the source has one (its header included)

  // The flags one copy of instruction i computes (-1: every flag), with the
  // held flag named and, where nothing after its branch reads it, left out
  // of the record.
  int held_mask(size_t i, int flags, const std::map<size_t, unsigned>& beyond) const {
    const auto h = held_flags_.find(i);
    if (h == held_flags_.end()) return flags;
    const auto [flag, branch] = h->second;
    unsigned u = flags < 0 ? kFlagsAll : unsigned(flags);
    const auto after = beyond.find(branch);
    if (after != beyond.end() && !(after->second & flag)) u &= ~flag;
    return int(u | flags_held(flag));
  }

  // The flags copy i computes where its plain copy computes the same
  // (-1 where they differ).
  int loop_flags(size_t i) const {
    const auto a = flags_to_compute_.find(i), p = flags_plain_copy_.find(i);
    const int v = a == flags_to_compute_.end() ? int(kFlagsAll) : int(a->second);
    const int w = p == flags_plain_copy_.end() ? int(kFlagsAll) : int(p->second);
    return v == w ? v : -1;
  }
  // A loop's statements: the instructions `shape` names laid one after the
  // other from statement i, a label that starts its block, none of them
  // starting a block, all the body's own, compiled and at widths the
  // listing states that `widths` accepts. Empty where the code differs.
  template <class Widths> std::vector<size_t> loop_steps(size_t i, const std::set<size_t>& mine,
                                                         const std::set<uint32_t>& blocks,
                                                         const std::map<size_t, std::pair<bool, bool>>& live_width,
                                                         const std::vector<std::string>& shape, Widths widths) const {
    const ListingStatement& first = m.statements[i];
    if (first.opcode < 0 || !m.labels.count(first.addr24) || !blocks.count(first.addr24) || f.interpreted.count(i) ||
        f.mends.count(i) || layout_starts_.count(i) || divided_.count(i) || layout_joins_.count(first.addr24) ||
        fell_.count(i))
      return {};
    std::vector<size_t> steps;
    size_t at = i;
    for (size_t k = 0; k < shape.size(); k++) {
      if (k) {
        const ListingStatement& prev = m.statements[steps.back()];
        const uint32_t next = (prev.addr24 & 0xFF0000) | ((prev.addr24 + prev.bytes.size()) & 0xFFFF);
        const auto it = at_addr.find(next);
        if (it == at_addr.end() || blocks.count(next) || f.stretch_at(next)) return {};
        at = it->second;
      }
      const ListingStatement& st = m.statements[at];
      const auto live = live_args_.find(at);
      if (!mine.count(at) || st.opcode < 0 || f.interpreted.count(at) || live_width.count(at) || !widths(st) ||
          (live != live_args_.end() && (live->second.first || live->second.second)) ||
          std::string(kOp65816Table[st.opcode].mnemonic) != shape[k])
        return {};
      steps.push_back(at);
    }
    return steps;
  }
  void plan_copy_loops(const std::set<size_t>& mine, const std::set<uint32_t>& blocks,
                       const std::map<size_t, std::pair<bool, bool>>& live_width) {
    copy_loops_.clear();
    if (!usual_modes_) return;
    static const std::vector<std::string> kShape = {"LDA", "STA", "INY", "INY", "DEX", "BNE"};
    for (size_t i : mine) {
      const ListingStatement& first = m.statements[i];
      const std::vector<size_t> steps =
          loop_steps(i, mine, blocks, live_width, kShape, both_wide);
      if (steps.empty()) continue;
      const ListingStatement& lda = m.statements[steps[0]];
      const ListingStatement& sta = m.statements[steps[1]];
      const std::string lmode = kOp65816Table[lda.opcode].mode, smode = kOp65816Table[sta.opcode].mode;
      if ((lmode != "(dp),Y" && lmode != "[dp],Y") || smode != "(dp),Y") continue;
      if (direct_target(m.statements[steps[5]]) != first.addr24) continue;
      const int fl = loop_flags(steps[0]), f1 = loop_flags(steps[2]), f2 = loop_flags(steps[3]),
                fd = loop_flags(steps[4]);
      if (fl < 0 || f1 < 0 || f2 < 0 || fd < 0 || ((f1 | f2) & ~fd & 0x82) != 0) continue;
      copy_loops_[i] = CopyLoop{lmode == "[dp],Y", uint8_t(operand_value(lda)), uint8_t(operand_value(sta)),
                                unsigned(fl) & 0x82, unsigned(fd) & 0x82};
    }
  }
  // ---- long pointers a loop reads through
  //
  // A [dp],Y read (LDA, ORA, AND, EOR, ADC, SBC, CMP) that a backward branch
  // or jump of the body goes back over, in a body run in the usual modes,
  // and every other such read of the body through the same pointer,
  // reads through a local that holds the pointer as it was last read and
  // what its bank tells (kit::KitLongPointerSeen, indly(dp, kit_seen_dp_)):
  // while the pointer's bytes in memory and Y allow, the read skips the
  // pointer's forming and the work-RAM class test. The read checks the
  // bytes every time, so whatever stores to the pointer, runs out of line
  // or yields in the loop only sends the next read the full way. Not a
  // copy loop's load, whose iterations run in one go. What the local
  // learns is a function of the pointer's bytes alone (its index is into
  // the running machine's own work RAM), so one serves every call of the
  // body: static, and thread_local so that threads keep apart. Kept off the
  // body's registers, it leaves them to the guest registers the loop
  // carries (Y above all).
  void plan_pointer_loops(const std::set<size_t>& mine) {
    seen_reads_.clear();
    seen_pointers_.clear();
    if (!usual_modes_) return;
    static const std::set<std::string> kReads = {"LDA", "ORA", "AND", "EOR", "ADC", "SBC", "CMP"};
    std::vector<std::pair<uint32_t, uint32_t>> back;  // the spans backward edges go back over
    for (size_t j : mine) {
      const ListingStatement& st = m.statements[j];
      if (st.opcode < 0 || f.interpreted.count(j)) continue;
      uint32_t target;
      bool falls;
      flow(st, f.pushed_calls.count(j) != 0, target, falls);
      if (target != 0xFFFFFFFF && (target & 0xFF0000) == (st.addr24 & 0xFF0000) && target <= st.addr24)
        back.emplace_back(target, st.addr24);
    }
    for (size_t i : mine) {
      const ListingStatement& st = m.statements[i];
      if (st.opcode < 0 || f.interpreted.count(i)) continue;
      const Op65816Info& info = kOp65816Table[st.opcode];
      // A copy loop's load runs its iterations in one go (copy_loop).
      if (std::string(info.mode) != "[dp],Y" || !kReads.count(info.mnemonic) || copy_loops_.count(i)) continue;
      for (const auto& [from, to] : back)
        if (from <= st.addr24 && st.addr24 <= to) {
          const uint8_t dp = uint8_t(operand_value(st));
          seen_reads_[i] = dp;
          seen_pointers_.insert(dp);
          break;
        }
    }
    // A pointer the body reads through more than once without a loop (a
    // directory's entry, field by field) takes a local too: the first read
    // learns it, and one call's later reads, and the next call's, skip the
    // forming while the pointer stays.
    std::map<uint8_t, int> reads;
    for (size_t i : mine) {
      const ListingStatement& st = m.statements[i];
      if (st.opcode < 0 || f.interpreted.count(i)) continue;
      const Op65816Info& info = kOp65816Table[st.opcode];
      if (std::string(info.mode) != "[dp],Y" || !kReads.count(info.mnemonic) || copy_loops_.count(i)) continue;
      if (++reads[uint8_t(operand_value(st))] == 2) seen_pointers_.insert(uint8_t(operand_value(st)));
    }
    // The body's other reads through such a pointer (the one after the loop
    // that found what it searched for) take the same local: the loop has
    // just learnt the pointer, so they skip the forming as its reads do.
    for (size_t i : mine) {
      const ListingStatement& st = m.statements[i];
      if (st.opcode < 0 || f.interpreted.count(i) || seen_reads_.count(i)) continue;
      const Op65816Info& info = kOp65816Table[st.opcode];
      if (std::string(info.mode) != "[dp],Y" || !kReads.count(info.mnemonic) || copy_loops_.count(i)) continue;
      if (seen_pointers_.count(uint8_t(operand_value(st)))) seen_reads_[i] = uint8_t(operand_value(st));
    }
  }
  std::string seen_pointer_decls() const {
    std::string d;
    for (const uint8_t dp : seen_pointers_)
      d += "  static thread_local kit::KitLongPointerSeen kit_seen_" + hex(dp, 2).substr(2) +
           "_;  // the long pointer at $" + hex(dp, 2).substr(2) + ", read again and again\n";
    return d;
  }
  // The operand of a memory access: its form, and for a [dp],Y read through
  // a pointer a loop reads the pointer's local.
  std::string memory_operand(size_t i, const char* form, const std::string& value) const {
    const auto it = seen_reads_.find(i);
    if (it == seen_reads_.end()) return std::string(form) + "(" + value + ")";
    return std::string(form) + "(" + value + ", kit_seen_" + hex(it->second, 2).substr(2) + "_)";
  }
  std::map<size_t, uint8_t> seen_reads_;  // [dp],Y reads through a pointer a loop reads: its dp
  std::set<uint8_t> seen_pointers_;       // the dps those reads name

  void copy_loop(const ListingStatement& st, const CopyLoop& c) {
    out << "  k.copy_loop<" << listing_block(st.addr24) << ", " << (c.long_source ? "true" : "false") << ", " << hex(c.lda_flags, 2) << ", "
        << hex(c.dex_flags, 2) << ">(" << hex(c.src, 2) << ", " << hex(c.dst, 2)
        << ");  // the iterations that go back to the start, in one run where nothing tells them apart\n";
  }
  std::map<size_t, CopyLoop> copy_loops_;  // by the statement that starts such a block

  // ---- byte fill and copy loops
  //
  // A block that is a whole byte fill loop at an 8-bit accumulator - STA
  // abs,Y; DEY; BPL to its own start, or TYX; STA long,X; DEY; BPL into a
  // bank of the save-RAM window - or a whole byte copy loop - LDA
  // abs,Y; STA abs,Y; DEY; BPL to its start - stores the bytes of the
  // iterations that go back to its start in one run where nothing makes
  // them differ from the operations one by one (kit_fill_loop,
  // kit_sram_fill_loop, kit_byte_copy_loop; runtime/kit_fill_loop.h), then
  // the next iteration as written. Only blocks of the listing's own shape
  // in a body in the usual modes, the widths known at every instruction
  // and the flags one copy of the LDA (the TYX) and the DEY computes.
  struct FillLoop {
    uint32_t base;  // the store's operand (long for the save-RAM fill)
    bool wide;      // 16-bit indexes
    unsigned dey_flags;
    bool copy = false;  // LDA src,Y first
    bool sram = false;  // TYX; STA long,X into a bank of the save-RAM window
    uint16_t src = 0;
    unsigned lda_flags = 0;  // the LDA's flags, or the TYX's
  };
  void plan_fill_loops(const std::set<size_t>& mine, const std::set<uint32_t>& blocks,
                       const std::map<size_t, std::pair<bool, bool>>& live_width) {
    fill_loops_.clear();
    if (!usual_modes_) return;
    static const std::vector<std::string> kFill = {"STA", "DEY", "BPL"}, kCopy = {"LDA", "STA", "DEY", "BPL"},
                                          kSramFill = {"TYX", "STA", "DEY", "BPL"};
    for (size_t i : mine) {
      const ListingStatement& first = m.statements[i];
      if (first.opcode < 0 || copy_loops_.count(i)) continue;
      const std::string lead = kOp65816Table[first.opcode].mnemonic;
      const bool copy = lead == "LDA", sram = lead == "TYX";
      const std::vector<size_t> steps =
          loop_steps(i, mine, blocks, live_width,
                     copy   ? kCopy
                     : sram ? kSramFill
                            : kFill,
                     [&](const ListingStatement& st) { return !st.m16 && st.x16 == first.x16; });
      if (steps.empty()) continue;
      const size_t last = steps.size() - 1;
      const ListingStatement& sta = m.statements[steps[last - 2]];
      const std::string mode = kOp65816Table[sta.opcode].mode;
      if (sram ? !save_ram_operand(mode, operand_value(sta)) || mode != "long,X" : mode != "abs,Y") continue;
      if (copy && std::string(kOp65816Table[first.opcode].mode) != "abs,Y") continue;
      if (direct_target(m.statements[steps[last]]) != first.addr24) continue;
      const int fd = loop_flags(steps[last - 1]), fl = copy || sram ? loop_flags(steps[0]) : 0;
      if (fd < 0 || fl < 0) continue;
      FillLoop c{uint32_t(operand_value(sta)), sta.x16, unsigned(fd) & 0x82};
      c.copy = copy;
      c.sram = sram;
      c.src = uint16_t(copy ? operand_value(first) : 0);
      c.lda_flags = unsigned(fl) & 0x82;
      fill_loops_[i] = c;
    }
  }
  void fill_loop(const ListingStatement& st, const FillLoop& c) {
    fill_loops_used_ = true;
    out << "  "
        << (c.copy   ? "kit_byte_copy_loop"
            : c.sram ? "kit_sram_fill_loop"
                     : "kit_fill_loop")
        << "<" << listing_block(st.addr24) << ", " << (c.wide ? "true" : "false") << ", "
        << (c.copy || c.sram ? hex(c.lda_flags, 2) + ", " : std::string()) << hex(c.dey_flags, 2) << ">(k, "
        << (c.copy ? hex(c.src, 4) + ", " : std::string()) << hex(c.base, c.sram ? 6 : 4)
        << ");  // the iterations that go back to the start, in one run where nothing tells them apart\n";
  }
  std::map<size_t, FillLoop> fill_loops_;                     // by the statement that starts such a block

  // ---- tile rows
  //
  // A block that is a whole tile row's loop at 16-bit indexes - SEP #$20;
  // LDA abs,X at an 8-bit accumulator; REP #$20; optionally CLC; ADC #imm;
  // STY $2116; STA $2118 (VMADD and the data word made as one pair,
  // plan_store_pairs); INY; INX; CPX #limit; BNE to its own start - makes
  // the pairs of the iterations that go back to its start in one call of
  // the register layer where nothing makes them differ from the pairs one
  // by one (kit_tile_row_loop, runtime/kit_tile_row.h), then the next
  // iteration as written. Only in a body in the usual modes, the widths
  // known at every instruction and the flags one copy of each computes.
  struct TileRow {
    uint16_t src;      // the LDA's operand
    bool add;          // CLC; ADC #imm before the pair
    uint16_t addend;   // the ADC's immediate
    uint16_t limit;    // the CPX's immediate
    uint32_t first, second;  // the pair's two stores
    unsigned lda_flags, adc_flags, iny_flags, inx_flags, cpx_flags;
  };
  void plan_tile_rows(const std::set<size_t>& mine, const std::set<uint32_t>& blocks,
                      const std::map<size_t, std::pair<bool, bool>>& live_width) {
    tile_rows_.clear();
    if (!usual_modes_) return;
    static const std::vector<std::string> kRow = {"SEP", "LDA", "REP", "STY", "STA", "INY", "INX", "CPX", "BNE"},
                                          kAddRow = {"SEP", "LDA", "REP", "CLC", "ADC", "STY",
                                                     "STA", "INY", "INX", "CPX", "BNE"};
    for (size_t i : mine) {
      const ListingStatement& first = m.statements[i];
      if (first.opcode < 0 || copy_loops_.count(i) || fill_loops_.count(i)) continue;
      if (std::string(kOp65816Table[first.opcode].mnemonic) != "SEP") continue;
      for (const bool add : {false, true}) {
        const std::vector<size_t> steps = loop_steps(i, mine, blocks, live_width, add ? kAddRow : kRow,
                                                     [](const ListingStatement& st) { return st.x16; });
        if (steps.empty()) continue;
        auto at = [&](size_t k) -> const ListingStatement& { return m.statements[steps[k]]; };
        auto mode = [&](size_t k) { return std::string(kOp65816Table[at(k).opcode].mode); };
        const size_t o = add ? 2 : 0;  // the CLC and ADC before the pair
        bool fits = at(0).m16 && !at(1).m16 && !at(2).m16 && operand_value(at(0)) == 0x20 &&
                    operand_value(at(2)) == 0x20 && mode(1) == "abs,X" && mode(3 + o) == "abs" &&
                    operand_value(at(3 + o)) == 0x2116 && mode(4 + o) == "abs" && operand_value(at(4 + o)) == 0x2118 &&
                    mode(7 + o) == "immediate" && direct_target(at(8 + o)) == first.addr24;
        for (size_t k = 3; k < steps.size() && fits; k++) fits = at(k).m16;
        if (add) fits = fits && mode(4) == "immediate";
        const auto pair = store_pairs_.find(steps[3 + o]);
        if (!fits || pair == store_pairs_.end() || pair->second != steps[4 + o]) continue;
        const int fl = loop_flags(steps[1]), fa = add ? loop_flags(steps[4]) : 0, fy = loop_flags(steps[5 + o]),
                  fx = loop_flags(steps[6 + o]), fc = loop_flags(steps[7 + o]);
        if (fl < 0 || fa < 0 || fy < 0 || fx < 0 || fc < 0) continue;
        tile_rows_[i] = TileRow{uint16_t(operand_value(at(1))),
                                add,
                                uint16_t(add ? operand_value(at(4)) : 0),
                                uint16_t(operand_value(at(7 + o))),
                                at(3 + o).addr24,
                                at(4 + o).addr24,
                                unsigned(fl) & 0xC3,
                                unsigned(fa) & 0xC3,
                                unsigned(fy) & 0xC3,
                                unsigned(fx) & 0xC3,
                                unsigned(fc) & 0xC3};
        break;
      }
    }
  }
  void tile_row(const ListingStatement& st, const TileRow& t) {
    tile_rows_used_ = true;
    out << "  kit_tile_row_loop<" << listing_block(st.addr24) << ", " << listing_rest(t.first, st.addr24) << ", "
        << listing_rest(t.second, st.addr24) << ", " << (t.add ? "true" : "false") << ", "
        << hex(t.lda_flags, 2) << ", " << hex(t.adc_flags, 2) << ", " << hex(t.iny_flags, 2) << ", "
        << hex(t.inx_flags, 2) << ", " << hex(t.cpx_flags, 2) << ">(k, " << hex(t.src, 4) << ", "
        << hex(t.addend, 4) << ", " << hex(t.limit, 4)
        << ");  // the iterations that go back to the start, their pairs in one call where nothing tells them apart\n";
  }
  std::map<size_t, TileRow> tile_rows_;  // by the statement that starts such a block
  bool tile_rows_used_ = false;          // a body of the source has one, or a word row (its header included)

  // A block that is a whole row of VRAM data words at 16-bit widths - LDA
  // long,X or abs,X; optionally CLC; ADC #imm; STA $2118; INX; INX; CPX
  // #limit; BNE to its own start (the pause menu's rows) - makes the data
  // words of the iterations that go back to its start in one call of the
  // register layer where nothing makes them differ from the stores one by
  // one (kit_vram_word_row_loop, runtime/kit_tile_row.h), then the next
  // iteration as written. The same conditions as a tile row's.
  struct WordRow {
    uint32_t src;     // the LDA's operand
    bool long_src;    // LDA long,X (else abs,X)
    bool add;         // CLC; ADC #imm before the store
    uint16_t addend;  // the ADC's immediate
    uint16_t limit;   // the CPX's immediate
    uint32_t store;   // the STA $2118
    unsigned lda_flags, adc_flags, inx1_flags, inx2_flags, cpx_flags;
  };
  void plan_word_rows(const std::set<size_t>& mine, const std::set<uint32_t>& blocks,
                      const std::map<size_t, std::pair<bool, bool>>& live_width) {
    word_rows_.clear();
    if (!usual_modes_) return;
    static const std::vector<std::string> kRow = {"LDA", "STA", "INX", "INX", "CPX", "BNE"},
                                          kAddRow = {"LDA", "CLC", "ADC", "STA", "INX", "INX", "CPX", "BNE"};
    for (size_t i : mine) {
      const ListingStatement& first = m.statements[i];
      if (first.opcode < 0 || copy_loops_.count(i) || fill_loops_.count(i) || tile_rows_.count(i)) continue;
      if (std::string(kOp65816Table[first.opcode].mnemonic) != "LDA") continue;
      const std::string lmode = kOp65816Table[first.opcode].mode;
      if (lmode != "long,X" && lmode != "abs,X") continue;
      for (const bool add : {false, true}) {
        const std::vector<size_t> steps = loop_steps(i, mine, blocks, live_width, add ? kAddRow : kRow, both_wide);
        if (steps.empty()) continue;
        auto at = [&](size_t k) -> const ListingStatement& { return m.statements[steps[k]]; };
        auto mode = [&](size_t k) { return std::string(kOp65816Table[at(k).opcode].mode); };
        const size_t o = add ? 2 : 0;  // the CLC and ADC before the store
        const bool fits = mode(1 + o) == "abs" && operand_value(at(1 + o)) == 0x2118 &&
                          mode(4 + o) == "immediate" && direct_target(at(5 + o)) == first.addr24 &&
                          (!add || mode(2) == "immediate") && !store_pair_seconds_.count(steps[1 + o]) &&
                          !across_seconds_.count(steps[1 + o]);
        if (!fits) continue;
        const int fl = loop_flags(steps[0]), fa = add ? loop_flags(steps[2]) : 0, f1 = loop_flags(steps[2 + o]),
                  f2 = loop_flags(steps[3 + o]), fc = loop_flags(steps[4 + o]);
        if (fl < 0 || fa < 0 || f1 < 0 || f2 < 0 || fc < 0) continue;
        word_rows_[i] = WordRow{uint32_t(operand_value(first)),
                                lmode == "long,X",
                                add,
                                uint16_t(add ? operand_value(at(2)) : 0),
                                uint16_t(operand_value(at(4 + o))),
                                at(1 + o).addr24,
                                unsigned(fl) & 0xC3,
                                unsigned(fa) & 0xC3,
                                unsigned(f1) & 0xC3,
                                unsigned(f2) & 0xC3,
                                unsigned(fc) & 0xC3};
        break;
      }
    }
  }
  void word_row(const ListingStatement& st, const WordRow& w) {
    tile_rows_used_ = true;
    out << "  kit_vram_word_row_loop<" << listing_block(st.addr24) << ", " << listing_rest(w.store, st.addr24) << ", "
        << (w.long_src ? "true" : "false") << ", "
        << (w.add ? "true" : "false") << ", " << hex(w.lda_flags, 2) << ", " << hex(w.adc_flags, 2) << ", "
        << hex(w.inx1_flags, 2) << ", " << hex(w.inx2_flags, 2) << ", " << hex(w.cpx_flags, 2) << ">(k, "
        << hex(w.src, w.long_src ? 6 : 4) << ", " << hex(w.addend, 4) << ", " << hex(w.limit, 4)
        << ");  // the iterations that go back to the start, their data words in one call where nothing tells them "
           "apart\n";
  }
  std::map<size_t, WordRow> word_rows_;  // by the statement that starts such a block

  // ---- table searches
  //
  // A block TXA; AND [dp],Y; INY; INY; CMP [dp],Y (or both abs,Y, one
  // operand); BNE back to a block INY; INY that falls into it, at 16-bit
  // widths (the decompressors' code search: X masked with each four-byte
  // entry's first word against its second) compares the entries in registers while nothing tells the
  // iterations apart from one by one (kit_table_search;
  // runtime/kit_search_loop.h), and where one matches goes on after the
  // branch. Only where the compare computes the only flags the loop's
  // plain copy keeps; a body written twice (rows that go on through others)
  // runs it in the plain copy only, where its flow is the listing's own.
  struct TableSearch {
    uint32_t next;   // the INY; INY block
    uint32_t found;  // the block after the branch
    uint16_t operand;  // the direct-page pointer's address, or the absolute base
    bool absolute;     // AND abs,Y and CMP abs,Y: the entries from DB:operand + Y
    unsigned cmp_flags;
    bool plain_only;  // the body is written twice: the plain copy runs it
  };
  // What the loop planners below ask of an instruction and of the body:
  // both widths 16 bits; the flags a map of kept or needed flags gives an
  // instruction (all where it names none); a body written twice (a row
  // reached through another entry).
  static bool both_wide(const ListingStatement& st) { return st.m16 && st.x16; }
  static int flags_of(const std::map<size_t, unsigned>& to, size_t i) {
    const auto it = to.find(i);
    return it == to.end() ? int(kFlagsAll) : int(it->second);
  }
  bool written_twice() const {
    for (const Row& r : body_->rows)
      if (!r.via.empty()) return true;
    return false;
  }
  void plan_table_searches(const std::set<size_t>& mine, const std::set<uint32_t>& blocks,
                           const std::map<size_t, std::pair<bool, bool>>& live_width) {
    table_searches_.clear();
    if (!usual_modes_ || dynamic_) return;
    static const std::vector<std::string> kTest = {"TXA", "AND", "INY", "INY", "CMP", "BNE"}, kNext = {"INY", "INY"};
    const auto wide = both_wide;
    const auto flags = flags_of;
    const bool via = written_twice();
    for (size_t i : mine) {
      const ListingStatement& first = m.statements[i];
      if (first.opcode < 0 || copy_loops_.count(i) || fill_loops_.count(i)) continue;
      const std::vector<size_t> steps = loop_steps(i, mine, blocks, live_width, kTest, wide);
      if (steps.empty()) continue;
      const ListingStatement& andi = m.statements[steps[1]];
      const ListingStatement& cmp = m.statements[steps[4]];
      const ListingStatement& bne = m.statements[steps[5]];
      const std::string mode = kOp65816Table[andi.opcode].mode;
      if ((mode != "[dp],Y" && mode != "abs,Y") || kOp65816Table[cmp.opcode].mode != mode ||
          operand_value(andi) != operand_value(cmp))
        continue;
      // The block the branch goes back to: INY; INY, falling into this one.
      const uint32_t next = direct_target(bne);
      const auto n = at_addr.find(next);
      if (n == at_addr.end() || n->second == i || !mine.count(n->second) || !blocks.count(next) ||
          f.mends.count(n->second) || layout_starts_.count(n->second) || divided_.count(n->second))
        continue;
      std::vector<size_t> inys{n->second};
      const ListingStatement& iny1 = m.statements[n->second];
      const uint32_t second = (next & 0xFF0000) | ((next + 1) & 0xFFFF);
      const auto n2 = at_addr.find(second);
      if (n2 == at_addr.end() || blocks.count(second)) continue;
      inys.push_back(n2->second);
      if (((next + 2) & 0xFFFF) != (first.addr24 & 0xFFFF)) continue;
      bool plain = true;
      for (size_t k = 0; k < 2; k++) {
        const ListingStatement& st = m.statements[inys[k]];
        const auto live = live_args_.find(inys[k]);
        plain = plain && mine.count(inys[k]) && st.opcode >= 0 && !f.interpreted.count(inys[k]) &&
                !live_width.count(inys[k]) && wide(st) && std::string(kOp65816Table[st.opcode].mnemonic) == kNext[k] &&
                (live == live_args_.end() || (!live->second.first && !live->second.second));
      }
      if (!plain || iny1.bytes.size() != 1) continue;
      // The block after the branch: compiled, the body's own.
      const uint32_t found = (bne.addr24 & 0xFF0000) | ((bne.addr24 + 2) & 0xFFFF);
      const auto fo = at_addr.find(found);
      if (fo == at_addr.end() || !mine.count(fo->second) || f.interpreted.count(fo->second) ||
          m.statements[fo->second].opcode < 0 || f.mends.count(fo->second) || layout_starts_.count(fo->second) ||
          divided_.count(fo->second))
        continue;
      // The flags: none kept but the compare's, in the plain copy; a body
      // whose copies differ here is written twice.
      std::vector<size_t> quiet{steps[0], steps[1], steps[2], steps[3], inys[0], inys[1]};
      bool differ = false, kept = false;
      for (size_t q : quiet) {
        kept = kept || flags(flags_plain_copy_, q) != 0;
        differ = differ || flags(flags_plain_copy_, q) != flags(flags_to_compute_, q);
      }
      const int plain_cmp = held_mask(steps[4], flags(flags_plain_copy_, steps[4]), branch_beyond_plain_);
      differ = differ || plain_cmp != held_mask(steps[4], flags(flags_to_compute_, steps[4]), branch_beyond_);
      if (kept || (!differ && via)) continue;
      table_searches_[i] =
          TableSearch{next, found, uint16_t(operand_value(cmp)), mode == "abs,Y", unsigned(plain_cmp), differ};
    }
  }
  void table_search(const ListingStatement& st, const TableSearch& t) {
    table_searches_used_ = true;
    out << "  " << (t.plain_only ? "if constexpr (!kit_rows_) " : "") << "switch (kit_table_search"
        << (t.absolute ? "_abs<" : "<") << listing_block(t.next) << ", " << listing_block(st.addr24) << ", "
        << hex(t.cmp_flags, 2) << ">(k, " << (t.absolute ? hex16(t.operand) : hex(t.operand, 2))
        << ")) {  // the entries compared in one run where nothing tells the iterations apart\n"
        << "    case kKitSearchFound: goto L_" << hex16(t.found) << ";\n"
        << "    case kKitSearchBack: goto L_T_" << hex16(t.next) << ";\n"
        << "    case kKitSearchHeader: goto L_" << hex16(st.addr24) << ";\n"
        << "    default: break;\n  }\n";
  }
  std::map<size_t, TableSearch> table_searches_;              // by the statement that starts such a block
  bool table_searches_used_ = false;                          // a body of the source has one (its header included)
  // A body of the source has a colour word and its address as one (its header included).
  bool colour_stores_used_ = false;

  // ---- bit shift loops
  //
  // Four blocks LSR A; ROR dp; DEY; BEQ out - DEX; BEQ refill - LSR A;
  // ROR dp; DEY; BEQ out - DEX; BNE back to the first, the refill right
  // after them, at 16-bit widths (the decompressor's bit reader: A and the
  // word at dp shifted right as one value until Y or X counts out) count
  // their bits in one run while nothing tells them apart from the blocks
  // one by one (kit_bit_shift_loop; runtime/kit_bit_loop.h), and go on at
  // the block the run ends in front of. Only where no operation keeps N or
  // Z and the shifts keep C alone; a body written twice runs it in its
  // plain copy only.
  struct BitShift {
    uint32_t count, shift2, count2;  // the other three blocks
    uint32_t out, refill;            // Y counted out; X counted out
    uint8_t dp;
    bool plain_only;
  };
  void plan_bit_shifts(const std::set<size_t>& mine, const std::set<uint32_t>& blocks,
                       const std::map<size_t, std::pair<bool, bool>>& live_width) {
    bit_shifts_.clear();
    if (!usual_modes_ || dynamic_) return;
    static const std::vector<std::string> kShift = {"LSR", "ROR", "DEY", "BEQ"}, kCount = {"DEX", "BEQ"},
                                          kCount2 = {"DEX", "BNE"};
    const auto wide = both_wide;
    const auto flags = flags_of;
    const bool via = written_twice();
    // A block the run may go on at: compiled, the body's own, its headers written the plain way.
    auto plain_block = [&](uint32_t a) {
      const auto it = at_addr.find(a);
      return it != at_addr.end() && blocks.count(a) && mine.count(it->second) && !f.interpreted.count(it->second) &&
             m.statements[it->second].opcode >= 0 && !f.mends.count(it->second) &&
             !layout_starts_.count(it->second) && !divided_.count(it->second) && m.labels.count(a);
    };
    for (size_t i : mine) {
      const ListingStatement& first = m.statements[i];
      if (first.opcode < 0 || copy_loops_.count(i) || fill_loops_.count(i) || table_searches_.count(i)) continue;
      std::vector<std::vector<size_t>> parts;
      size_t at = i;
      for (const auto* shape : {&kShift, &kCount, &kShift, &kCount2}) {
        std::vector<size_t> steps = loop_steps(at, mine, blocks, live_width, *shape, wide);
        if (steps.empty()) break;
        parts.push_back(steps);
        const auto n = at_addr.find(next_of(m.statements[steps.back()]));
        if (n == at_addr.end()) break;
        at = n->second;
      }
      if (parts.size() != 4) continue;
      auto st = [&](size_t p, size_t k) -> const ListingStatement& { return m.statements[parts[p][k]]; };
      const ListingStatement& ror = st(0, 1);
      const uint32_t out = direct_target(st(0, 3)), refill = direct_target(st(1, 1));
      if (std::string(kOp65816Table[st(0, 0).opcode].mode) != "accumulator" ||
          std::string(kOp65816Table[st(2, 0).opcode].mode) != "accumulator" ||
          std::string(kOp65816Table[ror.opcode].mode) != "dp" ||
          std::string(kOp65816Table[st(2, 1).opcode].mode) != "dp" || operand_value(ror) != operand_value(st(2, 1)) ||
          direct_target(st(2, 3)) != out || direct_target(st(3, 1)) != first.addr24 ||
          next_of(st(3, 1)) != refill || !plain_block(out) || !plain_block(refill))
        continue;
      // No N or Z kept, C alone from the shifts, in the plain copy; a body
      // written twice runs the run there only.
      bool fits = true;
      for (size_t p = 0; p < 4; p++)
        for (size_t k = 0; k < parts[p].size(); k++) {
          const size_t q = parts[p][k];
          const std::string mn = kOp65816Table[m.statements[q].opcode].mnemonic;
          if (mn == "BEQ" || mn == "BNE") continue;
          const int plain = held_mask(q, flags(flags_plain_copy_, q), branch_beyond_plain_);
          const int own = held_mask(q, flags(flags_to_compute_, q), branch_beyond_);
          if (!via && plain != own) fits = false;
          const unsigned kept = unsigned(plain) & kFlagsAll;
          if (mn == "ROR" ? kept != 0x01 : mn == "LSR" ? (kept & ~0x01u) != 0 : kept != 0) fits = false;
        }
      if (!fits) continue;
      bit_shifts_[i] = BitShift{m.statements[parts[1][0]].addr24, m.statements[parts[2][0]].addr24,
                                m.statements[parts[3][0]].addr24, out, refill, uint8_t(operand_value(ror)), via};
    }
  }
  void bit_shift(const ListingStatement& st, const BitShift& b) {
    bit_shifts_used_ = true;
    // Mostly Y counts out: that way first.
    out << "  " << (b.plain_only ? "if constexpr (!kit_rows_) { " : "")
        << "if (const KitBitsEnd kit_bits_ = kit_bit_shift_loop<" << listing_block(st.addr24) << ", "
        << listing_block(b.count) << ", " << listing_block(b.shift2) << ", " << listing_block(b.count2) << ">(k, "
        << hex(b.dp, 2)
        << "); __builtin_expect(kit_bits_ == kKitBitsCounted, 1)) {  // the bits counted in one run where nothing "
           "tells the blocks apart\n"
        << "    goto L_T_" << hex16(b.out) << ";\n"
        << "  } else switch (kit_bits_) {\n"
        << "    case kKitBitsEmpty: goto L_T_" << hex16(b.refill) << ";\n"
        << "    case kKitBitsEmptyOut: goto L_" << hex16(b.refill) << ";\n"
        << "    case kKitBitsCount: goto L_" << hex16(b.count) << ";\n"
        << "    case kKitBitsSecond: goto L_" << hex16(b.shift2) << ";\n"
        << "    case kKitBitsCount2: goto L_" << hex16(b.count2) << ";\n"
        << "    case kKitBitsBack: goto L_T_" << hex16(st.addr24) << ";\n"
        << "    default: break;\n  }\n" << (b.plain_only ? "  }\n" : "");
  }
  std::map<size_t, BitShift> bit_shifts_;  // by the statement that starts such a loop
  // ---- left shift loops
  //
  // A block that is a whole left shift loop at 16-bit widths - ASL A; ROL
  // dp; DEY; BNE to its own start (the decompressor's resync: the word at
  // dp above A shifted left until Y counts out) - runs the iterations that
  // branch back in one step where nothing tells them apart
  // (kit_shift_left_loop; runtime/kit_bit_loop.h); the next iteration runs
  // as written. Only where ASL and ROL keep no more than C and DEY no more
  // than N and Z; a body written twice runs it in its plain copy only.
  struct ShiftLeft {
    uint8_t dp;
    unsigned dey_flags;
    bool plain_only;
  };
  void plan_shift_lefts(const std::set<size_t>& mine, const std::set<uint32_t>& blocks,
                        const std::map<size_t, std::pair<bool, bool>>& live_width) {
    shift_lefts_.clear();
    if (!usual_modes_ || dynamic_) return;
    static const std::vector<std::string> kShape = {"ASL", "ROL", "DEY", "BNE"};
    const bool via = written_twice();
    for (size_t i : mine) {
      const ListingStatement& first = m.statements[i];
      if (first.opcode < 0 || copy_loops_.count(i) || fill_loops_.count(i) || table_searches_.count(i) ||
          bit_shifts_.count(i))
        continue;
      const std::vector<size_t> steps = loop_steps(i, mine, blocks, live_width, kShape, both_wide);
      if (steps.empty()) continue;
      const ListingStatement& rol = m.statements[steps[1]];
      if (std::string(kOp65816Table[first.opcode].mode) != "accumulator" ||
          std::string(kOp65816Table[rol.opcode].mode) != "dp" ||
          direct_target(m.statements[steps[3]]) != first.addr24)
        continue;
      bool fits = true;
      unsigned dey = 0;
      for (size_t k = 0; k < 3; k++) {
        const size_t q = steps[k];
        const int plain = held_mask(q, flags_of(flags_plain_copy_, q), branch_beyond_plain_);
        const int own = held_mask(q, flags_of(flags_to_compute_, q), branch_beyond_);
        if (!via && plain != own) fits = false;
        const unsigned kept = unsigned(plain) & kFlagsAll;
        if (k < 2 ? (kept & ~0x01u) != 0 : (kept & ~0x82u) != 0) fits = false;
        if (k == 2) dey = kept;
      }
      if (!fits) continue;
      shift_lefts_[i] = ShiftLeft{uint8_t(operand_value(rol)), dey, via};
    }
  }
  void shift_left(const ListingStatement& st, const ShiftLeft& l) {
    bit_shifts_used_ = true;
    out << "  " << (l.plain_only ? "if constexpr (!kit_rows_) " : "") << "kit_shift_left_loop<"
        << listing_block(st.addr24) << ", " << hex(l.dey_flags, 2) << ">(k, " << hex(l.dp, 2)
        << ");  // the iterations that go back to the start, in one run where nothing tells them apart\n";
  }
  std::map<size_t, ShiftLeft> shift_lefts_;  // by the statement that starts such a block

  // ---- whole bit reads
  //
  // A bit shift loop whose first block follows PHA; LDA dp; LDX dp; BEQ to
  // its refill, those after an AND dp (of the loop's word) in one block,
  // and whose block Y counts out in is DEX; STX dp; STA dp; PLA; RTS, all
  // at 16-bit widths (the decompressor's bit reader, from its mask to its
  // return): from the AND on, a read that needs no refill and meets no
  // event runs in one step (kit_bit_read; runtime/kit_bit_loop.h) and goes
  // on at the RTS; any other goes on as written. Only where none of the
  // operations besides PLA keeps a flag (the shifts C alone, checked with
  // the loop); in the loop's copies.
  //
  // Where the refill is CLC; LDA dp; ADC #imm; BCC on (the bank's refill
  // after it); on: STA dp; JSR fetch; LDX #imm; BRA to the loop's first
  // block, and the fetch LDA [dp]; INC dp; BNE restore ... restore: DEC dp;
  // RTS on the same pointer, all at 16-bit widths and apart from the words
  // the read shifts and counts, a read that needs the refill runs in one
  // step too (kit_bit_read's KitBitRefill): only where neither LDA nor the
  // LDX keeps a flag and PLA keeps N and Z.
  struct BitRefill {
    uint32_t refill = 0, address = 0, word = 0, fetch = 0, restore = 0;  // the blocks
    uint8_t src = 0;
    uint16_t step = 0, fill = 0, ret = 0;
    unsigned adc_flags = 0;
  };
  struct BitRead {
    size_t shift;                      // the loop's first statement
    uint8_t high, count, stx_dp, sta_dp;
    unsigned pla_flags;
    uint32_t rts;                      // the RTS's address
    std::optional<BitRefill> refill;
  };
  // The refill of a read (above), or none.
  std::optional<BitRefill> bit_refill(const BitShift& b, uint32_t shift24, const std::set<size_t>& mine,
                                      const std::set<uint32_t>& blocks,
                                      const std::map<size_t, std::pair<bool, bool>>& live_width,
                                      const std::vector<uint8_t>& words) const {
    static const std::vector<std::string> kRefill = {"CLC", "LDA", "ADC", "BCC"}, kAddress = {"STA", "JSR"},
                                          kWord = {"LDX", "BRA"};
    auto mode = [&](size_t q) { return std::string(kOp65816Table[m.statements[q].opcode].mode); };
    auto kept = [&](size_t q) {
      return unsigned(held_mask(q, flags_of(flags_plain_copy_, q), branch_beyond_plain_)) & kFlagsAll;
    };
    auto steps_at = [&](uint32_t a, const std::vector<std::string>& shape) {
      const auto it = at_addr.find(a);
      return it == at_addr.end() ? std::vector<size_t>{} : loop_steps(it->second, mine, blocks, live_width, shape, both_wide);
    };
    const std::vector<size_t> refill = steps_at(b.refill, kRefill);
    if (refill.empty() || mode(refill[1]) != "dp" || mode(refill[2]) != "immediate") return std::nullopt;
    BitRefill r;
    r.refill = b.refill;
    r.src = uint8_t(operand_value(m.statements[refill[1]]));
    r.step = uint16_t(operand_value(m.statements[refill[2]]));
    r.address = direct_target(m.statements[refill[3]]);
    const std::vector<size_t> address = steps_at(r.address, kAddress);
    if (address.empty() || mode(address[0]) != "dp" || operand_value(m.statements[address[0]]) != r.src ||
        mode(address[1]) != "abs")
      return std::nullopt;
    const ListingStatement& jsr = m.statements[address[1]];
    r.ret = uint16_t(jsr.addr24 + 2);
    r.fetch = (jsr.addr24 & 0xFF0000) | operand_value(jsr);
    r.word = next_of(jsr);
    const std::vector<size_t> word = steps_at(r.word, kWord);
    if (word.empty() || mode(word[0]) != "immediate" || direct_target(m.statements[word[1]]) != shift24)
      return std::nullopt;
    r.fill = uint16_t(operand_value(m.statements[word[0]]));
    if (r.src > 0xFD || r.fill == 0) return std::nullopt;
    for (uint8_t w : words)
      if (uint32_t(w) + 2 > r.src && w < uint32_t(r.src) + 3) return std::nullopt;
    // The fetch, another routine's: its two blocks as the listing has them.
    auto run = [&](uint32_t a, const std::vector<std::string>& shape) {
      std::vector<const ListingStatement*> out;
      for (size_t k = 0; k < shape.size(); k++) {
        const auto it = at_addr.find(a);
        if (it == at_addr.end()) return std::vector<const ListingStatement*>{};
        const ListingStatement& st = m.statements[it->second];
        if (st.opcode < 0 || !both_wide(st) || (k == 0) != (m.labels.count(a) != 0) ||
            std::string(kOp65816Table[st.opcode].mnemonic) != shape[k])
          return std::vector<const ListingStatement*>{};
        out.push_back(&st);
        a = next_of(st);
      }
      return out;
    };
    static const std::vector<std::string> kFetch = {"LDA", "INC", "BNE"}, kRestore = {"DEC", "RTS"};
    const auto fetch = run(r.fetch, kFetch);
    if (fetch.empty()) return std::nullopt;
    r.restore = direct_target(*fetch[2]);
    const auto restore = run(r.restore, kRestore);
    auto on_src = [&](const ListingStatement* st, const char* md) {
      return std::string(kOp65816Table[st->opcode].mode) == md && operand_value(*st) == r.src;
    };
    if (restore.empty() || !on_src(fetch[0], "[dp]") || !on_src(fetch[1], "dp") || !on_src(restore[0], "dp"))
      return std::nullopt;
    r.adc_flags = kept(refill[2]);
    // The ADC's N and Z give way to the fetch's DEC and PLA's, its C to the
    // shifts': only its V can outlast the read.
    if (kept(refill[1]) != 0 || kept(word[0]) != 0) return std::nullopt;
    return r;
  }
  void plan_bit_reads(const std::set<size_t>& mine, const std::set<uint32_t>& blocks,
                      const std::map<size_t, std::pair<bool, bool>>& live_width) {
    bit_reads_.clear();
    if (bit_shifts_.empty() || !f.back_points.empty()) return;
    static const std::vector<std::string> kHead = {"PHA", "LDA", "LDX", "BEQ"},
                                          kDone = {"DEX", "STX", "STA", "PLA", "RTS"};
    auto mode = [&](size_t q) { return std::string(kOp65816Table[m.statements[q].opcode].mode); };
    auto mnemonic = [&](size_t q) { return std::string(kOp65816Table[m.statements[q].opcode].mnemonic); };
    auto kept = [&](size_t q) {
      return unsigned(held_mask(q, flags_of(flags_plain_copy_, q), branch_beyond_plain_)) & kFlagsAll;
    };
    for (const auto& [shift, b] : bit_shifts_) {
      // The four instructions in front of the loop, the AND before them.
      const ListingStatement& first = m.statements[shift];
      std::vector<size_t> head;
      for (size_t q = shift; q-- > 0 && head.size() < 5;) {
        const ListingStatement& st = m.statements[q];
        if (st.opcode < 0 || !mine.count(q) || f.interpreted.count(q) || live_width.count(q) || !both_wide(st) ||
            next_of(st) != (head.empty() ? first.addr24 : m.statements[head.back()].addr24))
          break;
        head.push_back(q);
        if (blocks.count(st.addr24)) break;
      }
      if (head.size() != 5) continue;
      std::reverse(head.begin(), head.end());
      const size_t andi = head[0];
      if (mnemonic(andi) != "AND" || mode(andi) != "dp" || operand_value(m.statements[andi]) != b.dp ||
          blocks.count(m.statements[andi].addr24))
        continue;
      bool fits = true;
      for (size_t k = 0; k < kHead.size(); k++) {
        const size_t q = head[k + 1];
        if (mnemonic(q) != kHead[k] || blocks.count(m.statements[q].addr24)) fits = false;
      }
      if (!fits || mode(head[1]) != "stack" || mode(head[2]) != "dp" || mode(head[3]) != "dp" ||
          direct_target(m.statements[head[4]]) != b.refill)
        continue;
      const auto out = at_addr.find(b.out);
      if (out == at_addr.end()) continue;
      const std::vector<size_t> done = loop_steps(out->second, mine, blocks, live_width, kDone, both_wide);
      if (done.empty() || mode(done[1]) != "dp" || mode(done[2]) != "dp") continue;
      if (kept(head[2]) != 0 || kept(head[3]) != 0 || kept(done[0]) != 0) continue;
      BitRead r{shift, uint8_t(operand_value(m.statements[head[2]])), uint8_t(operand_value(m.statements[head[3]])),
                uint8_t(operand_value(m.statements[done[1]])), uint8_t(operand_value(m.statements[done[2]])),
                kept(done[3]), m.statements[done[4]].addr24, std::nullopt};
      if ((r.pla_flags & 0x82) == 0x82)
        r.refill = bit_refill(b, first.addr24, mine, blocks, live_width,
                              {b.dp, r.high, r.count, r.stx_dp, r.sta_dp});
      bit_reads_[andi] = r;
    }
  }
  void bit_read(const BitRead& r) {
    const BitShift& b = bit_shifts_.at(r.shift);
    const uint32_t shift = m.statements[r.shift].addr24;
    out << "  " << (b.plain_only ? "if constexpr (!kit_rows_) { " : "{ ") << "if (kit_bit_read<"
        << listing_block(shift) << ", " << listing_block(b.count) << ", " << listing_block(b.shift2) << ", "
        << listing_block(b.count2) << ", " << listing_block(b.out) << ", " << hex(r.pla_flags, 2);
    if (const auto& f = r.refill)
      out << ", KitBitRefill{true, " << listing_block(f->refill) << ", " << listing_block(f->address) << ", "
          << listing_block(f->fetch) << ", " << listing_block(f->restore) << ", " << listing_block(f->word) << ", "
          << hex(f->src, 2) << ", " << hex16(f->step) << ", " << hex16(f->fill) << ", " << hex16(f->ret) << ", "
          << hex(f->adc_flags, 2) << "}";
    out << ">(k, "
        << hex(b.dp, 2) << ", " << hex(r.high, 2) << ", " << hex(r.count, 2) << ", " << hex(r.stx_dp, 2) << ", "
        << hex(r.sta_dp, 2) << ")) return k.rts(" << hex16(r.rts)
        << "); }  // the read in one run where " << (r.refill ? "" : "it needs no refill and ")
        << "nothing tells its blocks apart\n";
  }
  std::map<size_t, BitRead> bit_reads_;  // by the AND in front of the loop
  bool bit_shifts_used_ = false;           // a body of the source has one (its header included)
  bool m7_store_product_used_ = false;  // a body of the source has a store and product loads as one (its header included)
  bool fill_loops_used_ = false;                              // a body of the source has one (its header included)
  std::map<size_t, std::pair<unsigned, size_t>> held_flags_;  // instructions that hold their branch's flag: it, the branch
  std::map<size_t, size_t> held_branches_;  // the branches that read it held: their operation
  size_t held_written_ = SIZE_MAX;          // the holding operation just written
  std::map<size_t, unsigned> branch_beyond_, branch_beyond_plain_;  // a branch's live flags on both ways on

  // ---- the widths an operation names
  //
  // An operation names the listing's widths where the flow that reaches it
  // comes with them; elsewhere it runs at the live width (0). A width is
  // live from a row that enters with either width or with another than the
  // listing's, a `.live_widths` block, a callee's back-out, after a call
  // (the callee may come back with its own), PLP and XCE, and where the
  // flow comes to an instruction the listing gives other widths than the
  // instruction before it leaves; up to the REP/SEP that sets it or an
  // immediate whose length holds it. The checking build (KIT_CHECK_WIDTHS)
  // holds the rest to the live widths.
  //
  // A width a callee's summary gives back is taken only where something
  // after the call runs otherwise at it (widths_used): the check on the
  // return costs more than a width test nothing makes.
  void width_flow(const Body& b, const std::set<size_t>& mine,
                  const std::map<size_t, std::pair<bool, bool>>& charged_live) {
    // A width no longer taken after one call may leave another's unused:
    // taken again until none is dropped.
    std::map<size_t, std::pair<bool, bool>> unused;
    for (bool dropped = true; dropped;) {
      width_flow_taking(b, mine, charged_live, unused);
      dropped = false;
      for (const auto& [i, w] : calls_back_) {
        const bool um = w.takes_m && !widths_used(i, mine, true), ux = w.takes_x && !widths_used(i, mine, false);
        if (!um && !ux) continue;
        auto& u = unused[i];
        u.first = u.first || um;
        u.second = u.second || ux;
        dropped = true;
      }
    }
  }
  // Whether the width (m, or x) known after the call at `call` makes any
  // operation differ before the flow meets that width live, or a REP/SEP,
  // PLP or XCE sets it: one that runs at it, a call of this family (entered
  // by its widths) or one whose callee's summary the code after it takes,
  // or a return or jump out (where the routine's own summary rests on it).
  bool widths_used(size_t call, const std::set<size_t>& mine, bool m_width) const {
    const ListingStatement& cs = m.statements[call];
    std::vector<size_t> work;
    std::set<size_t> seen;
    auto go = [&](uint32_t addr) {
      const auto it = at_addr.find(addr);
      if (it == at_addr.end() || !mine.count(it->second) || f.interpreted.count(it->second)) return false;
      if (seen.insert(it->second).second) work.push_back(it->second);
      return true;
    };
    if (!go(next_of(cs))) return true;
    while (!work.empty()) {
      const size_t j = work.back();
      work.pop_back();
      const auto live = live_args_.find(j);
      if (live != live_args_.end() && (m_width ? live->second.first : live->second.second)) continue;
      const ListingStatement& st = m.statements[j];
      if (st.opcode < 0) return true;
      const Op65816Info& info = kOp65816Table[st.opcode];
      const std::string mn = info.mnemonic, mode = info.mode;
      if (mn == "PLP" || mn == "XCE") continue;
      if (info.len_adjust == (m_width ? kLenM : kLenX)) continue;  // an immediate as long as the width holds it
      if (mn == "REP" || mn == "SEP") {
        if (operand_value(st) & (m_width ? 0x20 : 0x10)) continue;
      } else if (m_width) {
        static const std::set<std::string> kByM = {"TXA", "TYA", "ASL", "LSR", "ROL", "ROR", "INC", "DEC", "XBA"};
        if ((info.adjust & (kAdjM | kAdjM2)) || kByM.count(mn)) return true;
      } else {
        static const std::set<std::string> kByX = {"TAX", "TAY", "TXY", "TYX", "TSX", "TXA", "TYA",
                                                   "INX", "INY", "DEX", "DEY", "MVN", "MVP"};
        if ((info.adjust & (kAdjX | kAdjPX)) || kByX.count(mn) || mode.find(",X") != std::string::npos ||
            mode.find(",Y") != std::string::npos)
          return true;
      }
      if (mn == "RTS" || mn == "RTL" || mn == "RTI" || f.pushed_calls.count(j)) return true;
      if (mn == "JSR" || mn == "JSL") {
        // A call of this family's row is entered by its widths; the widths
        // after a call with a summary rest on those it was made at.
        const uint32_t to = mn == "JSL" ? operand_value(st) : (st.addr24 & 0xFF0000) | operand_value(st);
        if (mode != "abs" && mode != "long") return true;
        if (family_call_row(to) || rows_at(to ^ 0x800000).listed || calls_back_.count(j)) return true;
      }
      uint32_t target;
      bool falls;
      flow(st, false, target, falls);
      if (target == 0xFFFFFFFF && !falls) return true;  // a computed jump
      if (target != 0xFFFFFFFF && !go(target)) return true;
      if (falls && !go(next_of(st))) return true;
    }
    return false;
  }
  void width_flow_taking(const Body& b, const std::set<size_t>& mine,
                         const std::map<size_t, std::pair<bool, bool>>& charged_live,
                         const std::map<size_t, std::pair<bool, bool>>& unused) {
    live_args_.clear();
    calls_back_.clear();
    std::map<size_t, std::pair<bool, bool>> in;
    std::vector<size_t> work;
    auto mark = [&](size_t i, bool lm, bool lx) {
      if (!lm && !lx) return;
      auto& w = in[i];
      if ((!lm || w.first) && (!lx || w.second)) return;
      w.first = w.first || lm;
      w.second = w.second || lx;
      work.push_back(i);
    };
    auto plain = [&](size_t i) {
      return mine.count(i) && m.statements[i].opcode >= 0 && !f.interpreted.count(i);
    };
    for (const Row& r : b.rows) {
      const auto it = at_addr.find(r.statement24);
      if (it == at_addr.end() || !plain(it->second)) continue;
      const ListingStatement& st = m.statements[it->second];
      const bool any = r.mx == "any";
      const bool m0 = any || r.mx.find("m0") != std::string::npos, m1 = any || r.mx.find("m1") != std::string::npos;
      const bool x0 = any || r.mx.find("x0") != std::string::npos, x1 = any || r.mx.find("x1") != std::string::npos;
      mark(it->second, (m0 && m1) || (m0 != st.m16), (x0 && x1) || (x0 != st.x16));
    }
    for (const auto& [i, w] : charged_live) mark(i, w.first, w.second);
    for (const auto& [first, w] : f.live_widths)
      if (mine.count(first)) mark(first, w.m, w.x);
    // A callee's back-out comes to its label with the callee's widths.
    for (const auto& [jmp, label] : f.back_points)
      if (const auto it = at_addr.find(label); it != at_addr.end() && plain(it->second)) mark(it->second, true, true);
    // The flow between the listing's instructions, and where the widths
    // the listing gives an instruction differ from those its predecessor
    // leaves.
    for (size_t i : mine) {
      if (!plain(i)) continue;
      const ListingStatement& st = m.statements[i];
      const std::string mn = kOp65816Table[st.opcode].mnemonic;
      uint32_t target;
      bool falls;
      flow(st, f.pushed_calls.count(i) != 0, target, falls);
      const bool call = mn == "JSR" || mn == "JSL" || f.pushed_calls.count(i);
      if (mn == "PLP" || mn == "XCE" || call) {
        if (falls) {
          const auto next = at_addr.find(next_of(st));
          if (next != at_addr.end() && plain(next->second)) {
            // A callee that comes back with the widths the listing gives
            // after the call: those (checked at the return, see calls_back_).
            // Not where the routine returns next or takes its widths from
            // elsewhere: nothing there runs at the callee's, and a callee
            // that came back past this frame is left to the return ladder
            // as before.
            const ListingStatement& to = m.statements[next->second];
            static const std::set<std::string> kNoWidths = {"RTS", "RTL", "RTI", "PLP", "XCE"};
            const bool takes = call && !kNoWidths.count(kOp65816Table[to.opcode].mnemonic);
            ExitWidths w{};
            const bool known = takes && callee_exits(st, i, w);
            const auto not_taken = unused.find(i);
            const bool lm = !known || w.m16 != to.m16 || (not_taken != unused.end() && not_taken->second.first);
            const bool lx = !known || w.x16 != to.x16 || (not_taken != unused.end() && not_taken->second.second);
            if (!lm || !lx) calls_back_[i] = CallBack{w.m16, w.x16, !lm, !lx, !w.keeps && !w.seam};
            mark(next->second, lm, lx);
          }
        }
        continue;
      }
      bool m16 = st.m16, x16 = st.x16;
      if (mn == "REP" || mn == "SEP") {
        const uint32_t v = operand_value(st);
        if (v & 0x20) m16 = mn == "REP";
        if (v & 0x10) x16 = mn == "REP";
      }
      auto edge = [&](uint32_t addr) {
        const auto it = at_addr.find(addr);
        if (it == at_addr.end() || !plain(it->second)) return;
        const ListingStatement& to = m.statements[it->second];
        mark(it->second, to.m16 != m16, to.x16 != x16);
      };
      if (target != 0xFFFFFFFF) edge(target);
      if (falls) edge(next_of(st));
    }
    // A live width goes on along the flow up to the REP/SEP that sets it.
    while (!work.empty()) {
      const size_t i = work.back();
      work.pop_back();
      const ListingStatement& st = m.statements[i];
      const std::string mn = kOp65816Table[st.opcode].mnemonic;
      bool lm = in[i].first, lx = in[i].second;
      if (mn == "REP" || mn == "SEP") {
        const uint32_t v = operand_value(st);
        if (v & 0x20) lm = false;
        if (v & 0x10) lx = false;
      }
      // An immediate as long as a width holds it: the same bytes at the
      // other width would be another instruction stream.
      const Op65816Info& info = kOp65816Table[st.opcode];
      if (info.len_adjust == kLenM) lm = false;
      if (info.len_adjust == kLenX) lx = false;
      // A call made at a live width may enter its callee with other widths
      // than its row's, and the callee then comes back with its own.
      if (calls_back_.count(i) && (lm || lx)) {
        calls_back_.erase(i);
        lm = lx = true;
      }
      ways_on(st, f.pushed_calls.count(i) != 0, [&](uint32_t addr) {
        const auto it = at_addr.find(addr);
        if (it != at_addr.end() && plain(it->second)) mark(it->second, lm, lx);
        return true;
      });
    }
    for (auto& [i, w] : in) {
      const Op65816Info& info = kOp65816Table[m.statements[i].opcode];
      if (info.len_adjust == kLenM) w.first = false;
      if (info.len_adjust == kLenX) w.second = false;
    }
    live_args_ = std::move(in);
  }

  // ---- the widths a callee comes back with
  //
  // A routine entered at its row's widths comes back with widths the
  // listing knows where every return (RTS, RTL) of its body comes at the
  // same known widths, or with the widths it was entered with where it
  // keeps P (keeps_of); in both, nothing else leaves the body (no tail
  // jump, no code left to the interpreter, no computed jump). After a call
  // to it, the caller's code runs at those widths where its listing gives
  // them too; the call checks the live widths on its return and hands the
  // rest of the routine to the interpreter where they differ (a row
  // withdrawn from the program, a callee another way runs). The summaries
  // feed each other (a callee's own calls), so they are taken again until
  // none is added; another family's come from the whole game's summaries
  // (summarise_families), taken the same way before any body is written.
  struct ExitWidths {
    bool entry_m16, entry_x16;  // the row's (one m/x)
    bool m16, x16;              // at every return
    bool keeps = false;         // every return comes with the widths the call came with
    std::string mx;             // the row's widths, where it keeps them
    bool seam = false;          // (callee_exits) the call goes through the dispatch table, to a stand-in in a test
  };
  std::map<uint32_t, ExitWidths> exit_widths_;  // by the routine's first instruction (bank bit 7 clear)
  // A call whose next instruction takes a width from the callee's summary:
  // the widths it comes back with, and which of them the code takes.
  // `held`: a callee that came back the common way (modes_held) came back
  // with them; not where it keeps P, which rests on the byte its PLP pulls,
  // nor through a seam, where a test's stand-in may take the row's place.
  struct CallBack {
    bool m16, x16;
    bool takes_m, takes_x;
    bool held = true;
  };
  std::map<size_t, CallBack> calls_back_;

  static uint32_t code_key(uint32_t addr24) { return addr24 & 0x7FFFFF; }
  static bool row_takes(const std::string& mx, bool m16, bool x16) {
    return mx == "any" || mx.find(std::string("m") + (m16 ? "0" : "1") + "x" + (x16 ? "0" : "1")) != std::string::npos;
  }
  // The summary of the routine the call at i enters, at the widths the
  // listing gives the call.
  bool callee_exits(const ListingStatement& st, size_t i, ExitWidths& w) const {
    const Op65816Info& info = kOp65816Table[st.opcode];
    const std::string mn = info.mnemonic, mode = info.mode;
    if (f.pushed_calls.count(i) || !((mn == "JSR" && mode == "abs") || mn == "JSL")) return false;
    const uint32_t target = mn == "JSL" ? operand_value(st) : (st.addr24 & 0xFF0000) | operand_value(st);
    const auto it = exit_widths_.find(code_key(target));
    if (it == exit_widths_.end()) return false;
    w = it->second;
    w.seam = f.seams.count(target) != 0;
    if (w.keeps) {
      if (!row_takes(w.mx, st.m16, st.x16)) return false;
      w.m16 = st.m16;
      w.x16 = st.x16;
      return true;
    }
    return w.entry_m16 == st.m16 && w.entry_x16 == st.x16;
  }
  bool exits_of(const Body& b, ExitWidths& out) {
    const std::string& mx = b.rows[0].mx;
    const bool m0 = mx.find("m0") != std::string::npos, m1 = mx.find("m1") != std::string::npos;
    const bool x0 = mx.find("x0") != std::string::npos, x1 = mx.find("x1") != std::string::npos;
    if (b.hand) return false;
    const bool one = mx != "any" && m0 != m1 && x0 != x1;
    std::set<uint32_t> unlabelled;
    const std::set<size_t> mine = reach(b, unlabelled);
    std::map<size_t, std::pair<bool, bool>> live_width;
    if (!charged_live(b, mine, block_starts(mine, unlabelled), live_width)) return false;
    width_flow(b, mine, live_width);
    auto in_body = [&](uint32_t addr) {
      const auto it = at_addr.find(addr);
      return it != at_addr.end() && mine.count(it->second);
    };
    bool any = false, fixed = one, fm = false, fx = false;
    for (size_t i : mine) {
      const ListingStatement& st = m.statements[i];
      if (st.opcode < 0) continue;
      if (f.interpreted.count(i) || f.pushed_calls.count(i)) return false;
      if (f.mends.count(i) && !mend_keeps_widths(i)) return false;
      const std::string mn = kOp65816Table[st.opcode].mnemonic;
      if (mn == "RTS" || mn == "RTL") {
        const auto live = live_args_.find(i);
        if (live != live_args_.end() && (live->second.first || live->second.second)) fixed = false;
        if (any && (fm != st.m16 || fx != st.x16)) fixed = false;
        fm = st.m16;
        fx = st.x16;
        any = true;
        continue;
      }
      if (mn == "RTI" || mn == "BRK" || mn == "COP" || mn == "STP" || mn == "WAI" || mn == "WDM") return false;
      uint32_t target;
      bool falls;
      flow(st, false, target, falls);
      if (target != 0xFFFFFFFF && !in_body(target)) return false;  // a tail jump
      if (target == 0xFFFFFFFF && !falls) return false;             // a computed jump
      if (falls && !in_body(next_of(st))) return false;
    }
    if (!any) return false;
    if (fixed) {
      out = ExitWidths{m0, x0, fm, fx, false, {}};
      return true;
    }
    if (!keeps_of(b, mine)) return false;
    out = ExitWidths{m0, x0, m0, x0, true, mx};
    return true;
  }
  // Whether the block a mend may leave out changes neither the widths nor
  // the stack: the routine's exits are the same either way.
  bool mend_keeps_widths(size_t first) const {
    static const std::set<std::string> kChanges = {"REP", "SEP", "PHP", "PLP", "XCE", "PHA", "PLA", "PHX", "PLX",
                                                   "PHY", "PLY", "PHB", "PLB", "PHD", "PLD", "PEA", "PEI", "PER",
                                                   "JSR", "JSL", "TCS", "TXS", "RTS", "RTL", "RTI"};
    for (size_t i = first; i < m.statements.size(); i++) {
      const ListingStatement& st = m.statements[i];
      if (i > first && m.labels.count(st.addr24)) break;
      if (st.opcode >= 0 && kChanges.count(kOp65816Table[st.opcode].mnemonic)) return false;
    }
    return true;
  }

  // Whether a routine keeps P: every return comes after the PLP that pulls
  // the byte a PHP pushed while the widths were still those of the entry,
  // with no REP/SEP between that PLP and the return, on a stack as deep as
  // at the entry. Pushes and pulls are counted in bytes where the width is
  // known and in units of the entry's width where it is live; a store
  // relative to S, a move of S or a block move (which may reach the pushed
  // byte) leave the routine without a summary, and a call whose callee's
  // widths are not known leaves the widths unknown; the callees are taken
  // to leave the stack as deep as they found it. (The caller's check after
  // the call stands for the rest.)
  struct Depth {
    int bytes = 0, m = 0, x = 0;  // bytes, and pushes at the entry's m and x where those are live
    bool operator==(const Depth&) const = default;
    bool under(const Depth& o) const { return bytes < o.bytes || m < o.m || x < o.x; }
  };
  struct Keeping {
    Depth depth, saved;         // S below the entry's, and where the entry's P lies (saved.bytes > 0)
    bool pm = true, px = true;  // the width still the entry's
    bool operator==(const Keeping&) const = default;
  };
  bool keeps_of(const Body& b, const std::set<size_t>& mine) const {
    // Where the row enters at one m (or x), a push at that live width is as
    // long as the entry's.
    const std::string& mx = b.rows[0].mx;
    const bool any_mx = mx == "any";
    const bool m0 = mx.find("m0") != std::string::npos, m1 = mx.find("m1") != std::string::npos;
    const bool x0 = mx.find("x0") != std::string::npos, x1 = mx.find("x1") != std::string::npos;
    const bool one_m = !any_mx && m0 != m1, one_x = !any_mx && x0 != x1;
    std::map<size_t, Keeping> in;
    std::vector<size_t> work;
    bool ok = true;
    auto go = [&](size_t i, const Keeping& k) {
      auto [at, fresh] = in.emplace(i, k);
      if (fresh) {
        work.push_back(i);
        return;
      }
      Keeping& w = at->second;
      if (!(w.depth == k.depth)) {
        ok = false;
        return;
      }
      Keeping both = w;
      both.pm = w.pm && k.pm;
      both.px = w.px && k.px;
      if (!(w.saved == k.saved)) both.saved = Depth{};
      if (!(both == w)) {
        w = both;
        work.push_back(i);
      }
    };
    go(b.first, Keeping{});
    bool any = false;
    while (ok && !work.empty()) {
      const size_t i = work.back();
      work.pop_back();
      Keeping k = in.at(i);
      const ListingStatement& st = m.statements[i];
      if (st.opcode < 0) return false;
      const Op65816Info& info = kOp65816Table[st.opcode];
      const std::string mn = info.mnemonic, mode = info.mode;
      const auto live = live_args_.find(i);
      const bool lm = live != live_args_.end() && live->second.first;
      const bool lx = live != live_args_.end() && live->second.second;
      auto sized = [&](bool is_x, int sign) {
        Depth& d = k.depth;
        if (is_x ? lx : lm) {
          if (!(is_x ? k.px : k.pm)) return false;
          if (is_x ? one_x : one_m) d.bytes += sign * ((is_x ? x0 : m0) ? 2 : 1);
          else (is_x ? d.x : d.m) += sign;
        } else {
          d.bytes += sign * ((is_x ? st.x16 : st.m16) ? 2 : 1);
        }
        return true;
      };
      auto pulled = [&]() {
        if (k.saved.bytes > 0 && k.depth.under(k.saved)) k.saved = Depth{};
      };
      if (mn == "RTS" || mn == "RTL") {
        if (!k.pm || !k.px || !(k.depth == Depth{})) return false;
        any = true;
        continue;
      }
      if (mn == "XCE" || mn == "TCS" || mn == "TXS" || mn == "MVN" || mn == "MVP" || (mn == "STA" && mode == "sr,S"))
        return false;
      if (mn == "PHA" || mn == "PHX" || mn == "PHY") {
        if (!sized(mn != "PHA", 1)) return false;
      } else if (mn == "PLA" || mn == "PLX" || mn == "PLY") {
        if (!sized(mn != "PLA", -1)) return false;
        pulled();
      } else if (mn == "PHB" || mn == "PHK") {
        k.depth.bytes += 1;
      } else if (mn == "PHD" || mn == "PEA" || mn == "PEI" || mn == "PER") {
        k.depth.bytes += 2;
      } else if (mn == "PLB" || mn == "PLD") {
        k.depth.bytes -= mn == "PLB" ? 1 : 2;
        pulled();
      } else if (mn == "PHP") {
        k.depth.bytes += 1;
        if (k.pm && k.px && k.saved.bytes == 0) k.saved = k.depth;
      } else if (mn == "PLP") {
        const bool back = k.saved.bytes > 0 && k.depth == k.saved;
        k.pm = k.px = back;
        k.depth.bytes -= 1;
        if (back) k.saved = Depth{};
        pulled();
      } else if (mn == "REP" || mn == "SEP") {
        const uint32_t v = operand_value(st);
        if (v & 0x20) k.pm = false;
        if (v & 0x10) k.px = false;
      } else if (mn == "JSR" || mn == "JSL") {
        ExitWidths w{};
        if (!callee_exits(st, i, w) || lm || lx) {
          k.pm = k.px = false;
        } else if (!w.keeps) {
          k.pm = k.pm && w.m16 == st.m16;
          k.px = k.px && w.x16 == st.x16;
        }
      }
      const bool inside = ways_on(st, f.pushed_calls.count(i) != 0, [&](uint32_t addr) {
        const auto it = at_addr.find(addr);
        if (it == at_addr.end() || !mine.count(it->second)) return false;
        go(it->second, k);
        return true;
      });
      if (!inside) return false;
    }
    return ok && any;
  }
  // Before any body is written: the family's summaries.
  void summarise(const std::vector<ExitSummary>& exits) {
    const std::string kept = error;  // the bodies report their own faults when they are written
    std::set<uint32_t> own;
    for (const Body& b : f.bodies) own.insert(code_key(m.statements[b.first].addr24));
    for (const ExitSummary& e : exits) {
      const uint32_t key = code_key(e.addr24);
      if (own.count(key)) continue;  // taken again below
      const bool m0 = e.mx.find("m0") != std::string::npos, x0 = e.mx.find("x0") != std::string::npos;
      exit_widths_.emplace(key, ExitWidths{m0, x0, e.keeps ? m0 : e.m16, e.keeps ? x0 : e.x16, e.keeps, e.mx});
    }
    for (bool added = true; added;) {
      added = false;
      for (const Body& b : f.bodies) {
        const uint32_t key = code_key(m.statements[b.first].addr24);
        ExitWidths w{};
        if (!exit_widths_.count(key) && exits_of(b, w)) added = exit_widths_.emplace(key, w).second || added;
      }
    }
    error = kept;
    live_widths_run_.clear();
  }
  // This family's summaries, as the whole game's file holds them.
  void exits_found(std::vector<ExitSummary>& exits) const {
    for (const Body& b : f.bodies) {
      const uint32_t key = code_key(m.statements[b.first].addr24);
      const auto it = exit_widths_.find(key);
      if (it == exit_widths_.end()) continue;
      const ExitWidths& w = it->second;
      exits.push_back(ExitSummary{key, b.rows[0].mx, w.keeps, w.m16, w.x16});
    }
  }

  // ---- dead flags
  //
  // A flag an instruction sets is not computed where no instruction reads
  // it before one sets it again: along the block, and on into the blocks
  // the flow goes to - the next block, a branch's target, a jump's in the
  // body - while those lie in this body's plain code. Every flag is live
  // where the flow leaves what the body can see: before a call, a jump or
  // return out of it, PHP, code left to the interpreter, an instruction
  // the flag table does not know (flag_use), and at every block of a body
  // whose rows go on through other rows or hand over (their jumps leave
  // from inside blocks), or that a mend or a layout joins. A flag left
  // uncomputed at a block's start is one the block sets before it reads it:
  // a yield there hands the interpreter a stale value that nothing reads.
  // A row that enters inside a block or at its start changes nothing of
  // that: it comes with the flags as the record holds them, and what the
  // code from there reads is live for the flow that reaches it from before
  // as well.
  void dead_flags(const Body& b, const std::set<size_t>& mine, const std::vector<size_t>& order,
                  const std::set<uint32_t>& blocks, bool plain_copy,
                  std::map<size_t, unsigned>& to_compute, std::map<size_t, unsigned>& beyond) {
    to_compute.clear();
    beyond.clear();
    auto plain = [&](size_t i) { return m.statements[i].opcode >= 0 && !f.interpreted.count(i); };
    auto use = [&](size_t i) {
      const Op65816Info& info = kOp65816Table[m.statements[i].opcode];
      return flag_use(info.mnemonic, info.mode, operand_value(m.statements[i]));
    };
    // The flow may go on across blocks only where nothing but the listing's
    // own branches, jumps and fall-throughs comes between them.
    bool across = !dynamic_;
    for (const Row& r : b.rows)
      across = across && r.over.empty() && (plain_copy || (r.via.empty() && r.joins.empty()));
    for (size_t i : mine) across = across && !f.mends.count(i) && !f.live_layouts.count(i) &&
                                   !f.back_label(m.statements[i].addr24);
    std::map<uint32_t, unsigned> live_in;  // by block start: the flags read there before they are set
    auto block_live = [&](uint32_t addr) -> unsigned {
      if (!across || !blocks.count(addr)) return kFlagsAll;
      const auto it = at_addr.find(addr);
      if (it == at_addr.end() || !mine.count(it->second) || !plain(it->second)) return kFlagsAll;
      const auto l = live_in.find(addr);
      return l == live_in.end() ? 0 : l->second;  // not yet seen: none, until the passes agree
    };
    for (bool changed = true; changed;) {
      changed = false;
      unsigned live_after = kFlagsAll;  // after order[k]: what order[k + 1] and on read
      for (size_t k = order.size(); k-- > 0;) {
        const size_t i = order[k];
        if (!plain(i)) {
          live_after = kFlagsAll;
          continue;
        }
        const ListingStatement& st = m.statements[i];
        bool goes_on = k + 1 < order.size();
        if (goes_on) {
          const ListingStatement& next = m.statements[order[k + 1]];
          goes_on = plain(order[k + 1]) && st.addr24 + st.bytes.size() == next.addr24 &&
                    !blocks.count(next.addr24);
        }
        const std::string mn = kOp65816Table[st.opcode].mnemonic;
        uint32_t target;
        bool falls;
        flow(st, f.pushed_calls.count(i) != 0, target, falls);
        if (!goes_on) {
          const uint32_t next24 = next_of(st);
          live_after = falls ? block_live(next24) : 0;
        }
        FlagUse u = use(i);
        const BranchTest branch = branch_test(mn);
        if (branch.taken) beyond[i] = live_after | block_live(target);
        if (branch.taken || mn == "BRA" || mn == "BRL" || (mn == "JMP" && target != 0xFFFFFFFF))
          u.reads = branch.reads | block_live(target);  // its own flag, and what is read where it goes
        if ((u.sets & ~live_after) && has_flag_form(mn)) to_compute[i] = u.sets & live_after;
        else to_compute.erase(i);
        live_after = (live_after & ~u.sets) | u.reads;
        if (across && blocks.count(st.addr24)) {
          auto [it, fresh] = live_in.emplace(st.addr24, live_after);
          if (fresh || it->second != live_after) {
            changed = changed || !fresh || live_after != 0;
            it->second = live_after;
          }
        }
      }
    }
  }

  // ---- mends
  //
  // `.mend Predicate "why"` before a labelled block: where the predicate
  // holds, the block is left out and the body goes on at the next block. The
  // predicate is asked at the block's label, before its charge and its
  // deadline poll, however the flow comes there; the interpreter's guard
  // asks it before the block's first instruction (game/mends.h), so both
  // skip the same bytes and charge the same time.

  struct MendSite {
    uint32_t addr24, skip24;
    std::vector<uint8_t> bytes;  // the listing's, from addr24 up to skip24
    const Mend* mend;
    const Body* body;
  };
  std::vector<MendSite> mend_sites;

  bool mended_block(const Body& b, size_t i, const std::set<uint32_t>& blocks) {
    const ListingStatement& st = m.statements[i];
    const Mend& mend = f.mends.at(i);
    const std::string addr = hex16(st.addr24);
    // The next block: the instruction after the block's bytes, a block
    // start of this body.
    MendSite site{st.addr24, 0, {}, &mend, &b};
    uint32_t end = st.addr24;
    for (size_t j = i; j < m.statements.size(); j++) {
      const ListingStatement& s = m.statements[j];
      if (s.addr24 != end || s.opcode < 0 || f.interpreted.count(j)) break;
      if (j > i && (m.labels.count(s.addr24) || blocks.count(s.addr24))) {
        site.skip24 = s.addr24;
        break;
      }
      site.bytes.insert(site.bytes.end(), s.bytes.begin(), s.bytes.end());
      end = (s.addr24 & 0xFF0000) | ((s.addr24 & 0xFFFF) + s.bytes.size());
    }
    if (!site.skip24 || !blocks.count(site.skip24))
      return fail(mend.line, "the mend " + mend.predicate + " before " + guest(st.addr24) + " (" + b.name +
                                 "): no block of the routine follows the block, so there is nowhere to go on");
    for (const Row& r : b.rows) {
      if (row_block_shape(r, i, blocks) != 0 || r.joins.count(site.skip24) || r.via.count(site.skip24) ||
          r.over.count(site.skip24))
        return fail(mend.line, "the mend " + mend.predicate + " before " + guest(st.addr24) + ": the row " + r.name +
                                   " shapes the blocks there (join or via), so leaving the block out would charge "
                                   "another time than the interpreter");
    }
    mend_sites.push_back(site);
    out << "  KIT_TAKEN_TO(" << addr << ");\n";
    out << "  L_" << addr << ": __attribute__((unused));  // " << m.labels.at(st.addr24) << "\n"
        << "  KIT_MEND(" << mend.why << ");\n"
        << "  if (game_mend::" << mend.predicate << "(k.record())) KIT_JMP(" << hex16(site.skip24)
        << ");  // the block left out: on at " << guest(site.skip24) << "\n"
        << "  if (RoutineResult kit_r_ = k.block<kit_listing_block(kit_listing_, kit_overrides_.data(), "
           "kit_overrides_.size(), "
        << addr << ")>(" << addr << "))\n    return kit_r_;\n";
    return true;
  }

  // The mends' predicates and the table of their sites, for the family's
  // header: what the interpreter's guard is laid from.
  std::string mend_table(const std::string& id) const {
    if (f.mends.empty()) return "";
    std::ostringstream h, sites;
    h << "\n// Mends (KIT_MEND in the bodies): where a predicate leaves a block out,\n"
         "// natively and, through the guard the game lays (game/mends.h), in the\n"
         "// interpreter.\nnamespace game_mend {\n";
    std::set<std::string> declared;
    for (const auto& [i, mend] : f.mends)
      if (declared.insert(mend.predicate).second) h << "bool " << mend.predicate << "(const CpuState* s);\n";
    h << "}  // namespace game_mend\n";
    size_t n = 0;
    for (const MendSite& site : mend_sites) {
      h << "inline constexpr uint8_t k" << id << "MendBytes" << n << "[] = {";
      for (size_t j = 0; j < site.bytes.size(); j++) h << (j ? ", " : "") << hex(site.bytes[j], 2);
      h << "};\n";
      const Row& main = site.body->rows[0];
      sites << "    {" << hex24(site.addr24) << ", k" << id << "MendBytes" << n << ", " << site.bytes.size()
            << ", game_mend::" << site.mend->predicate << ", \"" << site.mend->predicate << "\", "
            << hex24(site.skip24) << ", " << hex24(main.addr24) << ", " << mx_expr(main.mx) << "},\n";
      n++;
    }
    h << "// address, the listing's bytes there, predicate, where it goes on, the\n"
         "// routine's main row and its m/x\n"
      << "inline constexpr GameMendSite k" << id << "MendSites[] = {\n"
      << sites.str() << "};\n";
    return h.str();
  }

  // ---- layouts by the live flags
  //
  // `.live_layout MX join Label... "why"` before a labelled block: where the
  // flow comes to the block with live flags in MX, the joined labels start
  // no block - one charge (the listing's bytes from the block up to the next
  // block start that is not joined) and one deadline poll. The block's
  // header notes the choice in a flag of the body; the joined labels' headers
  // read it, and the last one clears it. The stretch up to the last joined
  // label runs straight (no branch, jump, call or return before a joined
  // label), so the flag holds only while the flow runs through it.

  struct Layout {
    const LiveLayout* layout;
    std::string flag;  // the body's flag: the flow came through the block with flags in MX
    uint32_t end;      // where the joined block ends
  };
  std::map<size_t, Layout> layout_starts_;                         // by the block's statement
  std::map<uint32_t, std::pair<const Layout*, bool>> layout_joins_;  // joined label -> its layout, whether the last

  bool live_layouts(const Body& b, const std::set<size_t>& mine, const std::set<uint32_t>& blocks) {
    layout_starts_.clear();
    layout_joins_.clear();
    for (const auto& [first, l] : f.live_layouts) {
      if (!mine.count(first)) continue;
      live_layouts_run_.insert(first);
      const uint32_t start = m.statements[first].addr24;
      auto refuse = [&](const std::string& why) {
        return fail(l.line, "the layout before " + guest(start) + " (" + b.name + "): " + why);
      };
      if (f.mends.count(first)) return refuse("the block is mended");
      for (const Row& r : b.rows) {
        bool shaped = row_block_shape(r, first, blocks) != 0;
        for (uint32_t j : l.joins) shaped = shaped || r.joins.count(j) || r.via.count(j);
        if (shaped) return refuse("the row " + r.name + " shapes the blocks there (join or via)");
      }
      size_t next_join = 0;
      uint32_t addr = start, end = 0;
      for (size_t j = first; j < m.statements.size(); j++) {
        const ListingStatement& st = m.statements[j];
        if (st.addr24 != addr || st.opcode < 0 || f.interpreted.count(j)) break;
        if (j > first && blocks.count(st.addr24)) {
          if (next_join == l.joins.size() || l.joins[next_join] != st.addr24) {
            end = st.addr24 & 0xFFFF;
            break;
          }
          if (f.mends.count(j) || f.live_layouts.count(j)) return refuse(guest(st.addr24) + " is mended or laid out itself");
          next_join++;
        }
        if (next_join < l.joins.size()) {
          const std::string mn = kOp65816Table[st.opcode].mnemonic;
          uint32_t target;
          bool falls;
          flow(st, f.pushed_calls.count(j) != 0, target, falls);
          if (target != 0xFFFFFFFF || !falls || mn == "JSR" || mn == "JSL" || f.pushed_calls.count(j))
            return refuse("the " + mn + " at " + guest(st.addr24) + " leaves the stretch before " +
                          guest(l.joins[next_join]) + ": a joined label follows its block in a straight run");
        }
        addr = next_of(st);
        end = addr & 0xFFFF ? addr & 0xFFFF : 0x10000;
      }
      if (next_join < l.joins.size())
        return refuse(guest(l.joins[next_join]) + " is not a block start that follows the block in a straight run");
      Layout& lay = layout_starts_[first];
      lay = Layout{&l, "lay_" + std::to_string(layout_starts_.size()), end};
      row_set_decls_ += "  bool " + lay.flag + " = false;  // came through " + guest(start) + " with live flags " + l.mx +
                        "\n";
      for (size_t n = 0; n < l.joins.size(); n++) layout_joins_[l.joins[n]] = {&lay, n + 1 == l.joins.size()};
    }
    return true;
  }

  static std::string live_flags(const std::string& mx) {
    std::string cond, rest = mx;
    while (!rest.empty()) {
      const std::string one = rest.substr(0, 4);
      cond += std::string(cond.empty() ? "" : " || ") + "(" + (one[1] == '1' ? "" : "!") + "k.rec->m && " +
              (one[3] == '1' ? "" : "!") + "k.rec->x)";
      rest = rest.size() > 4 ? rest.substr(5) : "";
    }
    return cond;
  }

  // The header of a block a layout starts or joins; false for any other.
  bool laid_out_block(size_t i) {
    const ListingStatement& st = m.statements[i];
    const std::string addr = hex16(st.addr24);
    auto figures = [&](const std::string& end) {
      return "k.block<kit_listing_block(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), " + addr + end +
             ")>(" + addr + ")";
    };
    if (const auto it = layout_starts_.find(i); it != layout_starts_.end()) {
      const Layout& lay = it->second;
      out << "  KIT_TAKEN_TO(" << addr << ");\n";
      out << "  L_" << addr << ": __attribute__((unused));  // " << m.labels.at(st.addr24)
          << ": its layout by the live flags\n"
          << "  " << lay.flag << " = " << live_flags(lay.layout->mx) << ";  // " << lay.layout->why << "\n"
          << "  if (RoutineResult kit_r_ = " << lay.flag << " ? " << figures(", " + hex(lay.end, 5)) << " : "
          << figures("") << ")\n    return kit_r_;\n";
      return true;
    }
    const auto it = layout_joins_.find(st.addr24);
    if (it == layout_joins_.end()) return false;
    const Layout& lay = *it->second.first;
    out << "  KIT_TAKEN_TO(" << addr << ");\n";
    out << "  L_" << addr << ": __attribute__((unused));  // " << m.labels.at(st.addr24) << ": no block where "
        << lay.flag << " holds\n"
        << "  if (RoutineResult kit_r_ = " << lay.flag << " ? RoutineResult(0) : " << figures("") << ")\n"
        << "    return kit_r_;\n";
    if (it->second.second) out << "  " << lay.flag << " = false;\n";
    return true;
  }

  // ---- blocks that a row's copy divides
  //
  // `divides` on an `inside` row: the row stands for a copy of the routine
  // that begins at its instruction, so in that copy the block around the
  // instruction is two blocks - a head, from the block's start up to the
  // row's instruction, and the entry block from there to the block's end,
  // each with its watchdog check, its deadline poll (a yield at the row's
  // address) and its charge. The copy runs the entry block first; wherever
  // its flow comes to the block's start again, the header charges the head
  // alone and the row's instruction starts the entry block. The sums are
  // the undivided block's; the running copy is `at` (a hand-over makes
  // another row's copy the running one, and its layout applies).

  std::map<size_t, std::vector<const Row*>> divided_;  // by the statement that starts the divided block

  // The first instruction of the block statement i lies in: the nearest
  // block start at or before it in a straight run of bytes (where the run
  // breaks first, that instruction, which then starts no block).
  size_t block_first(size_t i, const std::set<uint32_t>& blocks) const {
    while (i > 0 && !blocks.count(m.statements[i].addr24)) {
      const ListingStatement& prev = m.statements[i - 1];
      if (prev.opcode < 0 || prev.addr24 + prev.bytes.size() != m.statements[i].addr24) break;
      i--;
    }
    return i;
  }

  bool divided_blocks(const Body& b, const std::vector<const Row*>& inside_rows, const std::set<uint32_t>& blocks) {
    divided_.clear();
    for (const Row* r : inside_rows) {
      if (!r->divides) continue;
      const size_t first = block_first(at_addr.at(r->statement24), blocks);
      const uint32_t start = m.statements[first].addr24;
      auto refuse = [&](const std::string& why) {
        return fail(r->line, "the row " + r->name + " divides the block at " + guest(start) + " (" + b.name + "): " +
                                 why);
      };
      if (!blocks.count(start)) return refuse("no block start comes before the row in a straight run");
      if (f.mends.count(first) || layout_starts_.count(first) || layout_joins_.count(start))
        return refuse("the block is mended or laid out by the live flags");
      for (const Row& o : b.rows)
        if (row_block_shape(o, first, blocks) != 0 || o.joins.count(r->statement24))
          return refuse("the row " + o.name + " shapes the block there (join)");
      if (!reach_[r].count(first))
        return refuse("the row's flow never comes to the block's start (say `inside` alone)");
      divided_[first].push_back(r);
    }
    return true;
  }

  // The header of a block that some rows' copies divide: the head alone
  // for those copies; false for any other block.
  bool divided_block(size_t i) {
    const auto it = divided_.find(i);
    if (it == divided_.end()) return false;
    const ListingStatement& st = m.statements[i];
    const std::string addr = hex16(st.addr24);
    auto figures = [&](const std::string& end) {
      return "k.block<kit_listing_block(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), " + addr + end +
             ")>(" + addr + ")";
    };
    out << "  KIT_TAKEN_TO(" << addr << ");\n";
    out << "  L_" << addr << ": __attribute__((unused));  // "
        << (m.labels.count(st.addr24) ? m.labels.at(st.addr24) : std::string("a branch target"))
        << ": its head alone in the copies that divide it\n"
        << "  if (RoutineResult kit_r_ =";
    for (const Row* r : it->second)
      out << "\n          " << row_set(row_cond(*r), "the copy " + r->name + " divides the block at " + guest(st.addr24))
          << " ? " << figures(", " + hex(r->statement24 & 0xFFFF, 5)) << " :";
    out << "\n          " << figures(unlabelled_end(i)) << ")\n    return kit_r_;\n";
    return true;
  }

  // The entry block of a row that divides its block: where the row's copy
  // runs, its own watchdog check, poll and charge at the row's instruction.
  void entry_block(const Row& r, size_t i, const std::set<uint32_t>& blocks) {
    const std::string addr = hex16(r.statement24);
    out << "  if (" << row_set(row_cond(r), "the copy " + r.name + " divides its block at " + guest(r.addr24))
        << ") {  // its copy's entry block\n"
        << "    if (RoutineResult kit_r_ = k.block<kit_listing_block(kit_listing_, kit_overrides_.data(), "
           "kit_overrides_.size(), "
        << addr << ", " << hex(row_block_end(r, i, blocks), 5) << ")>(" << addr << "))\n      return kit_r_;\n  }\n";
  }

  // ---- rows that shape the body their own way
  //
  // `via Label`: where the row's flow comes to Label (another row of the
  // routine), the row goes on through that row (a tail continuation: the
  // other row's poll, its result passed on). `join Label`: Label starts no
  // block in the row (only code outside the row's reach branches there);
  // its instructions join the block before.

  std::set<size_t> live_widths_run_;   // .live_widths blocks some body runs
  std::pair<bool, bool> live_now_;     // the instruction being written runs at the live m (first), x (second)
  std::map<size_t, std::pair<bool, bool>> live_args_;  // instructions whose m (first), x (second) the listing cannot name
  std::map<size_t, unsigned> flags_to_compute_;  // instructions some of whose flags are dead: those still read
  // The same in the copy of a body written twice (see body) that the rows
  // which go on through others never enter: its flow is the listing's own.
  // Only such rows make the two differ, and a body with them is always
  // written twice (their flags, row_set), so a body written once names no
  // `kit_rows_`.
  std::map<size_t, unsigned> flags_plain_copy_;
  std::set<size_t> live_layouts_run_;  // .live_layout blocks some body runs
  std::map<const Row*, std::set<size_t>> reach_;  // a shaping row's instructions, up to the rows it goes on through
  std::map<std::string, std::string> row_sets_;     // a condition on `at` -> the body's flag for it

  // A condition on the row the body was entered at, computed once at the
  // body's start.
  std::string row_set(const std::string& cond, const std::string& what) {
    // A body whose rows hand over inside it runs as the row it was entered
    // at, then as each row handed over to (`at` changes): its conditions are
    // asked where they apply.
    if (dynamic_) return "(" + cond + ")";
    auto [it, added] = row_sets_.emplace(cond, "");
    if (added) {
      it->second = "rows_" + std::to_string(row_sets_.size());
      row_set_decls_ += "  const bool " + it->second + " = kit_rows_ && (" + cond + ");  // " + what + "\n";
    }
    return it->second;
  }
  std::string row_set_decls_;
  const Body* body_ = nullptr;
  bool dynamic_ = false;  // the body's rows hand over inside it (`over`)

  // The test that the body runs as row r: its address; where another row of
  // the body stands at the same instruction (the routine's start in two
  // banks), also the running bank.
  std::string row_cond(const Row& r) const {
    std::string cond = "at == " + hex16(r.statement24);
    for (const Row& o : body_->rows)
      if (&o != &r && o.statement24 == r.statement24) {
        cond = "(" + cond + " && (k.rec->PB & 0x80) == " + hex(r.addr24 >> 16 & 0x80, 2) + ")";
        break;
      }
    return cond;
  }

  // The continuation out of the body where the flow comes to `target` from
  // the statement `from`, for the rows that go on through the row there
  // (`flag`: a conditional branch).
  void via_exit(const Body& b, size_t from, uint32_t target, const std::string& site, const char* flag) {
    over_exit(b, from, target, flag);
    std::string rows;
    for (const Row& r : b.rows)
      if (r.via.count(target) && reach_[&r].count(from)) rows += (rows.empty() ? "" : " || ") + row_cond(r);
    if (rows.empty()) return;
    uint32_t row24 = target;
    for (const Row& r : b.rows)
      if (r.statement24 == target) row24 = r.addr24;
    const std::string cond = row_set(rows, "rows that go on through the row at " + guest(row24));
    if (flag) {
      out << "  if (" << cond << " && " << flag << ") {  // on through the row at " << guest(row24)
          << "\n    k.taken();\n    return k.jump(" << site << ", " << callee(row24) << ");\n  }\n";
    } else {
      out << "  if (" << cond << ") return k.jump(" << site << ", " << callee(row24) << ");  // on through the row at "
          << guest(row24) << "\n";
    }
  }

  // Whether the flow from statement `from` comes to `target` with the widths
  // the row's `over Label m?x?` names (any widths where it names none).
  bool over_widths(const Row& r, uint32_t target, size_t from) const {
    const auto it = r.over_mx.find(target);
    if (it == r.over_mx.end() || it->second == "any") return true;
    const ListingStatement& st = m.statements[from];
    bool m16 = st.m16, x16 = st.x16;
    const std::string mn = kOp65816Table[st.opcode].mnemonic;
    if (mn == "REP" || mn == "SEP") {
      const uint32_t v = operand_value(st);
      if (v & 0x20) m16 = mn == "REP";
      if (v & 0x10) x16 = mn == "REP";
    }
    const std::string widths = std::string("m") + (m16 ? "0" : "1") + "x" + (x16 ? "0" : "1");
    return it->second.find(widths) != std::string::npos;
  }

  // The hand-over inside the body where the flow comes to `target` from the
  // statement `from`, for the rows that hand over to the row there (`over
  // Label`): the taken branch charged, the row's name on the frame, a poll
  // at the target, then the body goes on as that row at its block.
  void over_exit(const Body& b, size_t from, uint32_t target, const char* flag) {
    std::string rows;
    for (const Row& r : b.rows)
      if (r.over.count(target) && reach_[&r].count(from) && over_widths(r, target, from))
        rows += (rows.empty() ? "" : " || ") + row_cond(r);
    if (rows.empty()) return;
    const Row* to = nullptr;
    for (const Row& r : b.rows)
      if (r.statement24 == target) to = &r;
    const std::string cond = row_set(rows, "rows that hand over to the row at " + guest(to->addr24));
    out << "  if (" << cond << (flag ? std::string(" && ") + flag : std::string()) << ") {  // on as "
        << to->name << ", inside the body\n";
    if (flag) out << "    k.taken();\n";
    out << "    if (RoutineResult kit_r_ = k.hand_over(" << hex16(target) << ", \"" << to->name
        << "\"))\n      return kit_r_;\n    at = " << hex16(target) << ";\n    KIT_JMP(" << hex16(target) << ");\n  }\n";
  }

  // Where a block that starts at statement `i` ends for a row: at the next
  // block start the row does not join (`blocks`: the body's; 0: the listing's
  // next label, as KIT_BLOCK has it); -1 where the row joins the block start.
  int64_t row_block_shape(const Row& r, size_t i, const std::set<uint32_t>& blocks) const {
    if (r.joins.empty()) return 0;
    if (r.joins.count(m.statements[i].addr24)) return -1;
    bool joined = false;
    uint32_t end = m.statements[i].addr24;
    for (size_t j = i; j < m.statements.size(); j++) {
      const ListingStatement& st = m.statements[j];
      if (st.addr24 != end || st.opcode < 0) break;
      if (j > i && (m.labels.count(st.addr24) || blocks.count(st.addr24))) {
        if (!r.joins.count(st.addr24)) break;
        joined = true;
      }
      end = (st.addr24 & 0xFF0000) | ((st.addr24 & 0xFFFF) + st.bytes.size());
    }
    if (!joined) return 0;
    return end & 0xFFFF ? end & 0xFFFF : 0x10000;
  }
  // The end of the first block of a row inside a block.
  uint32_t row_block_end(const Row& r, size_t i, const std::set<uint32_t>& blocks) const {
    uint32_t end = m.statements[i].addr24;
    for (size_t j = i; j < m.statements.size(); j++) {
      const ListingStatement& st = m.statements[j];
      if (st.addr24 != end || st.opcode < 0) break;
      if (j > i && (m.labels.count(st.addr24) || blocks.count(st.addr24)) && !r.joins.count(st.addr24)) break;
      end = (st.addr24 & 0xFF0000) | ((st.addr24 & 0xFFFF) + st.bytes.size());
    }
    return end & 0xFFFF ? end & 0xFFFF : 0x10000;
  }
  // A block start whose shape some rows change: the header picks the
  // figures (or no block) by the row the body was entered at. False when
  // every row takes the plain block.
  // `plain`: the header of the entries no row shapes, where it is not the
  // listing's block (a block that falls through with the next one's charge).
  bool shaped_block(const Body& b, size_t i, const std::set<uint32_t>& blocks, const std::string& comment,
                    const std::string& plain = "") {
    std::map<int64_t, std::string> shapes;  // end (-1: no block) -> the rows' condition
    for (const Row& r : b.rows) {
      const int64_t shape = row_block_shape(r, i, blocks);
      if (shape == 0) continue;
      std::string& cond = shapes[shape];
      cond += (cond.empty() ? "" : " || ") + row_cond(r);
    }
    if (shapes.empty()) return false;
    const ListingStatement& st = m.statements[i];
    const std::string addr = hex16(st.addr24);
    auto figures = [&](const std::string& end) {
      return "k.block<kit_listing_block(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), " + addr + end +
             ")>(" + addr + ")";
    };
    out << "  KIT_TAKEN_TO(" << addr << ");\n";
    out << "  L_" << addr << ": __attribute__((unused));  // " << comment << ": its charge by the row entered\n";
    out << "  if (RoutineResult kit_r_ =" << (plain.empty() ? "" : " (kit_fell_ = false,");
    for (const auto& [shape, cond] : shapes)
      out << "\n          " << row_set(cond, shape < 0 ? "rows in which " + guest(st.addr24) + " starts no block"
                                                      : "rows whose block at " + guest(st.addr24) + " runs on to $" +
                                                            hex(uint32_t(shape), 4).substr(2))
          << " ? " << (shape < 0 ? std::string("RoutineResult(0)") : figures(", " + hex(uint32_t(shape), 5)))
          << " :";
    out << "\n          " << (plain.empty() ? figures(unlabelled_end(i)) : plain + ")") << ")\n    return kit_r_;\n";
    return true;
  }
  std::string unlabelled_end(size_t i) const {
    return m.labels.count(m.statements[i].addr24) ? "" : ", " + hex(block_end(i), 5);
  }

  // Checks each row's words against the routine: a `via` or an `over`
  // names another row the row's flow comes to (an `over` one that starts a
  // block, alone at its instruction), a `join` a block start of the routine
  // that the row's own code never branches to.
  bool rows_words(const Body& b, const std::set<size_t>& mine, const std::set<uint32_t>& blocks) {
    std::set<uint32_t> row_starts;
    for (const Row& r : b.rows) row_starts.insert(r.statement24);
    for (const Row& r : b.rows) {
      for (uint32_t v : r.via)
        if (!row_starts.count(v) || v == r.statement24)
          return fail(r.line, "the row " + r.name + " goes via " + guest(v) + ", where no other row of " + b.name +
                                  " stands");
      for (uint32_t v : r.over) {
        int there = 0;
        for (const Row& o : b.rows) there += o.statement24 == v && !o.inside;
        if (there != 1 || v == r.statement24 || !blocks.count(v))
          return fail(r.line, "the row " + r.name + " hands over at " + guest(v) + ", where no other row of " + b.name +
                                  " starts a block of its own");
        if (r.via.count(v)) return fail(r.line, "the row " + r.name + " both goes via and hands over at " + guest(v));
      }
      for (uint32_t j : r.joins)
        if (!blocks.count(j) || j == r.statement24)
          return fail(r.line, "the row " + r.name + " joins " + guest(j) + ", which is not another block start of " +
                                  b.name);
      if (r.via.empty() && r.joins.empty() && r.over.empty() && !r.divides) continue;
      // The row's reach: from its instruction, up to the rows it goes on through.
      std::set<uint32_t> came;  // via targets the flow comes to
      std::set<size_t> seen;
      std::vector<size_t> work{at_addr.at(r.statement24)};
      while (!work.empty()) {
        const size_t i = work.back();
        work.pop_back();
        if (!seen.insert(i).second) continue;
        const ListingStatement& st = m.statements[i];
        if (st.opcode < 0) continue;
        uint32_t target;
        bool falls;
        flow(st, f.pushed_calls.count(i) != 0, target, falls);
        auto go = [&](uint32_t addr, bool branch) -> bool {
          if (r.via.count(addr) || r.over.count(addr)) {
            came.insert(addr);
            // A hand-over for some widths only: with the others the row
            // runs on there itself.
            if (!r.over_mx.count(addr)) return true;
          }
          if (branch && r.joins.count(addr))
            return fail(r.line, "the row " + r.name + " joins " + guest(addr) + ", but its own code branches there at " +
                                    guest(st.addr24));
          const auto it = at_addr.find(addr);
          if (it != at_addr.end() && mine.count(it->second)) work.push_back(it->second);
          return true;
        };
        if (target != 0xFFFFFFFF && !go(target, true)) return false;
        if (falls && !go(next_of(st), false)) return false;
      }
      reach_[&r] = seen;
      for (uint32_t v : r.via)
        if (!came.count(v))
          return fail(r.line, "the row " + r.name + " goes via " + guest(v) + ", but its code never comes there");
      for (uint32_t v : r.over)
        if (!came.count(v))
          return fail(r.line, "the row " + r.name + " hands over at " + guest(v) + ", but its code never comes there");
    }
    return true;
  }

  // A store that may reach MEMSEL ($420D: abs or long at $420D, or a word
  // at $420C): the block was charged at the ROM speed in force when it
  // started, and its instructions after the store are fetched at the new
  // one. The code bytes from the next instruction to the block's end, or -1
  // for another instruction; -2 (failed) where a row or a layout joins the
  // next block, whose bytes the block would then charge as well.
  // Whether a row of the body or a layout joins the block start at addr24
  // to the block before (in that copy it starts no block).
  bool joined_to_block_before(const Body& b, uint32_t addr24) const {
    for (const Row& r : b.rows)
      if (r.joins.count(addr24)) return true;
    for (const auto& [first, layout] : f.live_layouts)
      for (uint32_t a : layout.joins)
        if (a == addr24) return true;
    return false;
  }
  int64_t memsel_rest(const Body& b, size_t i, const std::set<uint32_t>& blocks) {
    const ListingStatement& st = m.statements[i];
    const Op65816Info& info = kOp65816Table[st.opcode];
    const std::string mn = info.mnemonic, mode = info.mode;
    static const std::set<std::string> kStores = {"STA", "STX", "STY", "STZ", "INC", "DEC",
                                                  "ASL", "LSR", "ROL", "ROR", "TSB", "TRB"};
    if (!kStores.count(mn) || (mode != "abs" && mode != "long")) return -1;
    const bool word = (mn == "STX" || mn == "STY") ? st.x16 : st.m16;
    const uint16_t target = uint16_t(operand_value(st));
    if (target != 0x420D && !(word && target == 0x420C)) return -1;
    int64_t bytes = 0;
    uint32_t end = next_of(st);
    for (size_t j = i + 1; j < m.statements.size(); j++) {
      const ListingStatement& n = m.statements[j];
      if (n.addr24 != end || n.opcode < 0 || f.interpreted.count(j)) break;
      if (m.labels.count(n.addr24) || blocks.count(n.addr24)) {
        if (joined_to_block_before(b, n.addr24)) {
          fail(st.line, "the MEMSEL store at " + guest(st.addr24) + " ends a block that " + guest(n.addr24) +
                            " joins: put the store in a block of its own");
          return -2;
        }
        break;
      }
      bytes += int64_t(n.bytes.size());
      end = (n.addr24 & 0xFF0000) | uint16_t(n.addr24 + n.bytes.size());
    }
    return bytes;
  }

  // Where the block of an unlabelled branch target ends: the listing's next
  // label in its stretch of bytes, or the stretch's end ($10000 at the end
  // of the bank).
  uint32_t block_end(size_t i) const {
    uint32_t end = m.statements[i].addr24;
    for (size_t j = i; j < m.statements.size(); j++) {
      const ListingStatement& st = m.statements[j];
      if (st.addr24 != end || st.opcode < 0) break;
      if (j > i && m.labels.count(st.addr24)) break;
      end = (st.addr24 & 0xFF0000) | ((st.addr24 & 0xFFFF) + st.bytes.size());
    }
    return end & 0xFFFF ? end & 0xFFFF : 0x10000;
  }

  // The cycles an instruction run at the live widths (`m`, `x`: those it
  // runs at, not the listing's) takes beyond (or short of) the listing's
  // price: a data byte more or less (the bus charges its time), and with the
  // index width the cycle an indexed load always takes with 16-bit indexes
  // (an 8-bit index takes it only where it crosses a page, GuestOps::load_ea).
  void width_correction(const ListingStatement& st, bool live_m, bool live_x) {
    const Op65816Info& info = kOp65816Table[st.opcode];
    const std::string mode = info.mode;
    if (mode == "immediate" || mode == "accumulator") return;
    const int n = op65816_has(info.adjust, kAdjM2) ? 2 : op65816_has(info.adjust, kAdjM) ? 1 : 0;
    if (live_m && n) {
      if (st.m16) out << "  if (k.rec->m) k.s->cycles -= " << n << ";  // at the live width\n";
      else out << "  if (!k.rec->m) k.s->cycles += " << n << ";  // at the live width\n";
    }
    if (live_x && op65816_has(info.adjust, kAdjX)) {
      if (st.x16) out << "  if (k.rec->x) k.s->cycles -= 1;  // at the live index width\n";
      else out << "  if (!k.rec->x) k.s->cycles += 1;  // at the live index width\n";
    }
    if (live_x && op65816_has(info.adjust, kAdjPX)) {
      if (st.x16)
        out << "  if (k.rec->x) {  // an 8-bit index: the indexing cycle only where it crosses a page\n"
               "    k.s->cycles -= 1;\n    k.s->master_cycles -= 6;\n  }\n";
      else
        out << "  if (!k.rec->x) {  // a 16-bit index: the indexing cycle always\n"
               "    k.s->cycles += 1;\n    k.s->master_cycles += 6;\n  }\n";
    }
  }

  // The flow runs on from an instruction into the code after it: a block of
  // this body elsewhere, or another routine by a tail jump.
  void fallthrough(const Body& b, const ListingStatement& st, const std::set<uint32_t>& blocks) {
    const uint32_t next = (st.addr24 & 0xFF0000) | ((st.addr24 + st.bytes.size()) & 0xFFFF);
    if (f.stretch_at(next)) {
      out << "  return " << hand_over(hex16(st.addr24), next) << ";  // on into " << guest(next)
          << ", left to the interpreter\n";
      return;
    }
    if (blocks.count(next)) via_exit(b, at_addr.at(st.addr24), next, hex16(st.addr24), nullptr);
    if (blocks.count(next) && fell_into_ == next)
      out << "  KIT_FELL(" << hex16(next) << ");  // charged with the block before\n";
    if (blocks.count(next)) out << "  KIT_JMP(" << hex16(next) << ");  // on into " << guest(next) << "\n";
    else out << "  return k.jump(" << hex16(st.addr24) << ", " << callee(next) << ");  // on into " << guest(next) << "\n";
  }

  // The hand-over to a stretch the interpreter runs, at its address in the
  // running bank; its bytes charge their own time there.
  static std::string hand_over(const std::string& site, uint32_t target24) {
    return "k.jump_interp(" + site + ", uint32_t(k.rec->PB) << 16 | " + hex16(target24) + ")";
  }

  // After a call whose next instruction takes its widths from the callee's
  // summary: the live widths checked, the rest of the routine handed to the
  // interpreter where the callee came back with others.
  void back_widths(const ListingStatement& st, const std::string& site) {
    const auto it = calls_back_.find(at_addr.at(st.addr24));
    if (it == calls_back_.end()) return;
    const CallBack& w = it->second;
    const std::string m = "k.rec->m != " + std::to_string(w.m16 ? 0 : 1), x = "k.rec->x != " + std::to_string(w.x16 ? 0 : 1);
    // A callee taken in that came back the common way (modes_held) ran its
    // listing's code, which comes back with the summary's widths.
    out << "  if (" << (w.held ? "!k.modes_held && (" : "(")
        << (w.takes_m && w.takes_x ? m + " || " + x
            : w.takes_m            ? m
                                   : x)
        << ")) return k.jump_interp(" << site << ", uint32_t(k.rec->PB) << 16 | " << hex16(st.addr24 + st.bytes.size())
        << ");  // the callee came back with other widths\n";
  }

  // ---- the usual modes
  //
  // A body runs in the usual modes - D = 0, decimal mode off, native mode,
  // on a plain bus (GuestOps::usual_modes) - from its entry's check (KIT_USUAL_MODES), and
  // after each instruction that may change them (a call, PLD, TCD, PLP, XCE,
  // SEP #$08, SED) checks them again; where they are not the usual ones the
  // interpreter goes on at the next instruction (KIT_USUAL_MODES_AFTER).
  // Inside a block, whose charge the body paid at its start, the figures of
  // the block's rest are given back first (KIT_USUAL_MODES_AFTER_INSIDE):
  // from the listing, where the block is the listing's own, from a label to
  // the next (no row, layout, division or mend shapes it, and no row enters
  // it before the check). A body with such a check in a block of another
  // shape, and an interrupt entry's body (which comes in the interrupted
  // code's modes), read the modes from the record.
  static bool changes_modes(const ListingStatement& st, bool pushed) {
    const std::string mn = kOp65816Table[st.opcode].mnemonic;
    if (mn == "SEP") return (operand_value(st) & 0x08) != 0;
    return mn == "JSR" || mn == "JSL" || (pushed && mn == "JMP") || mn == "PLD" || mn == "TCD" || mn == "PLP" ||
           mn == "XCE" || mn == "SED";
  }
  void plan_modes(const Body& b, const std::set<size_t>& mine, const std::vector<size_t>& order,
                  const std::set<uint32_t>& blocks) {
    modes_rest_.clear();
    usual_modes_ = b.rows[0].kind != "interrupt";
    // Whether a row, a layout, a division or a mend gives the block from
    // statement j another shape than the listing's, up to the check at i.
    auto shaped = [&](size_t j, size_t i) {
      const uint32_t start = m.statements[j].addr24;
      bool s = f.mends.count(j) || layout_starts_.count(j) || layout_joins_.count(start) || divided_.count(j);
      for (const Row& r : b.rows) {
        s = s || row_block_shape(r, j, blocks) != 0;
        if (r.inside)
          if (const auto it = at_addr.find(r.statement24); it != at_addr.end() && it->second > j && it->second <= i)
            s = true;
      }
      return s;
    };
    for (size_t i : order) {
      const ListingStatement& st = m.statements[i];
      const bool pushed = f.pushed_calls.count(i) != 0;
      if (!usual_modes_) break;
      if (f.interpreted.count(i) || st.opcode < 0 || !changes_modes(st, pushed)) continue;
      const uint32_t next = (st.addr24 & 0xFF0000) | ((st.addr24 + st.bytes.size()) & 0xFFFF);
      const auto after = at_addr.find(next);
      // A block start that a row or a layout joins to the block before is
      // inside that block in the row's copy: the check there would be one
      // inside a block of another shape.
      if (blocks.count(next) && joined_to_block_before(b, next)) {
        usual_modes_ = false;
        break;
      }
      if (blocks.count(next) || after == at_addr.end() || !mine.count(after->second) ||
          f.interpreted.count(after->second))
        continue;  // at a block's start, or the flow leaves the block there
      const size_t j = block_first(i, blocks);
      const uint32_t start = m.statements[j].addr24;
      if (!blocks.count(start) || shaped(j, i) || (pushed && f.back_points.count(st.addr24)))
        usual_modes_ = false;
      else modes_rest_[i] = {start, m.labels.count(start) ? 0x10000 : block_end(j)};
    }
    if (!usual_modes_) modes_rest_.clear();
  }
  bool usual_modes_ = false;

  // ---- returns whose address is known to stand
  //
  // A body that stores nothing to memory, pushes and pulls nothing, leaves S
  // alone and calls nothing returns to the address its entry found on the
  // stack (or its caller pushed), if it returns from its own frame at all:
  // nothing it runs can have changed those bytes, so its RTS and RTL take
  // the common way without reading them again (Routine::rts_held). No
  // stretch of the interpreter, mend or pushed call in it either.
  static bool keeps_return(const ListingStatement& st) {
    static const std::set<std::string> kMayChange = {"STA", "STX", "STY", "STZ", "TSB", "TRB", "MVN", "MVP", "PHA",
                                                     "PHB", "PHD", "PHK", "PHP", "PHX", "PHY", "PEA", "PEI", "PER",
                                                     "PLA", "PLB", "PLD", "PLP", "PLX", "PLY", "TXS", "TCS", "JSR",
                                                     "JSL", "RTI", "BRK", "COP", "WAI", "STP", "XCE", "WDM"};
    static const std::set<std::string> kReadModifyWrite = {"INC", "DEC", "ASL", "LSR", "ROL", "ROR"};
    const Op65816Info& info = kOp65816Table[st.opcode];
    const std::string mode = info.mode;
    if (kMayChange.count(info.mnemonic)) return false;
    if (kReadModifyWrite.count(info.mnemonic)) return mode == "implied" || mode == "accumulator";
    if (std::string(info.mnemonic) == "JMP" || std::string(info.mnemonic) == "JML")
      return mode != "(abs)" && mode != "(abs,X)" && mode != "[abs]";
    return true;
  }
  void plan_returns(const std::set<size_t>& mine) {
    returns_held_ = true;
    for (size_t i : mine) {
      const ListingStatement& st = m.statements[i];
      if (f.interpreted.count(i) || f.mends.count(i) || f.pushed_calls.count(i) || st.opcode < 0 || !keeps_return(st)) {
        returns_held_ = false;
        return;
      }
    }
    for (const auto& point : f.back_points)
      if (const auto it = at_addr.find(point.first); it != at_addr.end() && mine.count(it->second))
        returns_held_ = false;
  }
  bool returns_held_ = false;
  // By the check's instruction inside a block: the block's start and its
  // end where no label gives it (else 0x10000).
  std::map<size_t, std::pair<uint32_t, uint32_t>> modes_rest_;

  // After an instruction that may have changed the modes: checked, with
  // the interpreter going on at `next` (the next instruction) where they are
  // not the usual ones.
  // PLP, SEP #$08 and SED can change only D's flag of the modes, PLD and
  // TCD only D: the check looks at that alone (_D, _DP).
  void back_modes(const ListingStatement& st, const std::string& site, const std::string& next = "") {
    if (!usual_modes_) return;
    const std::string at = next.empty() ? hex16(st.addr24 + st.bytes.size()) : next;
    const std::string mn = kOp65816Table[st.opcode].mnemonic;
    const std::string what = mn == "PLP" || mn == "SEP" || mn == "SED" ? "_D" : mn == "PLD" || mn == "TCD" ? "_DP" : "";
    if (const auto it = modes_rest_.find(at_addr.at(st.addr24)); it != modes_rest_.end())
      out << "  KIT_USUAL_MODES_AFTER_INSIDE" << what << "(" << site << ", " << at << ", " << timing_args(it->second)
          << ");  // the block's rest given back there\n";
    else out << "  KIT_USUAL_MODES_AFTER" << what << "(" << site << ", " << at << ");\n";
  }

  // A block's start and end as the generated macros take them (the end
  // left out where a label ends the block, 0x10000).
  static std::string timing_args(const std::pair<uint32_t, uint32_t>& at) {
    return hex16(at.first) + (at.second == 0x10000 ? std::string() : ", " + hex(at.second, 5));
  }
  // An access of a hardware register ($2100-$21FF, the joypad ports
  // $4016-$4017, $4200-$43FF; absolute, which reaches them through a system
  // DB, or long in a system bank) by an instruction inside a block of the
  // listing's own shape: the block's start and end (0x10000 where a label
  // ends it), so that the access is made at the instruction's start
  // (KIT_AT_INSTRUCTION). None at a block's first instruction (its start is
  // the block's), nor where a row, layout, division or mend shapes the block.
  std::optional<std::pair<uint32_t, uint32_t>> register_timing(const Body& b, const ListingStatement& st,
                                                               const std::string& mode, uint32_t v,
                                                               const std::set<uint32_t>& blocks) const {
    const bool is_long = mode.rfind("long", 0) == 0;
    if (!is_long && mode.rfind("abs", 0) != 0) return std::nullopt;
    if (is_long && ((v >> 16) & 0x7F) >= 0x40) return std::nullopt;
    const uint16_t a = uint16_t(v);
    if (!((a >= 0x2100 && a < 0x2200) || a == 0x4016 || a == 0x4017 || (a >= 0x4200 && a < 0x4400))) return std::nullopt;
    const size_t i = at_addr.at(st.addr24);
    const size_t j = block_first(i, blocks);
    if (j == i) return std::nullopt;
    const uint32_t start = m.statements[j].addr24;
    if (!blocks.count(start) || f.mends.count(j) || layout_starts_.count(j) || layout_joins_.count(start) ||
        divided_.count(j))
      return std::nullopt;
    for (const Row& r : b.rows) {
      if (row_block_shape(r, j, blocks) != 0) return std::nullopt;
      if (r.inside)
        if (const auto it = at_addr.find(r.statement24); it != at_addr.end() && it->second > j && it->second <= i)
          return std::nullopt;
    }
    return std::pair<uint32_t, uint32_t>{start, m.labels.count(start) ? 0x10000 : block_end(j)};
  }

  bool instruction(const Body& b, const ListingStatement& st, const std::set<uint32_t>& blocks, bool pushed,
                   bool& live) {
    const Op65816Info& info = kOp65816Table[st.opcode];
    const std::string mn = info.mnemonic, mode = info.mode;
    const uint32_t bank = st.addr24 & 0xFF0000;
    const std::string site = hex16(st.addr24);
    const uint32_t v = operand_value(st);
    const std::string text = "  // " + source_text(st.line);
    auto emit = [&](const std::string& code) { out << "  " << code << text << "\n"; };
    auto inside = [&](uint32_t target24) { return blocks.count(target24) != 0; };
    if (!across_writing_ && across_inside_.count(at_addr.at(st.addr24))) {
      emit("// made with the stores around it:");
      return true;
    }
    // Where a computed jump may land in this body: its rows.
    auto internal_targets = [&](const std::string& var) {
        for (const Row& r : b.rows)
        out << "    if (" << var << " == " << hex16(r.statement24) << ") KIT_JMP(" << hex16(r.statement24) << ");\n";
    };
    if (pushed && mn != "JMP" && mn != "JML")
      return fail(st.line, ".call_pushed stands before " + mn + ", not a jump");

    if (const char* taken = branch_flag(mn)) {
      const uint32_t target = direct_target(st);
      // The flag the operation before holds for it, where it holds one.
      std::string held_taken;
      const auto held = held_branches_.find(at_addr.at(st.addr24));
      if (held != held_branches_.end()) {
        if (held_written_ != held->second)
          return fail(st.line, "the flag of the branch at " + guest(st.addr24) +
                                   " is held by an operation written otherwise");
        held_taken = taken;
        held_taken.replace(held_taken.find("s->flag_"), 9, "flag_held");
      }
      held_written_ = SIZE_MAX;
      const char* flag = held_taken.empty() ? taken : held_taken.c_str();
      if (f.stretch_at(target)) {
        out << "  if (" << flag << ") {" << text << "\n    k.taken();\n    return " << hand_over(site, target)
            << ";  // left to the interpreter\n  }\n";
        return true;
      }
      if (inside(target)) via_exit(b, at_addr.at(st.addr24), target, site, flag);
      if (inside(target)) emit("KIT_" + mn + (held_taken.empty() ? "(" : "_HELD(") + hex16(target) + ");");
      else {
        out << "  if (" << flag << ") {" << text << "\n    k.taken();\n    return k.jump(" << site << ", "
            << callee(target) << ");\n  }\n";
      }
      return true;
    }
    if (mn == "BRA" || mn == "BRL" || (mn == "JMP" && mode == "abs")) {
      const uint32_t target = direct_target(st);
      if (pushed) {
        emit("KIT_CALL_PUSHED(" + site + ", " + hex16(target) + ", &" + callee(target) + ");");
        return true;
      }
      live = false;
      if (f.stretch_at(target)) {
        emit("return " + hand_over(site, target) + ";");
        return true;
      }
      if (inside(target)) via_exit(b, at_addr.at(st.addr24), target, site, nullptr);
      if (inside(target)) emit("KIT_JMP(" + hex16(target) + ");");
      else if (f.back_label(target)) {
        // A back-out: where the caller's activation waits at the pushed call,
        // it goes on at the label; elsewhere an ordinary jump.
        out << "  if (k.backs_into(" << back_point(target) << ")) return k.back_out(" << back_point(target) << ");"
            << text << "\n  return k.jump(" << site << ", " << callee(target) << ");\n";
      } else emit("return k.jump(" + site + ", " + callee(target) + ");");
      return true;
    }
    if (mn == "JML" && mode == "long") {
      if (pushed) return fail(st.line, ".call_pushed before a JML: a pushed call stays in its bank");
      live = false;
      emit("return k.jml(" + site + ", " + callee(v) + ");");
      return true;
    }
    if ((mn == "JMP" || mn == "JML") && (mode == "(abs)" || mode == "(abs,X)" || mode == "[abs]")) {
      const bool is_long = mode == "[abs]";
      const std::string read = mode == "(abs)"     ? "k.pointer16(" + hex16(v) + ")"
                               : mode == "(abs,X)" ? "k.program_pointer_x(" + hex16(v) + ")"
                                                   : "k.pointer24(" + hex16(v) + ")";
      out << "  {" << text << "\n    const uint" << (is_long ? "32" : "16") << "_t target = " << read << ";\n";
      if (pushed) {
        if (is_long) return fail(st.line, ".call_pushed before a JML: a pushed call stays in its bank");
        const auto back = f.back_points.find(st.addr24);
        if (back == f.back_points.end()) {
          out << "    KIT_CALL_PUSHED(" << site << ", target);\n  }\n";
          return true;
        }
        if (!inside(back->second))
          return fail(st.line, "the back-out label at " + guest(back->second) + " is not in this routine's body");
        // While the callee runs, this activation is where its back-out goes on.
        out << "    bool kit_backed_;\n    {\n      KitBackOutScope kit_back_scope_{" << back_point(back->second)
            << ", k.record()};\n"
            << "      KIT_CALL_PUSHED(" << site << ", target);\n      kit_backed_ = kit_back_scope_.taken();\n    }\n  ";
        back_modes(st, site, "(kit_backed_ ? " + hex16(back->second) + " : " + hex16(st.addr24 + st.bytes.size()) + ")");
        out << "    if (kit_backed_) KIT_JMP(" << hex16(back->second) << ");  // the callee backed out to "
            << m.labels.at(back->second) << "\n  }\n";
        return true;
      }
      live = false;
      if (!is_long) internal_targets("target");
      out << "    return k.jump_table(" << site << ", "
          << (is_long ? std::string("target") : "uint32_t(k.rec->PB) << 16 | target") << ");\n  }\n";
      return true;
    }
    if (mn == "JSR" && mode == "abs") {
      if (const NativeCallee to = native_callee(bank | v, st); to.body) {
        direct_bodies_.insert(to.body);
        if (!to.live && !to.body->hand) {
          shapes_[&b].calls.push_back(to.body);
          emit("KIT_JSR_FUSED(" + site + ", " + to.body->name + ", " + hex24(to.row24) + ");");
        } else {
          emit(std::string(to.live ? "KIT_JSR_NATIVE_LIVE(" : "KIT_JSR_NATIVE(") + site + ", " + callee(to.row24) +
               ", " + (to.body->hand ? "game_hand::" : "") + to.body->name + ");");
        }
      } else {
        emit("KIT_JSR(" + site + ", " + callee(bank | v) + ");");
      }
      back_widths(st, site);
      return true;
    }
    if (mn == "JSL") {
      emit("KIT_JSL(" + site + ", " + callee(v) + ");");
      back_widths(st, site);
      return true;
    }
    if (mn == "JSR" && mode == "(abs,X)") {
      out << "  {" << text << "\n    k.push16(" << hex16(st.addr24 + 2) << ");\n"
          << "    const uint16_t target = k.program_pointer_x(" << hex16(v) << ");\n"
          << "    KIT_CALL_PUSHED(" << site << ", target);\n  }\n";
      return true;
    }
    if (mn == "RTS" || mn == "RTL") {
      live = false;
      // A return address an earlier pushed call of this activation left
      // stacked (its callee backed out) leads back into this body.
      if (mn == "RTS")
        for (const auto& [jmp, label] : f.back_points) {
          const uint32_t after = (jmp & 0xFF0000) | ((jmp + 3) & 0xFFFF);
          if (inside(after))
            out << "  if (k.return_inside(" << hex16(after) << ")) KIT_JMP(" << hex16(after)
                << ");  // a return address stacked before a back-out\n";
        }
      emit("return k." + op_name(mn) + (returns_held_ ? "_held(" : "(") + site + ");");
      return true;
    }
    if (mn == "RTI") {
      live = false;
      emit("return k.rti();");
      return true;
    }
    if (mn == "NOP") {
      emit("// no operation");
      return true;
    }
    if (mn == "REP" || mn == "SEP") {
      emit("k." + op_name(mn) + "(" + hex(v, 2) + ");");
      return true;
    }
    if (mn == "PEA") {
      emit("k.pea(" + hex16(v) + ");");
      return true;
    }
    if (mn == "PEI") {
      emit("k.pei(" + hex(v, 2) + ");");
      return true;
    }
    if (mn == "PER") {
      emit("k.pea(" + hex16(st.addr24 + 3 + int16_t(v)) + ");");
      return true;
    }
    auto flags_of = [&](const std::map<size_t, unsigned>& to_compute) {
      const auto it = to_compute.find(at_addr.at(st.addr24));
      return it == to_compute.end() ? -1 : int(it->second);
    };
    const size_t here = at_addr.at(st.addr24);
    const int rows_flags = held_mask(here, flags_of(flags_to_compute_), branch_beyond_);
    if (held_flags_.count(here)) held_written_ = here;
    std::string widths = width_args(mn, st.m16, st.x16, live_now_.first, live_now_.second, rows_flags);
    if (const int plain = held_mask(here, flags_of(flags_plain_copy_), branch_beyond_plain_);
        plain != rows_flags && has_flag_form(mn)) {
      // kit_rows_ ? the flags the rows' copy computes : the plain copy's
      const int rows = rows_flags;
      widths = widths.substr(0, widths.rfind(rows < 0 ? '>' : ',')) + ", kit_rows_ ? " +
               hex(uint32_t(rows < 0 ? kFlagsAll : rows), 2) + " : " + hex(uint32_t(plain), 2) + ">";
    }
    if (mode == "immediate") {
      emit("k." + op_name(mn) + widths + "(imm(" + hex(v, st.bytes.size() == 3 ? 4 : 2) + "));");
      return true;
    }
    if (mode == "accumulator") {
      emit("k." + op_name(mn) + "_a" + widths + "();");
      return true;
    }
    if (const char* form = memory_operand_form(mode, v)) {
      const int digits = mode.rfind("long", 0) == 0 ? 6 : mode.rfind("abs", 0) == 0 ? 4 : 2;
      const std::string op = "k." + op_name(mn) + widths + "(" + memory_operand(here, form, hex(v, digits)) + ")";
      if (const auto pair = store_pairs_.find(here); pair != store_pairs_.end()) {
        // VMADD, made with the VRAM data word after it (plan_store_pairs).
        const ListingStatement& second = m.statements[pair->second];
        const auto at = register_timing(b, st, mode, v, blocks);
        emit("KIT_STORE_PAIR(" + hex16(st.addr24) + ", " + hex16(second.addr24) + ", k.s->" + mn.substr(2) +
             ", (k.vmadd_vram_word(" + memory_operand(here, form, hex(v, digits)) + ", kit_store_pair_, k.s->" +
             std::string(kOp65816Table[second.opcode].mnemonic).substr(2) + ")), " + timing_args(*at) + ");");
        return true;
      }
      if (store_reads_.count(here)) {
        // A mode-7 store, made with the product loads after it (plan_store_pairs).
        store_read_first_ = {op, memory_operand(here, form, hex(v, digits)), "uint8_t(k.s->" + mn.substr(2) + ")",
                             st.addr24};
        emit("// made with the loads after it:");
        return true;
      }
      if (read_pairs_.count(here)) {
        // A product load, made with the one after it (plan_store_pairs).
        read_pair_first_ = {op, "k." + op_name(mn) + widths, memory_operand(here, form, hex(v, digits)), st.addr24};
        emit("// made with the load after it:");
        return true;
      }
      if (read_pair_seconds_.count(here)) {
        // The product's two loads in one operation, each made at its
        // instruction where the operation makes neither.
        const ReadPairFirst& first = read_pair_first_;
        const auto at = register_timing(b, st, mode, v, blocks);
        const std::string timing = timing_args(*at);
        if (read_pairs_after_store_.count(read_pair_seconds_.at(here))) {
          // The store before them too, in the same operation.
          const StoreReadFirst& store = store_read_first_;
          const std::string made1 = first.load + "(imm(uint8_t(kit_read_pair_)))",
                            made2 = "k." + op_name(mn) + widths + "(imm(uint8_t(kit_read_pair_ >> 8)))";
          const std::string three =
              "KIT_STORE_READ_PAIR(" + hex16(store.addr24) + ", " + hex16(first.addr24) + ", " + hex16(st.addr24) +
              ", m7_store_product(k, " + store.operand + ", " + store.value + ", " + first.operand + ", " +
              hex(v, 4) + ", kit_rest_store_, kit_rest_first_, kit_rest_second_), (" + store.op + "), (" + made1 +
              "), (" + made2 + "), (" + first.op + "), (" + op + "), " + timing + ");";
          m7_store_product_used_ = true;
          if (!m7_group_ends_.count(here)) {
            emit(three);
            return true;
          }
          // The end of a group of five: the group's operation, and where it
          // makes nothing the pair's and the three's.
          const GroupFirst& group = m7_group_first_;
          const std::string done = "kit_m7_group_" + hex(group.addr24 & 0xFFFF, 4).substr(2) + "_";
          // A load between the pair and the third: loaded as an immediate
          // where the group's operation made the stores (its byte in bits
          // 24-31), as written where it made nothing.
          const bool across = m7_group_loads_.count(read_pair_seconds_.at(here) - 2) != 0;
          const std::string load = across ? m7_group_load_text_ : std::string();
          std::string load_op, load_operand;
          if (across) {
            // `k.ldy<...>(ab(0x....));`: the operation and its operand.
            const size_t code = load.find_first_not_of(' '), end = load.find(';');
            const size_t operand = load.find("(ab(");
            const size_t close = operand == std::string::npos ? operand : load.find("))", operand);
            if (code == std::string::npos || end == std::string::npos || close == std::string::npos ||
                load.compare(code, 4, "k.ld") != 0 || close + 2 != end)
              return fail(st.line, "the load inside the mode-7 group ending at " + guest(st.addr24) +
                                       " is not written as one load");
            load_op = load.substr(code, operand - code) + "(imm(uint8_t(kit_read_pair_ >> 24)))";
            load_operand = load.substr(operand + 1, close - operand);
          }
          const std::string before = across ? load_op + ", " : std::string();
          const std::string call =
              across ? "kit::m7_group_across(k, " + group.operand + ", " + group.value + ", " + group.second + ", " +
                           group.second_value + ", " + load_operand + ", " + store.operand + ", " + first.operand +
                           ", " + hex(v, 4) + ", kit_group_rests_)"
                     : "kit::m7_group(k, " + group.operand + ", " + group.value + ", " + group.second + ", " +
                           group.second_value + ", " + store.operand + ", " + store.value + ", " + first.operand +
                           ", " + hex(v, 4) + ", kit_group_rests_)";
          emit("{");
          emit("KIT_M7_GROUP(" + done + ", " + (group.at_start ? "true" : "false") + ", " + hex16(group.addr24) +
               ", " + hex16(group.second_addr24) + ", " + hex16(store.addr24) + ", " + hex16(first.addr24) + ", " +
               hex16(st.addr24) + ", " + call + ", (" + before + made1 + "), (" + made2 + "), (" + before + first.op +
               "), (" + op + "), " + timing + ");");
          emit("if (!" + done + ") {");
          out << group.made;
          if (across) out << "  " << load;
          emit("  " + three);
          emit("}");
          emit("}");
          return true;
        }
        emit("KIT_READ_PAIR(" + hex16(first.addr24) + ", " + hex16(st.addr24) + ", k.m7_product_pair(" +
             first.operand + ", " + hex(v, 4) + ", kit_rest_first_, kit_rest_second_), (" + first.load +
             "(imm(uint8_t(kit_read_pair_)))), (k." + op_name(mn) + widths + "(imm(uint8_t(kit_read_pair_ >> 8)))), (" +
             first.op + "), (" + op + "), " + timing + ");");
        return true;
      }
      if (const auto pair = m7_pairs_.find(here); pair != m7_pairs_.end()) {
        // A mode-7 store, made with the one after it (plan_store_pairs).
        const ListingStatement& second = m.statements[pair->second.first];
        const auto at = register_timing(b, second, "abs", operand_value(second), blocks);
        // After an XBA between them, STA's second byte is A's high byte now.
        const std::string second_reg = std::string(kOp65816Table[second.opcode].mnemonic).substr(2);
        const std::string second_value =
            m7_swapped_.count(here) && second_reg == "A" ? "k.s->A >> 8" : "k.s->" + second_reg;
        const std::string stmt = "(k.m7_store_pair(" + memory_operand(here, form, hex(v, digits)) +
                                 ", kit_store_pair_, " + hex(operand_value(second), 4) + ", uint8_t(" + second_value +
                                 ")))";
        const std::string timing = timing_args(*at);
        std::string made;
        if (pair->second.second)
          made = "KIT_STORE_PAIR_AT_START(" + hex16(second.addr24) + ", k.s->" + mn.substr(2) + ", " + stmt + ", " +
                 timing + ");";
        else
          made = "KIT_STORE_PAIR(" + hex16(st.addr24) + ", " + hex16(second.addr24) + ", k.s->" + mn.substr(2) + ", " +
                 stmt + ", " + timing + ");";
        if (m7_groups_.count(here)) {
          // The first of a group of five (plan_store_pairs): the pair's
          // operation written at the group's end, where the group's makes
          // nothing.
          m7_group_first_ = {"    " + made + text + "\n",
                             memory_operand(here, form, hex(v, digits)),
                             "uint8_t(k.s->" + mn.substr(2) + ")",
                             hex(operand_value(second), 4),
                             "uint8_t(" + second_value + ")",
                             st.addr24,
                             second.addr24,
                             pair->second.second};
          emit("// made with the stores and loads after it:");
          return true;
        }
        if (!m7_swapped_.count(here)) {
          emit(made);
          return true;
        }
        // With an XBA between: where a store may read the record's registers
        // (GuestOps::stores_read_registers), each store with the XBA between
        // as it stands, and the XBA once more, so that the one after (which
        // the body makes on either way) leaves A and the flags as one XBA.
        const std::string second_mn = kOp65816Table[second.opcode].mnemonic;
        const std::string first_op = pair->second.second ? op : "KIT_AT_INSTRUCTION(" + hex16(st.addr24) + ", (" + op +
                                                                    "), " + timing + ")";
        const std::string second_op = "KIT_AT_INSTRUCTION(" + hex16(second.addr24) + ", (k." + op_name(second_mn) +
                                      width_args(second_mn, second.m16, second.x16, false, false, -1) + "(" +
                                      memory_operand(pair->second.first, "ab", hex(operand_value(second), 4)) + ")), " +
                                      timing + ")";
        const auto triple = colour_triples_.find(here);
        if (triple != colour_triples_.end()) {
          // With CGADD's store after it (plan_store_pairs): where one call
          // makes the three, the store is left out where it is written.
          const ListingStatement& third = m.statements[triple->second];
          const ListingStatement& load = m.statements[triple->second - 1];
          emit("{  // the colour word and the address after it");
          emit("bool kit_colour_made_ = false;");
          emit("if (__builtin_expect(!k.stores_read_registers(), 1)) {");
          emit("  KIT_COLOUR_WORD_ADDRESS(" + hex16(st.addr24) + ", " + hex16(second.addr24) + ", " +
               hex16(third.addr24) + ", k.s->A, " + hex(operand_value(load), 2) + ", " +
               memory_operand(here, form, hex(v, digits)) + ", kit_colour_made_, " + timing + ");");
          emit("  if (!kit_colour_made_) " + made);
          colour_stores_used_ = true;
        } else {
          emit("if (__builtin_expect(!k.stores_read_registers(), 1)) {");
          emit("  " + made);
        }
        emit("} else {");
        emit("  " + first_op + ";");
        emit("  k.xba();");
        emit("  " + second_op + ";");
        emit("  k.xba();");
        emit("}");
        return true;
      }
      if (const auto pair = across_pairs_.find(here); pair != across_pairs_.end()) {
        // VMADD with instructions before its VRAM data word (plan_store_pairs):
        // the instructions between written where each way makes them
        // (kit::vmadd_vram_word_across_ahead), with no lambda, which would
        // take the routine's address.
        const size_t j = pair->second.first;
        const ListingStatement& second = m.statements[j];
        const Op65816Info& second_info = kOp65816Table[second.opcode];
        const std::string second_mn = second_info.mnemonic;
        const auto at = register_timing(b, st, mode, v, blocks);
        const bool reads = pair->second.second.has_value();
        const std::string read =
            reads ? "k.ea(dp(" + hex(operand_value(m.statements[*pair->second.second]), 2) + "))" : "Ea{}";
        const std::string kind = reads ? "true" : "false";
        std::string between;
        {
          std::ostringstream saved;
          std::swap(out, saved);
          across_writing_ = true;
          const auto live_saved = live_now_;
          live_now_ = {false, false};
          bool live_between = true;
          for (size_t q = here + 1; q < j; q++)
            if (!instruction(b, m.statements[q], blocks, false, live_between)) {
              std::swap(out, saved);
              return false;
            }
          live_now_ = live_saved;
          across_writing_ = false;
          between = out.str();
          std::swap(out, saved);
        }
        const std::string second_op = "k." + op_name(second_mn) +
                                      width_args(second_mn, second.m16, second.x16, false, false, -1) + "(" +
                                      memory_operand(j, "ab", hex(0x2118, 4)) + ")";
        const std::string timing = timing_args(*at);
        out << "  {  // VMADD, " << (reads ? "a direct-page load" : "instructions with no access")
            << " and a VRAM data word (vmadd_vram_word_across_ahead)\n";
        out << "    KitStorePair kit_pair_{};\n";
        out << "    KIT_STORE_PAIR(" << hex16(st.addr24) << ", " << hex16(second.addr24) << ", k.s->" << mn.substr(2)
            << ", (kit_pair_ = kit_store_pair_), " << timing << ");" << text << "\n";
        out << "    bool kit_made_ = false;\n";
        out << "    if (vmadd_vram_word_across_ahead<" << kind << ">(k, " << memory_operand(here, form, hex(v, digits))
            << ", " << read << ")) {\n";
        out << "      const uint64_t kit_clock_ = k.s->master_cycles;\n" << between;
        out << "      kit_made_ = vmadd_vram_word_across<" << kind << ">(k, kit_pair_, "
            << memory_operand(here, form, hex(v, digits)) << ", kit_clock_, uint16_t(k.s->" << second_mn.substr(2)
            << "));\n";
        if (reads)
          out << "      if (!kit_made_) {  // VMADD made: the instructions between again\n" << between << "      }\n";
        out << "    } else {\n      " << op << ";\n" << between << "    }\n";
        out << "    if (!kit_made_) {\n      k.s->block_start_master = k.s->master_cycles - kit_pair_.rest;\n      "
            << second_op << ";\n    }\n  }\n";
        across_used_ = true;
        return true;
      }
      if (across_seconds_.count(here)) {
        emit("// made with the store before it:");
        return true;
      }
      if (store_pair_seconds_.count(here)) {
        emit("// made with the store before it:");
        return true;
      }
      if (colour_thirds_.count(here)) {
        // CGADD after a colour word (plan_store_pairs): its own store where
        // the word's operation did not make it.
        const auto at = register_timing(b, st, mode, v, blocks);
        if (!at) return fail(st.line, "a colour word's address store lost its timing");
        emit("if (!kit_colour_made_) KIT_AT_INSTRUCTION(" + hex16(st.addr24) + ", (" + op + "), " + timing_args(*at) + ");");
        emit("}  // the colour word and the address after it");
        return true;
      }
      if (const auto at = register_timing(b, st, mode, v, blocks)) {
        // The block's charge was paid at its start: the hardware sees this
        // access at the instruction's own start, as in the interpreter.
        emit("KIT_AT_INSTRUCTION(" + hex16(st.addr24) + ", (" + op + "), " + timing_args(*at) + ");");
        return true;
      }
      emit(op + ";");
      return true;
    }
    if (mn == "WAI" || mn == "STP" || mn == "BRK" || mn == "COP" || mn == "WDM" || mn == "MVN" || mn == "MVP")
      return fail(st.line, mn + " has no native form: leave its bytes to the interpreter (.interpreter \"why\" before its "
                                "label), end the routine before it (.end) or write the body by hand");
    if (mode == "implied" || mode == "stack") {
      emit("k." + op_name(mn) + widths + "();");
      return true;
    }
    return fail(st.line, "no native form for " + mn + " " + mode);
  }
};

}  // namespace

// ---------------------------------------------------------------- [SECTION] the family's files

bool read_seam_table(const std::string& path, std::vector<SeamLine>& seams, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  std::set<uint32_t> addrs;
  std::string line;
  for (int n = 1; std::getline(in, line); n++) {
    std::istringstream words(line.substr(0, line.find(';')));
    std::string addr;
    if (!(words >> addr)) continue;
    SeamLine seam;
    seam.where = path + ":" + std::to_string(n);
    char* end = nullptr;
    seam.addr24 = uint32_t(std::strtoul(addr.c_str() + 1, &end, 16));
    if (addr.size() != 7 || addr[0] != '$' || *end != 0 || !(words >> seam.row) || !is_name(seam.row)) {
      error = seam.where + ": a seam is `$bbhhll Row Family ...`";
      return false;
    }
    for (std::string family; words >> family;) {
      if (!is_name(family)) {
        error = seam.where + ": '" + family + "' is not a family id";
        return false;
      }
      seam.families.push_back(family);
    }
    if (seam.families.empty()) {
      error = seam.where + ": the seam " + guest(seam.addr24) + " names no family whose calls go through it";
      return false;
    }
    if (!addrs.insert(seam.addr24).second) {
      error = seam.where + ": a second line for " + guest(seam.addr24);
      return false;
    }
    seams.push_back(seam);
  }
  return true;
}

bool listing_has_family(const ListingModel& model) {
  for (const ListingDirective& d : model.directives)
    if (d.name == "family") return true;
  return false;
}

bool recompile_family(const ListingModel& model, std::string& header, std::string& source, std::string& error) {
  Family f;
  Reader reader{model, {}};
  if (!reader.read(f)) {
    error = reader.error;
    return false;
  }
  const std::string table = "GAME_FAMILY_" + f.id;
  const std::string banner =
      "// Generated by the recompiler from " + model.path + ": edit the listing, not this file.\n";

  Emitter e(model, f);
  e.summarise(model.exits);
  for (const Body& b : f.bodies) {
    if (b.hand) continue;
    if (!e.body(b)) {
      error = e.error;
      return false;
    }
  }
  for (const auto& [i, w] : f.live_widths)
    if (!e.live_widths_run_.count(i)) {
      error = model.path + ":" + std::to_string(w.line) + ": .live_widths before " + guest(model.statements[i].addr24) +
              " stands at a block no generated body runs";
      return false;
    }
  for (const auto& [i, l] : f.live_layouts)
    if (!e.live_layouts_run_.count(i)) {
      error = model.path + ":" + std::to_string(l.line) + ": .live_layout before " + guest(model.statements[i].addr24) +
              " stands at a block no generated body runs";
      return false;
    }
  for (const auto& [i, mend] : f.mends) {
    bool sited = false;
    for (const auto& site : e.mend_sites) sited = sited || site.mend == &mend;
    if (!sited) {
      error = model.path + ":" + std::to_string(mend.line) + ": the mend " + mend.predicate + " before " +
              guest(model.statements[i].addr24) + " stands at a block no generated body runs";
      return false;
    }
  }

  std::ostringstream h;
  h << banner << "#pragma once\n#include \"game/entries.h\"\n"
    << (f.mends.empty() ? "" : "#include \"game/mends.h\"\n") << "\n// name, address, body, m/x, copies, kind\n#define "
    << table << "(ROW)";
  for (const Body& b : f.bodies)
    for (const Row& r : b.rows) {
      h << " \\\n  ROW(" << r.name << ", " << hex24(r.addr24) << ", " << (b.hand ? "game_hand::" : "") << b.name
        << ", " << mx_expr(r.mx) << ", " << upper(r.copies) << ", " << upper(r.kind) << ")";
    }
  h << "\nKIT_FAMILY_GUARDED(" << f.id << ", " << f.title << ", " << table << ")\n" << e.mend_table(f.id)
    << "extern const GameInnerSites k" << f.id << "InnerSites;  // inside the blocks (game_rtl.cpp)\n";
  header = h.str();
  for (const auto& [addr, seam] : f.seams)
    if (!e.seams_called.count(addr)) {
      error = seam->where + ": the seam " + guest(addr) + " (" + seam->row + ") is stale: no call of " + f.id +
              " reaches it";
      return false;
    }
  std::ostringstream s;
  s << banner << "#include \"" << model.header << "\"\n\n#include \"game/families.h\"\n#include \"" << model.listing
    << "\"\n"
    << (e.fill_loops_used_ ? "#include \"runtime/kit_fill_loop.h\"\n" : "")
    << (e.tile_rows_used_ ? "#include \"runtime/kit_tile_row.h\"\n" : "")
    << (e.across_used_ ? "#include \"runtime/kit_block_stores.h\"\n" : "")
    << (e.table_searches_used_ ? "#include \"runtime/kit_search_loop.h\"\n" : "")
    << (e.bit_shifts_used_ ? "#include \"runtime/kit_bit_loop.h\"\n" : "")
    << (e.m7_store_product_used_ ? "#include \"runtime/kit_m7_multiply.h\"\n" : "")
    << (e.colour_stores_used_ ? "#include \"runtime/kit_colour_stores.h\"\n" : "")
    << "\nusing namespace kit;\n\nKIT_LISTING(" << model.ns << ");\n\n";
  bool any_hand = false;
  for (const Body& b : f.bodies)
    if (b.hand) {
      if (!any_hand) s << "// Bodies written by hand (the listing says why).\nnamespace game_hand {\n";
      any_hand = true;
      s << "RoutineResult " << b.name << "(Routine& k, uint16_t at);\n";
    }
  if (any_hand) s << "}  // namespace game_hand\n\n";
  if (!f.seams.empty()) {
    s << "// Test seams (game/seams.txt): calls that reach these through the dispatch\n"
         "// table, where a test's stand-in takes the native row's place. A seam\n"
         "// without its native row is stale.\n";
    for (const auto& [addr, seam] : f.seams) {
      const std::string where = seam->where.substr(seam->where.rfind('/') + 1);
      s << "static_assert(kit_has_row<" << hex24(addr) << ">, \"" << where << ": the seam " << guest(addr)
        << " is stale: no native row there\");\n"
        << "static_assert(kit_row_at<" << hex24(addr) << "> == &k" << seam->row << ", \"" << where
        << ": the row at " << guest(addr) << " is not " << seam->row << "\");\n";
    }
    s << "\n";
  }
  s << "namespace {\n\n";
  if (!f.back_points.empty()) {
    s << "// Where a pushed call's callee backs out to: the caller's activation while\n// the call runs.\n";
    std::set<uint32_t> labels;
    for (const auto& [jmp, label] : f.back_points)
      if (labels.insert(label).second) s << "KitBackOut " << Emitter::back_point(label) << ";\n";
    s << "\n";
  }
  bool any_direct = false;
  for (const Body& b : f.bodies)
    if (!b.hand && e.direct_bodies_.count(&b)) {
      if (!any_direct) s << "// Bodies that calls of this source enter themselves.\n";
      any_direct = true;
      s << (e.shapes_.count(&b) && Emitter::entered_in_line(e.shapes_.at(&b)) ? "[[gnu::always_inline]] inline " : "")
        << "RoutineResult " << b.name << "(CpuState* kit_s_, KitEntry kit_e_, uint16_t at);\n";
      if (e.shapes_.count(&b) && (e.fuses(&b) || e.shared_anywhere(&b))) {
        const Emitter::Shape& sh = e.shapes_.at(&b);
        s << "template <" << (sh.with_rows ? "bool kit_rows_, " : "") << "uint8_t kit_fetch_, bool kit_fused_>\n"
          << "[[gnu::always_inline]] inline RoutineResult " << b.name << "_body(Routine& kit_entry_, uint16_t at);\n";
      }
      s << "template <uint8_t kit_fetch_, uint32_t kit_callee_>\n[[gnu::always_inline]] inline RoutineResult "
        << b.name << "_fused(Routine& k, uint16_t site);\n";
      if (e.shapes_.count(&b) && e.shared_anywhere(&b))
        s << "template <uint8_t kit_fetch_, uint32_t kit_callee_>\n[[gnu::always_inline]] inline RoutineResult "
          << b.name << "_shared_fused(Routine& k, uint16_t site);\n";
    }
  if (any_direct) s << "\n";
  s << (e.banked_defs_.empty() ? "" : "// Calls of a routine listed in bank $80+ with a low-bank row of its own.\n" +
                                          e.banked_defs_ + "\n")
    << e.shared_calls(e.out.str(), f.bodies);
  if (any_direct) {
    s << "// The calls of bodies that calls of this source enter (KIT_JSR_FUSED).\n";
    for (const Body& b : f.bodies)
      if (!b.hand && e.direct_bodies_.count(&b) && e.shapes_.count(&b)) s << e.fused_call(b);
  }
  s << "}  // namespace\n\nKIT_FAMILY_DEFINE(" << table << ")\n";
  s << e.guard(f.id, f.title) << e.inner_sites(f.id);
  source = s.str();
  return true;
}

std::string write_exit_summaries(const std::vector<ExitSummary>& exits) {
  std::ostringstream o;
  o << "; Generated by cyc_listing_gen from every listing: a routine's first instruction, its row's\n"
       "; widths, and what it comes back with (the widths, or `keeps`: those it was entered with).\n";
  for (const ExitSummary& e : exits) {
    char addr[8];
    std::snprintf(addr, sizeof addr, "$%06X", unsigned(e.addr24));
    o << addr << " " << e.mx << " "
      << (e.keeps ? std::string("keeps") : std::string("m") + (e.m16 ? "0" : "1") + "x" + (e.x16 ? "0" : "1")) << "\n";
  }
  return o.str();
}

bool read_exit_summaries(const std::string& path, std::vector<ExitSummary>& exits, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  std::string line;
  for (int n = 1; std::getline(in, line); n++) {
    line = line.substr(0, line.find(';'));
    std::istringstream words(line);
    std::string addr, mx, back;
    if (!(words >> addr)) continue;
    ExitSummary e;
    if (!(words >> mx >> back) || addr.size() != 7 || addr[0] != '$' || !is_mx(mx) ||
        (back != "keeps" && (back.size() != 4 || !is_mx(back)))) {
      error = path + ":" + std::to_string(n) + ": an exit summary is `$bbhhll mx keeps|m?x?`";
      return false;
    }
    e.addr24 = uint32_t(std::stoul(addr.substr(1), nullptr, 16));
    e.mx = mx;
    e.keeps = back == "keeps";
    e.m16 = back == "m0x0" || back == "m0x1";
    e.x16 = back == "m0x0" || back == "m1x0";
    exits.push_back(e);
  }
  return true;
}

bool summarise_families(const std::vector<const ListingModel*>& models, std::vector<ExitSummary>& exits,
                        std::string& error) {
  std::vector<Family> families(models.size());
  for (size_t i = 0; i < models.size(); i++) {
    Reader reader{*models[i], {}};
    if (!reader.read(families[i])) {
      error = reader.error;
      return false;
    }
  }
  exits.clear();
  // The summaries only grow as their callees' are found: taken again until
  // a round adds none.
  for (size_t found = SIZE_MAX; found != exits.size();) {
    found = exits.size();
    std::vector<ExitSummary> next = exits;
    for (size_t i = 0; i < models.size(); i++) {
      Emitter e(*models[i], families[i]);
      e.summarise(exits);
      e.exits_found(next);
    }
    // A routine's first summary stands (the same routine in two listings'
    // reach is summarised once).
    std::stable_sort(next.begin(), next.end(),
                     [](const ExitSummary& a, const ExitSummary& b) { return a.addr24 < b.addr24; });
    next.erase(std::unique(next.begin(), next.end(),
                           [](const ExitSummary& a, const ExitSummary& b) { return a.addr24 == b.addr24; }),
               next.end());
    exits = std::move(next);
  }
  return true;
}
