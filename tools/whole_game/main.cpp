// whole_game: the whole game on the synthetic image, from the reset vector,
// frame after frame through a script of pad input (tools/whole_game/).
//
//   whole_game [options] [SCRIPT]
//
// With no --side both sides run the script in step: native, then
// interpreted, every frame's state compared; the frames per second of each
// side are printed side by side, then either "in step" or the first frame
// where they part, with the address and where each side's guest was. Every
// checkpoint of the script must hold on both sides. The full season is
// tools/whole_game/full_season.script; the lockstep test runs the shorter
// ones under tests/game/whole_game/.
//
//   --side native|interpreted  run one side only
//   --frames N                 run N frames (default: the script's)
//   --trace N                  every N frames, where the guest is (one side)
//   --png DIR --every N        every Nth frame's picture as DIR/fNNNNNN.png
//   --png DIR --at N[,N...]    these frames' pictures (the program's frame
//                              dumps count from 0: its frame N is frame N+1
//                              here)
//   --watch ADDR[,ADDR]        report the registers where the interpreter
//                              reaches these addresses (hexadecimal)
//   --apu-log FRAME            every access to the APU's ports in that frame,
//                              with its master clock (standard error)
//   --wram-crc FIRST-LAST      the CRC-32 of the whole work RAM after each of
//                              these frames (one side), as the program's
//                              frame dumps give it
//   --image OUT.sfc            also write the image
//   --coverage                 instead of the lockstep: the share of native
//                              rows and listing blocks the script's run
//                              reaches, per family and in all
//   --missed                   with --coverage: every row not reached
//   --deadline-shift N[,N...]  each frame the guest's run stops once N master
//                              clocks before the frame's end and goes on at
//                              once, so that native code yields where a
//                              frame's end never falls (the game's flow is
//                              the same): the lockstep of the native side
//                              with that shift against the interpreter's
//                              plain run, or with --coverage the native
//                              passes counted (0: the frame's own end)
//   --stop-every N             with --deadline-shift: stop also every N
//                              master clocks before it (default for
//                              --coverage: the plain pass, and stops every
//                              100 clocks at two offsets)
//
// Exit status: 0 in step and every checkpoint held, 1 a difference or a
// failed checkpoint, 2 bad usage or an unreadable script.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "base/crc32.h"
#include "runtime/beam_frame_driver.h"
#include "runtime/cpu_state.h"
#include "runtime/common_rtl.h"
#include "runtime/interp_bridge.h"
#include "tools/game_image/game_image.h"
#include "tools/media_files.h"
#include "tools/whole_game/checkpoints.h"
#include "tools/whole_game/coverage.h"
#include "tools/whole_game/lockstep.h"

