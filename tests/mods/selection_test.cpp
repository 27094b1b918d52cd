// Selection rules: versions, enabled features, resource paths, rivals,
// presentation-only claims and the temporary selection.
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/host_args.h"
#include "base/tier2_capture.h"
#include "mods/discovery.h"
#include "mods/manifest.h"
#include "mods/mod_plugins.h"
#include "mods/selection.h"
#include "tests/mods/mod_fixture.h"

using namespace Velkor;
using modtest::manifest;
namespace fs = std::filesystem;

namespace {

// Checks how a Runtime's installed packages and its stored selections combine into answers: which
// version is selected, whether a feature is on, which path a resource gets, which rivals are
// switched off and whether a presentation claim holds. Tests that need packages build them from
// manifest text, put them into the fixture's rt with add, and then edit rt.selections directly in
// place of a user's choice. The capture switches and the plugin registry are process-wide, so the
// fixture clears them before and after each test. This empty function is the callback wherever a
// plugin id has to be registered.
void noop() {}

// Test packages are read from manifest text; features follow "main".
Package package(const std::string& id, const std::string& version, const std::string& extra = "") {
  Package p;
  std::string error;
  // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void; a bad
  // manifest is reported here and the test goes on with the package as read so far.
  EXPECT_TRUE(read_manifest_text(manifest(id, version) + extra, p, &error)) << error;
  return p;
}

// Each of these small builders starts with its own header and ends with a newline, so the pieces
// can be joined with +, as in feature("y") + resource("y", "z").
std::string feature(const std::string& id, bool default_enabled = false) {
  return "[[feature]]\nid = \"" + id + "\"\nname = \"F\"\ndefault_enabled = " + (default_enabled ? "true" : "false") +
         "\n";
}

std::string plugin(const std::string& feature_id, const std::string& id) {
  return "[[plugin]]\nfeature = \"" + feature_id + "\"\nid = \"" + id + "\"\n";
}

// `more` lands inside the same [[resource]] table, so it must be whole key lines ending in a
// newline when another piece follows.
std::string resource(const std::string& feature_id, const std::string& id, const std::string& more = "") {
  return "[[resource]]\nfeature = \"" + feature_id + "\"\nid = \"" + id + "\"\nlabel = \"R\"\n" + more;
}

// Id and version are the two map keys: a second package with the same pair replaces the first,
// another version of the same id is stored beside it.
void add(Runtime& rt, Package p) {
  std::string id = p.id, version = p.version;
  rt.packages[id][version] = std::move(p);
}

class Selection : public ::testing::Test {
 protected:
  void SetUp() override {
    // A capture variable set in the shell that runs the tests would otherwise decide the switch
    // and change the expected "default" source.
    unsetenv("VELKOR_TIER2_CAPTURE");
    unsetenv("VELKOR_TIER2");
    unsetenv("VELKOR_TIER2_JOURNAL");
    tier2_capture_reset_switches();
    reset_plugin_registry_for_tests();
  }
  void TearDown() override {
    tier2_capture_reset_switches();
    reset_plugin_registry_for_tests();
  }
  // gtest builds a new fixture object for each test, so selections, caches and claims never carry
  // over.
  Runtime rt = modtest::runtime();
};

}  // namespace

TEST_F(Selection, SelectedVersionFallsBackToTheLastByBytes) {
  add(rt, package("demo", "1.9"));
  add(rt, package("demo", "1.10"));
  // No version is stored yet, so the order of the bytes decides: "1.10" and "1.9" differ at the
  // third byte, '1' sorts before '9', and 1.9 comes last although 1.10 is the higher number.
  EXPECT_EQ(selected_package(rt, "demo")->version, "1.9");
  rt.selections["demo"].version = "1.10";
  EXPECT_EQ(selected_package(rt, "demo")->version, "1.10");

  add(rt, package("other", "1.0"));
  // A stored version that is not installed falls back to an installed one, but the stored text is
  // not rewritten.
  rt.selections["other"].version = "2.0";
  EXPECT_EQ(selected_package(rt, "other")->version, "1.0");
  EXPECT_EQ(rt.selections["other"].version, "2.0");

  rt.packages["gone"];  // an id whose versions were all removed
  EXPECT_EQ(selected_package(rt, "gone"), nullptr);
  EXPECT_EQ(selected_package(rt, "unknown"), nullptr);
  std::vector<const Package*> selected = selected_packages(rt);
  // "gone" has no version to offer and is left out instead of giving a null entry.
  ASSERT_EQ(selected.size(), 2u);
  EXPECT_EQ(selected[0]->id, "demo");
  EXPECT_EQ(selected[1]->id, "other");
  // One "main" for each of the two selected packages. Nobody enabled them and their default is
  // off, so the list is not filtered by state, and demo's second version adds nothing.
  EXPECT_EQ(selected_features(rt).size(), 2u);
}

