// Frame dumps (--framedump <dir>): per frame the work RAM with its CRC-32,
// and optionally the presented picture and the PPU's memories, for a frame
// range given by VELKOR_FRAMEDUMP_START and VELKOR_FRAMEDUMP_END.
#pragma once
#include <cstdint>

struct Ppu;

void FrameDump_Init(const char* dir);
void FrameDump_Present(uint32_t frame, const uint32_t* pixels, int pitch, int width, int height);
void FrameDump_Ppu(uint32_t frame, const Ppu* ppu);
