// Content variants: the registry's rules and messages, the check of a
// declared variant against a real mod runtime (packages written to a
// folder of their own, committed), activation on the real runtime (program
// modules, the generic frame driver, the registered game, the save root),
// save roots and the last-selection file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/sha256.h"
#include "host/content_variants.h"
#include "host/rom_patch.h"
#include "runtime/game_info.h"
#include "runtime/generic_frame_driver.h"
#include "runtime/program_module.h"
#include "runtime/save_ram.h"
#include "tests/host/patch_builders.h"
#include "tests/mods/runtime_fixture.h"
#include "tests/support/rom_fixture.h"

namespace {

using namespace modtest;
using patchtest::Bps;
using patchtest::Bytes;
using patchtest::Ips;

// Digest of an image as hex text, in the form that the package manifests below take for sha256 and
// target_sha256.
std::string hex(const Bytes& bytes) {
  uint8_t digest[32];
  sha256_compute(bytes.data(), bytes.size(), digest);
  return sha256_hex(digest);
}

// The range constructor keeps zero bytes, which a C string would end at. An empty vector leaves an
// existing file of length zero, a case the check tells apart from a missing file.
void write_bytes(const fs::path& path, const Bytes& bytes) {
  write_text(path, std::string(bytes.begin(), bytes.end()));
}

// False for a missing path as well as for a plain file, so a negative result alone does not say
// which of the two it was.
bool is_dir(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Zeroing first leaves the strings empty and the counts and flags at 0, so a test fills in just
// the fields it is about and the registry's defaults show for the rest.
SnesVariantDeclaration declaration(const char* id) {
  SnesVariantDeclaration d;
  std::memset(&d, 0, sizeof d);
  std::snprintf(d.id, sizeof d.id, "%s", id);
  return d;
}

// Counts the calls made through GameInfo::driver_reset. The activation test sets it to 0 right
// before the activation and expects one call from it.
int g_session_resets = 0;
void count_session_reset() { g_session_resets++; }

// The variant registry, the module registry, the registered game, the boot policy and the save
// root are process-wide. They are reset both before and after a test, so neither an earlier test
// nor a later one sees what this one left.
class VariantsTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    snes_variant_host_reset_for_tests();
    snes_program_module_reset_registry();
    RtlRegisterGame(nullptr);
    snes_generic_frame_driver_set_boot_policy(nullptr);
    // The saves lie inside the fixture's own directory, which is why the base SetUp has to run
    // first: dir() comes from it.
    base_ = (dir() / "saves").string();
    ASSERT_TRUE(RtlSetSaveRoot(base_.c_str()));
  }
  void TearDown() override {
    // The registries are emptied here, while modules_ still owns the modules they point to; the
    // members are destroyed after TearDown has returned.
    snes_variant_host_reset_for_tests();
    snes_program_module_reset_registry();
    RtlRegisterGame(nullptr);
    snes_generic_frame_driver_set_boot_policy(nullptr);
    RtlSetSaveRoot(nullptr);
    RuntimeTest::TearDown();
  }

  // A program module that claims `image`.
  const ProgramModule* module(const char* id, const Bytes& image) {
    // The module registry hands back the very pointer it was given, as the activation test shows
    // by comparing addresses. Separate allocations keep those addresses fixed when the vector
    // grows. The id is kept as a pointer too, so callers pass string literals.
    modules_.push_back(std::make_unique<ProgramModule>());
    ProgramModule& m = *modules_.back();
    m.id = id;
    m.rom_size = uint32_t(image.size());
    // A module claims an image by its size and its digest, so changing a single byte of the image
    // makes it belong to another module or to none.
    sha256_compute(image.data(), image.size(), m.rom_sha256);
    EXPECT_EQ(snes_program_module_register(&m), 1);
    return &m;
  }

  std::string base_;
  std::vector<std::unique_ptr<ProgramModule>> modules_;
};

// The same bytes come out of each call, so a test can build the image once for the launched ROM
// and again for the source without sharing a buffer.
Bytes source_image() {
  RomBuilder rom(RomBuilder::LoROM, 64 * 1024);
  rom.title("VARIANT SOURCE").fill(0x5A);
  return rom.build();
}

// Takes a copy, so the caller's image stays as it was. The two bytes are the ones the IPS record
// Data(0x100, {0xAA, 0xBB}) writes, and the size does not change.
Bytes patched(Bytes image) {
  image[0x100] = 0xAA;
  image[0x101] = 0xBB;
  return image;
}

