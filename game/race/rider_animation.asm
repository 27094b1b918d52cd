; The riders' animation: the body lean and the main frame of the rider
; being updated, both riders' overlay frames, and the stream of both riders'
; sprite tiles from ROM into VRAM.
;
; Race_UpdateRiderOverlayFrames ($83/$03:EC46, sets m = x = 0 itself; by JSR
; from Race_Main, after Race_UpdateCyks): per rider (rider 1's half, then
; rider 2's from $ECBA, the same bytes on rider 2's words) no overlay when
; RiderOverlayPair is nonzero or LookFrameState L is 0; else the block base
; B = $0AEC + 32 (L - 1) and the body-lean word a picks: a >= 49 gives
; B + a - 33, a < 16 gives B + a, 40-48 and 16-24 a frame of the table set
; (LookOverlayBaseTable's word for L, read at bank $83 with the long index,
; + $100C + a - 31 or a - 16), 25-39 no overlay. The tests take bit 15 of
; a - k. RiderOverlayActive 1 with the frame in RiderOverlayFramePair, or
; both 0. Returns with A = rider 2's active word.
;
; Rider_UpdateAnimFrame ($83:ED33, m = 0, x either; reached through the long
; stub Rider_UpdateAnimFrameL, which Race_UpdateCyks calls with the rider's
; words in RiderWork): Rider_UpdateBodyLean, the step-length history
; (WorkTravel into WorkTravelPrev1-3), then the wheel step. Coasting (jump
; counter 1 or more, or the contact flag set): WorkPedalStep moves one
; toward 0 in one race frame of four. Measuring (DB $17 for the stretch):
; dx and dy from the previous position, |dy| below 3 counts as 0,
; Math_DistanceLong of (dy, dx) signed by dx is the step length; the
; remainder plus it is split by Math_Div16by8Long into whole steps of 3
; (the quotient signed as the sum, the remainder as dx). The pedal phase
; (0-23) takes the step (reversed by the facing flag, replaced by the
; forced step); with the fast flag the fast-pose level (0-2) follows the
; step's size with hysteresis and the fast-pose phase (0-2) turns at levels
; 1 and 2. The frame is the pose's base ($40 per pedal phase, $08E0 or
; $0820 + $40 per fast phase) + the body-lean word, unless the script's
; frame WorkOverlayFrame stands; the step length is made non-negative and
; the position kept. Returns with m = x = 0, DB and D as on entry.
;
; Rider_UpdateBodyLean ($83:EF10, m = 0, x either; sets m = x = 0): a lean
; amount n (the contact flag keeps the last target; contact bit 7 the
; second half of the table with n = 0; the fast pose +/-23 on the base
; lean; else the drive, the velocity or the tile source, shifted with the
; sign) plus the tile or base lean, clamped to -31..31 and coded (n, or 32
; + |n|), picks the target byte of the lean table (DB:$8008, 128 bytes).
; The body angle (0-63) turns by the spin and twist rates, or one step the
; shorter way toward the target (three at a step length of 16 or more);
; the body-lean word is the angle + ground lean / 16 + bump / 2, mirrored
; (64 - w) when facing and nonzero; the bump decays every other frame.
; Leaves DP $00 = the target, $02 = the clamped amount, $04 = the half.
;
; Gfx_QueueRiderTileDma ($83/$03:F0BB, m = x = 0; $83:F0B7 the long stub the
; podium calls): RiderTileIdleFlag, the four frame numbers into
; RiderFrameNumbers, their data addresses (Gfx_GetRiderFramePtr) into
; RiderFramePtrs, the headers (Gfx_DecodeRiderFrameHeaders, the JSR at
; $F126), overlay rows cleared for a rider whose RiderOverlayActive is 0,
; the pointers past their skipped bytes and headers (16-bit sums: no carry
; into the bank bytes); then five rows of 14 cell positions: an overlay
; cell takes its tile (and skips the main frame's), a main cell its own, an
; empty cell the blank tile once after it emptied (RiderCellHistory holds
; each row's complemented mask). Every position has the VRAM word $6000 +
; $100 s + $10 (k + 1). Each queued tile: bank $27 + (L >> 10), source
; $8000 OR L << 5. The terminator ($FFFF bank word) and TileDmaRequest = 1
; end the run. Returns with m = 0, x = 1.
;
; Gfx_GetRiderFramePtr ($83/$03:F296, m = 0, x = 1): RiderFrameTable's
; entry 3N ($20:8000 + 3N, the offset in 16 bits, DB $20 for the reads): A
; = the address word, X = the bank byte + $23, Y = 0; DP $00 = $8000 + 3N.
;
; Gfx_DecodeRiderFrameHeaders ($83/$03:F2BB, m = 0, x = 1; returns m = 1, x =
; 0, Y = 3, A = X = the overlay row-4 word): the four headers (byte k at
; pointer + k, 24-bit) into the row masks, rider 1 in the high bytes; a
; RiderScreenBand word of 1 drops the rider's row 0 and stores its tiles'
; byte count as the skip word, a low byte of 2 drops its row 4.

.family RaceRiderAnimation "rider animation and tile streaming"

.org $83EC46
        .a16
        .i16
.routine Race_UpdateRiderOverlayFrames m0x0 fastrom call $03EC46
Race_UpdateRiderOverlayFrames:
        rep #$30
        lda $0DE9               ; RiderOverlayPair: a pose script runs
        bne Ov1_None
Ov1_Look:
        lda $0D43               ; LookFrameState
        beq Ov1_None
Ov1_Block:
        dec a
        asl a
        asl a
        asl a
        asl a
        asl a
        clc
        adc #$0AEC              ; B: 32 frames a look value
        sta $0D3F               ; RiderOverlayFramePair
        lda $0DE3               ; RiderAnimPair: the body-lean word a
        cmp #$0031
        bpl Ov1_High            ; a >= 49
Ov1_Below49:
        cmp #$0010
        bmi Ov1_Low             ; a < 16
Ov1_Above16:
        cmp #$0028
        bpl Ov1_Upper           ; 40-48
Ov1_Below40:
        cmp #$0019
        bpl Ov1_None            ; 25-39: no overlay
Ov1_Lower:
        sec
        sbc #$0010              ; 16-24: 0-8
        bra Ov1_Table
Ov1_Upper:
        sec
        sbc #$001F              ; 9-17
Ov1_Table:
        sta $00
        lda $0D43
        dec a
        asl a
        tax
        lda $83EBE6,x           ; LookOverlayBaseTable
        clc
        adc $00
        clc
        adc #$100C
        sta $0D3F
        bra Ov1_Active
Ov1_High:
        sec
        sbc #$0021              ; a - 33
Ov1_Low:
        clc
        adc $0D3F               ; + B
        sta $0D3F
Ov1_Active:
        lda #$0001
        sta $0D1B               ; RiderOverlayActive
        bra Ov2_Half
Ov1_Gap:
.filler 6 "the bytes before rider 1's no-overlay path are not described"
        nop
        nop
        nop
        nop
        nop
        nop
Ov1_None:
        lda #$0000
        sta $0D1B
        sta $0D3F
Ov2_Half:               ; rider 2's half
        rep #$30
        lda $0DEB
        bne Ov2_None
Ov2_Look:
        lda $0D45
        beq Ov2_None
Ov2_Block:
        dec a
        asl a
        asl a
        asl a
        asl a
        asl a
        clc
        adc #$0AEC
        sta $0D41
        lda $0DE5
        cmp #$0031
        bpl Ov2_High
Ov2_Below49:
        cmp #$0010
        bmi Ov2_Low
Ov2_Above16:
        cmp #$0028
        bpl Ov2_Upper
Ov2_Below40:
        cmp #$0019
        bpl Ov2_None
Ov2_Lower:
        sec
        sbc #$0010
        bra Ov2_Table
Ov2_Upper:
        sec
        sbc #$001F
Ov2_Table:
        sta $00
        lda $0D45
        dec a
        asl a
        tax
        lda $83EBE6,x
        clc
        adc $00
        clc
        adc #$100C
        sta $0D41
        bra Ov2_Active
Ov2_High:
        sec
        sbc #$0021
Ov2_Low:
        clc
        adc $0D41
        sta $0D41
Ov2_Active:
        lda #$0001
        sta $0D1D
        bra Ov_Return
Ov2_Gap:
.filler 6 "the bytes before rider 2's no-overlay path are not described"
        nop
        nop
        nop
        nop
        nop
        nop
Ov2_None:
        lda #$0000
        sta $0D1D
        sta $0D41
Ov_Return:
        rts

.routine Rider_UpdateAnimFrameL m0x0|m0x1 one call
Rider_UpdateAnimFrameL:
        jsr $ED33               ; Rider_UpdateAnimFrame
AnimFrameL_Return:
        rtl

.routine Rider_UpdateAnimFrame m0x0|m0x1 one call
Rider_UpdateAnimFrame:
        jsr $EF10               ; Rider_UpdateBodyLean: m = x = 0 after it
Anim_History:
        sep #$10
        .i8
        lda $0F65               ; WorkTravelPrev2
        sta $0F67
        lda $0F63
        sta $0F65
        lda $0F69               ; WorkTravel: last call's step length
        sta $0F63
        lda $0F89               ; WorkJumpHold
        bmi Anim_ContactTest
Anim_JumpTest:
        bne Anim_Coast          ; 1 or more
Anim_ContactTest:
        lda $0F21               ; the contact flag
        beq Anim_Measure
Anim_Coast:
        lda $04C3               ; RaceLoopParams: one frame in four
        and #$0003
        cmp #$0003
        bne Anim_CoastKeep
Anim_CoastTick:
        lda $0F8F               ; WorkPedalStep
        beq Anim_CoastStore
Anim_CoastSign:
        bmi Anim_CoastUp
Anim_CoastDown:
        dec a
        bra Anim_CoastStore
Anim_CoastUp:
        inc a
        bra Anim_CoastStore
Anim_CoastKeep:
        lda $0F8F
Anim_CoastStore:
        sta $0F8F
        sta $00                 ; the step of this call
        jmp Anim_Phase
Anim_Measure:
        phb
        pea $1717
        plb
        plb                     ; DB $17: the distance terms' bank
        rep #$10
        .i16
        lda $0F91               ; WorkPrevX
        sec
        sbc $A5                 ; RiderWorkX
        sta $02                 ; dx
        lda $0F93               ; WorkPrevY
        sec
        sbc $A7                 ; RiderWorkY
        sta $04                 ; dy
        bpl Anim_DyTest
Anim_DyNegate:
        eor #$FFFF
        inc a
Anim_DyTest:
        cmp #$0003
        bmi Anim_DyDropped
Anim_DyKept:
        lda $04
        bra Anim_Distance
Anim_DyDropped:
        lda #$0000
Anim_Distance:
        ldx $02
        jsl $81B773             ; Math_DistanceLong: A = d, X = 0
Anim_DistanceDone:
        bit $02
        bpl Anim_StepLength
Anim_DistanceNegate:
        eor #$FFFF
        inc a                   ; the sign of dx
Anim_StepLength:
        sta $0F69               ; WorkTravel
        clc
        adc $0F95               ; WorkPedalRemainder
        sta $0F95
        bne Anim_Divide
Anim_Exact:
        lda $0F69               ; w = d, r = the X left by the distance
        bra Anim_StepStore
Anim_Divide:
        bpl Anim_Dividend
Anim_DividendNegate:
        eor #$FFFF
        inc a
Anim_Dividend:
        tax
        lda #$0003
        jsl $8096FD             ; Math_Div16by8Long: A = q, X = r
Anim_Divided:
        bit $0F95
        bpl Anim_StepStore
Anim_QuotientNegate:
        eor #$FFFF
        inc a
Anim_StepStore:
        sta $0F8F
        sta $00
        txa
        bit $02
        bpl Anim_Remainder
Anim_RemainderNegate:
        eor #$FFFF
        inc a
Anim_Remainder:
        sta $0F95
        plb
Anim_Phase:
        sep #$10
        .i8
        lda $0F47               ; WorkFacing
        beq Anim_Forced
Anim_Reverse:
        lda $00
        eor #$FFFF
        inc a
        sta $00
Anim_Forced:
        lda $0F33               ; WorkPushDir
        beq Anim_PhaseSum
Anim_ForcedStep:
        sta $00
Anim_PhaseSum:
        lda $0F83               ; WorkPedalFrame
        clc
        adc $00
Anim_PhaseLow:
        bpl Anim_PhaseHigh
Anim_PhaseAdd:
        clc
        adc #$0018
        bra Anim_PhaseLow
Anim_PhaseHigh:
        cmp #$0018
        bmi Anim_PhaseStore
Anim_PhaseSub:
        sec
        sbc #$0018
        bra Anim_PhaseHigh
Anim_PhaseStore:
        sta $0F83
        lda $0F0B               ; WorkFastFlag's low byte
        and #$00FF
        beq Anim_PedalPose
Anim_Level:
        lda $0F8F
        bpl Anim_LevelSize
Anim_LevelNegate:
        eor #$FFFF
        inc a
Anim_LevelSize:
        cmp #$0005
        bmi Anim_LevelMiddle
Anim_LevelUp:
        sep #$20
        .a8
        lda $0F43               ; the fast-pose level (a byte)
        cmp #$02
        beq Anim_LevelKept
Anim_LevelInc:
        inc a
        sta $0F43
        bra Anim_LevelKept
Anim_LevelMiddle:
        .a16
        cmp #$0003
        bpl Anim_LevelHeld
Anim_LevelDown:
        sep #$20
        .a8
        lda $0F43
        beq Anim_LevelDownDone
Anim_LevelDec:
        dec a
        sta $0F43
Anim_LevelDownDone:
        rep #$20
        .a16
        bra Anim_PedalPose
Anim_LevelKept:
        rep #$20
Anim_LevelHeld:
        lda $0F43
        and #$00FF
        beq Anim_PedalPose
Anim_FastPose:
        lda $0F83
        and #$0001
        clc
        adc $0300               ; RaceLoopState: 0 or 1
        clc
        adc $0FD9               ; RiderAnimWork: the fast-pose phase
        cmp #$0003
        bmi Anim_FastPhase
Anim_FastWrap:
        sec
        sbc #$0003
Anim_FastPhase:
        sta $0FD9
        asl a
        asl a
        asl a
        asl a
        asl a
        asl a
        sta $00
        lda $0F43
        and #$00FF
        cmp #$0001
        bne Anim_FastLevel2
Anim_FastLevel1:
        lda #$08E0
        bra Anim_FastBase
Anim_FastLevel2:
        lda #$0820
Anim_FastBase:
        clc
        adc $00
        bra Anim_Frame
Anim_PedalPose:
        lda $0F83
        asl a
        asl a
        asl a
        asl a
        asl a
        asl a
Anim_Frame:
        clc
        adc $0F77               ; WorkAnimState: the body-lean word
        rep #$10
        .i16
        tay                     ; the composed frame
        lda $0F69
        bpl Anim_KeepPosition
Anim_LengthNegate:
        eor #$FFFF
        inc a
        sta $0F69
Anim_KeepPosition:
        lda $A5
        sta $0F91
        lda $A7
        sta $0F93
        lda $0F4F               ; WorkOverlayFrame: the script's frame
        bne Anim_Result
Anim_Composed:
        tya
Anim_Result:
        sta $0F97               ; WorkFrame
        rts

.org $83EF10
        .a16
        .i16
.routine Rider_UpdateBodyLean m0x0|m0x1 one call
Rider_UpdateBodyLean:
        rep #$30
        stz $00
        stz $02
        stz $04
        lda $0F21               ; the contact flag: the last target stays
        beq Lean_ContactWord
Lean_KeepTarget:
        lda $0F99
        jmp Lean_Angle
Lean_ContactWord:
        lda $0F27
        and #$0080
        beq Lean_FastTest
Lean_SecondHalf:
        lda #$0040
        sta $04                 ; the table's second half
        lda #$0000
        bra Lean_Target
Lean_FastTest:
        lda $0F0B               ; WorkFastFlag
        beq Lean_Source
Lean_FastLevel:
        lda $0F43
        beq Lean_Source
Lean_FastPose:
        lda $0F0D               ; the base lean
        sta $02
        lda $0F47
        beq Lean_FastLeft
Lean_FastRight:
        lda #$0017
        bra Lean_Target
Lean_FastLeft:
        lda #$FFE9
        bra Lean_Target
Lean_Source:
        lda $0E71               ; ChargeLean
        bne Lean_Charge
Lean_Drive:
        lda $0F55               ; WorkCharge
        bra Lean_Shift5
Lean_Charge:
        lda $0F23
        beq Lean_TileSource
Lean_Velocity:
        lda $0F9F               ; WorkVelX / 2
        cmp #$8000
        ror a
        bra Lean_Target
Lean_TileSource:
        lda $0F35
        bne Lean_Shift5
Lean_TileVelocity:
        lda $0F9F
Lean_Shift5:
        cmp #$8000
        ror a
        cmp #$8000
        ror a
        cmp #$8000
        ror a
        cmp #$8000
        ror a
        cmp #$8000
        ror a
Lean_Target:
        sta $00                 ; n
        lda $0F19
        beq Lean_BaseLean
Lean_TileLean:
        lda $0F1B
        bra Lean_Sum
Lean_BaseLean:
        lda $02
Lean_Sum:
        clc
        adc $00
        bmi Lean_ClampLow
Lean_ClampHigh:
        cmp #$0020
        bmi Lean_Clamped
Lean_Top:
        lda #$001F
        bra Lean_Clamped
Lean_ClampLow:
        cmp #$FFE1
        bpl Lean_Clamped
Lean_Bottom:
        lda #$FFE1
Lean_Clamped:
        sta $02
        cmp #$0000
        bpl Lean_Code
Lean_CodeNegative:
        eor #$FFFF
        inc a
        clc
        adc #$0020              ; 32 + |t|
Lean_Code:
        clc
        adc $04
        tax
        lda $8008,x             ; the lean table, through DB
        and #$00FF
        sta $0F99
Lean_Angle:
        sta $00                 ; the target T
        lda $0F4B               ; the spin rate
        beq Lean_TwistTest
Lean_Spin:
        lda $0F49               ; WorkSpinAngle: the body angle
        clc
        adc $0F4D
        clc
        adc $0F4B
        bra Lean_AngleStore
Lean_TwistTest:
        lda $0F29               ; WorkContactState
        cmp #$0009
        bmi Lean_Steer
Lean_Twist:
        lda $0F49
        clc
        adc $0F4D               ; WorkTwist
        bra Lean_AngleStore
Lean_Steer:
        lda $0F49
        cmp $00
        beq Lean_Word
Lean_Direction:
        lda $00
        cmp #$0020
        bmi Lean_TargetLow
Lean_TargetHigh:
        sec
        sbc $0F49               ; d = T - a
        dec a
        cmp #$0020
        bcc Lean_TurnUp         ; d 1-32
Lean_HighDown:
        bra Lean_TurnDown
Lean_TargetLow:
        lda $0F49
        sec
        sbc $00                 ; d = a - T
        dec a
        cmp #$0020
        bcc Lean_TurnDown       ; d 1-32
Lean_LowUp:
        bra Lean_TurnUp
Lean_TurnDown:
        ldx #$FFFF
        bra Lean_Turn
Lean_TurnUp:
        ldx #$0001
Lean_Turn:
        txa
        clc
        adc $0F49
        sta $0F49
        ldy $0F69               ; WorkTravel: the step length
        cpy #$0010
        bmi Lean_AngleDone
Lean_SecondTest:
        and #$003F
        cmp $00
        beq Lean_AngleDone
Lean_Second:
        txa
        clc
        adc $0F49
        sta $0F49
        and #$003F
        cmp $00
        beq Lean_AngleDone
Lean_Third:
        txa
        clc
        adc $0F49
        sta $0F49
Lean_AngleDone:
        lda $0F49
Lean_AngleStore:
        and #$003F
        sta $0F49
Lean_Word:
        lda $0F2D               ; the ground lean / 16, toward 0
        bpl Lean_GroundPositive
Lean_GroundNegative:
        eor #$FFFF
        inc a
        lsr a
        lsr a
        lsr a
        lsr a
        eor #$FFFF
        inc a
        bra Lean_Ground
Lean_GroundPositive:
        lsr a
        lsr a
        lsr a
        lsr a
Lean_Ground:
        clc
        adc $0F49
        sta $0F77
        lda $0FA3               ; the bump / 2
        cmp #$8000
        ror a
        clc
        adc $0F77
        and #$003F
        sta $0F77               ; WorkAnimState
        lda $04C3               ; RaceLoopParams: every other frame
        and #$0001
        bne Lean_Mirror
Lean_BumpTest:
        lda $0FA3
        beq Lean_Mirror
Lean_BumpSign:
        bmi Lean_BumpUp
Lean_BumpDown:
        dec $0FA3
        bra Lean_Mirror
Lean_BumpUp:
        inc $0FA3
Lean_Mirror:
        lda $0F77
        beq Lean_Done
Lean_MirrorFacing:
        lda $0F47
        beq Lean_Done
Lean_Mirrored:
        lda #$0040
        sec
        sbc $0F77
        sta $0F77
Lean_Done:
        rts

.org $83F0B7
        .a16
        .i16
.routine Gfx_QueueRiderTileDmaL m0x0 one call
Gfx_QueueRiderTileDmaL:
        jsr $F0BB               ; Gfx_QueueRiderTileDma
QueueL_Return:
        rtl

.routine Gfx_QueueRiderTileDma m0x0 fastrom call $03F0BB
Gfx_QueueRiderTileDma:
        sep #$20
        rep #$10
        .a8
        ldx $0D55               ; RiderTileState, rider 1
        bne Queue_Busy
Queue_Rider2State:
        ldx $0D57
        bne Queue_Busy
Queue_Idle:
        lda #$01
        sta $0EED               ; RiderTileIdleFlag
        bra Queue_Frames
Queue_IdleGap:
.filler 4 "the bytes before the busy path are not described"
        nop
        nop
        nop
        nop
Queue_Busy:
        stz $0EED
Queue_Frames:
        ldy $0FE9               ; RiderFramePair
        sty $0200               ; RiderFrameNumbers
        ldy $0FEB
        sty $0204
        rep #$20
        sep #$10
        .a16
        .i8
        lda $0D3F               ; RiderOverlayFramePair
        sta $0202
        lda $0D41
        sta $0206
        lda $0200
        jsr $F296               ; Gfx_GetRiderFramePtr
Queue_Main1Ptr:
        sta $76                 ; RiderFramePtrs
        stx $78
        lda $0204
        jsr $F296
Queue_Main2Ptr:
        sta $7C
        stx $7E
        lda $0202
        jsr $F296
Queue_Overlay1Ptr:
        sta $79
        stx $7B
        lda $0206
        jsr $F296
Queue_Overlay2Ptr:
        sta $7F
        stx $81
        stz $18                 ; RiderHeaderSkips
        stz $1A
        stz $2C
        stz $2E
        lda #$0000
        jsr $F2BB               ; Gfx_DecodeRiderFrameHeaders
Queue_Masks:
        rep #$30
        .a16
        .i16
        lda $0D1B               ; RiderOverlayActive, rider 1
        bne Queue_Rider2Overlay
Queue_Rider1Off:
        sep #$20
        .a8
        stz $0B
        stz $0D
        stz $0F
        stz $11
        stz $13
        rep #$20
        .a16
Queue_Rider2Overlay:
        lda $0D1D
        bne Queue_Start
Queue_Rider2Off:
        sep #$20
        .a8
        stz $0A
        stz $0C
        stz $0E
        stz $10
        stz $12
        rep #$20
        .a16
Queue_Start:
        lda #$FFFE
        sta $14                 ; the row offset
        lda $1A
        clc
        adc #$0004
        sta $1A
        lda $18
        clc
        adc #$0004
        sta $18
        lda $2C
        clc
        adc #$0004
        sta $2C
        lda $2E
        clc
        adc #$0004
        sta $2E
        stz $22
        stz $24
        lda #$6000
        sta $26                 ; the VRAM word counter
        lda $79
        clc
        adc $18
        sta $79
        lda $7F
        clc
        adc $1A
        sta $7F
        lda $76
        clc
        adc $2C
        sta $76
        lda $7C
        clc
        adc $2E
        sta $7C
        ldy #$0000              ; the queue offset
        sep #$10
        .i8
Queue_Row:
        lda #$8000
        sta $28                 ; the cell bit
        ldx $14
        inx
        inx
        cpx #$0A
        bne Queue_RowNext
Queue_Finish:
        lda #$FFFF
        sta $15A1,y             ; the terminator
        lda $0A
        eor #$FFFF
        sta $0C7D               ; row 4's history
        sep #$20
        .a8
        lda #$01
        sta $0306               ; TileDmaRequest
        rep #$20
        .a16
        rts
Queue_RowNext:
        .a16
        stx $14
        cpx #$00
        beq Queue_RowLoad
Queue_RowHistory:
        lda $0A
        eor #$FFFF
        sta $0C73,x             ; the row just finished
Queue_RowLoad:
        lda $0A,x
        sta $0A                 ; the working occupied mask
        lda $00,x
        sta $00                 ; the working main mask
        lda $0C75,x             ; RiderCellHistory
        sta $0C7F
        ldx #$0D
Queue_Cell:
        lda $28
        bit $0A
        beq Queue_NotOverlay
Queue_OverlayCell:
        cpx #$08
        bcc Queue_Overlay2
Queue_Overlay1:
        bit $00
        beq Queue_Overlay1Read
Queue_Overlay1Skip:
        inc $76
        inc $76
Queue_Overlay1Read:
        lda [$79]
        sta $2A
        inc $79
        inc $79
        bra Queue_Tile
Queue_Overlay2:
        bit $00
        beq Queue_Overlay2Read
Queue_Overlay2Skip:
        inc $7C
        inc $7C
Queue_Overlay2Read:
        lda [$7F]
        sta $2A
        inc $7F
        inc $7F
        bra Queue_Tile
Queue_NotOverlay:
        bit $00
        beq Queue_Empty
Queue_MainCell:
        tsb $0A
        cpx #$08
        bcc Queue_Main2
Queue_Main1:
        lda [$76]
        sta $2A
        inc $76
        inc $76
        bra Queue_Tile
Queue_Main2:
        lda [$7C]
        sta $2A
        inc $7C
        inc $7C
        bra Queue_Tile
Queue_Empty:
        bit $0C7F
        beq Queue_Blank
Queue_StillEmpty:
        lda $26
        clc
        adc #$0010
        sta $26
        bra Queue_NextCell
Queue_Blank:
        lda #$8000
        sta $1645,y             ; TileDmaSources
        lda #$0027
        sta $15A1,y             ; TileDmaQueue: the bank word
        bra Queue_Place
Queue_Tile:
        lda $2A                 ; RiderTileWord, high byte first
        xba
        asl a
        asl a
        asl a
        asl a
        asl a
        ora #$8000
        sta $1645,y
        lda $2A
        and #$00FF
        lsr a
        lsr a
        clc
        adc #$0027
        sta $15A1,y
Queue_Place:
        lda $26
        clc
        adc #$0010
        sta $26
        sta $16E9,y             ; TileDmaVram
        iny
        iny
Queue_NextCell:
        lsr $28
        dex
        bmi Queue_RowEnd
Queue_CellAgain:
        jmp Queue_Cell
Queue_RowEnd:
        lda $26
        clc
        adc #$0020
        sta $26
        jmp Queue_Row

.org $83F296
        .a16
        .i8
.routine Gfx_GetRiderFramePtr m0x1 fastrom call $03F296
Gfx_GetRiderFramePtr:
        sta $00
        asl a
        clc
        adc $00
        clc
        adc #$8000
        sta $00                 ; $8000 + 3N
        phb
        sep #$20
        .a8
        lda #$20
        pha
        plb                     ; DB $20: RiderFrameTable
        ldy #$02
        lda ($00),y
        clc
        adc #$23
        tax                     ; the data's bank
        rep #$20
        .a16
        ldy #$00
        lda ($00),y             ; the data's address
        plb
        rts

.org $83F2BB
        .a16
        .i8
.routine Gfx_DecodeRiderFrameHeaders m0x1 fastrom call $03F2BB
Gfx_DecodeRiderFrameHeaders:
        sep #$20
        rep #$10
        .a8
        .i16
; the main frames: rider 1 $76, rider 2 $7C
        ldy #$0000
        lda [$76],y             ; h0
        and #$FC
        ldx $0C83               ; RiderScreenBand, rider 1
        cpx #$0001
        bne Hdr_M1Row0
Hdr_M1Skip:
        ldx #$0000              ; 2 bytes a cell of row 0
        bit #$80
        beq Hdr_M1Bit6
Hdr_M1Bit7Set:
        inx
        inx
Hdr_M1Bit6:
        bit #$40
        beq Hdr_M1Bit5
Hdr_M1Bit6Set:
        inx
        inx
Hdr_M1Bit5:
        bit #$20
        beq Hdr_M1Bit4
Hdr_M1Bit5Set:
        inx
        inx
Hdr_M1Bit4:
        bit #$10
        beq Hdr_M1Bit3
Hdr_M1Bit4Set:
        inx
        inx
Hdr_M1Bit3:
        bit #$08
        beq Hdr_M1Bit2
Hdr_M1Bit3Set:
        inx
        inx
Hdr_M1Bit2:
        bit #$04
        beq Hdr_M1Count
Hdr_M1Bit2Set:
        inx
        inx
Hdr_M1Count:
        stx $2C
        lda #$00                ; row 0 left out
Hdr_M1Row0:
        xba
        lda [$7C],y             ; h0
        and #$FC
        ldx $0C85               ; RiderScreenBand, rider 2
        cpx #$0001
        bne Hdr_M2Row0
Hdr_M2Skip:
        ldx #$0000              ; 2 bytes a cell of row 0
        bit #$80
        beq Hdr_M2Bit6
Hdr_M2Bit7Set:
        inx
        inx
Hdr_M2Bit6:
        bit #$40
        beq Hdr_M2Bit5
Hdr_M2Bit6Set:
        inx
        inx
Hdr_M2Bit5:
        bit #$20
        beq Hdr_M2Bit4
Hdr_M2Bit5Set:
        inx
        inx
Hdr_M2Bit4:
        bit #$10
        beq Hdr_M2Bit3
Hdr_M2Bit4Set:
        inx
        inx
Hdr_M2Bit3:
        bit #$08
        beq Hdr_M2Bit2
Hdr_M2Bit3Set:
        inx
        inx
Hdr_M2Bit2:
        bit #$04
        beq Hdr_M2Count
Hdr_M2Bit2Set:
        inx
        inx
Hdr_M2Count:
        stx $2E
        lda #$00                ; row 0 left out
Hdr_M2Row0:
        tax
        stx $00
        lda [$76],y             ; h0
        and #$03
        asl a
        asl a
        asl a
        asl a
        asl a
        asl a
        sta $14
        iny
        lda [$76],y             ; h1
        and #$F0
        lsr a
        lsr a
        ora $14
        xba
        dey
        lda [$7C],y
        and #$03
        asl a
        asl a
        asl a
        asl a
        asl a
        asl a
        sta $14
        iny
        lda [$7C],y
        and #$F0
        lsr a
        lsr a
        ora $14
        tax
        stx $02
        lda [$76],y             ; h1
        and #$0F
        asl a
        asl a
        asl a
        asl a
        sta $14
        iny
        lda [$76],y             ; h2
        and #$C0
        lsr a
        lsr a
        lsr a
        lsr a
        ora $14
        xba
        dey
        lda [$7C],y
        and #$0F
        asl a
        asl a
        asl a
        asl a
        sta $14
        iny
        lda [$7C],y
        and #$C0
        lsr a
        lsr a
        lsr a
        lsr a
        ora $14
        tax
        stx $04
        lda [$76],y             ; h2
        and #$3F
        asl a
        asl a
        xba
        lda [$7C],y
        and #$3F
        asl a
        asl a
        tax
        stx $06
        ldy #$0003
        lda $0C83               ; its low byte
        cmp #$02
        bne Hdr_M1Row4Read
Hdr_M1Row4Out:
        lda #$00                ; row 4 left out
        bra Hdr_M1Row4
Hdr_M1Row4Read:
        lda [$76],y             ; h3
        and #$FC
Hdr_M1Row4:
        xba
        lda $0C85               ; its low byte
        cmp #$02
        bne Hdr_M2Row4Read
Hdr_M2Row4Out:
        lda #$00                ; row 4 left out
        bra Hdr_M2Row4
Hdr_M2Row4Read:
        lda [$7C],y             ; h3
        and #$FC
Hdr_M2Row4:
        tax
        stx $08
; the overlay frames: rider 1 $79, rider 2 $7F
        ldy #$0000
        lda [$79],y             ; h0
        and #$FC
        ldx $0C83               ; RiderScreenBand, rider 1
        cpx #$0001
        bne Hdr_O1Row0
Hdr_O1Skip:
        ldx #$0000              ; 2 bytes a cell of row 0
        bit #$80
        beq Hdr_O1Bit6
Hdr_O1Bit7Set:
        inx
        inx
Hdr_O1Bit6:
        bit #$40
        beq Hdr_O1Bit5
Hdr_O1Bit6Set:
        inx
        inx
Hdr_O1Bit5:
        bit #$20
        beq Hdr_O1Bit4
Hdr_O1Bit5Set:
        inx
        inx
Hdr_O1Bit4:
        bit #$10
        beq Hdr_O1Bit3
Hdr_O1Bit4Set:
        inx
        inx
Hdr_O1Bit3:
        bit #$08
        beq Hdr_O1Bit2
Hdr_O1Bit3Set:
        inx
        inx
Hdr_O1Bit2:
        bit #$04
        beq Hdr_O1Count
Hdr_O1Bit2Set:
        inx
        inx
Hdr_O1Count:
        stx $18
        lda #$00                ; row 0 left out
Hdr_O1Row0:
        xba
        lda [$7F],y             ; h0
        and #$FC
        ldx $0C85               ; RiderScreenBand, rider 2
        cpx #$0001
        bne Hdr_O2Row0
Hdr_O2Skip:
        ldx #$0000              ; 2 bytes a cell of row 0
        bit #$80
        beq Hdr_O2Bit6
Hdr_O2Bit7Set:
        inx
        inx
Hdr_O2Bit6:
        bit #$40
        beq Hdr_O2Bit5
Hdr_O2Bit6Set:
        inx
        inx
Hdr_O2Bit5:
        bit #$20
        beq Hdr_O2Bit4
Hdr_O2Bit5Set:
        inx
        inx
Hdr_O2Bit4:
        bit #$10
        beq Hdr_O2Bit3
Hdr_O2Bit4Set:
        inx
        inx
Hdr_O2Bit3:
        bit #$08
        beq Hdr_O2Bit2
Hdr_O2Bit3Set:
        inx
        inx
Hdr_O2Bit2:
        bit #$04
        beq Hdr_O2Count
Hdr_O2Bit2Set:
        inx
        inx
Hdr_O2Count:
        stx $1A
        lda #$00                ; row 0 left out
Hdr_O2Row0:
        tax
        stx $0A
        lda [$79],y             ; h0
        and #$03
        asl a
        asl a
        asl a
        asl a
        asl a
        asl a
        sta $14
        iny
        lda [$79],y             ; h1
        and #$F0
        lsr a
        lsr a
        ora $14
        xba
        dey
        lda [$7F],y
        and #$03
        asl a
        asl a
        asl a
        asl a
        asl a
        asl a
        sta $14
        iny
        lda [$7F],y
        and #$F0
        lsr a
        lsr a
        ora $14
        tax
        stx $0C
        lda [$79],y             ; h1
        and #$0F
        asl a
        asl a
        asl a
        asl a
        sta $14
        iny
        lda [$79],y             ; h2
        and #$C0
        lsr a
        lsr a
        lsr a
        lsr a
        ora $14
        xba
        dey
        lda [$7F],y
        and #$0F
        asl a
        asl a
        asl a
        asl a
        sta $14
        iny
        lda [$7F],y
        and #$C0
        lsr a
        lsr a
        lsr a
        lsr a
        ora $14
        tax
        stx $0E
        lda [$79],y             ; h2
        and #$3F
        asl a
        asl a
        xba
        lda [$7F],y
        and #$3F
        asl a
        asl a
        tax
        stx $10
        ldy #$0003
        lda $0C83               ; its low byte
        cmp #$02
        bne Hdr_O1Row4Read
Hdr_O1Row4Out:
        lda #$00                ; row 4 left out
        bra Hdr_O1Row4
Hdr_O1Row4Read:
        lda [$79],y             ; h3
        and #$FC
Hdr_O1Row4:
        xba
        lda $0C85               ; its low byte
        cmp #$02
        bne Hdr_O2Row4Read
Hdr_O2Row4Out:
        lda #$00                ; row 4 left out
        bra Hdr_O2Row4
Hdr_O2Row4Read:
        lda [$7F],y             ; h3
        and #$FC
Hdr_O2Row4:
        tax
        stx $12

        rts
Hdr_Tail:
.filler "the routine occupies one byte past its return, which is not described"
        nop
.end
