// Start-up, the commit before launch, the declared content variants and the
// flat query interface.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "mods/mod_launch.h"
#include "mods/selection.h"
#include "runtime_fixture.h"

using namespace Velkor;
using namespace modtest;

namespace {

// Follows the runtime from start-up through the commit before a launch to the queries that running
// code makes. The tests put packages on disk, start the runtime, edit the shared state() directly
// where a launcher would use its table, then commit and look at the last error, state.toml, the
// committed plan, the VELKOR_MSU1 variable and the declared variants. A commit works in stages:
// ROM test, validation, save, committed copy, pack test, then environment and variants. Several
// tests stop it at one stage to show what has changed by then.
const std::string kOtherSha = std::string(64, 'b');

class StartUp : public RuntimeTest {};
class Commit : public RuntimeTest {};
class Variants : public RuntimeTest {};
class Flat : public RuntimeTest {};

}  // namespace

// ===========================================================================
// Start-up
// ===========================================================================

TEST_F(StartUp, NullDirectoryIsModsInTheWorkingDirectory) {
  char before[4096];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  ASSERT_EQ(chdir(dir().c_str()), 0);
  // The null folder becomes the relative path "mods", so this call and the next must run while the
  // working directory is the temporary one. Their results are stored and checked only after
  // changing back, because the working directory belongs to the whole process and later tests
  // would inherit it.
  const int ok = snes_mod_runtime_initialize_c(nullptr, kGame, kRomSha.c_str());
  const bool made = fs::is_directory(dir() / "mods" / "packages");
  ASSERT_EQ(chdir(before), 0);
  EXPECT_EQ(ok, 1);
  EXPECT_TRUE(made);
  EXPECT_EQ(state().root, fs::path("mods"));
}

TEST_F(StartUp, IdentityRefusals) {
  struct Case {
    const char* game;
    std::string sha;
  };
  // The digest must be exactly 64 lower-case hex digits and the game id must be present. Each row
  // breaks just one of these rules. An empty digest is a different case, covered by the next test.
  const Case cases[] = {
      {kGame, std::string(63, 'a')},              // short
      {kGame, std::string(64, 'A')},              // upper case
      {kGame, std::string(63, 'a') + "g"},        // not hex
      {kGame, std::string(65, 'a')},              // long
      {"", kRomSha},                              // no game
      {nullptr, kRomSha},                         // no game
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sha);
    EXPECT_EQ(snes_mod_runtime_initialize_c(mods().c_str(), c.game, c.sha.c_str()), 0);
    EXPECT_EQ(error(), "invalid SNES mod target identity");
    EXPECT_FALSE(state().initialized);
    EXPECT_EQ(snes_mod_runtime_launcher_provider_c(), nullptr);
  }
}

TEST_F(StartUp, EmptyDigestLeavesTheIdentityOpen) {
  // A package for another ROM of the same game is usable while the target
  // is open: only the game id is compared.
  add("demo", "1.0.0", package_text("demo", "1.0.0", feature_table("main", true), kOtherSha));
  testing::internal::CaptureStderr();
  // Start-up succeeds here although error() is not empty afterwards: the text is a notice, also
  // printed to stderr, so callers must judge by the return value.
  EXPECT_TRUE(start(""));
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(error(), kOpenIdentityNotice);
  EXPECT_NE(printed.find(std::string(kOpenIdentityNotice) + "\n"), std::string::npos);
  EXPECT_TRUE(state().initialized);
  EXPECT_TRUE(state().validation.ok);
  EXPECT_NE(snes_mod_runtime_launcher_provider_c(), nullptr);
}

TEST_F(StartUp, WithoutStateFileTheEmptySelectionIsValidated) {
  // The default-enabled feature lacks its required file: the finding is
  // there at once, and start-up still succeeds.
  add("demo", "1.0.0", package_text("demo", "1.0.0", feature_table("main", true) + resource_table("main", "pack")));
  // A feature's default counts before the user has chosen anything, hence one finding with no
  // saved selection. Findings do not fail start-up; they wait in state().validation.
  ASSERT_TRUE(start());
  EXPECT_EQ(error(), "");
  EXPECT_FALSE(fs::exists(mods() / "state.toml"));
  EXPECT_FALSE(state().validation.ok);
  ASSERT_EQ(state().validation.diagnostics.size(), 1u);
  EXPECT_EQ(state().validation.diagnostics[0].subject, "resource:pack");
}

