// The assembler: two passes over the lines. The first lays out every
// statement (mode and size decided from the operand's form and written
// size), the second evaluates the operands with all labels known and emits
// the bytes.
#include "game/listing/asm816.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <optional>

#include "runtime/opcode_table.h"

namespace {

// ---------------------------------------------------------------- modes

enum Mode {
  kImplied,
  kAcc,
  kStack,
  kSig,
  kImm,
  kDp,
  kDpX,
  kDpY,
  kDpInd,
  kDpIndX,
  kDpIndY,
  kDpLong,
  kDpLongY,
  kAbs,
  kAbsX,
  kAbsY,
  kAbsInd,
  kAbsIndX,
  kAbsLongInd,
  kLong,
  kLongX,
  kSr,
  kSrIndY,
  kRel,
  kRelLong,
  kBlock,
  kPea,
  kPer,
  kPei,
  // Doubles as the length of each OpIndex row and as the marker for an opcode whose mode text
  // matched nothing in kModeNames.
  kModeCount
};

struct ModeName {
  const char* table;  // the opcode table's mode column
  Mode mode;
};
// Matching is by exact text: an opcode whose mode string is not listed here is left out of
// OpIndex, so a changed spelling in the opcode table makes that form unavailable to the assembler.
constexpr ModeName kModeNames[] = {
    {"implied", kImplied},
    {"accumulator", kAcc},
    {"stack", kStack},
    {"immediate (reserved signature byte)", kSig},
    {"immediate", kImm},
    {"dp", kDp},
    {"dp,X", kDpX},
    {"dp,Y", kDpY},
    {"(dp)", kDpInd},
    {"(dp,X)", kDpIndX},
    {"(dp),Y", kDpIndY},
    {"[dp]", kDpLong},
    {"[dp],Y", kDpLongY},
    {"abs", kAbs},
    {"abs,X", kAbsX},
    {"abs,Y", kAbsY},
    {"(abs)", kAbsInd},
    {"(abs,X)", kAbsIndX},
    {"[abs]", kAbsLongInd},
    {"long", kLong},
    {"long,X", kLongX},
    {"sr,S", kSr},
    {"(sr,S),Y", kSrIndY},
    {"relative", kRel},
    {"relative long", kRelLong},
    {"block move", kBlock},
    {"stack (abs)", kPea},
    {"stack (relative long)", kPer},
    {"stack ((dp))", kPei},
};

// Serves error messages; the table's long name for the signature mode is shortened.
const char* mode_text(Mode m) {
  for (const ModeName& n : kModeNames)
    if (n.mode == m) return m == kSig ? "signature byte" : n.table;
  return "?";
}

// Operand bytes of the fixed-size modes (immediates depend on the widths).
int operand_bytes(Mode m) {
  // The default of 1 covers the direct-page, stack-relative, short branch and signature modes. It
  // also answers for kImm, whose real length instruction() keeps in imm_bytes instead.
  switch (m) {
    case kImplied:
    case kAcc:
    case kStack: return 0;
    case kAbs:
    case kAbsX:
    case kAbsY:
    case kAbsInd:
    case kAbsIndX:
    case kAbsLongInd:
    case kRelLong:
    case kPea:
    case kPer:
    case kBlock: return 2;
    case kLong:
    case kLongX: return 3;
    default: return 1;
  }
}

// Mnemonic (lower case) -> opcode per mode, from the opcode table.
struct OpIndex {
  // Each row is indexed by Mode and holds -1 where the mnemonic lacks that mode. std::less<>
  // allows lookup by string_view without building a string.
  std::map<std::string, std::array<int, kModeCount>, std::less<>> ops;
  OpIndex() {
    for (int op = 0; op < 256; op++) {
      const Op65816Info& info = kOp65816Table[op];
      std::string name = info.mnemonic;
      for (char& ch : name) ch = char(std::tolower(static_cast<unsigned char>(ch)));
      Mode mode = kModeCount;
      for (const ModeName& n : kModeNames)
        if (std::string_view(info.mode) == n.table) mode = n.mode;
      // These two are told from the one-byte stack instructions by their length. As kSig they can
      // take an operand, which emit() writes as the signature byte.
      if (mode == kStack && info.bytes == 2) mode = kSig;  // BRK, COP
      auto [it, fresh] = ops.try_emplace(name);
      if (fresh) it->second.fill(-1);
      if (mode != kModeCount) it->second[mode] = op;
    }
  }
  // The mnemonic's own entry comes first and an alias is tried only when it has none for this
  // mode, so jmp keeps its absolute forms and turns to jml just for the long ones. Returns -1 when
  // neither exists.
  int find(std::string_view mn, Mode m) const {
    auto it = ops.find(mn);
    if (it != ops.end() && it->second[m] >= 0) return it->second[m];
    // Aliases.
    if (mn == "jmp" && (m == kLong || m == kAbsLongInd)) return find("jml", m);
    if (mn == "jsr" && m == kLong) return find("jsl", m);
    if (mn == "blt") return find("bcc", m);
    if (mn == "bge") return find("bcs", m);
    return -1;
  }
  // blt and bge are accepted by name because find() maps them to bcc and bcs.
  bool known(std::string_view mn) const { return ops.count(mn) != 0 || mn == "blt" || mn == "bge"; }
};
const OpIndex& op_index() {
  // Built from the opcode table on first use and shared by every later assembly; it is not changed
  // after that.
  static const OpIndex index;
  return index;
}

// ---------------------------------------------------------------- text helpers

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& ch : out) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  return out;
}

