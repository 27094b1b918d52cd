// Frame dumps (--framedump <dir>): per frame the work RAM with its CRC-32,
// and optionally the presented picture and the PPU's memories, for a frame
// range given by VELKOR_FRAMEDUMP_START and VELKOR_FRAMEDUMP_END.
//
// Per frame N ("%06u"): frame_N.json (the CRC-32 of the 128 KB work RAM)
// and frame_N_wram.bin from the runtime's per-frame callback; with
// VELKOR_FRAMEDUMP_PIXELS=1 the presented picture as frame_N.bmp (32-bit,
// top row first) and, with VELKOR_FRAMEDUMP_VIDEO=1 too, the PPU's video
// RAM, palette and main registers (frame_N_vram.bin, _cgram.bin,
// _ppu.json). Frames run ahead speculatively write nothing, so every file
// belongs to a frame that really ran. A directory longer than 511
// characters is refused; a directory or file that cannot be written is
// reported once.
#pragma once
#include <cstdint>

struct Ppu;

// The switches' texts as the environment gave them (null: unset), read by
// the host once at start-up.
struct FrameDumpSwitches {
  const char* start = nullptr;   // VELKOR_FRAMEDUMP_START: first frame (any base)
  const char* end = nullptr;     // VELKOR_FRAMEDUMP_END: last frame
  const char* pixels = nullptr;  // VELKOR_FRAMEDUMP_PIXELS: "1" writes the picture
  const char* video = nullptr;   // VELKOR_FRAMEDUMP_VIDEO: "1" with the above writes the PPU's memories
};
// False (with a message) when the directory is refused.
bool FrameDump_Init(const char* dir, const FrameDumpSwitches& switches);
void FrameDump_Present(uint32_t frame, const uint32_t* pixels, int pitch, int width, int height);
void FrameDump_Ppu(uint32_t frame, const Ppu* ppu);
// The runtime's per-frame callback FrameDump_Init installs.
void framedump_callback(uint32_t frame, const uint8_t* wram);
