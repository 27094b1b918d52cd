; The tile effects: once per rider and frame, the effect of the surface the
; rider stands on, and the cell handlers behind it.
;
; Cyk_ApplyTileEffect ($81:82E6, m = 0, x = 1; behind the long stub
; Cyk_ApplyTileEffectLong, which Race_UpdateCyks calls per rider right after
; Cyk_EndFrameUpdate): nothing while the class-7 flag $0EE7 is set; else the
; shape index of the contact surface word $0F09 (4 x bits 4-9 plus bits 1-3,
; the small part left in $0DE1), the attribute byte from TrackBlockB (a
; 16-bit read at $7E:C000 + index), bit 0 (the wall) dropped: the effect
; code. Codes 1-59 call the handler whose word stands at $81:8320 + code
; (JSR (abs,X) with A = X = the code, Y still CurRider from the end-of-frame
; step); the words past the fifteenth are this routine's own closing bytes,
; read as they are. Returns with A, X and Y 16-bit.
;
; The handlers (m = 0, x = 0, by JSR; all words RiderWork's unless named):
;   code 2  Cyk_TileBoost: vertical velocity 0; unless $0F53, $11E7 = $0050,
;           the horizontal velocity pushed by $0080 + BoostExtra ($0DE7)
;           toward the left with bit 14 of $0F09, else right, $0F2F = 1;
;           $0F37 = 1.
;   code 4  Cyk_TileBoost_8785: a raw surface word $0FA9 with bit 0 names an
;           object (its shape index AND $FF, in DP $02); the first record of
;           TrackTileProps whose base + (bytes +3, +4 as a word) reaches it is
;           the one; a free record is claimed (+4 = 1, +5 = CurRider) and the
;           rider held (byte $0B88 + Y = 1). Returns with A 8-bit when a
;           record was found.
;   code 6  Cyk_TileNop_8515: slope. |$0F0D| >= 31: the horizontal velocity
;           halved toward minus infinity, + 1 when negative, - 1 else (0
;           stays); below: unless Y is held, a push of 4 while the direction
;           input points the surface's way; then $0F19 = 1, $0F1B = $0F0D.
;   code 8  Cyk_TileNop_857D: $0F1D = 1; the counter $0F1F up to 7, and at 7
;           the horizontal velocity capped to -32 .. 32; $0F23 = 1.
;   code 10 Cyk_EmptyStub_87EB: the one-way passage (below).
;   code 12 Cyk_EmptyStub_8970: the push direction $0F33 from the direction
;           input (left +2, right -2 facing left; the reverse facing right);
;           $0F31 = $0FA7 = 1.
;   code 14 Cyk_EmptyStub_89B9: on first contact ($0F3B = 0) sound $0212,
;           the horizontal velocity halved (floor) and the vertical zeroed;
;           $0F3B = $0F3D = 4, $0F1D = 1, DP $00 = 7; a velocity of 48 and
;           more (below -48) braked by 5 into $0F9F and $0F35, $0F31 = 4.
;   code 16 Cyk_EmptyStub_8A17: with B held the horizontal velocity stepped
;           by 4 the way the direction input points; without, $0F2F = 1.
;   code 18, 22 Cyk_ApplyTileEffect_84D2: nothing.
;   code 20 Cyk_CheckLapLine (game/race/lap_line.asm).
;   code 24 Cyk_TileNop_84DB: lift. Unless $0F53: $11E7 = $0050, RiderWorkX
;           one pixel the surface's way, the vertical velocity - $40 with a
;           floor of $FDE0, $0F2F = $0F37 = 1.
;   code 26 Cyk_ApplyTileEffect_83A4: carry-back. TileEffectState per rider
;           ($034D direction, $0351 counter, $0355 grace timer): idle, a
;           rider facing against the surface starts (10 pixels, overlay
;           $0610); steps 1-15 move it by the words at $81:8372 + 2c with the
;           overlay $0610 + c, velocity $01CE down, $0F41/$0F51/$0F37 dropped
;           again after the step at 8; counter 16 ends; a refused start
;           blocks ($FFFE).
;   code 28 Cyk_ApplyTileEffect_8341: side push, velocity -+$20 and
;           RiderWorkX -+8 with bit 14 of $0F09 (else +).
;
; Cyk_EmptyStub_87EB (the one-way passage, code 10): a rider on a negative
; $0F3F is bounced at once; else $0F3F = 1 and the entry checks (turn frame
; $0F57, bit 15 of $0FA9, the contact state $0F45 of 3 and more, facing and
; velocity against bit 14 of $0FA9) admit or bounce it. Admitted, the step
; counter $0F9D runs the passage: at 0 it starts unless another overlay
; plays ($0FA5 = $26, $0F4B/$0F4D cleared); each step sets $11E7, $0F41,
; $0F51, $0F37, velocity +-$01CE, $0541 + r = 8, the overlay $0600 + f,
; RiderWorkY plus the signed byte of the offset table ($8088, or $80B8 with
; the fast flag; read through DB with 8-bit X, so index 255 reads on past
; the table) and $0E99 = 1; the sprite priority toggles at 1, 18, 32 and
; 47; at 48 the rider turns about (spin $15/$2B); 49 only sets $11E7. A
; bounce: sound $021B unless in the cool-down, $0F3F = -4, the boost with
; BoostExtra $0040, the counter $FFFF.

.family RaceTileEffects "tile effects: the dispatch and the cell handlers"

.org $8182E2
        .a16
        .i8
.routine Cyk_ApplyTileEffectLong m0x1 one call
Cyk_ApplyTileEffectLong:
        jsr $82E6               ; Cyk_ApplyTileEffect
TileLong_Return:
        rtl

.routine Cyk_ApplyTileEffect m0x1 one call
Cyk_ApplyTileEffect:
        rep #$30
        .i16
        lda $0EE7               ; the class-7 flag: no effect
        bne Tile_Exit
Tile_Index:
        lda $0F09               ; the contact surface word
        and #$000F
        lsr a
        sta $0DE1
        lda $0F09
        and #$03F0
        lsr a
        lsr a
        clc
        adc $0DE1               ; the shape index
        tax
        lda $7EC000,x           ; TrackBlockB: the attribute byte
        and #$00FF
        lsr a                   ; the wall bit off
        asl a
        tax
        cpx #$0000
        bne Tile_Bound
Tile_Code0:
        jmp Tile_Exit
Tile_Bound:
        cpx #$003C
        bpl Tile_Exit
Tile_Call:
        jsr ($8320,x)           ; the code's handler
Tile_Called:
        bra Tile_Exit
; The handlers by code: 2, 4, ... 28 (code 0's word is never read).
        .word $8341, $8745, $8785, $8515, $857D, $87EB, $8970, $89B9
        .word $8A17, $84D2, $8050, $84D2, $84DB, $83A4, $8341
Tile_Exit:
        rep #$20
Tile_Return:
        rts

; Code 28: the side push.
.routine Cyk_ApplyTileEffect_8341 m0x0 one call
Cyk_ApplyTileEffect_8341:
        rep #$30
        lda $0F09
        and #$4000
        beq Push_Right
Push_Left:
        lda $0F9F
        sec
        sbc #$0020
        sta $0F9F
        lda $A5                 ; RiderWorkX
        sec
        sbc #$0008
        sta $A5
        bra Push_Return
Push_Right:
        lda $0F9F
        clc
        adc #$0020
        sta $0F9F
        lda $A5
        clc
        adc #$0008
        sta $A5
Push_Return:
        rts
.end

; Code 26: the carry-back (the step table at $81:8372 lies before it).
.org $8183A4
        .a16
        .i16
.routine Cyk_ApplyTileEffect_83A4 m0x0 one call
Cyk_ApplyTileEffect_83A4:
        rep #$30
        ldy $0FEF               ; CurRider
        lda $0351,y             ; the carry counter
        beq Carry_Idle
Carry_NotIdle:
        bmi Carry_Block
Carry_ToRunning:
        jmp Carry_Running
Carry_Idle:
        lda $0FA1               ; moving up: refused
        bmi Carry_Block
Carry_Held:
        lda $0F53
        bne Carry_Block
Carry_Overlay:
        lda $0F4F               ; another overlay playing: refused
        beq Carry_Start
Carry_OverlayLow:
        cmp #$0610
        bmi Carry_Block
Carry_OverlayHigh:
        cmp #$0620
        bpl Carry_Block
Carry_Start:
        bra Carry_Attempt
Carry_Block:
        lda #$FFFE
        sta $0351,y
        jmp Carry_Return
Carry_Attempt:
        lda #$0003
        sta $0355,y             ; the grace timer
        lda $0F09
        and #$4000
        beq Carry_TryRight
Carry_TryLeft:
        lda $0F47               ; facing left already: no start
        bne Carry_StartLeft
Carry_NoLeft:
        jmp Carry_Return
Carry_StartLeft:
        lda #$0000
        sta $034D,y             ; carried left
        lda $A5
        sec
        sbc #$000A
        sta $A5
        lda #$0610
        sta $0F4F
        stz $0F9F
        ldy $0FEF
        lda #$0000
        jmp Carry_Drop
Carry_TryRight:
        lda $0F47               ; facing right already: no start
        beq Carry_StartRight
Carry_NoRight:
        jmp Carry_Return
Carry_StartRight:
        lda #$0001
        sta $034D,y             ; carried right
        lda $A5
        clc
        adc #$000A
        sta $A5
        lda #$0610
        sta $0F4F
        stz $0F9F
        ldy $0FEF
        lda #$0000
        jmp Carry_Drop
Carry_Running:
        cmp #$0010
        bne Carry_Step
Carry_ToFinish:
        jmp Carry_Finish
Carry_Step:
        lda $0351,y
        and #$000F
        ora #$0610
        sta $0F4F               ; the carry's overlay frame
        lda #$0000
        sta $0F4B
        sta $0F4D
        sta $0F9F
        lda #$01CE
        sta $0FA1
Carry_Rider:
        lda $0FEF
        tay
Carry_Flags:
        lda #$0006
        sta $0F25
        lda #$0001
        sta $0F19
        sta $0F41
        sta $0F51
        sta $0F37
        lda #$0001
        sec
        sbc $034D,y
        sta $0F47               ; facing away from the carry
        lda $034D,y
        beq Carry_MoveLeft
Carry_MoveRight:
        lda $0351,y
        asl a
        tax
        lda $818372,x           ; the step's distance
        sta $00
        lda $A5
        clc
        adc $00
        sta $A5
        bra Carry_Moved
Carry_MoveLeft:
        lda $0351,y
        asl a
        tax
        lda $818372,x
        sta $00
        lda $A5
        sec
        sbc $00
        sta $A5
Carry_Moved:
        rep #$30
        ldy $0FEF
        lda $0351,y
Carry_Test8:
        cmp #$0008
        bne Carry_Advance
Carry_Drop:
        stz $0F51
        stz $0F41
        stz $0F37
Carry_Advance:
        inc a
        sta $0351,y
        lda #$0003
        sta $0355,y
        bra Carry_Return
Carry_Finish:
        lda #$0000
        sta $0351,y
Carry_Return:
        rts

; Codes 18 and 22: nothing.
.routine Cyk_ApplyTileEffect_84D2 m0x0 one call
Cyk_ApplyTileEffect_84D2:
        nop
        nop
        nop
        rts
.end

; Code 24: the lift.
.org $8184DB
        .a16
        .i16
.routine Cyk_TileNop_84DB m0x0 one call
Cyk_TileNop_84DB:
        rep #$20
        lda $0F53
        bne Lift_Return
Lift_Bonus:
        lda #$0050
        sta $11E7
        lda $0F09
        and #$4000
        beq Lift_Right
Lift_Left:
        dec $A5
        bra Lift_Up
Lift_Right:
        inc $A5
Lift_Up:
        lda $0FA1
        sec
        sbc #$0040
        cmp #$FDE0
        bpl Lift_Store
Lift_Floor:
        lda #$FDE0
Lift_Store:
        sta $0FA1
        lda #$0001
        sta $0F2F
        lda #$0001
        sta $0F37
Lift_Return:
        rts

; Code 6: the slope.
.routine Cyk_TileNop_8515 m0x0 one call
Cyk_TileNop_8515:
        rep #$30
        lda $0F0D               ; the slope
        bpl Slope_Steep
Slope_Negate:
        eor #$FFFF
        inc a
Slope_Steep:
        cmp #$001F
        bmi Slope_Gentle
Slope_Brake:
        lda $0F9F
        beq Slope_Flags
Slope_Sign:
        bpl Slope_Positive
Slope_Negative:
        sec
        ror a
        inc a
        bra Slope_Store
Slope_Positive:
        lsr a
        dec a
Slope_Store:
        sta $0F9F
        bra Slope_Flags
Slope_Gentle:
        lda $0F0F               ; Y held: no push
        bne Slope_Flags
Slope_Direction:
        lda $0F09
        and #$4000
        beq Slope_TestRight
Slope_TestLeft:
        sep #$20
        .a8
        lda $0F17
        cmp #$00                ; left held
        bne Slope_Wide
Slope_PushLeft:
        rep #$20
        .a16
        lda $0F9F
        sec
        sbc #$0004
        bra Slope_Push
Slope_TestRight:
        sep #$20
        .a8
        lda $0F17
        cmp #$02                ; right held
        bne Slope_Wide
Slope_PushRight:
        rep #$20
        .a16
        lda $0F9F
        clc
        adc #$0004
Slope_Push:
        sta $0F9F
Slope_Wide:
        rep #$20
Slope_Flags:
        lda #$0001
        sta $0F19
        lda $0F0D
        sta $0F1B
        rts

; Code 8: the counter and the speed cap.
.routine Cyk_TileNop_857D m0x0 one call
Cyk_TileNop_857D:
        rep #$20
        lda #$0001
        sta $0F1D
        lda $0F1F
        inc a
        cmp #$0008
        bne Cap_Count
Cap_Velocity:
        lda $0F9F
        bpl Cap_Positive
Cap_Negative:
        cmp #$FFE0
        bpl Cap_Done
Cap_Low:
        lda #$FFE0
        sta $0F9F
        bra Cap_Done
Cap_Positive:
        cmp #$0020
        bmi Cap_Done
Cap_High:
        lda #$0020
        sta $0F9F
        bra Cap_Done
Cap_Count:
        sta $0F1F
Cap_Done:
        lda #$0001
        sta $0F23
Cap_Return:
        rts
.end

; Code 2: the boost; code 4: the claim.
.org $818745
        .a16
        .i16
.routine Cyk_TileBoost m0x0 one call
Cyk_TileBoost:
        rep #$20
        stz $0FA1
        lda $0F53
        bne Boost_Lift
Boost_Bonus:
        lda #$0050
        sta $11E7
        lda $0F09
        and #$4000
        beq Boost_Right
Boost_Left:
        lda $0F9F
        sec
        sbc $0DE7               ; BoostExtra
        sec
        sbc #$0080
        bra Boost_Store
Boost_Right:
        lda $0F9F
        clc
        adc $0DE7
        clc
        adc #$0080
Boost_Store:
        sta $0F9F
        lda #$0001
        sta $0F2F
Boost_Lift:
        lda #$0001
        sta $0F37
Boost_Return:
        rts

.routine Cyk_TileBoost_8785 m0x0 one call
Cyk_TileBoost_8785:
        rep #$30
        lda $0FA9               ; the raw surface word
        bit #$0001
        beq Claim_Return
Claim_Object:
        and #$000E
        lsr a
        sta $02
        lda $0FA9
        and #$03F0
        lsr a
        lsr a
        clc
        adc $02
        and #$00FF
        sta $02                 ; the object number
        ldx #$0000
Claim_Record:
        lda $7E20A8,x           ; TrackTileProps: $FF ends the list
        and #$00FF
        cmp #$00FF
        beq Claim_Return
Claim_Range:
        lda $7E20A9,x           ; base + the word at +3
        and #$00FF
        clc
        adc $7E20AB,x
        cmp $02
        bpl Claim_Found
Claim_Next:
        txa
        clc
        adc #$0008
        tax
        bra Claim_Record
Claim_Found:
        sep #$20
        .a8
        lda $7E20AC,x           ; claimed already
        bne Claim_Return
Claim_Take:
        lda #$01
        sta $7E20AC,x
        lda $0FEF               ; the claimer
        sta $7E20AD,x
        lda #$01
        tyx
        sta $0B88,x             ; RiderHoldState's low byte
Claim_Return:
        rts
.end

; Code 10: the one-way passage.
.org $8187EB
        .a16
        .i16
.routine Cyk_EmptyStub_87EB m0x0 one call
Cyk_EmptyStub_87EB:
        rep #$20
        lda $0F3F               ; in the cool-down: bounced
        bmi Pass_Bounce
Pass_Touch:
        lda #$0001
        sta $0F3F
        bra Pass_Turning
Pass_Bounce:
        lda $0F3F
        bmi Pass_Cool
Pass_Sound:
        lda #$021B
        jsl $828000             ; Snd_QueueCommand
Pass_Cool:
        lda #$FFFC
        sta $0F3F
        lda #$0040
        sta $0DE7               ; BoostExtra
        jsr $8745               ; Cyk_TileBoost
Pass_Bounced:
        stz $0DE7
        lda #$FFFF
        sta $0F9D
        jmp Pass_Return
Pass_Turning:
        lda $0F57               ; in a turn
        bne Pass_Bounce
Pass_Upside:
        lda $0FA9
        and #$8000
        bne Pass_Bounce
Pass_State:
        lda $0F45               ; contact state 3 and up
        cmp #$0003
        bpl Pass_Bounce
Pass_Facing:
        lda $0F47
        beq Pass_FacingLeft
Pass_FacingRight:
        lda $0F9F
        bmi Pass_Bounce
Pass_RightWay:
        lda $0FA9
        and #$4000
        beq Pass_Bounce
Pass_RightOk:
        bra Pass_Admitted
Pass_FacingLeft:
        lda $0F9F
        beq Pass_LeftWay
Pass_LeftMoving:
        bpl Pass_Bounce
Pass_LeftWay:
        lda $0FA9
        and #$4000
        bne Pass_Bounce
Pass_Admitted:
        ldx $0F9D               ; the step counter
        bne Pass_Counted
Pass_First:
        lda $0F4F               ; another overlay playing
        beq Pass_Start
Pass_Busy:
        jmp Pass_Return
Pass_Start:
        sep #$10
        .i8
        ldy #$26
        sty $0FA5               ; the sprite attribute byte
        rep #$10
        .i16
        stz $0F4B
        stz $0F4D
Pass_Counted:
        lda #$0050
        sta $11E7
        cpx #$0031
        bne Pass_End
Pass_Finished:
        jmp Pass_Return
Pass_End:
        cpx #$0030
        bne Pass_Priority
Pass_TurnAbout:
        lda $0F47
        beq Pass_TurnRight
Pass_TurnLeft:
        lda #$0015
        sta $0F49               ; the spin angle
        lda #$0000
        sta $0F47
        bra Pass_Ended
Pass_TurnRight:
        lda #$002B
        sta $0F49
        lda #$0001
        sta $0F47
Pass_Ended:
        lda $0F9D
        inc a
        sta $0F9D
        lda #$0000
        sta $0F4F
        sta $0F37
        lda $0F51
        beq Pass_EndWords
Pass_OverlayDown:
        dec a
        sta $0F51
Pass_EndWords:
        lda #$0080
        sta $0F27
        lda #$0006
        sta $0F25
        lda #$0001
        sta $0F19
        jmp Pass_Return
Pass_Priority:
        cpx #$0001
        beq Pass_Toggle
Pass_At18:
        cpx #$0012
        beq Pass_Toggle
Pass_At32:
        cpx #$0020
        beq Pass_Toggle
Pass_At47:
        cpx #$002F
        bne Pass_Step
Pass_Toggle:
        sep #$20
        .a8
        lda $0FA5
        eor #$10                ; the sprite priority
        sta $0FA5
        rep #$20
        .a16
Pass_Step:
        lda #$0001
        sta $0F41
        sta $0F51
        sta $0F37
        lda $0F47
        beq Pass_GoLeft
Pass_GoRight:
        lda #$01CE
        bra Pass_Velocity
Pass_GoLeft:
        lda #$FE32
Pass_Velocity:
        sta $0F9F
        stz $0FA1
        ldy $0FEF               ; CurRider
        lda #$0008
        sta $0541,y             ; RiderCellTimer
        inc $0F9D
        lda $0F9D
        lsr a                   ; the overlay frame
        cmp #$0010
        bmi Pass_Overlay
Pass_Wrap:
        sec
        sbc #$0010
Pass_Overlay:
        clc
        adc #$0600
        sta $0F4F
        sep #$10
        .i8
        ldx $0F9D
        dex                     ; the step's table index
        ldy $0F0B               ; the fast flag's low byte
        beq Pass_SlowTable
Pass_FastTable:
        lda $80B8,x
        and #$00FF
        sep #$20
        .a8
        ora #$00
        bmi Pass_Down
Pass_FastUp:
        bra Pass_Move
Pass_SlowTable:
        .a16
        lda $8088,x
        and #$00FF
        sep #$20
        .a8
        ora #$00
        bmi Pass_Down
Pass_SlowUp:
        rep #$20
        bra Pass_Move
Pass_Down:
        rep #$20
        .a16
        ora #$FF00              ; the offset, sign-extended
Pass_Move:
        rep #$30
        .i16
        clc
        adc $A7                 ; RiderWorkY
        sta $A7
        lda #$0001
        sta $0E99               ; rider 1's stored fast flag
Pass_Return:
        rts

; Code 12: the push direction.
.routine Cyk_EmptyStub_8970 m0x0 one call
Cyk_EmptyStub_8970:
        rep #$20
        lda $0F47               ; facing
        bne Dir_FacingRight
Dir_FacingLeft:
        lda $0F17
        and #$00FF
        cmp #$0001
        beq Dir_Flags
Dir_LeftInput:
        bpl Dir_LeftRight
Dir_LeftLeft:
        lda #$0002
        sta $0F33
        bra Dir_Flags
Dir_LeftRight:
        lda #$FFFE
        sta $0F33
Dir_LeftDone:
        bra Dir_Flags
Dir_FacingRight:
        lda $0F17
        and #$00FF
        cmp #$0001
        beq Dir_Flags
Dir_RightInput:
        bpl Dir_RightRight
Dir_RightLeft:
        lda #$FFFE
        sta $0F33
        bra Dir_Flags
Dir_RightRight:
        lda #$0002
        sta $0F33
Dir_Flags:
        lda #$0001
        sta $0F31
        sta $0FA7
        rts

; Code 14: the braking surface.
.routine Cyk_EmptyStub_89B9 m0x0 one call
Cyk_EmptyStub_89B9:
        lda $0F3B               ; the contact timer
        beq Brake_First
Brake_Again:
        bra Brake_Timers
Brake_First:
        lda #$0212
        jsl $828000             ; Snd_QueueCommand
Brake_Halve:
        lda $0F9F
        bmi Brake_HalveNegative
Brake_HalvePositive:
        lsr a
        sta $0F9F
        stz $0FA1
        bra Brake_Timers
Brake_HalveNegative:
        sec
        ror a
        sta $0F9F
        stz $0FA1
Brake_Timers:
        lda #$0004
        sta $0F3B
        sta $0F3D
        lda #$0001
        sta $0F1D
        lda #$0007
        sta $00
        lda $0F9F
        bmi Brake_Negative
Brake_Positive:
        cmp #$0030
        bmi Brake_Return
Brake_Down:
        sec
        sbc #$0005
        bra Brake_Store
Brake_Negative:
        cmp #$FFD0
        bpl Brake_Return
Brake_Up:
        clc
        adc #$0005
Brake_Store:
        sta $0F9F
        sta $0F35
        lda #$0004
        sta $0F31
Brake_Return:
        rts

; Code 16: steering with B held.
.routine Cyk_EmptyStub_8A17 m0x0 one call
Cyk_EmptyStub_8A17:
        rep #$20
        lda $0F15               ; B
        beq Steer_NoB
Steer_Input:
        lda $0F17
        and #$00FF
        cmp #$0001
        beq Steer_Return
Steer_Side:
        bpl Steer_Right
Steer_Left:
        lda $0F9F
        sec
        sbc #$0004
        sta $0F9F
        bra Steer_Return
Steer_Right:
        lda $0F9F
        clc
        adc #$0004
        sta $0F9F
        bra Steer_Return
Steer_NoB:
        lda #$0001
        sta $0F2F
Steer_Return:
        rts
.end
