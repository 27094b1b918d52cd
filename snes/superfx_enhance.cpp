// Super FX: the job log, hooks on GSU program addresses, the inspection
// accessors, and the enhancements a host may switch on: the widescreen
// re-render and the presentation replay.
//
// Index
//   [SECTION] Job log
//   [SECTION] Hooks and inspection
//   [SECTION] Enhancement mode and replay copies
//   [SECTION] Widescreen re-render
//   [SECTION] Presentation replay
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "snes/machine_state.h"
#include "snes/superfx.h"

//-----------------------------------------------------------------------------
// [SECTION] Job log
//-----------------------------------------------------------------------------

void superfx_note_job_start(SuperFx* sfx, uint32_t address) {
  // Replays run jobs the CPU never started, so they stay out of the log.
  if (sfx->replica) return;
  // The head counts all jobs and only the index wraps, so the 4097th job overwrites slot 0. A stop
  // of 0 marks the job as running.
  g_machine.jobs[g_machine.job_head % kSuperFxJobLog] = {sfx->s.last_master_clock, 0, address & 0xFFFFFF};
  g_machine.job_head++;
}

// Closes the newest job, once; a later call finds stop already set and leaves it.
void superfx_note_job_stop(SuperFx* sfx) {
  if (sfx->replica || !g_machine.job_head) return;
  SuperFxJob& job = g_machine.jobs[(g_machine.job_head - 1) % kSuperFxJobLog];
  if (job.stop) return;
  // superfx_sync moves last_master_clock to the end of its span before running, so the unspent
  // budget is time after the STOP. With the clock at 10000 and 300 left, the job stopped at 9700.
  // An overdrawn budget counts as 0.
  const int64_t budget = sfx->s.budget > 0 ? sfx->s.budget : 0;
  job.stop = sfx->s.last_master_clock - uint64_t(budget);
}

// Copies the newest jobs, oldest of them first. With 5000 jobs logged and room for 10, it returns
// jobs 4990 to 4999, from slots 894 to 903.
int superfx_job_log(SuperFxJob* out, int maximum) {
  if (!out || maximum <= 0) return 0;
  uint64_t count = g_machine.job_head < kSuperFxJobLog ? g_machine.job_head : kSuperFxJobLog;
  if (count > uint64_t(maximum)) count = uint64_t(maximum);
  for (uint64_t i = 0; i < count; i++) out[i] = g_machine.jobs[(g_machine.job_head - count + i) % kSuperFxJobLog];
  return int(count);
}

//-----------------------------------------------------------------------------
// [SECTION] Hooks and inspection
//-----------------------------------------------------------------------------

int superfx_set_pc_hook(SuperFx* sfx, uint32_t address, SuperFxHook callback, void* user) {
  // One hook per address: a second call replaces the callback, and a null callback removes it.
  // Removing an absent hook still returns 1; 0 means a null record or a table that could not grow.
  if (!sfx) return 0;
  address &= 0xFFFFFF;
  for (uint16_t i = 0; i < sfx->hook_count; i++) {
    if (sfx->hooks[i].address != address) continue;
    if (callback) {
      sfx->hooks[i].callback = callback;
      sfx->hooks[i].user = user;
    } else {
      // The last entry fills the hole, so table order is not kept.
      sfx->hooks[i] = sfx->hooks[--sfx->hook_count];
    }
    return 1;
  }
  if (!callback) return 1;
  if (sfx->hook_count == sfx->hook_capacity) {
    const uint16_t capacity = sfx->hook_capacity ? uint16_t(sfx->hook_capacity * 2) : 8;
    // Doubling 32768 wraps to 0 in 16 bits, which this check turns into a refusal.
    if (capacity <= sfx->hook_capacity) return 0;
    // The old table stays in place until realloc succeeds, so a failure loses no hooks.
    void* grown = realloc(sfx->hooks, capacity * sizeof(SuperFxHookEntry));
    if (!grown) return 0;
    sfx->hooks = static_cast<SuperFxHookEntry*>(grown);
    sfx->hook_capacity = capacity;
  }
  sfx->hooks[sfx->hook_count++] = {address, callback, user};
  return 1;
}

