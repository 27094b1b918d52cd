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

SDL_AudioStream* g_stream;
SDL_AudioDeviceID g_device;
int g_output_rate;

int16_t* g_audiobuffer;
int g_audiobuffer_bytes;
int g_audiobuffer_cur;  // byte offsets into the block: unread part [cur, end)
int g_audiobuffer_end;
int g_frames_per_block;
int g_audio_channels = 2;
bool g_audio_primed;

uint8_t* g_audio_stream_buffer;
int g_audio_stream_buffer_size;
std::atomic<int> g_first_callback{0};

}  // namespace

int HostAudioGainForVolume(int volume) { return (volume * 128 + 50) / 100; }
void HostAudioSetVolume(int volume) { g_sdl_audio_mixer_volume = HostAudioGainForVolume(volume); }
int HostAudioFramesPerBlock(int rate) { return (rate * 534 + 16020) / 32040; }

uint32_t HostAudioRingFrames() {
  Snes* snes = g_snes;
  return snes && snes->apu && snes->apu->dsp ? dsp_available(snes->apu->dsp) : 0;
}

void HostAudioConfigureBlock(int rate) {
  g_audio_channels = 2;
  g_frames_per_block = HostAudioFramesPerBlock(rate);
  free(g_audiobuffer);
  g_audiobuffer_bytes = g_frames_per_block * g_audio_channels * 2;
  g_audiobuffer = static_cast<int16_t*>(calloc(size_t(g_frames_per_block) * g_audio_channels, 2));
  if (!g_audiobuffer) Die("out of memory for the audio block");
  g_audiobuffer_cur = g_audiobuffer_end = 0;
  g_audio_primed = false;
}

bool HostAudioPrimed() { return g_audio_primed; }

void HostAudioProduce(uint8_t* out, int n) {
  const int gain = g_sdl_audio_mixer_volume;
  while (n > 0) {
    if (g_audiobuffer_cur == g_audiobuffer_end) {
      const uint32_t available = HostAudioRingFrames();
      if (!g_audio_primed && available < kPrimeFrames) {
        memset(g_audiobuffer, 0, size_t(g_audiobuffer_bytes));
        audio_trace_on_output_underflow(available, uint32_t(g_frames_per_block));
      } else {
        g_audio_primed = true;
        RtlRenderAudio(g_audiobuffer, g_frames_per_block, g_audio_channels);
        if (HostAudioRingFrames() <= kUnprimeFrames) g_audio_primed = false;
      }
      g_audiobuffer_cur = 0;
      g_audiobuffer_end = g_audiobuffer_bytes;
    }
    const int take = n < g_audiobuffer_end - g_audiobuffer_cur ? n : g_audiobuffer_end - g_audiobuffer_cur;
    const uint8_t* src = reinterpret_cast<const uint8_t*>(g_audiobuffer) + g_audiobuffer_cur;
    if (gain == 128) {
      memcpy(out, src, size_t(take));
    } else {
      memset(out, 0, size_t(take));
      SDL_MixAudio(out, src, SDL_AUDIO_S16LE, Uint32(take), float(gain) / 128.0f);
    }
    out += take;
    n -= take;
    g_audiobuffer_cur += take;
  }
}

void AudioStreamCallback(void*, SDL_AudioStream* stream, int additional_amount, int) {
  const int n = additional_amount;
  if (n <= 0) return;
  if (g_audio_stream_buffer_size < n) {
    uint8_t* grown = static_cast<uint8_t*>(realloc(g_audio_stream_buffer, size_t(n)));
    if (!grown) return;
    g_audio_stream_buffer = grown;
    g_audio_stream_buffer_size = n;
  }
  int expected = 0;
  if (g_first_callback.compare_exchange_strong(expected, 1))
    host_report_breadcrumb("first audio callback (len=%d)", n);
  audio_lock_callback_begin();
  HostAudioProduce(g_audio_stream_buffer, n);
  audio_lock_callback_end();
  SDL_PutAudioStreamData(stream, g_audio_stream_buffer, n);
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
  g_first_callback.store(0);
  // The callback thread takes the audio lock from now on.
  audio_lock_set_shared(true);
  g_stream = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &want, AudioStreamCallback, nullptr);
  g_device = g_stream ? SDL_GetAudioStreamDevice(g_stream) : 0;
  if (!g_device) {
    if (g_stream) SDL_DestroyAudioStream(g_stream);
    g_stream = nullptr;
    audio_lock_set_shared(false);
    return false;
  }
  SDL_AudioSpec have{};
  if (!SDL_GetAudioStreamFormat(g_stream, &have, nullptr)) have = want;
  g_output_rate = have.freq;
  RtlSetAudioOutputRate(have.freq);
  HostAudioConfigureBlock(have.freq);
  host_report_breadcrumb("audio device opened: freq=%d (want %d) ch=%d samples=%d frames_per_block=%d", have.freq,
                         freq, have.channels, samples_setting, g_frames_per_block);
  return true;
}

bool HostAudioIsOpen() { return g_stream != nullptr; }
int HostAudioOutputRate() { return g_stream ? g_output_rate : 0; }

void HostAudioPause(bool paused) {
  if (!g_stream) return;
  if (paused) SDL_PauseAudioStreamDevice(g_stream);
  else SDL_ResumeAudioStreamDevice(g_stream);
}

bool HostAudioPaused() { return g_stream && SDL_AudioStreamDevicePaused(g_stream); }

void HostAudioReset() {
  RtlApuLock();
  g_audio_primed = false;
  g_audiobuffer_cur = g_audiobuffer_end;
  RtlApuUnlock();
  if (g_stream) SDL_ClearAudioStream(g_stream);
}

void HostAudioClose() {
  if (g_stream) {
    SDL_PauseAudioStreamDevice(g_stream);
    SDL_DestroyAudioStream(g_stream);
  }
  g_stream = nullptr;
  audio_lock_set_shared(false);  // the callback thread is gone
  g_device = 0;
  g_output_rate = 0;
  free(g_audiobuffer);
  g_audiobuffer = nullptr;
  g_audiobuffer_bytes = g_audiobuffer_cur = g_audiobuffer_end = 0;
  free(g_audio_stream_buffer);
  g_audio_stream_buffer = nullptr;
  g_audio_stream_buffer_size = 0;
}
