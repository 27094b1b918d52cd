; The button waits: Input_WaitAnyButton and Input_WaitAllReleased.
;
; Two frame loops that hold a screen until the player acts. Each pass takes
; one frame: WaitVBlank (sound queue, cursor), Input_ReadPads (the sprite
; table to OAM, both pads latched), Menu_AnimateSprites. A pad word counts
; as a button down when it is not zero (all 16 bits; the pad-ignore bits of
; SaveFlags are not consulted).
; - Input_WaitAnyButton returns once a button is down at two latches in a
; row (either pad, either button at each); a miss at the second latch
; starts again from the first. Before it returns it parks sprites 30-35
; (high-table byte $0C07's high nibble 5, $0C08 = $55; the low nibble of
; $0C07 kept). Input_WaitAnyButtonL ($80:C1F1) is its JSL stub.
; - Input_WaitAllReleased returns at the first latch with both words zero,
; after one pass at least.
; Neither has a time-out. Both keep A (both bytes) and P; X is the JOY2 word
; of the last latch, Y what Menu_AnimateSprites leaves. m = 1, x = 0.
; name, address, body, m/x, copies, kind

.family MenuButtonWaits "button waits"

.org $00C1F1
        .a8
        .i16
.routine Input_WaitAnyButtonL m1x0 one call $80C1F1
Input_WaitAnyButtonL:
        jsr $C1F5               ; Input_WaitAnyButton of this bank
.entry Input_WaitAnyButtonL_C1F4        ; after the JSR
Input_WaitAnyButtonL_C1F4:
        rtl
.routine Input_WaitAnyButton m1x0 fastrom call
Input_WaitAnyButton:
        php
        rep #$20
        pha
AnyButton_FirstPass:
        sep #$20
        jsr $FAC9               ; WaitVBlank
.entry Input_WaitAnyButton_C1FE         ; first pass, after the wait
Input_WaitAnyButton_C1FE:
        jsr $D1DB               ; Input_ReadPads
AnyButton_C201:
        jsl $839A1E             ; Menu_AnimateSprites
AnyButton_FirstTest:
        rep #$20
        lda $72                 ; PadState1
        bne AnyButton_SecondPass
AnyButton_C20B:
        lda $74                 ; PadState2
        beq AnyButton_FirstPass
AnyButton_SecondPass:
        sep #$20
        jsr $FAC9
.entry Input_WaitAnyButton_C214         ; second pass, after the wait
Input_WaitAnyButton_C214:
        jsr $D1DB
AnyButton_C217:
        jsl $839A1E
AnyButton_SecondTest:
        rep #$20
        lda $72
        bne AnyButton_Found
AnyButton_C221:
        lda $74
        beq AnyButton_FirstPass ; a miss starts the count again
AnyButton_Found:
        sep #$20
        lda #$55                ; sprites 30-35 off screen, small
        sta $0C08
        lda $0C07
        and #$0F
        ora #$50
        sta $0C07
        rep #$20
        pla
        plp
        rts

.routine Input_WaitAllReleased m1x0 fastrom call
Input_WaitAllReleased:
        php
        rep #$20
        pha
Released_Pass:
        sep #$20
        jsr $FAC9
.entry Input_WaitAllReleased_C244       ; after the wait
Input_WaitAllReleased_C244:
        jsr $D1DB
Released_C247:
        jsl $839A1E
Released_Test:
        rep #$20
        lda $72
        bne Released_Pass
Released_C251:
        lda $74
        bne Released_Pass
Released_Return:
        pla
        plp
        rts