// The table keeps its capacity for later hooks; superfx_destroy frees it.
void superfx_clear_pc_hooks(SuperFx* sfx) {
  if (sfx) sfx->hook_count = 0;
}

// Only records the request, so a second call before it is consumed overrides the first. A reset or
// the load of a differing snapshot cancels it.
void superfx_hook_redirect(SuperFx* sfx, uint16_t pc) {
  if (!sfx) return;
  sfx->redirect_requested = 1;
  sfx->redirect_pc = pc;
}

uint8_t superfx_ram_peek(const SuperFx* sfx, uint16_t address) {
  if (!sfx || !sfx->ram_size) return 0;
  const SuperFxState& s = sfx->s;
  // A store still waiting in the one-byte buffer has not reached RAM, so its value is reported
  // ahead of the older byte there.
  if (s.ram_buffer_countdown && s.ram_buffer_address == address) return s.ram_buffer;
  const uint32_t i = (uint32_t(s.rambr) << 16 | address) & sfx->ram_mask;
  return i < sfx->ram_size ? sfx->ram[i] : 0;
}

uint16_t superfx_reg(const SuperFx* sfx, int n) { return sfx ? sfx->s.r[n & 15].value : 0; }

void superfx_set_reg(SuperFx* sfx, int n, uint16_t value) {
  if (!sfx) return;
  sfx->s.r[n & 15].value = value;
  // Keeps the ROM buffer in step with R14, as the CPU's register window does. Setting R15 here
  // starts no job, because GO is untouched.
  if ((n & 15) == 14) superfx_start_rom_buffer(sfx);
}

bool superfx_is_running(const SuperFx* sfx) { return sfx && (sfx->s.sfr & kSfrGo); }

//-----------------------------------------------------------------------------
// [SECTION] Enhancement mode and replay copies
//-----------------------------------------------------------------------------

namespace {

// Counted in instruction steps, not clocks; it stops a job that never reaches STOP from hanging
// the host.
constexpr uint64_t kReplayGuard = 20000000;

// Clears only the flags; the buffers stay allocated for the next time the re-render is switched
// on.
void disarm_widescreen(SuperFxWidescreen& w) {
  w.armed = w.pending = w.rerendering = w.presented_valid = w.ready = 0;
}

void free_widescreen_buffers(SuperFxWidescreen& w) {
  for (uint8_t** p : {&w.colour, &w.coverage, &w.presented_colour, &w.presented_coverage, &w.snapshot_ram}) {
    // The pointers are nulled after freeing because superfx_set_widescreen allocates only when
    // colour is null, and a second free must find nothing.
    free(*p);
    *p = nullptr;
  }
  free(w.snapshot);
  w.snapshot = nullptr;
}

// `out` becomes a copy of `live` on `ram` (which the caller filled), with
// no enhancements, hooks or buffers of its own.
void make_replica(SuperFx* out, const SuperFx* live, uint8_t* ram) {
  // The plain copy also takes over the live record's owning pointers. Hooks, wide and presentation
  // must be cleared afterwards, or the copy would fire hooks and share buffers with the live chip.
  // ROM stays shared.
  memcpy(out, live, sizeof(SuperFx));
  out->ram = ram;
  out->enhancement_mode = 0;
  out->hooks = nullptr;
  out->hook_count = out->hook_capacity = 0;
  out->redirect_requested = 0;
  memset(&out->wide, 0, sizeof out->wide);
  memset(&out->presentation, 0, sizeof out->presentation);
  out->replica = 1;
}

// Runs a copy until GO clears; false when the guard runs out first.
bool run_replica(SuperFx* copy) {
  // The budget is not consulted, so the copy runs straight through to its STOP. A copy whose GO is
  // already clear returns true without a step.
  for (uint64_t steps = 0; steps < kReplayGuard; steps++) {
    if (!(copy->s.sfr & kSfrGo)) return true;
    superfx_run_one(copy);
  }
  // STOP may have come on the very last permitted step.
  return !(copy->s.sfr & kSfrGo);
}

}  // namespace

