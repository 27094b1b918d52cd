; The menu graphics reset (gfx_reset.h): $00:F4A2
; Menu_HideSpritesAndReloadGfx and $00:F4D3 Menu_ResetScreenGfx; the bank
; $80 copies are the same bytes. Entered with m = 1, x = 0. Every label
; starts a block of a body (gfx_reset.cpp).

.org $00F4A2
        .a8
        .i16
Menu_HideSpritesAndReloadGfx:
        php
        sep #$20
        lda #$55                ; sprites 96-115 and 120-123: X bit 8, small
        sta $0C18
        sta $0C19
        sta $0C1A
        sta $0C1B
        sta $0C1C
        sta $0C1E
        jsr $FAC9               ; WaitVBlank
Menu_HideSpritesAndReloadGfx_F4BC:
        jsr $9318               ; Oam_Upload
Hide_PlayerColour:
        jsl $8391F7             ; Pal_LoadPlayerColorLong
Hide_Palette:
        lda #$1C                ; palette resource $1C from colour $D0
        ldx #$00D0
        jsl $82B180             ; Res_LoadToCgram
Hide_Obsel:
        lda #$63
        sta $2101               ; OBSEL
        plp
        rts

Menu_ResetScreenGfx:
        php
        sep #$20
        stz $420C               ; HDMAEN: every channel off
        jsr $FAC9
Menu_ResetScreenGfx_F4DC:
        jsr $D2B0               ; Oam_ResetMenuSprites
Menu_ResetScreenGfx_F4DF:
        jsr $9318
Reset_SecondWait:
        jsr $FAC9
Menu_ResetScreenGfx_F4E5:
        jsr $9318
Reset_PlayerColour:
        jsl $8391F7
Reset_Palette5:
        lda #$1C
        ldx #$00D0
        jsl $82B180
Reset_Palette6:
        lda #$05                ; palette resource 5 from colour $E0
        ldx #$00E0
        jsl $82B180
Reset_Obsel:
        lda #$63
        sta $2101
        plp
        rts
