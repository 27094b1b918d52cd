// The ROM layout check (see rom_layout.h): the layout files the listing
// generator writes, the table of the ROM's stated addresses, and the
// comparison of the two.
#include "game/listing/rom_layout.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

namespace {

// Turns layout data into text and back, parses and sorts the table of stated addresses, and
// compares the two. Both readers split lines on tabs and stop at the first bad line, with an error
// that carries its number. The comparison folds addresses through rom_layout_key, puts the
// statements of the given listings into one sorted index, and asks it which statements cover the
// byte of each row that is not pending, or the byte before it for an end row. Results point into
// the caller's rows and listings, so both must outlive them.
std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> out;
  size_t at = 0;
  for (;;) {
    const size_t tab = line.find('\t', at);
    out.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
    if (tab == std::string::npos) return out;
    at = tab + 1;
  }
}

// getline leaves the '\r' of a CRLF file in place; without this it would stick to the last column,
// and a blank line would not count as empty.
std::string strip_cr(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.pop_back();
  return s;
}

// Takes one to six upper-case digits, so the value fits 24 bits. After false, v may hold a partial
// value.
bool parse_hex(const std::string& s, uint32_t& v) {
  if (s.empty() || s.size() > 6) return false;
  v = 0;
  for (char c : s) {
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) return false;
    v = v << 4 | uint32_t(d);
  }
  return true;
}

std::string guest(uint32_t addr24) {
  char b[16];
  std::snprintf(b, sizeof b, "%02X:%04X", unsigned(addr24 >> 16), unsigned(addr24 & 0xFFFF));
  return b;
}

// parse_row's error text spells out the same names, so a new role has to go into both. The check
// has rules of its own for end, data and return; the others share the test that an instruction
// starts there.
const char* const kRoles[] = {"entry", "label", "loop", "resume", "return", "last", "end", "data"};

bool known_role(const std::string& r) {
  for (const char* k : kRoles)
    if (r == k) return true;
  return false;
}

// "BB:AAAA", hex digits in upper case.
bool parse_address(const std::string& s, uint32_t& addr24) {
  // The length test comes first and keeps s[2] and both substr calls in range. "82:98CD" gives
  // bank 0x82 and offset 0x98CD, so 0x8298CD; addr24 is set only on success.
  uint32_t bank = 0, offset = 0;
  if (s.size() != 7 || s[2] != ':' || !parse_hex(s.substr(0, 2), bank) || !parse_hex(s.substr(3), offset))
    return false;
  addr24 = bank << 16 | offset;
  return true;
}

}  // namespace

// ---------------------------------------------------------------- layout files

std::string rom_layout_write(const ListingLayout& layout) {
  // A tab inside free text would add a column, and the reader wants exactly six for S and four for
  // F. The other fields are written as they are and must hold no tabs.
  auto clean = [](std::string s) {
    std::replace(s.begin(), s.end(), '\t', ' ');
    return s;
  };
  std::ostringstream o;
  o << "# where the listing lays its statements (cyc_listing_gen --layout)\n";
  o << "listing\t" << layout.listing << "\n";
  char b[16];
  for (const LayoutStatement& s : layout.statements) {
    std::snprintf(b, sizeof b, "%06X", unsigned(s.addr24));
    // "-" stands for the empty mnemonic of data; rom_layout_read turns it back into an empty
    // string.
    o << "S\t" << b << "\t" << s.size << "\t" << (s.mnemonic.empty() ? "-" : s.mnemonic) << "\t" << s.where << "\t"
      << clean(s.text) << "\n";
  }
  for (const LayoutFiller& f : layout.fillers) {
    std::snprintf(b, sizeof b, "%06X", unsigned(f.addr24));
    o << "F\t" << b << "\t" << f.where << "\t" << clean(f.why) << "\n";
  }
  return o.str();
}

