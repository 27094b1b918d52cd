// Coverage rows, work-RAM routine notes and manifests (runtime/tier2_rows.h).
//
// Index
//   [SECTION] Rows and their index
//   [SECTION] Work-RAM routine notes
//   [SECTION] Journal and JSON objects
//   [SECTION] Manifests, tick and reset
#include "runtime/tier2_rows.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/tier2_capture.h"
#include "base/util.h"
#include "runtime/cpu_state.h"
#include "runtime/recomp_hw.h"
#include "runtime/runtime_switches.h"
#include "snes/snes.h"

namespace {

// Twice kMaxRows, so the table is never more than half full and a probe for an absent row always
// meets an empty slot. A higher row limit needs more slots here too.
constexpr uint32_t kLookupSlots = 131072;
constexpr int kMaxRows = 65536;

// Falls back to "unknown" when no source is set, or when the source returns null or an empty
// string, so callers can use the result unchecked.
const char* Title() {
  const char* t = g_tier2_rows->title ? g_tier2_rows->title() : nullptr;
  return t && t[0] ? t : "unknown";
}

int32_t Frame() { return int32_t(snes_frame_counter); }

//-----------------------------------------------------------------------------
// [SECTION] Rows and their index
//-----------------------------------------------------------------------------

uint32_t Slot(uint32_t site, uint32_t target, int mode, int kind) {
  // The hash only picks where probing starts. Keys that collide are still told apart, because the
  // lookup compares site, target, mode and kind.
  const uint32_t h = (target * 0x9E3779B1u) ^ (uint32_t(mode) << 8) ^ uint32_t(kind) ^ site;
  return h % kLookupSlots;
}

// Room for one more row; false when the table is at its limit or memory
// cannot be had.
bool Grow() {
  if (g_tier2_rows->tier2_cov_count < g_tier2_rows->tier2_cov_capacity) return true;
  if (g_tier2_rows->tier2_cov_count > kMaxRows - 1) return false;
  // Capacity starts at 256 and doubles, so eight doublings land exactly on the limit of 65,536
  // rows.
  const int capacity = g_tier2_rows->tier2_cov_capacity ? g_tier2_rows->tier2_cov_capacity * 2 : 256;
  // The array may move here, so a CoverageRow pointer or reference taken before a call to Grow
  // must not be used after it. When realloc fails, the old block and its capacity stay in place.
  void* grown = std::realloc(g_tier2_rows->tier2_cov, size_t(capacity) * sizeof(CoverageRow));
  if (!grown) return false;
  g_tier2_rows->tier2_cov = static_cast<CoverageRow*>(grown);
  g_tier2_rows->tier2_cov_capacity = capacity;
  return true;
}

//-----------------------------------------------------------------------------
// [SECTION] Journal and JSON objects
//-----------------------------------------------------------------------------

const char* ModeText(int mode) {
  // Bit 1 of the mode is M and bit 0 is X. Bit 2, emulation, is masked off here and printed by the
  // callers as a field of its own: mode 6 gives "M1X0" with emulation 1.
  static const char* const kText[4] = {"M0X0", "M0X1", "M1X0", "M1X1"};
  return kText[mode & 3];
}

const char* KindText(int kind) {
  static const char* const kText[5] = {"indirect_dispatch", "indirect_goto", "bank_miss", "call_gap", "goto_gap"};
  // A kind outside 0 to 4 reads as "indirect_dispatch" instead of indexing past the table.
  return kind >= 0 && kind < 5 ? kText[kind] : kText[0];
}

// Prints one complete JSON object without a separator or newline; callers add those. The journal,
// the manifest and the report section share it, so a changed field changes all three.
void WriteRow(FILE* out, const CoverageRow& r) {
  std::fprintf(out,
               "{\"site_pc24\":\"0x%06X\",\"target_pc24\":\"0x%06X\",\"entry_mx\":\"%s\",\"emulation\":%u,"
               "\"site_kind\":\"%s\",\"fallback_reason\":\"%s\",\"observed_hits\":%llu,\"completed_hits\":%llu,"
               "\"yielded_hits\":%llu,\"pending_hits\":%llu,\"bail_hits\":%llu,\"sequence\":%llu,"
               "\"first_frame\":%d,\"last_frame\":%d}",
               r.site & 0xFFFFFFu, r.target & 0xFFFFFFu, ModeText(r.mode), unsigned(r.mode >> 2 & 1), KindText(r.kind),
               r.fallback_reason, (unsigned long long)r.observed_hits, (unsigned long long)r.completed_hits,
               (unsigned long long)r.yielded_hits, (unsigned long long)r.pending_hits,
               (unsigned long long)r.bail_hits, (unsigned long long)r.sequence, int(r.first_frame),
               int(r.last_frame));
}

void WriteNote(FILE* out, const RamRoutineNote& n) {
  // A likely_length of 0 means no end is known: the note then reports 512 bytes with "terminated"
  // false.
  const unsigned length = n.likely_length ? n.likely_length : 512;
  std::fprintf(out,
               "{\"entry_pc24\":\"0x%06X\",\"likely_len\":%u,\"terminated\":%s,\"hash\":\"0x%08X\",\"hits\":%llu,"
               "\"first_frame\":%d,\"first_caller\":\"0x%06X\",\"entry_mx\":\"%s\",\"emulation\":%u,"
               "\"nondeterministic\":%s,\"bytes\":\"",
               n.entry & 0xFFFFFFu, length, n.likely_length ? "true" : "false", unsigned(n.hash),
               (unsigned long long)n.hits, int(n.first_frame), n.first_caller & 0xFFFFFFu, ModeText(n.mode),
               unsigned(n.mode >> 2 & 1), n.nondeterministic ? "true" : "false");
  for (unsigned i = 0; i < length && i < sizeof n.bytes; ++i) std::fprintf(out, "%02X", n.bytes[i]);
  std::fputs("\"}", out);
}

//-----------------------------------------------------------------------------
// [SECTION] Work-RAM routine notes
//-----------------------------------------------------------------------------

// The 512 bytes from the entry through the guest bus, wrapping in its bank,
// and their FNV-1a hash.
uint32_t ReadCode(uint32_t entry, uint8_t* bytes) {
  const uint8_t bank = uint8_t(entry >> 16);
  uint32_t hash = 0x811C9DC5u;
  for (uint32_t i = 0; i < 512; ++i) {
    // Only the 16-bit offset advances. From entry $7EFFF0, byte 16 comes from $7E0000, not
    // $7F0000.
    bytes[i] = cpu_read8(&g_cpu, bank, uint16_t(entry + i));
    hash = (hash ^ bytes[i]) * 0x01000193u;
  }
  return hash;
}

bool VerboseNotes() {
  static int verbose = -1;
  if (verbose < 0) {
    const char* v = runtime_switch(RuntimeSwitch::kTier2Verbose);
    verbose = v && v[0] && v[0] != '0' ? 1 : 0;
  }
  return verbose == 1;
}

}  // namespace

