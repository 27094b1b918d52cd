// Text, file and patch utilities.
//
// The text scanners work destructively on a mutable buffer: they write
// terminating zeros into it and advance a cursor (a pointer into the buffer
// that becomes null when the input is used up). The host's config.ini and
// shader preset readers are built on them.
//
// Allocated results (ReadWholeFile, ReplaceFilenameWithNewPath, ApplyBps,
// StrSet) are malloc'd and released with free().
#pragma once
#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------- scanners
char* NextDelim(char** cursor, int ch);
char* NextLineStripComments(char** cursor);
char* NextPossiblyQuotedString(char** cursor);
char* SplitKeyValue(char* line);
const char* SkipPrefix(const char* text, const char* prefix);
int StringEqualsNoCase(const char* a, const char* b);
const char* StringStartsWithNoCase(const char* text, const char* prefix);
// 1 on success (value stored through out); with out null the value itself;
// 0 for a word that is not a boolean.
int ParseBool(const char* text, bool* out);

// ---------------------------------------------------------------- strings and files
void StrSet(char** field, const char* text);
char* ReplaceFilenameWithNewPath(const char* path, const char* name);
// Whole file plus one zero byte; null (with a message on stderr) when the file
// cannot be opened, is a directory, cannot be read whole, or is too large.
uint8_t* ReadWholeFile(const char* path, size_t* out_length);
// The file's first line, without its line end, cut to size - 1 bytes: true
// when that line has text. `out` is "" when the file does not open.
bool ReadFirstLine(const char* path, char* out, size_t size);
// Replaces `path` with these bytes so that any reader, and the disk after a
// crash or a full disk, holds the old file or the new one whole, never a
// part: written to "<path>.tmp" (a stale one is removed first, never written
// through), synced, renamed over `path`, and the folder synced. False when a
// step fails; `path` is then untouched, the temporary file is gone and errno
// says why.
bool WriteFileAtomically(const char* path, const void* data, size_t size);

// ---------------------------------------------------------------- byte arrays
struct ByteArray {
  uint8_t* data;
  uint64_t size;
  uint64_t capacity;
};
void ByteArray_Resize(ByteArray* array, uint64_t size);
void ByteArray_AppendData(ByteArray* array, const void* data, uint64_t length);
void ByteArray_AppendByte(ByteArray* array, uint8_t value);
void ByteArray_Destroy(ByteArray* array);

// ---------------------------------------------------------------- packed blobs
struct MemBlk {
  const uint8_t* ptr;
  size_t size;
};
MemBlk FindIndexInMemblk(const uint8_t* blob, size_t size, size_t index);
const uint8_t* FindAddrInMemblk(const uint8_t* blob, size_t size, uint32_t address24);

// ---------------------------------------------------------------- BPS patches
// Applies a BPS patch; null (with a message) for any patch that is malformed,
// does not belong to this source, or would read or write out of bounds.
uint8_t* ApplyBps(const uint8_t* source, size_t source_length, const uint8_t* patch,
                  size_t patch_length, size_t* out_size);