TEST_F(StartUp, SecondStartUpForgetsTheFirst) {
  const fs::path first = add("first", "1.0.0", package_text("first", "1.0.0", feature_table("main")));
  ASSERT_TRUE(start());
  // Planted by hand in two maps and the selection, so that the test does not depend on start-up
  // filling them. If the second start merely added to the record, these would survive.
  state().digests[{"first", "1.0.0"}] = std::string(64, 'c');
  state().claims[{"first", "1.0.0"}] = true;
  state().selections["first"].features["main"].enabled = true;
  fs::remove_all(first.parent_path());
  add("second", "1.0.0", package_text("second", "1.0.0", feature_table("main")));
  ASSERT_TRUE(start());
  EXPECT_EQ(state().packages.count("first"), 0u);
  EXPECT_EQ(state().packages.count("second"), 1u);
  EXPECT_TRUE(state().digests.empty());
  EXPECT_TRUE(state().claims.empty());
  EXPECT_EQ(state().selections.count("first"), 0u);
}

TEST_F(StartUp, UnreadableStateFileFails) {
  fs::create_directories(mods() / "state.toml");  // a folder cannot be read as the file
  EXPECT_FALSE(start());
  EXPECT_EQ(error(), "cannot read mod state");
  EXPECT_FALSE(state().initialized);
}

TEST_F(StartUp, ABadManifestFailsWithItsMessage) {
  write_text(mods() / "packages" / "demo" / "1.0.0" / "manifest.toml", "format_version = 2\n");
  EXPECT_FALSE(start());
  EXPECT_NE(error(), "");
  EXPECT_EQ(snes_mod_runtime_launcher_provider_c(), nullptr);
}

// ===========================================================================
// Commit
// ===========================================================================

namespace {

// What a failed commit must leave alone, taken before it.
struct Snapshot {
  std::string state_file;
  size_t validation_findings;
  bool committed_ok;
  size_t committed_findings;
  std::string msu1;
  uint32_t variants;

  static Snapshot take(const fs::path& mods) {
    const char* env = std::getenv("VELKOR_MSU1");
    return Snapshot{fs::exists(mods / "state.toml") ? read_text(mods / "state.toml") : "(none)",
                    state().validation.diagnostics.size(), state().committed.ok,
                    state().committed.diagnostics.size(), env ? env : "(unset)", snes_variant_count()};
  }
};

const char* kVariantTable = "[[variant]]\nfeature = \"main\"\nid = \"alt\"\nmodule = \"alt\"\n\n";

int g_rename_calls;
// Takes the place of the rename used for saving. It fails as rename() does, with -1 and errno set,
// and moves nothing, so the temporary file stays where it is.
int failing_rename(const char*, const char*) {
  g_rename_calls++;
  errno = EACCES;
  return -1;
}

}  // namespace

TEST_F(Commit, BeforeStartUpDoesNothing) {
  setenv("VELKOR_MSU1", "user", 1);
  // The ROM path does not exist, yet the commit reports success: before start-up it returns
  // without opening the ROM, making the mods folder or touching the environment.
  EXPECT_EQ(snes_mod_runtime_commit_c("/no/such/rom.sfc"), 1);
  EXPECT_EQ(error(), "");
  EXPECT_FALSE(fs::exists(mods()));
  EXPECT_STREQ(std::getenv("VELKOR_MSU1"), "user");
}

TEST_F(Commit, RomIsCheckedOnlyWhileAModFeatureIsEnabled) {
  // The feature is off by default, so the first two commits have no enabled mod feature and accept
  // both a wrong ROM and a missing one.
  add("demo", "1.0.0", package_text("demo", "1.0.0", feature_table("main")));
  const std::string rom = file("game.sfc", "not the target");
  ASSERT_TRUE(start());
  // Nothing enabled: the host's own identity warning stands.
  EXPECT_EQ(snes_mod_runtime_commit_c(rom.c_str()), 1);
  EXPECT_EQ(snes_mod_runtime_commit_c("/no/such/rom.sfc"), 1);

  state().selections["demo"].features["main"] = FeatureSelection{true, true, {}, {}};
  EXPECT_EQ(snes_mod_runtime_commit_c(rom.c_str()), 0);
  EXPECT_EQ(error(), "The selected ROM does not match this mod catalog target.");
  EXPECT_EQ(snes_mod_runtime_commit_c("/no/such/rom.sfc"), 0);
  EXPECT_EQ(error(), "cannot open /no/such/rom.sfc");
  EXPECT_EQ(snes_mod_runtime_commit_c(nullptr), 1);  // no ROM, no test
}