// ===========================================================================
// Registry
// ===========================================================================

TEST_F(VariantsTest, RegistryMessagesAndDefaults) {
  // An id is the one thing without a default: an empty one is refused, while the empty strings in
  // the next call are filled in.
  EXPECT_EQ(snes_variant_register_builtin("", "", "", "", 0, 0, 0, 0), nullptr);
  ContentVariant* stock = snes_variant_register_builtin("stock", "", "", "", -4, 1, 0x0100, 0x07);
  ASSERT_NE(stock, nullptr);
  // The display name and the save namespace fall back to the id, the module to "main" and the
  // selector group to "default".
  EXPECT_STREQ(stock->declaration.display_name, "stock");
  EXPECT_STREQ(stock->declaration.module, "main");
  EXPECT_STREQ(stock->declaration.save_namespace, "stock");
  EXPECT_STREQ(stock->declaration.selector_group, "default");
  EXPECT_EQ(snes_variant_selector_order(stock), -4);
  // A built-in is ready from its registration, without a check; a declared variant starts out not
  // ready, as seen further down.
  EXPECT_TRUE(stock->builtin && stock->ready);
  EXPECT_STREQ(stock->status, "");
  // Nobody activated it: the first built-in becomes the active variant by itself, with profile 1.
  EXPECT_EQ(snes_variant_active(), stock);
  EXPECT_EQ(snes_variant_active_profile(), 1);

  SnesVariantDeclaration d = declaration("stock");
  // Above the 8 pokes a declaration can hold. The count goes through registration below and must
  // come out as 8.
  d.boot_poke_count = 12;
  struct Case {
    std::function<ContentVariant*()> call;
    const char* message;
  } cases[] = {
      {[] { return snes_variant_register_builtin("stock", "", "", "", 0, 0, 0, 0); },
       "[variant] duplicate builtin id 'stock'\n"},
      {[&] { return snes_variant_register_declared(&d); },
       "[variant] package variant 'stock' collides with the title's builtin variant; ignored\n"},
      {[] { return snes_variant_register_declared(nullptr); }, ""},
  };
  // The text is compared whole, so a second message or a changed wording fails too. The null
  // declaration is refused without a message.
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.call(), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
  }

  // The same declaration, refused a moment ago for its id, is accepted under a free one; the id
  // clash was the sole obstacle.
  std::strcpy(d.id, "mod");
  ContentVariant* mod = snes_variant_register_declared(&d);
  ASSERT_NE(mod, nullptr);
  EXPECT_EQ(mod->declaration.boot_poke_count, 8u);
  EXPECT_STREQ(mod->declaration.display_name, "mod");
  EXPECT_STREQ(mod->declaration.save_namespace, "mod");
  EXPECT_FALSE(mod->builtin || mod->ready);
  EXPECT_STREQ(mod->status, "not yet checked");
  EXPECT_EQ(snes_variant_active(), stock);  // a declaration never takes over

  // "stock" and "mod" hold two entries and this loop adds 30, b2 to b31, which brings the registry
  // to its limit of 32.
  for (int i = 2; i < 32; i++) {
    char id[8];
    std::snprintf(id, sizeof id, "b%d", i);
    ASSERT_NE(snes_variant_register_builtin(id, "", "", "", 0, 0, 0, 0), nullptr);
  }
  // One capture spans both refusals, so the expected text also fixes their order. Built-in and
  // declared variants share the one limit.
  testing::internal::CaptureStderr();
  EXPECT_EQ(snes_variant_register_builtin("late", "", "", "", 0, 0, 0, 0), nullptr);
  std::strcpy(d.id, "late-mod");
  EXPECT_EQ(snes_variant_register_declared(&d), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[variant] registry full (32); 'late' dropped\n[variant] registry full (32); 'late-mod' dropped\n");
}

