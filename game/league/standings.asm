; The league standings: the point awards after a leg, the point bars of the
; records menu, the advance after every league race, the league table
; screen and the standings sort. Banks $00 and $80 (the same bytes); save
; RAM by long addresses in bank $77.
;
; League_ShowPointAwards ($8917, m = 1, x = 0; JSR from the advance): ranks
; the league's members by their result on the track just raced (the eight
; SaveLeaguePoints words; race kind 2 sorts ascending, every other kind
; descending, the best ending in sort entry 7), adds AwardPointsTable[7 - m]
; to the m-th member's points word in SaveLeagueResults (m counted from the
; best, members only, the entry found by League_IndexRankSlot) and one
; bonus point to the holder of the track's best result (SaveLeagueBest word
; +2 AND $1F; 16 or more is nobody). Then two passes over the rows, each
; from a fresh copy of the row text (AwardRowText, from $80:8C20): the first
; shows the awards, is sealed, uploaded and slid in, and the best-result
; line follows; the second redraws the rows with the bonus on the holder's
; row and leaves them in TilemapBuffer. One sprite palette per shown member
; (resource 6 + profile at colour 128 + 16 n). Empty roster positions have
; both words of their results entry cleared in each pass. Points wrap at
; 65536. Returns with SaveLeagueAwardStep = the members, TableRowParam = 7
; minus them, SaveAwardPassFlag 0, DB $00.
;
; League_CalcPointBars ($9AB2, m = 0, x = 0; JSR from the records menu):
; byte i of PointBarScale = 88 + 128 v / L for sort entry i's points v
; against entry 0's L, both shifted left together until one has bit 15
; set and only the high bytes divided (Math_Div16), halved; 0 points give
; 88, the leader's points 216. Returns with m = 1.
;
; League_AdvanceAfterRace ($AF45, m = 1, x = 0; JSR from the league mode):
; counts the race of the pairing at SaveLeagueRaceCount into the races word
; of both riders' results entries (through SaveRosterIndex; the first slot
; is not tested for the empty marker, the second is); while the slot after
; the pairing holds a profile and the count is below 6 the count goes up by
; 2, the sums are renewed and it returns (m = 0). Otherwise the leg ends:
; the point awards, the standings sort, count 0, the next track (44 and
; above wrap to 0) made current, the podium flag (SaveFlags bit 13) when it
; opens a tour, the award sprites' high-table word from AwardSpriteTable,
; the sums, 41 frames of animated sprites, the award picture uploaded, a
; button, then the sprites parked ($55), palette resource $1C at colour
; $D0, the player colour and the sprite upload (returns with m = 1).
;
; League_DrawTable ($A538, m either, x = 0; JSR from the league mode, A =
; the league): the league's members from League_BuildMemberList, the
; header (with the caller's text arguments), its results record copied to
; SortTable, numbered, sorted by points and the roster put in that order;
; one row per member from a copy of the row template (profile, races,
; points) and the label of its place (equal points share the first one's
; label; a first row of $FFFF points takes label slot 0); the upload, the
; slide (back when ScreenResult is 2, else forward), the cursor targets and
; a button. Rows after each call that may yield.
;
; League_SortStandings ($AD38, m either, x = 0): the roster of CurLeague
; ranked by the points words of its results record, highest first, through
; the table sort (keys above $7FFF rank ahead of all others; ties as the
; selection leaves them); stored in SaveLeagueRosters; SaveLeagueBest word
; +0 = $EA62 when the low three bits of SaveTrackInTour are 0 or 3, else 0,
; word +2 = the leader (or $0010). A, X, Y and P come back (an 8-bit A's
; hidden byte as 0), DB $00, TableRowParam = the record's offset.
; League_SortStandingsLong ($AD34) is its long-call stub.
;
; Every number is used as it stands: the league (0-5), the roster bytes
; (profiles or 16), the count (0-6) and the track step.

.family LeagueStandings "league standings: point awards, point bars, advance, table, sort"

; ---------------------------------------------------------------- the point-award screen
.org $008917
        .a8
        .i16
.routine League_ShowPointAwards m1x0 fastrom call
League_ShowPointAwards:
        lda #$04
        jsl $838B51             ; Vram_ClearRegions
Award_Heading:
        ldx #$8B6F              ; AwardHeadingText
        jsr $C3AB               ; DrawText
Award_Holder:
        rep #$20
        .a16
        lda $CC                 ; CurLeague
        and #$0007
        asl a
        asl a
        tax
        lda $770686,x           ; SaveLeagueBest word +2: the best result's holder
        and #$001F
        sta $B2                 ; HolderArg
        lda #$5555
        sta $0C1A               ; MenuOamBuffer's high table: sprites 104-111
        lda $CC
        asl a
        asl a
        asl a
        asl a
        sta $0171               ; AwardSlotOffset = 16 L
        stz $0173               ; AwardSortOffset = 0
.filler 8 "the bytes before the key loop are not described"
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
Award_Keys:
        ldx $0171
        lda $770618,x           ; SaveLeaguePoints of slot s
        ldx $0173
        sta $0153,x             ; SortTable key of entry s
        inc $0171
        inc $0171
        inx
        inx
        inx
        inx
        stx $0173
        cpx #$0020
        bne Award_Keys
Award_Indexes:
        ldx #$001C              ; entry 7
        ldy #$0007
Award_IndexLoop:
        tya
        sta $0151,x             ; SortTable index of entry s
        dex
        dex
        dex
        dex
        dey
        bpl Award_IndexLoop
Award_Sort:
        sep #$20
        .a8
        lda $77074B             ; SaveRaceKind
        cmp #$02
        bne Award_SortDown
Award_SortUp:
        jsr $F06C               ; Util_SortTable8Ascending: the stunt race
Award_SortedUp:
        bra Award_Roster
Award_SortDown:
        jsr $EFBE               ; Util_SortTable8Descending
Award_Roster:
        rep #$20
        .a16
        lda $CC
        jsl $83967C             ; League_LoadRoster
Award_Offsets:
        lda $CC
        asl a
        asl a
        asl a
        asl a
        asl a
        sta $0171               ; AwardSlotOffset = 32 L
        lda #$001C
        sta $0173               ; AwardSortOffset = 28: the best first
        lda #$0007
        sta $78                 ; TableRowParam
.filler "the byte before the award loop is not described"
        nop
Award_Visit:
        ldx $0173
        lda $0151,x             ; the entry's slot index
        dex
        dex
        dex
        dex
        stx $0173
        jsl $839E7F             ; League_IndexRankSlot: X = 32 L + 4 rank
Award_Member:
        tay
        lda $00D4,y             ; LeagueRoster
        and #$00FF
        cmp #$0010
        beq Award_VisitNext
Award_Bonus:
        cmp $B2
        bne Award_Points
Award_BonusPoint:
        lda $7702C2,x           ; SaveLeagueResults: points
        inc a
        sta $7702C2,x
Award_Points:
        ldy $78
        lda $8C35,y             ; AwardPointsTable
        and #$00FF
        dec $78
        clc
        adc $7702C2,x
        sta $7702C2,x
Award_VisitNext:
        lda $0173
        bpl Award_Visit
Award_VisitDone:
.filler 5 "the bytes after the award loop are not described"
        nop
        nop
        nop
        nop
        nop
Award_Passes:
        lda $B2
        sta $B8                 ; TextArgs: the best result's holder
        lda #$0000
        sta $7710F3             ; SaveAwardPassFlag
Award_Pass:
        sep #$20
        .a8
        lda #$80
        sta $019B               ; RamMvnStub: source bank
        stz $019A               ; destination bank $00
        rep #$20
        .a16
        ldx #$8C20              ; the row text
        ldy #$011F              ; AwardRowText
        lda #$0014
        jsl $000199             ; Ram_MvnTrampoline
Award_PassStart:
        lda #$0000
        sta $7710AF             ; SaveLeagueAwardStep
        sep #$20
        .a8
        lda $77074B             ; SaveRaceKind
        cmp #$02
        bne Award_Empties
Award_Stunt:
        lda #$FD
        sta $012A               ; AwardRowText byte 11
        ldx #$8C17              ; AwardStuntLineText
        jsr $C3AB               ; DrawText
Award_StuntDone:
.filler 4 "the bytes after the stunt-race line are not described"
        nop
        nop
        nop
        nop
Award_Empties:
        rep #$20
        .a16
        lda $0171               ; AwardSlotOffset: 32 L
        clc
        adc #$001C
        tax                     ; results entry 7
        ldy #$0007
Award_EmptyLoop:
        lda $00D4,y             ; LeagueRoster
        and #$00FF
        cmp #$0010
        bne Award_EmptyNext
Award_EmptyClear:
        lda #$0000
        sta $7702C0,x
        sta $7702C2,x
Award_EmptyNext:
        dex
        dex
        dex
        dex
        dey
        bpl Award_EmptyLoop
Award_Rows:
        lda #$0007
        sta $78                 ; TableRowParam
        lda #$001C
        sta $0173               ; AwardSortOffset
Award_Row:
        rep #$20
        .a16
        ldx $0173
        lda $0153,x
        sta $B4                 ; TextArgs: the result
        lda $0151,x
        tay
        dex
        dex
        dex
        dex
        stx $0173
        lda $00D4,y             ; LeagueRoster
        and #$00FF
        sta $B2                 ; HolderArg: the profile
        cmp #$0010
        beq Award_RowNext
Award_RowWait:
        sep #$20
        .a8
        jsr $FAC9               ; WaitVBlank
Award_RowPalette:
        rep #$20
        .a16
        lda $7710AF             ; SaveLeagueAwardStep
        asl a
        asl a
        asl a
        asl a
        clc
        adc #$0080
        tax                     ; sprite palette n
        lda $B2
        clc
        adc #$0006              ; the profile's palette resource
        jsl $82B180             ; Res_LoadToCgram
Award_RowAward:
        lda $7710AF
        inc a
        sta $7710AF
        ldy $78
        lda $8C35,y             ; AwardPointsTable
        and #$00FF
        sta $B6                 ; TextArgs: the award
        dec $78
        lda $7710F3
        and #$0001
        beq Award_RowText
Award_RowHolder:
        lda $B2
        cmp $B8
        bne Award_RowText
Award_RowBonus:
        inc $B6
Award_RowText:
        ldx #$011F              ; AwardRowText
        jsr $C3AB               ; DrawText
Award_RowDown:
        rep #$20
        .a16
        lda $9F                 ; TextCursor: column 2 of its row
        and #$FFE0
        ora #$0002
        sta $9F
        inc $0123               ; the row text's three line words
        inc $0123
        inc $0129
        inc $0129
        inc $012F
        inc $012F
Award_RowNext:
        lda $0173
        bmi Award_PassEnd
Award_RowAgain:
        jmp Award_Row
Award_RowTail:
.filler 4 "the bytes after the row loop are not described"
        nop
        nop
        nop
        nop
Award_PassEnd:
        sep #$20
        .a8
        lda $7710F3
        and #$01
        beq Award_Show
Award_SecondDone:
        lda $7710F3
        and #$FE
        sta $7710F3
        rts
Award_Show:
        jsl $8390F4             ; Sram_UpdateChecksumsLong
Award_ShowWait:
        jsr $FAC9               ; WaitVBlank
Award_ShowOam:
        jsr $9318               ; Oam_Upload
Award_ShowMap:
        jsr $937B               ; Vram_UploadTilemapAtA8
Award_ShowSlide:
        jsr $E268               ; Slide_Back
Award_BestLine:
        rep #$20
        .a16
        lda $CC
        and #$0007
        asl a
        asl a
        tax
        lda $770686,x           ; SaveLeagueBest word +2
        and #$001F
        sta $B2                 ; HolderArg
        sep #$20
        .a8
        lda $77074B             ; SaveRaceKind
        ldx #$8BCE              ; kind 0
        cmp #$00
        beq Award_BestDraw
Award_BestKind1:
        ldx #$8BE6              ; kind 1
        cmp #$01
        beq Award_BestDraw
Award_BestOther:
        ldx #$8BFC              ; any other kind
Award_BestDraw:
        jsr $C3AB               ; DrawText
Award_BestDone:
.filler 8 "the bytes after the best-result line are not described"
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
Award_Second:
        lda $7710F3
        ora #$01
        sta $7710F3
.filler 2 "the bytes before the jump back are not described"
        nop
        nop
        jmp Award_Pass
.end

; ---------------------------------------------------------------- the point bars
.org $009AB2
        .a16
        .i16
.routine League_CalcPointBars m0x0 fastrom call
League_CalcPointBars:
        rep #$30
        ldx #$0000              ; SortTable entry i at 4 i
        ldy #$0000              ; i
Bars_Entry:
        lda $0153               ; L: the leader's points
        sta $00
        lda $0153,x             ; v
        sta $02
        beq Bars_Zero
Bars_Leader:
        cmp $00
        beq Bars_Full
Bars_Scale:
        lda $00
        bmi Bars_Divide
Bars_ScaleV:
        lda $02
        bmi Bars_Divide
Bars_Shift:
        asl $00
        asl $02
        bra Bars_Scale
Bars_Divide:
        phx
        phy
        lda $02
        and #$FF00              ; h x 256
        tax
        lda $01
        and #$00FF              ; l
        jsr $971D               ; Math_Div16: A = X / A
Bars_Quotient:
        lsr a
        ply
        plx
        bra Bars_Store
Bars_Zero:
        lda #$0000
        bra Bars_Store
Bars_Full:
        lda #$0080
Bars_Store:
        sep #$20
        .a8
        clc
        adc #$58                ; bars start at pixel 88
        sta $0175,y             ; PointBarScale
        rep #$20
        .a16
        inx
        inx
        inx
        inx
        iny
        cpy #$0008
        bne Bars_Entry
Bars_Done:
        sep #$20
        .a8
        rts
.end

; ---------------------------------------------------------------- the league table screen
.org $00A538
        .a8
        .i16
.routine League_DrawTable m0x0|m1x0 fastrom call
League_DrawTable:
        sep #$20
        .a8
        sta $9B                 ; MenuChoice: the league
        jsl $83963C             ; League_BuildMemberList
Table_Clear:
        lda #$04
        jsl $838B51             ; Vram_ClearRegions
Table_Header:
        ldx #$A67E              ; LeagueTableHeaderText
        jsr $C3AB               ; DrawText
.entry League_DrawTable_A54C m1x0 one call
Table_Results:
        rep #$20
        .a16
        lda $9B
        asl a
        asl a
        asl a
        asl a
        asl a
        clc
        adc #$02C0
        sta $78                 ; TableRowParam: the results record
        tax
        sep #$20
        .a8
        lda #$77
        sta $019B               ; RamMvnStub: source bank
        lda #$00
        sta $019A               ; destination bank $00
        rep #$20
        .a16
        ldy #$0151              ; SortTable
        lda #$001F
        jsl $000199             ; Ram_MvnTrampoline
Table_Number:
        ldx #$0000
        lda #$0000
Table_NumberLoop:
        sta $0151,x
        inc a
        inx
        inx
        inx
        inx
        cpx #$0020
        bne Table_NumberLoop
Table_Sort:
        jsr $EFBE               ; Util_SortTable8Descending
Table_Order:
        jsl $8396BE             ; League_CopyMenuOrder
Table_Template:
        sep #$20
        .a8
        lda #$80
        sta $019B
        lda #$00
        sta $019A
        ldx #$A6E1              ; LeagueTableRowTemplate
        ldy #$00FF              ; NumberTextBuf
        lda #$14                ; the high byte still 0
        jsl $000199             ; Ram_MvnTrampoline
Table_Labels:
        rep #$20
        .a16
        lda #$A6BD              ; LeagueTableLabels
        sta $14
        sta $16
        lda #$FFFF
        sta $18                 ; the previous row's points
        stz $76                 ; TransitionStep: the rank
        lda $9B
        asl a
        asl a
        asl a
        asl a
        asl a
        clc
        adc #$02C0
        sta $78
        ldx #$0000              ; entry k at 4 k
        ldy #$0007
Table_Row:
        sep #$20
        .a8
        lda $0151,x             ; the entry's slot (low byte)
        and #$3F
        rep #$20
        .a16
        and #$00FF
        asl a
        asl a
        clc
        adc $78
        phx
        tax                     ; R + 4 i: the member's results entry
        sep #$20
        .a8
        phy
        ldy $76                 ; TransitionStep: the rank k
        lda $00D4,y             ; LeagueRoster byte k
        ply
        rep #$20
        .a16
        and #$00FF
        inc $76
        cmp #$0010
        beq Table_Skip
Table_Member:
        sta $B2                 ; HolderArg
        sep #$20
        .a8
        lda #$77
        pha
        plb                     ; DB $77: the results record
        rep #$20
        .a16
        lda $0000,x             ; races
        sta $B4
        lda $0002,x             ; points
        sta $B6
        sep #$20
        .a8
        lda #$00
        pha
        plb                     ; DB $00 again
        rep #$20
        .a16
        lda $16
        clc
        adc #$0004
        sta $16                 ; the next label
        lda $B6
        cmp $18
        beq Table_SameLabel
Table_NewLabel:
        lda $16
        sta $14
Table_SameLabel:
        lda $B6
        sta $18
        sep #$20
        .a8
        ldx #$00FF              ; the template copy
        jsr $C3AB               ; DrawText
.entry League_DrawTable_A62B m1x0 one call
Table_Label:
        rep #$20
        .a16
        lda $9F                 ; TextCursor: column 2 of its row
        and #$FFE0
        inc a
        inc a
        sta $9F
        ldx $14
        jsr $C3AB               ; DrawText: the place label
.live_widths m "DrawText comes back with an 8-bit A: the three line bytes"
Table_Lines:
        .a8
        inc $0103               ; the template's three line bytes
        inc $0103
        inc $0109
        inc $0109
        inc $010F
        inc $010F
Table_Skip:
        plx
        inx
        inx
        inx
        inx
        dey
        bmi Table_Shown
Table_Again:
        jmp Table_Row
Table_Shown:
        sep #$20
        .a8
        jsr $FAC9               ; WaitVBlank
.entry League_DrawTable_A65D m1x0 one call
Table_Upload:
        jsr $937B               ; Vram_UploadTilemapAtA8
Table_Slide:
        lda $AC                 ; ScreenResult
        cmp #$02
        bne Table_Forward
Table_Back:
        jsr $E268               ; Slide_Back
Table_BackDone:
        bra Table_Cursor
Table_Forward:
        jsr $E21D               ; Slide_Forward
.entry League_DrawTable_A66E m1x0 one call
Table_Cursor:
        ldx #$03C0
        stx $0C62               ; MenuCursor targets
        ldx #$0D00
        stx $0C6A
        jsr $C1F5               ; Input_WaitAnyButton
.entry League_DrawTable_A67D m1x0 one call
Table_Done:
        rts
.end

; ---------------------------------------------------------------- the standings sort
.org $00AD34
        .a16
        .i16
.routine League_SortStandingsLong m0x0 fastrom call
League_SortStandingsLong:
        jsr League_SortStandings
.entry League_SortStandingsLong_AD37 m0x0 one call
SortLong_Return:
        rtl
.routine League_SortStandings m0x0|m1x0 fastrom call
League_SortStandings:
        phx
        phy
        pha
        php
        sep #$20
        .a8
        lda $CC                 ; CurLeague
        jsl $83963C             ; League_BuildMemberList
.entry League_SortStandings_AD44 m1x0 one call
Sort_Results:
        rep #$20
        .a16
        lda $CC
        asl a
        asl a
        asl a
        asl a
        asl a
        clc
        adc #$02C0
        sta $78                 ; TableRowParam: the results record
        tax
        sep #$20
        .a8
        lda #$77
        sta $019B               ; RamMvnStub: source bank
        stz $019A               ; destination bank $00
        rep #$20
        .a16
        ldy #$0151              ; SortTable
        lda #$001F
        jsl $000199             ; Ram_MvnTrampoline
Sort_Number:
        ldx #$0000
        lda #$0000
        ldy #$0007
Sort_NumberLoop:
        sta $0151,x
        inc a
        inx
        inx
        inx
        inx
        dey
        bpl Sort_NumberLoop
Sort_Rank:
        jsr $EFBE               ; Util_SortTable8Descending
.entry League_SortStandings_AD81 m0x0 one call
Sort_Order:
        jsl $8396BE             ; League_CopyMenuOrder
Sort_Save:
        lda $CC
        asl a
        asl a
        asl a
        clc
        adc #$0007
        tax
        sep #$20
        .a8
        ldy #$0007
Sort_SaveLoop:
        lda $00D4,y             ; LeagueRoster
        sta $7705E8,x           ; SaveLeagueRosters
        dex
        dey
        bpl Sort_SaveLoop
Sort_Best:
        rep #$20
        .a16
        lda $CC
        and #$00FF
        asl a
        asl a
        tax
        lda $77074C             ; SaveTrackInTour
        and #$0007
        cmp #$0000
        beq Sort_High
Sort_Third:
        cmp #$0003
        beq Sort_High
Sort_Low:
        lda #$0000
        bra Sort_Store
Sort_High:
        lda #$EA62
Sort_Store:
        sta $770684,x           ; SaveLeagueBest word +0
        lda $D4                 ; the leader
        and #$00FF
        sta $770686,x           ; word +2
        plp
        pla
        ply
        plx
        rts
.end

; ---------------------------------------------------------------- the advance after a league race
.org $00AF45
        .a8
        .i16
.routine League_AdvanceAfterRace m1x0 fastrom call
League_AdvanceAfterRace:
        rep #$20
        .a16
        lda $CC                 ; CurLeague
        tax
        lda $770678,x           ; SaveLeagueRaceCount
        and #$00FF
        sta $00                 ; p
        sep #$20
        .a8
        lda $CC
        asl a
        asl a
        asl a
        clc
        adc $00
        sta $60                 ; EntryIndex = 8 L + p
        stz $61
        rep #$20
        .a16
        lda $CC
        and #$00FF
        asl a
        asl a
        asl a
        asl a
        asl a
        sta $04                 ; 32 L
        ldx $60
        lda $7705E8,x           ; SaveLeagueRosters: the first rider
        and #$00FF
        tax
        lda $7710B6,x           ; SaveRosterIndex
        and #$00FF
        asl a
        asl a
        clc
        adc $04
        tax
        lda $7702C0,x           ; SaveLeagueResults: races
        inc a
        sta $7702C0,x
Adv_Second:
        ldx $60
        lda $7705E9,x           ; the second rider
        and #$00FF
        cmp #$0010
        beq Adv_LegTest
Adv_SecondCount:
        tax
        lda $7710B6,x
        and #$00FF
        asl a
        asl a
        clc
        adc $04
        tax
        lda $7702C0,x
        inc a
        sta $7702C0,x
Adv_LegTest:
        ldx $60
        lda $7705EA,x           ; the slot after the pairing
        and #$00FF
        cmp #$0010
        beq Adv_LegEnd
Adv_CountTest:
        sep #$20
        .a8
        lda $00
        cmp #$06
        bcs Adv_LegEnd8
Adv_Next:
        rep #$20
        .a16
        lda $CC
        and #$00FF
        tax
        lda $770678,x
        inc a
        inc a
        sta $770678,x
        jsl $8390F4             ; Sram_UpdateChecksumsLong
Adv_NextDone:
        rts
Adv_LegEnd:
        sep #$20
        .a8
Adv_LegEnd8:
        jsr $8917               ; League_ShowPointAwards
Adv_Sort:
        jsr $AD38               ; League_SortStandings
Adv_Track:
        ldx $CC
        lda #$00
        sta $770678,x
        lda $77067E,x           ; SaveLeagueTrackStep
        inc a
        cmp #$2C
        bcc Adv_TrackSet
Adv_TrackWrap:
        lda #$00
Adv_TrackSet:
        sta $77067E,x
        sta $CE                 ; CurTrack
        jsl $839983             ; Track_SetCurrentLong
Adv_Podium:
        lda $77074C             ; SaveTrackInTour
        bne Adv_Sprites
Adv_PodiumFlag:
        rep #$20
        .a16
        lda $770742             ; SaveFlags
        ora #$2000
        sta $770742
Adv_Sprites:
        rep #$20
        .a16
Adv_SpriteWord:
        lda $7710AF             ; SaveLeagueAwardStep
        asl a
        tax
        lda $B06B,x             ; AwardSpriteTable
        sta $0C1A
        sep #$20
        .a8
        jsl $8390F4             ; Sram_UpdateChecksumsLong
Adv_Hide:
        jsr $98A4               ; Menu_HideCursor
Adv_Pause:
        ldy #$0028
Adv_PauseLoop:
        phy
        jsr $FAC9               ; WaitVBlank
Adv_PausePads:
        jsr $D1DB               ; Input_ReadPads
Adv_PauseAnim:
        jsl $839A1E             ; Menu_AnimateSprites
Adv_PauseNext:
        ply
        dey
        bpl Adv_PauseLoop
Adv_Toggle:
        jsr $B100               ; Snd_PlayToggle
Adv_Upload:
        ldx $AA                 ; BgFrontVramAddr
        stx $5A                 ; TilemapVramAddr
        jsr $93A5               ; Vram_UploadTilemap
Adv_Wait:
        jsr $C1F5               ; Input_WaitAnyButton
Adv_Park:
        lda #$55
        sta $0C1A
        sta $0C1B
        jsr $FAC9               ; WaitVBlank
Adv_Colours:
        ldx #$00D0
        lda #$1C
        jsl $82B180             ; Res_LoadToCgram
Adv_PlayerColour:
        jsl $8391F7             ; Pal_LoadPlayerColorLong
Adv_Oam:
        jsr $9318               ; Oam_Upload
Adv_Done:
        rts
.end
