// A headless run of a ROM image through the runtime (rom_session.h).
//
// Index:
//   [SECTION] pad input script
//   [SECTION] the session
#include "tools/rom_session.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "runtime/audio_output.h"
#include "runtime/beam_frame_driver.h"
#include "runtime/common_rtl.h"
#include "runtime/game_info.h"
#include "runtime/generic_frame_driver.h"
#include "runtime/interp_bridge.h"
#include "runtime/program_module.h"
#include "runtime/snapshot.h"
#include "runtime/snes_setup.h"
#include "snes/cart.h"
#include "snes/ppu.h"
#include "snes/snes.h"

// ---------------------------------------------------------------- [SECTION] pad input script

namespace {

// Input-word bits of one player, in the word's order.
constexpr const char* kButtonNames[12] = {"b",     "y",    "select", "start", "up", "down",
                                          "left",  "right", "a",     "x",     "l",  "r"};

std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// "A+2:Right", "none", "0x1234" -> the input word; false when a part is
// not understood (named in `bad` as written).
bool parse_buttons(const std::string& text, uint32_t* out, std::string* bad) {
  const std::string t = lower(text);
  if (t == "none" || t == "-") {
    *out = 0;
    return true;
  }
  if (t.rfind("0x", 0) == 0 || t.rfind("$", 0) == 0) {
    const std::string digits = t.substr(t[0] == '$' ? 1 : 2);
    char* end = nullptr;
    const unsigned long long v = digits.empty() ? 0 : std::strtoull(digits.c_str(), &end, 16);
    if (digits.empty() || *end || v > 0xFFFFFFFFull) {
      *bad = text;
      return false;
    }
    *out = uint32_t(v);
    return true;
  }
  uint32_t word = 0;
  for (size_t start = 0; start <= text.size();) {
    size_t plus = text.find('+', start);
    if (plus == std::string::npos) plus = text.size();
    const std::string name = text.substr(start, plus - start);
    const uint32_t bit = pad_button_bit(name);
    if (!bit) {
      *bad = name.empty() ? text : name;
      return false;
    }
    word |= bit;
    start = plus + 1;
  }
  *out = word;
  return true;
}

}  // namespace

uint32_t pad_button_bit(const std::string& name) {
  std::string n = lower(name);
  int shift = 0;
  if (n.rfind("2:", 0) == 0) {
    n.erase(0, 2);
    shift = 12;
  } else if (n.rfind("1:", 0) == 0) {
    n.erase(0, 2);
  }
  for (int i = 0; i < 12; i++)
    if (n == kButtonNames[i]) return 1u << (i + shift);
  return 0;
}

bool PadScript::parse(const std::string& text, std::string* error) {
  changes_.clear();
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); number++) {
    if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::string frame_text, buttons_text, extra;
    if (!(words >> frame_text)) continue;  // blank or comment only
    auto fail = [&](const std::string& why) {
      if (error) *error = "line " + std::to_string(number) + ": " + why;
      changes_.clear();
      return false;
    };
    char* end = nullptr;
    const unsigned long frame = std::strtoul(frame_text.c_str(), &end, 10);
    if (*end || frame_text[0] == '-' || frame == 0 || frame > 0xFFFFFFFFul)
      return fail("'" + frame_text + "' is not a frame number (frames count from 1)");
    if (!(words >> buttons_text)) return fail("no buttons after frame " + frame_text);
    if (words >> extra) return fail("unexpected '" + extra + "' (join buttons with '+')");
    uint32_t buttons = 0;
    std::string bad;
    if (!parse_buttons(buttons_text, &buttons, &bad)) return fail("unknown button '" + bad + "'");
    set(uint32_t(frame), buttons);
  }
  return true;
}

bool PadScript::load(const std::string& path, std::string* error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    if (error) *error = "cannot read '" + path + "'";
    return false;
  }
  const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (!parse(text, error)) {
    if (error) *error = path + ": " + *error;
    return false;
  }
  return true;
}

void PadScript::set(uint32_t frame, uint32_t buttons) {
  auto at = std::lower_bound(changes_.begin(), changes_.end(), frame,
                             [](const Change& c, uint32_t f) { return c.frame < f; });
  if (at != changes_.end() && at->frame == frame) at->buttons = buttons;  // the later line wins
  else changes_.insert(at, Change{frame, buttons});
}

uint32_t PadScript::buttons_at(uint32_t frame) const {
  auto after = std::upper_bound(changes_.begin(), changes_.end(), frame,
                                [](uint32_t f, const Change& c) { return f < c.frame; });
  return after == changes_.begin() ? 0 : std::prev(after)->buttons;
}

// ---------------------------------------------------------------- [SECTION] the session

