; The race HUD set-up, run once at race start as the last step of the race
; state set-up (Race_InitState calls the long stub Hud_InitRaceLong with
; m = 1, x = 1, DB $00, while NMI is off and VMAIN holds $80).
;
; Hud_InitRace resets the race clock's digit words from RaceStartParams
; ($0BFB minutes, $0BFD tens, $0BFF seconds) for both players, zeroes the
; tenths, the sub-counts and $0E61/$0E63, and marks every LapSplitDisplay
; byte empty ($FF). A one-player stunt race (SaveRaceKind 2, bit 3 of
; SaveRaceMode clear) converts SaveStuntTarget to three characters in
; StuntScoreDigits (a leading 0 hundreds becomes the filler, character 54)
; and draws them in row 24 behind "0/". Then it draws the HUD's fixed
; characters straight into the BG3 tilemap at VRAM word $1800, one word per
; VMADD/VMDATA store pair, each character two cells tall (top $3800 | tile,
; bottom + $10): the one-player panel in row 2, or both split-screen views
; (rows 1 and 15) with the players' profile names right-aligned in columns
; 22-29 of rows 11 and 25. The panel: the clock face (0:45.0 in a stunt
; race, else 0:00.0), "0/" and the kind field (race, the lap total, or
; stunt; HudLapNumberOff := 1 in every kind but the lap race); LapDisplay
; takes LapCount. Last, the glyph-code words of the clock and of the split
; line (HudCharTiles words of the start digits and of 0), and HudLapDigits'
; $1199 and $119D := 0. It returns with m = 0, x = 1.
;
; Every input is used unchecked (digits above 9, targets of 1000 or more,
; lap totals of 20 or more select later HudCharTiles entries; a name slot
; without $FF is read on past its 16 bytes), as the game does.
;
; The panels are drawn glyph by glyph in the order described, with fewer
; bytes than the game takes for them: the listing's split-screen panels end
; at $D476 (the game's run to $D4F8) and its one-player kind fields before
; $D6D4; the bytes between the last kind field and the glyph-code words at
; $D832, and three before the lap total, are marked fillers.
;
; The bank-$01 copy has rows inside the body ($CED1, $CF1D in player 1's
; name loop, $D6D8 at the one-player lap total's second-digit test, $D860
; the last block); the game's own calls reach the bank-$81 copy only.

.family HudSetup "race HUD set-up"

.org $81CCE6
        .a8
        .i8
.routine Hud_InitRaceLong m1x1 fastrom call $01CCE6
Hud_InitRaceLong:
        jsr $CD07               ; Hud_InitRace
.entry Hud_InitRaceLong_CCE9 m0x1 $01CCE9       ; the stub's RTL
HudInitLong_Return:
        rtl
.end

; $CCEA-$CD06: HudNameSymbolTiles, the name symbols' tile codes.

.org $81CD07
        .a8
        .i8
.routine Hud_InitRace m1x1 fastrom call $01CD07
Hud_InitRace:
        rep #$30
        .a16
        .i16
        lda $0BFB               ; RaceStartParams
        sta $0E0F               ; RaceClockDigits
        sta $0E11               ; RaceClockDigits
        lda $0BFD               ; RaceStartParams
        sta $0E13               ; RaceClockDigits
        sta $0E15               ; RaceClockDigits
        lda $0BFF               ; RaceStartParams
        sta $0E17               ; RaceClockDigits
        sta $0E19               ; RaceClockDigits
        stz $0E1B
        stz $0E1D
        stz $0E1F
        stz $0E61
        stz $0E21
        stz $0E63
        sep #$20
        .a8
        lda #$FF                ; no split recorded yet
        ldy #$004F
HudInit_Fill:
        sta $1143,y             ; LapSplitDisplay
        dey
        bpl HudInit_Fill
HudInit_KindTest:
        rep #$20                ; the stunt target: a one-player stunt race
        .a16
        lda $77074B             ; SaveRaceKind
        and #$00FF
        cmp #$0002
        bne HudInit_NoTarget
HudInit_KindTest_1:
        lda $770750             ; SaveRaceMode: bit 3, the split screen
        and #$0008
        beq HudInit_Target
HudInit_NoTarget:
        jmp HudInit_Layout
HudInit_Target:
        lda $8081F4             ; HudCharTiles: 0 at row 24, column 25
        and #$00FF
        ora #$3800
        ldx #$1B19
        stx $2116
        sta $2118
        clc
        adc #$0010              ; the bottom half
        ldx #$1B39
        stx $2116
        sta $2118
        lda $808221             ; HudCharTiles: the count separator, column 26
        and #$00FF
        ora #$3800
        ldx #$1B1A
        stx $2116
        sta $2118
        clc
        adc #$0010              ; the bottom half
        ldx #$1B3A
        stx $2116
        sta $2118
        stz $12B3               ; hundreds
        stz $12B7               ; tens
        lda $770753             ; SaveStuntTarget
HudInit_Hundreds:
        cmp #$0064
        bcc HudInit_Tens
HudInit_Hundreds_1:
        sec
        sbc #$0064
        inc $12B3
        bra HudInit_Hundreds
HudInit_HundredsGap:
.filler 4 "the bytes between the hundreds and the tens loop are not described"
        nop
        nop
        nop
        nop
HudInit_Tens:
        cmp #$000A
        bcc HudInit_Units
HudInit_Tens_1:
        sec
        sbc #$000A
        inc $12B7
        bra HudInit_Tens
HudInit_Units:
        sta $12BB               ; units
        ldx $12B3
        bne HudInit_HundredsGlyph
HudInit_Units_1:
        lda #$FFFF              ; no hundreds: blank
        sta $12B3
        bra HudInit_TensGlyph
HudInit_HundredsGlyph:
        lda #$0000              ; the tile code as a byte, the high half 0
        sep #$20
        .a8
        lda $81F4,x             ; HudCharTiles through DB
        rep #$20
        .a16
        sta $12B3
HudInit_TensGlyph:
        ldx $12B7
        lda #$0000              ; the tile code as a byte, the high half 0
        sep #$20
        .a8
        lda $81F4,x             ; HudCharTiles through DB
        rep #$20
        .a16
        sta $12B7
HudInit_UnitsGlyph:
        ldx $12BB
        lda #$0000              ; the tile code as a byte, the high half 0
        sep #$20
        .a8
        lda $81F4,x             ; HudCharTiles through DB
        rep #$20
        .a16
        sta $12BB
        lda $12B3
        bpl HudInit_TargetDraw
HudInit_TargetShift:
        lda $12B7               ; no hundreds: tens, units and the filler
        sta $12B3
        lda $12BB
        sta $12B7
        lda $80822A             ; HudCharTiles: character 54, the filler
        sta $12BB
HudInit_TargetDraw:
        lda #$3800
        sep #$20
        .a8
        lda $12B3               ; the low byte only
        rep #$20
        .a16
        ldx #$1B1B              ; row 24, column 27
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$1B3B
        stx $2116
        sta $2118
        sep #$20
        .a8
        lda $12B7               ; the low byte only
        rep #$20
        .a16
        ldx #$1B1C              ; row 24, column 28
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$1B3C
        stx $2116
        sta $2118
        sep #$20
        .a8
        lda $12BB               ; the low byte only
        rep #$20
        .a16
        ldx #$1B1D              ; row 24, column 29
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$1B3D
        stx $2116
        sta $2118
.filler 9 "the bytes before the layout test are not described"
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
HudInit_Layout:
        lda $770750             ; SaveRaceMode
        and #$0008
        bne HudInit_Names
HudInit_Layout_1:
        jmp HudInit_OnePlayer
HudInit_Names:
HudInit_Name1:
        lda $770748             ; SaveP1Profile
        and #$00FF
        asl a                   ; 16 bytes a slot
        asl a
        asl a
        asl a
        sta $02                 ; the name-slot offset, the walk's place
        pha
        tax
        ldy #$0000
.filler 8 "the bytes before player 1's length scan are not described"
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
HudInit_Scan1:
        lda $77000C,x           ; SaveNames
        and #$00FF
        cmp #$00FF
        beq HudInit_Length1
HudInit_Scan1_1:
        cmp #$005F
        beq HudInit_Length1
HudInit_Scan1_2:
        inx
        iny
        bra HudInit_Scan1
HudInit_Length1:
        sty $04                 ; L
        lda #$0008
        sec
        sbc $04
        sta $04                 ; K = 8 - L
        plx
HudInit_Char1:
        lda $77000C,x
        and #$00FF
        cmp #$00FF
        beq HudInit_Name1Done
.entry Hud_InitRace_CED1 m0x0 $01CED1   ; the letter-range test
HudInit_Letter1:
        cmp #$0061
        bcc HudInit_NotLetter1
HudInit_Letter1_1:
        cmp #$007B
        bcs HudInit_NotLetter1
HudInit_Letter1_2:
        sbc #$0056              ; carry clear: c - $61 + 10
        tax
        lda $81F4,x             ; HudCharTiles through DB
HudInit_Glyph1:
        and #$00FF
        ora #$3800
        sta $00                 ; the tilemap word
        inc $04
        lda #$1975
        clc
        adc $04
        sta $2116
        lda $00
        sta $2118
        lda #$1995
        clc
        adc $04
        sta $2116
        lda $00
        clc
        adc #$0010
        sta $2118
HudInit_Next1:
        ldx $02                 ; the next byte of the slot
        inx
        stx $02
        bra HudInit_Char1
HudInit_NotLetter1:
        cmp #$0060
        bne HudInit_Symbol1
HudInit_NotLetter1_1:
        lda #$0078
        bra HudInit_Glyph1
.entry Hud_InitRace_CF1D m0x0 $01CF1D   ; the symbol-range test
HudInit_Symbol1:
        cmp #$0021
        bcc HudInit_Next1
HudInit_Symbol1_1:
        cmp #$003E
        bcs HudInit_Next1
HudInit_Symbol1_2:
        sbc #$0020              ; carry clear: c - $21
        tax
        lda $81CCEA,x           ; HudNameSymbolTiles
        and #$00FF
        cmp #$00FF              ; $FF: not drawn
        beq HudInit_Next1
HudInit_Symbol1_3:
        bra HudInit_Glyph1
HudInit_Name1Done:
HudInit_Name2:
        lda $770749             ; SaveP2Profile
        and #$00FF
        asl a                   ; 16 bytes a slot
        asl a
        asl a
        asl a
        sta $02                 ; the name-slot offset, the walk's place
        pha
        tax
        ldy #$0000
HudInit_Scan2:
        lda $77000C,x           ; SaveNames
        and #$00FF
        cmp #$00FF
        beq HudInit_Length2
HudInit_Scan2_1:
        cmp #$005F
        beq HudInit_Length2
HudInit_Scan2_2:
        inx
        iny
        bra HudInit_Scan2
HudInit_Length2:
        sty $04                 ; L
        lda #$0008
        sec
        sbc $04
        sta $04                 ; K = 8 - L
        plx
HudInit_Char2:
        lda $77000C,x
        and #$00FF
        cmp #$00FF
        beq HudInit_Name2Done
HudInit_Letter2:
        cmp #$0061
        bcc HudInit_NotLetter2
HudInit_Letter2_1:
        cmp #$007B
        bcs HudInit_NotLetter2
HudInit_Letter2_2:
        sbc #$0056              ; carry clear: c - $61 + 10
        tax
        lda $81F4,x             ; HudCharTiles through DB
HudInit_Glyph2:
        and #$00FF
        ora #$3800
        sta $00                 ; the tilemap word
        inc $04
        lda #$1B35
        clc
        adc $04
        sta $2116
        lda $00
        sta $2118
        lda #$1B55
        clc
        adc $04
        sta $2116
        lda $00
        clc
        adc #$0010
        sta $2118
HudInit_Next2:
        ldx $02                 ; the next byte of the slot
        inx
        stx $02
        bra HudInit_Char2
HudInit_NotLetter2:
        cmp #$0060
        bne HudInit_Symbol2
HudInit_NotLetter2_1:
        lda #$0078
        bra HudInit_Glyph2
HudInit_Symbol2:
        cmp #$0021
        bcc HudInit_Next2
HudInit_Symbol2_1:
        cmp #$003E
        bcs HudInit_Next2
HudInit_Symbol2_2:
        sbc #$0020              ; carry clear: c - $21
        tax
        lda $81CCEA,x           ; HudNameSymbolTiles
        and #$00FF
        cmp #$00FF              ; $FF: not drawn
        beq HudInit_Next2
HudInit_Symbol2_3:
        bra HudInit_Glyph2
HudInit_Name2Done:
.filler 2 "the split-screen panels' first two bytes are not described"
        nop
        nop
HudInit_Panels2:
        lda $808218             ; HudCharTiles: the clock separator
        and #$00FF
        ora #$3800
        ldx #$1839              ; row 1, column 25
        stx $2116
        sta $2118
        ldx #$19F9              ; row 15, column 25
        stx $2116
        sta $2118
        clc
        adc #$0010              ; the bottom halves
        ldx #$1859
        stx $2116
        sta $2118
        ldx #$1A19
        stx $2116
        sta $2118
        lda $808218             ; HudCharTiles: the clock separator
        and #$00FF
        ora #$3800
        ldx #$183C              ; row 1, column 28
        stx $2116
        sta $2118
        ldx #$19FC              ; row 15, column 28
        stx $2116
        sta $2118
        clc
        adc #$0010              ; the bottom halves
        ldx #$185C
        stx $2116
        sta $2118
        ldx #$1A1C
        stx $2116
        sta $2118
        lda $8081F4             ; HudCharTiles: 0
        and #$00FF
        ora #$3800
        ldx #$1838              ; row 1, column 24
        stx $2116
        sta $2118
        ldx #$19F8              ; row 15, column 24
        stx $2116
        sta $2118
        clc
        adc #$0010              ; the bottom halves
        ldx #$1858
        stx $2116
        sta $2118
        ldx #$1A18
        stx $2116
        sta $2118
        lda $77074B             ; SaveRaceKind
        and #$00FF
        cmp #$0002
        beq HudInit_Face2_Stunt
HudInit_Panels2_1:
        lda $8081F4             ; HudCharTiles: 0
        and #$00FF
        ora #$3800
        ldx #$183A              ; row 1, column 26
        stx $2116
        sta $2118
        ldx #$19FA              ; row 15, column 26
        stx $2116
        sta $2118
        clc
        adc #$0010              ; the bottom halves
        ldx #$185A
        stx $2116
        sta $2118
        ldx #$1A1A
        stx $2116
        sta $2118
        lda $8081F4             ; HudCharTiles: 0
        and #$00FF
        ora #$3800
        ldx #$183B              ; row 1, column 27
        stx $2116
        sta $2118
        ldx #$19FB              ; row 15, column 27
        stx $2116
        sta $2118
        clc
        adc #$0010              ; the bottom halves
        ldx #$185B
        stx $2116
        sta $2118
        ldx #$1A1B
        stx $2116
        sta $2118
        bra HudInit_Face2_Last
HudInit_Face2_Stunt:
        lda $8081F8             ; HudCharTiles: 4
        and #$00FF
        ora #$3800
        ldx #$183A              ; row 1, column 26
        stx $2116
        sta $2118
        ldx #$19FA              ; row 15, column 26
        stx $2116
        sta $2118
        clc
        adc #$0010              ; the bottom halves
        ldx #$185A
        stx $2116
        sta $2118
        ldx #$1A1A
        stx $2116
        sta $2118
        lda $8081F9             ; HudCharTiles: 5
        and #$00FF
        ora #$3800
        ldx #$183B              ; row 1, column 27
        stx $2116
        sta $2118
        ldx #$19FB              ; row 15, column 27
        stx $2116
        sta $2118
        clc
        adc #$0010              ; the bottom halves
        ldx #$185B
        stx $2116
        sta $2118
        ldx #$1A1B
        stx $2116
        sta $2118
HudInit_Face2_Last:
        lda $8081F4             ; HudCharTiles: 0
        and #$00FF
        ora #$3800
        ldx #$183D              ; row 1, column 29
        stx $2116
        sta $2118
        ldx #$19FD              ; row 15, column 29
        stx $2116
        sta $2118
        clc
        adc #$0010              ; the bottom halves
        ldx #$185D
        stx $2116
        sta $2118
        ldx #$1A1D
        stx $2116
        sta $2118
        lda $8081F4             ; HudCharTiles: 0
        and #$00FF
        ora #$3800
        ldx #$1822              ; row 1, column 2
        stx $2116
        sta $2118
        ldx #$19E2              ; row 15, column 2
        stx $2116
        sta $2118
        clc
        adc #$0010              ; the bottom halves
        ldx #$1842
        stx $2116
        sta $2118
        ldx #$1A02
        stx $2116
        sta $2118
        lda $808221             ; HudCharTiles: the count separator
        and #$00FF
        ora #$3800
        ldx #$1823              ; row 1, column 3
        stx $2116
        sta $2118
        ldx #$19E3              ; row 15, column 3
        stx $2116
        sta $2118
        clc
        adc #$0010              ; the bottom halves
        ldx #$1843
        stx $2116
        sta $2118
        ldx #$1A03
        stx $2116
        sta $2118
        lda $0EF1               ; LapCount
        sta $0D0F               ; LapDisplay: rider 1's in both views
        lda $77074B             ; SaveRaceKind
        and #$00FF
        cmp #$0001
        beq HudInit_Lap2
HudInit_Face2_Last_1:
        jmp HudInit_NotLap2
HudInit_Lap2:
        lda $0EF1               ; LapCount: the lap total + 1
        dec a
HudInit_Kind2_LapTens:
        cmp #$000A
        bcs HudInit_Kind2_LapTwo
HudInit_Kind2_LapTens_1:
        tax
        lda $81F4,x             ; HudCharTiles through DB
        and #$00FF
        ora #$3800
        ldy #$1824              ; row 1, column 4
        sty $2116
        sta $2118
        ldy #$19E4              ; row 15, column 4
        sty $2116
        sta $2118
        clc
        adc #$0010
        ldy #$1844
        sty $2116
        sta $2118
        ldy #$1A04
        sty $2116
        sta $2118
        jmp HudInit_Glyphs2
HudInit_Kind2_LapTwo:
        lda $8081F5             ; HudCharTiles: 1
        and #$00FF
        ora #$3800
        ldx #$1824              ; row 1, column 4
        stx $2116
        sta $2118
        ldx #$19E4              ; row 15, column 4
        stx $2116
        sta $2118
        clc
        adc #$0010              ; the bottom halves
        ldx #$1844
        stx $2116
        sta $2118
        ldx #$1A04
        stx $2116
        sta $2118
        lda $0EF1
        dec a
        sec
        sbc #$000A
        tax
        lda $81F4,x             ; HudCharTiles through DB
        and #$00FF
        ora #$3800
        ldy #$1825              ; row 1, column 5
        sty $2116
        sta $2118
        ldy #$19E5              ; row 15, column 5
        sty $2116
        sta $2118
        clc
        adc #$0010
        ldy #$1845
        sty $2116
        sta $2118
        ldy #$1A05
        sty $2116
        sta $2118
        jmp HudInit_Glyphs2
HudInit_NotLap2:
        ldx #$0001
        stx $053B               ; HudLapNumberOff
        tay                     ; the race kind again
        beq HudInit_Race2
HudInit_NotLap2_1:
        jmp HudInit_Stunt2
HudInit_Race2:
        lda $80820F             ; HudCharTiles: r
        and #$00FF
        ora #$3800
        ldx #$1822              ; row 1, column 2
        stx $2116
        sta $2118
        ldx #$19E2              ; row 15, column 2
        stx $2116
        sta $2118
        clc
        adc #$0010              ; the bottom halves
        ldx #$1842
        stx $2116
        sta $2118
        ldx #$1A02
        stx $2116
        sta $2118
        lda $8081FE             ; HudCharTiles: a
        and #$00FF
        ora #$3800
        ldx #$1823              ; row 1, column 3
        stx $2116
        sta $2118
        ldx #$19E3              ; row 15, column 3
        stx $2116
        sta $2118
        clc
        adc #$0010              ; the bottom halves
        ldx #$1843
        stx $2116
        sta $2118
        ldx #$1A03
        stx $2116
        sta $2118
        lda $808200             ; HudCharTiles: c
        and #$00FF
        ora #$3800
        ldx #$1824              ; row 1, column 4
        stx $2116
        sta $2118
        ldx #$19E4              ; row 15, column 4
        stx $2116
        sta $2118
        clc
        adc #$0010              ; the bottom halves
        ldx #$1844
        stx $2116
        sta $2118
        ldx #$1A04
        stx $2116
        sta $2118
        lda $808202             ; HudCharTiles: e
        and #$00FF
        ora #$3800
        ldx #$1825              ; row 1, column 5
        stx $2116
        sta $2118
        ldx #$19E5              ; row 15, column 5
        stx $2116
        sta $2118
        clc
        adc #$0010              ; the bottom halves
        ldx #$1845
        stx $2116
        sta $2118
        ldx #$1A05
        stx $2116
        sta $2118
        jmp HudInit_Glyphs2
HudInit_Stunt2:
        lda $808210             ; HudCharTiles: s
        and #$00FF
        ora #$3800
        ldx #$1822              ; row 1, column 2
        stx $2116
        sta $2118
        ldx #$19E2              ; row 15, column 2
        stx $2116
        sta $2118
        clc
        adc #$0010              ; the bottom halves
        ldx #$1842
        stx $2116
        sta $2118
        ldx #$1A02
        stx $2116
        sta $2118
        lda $808211             ; HudCharTiles: t
        and #$00FF
        ora #$3800
        ldx #$1823              ; row 1, column 3
        stx $2116
        sta $2118
        ldx #$19E3              ; row 15, column 3
        stx $2116
        sta $2118
        clc
        adc #$0010              ; the bottom halves
        ldx #$1843
        stx $2116
        sta $2118
        ldx #$1A03
        stx $2116
        sta $2118
        lda $808212             ; HudCharTiles: u
        and #$00FF
        ora #$3800
        ldx #$1824              ; row 1, column 4
        stx $2116
        sta $2118
        ldx #$19E4              ; row 15, column 4
        stx $2116
        sta $2118
        clc
        adc #$0010              ; the bottom halves
        ldx #$1844
        stx $2116
        sta $2118
        ldx #$1A04
        stx $2116
        sta $2118
        lda $80820B             ; HudCharTiles: n
        and #$00FF
        ora #$3800
        ldx #$1825              ; row 1, column 5
        stx $2116
        sta $2118
        ldx #$19E5              ; row 15, column 5
        stx $2116
        sta $2118
        clc
        adc #$0010              ; the bottom halves
        ldx #$1845
        stx $2116
        sta $2118
        ldx #$1A05
        stx $2116
        sta $2118
        lda $808211             ; HudCharTiles: t
        and #$00FF
        ora #$3800
        ldx #$1826              ; row 1, column 6
        stx $2116
        sta $2118
        ldx #$19E6              ; row 15, column 6
        stx $2116
        sta $2118
        clc
        adc #$0010              ; the bottom halves
        ldx #$1846
        stx $2116
        sta $2118
        ldx #$1A06
        stx $2116
        sta $2118
HudInit_Glyphs2:
        ldx $0BFB               ; RaceStartParams
        lda $81F4,x             ; HudCharTiles word
        sta $0E25
        sta $0E27
        sta $11A1
        sta $11A3
        ldx $0BFD               ; RaceStartParams
        lda $81F4,x             ; HudCharTiles word
        sta $0E29
        sta $0E2B
        sta $11A5
        sta $11A7
        ldx $0BFF               ; RaceStartParams
        lda $81F4,x             ; HudCharTiles word
        sta $0E2D
        sta $0E2F
        sta $11A9
        sta $11AB
        lda $8081F4             ; HudCharTiles word of 0
        sta $0E31
        sta $0E33
        sta $11AD
        sta $11AF
        jmp HudInit_Last
HudInit_OnePlayer:
        lda $808218             ; HudCharTiles: the clock separator
        and #$00FF
        ora #$3800
        ldx #$1859              ; row 2, column 25
        stx $2116
        sta $2118
        clc
        adc #$0010              ; the bottom halves
        ldx #$1879
        stx $2116
        sta $2118
        lda $808218             ; HudCharTiles: the clock separator
        and #$00FF
        ora #$3800
        ldx #$185C              ; row 2, column 28
        stx $2116
        sta $2118
        clc
        adc #$0010              ; the bottom halves
        ldx #$187C
        stx $2116
        sta $2118
        lda $8081F4             ; HudCharTiles: 0
        and #$00FF
        ora #$3800
        ldx #$1858              ; row 2, column 24
        stx $2116
        sta $2118
        clc
        adc #$0010              ; the bottom halves
        ldx #$1878
        stx $2116
        sta $2118
        lda $77074B             ; SaveRaceKind
        and #$00FF
        cmp #$0002
        beq HudInit_Face1_Stunt
HudInit_OnePlayer_1:
        lda $8081F4             ; HudCharTiles: 0
        and #$00FF
        ora #$3800
        ldx #$185A              ; row 2, column 26
        stx $2116
        sta $2118
        clc
        adc #$0010              ; the bottom halves
        ldx #$187A
        stx $2116
        sta $2118
        lda $8081F4             ; HudCharTiles: 0
        and #$00FF
        ora #$3800
        ldx #$185B              ; row 2, column 27
        stx $2116
        sta $2118
        clc
        adc #$0010              ; the bottom halves
        ldx #$187B
        stx $2116
        sta $2118
        bra HudInit_Face1_Last
HudInit_Face1_Stunt:
        lda $8081F8             ; HudCharTiles: 4
        and #$00FF
        ora #$3800
        ldx #$185A              ; row 2, column 26
        stx $2116
        sta $2118
        clc
        adc #$0010              ; the bottom halves
        ldx #$187A
        stx $2116
        sta $2118
        lda $8081F9             ; HudCharTiles: 5
        and #$00FF
        ora #$3800
        ldx #$185B              ; row 2, column 27
        stx $2116
        sta $2118
        clc
        adc #$0010              ; the bottom halves
        ldx #$187B
        stx $2116
        sta $2118
HudInit_Face1_Last:
        lda $8081F4             ; HudCharTiles: 0
        and #$00FF
        ora #$3800
        ldx #$185D              ; row 2, column 29
        stx $2116
        sta $2118
        clc
        adc #$0010              ; the bottom halves
        ldx #$187D
        stx $2116
        sta $2118
        lda $8081F4             ; HudCharTiles: 0
        and #$00FF
        ora #$3800
        ldx #$1842              ; row 2, column 2
        stx $2116
        sta $2118
        clc
        adc #$0010              ; the bottom halves
        ldx #$1862
        stx $2116
        sta $2118
        lda $808221             ; HudCharTiles: the count separator
        and #$00FF
        ora #$3800
        ldx #$1843              ; row 2, column 3
        stx $2116
        sta $2118
        clc
        adc #$0010              ; the bottom halves
        ldx #$1863
        stx $2116
        sta $2118
        lda $0EF1               ; LapCount
        sta $0D0F               ; LapDisplay
        lda $77074B             ; SaveRaceKind
        and #$00FF
        cmp #$0001
        bne HudInit_NotLap1
HudInit_Face1_Last_1:
        jmp HudInit_Lap1
HudInit_NotLap1:
        ldx #$0001
        stx $053B               ; HudLapNumberOff
        tay                     ; the race kind again
        bne HudInit_Stunt1
HudInit_NotLap1_1:
        jmp HudInit_Race1
HudInit_Stunt1:
        lda $808210             ; HudCharTiles: s
        and #$00FF
        ora #$3800
        ldx #$1842              ; row 2, column 2
        stx $2116
        sta $2118
        clc
        adc #$0010              ; the bottom halves
        ldx #$1862
        stx $2116
        sta $2118
        lda $808211             ; HudCharTiles: t
        and #$00FF
        ora #$3800
        ldx #$1843              ; row 2, column 3
        stx $2116
        sta $2118
        clc
        adc #$0010              ; the bottom halves
        ldx #$1863
        stx $2116
        sta $2118
        lda $808212             ; HudCharTiles: u
        and #$00FF
        ora #$3800
        ldx #$1844              ; row 2, column 4
        stx $2116
        sta $2118
        clc
        adc #$0010              ; the bottom halves
        ldx #$1864
        stx $2116
        sta $2118
        lda $80820B             ; HudCharTiles: n
        and #$00FF
        ora #$3800
        ldx #$1845              ; row 2, column 5
        stx $2116
        sta $2118
        clc
        adc #$0010              ; the bottom halves
        ldx #$1865
        stx $2116
        sta $2118
        lda $808211             ; HudCharTiles: t
        and #$00FF
        ora #$3800
        ldx #$1846              ; row 2, column 6
        stx $2116
        sta $2118
        clc
        adc #$0010              ; the bottom halves
        ldx #$1866
        stx $2116
        sta $2118
        jmp HudInit_Glyphs1
HudInit_Kind1Gap:
.filler 3 "the bytes before the one-player lap total are not described"
        nop
        nop
        nop
HudInit_Lap1:
        lda $0EF1               ; LapCount: the lap total + 1
        dec a
.entry Hud_InitRace_D6D8 m0x0 $01D6D8   ; the second-digit test
HudInit_Kind1_LapTens:
        cmp #$000A
        bcs HudInit_Kind1_LapTwo
HudInit_Kind1_LapTens_1:
        tax
        lda $81F4,x             ; HudCharTiles through DB
        and #$00FF
        ora #$3800
        ldy #$1844              ; row 2, column 4
        sty $2116
        sta $2118
        clc
        adc #$0010
        ldy #$1864
        sty $2116
        sta $2118
        jmp HudInit_Glyphs1
HudInit_Kind1_LapTwo:
        lda $8081F5             ; HudCharTiles: 1
        and #$00FF
        ora #$3800
        ldx #$1844              ; row 2, column 4
        stx $2116
        sta $2118
        clc
        adc #$0010              ; the bottom halves
        ldx #$1864
        stx $2116
        sta $2118
        lda $0EF1
        dec a
        sec
        sbc #$000A
        tax
        lda $81F4,x             ; HudCharTiles through DB
        and #$00FF
        ora #$3800
        ldy #$1845              ; row 2, column 5
        sty $2116
        sta $2118
        clc
        adc #$0010
        ldy #$1865
        sty $2116
        sta $2118
        jmp HudInit_Glyphs1
HudInit_Race1:
        lda $80820F             ; HudCharTiles: r
        and #$00FF
        ora #$3800
        ldx #$1842              ; row 2, column 2
        stx $2116
        sta $2118
        clc
        adc #$0010              ; the bottom halves
        ldx #$1862
        stx $2116
        sta $2118
        lda $8081FE             ; HudCharTiles: a
        and #$00FF
        ora #$3800
        ldx #$1843              ; row 2, column 3
        stx $2116
        sta $2118
        clc
        adc #$0010              ; the bottom halves
        ldx #$1863
        stx $2116
        sta $2118
        lda $808200             ; HudCharTiles: c
        and #$00FF
        ora #$3800
        ldx #$1844              ; row 2, column 4
        stx $2116
        sta $2118
        clc
        adc #$0010              ; the bottom halves
        ldx #$1864
        stx $2116
        sta $2118
        lda $808202             ; HudCharTiles: e
        and #$00FF
        ora #$3800
        ldx #$1845              ; row 2, column 5
        stx $2116
        sta $2118
        clc
        adc #$0010              ; the bottom halves
        ldx #$1865
        stx $2116
        sta $2118
        jmp HudInit_Glyphs1
HudInit_PanelGap:
.filler 100 "the one-player panel's bytes up to its glyph-code words are not described"
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
HudInit_Glyphs1:
        ldx $0BFB               ; RaceStartParams
        lda $81F4,x             ; HudCharTiles word
        sta $0E25
        sta $11A1
        ldx $0BFD               ; RaceStartParams
        lda $81F4,x             ; HudCharTiles word
        sta $0E29
        sta $11A5
        ldx $0BFF               ; RaceStartParams
        lda $81F4,x             ; HudCharTiles word
        sta $0E2D
        sta $11A9
        lda $8081F4             ; HudCharTiles word of 0
        sta $0E31
        sta $11AD
.entry Hud_InitRace_D860 m0x0 $01D860   ; the last block
HudInit_Last:
        rep #$30
        lda #$0000
        sta $1199               ; HudLapDigits: rider 1's checkpoint
        sta $119D               ; and its lap-line lock
        sep #$10
        .i8
        rts
.end
