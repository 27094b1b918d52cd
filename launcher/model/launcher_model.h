// The launcher model.
//
// Everything in the launcher revolves around one `LauncherModel`. The launcher
// entry creates it each time the window opens and fills it from the host's
// `LauncherConfig` (`launcher_model_init`): a copy of the configuration's
// offers and lists, the chosen `SystemProfile`, the editable `LauncherSettings`
// block and the host's defaults, the game file and its verdicts, and the page
// state. The pages read the members directly and change them through the flat
// `launcher_model_` operations below; when the window closes,
// `launcher_model_commit` hands the settings block back to the host.
//
// Rules every operation keeps:
//  - the model comes first; a null model does nothing and yields 0, false or
//    an empty text;
//  - a setter whose offer flag (`*_offered`) is clear does nothing;
//  - cycles wrap, setters clamp, a value outside a cycle's list takes the
//    stated fallback;
//  - texts are fixed-capacity and NUL-terminated; a copy that does not fit is
//    cut; returned labels are constants or a per-operation static buffer that
//    the next call overwrites.
//
// Several settings that the pages name as model fields live in the settings
// block (`model->settings`): the players' sources, dead zones, GUIDs and pad
// modes (`player_source`, `player_deadzone`, `pad_guid`, `pad_mode`),
// `SkipLauncher`, the mouse and gyro values, the ROM-patch switch and path, memory
// cards and transfer paks, the solar values, `scanlines`, `multitap` and the
// other per-run choices. The model keeps the offers, lists, verdicts and page
// state around them.
//
// Index of this file:
// [SECTION] Records
// [SECTION] Model life cycle and views
// [SECTION] Video, audio and emulation settings
// [SECTION] Media and peripherals
// [SECTION] ROM patch
// [SECTION] Players and binding capture
// [SECTION] Game file, discs and BIOS
// [SECTION] Setup jobs
// [SECTION] Online play
// [SECTION] Name tables
#pragma once
#include <cstddef>
#include <cstdint>

#include "launcher/config/config.h"
#include "launcher/config/settings.h"
#include "launcher/config/netplay_table.h"
#include "launcher/model/system_profile.h"

//-----------------------------------------------------------------------------
// [SECTION] Records
//-----------------------------------------------------------------------------

// View ids of `LauncherModel::view`.
enum LauncherView : int32_t {
  kViewDashboard = 0,
  kViewSettings = 1,
  kViewController = 2,
  kViewNetplay = 3,
  kViewMods = 4,
  kViewAssistTools = 5,
  kViewCredits = 6,
  kViewLobby = 7,
  kViewNetplayMode = 8,
  kViewSignIn = 9,
};

// Close requests of `LauncherModel::close_request`.
enum LauncherCloseRequest : int32_t {
  kCloseNone = 0,
  kClosePlay = 1,
  kCloseQuit = 2,
  kClosePlayOther = 3,
};

struct LauncherLocalAddress {
  char address[64];
  char label[64];
};

struct LauncherModel {
  // 1. Identity.
  const char* title;     // "Unknown Game" when the configuration gives none
  const char* subtitle;  // "" when none
  const char* platform_name;
  const char* rom_sidecar;  // "rom.cfg" when empty

  // 2. Offers and small values copied from the configuration.
  uint8_t widescreen_offered;
  uint8_t msu1_offered;
  const char* msu1_help;
  const char* msu1_ips_patch;
  uint8_t msu1_patch_offer;    // the MSU-1 patch offer is shown
  uint8_t msu1_patch_handled;  // applied or refused in this run
  uint8_t sram_present;
  const char* sram_path;  // none when opened in-game
  int64_t (*sram_size_of)(const char* rom_path);  // the configuration's save_ram_size
  char sram_status[320];  // what the last import or clear did, or why it did not
  uint8_t sram_status_refused;
  uint8_t solar_offered;
  uint8_t in_game;
  uint8_t in_game_launcher_offered;
  uint8_t integer_scale_offered;
  uint8_t hdpack_offered;
  const char* password_text_path;
  const char* password_label;
  const char* password_record_path;
  const char* password_label2;
  int32_t password_record_size;
  int32_t password_record_offset;
  char password_text[128];
  uint8_t zapper_offered;
  uint8_t zapper_mouse;
  uint8_t zapper_crosshair;
  uint16_t memcard_blocks[2];
  uint8_t memcard_new[2];
  uint8_t memcard_formatted[2];
  uint8_t memcard_probed[2];
  LauncherMemcardProbeFn memcard_probe;
  // BIOS (see also group 6).
  uint8_t uses_bios;
  const char* bios_name;  // the built-in BIOS label, may be null
  LauncherBiosProbeFn bios_probe;
  void* bios_probe_user;
  LauncherBiosProbeSimpleFn bios_probe_simple;
  // Setup wizard and jobs.
  uint8_t setup_wizard_offered;
  uint8_t build_step_required;
  uint8_t rebuild_after_prepare;
  uint8_t restart_after_build;
  uint8_t toolchain_needed;
  LauncherPrepareDiscFn prepare_disc_fn;
  LauncherJobFn prepare_disc_progress_fn;
  LauncherJobFn rebuild_fn;
  LauncherJobFn pgo_job;
  LauncherJobFn fmv_timing_job;
  LauncherBiosPrepareFn bios_prepare_fn;
  LauncherToolchainProbeFn toolchain_probe_fn;
  LauncherToolchainEnsureFn toolchain_ensure_fn;
  const char* prepare_title;
  const char* prepare_help;
  const char* prepare_label;
  uint8_t prepare_uses_game_file;
  uint8_t prepare_rebuilds;
  uint8_t host_keeps_setup;
  LauncherSetupSingleFn setup_single_fn;
  LauncherSetupDiscSetFn setup_disc_set_fn;
  void* setup_user;
  const LauncherConfig* config;  // the texts of the setup jobs are read from here

