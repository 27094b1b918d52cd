// recomp_forms_gen: writes the instruction-form listings the recompiler
// conformance runs are made of.
//
//   recomp_forms_gen <cyc_listing_gen> <out_dir> <parts>
//
// Every 65816 opcode the recompiler gives a native form becomes routines of
// one instruction each:
//   - a call routine (the usual modes, written for either ROM speed, with
//     its FastROM copy) at every width: the vector files hold the implied
//     instructions at all four, and a width the work does not depend on
//     still picks the code the kit's templates make;
//   - an interrupt routine (run in whatever modes it is entered in: a direct
//     page off zero, decimal mode, emulation mode) at the same widths;
//   - a call routine whose body keeps its own record (a loop the flow never
//     takes) at 8 and 16 bits;
//   - where the work depends on a width and no operand is as long as one, a
//     call routine entered at every width whose block runs and is charged
//     at the live widths (.live_widths).
// Immediates come at the edges of their width's range. The instruction's
// flow then reaches a stretch left to the interpreter, where a run stops:
// the state there is the instruction's. The branches, jumps, calls and
// returns come in one routine per way their flow can go: to a stretch out
// of the body (in the page and across it), to a block of the body, to a row
// of another family, to bytes no routine holds (through the dispatch
// table), through a pointer, into a callee of the same family, of another,
// or of none.
//
// Which opcodes the recompiler refuses is asked of the recompiler itself:
// each opcode's first form goes through cyc_listing_gen alone, and an
// opcode whose listing it refuses is listed with its message.
//
// Written to <out_dir>:
//   game/forms/forms_<p>.asm  the forms of part p (bank $04 + p), family
//                             RecompForms<p>, with the routines their calls
//                             enter in the family itself
//   game/forms/rows_<p>.asm   family RecompRows<p>: the rows of another
//                             family the forms branch, jump and call to,
//                             placed where their branches reach
//   game/forms/far.asm        family RecompFar in bank $30: the rows and
//                             stretches of long jumps and calls
//   gen/game/families.h       the families, for the generated bodies
//   recomp_forms_table.cpp    kRecompForms, kRecompRefusals, kRecompListings,
//                             kRecompFamilies (tools/recomp_forms.h)
// A file is rewritten only when its text changed.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/opcode_table.h"
#include "tools/recomp_forms.h"

namespace fs = std::filesystem;

namespace {

std::string hex(uint32_t v, int digits) {
  char b[16];
  std::snprintf(b, sizeof b, "%0*X", digits, v);
  return b;
}

bool write_if_changed(const fs::path& path, const std::string& text) {
  {
    std::ifstream old(path);
    std::stringstream was;
    was << old.rdbuf();
    if (old && was.str() == text) return true;
  }
  fs::create_directories(path.parent_path());
  std::ofstream o(path);
  o << text;
  return bool(o);
}

// ---------------------------------------------------------------- the opcodes

struct Mode {
  const char* table;    // the opcode table's name
  const char* name;     // in form names
  const char* operand;  // the operand as written ("" none; "#" an immediate)
};
// Operands that put their boundaries within reach of the states: direct
// page $F8 (an index carries it past the page, D past the bank), absolute
// $1FF8 (low work RAM whose word or index runs into the registers at
// $2000, or a bank of the data bank's own), long $7EFFF8 (the last bytes of
// bank $7E, an index into $7F and beyond), stack offset 3.
const Mode kModes[] = {
    {"implied", "imp", ""},
    {"accumulator", "acc", "a"},
    {"immediate", "imm", "#"},
    {"immediate (reserved signature byte)", "sig", "$42"},
    {"dp", "dp", "$F8"},
    {"dp,X", "dpX", "$F8,x"},
    {"dp,Y", "dpY", "$F8,y"},
    {"(dp)", "ind", "($F8)"},
    {"(dp,X)", "indX", "($F8,x)"},
    {"(dp),Y", "indY", "($F8),y"},
    {"[dp]", "indl", "[$F8]"},
    {"[dp],Y", "indlY", "[$F8],y"},
    {"abs", "abs", "$1FF8"},
    {"abs,X", "absX", "$1FF8,x"},
    {"abs,Y", "absY", "$1FF8,y"},
    {"long", "long", "$7EFFF8"},
    {"long,X", "longX", "$7EFFF8,x"},
    {"sr,S", "sr", "$03,s"},
    {"(sr,S),Y", "srY", "($03,s),y"},
    {"relative", "rel", ""},
    {"relative long", "rell", ""},
    {"(abs)", "absInd", "($1FF8)"},
    {"(abs,X)", "absIndX", "($1FF8,x)"},
    {"[abs]", "absIndl", "[$1FF8]"},
    {"block move", "move", "$7E,$7F"},
    {"stack", "stk", ""},
    {"stack (abs)", "pea", "$1FF8"},
    {"stack ((dp))", "pei", "($F8)"},
    {"stack (relative long)", "per", ""},
};
const Mode* mode_of(uint8_t op) {
  const std::string t = kOp65816Table[op].mode;
  for (const Mode& m : kModes)
    if (t == m.table) return &m;
  return nullptr;
}

std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(uint8_t(c)));
  return s;
}

// Whether the opcode's work depends on the accumulator (index) width: the
// operations the kit takes the width of, an operand as long as the width,
// an indexed address (an 8-bit index and its page crossing), and the
// instructions that set or read the widths.
bool uses_m(uint8_t op) {
  static const std::set<std::string> kM = {"LDA", "STA", "STZ", "ADC", "SBC", "AND", "ORA", "EOR", "CMP",
                                           "BIT", "INC", "DEC", "ASL", "LSR", "ROL", "ROR", "TSB", "TRB",
                                           "PHA", "PLA", "TXA", "TYA", "REP", "SEP", "PLP", "XCE", "RTI",
                                           "TAX", "TAY", "XBA", "PHP"};
  const Op65816Info& i = kOp65816Table[op];
  return kM.count(i.mnemonic) || i.len_adjust == kLenM;
}
bool uses_x(uint8_t op) {
  static const std::set<std::string> kX = {"LDX", "LDY", "STX", "STY", "CPX", "CPY", "INX", "INY", "DEX",
                                           "DEY", "PHX", "PHY", "PLX", "PLY", "TAX", "TAY", "TSX", "TXY",
                                           "TYX", "TXA", "TYA", "TXS", "REP", "SEP", "PLP", "XCE", "RTI", "PHP"};
  const Op65816Info& i = kOp65816Table[op];
  const std::string mode = i.mode;
  return kX.count(i.mnemonic) || i.len_adjust == kLenX || mode.find(",X") != std::string::npos ||
         mode.find(",Y") != std::string::npos || mode.find("Y") != std::string::npos;
}

// ---------------------------------------------------------------- forms

// How a form's flow goes (tools/recomp_forms.h, RecompShape).
struct FormSpec {
  uint8_t op;
  bool m16, x16;
  bool interrupt;  // an interrupt routine: the modes it is entered in
  bool own;        // the body keeps its own record
  RecompShape shape;
  int imm = -1;       // the immediate, or -1
  bool live = false;  // entered at every width, the block's instructions at the live ones (.live_widths)
};

std::string width_name(bool m16, bool x16) { return std::string("m") + (m16 ? "0" : "1") + "x" + (x16 ? "0" : "1"); }

const char* shape_name(RecompShape s) {
  switch (s) {
    case RecompShape::kPlain: return "";
    case RecompShape::kOut: return "_out";
    case RecompShape::kOutCross: return "_outPage";
    case RecompShape::kIn: return "_in";
    case RecompShape::kRow: return "_row";
    case RecompShape::kTail: return "_tail";
    case RecompShape::kPointer: return "_ptr";
    case RecompShape::kCallOwn: return "_own";
    case RecompShape::kCallRow: return "_row";
    case RecompShape::kCallNone: return "_none";
    case RecompShape::kCallPointer: return "_ptr";
    case RecompShape::kReturn: return "";
    case RecompShape::kSequence: return "";
  }
  return "";
}

