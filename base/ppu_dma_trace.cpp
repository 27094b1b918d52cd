/*
 * Answers the trace queries with zero and writes three JSON members marked disabled; each ends in
 * a comma, so the caller must write another member after them.
 */
#include "base/ppu_dma_trace.h"

void ppudma_frame_snapshot(int) {}
void ppudma_set_frame_phase(int, int) {}
int ppudma_frame_at(int) { return 0; }
int ppudma_frame_count() { return 0; }
int ppudma_dma_at(int) { return 0; }
int ppudma_dma_count() { return 0; }

// Leaves entries untouched; evicted may be null.
int ppudma_dma_collect(int, PpuDmaEvent*, int, int* evicted) {
  if (evicted) *evicted = 0;
  return 0;
}

void ppudma_dump_json(FILE* f) {
  fprintf(f, "  \"ppu_frames\": {\"disabled\":true,\"snaps\":[]},\n");
  fprintf(f, "  \"wram_probes\": {\"disabled\":true},\n");
  fprintf(f, "  \"dma_events\": {\"disabled\":true,\"events\":[]},\n");
}