  // 3. Peripheral and input capabilities.
  int32_t tpak_ports;  // 0..4
  LauncherTpakProbeFn tpak_probe;
  LauncherTpakInfo tpak_info[4];
  uint8_t tpak_info_valid[4];
  const char* const* renderer_labels;
  const char* const* renderer_ids;
  int32_t renderer_count;
  const char* renderer_note;
  const char* const* resolution_labels;
  const int32_t* resolution_values;
  int32_t resolution_count;
  const char* resolution_note;
  uint8_t render_pipeline_offered;
  uint8_t mouse_offered;
  uint8_t motion_offered;  // gyro input
  uint8_t bindings_hidden;
  uint8_t scaling_filter_offered;
  uint8_t affine_filter_offered;
  uint8_t frame_blend_offered;
  uint8_t run_ahead_offered;
  uint8_t shader_offered;
  uint8_t netplay_offered;
  uint8_t netplay_active;
  LauncherNetplayActivateFn netplay_activate;
  const RecompLauncherCNetplayCallbacks* netplay;
  const RecompLauncherCModProvider* mod_provider;

  // 4. ROM patch (the switch and the path are in the settings block).
  uint8_t rom_patch_offered;
  const char* rom_patch_cache_dir;
  const char* rom_patch_expected_sha1;
  const char* rom_patch_note;
  char rom_patch_status[256];
  char rom_patch_prepared_path[512];
  char rom_patch_prepared_sha1[41];

  // 5. Display and list choices from the configuration.
  const char* const* aspect_choices;
  int32_t aspect_choice_count;
  const char* aspect_label;
  const char* aspect_help;
  uint8_t aspect_experimental;
  uint8_t adaptive_view_offered;
  const char* const* layout_names;
  int32_t layout_count;
  uint8_t virtual_stylus_offered;
  uint8_t host_bindings;
  int32_t assist_binding_count;  // 0..8
  int32_t assist_pad_slot;       // -1 none
  int32_t player_count_min;
  int32_t player_count_max;
  int32_t default_assist_keys[8];
  int32_t default_assist_pads[8];
  int32_t player_count;  // 1..8
  int32_t max_players;   // 1..8
  uint32_t expected_crc32;
  int32_t check_crc32;
  const uint8_t (*expected_sha256)[32];
  int32_t expected_sha256_count;
  const char* const* expected_sha1;
  int32_t expected_sha1_count;
  uint8_t pad_modes_used;
  uint8_t per_player_pad_modes;
  int32_t fixed_pad_mode;  // 0..2
  uint8_t hide_player_cards;
  int32_t aspect_flags;  // bit value 2: 16:9, bit value 4: 21:9
  uint8_t window_sizes_offered;
  uint8_t renderer_offered;
  uint8_t internal_resolution_offered;
  uint8_t antialiasing_offered;
  uint8_t texture_filter_offered;
  uint8_t fmv_filter_offered;
  uint8_t screen_model_offered;
  uint8_t scanlines_offered;
  uint8_t frame_interp_offered;
  uint8_t spu_hq_offered;
  uint8_t skip_fmv_offered;
  uint8_t perspective_offered;
  uint8_t dynamic_resolution_offered;
  uint8_t rewind_offered;
  uint8_t vsync_offered;
  uint8_t msu1_offer_shown;
  uint8_t deadzone_steps_of_five;
  const char* const* language_names;
  int32_t language_count;
  const char* const* audio_devices;
  int32_t audio_device_count;
  const char* const* display_sizes;
  int32_t display_size_count;  // 0..16
  const SystemProfile* profile;
  const char* media_noun;
  const char* const* game_patterns;
  int32_t game_pattern_count;
  const char* game_filter_label;
  const char* const* bios_patterns;
  int32_t bios_pattern_count;
  const char* bios_filter_label;
  const char* credits_text;
  const char* box_art_path;
  const char* identity_note;
  uint8_t assist_tools_offered;
  uint8_t assist_bindings_offered;
  uint8_t identity_offered;

