// state.toml: the forgiving reader, the writer's exact bytes and the
// atomic replacement.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "mods/manifest.h"
#include "mods/state_file.h"
#include "tests/mods/mod_fixture.h"

using namespace Velkor;
namespace fs = std::filesystem;

namespace {

// Checks state.toml in both directions: read_state_text fills a Runtime's selections from text,
// state_text turns them back into exact bytes, and save_state and read_state_file put files around
// the two. This helper takes its Runtime by value, so a test can pass one with packages installed
// and gets a separate result back. The file tests each work in a TempDir of their own, where a
// save writes state.toml.tmp and then renames it to state.toml. That rename can be replaced for
// the whole process, which is why the fixture puts the normal one back after each test.
Runtime read(const std::string& text, Runtime rt = modtest::runtime()) {
  read_state_text(rt, text);
  return rt;
}

class StateFile : public ::testing::Test {
 protected:
  // Runs also when an ASSERT ends the test early, so a failing rename cannot reach the next test.
  void TearDown() override { set_state_rename_function(nullptr); }
};

}  // namespace

TEST_F(StateFile, ReaderFillsSelectionsAndSkipsWhatItDoesNotKnow) {
  // Known tables are mixed with things the reader passes over: another format_version, a key
  // before any header, an unknown key and values of the wrong type. None of them stops the
  // reading.
  Runtime rt = read(R"(format_version = 7
id = "ignored before any header"

[[shared_resource]]
id = "bios"
path = "/roms/bios.bin"

[[package]]
id = "demo"
version = "1.0.0"

[[ package ]]
version = "9.9"            # a header with blanks is skipped: this falls to [[package]] demo
unknown = "x"
id = unquoted

[[feature]]
package_id = "demo"
id = "main"
enabled = true

[[feature]]
package_id = "demo"
id = "quoted"
enabled = "true"

[[resource]]
package_id = "demo"
feature_id = "main"
id = "rom"
path = "/roms/a.sfc"

[feature.values]
speed = "fast # not a comment"
"quoted key" = "v"
bad = 5
)");
  EXPECT_EQ(rt.shared_resources.at("bios"), "/roms/bios.bin");
  // The id before the first header created no package.
  ASSERT_EQ(rt.selections.size(), 1u);
  const PackageSelection& ps = rt.selections.at("demo");
  // The header with blanks does not open a new table, so its version line replaces demo's "1.0.0";
  // the unquoted id is skipped and the table stays demo's.
  EXPECT_EQ(ps.version, "9.9");
  const FeatureSelection& main = ps.features.at("main");
  // A readable enabled key sets both flags: whatever the file states counts as an explicit choice.
  EXPECT_TRUE(main.enabled && main.explicit_state);
  EXPECT_EQ(main.resources.at("rom"), "/roms/a.sfc");
  // [feature.values] after [[resource]] belongs to that resource's feature;
  // keys are taken as written.
  EXPECT_EQ(main.values.at("speed"), "fast # not a comment");
  // The quotes are part of the key, so it has to be looked up with them.
  EXPECT_EQ(main.values.at("\"quoted key\""), "v");
  // 5 is not a quoted string, so the line is skipped and no empty value is stored.
  EXPECT_EQ(main.values.count("bad"), 0u);
  // The feature exists because its id was read, but "true" in quotes is no boolean and leaves both
  // flags unset.
  const FeatureSelection& quoted = ps.features.at("quoted");
  EXPECT_FALSE(quoted.enabled || quoted.explicit_state);
}

