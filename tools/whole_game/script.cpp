// The whole-game script (see script.h).
#include "tools/whole_game/script.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace whole_game {

namespace {

// A name's place in this table is its bit in the pad word, so "b" is bit 0 and "r" is bit 11;
// reordering the entries would send other buttons to run_frame.
constexpr const char* kButtons[12] = {"b", "y", "select", "start", "up", "down", "left", "right", "a", "x", "l", "r"};

std::string trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// A leading $ means hexadecimal; otherwise base 0 lets the prefix choose, so "$10" and "0x10" give
// 16, "10" gives 10 and "010" gives 8. Text left after the digits refuses the number and leaves
// *out untouched.
bool parse_number(const std::string& s, uint32_t* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  unsigned long v;
  if (s[0] == '$') v = std::strtoul(s.c_str() + 1, &end, 16);
  else v = std::strtoul(s.c_str(), &end, 0);
  if (*end) return false;
  *out = uint32_t(v);
  return true;
}

// Fills *cp as it reads, so after a false return it may hold a label and some checks; parse_script
// drops it then.
bool parse_checkpoint(const std::string& body, Checkpoint* cp, std::string* why) {
  const size_t colon = body.find(':');
  if (colon == std::string::npos) {
    *why = "a checkpoint needs 'LABEL: checks'";
    return false;
  }
  cp->label = trim(body.substr(0, colon));
  std::stringstream all(body.substr(colon + 1));
  std::string one;
  while (std::getline(all, one, ',')) {
    std::stringstream w(one);
    std::string var, op, value;
    // Words split at white space only: "lives >= 3" gives three words, while "lives>=3" lands
    // whole in var, leaves op empty and is refused as an unknown comparison.
    w >> var >> op >> value;
    Check c;
    c.variable = var;
    if (op == "==") c.op = Check::kEq;
    else if (op == "!=") c.op = Check::kNe;
    else if (op == ">=") c.op = Check::kGe;
    else if (op == "<=") c.op = Check::kLe;
    else {
      *why = "unknown comparison '" + op + "'";
      return false;
    }
    if (var.empty() || !parse_number(value, &c.value)) {
      *why = "a check needs 'VARIABLE OP VALUE'";
      return false;
    }
    cp->checks.push_back(c);
  }
  if (cp->checks.empty()) {
    *why = "a checkpoint without checks";
    return false;
  }
  return true;
}

}  // namespace

// A player prefix covers just the name it stands on: "p2:a+b" is player 2's A (bit 8 + 12 = 20)
// and player 1's B (bit 0), 0x100001. An empty string also gives 0.
uint32_t script_buttons(const std::string& names) {
  uint32_t mask = 0;
  std::stringstream all(names);
  std::string one;
  while (std::getline(all, one, '+')) {
    int shift = 0;
    if (one.rfind("p1:", 0) == 0) one = one.substr(3);
    else if (one.rfind("p2:", 0) == 0) one = one.substr(3), shift = 12;
    bool known = false;
    for (int i = 0; i < 12; i++)
      if (one == kButtons[i]) {
        mask |= (1u << i) << shift;
        known = true;
      }
    if (!known) return 0;
  }
  return mask;
}

// Waits are gathered in pending_wait and become frames only when a press, reset, quit, checkpoint
// or the end of the text follows. "wait 2" then "press a 3" makes 2 empty frames, 3 with 0x100 and
// 1 empty, 6 in all. On failure *out keeps what was parsed up to the bad line.
bool parse_script(const std::string& text, Script* out, std::string* error) {
  *out = Script{};
  std::stringstream in(text);
  std::string line;
  int number = 0;
  uint32_t pending_wait = 0;
  auto fail = [&](const std::string& why) {
    if (error) *error = "script line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    number++;
    const size_t hash = line.find('#');
    if (hash != std::string::npos) {
      const std::string comment = line.substr(hash);
      line = line.substr(0, hash);
      if (comment.rfind("#=", 0) == 0) {
        if (!trim(line).empty()) return fail("a checkpoint stands on a line of its own");
        Checkpoint cp;
        std::string why;
        if (!parse_checkpoint(comment.substr(2), &cp, &why)) return fail(why);
        // Checked once the frames so far have run, the waits before it
        // too: the host runs them with no button before the next entry,
        // whatever that entry is.
        for (uint32_t i = 0; i < pending_wait; i++) out->frames.push_back({});
        // Cleared so that the next entry doesn't add the same waits again.
        pending_wait = 0;
        cp.frame = uint32_t(out->frames.size());
        cp.line = number;
        out->checkpoints.push_back(cp);
        continue;
      }
    }
    std::stringstream w(line);
    std::string cmd, arg, third;
    w >> cmd >> arg >> third;
    if (cmd.empty()) continue;
    // Blank lines, comments and checkpoints have already been passed over by here, so those may
    // still follow quit; a wait may not.
    if (out->quit) return fail("nothing may follow quit");
    uint32_t n = 0;
    if (cmd == "wait") {
      if (!parse_number(arg, &n)) return fail("wait needs a frame count");
      pending_wait += n;
      continue;
    }
    if (cmd == "press" || cmd == "reset" || cmd == "quit") {
      // The entry's waits: frames with no button before it.
      for (uint32_t i = 0; i < pending_wait; i++) out->frames.push_back({});
      pending_wait = 0;
    }
    if (cmd == "press") {
      const uint32_t buttons = script_buttons(arg);
      // script_buttons gives 0 for a missing argument as well as for an unknown name, so both end
      // here.
      if (!buttons) return fail("unknown button in '" + arg + "'");
      uint32_t repeat = 1;
      if (!third.empty() && !parse_number(third, &repeat)) return fail("press needs a frame count");
      // A count of 0 still holds the buttons for one frame.
      if (repeat < 1) repeat = 1;
      for (uint32_t i = 0; i < repeat; i++) out->frames.push_back({buttons, false});
      out->frames.push_back({});  // the frame in which the script moves on
      continue;
    }
    if (cmd == "reset") {
      out->frames.push_back({0, true});
      out->frames.push_back({});
      continue;
    }
    if (cmd == "quit") {
      out->quit = true;
      continue;
    }
    return fail("'" + cmd + "' is no line of a whole-game script (pad input, resets and waits only)");
  }
  // Waits at the end are frames the host runs with no button.
  for (uint32_t i = 0; i < pending_wait; i++) out->frames.push_back({});
  return true;
}

bool load_script(const std::string& path, Script* out, std::string* error) {
  std::ifstream f(path);
  if (!f) {
    if (error) *error = "cannot read '" + path + "'";
    return false;
  }
  std::stringstream s;
  s << f.rdbuf();
  // Parsing happens on the whole text in memory, so errors name lines just as for a script passed
  // as a string.
  return parse_script(s.str(), out, error);
}

}  // namespace whole_game