TEST_F(VariantsTest, RedeclaringResetsToNotYetChecked) {
  const Bytes rom = source_image();
  // With true the feature counts as enabled without a choice by the user. The check test leaves it
  // out and therefore begins at "enable it in Mods".
  add("demo", "1.0.0",
      package_text("demo", "1.0.0",
                   feature_table("alt", true) + "[[variant]]\nfeature = \"alt\"\nid = \"v\"\nmodule = \"m\"\n"));
  ASSERT_TRUE(start());
  // The variant names neither a source ROM nor a patch, so the launched ROM itself is the image
  // that has to match module "m".
  module("m", rom);
  snes_variant_refresh(rom.data(), rom.size());
  ContentVariant* v = snes_variant_find("v");
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(v->ready) << v->status;
  EXPECT_NE(v->program_module, nullptr);

  // A copy, so the edit below does not reach the registered entry before the declaration is handed
  // in again.
  SnesVariantDeclaration again = v->declaration;
  std::strcpy(again.display_name, "Again");
  EXPECT_EQ(snes_variant_register_declared(&again), v);  // replaced in place
  EXPECT_STREQ(v->declaration.display_name, "Again");
  // The earlier result was for the old declaration. The flag, the status and the module found go
  // back together, or a changed variant could pass as checked.
  EXPECT_FALSE(v->ready);
  EXPECT_STREQ(v->status, "not yet checked");
  EXPECT_EQ(v->program_module, nullptr);
}

// Entries are registered as mod-a, first, mod-b, behind, so that removing the declared ones leaves
// gaps both before and between the built-ins.
TEST_F(VariantsTest, ClearingKeepsAnActiveBuiltinAndOrder) {
  SnesVariantDeclaration d = declaration("mod-a");
  snes_variant_register_declared(&d);
  ContentVariant* first = snes_variant_register_builtin("first", "", "", "", 0, 0, 0, 0);
  std::strcpy(d.id, "mod-b");
  snes_variant_register_declared(&d);
  snes_variant_register_builtin("behind", "", "", "", 0, 0, 0, 0);
  EXPECT_EQ(snes_variant_active(), first);  // the first built-in, not the declaration before it

  // "behind" is the fourth entry, index 3, and moves to index 1 when the two declared ones go. The
  // active variant has to follow the entry and not its old index, and the profile stays 3.
  ASSERT_EQ(snes_variant_set_active(snes_variant_find("behind"), 3), 1);
  snes_variant_clear_declared();
  ASSERT_EQ(snes_variant_count(), 2u);
  EXPECT_STREQ(snes_variant_at(0)->declaration.id, "first");
  EXPECT_STREQ(snes_variant_at(1)->declaration.id, "behind");
  EXPECT_EQ(snes_variant_active(), snes_variant_at(1));
  EXPECT_EQ(snes_variant_active_profile(), 3);

  // An active declaration that goes hands over to the first entry left.
  snes_variant_register_declared(&d);
  // The declaration still carries the id "mod-b", so this is the entry activated and then removed.
  ASSERT_EQ(snes_variant_set_active(snes_variant_find("mod-b"), 1), 1);
  snes_variant_clear_declared();
  EXPECT_EQ(snes_variant_active(), snes_variant_at(0));
}

// ===========================================================================
// The check, through a real commit of the mod runtime
// ===========================================================================

