; The per-frame racer update: both riders' Cyk control for one race frame.
;
; Race_UpdateCyks ($82:89B9, m = 0, x = 0; behind the long stub
; Race_UpdateCyksLong, which Race_Main calls once a race-loop pass; D = 0,
; DB $82 in a race's first frame and $00 after, so every absolute address
; reaches low work RAM through the mirror). Per rider it copies the rider's
; words into RiderWork ($0F09-$0FB8) and the working words beside it, the
; attribute byte of the rider's sprites into WorkSpriteAttr ($0FA5) and the
; rider offset into CurRider's low byte; then Cyk_EndFrameUpdateLong, and
; unless the rider's hold word ($0B88, $0B8A) is set the tile effect and the
; Cyk steps; Rider_UpdateAnimFrameL last; then it copies the "in, out" words
; back. Nine steps, the full step set, run for rider 1 while the parity
; byte $0302 is nonzero and for rider 2 while it is 0, so the riders take
; them in turns; in the other frames a rider runs Cyk_TrackStunts only while
; the low byte of Work_0F53 is nonzero. The callees run in the widths the
; one before left (each its variant for them, else the interpreter).
;
; Rider 2 is updated only when RaceScreenMode or RaceFrameFlags is nonzero;
; otherwise none of its words is read or written. Its copies are rider 1's
; with every home two bytes higher; its sprite attribute byte goes back
; with palette 4 (AND $F1, OR $08) to sprites 99 and 96, rider 1's
; unchanged to sprites 98 and 97. The low byte of Work_0FA7 goes to $0FE3
; or $0FE5; the high bytes $0FA6, $0FA8 and $0FF0 are never written.

.family RaceRiderUpdate "per-frame racer update and working record"

.org $8289B5
        .a16
        .i16
.routine Race_UpdateCyksLong m0x0 one call
Race_UpdateCyksLong:
        jsr $89B9               ; Race_UpdateCyks
CyksLong_Return:
        rtl

.routine Race_UpdateCyks m0x0 one call
Race_UpdateCyks:
        rep #$30
        .a16
        .i16