RomSession::RomSession(FrameDriver driver)
    : driver_(driver), pixels_(size_t(kWidth) * kHeight), hires_(size_t(kHiresWidth) * kHiresHeight) {}

namespace {

// The beam-synchronised driver as the game of a session.
const GameInfo* beam_driver_game() {
  static const GameInfo info = [] {
    GameInfo g;
    g.id = "romrun";
    g.run_one_frame = snes_beam_frame_driver_run_frame;
    g.draw_ppu_frame = snes_beam_frame_driver_draw_ppu_frame;
    g.driver_reset = snes_beam_frame_driver_reset;
    g.save_stem = "save";
    // Snapshots carry the execution state, as the game's do.
    g.save_extension = RtlSaveExecutionExtension;
    g.load_extension = RtlLoadExecutionExtension;
    return g;
  }();
  return &info;
}

}  // namespace

bool RomSession::load(const std::string& path, std::string* error) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    if (error) *error = "cannot read '" + path + "': it is a directory";
    return false;
  }
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    if (error) *error = "cannot read '" + path + "'";
    return false;
  }
  const std::vector<uint8_t> image((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (f.bad()) {
    if (error) *error = "cannot read '" + path + "'";
    return false;
  }
  if (!load_image(image, error)) {
    if (error) *error = "'" + path + "': " + *error;
    return false;
  }
  return true;
}

bool RomSession::load_image(const std::vector<uint8_t>& image, std::string* error) {
  if (image.empty()) {
    if (error) *error = "the file is empty";
    return false;
  }
  // No program module: the frame driver runs the guest from its reset
  // vector and the interpreter runs every instruction. Nothing of an
  // earlier session's guest (its continuation, WAI report, cached port
  // values) carries over.
  interp_bridge_sched_reset();
  interp_bridge_reset_dynamic_cache();
  snes_generic_frame_driver_set_boot_policy(nullptr);
  snes_generic_frame_driver_reset();
  snes_beam_frame_driver_reset();
  RtlRegisterGame(driver_ == FrameDriver::Beam ? beam_driver_game() : snes_generic_frame_driver_game_info("romrun"));
  snes_program_module_select(nullptr);
  cpu_select_interpreted_program();
  ppu_wlog_set_kept(false);  // nothing in a session reads the PPU's register write log
  if (!SnesInit(image.data(), image.size())) {
    if (error) *error = "the cartridge loader refused the image (" + std::to_string(image.size()) + " bytes)";
    return false;
  }
  RtlSetAudioOutputRate(kAudioRate);
  frames_ = 0;
  std::fill(pixels_.begin(), pixels_.end(), 0u);
  std::fill(hires_.begin(), hires_.end(), 0u);
  shown_width_ = kWidth;
  shown_height_ = kHeight;
  return true;
}

void RomSession::run_frame(uint32_t input, bool picture) {
  if (!g_snes) return;  // no machine: nothing loaded, or the last load failed
  RtlRunFrame(input);
  frames_++;
  // A 256-column picture at a 1024-byte pitch; rows 0-223 from lines 1-224.
  // Without a picture the frame's draw still runs (its HDMA, sprite flags
  // and registers), its lines only drawn nowhere.
  // The hi-res output beside it, at the frame's own resolution.
  if (picture) PpuBeginDrawing(g_ppu, pixels_.data(), uint32_t(kWidth * sizeof(uint32_t)), kPpuRenderLayered);
  else PpuBeginDrawing(g_ppu, nullptr, 0, kPpuRenderLayered);
  PpuBindHiresOutput(g_ppu, picture ? hires_.data() : nullptr, uint32_t(kHiresWidth * sizeof(uint32_t)));
  if (g_rtl_game_info && g_rtl_game_info->draw_ppu_frame) g_rtl_game_info->draw_ppu_frame();
  PpuBindHiresOutput(g_ppu, nullptr, 0);
  if (picture) {
    const bool hires = g_ppu->hires_seen & kPpuHiresLine;
    shown_width_ = hires ? kHiresWidth : kWidth;
    shown_height_ = hires && (g_ppu->hires_seen & kPpuHiresInterlace) ? kHiresHeight : kHeight;
  }
}

void RomSession::take_audio(std::vector<int16_t>& out) {
  const size_t at = out.size();
  out.resize(at + 2 * size_t(kAudioFramesPerFrame));
  RtlRenderAudio(out.data() + at, kAudioFramesPerFrame, 2);
}

Snes* RomSession::machine() const { return g_snes; }

uint8_t RomSession::peek(uint32_t address24) const { return g_snes ? snes_read(g_snes, address24 & 0xFFFFFF) : 0; }

int RomSession::cart_kind() const { return g_snes && g_snes->cart ? int(g_snes->cart->kind) : int(kCartNone); }
