// Fonts, the Dear ImGui style and the launcher's data files.
//
// The launcher lays out in logical units; `apply_scale` rebuilds the font
// atlas for the display scale (glyphs rasterised at physical size) and the
// style from the theme. Data files (images, fonts, shader presets) resolve
// against the executable's folder through `asset`. Folder URLs open a folder
// in the desktop's file manager.
#pragma once
#include <string>

struct LauncherTheme;

// Font paths may be null or empty; a base font that cannot be loaded gives
// Dear ImGui's built-in font, merged fonts that cannot be opened are left out.
void apply_scale(const LauncherTheme& theme, float scale, const char* base_font, const char* japanese_font,
                 const char* symbol_font, const char* emoji_font);
// The Dear ImGui style of a theme over the dark colour set (sizes in logical
// units).
void launcher_apply_style(const LauncherTheme& theme);
// The scale the fonts were last rasterised at (1 for a scale of 0 or below).
float launcher_font_density();

// Absolute paths as they are (backslashes turned into slashes); relative ones
// prefixed with the executable's folder.
std::string asset(const char* path);

// The "file:" URL of a path, normalised, with every byte outside
// [A-Za-z0-9-./_~] (and a drive colon) percent-encoded.
std::string launcher_directory_path_url(const std::string& path);
// True with `url` filled when `text` names an existing folder; false with
// `error` filled otherwise.
bool launcher_directory_url(const char* text, std::string& url, std::string& error);
