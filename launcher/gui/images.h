// The launcher's images and the gamepads of the last poll: loaded and
// polled by the front-end loop (shell/loop.h), read by the pages and panels.
#pragma once

#include "launcher/platform/launcher_input.h"
#include "launcher/platform/platform.h"

// The launcher's images (zero when not loaded), read by the pages.
extern LauncherTexture g_boxart, g_pad, g_pad_analog, g_pad_digital, g_brand, g_wordmark;
extern LauncherTexture g_verdict_ok, g_verdict_warn, g_verdict_bad, g_verdict_none, g_memcard, g_tpak;
extern LauncherTexture g_cart[5];
// The connected gamepads of the last poll.
extern LauncherGamepadInfo g_pads[8];
extern int g_pad_count;
