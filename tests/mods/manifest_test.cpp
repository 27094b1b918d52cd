// The manifest reader: one small manifest per rule, asserting the exact
// message.
#include <gtest/gtest.h>

#include "mods/manifest.h"
#include "tests/mods/mod_fixture.h"

using namespace Velkor;
using modtest::manifest;

namespace {

// Returns the message of a manifest that must be refused. It uses EXPECT because the ASSERT macros
// can't be used in a function that returns a value; the text is printed when the manifest is
// accepted after all.
std::string read_error(const std::string& text) {
  Package p;
  std::string error;
  EXPECT_FALSE(read_manifest_text(text, p, &error)) << text;
  return error;
}

// Returns the package even when reading failed, so a caller should check sizes before indexing
// into its lists.
Package read_ok(const std::string& text) {
  Package p;
  std::string error;
  EXPECT_TRUE(read_manifest_text(text, p, &error)) << error << "\n" << text;
  return p;
}

// Hashes must be 64 lower-case hex digits. This one is valid wherever it is used, so a case that
// contains it fails for another reason.
const std::string kSha(64, 'b');

struct Case {
  const char* name;
  std::string text;
  std::string message;
};

// The messages are compared in full, so a change of wording in the reader has to be repeated in
// the tables below.
void expect_errors(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(read_error(c.text), c.message) << c.name;
}

}  // namespace

TEST(Manifest, ReadsEveryTable) {
  // One manifest uses each kind of table. It also covers some tolerant spellings: blanks inside
  // the header brackets, a comment after a value, a # inside quotes that belongs to the string,
  // and a plus sign before a number. The raw string is split wherever a hash is inserted.
  Package p = read_ok(R"(# a comment line
format_version = 1
id = "demo.pack"
version = "1.2.0"
name = "Demo # not a comment" # a comment
author = "Someone"
license = "MIT"
resolver = "declarative"
save_compatibility = "anything"

[[ target ]]
game_id = "cyclovane"
rom_sha256 = ")" + kSha + R"("

[[feature]]
id = "main"
name = "Main"
group = "Looks"
default_enabled = true
presentation_only = true

[[option]]
feature = "main"
id = "speed"
label = "Speed"
type = "integer"
default = +5
min = 0
max = 10
step = 5

[[option]]
feature = "main"
id = "mode"
label = "Mode"
type = "choice"
default = "b"
[[option.choice]]
value = "a"
label = "A"
[[option.choice]]
value = "b"
label = "B"

[[plugin]]
feature = "main"
id = "demo.plugin"

[[external_rom]]
feature = "main"
id = "src"
label = "Source"
size = 1024
required = false
sha256 = ")" + kSha + R"("

[[resource]]
feature = "main"
id = "n64"
label = "N64"
format = "n64"

[[resource]]
feature = "main"
id = "dir"
label = "Folder"
format = "folder"

[[patch]]
feature = "main"
id = "fix"
file = "dir/file.ips"
target_sha256 = ")" + kSha + R"("

[[variant]]
feature = "main"
id = "alt"
module = "alt_module"
selector_wram = "0x1FFFF=0xFF"
boot_pokes = "0x7E0010=1, 0x7E0011=2"
boot_entry = "0x808000"
source_rom = "src"
patch = "fix"
)");
  EXPECT_EQ(p.name, "Demo # not a comment");
  EXPECT_EQ(p.format_version, 1);
  EXPECT_FALSE(p.engine_owned);
  // Text on its own has no location, so the folder stays empty here; a scan of installed packages
  // is what records one.
  EXPECT_TRUE(p.dir.empty());
  ASSERT_EQ(p.features.size(), 1u);
  EXPECT_EQ(p.features[0].group, "Looks");
  EXPECT_TRUE(p.features[0].default_enabled && p.features[0].presentation_only);
  EXPECT_EQ(p.features[0].plugins, std::vector<std::string>{"demo.plugin"});
  ASSERT_EQ(p.options.size(), 2u);
  EXPECT_EQ(p.options[0].type, kOptionInteger);
  // Defaults are kept as text in a normalised form: +5 in the manifest becomes "5".
  EXPECT_EQ(p.options[0].default_value, "5");
  EXPECT_EQ(p.options[1].choices.size(), 2u);
  // The [[external_rom]] table and both [[resource]] tables end up in one list, in the order of
  // the file.
  ASSERT_EQ(p.resources.size(), 3u);
  EXPECT_FALSE(p.resources[0].required);
  EXPECT_EQ(p.resources[0].size, 1024);
  // This entry names no format, so it gets the general file pattern and description. The n64
  // format supplies its own, and a folder has no file pattern at all.
  EXPECT_EQ(p.resources[0].file_patterns, "*");
  EXPECT_EQ(p.resources[0].file_description, "Owner resource");
  EXPECT_EQ(p.resources[1].file_patterns, "*.z64,*.v64,*.n64");
  EXPECT_EQ(p.resources[1].file_description, "Nintendo 64 ROM");
  // A resource is required unless the manifest says otherwise; the first entry is optional only
  // because it sets required to false.
  EXPECT_TRUE(p.resources[1].required);
  EXPECT_EQ(p.resources[2].file_patterns, "");
  ASSERT_EQ(p.variants.size(), 1u);
  const Variant& v = p.variants[0];
  // The display name and the save namespace are both left out above and fall back to the variant's
  // id.
  EXPECT_EQ(v.display_name, "alt");
  EXPECT_EQ(v.save_namespace, "alt");
  EXPECT_TRUE(v.has_selector_wram);
  // The text "0x1FFFF=0xFF" is split at the equals sign into an address and a byte value. Both are
  // the highest accepted: 0x20000 and 0x100 are refused in the line errors below.
  EXPECT_EQ(v.selector_wram_address, 0x1FFFFu);
  EXPECT_EQ(v.selector_wram_value, 0xFF);
  // Pokes are separated by commas, a blank after the comma is ignored, and the order of the
  // manifest is kept.
  EXPECT_EQ(v.boot_pokes, (std::vector<BootPoke>{{0x7E0010, 1}, {0x7E0011, 2}}));
  EXPECT_EQ(v.boot_entry, 0x808000u);
  ASSERT_EQ(p.patches.size(), 1u);
}

