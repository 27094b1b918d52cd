// The online-play callback table and the records that cross it.
//
// The launcher holds no network code. An outside lobby client hands the host
// a table of plain function pointers whose entry 0 is an opaque user pointer,
// and the host puts it into `LauncherConfig::netplay`. Every call site tests,
// in this order, the model's `netplay_offered` flag, the table pointer and the
// entry; a null entry means the client lacks that feature and the caller takes
// the neutral value (counts 0, texts empty, bools false, records unfilled).
// Records are zeroed before every call that fills one. This game's host hands
// in no table, so online play is never offered; the layout is fixed here so
// that a client built elsewhere matches it.
//
// Conventions: integers are 32-bit, bools are 32-bit ints (non-zero = true),
// texts are UTF-8 and NUL-terminated; text returned by the client stays valid
// until the launcher's next call into the table.
#pragma once
#include <cstddef>
#include <cstdint>

typedef int32_t RecompLauncherCBool;

// One row of the lobby list (`lobby_get`).
struct RecompLauncherCNetplayLobby {
  char id[40];  // "lan:<address>:<port>" for LAN and direct-IP lobbies
  char name[160];
  int32_t players;
  int32_t max_players;  // 1 or less: unknown
  RecompLauncherCBool has_password;
  int32_t latency_ms;  // negative: unknown
  int32_t lobby_type;  // 0 standard, 1 PSX-Link
  char country[4];
  RecompLauncherCBool spectators_allowed;
  int32_t spectator_slots;
  int32_t spectators;
};

// A local address to host on (`local_address_get`).
struct RecompLauncherCNetplayAddress {
  char address[64];
  char label[64];
};

// A player on the lobby server (`online_player_get`).
struct RecompLauncherCNetplayOnlinePlayer {
  char name[64];
  char account_id[40];
  char country[4];
  char lobby_name[64];
  RecompLauncherCBool in_lobby;
  RecompLauncherCBool hosting;
  RecompLauncherCBool is_self;
};

// A lobby or server chat message (`lobby_chat_get`, `server_chat_get`).
struct RecompLauncherCNetplayChatMessage {
  char name[64];
  char message_id[40];
  char account_id[40];
  char text[256];
  RecompLauncherCBool is_self;
  RecompLauncherCBool is_system;
  int32_t sequence;
};

// A seat or spectator place of the current lobby (`seat_get`).
struct RecompLauncherCNetplaySeat {
  int32_t seat;
  char name[64];  // empty: the seat is free
  char account_id[40];
  RecompLauncherCBool ready;
  RecompLauncherCBool is_host;
  int32_t latency_ms;
  RecompLauncherCBool is_self;
  RecompLauncherCBool bios_known;
  RecompLauncherCBool has_scph_dump;
  RecompLauncherCBool uses_openbios;
  RecompLauncherCBool is_spectator;
  RecompLauncherCBool memcard_capable;
  RecompLauncherCBool has_memcard;
  RecompLauncherCBool memcard_offered;
  char country[4];
  RecompLauncherCBool reports_mod_state;
  int32_t missing_mods;
  int32_t missing_files;
  char missing_files_text[256];
};

// The settled match (`session`). The launcher reads only the named fields;
// the reserved bytes pass from the client to the host untouched.
struct RecompLauncherCNetplaySession {
  int32_t active;
  int32_t local_slot;
  uint8_t reserved0[132];
  uint32_t session_number;
  uint8_t reserved1[96];
};

// The session block of the settings: the session record and the word the
// client writes after it. The launcher zeroes, fills and copies it whole.
struct RecompLauncherCNetplaySessionBlock {
  RecompLauncherCNetplaySession session;
  uint32_t word;
};

// An automatch queue (`automatch_queue_get`).
struct RecompLauncherCNetplayQueue {
  char id[48];
  char title[64];
  char description[128];
  char release[52];
};

// The pending automatch offer (`automatch_offer_get`).
struct RecompLauncherCNetplayMatchOffer {
  char name[64];
  char handle[64];
  char country[4];
  char queue[64];
  int32_t latency_ms;
  int32_t seconds_left;
};

