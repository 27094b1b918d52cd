// The game's memory map: every guest variable under its one name.
//
// The game's routines share their state through fixed guest addresses, and
// native code names each address exactly once, here: a routine body writes
// `k.lda(indly(ResDirectory))`, never `k.lda(indly(0x4F))`. Where the game's
// documentation calls one address by two names, the name of the subsystem
// that owns the variable is the canonical one; a second name is kept as an
// alias only where the code of another feature reads more clearly with it.
//
// Every name is a typed operand of the kit and converts to its number:
// k.lda(ResDirectory) reads direct page, k.sta(INIDISP) writes through DB.
// Forms, by where the variable lives:
// - direct page: the 8-bit offset (D is always 0 in this game, so DP $nn is
//   $00:00nn), ready for the kit's dp(), indl(), indly() ...;
// - work RAM: the 16-bit offset in bank $7E. Variables below $2000 are also
//   reached as DB:offset through the low-RAM mirror of banks $00-$3F and
//   $80-$BF, which is how the game reads them; higher ones are written as
//   24-bit constants and reached with long addressing;
// - save RAM: the 24-bit address in bank $77;
// - hardware registers: the 16-bit offset, reached through DB.
//
// Scratch roles inside `DpScratch` belong to the routine that runs; each
// routine family names its own (e.g. the fades' brightness level) in its
// file. ROM addresses are not here: they live in game/rom_tables.h.
#pragma once
#include <cstdint>

#include "runtime/guest_ops.h"

// ---------------------------------------------------------------- [SECTION] direct page

inline constexpr kit::Dp DpScratch = kit::dp(0x00);  // $00-$2F: temporaries of the routine that runs
inline constexpr uint8_t DpScratchSize = 0x30;
inline constexpr kit::Dp ResTileAttr = kit::dp(0x47);  // byte added to every high byte by Res_LoadToVramAddHigh
inline constexpr kit::Dp ResLoadBank = kit::dp(0x49);  // bank of the last VRAM or CGRAM resource load
inline constexpr kit::Dp ResPointer = kit::dp(0x4B);   // after a lookup: $4B-$4C length word, $4D packed flag ($80/$00)
inline constexpr kit::Dp ResDirectory = kit::dp(0x4F);  // $4F-$51: long pointer to the resource directory window in use
inline constexpr kit::Dp NmiVector = kit::dp(0x53);     // $53-$55: long address of the installed NMI handler
inline constexpr kit::Dp SlideFwdHook = kit::dp(0x56);  // $56-$57: the menu panel slide's forward step ($E23B)
inline constexpr kit::Dp NmiFlag = kit::dp(0x57);       // race/podium frame handshake: the NMI handler stores $FF
                                                        // (the slide hook's high byte on the menus)
inline constexpr kit::Dp SlideBackHook = kit::dp(0x58);    // $58-$59: the panel slide's back step ($E286)
inline constexpr kit::Dp TilemapVramAddr = kit::dp(0x5A);  // $5A-$5B: VRAM word address the tilemap uploads fill
inline constexpr kit::Dp JumpVector = kit::dp(0x5D);  // $5D-$5E: target of the game's indirect calls (main loop, lists)
inline constexpr kit::Dp EntryIndex = kit::dp(0x60);  // $60-$61
inline constexpr kit::Dp SndDataPtr = kit::dp(0x63);      // $63-$65: long pointer into the sound data chain
inline constexpr kit::Dp SndStreamState = kit::dp(0x68);  // byte $68, words $6A-$6B and $6C-$6D: only ever cleared
inline constexpr kit::Dp SndUploadIndex = kit::dp(0x69);  // the boot-ROM transfer index of the upload
inline constexpr kit::Dp SndListCount = kit::dp(0x6F);    // block-list entries still to stream
inline constexpr kit::Dp PadState1 = kit::dp(0x72);   // $72-$73: pad 1 buttons latched by the menus
inline constexpr kit::Dp PadState2 = kit::dp(0x74);   // $74-$75: pad 2
inline constexpr kit::Dp TransitionStep = kit::dp(0x76);   // $76-$77
inline constexpr kit::Dp TrackCopySource = TransitionStep;  // $76-$78: the track loader's long source of the
                                                          // collision and property copies
inline constexpr kit::Dp TableRowParam = kit::dp(0x78);    // $78-$79
inline constexpr kit::Dp SlideParam = kit::dp(0x7A);       // $7A-$7B
inline constexpr kit::Dp DecompWork = kit::dp(0x82);       // $82-$A2: the decompressors' work area
inline constexpr kit::Dp MenuSpriteFastTimer = kit::dp(0x8B);  // the down-counter Menu_AnimateSprites steps its
                                                                // frame counters by (inside DecompWork)
inline constexpr kit::Dp MenuSpriteStepTimer = MenuSpriteFastTimer;  // the sprite reset's name for it
inline constexpr kit::Dp MenuIdleTimer = kit::dp(0x89);    // $89-$8A: the main menu's idle count (inside DecompWork)
inline constexpr kit::Dp PanelScrollX = kit::dp(0x90);     // $90-$91
inline constexpr kit::Dp MenuChoice = kit::dp(0x9B);       // $9B-$9C: the menu entry picked
inline constexpr kit::Dp MenuItemCount = kit::dp(0x9D);    // $9D-$9E: index of a list menu's last choice
inline constexpr kit::Dp TextCursor = kit::dp(0x9F);       // $9F-$A0: the text output cell, row x 32 + column
inline constexpr kit::Dp TextCursorPos = TextCursor;       // the name-entry screen's name for it
inline constexpr kit::Dp TextPosition = TextCursor;        // the profile screens' name for it
inline constexpr kit::Dp SlideSpeed = kit::dp(0xA1);      // $A1-$A2: the panel slide's pixels a pass (low byte stepped), the wipes' speed word
inline constexpr kit::Dp BgBackVramAddr = kit::dp(0xA8);   // $A8-$A9: VRAM word address of the hidden menu map ($1400)
inline constexpr kit::Dp BgFrontVramAddr = kit::dp(0xAA);  // $AA-$AB: VRAM word address of the shown menu map ($1000)
inline constexpr kit::Dp ScreenResult = kit::dp(0xAC);  // 8-bit: 1 slides a new panel in forwards, else back
inline constexpr kit::Dp PanelScrollY = kit::dp(0xAD);  // the menu panel's vertical scroll, 0-79 (BG1VOFS)
inline constexpr kit::Dp MenuItemTable = kit::dp(0xAE);    // $AE-$AF: the item table MainMenu_Run works on
inline constexpr kit::Dp TextPalette = kit::dp(0xB0);      // $B0-$B1: attribute bits of every text glyph
inline constexpr kit::Dp HolderArg = kit::dp(0xB2);        // $B2-$B3: profile number handed to the record tables
inline constexpr kit::Dp TextArgs = kit::dp(0xB4);         // $B4-$B9: number words a screen's text prints
inline constexpr kit::Dp CursorAnimCounter = kit::dp(0xC6);  // the menu cursor's animation, 31 down to 0 ($C7 stays 0)
inline constexpr kit::Dp CursorAnimTimer = CursorAnimCounter;
inline constexpr kit::Dp NmiPaletteSub = kit::dp(0xC8);    // $C8 the menu colour cycle's countdown, $C9 its phase
inline constexpr kit::Dp CurPlayer = kit::dp(0xCA);        // $CA-$CB: the profile being worked on
inline constexpr kit::Dp CurLeague = kit::dp(0xCC);        // $CC-$CD
inline constexpr kit::Dp CurTrack = kit::dp(0xCE);         // $CE-$CF: track 0-49
inline constexpr kit::Dp CurTour = kit::dp(0xD0);          // $D0-$D1: tour 0-9
inline constexpr kit::Dp NameBuffer = kit::dp(0xDC);       // $DC-$FB: a name drawn by the text engine

// ---------------------------------------------------------------- [SECTION] work RAM

inline constexpr kit::Abs NumberTextBuf = kit::ab(0x00FF);  // $00FF-$010C: a formatted race time and its counters
inline constexpr kit::Abs RecordMaxima = kit::ab(0x013F);   // $013F-$0150: nine statistic scales of the records
// The words every screen set-up writes before its sound uploads ($003E and
// $8000 after the menu video set-up).
inline constexpr kit::Abs SoundSetupWordA = kit::ab(0x0181);
inline constexpr kit::Abs SoundSetupWordB = kit::ab(0x0183);
inline constexpr kit::Abs MenuVideoByte185 = kit::ab(0x0185);  // $03 after the menu video set-up (reader unknown)
inline constexpr kit::Abs MenuSpriteAnim = kit::ab(0x0187);  // $0187-$018E: frame counters of menu sprites 104-111
inline constexpr kit::Abs RamMvnStub = kit::ab(0x0199);     // $0199-$019C: MVN, destination bank, source bank, RTL
inline constexpr kit::Abs TilemapBuffer = kit::ab(0x0200);  // 32 x 32 map entries, row r at 64 x r
inline constexpr kit::Abs DecompTables = kit::ab(0x0200);  // $0200-$039F: code lengths, then three 128-byte code tables
inline constexpr kit::Abs DecompVramRing = kit::ab(0x03A0);  // the VRAM decompressor's $8000-byte output ring
inline constexpr uint16_t TilemapBufferSize = 0x0800;
inline constexpr kit::Abs TrackGfxSet = kit::ab(0x0230);  // word: the race's track graphics set, 0-14
inline constexpr kit::Abs RaceLoopState = kit::ab(0x0300);      // $0300-$0305: three words stepped per race frame
inline constexpr kit::Abs TileDmaRequest = kit::ab(0x0306);     // nonzero: a tile transfer list is pending
inline constexpr kit::Abs RacePadBytes = kit::ab(0x030D);       // $030D-$0310: pad bytes stored by the race NMI handler
inline constexpr kit::Abs RiderControlBlock = kit::ab(0x0311);  // rider 1 at $0311 + 4n, rider 2 at $0313 + 4n
inline constexpr kit::Abs NmiFxValues = kit::ab(0x0557);        // word $0557 nonzero: BG1 off the race main screen;
                                                                // byte $0559 nonzero: the mosaic animation runs
inline constexpr kit::Abs NmiMosaicCounter = kit::ab(0x055D);   // stepped by the race NMI handler while the mosaic runs
inline constexpr kit::Abs MenuOamBuffer = kit::ab(0x0A00);      // sprite-table shadow outside races, OAM layout
inline constexpr uint16_t MenuOamBufferSize = 0x0220;           // 128 four-byte entries, then the 32-byte high table
inline constexpr kit::Abs ColorCyclePhase = kit::ab(0x0B7E);   // race colour cycling: the next phase, 0-15
inline constexpr kit::Abs RaceColorCycleOn = kit::ab(0x0B8C);  // race colour cycling on when nonzero
inline constexpr kit::Abs ColorCycleEnable = RaceColorCycleOn;  // the colour cycling's name for it
inline constexpr kit::Abs MenuCursor = kit::ab(0x0C60);         // $0C60-$0C6F: the menu cursor's eight words
inline constexpr kit::Abs WipeWork = kit::ab(0x0C70);  // $0C70-$0CDD: the screen-open wipe's two HDMA tables
inline constexpr kit::Abs AnimTileBuffer = kit::ab(0x0CF0);  // $0CF0-$16EF: decoded figure tiles, five rows of $200
inline constexpr kit::Abs FigureTileBuffer = AnimTileBuffer;   // the figure upload's name for it
inline constexpr kit::Abs WipeVTable = kit::ab(0x0C70);  // $0C70-$0C82: BG2VOFS HDMA table of the wipes (V1-V6, end)
inline constexpr kit::Abs WipeHTable = kit::ab(0x0C83);  // $0C83-$0C95: BG2HOFS HDMA table of the wipes (H1-H6, end)
inline constexpr kit::Abs EventQueue1 = kit::ab(0x0CBB);        // rider 1's race event ring
inline constexpr kit::Abs EventQueue2 = kit::ab(0x0CE5);        // rider 2's race event ring
inline constexpr kit::Abs RaceScreenMode = kit::ab(0x0DDB);
// The track loader's working cells (words; race work RAM).
inline constexpr kit::Abs TileLoadWork = kit::ab(0x0E89);          // $0E89-$0E94
inline constexpr kit::Abs TrackBlockAFill = kit::ab(0x0E89);       // bytes of TrackBlockA filled so far
inline constexpr kit::Abs TrackBlockRes = kit::ab(0x0E8B);         // the tile set being loaded (a byte; read with $0E8C)
inline constexpr kit::Abs TrackBlockColumn = kit::ab(0x0E8D);      // VRAM column 0-7 of the next tile
inline constexpr kit::Abs TrackBlocksLeft = kit::ab(0x0E8F);       // tiles of the set not yet uploaded
inline constexpr kit::Abs TrackLastStripBlocks = kit::ab(0x0E91);  // tiles in the set's last, partial ROM row
inline constexpr kit::Abs TrackBlockTotal = kit::ab(0x0E93);       // tiles whose collision data is loaded
inline constexpr kit::Abs RiderWork = kit::ab(0x0F09);       // $0F09-$0FB8
inline constexpr kit::Abs NmiRaceFlags = kit::ab(0x0FE7);    // race and podium display level (brightness + 15)
inline constexpr kit::Abs Hdma6TablePtr = kit::ab(0x11F3);   // $11F3 word, $11F5 bank: HDMA channel 6's line table;
                                                             // the word $DB4E keeps the channel off
inline constexpr kit::Abs RaceMainWords = kit::ab(0x1233);   // the NMI handlers store 1 here every frame
// SurfaceFxState, $12C5-$12CC: the surface value, the backdrop fade switch
// (word $12C7: surface colour math), the fade level and its colour.
inline constexpr kit::Abs SurfaceFxState = kit::ab(0x12C5);
inline constexpr kit::Abs BackdropFadeOn = kit::ab(0x12C7);
inline constexpr kit::Abs BackdropFadeColor = kit::ab(0x12CB);  // BGR555, CGRAM colour $71 in the race NMI
inline constexpr kit::Abs PodiumTileWord = kit::ab(0x12EB);
inline constexpr kit::Abs RaceOamBuffer = kit::ab(0x1381);  // $1381-$15A0: sprite-table shadow during races
inline constexpr kit::Abs TileDmaQueue = kit::ab(0x15A1);   // $15A1-$178C: the race tile transfer list; its
                                                            // first array: bank words (bit 7 of the low byte ends)
