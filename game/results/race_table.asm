; The time-race results table and the two-player champions screen.
;
; Results_ShowRaceTable ($CE7F, m = 0, x = 0; D = 0, DB $00 or $80) ranks
; this race's two times together with the track's three records, lowest
; first, and draws the first five places:
;
;   SortParamA ($0151), eight entries of an id word and a key word:
;     0: id 1, SaveP1RaceTime          1: id 2, SaveP2RaceTime (60002 when
;     2-4: ids 3-5, SaveTrackRecord1-3     MenuP2Profile is 16 or more)
;     5-7: id 0, 60002 (empty)
;
; Util_SortTable8Ascending ($F06C) sorts it (not stable: among equal keys
; the last goes furthest back). Each of the first five entries then runs
; the row routine of its id from ResultsRowTable ($CF80, read through DB):
; the loop pushes $CF75 and jumps through JumpVector, so the row's RTS
; comes back to $CF76. A row that draws appends its profile and time to
; ResultsRowArgs (DP $B2 + EntryIndex), loads its profile's palette at the
; colour in TableRowParam's low byte (Results_LoadRowPalette: resource
; profile + 6, the colour then 16 on) and adds 4 to EntryIndex, so drawn
; rows pack from the top:
;
;   id 0  Results_RowNone     nothing (Y = 0)
;   id 1  Results_RowP1       CurPlayer, a strictly lower time becomes the
;   id 2  Results_RowP2       player's best on the track (markers shown),
;                             the row's sprites; player 2: nothing without
;                             a profile (16 or more)
;   id 3-5 Results_RowRecord1-3  the holder byte and the record time
;
; Then the texts (ResultsTableText; ResultsP2Text with a second player, or
; sprites 101/103 moved below the picture and 108 off screen without), a
; second frame wait, three table palettes ($22, $21, $20 at colours $D0,
; $E0, $F0), the three fixed table sprites and Scores_StoreResult with
; X = SaveP1RaceTime and Y = SaveP2RaceTime ($FFFF when SaveP2Profile is
; $FF). $CF48, $CF76 and $D102 are the return points of the first frame
; wait, of every row and of the second frame wait.
;
; Vs_ShowChampions ($F8D1, m = 1, x = 0) ranks the 16 profiles by their
; two-player wins since power-on (SortParamC, Util_SortTable16Descending)
; and draws the first eight through the row template ChampionRowTemplate
; ($80:FA30), copied to $00FF by the work-RAM block move (DB $00 after
; it): per row a frame wait, the profile's palette at $80 + 16 r, the
; wins of all time and the share won (Math_Percent, 0 without a win),
; the template drawn and its four row bytes moved 2 rows down. Then the
; upload, the slide, sprites 104-111 shown until a button, parked again.

.family ResultsRaceTable "time-race results table and champions screen"

.org $00CE7F
        .a16
        .i16
.routine Results_ShowRaceTable m0x0 fastrom call
Results_ShowRaceTable:
        sep #$20
        lda #$78                ; the five row sprites 104-108
        sta $0BA0
        sta $0BA4
        sta $0BA8
        sta $0BAC
        sta $0BB0
        lda #$57
        sta $0BA1
        lda #$6F
        sta $0BA5
        lda #$87
        sta $0BA9
        lda #$9F
        sta $0BAD
        lda #$B7
        sta $0BB1
        lda #$00
        sta $0C1A               ; 104-107 small, on screen
        lda #$54
        sta $0C1B               ; 108 on screen, 109-111 off
        lda #$DB                ; the best-time markers 96-99, hidden
        sta $0B80
        sta $0B84
        sta $0B88
        sta $0B8C
        lda #$1B
        sta $0B83
        sta $0B87
        sta $0B8B
        sta $0B8F
        lda #$55
        sta $0C18
        rep #$20
        lda #$0001              ; the ids
        sta $0151
        lda #$0002
        sta $0155
        lda #$0003
        sta $0159
        lda #$0004
        sta $015D
        lda #$0005
        sta $0161
        lda $770769             ; SaveP1RaceTime
        sta $0153
        lda $7707D3             ; SaveP2RaceTime
        sta $0157
        jsl $839E2C             ; Index_TrackX2
