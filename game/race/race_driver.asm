; The race driver Race_Main, its first stretch: the set-up, the six sound
; sets and the race start, up to the top of the frame loop at $83:CC5D.
;
; Race_Main_FastRom ($83:C8E0, JSL from Race_Start and Race_StartKeepParam
; with m = 1, x = 0, D = 0): interrupts masked, NMI and HDMA off, DB $82 for
; the whole race. A SaveRaceSoundSet byte of 6 or more (bit 7 included) is
; repaired to 0; the race RAM is cleared. In the attract demo (SaveRaceMode
; bit 1) SaveRaceVariant flips between the one-player (0) and the
; two-player (1) demo, SaveRaceMode bit 3 follows it, and the profiles come
; from the track, the sound set and the saved direct-page byte $C9
; (SaveDpBackup + $C9): P1 = (track + set + q) AND $0F, for two players
; P2 = (track - set - q) AND $0F, moved on by 13 when it equals P1. Then
; the race video; a league podium due (SaveLeagueRaceInfo not $FF) runs
; League_RunPodium_Long, Ppu_ResetAllRegisters and returns (RTL $C9A4,
; m = 0). Otherwise the track graphics, the race RAM cleared again, the
; race state, the sound stream stopped, RaceScreenMode (two players) or
; RaceFrameFlags (one) set to 1; the demo stores $00FF to $135B and jumps
; to the race start at $CBCC; every other race advances SaveRaceSoundSet
; (stored as a word: $77:10B2 becomes 0) and jumps through the six words
; at $C9FB to the block of the set just stored.
;
; The sound-set blocks ($CA07 + $45 n, m = 0, x = 0, each its own entry):
; uploads $32, $36 and the set's own ($40, $3E, $3F, $40, $41, $42), the
; list at $03:FB55, commands $08FF and $077F ($07FF for set 4), the four
; PauseMenuState words ($1359 = $135D = $00FF, $135B = $135F the second
; command's parameter), then the common sound tail at $CBA2 (set 5 runs on
; into it in one block): RaceFrameFlags cleared for race kinds of 2 and
; more, command $0102 queued, four sends. The jump to a block is a tail
; jump: the block's entry takes over the driver's return to its caller.
;
; The race start ($CBCC): the demo's number (SaveRaceVariant + 1) into
; RaceFrameCounter, rider 1's start byte into Rider1StartCopy, with the
; computer rival on (RaceFrameFlags) its level and margin (fixed on the
; effect tracks, FxState, else from TrackRivalTable and SaveP2Profile),
; the cap from the race kind, then Race_InitHdma_Long and the frame loop.
;
; The rows: the head and the six blocks in bank $03 and in its fast-ROM
; mirror $83, where the game runs them (Race_Main_FastRom ...); the return
; points of the driver's long calls in bank $03 only: $C905, $C98F, $C9A9,
; $C9AD and $C9B1 after the set-up's calls, $CA55, $CA5E, $CA67, $CA6E and
; $CA7C in set 1's block (none at $CA75), $CBBC in the sound tail, $CC5D and
; $CC66 in the frame loop. A race that yielded inside a callee comes back
; at $83:xxxx through the mirror and runs on there natively with PB $83.

.family RaceDriver "race driver: set-up, sound sets and race start"

.org $03C8E0
        .a8
        .i16
.routine Race_Main m1x0 fastrom call
Race_Main:
        sep #$20
        rep #$10
        sei
        stz $4200               ; NMITIMEN: NMI and the pad read off
        stz $420C               ; HDMAEN
        lda #$82
        pha
        plb                     ; DB $82 for the whole race
        lda $7710B1             ; SaveRaceSoundSet
        bmi Main_SetZero
Main_TestSix:
        cmp #$06
        bmi Main_ClearRam
Main_SetZero:
        lda #$00
        sta $7710B1
Main_ClearRam:
        rep #$20
        jsl $82D810             ; Race_ClearRam_Long
.entry Race_Main_C905 m1x0 one call    ; after the first RAM clear
Main_TestDemo:
        sep #$20
        lda $770750             ; SaveRaceMode: bit 1 the attract demo
        bit #$02
        beq Main_InitVideo
