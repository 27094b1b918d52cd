// Where the game's data tables lie in the user's ROM: addresses only.
//
// The program carries none of the game's data. Routines read every table
// from the cartridge through the bus, at the moment and in the order the
// guest code reads it, so this header holds 24-bit guest addresses (and the
// layout facts that go with them), never contents.
#pragma once
#include <cstdint>

// ---------------------------------------------------------------- [SECTION] resource directory

// Five-byte `ResDirEntry` records: bank byte (bit 7 = packed), address word,
// length word. One table, right after the resource loaders' code; the game
// points `ResDirectory` at one of two windows into it.
inline constexpr uint32_t ResDirTable = 0x82B32F;
inline constexpr uint32_t ResDirEntrySize = 5;
inline constexpr uint32_t ResDirEntryCount = 280;          // up to the next routine at $82:B8A7
inline constexpr uint32_t ResDirMainWindow = ResDirTable;  // resource k = entry k
inline constexpr uint32_t ResDirRaceWindow =
    ResDirTable + 239 * ResDirEntrySize;  // $82:B7DA: resource k = entry 239 + k
// The track loader's name for the race window: its tile sets are numbered there.
inline constexpr uint32_t TrackBlockDirectory = ResDirRaceWindow;

// ---------------------------------------------------------------- [SECTION] track loading

// One byte per track graphics set 0-13, between Race_LoadTrackGraphics_Long
// and Race_LoadTrackGraphics: the set's background palette group (0, 1, 2+).
inline constexpr uint32_t GfxSetPaletteGroup = 0x82DC5A;
inline constexpr uint32_t TrackPaletteGroupTable = GfxSetPaletteGroup;
inline constexpr uint32_t GfxSetPaletteGroupCount = 14;
// Four bytes per tile set: the long pointer to its collision data (32 bytes
// a tile), then a byte nobody reads.
inline constexpr uint32_t TrackBlockCollisionPtrs = 0x17A000;
inline constexpr uint32_t TrackBlockCollisionEntrySize = 4;
// One property byte per tile, in bank $17: the tile whose collision data
// lies at $17:A0A4 + 32 k has its byte at TrackBlockAttrTable + k.
inline constexpr uint32_t TrackBlockAttrTable = 0x17C4E4;
inline constexpr uint16_t TrackBlockCollisionOrigin = 0xA0A4;

// ---------------------------------------------------------------- [SECTION] race colour cycling

// 17 rows of 16 phase words (CGRAM order): rows 0-15 feed colours $60-$6F,
// row 16 colour 0.
inline constexpr uint32_t RaceCycleColors = 0x8082AB;
inline constexpr uint32_t RaceCycleRowBytes = 32;
inline constexpr uint32_t RaceCycleRows = 17;

// ---------------------------------------------------------------- [SECTION] decompressors

// The packed-stream decoders' tables: 17 masks (entry n = 2^n - 1, n bits)
// and 16 value bases (entry s - 1 for symbol s), one pair per decompressor.
inline constexpr uint32_t DecompMasks = 0x81BABA;
inline constexpr uint32_t DecompValueBases = 0x81BA5A;
inline constexpr uint32_t DecompVramMasks = 0x81BDDF;
inline constexpr uint32_t DecompVramValueBases = 0x81BD7F;

// ---------------------------------------------------------------- [SECTION] boot and main loop

// The main loop's mode table: six words at $00:88B2 (read as $80:88B2
// through DB = $80), the 16-bit addresses of the mode routines in the
// program bank, indexed by 2 x MenuChoice. The main menu's item table follows.
inline constexpr uint32_t ModeTable = 0x0088B2;
inline constexpr uint32_t ModeTableCount = 6;
inline constexpr uint32_t MainMenuItemTable = 0x0088BE;

// The legal-notice screen's tier-boost sequence: five pad-1 button words
// (JOY1 layout), read in the data bank.
inline constexpr uint32_t TierBoostSequence = 0x00F602;
inline constexpr uint32_t TierBoostSequenceBytes = 10;

// ---------------------------------------------------------------- [SECTION] save RAM

// The six signature words valid save RAM starts with.
inline constexpr uint32_t SaveSignatureReference = 0x838000;
inline constexpr uint32_t SaveSignatureWords = 6;
// The player-name filter's words: 71 offsets in bank $83 of $FF-ended
// words (no count or end marker in the ROM).
inline constexpr uint32_t ProfanityWordTable = 0x838537;
inline constexpr uint32_t ProfanityWordCount = 71;
// The save blocks' factory defaults, each copied whole by its initialiser.
inline constexpr uint32_t SaveNameDefaults = 0x83800C;         // 352 bytes: the 22 name slots
inline constexpr uint32_t SaveLeagueDefDefaults = 0x83815E;    // 192 bytes: the six league records
inline constexpr uint32_t SaveMemberDefaults = 0x838222;       // 6 words: the league member sets
inline constexpr uint32_t SaveTrackRecordDefaults = 0x8382CC;  // 50 words: each track's first record
inline constexpr uint32_t SaveOptionDefaults = 0x838472;       // 10 words: $77:073E-$0751
// The four words SaveSignature2 is written from (bytes 10-17 of the option
// defaults).
inline constexpr uint32_t SaveSignature2Reference = 0x83847C;
// The race time texts of the two marks, at these offsets of the caller's
// data bank (nine bytes apart, a formatted time's length).
inline constexpr uint16_t RaceTimeAbandonedText = 0xFC46;  // 60001
inline constexpr uint16_t RaceTimeNoTimeText = 0xFC4F;     // 60000

