// The launcher's provider table: its slots, records and the package and
// feature operations behind them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mods/export.h"
#include "mods/selection.h"
#include "mods/recomp_launcher_mods.h"
#include "runtime_fixture.h"

using namespace Velkor;
using namespace modtest;

namespace {

// Drives the launcher's C function table the way a launcher would: packages are written to a
// temporary mods folder, the runtime is started, and the records that the table fills in are
// compared with what the manifests say. Tests that need packages on disk add them before
// started(), since start-up is what reads the folder and makes the table available. Calls that
// change something are followed by reads of the records, of error() or of the runtime's global
// state, so both the return value and the effect are checked.
class Provider : public RuntimeTest {
 protected:
  // Uses EXPECT rather than ASSERT because gtest's ASSERT macros return without a value and so
  // only compile in void functions. A failed start is therefore recorded but not fatal here, and
  // the caller gets whatever the table function returned.
  const RecompLauncherCModProvider* started() {
    EXPECT_TRUE(start()) << error();
    const RecompLauncherCModProvider* p = snes_mod_runtime_launcher_provider_c();
    EXPECT_NE(p, nullptr);
    return p;
  }
  // A .snesmod of one manifest, packed by the runtime's own archive writer.
  std::string archive(const std::string& name, const std::string& manifest_text) {
    const fs::path src = dir() / ("src-" + name);
    write_text(src / "manifest.toml", manifest_text);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(zip_store_tree(src, bytes));
    const fs::path out = dir() / (name + ".snesmod");
    write_text(out, std::string(bytes.begin(), bytes.end()));
    return out.string();
  }
  static FeatureSelection& selection(const std::string& package, const std::string& feature) {
    return state().selections[package].features[feature];
  }
};

// Belongs to the feature "main" and allows 0, 2, 4, 6, 8 and 10. The default 4 is one of them, so
// an untouched option is valid, while 5 lies inside the limits but off the step.
const std::string kIntOption =
    "[[option]]\nfeature = \"main\"\nid = \"speed\"\nlabel = \"Speed\"\ntype = \"integer\"\n"
    "default = 4\nmin = 0\nmax = 10\nstep = 2\n\n";

}  // namespace

TEST_F(Provider, HandedOutOnlyAfterStartUpAndAlwaysTheSame) {
  EXPECT_EQ(snes_mod_runtime_launcher_provider_c(), nullptr);
  const RecompLauncherCModProvider* p = started();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(snes_mod_runtime_launcher_provider_c(), p);
  EXPECT_EQ(p, mod_runtime_launcher_provider());
  EXPECT_EQ(p->user, nullptr);
  EXPECT_STREQ(p->archive_extension, ".snesmod");
  EXPECT_STREQ(p->archive_description, "Velkor mod package (.snesmod)");
  EXPECT_EQ(p->conceal_hidden_features, 0u);
  EXPECT_EQ(p->prepare_in_background, 0u);
  // These slots are optional and left null, so a launcher has to test them before calling through
  // them.
  EXPECT_EQ(p->clear_for_match, nullptr);
  EXPECT_EQ(p->load_error_get, nullptr);
  EXPECT_EQ(p->generation, nullptr);
}

TEST_F(Provider, PackageLevelOptionsAreNeverOffered) {
  // The option does exist, under the feature "main", so the zeros below come from asking at
  // package level and not from an empty manifest.
  add("demo", "1.0.0", package_text("demo", "1.0.0", feature_table("main") + kIntOption));
  const RecompLauncherCModProvider* p = started();
  RecompLauncherCModOption option;
  RecompLauncherCModChoice choice;
  EXPECT_EQ(p->option_get(nullptr, "demo", 0, &option), 0);
  EXPECT_EQ(p->choice_get(nullptr, "demo", "speed", 0, &choice), 0);
  // "4" is the option's own default and within range, which leaves the missing feature as the only
  // ground for refusal; the error text confirms it.
  EXPECT_EQ(p->set_option(nullptr, "demo", "speed", "4"), 0);
  EXPECT_STREQ(p->error(nullptr), "Package-level options are not used; edit the feature.");
}