Main_Variant:
        lda $771115             ; SaveRaceVariant: 0 or 1, else 0
        beq Main_Toggle
Main_VariantOne:
        cmp #$01
        beq Main_Toggle
Main_VariantRepair:
        lda #$00
        sta $771115
Main_Toggle:
        lda #$01
        sec
        sbc $771115
        sta $771115
        bne Main_TwoPlayers
Main_OnePlayer:
        lda $770750
        and #$F7                ; one player: bit 3 clear
        sta $770750
        lda $77074A             ; SaveTrackNumber
        clc
        adc $7710B1             ; + the sound set
        clc
        adc $770F34             ; + the saved direct-page byte $C9
        and #$0F
        sta $770748             ; SaveP1Profile
        jmp Main_InitVideo
        .byte $00               ; not reached
Main_TwoPlayers:
        lda $770750
        ora #$08                ; two players on a split screen
        sta $770750
        lda $77074A
        clc
        adc $7710B1
        clc
        adc $770F34
        and #$0F
        sta $770748             ; SaveP1Profile
        lda $77074A
        sec
        sbc $7710B1
        sec
        sbc $770F34
        and #$0F
        cmp $770748
        bne Main_StoreP2
Main_MoveP2:
        clc
        adc #$0D                ; never the same profile twice
        and #$0F
Main_StoreP2:
        sta $770749             ; SaveP2Profile
Main_InitVideo:
        jsl $82D731             ; Race_InitVideo_Long
.entry Race_Main_C98F m1x0 one call    ; after the race video
Main_TestPodium:
        sep #$20
        lda $77074D             ; SaveLeagueRaceInfo: $FF no podium due
        cmp #$FF
        bne Main_Podium
Main_ToRace:
        bra Main_LoadTrack
Main_Podium:
        jsl $82DE13             ; League_RunPodium_Long
Main_PodiumDone:
        jsr $F940               ; Ppu_ResetAllRegisters
Main_PodiumReturn:
        rep #$20
        rtl
Main_LoadTrack:
        jsl $82DC56             ; Race_LoadTrackGraphics_Long
.entry Race_Main_C9A9 m1x0 one call    ; after the track graphics
Main_ClearAgain:
        jsl $82D810             ; Race_ClearRam_Long
.entry Race_Main_C9AD m1x0 one call    ; after the second RAM clear
Main_InitState:
        jsl $82D80C             ; Race_InitState_Long
.entry Race_Main_C9B1 m0x1 one call    ; after the race state (m = 0, x = 1)
Main_StopStream:
        rep #$30
        jsl $828294             ; Snd_StopStreamLong
Main_ScreenMode:
        lda $770750
        bit #$0008
        beq Main_OneScreen
Main_SplitScreen:
        lda #$0001
        sta $0DDB               ; RaceScreenMode
        bra Main_TestDemoAgain
Main_OneScreen:
        lda #$0001
        sta $0C67               ; RaceFrameFlags: the computer rival drives rider 2
Main_TestDemoAgain:
        lda $770750
        bit #$0002
        bne Main_Demo
Main_ToSoundSet:
        bra Main_NextSet
Main_Demo:
        lda #$00FF
        sta $135B
        jmp Start_Mode          ; $CBCC, no sound set
Main_NextSet:
        lda $7710B1
        and #$00FF
        inc a
        cmp #$0006
        bmi Main_StoreSet
Main_WrapSet:
        lda #$0000
Main_StoreSet:
        sta $7710B1             ; a word: $77:10B2 becomes 0
        asl a
        tax
        jmp ($C9FB,x)
; The sound-set blocks, by set (read by the jump above).
        .word $CA07, $CA4C, $CA91, $CAD6, $CB1B, $CB60

; The sound-set blocks, one a set and $45 bytes apart, each entered with
; m = 0, x = 0 by the jump above: three uploads, the block list, two
; commands, the four PauseMenuState words; set 5 runs on into the tail.

