// Which mod features and packages the mods pages list, over small fake
// provider tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/model/launcher_mod_visibility.h"

namespace {

struct FakeFeature {
  const char* package;
  int hidden;
  int enabled;
};

// The provider table carries a pointer to this struct as its user value, so changes such as a new
// failing_index take effect at the next call.
struct FakeMods {
  std::vector<FakeFeature> features;
  int failing_index = -1;  // feature_get refuses this index
};

int fake_feature_count(void* user) { return static_cast<int>(static_cast<FakeMods*>(user)->features.size()); }

// Returns 0 without touching the output for an index out of range or the one chosen to fail.
// Otherwise it copies the package name within the size of the buffer and returns 1.
int fake_feature_get(void* user, int index, RecompLauncherCModFeature* out) {
  auto* mods = static_cast<FakeMods*>(user);
  if (index < 0 || index >= static_cast<int>(mods->features.size()) || index == mods->failing_index) return 0;
  const FakeFeature& f = mods->features[static_cast<size_t>(index)];
  std::snprintf(out->package_id, sizeof out->package_id, "%s", f.package);
  std::snprintf(out->id, sizeof out->id, "feature%d", index);
  out->hidden = f.hidden;
  out->enabled = f.enabled;
  return 1;
}

// Zeroing the table first leaves the callbacks that are not set here null. The table borrows mods,
// which has to outlive it.
RecompLauncherCModProvider provider_for(FakeMods* mods, bool conceal) {
  RecompLauncherCModProvider p;
  std::memset(&p, 0, sizeof p);
  p.user = mods;
  p.feature_count = fake_feature_count;
  p.feature_get = fake_feature_get;
  p.conceal_hidden_features = conceal ? 1u : 0u;
  return p;
}

RecompLauncherCModFeature feature(int hidden, int enabled) {
  RecompLauncherCModFeature f;
  std::memset(&f, 0, sizeof f);
  f.hidden = hidden;
  f.enabled = enabled;
  return f;
}

// A feature is concealed when the provider conceals and the feature is hidden. It is listed when
// it is not concealed and is either ordinary or enabled. A null provider behaves like one that
// does not conceal.
TEST(ModVisibility, FeatureRuleForEveryCombination) {
  FakeMods none;
  RecompLauncherCModProvider open = provider_for(&none, false);
  RecompLauncherCModProvider concealing = provider_for(&none, true);
  struct Case {
    const RecompLauncherCModProvider* provider;
    int hidden, enabled, concealed, listed;
  } cases[] = {
      {&open, 0, 0, 0, 1},       {&open, 0, 1, 0, 1},       {&open, 1, 1, 0, 1},
      {&open, 1, 0, 0, 0},       {&concealing, 0, 0, 0, 1}, {&concealing, 1, 1, 1, 0},
      {&concealing, 1, 0, 1, 0}, {nullptr, 1, 1, 0, 1},     {nullptr, 1, 0, 0, 0},
      {nullptr, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    const RecompLauncherCModFeature f = feature(c.hidden, c.enabled);
    SCOPED_TRACE(std::string(c.provider == &open ? "open" : c.provider ? "concealing" : "null") +
                 " hidden=" + std::to_string(c.hidden) + " enabled=" + std::to_string(c.enabled));
    EXPECT_EQ(launcher_mod_feature_concealed(c.provider, &f), c.concealed);
    EXPECT_EQ(launcher_mod_feature_listed(c.provider, &f), c.listed);
  }
  // A null feature is neither concealed nor listed.
  EXPECT_EQ(launcher_mod_feature_concealed(&concealing, nullptr), 0);
  EXPECT_EQ(launcher_mod_feature_listed(&open, nullptr), 0);
}

// While concealment is on, a package disappears only if it has features and all of them are
// hidden. While it is off, no package disappears.
TEST(ModVisibility, PackagesAndCountsOverProviderTables) {
  // Package "a": one ordinary and one hidden enabled feature; "h": only a
  // hidden enabled feature; "off": only a hidden switched-off feature.
  FakeMods mods;
  mods.features = {{"a", 0, 0}, {"a", 1, 1}, {"h", 1, 1}, {"off", 1, 0}};
  struct Case {
    const char* name;
    bool conceal;
    const char* package;
    int listed;
  } cases[] = {
      {"concealment off keeps every package", false, "h", 1},
      {"a hidden switched-off feature hides nothing while concealment is off", false, "off", 1},
      {"a package with an ordinary feature beside a hidden one", true, "a", 1},
      {"only hidden features, one of them enabled", true, "h", 0},
      {"only a hidden switched-off feature", true, "off", 0},
      {"an id no feature carries", true, "nobody", 1},
      {"ids compare whole, not as prefixes", true, "of", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RecompLauncherCModProvider p = provider_for(&mods, c.conceal);
    EXPECT_EQ(launcher_mod_package_listed(&p, c.package), c.listed);
  }

  RecompLauncherCModProvider open = provider_for(&mods, false);
  RecompLauncherCModProvider concealing = provider_for(&mods, true);
  // Without concealment the count takes both features of "a" and the one of "h". With it, just the
  // ordinary feature of "a" remains.
  EXPECT_EQ(launcher_mod_listed_feature_count(&open), 3);  // the switched-off hidden one is not counted
  EXPECT_EQ(launcher_mod_listed_feature_count(&concealing), 1);
  EXPECT_EQ(launcher_mod_package_listed(&concealing, nullptr), 1);

  // A feature the provider cannot deliver is skipped: "a" keeps only its
  // hidden feature and goes while concealment is on.
  mods.failing_index = 0;
  EXPECT_EQ(launcher_mod_package_listed(&concealing, "a"), 0);
  EXPECT_EQ(launcher_mod_listed_feature_count(&open), 2);
}

// With both callbacks present, "h" would be concealed. If either is missing, nothing is known
// about its features, so the package stays listed and the count is 0.
TEST(ModVisibility, ProvidersWithoutFeatureOperations) {
  FakeMods mods;
  mods.features = {{"h", 1, 1}};
  RecompLauncherCModProvider p = provider_for(&mods, true);
  p.feature_get = nullptr;
  EXPECT_EQ(launcher_mod_package_listed(&p, "h"), 1);
  EXPECT_EQ(launcher_mod_listed_feature_count(&p), 0);
  // Built anew so that feature_get is back and feature_count is the one missing.
  p = provider_for(&mods, true);
  p.feature_count = nullptr;
  EXPECT_EQ(launcher_mod_package_listed(&p, "h"), 1);
  EXPECT_EQ(launcher_mod_listed_feature_count(&p), 0);
  EXPECT_EQ(launcher_mod_package_listed(nullptr, "h"), 1);
  EXPECT_EQ(launcher_mod_listed_feature_count(nullptr), 0);
}

}  // namespace
