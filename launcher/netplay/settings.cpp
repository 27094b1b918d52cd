// The online-play network settings file (pages/pages.h): the lobby
// server's address and the address and port offered when hosting, kept in
// "saves/netplay/network settings" beside the working directory.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "base/util.h"
#include "launcher/model/launcher_model.h"
#include "launcher/pages/pages.h"

namespace {

constexpr const char* kFolder = "saves/netplay";
constexpr const char* kPath = "saves/netplay/network settings";
constexpr size_t kLineMax = 319;

template <size_t N> void put(char (&field)[N], const std::string& value) {
  std::snprintf(field, N, "%s", value.c_str());
}

}  // namespace

bool np_read_network_settings(LauncherModel* m) {
  if (!m) return false;
  std::ifstream in(kPath, std::ios::binary);
  if (!in) return false;
  for (std::string line; std::getline(in, line);) {
    if (line.size() > kLineMax) line.resize(kLineMax);
    const size_t cr = line.find('\r');
    if (cr != std::string::npos) line.resize(cr);
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (value.empty()) continue;
    if (key == "lobby_url") {
      put(m->lobby_address, value);
    } else if (key == "preferred_ip") {
      put(m->host_address, value);
      put(m->preferred_address, value);
    } else if (key == "preferred_port") {
      put(m->host_port, value);
    }
  }
  return true;
}

// Written whole through a temporary file and a rename, so a failed write
// keeps the file as it was (the addresses are never lost half-way); a
// failure stays silent.
void np_save_network_settings(LauncherModel* m) {
  if (!m) return;
  mkdir("saves", 0755);
  mkdir(kFolder, 0755);
  const char* ip = m->preferred_address[0] ? m->preferred_address : m->host_address;
  std::string text = "lobby_url=";
  text += m->lobby_address;
  text += "\npreferred_ip=";
  text += ip;
  text += "\npreferred_port=";
  text += m->host_port;
  text += "\n";
  WriteFileAtomically(kPath, text.data(), text.size());
}
