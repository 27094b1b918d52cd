; The hint arrows, decided once a race-loop pass (Race_Main's JSL to the
; long stub Race_UpdateHintArrowsLong, after the camera, before the clock).
;
; Race_UpdateHintArrows (16-bit A and index from its first instruction, so
; the m = 0, x = 0 and m = 1, x = 1 entries run one body; D = 0): only the
; rider behind gets an arrow. When the riders' progress counts
; (RiderGauge $0FC3/$0FC5) halved (a logical shift) are equal, neither
; does; else the count difference's sign tells who is behind, and that
; rider's HintArrowState ($0FCB player 1, $0FCD player 2) takes the arrow
; form from bits 15 and 14 of its map-cell word ($0FBB/$0FBD): 2 x bit 15 +
; bit 14 (0 right, 1 left, 2 up, 3 down); the other word is $FFFF (no
; arrow). Then a rider whose race is over (RiderRaceOver $0EF5/$0EF7) gets
; $FFFF, and so do both unless SaveRaceKind's low byte is 0 or 1 (the time
; and lap races). Scratch: DP $00 (player 1's halved count). Returns with
; m = 0, x = 0 and A the last value loaded.
;
; Only the bank-$82 copy has rows.

.family RaceHintArrows "race hint arrows"

.org $82980D
        .a16
        .i16
.routine Race_UpdateHintArrowsLong m0x0|m1x1 one call
Race_UpdateHintArrowsLong:
        jsr $9811               ; Race_UpdateHintArrows
HintLong_Return:
        rtl

.routine Race_UpdateHintArrows m0x0|m1x1 one call
Race_UpdateHintArrows:
        rep #$30
        lda $0FC3               ; RiderGauge: rider 1's progress count
        lsr a
        sta $00
        lda $0FC5               ; rider 2's
        lsr a
        cmp $00
        bne Hint_Apart
Hint_Level:
        lda #$FFFF              ; level: no arrow for either
        sta $0FCB
        sta $0FCD
        bra Hint_Finished
Hint_Apart:
        lda $0FC3
        cmp $0FC5               ; bit 15 of count 1 - count 2
        bmi Hint_Rider1Behind
Hint_Rider2Behind:
        lda $0FBD               ; rider 2's map-cell word: bit 15 first
        bmi Hint_Rider2Vertical
Hint_Rider2Side:
        and #$4000
        beq Hint_Rider2Right
Hint_Rider2Left:
        lda #$0001
        bra Hint_Rider2Store
Hint_Rider2Right:
        lda #$0000
        bra Hint_Rider2Store
Hint_Rider2Vertical:
        and #$4000
        beq Hint_Rider2Up
Hint_Rider2Down:
        lda #$0003
        bra Hint_Rider2Store
Hint_Rider2Up:
        lda #$0002
Hint_Rider2Store:
        sta $0FCD               ; HintArrowState, player 2
        lda #$FFFF
        sta $0FCB
        jmp Hint_Finished
.filler "two bytes the flow never reaches lie between the two arrow paths"
        .byte $00,$00
Hint_Rider1Behind:
        lda $0FBB               ; rider 1's map-cell word: bit 15 first
        bmi Hint_Rider1Vertical
Hint_Rider1Side:
        and #$4000
        beq Hint_Rider1Right
Hint_Rider1Left:
        lda #$0001
        bra Hint_Rider1Store
Hint_Rider1Right:
        lda #$0000
        bra Hint_Rider1Store
Hint_Rider1Vertical:
        and #$4000
        beq Hint_Rider1Up
Hint_Rider1Down:
        lda #$0003
        bra Hint_Rider1Store
Hint_Rider1Up:
        lda #$0002
Hint_Rider1Store:
        sta $0FCB               ; HintArrowState, player 1
        lda #$FFFF
        sta $0FCD
        jmp Hint_Finished       ; each arrow path ends by the jump to the tests
Hint_Finished:
        lda $0EF5               ; RiderRaceOver: rider 1
        beq Hint_Timer2
Hint_Over1:
        lda #$FFFF
        sta $0FCB
Hint_Timer2:
        lda $0EF7               ; rider 2
        beq Hint_Kind
Hint_Over2:
        lda #$FFFF
        sta $0FCD
Hint_Kind:
        lda $77074B             ; SaveRaceKind: the low byte
        and #$00FF
        beq Hint_Return
Hint_NotTime:
        cmp #$0001
        beq Hint_Return
Hint_NoArrows:
        lda #$FFFF              ; stunt race: no arrows
        sta $0FCB
        sta $0FCD
Hint_Return:
        rts
.end
