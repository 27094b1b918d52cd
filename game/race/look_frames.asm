; The riders' look-around: where each rider looks, moved one frame a step
; along the look-frame graph.
;
; Cyk_UpdateLookFrames ($82:836D, entered m = 0, x = 1, its first
; instruction REP #$30; behind the long stub Cyk_UpdateLookFramesLong, which
; the race loop calls every pass) processes rider 1 while the word $0300 is
; nonzero, then rider 2 while it is 0: one rider a frame. Look points into
; DP $00/$02 (own) and $04/$06 (other): RiderPosX/Y plus the low and high
; bytes of RiderPoseAnchor. Out of vertical reach (256): rest. On the watch
; side (the greater coordinate when facing is nonzero) aim: the bucket from
; the running sum of LookAimSteps, then a sweep of at most nine passes with
; the bucket's rate from LookAimRates (v in $0200, p in $0202) gives frames
; 9 down to 1 or 9 up to 17. On the other side glance: LookGlanceCount counts
; up to 180 (rider 1) or 60 (rider 2), then pauses -(frame counter AND 63)
; steps; the bucket of LookGlanceSteps gives 18 + k (facing nonzero) or
; 34 + k. With no goal an idle sequence runs while RiderTileState is set:
; one starts at rest (Cyk_StartIdleLookSeq), its entries (goal, hold) are
; read from IdleLookSeqData with DB $17 (DB $00 after), and its end clears
; RiderTileState. Every comparison takes bit 15 of the 16-bit difference.
;
; Cyk_StepLookFrame ($82:87CC, m = 0, x = 0, Y = the rider offset): one step
; of LookFrameState towards LookTarget (0 read and stored as 9). Hub frames
; below 18; branches 18-25, 26-33 and 34 up join the hub at 9, 2 and 7. A
; hub goal is left in DP $00. Returns A = the frame stored.
;
; Cyk_StartIdleLookSeq ($82:892A, m = 0, x = 0, Y = the rider offset): the
; next of the six sequences (LookSeqIndex + 1, 6 becoming 0), its bounds
; from IdleLookSeqBounds, the timer 1. Returns A = 1, X = twice the number.

.family RaceLookFrames "rider look-around animation"

.org $828337
        .a16
        .i8
.routine Cyk_UpdateLookFramesLong m0x1 one call
Cyk_UpdateLookFramesLong:
        jsr $836D               ; Cyk_UpdateLookFrames
LookLong_Return:
        rtl

.org $82836D
        .a16
        .i8
.routine Cyk_UpdateLookFrames m0x1 one call
Cyk_UpdateLookFrames:
        rep #$30
        .i16
        lda $0300               ; RaceLoopState: rider 1's turn
        bne Look_Rider1
Cyk_UpdateLookFrames_Else:
        jmp Look_Rider2Test
Look_Rider1:
        lda $125B               ; RiderPoseAnchor, rider 1
        and #$00FF
        clc
        adc $0411               ; RiderPosX
        sta $00
        lda $125C
        and #$00FF
        clc
        adc $0415               ; RiderPosY
        sta $02
        lda $125D               ; rider 2
        and #$00FF
        clc
        adc $0413
        sta $04
        lda $125E
        and #$00FF
        clc
        adc $0417
        sta $06
        ldy #$0000
        jmp Look_Reach
Look_Rider2Test:
        lda $0300
        beq Look_Rider2
Look_Rider2Test_Else:
        jmp Look_Return
Look_Rider2:
        lda $125D
        and #$00FF
        clc
        adc $0413
        sta $00
        lda $125E
        and #$00FF
        clc
        adc $0417
        sta $02
        lda $125B
        and #$00FF
        clc
        adc $0411
        sta $04
        lda $125C
        and #$00FF
        clc
        adc $0415
        sta $06
        ldy #$0002
Look_Reach:
        lda $02                 ; my + 256 at least oy
        clc
        adc #$0100
        sec
        sbc $06
        bmi Look_RestFar
Look_ReachLow:
        lda $02                 ; my - 256 below oy
        sec
        sbc #$0100
        sec
        sbc $06
        bmi Look_Side
Look_RestFar:
        jmp Look_Rest
Look_Side:
        lda $0BA1,y             ; RiderFacing
        beq Look_FacingLeft
Look_FacingRight:
        lda $00
        sec
        sbc $04
        bmi Look_AimGreater
Look_FacingRight_Else:
        jmp Look_Glance
Look_FacingLeft:
        lda $00
        sec
        sbc $04
        beq Look_GlanceFar
Look_FacingLeft_Else:
        bpl Look_AimSmaller
Look_GlanceFar:
        jmp Look_Glance
Look_AimGreater:
        ldx #$0000
        lda $00
