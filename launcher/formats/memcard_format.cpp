// A new, formatted PlayStation memory-card image (formats/digest.h): 128 KiB
// in 16 blocks of 64 frames of 128 bytes; block 0 holds the header frame, 15
// directory frames, the broken-frame list, replacement frames and a copy of
// the header as the write-test frame; blocks 1 to 15 are free (0xFF). The
// image is put in place whole through the atomic writer, so a failed write
// keeps a file that was there before.
#include <cstdlib>
#include <cstring>

#include "base/util.h"
#include "launcher/formats/digest.h"

namespace {

constexpr size_t kCardSize = 131072;
constexpr size_t kFrame = 128;

void SetCheckByte(uint8_t* frame) {
  uint8_t x = 0;
  for (size_t i = 0; i < kFrame - 1; ++i) x ^= frame[i];
  frame[kFrame - 1] = x;
}

}  // namespace

int holvek_memcard_format_file(const char* path) {
  if (!path || !path[0]) return -1;
  uint8_t* card = static_cast<uint8_t*>(malloc(kCardSize));
  if (!card) return -1;
  memset(card, 0xFF, kCardSize);
  uint8_t* header = card;
  memset(header, 0, kFrame);
  header[0] = 'M';
  header[1] = 'C';
  SetCheckByte(header);
  for (int f = 1; f <= 15; ++f) {  // directory: every block free
    uint8_t* frame = card + f * kFrame;
    memset(frame, 0, kFrame);
    frame[0] = 0xA0;
    frame[8] = frame[9] = 0xFF;
    SetCheckByte(frame);
  }
  for (int f = 16; f <= 35; ++f) {  // broken-frame list: empty
    uint8_t* frame = card + f * kFrame;
    memset(frame, 0, kFrame);
    memset(frame, 0xFF, 4);
    frame[8] = frame[9] = 0xFF;
    SetCheckByte(frame);
  }
  memset(card + 36 * kFrame, 0, 27 * kFrame);  // replacement frames
  memcpy(card + 63 * kFrame, header, kFrame);  // write-test frame
  const bool ok = WriteFileAtomically(path, card, kCardSize);
  free(card);
  return ok ? 0 : -1;
}