namespace {

void on_watch(CpuState* c, uint32_t pc) {
  std::fprintf(stderr, "watch $%06X frame %u A=%04X X=%04X Y=%04X S=%04X DB=%02X P m%d x%d%s\n", pc,
               snes_frame_counter, c->A, c->X, c->Y, c->S, c->DB, c->m, c->x, whole_game::guest_backtrace().c_str());
}

uint32_t g_apu_log_frame = 0;
bool log_apu_write(uint16_t a, uint8_t v) {
  if (snes_frame_counter + 1 == g_apu_log_frame)
    std::fprintf(stderr, "apu w %04X=%02X at %llu\n", a, v, static_cast<unsigned long long>(g_cpu.master_cycles));
  return false;
}
bool log_apu_read(uint16_t a, uint8_t* v) {
  if (snes_frame_counter + 1 == g_apu_log_frame)
    std::fprintf(stderr, "apu r %04X=%02X at %llu\n", a, *v, static_cast<unsigned long long>(g_cpu.master_cycles));
  return false;
}

int usage() {
  std::fprintf(stderr,
               "usage: whole_game [--side native|interpreted] [--frames N] [--trace N] [--png DIR --every N|--at N,...]\n"
               "                  [--wram-crc FIRST-LAST] [--watch ADDR[,ADDR]] [--apu-log FRAME] [--image OUT.sfc]\n"
               "                  [--coverage [--missed]] [--deadline-shift N[,N...] [--stop-every N]] [SCRIPT]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string script_path, side_name, png_dir, image_out, watch;
  uint32_t frames = 0, trace = 0, every = 0, crc_first = 0, crc_last = 0, stop_every = 0;
  bool coverage = false, missed = false;
  std::set<uint32_t> png_at;
  std::vector<uint32_t> shifts;
  for (int i = 1; i < argc; i++) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--side") side_name = value();
    else if (a == "--frames") frames = uint32_t(std::atoi(value().c_str()));
    else if (a == "--trace") trace = uint32_t(std::atoi(value().c_str()));
    else if (a == "--png") png_dir = value();
    else if (a == "--every") every = uint32_t(std::atoi(value().c_str()));
    else if (a == "--at") {
      const std::string list = value();
      for (const char* p = list.c_str(); *p;) {
        char* end = nullptr;
        png_at.insert(uint32_t(std::strtoul(p, &end, 10)));
        if (end == p) return usage();
        p = *end == ',' ? end + 1 : end;
      }
    }
    else if (a == "--deadline-shift") {
      const std::string list = value();
      for (const char* p = list.c_str(); *p;) {
        char* end = nullptr;
        shifts.push_back(uint32_t(std::strtoul(p, &end, 10)));
        if (end == p || (*end && *end != ',')) return usage();
        p = *end == ',' ? end + 1 : end;
      }
      if (shifts.empty()) return usage();
    }
    else if (a == "--stop-every") stop_every = uint32_t(std::atoi(value().c_str()));
    else if (a == "--watch") watch = value();
    else if (a == "--coverage") coverage = true;
    else if (a == "--missed") missed = true;
    else if (a == "--image") image_out = value();
    else if (a == "--apu-log") g_apu_log_frame = uint32_t(std::atoi(value().c_str()));
    else if (a == "--wram-crc") {
      const std::string r = value();
      crc_first = uint32_t(std::atoi(r.c_str()));
      crc_last = r.find('-') != std::string::npos ? uint32_t(std::atoi(r.c_str() + r.find('-') + 1)) : crc_first;
    }
    else if (a == "-h" || a == "--help") return usage(), 0;
    else if (!a.empty() && a[0] == '-') return usage();
    else script_path = a;
  }
  if (!side_name.empty() && side_name != "native" && side_name != "interpreted") return usage();

  std::vector<uint8_t> image;
  try {
    image = game_image::build_game_image();
  } catch (const game_image::LayError& e) {
    std::fprintf(stderr, "whole_game: the image: %s\n", e.what());
    return 1;
  }
  if (!image_out.empty()) {
    FILE* f = std::fopen(image_out.c_str(), "wb");
    if (!f || std::fwrite(image.data(), 1, image.size(), f) != image.size() || std::fclose(f)) {
      std::fprintf(stderr, "whole_game: cannot write '%s'\n", image_out.c_str());
      return 1;
    }
  }
  whole_game::Script script;
  std::string error;
  if (!script_path.empty() && !whole_game::load_script(script_path, &script, &error)) {
    std::fprintf(stderr, "whole_game: %s\n", error.c_str());
    return 2;
  }
  if (!frames && script.frames.empty()) frames = 600;
  if (coverage) {
    std::vector<whole_game::DeadlinePass> passes;
    for (uint32_t s : shifts) passes.push_back({s, stop_every});
    const whole_game::Coverage c =
        whole_game::measure_coverage(image, script, passes.empty() ? whole_game::default_deadline_passes() : passes);
    std::fputs(whole_game::describe_coverage(c, missed).c_str(), stdout);
    return 0;
  }

  std::vector<uint32_t> pixels(256 * 224);
  whole_game::RunOptions options;
  options.frames = frames;
  if (!shifts.empty()) options.deadline_shift = shifts[0];
  options.stop_every = stop_every;
  options.after_frame = [&](uint32_t f) {
    if (trace && f % trace == 0) {
      const uint32_t resume = snes_beam_frame_driver_resume_pc();
      std::printf("frame %u: $%06X %s master %llu%s\n", f, resume, game_image::image_listings().place(resume).c_str(), (unsigned long long)g_cpu.master_cycles,
                  whole_game::guest_backtrace().c_str());
    }
    if (crc_first && f >= crc_first && f <= crc_last) std::printf("frame %u wram crc32 0x%08X\n", f, crc32_compute(g_ram, 0x20000));
    if (!png_dir.empty() && ((every && f % every == 0) || png_at.count(f))) {
      char name[32];
      std::snprintf(name, sizeof name, "/f%06u.png", f);
      write_png(png_dir + name, pixels.data(), 256, 224);
    }
  };
  static std::string s_watch;
  s_watch = watch;
  auto lay_watches = []() {
    for (const char* p = s_watch.c_str(); *p;) {
      char* end = nullptr;
      interp_bridge_add_pre_opcode_hook(uint32_t(std::strtoul(p, &end, 16)), on_watch);
      p = *end == ',' ? end + 1 : end;
    }
  };
  if (!png_dir.empty()) whole_game::set_picture(pixels.data());
  if (g_apu_log_frame) {
    RtlAddApuPortObserver(log_apu_write);
    RtlAddApuPortReadObserver(log_apu_read);
  }
  if (!watch.empty()) whole_game::set_after_start(lay_watches);

  if (!side_name.empty()) {
    const whole_game::Side side = side_name == "native" ? whole_game::Side::kNative : whole_game::Side::kInterpreted;
    const whole_game::SideRun run = whole_game::run_side(image, script, side, options);
    std::printf("%s: %zu frames in %.2f s (%.1f frames/s)\n", side_name.c_str(), run.hashes.size(), run.seconds,
                run.seconds > 0 ? double(run.hashes.size()) / run.seconds : 0.0);
    for (const std::string& f : run.failures) std::printf("FAILED %s\n", f.c_str());
    return run.failures.empty() ? 0 : 1;
  }
  const whole_game::SideRun native = whole_game::run_side(image, script, whole_game::Side::kNative, options);
  // The interpreter's plain run is the reference: yields that fall
  // elsewhere change nothing of the game's flow.
  const whole_game::RunOptions shifted = options;
  options.after_frame = nullptr;
  options.deadline_shift = options.stop_every = 0;
  const whole_game::SideRun interp = whole_game::run_side(image, script, whole_game::Side::kInterpreted, options);
  auto fps = [](const whole_game::SideRun& r) { return r.seconds > 0 ? double(r.hashes.size()) / r.seconds : 0.0; };
  std::printf("%zu frames: native %.1f frames/s, interpreted %.1f frames/s\n", native.hashes.size(), fps(native),
              fps(interp));
  bool ok = true;
  for (const std::string& f : native.failures) ok = false, std::printf("FAILED %s\n", f.c_str());
  for (const std::string& f : interp.failures) ok = false, std::printf("FAILED %s\n", f.c_str());
  const whole_game::Parting parting = whole_game::first_parting(native, interp);
  if (parting.frame) {
    ok = false;
    std::printf("PARTED %s\n", whole_game::describe_parting(image, script, parting, shifted).c_str());
  } else {
    std::printf("in step\n");
  }
  return ok ? 0 : 1;
}
