// The game's memory map: every guest variable under its one name.
//
// The game's routines share their state through fixed guest addresses, and
// native code names each address exactly once, here: a routine body writes
// `k.lda(indly(ResDirectory))`, never `k.lda(indly(0x4F))`. Where the game's
// documentation calls one address by two names, the name of the subsystem
// that owns the variable is the canonical one; a second name is kept as an
// alias only where the code of another feature reads more clearly with it.
//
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

// ---------------------------------------------------------------- [SECTION] direct page

inline constexpr uint8_t DpScratch = 0x00;         // $00-$2F: temporaries of the routine that runs
inline constexpr uint8_t DpScratchSize = 0x30;
inline constexpr uint8_t ResTileAttr = 0x47;       // byte added to every high byte by Res_LoadToVramAddHigh
inline constexpr uint8_t ResLoadBank = 0x49;       // bank of the last VRAM or CGRAM resource load
inline constexpr uint8_t ResPointer = 0x4B;        // after a lookup: $4B-$4C length word, $4D packed flag ($80/$00)
inline constexpr uint8_t ResDirectory = 0x4F;      // $4F-$51: long pointer to the resource directory window in use
inline constexpr uint8_t NmiVector = 0x53;         // $53-$55: long address of the installed NMI handler
inline constexpr uint8_t SlideFwdHook = 0x56;      // $56-$57: the menu panel slide's forward step ($E23B)
inline constexpr uint8_t NmiFlag = 0x57;           // race/podium frame handshake: the NMI handler stores $FF
                                                   // (the slide hook's high byte on the menus)
inline constexpr uint8_t SlideBackHook = 0x58;     // $58-$59: the panel slide's back step ($E286)
inline constexpr uint8_t TilemapVramAddr = 0x5A;   // $5A-$5B: VRAM word address the tilemap uploads fill
inline constexpr uint8_t JumpVector = 0x5D;        // $5D-$5E: target of the game's indirect calls (main loop, lists)
inline constexpr uint8_t EntryIndex = 0x60;        // $60-$61
inline constexpr uint8_t PadState1 = 0x72;         // $72-$73: pad 1 buttons latched by the menus
inline constexpr uint8_t PadState2 = 0x74;         // $74-$75: pad 2
inline constexpr uint8_t TransitionStep = 0x76;    // $76-$77
inline constexpr uint8_t TableRowParam = 0x78;     // $78-$79
inline constexpr uint8_t SlideParam = 0x7A;        // $7A-$7B
inline constexpr uint8_t DecompWork = 0x82;        // $82-$99: the decompressor's work area
inline constexpr uint8_t MenuIdleTimer = 0x89;     // $89-$8A: the main menu's idle count (inside DecompWork)
inline constexpr uint8_t PanelScrollX = 0x90;      // $90-$91
inline constexpr uint8_t MenuChoice = 0x9B;        // $9B-$9C: the menu entry picked
inline constexpr uint8_t BgBackVramAddr = 0xA8;    // $A8-$A9: VRAM word address of the hidden menu map ($1400)
inline constexpr uint8_t BgFrontVramAddr = 0xAA;   // $AA-$AB: VRAM word address of the shown menu map ($1000)
inline constexpr uint8_t MenuItemTable = 0xAE;     // $AE-$AF: the item table MainMenu_Run works on
inline constexpr uint8_t HolderArg = 0xB2;         // $B2-$B3: profile number handed to the record tables
inline constexpr uint8_t NmiPaletteSub = 0xC8;     // $C8-$C9
inline constexpr uint8_t CurPlayer = 0xCA;         // $CA-$CB: the profile being worked on
inline constexpr uint8_t CurLeague = 0xCC;         // $CC-$CD
inline constexpr uint8_t CurTrack = 0xCE;          // $CE-$CF: track 0-49
inline constexpr uint8_t CurTour = 0xD0;           // $D0-$D1: tour 0-9

// ---------------------------------------------------------------- [SECTION] work RAM

inline constexpr uint16_t RamMvnStub = 0x0199;        // $0199-$019C: MVN, destination bank, source bank, RTL
inline constexpr uint16_t TilemapBuffer = 0x0200;     // 32 x 32 map entries, row r at 64 x r
inline constexpr uint16_t TilemapBufferSize = 0x0800;
inline constexpr uint16_t RaceLoopState = 0x0300;     // $0300-$0305: three words stepped per race frame
inline constexpr uint16_t TileDmaRequest = 0x0306;    // nonzero: a tile transfer list is pending
inline constexpr uint16_t RacePadBytes = 0x030D;      // $030D-$0310: pad bytes stored by the race NMI handler
inline constexpr uint16_t RiderControlBlock = 0x0311; // rider 1 at $0311 + 4n, rider 2 at $0313 + 4n
inline constexpr uint16_t NmiFxValues = 0x0557;       // word $0557 nonzero: BG1 off the race main screen;
                                                      // byte $0559 nonzero: the mosaic animation runs