  // 6. Game file and discs.
  uint8_t rom_selected;
  uint8_t rom_identified;
  char rom_path[512];
  char rom_name[128];       // file-name part of the game file
  char rom_size_text[48];   // "--" when unreadable
  char rom_region_text[16];
  char rom_sha1[41];
  uint8_t crc_ok;
  uint8_t sha256_ok;
  uint8_t sha1_ok;
  uint8_t game_file_verified;
  const LauncherDiscEntry* discs;
  int32_t disc_count;  // 0..8
  int32_t disc_selected;
  char disc_paths[8][512];
  char disc_labels[8][32];
  LauncherDiscIdentity disc_identity;
  int32_t disc_verdict;
  uint8_t disc_layout_check;
  uint8_t disc_layout_ok;
  LauncherIdentifyDiscFn identify_disc;
  LauncherSbiConvertFn sbi_convert;
  char bios_status_text[256];
  char bios_candidate_path[512];
  char bios_previous_path[512];
  uint8_t bios_ok;
  uint8_t bios_second_flag;
  uint8_t bios_needs_rebuild;
  uint8_t bios_builtin;
  uint8_t bios_error;
  uint8_t bios_warning;
  uint8_t bios_confirm_open;
  uint8_t bios_wizard_interrupted;
  uint8_t bios_previous_kept;
  uint8_t bios_play_prompt_open;

  // 7. The settings block, edited in place.
  LauncherSettings settings;

  // 8. The host's default settings.
  LauncherSettings defaults;
  uint8_t defaults_present;

  // 9. Page state.
  int32_t view;           // LauncherView
  int32_t close_request;  // LauncherCloseRequest
  int32_t config_player;  // controller page player, 0..7
  int32_t player_page;    // settings pages' player, 0..7
  uint8_t skip_confirm_open;
  uint8_t restore_confirm_open;
  uint8_t saves_on_close;  // set for "SUPER NINTENDO"
  char relaunch_exe[512];
  char mod_status[256];
  char mod_status_success[256];  // mod_status while it is a success, not a warning
  char mod_search[96];
  int32_t mod_selected_package;
  int32_t mod_selected_feature;
  int32_t mods_page;  // 0 features, 1 packages
  uint8_t assist_enabled;
  const char* const* assist_names;
  int32_t assist_count;  // at most 8
  int32_t assist_codes[16];     // key code of action i at i, pad code at 8 + i
  int32_t assist_defaults[16];
  uint8_t assist_global;
  const char* assist_note;
  int32_t fast_forward_min;
  int32_t fast_forward_max;
  int32_t fast_forward_speed;
  int32_t host_key_codes[8][24];
  int32_t host_pad_codes[8][24];
  uint8_t mouse_switch;

  // 10. Per-player gamepads.
  int32_t pad_instance[8];       // SDL joystick instance id, 0 none
  int32_t pad_live_instance[8];  // instance + 1, 0 none
  char pad_name[8][64];

  // 11. Binding capture.
  uint8_t capture_active;
  int32_t capture_index;
  int32_t capture_alt;  // 0 primary slot, 1 alternate
  uint8_t capture_pad;
  uint8_t capture_map_all;
  uint8_t capture_map_all_pad;
  int32_t capture_map_all_step;
  uint8_t capture_release_wait;
  uint8_t capture_mouse;
  uint8_t capture_camera;
  int32_t capture_camera_index;
  uint8_t capture_assist;
  uint8_t hk_capture_armed;
  int32_t hk_capture_index;

  // 12. Label texts.
  char key_labels[8][24][32];
  char key_alt_labels[8][24][32];
  char pad_labels[8][24][32];
  char camera_labels[12][32];
  char hotkey_labels[18][32];
  char bind_warning[256];  // a key just bound that another binding also uses, and what it does in play