// The hidden save-wipe screen's control-coded texts, in its data bank.
inline constexpr uint32_t WipeWarningText = 0x00AAEA;
inline constexpr uint32_t WipeDoneText = 0x00AB8F;
inline constexpr uint32_t WipeCancelText = 0x00ABAA;

// ---------------------------------------------------------------- [SECTION] sound data

// The chain of numbered sound data blocks: block 0 at $10:8000, each block
// opening with its length word, the distance to the next block.
inline constexpr uint32_t SndDataChain = 0x108000;
// The block lists the streamer sends: 64 entry bytes each, in bank $03.
inline constexpr uint32_t SndBlockListBank = 0x030000;

// ---------------------------------------------------------------- [SECTION] text

// One class byte per character code, read through DB ($00 or $80): bit 7
// set for a narrow (one-unit) character, clear for a wide one.
inline constexpr uint32_t CharClassTable = 0x00C6F8;
// The string renderer's 17 handler words, read through DB: command byte b's
// at $C3CB + ($FF - b) x 2 ($FF first, $EF last).
inline constexpr uint32_t TextCmdTable = 0x00C3CB;
// Words per track (0-49) and per tour (0-9): the bank-$83 offsets of their
// names, 16 and 19 bytes long.
inline constexpr uint32_t TrackNamePtrTable = 0x839F96;
inline constexpr uint32_t TourNamePtrTable = 0x83A1B4;
inline constexpr uint32_t TrackNameTable = TrackNamePtrTable;  // the name copy helpers' names for them
inline constexpr uint32_t TourNameTable = TourNamePtrTable;

// ---------------------------------------------------------------- [SECTION] menu frame services

// The menu cursor's 16 animation tiles, one byte a step, right behind
// Menu_UpdateCursor; both copies read it at this long address.
inline constexpr uint32_t CursorTileTable = 0x80FBAF;
// The menu NMI's seven colour words (CGRAM $6C-$6F take a window of four),
// read in bank $00.
inline constexpr uint32_t PaletteCycleTable = 0x00FAB7;
// Behind Oam_ResetMenuSprites, read through DB: the start values of the
// eight MenuSpriteAnim counters, and the attributes of sprites 111 down to
// 104.
inline constexpr uint32_t MenuSpriteAnimStart = 0x00D36A;
inline constexpr uint32_t MenuSpriteAttrTable = 0x00D372;
// Menu_AnimateSprites' 20 animation tiles; the sprite reset takes the start
// tiles of sprites 111 down to 104 from its first eight.
inline constexpr uint32_t MenuSpriteTileTable = 0x839B31;
// The list menus' sprite tile cycle: 21 tile numbers right behind
// Menu_CycleSpriteTiles, read through DB.
inline constexpr uint32_t SpriteCycleTileTable = 0x00EB4B;
// The screen-open wipe's HDMA tables, right behind Screen_OpenWipe, read
// through DB: channel 6's (INIDISP: line count, value; 38 bytes), then
// channel 5's (BG1VOFS: line count, low, high; 72 bytes).
inline constexpr uint32_t WipeInidispTable = 0x00E365;
inline constexpr uint16_t WipeInidispTableBytes = 38;
inline constexpr uint32_t WipeScrollTable = 0x00E38B;
inline constexpr uint16_t WipeScrollTableBytes = 72;

// ---------------------------------------------------------------- [SECTION] menu graphics

// Colour blocks right beside their upload routines' code, and the two
// overlay tile sets that share VRAM words $3D80-$413F. The sprite colours
// are read through the FastROM mirror ($80:A71C is $00:A71C).
inline constexpr uint32_t MenuSpriteColors = 0x80A71C;  // 255 bytes sent: colours 128-254 (+ a latched byte)
inline constexpr uint16_t MenuSpriteColorsBytes = 0x00FF;
inline constexpr uint32_t MenuBgColors = 0x00A8C5;  // 108 colours for CGRAM 0-107
inline constexpr uint16_t MenuBgColorsBytes = 0x00D8;
inline constexpr uint32_t OverlayTilesA = 0x04A378;
inline constexpr uint32_t OverlayTilesB = 0x04AAF8;  // directly behind set A
inline constexpr uint16_t OverlayTilesBytes = 0x0780;
inline constexpr uint16_t OverlayTilesVram = 0x3D80;
// The menu sound set's block list: 64 one-byte block numbers ($FF none), in
// bank $03.
inline constexpr uint32_t MenuSoundBlockList = 0x03FBD5;

// ---------------------------------------------------------------- [SECTION] bank-$83 screen helpers

