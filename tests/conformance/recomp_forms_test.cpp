// The recompiler on every instruction form: each form the build generates
// (tools/recomp_forms.h: every opcode it takes, at every width its work
// depends on, as a call routine in both ROM speeds, a body with a loop and
// an interrupt routine, and every way a branch, jump, call or return can
// go) runs natively and in the interpreter from the same states, and
// registers, flags, work RAM, every access outside work RAM in order, the
// cycles and the master clocks must agree.
//
// The states of a form come from a table of its addressing mode's edges
// (an index that ends a page or crosses it, crosses the bank, wraps at 8
// and 16 bits; a direct page whose low byte is 0 and not; pointers that
// cross pages and banks), from random states of a fixed seed, and from the
// public vector files' starts where the opcode has one. A call routine runs
// in the usual modes (D = 0, binary, native mode) and must hand a state
// outside them to the interpreter at its entry; an interrupt routine runs
// in every mode, emulation mode too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/interp816.h"
#include "runtime/opcode_table.h"
#include "tools/cpu_vector_cases.h"
#include "tools/recomp_forms.h"

namespace {

using recomp_bench::Outcome;
using recomp_bench::State;

// ---------------------------------------------------------------- states

struct Rng {
  uint64_t s;
  explicit Rng(const char* seed) : s(0x9E3779B97F4A7C15ull) {
    for (const char* c = seed; *c; c++) s = (s ^ uint8_t(*c)) * 0x100000001B3ull;
  }
  uint32_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return uint32_t(s >> 16);
  }
  uint16_t u16() { return uint16_t(next()); }
  uint8_t u8() { return uint8_t(next()); }
};

const std::string kVectors = CYCLOVANE_SHARED_DIR "/testdata/cpu65816/v1";

// The vector cases of an opcode in a mode ('e', 'n'), read once.
const std::vector<cpu_vector_cases::Case>& vector_cases(uint8_t op, char mode) {
  static std::map<int, std::vector<cpu_vector_cases::Case>> read;
  const int key = op << 8 | mode;
  auto it = read.find(key);
  if (it != read.end()) return it->second;
  std::vector<cpu_vector_cases::Case>& cases = read[key];
  char name[32];
  std::snprintf(name, sizeof name, "/%02x.%c.json.gz", op, mode);
  std::string error;
  if (std::FILE* f = std::fopen((kVectors + name).c_str(), "rb")) {
    std::fclose(f);
    cpu_vector_cases::read_cases(kVectors + name, cases, error, nullptr);
  }
  return cases;
}

bool indexed_by(const RecompForm& f, char reg) {
  const std::string mode = kOp65816Table[f.opcode].mode;
  return mode.find(std::string(",") + reg) != std::string::npos;
}

// Edges an index meets with the forms' operands ($F8, $1FF8, $7EFFF8): the
// page's last byte and the next page, the end of low work RAM ($1FFF and
// the register at $2000), the bank's end, the 16-bit wrap.
constexpr uint16_t kIndex8[] = {0x00, 0x07, 0x08, 0xFF};
constexpr uint16_t kIndex16[] = {0x0007, 0x0008, 0x00FF, 0x0100, 0x8000, 0xE007, 0xE008, 0xFFFF};
// Direct pages: low byte 0 and not, the page whose $F8 lies at $1FF8 (a
// word into the registers), the bank's last page (an index wraps to $0000).
constexpr uint16_t kDirectPages[] = {0x0000, 0x0001, 0x00FF, 0x0100, 0x1F00, 0xFF00, 0xFFFF};
// Pointers: within a page and at its end, across the bank, in the last
// bank (a 24-bit address wraps to bank 0), at a page's start.
constexpr uint32_t kPointers[] = {0x7E12F0, 0x7E12F8, 0x7EFFF8, 0x7FFFF8, 0x3FFFF8, 0xFFFFF8, 0x001FF8, 0x80FFFF,
                                  0x7E1200};
constexpr uint8_t kBanks[] = {0x7E, 0x7F, 0x00, 0x80, 0xC0, 0x3F, 0x7D};
// Stacks: the top of page 1, its foot, the top of low work RAM, the foot of
// bank 0 (a push wraps to $FFFF). A pull's first byte stays in work RAM:
// native pulls carry no operand, and a pull from open bus (the registers at
// $2000) finds there the byte of the last access, where the interpreter's
// finds its opcode.
constexpr uint16_t kStacks[] = {0x01FF, 0x0100, 0x1FF0, 0x0001, 0x0000, 0x1F80};

void lay(State& s, uint32_t addr24, uint8_t v) { s.bytes.push_back(State::Byte{addr24 & 0xFFFFFF, v}); }

// Whether a state runs the form with 8-bit indexes.
bool index8(const RecompForm& f, const State& s) { return s.e || (f.live ? (s.p & 0x10) != 0 : f.x8); }

// The address of the direct-page byte at offset `o` (+ k): D + o + k in
// bank 0 (emulation mode too: this system's processor keeps no page wrap
// there).
uint32_t direct(const State& s, uint32_t o, uint32_t k) { return uint16_t(s.d + o + k); }
uint32_t stack_at(const State& s, uint32_t k) { return s.e ? 0x0100 | ((s.s + k) & 0xFF) : uint16_t(s.s + k); }

// The return a return form takes: to the sentinel.
void lay_frame(const RecompForm& f, State& s) {
  const std::string mn = kOp65816Table[f.opcode].mnemonic;
  const uint32_t sentinel = recomp_bench::sentinel24(f, s);
  std::vector<uint8_t> frame;
  if (mn == "RTS") frame = {uint8_t(sentinel - 1), uint8_t((sentinel - 1) >> 8)};
  if (mn == "RTL") frame = {uint8_t(sentinel - 1), uint8_t((sentinel - 1) >> 8), uint8_t(sentinel >> 16)};
  if (mn == "RTI") {
    frame = {uint8_t(s.a >> 8), uint8_t(sentinel), uint8_t(sentinel >> 8)};
    if (!s.e) frame.push_back(uint8_t(sentinel >> 16));
  }
  for (size_t k = 0; k < frame.size(); k++) {
    lay(s, stack_at(s, uint32_t(k + 1)), frame[k]);
    // RTL runs off page 1 in emulation mode: the frame lies at both.
    if (s.e) lay(s, uint16_t(s.s + k + 1), frame[k]);
  }
}

// The pointer a jump or call through memory reads, leading to `target`.
void lay_pointer(const RecompForm& f, State& s, uint32_t target) {
  const std::string mode = kOp65816Table[f.opcode].mode;
  const uint32_t pb = recomp_bench::entry24(f, s) & 0xFF0000;
  uint32_t at = 0x001FF8;
  if (mode == "(abs,X)") at = pb | uint16_t(0x1FF8 + (index8(f, s) ? uint8_t(s.x) : s.x));
  lay(s, at, uint8_t(target));
  lay(s, (at & 0xFF0000) | uint16_t(at + 1), uint8_t(target >> 8));
  if (mode == "[abs]") lay(s, uint16_t(at + 2), uint8_t(target >> 16));
}

// A data pointer of the form's addressing mode set to one of the table's.
void lay_data_pointer(const RecompForm& f, State& s, uint32_t pointer) {
  const std::string mode = kOp65816Table[f.opcode].mode;
  const uint16_t x = index8(f, s) ? uint8_t(s.x) : s.x;
  uint32_t at[3];
  int n = 2;
  if (mode == "(dp)" || mode == "(dp),Y" || mode == "stack ((dp))") {
    for (int k = 0; k < 3; k++) at[k] = direct(s, 0xF8, k);
  } else if (mode == "[dp]" || mode == "[dp],Y") {
    for (int k = 0; k < 3; k++) at[k] = direct(s, 0xF8, k);
    n = 3;
  } else if (mode == "(dp,X)") {
    for (int k = 0; k < 3; k++) at[k] = direct(s, 0xF8 + x, k);
  } else if (mode == "(sr,S),Y") {
    for (int k = 0; k < 3; k++) at[k] = uint16_t(s.s + 3 + k);
  } else {
    return;
  }
  for (int k = 0; k < n; k++) lay(s, at[k], uint8_t(pointer >> (8 * k)));
}