std::string form_name(const FormSpec& f) {
  const Op65816Info& i = kOp65816Table[f.op];
  std::string n = std::string(i.mnemonic) + "_" + mode_of(f.op)->name;
  if (f.imm >= 0) {
    n += '_';
    n += hex(uint32_t(f.imm), op65816_length(f.op, !f.m16, !f.x16) == 3 ? 4 : 2);
  }
  n += shape_name(f.shape);
  n += '_';
  n += width_name(f.m16, f.x16);
  n += f.interrupt ? "_irq" : f.own ? "_loop" : "_call";
  if (f.live) n += "_live";
  return n;
}

// The immediates a form is written with: the edges of the width's range
// and a value of mixed bits. REP and SEP take the masks the listings use
// and the edges.
std::vector<int> immediates(uint8_t op, bool m16, bool x16) {
  const Op65816Info& i = kOp65816Table[op];
  const std::string mn = i.mnemonic;
  if (mn == "REP" || mn == "SEP") return {0x00, 0x08, 0x10, 0x20, 0x30, 0xC3, 0xCF, 0xFF};
  const bool wide = (i.len_adjust == kLenM && m16) || (i.len_adjust == kLenX && x16);
  if (wide) return {0x0000, 0x0001, 0x7FFF, 0x8000, 0xA55A, 0xFFFF};
  return {0x00, 0x01, 0x7F, 0x80, 0xFF};
}

// The flow shapes of an opcode.
std::vector<RecompShape> shapes(uint8_t op) {
  const Op65816Info& i = kOp65816Table[op];
  const std::string mn = i.mnemonic, mode = i.mode;
  using S = RecompShape;
  if (mode == "relative" && mn != "BRA")
    return {S::kOut, S::kOutCross, S::kIn, S::kRow, S::kTail};
  if (mn == "BRA") return {S::kOut, S::kOutCross, S::kIn, S::kRow};
  if (mn == "BRL" || (mn == "JMP" && mode == "abs")) return {S::kOut, S::kIn, S::kRow, S::kTail};
  if (mn == "JML" && mode == "long") return {S::kOut, S::kRow};
  if ((mn == "JMP" || mn == "JML") && mode != "abs" && mode != "long") return {S::kPointer};
  if (mn == "JSR" && mode == "abs") return {S::kCallOwn, S::kCallRow, S::kCallNone};
  if (mn == "JSL") return {S::kCallRow, S::kCallNone};
  if (mn == "JSR") return {S::kCallPointer};
  if (mn == "RTS" || mn == "RTL" || mn == "RTI") return {S::kReturn};
  return {S::kPlain};
}

// ---------------------------------------------------------------- listings

// One listing being written: its text and where its next segment goes.
// A segment (.org) starts only where the bytes do not go on from the last
// ones: a listing holds at most 255.
struct Listing {
  std::ostringstream text;
  uint32_t cursor = 0;
  uint32_t laid = 0xFFFFFFFF;  // where the last segment's bytes end
  int segments = 0;
  void org(uint32_t addr24, bool m16, bool x16) {
    if (addr24 != laid) {
      text << "\n.org $" << hex(addr24, 6) << "\n";
      segments++;
    }
    text << "        " << (m16 ? ".a16" : ".a8") << "\n        " << (x16 ? ".i16" : ".i8") << "\n";
  }
  void ends_at(uint32_t addr24) { laid = addr24; }
  void line(const std::string& s) { text << s << "\n"; }
  void op(const std::string& s) { text << "        " << s << "\n"; }
};

struct RecordedForm {
  std::string name;
  FormSpec spec;
  uint32_t entry24;
  std::vector<uint8_t> bytes;  // the instruction's
  std::vector<uint32_t> stops;
  std::vector<uint32_t> targets;  // where a pointer may lead (kPointer, kCallPointer)
  int part;
};

// A part: its forms family, its rows family, the bytes it takes.
struct Part {
  int index;
  uint32_t bank;
  Listing forms, rows;
  std::ostringstream rows_tail;  // bytes after the rows family's last routine
  uint32_t row_cursor;           // where the shared rows go (high in the bank)
  uint32_t shared_row = 0, shared_row_end = 0, shared_callee = 0, no_row_callee = 0, own_callee = 0;
};

uint32_t far_row, far_row_end, far_callee, far_no_row, far_out;
constexpr uint32_t kFarBank = 0x30;

// The instruction's text and its bytes' count.
struct Instruction {
  std::string text;
  int size;
};

Instruction instruction(const FormSpec& f, uint32_t at, uint32_t target) {
  const Op65816Info& i = kOp65816Table[f.op];
  const Mode* mode = mode_of(f.op);
  const std::string mn = lower(i.mnemonic), table = i.mode;
  const int size = op65816_length(f.op, !f.m16, !f.x16);
  std::string t = mn;
  if (table == "relative" || table == "relative long" || (mn == "jmp" && table == "abs") ||
      (mn == "jsr" && table == "abs"))
    t += " $" + hex(target & 0xFFFF, 4);
  else if (mn == "jml" && table == "long")
    t += " $" + hex(target, 6);
  else if (mn == "jsl")
    t += " $" + hex(target, 6);
  else if (table == "stack (relative long)")
    t += " $" + hex((at + 3 + 0x1000) & 0xFFFF, 4);  // PER: an address 4 KB on
  else if (std::string(mode->operand) == "#")
    t += " #$" + hex(uint32_t(f.imm), size == 3 ? 4 : 2);
  else if (*mode->operand)
    t += std::string(" ") + mode->operand;
  return {t, size};
}

// The bytes of an instruction as the assembler lays them (for the vector
// tool's match): opcode, then the operand little-endian.
std::vector<uint8_t> instruction_bytes(const FormSpec& f, uint32_t at, uint32_t target) {
  const Op65816Info& i = kOp65816Table[f.op];
  const std::string table = i.mode, mn = i.mnemonic;
  const int size = op65816_length(f.op, !f.m16, !f.x16);
  uint32_t v = 0;
  if (table == "relative") v = uint8_t(target - (at + 2));
  else if (table == "relative long") v = uint16_t(target - (at + 3));
  else if (table == "stack (relative long)") v = 0x1000;
  else if ((mn == "JMP" && table == "abs") || (mn == "JSR" && table == "abs")) v = target & 0xFFFF;
  else if ((mn == "JML" && table == "long") || mn == "JSL") v = target;
  else if (f.imm >= 0) v = uint32_t(f.imm);
  else if (table == "block move") v = 0x7E7F;  // destination, source
  else if (table == "immediate (reserved signature byte)") v = 0x42;
  else if (table.find("long") != std::string::npos) v = 0x7EFFF8;
  else if (table.find("sr,S") != std::string::npos) v = 0x03;
  else if (table.find("abs") != std::string::npos || table == "stack (abs)") v = 0x1FF8;
  else if (table.find("dp") != std::string::npos) v = 0xF8;
  std::vector<uint8_t> b{f.op};
  for (int k = 1; k < size; k++) b.push_back(uint8_t(v >> (8 * (k - 1))));
  return b;
}