.routine Race_Main_CA07 m0x0 fastrom call
Race_Main_CA07:
        rep #$10
        ldx #$0032
        jsl $82807E             ; Snd_UploadBlockLong
Set0_Upload2:
        rep #$10
        ldx #$0036
        jsl $82807E
Set0_Upload3:
        rep #$10
        ldx #$0040               ; the set's own block
        jsl $82807E
Set0_List:
        ldx #$FB55              ; the block list at $03:FB55
        jsl $8282A5             ; Snd_UploadBlockListLong
Set0_Command1:
        lda #$08FF
        jsl $828000             ; Snd_QueueCommand
Set0_Command2:
        lda #$077F
        jsl $828000
Set0_Words:
        lda #$00FF
        sta $1359               ; PauseMenuState sound words
        sta $135D
        lda #$007F
        sta $135B
        sta $135F
        jmp $CBA2               ; the common sound tail

.routine Race_Main_CA4C m0x0 fastrom call
Race_Main_CA4C:
        rep #$10
        ldx #$0032
        jsl $82807E             ; Snd_UploadBlockLong
.entry Race_Main_CA55 m0x0 one call    ; after set 1's first upload
Set1_Upload2:
        rep #$10
        ldx #$0036
        jsl $82807E
.entry Race_Main_CA5E m0x0 one call    ; after its second
Set1_Upload3:
        rep #$10
        ldx #$003E
        jsl $82807E
.entry Race_Main_CA67 m0x0 one call    ; after its third
Set1_List:
        ldx #$FB55              ; the block list at $03:FB55
        jsl $8282A5             ; Snd_UploadBlockListLong
.entry Race_Main_CA6E m0x0 one call    ; after its block list
Set1_Command1:
        lda #$08FF
        jsl $828000             ; Snd_QueueCommand
Set1_Command2:
        lda #$077F
        jsl $828000
.entry Race_Main_CA7C m0x0 one call    ; after its second command
Set1_Words:
        lda #$00FF
        sta $1359               ; PauseMenuState sound words
        sta $135D
        lda #$007F
        sta $135B
        sta $135F
        jmp $CBA2               ; the common sound tail

.routine Race_Main_CA91 m0x0 fastrom call
Race_Main_CA91:
        rep #$10
        ldx #$0032
        jsl $82807E             ; Snd_UploadBlockLong
Set2_Upload2:
        rep #$10
        ldx #$0036
        jsl $82807E
Set2_Upload3:
        rep #$10
        ldx #$003F
        jsl $82807E
Set2_List:
        ldx #$FB55              ; the block list at $03:FB55
        jsl $8282A5             ; Snd_UploadBlockListLong
Set2_Command1:
        lda #$08FF
        jsl $828000             ; Snd_QueueCommand
Set2_Command2:
        lda #$077F
        jsl $828000
Set2_Words:
        lda #$00FF
        sta $1359               ; PauseMenuState sound words
        sta $135D
        lda #$007F
        sta $135B
        sta $135F
        jmp $CBA2               ; the common sound tail

.routine Race_Main_CAD6 m0x0 fastrom call
Race_Main_CAD6:
        rep #$10
        ldx #$0032
        jsl $82807E             ; Snd_UploadBlockLong
Set3_Upload2:
        rep #$10
        ldx #$0036
        jsl $82807E
Set3_Upload3:
        rep #$10
        ldx #$0040
        jsl $82807E
Set3_List:
        ldx #$FB55              ; the block list at $03:FB55
        jsl $8282A5             ; Snd_UploadBlockListLong
Set3_Command1:
        lda #$08FF
        jsl $828000             ; Snd_QueueCommand
Set3_Command2:
        lda #$077F
        jsl $828000
Set3_Words:
        lda #$00FF
        sta $1359               ; PauseMenuState sound words
        sta $135D
        lda #$007F
        sta $135B
        sta $135F
        jmp $CBA2               ; the common sound tail

.routine Race_Main_CB1B m0x0 fastrom call
Race_Main_CB1B:
        rep #$10
        ldx #$0032
        jsl $82807E             ; Snd_UploadBlockLong
Set4_Upload2:
        rep #$10
        ldx #$0036
        jsl $82807E
