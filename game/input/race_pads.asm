; The race's pad mapping: the pad bytes the race NMI handler latched
; (RacePadBytes) into the riders' action slots (RiderControlBlock: slot n
; of rider 1 at $0311 + 4n, of rider 2 at $0313 + 4n, low bytes alone).
;
; Input_MapJoypads ($82:AA6E; the long stub Input_MapJoypadsLong, which the
; race loop calls once a pass; entered m = 0 or 1, x = 0 or 1: its first
; instruction sets both to 8 bits and it returns so). Slots 2-9 take A, X,
; Y, L, R, B, Select and Start (1 held, 0 not); slot 0 is 0 for Up, 2 for
; Down, 1 for neither, slot 1 the same for Left and Right. A rider whose
; PadMaskPair low byte is set reads neutral (slots 2-9 0, slot 1 1, slot 0
; kept). Pad 2 is mapped while RaceDemoReplay is set; otherwise rider 2 reads
; neutral while its mask is set or the computer rival drives it
; (RaceFrameFlags' low byte). DP $00 notes a button seen; a call that mapped
; pad 2 and saw none counts PadIdleFrames. While FxMirror's low byte is set
; left and right, L and R, and A and Y are exchanged for both riders.

.family InputRacePads "race pad mapping"

.org $82AA6A
        .a8
        .i8
.routine Input_MapJoypadsLong m0x0|m1x0|m1x1 one call
Input_MapJoypadsLong:
        jsr $AA6E               ; Input_MapJoypads
PadsLong_Return:
        rtl

.routine Input_MapJoypads m0x0|m1x0|m1x1 one call
Input_MapJoypads:
        sep #$30
        .a8
        .i8
        stz $00                 ; no button seen yet
        ldy #$01                ; the value for held
        lda $12D5               ; PadMaskPair, rider 1
        bne Pads1_Clear
Pads1_Free:
        bra Pads1_Map
Pads1_Clear:
        lda #$00
        sta $0325
        sta $0329
        sta $0319
        sta $032D
        sta $0321
        sta $031D
        sta $0331
        sta $0335
        lda #$01
        sta $0315               ; no direction
        jmp Pads2_Choice
Pads1_Map:
        lda $030D               ; A, X, L, R
Pad1_A:
        bit #$80
        beq Pad1_AUp
Pad1_AHeld:
        sty $0319
        sty $00                 ; a button seen
        bra Pad1_ADone
Pad1_AUp:
        stz $0319
Pad1_ADone:
Pad1_X:
        bit #$40
        beq Pad1_XUp
Pad1_XHeld:
        sty $031D
        sty $00                 ; a button seen
        bra Pad1_XDone
Pad1_XUp:
        stz $031D
Pad1_XDone:
Pad1_L:
        bit #$20
        beq Pad1_LUp
Pad1_LHeld:
        sty $0325
        sty $00                 ; a button seen
        bra Pad1_LDone
Pad1_LUp:
        stz $0325
Pad1_LDone:
Pad1_R:
        bit #$10
        beq Pad1_RUp
Pad1_RHeld:
        sty $0329
        sty $00                 ; a button seen
        bra Pad1_RDone
Pad1_RUp:
        stz $0329
Pad1_RDone:
        lda $030F               ; B, Y, Select, Start, the pad
Pad1_B:
        bit #$80
        beq Pad1_BUp
Pad1_BHeld:
        sty $032D
        sty $00                 ; a button seen
        bra Pad1_BDone
Pad1_BUp:
        stz $032D
Pad1_BDone:
Pad1_Y:
        bit #$40
        beq Pad1_YUp
Pad1_YHeld:
        sty $0321
        sty $00                 ; a button seen
        bra Pad1_YDone
Pad1_YUp:
        stz $0321
Pad1_YDone:
Pad1_Select:
        bit #$20
        beq Pad1_SelectUp
Pad1_SelectHeld:
        sty $0331
        sty $00                 ; a button seen
        bra Pad1_SelectDone
Pad1_SelectUp:
        stz $0331
Pad1_SelectDone:
Pad1_Start:
        bit #$10
        beq Pad1_StartUp
Pad1_StartHeld:
        sty $0335
        sty $00                 ; a button seen
        bra Pad1_StartDone
Pad1_StartUp:
        stz $0335
Pad1_StartDone:
Pad1_Vert:
        lda $030F
        bit #$08
        beq Pad1_VertSecond
Pad1_VertFirst:
        stz $0311
        sty $00
        bra Pad1_VertDone
Pad1_VertSecond:
        bit #$04
        beq Pad1_VertNone
Pad1_VertSecondHeld:
        ldx #$02
        stx $0311
        sty $00
        bra Pad1_VertDone
Pad1_VertNone:
        sty $0311
Pad1_VertDone:
Pad1_Horz:
        lda $030F
        bit #$02
        beq Pad1_HorzSecond
Pad1_HorzFirst:
        stz $0315
        sty $00
        bra Pad1_HorzDone
Pad1_HorzSecond:
        bit #$01
        beq Pad1_HorzNone
Pad1_HorzSecondHeld:
        ldx #$02
        stx $0315
        sty $00
        bra Pad1_HorzDone
Pad1_HorzGap:
.filler 6 "the bytes up to pad 1 neither way are not described"
        nop
        nop
        nop
        nop
        nop
        nop
Pad1_HorzNone:
        sty $0315
Pad1_HorzDone:
Pads2_Choice:
        lda $7E212C             ; RaceDemoReplay
        bne Pads2_Map
Pads2_NoReplay:
        lda $12D7               ; PadMaskPair, rider 2
        bne Pads2_Clear
Pads2_Free:
        lda $0C67               ; RaceFrameFlags: the rival drives rider 2
        bne Pads2_Clear
Pads2_Own:
        jmp Pads2_Map
Pads2_Clear:
        lda #$00
        sta $0327
        sta $032B
        sta $031B
        sta $032F
        sta $0323
        sta $031F
        sta $0333
        sta $0337
        lda #$01
        sta $0317               ; no direction
        jmp Pads_MirrorTest
Pads2_Map:
        ldy #$01                ; the value for held
        lda $030E               ; A, X, L, R
Pad2_A:
        bit #$80
        beq Pad2_AUp
Pad2_AHeld:
        sty $031B
        sty $00                 ; a button seen
        bra Pad2_ADone
Pad2_AUp:
        stz $031B
Pad2_ADone:
Pad2_X:
        bit #$40
        beq Pad2_XUp
Pad2_XHeld:
        sty $031F
        sty $00                 ; a button seen
        bra Pad2_XDone
Pad2_XUp:
        stz $031F
Pad2_XDone:
Pad2_L:
        bit #$20
        beq Pad2_LUp
Pad2_LHeld:
        sty $0327
        sty $00                 ; a button seen
        bra Pad2_LDone
Pad2_LUp:
        stz $0327
Pad2_LDone:
Pad2_R:
        bit #$10
        beq Pad2_RUp
Pad2_RHeld:
        sty $032B
        sty $00                 ; a button seen
        bra Pad2_RDone
Pad2_RUp:
        stz $032B
Pad2_RDone:
        lda $0310               ; B, Y, Select, Start, the pad
Pad2_B:
        bit #$80
        beq Pad2_BUp
Pad2_BHeld:
        sty $032F
        sty $00                 ; a button seen
        bra Pad2_BDone
Pad2_BUp:
        stz $032F
Pad2_BDone:
Pad2_Y:
        bit #$40
        beq Pad2_YUp
Pad2_YHeld:
        sty $0323
        sty $00                 ; a button seen
        bra Pad2_YDone
Pad2_YUp:
        stz $0323
Pad2_YDone:
Pad2_Select:
        bit #$20
        beq Pad2_SelectUp
Pad2_SelectHeld:
        sty $0333
        sty $00                 ; a button seen
        bra Pad2_SelectDone
Pad2_SelectUp:
        stz $0333
Pad2_SelectDone:
Pad2_Start:
        bit #$10
        beq Pad2_StartUp
Pad2_StartHeld:
        sty $0337
        sty $00                 ; a button seen
        bra Pad2_StartDone
Pad2_StartUp:
        stz $0337
Pad2_StartDone:
Pad2_Vert:
        lda $0310
        bit #$08
        beq Pad2_VertSecond
Pad2_VertFirst:
        stz $0313
        sty $00
        bra Pad2_VertDone
Pad2_VertSecond:
        bit #$04
        beq Pad2_VertNone
Pad2_VertSecondHeld:
        ldx #$02
        stx $0313
        sty $00
        bra Pad2_VertDone
Pad2_VertNone:
        sty $0313
Pad2_VertDone:
Pad2_Horz:
        lda $0310
        bit #$02
        beq Pad2_HorzSecond
Pad2_HorzFirst:
        stz $0317
        sty $00
        bra Pad2_HorzDone
Pad2_HorzSecond:
        bit #$01
        beq Pad2_HorzNone
Pad2_HorzSecondHeld:
        ldx #$02
        stx $0317
        sty $00
        bra Pad2_HorzDone
Pad2_HorzGap:
.filler 10 "the bytes up to pad 2 neither way are not described"
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
Pad2_HorzNone:
        sty $0317
Pad2_HorzDone:
Pads_Idle:
        lda $00
        bne Pads_MirrorTest
Pads_Count:
        rep #$20
        inc $04EF               ; PadIdleFrames
        sep #$20
Pads_MirrorTest:
        lda $132B               ; FxMirror
        bne Pads_Mirror
Pads_Straight:
        bra Pads_Return
Pads_Mirror:
        lda #$02
        sec
        sbc $0315               ; left and right exchanged
        sta $0315
        lda $0325               ; L and R
        ldx $0329
        sta $0329
        stx $0325
        lda $0319               ; A and Y
        ldx $0321
        sta $0321
        stx $0319
        lda #$02
        sec
        sbc $0317               ; left and right exchanged
        sta $0317
        lda $0327               ; L and R
        ldx $032B
        sta $032B
        stx $0327
        lda $031B               ; A and Y
        ldx $0323
        sta $0323
        stx $031B
.filler 4 "the bytes up to the return are not described"
        nop
        nop
        nop
        nop
Pads_Return:
        rts
.end
