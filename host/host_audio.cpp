/*
 * Feeds emulated sound to an SDL playback stream. SDL's thread asks for a number of bytes, and the
 * request is cut from fixed-size blocks that are rendered, or filled with silence while priming,
 * whenever the last one is used up. One static record holds the stream, the block and the priming
 * flag, and the callback produces sound from it under the audio lock. Opening sets the block up
 * before the device is resumed, and closing destroys the stream before the buffers are freed.
 */
#include "host/host_audio.h"

#include <SDL3/SDL.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "base/audio_lock.h"
#include "base/audio_trace.h"
#include "base/host_services.h"
#include "runtime/audio_output.h"
#include "snes/apu.h"
#include "snes/dsp.h"
#include "snes/snes.h"

int g_sdl_audio_mixer_volume = 128;

namespace {

constexpr uint32_t kPrimeFrames = 2136;
constexpr uint32_t kUnprimeFrames = 3;

// The stream, its device and the block being drained, in one record.
struct AudioState {
  SDL_AudioStream* stream;
  SDL_AudioDeviceID device;
  int output_rate;

  int16_t* audiobuffer;
  int audiobuffer_bytes;
  int audiobuffer_cur;  // byte offsets into the block: unread part [cur, end)
  int audiobuffer_end;
  int frames_per_block;
  int audio_channels = 2;
  bool audio_primed;

  uint8_t* audio_stream_buffer;
  int audio_stream_buffer_size;
  // Set by the first callback after an open, so the breadcrumb is written once per open.
  std::atomic<int> first_callback{0};
};
AudioState s_audio_state;
constexpr AudioState* s_audio = &s_audio_state;

}  // namespace

// Adding 50 rounds to the nearest step: volume 100 gives 128, 50 gives 64 and 33 gives 42.
int HostAudioGainForVolume(int volume) { return (volume * 128 + 50) / 100; }
void HostAudioSetVolume(int volume) { g_sdl_audio_mixer_volume = HostAudioGainForVolume(volume); }
// Scales 534 frames at 32040 Hz to the rate, rounded: 48000 gives 800 and 44100 gives 735.
int HostAudioFramesPerBlock(int rate) { return (rate * 534 + 16020) / 32040; }

uint32_t HostAudioRingFrames() {
  Snes* snes = g_snes;
  return snes && snes->apu && snes->apu->dsp ? dsp_available(snes->apu->dsp) : 0;
}

void HostAudioConfigureBlock(int rate) {
  s_audio->audio_channels = 2;
  s_audio->frames_per_block = HostAudioFramesPerBlock(rate);
  free(s_audio->audiobuffer);
  s_audio->audiobuffer_bytes = s_audio->frames_per_block * s_audio->audio_channels * 2;
  s_audio->audiobuffer = static_cast<int16_t*>(calloc(size_t(s_audio->frames_per_block) * s_audio->audio_channels, 2));
  if (!s_audio->audiobuffer) Die("out of memory for the audio block");
  // Equal offsets mean an empty block, so the next HostAudioProduce fills one before it copies.
  s_audio->audiobuffer_cur = s_audio->audiobuffer_end = 0;
  s_audio->audio_primed = false;
}

bool HostAudioPrimed() { return s_audio->audio_primed; }

// A block must be configured first: with a block size of 0 no pass would lower n and the loop
// would not end.
void HostAudioProduce(uint8_t* out, int n) {
  const int gain = g_sdl_audio_mixer_volume;
  while (n > 0) {
    if (s_audio->audiobuffer_cur == s_audio->audiobuffer_end) {
      const uint32_t available = HostAudioRingFrames();
      // Silence leaves the ring untouched, so it can fill up to the threshold. Once primed, a ring
      // below 2136 frames no longer brings silence; the check after a render decides when priming
      // starts again.
      if (!s_audio->audio_primed && available < kPrimeFrames) {
        memset(s_audio->audiobuffer, 0, size_t(s_audio->audiobuffer_bytes));
        audio_trace_on_output_underflow(available, uint32_t(s_audio->frames_per_block));
      } else {
        s_audio->audio_primed = true;
        RtlRenderAudio(s_audio->audiobuffer, s_audio->frames_per_block, s_audio->audio_channels);
        // Checked after the render, so the block just made is still played and silence starts with
        // the next one at the earliest.
        if (HostAudioRingFrames() <= kUnprimeFrames) s_audio->audio_primed = false;
      }
      s_audio->audiobuffer_cur = 0;
      s_audio->audiobuffer_end = s_audio->audiobuffer_bytes;
    }
    // A request may span blocks: with 3200-byte blocks, 5000 bytes take 3200 and then 1800,
    // leaving 1400 for the next call.
    const int take = n < s_audio->audiobuffer_end - s_audio->audiobuffer_cur ? n : s_audio->audiobuffer_end - s_audio->audiobuffer_cur;
    const uint8_t* src = reinterpret_cast<const uint8_t*>(s_audio->audiobuffer) + s_audio->audiobuffer_cur;
    if (gain == 128) {
      memcpy(out, src, size_t(take));
    } else {
      // SDL_MixAudio adds to what is in the destination, so it has to start as zeros.
      memset(out, 0, size_t(take));
      SDL_MixAudio(out, src, SDL_AUDIO_S16LE, Uint32(take), float(gain) / 128.0f);
    }
    out += take;
    n -= take;
    s_audio->audiobuffer_cur += take;
  }
}

