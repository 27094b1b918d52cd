; Cyk_TrackStunts ($82:9A42, JSR from the rider update; x = 0, either m;
; D = 0, DB $00): a rider's stunts from its rotation and contact state,
; with X = CurRider ($0FEF) indexing the per-rider words and RiderWork
; holding the rider's own copies.
;
; The step: |$0F0D| = 31 tracks; else a nonzero $0F4B commits; else the
; contact state $0F29 below 2 commits, 2 starts a phase, above 2 tracks
; (signed tests, here and for the loop count: bit 15 of the difference). The start takes the reference quadrant ((angle $0F49 - the signed
; offset byte $0F4D) >> 4, AND 3, into $0F5D), StuntTakeoffDir from $0F47,
; StuntTrackFlag 1 and zeroes LoopScoreState. Tracking (an idle rider
; starts instead) steps the quarter counts from the last quadrant to this
; one: 3 to 0 or 1 rises, 0 or 1 to 3 falls, otherwise a larger quadrant
; rises and a smaller one falls; four quarters make a full turn.
;
; The commit: with the abandon flag $0F53, event $0E (unless LoopState
; $0427) and the working boost words zeroed when turns, turn-arounds or
; loops were pending; else the classification: events $10 and $11 from the
; loop words, the slots $0230-$0236 (full turns by take-off direction,
; spins $0F61 >> 1, loops $042B, each clamped to 4) queued in order, and,
; unless StuntComboTable at the combination index (StuntComboWeights'
; three tables and the loop digit) holds $FE, the comment code
; $48 + 16 (profile >> 1) + (RiderWorkX AND $0F) twice. Every commit ends
; by zeroing the counts and StuntTrackFlag. Returns with m = 0, x = 0.
; DP $00 holds the offset while a reference quadrant is taken, the
; quadrant while tracking and each count while the phase is classified.

.family StuntTracking "stunt tracking"

.org $829A42
        .a16
        .i16
.routine Cyk_TrackStunts m0x0|m1x0 one call
Cyk_TrackStunts:
        rep #$30
        ldx $0FEF               ; CurRider
        lda $0F0D               ; |$0F0D| = 31: tracking
        bpl Track_Magnitude
Track_Negate:
        eor #$FFFF
        inc a
Track_Magnitude:
        cmp #$001F
        bne Track_Choose
Track_Go31:
        jmp Track_Tracking
Track_Choose:
        lda $0F4B
        beq Track_Contact
Track_EndFlag:
        jmp Track_Commit
Track_Contact:
        lda $0F29               ; the contact state against 2: negative
        cmp #$0002              ; (bit 15 of the difference) commits
        beq Track_Start
Track_Compare:
        bpl Track_GoTracking
Track_GoCommit:
        jmp Track_Commit
Track_GoTracking:
        jmp Track_Tracking

Track_Start:
        lda $0F4D               ; the angle offset, sign-extended
        and #$00FF
        cmp #$0080
        bcc Start_Positive
Start_Negative:
        ora #$FF00
Start_Positive:
        sta $00
        lda $0F49               ; (angle - offset) >> 4, the quadrant
        sec
        sbc $00
        lsr a
        lsr a
        lsr a
        lsr a
        and #$0003
        sta $0F5D
        lda $0F47
        sta $033B,x             ; StuntTakeoffDir
        lda #$0001
        sta $1361,x             ; StuntTrackFlag
        lda #$0000              ; LoopScoreState
        sta $11F9,x
        sta $11FD,x
        sta $1201,x
        sta $1205,x
        rts

; The tracking step's new reference quadrant (while a loop move runs before
; its first loop is counted), laid ahead of the step's head.
Track_Retake:
        lda $0F4D               ; the angle offset, sign-extended
        and #$00FF
        cmp #$0080
        bcc Retake_Positive
Retake_Negative:
        ora #$FF00
Retake_Positive:
        sta $00
        lda $0F49               ; (angle - offset) >> 4, the quadrant
        sec
        sbc $00
        lsr a
        lsr a
        lsr a
        lsr a
        and #$0003
        sta $0F5D
        stz $1201,x             ; the quarter steps; the full turns stay
        stz $1205,x
        jmp Track_CheckFlag

Track_Tracking:
        ldx $0FEF               ; CurRider
        lda $042F,x             ; LoopState
        bne Track_CheckFlag
Track_LoopWord:
        lda $123F
        beq Track_CheckFlag
Track_GoRetake:
        jmp Track_Retake
Track_CheckFlag:
        ldx $0FEF
        lda $1361,x
        bne Track_Quadrant