// These errors are found while the text is being read, so they win over the checks of the finished
// package: a manifest of the single line "id = demo" is reported for its missing quotes and not
// for its missing fields. Errors in a line or a key give the line number, while those about
// section names and their order do not.
TEST(Manifest, LineErrors) {
  expect_errors({
      {"single bracket", manifest() + "[target]\n", "invalid manifest line 13"},
      {"bare word", "format_version = 1\n\n# c\nhello\n", "invalid manifest line 4"},
      {"unknown section", manifest() + "[[features]]\n", "unsupported manifest section [[features]]"},
      {"format 2", "format_version = 2\n", "invalid or unsupported manifest field 'format_version' on line 1"},
      {"unknown key", "colour = \"red\"\n", "invalid or unsupported manifest field 'colour' on line 1"},
      {"unquoted string", "id = demo\n", "invalid or unsupported manifest field 'id' on line 1"},
      {"wrong resolver", "resolver = \"imperative\"\n",
       "invalid or unsupported manifest field 'resolver' on line 1"},
      {"package key after a header", manifest() + "author = \"me\"\n",
       "invalid or unsupported manifest field 'author' on line 13"},
      {"type", manifest() + "[[option]]\ntype = \"float\"\n", "invalid or unsupported manifest field 'type' on line 14"},
      {"default list", manifest() + "[[option]]\ndefault = [1]\n",
       "invalid or unsupported manifest field 'default' on line 14"},
      {"size 0", manifest() + "[[resource]]\nsize = 0\n", "invalid or unsupported manifest field 'size' on line 14"},
      {"choice first", manifest() + "[[option.choice]]\n", "option.choice appears before option"},
      {"selector_wram range", manifest() + "[[variant]]\nselector_wram = \"0x20000=1\"\n",
       "invalid or unsupported manifest field 'selector_wram' on line 14"},
      {"selector_wram value", manifest() + "[[variant]]\nselector_wram = \"0x10=0x100\"\n",
       "invalid or unsupported manifest field 'selector_wram' on line 14"},
      {"selector_wram no =", manifest() + "[[variant]]\nselector_wram = \"0x10\"\n",
       "invalid or unsupported manifest field 'selector_wram' on line 14"},
      {"selector_wram bare", manifest() + "[[variant]]\nselector_wram = 0x10=1\n",
       "invalid or unsupported manifest field 'selector_wram' on line 14"},
      {"boot_entry", manifest() + "[[variant]]\nboot_entry = 0x1000000\n",
       "invalid or unsupported manifest field 'boot_entry' on line 14"},
      {"boot_pokes", manifest() + "[[variant]]\nboot_pokes = \"0x7E10\"\n",
       "invalid or unsupported manifest field 'boot_pokes' on line 14"},
  });
}

