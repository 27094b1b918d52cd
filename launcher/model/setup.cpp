// Setup jobs and the setup wizard flow of the launcher model
// (model/launcher_model.h).
//
// Configurations with a setup wizard run their long steps (preparing a disc
// image, rebuilding the game, installing the build toolchain, the two FMV
// rebuilds, preparing a retail BIOS) as jobs: a starter fills the one job
// record and starts a detached worker, the worker calls the host's callback,
// which reports progress through `prep_progress_cb`, and the launcher frame
// polls the record and applies the result to the model. The worker touches
// only the job record, and only under `g_prep_lock` once it has been
// started; the model belongs to the main thread.
//
// A worker outlives the model that started it when the launcher window
// closes mid-job. The record therefore stays reserved until its worker has
// published its result: a starter refuses while it is, so a later run never
// zeroes a record that an old worker still writes into. A job is applied only
// by the model that started it, recognised by the model's address and the
// job's serial number together.
#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "launcher/model/launcher_model.h"
#include "launcher/model/files.h"
#include "launcher/model/util.h"

using namespace launcher_model_detail;

namespace {

// The kind steers a job three times: StartJob picks the host callback to copy by it, the worker
// picks the call to make, and the poll picks how to apply the result. A new kind needs a branch in
// each; a kind the worker does not know publishes ok as 0.
enum JobKind : int32_t {
  kJobPrepareDisc = 0,
  kJobRebuild = 1,
  kJobToolchain = 2,
  kJobFmvPlayback = 3,
  kJobFmvTiming = 4,
  kJobBiosPrepare = 5,
};

constexpr const char* kWaitForJob = "Wait for the current job to finish";

// Guarded by `g_prep_lock`. A record moves from reserved (worker_busy 1, done 0) to published
// (worker_busy 0, done 1) to taken (model null). Zeroing it at the next start is what clears done
// and the progress fields.
struct PrepJob {
  LauncherModel* model;  // null once the poll has taken the result
  uint32_t serial;       // the starting model's `setup_job_id`
  char input_path[512];
  char result_path[512];
  char message[256];
  char progress_text[256];
  char toolchain_zip[512];
  // Negative means that no fraction is known; the poll then leaves the model's last value alone.
  float progress_fraction;
  int32_t kind;
  int32_t toolchain_mode;  // 0 not given, 1 install, 2 update
  int32_t ok;
  int32_t done;
  // Set by the progress callback and cleared by the poll, so that text and fraction are copied to
  // the model only when something new was reported.
  int32_t progress_updated;
  int32_t worker_busy;  // started and not yet published
  // The host's callbacks, copied at the start so that the worker never
  // reads the model.
  LauncherPrepareDiscFn prepare_disc;
  LauncherJobFn prepare_disc_progress;
  LauncherJobFn job;  // rebuild or one of the FMV rebuilds
  LauncherToolchainEnsureFn toolchain_ensure;
  LauncherBiosPrepareFn bios_prepare;
};

PrepJob g_prep_job;
std::mutex g_prep_lock;
// Kept outside the record because zeroing the record must not restart the count. It is raised
// before use, so the first job gets 1.
uint32_t g_prep_serial;

bool UsesBios(const LauncherModel* m) { return m->uses_bios || (m->profile && m->profile->uses_bios); }

bool DiscMedia(const LauncherModel* m) { return m->profile && m->profile->media_kind == 1; }

bool GameFileChosen(const LauncherModel* m) { return m->rom_selected && m->rom_path[0]; }

bool HasPrepareDisc(const LauncherModel* m) { return m->prepare_disc_fn || m->prepare_disc_progress_fn; }

// A text of the configuration, cut to 255 characters, or the default.
void ConfigText(const LauncherModel* m, const char* LauncherConfig::*member, const char* fallback,
                char (&out)[256]) {
  // An empty string in the configuration counts as not given, the same as no configuration at all.
  const char* text = m->config ? m->config->*member : nullptr;
  CopyText(out, text && text[0] ? text : fallback);
}

// Step 0 is the toolchain page and step 1 the page after it, so the done flag follows from the
// step. Setting both here keeps them from disagreeing.
void SetWizardStep(LauncherModel* m, int step) {
  m->setup_step = step;
  m->toolchain_step_done = step == 1;
}

void OpenWizard(LauncherModel* m, int step) {
  m->setup_wizard_open = 1;
  SetWizardStep(m, step);
}

// Makes a pending BIOS switch final by forgetting the path to return to. Without a pending switch
// it does nothing, so every success branch of the poll that may end a switch can call it freely.
void CommitBiosSwitch(LauncherModel* m) {
  if (!m->bios_previous_kept) return;
  m->bios_candidate_path[0] = '\0';
  m->bios_previous_kept = 0;
  m->bios_previous_path[0] = '\0';
  lm_persist_setup_sidecars(m);
}

// Undoes a pending BIOS switch. The old path goes back into the settings first, because both the
// status refresh and the saving that follow are meant to work on the restored path. Calling it
// with no switch pending changes nothing.
void RollBackBiosSwitch(LauncherModel* m) {
  if (!m->bios_previous_kept) return;
  CopyText(m->settings.bios_path, m->bios_previous_path);
  m->bios_candidate_path[0] = '\0';
  m->bios_previous_kept = 0;
  m->bios_previous_path[0] = '\0';
  launcher_model_refresh_bios_status(m);
  lm_persist_setup_sidecars(m);
}

// Brings the user back to step 1 after a job when the wizard was closed for that job or a build is
// still required. The interrupted flag is used up here, so one interruption reopens the wizard
// once.
void WizardRule(LauncherModel* m) {
  if (m->bios_wizard_interrupted || m->build_step_required) OpenWizard(m, 1);
  m->bios_wizard_interrupted = 0;
}

// The caller must hold `g_prep_lock`. Result, done and worker_busy change under one lock, so the
// poll cannot see a finished job with half-written text, and a starter cannot reserve the record
// before the result is in it.
void PublishLocked(PrepJob* job, int ok, const char* result, const char* message) {
  job->ok = ok;
  CopyText(job->result_path, result);
  CopyText(job->message, message);
  job->done = 1;
  job->worker_busy = 0;
}

// The pointers are only borrowed. StartJob copies each text before it returns, so callers can pass
// local buffers even though the worker runs on afterwards.
struct JobStart {
  int32_t kind;
  const char* input;
  const char* title;
  const char* progress;
  int32_t toolchain_mode;
  const char* toolchain_zip;
};

// The common part of every starter. False when no job started.
bool StartJob(LauncherModel* m, const JobStart& start) {
  {
    std::lock_guard<std::mutex> lock(g_prep_lock);
    // The model's own `setup_job_running` is not enough here: a new model starts with no job of
    // its own while a worker from a closed window may still be writing into the record.
    if (g_prep_job.worker_busy) {
      CopyText(m->setup_error_text, kWaitForJob);
      return false;
    }
    g_prep_job = PrepJob{};
    g_prep_job.model = m;
    // The same number goes into the record and the model. The poll later compares the two, so a
    // result cannot be applied to a different job.
    g_prep_job.serial = m->setup_job_id = ++g_prep_serial;
    g_prep_job.kind = start.kind;
    g_prep_job.progress_fraction = -1.0f;
    CopyText(g_prep_job.input_path, start.input);
    CopyText(g_prep_job.toolchain_zip, start.toolchain_zip);
    g_prep_job.toolchain_mode = start.toolchain_mode;
    g_prep_job.prepare_disc = m->prepare_disc_fn;
    g_prep_job.prepare_disc_progress = m->prepare_disc_progress_fn;
    // Only these three kinds share the LauncherJobFn call. The other kinds get null here and use
    // their own callback field in the worker.
    g_prep_job.job = start.kind == kJobRebuild       ? m->rebuild_fn
                     : start.kind == kJobFmvPlayback ? m->pgo_job
                     : start.kind == kJobFmvTiming   ? m->fmv_timing_job
                                                     : nullptr;
    g_prep_job.toolchain_ensure = m->toolchain_ensure_fn;
    g_prep_job.bios_prepare = m->bios_prepare_fn;
    // Reserved before the lock is released, so the record is already taken when the thread is
    // created below.
    g_prep_job.worker_busy = 1;
  }
  // From here on only the model is written, which the main thread owns, so the lock is no longer
  // needed.
  m->setup_error_text[0] = '\0';
  m->setup_job_running = 1;
  m->job_busy_phase = 0.0f;
  m->job_fraction = -1.0f;
  CopyText(m->job_title, start.title);
  CopyText(m->setup_info_text, start.progress);
  // std::thread throws std::system_error when no thread can be created. No worker would then clear
  // worker_busy, and each later start would be refused, so the reservation is undone here.
  try {
    std::thread(prep_thread_main, static_cast<void*>(&g_prep_job)).detach();
  } catch (const std::system_error&) {
    {
      std::lock_guard<std::mutex> lock(g_prep_lock);
      g_prep_job.worker_busy = 0;
      g_prep_job.model = nullptr;
    }
    m->setup_job_running = 0;
    CopyText(m->setup_error_text, "Failed to start prepare thread.");
    m->setup_info_text[0] = '\0';
    return false;
  }
  return true;
}

// Shared by the rebuild and both FMV jobs, which all take the chosen game file as input. A null
// model, a running job or an absent callback is refused silently; only a missing game file leaves
// an error text.
bool StartGameFileJob(LauncherModel* m, int32_t kind, LauncherJobFn fn, const char* missing_file, const char* title,
                      const char* LauncherConfig::*progress_member, const char* progress_default) {
  if (!m || m->setup_job_running || !fn) return false;
  if (!m->rom_path[0]) {
    CopyText(m->setup_error_text, missing_file);
    return false;
  }
  char input[512], progress[256];
  CopyText(input, m->rom_path);
  ConfigText(m, progress_member, progress_default, progress);
  return StartJob(m, {kind, input, title, progress, 0, ""});
}

// What follows a BIOS decision once no job runs.
void ContinueAfterBiosDecision(LauncherModel* m) {
  // Tries the ways forward in a fixed order: BIOS prepare, then the toolchain check, then disc
  // prepare, then the wizard. When a job is started, a pending BIOS switch stays pending, and the
  // poll commits it on success or rolls it back on failure.
  if (m->setup_job_running) return;
  if (!m->setup_wizard_offered) {
    RollBackBiosSwitch(m);
    m->bios_wizard_interrupted = 0;
    return;
  }
  // All three windows close before a job may start; the poll or the branches below reopen the
  // wizard when it is needed.
  m->setup_wizard_open = 0;
  m->bios_confirm_open = 0;
  m->bios_play_prompt_open = 0;
  if (m->bios_prepare_fn && m->settings.bios_path[0]) {
    launcher_model_begin_bios_prepare(m);
    return;
  }
  if (m->toolchain_needed) {
    // The probe can only raise the installed flag. A failed probe does not clear a flag that was
    // already set.
    if (m->toolchain_probe_fn && m->toolchain_probe_fn()) m->toolchain_installed = 1;
    if (!m->toolchain_installed) {
      // With the wizard reopened at the toolchain step the switch stays pending; in the other
      // branch nothing will carry it on, so it is undone.
      if (m->bios_wizard_interrupted || m->build_step_required) {
        OpenWizard(m, 0);
        m->bios_wizard_interrupted = 0;
      } else {
        RollBackBiosSwitch(m);
      }
      return;
    }
  }
  if (GameFileChosen(m) && HasPrepareDisc(m)) {
    lm_persist_setup_sidecars(m);
    char path[512];
    CopyText(path, m->rom_path);
    launcher_model_start_prepare_disc(m, path);
    return;
  }
  // No job can take up the new BIOS at this point, so the old path returns and the wizard opens on
  // step 1, where a game file can be chosen.
  RollBackBiosSwitch(m);
  OpenWizard(m, 1);
  m->bios_wizard_interrupted = 0;
}

}  // namespace

