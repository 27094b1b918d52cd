// The launch-commit record with a fake mod provider: background preparation,
// Play, the worker's error texts and the job's states.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "launcher/shell/commit.h"
#include "tests/launcher/model_fixture.h"

namespace {

// Selects what a fake callback throws: an exception with text, one with an empty text, a plain
// int, or nothing. The launcher is expected to turn each kind into its own message, so the tests
// need them apart.
enum class Raise { kNone, kWithText, kEmptyText, kBare };

// Its what() gives an empty string instead of null, which drives the fallback to "The mod
// operation failed."
struct EmptyWhat : std::exception {
  const char* what() const noexcept override { return ""; }
};

// Returns normally for kNone alone, so the return statement after a call to it is reached just
// when no throw was asked for. The text matters only to kWithText.
void raise(Raise how, const char* text) {
  switch (how) {
    case Raise::kWithText:
      throw std::runtime_error(text);
    case Raise::kEmptyText:
      throw EmptyWhat();
    case Raise::kBare:
      // An int does not derive from std::exception, so a handler for that type cannot catch it and
      // there is no what() to read. The tests expect a separate "raised an exception" text for
      // this case.
      throw 7;
    case Raise::kNone:
      break;
  }
}

// A mod provider whose answers the test sets; it counts its calls. A held
// commit waits until the test releases it.
struct FakeMods {
  // The launcher is handed a pointer to this table, and the table points back at the object
  // through `user`. The fake must therefore outlive any record or model that uses it.
  RecompLauncherCModProvider table{};
  int prepare_result = 0;
  Raise prepare_raise = Raise::kNone;
  // One entry for each call of `prepare`, including calls that then throw, because the path is
  // stored before raise() runs.
  std::vector<std::string> prepared;
  uint64_t generation = 1;
  Raise generation_raise = Raise::kNone;
  int commit_result = 1;
  Raise commit_raise = Raise::kNone;
  // Atomic because the commit may run on the worker thread while the test thread reads the count.
  std::atomic<int> commits{0};
  // A plain string written by the thread that commits. Read it after the job has been joined.
  std::string committed_path;
  std::string error_text = "mod error";
  // Read by the commit without the lock, so set it before the job is started.
  bool hold = false;
  std::mutex lock;
  std::condition_variable wake;
  // `entered` and `released` are guarded by `lock`. Neither is set back, so after one Release() a
  // further commit on the same fake passes straight through.
  bool entered = false;
  bool released = false;

  FakeMods() {
    // The callbacks are lambdas without captures, as they must convert to plain function pointers.
    // `user` is their one way back to this object.
    table.user = this;
    table.prepare_in_background = 1;
    table.prepare = [](void* u, const char* path) {
      auto* f = static_cast<FakeMods*>(u);
      f->prepared.emplace_back(path);
      raise(f->prepare_raise, "prepare broke");
      return f->prepare_result;
    };
    table.generation = [](void* u) {
      auto* f = static_cast<FakeMods*>(u);
      raise(f->generation_raise, "generation broke");
      return f->generation;
    };
    table.commit = [](void* u, const char* path) {
      auto* f = static_cast<FakeMods*>(u);
      // Counted before the hold and before any throw, so the number means commits begun, not
      // commits that succeeded.
      f->commits++;
      f->committed_path = path;
      if (f->hold) {
        std::unique_lock<std::mutex> g(f->lock);
        f->entered = true;
        f->wake.notify_all();
        // Waiting gives the lock up, which lets WaitEntered() and Release() take it while the
        // commit is held. The predicate also covers a release that came before the wait.
        f->wake.wait(g, [f] { return f->released; });
      }
      raise(f->commit_raise, "commit broke");
      return f->commit_result;
    };
    // The pointer refers to the buffer of error_text and is good until that string changes.
    table.error = [](void* u) { return static_cast<FakeMods*>(u)->error_text.c_str(); };
  }
  // Blocks until a held commit is inside the callback, which proves that the worker is running. It
  // needs `hold`, since without it `entered` is not set and the wait would not end.
  void WaitEntered() {
    std::unique_lock<std::mutex> g(lock);
    wake.wait(g, [this] { return entered; });
  }
  // The flag changes under the lock, so the wake-up cannot fall between the commit's check of the
  // flag and its sleep.
  void Release() {
    std::lock_guard<std::mutex> g(lock);
    released = true;
    wake.notify_all();
  }
};

// Spins until the worker sets `done`, with no time limit, so a job must have been started first.
// It does not join: the record stays busy until launcher_commit_finish() takes the result.
void WaitDone(LauncherModPreparation& rec) {
  while (!rec.done.load()) std::this_thread::yield();
}

// Starts the armed job, waits for the worker and lets the loop take the result.
bool RunArmed(LauncherModPreparation& rec, LauncherModel* m) {
  // The second argument says whether the window is closing; here it is not, so `close_after` plays
  // no part.
  launcher_commit_start_pending(&rec, false);
  WaitDone(rec);
  // Passes on whether the loop should close because of a close asked for during the job. A launch
  // after a good commit is signalled through close_request instead, with false returned.
  return launcher_commit_finish(&rec, m);
}

class Commit : public testing::Test {
 protected:
  // The status starts as "stale" so that a test can tell a status that was cleared from one that
  // was empty all along.
  void SetUp() override {
    m->mod_provider = &mods.table;
    SelectVerifiedRom(m.get());
    strcpy(m->mod_status, "stale");
  }
  // Note the order: this helper takes idle first, while the launcher's function takes closing
  // before idle.
  void Step(bool idle = true, bool closing = false) { launcher_commit_background_step(&rec, m.get(), closing, idle); }