bool pointer_mode(const RecompForm& f) {
  const std::string mode = kOp65816Table[f.opcode].mode;
  return mode == "(dp)" || mode == "(dp),Y" || mode == "[dp]" || mode == "[dp],Y" || mode == "(dp,X)" ||
         mode == "(sr,S),Y" || mode == "stack ((dp))";
}
bool call_shape(const RecompForm& f) {
  return f.shape == RecompShape::kCallOwn || f.shape == RecompShape::kCallRow || f.shape == RecompShape::kCallNone ||
         f.shape == RecompShape::kCallPointer;
}

// The form's states: its mode's edges (every index of the table with every
// data pointer and, in an interrupt routine, every direct page, in
// emulation mode too), then `random` states, then the vector files' starts.
std::vector<State> states_of(const RecompForm& f, int random, bool vectors = true) {
  Rng rng(f.name);
  std::vector<State> out;
  const bool either8 = f.m8 && f.x8;
  const bool by_x = indexed_by(f, 'X'), by_y = indexed_by(f, 'Y'), pointer = pointer_mode(f);
  // The table's combinations: index x pointer x direct page x mode.
  const int indexes = by_x || by_y ? 8 : 1;
  const int pointers = pointer ? int(sizeof kPointers / 4) : 1;
  const int pages = f.interrupt ? int(sizeof kDirectPages / 2) : 1;
  const int modes = f.interrupt && (either8 || f.live) ? 2 : 1;
  const int edges = std::min(indexes * pointers * pages * modes, 96);
  for (int i = 0; i < edges + random; i++) {
    const bool edge = i < edges;
    State s;
    s.a = rng.u16();
    s.x = rng.u16();
    s.y = rng.u16();
    s.p = rng.u8();
    s.master = rng.next() % 1000000;
    s.db = i % 3 ? kBanks[i % (sizeof kBanks)] : rng.u8();
    s.s = i % 4 ? kStacks[i % (sizeof kStacks / 2)] : uint16_t(0x0100 + rng.next() % 0x1E00);
    if (f.interrupt) {
      // Every mode: direct pages off zero, decimal mode, emulation mode
      // (with 8-bit widths).
      s.d = edge ? kDirectPages[(i / (indexes * pointers)) % pages] : rng.u16();
      s.e = (either8 || f.live) && (edge ? (i / (indexes * pointers * pages)) % 2 : i % 3 == 2);
      // RTI in emulation mode: the interpreter takes every interrupt with
      // the native-mode frame and so pulls the bank too, native code pulls
      // the three bytes of the emulation-mode frame; each as its own rules
      // say, and no game code returns from an interrupt in emulation mode.
      if (f.opcode == 0x40) s.e = false;
    } else {
      // The usual modes, but for the states the body must hand to the
      // interpreter at its entry.
      s.d = !edge && i % 16 == 15 ? uint16_t(rng.u16() | 1) : 0;
      if (edge || i % 16 != 14) s.p &= ~0x08;
      s.fast = i & 1;
      s.memsel = (i >> 1) & 1;
    }
    // A return's frame lies in low work RAM, which the body's prologue
    // reads without the bus (a stack outside it is read through the bus).
    if (f.shape == RecompShape::kReturn && s.s > 0x1FFB) s.s = 0x1FFB;
    // A call's frame too: its callee's prologue reads it.
    if (call_shape(f) && s.s < 4) s.s = uint16_t(4 + s.s);
    // In emulation mode a frame that wraps in page 1 leaves S below the S
    // of the call: an interpreted callee's return is not seen as the end of
    // its call (the call-frame fallback's run ends where S rises above it).
    if (call_shape(f) && s.e && (s.s & 0xFF) < 3) s.s = uint16_t(s.s + 3);
    const bool x8 = index8(f, s);
    if (edge) {
      const uint16_t index = x8 ? kIndex8[i % 4] : kIndex16[i % 8];
      if (by_x) s.x = index;
      if (by_y) s.y = index;
      if (pointer) lay_data_pointer(f, s, kPointers[(i / indexes) % pointers]);
    }
    if (f.shape == RecompShape::kPointer || f.shape == RecompShape::kCallPointer) {
      // A pointer through the program bank at $1FF8 + X: in low work RAM,
      // past the registers (the bank's $6000 on) or wrapped to $0000;
      // never across $2000, whose bytes answer open bus.
      constexpr uint16_t kPointerIndex[] = {0x0000, 0x0002, 0x0006, 0x6000, 0xE008, 0xE100};
      s.x = kPointerIndex[i % (x8 ? 3 : 6)];
      // Nor where a call's pushes would write over it.
      if (s.s >= 0x1FE0 && s.s < 0x2008) s.s = 0x1F80;
      lay_pointer(f, s, f.targets[i % f.target_count]);
    }
    if (f.shape == RecompShape::kReturn) lay_frame(f, s);
    out.push_back(s);
  }
  // The vector files' starts at the form's widths.
  const std::vector<cpu_vector_cases::Case>& emulation = vector_cases(f.opcode, 'e');
  const std::vector<cpu_vector_cases::Case>& native = vector_cases(f.opcode, 'n');
  int taken = vectors ? 0 : 8;
  for (const auto* cases : {&native, &emulation}) {
    for (const cpu_vector_cases::Case& c : *cases) {
      if (taken >= 8 || f.shape == RecompShape::kReturn) break;
      const bool e = c.initial.e != 0;
      if (e && !(f.interrupt && either8)) continue;
      if (!e && !f.live && (bool(c.initial.p & 0x20) != f.m8 || bool(c.initial.p & 0x10) != f.x8)) continue;
      State s = recomp_bench::state_of_case(f, c);
      if (!f.interrupt) {
        s.d = 0;
        s.p &= ~0x08;
      }
      out.push_back(s);
      taken++;
    }
  }
  return out;
}

std::string describe(const State& s) {
  char b[160];
  std::snprintf(b, sizeof b, "A=$%04X X=$%04X Y=$%04X S=$%04X D=$%04X DB=$%02X P=$%02X e=%d %s MEMSEL=%d", s.a, s.x,
                s.y, s.s, s.d, s.db, s.p, s.e, s.fast ? "FastROM copy" : "slow copy", s.memsel);
  return b;
}

bool usual(const RecompForm& f, const State& s) { return !s.e && s.d == 0 && !(s.p & 0x08); }

// ---------------------------------------------------------------- the suite

constexpr int kRandomStates = 24;

class RecompFormsTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { recomp_bench::start(); }
};

TEST_P(RecompFormsTest, RunNativelyAsInTheInterpreter) {
  const uint8_t op = uint8_t(GetParam());
  int forms = 0, failures = 0;
  for (size_t n = 0; n < kRecompFormCount && failures < 4; n++) {
    const RecompForm& f = kRecompForms[n];
    if (f.opcode != op) continue;
    forms++;
    // The loops run from states of their own (RecompCopyLoop, RecompSeenLoop).
    if (std::strncmp(f.name, "Loop_", 5) == 0) continue;
    for (const State& s : states_of(f, kRandomStates)) {
      const Outcome native = recomp_bench::run(f, s, true);
      const Outcome interpreted = recomp_bench::run(f, s, false);
      std::string why = recomp_bench::differs(native, interpreted);
      if (interpreted.end24 == recomp_bench::kNoEnd) why += "the interpreter reached none of the form's stops\n";
      // A call routine runs its body in the usual modes and hands the rest
      // to the interpreter at its entry; an interrupt routine runs all.
      const bool refuse = !f.interrupt && !usual(f, s);
      if (native.refused_at_entry != refuse)
        why += std::string("the body ") + (refuse ? "ran" : "handed its entry to the interpreter") + "\n";
      if (why.empty()) continue;
      ADD_FAILURE() << f.name << " from " << describe(s) << ":\n" << why;
      if (++failures >= 4) break;
    }
  }
  const bool refused = [&] {
    for (size_t r = 0; r < kRecompRefusalCount; r++)
      if (kRecompRefusals[r].opcode == op) return true;
    return false;
  }();
  EXPECT_TRUE(forms > 0 || refused) << "no form and no refusal for opcode $" << std::hex << int(op);
}