TEST_F(Provider, PackageRecord) {
  const std::string long_name(200, 'n');
  // "main" is on by default and owns three options, "speed", "on" and "mode", in that order;
  // "empty" is off and owns none. The counts and indexes below follow from this.
  add("demo", "1.0.0",
      package_text("demo", "1.0.0", feature_table("main", true) + feature_table("empty") + kIntOption +
                                        "[[option]]\nfeature = \"main\"\nid = \"on\"\nlabel = \"On\"\n\n" +
                                        "[[option]]\nfeature = \"main\"\nid = \"mode\"\nlabel = \"Mode\"\n"
                                        "type = \"choice\"\ndefault = \"a\"\n\n[[option.choice]]\nvalue = \"a\"\n"
                                        "label = \"Mode A\"\n\n[[option.choice]]\nvalue = \"b\"\nlabel = \"Mode B\"\n\n",
                   kRomSha, long_name));
  const RecompLauncherCModProvider* p = started();
  ASSERT_EQ(p->package_count(nullptr), 1);  // the coverage package is neither exposed nor on

  RecompLauncherCModPackage record;
  // A nonzero fill makes a write visible: after the failed calls the record must still match its
  // copy byte for byte. It also means that the empty strings checked later were written by
  // package_get, not left over from a cleared record.
  std::memset(&record, 0xAB, sizeof record);
  const RecompLauncherCModPackage untouched = record;
  EXPECT_EQ(p->package_get(nullptr, -1, &record), 0);
  EXPECT_EQ(p->package_get(nullptr, 1, &record), 0);
  EXPECT_EQ(std::memcmp(&record, &untouched, sizeof record), 0);
  EXPECT_EQ(p->package_get(nullptr, 0, nullptr), 0);

  ASSERT_EQ(p->package_get(nullptr, 0, &record), 1);
  EXPECT_EQ(std::string(record.name), long_name.substr(0, 127));
  EXPECT_STREQ(record.id, "demo");
  EXPECT_STREQ(record.version, "1.0.0");
  EXPECT_STREQ(record.author, "Tester");
  EXPECT_EQ(record.author_link_count, 0);
  EXPECT_STREQ(record.author_links[0].url, "");
  EXPECT_STREQ(record.source_url, "");
  EXPECT_EQ(record.option_count, 3);
  // One enabled feature is enough for the package to count as enabled; "empty" is still off.
  EXPECT_EQ(record.enabled, 1);
  EXPECT_EQ(record.removable, 1);
  EXPECT_EQ(record.needs_attention, 0);
  EXPECT_STREQ(record.status, "Enabled");

  ASSERT_EQ(p->feature_count(nullptr), 3);  // demo's two features and the coverage feature
  RecompLauncherCModFeature feature;
  ASSERT_EQ(p->feature_get(nullptr, 0, &feature), 1);
  EXPECT_STREQ(feature.id, "main");
  EXPECT_EQ(feature.option_count, 3);
  EXPECT_STREQ(feature.group, "General");
  EXPECT_STREQ(feature.package_version, "1.0.0");
  EXPECT_EQ(feature.camera_controls, 0);
  EXPECT_EQ(feature.maturity, 0);
  ASSERT_EQ(p->feature_get(nullptr, 1, &feature), 1);
  EXPECT_STREQ(feature.id, "empty");
  EXPECT_EQ(feature.option_count, 0);
  EXPECT_STREQ(feature.status, "Disabled");

  // Options: manifest order, the stored value or the default, type mapping.
  RecompLauncherCModOption option;
  ASSERT_EQ(p->feature_option_get(nullptr, "demo", "main", 0, &option), 1);
  EXPECT_STREQ(option.id, "speed");
  EXPECT_STREQ(option.value, "4");
  // The record carries the type as a number: 2 for integer here, 1 for choice below.
  EXPECT_EQ(option.type, 2);
  EXPECT_EQ(option.min, 0);
  EXPECT_EQ(option.max, 10);
  EXPECT_EQ(option.step, 2);
  EXPECT_EQ(option.read_only, 0);
  ASSERT_EQ(p->feature_option_get(nullptr, "demo", "main", 2, &option), 1);
  EXPECT_EQ(option.type, 1);
  EXPECT_EQ(option.choice_count, 2);
  EXPECT_EQ(p->feature_option_get(nullptr, "demo", "main", 3, &option), 0);
  EXPECT_EQ(p->feature_option_get(nullptr, "demo", "empty", 0, &option), 0);
  RecompLauncherCModChoice choice;
  ASSERT_EQ(p->feature_choice_get(nullptr, "demo", "main", "mode", 1, &choice), 1);
  EXPECT_STREQ(choice.value, "b");
  EXPECT_STREQ(choice.label, "Mode B");
  EXPECT_EQ(p->feature_choice_get(nullptr, "demo", "main", "mode", 2, &choice), 0);
}

