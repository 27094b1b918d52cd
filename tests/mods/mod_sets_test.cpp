// Mod sets for online play: the effective set, check, adopt, the allow list,
// the row tables and the lists.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "mods/export.h"
#include "mods/mod_provider.h"
#include "mods/mod_sets.h"
#include "mods/selection.h"
#include "runtime_fixture.h"

using namespace Velkor;
using namespace modtest;

namespace {

// Option b is declared before a on purpose: the expected set texts list "a=false b=3", so the
// output does not follow the order of declaration.
const std::string kOptions =
    "[[option]]\nfeature = \"main\"\nid = \"b\"\nlabel = \"B\"\ntype = \"integer\"\ndefault = 3\nmin = 0\nmax = 9\n\n"
    "[[option]]\nfeature = \"main\"\nid = \"a\"\nlabel = \"A\"\ntype = \"boolean\"\ndefault = false\n\n";

// default_enabled puts this feature in the set without any selection, so a test that wants an
// empty set must switch it off or allow its package.
const std::string kCosmetic = "[[feature]]\nid = \"look\"\nname = \"Look\"\npresentation_only = true\n"
                              "default_enabled = true\n\n";

// Fixture with the two packages in place before a test begins. A test adds further packages or
// changes the files first, then calls start(), and only then works with state().
class ModSets : public RuntimeTest {
 protected:
  // demo 1.0.0 (main with two options, extra) and a cosmetic package.
  void SetUp() override {
    RuntimeTest::SetUp();
    add("demo", "1.0.0", package_text("demo", "1.0.0", feature_table("main") + feature_table("extra") + kOptions));
    add("cosm", "1.0.0", package_text("cosm", "1.0.0", kCosmetic));
  }
  static std::string effective() {
    char buffer[8192];
    snes_mod_runtime_effective_set_c(buffer, sizeof buffer);
    return buffer;
  }
  // The message starts as "x", so a test that expects an empty string on success also proves that
  // the call clears the buffer. The adopt helper does the same.
  static std::pair<int, std::string> check(const char* set) {
    char message[256] = "x";
    const int code = snes_mod_runtime_check_set_c(set, message, sizeof message);
    return {code, message};
  }
  static std::pair<int, std::string> adopt(const char* set) {
    char message[256] = "x";
    const int code = snes_mod_runtime_adopt_set_c(set, message, sizeof message);
    return {code, message};
  }
  // The version is fixed, so this works only for packages added as 1.0.0.
  static std::string digest_of(const std::string& id) {
    std::string digest;
    EXPECT_TRUE(package_digest(state(), id, "1.0.0", digest));
    return digest;
  }
};

std::string upper(std::string text) {
  // The cast matters because toupper is undefined for negative values other than EOF, which a
  // signed char can hold.
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

TEST_F(ModSets, NothingEnabledIsNone) {
  // A null buffer of size 0 asks for the length alone: "(none)" plus the newline is 7, with no
  // terminator counted.
  EXPECT_EQ(snes_mod_runtime_effective_set_c(nullptr, 0), 7);  // before start-up too
  ASSERT_TRUE(start());
  state().selections["cosm"].features["look"] = FeatureSelection{false, true, {}, {}};
  EXPECT_EQ(effective(), "(none)\n");
  EXPECT_EQ(check("(none)\n"), std::make_pair(0, std::string()));
  EXPECT_EQ(check(nullptr), std::make_pair(3, std::string("no set supplied")));
}

TEST_F(ModSets, SetTextAndCheckResults) {
  ASSERT_TRUE(start());
  ASSERT_EQ(Velkor::provider_feature_enable(nullptr, "demo", "main", 1), 1);
  // The cosmetic feature counts while its package is not allowed.
  const std::string set = "cosm@1.0.0/look\ndemo@1.0.0/main a=false b=3\n";
  EXPECT_EQ(effective(), set);
  char ten[10];
  EXPECT_EQ(snes_mod_runtime_effective_set_c(ten, sizeof ten), int(set.size()));
  EXPECT_EQ(std::string(ten), set.substr(0, 9));

  EXPECT_EQ(check(set.c_str()).first, 0);
  struct Case {
    std::string set;
    int code;
    std::string message;
  };
  // Code 1 is a missing package, 2 a version that does not fit, 3 any other difference. The first
  // row only lacks the final newline and still differs, so the comparison is exact. In the last
  // row a=true and b=9 are valid values (9 is the maximum) and the malformed lines raise no
  // message of their own, which leaves the general one.
  const Case cases[] = {
      {set.substr(0, set.size() - 1), 3, "your selection differs; match the host's"},
      {"demo@2.0/main\n", 2, "demo needs version 2.0"},
      {"ghost@1.0.0/main\n", 1, "missing mod: ghost"},
      {"demo@1.0.0/nope\n", 3, "demo has no feature nope"},
      {"demo@1.0.0/main zz=1\n", 3, "demo has no option zz"},
      {"demo@1.0.0/main b=three\n", 3, "b=three not available here"},
      {"demo@1.0.0/main a=true   b=9 junk\n\nno-at-sign\n(none)\n", 3, "your selection differs; match the host's"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(check(c.set.c_str()), std::make_pair(c.code, c.message)) << c.set;
  }
}

TEST_F(ModSets, AllowListWithDigests) {
  ASSERT_TRUE(start());
  // The pointer is dereferenced unchecked, so this must come after the asserted start().
  const Package& cosm = *selected_package(state(), "cosm");
  const std::string digest = digest_of("cosm");
  const std::string other(64, '0');
  struct Case {
    std::string list;
    bool allowed;
  };
  // Entries are separated by semicolons, and blanks around an entry or around the # are ignored.
  // An entry without a digest matches on id and version; with one, the digest must match too, in
  // either letter case. The last row shows that a failed entry does not end the search: the plain
  // entry after it still allows the package.
  const Case cases[] = {
      {"", false},
      {"cosm@1.0.0", true},
      {" ; cosm@1.0.0 ; ", true},
      {"cosm@2.0", false},
      {"cosm@1.0.0#" + upper(digest), true},
      {"cosm@1.0.0 # " + digest + " ", true},
      {"cosm@1.0.0#" + other, false},
      {"cosm@1.0.0#" + other + ";cosm@1.0.0", true},
  };
  for (const Case& c : cases) {
    // The list is read from the state at each call, so changing it needs no restart.
    state().cosmetic_allow = c.list;
    EXPECT_EQ(cosmetic_allowed(state(), cosm), c.allowed) << c.list;
  }
  // An allowed cosmetic feature leaves the set and shows as exempt.
  state().cosmetic_allow = "cosm@1.0.0";
  EXPECT_EQ(effective(), "(none)\n");
  char list[256];
  snes_mod_runtime_exempted_packages_c(list, sizeof list);
  EXPECT_EQ(std::string(list), "cosm@1.0.0#" + digest + "\n");
  // An empty list returns 0 here, whereas the empty effective set still returns 7 for its "(none)"
  // line.
  EXPECT_EQ(snes_mod_runtime_unapproved_cosmetics_c(list, sizeof list), 0);
  // With the list cleared, the same feature moves from the exempted list to the unapproved one.
  state().cosmetic_allow.clear();
  snes_mod_runtime_unapproved_cosmetics_c(list, sizeof list);
  EXPECT_EQ(std::string(list), "cosm@1.0.0/look\n");
  EXPECT_EQ(snes_mod_runtime_exempted_packages_c(list, sizeof list), 0);
}

TEST_F(ModSets, AdoptionSwitchesOthersOffAndSaves) {
  ASSERT_TRUE(start());
  // The adopted set does not name cosm, so this entry is what keeps its feature on through the
  // adoption.
  state().cosmetic_allow = "cosm@1.0.0";
  // Gives the adoption something to switch off, since extra is absent from the adopted set.
  ASSERT_EQ(Velkor::provider_feature_enable(nullptr, "demo", "extra", 1), 1);
  EXPECT_EQ(adopt("demo@1.0.0/main a=true b=5\n"), std::make_pair(0, std::string()));
  EXPECT_EQ(snes_mod_runtime_feature_enabled_c("demo", "main"), 1);
  EXPECT_EQ(snes_mod_runtime_feature_enabled_c("demo", "extra"), 0);
  EXPECT_EQ(snes_mod_runtime_feature_enabled_c("cosm", "look"), 1);  // allowed cosmetic stays on
  EXPECT_EQ(effective(), "demo@1.0.0/main a=true b=5\n");
  // The integer option is stored as a quoted string. This copy of the file is also the reference
  // for the failed adoption at the end.
  const std::string saved = read_text(mods() / "state.toml");
  EXPECT_NE(saved.find("b = \"5\""), std::string::npos) << saved;
  EXPECT_EQ(adopt("demo@1.0.0/main a=true b=5\n"), std::make_pair(0, std::string()));  // already equal

  EXPECT_EQ(adopt("demo@3.0/main\n"), std::make_pair(2, std::string("demo needs version 3.0")));
  EXPECT_EQ(adopt(nullptr), std::make_pair(3, std::string("no set supplied")));
  // A failure ends the adoption and saves nothing.
  EXPECT_EQ(adopt("demo@1.0.0/main b=11\n").first, 3);
  EXPECT_EQ(read_text(mods() / "state.toml"), saved);
}

TEST_F(ModSets, LocalSetTooLargeToCompare) {
  std::string tables;
  for (int i = 0; i < 50; i++) {
    const std::string id = "feature-" + std::to_string(100 + i) + std::string(80, 'x');
    tables += feature_table(id, true);
  }
  add("big", "1.0.0", package_text("big", "1.0.0", tables));
  ASSERT_TRUE(start());
  EXPECT_GT(snes_mod_runtime_effective_set_c(nullptr, 0), 4095);
  // The size is reported even for a short set that plainly differs, so code 4 takes precedence
  // over a mismatch.
  EXPECT_EQ(check("(none)\n"), std::make_pair(4, std::string("local mod set too large to compare")));
  EXPECT_EQ(adopt("(none)\n"), std::make_pair(4, std::string("local mod set too large to compare")));
}

TEST_F(ModSets, RowTables) {
  add("demo", "2.0.0", package_text("demo", "2.0.0", feature_table("main")));
  ModPackageRow rows[8];
  EXPECT_EQ(snes_mod_runtime_installed_rows_c(rows, 8), 0);  // before start-up
  ASSERT_TRUE(start());
  // The result is the number of rows written, not the number available, so unlike the set text it
  // does not reveal truncation.
  EXPECT_EQ(snes_mod_runtime_installed_rows_c(rows, 1), 1);
  EXPECT_STREQ(rows[0].id, "cosm");
  // Asserted because the next lines read rows[1] and rows[2]. Rows come by id, then by version.
  // Their features field stays empty; only the plan rows fill it.
  ASSERT_EQ(snes_mod_runtime_installed_rows_c(rows, 8), 3);  // never the engine-owned package
  EXPECT_STREQ(rows[1].id, "demo");
  EXPECT_STREQ(rows[1].version, "1.0.0");
  EXPECT_STREQ(rows[2].version, "2.0.0");
  EXPECT_STREQ(rows[2].name, "Demo");
  EXPECT_STREQ(rows[2].features, "");
  EXPECT_EQ(snes_mod_runtime_installed_rows_c(nullptr, 8), 0);
  EXPECT_EQ(snes_mod_runtime_installed_rows_c(rows, 0), 0);

  ASSERT_EQ(Velkor::provider_feature_enable(nullptr, "demo", "main", 1), 1);
  // The plan has one row per package in use, not per version: demo appears once, as 2.0.0,
  // although 1.0.0 is installed too.
  ASSERT_EQ(snes_mod_runtime_plan_rows_c(rows, 8), 2);
  EXPECT_STREQ(rows[0].id, "cosm");
  EXPECT_STREQ(rows[0].features, "look");
  EXPECT_STREQ(rows[1].id, "demo");
  EXPECT_STREQ(rows[1].version, "2.0.0");
  EXPECT_STREQ(rows[1].features, "main");
  EXPECT_EQ(snes_mod_runtime_plan_rows_c(rows, 1), 1);
  // Null must be accepted; there is no result to check, so the test only needs the call to return.
  snes_mod_runtime_free_blob_c(nullptr);
}