std::string opcode_name(const ::testing::TestParamInfo<int>& info) {
  char b[16];
  std::snprintf(b, sizeof b, "%02X_%s", info.param, kOp65816Table[info.param].mnemonic);
  return b;
}
INSTANTIATE_TEST_SUITE_P(EveryOpcode, RecompFormsTest, ::testing::Range(0, 256), opcode_name);

const RecompForm& form_named(const char* name) {
  for (size_t n = 0; n < kRecompFormCount; n++)
    if (std::strcmp(kRecompForms[n].name, name) == 0) return kRecompForms[n];
  ADD_FAILURE() << "no form " << name;
  return kRecompForms[0];
}

// The page-crossing cycle at the $FF boundary: an 8-bit index whose sum
// with the base's low byte is $FF stays in the page, $100 crosses it and
// takes a cycle more; a 16-bit index always takes it, and so does a store.
// The interpreter counts the data sheet's cycles, and the native run the
// same.
TEST(RecompFormsBoundary, AnIndexReachingTheNextPageTakesTheCycleAndOneEndingThePageDoesNot) {
  recomp_bench::start();
  struct Row {
    const char* form;
    uint16_t index;
    uint16_t pointer;  // (dp),Y: the pointer at $F8 (bank $7E); else 0
    int cycles;
  };
  const Row kRows[] = {
      {"LDA_indY_m1x1_call", 0x07, 0x12F8, 5},    // $F8 + $07 = $FF: the page's last byte
      {"LDA_indY_m1x1_call", 0x08, 0x12F8, 6},    // $F8 + $08 = $100: the next page
      {"LDA_indY_m1x1_call", 0x00, 0x12FF, 5},    // $FF + $00
      {"LDA_indY_m1x1_call", 0x01, 0x12FF, 6},    // $FF + $01
      {"LDA_indY_m1x1_call", 0x05, 0x1200, 5},    // $00 + $05: the low byte ends at the index, no carry
      {"LDA_indY_m0x1_call", 0x07, 0x12F8, 6},    // a word read: one cycle more either way
      {"LDA_indY_m0x1_call", 0x08, 0x12F8, 7},
      {"LDA_indY_m1x0_call", 0x0007, 0x12F8, 6},  // 16-bit Y: always
      {"STA_indY_m1x1_call", 0x07, 0x12F8, 6},    // a store: always
      {"LDA_absX_m1x1_call", 0x07, 0, 4},         // $1FF8 + $07 = $1FFF
      {"LDA_absX_m1x1_call", 0x08, 0, 5},         // $2000
      {"LDA_absX_m1x0_call", 0x0007, 0, 5},
      {"STA_absX_m1x1_call", 0x07, 0, 5},
      {"LDA_absY_m1x1_call", 0x07, 0, 4},
      {"LDA_absY_m1x1_call", 0x08, 0, 5},
      {"LDA_absY_m1x0_call", 0x0007, 0, 5},
      {"LDX_absY_m1x1_call", 0x07, 0, 4},
      {"LDX_absY_m1x1_call", 0x08, 0, 5},
      {"LDY_absX_m1x1_call", 0x07, 0, 4},
      {"LDY_absX_m1x1_call", 0x08, 0, 5},
  };
  for (const Row& r : kRows) {
    const RecompForm& f = form_named(r.form);
    SCOPED_TRACE(testing::Message() << r.form << " index $" << std::hex << r.index << " pointer $" << r.pointer);
    State s;
    s.db = 0x7E;
    s.x = s.y = r.index;
    if (r.pointer) {
      lay(s, 0x0000F8, uint8_t(r.pointer));
      lay(s, 0x0000F9, uint8_t(r.pointer >> 8));
    }
    const Outcome interpreted = recomp_bench::run(f, s, false);
    const Outcome native = recomp_bench::run(f, s, true);
    EXPECT_EQ(interpreted.cycles, uint64_t(r.cycles)) << "interpreted";
    EXPECT_EQ(native.cycles, uint64_t(r.cycles)) << "native";
    EXPECT_EQ(recomp_bench::differs(native, interpreted), "");
  }
}

// The word copy loop (LDA (s),Y or LDA [s],Y; STA (d),Y; INY; INY; DEX;
// BNE back), whose iterations native code runs in one go where nothing can
// tell them apart from one by one: from work RAM and ROM, far from the next
// event and with one falling due in the middle or at once, X at 1 and 0,
// Y wrapping, the bank's and the low-RAM mirror's ends, source and
// destination overlapping either way, and stores that reach the pointers.
TEST(RecompCopyLoop, RunsNativelyAsInTheInterpreterFromEveryEdge) {
  recomp_bench::start();
  struct Row {
    const char* why;
    bool long_source;
    uint8_t db;
    uint32_t source;  // [$10] (long), or (the low 16 bits) ($10) in DB
    uint16_t dest;    // ($20) in DB
    uint16_t x, y;
    uint64_t next_event;  // 0: every header takes the event step
  };
  constexpr uint64_t kFar = uint64_t(1) << 40;
  const Row kRows[] = {
      {"work RAM, far from the next event", false, 0x7F, 0x1000, 0x3000, 0x0040, 0x0000, kFar},
      {"each header takes the event step", false, 0x7F, 0x1000, 0x3000, 0x0040, 0x0000, 0},
      {"the next event falls due in the middle", false, 0x7F, 0x1000, 0x3000, 0x0040, 0x0000, 1500},
      {"the next event falls due at the first header", false, 0x7F, 0x1000, 0x3000, 0x0040, 0x0000, 40},
      {"one iteration: the loop falls out at once", false, 0x7F, 0x1000, 0x3000, 0x0001, 0x0000, kFar},
      {"two iterations", false, 0x7F, 0x1000, 0x3000, 0x0002, 0x0000, kFar},
      {"X = 0: 65536 iterations, Y wrapping", false, 0x7E, 0x2000, 0x4000, 0x0000, 0x0010, kFar},
      {"Y just short of the wrap", false, 0x7F, 0x0000, 0x0000, 0x0010, 0xFFF0, kFar},
      {"the destination one word on: the same word again and again", false, 0x7F, 0x1000, 0x1002, 0x0030, 0, kFar},
      {"the destination behind the source", false, 0x7F, 0x1004, 0x1000, 0x0030, 0, kFar},
      {"across the end of bank $7E", false, 0x7E, 0xFF00, 0xFFC0, 0x0040, 0x0000, kFar},
      {"the store's word at $7F:FFFF", false, 0x7F, 0x1000, 0xFFF1, 0x0010, 0x0000, kFar},
      {"across the low-RAM mirror's end into the registers", false, 0x00, 0x0400, 0x1FE0, 0x0020, 0x0000, kFar},
      {"the stores run over the pointers", false, 0x00, 0x0400, 0x0000, 0x0020, 0x0000, kFar},
      {"the stores run over the pointers from the mirror in bank $7E", false, 0x7E, 0x0400, 0x0008, 0x0010, 0, kFar},
      {"the low-RAM mirror of bank $80", false, 0x80, 0x0400, 0x0800, 0x0020, 0x0000, kFar},
      {"a source outside work RAM", false, 0x40, 0x8000, 0x0800, 0x0010, 0x0000, kFar},
      {"a long source in work RAM", true, 0x7F, 0x7E3000, 0x5000, 0x0040, 0x0002, kFar},
      {"a long source in ROM", true, 0x7F, 0x108000, 0x5000, 0x0040, 0x0000, kFar},
      {"a long source across a 4 KiB page of ROM", true, 0x7F, 0x108FF0, 0x5000, 0x0040, 0x0000, kFar},
      {"a long source in the last bank (the address wraps)", true, 0x7F, 0xFFFFE0, 0x5000, 0x0040, 0x0000, kFar},
      {"a long source, the event in the middle", true, 0x7F, 0x7E3000, 0x5000, 0x0040, 0x0000, 2000},
  };
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.why);
    const RecompForm& f = form_named(r.long_source ? "Loop_CopyIndLongY_m0x0_call" : "Loop_CopyIndY_m0x0_call");
    State s;
    s.db = r.db;
    s.x = r.x;
    s.y = r.y;
    s.a = 0x1234;
    s.next_event = r.next_event;
    // Words to copy, none alike; then the pointers (over them where they meet).
    const uint32_t from = r.long_source ? r.source : uint32_t(r.db) << 16 | uint16_t(r.source);
    for (uint32_t k = 0; k < 0x80; k++) lay(s, (from + r.y + k) & 0xFFFFFF, uint8_t(k * 7 + 3));
    lay(s, 0x000010, uint8_t(r.source));
    lay(s, 0x000011, uint8_t(r.source >> 8));
    lay(s, 0x000012, uint8_t(r.source >> 16));
    lay(s, 0x000020, uint8_t(r.dest));
    lay(s, 0x000021, uint8_t(r.dest >> 8));
    const Outcome native = recomp_bench::run(f, s, true);
    const Outcome interpreted = recomp_bench::run(f, s, false);
    EXPECT_NE(interpreted.end24, recomp_bench::kNoEnd) << "the interpreter reached none of the form's stops";
    EXPECT_EQ(recomp_bench::differs(native, interpreted), "");
    EXPECT_EQ(native.x, 0);
    // Work RAM's written marks: the page of each word's first byte, as the
    // stores one by one leave them, where every word is a work-RAM word of
    // the short way and none goes over the pointers.
    std::vector<uint8_t> marks(native.written.size(), 0);
    bool plain = true;
    for (uint32_t j = 0; j < (r.x ? r.x : 0x10000u); j++) {
      const uint32_t a = ((uint32_t(r.db) << 16 | r.dest) + uint16_t(r.y + 2 * j)) & 0xFFFFFF;
      int64_t i = -1;
      if (a - 0x7E0000u < 0x20000u && (a & 0xFFFF) != 0xFFFF) i = a - 0x7E0000u;
      else if (!(a & 0x400000) && (a & 0xFFFF) < 0x1FFF) i = a & 0xFFFF;
      if (i < 0 || (i < 0x22 && i + 2 > 0x10)) plain = false;
      else marks[(i >> kWramPageShift) & 0xFF] = 1;
    }
    if (plain) {
      EXPECT_EQ(native.written, marks);
    }
  }
}

