; Cyk_UpdateLoop ($82:9385, m = 1, x = 0; JSR from the racer update with
; RiderWork holding the rider's words; returns with m = 0, x = 0): the loop
; move, a move animation of up to nine frames chosen by the spin angle.
;
; Work RAM and the two ROM tables (LoopFrameWords, 64 words at DB:$80E8,
; and LoopDirBytes, 64 bytes at DB:$8168) are read through the data bank
; the caller left; the stunt-table bytes with long addresses. CurRider
; ($0FEF) is read as a whole word. Tests named negative branch on bit 15
; of the value or of the 16-bit difference.
;
; The start (contact state 9, no script on WorkOverlayFrame, the X button
; held with the latch clear) sets the counter Work_123F to +9 (table word
; negative: the facing flips) or -9; every frame of the move forces the
; counter's sign to the direction byte (one's complement). Playing moves
; the counter towards 0, a button let go before the middle pauses on the
; middle frame (counting Work_0FD3 and LoopState $042F + r), a press after
; a pause or a landing while paused negates Work_0FD3 and runs the move
; back to its start, where the undo end restores the facing. The frame
; word is $09A0 + the table word's low 14 bits at the (mirrored) angle +
; the progress. A completed move on frame $09A8 with the button held leaves
; the charge $00A0 (launching on later frames with the contact flag, and
; on the release when on the ground); any other completion counts a loop
; ($042B + r) unless a launch, contact flag or landing came first, flips
; the facing unless the last frame's word was negative, and turns the spin
; angle by half a turn. A landing during the move (contact state below 2,
; Work_0FD3 not negative) clears the stunt counters, queuing event $0E
; (Race_QueueEventLong) when their sum is not 0.

.family RaceRiderLoop "loop move"

.org $829385
        .a8
        .i16
.routine Cyk_UpdateLoop m1x0 one call
Cyk_UpdateLoop:
        rep #$30
        .a16
        stz $0260               ; RaceScratch
        stz $0262               ; $FFFF: landed in this frame
        lda $0FFD               ; the charge runs its launch
        beq Loop_Idle
Loop_Charged:
        jmp Loop_HeldLaunch
Loop_Idle:
        lda $123F               ; Work_123F, the loop counter: a move runs
        beq Loop_StartScript
Loop_Running:
        jmp Loop_Direction
Loop_StartScript:
        lda $0F4F               ; WorkOverlayFrame: a script plays
        beq Loop_StartAir
Loop_StartScripted:
        jmp Loop_Return
Loop_StartAir:
        lda $0F29               ; only at contact state 9
        cmp #$0009
        bpl Loop_StartButton
Loop_StartGround:
        jmp Loop_Return
Loop_StartButton:
        lda $123B               ; WorkPadX
        bne Loop_StartLatch
Loop_StartUp:
        stz $1209               ; the latch
        jmp Loop_Return
Loop_StartLatch:
        lda $1209
        beq Loop_Start
Loop_StartLatched:
        jmp Loop_Return
Loop_Start:
        lda #$0001
        sta $1209
        lda $0F49               ; WorkSpinAngle
        sta $1239
        lda $0F47               ; WorkFacing
        sta $120F
        lda $0F49
        and #$003F
        sta $02
        asl a
        tax
        lda $80E8,x             ; LoopFrameWords
        sta $00
        bmi Loop_StartFlipped
Loop_StartPlain:
        lda #$FFF7
        sta $123F
        bra Loop_StartBase
Loop_StartFlipped:
        lda #$0009
        sta $123F
        lda #$0001
        sec
        sbc $0F47
        sta $0F47
        bra Loop_StartBase
.org $829404
Loop_StartBase:
        lda $00
        and #$3FFF
        sta $1215               ; Work_1215
        jmp Loop_Direction
Loop_Direction:
        lda $0F49               ; the direction byte: 1 non-negative
        and #$003F
        tax
        lda $8168,x             ; LoopDirBytes
        and #$00FF
        cmp #$0001
        bne Loop_DirNegative
Loop_DirPositive:
        lda $123F
        bpl Loop_Landing
Loop_DirFlipUp:
        eor #$FFFF
        sta $123F
        bra Loop_Landing
Loop_DirNegative:
        lda $123F
        bmi Loop_Landing
Loop_DirFlipDown:
        eor #$FFFF
        sta $123F
Loop_Landing:
        lda $0F29               ; landed: contact state below 2
        cmp #$0002
        bpl Loop_Choice
Loop_LandPause:
        lda $0FD3               ; Work_0FD3 not negative
        bmi Loop_Choice
Loop_LandNegate:
        eor #$FFFF
        inc a
        sta $0FD3
        ldx $0FEF               ; CurRider
        bne Loop_LandTable2