  // Setup jobs (owned by the setup-job operations; progress comes in under
  // the job lock).
  uint8_t setup_wizard_open;
  int32_t setup_step;  // 0 toolchain, 1 disc and BIOS
  uint8_t setup_auto_finish;
  uint8_t setup_complete;
  uint8_t setup_job_running;
  uint32_t setup_job_id;  // serial number of this model's last job
  char setup_info_text[256];
  char setup_error_text[256];
  char job_title[128];
  float job_fraction;    // -1 indeterminate
  float job_busy_phase;  // 0..1
  uint8_t pgo_confirm_open;
  uint8_t fmv_timing_confirm_open;
  uint8_t pgo_request;
  uint8_t toolchain_step_done;
  bool toolchain_auto_download;
  uint8_t toolchain_installed;
  uint8_t toolchain_update_available;
  uint8_t toolchain_update_skipped;
  char toolchain_installed_version[32];
  char toolchain_latest_version[32];
  char toolchain_zip_path[512];

  // Online-play pages.
  char netplay_status[160];
  char netplay_disc_message[160];
  const RecompLauncherCNetplayGameIdentity* game_identity;
  char player_name[64];
  char player_name_edit[64];
  uint8_t player_name_open;
  uint8_t player_name_offered;
  char player_name_error[128];
  uint8_t host_dialog_open;
  char host_lobby_name_error[128];
  uint8_t join_password_open;
  char join_password[64];
  uint8_t join_direct_open;
  char direct_host[64];
  char direct_port[16];
  uint8_t network_settings_open;
  uint8_t moderation_list_open;
  uint8_t report_open;
  char report_message_id[40];
  char report_name[64];
  int32_t report_reason;
  char report_note[512];
  char report_error[128];
  uint8_t host_on_lan;  // in-lobby fallback when the table has no in_lobby
  int32_t netplay_mode;  // 1 LAN / direct IP, 2 online
  int32_t browse_mode;
  int32_t selected_lobby;  // -1 at set-up
  char lobby_address[256];
  char host_lobby_name[96];
  char host_password[64];
  char host_port[16];      // "7777" at set-up
  char host_address[64];   // "Detecting..." at set-up
  char preferred_address[64];
  int32_t local_address_count;
  LauncherLocalAddress local_addresses[8];
  char lobby_endpoint[96];
  uint8_t host_lan_only;
  uint8_t lobby_list_requested;
  uint8_t match_found_shown;
  uint8_t automatch_picker_open;
  int32_t net_input_delay;  // 2..20, 6 at set-up
  uint8_t net_delay_manual;
  int32_t net_prediction;   // 2..16, 10 at set-up
  uint8_t net_prediction_manual;
  uint8_t net_rollback;     // on at set-up
  int32_t host_max_players;
  int32_t room_max_players;  // 0 = unknown
  char server_chat_input[256];
  int32_t server_chat_last_seen;
  uint8_t server_chat_refocus;
  char public_address[64];
  uint8_t public_address_queried;
  char match_relay[200];
  uint8_t lobby_settings_open;
  uint8_t lobby_mods_open;
  char chat_input[256];
  int32_t chat_last_seen;
  uint8_t chat_refocus;
  RecompLauncherCNetplaySessionBlock netplay_session;
};

//-----------------------------------------------------------------------------
// [SECTION] Model life cycle and views
//-----------------------------------------------------------------------------

void launcher_model_init(LauncherModel* m, const LauncherSettings* settings, const LauncherConfig* config,
                         const char* rom_path);
void launcher_model_commit(LauncherModel* m, LauncherSettings* settings);
void launcher_model_set_view(LauncherModel* m, int view);
void launcher_model_open_config(LauncherModel* m, int player);
bool launcher_model_can_restore_defaults(const LauncherModel* m);
void launcher_model_request_restore_defaults(LauncherModel* m);
void launcher_model_restore_defaults(LauncherModel* m);
void launcher_model_cancel_restore_defaults(LauncherModel* m);
// Rewind Depth outside {50, 100, 150, 200} becomes 50, Rewind Interval outside
// {1, 4, 8, 12, 15, 30} becomes 15, RunAhead is clamped to 0..4 when offered.
void launcher_model_normalize_settings(LauncherModel* m);
void launcher_model_request_skip_toggle(LauncherModel* m);
void launcher_model_skip_confirm(LauncherModel* m);
void launcher_model_skip_cancel(LauncherModel* m);

//-----------------------------------------------------------------------------
// [SECTION] Video, audio and emulation settings
//-----------------------------------------------------------------------------

