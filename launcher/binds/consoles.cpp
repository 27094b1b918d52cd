// The binding dispatcher's branches for the console profiles with stores of
// their own (binds/consoles.h), and the operations only they have:
// two key slots (PlayStation, Game Boy), the N64 binding fields, the NES
// camera keys and light gun, and the named controller profiles of the
// PlayStation and N64 profiles (binds/pad_binds.h, "input.ini" beside the bind
// file). Each store reads and writes its own file; the labels shown are
// taken back from the stores, so they always say what the files hold.
//
// Index of this file:
// [SECTION] Profiles and paths
// [SECTION] Labels
// [SECTION] Branches of the shared operations
// [SECTION] Key slots, N64 fields, camera and light gun
// [SECTION] PlayStation controllers
// [SECTION] N64 controllers
#include "launcher/binds/consoles.h"

#include <SDL3/SDL_gamepad.h>

#include <cstdio>
#include <cstring>

#include "launcher/binds/stores.h"
#include "launcher/binds/launcher_binds.h"
#include "launcher/model/launcher_model.h"
#include "launcher/binds/pad_binds.h"

//-----------------------------------------------------------------------------
// [SECTION] Profiles and paths
//-----------------------------------------------------------------------------

namespace {

// Carries a binding change from the launcher's pages and capture code into the store of the active
// console, then writes the store's answer back into the model's labels. The profile id picks a
// console, the console picks a bind file, and a switch picks the store's functions. Players are
// mostly numbered from 1 at the public functions and from 0 in the model's arrays and the stores.
// A console's load has to run before the names kept in its controller store can be shown.
// Controller profiles are keyed by GUID, not by player, so one change may have to refresh several
// players.
enum class Console { kOther, kPsx, kN64, kNes, kGenesis, kGb };

// Size of the per-player arrays walked here; individual consoles narrow it themselves, such as
// Genesis to players 1 and 2 and Game Boy to player 1.
constexpr int kPlayers = 8;
constexpr int kPsxButtons = 24;
constexpr int kN64Inputs = 18;
constexpr int kNesButtons = 8;
constexpr int kGenesisButtons = 12;
constexpr int kGbButtons = 8;

// A null model, profile or id gives kOther, so callers may ask before a profile is chosen. The
// match is exact and case-sensitive, and "gb" and "gbc" share one store.
Console ConsoleOf(const LauncherModel* m) {
  const char* id = m && m->profile ? m->profile->id : nullptr;
  if (!id) return Console::kOther;
  static const struct {
    const char* id;
    Console console;
  } kIds[] = {{"psx", Console::kPsx},         {"n64", Console::kN64}, {"nes", Console::kNes},
              {"genesis", Console::kGenesis}, {"gb", Console::kGb},   {"gbc", Console::kGb}};
  for (const auto& entry : kIds)
    if (strcmp(id, entry.id) == 0) return entry.console;
  return Console::kOther;
}

// False for a null model whatever the console asked for, so code behind this test can use `m`
// without a check of its own.
bool Is(const LauncherModel* m, Console console) { return m && ConsoleOf(m) == console; }

// An empty path counts as no path, which leaves callers one null test before they fall back to a
// default name.
const char* GivenPath() {
  const char* path = launcher_binds_given_path();
  return path && path[0] ? path : nullptr;
}

// The bind file of a console: the given path, else the console's own name.
const char* BindPath(Console console) {
  if (const char* path = GivenPath()) return path;
  switch (console) {
    case Console::kN64: return "input.cfg";
    case Console::kGenesis: return "settings.ini";
    case Console::kGb: return "runtime_prefs.ini";
    // PlayStation and NES share this default name; kOther gets it too, but its switch branches
    // never use it.
    default: return "keybinds.ini";
  }
}

// "input.ini" beside the bind file, built afresh for each use.
const char* ProfilePath(Console console) {
  // The buffer is shared by later calls, which overwrite it. A caller may keep the pointer across
  // nested calls only because the same console and given path build the same text again; copy it
  // before asking for another console.
  static char path[1024];
  const char* given = GivenPath();
  if (console == Console::kN64) hvk_n64_pad_binds_path(given ? given : "input.cfg", path, sizeof path);
  else hvk_pad_binds_sibling_path(given ? given : "keybinds.ini", "input.ini", path, sizeof path);
  return path;
}

// Guards the 1-based player numbers; after it, `player - 1` is a valid index into the model's
// arrays.
bool PlayerInRange(int player) { return player >= 1 && player <= kPlayers; }

// Takes the 0-based index. Source 2 is a gamepad and source 1 the keyboard, the value ForgetPad
// puts back.
bool OnGamepad(const LauncherModel* m, int p) { return m->settings.player_source[p] == 2; }

// Points into the model's settings, so a change of the player's source can alter the text behind
// it. Copy it first when it must outlive such a change.
const char* Guid(const LauncherModel* m, int p) { return m->settings.pad_guid[p]; }

// The bare word "Gamepad" counts as no name, so a more telling stored or fallback name can replace
// it.
bool UsableName(const char* name) { return name && name[0] && strcmp(name, "Gamepad") != 0; }

// Cuts at 63 characters plus the terminator and turns null into an empty string. Code comparing a
// copied name with its source has to allow for the cut.
void CopyName(char (&out)[64], const char* name) { snprintf(out, sizeof out, "%s", name ? name : ""); }

// "Controller", "Controller <guid>" for a GUID shorter than 8 characters,
// else "Controller …" and its last 8 characters.
void psx_fallback_pad_label(const char* guid, char (&out)[64]) {
  const size_t n = guid ? strlen(guid) : 0;
  if (n == 0) snprintf(out, sizeof out, "Controller");
  else if (n < 8) snprintf(out, sizeof out, "Controller %s", guid);
  else snprintf(out, sizeof out, "Controller \xE2\x80\xA6%s", guid + n - 8);
}

// Stored percentages are brought into 0..100 before they reach a controller profile: -5 becomes 0
// and 130 becomes 100.
int ClampDeadzone(int32_t percent) { return percent < 0 ? 0 : percent > 100 ? 100 : int(percent); }

// Whether another player than `p` (any of the eight) holds the GUID.
bool HeldByOther(const LauncherModel* m, int p, const char* guid, int players) {
  // Only players with an index below `players` are looked at. A keyboard player who still has a
  // GUID in the settings does not hold that pad.
  for (int k = 0; k < players; ++k)
    if (k != p && OnGamepad(m, k) && Guid(m, k)[0] && strcmp(Guid(m, k), guid) == 0) return true;
  return false;
}

//-----------------------------------------------------------------------------
// [SECTION] Labels
//-----------------------------------------------------------------------------

void genesis_pad_label(int kind, int code, int direction, char (&out)[32]) {
  // Kind 1 is a button and kind 2 an axis with a direction; other kinds read as unbound. SDL
  // returns null for a number it does not know, hence the substitutes.
  if (kind == 1) {
    const char* name = SDL_GetGamepadStringForButton(SDL_GamepadButton(code));
    snprintf(out, sizeof out, "%s", name ? name : "(unbound)");
  } else if (kind == 2) {
    const char* name = SDL_GetGamepadStringForAxis(SDL_GamepadAxis(code));
    // Kind 2 on the left stick's X axis with direction -1 gives "leftx-". Direction 0 counts as
    // positive.
    snprintf(out, sizeof out, "%s%c", name ? name : "axis", direction < 0 ? '-' : '+');
  } else {
    snprintf(out, sizeof out, "(unbound)");
  }
}

// Refreshes both slots of the 24 buttons, because a caller that set one slot relies on the store
// for what the other now holds.
void ReloadPsxKeys(LauncherModel* m, int p) {
  for (int b = 0; b < kPsxButtons; ++b) {
    launcher_binds_key_label(m->key_labels[p][b], hvk_psx_binds_get_slot(BindPath(Console::kPsx), p, b, 0));
    launcher_binds_key_label(m->key_alt_labels[p][b], hvk_psx_binds_get_slot(BindPath(Console::kPsx), p, b, 1));
  }
}

void ReloadAll(LauncherModel* m) {
  for (int player = 1; player <= kPlayers; ++player) launcher_binds_console_reload_player(m, player);
}

// A controller profile changed: every player on that controller (two
// players may share one pad) shows the new bindings.
void ReloadPlayersWithGuid(LauncherModel* m, const char* guid) {
  // The argument usually points into the model being refreshed, so the loop compares against a
  // private copy. Pass a non-empty GUID: an empty one would match the players that have no pad.
  char copy[40];
  snprintf(copy, sizeof copy, "%s", guid);
  for (int p = 0; p < kPlayers; ++p)
    if (strcmp(Guid(m, p), copy) == 0) launcher_binds_console_reload_player(m, p + 1);
}

// Refreshes a single button's label after a capture, without rereading the rest of the profile.
// The GUID must not be empty, or players without a pad would match as well.
void PadLabelOfPlayersWithGuid(LauncherModel* m, Console console, const char* guid, int button) {
  for (int p = 0; p < kPlayers; ++p) {
    if (strcmp(Guid(m, p), guid) != 0) continue;
    // The 32 is the size of one label in the model, the same length genesis_pad_label writes.
    if (console == Console::kN64) hvk_n64_pad_binds_source(ProfilePath(console), guid, button, m->pad_labels[p][button], 32);
    else hvk_psx_pad_binds_label(ProfilePath(console), guid, button, m->pad_labels[p][button], 32);
  }
}

}  // namespace

