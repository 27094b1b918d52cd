; HDMA scroll wipes (wipes.h): $00:9F6B Fx_HdmaWipeReveal and $00:A022
; Fx_HdmaWipeCover; the bank $80 copies are the same bytes. Entered with
; m = 1, x = 0. The tables: vertical V1-V6 at $0C70 (channel 5, BG2VOFS),
; horizontal H1-H6 at $0C83 (channel 6, BG2HOFS), three bytes per entry.
; Every label starts a block of the body (wipes.cpp).

.org $009F6B
        .i16
Fx_HdmaWipeReveal:
        lda #$55
        sta $0C1C               ; sprites 112-115: X bit 8, small
        jsr $B12A               ; Snd_PlayWipe
Reveal_Clear:
        lda #$04
        jsl $838B51             ; Vram_ClearRegions: TilemapBuffer blank
Reveal_Wait1:
        jsr $FAC9               ; WaitVBlank
Reveal_Upload1:
        ldx $A8                 ; TilemapVramAddr = BgBackVramAddr
        stx $5A
        jsr $93A5               ; Vram_UploadTilemap
Reveal_Upload2:
        rep #$20
        lda $A8
        clc
        adc #$0800
        sta $5A
        sep #$20
        jsr $93A5
Reveal_Tiles:
        jsr $A868               ; Gfx_UploadOverlayTilesB
Reveal_Palettes:
        jsr $A899               ; Pal_UploadBgPalettes
Reveal_Upload3:
        rep #$20
        lda $A8
        clc
        adc #$0800
        sta $5A
        stz $0C77               ; V3 scroll
        stz $0C7A               ; V4 scroll
        sep #$20
        jsr $93A5
Reveal_Wait2:
        jsr $FAC9
Reveal_Start:
        lda #$38
        sta $76                 ; TransitionStep
        lda #$00
        sta $A1                 ; SlideSpeed
Reveal_Pass:
        lda $76
        cmp #$31
        bcc Reveal_NotFaster
Reveal_Faster:
        inc $A1
        bra Reveal_Wait
Reveal_NotFaster:
        cmp #$19
        bcs Reveal_Wait
Reveal_Slower:
        dec $A1
Reveal_Wait:
        jsr $FAC9
Reveal_Sprites:
        jsr $9318               ; Oam_Upload
Reveal_Slide:
        lda $A1
        bmi Reveal_Lines
Reveal_Scroll:
        rep #$20
        lda $0C8A               ; H3 scroll - speed
        sec
        sbc $A1
        sta $0C8A
        sta $0C8D               ; H4 scroll
        sep #$20
Reveal_Lines:
        lda $0C70
        cmp #$01
        bne Reveal_Shrink
Reveal_Top:
        stz $0C88
        bra Reveal_Always
Reveal_Shrink:
        dec $0C70
        dec $0C83
        inc $0C89
        inc $0C76
        inc $0C74
        inc $0C71
Reveal_Always:
        inc $0C8C
        inc $0C79
        rep #$20
        dec $0C7D
        dec $0C80
        sep #$20
        dec $76
        bmi Reveal_End
Reveal_Next:
        jmp Reveal_Pass
Reveal_End:
        jsr $FAC9
Reveal_Off:
        stz $420C               ; HDMAEN: every channel off
        rts

.org $00A022
        .i16
Fx_HdmaWipeCover:
        lda #$38
        sta $76
        lda #$00
        sta $A1
Cover_Pass:
        lda $76
        cmp #$31
        bcc Cover_NotFaster
Cover_Faster:
        inc $A1
        bra Cover_Wait
Cover_NotFaster:
        cmp #$19
        bcs Cover_Wait
Cover_Slower:
        dec $A1
Cover_Wait:
        jsr $FAC9
Cover_Sprites:
        jsr $9318
Cover_Slide:
        lda $A1
        bmi Cover_Lines
Cover_Scroll:
        rep #$20
        lda $0C8A               ; H3 scroll + speed
        clc
        adc $A1
        sta $0C8A
        sta $0C8D
        sep #$20
Cover_Lines:
        lda $0C71
        beq Cover_Bottom
Cover_Grow:
        inc $0C70
        inc $0C83
        dec $0C89
        dec $0C76
        dec $0C74
        dec $0C71
Cover_Bottom:
        lda $0C79
        cmp #$40
        beq Cover_Count
Cover_Close:
        dec $0C8C
        dec $0C79
        rep #$20
        inc $0C7D
        inc $0C80
        sep #$20
Cover_Count:
        dec $76
        bpl Cover_Pass
Cover_Done:
        rts