AimG_Loop:
        clc
        adc $82833B,x           ; LookAimSteps
        cmp $04
        beq AimG_Next
AimG_Loop_Else:
        bpl Look_Sweep
AimG_Next:
        inx
        inx
        cpx #$0010
        bne AimG_Loop
AimG_None:
        jmp Look_Rest
Look_AimSmaller:
        ldx #$0000
        lda $00
AimS_Loop:
        sec
        sbc $82833B,x
        cmp $04
        bmi Look_Sweep
AimS_Next:
        inx
        inx
        cpx #$0010
        bne AimS_Loop
AimS_None:
        jmp Look_Rest
Look_Sweep:
        lda #$0000
        sta $0200               ; v
        lda $02
        sta $0202               ; p
        phy
        ldy #$0009              ; n
        lda $02
        cmp $06
        bpl SweepDown_Loop
SweepUp_Loop:
        lda $0200
        clc
        adc $82834B,x           ; LookAimRates
        sta $0200
        clc
        adc $0202
        sta $0202
        sec
        sbc $06
        bpl Sweep_Found
SweepUp_Next:
        dey
        bne SweepUp_Loop
SweepUp_None:
        ply
        jmp Look_Rest
SweepDown_Loop:
        lda $0200
        clc
        adc $82834B,x
        sta $0200
        lda $0202
        sec
        sbc $0200
        sta $0202
        cmp $06
        bmi Sweep_Found
SweepDown_Loop_Else:
        beq Sweep_Found
SweepDown_Next:
        iny
        cpy #$0012
        bne SweepDown_Loop
SweepDown_None:
        ply
        jmp Look_Rest
Sweep_Found:
        tya
        ply
        sta $124F,y             ; LookTarget
        jmp Look_Goal
Look_Glance:
        lda $1267,y             ; LookGlanceCount
        bpl Glance_Count
Glance_Paused:
        inc a
        sta $1267,y
        jmp Look_Rest
Glance_Count:
        inc a
        sta $1267,y
        cpy #$0000
        bne Glance_Length2
Glance_Length1:
        cmp #$00B4              ; 180 steps for rider 1
        bra Glance_Test
Glance_Length2:
        cmp #$003C              ; 60 for rider 2
Glance_Test:
        bne Glance_Bucket
Glance_Pause:
        lda $1275               ; the race loop's frame counter
        and #$003F
        eor #$FFFF
        inc a
        sta $1267,y
        jmp Look_Rest
Glance_Bucket:
        ldx #$0000
        lda $0BA1,y
        beq GlanceL_Start
GlanceR_Start:
        lda $00
GlanceR_Loop:
        sec
        sbc $82835B,x           ; LookGlanceSteps
        cmp $04
        bmi GlanceR_Found
GlanceR_Next:
        inx
        inx
        cpx #$0010
        bne GlanceR_Loop
GlanceR_None:
        bra Look_Rest
GlanceR_Found:
        txa
        lsr a
        clc
        adc #$0012
        sta $124F,y
        bra Look_Goal
GlanceL_Start:
        lda $00
GlanceL_Loop:
        clc
        adc $82835B,x
        cmp $04
        bpl GlanceL_Found
GlanceL_Next:
        inx
        inx
        cpx #$0010
        bne GlanceL_Loop
GlanceL_None:
        bra Look_Rest
GlanceL_Found:
        txa
        lsr a
        clc
        adc #$0022
        sta $124F,y
        bra Look_Goal
Look_Rest:
        lda #$0000
        sta $124F,y
Look_Goal:
        lda $124F,y
        bne Look_Step
Idle_Tiles:
        lda $0D55,y             ; RiderTileState
        beq Idle_Clear
Idle_Running:
        lda $0D59,y             ; LookSeqPos
        bne Idle_Entry
Idle_AtRest:
        lda $0D43,y             ; LookFrameState
        bne Idle_Clear
Idle_Start:
        jsr $892A               ; Cyk_StartIdleLookSeq
Idle_Entry:
        lda $1253,y             ; LookSeqFrame
        sta $124F,y
        lda $0D61,y             ; LookSeqTimer
        dec a
        sta $0D61,y
        bne Look_Step
Idle_Next:
        lda $0D59,y
        cmp $0D5D,y             ; LookSeqEnd
        bne Idle_Read
Idle_Over:
        lda #$0000
        sta $0D55,y
Idle_Clear:
        lda #$0000
        sta $0D59,y
        sta $0D5D,y
        sta $0D61,y
        sta $1253,y
        sta $124F,y
        bra Look_Step
Idle_Read:
        tax
        sep #$20
        .a8
        lda #$17
        pha
        plb
        lda $C614,x             ; IdleLookSeqData: the goal
        sta $1253,y
        sta $124F,y
        lda $C615,x             ; the hold
        sta $0D61,y
        lda #$00
        pha
        plb
        rep #$20
        .a16
        lda $0D59,y
        inc a
        inc a
        sta $0D59,y
