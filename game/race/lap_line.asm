; The lap line and the checkpoints: the handler of effect code 20, run by the
; tile-effect dispatch once per rider and frame (m = 0, x = 0; D = 0, DB $82
; or $00, both showing work RAM at $0000-$1FFF).
;
; Cyk_CheckLapLine ($81:8050): nothing once RiderRaceOver + r is set. The
; palette field of the contact surface word $0F09 gives the class k ($0400
; .. $1400: 1-5; $0000, $1800, $1C00: the lap line).
;
; The lap line counts only while the lock $119D + r is 0; it sets the lock,
; copies the clock's digits into the rider's marks (LapTimeMarks) and sums
; their hundredths from the four tables in front of the routine
; ($81:8000/8014/8028/803C, ten words each), adds the frames' estimate
; (2 x frames, one less from 4 up, plus RaceLoopState's word, at most 9) for
; the crossing time T (DP $02); subtracts every lap slot of the rider's race
; record that is not 60000 (L in DP $00) and stores L in slot $0D0F -
; LapCount - 1 when that is not negative (any index: the words past the ten
; slots are the record's race time and what follows). Then LapDisplay $0D11
; = 1 and LapCount - 1; the first counted crossing stops there. Later ones:
; the last-lap event $0F (Race_QueueEvent, when SaveRaceKind's low byte is
; set and one crossing is left); the race-time case (LapCount 0, or the
; value 8 that LapCount + 8 for rider 2 can also make) stores T as the race
; time and shows it, else L is shown: counts of 6000, 1000, 100 and 10
; (each while the difference is not negative) and the rest into the marks;
; at LapCount 0 the rider's race is over (RiderRaceOver, the clock request
; $FFFF); LapLineState = 120. Every counted crossing leaves the checkpoint
; last passed 0 and the one expected 1.
;
; A checkpoint: class 2 clears the lock (none set: nothing); any other class
; must be the one expected. Then the last passed = k, the expected = (k + 1)
; AND 3, LapLineState = 120.
;
; Every valid pass queues $0B14 (|velocity| from 256 or below -256) or
; $0614, then $020E (Snd_QueueCommand).

.family RaceLapLine "lap line and checkpoints"

.org $818050
        .a16
        .i16
.routine Cyk_CheckLapLine m0x0 one call
Cyk_CheckLapLine:
        rep #$30
        ldy $0FEF               ; CurRider
        lda $0EF5,y             ; RiderRaceOver
        beq Lap_Class
Lap_Over:
        jmp Lap_Return
Lap_Class:
        lda $0F09               ; the palette field: the checkpoint class
        and #$1C00
Lap_Class1:
        cmp #$0400
        bne Lap_Class2
Lap_Is1:
        lda #$0001
        tax
        jmp Lap_Kind
Lap_Class2:
        cmp #$0800
        bne Lap_Class3
Lap_Is2:
        lda #$0002
        tax
        jmp Lap_Kind
Lap_Class3:
        cmp #$0C00
        bne Lap_Class4
Lap_Is3:
        lda #$0003
        tax
        jmp Lap_Kind
Lap_Class4:
        cmp #$1000
        bne Lap_Class5
Lap_Is4:
        lda #$0004
        tax
        jmp Lap_Kind
Lap_Class5:
        cmp #$1400
        bne Lap_IsLine
Lap_Is5:
        lda #$0005
        tax
        jmp Lap_Kind
Lap_IsLine:
        ldx #$0000
Lap_Kind:
        cpx #$0000
        beq Lap_Line
Lap_ToCheckpoint:
        jmp Lap_Checkpoint
Lap_Line:
        lda $119D,y             ; the lock: checkpoint 2 not passed yet
        beq Lap_Count
Lap_Locked:
        jmp Lap_Return
Lap_Count:
        lda #$0001
        sta $119D,y
        stz $00
        lda $0E0F               ; minutes
        sta $0E39,y
        asl a
        tax
        lda $818000,x
        clc
        adc $00
        sta $00
        lda $0E13               ; tens of seconds
        sta $0E3D,y
        asl a
        tax
        lda $818014,x
        clc
        adc $00
        sta $00
        lda $0E17               ; seconds
        sta $0E41,y
        asl a
        tax
        lda $818028,x
        clc
        adc $00
        sta $00
        lda $0E1B               ; tenths
        sta $0E45,y
        asl a
        tax
        lda $81803C,x
        clc
        adc $00
        sta $00
        lda $0E1F               ; frames into the tenth
        cmp #$0004
        bmi Lap_Frames
Lap_FramesLate:
        dec a
Lap_Frames:
        asl a
        clc
        adc $0300               ; RaceLoopState
        cmp #$000A
        bmi Lap_Hundredths
Lap_Hundredths9:
        lda #$0009
Lap_Hundredths:
        sta $0E35,y
        clc
        adc $00
        sta $02                 ; T, the crossing time
        tya
        and #$00FF
        beq Lap_Sum1
Lap_ToSum2:
        jmp Lap_Start2
Lap_Sum1:
        lda #$0000
        sta $00
        ldx #$0012
Lap_Slots1:
        lda $770755,x           ; SaveRaceResultP1's lap slots
        cmp #$EA60              ; 60000: not run
        beq Lap_Next1
Lap_Add1:
        clc
        adc $00
        sta $00
Lap_Next1:
        dex
        dex
        bpl Lap_Slots1
Lap_Time1:
        lda $02
        sec
        sbc $00
        sta $00                 ; L, the lap time
        lda $0D0F               ; the slot of the lap just run
        sec
        sbc $0EF1,y
        sec
        sbc #$0001
        bmi Lap_Stored1
Lap_Store1:
        asl a
        tax
        lda $00
        sta $770755,x
Lap_Stored1:
        jmp Lap_Counted
Lap_Start2:
        lda #$0000
        sta $00
        ldx #$0012
Lap_Slots2:
        lda $7707BF,x           ; SaveRaceResultP2's lap slots
        cmp #$EA60
        beq Lap_Next2
Lap_Add2:
        clc
        adc $00
        sta $00
Lap_Next2:
        dex
        dex
        bpl Lap_Slots2
Lap_Time2:
        lda $0D0F               ; the slot of the lap just run, twice over
        sec
        sbc $0EF1,y
        sec
        sbc #$0001
        asl a
        tax
        lda $02
        sec
        sbc $00
        sta $00                 ; L
        cpx #$0000
        bmi Lap_Counted
Lap_Store2:
        sta $7707BF,x
Lap_Counted:
        lda #$0001
        sta $0D11               ; LapDisplay
        lda $0EF1,y             ; LapCount
        sec
        sbc #$0001
        sta $0EF1,y
        lda $0D0F
        sec
        sbc $0EF1,y
        cmp #$0001              ; the start of lap 1
        bne Lap_LastLap
Lap_First:
        jmp Lap_Reset
Lap_LastLap:
        lda $0EF1,y
        cmp #$0001
        bne Lap_Shown
Lap_Kind0:
        lda $77074B             ; SaveRaceKind
        and #$00FF
        beq Lap_Shown
Lap_Event:
        lda #$000F
        ldy $0FEF
        jsr $C5B3               ; Race_QueueEvent
Lap_Evented:
        rep #$20
        ldy $0FEF
Lap_Shown:
        lda $0EF1,y
        cpy #$0000
        beq Lap_RaceCase
Lap_Rider2:
        clc
        adc #$0008
Lap_RaceCase:
        cmp #$0008
        beq Lap_RaceTime
Lap_Zero:
        cmp #$0000
        beq Lap_RaceTime
Lap_ShowLap:
        lda $00
        jmp Lap_Digits
Lap_RaceTime:
        lda $02
        cpy #$0000
        bne Lap_RaceTime2
Lap_RaceTime1:
        sta $770769             ; SaveP1RaceTime
        bra Lap_Digits
Lap_RaceTime2:
        sta $7707D3             ; SaveP2RaceTime
Lap_Digits:
        ldx #$0000
Lap_Minutes:
        cmp #$1770              ; 6000
        bmi Lap_MinutesDone
Lap_MinutesStep:
        sec
        sbc #$1770
        inx
        bra Lap_Minutes
Lap_MinutesDone:
        sta $00
        txa
        sta $0E39,y
        lda $00
        ldx #$0000
Lap_Tens:
        cmp #$03E8              ; 1000
        bmi Lap_TensDone
Lap_TensStep:
        sec
        sbc #$03E8
        inx
        bra Lap_Tens
Lap_TensDone:
        sta $00
        txa
        sta $0E3D,y
        lda $00
        ldx #$0000
Lap_Seconds:
        cmp #$0064              ; 100
        bmi Lap_SecondsDone
Lap_SecondsStep:
        sec
        sbc #$0064
        inx
        bra Lap_Seconds
Lap_SecondsDone:
        sta $00
        txa
        sta $0E41,y
        lda $00
        ldx #$0000
Lap_Tenths:
        cmp #$000A              ; 10
        bmi Lap_TenthsDone
Lap_TenthsStep:
        sec
        sbc #$000A
        inx
        bra Lap_Tenths
Lap_TenthsDone:
        sta $0E35,y
        txa
        sta $0E45,y
Lap_Finish:
        lda $0EF1,y             ; the last lap done
        beq Lap_Finished
Lap_Running:
        jmp Lap_Crossed
Lap_Finished:
        lda #$0001
        sta $0EF5,y             ; RiderRaceOver
        lda #$FFFF
        cpy #$0000
        bne Lap_Clock2
Lap_Clock1:
        sta $0349
        bra Lap_Crossed
Lap_Clock2:
        sta $034B
Lap_Crossed:
        lda #$0078
        sta $0FF5,y             ; LapLineState
        ldy $0FEF
        nop
Lap_Reset:
        lda #$0000
        sta $1195,y             ; CheckpointState: the last passed
        lda #$0001
        sta $1199,y             ; the one expected
        jmp Lap_Sounds
Lap_Checkpoint:
        cmp #$0002
        bne Lap_Expected
Lap_Lock:
        lda $119D,y             ; checkpoint 2 clears the lock
        beq Lap_Return
Lap_Unlock:
        dec a
        sta $119D,y
        lda #$0002
        bra Lap_Passed
Lap_Expected:
        cmp $1199,y
        bne Lap_Return
Lap_Passed:
        sta $1195,y
        inc a
        and #$0003
        sta $1199,y
        lda #$0078
        sta $0FF5,y
Lap_Sounds:
        lda $04B7,y             ; RiderVelX
        bmi Lap_Left
Lap_Right:
        cmp #$0100
        bpl Lap_Fast
Lap_RightSlow:
        bra Lap_Slow
Lap_Left:
        cmp #$FF00
        bmi Lap_Fast
Lap_Slow:
        lda #$0614
        jsl $828000             ; Snd_QueueCommand
Lap_SlowDone:
        bra Lap_Second
Lap_Fast:
        lda #$0B14
        jsl $828000
Lap_Second:
        lda #$020E
        jsl $828000
Lap_Return:
        rts
.end