//-----------------------------------------------------------------------------
// Progress and worker
//-----------------------------------------------------------------------------

int prep_progress_cb(void* job, const char* text, float fraction) {
  // Runs on the worker thread, called by the host's callback with the record as `job`. An empty or
  // null text keeps the last one, while the fraction is always overwritten, so a negative value
  // means unknown again. It always returns 0.
  if (!job) return 0;
  PrepJob* j = static_cast<PrepJob*>(job);
  std::lock_guard<std::mutex> lock(g_prep_lock);
  j->progress_fraction = fraction;
  if (text && text[0]) CopyText(j->progress_text, text);
  j->progress_updated = 1;
  return 0;
}

void prep_thread_main(void* job) {
  PrepJob* j = static_cast<PrepJob*>(job);
  // Works from a copy so that the host's callback runs without the lock. Holding it would stall
  // the poll on the main thread for the whole job and deadlock in prep_progress_cb, which locks
  // the same non-recursive mutex.
  PrepJob start;
  {
    std::lock_guard<std::mutex> lock(g_prep_lock);
    start = *j;
  }
  // The callback writes into buffers of the worker's own; the record gets
  // them under the lock at the end.
  char result[512] = "";
  char message[256] = "";
  // Stays 0 when the callback is absent or the kind unknown, so both end as a failed job rather
  // than one that never finishes.
  int ok = 0;
  auto missing = [&](const char* text) { CopyText(message, text); };
  switch (start.kind) {
    case kJobPrepareDisc:
      // When the host gives both forms, the one that reports progress wins.
      if (start.prepare_disc_progress)
        ok = start.prepare_disc_progress(start.input_path, result, int(sizeof result), message, int(sizeof message),
                                         prep_progress_cb, job);
      else if (start.prepare_disc)
        ok = start.prepare_disc(start.input_path, result, int(sizeof result), message, int(sizeof message));
      else
        missing("No prepare callback.");
      break;
    case kJobRebuild:
    case kJobFmvPlayback:
    case kJobFmvTiming:
      if (start.job)
        ok = start.job(start.input_path, result, int(sizeof result), message, int(sizeof message), prep_progress_cb,
                       job);
      else
        missing(start.kind == kJobRebuild       ? "No rebuild callback."
                : start.kind == kJobFmvPlayback ? "No PGO optimize callback."
                                                : "No FMV timing optimize callback.");
      break;
    case kJobToolchain:
      if (start.toolchain_ensure) {
        // An empty zip path is passed as null, so the callback can tell that no zip was given.
        ok = start.toolchain_ensure(start.toolchain_mode, start.toolchain_zip[0] ? start.toolchain_zip : nullptr,
                                    message, int(sizeof message), prep_progress_cb, job);
        // This callback returns no path. The result only gets a non-empty mark; the poll judges
        // toolchain and BIOS jobs by ok alone.
        if (ok) CopyText(result, "ok");
      } else {
        missing("No toolchain ensure callback.");
      }
      break;
    case kJobBiosPrepare:
      if (start.bios_prepare) {
        ok = start.bios_prepare(start.input_path, message, int(sizeof message), prep_progress_cb, job);
        if (ok) CopyText(result, "ok");
      } else {
        missing("No BIOS prepare callback.");
      }
      break;
    default:
      break;
  }
  // Ends the text by force in case the callback filled the whole buffer; for 512 characters the
  // last index is 511.
  result[sizeof result - 1] = '\0';
  message[sizeof message - 1] = '\0';
  // Publishing must be the last touch of the record: once worker_busy is 0, a starter may zero it
  // for another job.
  std::lock_guard<std::mutex> lock(g_prep_lock);
  PublishLocked(j, ok, result, message);
}

