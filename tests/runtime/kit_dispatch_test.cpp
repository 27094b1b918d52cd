// Dispatch lookups (hits, misses, the FastROM mirror, flag variants),
// continuing the guest at an address, RAM-routine guards, entry reasons and
// the program-module registry.
#include <algorithm>
#include <string>
#include <vector>

#include "base/sha256.h"
#include "runtime/recomp_kit.h"
#include "tests/runtime/kit_fixture.h"

namespace {

using kit_doubles::Tier;
using kit_doubles::tier_calls;

std::vector<std::string> g_called;

template <int N>
RoutineResult entry(CpuState*) {
  g_called.push_back("entry" + std::to_string(N));
  return N;
}

const DispatchEntry kTable[] = {
    {0x008000, {entry<1>, nullptr, nullptr, nullptr}, 0},     // M0X0 only
    {0x008100, {nullptr, nullptr, nullptr, entry<2>}, 2},     // M1X1 only, two argument bytes
    {0x00A000, {entry<3>, entry<4>, entry<5>, entry<6>}, 0},  // all four
    {0x018000, {nullptr, entry<7>, nullptr, nullptr}, 0},     // M0X1
    {0x7E2000, {nullptr, nullptr, nullptr, entry<8>}, 0},     // a routine copied into RAM
    {0x7E3000, {nullptr, nullptr, nullptr, entry<9>}, 0},     // ... without a guard record
    {0x80ABB9, {nullptr, nullptr, nullptr, nullptr}, 0},      // known, interpreter only
};
constexpr uint32_t kRows = sizeof kTable / sizeof kTable[0];

const uint8_t kRamRoutine[4] = {0xA9, 0x01, 0x6B, 0x00};

// A cartridge whose ROM mapping either mirrors banks $00/$80 or not.
bool g_same_rom;
uint8_t g_rom_bytes[0x20000];
const uint8_t* rom_ptr(void*, uint8_t bank, uint16_t offset) {
  if (offset < 0x8000) return nullptr;
  const uint32_t half = (bank & 0x80) && !g_same_rom ? 0x10000 : 0;
  return &g_rom_bytes[half | (uint32_t(bank & 0x01) << 15) | (offset & 0x7FFF)];
}

class DispatchTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    g_called.clear();
    std::memcpy(&g_ram[0x2000], kRamRoutine, sizeof kRamRoutine);
    guards_[0] = RamRoutineGuard{0x7E2000, 4, recomp_fnv1a(kRamRoutine, 4)};
    cpu_select_program(kTable, kRows, guards_, 1);
    flags(1, 1);
  }
  void flags(int m, int x) {
    s->m = uint8_t(m);
    s->x = uint8_t(x);
    cpu_mirrors_to_p(s);
  }
  void cartridge(bool same_rom) {
    g_same_rom = same_rom;
    RecompBusBackend b{};
    b.snes = g_rom_bytes;
    b.cart = g_rom_bytes;
    b.board = kBoardLoRom;
    b.cart_rom_ptr = rom_ptr;
    b.rom = g_rom_bytes;
    b.rom_size = sizeof g_rom_bytes;
    cpu_bus_connect(&b);
  }
  RamRoutineGuard guards_[1];
};

TEST_F(DispatchTest, LookupsByFlagsAndMirror) {
  struct Case {
    uint32_t pc;
    int entries;  // bit (m << 1 | x) set where a usable entry exists
  };
  const Case cases[] = {
      {0x008000, 0b0001}, {0x008100, 0b1000}, {0x00A000, 0b1111}, {0x018000, 0b0010},
      {0x808000, 0b0001},  // no row of its own: the $00 row through the mirror
      {0x818000, 0b0010},  {0x80ABB9, 0b0000}, {0x00ABB9, 0b0000}, {0x008001, 0b0000},
      {0xC08000, 0b0000},  // banks with bit 6 set have no mirror
      {0x7E2000, 0b1000},  {0x7E3000, 0b0000},  // guarded / unguarded RAM routine
  };
  for (const Case& c : cases)
    for (int v = 0; v < 4; v++) {
      flags(v >> 1, v & 1);
      EXPECT_EQ(cpu_dispatch_has_entry(s, c.pc), (c.entries >> v) & 1) << std::hex << c.pc << " variant " << v;
    }
  EXPECT_EQ(cpu_dispatch_inline_arg_bytes(0x808100), 2);
  EXPECT_EQ(cpu_dispatch_inline_arg_bytes(0x008200), 0);

  // With a cartridge the mirror needs both banks on the same ROM byte.
  flags(0, 0);
  cartridge(true);
  EXPECT_EQ(cpu_dispatch_has_entry(s, 0x808000), 1);
  cartridge(false);
  EXPECT_EQ(cpu_dispatch_has_entry(s, 0x808000), 0);
  EXPECT_EQ(cpu_dispatch_has_entry(s, 0x008000), 1);
}

