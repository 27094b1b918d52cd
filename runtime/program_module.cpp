// Dispatch lookups, RAM-routine guards and the program-module registry.
//
// Index:
//   [SECTION] active selection and lookup
//   [SECTION] the entry map
//   [SECTION] RAM-routine guards
//   [SECTION] dispatch operations
//   [SECTION] entry reasons and statistics
//   [SECTION] program modules
#include "runtime/program_module.h"

#include "runtime/rom_guard.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/interp_bridge.h"
#include "runtime/recomp_hw.h"
#include "base/sha256.h"

using namespace runtime_kit;

// ---------------------------------------------------------------- [SECTION] active selection and lookup

namespace {

// This file's part of the kit's record (kit_state.h).
constexpr ModuleState& s_mod = g_kit.mod;

// The count comes back as 0 whenever the table is null, so callers can search or loop on the count
// alone, without a null test of their own.
inline const DispatchEntry* active_table(uint32_t* count) {
  *count = s_mod.sel.table ? s_mod.sel.count : 0;
  return s_mod.sel.table;
}

// Same rule as the table: a null guard list always reads as empty, whatever guard_count says.
inline const RamRoutineGuard* active_guards(uint32_t* count) {
  *count = s_mod.sel.guards ? s_mod.sel.guard_count : 0;
  return s_mod.sel.guards;
}

// Binary search without data-dependent branches: the last row at or below
// pc24 narrows down by halves (conditional moves), then one comparison.
const DispatchEntry* find_row(uint32_t pc24) {
  uint32_t n;
  const DispatchEntry* base = active_table(&n);
  if (!n) return nullptr;
  // If the address has a row, it is among the n rows from base on. With 5 rows the span goes 5, 3,
  // 2, 1. Subtracting half, rather than setting n to it, keeps the odd row in range; when base
  // stays put, the span may hold one row already known to be too high, which is harmless. The rows
  // must be sorted by pc24.
  while (n > 1) {
    const uint32_t half = n >> 1;
    base = base[half].pc24 <= pc24 ? base + half : base;
    n -= half;
  }
  // An address below the first row leaves base at row 0, and one in a gap leaves it at the row
  // before; this comparison rejects both.
  return base->pc24 == pc24 ? base : nullptr;
}

// Must agree with the order of DispatchEntry::variant: m = 1 with x = 0 gives 2, the M1X0 entry.
inline int variant_index(const CpuState* s) { return (s->m & 1) << 1 | (s->x & 1); }
inline bool in_wram_banks(uint32_t pc24) { return (pc24 >> 16) == 0x7E || (pc24 >> 16) == 0x7F; }

// The FastROM mirror's row that serves pc24 (the same ROM byte through the
// other half of the banks), or null when there is none or the rule does
// not apply. The table is asked first: most addresses have no row there,
// and then the cartridge need not be.
const DispatchEntry* mirror_row(uint32_t pc24) {
  const uint8_t bank = uint8_t(pc24 >> 16);
  const uint16_t offset = uint16_t(pc24);
  // Bit 6 of the bank rules out $40-$7F and $C0-$FF. The work-RAM banks are among them, so nothing
  // found through the mirror ever needs a RAM guard.
  if ((bank & 0x40) || offset < 0x8000) return nullptr;
  const DispatchEntry* row = find_row(pc24 ^ 0x800000);
  // With no cartridge connected the mapping cannot be compared, and the row is taken on its
  // address alone.
  if (!row || !g_recomp_bus.cart) return row;
  const uint8_t* a = g_recomp_bus.cart_rom_ptr(g_recomp_bus.cart, bank, offset);
  const uint8_t* b = g_recomp_bus.cart_rom_ptr(g_recomp_bus.cart, uint8_t(bank ^ 0x80), offset);
  // The host pointers are compared, not the byte values: two equal bytes at different ROM offsets
  // do not count as a mirror. An unmapped address (null) is refused.
  return a && a == b ? row : nullptr;
}

bool guard_allows(CpuState* s, uint32_t pc24);

// The usable entry for the live flags at pc24 (guarded), or null.
RecompFunc usable_direct(CpuState* s, uint32_t pc24, const DispatchEntry** row_out) {
  const DispatchEntry* row = find_row(pc24);
  // Written before any test can fail, so that the caller can tell an address with no row from one
  // whose row has no usable entry. cpu_dispatch_pc_from decides between a plain return and the
  // interpreter on this.
  if (row_out) *row_out = row;
  if (!row) return nullptr;
  RecompFunc f = row->variant[variant_index(s)];
  // The guard comes last because it hashes the whole routine and counts a refusal; it should run
  // only when there is an entry to refuse.
  if (f && in_wram_banks(pc24) && !guard_allows(s, pc24)) return nullptr;
  return f;
}

// Direct, then through the mirror.
RecompFunc usable_entry(CpuState* s, uint32_t pc24) {
  if (RecompFunc f = usable_direct(s, pc24, nullptr)) return f;
  // Reached also when the direct row exists but has no entry for the live m and x, so the mirror's
  // row can fill that gap.
  if (const DispatchEntry* row = mirror_row(pc24)) return row->variant[variant_index(s)];
  return nullptr;
}

// Every selection goes through here: the entry map was built for the
// previous table and is dropped with it, and the entries call sites kept.
void set_selection(const Selection& selection) {
  g_hot_path.dispatch_entry_map = nullptr;
  // An entry kept at a call site is valid only for the generation it was found in. If the addition
  // wraps to 0, the step is stored instead, so no selection leaves the generation at 0.
  g_hot_path.dispatch_generation += kDispatchGenerationStep;
  if (g_hot_path.dispatch_generation == 0) g_hot_path.dispatch_generation = kDispatchGenerationStep;
  s_mod.sel = selection;
  if (!selection.selected) {
    // The fallback to "main" keeps `selected` false. That lets a "main" registered later still
    // take over, which snes_program_module_register tests for.
    if (const ProgramModule* m = snes_program_module_find("main"))
      s_mod.sel = Selection{false, m->dispatch_table, m->dispatch_count, m->guards, m->guard_count};
  }
}

inline bool handoff_active_here() {
  // The depths must be equal: a hand-off begun at interpreter depth 1 is not active for code
  // running under a nested interpreter at depth 2, where a miss has to be handled on the spot.
  return g_bridge->dispatch_handoff_depth != 0 && g_bridge->dispatch_handoff_depth == g_bridge->interp_bridge_depth;
}

}  // namespace