// Answers for the process, not for one model: it is also true while the worker of an already
// closed window is running.
bool launcher_prep_worker_busy() {
  std::lock_guard<std::mutex> lock(g_prep_lock);
  return g_prep_job.worker_busy != 0;
}

//-----------------------------------------------------------------------------
// Starters
//-----------------------------------------------------------------------------

void launcher_model_start_prepare_disc(LauncherModel* m, const char* path) {
  if (!m || m->setup_job_running || !path || !path[0] || !HasPrepareDisc(m)) return;
  // The caller may pass a buffer that belongs to the model, so the path is copied before
  // launcher_model_set_rom gets the chance to change it.
  char input[512];
  CopyText(input, path);
  // Selects the file only when it differs from the current one, so preparing the same image again
  // does not repeat the selection.
  if (!m->rom_path[0] || strcmp(m->rom_path, input) != 0) launcher_model_set_rom(m, input);
  lm_persist_setup_sidecars(m);
  char progress[256];
  ConfigText(m, &LauncherConfig::prepare_progress_text, "Preparing disc image\xE2\x80\xA6", progress);
  StartJob(m, {kJobPrepareDisc, input, "", progress, 0, ""});
}

void launcher_model_start_rebuild(LauncherModel* m) {
  // The null test is needed because the callback is read before StartGameFileJob checks the model;
  // a null callback then makes it refuse.
  StartGameFileJob(m, kJobRebuild, m ? m->rebuild_fn : nullptr, "Select a ROM before rebuilding.", "",
                   &LauncherConfig::rebuild_progress_text, "Building game\xE2\x80\xA6");
}

