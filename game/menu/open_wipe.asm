; The screen-open wipe (open_wipe.h): $00:E2BD Screen_OpenWipe with its
; long stub at $80:E2B9, its two HDMA tables at $00:E365 and $00:E38B right
; behind it; the bank $80 copy is the same bytes. Entered with x = 0. Every
; label starts a block of a body (open_wipe.cpp).

.org $00E2B9
        .a8
        .i16
Screen_OpenWipeL:
        jsr $E2BD               ; Screen_OpenWipe of this bank
Screen_OpenWipeL_E2BC:
        rtl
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
Screen_OpenWipe_E30F:
        lda #$60                ; HDMAEN: channels 5 and 6 alone
        sta $420C
        ldx #$0000
        ldy #$004A              ; 75 passes
Wipe_Pass:
        phx
        phy
        jsr $FAC9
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
Screen_OpenWipe_E356:
        stz $420C               ; HDMA off, full brightness, BG1 at 0
        lda #$0F
        sta $2100
        stz $210E
        stz $210E
        rts
