// Text lookup for every user-visible string of the launcher. The launcher
// has one language, so a text comes back as it was given.
#pragma once

// The text to show for `text`: the text itself, "" for null.
const char* launcher_i18n_text(const char* text);
// The language code of the launcher's texts: "en".
const char* launcher_i18n_language(void);
