// Mod audio: PCM clips that mods play next to the game's sound.
//
// Everything revolves around two small tables: up to 64 registered clips
// (signed 16-bit samples, mono or stereo, 8000..192000 Hz, at most 16 MiB in
// all) and 8 voices that play them, one-shot or looping, with a gain in
// percent (0..200) and a pitch in 1/1024 steps (256..4096). The host's audio
// render adds the active voices into its output after the game's sound
// (`snes_mod_audio_mix`, reached through the hook table, base/mod_hooks.h),
// resampling each clip by linear interpolation in 32.32 fixed point.
//
// A voice is named by a handle: bits 0..3 the slot plus one, bits 4..30 the
// low 27 bits of the sound's start number. A handle goes stale when its
// sound ends, is stopped or replaced, or stop-all runs (a machine reset or a
// snapshot load); every voice operation refuses a stale handle.
//
// Every function but the mixer and `snes_mod_audio_reset_generation` takes
// the audio lock (base/audio_lock.h, re-entrant); the mixer runs inside the
// host's audio render, which holds it.
#pragma once
#include <cstdint>

extern "C" {

// Registers a copy of the samples; clip index 1..64, or 0 when refused.
int32_t snes_mod_audio_register_pcm_s16(const int16_t* samples, uint32_t frames, uint32_t rate, uint32_t channels);
// Stops every voice playing the clip and frees it.
void snes_mod_audio_unregister(int32_t clip);
// Starts a one-shot sound; 1 started, 0 refused.
int32_t snes_mod_audio_play(int32_t clip, int32_t gain);
// The same, returning the voice handle (0 when refused).
int32_t snes_mod_audio_play_voice(int32_t clip, int32_t gain);
// A looping sound over frames loop_start..loop_end-1 (end 0: the clip's end;
// at least 2 frames); the handle, or 0.
int32_t snes_mod_audio_play_loop(int32_t clip, int32_t gain, uint32_t loop_start, uint32_t loop_end);
// 1 set (clamped), 0 for a stale handle.
int32_t snes_mod_audio_set_voice_gain(int32_t handle, int32_t gain);
int32_t snes_mod_audio_set_voice_pitch(int32_t handle, int32_t pitch);
void snes_mod_audio_stop_voice(int32_t handle);
// 1 while the handle is current.
int32_t snes_mod_audio_voice_active(int32_t handle);
// Silences every voice (clips stay registered) and advances the reset
// generation.
void snes_mod_audio_stop_all();
// Advanced by every stop-all; read without the lock.
uint32_t snes_mod_audio_reset_generation();
// Adds the active voices into interleaved signed 16-bit samples; does
// nothing unless rate is 8000..192000 Hz and channels is 1 or 2. Call with
// the audio lock held.
void snes_mod_audio_mix(int16_t* buffer, int frames, int rate, int channels);

}  // extern "C"

namespace Velkor {
// Tests: every clip freed, every voice and counter back to its start.
void mod_audio_reset_for_tests();
}  // namespace Velkor