inline constexpr kit::Abs TileDmaSources = kit::ab(0x1645);  // its second array: source offsets
inline constexpr kit::Abs TileDmaVram = kit::ab(0x16E9);     // its third array: VRAM word addresses
inline constexpr uint8_t TileDmaSlots = 82;                  // words per array; the flush reads slots 0-80
inline constexpr kit::Long SoundQueue =
    kit::lng(0x7E2000);  // head word, tail word, toggle, parameter and command rings
inline constexpr kit::Long SoundQueueHead = kit::lng(SoundQueue + 0);     // index of the next command to send
inline constexpr kit::Long SoundQueueTail = kit::lng(SoundQueue + 2);     // index of the next free slot
inline constexpr kit::Long SoundQueueToggle = kit::lng(SoundQueue + 4);   // $80/$40: the port-2 acknowledgement awaited
inline constexpr kit::Long SoundQueueParams = kit::lng(SoundQueue + 6);   // 16 parameter bytes (port 3)
inline constexpr kit::Long SoundQueueCmds = kit::lng(SoundQueue + 0x16);  // 16 command bytes (port 2)
inline constexpr kit::Long HdmaScrollTables = kit::lng(0x7E2026);  // $7E:2026-$2043: the views' scroll words
inline constexpr kit::Long HdmaRaceTables = kit::lng(0x7E2044);    // $7E:2044-$20A7: the race HDMA line tables
inline constexpr kit::Long TrackTileProps = kit::lng(0x7E20A8);  // from here to $7E:FFFF zeroed by the track loader
inline constexpr kit::Long RaceFrameCounter = kit::lng(0x7E212C);  // byte
inline constexpr kit::Long TrackBlockA = kit::lng(0x7EA000);  // 32 bytes of collision data per track tile
inline constexpr kit::Long TrackBlockB = kit::lng(0x7EC000);  // one property byte per track tile
inline constexpr kit::Long TrackMap = kit::lng(0x7F0000);     // $7F:0000-$FFFF: the track map resource, header first
inline constexpr kit::Long TrackBlockListPtr = kit::lng(0x7F000B);  // header word: offset of the tile-set list in bank $7F
inline constexpr kit::Long FlipHdmaTable = kit::lng(0x7E2332);  // $7E:2332-$26BF: the screen flip's BG1 scroll tables

// ---------------------------------------------------------------- [SECTION] save RAM

inline constexpr kit::Long SaveSignature = kit::lng(0x770000);      // $77:0000-$000B
inline constexpr kit::Long SaveNames = kit::lng(0x77000C);          // $77:000C-$016B: player profile names
inline constexpr kit::Long SaveLeagueDefs = kit::lng(0x77016E);     // $77:016E-$022D: six 32-byte league records
inline constexpr kit::Long SavePlayerStats = kit::lng(0x770230);    // $77:0230-$02AF: eight bytes per profile
inline constexpr kit::Long SaveLeagueResults = kit::lng(0x7702C0);  // 32 bytes per league
inline constexpr kit::Long SaveTrackRecord1 = kit::lng(0x770422);   // best result, one word per track
inline constexpr kit::Long SaveTrackRecord2 = kit::lng(0x770486);   // second-best result
inline constexpr kit::Long SaveTrackRecord3 = kit::lng(0x7704EA);   // third-best result
inline constexpr kit::Long SaveRecordHolder1 =
    kit::lng(0x770550);  // profile holding SaveTrackRecord1, one byte per track
inline constexpr kit::Long SaveRecordHolder2 = kit::lng(0x770582);
inline constexpr kit::Long SaveRecordHolder3 = kit::lng(0x7705B4);
inline constexpr uint32_t SaveTrackCount = 50;              // entries of each record and holder table
inline constexpr kit::Long SaveFlags = kit::lng(0x770742);  // $77:0742-$0743
inline constexpr kit::Long SaveP1Profile = kit::lng(0x770748);
inline constexpr kit::Long SaveP2Profile = kit::lng(0x770749);
inline constexpr kit::Long SaveRaceKind = kit::lng(0x77074B);
inline constexpr kit::Long SaveTrackInTour =
    kit::lng(0x77074C);  // track mod 5 (the byte after it rides along as a word)
inline constexpr kit::Long SaveRaceMode = kit::lng(0x770750);
inline constexpr kit::Long SaveDpBackup =
    kit::lng(0x770E6B);  // $77:0E6B-$1008: work RAM $0000-$019D kept over a race
inline constexpr uint16_t SaveDpBackupWords = 207;
inline constexpr kit::Long SaveSpriteCycle = kit::lng(0x7710A7);  // 16-bit: the list menus' sprite tile cycle, 0-13
inline constexpr kit::Long SaveGameMode = kit::lng(0x7710AD);  // 16-bit
inline constexpr kit::Long SaveBarPercent = kit::lng(0x7710B2);  // the percentage Math_CalcBarLength took
inline constexpr kit::Long SaveBarLength = SaveBarPercent;       // the record statistics' name for it
inline constexpr kit::Long SavePercentDen = kit::lng(0x7710F9);  // Math_Percent's denominator (may be left halved)
inline constexpr kit::Long SavePercentNum = kit::lng(0x7710FB);  // Math_Percent's numerator (may be left halved)
inline constexpr kit::Long SaveTierBoost =
    kit::lng(0x7710D0);  // nonzero while the legal screen's tier boost is in force
inline constexpr kit::Long SaveProfileTier = kit::lng(0x7710D3);      // $77:10D3-$10E2: tier of profiles 0-15
inline constexpr kit::Long SaveProfileTierCopy = kit::lng(0x7710E3);  // $77:10E3-$10F2: the real tiers while boosted
inline constexpr uint32_t SaveProfileCount = 16;

// The save RAM's layout ($77:xxxx is byte xxxx of the battery file
// "save.srm"): the summed blocks, each followed by its checksum word, the
// session settings, both race records, the per-profile bests, the
// direct-page backup, the session work area and the second signature. The
// nine sums are written by Sram_UpdateChecksums and read by nobody.
inline constexpr uint32_t SaveRamSize = 0x2000;
inline constexpr kit::Long SaveNamesSum = kit::lng(0x77016C);         // over SaveNames (22 slots of 16 bytes)
inline constexpr uint32_t SaveNameSlots = 22;                          // profiles 0-15, then six more slots
inline constexpr uint32_t SaveNameSlotSize = 16;
inline constexpr kit::Long SaveLeagueDefsSum = kit::lng(0x77022E);    // over SaveLeagueDefs
inline constexpr uint32_t SaveLeagueCount = 6;
inline constexpr uint32_t SaveLeagueDefSize = 32;
inline constexpr kit::Long SavePlayerStatsSum = kit::lng(0x7702B0);   // over SavePlayerStats
inline constexpr kit::Long SaveLeagueMembers = kit::lng(0x7702B2);    // $77:02B2-$02BD: member bits per league
inline constexpr kit::Long SaveLeagueMembersSum = kit::lng(0x7702BE);
inline constexpr kit::Long SaveVsRecords = kit::lng(0x770380);        // $77:0380-$03BF: races, wins per profile
inline constexpr kit::Long SaveReserved03C0 = kit::lng(0x7703C0);     // $77:03C0-$03FF: 64 bytes no routine uses
inline constexpr kit::Long SaveVsSessionWins = kit::lng(0x770400);    // $77:0400-$041F: wins since power-on
inline constexpr kit::Long SaveLeagueResultsSum = kit::lng(0x770420);  // over $77:02C0-$041F
inline constexpr kit::Long SaveTrackRecordsSum = kit::lng(0x77054E);   // over the three record tables
inline constexpr kit::Long SaveRecordHoldersSum = kit::lng(0x7705E6);  // over the three holder tables
inline constexpr kit::Long SaveLeagueRosters = kit::lng(0x7705E8);     // 8 profile bytes per league
inline constexpr kit::Long SaveLeaguePoints = kit::lng(0x770618);      // 8 words per league
inline constexpr kit::Long SaveLeagueRaceCount = kit::lng(0x770678);   // a byte per league
inline constexpr kit::Long SaveLeagueTrackStep = kit::lng(0x77067E);   // a byte per league
inline constexpr kit::Long SaveLeagueBest = kit::lng(0x770684);        // two words per league
inline constexpr kit::Long SaveTourMedals = kit::lng(0x77069C);        // $77:069C-$073B: 16 bytes per tour
inline constexpr kit::Long SaveProfileClass = kit::lng(0x77071C);      // tour 8's row of SaveTourMedals
inline constexpr kit::Long SaveLeaguesSum = kit::lng(0x77073C);        // over $77:05E8-$073B
inline constexpr kit::Long SaveP1StatsOffset = kit::lng(0x77073E);     // 8 x player 1's profile
inline constexpr kit::Long SaveP2StatsOffset = kit::lng(0x770740);
inline constexpr kit::Long SaveTrackParam = kit::lng(0x770744);        // the current track's byte of $83:A254
inline constexpr kit::Long SaveOptionWord746 = kit::lng(0x770746);     // a default only; nobody reads it
inline constexpr kit::Long SaveTrackNumber = kit::lng(0x77074A);       // current track 0-49
inline constexpr kit::Long SaveLeagueRaceInfo = kit::lng(0x77074D);    // $77:074D-$074F
inline constexpr kit::Long SaveStuntTarget = kit::lng(0x770753);
inline constexpr uint32_t SaveOptionWords = 10;                        // $77:073E-$0751 from the ROM's defaults
inline constexpr kit::Long SaveRaceResultP1 = kit::lng(0x770755);      // 106 bytes; player 2's at + $6A
inline constexpr kit::Long SaveRaceResultP2 = kit::lng(0x7707BF);
inline constexpr uint32_t SaveRaceResultSize = 0x6A;
inline constexpr uint32_t SaveLapWords = 10;                           // lap times at + 0
inline constexpr kit::Long SaveP1RaceTime = kit::lng(0x770769);
inline constexpr kit::Long SaveP2RaceTime = kit::lng(0x7707D3);
inline constexpr kit::Long SaveP1StuntScore = kit::lng(0x7707BB);
inline constexpr kit::Long SaveP2StuntScore = kit::lng(0x770825);
inline constexpr kit::Long SavePlayerBests = kit::lng(0x770829);       // word 50 x profile + track
inline constexpr uint32_t SavePlayerBestsWords = 800;
inline constexpr kit::Long SavePlayerBestsSum = kit::lng(0x770E69);
inline constexpr kit::Long SaveFreeAfterBackup = kit::lng(0x771009);   // $77:1009-$106A: unused
inline constexpr kit::Long SaveFlagsBackup = kit::lng(0x77106B);
inline constexpr kit::Long SaveTimeRangeLow = kit::lng(0x77106F);      // the lap chart's bounds
inline constexpr kit::Long SaveTimeRangeHigh = kit::lng(0x771071);
inline constexpr kit::Long SaveTourPick = kit::lng(0x771073);
inline constexpr kit::Long SaveTierResults = kit::lng(0x771075);       // $77:1075-$10A6: a byte per track
inline constexpr kit::Long SaveVsWinsP1 = kit::lng(0x7710A9);
inline constexpr kit::Long SaveVsWinsP2 = kit::lng(0x7710AB);
inline constexpr kit::Long SaveLeagueAwardStep = kit::lng(0x7710AF);
inline constexpr kit::Long SaveRaceSoundSet = kit::lng(0x7710B1);      // byte
inline constexpr kit::Long SaveLeagueBestScore = kit::lng(0x7710B4);
inline constexpr kit::Long SaveRosterIndex = kit::lng(0x7710B6);       // $77:10B6-$10BD
inline constexpr kit::Long SaveDemoTrack = kit::lng(0x7710C8);         // byte of the title and attract sequence
inline constexpr kit::Long SaveCutsceneFrame = kit::lng(0x7710C9);     // the medal screen's and cutscenes' word
inline constexpr kit::Long SaveMedalStep = kit::lng(0x7710CB);         // the medal screen's word
inline constexpr kit::Long SaveVsSwap = kit::lng(0x7710CF);            // the two-player race order's swap flag
inline constexpr kit::Long SavePickedClass = kit::lng(0x7710D1);       // byte
inline constexpr kit::Long SavePickerFlag = kit::lng(0x7710D2);        // byte: the track picker's class step, 1 once taken this press
inline constexpr kit::Long SaveAwardWork = kit::lng(0x7710F3);         // the league point awards' word
inline constexpr kit::Long SaveRemoveWork = kit::lng(0x7710F5);        // $77:10F5-$10F8: League_RemovePlayer's words
inline constexpr kit::Long SavePromoted = kit::lng(0x7710FD);          // $77:10FD-$110C: a byte per profile
inline constexpr kit::Long SaveRaceVariant = kit::lng(0x771115);       // byte
inline constexpr kit::Long SaveColorHints = kit::lng(0x771116);
inline constexpr kit::Long SaveSignature2 = kit::lng(0x771118);        // $77:1118-$111F
inline constexpr uint32_t SaveSignature2Words = 4;
inline constexpr kit::Long SaveFreeTail = kit::lng(0x771120);          // $77:1120-$1FFF: unused

// ---------------------------------------------------------------- [SECTION] hardware registers

