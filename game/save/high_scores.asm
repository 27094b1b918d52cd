; The stunt record tables (high_scores.h): $00:8CCB; the bank $80 copy is the
; same bytes. Every label starts a block of the body (high_scores.cpp).


.org $008CCB
        .a16
        .i16

  L8CCB: lda $CE
        and #$00FF
        asl a
        pha
        tax
  cmp1: lda $12
        cmp $770422,x
        beq not1
  c1: bcc not1
  first: lda $770486,x
        sta $7704EA,x
        lda $770422,x
        sta $770486,x
        lda $12
        sta $770422,x
        plx
        phx
        txa
        lsr a
        tax
        sep #$20
        lda $770582,x
        sta $7705B4,x
        lda $770550,x
        sta $770582,x
        lda $B2
        sta $770550,x
        rep #$20
        bra sums
  not1: cmp $770486,x
        beq not2
  c2: bcc not2
  second: lda $770486,x
        sta $7704EA,x
        lda $12
        sta $770486,x
        plx
        phx
        txa
        lsr a
        tax
        sep #$20
        lda $770582,x
        sta $7705B4,x
        lda $B2
        sta $770582,x
        rep #$20
        bra sums
  not2: cmp $7704EA,x
        beq none
  c3: bcc none
  third: sta $7704EA,x
        plx
        phx
        txa
        lsr a
        tax
        sep #$20
        lda $B2
        sta $7705B4,x
        rep #$20
  sums: jsl $8390F4
  done: plx
        rts
  none: plx
        rts