TEST_F(Commit, CopierHeaderIsLeftOutOfTheDigest) {
  const std::string image(32768, '\x5a');
  // 33280 bytes in all: 512 of header and 32768 of image. The package and the start-up both name
  // the digest of the image alone, so the commit passes only if the header is skipped.
  const std::string with_header = std::string(512, '\0') + image;
  add("demo", "1.0.0", package_text("demo", "1.0.0", feature_table("main", true), sha256_hex(image)));
  const std::string rom = file("game.smc", with_header);
  ASSERT_TRUE(start(sha256_hex(image)));
  EXPECT_EQ(snes_mod_runtime_commit_c(rom.c_str()), 1) << error();
}

TEST_F(Commit, OpenIdentityTargetsTheRomOfEachCommit) {
  const std::string image_a(1024, 'a'), image_b(1024, 'b');
  const std::string rom_a = file("a.sfc", image_a), rom_b = file("b.sfc", image_b);
  add("demo", "1.0.0", package_text("demo", "1.0.0", feature_table("main", true), sha256_hex(image_a)));
  // With an empty digest the target is open, and each commit takes the digest of the ROM it is
  // given. Naming rom_a makes it the target and the package fits; naming rom_b moves the target on
  // and the same package no longer fits.
  ASSERT_TRUE(start(""));
  testing::internal::CaptureStderr();
  EXPECT_EQ(snes_mod_runtime_commit_c(rom_a.c_str()), 1) << error();
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(state().rom_sha256, sha256_hex(image_a));
  EXPECT_NE(printed.find("mods: targeting the loaded ROM (SHA-256 " + sha256_hex(image_a) + ")\n"),
            std::string::npos);
  EXPECT_TRUE(state().committed.ok);

  // Another ROM: the package no longer targets it.
  EXPECT_EQ(snes_mod_runtime_commit_c(rom_b.c_str()), 0);
  // The target changes even though this commit fails, because the digest has to be set before the
  // features can be validated against it.
  EXPECT_EQ(state().rom_sha256, sha256_hex(image_b));
  EXPECT_EQ(error(), "Switch off the features made for another game or ROM before Play.") << "no conflict";
  ASSERT_FALSE(state().validation.diagnostics.empty());
  EXPECT_EQ(state().validation.diagnostics[0].message,
            "This feature does not support the selected stock ROM. It is made for another ROM.");
}

TEST_F(Commit, FailedRomTestChangesNothing) {
  add("demo", "1.0.0", package_text("demo", "1.0.0", feature_table("main", true) + kVariantTable));
  const std::string rom = file("game.sfc", "wrong");
  setenv("VELKOR_MSU1", "user", 1);
  ASSERT_TRUE(start());
  // A first good commit with no ROM gives a known state. Each place is then altered so that a
  // later write would show: state.toml gets text that no save produces, the declared variants are
  // emptied, and validation gets a marker finding that a new validation would drop.
  ASSERT_EQ(snes_mod_runtime_commit_c(nullptr), 1);
  write_text(mods() / "state.toml", "# kept\n");
  snes_variant_clear_declared();
  state().validation.diagnostics.push_back(Diagnostic{"demo", "main", "", "", "marker", "kept"});
  const Snapshot before = Snapshot::take(mods());

  EXPECT_EQ(snes_mod_runtime_commit_c(rom.c_str()), 0);
  const Snapshot after = Snapshot::take(mods());
  EXPECT_EQ(after.state_file, "# kept\n");
  EXPECT_EQ(after.validation_findings, 1u);  // validation untouched
  EXPECT_EQ(after.committed_ok, before.committed_ok);
  EXPECT_EQ(after.msu1, "user");
  EXPECT_EQ(after.variants, 0u);
}