// The two fixed sprite tile blocks for VRAM words $7A00-$7FFF, back to
// back in bank $07: B, then A.
inline constexpr uint32_t TileBlockA = 0x07F1D8;
inline constexpr uint32_t TileBlockB = 0x07E5D8;
inline constexpr uint16_t TileBlockBytes = 0x0C00;
inline constexpr uint16_t TileBlockVram = 0x7A00;
// Sprite n's X bit 8 in its high-table byte, one mask per n AND 3, read
// through DB ($80).
inline constexpr uint32_t OamXHighBitMasks = 0x80FC42;
// Menu_AnimateSprites' tables, right behind it (one byte an entry; the
// sprite tiles of 104-111 are MenuSpriteTileTable): tiles of sprites 96/97
// and 98/99 (8 each), X offsets of sprites 100-103 (30: entry q and q + 10),
// the window of three tiles of sprites 112-114 (10).
inline constexpr uint32_t MenuSpritePairTilesA = 0x839AF9;
inline constexpr uint32_t MenuSpritePairTilesB = 0x839B01;
inline constexpr uint32_t MenuSpriteXOffsets = 0x839B09;
inline constexpr uint32_t MenuSpriteXOffsetsB = MenuSpriteXOffsets + 10;
inline constexpr uint32_t MenuSpriteWindowTiles = 0x839B27;
// The tier badges' three tables, ten entries each (badge 0-9), right before
// Anim_DecodeFrame: the tier each needs (bytes), the attribute byte (read
// as a word, its high byte dropped) and the first tilemap word (words).
inline constexpr uint32_t TierBadgeRequiredTier = 0x838E12;
inline constexpr uint32_t TierBadgeAttr = 0x838E1C;
inline constexpr uint32_t TierBadgeFirstTile = 0x838E26;
// The animated figures' frames: three bytes a frame from $20:8000 (record
// address word, record bank less $23); tiles of 32 bytes from $27:8000,
// 1024 to a bank.
inline constexpr uint32_t AnimFrameTable = 0x208000;
inline constexpr uint8_t AnimFrameBankBias = 0x23;
inline constexpr uint32_t AnimTileBase = 0x278000;

// ---------------------------------------------------------------- [SECTION] race video set-up

// Four bytes per profile number between Race_InitHdma's long stub and its
// code: three COLDATA values for a view's first three lines, then its
// CGADSUB value. Indexed by 4 x profile in 8 bits (profiles 16 and up read
// the code that follows).
inline constexpr uint32_t ProfileColorMathTable = 0x82D52A;
inline constexpr uint32_t ProfileColorMathEntrySize = 4;
inline constexpr uint32_t ProfileColorMathCount = 16;
// HDMA channel 6's starting window table (four-register entries).
inline constexpr uint32_t RaceWindowTable = 0x158000;

// ---------------------------------------------------------------- [SECTION] race state set-up

// The 26 start values of both StuntTables, in front of Race_InitState's
// long stub; both copies of the routine read them through bank $82.
inline constexpr uint32_t StuntTableDefaults = 0x82D7F2;

// ---------------------------------------------------------------- [SECTION] main menu, options menu and list widgets

// The main menu's control-coded text, right behind MainMenu_Draw.
inline constexpr uint32_t MainMenuText = 0x00AD10;
// The hidden list of the main menu: two text addresses, the action table
// (one routine address per item; item 0 is the save-wipe screen), then one
// cursor column byte per item.
inline constexpr uint32_t HiddenListTexts = 0x00A9EB;
inline constexpr uint32_t HiddenListActions = 0x00AA08;
inline constexpr uint32_t HiddenListColumns = 0x00AA0A;
// The options menu's option list (five text addresses), item routine table
// (items 0-3) and item table (one cursor column byte per item), right
// behind Options_Main.
inline constexpr uint32_t OptionsList = 0x00B659;
inline constexpr uint32_t OptionsRoutines = 0x00B6AD;
inline constexpr uint32_t OptionsColumns = 0x00B6B5;


// ---------------------------------------------------------------- [SECTION] award screens
// Menu_InitScreenFull's two 8-byte tables behind it: the start values of
// MenuSpriteAnim, then the attributes of sprites 111 down to 104.
inline constexpr uint32_t AwardSpriteAnimStart = 0x83A90F;
inline constexpr uint32_t AwardSpriteAttrTable = 0x83A917;

// ---------------------------------------------------------------- [SECTION] profile grid and tour icons
// The profile grid's seven-byte text, right behind Menu_DrawTrackNameGrid:
// a set-position command (column byte, row byte), then the name of the
// profile whose number HolderArg holds.
inline constexpr uint32_t ProfileGridTemplate = 0x00961E;
inline constexpr uint16_t ProfileGridTemplateSize = 7;
// The tour picker's icons, right behind Tour_DrawSelectIcons: four bytes a
// tour (X, Y, two the icons do not read), then one attribute byte per value
// of a tour's SaveTourMedals byte (value 0 is never looked up).
inline constexpr uint32_t TourIconPlaces = 0x0097DD;
inline constexpr uint32_t TourIconAttrs = 0x009801;

// The medal award screen's tables behind Award_ShowMedal: sprites 0 and 1
// at set-up (8 bytes), the heights of the last steps (15 bytes, Y = $71 -
// entry), the figure's frame numbers (words by SaveCutsceneFrame), the
// medal's tile number by step (53 bytes), and its two 4 KB tile blocks.
inline constexpr uint32_t MedalSprites = 0x83B120;
inline constexpr uint32_t MedalHeights = 0x83B129;
inline constexpr uint32_t MedalFigureFrames = 0x83B142;
inline constexpr uint32_t MedalSpriteTiles = 0x83B1B6;
inline constexpr uint32_t MedalTileBlockA = 0x0985D8;
inline constexpr uint32_t MedalTileBlockB = 0x0995D8;
// The tier-0 cutscene's tables behind Cutscene0_Main: ten OAM entries
// (sprites 0-7 at set-up, 8-9 at flash step 8) and 14 COLDATA triples.
inline constexpr uint32_t Cutscene0Sprites = 0x83C6C0;
inline constexpr uint32_t Cutscene0FixedColours = 0x83C6E8;

