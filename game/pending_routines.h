// Routines that native code calls but that are not native yet.
//
// Each is named here by the variants a native caller passes to KIT_JSR or
// KIT_JSL, all of which look the target up in the dispatch table when the
// call happens (game/entries.h): until the routine is written it runs in the
// interpreter on the user's ROM. The one who writes a routine deletes its
// line here and declares the same name in the routine family's header, with
// the real variants; its callers stay as they are.
//
// The offset is the entry's 16-bit address; the bank is the caller's (a JSR,
// or the bank $80 copy when a FastROM copy calls) or the JSL's target bank.
#pragma once
#include "game/entries.h"

// $00:FAC9 (FastROM copy $80:FAC9): the menus' frame wait. Sends queued
// sound commands, waits for the start of the next vertical blank, animates
// the menu cursor; returns with m = 1, x = 0, Y and DP $00 untouched.
inline constexpr const RoutineVariants& kWaitVBlank = kThroughTable<0xFAC9>;

// $00:9318 (FastROM copy $80:9318): `MenuOamBuffer` to OAM by DMA channel 1;
// leaves Y and DP $00 untouched.
inline constexpr const RoutineVariants& kOam_Upload = kThroughTable<0x9318>;

// ---------------------------------------------------------------- [SECTION] menu framework and screens

// $00:A08B: the menu video and sound set-up the boot runs before the logo
// (forced blank, NMI off, mode 3, menu graphics, sound program).
inline constexpr const RoutineVariants& kMenu_InitVideo = kThroughTable<0xA08B>;
// $00:D1FD: the full menu-screen set-up (runs Sys_InitVars; ends with NMITIMEN $81).
inline constexpr const RoutineVariants& kMenu_InitScreen = kThroughTable<0xD1FD>;
// $00:A899: a frame wait, the sprite table, then the menu background colours.
inline constexpr const RoutineVariants& kPal_UploadBgPalettes = kThroughTable<0xA899>;
// $00:ACC6: brings the main-menu panel on screen; ends with SaveGameMode = 0.
inline constexpr const RoutineVariants& kMainMenu_Draw = kThroughTable<0xACC6>;
// $00:ABB9 (bank $00 copy only): runs the main menu until MenuChoice (0-5) is set.
inline constexpr const RoutineVariants& kMainMenu_Run = kThroughTable<0xABB9>;
// $00:D4F6: sprites 4-11 off screen, the default panel slide hooks back.
inline constexpr const RoutineVariants& kMenu_ResetSlideHooks = kThroughTable<0xD4F6>;
// $00:D1DB: the sprite table, then JOY1/JOY2 into PadState1/PadState2.
inline constexpr const RoutineVariants& kInput_ReadPads = kThroughTable<0xD1DB>;
// $00:C23B / $00:C1F5: frame loops until no button is held / a button is held two frames.
inline constexpr const RoutineVariants& kInput_WaitAllReleased = kThroughTable<0xC23B>;
inline constexpr const RoutineVariants& kInput_WaitAnyButton = kThroughTable<0xC1F5>;
// $00:F505 / $00:F515: set / clear the panel-open request (bit 1 of SaveFlags).
inline constexpr const RoutineVariants& kMenu_RequestPanelOpen = kThroughTable<0xF505>;
inline constexpr const RoutineVariants& kMenu_RequestPanelClose = kThroughTable<0xF515>;
// $00:98A4: the menu cursor sprites off screen.
inline constexpr const RoutineVariants& kMenu_HideCursor = kThroughTable<0x98A4>;
// $00:E21D: the wipe sound and the panel's forward slide.
inline constexpr const RoutineVariants& kSlide_Forward = kThroughTable<0xE21D>;
// $00:C3AB: renders the control-coded string at DB:X into TilemapBuffer.
inline constexpr const RoutineVariants& kDrawText = kThroughTable<0xC3AB>;
// $00:93A5 / $00:937B: TilemapBuffer to VRAM at TilemapVramAddr / BgBackVramAddr.
inline constexpr const RoutineVariants& kVram_UploadTilemap = kThroughTable<0x93A5>;
inline constexpr const RoutineVariants& kVram_UploadTilemapAtA8 = kThroughTable<0x937B>;
// $00:B115: queues the confirm sound cue; P preserved.
inline constexpr const RoutineVariants& kSnd_PlayConfirm = kThroughTable<0xB115>;
// JSL $83:8B51: A (8-bit) selects areas to blank; A = 4 fills TilemapBuffer only.
inline constexpr const RoutineVariants& kVram_ClearRegions = kThroughTable<0x8B51>;
// JSL $83:99F6: the eight menu cursor words at $0C60-$0C6F initialised.
inline constexpr const RoutineVariants& kOam_InitCursorSpritesLong = kThroughTable<0x99F6>;
// JSL $82:B180 / $82:B1D8: resource A (8-bit) to CGRAM from colour X / to VRAM at word X.
inline constexpr const RoutineVariants& kRes_LoadToCgram = kThroughTable<0xB180>;
inline constexpr const RoutineVariants& kRes_LoadToVram = kThroughTable<0xB1D8>;