// The entry map marks every row with an entry and its FastROM mirror in
// ROM banks, whatever the flags, guards or cartridge mapping say, so a clear
// bit is a safe "no entry"; it follows the selected table.
TEST_F(DispatchTest, TheEntryMapMarksEveryAddressALookupCanEnter) {
  std::vector<uint32_t> candidates;
  for (const DispatchEntry& row : kTable)
    for (uint32_t pc : {row.pc24, row.pc24 ^ 0x800000, row.pc24 ^ 0xC00000})
      for (uint32_t near : {pc - 1, pc, pc + 1}) candidates.push_back(near);
  auto marked = [&] {
    std::vector<uint32_t> out;
    const uint64_t* map = cpu_dispatch_entry_map();
    EXPECT_NE(map, nullptr);
    for (uint32_t pc : candidates)
      if (map && cpu_dispatch_map_marks(map, pc)) out.push_back(pc);
    return out;
  };
  // The row known only to the interpreter ($80:ABB9) marks nothing; the
  // work-RAM and bank-$40+ rows have no mirror.
  const std::vector<uint32_t> all = {0x008000, 0x808000, 0x008100, 0x808100, 0x00A000,
                                     0x80A000, 0x018000, 0x818000, 0x7E2000, 0x7E3000};
  std::vector<uint32_t> seen = marked();
  std::sort(seen.begin(), seen.end());
  std::vector<uint32_t> want = all;
  std::sort(want.begin(), want.end());
  EXPECT_EQ(seen, want);

  ::testing::internal::CaptureStderr();  // the unguarded RAM routine's refusals
  for (bool same_rom : {true, false}) {
    cartridge(same_rom);
    for (uint32_t pc : candidates)
      for (int v = 0; v < 4; v++) {
        flags(v >> 1, v & 1);
        if (cpu_dispatch_has_entry(s, pc)) {
          EXPECT_TRUE(cpu_dispatch_map_marks(cpu_dispatch_entry_map(), pc)) << std::hex << pc << " variant " << v;
        }
      }
  }
  ::testing::internal::GetCapturedStderr();

  cpu_select_interpreted_program();
  EXPECT_TRUE(marked().empty());
  cpu_select_program(kTable, 1, nullptr, 0);
  EXPECT_EQ(marked(), (std::vector<uint32_t>{0x008000, 0x808000}));
  snes_program_module_select(nullptr);  // the built-in table: one row with an entry, at $00:8000
  EXPECT_EQ(marked(), (std::vector<uint32_t>{0x008000, 0x808000}));
  EXPECT_FALSE(cpu_dispatch_map_marks(cpu_dispatch_entry_map(), 0x009000));
  cpu_select_program(kTable, kRows, guards_, 1);
  EXPECT_EQ(marked().size(), all.size());

  // A module's selection drops the map too: from a table that marks only
  // $00:A000, to the built-in table, to a module with the first two rows.
  const ProgramModule mod{"mod", nullptr, kTable, 2, nullptr, 0, 0, {}, nullptr, nullptr};
  cpu_select_program(&kTable[2], 1, nullptr, 0);
  EXPECT_EQ(marked(), (std::vector<uint32_t>{0x00A000, 0x80A000}));
  snes_program_module_select(nullptr);
  EXPECT_EQ(marked(), (std::vector<uint32_t>{0x008000, 0x808000}));
  snes_program_module_select(&mod);
  EXPECT_EQ(marked(), (std::vector<uint32_t>{0x008000, 0x808000, 0x008100, 0x808100}));
  snes_program_module_select(nullptr);
}

