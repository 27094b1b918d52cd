// The files of the per-console binding stores (pad profiles, PlayStation
// keys, N64 input.cfg): read whole, split into lines, and put in place whole
// through base's atomic writer, so a failed or interrupted save leaves the
// old file as it was.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// The writer of whole files (WriteFileAtomically; tests swap it to force a
// failure). Null restores the default; returns the previous writer.
typedef bool (*BindFileWriter)(const char* path, const void* data, size_t size);
BindFileWriter bind_files_set_writer(BindFileWriter writer);

// The whole file in `text`: true when it is a regular file that could be
// read. False (text empty) when it is missing or unreadable.
bool bind_file_read(const char* path, std::string* text);

// Replaces the file with `text` through the writer. A path that exists but
// cannot be read (not a regular file, no permission) is left alone, as the
// file may hold more than the store knows. Every failure prints one
// "[launcher] " line and returns false.
bool bind_file_replace(const char* path, const std::string& text);

// The lines of the text, split at "\n" (the empty piece after a final "\n"
// is no line), bytes kept as they are.
std::vector<std::string> bind_file_lines(const char* text, size_t size);

// A line as the stores' readers see it: its text up to the first zero byte,
// at most `max_length` bytes.
std::string bind_file_line_cut(const std::string& line, size_t max_length);
