// launcher_demo as a separate process for the tests that drive it: the run
// (environment, arguments, working directory, standard error, exit status),
// the item log's frames, and a fixture that runs a private copy of the
// program with its assets.
#pragma once
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/launcher/test_files.h"

extern char** environ;

struct DemoRun {
  int status = -1;  // exit status, -1 when it did not end by itself
  std::string err;  // what it printed on standard error
};

// Runs the program `exe` in `dir` with extra environment variables; waits for
// it to end (killing it after a generous bound) and collects its stderr.
inline DemoRun RunProgram(const std::string& exe, const std::string& dir, const std::vector<std::string>& env,
                          const std::vector<std::string>& args) {
  DemoRun run;
  std::vector<std::string> vars = env;
  for (char** e = environ; *e; e++) {
    std::string kv = *e;
    bool overridden = false;
    for (const std::string& v : env) overridden |= kv.compare(0, v.find('=') + 1, v, 0, v.find('=') + 1) == 0;
    if (!overridden) vars.push_back(kv);
  }
  std::vector<char*> envp, argv{const_cast<char*>(exe.c_str())};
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
  int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data());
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

// The labels of the "[boot-timing] +... ms  total ... ms  LABEL" lines.
inline std::vector<std::string> Marks(const std::string& err) {
  std::vector<std::string> marks;
  std::istringstream in(err);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("[boot-timing] ", 0) != 0) continue;
    const size_t at = line.rfind("  ");
    if (at != std::string::npos) marks.push_back(line.substr(at + 2));
  }
  return marks;
}

inline size_t Count(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// Each test runs a copy of launcher_demo (with its assets) from a scratch
// folder "bin", in the working directory "work" that holds the ROM, so that
// the files the launcher leaves beside the executable stay out of the build.
class LauncherDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!getenv("DISPLAY")) GTEST_SKIP() << "no X server";
    namespace fs = std::filesystem;
    const fs::path built(LAUNCHER_DEMO_PATH);
    fs::create_directories(bin_);
    fs::create_directories(dir_);
    fs::copy_file(built, exe_);
    if (fs::exists(built.parent_path() / "assets"))
      fs::copy(built.parent_path() / "assets", bin_ + "/assets", fs::copy_options::recursive);
    std::ofstream rom(rom_, std::ios::binary);
    for (int i = 0; i < 0x8000; i++) rom.put(char(i * 7 + (i >> 8)));
  }
  DemoRun RunDemo(const std::string& dir, const std::vector<std::string>& env, const std::vector<std::string>& args) {
    return RunProgram(exe_, dir, env, args);
  }
  TempDir root_;
  std::string bin_ = root_ / "bin", exe_ = bin_ + "/launcher_demo";
  std::string dir_ = root_ / "work", rom_ = dir_ + "/game.sfc";
};

// The item log's last block: "ID\tLABEL\tX\tY\tW\tH\tDISABLED\tCHECKED" lines.
struct LoggedItem {
  std::string label;
  float x = 0, y = 0, w = 0, h = 0;
  bool disabled = false;
  bool checked = false;
};
inline std::vector<std::vector<LoggedItem>> ItemLogFrames(const std::string& path) {
  std::vector<std::vector<LoggedItem>> frames;
  std::istringstream in(ReadFileText(path));
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("frame ", 0) == 0) {
      frames.emplace_back();
      continue;
    }
    if (frames.empty()) continue;
    std::vector<std::string> f;
    std::istringstream cols(line);
    for (std::string c; std::getline(cols, c, '\t');) f.push_back(c);
    if (f.size() != 8) continue;
    frames.back().push_back(
        {f[1], std::stof(f[2]), std::stof(f[3]), std::stof(f[4]), std::stof(f[5]), f[6] == "1", f[7] == "1"});
  }
  return frames;
}
inline const LoggedItem* Find(const std::vector<LoggedItem>& frame, const std::string& label) {
  for (const LoggedItem& i : frame)
    if (i.label == label) return &i;
  return nullptr;
}
