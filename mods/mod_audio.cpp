// Mod audio clips, voices and the mixer (mods/mod_audio.h).
//
// [SECTION] Tables
// [SECTION] Clips
// [SECTION] Voices
// [SECTION] Mixer
#include "mods/mod_audio.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "base/audio_lock.h"

namespace {

// ===========================================================================
// [SECTION] Tables
// ===========================================================================

constexpr int kClipSlots = 64;
constexpr int kVoices = 8;
constexpr uint64_t kMaxClipBytes = 16777216;  // all clips together
constexpr uint32_t kMinRate = 8000, kMaxRate = 192000;
// 27 bits, so that a generation shifted left by 4 ends at bit 30 and the handle stays positive as
// an int32_t.
constexpr uint32_t kHandleGenerationMask = 0x7FFFFFF;

// A slot is free exactly when data is null. A used slot owns its malloc block of frames * channels
// interleaved samples.
struct ModAudioClip {
  int16_t* data;
  uint32_t frames;
  uint32_t rate;
  uint32_t channels;
};

// A value-initialised voice is a free one, so assigning ModAudioVoice{} both silences the slot and
// makes its handle stale.
struct ModAudioVoice {
  int32_t clip;       // 1..64; 0 free
  uint64_t position;  // 32.32 frames
  int32_t gain;       // percent
  int32_t pitch;      // 1/1024 steps
  int32_t looping;
  uint32_t loop_start, loop_end;
  uint32_t generation;
};

ModAudioClip s_clips[kClipSlots];
uint64_t s_clip_bytes;
ModAudioVoice s_voices[kVoices];
uint32_t s_replace_cursor;
// Counts started sounds over all slots. Stop-all leaves it running, so a handle from before does
// not match the next sound in its slot.
uint32_t s_voice_generation;
// Bumped by stop-all on the emulation thread, read by mod code anywhere
// without the lock: an atomic counter.
std::atomic<uint32_t> s_reset_generation{0};

int32_t clamp(int32_t value, int32_t lo, int32_t hi) { return value < lo ? lo : value > hi ? hi : value; }

bool clip_registered(int32_t clip) { return clip >= 1 && clip <= kClipSlots && s_clips[clip - 1].data; }

// ===========================================================================
// [SECTION] Voices
// ===========================================================================

// The slot a current handle names, or -1.
int voice_of(int32_t handle) {
  if (handle <= 0) return -1;
  const int slot = (handle & 0xF) - 1;
  if (slot < 0 || slot >= kVoices) return -1;
  const ModAudioVoice& v = s_voices[slot];
  // The slot may already play a later sound, so the generation must match too. Handle 83 means
  // slot 2 (83 & 15 = 3, minus one) and generation 5 (83 >> 4).
  if (v.clip == 0 || (v.generation & kHandleGenerationMask) != uint32_t(handle) >> 4) return -1;
  return slot;
}

// Takes a free slot first, then the first one-shot voice from the cursor on, and a looping voice
// only when all eight loop. With every slot busy, the cursor at 6, voices 6 and 7 looping and
// voice 0 one-shot, voice 0 is replaced and the cursor moves to 1.
int choose_voice() {
  for (int i = 0; i < kVoices; i++)
    if (s_voices[i].clip == 0) return i;
  for (uint32_t k = 0; k < kVoices; k++) {
    const uint32_t i = (s_replace_cursor + k) % kVoices;
    if (!s_voices[i].looping) {
      s_replace_cursor = (i + 1) % kVoices;
      return int(i);
    }
  }
  const uint32_t i = s_replace_cursor;
  s_replace_cursor = (s_replace_cursor + 1) % kVoices;
  return int(i);
}

// Starts a sound (lock held); the handle, or 0.
int32_t start(int32_t clip, int32_t gain, bool looping, uint32_t loop_start, uint32_t loop_end) {
  // Refuses before a slot is chosen, so a bad clip index neither cuts off a playing sound nor
  // moves the cursor.
  if (!clip_registered(clip)) return 0;
  const int slot = choose_voice();
  s_voice_generation++;
  ModAudioVoice& v = s_voices[slot];
  // Also puts the position at 0, even for a loop: the frames before loop_start play once as a
  // lead-in.
  v = ModAudioVoice{};
  v.clip = clip;
  v.gain = clamp(gain, 0, 200);
  v.pitch = 1024;
  v.looping = looping ? 1 : 0;
  v.loop_start = loop_start;
  v.loop_end = loop_end;
  v.generation = s_voice_generation;
  // Slot 2 and generation 5 give 3 | 80 = 83. The slot part is at least 1, so the handle is
  // nonzero even when the masked generation is 0.
  return int32_t(uint32_t(slot + 1) | ((s_voice_generation & kHandleGenerationMask) << 4));
}

}  // namespace

