; Small per-rider state steps of the racer update: the skid timer, the push
; direction, the ground lean, the turn flag and the fast flag. Each is
; called by JSR with RiderWork holding the rider's words; work RAM is read
; through the data bank the caller left. Comparisons are the sign of the
; 16-bit difference (CMP, then BMI or BPL).
;
; Cyk_UpdateSkidTimer ($82:A01B, m = 0, x = 0): WorkSkidTimer 0 is armed
; ($FFFF) when the direction word does not name the way WorkVelX points
; (0 counts as right), an armed timer is set to $0030 when it does again;
; a positive timer is never changed.
;
; Cyk_SetPushDir ($82:A05D, m = 0, x = 1 on return): on the ground and with
; the travel below 2 in this frame and the three before, a held direction
; sets WorkPushDir to +2 (left) or -2 (right), negated when bit 7 of
; WorkFacing's low byte is set.
;
; Cyk_UpdateGroundLean ($82:A0AB, m = 0, x = 0 on return): while ChargeLean
; is set, the rider stands on the ground with the travel below 2, no
; contact flag, no animation script and a frame word below $0AEC, the lean
; rate walks towards +16 or -16 (by 2 while a kick is pending), the
; 32-frame sample of RaceLoopParams takes the kick and the hold flag, and
; either the rate or the signed torque of the ROM table at DB:$81B4 is
; added to the tilt accumulator Work_0F2D. Otherwise the lean's seven
; state words are cleared.
;
; Cyk_UpdateTurnFlag ($82:A22B, m = 0, x = 1): while the turned-around mark
; stands, sets WorkTurnFlag for this frame (travel 2 or more, not airborne,
; no twist latch, a direction held) and Work_0F39 to 30; clears the mark
; once the travel is below 2.
;
; Cyk_UpdateFastFlag ($82:A27C, m = 0 or 1, x = 0): WorkFastFlag on for a
; flipped contact cell, off in contact state 9, on a slope hold or below a
; body angle of 45; else a travel of 16 turns it on and one below 14 off,
; and it stays on only while the rider moves the way it faces.

.family RaceRiderState "skid timer, push direction, ground lean, turn and fast flags"

.org $82A01B
        .a16
        .i16
.routine Cyk_UpdateSkidTimer m0x0 one call
Cyk_UpdateSkidTimer:
        rep #$20
        lda $11ED               ; WorkSkidTimer
        beq Skid_Idle
Skid_NotIdle:
        bmi Skid_Armed
Skid_Positive:
        bra Skid_Return
Skid_Idle:
        lda $0F9F               ; WorkVelX: 0 counts as moving right
        bmi Skid_IdleLeft
Skid_IdleRight:
        lda $0F17               ; WorkPadDir
        cmp #$0002
        bne Skid_Arm
Skid_IdleRightKeep:
        bra Skid_Return
Skid_IdleLeft:
        lda $0F17
        beq Skid_Return
Skid_Arm:
        lda #$FFFF
        bra Skid_Store
.org $82A042
Skid_Armed:
        lda $0F9F
        bmi Skid_ArmedLeft
Skid_ArmedRight:
        lda $0F17
        cmp #$0002
        beq Skid_Set
Skid_ArmedRightKeep:
        bra Skid_Return
Skid_ArmedLeft:
        lda $0F17
        bne Skid_Return
Skid_Set:
        lda #$0030
Skid_Store:
        sta $11ED
Skid_Return:
        rts

.org $82A05D
        .a16
        .i16
.routine Cyk_SetPushDir m0x0 one call
Cyk_SetPushDir:
        rep #$20
        sep #$10
        .i8
        lda $0F29               ; WorkContactState: in the air, no history test
        cmp #$0002
        bpl Push_Dir
Push_Prev1:
        lda $0F63               ; WorkTravelPrev1
        cmp #$0002
        bpl Push_Return
Push_Prev2:
        lda $0F65
        cmp #$0002
        bpl Push_Return
Push_Prev3:
        lda $0F67
        cmp #$0002
        bpl Push_Return
Push_Travel:
        lda $0F69               ; WorkTravel
        cmp #$0002
        bpl Push_Return
Push_Dir:
        lda $0F17               ; the direction's low byte: 1 is none
        and #$00FF
        cmp #$0001
        beq Push_Return
Push_Which:
        bmi Push_Left           ; 0 (left) is below 1
