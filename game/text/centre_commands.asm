; The centring commands of the string renderer: the row argument, then the
; text that follows measured (1 cell for a narrow glyph, 2 for a wide one,
; by Text_GetCharClass) and TextCursor = row x 32 + (33 - W) / 2, the
; counter 8-bit (a line wider than 33 cells wraps it).
;
; - Text_CmdCenterLine: up to $FF or $FB; $EF and the byte after it count
;   nothing.
; - Text_CmdCenterWord: up to $FF, $FB or the padding underscore $5F.
; DP $00 = row and DP $02 = column (words), Y on the stopping byte. Entered
; by the drawing loop's dispatch (a jump) with m = 0, x = 0, X on the row;
; left by a jump back to the loop at $C3AF with m = 1 and X past the row
; (text_loop_again, draw_loop_hand.h). The bank $00 rows inside the line
; scan are its resume points; the bank $80 copies are the same bytes.

.family TextCentreCommands "text centring commands"

.org $00C4A7
        .a16
        .i16
.routine Text_CmdCenterLine m0x0 fastrom call hand "the jump back to the drawing loop keeps the native depth (text_loop_again)"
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
.entry Text_CmdCenterLine_C4C4 m1x0     ; the $EF test
CenterLine_Pair:
        cmp #$EF
        bne CenterLine_Char
CenterLine_SkipPair:
        iny                     ; $EF and the byte after it count nothing
        bra CenterLine_Scan
.entry Text_CmdCenterLine_C4CB m1x0     ; the class
CenterLine_Char:
        jsr $8C41               ; Text_GetCharClass
.entry Text_CmdCenterLine_C4CE m1x0     ; after it
CenterLine_Classed:
        bne CenterLine_Narrow
CenterLine_Wide:
        dec $02
.entry Text_CmdCenterLine_C4D2 m1x0     ; the count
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

.routine Text_CmdCenterWord m0x0 fastrom call hand "the jump back to the drawing loop keeps the native depth (text_loop_again)"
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
