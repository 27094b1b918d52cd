/*
 * Cuts text into tokens in place, opens and replaces files, grows byte buffers, and reads packed
 * blobs and BPS patches. A scanner hands its cursor from call to call: each call ends one piece
 * with a zero and leaves the cursor at the rest, or null. The file openers judge the descriptor
 * they hold with fstat, so the file checked is the file used, and failures travel in errno. The
 * blob and patch readers compare offsets with the given sizes before they use them, and answer
 * null on bad data. Running out of memory goes to Die in the string and array helpers, but is an
 * ordinary null result in ReadWholeFile and ApplyBps.
 */
#include "base/util.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "base/host_services.h"
#include "base/crc32.h"

// ===========================================================================
// Scanners
// ===========================================================================

namespace {
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
// ASCII only and independent of the locale; bytes of accented or multi-byte characters pass
// unchanged.
inline char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }
}  // namespace

// Blanks before a token are dropped, blanks after it stay. With ',' the text "a, b," yields "a",
// "b", then an empty token, and only the next call returns null.
char* NextDelim(char** cursor, int ch) {
  char* s = *cursor;
  if (!s) return nullptr;
  while (IsBlank(*s)) s++;
  char* end = strchr(s, ch);
  if (end) {
    *end = 0;
    *cursor = end + 1;
  } else {
    *cursor = nullptr;
  }
  return s;
}

// Null means the input is used up; a blank or comment-only line comes back as "", so callers must
// test for both.
char* NextLineStripComments(char** cursor) {
  char* s = *cursor;
  if (!s) return nullptr;
  char* nl = strchr(s, '\n');
  if (nl) {
    *nl = 0;
    *cursor = nl + 1;
  } else {
    *cursor = nullptr;
  }
  // The newline is already cut, so the search stays within this line. Quotes give no protection: a
  // '#' inside them also starts a comment.
  if (char* hash = strchr(s, '#')) *hash = 0;
  // Trimming follows the comment cut so that blanks before the '#' go too: "x = 1  # note\r"
  // becomes "x = 1".
  size_t n = strlen(s);
  while (n && (IsBlank(s[n - 1]) || s[n - 1] == '\r')) s[--n] = 0;
  while (IsBlank(*s)) s++;
  return s;
}

// Quotes let a token contain blanks; there is no escape for a quote inside one. A missing closing
// quote makes the token run to the end of the text.
char* NextPossiblyQuotedString(char** cursor) {
  char* s = *cursor;
  if (!s) return nullptr;
  while (IsBlank(*s)) s++;
  char* token;
  char* end;
  if (*s == '"') {
    token = s + 1;
    end = strchr(token, '"');
  } else {
    token = s;
    end = token;
    while (*end && !IsBlank(*end)) end++;
    if (!*end) end = nullptr;
  }
  if (!end) {
    *cursor = nullptr;
    return token;
  }
  *end = 0;
  // Blanks after the token are consumed now, so trailing blanks end the scan instead of producing
  // one more empty token.
  char* next = end + 1;
  while (IsBlank(*next)) next++;
  *cursor = *next ? next : nullptr;
  return token;
}

// Splits at the first '=', so the value may contain more of them: "width = 640" leaves "width" in
// line and returns "640". Without '=' the line is unchanged. Blanks at the end of the value are
// kept.
char* SplitKeyValue(char* line) {
  char* eq = strchr(line, '=');
  if (!eq) return nullptr;
  // Walks back over blanks before the '='. When there are none, k equals eq and both zeros land on
  // the same byte.
  char* k = eq;
  while (k > line && IsBlank(k[-1])) k--;
  *k = 0;
  *eq = 0;
  char* v = eq + 1;
  while (IsBlank(*v)) v++;
  return v;
}

const char* SkipPrefix(const char* text, const char* prefix) {
  size_t n = strlen(prefix);
  // strncmp stops at the end of a shorter text, so text need not be as long as the prefix.
  return strncmp(text, prefix, n) == 0 ? text + n : nullptr;
}

int StringEqualsNoCase(const char* a, const char* b) {
  for (;; a++, b++) {
    // Strings of different length differ here, zero against a character, before either pointer can
    // move past its end.
    if (Lower(*a) != Lower(*b)) return 0;
    if (!*a) return 1;
  }
}