void AudioStreamCallback(void*, SDL_AudioStream* stream, int additional_amount, int) {
  const int n = additional_amount;
  if (n <= 0) return;
  if (s_audio->audio_stream_buffer_size < n) {
    uint8_t* grown = static_cast<uint8_t*>(realloc(s_audio->audio_stream_buffer, size_t(n)));
    // The old buffer and its size stay valid when realloc fails; this request just queues nothing.
    if (!grown) return;
    s_audio->audio_stream_buffer = grown;
    s_audio->audio_stream_buffer_size = n;
  }
  int expected = 0;
  if (s_audio->first_callback.compare_exchange_strong(expected, 1))
    host_report_breadcrumb("first audio callback (len=%d)", n);
  audio_lock_callback_begin();
  HostAudioProduce(s_audio->audio_stream_buffer, n);
  audio_lock_callback_end();
  // SDL copies the bytes into the stream, so the next callback can reuse the buffer.
  SDL_PutAudioStreamData(stream, s_audio->audio_stream_buffer, n);
}

bool HostAudioOpen(int freq, int samples_setting) {
  int count = 0;
  SDL_AudioDeviceID* devices = SDL_GetAudioPlaybackDevices(&count);
  host_report_breadcrumb("audio outputs: %d device(s)", count);
  for (int i = 0; devices && i < count && i < 8; i++) {
    const char* name = SDL_GetAudioDeviceName(devices[i]);
    host_report_breadcrumb("audio output[%d]: %s", i, name ? name : "(null)");
  }
  SDL_free(devices);

  SDL_AudioSpec want{};
  want.format = SDL_AUDIO_S16LE;
  want.channels = 2;
  want.freq = freq;
  s_audio->first_callback.store(0);
  // The callback thread takes the audio lock from now on.
  audio_lock_set_shared(true);
  s_audio->stream = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &want, AudioStreamCallback, nullptr);
  s_audio->device = s_audio->stream ? SDL_GetAudioStreamDevice(s_audio->stream) : 0;
  if (!s_audio->device) {
    if (s_audio->stream) SDL_DestroyAudioStream(s_audio->stream);
    s_audio->stream = nullptr;
    audio_lock_set_shared(false);
    return false;
  }
  SDL_AudioSpec have{};
  if (!SDL_GetAudioStreamFormat(s_audio->stream, &have, nullptr)) have = want;
  s_audio->output_rate = have.freq;
  RtlSetAudioOutputRate(have.freq);
  HostAudioConfigureBlock(have.freq);
  host_report_breadcrumb("audio device opened: freq=%d (want %d) ch=%d samples=%d frames_per_block=%d", have.freq,
                         freq, have.channels, samples_setting, s_audio->frames_per_block);
  return true;
}

bool HostAudioIsOpen() { return s_audio->stream != nullptr; }
int HostAudioOutputRate() { return s_audio->stream ? s_audio->output_rate : 0; }

void HostAudioPause(bool paused) {
  if (!s_audio->stream) return;
  if (paused) SDL_PauseAudioStreamDevice(s_audio->stream);
  else SDL_ResumeAudioStreamDevice(s_audio->stream);
}

bool HostAudioPaused() { return s_audio->stream && SDL_AudioStreamDevicePaused(s_audio->stream); }

void HostAudioReset() {
  RtlApuLock();
  s_audio->audio_primed = false;
  // Marks the rest of the block as read. The lock keeps the callback from being halfway through
  // it.
  s_audio->audiobuffer_cur = s_audio->audiobuffer_end;
  RtlApuUnlock();
  if (s_audio->stream) SDL_ClearAudioStream(s_audio->stream);
}

void HostAudioClose() {
  // The stream goes first because its callback uses both buffers freed below. Nulling the pointers
  // lets a second close run without freeing anything twice.
  if (s_audio->stream) {
    SDL_PauseAudioStreamDevice(s_audio->stream);
    SDL_DestroyAudioStream(s_audio->stream);
  }
  s_audio->stream = nullptr;
  audio_lock_set_shared(false);  // the callback thread is gone
  s_audio->device = 0;
  s_audio->output_rate = 0;
  free(s_audio->audiobuffer);
  s_audio->audiobuffer = nullptr;
  s_audio->audiobuffer_bytes = s_audio->audiobuffer_cur = s_audio->audiobuffer_end = 0;
  free(s_audio->audio_stream_buffer);
  s_audio->audio_stream_buffer = nullptr;
  s_audio->audio_stream_buffer_size = 0;
}
