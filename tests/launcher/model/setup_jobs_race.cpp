// The setup jobs' worker reporting progress while the main thread polls,
// built with ThreadSanitizer around model/setup.cpp alone. A data
// race makes ThreadSanitizer fail the run; the program also checks that every
// job's result arrives once, whole.
//
// The model operations the job code calls around a job (game-file
// selection, BIOS status, setup files) are stand-ins here: this program is
// about the job record and its lock.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "launcher/model/launcher_model.h"

void launcher_model_set_rom(LauncherModel* m, const char* path) {
  snprintf(m->rom_path, sizeof m->rom_path, "%s", path ? path : "");
  m->rom_selected = path && path[0];
}
void launcher_model_refresh_bios_status(LauncherModel*) {}
void lm_persist_setup_sidecars(const LauncherModel*) {}
int launcher_model_discs_ready_count(const LauncherModel*) { return 0; }
const char* launcher_model_bios_prepare_title(const LauncherModel*) { return "Prepare this BIOS"; }

namespace {

constexpr int kJobs = 20;
constexpr int kReports = 500;

int Rebuild(const char* input, char* result, int result_capacity, char* message, int message_capacity,
            LauncherJobProgressFn progress, void* job) {
  for (int i = 1; i <= kReports; ++i) {
    char text[64];
    snprintf(text, sizeof text, "step %d of %d", i, kReports);
    progress(job, text, i % 7 == 0 ? -1.0f : float(i) / kReports);
  }
  snprintf(result, size_t(result_capacity), "%s.built", input);
  snprintf(message, size_t(message_capacity), "%s", "");
  return 1;
}

int Fail(const char* what) {
  fprintf(stderr, "setup_jobs_race: %s\n", what);
  return 1;
}

}  // namespace

int main() {
  auto m = std::make_unique<LauncherModel>();
  memset(m.get(), 0, sizeof(LauncherModel));
  m->rebuild_fn = Rebuild;
  for (int n = 0; n < kJobs; ++n) {
    m->relaunch_exe[0] = '\0';
    m->setup_complete = 0;
    launcher_model_set_rom(m.get(), "/games/game.cue");
    launcher_model_start_rebuild(m.get());
    if (!m->setup_job_running) return Fail("the job did not start");
    float last = -1.0f;
    while (m->setup_job_running) {
      launcher_model_poll_prepare_disc(m.get());
      if (m->job_fraction >= 0.0f && m->job_fraction < last) return Fail("the fraction went back");
      if (m->job_fraction >= 0.0f) last = m->job_fraction;
    }
    if (strcmp(m->relaunch_exe, "/games/game.cue.built") != 0) return Fail("the result did not arrive whole");
    if (!m->setup_complete) return Fail("the result was not applied");
  }
  while (launcher_prep_worker_busy()) {
  }
  puts("setup_jobs_race: ok");
  return 0;
}
