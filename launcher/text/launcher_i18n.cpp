// Text lookup (text/launcher_i18n.h).
#include "launcher/text/launcher_i18n.h"

// The caller's own pointer comes back, so no copy needs freeing.
const char* launcher_i18n_text(const char* text) { return text ? text : ""; }

const char* launcher_i18n_language(void) { return "en"; }