TEST_F(DispatchTest, ContinuingAtAnAddress) {
  // A usable entry: PB and the return kind set, the entry's result returned.
  s->host_return_valid = 3;
  s->PB = 0x12;
  EXPECT_EQ(cpu_dispatch_pc_from(s, 0x008100, 0x01F0, 0x009000), 2u);
  EXPECT_EQ(g_called, (std::vector<std::string>{"entry2"}));
  EXPECT_EQ(s->PB, 0x00);
  EXPECT_EQ(s->host_return_valid, 0);

  // No row at all: a plain return.
  s->S = 0x0100;
  s->host_return_valid = 2;
  EXPECT_EQ(cpu_dispatch_pc_from(s, 0x059999, 0x01F0, 0x009000), 0u);
  EXPECT_EQ(s->S, 0x01F0);
  EXPECT_EQ(s->PB, 0x05);
  EXPECT_EQ(s->host_return_valid, 2);
  EXPECT_TRUE(tier_calls().empty());

  // A row without a usable variant, directly or through the mirror: the
  // interpreter continues there.
  for (uint32_t pc : {0x80ABB9u, 0x808100u}) {
    tier_calls().clear();
    flags(0, 0);
    s->host_return_valid = 2;
    EXPECT_EQ(cpu_dispatch_pc_from(s, pc, 0x01F0, 0x009000), 0u);
    ASSERT_EQ(tier_calls().size(), 1u) << std::hex << pc;
    EXPECT_EQ(tier_calls()[0].tier, Tier::PoppedReturn);
    EXPECT_EQ(tier_calls()[0].target, pc);
    EXPECT_EQ(tier_calls()[0].site, 0x009000u);
    EXPECT_EQ(tier_calls()[0].entry_s, 0x01F0);
    EXPECT_EQ(s->PB, 0x80);
    EXPECT_EQ(s->host_return_valid, 0);
  }

  // During a native hand-off at this bridge depth a miss is only recorded.
  tier_calls().clear();
  g_bridge->dispatch_handoff_depth = 1;
  g_bridge->interp_bridge_depth = 1;
  EXPECT_EQ(cpu_dispatch_pc_from(s, 0x80ABB9, 0x01F0, 0x009000), 0u);
  EXPECT_EQ(g_bridge->dispatch_handoff_missed, 1u);
  EXPECT_EQ(g_bridge->dispatch_handoff_miss_pc24, 0x80ABB9u);
  EXPECT_TRUE(tier_calls().empty());

  uint64_t hits = 0, misses = 0;
  cpu_dispatch_found_totals(&hits, &misses);
  EXPECT_EQ(hits, 1u);
  EXPECT_EQ(misses, 4u);
}

TEST_F(DispatchTest, CallsAndPairedEntries) {
  s->S = 0x01FF;
  EXPECT_EQ(cpu_dispatch_call_pc(s, 0x008100, 0x00C000), 2u);
  EXPECT_EQ(s->S, 0x01FD);
  EXPECT_EQ(g_ram[0x01FF], 0xC0);
  EXPECT_EQ(g_ram[0x01FE], 0x02);
  EXPECT_EQ(s->host_return_valid, 2);
  EXPECT_EQ(s->master_cycles, 0u);  // unpaced

  EXPECT_EQ(cpu_dispatch_call_pc(s, 0x008000, 0x00C000), 0u);  // M0X0 only: the interpreter
  ASSERT_EQ(tier_calls().size(), 1u);
  EXPECT_EQ(tier_calls()[0].tier, Tier::RunCall);
  EXPECT_EQ(tier_calls()[0].target, 0x008000u);

  EXPECT_EQ(cpu_dispatch_call_pc_pushed(s, 0x018000, 0x00C000, 3, nullptr), 0u);
  EXPECT_EQ(tier_calls().back().tier, Tier::RunCallFrame);
  EXPECT_EQ(tier_calls().back().hrv, 3);

  EXPECT_EQ(cpu_dispatch_pc_paired(s, 0x00A000, 3), 6u);
  EXPECT_EQ(s->host_return_valid, 3);
  EXPECT_EQ(cpu_dispatch_pc_paired(s, 0x018000, 2), 0u);
  EXPECT_EQ(g_called, (std::vector<std::string>{"entry2", "entry6"}));
}

