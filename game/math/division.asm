; Division and scaling (division.h): $00:96FD-$974A and $00:9980-$999E; the
; bank $80 copies are the same bytes. Every label starts a block of the body
; (division.cpp).

.org $0096FD
        .a16
        .i16
Math_Div16by8Long:
        jsr Math_Div16by8
Div16by8Long_Return:
        rtl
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
Math_Div16Long:
        jsr Math_Div16
Div16Long_Return:
        rtl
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