// Writes one form into its part. Returns false when the bank is full.
bool lay_form(Part& p, const FormSpec& f, std::vector<RecordedForm>& out) {
  const std::string name = form_name(f);
  const Op65816Info& i = kOp65816Table[f.op];
  const std::string mn = i.mnemonic;
  Listing& L = p.forms;
  const bool relative = std::string(i.mode) == "relative";
  uint32_t at = L.cursor;
  // A branch whose target crosses into the next page: the instruction after
  // it at $xxF0, the target $20 further on.
  if (f.shape == RecompShape::kOutCross) {
    const uint32_t start = (at & 0xFFFF00) | (0xF0 - uint32_t(op65816_length(f.op, !f.m16, !f.x16)));
    at = start >= at ? start : start + 0x100;
  }
  const int size = op65816_length(f.op, !f.m16, !f.x16);
  const uint32_t next = at + uint32_t(size);
  RecordedForm r{name, f, at, {}, {}, {}, p.index};
  auto label = [&](const std::string& l) { L.line(name + l + ":"); };
  auto stretch = [&](const std::string& l) {
    L.line(".interpreter \"the form ends here\"");
    label(l);
    L.op("stp");
  };
  const char* mx = f.m16 ? (f.x16 ? "m0x0" : "m0x1") : (f.x16 ? "m1x0" : "m1x1");
  L.org(at, f.m16, f.x16);
  L.line(".routine " + name + " " + (f.live ? "any" : mx) + (f.interrupt ? " one interrupt" : " fastrom call"));
  // Entered at every width: the block runs at the live widths and is
  // charged at them.
  if (f.live) L.line(".live_widths mx \"entered at every width\"");
  uint32_t end = next;  // past the form's bytes
  uint32_t target = 0;
  using S = RecompShape;
  switch (f.shape) {
    case S::kSequence:  // laid by lay_sequence
      return false;
    case S::kPlain:
    case S::kReturn:
      label("");
      L.op(instruction(f, at, 0).text);
      if (f.shape == S::kPlain) {
        stretch("_E");
        r.stops.push_back(next);
        end = next + 1;
      } else {
        r.stops.push_back(kRecompSentinel);
      }
      break;
    case S::kOut:
    case S::kOutCross: {
      // conditional: N (not taken) and T (taken), both stretches; BRA, BRL,
      // JMP, JML: T alone
      const bool conditional = relative && mn != "BRA";
      const uint32_t t = f.shape == S::kOutCross ? next + 0x20 : next + (conditional ? 1 : 0);
      if (mn == "JML") target = far_out;
      else target = t;
      label("");
      L.op(instruction(f, at, target).text);
      if (conditional) {
        stretch("_N");
        r.stops.push_back(next);
      }
      if (mn != "JML") {
        if (f.shape == S::kOutCross) {
          // The bytes between, the interpreter's too.
          if (!conditional) {
            L.line(".interpreter \"the form ends here\"");
            label("_Gap");
          }
          for (uint32_t k = next + (conditional ? 1 : 0); k < t; k++) L.op(".byte $DB");
        }
        stretch("_T");
        end = t + 1;
      } else {
        end = next;
      }
      r.stops.push_back(target);
      break;
    }
    case S::kIn: {
      const bool conditional = relative && mn != "BRA";
      const uint32_t block = next + (conditional ? 1 : 0);
      label("");
      L.op(instruction(f, at, block).text);
      if (conditional) {
        stretch("_N");
        r.stops.push_back(next);
      }
      label("_B");
      L.op("nop");
      stretch("_E");
      r.stops.push_back(block + 1);
      end = block + 2;
      break;
    }
    case S::kRow:
    case S::kTail: {
      // The row (a routine of the rows family) or a stretch of bytes no
      // routine holds, right after the form: within a branch's reach.
      const bool conditional = relative && mn != "BRA";
      if (mn == "JML") {
        target = far_row;
        r.stops.push_back(far_row_end);
      } else {
        target = next + (conditional ? 1 : 0);
      }
      label("");
      L.op(instruction(f, at, target).text);
      if (conditional) {
        stretch("_N");
        r.stops.push_back(next);
      }
      if (mn != "JML") {
        if (f.shape == S::kRow) {
          p.rows.org(target, f.m16, f.x16);
          p.rows.line(".routine " + name + "_R any one call");
          p.rows.line(name + "_R:");
          p.rows.op("nop");
          p.rows.line(".interpreter \"the form ends here\"");
          p.rows.line(name + "_RE:");
          p.rows.op("stp");
          p.rows.ends_at(target + 2);
          r.stops.push_back(target + 1);
          end = target + 2;
        } else {
          // Bytes no routine holds: the flow goes on there through the
          // dispatch table, in the interpreter.
          p.rows_tail << "\n.org $" << hex(target, 6) << "\n" << name << "_Tail:\n        stp\n";
          r.stops.push_back(target);
          end = target + 1;
        }
      }
      break;
    }
    case S::kPointer: {
      // Where the pointer the state lays may lead: a row of this body (its
      // block _B), the shared row of the rows family, a stretch out of the
      // body; JML [abs] also the far row.
      label("");
      L.op(instruction(f, at, 0).text);
      L.line(".entry " + name + "_B");
      label("_B");
      L.op("nop");
      stretch("_E");
      stretch("_X");
      r.targets = {next, p.shared_row, next + 2};
      r.stops = {next + 1, p.shared_row_end, next + 2};
      if (mn == "JML") {
        r.targets.push_back(far_row);
        r.stops.push_back(far_row_end);
      }
      end = next + 3;
      break;
    }
    case S::kCallOwn:
    case S::kCallRow:
    case S::kCallNone: {
      if (mn == "JSL") target = f.shape == S::kCallRow ? far_callee : far_no_row;
      else if (f.shape == S::kCallOwn) target = p.own_callee;
      else if (f.shape == S::kCallRow) target = p.shared_callee;
      else target = p.no_row_callee;
      label("");
      L.op(instruction(f, at, target).text);
      stretch("_E");
      r.stops.push_back(next);
      end = next + 1;
      break;
    }
    case S::kCallPointer: {
      label("");
      L.op(instruction(f, at, 0).text);
      stretch("_E");
      r.targets = {p.own_callee, p.shared_callee, p.no_row_callee};
      r.stops.push_back(next);
      end = next + 1;
      break;
    }
  }
  // Where this listing's bytes stop: before the row or bytes another
  // listing lays right after the form.
  const bool beside = (f.shape == S::kRow || f.shape == S::kTail) && mn != "JML";
  L.ends_at(beside ? target : end);
  if (f.own) {
    // A jump back to the start that the flow never takes: the body keeps
    // its own record (a loop), as every body with a loop does.
    L.org(end, f.m16, f.x16);
    label("_L");
    L.op("bra " + name);
    end += 2;
    L.ends_at(end);
  }
  r.bytes = instruction_bytes(f, at, target);
  L.cursor = end;
  // Keep the cursor where the rows placed right after the form end too.
  if ((L.cursor & 0xFFFF) >= p.row_cursor - 0x40) return false;
  out.push_back(r);
  return true;
}

// ---------------------------------------------------------------- flag sequences

