; The race code's multiplies and its distance measure.
;
; - Math_Multiply16: X x Y, both unsigned 16-bit, by shifting and adding in
; MulAddend (DP $A9) and MulBits (DP $AB); A = X = the product's low 16
; bits, Y = the factor that was doubled, carry set. The factors are swapped
; first when bit 15 of X - Y is clear, so that the smaller of two factors
; below $8000 counts the passes. Behind the long stub Math_Multiply16Long;
; the bank-$01 copy serves the bank-$01 copy of the track size set-up.
; - Math_MulS16x8 (m = 0, x = 1): A (signed 16-bit) x X (signed 8-bit) on the
; PPU's multiplier, the 24-bit product into MulResult ($055F-$0561); returns
; with m = x = 0, A = (A's low byte x 256) + the product's top byte.
; - Math_MulFixed8p8 (m = x = 0): a = A, x = X kept at $02D6 and $02D8. The
; rounded, doubled product of the low bytes (or x_lo itself when a_hi is
; $01, its negation when a_hi is $FF) into X, then (a_hi x 256 + q_lo) x
; x_hi on the multiplier: A = its bits 8-23, Y = bits 8-15, C = (a_hi =
; $FF). Resumed through the bank-$01 rows with m = x = 1.
; - Math_Distance (m = x = 0, DB the term table's bank): the terms of the low
; bytes of |A| and |X| from DistanceTermTable (DB:$DD74) added in 16 bits
; (DP $12), then the bit-by-bit integer square root of the sum (DP $08 the
; remainder, $10 the trial value, $14 the root): A = the root, X = Y = 0,
; carry clear.
;
; The multiplier routines use the PPU only through $211B/$211C and
; $2134-$2136 and leave their last operands there.

.family MathMultiply "multiply and distance routines"

.org $81B664
        .a16
        .i16
.routine Math_Multiply16Long m0x0 one call
Math_Multiply16Long:
        jsr $B668               ; Math_Multiply16
Multiply16Long_Return:
        rtl

.routine Math_Multiply16 m0x0 fastrom call $01B668
Math_Multiply16:
        sty $A9                 ; MulAddend
        cpx $A9
        bmi Mul16_Keep
Mul16_Swap:
        txy
        ldx $A9
        sty $A9
Mul16_Keep:
        stx $AB                 ; MulBits: the counter
        lda #$0000
        ldx #$0000
Mul16_Pass:
        lsr $AB
        bcc Mul16_Double
Mul16_Add:
        clc
        adc $A9
Mul16_Double:
        asl $A9
        cpx $AB
        bne Mul16_Pass
Mul16_Done:
        tax
        rts

.org $81B68B
        .a16
        .i8
.routine Math_MulS16x8Long m0x1 one call
Math_MulS16x8Long:
        jsr $B68F               ; Math_MulS16x8
MulS16x8Long_Return:
        rtl

.routine Math_MulS16x8 m0x1 one call
Math_MulS16x8:
        sep #$20
        sta $211B               ; M7A: the multiplicand's low byte
        xba
        sta $211B               ; and its high byte
        stx $211C               ; M7B: the multiplier
        lda $2134               ; MPYL
        sta $055F               ; MulResult
        lda $2135               ; MPYM
        sta $0560
        lda $2136               ; MPYH
        sta $0561
        rep #$30
        rts

.org $81B6C0
        .a16
        .i16
.routine Math_MulFixed8p8Long m0x0 fastrom call $01B6C0
Math_MulFixed8p8Long:
        jsr $B6C4               ; Math_MulFixed8p8
.entry Math_MulFixed8p8Long_B6C3 $01B6C3        ; the stub's RTL
MulFixed8p8Long_Return:
        rtl

.routine Math_MulFixed8p8 m0x0 fastrom call $01B6C4
Math_MulFixed8p8:
        rep #$30
        sta $02D6               ; operand a
        stx $02D8               ; operand x
        sep #$30
        ldy #$00
        sty $211B               ; multiplicand a_lo x 256
        sta $211B
        stx $211C               ; times x_lo
        lda $2136               ; q's high byte
        ldy $2135               ; q's low byte
        bpl MulFixed_Double
.entry Math_MulFixed8p8_B6E1 m1x1 $01B6E1       ; the rounding
MulFixed_Round:
        inc a
.entry Math_MulFixed8p8_B6E2 m1x1 $01B6E2       ; the doubling
MulFixed_Double:
        asl a
        tax
        lda $02D7               ; a_hi
        cmp #$01
        bne MulFixed_TestFF
MulFixed_One:
        ldx $02D8               ; x_lo as it stands
.entry Math_MulFixed8p8_B6EE m1x1 $01B6EE       ; the test for $FF
MulFixed_TestFF:
        cmp #$FF
        bne MulFixed_Second
MulFixed_MinusOne:
        lda $02D8               ; x_lo negated
        eor #$FF
        inc a
        tax
        lda $02D7
.entry Math_MulFixed8p8_B6FC m1x1 $01B6FC       ; the second product
MulFixed_Second:
        sty $211B               ; multiplicand a_hi x 256 + q_lo
        sta $211B
        ldy $02D9               ; times x_hi
        sty $211C
        ldy $2135
        lda $2136
        xba
        tya
        rep #$30
        rts

.org $81B773
        .a16
        .i16
.routine Math_DistanceLong m0x0 one call
Math_DistanceLong:
        jsr $B77B               ; Math_Distance
DistanceLong_Return:
        rtl
.end

.org $81B77B
        .a16
        .i16
.routine Math_Distance m0x0 one call
Math_Distance:
        cmp #$0000
        bpl Dist_AbsA
Dist_NegA:
        eor #$FFFF
        inc a
Dist_AbsA:
        and #$00FF
        asl a
        tay                     ; the first term's offset
        txa
        cmp #$0000
        bpl Dist_AbsX
Dist_NegX:
        eor #$FFFF
        inc a
Dist_AbsX:
        and #$00FF
        asl a
        tax                     ; the second term's offset
        clc
        lda $DD74,y             ; DistanceTermTable
        adc $DD74,x
        sta $12                 ; the sum
        jmp Dist_Root

.org $81B7CD
        .a16
        .i16
Dist_Root:
        sta $08                 ; what is left of the sum
        stz $14                 ; the root
        ldx #$0008
        ldy #$4000              ; the trial bit
Dist_Iter:
        tya
        clc
        adc $14
        sta $10                 ; the trial value
        lsr $14
        cmp $08
        beq Dist_Take
Dist_Above:
        bcs Dist_Next
Dist_Take:
        lda $08
        sec
        sbc $10
        sta $08
        tya
        clc
        adc $14
        sta $14
Dist_Next:
        tya
        lsr a
        lsr a
        tay
        dex
        bne Dist_Iter
Dist_Done:
        lda $14
        rts
