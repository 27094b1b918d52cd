// The host's stage profile (HOST_PROFILE, HOST_PROFILE_START_FRAME) and the
// per-presentation timing log (FRAME_TIMING <file>).
//
// Nine stages of the loop add their durations once profiling has started
// (at the first iteration whose profile frame, the frame counter + 1, is at
// least the start frame): each keeps its total, longest, count and the frame
// of the longest. With FRAME_TIMING a row is kept per presentation (at most
// 36000) and written at exit as CSV; the exit also leaves the profile as
// breadcrumbs ("video profile window: ...", "video profile: stage=...").
#pragma once
#include <cstdint>

enum HostStage {
  kStageGuest,    // "guest": the frame, forced pokes, the display note
  kStageRaster,   // "raster-capture": drawing the picture, thumbnails
  kStageAcquire,  // "surface-acquire": frame preparation and BeginDraw
  kStageCompose,  // "compose": composition, blending, display, dumps, captures
  kStagePresent,  // "upload-present": EndDraw
  kStageTrace,    // "state-trace"
  kStageHook,     // "game-hook": the descriptor's frame-timing hook
  kStageEvents,   // "event-pump"
  kStageWait,     // "deadline-wait"
  kStageCount
};

struct HostSwitches;

// At start, from the switches read at start-up (host/host_switches.h).
void HostProfileStart(const HostSwitches& switches);
// At the top of every loop iteration.
void HostProfileIteration(uint32_t profile_frame);
bool HostProfileActive();
void HostProfileAdd(HostStage stage, double seconds);
// At the end of each presentation.
void HostProfileRow(uint32_t presented_frame, double periods);
// At exit: the timing file and the breadcrumbs.
void HostProfileFinish();

// Times one stage from construction to destruction.
class HostStageTimer {
 public:
  explicit HostStageTimer(HostStage stage);
  ~HostStageTimer();
  HostStageTimer(const HostStageTimer&) = delete;
  HostStageTimer& operator=(const HostStageTimer&) = delete;

 private:
  HostStage stage_;
  double start_;
};
