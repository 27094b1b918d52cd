; Brightness fades (fades.h): $00:9869 Video_FadeIn and $00:9885
; Video_FadeOut; the bank $80 copies are the same bytes. Entered with m = 1,
; x = 0. Every label starts a block of the body (fades.cpp).

.org $009869
        .i16
Video_FadeIn:
        stz $00                 ; level 0
        ldy #$0006              ; seven passes
FadeIn_Loop:
        jsr $FAC9               ; WaitVBlank
FadeIn_AfterWait:
        jsr $9318               ; Oam_Upload
FadeIn_Step:
        inc $00
        inc $00
        lda $00
        sta $2100               ; INIDISP
        dey
        bpl FadeIn_Loop
FadeIn_Done:
        rts

.org $009885
        .i16
Video_FadeOut:
        lda #$0F
        sta $00                 ; level 15
        ldy #$0006
FadeOut_Loop:
        jsr $FAC9               ; WaitVBlank
FadeOut_AfterWait:
        jsr $9318               ; Oam_Upload
FadeOut_Step:
        dec $00
        dec $00
        lda $00
        sta $2100               ; INIDISP
        dey
        bpl FadeOut_Loop
FadeOut_Blank:
        lda #$80                ; forced blank, in the same vertical blank as level 1
        sta $2100
        rts