// The result is a view into the caller's text and lives no longer than that text.
std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// A leading dot is legal in a name, so statement() has to look for a label or an '=' before it
// treats a dotted word as a directive.
bool ident_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '@'; }
bool ident_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '@'; }

bool is_ident(std::string_view s) {
  if (s.empty() || !ident_start(s[0])) return false;
  for (char c : s)
    if (!ident_char(c)) return false;
  return true;
}

// Only s is lowered, so the suffix must be passed in lower case.
bool ends_with_ci(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && lower(s.substr(s.size() - suffix.size())) == suffix;
}

std::string hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "$%X", v);
  return buf;
}

// Addresses wrap inside their bank, as the program counter does: $80FFFE plus 3 gives $800001, not
// $810001.
uint32_t next_address(uint32_t addr, uint32_t n) { return (addr & 0xFF0000) | ((addr + n) & 0xFFFF); }

// ---------------------------------------------------------------- expressions

using Symbols = std::map<std::string, uint32_t, std::less<>>;

// The size comes from how the operand is written, not from its final value; pick_sized() uses it
// to choose between direct-page, absolute and long forms.
struct Value {
  int64_t value = 0;
  int size = 1;  // bytes the operand naturally takes
  bool has_symbol = false;
};

// Evaluates an expression. With `symbols` null only the size is wanted and
// unknown names count as zero.
std::optional<Value> evaluate(std::string_view text, const Symbols* symbols, std::string& error) {
  text = trim(text);
  Value out;
  if (text.empty()) {
    error = "missing operand";
    return std::nullopt;
  }
  char byte_op = 0;
  // The prefix is taken off here but applied after the whole sum, so ^label+1 is the bank of
  // label+1 and not the bank of label plus one.
  if (text[0] == '<' || text[0] == '>' || text[0] == '^') {
    byte_op = text[0];
    text.remove_prefix(1);
  }
  size_t i = 0;
  int sign = 1;
  out.size = 0;
  while (true) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) i++;
    // Signs in a row fold into one, which gives unary minus as well: 5--3 is 8. The operator
    // between two terms is consumed here too, on the next turn of the loop.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      if (text[i] == '-') sign = -sign;
      i++;
      continue;
    }
    if (i >= text.size()) {
      error = "expression '" + std::string(text) + "' ends with an operator";
      return std::nullopt;
    }
    int64_t term = 0;
    int size = 1;
    size_t start = i;
    if (text[i] == '$' || (text[i] == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X'))) {
      i += text[i] == '$' ? 1 : 2;
      size_t digits = 0;
      while (i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i]))) {
        term = term * 16 +
               (std::isdigit(static_cast<unsigned char>(text[i])) ? text[i] - '0' : std::tolower(text[i]) - 'a' + 10);
        i++;
        digits++;
        // Stops a long run of digits before the term can overflow; more than six digits are
        // refused just below.
        if (digits > 8) break;
      }
      if (digits == 0 || digits > 6) {
        error = "bad hexadecimal number '" + std::string(text.substr(start, i - start)) + "'";
        return std::nullopt;
      }
      // Leading zeros count: $12 is one byte, $0012 two and $000012 three. This is how a source
      // line asks for a wider addressing mode without a prefix.
      size = digits <= 2 ? 1 : digits <= 4 ? 2 : 3;
    } else if (text[i] == '%') {
      i++;
      size_t digits = 0;
      // The loop ends after 24 digits; a 25th is then refused by the stray-character check that
      // follows the term.
      while (i < text.size() && (text[i] == '0' || text[i] == '1') && digits < 24) {
        term = term * 2 + (text[i] - '0');
        i++;
        digits++;
      }
      if (digits == 0) {
        error = "bad binary number";
        return std::nullopt;
      }
      // Binary and decimal numbers are sized by value, so unlike in hexadecimal their leading
      // zeros do not widen the operand.
      size = term <= 0xFF ? 1 : term <= 0xFFFF ? 2 : 3;
    } else if (std::isdigit(static_cast<unsigned char>(text[i]))) {
      // The bound on term ends the loop as soon as 24 bits are exceeded, long before int64_t could
      // overflow.
      while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && term <= 0xFFFFFF) {
        term = term * 10 + (text[i] - '0');
        i++;
      }
      if (term > 0xFFFFFF) {
        error = "number '" + std::string(text.substr(start)) + "' is larger than 24 bits";
        return std::nullopt;
      }
      size = term <= 0xFF ? 1 : term <= 0xFFFF ? 2 : 3;
    } else if (ident_start(text[i])) {
      while (i < text.size() && ident_char(text[i])) i++;
      std::string_view name = text.substr(start, i - start);
      out.has_symbol = true;
      // A name counts as two bytes whatever its address, so the size is the same whether or not
      // the symbol is known yet. Pass 1 depends on that for forward references.
      size = 2;
      if (symbols) {
        auto it = symbols->find(name);
        if (it == symbols->end()) {
          error = "unknown label '" + std::string(name) + "'";
          return std::nullopt;
        }
        term = it->second;
      }
    } else {
      error = "unexpected '" + std::string(1, text[i]) + "' in expression '" + std::string(text) + "'";
      return std::nullopt;
    }
    // Catches text glued to a term, such as 12ab or $12G, which would otherwise end the number
    // early.
    if (i < text.size() && ident_char(text[i])) {
      error = "unexpected '" + std::string(1, text[i]) + "' in expression '" + std::string(text) + "'";
      return std::nullopt;
    }
    out.value += sign * term;
    // The widest term decides, not the sum: $FF+1 is $100 but still has size 1. lda $FF+1
    // therefore takes the direct-page form and is refused in pass 2 because the value does not
    // fit.
    out.size = std::max(out.size, size);
    sign = 1;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) i++;
    if (i >= text.size()) break;
    if (text[i] != '+' && text[i] != '-') {
      error = "unexpected '" + std::string(1, text[i]) + "' in expression '" + std::string(text) + "'";
      return std::nullopt;
    }
  }
  if (byte_op) {
    // Reducing to 24 bits first gives negative results defined bytes: ^-1 works on $FFFFFF and
    // yields $FF.
    uint32_t v = uint32_t(out.value) & 0xFFFFFF;
    out.value = byte_op == '<' ? (v & 0xFF) : byte_op == '>' ? ((v >> 8) & 0xFF) : (v >> 16);
    out.size = 1;
  }
  return out;
}

