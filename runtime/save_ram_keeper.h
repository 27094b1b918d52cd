// The save RAM keeper: the game's save RAM reaches save.srm during play, not
// only when the program quits, so a kill, a power loss or a hang loses at
// most the last moments of progress.
//
// The host calls `RtlSramKeeperFrame` after every frame, on its own thread
// and outside the audio lock. It compares the save RAM with the copy it took
// last (8 KB here, well under a microsecond) and, when the game changed it,
// hands a copy to the keeper's writer thread: a copy taken between two
// frames, never in the middle of one. That thread writes the copy through
// `RtlWriteSramBytes` (the same atomic write with its .bak copy as the one
// at exit) once the bytes have been still for `kQuietSeconds`, or at the
// latest `kMaxWaitSeconds` after the first change it has not written yet
// however often the game keeps changing them, and never sooner than
// `kSpacingSeconds` after its previous write; newer bytes that arrive
// meanwhile replace the waiting copy. A state save
// (`RtlSramKeeperStateSaved`) sends the save RAM as it is without waiting
// for stillness, still at most once in `kSpacingSeconds`. Neither the frame
// nor the audio thread ever waits for a file.
//
// So the file holds a change at most about max(kMaxWaitSeconds,
// kSpacingSeconds) after the game made it, plus the time one synced write
// takes: a game that writes its save RAM on every frame has it on disk once
// a second, each time as it stood at the end of a frame.
//
// A write that fails (a full disk, a folder made read-only) keeps its bytes
// waiting and is tried again `kRetrySeconds` later, the pause doubling with
// each further failure up to `kRetryMaxSeconds`, so the change still
// reaches the file once the fault clears, without a message every second
// while it lasts. The first good write ends the pauses.
#pragma once
#include <cstdint>

// When the writer thread may write, apart from its thread and clock (times
// in seconds on any steady clock).
class SramWritePlan {
 public:
  static constexpr double kQuietSeconds = 0.5;
  static constexpr double kMaxWaitSeconds = 1.0;
  static constexpr double kSpacingSeconds = 1.0;
  static constexpr double kRetrySeconds = 2.0;
  static constexpr double kRetryMaxSeconds = 60.0;

  // The bytes changed at `now` (the newest copy waits).
  void changed(double now);
  // A state save at `now`: the current bytes wait without the quiet time.
  void state_saved(double now);
  // The writer took the waiting copy at `now`.
  void taken(double now);
  // The write of the copy taken last failed at `now`: those bytes wait
  // again (unless newer ones already do) and nothing is written before the
  // retry pause has passed.
  void failed(double now);
  // The write of the copy taken last succeeded.
  void succeeded();
  bool pending() const { return pending_; }
  // When the waiting copy may be written (meaningless when none waits).
  double due() const;

 private:
  bool pending_ = false;
  bool urgent_ = false;
  bool wrote_ = false;
  double changed_at_ = 0;
  double first_change_ = 0;  // the oldest change the waiting copy holds
  double last_write_ = 0;
  double retry_at_ = 0;  // no write before this (0: no failure pending)
  double retry_pause_ = 0;
};

// Starts keeping the save RAM (`g_sram`) as it is now: these bytes are the
// ones the session began with (read from save.srm, a resumed state). Does
// nothing without save RAM or when already started.
void RtlSramKeeperStart();
// After each frame: a change since the last call goes to the writer.
void RtlSramKeeperFrame();
// A state save was written: the save RAM goes to save.srm as well (unless
// it is what the keeper last wrote, or unchanged since the start).
void RtlSramKeeperStateSaved();
// Ends the writer thread (a write under way is finished, a waiting copy
// dropped). True when save.srm holds the save RAM as it is now, written by
// the keeper: the exit write can then be left out. Safe to call when not
// started (false).
bool RtlSramKeeperStop();
// Writes the keeper has finished since the start (successful or not).
uint32_t RtlSramKeeperWrites();