Push_Right:
        lda #$FFFE
        bra Push_Facing
Push_Left:
        lda #$0002
Push_Facing:
        ldx $0F47               ; bit 7 of WorkFacing's low byte negates
        bpl Push_Store
Push_Negate:
        eor #$FFFF
        inc a
Push_Store:
        sta $0F33               ; WorkPushDir
Push_Return:
        rts

.org $82A0AB
        .a16
        .i16
.routine Cyk_UpdateGroundLean m0x0|m0x1 one call
Cyk_UpdateGroundLean:
        rep #$30
        .i16
        lda $0E71               ; ChargeLean
        bne Lean_Travel
Lean_NoCharge:
        jmp Lean_Reset
Lean_Travel:
        lda $0F69               ; WorkTravel
        cmp #$0002
        bpl Lean_Reset
Lean_Contact:
        lda $0F29
        cmp #$0002
        bpl Lean_Reset
Lean_Flag:
        lda $0F53
        bne Lean_Reset
Lean_Script:
        lda $0F4F               ; WorkOverlayFrame
        bne Lean_Reset
Lean_Active:
        bra Lean_Hold
Lean_Reset:
        stz $0F6B
        stz $0F6D
        stz $0F6F
        stz $0F71
        stz $0F2B
        stz $0F73
        stz $0F75
        jmp Lean_Return
Lean_Hold:
        lda $0F73               ; the hold counter stops at 119
        bne Lean_Angle
Lean_HoldCount:
        lda $0F75
        inc a
        cmp #$0078
        bpl Lean_Angle
Lean_HoldStore:
        sta $0F75
Lean_Angle:
        lda $0F77               ; the body angle, mirrored when facing
        beq Lean_AngleStore
Lean_AngleFacing:
        ldx $0F47
        beq Lean_AngleStore
Lean_AngleMirror:
        lda #$0040
        sec
        sbc $0F77
Lean_AngleStore:
        sta $0F79               ; WorkFacedAngle
        lda $0F7B
        cmp #$0AEC
        bpl Lean_Reset
Lean_On:
        lda #$0001
        sta $0F1D
        sta $0F2B
        lda $0F6B               ; the kick
        cmp #$0000
        beq Lean_KickClear
Lean_KickSign:
        bmi Lean_KickNeg
Lean_KickPos:
        lda $0F79
        bne Lean_Extra
Lean_KickDown:
        lda $0F6B
        dec a
        sta $0F6B
Lean_Extra:
        lda #$0001
        sta $0F71
        bra Lean_Direction
Lean_KickNeg:
        lda $0F79
        bne Lean_Extra
Lean_KickUp:
        lda $0F6B
        inc a
        sta $0F6B
Lean_KickClear:
        stz $0F71
        stz $0F6B
Lean_Direction:
        lda $0F79
        beq Lean_Swing
Lean_Tipped:
        cmp #$0020
        bmi Lean_Down
Lean_TippedUp:
        bra Lean_Up
Lean_Swing:
        ldx $0FEF               ; CurRider: bit 4 of the rider's counter
        lda $04C3,x
        and #$0010
        beq Lean_Down
Lean_Up:
        lda $0F6D
        inc a
        clc
        adc $0F71
        cmp #$0011
        bpl Lean_Sample
Lean_UpStore:
        sta $0F6D
        bra Lean_Sample
Lean_Down:
        lda $0F6D
        dec a
        sec
        sbc $0F71
        cmp #$FFF0
        bmi Lean_Sample
Lean_DownStore:
        sta $0F6D
Lean_Sample:
        ldx $04C3               ; the word at RaceLoopParams: 0 every 32 frames
        bne Lean_Choice
Lean_Kick:
        sta $0F6B               ; the candidate, stored or not
        lda $0F75
        cmp #$003C
        bmi Lean_Repeat
Lean_HoldFlag:
        lda $0F73
        bne Lean_Repeat
Lean_HoldSet:
        lda #$0001
        sta $0F73
        lda #$0000
        sta $0F75
Lean_Repeat:
        lda $0F6F
        cmp $0F6B
        bne Lean_KeepKick
Lean_SameKick:
        stz $0F6B
Lean_KeepKick:
        lda $0F6B
        sta $0F6F
Lean_Choice:
        lda $0F6D               ; the rate against the faced angle
        beq Lean_RateZero
Lean_RateSign:
        bmi Lean_RateNeg