// Finds or creates the row for this key and returns its index, or -1 when capture is off or there
// is no room. Only event -1 counts anything: it marks a run as pending, which tier2_record takes
// off again when the outcome is known. With other events the call just supplies the row.
int tier2_discover(uint32_t site, uint32_t target, int mode, int kind, int event) {
  if (!g_tier2_capture_active) return -1;
  if (!g_tier2_rows->tier2_lookup) {
    g_tier2_rows->tier2_lookup = static_cast<uint32_t*>(std::calloc(kLookupSlots, sizeof(uint32_t)));
    if (!g_tier2_rows->tier2_lookup) {
      g_tier2_rows->tier2_cov_overflow++;
      return -1;
    }
  }
  uint32_t slot = Slot(site, target, mode, kind);
  int row = -1;
  // Linear probing, wrapping at the table's end. A slot holds the row index plus one, so row 0 is
  // stored as 1 and a zeroed slot means empty. Single entries are never removed, so the first
  // empty slot proves the key is absent.
  for (uint32_t probes = 0; g_tier2_rows->tier2_lookup[slot] != 0 && probes < kLookupSlots; ++probes) {
    const CoverageRow& r = g_tier2_rows->tier2_cov[g_tier2_rows->tier2_lookup[slot] - 1];
    if (r.site == site && r.target == target && r.mode == uint8_t(mode) && r.kind == uint8_t(kind)) {
      row = int(g_tier2_rows->tier2_lookup[slot] - 1);
      break;
    }
    slot = (slot + 1) % kLookupSlots;
  }
  if (row < 0) {
    // Grow runs before anything is stored, so a refused row leaves the rows and the index as they
    // were and only adds to the overflow count.
    if (g_tier2_rows->tier2_lookup[slot] != 0 || !Grow()) {
      g_tier2_rows->tier2_cov_overflow++;
      return -1;
    }
    row = g_tier2_rows->tier2_cov_count++;
    CoverageRow& r = g_tier2_rows->tier2_cov[row];
    // realloc does not clear new memory, and the hit counts and journalled bits must start at
    // zero.
    std::memset(&r, 0, sizeof r);
    r.site = site;
    r.target = target;
    r.mode = uint8_t(mode);
    r.kind = uint8_t(kind);
    // The reason is taken once, when the row is created; later hits do not refresh it. Longer text
    // is cut to the field's size.
    std::snprintf(r.fallback_reason, sizeof r.fallback_reason, "%s", tier2_capture_entry_reason(target, mode));
    r.first_frame = r.last_frame = Frame();
    g_tier2_rows->tier2_lookup[slot] = uint32_t(row) + 1;
  }
  if (event == -1) {
    CoverageRow& r = g_tier2_rows->tier2_cov[row];
    r.pending_hits++;
    r.sequence = tier2_capture_next_sequence();
    // Bit 0 of journalled stands for "pending". Only the first pending hit writes a journal line;
    // later ones just raise the count.
    if (!(r.journalled & 1u)) {
      r.journalled |= 1u;
      tier2_journal_row(row);
    }
  }
  return row;
}

