; The race special effects of the effect tracks (40-49) and the colour hints
; of the other tracks, bank $03 with its fast-ROM mirror $83 (m = 0 or 1 on
; entry as each routine says; D = 0, DB a bank that shows work RAM at
; $0000-$1FFF).
;
; Race_UpdateColorHints ($CDA0, any widths, one body): per player, while
; ColorHintOn is set, ColorHintTimer counts up; at 360 it restarts at 0 and
; the next group g = (ColorHintGroup + 1) AND 7 is queued as the four codes
; 4g + $28 .. $2B (Race_QueueEventLong, Y = 0 or 2). While the switch is
; off and the race is no demo (DemoRaceNumber as a word), the player's
; ColorHintBit is ORed into SaveColorHints and the switch stored 0.
;
; Race_UpdateSpecialFx ($CEAD, m = 1): while BackdropFadeOn is set only the
; backdrop fade runs. Otherwise the trigger test, then the first kind in the
; order 3, 1, 5, 2, 0, 4, 6, 7 whose FxKindState word is nonzero: a word of
; 1 is announced (2 stored, its event pushed to the front, its name into
; HudPendingName except for kind 1, sound $021F); the seven other words are
; stored 0 and the kind's tick runs.
;
; Race_CheckFxTrigger ($D0E8): FxTriggerHit 0; nothing while an effect is
; active or either rider's race is over, nor before the progress counts were
; once two apart (FxTriggerPrimed); the riders' boxes (32 x 40 from X + 8,
; Y) into DP $00-$0E; on contact kind RiderPosX AND 7 requested, FxActive 1.
;
; Race_UpdateBackdropFade ($D1AE): two players: kind 4's low byte 1. One
; player: the palettes of sprites 98 (7) and 99 (0); BackdropFadeLevel a
; quarter of the way (at least one) toward BackdropFadeTargets[$12C5], read
; in bank $83; BackdropFadeColor = $780F OR level x 32. The bytes between
; the colour's store and the return ($D24E-$D257) are not the routine's.
;
; Race_ClearFxTables ($D259): the two 16-byte name-line tile tables of
; FxHudTiles ($1283, $1294) filled with $80.
;
; The countdown ticks (kinds 0, 2, 3, 4, 5, 6, 7): 600 taken when the
; countdown is 0, one less a call; the call that reaches 0 marks the end,
; stores $23 as the pending name, pushes event $23 to the front, clears the
; tables and zeroes the kind's word, FxActive and the countdown. Kind 5 asks
; the driver to skip the pad mapping (PadMapSkip, a word) unless the count's
; two low bits are set. Kinds 3, 4 and 6 flicker in the first 60 and the
; last 60 calls by FxFlickerPattern ($83:D3A0): kinds 4 and 6 start with
; their NMI word 1 and clear it, kind 3 starts with FlipOn 0 and sets it,
; then (one player) builds the flip table.
;
; Race_Fx1Tick ($D514): the control stutter: holds of 1, 2 .. 20, then
; 18 .. 2 ticks, each hold tick setting PadMapSkip; the reload to 0 ends it.
;
; Race_BuildFlipHdmaTable ($D565): FlipBufferSelect flipped; the chosen half
; of FlipHdmaTable written by its own unrolled block (224 BG1VOFS values,
; S + $02DF - 2k for line k, behind the two $FF line counts); sprites 98 and
; 99 mirrored (Y = $A0 - Y) and flipped vertically.

.family RaceSpecialFx "race special effects and colour hints"

; ---------------------------------------------------------------- colour hints
.org $03CDA0
        .a16
        .i16
.routine Race_UpdateColorHints m0x0|m0x1|m1x0|m1x1 fastrom call
Race_UpdateColorHints:
        rep #$30
        lda $12D9               ; ColorHintOn, player 1
        bne Hint1_Count
Hint1_Off:
        jmp Hint1_Demo
Hint1_Count:
        lda $12E1               ; ColorHintTimer
        inc a
        sta $12E1
        cmp #$0168
        beq Hint1_Group
Hint1_Wait:
        jmp Hint2_Test
Hint1_Group:
        stz $12E1
        lda $12E5               ; ColorHintGroup
        inc a
        and #$0007
        sta $12E5
        lda $12E5
        asl a
        asl a
        clc
        adc #$0028
        ldy #$0000
        jsl $81C5AF             ; Race_QueueEventLong
Hint1_Code2:
        rep #$30
        lda $12E5
        asl a
        asl a
        clc
        adc #$0029
        ldy #$0000
        jsl $81C5AF
Hint1_Code3:
        rep #$30
        lda $12E5
        asl a
        asl a
        clc
        adc #$002A
        ldy #$0000
        jsl $81C5AF
Hint1_Code4:
        rep #$30
        lda $12E5
        asl a
        asl a
        clc
        adc #$002B
        ldy #$0000
        jsl $81C5AF
Hint1_Queued:
        rep #$30
        bra Hint2_Test
Hint1_Demo:
        lda $7E212C             ; DemoRaceNumber, as a word
        bne Hint2_Test
Hint1_Record:
        lda $771116             ; SaveColorHints
        ora $12DD               ; ColorHintBit
        sta $771116
        lda #$0000
        sta $12D9
Hint2_Test:
        lda $12DB               ; ColorHintOn, player 2
        bne Hint2_Count
Hint2_Off:
        jmp Hint2_Demo
Hint2_Count:
        lda $12E3
        inc a
        sta $12E3
        cmp #$0168
        beq Hint2_Group
Hint2_Wait:
        jmp Hints_Return
Hint2_Group:
        stz $12E3
        lda $12E7
        inc a
        and #$0007
        sta $12E7
        lda $12E7
        asl a
        asl a
        clc
        adc #$0028
        ldy #$0002
        jsl $81C5AF
Hint2_Code2:
        rep #$30
        lda $12E7
        asl a
        asl a
        clc
        adc #$0029
        ldy #$0002
        jsl $81C5AF
Hint2_Code3:
        rep #$30
        lda $12E7
        asl a
        asl a
        clc
        adc #$002A
        ldy #$0002
        jsl $81C5AF
Hint2_Code4:
        rep #$30
        lda $12E7
        asl a
        asl a
        clc
        adc #$002B
        ldy #$0002
        jsl $81C5AF
Hint2_Queued:
        rep #$30
        bra Hints_Return
Hint2_Demo:
        lda $7E212C
        bne Hints_Return
Hint2_Record:
        lda $771116
        ora $12DF
        sta $771116
        lda #$0000
        sta $12DB
Hints_Return:
        rts

; ---------------------------------------------------------------- the scheduler
        .a8
        .i16