; Copy-in, rider 1: the words, then the sprite byte and the rider offset.
        lda $0E95
        sta $0F09
        lda $0E99
        sta $0F0B
        lda $0B68
        sta $0F0D
        lda $0321
        sta $0F0F
        lda $0325
        sta $0F11
        lda $0329
        sta $0F13
        lda $032D
        sta $0F15
        lda $0315
        sta $0F17
        lda $0B8D
        sta $0F19
        lda $0B91
        sta $0F1B
        lda $0B95
        sta $0F1D
        lda $0D37
        sta $0F1F
        lda $04E7
        sta $0F21
        lda $0B9D
        sta $0F23
        lda $0BE1
        sta $0F25
        lda $0B6C
        sta $0F27
        lda $0545
        sta $0F29
        lda $0E81
        sta $0F2B
        lda $0E6D
        sta $0F2D
        lda $0DDD
        sta $0F2F
        lda $0BB9
        sta $0F31
        lda $0BBD
        sta $0F33
        lda $0BC1
        sta $0F35
        lda $0E85
        sta $0F37
        lda $0BCD
        sta $0F39
        lda $0BC5
        sta $0F3B
        lda $0D51
        sta $0F3D
        lda $0DF1
        sta $0F3F
        lda $0DF9
        sta $0F41
        lda $0B99
        sta $0F43
        lda $0549
        sta $0F45
        lda $0BA1
        sta $0F47
        lda $04C7
        sta $0F49
        lda $0BAD
        sta $0F4B
        lda $0BB1
        sta $0F4D
        lda $0DE9
        sta $0F4F
        lda $0DF5
        sta $0F51
        lda $0415
        sta $A7
        lda $0411
        sta $A5
        lda $0BA5
        sta $0F53
        lda $0BE5
        sta $0F55
        lda $0DFD
        sta $0F57
        lda $0D4D
        sta $0F59
        lda $0D3B
        sta $0F5B
        lda $0D1F
        sta $0F5D
        lda $0D23
        sta $0F5F
        lda $7E211E
        sta $0F63
        lda $7E2122
        sta $0F65
        lda $7E2126
        sta $0F67
        lda $0BB5
        sta $0F69
        lda $0E79
        sta $0F6B
        lda $0E75
        sta $0F6D
        lda $0E7D
        sta $0F6F
        lda $0BD1
        sta $0F71
        lda $0D55
        sta $0F73
        lda $0D65
        sta $0F75
        lda $0DE3
        sta $0F77
        lda $0BD9
        sta $0F79
        lda $040D
        sta $0F7B
        lda $0BC9
        sta $0F7D
        lda $0E65
        sta $0F7F
        lda $0E05
        sta $0F81
        lda $0B5C
        sta $0F83
        lda $0E01
        sta $0F85
        lda $0D33
        sta $0F87
        lda $04BF
        sta $0F89
        lda $0BD5
        sta $0F8B
        lda $0E69
        sta $0F8D
        lda $0B64
        sta $0F8F
        lda $0B54
        sta $0F91
        lda $0B58
        sta $0F93
        lda $0B60
        sta $0F95
        lda $0FE9
        sta $0F97
        lda $0B70
        sta $0F99
        lda $0BDD
        sta $0F9B
        lda $0DED
        sta $0F9D
        lda $04B7
        sta $0F9F
        lda $04BB
        sta $0FA1
        lda $0D2F
        sta $0FA3
        lda $0FF1
        sta $0FA9
        lda $11C9
        sta $11C7
        lda $11CF
        sta $11CD
        lda $11D5
        sta $11D3
        lda $11E9
        sta $11E7
        lda $11EF
        sta $11ED
        lda $0FBB
        sta $0FAB
        lda $0FBF
        sta $0FAD
        lda $0FC3
        sta $0FAF
        lda $0FC7
        sta $0FB1
        lda $0FDB
        sta $0FD9
        lda $0D27
        sta $0F61
        lda $1241
        sta $123D
        lda $1245
        sta $123F
        lda $031D
        sta $123B
        lda $1217
        sta $1215
        lda $0FFF
        sta $0FFD
        lda $0FD5
        sta $0FD3
        lda $120B
        sta $1209
        lda $1211
        sta $120F
        lda $1235
        sta $1239
        lda $04DB
        sta $0EE7
        sep #$10
        .i8
        ldx $150C               ; sprite 98's attribute byte
        stx $0FA5               ; WorkSpriteAttr
        ldy #$00
        sty $0FEF               ; CurRider: rider 1
        jsl $8185B7             ; Cyk_EndFrameUpdateLong
Cyks1_Hold:
        rep #$20
        .a16
        lda $0B88               ; RiderHoldState, rider 1
        bne Cyks1_Anim
Cyks1_Steps:
        jsl $8182E2             ; Cyk_ApplyTileEffectLong
Cyks1_AfterTile:
        jsr $A354               ; Cyk_UpdateTurnAround
Cyks1_Parity:
        sep #$20
        .a8
        lda $0302               ; the frame-parity byte
        beq Cyks1_Stunts
Cyks1_Full:
        jsr $9385               ; Cyk_UpdateLoop
Cyks1_F1:
        jsr $9A42               ; Cyk_TrackStunts
Cyks1_F2:
        jsr $A01B               ; Cyk_UpdateSkidTimer
Cyks1_F3:
        jsr $A05D               ; Cyk_SetPushDir
Cyks1_F4:
        jsr $A8C2               ; Cyk_HandleJump
Cyks1_F5:
        jsr $A5F3               ; Cyk_DecayVelocityX
Cyks1_F6:
        jsr $A22B               ; Cyk_UpdateTurnFlag
Cyks1_F7:
        jsr $A498               ; Cyk_HandleTwistInput
Cyks1_F8:
        jsr $9704               ; Cyk_UpdateTrackProgress