Set4_Upload3:
        rep #$10
        ldx #$0041
        jsl $82807E
Set4_List:
        ldx #$FB55              ; the block list at $03:FB55
        jsl $8282A5             ; Snd_UploadBlockListLong
Set4_Command1:
        lda #$08FF
        jsl $828000             ; Snd_QueueCommand
Set4_Command2:
        lda #$07FF
        jsl $828000
Set4_Words:
        lda #$00FF
        sta $1359               ; PauseMenuState sound words
        sta $135D
        lda #$00FF
        sta $135B
        sta $135F
        jmp $CBA2               ; the common sound tail

.routine Race_Main_CB60 m0x0 fastrom call
Race_Main_CB60:
        rep #$10
        ldx #$0032
        jsl $82807E             ; Snd_UploadBlockLong
Set5_Upload2:
        rep #$10
        ldx #$0036
        jsl $82807E
Set5_Upload3:
        rep #$10
        ldx #$0042
        jsl $82807E
Set5_List:
        ldx #$FB55              ; the block list at $03:FB55
        jsl $8282A5             ; Snd_UploadBlockListLong
Set5_Command1:
        lda #$08FF
        jsl $828000             ; Snd_QueueCommand
Set5_Command2:
        lda #$077F
        jsl $828000
Set5_Words:
        lda #$00FF
        sta $1359               ; PauseMenuState sound words
        sta $135D
        lda #$007F
        sta $135B
        sta $135F
; The common sound tail: no label at $CBA2, so that set 5's last stores and
; the tail's first instructions are one block; the other sets' jumps start
; a block there.
        rep #$30
        lda $77074B             ; SaveRaceKind (the high byte dropped)
        and #$00FF
        cmp #$0001
        bmi Tail_Command
Tail_KindOne:
        beq Tail_Command
Tail_NoRival:
        stz $0C67               ; RaceFrameFlags: kinds 2 and up race without the rival
Tail_Command:
        lda #$0102
        jsl $828000             ; Snd_QueueCommand
.entry Race_Main_CBBC m0x0 one call    ; after the tail's command
Tail_Send1:
        jsl $828035             ; Snd_SendQueuedCommand
Tail_Send2:
        jsl $828035
Tail_Send3:
        jsl $828035
Tail_Send4:
        jsl $828035

; The race start: the words the whole race reads.
Start_Mode:
        sep #$30
        lda $770750             ; SaveRaceMode
        bit #$02
        beq Start_Rider1
Start_DemoNumber:
        lda $771115             ; SaveRaceVariant
        inc a
        sta $7E212C             ; RaceFrameCounter: 1 or 2 in a demo
Start_Rider1:
        lda $0BA1               ; rider 1's start byte
        sta $121F               ; Rider1StartCopy
        lda $0C67               ; RaceFrameFlags
        beq Start_Cap
Start_TestFx:
        lda $1315               ; FxState: the effect tracks
        beq Start_Computed
Start_Fixed:
        rep #$20
        lda #$0040
        sta $1279               ; CpuRivalMargin
        lda #$0060
        sta $1277               ; CpuRivalCap
        lda #$0003
        sta $126B               ; CpuRivalLevel
        bra Start_Hdma
Start_Computed:
        .a8
        lda $77074A             ; SaveTrackNumber
        tax
        lda $83C8B3,x           ; TrackRivalTable
        sta $00
        lda $770749             ; SaveP2Profile
        sec
        sbc #$10
        tax
        lda $00
        cpx #$02
        stx $126B               ; CpuRivalLevel
        bmi Start_NoMargin
Start_LevelTwo:
        beq Start_Margin20
Start_Margin40:
        clc
        adc #$20
Start_Margin20:
        clc
        adc #$20
        sta $1279               ; CpuRivalMargin
        bra Start_Cap
Start_NoMargin:
        lda #$00
        sta $1279
Start_Cap:
        lda $77074B             ; SaveRaceKind
        and #$FF
        cmp #$01
        bpl Start_Cap48
Start_Cap60:
        lda #$60
        sec
        sbc $1279
        bpl Start_Store60
