// romrun: runs any ROM image headless through the runtime, every instruction
// interpreted, and writes its picture and sound.
//
//   romrun [--frames N] [--input FILE] [--png OUT] [--every N] [--wav OUT]
//          [--peek BANK:ADDR[:N]]... ROM
//
//   --frames N    frames to run (default 60)
//   --input FILE  pad input by frame (format in tools/rom_session.h)
//   --png OUT     the last frame as a PNG, 256 x 224 (a hi-res frame, modes
//                 5 and 6 or pseudo-hires: 512 wide from both half-pixels,
//                 448 lines with interlace); with --every, every Nth frame
//                 as OUT with "_<frame>" before the extension
//                 (out_000120.png), and the last frame the same way
//   --every N     see --png
//   --wav OUT     the sound of the whole run, 16-bit stereo at 32040 Hz
//   --peek BANK:ADDR[:N]
//                 after the last frame, print N bytes (default 1, at most
//                 65536) read from the bus from BANK:ADDR (hexadecimal) on,
//                 as "[peek] BB:AAAA xx xx ..." (test ROMs that report in
//                 memory); may be given more than once
//
// Exit status: 0 done, 1 the ROM could not be loaded or an output file could
// not be written, 2 bad usage (an output path that is one of the input files
// included) or an unreadable input file.
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/media_files.h"
#include "tools/rom_session.h"

