; HDMA scroll wipes: the records menu's passage into and out of the track
; record tables, one step of two HDMA scroll tables per frame.
;
; Both run with m = 1, x = 0 on the caller's HDMA set-up (channel 5 on
; BG2VOFS from `WipeVTable`, channel 6 on BG2HOFS from `WipeHTable`, both
; enabled) and change only table bytes: 57 passes, `TransitionStep` $38
; down to $FF, each pass = speed step (`SlideSpeed` low byte: +1 while the
; step is $31 or more, -1 below $19), frame wait, sprite upload, the H3/H4
; scroll word moved by the speed word while the speed is not negative,
; the line counts and vertical scrolls, the count.
; - Fx_HdmaWipeCover: V1/H1 grow and V3/H3 shrink while V1's scroll low
; byte is not 0; V4/H4 shrink and V5/V6 scroll down while V4 is not $40.
; - Fx_HdmaWipeReveal: high-table byte $0C1C = $55, the wipe sound,
; `TilemapBuffer` blanked and sent to the back map (three times, around
; overlay tile set B and the background colours), V3/V4 scrolls 0, the
; opposite passes (while V1 is more than one line; else H2's high byte
; 0), a last frame wait and HDMAEN = 0.
; Every call that can wait for a frame returns to an entry of its own.
; name, address, body, m/x, copies, kind

.family ScreenWipes "HDMA scroll wipes"

.org $009F6B
        .i16
.routine Fx_HdmaWipeReveal m1x0 fastrom call
Fx_HdmaWipeReveal:
        lda #$55
        sta $0C1C               ; sprites 112-115: X bit 8, small
        jsr $B12A               ; Snd_PlayWipe
Reveal_Clear:
        lda #$04
        jsl $838B51             ; Vram_ClearRegions: TilemapBuffer blank
Reveal_Wait1:
        jsr $FAC9               ; WaitVBlank
.entry Fx_HdmaWipeReveal_9F7C           ; first wait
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
.entry Fx_HdmaWipeReveal_9F95           ; after the tiles
Reveal_Palettes:
        jsr $A899               ; Pal_UploadBgPalettes
.entry Fx_HdmaWipeReveal_9F98           ; after colours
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
.entry Fx_HdmaWipeReveal_9FB0           ; second wait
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
.entry Fx_HdmaWipeReveal_9FCB           ; a pass's wait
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
.entry Fx_HdmaWipeReveal_A01A           ; last wait
Reveal_Off:
        stz $420C               ; HDMAEN: every channel off
        rts

.org $00A022
        .i16
.routine Fx_HdmaWipeCover m1x0 fastrom call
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
.entry Fx_HdmaWipeCover_A03D            ; a pass's wait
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
