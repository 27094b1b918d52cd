; The profile grid: Menu_DrawTrackNameGrid and Menu_SetupTrackGridSprites.
;
; The vehicle picker and the league editor show the sixteen profiles as a
; grid of two columns by eight rows: entry n in row n / 2, even entries on
; the left, odd ones on the right.
;
; Menu_DrawTrackNameGrid draws the names into TilemapBuffer: the buffer
; cleared to $004C (Vram_ClearRegions), the seven-byte text at
; ProfileGridTemplate copied to NumberTextBuf ($00FF), then sixteen DrawText
; calls, entries 0, 2, ..., 14 and then 1, 3, ..., 15, each with its row
; byte ($0101) = 4 + 3 x (n / 2), HolderArg = the TableRowParam word (its low
; byte the column's counter) or that word + 1, and for the right column the
; column byte ($0100) = 19. A's low byte, X, Y, P (N and Z then from the
; pull of A) and TableRowParam come back. The rows after the two DrawText calls are entries.
;
; Menu_SetupTrackGridSprites places the sixteen 48 x 48 pictures beside
; them: OBSEL = $63, entry n as sprites 6 x (15 - n) to 6 x (15 - n) + 5 (one
; 32 x 32, five 16 x 16, tiles $100-$155), palette n mod 8, the left column
; flipped; sprites 0-95 and high-table bytes $0C00-$0C17 only. It reads
; nothing, so a second call changes nothing. Ends with A = $00, X = $0018,
; Y = $FFFF, DP $00 = 0.
;
; Both m = 1, x = 0.
; name, address, body, m/x, copies, kind

.family MenuProfileGrid "profile grid"

.org $0095AB
        .a8
        .i16
.routine Menu_DrawTrackNameGrid m1x0 fastrom call
Menu_DrawTrackNameGrid:
        pha                     ; A's low byte, X, Y, P
        phx
        phy
        php
        ldy $78                 ; TableRowParam kept
        phy
        sep #$20
        lda #$04
        jsl $838B51             ; Vram_ClearRegions: TilemapBuffer blank
Grid_Template:
        ldy #$0006              ; the seven template bytes to $00FF
Grid_Copy:
        lda $961E,y
        sta $00FF,y
        dey
        bpl Grid_Copy
Grid_Left:
        stz $78                 ; the left column: entries 0, 2, ..., 14
Grid_LeftRow:
        lda $78                 ; row c / 2 + c + 4
        lsr a
        clc
        adc $78
        clc
        adc #$04
        sta $0101
        rep #$20
        lda $78                 ; HolderArg: the entry number
        sta $B2
        ldx #$00FF
        jsr $C3AB               ; DrawText (returns m = 1)
.entry Menu_DrawTrackNameGrid_95E0      ; after a left name
Menu_DrawTrackNameGrid_95E0:
        .a8
        lda $78
        clc
        adc #$02
        sta $78
        cmp #$10
        bne Grid_LeftRow
Grid_Right:
        lda #$13                ; the right column: column 19, entries 1, ..., 15
        sta $0100
        stz $78
Grid_RightRow:
        lda $78
        lsr a
        clc
        adc $78
        clc
        adc #$04
        sta $0101
        rep #$20
        lda $78
        inc a
        sta $B2
        ldx #$00FF
        jsr $C3AB               ; DrawText (returns m = 1)
.entry Menu_DrawTrackNameGrid_960B      ; after a right name
Menu_DrawTrackNameGrid_960B:
        .a8
        lda $78
        clc
        adc #$02
        sta $78
        cmp #$10
        bne Grid_RightRow
Grid_Restore:
        ply                     ; TableRowParam back
        sty $78
        plp
        ply
        plx
        pla
        rts

.org $009625
        .a8
        .i16
.routine Menu_SetupTrackGridSprites m1x0 fastrom call
Menu_SetupTrackGridSprites:
        lda #$63                ; OBSEL: 16 x 16 and 32 x 32, tiles at $6000
        sta $2101
        ldx #$0000              ; sprites 0-5 first
        ldy #$000F              ; entry 15 first
Sprites_Entry:
        tya
        and #$01
        beq Sprites_EvenX
Sprites_OddX:
        lda #$D0                ; the right column
        sta $0A00,x
        lda #$F0
        sta $0A04,x
        sta $0A08,x
        lda #$D0
        sta $0A0C,x
        lda #$E0
        sta $0A10,x
        lda #$F0
        sta $0A14,x
        bra Sprites_Y
Sprites_EvenX:
        lda #$10                ; the left column, mirrored
        sta $0A00,x
        lda #$00
        sta $0A04,x
        sta $0A08,x
        lda #$20
        sta $0A0C,x
        lda #$10
        sta $0A10,x
        lda #$00
        sta $0A14,x
Sprites_Y:
        tya                     ; y0 = 24 x (n / 2) + 16
        and #$FE
        asl a
        sta $00
        asl a
        clc
        adc $00
        asl a
        clc
        adc #$10
        sta $0A01,x
        sta $0A05,x
        clc
        adc #$10
        sta $0A09,x
        clc
        adc #$10
        sta $0A0D,x
        sta $0A11,x
        sta $0A15,x
        lda #$00                ; tiles $100, $104, $124, $140, $142, $144
        sta $0A02,x
        lda #$04
        sta $0A06,x
        lda #$24
        sta $0A0A,x
        lda #$40
        sta $0A0E,x
        lda #$42
        sta $0A12,x
        lda #$44
        sta $0A16,x
        tya                     ; priority 3, palette n mod 8, tile bit 8
        and #$07
        asl a
        ora #$31
        bit #$02                ; n odd: as stored
        bne Sprites_Attr
Sprites_Flip:
        ora #$40                ; n even: flipped
Sprites_Attr:
        sta $0A03,x
        sta $0A07,x
        sta $0A0B,x
        sta $0A0F,x
        sta $0A13,x
        sta $0A17,x
        rep #$20
        txa
        clc
        adc #$0018
        tax
        sep #$20
        dey
        bmi Sprites_High
Sprites_Next:
        jmp Sprites_Entry
Sprites_High:
        ldx #$0000              ; high table: X bit 8 clear, k = 0 large
        ldy #$0007
Sprites_HighLoop:
        lda #$02
        sta $0C00,x
        lda #$20
        sta $0C01,x
        lda #$00
        sta $0C02,x
        inx
        inx
        inx
        dey
        bpl Sprites_HighLoop
Sprites_Done:
        rts
