; Turning about and twisting: two per-rider steps of the racer update,
; called by JSR with RiderWork holding the rider's words; work RAM is read
; through the data bank the caller left, CurRider ($0FEF) as a whole word.
; Comparisons are the sign of the 16-bit difference (CMP, then BMI or BPL).
;
; Cyk_UpdateTurnAround ($82:A354, m = 0, x = 0): unless the hold timer
; Work_0F25 runs, starts a turn when the held direction is the one the
; facing calls for (right with facing 0, left with facing 1), or airborne
; (contact state 9) with the A button and any direction; outside state 9 a
; rider without the landed flag RiderContactEvent turns only on its half of
; the race loop's parity word $0302 (rider 1 while it is 0, rider 2 while
; it is not). A turn plays the script words $0620 + base + frame, the base
; from the ROM table at $82:A2D4 by the body angle (read long): frames 1-8
; from facing 0, 9-15 from facing 1 (whose first frame mirrors the angle
; and sets the facing to 0); its end sets WorkTurnDone, the facing 1 for a
; turn from facing 0, and counts WorkTurnCount in contact state 8 or 9.
; A held A button with the landed flag halves WorkVelX (sign kept), queues
; sound $0217 (Snd_QueueCommand) and clears WorkTurnCount on every frame a
; turn runs or is about to start.
;
; Cyk_HandleTwistInput ($82:A498, m = 0, x = 1; Y = CurRider on entry):
; airborne or on a slope of 30 or more either way, with no passage contact
; or twist latch, one shoulder button sets the low byte of WorkTwist: 2 for
; R, $FE for L, one step less with A held. The first such frame queues the
; rider's twist sound ($0B2A / $0B2B, then $020C) and sets its flag ($0FF9
; / $0FFB); any other frame clears WorkTwist and, with the flag set, clears
; it and queues the stop ($062A / $062B, then $020C). A slope hold or a
; contact flag leaves everything as it was. Both shoulder buttons at once
; take the stop path with the Y the routine was entered with.

.family RaceRiderTurn "turn-around and twist"

.org $82A354
        .a16
        .i16
.routine Cyk_UpdateTurnAround m0x0 one call
Cyk_UpdateTurnAround:
        rep #$30
        lda $0F25               ; the hold timer
        beq Turn_Contact
Turn_Held:
        jmp Turn_Return
Turn_Contact:
        lda $0F29               ; WorkContactState 9: airborne
        cmp #$0009
        bne Turn_Gate
Turn_AirFrame:
        lda $0F57               ; WorkTurnStep: a turn runs
        bne Turn_Brake
Turn_AirFlip:
        lda $0F27
        and #$0080
        beq Turn_AirButton
Turn_AirFlipped:
        jmp Turn_Return
Turn_AirButton:
        ldx $0FEF               ; CurRider
        lda $0319,x             ; the A button
        bne Turn_AirDir
Turn_AirNoButton:
        jmp Turn_Gate
Turn_AirDir:
        lda $0F17
        and #$00FF
        cmp #$0001
        bne Turn_Brake
Turn_AirNoDir:
        jmp Turn_Return
Turn_Gate:
        ldx $0FEF
        lda $1271,x             ; RiderContactEvent: landed
        bne Turn_Running
Turn_GateRider:
        cpx #$0000
        beq Turn_GateRider1
Turn_GateRider2:
        lda $0302               ; rider 2 only while the word is nonzero
        bne Turn_Running
Turn_GateRider2Off:
        jmp Turn_Return
Turn_GateRider1:
        lda $0302               ; rider 1 only while it is 0
        beq Turn_Running
Turn_GateRider1Off:
        jmp Turn_Return
Turn_Running:
        lda $0F57
        bne Turn_Brake
Turn_Dir:
        lda $0F17               ; the whole word against 1
        cmp #$0001
        bne Turn_DirHeld
Turn_DirNone:
        jmp Turn_Return
Turn_DirHeld:
        bmi Turn_DirLeft
