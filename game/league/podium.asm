; The league podium: after the last race of a league's tour the three best
; riders of the standings on their steps, the podium music, and nothing else
; until a player presses a button. The race driver calls it (JSL) instead of
; a race while the first byte of SaveLeagueRaceInfo ($77:074D) is not $FF,
; with the race video set up, NMI off and the screen blanked.
;
; League_RunPodium ($82:DE17, JSR from the long stub League_RunPodium_Long
; at $82:DE13; m = 1, x = 0; DB maps low work RAM and the CPU registers,
; D = 0): NmiVector := $80:85A5 (NmiHandler_Default); the podium graphics
; and palettes; Race_ClearRam (forced blank, $0082-$00B2 and $0200-$178C
; zero; VRAM and CGRAM keep the loads); Oam_InitBuffer; the podium sprites;
; the PPU registers; the music; NMITIMEN $81. Then one pass per frame: the
; wait for the NMI, the race pad mapping, the end on any of A, B, X, Y, L,
; R, Select, Start, Left or Right on either pad (slots 2-9 of both riders
; ORed, slot 1 of each rider not 1) before anything else of the pass; the
; animation step; the rider tile stream; on a phase-0 pass the third
; rider's loan of slot 2 given back; and while PodiumMusicCount ($135B)
; counts up to 3 the commands $08FF, $077F, $0102 queued and eight sends.
; The count stops at 8. There is no time limit. Returns (RTS) with m = 0,
; x = 1 (as the pad mapping leaves X), NMI on and the picture showing.
;
; League_LoadPodiumGraphics ($82:E02E; m = 1, x = 0 in, 16 bits out):
; resources $80, $92, $7F, $91 to VRAM $1000, $7000, $0000, $2000; $A3 and
; $A2 to colours 0 and $70; the palettes (profile AND $0F) + 6 of the three
; places ($77:074D-$074F, read as words) to colours $B0, $C0, $D0. A third
; place of $FF loads resource 21 like profile 15.
;
; League_SetPodiumPpuRegs ($82:E13D; 16 bits in, 8 bits out): OBSEL $83,
; VMAIN $80, BGMODE $01, BG1SC $20, BG2SC $73, BG12NBA $10, TM $13.
;
; League_StartPodiumMusic ($82:E0A9; 8 bits in, 16 bits out): the stream
; stopped, sound blocks $32, $34, $3A uploaded, the block list at $03:FAD5
; streamed, eight sends, $08FF queued, sixteen sends.
;
; The podium riders are race sprites 98 (first place, palette 3), 96
; (second, palette 4) and 97 (third, palette 5); sprite 99 stays off screen.
; The rider tile streamer serves two slots (frame words $0FE9, $0FEB), so
; the third rider borrows slot 2 on every fourth frame.
;
; League_InitPodiumSprites ($82:DFD8; m = 0, x = 0 in, 16 bits out): the
; three sprites' places, sprite 98's tile, sprite 97's attributes; the high
; table byte $1599 := $EA, or $EE (sprite 97 off screen) when the third
; place is $FF; the frame words $0FE9 := $0A45, PodiumSavedFrame ($12E9)
; := $0A45, $0FEB := $0A4D, PodiumTileWord ($12EB) := $0A55.
;
; League_AnimatePodium ($82:DF40; m = 0, x = 1 in, 16 bits out): the phase
; $0300 := ($0300 + 1) AND 3. Phase 0: the third rider's frame steps and
; goes into slot 2 ($0FEB saved in PodiumSavedFrame), the streamer's words
; $0C75-$0C7F saved in PodiumStreamSave ($1341-$134B) and the third rider's
; copy put in their place from PodiumThirdStream ($134D-$1357). Other
; phases: DP $00 := the phase; on phase 2 the first and second riders'
; frames step. A frame word steps from $0A45 to $0A5C and then back to
; $0A45.
;
; Every routine here has a bank-$82 row only: a yield inside one resumes in
; the interpreter, which hands back at the next row it meets.
; name, address, body, m/x, copies, kind