TEST_F(Provider, OutOfRangeOptionKeepsItsValue) {
  add("demo", "1.0.0", package_text("demo", "1.0.0", feature_table("main") + kIntOption));
  const RecompLauncherCModProvider* p = started();
  // 6 is reached from 0 in three steps of 2, so it is accepted and becomes the value that the
  // refusals must preserve.
  ASSERT_EQ(p->feature_set_option(nullptr, "demo", "main", "speed", "6"), 1);
  EXPECT_STREQ(p->error(nullptr), "");
  // In turn: above the maximum, within 0 to 10 but between two steps, below the minimum, and not a
  // number. All four get the same message, built from the option's label.
  for (const char* bad : {"12", "5", "-2", "six"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(p->feature_set_option(nullptr, "demo", "main", "speed", bad), 0);
    EXPECT_STREQ(p->error(nullptr), "Speed is outside its allowed range");
  }
  RecompLauncherCModOption option;
  ASSERT_EQ(p->feature_option_get(nullptr, "demo", "main", 0, &option), 1);
  EXPECT_STREQ(option.value, "6");
  // Unknown option or feature: 0, the last error as it was.
  EXPECT_EQ(p->feature_set_option(nullptr, "demo", "main", "nope", "1"), 0);
  EXPECT_EQ(p->feature_set_option(nullptr, "demo", "nope", "speed", "1"), 0);
  EXPECT_STREQ(p->error(nullptr), "Speed is outside its allowed range");
}

TEST_F(Provider, RemoveRules) {
  add("demo", "1.0.0", package_text("demo", "1.0.0", feature_table("main") + feature_table("extra")));
  const fs::path selected = add("demo", "2.0.0", package_text("demo", "2.0.0", feature_table("main") + feature_table("extra")));
  const RecompLauncherCModProvider* p = started();
  // Switches on both features at once; turning "main" off again leaves "extra" as the single one
  // that holds the package.
  ASSERT_EQ(p->enable(nullptr, "demo", 1), 1);
  ASSERT_EQ(p->feature_enable(nullptr, "demo", "main", 0), 1);

  // One feature still on: the selected version stays.
  EXPECT_EQ(p->remove(nullptr, "demo", "2.0.0"), 0);
  EXPECT_STREQ(p->error(nullptr), "Disable this package's features before removing it.");
  EXPECT_TRUE(fs::exists(selected));
  RecompLauncherCModVersion version;
  // Versions are listed in ascending order, so index 1 is 2.0.0. It is selected without any call
  // to select().
  ASSERT_EQ(p->version_get(nullptr, "demo", 1, &version), 1);
  EXPECT_EQ(version.selected, 1);
  EXPECT_EQ(version.inactive, 0);

  // Another version goes even while the selected one is on.
  EXPECT_EQ(p->remove(nullptr, "demo", "1.0.0"), 1);
  EXPECT_STREQ(p->error(nullptr), "");
  EXPECT_EQ(p->version_count(nullptr, "demo"), 1);
  // The version is already gone, so a second removal fails and sets the message that the next
  // block relies on.
  EXPECT_EQ(p->remove(nullptr, "demo", "1.0.0"), 0);
  EXPECT_STREQ(p->error(nullptr), "Cannot remove package version.");

  // The engine-owned package never goes, and says nothing.
  EXPECT_EQ(p->remove(nullptr, kCoveragePackageId, "1.0.0"), 0);
  EXPECT_STREQ(p->error(nullptr), "Cannot remove package version.");

  // All features off: the selected version can go.
  ASSERT_EQ(p->feature_enable(nullptr, "demo", "extra", 0), 1);
  // 2.0.0 has moved to index 0 now that 1.0.0 is removed, so indexes must not be kept across a
  // removal.
  ASSERT_EQ(p->version_get(nullptr, "demo", 0, &version), 1);
  // selected and inactive can both be 1: the version is still the chosen one, but none of its
  // features is on.
  EXPECT_EQ(version.selected, 1);
  EXPECT_EQ(version.inactive, 1);
  EXPECT_EQ(p->remove(nullptr, "demo", "2.0.0"), 1);
  EXPECT_FALSE(fs::exists(selected));
  EXPECT_EQ(p->version_count(nullptr, "demo"), 0);
  EXPECT_EQ(p->remove(nullptr, "demo", nullptr), 0);
}

TEST_F(Provider, InstallSelectsTheNewVersion) {
  add("demo", "1.0.0", package_text("demo", "1.0.0", feature_table("main")));
  const RecompLauncherCModProvider* p = started();
  // Picks the old version explicitly, so that the change of selection seen below must come from
  // install() and not from a default for the highest version.
  ASSERT_EQ(p->select(nullptr, "demo", "1.0.0"), 1);
  // The archive's name carries no meaning: id and version "2.0" come from the manifest inside.
  const std::string v2 = archive("demo-2", package_text("demo", "2.0", feature_table("main")));
  ASSERT_EQ(p->install(nullptr, v2.c_str()), 1) << p->error(nullptr);
  RecompLauncherCModVersion version;
  ASSERT_EQ(p->version_get(nullptr, "demo", 1, &version), 1);
  EXPECT_STREQ(version.version, "2.0");
  EXPECT_EQ(version.selected, 1);
  ASSERT_EQ(p->version_get(nullptr, "demo", 0, &version), 1);
  EXPECT_EQ(version.selected, 0);
  EXPECT_EQ(version.inactive, 1);
  RecompLauncherCModPackage record;
  ASSERT_EQ(p->package_get(nullptr, 0, &record), 1);
  EXPECT_STREQ(record.version, "2.0");

  EXPECT_EQ(p->install(nullptr, v2.c_str()), 0);
  EXPECT_NE(std::string(p->error(nullptr)).find("is already installed"), std::string::npos) << p->error(nullptr);
  EXPECT_EQ(p->install(nullptr, nullptr), 0);

  // Versions are compared byte for byte.
  EXPECT_EQ(p->select(nullptr, "demo", "2.0"), 1);
  EXPECT_EQ(p->select(nullptr, "demo", "2.0.0"), 0);
  EXPECT_STREQ(p->error(nullptr), "Unknown package version.");
  // The last character is the capital letter O, not a zero.
  EXPECT_EQ(p->select(nullptr, "demo", "2.O"), 0);
}

TEST_F(Provider, CoverageFeatureStatusAndHidden) {
  tier2_capture_configure(1, 1, -1);  // exposed, switched on by the configuration
  const RecompLauncherCModProvider* p = started();
  ASSERT_EQ(p->package_count(nullptr), 1);
  RecompLauncherCModPackage package;
  ASSERT_EQ(p->package_get(nullptr, 0, &package), 1);
  EXPECT_STREQ(package.id, kCoveragePackageId);
  EXPECT_EQ(package.removable, 0);
  RecompLauncherCModFeature feature;
  ASSERT_EQ(p->feature_get(nullptr, 0, &feature), 1);
  EXPECT_EQ(feature.enabled, 1);
  EXPECT_EQ(feature.hidden, 0);
  EXPECT_STREQ(feature.status, "Capturing (config)");

  // The records are built at the time of the call, so a new configuration shows without another
  // start-up.
  tier2_capture_configure(0, 1, -1);  // on, not exposed
  ASSERT_EQ(p->feature_get(nullptr, 0, &feature), 1);
  EXPECT_EQ(feature.hidden, 1);
  tier2_capture_configure(0, 0, -1);
  ASSERT_EQ(p->feature_get(nullptr, 0, &feature), 1);
  EXPECT_STREQ(feature.status, "Disabled (config)");
  // Neither exposed nor on, the package drops out of the list, yet feature_get above still
  // returned its feature. The two listings have to be read independently.
  EXPECT_EQ(p->package_count(nullptr), 0);
}

TEST_F(Provider, NeedsAttentionPerFeatureAndPerPackage) {
  // Both features start enabled, but "broken" needs a file that nobody has chosen, so exactly one
  // of them has a finding.
  add("demo", "1.0.0",
      package_text("demo", "1.0.0", feature_table("broken", true) + feature_table("fine", true) +
                                        resource_table("broken", "pack")));
  const RecompLauncherCModProvider* p = started();
  RecompLauncherCModFeature feature;
  ASSERT_EQ(p->feature_get(nullptr, 0, &feature), 1);
  EXPECT_STREQ(feature.id, "broken");
  EXPECT_EQ(feature.needs_attention, 1);
  EXPECT_STREQ(feature.status, "Needs attention");
  ASSERT_EQ(p->feature_get(nullptr, 1, &feature), 1);
  EXPECT_EQ(feature.needs_attention, 0);
  EXPECT_STREQ(feature.status, "Enabled");
  RecompLauncherCModPackage package;
  ASSERT_EQ(p->package_get(nullptr, 0, &package), 1);
  // A finding on one feature marks the whole package, while "fine" keeps its own status.
  EXPECT_EQ(package.needs_attention, 1);
  EXPECT_STREQ(package.status, "Needs attention");
  EXPECT_EQ(p->diagnostic_count(nullptr, "demo", "broken"), 1);
  EXPECT_EQ(p->diagnostic_count(nullptr, "demo", "fine"), 0);

  // The resource record tells why; an empty path clears the choice again.
  RecompLauncherCModResource resource;
  ASSERT_EQ(p->feature_resource_get(nullptr, "demo", "broken", 0, &resource), 1);
  EXPECT_EQ(resource.valid, 0);
  EXPECT_EQ(resource.required, 1);
  EXPECT_STREQ(resource.message, "Required: select a file");
  EXPECT_STREQ(resource.file_patterns, "*");
  EXPECT_EQ(p->feature_resource_get(nullptr, "demo", "broken", 1, &resource), 0);
  const std::string path = file("pack.bin");
  ASSERT_EQ(p->feature_resource_set_path(nullptr, "demo", "broken", "pack", path.c_str()), 1);
  // Setting the path validates the selection again at once; no commit is needed for the finding to
  // disappear or, after the empty path, to return.
  EXPECT_EQ(p->diagnostic_count(nullptr, "demo", "broken"), 0);
  ASSERT_EQ(p->feature_resource_set_path(nullptr, "demo", "broken", "pack", ""), 1);
  EXPECT_EQ(p->diagnostic_count(nullptr, "demo", "broken"), 1);
  EXPECT_EQ(p->feature_resource_set_path(nullptr, "demo", "broken", "nope", path.c_str()), 0);
}

namespace {
void shared_plugin() {}
}  // namespace

TEST_F(Provider, EnablingDeselectsPluginRivals) {
  ASSERT_EQ(snes_mod_register_activation_plugin("shared.plugin", shared_plugin), 1);
  // Both packages claim the same plugin id, and two enabled features may not do so together.
  const std::string claims = "[[plugin]]\nfeature = \"main\"\nid = \"shared.plugin\"\n\n";
  add("a.pack", "1.0.0", package_text("a.pack", "1.0.0", feature_table("main") + claims));
  add("b.pack", "1.0.0", package_text("b.pack", "1.0.0", feature_table("main") + claims));
  const RecompLauncherCModProvider* p = started();
  ASSERT_EQ(p->feature_enable(nullptr, "a.pack", "main", 1), 1);
  // enable() acts on the whole package and must settle the rivalry just as feature_enable() does:
  // b.pack goes on, a.pack's feature goes off.
  ASSERT_EQ(p->enable(nullptr, "b.pack", 1), 1);
  EXPECT_EQ(snes_mod_runtime_feature_enabled_c("a.pack", "main"), 0);
  EXPECT_EQ(snes_mod_runtime_feature_enabled_c("b.pack", "main"), 1);
  EXPECT_TRUE(state().validation.ok);  // no twice-claimed plugin left
  ASSERT_EQ(p->feature_enable(nullptr, "a.pack", "main", 1), 1);
  EXPECT_EQ(snes_mod_runtime_feature_enabled_c("b.pack", "main"), 0);
  ASSERT_EQ(p->feature_enable(nullptr, "a.pack", "main", 0), 1);  // disabling deselects nothing
  // b.pack was switched off when a.pack came on, and it is not switched back when a.pack goes off.
  EXPECT_EQ(snes_mod_runtime_feature_enabled_c("b.pack", "main"), 0);
  EXPECT_EQ(p->enable(nullptr, "missing", 1), 0);
}

TEST_F(Provider, NullArgumentsFailAtOnce) {
  add("demo", "1.0.0", package_text("demo", "1.0.0", feature_table("main") + kIntOption));
  const RecompLauncherCModProvider* p = started();
  // A marker message. As none of the calls below may change it, the single check at the end covers
  // them all.
  state().last_error = "earlier";
  RecompLauncherCModFeature feature;
  RecompLauncherCModOption option;
  RecompLauncherCModDiagnostic diagnostic;
  EXPECT_EQ(p->feature_get(nullptr, -1, &feature), 0);
  EXPECT_EQ(p->feature_option_get(nullptr, nullptr, "main", 0, &option), 0);
  EXPECT_EQ(p->feature_option_get(nullptr, "demo", "main", -1, &option), 0);
  EXPECT_EQ(p->feature_enable(nullptr, "demo", nullptr, 1), 0);
  EXPECT_EQ(p->feature_set_option(nullptr, "demo", "main", "speed", nullptr), 0);
  EXPECT_EQ(p->diagnostic_get(nullptr, "demo", nullptr, 0, &diagnostic), 0);
  EXPECT_EQ(p->version_count(nullptr, nullptr), 0);
  EXPECT_EQ(p->select(nullptr, nullptr, "1.0.0"), 0);
  EXPECT_EQ(p->feature_resource_count(nullptr, "demo", nullptr), 0);
  EXPECT_STREQ(p->error(nullptr), "earlier");
}