void cpu_select_program(const DispatchEntry* table, uint32_t count, const RamRoutineGuard* guards,
                        uint32_t guard_count) {
  kit_set_withdrawn_rows({});
  // A null table means no selection here, which falls back to "main". Running everything in the
  // interpreter needs cpu_select_interpreted_program.
  if (!table) set_selection(Selection{});
  else set_selection(Selection{true, table, count, guards, guard_count});
}

void cpu_select_interpreted_program() {
  kit_set_withdrawn_rows({});
  // Selected, but with a null table: set_selection then skips the fallback to "main", and every
  // lookup finds nothing.
  set_selection(Selection{true, nullptr, 0, nullptr, 0});
}

const DispatchEntry* cpu_dispatch_find_row(uint32_t pc24) { return find_row(pc24 & 0xFFFFFF); }

const DispatchEntry* cpu_dispatch_plain_row(uint32_t pc24) {
  pc24 &= 0xFFFFFF;
  // Work-RAM addresses are left out because their answer depends on the bytes now in RAM, which
  // can change without a new selection; a call site could not keep it.
  return in_wram_banks(pc24) ? nullptr : find_row(pc24);
}

RecompFunc cpu_dispatch_plain_entry(const CpuState* state, uint32_t pc24) {
  const DispatchEntry* row = cpu_dispatch_plain_row(pc24);
  return row ? row->variant[variant_index(state)] : nullptr;
}

// ---------------------------------------------------------------- [SECTION] the entry map

