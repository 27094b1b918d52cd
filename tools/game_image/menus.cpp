// The main menu's, the options menu's and the list menus' tables of the
// synthetic image: the mode table, item tables (a cursor column per item),
// option lists (a text address per item, the texts right behind the list)
// and the routine tables the menus call through.
#include <string>
#include <vector>

#include "game/families.h"
#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "tools/game_image/game_data.h"
#include "tools/game_image/text.h"

namespace game_image {

namespace {

// The rows' routines, as the dispatch table knows them: their bank-$00
// address (the tables hold the 16-bit address in the program bank).
uint16_t routine(const RoutineVariants& row) { return uint16_t(row.addr24); }

}  // namespace

void lay_option_list(DataContext& d, uint32_t list, const std::vector<std::string>& items, uint8_t column,
                     uint8_t first_row, std::string_view owner) {
  // The texts right behind the list's words; the list menus show item i on
  // tile row first_row + 3 i.
  uint32_t at = list + 2 * uint32_t(items.size());
  for (size_t i = 0; i < items.size(); i++) {
    d.image.put16(list + 2 * uint32_t(i), uint16_t(at), owner);
    Text t;
    t.pos(column, uint8_t(first_row + 3 * i)).str(items[i]);
    const std::vector<uint8_t> bytes = t.end();
    d.image.put(at, bytes, owner);
    at += uint32_t(bytes.size());
  }
}

void lay_columns(DataContext& d, uint32_t table, std::initializer_list<uint8_t> columns, std::string_view owner) {
  uint32_t at = table;
  for (uint8_t c : columns) d.image.put8(at++, c, owner);
}

void lay_menus(DataContext& d) {
  Image& im = d.image;
  // The main loop's modes by MenuChoice: the five items, then the idle
  // time-out's 5, the title and demo loop.
  const RoutineVariants* modes[ModeTableCount] = {&kMode_OnePlayerRace, &kMode_TwoPlayerRace, &kMode_League,
                                                  &kMode_ChallengeRace, &kOptions_Main,       &kAttract_Main};
  for (uint32_t i = 0; i < ModeTableCount; i++) im.put16(ModeTable + 2 * i, routine(*modes[i]), "the mode table");
  lay_columns(d, MainMenuItemTable, {6, 6, 6, 6, 6}, "the main menu's item table");

  // The hidden list: the save wipe, then leave.
  lay_option_list(d, HiddenListTexts, {"wipe", "back"}, 8, 11, "the hidden list");
  im.put16(HiddenListActions, routine(kOptions_WipeRam), "the hidden list's actions");
  lay_columns(d, HiddenListColumns, {6, 6}, "the hidden list's item table");

  // The options menu: the league editor, a new player, a rename, the
  // records, leave.
  lay_option_list(d, OptionsList, {"leagues", "new player", "rename", "records", "back"}, 8, 11, "the options list");
  const RoutineVariants* options[4] = {&kDefineLeague_Main, &kOptions_DefinePlayer, &kOptions_RenamePlayer,
                                       &kRecords_Menu};
  for (uint32_t i = 0; i < 4; i++) im.put16(OptionsRoutines + 2 * i, routine(*options[i]), "the options' routines");
  lay_columns(d, OptionsColumns, {6, 6, 6, 6, 6}, "the options' item table");

  // The results screen's display per race kind: the time race's table, the
  // lap race's chart, the stunt race's results.
  const RoutineVariants* displays[3] = {&kResults_ShowRaceTable, &kResults_DrawLapRace, &kResults_ShowRaceResults};
  for (uint32_t i = 0; i < 3; i++) im.put16(ResultsDisplayTable + 2 * i, routine(*displays[i]), "the results displays");

  // The post-race menu: the next track, the same again, another track,
  // another tour, leave.
  lay_option_list(d, PostRaceOptionList, {"next", "again", "track", "tour", "quit"}, 8, 11, "the post-race list");
  lay_columns(d, PostRaceItemTable, {6, 6, 6, 6, 6}, "the post-race item table");
  const RoutineVariants* actions[5] = {&kPostRace_NextTrack, &kPostRace_SameTrack, &kPostRace_SelectTrack,
                                       &kPostRace_SelectTour, &kPostRace_Quit};
  for (uint32_t i = 0; i < 5; i++) im.put16(PostRaceActionTable + 2 * i, routine(*actions[i]), "the post-race actions");

  // The records menu: its four screens, then leave.
  lay_option_list(d, RecordsMenuList, {"tracks", "high scores", "players", "groups", "back"}, 8, 11,
                  "the records list");
  lay_columns(d, RecordsMenuColumns, {0xFF, 6, 6, 6, 6}, "the records item table");
  const RoutineVariants* screens[4] = {&kRecords_TrackRecords, &kRecords_HighScores, &kRecords_PlayerScores,
                                       &kRecords_GroupTables};
  for (uint32_t i = 0; i < 4; i++) im.put16(RecordsScreenTable + 2 * i, routine(*screens[i]), "the records screens");

  // The track records' paging steps by speed index: 5 rests, below it the
  // bands scroll back, above it on, two a step, so that the scroll word's
  // low nibble (the nudges and the Up and Down tests read it) passes 7 and
  // 15 on its way.
  for (uint32_t i = 0; i < 11; i++)
    im.put16(TrackRecordsStepTable + 2 * i, uint16_t((int(i) - 5) * 2), "the track records' paging steps");

  // The league's keep-or-reset prompt after the podium: keep the scores
  // and go on, reset them and go on, leave the league.
  lay_option_list(d, KeepResetLines, {"keep", "reset", "stop"}, 8, 11, "the keep-or-reset lines");
  lay_columns(d, KeepResetItems, {6, 6, 6}, "the keep-or-reset item table");
  const RoutineVariants* outcomes[3] = {&kMenu_ReturnContinue, &kScores_ResetPlayer, &kMenu_ReturnExit};
  for (uint32_t i = 0; i < 3; i++) im.put16(KeepResetOutcomes + 2 * i, routine(*outcomes[i]), "the keep-or-reset outcomes");

  // The league editor's six slots.
  lay_option_list(d, LeagueSlotList, {"slot 1", "slot 2", "slot 3", "slot 4", "slot 5", "slot 6"}, 8, 5,
                  "the league slot list");
  lay_columns(d, LeagueSlotCursorTable, {6, 6, 6, 6, 6, 6}, "the league slots' item table");

  // The league table: the place labels (nine slots of four bytes, slot n
  // the label of place n, slot 0 a tie with no points) and the row
  // template - a palette, then the member's name, races and points, each
  // behind a position whose row byte (offsets 4, 10 and 16) the screen
  // raises by two a row.
  for (uint32_t n = 0; n < 9; n++) {
    std::vector<uint8_t> label = Text().str(std::to_string(n)).end();
    label.resize(4, kTxtEnd);
    im.put(LeagueTableLabels + 4 * n, label, "the league table's place labels");
  }
  Text row;
  row.palette(0).pos(4, 6).player_var(uint16_t(HolderArg)).pos(20, 6).num5(uint16_t(TextArgs)).pos(26, 6).num5(
      uint16_t(TextArgs + 2));
  const std::vector<uint8_t> template_bytes = row.end();
  if (template_bytes.size() != 21 || template_bytes[4] != 6 || template_bytes[10] != 6 || template_bytes[16] != 6)
    throw LayError("the league table's row template is not the 21 bytes the screen moves");
  im.put(LeagueTableRowTemplate, template_bytes, "the league table's row template");

  // The champions screen's row template: the profile's name, then its wins,
  // its wins of all time and its share, behind four positions whose row
  // bytes (offsets 2, 8, 15 and 21) the screen moves two rows down a row.
  Text champion;
  champion.pos(2, 6).player_var(uint16_t(HolderArg)).pos(14, 6).num5(uint16_t(TextArgs)).str(" ").pos(20, 6).num5(
      uint16_t(TextArgs + 2)).pos(26, 6).num5(uint16_t(TextArgs + 4));
  const std::vector<uint8_t> champion_bytes = champion.end();
  if (champion_bytes.size() != 26 || champion_bytes[2] != 6 || champion_bytes[8] != 6 || champion_bytes[15] != 6 ||
      champion_bytes[21] != 6)
    throw LayError("the champions' row template is not the 26 bytes the screen moves");
  im.put(ChampionRowTemplate, champion_bytes, "the champions' row template");

  // The records' group tables: one row a league member, its name behind a
  // position whose row byte (offset 4) the screen raises by two a row.
  Text group_row;
  group_row.palette(0).pos(4, 6).player_var(uint16_t(HolderArg));
  const std::vector<uint8_t> group_row_bytes = group_row.end();
  if (group_row_bytes.size() != 9 || group_row_bytes[4] != 6)
    throw LayError("the group tables' row template is not the 9 bytes the screen moves");
  im.put(GroupTablesRowTemplate, group_row_bytes, "the group tables' row template");

  // After a one-player race: the win check per race kind (time and lap
  // races alike, stunt races their own), and the completion routine per
  // tour, the tier-0 cutscene's for every one of the nine.
  const RoutineVariants* checks[3] = {&kLeague_CheckRaceWin, &kLeague_CheckRaceWin, &kLeague_CheckStuntWin};
  for (uint32_t i = 0; i < 3; i++) im.put16(RaceWinCheckTable + 2 * i, routine(*checks[i]), "the race win checks");
  for (uint32_t i = 0; 2 * i < uint16_t(kAward_Tier0Cutscene.addr24 - TourCompletionTable); i++)
    im.put16(TourCompletionTable + 2 * i, routine(kAward_Tier0Cutscene), "the tour completions");

  // The profile grid's text: a position (its column the left column's),
  // then the name of the profile HolderArg holds.
  Text grid;
  grid.pos(2, 4).player_var(uint16_t(HolderArg));
  im.put(ProfileGridTemplate, grid.end(), "the profile grid's text");
}

}  // namespace game_image

