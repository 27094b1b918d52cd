// The default save images of the synthetic image: the tables the save-RAM
// initialisers copy into a fresh save RAM (bank $83), and the signature
// valid save RAM starts with.
#include <string>
#include <vector>

#include "game/rom_tables.h"
#include "tools/game_image/game_data.h"
#include "tools/game_image/text.h"

namespace game_image {

namespace {

// A name slot in the game's text encoding: its letters, two end bytes, the
// rest the pad character.
std::vector<uint8_t> name_slot(std::string_view letters, size_t size) {
  std::vector<uint8_t> v;
  for (char c : letters) v.push_back(c == ' ' ? 0x60 : text_char(c));  // a typed space is $60
  v.push_back(kTxtEnd);
  v.push_back(kTxtEnd);
  v.resize(size, 0x5F);
  v.back() = kTxtEnd;
  return v;
}

}  // namespace

void lay_save_defaults(DataContext& d) {
  Image& im = d.image;
  // The signature: six words of our own.
  const char signature[] = "CYCLOVANEIMG";
  for (uint32_t i = 0; i < 2 * SaveSignatureWords; i++)
    im.put8(SaveSignatureReference + i, uint8_t(signature[i]), "the save signature");
  // The 22 name slots: sixteen profiles, then six more the records show.
  // The names' table runs 14 bytes into the leagues' (both tables are
  // copied whole): the last slot is an empty name whose bytes behind its
  // two end bytes are the first league's.
  for (uint32_t slot = 0; slot < 22; slot++) {
    const std::string name = slot < 16 ? "rider " + std::to_string(slot + 1) : "guest " + std::to_string(slot - 15);
    std::vector<uint8_t> bytes = slot < 21 ? name_slot(name, 16) : std::vector<uint8_t>{kTxtEnd, kTxtEnd};
    const uint32_t at = SaveNameDefaults + 16 * slot;
    if (at + bytes.size() > SaveLeagueDefDefaults) bytes.resize(SaveLeagueDefDefaults - at);
    im.put(at, bytes, "the default names");
  }
  // Six leagues: their texts (as the text engine prints them) and members
  // (bit 15 - n for profile n): the first league profiles 0 and 1, so that
  // its season is one race a track, the others eight profiles each.
  for (uint32_t league = 0; league < 6; league++) {
    std::vector<uint8_t> text = Text().str("league " + std::to_string(league + 1)).end();
    text.resize(32, 0x5F);
    text.back() = kTxtEnd;
    im.put(SaveLeagueDefDefaults + 32 * league, text, "the default leagues");
    const uint16_t members = league == 0 ? 0xC000 : league % 2 ? 0x00FF : 0xFF00;
    im.put16(SaveMemberDefaults + 2 * league, members, "the default league members");
  }
  // The first record of every track: 1:30.00, or 100 points on the stunt
  // track of each tour.
  for (uint32_t track = 0; track < 50; track++)
    im.put16(SaveTrackRecordDefaults + 2 * track, track % 5 == 2 ? 100 : 9000, "the default track records");
  // The session settings $77:073E-$0751: nothing set, profiles 0 and 1 the
  // two players.
  std::vector<uint8_t> session(20, 0x00);
  session[0x0749 - 0x073E] = 0x01;  // SaveP2Profile
  // The table's last bytes are the next routine's first (the listing's
  // bytes stand there).
  for (size_t i = 0; i < session.size(); i++)
    if (!im.laid(SaveOptionDefaults + uint32_t(i))) im.put8(SaveOptionDefaults + uint32_t(i), session[i], "the default session settings");
}

}  // namespace game_image
