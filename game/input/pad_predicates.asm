; The menu pad predicates: is a button of a fixed set held this frame on a
; controller the menus listen to?
;
; Thirteen copies of one routine, each with its own mask K and one of three
; shared exit blocks. Held (Z clear) when SaveFlags bit 9 is clear and
; PadState1 & K is nonzero, or bit 10 is clear and PadState2 & K is
; nonzero; controller 1 is asked first. Entered by JSR (the long stub
; Input_IsAnyButtonHeldL at $80:B6BA by JSL) at either width; P comes back
; with only Z changed, X, Y, D and DB kept, and A holds the last word read:
; PadState1 when controller 1 answered held, else SaveFlags when controller
; 2 is ignored, else PadState2. Any-button's K is $FFF0: the identification
; bits $000F are no button.
; name, address, body, m/x, copies, kind

.family InputPadPredicates "menu pad predicates"

.org $80B6BA
        .a8
        .i16
.routine Input_IsAnyButtonHeldL m1x0 one call
Input_IsAnyButtonHeldL:
        jsr $B6BE               ; Input_IsAnyButtonHeld
AnyButtonHeldL_Return:
        rtl

.org $00B6BE
        .a8
        .i16
.routine Input_IsAnyButtonHeld m0x0|m1x0 fastrom call
Input_IsAnyButtonHeld:   ; any of the twelve buttons
        php
        rep #$20
        .a16
        lda $770742             ; SaveFlags
        bit #$0200              ; controller 1 ignored?
        bne IsAnyButtonHeld_Pad2Flags
IsAnyButtonHeld_Pad1:
        lda $72                 ; PadState1
        bit #$FFF0
        bne Exit1_True
IsAnyButtonHeld_Flags2:
        lda $770742
IsAnyButtonHeld_Pad2Flags:
        bit #$0400              ; controller 2 ignored?
        bne Exit1_False
IsAnyButtonHeld_Pad2:
        lda $74                 ; PadState2
        bit #$FFF0
        bne Exit1_True
IsAnyButtonHeld_NotHeld:
        bra Exit1_False
.routine Input_IsNonUDLButtonHeld m1x0 fastrom call
Input_IsNonUDLButtonHeld:   ; all but Up, Down, Left
        php
        rep #$20
        .a16
        lda $770742             ; SaveFlags
        bit #$0200              ; controller 1 ignored?
        bne IsNonUDLButtonHeld_Pad2Flags
IsNonUDLButtonHeld_Pad1:
        lda $72                 ; PadState1
        bit #$F1F0
        bne Exit1_True
IsNonUDLButtonHeld_Flags2:
        lda $770742
IsNonUDLButtonHeld_Pad2Flags:
        bit #$0400              ; controller 2 ignored?
        bne Exit1_False
IsNonUDLButtonHeld_Pad2:
        lda $74                 ; PadState2
        bit #$F1F0
        bne Exit1_True
IsNonUDLButtonHeld_NotHeld:
        bra Exit1_False
.routine Input_IsConfirmHeld m1x0 fastrom call
Input_IsConfirmHeld:   ; B, Start, A
        php
        rep #$20
        .a16
        lda $770742             ; SaveFlags
        bit #$0200              ; controller 1 ignored?
        bne IsConfirmHeld_Pad2Flags
IsConfirmHeld_Pad1:
        lda $72                 ; PadState1
        bit #$9080
        bne Exit1_True
IsConfirmHeld_Flags2:
        lda $770742
IsConfirmHeld_Pad2Flags:
        bit #$0400              ; controller 2 ignored?
        bne Exit1_False
IsConfirmHeld_Pad2:
        lda $74                 ; PadState2
        bit #$9080
        bne Exit1_True
IsConfirmHeld_NotHeld:
        bra Exit1_False
Exit1_False:
        plp
        sep #$02                ; Z set: not held
        rts
Exit1_True:
        plp
        rep #$02                ; Z clear: held
        rts
