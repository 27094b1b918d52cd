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
#include <cstdio>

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
// Opens a user's file for reading ("rb") without ever blocking: the file is
// opened non-blocking and refused unless it is a regular file, so a FIFO or
// a device at the path cannot hang the caller. Null when it does not open
// (errno from open) or is not a regular file ("<path> is not a regular file"
// on stderr; errno EISDIR for a folder, else EINVAL).
FILE* OpenRegularFile(const char* path);
// Opens a file the program writes without following a link at its name and
// without ever blocking. `mode` as for fopen: "w"/"wb" empty the file (or
// create it), "w+"/"w+b" also read, "a"/"ab" append, "r+"/"r+b" update a file
// that exists. Refused, with the file left as it is and a message on stderr:
// a symbolic link at the name ("<path> is a symbolic link: not written
// through", errno ELOOP), a name with other hard links ("<path> has other
// names: not written through", errno EMLINK), a folder (errno EISDIR, no
// message of its own), and anything else but a regular file, such as a FIFO
// or a device ("<path> is not a regular file", errno EINVAL). Whole files
// that are made in memory go through WriteFileAtomically instead.
FILE* OpenFileForWriting(const char* path, const char* mode);
// Whole file plus one zero byte; null (with a message on stderr) when the file
// cannot be opened, is not a regular file (a folder, a FIFO, a device),
// cannot be read whole, or is too large.
uint8_t* ReadWholeFile(const char* path, size_t* out_length);
// The file's first line, without its line end, cut to size - 1 bytes: true
// when that line has text. `out` is "" when the file does not open or is not
// a regular file.
bool ReadFirstLine(const char* path, char* out, size_t size);
// Replaces `path` with these bytes so that any reader, and the disk after a
// crash or a full disk, holds the old file or the new one whole, never a
// part: written to "<path>.tmp" (a stale one is removed first, never written
// through: the new one is created with O_EXCL, so a planted symlink or hard
// link is never followed), synced, renamed over `path`, and the folder
// synced. False when a step fails; `path` is then untouched, the temporary
// file is gone and errno says why.
bool WriteFileAtomically(const char* path, const void* data, size_t size);

// The steps of WriteFileAtomically, for the writers that need one of them
// changed. Every writer of a temporary file goes through here.
enum class AtomicStep { kNone, kCreate, kWrite, kPrepare, kRename };
struct AtomicWriteOptions {
  // Runs once the temporary file is whole and synced, just before the
  // rename; false stops the write there (nothing renamed, the temporary file
  // removed, failed_step kPrepare).
  bool (*before_rename)(void* context) = nullptr;
  void* context = nullptr;
  // The rename (null: rename(2)); it sets errno on failure.
  int (*rename)(const char* from, const char* to) = nullptr;
  // When the rename fails: delete `path` and rename once more. When that
  // fails too the temporary file is kept, as it then holds the only copy of
  // the new bytes.
  bool replace_on_failed_rename = false;
  // Out: the step that failed (kNone after a success).
  AtomicStep failed_step = AtomicStep::kNone;
};
bool WriteFileAtomicallyWith(const char* path, const void* data, size_t size, AtomicWriteOptions* options);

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
