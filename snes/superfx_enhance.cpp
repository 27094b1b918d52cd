// Super FX: the job log, hooks on GSU program addresses and the inspection
// accessors.
#include <cstdlib>

#include "snes/superfx.h"

namespace {

// Process-wide: one Super FX at a time.
SuperFxJob s_jobs[kSuperFxJobLog];
uint64_t s_job_head = 0;

}  // namespace

void superfx_note_job_start(SuperFx* sfx, uint32_t address) {
  s_jobs[s_job_head % kSuperFxJobLog] = {sfx->s.last_master_clock, 0, address & 0xFFFFFF};
  s_job_head++;
}

void superfx_note_job_stop(SuperFx* sfx) {
  if (!s_job_head) return;
  SuperFxJob& job = s_jobs[(s_job_head - 1) % kSuperFxJobLog];
  if (job.stop) return;
  const int64_t budget = sfx->s.budget > 0 ? sfx->s.budget : 0;
  job.stop = sfx->s.last_master_clock - uint64_t(budget);
}

int superfx_job_log(SuperFxJob* out, int maximum) {
  if (!out || maximum <= 0) return 0;
  uint64_t count = s_job_head < kSuperFxJobLog ? s_job_head : kSuperFxJobLog;
  if (count > uint64_t(maximum)) count = uint64_t(maximum);
  for (uint64_t i = 0; i < count; i++) out[i] = s_jobs[(s_job_head - count + i) % kSuperFxJobLog];
  return int(count);
}

int superfx_set_pc_hook(SuperFx* sfx, uint32_t address, SuperFxHook callback, void* user) {
  if (!sfx) return 0;
  address &= 0xFFFFFF;
  for (uint16_t i = 0; i < sfx->hook_count; i++) {
    if (sfx->hooks[i].address != address) continue;
    if (callback) {
      sfx->hooks[i].callback = callback;
      sfx->hooks[i].user = user;
    } else {
      sfx->hooks[i] = sfx->hooks[--sfx->hook_count];
    }
    return 1;
  }
  if (!callback) return 1;
  if (sfx->hook_count == sfx->hook_capacity) {
    const uint16_t capacity = sfx->hook_capacity ? uint16_t(sfx->hook_capacity * 2) : 8;
    if (capacity <= sfx->hook_capacity) return 0;
    void* grown = realloc(sfx->hooks, capacity * sizeof(SuperFxHookEntry));
    if (!grown) return 0;
    sfx->hooks = static_cast<SuperFxHookEntry*>(grown);
    sfx->hook_capacity = capacity;
  }
  sfx->hooks[sfx->hook_count++] = {address, callback, user};
  return 1;
}

void superfx_clear_pc_hooks(SuperFx* sfx) {
  if (sfx) sfx->hook_count = 0;
}

void superfx_hook_redirect(SuperFx* sfx, uint16_t pc) {
  if (!sfx) return;
  sfx->redirect_requested = 1;
  sfx->redirect_pc = pc;
}

uint8_t superfx_ram_peek(const SuperFx* sfx, uint16_t address) {
  if (!sfx || !sfx->ram_size) return 0;
  const SuperFxState& s = sfx->s;
  if (s.ram_buffer_countdown && s.ram_buffer_address == address) return s.ram_buffer;
  const uint32_t i = (uint32_t(s.rambr) << 16 | address) & sfx->ram_mask;
  return i < sfx->ram_size ? sfx->ram[i] : 0;
}

uint16_t superfx_reg(const SuperFx* sfx, int n) { return sfx ? sfx->s.r[n & 15].value : 0; }

void superfx_set_reg(SuperFx* sfx, int n, uint16_t value) {
  if (!sfx) return;
  sfx->s.r[n & 15].value = value;
  if ((n & 15) == 14) superfx_start_rom_buffer(sfx);
}

bool superfx_is_running(const SuperFx* sfx) { return sfx && (sfx->s.sfr & kSfrGo); }
