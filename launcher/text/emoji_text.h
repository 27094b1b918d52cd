// Emoji in launcher text: every emoji sequence in text the launcher shows
// becomes one private-use character (U+F0000 + sprite index) whose glyph in
// the font atlas is a colour picture of the sequence.
//
// `emoji_display` substitutes and renders new sprites on first use,
// `emoji_restore` gives the sequences back (before text leaves the launcher),
// `emoji_input_callback` keeps an ImGui text field substituted while the user
// types. The font set-up places the sprites into the atlas, sets
// `g_emoji_px` and clears `g_emoji_atlas_dirty`. Launcher thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct ImGuiInputTextCallbackData;

struct EmojiSprite {
  std::string key;  // the sequence's UTF-8 bytes
  uint32_t codepoint;
  int width;
  int height;
  std::vector<unsigned char> rgba;  // straight alpha
  bool rendered;
  int glyph_id;  // -1: no atlas glyph yet
};

constexpr size_t kEmojiMaxSprites = 1024;
constexpr uint64_t kEmojiMaxSpriteBytes = 8388607;  // 8 MiB less one byte
constexpr uint32_t kEmojiFirstCodepoint = 0xF0000;

extern std::vector<EmojiSprite> g_emoji_sprites;
extern std::unordered_map<std::string, size_t> g_emoji_lookup;
extern int g_emoji_px;  // sprite height; 0 until the fonts are built (no substitution)
extern uint64_t g_emoji_sprite_bytes;
extern bool g_emoji_atlas_dirty;

// The substituted form of `in`, NUL-terminated, at most out_size - 1 bytes.
void emoji_display(const char* in, char* out, size_t out_size);
// The sequences back in place of their private characters; out holds 1024.
void emoji_restore(const char* in, char* out);
// Renders a sprite's sequence at `g_emoji_px` into its pixels; on success
// marks it rendered and returns the pixel bytes, else 0 (left not rendered).
size_t emoji_render_sprite(EmojiSprite& sprite);
// ImGui input-text callback acting on the edit event; returns 0.
int emoji_input_callback(ImGuiInputTextCallbackData* data);
