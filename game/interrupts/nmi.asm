; The interrupt entries, the podium's NMI handler and the shared NMI exit:
; $00:8584 I_IRQ, $00:8588 I_NMI, $80:85A5 NmiHandler_Default, $80:B0E1
; Nmi_Exit.
;
; Every vertical blank with NMI enabled enters I_NMI ($00:8588) in whatever
; widths the interrupted code had (one body for all four variants). It
; pushes DB, D (2 bytes), then with m = x = 0 and decimal off X, Y and A
; (2 bytes each), sets m = 1, DB = $00, D = 0 and jumps long through
; NmiVector ($53-$55). The handlers the game installs - the menu's
; ($80:F60C), the race's ($80:8610), the podium's NmiHandler_Default
; ($80:85A5) - run with m = 1, x = 0 and all end by a long jump to Nmi_Exit
; ($80:B0E1), which widens A, X and Y, pulls A, Y, X, D and DB and returns
; from the interrupt; P (with the interrupted widths) comes back from the
; interrupt's own frame. A vector holding anything else is run from there
; by the interpreter.
;
; While I_NMI's variants run they count as interrupt context for the
; runtime, and the interrupted routine's return kind is put aside and
; restored afterwards.
;
; NmiHandler_Default (the podium): waits for horizontal blank, forced
; blank, NmiFlag = $FF, RaceMainWords = 1, BG1 and BG2 vertical scroll 0,
; the race sprite table and the queued tiles, CGADD 0 / CGDATA $00, $E7 /
; W12SEL $1C (one 16-bit store each), the pads into RacePadBytes, then the
; brightness NmiRaceFlags + 1 (levels 15-142 held at 15) to INIDISP.
;
; I_IRQ ($00:8584): the game never enables an IRQ source; whatever the
; vector runs is left to the interpreter until it returns from the
; interrupt. Its bytes are not listed here.

.family Interrupts "interrupt entries and NMI exit"

.org $008584
IrqVector:

.org $008588
        .a8
        .i8

.routine I_IRQ any one call @IrqVector hand "the whole handler runs in the interpreter, in interrupt context, until its return from interrupt"
.routine I_NMI any one interrupt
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

.routine NmiHandler_Default m1x0 one poll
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
  L85CE: jsl $82B8A7
  L85D2: rep #$20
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
        bmi L8606
  L8604: lda #$0F
  L8606: sta $0FE7
        sta $2100
        jml $80B0E1


.org $80B0E1
        .a8
        .i8

.routine Nmi_Exit m1x0|m1x1 one call
  B0E1: rep #$30
        pla
        ply
        plx
        pld
        plb
        rti