namespace {


void map_mark(uint32_t pc24) {
  // One word covers 64 addresses: $008042 is bit 2 of word $201.
  uint64_t& word = s_mod.map.bits[pc24 >> 6];
  // A word is listed once, when its first bit is set, so the next build can clear just the words
  // in use instead of the whole map.
  if (!word) s_mod.map.marked.push_back(pc24 >> 6);
  word |= uint64_t(1) << (pc24 & 63);
}

}  // namespace

// Tables are constant: only a selection makes the map stale.
const uint64_t* cpu_dispatch_entry_map_build() {
  uint32_t count;
  const DispatchEntry* table = active_table(&count);
  // Allocated on the first build and reused afterwards. On failure dispatch_entry_map is not set,
  // so a later call tries again.
  if (!s_mod.map.bits) {
    s_mod.map.bits = static_cast<uint64_t*>(std::calloc(kMapWords, sizeof(uint64_t)));
    if (!s_mod.map.bits) return nullptr;
  }
  // The old marks go before the list of them is emptied; in the other order stale bits would stay
  // set with nothing left to find them by.
  for (uint32_t w : s_mod.map.marked) s_mod.map.bits[w] = 0;
  s_mod.map.marked.clear();
  for (uint32_t i = 0; i < count; i++) {
    const DispatchEntry& row = table[i];
    if (row.pc24 > 0xFFFFFF) continue;  // no lookup matches it
    // A row with no entry at all, such as one withdrawn by the ROM guard, leaves its bit clear
    // unless another row marks the same address.
    if (!row.variant[0] && !row.variant[1] && !row.variant[2] && !row.variant[3]) continue;
    map_mark(row.pc24);
    // The lookup's mirror rule, whatever the cartridge maps (it only narrows).
    if (!(row.pc24 & 0x400000) && uint16_t(row.pc24) >= 0x8000) map_mark(row.pc24 ^ 0x800000);
  }
  // Published only once all rows are marked, so the inline test in the header never reads a
  // half-built map.
  return g_hot_path.dispatch_entry_map = s_mod.map.bits;
}

// ---------------------------------------------------------------- [SECTION] RAM-routine guards