const char* StringStartsWithNoCase(const char* text, const char* prefix) {
  for (; *prefix; text++, prefix++)
    if (Lower(*text) != Lower(*prefix)) return nullptr;
  return text;
}

int ParseBool(const char* text, bool* out) {
  static const char* const kTrue[] = {"1", "true", "yes", "on"};
  static const char* const kFalse[] = {"0", "false", "no", "off"};
  for (int i = 0; i < 4; i++) {
    bool value;
    if (StringEqualsNoCase(text, kTrue[i])) value = true;
    else if (StringEqualsNoCase(text, kFalse[i])) value = false;
    else continue;
    // Without out, a false word and an unknown word both give 0; pass out to tell them apart.
    if (!out) return value;
    *out = value;
    return 1;
  }
  return 0;
}

// ===========================================================================
// Strings and files
// ===========================================================================

void StrSet(char** field, const char* text) {
  // The copy is made before the old string is freed, so text may point into *field itself. Null
  // text clears the field. *field must be null or come from malloc.
  char* copy = text ? strdup(text) : nullptr;
  if (text && !copy) Die("memory allocation failed");
  free(*field);
  *field = copy;
}

// Keeps the folder part, including its last separator of either kind: "a/b/c.txt" with "d.txt"
// gives "a/b/d.txt". A path without a separator gives just the name.
char* ReplaceFilenameWithNewPath(const char* path, const char* name) {
  const char* sep = nullptr;
  for (const char* p = path; *p; p++)
    if (*p == '/' || *p == '\\') sep = p;
  size_t dir = sep ? size_t(sep - path + 1) : 0;
  size_t n = strlen(name);
  char* out = static_cast<char*>(malloc(dir + n + 1));
  if (!out) Die("memory allocation failed");
  memcpy(out, path, dir);
  memcpy(out + dir, name, n + 1);
  return out;
}

FILE* OpenRegularFile(const char* path) {
  if (!path || !*path) {
    errno = ENOENT;
    return nullptr;
  }
  // Non-blocking, so that opening a FIFO with no writer returns at once.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // Chosen before fprintf and close, either of which may change errno.
    const int err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    fprintf(stderr, "[file] %s is not a regular file\n", path);
    close(fd);
    errno = err;
    return nullptr;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  FILE* f = fdopen(fd, "rb");
  if (!f) {
    const int err = errno;
    // A failed fdopen does not take over the descriptor, so it must be closed here.
    close(fd);
    errno = err;
  }
  return f;
}

namespace {

// Why `path` may not be written: its message on stderr and the errno for it.
int RefuseToWrite(const char* path, const struct stat& st) {
  // Type is tested before link count, which leaves a regular file for the last message.
  if (S_ISLNK(st.st_mode)) {
    fprintf(stderr, "[file] %s is a symbolic link: not written through\n", path);
    return ELOOP;
  }
  if (S_ISDIR(st.st_mode)) return EISDIR;  // says enough in the caller's words
  if (!S_ISREG(st.st_mode)) {
    fprintf(stderr, "[file] %s is not a regular file\n", path);
    return EINVAL;
  }
  fprintf(stderr, "[file] %s has other names: not written through\n", path);
  return EMLINK;
}

}  // namespace