TEST_F(Selection, UntouchedFeatureAnswersItsDefaultAndStoresIt) {
  add(rt, package("demo", "1.0", feature("on", true)));
  const Package& p = *selected_package(rt, "demo");
  // The question itself writes to rt: it creates the selection entry that at("demo") below relies
  // on.
  EXPECT_TRUE(feature_enabled(rt, p, *find_feature(p, "on")));
  EXPECT_FALSE(feature_enabled(rt, p, *find_feature(p, "main")));
  const PackageSelection& ps = rt.selections.at("demo");
  EXPECT_EQ(ps.version, "1.0");
  EXPECT_TRUE(ps.features.at("on").enabled);
  // explicit_state tells a stored default from a choice somebody made.
  EXPECT_FALSE(ps.features.at("on").explicit_state);
  // The four members are enabled, explicit_state, values and resources. An explicit "off" beats
  // the manifest's default of true.
  rt.selections["demo"].features["on"] = FeatureSelection{false, true, {}, {}};
  EXPECT_FALSE(feature_enabled(rt, p, *find_feature(p, "on")));
}

TEST_F(Selection, CoverageFeatureAsksCoverageCapture) {
  rt.packages[kCoveragePackageId]["1.0.0"] = coverage_package(rt);
  const Package& p = *selected_package(rt, kCoveragePackageId);
  const Feature& capture = p.features[0];
  EXPECT_FALSE(feature_enabled(rt, p, capture));
  EXPECT_STREQ(tier2_capture_setting_source(), "default");
  // The stored choice for this feature feeds the capture switch, whose source changes from
  // "default" to "mod".
  rt.selections[p.id].features["capture"] = FeatureSelection{true, true, {}, {}};
  EXPECT_TRUE(feature_enabled(rt, p, capture));
  EXPECT_STREQ(tier2_capture_setting_source(), "mod");
  // The third argument carries the launch option, and -1 means that a setting has nothing to say.
  // The launch option beats the selection, which still says on.
  tier2_capture_configure(0, -1, 0);  // the launch option says off
  EXPECT_FALSE(feature_enabled(rt, p, capture));
  EXPECT_STREQ(tier2_capture_setting_source(), "launch");

  // Hidden from the launcher unless exposed or enabled.
  add(rt, package("demo", "1.0"));
  // The launch option still says off, so only demo is listed.
  EXPECT_EQ(visible_packages(rt).size(), 1u);
  tier2_capture_configure(1, -1, -1);
  EXPECT_EQ(visible_packages(rt).size(), 2u);
  // The second argument is the config setting. It turns capture on, which is enough to list the
  // package without exposing it, and it is named as the source ahead of the mod selection.
  tier2_capture_configure(0, 1, -1);
  EXPECT_EQ(visible_packages(rt).size(), 2u);
  EXPECT_STREQ(tier2_capture_setting_source(), "config");
}

TEST_F(Selection, CoverageSwitchReadsTheEnvironment) {
  // Case does not matter ("YES" is on). "off" is a valid answer, so the journal variable beside it
  // is not consulted. "maybe" and "12345678" are not recognised and count as unset. The journal
  // variable can only turn capture on: with "0" the source stays "default".
  struct Case {
    const char* capture;
    const char* journal;
    bool enabled;
    const char* source;
  } cases[] = {
      {"YES", nullptr, true, "environment"},   {"off", "1", false, "environment"},
      {"maybe", nullptr, false, "default"},    {"12345678", nullptr, false, "default"},
      {nullptr, "1", true, "journal environment"}, {nullptr, "0", false, "default"},
  };
  for (const Case& c : cases) {
    // The previous round left a launch option set, and that would win over this row's environment.
    tier2_capture_reset_switches();
    // A null must remove the variable, or the value of the row before would still be there.
    c.capture ? setenv("VELKOR_TIER2_CAPTURE", c.capture, 1) : unsetenv("VELKOR_TIER2_CAPTURE");
    c.journal ? setenv("VELKOR_TIER2_JOURNAL", c.journal, 1) : unsetenv("VELKOR_TIER2_JOURNAL");
    EXPECT_EQ(tier2_capture_enabled(), c.enabled) << (c.capture ? c.capture : "-");
    EXPECT_STREQ(tier2_capture_setting_source(), c.source) << (c.capture ? c.capture : "-");
    tier2_capture_configure(0, -1, 1);  // the launch option wins over everything
    EXPECT_TRUE(tier2_capture_enabled());
  }
  // TearDown resets the switches but not the environment, so the test removes what it set.
  unsetenv("VELKOR_TIER2_CAPTURE");
  unsetenv("VELKOR_TIER2_JOURNAL");
}

