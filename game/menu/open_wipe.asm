; The screen-open wipe: Screen_OpenWipe.
;
; Opens a screen its caller has drawn with two HDMA line tables copied
; afresh from ROM into WipeWork at every call: channel 5 writes BG1VOFS
; (entries of line count, low, high; from $0C70), channel 6 INIDISP (line
; count, value; from $0CB8). After the wipe sound and a frame wait HDMAEN
; is $60; then 75 passes of a frame wait, the sprite upload and three more
; lines for the first bands of both tables (odd passes counted from 1) or
; the second bands (even ones); after one more wait HDMA is off, INIDISP
; $0F and BG1VOFS 0. 77 frame waits; no time-out. Returns with m = 1,
; A = $0F, X = $004B, Y = $FFFF. Screen_OpenWipeL ($80:E2B9) is its JSL
; stub. The return points after the frame waits are entries.
; name, address, body, m/x, copies, kind

.family MenuOpenWipe "screen-open wipe"

.org $00E2B9
        .a8
        .i16
.routine Screen_OpenWipeL m1x0 one call $80E2B9
Screen_OpenWipeL:
        jsr $E2BD               ; Screen_OpenWipe of this bank
Screen_OpenWipeL_E2BC:
        rtl
.routine Screen_OpenWipe m1x0 fastrom call
Screen_OpenWipe:
        sep #$20
        jsr $B12A               ; Snd_PlayWipe
Wipe_Copy5:
        ldx #$0000              ; channel 5's table: 72 bytes to WipeWork
        ldy #$0047
Wipe_Loop5:
        lda $E38B,x
        sta $0C70,x
        inx
        dey
        bpl Wipe_Loop5
Wipe_Copy6:
        ldx #$0000              ; channel 6's table: 38 bytes behind it
        ldy #$0025
Wipe_Loop6:
        lda $E365,x
        sta $0CB8,x
        inx
        dey
        bpl Wipe_Loop6
Wipe_Channels:
        lda #$02                ; channel 5: two bytes to BG1VOFS
        sta $4350
        lda #$0E
        sta $4351
        ldx #$0C70
        stx $4352
        lda #$00
        sta $4354
        lda #$00                ; channel 6: one byte to INIDISP
        sta $4360
        lda #$00
        sta $4361
        ldx #$0CB8
        stx $4362
        lda #$00
        sta $4364
        jsr $FAC9               ; WaitVBlank
.entry Screen_OpenWipe_E30F             ; after the first wait
Screen_OpenWipe_E30F:
        lda #$60                ; HDMAEN: channels 5 and 6 alone
        sta $420C
        ldx #$0000
        ldy #$004A              ; 75 passes
Wipe_Pass:
        phx
        phy
        jsr $FAC9
.entry Screen_OpenWipe_E31F             ; a pass, after its wait
Screen_OpenWipe_E31F:
        jsr $9318               ; Oam_Upload
Wipe_Step:
        tya
        bit #$01
        beq Wipe_Even
Wipe_Odd:
        lda $0C73               ; the second bands three lines longer
        clc
        adc #$03
        sta $0C73
        lda $0CBA
        clc
        adc #$03
        sta $0CBA
        bra Wipe_Next
Wipe_Even:
        lda $0C70               ; the first bands three lines longer
        clc
        adc #$03
        sta $0C70
        lda $0CB8
        clc
        adc #$03
        sta $0CB8
Wipe_Next:
        ply
        plx
        inx
        dey
        bpl Wipe_Pass
Wipe_Last:
        jsr $FAC9
.entry Screen_OpenWipe_E356             ; after the last wait
Screen_OpenWipe_E356:
        stz $420C               ; HDMA off, full brightness, BG1 at 0
        lda #$0F
        sta $2100
        stz $210E
        stz $210E
        rts
