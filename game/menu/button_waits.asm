; The button waits (button_waits.h): $00:C1F5 Input_WaitAnyButton with its
; long stub at $80:C1F1, and $00:C23B Input_WaitAllReleased; the bank $80
; copies are the same bytes. Entered with m = 1, x = 0. Every label starts a
; block of a body (button_waits.cpp).

.org $00C1F1
        .a8
        .i16
Input_WaitAnyButtonL:
        jsr $C1F5               ; Input_WaitAnyButton of this bank
Input_WaitAnyButtonL_C1F4:
        rtl
Input_WaitAnyButton:
        php
        rep #$20
        pha
AnyButton_FirstPass:
        sep #$20
        jsr $FAC9               ; WaitVBlank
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

Input_WaitAllReleased:
        php
        rep #$20
        pha
Released_Pass:
        sep #$20
        jsr $FAC9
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
