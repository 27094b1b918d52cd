// Snapshots: the whole emulated machine as one byte image.
//
// Everything here revolves around one image format, "SLTR": the letters,
// a u32 stream version (10 is written; 6 to 10 are read), the machine
// stream (`snes_saveload`, every component's own fields in a fixed order,
// version-gated), then whatever the registered game's snapshot-extension
// hook adds. Save slots, rewind, the restart hand-over and run-ahead all
// use it; a game with a snapshot identity has its images wrapped in the
// guard envelope (runtime/snapshot_guard.h).
//
//   uint64_t n = RtlSaveSnapshotToMemory(nullptr, 0);   // size needed
//   std::vector<uint8_t> image(n);
//   RtlSaveSnapshotToMemory(image.data(), image.size());
//   ...
//   if (!RtlLoadSnapshotFromMemory(image.data(), image.size())) { /* unchanged */ }
//
// Loading checks the envelope, magic, version and the game's own checks
// before it touches anything, and a load that still fails part-way (an image
// cut short, a hook that refuses) puts the machine back as it was: the
// current state is captured first and restored on failure.
//
// The execution state. The machine stream holds the machine, not where the
// guest is: the register record `g_cpu`, the interpreter bridge's resume
// state, the APU pacing and port queue, the frame counter and the frame
// driver's own continuation live in the runtime (and the PPU's latches, such
// as VMAIN, live outside its snapshot section). Two blocks carry them:
// - the rollback residue ("RBRS", `RollbackResidue`), captured by run-ahead
//   next to its in-memory images;
// - the execution extension, which the game writes into its snapshots
//   through its GameInfo hooks so that a slot loaded later, or in a fresh
//   process, resumes exactly where it was saved:
//
//     .save_extension = RtlSaveExecutionExtension,
//     .load_extension = RtlLoadExecutionExtension,
//
//   The frame driver adds its resume address and WAI halt through
//   `RtlSetFrameDriverStateHook`. Images without the extension still load
//   (the runtime state then stays as it was).
//
// Threads: the emulation thread only. Machine-stream transfers and residue
// captures run under the audio lock (base/audio_lock.h).
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/state_stream.h"

constexpr uint32_t kSnapshotVersion = 10;     // written
constexpr uint32_t kSnapshotVersionMin = 6;   // oldest read
constexpr uint64_t kSnapshotHeaderBytes = 8;  // "SLTR" + u32 version

// ---------------------------------------------------------------- [SECTION] snapshot images

// Writes an image (wrapped when the game has an identity) into the buffer;
// answers its size, or 0 on failure (the game refuses snapshots now, the
// buffer is too small). A null buffer answers the size an image needs.
uint64_t RtlSaveSnapshotToMemory(uint8_t* buffer, uint64_t size);
// The same image into a buffer that is not read again soon (a rewind
// slot): its large blocks are written around the cache, so they neither
// read the buffer's lines first nor push the running machine out of it.
uint64_t RtlSaveSnapshotToColdMemory(uint8_t* buffer, uint64_t size);
// The same into a file, through the atomic writer (the file is the old one
// or the new one whole); messages on standard output.
bool RtlSaveSnapshot(const char* path);
// Loads an image; false leaves the machine as it was.
bool RtlLoadSnapshotFromMemory(const uint8_t* buffer, uint64_t size);
bool RtlLoadSnapshot(const char* path);
// Why the last RtlLoadSnapshot failed, in a player's words: "empty", "not a
// save state", "cut short at byte N", "saved by another version of the
// program (format N)", "nothing saved there", ...; "" after a success. A
// file that is plainly no loadable image is refused before anything changes
// and is never written to.
const char* RtlSnapshotLoadError();
// Tells, without loading it, whether a snapshot file looks loadable: false
// with the same words in `why` when it is missing or plainly damaged. (A
// file that passes can still fail to load: only a load reads it all.)
bool RtlSnapshotFileCheck(const char* path, char* why, size_t why_size);
// Size of a version-10 image without the game's extension; *version_out = 10.
// 0 without a machine.
uint64_t RtlSnapshotGuestSize(uint32_t* version_out);

// ---------------------------------------------------------------- [SECTION] rollback blobs