// One entry of the lobby's mod plan (`mod_plan_get`).
struct RecompLauncherCNetplayModPlanEntry {
  char id[96];
  char version[32];
  char title[64];
  RecompLauncherCBool installed;
  char status[96];
  RecompLauncherCBool built_in;
  uint8_t reserved[4];
  char host_runs[192];  // lines separated by newlines
  char features[192];   // feature ids separated by commas
};

// An opaque block the launcher passes through to `create_lobby` and
// `start_match` untouched.
struct RecompLauncherCNetplayGameIdentity;

// The table: 123 pointer-sized entries. Entries marked "unused" are never
// read by the launcher but keep their positions.
struct RecompLauncherCNetplayCallbacks {
  void* user;                                                                        // 0
  const char* (*lobby_url)(void* user);                                              // 1
  void (*set_lobby_url)(void* user, const char* url);                                // 2
  void (*connect)(void* user);                                                       // 3
  RecompLauncherCBool (*is_connected)(void* user);                                   // 4
  void (*poll)(void* user);                                                          // 5
  void (*set_player_name)(void* user, const char* name);                             // 6
  const char* (*default_player_name)(void* user);                                    // 7
  void (*refresh_lobbies)(void* user);                                               // 8
  int32_t (*lobby_count)(void* user);                                                // 9
  RecompLauncherCBool (*lobby_get)(void* user, int32_t index, RecompLauncherCNetplayLobby* out);  // 10
  RecompLauncherCBool (*host_ip)(void* user, char* out, int32_t size);               // 11
  RecompLauncherCBool (*public_ip)(void* user, char* out, int32_t size);             // 12
  int32_t (*create_lobby)(void* user, const char* name, const char* endpoint, const char* password,
                          const RecompLauncherCNetplayGameIdentity* identity, uint8_t lan_only,
                          int32_t max_players);                                      // 13
  int32_t (*join_lobby)(void* user, const char* lobby_id, const char* password,
                        const char* bind_endpoint);                                  // 14
  void (*leave_lobby)(void* user);                                                   // 15
  RecompLauncherCBool (*in_lobby)(void* user);                                       // 16
  RecompLauncherCBool (*is_host)(void* user);                                        // 17
  int32_t (*seat_count)(void* user);                                                 // 18
  RecompLauncherCBool (*seat_get)(void* user, int32_t index, RecompLauncherCNetplaySeat* out);  // 19
  int32_t (*move_seat)(void* user, int32_t from, int32_t to, int32_t flag_a, int32_t flag_b);  // 20
  void* unused_21;                                                                   // 21
  void* unused_22;                                                                   // 22
  void (*set_ready)(void* user, RecompLauncherCBool ready);                          // 23
  int32_t (*start_match)(void* user, const RecompLauncherCNetplayGameIdentity* identity);  // 24
  RecompLauncherCBool (*launch_ready)(void* user);                                   // 25
  void (*ack_launch)(void* user);                                                    // 26
  RecompLauncherCBool (*session)(void* user, RecompLauncherCNetplaySession* out);    // 27
  RecompLauncherCBool (*local_address_get)(void* user, int32_t index, RecompLauncherCNetplayAddress* out);  // 28
  void (*kick)(void* user, int32_t seat);                                            // 29
  const char* (*last_error)(void* user);                                             // 30
  void (*clear_error)(void* user);                                                   // 31
  int32_t (*input_delay)(void* user);                                                // 32
  void (*set_input_delay)(void* user, int32_t frames);                               // 33
  RecompLauncherCBool (*match_flag_1)(void* user);                                   // 34
  void* unused_35;                                                                   // 35
  int32_t (*room_player_limit)(void* user);                                          // 36
  RecompLauncherCBool (*match_flag_2)(void* user);                                   // 37
  void* unused_38;                                                                   // 38
  RecompLauncherCBool (*rollback_enabled)(void* user);                               // 39
  void (*set_rollback_enabled)(void* user, uint8_t enabled);                         // 40
  int32_t (*prediction_frames)(void* user);                                          // 41
  void (*set_prediction_frames)(void* user, int32_t frames);                         // 42
  RecompLauncherCBool (*multitap_analog)(void* user);                                // 43
  void (*set_multitap_analog)(void* user, RecompLauncherCBool on);                   // 44
  RecompLauncherCBool (*is_connecting)(void* user);                                  // 45
  void* unused_46;                                                                   // 46
  void* unused_47;                                                                   // 47
  void* unused_48;                                                                   // 48
  void* unused_49;                                                                   // 49
  void (*cancel_mod_download)(void* user);                                           // 50
  int32_t (*mod_download_percent)(void* user);                                       // 51
  RecompLauncherCBool (*mod_transfer_error)(void* user, char* out, int32_t size);    // 52
  RecompLauncherCBool (*lobby_type_supported)(void* user);                           // 53
  int32_t (*lobby_type)(void* user);                                                 // 54
  void (*set_lobby_type)(void* user, int32_t type);                                  // 55
  void (*mod_plan_changed)(void* user);                                              // 56
  int32_t (*mod_plan_count)(void* user);                                             // 57
  RecompLauncherCBool (*mod_plan_get)(void* user, int32_t index, RecompLauncherCNetplayModPlanEntry* out);  // 58
  int32_t (*mods_missing_count)(void* user);                                         // 59
  int32_t (*download_missing_mods)(void* user);                                      // 60
  RecompLauncherCBool (*mod_download_supported)(void* user);                         // 61
  int32_t (*download_mod)(void* user, int32_t index);                                // 62
  int32_t (*mod_plan_state)(void* user, int32_t index);                              // 63
  int32_t (*request_seat)(void* user, int32_t seat);                                 // 64
  int32_t (*request_swap)(void* user, int32_t seat);                                 // 65
  RecompLauncherCBool (*swap_request_from)(void* user, char* name, int32_t size, int32_t* seat);  // 66
  void (*answer_swap)(void* user, RecompLauncherCBool accept);                       // 67
  int32_t (*swap_state)(void* user);                                                 // 68
  void (*ack_swap)(void* user);                                                      // 69
  RecompLauncherCBool (*spectators_allowed)(void* user);                             // 70
  void (*set_spectators_allowed)(void* user, uint8_t allowed);                       // 71
  RecompLauncherCBool (*lobby_has_spectators)(void* user);                           // 72
  int32_t (*spectator_slots)(void* user);                                            // 73
  void* unused_74;                                                                   // 74
  void* unused_75;                                                                   // 75
  int32_t (*spectator_base)(void* user, int32_t zero);                               // 76
  void (*offer_memcard)(void* user, int32_t a, int32_t b);                           // 77
  int32_t (*memcard_sharing)(void* user);                                            // 78
  void (*set_memcard_sharing)(void* user, RecompLauncherCBool on);                   // 79
  RecompLauncherCBool (*lobby_chat_send)(void* user, const char* text);              // 80
  int32_t (*lobby_chat_count)(void* user);                                           // 81
  RecompLauncherCBool (*lobby_chat_get)(void* user, int32_t index, RecompLauncherCNetplayChatMessage* out);  // 82
  int32_t (*host_may_spectate)(void* user);                                          // 83
  int32_t (*online_player_count)(void* user);                                        // 84
  RecompLauncherCBool (*online_player_get)(void* user, int32_t index, RecompLauncherCNetplayOnlinePlayer* out);  // 85
  RecompLauncherCBool (*server_chat_send)(void* user, const char* text);             // 86
  int32_t (*server_chat_count)(void* user);                                          // 87
  RecompLauncherCBool (*server_chat_get)(void* user, int32_t index, RecompLauncherCNetplayChatMessage* out);  // 88
  RecompLauncherCBool (*name_rejected)(void* user, const char* name);                // 89
  RecompLauncherCBool (*sign_in_offered)(void* user);                                // 90
  int32_t (*begin_sign_in)(void* user);                                              // 91
  int32_t (*sign_in_state)(void* user);                                              // 92
  const char* (*account_display_name)(void* user);                                   // 93
  const char* (*account_handle)(void* user);                                         // 94
  const char* (*sign_in_error)(void* user);                                          // 95
  void (*sign_out)(void* user);                                                      // 96
  RecompLauncherCBool (*set_account_display_name)(void* user, const char* name);     // 97
  int32_t (*report_messages)(void* user, const char* const* message_ids, int32_t count, const char* reason_key,
                             const char* note);                                      // 98
  void (*set_blocked_accounts)(void* user, const char* ids);                         // 99
  void (*set_browse_mode)(void* user, int32_t mode);                                 // 100
  RecompLauncherCBool (*automatch_offered)(void* user);                              // 101
  int32_t (*automatch_queue_count)(void* user);                                      // 102
  RecompLauncherCBool (*automatch_queue_get)(void* user, int32_t index, RecompLauncherCNetplayQueue* out);  // 103
  RecompLauncherCBool (*automatch_join)(void* user, const char* queue_id);           // 104
  void (*automatch_leave)(void* user);                                               // 105
  int32_t (*automatch_state)(void* user);                                            // 106
  int32_t (*automatch_wait_seconds)(void* user);                                     // 107
  int32_t (*automatch_waiting_count)(void* user);                                    // 108
  RecompLauncherCBool (*automatch_offer_get)(void* user, RecompLauncherCNetplayMatchOffer* out);  // 109
  void (*automatch_answer)(void* user, RecompLauncherCBool accept);                  // 110
  const char* (*automatch_status)(void* user);                                       // 111
  int32_t (*connection_type_count)(void* user);                                      // 112
  const char* (*connection_type_get)(void* user, int32_t index, int32_t* id);        // 113
  int32_t (*connection_type)(void* user);                                            // 114
  void (*set_connection_type)(void* user, int32_t id);                               // 115
  int32_t (*largest_room)(void* user, RecompLauncherCBool lan);                      // 116
  int32_t (*rollback_for_players)(void* user, int32_t players);                      // 117
  int32_t (*accept_launch_record)(void* user, const char* record, char* error, int32_t size);  // 118
  void* unused_119;                                                                  // 119
  void* unused_120;                                                                  // 120
  RecompLauncherCBool (*match_relay_text)(void* user, char* out, int32_t size);      // 121
  void (*set_local_ready)(void* user, RecompLauncherCBool ready);                    // 122
};