TEST_F(StateFile, ResourceWithoutFeatureIdGoesToTheFirstFeatureDeclaringIt) {
  Runtime rt = modtest::runtime();
  Package p;
  std::string error;
  // The features come in the order main, second, while the resource tables name second first. The
  // two orders give different answers, so the test can tell which one is used.
  ASSERT_TRUE(read_manifest_text(modtest::manifest() +
                                     "[[feature]]\nid = \"second\"\nname = \"S\"\n"
                                     "[[resource]]\nfeature = \"second\"\nid = \"rom\"\nlabel = \"R\"\n"
                                     "[[resource]]\nfeature = \"main\"\nid = \"rom\"\nlabel = \"R\"\n",
                                 p, &error))
      << error;
  rt.packages["demo"]["1.0.0"] = p;
  // Four resources without feature_id: one declared twice, one declared nowhere, one of a package
  // that is not installed, and one without any package_id.
  rt = read(
      "[[resource]]\npackage_id = \"demo\"\nid = \"rom\"\npath = \"/a\"\n"
      "[[resource]]\npackage_id = \"demo\"\nid = \"undeclared\"\npath = \"/b\"\n"
      "[[resource]]\npackage_id = \"gone\"\nid = \"rom\"\npath = \"/c\"\n"
      "[[resource]]\nid = \"rom\"\npath = \"/d\"\n",
      rt);
  const PackageSelection& ps = rt.selections.at("demo");
  // "undeclared" has no feature to go to, so its path is dropped and creates no entry.
  ASSERT_EQ(ps.features.size(), 1u);
  EXPECT_EQ(ps.features.at("main").resources.at("rom"), "/a");  // feature order, not resource order
  // Without a manifest nothing says which feature owns "rom"; the package gets an entry, the path
  // does not.
  EXPECT_TRUE(rt.selections.at("gone").features.empty());
  // The resource without package_id adds nothing, so only demo and gone are there.
  EXPECT_EQ(rt.selections.size(), 2u);
}

TEST_F(StateFile, GoldenFile) {
  Runtime rt = modtest::runtime();
  rt.shared_resources["bios"] = "/roms/bios.bin";
  // zeta is entered before demo to show that the output does not follow the order of insertion.
  rt.selections["zeta"].version = "2.0";
  PackageSelection& demo = rt.selections["demo"];
  demo.version = "1.0.0";
  // The quote, the newline and the tab have to come out escaped, and the empty path must not be
  // written at all.
  demo.features["main"] = FeatureSelection{true, true, {{"speed", "say \"hi\"\nnow"}, {"mode", "b"}},
                                           {{"rom", "/roms/a\tb.sfc"}, {"unset", ""}}};
  demo.features["bare"] = FeatureSelection{false, false, {}, {}};
  // Tables are grouped by kind and sorted by id within each kind. A feature's values and resources
  // follow directly after it, and "bare", which has neither, gets only its own table.
  EXPECT_EQ(state_text(rt), R"(format_version = 1

[[shared_resource]]
id = "bios"
path = "/roms/bios.bin"

[[package]]
id = "demo"
version = "1.0.0"

[[package]]
id = "zeta"
version = "2.0"

[[feature]]
package_id = "demo"
id = "bare"
enabled = false

[[feature]]
package_id = "demo"
id = "main"
enabled = true

[feature.values]
mode = "b"
speed = "say \"hi\"\nnow"

[[resource]]
package_id = "demo"
feature_id = "main"
id = "rom"
path = "/roms/a\tb.sfc"
)");
  Runtime back = read(state_text(rt));
  EXPECT_EQ(back.selections.at("demo").features.at("main").values.at("speed"), "say \"hi\"\nnow");
  EXPECT_EQ(back.selections.at("demo").features.at("main").resources.count("unset"), 0u);
  // It was written from explicit_state = false, but the file holds enabled = false, and that reads
  // back as explicit.
  EXPECT_TRUE(back.selections.at("demo").features.at("bare").explicit_state);
  EXPECT_EQ(back.selections.at("zeta").version, "2.0");  // not installed: kept as it was
}

