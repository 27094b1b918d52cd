// Key map and gamepad map: keys and pad buttons bound to numbered commands.
//
// Everything the user can trigger is a command number 0..80: the twelve SNES
// buttons of each player, twenty load and twenty save slots and sixteen
// hotkeys (see `kKeyNameId`). A keyboard key with its modifiers is folded into
// a 16-bit key code (low 9 bits of the SDL keycode, 0x200 for keycodes SDL
// derives from a scancode, 0x400 Alt, 0x800 Shift, 0x1000 Ctrl) and looked up
// in a chained hash; a pad button is looked up in one chain per button and
// player, whose entries may also require a chord of other held buttons (the
// chain is ordered most-chord-buttons first, so the fullest held chord wins).
//
// Bindings come from the [KeyMap] and [GamepadMap] sections of config.ini
// (parsed through HandleIniConfig, host/vyx_config.h, which calls the value
// grammar below); every command name the configuration leaves out gets its
// built-in default keys. The configuration reader calls this file, never the
// other way round: a reload of one section reads the files itself.
#pragma once
#include <cstdint>

enum : int {
  kCmdNone = 0,
  kCmdP1First = 1,      // Up, Down, Left, Right, Select, Start, A, B, X, Y, L, R
  kCmdP2First = 13,
  kCmdLoadFirst = 25,   // load slots 1..20
  kCmdSaveFirst = 45,   // save slots 1..20
  kCmdFullscreen = 65,
  kCmdReset,
  kCmdPause,
  kCmdPauseDimmed,
  kCmdTurbo,
  kCmdWindowBigger,
  kCmdWindowSmaller,
  kCmdDisplayPerf,
  kCmdToggleRenderer,
  kCmdToggleWidescreen,
  kCmdVolumeUp,
  kCmdVolumeDown,
  kCmdSaveStateMenu,
  kCmdRewind,
  kCmdScreenshot,
  kCmdOpenLauncher,     // 80
  kCmdCount = 81,
};

// Key-code modifier flags.
enum : uint16_t {
  kKeyScancodeBit = 0x200,
  kKeyAlt = 0x400,
  kKeyShift = 0x800,
  kKeyCtrl = 0x1000,
};

struct KeyNameId {
  const char* name;
  uint16_t first_command;
  uint16_t count;
};
constexpr int kKeyNameCount = 21;
extern const KeyNameId kKeyNameId[kKeyNameCount];

// Pad button numbers: 0..14 SDL's gamepad buttons, 15/16 the triggers.
constexpr int kPadButtonCount = 17;
constexpr int kPadChainCount = 34;  // button + 17 * player

// Index in kKeyNameId of a [KeyMap] name (any letter case), -1 when unknown.
int KeyNameIndex(const char* name);

// Default key codes by command (0 = none) and default pad buttons of the
// twelve SNES buttons in command order.
extern uint16_t kDefaultKbdControls[kCmdCount];
extern const uint8_t kDefaultGamepadCmds[12];

void ConfigUseStateMenuDefaults();       // before parsing: save-state-menu layout
void ConfigUseInGameLauncherDefaults();  // before parsing: Ctrl+l opens the launcher

bool KeyMapHash_Add(uint16_t code, uint16_t command);
void GamepadMap_Add(int chain, uint32_t chord_mask, uint16_t command);
// The command of an SDL key event (SDL keycode and SDL modifier state), 0 when none.
int FindCmdForSdlKey(uint32_t keycode, uint16_t modifiers);
// The hotkey (a command from kCmdLoadFirst up) that the key at `scancode`
// runs with `modifiers` (SDL_Keymod) held, as a key event of it would find
// it; 0 when it runs none.
int KeyMapHotkeyOfScancode(uint32_t scancode, uint16_t modifiers);
// The name a player knows a command by ("Turbo", "Load slot 3", "Save slot
// 3", "player 1's A").
void KeyMapCommandName(int command, char* out, unsigned size);
// The command of a pad button press given every button of that pad now held.
int FindCmdForGamepadButton(int chain, uint32_t held_mask);

// Value grammar of the two sections (called by HandleIniConfig).
void KeyMap_ParseValue(int name_index, char* value);
void GamepadMap_ParseValue(int name_index, char* value);

// Empty the tables and their parse flags / install the defaults the
// configuration left out.
void KeyMap_Clear();
void GamepadMap_Clear();
void KeyMap_InstallDefaults();
void GamepadMap_InstallDefaults();

// Rebuild one table from `path` (null = "config.ini") and config.local.ini.
void ConfigReloadKeyMap(const char* path);
void ConfigReloadGamepadMap(const char* path);
void ReloadSection(const char* path, const char* header, bool pad);

// True once a [KeyMap] value was moved off a former default while parsing
// (VolumeUp/Down off Shift+= / Shift+-); the configuration reader forgets it
// at the start of each parse (ParseConfigFile, host/vyx_config.h), reloads
// keep it.
bool KeyMapMigrated();
void KeyMapForgetMigration();