inline constexpr uint16_t NmiMosaicCounter = 0x055D;  // stepped by the race NMI handler while the mosaic runs
inline constexpr uint16_t MenuOamBuffer = 0x0A00;     // sprite-table shadow outside races, OAM layout
inline constexpr uint16_t MenuOamBufferSize = 0x0220; // 128 four-byte entries, then the 32-byte high table
inline constexpr uint16_t MenuCursor = 0x0C60;        // $0C60-$0C6F: the menu cursor's eight words
inline constexpr uint16_t EventQueue1 = 0x0CBB;       // rider 1's race event ring
inline constexpr uint16_t EventQueue2 = 0x0CE5;       // rider 2's race event ring
inline constexpr uint16_t RaceScreenMode = 0x0DDB;
inline constexpr uint16_t RiderWork = 0x0F09;         // $0F09-$0FB8
inline constexpr uint16_t NmiRaceFlags = 0x0FE7;      // race and podium display level (brightness + 15)
inline constexpr uint16_t Hdma6TablePtr = 0x11F3;     // $11F3 word, $11F5 bank: HDMA channel 6's line table;
                                                      // the word $DB4E keeps the channel off
inline constexpr uint16_t RaceMainWords = 0x1233;     // the NMI handlers store 1 here every frame
inline constexpr uint16_t SurfaceFxState = 0x12C7;    // word $12C7: surface colour math; $12CB-$12CC a colour
inline constexpr uint16_t PodiumTileWord = 0x12EB;
inline constexpr uint16_t RaceOamBuffer = 0x1381;     // $1381-$15A0: sprite-table shadow during races
inline constexpr uint16_t TileDmaQueue = 0x15A1;      // $15A1-$178C: the race tile transfer list
inline constexpr uint32_t SoundQueue = 0x7E2000;      // head word, tail word, toggle, parameter and command rings
inline constexpr uint32_t HdmaScrollTables = 0x7E2026; // $7E:2026-$2043: the views' scroll words
inline constexpr uint32_t HdmaRaceTables = 0x7E2044;  // $7E:2044-$20A7: the race HDMA line tables
inline constexpr uint32_t FlipHdmaTable = 0x7E2332;   // $7E:2332-$26BF: the screen flip's BG1 scroll tables

// ---------------------------------------------------------------- [SECTION] save RAM

inline constexpr uint32_t SaveSignature = 0x770000;     // $77:0000-$000B
inline constexpr uint32_t SaveNames = 0x77000C;         // $77:000C-$016B: player profile names
inline constexpr uint32_t SavePlayerStats = 0x770230;   // $77:0230-$02AF: eight bytes per profile
inline constexpr uint32_t SaveLeagueResults = 0x7702C0; // 32 bytes per league
inline constexpr uint32_t SaveTrackRecord1 = 0x770422;  // best result, one word per track
inline constexpr uint32_t SaveTrackRecord2 = 0x770486;  // second-best result
inline constexpr uint32_t SaveTrackRecord3 = 0x7704EA;  // third-best result
inline constexpr uint32_t SaveRecordHolder1 = 0x770550; // profile holding SaveTrackRecord1, one byte per track
inline constexpr uint32_t SaveRecordHolder2 = 0x770582;
inline constexpr uint32_t SaveRecordHolder3 = 0x7705B4;
inline constexpr uint32_t SaveTrackCount = 50;          // entries of each record and holder table
inline constexpr uint32_t SaveFlags = 0x770742;         // $77:0742-$0743
inline constexpr uint32_t SaveP1Profile = 0x770748;
inline constexpr uint32_t SaveP2Profile = 0x770749;
inline constexpr uint32_t SaveRaceKind = 0x77074B;
inline constexpr uint32_t SaveTrackInTour = 0x77074C;   // track mod 5 (the byte after it rides along as a word)
inline constexpr uint32_t SaveRaceMode = 0x770750;
inline constexpr uint32_t SaveGameMode = 0x7710AD;      // 16-bit
inline constexpr uint32_t SaveTierBoost = 0x7710D0;     // nonzero while the legal screen's tier boost is in force
inline constexpr uint32_t SaveProfileTier = 0x7710D3;   // $77:10D3-$10E2: tier of profiles 0-15
inline constexpr uint32_t SaveProfileTierCopy = 0x7710E3; // $77:10E3-$10F2: the real tiers while boosted
inline constexpr uint32_t SaveProfileCount = 16;

// ---------------------------------------------------------------- [SECTION] hardware registers

