// The real program with its mod runtime and its launcher, on a synthetic ROM
// and mod packages laid into mods/preloaded by hand, in a window of the
// test's own X server: the identity left open by this build, the launcher's
// selection committed by PLAY and run as the plan, packages that cannot run
// kept out of the game with the reason named, the MSU-1 pack or the user's
// own VELKOR_MSU1, and the in-game launcher's restarts into a new plan. The
// launchers are driven by their script (LNG_SCRIPT).
#include <gtest/gtest.h>

#include <dirent.h>

#include <set>

#include "tests/host/real_program.h"
#include "tests/mods/mod_fixture.h"

namespace {

using hosttest::CountOf;
using modtest::sha256_hex;

const fs::path kGolden = fs::path(CYCLOVANE_SOURCE_DIR) / "tests/host/golden";
constexpr const char* kOpenIdentity = "mods: no expected ROM digest configured; mods target the ROM that is loaded\n";
constexpr const char* kConflicts = "Resolve the highlighted mod conflicts before Play.";

// `text` with every "@ROOT@" replaced by `root`.
std::string ExpandRoot(std::string text, const std::string& root) {
  for (size_t at = text.find("@ROOT@"); at != std::string::npos; at = text.find("@ROOT@", at + root.size()))
    text.replace(at, 6, root);
  return text;
}

// The processes whose parent is this one (the test's X server among them).
std::set<pid_t> OwnChildren() {
  std::set<pid_t> pids;
  DIR* proc = opendir("/proc");
  if (!proc) return pids;
  while (const dirent* e = readdir(proc)) {
    const pid_t pid = pid_t(atoi(e->d_name));
    if (pid <= 0) continue;
    const std::string stat = ReadFile(fs::path("/proc") / e->d_name / "stat");
    const size_t close = stat.rfind(')');
    int parent = 0;
    if (close != std::string::npos && sscanf(stat.c_str() + close + 1, " %*c %d", &parent) == 1 && parent == getpid())
      pids.insert(pid);
  }
  closedir(proc);
  return pids;
}

// The program a restart started: this process is made the subreaper of its
// descendants, so the restarted program, orphaned when the first one ends,
// becomes its child. Waits for its end (killing it after the bound) and
// answers its exit status; -1 when there was none.
class Relaunched {
 public:
  Relaunched() : before_(OwnChildren()) { prctl(PR_SET_CHILD_SUBREAPER, 1); }
  int Finish() {
    pid_t pid = -1;
    WaitFor([&] {
      for (pid_t p : OwnChildren())
        if (!before_.count(p)) pid = p;
      return pid > 0;
    }, std::chrono::seconds(5));
    if (pid <= 0) return -1;
    int status = 0;
    if (!WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, kRunBound)) {
      ADD_FAILURE() << "the restarted program was still running after the bound; killed";
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  std::set<pid_t> before_;
};

// The launcher's mods view, the first feature's switch, then PLAY; the long
// wait keeps the script from running out (which quits) before PLAY is taken.
const std::string kEnableFirstThenPlay = "wait:3;press:Mods;wait:3;press:##enabled@0;wait:3;press:##play;wait:1000";

class ProgramModsTest : public WindowedProgramTest {
 protected:
  void SetUp() override {
    WindowedProgramTest::SetUp();
    if (IsSkipped()) return;
    rom_digest_ = sha256_hex(ReadFile("counter.sfc"));
    WriteFile("track.msu", "");
  }

  // packages/<id>/1.0.0/manifest.toml for the program's game id and `digest`.
  void WritePackage(const std::string& id, const std::string& digest, const std::string& features) {
    const fs::path dir = fs::path("mods/preloaded/packages") / id / "1.0.0";
    fs::create_directories(dir);
    WriteFile(dir / "manifest.toml", "format_version = 1\nid = \"" + id + "\"\nversion = \"1.0.0\"\nname = \"" + id +
                                         "\"\n\n[[target]]\ngame_id = \"cyclovane-usa\"\nrom_sha256 = \"" + digest +
                                         "\"\n\n" + features);
  }
  // demo.pack for the synthetic ROM: "music" with an optional MSU-1 pack,
  // and "visuals".
  void WriteDemoPack() {
    WritePackage("demo.pack", rom_digest_,
                 "[[feature]]\nid = \"music\"\nname = \"Music\"\n\n[[feature]]\nid = \"visuals\"\nname = \"Visuals\"\n\n"
                 "[[resource]]\nfeature = \"music\"\nid = \"pack\"\nlabel = \"Soundtrack pack\"\n"
                 "identity = \"snes.msu1.pack\"\nrequired = false\n");
  }
  // state.toml with music on or off, its pack chosen or not.
  void WriteDemoState(bool music, bool pack) {
    std::string text = "format_version = 1\n\n[[feature]]\npackage_id = \"demo.pack\"\nid = \"music\"\nenabled = " +
                       std::string(music ? "true" : "false") + "\n";
    if (pack)
      text += "\n[[resource]]\npackage_id = \"demo.pack\"\nfeature_id = \"music\"\nid = \"pack\"\npath = \"" +
              (dir_ / "track.msu").string() + "\"\n";
    WriteFile("mods/preloaded/state.toml", text);
  }
  Outcome Run(std::vector<std::string> args) {
    args.insert(args.begin(), {program_.string(), "--config", "config.ini"});
    return RunProgram(args);
  }