// Books how an interpreted run ended: 0 is a bail, 3 a yield, and 2 an observation that settles no
// pending hit. Other values count as completed.
void tier2_record(uint32_t site, uint32_t target, int mode, int kind, int outcome) {
  const int row = tier2_discover(site, target, mode, kind, outcome != 0 ? 1 : 0);
  if (row < 0) return;
  CoverageRow& r = g_tier2_rows->tier2_cov[row];
  if (outcome == 2) {
    r.observed_hits++;
  } else {
    // An outcome can arrive with no pending hit booked for its row; the test keeps the count from
    // going below zero.
    if (r.pending_hits > 0) r.pending_hits--;
    if (outcome == 3)
      r.yielded_hits++;
    else if (outcome == 0)
      r.bail_hits++;
    else
      r.completed_hits++;
  }
  r.sequence = tier2_capture_next_sequence();
  r.last_frame = Frame();
  ram_routine_note(target, site, mode);
  // Outcome 0 takes bit 1 and outcome 3 takes bit 4, leaving bit 0 to the pending hit. A row
  // completed 1,000 times is therefore journalled once for that outcome. Values outside 0 to 30
  // get no bit: they are counted but not journalled.
  const uint32_t bit = outcome >= 0 && outcome < 31 ? 1u << (outcome + 1) : 0;
  if (bit && !(g_tier2_rows->tier2_cov[row].journalled & bit)) {
    g_tier2_rows->tier2_cov[row].journalled |= bit;
    tier2_journal_row(row);
  }
}

void ram_routine_note(uint32_t target, uint32_t site, int mode) {
  // The mask ignores the lowest bank bit, so banks $7E and $7F pass and every other bank is
  // skipped.
  if (((target >> 16) & 0xFE) != 0x7E) return;
  for (int i = 0; i < g_tier2_rows->ram_routine_count; ++i) {
    RamRoutineNote& n = g_tier2_rows->ram_routines[i];
    if (n.entry != target || n.mode != uint8_t(mode)) continue;
    // Rereading 512 bytes on each hit would be slow, so the code is compared while the count is
    // below 64 and then only when it is a multiple of 256. The comparison is with the bytes first
    // seen, and the mark stays once set.
    if (!n.nondeterministic && (n.hits < 64 || n.hits % 256 == 0)) {
      uint8_t bytes[512];
      if (ReadCode(target, bytes) != n.hash || n.likely_length != 0) n.nondeterministic = 1;
    }
    n.hits++;
    return;
  }
  // Counts calls, not routines: the same routine without a note adds one each time it is reported.
  if (g_tier2_rows->ram_routine_count >= 64) {
    g_tier2_rows->ram_routine_overflow++;
    return;
  }
  RamRoutineNote& n = g_tier2_rows->ram_routines[g_tier2_rows->ram_routine_count++];
  std::memset(&n, 0, sizeof n);
  n.entry = target;
  n.first_caller = site;
  n.mode = uint8_t(mode);
  n.first_frame = Frame();
  n.hash = ReadCode(target, n.bytes);
  n.hits = 1;
}

