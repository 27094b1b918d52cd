// The launcher's pages as the root frame calls them: one draw function per
// view body (dashboard, settings, assist tools) and the pieces the mods view
// is composed of, plus the built-in file browser's contents. Each draws into
// the current window inside an ImGui frame.
#pragma once
#include <cstddef>
#include <cstdint>

struct ChatPanelIo;
struct LauncherModel;
struct LauncherTheme;
struct RecompLauncherCNetplayCallbacks;

// `width` is the logical window width.
void draw_dashboard(LauncherModel* model, const LauncherTheme& theme, float width);
void draw_settings(LauncherModel* model, const LauncherTheme& theme);
void draw_assist_tools(LauncherModel* model, const LauncherTheme& theme);
void draw_rom_patch(LauncherModel* model, const LauncherTheme& theme);
void draw_mod_features(LauncherModel* model, const LauncherTheme& theme);
void draw_mod_packages(LauncherModel* model, const LauncherTheme& theme);

// The built-in file browser: whether a pick waits to be shown in its own
// modal popup (open and not embedded in the setup wizard), and its contents;
// `in_popup` is true inside that popup.
bool builtin_picker_wants_modal();
void draw_builtin_rom_picker_contents(LauncherModel* model, const LauncherTheme& theme, bool in_popup);

// The first-run setup wizard, drawn once per frame by the root frame: its
// popup while the model's wizard is open, the setup progress modal instead
// while a setup job runs (nothing unless the configuration offers the
// wizard). The progress modal on its own, for a job started elsewhere.
void draw_setup_wizard_modal(LauncherModel* model, const LauncherTheme& theme);
void draw_setup_progress_modal(LauncherModel* model, const LauncherTheme& theme);
// The wizard's class of a platform name: 0 PlayStation, 1 Game Boy Advance,
// 2 Super Nintendo, 3 any other (ASCII letters compared without case; the
// PlayStation words are looked for first).
int setup_platform_class(const char* platform_name);

// Online play's network settings file, "saves/netplay/network settings" in
// the working directory: three lines, "lobby_url=" (the lobby address),
// "preferred_ip=" (the preferred address, else the host address) and
// "preferred_port=" (the port text). Reading takes the first 319 characters
// of each line up to a carriage return; "preferred_ip" sets the host and the
// preferred address; an empty value, an unknown key or a line without "="
// changes nothing. False when there is no file (or no model). Saving
// replaces the file whole or not at all, silently.
bool np_read_network_settings(LauncherModel* model);
void np_save_network_settings(LauncherModel* model);

// Online-play operations (each through the online-play table only when
// online play is offered, the table is there and the entry is set):
// the name other players see (the signed-in account's display name, else
// the model's player name); connect to the lobby server when needed and ask
// for the lobby list ("Connecting to lobby server…" until connected); enter
// an automatch queue ("" the server's only one); join the selected lobby
// (a password asks through the "Join Lobby" dialog; a "lan:" id sets the
// in-lobby fallback and the endpoint); gather the local addresses to host on
// and choose the host address (the preferred one when listed, else the
// first; "Unavailable" without any).
const char* np_effective_name(const LauncherModel* model);
void np_connect_and_list(LauncherModel* model);
void np_automatch_queue(LauncherModel* model, const char* queue_id);
void np_join_selected(LauncherModel* model);
void np_refresh_host_ip(LauncherModel* model);
// The client's last error code (`last_error`) as the sentence the user
// sees: a rejected player or lobby name to its dialog (which opens), every
// other code to the status line ("Lobby error: CODE" for one the launcher
// does not know, compared exactly); then `clear_error`. Nothing without a
// model, a table, the entry or a code.
void np_ingest_last_error(LauncherModel* model, const RecompLauncherCNetplayCallbacks* table);

// Online play's mode page (view 8): a choice card (150 units high, `width`
// wide, at the cursor; the cursor ends 14 units under it), true when
// clicked; and the page: the LAN card opens the browser in LAN mode, the
// online card in online mode or, when the lobby server offers sign-in and
// the user is not signed in, the sign-in view. While a saved sign-in is
// checked the online card waits 5 seconds before it can be chosen.
bool np_mode_card(const LauncherTheme& theme, const char* id, const char* title, const char* description, bool online,
                  float width);
