// launcher_demo as a separate process: the SNES configuration, the window
// sized by the script and by the usable area, and its screenshot.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "launcher/launcher_theme.h"

extern char** environ;

namespace {

struct DemoRun {
  int status = -1;  // exit status, -1 when it did not end by itself
  std::string err;  // what it printed on standard error
};

// Runs launcher_demo in `dir` with extra environment variables; waits for it
// to end (killing it after a generous bound) and collects its stderr.
DemoRun RunDemo(const std::string& dir, const std::vector<std::string>& env, const std::vector<std::string>& args) {
  DemoRun run;
  std::vector<std::string> vars = env;
  for (char** e = environ; *e; e++) {
    std::string kv = *e;
    bool overridden = false;
    for (const std::string& v : env) overridden |= kv.compare(0, v.find('=') + 1, v, 0, v.find('=') + 1) == 0;
    if (!overridden) vars.push_back(kv);
  }
  std::vector<char*> envp, argv{const_cast<char*>(LAUNCHER_DEMO_PATH)};
  for (std::string& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::vector<std::string> args_copy = args;
  for (std::string& a : args_copy) argv.push_back(a.data());
  argv.push_back(nullptr);

  const std::string err_path = dir + "/demo.stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, LAUNCHER_DEMO_PATH, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return run;

  int wstatus = 0;
  const time_t deadline = time(nullptr) + 180;
  pid_t done = 0;
  while ((done = waitpid(pid, &wstatus, WNOHANG)) == 0 && time(nullptr) < deadline) usleep(20000);
  if (done == 0) {  // never leave it running
    kill(pid, SIGKILL);
    waitpid(pid, &wstatus, 0);
  } else if (done == pid && WIFEXITED(wstatus)) {
    run.status = WEXITSTATUS(wstatus);
  }
  std::ifstream in(err_path);
  run.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return run;
}

class LauncherDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!getenv("DISPLAY")) GTEST_SKIP() << "no X server";
    char tmpl[] = "/tmp/launcher_demo_test.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    rom_ = dir_ + "/game.sfc";
    std::ofstream rom(rom_, std::ios::binary);
    for (int i = 0; i < 0x8000; i++) rom.put(char(i * 7 + (i >> 8)));
  }
  void TearDown() override {
    for (const char* f : {"/game.sfc", "/out.png", "/demo.stderr"}) remove((dir_ + f).c_str());
    rmdir(dir_.c_str());
  }
  std::string dir_, rom_;
};

TEST_F(LauncherDemo, ScriptedShotIsTheThemeBackground) {
  DemoRun run = RunDemo(dir_, {"LNG_SCRIPT=size:960x600;wait:2;shot:out.png;quit"}, {rom_});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("[dbg] script: 4 commands\n"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("[dbg] shot -> out.png (960x600)\n"), std::string::npos) << run.err;

  const std::string png = dir_ + "/out.png";
  int w = 0, h = 0, comp = 0;
  ASSERT_TRUE(stbi_info(png.c_str(), &w, &h, &comp));
  EXPECT_FALSE(stbi_is_16_bit(png.c_str()));
  EXPECT_EQ(comp, 3);
  stbi_uc* px = stbi_load(png.c_str(), &w, &h, &comp, 3);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(w, 960);
  EXPECT_EQ(h, 600);
  const LauncherTheme theme = launcher_theme_by_name("snes");
  const int bg[3] = {int(theme.bg.r * 255 + 0.5f), int(theme.bg.g * 255 + 0.5f), int(theme.bg.b * 255 + 0.5f)};
  size_t off = 0;
  for (size_t i = 0; i < size_t(w) * size_t(h); i++)
    if (px[3 * i] != bg[0] || px[3 * i + 1] != bg[1] || px[3 * i + 2] != bg[2]) off++;
  EXPECT_EQ(off, 0u) << "first pixel " << int(px[0]) << "," << int(px[1]) << "," << int(px[2]);
  stbi_image_free(px);
}

TEST_F(LauncherDemo, RequestLargerThanForcedUsableBoundsShrinks) {
  DemoRun run = RunDemo(dir_, {"LNG_SCRIPT=wait:1;shot:out.png", "LNG_FORCE_USABLE_BOUNDS=1024x700"},
                        {rom_, "1280x800"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("[dbg] shot -> out.png (960x600)\n"), std::string::npos) << run.err;
  int w = 0, h = 0, comp = 0;
  ASSERT_TRUE(stbi_info((dir_ + "/out.png").c_str(), &w, &h, &comp));
  EXPECT_EQ(w, 960);
  EXPECT_EQ(h, 600);
}

TEST_F(LauncherDemo, MissingVideoDriverMeansNoWindow) {
  DemoRun run = RunDemo(dir_, {"SDL_VIDEODRIVER=no_such_driver", "LNG_SCRIPT=quit"}, {rom_});
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_NE(run.err.find("[launcher] SDL_Init failed: "), std::string::npos) << run.err;
}

}  // namespace