void launcher_model_toggle_filter(LauncherModel* m);
void launcher_model_toggle_affine_filter(LauncherModel* m);
void launcher_model_toggle_frame_blend(LauncherModel* m);
void launcher_model_toggle_widescreen(LauncherModel* m);
void launcher_model_toggle_adaptive_view(LauncherModel* m);
void launcher_model_toggle_texture_filter(LauncherModel* m);
void launcher_model_toggle_geometry_correction(LauncherModel* m);
void launcher_model_toggle_perspective_texturing(LauncherModel* m);
void launcher_model_toggle_scanlines(LauncherModel* m);
void launcher_model_toggle_frame_interp(LauncherModel* m);
// [Sound] EnableAudio: off plays without a sound device.
void launcher_model_toggle_audio(LauncherModel* m);
void launcher_model_toggle_spu_hq(LauncherModel* m);
void launcher_model_toggle_rewind_enabled(LauncherModel* m);
void launcher_model_toggle_vsync(LauncherModel* m);
void launcher_model_toggle_skip_fmv(LauncherModel* m);
void launcher_model_toggle_turbo_loads(LauncherModel* m);
void launcher_model_toggle_fullscreen(LauncherModel* m);
void launcher_model_toggle_integer_scale(LauncherModel* m);
void launcher_model_toggle_hdpack(LauncherModel* m);
void launcher_model_toggle_msu1(LauncherModel* m);
void launcher_model_toggle_renderer(LauncherModel* m);
void launcher_model_toggle_virtual_stylus(LauncherModel* m);
void launcher_model_cycle_aa(LauncherModel* m);
void launcher_model_cycle_aspect(LauncherModel* m);
void launcher_model_cycle_display_layout(LauncherModel* m);
void launcher_model_cycle_fmv_filter(LauncherModel* m);
void launcher_model_cycle_freq(LauncherModel* m);
void launcher_model_cycle_interp_fps(LauncherModel* m);
void launcher_model_cycle_language(LauncherModel* m);
void launcher_model_cycle_rewind_depth(LauncherModel* m);
void launcher_model_cycle_rewind_interval(LauncherModel* m);
void launcher_model_cycle_scaling_filter(LauncherModel* m);
void launcher_model_cycle_screen_kind(LauncherModel* m);
void launcher_model_cycle_supersampling(LauncherModel* m);
void launcher_model_cycle_window_size(LauncherModel* m);
void launcher_model_cycle_deadzone_pct(LauncherModel* m);
void launcher_model_cycle_fullscreen(LauncherModel* m);
void launcher_model_cycle_scale(LauncherModel* m);
void launcher_model_cycle_view_mode(LauncherModel* m);
void launcher_model_cycle_vsync(LauncherModel* m);
void launcher_model_set_scale(LauncherModel* m, int scale);
void launcher_model_set_fullscreen(LauncherModel* m, int mode);
void launcher_model_set_vsync(LauncherModel* m, int value);
void launcher_model_set_run_ahead(LauncherModel* m, int frames);
void launcher_model_set_renderer(LauncherModel* m, int index);
void launcher_model_set_renderer_id(LauncherModel* m, const char* id);
void launcher_model_set_internal_resolution(LauncherModel* m, int index);
void launcher_model_set_scanline_strength_pct(LauncherModel* m, int pct);
void launcher_model_set_shader_path(LauncherModel* m, const char* path);
void launcher_model_clear_shader_path(LauncherModel* m);
void launcher_model_set_audio_device(LauncherModel* m, const char* name);
void launcher_model_set_msu1_dir(LauncherModel* m, const char* path);
void launcher_model_set_hdpack_dir(LauncherModel* m, const char* path);
void launcher_model_volume_delta(LauncherModel* m, int delta);
void launcher_model_ws_cells_delta(LauncherModel* m, int delta);
void launcher_model_apply_renderer_settings(LauncherModel* m);
void launcher_model_apply_internal_resolution_settings(LauncherModel* m);
const char* launcher_model_aa_label(const LauncherModel* m);
const char* launcher_model_aspect_label(const LauncherModel* m);
bool launcher_model_aspect_offered(const LauncherModel* m, int kind);
const char* launcher_model_audio_device_label(const LauncherModel* m);
const char* launcher_model_display_layout_label(const LauncherModel* m);
const char* launcher_model_fmv_filter_label(const LauncherModel* m);
const char* launcher_model_freq_label(const LauncherModel* m);
const char* launcher_model_fullscreen_label(const LauncherModel* m);
const char* launcher_model_interp_fps_label(const LauncherModel* m);
const char* launcher_model_language_label(const LauncherModel* m);
const char* launcher_model_rewind_depth_label(const LauncherModel* m);
const char* launcher_model_rewind_interval_label(const LauncherModel* m);
const char* launcher_model_scale_label(const LauncherModel* m);
const char* launcher_model_scaling_filter_label(const LauncherModel* m);
const char* launcher_model_screen_kind_label(const LauncherModel* m);
const char* launcher_model_supersampling_label(const LauncherModel* m);
const char* launcher_model_texture_filter_label(const LauncherModel* m);
const char* launcher_model_view_mode_label(const LauncherModel* m);
const char* launcher_model_vsync_label(const LauncherModel* m);
const char* launcher_model_window_size_label(const LauncherModel* m);
const char* launcher_model_ws_cells_label(const LauncherModel* m);
const char* launcher_model_deadzone_pct_label(const LauncherModel* m);
int launcher_model_scanline_strength_pct(const LauncherModel* m);
bool launcher_model_geometry_correction_inert(const LauncherModel* m);
int launcher_model_internal_resolution_count(const LauncherModel* m);
int launcher_model_internal_resolution_index(const LauncherModel* m);
const char* launcher_model_internal_resolution_label(const LauncherModel* m);
const char* launcher_model_internal_resolution_label_at(const LauncherModel* m, int index);
const char* launcher_model_internal_resolution_note(const LauncherModel* m);
bool launcher_model_internal_resolution_offered(const LauncherModel* m);
bool launcher_model_render_pipeline_offered(const LauncherModel* m);
bool launcher_model_render_pipeline_children_enabled(const LauncherModel* m);
int launcher_model_renderer_count(const LauncherModel* m);
const char* launcher_model_renderer_id(const LauncherModel* m);
const char* launcher_model_renderer_label(const LauncherModel* m);
const char* launcher_model_renderer_label_at(const LauncherModel* m, int index);
const char* launcher_model_renderer_note(const LauncherModel* m);
bool launcher_model_renderer_offered(const LauncherModel* m);
bool launcher_model_virtual_stylus_available(const LauncherModel* m);
bool launcher_model_virtual_stylus_enabled(const LauncherModel* m);

