; The records' arithmetic (record_math.h): the 32-by-16 division at
; $03:8D5D-$8D93 (the bank $83 copy is the same bytes), the multiplication by
; 100 at $83:956D, the bar length at $83:91D0 and the percentage at $83:9D80.
; Every label starts a block of the bodies (record_math.cpp).

.org $038D5D
        .a16
        .i16
Math_Divide32By16Long:
          jsr Math_Divide32By16
Div32Long_Return:
          rtl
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
