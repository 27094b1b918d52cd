; The award and cutscene screen set-up: three straight-line routines of bank
; $83 that switch between the menu screen and the screens after a league
; race.
;
; Cutscene_InitScreenA (sound blocks $33, $37, $3C, list $03:FC15) and
; Cutscene_InitScreenB (blocks $32, $34, $3A, list $03:FAD5) are the same
; code: $003E/$8000 to SoundSetupWordA/B, the cutscene's sound data and
; commands $08FF, $074F, $0102 sent at once, SaveFlags bit 7 off and bit 8
; on, one frame wait, NMI off (NMITIMEN $01), VRAM $7000-$77FF zeroed by
; DMA channel 7 (fixed source $00:0000), TilemapBuffer blank, the menu's
; scroll state and both horizontal scrolls reset, TM $13 without colour
; maths, every sprite hidden (X -255, Y 1), then palette $22 from colour $90
; and MenuP1Profile + 6 from colour 0 (the loader leaves X at 0).
;
; Menu_InitScreenFull rebuilds the menu screen in forced blank, NMI off
; until its last store (NMITIMEN $81, I set, A = $81): the menu's sound data
; and commands $0102, $08FF, $077F (queued only), the menu registers by
; 16-bit stores (each also writes the next register's $00), five palettes,
; seven graphics resources, an empty front map, the menu's fixed sprites and
; cursor (tables $83:9B31, $83:A917 and $83:A90F), the panel snapped open.
;
; All three: JSR from bank $83 code, m = 1, x = 0, D = 0, DB a bank that
; shows low work RAM and the I/O registers.
; name, address, body, m/x, copies, kind

.family ScreenCutsceneSetup "award and cutscene screen set-up"

.org $83A507
        .a8
        .i16
.routine Cutscene_InitScreenA m1x0 one call
Cutscene_InitScreenA:
        rep #$30
        .a16
        lda #$003E
        sta $0181               ; SoundSetupWordA
        lda #$8000
        sta $0183               ; SoundSetupWordB
        rep #$10
        ldx #$0033
        jsl $82807E             ; Snd_UploadBlockLong
CutA_Block2:
        rep #$10
        ldx #$0037
        jsl $82807E
CutA_Block3:
        rep #$10
        ldx #$003C
        jsl $82807E
CutA_List:
        rep #$10
        ldx #$FC15
        jsl $8282A5             ; Snd_UploadBlockListLong
CutA_Cmd1:
        lda #$08FF
        jsl $828000             ; Snd_QueueCommand
CutA_Cmd2:
        lda #$074F
        jsl $828000
CutA_Cmd3:
        lda #$0102
        jsl $828000
CutA_Send1:
        jsl $828035             ; Snd_SendQueuedCommand, five times
CutA_Send2:
        jsl $828035
CutA_Send3:
        jsl $828035
CutA_Send4:
        jsl $828035
CutA_Send5:
        jsl $828035
CutA_Flags:
        lda $770742             ; SaveFlags: bit 7 off, then bit 8 on
        and #$FF7F
        sta $770742
        lda $770742
        ora #$0100
        sta $770742
        sep #$20
        .a8
        jsr $A923               ; Ppu_WaitVBlank
CutA_Clear:
        lda #$01
        sta $4200               ; NMITIMEN: pads only
        ldx #$7000
        stx $2116               ; VMADD
        ldx #$0000
        stx $00                 ; the fill byte
        stz $4374               ; A1B7
        stx $4372               ; A1T7
        ldx #$1000
        stx $4375               ; DAS7: 4096 bytes
        lda #$18
        sta $4371               ; BBAD7: VMDATAL
        lda #$09
        sta $4370               ; DMAP7: fixed source, two registers
        lda #$80
        sta $420B               ; MDMAEN: channel 7
        lda #$04
        jsl $838B51             ; Vram_ClearRegions: TilemapBuffer
CutA_Scroll:
        ldx #$0000
        stx $92
        stx $90                 ; PanelScrollX
        stz $7C
        stz $7E
        ldx #$1000
        stx $AA                 ; BgFrontVramAddr
        ldx #$1400
        stx $A8                 ; BgBackVramAddr
        stz $210D               ; BG1HOFS
        stz $210D
        stz $210F               ; BG2HOFS
        stz $210F
        lda #$13
        sta $212C               ; TM: BG1, BG2, sprites
        stz $2130               ; CGWSEL
        stz $2131               ; CGADSUB
        ldx #$0000
        ldy #$007F
        lda #$01
CutA_Hide:
        sta $0A00,x             ; every sprite: X 1, Y 1, tile 0, attributes 0
        sta $0A01,x
        stz $0A02,x
        stz $0A03,x
        inx
        inx
        inx
        inx
        dey
        bpl CutA_Hide
CutA_HighTable:
        lda #$55                ; X bit 8 set, small: all off screen
        ldy #$001F
CutA_HighLoop:
        sta $0C00,y
        dey
        bpl CutA_HighLoop
CutA_Palettes:
        ldx #$0090
        lda #$22
        jsl $82B180             ; Res_LoadToCgram
CutA_Profile:
        lda $017D               ; MenuP1Profile: its palette, from colour 0
        clc
        adc #$06
        jsl $82B180
CutA_Done:
        rts

.org $83A614
        .a8
        .i16
.routine Cutscene_InitScreenB m1x0 one call
Cutscene_InitScreenB:
        rep #$30
        .a16
        lda #$003E
        sta $0181               ; SoundSetupWordA
        lda #$8000
        sta $0183               ; SoundSetupWordB
        rep #$10
        ldx #$0032
        jsl $82807E             ; Snd_UploadBlockLong
CutB_Block2:
        rep #$10
        ldx #$0034
        jsl $82807E
CutB_Block3:
        rep #$10
        ldx #$003A
        jsl $82807E
CutB_List:
        rep #$10
        ldx #$FAD5
        jsl $8282A5             ; Snd_UploadBlockListLong
CutB_Cmd1:
        lda #$08FF
        jsl $828000             ; Snd_QueueCommand
CutB_Cmd2:
        lda #$074F
        jsl $828000
CutB_Cmd3:
        lda #$0102
        jsl $828000
CutB_Send1:
        jsl $828035             ; Snd_SendQueuedCommand, five times
CutB_Send2:
        jsl $828035
CutB_Send3:
        jsl $828035
CutB_Send4:
        jsl $828035
CutB_Send5:
        jsl $828035
CutB_Flags:
        lda $770742             ; SaveFlags: bit 7 off, then bit 8 on
        and #$FF7F
        sta $770742
        lda $770742
        ora #$0100
        sta $770742
        sep #$20
        .a8
        jsr $A923               ; Ppu_WaitVBlank
CutB_Clear:
        lda #$01
        sta $4200               ; NMITIMEN: pads only
        ldx #$7000
        stx $2116               ; VMADD
        ldx #$0000
        stx $00                 ; the fill byte
        stz $4374               ; A1B7
        stx $4372               ; A1T7
        ldx #$1000
        stx $4375               ; DAS7: 4096 bytes
        lda #$18
        sta $4371               ; BBAD7: VMDATAL
        lda #$09
        sta $4370               ; DMAP7: fixed source, two registers
        lda #$80
        sta $420B               ; MDMAEN: channel 7
        lda #$04
        jsl $838B51             ; Vram_ClearRegions: TilemapBuffer
CutB_Scroll:
        ldx #$0000
        stx $92
        stx $90                 ; PanelScrollX
        stz $7C
        stz $7E
        ldx #$1000
        stx $AA                 ; BgFrontVramAddr
        ldx #$1400
        stx $A8                 ; BgBackVramAddr
        stz $210D               ; BG1HOFS
        stz $210D
        stz $210F               ; BG2HOFS
        stz $210F
        lda #$13
        sta $212C               ; TM: BG1, BG2, sprites
        stz $2130               ; CGWSEL
        stz $2131               ; CGADSUB
        ldx #$0000
        ldy #$007F
        lda #$01
CutB_Hide:
        sta $0A00,x             ; every sprite: X 1, Y 1, tile 0, attributes 0
        sta $0A01,x
        stz $0A02,x
        stz $0A03,x
        inx
        inx
        inx
        inx
        dey
        bpl CutB_Hide
CutB_HighTable:
        lda #$55                ; X bit 8 set, small: all off screen
        ldy #$001F
CutB_HighLoop:
        sta $0C00,y
        dey
        bpl CutB_HighLoop
CutB_Palettes:
        ldx #$0090
        lda #$22
        jsl $82B180             ; Res_LoadToCgram
CutB_Profile:
        lda $017D               ; MenuP1Profile: its palette, from colour 0
        clc
        adc #$06
        jsl $82B180
CutB_Done:
        rts

.org $83A721
        .a8
        .i16
.routine Menu_InitScreenFull m1x0 one call
Menu_InitScreenFull:
        sei
        lda #$80
        sta $2100               ; INIDISP: forced blank
        stz $4200               ; NMITIMEN: off
        rep #$30
        .a16
        lda #$003E
        sta $0181               ; SoundSetupWordA
        lda #$8000
        sta $0183               ; SoundSetupWordB
        rep #$10
        ldx #$0032
        jsl $82807E             ; Snd_UploadBlockLong
Full_Block2:
        rep #$10
        ldx #$0035
        jsl $82807E
Full_Block3:
        rep #$10
        ldx #$0039
        jsl $82807E
Full_List:
        rep #$10
        ldx #$FBD5
        jsl $8282A5             ; Snd_UploadBlockListLong
Full_Cmd1:
        lda #$0102
        jsl $828000             ; Snd_QueueCommand
Full_Cmd2:
        lda #$08FF
        jsl $828000
Full_Cmd3:
        lda #$077F
        jsl $828000
Full_Registers:
        lda #$0002
        sta $2107               ; BG1SC, BG2SC
        lda #$0013
        sta $2108               ; BG2SC, BG3SC
        lda #$0023
        sta $210B               ; BG12NBA, BG34NBA
        lda #$0013
        sta $212C               ; TM, TS
        lda #$0080
        sta $2115               ; VMAIN, VMADDL
        lda #$0003
        sta $2105               ; BGMODE, MOSAIC
        lda #$0063
        sta $2101               ; OBSEL, OAMADDL
        lda #$0010
        sta $212D               ; TS, TMW
        lda #$0002
        sta $2130               ; CGWSEL, CGADSUB
        lda #$007F
        sta $2131               ; CGADSUB, COLDATA
        lda #$0000
        sta $2123               ; W12SEL, W34SEL
        lda #$0000
        sta $2124               ; W34SEL, WOBJSEL
        lda #$0000
        sta $2125               ; WOBJSEL, WH0
        ldx #$0070
        lda #$0001
        jsl $82B180             ; Res_LoadToCgram
Full_PlayerColour:
        jsr $91FB               ; Pal_LoadPlayerColor
Full_Palette1C:
        ldx #$00D0
        lda #$001C
        jsl $82B180
Full_Palette23:
        ldx #$0000
        lda #$0023
        jsl $82B180
Full_Palette24:
        ldx #$0040
        lda #$0024
        jsl $82B180
Full_Gfx59:
        ldx #$6000
        lda #$0059
        jsl $82B1D8             ; Res_LoadToVram
Full_Gfx58:
        ldx #$7000
        lda #$0058
        jsl $82B1D8
Full_Gfx5B:
        ldx #$7D00
        lda #$005B
        jsl $82B1D8
Full_Gfx4D:
        ldx #$0000
        lda #$004D
        jsl $82B1D8
Full_Gfx46:
        ldx #$2000
        lda #$0046
        jsl $82B1D8
Full_Gfx45:
        ldx #$3D80
        lda #$0045
        jsl $82B1D8
Full_Gfx44:
        ldx #$31A0
        lda #$0044
        jsl $82B1D8
Full_Tilemap:
        sep #$20
        .a8
        lda #$04
        jsl $838B51             ; Vram_ClearRegions: TilemapBuffer
Full_Upload:
        rep #$20
        .a16
        lda $AA                 ; BgFrontVramAddr
        sta $5A                 ; TilemapVramAddr
        sep #$20
        .a8
        jsl $8093A1             ; Vram_UploadTilemapLong
Full_Sprites:
        ldx #$0000
        ldy #$007F
        lda #$01
Full_Hide:
        sta $0A00,x             ; every sprite: X 1, Y 1, tile 0, attributes 0
        sta $0A01,x
        stz $0A02,x
        stz $0A03,x
        inx
        inx
        inx
        inx
        dey
        bpl Full_Hide
Full_HighTable:
        lda #$55                ; X bit 8 set, small: all off screen
        ldy #$001F
Full_HighLoop:
        sta $0C00,y
        dey
        bpl Full_HighLoop
Full_Cursor:
        lda #$D0                ; the cursor pair, sprites 119 and 127
        sta $0BDC
        sta $0BFC
        lda #$5E
        sta $0BDD
        sta $0BFD
        lda #$3E
        sta $0BDF
        lda #$0A
        sta $0BFF
        jsl $8399F6             ; Oam_InitCursorSpritesLong
Full_Animated:
        ldx #$0000              ; sprites 104-111, start tiles and attributes
        ldy #$0007
Full_AnimatedLoop:
        lda #$EF
        sta $0BA1,x
        phx
        tyx
        lda $839B31,x           ; the animation tile table
        plx
        sta $0BA2,x
        phx
        tyx
        lda $83A917,x           ; their attributes
        plx
        sta $0BA3,x
        inx
        inx
        inx
        inx
        dey
        bpl Full_AnimatedLoop
Full_AnimatedHigh:
        stz $0C1A
        stz $0C1B
        ldx #$0007
Full_CounterLoop:
        lda $83A90F,x
        sta $0187,x             ; MenuSpriteAnim
        dex
        bpl Full_CounterLoop
Full_Group:
        lda #$01
        sta $8B                 ; MenuSpriteFastTimer
        lda #$12                ; sprites 100-103: X and tiles
        sta $0B90
        sta $0B94
        lda #$22
        sta $0B98
        sta $0B9C
        lda #$0E
        sta $0B92
        lda #$2C
        sta $0B96
        lda #$2E
        sta $0B9A
        sta $0B9E
        lda #$D5                ; the cursor pair large
        sta $0C1D
        sta $0C1F
        jsl $809314             ; Oam_UploadLong
Full_PanelOpen:
        jsl $80F525             ; Menu_SnapPanelOpenLong
Full_Enable:
        lda #$81
        sta $4200               ; NMITIMEN: NMI and the pads' auto-read on
.filler 18 "the bytes before the return are not described"
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        rts
