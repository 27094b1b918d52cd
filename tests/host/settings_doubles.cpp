// Stand-ins for what the settings layer calls in modules that are not part
// of these tests: coverage capture records how the command line configured it.
#include "tests/host/settings_doubles.h"

TierCaptureCall g_tier2_last_call;
int g_tier2_calls;

void tier2_capture_configure(int expose, int config, int launch) {
  g_tier2_last_call = TierCaptureCall{expose, config, launch};
  g_tier2_calls++;
}