TEST_F(StateFile, WriteReadWriteIsByteIdentical) {
  // The fixed seed gives the same 300 rounds on every run, so a failing round can be repeated.
  std::mt19937 rng(32);
  // Length 0 to max - 1 with any byte value, so NUL, quotes, backslashes, newlines and broken
  // UTF-8 all have to survive the trip.
  auto text = [&](size_t max) {
    std::string s(rng() % max, '\0');
    for (char& c : s) c = char(rng() % 256);
    return s;
  };
  auto id = [&] {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789-_.";
    std::string s(1 + rng() % 12, 'a');
    // sizeof counts the terminating NUL of kChars; the - 1 keeps it out of the ids.
    for (char& c : s) c = kChars[rng() % (sizeof kChars - 1)];
    return s;
  };
  for (int round = 0; round < 300; round++) {
    Runtime rt = modtest::runtime();
    for (int i = rng() % 3; i > 0; i--) rt.shared_resources[id()] = text(30);
    for (int p = rng() % 4; p > 0; p--) {
      PackageSelection& ps = rt.selections[id()];
      // One version in four is empty on average. Ids may repeat by chance; the later entry then
      // simply takes the place of the earlier.
      ps.version = rng() % 4 ? id() : "";
      for (int f = rng() % 4; f > 0; f--) {
        FeatureSelection& fs = ps.features[id()];
        fs.enabled = rng() % 2;
        fs.explicit_state = true;
        for (int v = rng() % 3; v > 0; v--) fs.values[id()] = text(20);
        // The slash keeps the path from being empty, since an empty path is left out of the text
        // and would test nothing.
        for (int r = rng() % 3; r > 0; r--) fs.resources[id()] = std::string("/").append(text(20));
      }
    }
    // The comparison is between texts, not Runtimes: whatever the writer leaves out cannot come
    // back, but what it wrote once must come out the same again.
    std::string first = state_text(rt);
    std::string second = state_text(read(first));
    ASSERT_EQ(first, second) << "round " << round;
  }
}

TEST_F(StateFile, TemporarySelectionSavesTheEarlierStatesWithCurrentPaths) {
  Runtime rt = modtest::runtime();
  rt.selections["demo"].version = "1.0";
  rt.selections["demo"].features["main"] = FeatureSelection{true, true, {{"o", "1"}}, {{"r", "/old"}}};
  // Sets up an active temporary selection by hand: saved_selections holds the state before it,
  // selections the state during it.
  rt.saved_selections = rt.selections;
  rt.temporary = true;
  rt.selections["demo"].features["main"] = FeatureSelection{false, true, {{"o", "2"}}, {{"r", "/new"}}};
  rt.selections["peer"].version = "3.0";
  rt.selections["peer"].features["f"].resources["q"] = "/peer";
  Runtime back = read(state_text(rt));
  const FeatureSelection& main = back.selections.at("demo").features.at("main");
  // A file written in the meantime carries the saved switch and value, so the temporary ones do
  // not outlive the run; only the path is the current one.
  EXPECT_TRUE(main.enabled);
  EXPECT_EQ(main.values.at("o"), "1");
  EXPECT_EQ(main.resources.at("r"), "/new");
  // peer exists only in the temporary selection: its version "3.0" is not written, the feature is
  // off, and just the path is kept.
  EXPECT_EQ(back.selections.at("peer").version, "");
  EXPECT_FALSE(back.selections.at("peer").features.at("f").enabled);
  EXPECT_EQ(back.selections.at("peer").features.at("f").resources.at("q"), "/peer");
}

TEST_F(StateFile, SaveReplacesTheFile) {
  modtest::TempDir dir;
  Runtime rt = modtest::runtime(dir / "mods/preloaded");
  rt.selections["demo"].version = "1.0";
  std::string error;
  ASSERT_TRUE(save_state(rt, &error)) << error;
  const fs::path file = rt.root / "state.toml";
  EXPECT_EQ(modtest::read_text(file), state_text(rt));
  // The rename moved the temporary file, so nothing is left under that name.
  EXPECT_FALSE(fs::exists(rt.root / "state.toml.tmp"));

  // The first save created the file, this one has to replace an existing one.
  rt.selections["other"].version = "2.0";
  ASSERT_TRUE(save_state(rt, &error)) << error;
  EXPECT_EQ(modtest::read_text(file), state_text(rt));
  // A second Runtime on the same folder shows that the file alone carries the selection.
  Runtime fresh = modtest::runtime(rt.root);
  ASSERT_TRUE(read_state_file(fresh, &error));
  EXPECT_EQ(fresh.selections.at("other").version, "2.0");
}

