// Asking for the files and folders mod features need, and handing them to
// the mod provider.
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/pages/mod_options.h"
#include "launcher/pages/mod_pages.h"
#include "launcher/model/launcher_model.h"
#include "launcher/panels/pick.h"
#include "launcher/gui/widgets.h"

namespace {

// The match is exact and case-sensitive. Every other format string, the empty one included, is
// picked as a file.
bool is_folder(const RecompLauncherCModResource& r) {
  return std::strcmp(r.format, "directory") == 0 || std::strcmp(r.format, "folder") == 0;
}

// The prompt loop needs all three entries. A single pick asks only for the setter, so read_back
// tests the other two itself.
bool has_resource_ops(const RecompLauncherCModProvider* p) {
  return p && p->feature_resource_count && p->feature_resource_get && p->feature_resource_set_path;
}

// The resource `id` of the feature as the provider reports it now.
bool read_back(const RecompLauncherCModProvider* p, const std::string& package, const std::string& feature,
               const std::string& id, RecompLauncherCModResource* out) {
  if (!p->feature_resource_count || !p->feature_resource_get) return false;
  const int n = p->feature_resource_count(p->user, package.c_str(), feature.c_str());
  for (int i = 0; i < n; ++i) {
    // Cleared for each index so that no field of the previous resource shows through. After a
    // false return `out` holds leftovers, so callers read it only on true.
    std::memset(out, 0, sizeof *out);
    if (!p->feature_resource_get(p->user, package.c_str(), feature.c_str(), i, out)) continue;
    if (id == out->id) return true;
  }
  return false;
}

}  // namespace

// Splits at commas and drops empty pieces: "*.bin,,*.img" gives "*.bin" and "*.img". Spaces are
// kept as part of a pattern, and a null list gives no patterns.
std::vector<std::string> mod_resource_patterns(const char* list) {
  std::vector<std::string> out;
  if (!list) return out;
  std::string piece;
  // The loop also visits the terminator, which is what stores the last piece, as no comma follows
  // it.
  for (const char* c = list;; ++c) {
    if (*c == ',' || *c == '\0') {
      if (!piece.empty()) out.push_back(piece);
      piece.clear();
      if (*c == '\0') break;
    } else {
      piece += *c;
    }
  }
  return out;
}

void pick_mod_feature_resource(LauncherModel* model, const char* package_id, const char* feature_id,
                               const RecompLauncherCModResource& resource, ModResourceDone done) {
  if (!model || !model->mod_provider || !model->mod_provider->feature_resource_set_path) return;
  const RecompLauncherCModProvider* provider = model->mod_provider;
  // The handler owns copies of the ids and the label, so it does not depend on the caller's
  // strings or on `resource`. The model and the provider are held as plain pointers and must
  // outlive the pick.
  PickHandler handler = [model, provider, package = std::string(package_id ? package_id : ""),
                         feature = std::string(feature_id ? feature_id : ""), id = std::string(resource.id),
                         label = std::string(resource.label), done = std::move(done)](const char* path) {
    bool ok = false;
    if (path) {
      if (provider->feature_resource_set_path(provider->user, package.c_str(), feature.c_str(), id.c_str(), path)) {
        // The provider keeps any path and records whether it passed its
        // check: only a path that passed counts.
        RecompLauncherCModResource now;
        // `now` is filled only when read_back returns true, so the order of this test matters.
        if (read_back(provider, package, feature, id, &now) && !now.valid) {
          const std::string status = label + ": " + now.message;
          std::snprintf(model->mod_status, sizeof model->mod_status, "%s", status.c_str());
        } else {
          char verified[sizeof model->mod_status];
          std::snprintf(verified, sizeof verified, T("%s verified. Changes apply on PLAY."), label.c_str());
          launcher_mod_report_success(model, verified);
          ok = true;
        }
      } else {
        launcher_mod_report_failure(model);
      }
    }
    // Runs last, on each outcome: a null path for a cancelled pick, a path with false for a
    // refused one, a path with true for an accepted one. The status line is already written by
    // then, so `done` may replace it.
    if (done) done(path, ok);
  };
  if (is_folder(resource))
    ui_pick_folder(model, resource.label, std::move(handler));
  else
    ui_pick_file(model, resource.label, mod_resource_patterns(resource.file_patterns),
                 resource.file_description[0] ? resource.file_description : nullptr, std::move(handler));
}

// Asks for one resource at a time, and each accepted pick calls this again from the next index.
// With 0 and 2 missing, it asks for 0, restarts at 1, skips that and asks for 2. A cancelled or
// refused pick ends the chain.
void prompt_missing_mod_resources(LauncherModel* model, const char* package_id, const char* feature_id, int first) {
  if (!model || !has_resource_ops(model->mod_provider) || !package_id || !feature_id) return;
  const RecompLauncherCModProvider* p = model->mod_provider;
  const int n = p->feature_resource_count(p->user, package_id, feature_id);
  for (int i = first < 0 ? 0 : first; i < n; ++i) {
    RecompLauncherCModResource r;
    std::memset(&r, 0, sizeof r);
    if (!p->feature_resource_get(p->user, package_id, feature_id, i, &r)) continue;
    // Only an empty path counts as missing; a resource that has a path is not asked for again
    // here, whatever its `valid` says.
    if (!r.required || r.path[0]) continue;
    pick_mod_feature_resource(
        model, package_id, feature_id, r,
        [model, package = std::string(package_id), feature = std::string(feature_id), i,
         label = std::string(r.label)](const char* path, bool ok) {
          // A path that was refused matches neither branch, which leaves the reason written by the
          // pick in the status line.
          if (ok) {
            prompt_missing_mod_resources(model, package.c_str(), feature.c_str(), i + 1);
          } else if (!path) {
            std::snprintf(model->mod_status, sizeof model->mod_status,
                          T("%s not selected. Select it under Files before PLAY."), label.c_str());
          }
        });
    // Stops at the first missing resource; going on would start further picks before this one is
    // answered.
    return;
  }
}
