// The real program with its mod runtime and its launcher, on a synthetic ROM
// and mod packages laid into mods/preloaded the way a user unpacks them, in a
// window of the test's own X server: the identity left open by this build,
// the launcher's selection committed by PLAY and run as the plan, a package
// for another ROM kept out of the game, and the MSU-1 pack in VELKOR_MSU1.
// The launcher is driven by its script (LNG_SCRIPT).
#include <gtest/gtest.h>

#include "base/sha256.h"
#include "tests/host/real_program.h"

namespace {

using hosttest::CountOf;

const fs::path kGolden = fs::path(CYCLOVANE_SOURCE_DIR) / "tests/host/golden";
constexpr const char* kOpenIdentity = "mods: no expected ROM digest configured; mods target the ROM that is loaded\n";
constexpr const char* kConflicts = "Resolve the highlighted mod conflicts before Play.";

std::string Sha256Hex(const std::string& bytes) {
  uint8_t digest[32];
  sha256_compute(bytes.data(), bytes.size(), digest);
  std::string hex;
  char pair[3];
  for (uint8_t b : digest) {
    snprintf(pair, sizeof pair, "%02x", b);
    hex += pair;
  }
  return hex;
}

// `text` with every "@ROOT@" replaced by `root`.
std::string ExpandRoot(std::string text, const std::string& root) {
  for (size_t at = text.find("@ROOT@"); at != std::string::npos; at = text.find("@ROOT@", at + root.size()))
    text.replace(at, 6, root);
  return text;
}

// The launcher's mods view, the first feature's switch, then PLAY; the long
// wait keeps the script from running out (which quits) before PLAY is taken.
const std::string kEnableFirstThenPlay = "wait:3;press:Mods;wait:3;press:##enabled@0;wait:3;press:##play;wait:1000";

class ProgramModsTest : public WindowedProgramTest {
 protected:
  void SetUp() override {
    WindowedProgramTest::SetUp();
    if (IsSkipped()) return;
    rom_digest_ = Sha256Hex(ReadFile("counter.sfc"));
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

// A package made for another ROM: PLAY stays in the launcher with the
// conflict named and nothing is saved; the same selection on a start without
// the launcher ends the program with status 1 before the machine starts.
TEST_F(ProgramModsTest, APackageForAnotherRomKeepsTheGameFromStarting) {
  WritePackage("other.pack", std::string(64, 'b'), "[[feature]]\nid = \"one\"\nname = \"One\"\n");
  {
    ScopedEnv script("LNG_SCRIPT", "wait:3;press:Mods;wait:3;press:##enabled;wait:3;press:##play;wait:10");
    const Outcome o = Run({"--launcher", "counter.sfc"});
    EXPECT_EQ(o.exit_code, 0) << o.err;
    EXPECT_TRUE(Has(o.err, std::string("[launcher] mods: ") + kConflicts + "\n")) << o.err;
    EXPECT_TRUE(Has(o.err, "launcher: action=1")) << "the script ran out in the launcher\n" << o.err;
    EXPECT_FALSE(Has(o.err, "rom resolved:")) << o.err;
    EXPECT_FALSE(fs::exists("mods/preloaded/state.toml")) << "a refused selection is not saved";
  }
  WriteFile("mods/preloaded/state.toml",
            "format_version = 1\n\n[[feature]]\npackage_id = \"other.pack\"\nid = \"one\"\nenabled = true\n");
  const Outcome o = Run({"--no-launcher", "counter.sfc"});
  EXPECT_EQ(o.exit_code, 1) << o.err;
  EXPECT_TRUE(Has(o.err, std::string("mods: plan rejected: ") + kConflicts + "\n")) << o.err;
  EXPECT_FALSE(Has(o.err, "SnesInit")) << o.err;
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

}  // namespace