FILE* OpenFileForWriting(const char* path, const char* mode) {
  if (!path || !*path || !mode) {
    errno = ENOENT;
    return nullptr;
  }
  // Searches the whole string, so "w+b" and "wb+" mean the same.
  const bool update = strchr(mode, '+') != nullptr;
  // Non-blocking, so that a FIFO with no reader answers at once instead of
  // holding the caller; emptied only once the file is known to be regular.
  int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (update ? O_RDWR : O_WRONLY);
  if (mode[0] == 'w') flags |= O_CREAT;
  else if (mode[0] == 'a') flags |= O_CREAT | O_APPEND;
  else if (mode[0] != 'r' || !update) {
    // Plain "r" ends here too, since this function only opens files for writing.
    errno = EINVAL;
    return nullptr;
  }
  const int fd = open(path, flags, 0644);
  struct stat st {};
  if (fd < 0) {
    const int err = errno;
    // open reports a link, a folder or a FIFO without a reader through different errors, so lstat
    // looks at the name itself to choose the message. A regular file keeps the error from open,
    // such as EACCES.
    errno = lstat(path, &st) == 0 && (!S_ISREG(st.st_mode) || err == ELOOP) ? RefuseToWrite(path, st) : err;
    return nullptr;
  }
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink > 1) {
    const int err = RefuseToWrite(path, st);
    close(fd);
    errno = err;
    return nullptr;
  }
  // fdopen does not truncate, even for "w", so the emptying has to happen here.
  if (mode[0] == 'w' && st.st_size != 0 && ftruncate(fd, 0) != 0) {
    const int err = errno;
    close(fd);
    errno = err;
    return nullptr;
  }
  // The current flags are read back and one bit is cleared, so O_APPEND survives for the append
  // modes.
  const int now = fcntl(fd, F_GETFL);
  if (now >= 0) fcntl(fd, F_SETFL, now & ~O_NONBLOCK);
  FILE* f = fdopen(fd, mode);
  if (!f) {
    const int err = errno;
    close(fd);
    errno = err;
  }
  return f;
}

uint8_t* ReadWholeFile(const char* path, size_t* out_length) {
  FILE* f = OpenRegularFile(path);
  if (!f) return nullptr;
  struct stat st;
  if (fstat(fileno(f), &st) != 0) {
    fprintf(stderr, "[file] cannot read %s\n", path);
    fclose(f);
    return nullptr;
  }
  size_t length = size_t(st.st_size);
  // The extra byte holds the final zero and also keeps the request above zero for an empty file,
  // where malloc could otherwise return null.
  uint8_t* buf = static_cast<uint8_t*>(malloc(length + 1));
  if (!buf) {
    fprintf(stderr, "[file] not enough memory to read %s (%zu bytes)\n", path, length);
    fclose(f);
    return nullptr;
  }
  size_t got = length ? fread(buf, 1, length, f) : 0;
  // Must be read before fclose, after which the stream is gone.
  int err = ferror(f);
  fclose(f);
  if (got != length || err) {
    fprintf(stderr, "[file] short read of %s (%zu of %zu bytes)\n", path, got, length);
    free(buf);
    return nullptr;
  }
  buf[length] = 0;
  if (out_length) *out_length = length;
  return buf;
}

bool ReadFirstLine(const char* path, char* out, size_t size) {
  if (!out || !size) return false;
  out[0] = 0;
  FILE* f = path && *path ? OpenRegularFile(path) : nullptr;
  if (!f) return false;
  // fgets takes an int, hence the clamp. It returns null for an empty file, and out is then reset
  // to "".
  if (!fgets(out, size > INT_MAX ? INT_MAX : int(size), f)) out[0] = 0;
  fclose(f);
  size_t n = strlen(out);
  while (n && (out[n - 1] == '\n' || out[n - 1] == '\r')) out[--n] = 0;
  // Only line ends were cut, so a line of spaces counts as text while an empty first line gives
  // false.
  return n > 0;
}

// ===========================================================================
// Byte arrays
// ===========================================================================

void ByteArray_Resize(ByteArray* array, uint64_t size) {
  // Capacity grows by half plus 8, so repeated appends rarely reallocate: 0, 8, 20, 38. A larger
  // request is met exactly. Shrinking keeps the memory, and bytes gained by growing are not
  // initialised.
  if (size > array->capacity) {
    uint64_t grown = array->capacity + array->capacity / 2 + 8;
    uint64_t cap = size > grown ? size : grown;
    void* p = realloc(array->data, size_t(cap));
    if (!p) Die("memory allocation failed");
    array->data = static_cast<uint8_t*>(p);
    array->capacity = cap;
  }
  array->size = size;
}

// The resize may move the buffer, so data must not point into the same array.
void ByteArray_AppendData(ByteArray* array, const void* data, uint64_t length) {
  uint64_t at = array->size;
  ByteArray_Resize(array, at + length);
  if (length) memcpy(array->data + at, data, size_t(length));
}