void launcher_model_begin_bios_prepare(LauncherModel* m) {
  if (!m || m->setup_job_running || !m->bios_prepare_fn || !m->settings.bios_path[0]) return;
  char title[128], progress[256], input[512];
  CopyText(title, launcher_model_bios_prepare_title(m));
  ConfigText(m, &LauncherConfig::bios_prepare_progress_text, "Compiling your BIOS for this build\xE2\x80\xA6",
             progress);
  // During a switch the settings already hold the new path, so it is the candidate BIOS that gets
  // prepared.
  CopyText(input, m->settings.bios_path);
  StartJob(m, {kJobBiosPrepare, input, title, progress, 0, ""});
}

// Only opens the question; the job starts when it is accepted. Without the callback the question
// never opens.
void launcher_model_request_pgo_optimize(LauncherModel* m) {
  if (m && m->pgo_job) m->pgo_confirm_open = 1;
}

void launcher_model_request_fmv_timing_optimize(LauncherModel* m) {
  if (m && m->fmv_timing_job) m->fmv_timing_confirm_open = 1;
}

void launcher_model_pgo_confirm_cancel(LauncherModel* m) {
  if (m) m->pgo_confirm_open = 0;
}

void launcher_model_fmv_timing_confirm_cancel(LauncherModel* m) {
  if (m) m->fmv_timing_confirm_open = 0;
}

