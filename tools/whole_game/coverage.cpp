// The coverage of a script's run (see coverage.h).
#include "tools/whole_game/coverage.h"

#include <algorithm>
#include <array>
#include <utility>
#include <cstdio>
#include <set>

#include "game/families.h"
#include "runtime/cpu_state.h"
#include "runtime/program_module.h"
#include "runtime/rom_guard.h"
#include "tools/game_image/game_image.h"
#include "tools/whole_game/lockstep.h"
#include "tools/whole_game/session.h"

namespace whole_game {

// Each pair is {shift, every}; the two stopping passes lie half a period apart.
std::vector<DeadlinePass> default_deadline_passes() { return {{0, 0}, {1, 100}, {51, 100}}; }

namespace {

// One bit an address of the 24-bit space.
using AddressBits = std::vector<uint64_t>;
// 2^18 words of 64 bits cover all 2^24 addresses in 2 MB.
AddressBits address_bits() { return AddressBits(size_t(1) << 18, 0); }
void mark(AddressBits& bits, uint32_t a) {
  a &= 0xFFFFFF;
  // The upper bits pick the word and the low six the bit: $808001 is bit 1 of word $20200.
  bits[a >> 6] |= uint64_t(1) << (a & 63);
}
bool marked(const AddressBits& bits, uint32_t a) {
  a &= 0xFFFFFF;
  return (bits[a >> 6] >> (a & 63)) & 1;
}
// Flipping bit 23 turns $008000 into $808000 and back, so either copy counts for both.
bool marked_or_mirror(const AddressBits& bits, uint32_t a) { return marked(bits, a) || marked(bits, a ^ 0x800000); }

// The native side's dispatch is seen through a copy of the game's table
// whose entries first note their row: the row's own variant for the widths
// the dispatch picked it by, as the dispatch would have called it.
constexpr uint32_t kMaxRows = 4096;
struct NotedTable {
  // original keeps the functions that do the work; noted has the same rows with each function
  // replaced by its noting entry.
  std::vector<DispatchEntry> original, noted;
  const RamRoutineGuard* guards = nullptr;
  uint32_t guard_count = 0;
  // Borrowed from measure_coverage, which owns the bits.
  AddressBits* entered = nullptr;
};
// The count under way: what the interpreted side's flow executes, and the
// noted table of the native passes.
struct CoverageRun {
  AddressBits* executed = nullptr;
  NotedTable noted;
};
// Kept at file scope because the hook and the table entries are plain functions with no argument
// to carry it, so only one count can run at a time.
CoverageRun s_run;

void on_pc(uint32_t pc24, uint8_t, uint8_t) { mark(*s_run.executed, pc24); }
void install_pc_hook() { g_bridge->interp_bridge_pc_hook = on_pc; }

// The entry receives only the CPU state, so its row number is built in as a template argument,
// which takes one function per row.
template <uint32_t I>
RoutineResult noted_entry(CpuState* s) {
  const DispatchEntry& row = s_run.noted.original[I];
  mark(*s_run.noted.entered, row.pc24);
  // The index is m * 2 + x: m = 1 and x = 0 call variant 2. The row is marked before the call.
  return row.variant[(s->m & 1) << 1 | (s->x & 1)](s);
}
template <uint32_t... I>
constexpr std::array<RecompFunc, sizeof...(I)> noted_entries(std::integer_sequence<uint32_t, I...>) {
  return {noted_entry<I>...};
}
constexpr std::array<RecompFunc, kMaxRows> kNotedEntries = noted_entries(std::make_integer_sequence<uint32_t, kMaxRows>{});

// Selects the noted copy of the game's table (again where a reset or the
// program selected the module's own).
void select_noted_table() {
  // The copy is made once per count, while original is still empty. Its storage must not move
  // afterwards, since the dispatch is handed a pointer into it.
  if (s_run.noted.original.empty()) {
    const ProgramModule* m = snes_program_module_find("main");
    // A table with more than kMaxRows rows stays as it is, and no entry is noted.
    if (!m || m->dispatch_count > kMaxRows) return;
    s_run.noted.original.assign(m->dispatch_table, m->dispatch_table + m->dispatch_count);
    s_run.noted.noted = s_run.noted.original;
    // Null variants stay null, so the copy has the same gaps as the game's table.
    for (uint32_t i = 0; i < m->dispatch_count; i++)
      for (RecompFunc& f : s_run.noted.noted[i].variant)
        if (f) f = kNotedEntries[i];
    s_run.noted.guards = m->guards;
    s_run.noted.guard_count = m->guard_count;
  }
  // Looking up the first row shows which table is in use: a pointer outside the copy means another
  // one was selected.
  const DispatchEntry* first = cpu_dispatch_find_row(s_run.noted.original[0].pc24);
  if (first != &s_run.noted.noted[0]) cpu_select_program(s_run.noted.noted.data(), uint32_t(s_run.noted.noted.size()), s_run.noted.guards, s_run.noted.guard_count);
}

std::string hex6(uint32_t v) {
  char text[8];
  std::snprintf(text, sizeof text, "%06X", v & 0xFFFFFF);
  return text;
}

// The rows where a routine starts: the first of each routine's rows (with
// its FastROM copy); every row of a family written by hand.
std::set<uint32_t> routine_starts(const GameFamily& family) {
  std::set<uint32_t> starts;
  if (!family.guarded) {
    // Bit 23 is cleared so that both mirrors share one key; the lookup in measure_coverage masks
    // the same way.
    for (uint32_t i = 0; i < family.count; i++) starts.insert(family.entries[i].pc24 & 0x7FFFFF);
    return starts;
  }
  for (uint32_t r = 0; r < family.guard->routine_count; r++)
    if (family.guard->routines[r].row_count) starts.insert(family.guard->routines[r].rows[0].addr24 & 0x7FFFFF);
  return starts;
}

}  // namespace

Coverage measure_coverage(const std::vector<uint8_t>& image, const Script& script,
                          const std::vector<DeadlinePass>& passes) {
  AddressBits executed = address_bits(), entered = address_bits();
  RunOptions options;
  // The runs serve only to collect marks; their results, failures included, are dropped.
  options.checkpoints = false;
  // Must be set before the run, because on_pc writes through it without a check.
  s_run.executed = &executed;
  set_after_start(install_pc_hook);
  run_side(image, script, Side::kInterpreted, options);
  // The hook goes before the pointer it uses is cleared.
  g_bridge->interp_bridge_pc_hook = nullptr;
  s_run.executed = nullptr;
  // An empty table makes select_noted_table copy the module's table afresh.
  s_run.noted = NotedTable{};
  s_run.noted.entered = &entered;
  set_after_start(select_noted_table);
  options.after_frame = [](uint32_t) { select_noted_table(); };
  // All passes mark the same bits, so a row counts as entered if any one pass enters it.
  for (const DeadlinePass& pass : passes) {
    options.deadline_shift = pass.shift;
    options.stop_every = pass.every;
    run_side(image, script, Side::kNative, options);
  }
  // Left in place, the callback would act on later runs too, after the local bit sets are gone.
  set_after_start(nullptr);
  s_run.noted = NotedTable{};

  Coverage c;
  for (const GameFamily& family : kGameFamilies) {
    FamilyCoverage f;
    f.name = family.name;
    const std::set<uint32_t> starts = routine_starts(family);
    // A row once, however many variants it has.
    std::set<uint32_t> rows;
    for (uint32_t i = 0; i < family.count; i++) rows.insert(family.entries[i].pc24 & 0xFFFFFF);
    for (uint32_t pc : rows) {
      f.rows++;
      const bool start = starts.count(pc & 0x7FFFFF) != 0;
      // Counted apart from rows_reached: a loop head the flow runs through but the dispatch never
      // enters is passed, yet still goes to rows_missed with the note below.
      if (marked_or_mirror(executed, pc)) f.rows_passed++;
      if (marked_or_mirror(entered, pc) || (start && marked_or_mirror(executed, pc))) {
        f.rows_reached++;
        continue;
      }
      std::string row = "$";
      row += hex6(pc);
      row += ' ';
      row += game_image::image_listings().place(pc);
      if (marked_or_mirror(executed, pc)) row += ", passed by the flow, never resumed at";
      f.rows_missed.push_back(std::move(row));
    }
    // Families without a listing keep 0 of 0 blocks.
    if (family.guarded && family.guard->listing) {
      const KitListing& l = *family.guard->listing;
      // Labels that share an address make one block.
      std::set<uint32_t> blocks;
      for (uint32_t i = 0; i < l.label_count; i++) blocks.insert(l.labels[i].addr24 & 0xFFFFFF);
      for (uint32_t b : blocks) {
        f.blocks++;
        if (marked_or_mirror(executed, b)) f.blocks_reached++;
      }
    }
    // Totals are plain sums, so an address held by two families counts twice.
    c.rows += f.rows;
    c.rows_reached += f.rows_reached;
    c.rows_passed += f.rows_passed;
    c.blocks += f.blocks;
    c.blocks_reached += f.blocks_reached;
    c.families.push_back(std::move(f));
  }
  return c;
}

std::string describe_coverage(const Coverage& c, bool list_missed) {
  // 100.0 makes the division floating point: 3 of 8 gives 37.5. An empty whole gives 0.
  auto share = [](uint32_t part, uint32_t whole) { return whole ? 100.0 * part / whole : 0.0; };
  std::string out;
  char line[200];
  std::snprintf(line, sizeof line, "%-28s %13s %13s\n", "family", "rows", "blocks");
  out += line;
  for (const FamilyCoverage& f : c.families) {
    // Family shares are rounded to whole percents, so 999 of 1000 prints as 100% here though a row
    // is missing; the totals keep one decimal.
    std::snprintf(line, sizeof line, "%-28s %4u/%-4u %3.0f%% %4u/%-4u %3.0f%%\n", f.name.c_str(), f.rows_reached,
                  f.rows, share(f.rows_reached, f.rows), f.blocks_reached, f.blocks, share(f.blocks_reached, f.blocks));
    out += line;
  }
  std::snprintf(line, sizeof line, "%-28s %4u/%-4u %3.1f%% %4u/%-4u %3.1f%%\n", "all", c.rows_reached, c.rows,
                share(c.rows_reached, c.rows), c.blocks_reached, c.blocks, share(c.blocks_reached, c.blocks));
  out += line;
  std::snprintf(line, sizeof line, "%-28s %4u/%-4u %3.1f%% (rows the flow executes, entered natively or not)\n",
                "passed", c.rows_passed, c.rows, share(c.rows_passed, c.rows));
  out += line;
  // Within a family the missed rows come in address order, as they were gathered from a sorted
  // set.
  if (list_missed) {
    for (const FamilyCoverage& f : c.families) {
      if (f.rows_missed.empty()) continue;
      for (const std::string& r : f.rows_missed) {
        out += f.name;
        out += " not reached: ";
        out += r;
        out += '\n';
      }
    }
  }
  return out;
}

}  // namespace whole_game