bool launcher_binds_console_profile(const LauncherModel* m) { return ConsoleOf(m) != Console::kOther; }

// Copies from store to model only and writes no file, so it can be repeated freely after a change.
// Takes the player from 1 and ignores numbers outside 1..8.
void launcher_binds_console_reload_player(LauncherModel* m, int player) {
  if (!m || !PlayerInRange(player)) return;
  const int p = player - 1;
  const Console console = ConsoleOf(m);
  const char* bind = BindPath(console);
  switch (console) {
    case Console::kPsx:
      ReloadPsxKeys(m, p);
      // Pad labels follow the player's GUID, so two players on one controller get the same text.
      for (int b = 0; b < kPsxButtons; ++b)
        hvk_psx_pad_binds_label(ProfilePath(console), Guid(m, p), b, m->pad_labels[p][b], 32);
      break;
    case Console::kN64:
      for (int i = 0; i < kN64Inputs; ++i) {
        // Kind 0 with value -1 is the unbound pair, the same one a cleared pad capture stores.
        int kind = 0, value = -1;
        // Reads device 0, slot 0 for whichever player is asked, so the eight players show the same
        // keyboard keys. That is why N64 changes are followed by ReloadAll.
        hvk_n64_binds_get(bind, 0, i, 0, &kind, &value);
        hvk_n64_binds_label(kind, value, m->key_labels[p][i], 32);
        hvk_n64_pad_binds_source(ProfilePath(console), Guid(m, p), i, m->pad_labels[p][i], 32);
      }
      break;
    case Console::kNes:
      // With host bindings the key labels do not come from this store, so they are left as they
      // are.
      if (m->host_bindings) break;
      for (int b = 0; b < kNesButtons; ++b) launcher_binds_key_label(m->key_labels[p][b], hvk_nes_binds_get(bind, p, b));
      break;
    case Console::kGenesis:
      for (int b = 0; b < kGenesisButtons; ++b) {
        launcher_binds_key_label(m->key_labels[p][b], hvk_genesis_binds_get_key(bind, p, b));
        int kind = 0, code = 0, direction = 0;
        hvk_genesis_binds_get_pad(bind, p, b, &kind, &code, &direction);
        genesis_pad_label(kind, code, direction, m->pad_labels[p][b]);
      }
      break;
    case Console::kGb:
      // The Game Boy store has no player argument; only row 0 of the labels is filled.
      if (player != 1) break;
      for (int b = 0; b < kGbButtons; ++b) {
        launcher_binds_key_label(m->key_labels[0][b], hvk_gb_binds_get_slot(bind, b, 0));
        launcher_binds_key_label(m->key_alt_labels[0][b], hvk_gb_binds_get_slot(bind, b, 1));
      }
      break;
    case Console::kOther:
      break;
  }
}

