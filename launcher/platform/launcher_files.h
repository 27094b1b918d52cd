// Desktop file pickers, UDP port probes and endpoint texts.
//
// Pickers run zenity or kdialog and wait for them: 1 chosen (the path in
// `out`), 0 cancelled, -1 no dialog could run (the caller falls back to the
// built-in browser). kdialog goes first on KDE, Plasma and LXQt desktops; the
// other program runs only when the first failed. The child starts without a
// shell and without the variables that point programs at a bundle's own
// libraries (LD_LIBRARY_PATH comes from RECOMP_HOST_LD_LIBRARY_PATH instead).
// Patterns ("*.sfc") filter the dialog and check an opened file, which is
// refused with a warning box when none matches; null, empty and
// "-"-prefixed patterns are left out of the filter.
//
// UDP probes bind a datagram socket on 0.0.0.0 and close it at once; an
// endpoint text is a host, ":" and a port (7777 when it has none).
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