Cyks1_F9:
        bra Cyks1_Every
Cyks1_Stunts:
        lda $0F53               ; Work_0F53, in the width in force
        beq Cyks1_Every
Cyks1_StuntsOnly:
        jsr $9A42               ; Cyk_TrackStunts
Cyks1_Every:
        jsr $A27C               ; Cyk_UpdateFastFlag
Cyks1_E1:
        jsr $98BE               ; Cyk_UpdateDriveAndCharge
Cyks1_E2:
        jsr $A0AB               ; Cyk_UpdateGroundLean
Cyks1_E3:
        jsr $A968               ; Cyk_ApplyGravity
Cyks1_E4:
        jsr $A618               ; Cyk_ApplyVelocity
Cyks1_Anim:
        jsl $83ED2F             ; Rider_UpdateAnimFrameL
; Copy-out, rider 1: the sprite byte unchanged to sprites 98 and 97.
Cyks1_Out:
        sep #$10
        .i8
        ldx $0FA5               ; WorkSpriteAttr
        stx $150C
        stx $1508
        ldx $0FA7               ; Work_0FA7's low byte
        stx $0FE3
        rep #$30
        .a16
        .i16
        lda $120F
        sta $1211
        lda $1239
        sta $1235
        lda $1209
        sta $120B
        lda $0FD3
        sta $0FD5
        lda $0FFD
        sta $0FFF
        lda $1215
        sta $1217
        lda $123D
        sta $1241
        lda $123F
        sta $1245
        lda $0F61
        sta $0D27
        lda $0FD9
        sta $0FDB
        lda $0FB1
        sta $0FC7
        lda $0FAB
        sta $0FBB
        lda $0FAD
        sta $0FBF
        lda $0FAF
        sta $0FC3
        lda $11ED
        sta $11EF
        lda $11E7
        sta $11E9
        lda $11C7
        sta $11C9
        lda $11CD
        sta $11CF
        lda $11D3
        sta $11D5
        lda $0F0B
        sta $0E99
        lda $0F19
        sta $0B8D
        lda $0F1B
        sta $0B91
        lda $0F1D
        sta $0B95
        lda $0F1F
        sta $0D37
        lda $0F23
        sta $0B9D
        lda $0F25
        sta $0BE1
        lda $0F2B
        sta $0E81
        lda $0F2D
        sta $0E6D
        lda $0F2F
        sta $0DDD
        lda $0F31
        sta $0BB9
        lda $0F33
        sta $0BBD
        lda $0F35
        sta $0BC1
        lda $0F37
        sta $0E85
        lda $0F39
        sta $0BCD
        lda $0F3B
        sta $0BC5
        lda $0F3D
        sta $0D51
        lda $0F3F
        sta $0DF1
        lda $0F41
        sta $0DF9
        lda $0F43
        sta $0B99
        lda $0F45
        sta $0549
        lda $0F47
        sta $0BA1
        lda $0F49
        sta $04C7
        lda $0F4B
        sta $0BAD
        lda $0F4D
        sta $0BB1
        lda $0F4F
        sta $0DE9
        lda $0F51
        sta $0DF5
        lda $A7
        sta $0415
        lda $A5
        sta $0411
        lda $0F55
        sta $0BE5
        lda $0F57
        sta $0DFD
        lda $0F59
        sta $0D4D
        lda $0F5B
        sta $0D3B
        lda $0F5D
        sta $0D1F
        lda $0F5F
        sta $0D23
        lda $0F63
        sta $7E211E
        lda $0F65
        sta $7E2122
        lda $0F67
        sta $7E2126
        lda $0F69
        sta $0BB5
        lda $0F6B
        sta $0E79
        lda $0F6D
        sta $0E75
        lda $0F6F
        sta $0E7D
        lda $0F71
        sta $0BD1
        lda $0F73
        sta $0D55
        lda $0F75
        sta $0D65
        lda $0F77
        sta $0DE3
        lda $0F79
        sta $0BD9
        lda $0F7B
        sta $040D
        lda $0F7D
        sta $0BC9
        lda $0F7F
        sta $0E65
        lda $0F81
        sta $0E05
        lda $0F83
        sta $0B5C
        lda $0F85
        sta $0E01
        lda $0F87
        sta $0D33
        lda $0F89
        sta $04BF
        lda $0F8B
        sta $0BD5
        lda $0F8D
        sta $0E69
        lda $0F8F
        sta $0B64
        lda $0F91
        sta $0B54
        lda $0F93
        sta $0B58
        lda $0F95
        sta $0B60
        lda $0F97
        sta $0FE9
        lda $0F99
        sta $0B70
        lda $0F9B
        sta $0BDD
        lda $0F9D
        sta $0DED
        lda $0F9F
        sta $04B7
        lda $0FA1
        sta $04BB
        lda $0FA3
        sta $0D2F
