; Driving: the drive-and-charge step and the two acceleration steps it calls.
;
; Cyk_UpdateDriveAndCharge ($82:98BE, m = 0, x = 0; called by JSR from
; Race_UpdateCyks with RiderWork holding the rider's words and CurRider's
; low byte 0 or 2; D = 0, DB $82 in a race's first frame, $00 after). While
; the rider's countdown ($0541 + CurRider) runs it does nothing. Otherwise
; ChargeLean := 1; a blocked drive (contact state 2 or more, slope word
; exactly -31 or +31, contact flag set) drops the charge. Y held at speed
; brakes through the opposite acceleration (from +16 up, from -17 down) and
; returns at once, without noting Y. Else the held direction accelerates
; (no direction drops the charge), the drive counter counts while the
; rider's travel is below 4, and with Y held the Cyk revs in place: the
; velocity stays 0 while the charge grows and the rev cue plays. Letting
; go of Y with a charge adds it to the velocity and sets the acceleration
; bonus to $0100. Cues go to Snd_QueueCommand in pairs: $0B15 + r, $020D
; to start and $0615 + r, $020D to stop the rev sound (r = CurRider / 2).
; It returns with A 16 bits wide, X and Y 16 bits wide after an
; acceleration call and 8 bits wide otherwise. Its exits all go through the
; RTS at $9A41 and the far targets (the no-direction drop, step 10) through
; JMP; X holds CurRider from the entry on, and an acceleration step leaves
; it so (its own index), which the drive counter goes on with.
;
; Cyk_AccelerateRight / Cyk_AccelerateLeft ($82:A9AC / $82:AA09, m = 0,
; x = 1): one velocity step (WorkVelX +/- the step, $0018 unless Work_0F31
; gives one; on a vertically flipped contact cell further in the direction
; of motion, nothing at all at rest) unless the rider's loop-launch word
; ($0427 + CurRider) is set, then one charge step of +/-$10 under the cap
; $11C7 + $11E7 + $11CD (a negative $11CD counts as 0): right stores only
; while the new charge is below the cap, left while it is at least -cap.
; Both return with A, X and Y 16 bits wide; the new velocity is kept in Y
; until the loop-launch test, X holds CurRider afterwards.

.family RaceRiderDrive "drive, charge and acceleration"

.org $8298BE
        .a16
        .i16
.routine Cyk_UpdateDriveAndCharge m0x0 one call
Cyk_UpdateDriveAndCharge:
        rep #$20
        sep #$10
        .i8
        ldx $0FEF               ; CurRider (X now holds it for the whole step)
        lda $0541,x             ; the rider's countdown
        beq Drive_Lean
Drive_Held:
        jmp Drive_Return
Drive_Lean:
        lda #$0001
        sta $0E71               ; ChargeLean
        lda $0F29               ; RiderContactState: 2 or more is off the ground
        cmp #$0002
        bpl Drive_Blocked
Drive_Slope:
        lda $0F0D
        cmp #$FFE1
        beq Drive_Blocked
Drive_SlopeUp:
        cmp #$001F
        beq Drive_Blocked
Drive_Flag:
        lda $0F53
        beq Drive_YTest
Drive_Blocked:
        stz $0F55               ; the charge
        jmp Drive_RevStopShared
Drive_YTest:
        lda $0F0F               ; Y held: brake at speed
        beq Drive_Dir
Drive_Speed:
        lda $0F9F
        sec
        sbc #$0010
        bmi Drive_NotFast
Drive_BrakeLeft:
        jsr $AA09               ; Cyk_AccelerateLeft
        .i16
Drive_BrakeLeftDone:
        stz $0F55
        lda $0F9F
        bpl Drive_BrakeLeftEnd
Drive_BrakeLeftStop:
        stz $0F9F
Drive_BrakeLeftEnd:
        jmp Drive_Return
Drive_NotFast:
        .i8
        lda $0F9F               ; 0 to +15 drives; -17 and below brakes
        bpl Drive_Dir
Drive_Negative:
        sec
        sbc #$FFF0
        bpl Drive_Dir
Drive_BrakeRight:
        jsr $A9AC               ; Cyk_AccelerateRight
        .i16
Drive_BrakeRightDone:
        stz $0F55
        lda $0F9F
        bmi Drive_BrakeRightEnd
Drive_BrakeRightStop:
        stz $0F9F
Drive_BrakeRightEnd:
        jmp Drive_Return
Drive_Dir:
        .i8
        sep #$20
        .a8
        lda $0F17               ; 0 left, 1 none, 2 right
        cmp #$01
        bne Drive_Which
Drive_NoDirWide:
        rep #$20
        .a16
        jmp Drive_NoDir
Drive_Which:
        .a8
        cmp #$02                ; 2-$81 right, 0 and $82-$FF left
        rep #$20
        .a16
        bpl Drive_Right
Drive_Left:
        jsr $AA09               ; Cyk_AccelerateLeft
        .i16
Drive_LeftDone:
        jmp Drive_Counter
Drive_Right:
        .i8
        jsr $A9AC               ; Cyk_AccelerateRight
        .i16
Drive_Counter:
        lda $0F69               ; WorkTravel below 4: count a drive step
        cmp #$0004
        bpl Drive_YHeld
Drive_Count:
        lda $0C71,x             ; X: CurRider, as the acceleration step leaves it
        cmp #$0004              ; the drive counter stops at exactly 4
        beq Drive_Push
Drive_CountUp:
        clc
        adc #$0001
        sta $0C71,x
Drive_Push:
        sta $0F33
        stz $0E71               ; ChargeLean
Drive_YHeld:
        lda $0F0F
        beq Drive_Release
Drive_Rev:
        stz $0F9F
        lda $0FA7
        bne Drive_Cancel
Drive_RevSurface:
        lda $0F3B
        bne Drive_Cancel
Drive_RevTurn:
        lda $0F57               ; a turn-around stops the sound, keeps the charge
        bne Drive_RevStop
Drive_RevStartTest:
        jmp Drive_RevCharge
Drive_CancelGap:
.filler 4 "the bytes up to the charge cancel are not described"
        nop
        nop
        nop
        nop
Drive_Cancel:
        stz $0F55
Drive_RevStop:
        lda $0F59
        bne Drive_RevStopCue
Drive_RevStopNone:
        jmp Drive_RememberY
Drive_RevStopCue:
        lda $0FEF
        and #$00FF
        lsr a
        clc
        adc #$0615
        jsl $828000             ; Snd_QueueCommand
Drive_RevStopCue2:
        lda #$020D
        jsl $828000
Drive_RevStopped:
        stz $0F59
        jmp Drive_RememberY
Drive_RevCharge:
        lda $0F55               ; a charge and no sound yet: the rev start
        bne Drive_RevFlag
Drive_RevNoCharge:
        jmp Drive_RememberY
Drive_RevFlag:
        lda $0F59
        beq Drive_RevStart
Drive_RevSounding:
        jmp Drive_RememberY
Drive_RevStartGap:
.filler 8 "the bytes up to the rev start are not described"
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
Drive_RevStart:
        lda $0FEF
        and #$00FF
        lsr a
        clc
        adc #$0B15
        jsl $828000             ; Snd_QueueCommand
Drive_RevStart2:
        lda #$020D
        jsl $828000
Drive_RevStarted:
        inc $0F59               ; 0 before: the sound is on
        bra Drive_RememberY
Drive_Release:
        lda $0F5B               ; Y was held: let the charge go
        beq Drive_RememberY
Drive_Charged:
        lda $0F55
        beq Drive_NoDir
Drive_Launch:
        clc
        adc $0F9F
        sta $0F9F
        stz $0F55
        lda #$0100
        sta $11E7
        lda $0F59
        beq Drive_RememberY
Drive_LaunchStopCue:
        lda $0FEF
        and #$00FF
        lsr a
        clc
        adc #$0615
        jsl $828000
Drive_LaunchStopCue2:
        lda #$020D
        jsl $828000
Drive_LaunchStopped:
        stz $0F59
        bra Drive_RememberY
Drive_NoDir:
        stz $0F55
Drive_RevStopShared:
        lda $0F59
        beq Drive_RememberY
Drive_NoDirStopCue:
        lda $0FEF
        and #$00FF
        lsr a
        clc
        adc #$0615
        jsl $828000
Drive_NoDirStopCue2:
        lda #$020D
        jsl $828000
Drive_NoDirStopped:
        stz $0F59
Drive_RememberY:
        lda $0F0F
        sta $0F5B
Drive_Return:
        rts

.org $82A9AC
        .a16
        .i8
.routine Cyk_AccelerateRight m0x1 one call
Cyk_AccelerateRight:
        rep #$30
        .i16
        lda #$0018              ; the step: Work_0F31, else $0018
        sta $00
        lda $0F31
        beq AccR_Surface
AccR_Step:
        sta $00
AccR_Surface:
        lda $0F09               ; a flipped contact cell: along the motion
        bpl AccR_Plain
AccR_Moving:
        lda $0F9F
        beq AccR_Return
AccR_Forward:
        bmi AccR_Back
AccR_Ahead:
        clc
        adc $00
        tay
        bra AccR_Store
AccR_Back:
        sec
        sbc $00
        tay
        bra AccR_Store
AccR_Plain:
        lda $00
        clc
        adc $0F9F
        tay
AccR_Store:
        lda $0FEF
        and #$00FF
        tax
        lda $0427,x             ; the loop launch keeps the velocity
        bne AccR_Cap
AccR_Velocity:
        sty $0F9F
AccR_Cap:
        lda $11CD
        bpl AccR_Bonus
AccR_NoBonus:
        lda #$0000
AccR_Bonus:
        clc
        adc $11C7
        clc
        adc $11E7
        sta $00
        lda $0F55               ; stored only while below the cap
        clc
        adc #$0010
        cmp $00
        bpl AccR_Return
AccR_Charge:
        sta $0F55
AccR_Return:
        rts

.org $82AA09
        .a16
        .i8
.routine Cyk_AccelerateLeft m0x1 one call
Cyk_AccelerateLeft:
        rep #$30
        .i16
        lda #$0018
        sta $00
        lda $0F31
        beq AccL_Surface
AccL_Step:
        sta $00
AccL_Surface:
        lda $0F09
        bpl AccL_Plain
AccL_Moving:
        lda $0F9F
        beq AccL_Return
AccL_Forward:
        bmi AccL_Back
AccL_Ahead:
        clc
        adc $00
        tay
        bra AccL_Store
AccL_Back:
        sec
        sbc $00
        tay
        bra AccL_Store
AccL_Plain:
        lda $0F9F
        sec
        sbc $00
        tay
AccL_Store:
        lda $0FEF
        and #$00FF
        tax
        lda $0427,x
        bne AccL_Cap
AccL_Velocity:
        sty $0F9F
AccL_Cap:
        lda $11CD
        bpl AccL_Bonus
AccL_NoBonus:
        lda #$0000
AccL_Bonus:
        clc
        adc $11C7
        clc
        adc $11E7
        eor #$FFFF              ; the limit: minus the cap
        inc a
        sta $00
        lda $0F55               ; stored while at least the limit
        sec
        sbc #$0010
        cmp $00
        bmi AccL_Return
AccL_Charge:
        sta $0F55
AccL_Return:
        rts
