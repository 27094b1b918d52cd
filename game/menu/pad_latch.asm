; The menus' pad latch: Input_ReadPads.
;
; Once a frame, early in the vertical blank (as a rule right after
; WaitVBlank), the menus send the sprite shadow to OAM (Oam_Upload) and copy
; the two words of the pads' automatic read, JOY1 and JOY2, through X into
; PadState1 and PadState2 as they stand: no history, no edges, no mask, the
; pad-ignore bits of SaveFlags not consulted. m = 1, x = 0 (the words pass
; through X); on return X holds the JOY2 word and N and Z describe it, C, V,
; I and D are the caller's, A is what Oam_Upload leaves ($0402), Y, DB and D
; are unchanged. Input_ReadPadsL ($80:D1D7) is the JSL stub of the bank $80
; copy.
; name, address, body, m/x, copies, kind

.family MenuPadLatch "menu pad latch"

.org $00D1D7
        .a8
        .i16
.routine Input_ReadPadsL m1x0 one call $80D1D7
Input_ReadPadsL:
        jsr $D1DB               ; Input_ReadPads of this bank
Input_ReadPadsL_D1DA:
        rtl
.routine Input_ReadPads m1x0 fastrom call
Input_ReadPads:
        jsr $9318               ; Oam_Upload
Input_ReadPads_D1DE:
        ldx $4218               ; JOY1
        stx $72                 ; PadState1
        ldx $421A               ; JOY2
        stx $74                 ; PadState2
        rts
