// PPU/DMA trace hooks.
//
// The machine calls these on every DMA start, interrupt and frame, the run
// report and the state dump ask them for their sections. This build records
// nothing: the hooks are empty and every section reports itself disabled.
#pragma once
#include <cstdint>
#include <cstdio>

// One logged DMA transfer, as ppudma_dma_collect delivers it.
struct PpuDmaEvent {
  int32_t frame;
  int16_t scanline;
  uint8_t phase;      // 0 CPU-driven, other raster-driven
  uint8_t channel;
  uint8_t direction;  // 0 A-bus to B-bus, other B to A
  uint8_t source_bank;
  uint8_t b_register;  // low byte of the B-bus register
  uint16_t source;
  uint16_t destination;
  uint32_t size;
};

// In line, so that a DMA start and an interrupt run pay nothing for them.
inline void ppudma_record_dma(int /*channel*/, uint32_t /*source24*/, uint32_t /*size*/) {}
inline void ppudma_note_interrupt(int /*in_nmi*/, uint32_t /*pc24*/) {}
void ppudma_frame_snapshot(int frame);
void ppudma_set_frame_phase(int frame, int phase);
int ppudma_frame_at(int index);
int ppudma_frame_count();
int ppudma_dma_at(int index);
int ppudma_dma_count();
int ppudma_dma_collect(int frame, PpuDmaEvent* entries, int max, int* evicted);
void ppudma_dump_json(FILE* file);