//-----------------------------------------------------------------------------
// [SECTION] Branches of the shared operations
//-----------------------------------------------------------------------------

void launcher_binds_console_load(LauncherModel* m) {
  const Console console = ConsoleOf(m);
  const char* bind = BindPath(console);
  switch (console) {
    case Console::kPsx:
      hvk_psx_binds_init(bind);
      hvk_psx_pad_binds_init(ProfilePath(console));
      // Has to follow the controller store's init, since the names are looked up there.
      launcher_binds_hydrate_psx_pad_names(m);
      break;
    case Console::kN64:
      hvk_n64_binds_init(bind);
      hvk_n64_pad_binds_init(ProfilePath(console));
      break;
    case Console::kNes:
      if (m->host_bindings) {
        // In the settings a negative value means off, and zero or more means on. ZapperChanged
        // writes 1 or -1, which reads back the same way.
        m->zapper_mouse = m->settings.zapper_mouse >= 0;
        m->zapper_crosshair = m->settings.zapper_crosshair >= 0;
      } else {
        hvk_nes_binds_init(bind);
        // Both start as on, the values that stand if the store leaves them untouched.
        int mouse = 1, crosshair = 1;
        hvk_nes_zapper_get(bind, &mouse, &crosshair);
        m->zapper_mouse = mouse != 0;
        m->zapper_crosshair = crosshair != 0;
      }
      break;
    case Console::kGenesis: hvk_genesis_binds_init(bind); break;
    case Console::kGb: hvk_gb_binds_init(bind); break;
    case Console::kOther: break;
  }
}