namespace {

constexpr const char* kUsage =
    "usage: romrun [--frames N] [--input FILE] [--png OUT] [--every N] [--wav OUT] [--peek BANK:ADDR[:N]]... ROM\n"
    "  --frames N    frames to run (default 60)\n"
    "  --input FILE  pad input by frame (below)\n"
    "  --png OUT     write the last frame as a PNG (256x224; hi-res frames 512 wide, 448 lines interlaced)\n"
    "  --every N     with --png: write every Nth frame as OUT_<frame>.png\n"
    "  --wav OUT     write the sound as a 16-bit stereo WAV at 32040 Hz\n"
    "  --peek BANK:ADDR[:N]  print N bytes read from the bus after the last frame\n"
    "\n"
    "Input file: one line \"<frame> <buttons>\" per change, frames counted from 1;\n"
    "the buttons hold from that frame until the next line. Buttons are joined\n"
    "by '+': b y select start up down left right a x l r (any case), \"2:\" in\n"
    "front for player 2 (\"1:\" for player 1); \"none\" (or \"-\") releases all\n"
    "buttons; a raw input word may be given as 0x... or $... . '#' starts a\n"
    "comment. Example:\n"
    "  60  start        # press Start on frame 60\n"
    "  62  none         # release everything on frame 62\n"
    "  90  a+2:right    # hold A and player 2's Right from frame 90\n";

struct Peek {
  uint32_t address;  // 24-bit
  uint32_t count;
};

struct Options {
  uint32_t frames = 60;
  uint32_t every = 0;
  std::string rom, input, png, wav;
  std::vector<Peek> peeks;
};

int usage_error(const char* what, const char* arg) {
  std::fprintf(stderr, "romrun: %s%s%s\n\n%s", what, arg ? ": " : "", arg ? arg : "", kUsage);
  return 2;
}

// A whole positive decimal number below 2^31.
bool parse_count(const char* text, uint32_t* out) {
  if (!text || !*text || *text == '-' || *text == '+') return false;
  char* end = nullptr;
  const unsigned long v = std::strtoul(text, &end, 10);
  if (*end || v == 0 || v > 0x7FFFFFFFul) return false;
  *out = uint32_t(v);
  return true;
}

// "BANK:ADDR[:N]": bank and address in hexadecimal (an optional '$'), N a
// decimal count from 1 to 65536.
bool parse_peek(const char* text, Peek* out) {
  if (!text) return false;
  const std::string t = text;
  const size_t c1 = t.find(':');
  if (c1 == std::string::npos) return false;
  const size_t c2 = t.find(':', c1 + 1);
  auto hex = [](std::string part, uint32_t limit, uint32_t* v) {
    if (!part.empty() && part[0] == '$') part.erase(0, 1);
    if (part.empty() || part.size() > 8 || part.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
      return false;
    const unsigned long n = std::strtoul(part.c_str(), nullptr, 16);
    if (n > limit) return false;
    *v = uint32_t(n);
    return true;
  };
  uint32_t bank = 0, address = 0, count = 1;
  if (!hex(t.substr(0, c1), 0xFF, &bank)) return false;
  if (!hex(t.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1), 0xFFFF, &address))
    return false;
  if (c2 != std::string::npos && (!parse_count(t.c_str() + c2 + 1, &count) || count > 65536)) return false;
  *out = Peek{bank << 16 | address, count};
  return true;
}

// True when both paths name one existing file (the same inode).
bool same_file(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return !a.empty() && !b.empty() && stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// An output must never overwrite the ROM or the input script.
int refuse_input_as_output(const Options& o, const std::string& out) {
  if (same_file(out, o.rom) || same_file(out, o.input)) return usage_error("an output file is an input file", out.c_str());
  return -1;
}

// Returns -1 when the options are good, else the exit status.
int parse_options(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; i++) {
    const char* a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (!std::strcmp(a, "--frames")) {
      const char* v = value();
      if (!parse_count(v, &o->frames)) return usage_error("--frames needs a positive number", v);
    } else if (!std::strcmp(a, "--every")) {
      const char* v = value();
      if (!parse_count(v, &o->every)) return usage_error("--every needs a positive number", v);
    } else if (!std::strcmp(a, "--peek")) {
      const char* v = value();
      Peek peek;
      if (!parse_peek(v, &peek)) return usage_error("--peek needs BANK:ADDR[:N] (hexadecimal, N at most 65536)", v);
      o->peeks.push_back(peek);
    } else if (!std::strcmp(a, "--input") || !std::strcmp(a, "--png") || !std::strcmp(a, "--wav")) {
      const char* v = value();
      if (!v || !*v) return usage_error("missing file name after", a);
      (a[2] == 'i' ? o->input : a[2] == 'p' ? o->png : o->wav) = v;
    } else if (a[0] == '-' && a[1]) {
      return usage_error("unknown option", a);
    } else if (!o->rom.empty()) {
      return usage_error("more than one ROM given", a);
    } else {
      o->rom = a;
    }
  }
  if (o->rom.empty()) return usage_error("no ROM given", nullptr);
  if (o->every && o->png.empty()) return usage_error("--every needs --png", nullptr);
  if (int status = refuse_input_as_output(*o, o->png); status >= 0) return status;
  return refuse_input_as_output(*o, o->wav);
}

// OUT with "_<frame>" before its extension.
std::string numbered(const std::string& path, uint32_t frame) {
  char tag[16];
  std::snprintf(tag, sizeof tag, "_%06u", frame);
  const size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = path.size();
  return path.substr(0, dot) + tag + path.substr(dot);
}

// At the resolution the frame showed: 256 x 224, or 512 wide for a hi-res
// frame (448 rows with interlace).
bool save_picture(const RomSession& session, const std::string& path) {
  if (write_png(path, session.shown_pixels(), session.shown_width(), session.shown_height())) return true;
  std::fprintf(stderr, "romrun: cannot write '%s'\n", path.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (int status = parse_options(argc, argv, &o); status >= 0) return status;

  PadScript script;
  std::string error;
  if (!o.input.empty() && !script.load(o.input, &error)) {
    std::fprintf(stderr, "romrun: input script: %s\n", error.c_str());
    return 2;
  }

  RomSession session;
  if (!session.load(o.rom, &error)) {
    std::fprintf(stderr, "romrun: cannot load the ROM: %s\n", error.c_str());
    return 1;
  }

  std::vector<int16_t> audio;
  if (!o.wav.empty()) audio.reserve(size_t(o.frames) * 2 * RomSession::kAudioFramesPerFrame);
  const auto start = std::chrono::steady_clock::now();
  auto saved_at = [&](uint32_t frame) {
    return o.every ? frame % o.every == 0 || frame == o.frames : !o.png.empty() && frame == o.frames;
  };
  for (uint32_t frame = 1; frame <= o.frames; frame++) {
    // Only the pictures written are drawn, and the frame before each (an
    // interlaced picture's other field).
    const bool saved = saved_at(frame);
    session.run_frame(script.buttons_at(frame), saved || (frame < o.frames && saved_at(frame + 1)));
    if (!o.wav.empty()) session.take_audio(audio);
    if (o.every && saved) {
      const std::string path = numbered(o.png, frame);
      if (int status = refuse_input_as_output(o, path); status >= 0) return status;
      if (!save_picture(session, path)) return 1;
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  if (!o.png.empty() && !o.every && !save_picture(session, o.png)) return 1;
  if (!o.wav.empty() && !write_wav(o.wav, audio, RomSession::kAudioRate)) {
    std::fprintf(stderr, "romrun: cannot write '%s'\n", o.wav.c_str());
    return 1;
  }
  for (const Peek& peek : o.peeks) {
    std::printf("[peek] %02X:%04X", peek.address >> 16, peek.address & 0xFFFF);
    for (uint32_t i = 0; i < peek.count; i++) {
      // Within the bank, as the CPU's address counter wraps.
      const uint32_t at = (peek.address & 0xFF0000) | ((peek.address + i) & 0xFFFF);
      std::printf(" %02X", session.peek(at));
    }
    std::printf("\n");
  }
  std::printf("[romrun] %u frames of '%s' in %.2f s (%.1f frames/s)\n", o.frames, o.rom.c_str(), seconds,
              seconds > 0 ? o.frames / seconds : 0.0);
  return 0;
}
