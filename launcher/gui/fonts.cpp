// [SECTION] Glyph ranges
// [SECTION] Style
// [SECTION] Font atlas
// [SECTION] Asset paths and folder URLs
#include "launcher/gui/fonts.h"
#include "launcher/model/files.h"

#include <SDL3/SDL.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "launcher/text/emoji_text.h"
#include "launcher/gui/theme.h"
#include "launcher/text/recomp_emoji.h"

//-----------------------------------------------------------------------------
// [SECTION] Glyph ranges
//-----------------------------------------------------------------------------

namespace {

const ImWchar kBaseRanges[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0};
const ImWchar kSymbolRanges[] = {0x2000, 0x206F, 0x2190, 0x21FF, 0x2300, 0x23FF, 0x2460, 0x24FF, 0x25A0, 0x25FF,
                                 0x2600, 0x26FF, 0x2700, 0x27BF, 0x2B00, 0x2BFF, 0};
const ImWchar kEmojiRanges[] = {0x1F300, 0x1F5FF, 0x1F600, 0x1F64F, 0x1F680, 0x1F6FF, 0x1F900, 0x1F9FF, 0};

// What the font atlas was last built for: the display's density, the theme's
// text size (the emoji glyphs are sized against it), and whether the emoji
// back end has been named in the log yet.
struct FontState {
  float density = 1.0f;
  float font_size = 18.0f;
  bool backend_logged = false;
} g_fonts;

ImVec4 col(const LauncherColor& c) { return ImVec4(c.r, c.g, c.b, c.a); }


}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Style
//-----------------------------------------------------------------------------

void launcher_apply_style(const LauncherTheme& t) {
  ImGuiStyle style;
  ImGui::StyleColorsDark(&style);
  style.WindowPadding = ImVec2(t.space_l, t.space_l);
  style.WindowRounding = t.radius_l;
  style.ChildRounding = t.radius_l;
  style.ChildBorderSize = 1.0f;
  style.FrameBorderSize = 1.0f;
  style.FramePadding = ImVec2(t.space_m, t.space_s);
  style.ItemSpacing = ImVec2(t.space_m, t.space_s);
  style.FrameRounding = t.radius_s;
  style.GrabRounding = t.radius_s;
  ImVec4* c = style.Colors;
  c[ImGuiCol_WindowBg] = col(t.bg);
  c[ImGuiCol_ChildBg] = c[ImGuiCol_PopupBg] = c[ImGuiCol_ScrollbarBg] = col(t.surface);
  c[ImGuiCol_FrameBg] = c[ImGuiCol_Button] = col(t.control);
  c[ImGuiCol_FrameBgHovered] = c[ImGuiCol_FrameBgActive] = c[ImGuiCol_ButtonHovered] = c[ImGuiCol_Header] =
      c[ImGuiCol_HeaderHovered] = c[ImGuiCol_ScrollbarGrabHovered] = col(t.control_hover);
  c[ImGuiCol_Border] = c[ImGuiCol_Separator] = c[ImGuiCol_ScrollbarGrab] = col(t.border);
  c[ImGuiCol_CheckMark] = c[ImGuiCol_ButtonActive] = c[ImGuiCol_HeaderActive] = col(t.accent);
  c[ImGuiCol_TextLink] = col(t.accent_alt);
  c[ImGuiCol_Text] = col(t.text);
  c[ImGuiCol_TextDisabled] = col(t.text_dim);
  c[ImGuiCol_NavCursor] = col(t.focus);
  ImGui::GetStyle() = style;
}

//-----------------------------------------------------------------------------
// [SECTION] Font atlas
//-----------------------------------------------------------------------------
// Dear ImGui 1.92 builds glyphs on demand and the renderer back end uploads
// the atlas texture itself, so there is no explicit build, pixel fetch or
// font-texture re-creation here; the rasteriser density is the font config's
// `RasterizerDensity`. The fixed Japanese range table is gone in 1.92 (its
// obsolete range getters are compiled out): the Japanese font is merged
// without a range and serves whatever glyphs it has, on demand. Custom font
// glyphs (the 1.91 custom-rectangle glyphs) are a font source with a loader of
// our own that serves the emoji sprites at whatever size is baked; a sprite's
// `glyph_id` is its code point once it is served.

