// The layout of the records the launcher shares with outside code: the
// online-play table and its records are fixed by the lobby clients built
// against them, the settings block by the host.
#include <gtest/gtest.h>

#include <cstddef>

#include "launcher/model/launcher_model.h"
#include "launcher/config/netplay_table.h"

namespace {

static_assert(offsetof(RecompLauncherCNetplayCallbacks, user) == 0);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, lobby_url) == 1 * sizeof(void*));
static_assert(offsetof(RecompLauncherCNetplayCallbacks, session) == 27 * sizeof(void*));
static_assert(offsetof(RecompLauncherCNetplayCallbacks, is_connecting) == 45 * sizeof(void*));
static_assert(offsetof(RecompLauncherCNetplayCallbacks, cancel_mod_download) == 50 * sizeof(void*));
static_assert(offsetof(RecompLauncherCNetplayCallbacks, spectator_base) == 76 * sizeof(void*));
static_assert(offsetof(RecompLauncherCNetplayCallbacks, largest_room) == 116 * sizeof(void*));
static_assert(offsetof(RecompLauncherCNetplayCallbacks, match_relay_text) == 121 * sizeof(void*));
static_assert(offsetof(RecompLauncherCNetplaySeat, missing_files_text) == 168);
static_assert(offsetof(RecompLauncherCNetplayModPlanEntry, host_runs) == 300);
static_assert(offsetof(RecompLauncherCNetplayChatMessage, is_self) == 400);
static_assert(offsetof(RecompLauncherCNetplayLobby, country) == 220);
static_assert(offsetof(LauncherSettings, netplay_session) % 4 == 0);
static_assert(sizeof(LauncherSettings::netplay_session) == 244);

TEST(LauncherHeaders, SessionBlockCopiesWholeWithTheWordAfterIt) {
  RecompLauncherCNetplaySessionBlock block{};
  block.session.active = 1;
  block.session.local_slot = 2;
  block.session.session_number = 0xCAFE;
  block.session.reserved1[95] = 0x5A;
  block.word = 0x12345678;
  LauncherSettings settings{};
  settings.netplay_session = block;
  const auto* bytes = reinterpret_cast<const uint8_t*>(&settings.netplay_session);
  EXPECT_EQ(bytes[239], 0x5A);
  EXPECT_EQ(bytes[140], 0xFE);
  EXPECT_EQ(bytes[240], 0x78);  // the word follows the 240-byte record directly
}

}  // namespace