.routine Race_UpdateSpecialFx m1x0|m1x1 fastrom call
Race_UpdateSpecialFx:
        rep #$30
        lda $12C7               ; BackdropFadeOn
        beq Fx_Trigger
Fx_Fade:
        jsr $D1AE               ; Race_UpdateBackdropFade
Fx_FadeDone:
        jmp Fx_Return
Fx_Trigger:
        jsr $D0E8               ; Race_CheckFxTrigger
Fx_Test3:
        lda $1323               ; FxKindState, kind 3
        beq Fx_Test1
Fx_Compare3:
        cmp #$0001
        bne Fx_Run3
Fx_Announce3:
        inc a                   ; running
        sta $1323
        lda $770750             ; SaveRaceMode: bit 3 two players
        and #$00FF
        bit #$0008
        beq Fx_Announce3One
Fx_Announce3Two:
        ldy #$0000
        lda #$0024
        jsl $81C572             ; Race_PushEventFrontLong
Fx_Pushed3Two:
        rep #$30
        lda #$0024
        sta $12A5               ; HudPendingName
        bra Fx_Sound3
Fx_Announce3One:
        ldy #$0000
        lda #$001B
        jsl $81C572             ; Race_PushEventFrontLong
Fx_Pushed3One:
        rep #$30
        lda #$001B
        sta $12A5               ; HudPendingName
Fx_Sound3:
        lda #$021F
        jsl $828000             ; Snd_QueueCommand
Fx_Run3:
        stz $131D
        stz $131F
        stz $1321
        stz $1325
        stz $1327
        stz $1329
        stz $132B
        jsr $D2AD               ; Race_Fx3Tick
Fx_Ran3:
        jmp Fx_Return
Fx_Test1:
        lda $131F               ; FxKindState, kind 1
        beq Fx_Test5
Fx_Compare1:
        cmp #$0001
        bne Fx_Run1
Fx_Announce1:
        inc a                   ; running
        sta $131F
        ldy #$0000
        lda #$001C
        jsl $81C572             ; Race_PushEventFrontLong
Fx_Pushed1:
        rep #$30
        lda #$021F
        jsl $828000             ; Snd_QueueCommand
Fx_Run1:
        stz $131D
        stz $1321
        stz $1323
        stz $1325
        stz $1327
        stz $1329
        stz $132B
        jsr $D514               ; Race_Fx1Tick
Fx_Ran1:
        jmp Fx_Return
Fx_Test5:
        lda $1327               ; FxKindState, kind 5
        beq Fx_Test2
Fx_Compare5:
        cmp #$0001
        bne Fx_Run5
Fx_Announce5:
        inc a                   ; running
        sta $1327
        ldy #$0000
        lda #$001D
        jsl $81C572             ; Race_PushEventFrontLong
Fx_Pushed5:
        rep #$30
        lda #$001D
        sta $12A5               ; HudPendingName
        lda #$021F
        jsl $828000             ; Snd_QueueCommand
Fx_Run5:
        stz $131D
        stz $131F
        stz $1321
        stz $1323
        stz $1325
        stz $1329
        stz $132B
        jsr $D4CC               ; Race_Fx5Tick
Fx_Ran5:
        jmp Fx_Return
Fx_Test2:
        lda $1321               ; FxKindState, kind 2
        beq Fx_Test0
Fx_Compare2:
        cmp #$0001
        bne Fx_Run2
Fx_Announce2:
        inc a                   ; running
        sta $1321
        ldy #$0000
        lda #$001E
        jsl $81C572             ; Race_PushEventFrontLong
Fx_Pushed2:
        rep #$30
        lda #$001E
        sta $12A5               ; HudPendingName
        lda #$021F
        jsl $828000             ; Snd_QueueCommand
Fx_Run2:
        stz $131D
        stz $131F
        stz $1323
        stz $1325
        stz $1327
        stz $1329
        stz $132B
        jsr $D492               ; Race_Fx2Tick
Fx_Ran2:
        jmp Fx_Return
Fx_Test0:
        lda $131D               ; FxKindState, kind 0
        beq Fx_Test4
Fx_Compare0:
        cmp #$0001
        bne Fx_Run0
Fx_Announce0:
        inc a                   ; running
        sta $131D
        ldy #$0000
        lda #$001F
        jsl $81C572             ; Race_PushEventFrontLong
Fx_Pushed0:
        rep #$30
        lda #$001F
        sta $12A5               ; HudPendingName
        lda #$021F
        jsl $828000             ; Snd_QueueCommand
Fx_Run0:
        stz $131F
        stz $1321
        stz $1323
        stz $1325
        stz $1327
        stz $1329
        stz $132B
        jsr $D458               ; Race_Fx0Tick
Fx_Ran0:
        jmp Fx_Return
Fx_Test4:
        lda $1325               ; FxKindState, kind 4
        beq Fx_Test6
Fx_Compare4:
        cmp #$0001
        bne Fx_Run4
Fx_Announce4:
        inc a                   ; running
        sta $1325
        ldy #$0000
        lda #$0020
        jsl $81C572             ; Race_PushEventFrontLong
Fx_Pushed4:
        rep #$30
        lda #$0020
        sta $12A5               ; HudPendingName
        lda #$021F
        jsl $828000             ; Snd_QueueCommand
Fx_Run4:
        stz $131D
        stz $131F
        stz $1321
        stz $1323
        stz $1327
        stz $1329
        stz $132B
        jsr $D3E0               ; Race_Fx4Tick
Fx_Ran4:
        jmp Fx_Return
Fx_Test6:
        lda $1329               ; FxKindState, kind 6
        beq Fx_Test7
Fx_Compare6:
        cmp #$0001
        bne Fx_Run6
Fx_Announce6:
        inc a                   ; running
        sta $1329
        ldy #$0000
        lda #$0021
        jsl $81C572             ; Race_PushEventFrontLong
Fx_Pushed6:
        rep #$30
        lda #$0021
        sta $12A5               ; HudPendingName
        lda #$021F
        jsl $828000             ; Snd_QueueCommand
Fx_Run6:
        stz $131D
        stz $131F
        stz $1321
        stz $1323
        stz $1325
        stz $1327
        stz $132B
        jsr $D32D               ; Race_Fx6Tick
Fx_Ran6:
        jmp Fx_Return
Fx_Test7:
        lda $132B               ; FxKindState, kind 7
        beq Fx_Return
Fx_Compare7:
        cmp #$0001
        bne Fx_Run7
Fx_Announce7:
        inc a                   ; running
        sta $132B
        ldy #$0000
        lda #$0022
        jsl $81C572             ; Race_PushEventFrontLong