void launcher_model_pgo_confirm_accept(LauncherModel* m) {
  if (!m) return;
  // Closed before the start is tried, so a refusal shows its error text without the question still
  // on screen.
  m->pgo_confirm_open = 0;
  StartGameFileJob(m, kJobFmvPlayback, m->pgo_job, "Select a disc image before optimizing FMV.",
                   "Optimize FMV Playback", &LauncherConfig::pgo_progress_text,
                   "Optimizing FMV (instrument \xE2\x86\x92 train \xE2\x86\x92 rebuild)\xE2\x80\xA6");
}

void launcher_model_fmv_timing_confirm_accept(LauncherModel* m) {
  if (!m) return;
  m->fmv_timing_confirm_open = 0;
  StartGameFileJob(m, kJobFmvTiming, m->fmv_timing_job, "Select a disc image before applying FMV timing.",
                   "Apply FMV Timing Opt", &LauncherConfig::fmv_timing_progress_text,
                   "Regenerating sources and rebuilding\xE2\x80\xA6");
}

void launcher_model_start_ensure_toolchain(LauncherModel* m) {
  if (!m || m->setup_job_running) return;
  // Nothing to install: the step counts as done and the wizard moves on without a job.
  if (!m->toolchain_needed) {
    m->toolchain_installed = 1;
    SetWizardStep(m, 1);
    return;
  }
  const bool updating = m->toolchain_update_available && !m->toolchain_update_skipped;
  int mode = updating ? 2 : 1;
  bool use_existing = !updating && m->toolchain_installed;
  // The probe may find a toolchain the model did not know about. With no update wanted it is
  // simply used: installed 0, probe true and updating false give use_existing true and no job.
  // With an update wanted, mode is 2 and the job goes on.
  if (!m->toolchain_installed && m->toolchain_probe_fn && m->toolchain_probe_fn()) {
    mode = 2;
    use_existing = !updating;
  }
  if (use_existing) {
    m->toolchain_installed = 1;
    SetWizardStep(m, 1);
    m->setup_error_text[0] = '\0';
    CopyText(m->setup_info_text, "Using existing portable toolchain.");
    return;
  }
  if (!m->toolchain_ensure_fn) {
    CopyText(m->setup_error_text, "Toolchain install is not available in this build.");
    return;
  }
  const bool download = m->toolchain_auto_download;
  const bool zip = m->toolchain_zip_path[0] != '\0';
  // A fresh install needs a source, either the download or a zip. Only an update of an installed
  // toolchain gets past this without one.
  if (!(updating && m->toolchain_installed) && !download && !zip) {
    CopyText(m->setup_error_text, "Select a cmake-clang-v1 toolchain zip, or enable automatic download.");
    return;
  }
  char zip_path[512] = "";
  // Automatic download wins over a chosen zip, so the zip path is passed only when the download is
  // off.
  if (!download && zip) CopyText(zip_path, m->toolchain_zip_path);
  const char* title = updating ? "Updating build tools\xE2\x80\xA6" : "Installing build tools\xE2\x80\xA6";
  const char* progress = download && updating ? "Downloading toolchain update\xE2\x80\xA6"
                         : download           ? "Downloading portable cmake/clang\xE2\x80\xA6"
                                              : "Installing toolchain from zip\xE2\x80\xA6";
  // The mode is sent only for a download; a zip install passes 0, not given, together with the zip
  // path.
  StartJob(m, {kJobToolchain, "", title, progress, download ? mode : 0, zip_path});
}

