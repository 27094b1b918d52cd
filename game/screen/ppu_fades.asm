; The award screens' frame wait and fades.
;
; - Ppu_WaitVBlank: returns at the start of the next vertical blank, never
; in the one it was called in. It polls HVBJOY itself (NMI may be off, as
; on the award screens) and calls Snd_SendQueuedCommand before every
; poll: first while a blank in progress runs out, then until the next one
; begins. P comes back whole (PHP, SEP #$20 ... PLP); X, Y, DB kept; A's
; low byte is the last HVBJOY read. Unlike the menus' WaitVBlank it sets
; its own accumulator width and steps no cursor. Banks $03 and $83, m
; either (the game calls the bank $03 copy with m = 1 only, but the table
; would serve its m = 0 through the bank $83 row anyway), and the two
; resume points inside the bank $03 loop; a yield in the bank $83 copy
; resumes at the bank $03 row of the same offset or in the interpreter,
; which end alike.
; - Ppu_FadeIn: INIDISP 1, 2, ... 15, each at the start of its own blank
; (15 waits); DP $00 ends $0F.
; - Ppu_FadeOut: INIDISP 14 ... 0, then $FF in the sixteenth blank and $80
; (forced blank) right behind it; DP $00 ends $FF.
; Both fades: bank $83 only, x = 0 (16-bit index immediates), P kept,
; Y = $FFFF on return.
; name, address, body, m/x, copies, kind

.family ScreenPpuFades "award screen frame wait and fades"

.org $03A923
        .a8
        .i16
.routine Ppu_WaitVBlank m0x0|m1x0 fastrom poll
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
.entry Ppu_WaitVBlank_A933 m1x0         ; the second loop
Ppu_WaitVBlank_A933:
        lda $4212               ; the next one begins
        bpl PpuWait_Next
.entry Ppu_WaitVBlank_A938 m1x0         ; PLP, RTS
Ppu_WaitVBlank_A938:
        plp
        rts

.org $83A4D2
        .a8
        .i16
.routine Ppu_FadeIn m1x0 one call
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
.routine Ppu_FadeOut m1x0 one call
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
