// The audio stream: emulated sound to the SDL audio device.
//
// The S-DSP fills its output ring with 32040 Hz stereo frames on the main
// thread; SDL's audio thread pulls sound through `AudioStreamCallback`, which
// renders blocks of one emulated frame's worth of samples at the device rate
// with `RtlRenderAudio` (runtime/audio_output.h), under the audio lock
// (base/audio_lock.h). Playback is primed: until the ring holds 2136 frames
// (four blocks at 32040 Hz) the callback sends silence, and after a render
// that leaves 3 frames or fewer it primes again. The gain is applied in
// 1/128 steps from [Sound] Volume.
//
// The stream opens paused; the main loop resumes it on its first unpaused
// iteration and pauses it while the game is paused or an overlay is open.
#pragma once
#include <cstdint>

struct SDL_AudioStream;

// Mixer gain in 1/128 steps: (volume * 128 + 50) / 100.
extern int g_sdl_audio_mixer_volume;
int HostAudioGainForVolume(int volume);
void HostAudioSetVolume(int volume);

// Frames per block at an output rate: (rate * 534 + 16020) / 32040.
int HostAudioFramesPerBlock(int rate);

// Frames waiting in the machine's S-DSP output ring (0 without a machine);
// installed as the audio lock's ring probe at start-up.
uint32_t HostAudioRingFrames();

// Opens the stream on the default playback device at `freq` (paused). False
// with SDL's error text when no stream or device came back.
bool HostAudioOpen(int freq, int samples_setting);
void HostAudioClose();
bool HostAudioIsOpen();
int HostAudioOutputRate();  // 0 without a stream
void HostAudioPause(bool paused);
// True while the stream is open and its device paused.
bool HostAudioPaused();
// Drops the pending block and restarts priming (under the audio lock), then
// clears the SDL stream.
void HostAudioReset();

// The SDL stream callback (SDL's audio thread).
void AudioStreamCallback(void* userdata, SDL_AudioStream* stream, int additional_amount, int total_amount);
// The callback's production step: `n` bytes of interleaved S16 stereo into
// `out` at the current block size (the stream callback queues them).
void HostAudioProduce(uint8_t* out, int n);
// Sets up the block for a rate without a device (tests).
void HostAudioConfigureBlock(int rate);
bool HostAudioPrimed();