.family LeaguePodium "league podium: scene, frame loop, set-up and rider sprites"

.org $82DE13
        .a8
        .i16
.routine League_RunPodium_Long m1x0 one call
League_RunPodium_Long:
        jsr $DE17               ; League_RunPodium
PodiumLong_Return:
        rtl

.routine League_RunPodium m1x0 one call
League_RunPodium:
        sep #$20
        rep #$10
        .a8
        .i16
        ldx #$85A5
        stx $53                 ; NmiVector: $80:85A5, NmiHandler_Default
        lda #$80
        sta $55
        jsr $E02E               ; League_LoadPodiumGraphics
Podium_ClearRam:
        jsl $82D810             ; Race_ClearRam_Long
Podium_InitOam:
        jsr $D76D               ; Oam_InitBuffer
Podium_InitSprites:
        jsr $DFD8               ; League_InitPodiumSprites
Podium_SetPpu:
        jsr $E13D               ; League_SetPodiumPpuRegs
Podium_Music:
        jsr $E0A9               ; League_StartPodiumMusic
Podium_NmiOn:
        sep #$20
        rep #$10
        .a8
        .i16
        lda #$81
        sta $4200               ; NMITIMEN: NMI and the pad read on
Podium_Loop:
        jsl $82D4E5             ; WaitForNMI_Long
Podium_Pads:
        jsl $82AA6A             ; Input_MapJoypadsLong: X and Y come back 8 bits
Podium_Buttons:
        rep #$20
        .a16
        lda $0319               ; RiderControlBlock slots 2-9 of both riders
        ora $032D
        ora $031D
        ora $0321
        ora $0325
        ora $0329
        ora $0331
        ora $0335
        ora $031B
        ora $032F
        ora $031F
        ora $0323
        ora $0327
        ora $032B
        ora $0333
        ora $0337
        cmp #$0000
        beq Podium_Rider1Side
Podium_ButtonEnd:
        jmp $DF3F               ; a button: the scene ends
Podium_Rider1Side:
        lda $0315               ; rider 1, slot 1: 1 while neither Left nor Right
        cmp #$0001
        beq Podium_Rider2Side
Podium_Rider1End:
        jmp $DF3F
Podium_Rider2Side:
        lda $0317               ; rider 2, slot 1
        cmp #$0001
        beq Podium_Animate
Podium_Rider2End:
        jmp $DF3F
Podium_Animate:
        jsr $DF40               ; League_AnimatePodium (m = 0, x = 1)
Podium_Stream:
        jsl $83F0B7             ; Gfx_QueueRiderTileDmaL
Podium_TestPhase:
        rep #$20
        lda $0300               ; RaceLoopState: the phase
        bne Podium_MusicCount
Podium_GiveBack:
        lda $0C75               ; the third rider's streamer words into PodiumThirdStream
        sta $134D
        lda $0C77
        sta $134F
        lda $0C79
        sta $1351
        lda $0C7B
        sta $1353
        lda $0C7D
        sta $1355
        lda $0C7F
        sta $1357
        lda $1341               ; the regular copy back from PodiumStreamSave
        sta $0C75
        lda $1343
        sta $0C77
        lda $1345
        sta $0C79
        lda $1347
        sta $0C7B
        lda $1349
        sta $0C7D
        lda $134B
        sta $0C7F
        lda $12E9               ; PodiumSavedFrame: slot 2's own frame back
        sta $0FEB
Podium_MusicCount:
        rep #$30
        .i16
        lda $135B               ; PodiumMusicCount
        cmp #$0008
        beq Podium_Next
Podium_CountUp:
        inc a
        sta $135B
        cmp #$0004
        bpl Podium_Next
Podium_Cmd1:
        lda #$08FF
        jsl $828000             ; Snd_QueueCommand
Podium_Cmd2:
        lda #$077F
        jsl $828000
Podium_Cmd3:
        lda #$0102
        jsl $828000
