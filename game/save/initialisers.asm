; The save RAM's initialisers: its factory state, block by block.
;
; Run in one fixed order by the boot's rebuild and the wipe screen
; (rebuild.inc), each by JSL to its bank $83 copy:
; - Sram_ClearAll (JSR; Sram_ClearAllL its long stub): every byte of the 8
; KB zero, stored a word at a time from $77:1FFE down. Leaves m = x = 0,
; A = 0, X = $FFFE, Y as it was; P is not saved.
; - the block routines (m = 0 or 1, x = 0; P saved and restored, A, X and
; Y not): Sram_InitNamesBlock, Sram_InitBlock16E and Sram_InitLeagueMembers
; copy their defaults from the ROM (SaveNames, SaveLeagueDefs,
; SaveLeagueMembers); Sram_ClearPlayerStats and Sram_ClearLeagueResults
; zero $77:0230-$02AF and $77:02C0-$041F; Sram_InitTrackRecords copies the
; first records and sets the second and third to 60000 (0 on the stunt
; track of each tour, position 2); Sram_ClearRecordHolders writes 16 (no
; profile) into all three holder tables; Sram_ClearPlayerBests writes
; 59999 (0 on stunt tracks) into all 800 bests; Sram_InitOptions copies
; the ten option words and zeroes SaveColorHints.
; - Sram_InitLeagues: for league 5 down to 0, CurLeague = the league and the
; standings sort (League_SortStandingsLong, which writes the roster and
; SaveLeagueBest from SaveTrackInTour); then the league points, race
; counts, track steps, tour medals and profile tiers zero and
; SaveProfileClass 2. CurLeague ends 0.
;
; Bank $03 copies exist for a few routines (taking both widths, as the
; table's mirror rule would give them) and rows for the points a run stops
; at (the stub's RTL, the clear's store loop, the step after each sort).
; name, address, body, m/x, copies, kind

.family SaveInitialisers "save RAM initialisers"

.org $83FAC0
        .a16
        .i16
.routine Sram_ClearAllL m0x0 one call
Sram_ClearAllL:
          jsr Sram_ClearAll
.entry Sram_ClearAllL_FAC3 $03FAC3
ClearAllL_Return:
          rtl
.routine Sram_ClearAll m0x0 one call
Sram_ClearAll:
          rep #$30
          lda #$0000
          ldx #$1FFE
.entry Sram_ClearAll_FACC $03FACC
ClearAll_Loop:
          sta $770000,x         ; from $1FFE down to $0000
          dex
          dex
          bpl ClearAll_Loop
ClearAll_Done:
          rts

.org $8392CC
        .a16
        .i16
.routine Sram_InitNamesBlock m0x0|m1x0 one call
Sram_InitNamesBlock:
          php
          sep #$20
          ldx #$0000
          ldy #$015F            ; 352 bytes
Names_Loop:
          lda $83800C,x
          sta $77000C,x
          inx
          dey
          bpl Names_Loop
Names_Done:
          plp
          rtl
.routine Sram_ClearPlayerStats m0x0|m1x0 one call
Sram_ClearPlayerStats:
          php
          rep #$20
          lda #$0000
          ldx #$0000
          ldy #$003F            ; 64 words
Stats_Loop:
          sta $770230,x
          inx
          inx
          dey
          bpl Stats_Loop
Stats_Done:
          plp
          rtl
.routine Sram_InitBlock16E m0x0|m1x0 one call
Sram_InitBlock16E:
          php
          sep #$20
          ldx #$0000
          ldy #$00BF            ; 192 bytes
Defs_Loop:
          lda $83815E,x
          sta $77016E,x
          inx
          dey
          bpl Defs_Loop
Defs_Done:
          plp
          rtl
.routine Sram_ClearLeagueResults m0x0|m1x0 one call
Sram_ClearLeagueResults:
          php
          rep #$20
          lda #$0000
          ldx #$0000
          ldy #$00AF            ; 176 words: $77:02C0-$041F
Results_Loop:
          sta $7702C0,x
          inx
          inx
          dey
          bpl Results_Loop
Results_Done:
          plp
          rtl
.routine Sram_InitLeagueMembers m0x0|m1x0 one call
Sram_InitLeagueMembers:
          php
          rep #$20
          ldx #$0000
          ldy #$0005            ; six words
Members_Loop:
          lda $838222,x
          sta $7702B2,x
          inx
          inx
          dey
          bpl Members_Loop
Members_Done:
          plp
          rtl
.routine Sram_ClearPlayerBests m0x0|m1x0 fastrom call $039340
Sram_ClearPlayerBests:
          php
          rep #$20
          ldx #$0000
          ldy #$009F            ; 160 groups of five words
Bests_Loop:
          lda #$EA5F            ; 59999
          sta $770829,x
          sta $77082B,x
          sta $77082F,x
          sta $770831,x
          lda #$0000            ; the stunt track
          sta $77082D,x
          txa
          clc
          adc #$000A
          tax
          dey
          bpl Bests_Loop
Bests_Done:
          plp
          rtl
.routine Sram_InitTrackRecords m0x0|m1x0 one call
Sram_InitTrackRecords:
          php
          rep #$20
          ldx #$0000
          ldy #$0009            ; ten tours
Tracks_Loop:
          lda $8382CC,x
          sta $770422,x
          lda $8382CE,x
          sta $770424,x
          lda $8382D0,x
          sta $770426,x
          lda $8382D2,x
          sta $770428,x
          lda $8382D4,x
          sta $77042A,x
          lda #$EA60            ; 60000
          sta $770486,x
          sta $770488,x
          sta $77048C,x
          sta $77048E,x
          sta $7704EA,x
          sta $7704EC,x
          sta $7704F0,x
          sta $7704F2,x
          lda #$0000            ; the stunt track
          sta $77048A,x
          sta $7704EE,x
          txa
          clc
          adc #$000A
          tax
          dey
          bpl Tracks_Loop
Tracks_Done:
          plp
          rtl
.routine Sram_ClearRecordHolders m0x0|m1x0 one call
Sram_ClearRecordHolders:
          php
          sep #$20
          .a8
          lda #$10              ; no profile
          ldx #$0000
          ldy #$0031            ; 50 tracks
Holders_Loop:
          sta $770550,x
          sta $770582,x
          sta $7705B4,x
          inx
          dey
          bpl Holders_Loop
Holders_Done:
          plp
          rtl
          .a16
.routine Sram_InitLeagues m0x0|m1x0 fastrom call $0393F5
Sram_InitLeagues:
          php
          rep #$20
          ldy #$0005            ; league 5 down to 0
          bra Leagues_Sort

.org $83940D
        .a16
        .i16
Leagues_Sort:
          sty $CC               ; CurLeague
          jsl $80AD34           ; League_SortStandingsLong (keeps Y)
.entry Sram_InitLeagues_9413 $039413 m0x0
Leagues_Next:
          dey
          bpl Leagues_Sort
Leagues_Points:
          lda #$0000
          ldx #$0000
          ldy #$002F            ; 48 words
Points_Loop:
          sta $770618,x
          inx
          inx
          dey
          bpl Points_Loop
Leagues_Counts:
          sep #$20
          ldx #$0000
          ldy #$0005
Counts_Loop:
          sta $770678,x         ; SaveLeagueRaceCount
          inx
          dey
          bpl Counts_Loop
Leagues_Steps:
          ldx #$0000
          ldy #$0005
Steps_Loop:
          sta $77067E,x         ; SaveLeagueTrackStep
          inx
          dey
          bpl Steps_Loop
Leagues_Medals:
          ldx #$0000
          ldy #$009F            ; 160 bytes: ten tours of sixteen
Medals_Loop:
          sta $77069C,x
          inx
          dey
          bpl Medals_Loop
Leagues_Class:
          .a8
          lda #$02
          ldx #$0000
          ldy #$000F
Class_Loop:
          sta $77071C,x         ; SaveProfileClass
          inx
          dey
          bpl Class_Loop
Leagues_Tiers:
          lda #$00
          ldx #$0000
          ldy #$000F
Tiers_Loop:
          sta $7710D3,x         ; SaveProfileTier
          sta $7710E3,x         ; SaveProfileTierCopy
          inx
          dey
          bpl Tiers_Loop
Leagues_Done:
          plp
          rtl

.org $839486
        .a16
        .i16
.routine Sram_InitOptions m0x0|m1x0 fastrom call $039486
Sram_InitOptions:
          php
          rep #$20
          ldx #$0000
          ldy #$0009            ; ten words: $77:073E-$0751
Options_Loop:
          lda $838472,x
          sta $77073E,x
          inx
          inx
          dey
          bpl Options_Loop
Options_Colors:
          lda #$0000
          sta $771116           ; SaveColorHints
          plp
          rtl
