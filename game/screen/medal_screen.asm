; The medal award screen: Award_ShowMedal, the screen a one-player race
; ends on when the profile's medal byte for the tour has just gone up.
;
; Entered by JSL from the league's race result (bank $83, m = 1, x = 0,
; D = 0, DB a bank that shows low work RAM and the I/O registers). It fades
; out, builds a mode-2 screen on Cutscene_InitScreenB's set-up (palettes
; from the medal byte and player 1's profile, two backgrounds, sprite
; tiles), fades in and then runs passes with the NMI off, each ending on a
; vertical-blank wait: the figure steps through the frames of MedalFigureFrames
; (SaveCutsceneFrame 1-57, then 44-57 round again), the medal (sprite 0)
; waits, drops 4 lines a pass, takes its pictures from MedalSpriteTiles,
; at step 38 gets new tiles (two 4 KB DMA blocks) and then rides the
; heights of MedalHeights with sprite 1, Snd_Play01 at steps 38 and 48.
; After any pass a held button ends it: fade out, Menu_InitScreenFull,
; fade in, RTL with m = 1.
; name, address, body, m/x, copies, kind

.family ScreenMedalScreen "medal award screen"
.seam $80B6BA                   ; Input_IsAnyButtonHeldL: tests stand in for it
.seam $839EB4                   ; Index_TierMedal_FastRom: tests stand in for it

.org $83AEF6
        .a8
        .i16
.routine Award_ShowMedal m1x0 one call
Award_ShowMedal:
        sep #$20
        jsr $A4E9               ; Ppu_FadeOut
Medal_AfterFadeOut:
        jsr $A614               ; Cutscene_InitScreenB
Medal_Registers:
        lda #$02
        sta $2105               ; BGMODE 2
        lda #$13
        sta $212C               ; TM: BG1, BG2, sprites
        stz $210E               ; BG1VOFS
        stz $210E
        stz $2110               ; BG2VOFS
        stz $2110
Medal_Palettes:
        jsl $839EB4             ; Index_TierMedal
Medal_MedalPalette:
        lda $77069C,x           ; SaveTourMedals: the medal byte
        clc
        adc #$1F
        ldx #$0080
        jsl $82B180             ; Res_LoadToCgram
Medal_PlayerPalette:
        lda $770748             ; SaveP1Profile
        clc
        adc #$06
        ldx #$0090
        jsl $82B180
Medal_Bg1:
        ldx #$0000
        stx $47                 ; ResTileAttr
        lda #$53
        ldx #$0000
        jsl $82B1AB             ; Res_LoadToVramAddHigh
Medal_Bg1Again:
        lda #$53
        ldx #$0000
        jsl $82B1D8             ; Res_LoadToVram
Medal_Bg1Tiles:
        lda #$54
        ldx #$3000
        jsl $82B1D8
Medal_Bg2:
        sep #$20
        lda #$A3
        sta $2101               ; OBSEL
        ldx #$0024
        stx $47
        lda #$66
        ldx #$1000
        jsl $82B1AB
Medal_Bg2Tiles:
        lda #$65
        ldx #$2000
        jsl $82B1D8
Medal_Bg2Palette:
        lda #$3B
        ldx #$0010
        jsl $82B180
Medal_MedalPalettes2:
        jsl $839EB4             ; Index_TierMedal again
Medal_BgPalette:
        lda $77069C,x
        clc
        adc #$54
        ldx #$0000
        jsl $82B180
Medal_SpriteTiles:
        lda #$5C
        ldx #$6000
        jsl $82B1D8
Medal_Sprites:
        sep #$20
        ldx #$0000
        ldy #$0007
Medal_SpriteLoop:
        lda $83B120,x
        sta $0A00,x
        inx
        dey
        bpl Medal_SpriteLoop
Medal_HighTable:
        lda #$58
        sta $0C00
        lda #$55
        sta $0C1D
        sta $0C1F
        jsl $80D1D7             ; Input_ReadPadsL
Medal_FirstFrame:
        ldx #$0CF0
        stx $87                 ; AnimBufferBase
        ldx #$1340
        stx $36
        jsl $838E3A             ; Anim_DecodeFrame
Medal_FirstUpload:
        ldx #$7000
        stx $0A
        jsl $80F7FE             ; Dma_UploadTilemapRowsLong
