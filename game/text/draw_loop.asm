; The string renderer's drawing loop (draw_loop.h): $00:C3AB DrawText, the
; loop $00:C3AF Text_DrawLoop with its character and wide-glyph paths, the
; End command $00:C440 Text_CmdEnd, the sub-string command $00:C534
; Text_CmdCallString and the loop's narrow-glyph path $00:C55B-$C5B9; the
; bank $80 copies are the same bytes. TextCmdTable ($C3CB-$C3EC) lies
; between the first two stretches and CharClassTable ($C6F8) behind them:
; the ROM's data, read through DB. Every label starts a block of the body
; (draw_loop.cpp).

.org $00C3AB
        .a16
        .i16
DrawText:
        sep #$20
        .a8
        phy
        pha                     ; the frame Text_CmdEnd pulls
Text_DrawLoop:
        sep #$20
DrawLoop_Fetch:
        lda $0000,x             ; the next byte
        inx
        cmp #$EE
        bcc DrawLoop_Char
DrawLoop_Command:
        rep #$20
        .a16
        and #$00FF
        eor #$00FF              ; ($FF - b) x 2
        asl a
        tay
        lda $C3CB,y             ; TextCmdTable
        sta $5D                 ; JumpVector
DrawLoop_Jump:
        jmp ($005D)             ; the command's handler

.org $00C3ED
        .a8
        .i16
DrawLoop_Char:
        sep #$20
        cmp #$60
        bne DrawLoop_Range
DrawLoop_Space:
        lda #$5F                ; $60 drawn as $5F
        bra DrawLoop_Class
DrawLoop_Range:
        cmp #$8C
DrawLoop_RangeTest:
        bcs DrawLoop_Unknown
DrawLoop_Class:
        rep #$20
        .a16
        and #$00FF
        tay
        sep #$20
        .a8
DrawLoop_ClassRead:
        lda $C6F8,y             ; CharClassTable
DrawLoop_Width:
        bit #$80
        beq DrawLoop_Wide
DrawLoop_ToNarrow:
        jmp $C55B               ; the narrow-glyph path
DrawLoop_Wide:
        phx
        rep #$20
        .a16
        tay
        lda $9F                 ; TextCursor
        asl a
        clc
        adc #$0200              ; the cell's word in TilemapBuffer
        tax
        tya
        asl a
        ora $B0                 ; TextPalette
        ora #$2000
        sta $0000,x
        inc a
        sta $0002,x
        clc
        adc #$004F
        sta $0040,x             ; the row below
        inc a
        sta $0042,x
        inc $9F
        inc $9F
        sep #$20
        .a8
        plx
        jmp $C3AF
DrawLoop_Unknown:
        lda #$3F                ; $8C-$ED drawn as $3F
        bra DrawLoop_Class
Text_CmdEnd:
        .a16
        sep #$20
        .a8
        pla
        ply
        rts

.org $00C534
        .a16
        .i16
Text_CmdCallString:
        rep #$20
        lda $0000,x             ; the sub-string's address
        phx
        tax
        jsr $C3AB               ; DrawText
CallString_Drawn:
        plx
        inx
        inx
        sep #$20
        .a8
        jmp $C3AF

.org $00C55B
        .a8
        .i16
DrawLoop_Narrow:
        phx
        rep #$20
        .a16
        tay
        lda $9F                 ; TextCursor
        asl a
        clc
        adc #$0200
        tax
        tya
        and #$007F              ; the glyph number
        cmp #$0064
        beq Narrow_Mirrored
Narrow_Not64:
        cmp #$0065
        beq Narrow_Stretched
Narrow_Plain:
        clc
        adc #$009F
        ora $B0                 ; TextPalette
        ora #$2000
        sta $0000,x
Narrow_Lower:
        clc
        adc #$003C
        sta $0040,x
        bra Narrow_Next
Narrow_Mirrored:
        lda #$0004              ; glyph 5's tiles, the carry set
        adc #$009F
        ora $B0
        ora #$6000              ; flipped
        sta $0000,x
        clc
        adc #$003C
        sta $0040,x
        bra Narrow_Next
Narrow_Stretched:
        lda #$003A              ; glyph $3B's upper tile, the carry set
        adc #$009F
        ora $B0
        ora #$2000
        sta $0000,x
        sta $0040,x
Narrow_Next:
        inc $9F
Narrow_Done:
        sep #$20
        .a8
        plx
        jmp $C3AF
