// A host for runtime menu tests: item values in an array, callbacks that
// record what the menu told them.
#pragma once
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "launcher/runtime_ui/recomp_runtime_ui.h"

// Gives a menu a descriptor whose callbacks reach this object through the user pointer, where they
// keep item values and texts and record events. Both maps are keyed by item address, so a test
// must look items up in the same array it passed to the descriptor.
struct MenuHost {
  std::map<const RecompRuntimeUiItem*, int> values;
  std::map<const RecompRuntimeUiItem*, std::string> texts;
  std::vector<int> open_events;
  int changed = 0;
  int actions = 0;
  bool action_result = true;
  bool store = true;
  const RecompRuntimeUiItem* disabled = nullptr;

  static MenuHost* of(void* u) { return static_cast<MenuHost*>(u); }
  static int get(void* u, const RecompRuntimeUiItem* it, int* out) {
    auto f = of(u)->values.find(it);
    // An item without an entry returns 0 and leaves *out untouched.
    if (f == of(u)->values.end()) return 0;
    *out = f->second;
    return 1;
  }
  static int set(void* u, const RecompRuntimeUiItem* it, int v) {
    // With store false the write is refused and the old value stays.
    if (!of(u)->store) return 0;
    of(u)->values[it] = v;
    return 1;
  }
  static int act(void* u, const RecompRuntimeUiItem*) {
    // Counted even when action_result makes the call report failure.
    ++of(u)->actions;
    return of(u)->action_result;
  }
  // The default nullptr matches no real item, so all are enabled.
  static int enabled(void* u, const RecompRuntimeUiItem* it) { return it != of(u)->disabled; }
  static void on_changed(void* u) { ++of(u)->changed; }
  static void on_open(void* u, int open) { of(u)->open_events.push_back(open); }
  static int get_text(void* u, const RecompRuntimeUiItem* it, char* buf, uint64_t cap) {
    auto f = of(u)->texts.find(it);
    if (f == of(u)->texts.end()) return 0;
    // Cuts long text to fit and still returns 1: with cap 4, "Racer" becomes "Rac".
    std::snprintf(buf, cap, "%s", f->second.c_str());
    return 1;
  }
  static int commit(void* u, const RecompRuntimeUiItem* it, const char* t) {
    if (!of(u)->store) return 0;
    of(u)->texts[it] = t;
    return 1;
  }

  RecompRuntimeUiDesc desc(const RecompRuntimeUiItem* items, uint64_t n) {
    RecompRuntimeUiDesc d{};
    d.items = items;
    d.item_count = n;
    // The descriptor holds this raw pointer, so the host must stay in place while it is used.
    d.user = this;
    d.get_value = get;
    d.set_value = set;
    d.action = act;
    d.enabled = enabled;
    d.changed = on_changed;
    d.open_changed = on_open;
    d.get_text = get_text;
    d.commit_text = commit;
    return d;
  }
};