// A plugin is attached to its feature during reading, so the feature must already have been
// declared. Other tables are matched to their features only at the end and may come earlier.
TEST(Manifest, PluginRule) {
  // In the last case the plugin table is the final one in the text. No later header closes it, so
  // it has to be checked when the text ends.
  expect_errors({
      {"feature declared later",
       "format_version = 1\n[[plugin]]\nfeature = \"main\"\nid = \"p\"\n[[feature]]\nid = \"main\"\n",
       "plugin has an invalid feature or id"},
      {"bad id", manifest() + "[[plugin]]\nfeature = \"main\"\nid = \"Bad\"\n", "plugin has an invalid feature or id"},
      {"unknown feature at end", manifest() + "[[plugin]]\nfeature = \"other\"\nid = \"p\"\n",
       "plugin has an invalid feature or id"},
  });
  // A plugin table without any keys is passed over without an error, and tables that follow it are
  // still read.
  Package p = read_ok(manifest() + "[[plugin]]\n[[plugin]]\nfeature = \"main\"\nid = \"p1\"\n[[plugin]]\n"
                                   "feature = \"main\"\nid = \"p2\"\n");
  // Plugin ids keep the order of the manifest, and the empty table leaves no entry.
  EXPECT_EQ(p.features[0].plugins, (std::vector<std::string>{"p1", "p2"}));
}