TEST_F(Selection, ResourcePathsAndSharedKeys) {
  // p's x and q's z have different names and are tied together only by the shared key "bios";
  // "plain" has no key.
  add(rt, package("p", "1.0", resource("main", "x", "shared_key = \"bios\"\n") + resource("main", "plain")));
  add(rt, package("q", "1.0", feature("y") + resource("y", "z", "shared_key = \"bios\"\n")));
  const Package& p = *selected_package(rt, "p");
  const Package& q = *selected_package(rt, "q");
  const Feature& y = *find_feature(q, "y");
  const Resource& z = *find_resource(q, "y", "z");
  EXPECT_EQ(resource_path(rt, q, y, z), "");
  // Finding no path is not cached, so a path chosen later can still be found.
  EXPECT_TRUE(rt.shared_resources.empty());
  rt.selections["p"].features["main"].resources["x"] = "/roms/bios.bin";
  rt.selections["p"].features["main"].resources["plain"] = "/plain";
  // z has no path of its own; the answer comes from p's x through the key and is then stored under
  // "bios".
  EXPECT_EQ(resource_path(rt, q, y, z), "/roms/bios.bin");
  EXPECT_EQ(rt.shared_resources.at("bios"), "/roms/bios.bin");
  rt.selections["p"].features["main"].resources.erase("x");
  EXPECT_EQ(resource_path(rt, q, y, z), "/roms/bios.bin");  // from the cache, without walking again
  EXPECT_EQ(resource_path(rt, p, p.features[0], *find_resource(p, "main", "plain")), "/plain");
}

TEST_F(Selection, EnablingAFeatureSwitchesOffItsRivals) {
  // a's main uses plugins x and y. One common plugin makes a rival: b's main shares y, b's third
  // shares x.
  add(rt, package("a", "1.0", plugin("main", "x") + plugin("main", "y")));
  add(rt, package("b", "1.0", plugin("main", "y") + feature("third") + plugin("third", "x")));
  const Package& a = *selected_package(rt, "a");
  const Package& b = *selected_package(rt, "b");
  rt.selections["a"].features["main"] = FeatureSelection{true, true, {}, {}};
  rt.selections["b"].features["main"] = FeatureSelection{true, true, {}, {}};
  // Only other features are switched off; the one passed in keeps its state.
  deselect_plugin_rivals(rt, a, a.features[0]);
  EXPECT_TRUE(rt.selections["a"].features["main"].enabled);
  const FeatureSelection& rival = rt.selections["b"].features["main"];
  EXPECT_FALSE(rival.enabled);
  EXPECT_TRUE(rival.explicit_state);
  const FeatureSelection& third = rt.selections["b"].features["third"];
  EXPECT_FALSE(third.enabled);
  EXPECT_FALSE(third.explicit_state);  // disabled already: left as it was
  (void)b;
}