namespace {

// Emoji sprites as glyphs of the base font: a font source of our own that
// serves the sprites' private code points, scaled to the size being baked.
const EmojiSprite* sprite_of(ImWchar cp) {
  if (cp < ImWchar(kEmojiFirstCodepoint)) return nullptr;
  const size_t i = size_t(cp - kEmojiFirstCodepoint);
  if (i >= g_emoji_sprites.size() || !g_emoji_sprites[i].rendered) return nullptr;
  const EmojiSprite* s = &g_emoji_sprites[i];
  return s->width > 0 && s->height > 0 ? s : nullptr;
}

bool sprite_src_init(ImFontAtlas*, ImFontConfig*) { return true; }
bool sprite_contains(ImFontAtlas*, ImFontConfig*, ImWchar cp) { return sprite_of(cp) != nullptr; }

bool sprite_load_glyph(ImFontAtlas* atlas, ImFontConfig* src, ImFontBaked* baked, void*, ImWchar cp,
                       ImFontGlyph* out_glyph, float* out_advance_x) {
  const EmojiSprite* s = sprite_of(cp);
  if (!s) return false;
  const float k = g_fonts.font_size > 0 ? baked->Size / g_fonts.font_size : 1.0f;
  const float advance = float(s->width + 1) * k;
  if (out_advance_x) {
    *out_advance_x = advance;
    return true;
  }
  const float density = src->RasterizerDensity * baked->RasterizerDensity;
  const int pw = ImMax(1, int(float(s->width) * k * density + 0.5f));
  const int ph = ImMax(1, int(float(s->height) * k * density + 0.5f));
  const ImFontAtlasRectId id = ImFontAtlasPackAddRect(atlas, pw, ph);
  if (id == ImFontAtlasRectId_Invalid) return false;
  ImTextureRect* r = ImFontAtlasPackGetRect(atlas, id);
  // Nearest-neighbour resample of the sprite to the baked pixel size.
  atlas->Builder->TempBuffer.resize(pw * ph * 4);
  unsigned char* px = reinterpret_cast<unsigned char*>(atlas->Builder->TempBuffer.Data);
  for (int y = 0; y < ph; ++y)
    for (int x = 0; x < pw; ++x) {
      const int sx = ImMin(s->width - 1, x * s->width / pw), sy = ImMin(s->height - 1, y * s->height / ph);
      std::memcpy(px + (size_t(y) * pw + x) * 4, s->rgba.data() + (size_t(sy) * s->width + sx) * 4, 4);
    }
  out_glyph->Codepoint = cp;
  out_glyph->AdvanceX = advance;
  out_glyph->X0 = 0;
  out_glyph->Y0 = (g_fonts.font_size - float(s->height)) / 2.0f * k;
  out_glyph->X1 = float(s->width) * k;
  out_glyph->Y1 = out_glyph->Y0 + float(s->height) * k;
  out_glyph->Visible = true;
  out_glyph->Colored = true;
  out_glyph->PackId = id;
  ImFontAtlasBakedSetFontGlyphBitmap(atlas, baked, src, out_glyph, r, px, ImTextureFormat_RGBA32, pw * 4);
  return true;
}

const ImFontLoader& sprite_loader() {
  static const ImFontLoader loader = [] {
    ImFontLoader l;
    l.Name = "launcher emoji sprites";
    l.FontSrcInit = sprite_src_init;
    l.FontSrcContainsGlyph = sprite_contains;
    l.FontBakedLoadGlyph = sprite_load_glyph;
    return l;
  }();
  return loader;
}

// Re-renders every sprite at a new pixel height, within the pixel budget.
void render_sprites(int px) {
  g_emoji_px = px;
  g_emoji_sprite_bytes = 0;
  for (EmojiSprite& s : g_emoji_sprites) {
    s.rgba.clear();
    s.rendered = false;
    s.glyph_id = -1;
    if (g_emoji_sprite_bytes > kEmojiMaxSpriteBytes) continue;
    g_emoji_sprite_bytes += emoji_render_sprite(s);
  }
}

}  // namespace

