; The race camera: the follow step, the camera move and the lead step.
;
; Race_UpdateCamera (behind Race_UpdateCameraLong, once a race frame; A, X
; and Y made 16-bit): Cam_UpdateFollowSpeed sets each view's camera
; velocities; view 1's camera moves by them (CameraX wrapped with
; MapScrollLimit, CameraY not wrapped), and view 2's in split screen
; (RaceScreenMode nonzero); CameraTopOverhang is 0, or the 64-pixel rows
; the view's top lies above the map's top; then Bg_StreamTilemapEdges and
; Bg_QueueEdgeStripDma, which leave the registers as they return.
;
; Cam_UpdateFollowSpeed (m = x = 0; X untouched; DP $00-$05 scratch):
; horizontally a view aims $5F pixels right of its left edge plus its lead,
; which Cam_StepLeadTowardVelocity moves a pixel toward 1 - floor(RiderVelX
; / 8); the rider's distance from the aim point, taken around the wrapping
; map (both shifted left by MapWrapShift, so the 16-bit difference wraps
; with the map), gives CameraVelX: 0 within 8 pixels, a pixel a frame more
; for each pixel beyond, at most 16 (-24 and 25 << s bound the range).
; Vertically a one-view race keeps the rider 91-114 pixels below the view's
; top (4 pixels a step beyond, at most 16); a split-screen view 35-44
; pixels (half the distance beyond, at most 16). View 2's velocities are
; set in one-view races too (the split-screen rule). Each velocity takes
; its new value at once. Returns with A = Y = view 2's CameraVelY.
;
; Cam_StepLeadTowardVelocity (m = x = 0): DP $00 the velocity in, the target
; 1 - floor(v / 8) out; DP $02 the lead, moved one toward the target.
;
; Every decision tests the N flag of a 16-bit result, never C or V.

.family RaceCamera "race camera"

.org $819FBF
        .a16
        .i16
.routine Cam_UpdateFollowSpeed m0x0 one call
Cam_UpdateFollowSpeed:
        lda $04B7               ; RiderVelX
        sta $00
        lda $054D               ; CameraLeadX
        sta $02
        jsr $A2E5               ; Cam_StepLeadTowardVelocity
Follow_AfterLead1:
        lda $02
        sta $054D
        lda $0419               ; CameraX
        clc
        adc $054D
        clc
        adc #$005F              ; the aim point
        and $0D49               ; MapScrollLimit (view 1 only)
        ldy $03ED               ; MapWrapShift
        beq Follow_AimShifted1
Follow_AimShift1:
        asl a
        dey
        bne Follow_AimShift1
Follow_AimShifted1:
        sta $00
        lda $0411               ; RiderPosX
        ldy $03ED
        beq Follow_RiderShifted1
Follow_RiderShift1:
        asl a
        dey
        bne Follow_RiderShift1
Follow_RiderShifted1:
        sta $04
        sec
        sbc $00                 ; d: the rider from the aim point
        sta $02
        sec
        sbc $03EF               ; CamFollowRangeLow
        bmi Follow_Outside1
Follow_TestHigh1:
        lda $02
        sec
        sbc $03F1               ; CamFollowRangeHigh
        bpl Follow_Outside1
Follow_Inside1:
        lda $02
        bmi Follow_Behind1
Follow_Ahead1:
        ldy $03ED
        beq Follow_AheadShifted1
Follow_AheadShift1:
        lsr a
        dey
        bne Follow_AheadShift1
Follow_AheadShifted1:
        sec
        sbc #$0008
        bpl Follow_SetX1
Follow_AheadStill1:
        lda #$0000
        bra Follow_SetX1

.org $81A04B
        .a16
        .i16
Follow_Behind1:
        ldy $03ED
        beq Follow_BehindShifted1
Follow_BehindShift1:
        sec
        ror a
        dey
        bne Follow_BehindShift1
Follow_BehindShifted1:
        clc
        adc #$0008
        bmi Follow_SetX1
Follow_BehindStill1:
        lda #$0000
        bra Follow_SetX1
Follow_Outside1:
        lda $02
        bmi Follow_OutLeft1
Follow_OutRight1:
        lda #$0010
        bra Follow_SetX1
