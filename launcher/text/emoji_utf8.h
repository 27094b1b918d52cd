// The UTF-8 reading every emoji routine shares: a lead byte with its full run
// of continuation bytes is one character (overlong forms accepted); any other
// byte is one U+FFFD.
#pragma once
#include <cstddef>
#include <cstdint>

// Decodes the character at `at` (< len) into *cp and returns its byte length.
size_t recomp_emoji_utf8_decode(const unsigned char* s, size_t len, size_t at, uint32_t* cp);
