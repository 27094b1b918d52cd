; The menus' pad latch (pad_latch.h): $00:D1DB Input_ReadPads and its long
; stub at $80:D1D7; the bank $80 copy is the same bytes. Entered with m = 1,
; x = 0. Every label starts a block of a body (pad_latch.cpp).

.org $00D1D7
        .a8
        .i16
Input_ReadPadsL:
        jsr $D1DB               ; Input_ReadPads of this bank
Input_ReadPadsL_D1DA:
        rtl
Input_ReadPads:
        jsr $9318               ; Oam_Upload
Input_ReadPads_D1DE:
        ldx $4218               ; JOY1
        stx $72                 ; PadState1
        ldx $421A               ; JOY2
        stx $74                 ; PadState2
        rts
