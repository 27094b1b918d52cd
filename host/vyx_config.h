// The host's settings: one record, `g_config`, filled once from config.ini.
//
// Everything the desktop host lets the user set lives in `g_config`, a plain
// record of fixed-size fields with static lifetime. `ParseConfigFile` fills it
// at start-up, before SDL starts: it installs the defaults (the record's own,
// then the rows of the text a fresh config.ini is written from), reads config.ini
// (following "!include" lines), lays an optional config.local.ini from the
// working directory over it, and builds the key map and gamepad map
// (host/key_map.h). After that the record changes only through the launcher
// bridge, the hotkeys and the key-map reloads.
//
// Each field is named after the config.ini key that sets it; the comment
// gives its section. Text settings that point into a file's text (Shader)
// stay valid for the whole run: the texts of every file read are kept.
//
// `WriteConfigFile` writes the 26 rows the host persists back into the file
// without touching the user's other lines, comments and blank lines. The file
// is replaced through a temporary file and a rename, so a crash never leaves
// it half written.
//
// All messages go to standard error with the file name and line number; no
// bad line stops the program, and a line that fails leaves the record as it
// was.
#pragma once
#include <cstddef>
#include <cstdint>

struct Config {
  int32_t window_width;            // [Graphics] WindowSize (0 = automatic)
  int32_t window_height;           // [Graphics] WindowSize (0 = automatic)
  uint8_t new_renderer;            // [Graphics] NewRenderer, 0/1
  uint8_t ignore_aspect_ratio;     // [Graphics] IgnoreAspectRatio, 0/1
  uint8_t display_aspect;          // [Graphics] DisplayAspect: 0 4:3, 1 8:7, 2 1:1
  uint8_t fullscreen;              // [Graphics] Fullscreen: 0 windowed, 1 desktop, 2 mode change
  uint8_t window_scale;            // [Graphics] WindowScale (start-up treats 0 as 2)
  uint8_t enable_audio;            // [Sound] EnableAudio, 0/1
  uint8_t linear_filtering;        // [Graphics] LinearFiltering, 0/1
  uint8_t output_method;           // [Graphics] OutputMethod: 0 SDL, 1 SDL software, 2 OpenGL
  uint16_t audio_freq;             // [Sound] AudioFreq, Hz
  uint8_t audio_channels;          // [Sound] AudioChannels
  uint16_t audio_samples;          // [Sound] AudioSamples, sample frames
  uint8_t autosave;                // [General] Autosave, 0/1
  uint8_t no_sprite_limits;        // [Graphics] NoSpriteLimits, 0/1
  uint8_t widescreen;              // [Graphics] Widescreen, 0/1
  uint8_t display_perf_in_title;   // [General] DisplayPerfInTitle, 0/1
  uint8_t disable_frame_delay;     // [General] DisableFrameDelay, 0/1
  uint8_t skip_launcher;           // [General] SkipLauncher, 0/1
  uint8_t expose_coverage_mod;     // [Diagnostics] ExposeCoverageMod, 0/1
  int32_t coverage_capture;        // [Diagnostics] CoverageCapture: -1 not set, 0 off, 1 on
  char player_name[64];            // [Netplay] PlayerName
  char rewind_gesture[64];         // [Controller] RewindGesture
  char launcher_gesture[64];       // [Controller] LauncherGesture
  uint8_t frame_blend;             // [Graphics] FrameBlend, 0/1
  uint8_t vsync;                   // [Graphics] VSync: 0 off, 1 on, 2 adaptive
  uint8_t rewind_enabled;          // [Rewind] Enabled, 0/1
  int32_t rewind_depth;            // [Rewind] Depth
  int32_t rewind_interval;         // [Rewind] Interval, frames between snapshots
  int32_t run_ahead;               // [General] RunAhead, frames
  char renderer[32];               // [Graphics] Renderer
  int32_t volume;                  // [Sound] Volume, 0..100
  uint8_t enable_snes9x_oracle;    // [General] EnableSnes9xOracle (accepted, unused)
  char* memory_buffer;             // text of the configuration file read last (kept)
  const char* shader;              // [Graphics] Shader: points into a kept text; null = none
  uint8_t enable_gamepad1;         // [GamepadMap] EnableGamepad1, 0/1
  uint8_t enable_gamepad2;         // [GamepadMap] EnableGamepad2, 0/1
  uint32_t source_p1;              // [Controller] SourceP1, 0..2
  uint32_t source_p2;              // [Controller] SourceP2, 0..2
  int32_t gamepad_deadzone;        // [GamepadMap] GamepadDeadzone, axis units (32767 = full)
};