// ---------------------------------------------------------------- statements

enum Form {
  // A Form is the shape of the operand's punctuation alone. instruction() turns it into a Mode by
  // asking which modes of that shape the mnemonic has.
  kFormNone,
  kFormAcc,
  kFormImm,
  kFormDirect,
  kFormX,
  kFormY,
  kFormS,
  kFormInd,
  kFormIndX,
  kFormIndY,
  kFormSIndY,
  kFormLong,
  kFormLongY,
  kFormPair
};

// One statement as laid out by pass 1. Address, size and mode are final here; the expressions stay
// as text until pass 2, when later labels are known too.
struct Item {
  int line = 0;
  uint32_t addr = 0;
  int size = 0;
  // Instruction.
  int opcode = -1;
  Mode mode = kImplied;
  int imm_bytes = 0;
  // expr2 is the destination bank of a block move and is empty otherwise.
  std::string expr, expr2;
  bool displacement = false;  // relative operand given as +n / -n
  // Data directive (width 1, 2 or 3) with its expressions.
  int data_width = 0;
  std::vector<std::string> data;
  // Taken before a REP or SEP changes them, so they describe the state in which the instruction
  // itself runs. Data directives leave both false.
  bool m16 = false, x16 = false;  // widths in force
};

// State shared by the two passes. statement() fills symbols and items in source order, then emit()
// turns the items into bytes. The options are held by reference and must outlive the object. The
// line member has to be current before anything can fail, since fail() puts it in the message.
struct Assembler {
  const Asm816Options& options;
  bool m16, x16;
  // Holds both labels and '=' constants; label_order gets the labels alone, in source order.
  Symbols symbols;
  std::map<std::string, int, std::less<>> defined_at;
  std::vector<Item> items;
  std::vector<std::pair<std::string, uint32_t>> label_order;
  std::string error;
  int line = 0;