Podium_Send1:
        jsl $828035             ; Snd_SendQueuedCommand, eight times
Podium_Send2:
        jsl $828035
Podium_Send3:
        jsl $828035
Podium_Send4:
        jsl $828035
Podium_Send5:
        jsl $828035
Podium_Send6:
        jsl $828035
Podium_Send7:
        jsl $828035
Podium_Send8:
        jsl $828035
Podium_Next:
        jmp $DE40               ; the next frame
Podium_Done:
        rts

.routine League_AnimatePodium m0x1 one call
League_AnimatePodium:
        .a16
        .i8
        rep #$30
        .i16
        lda $0300               ; RaceLoopState
        inc a
        and #$0003
        sta $0300
        bne Animate_NotLoan
Animate_Loan:
        lda $0FEB
        sta $12E9               ; PodiumSavedFrame: slot 2's frame, kept
        lda $12EB               ; PodiumTileWord: the third rider's frame
        inc a
        cmp #$0A5D
        bne Animate_LoanStore
Animate_LoanWrap:
        lda #$0A45
Animate_LoanStore:
        sta $12EB
        sta $0FEB               ; slot 2 carries the third rider this frame
        lda $0C75               ; the streamer's words into PodiumStreamSave
        sta $1341
        lda $0C77
        sta $1343
        lda $0C79
        sta $1345
        lda $0C7B
        sta $1347
        lda $0C7D
        sta $1349
        lda $0C7F
        sta $134B
        lda $134D               ; the third rider's copy from PodiumThirdStream
        sta $0C75
        lda $134F
        sta $0C77
        lda $1351
        sta $0C79
        lda $1353
        sta $0C7B
        lda $1355
        sta $0C7D
        lda $1357
        sta $0C7F
        bra Animate_Done
Animate_NotLoan:
        sta $00                 ; DpScratch: the phase
        lda $00
        cmp #$0002
        bne Animate_Done
Animate_Step:
        lda $0FE9               ; first place
        inc a
        cmp #$0A5D
        bne Animate_Store1
Animate_Wrap1:
        lda #$0A45
Animate_Store1:
        sta $0FE9
        lda $0FEB               ; second place
        inc a
        cmp #$0A5D
        bne Animate_Store2
Animate_Wrap2:
        lda #$0A45
Animate_Store2:
        sta $0FEB
Animate_Done:
        rts

.routine League_InitPodiumSprites m0x0 one call
League_InitPodiumSprites:
        sep #$20
        .a8
        lda #$34
        sta $1501               ; sprite 96 (second place): X, Y
        lda #$7B
        sta $1502
        lda #$8D
        sta $1505               ; sprite 97 (third place): X, Y
        lda #$80
        sta $1506
        lda #$5F
        sta $1509               ; sprite 98 (first place): X, Y, tile
        lda #$72
        sta $150A
        lda #$08
        sta $150B
        lda #$2A
        sta $1508               ; sprite 97: priority 2, palette 5
        lda $77074F             ; SaveLeagueRaceInfo: the third place
        cmp #$FF
        bne Sprites_ThirdShown
Sprites_ThirdHidden:
        lda #$EE                ; sprites 96-99 large; 97 and 99 off screen
        sta $1599
        bra Sprites_Frames
Sprites_ThirdShown:
        lda #$EA                ; sprites 96-99 large; 99 off screen
        sta $1599
Sprites_Frames:
        rep #$20
        .a16
        lda #$0A45
        sta $0FE9               ; first place
        sta $12E9               ; PodiumSavedFrame
        lda #$0A4D
        sta $0FEB               ; second place
        lda #$0A55
        sta $12EB               ; PodiumTileWord: third place
        rts

.routine League_LoadPodiumGraphics m1x0 one call
League_LoadPodiumGraphics:
        .a8
        rep #$30
        .a16
        lda #$0080
        ldx #$1000
        jsl $82B1D8             ; Res_LoadToVram: BG2 characters