// A byte loop's start: DB, Y and the next event as a row gives them, A
// the same for every row.
State byte_loop_state(uint8_t db, uint16_t y, uint64_t next_event) {
  State s;
  s.db = db;
  s.y = y;
  s.a = 0x12A5;
  s.next_event = next_event;
  return s;
}

// A byte loop's form (STA dst,Y or LDA src,Y; STA dst,Y, then DEY; BPL
// back) from state s, run natively and interpreted: both agree, and where
// every byte it stores lies in work RAM the native run's written marks are
// those bytes' pages, as the stores one by one leave them.
void expect_byte_loop_agrees(const RecompForm& f, const State& s, bool x16, uint16_t dst) {
  const Outcome native = recomp_bench::run(f, s, true);
  const Outcome interpreted = recomp_bench::run(f, s, false);
  EXPECT_NE(interpreted.end24, recomp_bench::kNoEnd) << "the interpreter reached none of the form's stops";
  EXPECT_EQ(recomp_bench::differs(native, interpreted), "");
  std::vector<uint8_t> marks(native.written.size(), 0);
  bool plain = true;
  const uint32_t stores = s.y - 1u < (x16 ? 0x8000u : 0x80u) ? s.y + 1u : 1u;
  for (uint32_t j = 0; j < stores; j++) {
    const uint32_t a = ((uint32_t(s.db) << 16 | dst) + uint16_t(s.y - j)) & 0xFFFFFF;
    int64_t i = -1;
    if (a - 0x7E0000u < 0x20000u) i = a - 0x7E0000u;
    else if (!(a & 0x400000) && (a & 0xFFFF) < 0x2000) i = a & 0xFFFF;
    if (i < 0) plain = false;
    else marks[(i >> kWramPageShift) & 0xFF] = 1;
  }
  if (plain) {
    EXPECT_EQ(native.written, marks);
  }
}

// The byte fill loop (STA $FFF0,Y; DEY; BPL back, an 8-bit accumulator),
// whose stores native code makes in one go where nothing can tell them
// apart from one by one: at both index widths, far from the next event and
// with one falling due in the middle or at once, Y at the edges of BPL's
// reach, the stores running down over a bank's start and the low-RAM
// mirror's start, and from the registers' stretch into the mirror.
TEST(RecompFillLoop, RunsNativelyAsInTheInterpreterFromEveryEdge) {
  recomp_bench::start();
  struct Row {
    const char* why;
    bool x16;
    uint8_t db;
    uint16_t y;
    uint64_t next_event;  // 0: every header takes the event step
  };
  constexpr uint64_t kFar = uint64_t(1) << 40;
  const Row kRows[] = {
      {"work RAM, far from the next event", true, 0x7F, 0x000F, kFar},
      {"each header takes the event step", true, 0x7F, 0x000F, 0},
      {"down over bank $7F's start into bank $7E", true, 0x7E, 0x0100, kFar},
      {"the next event falls due in the middle", true, 0x7E, 0x0100, 1500},
      {"the next event falls due at the first header", true, 0x7E, 0x0100, 30},
      {"Y = 0: the loop falls out at once", true, 0x7F, 0x0000, kFar},
      {"Y = 1: one iteration back", true, 0x7F, 0x0001, kFar},
      {"Y = $8000: the last that branches back", true, 0x7E, 0x8000, kFar},
      {"Y = $8001: negative after the first", true, 0x7E, 0x8001, kFar},
      {"Y = $FFFF", true, 0x7E, 0xFFFF, kFar},
      {"from the low-RAM mirror of bank $80 down into bank $7F", true, 0x7F, 0x0100, kFar},
      {"from the low-RAM mirror of bank $01 down into ROM", true, 0x00, 0x0100, kFar},
      {"from the registers' stretch into the mirror", true, 0x00, 0x2020, kFar},
      {"a bank neither work RAM nor its mirror", true, 0x3F, 0x0100, kFar},
      {"8-bit indexes, in one bank", false, 0x7F, 0x000F, kFar},
      {"8-bit indexes, over bank $7F's start", false, 0x7E, 0x001F, kFar},
      {"8-bit indexes, the event in the middle", false, 0x7F, 0x007F, 400},
      {"8-bit indexes, Y = $80", false, 0x7E, 0x0080, kFar},
      {"8-bit indexes, Y = $81", false, 0x7E, 0x0081, kFar},
  };
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.why);
    const RecompForm& f = form_named(r.x16 ? "Loop_FillAbsY_m1x0_call" : "Loop_FillAbsY_m1x1_call");
    State s = byte_loop_state(r.db, r.y, r.next_event);
    expect_byte_loop_agrees(f, s, r.x16, 0xFFF0);
  }
}

// The save-RAM fill (TYX; STA $700FF0,X; DEY; BPL back, an 8-bit
// accumulator), whose stores native code makes in one go within a learnt
// page of save RAM: at both index widths, down over a 4 KiB page's start
// (a run to the page's start, then the page below), the pages of the
// mirror above the save RAM's size, save RAM under a page (one by one),
// a board without save RAM there, the next event in the middle or at
// every header, Y at the edges of BPL's reach, and X carrying the first
// stores out of the window into ROM.
TEST(RecompSramFillLoop, RunsNativelyAsInTheInterpreterFromEveryEdge) {
  recomp_bench::start();
  struct Row {
    const char* why;
    bool x16;
    uint16_t y;
    uint32_t save_ram;    // bytes (0: the board without save RAM)
    uint64_t next_event;  // 0: every header takes the event step
  };
  constexpr uint64_t kFar = uint64_t(1) << 40;
  const Row kRows[] = {
      {"in one page, far from the next event", true, 0x000F, 0x2000, kFar},
      {"down over a page's start", true, 0x0030, 0x2000, kFar},
      {"each header takes the event step", true, 0x0030, 0x2000, 0},
      {"the next event falls due in the middle", true, 0x0030, 0x2000, 600},
      {"the next event falls due at the first header", true, 0x0030, 0x2000, 30},
      {"the mirror above the save RAM's size", true, 0x3010, 0x2000, kFar},
      {"save RAM under a page: one by one", true, 0x0030, 0x0800, kFar},
      {"a board without save RAM there", true, 0x0030, 0, kFar},
      {"Y = 0: the loop falls out at once", true, 0x0000, 0x2000, kFar},
      {"Y = 1: one iteration back", true, 0x0001, 0x2000, kFar},
      {"Y = $7100: the first stores into ROM", true, 0x7100, 0x2000, kFar},
      {"Y = $8000: the last that branches back", true, 0x8000, 0x2000, kFar},
      {"Y = $8001: negative after the first", true, 0x8001, 0x2000, kFar},
      {"8-bit indexes, in one page", false, 0x000F, 0x2000, kFar},
      {"8-bit indexes, over a page's start", false, 0x007F, 0x2000, kFar},
      {"8-bit indexes, the event in the middle", false, 0x007F, 0x2000, 400},
      {"8-bit indexes, Y = $80", false, 0x0080, 0x2000, kFar},
      {"8-bit indexes, Y = $81", false, 0x0081, 0x2000, kFar},
  };
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.why);
    const RecompForm& f = form_named(r.x16 ? "Loop_FillSramLongX_m1x0_call" : "Loop_FillSramLongX_m1x1_call");
    State s = byte_loop_state(0x00, r.y, r.next_event);
    s.save_ram = r.save_ram;
    const Outcome native = recomp_bench::run(f, s, true);
    const Outcome interpreted = recomp_bench::run(f, s, false);
    EXPECT_NE(interpreted.end24, recomp_bench::kNoEnd) << "the interpreter reached none of the form's stops";
    EXPECT_EQ(recomp_bench::differs(native, interpreted), "");
    EXPECT_EQ(native.sram.size(), r.save_ram);
  }
}

