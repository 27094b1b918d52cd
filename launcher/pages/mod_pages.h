// Pieces the mods pages share: the package search, and the author line
// whose names become links.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "mods/recomp_launcher_mods.h"

struct LauncherColor;
struct LauncherModel;
struct LauncherTheme;

// True when `query` (one piece, ASCII letters compared without case) occurs
// in `haystack`; an empty query is in every text.
bool mod_query_in(const char* query, const std::string& haystack);
// `text` in a theme colour.
void mod_colored(const LauncherColor& color, const char* text);
// Mods are switched per feature: the provider has all five feature
// operations.
bool mod_provider_has_features(const RecompLauncherCModProvider* provider);

// "Install" and the provider's archive extension; pressed, it asks for an
// archive and installs it through the provider.
void draw_mod_install_button(LauncherModel* model);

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


// Called when a resource pick ends: the path (null when cancelled) and
// whether the provider took it and it passed its check.
using ModResourceDone = std::function<void(const char* path, bool ok)>;

// The patterns of a comma-separated list, empty pieces dropped, blanks kept.
std::vector<std::string> mod_resource_patterns(const char* list);
// Asks for one resource of a feature (a folder for the "directory" and
// "folder" formats, else a file) and hands the choice to the provider. The
// provider stores any path it is given and checks it; the resource is read
// back, and a path that failed the check shows "LABEL: MESSAGE" and counts
// as a failure. Does nothing without the provider's feature_resource_set_path.
void pick_mod_feature_resource(LauncherModel* model, const char* package_id, const char* feature_id,
                               const RecompLauncherCModResource& resource, ModResourceDone done);
// Asks, one after the other from index `first`, for the feature's required
// resources that have no path; stops at the first cancelled or failed pick.
void prompt_missing_mod_resources(LauncherModel* model, const char* package_id, const char* feature_id, int first);

// One entry of the features list: the feature's place in the provider's
// order and its record.
struct ModFeatureListItem {
  int32_t index = 0;
  RecompLauncherCModFeature feature;
};
// True when `query` occurs in the feature's name, id, group, author,
// description, package name, package id and status (and "EXPERIMENTAL" or
// "DEVELOPER" for its maturity), ASCII letters compared without case.
bool mod_feature_text_matches(const char* query, const RecompLauncherCModFeature& feature);
// The list order: group, name, package id, feature id, bytewise.
bool mod_feature_less(const ModFeatureListItem& a, const ModFeatureListItem& b);