// Instructions whose flags a later instruction reads across others that set
// other flags (a branch, ADC, ROR, PHP at the end), or sets again: the body
// computes only the flags a later instruction reads (the recompiler's dead
// flags), and a flag it wrongly leaves out shows in the branch taken or the
// value. `across` puts a jump and a block start after that step; `falls`
// (bit k: after step k) block starts the flow falls into (a block with no
// access before one is charged with it: a register access after the label
// shows whether the clocks stayed as two headers leave them, two in a row
// whether each block is charged once).
struct Step {
  uint8_t op;
  int imm = -1;
};
struct Sequence {
  const char* name;
  std::vector<Step> steps;
  int across = -1;
  unsigned falls = 0;
};
const Sequence kSequences[] = {
    {"CarryPastLda", {{0x69, 0x80}, {0xA5}, {0xB0}}},         // adc #; lda dp; bcs
    {"CarryPastLdx", {{0xC5}, {0xA6}, {0x90}}},               // cmp dp; ldx dp; bcc
    {"CarryPastInx", {{0x0A}, {0xE8}, {0xB0}}},               // asl a; inx; bcs
    {"CarryPastTax", {{0x46}, {0xAA}, {0xB0}}},               // lsr dp; tax; bcs
    {"CarryPastBit", {{0xC9, 0x40}, {0x24}, {0x90}}},         // cmp #; bit dp; bcc
    {"CarryIntoRor", {{0x26}, {0x6A}, {0xB0}}},               // rol dp; ror a; bcs
    {"CarryAcrossAJump", {{0x65}, {0xA5}, {0xB0}}, 0},        // adc dp; bra; lda dp; bcs
    {"ZeroPastClc", {{0xA5}, {0x18}, {0xD0}}},                // lda dp; clc; bne
    {"ZeroPastSec", {{0x29, 0x0F}, {0x38}, {0xF0}}},          // and #; sec; beq
    {"ZeroPastClv", {{0xCA}, {0xB8}, {0xD0}}},                // dex; clv; bne
    {"ZeroPastSta", {{0xC5}, {0x85}, {0xF0}}},                // cmp dp; sta dp; beq
    {"ZeroOfTrb", {{0x14}, {0x18}, {0xF0}}},                  // trb dp; clc; beq
    {"NegativePastSta", {{0xA5}, {0x85}, {0x30}}},            // lda dp; sta dp; bmi
    {"NegativeOfBit", {{0x24}, {0x18}, {0x10}}},              // bit dp; clc; bpl
    {"NegativePastSec", {{0x88}, {0x38}, {0x30}}},            // dey; sec; bmi
    {"NegativeAcrossAJump", {{0x05}, {0x18}, {0x30}}, 1},     // ora dp; clc; bra; bmi
    {"OverflowPastLda", {{0x65}, {0xA5}, {0x70}}},            // adc dp; lda dp; bvs
    {"OverflowOfBitPastLdx", {{0x24}, {0xA6}, {0x50}}},       // bit dp; ldx dp; bvc
    {"OverflowPastAnd", {{0xE9, 0x40}, {0x25}, {0x70}}},      // sbc #; and dp; bvs
    {"OverflowPastCmp", {{0x65}, {0xC5}, {0x70}}},            // adc dp; cmp dp; bvs
    {"EveryFlagIntoPhp", {{0x65}, {0xA5}, {0x08}}},           // adc dp; lda dp; php
    {"FlagsSetAgain", {{0x65}, {0xA5}, {0xA6}, {0xC9, 0x20}}},  // adc; lda; ldx; cmp #
    {"ZeroFallingIntoABlock", {{0xCA}, {0xE8}, {0xD0}}, -1, 1},          // dex; | inx; bne
    {"ZeroFallingTwice", {{0xCA}, {0xE8}, {0xD0}}, -1, 3},               // dex; | inx; | bne
    {"CarryFallingIntoARead", {{0x0A}, {0xAA}, {0xBD}, {0xB0}}, -1, 2},  // asl a; tax; | lda abs,x; bcs
    {"FallingIntoAStore", {{0xC8}, {0x99}, {0xA5}}, -1, 1},              // iny; | sta abs,y; lda dp
    // The branch right after the operation that sets its flag: the flag held
    // for it as a value.
    {"ZeroHeldByDex", {{0xCA}, {0xD0}}},          // dex; bne
    {"ZeroHeldByCpx", {{0xE0, 0x10}, {0xF0}}},    // cpx #; beq
    {"ZeroHeldByTrb", {{0x14}, {0xF0}}},          // trb dp; beq
    {"CarryHeldByCmp", {{0xC5}, {0x90}}},         // cmp dp; bcc
    {"CarryHeldByRor", {{0x66}, {0xB0}}},         // ror dp; bcs
    {"NegativeHeldByLda", {{0xA5}, {0x30}}},      // lda dp; bmi
    {"NegativeHeldByPla", {{0x68}, {0x10}}},      // pla; bpl
    {"OverflowHeldByBit", {{0x24}, {0x70}}},      // bit dp; bvs
    {"OverflowNotHeldByAdc", {{0x65}, {0x50}}},   // adc dp; bvc
    // Absolute operands in the bank a PLB just set, which the body holds
    // from there on: the pulled byte's, a pushed immediate's, and a store
    // after a read in the bank held before.
    {"AbsAfterPlb", {{0xAB}, {0xAD}}},                        // plb; lda abs
    {"AbsAcrossPlb", {{0xAD}, {0xAB}, {0x8D}}},               // lda abs; plb; sta abs
    {"AbsAfterPushedBank", {{0xA9, 0x7E}, {0x48}, {0xAB}, {0xEE}}},  // lda #; pha; plb; inc abs
};

bool lay_sequence(Part& p, const Sequence& q, bool m16, bool x16, std::vector<RecordedForm>& out) {
  Listing& L = p.forms;
  const std::string name = std::string("Seq_") + q.name + "_" + width_name(m16, x16) + "_call";
  const uint32_t at = L.cursor;
  L.org(at, m16, x16);
  L.line(".routine " + name + " " + width_name(m16, x16) + " fastrom call");
  L.line(name + ":");
  RecordedForm r{name, FormSpec{q.steps.front().op, m16, x16, false, false, RecompShape::kSequence}, at, {}, {}, {},
                 p.index};
  uint32_t pc = at;
  for (size_t k = 0; k < q.steps.size(); k++) {
    FormSpec f{q.steps[k].op, m16, x16, false, false, RecompShape::kPlain, q.steps[k].imm};
    const int size = op65816_length(f.op, !m16, !x16);
    const bool last = k + 1 == q.steps.size();
    const bool branch = std::string(kOp65816Table[f.op].mode) == "relative";
    if (branch) {
      // not taken: a stretch; taken: the next
      L.op(instruction(f, pc, pc + uint32_t(size) + 1).text);
      pc += uint32_t(size);
      L.line(".interpreter \"the form ends here\"");
      L.line(name + "_N:");
      L.op("stp");
      L.line(".interpreter \"the form ends here\"");
      L.line(name + "_T:");
      L.op("stp");
      r.stops = {pc, pc + 1};
      pc += 2;
      break;
    }
    L.op(instruction(f, pc, 0).text);
    pc += uint32_t(size);
    if (int(k) == q.across) {
      L.op("bra " + name + "_B");
      pc += 2;
      L.line(name + "_B:");
    }
    if (q.falls >> k & 1) L.line(name + "_F" + std::to_string(k) + ":");
    if (last) {
      L.line(".interpreter \"the form ends here\"");
      L.line(name + "_E:");
      L.op("stp");
      r.stops = {pc};
      pc += 1;
    }
  }
  r.bytes = {q.steps.front().op};
  L.cursor = pc;
  L.ends_at(pc);
  if ((L.cursor & 0xFFFF) >= p.row_cursor - 0x40) return false;
  out.push_back(r);
  return true;
}

// ---------------------------------------------------------------- copy loops

// A loop form's head: the routine at the cursor at widths m16/x16, and its
// label. The form's address.
uint32_t begin_loop_form(Listing& L, const std::string& name, bool m16, bool x16) {
  const uint32_t at = L.cursor;
  L.org(at, m16, x16);
  L.line(".routine " + name + " " + width_name(m16, x16) + " fastrom call");
  L.line(name + ":");
  return at;
}
// A loop form's tail: the interpreter's stretch behind it, its STP at
// `end`, and the form (`spec`, its one instruction spec.op) recorded from
// `at` with its one stop at `end`. False, recording nothing, where the part
// has no room left before its rows.
bool end_loop_form(Part& p, std::vector<RecordedForm>& out, const std::string& name, uint32_t at, uint32_t end,
                   const FormSpec& spec) {
  Listing& L = p.forms;
  L.line(".interpreter \"the form ends here\"");
  L.line(name + "_E:");
  L.op("stp");
  L.cursor = end + 1;
  L.ends_at(end + 1);
  if ((L.cursor & 0xFFFF) >= p.row_cursor - 0x40) return false;
  out.push_back(RecordedForm{name, spec, at, {spec.op}, {end}, {}, p.index});
  return true;
}