Follow_OutLeft1:
        lda #$FFF0
Follow_SetX1:
        sta $00                 ; the target
Follow_VelX1:
        lda $04F5
        cmp $00
        beq Follow_VelKeepX1
Follow_VelDiffersX1:
        sec
        sbc $00
        bpl Follow_VelDownX1
Follow_VelUpX1:
        lda $04F5
        inc a
        cmp $00
        bpl Follow_VelStoreX1
Follow_VelUpTargetX1:
        lda $00
        bra Follow_VelStoreX1
Follow_VelDownX1:
        lda $04F5
        dec a
        cmp $00
        bmi Follow_VelStoreX1
Follow_VelDownTargetX1:
        lda $00
Follow_VelStoreX1:
        sta $04F5
Follow_VelKeepX1:
Follow_Vertical1:
        lda $0DDB               ; RaceScreenMode
        bne Follow_Split1
Follow_OneView:
        lda $041D               ; CameraY
        clc
        adc #$001E
        ldy #$FFF0
Follow_OneViewStep:
        cpy #$0010
        beq Follow_OneViewTarget
Follow_OneViewTest:
        cmp $0415               ; RiderPosY
        bpl Follow_OneViewTarget
Follow_OneViewNext:
        clc
        adc #$0004
        iny
        bne Follow_OneViewStep
Follow_OneViewBand:
        clc
        adc #$0014
        bra Follow_OneViewStep
Follow_OneViewTarget:
        sty $00
Follow_VelY1:
        lda $04F9
        cmp $00
        beq Follow_VelKeepY1
Follow_VelDiffersY1:
        sec
        sbc $00
        bpl Follow_VelDownY1
Follow_VelUpY1:
        lda $04F9
        inc a
        cmp $00
        bpl Follow_VelStoreY1
Follow_VelUpTargetY1:
        lda $00
        bra Follow_VelStoreY1
Follow_VelDownY1:
        lda $04F9
        dec a
        cmp $00
        bmi Follow_VelStoreY1
Follow_VelDownTargetY1:
        lda $00
Follow_VelStoreY1:
        sta $04F9
Follow_VelKeepY1:
        jmp Follow_Horizontal2
Follow_Split1:
        lda $0415               ; RiderPosY
        sta $02
        lda $041D               ; CameraY
        bpl Follow_SplitTop1
Follow_SplitAbove1:
        lda $0415
        clc
        adc #$0100
        sta $02
        lda $041D
        clc
        adc #$0100
Follow_SplitTop1:
        sta $00
        lda $02
        bpl Follow_SplitBand1
Follow_SplitLift1:
        clc
        adc #$0100
        sta $02
        lda $00
        clc
        adc #$0100
        sta $00
Follow_SplitBand1:
        lda $00
        clc
        adc #$0028
        clc
        adc #$0004
        sec
        sbc $02
        bmi Follow_SplitClamp1
Follow_SplitBelow1:
        lda $00
        clc
        adc #$0028
        sec
        sbc #$0004
        sec
        sbc $02
        bpl Follow_SplitClamp1
Follow_SplitInBand1:
        lda #$0000
Follow_SplitClamp1:
        cmp #$0020
        bmi Follow_SplitClampLow1
Follow_SplitClampHigh1:
        lda #$0020
        bra Follow_SplitHalve1
Follow_SplitClampLow1:
        cmp #$FFE0
        bpl Follow_SplitHalve1
Follow_SplitFloor1:
        lda #$FFE0
Follow_SplitHalve1:
        cmp #$0000
        bpl Follow_SplitHalvePlus1
Follow_SplitHalveMinus1:
        sec
        ror a
        bra Follow_SplitNegate1
Follow_SplitHalvePlus1:
        lsr a
        bra Follow_SplitNegate1

.org $81A150
        .a16
        .i16
Follow_SplitNegate1:
        eor #$FFFF
        inc a
        tay
        sty $00
Follow_VelS1:
        lda $04F9
        cmp $00
        beq Follow_VelKeepS1
Follow_VelDiffersS1:
        sec
        sbc $00
        bpl Follow_VelDownS1
