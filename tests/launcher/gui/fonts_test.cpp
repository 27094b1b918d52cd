// Asset paths, folder URLs, and the font atlas and style built for a scale in
// a headless Dear ImGui context.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "launcher/text/emoji_text.h"
#include "launcher/gui/fonts.h"
#include "launcher/gui/theme.h"

namespace fs = std::filesystem;

namespace {

// Slashes are made uniform because asset() returns forward slashes, and the expected paths are
// built from this string.
std::string base_dir() {
  std::string d = SDL_GetBasePath();
  for (char& c : d)
    if (c == '\\') c = '/';
  return d;
}

TEST(Assets, ResolveAgainstTheExecutableFolder) {
  std::string dir = base_dir();
  ASSERT_FALSE(dir.empty());
  // The folder may or may not end in a slash; adding one blindly would put two in the expected
  // path.
  const std::string sep = dir.back() == '/' ? "" : "/";
  EXPECT_EQ(asset("assets/img/x.png"), dir + sep + "assets/img/x.png");
  EXPECT_EQ(asset("assets\\fonts\\a.ttf"), dir + sep + "assets/fonts/a.ttf");
  EXPECT_EQ(asset("/opt/x.png"), "/opt/x.png");
  EXPECT_EQ(asset("C:\\Games\\x.png"), "C:/Games/x.png");
  EXPECT_EQ(asset("c:/x"), "c:/x");
  EXPECT_EQ(asset("C:x"), dir + sep + "C:x") << "a drive without a slash is relative";
  // With nothing to append, the folder comes back as it is, without an added separator.
  EXPECT_EQ(asset(""), dir);
  EXPECT_EQ(asset(nullptr), dir);
}

// The table covers dot segments, spaces, UTF-8 bytes and colons. A drive's colon stays, while one
// inside a name becomes %3A. A path starting with two slashes turns its first part into the URL's
// host.
TEST(Assets, FolderUrls) {
  const struct {
    const char* path;
    const char* url;
  } cases[] = {
      {"/home/a/../b/./c", "file:///home/b/c"},
      {"/home/my games", "file:///home/my%20games"},
      {"C:/Games/Save", "file:///C:/Games/Save"},
      {"//server/share", "file://server/share"},
      {"/x/\xC3\xA9", "file:///x/%C3%A9"},
      {"/a:b/c~d_e-f.g", "file:///a%3Ab/c~d_e-f.g"},
  };
  for (auto c : cases) EXPECT_EQ(launcher_directory_path_url(c.path), c.url) << c.path;

  const fs::path dir = fs::path(testing::TempDir()) / "fonts test dir";
  fs::create_directories(dir);
  std::ofstream(dir / "file.txt") << "x";
  // Both strings are reused by the calls below, so the empty checks also show that a failure
  // clears the URL left by the earlier success.
  std::string url, error;
  EXPECT_TRUE(launcher_directory_url(dir.string().c_str(), url, error)) << error;
  EXPECT_EQ(url, launcher_directory_path_url(fs::absolute(dir).string()));
  EXPECT_NE(url.find("fonts%20test%20dir"), std::string::npos);
  EXPECT_TRUE(error.empty());

  // A regular file gets the same message as a missing folder.
  EXPECT_FALSE(launcher_directory_url((dir / "file.txt").string().c_str(), url, error));
  EXPECT_EQ(error, "The selected folder does not exist.");
  EXPECT_TRUE(url.empty());
  EXPECT_FALSE(launcher_directory_url((dir / "missing").string().c_str(), url, error));
  EXPECT_EQ(error, "The selected folder does not exist.");
  EXPECT_FALSE(launcher_directory_url("", url, error));
  EXPECT_EQ(error, "No folder selected.");
  EXPECT_FALSE(launcher_directory_url(nullptr, url, error));
  EXPECT_EQ(error, "No folder selected.");
  fs::remove_all(dir);
}

struct Headless {
  // Initialised before the constructor body runs, so GetIO() there already has a current context.
  ImGuiContext* ctx = ImGui::CreateContext();
  Headless() {
    // Stops Dear ImGui from reading or writing its settings file in the working folder.
    ImGui::GetIO().IniFilename = nullptr;
    // Declares a renderer that manages textures on demand, so NewFrame() works without a real
    // backend having built the atlas first.
    ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
  }
  ~Headless() { ImGui::DestroyContext(ctx); }
};

TEST(Fonts, MissingFilesFallBackAndStyleFollowsTheTheme) {
  Headless im;
  LauncherTheme t = launcher_theme_by_name("psx");
  // Zero and negative scales fall back to a density of 1. All three passes share one context, so
  // the fixed counts of fonts and sources show that each call rebuilds the atlas instead of adding
  // to it.
  for (float scale : {0.0f, -1.0f, 2.0f}) {
    apply_scale(t, scale, "/no/such/base.ttf", "/no/jp.ttf", "", nullptr);
    EXPECT_EQ(launcher_font_density(), scale > 0 ? scale : 1.0f);
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    ASSERT_EQ(atlas->Fonts.Size, 1);
    ASSERT_EQ(atlas->Sources.Size, 2) << "the built-in font and the emoji sprites, nothing else merged";
    EXPECT_EQ(atlas->Sources[0].RasterizerDensity, launcher_font_density());
    EXPECT_EQ(ImGui::GetIO().FontDefault, atlas->Fonts[0]);
  }
  // The last pass ran at scale 2, yet the sizes below equal the theme's own values: the scale goes
  // into the font density, not into the style.
  const ImGuiStyle& s = ImGui::GetStyle();
  EXPECT_EQ(s.Colors[ImGuiCol_WindowBg].x, t.bg.r);
  EXPECT_EQ(s.Colors[ImGuiCol_NavCursor].y, t.focus.g);
  EXPECT_EQ(s.Colors[ImGuiCol_TextDisabled].z, t.text_dim.b);
  EXPECT_EQ(s.WindowRounding, t.radius_l);
  EXPECT_EQ(s.FramePadding.x, t.space_m);
  EXPECT_EQ(s.WindowPadding.y, t.space_l);
  // A slot the theme does not name keeps the dark set's value.
  ImGuiStyle dark;
  ImGui::StyleColorsDark(&dark);
  EXPECT_EQ(s.Colors[ImGuiCol_PlotLines].x, dark.Colors[ImGuiCol_PlotLines].x);
}

TEST(Fonts, InstalledFontsAreLoadedAndMerged) {
  const std::string base = asset("assets/fonts/LatoLatin-Regular.ttf");
  const std::string symbols = asset("assets/fonts/NotoSansSymbols2-Regular.ttf");
  if (!fs::exists(base) || !fs::exists(symbols))
    GTEST_SKIP() << "fonts-lato or fonts-noto-core not installed: no fonts copied beside the test";
  Headless im;
  apply_scale(launcher_theme_by_name("snes"), 1.5f, base.c_str(), nullptr, symbols.c_str(), nullptr);
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  // Base font, symbols and sprites; the null path adds no source.
  ASSERT_EQ(atlas->Sources.Size, 3);
  // Merging puts the symbols into the base font rather than into a second one.
  EXPECT_TRUE(atlas->Sources[1].MergeMode);
  EXPECT_TRUE(atlas->Sources[1].PixelSnapH);
}

TEST(Fonts, SpritesServedAsGlyphsAndRenderedOncePerSize) {
  Headless im;
  LauncherTheme t = launcher_theme_by_name("snes");
  // Rounded to the nearest pixel: a font size of 18 gives 18. It must match the size apply_scale()
  // works out, or the sprite would be rendered again.
  const int px = int(t.font_size + 0.5f);
  // A sprite already rendered at this size: building again must keep its
  // pixels (no re-render) and serve it as a coloured glyph.
  g_emoji_sprites.clear();
  g_emoji_sprites.push_back(
      EmojiSprite{"\xF0\x9F\x98\x80", kEmojiFirstCodepoint, 4, 2, std::vector<unsigned char>(4 * 2 * 4, 7), true, -1});
  g_emoji_px = px;
  // The sprite list, its pixel size and this flag are globals. The flag asks for a new atlas, and
  // apply_scale() clears it once that is built.
  g_emoji_atlas_dirty = true;
  apply_scale(t, 1.0f, nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(g_emoji_atlas_dirty);
  ASSERT_TRUE(g_emoji_sprites[0].rendered);
  // The filler value 7 acts as a marker: a new rendering would have replaced it.
  EXPECT_EQ(g_emoji_sprites[0].rgba, std::vector<unsigned char>(4 * 2 * 4, 7)) << "re-rendered at the same size";
  EXPECT_EQ(g_emoji_sprites[0].glyph_id, int(kEmojiFirstCodepoint));

  // A frame needs a display size, and the baked font is looked up inside the frame.
  ImGui::GetIO().DisplaySize = ImVec2(100, 100);
  ImGui::NewFrame();
  const ImFontGlyph* g = ImGui::GetFontBaked()->FindGlyphNoFallback(ImWchar(kEmojiFirstCodepoint));
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(g->Colored);
  // The advance is the sprite's width of 4 plus 1. Its height of 2 is centred in the line: (18 -
  // 2) / 2 puts the top at 8.
  EXPECT_FLOAT_EQ(g->AdvanceX, 5.0f);
  EXPECT_FLOAT_EQ(g->Y0, (t.font_size - 2.0f) / 2.0f);
  // The lookup without fallback returns null for a codepoint that has no sprite, instead of a
  // substitute glyph.
  EXPECT_EQ(ImGui::GetFontBaked()->FindGlyphNoFallback(ImWchar(kEmojiFirstCodepoint + 1)), nullptr);
  ImGui::EndFrame();

  // A new size renders the sprites again (kept only where the renderer
  // succeeds; without a colour-emoji font the sprite is left not ready).
  t.font_size += 4;
  apply_scale(t, 1.0f, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(g_emoji_px, px + 4);
  EXPECT_NE(g_emoji_sprites[0].rgba, std::vector<unsigned char>(4 * 2 * 4, 7));
  // The running byte count must follow the new pixels, whether or not the renderer produced any.
  EXPECT_EQ(g_emoji_sprite_bytes, g_emoji_sprites[0].rgba.size());
  // The list outlives this test's context, so it is emptied for the tests that run after it.
  g_emoji_sprites.clear();
}

}  // namespace