// Run-ahead's in-memory states: an image (without the S-DSP's output ring),
// the game's rollback bytes, the blob's u64 tag, the u32 count of the
// game's bytes, then the residue. Only ever held by the process that made
// it, and loaded as it was saved. A save into the buffer of the last blob
// saved or loaded, or a load from it, still carrying its tag, copies only
// the pages of work RAM, VRAM and sound RAM written since.
constexpr uint64_t kRollbackSnapshotBound = 1067124;  // 1 MiB of image, the tag, the count and the residue
// kRollbackSnapshotBound plus the game's rollback bound.
uint64_t RtlRollbackSnapshotBound();
// Answers the blob's size, or 0 on failure.
uint64_t RtlRollbackSaveToMemory(uint8_t* buffer, uint64_t size);
// Loads a blob without counting it as a new state (the state generation
// stays); the S-DSP output ring keeps what it held. False leaves the machine
// as it was; the last blob saved, loaded from its buffer with no other state
// loaded since, is this machine's own stream and is read without keeping
// the state before it aside.
bool RtlRollbackLoadFromMemory(const uint8_t* buffer, uint64_t size);

// ---------------------------------------------------------------- [SECTION] rollback residue

// What the machine stream leaves out, little-endian, 18536 bytes.
struct RollbackResidue {
  char magic[4];  // "RBRS"
  uint32_t version;  // 6
  uint16_t a, x, y, s, d;  // the register record
  uint8_t db, pb;
  uint8_t return_frame;  // CpuState::host_return_valid
  uint8_t p;
  uint8_t m, xf, e;
  uint8_t flag_n, flag_v, flag_z, flag_c, flag_i, flag_d;
  uint8_t open_bus;
  uint64_t ram_pointer;  // as it was; ignored when applied
  uint64_t cycles;
  uint64_t master_cycles;
  uint64_t block_start_master;
  uint8_t apu_port_sched[16433];  // apu_port_sched_save
  uint8_t zero0[7];
  uint64_t machine_master_clock;
  uint64_t apu_pace_cycles_estimate;
  uint64_t apu_last_sync_cycles;
  uint64_t apu_last_sync_master;
  uint64_t apu_frame_start_master;
  uint64_t main_cpu_cycles_estimate;
  uint32_t frame_counter;
  uint8_t apu_frame_time_valid;
  uint8_t zero1[3];
  uint8_t bridge[1024];  // interp_bridge_rb_state_save
  uint8_t memsel;
  uint8_t last_hdmaen;
  uint8_t interp_apu_driving;
  uint8_t zero2[5];
  uint64_t refresh_phase;
  uint64_t refresh_charged_upto;
  uint8_t hdma_pending_init;
  uint8_t zero3[7];
  uint8_t ppu[920];  // the first 920 bytes of ppu_rb_residue_get
};
static_assert(sizeof(RollbackResidue) == 18536, "the residue is its byte layout");
constexpr uint32_t kRollbackResidueVersion = 6;

// Zeroes the block and fills it from the runtime and the machine.
void rtl_rb_residue_capture(RollbackResidue* residue);
// Writes every field back (the work-RAM pointer stays; flag bytes become
// 0 or 1). The caller has checked the magic and version.
void rtl_rb_residue_apply(const RollbackResidue* residue);

// ---------------------------------------------------------------- [SECTION] execution state

// u32 18536, the residue, then the Cx4's clock state.
bool RtlSaveExecutionState(StateStream* stream);
// Reads that back into a pending block (valid when magic and version
// match); false when the length word is not 18536 or the stream failed.
bool RtlLoadExecutionState(StateStream* stream);
// Applies a valid pending block, once.
void RtlApplyExecutionState();

// The frame driver's continuation, saved and loaded through one function
// (the stream's direction decides). Loading is handed a stream over exactly
// the bytes saved; a hook that finds them wrong marks the stream failed
// (RtlStateStreamFail). Null removes the hook.
using RtlFrameDriverStateFn = void (*)(StateStream* stream);
void RtlSetFrameDriverStateHook(RtlFrameDriverStateFn fn);
// The driver block's size limit.
constexpr uint32_t kFrameDriverStateMax = 4096;

// The game's snapshot-extension hooks: "RXST", u32 format 1, the execution
// state, the extended frame clock, the PPU's latches and the frame driver's
// block, applied only once the whole image has been read (the guest then
// goes on exactly where it was saved, the frame counter and the APU's clock
// included). A block that does not parse fails the load (and so leaves the
// machine as it was).
void RtlSaveExecutionExtension(StateStream* stream);
void RtlLoadExecutionExtension(StateStream* stream, uint32_t version);