Fx_Pushed7:
        rep #$30
        lda #$0022
        sta $12A5               ; HudPendingName
        lda #$021F
        jsl $828000             ; Snd_QueueCommand
Fx_Run7:
        stz $131D
        stz $131F
        stz $1321
        stz $1323
        stz $1325
        stz $1327
        stz $1329
        jsr $D26E               ; Race_Fx7Tick
Fx_Ran7:
        jmp Fx_Return
Fx_Return:
        rts

; ---------------------------------------------------------------- the trigger test
.routine Race_CheckFxTrigger m0x0 fastrom call
Race_CheckFxTrigger:
        rep #$30
        stz $1317               ; FxTriggerHit
        lda $1319               ; FxActive
        beq Trig_Rider1
Trig_Active:
        jmp Trig_Return
Trig_Rider1:
        lda $0EF5               ; RaceTimer, rider 1
        beq Trig_Rider2
Trig_Over1:
        jmp Trig_Return
Trig_Rider2:
        lda $0EF7               ; RaceTimer, rider 2
        beq Trig_Primed
Trig_Over2:
        jmp Trig_Return
Trig_Primed:
        lda $131B               ; FxTriggerPrimed
        bne Trig_Prime
Trig_Progress:
        lda $0FC3               ; progress count, rider 1
        sec
        sbc $0FC5               ; less rider 2's
        cmp #$0002
        bpl Trig_Prime
Trig_Behind:
        cmp #$FFFF
        bmi Trig_Prime
Trig_Together:
        jmp Trig_Return
Trig_Prime:
        lda #$0001
        sta $131B
        lda $0411               ; RiderPosX, rider 1
        clc
        adc #$0008
        sta $00
        clc
        adc #$0020
        sta $02
        lda $0415               ; RiderPosY, rider 1
        sta $04
        clc
        adc #$0028
        sta $06
        lda $0413               ; RiderPosX, rider 2
        clc
        adc #$0008
        sta $08
        clc
        adc #$0020
        sta $0A
        lda $0417               ; RiderPosY, rider 2
        sta $0C
        clc
        adc #$0028
        sta $0E
        lda $08
        cmp $00
        beq Trig_Vertical
Trig_Left:
        bmi Trig_Right
Trig_Inside:
        cmp $02
        bmi Trig_Vertical
Trig_Right:
        lda $0A
        cmp $00
        bmi Trig_Result
Trig_RightEdge:
        cmp $02
        bpl Trig_Result
Trig_Vertical:
        lda $0C
        cmp $04
        bmi Trig_Below
Trig_Top:
        cmp $06
        bmi Trig_Contact
Trig_Below:
        lda $0E
        cmp $04
        bmi Trig_Result
Trig_BottomEdge:
        cmp $06
        bpl Trig_Result
Trig_Contact:
        lda #$0001
        sta $1317
Trig_Result:
        lda $1317
        beq Trig_Return
Trig_Pending:
        lda $1319
        bne Trig_Return
Trig_Request:
        lda $0411
        and #$0007
        asl a
        tax
        lda #$0001
        sta $131D,x             ; FxKindState, kind RiderPosX AND 7
        lda #$0001
        sta $1319               ; FxActive
Trig_Return:
        rts

; ---------------------------------------------------------------- the backdrop fade
; BackdropFadeTargets, $83:D1A7-$D1AE: the ROM's; its last byte is the
; first of the next routine.
.org $03D1AE
        .a16
        .i16
.routine Race_UpdateBackdropFade m0x0 fastrom call
Race_UpdateBackdropFade:
        sep #$30
        lda $770750             ; SaveRaceMode
        bit #$08
        beq Fade_Palettes
Fade_TwoPlayers:
        lda #$01
        sta $1325               ; kind 4's word, low byte
        jmp Fade_Return
Fade_Palettes:
        lda $150C               ; sprite 98's attributes: palette 7
        and #$F1
        ora #$0E
        sta $150C
        lda $1510               ; sprite 99's: palette 0
        and #$F1
        sta $1510
        ldx $12C5               ; SurfaceFxValue
        lda $83D1A7,x           ; BackdropFadeTargets
        cmp $12C9               ; BackdropFadeLevel
        beq Fade_Colour
Fade_Direction:
        bmi Fade_Fall
Fade_Rise:
        sec
        sbc $12C9
        lsr a
        lsr a
        bne Fade_RiseStep
Fade_RiseOne:
        lda #$01
Fade_RiseStep:
        sta $00
        lda $12C9
        clc
        adc $00
        sta $00
        lda $83D1A7,x
        cmp $00
        bpl Fade_Store
Fade_RiseClamp:
        lda $83D1A7,x
        sta $00
        bra Fade_Store
Fade_Fall:
        sec
        sbc $12C9
        eor #$FF
        inc a
        lsr a
        lsr a
        bne Fade_FallStep
Fade_FallOne:
        lda #$01
Fade_FallStep:
        sta $00
        lda $12C9
        sec
        sbc $00
        sta $00
        lda $83D1A7,x
        cmp $00
        bmi Fade_Store
Fade_FallClamp:
        lda $83D1A7,x
        sta $00
Fade_Store:
        lda $00
        sta $12C9
Fade_Colour:
        rep #$20
        lda #$7800
        sta $00
        lda #$000F
        sta $02
        lda $12C9
        and #$001F
        asl a
        asl a
        asl a
        asl a
        asl a
        ora $00
        ora $02
        sta $12CB               ; BackdropFadeColor
        bra Fade_Return
.org $03D258
Fade_Return:
        rts

; ---------------------------------------------------------------- the name-line tables
        .a8
        .i16
.routine Race_ClearFxTables m1x0 fastrom call
Race_ClearFxTables:
        sep #$20
        rep #$10
        lda #$80
        ldx #$000F
Clear_Loop:
        sta $1283,x             ; FxHudTiles, first table
        sta $1294,x             ; second table
        dex
        bpl Clear_Loop
Clear_Done:
        rep #$20
        rts

; ---------------------------------------------------------------- the ticks
        .a16
        .i16
.routine Race_Fx7Tick m0x0 fastrom call
Race_Fx7Tick:
        rep #$30
        lda $12C3               ; Fx7Timer
        bne Fx7_Count
Fx7_Start:
        lda #$0258              ; 600
        sta $12C3
Fx7_Count:
        dec a
        beq Fx7_End
Fx7_Going:
        bra Fx7_Store
