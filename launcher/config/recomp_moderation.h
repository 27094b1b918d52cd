// The moderation list: online players the user ignores (their chat is
// hidden) or blocks (hidden everywhere, and the matchmaker is asked not to
// pair them).
//
// One process-wide list of up to 512 entries keyed by the opaque account id
// the lobby server gives each player (at most 39 characters); the display
// name beside it (at most 63 characters) is only a label and never matched.
// It is read from "<folder>/moderation.ini" when the launcher window starts
// and written whole, through a temporary file and a rename, after every
// change. Main thread only.
#pragma once

enum RecompModerationLevel {
  kModerationNone = 0,
  kModerationIgnored = 1,
  kModerationBlocked = 2,
};

// Empties the list and reads "<folder>/moderation.ini" ("." for a null or
// empty folder) when it exists; the path is kept for every later save.
void recomp_moderation_load(const char* folder);
// Rewrites the file: 0, or -1 when the list was never loaded or the file
// cannot be written (the old file then stays as it was). Of several entries
// with one id (a hand-edited file) only the first, the one every lookup
// finds, is written.
int recomp_moderation_save(void);
// The level of the first entry with that id; 0 when there is none.
int recomp_moderation_level(const char* account_id);
// On the list at any level (a blocked player's chat is hidden too).
bool recomp_moderation_is_ignored(const char* account_id);
bool recomp_moderation_is_blocked(const char* account_id);
// Adds, changes (a null or empty label keeps the stored one) or, with level
// 0, removes the entry of that id, then saves. A new id beyond 512 entries
// is not added, nor one that cannot be written as one entry line (empty, a
// line break or other control character, "=", blanks at either end, or a
// leading "#", ";" or "["). A label is kept on one line: its control
// characters become spaces and blanks at its ends are dropped, so whatever a
// player is called, the file reads back as the list that was written.
void recomp_moderation_set(const char* account_id, const char* label, int level);
int recomp_moderation_count(void);
// Copies entry `index` (texts cut to their buffers); false outside the list.
bool recomp_moderation_get(int index, char* id, int id_size, char* label, int label_size, int* level);
// The blocked ids joined by ";", as far as they fit whole in `buffer`;
// returns the length of the whole joined list.
int recomp_moderation_blocked_list(char* buffer, int size);
