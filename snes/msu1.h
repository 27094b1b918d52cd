// MSU-1: a seekable data stream and CD-quality audio tracks from files.
//
// The MSU-1 is an optional add-on of eight registers at $2000-$2007: the game
// seeks and reads a data file byte by byte and selects, starts, stops, loops
// and sets the volume of audio tracks. Everything lives in files next to a
// base path (a path without extension): the data file "<base>.msu" and the
// tracks "<base>-<n>.pcm" (optionally an 8-byte header "MSU1" + u32 loop
// point in frames, then 44100 Hz stereo signed 16-bit little-endian frames).
//
// It is off unless the machine switches' `msu1` (from `VELKOR_MSU1`) asks
// for it: "1", "on", "auto" or "true"
// (any case) take the base from the ROM path once the host knows it; any
// other value is the base itself, and a directory is searched for the track
// set with the most files. The audio output adds the playing track to each
// buffer it hands to the host with `msu1_mix`.
//
// Threads: the register functions and `msu1_set_track_resolver` take the
// audio lock themselves; `msu1_mix` runs on the audio thread inside the audio
// output's lock; `msu1_init` and `msu1_set_rom_path` run before audio starts.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t kMsu1BaseMax = 1024;       // base path buffer (1023 characters)
constexpr size_t kMsu1ResolvedPathMax = 1056;

// Turns a track number into a file path; nonzero when it wrote one.
using Msu1TrackResolver = int (*)(void* context, const char* base, uint16_t track, char* path, size_t size);

// Clears the state and reads the MSU-1 switch.
void msu1_init();
// The host hands over the ROM path once resolved (used when awaiting it).
void msu1_set_rom_path(const char* path);
// Enabled and with a base path.
bool msu1_enabled();
// The base path in use ("" without one).
const char* msu1_base();

uint8_t msu1_read(uint32_t addr);
void msu1_write(uint32_t addr, uint8_t value);
void msu1_set_track_resolver(Msu1TrackResolver resolver, void* context);

// Adds the playing track to `frames` interleaved stereo frames at the audio
// output's rate (frames per second; below 1 the track plays at 44100 Hz).
void msu1_mix(int16_t* buffer, int frames, double output_rate);

// When the base names a directory: pick the track set with the most files.
void msu_resolve_base_if_dir();
