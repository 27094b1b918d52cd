// ROM patches: IPS and BPS applied to a source image in memory.
//
// The patcher is a pure function of its inputs: it returns a status code and,
// on success, a new allocation (freed by the caller with free()) holding the
// patched image. The result never grows beyond the caller's size limit. A
// refused patch says why on standard error; the caller shows the status text.
#pragma once
#include <cstddef>
#include <cstdint>

enum RomPatchStatus : int {
  kRomPatchOk = 0,
  kRomPatchInvalid = 1,      // not a valid IPS or BPS file
  kRomPatchWrongSource = 2,  // made for a different source ROM
  kRomPatchBadResult = 3,    // the result failed its own checksum
  kRomPatchTooLarge = 4,     // beyond the size limit
  kRomPatchNoMemory = 5,
};

// 1 IPS, 2 BPS, 0 neither.
int snes_rom_patch_detect(const uint8_t* data, size_t size);
const char* snes_rom_patch_status_text(int code);
int snes_rom_patch_apply(const uint8_t* source, size_t source_size, const uint8_t* patch, size_t patch_size,
                         size_t limit, uint8_t** out_image, size_t* out_size);