Follow_VelUpS1:
        lda $04F9
        inc a
        cmp $00
        bpl Follow_VelStoreS1
Follow_VelUpTargetS1:
        lda $00
        bra Follow_VelStoreS1
Follow_VelDownS1:
        lda $04F9
        dec a
        cmp $00
        bmi Follow_VelStoreS1
Follow_VelDownTargetS1:
        lda $00
Follow_VelStoreS1:
        sta $04F9
Follow_VelKeepS1:
Follow_Horizontal2:
        lda $04B9               ; RiderVelX
        sta $00
        lda $054F               ; CameraLeadX
        sta $02
        jsr $A2E5               ; Cam_StepLeadTowardVelocity
Follow_AfterLead2:
        lda $02
        sta $054F
        lda $041B               ; CameraX
        clc
        adc $054F
        clc
        adc #$005F              ; the aim point
        ldy $03ED               ; MapWrapShift
        beq Follow_AimShifted2
Follow_AimShift2:
        asl a
        dey
        bne Follow_AimShift2
Follow_AimShifted2:
        sta $00
        lda $0413               ; RiderPosX
        ldy $03ED
        beq Follow_RiderShifted2
Follow_RiderShift2:
        asl a
        dey
        bne Follow_RiderShift2
Follow_RiderShifted2:
        sta $04
        sec
        sbc $00                 ; d: the rider from the aim point
        sta $02
        sec
        sbc $03EF               ; CamFollowRangeLow
        bmi Follow_Outside2
Follow_TestHigh2:
        lda $02
        sec
        sbc $03F1               ; CamFollowRangeHigh
        bpl Follow_Outside2
Follow_Inside2:
        lda $02
        bmi Follow_Behind2
Follow_Ahead2:
        ldy $03ED
        beq Follow_AheadShifted2
Follow_AheadShift2:
        lsr a
        dey
        bne Follow_AheadShift2
Follow_AheadShifted2:
        sec
        sbc #$0008
        bpl Follow_SetX2
Follow_AheadStill2:
        lda #$0000
        bra Follow_SetX2

.org $81A203
        .a16
        .i16
Follow_Behind2:
        ldy $03ED
        beq Follow_BehindShifted2
Follow_BehindShift2:
        sec
        ror a
        dey
        bne Follow_BehindShift2
Follow_BehindShifted2:
        clc
        adc #$0008
        bmi Follow_SetX2
Follow_BehindStill2:
        lda #$0000
        bra Follow_SetX2
Follow_Outside2:
        lda $02
        bmi Follow_OutLeft2
Follow_OutRight2:
        lda #$0010
        bra Follow_SetX2
Follow_OutLeft2:
        lda #$FFF0
Follow_SetX2:
        sta $00                 ; the target
Follow_VelX2:
        lda $04F7
        cmp $00
        beq Follow_VelKeepX2
Follow_VelDiffersX2:
        sec
        sbc $00
        bpl Follow_VelDownX2
Follow_VelUpX2:
        lda $04F7
        inc a
        cmp $00
        bpl Follow_VelStoreX2
Follow_VelUpTargetX2:
        lda $00
        bra Follow_VelStoreX2
Follow_VelDownX2:
        lda $04F7
        dec a
        cmp $00
        bmi Follow_VelStoreX2
Follow_VelDownTargetX2:
        lda $00
Follow_VelStoreX2:
        sta $04F7
Follow_VelKeepX2:
Follow_Split2:
        lda $0417               ; RiderPosY
        sta $02
        lda $041F               ; CameraY
        bpl Follow_SplitTop2
Follow_SplitAbove2:
        lda $0417
        clc
        adc #$0100
        sta $02
        lda $041F
        clc
        adc #$0100
Follow_SplitTop2:
        sta $00
        lda $02
        bpl Follow_SplitBand2
Follow_SplitLift2:
        clc
        adc #$0100
        sta $02
        lda $00
        clc
        adc #$0100
        sta $00
Follow_SplitBand2:
        lda $00
        clc
        adc #$0028
        clc
        adc #$0004
        sec
        sbc $02
        bmi Follow_SplitClamp2
Follow_SplitBelow2:
        lda $00
        clc
        adc #$0028
        sec
        sbc #$0004
        sec
        sbc $02
        bpl Follow_SplitClamp2