Fx7_End:
        lda #$0001
        sta $133B               ; FxKindEnded, kind 7
        lda #$0023
        sta $12A5               ; HudPendingName
        lda #$0000
        sta $1319               ; FxActive
        sta $132B               ; FxKindState, kind 7
        sta $12C3
        ldy #$0000
        lda #$0023
        jsl $81C572             ; Race_PushEventFrontLong
Fx7_Pushed:
        jsr $D259               ; Race_ClearFxTables
Fx7_Cleared:
        rep #$30
        bra Fx7_Return
Fx7_Store:
        sta $12C3
Fx7_Return:
        rts
.routine Race_Fx3Tick m0x0 fastrom call
Race_Fx3Tick:
        rep #$30
        lda #$0000
        sta $7E2054             ; FlipOn
        lda $7E2052             ; Fx3Timer
        bne Fx3_Count
Fx3_Start:
        lda #$0258
        sta $7E2052
Fx3_Count:
        dec a
        beq Fx3_End
Fx3_Going:
        bra Fx3_Store
Fx3_End:
        lda #$0001
        sta $1339               ; FxKindEnded, kind 3
        lda #$0023
        sta $12A5               ; HudPendingName
        ldy #$0000
        lda #$0023
        jsl $81C572             ; Race_PushEventFrontLong
Fx3_Pushed:
        jsr $D259               ; Race_ClearFxTables
Fx3_Cleared:
        rep #$30
        lda #$0000
        sta $1323               ; FxKindState, kind 3
        sta $1319               ; FxActive
Fx3_Store:
        sta $7E2052
        cmp #$021C
        bmi Fx3_Middle
Fx3_In:
        sec
        sbc #$021C
        tax
        lda $83D3A0,x           ; FxFlickerPattern
        and #$00FF
        bne Fx3_Return
Fx3_InFlip:
        bra Fx3_Flip
Fx3_Middle:
        cmp #$003C
        bpl Fx3_Flip
Fx3_Out:
        tax
        lda $83D3A0,x
        and #$00FF
        beq Fx3_Return
Fx3_Flip:
        lda #$0001
        sta $7E2054             ; FlipOn
        lda $770750             ; SaveRaceMode
        and #$0008
        cmp #$0008
        bne Fx3_Build
Fx3_TwoPlayers:
        bra Fx3_Return
Fx3_Build:
        jsr $D565               ; Race_BuildFlipHdmaTable
Fx3_Return:
        rts
.routine Race_Fx6Tick m0x0 fastrom call
Race_Fx6Tick:
        rep #$20
        lda #$0001
        sta $0559               ; on unless the pattern says off
        lda $055B               ; Fx6Timer
        bne Fx6_Count
Fx6_Start:
        lda #$0258
        sta $055B
Fx6_Count:
        dec a
        beq Fx6_End
Fx6_Going:
        bra Fx6_Store
Fx6_End:
        lda #$0001
        sta $132D               ; FxKindEnded, kind 6
        lda #$0023
        sta $12A5               ; HudPendingName
        ldy #$0000
        lda #$0023
        jsl $81C572             ; Race_PushEventFrontLong
Fx6_Pushed:
        jsr $D259               ; Race_ClearFxTables
Fx6_Cleared:
        rep #$30
        lda #$0000
        sta $1329               ; FxKindState, kind 6
        sta $0559
        sta $1319               ; FxActive
Fx6_Store:
        sta $055B
        cmp #$021C
        bmi Fx6_Middle
Fx6_In:
        sec
        sbc #$021C
        tax
        lda $83D3A0,x           ; FxFlickerPattern
        and #$00FF
        bne Fx6_Return
Fx6_InOff:
        lda #$0000
        sta $0559
        bra Fx6_Return
Fx6_Middle:
        cmp #$003C
        bpl Fx6_Return
Fx6_Out:
        tax
        lda $83D3A0,x
        and #$00FF
        beq Fx6_Return
Fx6_OutOff:
        lda #$0000
        sta $0559
Fx6_Return:
        rts

; FxFlickerPattern, $83:D3A0-$D3DB, and four bytes after it: the ROM's.
.org $03D3E0
        .a16
        .i16
.routine Race_Fx4Tick m0x0 fastrom call
Race_Fx4Tick:
        rep #$20
        lda #$0001
        sta $0557               ; on unless the pattern says off
        lda $0555               ; Fx4Timer
        bne Fx4_Count
Fx4_Start:
        lda #$0258
        sta $0555
Fx4_Count:
        dec a
        beq Fx4_End
Fx4_Going:
        bra Fx4_Store
Fx4_End:
        lda #$0001
        sta $132F               ; FxKindEnded, kind 4
        lda #$0000
        sta $1325               ; FxKindState, kind 4
        sta $0557
        sta $0555
        sta $1319               ; FxActive
        lda #$0023
        sta $12A5               ; HudPendingName
        ldy #$0000
        lda #$0023
        jsl $81C572             ; Race_PushEventFrontLong
Fx4_Pushed:
        jsr $D259               ; Race_ClearFxTables
Fx4_Cleared:
        rep #$30
        bra Fx4_Return
Fx4_Store:
        sta $0555
        cmp #$021C
        bmi Fx4_Middle
Fx4_In:
        sec
        sbc #$021C
        tax
        lda $83D3A0,x           ; FxFlickerPattern
        and #$00FF
        bne Fx4_Return
Fx4_InOff:
        lda #$0000
        sta $0557
        bra Fx4_Return
Fx4_Middle:
        cmp #$003C
        bpl Fx4_Return
Fx4_Out:
        tax
        lda $83D3A0,x
        and #$00FF
        beq Fx4_Return
Fx4_OutOff:
        lda #$0000
        sta $0557
Fx4_Return:
        rts
.routine Race_Fx0Tick m0x0 fastrom call
Race_Fx0Tick:
        rep #$30
        lda $0551               ; Fx0Timer
        bne Fx0_Count
Fx0_Start:
        lda #$0258              ; 600
        sta $0551
Fx0_Count:
        dec a
        beq Fx0_End
Fx0_Going:
        bra Fx0_Store
Fx0_End:
        lda #$0001
        sta $1331               ; FxKindEnded, kind 0
        lda #$0023
        sta $12A5               ; HudPendingName
        ldy #$0000
        lda #$0023
        jsl $81C572             ; Race_PushEventFrontLong
Fx0_Pushed:
        jsr $D259               ; Race_ClearFxTables
Fx0_Cleared:
        rep #$30
        lda #$0000
        sta $131D               ; FxKindState, kind 0
        sta $1319               ; FxActive
Fx0_Store:
        sta $0551
        rts
.routine Race_Fx2Tick m0x0 fastrom call
Race_Fx2Tick:
        rep #$30
        lda $12AD               ; Fx2Timer
        bne Fx2_Count
