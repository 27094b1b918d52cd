// From a rendered frame to the window.
//
// The PPU renders into one host pixel buffer, `g_my_pixels` (32-bit
// 0x00RRGGBB, up to 800 x 240), bound by `PreparePpuFrame` before the game's
// draw hook runs. `DrawPpuFrameWithPerf` then composes the presented picture
// in the output back end's surface (host/output.h): the picture, frame
// blending, a frozen copy for overlays, the on-screen display, frame dumps
// and presentation captures, and presents it. While an overlay freezes the
// guest, `PresentFrozenWithOverlay` shows the frozen picture doubled with
// the overlay's panel on top. Nothing here allocates per frame.
//
// The window part: scale steps (`ChangeWindowScale`) and the border hit
// test (a 20-pixel resize band, Ctrl-drag moves).
#pragma once
#include <SDL3/SDL_video.h>

#include <cstdint>

constexpr int kHostPixelBytes = 768000;
extern uint32_t g_my_pixels[kHostPixelBytes / 4];
extern int g_snes_width, g_snes_height;
extern int g_ws_extra;
extern uint8_t g_ws_active;
extern uint32_t g_ppu_render_flags;  // bit 0 new renderer, bit 3 no sprite limits
extern uint8_t g_new_ppu;
extern int g_current_window_scale;
extern uint32_t g_present_frame;
extern double g_present_alpha;

void PreparePpuFrame();
void DrawPpuFrameWithPerf();
void PresentFrozenWithOverlay();
void ComposeOsd(uint32_t* dst, int pitch, int width, int height, int divisor);
// Run-ahead's capture callback: context is the loop's frame counter.
void RunaheadCapture(void* frame_counter, int phase);
// P6 picture of the pixels (0x00RRGGBB); announce leaves a breadcrumb.
bool WritePpm(const char* path, const uint32_t* pixels, int pitch, int width, int height, uint32_t frame,
              bool announce);
void FrameBlendConfigure();
void FrameBlendDestroy();
// The restore epilogue's part: the blender forgets the previous frame.
void FrameBlendResetForRestore();
void ChangeWindowScale(int step);
SDL_HitTestResult HitTestCallback(SDL_Window* window, const SDL_Point* point, void* data);
// Flips bit 0 of g_ppu_render_flags (the ToggleRenderer command).
void HostToggleRenderer();
// Unscaled window size for the current frame width.
void HostUnscaledWindowSize(int* width, int* height);

// Presentation captures (SCREENSHOT, SCREENSHOT_DIR, PRESENT_LOG): read at the
// first presentation; closes the log at shutdown.
void HostPresentCapturesClose();

int velkor_desktop_frame_width();
int velkor_desktop_frame_height();
void velkor_desktop_set_widescreen(int on);
void RtlDrawPpuFrame(void* destination, int pitch);
