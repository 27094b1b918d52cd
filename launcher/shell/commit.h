// Mod preparation and commit: the launch-commit record.
//
// Before the game starts, the mod provider's `commit` applies the player's
// mod selection to the chosen ROM, which can take long. The front-end loop
// keeps one `LauncherModPreparation` per run: Play (or the background step,
// as soon as the selection is stable) arms a job, the loop starts it on a
// worker thread after the frame's draw and shows the "Preparing game" window
// until the worker sets `done`; the loop then joins it and takes the result.
//
// Job states: idle (not busy) -> armed (busy, start requested) -> running
// (busy, thread attached) -> done (busy, done set) -> idle once joined. The
// worker reads commit/error/user/job_path and writes succeeded, job_error and
// finally `done`; the main thread touches those only while no job is busy.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "mods/recomp_launcher_mods.h"

struct LauncherModel;

struct LauncherModCommitJob {
  std::thread thread;
  std::atomic<bool> done{false};
  bool busy = false;
  bool start_requested = false;
  bool succeeded = false;
  int (*commit)(void* user, const char* rom_path) = nullptr;
  const char* (*error)(void* user) = nullptr;
  void* user = nullptr;
  std::string job_path;
  std::string job_error;  // at most 1023 characters

  // Arms a job for `commit` of `provider` on `path` (null: empty): copies the
  // entries, clears the last result and sets `busy` and `start_requested`.
  // False, with `job_error` set, when the path cannot be stored.
  bool arm(const RecompLauncherCModProvider* provider, const char* path);
  // Starts the worker thread on the armed job. When no thread can be made,
  // `job_error` takes the failure and `done` is set at once.
  void start();
};

struct LauncherModPreparation : LauncherModCommitJob {
  const RecompLauncherCModProvider* observed_provider = nullptr;
  std::string observed_path;
  uint64_t observed_generation = 0;
  bool observed = false;
  bool launch_after = false;
  bool prepare_failed = false;
  std::string prepare_error;  // at most 1023 characters
  bool close_after = false;

  ~LauncherModPreparation();  // joins a thread still attached

  void copy_error(const char* text);
  bool observe(const RecompLauncherCModProvider* provider, const char* path, uint64_t generation);
  // 1 prepared, 2 a commit job is armed, 3 failure or nothing armed.
  int request(const RecompLauncherCModProvider* provider, const char* path, bool launch_after);
};

// The record of the running front-end loop; null outside it.
LauncherModPreparation* launcher_launch_commit();
void launcher_set_launch_commit(LauncherModPreparation* record);

// The loop's steps around the record (all on the main thread):
// after a frame's draw, starts an armed job (`start_requested`); a window
// being closed at that moment sets `close_after` first.
void launcher_commit_start_pending(LauncherModPreparation* record, bool window_closing);
// at the start of an iteration, joins a finished job and applies its result
// to the model (mod_status, close_request, view 4). Returns true when the
// window must close because `close_after` was set.
bool launcher_commit_finish(LauncherModPreparation* record, LauncherModel* model);
// Once per frame after drawing, when everything is idle: the background
// preparation step (`widgets_idle`: no widget active and no popup open).
void launcher_commit_background_step(LauncherModPreparation* record, LauncherModel* model, bool window_closing,
                                     bool widgets_idle);
// Play with the model's effective ROM path: clears the failed flag and
// error, prepares with launch_after on. 0 nothing done (a job is busy),
// 1 launch now (close request 1 set), 2 the job runs under the preparing
// window, 3 failed and reported. A null record commits on the spot: 1, or 3
// with the error in mod_status and the view kept.
int launcher_commit_play(LauncherModPreparation* record, LauncherModel* model);
// Writes the report into mod_status (cut to 255) and switches to view 4.
void launcher_commit_report(LauncherModPreparation* record, LauncherModel* model);
// Runs `provider`'s commit on `path` (null: empty) on the calling thread:
// 1 when it succeeded or there is nothing to commit (no provider or no
// `commit`), else 0 with the reason in `why` (the provider's error text, the
// exception's, or "The mod operation failed.", cut to 1023 characters).
int launcher_commit_now(const RecompLauncherCModProvider* provider, const char* path, std::string& why);