Follow_SplitInBand2:
        lda #$0000
Follow_SplitClamp2:
        cmp #$0020
        bmi Follow_SplitClampLow2
Follow_SplitClampHigh2:
        lda #$0020
        bra Follow_SplitHalve2
Follow_SplitClampLow2:
        cmp #$FFE0
        bpl Follow_SplitHalve2
Follow_SplitFloor2:
        lda #$FFE0
Follow_SplitHalve2:
        cmp #$0000
        bpl Follow_SplitHalvePlus2
Follow_SplitHalveMinus2:
        sec
        ror a
        bra Follow_SplitNegate2
Follow_SplitHalvePlus2:
        lsr a
        bra Follow_SplitNegate2

.org $81A2B8
        .a16
        .i16
Follow_SplitNegate2:
        eor #$FFFF
        inc a
        tay
        sty $00
Follow_VelS2:
        lda $04FB
        cmp $00
        beq Follow_VelKeepS2
Follow_VelDiffersS2:
        sec
        sbc $00
        bpl Follow_VelDownS2
Follow_VelUpS2:
        lda $04FB
        inc a
        cmp $00
        bpl Follow_VelStoreS2
Follow_VelUpTargetS2:
        lda $00
        bra Follow_VelStoreS2
Follow_VelDownS2:
        lda $04FB
        dec a
        cmp $00
        bmi Follow_VelStoreS2
Follow_VelDownTargetS2:
        lda $00
Follow_VelStoreS2:
        sta $04FB
Follow_VelKeepS2:
        rts

.routine Cam_StepLeadTowardVelocity m0x0 one call
Cam_StepLeadTowardVelocity:
        lda $00                 ; the velocity
        bmi Lead_Negative
Lead_Positive:
        lsr a
        lsr a
        lsr a
        eor #$FFFF
        inc a
        inc a
        bra Lead_Target
Lead_Negative:
        sec
        ror a
        sec
        ror a
        sec
        ror a
        eor #$FFFF
        inc a
        inc a
Lead_Target:
        sta $00                 ; the target: 1 - floor(v / 8)
        lda $02                 ; the lead
        cmp $00
        beq Lead_Store
Lead_Differs:
        bmi Lead_Up
Lead_Down:
        dec a
        bra Lead_Store
Lead_Up:
        inc a
Lead_Store:
        sta $02
Lead_Return:
        rts

.org $81A52B
        .a16
        .i16
.routine Race_UpdateCameraLong m0x0 one call
Race_UpdateCameraLong:
        jsr $A52F               ; Race_UpdateCamera
CameraLong_Return:
        rtl

.routine Race_UpdateCamera m0x0 one call
Race_UpdateCamera:
        rep #$30
        jsr $9FBF               ; Cam_UpdateFollowSpeed
Camera_MoveView1:
        clc
        lda $0419               ; CameraX
        adc $04F5               ; CameraVelX
        and $0D49               ; MapScrollLimit
        sta $0419
        lda #$0000
        sta $0BE9               ; CameraTopOverhang
        clc
        lda $041D               ; CameraY
        adc $04F9               ; CameraVelY
        sta $041D
        cmp #$0000
        bpl Camera_View2
Camera_Above1:
        eor #$FFFF
        lsr a
        lsr a
        lsr a
        lsr a
        lsr a
        lsr a
        inc a
        sta $0BE9
Camera_View2:
        lda $0DDB               ; RaceScreenMode
        beq Camera_Edges
Camera_MoveView2:
        clc
        lda $041B
        adc $04F7
        and $0D49
        sta $041B
        lda #$0000
        sta $0BEB
        clc
        lda $041F
        adc $04FB
        sta $041F
        cmp #$0000
        bpl Camera_Edges
Camera_Above2:
        eor #$FFFF
        lsr a
        lsr a
        lsr a
        lsr a
        lsr a
        lsr a
        inc a
        sta $0BEB
Camera_Edges:
        jsr $A59E               ; Bg_StreamTilemapEdges
Camera_AfterStream:
        jsr $AB88               ; Bg_QueueEdgeStripDma
Camera_AfterQueue:
        rts