Turn_DirRight:
        lda $0F47               ; right turns facing 0
        beq Turn_Brake
Turn_DirRightOff:
        jmp Turn_Return
.org $82A3C8
Turn_DirLeft:
        lda $0F47               ; left turns facing 1
        bne Turn_Brake
Turn_DirLeftOff:
        jmp Turn_Return
Turn_Brake:
        ldx $0FEF
        lda $0319,x             ; A held with the landed flag: brake
        beq Turn_Step
Turn_BrakeLanded:
        lda $1271,x
        beq Turn_Step
Turn_BrakeHalve:
        lda $0F9F               ; WorkVelX halved, sign kept
        bmi Turn_BrakeNeg
Turn_BrakePos:
        lsr a
        bra Turn_BrakeStore
Turn_BrakeNeg:
        sec
        ror a
Turn_BrakeStore:
        sta $0F9F
        lda #$0217
        jsl $828000             ; Snd_QueueCommand
Turn_BrakeCued:
        lda #$0000
        sta $0F61               ; WorkTurnCount
Turn_Step:
        lda $0F57
        bne Turn_Frame
Turn_Start:
        lda $0F4F               ; another script plays
        beq Turn_StartPassage
Turn_StartScript:
        jmp Turn_Return
Turn_StartPassage:
        lda $0F3F
        beq Turn_StartFacing
Turn_StartPassageOff:
        jmp Turn_Return
Turn_StartFacing:
        lda $0F47
        beq Turn_FromRight
Turn_FromLeft:
        lda #$0040              ; the angle mirrored, facing 0, frames 9-16
        sec
        sbc $0F77
        and #$003F
        sta $0F77
        stz $0F47
        lda #$0009
        sta $0F57
        lda #$0010
        sta $0F81
        bra Turn_Frame
Turn_FromRight:
        lda #$0001              ; frames 1-9
        sta $0F57
        lda #$0009
        sta $0F81
Turn_Frame:
        lda $0F77               ; the base by the body angle
        asl a
        tax
        lda $82A2D4,x           ; TurnFrameBases
        sta $0F85
        lda $0F57
        cmp $0F81
        beq Turn_End
Turn_Show:
        lda $0F85
        clc
        adc $0F57
        clc
        adc #$0620
        sta $0F4F
        lda $0F57
        inc a
        sta $0F57
        bra Turn_Return
Turn_End:
        lda $0F29               ; ended in the air: one more air turn
        cmp #$0008
        bmi Turn_Done
Turn_Count:
        inc $0F61
Turn_Done:
        lda #$0001
        sta $0F7D               ; WorkTurnDone
        lda $0F81
        cmp #$0010
        beq Turn_Clear
Turn_Faced:
        lda #$0001
        sta $0F47
        bra Turn_Clear
.org $82A491
Turn_Clear:
        stz $0F57
        stz $0F4F
Turn_Return:
        rts

.org $82A498
        .a16
        .i8
.routine Cyk_HandleTwistInput m0x1 one call
Cyk_HandleTwistInput:
        rep #$30
        .i16
        lda $0F11               ; L and R together: the stop
        beq Twist_Ground
Twist_BothR:
        lda $0F13
        beq Twist_Ground
Twist_Both:
        jmp Twist_End
Twist_Ground:
        ldy $0FEF               ; CurRider
        lda $0F0D               ; the slope's size
        bpl Twist_Slope
Twist_SlopeNeg:
        eor #$FFFF
        inc a
Twist_Slope:
        cmp #$001E
        bpl Twist_Locks
Twist_Air:
        lda $0F29
        cmp #$0009
        bpl Twist_Locks
Twist_Grounded:
        jmp Twist_End
Twist_Locks:
        sep #$20
        .a8
        lda $0F3F
        beq Twist_Latch
Twist_Passage:
        jmp Twist_End
Twist_Latch:
        lda $0F7F
        beq Twist_SlopeHold