// These rules need the whole package, so they are checked after the last line and their messages
// carry no line number. Value errors of an option name it by its label, here "Level", and not by
// its id.
TEST(Manifest, ChecksOfTheWholePackage) {
  // No type is given, which makes this a boolean option; cases turn it into another type by adding
  // keys to the table that is still open. A missing default acts like "false": that is fine for a
  // boolean, but it is neither an integer nor one of the choices when "a" is the only one.
  const std::string opt = "[[option]]\nfeature = \"main\"\nid = \"o\"\nlabel = \"Level\"\n";
  // Valid as it stands, so each case adds one fault. Resources and external ROMs share their ids
  // within a feature, so an [[external_rom]] named "r" is a duplicate of this one.
  const std::string res = "[[resource]]\nfeature = \"main\"\nid = \"r\"\nlabel = \"R\"\n";
  // The file is left out on purpose: a patch without one is refused, and each case adds its own.
  // The path must stay inside the package, so "..", a leading slash or backslash and a drive
  // letter are all rejected.
  const std::string patch = "[[patch]]\nfeature = \"main\"\nid = \"p\"\n";
  // Complete without a source ROM or a patch; if one is named, the same feature must declare it.
  // Variant ids must be unique in the whole package, so a second "v" under another feature is a
  // duplicate.
  const std::string var = "[[variant]]\nfeature = \"main\"\nid = \"v\"\nmodule = \"m\"\n";
  // The first case has headers for a target and a feature but no format version, so the required
  // package fields are reported before the empty tables are looked at. For "integer off step" the
  // default 3 lies between 0 and 10 but is not reached in steps of 5.
  expect_errors({
      {"no format_version", "id = \"a\"\nversion = \"1\"\nname = \"A\"\n[[target]]\n[[feature]]\n",
       "manifest is missing required package fields"},
      {"no target", "format_version = 1\nid = \"a\"\nversion = \"1\"\nname = \"A\"\n[[feature]]\n",
       "manifest is missing required package fields"},
      {"bad id", manifest("Demo"), "manifest is missing required package fields"},
      {"empty version", manifest("demo", ""), "manifest is missing required package fields"},
      {"target sha upper", manifest() + "[[target]]\ngame_id = \"g\"\nrom_sha256 = \"" + std::string(64, 'A') + "\"\n",
       "manifest has an invalid target"},
      {"target without game", manifest() + "[[target]]\nrom_sha256 = \"" + kSha + "\"\n",
       "manifest has an invalid target"},
      {"duplicate feature", manifest() + "[[feature]]\nid = \"main\"\nname = \"Again\"\n",
       "manifest has an invalid or duplicate feature"},
      {"feature without name", manifest() + "[[feature]]\nid = \"other\"\n",
       "manifest has an invalid or duplicate feature"},
      {"option of unknown feature", manifest() + "[[option]]\nfeature = \"x\"\nid = \"o\"\nlabel = \"L\"\n",
       "manifest has an invalid option"},
      {"option without label", manifest() + "[[option]]\nfeature = \"main\"\nid = \"o\"\n",
       "manifest has an invalid option"},
      {"duplicate option", manifest() + opt + opt, "manifest has an invalid option"},
      {"integer without default", manifest() + opt + "type = \"integer\"\n", "Level is outside its allowed range"},
      {"integer off step", manifest() + opt + "type = \"integer\"\ndefault = 3\nmax = 10\nstep = 5\n",
       "Level is outside its allowed range"},
      {"integer step 0", manifest() + opt + "type = \"integer\"\ndefault = 0\nstep = 0\n",
       "Level is outside its allowed range"},
      {"boolean default", manifest() + opt + "default = \"yes\"\n", "Level must be true or false"},
      {"choice without default", manifest() + opt + "type = \"choice\"\n[[option.choice]]\nvalue = \"a\"\nlabel = \"A\"\n",
       "Level has an unknown choice"},
      {"choice without label", manifest() + opt + "type = \"choice\"\ndefault = \"a\"\n[[option.choice]]\nvalue = \"a\"\n",
       "choice option has no valid choices"},
      {"choice list empty value",
       manifest() + opt + "type = \"choice\"\n[[option.choice]]\nlabel = \"F\"\nvalue = \"false\"\n[[option.choice]]\nlabel = \"x\"\n",
       "choice option has no valid choices"},
      {"shared key", manifest() + res + "shared_key = \"Bad\"\n", "manifest has an invalid shared resource key or sha256"},
      {"normalized sha", manifest() + res + "normalized_sha256 = \"abc\"\n",
       "manifest has an invalid shared resource key or sha256"},
      {"duplicate resource", manifest() + res + "[[external_rom]]\nfeature = \"main\"\nid = \"r\"\nlabel = \"R2\"\n",
       "manifest has an invalid resource"},
      {"resource without label", manifest() + "[[resource]]\nfeature = \"main\"\nid = \"r\"\n",
       "manifest has an invalid resource"},
      {"sha1", manifest() + res + "normalized_sha1 = \"" + std::string(40, 'G') + "\"\n",
       "manifest has an invalid resource sha1"},
      {"sha256", manifest() + res + "sha256 = \"" + std::string(63, 'a') + "\"\n",
       "manifest has an invalid resource sha256"},
      {"patch ..", manifest() + patch + "file = \"a/../b.ips\"\n", "manifest has an invalid patch"},
      {"patch absolute", manifest() + patch + "file = \"/b.ips\"\n", "manifest has an invalid patch"},
      {"patch backslash", manifest() + patch + "file = \"\\\\b.ips\"\n", "manifest has an invalid patch"},
      {"patch drive", manifest() + patch + "file = \"c:b.ips\"\n", "manifest has an invalid patch"},
      {"patch empty", manifest() + patch, "manifest has an invalid patch"},
      {"patch duplicate", manifest() + patch + "file = \"a\"\n" + patch + "file = \"b\"\n",
       "manifest has an invalid patch"},
      {"patch target", manifest() + patch + "file = \"a\"\ntarget_sha256 = \"x\"\n",
       "manifest has an invalid patch target_sha256"},
      {"variant without module", manifest() + "[[variant]]\nfeature = \"main\"\nid = \"v\"\n",
       "manifest has an invalid or duplicate variant"},
      {"variant id across features",
       manifest() + "[[feature]]\nid = \"two\"\nname = \"Two\"\n" + var +
           "[[variant]]\nfeature = \"two\"\nid = \"v\"\nmodule = \"m\"\n",
       "manifest has an invalid or duplicate variant"},
      {"variant source_rom", manifest() + var + "source_rom = \"nope\"\n",
       "variant 'v' names a source_rom that is not an external_rom of its feature"},
      {"variant patch", manifest() + var + "patch = \"nope\"\n",
       "variant 'v' names a patch that is not declared by its feature"},
  });
}

