// The audio lock's re-entrancy and producer back-pressure.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "base/audio_lock.h"

namespace {

std::atomic<uint32_t> g_ring{0};
uint32_t Ring() { return g_ring.load(); }

TEST(AudioLock, NestedOnOneThreadAndExclusiveAcrossThreads) {
  RtlApuLock();
  RtlApuLock();
  std::atomic<bool> got{false};
  std::thread other([&] {
    audio_lock_callback_begin();
    got = true;
    audio_lock_callback_end();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(got);  // held by this thread
  RtlApuUnlock();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(got);  // still held once
  RtlApuUnlock();
  other.join();
  EXPECT_TRUE(got);
}

TEST(AudioLock, ProducerWaitsForTheConsumerThenGivesUpUntilItRuns) {
  audio_lock_set_ring_probe(Ring);
  audio_lock_set_producer(true);

  // The consumer drains the ring: the producer waits until it is low again.
  g_ring = 5000;
  std::thread consumer([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    audio_lock_callback_begin();
    g_ring = 100;
    audio_lock_callback_end();
  });
  auto t0 = std::chrono::steady_clock::now();
  RtlApuLock();
  RtlApuUnlock();
  auto waited = std::chrono::steady_clock::now() - t0;
  consumer.join();
  EXPECT_GE(waited, std::chrono::milliseconds(20));
  EXPECT_TRUE(audio_lock_is_producer());

  // A blocked device: one wait times out, the producer mark drops.
  g_ring = 5000;
  RtlApuLock();
  RtlApuUnlock();
  EXPECT_FALSE(audio_lock_is_producer());

  // Marked again for the next frame, it does not wait while the callback
  // has not run since the time-out.
  audio_lock_set_producer(true);
  t0 = std::chrono::steady_clock::now();
  RtlApuLock();
  RtlApuUnlock();
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(100));
  audio_lock_set_producer(false);
  audio_lock_set_ring_probe(nullptr);
}

}  // namespace