Start_Base60:
        lda #$60
Start_Store60:
        sta $1277               ; CpuRivalCap
        bra Start_Hdma
Start_Cap48:
        lda #$48
        sec
        sbc $1279
        bpl Start_Store48
Start_Base48:
        lda #$48
Start_Store48:
        sta $1277
Start_Hdma:
        jsl $82D526             ; Race_InitHdma_Long

; The frame loop ($CC5D-$CD9D), one pass a displayed frame. NMI and the pad
; read go on once; every pass waits for the vertical blank, clears NmiSeen,
; selects fast ROM and reads and clears SkipPassFlag: set, the pass runs only
; the effects tail from $CD86. Otherwise the pads are mapped and the pass
; counters step: $0304 0, 1, 2, 0 (3 is stored as 0), $0302 = 1 - v,
; NmiRaceFlags + 1 while v - 30 is negative, $04C3 + 1 and $04C5 - 1 in five
; bits, RaceTick + 1, $0300 + 1 in one bit. DemoInputState (a word) nonzero
; ends the race: the registers reset, RTL $CCD8 with m = 0, x = 1. Outside a
; demo race (RaceFrameCounter zero) the pause menu runs when a pause is
; open, a rider still racing holds Start, or RaceEndFlag's low byte is $F0;
; its answer, the low byte of A taken as signed: negative goes on, 0 ends
; the pass, $01-$7F leaves the driver (RTL $CD14: the menu has reset the
; registers). Then the release of the pause once nobody holds Start, the
; computer input, and the frame's updates in a fixed order.
; A race comes back every frame through the bank-$03 row at $CC66 (PB $83
; through the mirror): WaitForNMI_Long normally ends the frame in its wait.
.entry Race_Main_CC5D m1x0 one call
Loop_EnableNmi:
        lda #$81
        sta $4200               ; NMITIMEN: vertical-blank NMI and the pad read on
Loop_Wait:
        jsl $82D4E5             ; WaitForNMI_Long
.entry Race_Main_CC66 m1x0 one call
Loop_AfterWait:
        sep #$20
        lda #$00
        sta $1233               ; NmiSeen
        lda #$01
        sta $420D               ; MEMSEL: fast ROM
        sep #$20
        lda $1281               ; SkipPassFlag: read and cleared
        stz $1281
        beq Loop_MapPads
Loop_Skip:
        jmp Loop_FxTail
Loop_MapPads:
        jsl $82AA6A             ; Input_MapJoypadsLong
        .i8
Loop_Counters:
        sep #$20
        sep #$20
        lda $0304               ; 0, 1, 2, 0, ...
        inc a
        cmp #$03
        bne Loop_Store0304
Loop_Wrap0304:
        lda #$00
Loop_Store0304:
        sta $0304
        lda #$01
        sec
        sbc $0302               ; 0 and 1 alternate
        sta $0302
        lda $0FE7               ; NmiRaceFlags: up to 30
        cmp #$1E
        bpl Loop_Fifths
Loop_CountUp:
        inc a
        sta $0FE7
Loop_Fifths:
        lda $04C3
        inc a
        and #$1F
        sta $04C3
        lda $04C5
        dec a
        and #$1F
        sta $04C5
        lda $1275               ; RaceTick
        inc a
        and #$FF
        sta $1275
        lda $0300
        inc a
        and #$01
        sta $0300
        rep #$20
        lda $12A9               ; DemoInputState
        beq Loop_TestDemo
Loop_DemoOver:
        jsr $F940               ; Ppu_ResetAllRegisters
        .a16
Loop_DemoReturn:
        rep #$20
        rtl
Loop_TestDemo:
        sep #$20
        lda $7E212C             ; RaceFrameCounter: a demo race has no pause
        bne Loop_Release
Loop_PauseOpen:
        lda $0EE9               ; RacePauseState: the pause is open
        bne Loop_Pause
Loop_Rider1Over:
        lda $0EF5               ; rider 1's RaceTimer
        bne Loop_Rider2Over
Loop_Rider1Start:
        lda $0335               ; rider 1's Start
        bne Loop_Pause