// PPU ($2100-$213F), the APU ports and the work-RAM port.
inline constexpr kit::Abs INIDISP = kit::ab(0x2100);  // bit 7 forced blank, bits 0-3 brightness
inline constexpr kit::Abs OBSEL = kit::ab(0x2101);
inline constexpr kit::Abs OAMADDL = kit::ab(0x2102);
inline constexpr kit::Abs OAMADDH = kit::ab(0x2103);
inline constexpr kit::Abs OAMDATA = kit::ab(0x2104);
inline constexpr kit::Abs BGMODE = kit::ab(0x2105);
inline constexpr kit::Abs MOSAIC = kit::ab(0x2106);
inline constexpr kit::Abs BG1SC = kit::ab(0x2107);
inline constexpr kit::Abs BG2SC = kit::ab(0x2108);
inline constexpr kit::Abs BG12NBA = kit::ab(0x210B);
inline constexpr kit::Abs BG34NBA = kit::ab(0x210C);
inline constexpr kit::Abs BG1HOFS = kit::ab(0x210D);
inline constexpr kit::Abs BG1VOFS = kit::ab(0x210E);
inline constexpr kit::Abs BG2HOFS = kit::ab(0x210F);
inline constexpr kit::Abs BG2VOFS = kit::ab(0x2110);
inline constexpr kit::Abs BG4VOFS = kit::ab(0x2114);
inline constexpr kit::Abs VMAIN = kit::ab(0x2115);
inline constexpr kit::Abs VMADDL = kit::ab(0x2116);
inline constexpr kit::Abs VMADDH = kit::ab(0x2117);
inline constexpr kit::Abs VMDATAL = kit::ab(0x2118);
inline constexpr kit::Abs VMDATAH = kit::ab(0x2119);
inline constexpr kit::Abs M7SEL = kit::ab(0x211A);
inline constexpr kit::Abs M7A = kit::ab(0x211B);
inline constexpr kit::Abs M7B = kit::ab(0x211C);
inline constexpr kit::Abs M7C = kit::ab(0x211D);
inline constexpr kit::Abs M7D = kit::ab(0x211E);
inline constexpr kit::Abs M7X = kit::ab(0x211F);
inline constexpr kit::Abs M7Y = kit::ab(0x2120);
inline constexpr kit::Abs CGADD = kit::ab(0x2121);
inline constexpr kit::Abs CGDATA = kit::ab(0x2122);
inline constexpr kit::Abs W12SEL = kit::ab(0x2123);
inline constexpr kit::Abs W34SEL = kit::ab(0x2124);
inline constexpr kit::Abs WOBJSEL = kit::ab(0x2125);
inline constexpr kit::Abs WH0 = kit::ab(0x2126);  // window 1 left edge
inline constexpr kit::Abs WH1 = kit::ab(0x2127);  // window 1 right edge
inline constexpr kit::Abs TM = kit::ab(0x212C);  // main screen layers
inline constexpr kit::Abs TS = kit::ab(0x212D);  // sub screen layers
inline constexpr kit::Abs TSW = kit::ab(0x212F);
inline constexpr kit::Abs CGWSEL = kit::ab(0x2130);
inline constexpr kit::Abs CGADSUB = kit::ab(0x2131);
inline constexpr kit::Abs COLDATA = kit::ab(0x2132);
inline constexpr kit::Abs SETINI = kit::ab(0x2133);
inline constexpr kit::Abs APUIO0 = kit::ab(0x2140);
inline constexpr kit::Abs APUIO1 = kit::ab(0x2141);
inline constexpr kit::Abs APUIO2 = kit::ab(0x2142);
inline constexpr kit::Abs APUIO3 = kit::ab(0x2143);
inline constexpr kit::Abs WMDATA = kit::ab(0x2180);
inline constexpr kit::Abs WMADDL = kit::ab(0x2181);
inline constexpr kit::Abs WMADDM = kit::ab(0x2182);
inline constexpr kit::Abs WMADDH = kit::ab(0x2183);

// CPU registers ($4200-$421F).
inline constexpr kit::Abs NMITIMEN = kit::ab(0x4200);
inline constexpr kit::Abs WRIO = kit::ab(0x4201);
inline constexpr kit::Abs WRMPYA = kit::ab(0x4202);
inline constexpr kit::Abs WRMPYB = kit::ab(0x4203);
inline constexpr kit::Abs WRDIVL = kit::ab(0x4204);  // 16-bit dividend, low byte
inline constexpr kit::Abs WRDIVH = kit::ab(0x4205);
inline constexpr kit::Abs WRDIVB = kit::ab(0x4206);  // 8-bit divisor: the write starts the division
inline constexpr kit::Abs MDMAEN = kit::ab(0x420B);
inline constexpr kit::Abs HDMAEN = kit::ab(0x420C);
inline constexpr kit::Abs MEMSEL = kit::ab(0x420D);
inline constexpr kit::Abs RDNMI = kit::ab(0x4210);
inline constexpr kit::Abs HVBJOY =
    kit::ab(0x4212);  // bit 7 vertical blank, bit 6 horizontal blank, bit 0 auto-read busy
inline constexpr kit::Abs RDDIVL = kit::ab(0x4214);  // quotient
inline constexpr kit::Abs RDDIVH = kit::ab(0x4215);
inline constexpr kit::Abs RDMPYL = kit::ab(0x4216);  // product, or the remainder after a division
inline constexpr kit::Abs RDMPYH = kit::ab(0x4217);
inline constexpr kit::Abs JOY1L = kit::ab(0x4218);  // joypad auto-read results
inline constexpr kit::Abs JOY1H = kit::ab(0x4219);
inline constexpr kit::Abs JOY2L = kit::ab(0x421A);
inline constexpr kit::Abs JOY2H = kit::ab(0x421B);

// DMA channel n's registers are DMAPn + $10 x n and so on.
inline constexpr kit::Abs DMAP0 = kit::ab(0x4300);
inline constexpr kit::Abs BBAD0 = kit::ab(0x4301);
inline constexpr kit::Abs A1T0L = kit::ab(0x4302);
inline constexpr kit::Abs A1B0 = kit::ab(0x4304);
inline constexpr kit::Abs A1T0H = kit::ab(0x4303);
inline constexpr kit::Abs DAS0L = kit::ab(0x4305);
inline constexpr kit::Abs DAS0H = kit::ab(0x4306);
// Channel n's copy of a channel-0 register: DmaChannel(DMAP0, 7) is DMAP7.
constexpr kit::Abs DmaChannel(kit::Abs channel0_register, unsigned n) {
  return kit::ab(uint16_t(channel0_register + 0x10 * n));
}
// Channel 1 carries the menu sprite table, channel 7 the menu's block uploads.
inline constexpr kit::Abs DMAP1 = DmaChannel(DMAP0, 1);
inline constexpr kit::Abs A1T1L = DmaChannel(A1T0L, 1);
inline constexpr kit::Abs A1B1 = DmaChannel(A1B0, 1);
inline constexpr kit::Abs DAS1L = DmaChannel(DAS0L, 1);
inline constexpr kit::Abs DMAP7 = DmaChannel(DMAP0, 7);
inline constexpr kit::Abs BBAD7 = DmaChannel(BBAD0, 7);
inline constexpr kit::Abs A1T7L = DmaChannel(A1T0L, 7);
inline constexpr kit::Abs A1B7 = DmaChannel(A1B0, 7);
inline constexpr kit::Abs DAS7L = DmaChannel(DAS0L, 7);

// ---------------------------------------------------------------- [SECTION] bank-$83 screen helpers

inline constexpr kit::Abs MenuP1Profile = kit::ab(0x017D);  // $017D-$017E: player 1's profile (0-15)
inline constexpr kit::Abs MenuP2Profile = kit::ab(0x017F);  // $017F-$0180: player 2's
inline constexpr kit::Abs MenuSpriteAnimState = kit::ab(0x0191);  // $0191 window phase 7-0, $0192 X-offset phase 19-0
inline constexpr kit::Abs MenuSpritePairPhase = kit::ab(0x0193);  // $0193, $0194: tile phases 7-0 of sprites 96-99
// Index_PlayerBest's scratch words, left behind: the track (CurTrack & $FF)
// and CurPlayer doubled five times (32 x CurPlayer).
inline constexpr kit::Abs BestIndexTrack = kit::ab(0x0195);    // $0195-$0196
inline constexpr kit::Abs BestIndexProduct = kit::ab(0x0197);  // $0197-$0198
inline constexpr kit::Abs DrawRowCounter = kit::ab(0x0096);  // $0096-$0097: the tier badge's rows left, 4 down to -1
inline constexpr kit::Dp AnimCellColumn = kit::dp(0x80);     // $80-$81: the decoded cell's column, 0-5
inline constexpr kit::Dp AnimCellRow = kit::dp(0x82);        // $82-$83: its row, 0-4
inline constexpr kit::Dp AnimTileSource = kit::dp(0x84);     // $84-$86: long address of the ROM tile being copied
inline constexpr kit::Dp AnimBufferBase = kit::dp(0x87);     // $87-$88: AnimTileBuffer's address for the decoder
inline constexpr kit::Dp AnimMaskBytesLeft = kit::dp(0x95);  // the decoder's mask bytes still to take, 3-0

// ---------------------------------------------------------------- [SECTION] race video set-up and NMI transfers

// RaceOamBuffer's parts: the reserved sprites 96-99 (written to OAM on their
// own at NMI time) and the high table, two bits a sprite (X bit 8, size).
inline constexpr kit::Abs RaceReservedSprites = kit::ab(0x1501);  // $1501-$1510: sprites 96-99
inline constexpr kit::Abs RaceOamHighTable = kit::ab(0x1581);     // $1581-$15A0
inline constexpr kit::Abs RaceReservedHigh = kit::ab(0x1599);     // high-table byte of sprites 96-99
inline constexpr uint16_t RaceOamBufferSize = 0x0220;
// VramDmaSlots ($0399-$03E8): eight queued VRAM transfers, five parallel
// arrays of words, slot n at 2n in each.
inline constexpr kit::Abs VramSlotSource = kit::ab(0x0399);   // source offset in bank $00
inline constexpr kit::Abs VramSlotCount = kit::ab(0x03A9);    // bytes to move (low byte)
inline constexpr kit::Abs VramSlotRequest = kit::ab(0x03B9);  // low byte nonzero: pending; it starts the DMA
inline constexpr kit::Abs VramSlotVram = kit::ab(0x03C9);     // VRAM word address
inline constexpr kit::Abs VramSlotMode = kit::ab(0x03D9);     // VMAIN value (low byte)
inline constexpr uint8_t VramDmaSlotCount = 8;
// Window registers the race sets.
inline constexpr kit::Abs WBGLOG = kit::ab(0x212A);
inline constexpr kit::Abs WOBJLOG = kit::ab(0x212B);
inline constexpr kit::Abs TMW = kit::ab(0x212E);

// ---------------------------------------------------------------- [SECTION] race state set-up

// What Race_InitState gives its start value (all of it inside the range
// Race_ClearRam zeroes first). Rider or view 2's word sits 2 bytes above
// rider or view 1's.
inline constexpr kit::Abs RiderPosX = kit::ab(0x0411);  // $0411 rider 1, $0413 rider 2
inline constexpr kit::Abs RiderPosY = kit::ab(0x0415);
inline constexpr kit::Abs CameraX = kit::ab(0x0419);  // $0419 view 1, $041B view 2
inline constexpr kit::Abs CameraY = kit::ab(0x041D);
inline constexpr kit::Abs RaceSetupFlag = kit::ab(0x0562);       // byte: the race state set-up stores 1
inline constexpr kit::Abs RiderStartFlagPair = kit::ab(0x0BA1);  // bytes $0BA1 rider 1, $0BA3 rider 2
inline constexpr kit::Abs RiderFlipFlag = RiderStartFlagPair;    // the riders' code's name for it
// The race clock's start: $0BF3 the direction word ($0001 counts up from
// 0:00, $FFFF down), $0BFB minutes, $0BFD the tens of the seconds (word),
// $0BFF their units, $0C01 a zero byte.
inline constexpr kit::Abs RaceStartParams = kit::ab(0x0BF3);
inline constexpr kit::Abs RaceClockStep = RaceStartParams;
inline constexpr kit::Abs LapCount = kit::ab(0x0EF1);        // bytes $0EF1 rider 1, $0EF3 rider 2: laps + 1
inline constexpr kit::Abs RaceClock = kit::ab(0x11BB);       // the start countdown, 270 at the start
inline constexpr kit::Abs RiderScoreState = kit::ab(0x11C9);  // words $11C9, $11CB ($01C0 at the start), $11CF, $11D1
// $12D9 and $12DB the riders' hint switches (bytes), $12DD and $12DF the
// players' profile masks (bit n for profile n), $12E1 a word (30).
inline constexpr kit::Abs ColorHintState = kit::ab(0x12D9);
inline constexpr kit::Abs StuntTotals = kit::ab(0x12ED);     // $12ED-$12F4: four words, $FFFF at the start
inline constexpr kit::Abs FxState = kit::ab(0x1315);         // $1315: the track effects' switch (tracks 40-49)
inline constexpr kit::Abs PauseMenuState = kit::ab(0x133D);  // from $133D: the pause menu's words
inline constexpr kit::Long StuntTables = kit::lng(0x7E20E8);  // rider 1's 26 bytes, rider 2's at + 26
inline constexpr uint32_t StuntTableSize = 26;
// The loaded track map (TrackMap, bank $7F, above): a 15-byte header (clock
// start minutes and seconds at 1-2, the riders' start words at 3, 5, 7 and 9,
// the map size at $0D), then the map cells.

// ---------------------------------------------------------------- [SECTION] race driver
// The words of RaceMainWords the race driver itself keeps (bytes unless
// said), and the other words it reads or writes. Race_Main's own names win;
// the other routines' names for the same words are aliases.
inline constexpr kit::Abs PhysicsFramePair = kit::ab(0x040D);  // words $040D rider 1, $040F rider 2
inline constexpr kit::Abs RiderPoseFramePair = PhysicsFramePair;
inline constexpr kit::Abs RiderStartByte = kit::ab(0x0BA1);     // rider 1's start byte (the race state sets it)
inline constexpr kit::Abs Rider1StartCopy = kit::ab(0x121F);    // its copy, taken at the race start
inline constexpr kit::Abs NmiSeen = kit::ab(0x1233);            // 1 from the NMI handlers, 0 after each wait
inline constexpr kit::Abs CpuRivalLevel = kit::ab(0x126B);      // the computer rival's level (a word on effect tracks)
inline constexpr kit::Abs RaceTick = kit::ab(0x1275);           // + 1 each pass that is not skipped
inline constexpr kit::Abs CpuRivalCap = kit::ab(0x1277);        // the speed clamp's second parameter
inline constexpr kit::Abs CpuRivalMargin = kit::ab(0x1279);     // its first
inline constexpr kit::Abs SkipPassFlag = kit::ab(0x1281);       // nonzero: the next pass only runs the effects
inline constexpr kit::Abs PadMapSkip = SkipPassFlag;
inline constexpr kit::Abs DemoInputState = kit::ab(0x12A9);     // word, nonzero: the race ends on this pass
// PauseMenuState's sound words, stored by the sound sets: $1359 and $135D
// the first command's parameter, $135B and $135F the second's.
inline constexpr kit::Abs PauseSoundWords = kit::ab(0x1359);
inline constexpr kit::Long RaceDemoVariant = RaceFrameCounter;  // 1 or 2 in a demo, else 0
inline constexpr kit::Long RaceDemoReplay = RaceFrameCounter;
inline constexpr kit::Long DemoRaceNumber = RaceFrameCounter;
inline constexpr kit::Long SaveDemoSeed = kit::lng(SaveDpBackup + 0xC9);  // the saved direct-page byte $C9
// The frame loop's words.
inline constexpr kit::Abs RaceLoopParams = kit::ab(0x04C3);   // bytes $04C3 up, $04C5 down, modulo 32 a pass
inline constexpr kit::Abs RacePauseState = kit::ab(0x0EE9);   // word: the pause's cursor row (1 go on, $FFFF leave)
                                                              // while open; word $0EEB: Start let go since
