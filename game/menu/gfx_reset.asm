; The menu graphics reset: Menu_HideSpritesAndReloadGfx and
; Menu_ResetScreenGfx.
;
; Both put the menus' sprite and palette state back after something else
; used it, without the full screen set-up; P is saved and restored around
; them (m = 1, x = 0 at entry), A's low byte is $63 and X = 0 on return.
; - Menu_HideSpritesAndReloadGfx, one frame: high-table bytes $0C18-$0C1C
; and $0C1E = $55 (sprites 96-115 and 120-123 left of the screen, small),
; a frame wait, the sprite table to OAM, the player colour and palette $1C
; at $D0, OBSEL $63.
; - Menu_ResetScreenGfx, three frames: HDMA off, a frame wait,
; Oam_ResetMenuSprites (its own wait; NMI and the pads' read on), the
; sprite table again, another wait and upload, the player colour,
; palettes $1C at $D0 and $05 at $E0, OBSEL $63.
; The return points after the frame waits and the sprite reset are entries.
; name, address, body, m/x, copies, kind

.family MenuGfxReset "menu graphics reset"

.org $00F4A2
        .a8
        .i16
.routine Menu_HideSpritesAndReloadGfx m1x0 fastrom call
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
.entry Menu_HideSpritesAndReloadGfx_F4BC; wait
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

.routine Menu_ResetScreenGfx m1x0 fastrom call
Menu_ResetScreenGfx:
        php
        sep #$20
        stz $420C               ; HDMAEN: every channel off
        jsr $FAC9
.entry Menu_ResetScreenGfx_F4DC         ; after the first wait
Menu_ResetScreenGfx_F4DC:
        jsr $D2B0               ; Oam_ResetMenuSprites
.entry Menu_ResetScreenGfx_F4DF         ; after the sprite reset
Menu_ResetScreenGfx_F4DF:
        jsr $9318
Reset_SecondWait:
        jsr $FAC9
.entry Menu_ResetScreenGfx_F4E5         ; after the second wait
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
