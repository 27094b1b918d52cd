; The legal notice (legal_screen.h): $00:F549; the bank $80 copy is the same
; bytes. Every label starts a block of the body (legal_screen.cpp).


.org $00F549
        .a8
        .i16

  F549: lda #$80
        sta $2100
        lda $7710D0
        beq F56B
  F553: rep #$20
        ldx #$0000
  F558: lda $7710E3,x
        sta $7710D3,x
        inx
        inx
        cpx #$0010
        bne F558
  F565: sep #$20
        lda #$00
        sta $7710D0
  F56B: lda #$01
        sta $210B
        sta $212C
        lda #$80
        sta $2115
        lda #$03
        sta $2105
        lda #$63
        sta $2101
        ldx #$0000
        lda #$1B
        jsl $82B180
  F590: ldx #$0000
        lda #$4E
        jsl $82B1D8
  F599: ldx #$1000
        lda #$48
        jsl $82B1D8
  F5A2: lda #$81
        sta $4200
        jsr $9869
  F5AA: ldx #$0000
        stx $00
        ldy #$006E
  F5B2: phy
        phx
        jsr $FAC9
  F5B7: jsr $D1DB
  F5BA: plx
        ply
        rep #$20
        lda $72
        cmp $F602,x
        bne F5FB
  F5C6: inx
        inx
        cpx #$000A
        bne F5FB
  F5CD: sep #$20
        phx
        ldx #$0000
  F5D3: lda $7710D3,x
        sta $7710E3,x
        inx
        cpx #$0010
        bne F5D3
  F5E0: ldx #$0000
        lda #$03
  F5E5: sta $7710D3,x
        inx
        cpx #$0010
        bne F5E5
  F5EE: lda #$01
        sta $7710D0
        jsr $B115
  F5F6: plx
  F5FB: sep #$20
        dey
        bpl F5B2
  F5FE: jsr $9885
  F601: rts