// The word copy loop the recompiler runs a stretch of in one go
// (Routine::copy_loop): LDA (s),Y or LDA [s],Y; STA (d),Y; INY; INY; DEX;
// BNE back, at 16-bit widths, its pointers at $10 and $20, then a stretch.
// Its states (recomp_forms_test.cpp, RecompCopyLoop) lay the pointers and
// the count.
bool lay_copy_loop(Part& p, bool long_source, std::vector<RecordedForm>& out) {
  Listing& L = p.forms;
  const std::string name = std::string("Loop_Copy") + (long_source ? "IndLongY" : "IndY") + "_m0x0_call";
  const uint32_t at = begin_loop_form(L, name, true, true);
  L.op(long_source ? "lda [$10],y" : "lda ($10),y");
  L.op("sta ($20),y");
  L.op("iny");
  L.op("iny");
  L.op("dex");
  L.op("bne " + name);
  const uint32_t end = at + 9;
  return end_loop_form(p, out, name, at, end, FormSpec{uint8_t(long_source ? 0xB7 : 0xB1), true, true, false, true, RecompShape::kSequence});
}

// The byte fill loop the recompiler stores a stretch of in one go
// (kit_fill_loop): STA $FFF0,Y; DEY; BPL back, at an 8-bit accumulator and
// either index width, then a stretch: the operand's high offset lets Y
// carry the stores into the next bank. Its states (recomp_forms_test.cpp,
// RecompFillLoop) lay DB, Y and A.
bool lay_fill_loop(Part& p, bool x16, std::vector<RecordedForm>& out) {
  Listing& L = p.forms;
  const std::string name = std::string("Loop_FillAbsY_") + width_name(false, x16) + "_call";
  const uint32_t at = begin_loop_form(L, name, false, x16);
  L.op("sta $FFF0,y");
  L.op("dey");
  L.op("bpl " + name);
  const uint32_t end = at + 6;
  return end_loop_form(p, out, name, at, end, FormSpec{0x99, false, x16, false, true, RecompShape::kSequence});
}

// The save-RAM fill the recompiler stores a stretch of in one go
// (kit_sram_fill_loop): TYX; STA $700FF0,X; DEY; BPL back, at an 8-bit
// accumulator and either index width, then a stretch: the operand lies
// 16 bytes below a 4 KiB page of save RAM, and a 16-bit X carries the
// stores out of the window. Its states (recomp_forms_test.cpp,
// RecompSramFillLoop) lay Y, A and the board.
bool lay_sram_fill_loop(Part& p, bool x16, std::vector<RecordedForm>& out) {
  Listing& L = p.forms;
  const std::string name = std::string("Loop_FillSramLongX_") + width_name(false, x16) + "_call";
  const uint32_t at = begin_loop_form(L, name, false, x16);
  L.op("tyx");
  L.op("sta $700FF0,x");
  L.op("dey");
  L.op("bpl " + name);
  const uint32_t end = at + 8;
  return end_loop_form(p, out, name, at, end, FormSpec{0xBB, false, x16, false, true, RecompShape::kSequence});
}

// The byte copy loop the recompiler runs a stretch of in one go
// (kit_byte_copy_loop): LDA $80F0,Y; STA $0400,Y; DEY; BPL back, at an
// 8-bit accumulator and either index width, then a stretch: with DB $00
// from ROM into the low-RAM mirror, with DB $7E or $7F from work RAM into
// work RAM. Its states (recomp_forms_test.cpp, RecompByteCopyLoop) lay DB,
// Y and the bytes.
bool lay_byte_copy_loop(Part& p, bool x16, std::vector<RecordedForm>& out) {
  Listing& L = p.forms;
  const std::string name = std::string("Loop_CopyAbsY_") + width_name(false, x16) + "_call";
  const uint32_t at = begin_loop_form(L, name, false, x16);
  L.op("lda $80F0,y");
  L.op("sta $0400,y");
  L.op("dey");
  L.op("bpl " + name);
  const uint32_t end = at + 9;
  return end_loop_form(p, out, name, at, end, FormSpec{0xB9, false, x16, false, true, RecompShape::kSequence});
}

// A loop that reads through the long pointer at $10 again and again (the
// pointer's local, kit::KitLongPointerSeen): LDA [$10],Y; INY; EOR [$10],Y;
// ADC $20; STA $20; INY; DEX; BEQ out; CPX $22; BNE back; and where X meets
// $22 the word at $24 stored over the pointer's high byte and bank (LDA $24;
// STA $11), then back; out of the loop one more read through the pointer
// (ORA [$10],Y), which takes the same local. Its states
// (recomp_forms_test.cpp, RecompSeenLoop) lay the pointer, the count and
// the rewrite.
bool lay_seen_loop(Part& p, bool m16, std::vector<RecordedForm>& out) {
  Listing& L = p.forms;
  const std::string name = std::string("Loop_SeenIndLongY_") + width_name(m16, true) + "_call";
  const uint32_t at = begin_loop_form(L, name, m16, true);
  L.op("lda [$10],y");
  L.op("iny");
  L.op("eor [$10],y");
  L.op("adc $20");
  L.op("sta $20");
  L.op("iny");
  L.op("dex");
  L.op("beq " + name + "_X");
  L.line(name + "_C:");
  L.op("cpx $22");
  L.op("bne " + name);
  L.line(name + "_R:");
  L.op("lda $24");
  L.op("sta $11");
  L.op("bra " + name);
  L.line(name + "_X:");
  L.op("ora [$10],y");
  const uint32_t end = at + 25;
  return end_loop_form(p, out, name, at, end, FormSpec{0xB7, m16, true, false, true, RecompShape::kSequence});
}

// The table search native code runs in registers (kit_table_search): BRA
// to the search, INY; INY (the way back), TXA; AND [$10],Y; INY; INY; CMP
// [$10],Y; BNE back, then INX where an entry matched, at 16-bit widths;
// `absolute`: AND $1000,Y and CMP $1000,Y (kit_table_search_abs).
// Its states (recomp_forms_test.cpp, RecompTableSearch) lay the pointer
// (or DB), X, Y and the entries.
bool lay_table_search(Part& p, bool absolute, std::vector<RecordedForm>& out) {
  Listing& L = p.forms;
  const std::string name = absolute ? "Loop_TableSearchAbsY_m0x0_call" : "Loop_TableSearch_m0x0_call";
  const std::string operand = absolute ? "$1000,y" : "[$10],y";
  const uint32_t at = begin_loop_form(L, name, true, true);
  L.op("bra " + name + "_T");
  L.line(name + "_N:");
  L.op("iny");
  L.op("iny");
  L.line(name + "_T:");
  L.op("txa");
  L.op("and " + operand);
  L.op("iny");
  L.op("iny");
  L.op("cmp " + operand);
  L.op("bne " + name + "_N");
  L.line(name + "_F:");
  L.op("inx");
  const uint32_t end = at + (absolute ? 16 : 14);
  const uint8_t op = absolute ? 0x39 : 0x37;
  return end_loop_form(p, out, name, at, end, FormSpec{op, true, true, false, true, RecompShape::kSequence});
}

// The bit shift loop's four blocks on the word at $10 (LSR A; ROR $10;
// DEY; BEQ out - DEX; BEQ refill - the same shift - DEX; BNE `back`), the
// form's labels _D (out) and _R (refill) laid by the caller.
void lay_bit_shift_blocks(Listing& L, const std::string& name, const std::string& back) {
  L.op("lsr a");
  L.op("ror $10");
  L.op("dey");
  L.op("beq " + name + "_D");
  L.line(name + "_C:");
  L.op("dex");
  L.op("beq " + name + "_R");
  L.line(name + "_S2:");
  L.op("lsr a");
  L.op("ror $10");
  L.op("dey");
  L.op("beq " + name + "_D");
  L.line(name + "_C2:");
  L.op("dex");
  L.op("bne " + back);
}