TEST_F(Commit, FindingsKeepTheSavedSelection) {
  add("demo", "1.0.0",
      package_text("demo", "1.0.0", feature_table("main") + resource_table("main", "pack") + kVariantTable));
  setenv("VELKOR_MSU1", "user", 1);
  ASSERT_TRUE(start());
  // Succeeds because "main" is off and its required file is not yet needed; this writes the
  // selection that must survive.
  ASSERT_EQ(snes_mod_runtime_commit_c(nullptr), 1);
  const std::string saved = read_text(mods() / "state.toml");
  snes_variant_clear_declared();
  // Changed only in memory. Enabling the feature makes the missing "pack" a finding, which stops
  // the next commit before it saves.
  state().selections["demo"].features["main"] = FeatureSelection{true, true, {}, {}};

  EXPECT_EQ(snes_mod_runtime_commit_c(nullptr), 0);
  EXPECT_EQ(error(), "Resolve the highlighted mod conflicts before Play.");
  const Snapshot after = Snapshot::take(mods());
  EXPECT_EQ(after.state_file, saved);
  EXPECT_EQ(after.validation_findings, 1u);  // the new result, for the launcher
  // validation and committed are separate results: the launcher sees the new finding, while the
  // plan in force remains the last one that passed.
  EXPECT_TRUE(after.committed_ok);
  EXPECT_EQ(after.committed_findings, 0u);
  EXPECT_EQ(after.msu1, "user");
  EXPECT_EQ(after.variants, 0u);
}

TEST_F(Commit, FailedSaveKeepsTheNewTextAndTheCommittedPlan) {
  add("demo", "1.0.0", package_text("demo", "1.0.0", feature_table("main") + kVariantTable));
  ASSERT_TRUE(start());
  ASSERT_EQ(snes_mod_runtime_commit_c(nullptr), 1);
  const std::string saved = read_text(mods() / "state.toml");
  snes_variant_clear_declared();
  // A successful commit would copy a fresh result over this marker, so its presence afterwards
  // proves that the copy was not reached.
  state().committed.diagnostics.push_back(Diagnostic{"x", "y", "", "", "marker", "kept"});
  state().selections["demo"].features["main"] = FeatureSelection{true, true, {}, {}};
  g_rename_calls = 0;
  // From here both attempts to move state.toml.tmp into place fail. The old state.toml is deleted
  // between them, so afterwards the new selection exists only in the temporary file.
  set_state_rename_function(failing_rename);

  EXPECT_EQ(snes_mod_runtime_commit_c(nullptr), 0);
  EXPECT_EQ(g_rename_calls, 2) << "the rename is tried again after state.toml is deleted";
  EXPECT_EQ(error().rfind("cannot publish mod state: ", 0), 0u) << error();
  EXPECT_FALSE(fs::exists(mods() / "state.toml"));
  const std::string pending = read_text(mods() / "state.toml.tmp");
  EXPECT_NE(pending, saved) << "the new selection waits in state.toml.tmp";
  EXPECT_NE(pending.find("enabled = true"), std::string::npos) << pending;
  EXPECT_EQ(state().committed.diagnostics.size(), 1u);
  EXPECT_EQ(snes_variant_count(), 0u);
}