Fx2_Start:
        lda #$0258              ; 600
        sta $12AD
Fx2_Count:
        dec a
        beq Fx2_End
Fx2_Going:
        bra Fx2_Store
Fx2_End:
        lda #$0001
        sta $1333               ; FxKindEnded, kind 2
        lda #$0023
        sta $12A5               ; HudPendingName
        ldy #$0000
        lda #$0023
        jsl $81C572             ; Race_PushEventFrontLong
Fx2_Pushed:
        jsr $D259               ; Race_ClearFxTables
Fx2_Cleared:
        rep #$30
        lda #$0000
        sta $1321               ; FxKindState, kind 2
        sta $1319               ; FxActive
Fx2_Store:
        sta $12AD
        rts
.routine Race_Fx5Tick m0x0 fastrom call
Race_Fx5Tick:
        rep #$30
        lda $12AB               ; Fx5Timer
        bne Fx5_Count
Fx5_Start:
        lda #$0258              ; 600
        sta $12AB
Fx5_Count:
        dec a
        beq Fx5_End
Fx5_Going:
        bra Fx5_Store
Fx5_End:
        lda #$0001
        sta $1335               ; FxKindEnded, kind 5
        lda #$0023
        sta $12A5               ; HudPendingName
        ldy #$0000
        lda #$0023
        jsl $81C572             ; Race_PushEventFrontLong
Fx5_Pushed:
        jsr $D259               ; Race_ClearFxTables
Fx5_Cleared:
        rep #$30
        lda #$0000
        sta $1327               ; FxKindState, kind 5
        sta $1319               ; FxActive
Fx5_Store:
        sta $12AB
        and #$0003
        cmp #$0003
        beq Fx5_Return
Fx5_Skip:
        lda #$0001
        sta $1281               ; PadMapSkip, a word
Fx5_Return:
        rts
.routine Race_Fx1Tick m0x0 fastrom call
Race_Fx1Tick:
        rep #$10
        sep #$20
        lda $127B               ; FxStutterDelay
        bne Fx1_Hold
Fx1_Reload:
        lda $127D               ; FxStutterFalling
        beq Fx1_Rise
Fx1_Fall:
        lda $127F               ; FxStutterPeriod
        sec
        sbc #$02
        sta $127B
        sta $127F
        bne Fx1_Ended
Fx1_Stop:
        stz $127D
        stz $131F               ; FxKindState, kind 1 (low byte)
        stz $1319               ; FxActive (low byte)
        bra Fx1_Ended
Fx1_Rise:
        lda $127F
        clc
        adc #$01
        sta $127F
        sta $127B
        cmp #$14
        bne Fx1_Ended
Fx1_Top:
        lda #$01
        sta $127D
        bra Fx1_Ended
Fx1_Hold:
        dec $127B
        lda #$01
        sta $1281               ; PadMapSkip
Fx1_Ended:
        lda $127B
        bne Fx1_Return
Fx1_Mark:
        lda #$01
        sta $1337               ; FxKindEnded, kind 1 (low byte)
Fx1_Return:
        rts

; ---------------------------------------------------------------- the flip table
        .a16
        .i16
.routine Race_BuildFlipHdmaTable m0x0 fastrom call
Race_BuildFlipHdmaTable:
        rep #$30
        lda #$0001
        sec
        sbc $7E26BE             ; FlipBufferSelect
        sta $7E26BE
        beq Flip_Half0
Flip_ToHalf1:
        jmp Flip_Half1
