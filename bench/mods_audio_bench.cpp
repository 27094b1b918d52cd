// The mod audio mixer: 8 voices (mono and stereo clips at other rates, one
// looping at a changed pitch) over one second of 48 kHz stereo output.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "base/audio_lock.h"
#include "mods/mod_audio.h"

static void BM_ModAudioMixEightVoices(benchmark::State& state) {
  Velkor::mod_audio_reset_for_tests();
  // Counted in samples: 192000 mono ones last 6 s at 32 kHz, and 352800 stereo ones are 176400
  // frames, 4 s at 44.1 kHz. Both exceed the second being mixed.
  std::vector<int16_t> mono(48000 * 4), stereo(2 * 44100 * 4);
  for (size_t i = 0; i < mono.size(); i++) mono[i] = int16_t((i * 37) & 0x3FFF);
  for (size_t i = 0; i < stereo.size(); i++) stereo[i] = int16_t((i * 91) & 0x3FFF);
  const int32_t a = snes_mod_audio_register_pcm_s16(mono.data(), uint32_t(mono.size()), 32000, 1);
  const int32_t b = snes_mod_audio_register_pcm_s16(stereo.data(), uint32_t(stereo.size() / 2), 44100, 2);
  std::vector<int16_t> out(48000 * 2);
  for (auto _ : state) {
    // Voices restart and the output is cleared with the clock stopped, so each pass mixes the same
    // second.
    state.PauseTiming();
    snes_mod_audio_stop_all();
    // Even v plays the stereo clip (four voices), odd v the mono one (three); the loop below is
    // the eighth.
    for (int v = 0; v < 7; v++) snes_mod_audio_play(v % 2 ? a : b, 60);
    snes_mod_audio_set_voice_pitch(snes_mod_audio_play_loop(a, 80, 100, 20000), 1300);
    std::fill(out.begin(), out.end(), int16_t(0));
    state.ResumeTiming();
    // The mix runs with the audio lock held, and taking it is timed too.
    RtlApuLock();
    snes_mod_audio_mix(out.data(), 48000, 48000, 2);
    RtlApuUnlock();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 48000);
  Velkor::mod_audio_reset_for_tests();
}
BENCHMARK(BM_ModAudioMixEightVoices)->Unit(benchmark::kMillisecond);