Loop_LandTable1:
        sep #$20
        .a8
        lda #$00
        sta $7E20F8             ; StuntTables byte 16, rider 1
        rep #$20
        .a16
        bra Loop_LandSum
.org $829462
Loop_LandTable2:
        sep #$20
        .a8
        lda #$00
        sta $7E2112             ; rider 2's
        rep #$20
        .a16
        bra Loop_LandSum
.org $829470
Loop_LandSum:
        ldx $0FEF
        lda $11F9,x             ; LoopScoreState
        clc
        adc $11FD,x
        clc
        adc $042F,x
        clc
        adc $0F61               ; WorkTurnCount
        bne Loop_LandEvent
Loop_LandQuiet:
        jmp Loop_LandClear
Loop_LandEvent:
        lda #$000E
        ldy $0FEF
        jsl $81C5AF             ; Race_QueueEventLong
.entry Cyk_UpdateLoop_LandQueued m1x0
Loop_LandQueued:
        rep #$20
        .a16
Loop_LandClear:
        ldx $0FEF
        lda #$0000
        sta $0F5D
        sta $0F61
        sta $11F9,x
        sta $11FD,x
        sta $1201,x
        sta $1205,x
        sta $042B,x
        sta $042F,x
        lda #$FFFF
        sta $0262
Loop_Choice:
        lda $0FD3               ; negative: running back
        bmi Loop_RunBack
Loop_ChoiceButton:
        lda $123B
        bne Loop_ChoiceHeld
Loop_ChoiceUp:
        jmp Loop_Pause
Loop_ChoiceHeld:
        lda $0FD3
        bne Loop_Resume
Loop_ChoicePlay:
        jmp Loop_Play
.org $8294D1
Loop_Resume:
        lda $0FD3               ; the pause count into the stunt byte
        sta $00
        eor #$FFFF
        inc a
        sta $0FD3
        ldx $0FEF
        bne Loop_Resume2
Loop_Resume1:
        sep #$20
        .a8
        lda $00
        clc
        adc $7E20F8
        cmp #$0C
        bmi Loop_Resume1Store
Loop_Resume1Cap:
.filler 3 "the bytes up to rider 1's cap are not described"
        nop
        nop
        nop
        lda #$0C
Loop_Resume1Store:
        sta $7E20F8
        rep #$20
        .a16
        bra Loop_RunBack
.org $8294FC
Loop_Resume2:
        sep #$20
        .a8
        lda $00
        clc
        adc $7E2112
        cmp #$0C
        bmi Loop_Resume2Store
Loop_Resume2Cap:
.filler 8 "the bytes up to rider 2's cap are not described"
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        lda #$0C
Loop_Resume2Store:
        sta $7E2112
        rep #$20
        .a16
Loop_RunBack:
        lda $123F
        bmi Loop_BackNeg
Loop_BackPos:
        cmp #$0008
        beq Loop_Undo
Loop_BackPosStep:
        inc a
        sta $123F
        jmp Loop_Frame
Loop_BackNeg:
        cmp #$FFF7
        beq Loop_Undo
Loop_BackNegStep:
        dec a
        sta $123F
        clc
        adc #$0009
        jmp Loop_Frame
Loop_Undo:
        lda $120F               ; the start facing back, the move gone
        sta $0F47
        stz $0FD3
        stz $0F4F
        stz $123F
        jmp Loop_Return
Loop_Pause:
        lda $123F
        bmi Loop_PauseNeg
Loop_PausePos:
        cmp #$0004
        beq Loop_Paused
Loop_PausePosBelow:
        bmi Loop_Play
Loop_PausePosStep:
        dec a
        sta $123F
        bra Loop_Paused
Loop_PauseNeg:
        cmp #$FFFB
        beq Loop_PauseMiddle
Loop_PauseNegAbove:
        bpl Loop_PausePlay
Loop_PauseNegStep:
        inc a
        sta $123F
        clc
        adc #$0009
        bra Loop_Paused
Loop_PausePlay:
        jmp Loop_Play
Loop_PauseMiddle:
        lda #$0004
Loop_Paused:
        inc $0FD3
        ldx $0FEF
        inc $042F,x             ; LoopState: paused frames
        jmp Loop_Frame
.org $829588
Loop_Play:
        lda $123F
        bne Loop_PlaySign
Loop_PlayDone:
        jmp Loop_Complete
Loop_PlaySign:
        bmi Loop_PlayNeg
Loop_PlayPos:
        dec a
        sta $123F
        bne Loop_Frame
Loop_PlayPosDone:
        jmp Loop_Complete
