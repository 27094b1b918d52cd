// Setup jobs and the setup wizard's flow on a made-up configuration with a
// wizard (this game's host offers none). Every job callback is a fake that
// runs a script and then waits on a gate the test opens, so the test decides
// when a job ends; the worker threads are real.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "launcher/model/files.h"
#include "tests/launcher/model_fixture.h"
#include "tests/launcher/test_files.h"

namespace {

namespace fs = std::filesystem;

// Opened by the test; every fake callback waits on it before it answers.
struct Gate {
  // Guards open, which the test thread writes and the worker reads.
  std::mutex mu;
  std::condition_variable cv;
  // Sticky: once open, later waits return at once until Close is called. A test that needs a
  // second job to stop at the gate must therefore close it again before starting that job.
  bool open = false;
  void Open() {
    std::lock_guard<std::mutex> lock(mu);
    open = true;
    cv.notify_all();
  }
  void Close() {
    std::lock_guard<std::mutex> lock(mu);
    open = false;
  }
  // The predicate covers an Open that came before the wait as well as a spurious wakeup, so it
  // doesn't matter whether the test or the worker gets here first.
  void Wait() {
    std::unique_lock<std::mutex> lock(mu);
    cv.wait(lock, [this] { return open; });
  }
};

// What the fakes saw and what they answer. Written by the worker before it
// publishes its result; read by the test after the job ended.
struct Fakes {
  Gate gate;
  std::string called;  // which callback ran
  std::string input;
  // -1 means the toolchain fake has not run. The modes that the ToolchainStep cases expect from
  // the model are 0, 1 and 2.
  int mode = -1;
  std::string zip;
  // Nonzero reports success and 0 failure. A rebuild also needs a non-empty result to count as
  // successful, as RebuildResultsAreAppliedOnce checks.
  int answer = 1;
  std::string result = "/out/result";
  std::string message;
  // Runs in the worker before the gate (progress reports).
  std::function<void(LauncherJobProgressFn, void*)> script;
} g_fakes;

// Common body of the callbacks, run on the worker thread. It records the call, runs the script,
// blocks on the gate and only then copies out the answer. While the gate is closed the job is
// therefore held in a running state that the test can inspect.
int Answer(const char* tag, const char* input, char* result, int result_capacity, char* message,
           int message_capacity, LauncherJobProgressFn progress, void* job) {
  g_fakes.called = tag;
  // A std::string must not be built from a null pointer; the "(null)" text also lets an
  // expectation tell a null argument from an empty one.
  g_fakes.input = input ? input : "(null)";
  // The plain disc callback has no progress function, so a script is skipped for it.
  if (g_fakes.script && progress) g_fakes.script(progress, job);
  g_fakes.gate.Wait();
  // Read after the gate, whose mutex makes everything the test set before Open visible here. The
  // BIOS and toolchain jobs pass no result buffer, since they yield only success and a message.
  if (result) snprintf(result, size_t(result_capacity), "%s", g_fakes.result.c_str());
  // Written even when the message is empty, so the caller's buffer ends up as a terminated string.
  // An empty message makes the model fall back to its own text, such as "Rebuild failed."
  snprintf(message, size_t(message_capacity), "%s", g_fakes.message.c_str());
  return g_fakes.answer;
}

int FakeDisc(const char* in, char* out, int oc, char* msg, int mc, LauncherJobProgressFn p, void* job) {
  return Answer("disc", in, out, oc, msg, mc, p, job);
}
// The older callback shape without progress reports; the two null pointers stand for the missing
// function and its job handle.
int FakePlainDisc(const char* in, char* out, int oc, char* msg, int mc) {
  return Answer("plain disc", in, out, oc, msg, mc, nullptr, nullptr);
}
int FakeRebuild(const char* in, char* out, int oc, char* msg, int mc, LauncherJobProgressFn p, void* job) {
  return Answer("rebuild", in, out, oc, msg, mc, p, job);
}
int FakePgo(const char* in, char* out, int oc, char* msg, int mc, LauncherJobProgressFn p, void* job) {
  return Answer("pgo", in, out, oc, msg, mc, p, job);
}
int FakeFmv(const char* in, char* out, int oc, char* msg, int mc, LauncherJobProgressFn p, void* job) {
  return Answer("fmv", in, out, oc, msg, mc, p, job);
}
int FakeBios(const char* in, char* msg, int mc, LauncherJobProgressFn p, void* job) {
  return Answer("bios", in, nullptr, 0, msg, mc, p, job);
}
// The toolchain job has no input file, so its own arguments are recorded separately and Answer
// gets an empty input. In the cases below mode 0 installs from a zip, 1 downloads and 2 updates by
// download.
int FakeToolchain(int mode, const char* zip, char* msg, int mc, LauncherJobProgressFn p, void* job) {
  g_fakes.mode = mode;
  g_fakes.zip = zip ? zip : "(null)";
  return Answer("toolchain", "", nullptr, 0, msg, mc, p, job);
}
// What the probe returns: nonzero means a toolchain is already there. SetUp resets it to 0.
int g_probe_answer = 0;
int FakeToolchainProbe() { return g_probe_answer; }

// Waits until `done` holds, polling the model each time (the frame loop's
// part); false when it never does.
bool PollUntil(LauncherModel* m, const std::function<bool()>& done) {
  // Up to 20000 rounds with a sleep of at least 1 ms each, so a job that hangs fails the test
  // after 20 seconds or more instead of blocking it forever. Polling comes before the check
  // because a finished result reaches the model only through a poll.
  for (int i = 0; i < 20000; ++i) {
    launcher_model_poll_prepare_disc(m);
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Waits for the worker thread alone and polls no model, so a finished result stays unapplied. It
// gives up silently after the same number of rounds as PollUntil.
void WaitForIdleWorker() {
  for (int i = 0; i < 20000 && launcher_prep_worker_busy(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class SetupJobs : public testing::Test {
 protected:
  void SetUp() override {
    old_cwd_ = fs::current_path();
    fs::create_directory(temp_ / "bin");
    // The model writes rom.cfg, disc.cfg and bios.cfg relative to the working directory, so each
    // test gets its own directory and starts without the files of an earlier one.
    ASSERT_EQ(chdir(temp_.path().c_str()), 0);
    setenv("APPIMAGE", (temp_ / "bin/prog").c_str(), 1);
    // Must come before the fakes are reset: a worker left from an earlier test could still be
    // using them, and while it lives no new job can start.
    WaitForIdleWorker();
    // TearDown leaves the gate open, so it has to be closed again for the next test.
    g_fakes.gate.Close();
    g_fakes.called.clear();
    g_fakes.input.clear();
    g_fakes.mode = -1;
    g_fakes.zip.clear();
    g_fakes.answer = 1;
    g_fakes.result = "/out/result";
    g_fakes.message.clear();
    g_fakes.script = nullptr;
    g_probe_answer = 0;
    game_ = temp_ / "game.cue";
    // The file has to exist and have contents: a selected path that is not on disk still counts as
    // no disc image in the regeneration checks.
    WriteFileText(game_, "disc image");
    m = Model();
  }
  void TearDown() override {
    // Opened first so that a worker still blocked at the gate can end, also when a failed
    // assertion left the test early. Waiting before the gate is opened would just run into the
    // timeout.
    g_fakes.gate.Open();
    WaitForIdleWorker();
    unsetenv("APPIMAGE");
    // Goes back before temp_ is destroyed, which happens after TearDown, so the process does not
    // stay in a removed directory.
    ASSERT_EQ(chdir(old_cwd_.c_str()), 0);
  }
  // Every model made here points at the same config_, so a change to config_ is seen by all of
  // them. A job_fraction of -1 means that no progress fraction is known.
  std::unique_ptr<LauncherModel> Model() {
    auto model = MakeModel("psx");
    model->setup_wizard_offered = 1;
    model->config = &config_;
    model->job_fraction = -1.0f;
    model->subtitle = "";
    return model;
  }
  // Ends the running job and applies it.
  bool Finish(LauncherModel* model) {
    // The gate stays open afterwards, so a loop over several jobs closes it before each start. The
    // running flag is cleared by the poll that applies the result, not by the worker.
    g_fakes.gate.Open();
    return PollUntil(model, [model] { return !model->setup_job_running; });
  }
  void ChooseGame(LauncherModel* model) { launcher_model_set_rom(model, game_.c_str()); }

  // Declared first, so it is destroyed last among these members, and derived fixtures can build
  // paths from it in their own initialisers.
  TempDir temp_;
  std::string old_cwd_, game_;
  LauncherConfig config_{};
  std::unique_ptr<LauncherModel> m;
};

TEST_F(SetupJobs, StartersPreconditionsTitlesAndTexts) {
  const std::string bios = temp_ / "scph.bin";
  struct Case {
    const char* what;
    // Sets up the callbacks, paths and configured texts that the case needs, on a new model and a
    // cleared configuration.
    std::function<void(LauncherModel*, LauncherConfig*)> prepare;
    std::function<void(LauncherModel*)> start;
    const char* called;  // "" when no job may start
    const char* input;   // "game", "bios" or ""
    const char* title;
    const char* progress;
    const char* error;
  } cases[] = {
      {"disc, with progress", [](LauncherModel* x, LauncherConfig*) { x->prepare_disc_progress_fn = FakeDisc; },
       [this](LauncherModel* x) { launcher_model_start_prepare_disc(x, game_.c_str()); }, "disc", "game", "",
       "Preparing disc image\xE2\x80\xA6", ""},
      {"disc, plain",
       [](LauncherModel* x, LauncherConfig* c) {
         // Only the plain callback is set, which shows that it is used when there is no progress
         // variant. The configured text replaces the default "Preparing disc image" text.
         x->prepare_disc_fn = FakePlainDisc;
         c->prepare_progress_text = "Converting your dump";
       },
       [this](LauncherModel* x) { launcher_model_start_prepare_disc(x, game_.c_str()); }, "plain disc", "game", "",
       "Converting your dump", ""},
      {"disc, no callback", [](LauncherModel*, LauncherConfig*) {},
       [this](LauncherModel* x) { launcher_model_start_prepare_disc(x, game_.c_str()); }, "", "", "", "", ""},
      {"disc, empty path", [](LauncherModel* x, LauncherConfig*) { x->prepare_disc_fn = FakePlainDisc; },
       [](LauncherModel* x) { launcher_model_start_prepare_disc(x, ""); }, "", "", "", "", ""},
      {"rebuild", [this](LauncherModel* x, LauncherConfig*) { x->rebuild_fn = FakeRebuild, ChooseGame(x); },
       [](LauncherModel* x) { launcher_model_start_rebuild(x); }, "rebuild", "game", "", "Building game\xE2\x80\xA6",
       ""},
      {"rebuild without a game file", [](LauncherModel* x, LauncherConfig*) { x->rebuild_fn = FakeRebuild; },
       [](LauncherModel* x) { launcher_model_start_rebuild(x); }, "", "", "", "", "Select a ROM before rebuilding."},
      {"rebuild without a callback", [this](LauncherModel* x, LauncherConfig*) { ChooseGame(x); },
       [](LauncherModel* x) { launcher_model_start_rebuild(x); }, "", "", "", "", ""},
      {"FMV playback", [this](LauncherModel* x, LauncherConfig*) { x->pgo_job = FakePgo, ChooseGame(x); },
       [](LauncherModel* x) {
         // The request only opens the confirmation; the job starts on accept. The loop below then
         // checks that the confirmation is closed again.
         launcher_model_request_pgo_optimize(x);
         EXPECT_TRUE(x->pgo_confirm_open);
         launcher_model_pgo_confirm_accept(x);
       },
       "pgo", "game", "Optimize FMV Playback",
       "Optimizing FMV (instrument \xE2\x86\x92 train \xE2\x86\x92 rebuild)\xE2\x80\xA6", ""},
      {"FMV playback without a disc", [](LauncherModel* x, LauncherConfig*) { x->pgo_job = FakePgo; },
       [](LauncherModel* x) {
         // With no game file chosen, the two calls end in an error text, no open confirmation and
         // no job.
         launcher_model_request_pgo_optimize(x);
         launcher_model_pgo_confirm_accept(x);
       },
       "", "", "", "", "Select a disc image before optimizing FMV."},
      {"FMV timing",
       [this](LauncherModel* x, LauncherConfig* c) {
         x->fmv_timing_job = FakeFmv, ChooseGame(x);
         c->fmv_timing_progress_text = "Regenerating";
       },
       [](LauncherModel* x) {
         launcher_model_request_fmv_timing_optimize(x);
         EXPECT_TRUE(x->fmv_timing_confirm_open);
         launcher_model_fmv_timing_confirm_accept(x);
       },
       "fmv", "game", "Apply FMV Timing Opt", "Regenerating", ""},
      {"FMV timing without a disc", [](LauncherModel* x, LauncherConfig*) { x->fmv_timing_job = FakeFmv; },
       [](LauncherModel* x) {
         launcher_model_request_fmv_timing_optimize(x);
         launcher_model_fmv_timing_confirm_accept(x);
       },
       "", "", "", "", "Select a disc image before applying FMV timing."},
      {"BIOS prepare",
       [&](LauncherModel* x, LauncherConfig*) {
         // The BIOS file is never created: starting this job takes a path, and the fake just
         // records it.
         x->bios_prepare_fn = FakeBios;
         strcpy(x->settings.bios_path, bios.c_str());
       },
       [](LauncherModel* x) { launcher_model_begin_bios_prepare(x); }, "bios", "bios", "Prepare this BIOS",
       "Compiling your BIOS for this build\xE2\x80\xA6", ""},
      {"BIOS prepare, configured title",
       [&](LauncherModel* x, LauncherConfig* c) {
         x->bios_prepare_fn = FakeBios;
         strcpy(x->settings.bios_path, bios.c_str());
         c->bios_prepare_title = "Compile SCPH-1001";
       },
       [](LauncherModel* x) { launcher_model_begin_bios_prepare(x); }, "bios", "bios", "Compile SCPH-1001",
       "Compiling your BIOS for this build\xE2\x80\xA6", ""},
      {"BIOS prepare without a BIOS", [](LauncherModel* x, LauncherConfig*) { x->bios_prepare_fn = FakeBios; },
       [](LauncherModel* x) { launcher_model_begin_bios_prepare(x); }, "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    // Cleared in place because the new model points at this object; otherwise a configured title
    // or progress text would leak from one case into the next.
    config_ = LauncherConfig{};
    auto x = Model();
    c.prepare(x.get(), &config_);
    // Finish left the gate open in the case before. Closed, it keeps the job running while the
    // texts are checked and the second start is tried.
    g_fakes.gate.Close();
    g_fakes.called.clear();
    c.start(x.get());
    EXPECT_FALSE(x->pgo_confirm_open) << c.what;
    EXPECT_FALSE(x->fmv_timing_confirm_open) << c.what;
    EXPECT_STREQ(x->setup_error_text, c.error) << c.what;
    // An empty name marks a case in which no job may start, so there is nothing to finish and no
    // recorded input to compare.
    if (!c.called[0]) {
      EXPECT_FALSE(x->setup_job_running) << c.what;
      EXPECT_FALSE(launcher_prep_worker_busy()) << c.what;
      continue;
    }
    ASSERT_TRUE(x->setup_job_running) << c.what;
    EXPECT_EQ(x->job_fraction, -1.0f) << c.what;
    EXPECT_STREQ(x->job_title, c.title) << c.what;
    EXPECT_STREQ(x->setup_info_text, c.progress) << c.what;
    // A second start while the job runs changes nothing.
    c.start(x.get());
    EXPECT_STREQ(x->setup_info_text, c.progress) << c.what;
    ASSERT_TRUE(Finish(x.get())) << c.what;
    EXPECT_EQ(g_fakes.called, c.called) << c.what;
    // Whatever is not "game" maps to the BIOS path; cases with an empty input have already left
    // the loop above.
    const std::string input = std::string(c.input) == "game" ? game_ : bios;
    EXPECT_EQ(g_fakes.input, input) << c.what;
  }
}

TEST_F(SetupJobs, ProgressReachesTheModelUnderTheLock) {
  m->rebuild_fn = FakeRebuild;
  ChooseGame(m.get());
  // A second gate, inside the script, holds the worker between its two reports so that the first
  // can be observed before the second replaces its text.
  Gate step;
  g_fakes.script = [&step](LauncherJobProgressFn progress, void* job) {
    progress(job, "Compiling 1 of 3", 0.25f);
    step.Wait();
    progress(job, "Linking", -1.0f);  // indeterminate: the fraction stays
  };
  launcher_model_start_rebuild(m.get());
  // Exact comparison works because 0.25 has an exact float representation and is passed on without
  // arithmetic.
  ASSERT_TRUE(PollUntil(m.get(), [&] { return m->job_fraction == 0.25f; }));
  EXPECT_STREQ(m->setup_info_text, "Compiling 1 of 3");
  // The busy phase moves on with every poll, even when no new report has arrived.
  const float phase = m->job_busy_phase;
  launcher_model_poll_prepare_disc(m.get());
  EXPECT_NE(m->job_busy_phase, phase);
  step.Open();
  ASSERT_TRUE(PollUntil(m.get(), [&] { return strcmp(m->setup_info_text, "Linking") == 0; }));
  EXPECT_EQ(m->job_fraction, 0.25f);
  // A report without a job is turned down with 0 rather than dereferencing the null handle.
  EXPECT_EQ(prep_progress_cb(nullptr, "ignored", 1.0f), 0);

  // The busy bar wraps from above 1 to 0.
  m->job_busy_phase = 0.995f;
  // One poll adds more than 0.005, so 0.995 passes 1 and is set to exactly 0; the excess is not
  // carried over. The job is still held at the main gate here, and TearDown lets it end.
  launcher_model_poll_prepare_disc(m.get());
  EXPECT_EQ(m->job_busy_phase, 0.0f);
}

TEST_F(SetupJobs, RebuildResultsAreAppliedOnce) {
  m->rebuild_fn = FakeRebuild;
  m->restart_after_build = 1;
  ChooseGame(m.get());
  // Nothing is created at this path; the model hands it on as text in relaunch_exe.
  g_fakes.result = (temp_ / "built/game2");
  launcher_model_start_rebuild(m.get());
  ASSERT_TRUE(Finish(m.get()));
  // Comes from restart_after_build. The models in the failure cases below do not set that flag and
  // must keep kCloseNone.
  EXPECT_EQ(m->close_request, kClosePlayOther);
  EXPECT_EQ(std::string(m->relaunch_exe), g_fakes.result);
  EXPECT_TRUE(m->setup_complete);
  EXPECT_STREQ(m->setup_info_text, "Build complete \xE2\x80\x94 restarting\xE2\x80\xA6");
  EXPECT_EQ(m->job_fraction, -1.0f);
  // A second poll after the end applies nothing.
  m->close_request = kCloseNone;
  // The text is cleared and the running flag raised by hand, so the next poll looks for a result
  // although the only one was already taken. Both fields must stay as they were set.
  m->setup_info_text[0] = '\0';
  m->setup_job_running = 1;
  launcher_model_poll_prepare_disc(m.get());
  EXPECT_EQ(m->close_request, kCloseNone);
  EXPECT_STREQ(m->setup_info_text, "");
  m->setup_job_running = 0;

  // Success without a result path is a failure; the callback's message wins.
  struct Case {
    // The first row reports success but gives no path, the second gives a path but reports
    // failure. Both get the default error. The third shows that the callback's own message
    // replaces it.
    int answer;
    const char* result;
    const char* message;
    const char* error;
  } cases[] = {{1, "", "", "Rebuild failed."}, {0, "/out/x", "", "Rebuild failed."}, {1, "", "cmake exited 2", "cmake exited 2"}};
  for (const Case& c : cases) {
    auto x = Model();
    x->rebuild_fn = FakeRebuild;
    x->build_step_required = 1;
    ChooseGame(x.get());
    g_fakes.gate.Close();
    g_fakes.answer = c.answer;
    g_fakes.result = c.result;
    g_fakes.message = c.message;
    launcher_model_start_rebuild(x.get());
    ASSERT_TRUE(Finish(x.get()));
    EXPECT_STREQ(x->setup_error_text, c.error);
    EXPECT_STREQ(x->setup_info_text, "");
    EXPECT_FALSE(x->setup_complete);
    EXPECT_EQ(x->close_request, kCloseNone);
    EXPECT_TRUE(x->setup_wizard_open);  // a build step reopens the wizard
    EXPECT_EQ(x->setup_step, 1);
  }
}

TEST_F(SetupJobs, ToolchainStep) {
  // Each row is one starting state of the toolchain page. Rows with mode -1 are decided at once,
  // either done (step 1) or refused with an error (step 0). The others start a job and stay on
  // step 0 until it ends.
  struct Case {
    const char* what;
    bool needed, installed, update, skipped, download, probe, ensure;
    const char* zip;
    // Expected: job (mode, zip as passed), or the texts without one.
    int mode;  // -1: no job
    const char* passed_zip;
    const char* title;
    const char* info;
    const char* error;
    // Wizard page right after the start call: 0 is the toolchain page, 1 the next one. The same
    // number decides whether toolchain_step_done is expected.
    int step;
  } cases[] = {
      {"not needed", false, false, false, false, false, false, true, "", -1, "", "", "", "", 1},
      {"installed, current", true, true, false, false, false, false, true, "", -1, "", "",
       "Using existing portable toolchain.", "", 1},
      {"found by the probe", true, false, false, false, false, true, true, "", -1, "", "",
       "Using existing portable toolchain.", "", 1},
      {"update skipped", true, true, true, true, false, false, true, "", -1, "", "",
       "Using existing portable toolchain.", "", 1},
      {"no installer", true, false, false, false, true, false, false, "", -1, "", "", "",
       "Toolchain install is not available in this build.", 0},
      {"nothing chosen", true, false, false, false, false, false, true, "", -1, "", "", "",
       "Select a cmake-clang-v1 toolchain zip, or enable automatic download.", 0},
      {"download", true, false, false, false, true, false, true, "", 1, "(null)", "Installing build tools\xE2\x80\xA6",
       "Downloading portable cmake/clang\xE2\x80\xA6", "", 0},
      {"zip", true, false, false, false, false, false, true, "/dl/cmake-clang-v1.zip", 0, "/dl/cmake-clang-v1.zip",
       "Installing build tools\xE2\x80\xA6", "Installing toolchain from zip\xE2\x80\xA6", "", 0},
      {"update by download", true, true, true, false, true, false, true, "", 2, "(null)",
       "Updating build tools\xE2\x80\xA6", "Downloading toolchain update\xE2\x80\xA6", "", 0},
      {"update with neither", true, true, true, false, false, false, true, "", 0, "(null)",
       "Updating build tools\xE2\x80\xA6", "Installing toolchain from zip\xE2\x80\xA6", "", 0},
      {"probe finds one, update pending", true, false, true, false, true, true, true, "", 2, "(null)",
       "Updating build tools\xE2\x80\xA6", "Downloading toolchain update\xE2\x80\xA6", "", 0},
  };
  for (const Case& c : cases) {
    auto x = Model();
    x->toolchain_needed = c.needed;
    x->toolchain_installed = c.installed;
    x->toolchain_update_available = c.update;
    x->toolchain_update_skipped = c.skipped;
    x->toolchain_auto_download = c.download;
    x->toolchain_probe_fn = FakeToolchainProbe;
    // Matters when the installed flag is false: in the "found by the probe" row the probe alone is
    // enough to go on without a job. With an update pending, as in the last row, a job starts all
    // the same.
    g_probe_answer = c.probe;
    x->toolchain_ensure_fn = c.ensure ? FakeToolchain : nullptr;
    strcpy(x->toolchain_zip_path, c.zip);
    g_fakes.gate.Close();
    g_fakes.mode = -1;
    launcher_model_start_ensure_toolchain(x.get());
    EXPECT_EQ(bool(x->setup_job_running), c.mode >= 0) << c.what;
    EXPECT_STREQ(x->job_title, c.title) << c.what;
    EXPECT_STREQ(x->setup_info_text, c.info) << c.what;
    EXPECT_STREQ(x->setup_error_text, c.error) << c.what;
    // Checked while the job is still held at the gate, so a started install has not moved the
    // wizard on yet. After Finish the step must be 1.
    EXPECT_EQ(x->setup_step, c.step) << c.what;
    EXPECT_EQ(bool(x->toolchain_step_done), c.step == 1) << c.what;
    if (c.mode < 0) continue;
    ASSERT_TRUE(Finish(x.get())) << c.what;
    EXPECT_EQ(g_fakes.mode, c.mode) << c.what;
    // An empty zip path reaches the callback as a null pointer, recorded as "(null)", even in the
    // "update with neither" row, where mode 0 is used without a zip.
    EXPECT_EQ(g_fakes.zip, c.passed_zip) << c.what;
    EXPECT_TRUE(x->toolchain_installed) << c.what;
    EXPECT_FALSE(x->toolchain_update_available) << c.what;
    EXPECT_EQ(x->setup_step, 1) << c.what;
    EXPECT_STREQ(x->job_title, "") << c.what;
    EXPECT_STREQ(x->setup_info_text, "Build tools ready \xE2\x80\x94 continue with BIOS and disc.") << c.what;
  }

  // A failed install keeps the page.
  m->toolchain_needed = 1;
  m->toolchain_auto_download = true;
  m->toolchain_ensure_fn = FakeToolchain;
  g_fakes.gate.Close();
  // Failure with an empty message, so the model's default error is expected.
  g_fakes.answer = 0;
  launcher_model_start_ensure_toolchain(m.get());
  ASSERT_TRUE(Finish(m.get()));
  EXPECT_STREQ(m->setup_error_text, "Toolchain install failed.");
  EXPECT_STREQ(m->setup_info_text, "");
  EXPECT_FALSE(m->toolchain_installed);
  EXPECT_EQ(m->setup_step, 0);

  // Next is possible with a way to install; an update can be skipped.
  m->toolchain_auto_download = false;
  // No toolchain, no zip and no download: there is no way to install. From here each line changes
  // one condition of the same model, so the order of these checks matters.
  EXPECT_FALSE(launcher_model_can_advance_toolchain(m.get()));
  strcpy(m->toolchain_zip_path, "/dl/t.zip");
  EXPECT_TRUE(launcher_model_can_advance_toolchain(m.get()));
  m->toolchain_zip_path[0] = '\0';
  m->toolchain_installed = 1;
  EXPECT_TRUE(launcher_model_can_advance_toolchain(m.get()));
  m->toolchain_update_available = 1;
  // A pending update blocks the step even though a toolchain is installed, until the update is
  // skipped.
  EXPECT_FALSE(launcher_model_can_advance_toolchain(m.get()));
  launcher_model_skip_toolchain_update(m.get());
  EXPECT_TRUE(m->toolchain_update_skipped);
  EXPECT_TRUE(m->toolchain_step_done);
  EXPECT_STREQ(m->setup_info_text, "Keeping current toolchain \xE2\x80\x94 continue with BIOS and disc.");
  EXPECT_TRUE(launcher_model_can_advance_toolchain(m.get()));
  // Raised by hand to show that a running job blocks a step that was possible a moment ago.
  m->setup_job_running = 1;
  EXPECT_FALSE(launcher_model_can_advance_toolchain(m.get()));
  m->setup_job_running = 0;
}

TEST_F(SetupJobs, RegenBlockersInOrder) {
  m->uses_bios = 1;
  strcpy(m->settings.bios_path, "/bios/retail.bin");
  // A null blocker can also mean that there is nothing to regenerate, so
  // launcher_model_can_start_bios_regen must look at the need as well as at the blocker.
  EXPECT_EQ(launcher_model_setup_bios_regen_blocker(m.get()), nullptr);  // no rebuild needed
  EXPECT_FALSE(launcher_model_can_start_bios_regen(m.get()));
  m->bios_needs_rebuild = 1;
  EXPECT_TRUE(launcher_model_setup_needs_bios_regen(m.get()));

  const LauncherDiscEntry table[2] = {{0, nullptr, "/nowhere/one.cue"}, {0, nullptr, "/nowhere/two.cue"}};
  // The steps build on each other: each changes the model left by the one before and names the
  // first blocker that remains. A row inserted or moved alters the state of all rows after it.
  struct Step {
    std::function<void()> change;
    const char* blocker;
  } steps[] = {
      {[&] { m->setup_job_running = 1; }, "Wait for the current job to finish"},
      {[&] { m->setup_job_running = 0, m->bios_prepare_fn = FakeBios; }, nullptr},
      {[&] { m->bios_prepare_fn = nullptr; }, "Generate is unavailable (project/SDK not found)"},
      {[&] { m->prepare_disc_fn = FakePlainDisc; }, "Select a disc image first"},
      {[&] { launcher_model_set_rom(m.get(), "/nowhere/game.cue"); }, "Select a disc image first"},  // size "--"
      {[&] {
         // The game file now exists, but the set has two discs and the paths in the table do not,
         // so the missing discs become the blocker.
         m->discs = table;
         m->disc_count = 2;
         ChooseGame(m.get());
       },
       "Locate every disc of the set first"},
      {[&] {
         // Both slots may name the same existing file; that is enough to count as located. The
         // verdict is then set by hand: 0 and 3 are refused, 2 is accepted.
         strcpy(m->disc_paths[0], game_.c_str());
         strcpy(m->disc_paths[1], game_.c_str());
         m->disc_verdict = 0;
       },
       "Disc image not accepted"},
      {[&] { m->disc_verdict = 3; }, "Disc image not accepted"},
      {[&] { m->disc_verdict = 2; }, nullptr},
  };
  int i = 0;
  for (const Step& s : steps) {
    s.change();
    const char* blocker = launcher_model_setup_bios_regen_blocker(m.get());
    EXPECT_STREQ(blocker ? blocker : "(none)", s.blocker ? s.blocker : "(none)") << "step " << i;
    // The blocker text and the yes or no answer must agree at every step, because a rebuild is
    // needed throughout.
    EXPECT_EQ(launcher_model_can_start_bios_regen(m.get()), s.blocker == nullptr) << "step " << i;
    ++i;
  }
  m->setup_wizard_offered = 0;
  EXPECT_FALSE(launcher_model_setup_needs_bios_regen(m.get()));
  EXPECT_FALSE(launcher_model_can_start_bios_regen(m.get()));
}

TEST_F(SetupJobs, FinishNeedsEveryDisc) {
  const std::string one = temp_ / "one.cue", two = temp_ / "two.cue";
  WriteFileText(one, "1");
  WriteFileText(two, "2");
  const LauncherDiscEntry table[3] = {
      {0, nullptr, one.c_str()}, {0, nullptr, two.c_str()}, {0, nullptr, "/nowhere/three.cue"}};
  m->discs = table;
  m->disc_count = 3;
  m->setup_wizard_open = 1;
  launcher_model_set_rom(m.get(), one.c_str());
  // Two of three: one.cue and two.cue are on disk, the third path is not. Finishing must then
  // fail, leave the wizard open and write no file.
  ASSERT_EQ(launcher_model_discs_ready_count(m.get()), 2);
  EXPECT_FALSE(launcher_model_can_finish_setup(m.get()));
  EXPECT_FALSE(launcher_model_finish_setup(m.get()));
  EXPECT_TRUE(m->setup_wizard_open);
  EXPECT_FALSE(fs::exists("rom.cfg"));

  const std::string three = temp_ / "three.cue";
  WriteFileText(three, "3");
  // The index counts from 0, so 2 is the third disc.
  launcher_model_set_disc_path(m.get(), 2, three.c_str());
  strcpy(m->setup_info_text, "Located 1 more disc image(s).");
  EXPECT_TRUE(launcher_model_finish_setup(m.get()));
  EXPECT_FALSE(m->setup_wizard_open);
  EXPECT_STREQ(m->setup_info_text, "");
  // rom.cfg holds the chosen game file, disc.cfg one line per disc in set order. Both are found by
  // relative name because SetUp changed the working directory.
  EXPECT_EQ(ReadFileText("rom.cfg"), one + "\n");
  EXPECT_EQ(ReadFileText("disc.cfg"), one + "\n" + two + "\n" + three + "\n");

  // The other conditions, one at a time.
  struct Case {
    const char* what;
    std::function<void(LauncherModel*)> change;
  } cases[] = {
      {"job running", [](LauncherModel* x) { x->setup_job_running = 1; }},
      {"BIOS not usable", [](LauncherModel* x) { x->uses_bios = 1, x->bios_ok = 0; }},
      {"build not done", [](LauncherModel* x) { x->build_step_required = 1; }},
      {"disc refused", [](LauncherModel* x) { x->disc_verdict = 3; }},
      {"tracks refused for online play", [](LauncherModel* x) { x->netplay_offered = 1; }},
  };
  for (const Case& c : cases) {
    auto x = Model();
    ChooseGame(x.get());
    // Shows that the unchanged model could finish, so the refusal below is due to the single
    // change of this case.
    ASSERT_TRUE(launcher_model_can_finish_setup(x.get())) << c.what;
    c.change(x.get());
    EXPECT_FALSE(launcher_model_can_finish_setup(x.get())) << c.what;
  }
}

// A retail BIOS that needs a rebuild, confirmed outside the wizard.
class BiosSwitch : public SetupJobs {
 protected:
  // Static so that it fits a plain function pointer. It judges by the path alone: retail.bin needs
  // a rebuild, old.bin does not, and both are reported as usable.
  static int NeedsRebuild(const char* bios, LauncherBiosProbe* out) {
    out->ok = 1;
    out->needs_rebuild = strstr(bios, "retail") != nullptr;
    return 1;
  }
  // The old BIOS is set and its status refreshed before the new one is requested, so the model has
  // a working BIOS to return to. The request then opens the confirmation instead of switching at
  // once. The function returns void because ASSERT_TRUE needs that.
  void Arrange(LauncherModel* x) {
    x->uses_bios = 1;
    x->bios_probe_simple = NeedsRebuild;
    strcpy(x->settings.bios_path, old_bios_.c_str());
    launcher_model_refresh_bios_status(x);
    ChooseGame(x);
    launcher_model_request_bios_path(x, retail_.c_str());
    ASSERT_TRUE(x->bios_confirm_open);
  }
  std::string old_bios_ = temp_ / "old.bin", retail_ = temp_ / "retail.bin";
};

TEST_F(BiosSwitch, AcceptedWithoutAJobRollsBackAndReopensTheWizard) {
  WriteFileText(retail_, "r");
  Arrange(m.get());
  // This model has no job callbacks, so accepting cannot start a regeneration. The switch is
  // undone completely: old path, no candidate, no kept previous path. The wizard opens on step 1
  // instead.
  launcher_model_bios_confirm_accept(m.get());
  EXPECT_FALSE(m->bios_confirm_open);
  EXPECT_FALSE(m->setup_job_running);
  EXPECT_STREQ(m->settings.bios_path, old_bios_.c_str());
  EXPECT_FALSE(m->bios_previous_kept);
  EXPECT_STREQ(m->bios_candidate_path, "");
  EXPECT_FALSE(m->bios_needs_rebuild);
  EXPECT_TRUE(m->setup_wizard_open);
  EXPECT_EQ(m->setup_step, 1);

  // Without a wizard it only rolls back.
  auto x = Model();
  x->setup_wizard_offered = 0;
  Arrange(x.get());
  launcher_model_bios_confirm_accept(x.get());
  EXPECT_STREQ(x->settings.bios_path, old_bios_.c_str());
  EXPECT_FALSE(x->setup_wizard_open);

  // "Generate" of the play prompt follows the same path.
  auto p = Model();
  Arrange(p.get());
  // Cancelling closes the first confirmation, so that the play prompt is what leads to the
  // regeneration here.
  launcher_model_bios_confirm_cancel(p.get());
  launcher_model_bios_play_prompt(p.get());
  launcher_model_bios_play_generate(p.get());
  EXPECT_FALSE(p->bios_play_prompt_open);
  EXPECT_TRUE(p->setup_wizard_open);
}

TEST_F(BiosSwitch, ASwitchWaitsForItsJob) {
  WriteFileText(retail_, "r");
  struct Case {
    // Success keeps the new BIOS and leaves the wizard closed; failure restores the old one and
    // opens the wizard. build_step_required is set in both rows, so the answer alone makes the
    // difference.
    int answer;
    const char* bios_after;
    bool wizard_after;
  } cases[] = {{1, "retail", false}, {0, "old", true}};
  for (const Case& c : cases) {
    auto x = Model();
    // Regenerating for the new BIOS runs through the disc preparation job, so this callback is
    // enough for the switch to start one.
    x->prepare_disc_fn = FakePlainDisc;
    x->build_step_required = 1;
    Arrange(x.get());
    g_fakes.gate.Close();
    g_fakes.answer = c.answer;
    g_fakes.result = game_;
    launcher_model_bios_confirm_accept(x.get());
    ASSERT_TRUE(x->setup_job_running);
    EXPECT_FALSE(x->setup_wizard_open);
    EXPECT_STREQ(x->settings.bios_path, retail_.c_str());  // tentative
    EXPECT_TRUE(x->bios_previous_kept);
    ASSERT_TRUE(Finish(x.get()));
    const std::string& expected = std::string(c.bios_after) == "retail" ? retail_ : old_bios_;
    EXPECT_STREQ(x->settings.bios_path, expected.c_str()) << c.answer;
    EXPECT_FALSE(x->bios_previous_kept) << c.answer;
    EXPECT_EQ(bool(x->setup_wizard_open), c.wizard_after) << c.answer;
    // The file must name the BIOS that holds after the job, so the tentative path may not remain
    // there after a failure.
    EXPECT_EQ(ReadFileText("bios.cfg"), expected + "\n") << c.answer;
  }
}

TEST_F(SetupJobs, DiscPreparedThenRebuilt) {
  const std::string prepared = temp_ / "prepared.cue";
  WriteFileText(prepared, "prepared");
  m->prepare_disc_progress_fn = FakeDisc;
  m->rebuild_fn = FakeRebuild;
  m->rebuild_after_prepare = 1;
  g_fakes.result = prepared;
  launcher_model_start_prepare_disc(m.get(), game_.c_str());
  EXPECT_STREQ(m->rom_path, game_.c_str());
  // Left open for both jobs: the rebuild is started when the first result is applied and passes
  // the gate without stopping.
  g_fakes.gate.Open();
  // Waits for the second job by name, since the end of the first one alone would not show that a
  // rebuild followed.
  ASSERT_TRUE(PollUntil(m.get(), [&] { return g_fakes.called == "rebuild" && !m->setup_job_running; }));
  EXPECT_STREQ(m->rom_path, prepared.c_str());
  // The rebuild works on the prepared file, not on the file the user chose. This needs the new
  // path to be applied before the second job starts.
  EXPECT_EQ(g_fakes.input, prepared);
  EXPECT_TRUE(m->setup_complete);
  // Without restart_after_build the text does not announce a restart.
  EXPECT_STREQ(m->setup_info_text, "Build complete.");
}

// A launcher window closed while its job ran: the next run's model cannot
// start a job until the old worker ends, and never sees its result.
TEST_F(SetupJobs, AJobOfAClosedRunStaysItsOwn) {
  m->rebuild_fn = FakeRebuild;
  m->restart_after_build = 1;
  ChooseGame(m.get());
  launcher_model_start_rebuild(m.get());
  ASSERT_TRUE(m->setup_job_running);
  // The worker is held at the gate, so it is certain to outlive its model. It may therefore write
  // only to memory that does not belong to the model.
  m.reset();  // the window closed

  auto next = Model();
  next->rebuild_fn = FakeRebuild;
  ChooseGame(next.get());
  launcher_model_start_rebuild(next.get());
  // One worker serves the whole process, so another model's job blocks this start too, and the
  // refusal is shown as an error text.
  EXPECT_FALSE(next->setup_job_running);
  EXPECT_STREQ(next->setup_error_text, "Wait for the current job to finish");

  g_fakes.gate.Open();
  // The old worker ends without any model polling for it; its result is still waiting when the new
  // model polls next.
  WaitForIdleWorker();
  launcher_model_poll_prepare_disc(next.get());
  EXPECT_EQ(next->close_request, kCloseNone);
  EXPECT_STREQ(next->relaunch_exe, "");

  // Even a model that claims a running job does not get it.
  next->setup_job_running = 1;
  launcher_model_poll_prepare_disc(next.get());
  EXPECT_EQ(next->close_request, kCloseNone);
  next->setup_job_running = 0;

  // Now it may start its own.
  g_fakes.gate.Close();
  // The old worker is gone and the flag is cleared, so this start succeeds and also removes the
  // earlier error text.
  launcher_model_start_rebuild(next.get());
  ASSERT_TRUE(next->setup_job_running);
  EXPECT_STREQ(next->setup_error_text, "");
  ASSERT_TRUE(Finish(next.get()));
  // The same path that had to stay out of this model above now arrives, because this time the job
  // is its own.
  EXPECT_STREQ(next->relaunch_exe, "/out/result");
}

// The model's start on a configuration with the wizard: its flow's flags and
// jobs, the first page, whether the wizard opens, the BIOS status.
TEST_F(SetupJobs, InitPreparesTheWizard) {
  LauncherConfig c{};
  c.title = "Saga";
  c.platform_name = "PLAYSTATION";
  c.uses_bios = 1;
  c.setup_wizard = 1;
  c.toolchain_required = 1;
  c.build_step_required = 1;
  c.toolchain_probe = FakeToolchainProbe;
  c.rebuild = FakeRebuild;
  auto x = std::make_unique<LauncherModel>();
  // No game file is given and the probe answers 0, so the wizard has to open on the toolchain
  // page.
  launcher_model_init(x.get(), nullptr, &c, nullptr);
  EXPECT_TRUE(x->setup_wizard_open);
  EXPECT_EQ(x->setup_step, 0);
  EXPECT_FALSE(x->toolchain_step_done);
  EXPECT_FALSE(x->toolchain_installed);
  EXPECT_TRUE(x->toolchain_auto_download);
  EXPECT_EQ(x->rebuild_fn, FakeRebuild);
  EXPECT_EQ(x->job_fraction, -1.0f);
  // No BIOS file is chosen here, and the status still counts as usable because OpenBIOS takes its
  // place.
  EXPECT_TRUE(x->bios_ok);
  EXPECT_STREQ(x->bios_status_text, "Using OpenBIOS.");

  // A readable game file and a toolchain already there.
  g_probe_answer = 1;
  // The same model is initialised again, so the results of the first call must be replaced. The
  // probe is asked during this call, which is why its answer is set before it.
  launcher_model_init(x.get(), nullptr, &c, game_.c_str());
  EXPECT_FALSE(x->setup_wizard_open);
  EXPECT_TRUE(x->toolchain_installed);

  // Without the wizard its flags and jobs are not taken.
  c.setup_wizard = 0;
  // The toolchain, build step and rebuild entries are still set in the configuration; clearing
  // setup_wizard alone makes the model ignore them. With no rebuild callback, the start below does
  // nothing.
  launcher_model_init(x.get(), nullptr, &c, nullptr);
  EXPECT_FALSE(x->setup_wizard_open);
  EXPECT_FALSE(x->toolchain_needed);
  EXPECT_FALSE(x->build_step_required);
  EXPECT_EQ(x->rebuild_fn, nullptr);
  launcher_model_start_rebuild(x.get());
  EXPECT_FALSE(x->setup_job_running);
}

}  // namespace