Flip_Half0:
        lda #$FFFF
        sta $7E2332         ; the first line-count byte
        lda $7E202A             ; S, the view's BG1 vertical scroll
        clc
        adc #$0121
        sta $00
        sta $7E24F2         ; line 223
        inc a
        inc a
        sta $7E24F0         ; line 222
        inc a
        inc a
        sta $7E24EE
        inc a
        inc a
        sta $7E24EC
        inc a
        inc a
        sta $7E24EA
        inc a
        inc a
        sta $7E24E8
        inc a
        inc a
        sta $7E24E6
        inc a
        inc a
        sta $7E24E4
        inc a
        inc a
        sta $7E24E2
        inc a
        inc a
        sta $7E24E0
        inc a
        inc a
        sta $7E24DE
        inc a
        inc a
        sta $7E24DC
        inc a
        inc a
        sta $7E24DA
        inc a
        inc a
        sta $7E24D8
        inc a
        inc a
        sta $7E24D6
        inc a
        inc a
        sta $7E24D4
        inc a
        inc a
        sta $7E24D2
        inc a
        inc a
        sta $7E24D0
        inc a
        inc a
        sta $7E24CE
        inc a
        inc a
        sta $7E24CC
        inc a
        inc a
        sta $7E24CA
        inc a
        inc a
        sta $7E24C8
        inc a
        inc a
        sta $7E24C6
        inc a
        inc a
        sta $7E24C4
        inc a
        inc a
        sta $7E24C2
        inc a
        inc a
        sta $7E24C0
        inc a
        inc a
        sta $7E24BE
        inc a
        inc a
        sta $7E24BC
        inc a
        inc a
        sta $7E24BA
        inc a
        inc a
        sta $7E24B8
        inc a
        inc a
        sta $7E24B6
        inc a
        inc a
        sta $7E24B4
        inc a
        inc a
        sta $7E24B2
        inc a
        inc a
        sta $7E24B0
        inc a
        inc a
        sta $7E24AE
        inc a
        inc a
        sta $7E24AC
        inc a
        inc a
        sta $7E24AA
        inc a
        inc a
        sta $7E24A8
        inc a
        inc a
        sta $7E24A6
        inc a
        inc a
        sta $7E24A4
        inc a
        inc a
        sta $7E24A2
        inc a
        inc a
        sta $7E24A0
        inc a
        inc a
        sta $7E249E
        inc a
        inc a
        sta $7E249C
        inc a
        inc a
        sta $7E249A
        inc a
        inc a
        sta $7E2498
        inc a
        inc a
        sta $7E2496
        inc a
        inc a
        sta $7E2494
        inc a
        inc a
        sta $7E2492
        inc a
        inc a
        sta $7E2490
        inc a
        inc a
        sta $7E248E
        inc a
        inc a
        sta $7E248C
        inc a
        inc a
        sta $7E248A
        inc a
        inc a
        sta $7E2488
        inc a
        inc a
        sta $7E2486
        inc a
        inc a
        sta $7E2484
        inc a
        inc a
        sta $7E2482
        inc a
        inc a
        sta $7E2480
        inc a
        inc a
        sta $7E247E
        inc a
        inc a
        sta $7E247C
        inc a
        inc a
        sta $7E247A
        inc a
        inc a
        sta $7E2478
        inc a
        inc a
        sta $7E2476
        inc a
        inc a
        sta $7E2474
        inc a
        inc a
        sta $7E2472
        inc a
        inc a
        sta $7E2470
        inc a
        inc a
        sta $7E246E
        inc a
        inc a
        sta $7E246C
        inc a
        inc a
        sta $7E246A
        inc a
        inc a
        sta $7E2468
        inc a
        inc a
        sta $7E2466
        inc a
        inc a
        sta $7E2464
        inc a
        inc a
        sta $7E2462
        inc a
        inc a
        sta $7E2460
        inc a
        inc a
        sta $7E245E
        inc a
        inc a
        sta $7E245C
        inc a
        inc a
        sta $7E245A
        inc a
        inc a
        sta $7E2458
        inc a
        inc a
        sta $7E2456
        inc a
        inc a
        sta $7E2454
        inc a
        inc a
        sta $7E2452
        inc a
        inc a
        sta $7E2450
        inc a
        inc a
        sta $7E244E
        inc a
        inc a
        sta $7E244C
        inc a
        inc a
        sta $7E244A
        inc a
        inc a
        sta $7E2448
        inc a
        inc a
        sta $7E2446
        inc a
        inc a
        sta $7E2444
        inc a
        inc a
        sta $7E2442
        inc a
        inc a
        sta $7E2440
        inc a
        inc a
        sta $7E243E
        inc a
        inc a
        sta $7E243C
        inc a
        inc a
        sta $7E243A
        inc a
        inc a
        sta $7E2438
        inc a
        inc a
        sta $7E2436
        inc a
        inc a
        sta $7E2434
        inc a
        inc a
        sta $7E2432         ; line 127
        inc a
        inc a
        sta $00
        lda #$FFFF
        sta $7E2430         ; the second count byte at B + 255
        lda $00
        sta $7E242F         ; line 126
        inc a
        inc a
        sta $7E242D         ; line 125
        inc a
        inc a
        sta $7E242B
        inc a
        inc a
        sta $7E2429
        inc a
        inc a
        sta $7E2427
        inc a
        inc a
        sta $7E2425
        inc a
        inc a
        sta $7E2423
        inc a
        inc a
        sta $7E2421
        inc a
        inc a
        sta $7E241F
        inc a
        inc a
        sta $7E241D
        inc a
        inc a
        sta $7E241B
        inc a
        inc a
        sta $7E2419
        inc a
        inc a
        sta $7E2417
        inc a
        inc a
        sta $7E2415
        inc a
        inc a
        sta $7E2413
        inc a
        inc a
        sta $7E2411
        inc a
        inc a
        sta $7E240F
        inc a
        inc a
        sta $7E240D
        inc a
        inc a
        sta $7E240B
        inc a
        inc a
        sta $7E2409
        inc a
        inc a
        sta $7E2407
        inc a
        inc a
        sta $7E2405
        inc a
        inc a
        sta $7E2403
        inc a
        inc a
        sta $7E2401
        inc a
        inc a
        sta $7E23FF
        inc a
        inc a
        sta $7E23FD
        inc a
        inc a
        sta $7E23FB
        inc a
        inc a
        sta $7E23F9
        inc a
        inc a
        sta $7E23F7
        inc a
        inc a
        sta $7E23F5
        inc a
        inc a
        sta $7E23F3
        inc a
        inc a
        sta $7E23F1
        inc a
        inc a
        sta $7E23EF
        inc a
        inc a
        sta $7E23ED
        inc a
        inc a
        sta $7E23EB
        inc a
        inc a
        sta $7E23E9
        inc a
        inc a
        sta $7E23E7
        inc a
        inc a
        sta $7E23E5
        inc a
        inc a
        sta $7E23E3
        inc a
        inc a
        sta $7E23E1
        inc a
        inc a
        sta $7E23DF
        inc a
        inc a
        sta $7E23DD
        inc a
        inc a
        sta $7E23DB
        inc a
        inc a
        sta $7E23D9
        inc a
        inc a
        sta $7E23D7
        inc a
        inc a
        sta $7E23D5
        inc a
        inc a
        sta $7E23D3
        inc a
        inc a
        sta $7E23D1
        inc a
        inc a
        sta $7E23CF
        inc a
        inc a
        sta $7E23CD
        inc a
        inc a
        sta $7E23CB
        inc a
        inc a
        sta $7E23C9
        inc a
        inc a
        sta $7E23C7
        inc a
        inc a
        sta $7E23C5
        inc a
        inc a
        sta $7E23C3
        inc a
        inc a
        sta $7E23C1
        inc a
        inc a
        sta $7E23BF
        inc a
        inc a
        sta $7E23BD
        inc a
        inc a
        sta $7E23BB
        inc a
        inc a
        sta $7E23B9
        inc a
        inc a
        sta $7E23B7
        inc a
        inc a
        sta $7E23B5
        inc a
        inc a
        sta $7E23B3
        inc a
        inc a
        sta $7E23B1
        inc a
        inc a
        sta $7E23AF
        inc a
        inc a
        sta $7E23AD
        inc a
        inc a
        sta $7E23AB
        inc a
        inc a
        sta $7E23A9
        inc a
        inc a
        sta $7E23A7
        inc a
        inc a
        sta $7E23A5
        inc a
        inc a
        sta $7E23A3
        inc a
        inc a
        sta $7E23A1
        inc a
        inc a
        sta $7E239F
        inc a
        inc a
        sta $7E239D
        inc a
        inc a
        sta $7E239B
        inc a
        inc a
        sta $7E2399
        inc a
        inc a
        sta $7E2397
        inc a
        inc a
        sta $7E2395
        inc a
        inc a
        sta $7E2393
        inc a
        inc a
        sta $7E2391
        inc a
        inc a
        sta $7E238F
        inc a
        inc a
        sta $7E238D
        inc a
        inc a
        sta $7E238B
        inc a
        inc a
        sta $7E2389
        inc a
        inc a
        sta $7E2387
        inc a
        inc a
        sta $7E2385
        inc a
        inc a
        sta $7E2383
        inc a
        inc a
        sta $7E2381
        inc a
        inc a
        sta $7E237F
        inc a
        inc a
        sta $7E237D
        inc a
        inc a
        sta $7E237B
        inc a
        inc a
        sta $7E2379
        inc a
        inc a
        sta $7E2377
        inc a
        inc a
        sta $7E2375
        inc a
        inc a
        sta $7E2373
        inc a
        inc a
        sta $7E2371
        inc a
        inc a
        sta $7E236F
        inc a
        inc a
        sta $7E236D
        inc a
        inc a
        sta $7E236B
        inc a
        inc a
        sta $7E2369
        inc a
        inc a
        sta $7E2367
        inc a
        inc a
        sta $7E2365
        inc a
        inc a
        sta $7E2363
        inc a
        inc a
        sta $7E2361
        inc a
        inc a
        sta $7E235F
        inc a
        inc a
        sta $7E235D
        inc a
        inc a
        sta $7E235B
        inc a
        inc a
        sta $7E2359
        inc a
        inc a
        sta $7E2357
        inc a
        inc a
        sta $7E2355
        inc a
        inc a
        sta $7E2353
        inc a
        inc a
        sta $7E2351
        inc a
        inc a
        sta $7E234F
        inc a
        inc a
        sta $7E234D
        inc a
        inc a
        sta $7E234B
        inc a
        inc a
        sta $7E2349
        inc a
        inc a
        sta $7E2347
        inc a
        inc a
        sta $7E2345
        inc a
        inc a
        sta $7E2343
        inc a
        inc a
        sta $7E2341
        inc a
        inc a
        sta $7E233F
        inc a
        inc a
        sta $7E233D
        inc a
        inc a
        sta $7E233B
        inc a
        inc a
        sta $7E2339
        inc a
        inc a
        sta $7E2337
        inc a
        inc a
        sta $7E2335
        inc a
        inc a
        sta $7E2333         ; line 0
        inc a
        inc a
        jmp Flip_Sprites
