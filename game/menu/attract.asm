; The title and attract sequence (attract.h): $00:93FB Attract_Main, one of
; the main loop's mode routines. Entered with x = 0 (m either: its first
; instruction sets it). It never returns: it drops its return address and
; goes on in the main loop at $8878. Every label starts a block of the body
; (attract.cpp).

.org $0093FB
        .a16
        .i16
Attract_Main:
        sep #$20
        .a8
        jsr $9885               ; Video_FadeOut
Attract_Main_9400:
        lda #$80
        sta $2100               ; INIDISP: forced blank
        jsr $D1FD               ; Menu_InitScreen
Attract_Main_9408:
        lda #$02
        sta $210B               ; BG12NBA: BG1 characters at $2000, BG2 at $0000
        ldx #$0000
        lda #$1B                ; the title palette from colour 0
        jsl $82B180             ; Res_LoadToCgram
Title_Map:
        ldx #$0000
        lda #$4E                ; the title map, BG1's map at VRAM $0000
        jsl $82B1D8             ; Res_LoadToVram
Attract_Main_941F:
        ldx #$2000
        lda #$48                ; the title characters
        jsl $82B1D8
Attract_Main_9428:
        lda #$01
        sta $212C               ; TM: BG1 alone
        stz $212D               ; TS: nothing
        rep #$30
        .a16
        lda #$0010
        sta $0181               ; SoundSetupWordA
        lda #$8000
        sta $0183               ; SoundSetupWordB
        rep #$10
        ldx #$0032
        jsl $82807E             ; Snd_UploadBlockLong
Attract_Main_9447:
        rep #$10
        ldx #$0034
        jsl $82807E
Attract_Main_9450:
        rep #$10
        ldx #$0038
        jsl $82807E
Attract_Main_9459:
        ldx #$FB15
        jsl $8282A5             ; Snd_UploadBlockListLong
Attract_Main_9460:
        lda #$0102
        jsl $828000             ; Snd_QueueCommand
Title_Cmd2:
        lda #$08FF
        jsl $828000
Title_Cmd3:
        lda #$077F
        jsl $828000
Title_Wipe:
        sep #$20
        .a8
        jsr $E2BD               ; Screen_OpenWipe
Attract_Main_947A:
        ldy #$00F0              ; 241 passes, Y = 240 down to 0
        nop
Title_Wait:
        jsr $FAC9               ; WaitVBlank
Attract_Main_9481:
        jsr $D1DB               ; Input_ReadPads
Title_Pads:
        jsr $B6BE               ; Input_IsAnyButtonHeld
Title_Test:
        bne Title_Button
Title_Count:
        dey
        bpl Title_Wait
Title_Demo:
        lda #$03
        sta $017D               ; MenuP1Profile
        lda #$01
        sta $017F               ; MenuP2Profile
        lda #$05
        sta $7710AD             ; SaveGameMode: the demo
Title_NextTrack:
        lda $7710C8             ; SaveDemoTrack
        inc a
        cmp #$28
        bcc Title_Track
Title_Wrap:
        lda #$00
Title_Track:
        sta $7710C8
        sta $CE                 ; CurTrack
        jsl $839983             ; Track_SetCurrentLong
Title_Kind:
        lda $77074B             ; SaveRaceKind: a stunt track is passed over
        cmp #$02
        beq Title_NextTrack
Title_FadeDemo:
        jsr $9885               ; Video_FadeOut
Attract_Main_94BC:
        lda $770742             ; SaveFlags, low byte, kept for the race
        pha
        lda #$0A
        sta $770742
        jsr $99A4               ; Race_Start
Title_RaceDone:
        pla
        sta $770742
        bra Title_Tail
Title_Button:
        jsr $9885               ; Video_FadeOut
Title_MenuVideo:
        jsr $A08B               ; Menu_InitVideo
Title_MenuScreen:
        jsr $D1FD               ; Menu_InitScreen
Title_Tail:
        lda #$81
        sta $4200               ; NMITIMEN: NMI and the pads' auto-read on
        stz $A7                 ; MenuSlidFlag
        stz $A6                 ; MenuDoneFlag
        jsl $8389BA             ; Ppu_ResetBgScroll
Title_Leave:
        plx                     ; the caller's return address, dropped
        jmp $8878               ; the main menu again
