; Menu palettes and overlay tiles: fixed menu colours and tiles into CGRAM
; and VRAM by DMA channel 7 (or the CGRAM loader), most of them after a
; frame wait and the sprite-table upload, in the same vertical blank.
;
; All run with m = 1, x = 0 and a DB that reaches the registers; no
; arguments, no results; none writes VMAIN or touches work RAM itself.
; - Pal_UploadSpritePalettes (no wait): 255 bytes from $80:A71C to CGRAM
; from colour 128: colours 128-254, the 255th byte left in the CGDATA
; latch, colour 255 untouched.
; - Gfx_UploadOverlayTilesA / _B: VMADD $3D80 and channel 7 set up for the
; 1920-byte set ($04:A378 / $04:AAF8), then the frame wait, the sprite
; upload, and the channel started.
; - Pal_LoadMenuSpritePalettes: wait, sprites, colour resource $23 from
; colour 0; wait, sprites, resource $24 from colour 64.
; - Pal_UploadBgPalettes: wait, sprites, then 216 bytes from $00:A8C5 to
; colours 0-107 (CGADD left at 108).
; The return address of every frame wait is an entry of its own.
; name, address, body, m/x, copies, kind

.family ScreenMenuPalettes "menu palettes and overlay tiles"

.org $00A6F6
        .i16
.routine Pal_UploadSpritePalettes m1x0 fastrom call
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
.routine Gfx_UploadOverlayTilesA m1x0 fastrom call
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
.entry Gfx_UploadOverlayTilesA_A840     ; after the wait
TilesA_AfterWait:
        jsr $9318               ; Oam_Upload
TilesA_Start:
        lda #$80
        sta $420B
        rts

.routine Pal_LoadMenuSpritePalettes m1x0 fastrom call
Pal_LoadMenuSpritePalettes:
        jsr $FAC9               ; WaitVBlank
.entry Pal_LoadMenuSpritePalettes_A84C  ; wait 1
Sprites_AfterWait1:
        jsr $9318               ; Oam_Upload
Sprites_Load1:
        lda #$23
        ldx #$0000
        jsl $82B180             ; Res_LoadToCgram: resource $23 from colour 0
Sprites_Wait2:
        jsr $FAC9
.entry Pal_LoadMenuSpritePalettes_A85B  ; wait 2
Sprites_AfterWait2:
        jsr $9318
Sprites_Load2:
        lda #$24
        ldx #$0040
        jsl $82B180             ; resource $24 from colour 64
Sprites_Done:
        rts

.routine Gfx_UploadOverlayTilesB m1x0 fastrom call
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
.entry Gfx_UploadOverlayTilesB_A88C     ; after the wait
TilesB_AfterWait:
        jsr $9318
TilesB_Start:
        lda #$80
        sta $420B
        rts

.org $00A899
        .i16
.routine Pal_UploadBgPalettes m1x0 fastrom call
Pal_UploadBgPalettes:
        jsr $FAC9               ; WaitVBlank
.entry Pal_UploadBgPalettes_A89C        ; after the wait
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