// ---------------------------------------------------------------- [SECTION] game modes

// The routines the main loop's mode table names, each entered with m = 0,
// x = 0 and the return address $88AD on the stack (Attract_Main never
// returns: it drops that address and jumps to $8878).
inline constexpr const RoutineVariants& kAttract_Main = kThroughTable<0x93FB>;
inline constexpr const RoutineVariants& kOptions_Main = kThroughTable<0xB611>;
inline constexpr const RoutineVariants& kMode_OnePlayerRace = kThroughTable<0xBB87>;
inline constexpr const RoutineVariants& kMode_TwoPlayerRace = kThroughTable<0xBCAA>;
inline constexpr const RoutineVariants& kMode_League = kThroughTable<0xBDBF>;
inline constexpr const RoutineVariants& kMode_ChallengeRace = kThroughTable<0xBF34>;

// ---------------------------------------------------------------- [SECTION] save RAM

// Long calls into bank $83 (each keeps P):
// $83:8B23 the per-power-on words zeroed; $83:FAC0 all 8 KB zeroed;
// $83:9983 track CurTrack made current; $83:92CC .. $83:9340 the block
// initialisers; $83:94A5 both signatures; $83:90F4 the nine checksums.
inline constexpr const RoutineVariants& kSram_ClearSessionData = kThroughTable<0x8B23>;
inline constexpr const RoutineVariants& kSram_ClearAllL = kThroughTable<0xFAC0>;
inline constexpr const RoutineVariants& kTrack_SetCurrentLong = kThroughTable<0x9983>;
inline constexpr const RoutineVariants& kSram_InitNamesBlock = kThroughTable<0x92CC>;
inline constexpr const RoutineVariants& kSram_ClearPlayerStats = kThroughTable<0x92E3>;
inline constexpr const RoutineVariants& kSram_InitBlock16E = kThroughTable<0x92FA>;
inline constexpr const RoutineVariants& kSram_ClearLeagueResults = kThroughTable<0x9311>;
inline constexpr const RoutineVariants& kSram_InitLeagueMembers = kThroughTable<0x9328>;
inline constexpr const RoutineVariants& kSram_InitTrackRecords = kThroughTable<0x936E>;
inline constexpr const RoutineVariants& kSram_ClearRecordHolders = kThroughTable<0x93D8>;
inline constexpr const RoutineVariants& kSram_InitLeagues = kThroughTable<0x93F5>;
inline constexpr const RoutineVariants& kSram_InitOptions = kThroughTable<0x9486>;
inline constexpr const RoutineVariants& kSram_ClearPlayerBests = kThroughTable<0x9340>;
inline constexpr const RoutineVariants& kSram_WriteSignature = kThroughTable<0x94A5>;
inline constexpr const RoutineVariants& kSram_UpdateChecksumsLong = kThroughTable<0x90F4>;

// ---------------------------------------------------------------- [SECTION] vertical-blank work

// Long calls of the race and podium NMI handlers (16-bit X and Y):
// $82:D353 RaceOamBuffer to OAM; $82:D2D4 race sprites 96-99; $82:B8A7 the
// tile transfer list; $82:D197 the VRAM DMA slots; $82:D3CC the race colour
// cycle; $81:D86E / $81:E8D9 the HUD redraw of the split / full screen.
inline constexpr const RoutineVariants& kNmi_DmaOamBuffer_Long = kThroughTable<0xD353>;
inline constexpr const RoutineVariants& kNmi_UploadReservedSprites_Long = kThroughTable<0xD2D4>;
inline constexpr const RoutineVariants& kNmi_FlushTileDmaList_Long = kThroughTable<0xB8A7>;
inline constexpr const RoutineVariants& kNmi_FlushVramDmaSlots_Long = kThroughTable<0xD197>;
inline constexpr const RoutineVariants& kPal_CycleRaceColors_Long = kThroughTable<0xD3CC>;
inline constexpr const RoutineVariants& kHud_UpdateSplitScreenNmi = kThroughTable<0xD86E>;
inline constexpr const RoutineVariants& kHud_UpdateFullScreenNmi = kThroughTable<0xE8D9>;

// ---------------------------------------------------------------- [SECTION] jumps

// A jump (JMP, JML, or an indirect jump) into code that may not be native:
// the dispatch table's variant at target24 for the live m/x when it has one
// (the target inherits the jumping routine's return context), else the
// interpreter continues there. Unlike calls through the table, a jump has
// no return address of its own to look at.
inline RoutineResult jump_through_table(Routine& k, uint16_t site, uint32_t target24) {
  const DispatchEntry* row = cpu_dispatch_find_row(target24 & 0xFFFFFF);
  const RecompFunc f = row ? row->variant[(k.s->m & 1) << 1 | (k.s->x & 1)] : nullptr;
  if (!f) return k.jump_interp(site, target24);
  const RoutineVariants only{{f, f, f, f}};
  return k.jml(site, target24, only);
}
