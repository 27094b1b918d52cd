; Brightness fades: the picture in from dark, or out to forced blank, over
; seven frames. $00:9869 Video_FadeIn and $00:9885 Video_FadeOut; the bank
; $80 copies are the same bytes.
;
; Both run with m = 1, x = 0, D = 0 and a DB that reaches the registers, take
; nothing and return nothing. Each frame: wait for vertical blank, send the
; sprite table, write the next brightness to INIDISP. The fade-in writes
; $02, $04 ... $0E (display on, brightness 14); the fade-out $0D, $0B ... $01
; and then $80 (forced blank) in the same vertical blank as the $01. The
; level lives in DP $00 and the pass count in Y (6 down to 0), which is all
; a resumed fade needs. The return points of the frame wait are entries of
; their own: a frame's deadline normally passes while a fade waits there.

.family ScreenFades "brightness fades"

.org $009869
        .i16
.routine Video_FadeIn m1x0 fastrom call
Video_FadeIn:
        stz $00                 ; level 0
        ldy #$0006              ; seven passes
FadeIn_Loop:
        jsr $FAC9               ; WaitVBlank
.entry Video_FadeIn_9871        ; after the wait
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
.routine Video_FadeOut m1x0 fastrom call
Video_FadeOut:
        lda #$0F
        sta $00                 ; level 15
        ldy #$0006
FadeOut_Loop:
        jsr $FAC9               ; WaitVBlank
.entry Video_FadeOut_988F       ; after the wait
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
