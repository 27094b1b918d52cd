#pragma once

struct TierCaptureCall {
  int expose, config, launch;
};
extern TierCaptureCall g_tier2_last_call;
extern int g_tier2_calls;
