; The profile grid (profile_grid.h): $00:95AB Menu_DrawTrackNameGrid, its
; text template at $961E (game data, not part of the listing), then $00:9625
; Menu_SetupTrackGridSprites. The bank $80 copies are the same bytes.
; Entered with m = 1, x = 0. Every label starts a block of the bodies
; (profile_grid.cpp).

.org $0095AB
        .a8
        .i16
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