// The byte copy loop (LDA $80F0,Y; STA $0400,Y; DEY; BPL back, an 8-bit
// accumulator), whose bytes native code copies in one go where nothing can
// tell them apart from one by one: from work RAM, the stores running over
// bytes still to be read, from ROM (SlowROM and FastROM, across its 4 KiB
// pages, the first reads in the next bank's low-RAM mirror), which takes
// the loop one by one, the
// destination starting in the registers' stretch, Y at the edges of BPL's
// reach, the next event in the middle or at every header, and at 8-bit
// indexes reads whose index carries into the next page.
TEST(RecompByteCopyLoop, RunsNativelyAsInTheInterpreterFromEveryEdge) {
  recomp_bench::start();
  struct Row {
    const char* why;
    bool x16;
    uint8_t db;
    uint16_t y;
    bool fast;            // the FastROM copy, MEMSEL set
    uint64_t next_event;  // 0: every header takes the event step
  };
  constexpr uint64_t kFar = uint64_t(1) << 40;
  const Row kRows[] = {
      {"ROM into the low-RAM mirror, far from the next event", true, 0x00, 0x0040, false, kFar},
      {"each header takes the event step", true, 0x00, 0x0040, false, 0},
      {"the next event falls due in the middle", true, 0x00, 0x0100, false, 1500},
      {"across ROM's 4 KiB pages", true, 0x00, 0x1010, false, kFar},
      {"FastROM", true, 0x80, 0x0040, true, kFar},
      {"the first reads from the next bank's low-RAM mirror, the first stores into ROM", true, 0x00, 0x8000, false,
       kFar},
      {"work RAM into work RAM, the stores over bytes still to be read", true, 0x7E, 0x8000, false, kFar},
      {"from bank $7F's end into the mirror of bank $80", true, 0x7F, 0x8000, false, kFar},
      {"the destination starting in the registers' stretch", true, 0x00, 0x1C10, false, kFar},
      {"Y = 0: the loop falls out at once", true, 0x7E, 0x0000, false, kFar},
      {"Y = 1", true, 0x7E, 0x0001, false, kFar},
      {"Y = $8001: negative after the first", true, 0x7E, 0x8001, false, kFar},
      {"8-bit indexes, no read carrying", false, 0x7E, 0x000F, false, kFar},
      {"8-bit indexes, the first reads carrying into the next page", false, 0x7E, 0x001F, false, kFar},
      {"8-bit indexes, Y = $80", false, 0x00, 0x0080, false, kFar},
      {"8-bit indexes, Y = $81", false, 0x00, 0x0081, false, kFar},
      {"8-bit indexes, the event in the middle", false, 0x00, 0x000F, false, 300},
  };
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.why);
    const RecompForm& f = form_named(r.x16 ? "Loop_CopyAbsY_m1x0_call" : "Loop_CopyAbsY_m1x1_call");
    State s = byte_loop_state(r.db, r.y, r.next_event);
    s.fast = s.memsel = r.fast;
    // Bytes to copy, none alike, below the top read.
    const uint32_t from = uint32_t(r.db) << 16 | 0x80F0;
    for (uint32_t k = 0; k < 0x200; k++) lay(s, (from + uint16_t(r.y - k)) & 0xFFFFFF, uint8_t(k * 7 + 3));
    expect_byte_loop_agrees(f, s, r.x16, 0x0400);
  }
}

// The loop that reads through the long pointer at $10 again and again
// (LDA [$10],Y; INY; EOR [$10],Y; ... DEX; BEQ out; CPX $22; BNE back; LDA
// $24; STA $11; BRA back; out of it ORA [$10],Y), whose reads skip the
// pointer's forming and class test while its bytes and Y allow (the read
// after the loop through the loop's local too): in each class of memory, with Y walking
// over the low-RAM mirror's end, a bank's end and the 16-bit wrap, the
// event step at every header or falling due in the middle, and the loop
// storing over the pointer's high byte and bank (from one class into
// another) or reading its own pointer's bytes.
TEST(RecompSeenLoop, RunsNativelyAsInTheInterpreterFromEveryEdge) {
  recomp_bench::start();
  struct Row {
    const char* why;
    uint32_t pointer;  // [$10]
    uint16_t x, y;
    uint16_t rewrite_at;  // X at which the word at $24 goes over $11-$12 (0: never)
    uint16_t rewrite;     // that word: the pointer's high byte, then its bank
    uint64_t next_event;  // 0: every header takes the event step
  };
  constexpr uint64_t kFar = uint64_t(1) << 40;
  const Row kRows[] = {
      {"low work RAM, far from the next event", 0x000400, 0x0040, 0x0000, 0, 0, kFar},
      {"each header takes the event step", 0x000400, 0x0040, 0x0000, 0, 0, 0},
      {"the next event falls due in the middle", 0x7E3000, 0x0040, 0x0000, 0, 0, 1500},
      {"bank $7E", 0x7E3000, 0x0040, 0x0001, 0, 0, kFar},
      {"bank $7F", 0x7F3000, 0x0040, 0x0000, 0, 0, kFar},
      {"the low-RAM mirror of bank $80", 0x801000, 0x0040, 0x0000, 0, 0, kFar},
      {"the low-RAM mirror of bank $3F", 0x3F1F00, 0x0040, 0x0000, 0, 0, kFar},
      {"across the low-RAM mirror's end into the registers", 0x001FC0, 0x0040, 0x0000, 0, 0, kFar},
      {"across bank $7E's end into bank $7F", 0x7EFFC0, 0x0040, 0x0000, 0, 0, kFar},
      {"across bank $7F's end into the mirror of bank $80", 0x7FFFC0, 0x0040, 0x0000, 0, 0, kFar},
      {"Y over the 16-bit end: the address carries into the next bank", 0x7E3000, 0x0040, 0xFFC0, 0, 0, kFar},
      {"ROM", 0x108000, 0x0040, 0x0000, 0, 0, kFar},
      {"a bank neither work RAM nor its mirror", 0x7D8000, 0x0040, 0x0000, 0, 0, kFar},
      {"the pointer among the bytes it reads", 0x000000, 0x0040, 0x0000, 0, 0, kFar},
      {"the loop rewrites it: work RAM to ROM", 0x7E3000, 0x0040, 0x0000, 0x0020, 0x1080, kFar},
      {"the loop rewrites it: ROM to work RAM", 0x108000, 0x0040, 0x0000, 0x0020, 0x7E40, kFar},
      {"the loop rewrites it: the mirror to bank $7F", 0x000400, 0x0040, 0x0000, 0x0030, 0x7F12, kFar},
      {"the loop rewrites it to what it was", 0x7E3000, 0x0040, 0x0000, 0x0020, 0x7E30, kFar},
      {"the loop rewrites it with the event step at every header", 0x7F3000, 0x0040, 0x0000, 0x0020, 0x0004, 0},
  };
  for (const Row& r : kRows)
    for (const char* form : {"Loop_SeenIndLongY_m0x0_call", "Loop_SeenIndLongY_m1x0_call"}) {
      SCOPED_TRACE(testing::Message() << r.why << ", " << form);
      const RecompForm& f = form_named(form);
      State s;
      s.x = r.x;
      s.y = r.y;
      s.a = 0x1234;
      s.next_event = r.next_event;
      // Bytes to read, none alike, where the pointer starts and where the
      // rewrite sends it; then the loop's own bytes over them where they meet.
      const uint32_t rewritten = uint32_t(r.rewrite) << 8 | (r.pointer & 0xFF);
      for (uint32_t k = 0; k < 0x100; k++) {
        lay(s, (r.pointer + r.y + k) & 0xFFFFFF, uint8_t(k * 7 + 3));
        if (r.rewrite_at) lay(s, (rewritten + r.y + k) & 0xFFFFFF, uint8_t(k * 5 + 1));
      }
      for (int k = 0; k < 3; k++) lay(s, uint32_t(0x10 + k), uint8_t(r.pointer >> (8 * k)));
      lay(s, 0x000013, 0x5A);
      lay(s, 0x000020, 0x00);
      lay(s, 0x000021, 0x00);
      lay(s, 0x000022, uint8_t(r.rewrite_at));
      lay(s, 0x000023, uint8_t(r.rewrite_at >> 8));
      lay(s, 0x000024, uint8_t(r.rewrite));
      lay(s, 0x000025, uint8_t(r.rewrite >> 8));
      const Outcome native = recomp_bench::run(f, s, true);
      const Outcome interpreted = recomp_bench::run(f, s, false);
      EXPECT_NE(interpreted.end24, recomp_bench::kNoEnd) << "the interpreter reached none of the form's stops";
      EXPECT_EQ(recomp_bench::differs(native, interpreted), "");
      EXPECT_EQ(native.x, 0);
    }
}