// When the rename that publishes state.toml fails, state.toml is deleted and
// the rename tried once more; when that fails too, the new text stays in
// state.toml.tmp.
static int g_renames;
// Counts down to zero; the test sets it, together with g_renames, before the save it watches.
static int g_failures_left;
static int rename_failing_at_first(const char* from, const char* to) {
  g_renames++;
  if (g_failures_left > 0) {
    g_failures_left--;
    // save_state puts the reason into its error text, so errno has to be set as a real rename
    // would set it.
    errno = EACCES;
    return -1;
  }
  return ::rename(from, to);
}

TEST_F(StateFile, AFailedRenameDeletesStateTomlAndRenamesAgain) {
  // With one failure the second rename succeeds. With two the save gives up, and the count of 2
  // shows that there is no third try.
  struct Case {
    int failures;
    bool saved;
    int renames;
  } cases[] = {{1, true, 2}, {2, false, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failures);
    modtest::TempDir dir;
    Runtime rt = modtest::runtime(dir / "mods/preloaded");
    rt.selections["demo"].version = "1.0";
    std::string error;
    // Saved with the normal rename, so that an older state.toml exists and its deletion can be
    // seen.
    ASSERT_TRUE(save_state(rt, &error)) << error;
    const fs::path file = rt.root / "state.toml", tmp = rt.root / "state.toml.tmp";

    rt.selections["other"].version = "2.0";
    g_renames = 0;
    g_failures_left = c.failures;
    set_state_rename_function(rename_failing_at_first);
    EXPECT_EQ(save_state(rt, &error), c.saved);
    // Put back inside the loop, because the next round starts with a save that has to succeed.
    set_state_rename_function(nullptr);
    EXPECT_EQ(g_renames, c.renames);
    if (c.saved) {
      EXPECT_EQ(modtest::read_text(file), state_text(rt));
      EXPECT_FALSE(fs::exists(tmp));
    } else {
      EXPECT_EQ(error, std::string("cannot publish mod state: ") + std::strerror(EACCES));
      // After two failures the old file is already gone and the temporary one holds the only copy
      // of the selection.
      EXPECT_FALSE(fs::exists(file));
      EXPECT_EQ(modtest::read_text(tmp), state_text(rt));
    }
  }
}

// A symlink or a hard link planted at state.toml.tmp is never written
// through: the file it leads to stays as it was and state.toml ends as a
// regular file of its own.
TEST_F(StateFile, LinksPlantedAtTheTemporaryNameAreNeverWrittenThrough) {
  for (const bool hard : {false, true}) {
    SCOPED_TRACE(hard ? "hard link" : "symlink");
    modtest::TempDir dir;
    Runtime rt = modtest::runtime(dir / "mods/preloaded");
    rt.selections["demo"].version = "1.0";
    modtest::write_text(dir / "outside.txt", "outside");
    // The link has to be in place before the first save, so the folder is made here.
    fs::create_directories(rt.root);
    if (hard) fs::create_hard_link(dir / "outside.txt", rt.root / "state.toml.tmp");
    else fs::create_symlink(dir / "outside.txt", rt.root / "state.toml.tmp");
    std::string error;
    ASSERT_TRUE(save_state(rt, &error)) << error;
    // Opening the planted name and writing to it would have changed this file through either kind
    // of link.
    EXPECT_EQ(modtest::read_text(dir / "outside.txt"), "outside");
    // symlink_status looks at the name itself; plain status would follow a link and call its
    // target a regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(rt.root / "state.toml")));
    // A count of 1 means that no other name shares the data, which rules out a hard link that was
    // renamed into place.
    EXPECT_EQ(fs::hard_link_count(rt.root / "state.toml"), 1u);
    EXPECT_EQ(modtest::read_text(rt.root / "state.toml"), state_text(rt));
  }
}

TEST_F(StateFile, FileErrors) {
  modtest::TempDir dir;
  std::string error;
  Runtime missing = modtest::runtime(dir / "nothing");
  // A file that does not exist is a normal first start: success with no selections.
  EXPECT_TRUE(read_state_file(missing, &error));
  EXPECT_TRUE(missing.selections.empty());

  Runtime folder = modtest::runtime(dir.path());
  // Something exists under the name but cannot be read as a file; that is an error and not an
  // empty state.
  fs::create_directories(dir / "state.toml");
  EXPECT_FALSE(read_state_file(folder, &error));
  EXPECT_EQ(error, "cannot read mod state");

  modtest::write_text(dir / "plain", "x");
  // The root is a regular file, so no state.toml can be created below it.
  Runtime blocked = modtest::runtime(dir / "plain");
  EXPECT_FALSE(save_state(blocked, &error));
  EXPECT_EQ(error, "cannot write mod state");
}

