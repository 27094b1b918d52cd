; Division and scaling: the game's integer division (hardware and software)
; and the lap markers' velocity scaling.
;
; - Math_Div16by8: X (16-bit) / low byte of A on the CPU's divider; A =
; quotient, X = remainder; returns with m = 0 whatever it was. Divisor 0
; gives A = $FFFF and X = the dividend, as the divider does.
; - Math_Div16: X / A, both 16-bit unsigned, restoring shift-and-subtract in
; DP $00-$09; A = quotient, DP $00 = remainder. Divisor 0 gives $FFFF.
; - Math_ScaleClampVelocity: A = floor(A / 8), signed, limited to -40..+40.
;
; Each exists in bank $00 and as its FastROM copy in bank $80; the two
; divisions also have a long-call stub in bank $80 only.
; name, address, body, m/x, copies, kind

.family MathDivision "division and scaling"

.org $0096FD
        .a16
        .i16
.routine Math_Div16by8Long m0x0 one call $8096FD
Math_Div16by8Long:
        jsr Math_Div16by8
Div16by8Long_Return:
        rtl
.routine Math_Div16by8 m0x0|m1x0 fastrom call
Math_Div16by8:                  ; entered with m = 0 or 1, x = 0
        sep #$20
        stx $4204               ; WRDIVL
        sta $4206               ; WRDIVB
        bit $01                 ; the divider's 16 cycles
        nop
        nop
        nop
        nop
        nop
        rep #$20
        lda $4214               ; RDDIVL
        ldx $4216               ; RDMPYL
        rts
.routine Math_Div16Long m0x0 one call $809719
Math_Div16Long:
        jsr Math_Div16
Div16Long_Return:
        rtl
.routine Math_Div16 m0x0 fastrom call
Math_Div16:
        stz $04
        lsr a
        ror $04
        sta $06
        stx $00
        stz $02
        stz $08
        ldy #$0010
Div16_Iter:
        asl $08
        sec
        lda $00
        sbc $04
        tax
        lda $02
        sbc $06
        bcc Div16_Next
Div16_Fits:
        stx $00
        sta $02
        inc $08
Div16_Next:
        lsr $06
        ror $04
        dey
        bne Div16_Iter
Div16_Done:
        lda $08
        rts

.org $009980
        .a16
        .i16
.routine Math_ScaleClampVelocity m0x0 fastrom call
Math_ScaleClampVelocity:
        lsr a
        lsr a
        lsr a
        bit #$1000
        beq Scale_Positive
Scale_Negative:
        ora #$E000
        cmp #$FFD8
        bcc Scale_Low
Scale_InRangeLow:
        rts
Scale_Positive:
        cmp #$0028
        bcs Scale_High
Scale_InRangeHigh:
        rts
Scale_High:
        lda #$0028
        rts
Scale_Low:
        lda #$FFD8
        rts