//-----------------------------------------------------------------------------
// [SECTION] Media and peripherals
//-----------------------------------------------------------------------------

void launcher_model_toggle_memcard(LauncherModel* m, int slot);
void launcher_model_set_memcard_path(LauncherModel* m, int slot, const char* path);
void launcher_model_new_memcard(LauncherModel* m, int slot, const char* path);
uint16_t launcher_model_memcard_blocks_used(const LauncherModel* m, int slot);
void launcher_model_clear_sram(LauncherModel* m);
// Save RAM: the old save is kept as "<save>.bak" and every file is put in
// place whole through the file writer; a failure leaves the save as it was
// and prints one "[launcher] " line. A file that cannot be this cartridge's
// save RAM (a save state, a size other than the chosen ROM's save RAM, an
// empty file) is refused. Either way `sram_status` says what happened.
void launcher_model_import_sram(LauncherModel* m, const char* path);
// Why the file at `path` cannot be imported as this cartridge's save RAM
// (false, the reason in `why`), or true when it can.
bool launcher_model_sram_import_check(const LauncherModel* m, const char* path, char* why, size_t size);
// The writer of whole files (WriteFileAtomically; tests swap it to force a
// failure). Null restores the default; returns the previous writer.
typedef bool (*LauncherFileWriter)(const char* path, const void* data, size_t size);
LauncherFileWriter launcher_model_set_file_writer(LauncherFileWriter writer);
void launcher_model_password_commit(LauncherModel* m, const char* text);
void launcher_model_password_reload(LauncherModel* m);
int launcher_model_pak_ports(const LauncherModel* m);
void launcher_model_set_tpak_rom(LauncherModel* m, int port, const char* path);
void launcher_model_set_tpak_save(LauncherModel* m, int port, const char* path);
void launcher_model_clear_tpak(LauncherModel* m, int port);
// The port's new state (1 or -1); 4 for a port outside the pak ports.
int launcher_model_toggle_tpak(LauncherModel* m, int port);
int launcher_model_tpak_enabled(const LauncherModel* m, int port);
void launcher_model_toggle_mouse_invert_x(LauncherModel* m);
void launcher_model_toggle_mouse_invert_y(LauncherModel* m);
void launcher_model_set_mouse_bind(LauncherModel* m, int mouse_button, int pad_button);
void launcher_model_set_mouse_sensitivity(LauncherModel* m, float value);
void launcher_model_set_mouse_source(LauncherModel* m, int on);
void launcher_model_set_gyro_sensitivity(LauncherModel* m, float value);
void launcher_model_toggle_zapper_mouse(LauncherModel* m);
void launcher_model_toggle_zapper_crosshair(LauncherModel* m);
void launcher_model_toggle_multitap(LauncherModel* m);
void launcher_model_toggle_multitap_analog(LauncherModel* m);
bool launcher_model_multitap_available(const LauncherModel* m);
bool launcher_model_multitap_enabled(const LauncherModel* m);
bool launcher_model_multitap_analog_available(const LauncherModel* m);
bool launcher_model_multitap_analog_enabled(const LauncherModel* m);
void launcher_model_set_solar_source(LauncherModel* m, int source);
void launcher_model_set_solar_manual_step(LauncherModel* m, int step);
void launcher_model_set_solar_full_sun(LauncherModel* m, int watts);
void launcher_model_set_solar_zip(LauncherModel* m, const char* text);
void launcher_model_set_solar_country(LauncherModel* m, const char* text);
void launcher_model_apply_msu1_patch(LauncherModel* m);
void launcher_model_skip_msu1_patch(LauncherModel* m);

