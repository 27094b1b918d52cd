// The launcher window loop (shell/loop.h).
//
// [SECTION] Textures
// [SECTION] Set-up and tear-down
// [SECTION] The loop
#include "launcher/shell/loop.h"

#include <SDL3/SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl3.h>

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "host/gl_loader.h"
#include "launcher/binds/launcher_binds.h"
#include "launcher/platform/launcher_boot_timing.h"
#include "launcher/binds/capture.h"
#include "launcher/shell/commit.h"
#include "launcher/shell/launcher_debug.h"
#include "launcher/text/emoji_text.h"
#include "launcher/gui/fonts.h"
#include "launcher/text/launcher_i18n.h"
#include "launcher/platform/launcher_input.h"
#include "launcher/gui/item_log.h"
#include "launcher/model/launcher_model.h"
#include "launcher/platform/platform.h"
#include "launcher/shell/root.h"
#include "launcher/gui/theme.h"
#include "launcher/gui/widgets.h"
#include "launcher/text/recomp_emoji.h"
#include "launcher/config/recomp_moderation.h"

// g_boxart and the verdict icons belong to the dashboard
// (pages/dashboard.cpp), the pad pictures and g_pads to the player cards
// (panels/player_cards.cpp), g_memcard to the save panel
// (pages/save_rows.cpp).
LauncherTexture g_brand, g_wordmark;  // g_tpak and g_cart belong to the accessory widgets

//-----------------------------------------------------------------------------
// [SECTION] Textures
//-----------------------------------------------------------------------------

namespace {

LauncherTexture load(const std::string& relative) { return launcher_texture_load(asset(relative.c_str()).c_str()); }

// A 32-bit TGA keeps its own transparency; anything else has its background
// (the top-left pixel's colour) keyed out.
LauncherTexture load_pad(const std::string& relative) {
  const std::string path = asset(relative.c_str());
  unsigned char header[18] = {};
  bool depth32 = false;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    // A TGA header is 18 bytes long and its byte 16 holds the bits per pixel. A missing or shorter
    // file leaves depth32 false and goes to the colour-key loader.
    depth32 = std::fread(header, 1, sizeof header, f) == sizeof header && header[16] == 32;
    std::fclose(f);
  }
  return depth32 ? launcher_texture_load(path.c_str()) : launcher_texture_load_colorkey(path.c_str(), 24);
}

// free_textures releases exactly what is listed here, so a texture added to load_textures needs an
// entry too.
LauncherTexture* const all_textures[] = {&g_boxart,   &g_pad,        &g_pad_analog,   &g_pad_digital, &g_brand,
                                         &g_wordmark, &g_verdict_ok, &g_verdict_warn, &g_verdict_bad, &g_verdict_none,
                                         &g_memcard,  &g_tpak,       &g_cart[0],      &g_cart[1],     &g_cart[2],
                                         &g_cart[3],  &g_cart[4]};

// Creates OpenGL textures, so it needs the window's context. Slots whose picture the profile does
// not name, and the cartridge slots without pak ports, are not written.
void load_textures(const LauncherModel* m) {
  const SystemProfile* prof = m->profile;
  g_boxart = load(m->box_art_path && m->box_art_path[0] ? m->box_art_path : "assets/img/boxart.tga");
  g_pad = load_pad(std::string("assets/img/") + (prof && prof->pad_image ? prof->pad_image : "pad.tga"));
  if (prof && prof->analog_pad_image) g_pad_analog = load(std::string("assets/img/") + prof->analog_pad_image);
  if (prof && prof->digital_pad_image) g_pad_digital = load(std::string("assets/img/") + prof->digital_pad_image);
  // A null brand_image selects the default mark, while an empty one means that no brand picture is
  // loaded.
  const char* brand = prof && prof->brand_image ? prof->brand_image : "brand_mark.tga";
  if (brand[0]) g_brand = load(std::string("assets/img/") + brand);
  if (prof && prof->wordmark_image && prof->wordmark_image[0])
    g_wordmark = load(std::string("assets/img/") + prof->wordmark_image);
  // The cartridge and pak pictures are loaded only when the model has at least one pak port.
  if (launcher_model_pak_ports(m) > 0) {
    const char* carts[] = {"cart_empty.tga", "cart_red.tga", "cart_blue.tga", "cart_yellow.tga", "cart_green.tga"};
    for (int i = 0; i < 5; ++i) g_cart[i] = load(std::string("assets/img/") + carts[i]);
    g_tpak = load("assets/img/tpak_empty.tga");
  }
  g_verdict_ok = load("assets/img/verdict_ok.tga");
  g_verdict_warn = load("assets/img/verdict_warn.tga");
  g_verdict_bad = load("assets/img/verdict_bad.tga");
  g_verdict_none = load("assets/img/verdict_none.tga");
  g_memcard = load("assets/img/memcard.tga");
  if (!recomp_emoji_flags_load(asset("assets/img/flags.png").c_str()))
    std::fputs("[hvk] no flag sheet at assets/img/flags.png; flags fall back to the emoji provider\n", stderr);
}