TEST_F(VariantsTest, CheckStatusesInOrderWithACopierHeadedSourceAndPatches) {
  const Bytes source = source_image();
  const Bytes target = patched(source);
  // Built with the same title and fill as source_image(), so past the 512 header bytes the two
  // images are equal and share one digest.
  RomBuilder headed(RomBuilder::LoROM, 64 * 1024);
  headed.title("VARIANT SOURCE").fill(0x5A).copier_header();
  const Bytes headed_source = headed.build();
  ASSERT_EQ(headed_source.size(), source.size() + 512);

  // The manifest gives the digest of the image without its copier header and that of the patched
  // result. The ROM is not required, and the commit below succeeds before one has been selected.
  const fs::path pkg = add(
      "demo", "1.0.0",
      package_text(
          "demo", "1.0.0",
          feature_table("alt") + resource_table("alt", "base", "sha256 = \"" + hex(source) + "\"\nrequired = false\n") +
              "[[patch]]\nfeature = \"alt\"\nid = \"fix\"\nfile = \"fix.ips\"\ntarget_sha256 = \"" + hex(target) +
              "\"\n\n[[variant]]\nfeature = \"alt\"\nid = \"alt\"\nmodule = \"altmod\"\n"
              "source_rom = \"base\"\npatch = \"fix\"\nboot_pokes = \"0x7E0010=0x01, 0x7E0011=0x02\"\n"
              "boot_entry = \"0x808123\"\n"));
  ASSERT_TRUE(start());
  // Empties the declared entries first, so that finding "alt" afterwards proves the commit put it
  // there and not start().
  snes_variant_clear_declared();
  ASSERT_EQ(snes_mod_runtime_commit_c(nullptr), 1) << error();
  ContentVariant* v = snes_variant_find("alt");
  ASSERT_NE(v, nullptr) << "the package's variant reaches the registry through the commit";
  EXPECT_STREQ(v->declaration.package_id, "demo");
  EXPECT_STREQ(v->status, "not yet checked");

  // Three bytes that fit neither the source nor a module. The variant names its own source ROM, so
  // these must not affect the statuses below.
  const Bytes launched = {1, 2, 3};
  // Applies one change, checks again and returns the new status. Each pass also verifies that
  // ready and an empty status go together. Whatever the refresh prints is captured and dropped.
  auto status_after = [&](const std::function<void()>& step) {
    step();
    testing::internal::CaptureStderr();
    snes_variant_refresh(launched.data(), launched.size());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(bool(v->ready), v->status[0] == '\0');
    return std::string(v->status);
  };
  // The steps edit the selection in the runtime's state directly. No commit follows, so each
  // refresh has to read the current selection and files again.
  auto& feature = Velkor::state().selections["demo"].features["alt"];
  const fs::path rom_file = dir() / "base.sfc";
  // Registered anew by several steps; the last value is compared with the module that the check
  // found.
  const ProgramModule* m = nullptr;

  // Each step mends the previous failure and meets the next one.
  EXPECT_EQ(status_after([] {}), "enable it in Mods");  // even without its module
  // The order of the checks is: feature enabled, module present, ROM selected, file found, file
  // not empty, source digest, patch file, patch format, target digest, module's image. The first
  // that fails gives the status.
  EXPECT_EQ(status_after([&] { feature.enabled = feature.explicit_state = true; }),
            "module 'altmod' is not part of this build");
  EXPECT_EQ(status_after([&] { m = module("altmod", target); }), "select the required ROM in Mods");
  EXPECT_EQ(status_after([&] { feature.resources["base"] = rom_file.string(); }), "ROM file not found");
  // The file exists now but holds nothing, which is reported apart from "ROM file not found".
  EXPECT_EQ(status_after([&] { write_bytes(rom_file, {}); }), "no source ROM");
  // The right size with two wrong bytes, so it is the digest that refuses it.
  EXPECT_EQ(status_after([&] { write_bytes(rom_file, patched(source)); }), "ROM does not match the required image");
  // 66048 bytes instead of 65536, yet it meets the digest of the image without a header, and the
  // check moves on to the patch. The copier header is thus left out before hashing.
  EXPECT_EQ(status_after([&] { write_bytes(rom_file, headed_source); }), "patch file missing");
  EXPECT_EQ(status_after([&] { write_text(pkg / "fix.ips", "not a patch"); }),
            snes_rom_patch_status_text(kRomPatchInvalid));
  const Bytes ips = Ips().Data(0x100, {0xAA, 0xBB}).Eof().bytes;
  // A valid patch that sets 0x100 and leaves 0x101 as in the source, so it applies without an
  // error and just the digest of the result shows the difference.
  EXPECT_EQ(status_after([&] { write_bytes(pkg / "fix.ips", Ips().Data(0x100, {0xAA}).Eof().bytes); }),
            "patched ROM does not match its declared digest");
  EXPECT_EQ(status_after([&] {
              // The patch is right now. Dropping the declared target digest lets the check get as
              // far as the module, which is registered here with the unpatched image's digest and
              // so cannot match the patched one.
              write_bytes(pkg / "fix.ips", ips);
              v->declaration.has_patch_target_sha256 = 0;
              snes_program_module_reset_registry();
              m = module("altmod", source);
            }),
            "image does not match module 'altmod'");
  EXPECT_EQ(status_after([&] {
              // "altmod" has to leave the registry before it can claim the patched image again.
              snes_program_module_reset_registry();
              m = module("altmod", target);
            }),
            "");
  EXPECT_EQ(v->program_module, m);

  // The image handed out is the patched one; a BPS patch in the same place
  // does as well, and a declaration without a patch copies the source.
  uint8_t* image = nullptr;
  size_t size = 0;
  // The launched ROM is null because the source comes from the selected resource. The image handed
  // out belongs to the caller, who releases it with free().
  ASSERT_TRUE(check_declared(v, nullptr, 0, &image, &size));
  EXPECT_EQ(Bytes(image, image + size), target);
  free(image);
  // The file is still called fix.ips but holds a BPS patch, so the format is told by the content
  // and not by the extension.
  write_bytes(pkg / "fix.ips", Bps(source.size(), target.size()).TargetRead(target).Finish(source, target));
  image = nullptr;
  ASSERT_TRUE(check_declared(v, nullptr, 0, &image, &size)) << v->status;
  EXPECT_EQ(Bytes(image, image + size), target);
  free(image);
  // Without the patch the image is the plain source, while "altmod" claims the patched one.
  v->declaration.patch_path[0] = '\0';
  EXPECT_FALSE(check_declared(v, nullptr, 0, nullptr, nullptr));
  EXPECT_STREQ(v->status, "image does not match module 'altmod'");

  // Without a source resource the launched ROM is the source.
  v->declaration.source_rom[0] = '\0';
  // The digest requirement goes along with the resource; otherwise the launched ROM below, which
  // is the patched image, would be held against the source's digest.
  v->declaration.has_source_rom_sha256 = 0;
  EXPECT_FALSE(check_declared(v, nullptr, 0, nullptr, nullptr));
  EXPECT_STREQ(v->status, "no source ROM");
  // Null output pointers ask for the verdict alone.
  EXPECT_TRUE(check_declared(v, target.data(), target.size(), nullptr, nullptr)) << v->status;
  // Handed out, the unpatched image is a copy the caller owns.
  image = nullptr;
  ASSERT_TRUE(check_declared(v, target.data(), target.size(), &image, &size)) << v->status;
  // A different address shows that freeing the result cannot touch the launched ROM.
  EXPECT_NE(image, target.data());
  EXPECT_EQ(Bytes(image, image + size), target);
  free(image);
}