// What a chat panel draws from: one chat's send, count and get entries.
struct ChatPanelIo {
  void* user;
  RecompLauncherCBool (*send)(void* user, const char* text);
  int32_t (*count)(void* user);
  RecompLauncherCBool (*get)(void* user, int32_t index, RecompLauncherCNetplayChatMessage* out);
};

inline constexpr int kRecompLauncherCNetplayEntries = 123;

static_assert(sizeof(RecompLauncherCNetplayCallbacks) == kRecompLauncherCNetplayEntries * sizeof(void*));
static_assert(offsetof(RecompLauncherCNetplayCallbacks, set_local_ready) == 122 * sizeof(void*));
static_assert(offsetof(RecompLauncherCNetplayCallbacks, accept_launch_record) == 118 * sizeof(void*));
static_assert(offsetof(RecompLauncherCNetplayCallbacks, lobby_chat_send) == 80 * sizeof(void*));
static_assert(offsetof(RecompLauncherCNetplayCallbacks, set_ready) == 23 * sizeof(void*));
static_assert(sizeof(RecompLauncherCNetplayLobby) == 236);
static_assert(sizeof(RecompLauncherCNetplayAddress) == 128);
static_assert(sizeof(RecompLauncherCNetplayOnlinePlayer) == 184);
static_assert(sizeof(RecompLauncherCNetplayChatMessage) == 412);
static_assert(sizeof(RecompLauncherCNetplaySeat) == 424);
static_assert(sizeof(RecompLauncherCNetplaySession) == 240);
static_assert(offsetof(RecompLauncherCNetplaySession, session_number) == 140);
static_assert(sizeof(RecompLauncherCNetplaySessionBlock) == 244);
static_assert(sizeof(RecompLauncherCNetplayQueue) == 292);
static_assert(sizeof(RecompLauncherCNetplayMatchOffer) == 204);
static_assert(sizeof(RecompLauncherCNetplayModPlanEntry) == 684);
