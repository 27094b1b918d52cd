// The text engine's tables and the texts of the synthetic image.
#include "tools/game_image/text.h"

#include <algorithm>
#include <string>

#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "tools/game_image/game_data.h"

namespace game_image {

uint8_t text_char(char c) {
  if (c >= 'a' && c <= 'z') return uint8_t(c);
  if (c >= 'A' && c <= 'Z') return uint8_t(c - 'A' + 'a');
  if (c >= '0' && c <= '9') return uint8_t(c);
  if (c == ':' || c == '.' || c == ' ') return uint8_t(c);
  if (c == '_') return 0x5F;
  if (c == '#') return kWideMark;
  throw LayError(std::string("no character code for '") + c + "'");
}

Text& Text::str(std::string_view s) {
  for (char c : s) bytes_.push_back(text_char(c));
  return *this;
}

namespace {

// The handler of each command byte, by its routine's label.
struct Handler {
  uint8_t byte;
  const char* label;
};
constexpr Handler kHandlers[] = {
    {kTxtEnd, "Text_CmdEnd"},
    {kTxtPos, "Text_CmdSetPos"},
    {kTxtCall, "Text_CmdCallString"},
    {kTxtCenterLine, "Text_CmdCenterLine"},
    {kTxtSkip, "Text_DrawLoop"},
    {kTxtNum5, "Text_CmdPrintNum5"},
    {kTxtNum2, "Text_CmdPrintNum2"},
    {kTxtTime, "Text_CmdPrintTime"},
    {kTxtPlayerName, "Text_CmdPlayerNameImm"},
    {kTxtPlayerNameVar, "Text_CmdPlayerNameVar"},
    {kTxtTrackName, "Text_CmdRomNameImm"},
    {kTxtTrackNameVar, "Text_CmdRomNameVar"},
    {kTxtLeagueName, "Text_CmdLeagueNameImm"},
    {kTxtCenterWord, "Text_CmdCenterWord"},
    {kTxtLeagueNameVar, "Text_CmdLeagueNameVar"},
    {kTxtSprite, "Text_CmdPlaceSprite"},
    {kTxtPalette, "Text_CmdSetPalette"},
};

}  // namespace

void lay_text_engine(DataContext& d) {
  Image& im = d.image;
  for (const Handler& h : kHandlers)
    im.put16(TextCmdTable + 2u * (0xFFu - h.byte), d.listings.word(h.label), "TextCmdTable");
  // Every character narrow (one cell), its glyph the code's low seven bits,
  // but the mark '#', wide (two cells), its glyph its own code; the table
  // runs up to the code behind it (codes $00-$7C).
  const uint32_t classes = im.free_run(CharClassTable);
  for (uint32_t c = 0; c < classes; c++)
    im.put8(CharClassTable + c, c == kWideMark ? uint8_t(c) : uint8_t(0x80 | (c & 0x7F)), "CharClassTable");
}

void lay_text(DataContext& d, uint32_t at, const Text& text, std::string_view owner) {
  d.image.put(at, text.end(), owner);
}

namespace {

// The screens' texts with nothing of their own to say: a position and a
// word or two, as long as the room before the next laid byte lets them be.
struct PlainText {
  uint32_t at;
  const char* words;
  uint8_t row;
};
const PlainText kPlainTexts[] = {
    {WipeWarningText, "erase all", 4},
    {WipeDoneText, "erased", 4},
    {WipeCancelText, "kept", 4},
    {NameRejectedText, "not that name", 20},
    {PreRaceTargetText, "target", 18},
    {PreRaceLeagueStuntText, "league", 18},
    {PreRaceChoiceText, "go", 22},
    {ResultsRecordText, "record", 20},
    {ResultsOnePlayerText, "one player", 4},
    {ResultsOnePlayerText2, "score", 6},
    {ResultsModeText, "mode", 8},
    {ResultsP1TotalText, "p1", 10},
    {ResultsP2TotalText, "p2", 12},
    {ResultsTargetText, "target", 14},
    {ResultsP2HeaderText, "two players", 4},
    {ResultsP2EndText, "end", 16},
    {LapResultsTextA, "laps", 2},
    {LapResultsRecordText, "record", 20},
    {LapResultsTextB, "lap times", 4},
    {LapResultsP2Text, "p2 laps", 6},
    {ResultsTableText, "times", 2},
    {ResultsP2Text, "p2", 4},
    {ChampionTitleText, "champions", 2},
    {DefinePickTitle, "pick a player", 2},
    {DefineConfirmText, "sure", 10},
    {EraseConfirmText, "erase", 12},
    {RenamePickTitle, "rename", 2},
    {NameEntryPrompt, "name", 2},
    {OnePlayerPickerCaption, "pick a cyk", 2},
    {TwoPlayerP1Caption, "player 1", 2},
    {TwoPlayerP2Caption, "player 2", 2},
    {TourListTextBase, "tours", 2},
    {TourListTextTier1, "tier 1", 20},
    {TourListTextTier2, "tier 2", 21},
    {TourListTextTier3, "tier 3", 22},
    {TrackListText, "tracks", 2},
    {TrackClassText2, "pro", 24},
    {TrackClassText1, "club", 24},
    {TrackClassText0, "open", 24},
    {ChallengeSeat1Prompt, "seat 1", 2},
    {ChallengeSeat2Prompt, "seat 2", 4},
    {ChallengeRepickPrompt, "pick again", 2},
    {ChallengeTieNotice, "a tie", 10},
    {TrackRecordsPanelText, "best", 4},
    {TrackRecordsSetupText, "setup", 6},
    {TourTableLabel1, "1", 6},
    {TourTableLabel2, "2", 8},
    {TourTableLabel3, "3", 10},
    {AwardHeadingText, "points", 2},
    {AwardBestLineKind0, "best time", 18},
    {AwardBestLineKind1, "best lap", 18},
    {AwardBestLineOther, "best", 18},
    {AwardStuntLineText, "stunts", 20},
    {LeagueConfirmText, "sure", 10},
    {LeagueNamePrompt, "league name", 2},
    {MemberPickHeadingText, "members", 2},
    {TooFewMembersText, "few", 24},
    {TooManyMembersText, "many", 24},
    {PlayerScoresProfileText, "profile", 4},
    {GroupTablesText, "groups", 2},
    {GroupTablesLeagueText, "league", 4},
};

// The screens' texts that use the engine's commands as the game's own
// screens do: centred lines and words (a palette pair and a break inside a
// centred line, a padded word), names by number and by variable with a
// centring head and in capitals, numbers, a sub-string.
struct CodedText {
  uint32_t at;
  Text text;
};
std::vector<CodedText> coded_texts() {
  std::vector<CodedText> texts;
  // The main menu's heading, centred; the measure counts the wide mark
  // twice, skips the palette pair and ends at the break.
  texts.push_back({MainMenuText, Text().center(3).palette(0).str("#main").skip().str(" menu")});
  // The results' heading and profile 0's name centred below it in capitals.
  texts.push_back({ResultsHeaderText, Text().center(2).str("results").skip().player(0).center_word(4).upper()});
  // The card names the track about to be raced.
  texts.push_back({PreRaceScreenText, Text().pos(2, 2).str("ready ").track_var(uint16_t(CurTrack))});
  // The league table's heading and the league's name centred below it.
  texts.push_back(
      {LeagueTableHeaderText, Text().pos(2, 2).str("league table").league_var(uint16_t(CurLeague)).center_word(4)});
  // The top scores: place, score, then the holder's name behind the
  // separator.
  texts.push_back({TopScoresLine1, Text().pos(2, 6).str("1 ").num5(uint16_t(HolderArg))});
  texts.push_back({TopScoresLine2, Text().pos(2, 8).str("2 ").num5(uint16_t(TextArgs))});
  texts.push_back({TopScoresLine3, Text().pos(2, 10).str("3 ").num5(uint16_t(TextArgs + 2))});
  texts.push_back({TopScoresSeparator, Text().str(" ")});
  // The top times: each place's line, the time drawn there, the separator
  // behind it.
  texts.push_back({TopTimesLead1, Text().pos(2, 6)});
  texts.push_back({TopTimesLead2, Text().pos(2, 8)});
  texts.push_back({TopTimesLead3, Text().pos(2, 10)});
  texts.push_back({TopTimesSeparator, Text().str(" ")});
  // The track records' heading, centred, and the first track's name by
  // number centred below it in capitals.
  texts.push_back({TrackRecordsHeading, Text().center(2).str("track records").skip().track(0).center(4).upper()});
  // Headings centred as words: up to a break, up to a name's padding.
  texts.push_back({GroupTablesHeading, Text().center_word(2).str("#tables").skip()});
  texts.push_back({PlayerScoresText, Text().center_word(2).str("player_scores")});
  // The high scores' heading: a sub-string, laid right behind the string
  // that calls it and ends.
  texts.push_back({HighScoresText, Text()
                                       .call(uint16_t(HighScoresText + 4))
                                       .put({kTxtEnd})
                                       .pos(2, 2)
                                       .str("high scores")});
  return texts;
}

}  // namespace

void lay_plain_texts(DataContext& d) {
  // The coded texts first, each in the room before the next text's address
  // or laid byte.
  const std::vector<CodedText> coded = coded_texts();
  std::vector<uint32_t> starts;
  for (const PlainText& p : kPlainTexts) starts.push_back(p.at);
  for (const CodedText& c : coded) starts.push_back(c.at);
  std::sort(starts.begin(), starts.end());
  for (const CodedText& c : coded) {
    uint32_t room = d.image.free_run(c.at);
    const auto next = std::upper_bound(starts.begin(), starts.end(), c.at);
    if (next != starts.end()) room = std::min(room, *next - c.at);
    const std::vector<uint8_t> bytes = c.text.end();
    if (bytes.size() > room)
      throw LayError("no room for a coded text at " + std::to_string(c.at) + ": " + std::to_string(room) + " bytes");
    lay_text(d, c.at, c.text, "a text");
  }
  // The plain texts from the highest address down, so that a text's room
  // ends at the text laid above it.
  std::vector<PlainText> texts(std::begin(kPlainTexts), std::end(kPlainTexts));
  std::sort(texts.begin(), texts.end(), [](const PlainText& a, const PlainText& b) { return a.at > b.at; });
  for (const PlainText& p : texts) {
    const uint32_t room = d.image.free_run(p.at);
    Text t;
    if (room >= 5) t.pos(2, p.row);
    std::string words = p.words;
    const size_t head = t.bytes().size();
    if (room < head + 1) throw LayError("no room for a text at " + std::to_string(p.at));
    if (words.size() > room - head - 1) words.resize(room - head - 1);
    t.str(words);
    lay_text(d, p.at, t, "a text");
  }
}

}  // namespace game_image

