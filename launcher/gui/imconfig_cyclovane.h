// Our Dear ImGui build configuration.
#pragma once
#define IMGUI_USE_WCHAR32
#define IMGUI_ENABLE_FREETYPE
#define IMGUI_DISABLE_OBSOLETE_FUNCTIONS
// Item hooks for the item log (gui/item_log.h); inert until a context
// sets TestEngineHookItems.
#define IMGUI_ENABLE_TEST_ENGINE