inline constexpr kit::Abs RaceEndFlag = kit::ab(0x0F05);      // word: counts to $00F0 once the race is decided
inline constexpr kit::Abs RiderFramePair = kit::ab(0x0FE9);   // words $0FE9 rider 1, $0FEB rider 2

// ---------------------------------------------------------------- [SECTION] race clock and lap splits

// The race clock: the direction once started (0 not yet, bit 15 down, else
// up), set from RaceStartParams' direction word when RaceClock drops below
// 68; 1 once a clock counting down has run out.
inline constexpr kit::Abs ClockMode = kit::ab(0x0E23);
inline constexpr kit::Abs ClockTimeUp = kit::ab(0x0BEF);
// One decimal digit a word: $0E0F minutes, $0E13 tens of seconds, $0E17
// seconds, $0E1B tenths, $0E1F the passes into the tenth (0-5); player 2's
// copies set at the start sit 2 bytes above. From $0E25 the HUD glyph bytes
// of the four digits, four bytes apart, player 2's two bytes above player
// 1's ($0E25/$0E27 minutes ... $0E31/$0E33 tenths).
inline constexpr kit::Abs RaceClockDigits = kit::ab(0x0E0F);
inline constexpr kit::Abs RaceClockGlyphs = kit::ab(0x0E25);
// Per rider, rider 2's word 2 bytes above rider 1's.
inline constexpr kit::Abs RiderVelY = kit::ab(0x04BB);          // vertical velocity
inline constexpr kit::Abs RiderContactState = kit::ab(0x0545);  // the contact code's word
inline constexpr kit::Abs RiderRaceOver = kit::ab(0x0EF5);      // nonzero once the rider's race is over
inline constexpr kit::Abs RaceTimer = RiderRaceOver;            // the clock's name for it
// The HUD's requests: $0345/$0347 the riders' split lines (1 draw, $FFFF
// blank), $0349/$034B the players' clocks (1 draw); the redraw clears them.
inline constexpr kit::Abs LapSplitDigits = kit::ab(0x0345);
inline constexpr kit::Abs HudRequestWords = LapSplitDigits;
inline constexpr kit::Abs HudLapNumberOff = kit::ab(0x053B);  // nonzero: the HUD shows no lap number
inline constexpr kit::Abs HudLapCounterOff = HudLapNumberOff;
inline constexpr kit::Abs RaceScratch = kit::ab(0x0260);      // the word a race routine keeps a loop index in
inline constexpr kit::Abs RaceFrameFlags = kit::ab(0x0C67);   // nonzero when bit 3 of SaveRaceMode is clear
inline constexpr kit::Abs LapTimeMarks = kit::ab(0x0E35);     // per rider: hundredths, minutes, tens, seconds, tenths, 4 bytes apart
inline constexpr kit::Abs LapLineSeen = kit::ab(0x0F01);      // per rider: 1 once a lap time was shown
inline constexpr kit::Abs LapLineState = kit::ab(0x0FF5);     // per rider: 120 at a crossing, counted down a pass
// Per (LapCount, checkpoint) f = 4 x LapCount + checkpoint: the clock when
// the first rider got there (4 bytes m, t, s, tenths at $1003 + 4f) and
// whether it was recorded (byte at $1143 + f: bit 7 = not yet).
inline constexpr kit::Abs CheckpointTimes = kit::ab(0x1003);
inline constexpr kit::Abs LapSplitDisplay = kit::ab(0x1143);
inline constexpr kit::Abs SplitSignFlag = kit::ab(0x1193);    // byte: 1 = the split is negative
// Per rider the checkpoint last crossed (0 the lap line), then the split
// line's five tile slots from $11A1 (+ 4 each).
inline constexpr kit::Abs HudLapDigits = kit::ab(0x1195);
inline constexpr kit::Abs CheckpointState = HudLapDigits;     // the tile effects' name for the checkpoint words
inline constexpr kit::Abs LapSplitsStarted = kit::ab(0x1221); // 1 after the first split pass of a race

// ---------------------------------------------------------------- [SECTION] racer update and working record

// RiderWork's fields ($0F09-$0FB8; Race_UpdateCyks copies one rider's words
// in and the "in, out" ones back). A field's comment gives its meaning as
// the steps that use it show; "(in)" marks a field never copied back.
inline constexpr kit::Abs WorkMapCell = kit::ab(0x0F09);  // the map cell under the rider (tile 0-9, flip in bit 14) (in)
inline constexpr kit::Abs WorkFastFlag = kit::ab(0x0F0B);  // 1 or 0, set by Cyk_UpdateFastFlag and at a tile effect's end
inline constexpr kit::Abs Work_0F0D = kit::ab(0x0F0D);  // a contact result of the rider (in)
inline constexpr kit::Abs WorkPadY = kit::ab(0x0F0F);  // RiderControlBlock slot 4 (in)
inline constexpr kit::Abs WorkPadL = kit::ab(0x0F11);  // slot 5 (in)
inline constexpr kit::Abs WorkPadR = kit::ab(0x0F13);  // slot 6 (in)
inline constexpr kit::Abs WorkPadB = kit::ab(0x0F15);  // slot 7, the jump slot (in)
inline constexpr kit::Abs WorkPadDir = kit::ab(0x0F17);  // slot 1: 0 left, 1 none, 2 right (in)
inline constexpr kit::Abs Work_0F19 = kit::ab(0x0F19);  // a tile effect's hold: holds Work_0F25, settle step 2
inline constexpr kit::Abs Work_0F1B = kit::ab(0x0F1B);  // a tile handler's word
inline constexpr kit::Abs Work_0F1D = kit::ab(0x0F1D);  // the ground lean's request, cleared each update
inline constexpr kit::Abs Work_0F1F = kit::ab(0x0F1F);  // the code-8 counter, down to 0
inline constexpr kit::Abs Work_0F21 = kit::ab(0x0F21);  // the contact flags (in)
inline constexpr kit::Abs Work_0F23 = kit::ab(0x0F23);  // the body lean's request, cleared each update
inline constexpr kit::Abs Work_0F25 = kit::ab(0x0F25);  // the turn-around's hold timer
inline constexpr kit::Abs Work_0F27 = kit::ab(0x0F27);  // the contact word; bit 7 keeps Work_0F41 (in)
inline constexpr kit::Abs WorkContactState = kit::ab(0x0F29);  // RiderContactState: below 2 on the ground (in)
inline constexpr kit::Abs Work_0F2B = kit::ab(0x0F2B);  // the lean-active word
inline constexpr kit::Abs Work_0F2D = kit::ab(0x0F2D);  // the tilt accumulator, settled towards 0
inline constexpr kit::Abs Work_0F2F = kit::ab(0x0F2F);  // the contact request, cleared each update
inline constexpr kit::Abs Work_0F31 = kit::ab(0x0F31);  // the acceleration request, cleared each update
inline constexpr kit::Abs WorkPushDir = kit::ab(0x0F33);  // +2 or -2 from Cyk_SetPushDir
inline constexpr kit::Abs Work_0F35 = kit::ab(0x0F35);  // the brake request, cleared each update
inline constexpr kit::Abs Work_0F37 = kit::ab(0x0F37);  // the carry's lift
inline constexpr kit::Abs Work_0F39 = kit::ab(0x0F39);  // the turn flag's latch
inline constexpr kit::Abs WorkSoundDelay = kit::ab(0x0F3B);  // frames before WorkSoundRequest sounds
inline constexpr kit::Abs WorkSoundRequest = kit::ab(0x0F3D);  // a pending sound request
inline constexpr kit::Abs Work_0F3F = kit::ab(0x0F3F);  // the passage contact word
inline constexpr kit::Abs Work_0F41 = kit::ab(0x0F41);  // the gravity hold
inline constexpr kit::Abs Work_0F43 = kit::ab(0x0F43);  // the body lean's phase
inline constexpr kit::Abs Work_0F45 = kit::ab(0x0F45);  // the contact slope
inline constexpr kit::Abs WorkFacing = kit::ab(0x0F47);  // nonzero: facing right
inline constexpr kit::Abs WorkSpinAngle = kit::ab(0x0F49);  // 64 steps
inline constexpr kit::Abs Work_0F4B = kit::ab(0x0F4B);  // the body tilt
inline constexpr kit::Abs WorkTwist = kit::ab(0x0F4D);  // the twist of Cyk_HandleTwistInput
inline constexpr kit::Abs WorkOverlayFrame = kit::ab(0x0F4F);  // RiderOverlayPair's working copy
inline constexpr kit::Abs Work_0F51 = kit::ab(0x0F51);  // the overlay request, cleared each update
inline constexpr kit::Abs Work_0F53 = kit::ab(0x0F53);  // the stunt-in-progress word; its low byte runs Cyk_TrackStunts (in)
inline constexpr kit::Abs WorkCharge = kit::ab(0x0F55);  // the charge of Cyk_UpdateDriveAndCharge
inline constexpr kit::Abs WorkTurnStep = kit::ab(0x0F57);  // the turn-around's step
inline constexpr kit::Abs WorkChargeSound = kit::ab(0x0F59);  // 1 while the charge sound plays
inline constexpr kit::Abs WorkPrevPadY = kit::ab(0x0F5B);  // WorkPadY at the drive step's last call
inline constexpr kit::Abs WorkSpinQuarter = kit::ab(0x0F5D);  // the quarter Cyk_TrackStunts follows
inline constexpr kit::Abs Work_0F5F = kit::ab(0x0F5F);  // kept for the stunt tracking
inline constexpr kit::Abs WorkTurnCount = kit::ab(0x0F61);  // turn-arounds ended in the air
inline constexpr kit::Abs WorkTravelPrev1 = kit::ab(0x0F63);  // WorkTravel one frame back (home in bank $7E)
inline constexpr kit::Abs WorkTravelPrev2 = kit::ab(0x0F65);  // two frames back (bank $7E)
inline constexpr kit::Abs WorkTravelPrev3 = kit::ab(0x0F67);  // three frames back (bank $7E)
inline constexpr kit::Abs WorkTravel = kit::ab(0x0F69);  // the rider's travel in the last frame
inline constexpr kit::Abs Work_0F6B = kit::ab(0x0F6B);  // the ground lean's state
inline constexpr kit::Abs Work_0F6D = kit::ab(0x0F6D);  // the ground lean's state
inline constexpr kit::Abs Work_0F6F = kit::ab(0x0F6F);  // the ground lean's state
inline constexpr kit::Abs Work_0F71 = kit::ab(0x0F71);  // the ground lean's state
inline constexpr kit::Abs WorkTileState = kit::ab(0x0F73);  // RiderTileState's working copy
inline constexpr kit::Abs WorkIdleCount = kit::ab(0x0F75);  // the ground lean's counter, below 120
inline constexpr kit::Abs WorkAnimState = kit::ab(0x0F77);  // RiderAnimPair's working copy
inline constexpr kit::Abs WorkFacedAngle = kit::ab(0x0F79);  // the lean angle from WorkAnimState
inline constexpr kit::Abs Work_0F7B = kit::ab(0x0F7B);  // the contact height
inline constexpr kit::Abs WorkTurnDone = kit::ab(0x0F7D);  // 1 when a turn-around ends
inline constexpr kit::Abs Work_0F7F = kit::ab(0x0F7F);  // the twist latch
inline constexpr kit::Abs WorkTurnEnd = kit::ab(0x0F81);  // the turn-around's end step
inline constexpr kit::Abs WorkPedalFrame = kit::ab(0x0F83);  // 0-23
inline constexpr kit::Abs WorkTurnFrameBase = kit::ab(0x0F85);  // the turn-around's frame base
inline constexpr kit::Abs WorkJumpPending = kit::ab(0x0F87);  // the jump-pending flag
inline constexpr kit::Abs WorkJumpHold = kit::ab(0x0F89);  // the jump frame counter
inline constexpr kit::Abs WorkJumpBase = kit::ab(0x0F8B);  // the value the jump lowers WorkVelY from
inline constexpr kit::Abs WorkTurnFlag = kit::ab(0x0F8D);  // set by Cyk_UpdateTurnFlag
inline constexpr kit::Abs WorkPedalStep = kit::ab(0x0F8F);  // the pedal step
inline constexpr kit::Abs WorkPrevX = kit::ab(0x0F91);  // the horizontal position of the previous frame
inline constexpr kit::Abs WorkPrevY = kit::ab(0x0F93);  // the vertical position of the previous frame
inline constexpr kit::Abs WorkPedalRemainder = kit::ab(0x0F95);  // the pedal-step division's remainder
inline constexpr kit::Abs WorkFrame = kit::ab(0x0F97);  // RiderFramePair's working copy
inline constexpr kit::Abs Work_0F99 = kit::ab(0x0F99);  // the body lean's word
inline constexpr kit::Abs WorkPrevPadB = kit::ab(0x0F9B);  // WorkPadB at the jump step's last call
inline constexpr kit::Abs Work_0F9D = kit::ab(0x0F9D);  // the passage step counter
inline constexpr kit::Abs WorkVelX = kit::ab(0x0F9F);  // horizontal velocity, 1/32 unit a frame
inline constexpr kit::Abs WorkVelY = kit::ab(0x0FA1);  // vertical velocity
inline constexpr kit::Abs Work_0FA3 = kit::ab(0x0FA3);  // the contact angle
inline constexpr kit::Abs WorkSpriteAttr = kit::ab(0x0FA5);  // byte: the OBJ attribute byte of the rider's sprites
inline constexpr kit::Abs Work_0FA7 = kit::ab(0x0FA7);  // byte: a tile handler's flag, stored to $0FE3 / $0FE5 (out only)
inline constexpr kit::Abs Work_0FA9 = kit::ab(0x0FA9);  // a map cell the type-4 handler looks up (in)
inline constexpr kit::Abs WorkGauge = kit::ab(0x0FAB);  // RiderGauge's value: bits 10-12 the section
inline constexpr kit::Abs WorkLastSection = kit::ab(0x0FAD);  // the last section x 2
inline constexpr kit::Abs WorkSectionCount = kit::ab(0x0FAF);  // the transitions' count
inline constexpr kit::Abs WorkSectionMiss = kit::ab(0x0FB1);  // 1: no transition found
inline constexpr kit::Abs Work_0FB3 = kit::ab(0x0FB3);  // not copied
inline constexpr kit::Abs Work_0FB5 = kit::ab(0x0FB5);  // not copied
inline constexpr kit::Abs Work_0FB7 = kit::ab(0x0FB7);  // not copied
// Working words beside the record (DP $A5/$A7 are RiderWorkX/Y).
inline constexpr kit::Abs WorkTileEffectOff = kit::ab(0x0EE7);  // nonzero: no tile effect this frame (in)
inline constexpr kit::Abs Work_0FD3 = kit::ab(0x0FD3);  // the loop's word
inline constexpr kit::Abs RiderAnimWork = kit::ab(0x0FD9);  // $0FD9 working word, $0FDB/$0FDD the riders'
inline constexpr kit::Abs Work_0FFD = kit::ab(0x0FFD);  // the loop's word
inline constexpr kit::Abs Work_11C7 = kit::ab(0x11C7);  // the acceleration's word
inline constexpr kit::Abs Work_11CD = kit::ab(0x11CD);  // the speed's word
inline constexpr kit::Abs Work_11D3 = kit::ab(0x11D3);  // the speed limit's word
inline constexpr kit::Abs Work_11E7 = kit::ab(0x11E7);  // the acceleration bonus, cleared each update
inline constexpr kit::Abs WorkSkidTimer = kit::ab(0x11ED);  // Cyk_UpdateSkidTimer's
inline constexpr kit::Abs Work_1209 = kit::ab(0x1209);  // the loop button latch
inline constexpr kit::Abs Work_120F = kit::ab(0x120F);  // the facing at the loop start
inline constexpr kit::Abs Work_1215 = kit::ab(0x1215);  // the loop frame base
inline constexpr kit::Abs Work_1239 = kit::ab(0x1239);  // the spin angle at the loop start (home $1235/$1237)
inline constexpr kit::Abs WorkPadX = kit::ab(0x123B);  // RiderControlBlock slot 3, the loop button (in)
inline constexpr kit::Abs Work_123D = kit::ab(0x123D);  // home $1241/$1243
inline constexpr kit::Abs Work_123F = kit::ab(0x123F);  // the loop counter (home $1245/$1247)
// The rider words behind them: rider 2's two bytes above rider 1's.
inline constexpr kit::Abs CurRider = kit::ab(0x0FEF);        // the rider being updated: 0 or 2 (low byte)
inline constexpr kit::Abs RiderHoldState = kit::ab(0x0B88);  // nonzero: the rider reached a marked cell and is held
inline constexpr kit::Abs RiderFrozen = RiderHoldState;      // the rider update's name for it
inline constexpr kit::Abs RiderHaltFlag = RiderHoldState;
inline constexpr kit::Abs RiderVelX = kit::ab(0x04B7);        // horizontal velocity
inline constexpr kit::Abs RiderTileState = kit::ab(0x0D55);   // nonzero allows an idle look sequence
inline constexpr kit::Abs RiderAnimPair = kit::ab(0x0DE3);
inline constexpr kit::Abs RiderOverlayPair = kit::ab(0x0DE9); // the overlay pose word
inline constexpr kit::Abs RiderGauge = kit::ab(0x0FBB);       // $0FBB-$0FCA: value, last section, count and miss,
inline constexpr kit::Abs RiderTrackProgress = RiderGauge;    //   interleaved by rider
inline constexpr kit::Long RiderPairsHigh = kit::lng(0x7E211E);  // $7E:211E-$2129: the travel history pairs
inline constexpr kit::Abs RiderTileFlags = kit::ab(0x0FE3);   // bytes $0FE3/$0FE5: Work_0FA7 after the update
inline constexpr kit::Abs RaceParity = kit::ab(0x0302);       // byte: the race loop's frame parity, 0 or 1
inline constexpr kit::Abs RiderFacing = RiderStartFlagPair;  // the look-around's name for it: 0 or 1
// The attribute bytes of race sprites 96-99 (four bytes apart): rider 1's
// taken from 98 and put to 97 and 98, rider 2's from 99 to 99 and 96.
inline constexpr kit::Abs RaceSpriteAttr96 = kit::ab(0x1504);
inline constexpr kit::Abs RaceSpriteAttr97 = kit::ab(0x1508);
inline constexpr kit::Abs RaceSpriteAttr98 = kit::ab(0x150C);
inline constexpr kit::Abs RaceSpriteAttr99 = kit::ab(0x1510);
// The end-of-frame bookkeeping's rider words.
inline constexpr kit::Abs TileEffectState = kit::ab(0x034D);    // restore, kind and timer pairs
inline constexpr kit::Abs TileEffectRestore = kit::ab(0x034D);  // WorkFacing after an effect of kind 9
inline constexpr kit::Abs TileEffectKind = kit::ab(0x0351);     // negative counts up; 0 none
inline constexpr kit::Abs TileEffectTimer = kit::ab(0x0355);    // counted down stopping at 0
inline constexpr kit::Abs RiderCellTimer = kit::ab(0x0541);     // counted down to 0
inline constexpr kit::Abs StuntNameState = kit::ab(0x0C9F);     // both riders' counted down every update
// The look-around (one rider a frame).
inline constexpr kit::Abs LookFrameState = kit::ab(0x0D43);   // the look frame; 0 stands for 9 (rest)
inline constexpr kit::Abs LookTarget = kit::ab(0x124F);       // the goal frame; 0 = rest
inline constexpr kit::Abs LookSeqFrame = kit::ab(0x1253);     // the idle entry's goal
inline constexpr kit::Abs LookSeqPos = kit::ab(0x0D59);       // offset of the next entry; 0: none running
inline constexpr kit::Abs LookSeqEnd = kit::ab(0x0D5D);
inline constexpr kit::Abs LookSeqTimer = kit::ab(0x0D61);     // steps before the next entry
inline constexpr kit::Abs LookSeqIndex = kit::ab(0x0D69);     // the sequence last started, 0-5
inline constexpr kit::Abs LookGlanceCount = kit::ab(0x1267);  // 1 up while glancing, negative in a pause
inline constexpr kit::Abs RiderPoseAnchor = kit::ab(0x125B);  // low byte x, high byte y offset of the look point
inline constexpr kit::Abs LookPointOffset = RiderPoseAnchor;
inline constexpr kit::Abs RaceLoopFrameByte = kit::ab(0x1275);  // byte of RaceMainWords: the race loop's frames
// The scripted animation.
inline constexpr kit::Abs AnimScriptPos = kit::ab(0x11DB);
inline constexpr kit::Abs AnimScriptId = kit::ab(0x11DF);
inline constexpr kit::Abs AnimScriptBusy = kit::ab(0x11E3);   // 1 once a script started; never cleared here
// The race pad mapping.
inline constexpr kit::Abs PadMaskPair = kit::ab(0x12D5);      // low byte nonzero: the rider's pad is locked
inline constexpr kit::Abs PadIdleFrames = kit::ab(0x04EF);    // calls that mapped pad 2 and saw no button
inline constexpr kit::Abs FxMirror = kit::ab(0x132B);         // FxState's word $132B: low byte nonzero mirrors
// The rider control steps (rider 2's word two bytes above rider 1's).
inline constexpr kit::Abs RiderLoopLaunch = kit::ab(0x0427);  // nonzero: acceleration leaves WorkVelX alone
inline constexpr kit::Abs RiderDriveCount = kit::ab(0x0C71);  // counted drive steps; stops at exactly 4
inline constexpr kit::Abs ChargeLean = kit::ab(0x0E71);       // 1, or 0 after a counted drive step (one word)
inline constexpr kit::Abs CatchUpBonus = kit::ab(0x033F);     // within 0 and CpuRivalCap - 1, one step a frame
inline constexpr kit::Abs RiderSubPixelX = kit::ab(0x03FD);   // signed remainder in 1/32 pixel, -31 to 31
inline constexpr kit::Abs RiderSubPixelY = kit::ab(0x0401);
inline constexpr kit::Abs RiderScreenEdge = kit::ab(0x121B);  // nonzero: the sprite stood at a view limit