void ByteArray_AppendByte(ByteArray* array, uint8_t value) { ByteArray_AppendData(array, &value, 1); }

// Leaves a valid empty array, which can be filled again or destroyed twice.
void ByteArray_Destroy(ByteArray* array) {
  free(array->data);
  array->data = nullptr;
  array->size = array->capacity = 0;
}

// ===========================================================================
// Packed blobs
// ===========================================================================

namespace {
inline uint32_t Le16(const uint8_t* p) { return p[0] | p[1] << 8; }
inline uint32_t Le24(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16; }
// The top byte is widened first because shifting a value of 0x80 or more by 24 would overflow int.
inline uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
}  // namespace

// The blob is an offset table, the items, an optional remap table and a trailer. Each offset is an
// item's end, counted from the end of the table, so count offsets describe count + 1 items. With
// 16 bytes, trailer 0x8002 and offsets 3 and 5, the table ends at 4, and the items are bytes 4-6,
// 7-8 and 9-13.
MemBlk FindIndexInMemblk(const uint8_t* blob, size_t size, size_t index) {
  const MemBlk none{nullptr, 0};
  if (size < 2) return none;
  uint32_t trailer = Le16(blob + size - 2);
  size_t width = (trailer & 0x8000) ? 2 : 4;
  size_t count, data_end;
  if (trailer & 0x4000) {
    if (size < 4) return none;
    count = Le16(blob + size - 4);
    size_t entries = (trailer & 0xFFF) + 1;
    // The largest usable item number is count itself, so below 256 a remap entry fits in one byte.
    size_t esz = count < 256 ? 1 : 2;
    if (entries * esz > size - 4) return none;
    data_end = size - 4 - entries * esz;
    if (index >= entries) return none;
    const uint8_t* remap = blob + data_end;
    index = esz == 1 ? remap[index] : Le16(remap + index * 2);
  } else {
    count = trailer & 0xFFF;
    data_end = size - 2;
  }
  size_t table_end = count * width;
  // Also checks a number that came out of the remap table. The table must fit before entry() may
  // read it. Index equal to count is valid: that last item runs to data_end.
  if (index > count || table_end > data_end) return none;
  auto entry = [&](size_t i) -> size_t {
    return width == 2 ? Le16(blob + i * 2) : Le32(blob + i * 4);
  };
  size_t start = table_end + (index ? entry(index - 1) : 0);
  size_t end = index == count ? data_end : table_end + entry(index);
  // Catches offsets that run backwards or beyond the items.
  if (end > data_end || start > end) return none;
  return MemBlk{blob + start, end - start};
}

// Holds a 16-bit count, that many ascending 3-byte keys, then as many 3-byte offsets from the
// blob's start. The nearest key at or below the address is used: keys 0x1000 and 0x2000 with
// offsets 0x20 and 0x80 map 0x2004 to 0x84. An address below the first key gives null.
const uint8_t* FindAddrInMemblk(const uint8_t* blob, size_t size, uint32_t address24) {
  if (size < 2) return nullptr;
  size_t n = Le16(blob);
  if (size < 6 * n + 2 || n == 0) return nullptr;
  const uint8_t* keys = blob + 2;
  const uint8_t* values = keys + 3 * n;
  size_t lo = 0, hi = n;  // first key >= address
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (Le24(keys + mid * 3) < address24) lo = mid + 1;
    else hi = mid;
  }
  if (lo == n || Le24(keys + lo * 3) != address24) {
    if (lo == 0) return nullptr;
    lo--;
  }
  uint64_t offset = uint64_t(address24) - Le24(keys + lo * 3) + Le24(values + lo * 3);
  return offset < size ? blob + offset : nullptr;
}

// ===========================================================================
// BPS patches
// ===========================================================================