Cyks_Between:
        rep #$30
        lda $0DDB               ; RaceScreenMode
        bne Cyks2_In
Cyks_NoScreen:
        lda $0C67               ; RaceFrameFlags
        bne Cyks2_In
Cyks_OneRider:
        jmp Cyks_Return
; Copy-in, rider 2.
Cyks2_In:
        lda $11F1
        sta $11ED
        lda $11EB
        sta $11E7
        lda $11D1
        sta $11CD
        lda $11D7
        sta $11D3
        lda $11CB
        sta $11C7
        lda $0E97
        sta $0F09
        lda $0E9B
        sta $0F0B
        lda $0B6A
        sta $0F0D
        lda $0323
        sta $0F0F
        lda $0327
        sta $0F11
        lda $032B
        sta $0F13
        lda $032F
        sta $0F15
        lda $0317
        sta $0F17
        lda $0B8F
        sta $0F19
        lda $0B93
        sta $0F1B
        lda $0B97
        sta $0F1D
        lda $0D39
        sta $0F1F
        lda $04E9
        sta $0F21
        lda $0B9F
        sta $0F23
        lda $0BE3
        sta $0F25
        lda $0B6E
        sta $0F27
        lda $0547
        sta $0F29
        lda $0E83
        sta $0F2B
        lda $0E6F
        sta $0F2D
        lda $0DDF
        sta $0F2F
        lda $0BBB
        sta $0F31
        lda $0BBF
        sta $0F33
        lda $0BC3
        sta $0F35
        lda $0E87
        sta $0F37
        lda $0BCF
        sta $0F39
        lda $0BC7
        sta $0F3B
        lda $0D53
        sta $0F3D
        lda $0DF3
        sta $0F3F
        lda $0DFB
        sta $0F41
        lda $0B9B
        sta $0F43
        lda $054B
        sta $0F45
        lda $0BA3
        sta $0F47
        lda $04C9
        sta $0F49
        lda $0BAF
        sta $0F4B
        lda $0BB3
        sta $0F4D
        lda $0DEB
        sta $0F4F
        lda $0DF7
        sta $0F51
        lda $0417
        sta $A7
        lda $0413
        sta $A5
        lda $0BA7
        sta $0F53
        lda $0BE7
        sta $0F55
        lda $0DFF
        sta $0F57
        lda $0D4F
        sta $0F59
        lda $0D3D
        sta $0F5B
        lda $0D21
        sta $0F5D
        lda $0D25
        sta $0F5F
        lda $7E2120
        sta $0F63
        lda $7E2124
        sta $0F65
        lda $7E2128
        sta $0F67
        lda $0BB7
        sta $0F69
        lda $0E7B
        sta $0F6B
        lda $0E77
        sta $0F6D
        lda $0E7F
        sta $0F6F
        lda $0BD3
        sta $0F71
        lda $0D57
        sta $0F73
        lda $0D67
        sta $0F75
        lda $0DE5
        sta $0F77
        lda $0BDB
        sta $0F79
        lda $040F
        sta $0F7B
        lda $0BCB
        sta $0F7D
        lda $0E67
        sta $0F7F
        lda $0E07
        sta $0F81
        lda $0B5E
        sta $0F83
        lda $0E03
        sta $0F85
        lda $0D35
        sta $0F87
        lda $04C1
        sta $0F89
        lda $0BD7
        sta $0F8B
        lda $0E6B
        sta $0F8D
        lda $0B66
        sta $0F8F
        lda $0B56
        sta $0F91
        lda $0B5A
        sta $0F93
        lda $0B62
        sta $0F95
        lda $0FEB
        sta $0F97
        lda $0B72
        sta $0F99
        lda $0BDF
        sta $0F9B
        lda $0DEF
        sta $0F9D
        lda $04B9
        sta $0F9F
        lda $04BD
        sta $0FA1
        lda $0D31
        sta $0FA3
        lda $0FF3
        sta $0FA9
        lda $0FBD
        sta $0FAB
        lda $0FC1
        sta $0FAD
        lda $0FC5
        sta $0FAF
        lda $0FC9
        sta $0FB1
        lda $0FDD
        sta $0FD9
        lda $0D29
        sta $0F61
        lda $1243
        sta $123D
        lda $1247
        sta $123F
        lda $031F
        sta $123B
        lda $1219
        sta $1215
        lda $1001
        sta $0FFD
        lda $0FD7
        sta $0FD3
        lda $120D
        sta $1209
        lda $1213
        sta $120F
        lda $1237
        sta $1239
        lda $04DD
        sta $0EE7
        sep #$10
        .i8
        ldx $1510               ; sprite 99's attribute byte
        stx $0FA5
        ldy #$02
        sty $0FEF               ; CurRider: rider 2
        jsl $8185B7             ; Cyk_EndFrameUpdateLong