// ===========================================================================
// Save roots, namespaces, the last selection
// ===========================================================================

TEST_F(VariantsTest, SaveRootTable) {
  ContentVariant* stock = snes_variant_register_builtin("stock", "", "", "", 0, 0, 0, 0);
  SnesVariantDeclaration d = declaration("mod");
  // A namespace unlike the id "mod" shows which of the two goes into the path.
  std::strcpy(d.save_namespace, "hard");
  ContentVariant* mod = snes_variant_register_declared(&d);
  // A null variant gives the base as it is, and a null or empty base means "saves". A built-in's
  // first profile stays in the base; otherwise the path is base/variants/namespace/pN. The profile
  // is held to 1 to 3, so 0 becomes p1 and 9 becomes p3.
  struct Case {
    const ContentVariant* variant;
    int profile;
    const char* base;
    const char* expected;
  } cases[] = {
      {nullptr, 3, "root", "root"},
      {stock, 0, nullptr, "saves"},
      {stock, 1, "", "saves"},
      {stock, 2, nullptr, "saves/variants/stock/p2"},
      {mod, 0, "root", "root/variants/hard/p1"},
      {mod, 9, "root", "root/variants/hard/p3"},
  };
  for (const Case& c : cases) {
    char out[128] = "x";
    EXPECT_TRUE(snes_variant_save_root(c.variant, c.profile, c.base, out, sizeof out));
    EXPECT_STREQ(out, c.expected) << c.profile;
  }
  // "root/variants/hard/p1" has 21 characters and cannot fit in 8. The call fails and empties the
  // buffer instead of leaving a cut path that would name another folder.
  char small[8] = "x";
  EXPECT_FALSE(snes_variant_save_root(mod, 1, "root", small, sizeof small));
  EXPECT_STREQ(small, "");
}

