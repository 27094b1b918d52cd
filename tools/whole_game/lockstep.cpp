// The whole game in step (see lockstep.h).
#include "tools/whole_game/lockstep.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "base/crc32.h"
#include "base/state_stream.h"
#include "runtime/beam_frame_driver.h"
#include "runtime/cpu_state.h"
#include "runtime/snes_setup.h"
#include "runtime/interp_bridge.h"
#include "snes/dma.h"
#include "snes/ppu.h"
#include "snes/snes.h"
#include "tools/game_image/game_image.h"
#include "tools/whole_game/checkpoints.h"
// Last: its register names would shadow the machine headers' own.
#include "game/memory_map.h"

namespace whole_game {

namespace {

std::vector<uint8_t> stream_of(void (*saveload)(void*, StateStream*), void* record) {
  StateStream measure = StateStreamMemory(nullptr, 0, true);
  saveload(record, &measure);
  std::vector<uint8_t> bytes(measure.pos);
  StateStream out = StateStreamMemory(bytes.data(), bytes.size(), true);
  saveload(record, &out);
  return bytes;
}

std::vector<uint8_t> ppu_bytes() {
  return stream_of([](void* p, StateStream* ss) { ppu_saveload(static_cast<Ppu*>(p), ss); }, g_ppu);
}
std::vector<uint8_t> dma_bytes() {
  return stream_of([](void* p, StateStream* ss) { dma_saveload(static_cast<Dma*>(p), ss); }, g_dma);
}

// The CPU record as the next frame takes it up: registers, widths, the
// interrupt and decimal flags, and where the guest goes on. N, V, Z and C
// are left out: native code computes no flag that no instruction reads
// before it is set again, so at the block start where a frame ends they may
// stand as the interpreter never leaves them, and nothing reads them.
std::vector<uint8_t> cpu_bytes() {
  const CpuState& c = g_cpu;
  std::vector<uint8_t> v;
  auto put16 = [&](uint16_t w) {
    v.push_back(uint8_t(w));
    v.push_back(uint8_t(w >> 8));
  };
  put16(c.A);
  put16(c.X);
  put16(c.Y);
  put16(c.S);
  put16(c.D);
  v.push_back(c.DB);
  v.push_back(c.PB);
  for (uint8_t f : {c.flag_i, c.flag_d, c.m, c.x, c.e}) v.push_back(f ? 1 : 0);
  const uint32_t resume = snes_beam_frame_driver_resume_pc();
  put16(uint16_t(resume));
  v.push_back(uint8_t(resume >> 16));
  // And the clocks: native blocks and interpreted instructions charge the
  // same time for the same bytes.
  for (int i = 0; i < 8; i++) v.push_back(uint8_t(c.master_cycles >> (8 * i)));
  return v;
}

constexpr uint32_t kFreeStackFloor = 0x019D;

std::vector<uint8_t> part_bytes(Part p) {
  switch (p) {
    case kPartWram: {
      // The stack below S left out: where a frame ends at a block start the
      // N, V, Z and C flags may be ones native code never computed (no
      // instruction reads them), and the NMI pushes them with the frame's
      // return address; nothing reads below S. The free stack starts above
      // the last variable of page 1 (the block-move stub).
      std::vector<uint8_t> v(g_ram, g_ram + 0x20000);
      for (uint32_t a = kFreeStackFloor; a <= g_cpu.S && a < 0x200; a++) v[a] = 0;
      return v;
    }
    case kPartVram:
      return std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(g_ppu->vram),
                                  reinterpret_cast<const uint8_t*>(g_ppu->vram) + sizeof g_ppu->vram);
    case kPartCgram:
      return std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(g_ppu->cgram),
                                  reinterpret_cast<const uint8_t*>(g_ppu->cgram) + sizeof g_ppu->cgram);
    case kPartOam: {
      std::vector<uint8_t> v(reinterpret_cast<const uint8_t*>(g_ppu->oam),
                             reinterpret_cast<const uint8_t*>(g_ppu->oam) + sizeof g_ppu->oam);
      v.insert(v.end(), g_ppu->oam_high, g_ppu->oam_high + sizeof g_ppu->oam_high);
      return v;
    }
    case kPartPpu:
      return ppu_bytes();
    case kPartDma:
      return dma_bytes();
    case kPartSram:
      return g_sram ? std::vector<uint8_t>(g_sram, g_sram + g_sram_size) : std::vector<uint8_t>();
    case kPartCpu:
    default:
      return cpu_bytes();
  }
}

// Joins pieces (GCC 12 warns about chains of std::string operator+).
std::string cat(std::initializer_list<std::string_view> pieces) {
  std::string s;
  for (std::string_view p : pieces) s.append(p);
  return s;
}

std::string hex(uint32_t v, int digits) {
  char b[16];
  std::snprintf(b, sizeof b, "%0*X", digits, unsigned(v));
  return b;
}

}  // namespace

const char* part_name(Part part) {
  static const char* const kNames[kPartCount] = {"work RAM", "VRAM", "CGRAM", "OAM",
                                                 "PPU registers", "DMA registers", "save RAM", "CPU record"};
  return kNames[part];
}

FrameHash hash_frame() {
  FrameHash h;
  for (int p = 0; p < kPartCount; p++) {
    const std::vector<uint8_t> b = part_bytes(Part(p));
    h.part[size_t(p)] = crc32_compute(b.data(), b.size());
  }
  return h;
}