// A table search's entries from `base` + Y (s.x and s.y set), none
// alike: every second word off X's masked first by one bit but the
// match's, each word where Y finds it.
void lay_search_entries(State& s, uint32_t base, uint32_t match) {
  for (uint32_t k = 0; k <= match; k++) {
    const uint16_t first = uint16_t(k * 0x3B27 + 0x1111);
    const uint16_t second = uint16_t((s.x & first) ^ (k == match ? 0 : 1u << (k % 16)));
    const uint32_t at = base + uint16_t(s.y + 4 * k);
    lay(s, at & 0xFFFFFF, uint8_t(first));
    lay(s, (at + 1) & 0xFFFFFF, uint8_t(first >> 8));
    const uint32_t at2 = base + uint16_t(s.y + 4 * k + 2);
    lay(s, at2 & 0xFFFFFF, uint8_t(second));
    lay(s, (at2 + 1) & 0xFFFFFF, uint8_t(second >> 8));
  }
}

// The search run both ways ends alike, natively from its entry, at the
// match's second word.
void expect_search_found(const RecompForm& f, const State& s, uint32_t match) {
  const Outcome native = recomp_bench::run(f, s, true);
  const Outcome interpreted = recomp_bench::run(f, s, false);
  EXPECT_NE(interpreted.end24, recomp_bench::kNoEnd) << "the interpreter reached none of the form's stops";
  EXPECT_EQ(recomp_bench::differs(native, interpreted), "");
  EXPECT_FALSE(native.refused_at_entry);
  EXPECT_EQ(native.y, uint16_t(s.y + 4 * match + 2));
  EXPECT_EQ(native.x, uint16_t(s.x + 1));
}

// The table search (TXA; AND [$10],Y; INY; INY; CMP [$10],Y; BNE back to
// INY; INY), whose entries native code compares in registers where
// nothing tells the iterations apart from one by one: a match at once,
// far on or none in the run, the next event at every header, in the
// middle, at the first or at a search block's header (the run stopping
// at the branch back or past the way back's operations), the entries across a bank's end, the low-RAM
// mirror's end and Y's 16-bit wrap, in bank $7F and the mirrors, in ROM
// and at FastROM.
TEST(RecompTableSearch, RunsNativelyAsInTheInterpreterFromEveryEdge) {
  recomp_bench::start();
  struct Row {
    const char* why;
    uint32_t pointer;  // [$10]
    uint16_t x, y;
    uint32_t match;       // the entry whose second word is X masked with its first
    bool fast;            // MEMSEL set
    uint64_t next_event;  // 0: every header takes the event step
  };
  constexpr uint64_t kFar = uint64_t(1) << 40;
  const Row kRows[] = {
      {"work RAM, a match far on, far from the next event", 0x7E3000, 0x0F3C, 0x0000, 40, false, kFar},
      {"each header takes the event step", 0x7E3000, 0x0F3C, 0x0000, 40, false, 0},
      {"the next event falls due in the middle", 0x7E3000, 0x0F3C, 0x0000, 40, false, 2500},
      {"the next event falls due at the first header", 0x7E3000, 0x0F3C, 0x0000, 40, false, 150},
      {"the next event falls due at a search header, past the way back's", 0x7E3000, 0x0F3C, 0x0000, 40, false, 1230},
      {"the first entry matches", 0x7E3000, 0xFFFF, 0x0002, 0, false, kFar},
      {"the second entry matches", 0x7E3000, 0x8001, 0x0000, 1, false, kFar},
      {"across bank $7E's end into bank $7F", 0x7EFF00, 0x0F3C, 0x0000, 70, false, kFar},
      {"across bank $7F's end into the mirror of bank $80", 0x7FFF00, 0x0F3C, 0x0000, 70, false, kFar},
      {"the last entry before the low-RAM mirror's end", 0x001F00, 0x0F3C, 0x0000, 63, false, kFar},
      {"the mirror of bank $80", 0x800400, 0x0F3C, 0x0010, 30, false, kFar},
      {"Y over the 16-bit end", 0x7E3000, 0x0F3C, 0xFFE2, 20, false, kFar},
      {"Y at $FFFE", 0x7E3000, 0x0F3C, 0xFFFE, 3, false, kFar},
      {"bank $7F, FastROM", 0x7F2000, 0x0F3C, 0x0000, 40, true, kFar},
      {"entries in ROM", 0x108000, 0x0F3C, 0x0000, 40, false, kFar},
      {"entries in ROM, FastROM, the event in the middle", 0x908000, 0x0F3C, 0x0000, 40, true, 2500},
  };
  const RecompForm& f = form_named("Loop_TableSearch_m0x0_call");
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.why);
    State s;
    s.x = r.x;
    s.y = r.y;
    s.a = 0x1234;
    s.fast = s.memsel = r.fast;
    s.next_event = r.next_event;
    lay_search_entries(s, r.pointer, r.match);
    for (int k = 0; k < 3; k++) lay(s, uint32_t(0x10 + k), uint8_t(r.pointer >> (8 * k)));
    expect_search_found(f, s, r.match);
  }
}