TEST_F(Selection, PresentationOnlyClaims) {
  modtest::TempDir dir;
  // Joined straight to the manifest text, so the key falls into the table that is open at its end;
  // it has to come before any piece that starts a new header.
  const std::string claim = "presentation_only = true\n";
  Package clean = package("clean", "1.0", claim);
  clean.dir = dir / "clean";
  // The name decides, not the content: a manifest.toml is accepted at any depth, even when it
  // holds only "x".
  modtest::write_text(clean.dir / "manifest.toml", "x");
  modtest::write_text(clean.dir / "sub/deeper/manifest.toml", "x");
  Package extra = package("extra", "1.0", claim);
  extra.dir = dir / "extra";
  modtest::write_text(extra.dir / "manifest.toml", "x");
  // One other file in a subfolder is enough to refuse the claim.
  modtest::write_text(extra.dir / "sub/readme.txt", "x");
  Package linked = package("linked", "1.0", claim);
  linked.dir = dir / "linked";
  modtest::write_text(linked.dir / "manifest.toml", "x");
  fs::create_directory_symlink(extra.dir / "sub", linked.dir / "sub");  // a link to a folder is not entered
  Package plain = package("plain", "1.0");

  EXPECT_TRUE(claim_admissible(rt, clean, clean.features[0]));
  EXPECT_TRUE(claim_admissible(rt, linked, linked.features[0]));
  EXPECT_FALSE(claim_admissible(rt, plain, plain.features[0]));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(claim_admissible(rt, extra, extra.features[0]));
  fs::remove(extra.dir / "sub/readme.txt");
  // The refusal is remembered although the folder now holds only its manifest, and the message is
  // printed again for the cached answer.
  EXPECT_FALSE(claim_admissible(rt, extra, extra.features[0]));  // cached for the run
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "mods: extra claims presentation_only but ships files beyond its manifest -- the claim is refused\n"
                "mods: extra claims presentation_only but ships files beyond its manifest -- the claim is refused\n");

  // A plugin without the presentation flag refuses the claim, uncached.
  Package plugged = package("plugged", "1.0", claim + plugin("main", "fx"));
  // Shares the clean folder, so the file check passes and only the plugin can cause the refusal.
  plugged.dir = clean.dir;
  snes_mod_register_activation_plugin("fx", noop);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(claim_admissible(rt, plugged, plugged.features[0]));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "mods: plugged/main claims presentation_only, but this build does not classify plugin 'fx' as "
            "presentation -- the claim is refused and the feature is treated as simulation-affecting\n");
  // Claims are cached by id and version. This refusal is not stored, so registering the plugin as
  // presentation further down can still change the answer.
  EXPECT_EQ(rt.claims.count({"plugged", "1.0"}), 0u);
  snes_mod_register_presentation_plugin("fx", noop);
  EXPECT_TRUE(claim_admissible(rt, plugged, plugged.features[0]));
}

TEST_F(Selection, TemporarySelectionKeepsOnlyTheResourcePathsChosenDuringIt) {
  add(rt, package("demo", "1.0", resource("main", "r", "required = false\n")));
  // Refused until the runtime is initialized.
  EXPECT_FALSE(begin_temporary(rt));
  rt.initialized = true;
  rt.selections["demo"].features["main"] = FeatureSelection{true, true, {{"o", "1"}}, {}};
  ASSERT_TRUE(begin_temporary(rt));
  rt.selections["demo"].features["main"].enabled = false;
  rt.selections["demo"].features["main"].values["o"] = "2";
  rt.selections["demo"].features["main"].resources["r"] = "/chosen";
  rt.selections["new"].features["f"].resources["q"] = "/new";
  // A second copy would overwrite the saved selections with the edits made above, and the end
  // would then restore enabled = false and "2".
  ASSERT_TRUE(begin_temporary(rt));  // already active: nothing copied again
  // These three are given values that differ from a fresh runtime, so that the reset in
  // end_temporary can be seen.
  rt.committed.ok = false;
  rt.cosmetic_allow = "x";
  rt.validation.ok = false;
  end_temporary(rt);
  EXPECT_FALSE(rt.temporary);
  EXPECT_TRUE(rt.saved_selections.empty());
  const FeatureSelection& fs = rt.selections["demo"].features["main"];
  EXPECT_TRUE(fs.enabled);
  EXPECT_EQ(fs.values.at("o"), "1");
  // The switch and the value return to their saved state, while the path chosen in between is
  // carried over into it.
  EXPECT_EQ(fs.resources.at("r"), "/chosen");
  // "new" was not among the saved selections, yet its path survives as well.
  EXPECT_EQ(rt.selections["new"].features["f"].resources.at("q"), "/new");
  EXPECT_TRUE(rt.committed.ok);
  EXPECT_TRUE(rt.cosmetic_allow.empty());
  EXPECT_TRUE(rt.validation.ok);  // refreshed
  end_temporary(rt);              // none active: nothing happens
  EXPECT_TRUE(fs.enabled);
}
