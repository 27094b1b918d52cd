// Coverage rows, work-RAM routine notes and coverage manifests.
//
// While coverage capture is on (base/tier2_capture.h), the interpreter bridge
// reports every place where control had to go through the interpreter. Each
// distinct (site, target, entry mode, site kind) becomes one `CoverageRow`
// that counts how its interpreted runs ended; routines run from work RAM are
// noted with their first 512 code bytes; each row reaches the journal the
// first time something new happens to it; and the whole picture is written
// as a manifest (a JSON checkpoint through "<path>.tmp" and rename) every
// five seconds, when capture goes off, before a new ROM identity and at exit.
// The entry points the bridge and the frame loop call are declared in
// base/tier2_capture.h; this header adds the rows themselves and the
// report-style calls.
#pragma once
#include <cstdint>
#include <cstdio>
#include <ctime>

struct CoverageRow {
  uint32_t site;    // 24-bit address the transfer came from
  uint32_t target;  // 24-bit address it went to
  uint8_t mode;     // bit 0 X, bit 1 M, bit 2 emulation
  uint8_t kind;     // 0 indirect_dispatch .. 4 goto_gap
  uint64_t completed_hits;
  uint64_t observed_hits;
  uint64_t yielded_hits;
  uint64_t pending_hits;
  uint64_t sequence;     // capture sequence of the last change
  uint32_t journalled;   // bit 0 discovery, bit k + 1 outcome k
  char fallback_reason[64];
  uint64_t bail_hits;
  int32_t first_frame;
  int32_t last_frame;
};

struct RamRoutineNote {
  uint32_t entry;        // 24-bit
  uint32_t first_caller;  // site of the first call
  uint8_t mode;
  uint8_t nondeterministic;
  uint16_t likely_length;  // never worked out: 0
  uint32_t hash;           // FNV-1a of the code bytes
  uint64_t hits;
  int32_t first_frame;
  uint8_t bytes[512];
};

// Everything the rows keep between calls, in one record: the rows and their
// address lookup, the work-RAM routine notes, the failure counts, the title
// source and clock the journal and checkpoints follow, and the checkpoints.
struct Tier2Rows {
  CoverageRow* tier2_cov = nullptr;  // tier2_cov_count rows in room for tier2_cov_capacity
  int tier2_cov_count = 0;
  int tier2_cov_capacity = 0;
  uint64_t tier2_cov_overflow = 0;      // rows refused: table full or no memory
  uint64_t tier2_journal_failures = 0;  // journal lines that could not be written
  RamRoutineNote ram_routines[64] = {};
  int ram_routine_count = 0;
  uint64_t ram_routine_overflow = 0;
  uint32_t* tier2_lookup = nullptr;      // (site, target, mode, kind) -> row + 1
  const char* (*title)() = nullptr;      // null: "unknown"
  time_t (*clock)() = nullptr;           // null: the wall clock
  bool tick_started = false;
  time_t tick_checkpoint = 0;  // last five-second checkpoint
  time_t tick_flushed = 0;     // last second the journal was flushed
};
extern Tier2Rows g_tier2_rows_state;
inline constexpr Tier2Rows* g_tier2_rows = &g_tier2_rows_state;

// Appends a row to the journal of the game title.
void tier2_journal_row(int row);
// A report-style section of the rows (nothing in the program calls it).
void Tier2CoverageDumpJson(FILE* file);
// The interpreter bridge's interpreted-dispatch count and the row totals.
long interp_tier_hit_count();
void interp_tier2_stats(int* rows, uint64_t* completed, uint64_t* bailed);

// Where the game title comes from ("unknown" until set) and, for tests, the
// wall clock the five-second checkpoint follows.
void tier2_rows_set_title_source(const char* (*title)());
void tier2_rows_set_clock(time_t (*clock)());
