// Stand-ins for the launcher operations the foundations call but other parts
// of the launcher own (the model's view and capture operations, the boot
// timing marks). Each records its call in `g_launcher_calls` ("set_view 1",
// "begin_capture 3", "begin_hk_capture 5", "mark hvk:...") and makes the
// model change a real model would make for the script driver's tests.
#pragma once
#include <string>
#include <vector>

extern std::vector<std::string> g_launcher_calls;