// Option and resource ids need to be unique only within their feature, unlike variant ids. The
// choice option "c" has no default, yet it passes because one of its choices has the value
// "false", which is what a missing default stands for.
TEST(Manifest, AcceptedForms) {
  // Tables may name features declared further down (plugins may not); two
  // options with one id under different features are fine; a boolean option
  // needs no default; option.choice after a boolean option still adds a choice.
  Package p = read_ok(manifest() +
                      "[[option]]\nfeature = \"late\"\nid = \"o\"\nlabel = \"L\"\n"
                      "[[option.choice]]\nvalue = \"x\"\nlabel = \"X\"\n"
                      "[[option]]\nfeature = \"main\"\nid = \"o\"\nlabel = \"L\"\ntype = \"integer\"\ndefault = -4\n"
                      "min = -10\nmax = 10\nstep = 2\n"
                      "[[option]]\nfeature = \"main\"\nid = \"c\"\nlabel = \"C\"\ntype = \"choice\"\n"
                      "[[option.choice]]\nvalue = \"false\"\nlabel = \"Off\"\n"
                      "[[feature]]\nid = \"late\"\nname = \"Late\"\n"
                      "[[resource]]\nfeature = \"main\"\nid = \"r\"\nlabel = \"R\"\n"
                      "[[resource]]\nfeature = \"late\"\nid = \"r\"\nlabel = \"R\"\n");
  ASSERT_EQ(p.options.size(), 3u);
  // The first option has no type and so is boolean; the choice that follows it is kept all the
  // same.
  EXPECT_EQ(p.options[0].choices.size(), 1u);
  // Negative numbers are accepted for the default and the limits: -4 lies between -10 and 10 and
  // is reached in steps of 2.
  EXPECT_EQ(p.options[1].default_value, "-4");
  // A key given twice keeps the later value.
  EXPECT_EQ(read_ok(manifest() + "name = \"First\"\nname = \"Second\"\n").features[0].name, "Second");
}

TEST(Manifest, OpensFiles) {
  modtest::TempDir dir;
  Package p;
  std::string error;
  // The message contains the full path, which is why it is put together at run time here instead
  // of standing in a table.
  EXPECT_FALSE(read_manifest(dir / "missing.toml", p, &error));
  EXPECT_EQ(error, "cannot open manifest: " + (dir / "missing.toml").string());
  // A folder exists and some platforms let it be opened like a file, so it has to be refused
  // explicitly. The message is the same as for a missing file.
  EXPECT_FALSE(read_manifest(dir.path(), p, &error));
  EXPECT_EQ(error, "cannot open manifest: " + dir.path().string());
  modtest::write_text(dir / "manifest.toml", manifest());
  // The same package and error string are used again after two failures, so success is judged by
  // the return value and not by an empty message.
  EXPECT_TRUE(read_manifest(dir / "manifest.toml", p, &error)) << error;
  EXPECT_EQ(p.id, "demo");
}
