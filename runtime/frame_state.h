// The frame library's process-wide record: what the frame API keeps between
// frames (frame_api.cpp) and what the snapshot code keeps between a save or
// load and the next (snapshot.cpp). One plain record, defined constinit in
// frame_api.cpp, so a field is reached as a loose variable was (the symbol's
// address plus an offset) and is set before any code runs. Only the frame
// library's own files include it; others go through their functions.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

#include "base/audio_lock.h"
#include "base/util.h"
#include "runtime/cpu_state.h"
#include "runtime/runtime_switches.h"
#include "runtime/snapshot.h"
#include "snes/dsp.h"

namespace runtime_frame {

// Writes one JSON line per watched byte that changed since the last frame
// (every byte on the first traced frame) to the file its variable names
// (the same variable every frame).
struct ChangeTrace {
  bool resolved = false;
  FILE* file = nullptr;
  uint32_t frame = 0;
  std::vector<uint8_t> copy;

  bool on(RuntimeSwitch variable) {
    if (!resolved) {
      resolved = true;
      const char* path = runtime_switch(variable);
      if (path && *path) file = OpenFileForWriting(path, "a");  // cannot open: off for the run
    }
    return file != nullptr;
  }

  void frame_end(RuntimeSwitch variable, const uint8_t* bytes, size_t count) {
    if (!bytes || !on(variable)) return;
    frame++;
    if (copy.empty()) {
      copy.assign(bytes, bytes + count);
      for (size_t i = 0; i < count; i++)
        std::fprintf(file, "{\"f\":%u,\"adr\":\"0x%05x\",\"old\":\"0x00\",\"val\":\"0x%02x\"}\n", frame,
                     unsigned(i), bytes[i]);
    } else {
      for (size_t i = 0; i < count; i++) {
        if (copy[i] == bytes[i]) continue;
        std::fprintf(file, "{\"f\":%u,\"adr\":\"0x%05x\",\"old\":\"0x%02x\",\"val\":\"0x%02x\"}\n", frame,
                     unsigned(i), copy[i], bytes[i]);
        copy[i] = bytes[i];
      }
    }
    if (frame % 30 == 0) std::fflush(file);
  }
};

// VELKOR_DSPOUT: the raw S-DSP output, every frame the ring gained since the
// previous frame, as little-endian left/right samples.
struct DspOutDump {
  bool resolved = false;
  FILE* file = nullptr;
  bool have_cursor = false;
  uint32_t cursor = 0;

  void frame_end(Dsp* dsp) {
    if (!resolved) {
      resolved = true;
      const char* path = runtime_switch(RuntimeSwitch::kDspout);
      if (path && *path) file = OpenFileForWriting(path, "wb");
    }
    if (!file || !dsp) return;
    ApuLockGuard lock;
    const uint32_t write = dsp->ring_write;
    if (have_cursor) {
      uint32_t gained = write - cursor;
      if (gained > kDspRingFrames) gained = kDspRingFrames;  // older frames are overwritten
      for (uint32_t i = write - gained; i != write; i++) {
        const DspFrame& f = dsp->ring[i & kDspRingMask];
        const uint8_t b[4] = {uint8_t(f.left), uint8_t(uint16_t(f.left) >> 8), uint8_t(f.right),
                              uint8_t(uint16_t(f.right) >> 8)};
        std::fwrite(b, 1, sizeof b, file);
      }
    }
    have_cursor = true;
    cursor = write;
  }
};

// The frame-end dumps the environment asks for.
struct FrameTraces {
  ChangeTrace wram;    // RuntimeSwitch::kWramTraceFile
  ChangeTrace aram;    // RuntimeSwitch::kApuramTraceFile
  ChangeTrace dspreg;  // RuntimeSwitch::kDspregTraceFile
  DspOutDump dspout;
};
// What the frame API keeps between frames: the state generation (one more
// for every frame run and every state loaded) and the frame-end dumps.
struct FrameApiState {
  uint64_t state_generation;
  FrameTraces traces;
};

// residue holds (the OAM address latches are in the residue).
struct PpuLatches {
  uint16_t vram_addr;
  uint8_t vram_inc_on_high, vram_remap, vram_inc;
  uint16_t vram_read_latch;
  uint8_t cgram_addr, cgram_second, cgram_low_latch;
  uint8_t time_over, range_over;
  uint8_t scroll_latch, hscroll_latch, mosaic_start, m7_latch;
  int32_t m7_start_x, m7_start_y;
  uint8_t frame_odd, overscan, interlace;
  uint16_t h_latch, v_latch;
  uint8_t h_latch_second, v_latch_second, counters_latched;
};

struct PendingExtension {
  ApuFrameClock frame_clock;
  PpuLatches ppu;
  bool ppu_valid;
  uint32_t driver_bytes;
  uint8_t driver[kFrameDriverStateMax];
};

// A load reads straight into the machine, so one that fails part-way would
// leave it half-loaded. The state before it is kept here (the buffer is
// reused from load to load) and put back when the load fails.
struct Undo {
  uint8_t* image = nullptr;  // header, machine stream, the game's extension
  uint64_t capacity = 0;
  uint64_t size = 0;
  RollbackResidue residue;
  uint32_t stream_version = 0;
  uint64_t generation = 0;
  // The game's rollback bytes (rollback loads only).
  uint8_t* rollback = nullptr;
  uint64_t rollback_capacity = 0;
  uint64_t rollback_size = 0;
  bool has_rollback = false;
};

// The blob the last rollback save made, and the state generation then: a
// load of that same blob, nothing loaded between, reads a stream this
// machine wrote itself and cannot fail, so it keeps no copy of the state
// before it.
struct LastRollback {
  const uint8_t* buffer = nullptr;
  uint64_t size = 0;
  uint64_t generation = 0;
};

// The blob the big memories agree with outside their written pages (the
// last rollback blob saved or loaded, with the tag it carries), so that the
// next save into it or load from it copies only those pages. Every save
// gives its blob a new tag: a buffer that has since been given other bytes
// (another blob copied in) no longer carries it and is copied whole.
struct RollbackSync {
  const uint8_t* buffer = nullptr;
  uint64_t size = 0;
  uint64_t tag = 0;
};

// The snapshot code's state: the residue and the execution extension a load
// read and the frame driver takes next, the frame driver's state hook, the
// state a failing load puts back, why the last load of a file failed, and
// the last rollback save's blob.
struct SnapshotState {
  RollbackResidue pending_residue;
  bool pending_residue_valid;
  RtlFrameDriverStateFn driver_state_hook;
  PendingExtension pending_ext;
  Undo undo;
  char load_error[96];
  LastRollback last_rollback;
  RollbackSync rollback_sync;
  uint64_t rollback_tags;  // the tags given so far
};

}  // namespace runtime_frame

struct FrameRecord {
  runtime_frame::FrameApiState api;
  runtime_frame::SnapshotState snap;
};
extern FrameRecord g_frame;
