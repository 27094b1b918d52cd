; The rider update bench's steps (bench/racer_update_bench.cpp): a bare
; return each.

.family BenchRacerUpdate "the rider update bench's callees"

.org $82A354
.routine Stand_Cyk_UpdateTurnAround any one call
Stand_Cyk_UpdateTurnAround:
        rts

.org $829385
.routine Stand_Cyk_UpdateLoop any one call
Stand_Cyk_UpdateLoop:
        rts

.org $829A42
.routine Stand_Cyk_TrackStunts any one call
Stand_Cyk_TrackStunts:
        rts

.org $82A01B
.routine Stand_Cyk_UpdateSkidTimer any one call
Stand_Cyk_UpdateSkidTimer:
        rts

.org $82A05D
.routine Stand_Cyk_SetPushDir any one call
Stand_Cyk_SetPushDir:
        rts

.org $82A8C2
.routine Stand_Cyk_HandleJump any one call
Stand_Cyk_HandleJump:
        rts

.org $82A5F3
.routine Stand_Cyk_DecayVelocityX any one call
Stand_Cyk_DecayVelocityX:
        rts

.org $82A22B
.routine Stand_Cyk_UpdateTurnFlag any one call
Stand_Cyk_UpdateTurnFlag:
        rts

.org $82A498
.routine Stand_Cyk_HandleTwistInput any one call
Stand_Cyk_HandleTwistInput:
        rts

.org $829704
.routine Stand_Cyk_UpdateTrackProgress any one call
Stand_Cyk_UpdateTrackProgress:
        rts

.org $82A27C
.routine Stand_Cyk_UpdateFastFlag any one call
Stand_Cyk_UpdateFastFlag:
        rts

.org $8298BE
.routine Stand_Cyk_UpdateDriveAndCharge any one call
Stand_Cyk_UpdateDriveAndCharge:
        rts

.org $82A0AB
.routine Stand_Cyk_UpdateGroundLean any one call
Stand_Cyk_UpdateGroundLean:
        rts

.org $82A968
.routine Stand_Cyk_ApplyGravity any one call
Stand_Cyk_ApplyGravity:
        rts

.org $82A618
.routine Stand_Cyk_ApplyVelocity any one call
Stand_Cyk_ApplyVelocity:
        rts

.org $8182E2
.routine Stand_Cyk_ApplyTileEffectLong any one call
Stand_Cyk_ApplyTileEffectLong:
        rtl

.org $83ED2F
.routine Stand_Rider_UpdateAnimFrameL any one call
Stand_Rider_UpdateAnimFrameL:
        rtl