  explicit Assembler(const Asm816Options& o) : options(o), m16(o.m16), x16(o.x16) {}

  // Keeps the first message and drops later ones. It returns false so that callers can report and
  // leave in one statement.
  bool fail(const std::string& message) {
    if (error.empty()) error = "line " + std::to_string(line) + ": " + message;
    return false;
  }

  // Labels and constants share one set of names, and neither can be given a second value, not even
  // the same one.
  bool define(std::string_view name, uint32_t value) {
    if (auto it = defined_at.find(name); it != defined_at.end()) {
      std::string message(1, '\'');
      message.append(name).append("' is defined twice (first on line ").append(std::to_string(it->second)) += ')';
      return fail(message);
    }
    symbols.emplace(std::string(name), value);
    defined_at.emplace(std::string(name), line);
    return true;
  }

  // ---- pass 1

  bool statement(std::string_view text, uint32_t& addr) {
    // Label.
    size_t colon = text.find(':');
    // The name test keeps size prefixes from being read as labels: in "lda z:$10" the text before
    // the colon is "lda z", whose space makes it no identifier. One label per line is recognised.
    if (colon != std::string_view::npos && is_ident(trim(text.substr(0, colon)))) {
      if (!define(trim(text.substr(0, colon)), addr)) return false;
      label_order.emplace_back(std::string(trim(text.substr(0, colon))), addr);
      text = trim(text.substr(colon + 1));
    }
    if (text.empty()) return true;
    size_t end = 0;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) && text[end] != '=') end++;
    std::string_view word = text.substr(0, end);
    std::string_view rest = trim(text.substr(end));
    if (!rest.empty() && rest[0] == '=') {
      if (!is_ident(word)) return fail("bad name '" + std::string(word) + "' before '='");
      std::string err;
      // Evaluated at once, in pass 1, so a constant can use only names defined above it. Negative
      // results are kept as 24 bits: -1 becomes $FFFFFF.
      auto v = evaluate(rest.substr(1), &symbols, err);
      if (!v) return fail(err);
      return define(word, uint32_t(v->value) & 0xFFFFFF);
    }
    // word cannot be empty here: text is trimmed and not empty, and a line that starts with '='
    // has already failed the name check.
    if (word[0] == '.') return directive(lower(word), rest, addr);
    return instruction(lower(word), rest, addr);
  }

  bool directive(const std::string& name, std::string_view rest, uint32_t& addr) {
    if (name == ".a8" || name == ".a16" || name == ".i8" || name == ".i16") {
      if (!rest.empty()) return fail(name + " takes no operand");
      // The change holds for the statements that follow in the text, until another directive or a
      // followed REP/SEP.
      if (name[1] == 'a') m16 = name == ".a16";
      else x16 = name == ".i16";
      return true;
    }
    int width = name == ".byte" ? 1 : name == ".word" ? 2 : name == ".long" ? 3 : 0;
    if (!width) return fail("unknown directive '" + name + "'");
    Item item;
    item.line = line;
    item.addr = addr;
    item.data_width = width;
    size_t pos = 0;
    while (true) {
      size_t comma = rest.find(',', pos);
      std::string_view part =
          trim(rest.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos));
      // An empty element is an error, so .byte 1,,2 and a trailing comma are both refused.
      if (part.empty()) return fail(name + " needs a comma-separated list of values");
      // Stored as text, so a data list may name labels defined further down.
      item.data.emplace_back(part);
      if (comma == std::string_view::npos) break;
      pos = comma + 1;
    }
    item.size = width * int(item.data.size());
    addr = next_address(addr, uint32_t(item.size));
    items.push_back(std::move(item));
    return true;
  }

  bool instruction(const std::string& mn, std::string_view operand_text, uint32_t& addr) {
    const OpIndex& idx = op_index();
    if (!idx.known(mn)) return fail("unknown mnemonic '" + mn + "'");
    // Spaces are dropped before the shape is matched, so "( $10 ) , y" reads the same as
    // "($10),y".
    std::string t;
    for (char c : operand_text)
      if (!std::isspace(static_cast<unsigned char>(c))) t += c;

    Item item;
    item.line = line;
    item.addr = addr;
    Form form = kFormNone;
    std::string expr;
    // Block moves are written source first, and a '#' before either bank is optional.
    if (mn == "mvn" || mn == "mvp") {
      size_t comma = t.find(',');
      if (comma == std::string::npos) return fail(mn + " needs 'source bank, destination bank'");
      item.expr = t.substr(0, comma);
      item.expr2 = t.substr(comma + 1);
      for (std::string* e : {&item.expr, &item.expr2})
        if (!e->empty() && (*e)[0] == '#') e->erase(0, 1);
      form = kFormPair;
    } else if (t.empty()) {
      form = kFormNone;
    } else if (lower(t) == "a") {
      form = kFormAcc;
    } else if (t[0] == '#') {
      form = kFormImm;
      expr = t.substr(1);
    } else if (t[0] == '(') {
      // An opening parenthesis means indirection, never grouping. The stack-relative form is found
      // inside the indexed one: "($12,s),y" first gives "$12,s", and then ",s" is cut off to leave
      // "$12".
      if (ends_with_ci(t, "),y")) {
        expr = t.substr(1, t.size() - 4);
        form = kFormIndY;
        if (ends_with_ci(expr, ",s")) {
          expr.resize(expr.size() - 2);
          form = kFormSIndY;
        }
      } else if (ends_with_ci(t, ",x)")) {
        expr = t.substr(1, t.size() - 4);
        form = kFormIndX;
      } else if (t.back() == ')') {
        expr = t.substr(1, t.size() - 2);
        form = kFormInd;
      } else {
        return fail("unbalanced '(' in operand '" + t + "'");
      }
    } else if (t[0] == '[') {
      if (ends_with_ci(t, "],y")) {
        expr = t.substr(1, t.size() - 4);
        form = kFormLongY;
      } else if (t.back() == ']') {
        expr = t.substr(1, t.size() - 2);
        form = kFormLong;
      } else {
        return fail("unbalanced '[' in operand '" + t + "'");
      }
    } else if (ends_with_ci(t, ",x")) {
      expr = t.substr(0, t.size() - 2);
      form = kFormX;
    } else if (ends_with_ci(t, ",y")) {
      expr = t.substr(0, t.size() - 2);
      form = kFormY;
    } else if (ends_with_ci(t, ",s")) {
      expr = t.substr(0, t.size() - 2);
      form = kFormS;
    } else {
      expr = t;
      form = kFormDirect;
    }

    // Size prefix.
    int forced = 0;
    // Only pick_sized() reads the forced size. For shapes resolved by pick() the prefix is removed
    // and changes nothing.
    if (expr.size() > 2 && expr[1] == ':') {
      char p = char(std::tolower(static_cast<unsigned char>(expr[0])));
      forced = p == 'z' ? 1 : p == 'a' ? 2 : p == 'f' ? 3 : 0;
      if (!forced) return fail("unknown size prefix '" + expr.substr(0, 2) + "' (z:, a: or f:)");
      expr.erase(0, 2);
    }

    // Takes the first listed mode the mnemonic has, without looking at the operand's value; for
    // shapes whose length does not depend on how the operand is written.
    auto pick = [&](std::initializer_list<Mode> modes) -> bool {
      for (Mode m : modes) {
        int op = idx.find(mn, m);
        if (op >= 0) {
          item.opcode = op;
          item.mode = m;
          return true;
        }
      }
      return false;
    };
    // Sized forms: the smallest mode that holds the operand as written, else
    // the largest the instruction has (its value is checked later).
    auto pick_sized = [&](std::initializer_list<Mode> modes) -> bool {
      std::string err;
      // No symbols are passed, so the choice does not depend on whether a label is already
      // defined. Every instruction's length is then fixed in pass 1 and addresses cannot move in
      // pass 2.
      auto v = evaluate(expr, nullptr, err);
      if (!v) return fail(err);
      int want = forced ? forced : v->size;
      if (v->has_symbol && !forced) {
        // Labels are absolute; long when that is all the instruction has.
        want = 2;
      }
      int best = -1;
      Mode best_mode = kImplied;
      for (Mode m : modes) {
        int op = idx.find(mn, m);
        if (op < 0) continue;
        // The wanted size is a minimum, not an exact match. lda $12 takes the direct-page form and
        // lda $0012 the absolute one, while jmp z:$10 still becomes absolute because jmp has
        // nothing shorter.
        if (operand_bytes(m) >= want) {
          item.opcode = op;
          item.mode = m;
          return true;
        }
        best = op;
        best_mode = m;
      }
      // No mode of this shape exists at all; the caller reports that with its general message.
      if (best < 0) return false;
      // A label may stand for a smaller address (checked when emitted); a
      // number written longer than the instruction takes is an error.
      if (forced || !v->has_symbol) {
        static const char* const kSizes[] = {"", "direct-page", "absolute", "long"};
        return fail("'" + mn + "' has no " + kSizes[want] + " form of operand '" + t + "' (it takes " +
                    mode_text(best_mode) + ")");
      }
      // Reached by a label whose instruction has only a shorter form, as in lda [label]. It
      // assembles if the label turns out to be $FF or less.
      item.opcode = best;
      item.mode = best_mode;
      return true;
    };

    bool found = false;
    switch (form) {
      case kFormNone:
        // The order matters: a bare asl falls to the accumulator form, and a bare brk reaches
        // kSig, for which emit() writes a zero signature.
        found = pick({kImplied, kAcc, kStack, kSig});
        if (!found && idx.known(mn)) return fail("'" + mn + "' needs an operand");
        break;
      case kFormAcc: found = pick({kAcc}); break;
      case kFormImm: found = pick({kImm, kSig}); break;
      case kFormPair: found = pick({kBlock}); break;
      case kFormDirect:
        // These modes are tried before the sized ones because their length is fixed: branches, per
        // and pea need no choice between direct-page, absolute and long.
        found = pick({kRel, kRelLong, kPer, kPea, kSig});
        if (found && (item.mode == kRel || item.mode == kRelLong || item.mode == kPer)) {
          // A leading sign makes the operand the displacement itself: bra -2 branches to itself,
          // whereas bra $8000 names a target.
          item.displacement = expr[0] == '+' || expr[0] == '-';
        }
        if (!found) found = pick_sized({kDp, kAbs, kLong});
        break;
      case kFormX: found = pick_sized({kDpX, kAbsX, kLongX}); break;
      case kFormY: found = pick_sized({kDpY, kAbsY}); break;
      case kFormS: found = pick({kSr}); break;
      case kFormInd: found = pick({kPei}) || pick_sized({kDpInd, kAbsInd}); break;
      case kFormIndX: found = pick_sized({kDpIndX, kAbsIndX}); break;
      case kFormIndY: found = pick({kDpIndY}); break;
      case kFormSIndY: found = pick({kSrIndY}); break;
      case kFormLong: found = pick_sized({kDpLong, kAbsLongInd}); break;
      case kFormLongY: found = pick({kDpLongY}); break;
    }
    if (!error.empty()) return false;
    if (!found) return fail("'" + mn + "' has no addressing mode for operand '" + t + "'");

    item.expr = form == kFormPair ? item.expr : expr;
    if (item.mode == kImm) {
      const Op65816Info& info = kOp65816Table[item.opcode];
      // Only opcodes the table marks as depending on M or X grow: lda #1 is two bytes with an
      // 8-bit accumulator and three with a 16-bit one. REP and SEP keep one operand byte.
      bool wide = (info.len_adjust == kLenM && m16) || (info.len_adjust == kLenX && x16);
      item.imm_bytes = wide ? 2 : 1;
    }
    item.size = 1 + (item.mode == kImm ? item.imm_bytes : operand_bytes(item.mode));
    item.m16 = m16;
    item.x16 = x16;
    if (options.follow_widths && (item.opcode == 0xC2 || item.opcode == 0xE2)) {
      std::string err;
      // The value is needed now, since it decides the length of the immediates that follow, so a
      // name used here must be defined above.
      auto v = evaluate(item.expr, &symbols, err);
      if (!v) return fail("REP/SEP needs a constant operand here: " + err);
      const bool sixteen = item.opcode == 0xC2;  // REP clears: 16-bit
      // The widths follow the text from top to bottom and not the flow of control. Code reached by
      // a branch with other widths needs its own .a8/.a16 or .i8/.i16. rep #$30 sets both to 16
      // bits; sep #$20 touches the accumulator alone.
      if (v->value & 0x20) m16 = sixteen;
      if (v->value & 0x10) x16 = sixteen;
    }
    addr = next_address(addr, uint32_t(item.size));
    items.push_back(std::move(item));
    return true;
  }

  // ---- pass 2

  bool value_of(const std::string& expr, int64_t& v) {
    // By pass 2 every label is in the table, so a name still unknown here is an error.
    std::string err;
    auto r = evaluate(expr, &symbols, err);
    if (!r) return fail(err);
    v = r->value;
    return true;
  }

  // With negatives allowed the range joins the signed and unsigned ones: one byte takes -128 to
  // 255, two bytes -32768 to 65535.
  bool fits(int64_t v, int bytes, bool allow_negative, const std::string& what) {
    int64_t max = (int64_t(1) << (8 * bytes)) - 1;
    int64_t min = allow_negative ? -(int64_t(1) << (8 * bytes - 1)) : 0;
    if (v >= min && v <= max) return true;
    return fail(what + " " + (v < 0 ? "-" + hex(uint32_t(-v)) : hex(uint32_t(v))) + " does not fit in " +
                std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes"));
  }

  // Low byte first, in two's complement, with higher bits dropped: -2 in one byte is $FE.
  static void put(std::vector<uint8_t>& out, int64_t v, int bytes) {
    for (int b = 0; b < bytes; b++) out.push_back(uint8_t(uint64_t(v) >> (8 * b)));
  }

  // On success this must append exactly item.size bytes, because pass 1 has already placed
  // everything after it by that size.
  bool emit(const Item& item, std::vector<uint8_t>& out) {
    line = item.line;
    if (item.data_width) {
      for (const std::string& e : item.data) {
        int64_t v = 0;
        if (!value_of(e, v)) return false;
        // .word and .long take the low bits of a longer address (a label in
        // another bank); .byte must fit.
        if (item.data_width == 1 ? !fits(v, 1, true, "value") : !fits(v, 3, true, "value")) return false;
        put(out, v, item.data_width);
      }
      return true;
    }
    out.push_back(uint8_t(item.opcode));
    const uint32_t bank = item.addr & 0xFF0000;
    int64_t v = 0;
    switch (item.mode) {
      case kImplied:
      case kAcc:
      case kStack: return true;
      case kSig:
        if (item.expr.empty()) {
          out.push_back(0);
          return true;
        }
        if (!value_of(item.expr, v) || !fits(v, 1, true, "signature")) return false;
        put(out, v, 1);
        return true;
      case kImm:
        if (!value_of(item.expr, v)) return false;
        if (!fits(v, item.imm_bytes, true, "immediate")) {
          if (item.imm_bytes == 1) {
            const Op65816Info& info = kOp65816Table[item.opcode];
            // The hint is added to error directly: fits() has just set the message, and a second
            // fail() would be ignored.
            if (info.len_adjust == kLenM) error += " (accumulator is 8-bit here: .a16 or Asm816Options::m16)";
            if (info.len_adjust == kLenX) error += " (index registers are 8-bit here: .i16 or Asm816Options::x16)";
          }
          return false;
        }
        put(out, v, item.imm_bytes);
        return true;
      case kRel:
      case kRelLong:
      case kPer: {
        if (!value_of(item.expr, v)) return false;
        int bytes = item.mode == kRel ? 1 : 2;
        int64_t disp = v;
        if (!item.displacement) {
          // The value is already known to be out of range, so this call serves to word the error
          // and returns false.
          if (v < 0 || v > 0xFFFFFF) return fits(v, 3, false, "target");
          // A target of $FFFF or less is taken to lie in the instruction's own bank; a longer one
          // must name that bank, as a branch cannot leave it.
          if (v > 0xFFFF && uint32_t(v & 0xFF0000) != bank)
            return fail("target " + hex(uint32_t(v)) + " is outside bank " + hex(bank >> 16));
          int64_t from = (item.addr + uint32_t(item.size)) & 0xFFFF;
          // Counted from the address after the instruction and wrapped to 16 bits. A two-byte
          // branch at $80FFF0 to $800004 gives $0004 - $FFF2 = 18, forward across the end of the
          // bank.
          disp = int16_t(uint16_t((v & 0xFFFF) - from));
        }
        if (bytes == 1 && (disp < -128 || disp > 127))
          return fail("branch displacement " + std::to_string(disp) + " is out of range (-128..127)");
        // Only a written displacement can fail here, since a computed one already fits. Values up
        // to 65535 pass, so +$FFFF encodes the same bytes as -1.
        if (bytes == 2 && (disp < -32768 || disp > 65535)) return fits(disp, 2, true, "displacement");
        put(out, disp, bytes);
        return true;
      }
      case kBlock: {
        int64_t src, dst;
        if (!value_of(item.expr, src) || !value_of(item.expr2, dst)) return false;
        if (!fits(src, 1, false, "source bank") || !fits(dst, 1, false, "destination bank")) return false;
        // The machine code holds the destination bank first, the reverse of the written order: mvn
        // $7E,$7F becomes 54 7F 7E.
        put(out, dst, 1);
        put(out, src, 1);
        return true;
      }
      default: break;
    }
    if (!value_of(item.expr, v)) return false;
    int bytes = operand_bytes(item.mode);
    if (bytes == 1) {
      // The value itself must be $00-$FF; no direct-page base is subtracted from a longer address.
      if (!fits(v, 1, false, "direct-page operand")) return false;
    } else if (bytes == 3) {
      if (!fits(v, 3, false, "long operand")) return false;
    } else if (item.mode == kPea) {
      // Like .word: a label in another bank pushes its low 16 bits.
      if (!fits(v, 3, true, "value")) return false;
    } else {
      if (!fits(v, 3, false, "operand")) return false;
      uint32_t target_bank = uint32_t(v) & 0xFF0000;
      // jmp and jsr absolute, and their (abs,X) forms, work in the program bank, so a target in
      // another bank is refused. For other absolute operands the bank byte is dropped: a label at
      // $7E1234 is stored as $1234, and the running code must have the matching data bank set.
      bool code = item.opcode == 0x4C || item.opcode == 0x20 || item.opcode == 0x7C || item.opcode == 0xFC;
      if (code && v > 0xFFFF && target_bank != bank)
        return fail("target " + hex(uint32_t(v)) + " is outside bank " + hex(bank >> 16) + " (use jml/jsl)");
    }
    put(out, v, bytes);
    return true;
  }
};

}  // namespace