// ---------------------------------------------------------------- [SECTION] name-entry keyboard
// Behind Text_NameEntry, read through DB ($00 or $80): the reject message,
// the keyboard's string and, inside it, the four key rows (one key code a
// byte; row 3 every second byte, 2 x column + 1).
inline constexpr uint32_t NameRejectedText = 0x00A4BA;
inline constexpr uint32_t KeyboardText = 0x00A4CC;
inline constexpr uint32_t KeyRowTable[4] = {0x00A4CE, 0x00A4E2, 0x00A4F2, 0x00A502};
inline constexpr uint32_t KeyRowColumns = 13;
inline constexpr uint32_t KeyRowRows = 4;

// ---------------------------------------------------------------- [SECTION] league progress
// League_ApplyRaceResult's two routine tables, words naming routines in the
// bank that runs it: a check per race kind (0-2), then a completion
// routine per tour (tour 0's is Award_Tier0Cutscene, $890F).
inline constexpr uint32_t RaceWinCheckTable = 0x8388F7;
inline constexpr uint32_t TourCompletionTable = 0x8388FD;
// Three stunt-score targets per tour (level 0-2), 30 words, right before
// the track parameter bytes (one per track, copied into SaveTrackParam).
inline constexpr uint32_t StuntTargetTable = 0x83A218;
inline constexpr uint32_t TrackParamTable = 0x83A254;

// ---------------------------------------------------------------- [SECTION] race HUD
// The HUD's character tiles, one byte a character code (0-9 the digits,
// 10-35 the letters, 36 the clock separator, 43/44 the split signs ...),
// also read as $81F4 + n through DB $00; and the tiles of the name symbols
// $21-$3D ($FF: not drawn), between Hud_InitRaceLong and Hud_InitRace.
inline constexpr uint32_t HudCharTiles = 0x8081F4;
inline constexpr uint32_t HudNameSymbolTiles = 0x81CCEA;

// ---------------------------------------------------------------- [SECTION] racer look-around and scripts
// The look-around's step tables (8 words each, bank $82, read long) and the
// idle look sequences in bank $17: seven boundary offsets (sequence n from
// word n to word n + 1) into entries of two bytes (goal frame, hold).
inline constexpr uint32_t LookAimSteps = 0x82833B;
inline constexpr uint32_t LookAimRates = 0x82834B;
inline constexpr uint32_t LookGlanceSteps = 0x82835B;
inline constexpr uint32_t IdleLookSeqBounds = 0x17C606;
inline constexpr uint32_t IdleLookSeqData = 0x17C614;
// The pose scripts: one word a script number, its address in bank $17.
inline constexpr uint32_t AnimScriptTable = 0x17C7C8;

// ---------------------------------------------------------------- [SECTION] pre-race card

// Bank $00, read through DB ($00 or its mirror $80).
inline constexpr uint32_t PreRaceCardTable = 0x00B1ED;   // three words: the title card entry of race kinds 0-2
inline constexpr uint32_t PreRaceTitleRaceText = 0x00B1F3;
inline constexpr uint32_t PreRaceTitleLapsText = 0x00B1FD;  // before the lap count
inline constexpr uint32_t PreRaceTitleLapsTail = 0x00B202;  // after it
inline constexpr uint32_t PreRaceTitleStuntText = 0x00B20B;
inline constexpr uint32_t PreRaceScreenText = 0x00B4E1;   // the screen's fixed text
inline constexpr uint32_t PreRaceJoinText = 0x00B4F0;     // after player 1's line
inline constexpr uint32_t PreRaceWinsText = 0x00B4F5;     // two-player race mode: both players' wins
inline constexpr uint32_t PreRaceRecordLabels = 0x00B502;  // three words: the record-line label of each race kind
inline constexpr uint32_t PreRaceTargetText = 0x00B528;   // one player, stunt track, not league: the target
inline constexpr uint32_t PreRaceLeagueStuntText = 0x00B552;
inline constexpr uint32_t PreRaceChoiceText = 0x00B55A;   // the choice line
inline constexpr uint32_t PreRaceBadgeOffset = 0x00B567;  // word: the tier badge's byte offset in the tilemap buffer

// ---------------------------------------------------------------- [SECTION] race driver
// One byte per track 0-39: the base of the computer rival's margin, right
// in front of Race_Main; the driver's six sound-set block addresses (words,
// read by its indexed jump); the block list the sound sets upload (64
// sound data block numbers, $FF none).
inline constexpr uint32_t TrackRivalTable = 0x83C8B3;
inline constexpr uint32_t RaceSoundSetTable = 0x83C9FB;
inline constexpr uint32_t RaceSoundBlockList = 0x03FB55;