namespace {

constexpr uint64_t kBpsMaxTarget = 256ull << 20;  // far above any cartridge image

// Reads numbers from patch bytes between pos and end. ok is never set back to true, so several
// numbers can be read before one test.
struct BpsReader {
  const uint8_t* p;
  size_t pos, end;
  bool ok = true;
  uint64_t Number() {
    uint64_t data = 0, shift = 1;
    for (;;) {
      // The shift limit allows nine bytes, which keeps a returned number within 64 bits.
      if (pos >= end || shift > (1ull << 56)) { ok = false; return 0; }
      uint8_t x = p[pos++];
      data += (x & 0x7F) * shift;
      // The high bit marks the last byte. Each further byte also adds its place value, so no
      // number has two encodings: 0x80 is 0, and 0x00 0x80 is 128.
      if (x & 0x80) return data;
      shift <<= 7;
      data += shift;
    }
  }
};

// Takes the half-built target so that every refusal after the allocation also frees it; earlier
// ones pass null.
uint8_t* BpsFail(const char* why, uint8_t* target) {
  fprintf(stderr, "[bps] patch refused: %s\n", why);
  free(target);
  return nullptr;
}

}  // namespace

uint8_t* ApplyBps(const uint8_t* source, size_t source_length, const uint8_t* patch,
                  size_t patch_length, size_t* out_size) {
  // The minimum is the magic, three numbers of at least one byte, and the footer; the footer
  // pointer below relies on it.
  if (patch_length < 4 + 3 + 12 || memcmp(patch, "BPS1", 4) != 0)
    return BpsFail("not a BPS patch", nullptr);
  // Three CRC-32 values: source, target, then the patch itself without its last four bytes.
  const uint8_t* footer = patch + patch_length - 12;
  if (crc32_compute(source, source_length) != Le32(footer))
    return BpsFail("source checksum does not match", nullptr);
  if (crc32_compute(patch, patch_length - 4) != Le32(footer + 8))
    return BpsFail("patch checksum does not match", nullptr);

  BpsReader r{patch, 4, patch_length - 12};
  uint64_t source_size = r.Number();
  uint64_t target_size = r.Number();
  uint64_t meta_size = r.Number();
  if (!r.ok) return BpsFail("malformed header", nullptr);
  if (meta_size > r.end - r.pos) return BpsFail("metadata runs past the patch", nullptr);
  r.pos += size_t(meta_size);
  if (source_size != source_length) return BpsFail("source size does not match", nullptr);
  if (target_size > kBpsMaxTarget) return BpsFail("target size is implausibly large", nullptr);

  // One spare byte keeps the request above zero for an empty target.
  uint8_t* out = static_cast<uint8_t*>(malloc(size_t(target_size) + 1));
  if (!out) return BpsFail("not enough memory for the target", nullptr);
  // The two copy positions carry over from one action to the next; copy offsets are relative to
  // them, not to pos.
  uint64_t pos = 0, src_rel = 0, dst_rel = 0;
  while (r.pos < r.end) {
    uint64_t data = r.Number();
    if (!r.ok) return BpsFail("malformed action", out);
    // The low two bits select the action and the rest is the length minus one: 13 is action 1 with
    // length 4.
    uint64_t length = (data >> 2) + 1;
    // pos never exceeds target_size, so the subtraction cannot wrap. This one test covers the
    // writes of all four actions.
    if (length > target_size - pos) return BpsFail("action writes past the target", out);
    switch (data & 3) {
      case 0:  // source read
        if (pos + length > source_length) return BpsFail("source read past the source", out);
        memcpy(out + pos, source + pos, size_t(length));
        break;
      case 1:  // target read
        if (length > r.end - r.pos) return BpsFail("target read past the patch", out);
        memcpy(out + pos, patch + r.pos, size_t(length));
        r.pos += size_t(length);
        break;
      case 2:
      case 3: {  // source copy / target copy
        uint64_t off = r.Number();
        if (!r.ok) return BpsFail("malformed copy offset", out);
        uint64_t& rel = (data & 3) == 2 ? src_rel : dst_rel;
        uint64_t mag = off >> 1;
        // The low bit is the sign: 5 moves back by 2, 4 moves forward by 2.
        if (off & 1) {
          if (mag > rel) return BpsFail("copy offset before the start", out);
          rel -= mag;
        } else {
          rel += mag;
        }
        if ((data & 3) == 2) {
          if (rel > source_length || length > source_length - rel)
            return BpsFail("source copy past the source", out);
          memcpy(out + pos, source + rel, size_t(length));
        } else {
          if (rel >= pos) return BpsFail("target copy reads unwritten bytes", out);
          // Bytes are copied singly, in ascending order, because the source may run into bytes
          // this same action writes: with rel at pos - 1 the last byte is repeated length times.
          // memcpy does not allow such overlap.
          for (uint64_t i = 0; i < length; i++) out[pos + i] = out[rel + i];  // may overlap
        }
        rel += length;
        break;
      }
    }
    pos += length;
  }
  if (pos != target_size) return BpsFail("target size not reached", out);
  if (crc32_compute(out, size_t(target_size)) != Le32(footer + 4))
    return BpsFail("target checksum does not match", out);
  if (out_size) *out_size = size_t(target_size);
  return out;
}