// Binds a key in the first slot; a key code of 0 unbinds. The label is then read back from the
// store instead of being made from `key_code`, so a value the store declined is not shown.
void launcher_binds_console_set_button(LauncherModel* m, int player, int button, int key_code) {
  if (!m || !PlayerInRange(player)) return;
  const int p = player - 1;
  const Console console = ConsoleOf(m);
  const char* bind = BindPath(console);
  switch (console) {
    case Console::kPsx:
    case Console::kGb:
      // The two-slot consoles go through the slot function, which has its own range checks and
      // label refresh.
      launcher_binds_set_button_slot(m, player, button, 0, key_code);
      break;
    case Console::kN64:
      if (button < 0 || button >= kN64Inputs) return;
      hvk_n64_binds_set(bind, 0, button, 0, 1, key_code);
      // The keyboard device is common to the players, so their labels all change together.
      ReloadAll(m);
      break;
    case Console::kNes:
      if (button < 0 || button >= kNesButtons) return;
      hvk_nes_binds_set(bind, p, button, uint32_t(key_code));
      // The label says what the store kept: players 5 to 8 have no keys.
      if (!m->host_bindings) launcher_binds_key_label(m->key_labels[p][button], hvk_nes_binds_get(bind, p, button));
      break;
    case Console::kGenesis:
      // The Genesis branch serves players 1 and 2 only.
      if (player > 2 || button < 0 || button >= kGenesisButtons) return;
      hvk_genesis_binds_set_key(bind, p, button, uint32_t(key_code));
      launcher_binds_key_label(m->key_labels[p][button], hvk_genesis_binds_get_key(bind, p, button));
      break;
    case Console::kOther:
      break;
  }
}

// `kind` is 0 for unbound, 1 for a button and 2 for an axis, with `number` naming the button or
// axis and `direction` the axis side. PlayStation and N64 store this per controller, Genesis per
// player; the other consoles ignore the call.
void launcher_binds_console_set_pad_button(LauncherModel* m, int player, int button, int kind, int number,
                                           int direction) {
  if (!m || !PlayerInRange(player)) return;
  const int p = player - 1;
  const Console console = ConsoleOf(m);
  const char* bind = BindPath(console);
  const char* guid = Guid(m, p);
  if (console == Console::kPsx) {
    // Without a GUID there is no profile to write to, so the capture is dropped.
    if (button < 0 || button >= kPsxButtons || !guid[0]) return;
    const char* profile = ProfilePath(console);
    hvk_psx_pad_binds_set(profile, guid, button, kind, number, direction);
    hvk_psx_pad_binds_remember(profile, guid, m->pad_name[p], -1);
    // Passes the GUID on so that another player sharing this controller sees the new label too.
    PadLabelOfPlayersWithGuid(m, console, guid, button);
  } else if (console == Console::kN64) {
    if (button < 0 || button >= kN64Inputs || !guid[0]) return;
    const char* profile = ProfilePath(console);
    hvk_n64_pad_binds_set(profile, guid, button, kind, number, direction);
    hvk_n64_pad_binds_remember(profile, guid, m->pad_name[p], -1);
    // The capture mirrored into the gamepad device of input.cfg.
    int field_kind = 0, value = -1;
    // The N64 file uses other kind numbers: a button is 2, an axis 3 when positive and 4 when
    // negative. Axis 0 pushed to -1 is therefore stored as kind 4, value 0, and a cleared binding
    // as kind 0, value -1.
    if (kind == 1) {
      field_kind = 2;
      value = number;
    } else if (kind == 2) {
      field_kind = direction >= 0 ? 3 : 4;
      value = number;
    }
    hvk_n64_binds_set(bind, 1, button, 0, field_kind, value);
    PadLabelOfPlayersWithGuid(m, console, guid, button);
  } else if (console == Console::kGenesis) {
    if (player > 2 || button < 0 || button >= kGenesisButtons) return;
    hvk_genesis_binds_set_pad(bind, p, button, kind, number, direction);
    // Reads back into separate variables, so the label shows the stored binding and not the
    // requested one.
    int stored_kind = 0, code = 0, stored_direction = 0;
    hvk_genesis_binds_get_pad(bind, p, button, &stored_kind, &code, &stored_direction);
    genesis_pad_label(stored_kind, code, stored_direction, m->pad_labels[p][button]);
  }
}

