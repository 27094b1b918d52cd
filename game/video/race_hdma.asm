; The race HDMA set-up (race_hdma.h): $82:D526-$82:D730, FastROM bank $82.
; The long stub, then the profile colour-math table ($82:D52A-$D569, not
; code: ProfileColorMathTable), then the routine. The slow-bank copy in bank
; $02 serves the resume rows at the stub's RTL and at three branch targets.
; Every label starts a block of the body (race_hdma.cpp).

.org $82D526
        .i8
Race_InitHdma_Long:
        jsr $D56A               ; Race_InitHdma
HdmaLong_Return:
        rtl

.org $82D56A
        .i8
Race_InitHdma:
        sep #$30
        stz $420C               ; HDMAEN: all off
        lda #$AA
        sta $212A               ; WBGLOG
        sta $212B               ; WOBJLOG
        lda #$AA
        sta $2123               ; W12SEL
        sta $2124               ; W34SEL
        sta $2125               ; WOBJSEL
        lda #$17
        sta $212E               ; TMW
        lda #$00
        sta $4310
        lda #$04
        sta $4311
        lda #$00
        sta $4320
        lda #$07
        sta $4321
        lda #$03
        sta $4330
        lda #$0F
        sta $4331
        lda #$03
        sta $4340
        lda #$0D
        sta $4341
        lda #$01
        sta $4350
        lda #$31
        sta $4351
        lda #$26
        sta $4361
        lda #$04
        sta $4360
        lda #$00
        sta $4370
        lda #$00
        sta $4371
        lda $770748             ; SaveP1Profile
        asl a
        asl a
        tax
        lda $82D52A,x
        sta $7E2086
        lda $82D52B,x
        sta $7E2089
        lda $82D52C,x
        sta $7E208C
        lda $82D52D,x
        sta $7E2085
        sta $7E2088
        sta $7E208B
        lda #$01
        sta $7E2084
        sta $7E2087
        lda #$6D
        sta $7E208A
        lda $770750             ; SaveRaceMode
        bit #$08
        beq Hdma_LowerP1
Hdma_LowerP2:
        lda $770749             ; SaveP2Profile
        bra Hdma_Lower
Hdma_LowerP1:
        lda $770748             ; SaveP1Profile
Hdma_Lower:
        asl a
        asl a
        tax
        lda $82D52A,x
        sta $7E208F
        lda $82D52B,x
        sta $7E2092
        lda $82D52C,x
        sta $7E2095
        lda $82D52D,x
        sta $7E208E
        sta $7E2091
        sta $7E2094
        lda #$01
        sta $7E208D
        sta $7E2090
        lda #$6D
        sta $7E2093
        lda #$01
        sta $7E2077
        lda #$02
        sta $7E2078
        lda #$70
        sta $7E2079
        lda #$00
        sta $7E207A
        lda #$70
        sta $7E2046
        sta $7E2058
        lda #$6F
        sta $7E2064
        lda #$0F
        sta $7E2065
        lda #$02
        sta $7E2066
        lda #$00
        sta $7E2067
        lda #$60
        sta $7E2068
        sta $7E2069
        lda #$70
        sta $7E207F
        lda #$0C
        sta $7E2080
        lda #$1C
        sta $7E2082
        lda #$00
        sta $7E204B
        sta $7E205D
        lda #$70
        sta $7E206C
        sta $7E206E
        lda $0DDB               ; RaceScreenMode, low byte
        bne Hdma_TwoViews
Hdma_OneView:
        stz $204B               ; through DB, as the ROM does
        stz $205D
        stz $2081
        bra Hdma_Channels
Hdma_TwoViews:
        lda #$01
        sta $7E204B
        sta $7E205D
        sta $7E2081
Hdma_Channels:
        rep #$10
        ldx #$2046
        lda #$7E
        sta $4344
        stx $4342
        ldx #$2058
        lda #$7E
        sta $4334
        stx $4332
        ldx #$2064
        lda #$7E
        sta $4374
        stx $4372
        ldx #$206C
        lda #$7E
        sta $4314
        stx $4312
        ldx #$8000
        lda #$15
        sta $4364
        stx $4362
        ldx #$207F
        lda #$7E
        sta $4324
        stx $4322
        ldx #$2084
        lda #$7E
        sta $4354
        stx $4352
        rts
