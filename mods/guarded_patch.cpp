// Guarded byte patches and their registry (guarded_patch.h).
#include "mods/guarded_patch.h"

#include <cstring>

namespace {

GuardedPatch* s_registry[kGuardedPatchRegistrySize];
uint32_t s_registered = 0;
uint32_t s_suspend_depth = 0;

bool valid(const GuardedPatch* p) {
  return p && p->target && p->length >= 1 && p->length <= kGuardedPatchMaxLength;
}

bool holds(const GuardedPatch* p, const uint8_t* bytes) { return std::memcmp(p->target, bytes, p->length) == 0; }

void put(GuardedPatch* p, const uint8_t* bytes) { std::memcpy(p->target, bytes, p->length); }

// Puts the expected bytes back; 4 (counted) when the replacement was no
// longer intact, else 0.
uint32_t restore(GuardedPatch* p) {
  uint32_t status = kGuardedPatchOk;
  if (!holds(p, p->replacement)) {
    status = kGuardedPatchPatchMismatch;
    p->mismatch_count++;
  }
  put(p, p->expected);
  return status;
}

int find(const GuardedPatch* p) {
  for (uint32_t i = 0; i < s_registered; i++)
    if (s_registry[i] == p) return int(i);
  return -1;
}

}  // namespace

uint32_t guarded_patch_init(GuardedPatch* p, const char* name, void* target, uint64_t length, const void* expected,
                            const void* replacement) {
  if (!p) return kGuardedPatchInvalid;
  std::memset(p, 0, sizeof *p);
  if (length < 1 || length > kGuardedPatchMaxLength || !target || !expected || !replacement) {
    p->last_status = kGuardedPatchInvalid;
    return kGuardedPatchInvalid;
  }
  p->name = name ? name : "guarded_patch";
  p->target = static_cast<uint8_t*>(target);
  p->length = length;
  std::memcpy(p->expected, expected, length);
  std::memcpy(p->replacement, replacement, length);
  p->last_status = kGuardedPatchOk;
  return kGuardedPatchOk;
}

uint32_t guarded_patch_apply(GuardedPatch* p) {
  if (!valid(p)) return kGuardedPatchInvalid;
  if (p->applied && !p->suspended) return p->last_status = kGuardedPatchAlreadyApplied;
  if (!holds(p, p->expected)) {
    p->mismatch_count++;
    return p->last_status = kGuardedPatchExpectedMismatch;
  }
  put(p, p->replacement);
  p->apply_count++;
  p->applied = 1;
  p->suspended = 0;
  return p->last_status = kGuardedPatchOk;
}

uint32_t guarded_patch_revert(GuardedPatch* p) {
  if (!valid(p)) return kGuardedPatchInvalid;
  if (!p->applied || p->suspended) return p->last_status = kGuardedPatchNotApplied;
  uint32_t status = restore(p);
  p->applied = 0;
  p->suspended = 0;
  return p->last_status = status;
}

uint32_t guarded_patch_verify(GuardedPatch* p) {
  if (!valid(p)) return kGuardedPatchInvalid;
  uint32_t status = kGuardedPatchOk;
  if (p->applied && !p->suspended) {
    if (!holds(p, p->replacement)) status = kGuardedPatchPatchMismatch;
  } else if (!holds(p, p->expected)) {
    status = kGuardedPatchExpectedMismatch;
  }
  if (status != kGuardedPatchOk) p->mismatch_count++;
  return p->last_status = status;
}

uint32_t guarded_patch_register(GuardedPatch* p) {
  if (!valid(p)) return kGuardedPatchInvalid;
  if (find(p) >= 0) return kGuardedPatchOk;
  if (s_registered >= kGuardedPatchRegistrySize) return kGuardedPatchRegistryFull;
  s_registry[s_registered++] = p;
  return kGuardedPatchOk;
}

void guarded_patch_unregister(GuardedPatch* p) {
  int at = p ? find(p) : -1;
  if (at < 0) return;
  s_registry[at] = s_registry[s_registered - 1];
  s_registry[s_registered - 1] = nullptr;
  s_registered--;
}

void guarded_patch_suspend_all() {
  if (s_suspend_depth++ != 0) return;
  for (uint32_t i = 0; i < s_registered; i++) {
    GuardedPatch* p = s_registry[i];
    if (!p->applied || p->suspended) continue;
    if (restore(p) != kGuardedPatchOk) p->last_status = kGuardedPatchPatchMismatch;
    p->suspended = 1;
  }
}

void guarded_patch_resume_all() {
  if (s_suspend_depth == 0 || --s_suspend_depth != 0) return;
  for (uint32_t i = 0; i < s_registered; i++) {
    GuardedPatch* p = s_registry[i];
    if (!p->applied || !p->suspended) continue;
    if (holds(p, p->expected)) {
      put(p, p->replacement);
      p->suspended = 0;
      p->last_status = kGuardedPatchOk;
    } else {
      p->applied = 0;
      p->suspended = 0;
      p->mismatch_count++;
      p->last_status = kGuardedPatchExpectedMismatch;
    }
  }
}

void guarded_patch_revert_all() {
  for (uint32_t i = 0; i < s_registered; i++) {
    GuardedPatch* p = s_registry[i];
    if (p->applied && !p->suspended && valid(p)) guarded_patch_revert(p);
    p->applied = 0;
    p->suspended = 0;
  }
  s_suspend_depth = 0;
}

uint32_t guarded_patch_registered_count() { return s_registered; }

GuardedPatch* guarded_patch_registered_at(uint32_t index) {
  return index < s_registered ? s_registry[index] : nullptr;
}

const char* guarded_patch_status_name(uint32_t status) {
  static const char* const kNames[] = {"ok",       "already-applied", "not-applied",  "expected-mismatch",
                                       "patch-mismatch", "invalid",   "registry-full"};
  return status < sizeof kNames / sizeof kNames[0] ? kNames[status] : "unknown";
}
