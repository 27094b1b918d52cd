/*
 * Guards the state shared by the emulation and the audio callback with one mutex, and slows an
 * emulation thread that runs too far ahead. Nested takes only move a thread-local depth; the
 * outermost take decides whether to lock and remembers that choice for its unlock. The producer's
 * wait happens inside that last unlock, where the ring probe and the callback count are read with
 * the mutex held.
 */
#include "base/audio_lock.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

// Recursive because the thread-local depth does not see the direct locks in
// audio_lock_callback_begin and audio_lock_callback_count, so a thread may reach the mutex by both
// ways.
std::recursive_mutex g_audio_mutex;
std::atomic<uint32_t (*)()> g_ring_probe{nullptr};
uint64_t g_audio_callback_count = 0;  // written under the mutex
// Written by the emulation thread alone; read from anywhere.
std::atomic<uint64_t> g_emulation_takes{0};
// Another thread takes the lock (the audio callback).
std::atomic<bool> g_shared{false};

constexpr uint32_t kBacklogFrames = 4096;
constexpr auto kMaxWait = std::chrono::milliseconds(250);

thread_local int g_apu_lock_depth = 0;
thread_local bool g_holds_mutex = false;  // this thread's outermost take locked the mutex
thread_local bool g_audio_producer_active = false;
thread_local bool g_audio_consumer_stalled = false;
thread_local uint64_t g_audio_stalled_callback = 0;

}  // namespace

// The mutex is taken at the outermost take only, and only while another
// thread shares the lock; the takes are counted either way.
void RtlApuLock() {
  if (g_apu_lock_depth++ != 0) return;
  g_holds_mutex = g_shared.load(std::memory_order_acquire);
  if (g_holds_mutex) g_audio_mutex.lock();
  g_emulation_takes.store(g_emulation_takes.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

void RtlApuUnlock() {
  if (--g_apu_lock_depth != 0 || !g_holds_mutex) return;
  g_holds_mutex = false;
  if (g_audio_producer_active) {
    uint32_t (*probe)() = g_ring_probe.load(std::memory_order_relaxed);
    bool may_wait = probe != nullptr;
    if (may_wait && g_audio_consumer_stalled) {
      // After a time-out at callback 812, unlocks skip the wait while the count is still 812; at
      // 813 the stall flag clears and waiting resumes.
      if (g_audio_callback_count == g_audio_stalled_callback) may_wait = false;
      else g_audio_consumer_stalled = false;
    }
    if (may_wait && probe() > kBacklogFrames) {
      auto deadline = std::chrono::steady_clock::now() + kMaxWait;
      for (;;) {
        // The callback needs the mutex to drain the ring, so sleeping with it held could never
        // bring the fill level down. Each way out of the loop holds the mutex again, which the
        // final unlock relies on.
        g_audio_mutex.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        g_audio_mutex.lock();
        if (probe() <= kBacklogFrames) break;
        if (std::chrono::steady_clock::now() >= deadline) {
          g_audio_producer_active = false;
          g_audio_consumer_stalled = true;
          g_audio_stalled_callback = g_audio_callback_count;
          break;
        }
      }
    }
  }
  g_audio_mutex.unlock();
}

void audio_lock_set_producer(bool producer) { g_audio_producer_active = producer; }
bool audio_lock_is_producer() { return g_audio_producer_active; }
void audio_lock_set_ring_probe(uint32_t (*frames_available)()) { g_ring_probe.store(frames_available); }

void audio_lock_callback_begin() {
  g_audio_mutex.lock();
  g_audio_callback_count++;
}
void audio_lock_callback_end() { g_audio_mutex.unlock(); }

uint64_t audio_lock_take_count() { return g_emulation_takes.load(std::memory_order_relaxed); }

void audio_lock_set_shared(bool shared) { g_shared.store(shared, std::memory_order_release); }
bool audio_lock_shared() { return g_shared.load(std::memory_order_acquire); }

uint64_t audio_lock_callback_count() {
  std::lock_guard<std::recursive_mutex> lock(g_audio_mutex);
  return g_audio_callback_count;
}