// The same search with AND $1000,Y and CMP $1000,Y: the entries from
// DB:$1000 + Y, which carries into the next bank, and a Y that wraps goes
// back to DB:$1000.
TEST(RecompTableSearch, TheAbsoluteFormRunsNativelyAsInTheInterpreterFromEveryEdge) {
  recomp_bench::start();
  struct Row {
    const char* why;
    uint8_t db;
    uint16_t x, y;
    uint32_t match;       // the entry whose second word is X masked with its first
    bool fast;            // MEMSEL set
    uint64_t next_event;  // 0: every header takes the event step
  };
  constexpr uint64_t kFar = uint64_t(1) << 40;
  const Row kRows[] = {
      {"work RAM, a match far on, far from the next event", 0x7E, 0x0F3C, 0x2000, 40, false, kFar},
      {"each header takes the event step", 0x7E, 0x0F3C, 0x2000, 40, false, 0},
      {"the next event falls due in the middle", 0x7E, 0x0F3C, 0x2000, 40, false, 1500},
      {"the next event falls due at the first header", 0x7E, 0x0F3C, 0x2000, 40, false, 120},
      {"the first entry matches", 0x7E, 0xFFFF, 0x0002, 0, false, kFar},
      {"the second entry matches", 0x7E, 0x8001, 0x0000, 1, false, kFar},
      {"carried across bank $7E's end into bank $7F", 0x7E, 0x0F3C, 0xEF00, 70, false, kFar},
      {"carried across bank $7F's end into the mirror of bank $80", 0x7F, 0x0F3C, 0xEF00, 70, false, kFar},
      {"the last entry before the low-RAM mirror's end", 0x00, 0x0F3C, 0x0F00, 63, false, kFar},
      {"the mirror of bank $80", 0x80, 0x0F3C, 0x0010, 30, false, kFar},
      {"Y over the 16-bit end", 0x7E, 0x0F3C, 0xFFE2, 20, false, kFar},
      {"Y at $FFFE", 0x7E, 0x0F3C, 0xFFFE, 3, false, kFar},
      {"bank $7F, FastROM", 0x7F, 0x0F3C, 0x1000, 40, true, kFar},
      {"entries in ROM", 0x10, 0x0F3C, 0x7000, 40, false, kFar},
      {"entries in ROM, FastROM, the event in the middle", 0x90, 0x0F3C, 0x7000, 40, true, 1500},
  };
  std::vector<Row> rows(std::begin(kRows), std::end(kRows));
  // The next event at clocks a turn (184 master clocks) apart and less: at
  // the way back's header, at the search header past it, between them.
  for (uint64_t e = 1000; e < 1000 + 184; e += 13)
    rows.push_back({"the next event at one clock of a turn", 0x7E, 0x0F3C, 0x2000, 40, false, e});
  const RecompForm& f = form_named("Loop_TableSearchAbsY_m0x0_call");
  for (const Row& r : rows) {
    SCOPED_TRACE(r.next_event);
    SCOPED_TRACE(r.why);
    State s;
    s.x = r.x;
    s.y = r.y;
    s.a = 0x1234;
    s.db = r.db;
    s.fast = s.memsel = r.fast;
    s.next_event = r.next_event;
    lay_search_entries(s, uint32_t(r.db) << 16 | 0x1000, r.match);
    expect_search_found(f, s, r.match);
  }
}

// The bit shift loop (LSR A; ROR $10; DEY; BEQ out - DEX; BEQ refill,
// twice, the second DEX's BNE back), whose bits native code counts in one
// run where no header of it falls due: Y or X counting out in either half
// and at the first bit, past 32 bits, Y or X at 0 (a count of $10000), the
// next event at every header, and at each clock across two bits' run (in
// front of each of the four headers and the taken branch's), at FastROM.
TEST(RecompBitShift, RunsNativelyAsInTheInterpreterFromEveryEdge) {
  recomp_bench::start();
  struct Row {
    const char* why;
    uint16_t x, y;
    bool fast;
    uint64_t next_event;  // 0: every header takes the event step
  };
  constexpr uint64_t kFar = uint64_t(1) << 40;
  std::vector<Row> rows = {
      {"Y counts out in the first half", 16, 3, false, kFar},
      {"Y counts out in the second half", 16, 4, false, kFar},
      {"X counts out in the first half", 3, 10, false, kFar},
      {"X counts out in the second half", 4, 10, false, kFar},
      {"Y counts out at the first bit", 5, 1, false, kFar},
      {"X counts out at the first bit", 1, 5, false, kFar},
      {"Y and X count out at the same bit", 6, 6, false, kFar},
      {"past 32 bits", 50, 45, false, kFar},
      {"Y at 0", 40, 0, false, kFar},
      {"X at 0", 0, 37, false, kFar},
      {"each header takes the event step", 16, 9, false, 0},
      {"at FastROM", 16, 9, true, kFar},
      {"at FastROM, the next event in the middle", 16, 9, true, 300},
  };
  for (uint64_t e = 60; e < 60 + 260; e += 3)
    rows.push_back({"the next event at one clock of the run", 16, 9, false, e});
  const RecompForm& f = form_named("Loop_BitShift_m0x0_call");
  for (const Row& r : rows) {
    SCOPED_TRACE(r.next_event);
    SCOPED_TRACE(r.why);
    State s;
    s.a = 0xB5C3;
    s.x = r.x;
    s.y = r.y;
    s.fast = s.memsel = r.fast;
    s.next_event = r.next_event;
    lay(s, 0x000010, 0x6D);
    lay(s, 0x000011, 0x9A);
    const Outcome native = recomp_bench::run(f, s, true);
    const Outcome interpreted = recomp_bench::run(f, s, false);
    EXPECT_NE(interpreted.end24, recomp_bench::kNoEnd) << "the interpreter reached none of the form's stops";
    EXPECT_EQ(recomp_bench::differs(native, interpreted), "");
    EXPECT_FALSE(native.refused_at_entry);
  }
}

// The bit read in one step: Y counting out before X, at X and past it
// (the refill), at the first bit and the closed form's last, X or Y at 0,
// the stack's slots just above the direct page and on it, the next event
// at every header and at each clock across the read, at FastROM.
TEST(RecompBitRead, RunsNativelyAsInTheInterpreterFromEveryEdge) {
  recomp_bench::start();
  struct Row {
    const char* why;
    uint16_t x, y, s;
    bool fast;
    uint64_t next_event;  // 0: every header takes the event step
  };
  constexpr uint64_t kFar = uint64_t(1) << 40;
  std::vector<Row> rows = {
      {"Y counts out in the first half", 16, 3, 0x1F00, false, kFar},
      {"Y counts out in the second half", 16, 4, 0x1F00, false, kFar},
      {"Y counts out with X", 6, 6, 0x1F00, false, kFar},
      {"X counts out first: the refill", 3, 10, 0x1F00, false, kFar},
      {"Y counts out at the first bit", 5, 1, 0x1F00, false, kFar},
      {"32 bits", 40, 32, 0x1F00, false, kFar},
      {"33 bits", 40, 33, 0x1F00, false, kFar},
      {"Y at 0", 40, 0, 0x1F00, false, kFar},
      {"X at 0", 0, 5, 0x1F00, false, kFar},
      {"the stack's slots just above the direct page", 16, 9, 0x0102, false, kFar},
      {"the stack's slots on the direct page", 16, 9, 0x0101, false, kFar},
      {"each header takes the event step", 16, 9, 0x1F00, false, 0},
      {"at FastROM", 16, 9, 0x1F00, true, kFar},
      {"at FastROM, the next event in the middle", 16, 9, 0x1F00, true, 500},
  };
  for (uint64_t e = 40; e < 40 + 1500; e += 7)
    rows.push_back({"the next event at one clock of the read", 16, 9, 0x1F00, false, e});
  const RecompForm& f = form_named("Loop_BitRead_m0x0_call");
  for (const Row& r : rows) {
    SCOPED_TRACE(r.next_event);
    SCOPED_TRACE(r.why);
    State s;
    s.called = true;
    s.s = r.s;
    s.a = 0xB5C3;
    s.y = r.y;
    s.fast = s.memsel = r.fast;
    s.next_event = r.next_event;
    const uint32_t back = recomp_bench::sentinel24(f, s) - 1;
    lay(s, uint32_t(r.s) + 1, uint8_t(back));
    lay(s, uint32_t(r.s) + 2, uint8_t(back >> 8));
    lay(s, 0x000010, 0x6D);
    lay(s, 0x000011, 0x9A);
    lay(s, 0x000012, 0x27);
    lay(s, 0x000013, 0xE4);
    lay(s, 0x000014, uint8_t(r.x));
    lay(s, 0x000015, uint8_t(r.x >> 8));
    const Outcome native = recomp_bench::run(f, s, true);
    const Outcome interpreted = recomp_bench::run(f, s, false);
    EXPECT_NE(interpreted.end24, recomp_bench::kNoEnd) << "the interpreter reached none of the form's stops";
    EXPECT_EQ(recomp_bench::differs(native, interpreted), "");
    EXPECT_FALSE(native.refused_at_entry);
  }
}

