; The system variables (system_vars.h): $00:A15B; the bank $80 copy is the
; same bytes. Every label starts a block of the body (system_vars.cpp).


.org $00A15B
        .a8
        .i16

  A15B: ldx #$1000
        stx $AA
        ldx #$1400
        stx $A8
        ldx #$F60C
        stx $53
        lda #$80
        sta $55
        ldx #$E286
        stx $58
        ldx #$E23B
        stx $56
        lda #$54
        sta $0199
        lda #$6B
        sta $019C
        ldx #$04FD
        stx $0C62
        ldx #$0580
        stx $0C6A
        lda #$84
        sta $9F
        ldx #$044C
        stx $A2
        ldx #$01FD
        stx $A4
        lda #$FF
        sta $7B
        ldx #$0000
        stx $CE
        stx $5A
        stz $5C
        stx $5D
        stz $5F
        stx $60
        stz $62
        stx $72
        stx $74
        stz $7A
        stx $76
        stx $78
        stx $7C
        stx $7E
        stx $80
        stx $82
        stx $84
        stz $86
        stx $87
        stx $89
        stx $8D
        stz $8F
        stx $90
        stx $92
        stz $94
        stz $95
        stx $98
        stz $CC
        stz $C8
        stz $C9
        rts