namespace game_image {

namespace {
// A text of characters alone, its end byte included: the card copies its
// titles and labels into a line it draws itself.
std::vector<uint8_t> bare_text(std::string_view words) {
  Text t;
  t.str(words);
  return t.end();
}
}  // namespace

void lay_pre_race_card(DataContext& d) {
  Image& im = d.image;
  // The card's entry per race kind: race, lap and stunt tracks.
  const RoutineVariants* cards[3] = {&kPreRace_TitleRace, &kPreRace_TitleLaps, &kPreRace_TitleStunt};
  for (uint32_t i = 0; i < 3; i++) im.put16(PreRaceCardTable + 2 * i, routine(*cards[i]), "the pre-race card table");
  // The titles, joined to the track's name by the card.
  im.put(PreRaceTitleRaceText, bare_text("race"), "a pre-race title");
  im.put(PreRaceTitleLapsText, bare_text("lap"), "a pre-race title");
  im.put(PreRaceTitleLapsTail, bare_text("laps"), "a pre-race title");
  im.put(PreRaceTitleStuntText, bare_text("stunts"), "a pre-race title");
  // Behind player 1's line; the two players' wins (HolderArg, TextArgs).
  lay_text(d, PreRaceJoinText, Text().pos(4, 8).str(":"), "the pre-race join text");
  lay_text(d, PreRaceWinsText, Text().pos(2, 16).num2(uint16_t(HolderArg)).str(" ").num2(uint16_t(TextArgs)),
           "the pre-race wins text");
  // The record line's label per race kind, the labels right behind the table.
  const char* labels[3] = {"time", "laps", "score"};
  uint32_t at = PreRaceRecordLabels + 6;
  for (uint32_t i = 0; i < 3; i++) {
    im.put16(PreRaceRecordLabels + 2 * i, uint16_t(at), "the pre-race record labels");
    const std::vector<uint8_t> label = bare_text(labels[i]);
    im.put(at, label, "a pre-race record label");
    at += uint32_t(label.size());
  }
  // The tier badge's top-left cell: row 4, column 26 of the tilemap.
  im.put16(PreRaceBadgeOffset, uint16_t(2 * (4 * 32 + 26)), "the pre-race badge offset");
}

}  // namespace game_image