// ---------------------------------------------------------------- [SECTION] race events and stunts

// The riders' event rings (EventQueue1, EventQueue2): 32 code bytes, then
// six unused bytes, then the head and tail words (indices 0-31).
inline constexpr kit::Abs EventQueue1Head = kit::ab(0x0CE1);
inline constexpr kit::Abs EventQueue1Tail = kit::ab(0x0CE3);
inline constexpr kit::Abs EventQueue2Head = kit::ab(0x0D0B);
inline constexpr kit::Abs EventQueue2Tail = kit::ab(0x0D0D);
inline constexpr uint16_t EventQueueSize = 32;
// Per rider (rider 2's word 2 bytes above): the stunt-name timer, the slot's
// restored and shown flags, the name tiles (16 bytes, rider 2's at + $20)
// and their ready words, and the colour-hint switch (its low byte).
inline constexpr kit::Abs StuntNameRestored = kit::ab(0x03E9);
inline constexpr kit::Abs StuntNameShown = kit::ab(0x11B7);
inline constexpr kit::Abs StuntNameText = kit::ab(0x0E9D);       // $0E9D-$0EE0
inline constexpr kit::Abs StuntNameReady = kit::ab(0x0EDD);      // $0EDD, $0EDF
inline constexpr kit::Abs ColorHintOn = ColorHintState;
// The special effects' HUD tiles: from $1283 the standing name text (16
// tiles), at $12A5 the text number of a pending message (0: none).
inline constexpr kit::Abs FxHudTiles = kit::ab(0x1283);
inline constexpr kit::Abs CachedNameTiles = FxHudTiles;
inline constexpr kit::Abs HudPendingName = kit::ab(0x12A5);
inline constexpr kit::Abs PendingHudMessage = HudPendingName;
// Stunt scores on the HUD: per rider the score last converted, the
// hundreds, tens and units tile words and the changed word, interleaved.
inline constexpr kit::Abs StuntScoreShown = kit::ab(0x12AF);
inline constexpr kit::Abs StuntScoreDigits = kit::ab(0x12B3);   // $12B3-$12C2
// The stunt tracking's words: per rider (indexed by CurRider) the phase's
// full rising and falling turns ($11F9, $11FD) and quarter steps ($1201,
// $1205); the loop flag and the two loop counts ($0427, $042B, $042F);
// the take-off direction and the tracking flag.
inline constexpr kit::Abs LoopScoreState = kit::ab(0x11F9);
inline constexpr kit::Abs LoopState = kit::ab(0x0427);
inline constexpr kit::Abs StuntTakeoffDir = kit::ab(0x033B);
inline constexpr kit::Abs StuntTrackFlag = kit::ab(0x1361);
// The working boost and top-speed bonus words of the rider being updated,
// and each rider's saved pair.
inline constexpr kit::Abs RiderBoost = kit::ab(0x11CD);         // $11CF rider 1, $11D1 rider 2
inline constexpr kit::Abs RiderSpeedBonus = kit::ab(0x11D3);    // $11D5 rider 1, $11D7 rider 2
// Within one tracking call: the four queued codes ($FFFF: none), the four
// combination digits ($0260 later the comment code), the combination index
// and the profile byte.
inline constexpr kit::Abs StuntEventSlots = kit::ab(0x0230);
inline constexpr kit::Abs StuntComboDigits = kit::ab(0x0260);
inline constexpr kit::Abs StuntComboIndex = kit::ab(0x026A);
inline constexpr kit::Abs StuntComboProfile = kit::ab(0x026C);
// Each race record's stunt tally: per slot s a count word at +2s and a
// points word at +2s + 2, 80 bytes (slots 0-38).
inline constexpr kit::Long StuntTally = kit::lng(0x77076B);     // player 2's at + $6A
inline constexpr uint32_t StuntTallySize = 80;

// ---------------------------------------------------------------- [SECTION] race contact pass, camera and maths

// The multiplies' work words (DP $A9-$AC, race only) and products.
inline constexpr kit::Dp MulAddend = kit::dp(0xA9);         // Math_Multiply16: the factor doubled each pass
inline constexpr kit::Dp MulBits = kit::dp(0xAB);           // Math_Multiply16: the factor whose bits count
inline constexpr kit::Abs MulResult = kit::ab(0x055F);      // $055F-$0561: Math_MulS16x8's 24-bit product
inline constexpr kit::Abs MulFixedOperands = kit::ab(0x02D6);  // $02D6 a, $02D8 x: Math_MulFixed8p8's operands
// The track's geometry, set once a race from the map size code (the low
// byte of the header word at $7F:000D).
inline constexpr kit::Long MapSizeCode = kit::lng(0x7F000D);
inline constexpr kit::Abs MapScrollLimit = kit::ab(0x0D49);      // map width in pixels - 1: CameraX's wrap mask
inline constexpr kit::Abs MapHeightLimit = kit::ab(0x0D47);      // map height in pixels - 1
inline constexpr kit::Abs MapColumnMask = kit::ab(0x0D4B);       // map width in cells - 1
inline constexpr kit::Abs MapWrapShift = kit::ab(0x03ED);        // s: the map is $10000 >> s pixels wide
inline constexpr kit::Abs CamFollowRangeLow = kit::ab(0x03EF);   // -24 << s
inline constexpr kit::Abs CamFollowRangeHigh = kit::ab(0x03F1);  // 25 << s
inline constexpr kit::Abs ScreenXRangeLow = kit::ab(0x0421);     // -49 << s
inline constexpr kit::Abs ScreenXRangeHigh = kit::ab(0x0423);    // 256 << s
inline constexpr kit::Abs MapHeightCells = kit::ab(0x0425);
inline constexpr kit::Abs MapSizeLimits = kit::ab(0x04F1);       // word 0: width in cells, word 1: bytes a map row
inline constexpr kit::Abs MapPlaneBytes = kit::ab(0x0553);       // the map cells' bytes, $8000
inline constexpr kit::Abs ViewHeight = kit::ab(0x0DD9);          // a view's height in lines
inline constexpr kit::Abs MapTallFlag = kit::ab(0x0FED);         // 1 for the tall map of size code 4
inline constexpr kit::Abs MapFullHeightFlag = MapTallFlag;
inline constexpr kit::Abs MapRowStride = MapTallFlag;
// The cameras, view 2's word 2 bytes above view 1's (CameraX, CameraY above).
inline constexpr kit::Abs CameraVelX = kit::ab(0x04F5);         // signed pixels a frame
inline constexpr kit::Abs CameraVelY = kit::ab(0x04F9);
inline constexpr kit::Abs CameraLeadX = kit::ab(0x054D);        // the aim point's lead, stepped a pixel a frame
inline constexpr kit::Abs CameraTopOverhang = kit::ab(0x0BE9);  // 64-pixel rows of the view above the map's top
// The contact pass, rider 2's word 2 bytes above rider 1's.
inline constexpr kit::Abs RiderPoseFrame = kit::ab(0x040D);     // the pose frame the contact points come from
inline constexpr kit::Abs RiderPhysicsHold = kit::ab(0x0DF5);   // nonzero: no contact pass for the rider
inline constexpr kit::Abs RiderContactEvent = kit::ab(0x1271);  // ContactEventFlag of the rider's last pass
inline constexpr kit::Abs ContactEventFlag = kit::ab(0x126F);
inline constexpr kit::Abs MotionRefX = kit::ab(0x0EE3);         // work copies of a reference position
inline constexpr kit::Abs MotionRefY = kit::ab(0x0EE5);
inline constexpr kit::Abs TrackContactCode = kit::ab(0x0DE1);
inline constexpr kit::Abs MotionAngle = kit::ab(0x0254);
inline constexpr kit::Abs MotionScratch = kit::ab(0x0250);      // $0250 |dx| then the count, $0252 |dy| / 2
inline constexpr kit::Dp RotationTablePtr = kit::dp(0xA3);      // $FFFF, $0764 or $095C
inline constexpr kit::Dp ContactSlope = kit::dp(0x2A);
inline constexpr kit::Dp ContactAngle = ContactSlope;
inline constexpr kit::Dp RiderContactPoints = kit::dp(0x00);    // ten (x, y) byte pairs
inline constexpr kit::Dp PoseBaseOffset = kit::dp(0x17);        // base x, base y
inline constexpr kit::Dp PosePointer = kit::dp(0x19);
inline constexpr kit::Dp PoseShapeIndex = kit::dp(0x28);        // shape number x 16

