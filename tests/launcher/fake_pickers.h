// Fake zenity and kdialog for the picker tests: shell scripts in a temporary
// folder that becomes the whole PATH. Each call appends the program's name to
// "calls", writes its arguments one per line to "<name>.argv" and its
// environment to "<name>.env", then acts as "<name>.mode" says:
//   "print TEXT"  prints TEXT and a line feed, exits 0
//   "raw TEXT"    prints TEXT alone, exits 0
//   "empty"       prints nothing, exits 0
//   "exit N"      prints "fake NAME failed" and blanks on standard error, exits N
//   "signal"      kills itself with SIGKILL
// The environment variables the pickers read are saved and put back.
#pragma once
#include <sys/stat.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/launcher/test_files.h"

// Sets environment variables for a scope and restores them afterwards.
class EnvGuard {
 public:
  ~EnvGuard() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second.first)
        setenv(it->first.c_str(), it->second.second.c_str(), 1);
      else
        unsetenv(it->first.c_str());
    }
  }
  void Set(const std::string& name, const char* value) {
    const char* old = getenv(name.c_str());
    saved_.push_back({name, {old != nullptr, old ? old : ""}});
    if (value)
      setenv(name.c_str(), value, 1);
    else
      unsetenv(name.c_str());
  }

 private:
  std::vector<std::pair<std::string, std::pair<bool, std::string>>> saved_;
};

class FakePickers {
 public:
  FakePickers() {
    env_.Set("PATH", dir_.path().c_str());
    env_.Set("XDG_SESSION_DESKTOP", nullptr);
    env_.Set("XDG_CURRENT_DESKTOP", nullptr);
    env_.Set("RECOMP_HOST_LD_LIBRARY_PATH", nullptr);
  }
  const std::string& dir() const { return dir_.path(); }
  EnvGuard& env() { return env_; }

  // Puts an executable fake `name` on PATH acting as `mode`.
  void Install(const std::string& name, const std::string& mode) {
    const std::string d = dir_.path();
    WriteFileText(d + "/" + name,
                  "#!/bin/sh\n"
                  "d='" + d + "'\n"
                  "n='" + name + "'\n"
                  "echo \"$n\" >> \"$d/calls\"\n"
                  ": > \"$d/$n.argv\"\n"
                  "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$d/$n.argv\"; done\n"
                  "/usr/bin/env > \"$d/$n.env\"\n"
                  "read -r mode arg < \"$d/$n.mode\"\n"
                  "case \"$mode\" in\n"
                  "  print) printf '%s\\n' \"$arg\" ;;\n"
                  "  raw) printf '%s' \"$arg\" ;;\n"
                  "  exit) printf 'fake %s failed \\t\\n\\n' \"$n\" >&2; exit \"$arg\" ;;\n"
                  "  signal) kill -9 $$ ;;\n"
                  "esac\n"
                  "exit 0\n");
    chmod((d + "/" + name).c_str(), 0755);
    SetMode(name, mode);
  }
  // An executable `name` whose interpreter does not exist: it cannot start.
  void InstallBroken(const std::string& name) {
    WriteFileText(dir_.path() + "/" + name, "#!/nonexistent/interpreter\n");
    chmod((dir_.path() + "/" + name).c_str(), 0755);
  }
  void SetMode(const std::string& name, const std::string& mode) {
    WriteFileText(dir_.path() + "/" + name + ".mode", mode + "\n");
  }
  std::vector<std::string> Calls() const { return Lines(dir_.path() + "/calls"); }
  std::vector<std::string> Argv(const std::string& name) const { return Lines(dir_.path() + "/" + name + ".argv"); }
  std::vector<std::string> Env(const std::string& name) const { return Lines(dir_.path() + "/" + name + ".env"); }

 private:
  static std::vector<std::string> Lines(const std::string& path) {
    std::istringstream in(ReadFileText(path));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  TempDir dir_;
  EnvGuard env_;
};
