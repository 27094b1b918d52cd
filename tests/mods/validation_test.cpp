// Validation of a selection, the resource file test and option values.
#include <gtest/gtest.h>

#include <unistd.h>

#include "base/tier2_capture.h"
#include "mods/manifest.h"
#include "mods/mod_plugins.h"
#include "mods/selection.h"
#include "mods/validation.h"
#include "tests/mods/mod_fixture.h"

using namespace Velkor;
using modtest::manifest;
namespace fs = std::filesystem;

namespace {

// Exercises three levels of checking: a whole selection through validate(), one resource file
// through validate_resource_file(), and one option value through validate_option_value(). The
// selection tests parse manifest text into packages, put them in a Runtime, and compare the
// diagnostics and resolved plugins that come back. Plugin registrations and the resource hash
// function are state shared by the process, so the fixture clears them around its tests. The
// option test needs neither and runs without the fixture.
void entry_x() {}
void entry_y() {}

// A parse failure is recorded by EXPECT_TRUE and the partly filled package is still returned,
// because gtest's ASSERT macros cannot be used in a function that returns a value.
Package package(const std::string& id, const std::string& text) {
  Package p;
  std::string error;
  EXPECT_TRUE(read_manifest_text(text, p, &error)) << error;
  return p;
}

// Packages are keyed by id, then by version, so adding the same pair again replaces the earlier
// package.
void add(Runtime& rt, Package p) {
  std::string id = p.id, version = p.version;
  rt.packages[id][version] = std::move(p);
}

// Goes straight after manifest() and ahead of any [[plugin]] or [[resource]] header, since a TOML
// key belongs to the last header above it.
const std::string kOn = "default_enabled = true\n";

// The text in more lands inside the same [[resource]] table, so it can add keys such as size = 5.
// Without required = false the resource counts as required.
std::string resource(const std::string& id, const std::string& more = "") {
  return "[[resource]]\nfeature = \"main\"\nid = \"" + id + "\"\nlabel = \"R\"\n" + more;
}

class Validate : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_plugin_registry_for_tests();
    tier2_capture_reset_switches();
  }
  void TearDown() override {
    reset_plugin_registry_for_tests();
    // Keeps counting_hash from staying installed for later tests.
    set_resource_hash_function(nullptr);
  }
  Runtime rt = modtest::runtime();
};

int g_hashes = 0;
// Delegates to the real SHA-256, so results stay genuine while g_hashes shows whether a hash was
// computed or a remembered one reused.
bool counting_hash(const fs::path& path, std::string& hex, std::string* error) {
  g_hashes++;
  return sha256_file(path, hex, error);
}

}  // namespace

TEST_F(Validate, NothingInstalledIsOk) {
  Validation v = validate(rt);
  EXPECT_TRUE(v.ok);
  EXPECT_TRUE(v.diagnostics.empty() && v.plugins.empty());
}