Flip_Half1:
        lda #$FFFF
        sta $7E24F8         ; the first line-count byte
        lda $7E202A             ; S, the view's BG1 vertical scroll
        clc
        adc #$0121
        sta $00
        sta $7E26B8         ; line 223
        inc a
        inc a
        sta $7E26B6         ; line 222
        inc a
        inc a
        sta $7E26B4
        inc a
        inc a
        sta $7E26B2
        inc a
        inc a
        sta $7E26B0
        inc a
        inc a
        sta $7E26AE
        inc a
        inc a
        sta $7E26AC
        inc a
        inc a
        sta $7E26AA
        inc a
        inc a
        sta $7E26A8
        inc a
        inc a
        sta $7E26A6
        inc a
        inc a
        sta $7E26A4
        inc a
        inc a
        sta $7E26A2
        inc a
        inc a
        sta $7E26A0
        inc a
        inc a
        sta $7E269E
        inc a
        inc a
        sta $7E269C
        inc a
        inc a
        sta $7E269A
        inc a
        inc a
        sta $7E2698
        inc a
        inc a
        sta $7E2696
        inc a
        inc a
        sta $7E2694
        inc a
        inc a
        sta $7E2692
        inc a
        inc a
        sta $7E2690
        inc a
        inc a
        sta $7E268E
        inc a
        inc a
        sta $7E268C
        inc a
        inc a
        sta $7E268A
        inc a
        inc a
        sta $7E2688
        inc a
        inc a
        sta $7E2686
        inc a
        inc a
        sta $7E2684
        inc a
        inc a
        sta $7E2682
        inc a
        inc a
        sta $7E2680
        inc a
        inc a
        sta $7E267E
        inc a
        inc a
        sta $7E267C
        inc a
        inc a
        sta $7E267A
        inc a
        inc a
        sta $7E2678
        inc a
        inc a
        sta $7E2676
        inc a
        inc a
        sta $7E2674
        inc a
        inc a
        sta $7E2672
        inc a
        inc a
        sta $7E2670
        inc a
        inc a
        sta $7E266E
        inc a
        inc a
        sta $7E266C
        inc a
        inc a
        sta $7E266A
        inc a
        inc a
        sta $7E2668
        inc a
        inc a
        sta $7E2666
        inc a
        inc a
        sta $7E2664
        inc a
        inc a
        sta $7E2662
        inc a
        inc a
        sta $7E2660
        inc a
        inc a
        sta $7E265E
        inc a
        inc a
        sta $7E265C
        inc a
        inc a
        sta $7E265A
        inc a
        inc a
        sta $7E2658
        inc a
        inc a
        sta $7E2656
        inc a
        inc a
        sta $7E2654
        inc a
        inc a
        sta $7E2652
        inc a
        inc a
        sta $7E2650
        inc a
        inc a
        sta $7E264E
        inc a
        inc a
        sta $7E264C
        inc a
        inc a
        sta $7E264A
        inc a
        inc a
        sta $7E2648
        inc a
        inc a
        sta $7E2646
        inc a
        inc a
        sta $7E2644
        inc a
        inc a
        sta $7E2642
        inc a
        inc a
        sta $7E2640
        inc a
        inc a
        sta $7E263E
        inc a
        inc a
        sta $7E263C
        inc a
        inc a
        sta $7E263A
        inc a
        inc a
        sta $7E2638
        inc a
        inc a
        sta $7E2636
        inc a
        inc a
        sta $7E2634
        inc a
        inc a
        sta $7E2632
        inc a
        inc a
        sta $7E2630
        inc a
        inc a
        sta $7E262E
        inc a
        inc a
        sta $7E262C
        inc a
        inc a
        sta $7E262A
        inc a
        inc a
        sta $7E2628
        inc a
        inc a
        sta $7E2626
        inc a
        inc a
        sta $7E2624
        inc a
        inc a
        sta $7E2622
        inc a
        inc a
        sta $7E2620
        inc a
        inc a
        sta $7E261E
        inc a
        inc a
        sta $7E261C
        inc a
        inc a
        sta $7E261A
        inc a
        inc a
        sta $7E2618
        inc a
        inc a
        sta $7E2616
        inc a
        inc a
        sta $7E2614
        inc a
        inc a
        sta $7E2612
        inc a
        inc a
        sta $7E2610
        inc a
        inc a
        sta $7E260E
        inc a
        inc a
        sta $7E260C
        inc a
        inc a
        sta $7E260A
        inc a
        inc a
        sta $7E2608
        inc a
        inc a
        sta $7E2606
        inc a
        inc a
        sta $7E2604
        inc a
        inc a
        sta $7E2602
        inc a
        inc a
        sta $7E2600
        inc a
        inc a
        sta $7E25FE
        inc a
        inc a
        sta $7E25FC
        inc a
        inc a
        sta $7E25FA
        inc a
        inc a
        sta $7E25F8         ; line 127
        inc a
        inc a
        sta $00
        lda #$FFFF
        sta $7E25F6         ; the second count byte at B + 255
        lda $00
        sta $7E25F5         ; line 126
        inc a
        inc a
        sta $7E25F3         ; line 125
        inc a
        inc a
        sta $7E25F1
        inc a
        inc a
        sta $7E25EF
        inc a
        inc a
        sta $7E25ED
        inc a
        inc a
        sta $7E25EB
        inc a
        inc a
        sta $7E25E9
        inc a
        inc a
        sta $7E25E7
        inc a
        inc a
        sta $7E25E5
        inc a
        inc a
        sta $7E25E3
        inc a
        inc a
        sta $7E25E1
        inc a
        inc a
        sta $7E25DF
        inc a
        inc a
        sta $7E25DD
        inc a
        inc a
        sta $7E25DB
        inc a
        inc a
        sta $7E25D9
        inc a
        inc a
        sta $7E25D7
        inc a
        inc a
        sta $7E25D5
        inc a
        inc a
        sta $7E25D3
        inc a
        inc a
        sta $7E25D1
        inc a
        inc a
        sta $7E25CF
        inc a
        inc a
        sta $7E25CD
        inc a
        inc a
        sta $7E25CB
        inc a
        inc a
        sta $7E25C9
        inc a
        inc a
        sta $7E25C7
        inc a
        inc a
        sta $7E25C5
        inc a
        inc a
        sta $7E25C3
        inc a
        inc a
        sta $7E25C1
        inc a
        inc a
        sta $7E25BF
        inc a
        inc a
        sta $7E25BD
        inc a
        inc a
        sta $7E25BB
        inc a
        inc a
        sta $7E25B9
        inc a
        inc a
        sta $7E25B7
        inc a
        inc a
        sta $7E25B5
        inc a
        inc a
        sta $7E25B3
        inc a
        inc a
        sta $7E25B1
        inc a
        inc a
        sta $7E25AF
        inc a
        inc a
        sta $7E25AD
        inc a
        inc a
        sta $7E25AB
        inc a
        inc a
        sta $7E25A9
        inc a
        inc a
        sta $7E25A7
        inc a
        inc a
        sta $7E25A5
        inc a
        inc a
        sta $7E25A3
        inc a
        inc a
        sta $7E25A1
        inc a
        inc a
        sta $7E259F
        inc a
        inc a
        sta $7E259D
        inc a
        inc a
        sta $7E259B
        inc a
        inc a
        sta $7E2599
        inc a
        inc a
        sta $7E2597
        inc a
        inc a
        sta $7E2595
        inc a
        inc a
        sta $7E2593
        inc a
        inc a
        sta $7E2591
        inc a
        inc a
        sta $7E258F
        inc a
        inc a
        sta $7E258D
        inc a
        inc a
        sta $7E258B
        inc a
        inc a
        sta $7E2589
        inc a
        inc a
        sta $7E2587
        inc a
        inc a
        sta $7E2585
        inc a
        inc a
        sta $7E2583
        inc a
        inc a
        sta $7E2581
        inc a
        inc a
        sta $7E257F
        inc a
        inc a
        sta $7E257D
        inc a
        inc a
        sta $7E257B
        inc a
        inc a
        sta $7E2579
        inc a
        inc a
        sta $7E2577
        inc a
        inc a
        sta $7E2575
        inc a
        inc a
        sta $7E2573
        inc a
        inc a
        sta $7E2571
        inc a
        inc a
        sta $7E256F
        inc a
        inc a
        sta $7E256D
        inc a
        inc a
        sta $7E256B
        inc a
        inc a
        sta $7E2569
        inc a
        inc a
        sta $7E2567
        inc a
        inc a
        sta $7E2565
        inc a
        inc a
        sta $7E2563
        inc a
        inc a
        sta $7E2561
        inc a
        inc a
        sta $7E255F
        inc a
        inc a
        sta $7E255D
        inc a
        inc a
        sta $7E255B
        inc a
        inc a
        sta $7E2559
        inc a
        inc a
        sta $7E2557
        inc a
        inc a
        sta $7E2555
        inc a
        inc a
        sta $7E2553
        inc a
        inc a
        sta $7E2551
        inc a
        inc a
        sta $7E254F
        inc a
        inc a
        sta $7E254D
        inc a
        inc a
        sta $7E254B
        inc a
        inc a
        sta $7E2549
        inc a
        inc a
        sta $7E2547
        inc a
        inc a
        sta $7E2545
        inc a
        inc a
        sta $7E2543
        inc a
        inc a
        sta $7E2541
        inc a
        inc a
        sta $7E253F
        inc a
        inc a
        sta $7E253D
        inc a
        inc a
        sta $7E253B
        inc a
        inc a
        sta $7E2539
        inc a
        inc a
        sta $7E2537
        inc a
        inc a
        sta $7E2535
        inc a
        inc a
        sta $7E2533
        inc a
        inc a
        sta $7E2531
        inc a
        inc a
        sta $7E252F
        inc a
        inc a
        sta $7E252D
        inc a
        inc a
        sta $7E252B
        inc a
        inc a
        sta $7E2529
        inc a
        inc a
        sta $7E2527
        inc a
        inc a
        sta $7E2525
        inc a
        inc a
        sta $7E2523
        inc a
        inc a
        sta $7E2521
        inc a
        inc a
        sta $7E251F
        inc a
        inc a
        sta $7E251D
        inc a
        inc a
        sta $7E251B
        inc a
        inc a
        sta $7E2519
        inc a
        inc a
        sta $7E2517
        inc a
        inc a
        sta $7E2515
        inc a
        inc a
        sta $7E2513
        inc a
        inc a
        sta $7E2511
        inc a
        inc a
        sta $7E250F
        inc a
        inc a
        sta $7E250D
        inc a
        inc a
        sta $7E250B
        inc a
        inc a
        sta $7E2509
        inc a
        inc a
        sta $7E2507
        inc a
        inc a
        sta $7E2505
        inc a
        inc a
        sta $7E2503
        inc a
        inc a
        sta $7E2501
        inc a
        inc a
        sta $7E24FF
        inc a
        inc a
        sta $7E24FD
        inc a
        inc a
        sta $7E24FB
        inc a
        inc a
        sta $7E24F9         ; line 0
        inc a
        inc a
Flip_Sprites:
        sep #$20
        lda $150A               ; sprite 98's Y
        clc
        adc #$40
        sta $00
        lda #$E0
        sec
        sbc $00
        sta $150A
        lda $150C
        ora #$80                ; flipped vertically
        sta $150C
        lda $150E               ; sprite 99's Y
        clc
        adc #$40
        sta $00
        lda #$E0
        sec
        sbc $00
        sta $150E
        lda $1510
        ora #$80
        sta $1510
        rts
