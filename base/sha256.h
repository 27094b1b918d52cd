// SHA-256 (FIPS 180-4).
//
// Identifies the ROM image (program module, coverage identity, the ROM check
// of the host and launcher) and matches content variants and mod resources.
// `sha256_compute` hashes one whole buffer; `sha256_block` is the compression
// step it is built on.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

void sha256_block(uint32_t state[8], const uint8_t block[64]);
void sha256_compute(const void* data, size_t size, uint8_t out[32]);

// Lower-case hexadecimal text of a 32-byte digest (64 characters).
std::string sha256_hex(const uint8_t digest[32]);
