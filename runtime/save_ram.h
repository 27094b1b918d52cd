// Save RAM files and save-state slots.
//
// The game keeps its profiles, leagues and records in the cartridge's
// battery RAM (`g_sram`, `g_sram_size` bytes). It lives on disk as
// "<root>/save.srm" (the save root is "saves" unless the host moves it),
// read once at start-up, written during play by the save RAM keeper
// (runtime/save_ram_keeper.h) and once more when the host shuts down.
//
// Nothing written here can be torn: every file is written to "<file>.tmp",
// flushed and synced to the disk, and only then renamed over its target, so
// a crash or a kill at any moment leaves either the old file or the new one
// whole. Writing save.srm keeps the previous copy as save.srm.bak. A
// save.srm that exists but cannot be read at start-up is never replaced or
// rotated away in that run: the game then runs on fresh save RAM and the
// file is left for the user to rescue. A save file of an older naming
// ("saves/<game id>.srm") is copied to save.srm once, when no save.srm
// exists yet.
//
// Save-state slots are snapshot files named "<root>/<stem><slot>.sav" after
// the registered game's slot stem (or "<root>/<id>_save<slot>.sav", or
// "<root>/save<slot>.sav").
//
// Every failure is reported on standard error with the path concerned and
// answered false; none aborts the program.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t kSaveRootMax = 95;

// Sets the save root: null or empty restores "saves"; trailing "/" and "\"
// are dropped while more than one character remains. A root longer than 95
// characters is refused with a message (false) and the old root kept.
bool RtlSetSaveRoot(const char* path);
const char* RtlSaveRoot();
// Creates "saves" first when the root lies below it, then the root itself
// (0755); answers mkdir's result for the root (-1 with EEXIST when it is
// already there).
int RtlEnsureSaveDir();

// The slot file's path; answers its length, or 0 (and an empty buffer)
// when it does not fit.
int RtlSaveSlotPath(int slot, char* buffer, size_t size);
// The host's save-slot (save = 1) and load-slot (anything else) commands.
// Prints "*** Saving|Loading slot <n>: <path>", leaves a breadcrumb, and
// answers whether the snapshot was written (atomically) or loaded.
bool RtlSaveLoad(int save, int slot);

// "<root>/save.srm"; answers its length, or 0 when it does not fit.
int RtlSramFilePath(char* buffer, size_t size);
// With the root "saves" and no save.srm at all: copies "saves/<id>.srm" to
// save.srm. The legacy file is left in place.
void RtlMigrateLegacySram(const char* id);
// Loads the save RAM from save.srm (after the legacy migration); a missing
// file leaves the save RAM as it is, a short one fills only its length.
void RtlReadSram();
// Stores the save RAM in save.srm (true without save RAM). Both are the
// same; the host calls RtlWriteSram when it shuts down.
bool RtlWriteSram();
bool RtlTryWriteSram();
// The same for a copy of the save RAM's bytes (true when there are none):
// the keeper's writer thread hands it what the save RAM held between two
// frames. Writers of save.srm take turns, whatever thread they run on.
bool RtlWriteSramBytes(const uint8_t* bytes, size_t size);

// Snapshots (defined with the snapshot code).
bool RtlSaveSnapshot(const char* path);
bool RtlLoadSnapshot(const char* path);