// Track contact (game/race/track_contact.*): the map cells under the rider
// being updated and what its ten probe points meet.
inline constexpr kit::Dp ProbePoints = RiderContactPoints;
inline constexpr kit::Abs MapCellCoord = kit::ab(0x0405);     // column ($0405) and row ($0407) of the rider's map cell
inline constexpr kit::Abs ProbeContacts = kit::ab(0x0230);    // per point: penetration byte ($A0 none, $7F class 7), slope byte
inline constexpr kit::Abs ProbeOrientation = kit::ab(0x0290); // per point, a byte: 0 floor, 1 ceiling, 4 wall, 3 flipped wall
inline constexpr kit::Abs ProbeCellWords = kit::ab(0x0260);   // per point: the surface word under it
inline constexpr kit::Abs ProbeSurfaces = kit::ab(0x02C0);    // per point: its surface word, 0 when empty or a marker
inline constexpr kit::Abs ProbeContactFlag = kit::ab(0x0EEF); // 1 when a point lies inside its surface
inline constexpr kit::Abs SurfaceFxClass = kit::ab(0x12C5);   // the lowest surface class the points met (7: none)
inline constexpr kit::Abs RiderMarkerWord = kit::ab(0x0FAB);  // RiderWork's word: the last marker cell met

// The rider rotation tables, built once a race by Rider_BuildRotationTables:
// its work words (RotationScratch $02C0-$02D9, the multiply's operands at
// $02D6 the last of them), the entry being built, and the three tables of
// 63 entries of four words (fraction low, whole part high), entry k at
// base + 8k. The race code picks a table by its base in DP $A3, the
// builder's pass number while it runs.
inline constexpr kit::Abs RotationScratch = kit::ab(0x02C0);
inline constexpr kit::Abs RotWordC = kit::ab(0x02C0);        // the RotSourceC word
inline constexpr kit::Abs RotWordT = kit::ab(0x02C2);        // half A: -(scaled S); half B: the RotSourceS word
inline constexpr kit::Abs RotWordS = kit::ab(0x02C4);        // half A: the RotSourceS word; half B: its negation
inline constexpr kit::Abs RotWordCScaled = kit::ab(0x02CA);  // RotWordC scaled for the pass
inline constexpr kit::Abs RotWordTScaled = kit::ab(0x02CC);  // RotWordT scaled for the pass
inline constexpr kit::Abs RotWordSScaled = kit::ab(0x02CE);  // half A: RotWordS scaled for the pass
inline constexpr kit::Abs RotPairFirst = kit::ab(0x02D1);    // whole part, fraction, 0: a pair's first product
inline constexpr kit::Abs RotEntryOffset = kit::ab(0x02D4);  // 2k for angle step k (126: the pass is done)
inline constexpr kit::Abs RotEntryResult = kit::ab(0x0564);  // the entry being built: w0-w3
inline constexpr kit::Abs RotationTable0 = kit::ab(0x056C);
inline constexpr kit::Abs RotationTable1 = kit::ab(0x0764);
inline constexpr kit::Abs RotationTable2 = kit::ab(0x095C);
inline constexpr uint32_t RotationTableEntries = 63;
inline constexpr kit::Dp RotationTableSel = RotationTablePtr;  // the pass: 0, 1, 2

// ---------------------------------------------------------------- [SECTION] rider animation and tile streaming
// The riders' animation words (rider 2's word two bytes above rider 1's).
inline constexpr kit::Abs RiderOverlayActive = kit::ab(0x0D1B);     // 1: an overlay frame is shown, 0: none
inline constexpr kit::Abs RiderOverlayFramePair = kit::ab(0x0D3F);  // the overlay frame number (0 with no overlay)
inline constexpr kit::Abs RiderScreenBand = kit::ab(0x0C83);        // 1: the sprite leaves out cell row 0; low byte 2: row 4
inline constexpr kit::Abs RiderScreenClip = RiderScreenBand;        // the frame headers' name for it
inline constexpr kit::Abs RiderTileIdleFlag = kit::ab(0x0EED);      // 1 when both RiderTileState words were 0 at the last stream
// The cell rows' complemented occupied masks of the last stream (rows 0-4),
// then the row being walked; inside WipeWork, which no race wipe uses.
inline constexpr kit::Abs RiderCellHistory = kit::ab(0x0C75);
inline constexpr kit::Abs RiderCellHistoryRow = kit::ab(0x0C7F);
// The stream's four frame numbers: rider 1 main, rider 1 overlay, rider 2
// main, rider 2 overlay (the race's scratch words at TilemapBuffer).
inline constexpr kit::Abs RiderFrameNumbers = TilemapBuffer;
// The stream's direct page: the four frames' 24-bit pointers (rider 1 main
// $76, rider 1 overlay $79, rider 2 main $7C, rider 2 overlay $7F), the
// row masks (a word a cell row, rider 1 in the high byte, cells 0-5 in bits
// 7-2), the tile-list bytes each frame skips, the walk's words.
inline constexpr kit::Dp RiderFramePtrs = kit::dp(0x76);
inline constexpr kit::Dp RiderMainRowMasks = kit::dp(0x00);
inline constexpr kit::Dp RiderOverlayRowMasks = kit::dp(0x0A);
inline constexpr kit::Dp RiderHeaderSkips = kit::dp(0x18);           // $18 rider 1 overlay, $1A rider 2 overlay
inline constexpr kit::Dp RiderMainHeaderSkips = kit::dp(0x2C);       // $2C rider 1 main, $2E rider 2 main
inline constexpr kit::Dp RiderRowOffset = kit::dp(0x14);             // the cell row x 2
inline constexpr kit::Dp RiderVramCounter = kit::dp(0x26);           // the VRAM word of the position walked
inline constexpr kit::Dp RiderCellBit = kit::dp(0x28);               // $8000 >> the position
inline constexpr kit::Dp RiderTileWordHeld = kit::dp(0x2A);          // the tile-list word being queued

// The tile effects (game/race/tile_effects.*, lap_line.*): the boost's extra
// push, the carry-back's words in TileEffectState (rider 2's two bytes
// above rider 1's) and rider 1's stored fast flag, which a passage step of
// either rider sets.
inline constexpr kit::Abs BoostExtra = kit::ab(0x0DE7);        // 0, or $0040 while a bounce calls the boost
inline constexpr kit::Abs CarryDirection = TileEffectRestore;  // 1 carried right, 0 left
inline constexpr kit::Abs CarryCounter = TileEffectKind;       // 0 idle, 1-16 running, $FFFE blocked
inline constexpr kit::Abs CarryGraceTimer = TileEffectTimer;   // 3 on each frame the carry ran
inline constexpr kit::Abs Rider1FastFlag = kit::ab(0x0E99);    // where rider 1's WorkFastFlag comes from
// The lap line's words beside the clock's: the lap count at the race's start
// (rider 1's LapCount) and the lap request set at every counted crossing.
inline constexpr kit::Abs LapDisplay = kit::ab(0x0D0F);
inline constexpr kit::Abs LapDisplayRequest = kit::ab(0x0D11);

// The background edge streaming and the scroll updates (game/race/
// bg_streaming.*): per view, view 2's word 2 bytes above view 1's.
inline constexpr kit::Abs BgTilemapPosX = kit::ab(0x04FD);      // the view's left edge in the 512-pixel tilemap ring
inline constexpr kit::Abs BgTilemapPosY = kit::ab(0x0501);      // its top line in the ring
inline constexpr kit::Abs EdgeColVramOfs = kit::ab(0x0505);     // tilemap offset (row x 32 + column) or $FFFF
inline constexpr kit::Abs EdgeColVramOfs2 = kit::ab(0x0509);    // the column's second piece: row 0
inline constexpr kit::Abs EdgeRowVramOfs = kit::ab(0x050D);
inline constexpr kit::Abs EdgeRowVramOfs2 = kit::ab(0x0511);    // the row's second piece: column 0
inline constexpr kit::Abs EdgeLastBottomRow = kit::ab(0x0515);  // the edges' last requested offsets
inline constexpr kit::Abs EdgeLastTopRow = kit::ab(0x0519);
inline constexpr kit::Abs EdgeLastLeftCol = kit::ab(0x051D);
inline constexpr kit::Abs EdgeLastRightCol = kit::ab(0x0521);
inline constexpr kit::Abs EdgeColCount = kit::ab(0x052B);       // words in the first piece; 0: none due
inline constexpr kit::Abs EdgeColCount2 = kit::ab(0x052F);
inline constexpr kit::Abs EdgeRowCount = kit::ab(0x0533);
inline constexpr kit::Abs EdgeRowCount2 = kit::ab(0x0537);
inline constexpr kit::Abs EdgeStripBuffer = kit::ab(0x0433);    // $0433 view 1, $0475 view 2: 66 bytes each
inline constexpr uint16_t EdgeStripHalf = 0x0042;
inline constexpr kit::Abs StripBufPtr = kit::ab(0x0339);        // where the next strip word goes
inline constexpr kit::Abs ViewTilemapBase = kit::ab(0x0DD1);    // VRAM word address of the view's tilemap
inline constexpr kit::Abs FxScrollCross = kit::ab(0x131D);      // FxState's word $131D: nonzero crosses BG2's scroll
inline constexpr kit::Long StripBuildVramOfs = kit::lng(0x7E212E);
// The strip fetch and build's hand-over words (RaceScratch, one chain).
inline constexpr kit::Abs StripCellOffset = kit::ab(0x0200);    // the first cell's offset from $7F:000F
inline constexpr kit::Abs StripByteCount = kit::ab(0x0200);     // the strip queue's 2 x words of the part queued
inline constexpr kit::Abs StripFetchClip = kit::ab(0x0204);     // CameraY (row) or CameraTopOverhang (column)
inline constexpr kit::Abs VramDmaSource = kit::ab(0x0230);      // bank byte, then the address word at $0231
inline constexpr kit::Abs StripFirstTileOfs = kit::ab(0x0232);
inline constexpr kit::Abs StripNextTileOfs = kit::ab(0x0234);
inline constexpr kit::Abs StripTileStep = kit::ab(0x0236);
inline constexpr kit::Abs StripFirstTileIndex = kit::ab(0x0238);
inline constexpr kit::Abs StripVramStep = kit::ab(0x023A);
inline constexpr kit::Abs StripRowLimit = kit::ab(0x023C);
inline constexpr kit::Abs StripSourceOfs = kit::ab(0x023E);
inline constexpr kit::Abs StripLastExtra = kit::ab(0x0240);
inline constexpr kit::Abs StripVramSpan = kit::ab(0x0242);
inline constexpr kit::Abs MapPointX = kit::ab(0x0260);          // map pixel of the strip's first tile
inline constexpr kit::Abs MapPointY = kit::ab(0x0262);
inline constexpr kit::Abs MapCellSubCoord = kit::ab(0x0409);    // tile column ($0409) and row ($040B) in the cell, 0-3
inline constexpr kit::Dp StripCells = kit::dp(0x00);            // five cell words
inline constexpr kit::Abs StripColumnMark = kit::ab(0x0E0B);
inline constexpr kit::Abs StripStepMark = kit::ab(0x0E0D);
inline constexpr kit::Abs VramSlotBank = kit::ab(0x0379);       // VramDmaSlots' source bank bytes, slot n at 2n
inline constexpr kit::Long TrackMapCells = kit::lng(0x7F000F);  // a cell word a 64 x 64 cell, row by row
inline constexpr kit::Long MetatileTable = kit::lng(0x7F800F);  // 32 bytes a metatile: 4 x 4 tilemap words
// The Cyks' sprites (game/race/cyk_screen_pos.*).
inline constexpr kit::Abs RiderScreenState = RiderScreenEdge;   // bytes $121B rider 1, $121D rider 2
inline constexpr kit::Long ViewOamHighByte = kit::lng(0x7E20A2);  // $7E:20A2 view 1, $7E:20A3 view 2
inline constexpr kit::Long RaceTileSetByte = kit::lng(0x7E2054);  // HdmaRaceTables' byte: picks the riders' tiles

// ---------------------------------------------------------------- [SECTION] main menu, options menu and list widgets

inline constexpr kit::Dp MenuMoveLatch = kit::dp(0x8F);  // 1 from a list menu's cursor move until no direction is held
inline constexpr kit::Dp MenuDoneFlag = kit::dp(0xA6);   // nonzero: the main menu text is on screen
inline constexpr kit::Dp MenuSlidFlag = kit::dp(0xA7);   // nonzero: the main menu panel was slid away
inline constexpr kit::Dp RiderWorkX = kit::dp(0xA5);     // $A5-$A6 during a race: the rider being updated
inline constexpr kit::Dp RiderWorkY = kit::dp(0xA7);     // $A7-$A8 during a race