Loop_Rider2Over:
        lda $0EF7               ; rider 2's RaceTimer
        bne Loop_RaceEnd
Loop_Rider2Start:
        lda $0337               ; rider 2's Start
        bne Loop_Pause
Loop_RaceEnd:
        lda $0F05               ; RaceEndFlag: $F0 the race is over
        cmp #$F0
        bne Loop_NoPause
Loop_EndPause:
        jmp Loop_Pause
Loop_NoPause:
        bra Loop_Release
Loop_Pause:
        jsr $F602               ; Race_UpdatePauseMenu
.live_layout m0x1 join Loop_AnswerTest "the race-over answer comes back through the register reset with m = 0, x = 1: one block up to the sign test"
Loop_Answer:
        sep #$20
Loop_AnswerTest:
        cmp #$00
        bmi Loop_Release
Loop_AnswerZero:
        bne Loop_Leave
Loop_Paused:
        jmp Loop_Back
Loop_Leave:
        rtl
Loop_Release:
        lda $0EEB               ; the release word: Start let go in the pause
        beq Loop_CpuInput
Loop_Release1:
        lda $0335
        bne Loop_CpuInput
Loop_Release2:
        lda $0337
        bne Loop_CpuInput
Loop_Unpause:
        stz $0EE9
        stz $0EEB
Loop_CpuInput:
        sep #$20
        lda $7E212C             ; RaceFrameCounter
        beq Loop_Rival
Loop_DemoInput:
        jsr $E238               ; Demo_UpdateCpuInput
        .a16
        .i16
Loop_ScreenMode:
        lda $0DDB               ; RaceScreenMode (a word): two players, no rival
        bne Loop_Finish
Loop_Rival:
        jsr $E066               ; Race_UpdateCpuRival
        .a16
        .i16
Loop_Finish:
        jsr $E7A5               ; Race_UpdateFinish
Loop_Countdown:
        rep #$20
        lda $11BB               ; RaceClock
        beq Loop_Send1
Loop_CountdownCall:
        jsr $E580               ; Race_UpdateCountdown
Loop_Send1:
        jsl $828035             ; Snd_SendQueuedCommand
Loop_Cyks:
        jsl $8289B5             ; Race_UpdateCyksLong
Loop_Overlay:
        jsr $EC46               ; Race_UpdateRiderOverlayFrames
Loop_Camera:
        jsl $81A52B             ; Race_UpdateCameraLong
Loop_HintArrows:
        jsl $82980D             ; Race_UpdateHintArrowsLong
Loop_Clock:
        jsl $81C697             ; Race_UpdateClockLong
Loop_StuntNames:
        jsl $81BEB3             ; Hud_UpdateStuntNamesLong
Loop_Physics:
        rep #$20
        lda $0FE9               ; RiderFramePair into RiderPoseFramePair
        sta $040D
        lda $0FEB
        sta $040F
        jsl $818D14             ; Cyk_UpdatePhysicsBothLong
Loop_ScreenPos:
        jsl $82ACA1             ; Race_UpdateCykScreenPosLong
Loop_Send2:
        jsl $828035             ; Snd_SendQueuedCommand
Loop_TileDma:
        jsr $F0BB               ; Gfx_QueueRiderTileDma
Loop_LookFrames:
        jsl $828337             ; Cyk_UpdateLookFramesLong
.live_layout m0x1|m1x1 join Loop_FxTest "reached with 8-bit indexes (a held frame after a pass the pause answered 0 with them): one block up to the effects test"
Loop_FxTail:
        sep #$20
Loop_FxTest:
        lda $1315               ; FxState
        beq Loop_ColorHints
Loop_SpecialFx:
        jsr $CEAD               ; Race_UpdateSpecialFx
        .a8
        .i16
Loop_ColorHints:
        jsr $CDA0               ; Race_UpdateColorHints
Loop_NmiTest:
        sep #$20
        lda $1233               ; NmiSeen: the frame ran into the blank
        beq Loop_Back
Loop_Late:
        nop
        nop
        nop
Loop_Back:
        jmp Loop_Wait