// A call through the table keeps the entry it found, and each change of
// the table (a stand-in's, a withdrawal's) is found again at the next call:
// the entries follow the selection, the live widths and the bank the call
// runs in; a routine in work RAM is asked its guard at every call.
TEST_F(DispatchTest, ACallThroughTheTableKeepsItsEntryWhileTheSelectionStands) {
  const DispatchEntry stand_ins[] = {
      {0x00A000, {entry<11>, nullptr, nullptr, entry<12>}, 0},
      {0x80A000, {nullptr, nullptr, nullptr, entry<13>}, 0},  // the FastROM bank's own row
  };
  const auto call = [&](auto f, uint8_t pb, int m, int x) {
    s->PB = pb;
    flags(m, x);
    s->S = 0x01F0;
    g_ram[0x01F1] = 0x02;  // a JSR's return address, $C002
    g_ram[0x01F2] = 0xC0;
    s->host_return_valid = 2;
    return f(s);
  };
  uint64_t hits0 = 0;
  cpu_dispatch_found_totals(&hits0, nullptr);
  EXPECT_EQ(call(kit_call_through_table_at<0x00A000>, 0x00, 1, 1), 6u);
  EXPECT_EQ(call(kit_call_through_table_at<0x00A000>, 0x00, 1, 1), 6u);  // kept
  EXPECT_EQ(call(kit_call_through_table_at<0x00A000>, 0x00, 0, 0), 3u);
  cpu_select_program(stand_ins, 2, nullptr, 0);
  EXPECT_EQ(call(kit_call_through_table_at<0x00A000>, 0x00, 1, 1), 12u);
  EXPECT_EQ(call(kit_call_through_table_at<0x00A000>, 0x00, 0, 0), 11u);
  EXPECT_EQ(call(kit_call_through_table_at<0x00A000>, 0x80, 1, 1), 13u);  // the bank's own row
  EXPECT_EQ(call(kit_call_through_table_at<0x00A000>, 0x00, 1, 1), 12u);
  cpu_select_program(kTable, kRows, guards_, 1);
  EXPECT_EQ(call(kit_call_through_table_at<0x00A000>, 0x00, 1, 1), 6u);
  EXPECT_EQ(call(kit_call_through_table_at<0x00A000>, 0x80, 1, 1), 6u);  // the mirror: looked up each time
  EXPECT_EQ(call(kit_call_through_table_at<0x00A000>, 0x80, 1, 1), 6u);
  EXPECT_TRUE(tier_calls().empty());
  // A width the row lacks: the interpreter, each time.
  EXPECT_EQ(call(kit_call_through_table_at<0x008100>, 0x00, 1, 1), 2u);
  EXPECT_EQ(call(kit_call_through_table_at<0x008100>, 0x00, 0, 0), 0u);
  ASSERT_EQ(tier_calls().size(), 1u);
  EXPECT_EQ(tier_calls()[0].tier, Tier::RunCallFrame);
  EXPECT_EQ(tier_calls()[0].target, 0x008100u);
  EXPECT_EQ(tier_calls()[0].site, 0x00C000u);
  // A routine in work RAM whose bytes change between two calls.
  EXPECT_EQ(call(kit_call_through_table_at<0x7E2000>, 0x7E, 1, 1), 8u);
  g_ram[0x2001] = 0x02;
  EXPECT_EQ(call(kit_call_through_table_at<0x7E2000>, 0x7E, 1, 1), 0u);
  EXPECT_EQ(tier_calls().size(), 2u);
  g_ram[0x2001] = kRamRoutine[1];

  // Every native entry counts as the table's hit.
  uint64_t hits = 0;
  cpu_dispatch_found_totals(&hits, nullptr);
  EXPECT_EQ(hits - hits0, 12u);
  EXPECT_EQ(g_called, (std::vector<std::string>{"entry6", "entry6", "entry3", "entry12", "entry11", "entry13",
                                                "entry12", "entry6", "entry6", "entry6", "entry2", "entry8"}));
}