//-----------------------------------------------------------------------------
// Wizard operations
//-----------------------------------------------------------------------------

bool launcher_model_can_advance_toolchain(const LauncherModel* m) {
  if (!m) return false;
  if (!m->toolchain_needed) return true;
  if (m->setup_job_running) return false;
  // An installed toolchain is enough unless an update is offered and not skipped; in that case a
  // source is needed, as checked below.
  if ((!m->toolchain_update_available || m->toolchain_update_skipped) && m->toolchain_installed) return true;
  if (m->toolchain_auto_download) return true;
  return m->toolchain_zip_path[0] != '\0';
}

void launcher_model_skip_toolchain_update(LauncherModel* m) {
  // Skipping is allowed only when there is an installed toolchain to keep.
  if (!m || !m->toolchain_needed || !m->toolchain_installed || !m->toolchain_update_available) return;
  m->toolchain_update_skipped = 1;
  SetWizardStep(m, 1);
  m->setup_error_text[0] = '\0';
  CopyText(m->setup_info_text, "Keeping current toolchain \xE2\x80\x94 continue with BIOS and disc.");
}

void launcher_model_bios_confirm_accept(LauncherModel* m) {
  if (!m || m->setup_job_running) return;
  m->bios_confirm_open = 0;
  // The old path must be saved before the next line overwrites it. From here the switch is pending
  // until it is committed or rolled back.
  CopyText(m->bios_previous_path, m->settings.bios_path);
  CopyText(m->settings.bios_path, m->bios_candidate_path);
  m->bios_previous_kept = 1;
  launcher_model_refresh_bios_status(m);
  ContinueAfterBiosDecision(m);
}

const char* launcher_model_setup_bios_regen_blocker(const LauncherModel* m) {
  // Null means "nothing blocks", which also covers "nothing to regenerate". Callers that want to
  // start must ask launcher_model_can_start_bios_regen, which tests the need separately.
  if (!launcher_model_setup_needs_bios_regen(m) || !m->settings.bios_path[0]) return nullptr;
  if (m->setup_job_running) return kWaitForJob;
  // A BIOS prepare job needs no disc. The checks below apply only to the route that goes through
  // disc prepare.
  if (m->bios_prepare_fn) return nullptr;
  if (!HasPrepareDisc(m)) return "Generate is unavailable (project/SDK not found)";
  // A size text of "--" is treated as no usable file, even when a path is set.
  if (!GameFileChosen(m) || strcmp(m->rom_size_text, "--") == 0) return "Select a disc image first";
  if (m->disc_count > 1 && launcher_model_discs_ready_count(m) < m->disc_count)
    return "Locate every disc of the set first";
  if (DiscMedia(m) && (m->disc_verdict == 0 || m->disc_verdict == 3)) return "Disc image not accepted";
  return nullptr;
}

bool launcher_model_can_start_bios_regen(const LauncherModel* m) {
  return launcher_model_setup_needs_bios_regen(m) && m->settings.bios_path[0] &&
         !launcher_model_setup_bios_regen_blocker(m);
}

void launcher_model_setup_start_bios_regen(LauncherModel* m) {
  if (!launcher_model_can_start_bios_regen(m)) return;
  // Remembered now because ContinueAfterBiosDecision closes the wizard; WizardRule reopens it from
  // this flag when the job ends in a way that does not finish setup.
  if (m->setup_wizard_open) m->bios_wizard_interrupted = 1;
  ContinueAfterBiosDecision(m);
}