.org $82959D
Loop_PlayNeg:
        inc a
        sta $123F
        bne Loop_PlayNegFrame
Loop_PlayNegDone:
        jmp Loop_Complete
Loop_PlayNegFrame:
        clc
        adc #$0009
        bra Loop_Frame
Loop_Frame:
        sta $00                 ; the progress
        lda $0F49
        and #$003F
        sta $02
        asl a
        tax
        lda $80E8,x             ; LoopFrameWords
        sta $04
        bpl Loop_FrameNormal
Loop_FrameFlipped:
        lda #$0001
        sec
        sbc $120F
        sta $0F47
        lda $1215
        ora #$8000
        sta $1215
        bra Loop_FrameMirror
Loop_FrameNormal:
        lda $120F
        sta $0F47
        lda $1215
        and #$7FFF
        sta $1215
Loop_FrameMirror:
        lda $0F47
        beq Loop_FrameWord
Loop_FrameMirrored:
        lda #$0040
        sec
        sbc $02
        and #$003F
        sta $02
Loop_FrameWord:
        lda $02
        asl a
        tax
        lda $80E8,x
        bpl Loop_FrameBase
Loop_FrameOpposite:
        lda #$0040              ; 64 - i, unmasked
        sec
        sbc $02
        asl a
        tax
        lda $80E8,x
Loop_FrameBase:
        and #$3FFF
        clc
        adc $00
        clc
        adc #$09A0
        sta $0F4F
        jmp Loop_Return
.org $829623
Loop_Complete:
        lda $0F4F               ; frame $09A8 held: the charge
        cmp #$09A8
        beq Loop_CompleteRival
Loop_CompleteEnd:
        jmp Loop_End
Loop_CompleteRival:
        lda $0C67               ; RaceFrameFlags: not for the rival's rider 2
        beq Loop_CompleteLift
Loop_CompleteRider:
        ldx $0FEF
        bne Loop_End
Loop_CompleteLift:
        lda $0F37
        bne Loop_End
Loop_CompleteButton:
        lda $123B
        beq Loop_End
Loop_CompleteCharge:
        lda #$00A0
        sta $0FFD
        jmp Loop_Return
Loop_HeldLaunch:
        lda $0C67
        beq Loop_HeldLift
Loop_HeldRider:
        ldx $0FEF
        bne Loop_Release
Loop_HeldLift:
        lda $0F37
        bne Loop_Release
Loop_HeldButton:
        lda $123B
        beq Loop_Release
Loop_Held:
        stz $1209
.filler 11 "the bytes up to the contact-flag test are not described"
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
        nop
Loop_HeldContact:
        lda $0F53               ; the contact flag relaunches
        beq Loop_HeldReturn
Loop_HeldVelocity:
        lda $0FFD               ; at most $0100
        cmp #$0100
        bmi Loop_HeldStore
Loop_HeldCap:
        lda #$0100
Loop_HeldStore:
        eor #$FFFF
        sta $0FA1               ; WorkVelY
        ldx $0FEF
        lda #$0001
        sta $0427,x             ; LoopState: the launch flag
Loop_HeldReturn:
        bra Loop_Return
Loop_Release:
        lda $0F29               ; on the ground: one more launch
        cmp #$0002
        bpl Loop_End
Loop_ReleaseVelocity:
        lda $0FFD
        cmp #$0100
        bmi Loop_ReleaseStore
Loop_ReleaseCap:
        lda #$0100
.filler 2 "the bytes up to the release store are not described"
        nop
        nop
Loop_ReleaseStore:
        eor #$FFFF
        sta $0FA1
        ldx $0FEF
        lda #$0001
        sta $0427,x
Loop_End:
        ldx $0FEF               ; a loop counts without launch or landing
        lda $0427,x
        bne Loop_EndClear
Loop_EndLaunch:
.filler 5 "the bytes up to the contact test are not described"
        nop
        nop
        nop
        nop
        nop
Loop_EndContact:
        lda $0BA5,x
        bne Loop_EndClear
Loop_EndLanded:
        lda $0262
        cmp #$FFFF
        beq Loop_EndClear
Loop_EndCount:
        lda $042B,x
        inc a
        sta $042B,x
Loop_EndClear:
        stz $0FFD
        stz $0F4F
        stz $0F2D
        lda $1215               ; the last frame's word not negative: flip
        and #$8000
        bne Loop_EndTurn
Loop_EndFlip:
        lda #$0001
        sec
        sbc $0F47
        sta $0F47
.filler 8 "the bytes up to the half turn are not described"
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
Loop_EndTurn:
        lda $0F49               ; half a turn
        sec
        sbc #$0020
        and #$003F
        sta $0F49
Loop_Return:
        rts
