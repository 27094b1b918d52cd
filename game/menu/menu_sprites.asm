; The menu sprite and slide-hook reset: Oam_ResetMenuSprites and
; Menu_ResetSlideHooks.
;
; Oam_ResetMenuSprites rebuilds MenuOamBuffer from scratch: all 128 sprites
; at X = -255 ($01 with X bit 8), Y 1, tile 0, attributes 0, small; the
; cursor pair 119 and 127 large at X $1D0, Y $5E (attributes $3E and $0A);
; MenuCursor parked off the left edge (Oam_InitCursorSpritesLong); sprites
; 104-111 below the screen (Y $EF) with their start tiles (the animation
; tile table) and attributes (MenuSpriteAttrTable), X bit 8 clear;
; MenuSpriteAnim from MenuSpriteAnimStart; MenuSpriteFastTimer 1; tiles and
; X bytes of sprites 100-103. Then a frame wait (which steps the cursor's
; tiles only: it is at its target), the sprite table to OAM and NMITIMEN
; $81. m = 1 (set at entry), x = 0. Menu_InitScreen runs on into it.
;
; Menu_ResetSlideHooks hides sprites 4-11 (every byte $01, X bit 8 set,
; small) and puts the default panel slide steps back into SlideBackHook
; ($E286) and SlideFwdHook ($E23B); X and Y are kept, A's low byte is $55.
; name, address, body, m/x, copies, kind

.family MenuSprites "menu sprite and slide-hook reset"

.org $00D2B0
        .a8
        .i16
.routine Oam_ResetMenuSprites m1x0 fastrom call
Oam_ResetMenuSprites:
        sep #$20
        ldx #$0000
        ldy #$007F
        lda #$01
.entry Oam_ResetMenuSprites_D2BA        ; the fill loop
Oam_ResetMenuSprites_D2BA:
        sta $0A00,x             ; every sprite: X 1, Y 1, tile 0, attributes 0
        sta $0A01,x
        stz $0A02,x
        stz $0A03,x
        inx
        inx
        inx
        inx
        dey
        bpl Oam_ResetMenuSprites_D2BA
Reset_HighTable:
        lda #$55                ; X bit 8 set, small: all off screen
        ldy #$001F
Reset_HighLoop:
        sta $0C00,y
        dey
        bpl Reset_HighLoop
Reset_Cursor:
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
Reset_Animated:
        ldx #$0000              ; sprites 104-111, start tiles and attributes
        ldy #$0007
Reset_AnimatedLoop:
        lda #$EF
        sta $0BA1,x
        phx
        tyx
        lda $839B31,x           ; the animation tile table
        plx
        sta $0BA2,x
        lda $D372,y
        sta $0BA3,x
        inx
        inx
        inx
        inx
        dey
        bpl Reset_AnimatedLoop
Reset_AnimatedHigh:
        stz $0C1A
        stz $0C1B
        ldy #$0007
Reset_CounterLoop:
        lda $D36A,y
        sta $0187,y             ; MenuSpriteAnim
        dey
        bpl Reset_CounterLoop
Reset_Group:
        lda #$01
        sta $8B                 ; MenuSpriteFastTimer
        lda #$0E                ; sprites 100-103: tiles and X
        sta $0B92
        lda #$2C
        sta $0B96
        lda #$2E
        sta $0B9A
        lda #$2E
        sta $0B9E
        lda #$12
        sta $0B90
        lda #$12
        sta $0B94
        lda #$22
        sta $0B98
        lda #$22
        sta $0B9C
        lda #$D5                ; the cursor pair large
        sta $0C1D
        sta $0C1F
        jsr $FAC9               ; WaitVBlank
.entry Oam_ResetMenuSprites_D361        ; after the wait
Oam_ResetMenuSprites_D361:
        jsr $9318               ; Oam_Upload
Reset_Enable:
        lda #$81
        sta $4200               ; NMITIMEN: NMI and the pads' auto-read on
        rts

.org $00D4F6
        .a8
        .i16
.routine Menu_ResetSlideHooks m1x0 fastrom call
Menu_ResetSlideHooks:
        phx
        phy
        lda #$01
        ldy #$001F
Slide_HideLoop:
        sta $0A10,y             ; sprites 4-11: every byte $01
        dey
        bpl Slide_HideLoop
Slide_Hooks:
        lda #$55
        sta $0C01
        sta $0C02
        ldx #$E286              ; Slide_DefaultBackStep
        stx $58
        ldx #$E23B              ; Slide_DefaultFwdStep
        stx $56
        ply
        plx
        rts
