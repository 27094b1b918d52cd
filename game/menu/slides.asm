; The panel slides: Slide_Forward and Slide_Back with their default steps.
;
; A menu screen change slides the BG2 panel one screen width: forward the
; view moves 256 pixels right (Snd_PlayWipe), back 256 left
; (Snd_PlayWipeAlt). TransitionStep counts 38 passes down through 0; each
; pass the loop head steps SlideSpeed's low byte (+1 while the count is 31
; or more, -1 below 7) and jumps through SlideFwdHook / SlideBackHook, read
; again every pass. The default steps: (forward: Menu_AnimateSprites) a
; frame wait and the sprite upload, (back: WH0/WH1 from SlideParam)
; PanelScrollX plus or minus the SlideSpeed word to BG2HOFS, the count down;
; at its end the front and back map addresses are exchanged and the RTS
; returns to the slide's caller. With the defaults a slide takes 39 frames
; (speeds 1-8, 8, 7-1). A step of another address (the records screens')
; is entered through the dispatch table with the slide's return context;
; nothing is pushed for a step. m = 1, x = 0.
; name, address, body, m/x, copies, kind

.family MenuSlides "panel slides"

.org $00E21D
        .a8
        .i16
.routine Slide_Forward m1x0 fastrom call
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
.entry Slide_DefaultFwdStep fastrom
Slide_DefaultFwdStep:
        jsl $839A1E             ; Menu_AnimateSprites
Fwd_Wait:
        jsr $FAC9               ; WaitVBlank
.entry Slide_DefaultFwdStep_E242        ; after the wait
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

.routine Slide_Back m1x0 fastrom call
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
.entry Slide_DefaultBackStep fastrom
Slide_DefaultBackStep:
        jsr $FAC9
.entry Slide_DefaultBackStep_E289       ; after the wait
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