Table_Records:
        lda $770422,x           ; SaveTrackRecord1
        sta $015B
        lda $770486,x           ; SaveTrackRecord2
        sta $015F
        lda $7704EA,x           ; SaveTrackRecord3
        sta $0163
        stz $0165               ; three empty entries
        stz $0169
        stz $016D
        lda #$EA62
        sta $0167
        sta $016B
        sta $016F
        lda $017F               ; MenuP2Profile
        cmp #$0010
        bcc Table_Sort
Table_NoP2:
        lda #$EA62              ; no second player: ranked with the empty ones
        sta $0157
Table_Sort:
        jsr $F06C               ; Util_SortTable8Ascending
Table_Sorted:
        sep #$20
        jsr $FAC9               ; WaitVBlank
.entry Results_ShowRaceTable_CF48 m1x0
Table_Rows:
        rep #$20
        lda #$0080
        sta $78                 ; TableRowParam: the first row palette
        lda #$0000
        sta $60                 ; EntryIndex
        tax
        ldy #$0004
Table_Row:
        rep #$20
        phy                     ; the counter
        lda $0151,x             ; the entry's id
        sta $00
        txa
        clc
        adc #$0004
        tax
        phx                     ; the next entry
        lda $00
        asl a
        tax
        lda $CF80,x             ; ResultsRowTable
        sta $5D                 ; JumpVector
        pea $CF75
.call_pushed                    ; the row returns to $CF76
        jmp ($005D)
.entry Results_ShowRaceTable_CF76 m0x0
Table_RowDone:
        sep #$20
        plx
        ply
        dey
        bpl Table_Row
Table_RowsDone:
        jmp Table_Texts

.org $00D0D6
        .a8
        .i16
Table_Texts:
        sep #$20
        ldx #$D176              ; ResultsTableText
        jsr $C3AB               ; DrawText
Table_P2Check:
        lda $017F               ; MenuP2Profile's low byte
        cmp #$10
        bcs Table_OneRider
Table_P2Text:
        ldx #$D1CA              ; ResultsP2Text
        jsr $C3AB               ; DrawText
Table_P2Drawn:
        bra Table_Wait
Table_OneRider:
        lda #$55
        sta $0C1B               ; the fifth row sprite off screen
        lda #$EF
        sta $0B95               ; player 2's row sprites below the picture
        sta $0B9D
Table_Wait:
        lda #$00
        sta $0C19               ; 100-103 small, X bit 8 clear
        jsr $FAC9               ; WaitVBlank
.entry Results_RowRecord3_D102 m1x0
Table_Close:
        lda #$22
        ldx #$00D0
        jsl $82B180             ; Res_LoadToCgram
Table_Pal2:
        lda #$21
        ldx #$00E0
        jsl $82B180
Table_Pal3:
        lda #$20
        ldx #$00F0
        jsl $82B180
Table_Sprites:
        ldy #$000B
Table_SpriteByte:
        lda $D16A,y             ; ResultsTableSprites, last byte first
        sta $0BC0,y
        dey
        bpl Table_SpriteByte
Table_SpritesDone:
        lda #$40
        sta $0C1C
        rep #$20
        lda $770769             ; SaveP1RaceTime
        tax
        sep #$20
        lda $770749             ; SaveP2Profile
        cmp #$FF
        bne Table_P2Time
Table_League:
        rep #$20
        ldy #$FFFF
        bra Table_Store
Table_P2Time:
        .a8
        rep #$20
        lda $7707D3             ; SaveP2RaceTime
        tay
Table_Store:
        .a16
        jsr $F877               ; Scores_StoreResult
Table_Stored:
        rts
.end

; ResultsRowTable: the row routine of each id, read through DB.
.org $00CF80
        .word $CF8C, $CF90, $CFF6, $D061, $D088, $D0AF

.org $00CF8C
        .a16
        .i16
.routine Results_RowNone m0x0 fastrom call
Results_RowNone:
        ldy #$0000
        rts

.routine Results_RowP1 m0x0 fastrom call
Results_RowP1:
        lda $017D               ; MenuP1Profile
        and #$00FF
        sta $CA                 ; CurPlayer
        jsl $839E47             ; Index_PlayerBest
