// Pieces the mods pages share: the package search, and the author line
// whose names become links.
#pragma once
#include <string>
#include <vector>

#include "mods/recomp_launcher_mods.h"

struct LauncherTheme;

// True when `query` (one piece, ASCII letters compared without case) occurs
// in the package's name, id, author and description joined by blanks; an
// empty query matches every package.
bool mod_text_matches(const char* query, const RecompLauncherCModPackage& package);

// The author line cut into pieces: text (empty url) and links. Each link
// covers the earliest occurrence, from where the last piece ended, of a
// link text that has both a text and a url (the first in the array wins a
// tie); what no link covers stays text.
struct ModAuthorPiece {
  std::string text;
  std::string url;
};
std::vector<ModAuthorPiece> mod_author_pieces(const char* author, const RecompLauncherCModAuthorLink* links,
                                              int count);
// "by: " and the author line, its links opening in the system browser.
void draw_linkified_mod_author(const char* author, const RecompLauncherCModAuthorLink* links, int count,
                               const LauncherTheme& theme);
