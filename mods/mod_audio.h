// Mod audio: up to eight voices that mods play next to the game's sound and
// that the audio output mixes in (through the hook table, base/mod_hooks.h).
#pragma once
#include <cstdint>

// Silences every mod voice (on reset and after a snapshot load).
void snes_mod_audio_stop_all();
// Adds the active voices into interleaved signed 16-bit samples; does
// nothing unless rate is 8000..192000 Hz and channels is 1 or 2.
void snes_mod_audio_mix(int16_t* buffer, int frames, int rate, int channels);