TEST_F(VariantsTest, BadNamespacesAndOverlongRootsAreRefused) {
  const Bytes rom = source_image();
  // The feature is enabled and module "m" matches the launched ROM, so the namespace is the one
  // thing left for the check to refuse.
  add("demo", "1.0.0", package_text("demo", "1.0.0", feature_table("alt", true)));
  ASSERT_TRUE(start());
  module("m", rom);
  // The names cover the current and parent directory, both kinds of path separator, and control
  // characters including 0x7F.
  for (const char* name : {".", "..", "a/b", "/abs", "a\\b", "tab\there", "bell\x07", "del\x7f"}) {
    EXPECT_FALSE(snes_variant_save_namespace_valid(name)) << name;
    SnesVariantDeclaration d = declaration("bad");
    std::strcpy(d.module, "m");
    std::strcpy(d.package_id, "demo");
    std::strcpy(d.feature_id, "alt");
    std::snprintf(d.save_namespace, sizeof d.save_namespace, "%s", name);
    // The id is "bad" each time, so the entry is replaced in place and the registry does not fill
    // up.
    ContentVariant* v = snes_variant_register_declared(&d);
    EXPECT_FALSE(check_declared(v, rom.data(), rom.size(), nullptr, nullptr)) << name;
    EXPECT_EQ(std::string(v->status), "save namespace '" + std::string(name) + "' is not a plain directory name");
    char out[128] = "x";
    // The path function refuses the name by itself too, without relying on the check having run.
    EXPECT_FALSE(snes_variant_save_root(v, 1, "saves", out, sizeof out));
    EXPECT_STREQ(out, "");
    const uint8_t* image = nullptr;
    size_t size = 0;
    bool owned = true;
    char status[160];
    EXPECT_FALSE(snes_variant_prepare("bad", 1, rom.data(), rom.size(), &image, &size, &owned, status, sizeof status));
    // Activation passes the check's own wording on to its caller.
    EXPECT_STREQ(status, v->status);
  }
  EXPECT_TRUE(snes_variant_save_namespace_valid("plain name-1.x"));
  // The refusals came before anything was written: neither a profile folder nor the last-selection
  // file, which would lie in the same folder, has been made.
  EXPECT_FALSE(is_dir(base_ + "/variants"));

  // A built-in id becomes its namespace: its first profile keeps the base,
  // the others need a plain name.
  snes_variant_clear_declared();
  snes_variant_register_builtin("odd/id", "", "m", "", 0, 0, 0, 0);
  const uint8_t* image = nullptr;
  size_t size = 0;
  bool owned = true;
  char status[160];
  testing::internal::CaptureStderr();
  // Profile 1 of a built-in saves in the base itself, so the name does not become part of a path.
  // Profile 2 would need a folder of that name and is refused.
  EXPECT_TRUE(snes_variant_prepare("odd/id", 1, rom.data(), rom.size(), &image, &size, &owned, status, sizeof status));
  EXPECT_FALSE(snes_variant_prepare("odd/id", 2, rom.data(), rom.size(), &image, &size, &owned, status, sizeof status));
  testing::internal::GetCapturedStderr();
  EXPECT_STREQ(status, "save namespace 'odd/id' is not a plain directory name");

  // A save root over 95 characters fails activation and is never cut.
  snes_variant_host_reset_for_tests();
  // Makes a base of 86 characters. "/variants/stock/p2" adds 18, and the resulting 104 is over the
  // limit of 95 while the base alone is within it. The reset above is needed because the first
  // activation had already fixed the old base.
  const std::string long_base = base_ + "/" + std::string(85 - base_.size(), 'b');
  ASSERT_TRUE(RtlSetSaveRoot(long_base.c_str()));
  snes_variant_register_builtin("stock", "", "m", "", 0, 0, 0, 0);
  EXPECT_FALSE(snes_variant_prepare("stock", 2, rom.data(), rom.size(), &image, &size, &owned, status, sizeof status));
  EXPECT_STREQ(status, "the save folder of 'stock' is longer than 95 characters");
  // A failed activation leaves the save root where it was.
  EXPECT_EQ(std::string(RtlSaveRoot()), long_base);
}

TEST_F(VariantsTest, LastSelectionFile) {
  snes_variant_register_builtin("stock", "", "", "", 0, 0, 0, 0);
  ContentVariant* alt = snes_variant_register_builtin("alt", "", "", "", 0, 0, 0, 0);
  const std::string file = base_ + "/variants/last-selection.txt";
  // Nothing in this test makes the variants folder beforehand; storing a selection creates it.
  ASSERT_TRUE(snes_variant_store_last_selection(base_.c_str(), alt, 2));
  EXPECT_EQ(read_text(file), "alt\n2\n");

  // known is the return value and says whether the id is registered; the id and the profile are
  // given either way. Both line endings are read. A profile that is missing, outside 1 to 3 or
  // followed by other characters becomes 1, so 7 gives 1 here and not 3 as in the save root table.
  struct Case {
    const char* text;
    bool known;
    const char* id;
    int profile;
  } cases[] = {
      {"alt\n2\n", true, "alt", 2},    {"alt\r\n3\r\n", true, "alt", 3}, {"alt\n7\n", true, "alt", 1},
      {"alt\n0\n", true, "alt", 1},    {"alt\n2x\n", true, "alt", 1},    {"alt", true, "alt", 1},
      {"gone\n2\n", false, "gone", 2}, {"\n1\n", false, "", 1},
  };
  for (const Case& c : cases) {
    write_text(file, c.text);
    char id[64] = "x";
    int profile = 0;
    EXPECT_EQ(snes_variant_load_last_selection(base_.c_str(), id, sizeof id, &profile), c.known) << c.text;
    EXPECT_STREQ(id, c.id);
    EXPECT_EQ(profile, c.profile) << c.text;
  }
  // The id is cut to 127 characters although the buffer would hold more. The rest of the long line
  // is skipped and not taken for the profile, which still reads as 2.
  write_text(file, std::string(200, 'z') + "\n2\n");
  char id[256];
  int profile = 0;
  EXPECT_FALSE(snes_variant_load_last_selection(base_.c_str(), id, sizeof id, &profile));
  EXPECT_EQ(std::string(id), std::string(127, 'z'));
  EXPECT_EQ(profile, 2);

  // No variant is stored as an empty id, and the table above shows that such a file reads back as
  // not known.
  ASSERT_TRUE(snes_variant_store_last_selection(base_.c_str(), nullptr, 1));
  EXPECT_EQ(read_text(file), "\n1\n");
  fs::remove_all(base_);
  EXPECT_FALSE(snes_variant_load_last_selection(base_.c_str(), id, sizeof id, &profile));
  // profile still held 2 from the earlier read, so the 1 was set by the failed call.
  EXPECT_EQ(profile, 1);
}