// A kept entry's word is the selection's number or'ed with the bank, the
// number stepping by kDispatchGenerationStep: as it wraps it skips zero (the
// word of an entry never kept), and an entry kept before the wrap is looked
// up again after it.
TEST_F(DispatchTest, ASelectionAsItsNumberWrapsDropsTheKeptEntries) {
  const DispatchEntry stand_ins[] = {{0x00A000, {entry<11>, nullptr, nullptr, entry<12>}, 0}};
  const auto call = [&] {
    s->PB = 0x00;
    s->S = 0x01F0;
    g_ram[0x01F1] = 0x02;  // a JSR's return address, $C002
    g_ram[0x01F2] = 0xC0;
    s->host_return_valid = 2;
    return kit_call_through_table_at<0x00A000>(s);
  };
  g_hot_path.dispatch_generation = 0u - 2 * kDispatchGenerationStep;
  cpu_select_program(stand_ins, 1, nullptr, 0);
  EXPECT_EQ(call(), 12u);
  EXPECT_EQ(call(), 12u);  // kept under the last number before the wrap
  cpu_select_program(kTable, kRows, guards_, 1);
  EXPECT_EQ(g_hot_path.dispatch_generation, kDispatchGenerationStep);
  EXPECT_EQ(call(), 6u);
  EXPECT_EQ(call(), 6u);
  EXPECT_EQ(g_called, (std::vector<std::string>{"entry12", "entry12", "entry6", "entry6"}));
}

// The same call made by a native JSR or JSL that pushed its return address
// in line enters the table's row by the row's in-line entry, handed the
// call's facts, where the row is a family's call row whose variant the
// table holds; a table whose entries stand in front of the row's (a
// counting copy), a row without one and a row the table made otherwise go
// through the entry as before. Each is kept as the entries are, and counts
// as the table's hit.
template <int N>
RoutineResult in_line_entry(CpuState*, KitCalled called) {
  g_called.push_back("in line " + std::to_string(N) + " $" + std::to_string(called.expect) + " kind " +
                     std::to_string(called.kind));
  return 20 + N;
}
template <int N>
RoutineResult counting(CpuState* s) {
  g_called.push_back("counted");
  return entry<N>(s);
}
constexpr RoutineVariants kCallRow = kit_variants(0x00A000, kAnyMX, entry<3>, nullptr, "row", in_line_entry<3>);
constexpr RoutineVariants kFastCallRow =
    kit_variants(0x80A000, kM1X1, entry<4>, nullptr, "row_FastRom", in_line_entry<4>);
constexpr RoutineVariants kPollRow = kit_variants(0x00B000, kAnyMX, entry<5>, nullptr, "poll");