// Must run while the OpenGL context still exists. Each slot is reset after its release, so a later
// run in the same process does not start with stale handles.
void free_textures() {
  for (LauncherTexture* t : all_textures) {
    launcher_texture_free(t);
    *t = LauncherTexture{};
  }
}

//-----------------------------------------------------------------------------
// [SECTION] Set-up and tear-down
//-----------------------------------------------------------------------------

// Window pixels to logical units for the mouse events Dear ImGui reads.
void to_logical(SDL_Event& e, float ratio) {
  // Nothing to convert at ratio 1, and a ratio of 0 or less cannot be divided by. At ratio 2, a
  // pointer at pixel 600 becomes logical 300.
  if (ratio == 1.0f || ratio <= 0.0f) return;
  switch (e.type) {
    case SDL_EVENT_MOUSE_MOTION:
      e.motion.x /= ratio;
      e.motion.y /= ratio;
      // The relative motion is scaled as well, so that it stays in step with the position.
      e.motion.xrel /= ratio;
      e.motion.yrel /= ratio;
      break;
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
    case SDL_EVENT_MOUSE_BUTTON_UP:
      e.button.x /= ratio;
      e.button.y /= ratio;
      break;
    case SDL_EVENT_MOUSE_WHEEL:
      e.wheel.mouse_x /= ratio;
      e.wheel.mouse_y /= ratio;
      break;
    default:
      break;
  }
}

// Window size and mouse in logical units when the window's pixels are not
// its units; the desktop drivers also get the mouse from the global state,
// which keeps moving while a button is held outside the window.
void override_display(LauncherPlatform* p, ImGuiIO& io) {
  // Must run between the SDL backend's new frame, which sets the display size from the window, and
  // ImGui::NewFrame, which uses it.
  if (p->pixel_ratio == 1.0f || p->ui_width <= 0 || p->ui_height <= 0) return;
  const SDL_WindowFlags flags = SDL_GetWindowFlags(p->window);
  const bool minimised = (flags & SDL_WINDOW_MINIMIZED) != 0;
  // A minimised window reports a size of zero, so Dear ImGui has no area to draw.
  io.DisplaySize = minimised ? ImVec2(0, 0) : ImVec2(float(p->ui_width), float(p->ui_height));
  io.DisplayFramebufferScale = ImVec2(p->display_scale, p->display_scale);
  const char* driver = SDL_GetCurrentVideoDriver();
  // Without input focus the global mouse is ignored, so the pointer over another window does not
  // affect the launcher.
  if (!driver || !(flags & SDL_WINDOW_INPUT_FOCUS) || p->pixel_ratio <= 0.0f) return;
  static const char* const kGlobalMouseDrivers[] = {"windows", "cocoa", "x11", "DIVE", "VMAN"};
  for (const char* prefix : kGlobalMouseDrivers) {
    // Only the start of the driver name has to match.
    if (std::strncmp(driver, prefix, std::strlen(prefix)) != 0) continue;
    float gx = 0, gy = 0;
    int wx = 0, wy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(p->window, &wx, &wy);
    // The global position less the window's position is relative to the window, then scaled: 900
    // with the window at 300 and ratio 2 gives 300.
    io.AddMousePosEvent((gx - float(wx)) / p->pixel_ratio, (gy - float(wy)) / p->pixel_ratio);
    return;
  }
}

// The window shown while the mod commit runs, over the page background.
void draw_preparing(const LauncherTheme& theme, bool closing) {
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  draw_crt_background(vp->Pos, vp->Size);
  ImGui::SetNextWindowPos(vp->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(ImVec2(420.0f, 0.0f), ImGuiCond_Always);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, color_vec4(theme.bg));
  // Dear ImGui does not show what follows "##"; it only takes part in the window's identity.
  const std::string id = std::string(launcher_i18n_text("Preparing game")) + "##launch_commit";
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                                 ImGuiWindowFlags_NoSavedSettings;
  if (ImGui::Begin(id.c_str(), nullptr, flags)) {
    ImGui::TextUnformatted(launcher_i18n_text("Preparing your game..."));
    // A negative fraction that changes with time makes Dear ImGui draw a moving bar without a
    // percentage, as the job's progress is not known here.
    ImGui::ProgressBar(-1.0f * float(ImGui::GetTime()), ImVec2(-FLT_MIN, 12.0f), "");
    ImGui::TextWrapped("%s", launcher_i18n_text(closing ? "Closing when preparation finishes."
                                                       : "Checking and preparing your selected content. Please wait."));
  }
  ImGui::End();
  ImGui::PopStyleColor();
}

