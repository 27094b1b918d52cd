// The audio lock: one mutex between the emulation and the audio thread.
//
// The emulated S-DSP fills its output ring on the main thread while SDL's
// audio thread drains it. Every emulation-side access to APU and S-DSP state
// (port accesses, catch-up, snapshot transfer, reset, audio render) is
// bracketed by RtlApuLock/RtlApuUnlock; the audio callback holds the same
// mutex through audio_lock_callback_begin/end while it renders a block.
//
// The mutex is only taken while another thread shares the lock
// (`audio_lock_set_shared`: the host marks it before it opens the audio
// device and clears it once the device is gone). A single-threaded run
// (romrun, tests, benchmarks) takes no mutex: nothing else can read what the
// lock guards, and no consumer drains the ring, so there is no back-pressure
// either; the takes are still counted.
//
// Locking is re-entrant per thread (a thread-local depth counts nested
// takes). On a thread marked as the audio producer the outermost unlock
// applies back-pressure: while the ring holds more than 4096 frames it
// releases the mutex, sleeps 1 ms and retakes it, for at most 0.25 s; after
// such a time-out it does not wait again until the audio callback has run
// once more, so a stalled audio device cannot freeze the game.
#pragma once
#include <cstdint>

void RtlApuLock();
void RtlApuUnlock();

// Whether another thread (the audio callback) takes the lock. Set before
// that thread can start, cleared after it has stopped; a take already held
// when it changes is released as it was taken.
void audio_lock_set_shared(bool shared);
bool audio_lock_shared();

// Marks the calling thread as producer (may be held back) or not.
void audio_lock_set_producer(bool producer);
bool audio_lock_is_producer();

// Frames waiting in the S-DSP output ring; installed by whoever owns the
// ring. Without a probe the producer never waits.
void audio_lock_set_ring_probe(uint32_t (*frames_available)());

// The audio callback's side: takes the mutex directly and counts the run.
void audio_lock_callback_begin();
void audio_lock_callback_end();
uint64_t audio_lock_callback_count();

// Outermost RtlApuLock takes since the process started (a nested take of
// the same thread does not count): how often the emulation side contends
// with the audio thread.
uint64_t audio_lock_take_count();

// RAII bracket for emulation-side code.
struct ApuLockGuard {
  ApuLockGuard() { RtlApuLock(); }
  ~ApuLockGuard() { RtlApuUnlock(); }
  ApuLockGuard(const ApuLockGuard&) = delete;
  ApuLockGuard& operator=(const ApuLockGuard&) = delete;
};
