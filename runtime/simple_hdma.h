// Simple HDMA: the HDMA tables replayed line by line while a frame is drawn
// after the fact.
//
// A frame driver that draws its picture once the frame has run cannot let
// the machine's beam run HDMA; it replays the tables itself instead: one
// `SimpleHdma` per DMA channel, prepared from the channel's registers at the
// start of the picture (`SimpleHdma_Init`, which also takes HDMA away from
// the beam), then `SimpleHdma_DoLine` for each channel before each line is
// drawn. Each line writes its bytes straight into the PPU with the HDMA
// source tag. Tables and indirect data are read through host pointers into
// work RAM or the ROM image; a channel whose table or data leaves them stops
// for the rest of the frame.
#pragma once
#include <cstdint>

struct DmaChannel;

struct SimpleHdma {
  const uint8_t* table;      // next table byte; null: idle or finished
  const uint8_t* indir_ptr;  // next data byte of an indirect entry
  uint8_t rep_count;         // bit 7 repeat, bits 0-6 lines left
  uint8_t mode;              // bits 0-2 transfer pattern, bit 6 indirect
  uint8_t ppu_addr;          // B-bus register (low byte of $21xx)
  uint8_t indir_bank;
};

// A host pointer for a guest address as HDMA reads it: banks $7E/$7F and the
// low-RAM mirror are work RAM, the rest is ROM (RomPtr).
const uint8_t* SimpleHdma_HostPtr(uint8_t bank, uint16_t offset);

void SimpleHdma_Init(SimpleHdma* state, const DmaChannel* channel);
void SimpleHdma_DoLine(SimpleHdma* state);