void tier2_journal_row(int row) {
  if (row < 0 || row >= g_tier2_rows->tier2_cov_count) return;
  const char* title = Title();
  FILE* journal = tier2_capture_journal(title);
  if (!journal) {
    g_tier2_rows->tier2_journal_failures++;
    return;
  }
  // The header leaves its JSON object open. The row becomes its last member, and the brace written
  // below closes it.
  tier2_capture_write_header(journal, title, true);
  std::fputs("\"row\":", journal);
  WriteRow(journal, g_tier2_rows->tier2_cov[row]);
  std::fputs("}\n", journal);
  if (std::ferror(journal)) g_tier2_rows->tier2_journal_failures++;
}

//-----------------------------------------------------------------------------
// [SECTION] Manifests, tick and reset
//-----------------------------------------------------------------------------

void Tier2CoverageWriteManifest(const char* path, const char* title) {
  if (!g_tier2_capture_active || !path || !path[0]) return;
  const std::string tmp = std::string(path) + ".tmp";
  // Formatted in memory, then put in place whole by the atomic writer.
  char* text = nullptr;
  size_t size = 0;
  FILE* out = tmp.size() < 1100 ? open_memstream(&text, &size) : nullptr;
  if (!out) {
    std::fprintf(stderr, "[coverage] cannot write checkpoint: %s\n", tmp.c_str());
    return;
  }
  tier2_capture_next_sequence();
  tier2_capture_write_header(out, title, false);
  std::fprintf(out,
               "\"total_tier_hits\":%ld,\"distinct_sites\":%d,\"overflowed_tuples\":%llu,"
               "\"journal_write_failures\":%llu,\"discoveries\":[",
               interp_tier_hit_count(), g_tier2_rows->tier2_cov_count,
               (unsigned long long)g_tier2_rows->tier2_cov_overflow,
               (unsigned long long)(g_tier2_rows->tier2_journal_failures + uint64_t(tier2_capture_journal_failed())));
  for (int i = 0; i < g_tier2_rows->tier2_cov_count; ++i) {
    std::fputs(i ? ",\n  " : "\n  ", out);
    WriteRow(out, g_tier2_rows->tier2_cov[i]);
  }
  std::fprintf(out, "],\"ram_routines_overflow\":%llu,\"ram_routines\":[",
               (unsigned long long)g_tier2_rows->ram_routine_overflow);
  for (int i = 0; i < g_tier2_rows->ram_routine_count; ++i) {
    std::fputs(i ? ",\n  " : "\n  ", out);
    WriteNote(out, g_tier2_rows->ram_routines[i]);
  }
  // No comma is written after the costs, so that call must end its own output with one, or write
  // nothing.
  std::fputs("],", out);
  tier2_capture_write_costs(out);
  std::fputs("\"checkpoint_complete\":true}\n", out);
  bool ok = !std::ferror(out);
  // Closing the stream is what makes text and size final, so it has to come before the write. The
  // error flag is read first because the stream is gone afterwards.
  ok = std::fclose(out) == 0 && ok;
  AtomicWriteOptions how;
  if (!ok) {
    std::fprintf(stderr, "[coverage] checkpoint failed; previous export retained: %s\n", path);
  } else if (!WriteFileAtomicallyWith(path, text, size, &how)) {
    if (how.failed_step == AtomicStep::kCreate)
      std::fprintf(stderr, "[coverage] cannot write checkpoint: %s\n", tmp.c_str());
    std::fprintf(stderr, "[coverage] checkpoint failed; previous export retained: %s\n", path);
  }
  std::free(text);
  tier2_capture_flush();
}

