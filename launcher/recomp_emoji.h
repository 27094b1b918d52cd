// Emoji in launcher text: finding emoji sequences in UTF-8 and rendering one
// sequence into a colour bitmap.
//
// Everything revolves around the sequence: `recomp_emoji_scan` walks UTF-8
// text and reports the byte range of the next emoji sequence (keycaps, flag
// pairs, emoji with presentation selector, skin tone and tag run, joined by
// U+200D). Free functions with process-wide state, for the launcher's thread
// only; every function accepts null pointers and then returns 0.
#pragma once
#include <cstddef>
#include <cstdint>

// Finds the next emoji sequence at or after byte offset `from`. Returns 1 with
// its byte offset and length, 0 when there is none.
int recomp_emoji_scan(const char* text, size_t length, size_t from, size_t* out_start, size_t* out_length);

// 1 and the two upper-case letters when the sequence is exactly one pair of
// regional indicators (8 bytes).
int recomp_emoji_flags_code(const char* seq, size_t length, char* first, char* second);