// A package made for something else is no conflict: its one finding says
// whether it is made for another game or for another ROM of this game.
TEST_F(Validate, PackageWithoutAMatchingTargetGetsOnlyTheTargetFinding) {
  // The plugin is never registered and the resource has no file, so both would add findings if
  // checking went on past the target. Exactly one diagnostic shows that it stops there.
  std::string text = manifest() + kOn + "[[plugin]]\nfeature = \"main\"\nid = \"missing\"\n" + resource("r");
  struct Case {
    const char* what;
    bool targets;
    const char* game_id;  // of the target, which names another ROM
    const char* made_for;
  } cases[] = {{"no targets", false, "", "another game"},
               {"another ROM of the same game", true, "cyclovane", "another ROM"},
               {"another game", true, "other-game", "another game"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Shadows the fixture's runtime so that no package or selection carries over from the previous
    // case.
    Runtime rt = modtest::runtime();
    Package p = package("demo", text);
    if (!c.targets) {
      p.targets.clear();
    } else {
      // The hash differs from the selected ROM in both remaining cases, which leaves game_id alone
      // to decide between "another ROM" and "another game".
      p.targets[0].rom_sha256 = std::string(64, 'c');
      p.targets[0].game_id = c.game_id;
    }
    add(rt, p);
    Validation v = validate(rt);
    EXPECT_FALSE(v.ok);
    ASSERT_EQ(v.diagnostics.size(), 1u);
    const Diagnostic& d = v.diagnostics[0];
    EXPECT_EQ(d.package_id, "demo");
    EXPECT_EQ(d.feature_id, "main");
    EXPECT_EQ(d.subject, "target:cyclovane");
    EXPECT_EQ(d.message, std::string("This feature does not support the selected stock ROM. It is made for ") +
                             c.made_for + ".");
    EXPECT_TRUE(d.related_package_id.empty() && d.related_feature_id.empty());
    // A disabled feature is not examined at all.
    rt.selections["demo"].features["main"] = FeatureSelection{false, true, {}, {}};
    EXPECT_TRUE(validate(rt).ok);
  }
}

TEST_F(Validate, PluginsResolveOnceAndConflictsNameEachOther) {
  ASSERT_EQ(snes_mod_register_activation_plugin("x", entry_x), 1);
  ASSERT_EQ(snes_mod_register_activation_plugin("y", entry_y), 1);
  // Lists y before x, so the sorted result below cannot come from manifest order.
  const std::string plugins = "[[plugin]]\nfeature = \"main\"\nid = \"y\"\n[[plugin]]\nfeature = \"main\"\nid = \"x\"\n";
  add(rt, package("a", manifest("a") + kOn + plugins));
  add(rt, package("b", manifest("b") + kOn + "[[plugin]]\nfeature = \"main\"\nid = \"x\"\n[[plugin]]\nfeature = "
                                                    "\"main\"\nid = \"nope\"\n"));
  Validation v = validate(rt);
  EXPECT_FALSE(v.ok);
  // The clash over x gives two mirrored findings, b naming a and then a naming b; the unregistered
  // nope gives the third.
  ASSERT_EQ(v.diagnostics.size(), 3u);
  const char* twice = "Two enabled features claim the same trusted plugin.";
  EXPECT_EQ(v.diagnostics[0].package_id, "b");
  EXPECT_EQ(v.diagnostics[0].related_package_id, "a");
  EXPECT_EQ(v.diagnostics[0].related_feature_id, "main");
  EXPECT_EQ(v.diagnostics[0].subject, "plugin:x");
  EXPECT_EQ(v.diagnostics[0].message, twice);
  EXPECT_EQ(v.diagnostics[1].package_id, "a");
  EXPECT_EQ(v.diagnostics[1].related_package_id, "b");
  EXPECT_EQ(v.diagnostics[1].message, twice);
  EXPECT_EQ(v.diagnostics[2].subject, "plugin:nope");
  EXPECT_EQ(v.diagnostics[2].message, "The executable does not provide this trusted plugin.");
  ASSERT_EQ(v.plugins.size(), 2u);  // by plugin id, the first claimant kept
  EXPECT_EQ(v.plugins[0].plugin_id, "x");
  EXPECT_EQ(v.plugins[0].package_id, "a");
  EXPECT_EQ(v.plugins[0].activation, &entry_x);
  EXPECT_EQ(v.plugins[1].plugin_id, "y");

  // Emptied first, so the findings checked next can only have been stored by refresh_validation().
  rt.validation = Validation{};
  refresh_validation(rt);
  EXPECT_FALSE(rt.validation.ok);
  EXPECT_EQ(rt.validation.diagnostics.size(), 3u);
}

TEST_F(Validate, RequiredResourcesOfEnabledFeatures) {
  modtest::TempDir dir;
  modtest::write_text(dir / "file.bin", "1234");
  add(rt, package("demo", manifest() + kOn + resource("need") + resource("opt", "required = false\n") +
                              resource("folder", "format = \"folder\"\n") +
                              resource("sized", "size = 5\n")));
  // Indexing creates a selection for main with default values, and the feature still counts as
  // enabled. The reference stays tied to rt, so later edits are seen by the next validate().
  auto& chosen = rt.selections["demo"].features["main"].resources;
  chosen["folder"] = (dir / "file.bin").string();
  chosen["sized"] = (dir / "file.bin").string();
  Validation v = validate(rt);
  // Findings follow manifest order: need has no path, folder points to a file, and sized expects 5
  // bytes but gets 4. The unselected opt adds nothing.
  ASSERT_EQ(v.diagnostics.size(), 3u);
  EXPECT_EQ(v.diagnostics[0].subject, "resource:need");
  EXPECT_EQ(v.diagnostics[0].message, "Required: select a file");
  EXPECT_EQ(v.diagnostics[1].message, "Folder not found");
  EXPECT_EQ(v.diagnostics[2].message, "File size does not match");
  chosen["need"] = chosen["sized"] = (dir / "file.bin").string();
  chosen["folder"] = dir.path().string();
  // Index 3 is sized, the fourth resource in the manifest; 4 is the length of "1234". The version
  // key must match the one manifest() writes, or operator[] would create an empty package.
  rt.packages["demo"]["1.0.0"].resources[3].size = 4;
  EXPECT_TRUE(validate(rt).ok);
}

TEST_F(Validate, ResourceFileStatusTexts) {
  modtest::TempDir dir;
  const std::string file = (dir / "file.bin").string();
  modtest::write_text(file, "12345");
  Resource f, folder, optional, sha1;
  folder.format = "directory";
  optional.required = false;
  // Not the file's real SHA-1, yet the case is accepted: this check does not compare it and only
  // reports that identity is verified at launch.
  sha1.normalized_sha1 = std::string(40, 'a');
  Resource sized = f;
  sized.size = 99;
  Resource sized_folder = folder;
  // The same wrong size fails for a file but is ignored for a folder.
  sized_folder.size = 99;
  struct Case {
    const char* name;
    const Resource& resource;
    std::string path;
    bool ok;
    const char* status;
  } cases[] = {
      {"optional empty", optional, "", true, "Not selected"},
      {"file empty", f, "", false, "Required: select a file"},
      {"folder empty", folder, "", false, "Required: select a folder"},
      {"file is a folder", f, dir.path().string(), false, "File not found"},
      {"missing file", f, file + ".no", false, "File not found"},
      {"folder is a file", folder, file, false, "Folder not found"},
      {"size differs", sized, file, false, "File size does not match"},
      {"size ignored for folders", sized_folder, dir.path().string(), true, "Selected"},
      {"plain file", f, file, true, "Selected"},
      {"sha1 known", sha1, file, true, "Selected; identity verified at launch"},
  };
  for (const Case& c : cases) {
    std::string status;
    EXPECT_EQ(validate_resource_file(c.resource, c.path, status), c.ok) << c.name;
    EXPECT_EQ(status, c.status) << c.name;
  }
}

TEST_F(Validate, RomCheckHashesOncePerPathSizeAndTime) {
  modtest::TempDir dir;
  const std::string bytes(40000, 'r');
  const fs::path rom = dir / "rom.sfc";
  modtest::write_text(rom, bytes);
  Resource r;
  r.normalized_sha256 = modtest::sha256_hex(bytes);
  set_resource_hash_function(counting_hash);
  // The fixture does not reset this counter.
  g_hashes = 0;
  std::string status;
  EXPECT_TRUE(validate_resource_file(r, rom.string(), status));
  EXPECT_EQ(status, "ROM verified");
  EXPECT_TRUE(validate_resource_file(r, rom.string(), status));
  EXPECT_EQ(g_hashes, 1);
  // Content and size stay the same, so only the new modification time can cause the second hash.
  fs::last_write_time(rom, fs::last_write_time(rom) + std::chrono::seconds(5));
  EXPECT_TRUE(validate_resource_file(r, rom.string(), status));
  EXPECT_EQ(g_hashes, 2);
  // A rename keeps size and modification time, leaving the path as the only change.
  fs::rename(rom, dir / "renamed.sfc");
  EXPECT_TRUE(validate_resource_file(r, (dir / "renamed.sfc").string(), status));
  EXPECT_EQ(g_hashes, 3);
  // The digest is remembered, not the verdict: a new expected hash turns the result to failure
  // while the count stays at 3.
  r.normalized_sha256 = std::string(64, '0');
  EXPECT_FALSE(validate_resource_file(r, (dir / "renamed.sfc").string(), status));
  EXPECT_EQ(status, "Wrong ROM: select the original supported version");
  EXPECT_EQ(g_hashes, 3);
}

TEST_F(Validate, RomSizeLimitOnSparseFiles) {
  modtest::TempDir dir;
  Resource r;
  r.normalized_sha256 = std::string(64, '0');
  const fs::path rom = dir / "big.sfc";
  modtest::write_text(rom, "");
  // Extends the empty file to the limit without writing data. The limit is inclusive, so this size
  // gets as far as the hash comparison, and one byte more is refused for its size.
  ASSERT_EQ(truncate(rom.c_str(), off_t(kMaxRomResourceSize)), 0);
  std::string status;
  EXPECT_FALSE(validate_resource_file(r, rom.string(), status));
  EXPECT_EQ(status, "Wrong ROM: select the original supported version");  // size accepted, hashed
  ASSERT_EQ(truncate(rom.c_str(), off_t(kMaxRomResourceSize + 1)), 0);
  EXPECT_FALSE(validate_resource_file(r, rom.string(), status));
  EXPECT_EQ(status, "ROM size is invalid");
}

TEST(ValidateOption, Values) {
  // The type keeps its default, which the cases below treat as boolean.
  Option boolean;
  boolean.label = "Flag";
  Option choice;
  choice.label = "Mode";
  choice.type = kOptionChoice;
  choice.choices = {{"a", "A"}, {"b", "B"}};
  Option integer;
  integer.label = "Level";
  integer.type = kOptionInteger;
  integer.min = 0;
  integer.max = 10;
  // From 0 to 10 this admits 0, 5 and 10; 3 is in range but off the step.
  integer.step = 5;
  Option wide = integer;
  // The distance between these bounds is 2^64 - 1, too large for int64_t, so a step check using
  // signed subtraction would overflow. Both ends must be accepted.
  wide.min = INT64_MIN;
  wide.max = INT64_MAX;
  wide.step = 1;
  struct Case {
    const Option& option;
    const char* value;
    bool ok;
  } cases[] = {
      {boolean, "true", true},  {boolean, "false", true}, {boolean, "TRUE", false}, {boolean, " true", false},
      {choice, "a", true},      {choice, "b", true},      {choice, "c", false},     {choice, "A", false},
      {integer, "0", true},     {integer, "5", true},     {integer, "10", true},    {integer, "3", false},
      {integer, "11", false},   {integer, "-5", false},   {integer, "word", false}, {integer, "", false},
      {wide, "9223372036854775807", true},                {wide, "-9223372036854775808", true},
  };
  for (const Case& c : cases) {
    std::string message;
    EXPECT_EQ(validate_option_value(c.option, c.value, &message), c.ok) << c.option.label << " " << c.value;
  }
  std::string message;
  validate_option_value(boolean, "x", &message);
  EXPECT_EQ(message, "Flag must be true or false");
  validate_option_value(choice, "x", &message);
  EXPECT_EQ(message, "Mode has an unknown choice");
  // Text that is not a number gets the same message as a number out of range.
  validate_option_value(integer, "x", &message);
  EXPECT_EQ(message, "Level is outside its allowed range");
  // A step of zero makes even the in-range value 0 invalid, and must not lead to a division by
  // zero. The null pointer shows that a caller may leave out the message.
  integer.step = 0;
  EXPECT_FALSE(validate_option_value(integer, "0", nullptr));
}
