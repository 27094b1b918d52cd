// Text translation at run time (mods/snes_text_xlate.h): languages and their
// fallbacks, text to game bytes through the glyphs, and the frame pass over
// the ROM image, work RAM and VRAM.
//
// [SECTION] Languages and encoding
// [SECTION] Frame pass
// [SECTION] Flat interface
#include "mods/snes_text_xlate.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/mod_hooks.h"
#include "mods/text_xlate_table.h"
#include "snes/cart.h"
#include "snes/ppu.h"
#include "snes/snes.h"

namespace Velkor::xlate {

// ===========================================================================
// [SECTION] Languages and encoding
// ===========================================================================

namespace {

constexpr size_t kMaxChain = 8;
constexpr uint64_t kWramSize = 131072;
constexpr uint64_t kVramSize = 65536;

std::vector<std::string> language_chain(const State& st, const std::string& language) {
  std::vector<std::string> chain;
  std::string current = language.empty() ? st.default_language : language;
  while (!current.empty() && current != "off" && chain.size() < kMaxChain &&
         std::find(chain.begin(), chain.end(), current) == chain.end()) {
    chain.push_back(current);
    auto next = st.fallbacks.find(current);
    if (next == st.fallbacks.end()) break;
    current = next->second;
  }
  return chain;
}

bool encode_text(const State& st, const std::string& text, Bytes& out, std::string& message) {
  out.clear();
  size_t i = 0;
  while (i < text.size()) {
    const uint8_t lead = uint8_t(text[i]);
    size_t length = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 1;
    if (i + length > text.size()) length = 1;
    const std::string character = text.substr(i, length);
    i += length;
    auto glyph = std::find_if(st.glyphs.begin(), st.glyphs.end(), [&](const Glyph& g) { return g.text == character; });
    if (glyph != st.glyphs.end()) {
      out.insert(out.end(), glyph->bytes.begin(), glyph->bytes.end());
    } else if (length == 1 && lead < 0x80) {
      out.push_back(lead);
    } else {
      message = "missing glyph mapping for '" + character + "'";
      return false;
    }
  }
  return true;
}

// Encodes every patch's texts once and keeps, per patch, the forms the passes
// recognise. Only forms as long as the source can ever match a region, so the
// others are not kept. The failures are kept too: the passes store them in
// `last_error` whenever they meet the patch, as they did when encoding there.
void prepare_forms(State& st) {
  for (std::vector<Patch>* list : {&st.rom_patches, &st.ram_patches, &st.vram_patches}) {
    for (Patch& p : *list) {
      p.encoded.clear();
      p.forms.clear();
      const auto keep = [&p](const Bytes& form) {
        if (form.size() == p.source.size() && std::find(p.forms.begin(), p.forms.end(), form) == p.forms.end())
          p.forms.push_back(form);
      };
      keep(p.source);
      for (const auto& [language, bytes] : p.natives) keep(bytes);
      for (const auto& [language, text] : p.texts) {
        Patch::Encoded& e = p.encoded[language];
        st.text_encodings++;
        if (encode_text(st, text, e.bytes, e.error)) keep(e.bytes);
        else e.bytes.clear();
      }
    }
  }
  st.forms_stale = false;
  st.chosen_stale = true;
}

// Picks each patch's replacement for `language`: along the language chain,
// native bytes first, then the encoded text; a text that cannot be encoded
// leaves its message and the next language is tried.
void choose_replacements(State& st, const std::string& language) {
  const bool off = language.empty() || language == "off";
  const std::vector<std::string> chain = off ? std::vector<std::string>{} : language_chain(st, language);
  for (std::vector<Patch>* list : {&st.rom_patches, &st.ram_patches, &st.vram_patches}) {
    for (Patch& p : *list) {
      p.chosen.reset();
      p.chosen_error.clear();
      for (const std::string& l : chain) {
        if (auto native = p.natives.find(l); native != p.natives.end()) {
          p.chosen = native->second;
          break;
        }
        if (auto text = p.encoded.find(l); text != p.encoded.end()) {
          if (text->second.error.empty()) {
            p.chosen = text->second.bytes;
            break;
          }
          p.chosen_error = text->second.error;
        }
      }
    }
  }
  st.chosen_for = language;
  st.chosen_stale = false;
}

// The replacement of `p` in the language in force, or none; an encoding
// failure met on the way is stored in `last_error`.
const std::optional<Bytes>& patch_native_target(State& st, const Patch& p) {
  if (!p.chosen_error.empty()) st.last_error = p.chosen_error;
  return p.chosen;
}

// Whether the `p.source.size()` bytes at `memory` are a form the patch knows.
bool patch_matches_any_target(const Patch& p, const uint8_t* memory) {
  return std::any_of(p.forms.begin(), p.forms.end(),
                     [&](const Bytes& form) { return std::equal(form.begin(), form.end(), memory); });
}

// The language the passes use.
std::string current_language(const State& st) { return st.language.empty() ? st.default_language : st.language; }

// ===========================================================================
// [SECTION] Frame pass
// ===========================================================================

// Writes `replacement` over `memory` (length of the patch's source) when the
// memory holds a form the patch knows and differs from it.
bool apply(const Patch& p, uint8_t* memory, const Bytes& replacement) {
  if (replacement.size() != p.source.size() || replacement.empty()) return false;
  if (std::equal(replacement.begin(), replacement.end(), memory) || !patch_matches_any_target(p, memory)) return false;
  std::memcpy(memory, replacement.data(), replacement.size());
  return true;
}

void rom_pass(State& st) {
  for (const Patch& p : st.rom_patches) {
    if (!g_snes) break;
    const Cart* cart = g_snes->cart;
    if (!cart || !cart->rom || p.source.empty()) continue;
    if (uint64_t(p.address) + p.source.size() > cart->rom_size) continue;
    const std::optional<Bytes>& chosen = patch_native_target(st, p);
    if (apply(p, cart->rom + p.address, chosen ? *chosen : p.source)) st.rom_applies++;
  }
  st.rom_pending = false;
}

void ram_pass(State& st) {
  for (const Patch& p : st.ram_patches) {
    if (!g_snes) break;
    if (!g_snes->wram || p.source.empty()) continue;
    const uint64_t offset = p.address >= 0x7E0000 && p.address <= 0x7FFFFF ? (p.address & 0x1FFFF) : p.address;
    if (offset + p.source.size() > kWramSize) continue;
    const std::optional<Bytes>& chosen = patch_native_target(st, p);
    if (chosen && apply(p, g_snes->wram + offset, *chosen)) {
      if (g_snes->wram_written) written_mark_range(g_snes->wram_written, uint32_t(offset), uint32_t(p.source.size()), 9);
      st.ram_applies++;
    }
  }
}

uint8_t vram_byte(const Ppu* ppu, uint64_t address) {
  const uint16_t word = ppu->vram[(address >> 1) & 0x7FFF];
  return uint8_t(address & 1 ? word >> 8 : word & 0xFF);
}

void vram_pass(State& st) {
  for (const Patch& p : st.vram_patches) {
    Ppu* ppu = g_ppu;
    if (!ppu) break;
    if (p.source.empty() || uint64_t(p.address) + p.source.size() > kVramSize) continue;
    const std::optional<Bytes>& chosen = patch_native_target(st, p);
    if (!chosen || chosen->size() != p.source.size()) continue;
    Bytes current;
    for (size_t i = 0; i < p.source.size(); i++) current.push_back(vram_byte(ppu, uint64_t(p.address) + i));
    if (p.guard.empty()) {
      if (!patch_matches_any_target(p, current.data())) continue;
    } else {
      if (uint64_t(p.guard_address) + p.guard.size() > kVramSize) continue;
      bool guarded = true;
      for (size_t i = 0; i < p.guard.size(); i++)
        guarded = guarded && vram_byte(ppu, uint64_t(p.guard_address) + i) == p.guard[i];
      if (!guarded) continue;
    }
    if (chosen->empty() || current == *chosen) continue;
    for (size_t i = 0; i < chosen->size(); i++) {
      const uint64_t a = uint64_t(p.address) + i;
      uint16_t& word = ppu->vram[(a >> 1) & 0x7FFF];
      word = a & 1 ? uint16_t((word & 0x00FF) | ((*chosen)[i] << 8)) : uint16_t((word & 0xFF00) | (*chosen)[i]);
      written_mark(&ppu->vram_written, uint32_t(a >> 1) & 0x7FFF, 7);
    }
    st.vram_applies++;
  }
  st.vram_dirty = false;
}

std::string json_escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default:
        if (uint8_t(c) < 0x20) {
          // Other control bytes would leave the report invalid JSON.
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(uint8_t(c)));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out;
}

// Like a bounded formatted print: cut to size - 1 and terminated; the full
// length is returned.
int bounded_out(char* buffer, int size, const std::string& text) {
  const size_t n = std::min(text.size(), size_t(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return int(text.size());
}

}  // namespace

}  // namespace Velkor::xlate

using Velkor::xlate::state;

extern "C" {

// ===========================================================================
// [SECTION] Flat interface
// ===========================================================================

bool snes_text_xlate_init_c(const char* path, const char* language) {
  Velkor::xlate::State& st = state();
  st = Velkor::xlate::State{};
  if (!path || !*path) {
    st.last_error = "missing translation table path";
    return false;
  }
  st.table_path = path;
  st.language = language && *language ? language : "off";
  if (!Velkor::xlate::parse_table(st, st.table_path, st.last_error)) return false;
  Velkor::xlate::prepare_forms(st);
  st.active = true;
  st.vram_dirty = true;
  // The PPU's VRAM stores reach the translation through the hook table.
  ModHooks hooks = g_mod_hooks;
  hooks.on_vram_write = snes_text_xlate_on_vram_write_c;
  mod_hooks_install(hooks);
  return true;
}

void snes_text_xlate_shutdown_c(void) { state() = Velkor::xlate::State{}; }

void snes_text_xlate_set_language_c(const char* language) {
  Velkor::xlate::State& st = state();
  st.language = language && *language ? language : "off";
  st.rom_pending = true;
  st.vram_dirty = true;
}

void snes_text_xlate_identity_c(char* buffer, int capacity) {
  if (!buffer || capacity < 1) return;
  const Velkor::xlate::State& st = state();
  Velkor::xlate::bounded_out(buffer, capacity, st.active && !st.language.empty() ? st.language : "off");
}

void snes_text_xlate_on_vram_write_c(uint16_t) {
  Velkor::xlate::State& st = state();
  if (st.active) st.vram_dirty = true;
}

void snes_text_xlate_on_frame_c(void) {
  Velkor::xlate::State& st = state();
  if (!st.active) return;
  if (st.forms_stale) Velkor::xlate::prepare_forms(st);
  if (const std::string language = Velkor::xlate::current_language(st); st.chosen_stale || st.chosen_for != language)
    Velkor::xlate::choose_replacements(st, language);
  if (st.rom_pending) Velkor::xlate::rom_pass(st);
  Velkor::xlate::ram_pass(st);
  if (st.vram_dirty) Velkor::xlate::vram_pass(st);
}

const char* snes_text_xlate_last_error_c(void) { return state().last_error.c_str(); }

int snes_text_xlate_debug_json_c(const char* command, char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  if (command && std::strcmp(command, "stats") != 0)
    return Velkor::xlate::bounded_out(buffer, size, "{\"ok\":false,\"error\":\"unsupported xlate command\"}");
  const Velkor::xlate::State& st = state();
  const std::vector<std::string> chain = Velkor::xlate::language_chain(st, st.language);
  const std::string effective =
      !chain.empty() ? chain.back() : !st.language.empty() ? st.language : st.default_language;
  using Velkor::xlate::json_escape;
  const std::string text =
      "{\"ok\":true,\"language\":\"" + json_escape(st.language) + "\",\"effective_language\":\"" +
      json_escape(effective) + "\",\"table\":\"" + json_escape(st.table_path) +
      "\",\"rom_patches\":" + std::to_string(st.rom_patches.size()) +
      ",\"ram_patches\":" + std::to_string(st.ram_patches.size()) +
      ",\"vram_patches\":" + std::to_string(st.vram_patches.size()) +
      ",\"glyphs\":" + std::to_string(st.glyphs.size()) +
      ",\"language_fallbacks\":" + std::to_string(st.fallbacks.size()) +
      ",\"rom_applies\":" + std::to_string(st.rom_applies) + ",\"ram_applies\":" + std::to_string(st.ram_applies) +
      ",\"vram_applies\":" + std::to_string(st.vram_applies) + "}";
  return Velkor::xlate::bounded_out(buffer, size, text);
}

}  // extern "C"
