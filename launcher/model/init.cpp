// Filling the launcher model when the window opens (model/launcher_model.h):
// the configuration's offers and lists, the settings normalised against
// them, the console profile, the game file, the peripherals and the page
// state, the setup wizard's starting page and the BIOS status.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "launcher/model/launcher_model.h"
#include "launcher/model/files.h"
#include "launcher/model/util.h"

using namespace launcher_model_detail;

namespace {

// Tests for settings whose legal values are separate numbers and not a range. Clamping a width of
// 1000 between 960 and 1920 would keep it, while this test lets the caller replace it.
bool In(int v, std::initializer_list<int> list) {
  for (int x : list)
    if (x == v) return true;
  return false;
}

// Runs on a model that has just been zeroed, so whatever is skipped here stays 0 or null. The
// configuration and its lists are held by address and not duplicated, so they must stay alive and
// unmoved for as long as the model is in use.
void CopyConfig(LauncherModel* m, const LauncherConfig& c) {
  m->title = c.title ? c.title : "Unknown Game";
  m->subtitle = c.subtitle ? c.subtitle : "";
  m->platform_name = c.platform_name;
  // An empty name counts like a missing one, so the model holds a usable sidecar name from here
  // on.
  m->rom_sidecar = c.rom_sidecar && c.rom_sidecar[0] ? c.rom_sidecar : "rom.cfg";
  m->config = &c;

  m->widescreen_offered = c.offers_widescreen != 0;
  m->msu1_offered = c.offers_msu1 != 0;
  m->msu1_help = c.msu1_note;
  m->msu1_ips_patch = c.msu1_ips_patch;
  m->sram_path = c.save_ram_path;
  m->sram_size_of = c.save_ram_size;
  // Found once, while the model is filled: a save file that appears later does not change the flag
  // by itself.
  if (c.save_ram_path && c.save_ram_path[0]) m->sram_present = lm_file_opens(c.save_ram_path);
  m->solar_offered = c.offers_solar != 0;
  m->in_game = c.in_game != 0;
  m->in_game_launcher_offered = c.in_game_launcher_available != 0;
  m->integer_scale_offered = c.offers_integer_scale != 0;
  m->hdpack_offered = c.offers_hdpack != 0;
  m->password_text_path = c.password_text_path;
  m->password_label = c.password_label;
  m->password_record_path = c.password_record_path;
  m->password_label2 = c.password_label2;
  m->password_record_size = c.password_record_size;
  m->password_record_offset = c.password_record_offset;
  m->zapper_offered = c.offers_light_gun != 0;
  m->memcard_probe = c.memcard_probe;
  m->uses_bios = c.uses_bios != 0;
  m->bios_name = c.bios_builtin_label;
  m->bios_probe = c.bios_probe;
  m->bios_probe_user = c.bios_probe_user;
  m->bios_probe_simple = c.bios_probe_simple;
  m->setup_wizard_offered = c.setup_wizard != 0;
  // Without the wizard these fields keep the zeros of the cleared model, so a job that the host
  // supplied is not reachable through them.
  if (m->setup_wizard_offered) {  // the setup flow's flags and jobs come only with the wizard
    m->build_step_required = c.build_step_required != 0;
    m->rebuild_after_prepare = m->prepare_rebuilds = c.rebuild_after_prepare != 0;
    m->restart_after_build = c.restart_after_build != 0;
    m->toolchain_needed = c.toolchain_required != 0;
    m->prepare_disc_fn = c.prepare_disc;
    m->prepare_disc_progress_fn = c.prepare_disc_progress;
    m->rebuild_fn = c.rebuild;
    m->pgo_job = c.pgo_optimize;
    m->fmv_timing_job = c.fmv_timing_optimize;
    m->bios_prepare_fn = c.bios_prepare;
    m->toolchain_probe_fn = c.toolchain_probe;
    m->toolchain_ensure_fn = c.toolchain_ensure;
  }
  m->prepare_title = c.prepare_title;
  m->prepare_help = c.prepare_help;
  m->prepare_label = c.prepare_label;
  m->prepare_uses_game_file = c.prepare_uses_game_file != 0;
  m->host_keeps_setup = c.host_keeps_setup != 0;
  m->setup_single_fn = c.setup_single;
  m->setup_disc_set_fn = c.setup_disc_set;
  m->setup_user = c.setup_user;

  m->tpak_ports = Clamp(c.tpak_ports, 0, 4);
  m->tpak_probe = c.tpak_probe;
  m->renderer_labels = c.renderer_labels;
  m->renderer_ids = c.renderer_ids;
  m->renderer_count = c.renderer_count;
  m->renderer_note = c.renderer_note;
  m->resolution_labels = c.resolution_labels;
  m->resolution_values = c.resolution_values;
  m->resolution_count = c.resolution_count;
  m->resolution_note = c.resolution_note;
  m->render_pipeline_offered = c.offers_render_pipeline != 0;
  m->mouse_offered = c.offers_mouse != 0;
  m->motion_offered = c.offers_gyro != 0;
  m->bindings_hidden = c.bindings_hidden != 0;
  m->scaling_filter_offered = c.offers_scaling_filter != 0;
  m->affine_filter_offered = c.offers_affine_filter != 0;
  m->frame_blend_offered = c.offers_frame_blend != 0;
  m->run_ahead_offered = c.offers_run_ahead != 0;
  m->shader_offered = c.offers_shaders != 0;
  // Needs both the offer and the interface. The interface pointer is stored either way, and the
  // nickname step of the init uses it even when netplay is not offered.
  m->netplay_offered = c.offers_netplay && c.netplay;
  m->netplay_activate = c.netplay_activate;
  m->netplay = c.netplay;
  m->mod_provider = c.mod_provider;

  m->rom_patch_offered = c.offers_rom_patch != 0;
  m->rom_patch_cache_dir = c.rom_patch_cache_dir;
  m->rom_patch_expected_sha1 = c.patched_rom_sha1;
  m->rom_patch_note = c.rom_patch_note;

  m->aspect_choices = c.aspect_choices;
  // The count is forced to 0 when the list is missing, so later code may test the count alone
  // before it indexes the list. The layout, language, audio device, display size and digest counts
  // follow the same rule.
  m->aspect_choice_count = c.aspect_choices ? c.aspect_choice_count : 0;
  m->aspect_label = c.aspect_label;
  m->aspect_help = c.aspect_help;
  m->aspect_experimental = c.aspect_experimental != 0;
  m->adaptive_view_offered = c.offers_adaptive_view != 0;
  m->layout_names = c.layout_names;
  m->layout_count = c.layout_names ? c.layout_count : 0;
  m->virtual_stylus_offered = c.offers_virtual_stylus != 0;
  m->host_bindings = c.host_bindings != 0;
  m->assist_binding_count = Clamp(c.assist_binding_count, 0, 8);
  // The configuration counts slots from 1 and the model from 0, with -1 for none. With 4 bindings
  // slot 3 becomes 2; with only 2 bindings it becomes -1. The binding count must be set before
  // this line, which uses it as the upper limit.
  m->assist_pad_slot = c.assist_pad_slot >= 1 && c.assist_pad_slot <= m->assist_binding_count ? c.assist_pad_slot - 1 : -1;
  // A minimum below 1 means unset and becomes 2. A maximum that does not exceed the minimum
  // collapses onto it: 0 and 4 give the range 2 to 4, while 3 and 1 give 3 to 3, so the later
  // clamp never gets a reversed range.
  m->player_count_min = c.player_count_min >= 1 ? c.player_count_min : 2;
  m->player_count_max = c.player_count_max > m->player_count_min ? c.player_count_max : m->player_count_min;
  // Zero means unset and becomes 2. This is only the first limit; the init narrows the number
  // again once the console profile is known.
  m->player_count = c.player_count == 0 ? 2 : Clamp(c.player_count, 1, 8);
  m->expected_crc32 = c.expected_crc32;
  m->check_crc32 = c.check_crc32;
  m->expected_sha256 = c.expected_sha256;
  m->expected_sha256_count = c.expected_sha256 ? c.expected_sha256_count : 0;
  m->expected_sha1 = c.expected_sha1;
  m->expected_sha1_count = c.expected_sha1 ? c.expected_sha1_count : 0;
  m->pad_modes_used = c.pad_modes_used != 0;
  m->per_player_pad_modes = c.per_player_pad_modes != 0;
  m->fixed_pad_mode = Clamp(c.fixed_pad_mode, 0, 2);
  m->hide_player_cards = c.hide_player_cards != 0;
  m->aspect_flags = c.aspect_flags;
  m->window_sizes_offered = c.offers_window_sizes != 0;
  m->renderer_offered = c.offers_renderer_choice != 0;
  m->internal_resolution_offered = c.offers_internal_resolution != 0;
  m->antialiasing_offered = c.offers_antialiasing != 0;
  m->texture_filter_offered = c.offers_texture_filter != 0;
  m->fmv_filter_offered = c.offers_fmv_filter != 0;
  m->screen_model_offered = c.offers_screen_kinds != 0;
  m->scanlines_offered = c.offers_scanlines != 0;
  m->frame_interp_offered = c.offers_interp_target != 0;
  m->spu_hq_offered = c.offers_spu_hq != 0;
  m->skip_fmv_offered = c.offers_skip_fmv != 0;
  m->perspective_offered = c.offers_perspective != 0;
  m->rewind_offered = c.offers_rewind != 0;
  m->vsync_offered = c.offers_vsync != 0;
  m->deadzone_steps_of_five = c.deadzone_steps_of_five != 0;
  m->language_names = c.language_names;
  m->language_count = c.language_names ? c.language_count : 0;
  m->audio_devices = c.audio_devices;
  m->audio_device_count = c.audio_devices ? c.audio_device_count : 0;
  m->display_sizes = c.display_sizes;
  m->display_size_count = c.display_sizes ? Clamp(c.display_size_count, 0, 16) : 0;
  m->media_noun = c.media_noun && c.media_noun[0] ? c.media_noun : "ROM";
  m->game_patterns = c.game_patterns;
  m->game_pattern_count = c.game_pattern_count;
  m->game_filter_label = c.game_filter_label;
  m->bios_patterns = c.bios_patterns;
  m->bios_pattern_count = c.bios_pattern_count;
  m->bios_filter_label = c.bios_filter_label;
  m->credits_text = c.credits_text;
  m->box_art_path = c.box_art_path;
  m->identity_note = c.identity_note;
  m->assist_tools_offered = c.offers_assist_tools != 0;
  m->assist_bindings_offered = c.offers_assist_bindings != 0;
  m->identity_offered = c.offers_identity != 0;
  m->assist_names = c.assist_names;
  m->assist_count = Clamp(c.assist_count, 0, 8);
  m->assist_note = c.assist_note;
  m->fast_forward_min = c.fast_forward_min;
  m->fast_forward_max = c.fast_forward_max;
  m->identify_disc = c.identify_disc;
  m->sbi_convert = c.sbi_convert;
  m->discs = c.discs;
  int discs = 0;
  // Counts the leading slots that have a default path and stops at the first gap, at the list's
  // end or at 8. Paths in slots 0, 1 and 3 give 2, because slot 2 ends the count; the slots below
  // the count therefore have a path.
  while (c.discs && discs < c.disc_count && discs < 8 && c.discs[discs].default_path && c.discs[discs].default_path[0])
    ++discs;
  m->disc_count = discs;
}

// The id must match exactly, letter case included. The init reads the chosen profile's fields
// straight away, so an id used by ChooseProfile needs an entry in kSystemProfiles.
const SystemProfile* ProfileById(const char* id) {
  for (const SystemProfile& p : kSystemProfiles)
    if (strcmp(p.id, id) == 0) return &p;
  return nullptr;
}

// The platform name decides when it is known; otherwise the configuration's features do. Names are
// compared whole, with letter case ignored, so "PlayStation" matches and a longer name that merely
// starts with it does not. The order of the table therefore has no effect on the result.
const SystemProfile* ChooseProfile(const LauncherConfig* c) {
  static const struct {
    const char* platform;
    const char* id;
  } kPlatforms[] = {{"PLAYSTATION", "psx"},
                    {"SUPER NINTENDO", "snes"},
                    {"NINTENDO 64", "n64"},
                    {"SEGA GENESIS", "genesis"},
                    {"GENESIS", "genesis"},
                    {"GAME BOY ADVANCE", "gba"},
                    {"NINTENDO ENTERTAINMENT SYSTEM", "nes"},
                    {"NINTENDO", "nes"},
                    {"FAMICOM", "nes"},
                    {"FAMICOM DISK SYSTEM", "nes"},
                    {"GAME BOY COLOR", "gbc"},
                    {"GAME BOY", "gb"},
                    {"NINTENDO DS", "nds"},
                    {"MASTER SYSTEM", "smsgg"},
                    {"VIRTUAL BOY", "vb"}};
  if (c && c->platform_name)
    for (const auto& p : kPlatforms)
      if (lps_streq_ci(c->platform_name, p.platform)) return ProfileById(p.id);
  // An unlisted or missing name ends here. One of these features is enough for "psx"; with none of
  // them, or with no configuration at all, the result is "snes".
  const bool disc_system = c && (c->pad_modes_used || c->offers_window_sizes || c->offers_renderer_choice ||
                                 c->offers_internal_resolution || c->uses_bios);
  return ProfileById(disc_system ? "psx" : "snes");
}

// Brings stored values into the ranges that the configuration and the profile allow, so both must
// be set before the call. Most settings whose option is not offered are left as they came, but the
// layout and the language fall back to 0 when there is no list.
void NormaliseSettings(LauncherModel* m) {
  LauncherSettings& s = m->settings;
  if (m->aspect_choice_count > 0) {
    s.DisplayAspect = Clamp(s.DisplayAspect, 0, m->aspect_choice_count - 1);
  } else if (m->aspect_flags & 6) {
    // Limits the value to 0 through 2 first, then checks that the result is offered. A stored 5
    // becomes 2; if 2 is not offered, the choice falls to 1 when that is offered and else to 0.
    int a = s.DisplayAspect < 1 ? 0 : s.DisplayAspect > 2 ? 2 : s.DisplayAspect;
    if (!launcher_model_aspect_offered(m, a)) a = launcher_model_aspect_offered(m, 1) ? 1 : 0;
    s.DisplayAspect = a;
  }
  s.display_layout = m->layout_count > 0 ? Clamp(s.display_layout, 0, m->layout_count - 1) : 0;
  // An unlisted width goes back to 960 and not to the nearest entry: 1300 becomes 960, not 1280.
  if (m->window_sizes_offered && !In(s.window_width, {960, 1280, 1600, 1920})) s.window_width = 960;
  if (m->antialiasing_offered || m->internal_resolution_offered) s.supersampling = Clamp(s.supersampling, 1, 4);
  launcher_model_apply_internal_resolution_settings(m);
  if (m->screen_model_offered) {
    // The profile's own list sets the upper limit when it has one; otherwise four kinds are
    // assumed, so the index ends between 0 and 3.
    const bool own = m->profile && m->profile->screen_kinds && m->profile->screen_kind_count > 0;
    s.screen_kind = Clamp(s.screen_kind, 0, (own ? m->profile->screen_kind_count : 4) - 1);
  }
  if (m->texture_filter_offered) s.texture_filter = s.texture_filter ? 1 : 0;
  // Values outside 1 to 4 become 4, on the low side too, so a zeroed setting opens as 4 and not as
  // 1.
  if (m->fmv_filter_offered && (s.fmv_filter < 1 || s.fmv_filter > 4)) s.fmv_filter = 4;
  launcher_model_apply_renderer_settings(m);
  if (m->frame_interp_offered && !In(s.interp_fps, {0, 90, 120, 144, 165, 240})) s.interp_fps = 0;
  if (m->vsync_offered && (s.VSync < 1 || s.VSync > 3)) s.VSync = 1;
  s.language = m->language_count > 0 ? Clamp(s.language, 0, m->language_count - 1) : 0;
  if (m->deadzone_steps_of_five) {
    // Limits the value to 50 and rounds down to a multiple of five: 37 loses 37 % 5 = 2 and
    // becomes 35. The first player's value is also written to the second, whose own number is
    // lost; the other players keep theirs.
    int dz = Clamp(s.player_deadzone[0], 0, 50);
    dz -= dz % 5;
    s.player_deadzone[0] = s.player_deadzone[1] = dz;
  }
  if (m->mouse_offered) {
    // Written as a negated comparison so that a NaN lands here together with zero and negative
    // numbers. Such a sensitivity means the mouse was never set up, so the whole group takes its
    // defaults, including the first player's source. Settings that start zeroed take this path.
    if (!(s.mouse_sensitivity > 0.0f)) {
      s.player_source[0] = 1;
      s.mouse_pointer = 1;
      s.mouse_sensitivity = 0.06f;
      s.mouse_invert_x = 0;
      s.mouse_invert_y = 1;
      s.mouse_binds[0] = 0;
      s.mouse_binds[1] = 2;
      s.mouse_binds[2] = -1;
    } else {
      // The same limits as in launcher_model_set_mouse_sensitivity; change both together, or a
      // value accepted on the page would change at the next start.
      s.mouse_sensitivity = s.mouse_sensitivity < 0.01f ? 0.01f : s.mouse_sensitivity > 0.5f ? 0.5f : s.mouse_sensitivity;
    }
  }
  if (m->motion_offered) {
    // Zero, negative and NaN values become 1.0 before the limits apply. Without this step a zero
    // would end at the lower limit of 0.25.
    if (!(s.gyro_sensitivity > 0.0f)) s.gyro_sensitivity = 1.0f;
    s.gyro_sensitivity = s.gyro_sensitivity < 0.25f ? 0.25f : s.gyro_sensitivity > 4.0f ? 4.0f : s.gyro_sensitivity;
  }
  // Zero means unset and becomes 8, while other values are held between 1 and 16, so a negative
  // one becomes 1 and not 8.
  if (m->profile && m->profile->widescreen_cells)
    s.widescreen_cells = s.widescreen_cells == 0 ? 8 : Clamp(s.widescreen_cells, 1, 16);
}

}  // namespace

