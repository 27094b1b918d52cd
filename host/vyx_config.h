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
// `WriteConfigFile` writes the rows the table marks as written back into the file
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
  int32_t turbo_speed;             // [General] TurboSpeed, times real time (0: unlimited)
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
// The one table of settings: every setting config.ini holds, one row each.
// The reader (`HandleIniConfig`), the record's defaults (`ConfigSetDefaults`),
// the writer (`WriteConfigFile`), README.md's table, the launcher's seed and
// commit and the in-game launcher's restart decision (launcher/launcher.cpp)
// all go through these rows; a setting is added by adding its field to
// `Config` and its row here.
//
// A row gives the field it fills and how (a boolean, an integer cut to the
// field's width, a text cut to the field's size, or a function of its own),
// the record's default, whether the writer keeps it in config.ini, whether a
// change needs the game restarted, the launcher's name for it, and what it
// takes and does for README.md's table. A row with a null `meaning` (an
// older alias, a developer's switch) is read like the others and not
// documented. The key and pad maps' rows ([KeyMap], the button rows of
// [GamepadMap]) are the key map's (host/key_map.h); the two [KeyMap] rows
// here are only written (a row without `parse` is not read through the
// table).
//
// The written rows keep the table's order in a file the writer builds, so
// the table is ordered as config.ini's sections are appended.
enum ConfigKeyKind : uint8_t { kConfigKeyBool, kConfigKeyInt, kConfigKeyText, kConfigKeyCustom };

// When the writer keeps a row in config.ini.
enum ConfigWrite : uint8_t {
  kWriteNever,
  kWriteAlways,
  kWriteWithRewindKeys,      // once ConfigEnableRewindKeys() was called
  kWriteAfterKeyMapMigration,  // once ConfigKeyMapMigrated() is true
};

// What a change made in the in-game launcher needs: applied to the running
// game, or a restart (the reasons in the order the decision names them).
enum ConfigRestart : uint8_t {
  kAppliedLive,
  kRestartAudioOutput,  // "audio output"
  kRestartRenderer,     // "the renderer"
  kRestartAudioRate,    // "the audio rate"
  kRestartReasonCount,
};
// The restart reason's text ("audio output"); null for kAppliedLive.
const char* ConfigRestartReason(ConfigRestart restart);

// How the launcher's settings block holds a row's value (launcher/launcher.cpp
// seeds and commits by it).
enum ConfigLauncherForm : uint8_t {
  kLauncherNone,          // not offered to the launcher
  kLauncherFlag,          // 0/1; any non-zero commits as 1
  kLauncherInt,           // as is
  kLauncherIntOrZero,     // committed when within lo..hi, else 0
  kLauncherIntOrKept,     // committed when within lo..hi, else the value kept
  kLauncherIntClamped,    // committed clamped to lo..hi
  kLauncherWindowScale,   // 0 (automatic) shows as 2; committed within lo..hi, else 0
  kLauncherAspect,        // shows 0 above hi; committed within lo..hi, else 0
  kLauncherVSyncCode,     // 1 on, 2 off, 3 adaptive
  kLauncherPercentOfAxis, // a percent of the full axis (both players' members)
  kLauncherPlayerSource,  // 0..2; EnableGamepadN stands in until SourcePN is given
  kLauncherRendererIndex, // the renderer list's index and id
  kLauncherShaderPath,    // a path text
};
// When the launcher seeds and commits a row.
enum ConfigLauncherGate : uint8_t {
  kLauncherAlways,
  kLauncherWithRewindKeys,  // the game descriptor has rewind keys
  kLauncherIfAspectOffered, // committed only when the launcher offers the aspect choice
  kLauncherIfShadersOffered,  // committed only when the launcher offers shaders
};

struct ConfigKey {
  int section;  // ConfigSection
  const char* key;
  ConfigKeyKind kind;
  uint16_t offset;  // of the field in Config
  uint8_t size;
  bool (*parse)(char* value);                // kConfigKeyCustom: sets the record; false = unusable
  void (*show)(char* out, size_t size);      // kConfigKeyCustom: the value as config.ini holds it
  const char* values;                        // what the key takes
  const char* meaning;                       // null: left out of README.md
  int32_t default_value = 0;                 // the record's value before any text is read
  ConfigWrite write = kWriteNever;
  void (*write_show)(char* out, size_t size) = nullptr;  // the writer's own form (null: `show`)
  ConfigRestart restart = kAppliedLive;
  const char* launcher = nullptr;            // the launcher's key for it (its row in the launcher's table)
  ConfigLauncherForm launcher_form = kLauncherNone;
  ConfigLauncherGate launcher_gate = kLauncherAlways;
  int32_t lo = 0, hi = 0;                    // the launcher's commit range

  constexpr ConfigKey Default(int32_t value) const {
    ConfigKey k = *this;
    k.default_value = value;
    return k;
  }
  constexpr ConfigKey Written(ConfigWrite when = kWriteAlways, void (*form)(char*, size_t) = nullptr) const {
    ConfigKey k = *this;
    k.write = when;
    k.write_show = form;
    return k;
  }
  constexpr ConfigKey Restarts(ConfigRestart why) const {
    ConfigKey k = *this;
    k.restart = why;
    return k;
  }
  constexpr ConfigKey Launcher(const char* name, ConfigLauncherForm form, int32_t low = 0, int32_t high = 0,
                               ConfigLauncherGate gate = kLauncherAlways) const {
    ConfigKey k = *this;
    k.launcher = name;
    k.launcher_form = form;
    k.lo = low;
    k.hi = high;
    k.launcher_gate = gate;
    return k;
  }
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
// The value of one row as the writer keeps it in config.ini.
void ConfigWriteKey(const ConfigKey& key, char* out, size_t size);
// A row's field in `config` (for comparing two records, and for the
// launcher's integer forms): a whole number of the field's width, and
// whether two records hold the same value there.
long ConfigLoadInt(const ConfigKey& key, const Config& config);
void ConfigStoreInt(const ConfigKey& key, Config* config, long value);
bool ConfigSameValue(const ConfigKey& key, const Config& a, const Config& b);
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
