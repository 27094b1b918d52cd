// .snesmod archives: the ZIP subset the mod runtime reads, and its DEFLATE
// decoder.
//
// A .snesmod archive is a ZIP file with the package's manifest.toml at its
// root. Only stored (method 0) and deflate (method 8) entries without
// encryption are read; sizes, checksums and offsets always come from the
// central directory (so entries written with a data descriptor read
// normally), and ZIP64 fields are never read. Nothing here touches the file
// system: the archive is one byte vector (at most 256 MiB, read by the
// caller) and decoded data leaves as byte vectors. Every operation reports
// failure as false plus an English message and never throws on bad input.
//
// [SECTION] limits
// [SECTION] entry names
// [SECTION] central directory and entry data
// [SECTION] DEFLATE decoding
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Velkor {

// ---------------------------------------------------------------- [SECTION] limits
inline constexpr uint32_t kZipMaxEntries = 4096;
inline constexpr uint64_t kZipMaxExpanded = 268435456;  // 256 MiB; equal is accepted
inline constexpr size_t kZipMaxNameBytes = 512;
inline constexpr uint32_t kZipLocalHeaderSize = 30;
inline constexpr uint32_t kZipCentralHeaderSize = 46;
inline constexpr uint32_t kZipEndRecordSize = 22;

// ---------------------------------------------------------------- [SECTION] entry names
// Whether a relative entry name may be used inside a package directory:
// 1..512 bytes, no leading "/" or "\", no drive letter, no NUL byte, and
// after lexical normalisation ("/" alone separates) no ".", ".." or empty
// component. So "a/../b" is safe (it is "b"), "../b", "a/", "." are not.
// Applied when archives are read and when they are written.
bool safe_archive_name(const std::string& name);

// ---------------------------------------------------------------- [SECTION] central directory and entry data
// One central-directory record.
struct ZipEntry {
  std::string name;  // backslashes turned into "/"; a directory keeps its trailing "/"
  uint16_t method = 0;  // 0 stored, 8 deflate
  uint32_t crc32 = 0;
  uint32_t compressed_size = 0;
  uint32_t uncompressed_size = 0;
  uint32_t local_header_offset = 0;
  bool directory = false;
};

// Walks the central directory into `entries` (appended, in directory
// order). An archive whose directory counts no entry is a success with
// nothing appended. On failure the entries appended so far are left for
// the caller to discard.
bool parse_zip(const std::vector<uint8_t>& archive, std::vector<ZipEntry>& entries, std::string& error);

// One entry's uncompressed bytes, located through its local header and
// checked against the central directory's CRC-32.
bool read_zip_entry(const std::vector<uint8_t>& archive, const ZipEntry& entry, std::vector<uint8_t>& out,
                    std::string& error);

// ---------------------------------------------------------------- [SECTION] DEFLATE decoding
// Bit reader over one raw DEFLATE stream: least significant bit first;
// bytes enter the accumulator above the bits already held.
struct DeflateBits {
  const uint8_t* pos = nullptr;
  const uint8_t* end = nullptr;
  uint64_t acc = 0;
  uint32_t bits = 0;

  // The next `count` bits (at most 32) as a number, first bit in bit 0;
  // false when the input ends first.
  bool read(uint32_t count, uint32_t& value);
};

// One canonical Huffman code: codes per length (count[0] counts symbols
// without a code) and the symbols ordered by length, then by value.
struct DeflateHuffman {
  uint16_t count[16] = {};
  std::vector<uint16_t> symbols;
};

// Builds a code from one length per symbol. Fails for a length above 15, an
// empty code (every length 0) and an over-subscribed code; incomplete codes
// are accepted.
bool build_huffman(const uint8_t* lengths, size_t symbol_count, DeflateHuffman& table);
// Decodes one symbol one bit at a time; false when the input ends or no
// code of up to 15 bits matches.
bool decode_symbol(DeflateBits& bits, const DeflateHuffman& table, uint16_t& symbol);

// Decodes one raw DEFLATE stream (no zlib or gzip wrapper) into exactly
// `expected_size` bytes. The output never grows past `expected_size`; on
// failure it is left empty. Input after the final block is ignored.
bool inflate_deflate(const uint8_t* data, size_t size, size_t expected_size, std::vector<uint8_t>& out);
// The same decoder with every symbol decoded bit by bit, as the format
// describes it: the reference that tests and the fuzzer hold the
// table-driven decoder to (same accepted streams, same output).
bool inflate_deflate_bit_serial(const uint8_t* data, size_t size, size_t expected_size, std::vector<uint8_t>& out);

}  // namespace Velkor
