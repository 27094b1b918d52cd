// A headless run of any ROM image through the runtime, every instruction
// interpreted: the developer tool romrun and the conformance tests over the
// public test ROMs share it.
//
// Everything revolves around one `RomSession` per process: `load` reads the
// image, registers a frame driver as the game (there is no program module,
// so the interpreter runs all guest code) and sets the machine up; every
// `run_frame` is one `RtlRunFrame` followed by the frame driver's picture
// into the session's 256x224 frame, exactly as the desktop host does it each
// frame. The driver is the beam-synchronised one the game itself runs on
// (interrupts at their beam positions, mid-frame register writes and HDMA
// enables replayed line by line into the picture); the generic driver (the
// host's content variants: interrupts between interpreter runs, a simple
// HDMA walk while drawing, which also runs V-IRQ handlers) can be chosen
// instead. `take_audio` pulls one frame's worth of sound through the
// runtime's audio output.
//
//   RomSession session;
//   std::string error;
//   if (!session.load("test.sfc", &error)) die(error);
//   for (uint32_t n = 1; n <= 300; n++) session.run_frame(script.buttons_at(n));
//   write_png("last.png", session.pixels(), RomSession::kWidth, RomSession::kHeight);
//
// The machine and the runtime are process-wide; a second `load` replaces the
// first machine and starts the guest again from its reset vector.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Snes;

// ---------------------------------------------------------------- [SECTION] pad input script

// Pad input by frame: a text file of lines "<frame> <buttons>", frames
// counted from 1 (the first frame run). The buttons hold from that frame on
// until a later line changes them. Buttons are joined by '+': the names B Y
// Select Start Up Down Left Right A X L R (any case) for player 1, the same
// with a "2:" prefix for player 2, "none" (or "-") for no button, or a raw
// input word in hexadecimal ("0x..." or "$..."). '#' starts a comment.
//
//   # press Start for two frames, then hold A and player 2's Right
//   60   Start
//   62   none
//   120  A+2:Right
class PadScript {
 public:
  // Parses `text`; false with a message naming the line on error.
  bool parse(const std::string& text, std::string* error);
  // Reads and parses a file.
  bool load(const std::string& path, std::string* error);
  // The input word for frame `frame` (1-based).
  uint32_t buttons_at(uint32_t frame) const;
  // Adds a change by hand (frames in any order).
  void set(uint32_t frame, uint32_t buttons);

 private:
  struct Change {
    uint32_t frame;
    uint32_t buttons;
  };
  std::vector<Change> changes_;  // sorted by frame
};

// One button name ("A", "start", "2:Up") as its input-word bit; 0 when the
// name is unknown.
uint32_t pad_button_bit(const std::string& name);

// ---------------------------------------------------------------- [SECTION] the session

class RomSession {
 public:
  static constexpr int kWidth = 256;
  static constexpr int kHeight = 224;
  // The S-DSP's output rate and what one frame of 17088 APU clocks yields.
  static constexpr int kAudioRate = 32040;
  static constexpr int kAudioFramesPerFrame = 534;

  enum class FrameDriver { Beam, Generic };

  explicit RomSession(FrameDriver driver = FrameDriver::Beam);

  // Reads `path` and sets the machine up around it. False with the reason
  // in `error` (file unreadable, empty or refused by the cartridge loader).
  bool load(const std::string& path, std::string* error);
  // The same from an image in memory (the cartridge takes its own copy).
  bool load_image(const std::vector<uint8_t>& image, std::string* error);

  // Runs one frame with the given input word and draws its picture
  // (nothing without a loaded machine). With `picture` false the machine
  // runs the same and pixels() keeps the last picture drawn.
  void run_frame(uint32_t input, bool picture = true);
  // Frames run since the load.
  uint32_t frames_run() const { return frames_; }

  // The last picture drawn: kWidth x kHeight packed 0x00RRGGBB pixels, row by row.
  const uint32_t* pixels() const { return pixels_.data(); }
  // The last picture drawn at the resolution it showed (the PPU's hi-res
  // output, snes/ppu.h): 512 columns when a line of the frame had both
  // half-pixels (modes 5 and 6, pseudo-hires), and then 448 rows with
  // interlace, the frame before it giving the other field; otherwise the
  // same 256 x 224 as pixels(). Row by row, shown_width() pixels a row.
  const uint32_t* shown_pixels() const { return shown_width_ == kWidth ? pixels_.data() : hires_.data(); }
  int shown_width() const { return shown_width_; }
  int shown_height() const { return shown_height_; }
  static constexpr int kHiresWidth = 512;
  static constexpr int kHiresHeight = 448;
  // One frame of sound (kAudioFramesPerFrame stereo frames at kAudioRate)
  // appended to `out` as interleaved left/right samples. It comes through
  // the runtime's audio output, which starts playing once it holds four
  // frames' worth: the sound lags the picture by that much and opens with
  // silence.
  void take_audio(std::vector<int16_t>& out);

  // One byte read from the machine's bus at a 24-bit address, as the CPU
  // would read it (coprocessors brought level first); 0 without a machine.
  uint8_t peek(uint32_t address24) const;

  // The machine, for tests that read its memories.
  Snes* machine() const;
  // The cartridge's board (snes/cart.h kCart*).
  int cart_kind() const;

 private:
  FrameDriver driver_;
  std::vector<uint32_t> pixels_;
  std::vector<uint32_t> hires_;
  int shown_width_ = kWidth, shown_height_ = kHeight;
  uint32_t frames_ = 0;
};
