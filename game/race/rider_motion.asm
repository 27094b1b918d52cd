; Moving a rider: the slow-speed friction, the speed limits and the
; position step.
;
; Cyk_DecayVelocityX ($82:A5F3, m = 0, x = 1): on flat ground (Work_0F0D 0)
; and with no push or brake cell this frame (Work_0F31 0) a velocity of 1 to
; 63 loses one unit and one of -64 to -1 gains one.
;
; Cyk_ClampSpeed ($82:A6F1, m = 0, x = 0; reached only from
; Cyk_ApplyVelocity): wears the stunt speed bonus Work_11CD down by 16 at a
; screen edge or during a tile hold (a rider at a view limit is pushed 3
; units back first), forms the limit term L (the acceleration bonus fixes
; it at $0050, else stunt bonus + catch-up bonus, or twice CpuRivalMargin
; for the computer rival while rider 1 leads, within 0 and $0180), limits
; WorkVelX to +/-($01C0 base + L/2) and WorkVelY to +/-($0300 + L/2) (on
; tracks 2 and 42 only downwards, to $0300), counts Work_11D3 down, wears
; the stunt bonus by the ROM tables StuntWearMask / StuntWearAmount at step
; L/16 (at most 8) when the race tick shows every bit of the mask, and with
; no direction held moves WorkVelX one unit towards 0 (-1 stays). The
; catch-up bonus ($033F + CurRider) steps by one a frame towards the other
; rider's lead, within 0 and CpuRivalCap - 1. The tables are read through
; DB, as the race's other absolute reads are.
;
; Cyk_ApplyVelocity ($82:A618, m = 0, x = 0): Cyk_ClampSpeed, then each
; velocity in 1/32 pixel added to the pixel word and the rider's signed
; remainder ($03FD / $0401 + CurRider); the sign of the sum picks the
; rounding towards zero. X wraps at MapScrollLimit, Y does not. On a slope
; with contact, no cap hold and an unflipped cell the rider follows the
; slope: up 1 when rising, else down 4 (1 with Work_0F19 set).

.family RaceRiderMotion "velocity decay, speed limits and position"

.org $82A5F3
        .a16
        .i8
.routine Cyk_DecayVelocityX m0x1 one call
Cyk_DecayVelocityX:
        rep #$20
        lda $0F31               ; a push or brake cell: no decay
        bne Decay_Return
Decay_Slope:
        lda $0F0D               ; nor on a slope
        bne Decay_Return
Decay_Velocity:
        lda $0F9F
        beq Decay_Return
Decay_Sign:
        bmi Decay_Left
Decay_Right:
        cmp #$0040
        bpl Decay_Return
Decay_SlowRight:
        dec a
        bra Decay_Store
Decay_Left:
        cmp #$FFC0
        bmi Decay_Return
Decay_SlowLeft:
        inc a
Decay_Store:
        sta $0F9F
Decay_Return:
        rts

.org $82A618
        .a16
        .i16
.routine Cyk_ApplyVelocity m0x0 one call
Cyk_ApplyVelocity:
        jsr $A6F1               ; Cyk_ClampSpeed
Apply_Clamped:
        rep #$30
        lda $0FEF
        and #$00FF
        tay
        lda $03FD,y             ; RiderSubPixelX
        clc
        adc $0F9F
        bmi Apply_XBack
Apply_XAhead:
        tax
        and #$001F
        sta $03FD,y
        txa
        lsr a
        lsr a
        lsr a
        lsr a
        lsr a
        sta $00
        lda $A5               ; RiderWorkX, through DB
        clc
        adc $00
        and $0D49               ; MapScrollLimit
        sta $A5
        bra Apply_Vertical
Apply_XGap:
.filler 4 "the bytes up to the leftward case are not described"
        nop
        nop
        nop
        nop
Apply_XBack:
        eor #$FFFF
        inc a
        tax
        and #$001F
        eor #$FFFF
        inc a
        sta $03FD,y
        txa
        lsr a
        lsr a
        lsr a
        lsr a
        lsr a
        sta $00
        lda $A5
        sec
        sbc $00
        and $0D49
        sta $A5
Apply_Vertical:
        lda $0401,y             ; RiderSubPixelY
        clc
        adc $0FA1
        bmi Apply_YBack
Apply_YAhead:
        tax
        and #$001F
        sta $0401,y
        txa
        lsr a
        lsr a
        lsr a
        lsr a
        lsr a
        sta $00
        lda $A7               ; RiderWorkY: no wrap but the word's
        clc
        adc $00
        sta $A7
        bra Apply_Slope
