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

extern CoverageRow* g_tier2_cov;
extern int g_tier2_cov_count;
extern int g_tier2_cov_capacity;
extern uint64_t g_tier2_cov_overflow;
extern uint64_t g_tier2_journal_failures;
extern RamRoutineNote g_ram_routines[64];
extern int g_ram_routine_count;
extern uint64_t g_ram_routine_overflow;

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
