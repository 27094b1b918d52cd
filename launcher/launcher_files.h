// Desktop file pickers, UDP port probes and endpoint texts.
//
// Pickers run zenity or kdialog and wait for them: 1 chosen (the path in
// `out`), 0 cancelled, -1 no dialog could run (the caller falls back to the
// built-in browser).
#pragma once

bool launcher_native_file_picker_available(void);
int launcher_try_pick_file(const char* title, const char* const* patterns, int pattern_count,
                           const char* filter_label, char* out, int out_size);
int launcher_try_pick_folder(const char* title, char* out, int out_size);
int launcher_try_pick_save_file(const char* title, const char* const* patterns, int pattern_count,
                                const char* filter_label, char* out, int out_size);
bool launcher_pick_file(const char* title, const char* const* patterns, int pattern_count,
                        const char* filter_label, char* out, int out_size);
bool launcher_pick_rom(char* out, int out_size);
bool launcher_pick_folder(const char* title, char* out, int out_size);
bool launcher_pick_save_file(const char* title, const char* const* patterns, int pattern_count,
                             const char* filter_label, char* out, int out_size);
// HOLVEK_PICKER_SELFTEST: runs one native pick and reports it; true when it ran.
bool launcher_file_picker_selftest(void);

bool launcher_udp_port_available(int port);
int launcher_udp_find_free_port(int start, int count);
int launcher_udp_prepare_guest_bind(char* buffer, int size);
int launcher_endpoint_port(const char* endpoint);
int launcher_endpoint_set_port(char* endpoint, int size, int port);
