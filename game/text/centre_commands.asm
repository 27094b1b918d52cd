; The centring commands of the string renderer (centre_commands.h):
; $00:C4A7 Text_CmdCenterLine and $00:C4EF Text_CmdCenterWord; the bank $80
; copies are the same bytes. Entered by the drawing loop's command dispatch
; with m = 0, x = 0 and X on the row argument. Every label starts a block of
; the body (centre_commands.cpp).

.org $00C4A7
        .a16
        .i16
Text_CmdCenterLine:
        sep #$20
        .a8
        lda #$00
        xba                     ; B = 0
        lda $0000,x             ; the row
        tay
        sty $00
        ldy #$0021              ; the counter: 33
        sty $02
        txy
CenterLine_Scan:
        lda $0001,y
        iny
        cmp #$FF
        beq CenterLine_Measured
CenterLine_NotEnd:
        cmp #$FB
        beq CenterLine_Measured
CenterLine_Pair:
        cmp #$EF
        bne CenterLine_Char
CenterLine_SkipPair:
        iny                     ; $EF and the byte after it count nothing
        bra CenterLine_Scan
CenterLine_Char:
        jsr $8C41               ; Text_GetCharClass
CenterLine_Classed:
        bne CenterLine_Narrow
CenterLine_Wide:
        dec $02
CenterLine_Narrow:
        dec $02
        bra CenterLine_Scan
CenterLine_Measured:
        lda $02
        lsr a
        sta $02                 ; the column
        rep #$20
        .a16
        lda $00
        asl a
        asl a
        asl a
        asl a
        asl a
        clc
        adc $02
        sta $9F                 ; TextCursor
        sep #$20
        .a8
        inx
        jmp $C3AF               ; Text_DrawLoop

Text_CmdCenterWord:
        .a16
        sep #$20
        .a8
        lda #$00
        xba
        lda $0000,x
        tay
        sty $00
        ldy #$0021
        sty $02
        txy
CenterWord_Scan:
        lda $0001,y
        iny
        cmp #$FF
        beq CenterWord_Measured
CenterWord_NotEnd:
        cmp #$FB
        beq CenterWord_Measured
CenterWord_NotBreak:
        cmp #$5F                ; a name's padding ends the word
        beq CenterWord_Measured
CenterWord_Char:
        jsr $8C41
CenterWord_Classed:
        bne CenterWord_Narrow
CenterWord_Wide:
        dec $02
CenterWord_Narrow:
        dec $02
        bra CenterWord_Scan
CenterWord_Measured:
        lda $02
        lsr a
        sta $02
        rep #$20
        .a16
        lda $00
        asl a
        asl a
        asl a
        asl a
        asl a
        clc
        adc $02
        sta $9F
        sep #$20
        .a8
        inx
        jmp $C3AF
