// The launch-commit record (shell/commit.h).
//
// [SECTION] Error texts
// [SECTION] The record
// [SECTION] The worker
// [SECTION] The loop's steps
// [SECTION] Play
#include "launcher/shell/commit.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <system_error>

#include "launcher/model/launcher_mod_visibility.h"
#include "launcher/model/launcher_model.h"

namespace {

constexpr const char* kOperationFailed = "The mod operation failed.";
constexpr const char* kCommitRaised = "The mod operation raised an exception.";
constexpr const char* kPrepareRaised = "The mod preparation callback raised an exception.";
constexpr size_t kErrorMax = 1023;

// The record currently registered for the launch; not owned. The record's destructor clears it, so
// it does not outlive what it points to.
LauncherModPreparation* s_launch_commit = nullptr;

//-----------------------------------------------------------------------------
// [SECTION] Error texts
//-----------------------------------------------------------------------------

// `text`, or `fallback` when it is null or empty, cut to 1023 bytes.
void set_error(std::string& out, const char* text, const char* fallback = kOperationFailed) {
  const char* chosen = text && text[0] ? text : fallback;
  try {
    // strnlen looks at no more than 1023 bytes, so a longer text is cut without being measured in
    // full.
    out.assign(chosen, strnlen(chosen, kErrorMax));
  } catch (...) {
    // Running out of memory leaves an empty text instead of an exception. That matters on the
    // worker, where set_error also runs inside the catch handlers: an exception leaving a thread's
    // function ends the program.
    out.clear();
  }
}

// The provider's `error` text when it offers one.
const char* provider_error(const char* (*error)(void*), void* user) {
  // Null makes set_error use its fallback, so a missing callback, a raising one and one that
  // returns null all end in the same general message.
  if (!error) return nullptr;
  try {
    return error(user);
  } catch (...) {
    return nullptr;
  }
}

// The provider's generation; false, with `prepare_error` set, when it raises.
bool read_generation(LauncherModPreparation* record, const RecompLauncherCModProvider* provider, uint64_t& out) {
  // `generation` must not be null here; both callers test it first.
  try {
    out = provider->generation(provider->user);
    return true;
  } catch (const std::exception& e) {
    record->copy_error(e.what());
  } catch (...) {
    record->copy_error(nullptr);
  }
  return false;
}

bool online_view(int view) {
  return view == kViewNetplay || view == kViewLobby || view == kViewNetplayMode || view == kViewSignIn;
}

// The commit is in place: the status line clears and the game starts.
int launch_now(LauncherModel* model) {
  model->mod_status[0] = '\0';
  model->close_request = kClosePlay;
  return 1;
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] The record
//-----------------------------------------------------------------------------

LauncherModPreparation::~LauncherModPreparation() {
  // Waits for a running commit. The worker writes into this record, and destroying a std::thread
  // that is still joinable would end the program.
  if (thread.joinable()) thread.join();
  // Another record may have been registered meanwhile; that one stays.
  if (s_launch_commit == this) s_launch_commit = nullptr;
}

void LauncherModPreparation::copy_error(const char* text) { set_error(prepare_error, text); }

// Remembers which provider, game file and generation were last handled, so that the background
// step can tell whether anything changed. The path is copied first because it alone can throw: on
// failure the other fields keep their old values.
bool LauncherModPreparation::observe(const RecompLauncherCModProvider* provider, const char* path,
                                     uint64_t generation) {
  try {
    observed_path = path ? path : "";
  } catch (const std::exception& e) {
    copy_error(e.what());
    return false;
  }
  observed_provider = provider;
  observed_generation = generation;
  observed = true;
  prepare_failed = false;
  return true;
}

// Returns 1 when the game is ready as it is, 2 when a commit has been armed, and 3 on failure.
// Nothing runs yet on 2: the worker starts in launcher_commit_start_pending.
int LauncherModPreparation::request(const RecompLauncherCModProvider* provider, const char* path,
                                    bool launch_after_success) {
  prepare_error.clear();
  if (!provider) {
    copy_error(nullptr);
    return 3;
  }
  // Without `prepare` nothing says the game is ready: a commit is needed.
  int result = 0;
  if (provider->prepare) {
    try {
      result = provider->prepare(provider->user, path ? path : "");
    } catch (const std::exception& e) {
      copy_error(e.what());
      prepare_failed = true;
      return 3;
    } catch (...) {
      set_error(prepare_error, kPrepareRaised);
      prepare_failed = true;
      return 3;
    }
  }
  // `prepare` answers 1 for ready and 0 for a commit being needed; any other result is a failure
  // explained by the provider's own error text.
  if (result == 1) return 1;
  if (result != 0) {
    copy_error(provider_error(provider->error, provider->user));
    return 3;
  }
  // A running job keeps its own launch decision.
  if (busy || !provider->commit) {
    copy_error(nullptr);
    return 3;
  }
  launch_after = launch_after_success;
  // If arming fails, its reason is in job_error while prepare_error is still empty from the
  // clearing above, so launcher_commit_report finds it.
  return arm(provider, path) ? 2 : 3;
}

// Copies the path and callbacks into the job, so the worker reads neither the caller's string nor
// the provider struct. `busy` holds from here, before any thread exists, until
// launcher_commit_finish.
bool LauncherModCommitJob::arm(const RecompLauncherCModProvider* provider, const char* path) {
  try {
    job_path = path ? path : "";
  } catch (const std::exception& e) {
    set_error(job_error, e.what());
    return false;
  }
  succeeded = false;
  commit = provider->commit;
  error = provider->error;
  user = provider->user;
  job_error.clear();
  // Cleared before `busy` is set, or the finished state of the previous job would make
  // launcher_commit_finish take this one for done.
  done.store(false);
  busy = true;
  start_requested = true;
  return true;
}

//-----------------------------------------------------------------------------
// [SECTION] The worker
//-----------------------------------------------------------------------------

void LauncherModCommitJob::start() {
  try {
    // The previous thread must have been joined by now, since assigning over a joinable
    // std::thread ends the program; launcher_commit_finish sees to that.
    thread = std::thread([this] {
      try {
        succeeded = commit && commit(user, job_path.c_str()) != 0;
        if (!succeeded) set_error(job_error, provider_error(error, user));
      } catch (const std::exception& e) {
        succeeded = false;
        set_error(job_error, e.what());
      } catch (...) {
        succeeded = false;
        set_error(job_error, kCommitRaised);
      }
      // Stored last, after the result and the error text. launcher_commit_finish reads `done`
      // before those fields, so it sees them complete without a lock.
      done.store(true, std::memory_order_seq_cst);
    });
  } catch (const std::system_error& e) {
    succeeded = false;
    set_error(job_error, e.what());
    // No thread came into being, yet the job still counts as finished, so launcher_commit_finish
    // reports the failure and clears `busy` as for any other job.
    done.store(true);
  }
}

//-----------------------------------------------------------------------------
// [SECTION] The loop's steps
//-----------------------------------------------------------------------------

namespace {

// A refused commit in the mods view's status line, naming the first feature
// with a finding (the features page then shows it selected, with its
// switch); also left on standard error, where a player's log (and a test)
// can read it.
void show_mod_status(LauncherModel* model, const char* text) {
  char finding[sizeof model->mod_status];
  const int feature = launcher_mod_first_finding(model->mod_provider, nullptr, 1, finding, sizeof finding);
  // With no finding, or with an empty text, the status shows the text alone and the selected
  // feature does not change.
  if (feature >= 0 && text[0]) {
    const std::string named = std::string(text) + " " + finding;
    std::snprintf(model->mod_status, sizeof model->mod_status, "%s", named.c_str());
    model->mods_page = 0;
    model->mod_selected_feature = feature;
  } else {
    std::snprintf(model->mod_status, sizeof model->mod_status, "%s", text);
  }
  if (model->mod_status[0]) std::fprintf(stderr, "[launcher] mods: %s\n", model->mod_status);
}

}  // namespace

LauncherModPreparation* launcher_launch_commit() { return s_launch_commit; }
void launcher_set_launch_commit(LauncherModPreparation* record) { s_launch_commit = record; }

void launcher_commit_report(LauncherModPreparation* record, LauncherModel* model) {
  if (!record || !model) return;
  // The preparation's error goes first. request clears it at its start, so after a failed worker
  // job it is empty and the job's text is shown.
  const std::string& text = record->prepare_error.empty() ? record->job_error : record->prepare_error;
  show_mod_status(model, text.c_str());
  launcher_model_set_view(model, kViewMods);
}

void launcher_commit_start_pending(LauncherModPreparation* record, bool window_closing) {
  if (!record || !record->start_requested) return;
  // Cleared before the start, so one arming gives one thread however often the loop calls this.
  record->start_requested = false;
  // The job still runs when the window is closing; launcher_commit_finish then returns true once
  // it is over, which is the loop's signal to close.
  if (window_closing) record->close_after = true;
  record->start();
}

// Does nothing until the worker has set `done`, so the loop can call it at each step without
// blocking. A true result means a close was waiting for the job; neither a report nor a launch
// follows then.
bool launcher_commit_finish(LauncherModPreparation* record, LauncherModel* model) {
  if (!record || !record->busy || !record->done.load()) return false;
  if (record->thread.joinable()) record->thread.join();
  record->busy = false;
  if (record->close_after) return true;
  if (!model) return false;
  if (!record->succeeded)
    launcher_commit_report(record, model);
  else if (record->launch_after)
    launch_now(model);
  else
    model->mod_status[0] = '\0';
  return false;
}

// Prepares mods ahead of Play, while the launcher is otherwise idle. It stays out of the way of a
// running job, a requested close, setup work, online views and a game in progress, and it needs a
// verified game file.
void launcher_commit_background_step(LauncherModPreparation* record, LauncherModel* model, bool window_closing,
                                     bool widgets_idle) {
  if (!record || !model || record->busy || model->close_request != kCloseNone || window_closing) return;
  if (!launcher_model_rom_verified(model) || model->setup_job_running || online_view(model->view)) return;
  const RecompLauncherCModProvider* provider = model->mod_provider;
  if (!widgets_idle || !provider || model->in_game || !provider->prepare_in_background) return;
  // All three callbacks are needed: `generation` to notice a change, `prepare` to judge it and
  // `commit` to carry it out.
  if (!provider->commit || !provider->prepare || !provider->generation) return;
  const char* path = launcher_model_effective_rom_path(model);
  if (!path || !path[0]) return;

  const bool same_target = record->observed && record->observed_provider == provider && record->observed_path == path;
  // Tested before the generation is read, so a callback that raised is not called again at each
  // step for the same target.
  if (record->prepare_failed && same_target) return;

  uint64_t generation = 0;
  if (!read_generation(record, provider, generation)) {
    // The order matters: observe clears prepare_failed, so the flag has to be set after it.
    record->observe(provider, path, 0);
    record->prepare_failed = true;
    launcher_commit_report(record, model);
    return;
  }
  // With generation 4 observed, another 4 ends here and a 5 goes on. It also means that a failed
  // background commit is not repeated for an unchanged generation.
  if (same_target && record->observed_generation == generation) return;
  if (!record->observe(provider, path, generation)) {
    launcher_commit_report(record, model);
    return;
  }
  // False means that a successful commit clears the status line but does not start the game.
  switch (record->request(provider, path, false)) {
    case 1:
      model->mod_status[0] = '\0';
      break;
    case 2:
      break;
    default:
      // Not tried again for this game and provider until Play or another
      // game file.
      record->prepare_failed = true;
      launcher_commit_report(record, model);
      break;
  }
}

//-----------------------------------------------------------------------------
// [SECTION] Play
//-----------------------------------------------------------------------------

int launcher_commit_now(const RecompLauncherCModProvider* provider, const char* path, std::string& why) {
  // Runs the commit on the calling thread and returns when it is over. Having nothing to commit
  // counts as success, and `why` is written on failure alone.
  if (!provider || !provider->commit) return 1;
  try {
    if (provider->commit(provider->user, path ? path : "")) return 1;
    set_error(why, provider_error(provider->error, provider->user));
  } catch (const std::exception& e) {
    set_error(why, e.what());
  } catch (...) {
    set_error(why, kCommitRaised);
  }
  return 0;
}

// Returns 1 when the game starts, 2 when a commit was armed and the start has to wait for it, 3
// when it was refused, and 0 when there is no model or a job is already running.
int launcher_commit_play(LauncherModPreparation* record, LauncherModel* model) {
  if (!model) return 0;
  const char* path = launcher_model_effective_rom_path(model);
  if (!path) path = "";
  const RecompLauncherCModProvider* provider = model->mod_provider;

  if (!record) {
    std::string why;
    if (launcher_commit_now(provider, path, why)) return launch_now(model);
    show_mod_status(model, why.c_str());
    return 3;
  }

  if (record->busy) return 0;
  // Pressing Play lifts the block that a failed background preparation left, so the same target is
  // tried again.
  record->prepare_failed = false;
  record->prepare_error.clear();
  if (!provider || !provider->commit) return launch_now(model);

  if (!model->in_game && provider->prepare_in_background) {
    // Without `generation` there is nothing to observe: prepare (when
    // offered) and arm straight away.
    uint64_t generation = 0;
    // Observing here as well keeps the background step from preparing the same generation again
    // afterwards.
    if (provider->generation &&
        (!read_generation(record, provider, generation) || !record->observe(provider, path, generation))) {
      launcher_commit_report(record, model);
      return 3;
    }
    // True makes launcher_commit_finish start the game once the armed commit succeeds.
    const int result = record->request(provider, path, true);
    if (result == 1) return launch_now(model);
    if (result == 2) return 2;
    launcher_commit_report(record, model);
    return 3;
  }

  std::string why;
  if (launcher_commit_now(provider, path, why)) return launch_now(model);
  // Goes through prepare_error because the report prefers it; a job_error left by an earlier job
  // would otherwise be shown.
  record->copy_error(why.c_str());
  launcher_commit_report(record, model);
  return 3;
}
