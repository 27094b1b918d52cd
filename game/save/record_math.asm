; The records' arithmetic: shifts and additions on the registers and the
; direct page, no hardware multiplier or divider. Every routine runs with
; 16-bit A and index registers (M0X0 only).
;
; - Math_Divide32By16 (JSR; $83:8D61 and the bank $03 copy): Y:X / A,
; unsigned, 16 restoring steps. A = DP $0C = the quotient (N and Z from
; it), DP $06:$04 = the remainder, Y = 0. A divisor of 0 or a quotient past
; 16 bits gives $FFFF (the remainder then the dividend less 65535 x the
; divisor). Math_Divide32By16Long: its long stub.
; - Math_MultiplyBy100 (JSL $83:956D): A = 100 x A modulo $10000 (4v + 32v
; + 64v through DP $00); X and P as on entry.
; - Math_Percent (JSL $83:9D80): A = floor(100 x SavePercentNum /
; SavePercentDen) after halving both in save RAM while the numerator is
; 655 or more; $FFFF for a denominator of 0. X, Y and P as on entry.
; - Math_CalcBarLength (JSR $83:91D0): A = whole, Y = part; stores them as
; the percentage's operands, the percentage into SaveBarPercent, and gives
; floor(percentage x 128 / 100) (truncated to 16 bits first). X and P as on
; entry, Y = 0.
; name, address, body, m/x, copies, kind

.family SaveRecordMath "records' arithmetic"

.org $038D5D
        .a16
        .i16
.routine Math_Divide32By16Long m0x0 fastrom call
Math_Divide32By16Long:
          jsr Math_Divide32By16
Div32Long_Return:
          rtl
.routine Math_Divide32By16 m0x0 fastrom call
Math_Divide32By16:
          stz $08               ; divisor << 15 in $0A:$08
          lsr a
          ror $08
          sta $0A
          stx $04               ; the remainder starts as the dividend
          sty $06
          stz $0C
          ldy #$0010
Div32_Step:
          asl $0C
          lda $04
          sec
          sbc $08
          tax
          lda $06
          sbc $0A
          bcc Div32_Next
Div32_Fits:
          stx $04
          sta $06
          inc $0C
Div32_Next:
          lsr $0A
          ror $08
          dey
          bne Div32_Step
Div32_Done:
          lda $0C
          rts

.org $83956D
        .a16
        .i16
.routine Math_MultiplyBy100 m0x0 one call
Math_MultiplyBy100:
          php
          rep #$20
          phx
          sta $00
          asl $00
          asl $00
          lda $00               ; 4v
          asl $00
          asl $00
          asl $00
          clc
          adc $00               ; + 32v
          asl $00
          clc
          adc $00               ; + 64v
          plx
          plp
          rtl

.org $8391D0
        .a16
        .i16
.routine Math_CalcBarLength m0x0 one call
Math_CalcBarLength:
          php
          rep #$20
          phx
          sta $7710F9           ; whole
          tya
          sta $7710FB           ; part
          jsl $839D80           ; Math_Percent
Bar_Percent:
          sta $7710B2
          asl a                 ; x 128
          asl a
          asl a
          asl a
          asl a
          asl a
          asl a
          tax
          lda #$0064
          jsl $809719           ; Math_Div16Long
Bar_Done:
          plx
          plp
          rts

.org $839D80
        .a16
        .i16
.routine Math_Percent m0x0 one call
Math_Percent:
          php
          rep #$20
          phx
          phy
Pct_Halve:
          lda $7710FB
          cmp #$028F            ; 655: its hundredfold would not fit
          bcc Pct_Scaled
Pct_Shift:
          lsr a
          sta $7710FB
          lda $7710F9
          lsr a
          sta $7710F9
          bra Pct_Halve
Pct_Scaled:
          jsl $83956D           ; Math_MultiplyBy100
Pct_Product:
          tax
          lda $7710F9
          jsl $809719           ; Math_Div16Long
Pct_Done:
          ply
          plx
          plp
          rtl