// The bit shift loop native code counts in one run (kit_bit_shift_loop):
// LSR A; ROR $10; DEY; BEQ out - DEX; BEQ refill - the same shift - DEX;
// BNE back, at 16-bit widths; the refill ROL $12 falls into the out ROL
// $14, both reading the last rotate's carry. Its states
// (recomp_forms_test.cpp, RecompBitShift) lay A, X, Y and the word at $10.
bool lay_bit_shift(Part& p, std::vector<RecordedForm>& out) {
  Listing& L = p.forms;
  const std::string name = "Loop_BitShift_m0x0_call";
  const uint32_t at = begin_loop_form(L, name, true, true);
  lay_bit_shift_blocks(L, name, name);
  L.line(name + "_R:");
  L.op("rol $12");
  L.line(name + "_D:");
  L.op("rol $14");
  const uint32_t end = at + 22;
  return end_loop_form(p, out, name, at, end, FormSpec{0x66, true, true, false, true, RecompShape::kSequence});
}

// The bit read's head, as the game's reader has it: AND $10; PHA; LDA $12;
// LDX $14; BEQ to the refill (label _R, laid next) in front of the bit
// shift loop on $10 (from _S).
void lay_bit_read_head(Listing& L, const std::string& name) {
  L.op("nop");
  L.op("and $10");
  L.op("pha");
  L.op("lda $12");
  L.op("ldx $14");
  L.op("beq " + name + "_R");
  L.line(name + "_S:");
  lay_bit_shift_blocks(L, name, name + "_S");
  L.line(name + "_R:");
}
// Its tail where Y counts out (_D): DEX; STX $14; STA $12; PLA; RTS.
void lay_bit_read_tail(Listing& L, const std::string& name) {
  L.line(name + "_D:");
  L.op("dex");
  L.op("stx $14");
  L.op("sta $12");
  L.op("pla");
  L.op("rts");
}

// The whole bit read native code makes in one step (kit_bit_read): AND
// $10; PHA; LDA $12; LDX $14; BEQ refill in front of the bit shift loop
// on $10, and DEX; STX $14; STA $12; PLA; RTS where Y counts out, at
// 16-bit widths; the refill ROL $16 falls into it. Its states
// (recomp_forms_test.cpp, RecompBitRead) lay A, Y, the words at $10, $12
// and $14 and the caller's frame (entered as a callee).
bool lay_bit_read(Part& p, std::vector<RecordedForm>& out) {
  Listing& L = p.forms;
  const std::string name = "Loop_BitRead_m0x0_call";
  const uint32_t at = begin_loop_form(L, name, true, true);
  lay_bit_read_head(L, name);
  L.op("rol $16");
  lay_bit_read_tail(L, name);
  const uint32_t end = at + 37;
  return end_loop_form(p, out, name, at, end, FormSpec{0x66, true, true, false, true, RecompShape::kSequence});
}

// The same read with its refill (kit_bit_read with KitBitRefill): CLC;
// LDA $16; ADC #2; BCC on (the bank's INC $18 after it); on: STA $16; JSR
// the fetch; LDX #$10; BRA back to the loop, the fetch LDA [$16]; INC $16;
// BNE restore; INC $18; restore: DEC $16; RTS laid behind the form's stop.
// Its states (recomp_forms_test.cpp, RecompBitRefill) lay A, Y, the words
// at $10, $12, $14, the pointer at $16 and the caller's frame.
bool lay_bit_refill(Part& p, std::vector<RecordedForm>& out) {
  Listing& L = p.forms;
  const std::string name = "Loop_BitRefill_m0x0_call";
  const uint32_t at = begin_loop_form(L, name, true, true);
  lay_bit_read_head(L, name);
  L.op("clc");
  L.op("lda $16");
  L.op("adc #$0002");
  L.op("bcc " + name + "_A");
  L.line(name + "_B:");
  L.op("ora #$8000");
  L.op("inc $18");
  L.line(name + "_A:");
  L.op("sta $16");
  L.op("jsr " + name + "_F");
  L.line(name + "_W:");
  L.op("ldx #$0010");
  L.op("bra " + name + "_S");
  lay_bit_read_tail(L, name);
  const uint32_t end = at + 58;
  if (!end_loop_form(p, out, name, at, end, FormSpec{0x66, true, true, false, true, RecompShape::kSequence}))
    return false;
  const uint32_t fetch = L.cursor;
  L.org(fetch, true, true);
  L.line(".routine " + name + "_Fetch m0x0 fastrom call");
  L.line(name + "_F:");
  L.op("lda [$16]");
  L.op("inc $16");
  L.op("bne " + name + "_FR");
  L.line(name + "_FS:");
  L.op("inc $18");
  L.line(name + "_FR:");
  L.op("dec $16");
  L.op("rts");
  L.cursor = fetch + 11;
  L.ends_at(L.cursor);
  return (L.cursor & 0xFFFF) < p.row_cursor - 0x40;
}

// The left shift loop native code runs in one step (kit_shift_left_loop):
// ASL A; ROL $10; DEY; BNE back, then INX, at 16-bit widths. Its states
// (recomp_forms_test.cpp, RecompShiftLeft) lay A, Y and the word at $10.
bool lay_shift_left(Part& p, std::vector<RecordedForm>& out) {
  Listing& L = p.forms;
  const std::string name = "Loop_ShiftLeft_m0x0_call";
  const uint32_t at = begin_loop_form(L, name, true, true);
  L.op("asl a");
  L.op("rol $10");
  L.op("dey");
  L.op("bne " + name);
  L.line(name + "_F:");
  L.op("inx");
  const uint32_t end = at + 7;
  return end_loop_form(p, out, name, at, end, FormSpec{0x26, true, true, false, true, RecompShape::kSequence});
}

// The routines every part's calls and jumps share: written high in the bank.
void lay_shared(Part& p) {
  const uint32_t b = p.bank << 16;
  uint32_t at = b | 0xF000;
  p.row_cursor = 0xF000;
  // The rows family's shared row (nop, then a stretch) and callee (rts).
  p.shared_row = at;
  p.shared_row_end = at + 1;
  p.rows.org(at, false, false);
  p.rows.line(".routine RecompRows" + std::to_string(p.index) + "_Row any one call");
  p.rows.line("RecompRows" + std::to_string(p.index) + "_Row:");
  p.rows.op("nop");
  p.rows.line(".interpreter \"the form ends here\"");
  p.rows.line("RecompRows" + std::to_string(p.index) + "_RowEnd:");
  p.rows.op("stp");
  at += 2;
  p.shared_callee = at;
  p.rows.line(".routine RecompRows" + std::to_string(p.index) + "_Callee any one call");
  p.rows.line("RecompRows" + std::to_string(p.index) + "_Callee:");
  p.rows.op("rts");
  at += 1;
  p.rows.ends_at(at);
  // A callee no routine holds: the interpreter runs it.
  p.no_row_callee = at;
  p.rows_tail << "\n.org $" << hex(at, 6) << "\nRecompRows" << p.index << "_NoRow:\n        rts\n";
  at += 1;
  // The forms family's own callee: a call of the same family enters its body
  // (taken into the caller's where it is small).
  p.own_callee = at;
  p.forms.org(at, false, false);
  p.forms.line(".routine RecompForms" + std::to_string(p.index) + "_Callee any one call");
  p.forms.line("RecompForms" + std::to_string(p.index) + "_Callee:");
  p.forms.op("rts");
  p.forms.ends_at(at + 1);
}