void superfx_set_enhancement_mode(SuperFx* sfx, uint32_t mode) {
  if (!sfx) return;
  if (mode > 2) mode = 0;
  // Setting the current mode again changes nothing, so a host may repeat the call. A real change
  // drops the presentation replay in progress and the presented frame, but keeps the buffers.
  if (mode != sfx->enhancement_mode) {
    sfx->presentation.armed = sfx->presentation.pending = 0;
    sfx->wide.width = 0;
    sfx->wide.presented_valid = 0;
    sfx->wide.zero_count = 0;
  }
  sfx->enhancement_mode = mode;
}

uint32_t superfx_get_enhancement_mode(const SuperFx* sfx) { return sfx ? sfx->enhancement_mode : 0; }

// Finishes the current job on a copy and returns 1 if it stopped. ram_buffer must hold ram_size
// bytes and differ from the live RAM, which the replay would draw into; out keeps pointing at it
// afterwards.
int superfx_replay_snapshot(SuperFx* sfx, uint8_t* ram_buffer, SuperFx* out) {
  if (!sfx || !out || !ram_buffer || sfx->enhancement_mode != 2 || ram_buffer == sfx->ram) return 0;
  if (sfx->ram_size) memcpy(ram_buffer, sfx->ram, sfx->ram_size);
  make_replica(out, sfx, ram_buffer);
  return run_replica(out) ? 1 : 0;
}

// Carries the buffers and extra over a reset and zeroes the remaining widescreen fields, including
// the trigger, size, flags and zero words. Overwriting the pointers too would leak the buffers.
void superfx_enhance_reset(SuperFx* sfx) {
  SuperFxWidescreen& w = sfx->wide;
  SuperFxWidescreen kept{};
  kept.colour = w.colour;
  kept.coverage = w.coverage;
  kept.presented_colour = w.presented_colour;
  kept.presented_coverage = w.presented_coverage;
  kept.snapshot = w.snapshot;
  kept.snapshot_ram = w.snapshot_ram;
  kept.extra = w.extra;
  w = kept;
  sfx->presentation.armed = sfx->presentation.pending = 0;
}

void superfx_enhance_free(SuperFx* sfx) {
  free_widescreen_buffers(sfx->wide);
  free(sfx->presentation.copy);
  free(sfx->presentation.ram);
  sfx->presentation.copy = nullptr;
  sfx->presentation.ram = nullptr;
}

void superfx_enhance_on_start(SuperFx* sfx) {
  const SuperFxState& s = sfx->s;
  SuperFxWidescreen& w = sfx->wide;
  // An extra of 0 means the re-render is off. The buffers are tested as well, since allocating
  // them may have failed.
  if (sfx->enhancement_mode == 1 && w.extra && s.pbr == w.trigger_bank && s.r[15].value == w.trigger_pc &&
      w.colour && w.snapshot && w.snapshot_ram) {
    // The bound words must lie inside RAM, as the zero words must.
    if (uint32_t(w.first_address) + 1 < sfx->ram_size && uint32_t(w.second_address) + 1 < sfx->ram_size) {
      const uint16_t bound_w = uint16_t(sfx->ram[w.first_address] | sfx->ram[w.first_address + 1] << 8);
      const uint16_t bound_c = uint16_t(sfx->ram[w.second_address] | sfx->ram[w.second_address + 1] << 8);
      // The second bound is the last column drawn, so the wide width is bound_c + 2 * extra + 1:
      // 223 with 64 extra columns gives 352. Requiring a below 800 keeps each row within the
      // buffers.
      const uint32_t a = uint32_t(bound_c) + 2u * w.extra;
      if (a < uint32_t(kSuperFxWideWidth) && bound_c >= bound_w) {
        w.bound_w = bound_w;
        w.bound_c = bound_c;
        w.width = uint16_t(a + 1);
        w.start_pc = s.r[15].value;
        // The job is about to overwrite its own inputs, so registers and RAM are saved now, with
        // GO already set, and re-run after STOP.
        memcpy(w.snapshot, &sfx->s, sizeof sfx->s);
        memcpy(w.snapshot_ram, sfx->ram, sfx->ram_size);
        w.armed = 1;
      }
    }
  }
  SuperFxPresentation& p = sfx->presentation;
  if (sfx->enhancement_mode == 2 && p.start && p.copy && s.pbr == p.trigger_bank && s.r[15].value == p.trigger_pc) {
    // The copy must be complete before the callback runs, because the host is handed its RAM and
    // decides there whether to arm the replay.
    if (sfx->ram_size) memcpy(p.ram, sfx->ram, sfx->ram_size);
    make_replica(p.copy, sfx, p.ram);
    p.armed = p.start(p.user, sfx, p.ram) ? 1 : 0;
    p.pending = 0;
  }
}

