// From a rendered frame to the window.
//
// The PPU renders into one host pixel buffer, `frame.my_pixels` (32-bit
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
//
// Presentation is the loop's last step: every entry works on the host state
// (or its `frame` part) it is given and calls neither commands nor input.
// Only the exported frame functions at the end, which the game and the
// runtime call from outside the loop, reach the state through `g_host`.
//
// The restore epilogue runs after every snapshot load, reset and overlay
// close: the descriptor's `on_state_restored` hook, a frame-blend reset and a
// pacing-clock reset request, so the next frame is due at once and no
// backlog is replayed.
#pragma once
#include <SDL3/SDL_video.h>

#include <cstdint>

#include "host/host_state.h"

void PreparePpuFrame(HostState& host);
void DrawPpuFrameWithPerf(HostState& host);
void PresentFrozenWithOverlay(HostState& host);
// The on-screen display over a picture of width x height whose pixels are
// 1/divisor of the display's image pixels: its messages wrap to the picture's
// width; its top edge at `top` (negative: the margin).
void ComposeOsd(uint32_t* dst, int pitch, int width, int height, int divisor, int top = -1);
// Run-ahead's capture callback: context is the HostState.
void RunaheadCapture(void* host, int phase);
// The restore epilogue (after snapshot loads, resets and overlay closes).
void HostRestoreEpilogue(HostState& host);
// P6 picture of the pixels (0x00RRGGBB); announce leaves a breadcrumb.
bool WritePpm(const char* path, const uint32_t* pixels, int pitch, int width, int height, uint32_t frame,
              bool announce);
void FrameBlendConfigure(HostFrame& frame);
void FrameBlendDestroy(HostFrame& frame);
// The restore epilogue's part: the blender forgets the previous frame.
void FrameBlendResetForRestore(HostFrame& frame);
void ChangeWindowScale(HostState& host, int step);
SDL_HitTestResult HitTestCallback(SDL_Window* window, const SDL_Point* point, void* data);
// Flips bit 0 of `frame.ppu_render_flags` (the ToggleRenderer command).
void HostToggleRenderer(HostState& host);
// Unscaled window size for the current frame width.
void HostUnscaledWindowSize(const HostState& host, int* width, int* height);
// A window about to open larger than the display that will show it (or,
// when SDL cannot tell its size, than `kWindowSideMax` a side) is made to
// fit, side by side, with a message on stderr; true when it was changed.
inline constexpr int kWindowSideMax = 16384;
bool HostFitWindowToDisplay(int* width, int* height);

// Presentation captures (SCREENSHOT, SCREENSHOT_DIR, PRESENT_LOG): read at the
// first presentation; closes the log at shutdown.
void HostPresentCapturesClose();

int velkor_desktop_frame_width();
int velkor_desktop_frame_height();
void velkor_desktop_set_widescreen(int on);
void RtlDrawPpuFrame(void* destination, int pitch);