RowP1_Best:
        lda $770769             ; SaveP1RaceTime
        cmp $770829,x           ; SavePlayerBests
        bcs RowP1_Place
RowP1_NewBest:
        sta $770829,x
        sep #$20
        lda $0C18
        and #$EE                ; markers 96 and 98 shown
        sta $0C18
RowP1_Place:
        sep #$20
        lda $60                 ; Y = 6 x EntryIndex + $58
        asl a
        sta $00
        asl a
        clc
        adc $00
        clc
        adc #$58
        sta $0B91
        sta $0B99
        sta $0B81
        sta $0B89
        lda $60
        lsr a
        ora #$11                ; the row's palette, priority 1, page 2
        sta $0B93
        sta $0B9B
        rep #$30
        ldx $60
        lda $017D
        sta $00B2,x             ; the row's profile
        jsr $D152               ; Results_LoadRowPalette
RowP1_Time:
        lda $770769
        sta $00B4,x             ; the row's time
        inx
        inx
        inx
        inx
        stx $60
        rts

.org $00CFF6
        .a16
        .i16
.routine Results_RowP2 m0x0 fastrom call
Results_RowP2:
        lda $017F               ; MenuP2Profile
        and #$00FF
        sta $CA                 ; CurPlayer
        cmp #$0010
        bcc RowP2_Rider
RowP2_None:
        rts
RowP2_Rider:
        jsl $839E47             ; Index_PlayerBest
RowP2_Best:
        lda $7707D3             ; SaveP2RaceTime
        cmp $770829,x           ; SavePlayerBests
        bcs RowP2_Place
RowP2_NewBest:
        sta $770829,x
        sep #$20
        lda $0C18
        and #$BB                ; markers 97 and 99 shown
        sta $0C18
RowP2_Place:
        sep #$20
        lda $60
        asl a
        sta $00
        asl a
        clc
        adc $00
        clc
        adc #$58
        sta $0B95
        sta $0B9D
        sta $0B85
        sta $0B8D
        lda $60
        lsr a
        ora #$11
        sta $0B97
        sta $0B9F
        rep #$30
        ldx $60
        lda $017F
        sta $00B2,x
        jsr $D152               ; Results_LoadRowPalette
RowP2_Time:
        lda $7707D3
        sta $00B4,x
        inx
        inx
        inx
        inx
        stx $60
        rts

.org $00D061
        .a16
        .i16
.routine Results_RowRecord1 m0x0 fastrom call
Results_RowRecord1:
        jsl $839E3A             ; Index_Track