// Runs cyc_listing_gen on a listing of one form; empty when it is
// accepted, else its message.
std::string probe(const std::string& gen, const fs::path& dir, const FormSpec& f) {
  fs::create_directories(dir / "game" / "probe");
  Part p{0, 0x04, {}, {}, {}, 0};
  p.forms.text << ".family RecompProbe \"a probe\"\n";
  p.forms.cursor = 0x048000;
  lay_shared(p);
  std::vector<RecordedForm> out;
  FormSpec g = f;
  g.shape = shapes(f.op).front();
  lay_form(p, g, out);
  const fs::path asm_path = dir / "game" / "probe" / "probe.asm";
  {
    std::ofstream o(asm_path);
    o << p.forms.text.str() << "\n.end\n" << p.rows_tail.str();
  }
  const fs::path err = dir / "game" / "probe" / "probe.err";
  const std::string cmd = "\"" + gen + "\" \"" + asm_path.string() + "\" listing::probe \"" +
                          (dir / "game" / "probe" / "probe_listing.h").string() + "\" \"" +
                          (dir / "game" / "probe" / "probe.h").string() + "\" \"" +
                          (dir / "game" / "probe" / "probe.cpp").string() + "\" 2> \"" + err.string() + "\"";
  const int status = std::system(cmd.c_str());
  if (status == 0) return "";
  std::ifstream e(err);
  std::string message;
  std::getline(e, message);
  // "path:line: message": the message alone.
  const size_t colon = message.find(": ");
  if (colon != std::string::npos) message = message.substr(colon + 2);
  return message.empty() ? "refused (status " + std::to_string(status) + ")" : message;
}