// The bit read with its refill in one step: the pending bits running out
// in either half or at 0, the fresh word covering the rest or not, the
// stack's slots at their edge, the fetched word at a ROM page's end and
// the pointer carrying into the next bank (both run as written), the next
// event at every header and at each clock across the read, at FastROM.
TEST(RecompBitRefill, RunsNativelyAsInTheInterpreterFromEveryEdge) {
  recomp_bench::start();
  const RecompForm& f = form_named("Loop_BitRefill_m0x0_call");
  struct Row {
    const char* why;
    uint16_t x, y, s, from;  // from: the pointer at $16 before the refill adds 2
    bool fast;
    uint64_t next_event;  // 0: every header takes the event step
  };
  constexpr uint64_t kFar = uint64_t(1) << 40;
  const uint16_t code = uint16_t(f.entry24);
  std::vector<Row> rows = {
      {"X counts out in the first half", 3, 10, 0x1F00, code, false, kFar},
      {"X counts out in the second half", 4, 10, 0x1F00, code, false, kFar},
      {"no bits pending", 0, 7, 0x1F00, code, false, kFar},
      {"the fresh word's 16 bits", 2, 18, 0x1F00, code, false, kFar},
      {"one bit past the fresh word", 2, 19, 0x1F00, code, false, kFar},
      {"one bit from the fresh word", 8, 9, 0x1F00, code, false, kFar},
      {"the stack's slots just above the direct page", 3, 10, 0x0104, code, false, kFar},
      {"the return slots on the direct page", 3, 10, 0x0103, code, false, kFar},
      {"the word at a ROM page's end", 3, 10, 0x1F00, uint16_t((code | 0x0FFF) - 2), false, kFar},
      {"the pointer carrying into the next bank", 3, 10, 0x1F00, 0xFFFE, false, kFar},
      {"each header takes the event step", 3, 10, 0x1F00, code, false, 0},
      {"at FastROM", 5, 12, 0x1F00, code, true, kFar},
      {"at FastROM, the next event in the middle", 5, 12, 0x1F00, code, true, 700},
  };
  for (uint64_t e = 40; e < 40 + 2000; e += 9)
    rows.push_back({"the next event at one clock of the read", 5, 12, 0x1F00, code, false, e});
  for (const Row& r : rows) {
    SCOPED_TRACE(r.next_event);
    SCOPED_TRACE(r.why);
    State s;
    s.save_ram = 0x800;  // a LoROM board whose ROM pages the paced reads learn
    s.rom_pages = true;
    s.called = true;
    s.s = r.s;
    s.a = 0xB5C3;
    s.y = r.y;
    s.fast = s.memsel = r.fast;
    s.next_event = r.next_event;
    const uint32_t back = recomp_bench::sentinel24(f, s) - 1;
    lay(s, uint32_t(r.s) + 1, uint8_t(back));
    lay(s, uint32_t(r.s) + 2, uint8_t(back >> 8));
    lay(s, 0x000010, 0x6D);
    lay(s, 0x000011, 0x9A);
    lay(s, 0x000012, 0x27);
    lay(s, 0x000013, 0xE4);
    lay(s, 0x000014, uint8_t(r.x));
    lay(s, 0x000015, uint8_t(r.x >> 8));
    lay(s, 0x000016, uint8_t(r.from));
    lay(s, 0x000017, uint8_t(r.from >> 8));
    lay(s, 0x000018, uint8_t(f.entry24 >> 16 | (r.fast ? 0x80 : 0)));
    Outcome native = recomp_bench::run(f, s, true);
    Outcome interpreted = recomp_bench::run(f, s, false);
    // Reads from a learnt ROM page reach no cartridge handler natively.
    for (Outcome* o : {&native, &interpreted})
      std::erase_if(o->accesses, [](const recomp_bench::Access& a) { return a.kind == 'r' && (a.addr24 & 0x8000); });
    EXPECT_NE(interpreted.end24, recomp_bench::kNoEnd) << "the interpreter reached none of the form's stops";
    EXPECT_EQ(recomp_bench::differs(native, interpreted), "");
    EXPECT_FALSE(native.refused_at_entry);
  }
}

// The left shift loop in one step: Y at 0, 1 (no iteration branches back),
// 2, and the run's edges at 32 and 33 bits, the next event at every header
// and at each clock across the run, at FastROM.
TEST(RecompShiftLeft, RunsNativelyAsInTheInterpreterFromEveryEdge) {
  recomp_bench::start();
  struct Row {
    const char* why;
    uint16_t y;
    bool fast;
    uint64_t next_event;  // 0: every header takes the event step
  };
  constexpr uint64_t kFar = uint64_t(1) << 40;
  std::vector<Row> rows = {
      {"Y at 1: no iteration goes back", 1, false, kFar},
      {"one iteration goes back", 2, false, kFar},
      {"fifteen", 15, false, kFar},
      {"32 bits", 32, false, kFar},
      {"33 bits", 33, false, kFar},
      {"Y at 0", 0, false, kFar},
      {"each header takes the event step", 9, false, 0},
      {"at FastROM", 9, true, kFar},
      {"at FastROM, the next event in the middle", 9, true, 400},
  };
  for (uint64_t e = 40; e < 40 + 1000; e += 5) rows.push_back({"the next event at one clock of the run", 9, false, e});
  const RecompForm& f = form_named("Loop_ShiftLeft_m0x0_call");
  for (const Row& r : rows) {
    SCOPED_TRACE(r.next_event);
    SCOPED_TRACE(r.why);
    State s;
    s.a = 0xB5C3;
    s.y = r.y;
    s.fast = s.memsel = r.fast;
    s.next_event = r.next_event;
    lay(s, 0x000010, 0x6D);
    lay(s, 0x000011, 0x9A);
    const Outcome native = recomp_bench::run(f, s, true);
    const Outcome interpreted = recomp_bench::run(f, s, false);
    EXPECT_NE(interpreted.end24, recomp_bench::kNoEnd) << "the interpreter reached none of the form's stops";
    EXPECT_EQ(recomp_bench::differs(native, interpreted), "");
    EXPECT_FALSE(native.refused_at_entry);
  }
}

// The forms the build generated and what the recompiler refuses, one line
// each way: opcode x width x mode.
TEST(RecompFormsCoverage, EveryOpcodeHasFormsOrARefusal) {
  bool covered[256] = {};
  int call = 0, loop = 0, interrupt = 0, emulation = 0, live = 0, sequences = 0;
  for (size_t n = 0; n < kRecompFormCount; n++) {
    const RecompForm& f = kRecompForms[n];
    if (f.shape == RecompShape::kSequence) {
      sequences++;
      continue;
    }
    covered[f.opcode] = true;
    (f.interrupt ? interrupt : f.own ? loop : f.live ? live : call)++;
    emulation += f.interrupt && f.m8 && f.x8;
  }
  int opcodes = 0;
  for (bool c : covered) opcodes += c;
  // The states every form runs from, and how many the vector files gave.
  size_t states = 0, from_vectors = 0;
  for (size_t n = 0; n < kRecompFormCount; n++) {
    const size_t all = states_of(kRecompForms[n], kRandomStates).size();
    states += all;
    from_vectors += all - states_of(kRecompForms[n], kRandomStates, false).size();
  }
  std::printf("recompiler forms: %zu generated for %d opcodes, opcode x width x mode x flow: %d call routines "
              "(native mode, both ROM speeds), %d bodies with a loop, %d entered at every width, %d interrupt routines "
              "(native mode, %d in emulation mode too), %d flag sequences; a call routine runs the usual modes only "
              "and hands a state with D off zero, decimal mode or emulation mode to the interpreter at its entry; "
              "%zu opcodes refused:\n",
              kRecompFormCount, opcodes, call, loop, live, interrupt, emulation, sequences, kRecompRefusalCount);
  for (size_t r = 0; r < kRecompRefusalCount; r++) {
    std::printf("  $%02X %s: %s\n", kRecompRefusals[r].opcode, kOp65816Table[kRecompRefusals[r].opcode].mnemonic,
                kRecompRefusals[r].why);
    EXPECT_FALSE(covered[kRecompRefusals[r].opcode]);
    covered[kRecompRefusals[r].opcode] = true;
  }
  for (int op = 0; op < 256; op++) EXPECT_TRUE(covered[op]) << "opcode $" << std::hex << op;
  std::printf("states: %zu, %zu of them the starts of the vector files in %s%s\n", states, from_vectors,
              kVectors.c_str(), from_vectors ? "" : " (none found there: the tables and the random states alone)");
}

}  // namespace