Record1_Holder:
        lda $770550,x           ; SaveRecordHolder1 (the next track's byte masked off)
        and #$00FF
        ldx $60
        sta $00B2,x
        jsr $D152               ; Results_LoadRowPalette
Record1_Palette:
        jsl $839E2C             ; Index_TrackX2
Record1_Time:
        lda $770422,x           ; SaveTrackRecord1
        ldx $60
        sta $00B4,x
        inx
        inx
        inx
        inx
        stx $60
        rts

.routine Results_RowRecord2 m0x0 fastrom call
Results_RowRecord2:
        jsl $839E3A             ; Index_Track
Record2_Holder:
        lda $770582,x           ; SaveRecordHolder2
        and #$00FF
        ldx $60
        sta $00B2,x
        jsr $D152               ; Results_LoadRowPalette
Record2_Palette:
        jsl $839E2C             ; Index_TrackX2
Record2_Time:
        lda $770486,x           ; SaveTrackRecord2
        ldx $60
        sta $00B4,x
        inx
        inx
        inx
        inx
        stx $60
        rts

.routine Results_RowRecord3 m0x0 fastrom call
Results_RowRecord3:
        jsl $839E3A             ; Index_Track
Record3_Holder:
        lda $7705B4,x           ; SaveRecordHolder3
        and #$00FF
        ldx $60
        sta $00B2,x
        jsr $D152               ; Results_LoadRowPalette
Record3_Palette:
        jsl $839E2C             ; Index_TrackX2
Record3_Time:
        lda $7704EA,x           ; SaveTrackRecord3
        ldx $60
        sta $00B4,x
        inx
        inx
        inx
        inx
        stx $60
        rts

.org $00D152
        .a16
        .i16
.routine Results_LoadRowPalette m0x0 fastrom call
Results_LoadRowPalette:
        phx
        php
        sep #$20
        pha                     ; the profile
        lda $78                 ; TableRowParam: the row's first colour
        tax
        clc
        adc #$10
        sta $78
        pla
        clc
        adc #$06                ; the profile's palette resource
        jsl $82B180             ; Res_LoadToCgram
RowPalette_Loaded:
        plp
        plx
        rts

.org $00F8D1
        .a8
        .i16
.routine Vs_ShowChampions m1x0 fastrom call
Vs_ShowChampions:
        php
        sep #$20
        jsr $98A4               ; Menu_HideCursor
Champ_Park:
        lda #$55
        sta $0C1A               ; sprites 104-111 off screen
        sta $0C1B
        lda #$04
        jsl $838B51             ; Vram_ClearRegions: the tilemap buffer
Champ_Title:
        ldx #$F9D8              ; ChampionTitleText
        jsr $C3AB               ; DrawText
Champ_Fill:
        rep #$30
        stz $78                 ; TableRowParam: the profile counter
        ldx #$0000
        ldy #$000F
Champ_FillEntry:
        phx
        lda $78
        asl a
        tax
        lda $770400,x           ; SaveVsSessionWins
        plx
        sta $0C22,x
        lda $78
        sta $0C20,x
        inc $78
        inx
        inx
        inx
        inx
        dey
        bpl Champ_FillEntry
Champ_Sort:
        jsr $F015               ; Util_SortTable16Descending
Champ_Copy:
        sep #$20
        lda #$80
        sta $019B               ; from bank $80
        lda #$00
        sta $019A               ; to bank $00
        ldx #$FA30              ; ChampionRowTemplate
        ldy #$00FF              ; ChampionRowText
        lda #$19                ; 26 bytes (the high byte 0 from the fill)
        jsl $000199             ; Ram_MvnTrampoline: DB $00 after it
Champ_Rows:
        rep #$20
        lda #$0080
        sta $78                 ; TableRowParam: the first row palette
        ldx #$0000
        ldy #$0007
Champ_Row:
        phy
        rep #$20
        lda $0C22,x             ; wins since power-on
        sta $B8
        lda $0C20,x             ; the profile
        sta $B2                 ; HolderArg
        phx
        sep #$20
        jsr $FAC9               ; WaitVBlank
Champ_Palette:
        rep #$20
        lda $B2
        clc
        adc #$0006
        ldx $78
        jsl $82B180             ; Res_LoadToCgram
Champ_Records:
        lda $B2
        asl a
        asl a
        tax
        lda $770380,x           ; SaveVsRecords: races
        sta $7710F9             ; SavePercentDen
        lda $770382,x           ; wins
        beq Champ_Percent
Champ_Share:
        sta $7710FB             ; SavePercentNum
        jsl $839D80             ; Math_Percent
Champ_Percent:
        sta $B6
        lda $770382,x
        sta $B4
        sep #$20
        ldx #$00FF              ; ChampionRowText
        jsr $C3AB               ; DrawText
Champ_NextRow:
        inc $0101               ; the template's four rows two rows down
        inc $0101
        inc $0107
        inc $0107
        inc $010E
        inc $010E
        inc $0114
        inc $0114
        plx
        inx
        inx
        inx
        inx
        lda $78
        clc
        adc #$10
        sta $78
        ply
        dey
        bpl Champ_Row
Champ_Show:
        sep #$20
        jsr $FAC9               ; WaitVBlank
Champ_Upload:
        jsr $937B               ; Vram_UploadTilemapAtA8
Champ_Slide:
        jsr $E268               ; Slide_Back
Champ_Shown:
        lda #$00
        sta $0C1A               ; sprites 104-111 shown
        sta $0C1B
        jsr $C1F5               ; Input_WaitAnyButton
Champ_Done:
        lda #$55
        sta $0C1A
        sta $0C1B
        plp
        rts
.end