Track_Idle:
        jmp Track_Start
Track_Quadrant:
        lda $0F49
        lsr a
        lsr a
        lsr a
        lsr a
        sta $00                 ; q
        lda $0F5D               ; p
        cmp #$0003
        bne Track_FromLow
Track_From3:
        lda $00
        cmp #$0002
        bcc Track_Rising        ; 3 to 0 or 1
Track_From3High:
        beq Track_Falling       ; 3 to 2
Track_From3None:
        bra Track_Store
Track_FromLow:
        lda $00
        cmp #$0003
        bne Track_Order
Track_To3:
        lda $0F5D
        cmp #$0002
        bcc Track_Falling       ; 0 or 1 to 3
Track_2To3:
        bra Track_Rising
Track_Order:
        cmp $0F5D
        beq Track_Store
Track_Unequal:
        bcs Track_Rising
Track_Lower:
        bra Track_Falling
Track_Rising:
        lda $1201,x
        inc a
        sta $1201,x
        cmp #$0004
        bne Track_RiseDone
Track_RiseTurn:
        inc $11F9,x
        stz $1201,x
Track_RiseDone:
        stz $1205,x
        bra Track_Store
Track_Falling:
        lda $1205,x
        inc a
        sta $1205,x
        cmp #$0004
        bne Track_FallDone
Track_FallTurn:
        inc $11FD,x
        stz $1205,x
Track_FallDone:
        stz $1201,x
Track_Store:
        lda $00
        sta $0F5D
        rts

Track_Commit:
        lda #$FFFF              ; StuntEventSlots empty
        sta $0230
        sta $0232
        sta $0234
        sta $0236
        lda #$0000              ; StuntComboDigits
        sta $0260
        sta $0262
        sta $0264
        sta $0266
        lda $0F53               ; the abandon flag
        beq Track_Classify
Track_Abandon:
        lda $11F9,x
        and #$00FF
        clc
        adc $11FD,x
        clc
        adc $042F,x
        clc
        adc $0F61
        bne Track_AbandonLoop
Track_AbandonQuiet:
        jmp Track_Clear
Track_AbandonLoop:
        lda $0427,x
        bne Track_AbandonZero
Track_AbandonEvent:
        lda #$000E
        ldy $0FEF               ; CurRider
        jsl $81C5AF             ; Race_QueueEventLong
.entry Cyk_TrackStunts_Abandoned m1x0
Track_AbandonedBack:
        rep #$20
Track_AbandonZero:
        lda #$0000              ; the working boost words
        sta $11CD
        sta $11D3
        jmp Track_Clear

Track_Classify:
        ldx $0FEF
        lda $1201,x             ; three rising quarters make a turn
        cmp #$0003
        bne Class_Rise
Class_RiseQuarters:
        lda $11F9,x
        inc a
        sta $11F9,x
Class_Rise:
        lda $11F9,x
        sta $00
        beq Class_Rise_None
Class_Rise_Some:
        cmp #$0005
        bcc Class_Rise_N
Class_Rise_Four:
        lda #$0004
        sta $00
Class_Rise_N:
        lda $033B,x             ; StuntTakeoffDir
        bne Class_RiseB
Class_RiseA:
        lda $00
        sta $0260
        clc
        adc #$0004
        sta $0230
        bra Class_Fall
Class_RiseB:
        lda $00
        sta $0262
        sta $0232
Class_Rise_None:
Class_Fall:
        ldx $0FEF
        lda $1205,x             ; three falling quarters make a turn
        cmp #$0003
        bne Class_FallCount
Class_FallQuarters:
        lda $11FD,x
        inc a
        sta $11FD,x
Class_FallCount:
        lda $11FD,x
        sta $00
        beq Class_Fall_None
Class_Fall_Some:
        cmp #$0005
        bcc Class_Fall_N
Class_Fall_Four:
        lda #$0004
        sta $00
Class_Fall_N:
        lda $033B,x
        bne Class_FallA
Class_FallB:
        lda $00
        sta $0262
        sta $0232
        bra Class_Spins
Class_FallA:
        lda $00
        sta $0260
        clc
        adc #$0004
        sta $0230
Class_Fall_None:
Class_Spins:
        lda $0F61               ; turn-arounds / 2
        lsr a
        sta $00
        beq Class_Spins_None
Class_Spins_Some:
        cmp #$0005
        bcc Class_Spins_N
Class_Spins_Four:
        lda #$0004
        sta $00
