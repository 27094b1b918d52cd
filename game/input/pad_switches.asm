; The controller switches (pad_switches.h): $03:952E Input_DisablePad1,
; $03:9543 Input_DisablePad2 and $03:9558 Input_EnableBothPads, back to
; back; the bank $83 copy is the same bytes. Entered with m = 1, x = 0 (the
; bank $83 copies of the first two also with m = 0). Every label starts a
; block of the body (pad_switches.cpp).

.org $03952E
        .a8
        .i16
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
