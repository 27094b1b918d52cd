; The menu pad predicates (pad_predicates.h): thirteen copies of one
; 37-byte routine, each testing its own button mask on the listened-to
; controllers, with three shared exit blocks; the bank $80 copies are the
; same bytes, and $80:B6BA holds the long stub of Input_IsAnyButtonHeld.
; Every label starts a block of the bodies (pad_predicates.cpp).

.org $80B6BA
        .a8
        .i16
Input_IsAnyButtonHeldL:
        jsr $B6BE               ; Input_IsAnyButtonHeld
AnyButtonHeldL_Return:
        rtl

.org $00B6BE
        .a8
        .i16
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
