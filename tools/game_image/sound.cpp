// The synthetic image's sound program and sound data (see sound.h).
#include "tools/game_image/sound.h"

#include <array>
#include <string>

#include "game/rom_tables.h"
#include "tools/game_image/game_data.h"

namespace game_image {

namespace {

// A sound block list as the upload streams it: 64 entries, each the number
// of a sound data block or $FF (none), no end marker.
using SndBlockList = std::array<uint8_t, 64>;

// SPC700 code, a few instructions and forward branches by label.
class SpcCode {
 public:
  void op(std::initializer_list<uint8_t> bytes) { bytes_.insert(bytes_.end(), bytes); }
  // A branch (opcode, then a relative byte) to `label`, resolved by `finish`.
  void branch(uint8_t opcode, int label) {
    bytes_.push_back(opcode);
    fixups_.push_back({bytes_.size(), label});
    bytes_.push_back(0);
  }
  // A branch over a CMP dp,#imm style three-byte operand form is not needed:
  // every test here compares A.
  void mark(int label) {
    if (labels_.size() <= size_t(label)) labels_.resize(size_t(label) + 1, -1);
    labels_[size_t(label)] = int(bytes_.size());
  }
  void jmp(int label) {
    bytes_.push_back(0x5F);  // JMP !abs
    abs_fixups_.push_back({bytes_.size(), label});
    bytes_.push_back(0);
    bytes_.push_back(0);
  }
  std::vector<uint8_t> finish(uint16_t origin) {
    for (const Fixup& f : fixups_) {
      const int to = labels_.at(size_t(f.label));
      const int rel = to - int(f.at + 1);
      if (rel < -128 || rel > 127) throw LayError("the sound program's branch is out of range");
      bytes_[f.at] = uint8_t(rel);
    }
    for (const Fixup& f : abs_fixups_) {
      const uint16_t to = uint16_t(origin + labels_.at(size_t(f.label)));
      bytes_[f.at] = uint8_t(to);
      bytes_[f.at + 1] = uint8_t(to >> 8);
    }
    return bytes_;
  }

 private:
  struct Fixup {
    size_t at;
    int label;
  };
  std::vector<uint8_t> bytes_;
  std::vector<Fixup> fixups_, abs_fixups_;
  std::vector<int> labels_;
};

// SPC700 opcodes used here.
constexpr uint8_t kMovADp = 0xE4, kMovDpA = 0xC4, kMovDpImm = 0x8F, kCmpAImm = 0x68, kCmpADp = 0x64, kAndAImm = 0x28;
constexpr uint8_t kBeq = 0xF0, kBne = 0xD0;
// The CPU's ports as the SPC700 sees them; zero-page variables.
constexpr uint8_t kPort0 = 0xF4, kPort2 = 0xF6;
constexpr uint8_t kMode = 0x00, kLast = 0x01;
enum Mode : uint8_t { kBeforeStream = 0, kStream = 1, kCommands = 2 };
enum Label { kLoop, kNew, kNotBefore, kAck, kAckFirst, kToBoot, kEcho };

}  // namespace

std::vector<uint8_t> sound_program() {
  SpcCode c;
  c.op({kMovDpImm, kBeforeStream, kMode});
  c.op({kMovADp, kPort2});  // what the CPU wrote last is no new value
  c.op({kMovDpA, kLast});
  c.op({kMovDpImm, 0x80, kPort2});  // ready
  c.mark(kLoop);
  c.op({kMovADp, kPort0});
  c.op({kCmpAImm, 0xFF});
  c.branch(kBeq, kToBoot);
  c.op({kMovADp, kPort2});
  c.op({kCmpADp, kLast});
  c.branch(kBeq, kLoop);
  c.mark(kNew);
  c.op({kMovDpA, kLast});
  // Before the stream: $81 starts it, anything else is a command.
  c.op({kMovADp, kMode});
  c.op({kCmpAImm, kBeforeStream});
  c.branch(kBne, kNotBefore);
  c.op({kMovADp, kLast});
  c.op({kCmpAImm, 0x80});
  c.branch(kBeq, kLoop);  // the CPU's re-arm after the ready
  c.op({kCmpAImm, 0x81});
  c.branch(kBne, kAckFirst);
  c.op({kMovDpImm, kStream, kMode});
  c.jmp(kEcho);
  c.mark(kNotBefore);
  c.op({kCmpAImm, kStream});
  c.branch(kBne, kAck);
  // In the stream: echo; the closing $80 ends it.
  c.op({kMovADp, kLast});
  c.op({kCmpAImm, 0x80});
  c.branch(kBne, kEcho);
  c.op({kMovDpImm, kCommands, kMode});
  c.mark(kEcho);
  c.op({kMovADp, kLast});
  c.op({kMovDpA, kPort2});
  c.jmp(kLoop);
  // A command: its toggle bits alone.
  c.mark(kAckFirst);
  c.op({kMovDpImm, kCommands, kMode});
  c.mark(kAck);
  c.op({kMovADp, kLast});
  c.op({kAndAImm, 0xC0});
  c.op({kMovDpA, kPort2});
  c.jmp(kLoop);
  // Back to the boot ROM, port 2 cleared first: the upload that follows
  // takes $80 there for the next program's ready, and the boot ROM never
  // writes port 2.
  c.mark(kToBoot);
  c.op({kMovDpImm, 0x00, kPort2});
  c.op({0x5F, 0xC0, 0xFF});  // JMP $FFC0
  return c.finish(kSoundProgramOrigin);
}

void lay_sound(DataContext& d) {
  Image& im = d.image;
  const std::vector<uint8_t> program = sound_program();
  // The chain of sound data blocks from $10:8000. Every block 0-254 is the
  // program: its length word is also the count the upload sends (the
  // program and the next block's six header bytes), its entry and
  // destination the program's origin, so whichever block an upload names
  // starts the program. Block 254 is a short block of two data bytes, which
  // the block lists name once each so that the stream sends block data
  // (255 is no block).
  const uint16_t length = uint16_t(6 + program.size());
  uint32_t at = SndDataChain;
  const std::string owner = "the sound data chain";
  for (int block = 0; block < 254; block++) {
    im.put16(at, length, owner);
    im.put16(Image::advance(at, 2), kSoundProgramOrigin, owner);
    im.put16(Image::advance(at, 4), kSoundProgramOrigin, owner);
    im.put(Image::advance(at, 6), program, owner);
    at = Image::advance(at, length);
  }
  im.put16(at, 4, owner);
  im.put16(Image::advance(at, 2), 0x0000, owner);
  // The six bytes an upload of the last block would send past it.
  for (int i = 0; i < 6; i++) im.put8(Image::advance(at, 4 + uint32_t(i)), 0x00, owner);
  // The block lists: $FF (none) but the first entry, block 254.
  SndBlockList list;
  list.fill(0xFF);
  list[0] = 0xFE;
  for (uint32_t at_list :
       {PodiumSoundBlockList, 0x03FB15u, RaceSoundBlockList, 0x03FB95u, MenuSoundBlockList, 0x03FC15u})
    im.put(at_list, list, "a sound block list");
}

}  // namespace game_image