TEST_F(Commit, Msu1PackOfTheFirstPackageWinsAndEveryPackIsTested) {
  const std::string pack_a = file("a.msu"), pack_b = file("b.msu");
  // Marked as not required, so validation passes without a file. The identity makes it count as an
  // MSU-1 pack whose path goes into VELKOR_MSU1.
  const std::string optional_pack =
      resource_table("main", "pack", "identity = \"snes.msu1.pack\"\nrequired = false\n");
  add("a.pack", "1.0.0", package_text("a.pack", "1.0.0", feature_table("main", true) + optional_pack));
  add("b.pack", "1.0.0", package_text("b.pack", "1.0.0", feature_table("main", true) + optional_pack + kVariantTable));
  setenv("VELKOR_MSU1", "user", 1);
  ASSERT_TRUE(start());
  state().selections["a.pack"].features["main"].resources["pack"] = pack_a;
  state().selections["b.pack"].features["main"].resources["pack"] = pack_b;
  ASSERT_EQ(snes_mod_runtime_commit_c(nullptr), 1) << error();
  EXPECT_EQ(std::getenv("VELKOR_MSU1"), pack_a);
  // The first package's optional pack not chosen: it is no pack, the
  // second one plays.
  state().selections["a.pack"].features["main"].resources.erase("pack");
  ASSERT_EQ(snes_mod_runtime_commit_c(nullptr), 1) << error();
  EXPECT_EQ(std::getenv("VELKOR_MSU1"), pack_b);

  // The second pack goes missing: validation lets an optional resource
  // pass, the pack test refuses it. state.toml and the committed copy are
  // new, the environment and the variants are not.
  state().selections["b.pack"].features["main"].resources["pack"] = (dir() / "gone.msu").string();
  // The first package now has a good file and would win, so the failure can only come from testing
  // the second pack as well.
  state().selections["a.pack"].features["main"].resources["pack"] = pack_b;
  snes_variant_clear_declared();
  // This marker is expected to disappear, unlike in the failed save: the pack test runs after the
  // save and after the committed copy has been replaced.
  state().committed.diagnostics.push_back(Diagnostic{"x", "y", "", "", "marker", "gone"});
  EXPECT_EQ(snes_mod_runtime_commit_c(nullptr), 0);
  EXPECT_EQ(error(), "File not found");
  EXPECT_NE(read_text(mods() / "state.toml").find("gone.msu"), std::string::npos);
  EXPECT_TRUE(state().committed.diagnostics.empty());
  EXPECT_EQ(std::getenv("VELKOR_MSU1"), pack_b) << "as the last good commit left it";
  EXPECT_EQ(snes_variant_count(), 0u);

  // No pack at all: the user's value comes back.
  state().selections["a.pack"].features["main"].enabled = false;
  // The features are on by default, so enabled = false counts only together with explicit_state;
  // without it the default would apply again.
  state().selections["a.pack"].features["main"].explicit_state = true;
  state().selections["b.pack"].features["main"].enabled = false;
  state().selections["b.pack"].features["main"].explicit_state = true;
  ASSERT_EQ(snes_mod_runtime_commit_c(nullptr), 1) << error();
  // Two commits have overwritten the variable since, so the user's value must have been remembered
  // from before the first.
  EXPECT_STREQ(std::getenv("VELKOR_MSU1"), "user");
  // b.pack's variant is declared although its feature is off; declaration follows the selected
  // package, not the enabled features.
  EXPECT_EQ(snes_variant_count(), 1u);
}

TEST_F(Commit, WithoutAPackAnUntouchedSettingStands) {
  add("demo", "1.0.0", package_text("demo", "1.0.0", feature_table("main", true)));
  setenv("VELKOR_MSU1", "user", 1);
  ASSERT_TRUE(start());
  ASSERT_EQ(snes_mod_runtime_commit_c(nullptr), 1);
  EXPECT_STREQ(std::getenv("VELKOR_MSU1"), "user");
}

namespace {
std::vector<std::string> g_activation_log;
void plugin_a() { g_activation_log.push_back("a"); }
void plugin_z() { g_activation_log.push_back("z"); }
void leftover_tick() { g_activation_log.push_back("tick"); }
int leftover_filter(uint16_t, uint8_t) { return 1; }
}  // namespace

TEST_F(Commit, ActivationRunsCommittedPluginsInIdOrderAfterClearing) {
  // Registered as z before a, and listed in that order in the manifest too, so a result of a, z
  // can only come from sorting by id.
  ASSERT_EQ(snes_mod_register_activation_plugin("z.plugin", plugin_z), 1);
  ASSERT_EQ(snes_mod_register_activation_plugin("a.plugin", plugin_a), 1);
  add("demo", "1.0.0",
      package_text("demo", "1.0.0",
                   feature_table("main", true) + "[[plugin]]\nfeature = \"main\"\nid = \"z.plugin\"\n\n" +
                       "[[plugin]]\nfeature = \"main\"\nid = \"a.plugin\"\n\n"));
  ASSERT_TRUE(start());
  ASSERT_EQ(snes_mod_runtime_commit_c(nullptr), 1) << error();
  // Stand for hooks left behind by an earlier activation. Activation must clear them before it
  // runs the plugins, otherwise hooks that the plugins register themselves would be lost too.
  snes_mod_register_frame_callback(leftover_tick);
  snes_mod_register_apu_write_callback(leftover_filter);
  snes_mod_request_synthetic_sram_c(2048);
  g_activation_log.clear();

  snes_mod_runtime_activate_plugins_c();
  EXPECT_EQ(g_activation_log, (std::vector<std::string>{"a", "z"}));
  g_activation_log.clear();
  snes_mod_runtime_frame_tick_c();
  EXPECT_TRUE(g_activation_log.empty());
  uint8_t value = 0;
  EXPECT_FALSE(snes_mod_runtime_filter_apu_write_c(0x2140, &value));
  EXPECT_EQ(snes_mod_runtime_synthetic_sram_size_c(), 0u);
}

