// One whole-game machine (see session.h).
#include "tools/whole_game/session.h"

#include <cstring>

#include "game/game_rtl.h"
#include "runtime/beam_frame_driver.h"
#include "runtime/common_rtl.h"
#include "runtime/cpu_state.h"
#include "runtime/interp_bridge.h"
#include "runtime/program_module.h"
#include "runtime/snes_setup.h"
#include "snes/dma.h"
#include "snes/ppu.h"
#include "snes/snes.h"

namespace whole_game {

namespace {
struct SessionState {
  Side side = Side::kNative;
  bool running = false;
  uint32_t frames = 0;
  uint32_t* picture = nullptr;       // where frames are drawn when the caller names none
  void (*after_start)() = nullptr;   // called once a session has started
};
SessionState s_session;
}  // namespace

const char* side_name(Side side) { return side == Side::kNative ? "native" : "interpreted"; }

bool start(const std::vector<uint8_t>& image, Side side, std::string* error, const std::vector<uint8_t>* save_ram) {
  stop();
  // As the program's main does: an HDMA channel that writes $2104 first
  // sets the OAM address to $10C.
  g_hdma_oamdata_at_10c = 1;
  interp_bridge_sched_reset();
  interp_bridge_reset_dynamic_cache();
  snes_beam_frame_driver_reset();
  snes_program_module_select(nullptr);
  RtlRegisterGame(&kGameInfo);
  if (!SnesInit(image.data(), image.size())) {
    if (error) *error = std::string("the cartridge loader refused the image: ") + SnesInitRefusal();
    RtlRegisterGame(nullptr);
    return false;
  }
  if (side == Side::kInterpreted) {
    // No native code anywhere; the interpreter's guards stand where the
    // native bodies' mends stand (GameInitialize laid none while the
    // native program was selected).
    cpu_select_interpreted_program();
    GameLayInterpreterGuards();
  }
  snes_frame_counter = 0;  // as the program starts: frame 0
  // The sound CPU's frame follows the guest's frame length, as in the program.
  RtlEnableExtendedFrameTiming();
  if (save_ram && g_sram) std::memcpy(g_sram, save_ram->data(), std::min<size_t>(save_ram->size(), g_sram_size));
  s_session.side = side;
  s_session.running = true;
  s_session.frames = 0;
  if (s_session.after_start) s_session.after_start();
  return true;
}

void stop() {
  if (!s_session.running) return;
  RtlRegisterGame(nullptr);
  snes_beam_frame_driver_reset();
  interp_bridge_set_pre_opcode_hook(0, nullptr);
  s_session.running = false;
}

Side side() { return s_session.side; }
uint32_t frames() { return s_session.frames; }

void set_picture(uint32_t* pixels) { s_session.picture = pixels; }
void set_after_start(void (*hook)()) { s_session.after_start = hook; }

void run_frame(uint32_t input, uint32_t* pixels) {
  if (!pixels) pixels = s_session.picture;
  RtlRunFrame(input);
  s_session.frames++;
  if (pixels) PpuBeginDrawing(g_ppu, pixels, 256 * sizeof(uint32_t), kPpuRenderLayered);
  else PpuBeginDrawing(g_ppu, nullptr, 0, kPpuRenderLayered);
  if (g_rtl_game_info && g_rtl_game_info->draw_ppu_frame) g_rtl_game_info->draw_ppu_frame();
}

void reset() { RtlReset(1); }

}  // namespace whole_game
