// The editors of mod options: a switch, a choice, a whole number within
// bounds or free text, one row each. Values travel as text of at most 127
// characters ("true"/"false", the choice's value, decimal digits). Each
// editor works on a 128-byte value buffer and returns true when it wrote a
// new value into it.
#pragma once
#include <cstdint>
#include <functional>

#include "mods/recomp_launcher_mods.h"

struct LauncherModel;

// A mod operation failed (or is missing): mod_status becomes the provider's
// error text when it has a non-empty one, else "The mod operation failed.".
void launcher_mod_report_failure(LauncherModel* model);
// mod_status for an action that succeeded: the pages draw it as news, not
// as a warning (until another text replaces it).
void launcher_mod_report_success(LauncherModel* model, const char* text);
bool launcher_mod_status_is_success(const LauncherModel* model);

// The number an integer option's stored text stands for: the decimal value
// clamped to [min, max] (min wins when the bounds cross); min when the text
// is not a whole number.
int64_t mod_integer_value(const RecompLauncherCModOption& option);
// A committed number: clamped as above, then moved down onto the step grid
// that starts at min (a step of 0 or less counts as 1).
int64_t mod_integer_commit_value(const RecompLauncherCModOption& option, int64_t value);

// The text a choice option's combo shows: the label of the first choice
// whose value is `value` (that choice's value when its label is empty), else
// `value` itself.
void mod_choice_preview(const RecompLauncherCModOption& option, const char* value,
                        const std::function<int(int, RecompLauncherCModChoice*)>& choice, char preview[128]);

bool draw_mod_bool_option(const RecompLauncherCModOption& option, char value[128]);
// `choice` reads the index-th choice (nonzero on success).
bool draw_mod_choice_option(const RecompLauncherCModOption& option, char value[128],
                            const std::function<int(int, RecompLauncherCModChoice*)>& choice);
bool draw_mod_integer_option(const RecompLauncherCModOption& option, char value[128]);
bool draw_mod_text_option(const RecompLauncherCModOption& option, char value[128]);

// The editor of the option's kind (0 switch, 1 choice, 3 text, any other
// whole number) with its description as tooltip.
bool draw_mod_option_editor(const RecompLauncherCModOption& option, char value[128],
                            const std::function<int(int, RecompLauncherCModChoice*)>& choice);
// One option row of a feature: greyed and never stored while read-only,
// the description as tooltip, a change stored through feature_set_option.
void draw_mod_feature_option(LauncherModel* model, const RecompLauncherCModFeature& feature,
                             const RecompLauncherCModOption& option);