  std::string rom_digest_;
  ScopedEnv frames_{"VELKOR_RUN_FRAMES", "5"};
  ScopedEnv msu1_{"VELKOR_MSU1", std::nullopt};
  ScopedEnv script_{"LNG_SCRIPT", std::nullopt};
};

// This build names no ROM digest: start-up says the mods target the ROM that
// is loaded; the feature switched on in the launcher and PLAY target that
// ROM, write the selection (golden state.toml) and start the game with the
// plan: the chosen MSU-1 pack is what the machine plays from.
TEST_F(ProgramModsTest, StartUpPlayCommitsTheLauncherSelectionAndRunsThePlan) {
  WriteDemoPack();
  WriteDemoState(false, true);
  ScopedEnv script("LNG_SCRIPT", kEnableFirstThenPlay);
  const Outcome o = Run({"--launcher", "counter.sfc"});
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_EQ(CountOf(o.err, kOpenIdentity), 1) << o.err;
  EXPECT_TRUE(Has(o.err, "launcher: action=0 rom=")) << o.err;
  // PLAY in the launcher and the start-up after it each commit.
  EXPECT_EQ(CountOf(o.err, "mods: targeting the loaded ROM (SHA-256 " + rom_digest_ + ")\n"), 2) << o.err;
  EXPECT_EQ(ReadFile("mods/preloaded/state.toml"),
            ExpandRoot(ReadFile(kGolden / "program_mods_state.toml"), dir_.string()));
  EXPECT_TRUE(Has(o.out, "[MSU-1] enabled: base='" + (dir_ / "track.msu").string() + "'\n")) << o.out;
  EXPECT_TRUE(Has(o.err, "exit: RUN_FRAMES reached after 5 frames")) << o.err;
}

// A package laid into the mods folder by hand that cannot run: PLAY stays in
// the launcher, the refusal names the package, its feature and why, and
// nothing is saved; the same selection on a start without the launcher ends
// the program with status 1 before the machine starts.
TEST_F(ProgramModsTest, AHandMadePackageThatCannotRunKeepsTheGameFromStarting) {
  const struct Case {
    const char* name;
    std::string digest;  // the package's target
    const char* extra;   // after its feature
    const char* why;
    const char* refusal;
  } cases[] = {
      {"made for another ROM", std::string(64, 'b'), "",
       "This feature does not support the selected stock ROM. It is made for another ROM.",
       "Switch off the features made for another game or ROM before Play."},
      {"needing a plugin the program lacks", "", "[[plugin]]\nfeature = \"one\"\nid = \"road.shaders\"\n",
       "The executable does not provide this trusted plugin.", kConflicts},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all("mods");
    WritePackage("hand.made", c.digest.empty() ? rom_digest_ : c.digest,
                 std::string("[[feature]]\nid = \"one\"\nname = \"One\"\ndefault_enabled = true\n\n") + c.extra);
    {
      ScopedEnv script("LNG_SCRIPT", "wait:3;press:##play;wait:10");
      const Outcome o = Run({"--launcher", "counter.sfc"});
      EXPECT_EQ(o.exit_code, 0) << o.err;
      EXPECT_TRUE(Has(o.err, std::string("[launcher] mods: ") + c.refusal + " hand.made 1.0.0 / One: " + c.why + "\n"))
          << o.err;
      EXPECT_TRUE(Has(o.err, "launcher: action=1")) << "the script ran out in the launcher\n" << o.err;
      EXPECT_FALSE(Has(o.err, "rom resolved:")) << o.err;
      EXPECT_FALSE(fs::exists("mods/preloaded/state.toml")) << "a refused selection is not saved";
    }
    const Outcome o = Run({"--no-launcher", "counter.sfc"});
    EXPECT_EQ(o.exit_code, 1) << o.err;
    EXPECT_TRUE(Has(o.err, std::string("mods: plan rejected: ") + c.refusal + "\n")) << o.err;
    EXPECT_FALSE(Has(o.err, "SnesInit")) << o.err;
  }
}

// VELKOR_MSU1 is the user's setting until an enabled feature brings a pack:
// then the pack is played; an enabled feature whose pack was never chosen
// leaves the user's value alone.
TEST_F(ProgramModsTest, Msu1PackOrTheUsersOwnValue) {
  WriteDemoPack();
  const std::string pack = (dir_ / "track.msu").string();
  const struct Case {
    const char* name;
    std::optional<std::string> user;  // VELKOR_MSU1 at start
    bool music, pack;                 // state.toml
    std::optional<std::string> played;  // the machine's MSU-1 base; none: off
  } cases[] = {
      {"the user's value, no pack enabled", "/user/own", false, true, "/user/own"},
      {"no value, no pack", std::nullopt, false, true, std::nullopt},
      {"the pack over the user's value", "/user/own", true, true, pack},
      {"the pack alone", std::nullopt, true, true, pack},
      {"enabled without a chosen pack", "/user/own", true, false, "/user/own"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteDemoState(c.music, c.pack);
    ScopedEnv msu1("VELKOR_MSU1", c.user);
    const Outcome o = Run({"--no-launcher", "counter.sfc"});
    EXPECT_EQ(o.exit_code, 0) << o.err;
    if (c.played) EXPECT_TRUE(Has(o.out, "[MSU-1] enabled: base='" + *c.played + "'\n")) << o.out;
    else EXPECT_FALSE(Has(o.out, "[MSU-1] enabled")) << o.out;
  }
}

// The in-game launcher (opened by its self-test switch at frame 5): a
// feature switched in game and RESUME restart the game "for the mods", and
// the restarted program runs the new plan (its MSU-1 pack, or the user's own
// VELKOR_MSU1 once the pack's feature is off); another ROM picked in game is
// committed against and restarts "for a different ROM"; the window closed
// with nothing changed commits once and the game goes on.
TEST_F(ProgramModsTest, InGameChangesRestartIntoTheNewPlan) {
  WriteDemoPack();
  const std::vector<uint8_t> image = CountingRom(512 * 1024);  // other bytes: another ROM
  WriteFile("other.sfc", std::string(image.begin(), image.end()));
  const std::string other_digest = sha256_hex(ReadFile("other.sfc"));
  const std::string pack = (dir_ / "track.msu").string();
  const std::string kMods = "in-game launcher: the mods changed, which a running game cannot take; restarting";
  const std::string kRom = "in-game launcher: a different ROM changed, which a running game cannot take; restarting";
  const struct Case {
    const char* name;
    bool music;                       // state.toml at start (the pack is chosen)
    std::optional<std::string> user;  // VELKOR_MSU1 at start
    const char* script;               // LNG_SCRIPT; null: the window closed after 3 frames
    std::string restart;              // the breadcrumb; empty: no restart
    std::optional<std::string> child_plays;  // the restarted program's MSU-1 base
  } cases[] = {
      {"a feature switched on", false, std::nullopt, "wait:3;press:Mods;wait:3;press:##enabled@0;wait:3;press:##play;wait:1000",
       kMods, pack},
      {"the pack's feature switched off", true, "/user/own",
       "wait:3;press:Mods;wait:3;press:##enabled@0;wait:3;press:##play;wait:1000", kMods, "/user/own"},
      {"another ROM picked", false, std::nullopt,
       "wait:3;press:Browse For ROM (built-in);wait:3;press:other.sfc;wait:3;press:Use selected file;wait:3;"
       "press:##play;wait:1000",
       kRom, std::nullopt},
      {"the window closed", false, std::nullopt, nullptr, "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteDemoState(c.music, true);
    ScopedEnv msu1("VELKOR_MSU1", c.user);
    ScopedEnv script("LNG_SCRIPT", c.script ? std::optional<std::string>(c.script) : std::nullopt);
    ScopedEnv smoke("LNG_SMOKE_FRAMES", c.script ? std::nullopt : std::optional<std::string>("3"));
    ScopedEnv open("VELKOR_INGAME_LAUNCHER_SELFTEST", "5");
    ScopedEnv frames("VELKOR_RUN_FRAMES", "20");
    Relaunched relaunched;
    const Outcome first = Run({"--no-launcher", "counter.sfc"});
    EXPECT_EQ(first.exit_code, 0) << first.err;
    const int child = c.restart.empty() ? -1 : relaunched.Finish();
    const std::string err = ReadFile("err.txt"), out = ReadFile("out.txt");  // both programs
    const std::string targeting = "mods: targeting the loaded ROM (SHA-256 ";
    if (c.restart.empty()) {
      EXPECT_TRUE(Has(err, "in-game launcher CLOSED - settings applied, guest resuming")) << err;
      EXPECT_EQ(CountOf(err, targeting), 2) << "start-up and the closed window each commit once\n" << err;
      EXPECT_TRUE(Has(err, "exit: RUN_FRAMES reached after 20 frames")) << err;
      continue;
    }
    EXPECT_TRUE(Has(err, c.restart)) << err;
    EXPECT_EQ(child, 0) << err;
    EXPECT_TRUE(Has(err, "in-game launcher: restarted")) << err;
    EXPECT_EQ(CountOf(err, kOpenIdentity), 2) << "the restarted program started the mods again\n" << err;
    if (&c == &cases[2]) {
      // Committed against the picked ROM in game, and again by the restarted program.
      EXPECT_EQ(CountOf(err, targeting + other_digest + ")"), 2) << err;
      EXPECT_TRUE(Has(err, "rom resolved: " + (dir_ / "other.sfc").string())) << err;
    }
    const size_t restarted = out.rfind("[Launcher] ROM: ");
    ASSERT_NE(restarted, std::string::npos) << out;
    const std::string child_out = out.substr(restarted);
    if (c.child_plays) EXPECT_TRUE(Has(child_out, "[MSU-1] enabled: base='" + *c.child_plays + "'\n")) << out;
    else EXPECT_FALSE(Has(child_out, "[MSU-1] enabled")) << out;
  }
}

}  // namespace
