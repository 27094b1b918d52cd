// The fuzz harnesses' scratch folder: made without moving the working
// directory (so a reproducer named by a relative path is found), and removed
// however the harness ends: an ordinary exit, an abort (a broken property,
// libFuzzer's crash path), a deadly signal, SIGKILL.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "fuzz/fuzz_scratch.h"

namespace fs = std::filesystem;

namespace {

enum class End { Exit, Abort, Segv, Kill };

struct ChildRun {
  std::string path;       // the scratch folder the child made
  bool kept_cwd = false;  // its working directory stayed where it was
  int status = 0;
};

// A child makes a scratch folder with a file in it, tells the parent where,
// then ends as `end` says.
ChildRun RunChild(End end) {
  int pipe_fds[2];
  EXPECT_EQ(pipe(pipe_fds), 0);
  fflush(stdout);
  fflush(stderr);
  const pid_t child = fork();
  if (child == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    close(pipe_fds[0]);
    const fs::path before = fs::current_path();
    {
      FuzzScratchDir scratch("scratch_test");
      std::ofstream(scratch.file("input.bin")) << "bytes";
      const std::string report = (fs::current_path() == before ? "1" : "0") + scratch.path();
      (void)!write(pipe_fds[1], report.data(), report.size());
      close(pipe_fds[1]);
      switch (end) {
        case End::Abort: signal(SIGABRT, SIG_DFL); abort();
        case End::Segv: signal(SIGSEGV, SIG_DFL); raise(SIGSEGV); break;
        case End::Kill: raise(SIGKILL); break;
        case End::Exit: break;
      }
    }
    exit(0);
  }
  close(pipe_fds[1]);
  std::string report;
  char chunk[256];
  for (ssize_t n; (n = read(pipe_fds[0], chunk, sizeof chunk)) > 0;) report.append(chunk, size_t(n));
  close(pipe_fds[0]);
  ChildRun run;
  waitpid(child, &run.status, 0);
  if (!report.empty()) {
    run.kept_cwd = report[0] == '1';
    run.path = report.substr(1);
  }
  return run;
}

// Polls for the folder to go, for up to a minute (the watcher removes it
// once it sees the harness gone).
bool Gone(const std::string& path) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (fs::exists(path)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

TEST(FuzzScratchTest, TheWorkingDirectoryStaysAndTheFolderGoesHoweverTheHarnessEnds) {
  struct Case {
    const char* name;
    End end;
    int signal;  // 0: an ordinary exit
  };
  const Case cases[] = {
      {"exit", End::Exit, 0},
      {"abort", End::Abort, SIGABRT},
      {"segv", End::Segv, SIGSEGV},
      {"kill", End::Kill, SIGKILL},
  };
  for (const Case& c : cases) {
    const ChildRun run = RunChild(c.end);
    ASSERT_FALSE(run.path.empty()) << c.name << ": the child made no folder";
    EXPECT_TRUE(run.path.rfind("/dev/shm/cyc_fuzz_scratch_test_", 0) == 0 ||
                run.path.rfind("/tmp/cyc_fuzz_scratch_test_", 0) == 0)
        << run.path;
    EXPECT_TRUE(run.kept_cwd) << c.name << ": the working directory moved";
    if (c.signal) {
      EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == c.signal) << c.name;
    } else {
      EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << c.name;
      EXPECT_FALSE(fs::exists(run.path)) << "an ordinary exit removes the folder itself";
    }
    EXPECT_TRUE(Gone(run.path)) << c.name << ": " << run.path << " stayed";
  }
}

}  // namespace