// Appends to layout as it goes, so pass an empty one; after false it still holds what was read
// before the bad line.
bool rom_layout_read(const std::string& text, ListingLayout& layout, std::string& error) {
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    n++;
    line = strip_cr(line);
    if (line.empty() || line[0] == '#') continue;
    // split_tabs returns at least one field, so f[0] exists; the branches test f.size() before
    // they touch the others.
    const std::vector<std::string> f = split_tabs(line);
    uint32_t addr = 0;
    if (f[0] == "listing" && f.size() == 2) {
      layout.listing = f[1];
    } else if (f[0] == "S" && f.size() == 6 && parse_hex(f[1], addr)) {
      LayoutStatement s;
      s.addr24 = addr;
      // atoi gives 0 for text that does not start with a number, so such a size ends at the test
      // below.
      s.size = std::atoi(f[2].c_str());
      s.mnemonic = f[3] == "-" ? "" : f[3];
      s.where = f[4];
      s.text = f[5];
      // Index casts sizes to unsigned, where a negative one would turn into a huge span.
      if (s.size <= 0) {
        error = "line " + std::to_string(n) + ": a statement without bytes";
        return false;
      }
      layout.statements.push_back(s);
    } else if (f[0] == "F" && f.size() == 4 && parse_hex(f[1], addr)) {
      layout.fillers.push_back(LayoutFiller{addr, f[2], f[3]});
    } else {
      error = "line " + std::to_string(n) + ": not a layout line";
      return false;
    }
  }
  if (layout.listing.empty()) {
    error = "no listing line";
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- the table

namespace {

// One line of the table: a row, or a comment (row.line = 0).
bool parse_row(const std::string& line, int n, RomLayoutRow& row, std::string& why) {
  // row is filled while the tests run and is incomplete after false. why carries the reason alone;
  // the callers put file and line in front.
  const std::vector<std::string> f = split_tabs(line);
  if (f.size() != 5) {
    why = "a row has five columns (address, routine, role, insn, note), tab-separated; this has " +
          std::to_string(f.size());
    return false;
  }
  if (!parse_address(f[0], row.addr24)) {
    why = "the address '" + f[0] + "' is not BB:AAAA in upper-case hex";
    return false;
  }
  row.address = f[0];
  row.routine = f[1];
  row.role = f[2];
  row.insn = f[3];
  row.note = f[4];
  row.line = n;
  if (row.routine.empty() || row.routine.find(' ') != std::string::npos) {
    why = "the routine '" + row.routine + "' is not a name";
    return false;
  }
  if (!known_role(row.role)) {
    why = "the role '" + row.role + "' is none of entry, label, loop, resume, return, last, end, data";
    return false;
  }
  // "LDA" passes, "lda" and "LDA.W" do not; "-" fails this test too and is let through by name
  // below.
  bool upper = row.insn.size() == 3;
  for (char c : row.insn) upper = upper && c >= 'A' && c <= 'Z';
  if (row.insn != "-" && !upper) {
    why = "the instruction '" + row.insn + "' is not a mnemonic in upper case or -";
    return false;
  }
  // The check never reads insn for these two roles, so a mnemonic here would go untested without a
  // word.
  if ((row.role == "end" || row.role == "data") && row.insn != "-") {
    why = "an " + row.role + " row names no instruction (-)";
    return false;
  }
  // Without this, a note such as "pending soon" would leave pending() false and the row would be
  // checked like any other.
  if (row.note.rfind("pending", 0) == 0 && !row.pending()) {
    why = "a pending row's note reads 'pending: <why>'";
    return false;
  }
  // "pending: " takes 9 characters, so the reason needs at least three: "pending: tbd" has 12 and
  // just passes.
  if (row.pending() && row.note.size() < 12) {
    why = "a pending row gives its reason: 'pending: <why>'";
    return false;
  }
  return true;
}

// Mirrored addresses share a key, so the line's text decides: 02:98CD goes before 82:98CD. It also
// brings identical lines together, which rom_layout_sorted needs to drop repeats.
bool row_before(const RomLayoutRow& a, const std::string& a_text, const RomLayoutRow& b, const std::string& b_text) {
  const uint32_t ka = rom_layout_key(a.addr24), kb = rom_layout_key(b.addr24);
  return ka != kb ? ka < kb : a_text < b_text;
}

}  // namespace

bool rom_layout_read_table(const std::string& text, const std::string& file, std::vector<RomLayoutRow>& rows,
                           std::string& error) {
  std::istringstream in(text);
  std::string line;
  std::map<std::string, int> seen;
  int n = 0;
  while (std::getline(in, line)) {
    n++;
    line = strip_cr(line);
    if (line.empty() || line[0] == '#') continue;
    RomLayoutRow row;
    std::string why;
    if (!parse_row(line, n, row, why)) {
      error = file + ":" + std::to_string(n) + ": " + why;
      return false;
    }
    // Whole lines are compared, so one address may have several rows that differ in role or note.
    // emplace keeps the older entry, and at->second is the line where the row first stood.
    if (auto [at, fresh] = seen.emplace(line, n); !fresh) {
      error = file + ":" + std::to_string(n) + ": the row stands already at line " + std::to_string(at->second);
      return false;
    }
    // Only a smaller key is an error; rows with equal keys may stand in either order here, though
    // the sort also orders them by text.
    if (!rows.empty() && rom_layout_key(row.addr24) < rom_layout_key(rows.back().addr24)) {
      error = file + ":" + std::to_string(n) + ": the row at " + row.address + " stands after the one at " +
              rows.back().address + " (line " + std::to_string(rows.back().line) +
              "): rows go by address (cyc_rom_layout_check --sort puts them in order)";
      return false;
    }
    rows.push_back(row);
  }
  return true;
}

// Wrong order and repeated rows are no errors here, but each row must still parse. An empty input
// also gives "", so a caller has to look at error to recognise failure.
std::string rom_layout_sorted(const std::string& text, const std::string& file, std::string& error) {
  struct Item {
    RomLayoutRow row;
    std::string line;
    std::string comments;  // the comment lines that stood before it
  };
  std::istringstream in(text);
  std::string line, head, pending_comments;
  std::vector<Item> items;
  int n = 0;
  while (std::getline(in, line)) {
    n++;
    line = strip_cr(line);
    if (line.empty() || line[0] == '#') {
      (items.empty() ? head : pending_comments) += line + "\n";
      continue;
    }
    Item it;
    std::string why;
    if (!parse_row(line, n, it.row, why)) {
      error = file + ":" + std::to_string(n) + ": " + why;
      return "";
    }
    it.line = line;
    it.comments = pending_comments;
    pending_comments.clear();
    items.push_back(it);
  }
  std::stable_sort(items.begin(), items.end(),
                   [](const Item& a, const Item& b) { return row_before(a.row, a.line, b.row, b.line); });
  std::string out = head;
  for (size_t i = 0; i < items.size(); i++) {
    // Skipped items stay in the vector, so comparing with the direct neighbour also catches a
    // third copy.
    if (i > 0 && items[i].line == items[i - 1].line) continue;  // the same row twice (a union of two tables)
    out += items[i].comments + items[i].line + "\n";
  }
  // Comments after the last row have no row to travel with and stay at the end.
  return out + pending_comments;
}

// ---------------------------------------------------------------- the check

namespace {

// Borrows both pointers from the listings given to Index; the key is stored for the sort and the
// searches.
struct Laid {
  uint32_t key;  // rom_layout_key of its address
  const LayoutStatement* st;
  const ListingLayout* listing;
};

// Statements of all listings together, sorted by key; equal keys keep the order they came in.
// Listings may overlap, so covering can return several. The pointers handed out lead into laid_
// and hold while the Index lives.
class Index {
 public:
  explicit Index(const std::vector<ListingLayout>& listings) {
    for (const ListingLayout& l : listings)
      for (const LayoutStatement& s : l.statements) {
        laid_.push_back(Laid{rom_layout_key(s.addr24), &s, &l});
        longest_ = std::max(longest_, uint32_t(s.size));
      }
    std::stable_sort(laid_.begin(), laid_.end(), [](const Laid& a, const Laid& b) { return a.key < b.key; });
  }
  // Every statement whose bytes hold `key`.
  std::vector<const Laid*> covering(uint32_t key) const {
    std::vector<const Laid*> out;
    // Starts at the first statement beyond key and walks back.
    auto it = std::upper_bound(laid_.begin(), laid_.end(), key, [](uint32_t k, const Laid& l) { return k < l.key; });
    while (it != laid_.begin()) {
      --it;
      // No statement is longer than longest_, so one that starts this far below, and those before
      // it, cannot reach key. With longest_ 4 and key 0x1005, a start at 0x1002 is still tested
      // and 0x1001 ends the walk.
      if (key - it->key >= longest_) break;
      if (key < it->key + uint32_t(it->st->size)) out.push_back(&*it);
    }
    // The walk collects from high to low; callers get ascending addresses, so the lowest offender
    // is the one reported.
    std::reverse(out.begin(), out.end());
    return out;
  }
  // The last statement laid below `key` in its bank, or null.
  const Laid* below(uint32_t key) const {
    auto it = std::lower_bound(laid_.begin(), laid_.end(), key, [](const Laid& l, uint32_t k) { return l.key < k; });
    if (it == laid_.begin()) return nullptr;
    --it;
    return (it->key >> 16) == (key >> 16) ? &*it : nullptr;
  }

 private:
  std::vector<Laid> laid_;
  uint32_t longest_ = 1;
};

// The last byte is inclusive and the offset wraps inside the bank: three bytes at 82:98CD show as
// 82:98CD-82:98CF, three at 82:FFFE as 82:FFFE-82:0000.
std::string span(const Laid& l) {
  const uint32_t a = l.st->addr24;
  return guest(a) + "-" + guest((a & 0xFF0000) | ((a + uint32_t(l.st->size) - 1) & 0xFFFF));
}

std::string what(const Laid& l) {
  return l.st->where + " lays '" + l.st->text + "' at " + span(l) +
         (l.st->mnemonic.empty() ? " (data)" : " (" + l.st->mnemonic + ")");
}

// Also sets listing to the one that owns the nearest statement below, so the failure can be
// matched to a listing; it stays untouched when there is none.
std::string stops_short(const Index& index, uint32_t key, std::string& listing) {
  const Laid* b = index.below(key);
  if (!b) return "no listing lays bytes here";
  listing = b->listing->listing;
  return "no listing lays bytes here; the nearest below: " + what(*b) + ", and nothing after it";
}

bool is_return(const std::string& m) { return m == "RTS" || m == "RTL" || m == "RTI"; }

}  // namespace

RomLayoutResult rom_layout_check(const std::vector<RomLayoutRow>& rows, const std::vector<ListingLayout>& listings) {
  RomLayoutResult result;
  const Index index(listings);
  for (const ListingLayout& l : listings)
    for (const LayoutFiller& f : l.fillers) result.fillers.push_back(&f);
  for (const RomLayoutRow& row : rows) {
    result.rows++;
    if (row.pending()) {
      result.pending++;
      continue;
    }
    const uint32_t key = rom_layout_key(row.addr24);
    std::string listing, message;
    // Keeps the first message only, so a row gives at most one failure however many statements
    // disagree. A null `at` leaves the listing that stops_short has set.
    auto first_failure = [&](const std::string& m, const Laid* at) {
      if (!message.empty()) return;
      message = m;
      if (at) listing = at->listing->listing;
    };
    // An address that no statement covers passes; only an instruction over it fails the row.
    if (row.role == "data") {
      for (const Laid* l : index.covering(key))
        if (!l->st->mnemonic.empty()) first_failure("an instruction lies over the data: " + what(*l), l);
    } else if (row.role == "end") {
      // An end row names the first address after the code, so the byte before it is looked up. A
      // one-byte RTS at 82:98CD meets an end at 82:98CE; a three-byte instruction there runs to
      // 82:98CF and fails.
      const std::vector<const Laid*> before = index.covering(key - 1);
      if (before.empty()) first_failure(stops_short(index, key - 1, listing) + " (the code ends before it)", nullptr);
      for (const Laid* l : before) {
        if (l->st->mnemonic.empty())
          first_failure("the byte before it is data, not the end of code: " + what(*l), l);
        else if (rom_layout_key(l->st->addr24) + uint32_t(l->st->size) != key)
          first_failure("the code does not end here: " + what(*l), l);
      }
    } else {
      const std::vector<const Laid*> at = index.covering(key);
      if (at.empty()) first_failure(stops_short(index, key, listing), nullptr);
      // Each covering statement has to pass, whichever listing it comes from. The tests build on
      // each other: it starts here, it is an instruction, it is the named one, it returns.
      for (const Laid* l : at) {
        if (l->key != key)
          first_failure("no instruction starts here: " + what(*l), l);
        else if (l->st->mnemonic.empty())
          first_failure("data, not an instruction: " + what(*l), l);
        else if (row.insn != "-" && l->st->mnemonic != row.insn)
          first_failure("not " + row.insn + ": " + what(*l), l);
        else if (row.role == "return" && !is_return(l->st->mnemonic))
          first_failure("not a return (RTS, RTL or RTI): " + what(*l), l);
      }
    }
    // An empty message means the row is met, so each row lands in exactly one of pending, met and
    // failures.
    if (message.empty()) {
      result.met++;
      continue;
    }
    result.failures.push_back(RomLayoutFailure{&row, listing, message});
  }
  return result;
}