extern Config g_config;

// Sections of config.ini, as HandleIniConfig takes them.
enum ConfigSection : int {
  kSectionNone = -1,     // before the first header
  kSectionUnknown = -2,  // after an unrecognised header: keys are ignored
  kSectionGeneral = 0,
  kSectionGraphics,
  kSectionVideo,         // [Video] and [Emulation]
  kSectionSound,
  kSectionKeyMap,
  kSectionGamepadMap,
  kSectionNetplay,
  kSectionController,
  kSectionControllerProfile,  // [Controller.<name>]: kept by the launcher
  kSectionRewind,
  kSectionDiagnostics,
  kSectionFeatures,
};

// The section a header line names for the reader (the line already cut at
// "#" and trimmed): kSectionUnknown for anything it does not recognise.
int ConfigSectionOfHeader(const char* header);

// ---------------------------------------------------------------- key table
// Every setting the reader takes from a section, one row each: the field it
// fills and how (a boolean, an integer cut to the field's width, a text cut
// to the field's size, or a function of its own), what it takes and what it
// does, for README.md's table. A row with a null `meaning` (an older alias, a
// developer's switch) is read like the others and not documented. The key
// and pad maps' rows ([KeyMap], the button rows of [GamepadMap]) are the key
// map's (host/key_map.h).
enum ConfigKeyKind : uint8_t { kConfigKeyBool, kConfigKeyInt, kConfigKeyText, kConfigKeyCustom };
struct ConfigKey {
  int section;  // ConfigSection
  const char* key;
  ConfigKeyKind kind;
  uint16_t offset;  // of the field in Config (not for kConfigKeyCustom)
  uint8_t size;
  bool (*parse)(char* value);                // kConfigKeyCustom: sets the record; false = unusable
  void (*show)(char* out, size_t size);      // kConfigKeyCustom: the value as config.ini holds it
  const char* values;                        // what the key takes
  const char* meaning;                       // null: left out of README.md
};
extern const ConfigKey kConfigKeys[];
extern const int kConfigKeyCount;
// The row of `key` (any case) in `section`, or null.
const ConfigKey* ConfigFindKey(int section, const char* key);
// Sets the record from one row's value; false when the value cannot be used
// (the record keeps what it held).
bool ConfigApplyKey(const ConfigKey& key, char* value);
// The record's value of one row, as config.ini would hold it.
void ConfigShowKey(const ConfigKey& key, char* out, size_t size);
// A section's name without brackets ("Graphics"); "" for none.
const char* ConfigSectionName(int section);

// ---------------------------------------------------------------- reader
// Defaults, then `path` (null = "config.ini"), then "config.local.ini" from
// the working directory, then the default key and pad bindings for every
// command name neither file named. Rebuilds the key and pad maps.
void ParseConfigFile(const char* path);
// Frees the texts of every file read so far (text settings point into them,
// so they are otherwise kept for the run); for tests and fuzzing, when
// nothing holds such a pointer any more.
void ConfigForgetKeptTexts();
// One file and everything it includes; true when the file could be read.
bool ParseOneConfigFile(const char* path, int depth);
// One key of one section; true when the key is known there and its value was
// accepted. `value` may be cut in place and may be kept (Shader).
bool HandleIniConfig(int section, const char* key, char* value);
// True when [Controller] SourceP1 (player 0) / SourceP2 (player 1) was given
// with a valid value.
bool ConfigHasPlayerSource(int player);
// Installs the record's defaults (no file is read).
void ConfigSetDefaults();
// The text a missing config.ini is written from (null: the built-in one).
// `ParseConfigFile` lays its settings rows over the record's defaults before
// it reads the file, so a row the file lacks or cannot use takes the value a
// fresh file holds. The text must outlive the parses.
void ConfigSetDefaultText(const char* text);

// The built-in text a missing config.ini is generated from.
extern const char kDefaultConfigIniContent[];
// The same text with the save-state-menu key layout (F7/F8 for the menu and
// rewind, F11/F12 for load slots 7 and 8); a std::string-free static buffer.
const char* ConfigDefaultTextStateMenu();

// ---------------------------------------------------------------- writer
// Rewrites `path` (null = "config.ini") with the persisted rows of g_config.
void WriteConfigFile(const char* path);
bool ConfigKeyMapMigrated();    // VolumeUp/Down moved off Shift+= / Shift+-
bool ConfigDeadzoneMigrated();  // GamepadDeadzone 10000 read as 3277
void ConfigEnableRewindKeys();  // the [Rewind] rows are persisted too