extern "C" {

// ===========================================================================
// [SECTION] Clips
// ===========================================================================

int32_t snes_mod_audio_register_pcm_s16(const int16_t* samples, uint32_t frames, uint32_t rate, uint32_t channels) {
  if (!samples || frames == 0 || rate < kMinRate || rate > kMaxRate || (channels != 1 && channels != 2)) return 0;
  // Widened to 64 bits before multiplying: a stereo clip of 2^32 - 1 frames would overflow 32 bits
  // and slip under the limit.
  const uint64_t bytes = uint64_t(frames) * channels * 2;
  if (bytes > kMaxClipBytes) return 0;
  ApuLockGuard lock;
  if (s_clip_bytes + bytes > kMaxClipBytes) return 0;
  int slot = -1;
  for (int i = 0; i < kClipSlots && slot < 0; i++)
    if (!s_clips[i].data) slot = i;
  if (slot < 0) return 0;
  int16_t* copy = static_cast<int16_t*>(std::malloc(size_t(bytes)));
  if (!copy) return 0;
  std::memcpy(copy, samples, size_t(bytes));
  s_clip_bytes += bytes;
  s_clips[slot] = ModAudioClip{copy, frames, rate, channels};
  return slot + 1;
}

void snes_mod_audio_unregister(int32_t clip) {
  ApuLockGuard lock;
  if (!clip_registered(clip)) return;
  // Voices go before the samples are freed. The index can be given to another clip later, and a
  // voice left on it would carry on in the new samples.
  for (ModAudioVoice& v : s_voices)
    if (v.clip == clip) v = ModAudioVoice{};
  ModAudioClip& c = s_clips[clip - 1];
  s_clip_bytes -= uint64_t(c.frames) * c.channels * 2;
  std::free(c.data);
  c = ModAudioClip{};
}

// ===========================================================================
// [SECTION] Voices (interface)
// ===========================================================================

int32_t snes_mod_audio_play(int32_t clip, int32_t gain) { return snes_mod_audio_play_voice(clip, gain) != 0 ? 1 : 0; }

int32_t snes_mod_audio_play_voice(int32_t clip, int32_t gain) {
  ApuLockGuard lock;
  return start(clip, gain, false, 0, 0);
}

int32_t snes_mod_audio_play_loop(int32_t clip, int32_t gain, uint32_t loop_start, uint32_t loop_end) {
  ApuLockGuard lock;
  if (!clip_registered(clip)) return 0;
  const uint32_t frames = s_clips[clip - 1].frames;
  // An end of 0 or past the clip becomes the clip's length. In a 100-frame clip, start 150 with
  // end 500 becomes 0..100, while start 99 with end 0 leaves one frame and is refused.
  const uint32_t end = loop_end == 0 ? frames : (loop_end < frames ? loop_end : frames);
  uint32_t begin = loop_start;
  if (begin >= end) {
    if (end < 2) return 0;
    begin = 0;
  } else if (end - begin < 2) {
    return 0;
  }
  return start(clip, gain, true, begin, end);
}

int32_t snes_mod_audio_set_voice_gain(int32_t handle, int32_t gain) {
  ApuLockGuard lock;
  const int slot = voice_of(handle);
  if (slot < 0) return 0;
  s_voices[slot].gain = clamp(gain, 0, 200);
  return 1;
}

int32_t snes_mod_audio_set_voice_pitch(int32_t handle, int32_t pitch) {
  ApuLockGuard lock;
  const int slot = voice_of(handle);
  if (slot < 0) return 0;
  s_voices[slot].pitch = clamp(pitch, 256, 4096);
  return 1;
}

void snes_mod_audio_stop_voice(int32_t handle) {
  ApuLockGuard lock;
  const int slot = voice_of(handle);
  if (slot >= 0) s_voices[slot] = ModAudioVoice{};
}

int32_t snes_mod_audio_voice_active(int32_t handle) {
  ApuLockGuard lock;
  return voice_of(handle) >= 0 ? 1 : 0;
}

void snes_mod_audio_stop_all() {
  ApuLockGuard lock;
  for (ModAudioVoice& v : s_voices) v = ModAudioVoice{};
  s_replace_cursor = 0;
  // Relaxed order keeps the count itself atomic but orders no other memory, so a reader must not
  // infer from it that the voices are already cleared.
  s_reset_generation.fetch_add(1, std::memory_order_relaxed);
}

uint32_t snes_mod_audio_reset_generation() { return s_reset_generation.load(std::memory_order_relaxed); }

// ===========================================================================
// [SECTION] Mixer
// ===========================================================================

void snes_mod_audio_mix(int16_t* buffer, int frames, int rate, int channels) {
  if (!buffer || frames < 1 || rate < int(kMinRate) || rate > int(kMaxRate) || (channels != 1 && channels != 2))
    return;
  const bool stereo_out = channels == 2;
  // Each voice's step per output frame (32.32 source frames) is fixed for
  // the whole call: worked out once here, not per frame.
  uint64_t advance[kVoices];
  for (int i = 0; i < kVoices; i++) {
    const ModAudioVoice& v = s_voices[i];
    // advance[i] stays unset here; the frame loop skips or clears such a voice before reading it.
    if (v.clip == 0 || !clip_registered(v.clip)) continue;
    // A 22050 Hz clip in 44100 Hz output steps half a frame, 0x80000000; pitch 2048 doubles that
    // to one whole frame. The largest case, 24 frames times 4096, stays below 2^49, so the product
    // fits.
    const uint64_t step = (uint64_t(s_clips[v.clip - 1].rate) << 32) / uint64_t(rate);
    const uint64_t pitch = v.pitch <= 0 ? 1024 : uint64_t(v.pitch);
    advance[i] = (pitch * step) >> 10;
  }
  for (int n = 0; n < frames; n++, buffer += channels) {
    // The game's sound starts the sum. 64 bits let the voices pass the 16-bit range and cancel
    // out; clamping waits until they are all added.
    int64_t acc[2] = {buffer[0], stereo_out ? buffer[1] : 0};
    for (int vi = 0; vi < kVoices; vi++) {
      ModAudioVoice& v = s_voices[vi];
      if (v.clip == 0) continue;
      if (!clip_registered(v.clip) || (v.position >> 32) >= s_clips[v.clip - 1].frames) {
        v = ModAudioVoice{};
        continue;
      }
      const ModAudioClip& c = s_clips[v.clip - 1];
      const uint32_t i = uint32_t(v.position >> 32);
      const int64_t f = int64_t(v.position & 0xFFFFFFFFu);
      // The last frame has no successor and is held, which keeps the read inside the clip.
      const bool has_next = uint64_t(i) + 1 < c.frames;
      int64_t sample[2];
      for (uint32_t ch = 0; ch < c.channels; ch++) {
        const int64_t s0 = c.data[size_t(i) * c.channels + ch];
        const int64_t s1 = has_next ? c.data[(size_t(i) + 1) * c.channels + ch] : s0;
        // With s0 = 100, s1 = 200 and f = 0x40000000 (a quarter) this gives 125. Multiplying first
        // keeps the fraction, and the product stays below 2^48.
        sample[ch] = s0 + (s1 - s0) * f / 4294967296LL;
      }
      if (c.channels == 1) sample[1] = sample[0];
      if (!stereo_out && c.channels == 2) sample[0] = (sample[0] + sample[1]) / 2;
      acc[0] += int64_t(v.gain) * sample[0] / 100;
      if (stereo_out) acc[1] += int64_t(v.gain) * sample[1] / 100;

      const uint64_t next = v.position + advance[vi];
      if (next < v.position) {
        v = ModAudioVoice{};
        continue;
      }
      v.position = next;
      const uint64_t whole = next >> 32;
      if (!v.looping) {
        if (whole >= c.frames) v = ModAudioVoice{};
      } else if (whole >= v.loop_end) {
        // Going back by the loop length keeps the fraction: in loop 10..20, position 21.5 becomes
        // 11.5. One step can be longer than a short loop: in loop 10..12, position 40 becomes 38,
        // still outside, so it restarts at 10.
        v.position -= uint64_t(v.loop_end - v.loop_start) << 32;
        const uint64_t back = v.position >> 32;
        if (back < v.loop_start || back >= v.loop_end) v.position = uint64_t(v.loop_start) << 32;
      }
    }
    for (int ch = 0; ch < channels; ch++)
      buffer[ch] = int16_t(acc[ch] < -32768 ? -32768 : acc[ch] > 32767 ? 32767 : acc[ch]);
  }
}

}  // extern "C"

namespace Velkor {

void mod_audio_reset_for_tests() {
  ApuLockGuard lock;
  for (ModAudioClip& c : s_clips) {
    std::free(c.data);
    c = ModAudioClip{};
  }
  for (ModAudioVoice& v : s_voices) v = ModAudioVoice{};
  s_clip_bytes = 0;
  s_replace_cursor = 0;
  // Start numbers begin again, so a handle kept from before this reset could match a new sound.
  s_voice_generation = 0;
  s_reset_generation.store(0, std::memory_order_relaxed);
}

}  // namespace Velkor
