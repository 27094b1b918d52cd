; The tier-0 award cutscene: a fixed-length, non-interactive screen that
; the league's race result plays through its handler Award_Tier0Cutscene
; ($83:890F, and the bank-$03 copy; JSL Cutscene0_Main, RTS).
;
; Cutscene0_Main (JSL, RTL): fade out, Cutscene_InitScreenA, VRAM
; $7800-$7FFF zeroed, a mode-2 screen from resources, sprites 0-7 from
; Cutscene0Sprites; 131 frames of the figure (Cutscene_DrawLoopFrameA:
; picture (SaveCutsceneFrame / 2) mod 23, Snd_Play12 on picture 0 and
; Snd_Play13 on picture 11) while sprite 1 slides left; Snd_Play1A; 14 flash
; frames of colour addition from Cutscene0FixedColours (sprite changes at
; steps 12, 10, 8, 6, 4; at step 8 no main-screen layers, two 4-word
; tilemap patches and sprites 8 and 9); an 81-frame hold; the menu screen
; back. No button is read. Returns m = 1, Z clear and N set (from
; Menu_InitScreenFull's last load, kept by Ppu_FadeIn).
; name, address, body, m/x, copies, kind

.family ScreenTier0Cutscene "tier-0 award cutscene"

.org $83890F
        .a16
        .i16
.routine Award_Tier0Cutscene m0x0 fastrom call $03890F
Award_Tier0Cutscene:
        jsl $83C49C             ; Cutscene0_Main
Tier0_Return:
        rts

.org $83B79C
        .a16
        .i16
.routine Cutscene_DrawLoopFrameA m0x0 one call
Cutscene_DrawLoopFrameA:
        php
        rep #$20
        lda $7710C9             ; SaveCutsceneFrame
        lsr a
DrawA_Mod:
        cmp #$0017
        bcc DrawA_Picture
DrawA_Sub:
        sec
        sbc #$0017
        bra DrawA_Mod
DrawA_Picture:
        sta $00
        cmp #$0000
        bne DrawA_Not0
DrawA_Cue12:
        jsr $A3EB               ; Snd_Play12
DrawA_Not0:
        lda $00
        cmp #$000B
        bne DrawA_Decode
DrawA_Cue13:
        jsr $A400               ; Snd_Play13
DrawA_Decode:
        lda $00
        asl a
        asl a
        asl a
        asl a
        asl a
        asl a
        tax
        sep #$20
        .a8
        jsl $838E3A             ; Anim_DecodeFrame
DrawA_Done:
        plp
        rts

.org $83C49C
        .a16
        .i16
.routine Cutscene0_Main m0x0 one call
Cutscene0_Main:
        sep #$20
        .a8
        jsr $A4E9               ; Ppu_FadeOut
C0_AfterFadeOut:
        jsr $A507               ; Cutscene_InitScreenA
C0_ClearVram:
        ldx #$7800
        stx $2116               ; VMADD
        ldx #$0000
        stx $00
        stz $4374               ; A1B7
        stx $4372               ; A1T7
        ldx #$1000
        stx $4375               ; DAS7
        lda #$18
        sta $4371               ; BBAD7: VMDATA
        lda #$09
        sta $4370               ; DMAP7: fixed source, two registers
        lda #$80
        sta $420B
        lda #$02
        sta $2105               ; BGMODE 2
        lda #$13
        sta $212C               ; TM
        stz $210E
        stz $210E
        stz $2110
        stz $2110
        ldx #$0000
        lda #$57
        jsl $82B180             ; Res_LoadToCgram
C0_Profile:
        lda $770748             ; SaveP1Profile
        clc
        adc #$06
        ldx #$00C0
        jsl $82B180
C0_Pal19:
        ldx #$00D0
        lda #$19
        jsl $82B180
C0_Pal40:
        ldx #$00E0
        lda #$40
        jsl $82B180
C0_Bg1:
        ldx #$0000
        stx $47                 ; ResTileAttr
        lda #$53
        jsl $82B1AB             ; Res_LoadToVramAddHigh
C0_Bg1Tiles:
        ldx #$3000
        lda #$54
        jsl $82B1D8             ; Res_LoadToVram
C0_Bg2:
        ldx #$0024
        stx $47
        ldx #$1000
        lda #$52
        jsl $82B1AB
C0_Bg2Tiles:
        ldx #$2000
        lda #$4C
        jsl $82B1D8
C0_Pal3C:
        ldx #$0010
        lda #$3C
        jsl $82B180
C0_SpriteTiles:
        lda #$A3
        sta $2101               ; OBSEL
        ldx #$6000
        lda #$60
        jsl $82B1D8
C0_Sprites:
        sep #$20
        ldx #$0000
        ldy #$001F
C0_SpriteLoop:
        lda $83C6C0,x           ; Cutscene0Sprites
        sta $0A00,x
        inx
        dey
        bpl C0_SpriteLoop
C0_HighTable:
        lda #$68
        sta $0C00
        lda #$55
        sta $0C01
        sta $0C1D
        sta $0C1F
        jsl $809314             ; Oam_UploadLong
C0_FirstPicture:
        ldx #$0CF0
        stx $87                 ; AnimBufferBase
        ldx #$0000
        stx $36
        jsl $838E3A             ; Anim_DecodeFrame
C0_FirstUpload:
        ldx #$7000
        stx $0A
        jsl $80F7FE             ; Dma_UploadTilemapRowsLong
C0_Counter:
        rep #$20
        .a16
        lda #$0000
        sta $7710C9             ; SaveCutsceneFrame
        sep #$20
        .a8
        jsr $A4D2               ; Ppu_FadeIn
C0_Frame:
        sep #$20
        dec $0A04               ; sprite 1 one pixel left
        jsr $A923               ; Ppu_WaitVBlank
C0_FrameRows:
        ldx #$7000
        stx $0A
        jsl $80F7FE
C0_FrameOam:
        jsl $809314
C0_FrameDraw:
        rep #$20
        .a16
        lda #$0CF0
        sta $87
        jsr $B79C               ; Cutscene_DrawLoopFrameA
C0_FrameNext:
        lda $7710C9
        inc a
        sta $7710C9
        cmp #$0083
        bcc C0_Frame
C0_Cue:
        sep #$20
        .a8
        jsr $A493               ; Snd_Play1A
C0_FlashSetUp:
        lda #$69
        sta $0C00
        stz $0C01
        stz $2130               ; CGWSEL
        lda #$33
        sta $2131               ; CGADSUB
        ldx #$0000
        ldy #$000D
C0_Flash:
        phy
        phx
        jsr $A923
C0_FlashOam:
        jsl $809314
C0_FlashTm:
        plx
        lda #$13
        sta $212C
        cpy #$0006
        beq C0_Tiles40
C0_Test12:
        cpy #$000C
        bne C0_Test10
C0_Tiles40:
        lda #$40
        sta $0A12
        sta $0A16
        sta $0A1A
        sta $0A1E
C0_Test10:
        cpy #$000A
        bne C0_Test8
C0_Tiles44:
        lda #$44
        sta $0A12
        sta $0A16
        sta $0A1A
        sta $0A1E
C0_Test8:
        cpy #$0008
        bne C0_Test4
C0_Patch:
        stz $212C
        lda #$65
        sta $0C00
        phx
        ldx #$124E
        stx $2116
        ldx #$0064
        stx $2118
        stx $2118
        stx $2118
        stx $2118
        ldx #$126E
        stx $2116
        ldx #$0064
        stx $2118
        stx $2118
        stx $2118
        stx $2118
        ldx #$0020
        ldy #$0007
C0_PatchLoop:
        lda $83C6C0,x
        sta $0A00,x
        inx
        dey
        bpl C0_PatchLoop
C0_PatchHigh:
        lda #$50
        sta $0C02
        plx
C0_Test4:
        cpy #$0004
        bne C0_Colour
C0_Leave:
        lda #$55
        sta $0C01
C0_Colour:
        lda $83C6E8,x           ; Cutscene0FixedColours
        sta $2132
        lda $83C6E9,x
        sta $2132
        lda $83C6EA,x
        sta $2132
        inx
        inx
        inx
        ply
        dey
        bmi C0_Hold
C0_FlashAgain:
        jmp C0_Flash
C0_Hold:
        ldy #$0050
C0_HoldLoop:
        jsr $A923
C0_HoldNext:
        dey
        bpl C0_HoldLoop
C0_Exit:
        jsr $A4E9               ; Ppu_FadeOut
C0_ExitRebuild:
        jsr $A721               ; Menu_InitScreenFull
C0_ExitFadeIn:
        jsr $A4D2               ; Ppu_FadeIn
C0_Done:
.filler 28 "the bytes before the return are not described"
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
        rtl
