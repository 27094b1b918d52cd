; The controller switches: which pads the menu button predicates
; (pad_predicates.h) hear. Two bits of SaveFlags decide: bit 9 set, pad 1
; ignored; bit 10 set, pad 2 ignored.
;
; | routine | SaveFlags bits 10, 9 | the predicates hear |
; | Input_DisablePad1 | 0, 1 | pad 2 only |
; | Input_DisablePad2 | 1, 0 | pad 1 only |
; | Input_EnableBothPads | 0, 0 | both |
;
; Each clears both bits and sets its own, so the latest call decides; the
; other fourteen bits of the word are written back unchanged. A (all 16
; bits, also the hidden high byte while m = 1), X, Y, P (flags and widths),
; DB and D come back as they went in. Entered by JSL, ending in RTL.
;
; The game calls the bank $83 copies (the two disabling ones also with
; m = 0); the bank $03 copies of the two disabling routines are the same
; bytes, reached only through the table. Both banks' rows carry m = 0 as
; well: the table serves a bank $03 address through its bank $83 row
; anyway. Input_EnableBothPads has only its bank $83 row.
; name, address, body, m/x, copies, kind

.family InputPadSwitches "controller switches"

.org $03952E
        .a8
        .i16
.routine Input_DisablePad1 m1x0|m0x0 fastrom call
Input_DisablePad1:
        php
        rep #$20
        .a16
        pha
        lda $770742             ; SaveFlags
        and #$F9FF
        ora #$0200              ; controller 1 ignored
        sta $770742
        pla
        plp
        .a8
        rtl
.routine Input_DisablePad2 m1x0|m0x0 fastrom call
Input_DisablePad2:
        php
        rep #$20
        .a16
        pha
        lda $770742             ; SaveFlags
        and #$F9FF
        ora #$0400              ; controller 2 ignored
        sta $770742
        pla
        plp
        .a8
        rtl
.routine Input_EnableBothPads m1x0 one call $839558
Input_EnableBothPads:
        php
        rep #$20
        .a16
        pha
        lda $770742             ; SaveFlags
        and #$F9FF
        ora #$0000              ; both heard
        sta $770742
        pla
        plp
        .a8
        rtl