// Runs in the middle of the STOP instruction, so it only turns armed into pending.
// superfx_enhance_after_step does the work once the step is over.
void superfx_enhance_on_stop(SuperFx* sfx) {
  if (sfx->presentation.armed) {
    sfx->presentation.armed = 0;
    sfx->presentation.pending = 1;
  }
  if (sfx->wide.armed) {
    sfx->wide.armed = 0;
    if (sfx->enhancement_mode == 1) sfx->wide.pending = 1;
  }
}

//-----------------------------------------------------------------------------
// [SECTION] Widescreen re-render
//-----------------------------------------------------------------------------

void superfx_set_widescreen(SuperFx* sfx, int extra, uint8_t trigger_bank, uint16_t trigger_pc, uint16_t first_address,
                            uint16_t second_address, int height) {
  if (!sfx) return;
  SuperFxWidescreen& w = sfx->wide;
  // Outside mode 1 nothing is stored, and the zero extra keeps superfx_enhance_on_start from
  // arming.
  if (sfx->enhancement_mode != 1) {
    w.extra = 0;
    return;
  }
  // Both values are clamped, not rejected: an extra of 400 becomes 288 and a negative height
  // becomes 0.
  height = height < 0 ? 0 : height > kSuperFxWideHeight ? kSuperFxWideHeight : height;
  extra = extra < 0 ? 0 : extra > kSuperFxWideExtraMax ? kSuperFxWideExtraMax : extra;
  auto store = [&] {
    w.extra = uint16_t(extra);
    w.trigger_bank = trigger_bank;
    w.trigger_pc = trigger_pc;
    w.first_address = first_address;
    w.second_address = second_address;
    w.height = uint8_t(height);
  };
  if (extra == 0) {
    disarm_widescreen(w);
    store();
    return;
  }
  // A frame drawn with another margin no longer fits the new layout, so it is withheld until the
  // next latch.
  if (extra != w.extra) w.presented_valid = 0;
  store();
  // Allocated once at the largest size, so later changes of margin or height need no new memory.
  if (!w.colour) {
    bool ok = true;
    for (uint8_t** p : {&w.colour, &w.coverage, &w.presented_colour, &w.presented_coverage})
      ok = (*p = static_cast<uint8_t*>(calloc(1, kSuperFxWideBytes))) && ok;
    w.snapshot = static_cast<SuperFxState*>(calloc(1, sizeof(SuperFxState)));
    w.snapshot_ram = static_cast<uint8_t*>(malloc(sfx->ram_size ? sfx->ram_size : 1));
    // All or nothing: after a partial failure everything is released and the re-render stays off.
    if (!ok || !w.snapshot || !w.snapshot_ram) {
      free_widescreen_buffers(w);
      w.extra = 0;
    }
  }
}

// Takes up to eight RAM addresses of words that rerender clears in its own copy before running;
// the live RAM is not changed. Further addresses are dropped.
void superfx_set_widescreen_replay_zero_words(SuperFx* sfx, const uint16_t* addresses, int count) {
  if (!sfx) return;
  if (sfx->enhancement_mode != 1 || !addresses || count <= 0) {
    sfx->wide.zero_count = 0;
    return;
  }
  if (count > 8) count = 8;
  for (int i = 0; i < count; i++) sfx->wide.zero[i] = addresses[i];
  sfx->wide.zero_count = uint8_t(count);
}