// A damaged state.toml is still read for what it holds, and kept whole as
// state.toml.bad before the next commit can replace it; stderr says so and
// where the copy is. What the reader merely does not know (keys of another
// version, headers with blanks, values it cannot parse) is no damage.
TEST_F(StateFile, ADamagedFileIsKeptAsBadAndSaidSo) {
  const std::string good = "format_version = 1\n\n[[package]]\nid = \"demo\"\nversion = \"1.0\"\n";
  struct Case {
    const char* name;
    std::string text;
    const char* damage;  // null: not damaged
  } cases[] = {
      {"as written", good, nullptr},
      {"unknown keys, headers and values", good + "future = 3\n[[ package ]]\n[[later]]\nenabled = \"yes\"\n# note\n",
       nullptr},
      {"a line that is no setting", good + "garbage\n", "line 6 is no setting"},
      {"cut in the middle of a line", good + "[[feature]]\npackage_id", "line 7 is no setting"},
      {"a NUL byte", good + std::string("id = \"a\0b\"\n", 11), "line 6 holds bytes that are not text"},
      {"broken UTF-8", good + "id = \"\xC3(\"\n", "line 6 holds bytes that are not text"},
      {"an overlong UTF-8 form", good + "id = \"\xC0\xAF\"\n", "line 6 holds bytes that are not text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(state_text_damage(c.text), c.damage ? c.damage : "");
    modtest::TempDir dir;
    modtest::write_text(dir / "state.toml", c.text);
    Runtime rt = modtest::runtime(dir.path());
    testing::internal::CaptureStderr();
    std::string error;
    EXPECT_TRUE(read_state_file(rt, &error)) << error;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rt.selections.at("demo").version, "1.0") << "what could be read is read";
    if (!c.damage) {
      EXPECT_EQ(err, "");
      EXPECT_FALSE(fs::exists(dir / "state.toml.bad"));
      continue;
    }
    EXPECT_EQ(err, "mods: " + (dir / "state.toml").string() + " is damaged (" + c.damage +
                       "); the mod selection keeps what could be read, and the file is kept as " +
                       (dir / "state.toml.bad").string() + "\n");
    // The copy has the original bytes, not the part that could be read.
    EXPECT_EQ(modtest::read_text(dir / "state.toml.bad"), c.text);
    // The commit that follows replaces state.toml; the copy stays, also
    // when what was read and written back is damaged in its turn (bytes
    // inside a value the reader took).
    ASSERT_TRUE(save_state(rt, &error)) << error;
    // The first start may have to make a second copy of the rewritten file; the second start meets
    // the same bytes again and must not add a third.
    for (int start = 0; start < 2; start++) {
      Runtime again = modtest::runtime(dir.path());
      testing::internal::CaptureStderr();
      EXPECT_TRUE(read_state_file(again, &error)) << error;
      const std::string said = testing::internal::GetCapturedStderr();
      EXPECT_EQ(modtest::read_text(dir / "state.toml.bad"), c.text) << "the first copy stays";
      // Which branch applies depends on the case: damage on a line of its own disappears when the
      // file is rewritten, while bytes taken into a value are written back.
      if (state_text_damage(modtest::read_text(dir / "state.toml")).empty()) {
        EXPECT_EQ(said, "");
      } else {
        EXPECT_NE(said.find("kept as " + (dir / "state.toml.bad.2").string() + "\n"), std::string::npos) << said;
        EXPECT_EQ(modtest::read_text(dir / "state.toml.bad.2"), modtest::read_text(dir / "state.toml"));
      }
    }
    EXPECT_FALSE(fs::exists(dir / "state.toml.bad.3")) << "a copy that holds the same bytes is not made twice";
  }
}