Graphics_Bg2Map:
        ldx #$7000
        lda #$0092
        jsl $82B1D8             ; BG2 tilemap
Graphics_Bg1Chars:
        ldx #$0000
        lda #$007F
        jsl $82B1D8             ; BG1 characters
Graphics_Bg1Map:
        ldx #$2000
        lda #$0091
        jsl $82B1D8             ; BG1 tilemap
Graphics_BgColors:
        ldx #$0000
        lda #$00A3
        jsl $82B180             ; Res_LoadToCgram: background palettes
Graphics_Bg7Colors:
        ldx #$0070
        lda #$00A2
        jsl $82B180             ; background palette 7
Graphics_First:
        lda $77074D             ; first place's profile
        and #$000F
        ldx #$00B0
        clc
        adc #$0006
        jsl $82B180             ; sprite palette 3
Graphics_Second:
        rep #$30
        lda $77074E             ; second place's profile
        and #$000F
        ldx #$00C0
        clc
        adc #$0006
        jsl $82B180             ; sprite palette 4
Graphics_Third:
        rep #$30
        lda $77074F             ; third place's profile ($FF: resource 21)
        and #$000F
        ldx #$00D0
        clc
        adc #$0006
        jsl $82B180             ; sprite palette 5
Graphics_Done:
        rep #$30
        rts

.routine League_StartPodiumMusic m1x1 one call
League_StartPodiumMusic:
        .a8
        .i8
        rep #$30
        .a16
        .i16
        jsl $828294             ; Snd_StopStreamLong
Music_Block32:
        rep #$20
        rep #$10
        ldx #$0032
        jsl $82807E             ; Snd_UploadBlockLong
Music_Block34:
        rep #$10
        ldx #$0034
        jsl $82807E
Music_Block3A:
        rep #$10
        ldx #$003A
        jsl $82807E
Music_List:
        ldx #$FAD5              ; the block list at $03:FAD5
        jsl $8282A5             ; Snd_UploadBlockListLong
Music_Send1:
        jsl $828035             ; Snd_SendQueuedCommand, eight times
Music_Send2:
        jsl $828035
Music_Send3:
        jsl $828035
Music_Send4:
        jsl $828035
Music_Send5:
        jsl $828035
Music_Send6:
        jsl $828035
Music_Send7:
        jsl $828035
Music_Send8:
        jsl $828035
Music_Start:
        lda #$08FF
        jsl $828000             ; Snd_QueueCommand
Music_Flush:
        rep #$30
        jsl $828035             ; sixteen sends
Music_Flush2:
        jsl $828035
Music_Flush3:
        jsl $828035
Music_Flush4:
        jsl $828035
Music_Flush5:
        jsl $828035
Music_Flush6:
        jsl $828035
Music_Flush7:
        jsl $828035
Music_Flush8:
        jsl $828035
Music_Flush9:
        jsl $828035
Music_Flush10:
        jsl $828035
Music_Flush11:
        jsl $828035
Music_Flush12:
        jsl $828035
Music_Flush13:
        jsl $828035
Music_Flush14:
        jsl $828035
Music_Flush15:
        jsl $828035
Music_Flush16:
        jsl $828035
Music_Done:
        rts

.routine League_SetPodiumPpuRegs m0x0 one call
League_SetPodiumPpuRegs:
        sep #$20
        sep #$10
        .a8
        .i8
        lda #$83
        sta $2101               ; OBSEL: 16 x 16 and 32 x 32, characters at $6000
        lda #$80
        sta $2115               ; VMAIN
        lda #$01
        sta $2105               ; BGMODE: mode 1
        lda #$20
        sta $2107               ; BG1SC: $2000, 32 x 32
        lda #$73
        sta $2108               ; BG2SC: $7000, 64 x 64
        lda #$10
        sta $210B               ; BG12NBA: BG1 at $0000, BG2 at $1000
        lda #$13
        sta $212C               ; TM: BG1, BG2, sprites
        rts
.end