  FakeMods mods;
  std::unique_ptr<LauncherModel> m = MakeModel();
  // Declared last and so destroyed first. Its destructor joins an attached thread, which may still
  // be using `mods`, so the fake has to be there until then.
  LauncherModPreparation rec;
};

TEST_F(Commit, BackgroundPreparationFollowsPrepareResult) {
  // Ready at once: nothing to run, the status is cleared.
  mods.prepare_result = 1;
  // prepare answers 1 for ready, 0 for a commit still needed and a negative number for failure.
  Step();
  EXPECT_EQ(mods.prepared, std::vector<std::string>{"/games/cyclovane.sfc"});
  EXPECT_FALSE(rec.busy);
  EXPECT_STREQ(m->mod_status, "");

  // A commit is needed: a job is armed without launching afterwards; once it
  // ran, the launcher stays open.
  mods.generation = 2;
  mods.prepare_result = 0;
  Step();
  EXPECT_TRUE(rec.busy);
  EXPECT_TRUE(rec.start_requested);
  // The flag decides what finishing does: with it unset, a good commit leaves close_request at
  // kCloseNone.
  EXPECT_FALSE(rec.launch_after);
  Step();  // nothing more while the job is busy
  EXPECT_EQ(mods.prepared.size(), 2u);
  EXPECT_FALSE(RunArmed(rec, m.get()));
  EXPECT_EQ(mods.commits, 1);
  EXPECT_EQ(mods.committed_path, "/games/cyclovane.sfc");
  EXPECT_FALSE(rec.busy);
  EXPECT_EQ(m->close_request, kCloseNone);
  EXPECT_EQ(m->view, kViewDashboard);
}

// Each row spoils one condition of an otherwise ready model, so a preparation that still ran would
// point at the condition that was ignored.
TEST_F(Commit, BackgroundPreparationOffOrNotIdleDoesNothing) {
  struct Case {
    const char* name;
    void (*setup)(LauncherModel*, FakeMods&);
    bool idle;
    bool closing;
  };
  const Case cases[] = {
      {"flag off", [](LauncherModel*, FakeMods& f) { f.table.prepare_in_background = 0; }, true, false},
      {"widget active", [](LauncherModel*, FakeMods&) {}, false, false},
      {"window closing", [](LauncherModel*, FakeMods&) {}, true, true},
      {"in game", [](LauncherModel* m, FakeMods&) { m->in_game = 1; }, true, false},
      {"close requested", [](LauncherModel* m, FakeMods&) { m->close_request = kClosePlay; }, true, false},
      {"online view", [](LauncherModel* m, FakeMods&) { m->view = kViewLobby; }, true, false},
      {"setup job", [](LauncherModel* m, FakeMods&) { m->setup_job_running = 1; }, true, false},
      {"unverified", [](LauncherModel* m, FakeMods&) { m->crc_ok = 0; }, true, false},
      {"no generation", [](LauncherModel*, FakeMods& f) { f.table.generation = nullptr; }, true, false},
      {"no provider", [](LauncherModel* m, FakeMods&) { m->mod_provider = nullptr; }, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh per row, because some rows change the table and the change must not carry over to the
    // next one.
    FakeMods fake;
    auto model = MakeModel();
    model->mod_provider = &fake.table;
    // Together with the ROM path this makes the model ready for preparation. The row's setup runs
    // afterwards so that it can undo one part.
    model->rom_selected = model->check_crc32 = model->crc_ok = 1;
    strcpy(model->rom_path, "/games/cyclovane.sfc");
    c.setup(model.get(), fake);
    LauncherModPreparation record;
    launcher_commit_background_step(&record, model.get(), c.closing, c.idle);
    EXPECT_TRUE(fake.prepared.empty());
    EXPECT_FALSE(record.busy);
  }
}

// The record remembers the generation and the path it last asked about. Two steps at generation 1
// make one call, generation 9 makes the second and another path the third, with the generation
// still at 9.
TEST_F(Commit, PreparesAgainOnlyForANewGenerationOrGame) {
  mods.prepare_result = 1;
  Step();
  Step();
  EXPECT_EQ(mods.prepared.size(), 1u);
  mods.generation = 9;
  Step();
  EXPECT_EQ(mods.prepared.size(), 2u);
  strcpy(m->rom_path, "/games/other.sfc");
  Step();
  EXPECT_EQ(mods.prepared.size(), 3u);
  EXPECT_EQ(mods.prepared.back(), "/games/other.sfc");
}

// After a failure the remembered pair is not enough to start again: a new generation alone is
// ignored until Play clears prepare_failed.
TEST_F(Commit, FailedPreparationWaitsForPlayOrAnotherGame) {
  mods.prepare_result = -1;
  mods.error_text = "manifest of road_pack is broken";
  Step();
  EXPECT_STREQ(m->mod_status, "manifest of road_pack is broken");
  EXPECT_EQ(m->view, kViewMods);
  EXPECT_TRUE(rec.prepare_failed);

  // Not again for this game, even after the selection changed.
  mods.generation = 5;
  Step();
  EXPECT_EQ(mods.prepared.size(), 1u);

  // Play clears the failure and asks again, with the launch afterwards.
  mods.prepare_result = 1;
  // Play returns 1 when the launch may go ahead now. prepare answers 1 here, so no job is armed
  // and close_request is set at once.
  EXPECT_EQ(launcher_commit_play(&rec, m.get()), 1);
  EXPECT_EQ(mods.prepared.size(), 2u);
  EXPECT_EQ(m->close_request, kClosePlay);
  EXPECT_STREQ(m->mod_status, "");
}

// A throw from either callback counts as a failed preparation, just like a negative result, and
// opens the mods page.
TEST_F(Commit, FailureTextsOfPrepareAndGeneration) {
  struct Case {
    const char* name;
    Raise prepare;
    Raise generation;
    const char* error;
    const char* expected;
  };
  const Case cases[] = {
      {"prepare raises", Raise::kWithText, Raise::kNone, "x", "prepare broke"},
      {"prepare raises empty", Raise::kEmptyText, Raise::kNone, "x", "The mod operation failed."},
      {"prepare raises bare", Raise::kBare, Raise::kNone, "x", "The mod preparation callback raised an exception."},
      {"prepare fails, empty error", Raise::kNone, Raise::kNone, "", "The mod operation failed."},
      {"generation raises", Raise::kNone, Raise::kWithText, "x", "generation broke"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeMods fake;
    // Reached only by the row in which nothing throws, since in the others the exception leaves
    // before the result is returned.
    fake.prepare_result = -1;
    fake.prepare_raise = c.prepare;
    fake.generation_raise = c.generation;
    // "x" differs from the expected texts, so a message taken from the error entry instead of the
    // exception would show.
    fake.error_text = c.error;
    auto model = MakeModel();
    model->mod_provider = &fake.table;
    model->rom_selected = model->check_crc32 = model->crc_ok = 1;
    strcpy(model->rom_path, "/games/cyclovane.sfc");
    LauncherModPreparation record;
    launcher_commit_background_step(&record, model.get(), false, true);
    EXPECT_STREQ(model->mod_status, c.expected);
    EXPECT_EQ(model->view, kViewMods);
    EXPECT_TRUE(record.prepare_failed);
    EXPECT_FALSE(record.busy);
  }
}

// Follows a failure from the worker through job_error to mod_status. The worker has to catch the
// exception itself, because one that escapes a std::thread ends the process.
TEST_F(Commit, WorkerErrorTextsReachTheModsPage) {
  struct Case {
    const char* name;
    int result;
    Raise raise;
    const char* error;  // null: the provider has no error entry
    const char* expected;
  };
  // The raising rows carry result 1, but the throw comes first and that success is not returned.
  // What counts for them is the exception.
  const Case cases[] = {
      {"commit fails", 0, Raise::kNone, "ROM is write-protected", "ROM is write-protected"},
      {"empty error text", 0, Raise::kNone, "", "The mod operation failed."},
      {"no error entry", 0, Raise::kNone, nullptr, "The mod operation failed."},
      {"raises with text", 1, Raise::kWithText, "x", "commit broke"},
      {"raises with empty text", 1, Raise::kEmptyText, "x", "The mod operation failed."},
      {"raises without text", 1, Raise::kBare, "x", "The mod operation raised an exception."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeMods fake;
    fake.commit_result = c.result;
    fake.commit_raise = c.raise;
    // A std::string cannot be assigned from a null pointer, so null is expressed by removing the
    // table entry instead.
    if (c.error) fake.error_text = c.error;
    else fake.table.error = nullptr;
    auto model = MakeModel();
    model->mod_provider = &fake.table;
    strcpy(model->rom_path, "/games/cyclovane.sfc");
    LauncherModPreparation record;
    // prepare_result is still 0, meaning a commit is needed, so Play arms a job and returns 2
    // instead of launching.
    EXPECT_EQ(launcher_commit_play(&record, model.get()), 2);
    EXPECT_TRUE(record.launch_after);
    EXPECT_FALSE(RunArmed(record, model.get()));
    EXPECT_FALSE(record.succeeded);
    EXPECT_EQ(record.job_error, c.expected);
    EXPECT_STREQ(model->mod_status, c.expected);
    EXPECT_EQ(model->view, kViewMods);
    // launch_after was set, yet a failed commit must not start the game.
    EXPECT_EQ(model->close_request, kCloseNone);

    // The same texts from a commit on the calling thread.
    std::string why;
    // The error entry and the exceptions are handled as in the worker: 0 is returned, the text
    // lands in `why` and nothing is thrown to the caller.
    EXPECT_EQ(launcher_commit_now(&fake.table, "/games/cyclovane.sfc", why), 0);
    EXPECT_EQ(why, c.expected);
  }

  // Nothing to commit counts as done.
  std::string why;
  EXPECT_EQ(launcher_commit_now(nullptr, "/games/cyclovane.sfc", why), 1);
  RecompLauncherCModProvider no_commit{};
  // With no commit entry the path is not needed either, so null is accepted.
  EXPECT_EQ(launcher_commit_now(&no_commit, nullptr, why), 1);
  EXPECT_EQ(why, "");
}

// Walks one job through its states: armed (busy and start_requested), running (thread attached),
// done (still busy) and idle after the join.
TEST_F(Commit, JobStatesAndTheJoin) {
  mods.hold = true;
  EXPECT_EQ(launcher_commit_play(&rec, m.get()), 2);  // armed
  EXPECT_TRUE(rec.busy && rec.start_requested);
  // Arming only fills in the record; the thread begins with launcher_commit_start_pending().
  EXPECT_FALSE(rec.thread.joinable());

  launcher_commit_start_pending(&rec, false);  // running
  EXPECT_FALSE(rec.start_requested);
  // From here until Release() the job is certain to be running, so the checks between them do not
  // depend on timing.
  mods.WaitEntered();
  EXPECT_TRUE(rec.thread.joinable());
  // Finishing must return at once while the job runs. If it joined here the test would hang,
  // because the release comes later on this same thread.
  EXPECT_FALSE(launcher_commit_finish(&rec, m.get()));
  EXPECT_TRUE(rec.busy);
  // Arming is refused while the job is busy, and so is a second Play.
  EXPECT_EQ(rec.request(&mods.table, "/other.sfc", false), 3);
  // The refused request must leave the path alone, as the running job was armed with it.
  EXPECT_EQ(rec.job_path, "/games/cyclovane.sfc");
  EXPECT_EQ(launcher_commit_play(&rec, m.get()), 0);

  mods.Release();
  WaitDone(rec);  // done
  // `done` comes from the worker, while `busy` is cleared by the finishing call. In between, the
  // result waits to be taken.
  EXPECT_TRUE(rec.busy);
  EXPECT_FALSE(launcher_commit_finish(&rec, m.get()));  // joined: idle
  EXPECT_FALSE(rec.busy);
  EXPECT_FALSE(rec.thread.joinable());
  EXPECT_TRUE(rec.succeeded);
  EXPECT_EQ(m->close_request, kClosePlay);
  EXPECT_STREQ(m->mod_status, "");
  EXPECT_EQ(mods.commits, 1);
}

// A close during the job does not cancel the commit. The job runs to its end, and then
// launcher_commit_finish() returns true so that the loop can close.
TEST_F(Commit, ClosingDuringAJobClosesWhenItEnds) {
  mods.commit_result = 0;
  EXPECT_EQ(launcher_commit_play(&rec, m.get()), 2);
  launcher_commit_start_pending(&rec, true);
  EXPECT_TRUE(rec.close_after);
  WaitDone(rec);
  EXPECT_TRUE(launcher_commit_finish(&rec, m.get()));
  // The loop's close handling decides; the failure is not reported here.
  EXPECT_EQ(m->close_request, kCloseNone);
  EXPECT_EQ(m->view, kViewDashboard);
}

// The record's destructor must join the worker, since destroying a joinable std::thread ends the
// process. It also withdraws the registered pointer, so launcher_launch_commit() gives null
// afterwards.
TEST_F(Commit, RecordGoneWithAThreadAttachedJoinsIt) {
  FakeMods fake;
  fake.hold = true;
  m->mod_provider = &fake.table;
  {
    LauncherModPreparation record;
    launcher_set_launch_commit(&record);
    EXPECT_EQ(launcher_launch_commit(), &record);
    ASSERT_EQ(launcher_commit_play(&record, m.get()), 2);
    launcher_commit_start_pending(&record, false);
    fake.WaitEntered();
    // Must come before the scope ends: the join in the destructor would otherwise wait forever for
    // a commit that is still held.
    fake.Release();
  }
  EXPECT_EQ(launcher_launch_commit(), nullptr);
  EXPECT_EQ(fake.commits, 1);
}

TEST_F(Commit, PlayPaths) {
  // Without a provider, or without its commit: launch at once.
  m->mod_provider = nullptr;
  EXPECT_EQ(launcher_commit_play(&rec, m.get()), 1);
  EXPECT_EQ(m->close_request, kClosePlay);
  EXPECT_STREQ(m->mod_status, "");

  // In game the commit runs on the spot, without preparing.
  auto in_game = MakeModel();
  in_game->in_game = 1;
  in_game->mod_provider = &mods.table;
  strcpy(in_game->rom_path, "/games/cyclovane.sfc");
  // prepare_in_background is still 1 here, so it is in_game that makes Play commit on the calling
  // thread and leave `rec` idle.
  EXPECT_EQ(launcher_commit_play(&rec, in_game.get()), 1);
  EXPECT_EQ(mods.commits, 1);
  EXPECT_TRUE(mods.prepared.empty());
  EXPECT_FALSE(rec.busy);

  // Without background preparation a failed commit is reported on view 4.
  auto plain = MakeModel();
  // These changes to the shared fake last for the rest of the test, so the Play without a record
  // below meets the same failing commit.
  mods.table.prepare_in_background = 0;
  mods.commit_result = 0;
  mods.error_text = "no room on disk";
  plain->mod_provider = &mods.table;
  // 3 means that the commit ran on the spot and failed, unlike 2, where the outcome is still to
  // come.
  EXPECT_EQ(launcher_commit_play(&rec, plain.get()), 3);
  EXPECT_STREQ(plain->mod_status, "no room on disk");
  EXPECT_EQ(plain->view, kViewMods);
  EXPECT_EQ(plain->close_request, kCloseNone);

  // Without a record: the same commit, the view kept.
  auto bare = MakeModel();
  bare->mod_provider = &mods.table;
  EXPECT_EQ(launcher_commit_play(nullptr, bare.get()), 3);
  EXPECT_STREQ(bare->mod_status, "no room on disk");
  EXPECT_EQ(bare->view, kViewDashboard);
  mods.commit_result = 1;
  EXPECT_EQ(launcher_commit_play(nullptr, bare.get()), 1);
  EXPECT_EQ(bare->close_request, kClosePlay);
}

TEST_F(Commit, PlayArmsDirectlyWithoutPrepareOrGeneration) {
  // With nothing to ask whether a commit is needed, Play assumes that one is and arms the job.
  mods.table.prepare = nullptr;
  EXPECT_EQ(launcher_commit_play(&rec, m.get()), 2);
  EXPECT_TRUE(rec.launch_after);
  EXPECT_FALSE(RunArmed(rec, m.get()));
  EXPECT_EQ(m->close_request, kClosePlay);
  EXPECT_STREQ(m->mod_status, "");
}

// Without a generation Play observes nothing but still asks `prepare`.
TEST_F(Commit, PlayWithoutGenerationStillPrepares) {
  mods.table.generation = nullptr;
  mods.prepare_result = 1;
  EXPECT_EQ(launcher_commit_play(&rec, m.get()), 1);
  EXPECT_EQ(mods.prepared.size(), 1u);
  EXPECT_EQ(mods.commits, 0);
  // Observing needs a generation number to remember, so the record stays without one although
  // prepare was called.
  EXPECT_FALSE(rec.observed);
  EXPECT_EQ(m->close_request, kClosePlay);

  // The first Play left kClosePlay behind. Without this reset the last check would pass even if
  // the job asked for no launch.
  m->close_request = kCloseNone;
  mods.prepare_result = 0;
  EXPECT_EQ(launcher_commit_play(&rec, m.get()), 2);
  EXPECT_FALSE(RunArmed(rec, m.get()));
  EXPECT_EQ(mods.commits, 1);
  EXPECT_EQ(m->close_request, kClosePlay);
}

TEST(CommitRecord, CopyErrorAndObserve) {
  LauncherModPreparation rec;
  rec.copy_error(nullptr);
  EXPECT_EQ(rec.prepare_error, "The mod operation failed.");
  rec.copy_error("");
  EXPECT_EQ(rec.prepare_error, "The mod operation failed.");
  // A text of 2000 characters is cut to its first 1023. The temporary string lives until the end
  // of the statement, so its pointer is good during the call.
  rec.copy_error(std::string(2000, 'e').c_str());
  EXPECT_EQ(rec.prepare_error, std::string(1023, 'e'));

  rec.prepare_failed = true;
  FakeMods fake;
  // The generation is taken from the argument, 42, and not from the table, whose fake would say 1.
  // A null path is kept as an empty string, and a new observation clears the earlier failure.
  EXPECT_TRUE(rec.observe(&fake.table, nullptr, 42));
  EXPECT_TRUE(rec.observed);
  EXPECT_FALSE(rec.prepare_failed);
  EXPECT_EQ(rec.observed_path, "");
  EXPECT_EQ(rec.observed_generation, 42u);
}

TEST(CommitRecord, LongErrorsAreCutForTheStatusLine) {
  auto m = MakeModel();
  LauncherModPreparation rec;
  rec.job_error = std::string(600, 'j');
  launcher_commit_report(&rec, m.get());
  EXPECT_EQ(std::string(m->mod_status), std::string(255, 'j'));
  EXPECT_EQ(m->view, kViewMods);
  // job_error still holds its 600 letters, so this shows that prepare_error is preferred when both
  // are set. Above, with prepare_error empty, job_error was shown, cut to 255 characters.
  rec.prepare_error = "first";
  launcher_commit_report(&rec, m.get());
  EXPECT_STREQ(m->mod_status, "first");
}

// A refused Play names the first listed feature with a finding (package,
// version, feature, first finding) and shows it selected on the features
// page; a concealed feature is passed over, and without findings the text
// stands alone.
TEST_F(Commit, ARefusalNamesTheFirstFeatureWithAFinding) {
  struct Listed {
    const char* package;
    const char* feature;
    bool hidden;
    const char* finding;  // null: none
  };
  // Static so that the lambdas below can read it without a capture, which would keep them from
  // converting to function pointers.
  static std::vector<Listed> s_features;
  const struct Case {
    const char* name;
    std::vector<Listed> features;
    const char* expected;
    int selected;  // -1: the selection and page left alone
  } cases[] = {
      {"second feature flagged",
       {{"a.pack", "clean", false, nullptr}, {"b.pack", "road", false, "Two enabled features claim the same trusted plugin."}},
       "refused B Pack 2.0.0 / Road: Two enabled features claim the same trusted plugin.", 1},
      {"a concealed feature passed over",
       {{"a.pack", "secret", true, "hidden finding"}, {"b.pack", "road", false, "This feature does not support the selected stock ROM."}},
       "refused B Pack 2.0.0 / Road: This feature does not support the selected stock ROM.", 1},
      {"no findings", {{"a.pack", "clean", false, nullptr}}, "refused", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s_features = c.features;
    FakeMods fake;
    // Makes Play commit at once on this thread, so the refusal and its text are there when the
    // call returns 3.
    fake.table.prepare_in_background = 0;
    fake.commit_result = 0;
    fake.error_text = "refused";
    // Without this flag the provider would not be asking for hidden features to be concealed, and
    // the second row depends on that.
    fake.table.conceal_hidden_features = 1;
    fake.table.feature_count = [](void*) { return int(s_features.size()); };
    fake.table.feature_get = [](void*, int index, RecompLauncherCModFeature* out) {
      if (index < 0 || index >= int(s_features.size())) return 0;
      const Listed& l = s_features[size_t(index)];
      std::memset(out, 0, sizeof *out);
      snprintf(out->id, sizeof out->id, "%s", l.feature);
      snprintf(out->package_id, sizeof out->package_id, "%s", l.package);
      // The first letter of the package id picks the display name and version: "a.pack" becomes A
      // Pack 1.0.0, anything else B Pack 2.0.0.
      snprintf(out->package_name, sizeof out->package_name, "%s", l.package[0] == 'a' ? "A Pack" : "B Pack");
      snprintf(out->package_version, sizeof out->package_version, "%s", l.package[0] == 'a' ? "1.0.0" : "2.0.0");
      snprintf(out->name, sizeof out->name, "%s", l.feature[0] == 'r' ? "Road" : l.feature);
      out->hidden = l.hidden;
      out->enabled = 1;
      return 1;
    };
    // Findings are looked up by package and feature together, and a feature has at most one.
    // diagnostic_get can therefore ignore its index.
    fake.table.diagnostic_count = [](void*, const char* package, const char* feature) {
      for (const Listed& l : s_features)
        if (!strcmp(l.package, package) && !strcmp(l.feature, feature)) return l.finding ? 1 : 0;
      return 0;
    };
    fake.table.diagnostic_get = [](void*, const char* package, const char* feature, int,
                                   RecompLauncherCModDiagnostic* out) {
      for (const Listed& l : s_features)
        if (!strcmp(l.package, package) && !strcmp(l.feature, feature) && l.finding) {
          std::memset(out, 0, sizeof *out);
          snprintf(out->message, sizeof out->message, "%s", l.finding);
          return 1;
        }
      return 0;
    };
    auto model = MakeModel();
    model->mod_provider = &fake.table;
    // Page 1 and selection 7 are values that a refusal with a finding would replace, so the row
    // without findings can show that both were left alone.
    model->mods_page = 1;
    model->mod_selected_feature = 7;
    strcpy(model->rom_path, "/games/cyclovane.sfc");
    LauncherModPreparation record;
    EXPECT_EQ(launcher_commit_play(&record, model.get()), 3);
    EXPECT_STREQ(model->mod_status, c.expected);
    EXPECT_EQ(model->view, kViewMods);
    EXPECT_EQ(model->mods_page, c.selected >= 0 ? 0 : 1);
    // The selection is an index into the provider's full list. In the second row the concealed
    // feature keeps index 0, so the visible one is still 1.
    EXPECT_EQ(model->mod_selected_feature, c.selected >= 0 ? c.selected : 7);
  }
}

}  // namespace
