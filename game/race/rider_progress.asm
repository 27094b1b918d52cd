; Cyk_UpdateTrackProgress ($82:9704, m = 0 or 1, x = 0; JSR from the racer
; update with RiderWork holding the rider's words, CurRider in Y as a
; whole word): the direction timer and the checkpoint count.
;
; The timer ($0E4D + CurRider) counts frames in which the rider moves at 16
; or more to the right or 17 or more to the left, the checkpoint word
; WorkGauge is not negative and the direction word is 2 (bit 14 set) or 0
; (bit 14 clear); at 180 it goes back to 120 and, in race kinds 0 and 1,
; queues event $16 for the rider (Race_QueueEventLong). Any other frame
; zeroes it.
;
; The checkpoint (bits 10-12 of WorkGauge, x 2, in DP $00) against the last
; accepted one (WorkLastSection, x 2): the first one or the same one is
; accepted without counting; else the neighbour lists at $80:84CB (one
; ahead, +1), $84DB (two ahead, +2), $84EB (one back, -1) and $84FB (two
; back, -2), read long by the last checkpoint, each ended by a negative
; entry, change WorkSectionCount and accept it. A checkpoint in none of
; them raises WorkSectionMiss and keeps the rest; the fifth list ($850B)
; is read and compared, and both of its answers end there.

.family RaceRiderProgress "track progress"

.org $829704
        .a16
        .i16
.routine Cyk_UpdateTrackProgress m0x0|m1x0 one call
Cyk_UpdateTrackProgress:
        rep #$30
        ldy $0FEF               ; CurRider
        lda $0F9F               ; WorkVelX: 16 or more
        cmp #$0010
        bpl Progress_Gauge
Progress_Slow:
        cmp #$FFF0              ; -16 to 15: no run
        bpl Progress_TimerClear
Progress_Gauge:
        lda $0FAB               ; WorkGauge: a negative word stops the timer
        bit #$8000
        beq Progress_Bit14
Progress_Stopped:
        jmp Progress_TimerClear
Progress_Bit14:
        bit #$4000
        beq Progress_WantLeft
Progress_WantRight:
        lda $0F17               ; WorkPadDir 2
        cmp #$0002
        bne Progress_TimerClear
Progress_RightRun:
        lda $0E4D,y             ; the direction timer
        inc a
        sta $0E4D,y
        cmp #$00B4
        bne Progress_Checkpoint
Progress_RightDue:
        lda #$0078
        sta $0E4D,y
        lda $77074B             ; SaveRaceKind: kinds 0 and 1 queue
        and #$00FF
        cmp #$0001
        beq Progress_RightEvent
Progress_RightKind:
        bpl Progress_Checkpoint
Progress_RightEvent:
        lda #$0016
        jsl $81C5AF             ; Race_QueueEventLong
.entry Cyk_UpdateTrackProgress_RightQueued m1x0
Progress_RightQueued:
        rep #$30
        bra Progress_Checkpoint
Progress_WantLeft:
        lda $0F17               ; WorkPadDir 0
        bne Progress_TimerClear
Progress_LeftRun:
        lda $0E4D,y
        inc a
        sta $0E4D,y
        cmp #$00B4
        bne Progress_Checkpoint
Progress_LeftDue:
        lda #$0078
        sta $0E4D,y
        lda $77074B
        and #$00FF
        cmp #$0001
        beq Progress_LeftEvent
Progress_LeftKind:
        bpl Progress_Checkpoint
Progress_LeftEvent:
        lda #$0016
        jsl $81C5AF             ; Race_QueueEventLong
.entry Cyk_UpdateTrackProgress_LeftQueued m1x0
Progress_LeftQueued:
        rep #$30
        bra Progress_Checkpoint
Progress_TimerClear:
        lda #$0000
        sta $0E4D,y
Progress_Checkpoint:
        lda $0FAB               ; bits 10-12, x 2
        xba
        lsr a
        and #$000E
        sta $00
        ldx $0FAD               ; WorkLastSection: none yet
        beq Progress_Accept
Progress_Same:
        cpx $00
        beq Progress_Accept
Progress_Ahead1:
        lda $8084CB,x           ; CheckpointAhead1
        bmi Progress_OffCourse
Progress_Ahead1Cmp:
        cmp $00
        beq Progress_Plus1
Progress_Ahead2:
        lda $8084DB,x           ; CheckpointAhead2
        bmi Progress_OffCourse
Progress_Ahead2Cmp:
        cmp $00
        beq Progress_Plus2
Progress_Back1:
        lda $8084EB,x           ; CheckpointBack1
        bmi Progress_OffCourse
Progress_Back1Cmp:
        cmp $00
        beq Progress_Minus1
Progress_Back2:
        lda $8084FB,x           ; CheckpointBack2
        bmi Progress_OffCourse
Progress_Back2Cmp:
        cmp $00
        beq Progress_Minus2
Progress_Fifth:
        lda $80850B,x           ; the fifth list: either way off course
        cmp $00
        beq Progress_OffCourse
Progress_OffCourse:
        lda #$0001
        sta $0FB1               ; WorkSectionMiss
        rts
.org $8297E0
Progress_Minus2:
        lda $0FAF               ; WorkSectionCount
        dec a
        dec a
        sta $0FAF
        bra Progress_Accept
Progress_Plus2:
        lda $0FAF
        inc a
        inc a
        sta $0FAF
        bra Progress_Accept
Progress_Plus1:
        lda $0FAF
        inc a
        sta $0FAF
        jmp Progress_Accept
Progress_Minus1:
        dec $0FAF
Progress_Accept:
        lda $00
        sta $0FAD
        lda #$0000
        sta $0FB1
        rts