Lean_RatePos:
        lda $0F79
        cmp #$0020
        bpl Lean_Rate
Lean_RatePosMid:
        cmp #$0009
        bpl Lean_Table
Lean_RatePosLow:
        bra Lean_Rate
Lean_RateZero:
        lda $0F79
        cmp #$0020
        bpl Lean_ZeroHigh
Lean_ZeroLow:
        cmp #$0009
        bpl Lean_ZeroMinus
Lean_ZeroTable:
        bra Lean_Table
Lean_ZeroHigh:
        cmp #$003A
        bmi Lean_ZeroPlus
Lean_ZeroTop:
        bra Lean_Table
Lean_RateNeg:
        lda $0F79
        cmp #$0020
        bmi Lean_Rate
Lean_RateNegMid:
        cmp #$003A
        bmi Lean_Table
Lean_RateNegTop:
        bra Lean_Rate
Lean_ZeroMinus:
        lda #$FFFF
        sta $0F6D
        bra Lean_Rate
Lean_ZeroPlus:
        lda #$0001
        sta $0F6D
Lean_Rate:
        lda $0F2D               ; the tilt accumulator
        clc
        adc $0F6D
        sta $0F2D
        bra Lean_Return
Lean_Table:
        lda $0F79               ; the signed torque at the faced angle
        tax
        lda $81B4,x
        and #$00FF
        bit #$0080
        bne Lean_TableNeg
Lean_TablePos:
        bra Lean_TableAdd
Lean_TableNeg:
        ora #$FF00
Lean_TableAdd:
        clc
        adc $0F2D
        sta $0F2D
Lean_Return:
        rts

.org $82A22B
        .a16
        .i8
.routine Cyk_UpdateTurnFlag m0x1 one call
Cyk_UpdateTurnFlag:
        rep #$20
        stz $0F8D               ; WorkTurnFlag
        lda $0F7D               ; WorkTurnDone, the turned-around mark
        beq TurnFlag_Return
TurnFlag_Passage:
        lda $0F3F
        bne TurnFlag_Return
TurnFlag_Travel:
        lda $0F69
        cmp #$0002
        bpl TurnFlag_Latch
TurnFlag_Settled:
        stz $0F7D
        bra TurnFlag_Return
TurnFlag_Latch:
        lda #$001E
        sta $0F39
        lda $0F29
        cmp #$0009
        beq TurnFlag_Return
TurnFlag_Ground:
        lda #$0000
        sta $0F8D
        lda $0F7F
        bne TurnFlag_Return
TurnFlag_Dir:
        lda $0F17
        and #$00FF
        cmp #$0001
        beq TurnFlag_Return
TurnFlag_Which:
        bpl TurnFlag_Right
TurnFlag_Left:
        lda #$0001
        sta $0F8D
        bra TurnFlag_Return
TurnFlag_Right:
        lda #$0001
        sta $0F8D
TurnFlag_Return:
        rts

.org $82A27C
        .a16
        .i16
.routine Cyk_UpdateFastFlag m0x0|m1x0 one call
Cyk_UpdateFastFlag:
        rep #$20
        .a16
        lda $0F27               ; a flipped contact cell: on
        and #$0080
        bne Fast_Set
Fast_Airborne:
        lda $0F29
        cmp #$0009
        beq Fast_Clear
Fast_Slope:
        lda $0F19
        bne Fast_Clear
Fast_Angle:
        lda $0F77               ; the body angle below 45: off
        cmp #$002D
        bmi Fast_Clear
Fast_Hysteresis:
        lda $0F0B               ; WorkFastFlag
        beq Fast_Off
Fast_On:
        lda $0F69
        cmp #$000E
        bmi Fast_Clear
Fast_OnKeep:
        bra Fast_Direction
Fast_Off:
        lda $0F69
        cmp #$0010
        bmi Fast_Return
Fast_Direction:
        lda $0F47               ; WorkFacing
        beq Fast_FacingLeft
Fast_FacingRight:
        lda $0F9F
        bmi Fast_Clear
Fast_RightOn:
        bra Fast_Set
Fast_FacingLeft:
        lda $0F9F
        bmi Fast_Set
Fast_LeftOff:
        bra Fast_Clear
.org $82A2C8
Fast_Set:
        lda #$0001
        sta $0F0B
        bra Fast_Return
Fast_Clear:
        stz $0F0B
Fast_Return:
        rts
