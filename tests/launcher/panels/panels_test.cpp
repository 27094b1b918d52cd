// The panel registry: its fixed table, lookups by id, and which panels a
// profile's list hands a page for a given model.
#include <gtest/gtest.h>

#include <string>

#include "launcher/panels/panels.h"
#include "tests/launcher/model_fixture.h"

namespace {

// Walks the registry beside three parallel arrays, where one index gives a panel's id, page and
// column. Adding, removing or moving a panel means editing all three at the same position.
TEST(Panels, RegistryOrderAndLookups) {
  const char* ids[] = {"game",  "controller", "identity", "save",    "tpak",    "video",
                       "audio", "input",      "system",   "solar",   "hotkeys", "controller_config"};
  const uint32_t pages[] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2};
  // Columns need not rise within a page: "save" at index 3 is in column 2, while "tpak" after it
  // is back in column 1.
  const uint32_t columns[] = {0, 1, 1, 2, 1, 0, 1, 1, 1, 1, 2, 2};
  const LauncherPanel* all = launcher_panels_all();
  size_t n = 0;
  for (; all[n].id; ++n) {
    // Stops the test before a longer registry makes ids[n] read past the array; a shorter one is
    // caught by the count check after the loop.
    ASSERT_LT(n, std::size(ids));
    EXPECT_STREQ(all[n].id, ids[n]);
    EXPECT_EQ(all[n].page, pages[n]) << ids[n];
    EXPECT_EQ(all[n].column, columns[n]) << ids[n];
    EXPECT_NE(all[n].draw, nullptr) << ids[n];
    // Compares addresses, so a lookup must return the table's own entry and not a copy.
    EXPECT_EQ(launcher_panel_find(ids[n]), &all[n]);
  }
  EXPECT_EQ(n, std::size(ids));
  // Ids match case-sensitively, and a null id finds nothing.
  EXPECT_EQ(launcher_panel_find("Game"), nullptr);
  EXPECT_EQ(launcher_panel_find(nullptr), nullptr);
  EXPECT_FALSE(launcher_panel_available(nullptr, nullptr));
  EXPECT_TRUE(launcher_panel_available(launcher_panel_find("game"), nullptr));
  EXPECT_FALSE(launcher_panel_available(launcher_panel_find("save"), nullptr));
  EXPECT_STREQ(launcher_backend_name(), "Dear ImGui");
}

// A panel is found only when the list names it, the registry knows it and the model makes it
// available; the null results each break one of these.
TEST(Panels, FindComposedNeedsListRegistryAndAvailability) {
  const char* const with_save[] = {"game", "save", "mystery", nullptr};
  const char* const without_save[] = {"game", "controller", nullptr};

  auto psx = MakeModel("psx");  // memory cards: the save panel is always available
  EXPECT_NE(find_composed(with_save, "save", psx.get()), nullptr);
  EXPECT_EQ(find_composed(without_save, "save", psx.get()), nullptr);
  EXPECT_EQ(find_composed(with_save, "mystery", psx.get()), nullptr) << "listed but not registered";
  EXPECT_EQ(find_composed(with_save, "controller", psx.get()), nullptr) << "registered but not listed";
  EXPECT_EQ(find_composed(nullptr, "game", psx.get()), nullptr);

  // A battery save shows only with a save-RAM path; no profile, no save panel.
  auto snes = MakeModel("snes");
  EXPECT_EQ(find_composed(with_save, "save", snes.get()), nullptr);
  snes->sram_path = "/saves/game.srm";
  EXPECT_NE(find_composed(with_save, "save", snes.get()), nullptr);
  auto bare = MakeModel(nullptr);
  EXPECT_EQ(find_composed(with_save, "save", bare.get()), nullptr);
  // The same model without a profile still gets "game", so the null just above comes from the save
  // panel's own condition.
  EXPECT_NE(find_composed(with_save, "game", bare.get()), nullptr);
}

TEST(Panels, TransferPakOnlyInAShownPort) {
  const char* const list[] = {"tpak", nullptr};
  auto m = MakeModel("n64");
  m->player_count = 2;
  m->tpak_ports = 2;
  EXPECT_EQ(find_composed(list, "tpak", m.get()), nullptr);
  // Ports count from zero, so two players show ports 0 and 1. The panel stays hidden until port 1
  // is toggled.
  launcher_model_toggle_tpak(m.get(), 1);
  EXPECT_NE(find_composed(list, "tpak", m.get()), nullptr);
  // The toggle is left on, so the lower player count alone hides the panel.
  m->player_count = 1;  // port 1 no longer shown
  EXPECT_EQ(find_composed(list, "tpak", m.get()), nullptr);
}

TEST(Panels, SettingsPanelsFollowTheModelFlags) {
  const char* const list[] = {"identity", "input", "system", "solar", nullptr};
  const char* const ids[] = {"identity", "input", "system", "solar"};
  auto m = MakeModel("snes");
  // With the flags still unset, being listed is not enough for these four panels.
  for (const char* id : ids) EXPECT_EQ(find_composed(list, id, m.get()), nullptr) << id;
  m->identity_offered = 1;
  m->solar_offered = 1;
  m->virtual_stylus_offered = 1;
  m->uses_bios = 1;
  for (const char* id : ids) EXPECT_NE(find_composed(list, id, m.get()), nullptr) << id;
  // uses_bios stays 1 here, so the built-in flag overrides it.
  m->bios_builtin = 1;  // a built-in BIOS has no rows to show
  EXPECT_EQ(find_composed(list, "system", m.get()), nullptr);
}

}  // namespace