// PPU ($2100-$213F), the APU ports and the work-RAM port.
inline constexpr uint16_t INIDISP = 0x2100;  // bit 7 forced blank, bits 0-3 brightness
inline constexpr uint16_t OBSEL = 0x2101;
inline constexpr uint16_t OAMADDL = 0x2102;
inline constexpr uint16_t OAMADDH = 0x2103;
inline constexpr uint16_t OAMDATA = 0x2104;
inline constexpr uint16_t BGMODE = 0x2105;
inline constexpr uint16_t MOSAIC = 0x2106;
inline constexpr uint16_t BG1SC = 0x2107;
inline constexpr uint16_t BG2SC = 0x2108;
inline constexpr uint16_t BG12NBA = 0x210B;
inline constexpr uint16_t BG34NBA = 0x210C;
inline constexpr uint16_t BG1HOFS = 0x210D;
inline constexpr uint16_t BG1VOFS = 0x210E;
inline constexpr uint16_t BG2VOFS = 0x2110;
inline constexpr uint16_t BG4VOFS = 0x2114;
inline constexpr uint16_t VMAIN = 0x2115;
inline constexpr uint16_t VMADDL = 0x2116;
inline constexpr uint16_t VMADDH = 0x2117;
inline constexpr uint16_t VMDATAL = 0x2118;
inline constexpr uint16_t VMDATAH = 0x2119;
inline constexpr uint16_t M7SEL = 0x211A;
inline constexpr uint16_t M7A = 0x211B;
inline constexpr uint16_t M7B = 0x211C;
inline constexpr uint16_t M7C = 0x211D;
inline constexpr uint16_t M7D = 0x211E;
inline constexpr uint16_t M7X = 0x211F;
inline constexpr uint16_t M7Y = 0x2120;
inline constexpr uint16_t CGADD = 0x2121;
inline constexpr uint16_t CGDATA = 0x2122;
inline constexpr uint16_t W12SEL = 0x2123;
inline constexpr uint16_t TM = 0x212C;       // main screen layers
inline constexpr uint16_t TS = 0x212D;       // sub screen layers
inline constexpr uint16_t TSW = 0x212F;
inline constexpr uint16_t CGWSEL = 0x2130;
inline constexpr uint16_t CGADSUB = 0x2131;
inline constexpr uint16_t COLDATA = 0x2132;
inline constexpr uint16_t SETINI = 0x2133;
inline constexpr uint16_t APUIO0 = 0x2140;
inline constexpr uint16_t APUIO1 = 0x2141;
inline constexpr uint16_t APUIO2 = 0x2142;
inline constexpr uint16_t APUIO3 = 0x2143;
inline constexpr uint16_t WMDATA = 0x2180;
inline constexpr uint16_t WMADDL = 0x2181;
inline constexpr uint16_t WMADDM = 0x2182;
inline constexpr uint16_t WMADDH = 0x2183;

// CPU registers ($4200-$421F).
inline constexpr uint16_t NMITIMEN = 0x4200;
inline constexpr uint16_t WRIO = 0x4201;
inline constexpr uint16_t WRMPYA = 0x4202;
inline constexpr uint16_t WRMPYB = 0x4203;
inline constexpr uint16_t WRDIVL = 0x4204;  // 16-bit dividend, low byte
inline constexpr uint16_t WRDIVH = 0x4205;
inline constexpr uint16_t WRDIVB = 0x4206;  // 8-bit divisor: the write starts the division
inline constexpr uint16_t MDMAEN = 0x420B;
inline constexpr uint16_t HDMAEN = 0x420C;
inline constexpr uint16_t MEMSEL = 0x420D;
inline constexpr uint16_t RDNMI = 0x4210;
inline constexpr uint16_t HVBJOY = 0x4212;  // bit 7 vertical blank, bit 6 horizontal blank, bit 0 auto-read busy
inline constexpr uint16_t RDDIVL = 0x4214;  // quotient
inline constexpr uint16_t RDDIVH = 0x4215;
inline constexpr uint16_t RDMPYL = 0x4216;  // product, or the remainder after a division
inline constexpr uint16_t RDMPYH = 0x4217;
inline constexpr uint16_t JOY1L = 0x4218;   // joypad auto-read results
inline constexpr uint16_t JOY1H = 0x4219;
inline constexpr uint16_t JOY2L = 0x421A;
inline constexpr uint16_t JOY2H = 0x421B;

// DMA channel n's registers are DMAPn + $10 x n and so on.
inline constexpr uint16_t DMAP0 = 0x4300;
inline constexpr uint16_t BBAD0 = 0x4301;
inline constexpr uint16_t A1T0L = 0x4302;
inline constexpr uint16_t A1B0 = 0x4304;
inline constexpr uint16_t DAS0L = 0x4305;