// The in-game launcher closed without a request: commit the mods once and
// resume the game.
void commit_in_game(LauncherModel* m) {
  std::string why;
  // A failed commit does not keep the player in the launcher: the reason goes to mod_status and
  // the game still resumes.
  if (!launcher_commit_now(m->mod_provider, launcher_model_effective_rom_path(m), why))
    std::snprintf(m->mod_status, sizeof m->mod_status, "%s", why.c_str());
  m->close_request = kClosePlay;
}

//-----------------------------------------------------------------------------
// [SECTION] The loop
//-----------------------------------------------------------------------------

// One pass over the waiting events: mouse positions into logical units, the
// close request, then the capture or Dear ImGui. While the commit job runs a
// close request waits for the job and everything goes to Dear ImGui.
void dispatch_events(LauncherPlatform* p, LauncherModel* m, LauncherModPreparation& job) {
  SDL_Event e;
  // Waits up to 16 ms for the first event, which limits the idle load. On a timeout the loop still
  // draws a frame, so animations, pads and the job carry on without input.
  if (!SDL_WaitEventTimeout(&e, 16)) return;
  do {
    // Converted before anyone else sees the event, so the capture and Dear ImGui work with the
    // same coordinates.
    to_logical(e, p->pixel_ratio);
    const bool close = e.type == SDL_EVENT_QUIT || e.type == SDL_EVENT_WINDOW_CLOSE_REQUESTED;
    if (job.busy) {
      if (close) job.close_after = true;
      ImGui_ImplSDL3_ProcessEvent(&e);
      // In a do-while loop this jumps to the condition, so the next waiting event is still
      // fetched.
      continue;
    }
    if (close) p->close_requested = true;
    // Dear ImGui gets the event only when the capture returns true; an event the capture keeps
    // does not also act on the widgets.
    if (launcher_capture_event(m, e, g_pads, g_pad_count)) ImGui_ImplSDL3_ProcessEvent(&e);
  } while (SDL_PollEvent(&e));
}

void poll_pads(LauncherModel* m) {
  // Refreshes g_pads and its count first, because the three calls below work on them. At most 8
  // pads are read.
  g_pad_count = launcher_input_poll(g_pads, 8, m->motion_offered ? 1 : 0);
  launcher_binds_sync_psx_pad_sources(m, g_pads, g_pad_count);
  launcher_binds_hydrate_snes_pad_names(m, g_pads, g_pad_count);
  launcher_capture_poll(m, g_pads, g_pad_count);
}

// True when no widget is being held or edited and no popup is open at any level. The background
// commit step receives it as its sign that the user is not in the middle of something.
bool widgets_idle() {
  return !ImGui::IsAnyItemActive() && !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
}

}  // namespace