namespace {

// Where the game leaves its rails: the code of the BRK, COP and IRQ
// vectors (no game code enables an IRQ or runs BRK), seen by the
// interpreter, which runs it on either side.
struct Rails {
  uint32_t brk_frames = 0;
  uint32_t first_brk = 0;
};
Rails s_rails;
void on_vector_code(CpuState*, uint32_t) {
  if (!s_rails.brk_frames++) s_rails.first_brk = snes_frame_counter + 1;
}

// Whether the guest goes on inside a listing's bytes (or the work-RAM
// block-move stub the game copies there).
bool on_a_listing(uint32_t pc24) {
  if ((pc24 & 0x7FFFFF) == (RamMvnStub & 0x7FFFFF) || (pc24 & 0xFFFF) == RamMvnStub) return true;
  return game_image::image_listings().place(pc24).find('(') != std::string::npos;
}

}  // namespace

SideRun run_side(const std::vector<uint8_t>& image, const Script& script, Side side, const RunOptions& options) {
  SideRun run;
  run.side = side;
  std::string error;
  if (!start(image, side, &error)) {
    run.failures.push_back(error);
    return run;
  }
  snes_beam_frame_driver_set_deadline_shift(options.deadline_shift, options.stop_every);
  s_rails = Rails{};
  const uint16_t vector_code = uint16_t(image[0x7FEE] | image[0x7FEF] << 8);  // the native IRQ vector's target
  interp_bridge_add_pre_opcode_hook(vector_code, on_vector_code);
  bool off_listing = false;
  const uint32_t frames = options.frames ? options.frames : uint32_t(script.frames.size());
  size_t next_check = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (uint32_t f = 0; f < frames; f++) {
    const ScriptFrame step = f < script.frames.size() ? script.frames[f] : ScriptFrame{};
    if (step.reset) reset();
    run_frame(step.input);
    run.hashes.push_back(hash_frame());
    if (WatchdogTripped()) run.failures.push_back(cat({side_name(side), ", frame ", std::to_string(f + 1), ": the watchdog tripped"}));
    if (const uint32_t resume = snes_beam_frame_driver_resume_pc(); !off_listing && !on_a_listing(resume)) {
      off_listing = true;
      run.failures.push_back(cat({side_name(side), ", frame ", std::to_string(f + 1), ": the guest goes on at $",
                                  hex(resume, 6), ", in no listing"}));
    }
    if (options.after_frame) options.after_frame(f + 1);
    while (options.checkpoints && next_check < script.checkpoints.size() &&
           script.checkpoints[next_check].frame <= f + 1) {
      const Checkpoint& cp = script.checkpoints[next_check++];
      const std::string why = check(cp);
      if (!why.empty())
        run.failures.push_back(cat({side_name(side), ", frame ", std::to_string(f + 1), ", checkpoint '", cp.label,
                                    "' (line ", std::to_string(cp.line), "): ", why}));
    }
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (s_rails.brk_frames)
    run.failures.push_back(cat({side_name(side), ", frame ", std::to_string(s_rails.first_brk),
                                ": the guest ran the BRK and IRQ vector's code"}));
  snes_beam_frame_driver_set_deadline_shift(0);
  stop();
  return run;
}

Parting first_parting(const SideRun& a, const SideRun& b) {
  const size_t n = std::min(a.hashes.size(), b.hashes.size());
  for (size_t f = 0; f < n; f++)
    for (int p = 0; p < kPartCount; p++)
      if (a.hashes[f].part[size_t(p)] != b.hashes[f].part[size_t(p)]) return Parting{uint32_t(f + 1), Part(p)};
  return Parting{};
}

namespace {

struct Capture {
  std::vector<uint8_t> bytes;
  std::string where;  // the guest's place at the frame's end
};

Capture capture_at(const std::vector<uint8_t>& image, const Script& script, Side side, uint32_t frame, Part part,
                   const RunOptions& shift) {
  Capture c;
  RunOptions o;
  o.frames = frame;
  o.deadline_shift = shift.deadline_shift;
  o.stop_every = shift.stop_every;
  o.checkpoints = false;
  o.after_frame = [&](uint32_t f) {
    if (f != frame) return;
    c.bytes = part_bytes(part);
    const uint32_t resume = snes_beam_frame_driver_resume_pc();
    c.where = cat({"the frame ends at $", hex(resume, 6), " ", game_image::image_listings().place(resume),
                   " (last native routine ", g_last_recomp_func ? g_last_recomp_func : "(none)", ", master clock ",
                   std::to_string(g_cpu.master_cycles), ")",
                   guest_backtrace()});
  };
  run_side(image, script, side, o);
  return c;
}

}  // namespace

std::string describe_parting(const std::vector<uint8_t>& image, const Script& script, const Parting& parting,
                             const RunOptions& native) {
  if (!parting.frame) return "";
  const Capture n = capture_at(image, script, Side::kNative, parting.frame, parting.part, native);
  const Capture i = capture_at(image, script, Side::kInterpreted, parting.frame, parting.part, RunOptions{});
  std::string out = cat({"frame ", std::to_string(parting.frame), ": ", part_name(parting.part), " differs"});
  const size_t size = std::min(n.bytes.size(), i.bytes.size());
  for (size_t k = 0; k < size; k++)
    if (n.bytes[k] != i.bytes[k]) {
      out += cat({" first at offset $", hex(uint32_t(k), 5), " (native $", hex(n.bytes[k], 2), ", interpreted $",
                  hex(i.bytes[k], 2), ")"});
      if (parting.part == kPartWram) out += cat({" ", wram_name(uint32_t(k))});
      break;
    }
  out += cat({"\n  native: ", n.where, "\n  interpreted: ", i.where});
  return out;
}

}  // namespace whole_game