//-----------------------------------------------------------------------------
// [SECTION] ROM patch
//-----------------------------------------------------------------------------

// Returns whether the patch is on.
bool launcher_model_set_rom_patch(LauncherModel* m, const char* path);
void launcher_model_toggle_rom_patch(LauncherModel* m);
void launcher_model_clear_rom_patch(LauncherModel* m);
bool launcher_model_prepare_rom_patch(LauncherModel* m);
const char* launcher_model_effective_rom_path(const LauncherModel* m);

//-----------------------------------------------------------------------------
// [SECTION] Players and binding capture
//-----------------------------------------------------------------------------

// Returns the pad mode it set (0 none; the profile table's count when the
// profile has a pad-mode table).
int launcher_model_set_source(LauncherModel* m, int player, int kind, int instance, const char* label,
                              const char* guid);
void launcher_model_cycle_player_src(LauncherModel* m, int player);
const char* launcher_model_player_src_label(const LauncherModel* m, int player);
void launcher_model_set_deadzone(LauncherModel* m, int player, int percent);
void launcher_model_deadzone_delta(LauncherModel* m, int player, int delta);
void launcher_model_set_pad_mode(LauncherModel* m, int player, int mode);
int launcher_model_visible_player_count(const LauncherModel* m);
int launcher_model_active_button_count(const LauncherModel* m, int player);
void launcher_model_begin_capture(LauncherModel* m, int button);
void launcher_model_begin_capture_slot(LauncherModel* m, int button, int slot);
int launcher_model_begin_pad_capture(LauncherModel* m, int button);
void launcher_model_begin_assist_capture(LauncherModel* m, int action, int from_pad);
void launcher_model_begin_camera_capture(LauncherModel* m, int action);
void launcher_model_begin_hk_capture(LauncherModel* m, int index);
int launcher_model_begin_map_all(LauncherModel* m);
void launcher_model_map_all_advance(LauncherModel* m);
void launcher_model_cancel_capture(LauncherModel* m);
void launcher_model_cancel_camera_capture(LauncherModel* m);
void launcher_model_cancel_hk_capture(LauncherModel* m);
void launcher_model_set_captured_key(LauncherModel* m, int key_code);
void launcher_model_set_captured_pad(LauncherModel* m, int code);
int launcher_model_assist_pad_button_capture_binding(const LauncherModel* m, int binding, int button);
void launcher_model_reset_assist_bindings(LauncherModel* m);
void launcher_model_reset_player_bindings(LauncherModel* m, int player);

//-----------------------------------------------------------------------------
// [SECTION] Game file, discs and BIOS
//-----------------------------------------------------------------------------