.routine Input_IsCancelHeld m0x0|m1x0 fastrom call
Input_IsCancelHeld:   ; Y, X
        php
        rep #$20
        .a16
        lda $770742             ; SaveFlags
        bit #$0200              ; controller 1 ignored?
        bne IsCancelHeld_Pad2Flags
IsCancelHeld_Pad1:
        lda $72                 ; PadState1
        bit #$4040
        bne Exit1_True
IsCancelHeld_Flags2:
        lda $770742
IsCancelHeld_Pad2Flags:
        bit #$0400              ; controller 2 ignored?
        bne Exit1_False
IsCancelHeld_Pad2:
        lda $74                 ; PadState2
        bit #$4040
        bne Exit1_True
IsCancelHeld_NotHeld:
        bra Exit1_False
.routine Input_IsUpHeld m1x0 fastrom call
Input_IsUpHeld:   ; Up
        php
        rep #$20
        .a16
        lda $770742             ; SaveFlags
        bit #$0200              ; controller 1 ignored?
        bne IsUpHeld_Pad2Flags
IsUpHeld_Pad1:
        lda $72                 ; PadState1
        bit #$0800
        bne Exit1_True
IsUpHeld_Flags2:
        lda $770742
IsUpHeld_Pad2Flags:
        bit #$0400              ; controller 2 ignored?
        bne Exit1_False
IsUpHeld_Pad2:
        lda $74                 ; PadState2
        bit #$0800
        bne Exit1_True
IsUpHeld_NotHeld:
        bra Exit1_False
.routine Input_IsDownOrSelectHeld m1x0 fastrom call
Input_IsDownOrSelectHeld:   ; Select, Down
        php
        rep #$20
        .a16
        lda $770742             ; SaveFlags
        bit #$0200              ; controller 1 ignored?
        bne IsDownOrSelectHeld_Pad2Flags
IsDownOrSelectHeld_Pad1:
        lda $72                 ; PadState1
        bit #$2400
        bne Exit1_True
IsDownOrSelectHeld_Flags2:
        lda $770742
IsDownOrSelectHeld_Pad2Flags:
        bit #$0400              ; controller 2 ignored?
        bne Exit1_False
IsDownOrSelectHeld_Pad2:
        lda $74                 ; PadState2
        bit #$2400
        bne Exit1_True
IsDownOrSelectHeld_NotHeld:
        bra Exit1_False
.routine Input_IsLeftHeld m1x0 fastrom call
Input_IsLeftHeld:   ; Left
        php
        rep #$20
        .a16
        lda $770742             ; SaveFlags
        bit #$0200              ; controller 1 ignored?
        bne IsLeftHeld_Pad2Flags
IsLeftHeld_Pad1:
        lda $72                 ; PadState1
        bit #$0200
        bne Exit2_True
IsLeftHeld_Flags2:
        lda $770742
IsLeftHeld_Pad2Flags:
        bit #$0400              ; controller 2 ignored?
        bne Exit2_False
IsLeftHeld_Pad2:
        lda $74                 ; PadState2
        bit #$0200
        bne Exit2_True
IsLeftHeld_NotHeld:
        bra Exit2_False
.routine Input_IsRightHeld m1x0 fastrom call
Input_IsRightHeld:   ; Right
        php
        rep #$20
        .a16
        lda $770742             ; SaveFlags
        bit #$0200              ; controller 1 ignored?
        bne IsRightHeld_Pad2Flags
IsRightHeld_Pad1:
        lda $72                 ; PadState1
        bit #$0100
        bne Exit2_True
IsRightHeld_Flags2:
        lda $770742
IsRightHeld_Pad2Flags:
        bit #$0400              ; controller 2 ignored?
        bne Exit2_False
IsRightHeld_Pad2:
        lda $74                 ; PadState2
        bit #$0100
        bne Exit2_True
IsRightHeld_NotHeld:
        bra Exit2_False
.routine Input_IsUpHeld2 m1x0 fastrom call
Input_IsUpHeld2:   ; Up
        php
        rep #$20
        .a16
        lda $770742             ; SaveFlags
        bit #$0200              ; controller 1 ignored?
        bne IsUpHeld2_Pad2Flags
