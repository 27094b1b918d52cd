; The contact pass over both riders, the pose contact points and the motion
; angle.
;
; Cyk_UpdatePhysicsBoth (behind Cyk_UpdatePhysicsBothLong, once a race
; frame; m = x = 0 from its first instruction): rider 1 unless its
; RiderPhysicsHold or RiderHoldState word is nonzero, then rider 2 under the
; same test and only while RaceScreenMode or RaceFrameFlags is nonzero.
; A rider's words are copied into the work area (RiderWork, $0EE3-$0EE8,
; RiderWorkX/Y; rider 2 loads $0F77 first), CurRider set (Y = 0 or 2), then
; Rider_LoadPoseOffsets, Cyk_ProbeCollision and Cyk_ResolveTrackContact
; each in the state the one before left, then m = x = 0 and the "back" words
; copied home, ContactEventFlag into the rider's RiderContactEvent. The
; load-only words stay as loaded; nothing is written for a rider skipped.
;
; Rider_LoadPoseOffsets (m = x = 0): the pose frame ($0F7B) picks an 8-byte
; record (bank $21 + bit 12, $8000 + (f AND $0FFF) x 8, read through DB by
; the 65816's indexed carry): points 0-1 as stored, points 2-9 the record's
; shape (PoseShapeTable, 16 bytes a shape) placed at its base offset; x
; mirrored to $2F - x when the low byte of $0F47 is set, then moved by 8
; (all 8-bit, wrapping); point 0 into RiderPoseAnchor. Returns with m = 1,
; x = 0, DB $00, Y = CurRider, X = $BC9F.
;
; Rider_CalcMotionAngle (m = 0, x = 1; returns with x = 0): the slope class
; of the motion since MotionRefX/Y (4, 8, 12 flat; 20, 24, 28, 31 steep,
; by subtraction loops), the count in passes of five from ContactAngle
; toward it (signed by dx) into RotationTablePtr ($FFFF, $0764 or $095C),
; and MotionAngle: the class signed by dy, the larger of it and
; ContactAngle when dx and dy are both not negative, else the smaller.
; Returns with A = ContactAngle, V from RiderWorkY - MotionRefY.

.family RaceContactPass "contact pass, pose points and motion angle"

.org $818D14
        .a16
        .i16
.routine Cyk_UpdatePhysicsBothLong m0x0|m0x1 one call
Cyk_UpdatePhysicsBothLong:
        jsr $8D18               ; Cyk_UpdatePhysicsBoth
PhysicsLong_Return:
        rtl

.routine Cyk_UpdatePhysicsBoth m0x0|m0x1 one call
Cyk_UpdatePhysicsBoth:
        rep #$20
        rep #$10
        lda $0DF5               ; RiderPhysicsHold
        beq Physics_Halt1
Physics_Held1:
        jmp Physics_Test2
Physics_Halt1:
        lda $0B88               ; RiderHoldState
        beq Physics_Load1
Physics_Halted1:
        jmp Physics_Test2
Physics_Load1:
        lda $0BA1
        sta $0F47
        lda $040D  ; RiderPoseFrame
        sta $0F7B
        lda $0411  ; RiderPosX
        sta $A5
        lda $0415  ; RiderPosY
        sta $A7
        lda $0315  ; RiderControlBlock word 1
        sta $0F17
        lda $0E95
        sta $0F09
        lda $0BA5
        sta $0F53
        lda $04E7
        sta $0F21
        lda $0B8D
        sta $0F19
        lda $04D3
        sta $0EE3
        lda $04D7
        sta $0EE5
        lda $0DDD
        sta $0F2F
        lda $0E85
        sta $0F37
        lda $04DB
        sta $0EE7
        lda $04B7  ; RiderVelX
        sta $0F9F
        lda $04BB  ; RiderVelY
        sta $0FA1
        lda $0B68
        sta $0F0D
        lda $04C7
        sta $0F49
        lda $0BB5
        sta $0F69
        lda $0BAD
        sta $0F4B
        lda $0D2F
        sta $0FA3
        lda $0BB1
        sta $0F4D
        lda $0545  ; RiderContactState
        sta $0F29
        lda $0411  ; RiderPosX
        sta $A5
        lda $0415  ; RiderPosY
        sta $A7
        lda $0DE3  ; RiderAnimPair
        sta $0F77
        lda $0FBB  ; RiderGauge
        sta $0FAB
        lda $0FB7
        sta $0FB5
        ldy #$0000
        sty $0FEF               ; CurRider
        jsr $9E2A               ; Rider_LoadPoseOffsets
Physics_Probe1:
        jsr $8B95               ; Cyk_ProbeCollision
Physics_Resolve1:
        jsr $8FB8               ; Cyk_ResolveTrackContact
Physics_Back1:
        rep #$30
        lda $126F               ; ContactEventFlag
        sta $1271               ; RiderContactEvent
        lda $0FB5
        sta $0FB7
        lda $0FAB
        sta $0FBB  ; RiderGauge
        lda $0F09
        sta $0E95
        lda $0F53
        sta $0BA5
        lda $0F21
        sta $04E7
        lda $0EE7
        sta $04DB
        lda $0F0D
        sta $0B68
        lda $0F4B
        sta $0BAD
        lda $0FA3
        sta $0D2F
        lda $0F4D
        sta $0BB1
        lda $0F29
        sta $0545  ; RiderContactState
        lda $0EE3
        sta $04D3
        lda $0EE5
        sta $04D7
        lda $A5
        sta $0411  ; RiderPosX
        lda $A7
        sta $0415  ; RiderPosY
        lda $0F9F
        sta $04B7  ; RiderVelX
        lda $0FA1
        sta $04BB  ; RiderVelY
        lda $0F45
        sta $0549
        lda $0F27
        sta $0B6C
        lda $0F77
        sta $0DE3  ; RiderAnimPair
        lda $0FA9
        sta $0FF1
Physics_Test2:
        lda $0DF7
        beq Physics_Halt2
Physics_Held2:
        jmp Physics_Return
Physics_Halt2:
        lda $0B8A
        beq Physics_Mode2
Physics_Halted2:
        jmp Physics_Return
Physics_Mode2:
        lda $0DDB               ; RaceScreenMode
        bne Physics_Load2
Physics_Flags2:
        lda $0C67               ; RaceFrameFlags
        bne Physics_Load2
Physics_Alone:
        jmp Physics_Return
Physics_Load2:
        lda $0DE5  ; RiderAnimPair
        sta $0F77
        lda $0BA3
        sta $0F47
        lda $040F  ; RiderPoseFrame
        sta $0F7B
        lda $0413  ; RiderPosX
        sta $A5
        lda $0417  ; RiderPosY
        sta $A7
        lda $0317  ; RiderControlBlock word 1
        sta $0F17
        lda $0E97
        sta $0F09
        lda $0BA7
        sta $0F53
        lda $04E9
        sta $0F21
        lda $0B8F
        sta $0F19
        lda $04D5
        sta $0EE3
        lda $04D9
        sta $0EE5
        lda $0DDF
        sta $0F2F
        lda $0E87
        sta $0F37
        lda $04DD
        sta $0EE7
        lda $04B9  ; RiderVelX
        sta $0F9F
        lda $04BD  ; RiderVelY
        sta $0FA1
        lda $0B6A
        sta $0F0D
        lda $04C9
        sta $0F49
        lda $0BB7
        sta $0F69
        lda $0BAF
        sta $0F4B
        lda $0D31
        sta $0FA3
        lda $0BB3
        sta $0F4D
        lda $0547  ; RiderContactState
        sta $0F29
        lda $0413  ; RiderPosX
        sta $A5
        lda $0417  ; RiderPosY
        sta $A7
        lda $0FBD  ; RiderGauge
        sta $0FAB
        lda $0FB9
        sta $0FB5
        ldy #$0002
        sty $0FEF
        jsr $9E2A               ; Rider_LoadPoseOffsets
Physics_Probe2:
        jsr $8B95               ; Cyk_ProbeCollision
Physics_Resolve2:
        jsr $8FB8               ; Cyk_ResolveTrackContact
Physics_Back2:
        rep #$30
        lda $126F               ; ContactEventFlag
        sta $1273               ; RiderContactEvent
        lda $0FB5
        sta $0FB9
        lda $0FAB
        sta $0FBD  ; RiderGauge
        lda $0F09
        sta $0E97
        lda $0F53
        sta $0BA7
        lda $0F21
        sta $04E9
        lda $0EE7
        sta $04DD
        lda $0F0D
        sta $0B6A
        lda $0F4B
        sta $0BAF
        lda $0FA3
        sta $0D31
        lda $0F4D
        sta $0BB3
        lda $0F29
        sta $0547  ; RiderContactState
        lda $0EE3
        sta $04D5
        lda $0EE5
        sta $04D9
        lda $A5
        sta $0413  ; RiderPosX
        lda $A7
        sta $0417  ; RiderPosY
        lda $0F9F
        sta $04B9  ; RiderVelX
        lda $0FA1
        sta $04BD  ; RiderVelY
        lda $0F45
        sta $054B
        lda $0F27
        sta $0B6E
        lda $0F77
        sta $0DE5  ; RiderAnimPair
        lda $0FA9
        sta $0FF3
Physics_Return:
        rts

.org $81983B
        .a16
        .i8
.routine Rider_CalcMotionAngle m0x1 one call
Rider_CalcMotionAngle:
        rep #$10
        .i16
        sec
        lda $A5                 ; RiderWorkX
        sbc $0EE3               ; MotionRefX
        bpl Motion_AbsDx
Motion_NegDx:
        eor #$FFFF
        inc a
Motion_AbsDx:
        sta $0250
        sec
        lda $A7                 ; RiderWorkY
        sbc $0EE5               ; MotionRefY
        bpl Motion_AbsDy
Motion_NegDy:
        eor #$FFFF
        inc a
Motion_AbsDy:
        lsr a
        sta $0252               ; h
        lda $0250
        cmp $0252
        bpl Motion_Flat
Motion_Steep:
        lda #$0010
        sta $0254
Motion_SteepLoop:
        lda $0252
        sec
        sbc $0250
        sta $0252
        bmi Motion_SteepDone
Motion_SteepStep:
        lda $0254
        clc
        adc #$0004
        cmp #$0024
        beq Motion_SteepDone
Motion_SteepNext:
        sta $0254
        bra Motion_SteepLoop
Motion_SteepDone:
        lda $0254
        cmp #$0020
        bne Motion_Target
Motion_Steepest:
        lda #$001F
        sta $0254
        bra Motion_Target
Motion_Flat:
        lda #$0010
        sta $0254
Motion_FlatLoop:
        lda $0250
        sec
        sbc $0252
        sta $0250
        bmi Motion_Target
Motion_FlatStep:
        lda $0254
        sec
        sbc #$0004
        beq Motion_Target
Motion_FlatNext:
        sta $0254
        bra Motion_FlatLoop
Motion_Target:
        lda #$0000
        sta $A3                 ; RotationTablePtr: the passes
        sec
        lda $A5
        sbc $0EE3
        bpl Motion_Count
Motion_TargetLeft:
        lda $0254
        eor #$FFFF
        inc a
        sta $0254
Motion_Count:
        lda $2A                 ; ContactAngle
        sta $0250
        cmp $0254
        beq Motion_Tables
Motion_Direction:
        bpl Motion_Down1
Motion_Up1:
        inc a
        cmp $0254
        beq Motion_Tables
Motion_Up2:
        inc a
        cmp $0254
        beq Motion_Tables
Motion_Up3:
        inc a
        cmp $0254
        beq Motion_Tables
Motion_Up4:
        inc a
        cmp $0254
        beq Motion_Tables
Motion_Up5:
        inc a
        cmp $0254
        beq Motion_Tables
Motion_UpPass:
        sta $0250
        lda $A3
        inc a
        cmp #$0004
        beq Motion_Tables
Motion_UpAgain:
        sta $A3
        lda $0250
        bra Motion_Up1
Motion_Down1:
        dec a
        cmp $0254
        beq Motion_Tables
Motion_Down2:
        dec a
        cmp $0254
        beq Motion_Tables
Motion_Down3:
        dec a
        cmp $0254
        beq Motion_Tables
Motion_Down4:
        dec a
        cmp $0254
        beq Motion_Tables
Motion_Down5:
        dec a
        cmp $0254
        beq Motion_Tables
Motion_DownPass:
        sta $0250
        lda $A3
        inc a
        cmp #$0004
        beq Motion_Tables
Motion_DownAgain:
        sta $A3
        lda $0250
        bra Motion_Down1
Motion_Tables:
        lda $0F53
        beq Motion_Pointer
Motion_Code:
        lda $0DE1               ; TrackContactCode
        cmp #$0008
        bne Motion_Fewer
Motion_Code8:
        lda #$0000
        sta $A3
Motion_Fewer:
        lda $A3
        dec a
        cmp #$0001
        bpl Motion_SetFewer
Motion_One:
        lda #$0001
Motion_SetFewer:
        sta $A3
Motion_Pointer:
        lda $A3
        beq Motion_None
Motion_Which:
        cmp #$0002
        bmi Motion_First
Motion_Second0:
        beq Motion_Second
Motion_Second:
        lda #$095C
        sta $A3
        bra Motion_First_End
Motion_First:
        lda #$0764
        sta $A3
Motion_First_End:
        jmp Motion_Final

.org $819979
        .a16
        .i16
Motion_None:
        lda #$FFFF
        sta $A3
Motion_Final:
        sec                     ; T: the slope class, negated for a negative dy
        lda $A7
        sbc $0EE5
        bpl Motion_DyPlus
Motion_DyMinus:
        sec
        lda $A5
        sbc $0EE3
        bpl Motion_DxPlusDyMinus
Motion_BothMinus:
        bra Motion_SmallerAsIs  ; $0254 holds -class already
Motion_DyPlus:
        sec
        lda $A5
        sbc $0EE3
        bpl Motion_BothPlus
Motion_DxMinusDyPlus:
        lda $0254               ; -class to class
        eor #$FFFF
        inc a
        sta $0254
        lda $2A                 ; ContactAngle: the smaller one
        cmp $0254
        bpl Motion_Return
Motion_DxMinusReplace:
        bra Motion_Replace
Motion_DxPlusDyMinus:
        lda $0254               ; class to -class
        eor #$FFFF
        inc a
        sta $0254
        lda $2A
        cmp $0254
        bpl Motion_Return
Motion_DyMinusReplace:
        bra Motion_Replace
Motion_BothPlus:
        lda $2A                 ; the larger one
        cmp $0254
        bmi Motion_Return
Motion_LargerReplace:
        bra Motion_Replace
Motion_SmallerAsIs:
        lda $2A
        cmp $0254
        bpl Motion_Return
Motion_SmallerReplace:
        bra Motion_Replace
Motion_Replace:
        lda $2A
        sta $0254               ; MotionAngle = ContactAngle
Motion_Return:
        rts

.org $819E2A
        .a16
        .i16
.routine Rider_LoadPoseOffsets m0x0 one call
Rider_LoadPoseOffsets:
        rep #$30
        lda #$8000
        sta $1A                 ; the record pointer: $8000 ($1B keeps $80)
        lda $0F7B               ; the pose frame, through the caller's DB
        asl a
        asl a
        asl a
        tay
        sep #$20
        lda #$21
Pose_Range:
        cpy #$8000
        bcc Pose_Bank
Pose_HighBank:
        rep #$20
        tya
        sec
        sbc #$8000
        tay
        sep #$20
        lda #$22
        bra Pose_Range          ; at most once
Pose_Bank:
        pha
        plb
        rep #$20
        lda ($1A),y             ; the record: points 0 and 1
        sta $00
        iny
        iny
        lda ($1A),y
        sta $02
        iny
        iny
        lda ($1A),y             ; base x and y
        sta $04
        iny
        iny
        lda ($1A),y             ; the shape number
        sta $06
        sep #$20
        lda $04
        sta $17                 ; PoseBaseOffset
        lda $05
        sta $18
        ldx #$BC9F              ; PoseShapeTable
        stx $19
        lda #$20
        pha
        plb
        rep #$20
        lda $06
        xba
        asl a
        asl a
        asl a
        asl a
        sta $28                 ; PoseShapeIndex
        tay
        sep #$20
        lda ($19),y
        clc
        adc $17
        sta $04
        iny
        iny
        lda ($19),y
        clc
        adc $17
        sta $06
        iny
        iny
        lda ($19),y
        clc
        adc $17
        sta $08
        iny
        iny
        lda ($19),y
        clc
        adc $17
        sta $0A
        iny
        iny
        lda ($19),y
        clc
        adc $17
        sta $0C
        iny
        iny
        lda ($19),y
        clc
        adc $17
        sta $0E
        iny
        iny
        lda ($19),y
        clc
        adc $17
        sta $10
        iny
        iny
        lda ($19),y
        clc
        adc $17
        sta $12
        iny
        iny
        ldy $28
        iny
        lda ($19),y
        clc
        adc $18
        sta $05
        iny
        iny
        lda ($19),y
        clc
        adc $18
        sta $07
        iny
        iny
        lda ($19),y
        clc
        adc $18
        sta $09
        iny
        iny
        lda ($19),y
        clc
        adc $18
        sta $0B
        iny
        iny
        lda ($19),y
        clc
        adc $18
        sta $0D
        iny
        iny
        lda ($19),y
        clc
        adc $18
        sta $0F
        iny
        iny
        lda ($19),y
        clc
        adc $18
        sta $11
        iny
        iny
        lda ($19),y
        clc
        adc $18
        sta $13
        iny
        iny
        lda $0F47               ; the mirror byte
        beq Pose_Shift
Pose_Mirror:
        lda #$2F
        sec
        sbc $00
        sta $00
        lda #$2F
        sec
        sbc $02
        sta $02
        lda #$2F
        sec
        sbc $04
        sta $04
        lda #$2F
        sec
        sbc $06
        sta $06
        lda #$2F
        sec
        sbc $08
        sta $08
        lda #$2F
        sec
        sbc $0A
        sta $0A
        lda #$2F
        sec
        sbc $0C
        sta $0C
        lda #$2F
        sec
        sbc $0E
        sta $0E
        lda #$2F
        sec
        sbc $10
        sta $10
        lda #$2F
        sec
        sbc $12
        sta $12
Pose_Shift:
        lda $00
        clc
        adc #$08
        sta $00
        lda $02
        clc
        adc #$08
        sta $02
        lda $04
        clc
        adc #$08
        sta $04
        lda $06
        clc
        adc #$08
        sta $06
        lda $08
        clc
        adc #$08
        sta $08
        lda $0A
        clc
        adc #$08
        sta $0A
        lda $0C
        clc
        adc #$08
        sta $0C
        lda $0E
        clc
        adc #$08
        sta $0E
        lda $10
        clc
        adc #$08
        sta $10
        lda $12
        clc
        adc #$08
        sta $12
        rep #$20
        lda $00
        ldy $0FEF               ; CurRider
        sta $125B,y             ; RiderPoseAnchor
        sep #$20
        lda #$00
        pha
        plb
        rts