Cyks2_Hold:
        rep #$20
        .a16
        lda $0B8A               ; RiderHoldState, rider 2
        bne Cyks2_Anim
Cyks2_Steps:
        jsl $8182E2             ; Cyk_ApplyTileEffectLong
Cyks2_Parity:
        sep #$20
        .a8
        lda $0302
        bne Cyks2_Stunts
Cyks2_Full:
        jsr $9385               ; Cyk_UpdateLoop
Cyks2_F1:
        jsr $9A42               ; Cyk_TrackStunts
Cyks2_F2:
        jsr $A01B               ; Cyk_UpdateSkidTimer
Cyks2_F3:
        jsr $A05D               ; Cyk_SetPushDir
Cyks2_F4:
        jsr $A8C2               ; Cyk_HandleJump
Cyks2_F5:
        jsr $A5F3               ; Cyk_DecayVelocityX
Cyks2_F6:
        jsr $A22B               ; Cyk_UpdateTurnFlag
Cyks2_F7:
        jsr $A498               ; Cyk_HandleTwistInput
Cyks2_F8:
        jsr $9704               ; Cyk_UpdateTrackProgress
Cyks2_F9:
        bra Cyks2_Every
Cyks2_Stunts:
        lda $0F53
        beq Cyks2_Every
Cyks2_StuntsOnly:
        jsr $9A42               ; Cyk_TrackStunts
Cyks2_Every:
        jsr $A27C               ; Cyk_UpdateFastFlag
Cyks2_E1:
        jsr $A354               ; Cyk_UpdateTurnAround
Cyks2_E2:
        jsr $98BE               ; Cyk_UpdateDriveAndCharge
Cyks2_E3:
        jsr $A0AB               ; Cyk_UpdateGroundLean
Cyks2_E4:
        jsr $A968               ; Cyk_ApplyGravity
Cyks2_E5:
        jsr $A618               ; Cyk_ApplyVelocity
Cyks2_Anim:
        jsl $83ED2F             ; Rider_UpdateAnimFrameL
