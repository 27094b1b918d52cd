; The power-on path and the main loop (reset.h): the reset stub and the boot
; call list at $00:8858, the mode switch at $00:91D1, the register set-up and
; work-RAM clear at $80:91DC. Every label starts a block of the body
; (reset.cpp).


.org $008858
        .a8
        .i16

  reset: jmp $91D1
  L885B: jsr $B5FD
  L885E: jsr $A08B
  L8861: jsr $B07D
  L8864: jsr $A15B
  L8867: jsr $F549
  L886A: jsr $D1FD
  L886D: nop
        nop
        nop
        nop
L8871:
        jsr $8C4E
  L8874: jsl $838B23
  L8878: jsr $ACC6
  L887B: jsr $9869
  L887E: jsr $FAC9
  L8881: jsr $ACC6
  L8884: ldx #$88BE
        stx $AE
        lda $770742
        bit #$10
        beq L889A
  L8891: and #$EF
        sta $770742
        jsr $D4F6
  L889A: jsr $ABB9
  L889D: rep #$20
        lda $9B
        asl a
        tay
        lda $88B2,y
        sta $5D
        pea $88AD
        jmp ($005D)
  L88AE: sep #$20
        bra L8881


.org $0091D1
        .a8
        .i8

  L91D1: sei
        clc
        xce
        sep #$20
        rep #$10
        jml $8091DC


.org $8091DC
        .a8
        .i16

  stack: ldx #$01FE
        txs
        pea $0000
        pld
        lda #$80
        pha
        plb
        lda #$01
        sta $420D
  regs_fast: lda #$80
        sta $2115
        ldx #$0000
        stx $2116
        lda #$80
        sta $2100
        stz $2101
        stz $2103
        stz $2102
        stz $2104
        stz $2104
        stz $2105
        stz $2106
        stz $2107
        stz $2108
        stz $2109
        stz $210A
        stz $210B
        stz $210C
        stz $210D
        stz $210D
        stz $210E
        stz $210E
        stz $210F
        stz $210F
        stz $2110
        stz $2110
        stz $2111
        stz $2111
        stz $2112
        stz $2112
        stz $2113
        stz $2113
        stz $2114
        stz $2114
        stz $211A
        stz $211B
        lda #$01
        sta $211B
        stz $211C
        stz $211C
        stz $211D
        stz $211D
        stz $211E
        lda #$01
        sta $211E
        stz $211F
        stz $211F
        stz $2120
        stz $2120
        stz $2121
        stz $2122
        stz $2122
        stz $2123
        stz $2124
        stz $2125
        stz $2126
        stz $2127
        stz $2128
        stz $2129
        stz $212A
        stz $212B
        stz $212C
        stz $212D
        stz $212E
        stz $212F
        lda #$30
        sta $2130
        lda #$00
        sta $2131
        lda #$E0
        sta $2132
        stz $2133
        stz $4200
        lda #$FF
        sta $4201
        lda #$00
        sta $4202
        sta $4203
        sta $4204
        sta $4205
        sta $4206
        sta $4207
        sta $4208
        sta $4209
        sta $420A
        sta $420B
        sta $420C
        sta $420D
  regs_slow: stz $212D
  clear: lda #$00
        ldx #$0000
  c92F7: sta $7E0000,x
        sta $7F0000,x
  c92FF: dex
  c9300: bne c92F7
  c9302: ldx #$B32F
        stx $4F
        lda #$82
        sta $51
        jmp $885B