// ---------------------------------------------------------------- atomic file replacement

bool WriteFileAtomically(const char* path, const void* data, size_t size) {
  return WriteFileAtomicallyWith(path, data, size, nullptr);
}

// On failure errno is put back from saved where the cleanup may have changed it. The before_rename
// hook should set errno before it returns false, as that value is what the caller sees.
bool WriteFileAtomicallyWith(const char* path, const void* data, size_t size, AtomicWriteOptions* options) {
  AtomicWriteOptions defaults;
  AtomicWriteOptions& o = options ? *options : defaults;
  // Cleared first so that one options object can serve several writes.
  o.failed_step = AtomicStep::kNone;
  if (!path || !*path) {
    o.failed_step = AtomicStep::kCreate;
    errno = EINVAL;
    return false;
  }
  // Next to the target, so the rename stays within one folder.
  const std::string tmp = std::string(path) + ".tmp";
  // A stale temporary name may be a symlink or a second name of a file
  // elsewhere: it is unlinked, and the new file is made with O_EXCL, so
  // nothing planted there is ever written through.
  unlink(tmp.c_str());
  const int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    o.failed_step = AtomicStep::kCreate;
    return false;
  }
  const char* p = static_cast<const char*>(data);
  size_t left = size;
  bool ok = true;
  while (left && ok) {
    const ssize_t n = write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of zero bytes sets no errno, so one is supplied.
      if (n == 0) errno = EIO;
      ok = false;
    } else {
      p += n;
      left -= size_t(n);
    }
  }
  // The contents must be on disk before the rename, or a crash could leave the new name on an
  // incomplete file.
  if (ok && fsync(fd) != 0) ok = false;
  int saved = errno;
  // A close error counts only if nothing failed earlier, so the first error is the one reported.
  if (close(fd) != 0 && ok) ok = false, saved = errno;
  if (!ok) o.failed_step = AtomicStep::kWrite;
  if (ok && o.before_rename && !o.before_rename(o.context)) {
    ok = false;
    saved = errno;
    o.failed_step = AtomicStep::kPrepare;
  }
  if (ok) {
    int (*rename_fn)(const char*, const char*) = o.rename ? o.rename : ::rename;
    if (rename_fn(tmp.c_str(), path) != 0) {
      saved = errno;
      bool renamed = false;
      if (o.replace_on_failed_rename) {
        // The result is ignored because the second rename decides the outcome.
        remove(path);
        renamed = rename_fn(tmp.c_str(), path) == 0;
        if (!renamed) saved = errno;
      }
      if (!renamed) {
        o.failed_step = AtomicStep::kRename;
        // The old file is gone when the retry was allowed: the temporary
        // file then holds the only copy and stays.
        if (!o.replace_on_failed_rename) unlink(tmp.c_str());
        errno = saved;
        return false;
      }
    }
  }
  if (!ok) {
    unlink(tmp.c_str());
    errno = saved;
    return false;
  }
  // The rename itself reaches the disk with the folder.
  std::string dir(path);
  // Gives "." for "a.ini", "/" for "/a.ini" and "/x" for "/x/a.ini".
  const size_t slash = dir.rfind('/');
  dir = slash == std::string::npos ? "." : slash == 0 ? "/" : dir.substr(0, slash);
  const int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The file is already replaced by now, so failing to open or sync the folder does not change the
  // result.
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  return true;
}
