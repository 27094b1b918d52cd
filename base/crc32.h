// CRC-32 (the reflected polynomial $EDB88320 of zlib, PNG and ZIP).
//
// One checksum serves the whole program: ROM identity, snapshot guard
// envelopes, ROM patches, mod archives and the frame diagnostics.
// `crc32_compute` is the standard check value in one call; `crc32_update`
// is the bare table step so a caller can chain buffers (start with
// 0xFFFFFFFF, invert at the end).
#pragma once
#include <cstddef>
#include <cstdint>

uint32_t crc32_compute(const void* data, size_t length);
uint32_t crc32_update(uint32_t crc, const void* data, size_t length);