Look_Step:
        jsr $87CC               ; Cyk_StepLookFrame
Look_Stepped:
        cpy #$0000
        bne Look_Return
Look_Then2:
        jmp Look_Rider2Test
Look_Return:
        rts
.end

.org $8287CC
        .a16
        .i16
.routine Cyk_StepLookFrame m0x0 one call
Cyk_StepLookFrame:
        rep #$30
        lda $124F,y             ; LookTarget
        bne Step_Goal
Step_GoalRest:
        lda #$0009
Step_Goal:
        cmp #$0012
        bmi Step_THub
Step_Goal_Else:
        cmp #$001A
        bmi Step_T18
Step_Goal_2:
        cmp #$0022
        bmi Step_T26
Step_Goal_3:
        jmp Step_T34
Step_THub:
        sta $00
        lda $0D43,y             ; LookFrameState
        bne StepH_Frame
StepH_Rest:
        lda #$0009
StepH_Frame:
        cmp #$0012
        bpl Step_Leave
StepH_Same:
        cmp $00
        beq Step_Store
StepH_Same_Else:
        bmi Step_Inc
StepH_Same_2:
        bra Step_Dec
Step_T18:
        lda $0D43,y
        bne Step18_Frame
Step18_Rest:
        lda #$0009
Step18_Frame:
        cmp #$0012
        bmi Step18_Hub
Step18_Frame_Else:
        cmp #$001A
        bpl Step_Leave
Step18_Same:
        cmp $124F,y
        beq Step_Store
Step18_Same_Else:
        bmi Step_Inc
Step18_Same_2:
        bra Step_Dec
Step18_Hub:
        cmp #$0009
        beq Step18_Enter
Step18_Hub_Else:
        bmi Step_Inc
Step18_Hub_2:
        bra Step_Dec
Step18_Enter:
        lda #$0012
        bra Step_Store
Step_Leave:
        cmp #$0012
        bne Step_Leave26
Step_To9:
        lda #$0009
        bra Step_Store
Step_Leave26:
        cmp #$001A
        bne Step_Leave34
Step_To2:
        lda #$0002
        bra Step_Store
Step_Leave34:
        cmp #$0022
        bne Step_Dec
Step_To7:
        lda #$0007
        bra Step_Store
Step_Inc:
        inc a
        bra Step_Store
Step_Dec:
        dec a
Step_Store:
        cmp #$0009
        bne Step_Keep
Step_StoreRest:
        lda #$0000
Step_Keep:
        sta $0D43,y
        rts
Step_T26:
        lda $0D43,y
        bne Step26_Frame
Step26_Rest:
        lda #$0009
Step26_Frame:
        cmp #$0012
        bmi Step26_Hub
Step26_Frame_Else:
        cmp #$001A
        bmi Step_Leave
Step26_Frame_2:
        cmp #$0022
        bpl Step_Leave
Step26_Same:
        cmp $124F,y
        beq Step_Store
Step26_Same_Else:
        bmi Step_Inc
Step26_Same_2:
        bra Step_Dec
Step26_Hub:
        cmp #$0002
        beq Step26_Enter
Step26_Hub_Else:
        bmi Step_Inc
Step26_Hub_2:
        bra Step_Dec
Step26_Enter:
        lda #$001A
        bra Step_Store
Step_T34:
        lda $0D43,y
        bne Step34_Frame
Step34_Rest:
        lda #$0009
Step34_Frame:
        cmp #$0012
        bmi Step34_Hub
Step34_Frame_Else:
        cmp #$0022
        bmi Step_Leave
Step34_Same:
        cmp $124F,y
        beq Step_Store
Step34_Same_Else:
        bmi Step_Inc
Step34_Same_2:
        bra Step_Dec
Step34_Hub:
        cmp #$0007
        beq Step34_Enter
Step34_Hub_Else:
        bmi Step_Inc
Step34_Hub_2:
        bra Step_Dec
Step34_Enter:
        lda #$0022
        bra Step_Store
.end

.org $82892A
        .a16
        .i16
.routine Cyk_StartIdleLookSeq m0x0 one call
Cyk_StartIdleLookSeq:
        rep #$30
        lda $0D69,y             ; LookSeqIndex
        inc a
        cmp #$0006
        bne Start_Index
Start_Wrap:
        lda #$0000
Start_Index:
        sta $0D69,y
        asl a
        tax
        lda $17C606,x           ; IdleLookSeqBounds: the first entry
        sta $0D59,y             ; LookSeqPos
        lda $17C608,x           ; the end
        sta $0D5D,y             ; LookSeqEnd
        lda #$0001
        sta $0D61,y             ; LookSeqTimer
        rts
.end