// MenuOamBuffer's entries: sprite n's four bytes at 4n (X, Y, tile,
// attributes), then the high table, two bits a sprite (X bit 8, size), four
// sprites a byte.
constexpr kit::Abs MenuSprite(unsigned n, unsigned field) { return kit::ab(uint16_t(MenuOamBuffer + 4 * n + field)); }
constexpr kit::Abs MenuSpriteX(unsigned n) { return MenuSprite(n, 0); }
constexpr kit::Abs MenuSpriteY(unsigned n) { return MenuSprite(n, 1); }
constexpr kit::Abs MenuSpriteTile(unsigned n) { return MenuSprite(n, 2); }
constexpr kit::Abs MenuSpriteAttr(unsigned n) { return MenuSprite(n, 3); }
inline constexpr kit::Abs MenuOamHighTable = kit::ab(MenuOamBuffer + 4 * 128);
// The high-table byte that holds sprite n's two bits (with sprites n AND ~3 up).
constexpr kit::Abs MenuSpriteHigh(unsigned n) { return kit::ab(uint16_t(MenuOamHighTable + n / 4)); }

// MenuCursor's eight words, in sixteenths of a pixel: per axis the shown
// position, the target it moves to, and the two words of its motion step.
inline constexpr kit::Abs MenuCursorX = MenuCursor;
inline constexpr kit::Abs MenuCursorTargetX = kit::ab(MenuCursor + 0x2);
inline constexpr kit::Abs MenuCursorStepX = kit::ab(MenuCursor + 0x4);
inline constexpr kit::Abs MenuCursorStepX2 = kit::ab(MenuCursor + 0x6);
inline constexpr kit::Abs MenuCursorY = kit::ab(MenuCursor + 0x8);
inline constexpr kit::Abs MenuCursorTargetY = kit::ab(MenuCursor + 0xA);
inline constexpr kit::Abs MenuCursorStepY = kit::ab(MenuCursor + 0xC);
inline constexpr kit::Abs MenuCursorStepY2 = kit::ab(MenuCursor + 0xE);

// ---------------------------------------------------------------- [SECTION] award screens and the title

// ---------------------------------------------------------------- [SECTION] name-entry keyboard
// Text_NameEntry's state (game/text/name_entry.*); the DP bytes are
// time-shared with other screens' roles.
inline constexpr kit::Dp NameEntryLimit = kit::dp(0x4B);   // longest name + 1 (the low byte of ResPointer)
inline constexpr kit::Dp NameEntryColumn = kit::dp(0x7C);  // $7C-$7D: key column c as -16 x c
inline constexpr kit::Dp KeyCursorX = NameEntryColumn;     // the keyboard's name for it
inline constexpr kit::Dp NameEntryRow = kit::dp(0x7E);     // $7E-$7F: key row r as -24 x r
inline constexpr kit::Dp NameEntryDest = kit::dp(0x87);    // $87-$88: the name buffer (bank DB)
inline constexpr kit::Dp NameEntryBuffer = NameEntryDest;  // the keyboard's name for it
inline constexpr kit::Dp NameEntryLength = kit::dp(0x8D);  // characters typed
inline constexpr kit::Dp NameEntryHeld = kit::dp(0x8F);    // lock bits: left, right, down, up, confirm, cancel
inline constexpr kit::Dp NameEntryDone = kit::dp(0x94);    // 1 once a name passed the word check
inline constexpr kit::Abs KeyCursorSprite = MenuSpriteX(123);   // X, Y, tile, attributes
inline constexpr kit::Abs KeyCursorHigh = MenuSpriteHigh(123);  // sprites 120-123

// ---------------------------------------------------------------- [SECTION] race launch and the pre-race card

inline constexpr kit::Dp PreRaceLineIndex = kit::dp(0x9A);       // the card's line being built: 0 player 1, 1 second, 2 record
inline constexpr kit::Abs RecordHolderProfile = kit::ab(0x018F);  // the track's first record holder, as the card shows it
// The race's pause menu leaves one of these in a player's race time.
inline constexpr uint16_t RaceTimeEnded = 60001;  // ended at the pause menu: settled after the race
inline constexpr uint16_t RaceTimeQuit = 60002;   // quit at the pause menu: no results

// ---------------------------------------------------------------- [SECTION] race special effects
// FxState ($1315-$133C). FxKindState: kind k's word at + 2k, 0 idle, 1
// requested, 2 running; FxKindEnded: one end mark a kind, not in kind order
// (kinds 6, 4, 0, 2, 5, 1, 3, 7 from $132D); nothing reads them.
inline constexpr kit::Abs FxEnabled = FxState;                // byte: this race runs the effect scheduler
inline constexpr kit::Abs FxTriggerHit = kit::ab(0x1317);     // 1 when this frame's trigger test found contact
inline constexpr kit::Abs FxActive = kit::ab(0x1319);         // nonzero from a request to its effect's end
inline constexpr kit::Abs FxTriggerPrimed = kit::ab(0x131B);  // 1 once the progress counts were two apart
inline constexpr kit::Abs FxKindState = kit::ab(0x131D);
constexpr kit::Abs FxKindStateOf(unsigned kind) { return kit::ab(uint16_t(FxKindState + 2 * kind)); }
inline constexpr kit::Abs FxKindEnded = kit::ab(0x132D);
constexpr kit::Abs FxKindEndedOf(unsigned kind) {
  constexpr uint8_t slot[8] = {2, 5, 3, 6, 1, 4, 0, 7};
  return kit::ab(uint16_t(FxKindEnded + 2 * slot[kind & 7]));
}
// The countdowns: 0 idle, 599 down to 1 while a run goes on.
inline constexpr kit::Abs Fx0Timer = kit::ab(0x0551);
inline constexpr kit::Abs Fx4Timer = kit::ab(0x0555);
inline constexpr kit::Abs Fx6Timer = kit::ab(0x055B);
inline constexpr kit::Abs Fx5Timer = kit::ab(0x12AB);
inline constexpr kit::Abs Fx2Timer = kit::ab(0x12AD);
inline constexpr kit::Abs Fx7Timer = kit::ab(0x12C3);
inline constexpr kit::Long Fx3Timer = kit::lng(0x7E2052);
inline constexpr kit::Abs NmiLayerHide = NmiFxValues;                  // kind 4: word nonzero, TM $16
inline constexpr kit::Abs NmiMosaicOn = kit::ab(NmiFxValues + 2);      // kind 6: low byte nonzero, mosaic
// The control stutter (kind 1), bytes of RaceMainWords.
inline constexpr kit::Abs FxStutterDelay = kit::ab(0x127B);
inline constexpr kit::Abs FxStutterFalling = kit::ab(0x127D);
inline constexpr kit::Abs FxStutterPeriod = kit::ab(0x127F);
// The screen flip (kind 3).
inline constexpr kit::Long FlipOn = kit::lng(0x7E2054);            // word: 1 on a flip frame
inline constexpr kit::Long FlipOnPrev = kit::lng(0x7E2056);        // the race NMI's copy of the last frame's
inline constexpr kit::Long FlipBufferSelect = kit::lng(0x7E26BE);  // the half written last, 0 or 1
inline constexpr kit::Long FlipHalf0 = FlipHdmaTable;              // 454 bytes: $FF, 127 words, $FF, 97 words
inline constexpr kit::Long FlipHalf1 = kit::lng(0x7E24F8);
// The backdrop fade's surface value and level (SurfaceFxState's bytes).
inline constexpr kit::Abs SurfaceFxValue = SurfaceFxClass;         // 0-7: the fade's target index
inline constexpr kit::Abs BackdropFadeLevel = kit::ab(0x12C9);     // byte: 0-31
// The colour hints (ColorHintState, player 2's word 2 bytes above).
inline constexpr kit::Abs ColorHintBit = kit::ab(0x12DD);    // the profile's bit, 0 without a profile
inline constexpr kit::Abs ColorHintTimer = kit::ab(0x12E1);  // counts up to 360
inline constexpr kit::Abs ColorHintGroup = kit::ab(0x12E5);  // the last group queued, 0-7
// ---------------------------------------------------------------- [SECTION] track contact resolution
// Cyk_ResolveTrackContact (game/race/track_contact.*): the surface remap
// table (64 words, stored high byte first), the routine's work words
// (meaningful while it runs; the landing and ground responses read them),
// and the effect kind 2's word that picks the record table at $056C.
inline constexpr kit::Long SurfaceRemapTable = kit::lng(0x7E2132);
inline constexpr kit::Abs ContactMaxDepth = kit::ab(0x02C0);   // byte: the running maximum ($FF at the start); its high byte stays point 0's
inline constexpr kit::Abs ContactBestSlope = kit::ab(0x02BE);  // low byte: the slope of the chosen point ($E0 at the start)
inline constexpr kit::Abs ContactSeen = kit::ab(0x02E8);       // byte: 1 when some point lies inside its surface
inline constexpr kit::Abs ContactFlipByte = kit::ab(0x02EC);   // the high byte of the chosen point's surface word
inline constexpr kit::Dp ContactDepthV = kit::dp(0x28);        // the deepest floor or ceiling penetration
inline constexpr kit::Dp ContactOrientV = kit::dp(0x20);       // byte: its orientation (0 floor, 1 ceiling)
inline constexpr kit::Dp ContactDepthH = kit::dp(0x2C);        // the deepest wall penetration
inline constexpr kit::Dp ContactOrientH = kit::dp(0x24);       // byte: its orientation (3 pushes right, others left)
inline constexpr kit::Dp ContactHalfSlope = kit::dp(0x26);     // the downhill push: ContactSlope halved toward 0
inline constexpr kit::Abs SlopeShiftedSpeed = kit::ab(0x02D4); // the speed transfer's shifted speed
inline constexpr kit::Abs LandSlope = kit::ab(0x0250);         // the slope normalised to 0-61
inline constexpr kit::Abs LandMotion = kit::ab(0x0252);        // MotionAngle normalised to 0-61
inline constexpr kit::Abs LandRotation = kit::ab(0x0256);      // the rider's rotation step against its facing, 0-63
inline constexpr kit::Abs LandCoefficients = kit::ab(0x02C0);  // four (coefficient, scale flag) byte pairs
inline constexpr kit::Abs LandSums = kit::ab(0x02CC);          // the two sums of products: vertical, horizontal
inline constexpr kit::Abs WorkAirFrames = kit::ab(0x0FB5);     // frames in the air, without limit (Work_0FB5)
inline constexpr kit::Abs WorkContactStateIn = kit::ab(0x0F45);  // RiderContactState as on entry (Work_0F45)
inline constexpr kit::Abs WorkRawSurface = kit::ab(0x0FA9);    // the contact surface word before the remap (Work_0FA9)
inline constexpr kit::Abs WorkSpin = kit::ab(0x0FA3);          // the landing's spin word (Work_0FA3)
inline constexpr kit::Abs WorkRotationStep = kit::ab(0x0FB3);  // the rider frame's rotation step, 0-63 (Work_0FB3)
// ---------------------------------------------------------------- [SECTION] rider turn, twist, lean, loop and progress steps
// Per rider (rider 2's word two bytes above rider 1's).
inline constexpr kit::Abs TwistSoundFlag = kit::ab(0x0FF9);     // 1 while the rider's twist sound runs ($0FFB rider 2)
inline constexpr kit::Abs DirectionTimer = kit::ab(0x0E4D);     // frames of the track progress's direction run
inline constexpr kit::Abs RiderContactFlagHome = kit::ab(0x0BA5);  // Work_0F53's home, tested by the loop's end
// ---------------------------------------------------------------- [SECTION] race phases and computer riders
// Rider 2's word 2 bytes above rider 1's unless said.
inline constexpr kit::Abs CountdownCueFlags = kit::ab(0x11BD);  // words: cue 1, 2, 3 and go, 1 once its sound was queued
inline constexpr kit::Abs RiderBoostPair = kit::ab(0x11CF);     // RiderScoreState's boost words: the start bonus goes in
inline constexpr kit::Abs StartBonusPair = kit::ab(0x1257);     // $0180 at the start; 0 once lost or paid
inline constexpr kit::Abs FinishFxStep = kit::ab(0x0EF9);       // the window effect's step, 7-24 (0 not stepped yet)
inline constexpr kit::Abs FinishFxTimer = kit::ab(0x0EFD);      // its frames left, 360 at the start
inline constexpr kit::Abs StuntFinishReady = kit::ab(0x0FDF);   // 1 once both stunt riders settled
inline constexpr kit::Abs FinishAnimScript = kit::ab(0x1369);   // the finish script, chosen once (0 not yet)
inline constexpr kit::Abs RiderProgress = kit::ab(0x0FC3);      // RiderGauge's track-progress words
inline constexpr kit::Abs RiderSurfacePair = kit::ab(0x0B68);
inline constexpr kit::Abs RiderTileFlagPair = kit::ab(0x0B8D);
inline constexpr kit::Abs RiderPosePair = kit::ab(0x0BB5);
inline constexpr kit::Abs RacePauseLatch = kit::ab(0x0EEB);     // RacePauseState's release latch
inline constexpr kit::Abs PauseMenuOwner = PauseMenuState;      // $FFFF, or the profile whose half shows the menu
inline constexpr kit::Abs PauseAudioWord = kit::ab(0x135B);     // the pause's sound is due while nonzero
inline constexpr kit::Abs PauseAudioSaved = kit::ab(0x135F);    // copied into PauseAudioWord on resuming
inline constexpr kit::Abs PauseMenuRowAddr = kit::ab(0x1305);   // four VRAM word addresses: rows, their right parts
inline constexpr kit::Abs RivalLevel = CpuRivalLevel;
inline constexpr kit::Abs RivalStuntHold = kit::ab(0x0C69);
inline constexpr kit::Abs RivalReverseTimer = kit::ab(0x0C6D);
inline constexpr kit::Abs RivalStuntButtons = kit::ab(0x0C6F);
inline constexpr kit::Abs RivalTakeoffMark = kit::ab(0x126D);
inline constexpr kit::Abs DemoStuntButtons = kit::ab(0x136D);
inline constexpr kit::Abs DemoTakeoffMark = kit::ab(0x1371);
inline constexpr kit::Abs DemoReverseTimer = kit::ab(0x1375);
inline constexpr kit::Abs DemoStuntHold = kit::ab(0x1379);
inline constexpr kit::Abs DemoFrameCounter = kit::ab(0x137D);  // one word: the demo's calls so far