void Tier2CoverageWriteDefaultManifest(const char* title) {
  if (!g_tier2_capture_active || !tier2_capture_has_identity()) return;
  if (!title || !title[0]) title = "unknown";
  const char* path = tier2_capture_manifest_path(title);
  if (!path[0]) return;
  Tier2CoverageWriteManifest(path, title);
  if (VerboseNotes()) std::fprintf(stderr, "[tier2] per-run coverage manifest: %s\n", path);
}

void Tier2CoverageTick() {
  if (!g_tier2_capture_active) return;
  Tier2Rows& t = *g_tier2_rows;
  const time_t now = t.clock ? t.clock() : std::time(nullptr);
  // The first tick only starts the interval. With ticks each second from 100, the first checkpoint
  // falls at 105 and the next at 110.
  if (!t.tick_started) {
    t.tick_started = true;
    t.tick_checkpoint = now;
  }
  if (now != t.tick_flushed) {
    tier2_capture_flush();
    t.tick_flushed = now;
  }
  if (now - t.tick_checkpoint >= 5) {
    Tier2CoverageWriteDefaultManifest(Title());
    // Moved on whether or not a manifest was written, so a failed one is tried again after five
    // seconds, not on the next tick.
    t.tick_checkpoint = now;
  }
}

void Tier2CoverageReset() {
  // Has to come first, since the manifest is built from the rows freed below.
  if (tier2_capture_has_identity()) Tier2CoverageWriteDefaultManifest(Title());
  // The rows and the lookup must go together, because the lookup holds indexes into the rows. Null
  // pointers and zero capacity make the next discovery allocate both again.
  std::free(g_tier2_rows->tier2_cov);
  std::free(g_tier2_rows->tier2_lookup);
  g_tier2_rows->tier2_cov = nullptr;
  g_tier2_rows->tier2_lookup = nullptr;
  g_tier2_rows->tier2_cov_count = g_tier2_rows->tier2_cov_capacity = 0;
  g_tier2_rows->tier2_cov_overflow = g_tier2_rows->tier2_journal_failures = 0;
  // Old notes stay in memory; each is zeroed when its place is taken again.
  g_tier2_rows->ram_routine_count = 0;
  g_tier2_rows->ram_routine_overflow = 0;
  g_bridge->tier_hits = 0;
}

// Writes a fragment, not a whole document: it ends in a comma, so the caller must supply the
// enclosing braces and a further member.
void Tier2CoverageDumpJson(FILE* file) {
  if (!file) return;
  std::fprintf(file,
               "  \"tier2_coverage\": {\n    \"total_tier_hits\": %ld,\n    \"distinct_sites\": %d,\n"
               "    \"overflowed_tuples\": %llu,\n    \"journal_write_failures\": %llu,\n    \"discoveries\": [",
               interp_tier_hit_count(), g_tier2_rows->tier2_cov_count,
               (unsigned long long)g_tier2_rows->tier2_cov_overflow,
               (unsigned long long)g_tier2_rows->tier2_journal_failures);
  for (int i = 0; i < g_tier2_rows->tier2_cov_count; ++i) {
    std::fputs(i ? ",\n      " : "\n      ", file);
    WriteRow(file, g_tier2_rows->tier2_cov[i]);
  }
  std::fputs("\n    ]\n  },\n", file);
}

long interp_tier_hit_count() { return long(g_bridge->tier_hits); }

// Sums over all rows on every call; any of the three pointers may be null.
void interp_tier2_stats(int* rows, uint64_t* completed, uint64_t* bailed) {
  uint64_t done = 0, bail = 0;
  for (int i = 0; i < g_tier2_rows->tier2_cov_count; ++i) {
    done += g_tier2_rows->tier2_cov[i].completed_hits;
    bail += g_tier2_rows->tier2_cov[i].bail_hits;
  }
  if (rows) *rows = g_tier2_rows->tier2_cov_count;
  if (completed) *completed = done;
  if (bailed) *bailed = bail;
}

void tier2_rows_set_title_source(const char* (*title)()) { g_tier2_rows->title = title; }
// Clears the tick times too, so that times from the old clock are never compared with the new one.
void tier2_rows_set_clock(time_t (*clock)()) {
  Tier2Rows& t = *g_tier2_rows;
  t.clock = clock;
  t.tick_started = false;
  t.tick_checkpoint = t.tick_flushed = 0;
}
