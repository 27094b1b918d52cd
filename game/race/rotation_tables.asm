; The rider rotation tables, built once at every race start.
;
; Rider_BuildRotationTables (behind the long stub
; Rider_BuildRotationTablesLong, which Race_InitState calls with m = 1,
; x = 0; D = 0, DB a bank that shows low work RAM and the PPU): three
; passes (RotationTableSel, DP $A3: 0, 1, 2) over 63 angle steps
; (RotEntryOffset $02D4: 0, 2, ..., 124). Each step reads a word of
; RotSourceC ($81:9A1A) and of RotSourceS ($81:99DA), stored high byte
; first, into the operand words of RotationScratch:
; - steps 0-31 (offset 2k, half A): RotWordC = C, RotWordS = S,
;   RotWordSScaled = S scaled for the pass, RotWordT = its bytewise
;   negation; RotWordCScaled and RotWordTScaled scaled from RotWordC and
;   RotWordT, with the words $0100 (C) and $FF00 (T) giving fixed values;
; - steps 32-62 (offset 2k - 62, half B): RotWordC = C, RotWordT = S,
;   RotWordS = -S; both scaled words without fixed values, and in pass 2
;   only their low bytes written (their high bytes stay as step 31 left
;   them).
; Pass 1 scales a fraction f to f - (f >> 3), pass 2 to f - (f >> 1), with
; a sign-tested shift, except half A's pass-1 C (a logical shift of the
; fraction byte) and half A's pass-1 T (a logical shift of the whole word).
; Then eight products by Math_MulFixed8p8Long (the operands of four of them
; negated byte by byte), added in pairs into the four words of
; RotEntryResult ($0564-$056B): the fractions as a signed 8-bit sum, a
; signed overflow giving fraction 0 and one more on the whole part; the
; whole parts as an 8-bit sum. The entry goes to RotationTable0/1/2
; ($056C/$0764/$095C) + 8k.
;
; Returns with m = 0, x = 0, A = 2, Y = $7E, X = the last product's
; fraction, N = 0, Z = 1, C = 1; RotationTableSel = 2, RotEntryOffset =
; $7E, RotEntryResult = the last entry of pass 2. It touches nothing but
; RotationScratch, RotationTables, DP $A3, the stack and (through the
; multiply) the PPU's multiplier.
;
; This is the FastROM copy the game calls; the bank-$01 copy holds the
; same bytes, and its 49 rows (the build's resume points) enter this body
; at its block starts and, inside blocks, at $9A6D, $9B46, $9B53, $9CBB,
; $9CD1, $9CFD, $9D00, $9D08, $9DA1, $9DA4, $9E08 and $9E0F (noted where
; they fall); those twelve copies divide their block (`divides`): when the
; loop comes round, the part before the entry is a block of its own and the
; entry starts another, with its own poll. Every other label is a block
; start in every copy, also where a copy comes only by running on from the
; instruction before ($9B85 after the REP at $9B83, $9B30 in the piece
; $9B2A, $9BF8 in the piece $9BF2): a deadline there stops the interpreter
; at the label, so the copy polls there too.
;
; The bank-$01 copies are the ROM's entry copies: whole copies, which run
; the loop to the final return, and pieces, which run a stretch of the
; operand paths or the stores and go on in another copy. Where a copy goes
; on in another one (the six places of the loop, and the pieces' ends) the
; row says `over`: the body hands over to that row inside itself, with a
; poll at the target, and runs on as that copy (no native call, so a
; resumed build keeps one frame however many steps it has left).

.family RaceRotationTables "rider rotation tables"

.org $8199D6
        .a8
        .i16
.routine Rider_BuildRotationTablesLong_FastRom m1x0 one call
.entry Rider_BuildRotationTablesLong m1x0 $0199D6
Rider_BuildRotationTablesLong:
        jsr $9A5A               ; Rider_BuildRotationTables
.entry Rider_BuildRotationTablesLong_99D9 m0x0 $0199D9  ; the stub's RTL
RotLong_Return:
        rtl
.end

.org $819A5A
        .a8
        .i16
.routine Rider_BuildRotationTables_FastRom m1x0 one call
.entry Rider_BuildRotationTables m1x0 $019A5A over Rot_B_CCopy over Rot_B_T over Rot_A_C2Word m0x0 over Rot_A_C1Scale over Rot_A_S1Neg over Rot_Store0
Rider_BuildRotationTables:
        rep #$30
        ldy #$0000
        sty $02D4               ; RotEntryOffset: step 0
        lda #$0000
        sta $A3                 ; RotationTableSel: pass 0

; ---- the step loop
Rot_Step:
        ldy $02D4
        cpy #$0040
.entry Rider_BuildRotationTables_9A6D m0x0 $019A6D divides over Rot_B_CCopy over Rot_B_T over Rot_A_C2Word m0x0 over Rot_A_C1Scale over Rot_A_S1Neg over Rot_Store0
        bpl Rot_HalfB           ; $9A6D: half B from offset $40
Rot_ToHalfA:
        jmp Rot_HalfA

; ---- half B (steps 32-62): row k - 31
Rot_HalfB:
        tya
        sec
        sbc #$003E
        tax
        tay
        lda $819A1A,x           ; RotSourceC
        xba
        sta $02C0               ; RotWordC
        lda $A3
        cmp #$0001
        bmi Rot_B_CCopy
.entry Rider_BuildRotationTables_9A88 m0x0 $019A88 over Rot_B_T
Rot_B_CPass:
        beq Rot_B_C1
Rot_B_C2:                       ; pass 2: f - (f >> 1), low byte only
        lda $02C0
        sep #$20
        cmp #$00
        bmi Rot_B_C2Neg
.entry Rider_BuildRotationTables_9A93 m1x0 $019A93 over Rot_B_T
Rot_B_C2Pos:
        lsr a
        bra Rot_B_C2Store
Rot_B_C2Neg:
        sec
        ror a
Rot_B_C2Store:
        sta $02CA
        lda $02C0
        sec
        sbc $02CA
        sta $02CA               ; RotWordCScaled's low byte
        rep #$20
        bra Rot_B_T
Rot_B_C1:                       ; pass 1: f - (f >> 3), the word
        lda $02C0
        sep #$20
        cmp #$00
        bmi Rot_B_C1Neg
Rot_B_C1Pos:
        lsr a
        lsr a
        lsr a
        bra Rot_B_C1Store
Rot_B_C1Neg:
        sec
        ror a
        sec
        ror a
        sec
        ror a
Rot_B_C1Store:
        sta $02CA
        lda $02C0
        sec
        sbc $02CA
        rep #$20
        sta $02CA               ; RotWordCScaled
        bra Rot_B_T
.entry Rider_BuildRotationTables_9ACE m0x0 $019ACE over Rot_B_TCopy over Rot_B_S
Rot_B_CCopy:
        lda $02C0
        sta $02CA
.entry Rider_BuildRotationTables_9AD4 m0x0 $019AD4 over Rot_B_TCopy over Rot_B_S
Rot_B_T:
        tyx
        lda $8199DA,x           ; RotSourceS
        xba
        sta $02C2               ; RotWordT
        lda $A3
        cmp #$0001
        bmi Rot_B_TCopy
Rot_B_TPass:
        beq Rot_B_T1
Rot_B_T2:                       ; pass 2: low byte only
        lda $02C2
        sep #$20
        cmp #$00
        bmi Rot_B_T2Neg
Rot_B_T2Pos:
        lsr a
        bra Rot_B_T2Store
Rot_B_T2Neg:
        sec
        ror a
Rot_B_T2Store:
        sta $02CC
        lda $02C2
        sec
        sbc $02CC
        sta $02CC               ; RotWordTScaled's low byte
        rep #$20
        bra Rot_B_S
Rot_B_T1:                       ; pass 1: the word
        lda $02C2
        sep #$20
        cmp #$00
        bmi Rot_B_T1Neg
Rot_B_T1Pos:
        lsr a
        lsr a
        lsr a
        bra Rot_B_T1Store
Rot_B_T1Neg:
        sec
        ror a
        sec
        ror a
        sec
        ror a
.entry Rider_BuildRotationTables_9B19 m1x0 $019B19 over Rot_B_S
Rot_B_T1Store:
        sta $02CC
        lda $02C2
        sec
        sbc $02CC
        rep #$20
        sta $02CC               ; RotWordTScaled
        bra Rot_B_S
.entry Rider_BuildRotationTables_9B2A m0x0 $019B2A over Rot_Products
Rot_B_TCopy:
        lda $02C2
        sta $02CC
.entry Rider_BuildRotationTables_9B30 m0x0 $019B30 over Rot_Products
Rot_B_S:                        ; RotWordS = -RotWordT, byte by byte
        lda $02C2
        sep #$20
        xba
        eor #$FF
        inc a
        xba
        eor #$FF
        inc a
        rep #$20
        sta $02C4
        jmp Rot_Products

; ---- half A (steps 0-31): row k
Rot_HalfA:
        tyx                     ; $9B46: the load
.entry Rider_BuildRotationTables_9B46 m0x0 $019B46 divides over Rot_B_CCopy over Rot_B_T over Rot_A_C2Word m0x0 over Rot_A_C1Scale over Rot_A_S1Neg over Rot_Store0
        lda $819A1A,x           ; RotSourceC
        xba
        sta $02C0               ; RotWordC
        lda $A3
        cmp #$0001
.entry Rider_BuildRotationTables_9B53 m0x0 $019B53 divides over Rot_B_CCopy over Rot_B_T over Rot_A_C2Word m0x0 over Rot_A_C1Scale over Rot_A_S1Neg over Rot_Store0
        bmi Rot_A_CCopy         ; $9B53
.entry Rider_BuildRotationTables_9B55 m0x0 $019B55 over Rot_A_C2Word m0x0 over Rot_A_C1Scale over Rot_A_S
Rot_A_CPass:
        beq Rot_A_C1
.entry Rider_BuildRotationTables_9B57 m0x0 $019B57 over Rot_A_C2Word m0x0 over Rot_A_S
Rot_A_C2:                       ; pass 2: $0100 gives $0040
        lda $02C0
        cmp #$0100
        bne Rot_A_C2Scale
Rot_A_C2One:
        lda #$0040
        bra Rot_A_C2Word
Rot_A_C2Scale:
        sep #$20
        cmp #$00
        bmi Rot_A_C2Neg
Rot_A_C2Pos:
        lsr a
        sta $02CA
        lda $02C0
        sec
        sbc $02CA
        bra Rot_A_C2Word
Rot_A_C2Neg:
        sec
        ror a
        sta $02CA
        lda $02C0
        sec
        sbc $02CA
.entry Rider_BuildRotationTables_9B83 m0x0|m1x0 $019B83 over Rot_A_S
Rot_A_C2Word:
        rep #$20
Rot_A_C2Store:
        sta $02CA               ; RotWordCScaled
        bra Rot_A_S
Rot_A_C1:                       ; pass 1: $0100 gives $0070
        lda $02C0
        cmp #$0100
        bne Rot_A_C1Scale
Rot_A_C1One:
        lda #$0070
        bra Rot_A_C1Store
.entry Rider_BuildRotationTables_9B97 m0x0 $019B97 over Rot_A_S
Rot_A_C1Scale:                  ; a logical shift of the fraction byte
        sep #$20
        lsr a
        lsr a
        lsr a
        sta $02CA
        lda $02C0
        sec
        sbc $02CA
        rep #$20
Rot_A_C1Store:
        sta $02CA               ; RotWordCScaled
        bra Rot_A_S
Rot_A_CCopy:
        lda $02C0
        sta $02CA
.entry Rider_BuildRotationTables_9BB3 m0x0 $019BB3 over Rot_B_CCopy over Rot_B_T over Rot_A_C2Word m0x0 over Rot_A_C1Scale over Rot_A_S1Neg over Rot_Store0
Rot_A_S:
        tyx
        lda $8199DA,x           ; RotSourceS
        xba
        sta $02C4               ; RotWordS
        lda $A3
        cmp #$0001
        bmi Rot_A_SCopy
.entry Rider_BuildRotationTables_9BC3 m0x0 $019BC3 over Rot_A_T over Rot_A_S1Neg
Rot_A_SPass:
        beq Rot_A_S1
Rot_A_S2:                       ; pass 2: low byte only, A the word
        lda $02C4
        sep #$20
        cmp #$00
        bmi Rot_A_S2Neg
Rot_A_S2Pos:
        lsr a
        bra Rot_A_S2Store
Rot_A_S2Neg:
        sec
        ror a
.entry Rider_BuildRotationTables_9BD3 m1x0 $019BD3 over Rot_A_T
Rot_A_S2Store:
        sta $02CE
        lda $02C4
        sec
        sbc $02CE
        sta $02CE               ; RotWordSScaled's low byte
        rep #$20
        bra Rot_A_T
Rot_A_S1:                       ; pass 1: the word
        lda $02C4
        sep #$20
        cmp #$00
        bmi Rot_A_S1Neg
Rot_A_S1Pos:
        lsr a
        lsr a
        lsr a
        bra Rot_A_S1Store
.entry Rider_BuildRotationTables_9BF2 m1x0 $019BF2 over Rot_A_T
Rot_A_S1Neg:
        sec
        ror a
        sec
        ror a
        sec
        ror a
Rot_A_S1Store:
        sta $02CE
        lda $02C4
        sec
        sbc $02CE
        rep #$20
        sta $02CE               ; RotWordSScaled
        bra Rot_A_T
Rot_A_SCopy:
        lda $02C4
        sta $02CE
.entry Rider_BuildRotationTables_9C0F m0x0 $019C0F over Rot_B_CCopy over Rot_B_T over Rot_A_C2Word m0x0 over Rot_A_C1Scale over Rot_A_S1Neg over Rot_Store0
Rot_A_T:                        ; RotWordT = -(the scaled S in A)
        sep #$20
        xba
        eor #$FF
        inc a
        xba
        eor #$FF
        inc a
        rep #$20
        sta $02C2
        lda $A3
        cmp #$0001
        bmi Rot_A_TCopy
Rot_A_TPass:
        beq Rot_A_T1
Rot_A_T2:                       ; pass 2: $FF00 gives $00C0
        lda $02C2
        cmp #$FF00
        bne Rot_A_T2Scale
Rot_A_T2One:
        lda #$00C0
        bra Rot_A_T2Store
Rot_A_T2Scale:
        sep #$20
        cmp #$00
        bmi Rot_A_T2Neg
Rot_A_T2Pos:
        lsr a
        sta $02CC
        lda $02C2
        sec
        sbc $02CC
        bra Rot_A_T2Word
Rot_A_T2Neg:
        sec
        ror a
        sta $02CC
        lda $02C2
        sec
        sbc $02CC
Rot_A_T2Word:
        rep #$20
Rot_A_T2Store:
        sta $02CC               ; RotWordTScaled
        bra Rot_Products
Rot_A_T1:                       ; pass 1: $FF00 gives $0090
        lda $02C2
        cmp #$FF00
        bne Rot_A_T1Scale
Rot_A_T1One:
        lda #$0090
        bra Rot_A_T1Store
Rot_A_T1Scale:                  ; a logical shift of the whole word
        lsr a
        lsr a
        lsr a
        sta $02CC
        lda $02C2
        sec
        sbc $02CC
Rot_A_T1Store:
        sta $02CC               ; RotWordTScaled
        bra Rot_Products
Rot_A_TCopy:
        lda $02C2
        sta $02CC

; ---- the products, in pairs, and the entry's words
.entry Rider_BuildRotationTables_9C7F m0x0 $019C7F over Rot_B_CCopy over Rot_B_T over Rot_A_C2Word m0x0 over Rot_A_C1Scale over Rot_A_S1Neg over Rot_Store0
Rot_Products:                   ; w0: C x -CScaled
        lda $02CA
        sep #$20
        xba
        eor #$FF
        inc a
        xba
        eor #$FF
        inc a
        rep #$20
        tax
        lda $02C0
        jsl $81B6C0             ; Math_MulFixed8p8Long
.entry Rider_BuildRotationTables_9C96 m0x0 $019C96 over Rot_B_CCopy over Rot_B_T over Rot_A_C2Word m0x0 over Rot_A_C1Scale over Rot_A_S1Neg over Rot_Store0
Rot_Park0:                      ; w0: -S x TScaled
        sta $02D1               ; RotPairFirst: the whole part
        stx $02D2               ; the fraction, $02D3 = 0
        lda $02C4
        sep #$20
        xba
        eor #$FF
        inc a
        xba
        eor #$FF
        inc a
        rep #$20
        ldx $02CC
        jsl $81B6C0
.entry Rider_BuildRotationTables_9CB2 m0x0 $019CB2 over Rot_B_CCopy over Rot_B_T over Rot_A_C2Word m0x0 over Rot_A_C1Scale over Rot_A_S1Neg over Rot_Store0
Rot_Sum0:
        clv
        xba
        sep #$30
        txa
        clc
        adc $02D2
.entry Rider_BuildRotationTables_9CBB m1x1 $019CBB divides over Rot_B_CCopy over Rot_B_T over Rot_A_C2Word m0x0 over Rot_A_C1Scale over Rot_A_S1Neg over Rot_Store0
        sta $0564               ; $9CBB
        bvc Rot_Whole0
Rot_Over0:                      ; a signed overflow: fraction 0, whole + 1
        lda #$00
        sta $0564
        lda $02D1
        inc a
        sta $02D1
.entry Rider_BuildRotationTables_9CCC m1x1 $019CCC over Rot_B_CCopy over Rot_B_T over Rot_A_C2Word m0x0 over Rot_A_C1Scale over Rot_A_S1Neg over Rot_Store0
Rot_Whole0:                     ; w1: C x TScaled
        xba
        clc
        adc $02D1
.entry Rider_BuildRotationTables_9CD1 m1x1 $019CD1 divides over Rot_B_CCopy over Rot_B_T over Rot_A_C2Word m0x0 over Rot_A_C1Scale over Rot_A_S1Neg over Rot_Store0
        sta $0565               ; $9CD1
        rep #$30
        lda $02C0
        ldx $02CC
        jsl $81B6C0
.entry Rider_BuildRotationTables_9CE0 m0x0 $019CE0 over Rot_B_CCopy over Rot_B_T over Rot_A_C2Word m0x0 over Rot_A_C1Scale over Rot_A_S1Neg over Rot_Store0
Rot_Park1:                      ; w1: -S x CScaled
        sta $02D1
        stx $02D2
        lda $02C4
        sep #$20
        xba
        eor #$FF
        inc a
        xba
        eor #$FF
        inc a
        rep #$20
        ldx $02CA
        jsl $81B6C0
.entry Rider_BuildRotationTables_9CFC m0x0 $019CFC over Rot_B_CCopy over Rot_B_T over Rot_A_C2Word m0x0 over Rot_A_C1Scale over Rot_A_S1Neg over Rot_Store0
Rot_Sum1:
        clv
.entry Rider_BuildRotationTables_9CFD m0x0 $019CFD divides over Rot_B_CCopy over Rot_B_T over Rot_A_C2Word m0x0 over Rot_A_C1Scale over Rot_A_S1Neg over Rot_Store0
        xba                     ; $9CFD
        sep #$30
.entry Rider_BuildRotationTables_9D00 m1x1 $019D00 divides over Rot_B_CCopy over Rot_B_T over Rot_A_C2Word m0x0 over Rot_A_C1Scale over Rot_A_S1Neg over Rot_Store0
        txa                     ; $9D00
        clc
        adc $02D2
        sta $0566
.entry Rider_BuildRotationTables_9D08 m1x1 $019D08 divides over Rot_B_CCopy over Rot_B_T over Rot_A_C2Word m0x0 over Rot_A_C1Scale over Rot_A_S1Neg over Rot_Store0
        bvc Rot_Whole1          ; $9D08
Rot_Over1:
        lda #$00
        sta $0566
        lda $02D1
        inc a
        sta $02D1
.entry Rider_BuildRotationTables_9D16 m1x1 $019D16 over Rot_B_CCopy over Rot_B_T over Rot_A_C2Word m0x0 over Rot_A_C1Scale over Rot_A_S1Neg over Rot_Store0
Rot_Whole1:                     ; w2: S x -CScaled
        xba
        clc
        adc $02D1
        sta $0567
        rep #$30
        lda $02CA
        sep #$20
        xba
        eor #$FF
        inc a
        xba
        eor #$FF
        inc a
        rep #$20
        tax
        lda $02C4
        jsl $81B6C0
.entry Rider_BuildRotationTables_9D37 m0x0 $019D37 over Rot_B_CCopy over Rot_B_T over Rot_A_C2Word m0x0 over Rot_A_C1Scale over Rot_A_S1Neg over Rot_Store0
Rot_Park2:                      ; w2: C x TScaled
        sta $02D1
        stx $02D2
        lda $02C0
        ldx $02CC
        jsl $81B6C0
.entry Rider_BuildRotationTables_9D47 m0x0 $019D47 over Rot_B_CCopy over Rot_B_T over Rot_A_C2Word m0x0 over Rot_A_C1Scale over Rot_A_S1Neg over Rot_Store0
Rot_Sum2:
        clv
        xba
        sep #$30
        txa
        clc
        adc $02D2
        sta $0568
        bvc Rot_Whole2
Rot_Over2:
        lda #$00
        sta $0568
        lda $02D1
        inc a
        sta $02D1
.entry Rider_BuildRotationTables_9D61 m1x1 $019D61 over Rot_B_CCopy over Rot_B_T over Rot_A_C2Word m0x0 over Rot_A_C1Scale over Rot_A_S1Neg over Rot_Store0
Rot_Whole2:                     ; w3: S x TScaled
        xba
        clc
        adc $02D1
        sta $0569
        rep #$30
        lda $02C4
        ldx $02CC
        jsl $81B6C0
.entry Rider_BuildRotationTables_9D75 m0x0 $019D75 over Rot_B_CCopy over Rot_B_T over Rot_A_C2Word m0x0 over Rot_A_C1Scale over Rot_A_S1Neg over Rot_Store0
Rot_Park3:                      ; w3: C x CScaled
        sta $02D1
        stx $02D2
        lda $02C0
        ldx $02CA
        jsl $81B6C0
.entry Rider_BuildRotationTables_9D85 m0x0 $019D85 over Rot_B_CCopy over Rot_B_T over Rot_A_C2Word m0x0 over Rot_A_C1Scale over Rot_A_S1Neg over Rot_Store0
Rot_Sum3:
        clv
        xba
        sep #$30
        txa
        clc
        adc $02D2
        sta $056A
        bvc Rot_Whole3
Rot_Over3:
        lda #$00
        sta $056A
        lda $02D1
        inc a
        sta $02D1
.entry Rider_BuildRotationTables_9D9F m1x1 $019D9F over Rot_B_CCopy over Rot_B_T over Rot_A_C2Word m0x0 over Rot_A_C1Scale over Rot_A_S1Neg over Rot_Store0
Rot_Whole3:
        xba
        clc
.entry Rider_BuildRotationTables_9DA1 m1x1 $019DA1 divides over Rot_B_CCopy over Rot_B_T over Rot_A_C2Word m0x0 over Rot_A_C1Scale over Rot_A_S1Neg over Rot_Store0
        adc $02D1               ; $9DA1
.entry Rider_BuildRotationTables_9DA4 m1x1 $019DA4 divides over Rot_B_CCopy over Rot_B_T over Rot_A_C2Word m0x0 over Rot_A_C1Scale over Rot_A_S1Neg over Rot_Store0
        sta $056B               ; $9DA4

; ---- the entry into the pass's table at 8k
        rep #$30
        lda $02D4
        asl a
        asl a
        tay
        lda $A3
        cmp #$0001
        bmi Rot_Store0
.entry Rider_BuildRotationTables_9DB6 m0x0 $019DB6 over Rot_B_CCopy over Rot_B_T over Rot_A_C2Word m0x0 over Rot_A_C1Scale over Rot_A_S1Neg over Rot_Store0
Rot_StorePass:
        beq Rot_Store1
.entry Rider_BuildRotationTables_9DB8 m0x0 $019DB8 over Rot_Next
Rot_Store2:
        lda $0564
        sta $095C,y             ; RotationTable2
        lda $0566
        sta $095E,y
        lda $0568
        sta $0960,y
        lda $056A
        sta $0962,y
        bra Rot_Next
.entry Rider_BuildRotationTables_9DD2 m0x0 $019DD2 over Rot_Next
Rot_Store0:
        lda $0564
        sta $056C,y             ; RotationTable0
        lda $0566
        sta $056E,y
        lda $0568
        sta $0570,y
        lda $056A
        sta $0572,y
        bra Rot_Next
Rot_Store1:
        lda $0564
        sta $0764,y             ; RotationTable1
        lda $0566
        sta $0766,y
        lda $0568
        sta $0768,y
        lda $056A
        sta $076A,y

; ---- the next step, the next pass
.entry Rider_BuildRotationTables_9E04 m0x0 $019E04 over Rot_B_CCopy over Rot_B_T over Rot_A_C2Word m0x0 over Rot_A_C1Scale over Rot_A_S1Neg over Rot_Store0
Rot_Next:
        ldy $02D4
        iny
.entry Rider_BuildRotationTables_9E08 m0x0 $019E08 divides over Rot_B_CCopy over Rot_B_T over Rot_A_C2Word m0x0 over Rot_A_C1Scale over Rot_A_S1Neg over Rot_Store0
        iny                     ; $9E08
        sty $02D4
        cpy #$007E
.entry Rider_BuildRotationTables_9E0F m0x0 $019E0F divides over Rot_B_CCopy over Rot_B_T over Rot_A_C2Word m0x0 over Rot_A_C1Scale over Rot_A_S1Neg over Rot_Store0
        bpl Rot_PassEnd         ; $9E0F
.entry Rider_BuildRotationTables_9E11 m0x0 $019E11 over Rot_B_CCopy over Rot_B_T over Rot_A_C2Word m0x0 over Rot_A_C1Scale over Rot_A_S1Neg over Rot_Store0
Rot_NextStep:
        jmp Rot_Step
Rot_PassEnd:
        rep #$20
        lda $A3
        cmp #$0002
        beq Rot_Return
Rot_NextPass:
        inc a
        sta $A3
        lda #$0000
        sta $02D4
        jmp Rot_Step
Rot_Return:
        rts