void launcher_model_set_rom(LauncherModel* m, const char* path);
const char* launcher_model_rom_path(const LauncherModel* m);
// The game file to select at start: `given` when it opens, else the path
// remembered in the ROM sidecar (then "disc.cfg" or "rom.cfg"), in the working
// directory or beside the executable; else `given` all the same. Null when it
// does not fit `out`.
const char* launcher_model_restore_rom_path(const LauncherModel* m, const char* given, char* out, size_t size);
bool launcher_model_rom_verified(const LauncherModel* m);
bool launcher_model_can_launch(const LauncherModel* m);
int launcher_model_disc_count(const LauncherModel* m);
const char* launcher_model_disc_label(LauncherModel* m, int slot);
int launcher_model_disc_number(const LauncherModel* m, int slot);
const char* launcher_model_disc_path(const LauncherModel* m, int slot);
bool launcher_model_disc_ready(const LauncherModel* m, int slot);
int launcher_model_disc_selected(const LauncherModel* m);
const char* launcher_model_disc_suggested_name(const LauncherModel* m, int slot);
int launcher_model_discs_ready_count(const LauncherModel* m);
void launcher_model_select_disc(LauncherModel* m, int slot);
void launcher_model_set_disc_path(LauncherModel* m, int slot, const char* path);
int launcher_model_autofill_sibling_discs(LauncherModel* m);
bool launcher_model_bios_applies(const LauncherModel* m);
bool launcher_model_bios_blocks_play(const LauncherModel* m);
bool launcher_model_bios_missing(const LauncherModel* m);
void launcher_model_set_bios_path(LauncherModel* m, const char* path);
void launcher_model_request_bios_path(LauncherModel* m, const char* path);
void launcher_model_refresh_bios_status(LauncherModel* m);
void launcher_model_bios_confirm_accept(LauncherModel* m);
void launcher_model_bios_confirm_cancel(LauncherModel* m);
void launcher_model_bios_play_prompt(LauncherModel* m);
void launcher_model_bios_play_cancel(LauncherModel* m);
void launcher_model_bios_play_generate(LauncherModel* m);
void launcher_model_bios_play_use_openbios(LauncherModel* m);
bool launcher_model_bios_prepare_available(const LauncherModel* m);
const char* launcher_model_bios_prepare_button(const LauncherModel* m);
const char* launcher_model_bios_prepare_note(const LauncherModel* m);
const char* launcher_model_bios_prepare_title(const LauncherModel* m);

//-----------------------------------------------------------------------------
// [SECTION] Setup jobs
//-----------------------------------------------------------------------------

// Jobs run one at a time on a detached worker; the launcher frame polls
// them. A job left running by a closed launcher keeps the job record until
// its worker ends: starters refuse meanwhile with "Wait for the current job
// to finish", and its result reaches no other model.
void launcher_model_poll_prepare_disc(LauncherModel* m);
// The wizard's starting page, its toolchain state and whether it opens (no
// readable game file); called by launcher_model_init.
void launcher_model_prepare_setup_states(LauncherModel* m);
// The progress report a job callback gets with its job argument; the
// worker's entry; whether a worker is still running (of any run).
int prep_progress_cb(void* job, const char* text, float fraction);
void prep_thread_main(void* job);
bool launcher_prep_worker_busy();
void launcher_model_start_prepare_disc(LauncherModel* m, const char* path);
void launcher_model_start_rebuild(LauncherModel* m);
void launcher_model_start_ensure_toolchain(LauncherModel* m);
void launcher_model_begin_bios_prepare(LauncherModel* m);
bool launcher_model_can_advance_toolchain(const LauncherModel* m);
bool launcher_model_can_finish_setup(const LauncherModel* m);
bool launcher_model_finish_setup(LauncherModel* m);
void launcher_model_skip_toolchain_update(LauncherModel* m);
void launcher_model_request_pgo_optimize(LauncherModel* m);
void launcher_model_request_fmv_timing_optimize(LauncherModel* m);
void launcher_model_pgo_confirm_accept(LauncherModel* m);
void launcher_model_pgo_confirm_cancel(LauncherModel* m);
void launcher_model_fmv_timing_confirm_accept(LauncherModel* m);
void launcher_model_fmv_timing_confirm_cancel(LauncherModel* m);
const char* launcher_model_setup_bios_regen_blocker(const LauncherModel* m);
bool launcher_model_can_start_bios_regen(const LauncherModel* m);
bool launcher_model_setup_media_confirm_only(const LauncherModel* m);
bool launcher_model_setup_needs_bios_regen(const LauncherModel* m);
void launcher_model_setup_start_bios_regen(LauncherModel* m);

//-----------------------------------------------------------------------------
// [SECTION] Online play
//-----------------------------------------------------------------------------

bool launcher_model_netplay_disc_ok(const LauncherModel* m);
int launcher_model_netplay_room_max_players(const LauncherModel* m, int lan);

//-----------------------------------------------------------------------------
// [SECTION] Name tables
//-----------------------------------------------------------------------------

extern const char* const kButtonNames[12];
extern const char* const kHotkeyNames[18];
extern const char* const kViewNames[8];
extern const char* const kP1Defaults[12];

const char* launcher_button_name(int index);  // "?" outside 0..11
const char* launcher_hotkey_name(int index);  // "?" outside 0..17
const char* launcher_view_name(int index);    // "?" outside 0..7