// ===========================================================================
// Activation
// ===========================================================================

TEST_F(VariantsTest, ActivationSelectsModuleBootPolicyAndSaveRoot) {
  const Bytes rom = source_image();
  const Bytes target = patched(rom);
  const fs::path pkg = add(
      "demo", "1.0.0",
      package_text("demo", "1.0.0",
                   feature_table("alt", true) +
                       "[[patch]]\nfeature = \"alt\"\nid = \"fix\"\nfile = \"fix.ips\"\n\n"
                       "[[variant]]\nfeature = \"alt\"\nid = \"alt\"\nmodule = \"altmod\"\nsave_namespace = \"ns\"\n"
                       "patch = \"fix\"\nboot_pokes = \"0x7E0010=0x01, 0x7E0011=0x02\"\nboot_entry = \"0x808123\"\n"));
  // This manifest declares no target digest, so it is the module's digest that vouches for the
  // patched image.
  write_bytes(pkg / "fix.ips", Ips().Data(0x100, {0xAA, 0xBB}).Eof().bytes);
  ASSERT_TRUE(start());
  ASSERT_EQ(snes_mod_runtime_commit_c(nullptr), 1) << error();
  // The modules are registered after the commit, which works because activation checks the variant
  // itself and does not need an earlier refresh.
  const ProgramModule* main_module = module("main", rom);
  const ProgramModule* alt_module = module("altmod", target);
  snes_variant_register_builtin("stock", "Stock", "", "", 0, 0, 0, 0);

  const uint8_t* image = nullptr;
  size_t size = 0;
  bool owned = false;
  char status[160] = "x";
  // "alt" names no source ROM, so it too depends on the launched one, but its check words the
  // refusal differently from the built-in's.
  struct Refusal {
    const char* id;
    const uint8_t* rom;
    const char* status;
  } refusals[] = {{nullptr, rom.data(), "invalid variant request"},
                  {"nope", rom.data(), "unknown variant"},
                  {"stock", nullptr, "no launched ROM"},
                  {"alt", nullptr, "no source ROM"}};
  for (const Refusal& r : refusals) {
    EXPECT_FALSE(
        snes_variant_prepare(r.id, 1, r.rom, r.rom ? rom.size() : 0, &image, &size, &owned, status, sizeof status));
    EXPECT_STREQ(status, r.status);
  }
  EXPECT_FALSE(snes_variant_find("alt")->ready);
  // The place for the image is required: without it nobody could use or free the result, and the
  // request is refused before the variant is looked at.
  EXPECT_FALSE(snes_variant_prepare("stock", 1, rom.data(), rom.size(), nullptr, &size, &owned, status, sizeof status));
  EXPECT_STREQ(status, "invalid variant request");

  // The declared variant: its own image, module, boot policy and profile folder.
  testing::internal::CaptureStderr();
  ASSERT_TRUE(snes_variant_prepare("alt", 2, rom.data(), rom.size(), &image, &size, &owned, status, sizeof status))
      << status;
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[variant] active 'alt' (module altmod) profile 2 saves=" + base_ + "/variants/ns/p2\n");
  EXPECT_STREQ(status, "");
  // Patching produced a new buffer, so the caller owns it. The cast is needed because the output
  // pointer is const, though the memory is the caller's to free.
  ASSERT_TRUE(owned);
  EXPECT_EQ(Bytes(image, image + size), target);
  free(const_cast<uint8_t*>(image));
  EXPECT_EQ(snes_program_module_active(), alt_module);
  // The policy comes from the manifest's boot_pokes and boot_entry text. The pokes keep their
  // written order, so index 1 is the one for 0x7E0011.
  const BootPolicy* policy = snes_generic_frame_driver_boot_policy();
  ASSERT_NE(policy, nullptr);
  ASSERT_EQ(policy->poke_count, 2u);
  EXPECT_EQ(policy->pokes[1].address, 0x7E0011u);
  EXPECT_EQ(policy->pokes[1].value, 0x02);
  EXPECT_EQ(policy->entry, 0x808123u);
  EXPECT_STREQ(rtl_game_title(), "alt");  // the generic driver's game info
  EXPECT_EQ(std::string(RtlSaveRoot()), base_ + "/variants/ns/p2");
  EXPECT_TRUE(is_dir(base_ + "/variants/ns/p2"));
  EXPECT_EQ(snes_variant_active(), snes_variant_find("alt"));
  EXPECT_EQ(snes_variant_active_profile(), 2);
  EXPECT_TRUE(snes_variant_find("alt")->ready);
  // The selection lies under the base and not in the variant's profile folder, so it can be read
  // before it is known which variant to start.
  EXPECT_EQ(read_text(base_ + "/variants/last-selection.txt"), "alt\n2\n");

  // The built-in variant: the launched ROM as it is, a bound game info with
  // its session reset, no boot policy, and the base fixed at the first
  // activation (not the root the variant moved to).
  GameInfo bound{};
  bound.id = "bound-game";
  bound.driver_reset = count_session_reset;
  snes_variant_bind_game_info("main", &bound);
  g_session_resets = 0;
  testing::internal::CaptureStderr();
  // Profile 0 is taken as 1, as both the message and the stored selection show.
  ASSERT_TRUE(snes_variant_prepare("stock", 0, rom.data(), rom.size(), &image, &size, &owned, status, sizeof status));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[variant] active 'stock' (module main) profile 1 saves=" + base_ + "\n");
  // The launched ROM is passed through without a copy. owned goes back to false, and the caller
  // must not free the image.
  EXPECT_EQ(image, rom.data());
  EXPECT_FALSE(owned);
  EXPECT_EQ(snes_program_module_active(), main_module);
  EXPECT_EQ(g_rtl_game_info, &bound);
  EXPECT_EQ(g_session_resets, 1);
  const BootPolicy* none = snes_generic_frame_driver_boot_policy();
  // Either no policy or one without pokes will do; what matters is that those of "alt" do not
  // carry over to this variant.
  EXPECT_TRUE(none == nullptr || none->poke_count == 0);
  EXPECT_EQ(std::string(RtlSaveRoot()), base_);
  EXPECT_EQ(read_text(base_ + "/variants/last-selection.txt"), "stock\n1\n");
}