// Swaps the pairs by pointer, so the host can read the presented frame while the next one is drawn
// into the other. With ready cleared, a second latch without a new frame does nothing instead of
// bringing the older one back.
void superfx_latch_widescreen_frame(SuperFx* sfx) {
  if (!sfx || sfx->enhancement_mode != 1 || !sfx->wide.ready) return;
  SuperFxWidescreen& w = sfx->wide;
  uint8_t* colour = w.colour;
  uint8_t* coverage = w.coverage;
  w.colour = w.presented_colour;
  w.coverage = w.presented_coverage;
  w.presented_colour = colour;
  w.presented_coverage = coverage;
  w.presented_valid = 1;
  w.ready = 0;  // the working pair now holds the older frame
}

// The buffers stay owned by the record and return to drawing at the next latch. Rows are packed at
// the reported width, not at 800 bytes. On 0 the outputs are untouched.
int superfx_get_widescreen_frame(const SuperFx* sfx, const uint8_t** colour, const uint8_t** coverage, int* width,
                                 int* height) {
  if (!sfx || sfx->enhancement_mode != 1 || !sfx->wide.presented_valid) return 0;
  const SuperFxWidescreen& w = sfx->wide;
  if (colour) *colour = w.presented_colour;
  if (coverage) *coverage = w.presented_coverage;
  if (width) *width = w.width;
  if (height) *height = w.height;
  return 1;
}

namespace {

// Stores low byte first. The caller checks that address + 1 is inside RAM.
void put16(uint8_t* ram, uint16_t address, uint16_t v) {
  ram[address] = uint8_t(v);
  ram[address + 1] = uint8_t(v >> 8);
}

// Re-runs the armed job on a copy of its snapshot, wider, into the working
// buffers; true when the copy stopped.
bool rerender(SuperFx* sfx) {
  SuperFxWidescreen& w = sfx->wide;
  SuperFx* copy = static_cast<SuperFx*>(malloc(sizeof(SuperFx)));
  uint8_t* ram = static_cast<uint8_t*>(malloc(sfx->ram_size ? sfx->ram_size : 1));
  if (!copy || !ram) {
    free(copy);
    free(ram);
    return false;
  }
  if (sfx->ram_size) memcpy(ram, w.snapshot_ram, sfx->ram_size);
  make_replica(copy, sfx, ram);
  // make_replica brought the live state from after STOP, so the snapshot must replace it second;
  // it also sets GO again.
  memcpy(&copy->s, w.snapshot, sizeof copy->s);
  // The drawing buffers are only lent to the copy, which is why the end of this function frees the
  // record and its RAM but not these.
  SuperFxWidescreen& cw = copy->wide;
  cw.width = w.width;
  cw.extra = w.extra;
  cw.bound_w = w.bound_w;
  cw.bound_c = w.bound_c;
  cw.colour = w.colour;
  cw.coverage = w.coverage;
  cw.height = w.height;
  for (int i = 0; i < w.zero_count; i++)
    if (uint32_t(w.zero[i]) + 1 < sfx->ram_size) put16(ram, w.zero[i], 0);
  // Pixels still held in the caches at the trigger must reach RAM before superfx_pixel_at reads
  // the picture back.
  superfx_flush_pixel_caches(copy);
  // Seeds the middle of the wide buffer with the picture already in RAM. With bound_c = 223 and
  // extra = 64, columns 0 to 223 land at 64 to 287 of 352, and the margins keep the zeros set by
  // superfx_enhance_after_step.
  for (uint32_t y = 0; y < w.height; y++)
    for (uint32_t x = 0; x <= w.bound_c && x + w.extra < w.width; x++)
      w.colour[x + w.extra + y * w.width] = superfx_pixel_at(copy, x, y);
  // Moves the job's own limits into wide coordinates, so 0 and 223 become 64 and 351. Written
  // after the zero words, so the bounds win if an address is in both.
  put16(ram, w.first_address, uint16_t(w.extra + w.bound_w));
  put16(ram, w.second_address, uint16_t(w.bound_c + 2 * w.extra));
  cw.rerendering = 1;
  const bool stopped = run_replica(copy);
  if (!stopped) fprintf(stderr, "[superfx] widescreen replay exceeded guard\n");
  free(ram);
  free(copy);
  return stopped;
}

}  // namespace

