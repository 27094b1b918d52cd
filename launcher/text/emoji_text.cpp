// Emoji sprites in launcher text: substitution, restoration and the text
// field callback.
#include "launcher/text/emoji_text.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>

#include "launcher/text/recomp_emoji.h"
#include "launcher/text/emoji_utf8.h"

// A sprite's index here fixes both its private character and its value in `g_emoji_lookup`.
// Removing or reordering entries would make text already substituted stand for other sequences.
std::vector<EmojiSprite> g_emoji_sprites;
std::unordered_map<std::string, size_t> g_emoji_lookup;
int g_emoji_px = 0;
uint64_t g_emoji_sprite_bytes = 0;
bool g_emoji_atlas_dirty = false;

namespace {

// `emoji_restore` gets no output size and may fill this many bytes, NUL included, so each buffer
// handed to it needs at least this length.
constexpr size_t kRestoreSize = 1024;

// The sprite of a sequence, created and rendered on first sight; null when
// the limits allow no new one.
const EmojiSprite* sprite_for(const std::string& seq) {
  auto found = g_emoji_lookup.find(seq);
  if (found != g_emoji_lookup.end()) return &g_emoji_sprites[found->second];
  // Known sequences are found above even when a limit is reached. The byte total is tested before
  // rendering, so the last sprite admitted may carry it past the limit.
  if (g_emoji_sprites.size() >= kEmojiMaxSprites || g_emoji_sprite_bytes > kEmojiMaxSpriteBytes) return nullptr;
  EmojiSprite sprite{seq, kEmojiFirstCodepoint + uint32_t(g_emoji_sprites.size()), 0, 0, {}, false, -1};
  if (const size_t bytes = emoji_render_sprite(sprite)) {
    g_emoji_atlas_dirty = true;
    g_emoji_sprite_bytes += bytes;
  }
  // A sprite that failed to render is stored too, so its sequence is not rendered again at each
  // lookup. The pointer returned below holds only until the next insertion, which may move the
  // vector's contents.
  g_emoji_sprites.push_back(std::move(sprite));
  g_emoji_lookup.emplace(seq, g_emoji_sprites.size() - 1);
  return &g_emoji_sprites.back();
}

}  // namespace

void emoji_display(const char* in, char* out, size_t out_size) {
  if (!out || out_size == 0) return;
  size_t written = 0;
  out[0] = 0;
  if (!in) return;
  const size_t len = std::strlen(in);
  auto copy = [&](const char* src, size_t n) {
    // One byte stays reserved for the NUL: with `out_size` 8 and 5 bytes written, at most 2 more
    // are copied.
    n = std::min(n, out_size - 1 - written);
    std::memcpy(out + written, src, n);
    written += n;
  };
  size_t pos = 0;
  while (pos < len && written + 1 < out_size) {
    size_t start = 0, seq_len = 0;
    if (!recomp_emoji_scan(in, len, pos, &start, &seq_len)) {
      copy(in + pos, len - pos);
      break;
    }
    copy(in + pos, start - pos);
    if (written + 1 >= out_size) break;
    pos = start + seq_len;
    const EmojiSprite* sprite = g_emoji_px > 0 ? sprite_for(std::string(in + start, seq_len)) : nullptr;
    if (!sprite || !sprite->rendered) {
      copy(in + start, seq_len);
      continue;
    }
    // The private character goes in whole or not at all; it needs four bytes plus the NUL.
    if (written + 4 >= out_size) break;
    const uint32_t cp = sprite->codepoint;
    // Four-byte UTF-8 by hand: U+F0000 becomes F3 B0 80 80.
    out[written++] = char(0xF0 | cp >> 18);
    out[written++] = char(0x80 | (cp >> 12 & 0x3F));
    out[written++] = char(0x80 | (cp >> 6 & 0x3F));
    out[written++] = char(0x80 | (cp & 0x3F));
  }
  out[written] = 0;
}

void emoji_restore(const char* in, char* out) {
  if (!out) return;
  size_t written = 0;
  const auto* s = reinterpret_cast<const unsigned char*>(in ? in : "");
  const size_t len = std::strlen(reinterpret_cast<const char*>(s));
  for (size_t at = 0; at < len;) {
    uint32_t cp = 0;
    const size_t n = recomp_emoji_utf8_decode(s, len, at, &cp);
    const char* piece = reinterpret_cast<const char*>(s + at);
    size_t piece_len = n;
    if (n == 4) {
      // U+F0002 stands for sprite 2. A private character beyond the sprite list is copied
      // unchanged.
      if (cp >= kEmojiFirstCodepoint && cp - kEmojiFirstCodepoint < g_emoji_sprites.size()) {
        const std::string& key = g_emoji_sprites[cp - kEmojiFirstCodepoint].key;
        piece = key.data();
        piece_len = key.size();
      }
    }
    // Ends the output before a piece that does not fit, so a restored sequence is not cut in half.
    if (written + piece_len > kRestoreSize - 1) break;
    std::memcpy(out + written, piece, piece_len);
    written += piece_len;
    at += n;
  }
  out[written] = 0;
}

int emoji_input_callback(ImGuiInputTextCallbackData* data) {
  if (!data || data->EventFlag != ImGuiInputTextFlags_CallbackEdit || !data->Buf) return 0;
  char restored[kRestoreSize], shown[kRestoreSize];
  // Going back to sequences first lets a newly typed character join one already substituted, such
  // as a skin tone typed after an emoji.
  emoji_restore(data->Buf, restored);
  emoji_display(restored, shown, sizeof shown);
  const size_t shown_len = std::strlen(shown);
  // Text that needs no change is not marked dirty, and a result too long for the field's buffer
  // leaves the text as typed.
  if (std::strcmp(shown, data->Buf) == 0 || shown_len >= size_t(data->BufSize)) return 0;

  // The cursor goes where the text before it ends once substituted.
  const int cursor = std::clamp(data->CursorPos, 0, data->BufTextLen);
  char before[kRestoreSize], before_restored[kRestoreSize], before_shown[kRestoreSize];
  const size_t before_len = std::min<size_t>(size_t(cursor), sizeof before - 1);
  std::memcpy(before, data->Buf, before_len);
  before[before_len] = 0;
  emoji_restore(before, before_restored);
  emoji_display(before_restored, before_shown, sizeof before_shown);
  const int new_cursor = int(std::strlen(before_shown));

  // Written in place (it fits the buffer): the field picks it up as dirty.
  std::memcpy(data->Buf, shown, shown_len + 1);
  data->BufTextLen = int(shown_len);
  data->BufDirty = true;
  data->CursorPos = data->SelectionStart = data->SelectionEnd = new_cursor;
  return 0;
}

size_t emoji_render_sprite(EmojiSprite& sprite) {
  RecompEmojiBitmap bitmap{};
  if (!recomp_emoji_render(sprite.key.data(), sprite.key.size(), g_emoji_px, &bitmap)) return 0;
  const size_t bytes = size_t(bitmap.width) * size_t(bitmap.height) * 4;
  sprite.width = bitmap.width;
  sprite.height = bitmap.height;
  // The pixels are copied because the bitmap is freed below while the sprite lives on.
  sprite.rgba.assign(bitmap.pixels, bitmap.pixels + bytes);
  sprite.rendered = true;
  recomp_emoji_free(&bitmap);
  return bytes;
}
