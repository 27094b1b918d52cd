// The save RAM keeper (see save_ram_keeper.h).
#include "runtime/save_ram_keeper.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime/cpu_state.h"
#include "runtime/save_ram.h"
#include "runtime/save_state.h"

using namespace runtime_save;

// ---------------------------------------------------------------- the plan

void SramWritePlan::changed(double now) {
  if (!pending_) first_change_ = now;
  pending_ = true;
  changed_at_ = now;
}

void SramWritePlan::state_saved(double now) {
  changed(now);
  urgent_ = true;
}

void SramWritePlan::taken(double now) {
  pending_ = urgent_ = false;
  wrote_ = true;
  last_write_ = now;
}

void SramWritePlan::failed(double now) {
  retry_pause_ = retry_pause_ == 0 ? kRetrySeconds : std::min(retry_pause_ * 2, kRetryMaxSeconds);
  retry_at_ = now + retry_pause_;
  if (!pending_) {
    pending_ = true;
    changed_at_ = first_change_ = now - kQuietSeconds;  // the bytes were already still
  }
}

void SramWritePlan::succeeded() { retry_at_ = retry_pause_ = 0; }

double SramWritePlan::due() const {
  const double still = urgent_ ? changed_at_ : std::min(changed_at_ + kQuietSeconds, first_change_ + kMaxWaitSeconds);
  const double spaced = wrote_ ? std::max(still, last_write_ + kSpacingSeconds) : still;
  return std::max(spaced, retry_at_);
}

// ---------------------------------------------------------------- the keeper
namespace {

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

namespace runtime_save {

struct Keeper {
  std::atomic<bool> running{false};
  const uint8_t* sram = nullptr;  // the save RAM kept, and its size
  uint32_t size = 0;
  std::vector<uint8_t> seen;  // the save RAM at the last frame (frame thread only)

  std::mutex mutex;  // guards everything below
  std::condition_variable wake;
  bool stop = false;
  SramWritePlan plan;
  std::vector<uint8_t> waiting;   // the copy the writer takes next
  std::vector<uint8_t> written;   // what the last good write stored, else the start bytes
  bool wrote = false;             // `written` came from a write of this session
  uint32_t writes = 0;
  std::thread writer;
};

}  // namespace runtime_save

namespace {

// The keeper, or null before its first start.
Keeper* kept() { return g_save.keeper.load(std::memory_order_acquire); }

void StopAtExit() { RtlSramKeeperStop(); }

void WriterThread() {
  Keeper& k = *kept();
  std::vector<uint8_t> out;
  std::unique_lock<std::mutex> lock(k.mutex);
  while (!k.stop) {
    if (!k.plan.pending()) {
      k.wake.wait(lock);
      continue;
    }
    const double now = Now();
    const double due = k.plan.due();
    if (now < due) {
      k.wake.wait_for(lock, std::chrono::duration<double>(due - now));
      continue;
    }
    out = k.waiting;
    k.plan.taken(now);
    lock.unlock();
    const bool ok = RtlWriteSramBytes(out.data(), out.size());
    lock.lock();
    k.writes++;
    if (ok) {
      k.plan.succeeded();
      k.written.swap(out);
      k.wrote = true;
    } else {
      k.plan.failed(Now());  // `waiting` still holds these bytes or newer ones
    }
  }
}

// The save RAM is the one the keeper started with (a new machine set-up
// would have moved it).
bool SameSaveRam(const Keeper& k) { return g_sram == k.sram && g_sram_size == k.size; }

}  // namespace

void RtlSramKeeperStart() {
  // Never destroyed: its thread may still run while the process ends by
  // some other exit (the exit hook below stops it first).
  if (!kept()) g_save.keeper.store(new Keeper, std::memory_order_release);
  Keeper& k = *kept();
  if (k.running || !g_sram || g_sram_size == 0) return;
  static const bool hooked = std::atexit(StopAtExit) == 0;
  (void)hooked;
  k.sram = g_sram;
  k.size = g_sram_size;
  k.seen.assign(g_sram, g_sram + g_sram_size);
  {
    std::lock_guard<std::mutex> lock(k.mutex);
    k.stop = false;
    k.plan = SramWritePlan();
    k.waiting = k.seen;
    k.written = k.seen;
    k.wrote = false;
    k.writes = 0;
  }
  k.writer = std::thread(WriterThread);
  k.running = true;
}

void RtlSramKeeperFrame() {
  Keeper* kp = kept();
  if (!kp) return;
  Keeper& k = *kp;
  if (!k.running || !SameSaveRam(k) || std::memcmp(k.seen.data(), g_sram, k.size) == 0) return;
  std::memcpy(k.seen.data(), g_sram, k.size);
  {
    std::lock_guard<std::mutex> lock(k.mutex);
    std::memcpy(k.waiting.data(), k.seen.data(), k.size);
    k.plan.changed(Now());
  }
  k.wake.notify_one();
}

void RtlSramKeeperStateSaved() {
  Keeper* kp = kept();
  if (!kp) return;
  Keeper& k = *kp;
  if (!k.running || !SameSaveRam(k)) return;
  std::memcpy(k.seen.data(), g_sram, k.size);
  {
    std::lock_guard<std::mutex> lock(k.mutex);
    if (!k.plan.pending() && std::memcmp(k.written.data(), k.seen.data(), k.size) == 0) return;
    std::memcpy(k.waiting.data(), k.seen.data(), k.size);
    k.plan.state_saved(Now());
  }
  k.wake.notify_one();
}

bool RtlSramKeeperStop() {
  Keeper* kp = kept();
  if (!kp) return false;
  Keeper& k = *kp;
  if (!k.running.exchange(false)) return false;
  {
    std::lock_guard<std::mutex> lock(k.mutex);
    k.stop = true;
  }
  k.wake.notify_one();
  if (k.writer.joinable()) k.writer.join();
  std::lock_guard<std::mutex> lock(k.mutex);
  return k.wrote && SameSaveRam(k) && std::memcmp(k.written.data(), g_sram, k.size) == 0;
}

uint32_t RtlSramKeeperWrites() {
  Keeper* kp = kept();
  if (!kp) return 0;
  std::lock_guard<std::mutex> lock(kp->mutex);
  return kp->writes;
}