// Bindings go by module id, not by variant id: "a" finds its game info through "mod-a". Without a
// binding the generic driver supplies one that carries the variant's id.
TEST_F(VariantsTest, GameInfoBindings) {
  ContentVariant* a = snes_variant_register_builtin("a", "", "mod-a", "", 0, 0, 0, 0);
  EXPECT_STREQ(snes_variant_game_info_for(a)->id, "a");  // the generic driver's
  GameInfo first{}, second{};
  snes_variant_bind_game_info("mod-a", &first);
  EXPECT_EQ(snes_variant_game_info_for(a), &first);
  snes_variant_bind_game_info("mod-a", &second);  // rebinding
  EXPECT_EQ(snes_variant_game_info_for(a), &second);
  snes_variant_bind_game_info("", &first);
  // "mod-a" and m0 to m14 make 16 bindings, which fills the table.
  for (int i = 0; i < 15; i++) {
    char id[8];
    std::snprintf(id, sizeof id, "m%d", i);
    snes_variant_bind_game_info(id, &first);
  }
  snes_variant_bind_game_info("seventeenth", &first);  // full: ignored
  ContentVariant* b = snes_variant_register_builtin("b", "", "seventeenth", "", 0, 0, 0, 0);
  // The dropped binding leaves "b" with the generic driver's info instead of someone else's.
  EXPECT_STREQ(snes_variant_game_info_for(b)->id, "b");
  snes_variant_bind_game_info("mod-a", &first);  // a known id still rebinds
  EXPECT_EQ(snes_variant_game_info_for(a), &first);
}

}  // namespace
