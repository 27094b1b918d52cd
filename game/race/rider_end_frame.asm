; The end-of-frame bookkeeping of the rider being updated, run right after
; its words were copied into RiderWork and before its tile effect and steps.
;
; Cyk_EndFrameUpdate ($81:85BB, m = 0 from its first instruction, x = 1;
; behind the long stub Cyk_EndFrameUpdateLong, which Race_UpdateCyks calls
; per rider): Y = the byte CurRider ($0FEF), 0 or 2. In this order:
; Work_0F1F counted down stopping at 0 (a result with bit 15 set is not
; stored); Work_0F25 the same while Work_0F19 is 0; the rider's tile effect
; (a negative TileEffectKind counts up; else its TileEffectTimer counts down
; stopping at 0, the kind cleared when it cannot, and at 1 the effect's end:
; the overlay and carry words cleared, WorkSpinAngle $14 or $24, the fast
; flag set, Work_0F43 2, and after kind 9 WorkFacing from TileEffectRestore);
; Work_0F51 cleared; Work_0F2D settled towards 0 by the step in DP $00 (5
; with Work_0F2B 0, which also clears it from 512 up and below -512; 2 while
; Work_0F19 is set; else whatever DP $00 holds), never past 0; the frame's
; request words cleared; a waiting sound request sent as command $0213 once
; WorkSoundDelay is 0; with Work_0F3F 0 the passage words; Work_0F3F up
; towards 0 when negative, else 0; Work_0FA7 (a word store); the rider's
; LapLineState and RiderCellTimer and both riders' StuntNameState counted
; down to 0 (a nonzero word drops by one whatever its sign). Returns with
; Y = CurRider and X kept.

.family RaceRiderEndFrame "end-of-frame racer bookkeeping"

.org $8185B7
        .a16
        .i8
.routine Cyk_EndFrameUpdateLong m0x1 one call
Cyk_EndFrameUpdateLong:
        jsr $85BB               ; Cyk_EndFrameUpdate
EndFrameLong_Return:
        rtl

.routine Cyk_EndFrameUpdate m0x1 one call
Cyk_EndFrameUpdate:
        rep #$20
        .a16
        ldy $0FEF               ; CurRider
        lda $0F1F               ; Work_0F1F, stopping at 0
        dec a
        bmi End_0F1FKept
End_0F1FStore:
        sta $0F1F
End_0F1FKept:
        lda $0F19               ; Work_0F19 holds Work_0F25
        bne End_Effect
End_0F25:
        lda $0F25
        dec a
        bmi End_Effect
End_0F25Store:
        sta $0F25
End_Effect:
        lda $0351,y             ; TileEffectKind
        bpl End_Timer
End_KindUp:
        inc a
        sta $0351,y
        bra End_Settle
End_Timer:
        lda $0355,y             ; TileEffectTimer, stopping at 0
        dec a
        bpl End_TimerStore
End_KindClear:
        lda #$0000
        sta $0351,y
        bra End_Settle
End_TimerStore:
        sta $0355,y
        cmp #$0001
        bne End_Settle
End_EffectEnds:
        stz $0F41
        stz $0F37
        stz $0F4F               ; WorkOverlayFrame
        stz $0F21
        lda $0351,y
        beq End_Spin24
End_Kind:
        lda $0F47               ; WorkFacing
        bne End_Spin24
End_Spin14:
        lda #$0014
        bra End_Spin
End_Spin24:
        lda #$0024
End_Spin:
        sta $0F49               ; WorkSpinAngle
        lda #$0001
        sta $0F0B               ; WorkFastFlag
        lda #$0002
        sta $0F43
        lda $0351,y
        cmp #$0009
        bne End_Settle
End_Restore:
        lda $034D,y             ; TileEffectRestore
        sta $0F47
End_Settle:
        stz $0F51
        lda $0F2B
        bne End_LeanStep
End_Range:
        lda #$0005
        sta $00                 ; the settle step
        lda $0F2D
        bmi End_RangeLow
End_RangeHigh:
        cmp #$0200
        bcc End_LeanStep
End_RangeHigh_Else:
        bra End_RangeClear
End_RangeLow:
        cmp #$FE00
        bcs End_LeanStep
End_RangeClear:
        stz $0F2D
        stz $0F2B
End_LeanStep:
        lda $0F19
        beq End_Toward0
End_Step2:
        lda #$0002
        sta $00
End_Toward0:
        lda $0F2D
        beq End_Clears
End_Toward0_Else:
        bmi End_Up
End_Down:
        sec
        sbc $00
        bpl End_SettleStore
End_Down_Else:
        bra End_SettleZero
End_Up:
        clc
        adc $00
        bmi End_SettleStore
End_SettleZero:
        lda #$0000
End_SettleStore:
        sta $0F2D
End_Clears:
        stz $0F2B
        stz $0F19
        stz $0F1D
        stz $0F31
        stz $0F33               ; WorkPushDir
        stz $0F35
        stz $0F37
        stz $0F23
        stz $11E7
        lda $0F3B               ; WorkSoundDelay
        beq End_Sound
End_Delay:
        dec a
        sta $0F3B
        bra End_Passage
End_Sound:
        lda $0F3D               ; WorkSoundRequest
        beq End_Passage
End_SoundSend:
        stz $0F3D
        lda #$0213
        jsl $828000             ; Snd_QueueCommand
End_AfterSound:
        ldy $0FEF
End_Passage:
        lda $0F3F
        bne End_PassageStep
End_PassageIdle:
        stz $0F9D
        lda $0F4F
        cmp #$0600
        bmi End_Bit7
End_PassageIdle_Else:
        cmp #$0610
        bpl End_Bit7
End_Overlay:
        stz $0F4F
End_Bit7:
        lda $0F27
        and #$0080
        bne End_PassageStep
End_Clear0F41:
        stz $0F41
End_PassageStep:
        lda $0F3F
        bpl End_PassageZero
End_PassageUp:
        inc a
        sta $0F3F
        bra End_Timers
End_PassageZero:
        stz $0F3F
End_Timers:
        stz $0FA7               ; Work_0FA7 and the byte after it
        lda $0FF5,y             ; LapLineState
        beq End_CellTimer
End_LapDown:
        dec a
        sta $0FF5,y
End_CellTimer:
        lda $0541,y             ; RiderCellTimer
        beq End_Stunts
End_CellDown:
        dec a
        sta $0541,y
End_Stunts:
        stz $0F2F
        lda $0C9F               ; StuntNameState, rider 1
        beq End_Stunt2
End_Stunt1Down:
        dec a
        sta $0C9F
End_Stunt2:
        lda $0CA1               ; rider 2
        beq End_Return
End_Stunt2Down:
        dec a
        sta $0CA1
End_Return:
        rts
.end