void apply_scale(const LauncherTheme& theme, float scale, const char* base_font, const char* japanese_font,
                 const char* symbol_font, const char* emoji_font) {
  ImGuiIO& io = ImGui::GetIO();
  ImFontAtlas* atlas = io.Fonts;
  atlas->Clear();
  g_fonts.density = scale > 0.0f ? scale : 1.0f;

  ImFontConfig cfg;
  cfg.SizePixels = theme.font_size;
  cfg.RasterizerDensity = g_fonts.density;
  cfg.OversampleH = cfg.OversampleV = 2;

  ImFontConfig base = cfg;
  base.GlyphRanges = kBaseRanges;
  ImFont* font = lm_file_opens(base_font) ? atlas->AddFontFromFileTTF(base_font, theme.font_size, &base) : nullptr;
  if (!font) font = atlas->AddFontDefault(&base);

  const struct {
    const char* path;
    const ImWchar* ranges;
    bool snap;
  } merged[] = {
      {japanese_font, nullptr, false},  // every glyph the Japanese font has, loaded on demand
      {symbol_font, kSymbolRanges, true},
      {emoji_font, kEmojiRanges, true},
  };
  for (const auto& m : merged) {
    if (!lm_file_opens(m.path)) continue;
    ImFontConfig mc = cfg;
    mc.MergeMode = true;
    mc.PixelSnapH = m.snap;
    mc.GlyphRanges = m.ranges;
    atlas->AddFontFromFileTTF(m.path, theme.font_size, &mc);
  }
  g_fonts.font_size = theme.font_size;
  const int px = int(theme.font_size + 0.5f);
  if (px != g_emoji_px) render_sprites(px);
  ImFontConfig sprites = cfg;
  sprites.MergeMode = true;
  sprites.FontLoader = &sprite_loader();
  ImFormatString(sprites.Name, IM_ARRAYSIZE(sprites.Name), "emoji sprites");
  atlas->AddFont(&sprites);
  for (EmojiSprite& s : g_emoji_sprites) s.glyph_id = s.rendered ? int(s.codepoint) : -1;

  g_emoji_atlas_dirty = false;
  if (!g_fonts.backend_logged) {
    g_fonts.backend_logged = true;
    std::fprintf(stderr, "[hvk] color emoji backend: %s; flags: %s\n", recomp_emoji_backend_name(),
                 recomp_emoji_flags_available() ? "bundled sheet" : "provider");
  }
  io.FontDefault = font;
  launcher_apply_style(theme);
}

float launcher_font_density() { return g_fonts.density; }

//-----------------------------------------------------------------------------
// [SECTION] Asset paths and folder URLs
//-----------------------------------------------------------------------------

namespace {

void forward_slashes(std::string& s) {
  for (char& c : s)
    if (c == '\\') c = '/';
}

bool drive_letter(const std::string& s) {
  return s.size() >= 3 && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z')) && s[1] == ':' &&
         s[2] == '/';
}

}  // namespace

std::string asset(const char* path) {
  std::string p = path ? path : "";
  forward_slashes(p);
  if ((!p.empty() && p[0] == '/') || drive_letter(p)) return p;
  const char* base = SDL_GetBasePath();
  if (!base) return p;
  std::string dir = base;
  forward_slashes(dir);
  if (!p.empty() && (dir.empty() || dir.back() != '/')) dir += '/';
  return dir + p;
}

std::string launcher_directory_path_url(const std::string& path) {
  std::string norm = std::filesystem::path(path).lexically_normal().generic_string();
  // A network path keeps its two leading slashes (POSIX normalisation folds
  // them into one).
  if (path.size() > 2 && (path[0] == '/' || path[0] == '\\') && (path[1] == '/' || path[1] == '\\') &&
      path[2] != '/' && path[2] != '\\' && norm.rfind("//", 0) != 0)
    norm = std::string("/") + norm;
  std::string url = norm.rfind("//", 0) == 0 ? "file:" : (norm.rfind("/", 0) == 0 ? "file://" : "file:///");
  static const char kHex[] = "0123456789ABCDEF";
  for (size_t i = 0; i < norm.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(norm[i]);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '/' || c == '_' || c == '~';
    const bool drive_colon = i == 1 && c == ':' && norm.size() > 2 && norm[2] == '/';
    if (plain || drive_colon) {
      url += char(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

bool launcher_directory_url(const char* text, std::string& url, std::string& error) {
  url.clear();
  error.clear();
  if (!text || !text[0]) {
    error = "No folder selected.";
    return false;
  }
  try {
    std::error_code ec;
    const std::filesystem::path abs = std::filesystem::absolute(text, ec);
    if (ec) {
      error = ec.message();
      return false;
    }
    const std::filesystem::file_status st = std::filesystem::status(abs, ec);
    if (!ec && st.type() == std::filesystem::file_type::directory) {
      url = launcher_directory_path_url(abs.string());
      return true;
    }
    error = ec && ec != std::errc::no_such_file_or_directory ? ec.message() : "The selected folder does not exist.";
    return false;
  } catch (const std::exception& e) {
    url.clear();
    error = std::string("Invalid folder path: ") + e.what();
    return false;
  }
}