TEST_F(DispatchTest, AnInLineCallThroughTheTableEntersTheRowsInLineEntry) {
  const DispatchEntry rows[] = {
      {0x00A000, {entry<3>, entry<3>, entry<3>, entry<3>}, 0, &kCallRow},
      {0x00B000, {entry<5>, entry<5>, entry<5>, entry<5>}, 0, &kPollRow},
      {0x80A000, {nullptr, nullptr, nullptr, entry<4>}, 0, &kFastCallRow},
  };
  const DispatchEntry counted[] = {
      {0x00A000, {counting<3>, counting<3>, counting<3>, counting<3>}, 0, &kCallRow},
  };
  const auto call = [&](auto f, uint8_t pb, int m, int x) {
    s->PB = pb;
    flags(m, x);
    s->S = 0x01F0;
    g_ram[0x01F1] = 0x02;  // a JSR's return address, $C002
    g_ram[0x01F2] = 0xC0;
    s->host_return_valid = 2;
    return f(s, KitCalled{uint32_t(pb) << 16 | 0xC003, true, 2});
  };
  uint64_t hits0 = 0;
  cpu_dispatch_found_totals(&hits0, nullptr);
  cpu_select_program(rows, 3, nullptr, 0);
  // The first call looks the row up and enters it by its entry; then by the
  // in-line one, at every width the row has (kept for all of them by the
  // first lookup) and in the bank's own row.
  EXPECT_EQ(call(kit_call_through_table_called_at<0x00A000>, 0x00, 1, 1), 3u);
  EXPECT_EQ(call(kit_call_through_table_called_at<0x00A000>, 0x00, 1, 1), 23u);
  EXPECT_EQ(call(kit_call_through_table_called_at<0x00A000>, 0x00, 0, 1), 23u);
  EXPECT_EQ(call(kit_call_through_table_called_at<0x00A000>, 0x00, 0, 0), 23u);
  EXPECT_EQ(call(kit_call_through_table_called_at<0x00A000>, 0x80, 1, 1), 4u);
  EXPECT_EQ(call(kit_call_through_table_called_at<0x00A000>, 0x80, 1, 1), 24u);
  // A row without an in-line entry (a poll row's): its entry each time.
  EXPECT_EQ(call(kit_call_through_table_called_at<0x00B000>, 0x00, 1, 1), 5u);
  EXPECT_EQ(call(kit_call_through_table_called_at<0x00B000>, 0x00, 1, 1), 5u);
  // A counting copy of the table: its own entries, never the row's.
  cpu_select_program(counted, 1, nullptr, 0);
  EXPECT_EQ(call(kit_call_through_table_called_at<0x00A000>, 0x00, 1, 1), 3u);
  EXPECT_EQ(call(kit_call_through_table_called_at<0x00A000>, 0x00, 1, 1), 3u);
  // A table made without rows (a test's, a mod's): the same.
  cpu_select_program(kTable, kRows, guards_, 1);
  EXPECT_EQ(call(kit_call_through_table_called_at<0x00A000>, 0x00, 1, 1), 6u);
  EXPECT_EQ(call(kit_call_through_table_called_at<0x00A000>, 0x00, 1, 1), 6u);
  // Back to the rows: looked up again first.
  cpu_select_program(rows, 3, nullptr, 0);
  EXPECT_EQ(call(kit_call_through_table_called_at<0x00A000>, 0x00, 1, 1), 3u);
  EXPECT_EQ(call(kit_call_through_table_called_at<0x00A000>, 0x00, 1, 1), 23u);
  EXPECT_TRUE(tier_calls().empty());

  uint64_t hits = 0;
  cpu_dispatch_found_totals(&hits, nullptr);
  EXPECT_EQ(hits - hits0, 14u);  // one for each of the 14 calls
  const std::string own = "in line 3 $" + std::to_string(0xC003) + " kind 2";
  const std::string fast = "in line 4 $" + std::to_string(0x80C003) + " kind 2";
  EXPECT_EQ(g_called, (std::vector<std::string>{"entry3", own, own, own, "entry4", fast, "entry5", "entry5",
                                                "counted", "entry3", "counted", "entry3", "entry6", "entry6",
                                                "entry3", own}));
  cpu_select_program(kTable, kRows, guards_, 1);
}

TEST_F(DispatchTest, RamRoutineGuardSendsAChangedRoutineToTheInterpreter) {
  EXPECT_EQ(cpu_dispatch_pc_from(s, 0x7E2000, 0x01F0, 0x009000), 8u);
  EXPECT_STREQ(cpu_dispatch_entry_reason(0x7E2000, 3), "compiled_entry_available_check_policy");

  g_ram[0x2001] = 0x02;  // the game copied a different routine there
  s->open_bus = 0x55;
  ::testing::internal::CaptureStderr();
  for (int i = 0; i < 5; i++) EXPECT_EQ(cpu_dispatch_has_entry(s, 0x7E2000), 0);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(s->open_bus, 0x00);  // hashed through the bus: the open bus took the bytes
  // Reported at the 1st, 2nd and 4th refusal.
  EXPECT_NE(err.find("[ram-guard] $7E2000 live WRAM bytes no longer match the recompiled snapshot (expected FNV"),
            std::string::npos);
  EXPECT_NE(err.find("[x1]"), std::string::npos);
  EXPECT_NE(err.find("[x2]"), std::string::npos);
  EXPECT_EQ(err.find("[x3]"), std::string::npos);
  EXPECT_NE(err.find("[x4]"), std::string::npos);
  EXPECT_STREQ(cpu_dispatch_entry_reason(0x7E2000, 3), "ram_guard_mismatch");

  ::testing::internal::CaptureStderr();
  EXPECT_EQ(cpu_dispatch_pc_from(s, 0x7E2000, 0x01F0, 0x009000), 0u);
  ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(tier_calls().size(), 1u);
  EXPECT_EQ(tier_calls()[0].tier, Tier::PoppedReturn);
  EXPECT_EQ(tier_calls()[0].target, 0x7E2000u);
  EXPECT_EQ(g_called, (std::vector<std::string>{"entry8"}));

  // No guard record: refused as well.
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(cpu_dispatch_has_entry(s, 0x7E3000), 0);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("has an AOT body but no guard record"),
            std::string::npos);
  EXPECT_STREQ(cpu_dispatch_entry_reason(0x7E3000, 3), "ram_guard_missing");
}

