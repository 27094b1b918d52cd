; The string renderer: control-coded strings drawn into TilemapBuffer.
;
; Everything the text engine draws revolves around the drawing loop. A
; string is a run of bytes in DB from X: a byte below $EE is a character,
; drawn at TextCursor as a glyph two tile rows high (CharClassTable: bit 7
; set one cell wide, else two) in the attributes of TextPalette; $60 is
; drawn as $5F, $8C-$ED as $3F. A byte $EE-$FF is a command: its handler is
; the word of TextCmdTable at $C3CB + ($FF - b) x 2, entered by a jump with
; m = 0, x = 0 and X on its operands; every handler jumps back to the loop
; head $C3AF, and the End command ($FF) returns from DrawText.
;
; - DrawText (JSR; m either, x = 0; X = the string, DB $00 or $80): pushes
;   Y and A's low byte, runs the loop; returns (through Text_CmdEnd) with m
;   = 1, A's low byte and Y as on entry, A's high byte $C4, X past the end
;   byte.
; - Text_CmdCallString (operand: a sub-string's address): draws it by a
;   nested DrawText and goes on behind the operand; the sub-string's cursor
;   and palette stay in force.
; - The wide glyph g: 2g, 2g + 1 over 2g + $50, 2g + $51; the narrow glyph
;   n: n + $9F over n + $DB ($64: glyph 5 flipped, $65: $DA twice); the
;   words ORed with TextPalette and $2000, stored at DB:$0200 + 2 x
;   TextCursor (16-bit, nothing clipped) and the row below.
;
; The bank $00 rows inside the loop ($C3B1-$C40D, and $C570-$C5B4 in the
; narrow-glyph path) are where it resumes natively after a yield; they
; serve bank $80 too, through the dispatch table's FastROM mirror rule
; (which is also why $80:C3AF has no row of its own). The handlers of
; the other text families go back to the loop through text_loop_again
; (draw_loop_hand.h), so a string's characters and commands add no native
; level: the native depth follows the strings' nesting, and a DrawText
; nested deeper than kTextNativeNesting native levels runs in the
; interpreter.
;
; The bytes: $00:C3AB DrawText and the loop, with its character and
; wide-glyph paths, the loop's narrow-glyph path $00:C55B-$C5B9 (listed
; next, as the same body), the End command $00:C440 Text_CmdEnd and the
; sub-string command $00:C534 Text_CmdCallString; the bank $80 copies are
; the same bytes. TextCmdTable ($C3CB-$C3EC) lies between the first two
; stretches and CharClassTable ($C6F8) behind them: the ROM's data, read
; through DB.

.family TextDrawLoop "text drawing loop"

.org $00C3AB
        .a16
        .i16
.routine DrawText m0x0|m1x0 fastrom call hand "the loop waits for the command handler it enters (its jump back adds no native level); a DrawText nested deeper than kTextNativeNesting runs in the interpreter"
DrawText:
        sep #$20
        .a8
        phy
        pha                     ; the frame Text_CmdEnd pulls
.entry Text_DrawLoop m0x0|m1x0          ; the loop head
Text_DrawLoop:
        sep #$20
.entry Text_DrawLoop_C3B1 m1x0          ; the fetch
DrawLoop_Fetch:
        lda $0000,x             ; the next byte
        inx
        cmp #$EE
        bcc DrawLoop_Char
.entry Text_DrawLoop_C3B9 m1x0          ; a command
DrawLoop_Command:
        rep #$20
        .a16
        and #$00FF
        eor #$00FF              ; ($FF - b) x 2
        asl a
        tay
        lda $C3CB,y             ; TextCmdTable
        sta $5D                 ; JumpVector
.entry Text_DrawLoop_C3C8 m0x0          ; the handler jump
DrawLoop_Jump:
        jmp ($005D)             ; the command's handler

.org $00C3ED
        .a8
        .i16
.entry Text_DrawLoop_C3ED m1x0          ; a character
DrawLoop_Char:
        sep #$20
        cmp #$60
        bne DrawLoop_Range
DrawLoop_Space:
        lda #$5F                ; $60 drawn as $5F
        bra DrawLoop_Class
.entry Text_DrawLoop_C3F7 m1x0          ; the range test
DrawLoop_Range:
        cmp #$8C
.entry Text_DrawLoop_C3F9 m1x0          ; its branch
DrawLoop_RangeTest:
        bcs DrawLoop_Unknown
.entry Text_DrawLoop_C3FB m1x0          ; the class lookup
DrawLoop_Class:
        rep #$20
        .a16
        and #$00FF
        tay
        sep #$20
        .a8
.entry Text_DrawLoop_C403 m1x0          ; the class read
DrawLoop_ClassRead:
        lda $C6F8,y             ; CharClassTable
.entry Text_DrawLoop_C406 m1x0          ; narrow or wide
DrawLoop_Width:
        bit #$80
        beq DrawLoop_Wide
.entry Text_DrawLoop_C40A m1x0          ; to the narrow path
DrawLoop_ToNarrow:
        jmp $C55B               ; the narrow-glyph path
.entry Text_DrawLoop_C40D m1x0          ; the wide path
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
.entry Text_CmdSetPalette_C570 m0x0     ; not glyph $64
Narrow_Not64:
        cmp #$0065
        beq Narrow_Stretched
.entry Text_CmdSetPalette_C575 m0x0     ; neither $64 nor $65
Narrow_Plain:
        clc
        adc #$009F
        ora $B0                 ; TextPalette
        ora #$2000
        sta $0000,x
.entry Text_CmdSetPalette_C581 m0x0     ; the lower tile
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
.entry Text_CmdSetPalette_C5B2 m0x0     ; the cursor step
Narrow_Next:
        inc $9F
.entry Text_CmdSetPalette_C5B4 m0x0     ; back to the loop
Narrow_Done:
        sep #$20
        .a8
        plx
        jmp $C3AF

.org $00C440
        .a16
        .i16
.routine Text_CmdEnd m0x0 fastrom call
Text_CmdEnd:
        sep #$20
        .a8
        pla
        ply
        rts

.org $00C534
        .a16
        .i16
.routine Text_CmdCallString m0x0 fastrom call hand "the jump back to the drawing loop keeps the native depth (text_loop_again)"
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