// Restores either a controller profile or the keys, depending on the player's state, and then
// refreshes whoever shares what was reset.
void launcher_binds_console_reset_player(LauncherModel* m, int player) {
  if (!m || !PlayerInRange(player)) return;
  const int p = player - 1;
  const Console console = ConsoleOf(m);
  const char* bind = BindPath(console);
  const char* guid = Guid(m, p);
  switch (console) {
    case Console::kPsx:
      // A GUID alone decides here: with one, the controller's profile is reset and the keys stay;
      // without one, the player's keys are reset.
      if (guid[0]) {
        hvk_psx_pad_binds_reset(ProfilePath(console), guid);
        ReloadPlayersWithGuid(m, guid);
      } else {
        hvk_psx_binds_reset(bind, p);
        launcher_binds_console_reload_player(m, player);
      }
      break;
    case Console::kN64:
      // N64 also asks that the player is on a gamepad, so a leftover GUID of a keyboard player
      // does not divert the reset from the keys.
      if (OnGamepad(m, p) && guid[0]) {
        hvk_n64_pad_binds_reset(ProfilePath(console), guid);
        // set_pad_button mirrors captures into device 1, so the mirror is reset together with the
        // profile.
        hvk_n64_binds_reset_device(bind, 1);
      } else {
        hvk_n64_binds_reset_device(bind, 0);
      }
      ReloadAll(m);
      break;
    case Console::kNes:
      hvk_nes_binds_reset(bind, p);
      launcher_binds_console_reload_player(m, player);
      break;
    case Console::kGenesis:
      if (player > 2) return;
      hvk_genesis_binds_reset(bind, p);
      launcher_binds_console_reload_player(m, player);
      break;
    case Console::kGb:
      if (player != 1) return;
      hvk_gb_binds_reset(bind);
      launcher_binds_console_reload_player(m, player);
      break;
    case Console::kOther:
      break;
  }
}

//-----------------------------------------------------------------------------
// [SECTION] Key slots, N64 fields, camera and light gun
//-----------------------------------------------------------------------------

void launcher_binds_set_button_slot(LauncherModel* m, int player, int button, int slot, int code) {
  if (!m || !PlayerInRange(player) || (slot != 0 && slot != 1)) return;
  if (Is(m, Console::kPsx)) {
    if (button < 0 || button >= kPsxButtons) return;
    hvk_psx_binds_set_slot(BindPath(Console::kPsx), player - 1, button, slot, uint32_t(code));
    ReloadPsxKeys(m, player - 1);
  } else if (Is(m, Console::kGb)) {
    if (player != 1 || button < 0 || button >= kGbButtons) return;
    hvk_gb_binds_set_slot(BindPath(Console::kGb), button, slot, uint32_t(code));
    launcher_binds_console_reload_player(m, 1);
  }
}

// Takes the raw kind and value of an N64 binding field. Kind 2 goes to device 1 for a player on a
// gamepad and to device 0 for one on the keyboard; the slot is passed on unchecked.
void launcher_binds_set_field(LauncherModel* m, int player, int input, int slot, int kind, int value) {
  if (!Is(m, Console::kN64) || !PlayerInRange(player) || input < 0 || input >= kN64Inputs) return;
  // A keyboard key always goes to the keyboard device.
  const int device = kind == 1 ? 0 : OnGamepad(m, player - 1) ? 1 : 0;
  hvk_n64_binds_set(BindPath(Console::kN64), device, input, slot, kind, value);
  ReloadAll(m);
}

namespace {

// The camera keys live in the NES store only when the host does not supply the bindings; otherwise
// the camera functions do nothing.
bool NesCameraOwned(const LauncherModel* m) { return Is(m, Console::kNes) && !m->host_bindings; }

}  // namespace

void launcher_binds_refresh_camera(LauncherModel* m) {
  if (!NesCameraOwned(m)) return;
  // The 12 camera actions match the range check in launcher_binds_set_camera; change both
  // together.
  for (int i = 0; i < 12; ++i)
    launcher_binds_key_label(m->camera_labels[i], hvk_nes_camera_bind_get(BindPath(Console::kNes), i));
}

void launcher_binds_set_camera(LauncherModel* m, int action, int code) {
  if (!NesCameraOwned(m) || action < 0 || action >= 12) return;
  hvk_nes_camera_bind_set(BindPath(Console::kNes), action, uint32_t(code));
  // Code 0 is how a capture clears an action; the label again comes from the store.
  launcher_binds_key_label(m->camera_labels[action], hvk_nes_camera_bind_get(BindPath(Console::kNes), action));
}

void launcher_binds_reset_camera(LauncherModel* m) {
  if (!NesCameraOwned(m)) return;
  hvk_nes_camera_bind_reset(BindPath(Console::kNes));
  launcher_binds_refresh_camera(m);
}

// Takes no model, so the caller has to make sure that the NES store is the one in charge, as
// ZapperChanged does.
void launcher_binds_set_zapper(int mouse, int crosshair) {
  hvk_nes_zapper_set(BindPath(Console::kNes), mouse, crosshair);
}