Class_Spins_N:
        lda $00
        sta $0264
        clc
        adc #$0008
        sta $0234
Class_Spins_None:
        ldx $0FEF
        lda $0427,x             ; the loop flag, on the ground
        beq Class_Loops
Class_LoopContact:
        lda $0545,x             ; RiderContactState
        bne Class_Loops
Class_LoopEvent:
        lda #$0010
        ldy $0FEF               ; CurRider
        jsl $81C5AF             ; Race_QueueEventLong
.entry Cyk_TrackStunts_LoopQueued m1x0
Track_LoopQueuedBack:
        rep #$20
        ldx $0FEF
        lda #$0000
        sta $0427,x
Class_Loops:
        lda $042B,x
        sta $00
        beq Class_Loops_None
Class_Loops_Some:
        cmp #$0005
        bcc Class_Loops_N
Class_Loops_Four:
        lda #$0004
Class_Loops_N:
        sta $0266
        clc
        adc #$0011
        sta $0236
Class_Loops_None:
        lda $042F,x             ; three loops or more
        cmp #$0003
        bmi Class_Index
Class_Loops3Event:
        lda #$0011
        ldy $0FEF               ; CurRider
        jsl $81C5AF             ; Race_QueueEventLong
.entry Cyk_TrackStunts_Loops3Queued m1x0
Track_Loops3QueuedBack:
        rep #$20
Class_Index:
        lda $0260               ; StuntComboIndex from the weights
        asl a
        tax
        lda $829D8C,x           ; StuntComboWeights
        sta $026A
        lda $0262
        asl a
        tax
        lda $829D96,x
        clc
        adc $026A
        sta $026A
        lda $0264
        asl a
        tax
        lda $829DA0,x
        clc
        adc $026A
        sta $026A
        lda $0266
        clc
        adc $026A
        sta $026A
        ldx $0FEF
Class_Slot0:
        lda $0230               ; the four slots, when filled
        bmi Class_Slot1
Class_Slot0Event:
        ldy $0FEF               ; CurRider
        jsl $81C5AF             ; Race_QueueEventLong
.entry Cyk_TrackStunts_Slot0Queued m1x0
Track_Slot0QueuedBack:
        rep #$20
Class_Slot1:
        lda $0232
        bmi Class_Slot2
Class_Slot1Event:
        ldy $0FEF               ; CurRider
        jsl $81C5AF             ; Race_QueueEventLong
.entry Cyk_TrackStunts_Slot1Queued m1x0
Track_Slot1QueuedBack:
        rep #$20
Class_Slot2:
        lda $0234
        bmi Class_Slot3
Class_Slot2Event:
        ldy $0FEF               ; CurRider
        jsl $81C5AF             ; Race_QueueEventLong
.entry Cyk_TrackStunts_Slot2Queued m1x0
Track_Slot2QueuedBack:
        rep #$20
Class_Slot3:
        lda $0236
        bmi Class_Comment
Class_Slot3Event:
        ldy $0FEF               ; CurRider
        jsl $81C5AF             ; Race_QueueEventLong
.entry Cyk_TrackStunts_Slot3Queued m1x0
Track_Slot3QueuedBack:
        rep #$20
Class_Comment:
        lda $0FEF               ; the rider's profile byte
        lsr a
        tax
        lda $770748,x           ; SaveP1Profile, SaveP2Profile
        and #$00FF
        sta $026C               ; StuntComboProfile
        ldx $026A
        lda $829DAA,x           ; StuntComboTable: $FE, no comment
        and #$00FF
        cmp #$00FE
        bne Class_CommentCode
Class_NoComment:
        jmp Track_Clear
Class_CommentCode:
        ldx $0FEF
        lda $0FEF               ; 16 x (profile >> 1)
        lsr a
        tax
        lda $770748,x
        and #$00FF
        lsr a
        asl a
        asl a
        asl a
        asl a
        sta $00
        lda $A5                 ; RiderWorkX: the variant
        and #$000F
        clc
        adc $00
        clc
        adc #$0048
        and #$00FF
        sta $0260
        lda $0260
        ldy $0FEF               ; CurRider
        jsl $81C5AF             ; Race_QueueEventLong
.entry Cyk_TrackStunts_Comment1 m1x0
Track_Comment1Back:
        rep #$20
        lda $0260
        ldy $0FEF               ; CurRider
        jsl $81C5AF             ; Race_QueueEventLong
.entry Cyk_TrackStunts_Comment2 m1x0
Track_Comment2Back:
        rep #$20

Track_Clear:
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
        sta $1361,x
        rts
.end