void launcher_model_bios_play_generate(LauncherModel* m) {
  if (!m || m->setup_job_running) return;
  m->bios_play_prompt_open = 0;
  ContinueAfterBiosDecision(m);
}

bool launcher_model_setup_media_confirm_only(const LauncherModel* m) {
  return m && m->setup_wizard_offered && !m->build_step_required && HasPrepareDisc(m);
}

bool launcher_model_setup_needs_bios_regen(const LauncherModel* m) {
  return m && m->setup_wizard_offered && UsesBios(m) && m->settings.bios_path[0] && m->bios_needs_rebuild;
}

bool launcher_model_can_finish_setup(const LauncherModel* m) {
  if (!m || m->setup_job_running || !GameFileChosen(m)) return false;
  if (UsesBios(m) && !m->bios_ok) return false;
  if (m->disc_count > 1 && launcher_model_discs_ready_count(m) < m->disc_count) return false;
  if (m->build_step_required && !m->setup_complete) return false;
  if (DiscMedia(m)) {
    if (m->disc_verdict == 0 || m->disc_verdict == 3) return false;
    // With netplay offered the verdict alone is not enough: the tracks of the disc must have been
    // found right as well.
    if (m->netplay_offered) return m->disc_identity.tracks_ok != 0;
  }
  return true;
}

bool launcher_model_finish_setup(LauncherModel* m) {
  // Checks again by itself, so a caller cannot finish setup in a state where the button would be
  // disabled.
  if (!launcher_model_can_finish_setup(m)) return false;
  lm_persist_setup_sidecars(m);
  m->setup_wizard_open = 0;
  m->setup_info_text[0] = '\0';
  m->setup_error_text[0] = '\0';
  return true;
}

void launcher_model_prepare_setup_states(LauncherModel* m) {
  if (!m) return;
  m->job_fraction = -1.0f;
  if (!m->setup_wizard_offered) return;
  m->toolchain_auto_download = true;
  if (m->toolchain_needed && m->toolchain_probe_fn && m->toolchain_probe_fn()) m->toolchain_installed = 1;
  // Without a needed toolchain the wizard begins at step 1, with the toolchain step already marked
  // done.
  SetWizardStep(m, m->toolchain_needed ? 0 : 1);
  // The wizard opens by itself only when no game file is selected or its size text is "--".
  m->setup_wizard_open = !m->rom_selected || strcmp(m->rom_size_text, "--") == 0;
}

//-----------------------------------------------------------------------------
// The poll
//-----------------------------------------------------------------------------