// ===========================================================================
// Content variants
// ===========================================================================

TEST_F(Variants, DeclarationsFromCodeBuiltPackages) {
  // Built in memory without start-up: publish_variants() works from the packages in the record it
  // is given, so no manifest or file is needed.
  Package p;
  p.id = "code.pack";
  p.version = "1.0.0";
  p.dir = dir() / "code.pack";
  p.features.push_back(Feature{"main", "Main", "", "General", false, false, {}});
  Resource source;
  source.feature = "main";
  source.id = "base";
  // 62 digits of A make bytes 0 to 30 equal 0xAA, and "0f" makes byte 31 equal 0x0F.
  source.sha256 = std::string(62, 'A') + "0f";  // either case decodes
  Resource broken = source;
  broken.id = "broken";
  // The right length, but the last digit is not hex. The variant keeps the name of this source and
  // is declared without a digest.
  broken.sha256 = std::string(63, 'a') + "z";
  p.resources = {source, broken};
  p.patches.push_back(PackagePatch{"main", "fix", "patches/fix.bps", std::string(64, 'c')});
  Variant v;
  v.feature = "main";
  v.id = "ten";
  v.module = "ten";
  v.source_rom = "base";
  v.patch = "fix";
  v.selector_order = 7;
  v.has_selector_wram = true;
  v.selector_wram_address = 0x1F00;
  v.selector_wram_value = 0x42;
  v.boot_entry = 0x808000;
  // Ten pokes are given and a declaration holds eight, so the last two are dropped and the variant
  // is still declared.
  for (uint32_t i = 0; i < 10; i++) v.boot_pokes.push_back({0x7E0000 + i, uint8_t(i)});
  Variant w;
  w.feature = "main";
  w.id = "other";
  w.module = "other";
  w.source_rom = "broken";
  p.variants = {v, w};
  state().packages["code.pack"]["1.0.0"] = p;

  publish_variants(state());
  ASSERT_EQ(snes_variant_count(), 2u);
  const SnesVariantDeclaration* d = &snes_variant_at(0)->declaration;
  EXPECT_STREQ(d->id, "ten");
  EXPECT_STREQ(d->display_name, "ten");  // filled by the registry
  EXPECT_STREQ(d->selector_group, "default");
  EXPECT_EQ(d->boot_poke_count, 8u);
  for (uint32_t i = 0; i < 8; i++) {
    EXPECT_EQ(d->boot_pokes[i].address, 0x7E0000 + i);
    EXPECT_EQ(d->boot_pokes[i].value, i);
  }
  EXPECT_EQ(d->boot_entry, 0x808000u);
  EXPECT_EQ(d->selector_order, 7u);
  EXPECT_EQ(d->has_selector_wram, 1u);
  EXPECT_EQ(d->selector_wram_address, 0x1F00u);
  EXPECT_EQ(d->selector_wram_value, 0x42);
  EXPECT_EQ(d->has_source_rom_sha256, 1u);
  EXPECT_EQ(d->source_rom_sha256[0], 0xAA);
  EXPECT_EQ(d->source_rom_sha256[31], 0x0F);
  EXPECT_EQ(d->patch_path, (dir() / "code.pack" / "patches/fix.bps").string());
  EXPECT_EQ(d->has_patch_target_sha256, 1u);
  EXPECT_EQ(d->patch_target_sha256[5], 0xCC);
  const SnesVariantDeclaration* e = &snes_variant_at(1)->declaration;
  EXPECT_STREQ(e->source_rom, "broken");
  EXPECT_EQ(e->has_source_rom_sha256, 0u);
  const uint8_t zeros[32] = {};
  // No part of a digest that fails to decode may remain, not even the 31 bytes before the bad
  // digit.
  EXPECT_EQ(std::memcmp(e->source_rom_sha256, zeros, 32), 0);

  // A second publication replaces the first.
  state().packages.clear();
  publish_variants(state());
  EXPECT_EQ(snes_variant_count(), 0u);
}