void draw_netplay_mode_page(LauncherModel* model, const LauncherTheme& theme);
// The browser (view 3): on its first frame of the run it reads the network
// settings and gathers the local addresses; it starts a connection (or a
// LAN listing) when the list has not been asked for, shows the lobbies
// (a double click or Join joins one) and, online and wide enough, the
// players on the lobby server. Nothing unless online play is offered.
void draw_netplay(LauncherModel* model, const LauncherTheme& theme);
// The browser's next frame reads the network settings again, as on the
// first frame of a run (for several runs in one process, as tests do).
void np_network_settings_read_again();
// The "Player Name" dialog, opened by `player_name_open`: the lobby
// server's sign-in (when offered), the name field, Cancel (back to the
// dashboard when there is still no name) and Save (a rejected name stays
// with its error; a guest's default lobby name follows the new name).
void draw_netplay_player_modal(LauncherModel* model, const LauncherTheme& theme);
// The sign-in wait (view 9): moves on to the online browser once the lobby
// server reports the user signed in; offers a retry after 10 seconds of
// waiting; "Back" returns to the mode page.
void draw_signin_page(LauncherModel* model, const LauncherTheme& theme);
// The "Host Lobby" dialog, opened by `host_dialog_open`: the lobby name,
// type and player limit, spectators, the address and port to advertise and
// a password. Create Lobby is enabled for a port of 1 to 65535 in digits
// alone, a usable host address and a disc fit for online play; it moves an
// online lobby's port to the next free one of 32, refuses a LAN port in use,
// hands the rollback, prediction and input-delay settings over before
// `create_lobby` and, once created, saves the network settings and closes.
void draw_netplay_host_modal(LauncherModel* model, const LauncherTheme& theme);
// The automatch dialogs, drawn only when online play is offered: the queue
// picker ("Automatch", opened by `automatch_picker_open`) and "Match found",
// which follows the client's automatch state (an offer to answer, or the
// wait for the other player) and closes itself when the state moves on.
void draw_netplay_automatch_modal(LauncherModel* model, const LauncherTheme& theme);
// "Report Message", opened by `report_open`: a reason and a note for the
// chat line `report_message_id`; Send Report hands them to the client.
void draw_netplay_report_modal(LauncherModel* model, const LauncherTheme& theme);
// The right-click menu of the last drawn item, a player's name (online mode
// only): ignore or block the account (the moderation list), report the
// chat line `message_id` (may be null), open the moderation list.
void np_player_menu(LauncherModel* model, const LauncherTheme& theme, const char* account_id, const char* display_name,
                    const char* message_id);
// "Ignored & Blocked", opened by `moderation_list_open`: every entry of the
// moderation list with its state and a Remove button.
void draw_moderation_modal(LauncherModel* model, const LauncherTheme& theme);
// Hands the blocked accounts (";"-joined) to the client while it is
// connected: once per connection, and again whenever the list changes. The
// forget call starts over as on a new run (for several runs in one process).
void np_push_blocks(LauncherModel* model);
void np_push_blocks_forget();
// A country's flag for a two-letter code (either case; anything else draws
// nothing): the flag emoji when it can be drawn, else "[XX]"; the cursor
// stays on the line, 6 units on.
void np_draw_country_flag(const LauncherTheme& theme, const char* code);
// A chat panel (the server chat of the browser, the lobby room's chat) over
// one chat's entries, under the id `id`: the title, the log (system lines
// dim, ignored players hidden, a player menu on other players' names; it
// scrolls to its end when the newest message changes, `last_seen` keeping
// its sequence) and the input line (256 bytes; Enter or Send; text of only
// spaces is not sent, trailing spaces are cut; a refused message writes
// `failure` to the status line and stays in the input).
void draw_chat_panel(LauncherModel* model, const LauncherTheme& theme, const ChatPanelIo& io, const char* id,
                     const char* title, const char* empty_text, const char* hint, const char* failure, char* input,
                     int32_t& last_seen, uint8_t& refocus);
// A port typed as text: 1 to 65535 in decimal digits alone.
bool np_port_text_valid(const char* text);
// The browser's small dialogs. "Network Settings" (`network_settings_open`):
// the lobby server's address; Save hands it to the client, saves the
// network settings and connects again; Cancel takes the client's address
// back. "Join Lobby" (`join_password_open`): the password of the selected
// lobby. "Join Direct" (`join_direct_open`): a LAN / Direct IP host's
// address and port. The join dialogs show the status line as their error.
void draw_network_settings_modal(LauncherModel* model, const LauncherTheme& theme);
void draw_join_lobby_modal(LauncherModel* model, const LauncherTheme& theme);
void draw_join_direct_modal(LauncherModel* model, const LauncherTheme& theme);
// A one-line field whose text can be selected and copied but not changed
// (addresses shown in the lobby room), in the dim text colour on a darker
// frame.
void np_copyable_readonly_input(const char* id, char* buffer, size_t size, const LauncherTheme& theme);
