; The interrupt entries, the podium's NMI handler and the NMI exit (nmi.h):
; $00:8588 I_NMI, $80:85A5 NmiHandler_Default, $80:B0E1 Nmi_Exit. Every label
; starts a block of a body (nmi.cpp).


.org $008588
        .a8
        .i8

  L8588: phb
        phd
        rep #$38
        phx
        phy
        pha
        sep #$20
        lda #$00
        pha
        plb
        pea $0000
        pld
        jml [$0053]


.org $8085A5
        .a8
        .i16

  L85A5: sep #$20
        rep #$10
  L85A9: lda $4212
        and #$40
        beq L85A9
  L85B0: lda #$80
        sta $2100
        lda #$FF
        sta $57
        lda #$01
        sta $1233
        stz $210E
        stz $210E
        stz $2110
        stz $210E
        jsl $82D353
  L85CD: jsl $82B8A7
  L85D1: rep #$20
        .a16
        lda #$0000
        sta $2121
        lda #$1CE7
        sta $2122
        sep #$20
        .a8
        lda $4218
        sta $030D
        lda $4219
        sta $030F
        lda $421A
        sta $030E
        lda $421B
        sta $0310
        lda $0FE7
        clc
        adc #$01
        cmp #$0F
        bmi L8604
  L8602: lda #$0F
  L8604: sta $0FE7
        sta $2100
        jml $80B0E1


.org $80B0E1
        .a8
        .i8

  B0E1: rep #$30
        pla
        ply
        plx
        pld
        plb
        rti