namespace game_image {

namespace {
// A fixed-length name: its letters, then two end bytes, the rest padded.
std::vector<uint8_t> fixed_name(std::string_view letters, size_t size) {
  std::vector<uint8_t> v;
  for (char c : letters) v.push_back(text_char(c));
  v.push_back(kTxtEnd);
  v.push_back(kTxtEnd);
  if (v.size() > size) throw LayError("a name longer than its slot");
  v.resize(size, kTxtEnd);
  return v;
}
}  // namespace

void lay_names(DataContext& d) {
  Image& im = d.image;
  // The tours' 19-byte names right behind the track name table, the
  // tracks' 16-byte names behind the last sound block list: places no
  // table of the game's code names.
  uint32_t tour_names = TrackNamePtrTable + 2 * 50;
  for (uint32_t tour = 0; tour < 10; tour++) {
    const uint32_t at = tour_names + 19 * tour;
    im.put16(TourNamePtrTable + 2 * tour, uint16_t(at), "TourNamePtrTable");
    im.put(at, fixed_name("tour " + std::to_string(tour + 1), 19), "a tour name");
  }
  const uint32_t track_names = 0x83FC55;
  for (uint32_t track = 0; track < 50; track++) {
    const uint32_t at = track_names + 16 * track;
    im.put16(TrackNamePtrTable + 2 * track, uint16_t(at), "TrackNamePtrTable");
    im.put(at, fixed_name("track " + std::to_string(track / 5 + 1) + "." + std::to_string(track % 5 + 1), 16),
           "a track name");
  }
}

}  // namespace game_image

namespace game_image {

void lay_time_marks(DataContext& d) {
  // Eight characters each, a formatted time's length, in bank $00 (the
  // FastROM bank $80 reads the same bytes).
  Text abandoned, none;
  abandoned.str("__quit__");
  none.str("__:__.__");
  lay_text(d, RaceTimeAbandonedText, abandoned, "the abandoned time's text");
  lay_text(d, RaceTimeNoTimeText, none, "the no-time text");
}

}  // namespace game_image