TEST_F(DispatchTest, EntryReasons) {
  EXPECT_STREQ(cpu_dispatch_entry_reason(0x123456, 3), "missing_entry");
  EXPECT_STREQ(cpu_dispatch_entry_reason(0x008000, 3), "missing_exact_variant");
  EXPECT_STREQ(cpu_dispatch_entry_reason(0x008000, 0), "compiled_entry_available_check_policy");
  EXPECT_STREQ(cpu_dispatch_entry_reason(0x808000, 0), "compiled_entry_available_check_policy");
  cartridge(false);
  EXPECT_STREQ(cpu_dispatch_entry_reason(0x808000, 0), "missing_entry");
}

TEST_F(DispatchTest, SelectionOfTables) {
  cpu_select_interpreted_program();
  EXPECT_EQ(cpu_dispatch_has_entry(s, 0x00A000), 0);
  EXPECT_EQ(cpu_dispatch_find_row(0x00A000), nullptr);

  snes_program_module_select(nullptr);  // the built-in table
  EXPECT_EQ(cpu_dispatch_has_entry(s, 0x008000), 1);
  EXPECT_EQ(cpu_dispatch_pc_from(s, 0x008000, 0x01F0, 0), 0u);
  EXPECT_EQ(kit_doubles::builtin_entry_calls, 1);

  ProgramModule empty{"empty", "", nullptr, 0, nullptr, 0, 0, {}, "", ""};
  snes_program_module_select(&empty);
  EXPECT_EQ(snes_program_module_active(), &empty);
  EXPECT_EQ(cpu_dispatch_has_entry(s, 0x008000), 0);

  ProgramModule mod{"mod", "", kTable, kRows, nullptr, 0, 0, {}, "", ""};
  snes_program_module_select(&mod);
  EXPECT_EQ(cpu_dispatch_has_entry(s, 0x008100), 1);

  // Without a selection the lookups follow whatever is registered as "main",
  // also when it registers afterwards; with none, nothing is native.
  snes_program_module_reset_registry();
  EXPECT_EQ(snes_program_module_active(), nullptr);
  EXPECT_EQ(cpu_dispatch_has_entry(s, 0x008000), 0);
  EXPECT_EQ(cpu_dispatch_find_row(0x009000), nullptr);
  snes_program_module_register(&mod);
  EXPECT_EQ(cpu_dispatch_has_entry(s, 0x008100), 0) << "only \"main\" stands in for no selection";
  snes_program_module_register(&kit_doubles::builtin_module);
  EXPECT_EQ(cpu_dispatch_has_entry(s, 0x008000), 1);
  EXPECT_NE(cpu_dispatch_find_row(0x009000), nullptr);
  EXPECT_EQ(cpu_dispatch_has_entry(s, 0x008100), 0);
  snes_program_module_select(&mod);
  snes_program_module_reset_registry();
  EXPECT_EQ(cpu_dispatch_has_entry(s, 0x008000), 0);
}

