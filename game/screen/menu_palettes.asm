; Menu palettes and overlay tiles (menu_palettes.h): $00:A6F6-$00:A8C4; the
; bank $80 copies are the same bytes. The sprite colour block lies between
; the first two routines ($A71C-$A81B), the background colour block right
; behind the last ($A8C5). Entered with m = 1, x = 0. Every label starts a
; block of the body (menu_palettes.cpp).

.org $00A6F6
        .i16
Pal_UploadSpritePalettes:
        lda #$80
        sta $2121               ; CGADD: colour 128
        ldx #$A71C
        stx $4372               ; A1T7: the sprite colour block
        lda #$80
        sta $4374               ; A1B7
        ldx #$00FF
        stx $4375               ; DAS7: 255 bytes
        lda #$22
        sta $4371               ; BBAD7: CGDATA
        lda #$02
        sta $4370               ; DMAP7: one register written twice
        lda #$80
        sta $420B               ; MDMAEN: channel 7
        rts

.org $00A81C
        .i16
Gfx_UploadOverlayTilesA:
        ldx #$3D80
        stx $2116               ; VMADD
        ldx #$A378
        stx $4372               ; A1T7: set A
        lda #$04
        sta $4374               ; A1B7
        ldx #$0780
        stx $4375               ; DAS7: 1920 bytes
        lda #$18
        sta $4371               ; BBAD7: VMDATAL
        lda #$01
        sta $4370               ; DMAP7: two registers
        jsr $FAC9               ; WaitVBlank
TilesA_AfterWait:
        jsr $9318               ; Oam_Upload
TilesA_Start:
        lda #$80
        sta $420B
        rts

Pal_LoadMenuSpritePalettes:
        jsr $FAC9               ; WaitVBlank
Sprites_AfterWait1:
        jsr $9318               ; Oam_Upload
Sprites_Load1:
        lda #$23
        ldx #$0000
        jsl $82B180             ; Res_LoadToCgram: resource $23 from colour 0
Sprites_Wait2:
        jsr $FAC9
Sprites_AfterWait2:
        jsr $9318
Sprites_Load2:
        lda #$24
        ldx #$0040
        jsl $82B180             ; resource $24 from colour 64
Sprites_Done:
        rts

Gfx_UploadOverlayTilesB:
        ldx #$3D80
        stx $2116
        ldx #$AAF8
        stx $4372               ; A1T7: set B
        lda #$04
        sta $4374
        ldx #$0780
        stx $4375
        lda #$18
        sta $4371
        lda #$01
        sta $4370
        jsr $FAC9
TilesB_AfterWait:
        jsr $9318
TilesB_Start:
        lda #$80
        sta $420B
        rts

.org $00A899
        .i16
Pal_UploadBgPalettes:
        jsr $FAC9               ; WaitVBlank
Bg_AfterWait:
        jsr $9318               ; Oam_Upload
Bg_Upload:
        lda #$00
        sta $2121               ; CGADD: colour 0
        ldx #$A8C5
        stx $4372               ; A1T7: the background colour block
        lda #$00
        sta $4374
        ldx #$00D8
        stx $4375               ; DAS7: 216 bytes, 108 colours
        lda #$22
        sta $4371
        lda #$02
        sta $4370
        lda #$80
        sta $420B
        rts
