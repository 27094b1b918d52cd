// The whole game in the real program: `cyclovane` on the synthetic image,
// headless, with the short script's pad input (--script) and its frame dumps
// (--framedump), shows at a handful of frames what the whole-game harness
// draws there (the reference pictures, from `whole_game --png DIR --at`),
// compared at five bits a channel. The program's frame dumps count from 0:
// its frame N is the harness's frame N+1.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/program_folder.h"
#include "tools/game_image/game_image.h"
#include "tools/media_files.h"
#include "tools/whole_game/script.h"

namespace {

namespace fs = std::filesystem;

std::string source_file(const std::string& name) { return std::string(CYCLOVANE_SOURCE_DIR) + "/tests/game/whole_game/" + name; }

std::optional<std::string> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool write_file(const fs::path& path, const void* data, size_t size) {
  std::ofstream out(path, std::ios::binary);
  out.write(static_cast<const char*>(data), std::streamsize(size));
  return bool(out);
}

// A folder of its own under the temporary folder, removed with everything
// in it.
struct ScratchDir {
  fs::path path;
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "whole_game_program_XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

// The program run to its script's end in `dir`, dumping frame `frame`'s
// picture; its exit status, or -1 when it did not exit by itself. What it
// printed lands in dir/log.txt.
int run_program(const fs::path& dir, uint32_t frame) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // ends with the test, whatever happens to it
    if (chdir(dir.c_str()) != 0) _exit(126);
    if (!freopen("log.txt", "w", stdout) || dup2(fileno(stdout), 2) < 0) _exit(126);
    const std::string n = std::to_string(frame);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("VELKOR_FRAMEDUMP_START", n.c_str(), 1);
    setenv("VELKOR_FRAMEDUMP_END", n.c_str(), 1);
    setenv("VELKOR_FRAMEDUMP_PIXELS", "1", 1);
    execl((dir / "cyclovane").c_str(), "cyclovane", "image.sfc", "--no-launcher", "--config", "config.ini", "--script",
          "script.txt", "--framedump", "dump", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return -1;
    }
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A frame dump's picture (a 32-bit top-down BMP) as 0x00RRGGBB pixels.
bool read_dump_picture(const fs::path& path, std::vector<uint32_t>* pixels, int* width, int* height) {
  const std::optional<std::string> bytes = read_file(path);
  if (!bytes || bytes->size() < 54) return false;
  auto le = [&](size_t at, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; i++) v |= uint32_t(uint8_t((*bytes)[at + size_t(i)])) << (8 * i);
    return v;
  };
  const uint32_t offset = le(10, 4);
  *width = int32_t(le(18, 4));
  *height = -int32_t(le(22, 4));
  if (le(28, 2) != 32 || *width <= 0 || *height <= 0 ||
      bytes->size() < offset + size_t(*width) * size_t(*height) * 4)
    return false;
  pixels->resize(size_t(*width) * size_t(*height));
  for (size_t i = 0; i < pixels->size(); i++) (*pixels)[i] = le(offset + 4 * i, 4) & 0xFFFFFF;
  return true;
}

// Where the two pictures differ at five bits a channel, or "" when nowhere.
std::string compare_at_five_bits(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want, int width) {
  size_t differ = 0, first = 0;
  for (size_t i = 0; i < got.size(); i++) {
    if ((got[i] & 0xF8F8F8) != (want[i] & 0xF8F8F8) && !differ++) first = i;
  }
  if (!differ) return "";
  char text[160];
  std::snprintf(text, sizeof text, "%zu pixels differ, the first at (%zu,%zu): %06X, the reference %06X", differ,
                first % size_t(width), first / size_t(width), got[first], want[first]);
  return text;
}

std::string log_tail(const fs::path& dir) {
  const std::string log = read_file(dir / "log.txt").value_or("");
  return log.size() > 2000 ? log.substr(log.size() - 2000) : log;
}

// Each case: the short script's first frames (its lines up to where the
// picture is taken, then quit) and the program's frame number.
struct ProgramCase {
  const char* what;
  const char* script;
  uint32_t frame;
};

const ProgramCase kProgramCases[] = {
    {"the legal notice", "wait 300\nquit\n", 299},
    {"the main menu, its cursor one item down", "wait 700\npress down\nwait 10\nquit\n", 711},
    {"the title", "wait 700\npress down\nwait 10\npress up\nwait 10\nwait 1600\nwait 100\nquit\n", 2423},
    {"the demo race", nullptr, 3423},  // the whole short script
};

TEST(WholeGameProgramTest, TheProgramDrawsTheHarnessPicturesOnTheShortScript) {
  const std::vector<uint8_t> image = game_image::build_game_image();
  const std::optional<std::string> short_script = read_file(source_file("short.script"));
  ASSERT_TRUE(short_script);
  for (const ProgramCase& c : kProgramCases) {
    SCOPED_TRACE(c.what);
    const ScratchDir dir;
    ASSERT_FALSE(dir.path.empty());
    const std::string script = c.script ? std::string(c.script) : *short_script + "quit\n";
    whole_game::Script parsed;
    std::string error;
    ASSERT_TRUE(whole_game::parse_script(script, &parsed, &error)) << error;
    ASSERT_EQ(parsed.frames.size(), c.frame + 1u) << "the script ends on the frame the picture is taken at";
    const std::string config = "[General]\nDisableFrameDelay = 1\n";
    ASSERT_TRUE(write_file(dir.path / "image.sfc", image.data(), image.size()));
    ASSERT_TRUE(write_file(dir.path / "config.ini", config.data(), config.size()));
    ASSERT_TRUE(write_file(dir.path / "script.txt", script.data(), script.size()));
    ASSERT_NO_THROW(CopyProgramFolder(CYCLOVANE_PROGRAM, dir.path));

    ASSERT_EQ(run_program(dir.path, c.frame), 0) << log_tail(dir.path);

    char name[32];
    std::snprintf(name, sizeof name, "frame_%06u", c.frame);
    std::vector<uint32_t> got, want;
    int w = 0, h = 0, ref_w = 0, ref_h = 0;
    ASSERT_TRUE(read_dump_picture(dir.path / "dump" / (std::string(name) + ".bmp"), &got, &w, &h))
        << "no picture dumped\n" << log_tail(dir.path);
    ASSERT_TRUE(read_png(source_file(std::string(name) + ".png"), &want, &ref_w, &ref_h, &error)) << error;
    ASSERT_EQ(w, ref_w);
    ASSERT_EQ(h, ref_h);
    EXPECT_EQ(compare_at_five_bits(got, want, w), "");
  }
}

}  // namespace