namespace {

// Saves a toggled flag where the next load will look for it: the settings under host bindings,
// else the NES store, which takes both flags at once.
void ZapperChanged(LauncherModel* m, uint8_t flag, int32_t* setting) {
  if (m->host_bindings) *setting = flag ? 1 : -1;
  else launcher_binds_set_zapper(m->zapper_mouse, m->zapper_crosshair);
}

}  // namespace

void launcher_model_toggle_zapper_mouse(LauncherModel* m) {
  if (!m || !m->zapper_offered) return;
  // The flag is flipped before ZapperChanged runs, because the store branch reads both flags from
  // the model.
  m->zapper_mouse = !m->zapper_mouse;
  ZapperChanged(m, m->zapper_mouse, &m->settings.zapper_mouse);
}

void launcher_model_toggle_zapper_crosshair(LauncherModel* m) {
  if (!m || !m->zapper_offered) return;
  m->zapper_crosshair = !m->zapper_crosshair;
  ZapperChanged(m, m->zapper_crosshair, &m->settings.zapper_crosshair);
}

//-----------------------------------------------------------------------------
// [SECTION] PlayStation controllers
//-----------------------------------------------------------------------------

namespace {

// True only for a PlayStation profile with a 1-based player who is on a gamepad and has a GUID.
bool PsxPad(const LauncherModel* m, int player) {
  return Is(m, Console::kPsx) && PlayerInRange(player) && OnGamepad(m, player - 1) && Guid(m, player - 1)[0];
}

// The store's name of a controller when it is usable, else null.
const char* StoreName(Console console, const char* guid, char (&name)[64]) {
  if (console == Console::kN64) hvk_n64_pad_binds_name(ProfilePath(console), guid, name, sizeof name);
  else hvk_psx_pad_binds_name(ProfilePath(console), guid, name, sizeof name);
  return UsableName(name) ? name : nullptr;
}

// A null list is treated as empty, and with identical GUIDs the first pad wins.
const LauncherGamepadInfo* PadWithGuid(const LauncherGamepadInfo* pads, int count, const char* guid) {
  for (int i = 0; pads && i < count; ++i)
    if (strcmp(pads[i].guid, guid) == 0) return &pads[i];
  return nullptr;
}

}  // namespace

void launcher_binds_hydrate_psx_pad_names(LauncherModel* m) {
  if (!Is(m, Console::kPsx)) return;
  for (int p = 0; p < kPlayers; ++p) {
    // Names that are already usable are kept; only empty ones and the generic "Gamepad" are filled
    // in.
    if (!OnGamepad(m, p) || !Guid(m, p)[0] || UsableName(m->pad_name[p])) continue;
    char name[64];
    if (StoreName(Console::kPsx, Guid(m, p), name)) CopyName(m->pad_name[p], name);
    else psx_fallback_pad_label(Guid(m, p), m->pad_name[p]);
  }
}

// Matches the visible players' gamepad sources with the connected pads: picks a pad for players
// without one, then updates instance and name. Null `pads` means the list is not known, while a
// non-null list with a count of 0 means nothing is connected.
void launcher_binds_sync_psx_pad_sources(LauncherModel* m, const LauncherGamepadInfo* pads, int count) {
  if (!Is(m, Console::kPsx)) return;
  const int visible = launcher_model_visible_player_count(m);
  const char* profile = ProfilePath(Console::kPsx);
  for (int j = 0; j < visible && j < kPlayers; ++j) {
    if (!OnGamepad(m, j)) continue;
    if (!Guid(m, j)[0] && pads && count > 0) {
      // The first pad is only the fallback. With pads A and B and A held by another player, the
      // loop picks B; if both are held, the player shares A.
      const LauncherGamepadInfo* pick = &pads[0];
      for (int i = 0; i < count; ++i)
        if (pads[i].guid[0] && !HeldByOther(m, j, pads[i].guid, kPlayers)) {
          pick = &pads[i];
          break;
        }
      launcher_model_set_source(m, j, 2, int(pick->instance_id), pick->name, pick->guid);
    } else if (!Guid(m, j)[0] && !pads) {
      const int known = hvk_psx_pad_binds_known_count(profile);
      for (int i = 0; i < known; ++i) {
        char guid[40], name[64];
        if (!hvk_psx_pad_binds_known_at(profile, i, guid, sizeof guid, name, sizeof name)) continue;
        if (!guid[0] || HeldByOther(m, j, guid, kPlayers)) continue;
        if (!UsableName(name)) psx_fallback_pad_label(guid, name);
        launcher_model_set_source(m, j, 2, 0, name, guid);
        break;
      }
    }
    // Tested again because the steps above may or may not have found a controller.
    if (!Guid(m, j)[0]) continue;
    const LauncherGamepadInfo* pad = PadWithGuid(pads, count, Guid(m, j));
    char name[64];
    if (!pad) {
      if (StoreName(Console::kPsx, Guid(m, j), name)) CopyName(m->pad_name[j], name);
      else if (!UsableName(m->pad_name[j])) psx_fallback_pad_label(Guid(m, j), m->pad_name[j]);
      // The controller is not connected, so the old instance is dropped while the GUID and name
      // stay. Capture then looks for the pad by its GUID.
      m->pad_instance[j] = 0;
      continue;
    }
    // SDL gives a pad a new instance id each time it connects, so the stored one is refreshed from
    // the list.
    m->pad_instance[j] = int32_t(pad->instance_id);
    // A custom name takes precedence over the one the device reports.
    if (hvk_psx_pad_binds_name_is_custom(profile, Guid(m, j))) {
      hvk_psx_pad_binds_name(profile, Guid(m, j), name, sizeof name);
      // Compares 63 characters because CopyName keeps no more. With a full comparison, a
      // 70-character device name would differ from its own copy each time and be remembered again
      // on each call.
      if (name[0]) CopyName(m->pad_name[j], name);
    } else if (UsableName(pad->name) && strncmp(m->pad_name[j], pad->name, 63) != 0) {
      CopyName(m->pad_name[j], pad->name);
      hvk_psx_pad_binds_remember(profile, Guid(m, j), pad->name, -1);
    }
  }
}