Medal_Counters:
        rep #$20
        .a16
        lda #$0000
        sta $7710C9             ; SaveCutsceneFrame
        lda #$FFFB
        sta $7710CB             ; SaveMedalStep: -5
        sep #$20
        .a8
        jsr $A4D2               ; Ppu_FadeIn
Medal_AfterFadeIn:
        bra Medal_Pass
Medal_Wrap:
        .a16
        lda #$0026
        sta $7710CB
        lda #$002B
        sta $7710C9
Medal_LastWait:
        sep #$20
        .a8
        jsr $A923               ; Ppu_WaitVBlank
Medal_Test:
        jsl $80B6BA             ; Input_IsAnyButtonHeldL
Medal_AfterTest:
        beq Medal_Pass
Medal_Held:
        jmp Medal_Exit
Medal_Pass:
        jsr $A923               ; Ppu_WaitVBlank
Medal_Step:
        rep #$20
        .a16
        lda $7710C9
        inc a
        cmp #$003A
        beq Medal_Wrap
Medal_Decode:
        sta $7710C9
        and #$00FF
        asl a
        tax
        lda $83B142,x           ; the figure's frame number
        tax
        lda #$0CF0
        sta $87
        jsl $838E3A
Medal_Cue:
        rep #$20                ; the decoder leaves m = 1
        lda $7710CB
        cmp #$0026
        beq Medal_Play
Medal_Cue48:
        cmp #$0030
        bne Medal_Medal
Medal_Play:
        jsr $A286               ; Snd_Play01
Medal_Medal:
        lda $7710CB
        inc a
        sta $7710CB
        bmi Medal_Upload
Medal_Shown:
        tax
        cmp #$001A
        bcs Medal_Tile
Medal_Fall:
        sep #$20
        .a8
        lda $0A01
        clc
        adc #$04
        sta $0A01
Medal_Tile:
        sep #$20
        lda $83B1B6,x
        sta $0A02
Medal_Upload:
        jsr $A923               ; Ppu_WaitVBlank
Medal_Rows:
        ldx #$7000
        stx $0A
        jsl $80F7FE
Medal_Pads:
        jsl $80D1D7
Medal_Heights:
        rep #$20
        .a16
        lda $7710CB
        bmi Medal_ToLastWait
Medal_Positive:
        cmp #$0026
        bcc Medal_ToLastWait
Medal_From38:
        beq Medal_TileUpload
Medal_Height:
        sep #$21
        .a8
        sbc #$26
        tax
        lda #$71
        sec
        sbc $83B129,x
        sta $0A01
        sta $0A05
Medal_ToLastWait:
        jmp Medal_LastWait
Medal_TileUpload:
        .a16
        pha
        sep #$20
        .a8
        jsr $A923
Medal_FirstBlock:
        ldx #$6000
        stx $2116               ; VMADD
        lda #$01
        sta $4370               ; DMAP7: two registers
        lda #$18
        sta $4371               ; BBAD7: VMDATA
        ldx #$85D8
        stx $4372               ; A1T7
        lda #$09
        sta $4374               ; A1B7
        ldx #$1000
        stx $4375               ; DAS7: 4 KB
        lda #$80
        sta $420B               ; MDMAEN: channel 7
        jsr $A923
Medal_SecondBlock:
        sep #$20
        ldx #$6800
        stx $2116
        lda #$01
        sta $4370
        lda #$18
        sta $4371
        ldx #$95D8
        stx $4372
        lda #$09
        sta $4374
        ldx #$1000
        stx $4375
        lda #$80
        sta $420B
        ldx #$7000
        stx $0A
        jsl $80F7FE
Medal_OamTile:
        ldx #$0001
        stx $2102               ; OAMADD: sprite 0's second word
        lda #$10
        xba
        lda #$84
        sta $0A02
        sta $2104               ; OAMDATA: tile
        xba
        sta $2104               ; attributes
        jsr $A923
Medal_AfterOamTile:
        rep #$20
        .a16
        pla
        jmp Medal_Height
Medal_Exit:
        .a8
        sep #$20
        jsr $A4E9               ; Ppu_FadeOut
Medal_ExitRebuild:
        jsr $A721               ; Menu_InitScreenFull
Medal_ExitFadeIn:
        jsr $A4D2               ; Ppu_FadeIn
Medal_Done:
        rtl