TEST_F(DispatchTest, ModuleRegistry) {
  static ProgramModule mods[17];
  static char ids[17][8];
  snes_program_module_reset_registry();
  ::testing::internal::CaptureStderr();
  for (int i = 0; i < 17; i++) {
    std::snprintf(ids[i], sizeof ids[i], i ? "m%d" : "main", i);
    mods[i] = ProgramModule{ids[i], "", kTable, kRows, nullptr, 0, 0, {}, "", ""};
    EXPECT_EQ(snes_program_module_register(&mods[i]), i < 16 ? 1 : 0) << i;
  }
  ProgramModule dup{"main", "", nullptr, 0, nullptr, 0, 0, {}, "", ""};
  ProgramModule noid{"", "", nullptr, 0, nullptr, 0, 0, {}, "", ""};
  snes_program_module_reset_registry();
  EXPECT_EQ(snes_program_module_register(&mods[0]), 1);
  EXPECT_EQ(snes_program_module_register(&dup), 0);
  EXPECT_EQ(snes_program_module_register(&noid), 0);
  EXPECT_EQ(snes_program_module_register(nullptr), 0);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("[program-module] registry full (16); module 'm16' dropped\n"), std::string::npos);
  EXPECT_NE(err.find("[program-module] duplicate module id 'main' -- two generated trees claim the same identity; "
                     "the second is ignored\n"),
            std::string::npos);
  EXPECT_NE(err.find("[program-module] refusing a module with no id\n"), std::string::npos);

  EXPECT_EQ(snes_program_module_count(), 1u);
  EXPECT_EQ(snes_program_module_at(0), &mods[0]);
  EXPECT_EQ(snes_program_module_at(1), nullptr);
  EXPECT_EQ(snes_program_module_find("main"), &mods[0]);
  EXPECT_EQ(snes_program_module_find("m3"), nullptr);
  EXPECT_EQ(snes_program_module_find(nullptr), nullptr);
}

TEST_F(DispatchTest, RomIdentityBySha256) {
  std::vector<uint8_t> image(0x8000);
  for (size_t i = 0; i < image.size(); i++) image[i] = uint8_t(i * 7 + 3);
  ProgramModule mod{"main", "", kTable, kRows, nullptr, 0, uint32_t(image.size()), {}, "", ""};
  sha256_compute(image.data(), image.size(), mod.rom_sha256);
  EXPECT_EQ(snes_program_module_rom_matches(&mod, image.data(), image.size()), 1);
  image[100] ^= 1;
  EXPECT_EQ(snes_program_module_rom_matches(&mod, image.data(), image.size()), 0);
  image[100] ^= 1;
  EXPECT_EQ(snes_program_module_rom_matches(&mod, image.data(), image.size() - 1), 0);  // size first
  EXPECT_EQ(snes_program_module_rom_matches(&mod, nullptr, image.size()), 0);
  EXPECT_EQ(snes_program_module_rom_matches(nullptr, image.data(), image.size()), 0);
  mod.rom_size = 0;  // any size; the digest still decides
  EXPECT_EQ(snes_program_module_rom_matches(&mod, image.data(), image.size()), 1);
  EXPECT_EQ(snes_program_module_rom_matches(&mod, image.data(), 0), 0);
}

TEST_F(DispatchTest, RomMappingCheckAndReports) {
  cartridge(true);
  EXPECT_EQ(cpu_aot_rom_mapping_matches(0x808000, 0x0000, 4), 1);  // $80:8000 is ROM byte 0
  EXPECT_EQ(cpu_aot_rom_mapping_matches(0x018002, 0x8002, 2), 1);
  EXPECT_EQ(cpu_aot_rom_mapping_matches(0x808000, 0x0001, 4), 0);
  EXPECT_EQ(cpu_aot_rom_mapping_matches(0x808000, 0x0000, 5), 0);
  EXPECT_EQ(cpu_aot_rom_mapping_matches(0x808000, 0x0000, 0), 0);
  EXPECT_EQ(cpu_aot_rom_mapping_matches(0x808000, sizeof g_rom_bytes - 2, 4), 0);
  cpu_bus_connect(nullptr);
  EXPECT_EQ(cpu_aot_rom_mapping_matches(0x808000, 0x0000, 1), 0);  // no cartridge

  EXPECT_EQ(cpu_dispatch_log_count(), 0);
  EXPECT_EQ(cpu_dispatch_log_at(0), nullptr);
  char buf[256] = {};
  FILE* f = fmemopen(buf, sizeof buf, "w");
  CpuDispatchLogDumpJson(f);
  std::fclose(f);
  EXPECT_STREQ(buf, "  \"dispatch_log\": {\"disabled\":true,\"total\":0,\"shown\":0,\"events\":[]},\n");
}

}  // namespace
