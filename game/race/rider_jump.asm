; The jump and gravity.
;
; Cyk_HandleJump ($82:A8C2, m = 0, x = 1): idle while a carry-back grace
; timer ($0355 + CurRider), a cell hold (Work_0F37), the first-pair contact
; flag (Work_0F53) or a flipped contact cell holds the rider. A fresh B
; press (WorkPrevPadB clear) with contact state below 2 arms the jump
; (WorkJumpPending); once the airborne flag Work_0F21 is clear it becomes an
; impulse while B stays held, at most eight frames (WorkJumpHold 1-8),
; holding WorkVelY at WorkJumpBase - $0090, then - $00C0, unless the rider
; already rises faster. WorkPrevPadB notes B on every pass past the gates.
;
; Cyk_ApplyGravity ($82:A968, m = 0, x = 0): unless a carry (Work_0F41) or
; a tile hold ($0541 + CurRider) holds the rider or it falls at $0200 or
; more, WorkVelY gains 19 rising and 19 - WorkVelY/32 falling, and the
; rider moves one pixel down.

.family RaceRiderJump "jump and gravity"

.org $82A8C2
        .a16
        .i8
.routine Cyk_HandleJump m0x1 one call
Cyk_HandleJump:
        rep #$20
        sep #$10
        ldy $0FEF               ; CurRider
        lda $0355,y             ; the carry-back grace timer
        beq Jump_Carry
Jump_Grace:
        rts
Jump_Carry:
        lda $0F37
        beq Jump_Pair
Jump_Carried:
        rts
Jump_Pair:
        lda $0F53
        beq Jump_Flip
Jump_Paired:
        rts
Jump_Flip:
        lda $0F27
        and #$0080
        beq Jump_Hold
Jump_Flipped:
        rts
Jump_Hold:
        lda $0F89               ; an impulse runs
        bne Jump_Impulse
Jump_State:
        lda $0F87
        beq Jump_Idle
Jump_Airborne:
        lda $0F21               ; armed and still airborne: wait
        bne Jump_Copy
Jump_Landed:
        stz $0F87
        bra Jump_Impulse
Jump_Idle:
        lda $0F9B               ; a fresh press on the ground arms
        bne Jump_Copy
Jump_Press:
        lda $0F15
        beq Jump_Copy
Jump_Ground:
        lda $0F29
        cmp #$0002
        bpl Jump_Copy
Jump_Arm:
        lda #$0001
        sta $0F87
        bra Jump_Copy
Jump_ArmGap:
.filler 11 "the bytes up to the impulse are not described"
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
Jump_Impulse:
        lda $0F15               ; B let go: the impulse ends
        beq Jump_End
Jump_Count:
        lda $0F89
        inc a
        sta $0F89
        cmp #$0009
        bmi Jump_Target
Jump_End:
        stz $0F89
        bra Jump_Copy
Jump_Target:
        cmp #$0005              ; frames 5-8 pull harder
        bpl Jump_High
Jump_Low:
        lda #$FF70
        bra Jump_Base
Jump_High:
        lda #$FF40
Jump_Base:
        clc
        adc $0F8B               ; WorkJumpBase
        sta $00
        lda $0FA1
        sec
        sbc $00
        bmi Jump_Copy
Jump_Set:
        lda $00
        sta $0FA1
        bra Jump_Copy
Jump_TargetGap:
.filler 12 "the bytes up to the button copy are not described"
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
Jump_Copy:
        lda $0F15
        sta $0F9B
Jump_Return:
        rts

.org $82A968
        .a16
        .i16
.routine Cyk_ApplyGravity m0x0 one call
Cyk_ApplyGravity:
        lda $0FEF               ; a tile hold or a carry: no gravity
        and #$00FF
        tay
        lda $0541,y
        ora $0F41
        bne Grav_Return
Grav_Limit:
        lda $0FA1
        cmp #$0200
        bpl Grav_Return
Grav_Pull:
        ldx #$0030
        stx $00
        ldx #$0010
        lda $0FA1
        bmi Grav_Add
Grav_Falling:
        lsr a
        lsr a
        lsr a
        lsr a
        lsr a
        sta $02
        lda #$0010
        sec
        sbc $02
        tax
Grav_Add:
        txa
        clc
        adc #$0003
        clc
        adc $0FA1
        sta $0FA1
        lda $A7                 ; RiderWorkY
        inc a
        sta $A7
Grav_Return:
        rts