namespace {


const RamRoutineGuard* find_guard(uint32_t address) {
  uint32_t count;
  const RamRoutineGuard* g = active_guards(&count);
  uint32_t lo = 0, hi = count;
  // Finds the first guard at or above the address, so the guards must be sorted by address. The
  // test of lo against count below covers an empty list and an address past the last guard.
  while (lo < hi) {
    const uint32_t mid = (lo + hi) >> 1;
    if (g[mid].address < address) lo = mid + 1;
    else hi = mid;
  }
  return lo < count && g[lo].address == address ? &g[lo] : nullptr;
}

// Refusal count of an address; past 32 addresses they share the first one's.
uint64_t count_refusal(uint32_t address) {
  for (int i = 0; i < s_mod.refusal_count; i++)
    if (s_mod.refusals[i].address == address) return ++s_mod.refusals[i].count;
  if (s_mod.refusal_count < kGuardTracked) {
    s_mod.refusals[s_mod.refusal_count++] = GuardRefusal{address, 1};
    return 1;
  }
  return ++s_mod.refusals[0].count;
}

// Thins out the log: a refusal is printed at its 1st, 2nd, 4th, 8th time and so on. Zero is not a
// power of two here.
inline bool power_of_two(uint64_t n) { return n && !(n & (n - 1)); }

// The hash has to stay the same function as recomp_fnv1a, or no guard would match. Without
// through_bus the bytes come straight from g_ram and `s` is not used, so it may be null.
uint32_t live_hash(CpuState* s, uint32_t address, uint32_t length, bool through_bus) {
  const uint8_t bank = uint8_t(address >> 16);
  uint32_t h = 0x811C9DC5u;
  for (uint32_t i = 0; i < length; i++) {
    const uint16_t offset = uint16_t(address + i);  // wraps within the bank
    // The low bank bit picks the 64 KiB half of work RAM: $7E0010 reads g_ram[$00010] and $7F0010
    // reads g_ram[$10010].
    const uint8_t b = through_bus ? cpu_read8(s, bank, offset) : g_ram[(bank & 1u) << 16 | offset];
    h = (h ^ b) * 16777619u;
  }
  return h;
}

bool guard_allows(CpuState* s, uint32_t pc24) {
  const RamRoutineGuard* g = find_guard(pc24);
  if (g) {
    // Hashed afresh on every lookup, since the game may overwrite the routine between two calls.
    const uint32_t h = live_hash(s, pc24, g->length, true);
    if (h == g->hash) return true;
    const uint64_t n = count_refusal(pc24);
    if (power_of_two(n))
      std::fprintf(stderr,
                   "[ram-guard] $%06X live WRAM bytes no longer match the recompiled snapshot (expected FNV %08X, "
                   "got %08X); running interpreter floor [x%llu]\n",
                   pc24, g->hash, h, static_cast<unsigned long long>(n));
    return false;
  }
  // A RAM address without a guard record is refused like a mismatch: with no hash to compare,
  // nothing shows that the bytes in RAM are those the entry was made from.
  const uint64_t n = count_refusal(pc24);
  if (power_of_two(n))
    std::fprintf(stderr,
                 "[ram-guard] $%06X has an AOT body but no guard record; refusing to bounce, running interpreter "
                 "floor [x%llu]\n",
                 pc24, static_cast<unsigned long long>(n));
  return false;
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] dispatch operations

int cpu_dispatch_has_entry(CpuState* state, uint32_t pc24) { return usable_entry(state, pc24 & 0xFFFFFF) ? 1 : 0; }

void cpu_dispatch_set_handoff_refusal(bool (*refused)(uint32_t pc24)) { s_mod.handoff_refused = refused; }
bool cpu_dispatch_handoff_refused(uint32_t pc24) {
  return s_mod.handoff_refused && s_mod.handoff_refused(pc24 & 0xFFFFFF);
}

RoutineResult cpu_dispatch_pc_from(CpuState* state, uint32_t pc24, uint16_t s_restore, uint32_t site24) {
  pc24 &= 0xFFFFFF;
  const uint8_t bank = uint8_t(pc24 >> 16);
  const DispatchEntry* row = nullptr;
  RecompFunc f = usable_direct(state, pc24, &row);
  if (!f) {
    // A work-RAM entry refused by its guard gets no mirror row, so it goes on to the miss handling
    // below with `row` set.
    if (const DispatchEntry* mrow = mirror_row(pc24)) {
      f = mrow->variant[variant_index(state)];
      // The mirror's row makes the address known even without an entry for the live widths, so the
      // interpreter continues there instead of the plain return at the end.
      if (!f) {
        s_mod.misses++;
        state->PB = bank;
        state->host_return_valid = 0;
        // During a hand-off no further interpreter is started: the missed address is left in
        // g_bridge and control returns with 0.
        if (handoff_active_here()) {
          g_bridge->dispatch_handoff_missed = 1;
          g_bridge->dispatch_handoff_miss_pc24 = pc24;
          return 0;
        }
        return g_kit_interpreter.dispatch_popped_return(state, pc24, site24, s_restore);
      }
    }
  }
  if (f) {
    state->PB = bank;
    // This path pushes no return address, so the body is told that there is none;
    // cpu_dispatch_call_pc, which does push one, sets 2.
    state->host_return_valid = 0;
    s_mod.hits++;
    return f(state);
  }
  s_mod.misses++;
  if (handoff_active_here()) {
    g_bridge->dispatch_handoff_missed = 1;
    g_bridge->dispatch_handoff_miss_pc24 = pc24;
    return 0;
  }
  // The row is known but gave no entry, through a missing width variant or a refused guard: the
  // routine is real code and the interpreter runs it.
  if (row) {
    state->PB = bank;
    state->host_return_valid = 0;
    return g_kit_interpreter.dispatch_popped_return(state, pc24, site24, s_restore);
  }
  // An address the table does not know at all counts as a plain return, with the stack pointer the
  // caller gave.
  state->S = s_restore;
  state->PB = bank;
  return 0;
}

RoutineResult cpu_dispatch_pc(CpuState* state, uint32_t pc24, uint16_t s_restore) {
  return cpu_dispatch_pc_from(state, pc24, s_restore, 0xFFFFFF);
}

RoutineResult cpu_dispatch_call_pc(CpuState* state, uint32_t pc24, uint32_t call_site) {
  // The pushed address is that of the call's last byte, as JSR does. With call_site $8000 and S =
  // $01FF, $80 goes to $01FF and $02 to $01FE, leaving S at $01FD. The push comes before the
  // lookup, so native code and the interpreter start with the same stack.
  const uint16_t ret = uint16_t(call_site + 2);
  cpu_write8(state, 0, state->S, uint8_t(ret >> 8));
  state->S--;
  cpu_write8(state, 0, state->S, uint8_t(ret));
  state->S--;
  state->host_return_valid = 2;
  if (RecompFunc f = usable_entry(state, pc24 & 0xFFFFFF)) {
    s_mod.hits++;
    return f(state);
  }
  s_mod.misses++;
  return g_kit_interpreter.run_call(state, pc24 & 0xFFFFFF, call_site & 0xFFFFFF);
}

RoutineResult cpu_dispatch_call_pc_pushed(CpuState* state, uint32_t pc24, uint32_t call_site, uint8_t kind,
                                          uint32_t* out) {
  // Nothing is pushed here: the return address must already be on the stack, and `kind` tells the
  // callee about it. `out` is passed on only when the interpreter takes the call.
  state->host_return_valid = kind;
  if (RecompFunc f = usable_entry(state, pc24 & 0xFFFFFF)) {
    s_mod.hits++;
    return f(state);
  }
  s_mod.misses++;
  return g_kit_interpreter.run_call_frame(state, pc24 & 0xFFFFFF, call_site & 0xFFFFFF, kind, out);
}

RoutineResult cpu_dispatch_pc_paired(CpuState* state, uint32_t pc24, uint8_t kind) {
  RecompFunc f = usable_entry(state, pc24 & 0xFFFFFF);
  // On a miss neither the interpreter nor a plain return steps in: host_return_valid, PB and S are
  // left as they were, and the caller has to go on by itself.
  if (!f) {
    s_mod.misses++;
    return 0;
  }
  s_mod.hits++;
  state->host_return_valid = kind;
  return f(state);
}

uint8_t cpu_dispatch_inline_arg_bytes(uint32_t pc24) {
  pc24 &= 0xFFFFFF;
  // The row alone decides, without regard to widths or guards. A direct row wins over the mirror
  // even when its count is 0.
  if (const DispatchEntry* row = find_row(pc24)) return row->inline_arg_bytes;
  if (const DispatchEntry* row = mirror_row(pc24)) return row->inline_arg_bytes;
  return 0;
}

int cpu_aot_rom_mapping_matches(uint32_t pc24, uint32_t rom_offset, uint32_t n) {
  const RecompBusBackend& b = g_recomp_bus;
  // The sum is made in 64 bits because a rom_offset near $FFFFFFFF would wrap in 32 and pass the
  // size test.
  if (!b.cart || !b.rom || n < 1 || n > 4 || uint64_t(rom_offset) + n > b.rom_size) return 0;
  for (uint32_t k = 0; k < n; k++) {
    const uint32_t a = (pc24 + k) & 0xFFFFFF;
    // Each byte is checked by where it lies in the ROM image, not by its value. The address steps
    // through all 24 bits, so the byte after $00FFFF is looked up at $010000.
    if (b.cart_rom_ptr(b.cart, uint8_t(a >> 16), uint16_t(a)) != b.rom + rom_offset + k) return 0;
  }
  return 1;
}

// ---------------------------------------------------------------- [SECTION] entry reasons and statistics

const char* cpu_dispatch_entry_reason(uint32_t pc24, int variant_index) {
  pc24 &= 0xFFFFFF;
  const DispatchEntry* row = find_row(pc24);
  if (!row) row = mirror_row(pc24);
  if (!row) return "missing_entry";
  if (variant_index < 0 || variant_index > 3 || !row->variant[variant_index]) return "missing_exact_variant";
  if (!in_wram_banks(pc24)) return "compiled_entry_available_check_policy";
  // Reads RAM directly and skips guard_allows, so asking for a report neither touches the bus nor
  // adds to the refusal counts.
  if (const RamRoutineGuard* g = find_guard(pc24))
    return live_hash(nullptr, pc24, g->length, false) == g->hash ? "compiled_entry_available_check_policy"
                                                                 : "ram_guard_mismatch";
  return "ram_guard_missing";
}

void cpu_dispatch_found_totals(uint64_t* out_hits, uint64_t* out_misses) {
  if (out_hits) *out_hits = s_mod.hits + g_hot_path.dispatch_kept_hits;
  if (out_misses) *out_misses = s_mod.misses;
}

void cpu_dispatch_reset_stats() {
  s_mod.hits = s_mod.misses = 0;
  g_hot_path.dispatch_kept_hits = 0;
  // Forgetting the tracked addresses also restarts the log thinning: the next refusal of each is
  // number 1 again and is printed.
  s_mod.refusal_count = 0;
}

int cpu_dispatch_log_count() { return 0; }
const void* cpu_dispatch_log_at(int) { return nullptr; }

void CpuDispatchLogDumpJson(FILE* stream) {
  // Ends in a comma, so the caller must write another member after it inside the same JSON object.
  std::fprintf(stream, "  \"dispatch_log\": {\"disabled\":true,\"total\":0,\"shown\":0,\"events\":[]},\n");
}

// ---------------------------------------------------------------- [SECTION] program modules

namespace {
}  // namespace

int snes_program_module_register(const ProgramModule* module) {
  if (!module || !module->id || !*module->id) {
    std::fprintf(stderr, "[program-module] refusing a module with no id\n");
    return 0;
  }
  if (snes_program_module_find(module->id)) {
    std::fprintf(stderr,
                 "[program-module] duplicate module id '%s' -- two generated trees claim the same identity; the "
                 "second is ignored\n",
                 module->id);
    return 0;
  }
  if (s_mod.module_count >= kProgramModuleMax) {
    std::fprintf(stderr, "[program-module] registry full (%u); module '%s' dropped\n", s_mod.module_count, module->id);
    return 0;
  }
  // Only the pointer is kept, so the module and its tables must outlive their place in the
  // registry.
  s_mod.modules[s_mod.module_count++] = module;
  // Without a selection the lookups follow "main": this may be it.
  if (!s_mod.sel.selected && std::strcmp(module->id, "main") == 0) set_selection(Selection{});
  return 1;
}

uint32_t snes_program_module_count() { return s_mod.module_count; }

const ProgramModule* snes_program_module_at(uint32_t index) {
  return index < s_mod.module_count ? s_mod.modules[index] : nullptr;
}

const ProgramModule* snes_program_module_find(const char* id) {
  if (!id) return nullptr;
  for (uint32_t i = 0; i < s_mod.module_count; i++)
    if (std::strcmp(s_mod.modules[i]->id, id) == 0) return s_mod.modules[i];
  return nullptr;
}

int snes_program_module_rom_matches(const ProgramModule* module, const uint8_t* data, size_t size) {
  if (!module || !data || !size) return 0;
  // The size is compared first, which spares hashing an image that cannot match. A rom_size of 0
  // skips only this test; the SHA-256 must still agree.
  if (module->rom_size && module->rom_size != size) return 0;
  uint8_t digest[32];
  sha256_compute(data, size, digest);
  return std::memcmp(digest, module->rom_sha256, 32) == 0 ? 1 : 0;
}

void snes_program_module_select(const ProgramModule* module) {
  // With null, this stays null even though the lookups fall back to the tables of "main".
  s_mod.active_module = module;
  kit_set_withdrawn_rows({});
  // A module's table is selected even when it is empty: then everything runs
  // in the interpreter.
  if (module) set_selection(Selection{true, module->dispatch_table, module->dispatch_count, module->guards, module->guard_count});
  else set_selection(Selection{});
}

const ProgramModule* snes_program_module_active() { return s_mod.active_module; }

// ---------------------------------------------------------------- [SECTION] the ROM guard

namespace {


// The withdrawals said one by one on standard error; more are counted.
constexpr size_t kGuardLinesSaid = 16;

const uint8_t* guard_rom_byte(void*, uint32_t addr24) {
  const RecompBusBackend& b = g_recomp_bus;
  return b.cart && b.cart_rom_ptr ? b.cart_rom_ptr(b.cart, uint8_t(addr24 >> 16), uint16_t(addr24)) : nullptr;
}

}  // namespace

uint32_t snes_program_module_guard_rom(const ProgramModule* module, bool every) {
  kit_set_withdrawn_rows({});
  s_mod.guard_lines.clear();
  if (!module) module = s_mod.active_module ? s_mod.active_module : snes_program_module_find("main");
  if (!module || !module->rom_guards || !g_recomp_bus.cart) return 0;
  const RomGuardReport report =
      rom_guard_check(module->rom_guards, module->rom_guard_count, guard_rom_byte, nullptr, every);
  std::vector<uint32_t> rows;
  for (const RomGuardWithdrawal& w : report.withdrawn) {
    // One withdrawal can carry several rows, so `rows` may be longer than the number returned,
    // which counts withdrawals.
    rows.insert(rows.end(), w.rows.begin(), w.rows.end());
    s_mod.guard_lines.push_back(rom_guard_line(w));
  }
  s_mod.guard_lines.push_back(rom_guard_summary(report));
  // Said on standard error: every copy's result with `every`, else the
  // first withdrawals (a cartridge of another revision withdraws thousands:
  // the rest are counted in one line, and every one stays in the guard's
  // lines); then the summary, when anything was withdrawn or asked for.
  if (every)
    for (const std::string& line : report.details) std::fprintf(stderr, "%s\n", line.c_str());
  else {
    // The summary is the last line and is not a withdrawal. With 20 withdrawals there are 21
    // lines: 16 are printed and the next message reports 4 more.
    const size_t withdrawn = s_mod.guard_lines.size() - 1;
    for (size_t i = 0; i < withdrawn && i < kGuardLinesSaid; i++) std::fprintf(stderr, "%s\n", s_mod.guard_lines[i].c_str());
    if (withdrawn > kGuardLinesSaid)
      std::fprintf(stderr, "[guard] %zu more routine copies differ from the ROM; they run in the interpreter\n",
                   withdrawn - kGuardLinesSaid);
  }
  if (every || !rows.empty()) std::fprintf(stderr, "%s\n", s_mod.guard_lines.back().c_str());
  // With nothing withdrawn the selection is left alone, so the entry map and the entries kept at
  // call sites stay valid.
  if (rows.empty()) return 0;
  kit_set_withdrawn_rows(rows);
  // The active table again, its withdrawn rows without entries.
  uint32_t count = 0;
  const DispatchEntry* table = active_table(&count);
  s_mod.guarded_rows.assign(table, table + (table ? count : 0));
  // Only the entries are cleared; the row itself stays. cpu_dispatch_pc_from therefore still knows
  // the address and sends it to the interpreter, where a removed row would have turned it into a
  // plain return.
  for (DispatchEntry& row : s_mod.guarded_rows)
    if (kit_row_withdrawn(row.pc24))
      for (RecompFunc& f : row.variant) f = nullptr;
  uint32_t guard_count = 0;
  const RamRoutineGuard* guards = active_guards(&guard_count);
  // Going through set_selection drops the entry map and the kept entries, which could still lead
  // to withdrawn routines.
  set_selection(Selection{true, s_mod.guarded_rows.data(), uint32_t(s_mod.guarded_rows.size()), guards, guard_count});
  return uint32_t(report.withdrawn.size());
}

const std::vector<std::string>& snes_program_module_guard_lines() { return s_mod.guard_lines; }

void snes_program_module_reset_registry() {
  // The registry must be empty before the selection is reset: otherwise the fallback would find
  // "main" and select its tables again.
  s_mod.module_count = 0;
  s_mod.active_module = nullptr;
  cpu_select_program(nullptr, 0, nullptr, 0);
}