// Unlike its neighbours this takes the player from 0 and clamps it, so -1 becomes 0 and 9 becomes
// 7. It copies the stored name, dead zone and labels into the model.
void launcher_binds_apply_psx_pad_profile(LauncherModel* m, int player) {
  const int p = player < 0 ? 0 : player > kPlayers - 1 ? kPlayers - 1 : player;
  if (!PsxPad(m, p + 1)) return;
  char name[64];
  if (StoreName(Console::kPsx, Guid(m, p), name)) CopyName(m->pad_name[p], name);
  m->settings.player_deadzone[p] = hvk_psx_pad_binds_deadzone(ProfilePath(Console::kPsx), Guid(m, p));
  launcher_binds_console_reload_player(m, p + 1);
}

namespace {

// The player's controller profile saved under its display name (the
// fallback label when it has none), with the dead zone.
void SavePad(LauncherModel* m, Console console, int p) {
  const char* profile = ProfilePath(console);
  const char* guid = Guid(m, p);
  char name[64];
  // The name is settled in a local buffer first, so the store and the model end up with the same
  // text.
  if (UsableName(m->pad_name[p])) CopyName(name, m->pad_name[p]);
  else psx_fallback_pad_label(guid, name);
  const int deadzone = ClampDeadzone(m->settings.player_deadzone[p]);
  if (console == Console::kN64)
    hvk_n64_pad_binds_save_profile(profile, guid, name, hvk_n64_pad_binds_name_is_custom(profile, guid), deadzone);
  else
    hvk_psx_pad_binds_save_profile(profile, guid, name, hvk_psx_pad_binds_name_is_custom(profile, guid), deadzone);
  CopyName(m->pad_name[p], name);
}

// Ignores an empty name, so a rename cannot blank a controller. It needs a GUID but not that the
// player is on the gamepad, and updates the shown name of this player only.
void RenamePad(LauncherModel* m, Console console, int player, const char* name) {
  if (!Is(m, console) || !PlayerInRange(player) || !name || !name[0] || !Guid(m, player - 1)[0]) return;
  if (console == Console::kN64) hvk_n64_pad_binds_rename(ProfilePath(console), Guid(m, player - 1), name);
  else hvk_psx_pad_binds_rename(ProfilePath(console), Guid(m, player - 1), name);
  CopyName(m->pad_name[player - 1], name);
}

}  // namespace

void launcher_binds_rename_psx_gamepad(LauncherModel* m, int player, const char* name) {
  RenamePad(m, Console::kPsx, player, name);
}

void launcher_binds_save_psx_gamepad(LauncherModel* m, int player) {
  if (!PsxPad(m, player)) return;
  SavePad(m, Console::kPsx, player - 1);
  // Reload follows the save so that the labels show the profile as stored.
  launcher_binds_console_reload_player(m, player);
}

void launcher_binds_save_psx_keyboard(LauncherModel* m, int player) {
  if (!Is(m, Console::kPsx) || !PlayerInRange(player)) return;
  hvk_psx_binds_save(BindPath(Console::kPsx));
  launcher_binds_console_reload_player(m, player);
}