Apply_YGap:
.filler 8 "the bytes up to the upward case are not described"
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
Apply_YBack:
        eor #$FFFF
        inc a
        tax
        and #$001F
        eor #$FFFF
        inc a
        sta $0401,y
        txa
        lsr a
        lsr a
        lsr a
        lsr a
        lsr a
        sta $00
        lda $A7
        sec
        sbc $00
        sta $A7
Apply_Slope:
        lda $0F0D               ; follow a slope only in contact
        beq Apply_Return
Apply_CapHold:
        lda $0F23
        bne Apply_Return
Apply_Contact:
        lda $0F29
        sec
        sbc #$0002
        bpl Apply_Return
Apply_Flip:
        lda $0F27
        and #$0080
        bne Apply_Return
Apply_Follow:
        lda $0FA1
        bpl Apply_Down
Apply_Up:
        dec $A7
        bra Apply_Return
Apply_Down:
        lda $0F19
        beq Apply_Four
Apply_One:
        inc $A7
        bra Apply_Return
Apply_FourGap:
.filler 7 "the bytes up to the four-line follow are not described"
        nop
        nop
        nop
        nop
        nop
        nop
        nop
Apply_Four:
        lda $A7
        clc
        adc #$0004
        sta $A7
Apply_Return:
        rts

.org $82A6F1
        .a16
        .i16
.routine Cyk_ClampSpeed m0x0 one call
Cyk_ClampSpeed:
        rep #$30
        lda $0FEF
        and #$00FF
        tay
Clamp_Hold:
        lda $0541,y             ; a tile hold wears the bonus
        bne Clamp_EdgeWear
Clamp_Screen:
        lda $121B,y             ; at a view limit: pushed back 3
        beq Clamp_Edges
Clamp_Push:
        lda $0F9F
        bmi Clamp_PushRight
Clamp_PushLeft:
        sec
        sbc #$0003
        sta $0F9F
        bra Clamp_EdgeWear
Clamp_PushRight:
        clc
        adc #$0003
        sta $0F9F
        bra Clamp_EdgeWear
Clamp_Edges:
        lda $0F9F
        bmi Clamp_LeftEdge
Clamp_RightEdge:
        cpy #$0000
        bne Clamp_RightX2
Clamp_RightX1:
        lda $1509               ; rider 1's sprite X
        bra Clamp_RightX
Clamp_RightX2:
        lda $1501               ; rider 2's
Clamp_RightX:
        and #$00FF
        cmp #$00B0
        bmi Clamp_Bonus
Clamp_RightOut:
        bra Clamp_EdgeWear
Clamp_EdgeGap:
.filler 11 "the bytes up to the left edge are not described"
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
Clamp_LeftEdge:
        cpy #$0000
        bne Clamp_LeftX2
Clamp_LeftX1:
        lda $1509
        and #$00FF
        cmp #$0010
        bpl Clamp_Bonus
Clamp_LeftOut1:
        bra Clamp_EdgeWear
Clamp_LeftX2:
        lda $1501
        and #$00FF
        cmp #$0040
        bpl Clamp_Bonus
Clamp_EdgeWear:
        lda $11CD               ; the stunt bonus, not below 0
        sec
        sbc #$0010
        bmi Clamp_Bonus
Clamp_EdgeStore:
        sta $11CD
Clamp_Bonus:
        stz $00
        lda $11E7               ; the acceleration bonus fixes L
        beq Clamp_Rival
Clamp_Boosted:
        lda #$0050
        bra Clamp_Horizontal
Clamp_Rival:
        lda $0C67               ; RaceFrameFlags: the computer drives rider 2
        beq Clamp_CatchUp
Clamp_RivalRider:
        cpy #$0002
        bne Clamp_CatchUp
Clamp_RivalLead:
        lda $0FC3               ; only while rider 1 leads
        sec
        sbc $0FC5
        bmi Clamp_Limit
Clamp_RivalTie:
        beq Clamp_Limit
Clamp_RivalAdd:
        lda $1279               ; CpuRivalMargin
        asl a
        sta $00
        bra Clamp_Limit
Clamp_RivalGap:
.filler 20 "the bytes up to the catch-up bonus are not described"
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
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
Clamp_CatchUp:
        tya                     ; the other rider's progress less this one's
        eor #$0002
        tax
        lda $0FC3,x
        sec
        sbc $0FC3,y
        beq Clamp_Kept