void launcher_model_poll_prepare_disc(LauncherModel* m) {
  if (!m || !m->setup_job_running) return;
  // Drives the busy animation for jobs without a fraction. It gains 0.02 per poll and restarts
  // after passing 1, so a cycle takes about 50 polls.
  m->job_busy_phase += 0.02f;
  if (m->job_busy_phase > 1.0f) m->job_busy_phase = 0.0f;

  int ok, kind;
  char result[512], message[256];
  {
    std::lock_guard<std::mutex> lock(g_prep_lock);
    // A new model can land at the address of a freed one, so the address alone proves nothing; the
    // serial tells the two apart.
    if (g_prep_job.model != m || g_prep_job.serial != m->setup_job_id) return;
    if (g_prep_job.progress_updated) {
      if (g_prep_job.progress_fraction >= 0.0f) m->job_fraction = g_prep_job.progress_fraction;
      if (g_prep_job.progress_text[0]) CopyText(m->setup_info_text, g_prep_job.progress_text);
      g_prep_job.progress_updated = 0;
    }
    // Comes after the progress is copied, so the last report still reaches the model in the frame
    // that finds the job done.
    if (!g_prep_job.done) return;
    ok = g_prep_job.ok;
    kind = g_prep_job.kind;
    CopyText(result, g_prep_job.result_path);
    CopyText(message, g_prep_job.message);
    // Marks the result as taken, so it is applied once. The copies above let the rest run without
    // the lock, which the follow-up starters take themselves.
    g_prep_job.model = nullptr;
  }
  // Must be cleared before the switch below: launcher_model_start_rebuild refuses while it is set,
  // and the chained rebuild would never start.
  m->setup_job_running = 0;
  m->job_fraction = -1.0f;

  // The common failure path: undo a pending BIOS switch, show the host's message or else the
  // fallback, then return to the wizard if it is due.
  auto fail = [&](const char* fallback) {
    RollBackBiosSwitch(m);
    m->setup_info_text[0] = '\0';
    CopyText(m->setup_error_text, message[0] ? message : fallback);
    WizardRule(m);
  };

  switch (kind) {
    case kJobToolchain:
      m->job_title[0] = '\0';
      if (ok) {
        m->toolchain_installed = 1;
        m->toolchain_update_available = 0;
        m->toolchain_update_skipped = 0;
        SetWizardStep(m, 1);
        m->setup_error_text[0] = '\0';
        CopyText(m->setup_info_text, "Build tools ready \xE2\x80\x94 continue with BIOS and disc.");
      } else {
        m->setup_info_text[0] = '\0';
        // A failed toolchain job leaves the wizard step and any pending BIOS switch as they are,
        // so the user can try again.
        CopyText(m->setup_error_text, message[0] ? message : "Toolchain install failed.");
      }
      return;
    case kJobBiosPrepare:
      m->job_title[0] = '\0';
      if (ok) {
        CommitBiosSwitch(m);
        launcher_model_refresh_bios_status(m);
        m->setup_error_text[0] = '\0';
        ConfigText(m, &LauncherConfig::bios_ready_text, "BIOS ready.", m->setup_info_text);
        WizardRule(m);
      } else {
        fail("BIOS prepare failed.");
      }
      return;
    case kJobRebuild:
    case kJobFmvPlayback:
    case kJobFmvTiming: {
      // Index into the three text tables below, which must keep the same order: 0 rebuild, 1 FMV
      // playback, 2 FMV timing.
      const int k = kind == kJobRebuild ? 0 : kind == kJobFmvPlayback ? 1 : 2;
      static const char* const kFailed[3] = {"Rebuild failed.", "FMV optimize failed.", "FMV timing apply failed."};
      // Success without a result path counts as failure, because the result becomes the program to
      // relaunch.
      if (!ok || !result[0]) {
        fail(kFailed[k]);
        return;
      }
      static const char* LauncherConfig::*const kComplete[3] = {
          &LauncherConfig::build_complete_text, &LauncherConfig::pgo_complete_text,
          &LauncherConfig::fmv_timing_complete_text};
      static const char* const kDefaults[3] = {"Build complete.", "FMV optimize complete.", "FMV timing applied."};
      static const char* const kRestarting[3] = {"Build complete \xE2\x80\x94 restarting\xE2\x80\xA6",
                                                 "FMV optimize complete \xE2\x80\x94 restarting\xE2\x80\xA6",
                                                 "FMV timing applied \xE2\x80\x94 restarting\xE2\x80\xA6"};
      CopyText(m->relaunch_exe, result);
      CommitBiosSwitch(m);
      m->bios_wizard_interrupted = 0;
      lm_persist_setup_sidecars(m);
      m->setup_complete = 1;
      ConfigText(m, kComplete[k], kDefaults[k], m->setup_info_text);
      m->setup_error_text[0] = '\0';
      // On a restart the fixed text replaces the configured one just set, and the close request
      // ends this launcher run.
      if (m->restart_after_build) {
        CopyText(m->setup_info_text, kRestarting[k]);
        m->close_request = kClosePlayOther;
      }
      return;
    }
    case kJobPrepareDisc:
      if (!ok || !result[0]) {
        fail("Disc prepare failed.");
        return;
      }
      // The prepared image becomes the game file, so a chained rebuild picks it up from `rom_path`
      // as its input.
      launcher_model_set_rom(m, result);
      m->setup_error_text[0] = '\0';
      // Setup is not complete yet in this case. A pending BIOS switch stays open across the second
      // job and is committed or rolled back by the rebuild's own result.
      if (m->rebuild_after_prepare && m->rebuild_fn) {
        launcher_model_start_rebuild(m);
        return;
      }
      CommitBiosSwitch(m);
      m->bios_wizard_interrupted = 0;
      m->setup_complete = 1;
      ConfigText(m, &LauncherConfig::disc_ready_text, "Disc ready.", m->setup_info_text);
      return;
    default:
      return;
  }
}