// ---------------------------------------------------------------- the program

uint32_t Asm816Program::address(size_t index) const { return next_address(origin, uint32_t(index)); }

// Finds '=' constants as well as labels; names are case-sensitive.
uint32_t Asm816Program::label(std::string_view name) const {
  auto it = labels.find(name);
  return it == labels.end() ? kAsm816NoLabel : it->second;
}

// Addresses wrap at the end of the bank like those used in assembly. A failed program has no
// bytes, so poke is not called.
void Asm816Program::write(const std::function<void(uint32_t, uint8_t)>& poke) const {
  for (size_t i = 0; i < bytes.size(); i++) poke(address(i), bytes[i]);
}

// base is the address that buffer[0] stands for. All addresses are checked before the first byte
// is stored, so a false result leaves the buffer untouched. An empty program succeeds and writes
// nothing.
bool Asm816Program::write(uint8_t* buffer, size_t size, uint32_t base) const {
  for (size_t i = 0; i < bytes.size(); i++) {
    uint32_t a = address(i);
    // The lower bound has to be tested first, as a - base would wrap round for a smaller address.
    if (a < base || a - base >= size) return false;
  }
  for (size_t i = 0; i < bytes.size(); i++) buffer[address(i) - base] = bytes[i];
  return true;
}

Asm816Program asm816_assemble(std::string_view source, uint32_t origin, const Asm816Options& options) {
  Asm816Program program;
  program.origin = origin & 0xFFFFFF;
  Assembler as(options);
  uint32_t addr = program.origin;
  size_t pos = 0;
  // Stops at the first error. With <= an empty source, or the end after a final newline, still
  // counts as one blank line.
  while (pos <= source.size() && as.error.empty()) {
    size_t eol = source.find('\n', pos);
    std::string_view text = source.substr(pos, eol == std::string_view::npos ? std::string_view::npos : eol - pos);
    as.line++;
    // Cut before the statement is parsed, so a colon or '=' inside a comment has no effect.
    if (size_t semi = text.find(';'); semi != std::string_view::npos) text = text.substr(0, semi);
    // The result can be ignored because the loop condition looks at error. Trimming also removes
    // the carriage return of a CRLF line.
    as.statement(trim(text), addr);
    if (eol == std::string_view::npos) break;
    pos = eol + 1;
  }
  for (const Item& item : as.items) {
    if (!as.error.empty()) break;
    as.emit(item, program.bytes);
    // Also runs for an item that has just failed; its entry and any partial bytes are cleared
    // below.
    program.statements.push_back(
        {item.addr, item.size, item.data_width ? -1 : item.opcode, item.m16, item.x16, item.line});
  }
  if (!as.error.empty()) {
    program.error = as.error;
    program.bytes.clear();
  }
  if (!as.error.empty()) program.statements.clear();
  // Handed over even after an error, when it holds the names defined before assembly stopped.
  program.labels = std::move(as.symbols);
  program.label_order = std::move(as.label_order);
  // The widths after the last statement read, with which a following piece of code could be
  // assembled.
  program.end_m16 = as.m16;
  program.end_x16 = as.x16;
  return program;
}

std::vector<uint8_t> asm816_instruction(std::string_view text, const Asm816Options& options, uint32_t address,
                                        std::string* error) {
  // The address matters for branches and bank checks. The text may hold several lines. An empty
  // result can mean blank input as well as failure; error, set to an empty string on success,
  // tells them apart.
  Asm816Program p = asm816_assemble(text, address, options);
  if (error) *error = p.error;
  return p.bytes;
}
