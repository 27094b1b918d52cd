; The award screens' frame wait and fades (ppu_fades.h): $A923
; Ppu_WaitVBlank in banks $03 and $83 (the same bytes), $83:A4D2 Ppu_FadeIn
; and $83:A4E9 Ppu_FadeOut. Entered with x = 0, m either. Every label starts
; a block of the bodies (ppu_fades.cpp).

.org $03A923
        .a8
        .i16
Ppu_WaitVBlank:
        php
        sep #$20
PpuWait_Leave:
        jsl $828035             ; Snd_SendQueuedCommand
PpuWait_LeavePoll:
        lda $4212               ; HVBJOY: a vertical blank in progress runs out
        bmi PpuWait_Leave
PpuWait_Next:
        jsl $828035
Ppu_WaitVBlank_A933:
        lda $4212               ; the next one begins
        bpl PpuWait_Next
Ppu_WaitVBlank_A938:
        plp
        rts

.org $83A4D2
        .a8
        .i16
Ppu_FadeIn:
        php
        sep #$20
        stz $00                 ; level 0
        ldy #$000E              ; fifteen passes
FadeIn_Loop:
        jsr $A923               ; Ppu_WaitVBlank
FadeIn_Step:
        inc $00
        lda $00
        sta $2100               ; INIDISP: 1 .. 15
        dey
        bpl FadeIn_Loop
FadeIn_Done:
        plp
        rts
Ppu_FadeOut:
        php
        sep #$20
        lda #$0F
        sta $00                 ; level 15
        ldy #$000F              ; sixteen passes
FadeOut_Loop:
        jsr $A923               ; Ppu_WaitVBlank
FadeOut_Step:
        dec $00
        lda $00
        sta $2100               ; INIDISP: 14 .. 0, then $FF
        dey
        bpl FadeOut_Loop
FadeOut_Blank:
        lda #$80
        sta $2100               ; forced blank
        plp
        rts
