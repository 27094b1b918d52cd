// The audio lock's re-entrancy and producer back-pressure.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "base/audio_lock.h"

namespace {

std::atomic<uint32_t> g_ring{0};
std::atomic<uint32_t> g_ring_reads{0};
uint32_t Ring() {
  g_ring_reads++;
  return g_ring.load();
}

TEST(AudioLock, NestedOnOneThreadAndExclusiveAcrossThreads) {
  audio_lock_set_shared(true);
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
  audio_lock_set_shared(false);
}

// Without a thread sharing it, a take holds nothing (another thread's block
// goes through while it is held, and a producer is never held back) but
// still counts; a take held when the lock becomes shared is released as it
// was taken, and the next one excludes the callback again.
TEST(AudioLock, ASingleThreadedRunTakesNoMutexButCountsItsTakes) {
  ASSERT_FALSE(audio_lock_shared());
  audio_lock_set_ring_probe(Ring);
  audio_lock_set_producer(true);
  g_ring = 5000;
  const uint64_t takes = audio_lock_take_count();
  RtlApuLock();
  RtlApuLock();
  std::thread other([] {
    audio_lock_callback_begin();
    audio_lock_callback_end();
  });
  other.join();  // would hang if the take held the mutex
  RtlApuUnlock();
  audio_lock_set_shared(true);
  RtlApuUnlock();
  EXPECT_EQ(audio_lock_take_count(), takes + 1);
  EXPECT_TRUE(audio_lock_is_producer());  // never waited, never timed out
  audio_lock_set_producer(false);
  audio_lock_set_ring_probe(nullptr);

  RtlApuLock();
  std::atomic<bool> got{false};
  std::thread callback([&] {
    audio_lock_callback_begin();
    got = true;
    audio_lock_callback_end();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(got);
  RtlApuUnlock();
  callback.join();
  EXPECT_TRUE(got);
  EXPECT_EQ(audio_lock_take_count(), takes + 2);
  audio_lock_set_shared(false);
}

TEST(AudioLock, ProducerWaitsForTheConsumerThenGivesUpUntilItRuns) {
  audio_lock_set_shared(true);
  audio_lock_set_ring_probe(Ring);
  audio_lock_set_producer(true);

  // The consumer drains the ring: the producer waits until it is low again.
  // The consumer starts once the producer has read the ring and found it
  // full, so the producer is seen to wait whatever the machine's load.
  g_ring = 5000;
  g_ring_reads = 0;
  const uint64_t callbacks = audio_lock_callback_count();
  std::thread consumer([] {
    while (g_ring_reads.load() == 0) std::this_thread::yield();
    audio_lock_callback_begin();
    g_ring = 100;
    audio_lock_callback_end();
  });
  RtlApuLock();
  RtlApuUnlock();
  EXPECT_EQ(g_ring.load(), 100u) << "the producer went on only after the consumer drained the ring";
  EXPECT_EQ(audio_lock_callback_count(), callbacks + 1);
  consumer.join();
  EXPECT_TRUE(audio_lock_is_producer());

  // A blocked device: one wait times out, the producer mark drops.
  g_ring = 5000;
  RtlApuLock();
  RtlApuUnlock();
  EXPECT_FALSE(audio_lock_is_producer());

  // Marked again for the next frame, it does not wait (nor read the ring)
  // while the callback has not run since the time-out.
  audio_lock_set_producer(true);
  g_ring_reads = 0;
  RtlApuLock();
  RtlApuUnlock();
  EXPECT_EQ(g_ring_reads.load(), 0u);
  audio_lock_set_producer(false);
  audio_lock_set_ring_probe(nullptr);
  audio_lock_set_shared(false);
}

}  // namespace