// ---------------------------------------------------------------- [SECTION] race events and stunts
// Per event code n: the sound cue (byte at StuntSoundTable + n), the boost
// (word at StuntBoostTable + 2 (n - 1)) and the tally slot (byte at
// StuntTallySlots + n - 1); the stunt tracking's three weight tables of 5
// words and the combination table ($FE: no comment); the HUD texts, 16
// character codes each (text n at HudTextTable + 16 (n - 1)).
inline constexpr uint32_t StuntSoundTable = 0x81C458;
inline constexpr uint32_t StuntBoostTable = 0x81C4AA;
inline constexpr uint32_t StuntTallySlots = 0x81C521;
inline constexpr uint32_t StuntComboWeights = 0x829D8C;
inline constexpr uint32_t StuntComboTable = 0x829DAA;
inline constexpr uint32_t HudTextTable = 0x17CA04;
inline constexpr uint32_t HudGlyphTable = HudCharTiles;

// ---------------------------------------------------------------- [SECTION] race contact pass and maths
// Pose records, 8 bytes a pose frame f: bank $21 + bit 12 of f, $8000 +
// (f AND $0FFF) x 8; the contact shapes they name, 16 bytes each; the
// distance terms, a word for each low byte of a component, read through DB
// (the caller's $17).
inline constexpr uint32_t PoseRecordTable = 0x218000;
inline constexpr uint32_t PoseShapeTable = 0x20BC9F;
inline constexpr uint32_t DistanceTermTable = 0x17DD74;

// ---------------------------------------------------------------- [SECTION] rider speed limits
// Read through DB by Cyk_ClampSpeed (bank $00 in a race, $82 in its first
// frame): nine mask bytes, then nine words, one of each per step L/16 of the
// limit term.
inline constexpr uint32_t StuntWearMask = 0x80851B;    // bytes: the race-tick bits that wear the stunt bonus
inline constexpr uint32_t StuntWearAmount = 0x808524;  // words: what one wear takes off

// ---------------------------------------------------------------- [SECTION] rider rotation tables
// 32 words each, stored high byte (whole part) first, read long in bank $81
// by every copy of the builder; RotSourceS ends where RotSourceC begins.
inline constexpr uint32_t RotSourceS = 0x8199DA;
inline constexpr uint32_t RotSourceC = 0x819A1A;

// ---------------------------------------------------------------- [SECTION] rider animation and tile streaming
// RiderFrameTable: 3 bytes a frame number (address word, bank - $23), read
// through DB $20. The lean table: 128 target bytes at $8008 of the data bank
// the race keeps ($00), the second half from $8048. LookOverlayBaseTable: a
// word a look value (from 1), read at bank $83 by both copies. The riders'
// tiles: 32 bytes each, 1024 to a bank from $27:8000.
inline constexpr uint32_t RiderFrameTable = 0x208000;
inline constexpr uint16_t RiderLeanTable = 0x8008;
inline constexpr uint32_t LookOverlayBaseTable = 0x83EBE6;
inline constexpr uint32_t RiderTileGraphics = 0x278000;

// ---------------------------------------------------------------- [SECTION] tile effects
// The handlers' words by effect code (the word at + code, codes 2-28; 15
// words, and what follows is the dispatch's own code); the carry-back's
// step distances (word n at + 2n, n = 1-15); the passage's rise bytes, 48
// signed bytes a table, read through DB (bank $00 in a race); the lap
// line's hundredths per clock digit, ten words each (minutes, tens of
// seconds, seconds, tenths).
inline constexpr uint32_t TileEffectHandlers = 0x818320;
inline constexpr uint32_t CarryStepTable = 0x818372;
inline constexpr uint32_t PassageRiseSlow = 0x008088;
inline constexpr uint32_t PassageRiseFast = 0x0080B8;
inline constexpr uint32_t LapMinuteTimes = 0x818000;
inline constexpr uint32_t LapTensTimes = 0x818014;
inline constexpr uint32_t LapSecondTimes = 0x818028;
inline constexpr uint32_t LapTenthTimes = 0x81803C;

// ---------------------------------------------------------------- [SECTION] race special effects
// The backdrop fade's target levels by surface value (8 bytes; the last is
// the first byte of Race_UpdateBackdropFade) and the flicker pattern of
// kinds 3, 4 and 6 (60 bytes, only zero or not counts). Both bank copies
// read them in bank $83.
inline constexpr uint32_t BackdropFadeTargets = 0x83D1A7;
inline constexpr uint32_t FxFlickerPattern = 0x83D3A0;
// ---------------------------------------------------------------- [SECTION] track contact resolution
// The ground response's speed transfer: a byte per slope magnitude (0-25
// and 28 read), shift count and factor, the A pair while $0F19 is 0.
inline constexpr uint32_t SlopeShiftTableA = 0x00822B;
inline constexpr uint32_t SlopeFactorTableA = 0x00824B;
inline constexpr uint32_t SlopeShiftTableB = 0x00826B;
inline constexpr uint32_t SlopeFactorTableB = 0x00828B;
// ---------------------------------------------------------------- [SECTION] rider turn, lean, loop and progress steps
// Read through DB (bank $82 in a race's first frame, $00 after): the loop
// move's frame words (64 words by spin angle; bit 15 flips the facing, bits
// 0-13 the frame base; the index 64 reads LoopDirBytes' first word), its
// direction bytes (64, 1: the counter non-negative) and the ground lean's
// torque (64 signed bytes by the faced angle). Read long: the turn-around's
// frame bases (64 words by body angle) and the track progress's checkpoint
// neighbour lists (8 words each, indexed by the last checkpoint x 2, a
// negative word ends a list).
inline constexpr uint16_t LoopFrameWords = 0x80E8;
inline constexpr uint16_t LoopDirBytes = 0x8168;
inline constexpr uint16_t GroundLeanTorque = 0x81B4;
inline constexpr uint32_t TurnFrameBases = 0x82A2D4;
inline constexpr uint32_t CheckpointAhead1 = 0x8084CB;
inline constexpr uint32_t CheckpointAhead2 = 0x8084DB;
inline constexpr uint32_t CheckpointBack1 = 0x8084EB;
inline constexpr uint32_t CheckpointBack2 = 0x8084FB;
inline constexpr uint32_t CheckpointFifth = 0x80850B;
// ---------------------------------------------------------------- [SECTION] race phases and computer riders
// The window shapes' offsets in bank $15 less $8000, one word a step
// (steps 5-6 the countdown's, 7-24 the finish effect's); the pause menu's
// 16 messages of 16 character codes (one per profile), its two rows' tile
// words (15 and 4); the message characters' tiles from code $61 (bytes)
// and the tile words of codes $21 and $22.
inline constexpr uint32_t WindowShapeTable = 0x83E540;
inline constexpr uint32_t PauseMessageTable = 0x83F4DA;
inline constexpr uint32_t PauseRow1Tiles = 0x83F5DA;
inline constexpr uint32_t PauseRow2Tiles = 0x83F5FA;
inline constexpr uint32_t MessageCharTiles = 0x8081FE;
inline constexpr uint32_t MessageMarkTiles = 0x808223;

