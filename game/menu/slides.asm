; The panel slides (slides.h): $00:E21D Slide_Forward with its default step
; $00:E23B, $00:E268 Slide_Back with its default step $00:E286; the bank $80
; copies are the same bytes. Entered with m = 1, x = 0. Every label starts
; a block of a body (slides.cpp).

.org $00E21D
        .a8
        .i16
Slide_Forward:
        jsr $B12A               ; Snd_PlayWipe
Fwd_Start:
        lda #$26                ; TransitionStep: 39 passes
        sta $76
        lda #$00                ; SlideSpeed's low byte
        sta $A1
Slide_ForwardLoop:
        lda $76
        cmp #$1F
        bcc Fwd_Slower
Fwd_Faster:
        inc $A1
        bra Fwd_Hook
Fwd_Slower:
        cmp #$07
        bcs Fwd_Hook
Fwd_Brake:
        dec $A1
Fwd_Hook:
        jmp ($0056)             ; SlideFwdHook
Slide_DefaultFwdStep:
        jsl $839A1E             ; Menu_AnimateSprites
Fwd_Wait:
        jsr $FAC9               ; WaitVBlank
Slide_DefaultFwdStep_E242:
        jsr $9318               ; Oam_Upload
Fwd_Scroll:
        rep #$20
        lda $90                 ; PanelScrollX + SlideSpeed
        clc
        adc $A1
        sta $90
        sep #$20
        sta $210F               ; BG2HOFS, low then high
        xba
        sta $210F
        dec $76
        bpl Slide_ForwardLoop
Fwd_Exchange:
        phy
        phx
        ldx $AA                 ; front and back maps exchanged
        ldy $A8
        sty $AA
        stx $A8
        plx
        ply
        rts

Slide_Back:
        jsr $B13F               ; Snd_PlayWipeAlt
Back_Start:
        lda #$26
        sta $76
        lda #$00
        sta $A1
Slide_BackLoop:
        lda $76
        cmp #$1F
        bcc Back_Slower
Back_Faster:
        inc $A1
        bra Back_Hook
Back_Slower:
        cmp #$07
        bcs Back_Hook
Back_Brake:
        dec $A1
Back_Hook:
        jmp ($0058)             ; SlideBackHook
Slide_DefaultBackStep:
        jsr $FAC9
Slide_DefaultBackStep_E289:
        jsr $9318
Back_Scroll:
        lda $7A                 ; SlideParam: WH0, WH1
        sta $2126
        lda $7B
        sta $2127
        rep #$20
        lda $90                 ; PanelScrollX - SlideSpeed
        sec
        sbc $A1
        sta $90
        sep #$20
        sta $210F
        xba
        sta $210F
        dec $76
        bpl Slide_BackLoop
Back_Exchange:
        phy
        phx
        ldx $AA
        ldy $A8
        sty $AA
        stx $A8
        plx
        ply
        rts