namespace {

// Every player on the controller goes back to the keyboard.
void ForgetPad(LauncherModel* m, int player) {
  char guid[40];
  // Copied because launcher_model_set_source below may rewrite the settings this GUID is read
  // from, and the loop still has to match the remaining players.
  snprintf(guid, sizeof guid, "%s", Guid(m, player - 1));
  if (Is(m, Console::kPsx)) hvk_psx_pad_binds_delete(ProfilePath(Console::kPsx), guid);
  else hvk_n64_pad_binds_delete(ProfilePath(Console::kN64), guid);
  for (int k = 0; k < kPlayers; ++k)
    if (OnGamepad(m, k) && strcmp(Guid(m, k), guid) == 0) launcher_model_set_source(m, k, 1, 0, nullptr, nullptr);
  ReloadAll(m);
}

}  // namespace

void launcher_binds_delete_psx_gamepad(LauncherModel* m, int player) {
  if (Is(m, Console::kPsx) && PlayerInRange(player) && Guid(m, player - 1)[0]) ForgetPad(m, player);
}

void launcher_binds_prepare_psx_launch(LauncherModel* m, const LauncherGamepadInfo* pads, int count) {
  if (!Is(m, Console::kPsx)) return;
  const char* profile = ProfilePath(Console::kPsx);
  // Goes through the eight players, not only the visible ones, so hidden gamepad players get a
  // profile too.
  for (int i = 0; i < kPlayers; ++i) {
    if (!OnGamepad(m, i)) continue;
    if (!Guid(m, i)[0] && pads && count > 0) {
      const LauncherGamepadInfo* pick = &pads[0];
      for (int k = 0; k < count; ++k)
        if (!pads[k].guid[0] || !HeldByOther(m, i, pads[k].guid, i)) {
          pick = &pads[k];
          break;
        }
      launcher_model_set_source(m, i, 2, int(pick->instance_id), pick->name, pick->guid);
    }
    // A pad picked without a GUID leaves nothing to save under, so the player is skipped.
    if (!Guid(m, i)[0]) continue;
    const int custom = hvk_psx_pad_binds_name_is_custom(profile, Guid(m, i));
    char name[64];
    // A custom name is saved back as it is, with the fallback label if the store returns an empty
    // one. Otherwise the connected device's name beats the model's, which beats the fallback.
    if (custom) {
      hvk_psx_pad_binds_name(profile, Guid(m, i), name, sizeof name);
      if (!name[0]) psx_fallback_pad_label(Guid(m, i), name);
    } else {
      if (UsableName(m->pad_name[i])) CopyName(name, m->pad_name[i]);
      else psx_fallback_pad_label(Guid(m, i), name);
      for (int k = 0; pads && k < count; ++k) {
        if (strcmp(pads[k].guid, Guid(m, i)) != 0 || !pads[k].name[0]) continue;
        CopyName(name, pads[k].name);
        CopyName(m->pad_name[i], pads[k].name);
        m->pad_instance[i] = int32_t(pads[k].instance_id);
        break;
      }
    }
    // Written for each gamepad player with a GUID, so the file holds the current dead zone and
    // name at launch.
    hvk_psx_pad_binds_save_profile(profile, Guid(m, i), name, custom, ClampDeadzone(m->settings.player_deadzone[i]));
  }
}

int launcher_binds_psx_known_count(void) { return hvk_psx_pad_binds_known_count(ProfilePath(Console::kPsx)); }

// `index` counts from 0 up to launcher_binds_psx_known_count; the buffers must have the full 40
// and 64 bytes, as array parameters carry no size.
int launcher_binds_psx_known_at(int index, char guid[40], char label[64]) {
  return hvk_psx_pad_binds_known_at(ProfilePath(Console::kPsx), index, guid, 40, label, 64);
}

// A null or empty GUID is never custom and does not reach the store.
bool launcher_binds_psx_name_is_custom(const char* guid) {
  return guid && guid[0] && hvk_psx_pad_binds_name_is_custom(ProfilePath(Console::kPsx), guid) != 0;
}

//-----------------------------------------------------------------------------
// [SECTION] N64 controllers
//-----------------------------------------------------------------------------

void launcher_binds_save_n64_gamepad(LauncherModel* m, int player) {
  if (!Is(m, Console::kN64) || !PlayerInRange(player) || !OnGamepad(m, player - 1) || !Guid(m, player - 1)[0]) return;
  SavePad(m, Console::kN64, player - 1);
  // Reloads the eight players, since others may be using the same controller profile.
  ReloadAll(m);
}

void launcher_binds_rename_n64_gamepad(LauncherModel* m, int player, const char* name) {
  RenamePad(m, Console::kN64, player, name);
}

void launcher_binds_delete_n64_gamepad(LauncherModel* m, int player) {
  if (Is(m, Console::kN64) && PlayerInRange(player) && Guid(m, player - 1)[0]) ForgetPad(m, player);
}
