// The S-DD1: ROM paging for banks $C0-$FF and graphics decompression on the
// fly.
//
// Everything revolves around the decompressor: a context-modelled bit coder
// (32 contexts, a 33-state probability table, eight adaptive Golomb run
// decoders) that turns a compressed stream in ROM into 2, 4 or 8 bitplane
// tile data. A DMA channel armed through $4800 and $4801 asks the chip for
// each byte instead of reading the A bus; the whole output is decompressed
// once, at the transfer's first byte, and then served from a buffer. Reads
// by the CPU of a channel's source address stream the same way.
//
// The cartridge and the DMA unit call the entry points declared in
// snes/cart.h (create, register window, DMA hooks, mapping, snapshot); this
// header adds the standalone decompression entry points.
#pragma once
#include <cstddef>
#include <cstdint>

struct Sdd1;

// The source address the channel was armed with.
uint32_t sdd1_dma_src_addr(Sdd1* sdd1, int channel);

// Decompresses `len` bytes (0 means 65536) of the compressed stream `src`
// into `out`. Input past `src_len` reads as 0.
void sdd1_decompress(uint8_t* out, const uint8_t* src, size_t src_len, uint32_t len);
// Decompresses min(out_len, max) bytes (at most 65535) read through the ROM
// mapping from `address24` into `out`; answers that count, 0 when an
// argument is missing or there is no ROM.
uint32_t sdd1_decompress_to_buf(Sdd1* sdd1, uint32_t address24, uint32_t max, uint8_t* out, uint32_t out_len);
// The same from a copy of n + 256 ROM bytes at the mapped address (bytes
// beyond the ROM as 0), n = min(out_len, max); answers n, 0 when the address
// maps beyond the ROM.
uint32_t sdd1_test_decompress(Sdd1* sdd1, uint32_t address24, uint32_t max, uint8_t* out, uint32_t out_len);
