; The race HDMA set-up: the windows, HDMA channels 1-7 and the starting
; bytes of the race's line tables `HdmaRaceTables` (bank $7E).
;
; Race_InitHdma (x = 1, either m; DB reaching work RAM and the I/O
; registers; behind the long stub Race_InitHdma_Long, called by the race
; driver): HDMAEN 0 (the race NMI handler turns the channels on), WBGLOG
; and WOBJLOG $AA, W12SEL, W34SEL and WOBJSEL $AA, TMW $17; the channels'
; modes and B-bus targets - 1 OAMDATA, 2 BG1SC, 3 BG2HOFS/VOFS, 4
; BG1HOFS/VOFS (mode 3), 5 CGADSUB/COLDATA (mode 1), 6 WH0-WH3 (mode 4, the
; ROM table `RaceWindowTable`), 7 INIDISP; the colour-math entries of the
; two views (channel 5: 1, 1 and 109 lines, CGADSUB and three COLDATA
; values) from `ProfileColorMathTable` at 4 x profile in 8 bits - the upper
; view from `SaveP1Profile`, the lower one from `SaveP2Profile` when bit 3
; of `SaveRaceMode` is set, else from `SaveP1Profile` again; the fixed
; line counts and values of the other tables; and the second-entry counts
; of the channel 4, 3 and 2 tables from the low byte of `RaceScreenMode`:
; 1 (two views) when it is nonzero. Then the seven table addresses.
; Returns with m = 1, x = 0, A's low byte $7E, X = $2084.
;
; With one view the ROM clears the three counts by absolute stores through
; DB, which do not reach bank $7E (the two-view path stores long): the
; channel 4 and 3 counts are already 0 from the fixed bytes, and the
; channel 2 count ($7E:2081) keeps its old value until the race NMI
; handler writes it. Both paths here do exactly what the ROM does.
;
; The slow-bank copy in bank $02 serves the resume rows: the stub's RTL and
; the blocks that load the lower view's profile and clear the counts. A
; yield anywhere else inside the routine goes on in the interpreter.
; name, address, body, m/x, copies, kind

.family VideoRaceHdma "race HDMA set-up"

.org $82D526
        .i8
.routine Race_InitHdma_Long m0x1|m1x1 one call
Race_InitHdma_Long:
        jsr $D56A               ; Race_InitHdma
.entry Race_InitHdma_Long_D529 $02D529 m1x0; the stub's RTL
HdmaLong_Return:
        rtl

.org $82D56A
        .i8
.routine Race_InitHdma m0x1|m1x1 one call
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
.entry Race_InitHdma_D614 $02D614 m1x1  ; lower view: player 2
Hdma_LowerP2:
        lda $770749             ; SaveP2Profile
        bra Hdma_Lower
.entry Race_InitHdma_D61A $02D61A m1x1  ; lower view: player 1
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
.entry Race_InitHdma_D6C8 $02D6C8 m1x1  ; one view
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