Clamp_Which:
        bmi Clamp_Ahead
Clamp_Behind:
        lda $033F,y             ; CatchUpBonus: up, below CpuRivalCap
        inc a
        tax
        sec
        sbc $1277
        bpl Clamp_Kept
Clamp_Grow:
        txa
        sta $033F,y
Clamp_Kept:
        lda $033F,y             ; level: the bonus as it is
        sta $00
        bra Clamp_Limit
Clamp_AheadGap:
.filler 3 "the bytes up to the falling bonus are not described"
        nop
        nop
        nop
Clamp_Ahead:
        lda $033F,y             ; down, not below 0
        dec a
        bmi Clamp_Limit
Clamp_Shrink:
        sta $033F,y
        sta $00
Clamp_Limit:
        lda $11CD               ; L within 0 and $0180
        clc
        adc $00
        bpl Clamp_LimitTop
Clamp_LimitZero:
        lda #$0000
        bra Clamp_Horizontal
Clamp_LimitTop:
        cmp #$0180
        bmi Clamp_Horizontal
Clamp_LimitMax:
        lda #$0180
Clamp_Horizontal:
        sta $00
        lsr a
        clc
        adc $11C9               ; m: the base speed and L/2
        ldx $0F9F
        bmi Clamp_HLeft
Clamp_HRight:
        cmp $0F9F
        bpl Clamp_Vertical
Clamp_HRightCut:
        sta $0F9F
        bra Clamp_Vertical
Clamp_HLeft:
        eor #$FFFF              ; -m
        inc a
        cmp $0F9F
        bmi Clamp_Vertical
Clamp_HLeftCut:
        sta $0F9F
Clamp_Vertical:
        lda $77074A             ; SaveTrackNumber: tracks 2 and 42
        and #$00FF
        cmp #$0002
        beq Clamp_VTrack
Clamp_Track42:
        cmp #$002A
        beq Clamp_VTrack
Clamp_VLimit:
        lda $00
        lsr a
        clc
        adc #$0300
        tax
        lda $0FA1
        bmi Clamp_VUp
Clamp_VDown:
        txa
        sec
        sbc $0FA1
        bpl Clamp_Second
Clamp_VDownCut:
        stx $0FA1
        bra Clamp_Second
Clamp_VUp:
        txa
        eor #$FFFF
        inc a
        tax
        sec
        sbc $0FA1
        bmi Clamp_Second
Clamp_VUpCut:
        stx $0FA1
        bra Clamp_Second
Clamp_VTrackGap:
.filler 3 "the bytes up to the track-2 limit are not described"
        nop
        nop
        nop
Clamp_VTrack:
        lda $0FA1               ; downwards only, to $0300
        bmi Clamp_Second
Clamp_VTrackDown:
        lda #$0300
        sec
        sbc $0FA1
        bpl Clamp_Second
Clamp_VTrackCut:
        lda #$0300
        sta $0FA1
Clamp_Second:
        lda $11D3               ; the second stunt word, not below 0
        dec a
        bmi Clamp_Periodic
Clamp_SecondStore:
        sta $11D3
Clamp_Periodic:
        lda $00                 ; step L/16, at most 8
        lsr a
        lsr a
        lsr a
        lsr a
        cmp #$0008
        bmi Clamp_Mask
Clamp_MaskMax:
        lda #$0008
Clamp_Mask:
        tax
        lda $851B,x             ; StuntWearMask
        and #$00FF
        sta $0200
        lda $1275               ; RaceTick: every bit of the mask set
        and $0200
        cmp $0200
        bne Clamp_Idle
Clamp_Wear:
        txa
        asl a
        tax
        lda $11CD
        sec
        sbc $8524,x             ; StuntWearAmount
        bmi Clamp_Idle
Clamp_WearStore:
        sta $11CD
Clamp_Idle:
        lda $0F17               ; no direction: one unit towards 0
        cmp #$0001
        bne Clamp_Return
Clamp_Friction:
        lda $0F9F
        bmi Clamp_FrictionLeft
Clamp_FrictionRight:
        sec
        sbc #$0001
        bmi Clamp_Return
Clamp_FrictionStore:
        sta $0F9F
        bra Clamp_Return
Clamp_FrictionLeft:
        clc
        adc #$0001
        bpl Clamp_Return
Clamp_FrictionLeftStore:
        sta $0F9F
Clamp_Return:
        rts