// Runs the window until a close request and returns it. Each pass settles a finished job, checks
// for closing, takes events and pads, draws, lets a commit job start, and presents. The caller
// owns the platform and closes it afterwards, so the OpenGL context outlives the tear-down here.
int launcher_backend_run(LauncherPlatform* p, LauncherModel* m, const LauncherTheme* theme) {
  if (!p || !m || !theme) return kCloseNone;
  auto job = std::make_unique<LauncherModPreparation>();
  // Lends the job to the rest of the launcher for the length of this run; the pointer is withdrawn
  // before the job is destroyed.
  launcher_set_launch_commit(job.get());
  launcher_boot_timing_mark("hvk:backend_run:begin");

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  // Keeps Dear ImGui from reading or writing its own layout file.
  io.IniFilename = nullptr;
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
  const char* nav_always = std::getenv("LNG_NAV_ALWAYS");
  if (nav_always && nav_always[0] == '1') io.ConfigNavCursorVisibleAlways = true;
  g_th = theme;
  s_pad_nav_armed = false;
  ImGui_ImplSDL3_InitForOpenGL(p->window, p->context);
  ImGui_ImplOpenGL3_Init("#version 330");
  launcher_boot_timing_mark("hvk:imgui_gl_ready");

  load_textures(m);
  launcher_boot_timing_mark("hvk:textures_loaded");
  const std::string fonts[4] = {asset("assets/fonts/LatoLatin-Regular.ttf"), asset("assets/fonts/NotoSansJP-Subset.ttf"),
                                asset("assets/fonts/NotoSansSymbols2-Regular.ttf"),
                                asset("assets/fonts/OpenMoji-black-glyf.ttf")};
  launcher_debug_init();
  launcher_item_log_attach();
  recomp_moderation_load(asset("").c_str());
  const char* smoke = std::getenv("LNG_SMOKE_FRAMES");
  // Unset, 0 or text that is not a number turns the frame limit off.
  const int smoke_frames = smoke ? std::atoi(smoke) : 0;

  // Starts at 0 so that the first real display scale differs from it and the fonts are built
  // before the first frame.
  float fonts_scale = 0.0f;
  bool fonts_marked = false, first_swap = true;
  int frames = 0;
  for (;;) {
    // A finished commit job: its result, or the close it waited for.
    if (launcher_commit_finish(job.get(), m)) {
      p->close_requested = true;
      break;
    }
    // A running job holds the loop open, so its result is taken at the top of a later pass before
    // the window can close.
    if (!job->busy && (p->close_requested || m->close_request != kCloseNone)) break;
    // With a limit of 3, three frames are drawn and the fourth pass ends the loop. If a job is
    // busy then, the close is left to the job's end.
    if (smoke_frames > 0 && ++frames > smoke_frames) {
      if (!job->busy) {
        p->close_requested = true;
        break;
      }
      job->close_after = true;
    }

    dispatch_events(p, m, *job);
    launcher_platform_refresh_metrics(p);
    // Done before the new frame begins, because the font atlas must not be replaced while a frame
    // is being built. A changed scale or newly needed emoji triggers it.
    if (p->display_scale != fonts_scale || g_emoji_atlas_dirty) {
      fonts_scale = p->display_scale;
      apply_scale(*theme, fonts_scale, fonts[0].c_str(), fonts[1].c_str(), fonts[2].c_str(), fonts[3].c_str());
      if (!fonts_marked) launcher_boot_timing_mark("hvk:fonts_built");
      fonts_marked = true;
    }
    // While a job runs, g_pads keeps the state of the last poll and no binding capture advances.
    if (!job->busy) poll_pads(m);

    ImGui_ImplOpenGL3_NewFrame();
    // Pad navigation is off during a capture, so the button being bound does not also move the
    // focus or press a widget. The flag is set anew on each pass, before the frame starts.
    const bool pad_nav = !job->busy && !launcher_capture_armed(m) && s_pad_nav_armed;
    if (pad_nav)
      io.ConfigFlags |= ImGuiConfigFlags_NavEnableGamepad;
    else
      io.ConfigFlags &= ~ImGuiConfigFlags_NavEnableGamepad;
    ImGui_ImplSDL3_NewFrame();
    override_display(p, io);
    ImGui::NewFrame();
    if (job->busy)
      draw_preparing(*theme, job->close_after);
    else
      draw_ui(m, *theme, float(p->ui_width));
    ImGui::Render();
    // Closes the log of the frame just drawn; a press: command later in this pass looks its label
    // up there.
    launcher_item_log_end_frame();

    // Commit decisions: the background preparation may arm a job (not while
    // one is busy or the window closes); an armed job starts, and a window
    // closing meanwhile closes once it is done.
    launcher_commit_background_step(job.get(), m, p->close_requested, widgets_idle());
    launcher_commit_start_pending(job.get(), p->close_requested);

    // OpenGL works in real pixels, unlike the interface, which is laid out in logical units.
    gl.Viewport(0, 0, p->pixel_width, p->pixel_height);
    gl.ClearColor(theme->bg.r, theme->bg.g, theme->bg.b, theme->bg.a);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    // The script steps after drawing and before presenting, so a shot reads the finished frame;
    // after the swap the back buffer's content is no longer defined.
    if (!job->busy)
      launcher_debug_step(p, m);
    else if (launcher_debug_step_pending(p))
      job->close_after = true;
    launcher_platform_present(p);
    if (first_swap) launcher_boot_timing_mark("hvk:first_swap");
    first_swap = false;
  }

  launcher_boot_timing_mark("hvk:action_requested");
  launcher_input_shutdown();
  launcher_boot_timing_mark("hvk:input_closed");
  // The textures go first, then the renderer and platform backends, and the Dear ImGui context
  // last, since both backends keep their state in it.
  free_textures();
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL3_Shutdown();
  ImGui::DestroyContext();
  launcher_boot_timing_mark("hvk:backend_closed");

  // No request means that the window itself was closed: in game that resumes the game, otherwise
  // it quits.
  if (m->close_request == kCloseNone) {
    if (m->in_game) {
      commit_in_game(m);
      // Uses the pads of the last poll, as the input was shut down above.
      launcher_binds_prepare_psx_launch(m, g_pads, g_pad_count);
    } else {
      m->close_request = kCloseQuit;
    }
  } else if (m->close_request == kClosePlay || m->close_request == kClosePlayOther) {
    launcher_binds_prepare_psx_launch(m, g_pads, g_pad_count);
  }
  g_th = nullptr;
  // Withdrawn before the job is destroyed, so nobody is left with a pointer to it.
  launcher_set_launch_commit(nullptr);
  job.reset();  // joins a thread still attached
  return m->close_request;
}