// The numbered steps build on each other: the configuration's offers come first, then the
// settings, then the profile, then whatever depends on all three. The settings are copied, but the
// configuration is kept by address and must outlive the model. The settings passed in must not be
// the model's own, because the first step clears those before they are read.
void launcher_model_init(LauncherModel* m, const LauncherSettings* settings, const LauncherConfig* config,
                         const char* rom_path) {
  if (!m) return;
  // Releases nothing that an earlier use of the model may have held. Later steps count on the
  // zeros, for example for empty texts and for flags that are only ever raised.
  memset(static_cast<void*>(m), 0, sizeof *m);  // 1
  if (config) {  // 2
    CopyConfig(m, *config);
  } else {
    // Only the fields whose default is not zero are set. The values are those CopyConfig would
    // produce from a configuration with nothing filled in.
    m->title = "Unknown Game";
    m->subtitle = "";
    m->rom_sidecar = "rom.cfg";
    m->assist_pad_slot = -1;
    m->player_count = 2;
    m->player_count_min = m->player_count_max = 2;
    m->media_noun = "ROM";
  }
  LauncherSettings& s = m->settings;
  if (settings) s = *settings;  // 3
  launcher_model_normalize_settings(m);
  // Without a size list the count is 0, so every stored index goes back to 0.
  if (s.display_size < 0 || s.display_size >= m->display_size_count) s.display_size = 0;
  // The stored disc number counts from 1 and the selection from 0. Number 3 with two discs selects
  // index 1, an unset 0 selects index 0, and -1 stands for a game without a disc list.
  m->disc_selected = m->disc_count > 0 ? Clamp(s.disc_number - 1, 0, m->disc_count - 1) : -1;
  // The switch cannot stay on without a path, which launcher_model_can_launch would refuse. The
  // source and digest texts below are cleared even when the patch is kept, so results from an
  // earlier session do not stand beside it.
  if (!(m->rom_patch_offered && s.rom_patch_path[0])) {
    s.rom_patch_enabled = 0;
    s.rom_patch_path[0] = '\0';
  }
  s.rom_patch_source[0] = '\0';
  s.rom_patch_sha1[0] = '\0';
  s.rom_patch_crc32[0] = '\0';
  s.player_count = s.player_count < 1 ? m->player_count_min : Clamp(s.player_count, m->player_count_min, m->player_count_max);

  // Both tables are needed; one alone counts as none. The copy takes as many entries as the
  // model's arrays hold, whatever the binding count, so the host's tables must be at least that
  // long.
  if (config && config->default_assist_keys && config->default_assist_pads) {  // 4
    memcpy(m->default_assist_keys, config->default_assist_keys, sizeof m->default_assist_keys);
    memcpy(m->default_assist_pads, config->default_assist_pads, sizeof m->default_assist_pads);
    for (int i = 0; i < m->assist_binding_count; ++i) {
      // A stored 0 counts as not set and takes the default, separately for key and pad, so a key
      // chosen by the user survives beside a default pad button.
      if (!s.assist_keys[i]) s.assist_keys[i] = m->default_assist_keys[i];
      if (!s.assist_pads[i]) s.assist_pads[i] = m->default_assist_pads[i];
    }
  } else {
    // With no host tables, the bindings present at opening become the defaults, and
    // launcher_model_reset_assist_bindings returns to them.
    memcpy(m->default_assist_keys, s.assist_keys, sizeof m->default_assist_keys);
    memcpy(m->default_assist_pads, s.assist_pads, sizeof m->default_assist_pads);
  }

  if (m->scaling_filter_offered) {  // 5
    s.LinearFiltering = s.LinearFiltering ? 1 : 0;
    // Linear filtering wins when both are stored as on, so the two do not start together where the
    // filter is offered.
    if (s.LinearFiltering) s.sharp_scaling = 0;
  }
  if (m->frame_blend_offered) s.FrameBlend = s.FrameBlend ? 1 : 0;

  // Session data from an earlier run is dropped even when the caller's settings still contain it.
  memset(&s.netplay_session, 0, sizeof s.netplay_session);  // 6
  // The host is asked for a name only when none is stored, so a name the user typed is not
  // replaced. This must come before the player name and the lobby name are derived from it.
  if (!s.console_nickname[0] && m->netplay && m->netplay->default_player_name) {
    const char* name = m->netplay->default_player_name(m->netplay->user);
    CopyText(s.console_nickname, name);
  }
  CopyText(m->player_name, s.console_nickname);
  if (m->player_name[0]) snprintf(m->host_lobby_name, sizeof m->host_lobby_name, "%s's Lobby", m->player_name);
  CopyText(m->host_port, "7777");
  CopyText(m->host_address, "Detecting...");
  CopyText(m->direct_host, "127.0.0.1");
  CopyText(m->direct_port, "7777");
  m->net_input_delay = 6;
  m->net_prediction = 10;
  m->net_rollback = 1;
  m->selected_lobby = -1;

  if (config) {  // 7
    // Copied by value, so later changes to the host's defaults do not reach the model. The flag is
    // what launcher_model_reset_player_bindings checks before it copies from here.
    if (config->default_settings) {
      m->defaults = *config->default_settings;
      m->defaults_present = 1;
    }
    for (int32_t& inserted : s.memcard_inserted) inserted = inserted >= 0 ? 1 : 0;
    if (!m->adaptive_view_offered) s.adaptive_view = 0;
  }

  m->profile = ChooseProfile(config);  // 8
  m->max_players = m->profile->max_players;
  // Second limit, now by the profile: a configured 4 becomes 2 on a two-player console. A profile
  // with no player count still leaves 1.
  m->player_count = Clamp(m->player_count, 1, m->profile->max_players > 0 ? m->profile->max_players : 1);  // 9
  m->room_max_players = launcher_model_netplay_room_max_players(m, 0);

  if (m->pad_modes_used) {  // 10
    const bool table = m->profile->pad_modes && m->profile->pad_mode_count > 0;
    for (int p = 0; p < 8; ++p) {
      // Three cases: one fixed mode for everybody, a mode from the profile's table, or the plain
      // modes 1 and 2 when there is no table.
      if (!m->per_player_pad_modes) {
        s.pad_mode[p] = m->fixed_pad_mode;
      } else if (table) {
        bool known = false;
        for (int i = 0; i < m->profile->pad_mode_count; ++i) known |= m->profile->pad_modes[i].id == s.pad_mode[p];
        // A mode the table does not know, such as one stored for another profile, becomes the
        // table's first entry.
        if (!known) s.pad_mode[p] = m->profile->pad_modes[0].id;
      } else {
        // The order matters: an unset mode becomes 1 first, then a keyboard player is moved to 2
        // whatever was stored. AdjustPadMode applies the same pairing when the source changes.
        if (s.pad_mode[p] == 0) s.pad_mode[p] = 1;
        if (s.player_source[p] == 1) s.pad_mode[p] = 2;
      }
    }
  }

  for (int port = 0; port < launcher_model_pak_ports(m); ++port) {  // 11: probe again
    // The path is copied out first so that the setter is not handed the very buffer it may
    // rewrite. The memory card loop further down does the same.
    char save[512];
    CopyText(save, s.tpak_save_path[port]);
    launcher_model_set_tpak_save(m, port, save);
  }

  // Has to wait for the profile, whose screen kinds and widescreen cells it reads.
  NormaliseSettings(m);  // 12

  char chosen[512];  // 13
  // A path that opens is taken first, then the remembered files, then the given path even if it
  // does not open. A result of 512 bytes or more comes back as null, which launcher_model_set_rom
  // treats as no game selected.
  launcher_model_set_rom(m, launcher_model_restore_rom_path(m, rom_path, chosen, sizeof chosen));
  launcher_model_password_reload(m);

  for (int slot = 0; slot < 2; ++slot) {  // 14
    if (!s.memcard_paths[slot][0]) continue;
    char path[512];
    CopyText(path, s.memcard_paths[slot]);
    launcher_model_set_memcard_path(m, slot, path);
  }

  m->view = kViewDashboard;  // 15
  m->close_request = kCloseNone;
  m->config_player = 0;
  launcher_model_prepare_setup_states(m);
  // Needed here although selecting the game may already have refreshed the status, because that
  // call does so only when a BIOS is used and a probe is set.
  launcher_model_refresh_bios_status(m);

  // These are starting texts only; the stored bindings are not read. With 14 buttons the first
  // player's keys 0 to 11 get the names from kP1Defaults, and 12 and 13 read "(unbound)". Labels
  // past the button count stay empty.
  const int buttons = m->profile ? Clamp(m->profile->button_count, 0, 24) : 12;  // 16
  for (int b = 0; b < buttons; ++b) {
    CopyText(m->key_labels[0][b], b < 12 ? kP1Defaults[b] : "(unbound)");
    CopyText(m->key_labels[1][b], "(unbound)");
    CopyText(m->pad_labels[0][b], "(unbound)");
    CopyText(m->pad_labels[1][b], "(unbound)");
  }
  for (auto& label : m->hotkey_labels) label[0] = '\0';
}