void superfx_wide_plot(SuperFx* sfx) {
  SuperFxState& s = sfx->s;
  const SuperFxWidescreen& w = sfx->wide;
  const uint32_t x = s.r[1].value, y = s.r[2].value & 0xFF;
  uint8_t c = 0;
  // Parity is taken from the column before the shift, so the dither pattern stays aligned with the
  // normal picture even for an odd extra. Wrapping below the margin does not disturb bit 0.
  if (x < w.width && y < w.height && superfx_plot_colour(s, (x - w.extra) ^ y, &c)) {
    w.colour[x + y * w.width] = c;
    // Colour 0 is stored but not marked, so coverage tells drawn pixels from cleared ones.
    if (c) w.coverage[x + y * w.width] = 1;
  }
  // R1 advances even when the pixel is skipped or outside the buffer, since the program counts on
  // it to move along the row.
  s.r[1].value = uint16_t(s.r[1].value + 1);
  s.r[1].modified = 1;
}

uint8_t superfx_wide_read_pixel(SuperFx* sfx) {
  const SuperFxState& s = sfx->s;
  const SuperFxWidescreen& w = sfx->wide;
  const uint32_t x = s.r[1].value, y = s.r[2].value & 0xFF;
  // Outside the buffer the pixel reads 0. R1 does not move, unlike in superfx_wide_plot.
  return x < w.width && y < w.height ? w.colour[x + y * w.width] : 0;
}

//-----------------------------------------------------------------------------
// [SECTION] Presentation replay
//-----------------------------------------------------------------------------

int superfx_set_presentation_replay(SuperFx* sfx, uint8_t trigger_bank, uint16_t trigger_pc, SuperFxReplayStart start,
                                    void* user, SuperFxReplayDone done) {
  // Valid only in mode 2, so the mode has to be set first. A null start is accepted and leaves the
  // replay idle.
  if (!sfx || sfx->enhancement_mode != 2) return 0;
  SuperFxPresentation& p = sfx->presentation;
  if (!p.copy) {
    p.copy = static_cast<SuperFx*>(calloc(1, sizeof(SuperFx)));
    p.ram = static_cast<uint8_t*>(calloc(1, sfx->ram_size ? sfx->ram_size : 1));
    if (!p.copy || !p.ram) {
      free(p.copy);
      free(p.ram);
      p.copy = nullptr;
      p.ram = nullptr;
      return 0;
    }
  }
  // A replay armed under the old settings must not be reported to a different callback or user.
  // Repeating the same settings keeps it alive.
  if (p.trigger_bank != trigger_bank || p.trigger_pc != trigger_pc || p.start != start || p.user != user ||
      p.done != done)
    p.armed = p.pending = 0;
  p.trigger_bank = trigger_bank;
  p.trigger_pc = trigger_pc;
  p.start = start;
  p.user = user;
  p.done = done;
  return 1;
}

void superfx_enhance_after_step(SuperFx* sfx) {
  SuperFxWidescreen& w = sfx->wide;
  if (w.pending) {
    w.pending = 0;
    // The swapped-in pair still holds an older frame, so both buffers are cleared whole before
    // drawing.
    memset(w.colour, 0, kSuperFxWideBytes);
    memset(w.coverage, 0, kSuperFxWideBytes);
    // A run cut off by the guard leaves ready at 0, so superfx_latch_widescreen_frame passes over
    // the partial picture.
    w.ready = rerender(sfx) ? 1 : 0;
  }
  SuperFxPresentation& p = sfx->presentation;
  if (p.pending) {
    p.pending = 0;
    // The copy starts from the state at the trigger, with whatever the start callback changed in
    // its RAM. It belongs to the record and is overwritten at the next trigger.
    const bool stopped = run_replica(p.copy);
    if (p.done) p.done(p.user, stopped ? p.copy : nullptr);
  }
}
