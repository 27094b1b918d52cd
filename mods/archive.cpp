// .snesmod archive reader: entry names, central directory, entry data and
// the DEFLATE decoder.
//
// [SECTION] little-endian fields
// [SECTION] entry names
// [SECTION] central directory
// [SECTION] entry data
// [SECTION] bit reader
// [SECTION] canonical Huffman codes
// [SECTION] DEFLATE blocks
#include "mods/archive.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "base/crc32.h"

namespace Velkor {

namespace {

// ---------------------------------------------------------------- [SECTION] little-endian fields
uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
// Each byte is widened to uint32_t before its shift: p[3] << 24 on a promoted int could run into
// the sign bit. Callers check that the four bytes are in range.
uint32_t get32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

// ZIP records start with 0x50 0x4B and two bytes that tell the kind of record. Reads four bytes,
// so the bounds test has to come first in the caller's condition.
bool has_signature(const uint8_t* p, uint8_t third, uint8_t fourth) {
  return p[0] == 0x50 && p[1] == 0x4B && p[2] == third && p[3] == fourth;
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] entry names
bool safe_archive_name(const std::string& name) {
  if (name.empty() || name.size() > kZipMaxNameBytes) return false;
  // Both separators are refused here although normalisation below splits only at "/".
  if (name[0] == '/' || name[0] == '\\') return false;
  unsigned char c0 = static_cast<unsigned char>(name[0]);
  if (name.size() >= 2 && ((c0 >= 'a' && c0 <= 'z') || (c0 >= 'A' && c0 <= 'Z')) && name[1] == ':') return false;
  // A NUL byte would cut the name short at the file system, so the file
  // would land under another name than the one checked here.
  if (name.find('\0') != std::string::npos) return false;
  // Purely textual, the disk is not consulted. "a/.." becomes "." and "../b" keeps its "..", so
  // the loop below finds both. "a/" ends in an empty component and is refused too.
  const std::filesystem::path normal = std::filesystem::path(name).lexically_normal();
  for (const auto& part : normal) {
    const std::string& s = part.native();
    if (s.empty() || s == "." || s == "..") return false;
  }
  return true;
}

// ---------------------------------------------------------------- [SECTION] central directory
bool parse_zip(const std::vector<uint8_t>& archive, std::vector<ZipEntry>& entries, std::string& error) {
  const size_t size = archive.size();
  // Also keeps the subtraction that sets end_at from wrapping below zero.
  if (size < kZipEndRecordSize) {
    error = "not a ZIP archive";
    return false;
  }
  const uint8_t* data = archive.data();
  // The highest end signature within the last 22 + 65535 bytes wins.
  const size_t lowest = size > kZipEndRecordSize + 65535 ? size - (kZipEndRecordSize + 65535) : 0;
  // Starts at the last place where a whole end record fits and moves towards the front, so the 22
  // bytes read from a match are in range.
  size_t end_at = size - kZipEndRecordSize;
  for (;;) {
    if (has_signature(data + end_at, 0x05, 0x06)) break;
    // Tested before the decrement, so end_at cannot wrap. For a 22-byte archive lowest and end_at
    // are both 0 and just one position is tried.
    if (end_at == lowest) {
      error = "ZIP end record is missing";
      return false;
    }
    end_at--;
  }
  const uint8_t* end_record = data + end_at;
  const uint32_t count = get16(end_record + 10);
  const uint64_t dir_size = get32(end_record + 12);
  const uint64_t dir_offset = get32(end_record + 16);
  if (count > kZipMaxEntries) {
    error = "ZIP archive has " + std::to_string(count) + " entries, more than the " + std::to_string(kZipMaxEntries) +
            " a package may hold";
    return false;
  }
  // Both values were widened from 32 to 64 bits, so the sum cannot wrap. dir_size serves this test
  // alone; the walk below is bounded by count and by the archive's size.
  if (dir_offset + dir_size > size) {
    error = "ZIP central directory is invalid";
    return false;
  }
  uint64_t at = dir_offset;
  uint64_t expanded = 0;
  for (uint32_t i = 0; i < count; i++) {
    // The bounds test must stay first, since has_signature reads at this position.
    if (at + kZipCentralHeaderSize > size || !has_signature(data + at, 0x01, 0x02)) {
      error = "ZIP entry record is invalid";
      return false;
    }
    const uint8_t* rec = data + at;
    const uint16_t flags = get16(rec + 8);
    const uint16_t method = get16(rec + 10);
    if (flags & 1) {
      error = "encrypted ZIP entries are not supported";
      return false;
    }
    if (method != 0 && method != 8) {
      error = "ZIP compression method is not supported";
      return false;
    }
    const uint64_t name_len = get16(rec + 28);
    const uint64_t extra_len = get16(rec + 30);
    const uint64_t comment_len = get16(rec + 32);
    // The three variable parts follow the fixed 46 bytes. With a name of 10, an extra field of 4
    // and no comment, the next record starts 60 bytes on.
    const uint64_t next = at + kZipCentralHeaderSize + name_len + extra_len + comment_len;
    if (next > size) {
      error = "ZIP entry name is truncated";
      return false;
    }
    ZipEntry e;
    e.name.assign(reinterpret_cast<const char*>(rec + kZipCentralHeaderSize), size_t(name_len));
    // Done before the name check, which splits only at "/": "..\x" is then seen as "../x" and
    // refused.
    for (char& c : e.name) {
      if (c == '\\') c = '/';
    }
    e.directory = !e.name.empty() && e.name.back() == '/';
    // The trailing "/" of a directory is cut for the check, which would otherwise refuse its empty
    // last component. Only one is cut, so "a//" still fails, and "/" fails as an empty name.
    if (!safe_archive_name(e.directory ? e.name.substr(0, e.name.size() - 1) : e.name)) {
      error = "unsafe ZIP path: " + e.name;
      return false;
    }
    e.method = method;
    e.crc32 = get32(rec + 16);
    e.compressed_size = get32(rec + 20);
    e.uncompressed_size = get32(rec + 24);
    e.local_header_offset = get32(rec + 42);
    // Sums the sizes the directory declares, before anything is decoded. The decoder later holds
    // each deflate entry to its declared size, so the total stays a bound on the real output.
    expanded += e.uncompressed_size;
    if (expanded > kZipMaxExpanded) {
      error = "expanded archive exceeds the size limit";
      return false;
    }
    entries.push_back(std::move(e));
    at = next;
  }
  return true;
}

// ---------------------------------------------------------------- [SECTION] entry data
bool read_zip_entry(const std::vector<uint8_t>& archive, const ZipEntry& entry, std::vector<uint8_t>& out,
                    std::string& error) {
  out.clear();
  const uint64_t size = archive.size();
  const uint64_t local = entry.local_header_offset;
  // The offset comes from the archive itself and parse_zip does not check it, so it is tested here
  // before the header is touched.
  if (local + kZipLocalHeaderSize > size || !has_signature(archive.data() + local, 0x03, 0x04)) {
    error = "ZIP local entry is invalid";
    return false;
  }
  const uint8_t* header = archive.data() + local;
  // Name and extra lengths are taken from the local header, because its extra field may differ in
  // length from the central record's. The sizes still come from `entry`.
  const uint64_t start = local + kZipLocalHeaderSize + get16(header + 26) + get16(header + 28);
  if (start + entry.compressed_size > size) {
    error = "ZIP entry payload is invalid";
    return false;
  }
  const uint8_t* payload = archive.data() + start;
  // Any method other than 0 goes to the DEFLATE decoder; parse_zip lets only 0 and 8 through.
  if (entry.method == 0) {
    if (entry.compressed_size != entry.uncompressed_size) {
      error = "stored ZIP entry has inconsistent size";
      return false;
    }
    out.assign(payload, payload + entry.compressed_size);
  } else if (!inflate_deflate(payload, entry.compressed_size, entry.uncompressed_size, out)) {
    error = "cannot inflate ZIP entry: " + entry.name;
    return false;
  }
  // Covers stored and inflated data alike. The output is emptied on a mismatch, so a caller never
  // holds bytes that failed the check.
  if (crc32_compute(out.data(), out.size()) != entry.crc32) {
    out.clear();
    error = "ZIP entry checksum failed: " + entry.name;
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- [SECTION] bit reader
bool DeflateBits::read(uint32_t count, uint32_t& value) {
  // Takes in single bytes and only as many as needed. Bits above the counted ones may already hold
  // look-ahead from refill; or-ing in the same byte leaves them as they are. When the input ends,
  // the bytes already loaded stay in the accumulator.
  while (bits < count) {
    if (pos == end) return false;
    acc |= uint64_t(*pos++) << bits;
    bits += 8;
  }
  value = count == 0 ? 0 : uint32_t(acc & ((uint64_t(1) << count) - 1));
  acc >>= count;
  bits -= count;
  return true;
}

namespace {

// Tops the accumulator up to at least 56 bits, or takes in the rest of the
// input. A whole-word load puts the following input bytes above the counted
// bits too; they are the same bytes a later load puts there, so or-ing them
// in again changes nothing.
inline void refill(DeflateBits& b) {
  // The word load needs eight readable bytes and a little-endian host, where the first input byte
  // lands in the lowest bits. `bits` must be below 64 for the shift; the callers come here with at
  // most 14.
  if (b.end - b.pos >= 8) {
    uint64_t word;
    std::memcpy(&word, b.pos, 8);
    b.acc |= word << b.bits;
    // Only whole bytes that fit are counted. With 13 bits held, (63 - 13) >> 3 = 6 bytes are
    // consumed, giving 13 + 48 = 61 bits, which is also 13 | 56.
    b.pos += (63 - b.bits) >> 3;
    b.bits |= 56;
    return;
  }
  while (b.bits <= 56 && b.pos != b.end) {
    b.acc |= uint64_t(*b.pos++) << b.bits;
    b.bits += 8;
  }
}

// Like DeflateBits::read, but loads through refill, so the accumulator may end up well ahead of
// what was asked for. A count of 0 succeeds with value 0, even at the end of the input, which
// symbols without extra bits rely on.
inline bool take_bits(DeflateBits& b, uint32_t count, uint32_t& value) {
  if (b.bits < count) {
    refill(b);
    if (b.bits < count) return false;
  }
  value = uint32_t(b.acc & ((uint64_t(1) << count) - 1));
  b.acc >>= count;
  b.bits -= count;
  return true;
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] canonical Huffman codes
bool build_huffman(const uint8_t* lengths, size_t symbol_count, DeflateHuffman& table) {
  table = DeflateHuffman{};
  for (size_t s = 0; s < symbol_count; s++) {
    // Must come before the count, which has room for lengths 0 to 15 only.
    if (lengths[s] > 15) return false;
    table.count[lengths[s]]++;
  }
  if (table.count[0] == symbol_count) return false;
  // `left` is the number of codes still free at the current length; it doubles with each added
  // bit. Three codes of length 1 give 2 - 3 = -1, more than the bits can tell apart. A positive
  // rest after length 15 is an incomplete code.
  int left = 1;
  for (int len = 1; len <= 15; len++) {
    left <<= 1;
    left -= table.count[len];
    if (left < 0) return false;
  }
  uint16_t offset[16] = {};
  // Start of each length's run in `symbols`. Lengths {2, 1, 3, 3} give the starts 0, 1 and 2 for
  // lengths 1, 2 and 3, and the sorted symbols {1, 0, 2, 3}. Going through symbols in rising order
  // keeps each run sorted by value.
  for (int len = 1; len < 15; len++) offset[len + 1] = uint16_t(offset[len] + table.count[len]);
  table.symbols.assign(symbol_count - table.count[0], 0);
  for (size_t s = 0; s < symbol_count; s++) {
    if (lengths[s] != 0) table.symbols[offset[lengths[s]]++] = uint16_t(s);
  }
  return true;
}

// `first` is the first code of the current length and `index` the place of its symbol. For lengths
// {2, 1, 3, 3} the bits 1, 1, 1 give code 1 against limit 1, then 3 against 3, then 7 against 8,
// where first is 6 and index is 2: entry 2 + 1 holds symbol 3.
bool decode_symbol(DeflateBits& bits, const DeflateHuffman& table, uint16_t& symbol) {
  uint32_t code = 0, first = 0, index = 0;
  for (int len = 1; len <= 15; len++) {
    uint32_t bit;
    if (!bits.read(1, bit)) return false;
    code |= bit;
    const uint32_t count = table.count[len];
    if (code < first + count) {
      const uint32_t at = index + (code - first);
      if (at >= table.symbols.size()) return false;
      symbol = table.symbols[at];
      return true;
    }
    // Reached only when code >= first + count. Both sides are then doubled, so code - first cannot
    // go below zero at the next length.
    index += count;
    first = (first + count) << 1;
    code <<= 1;
  }
  return false;
}

namespace {

// A code with a lookup table over its first kFastBits bits: every code of
// up to kFastBits bits fills the entries that begin with it (bit-reversed,
// since DEFLATE sends Huffman codes first bit first into the low bits).
// An entry is symbol | length << 16; 0 leaves the code to the bit-serial
// decoder (a longer code, or none).
constexpr uint32_t kFastBits = 10;
constexpr uint32_t kFastMask = (1u << kFastBits) - 1;

// `code` stays beside the table because codes of 11 to 15 bits, and bit patterns without a code,
// are still resolved by decode_symbol.
struct FastCode {
  DeflateHuffman code;
  uint32_t fast[1u << kFastBits];
};

// build_huffman runs first: it refuses lengths above 15, which would overrun `next`, and
// over-subscribed sets, whose codes would claim the same table entries.
bool build_fast_code(const uint8_t* lengths, size_t symbol_count, FastCode& fc) {
  if (!build_huffman(lengths, symbol_count, fc.code)) return false;
  std::memset(fc.fast, 0, sizeof fc.fast);
  // First code of each length, as the canonical order assigns them.
  uint32_t next[16] = {};
  // The same recurrence as `first` in decode_symbol, so both decoders give a symbol the same code.
  for (int len = 2; len <= 15; len++) next[len] = (next[len - 1] + fc.code.count[len - 1]) << 1;
  for (size_t s = 0; s < symbol_count; s++) {
    const uint32_t len = lengths[s];
    if (len == 0) continue;
    const uint32_t c = next[len]++;
    if (len > kFastBits) continue;
    uint32_t reversed = 0;
    // Code 110 (6) of length 3 becomes 011 (3), its first bit now lowest, as the accumulator holds
    // it.
    for (uint32_t i = 0; i < len; i++) reversed |= ((c >> i) & 1u) << (len - 1 - i);
    // Bits above the code belong to whatever follows, so each value of them gets the entry:
    // reversed 3 with length 3 fills 3, 11, 19 and so on, 128 entries. The length is never 0 here,
    // so even symbol 0 makes a nonzero entry.
    for (uint32_t i = reversed; i <= kFastMask; i += 1u << len) fc.fast[i] = uint32_t(s) | (len << 16);
  }
  return true;
}

// Both decoder variants go through here, and kTables is the only thing that sets them apart.
// Without tables each symbol goes straight to decode_symbol.
template <bool kTables>
inline bool decode_fast(DeflateBits& b, const FastCode& fc, uint32_t& symbol) {
  if constexpr (!kTables) {
    uint16_t s;
    if (!decode_symbol(b, fc.code, s)) return false;
    symbol = s;
    return true;
  }
  if (b.bits < 15) refill(b);
  // Near the end of the input the index may include zero bits that were never read; the length
  // test below catches an entry that needs them.
  const uint32_t e = fc.fast[b.acc & kFastMask];
  const uint32_t len = e >> 16;
  if (len != 0) {
    // Every bit left is counted once refill has run short of 15 bits, so a
    // longer code here means the input ended inside it.
    if (len > b.bits) return false;
    b.acc >>= len;
    b.bits -= len;
    symbol = e & 0xFFFF;
    return true;
  }
  uint16_t s;
  // Nothing has been consumed on this path, so decode_symbol starts at the code's first bit.
  if (!decode_symbol(b, fc.code, s)) return false;
  symbol = s;
  return true;
}

// ---------------------------------------------------------------- [SECTION] DEFLATE blocks
constexpr uint8_t order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
// Indexed by symbol - 257; the match length is the base plus the value of that many extra bits.
// Symbol 266 has index 9: base 13 and one extra bit, so 13 or 14.
constexpr uint16_t length_base[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t length_extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// The same scheme, indexed by the distance symbol itself. Symbol 10 has base 33 and four extra
// bits, so it covers 33 to 48, and symbol 11 goes on at 49.
constexpr uint16_t distance_base[30] = {1,    2,    3,    4,    5,    7,     9,     13,    17,    25,
                                        33,   49,   65,   97,   129,  193,   257,   385,   513,   769,
                                        1025, 1537, 2049, 3073, 4097, 6145,  8193,  12289, 16385, 24577};
constexpr uint8_t distance_extra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                        6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The codes of block type 1, which sends no lengths. Both sets are constant and complete, so the
// results of the builds are not looked at.
struct FixedCodes {
  FastCode lit;
  FastCode dist;
  FixedCodes() {
    uint8_t lengths[288];
    // Symbols 286 and 287 take part so that the code is complete, though codes_block refuses them.
    // The same holds for distance symbols 30 and 31 below.
    for (int s = 0; s < 288; s++) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    build_fast_code(lengths, 288, lit);
    uint8_t dl[32];
    std::memset(dl, 5, sizeof dl);
    build_fast_code(dl, 32, dist);
  }
};

// Built on first use and then shared by all streams; C++ makes the initialisation of a local
// static thread-safe.
const FixedCodes& fixed_codes() {
  static const FixedCodes codes;
  return codes;
}

// State of one stream. `out` points to `expected` bytes owned by the caller, and n <= expected
// holds throughout, so expected - n never wraps. All blocks write to the same buffer, since a
// match may reach back into an earlier block. A failure leaves partial output, which inflate_with
// discards.
template <bool kTables>
struct Inflater {
  DeflateBits b;
  uint8_t* out;
  size_t n = 0;
  size_t expected;

  bool stored_block() {
    // Stored data starts at a byte boundary. Input is counted in whole bytes, so bits & 7 is what
    // remains of the current byte: with 61 bits held, 5 are dropped.
    const uint32_t drop = b.bits & 7;
    b.acc >>= drop;
    b.bits -= drop;
    uint32_t len, nlen;
    if (!b.read(16, len) || !b.read(16, nlen)) return false;
    // The second field must be the complement of the first: length 5 comes with 0xFFFA.
    if (nlen != (len ^ 0xFFFF) || len > expected - n) return false;
    // Earlier refills may have moved part of the stored data into the accumulator, so those bytes
    // go out first. `bits` is a multiple of 8 here, so the loop ends with the block done or no
    // counted bits left.
    while (len > 0 && b.bits >= 8) {
      out[n++] = uint8_t(b.acc);
      b.acc >>= 8;
      b.bits -= 8;
      len--;
    }
    // `pos` has not jumped in this case, so any look-ahead still matches the bytes the next load
    // brings in. Further down `pos` skips len bytes and it would no longer match.
    if (len == 0) return true;
    // The accumulator is empty now; drop the look-ahead bytes it may hold.
    b.acc = 0;
    if (size_t(b.end - b.pos) < len) return false;
    std::memcpy(out + n, b.pos, len);
    n += len;
    b.pos += len;
    return true;
  }

  bool codes_block(const FastCode& lit, const FastCode& dist) {
    for (;;) {
      uint32_t sym;
      if (!decode_fast<kTables>(b, lit, sym)) return false;
      if (sym < 256) {
        if (n >= expected) return false;
        out[n++] = uint8_t(sym);
        continue;
      }
      if (sym == 256) return true;
      // The length tables end at symbol 285; without this test 286 and 287 from the fixed code
      // would index past them.
      if (sym > 285) return false;
      uint32_t extra, dsym, dextra;
      // The order of reads is fixed by the format: length extra bits, distance symbol, distance
      // extra bits.
      if (!take_bits(b, length_extra[sym - 257], extra)) return false;
      const size_t length = length_base[sym - 257] + extra;
      if (!decode_fast<kTables>(b, dist, dsym) || dsym > 29) return false;
      if (!take_bits(b, distance_extra[dsym], dextra)) return false;
      const size_t distance = distance_base[dsym] + dextra;
      // A match may neither start before the first output byte nor run past the expected size.
      // Both copy loops below rely on this.
      if (distance > n || length > expected - n) return false;
      uint8_t* to = out + n;
      const uint8_t* from = to - distance;
      size_t left = length;
      // Source and target may overlap. Distance 1 with length 5 repeats the last byte five times,
      // which works only byte by byte and forwards. The word loop stops below 8 remaining bytes,
      // so nothing is written beyond the match.
      if (distance >= 8) {
        // Each 8-byte step reads bytes written before it starts.
        while (left >= 8) {
          std::memcpy(to, from, 8);
          to += 8;
          from += 8;
          left -= 8;
        }
      }
      while (left-- > 0) *to++ = *from++;
      n += length;
    }
  }

  bool dynamic_block() {
    uint32_t hlit, hdist, hclen;
    if (!b.read(5, hlit) || !b.read(5, hdist) || !b.read(4, hclen)) return false;
    // Ranges become 257 to 288, 1 to 32 and 4 to 19, which `lengths` and `cl_lengths` are sized to
    // hold.
    hlit += 257;
    hdist += 1;
    hclen += 4;
    uint8_t cl_lengths[19] = {};
    for (uint32_t i = 0; i < hclen; i++) {
      uint32_t v;
      if (!b.read(3, v)) return false;
      cl_lengths[order[i]] = uint8_t(v);
    }
    DeflateHuffman cl;
    if (!build_huffman(cl_lengths, 19, cl)) return false;
    uint8_t lengths[288 + 32] = {};
    // Literal and distance lengths form one sequence, so a repeat may run across the border
    // between them.
    const uint32_t total = hlit + hdist;
    uint32_t i = 0;
    while (i < total) {
      uint16_t sym;
      if (!decode_symbol(b, cl, sym)) return false;
      if (sym < 16) {
        lengths[i++] = uint8_t(sym);
        continue;
      }
      uint32_t repeat, value = 0, v;
      if (sym == 16) {
        // Symbol 16 repeats the previous length 3 to 6 times and so needs one before it. 17 and 18
        // write runs of zeros, 3 to 10 and 11 to 138 long.
        if (i == 0 || !b.read(2, v)) return false;
        value = lengths[i - 1];
        repeat = 3 + v;
      } else if (sym == 17) {
        if (!b.read(3, v)) return false;
        repeat = 3 + v;
      } else {
        if (!b.read(7, v)) return false;
        repeat = 11 + v;
      }
      // Checked before the run is written, so it cannot spill over the end of the sequence.
      if (i + repeat > total) return false;
      while (repeat-- > 0) lengths[i++] = uint8_t(value);
    }
    // Built on the heap: two lookup tables are too large for a fuzzer's
    // small stacks to take lightly.
    auto lit = std::make_unique<FastCode>();
    auto dist = std::make_unique<FastCode>();
    // The distance lengths start right behind the hlit literal lengths.
    if (!build_fast_code(lengths, hlit, *lit) || !build_fast_code(lengths + hlit, hdist, *dist)) return false;
    return codes_block(*lit, *dist);
  }

  // Each pass takes a three-bit header, so the loop ends at the final block or when input runs
  // out. Even an expected size of 0 needs at least one block.
  bool run() {
    for (;;) {
      uint32_t final, type;
      if (!b.read(1, final) || !b.read(2, type)) return false;
      bool ok;
      switch (type) {
        case 0: ok = stored_block(); break;
        case 1: ok = codes_block(fixed_codes().lit, fixed_codes().dist); break;
        case 2: ok = dynamic_block(); break;
        default: ok = false; break;
      }
      if (!ok) return false;
      // Too much output fails inside the blocks; this catches too little.
      if (final) return n == expected;
    }
  }
};

template <bool kTables>
bool inflate_with(const uint8_t* data, size_t size, size_t expected_size, std::vector<uint8_t>& out) {
  out.clear();
  // Sized in full beforehand, so the pointer handed to the Inflater stays valid while it writes.
  out.resize(expected_size);
  Inflater<kTables> inf{DeflateBits{data, data + size}, out.data(), 0, expected_size};
  if (!inf.run()) {
    out.clear();
    return false;
  }
  return true;
}

}  // namespace

bool inflate_deflate(const uint8_t* data, size_t size, size_t expected_size, std::vector<uint8_t>& out) {
  return inflate_with<true>(data, size, expected_size, out);
}

bool inflate_deflate_bit_serial(const uint8_t* data, size_t size, size_t expected_size, std::vector<uint8_t>& out) {
  return inflate_with<false>(data, size, expected_size, out);
}

}  // namespace Velkor