// ---------------------------------------------------------------- [SECTION] race outcome recording
// The recorder of each race kind (three words: time, lap, stunt race),
// read by Race_RecordResults through DB $80.
inline constexpr uint32_t RaceRecorderTable = 0x80C7AD;

// ---------------------------------------------------------------- [SECTION] stunt results screen and tally
// The screen's texts behind Results_ShowRaceResults (bank $00, read
// through DB): the header, the mode texts, the players' total texts, the
// stunt target and the two-player texts; the tally's five row texts, four
// bytes apart.
inline constexpr uint32_t ResultsHeaderText = 0x00F2D4;
inline constexpr uint32_t ResultsRecordText = 0x00F45B;
inline constexpr uint32_t ResultsOnePlayerText = 0x00F3CA;
inline constexpr uint32_t ResultsOnePlayerText2 = 0x00F47B;
inline constexpr uint32_t ResultsModeText = 0x00F469;
inline constexpr uint32_t ResultsP1TotalText = 0x00F439;
inline constexpr uint32_t ResultsP2TotalText = 0x00F440;
inline constexpr uint32_t ResultsTargetText = 0x00F447;
inline constexpr uint32_t ResultsP2HeaderText = 0x00F48D;
inline constexpr uint32_t ResultsP2EndText = 0x00F49F;
inline constexpr uint32_t TallyRowTexts = 0x00F7D1;
// ---------------------------------------------------------------- [SECTION] results screen and lap chart
// The display routine of each race kind (three words, read through DB).
inline constexpr uint32_t ResultsDisplayTable = 0x0095A5;
inline constexpr uint32_t ResultsKindTable = ResultsDisplayTable;
// The lap chart's texts in bank $00.
inline constexpr uint32_t LapResultsTextA = 0x00910F;
inline constexpr uint32_t LapResultsRecordText = 0x00918F;
inline constexpr uint32_t LapResultsTextB = 0x0091A1;
inline constexpr uint32_t LapResultsP2Text = 0x0091B9;
// ---------------------------------------------------------------- [SECTION] league podium
// The podium music's sound block list (64 entry bytes, bank $03).
inline constexpr uint32_t PodiumSoundBlockList = 0x03FAD5;
// ---------------------------------------------------------------- [SECTION] time-race results table and champions screen
// Read through DB: the row routine of each sort id (six words), the three
// fixed table sprites (12 bytes, OAM entries 112-114), the table's texts
// (the second one only with a second player) and the champions' title.
// The champions' row template (26 bytes) is copied from bank $80.
inline constexpr uint32_t ResultsRowTable = 0x00CF80;
inline constexpr uint32_t ResultsTableSprites = 0x00D16A;
inline constexpr uint32_t ResultsTableText = 0x00D176;
inline constexpr uint32_t ResultsP2Text = 0x00D1CA;
inline constexpr uint32_t ChampionTitleText = 0x00F9D8;
inline constexpr uint32_t ChampionRowTemplate = 0x80FA30;
// ---------------------------------------------------------------- [SECTION] profile options and the keep-or-reset prompt
// The control-coded texts of the profile definition screen: the picker's
// title, then the confirmation screen's two texts (the second one the
// league editor draws as well).
inline constexpr uint32_t DefinePickTitle = 0x00C1CD;
inline constexpr uint32_t DefineConfirmText = 0x00C19D;
inline constexpr uint32_t EraseConfirmText = 0x009C77;
// The rename's picker title; the name-entry screen draws KeyboardText
// ($A4CC), then NameEntryPrompt.
inline constexpr uint32_t RenamePickTitle = 0x00D4B8;
inline constexpr uint32_t NameEntryPrompt = 0x00D4C5;
// The keep-or-reset prompt, right behind Menu_KeepResetScores: its two
// lines (the option list Menu_DrawOptionList takes), the outcome table (one
// routine address per item, read through DB) and the item table (the list
// menu's cursor places).
inline constexpr uint32_t KeepResetLines = 0x00FBE9;
inline constexpr uint32_t KeepResetOutcomes = 0x00FC13;
inline constexpr uint32_t KeepResetItems = 0x00FC19;
// ---------------------------------------------------------------- [SECTION] race modes
// The vehicle picker's captions (control-coded text, read through DB): the
// one-player mode's title, the two-player mode's lines for player 1 and 2.
inline constexpr uint32_t OnePlayerPickerCaption = 0x00BC9A;
inline constexpr uint32_t TwoPlayerP1Caption = 0x00BD9B;
inline constexpr uint32_t TwoPlayerP2Caption = 0x00BDAD;
// ---------------------------------------------------------------- [SECTION] post-race menu
// The post-race menu's five item texts (a word each, read through DB), its
// item table (five bytes) and its action table (five words: the action of
// item i, in the menu's bank). The lowest tier reached at which each tour
// is open (a byte a tour), which the next-track search reads long at
// $80:E82C and the tour picker through DB.
inline constexpr uint32_t PostRaceOptionList = 0x00AE26;
inline constexpr uint32_t PostRaceItemTable = 0x00AE72;
inline constexpr uint32_t PostRaceActionTable = 0x00AE77;
inline constexpr uint32_t TourMinTierTable = 0x00E82C;
// ---------------------------------------------------------------- [SECTION] tour and track pickers
// The tour picker's cursor places: ten entries of two words (X and Y
// targets of MenuCursor), right behind Menu_ApplyCycledSpriteColor.
inline constexpr uint32_t TourCursorTable = 0x00E6F2;
inline constexpr uint32_t TourCursorPositions = TourCursorTable;
// The tour list's four texts and the nine badge places (TilemapBuffer
// offsets, a word a tour), between Menu_CheckTourUnlocked and the unlock
// table; all read through DB.
inline constexpr uint32_t TourListTextBase = 0x00E7AE;
inline constexpr uint32_t TourListTextTier0 = TourListTextBase;
inline constexpr uint32_t TourListTextTier1 = 0x00E7E5;
inline constexpr uint32_t TourListTextTier2 = 0x00E7F9;
inline constexpr uint32_t TourListTextTier3 = 0x00E80E;
inline constexpr uint32_t TourBadgePosTable = 0x00E818;
inline constexpr uint32_t TourBadgePositions = TourBadgePosTable;
// The lowest tier a slot of the tour picker needs (twelve bytes; indexes
// 12-15 read the first bytes of Menu_PickTrack): the post-race menu's table.
inline constexpr uint32_t TourUnlockTierTable = TourMinTierTable;
inline constexpr uint32_t TourUnlockTiers = TourUnlockTierTable;
// The tile the nine tour icons take each frame: the menu sprites' window
// tiles, entry [$0191].
inline constexpr uint32_t MenuCycleTileTable = MenuSpriteWindowTiles;
inline constexpr uint32_t TourIconTiles = MenuCycleTileTable;
// The track picker's data, between its code and Menu_CycleLeagueClass's and
// behind that: the list's item table (six signed bytes), the marks' rows
// (five bytes, entry 4 - p for position p), twelve badge places (words), the
// list text, and the three class captions.
inline constexpr uint32_t TrackItemTable = 0x00EA1F;
inline constexpr uint32_t TrackMarkRowTable = 0x00EA25;
inline constexpr uint32_t TrackBadgePosTable = 0x00EA2A;
inline constexpr uint32_t TrackListText = 0x00EA42;
inline constexpr uint32_t TrackClassText2 = 0x00EAF0;
inline constexpr uint32_t TrackClassText1 = 0x00EAFB;
inline constexpr uint32_t TrackClassText0 = 0x00EB04;
// ---------------------------------------------------------------- [SECTION] challenge mode
// The challenge mode's control-coded texts (read through DB): seat 1's
// prompt (given to PickCyk_Open), seat 2's (drawn with DrawText), the
// loser's prompt before the new pick (PickCyk_Open) and the tie notice.
inline constexpr uint32_t ChallengeSeat1Prompt = 0x00C0E0;
inline constexpr uint32_t ChallengeSeat2Prompt = 0x00C0F2;
inline constexpr uint32_t ChallengeRepickPrompt = 0x00C0F9;
inline constexpr uint32_t ChallengeTieNotice = 0x00C10B;
// ---------------------------------------------------------------- [SECTION] track records screen and tour record tables
// The control-coded texts behind the routines (read through DB): the top
// three drawers' line, lead and separator texts, the screen's heading, panel
// and set-up texts, the tour tables' three line labels; the paging step
// table (11 words), the two 38-byte band tables (the left one for any front
// map but $1400) and the holders' attribute bytes (one per profile 0-15).
inline constexpr uint32_t TopScoresLine1 = 0x00C2DD;
inline constexpr uint32_t TopScoresLine2 = 0x00C2E6;
inline constexpr uint32_t TopScoresLine3 = 0x00C2EF;
inline constexpr uint32_t TopScoresSeparator = 0x00C2F8;
inline constexpr uint32_t TopTimesLead1 = 0x00C39A;
inline constexpr uint32_t TopTimesLead2 = 0x00C39E;
inline constexpr uint32_t TopTimesLead3 = 0x00C3A2;
inline constexpr uint32_t TopTimesSeparator = 0x00C3A6;
inline constexpr uint32_t TrackRecordsHeading = 0x00D71C;
inline constexpr uint32_t TrackRecordsPanelText = 0x00D76A;
inline constexpr uint32_t TrackRecordsSetupText = 0x00D7B0;
inline constexpr uint32_t TrackRecordsStepTable = 0x00E520;
inline constexpr uint32_t TourBandTableLeft = 0x00ECBB;
inline constexpr uint32_t TourBandTableRight = 0x00ECE1;
inline constexpr uint32_t TourBandTableSize = 38;
inline constexpr uint32_t TourTableLabel1 = 0x00EEC9;
inline constexpr uint32_t TourTableLabel2 = 0x00EECE;
inline constexpr uint32_t TourTableLabel3 = 0x00EED5;
inline constexpr uint32_t HolderAttrTable = 0x00EF27;
// ---------------------------------------------------------------- [SECTION] vehicle picker
// The picker's palette HDMA tables (channel 0: a line count and a CGADD
// byte per entry; channel 1: a line count and a colour word), and the
// preview's repeating cycle: 20 frame words, read through DB.
inline constexpr uint32_t PickHdmaAddrTable = 0x00CD36;
inline constexpr uint32_t PreviewFrameTable = 0x00CD4B;
inline constexpr uint32_t PickHdmaColourTable = 0x00CD73;
inline constexpr uint32_t PickCykHdmaIndexTable = PickHdmaAddrTable;
inline constexpr uint32_t PickCykIdleFrames = PreviewFrameTable;
inline constexpr uint32_t PickCykHdmaColorTable = PickHdmaColourTable;
// ---------------------------------------------------------------- [SECTION] league standings
// The point-award screen's texts (control-coded, read through DB), its row
// text (21 bytes, copied from bank $80) and the points per award index
// (eight bytes, read as words). The award sprites' high-table words (one
// per SaveLeagueAwardStep 0-8) lie right behind the advance's RTS.
inline constexpr uint32_t AwardHeadingText = 0x008B6F;
inline constexpr uint32_t AwardBestLineKind0 = 0x008BCE;
inline constexpr uint32_t AwardBestLineKind1 = 0x008BE6;
inline constexpr uint32_t AwardBestLineOther = 0x008BFC;
inline constexpr uint32_t AwardStuntLineText = 0x008C17;
inline constexpr uint32_t AwardRowTemplate = 0x808C20;
inline constexpr uint32_t AwardPointsTable = 0x008C35;
inline constexpr uint32_t AwardSpriteTable = 0x00B06B;
// The league table screen: its header, nine four-byte place labels (slot n
// at + 4 n) and the row template (21 bytes, copied from bank $80).
inline constexpr uint32_t LeagueTableHeaderText = 0x00A67E;
inline constexpr uint32_t LeagueTableLabels = 0x00A6BD;
inline constexpr uint32_t LeagueTableRowTemplate = 0x80A6E1;
// ---------------------------------------------------------------- [SECTION] league editor and league mode
// The league editor's texts (control-coded, read through DB): the
// confirmation screen's first line (its second is EraseConfirmText), the
// league-name screen's heading (drawn after KeyboardText), the member grid's
// heading and its two refusals. The member mark record's eight bytes, the
// six slot lines (a word each: the text's offset in DB) and the slot
// cursor's column bytes (one per slot).
inline constexpr uint32_t LeagueConfirmText = 0x009C4B;
inline constexpr uint32_t LeagueNamePrompt = 0x009EBD;
inline constexpr uint32_t MemberPickHeadingText = 0x009E29;
inline constexpr uint32_t TooFewMembersText = 0x009E20;
inline constexpr uint32_t TooManyMembersText = 0x009E17;
inline constexpr uint32_t MemberMarkTemplate = 0x009E0F;
inline constexpr uint32_t LeagueSlotList = 0x009F19;
inline constexpr uint32_t LeagueSlotCursorTable = 0x009F65;
// ---------------------------------------------------------------- [SECTION] records menu
// The records menu's screen table (four words: the screen item i opens, in
// the menu's bank), its five item texts (a word each, read through DB) and
// its item table (five bytes). The high-scores page text, read through DB.
inline constexpr uint32_t RecordsScreenTable = 0x00D574;
inline constexpr uint32_t RecordsMenuList = 0x00D57C;
inline constexpr uint32_t RecordsMenuColumns = 0x00D5D4;
inline constexpr uint32_t HighScoresText = 0x00D9CB;
// The player scores screen's page text and profile text (read through DB)
// and the 20 bytes of its five marker sprites (sprites 4-8).
inline constexpr uint32_t PlayerScoresText = 0x00DCDB;
inline constexpr uint32_t PlayerScoresProfileText = 0x00DDA1;
inline constexpr uint32_t PlayerScoresSprites = 0x00DDCE;
// The group tables screen's eight marker sprites (32 bytes, sprites 4-11),
// its page, league and heading texts and its 9-byte row template (copied
// from the fast-ROM mirror).
inline constexpr uint32_t GroupTablesSprites = 0x00E035;
inline constexpr uint32_t GroupTablesText = 0x00E055;
inline constexpr uint32_t GroupTablesLeagueText = 0x00E115;
inline constexpr uint32_t GroupTablesHeading = 0x00E16E;
inline constexpr uint32_t GroupTablesRowTemplate = 0x00E19B;