TEST_F(Variants, RegistryRules) {
  SnesVariantDeclaration d;
  std::memset(&d, 0, sizeof d);
  EXPECT_EQ(snes_variant_register_declared(&d), nullptr);  // empty id
  EXPECT_EQ(snes_variant_register_declared(nullptr), nullptr);
  std::strcpy(d.id, "stock");
  ASSERT_NE(snes_variant_register_builtin("stock", "", "", "", 0, 0, 0, 0), nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(snes_variant_register_declared(&d), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[variant] package variant 'stock' collides with the title's builtin variant; ignored\n");
  // 31 declared variants and the built-in one fill the registry's 32 places.
  for (int i = 0; i < 31; i++) {
    std::snprintf(d.id, sizeof d.id, "mod-%02d", i);
    ASSERT_NE(snes_variant_register_declared(&d), nullptr);
  }
  std::strcpy(d.id, "mod-05");
  std::strcpy(d.display_name, "Replaced");
  // Replacing needs no new place, so it works even when the registry is full; only a new id is
  // turned away.
  const ContentVariant* replaced = snes_variant_register_declared(&d);  // same id: replaced in place
  ASSERT_NE(replaced, nullptr);
  EXPECT_STREQ(replaced->declaration.display_name, "Replaced");
  EXPECT_EQ(snes_variant_count(), 32u);
  std::strcpy(d.id, "one-too-many");
  testing::internal::CaptureStderr();
  EXPECT_EQ(snes_variant_register_declared(&d), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[variant] registry full (32); 'one-too-many' dropped\n");

  // Index 10 is mod-09, as stock holds index 0 and mod-00 index 1. Making a declared variant
  // active shows what happens when the clearing removes it.
  ASSERT_EQ(snes_variant_set_active(snes_variant_at(10), 1), 1);
  snes_variant_clear_declared();
  EXPECT_EQ(snes_variant_count(), 1u);
  EXPECT_STREQ(snes_variant_at(0)->declaration.id, "stock");
  EXPECT_EQ(snes_variant_at(0)->builtin, 1u);
  EXPECT_EQ(snes_variant_active(), snes_variant_at(0));  // the active one went: the first remaining
}

// ===========================================================================
// Flat interface
// ===========================================================================

TEST_F(Flat, ResourcePathMustFitWhole) {
  add("demo", "1.0.0", package_text("demo", "1.0.0", feature_table("main") + resource_table("main", "pack")));
  ASSERT_TRUE(start());
  // 15 characters, so 16 bytes are needed with the terminator. A size of 15 gives 0 and an empty
  // string, not a shortened path that would name another file.
  const std::string path = "/music/pack.msu";
  state().selections["demo"].features["main"].resources["pack"] = path;
  std::vector<char> buffer(path.size() + 1, 'x');
  EXPECT_EQ(snes_mod_runtime_resource_path_c("demo", "main", "pack", buffer.data(), uint32_t(path.size())), 0);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(snes_mod_runtime_resource_path_c("demo", "main", "pack", buffer.data(), uint32_t(buffer.size())), 1);
  EXPECT_EQ(std::string(buffer.data()), path);
  EXPECT_EQ(snes_mod_runtime_resource_path_c("demo", "main", "nope", buffer.data(), uint32_t(buffer.size())), 0);
  EXPECT_EQ(buffer[0], '\0');
}

TEST_F(Flat, OptionValueDefaultsAndCuts) {
  add("demo", "1.0.0",
      package_text("demo", "1.0.0",
                   feature_table("main") + "[[option]]\nfeature = \"main\"\nid = \"fast\"\nlabel = \"Fast\"\n"
                                           "type = \"boolean\"\ndefault = false\n\n"));
  char buffer[4] = {'x', 'x', 'x', 'x'};
  // Before start-up the buffer is left as it was, unlike with snes_mod_runtime_have_package_c,
  // which empties it even then.
  EXPECT_EQ(snes_mod_runtime_feature_option_value_c("demo", "main", "fast", buffer, 4), 0);  // before start-up
  EXPECT_EQ(buffer[0], 'x');
  ASSERT_TRUE(start());
  EXPECT_EQ(snes_mod_runtime_feature_option_value_c("demo", "main", "fast", buffer, 4), 1);
  // Four bytes hold three characters and the terminator: "false" becomes "fal" and the call still
  // returns 1. Option values are cut where resource paths are refused.
  EXPECT_STREQ(buffer, "fal");
  EXPECT_EQ(snes_mod_runtime_feature_option_value_c("demo", "main", "slow", buffer, 4), 0);
}

TEST_F(Flat, HavePackageAndPackageRoot) {
  char name[64] = "x";
  EXPECT_EQ(snes_mod_runtime_have_package_c("demo", nullptr, name, sizeof name), -1);  // before start-up
  EXPECT_STREQ(name, "");
  // As text "1.10" sorts before "1.9", because 1 is less than 9 in the third character. So "1.10"
  // is the first version and "1.9" the last, which is the one selected by default.
  add("demo", "1.10", package_text("demo", "1.10", feature_table("main"), kRomSha, "Ten"));
  const fs::path nine = add("demo", "1.9", package_text("demo", "1.9", feature_table("main"), kRomSha, "Nine"));
  ASSERT_TRUE(start());
  // The result answers for the version asked, but the name is taken from the first version in
  // order.
  EXPECT_EQ(snes_mod_runtime_have_package_c("demo", "1.9", name, sizeof name), 1);
  EXPECT_STREQ(name, "Ten");  // "1.10" sorts first
  // Three answers: 1 when the version is there, 0 when only the package is, -1 when the package is
  // unknown or cannot be looked up.
  EXPECT_EQ(snes_mod_runtime_have_package_c("demo", "2.0", name, sizeof name), 0);
  EXPECT_EQ(snes_mod_runtime_have_package_c("demo", nullptr, nullptr, 0), 1);
  EXPECT_EQ(snes_mod_runtime_have_package_c("other", nullptr, name, sizeof name), -1);
  EXPECT_EQ(snes_mod_runtime_have_package_c(nullptr, nullptr, name, sizeof name), -1);

  char root[1024];
  EXPECT_EQ(snes_mod_runtime_package_root_c("demo", nullptr, root, sizeof root), 1);  // selected: 1.9
  EXPECT_EQ(fs::path(root), nine);
  // The path's length without its terminator: one byte short, so the call fails and empties the
  // buffer; one byte more is enough.
  const uint32_t exact = uint32_t(nine.string().size());
  EXPECT_EQ(snes_mod_runtime_package_root_c("demo", "1.9", root, exact), 0);
  EXPECT_STREQ(root, "");
  EXPECT_EQ(snes_mod_runtime_package_root_c("demo", "1.9", root, exact + 1), 1);
  EXPECT_EQ(snes_mod_runtime_package_root_c("demo", "3.0", root, sizeof root), 0);

  state().packages.erase("demo");  // every version removed
  EXPECT_EQ(snes_mod_runtime_feature_enabled_c("demo", "main"), 0);
}

TEST_F(Flat, CosmeticAllowListPrintsChangesOnly) {
  testing::internal::CaptureStderr();
  snes_mod_runtime_set_cosmetic_allow_c("hud;music");
  snes_mod_runtime_set_cosmetic_allow_c("hud;music");
  // The full length comes back whatever the buffer holds, 9 for "hud;music", so a caller can ask
  // with a null buffer first and then allocate that length plus one.
  EXPECT_EQ(snes_mod_runtime_get_cosmetic_allow_c(nullptr, 0), 9u);
  char cut[4];
  EXPECT_EQ(snes_mod_runtime_get_cosmetic_allow_c(cut, sizeof cut), 9u);
  EXPECT_STREQ(cut, "hud");
  snes_mod_runtime_set_cosmetic_allow_c(nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "mods: cosmetic allowlist = hud;music\nmods: cosmetic allowlist = (nothing exempt)\n");
}

TEST_F(Flat, TemporarySelectionNeedsStartUp) {
  EXPECT_EQ(snes_mod_runtime_begin_temporary_c(), 0);
  add("demo", "1.0.0", package_text("demo", "1.0.0", feature_table("main")));
  ASSERT_TRUE(start());
  EXPECT_EQ(snes_mod_runtime_begin_temporary_c(), 1);
  // Written straight into the live selection. The end call puts back the selection held when the
  // temporary one began, in which "main" is off.
  state().selections["demo"].features["main"] = FeatureSelection{true, true, {}, {}};
  EXPECT_EQ(snes_mod_runtime_feature_enabled_c("demo", "main"), 1);
  snes_mod_runtime_end_temporary_c();
  EXPECT_EQ(snes_mod_runtime_feature_enabled_c("demo", "main"), 0);
}