// ---------------------------------------------------------------- [SECTION] race outcome recording
// Records_InsertTime's time argument (the holder is HolderArg), and each
// player's fastest lap while Race_RecordLapRace runs (kept on the stack and
// put back around it).
inline constexpr kit::Dp RecordValueArg = kit::dp(0x12);  // $12-$13
inline constexpr kit::Dp P1BestLap = kit::dp(0x14);       // $14-$15
inline constexpr kit::Dp P2BestLap = kit::dp(0x16);       // $16-$17
inline constexpr kit::Dp BestLapP1 = P1BestLap;
inline constexpr kit::Dp BestLapP2 = P2BestLap;
// ---------------------------------------------------------------- [SECTION] race HUD set-up
// The race clock's start digits inside RaceStartParams (minutes, tens of
// seconds, seconds; a word each), which the HUD set-up copies into both
// players' RaceClockDigits.
inline constexpr kit::Abs RaceStartDigits = kit::ab(0x0BFB);

// ---------------------------------------------------------------- [SECTION] race hint arrows
// Per player ($0FCB player 1, $0FCD player 2): $FFFF no arrow, else the
// arrow form 0-3 (right, left, up, down) from the trailing rider's map cell.
inline constexpr kit::Abs HintArrowState = kit::ab(0x0FCB);

// ---------------------------------------------------------------- [SECTION] stunt results screen and tally
// The tally's work words: the shown count of each row (row r at $B2 + 2r,
// sharing HolderArg and the first TextArgs words), the rows raised in the
// current pass, the cell being drawn, and the running points total (the
// last TextArgs word). The results screen first puts the track's
// record-holder word and record score in the text words $BE and $C0.
inline constexpr kit::Dp TallyRowCounts = kit::dp(0xB2);     // $B2-$BB: five words
inline constexpr kit::Dp TallyRowsAdvanced = kit::dp(0x94);  // $94-$95
inline constexpr kit::Dp TallyStepCount = TallyRowsAdvanced;  // the results tally's name for it
inline constexpr kit::Dp TallyCursor = kit::dp(0x96);        // $96-$97: TilemapBuffer cell, row x 32 + column
inline constexpr kit::Dp TallyTotal = kit::dp(0xC0);         // $C0-$C1
inline constexpr kit::Dp TextDrawPos = TextCursor;
inline constexpr kit::Dp ResultsHolderWord = kit::dp(0xBE);  // $BE-$BF: the holder byte and the next one
inline constexpr kit::Dp ResultsTrackRecord = TallyTotal;    // before the tallies
// ---------------------------------------------------------------- [SECTION] results screen and lap chart
// The lap chart's marker tables: 30 words each, entry n for sprite n of
// MenuOamBuffer (0-9 player 1's laps, 10-19 player 2's, 20-29 the record
// line's cells); positions in sixteenths of a pixel.
inline constexpr kit::Abs LapMarkerX = kit::ab(0x0CF0);
inline constexpr kit::Abs LapMarkerTargetX = kit::ab(0x0D2C);
inline constexpr kit::Abs LapMarkerVelX = kit::ab(0x0D68);
inline constexpr kit::Abs LapMarkerGoalVelX = kit::ab(0x0DA4);  // the speed the animation steers toward
inline constexpr kit::Abs LapMarkerY = kit::ab(0x0DE0);
inline constexpr kit::Abs LapMarkerTargetY = kit::ab(0x0E1C);
inline constexpr kit::Abs LapMarkerVelY = kit::ab(0x0E58);
inline constexpr kit::Abs LapMarkerGoalVelY = kit::ab(0x0E94);
inline constexpr kit::Abs LapMarkerStepX = LapMarkerGoalVelX;
inline constexpr kit::Abs LapMarkerStepY = LapMarkerGoalVelY;
inline constexpr unsigned LapMarkerCount = 30;
inline constexpr kit::Dp MenuSpriteTimer = MenuSpriteFastTimer;  // cleared before the results screen's first step
inline constexpr kit::Dp LapChartRecordRow = kit::dp(0x12);     // the record line's height while the chart is built
// ---------------------------------------------------------------- [SECTION] league podium
// The podium's three riders share the rider tile streamer's two slots: the
// third borrows slot 2 ($0FEB) on every fourth frame. PodiumTileWord (above)
// is the third rider's frame; PodiumSavedFrame keeps slot 2's own frame
// during the loan. The streamer's six words $0C75-$0C7F have two copies:
// the regular one waits in PodiumStreamSave during the loan, the third
// rider's in PodiumThirdStream between loans (word i of each for $0C75 + 2i).
inline constexpr kit::Abs PodiumSavedFrame = kit::ab(0x12E9);
inline constexpr kit::Abs PodiumStreamSave = kit::ab(0x1341);   // $1341-$134B
inline constexpr kit::Abs PodiumThirdStream = kit::ab(0x134D);  // $134D-$1357
inline constexpr kit::Abs PodiumStreamWords = RiderCellHistory;  // $0C75-$0C7F
inline constexpr kit::Abs PodiumMusicCount = PauseAudioWord;    // the podium loop's passes, up to 8
inline constexpr kit::Abs PodiumPhase = RaceLoopState;          // 0-3, phase 0: the third rider streamed
// ---------------------------------------------------------------- [SECTION] time-race results table and champions screen
// The results table's sort: eight entries of an id word (what the entry
// stands for, its row routine) and a key word (a race time); the champions
// screen's: 16 entries of a profile word and its wins since power-on.
// Each drawn row of the table leaves its profile word at ResultsRowArgs +
// 4 r and its time at + 4 r + 2 for the table texts. The champions screen
// draws its rows from a work copy of the ROM's row template.
inline constexpr kit::Abs SortParamA = kit::ab(0x0151);  // $0151-$0170
inline constexpr kit::Abs SortParamB = kit::ab(0x0153);  // the key of entry 0
inline constexpr kit::Abs SortParamC = kit::ab(0x0C20);  // $0C20-$0C5F
inline constexpr kit::Dp ResultsRowArgs = kit::dp(0xB2);  // $B2-$C5: five rows of two words
inline constexpr kit::Abs ChampionRowText = NumberTextBuf;  // $00FF-$0118: 26 bytes
// ---------------------------------------------------------------- [SECTION] post-race menu
// The post-race menu's outcome for the two-player and challenge modes: 0
// races the track now current, $FF leaves the mode. The next-track search
// keeps its candidate track here until an action's final return.
inline constexpr kit::Dp PostRaceDecision = kit::dp(0x00);
// ---------------------------------------------------------------- [SECTION] league result store and clearing
// The current league's eight member profile bytes, rebuilt by the standings
// sort; the league clearing zeroes them (through DB) before it sorts.
inline constexpr kit::Dp LeagueRoster = kit::dp(0xD4);  // $D4-$DB

// ---------------------------------------------------------------- [SECTION] one-player HUD redraw
// Words only the NMI-time HUD redraws keep: the call counter (0-7), the
// arrow phase (0-3, stepped when the counter wraps), the arrow length of the
// pass under way, the code of the arrow cells drawn last per rider (0 none,
// 1 left, 2 right, $FFFE up, $FFFF down), whether each rider's split line is
// shown, and the word the one-player redraw sets on reaching the stunt name.
inline constexpr kit::Abs HudFrameCount = kit::ab(0x124D);
inline constexpr kit::Abs HudAnimTick = HudFrameCount;
inline constexpr kit::Abs HudArrowPhase = kit::ab(0x124B);
inline constexpr kit::Abs HudAnimPhase = HudArrowPhase;
inline constexpr kit::Abs HintArrowLength = kit::ab(0x1249);
inline constexpr kit::Abs HintArrowDrawn = kit::ab(0x0FCF);  // $0FCF rider 1, $0FD1 rider 2
inline constexpr kit::Abs HintArrowShown = HintArrowDrawn;
inline constexpr kit::Abs HudSplitShown = kit::ab(0x0D13);   // $0D13 rider 1, $0D15 rider 2
inline constexpr kit::Abs SplitLineShown = HudSplitShown;
inline constexpr kit::Abs HudScoreIdle = kit::ab(0x12D3);
// ---------------------------------------------------------------- [SECTION] tour and track pickers
// The tour picker's move latch: the byte the list menus keep, bit 3 (Up)
// and bit 2 (Down/Select) while a press is held.
inline constexpr kit::Dp MenuPadLatch = MenuMoveLatch;
// ---------------------------------------------------------------- [SECTION] track records screen and tour record tables
// The track records screen keeps its browsing state in scratch words: the
// band's scroll word, the speed index into the step table, the column
// (TransitionStep) and the scroll direction (TableRowParam); DP $20/$22
// hand the track and twice the track to the top-three drawers, whose
// holders land in the low bytes of TextArgs ($BC, $BE, $C0). DP $8F holds
// the Left (bit 1) and Right (bit 0) press latches. The tour tables' page
// drawer counts its lines in TourTableRow and is told the page in
// TourTablePage (0 or $0010); the band tables live in WipeWork.
inline constexpr kit::Dp RecordsScroll = kit::dp(0x00);     // the band's vertical scroll word
inline constexpr kit::Dp RecordsSpeed = kit::dp(0x02);      // speed index 0-10
inline constexpr kit::Dp RecordsCursorScratch = kit::dp(0x05);
inline constexpr kit::Dp TourTablePage = kit::dp(0x1E);     // $1E-$1F
inline constexpr kit::Dp RecordsTrack = kit::dp(0x20);      // track 0-44 for the top-three drawers
inline constexpr kit::Dp RecordsTrackX2 = kit::dp(0x22);    // twice that track
inline constexpr kit::Dp MenuKeyLatch = kit::dp(0x8F);      // bit 1 Left, bit 0 Right
inline constexpr kit::Dp MenuInputFlags = MenuKeyLatch;
inline constexpr kit::Dp TourTableRow = kit::dp(0x95);      // the page drawer's line counter (8 bits)
inline constexpr kit::Dp RecordHolders = kit::dp(0xBC);     // $BC, $BE, $C0: holders of places 1-3
inline constexpr kit::Abs BandScrollV3 = kit::ab(0x0C77);   // WipeWork: band 3's vertical scroll
inline constexpr kit::Abs BandScrollV4 = kit::ab(0x0C7A);   // band 4's
inline constexpr kit::Abs BandScrollH3 = kit::ab(0x0C8A);   // band 3's horizontal scroll
inline constexpr kit::Abs BandScrollH4 = kit::ab(0x0C8D);   // band 4's
// ---------------------------------------------------------------- [SECTION] vehicle picker
// The picker's latch of taken Up (bit 3) and Down (bit 2) presses is the
// list menus' byte; the step of the preview figure's repeating cycle ($27
// down to 0, two frames per table word).
inline constexpr kit::Dp MenuHoldFlags = MenuMoveLatch;  // MenuPadLatch above names it too
inline constexpr kit::Abs PreviewLoopStep = kit::ab(0x0190);
inline constexpr kit::Abs MenuPreviewStep = PreviewLoopStep;

// ---------------------------------------------------------------- [SECTION] league standings
// The table sorts' work table under the league's name: eight entries of a
// slot word (+0) and a key word (+2).
inline constexpr kit::Abs SortTable = SortParamA;  // $0151-$0170
// The point-award screen: the slot and sort-entry offsets it walks, its RAM
// copy of the row text (three line words at +4, +10, +16, the command byte
// at +11) and the pass flag (0 first pass, bit 0 the second; outside the
// summed blocks).
inline constexpr kit::Abs AwardSlotOffset = kit::ab(0x0171);
inline constexpr kit::Abs AwardSortOffset = kit::ab(0x0173);
inline constexpr kit::Abs AwardRowText = kit::ab(0x011F);  // $011F-$0133: 21 bytes
inline constexpr uint16_t AwardRowTextSize = 21;
inline constexpr kit::Long SaveAwardPassFlag = kit::lng(0x7710F3);
// The records menu's point bars: the end pixel of each entry's bar (88-216).
inline constexpr kit::Abs PointBarScale = kit::ab(0x0175);  // $0175-$017C
// The league table screen's label pointers and the previous row's points,
// in the scratch page; the row template's copy is NumberTextBuf.
inline constexpr kit::Dp TableLabelPtr = kit::dp(0x14);
inline constexpr kit::Dp TableNextLabelPtr = kit::dp(0x16);
inline constexpr kit::Dp TablePrevPoints = kit::dp(0x18);
// ---------------------------------------------------------------- [SECTION] league editor and league mode
inline constexpr kit::Dp PickedMembers = kit::dp(0xD2);  // $D2-$D3: the member grid's working set (bit 15 - n: profile n)
inline constexpr kit::Dp LeagueErrorLatch = kit::dp(0x02);  // DpScratch byte: the league mode's error cue queued

// ---------------------------------------------------------------- [SECTION] league members
// The league member lists' and the versus bookkeeping's names for cells
// named above: the swap flag of the two-player race order (a byte set to 1,
// cleared and tested as the word $77:10CF-$10D0), League_RemovePlayer's two
// working words, and the standings sort's table of eight 4-byte entries (a
// tag word, then a key word) that League_CopyMenuOrder reorders the list by
// (SortTable, in the standings' section).
inline constexpr kit::Long SaveVsSwapFlag = SaveVsSwap;
inline constexpr kit::Long SaveRemoveSlot = SaveRemoveWork;             // the roster slot the profile left
inline constexpr kit::Long SaveRemoveCount = kit::lng(0x7710F7);        // the roster slots that moved down
// ---------------------------------------------------------------- [SECTION] records menu
// The sixteen-entry sort table under its other name; the high-scores
// screen's eight records (value word, holder word at $16 + 4k); the eight
// ranked point-bar bytes of the sorted league loading ($0175-$017C).
inline constexpr kit::Abs SortTable16 = SortParamC;
inline constexpr kit::Dp HighScoreCells = kit::dp(0x16);  // $16-$33
inline constexpr kit::Dp HighScoreStats = HighScoreCells;
// PointBarScale (league standings) and MenuKeyLatch (track records) name the
// other two.

// ---------------------------------------------------------------- [SECTION] two-player HUD redraw
// The VRAM word addresses of the next stunt-score cells while the two-player
// redraw draws a score (either view): $0527 the upper row, $0529 the lower.
inline constexpr kit::Abs HudScoreCursors = kit::ab(0x0527);