; Copy-out, rider 2: the sprite byte with palette 4 to sprites 99 and 96.
Cyks2_Out:
        sep #$30
        .a8
        .i8
        lda $0FA5
        and #$F1
        ora #$08
        sta $1510
        sta $1504
        lda $0FA7
        sta $0FE5
        rep #$30
        .a16
        .i16
        lda $120F
        sta $1213
        lda $1239
        sta $1237
        lda $1209
        sta $120D
        lda $0FFD
        sta $1001
        lda $0FD3
        sta $0FD7
        lda $1215
        sta $1219
        lda $123D
        sta $1243
        lda $123F
        sta $1247
        lda $0F61
        sta $0D29
        lda $0FD9
        sta $0FDD
        lda $0FB1
        sta $0FC9
        lda $0FAB
        sta $0FBD
        lda $0FAD
        sta $0FC1
        lda $0FAF
        sta $0FC5
        lda $11ED
        sta $11F1
        lda $11C7
        sta $11CB
        lda $11CD
        sta $11D1
        lda $11D3
        sta $11D7
        lda $11E7
        sta $11EB
        lda $0F0B
        sta $0E9B
        lda $0F19
        sta $0B8F
        lda $0F1B
        sta $0B93
        lda $0F1D
        sta $0B97
        lda $0F1F
        sta $0D39
        lda $0F23
        sta $0B9F
        lda $0F25
        sta $0BE3
        lda $0F2B
        sta $0E83
        lda $0F2D
        sta $0E6F
        lda $0F2F
        sta $0DDF
        lda $0F31
        sta $0BBB
        lda $0F33
        sta $0BBF
        lda $0F35
        sta $0BC3
        lda $0F37
        sta $0E87
        lda $0F39
        sta $0BCF
        lda $0F3B
        sta $0BC7
        lda $0F3D
        sta $0D53
        lda $0F3F
        sta $0DF3
        lda $0F41
        sta $0DFB
        lda $0F43
        sta $0B9B
        lda $0F45
        sta $054B
        lda $0F47
        sta $0BA3
        lda $0F49
        sta $04C9
        lda $0F4B
        sta $0BAF
        lda $0F4D
        sta $0BB3
        lda $0F4F
        sta $0DEB
        lda $0F51
        sta $0DF7
        lda $A7
        sta $0417
        lda $A5
        sta $0413
        lda $0F55
        sta $0BE7
        lda $0F57
        sta $0DFF
        lda $0F59
        sta $0D4F
        lda $0F5B
        sta $0D3D
        lda $0F5D
        sta $0D21
        lda $0F5F
        sta $0D25
        lda $0F63
        sta $7E2120
        lda $0F65
        sta $7E2124
        lda $0F67
        sta $7E2128
        lda $0F69
        sta $0BB7
        lda $0F6B
        sta $0E7B
        lda $0F6D
        sta $0E77
        lda $0F6F
        sta $0E7F
        lda $0F71
        sta $0BD3
        lda $0F73
        sta $0D57
        lda $0F75
        sta $0D67
        lda $0F77
        sta $0DE5
        lda $0F79
        sta $0BDB
        lda $0F7B
        sta $040F
        lda $0F7D
        sta $0BCB
        lda $0F7F
        sta $0E67
        lda $0F81
        sta $0E07
        lda $0F83
        sta $0B5E
        lda $0F85
        sta $0E03
        lda $0F87
        sta $0D35
        lda $0F89
        sta $04C1
        lda $0F8B
        sta $0BD7
        lda $0F8D
        sta $0E6B
        lda $0F8F
        sta $0B66
        lda $0F91
        sta $0B56
        lda $0F93
        sta $0B5A
        lda $0F95
        sta $0B62
        lda $0F97
        sta $0FEB
        lda $0F99
        sta $0B72
        lda $0F9B
        sta $0BDF
        lda $0F9D
        sta $0DEF
        lda $0F9F
        sta $04B9
        lda $0FA1
        sta $04BD
        lda $0FA3
        sta $0D31
Cyks_Return:
        rts
.end
