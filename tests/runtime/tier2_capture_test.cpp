// Coverage capture: the on/off decision and its source, the manifest and
// journal paths, archiving on a second identity, the header, the journal and
// the interpreted-instruction costs.
#include "base/tier2_capture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Every variable the tests here set is in this list. SetUp saves and clears them all, so the
// user's own settings and home directory can't change a result. A test that sets another variable
// must add it here, or its value leaks into the tests after it.
const char* const kEnv[] = {"VELKOR_TIER2_CAPTURE", "VELKOR_TIER2",   "VELKOR_TIER2_JOURNAL", "VELKOR_TIER2_MANIFEST",
                            "VELKOR_COVERAGE_DIR",  "XDG_STATE_HOME", "HOME"};

// The capture switches, identity and paths are reached through free functions and outlive a test.
// Each test therefore starts from cleared variables, an empty directory and identity "aa", and
// TearDown has to undo all of it.
class Tier2CaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kEnv) {
      const char* v = getenv(name);
      // An unset variable is kept as nullopt, apart from one set to an empty string, so TearDown
      // can unset the first and restore the second.
      saved_[name] = v ? std::optional<std::string>(v) : std::nullopt;
      unsetenv(name);
    }
    dir_ = fs::path(::testing::TempDir()) /
           ("tier2_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what a run that stopped before TearDown may have left, since the directory name is
    // the same on each run of a test.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Comes after the variables are cleared, so the switches can't pick up a value from the user's
    // environment.
    tier2_capture_reset_switches();
    NewIdentity("aa");
  }
  void TearDown() override {
    // Capture goes off while the test's directory still exists and before the saved variables
    // return, so anything written on the way out stays in that directory.
    tier2_capture_configure(0, -1, 0);
    NewIdentity("");
    tier2_capture_reset_switches();
    for (auto& [name, v] : saved_) {
      if (v) {
        setenv(name.c_str(), v->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    fs::remove_all(dir_);
  }
  static void NewIdentity(const char* rom) {
    // Hides what the identity change prints. GoogleTest allows one stderr capture at a time, so
    // neither this helper nor Manifest may be called inside another capture.
    testing::internal::CaptureStderr();
    tier2_capture_set_identity(rom, "main", "pd", "lorom");
    testing::internal::GetCapturedStderr();
  }
  // Quietly asks for the manifest path, returning what was printed too.
  static std::string Manifest(const char* title, std::string* printed = nullptr) {
    testing::internal::CaptureStderr();
    std::string path = tier2_capture_manifest_path(title);
    const std::string err = testing::internal::GetCapturedStderr();
    if (printed) *printed = err;
    return path;
  }
  // A file that can't be opened reads as an empty string, so a missing file shows up as a failed
  // comparison and not as an exception.
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  fs::path dir_;
  std::map<std::string, std::optional<std::string>> saved_;
};

// The rows fix the order of precedence: launch beats the environment, the environment beats the
// config, and the config beats the mod's selection. A journal variable alone turns capture on, but
// an explicit environment "off" beats it. With nothing given, capture is off.
TEST_F(Tier2CaptureTest, DecisionTableWithSource) {
  struct Case {
    const char* name;
    // For both values -1 means not given, so the decision passes to another source; 0 is off and 1
    // is on.
    int config, launch;
    bool selected;
    const char* capture_env;
    const char* journal_env;
    bool on;
    const char* source;
  } cases[] = {
      {"nothing set", -1, -1, false, nullptr, nullptr, false, "default"},
      {"mod selected", -1, -1, true, nullptr, nullptr, true, "mod"},
      {"config off beats the mod", 0, -1, true, nullptr, nullptr, false, "config"},
      {"environment YES", 0, -1, false, "YES", nullptr, true, "environment"},
      {"environment beats the journal", -1, -1, false, "off", "/tmp/x.jsonl", false, "environment"},
      {"maybe: config decides", 1, -1, false, "maybe", nullptr, true, "config"},
      {"8+ characters ignored", -1, -1, false, "truetrue", nullptr, false, "default"},
      {"journal only", -1, -1, false, nullptr, "/tmp/x.jsonl", true, "journal environment"},
      {"journal 0 is unset", -1, -1, false, nullptr, "0", false, "default"},
      {"launch off beats YES", 1, 0, true, "YES", nullptr, false, "launch"},
      {"launch on", 0, 1, false, "no", nullptr, true, "launch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Forgets the selection, config and launch values of the row before. The variables are set
    // after this and before the configure call, so the decision is made with this row's values in
    // place.
    tier2_capture_reset_switches();
    if (c.capture_env) setenv("VELKOR_TIER2_CAPTURE", c.capture_env, 1);
    if (c.journal_env) setenv("VELKOR_TIER2_JOURNAL", c.journal_env, 1);
    testing::internal::CaptureStderr();
    tier2_capture_set_selection(c.selected);
    tier2_capture_configure(1, c.config, c.launch);
    const std::string err = testing::internal::GetCapturedStderr();
    // For example, "maybe" is no boolean, so it is reported and skipped, and config 1 gives on
    // with source "config". "truetrue" has eight characters and is skipped too; with no other
    // source left, the result is off with source "default".
    EXPECT_EQ(tier2_capture_enabled(), c.on);
    EXPECT_STREQ(tier2_capture_setting_source(), c.source);
    // The null check is needed because a std::string must not be built from a null pointer.
    if (std::string(c.capture_env ? c.capture_env : "") == "maybe") {
      EXPECT_NE(err.find("[coverage] invalid boolean 'maybe'; override ignored"), std::string::npos);
    }
    unsetenv("VELKOR_TIER2_CAPTURE");
    unsetenv("VELKOR_TIER2_JOURNAL");
    tier2_capture_configure(0, -1, 0);
  }
  setenv("VELKOR_TIER2", "on", 1);  // the older name, when the first is unset
  // The loop ended with launch 0, which would beat the environment. The reset drops it, and the
  // two checks below then see the variable without any configure call.
  tier2_capture_reset_switches();
  EXPECT_TRUE(tier2_capture_enabled());
  EXPECT_STREQ(tier2_capture_setting_source(), "environment");
}

// Each row sets one variable while the others stay unset, so the directory can come only from that
// row's variable.
TEST_F(Tier2CaptureTest, PathTable) {
  const std::string d = dir_.string();
  struct Case {
    const char* name;
    const char* var;
    std::string value;
    std::string manifest_dir;  // expected directory of the manifest
  } cases[] = {
      {"coverage dir", "VELKOR_COVERAGE_DIR", d + "/cov", d + "/cov/my_game_"},
      {"XDG state", "XDG_STATE_HOME", d + "/state", d + "/state/velkor-coverage/my_game_"},
      {"home", "HOME", d + "/home", d + "/home/.velkor-coverage/my_game_"},
  };
  tier2_capture_configure(0, -1, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directories(c.value);  // the state or home directory exists
    setenv(c.var, c.value.c_str(), 1);
    // The identity is set again after each change of variable and before the path is asked for, so
    // that a path from an earlier step isn't reused.
    NewIdentity("bb");
    const fs::path m = Manifest("my game!");
    EXPECT_EQ(m.parent_path().string(), c.manifest_dir);
    EXPECT_TRUE(fs::is_directory(c.manifest_dir));
    EXPECT_EQ(m.extension(), ".json");
    // The space and the "!" each become "_", giving "my_game_". One more "_" separates the title
    // from the rest of the name, hence the two in "my_game__". The rest varies, so only the start
    // is compared.
    EXPECT_EQ(m.filename().string().rfind("my_game__", 0), 0u) << m;
    // Journal and manifest differ only in their extension, so a journal can be matched to its
    // manifest by name.
    EXPECT_EQ(fs::path(tier2_capture_journal_path("my game!")).replace_extension(".json"), m);
    unsetenv(c.var);
  }
  // No HOME: under the working directory (not created while capture is off).
  tier2_capture_configure(0, -1, 0);
  NewIdentity("bb");
  // Only the prefix is checked, because the name goes on with a part that varies.
  EXPECT_EQ(Manifest("cyclovane").rfind("./.velkor-coverage/cyclovane/cyclovane_", 0), 0u);

  // An explicit manifest with and without ".json".
  setenv("VELKOR_TIER2_MANIFEST", (d + "/run.json").c_str(), 1);
  NewIdentity("bb");
  std::string printed;
  EXPECT_EQ(Manifest("cyclovane", &printed), d + "/run.json");
  // The path is worked out and announced even while capture is off. The brackets name the source
  // that decided, here the launch value 0.
  EXPECT_EQ(printed, "[coverage] disabled (launch); export: " + d + "/run.json\n");
  // The ".json" ending is replaced and not added to, so the result is "run.jsonl" and not
  // "run.json.jsonl". A name without the ending, as in the next step, leads to the same journal.
  EXPECT_EQ(std::string(tier2_capture_journal_path("cyclovane")), d + "/run.jsonl");
  setenv("VELKOR_TIER2_MANIFEST", (d + "/run").c_str(), 1);
  NewIdentity("bb");
  EXPECT_EQ(std::string(tier2_capture_journal_path("cyclovane")), d + "/run.jsonl");
  // The journal variable names the journal itself.
  setenv("VELKOR_TIER2_JOURNAL", (d + "/j.log").c_str(), 1);
  NewIdentity("bb");
  // The manifest variable is still set at this point, so this also shows that the journal variable
  // wins over the name derived from it, and that its ".log" ending is kept.
  EXPECT_EQ(std::string(tier2_capture_journal_path("cyclovane")), d + "/j.log");
}

TEST_F(Tier2CaptureTest, UnbuildablePathsAreEmptyAndReported) {
  tier2_capture_configure(0, -1, 1);
  setenv("VELKOR_COVERAGE_DIR", (dir_ / "file").string().c_str(), 1);
  // A regular file in the way makes creating the directory fail whatever the user's permissions,
  // even for root. The temporary stream closes at the end of the statement, so the file is there
  // before the path is asked for.
  std::ofstream(dir_ / "file") << "x";  // a file where the directory should be
  std::string printed;
  EXPECT_EQ(Manifest("cyclovane", &printed), "");
  EXPECT_NE(printed.find("[coverage] cannot create capture directory/path\n"), std::string::npos);
  EXPECT_EQ(tier2_capture_journal_failed(), 1);
  // After the path has failed, asking for the journal gives null, so callers have to be ready for
  // a null stream.
  EXPECT_EQ(tier2_capture_journal("cyclovane"), nullptr);
}

TEST_F(Tier2CaptureTest, SecondIdentityArchivesTheExplicitManifest) {
  tier2_capture_configure(0, -1, 1);
  const std::string m = (dir_ / "run.json").string();
  setenv("VELKOR_TIER2_MANIFEST", m.c_str(), 1);
  // Asks for the path while identity "aa" is current, so the file written next belongs to that
  // identity when "cc" replaces it.
  ASSERT_EQ(Manifest("cyclovane"), m);
  std::ofstream(m) << "{}";
  // The capture id is the file name of a default manifest; rebuild it here.
  char header[4096] = {};
  // The last byte of the zeroed buffer is held back from the stream, so the text stays terminated
  // however long the header is. The fclose below flushes it into the buffer before it is read.
  FILE* mem = fmemopen(header, sizeof header - 1, "w");
  tier2_capture_write_header(mem, "cyclovane", false);
  fclose(mem);
  const std::string h = header;
  // 14 is the length of the key with its colon and opening quote, so the id runs from there to the
  // next quote.
  const size_t at = h.find("\"capture_id\":\"") + 14;
  const std::string id = h.substr(at, h.find('"', at) - at);
  NewIdentity("cc");
  // The old manifest is moved and not copied: its name is free again, and the new identity gets
  // the same explicit path.
  EXPECT_FALSE(fs::exists(m));
  EXPECT_EQ(Read(m + "." + id + ".previous.json"), "{}");
  EXPECT_EQ(Manifest("cyclovane"), m);
}

TEST_F(Tier2CaptureTest, HeaderJournalAndCosts) {
  tier2_capture_configure(0, -1, 1);
  setenv("VELKOR_TIER2_MANIFEST", (dir_ / "run.json").string().c_str(), 1);
  // A quote or backslash would break the JSON, so each becomes "_": ab"cd turns into ab_cd. The
  // null module reads as "main" and the null mapper as an empty string.
  tier2_capture_set_identity("ab\"cd", nullptr, "p\\d", nullptr);
  tier2_capture_set_build_digest("gen");
  Manifest("cyclovane");
  // Costs: two samples of one place, one of another mode, one on the SA-1.
  tier2_capture_instruction(0x808000, 3, 0, 4);
  tier2_capture_instruction(0x808000, 3, 0, 6);
  tier2_capture_instruction(0x808000, 2, 1, 2);
  tier2_capture_cpu_instruction(1, 0x00C000, 0, 0, 3);
  EXPECT_EQ(tier2_capture_dropped_costs(), 0u);
  testing::internal::CaptureStderr();
  tier2_capture_write_cost_checkpoint("cyclovane");
  // The site has a bit above the 24-bit address. It is masked off in the journal, so 0x1808000
  // appears as 0x808000.
  tier2_capture_append_discovery("cyclovane", 0x1808000, 0x809000, "M1X1", "call_gap", -1, 7);
  // Closes the journal before it is read, so the appended line is in the file.
  tier2_capture_close();
  testing::internal::GetCapturedStderr();
  const std::string manifest = Read(dir_ / "run.json");
  EXPECT_EQ(manifest.rfind("{\"schema\":\"velkor tier2 coverage v2\",\"capture_id\":\"cyclovane_", 0), 0u);
  EXPECT_NE(manifest.find("\"rom_title\":\"cyclovane\",\"sequence\":1,\"identity\":{\"rom_sha256\":\"ab_cd\","
                          "\"module_id\":\"main\",\"program_digest\":\"p_d\",\"build_digest\":\""),
            std::string::npos);
  EXPECT_NE(manifest.find("\"generation_digest\":\"gen\",\"mapper\":\"\"},\"dropped_cost_samples\":0,\"costs\":["),
            std::string::npos);
  // The first two samples share address, mode, emulation flag and processor, so they merge into
  // one entry with 2 instructions and 4 + 6 = 10 cycles. A difference in any of these makes a
  // separate entry, as the next two checks show.
  EXPECT_NE(manifest.find("{\"record_kind\":\"instruction\",\"site_pc24\":0,\"processor\":\"snes_cpu\","
                          "\"target_pc24\":\"0x808000\",\"entry_mx\":\"M1X1\",\"emulation\":0,"
                          "\"interpreted_instructions\":2,\"guest_cycles\":10}"),
            std::string::npos);
  EXPECT_NE(manifest.find("\"entry_mx\":\"M1X0\",\"emulation\":1,\"interpreted_instructions\":1"), std::string::npos);
  EXPECT_NE(manifest.find("\"processor\":\"sa1\",\"target_pc24\":\"0x00C000\""), std::string::npos);
  EXPECT_NE(manifest.find("\"capture_scope\":\"instruction_costs_only\",\"discoveries\":[],\"checkpoint_complete\":true}\n"),
            std::string::npos);
  // The manifest is written under this temporary name and then takes the final one, so none is
  // left after a success.
  EXPECT_FALSE(fs::exists(dir_ / "run.json.tmp"));
  const std::string journal = Read(dir_ / "run.jsonl");
  EXPECT_EQ(journal.rfind("{\"schema\":\"velkor tier2 discovery v2\"", 0), 0u);
  // The manifest above carries sequence 1, so manifests and journal lines draw their numbers from
  // one counter.
  EXPECT_NE(journal.find("\"sequence\":2,"), std::string::npos);
  // The outcome -1 counts as pending, and the single frame 7 is both the first and the last.
  EXPECT_NE(journal.find("\"row\":{\"site_pc24\":\"0x808000\",\"target_pc24\":\"0x809000\",\"entry_mx\":\"M1X1\","
                         "\"site_kind\":\"call_gap\",\"observed_hits\":0,\"bail_hits\":0,\"pending_hits\":1,"
                         "\"first_frame\":7,\"last_frame\":7}}\n"),
            std::string::npos);
  // The executable's digest is 64 hexadecimal digits.
  const size_t at = manifest.find("\"build_digest\":\"") + 16;
  EXPECT_EQ(manifest.find('"', at) - at, 64u);
}

TEST_F(Tier2CaptureTest, FailedCheckpointKeepsTheLastManifest) {
  tier2_capture_configure(0, -1, 1);
  const fs::path m = dir_ / "run.json";
  setenv("VELKOR_TIER2_MANIFEST", m.string().c_str(), 1);
  Manifest("cyclovane");
  tier2_capture_instruction(0x808000, 3, 0, 4);
  tier2_capture_write_cost_checkpoint("cyclovane");
  const std::string first = Read(m);
  ASSERT_NE(first.find("\"checkpoint_complete\":true}"), std::string::npos);
  // A directory can't be opened for writing as a file, so this fails the checkpoint without
  // relying on permissions.
  fs::create_directory(dir_ / "run.json.tmp");  // the temporary file cannot be made
  tier2_capture_instruction(0x808000, 3, 0, 4);
  tier2_capture_write_cost_checkpoint("cyclovane");
  // The final name is touched only once the temporary file is complete, so a failure leaves the
  // earlier manifest unchanged byte for byte.
  EXPECT_EQ(Read(m), first);
  EXPECT_EQ(tier2_capture_journal_failed(), 1);
}

TEST_F(Tier2CaptureTest, CostsOnlyWhileActiveAndBoundedProbing) {
  tier2_capture_instruction(0x008000, 0, 0, 1);  // off: not counted
  EXPECT_EQ(tier2_capture_dropped_costs(), 0u);
  tier2_capture_configure(0, -1, 1);
  // More places than the table holds: the rest are counted as dropped, and
  // every place kept takes its later samples.
  for (int round = 0; round < 2; round++) {
    for (uint32_t pc = 0; pc < 200000; pc++) tier2_capture_instruction(pc, 0, 0, 1);
  }
  const uint64_t dropped = tier2_capture_dropped_costs();
  // At most 131072 of the 200000 places fit, so each round drops at least 68928 samples, 137856 in
  // both. It is a lower bound because probing may give up before the table is full. The upper
  // bound shows that some samples were kept.
  EXPECT_GE(dropped, 2u * (200000u - 131072u));
  EXPECT_LT(dropped, 2u * 200000u);
}

TEST_F(Tier2CaptureTest, TurningOffRunsTheCheckpointAndEntryReasons) {
  // Static, because the hook is a lambda without captures and could not use an ordinary local.
  static int checkpoints = 0;
  tier2_capture_set_checkpoint_hook([] { checkpoints++; });
  tier2_capture_configure(0, -1, 1);
  tier2_capture_configure(0, -1, 1);
  // The second call asked for a state that already held. Only the change from on to off runs the
  // hook.
  EXPECT_EQ(checkpoints, 0);
  tier2_capture_configure(0, -1, 0);
  EXPECT_EQ(checkpoints, 1);
  tier2_capture_set_checkpoint_hook(nullptr);
  EXPECT_STREQ(tier2_capture_entry_reason(0x8000, 0), "exact_entry_unavailable");
  tier2_capture_set_entry_probe([](uint32_t, int) -> const char* { return "no_native_entry"; });
  EXPECT_STREQ(tier2_capture_entry_reason(0x8000, 0), "no_native_entry");
  // The hook and the probe aren't part of what TearDown resets, so the test has to take both out
  // itself.
  tier2_capture_set_entry_probe(nullptr);
}

}  // namespace
