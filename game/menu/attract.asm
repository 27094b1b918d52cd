; The title and attract sequence: Attract_Main, the main loop's mode routine
; at $00:93FB (mode table $88B2), entered by the loop's indirect call with
; m = 0, x = 0 and the return address $88AD on the stack.
;
; It fades the main menu out, builds the title on the menu screen
; (Menu_InitScreen, BG1 characters at $2000, palette $1B, map $4E, tiles
; $48, BG1 alone), uploads the title's sound (blocks $32, $34, $38, list
; $03:FB15, commands $0102, $08FF, $077F), opens the wipe and waits up to
; 241 frames (Y = 240 down to 0) for a button on an enabled pad. A button:
; fade out, Menu_InitVideo, Menu_InitScreen. No button: the demo race with
; profiles 3 and 1, game mode 5, the next track after SaveDemoTrack (0 from
; 40 on, stunt tracks passed over as Track_SetCurrentLong marks them) and
; SaveFlags' low byte $0A for the race, restored afterwards. Both end with
; NMITIMEN $81, MenuSlidFlag and MenuDoneFlag cleared and the menu scroll
; state reset; then the return address is dropped and the main loop goes on
; at $8878 (main menu drawn and faded in) with the stack as it was before
; the dispatch. That jump runs on through the dispatch table: $8878 is
; inside the boot family's body, which takes over at its next row.
;
; Return rows: after each call named in the table below, for a call that
; yields; resumed at $9481 the wait keeps its count, at $947A it starts
; again at 240.
; name, address, body, m/x, copies, kind

.family MenuAttract "title and attract sequence"
.seam $009885                   ; Video_FadeOut: tests stand in for it
.seam $00A08B                   ; Menu_InitVideo: tests stand in for it
.seam $00B6BE                   ; Input_IsAnyButtonHeld: tests stand in for it
.seam $00D1DB                   ; Input_ReadPads: tests stand in for it
.seam $00D1FD                   ; Menu_InitScreen: tests stand in for it
.seam $00E2BD                   ; Screen_OpenWipe: tests stand in for it
.seam $00FAC9                   ; WaitVBlank: tests stand in for it
.seam $828000                   ; Snd_QueueCommand: tests stand in for it
.seam $82807E                   ; Snd_UploadBlockLong: tests stand in for it
.seam $8282A5                   ; Snd_UploadBlockListLong: tests stand in for it
.seam $82B180                   ; Res_LoadToCgram: tests stand in for it
.seam $82B1D8                   ; Res_LoadToVram: tests stand in for it
.seam $8389BA                   ; Ppu_ResetBgScroll_FastRom: tests stand in for it
.seam $839983                   ; Track_SetCurrentLong: tests stand in for it

.org $0093FB
        .a16
        .i16
.routine Attract_Main m0x0 one call
Attract_Main:
        sep #$20
        .a8
        jsr $9885               ; Video_FadeOut
.entry Attract_Main_9400 m1x0           ; after the fade
Attract_Main_9400:
        lda #$80
        sta $2100               ; INIDISP: forced blank
        jsr $D1FD               ; Menu_InitScreen
.entry Attract_Main_9408 m1x0           ; after the menu screen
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
.entry Attract_Main_941F m1x0           ; after the map
Attract_Main_941F:
        ldx #$2000
        lda #$48                ; the title characters
        jsl $82B1D8
.entry Attract_Main_9428 m1x0           ; after the tiles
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
.entry Attract_Main_9447                ; after block $32
Attract_Main_9447:
        rep #$10
        ldx #$0034
        jsl $82807E
.entry Attract_Main_9450                ; after block $34
Attract_Main_9450:
        rep #$10
        ldx #$0038
        jsl $82807E
.entry Attract_Main_9459                ; after block $38
Attract_Main_9459:
        ldx #$FB15
        jsl $8282A5             ; Snd_UploadBlockListLong
.entry Attract_Main_9460                ; after the list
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
.entry Attract_Main_947A m1x0           ; after the wipe: the wait
Attract_Main_947A:
        ldy #$00F0              ; 241 passes, Y = 240 down to 0
        nop
Title_Wait:
        jsr $FAC9               ; WaitVBlank
.entry Attract_Main_9481 m1x0           ; a pass, after its wait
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
.entry Attract_Main_94BC m1x0           ; before the demo race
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