Twist_Latched:
        jmp Twist_End
Twist_SlopeHold:
        lda $0F19
        beq Twist_ContactFlag
Twist_SlopeHeld:
        rep #$20
        rts
        .a8
Twist_ContactFlag:
        lda $0F53
        beq Twist_Buttons
Twist_ContactHeld:
        rep #$20
        rts
        .a8
Twist_Buttons:
        lda $0F13               ; R
        beq Twist_NoR
Twist_GoR:
        jmp Twist_R
Twist_NoR:
        lda $0F11               ; L
        beq Twist_None
Twist_GoL:
        jmp Twist_L
Twist_None:
        jmp Twist_End
Twist_R:
        lda $0F11
        beq Twist_RRate
Twist_RBoth:
        jmp Twist_End
Twist_RRate:
        lda #$02                ; 2, less the A button
        sec
        sbc $0319,y
        sta $0F4D
        cpy #$0000
        bne Twist_RSound2
Twist_RSound1:
        lda $0FF9
        beq Twist_RStart1
Twist_RRunning1:
        rep #$20
        rts
        .a8
Twist_RStart1:
        rep #$20
        .a16
        lda #$0B2A
        jsl $828000             ; Snd_QueueCommand
Twist_RStart1b:
        lda #$020C
        jsl $828000
Twist_RStarted1:
        lda #$0001
        sta $0FF9
        rts
.org $82A531
        .a8
Twist_RSound2:
        lda $0FFB
        beq Twist_RStart2
Twist_RRunning2:
        rep #$20
        rts
        .a8
Twist_RStart2:
        rep #$20
        .a16
        lda #$0B2B
        jsl $828000             ; Snd_QueueCommand
Twist_RStart2b:
        lda #$020C
        jsl $828000
Twist_RStarted2:
        lda #$0001
        sta $0FFB
        rts
.org $82A554
        .a8
Twist_L:
        lda $0F13
        beq Twist_LRate
Twist_LBoth:
        bra Twist_End
Twist_LRate:
        lda #$FE                ; -2, plus the A button
        clc
        adc $0319,y
        sta $0F4D
        cpy #$0000
        bne Twist_LSound2
Twist_LSound1:
        lda $0FF9
        beq Twist_LStart1
Twist_LRunning1:
        rep #$20
        rts
        .a8
Twist_LStart1:
        rep #$20
        .a16
        lda #$0B2A
        jsl $828000             ; Snd_QueueCommand
Twist_LStart1b:
        lda #$020C
        jsl $828000
Twist_LStarted1:
        lda #$0001
        sta $0FF9
        rts
.org $82A58B
        .a8
Twist_LSound2:
        lda $0FFB
        beq Twist_LStart2
Twist_LRunning2:
        rep #$20
        rts
        .a8
Twist_LStart2:
        rep #$20
        .a16
        lda #$0B2B
        jsl $828000             ; Snd_QueueCommand
Twist_LStart2b:
        lda #$020C
        jsl $828000
Twist_LStarted2:
        lda #$0001
        sta $0FFB
        rts
.org $82A5AD
        .a8
Twist_End:
        rep #$20
        .a16
        lda #$0000
        sta $0F4D               ; WorkTwist
        cpy #$0000
        bne Twist_Stop2
Twist_Stop1:
        lda $0FF9
        beq Twist_Return
Twist_StopCue1:
        stz $0FF9
        lda #$062A
        jsl $828000             ; Snd_QueueCommand
Twist_StopCue1b:
        lda #$020C
        jsl $828000
Twist_Stopped1:
        rts
.org $82A5D7
Twist_Stop2:
        lda $0FFB
        beq Twist_Return
Twist_StopCue2:
        stz $0FFB
        lda #$062B
        jsl $828000             ; Snd_QueueCommand
Twist_StopCue2b:
        lda #$020C
        jsl $828000
Twist_Stopped2:
        rts
.org $82A5F2
Twist_Return:
        rts
