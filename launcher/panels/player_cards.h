// The dashboard's player cards: one card per visible player with its pad
// picture, pad-mode buttons, input-source combo, "Configure" and the
// assignment indicator. `draw_source_selectables` fills a source combo (also
// on the controller configuration view).
#pragma once

struct LauncherModel;
struct LauncherTheme;

struct PlayerCardGrid {
  int columns;
  float card_width;
};
// Cards per row and their width for `players` cards in `avail` units with
// gaps of `gap` (cards at least 300 wide).
PlayerCardGrid player_card_grid(float avail, int players, float gap);
struct PadPictureSize {
  float w, h;
};
// A pad picture scaled to fit 120 x 78.
PadPictureSize player_pad_picture_size(int tex_w, int tex_h);
// Whether a gamepad of player p is plugged in: the pad chosen for the player
// (by instance or GUID), or with none chosen one of the pads no other player
// has chosen, handed out in player order as the host does.
bool player_pad_present(const LauncherModel* model, int player);
// The card's indicator: "connected" for the keyboard and for a gamepad
// source whose pad is present, "no gamepad" for one whose pad is not,
// "not assigned" without a source.
const char* player_card_status(const LauncherModel* model, int player);
// Player 1's online seat number for the card title (1 when unknown).
int player_card_seat(const LauncherModel* model);

void draw_player_panel(LauncherModel* model, const LauncherTheme& theme, int player, float width);
void draw_source_selectables(LauncherModel* model, int player);
// The accessory picker of players with an accessory port ("None" or
// "Transfer Pak"), and the transfer-pak body of one port: pictures,
// cartridge and battery-save picks (pages/settings/accessories.cpp).
void pak_kind_picker(LauncherModel* model, const LauncherTheme& theme, int player, float width);
void pak_body_transfer(LauncherModel* model, const LauncherTheme& theme, int port);