std::string cpp_string(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: recomp_forms_gen <cyc_listing_gen> <out_dir> <parts>\n");
    return 2;
  }
  const std::string gen = argv[1];
  const fs::path dir = argv[2];
  const int parts = std::atoi(argv[3]);
  if (parts < 1 || parts > 32) {
    std::fprintf(stderr, "recomp_forms_gen: 1 to 32 parts\n");
    return 2;
  }

  // Which opcodes the recompiler takes.
  std::vector<std::pair<uint8_t, std::string>> refused;
  std::vector<uint8_t> accepted;
  for (int op = 0; op < 256; op++) {
    FormSpec f{uint8_t(op), false, false, false, false, RecompShape::kPlain};
    if (std::string(mode_of(uint8_t(op))->operand) == "#") f.imm = 0x12;
    const std::string why = probe(gen, dir / "probe", f);
    if (why.empty()) accepted.push_back(uint8_t(op));
    else refused.emplace_back(uint8_t(op), why);
  }
  fs::remove_all(dir / "probe");

  // The far bank: its rows, callees and stretches.
  Listing far;
  std::ostringstream far_tail;
  {
    const uint32_t b = kFarBank << 16 | 0x8000;
    far.org(b, false, false);
    far.line(".routine RecompFar_Row any one call");
    far.line("RecompFar_Row:");
    far.op("nop");
    far.line(".interpreter \"the form ends here\"");
    far.line("RecompFar_RowEnd:");
    far.op("stp");
    far.line(".routine RecompFar_Callee any one call");
    far.line("RecompFar_Callee:");
    far.op("rtl");
    far_row = b;
    far_row_end = b + 1;
    far_callee = b + 2;
    far_no_row = b + 3;
    far_out = b + 4;
    far_tail << "\n.org $" << hex(far_no_row, 6) << "\nRecompFar_NoRow:\n        rtl\nRecompFar_Out:\n        stp\n";
  }

  // Every form, spread over the parts by opcode.
  std::vector<Part> ps;
  for (int k = 0; k < parts; k++) {
    ps.push_back(Part{k, uint32_t(0x04 + k), {}, {}, {}, 0});
    Part& p = ps.back();
    p.forms.text << "; Generated by recomp_forms_gen: one routine per instruction form.\n.family RecompForms" << k
                 << " \"instruction forms " << k << "\"\n";
    p.rows.text << "; Generated by recomp_forms_gen: rows the forms of part " << k << " reach.\n.family RecompRows"
                << k << " \"rows of instruction forms " << k << "\"\n";
    p.forms.cursor = p.bank << 16 | 0x8000;
    lay_shared(p);
  }
  std::vector<RecordedForm> forms;
  for (uint8_t op : accepted) {
    Part& p = ps[op % parts];
    const bool m = uses_m(op), x = uses_x(op);
    // Every width where the work depends on both (or on none: the vector
    // files hold the implied instructions at every width); where it depends
    // on one, that one's two (the other alike).
    const std::string mode = kOp65816Table[op].mode;
    const bool every = (m && x) || mode == "implied" || mode == "accumulator" || mode == "stack";
    std::vector<std::pair<bool, bool>> widths;  // (m16, x16)
    for (int w = 0; w < 4; w++) {
      const bool m16 = w & 1, x16 = w & 2;
      if (every || m16 == x16) widths.emplace_back(m16, x16);
    }
    const std::vector<RecompShape> flows = shapes(op);
    for (const auto& [m16, x16] : widths)
      for (int variant = 0; variant < 3; variant++) {
        const bool interrupt = variant == 2, own = variant == 1;
        // A body that keeps its own record differs in where its fields live,
        // not in its flow or widths: its first flow at m = x, 8 and 16 bits.
        if (own && m16 != x16) continue;
        for (RecompShape shape : flows) {
          if (own && shape != flows.front()) continue;
          FormSpec f{op, m16, x16, interrupt, own, shape};
          std::vector<int> values{-1};
          if (std::string(mode_of(op)->operand) == "#") values = immediates(op, m16, x16);
          if (own) values.resize(1);
          for (int v : values) {
            f.imm = v;
            if (!lay_form(p, f, forms)) {
              std::fprintf(stderr, "recomp_forms_gen: bank $%02X is full\n", p.bank);
              return 1;
            }
          }
        }
      }
    // The same instruction reached at every width (a callee that comes back
    // with its own): written at 8-bit widths, run and charged at the live
    // ones. An operand as long as a width can be read one way only.
    if ((m || x) && !kOp65816Table[op].len_adjust && std::string(mode_of(op)->operand) != "#" &&
        flows.front() == RecompShape::kPlain) {
      FormSpec f{op, false, false, false, false, RecompShape::kPlain};
      f.live = true;
      if (!lay_form(p, f, forms)) {
        std::fprintf(stderr, "recomp_forms_gen: bank $%02X is full\n", p.bank);
        return 1;
      }
    }
  }

  // The flag sequences, at 8 and 16 bits, spread over the parts.
  for (size_t n = 0; n < sizeof kSequences / sizeof kSequences[0]; n++)
    for (const bool wide : {false, true}) {
      Part& p = ps[(n * 2 + wide) % size_t(parts)];
      if (!lay_sequence(p, kSequences[n], wide, wide, forms)) {
        std::fprintf(stderr, "recomp_forms_gen: bank $%02X is full\n", p.bank);
        return 1;
      }
    }

  // The copy loops.
  for (const bool long_source : {false, true})
    if (!lay_copy_loop(ps[long_source ? 1 : 0], long_source, forms)) {
      std::fprintf(stderr, "recomp_forms_gen: bank $%02X is full\n", ps[long_source ? 1 : 0].bank);
      return 1;
    }

  // The byte fill loops.
  for (const bool x16 : {false, true})
    if (!lay_fill_loop(ps[x16 ? 1 : 0], x16, forms)) {
      std::fprintf(stderr, "recomp_forms_gen: bank $%02X is full\n", ps[x16 ? 1 : 0].bank);
      return 1;
    }

  // The save-RAM fills.
  for (const bool x16 : {false, true})
    if (!lay_sram_fill_loop(ps[x16 ? 1 : 0], x16, forms)) {
      std::fprintf(stderr, "recomp_forms_gen: bank $%02X is full\n", ps[x16 ? 1 : 0].bank);
      return 1;
    }

  // The byte copy loops.
  for (const bool x16 : {false, true})
    if (!lay_byte_copy_loop(ps[x16 ? 1 : 0], x16, forms)) {
      std::fprintf(stderr, "recomp_forms_gen: bank $%02X is full\n", ps[x16 ? 1 : 0].bank);
      return 1;
    }

  // The loops that read through a long pointer again and again.
  for (const bool wide : {false, true})
    if (!lay_seen_loop(ps[wide ? 1 : 0], wide, forms)) {
      std::fprintf(stderr, "recomp_forms_gen: bank $%02X is full\n", ps[wide ? 1 : 0].bank);
      return 1;
    }

  // The table searches.
  for (const bool absolute : {false, true})
    if (!lay_table_search(ps[1], absolute, forms)) {
      std::fprintf(stderr, "recomp_forms_gen: bank $%02X is full\n", ps[1].bank);
      return 1;
    }

  // The bit shift loop.
  if (!lay_bit_shift(ps[1], forms)) {
    std::fprintf(stderr, "recomp_forms_gen: bank $%02X is full\n", ps[1].bank);
    return 1;
  }

  // The whole bit read.
  if (!lay_bit_read(ps[1], forms)) {
    std::fprintf(stderr, "recomp_forms_gen: bank $%02X is full\n", ps[1].bank);
    return 1;
  }

  // The whole bit read with its refill.
  if (!lay_bit_refill(ps[1], forms)) {
    std::fprintf(stderr, "recomp_forms_gen: bank $%02X is full\n", ps[1].bank);
    return 1;
  }

  // The left shift loop.
  if (!lay_shift_left(ps[1], forms)) {
    std::fprintf(stderr, "recomp_forms_gen: bank $%02X is full\n", ps[1].bank);
    return 1;
  }

  // The listings.
  bool ok = true;
  for (Part& p : ps) {
    ok &= write_if_changed(dir / "game" / "forms" / ("forms_" + std::to_string(p.index) + ".asm"), p.forms.text.str());
    ok &= write_if_changed(dir / "game" / "forms" / ("rows_" + std::to_string(p.index) + ".asm"),
                           p.rows.text.str() + "\n.end\n" + p.rows_tail.str());
  }
  ok &= write_if_changed(dir / "game" / "forms" / "far.asm",
                         "; Generated by recomp_forms_gen: the far bank's rows and stretches.\n"
                         ".family RecompFar \"far rows of instruction forms\"\n" +
                             far.text.str() + "\n.end\n" + far_tail.str());

  // The families, for the bodies (their callees are rows of these alone).
  std::ostringstream fam;
  fam << "// Generated by recomp_forms_gen: the families of the instruction forms.\n#pragma once\n"
         "#include \"game/entries.h\"\n";
  for (int k = 0; k < parts; k++)
    fam << "#include \"game/forms/forms_" << k << ".h\"\n#include \"game/forms/rows_" << k << ".h\"\n";
  fam << "#include \"game/forms/far.h\"\n";
  ok &= write_if_changed(dir / "gen" / "game" / "families.h", fam.str());

  // The table.
  std::ostringstream t;
  t << "// Generated by recomp_forms_gen: the instruction forms and what the recompiler refuses.\n"
       "#include \"tools/recomp_forms.h\"\n\n#include \"game/families.h\"\n";
  for (int k = 0; k < parts; k++) t << "#include \"game/forms/forms_" << k << "_listing.h\"\n";
  for (int k = 0; k < parts; k++) t << "#include \"game/forms/rows_" << k << "_listing.h\"\n";
  t << "#include \"game/forms/far_listing.h\"\n\n";
  t << "namespace {\n";
  for (size_t n = 0; n < forms.size(); n++) {
    const RecordedForm& f = forms[n];
    t << "constexpr uint32_t kStops" << n << "[] = {";
    for (uint32_t s : f.stops) t << "0x" << hex(s, 6) << ", ";
    t << "};\n";
    if (!f.targets.empty()) {
      t << "constexpr uint32_t kTargets" << n << "[] = {";
      for (uint32_t s : f.targets) t << "0x" << hex(s, 6) << ", ";
      t << "};\n";
    }
  }
  t << "}  // namespace\n\nconst RecompForm kRecompForms[] = {\n";
  for (size_t n = 0; n < forms.size(); n++) {
    const RecordedForm& f = forms[n];
    const FormSpec& s = f.spec;
    t << "    {" << cpp_string(f.name) << ", &k" << f.name << ", " << (s.interrupt ? "nullptr" : "&k" + f.name + "_FastRom")
      << ", 0x" << hex(f.entry24, 6) << ", 0x" << hex(s.op, 2) << ", {";
    for (uint8_t b : f.bytes) t << "0x" << hex(b, 2) << ", ";
    t << "}, " << f.bytes.size() << ", " << (s.m16 ? "false" : "true") << ", " << (s.x16 ? "false" : "true") << ", "
      << (uses_m(s.op) ? "true" : "false") << ", " << (uses_x(s.op) ? "true" : "false") << ", "
      << (s.interrupt ? "true" : "false") << ", " << (s.own ? "true" : "false") << ", "
      << (s.live ? "true" : "false") << ", RecompShape::"
      << [&] {
           switch (s.shape) {
             case RecompShape::kPlain: return "kPlain";
             case RecompShape::kOut: return "kOut";
             case RecompShape::kOutCross: return "kOutCross";
             case RecompShape::kIn: return "kIn";
             case RecompShape::kRow: return "kRow";
             case RecompShape::kTail: return "kTail";
             case RecompShape::kPointer: return "kPointer";
             case RecompShape::kCallOwn: return "kCallOwn";
             case RecompShape::kCallRow: return "kCallRow";
             case RecompShape::kCallNone: return "kCallNone";
             case RecompShape::kCallPointer: return "kCallPointer";
             case RecompShape::kReturn: return "kReturn";
             case RecompShape::kSequence: return "kSequence";
           }
           return "kPlain";
         }()
      << ", kStops" << n << ", " << f.stops.size() << ", " << (f.targets.empty() ? "nullptr" : "kTargets" + std::to_string(n))
      << ", " << f.targets.size() << "},\n";
  }
  t << "};\nconst size_t kRecompFormCount = " << forms.size() << ";\n\n";
  t << "const RecompRefusal kRecompRefusals[] = {\n";
  for (const auto& [op, why] : refused) t << "    {0x" << hex(op, 2) << ", " << cpp_string(why) << "},\n";
  if (refused.empty()) t << "    {0, nullptr},\n";
  t << "};\nconst size_t kRecompRefusalCount = " << refused.size() << ";\n\n";
  t << "const KitListing* const kRecompListings[] = {\n";
  for (int k = 0; k < parts; k++)
    t << "    &listing::forms_forms_" << k << "::kListing, &listing::forms_rows_" << k << "::kListing,\n";
  t << "    &listing::forms_far::kListing,\n};\nconst size_t kRecompListingCount = " << 2 * parts + 1 << ";\n\n";
  t << "const GameFamily* const kRecompFamilies[] = {\n";
  for (int k = 0; k < parts; k++) t << "    &kRecompForms" << k << "Family, &kRecompRows" << k << "Family,\n";
  t << "    &kRecompFarFamily,\n};\nconst size_t kRecompFamilyCount = " << 2 * parts + 1 << ";\n";
  ok &= write_if_changed(dir / "recomp_forms_table.cpp", t.str());
  if (!ok) {
    std::fprintf(stderr, "recomp_forms_gen: cannot write under %s\n", dir.c_str());
    return 1;
  }
  std::printf("recomp_forms_gen: %zu forms of %zu opcodes in %d parts; %zu opcodes refused\n", forms.size(),
              accepted.size(), parts, refused.size());
  return 0;
}