IsUpHeld2_Pad1:
        lda $72                 ; PadState1
        bit #$0800
        bne Exit2_True
IsUpHeld2_Flags2:
        lda $770742
IsUpHeld2_Pad2Flags:
        bit #$0400              ; controller 2 ignored?
        bne Exit2_False
IsUpHeld2_Pad2:
        lda $74                 ; PadState2
        bit #$0800
        bne Exit2_True
IsUpHeld2_NotHeld:
        bra Exit2_False
Exit2_False:
        plp
        sep #$02                ; Z set: not held
        rts
Exit2_True:
        plp
        rep #$02                ; Z clear: held
        rts
.routine Input_IsDownHeld m1x0 fastrom call
Input_IsDownHeld:   ; Down
        php
        rep #$20
        .a16
        lda $770742             ; SaveFlags
        bit #$0200              ; controller 1 ignored?
        bne IsDownHeld_Pad2Flags
IsDownHeld_Pad1:
        lda $72                 ; PadState1
        bit #$0400
        bne Exit2_True
IsDownHeld_Flags2:
        lda $770742
IsDownHeld_Pad2Flags:
        bit #$0400              ; controller 2 ignored?
        bne Exit2_False
IsDownHeld_Pad2:
        lda $74                 ; PadState2
        bit #$0400
        bne Exit2_True
IsDownHeld_NotHeld:
        bra Exit2_False

.org $00B8AF
        .a8
        .i16
.routine Input_IsStartOrAHeld m1x0 fastrom call
Input_IsStartOrAHeld:   ; Start, A
        php
        rep #$20
        .a16
        lda $770742             ; SaveFlags
        bit #$0200              ; controller 1 ignored?
        bne IsStartOrAHeld_Pad2Flags
IsStartOrAHeld_Pad1:
        lda $72                 ; PadState1
        bit #$1080
        bne Exit3_True
IsStartOrAHeld_Flags2:
        lda $770742
IsStartOrAHeld_Pad2Flags:
        bit #$0400              ; controller 2 ignored?
        bne Exit3_False
IsStartOrAHeld_Pad2:
        lda $74                 ; PadState2
        bit #$1080
        bne Exit3_True
IsStartOrAHeld_NotHeld:
        bra Exit3_False
Exit3_False:
        plp
        sep #$02                ; Z set: not held
        rts
Exit3_True:
        plp
        rep #$02                ; Z clear: held
        rts
.routine Input_IsSelectHeld m1x0 fastrom call
Input_IsSelectHeld:   ; Select
        php
        rep #$20
        .a16
        lda $770742             ; SaveFlags
        bit #$0200              ; controller 1 ignored?
        bne IsSelectHeld_Pad2Flags
IsSelectHeld_Pad1:
        lda $72                 ; PadState1
        bit #$2000
        bne Exit3_True
IsSelectHeld_Flags2:
        lda $770742
IsSelectHeld_Pad2Flags:
        bit #$0400              ; controller 2 ignored?
        bne Exit3_False
IsSelectHeld_Pad2:
        lda $74                 ; PadState2
        bit #$2000
        bne Exit3_True
IsSelectHeld_NotHeld:
        bra Exit3_False
.routine Input_IsStartHeld m1x0 fastrom call
Input_IsStartHeld:   ; Start
        php
        rep #$20
        .a16
        lda $770742             ; SaveFlags
        bit #$0200              ; controller 1 ignored?
        bne IsStartHeld_Pad2Flags
IsStartHeld_Pad1:
        lda $72                 ; PadState1
        bit #$1000
        bne Exit3_True
IsStartHeld_Flags2:
        lda $770742
IsStartHeld_Pad2Flags:
        bit #$0400              ; controller 2 ignored?
        bne Exit3_False
IsStartHeld_Pad2:
        lda $74                 ; PadState2
        bit #$1000
        bne Exit3_True
IsStartHeld_NotHeld:
        bra Exit3_False
