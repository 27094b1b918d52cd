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
; the cap from the race kind, then Race_InitHdma_Long. The frame loop from
; $CC5D on is not in this listing: the interpreter goes on there.

.family RaceDriver "race driver: set-up, sound sets and race start"

.org $83C8E0
        .a8
        .i16
.routine Race_Main_FastRom m1x0 one call
Race_Main_FastRom:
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
Main_ClearAgain:
        jsl $82D810             ; Race_ClearRam_Long
Main_InitState:
        jsl $82D80C             ; Race_InitState_Long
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

.routine Race_Main_CA07_FastRom m0x0 one call
Race_Main_CA07_FastRom:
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

.routine Race_Main_CA4C_FastRom m0x0 one call
Race_Main_CA4C_FastRom:
        rep #$10
        ldx #$0032
        jsl $82807E             ; Snd_UploadBlockLong
Set1_Upload2:
        rep #$10
        ldx #$0036
        jsl $82807E
Set1_Upload3:
        rep #$10
        ldx #$003E
        jsl $82807E
Set1_List:
        ldx #$FB55              ; the block list at $03:FB55
        jsl $8282A5             ; Snd_UploadBlockListLong
Set1_Command1:
        lda #$08FF
        jsl $828000             ; Snd_QueueCommand
Set1_Command2:
        lda #$077F
        jsl $828000
Set1_Words:
        lda #$00FF
        sta $1359               ; PauseMenuState sound words
        sta $135D
        lda #$007F
        sta $135B
        sta $135F
        jmp $CBA2               ; the common sound tail

.routine Race_Main_CA91_FastRom m0x0 one call
Race_Main_CA91_FastRom:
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

.routine Race_Main_CAD6_FastRom m0x0 one call
Race_Main_CAD6_FastRom:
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

.routine Race_Main_CB1B_FastRom m0x0 one call
Race_Main_CB1B_FastRom:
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

.routine Race_Main_CB60_FastRom m0x0 one call
Race_Main_CB60_FastRom:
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
; The frame loop's top at $CC5D follows; the interpreter runs it.
