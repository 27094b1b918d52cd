; The race tile transfer list's vertical-blank half: the rider tiles the
; main loop queued, 32 bytes each, into VRAM on DMA channel 0.
; $82:B8A7-$82:D196, FastROM bank $82 only.
;
; Nmi_FlushTileDmaList (m = 1, x = 0, DB reaching work RAM and the
; registers; called from the race and podium NMI handlers through the long
; stub Nmi_FlushTileDmaList_Long): with `TileDmaRequest` 0 it returns at
; once, writing nothing. Otherwise it clears the request, writes MDMAEN 0,
; VMAIN $80, DMAP0 $01, BBAD0 $18, DAS0H 0 and runs the list of
; `TileDmaQueue` from slot 0: per slot DAS0L = $20, then the bank word's low
; byte (bit 7 set: the end), A1B0, the source word to A1T0, the VRAM word
; (+$0800 in the race layout when its bit 7 is set, in the podium layout -
; `PodiumTileWord` nonzero - when the byte at `RaceLoopState` is nonzero)
; to VMADD, MDMAEN = $01. Slot 81 is never read. Returns with m = 1, x = 0,
; Y = $20 and X = 1 or the end marker byte.
;
; The two lists are straight-line code, 81 slot blocks of 39 bytes each,
; with the slot's three queue addresses built in: the race layout at
; $B8E0 + 39i, the podium layout at $C53B + 39i. The lists run with m = 0,
; x = 1. In each slot: +8 the list's end, +11 the transfer's set-up, +28 the
; $0800 move, +31 VMADD and the start, which runs on into the next slot's
; DAS0L write, bank read and test; a yield at a slot's block goes on in the
; interpreter there.

.family VideoTileTransfers "race tile transfer list"

.org $82B8A7
        .i16
.routine Nmi_FlushTileDmaList_Long m1x0 one call
Nmi_FlushTileDmaList_Long:
        jsr $B8AB               ; Nmi_FlushTileDmaList
FlushLong_Return:
        rtl
.routine Nmi_FlushTileDmaList m1x0 one call hand "the 162 slots are one loop over their four block shapes; the bytes spell them out as 2,968 lines of straight code, a third slower in the race NMI"
Nmi_FlushTileDmaList:
        sep #$20
        rep #$10
        lda $0306               ; TileDmaRequest
        bne Flush_Take
Flush_None:
        jmp Flush_Return
Flush_Take:
        lda #$00
        sta $0306
        sta $420B               ; MDMAEN: nothing running
        lda #$80
        sta $2115               ; VMAIN
        lda #$01
        sta $4300               ; DMAP0: two registers
        lda #$18
        sta $4301               ; BBAD0: VMDATAL
        stz $4306               ; DAS0H
        rep #$20
        sep #$10
        .a16
        .i8
        ldy #$20                ; 32 bytes a transfer
        lda $12EB               ; PodiumTileWord
        beq Race_List
Podium_Go:
        jmp Podium_List
Race_List:
        clc
        sty $4305               ; DAS0L
        ldx $15A1
        bpl R0_Copy
R0_End:
        jmp Flush_Done
R0_Copy:
        stx $4304               ; A1B0
        lda $1645
        sta $4302               ; A1T0
        lda $16E9
        bit #$0080
        beq R0_Dma
R0_Move:
        adc #$0800
R0_Dma:
        sta $2116               ; VMADD
        ldx #$01
        stx $420B               ; MDMAEN: channel 0
        sty $4305
        ldx $15A3
        bpl R1_Copy
R1_End:
        jmp Flush_Done
R1_Copy:
        stx $4304
        lda $1647
        sta $4302
        lda $16EB
        bit #$0080
        beq R1_Dma
R1_Move:
        adc #$0800
R1_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15A5
        bpl R2_Copy
R2_End:
        jmp Flush_Done
R2_Copy:
        stx $4304
        lda $1649
        sta $4302
        lda $16ED
        bit #$0080
        beq R2_Dma
R2_Move:
        adc #$0800
R2_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15A7
        bpl R3_Copy
R3_End:
        jmp Flush_Done
R3_Copy:
        stx $4304
        lda $164B
        sta $4302
        lda $16EF
        bit #$0080
        beq R3_Dma
R3_Move:
        adc #$0800
R3_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15A9
        bpl R4_Copy
R4_End:
        jmp Flush_Done
R4_Copy:
        stx $4304
        lda $164D
        sta $4302
        lda $16F1
        bit #$0080
        beq R4_Dma
R4_Move:
        adc #$0800
R4_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15AB
        bpl R5_Copy
R5_End:
        jmp Flush_Done
R5_Copy:
        stx $4304
        lda $164F
        sta $4302
        lda $16F3
        bit #$0080
        beq R5_Dma
R5_Move:
        adc #$0800
R5_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15AD
        bpl R6_Copy
R6_End:
        jmp Flush_Done
R6_Copy:
        stx $4304
        lda $1651
        sta $4302
        lda $16F5
        bit #$0080
        beq R6_Dma
R6_Move:
        adc #$0800
R6_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15AF
        bpl R7_Copy
R7_End:
        jmp Flush_Done
R7_Copy:
        stx $4304
        lda $1653
        sta $4302
        lda $16F7
        bit #$0080
        beq R7_Dma
R7_Move:
        adc #$0800
R7_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15B1
        bpl R8_Copy
R8_End:
        jmp Flush_Done
R8_Copy:
        stx $4304
        lda $1655
        sta $4302
        lda $16F9
        bit #$0080
        beq R8_Dma
R8_Move:
        adc #$0800
R8_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15B3
        bpl R9_Copy
R9_End:
        jmp Flush_Done
R9_Copy:
        stx $4304
        lda $1657
        sta $4302
        lda $16FB
        bit #$0080
        beq R9_Dma
R9_Move:
        adc #$0800
R9_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15B5
        bpl R10_Copy
R10_End:
        jmp Flush_Done
R10_Copy:
        stx $4304
        lda $1659
        sta $4302
        lda $16FD
        bit #$0080
        beq R10_Dma
R10_Move:
        adc #$0800
R10_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15B7
        bpl R11_Copy
R11_End:
        jmp Flush_Done
R11_Copy:
        stx $4304
        lda $165B
        sta $4302
        lda $16FF
        bit #$0080
        beq R11_Dma
R11_Move:
        adc #$0800
R11_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15B9
        bpl R12_Copy
R12_End:
        jmp Flush_Done
R12_Copy:
        stx $4304
        lda $165D
        sta $4302
        lda $1701
        bit #$0080
        beq R12_Dma
R12_Move:
        adc #$0800
R12_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15BB
        bpl R13_Copy
R13_End:
        jmp Flush_Done
R13_Copy:
        stx $4304
        lda $165F
        sta $4302
        lda $1703
        bit #$0080
        beq R13_Dma
R13_Move:
        adc #$0800
R13_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15BD
        bpl R14_Copy
R14_End:
        jmp Flush_Done
R14_Copy:
        stx $4304
        lda $1661
        sta $4302
        lda $1705
        bit #$0080
        beq R14_Dma
R14_Move:
        adc #$0800
R14_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15BF
        bpl R15_Copy
R15_End:
        jmp Flush_Done
R15_Copy:
        stx $4304
        lda $1663
        sta $4302
        lda $1707
        bit #$0080
        beq R15_Dma
R15_Move:
        adc #$0800
R15_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15C1
        bpl R16_Copy
R16_End:
        jmp Flush_Done
R16_Copy:
        stx $4304
        lda $1665
        sta $4302
        lda $1709
        bit #$0080
        beq R16_Dma
R16_Move:
        adc #$0800
R16_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15C3
        bpl R17_Copy
R17_End:
        jmp Flush_Done
R17_Copy:
        stx $4304
        lda $1667
        sta $4302
        lda $170B
        bit #$0080
        beq R17_Dma
R17_Move:
        adc #$0800
R17_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15C5
        bpl R18_Copy
R18_End:
        jmp Flush_Done
R18_Copy:
        stx $4304
        lda $1669
        sta $4302
        lda $170D
        bit #$0080
        beq R18_Dma
R18_Move:
        adc #$0800
R18_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15C7
        bpl R19_Copy
R19_End:
        jmp Flush_Done
R19_Copy:
        stx $4304
        lda $166B
        sta $4302
        lda $170F
        bit #$0080
        beq R19_Dma
R19_Move:
        adc #$0800
R19_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15C9
        bpl R20_Copy
R20_End:
        jmp Flush_Done
R20_Copy:
        stx $4304
        lda $166D
        sta $4302
        lda $1711
        bit #$0080
        beq R20_Dma
R20_Move:
        adc #$0800
R20_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15CB
        bpl R21_Copy
R21_End:
        jmp Flush_Done
R21_Copy:
        stx $4304
        lda $166F
        sta $4302
        lda $1713
        bit #$0080
        beq R21_Dma
R21_Move:
        adc #$0800
R21_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15CD
        bpl R22_Copy
R22_End:
        jmp Flush_Done
R22_Copy:
        stx $4304
        lda $1671
        sta $4302
        lda $1715
        bit #$0080
        beq R22_Dma
R22_Move:
        adc #$0800
R22_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15CF
        bpl R23_Copy
R23_End:
        jmp Flush_Done
R23_Copy:
        stx $4304
        lda $1673
        sta $4302
        lda $1717
        bit #$0080
        beq R23_Dma
R23_Move:
        adc #$0800
R23_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15D1
        bpl R24_Copy
R24_End:
        jmp Flush_Done
R24_Copy:
        stx $4304
        lda $1675
        sta $4302
        lda $1719
        bit #$0080
        beq R24_Dma
R24_Move:
        adc #$0800
R24_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15D3
        bpl R25_Copy
R25_End:
        jmp Flush_Done
R25_Copy:
        stx $4304
        lda $1677
        sta $4302
        lda $171B
        bit #$0080
        beq R25_Dma
R25_Move:
        adc #$0800
R25_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15D5
        bpl R26_Copy
R26_End:
        jmp Flush_Done
R26_Copy:
        stx $4304
        lda $1679
        sta $4302
        lda $171D
        bit #$0080
        beq R26_Dma
R26_Move:
        adc #$0800
R26_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15D7
        bpl R27_Copy
R27_End:
        jmp Flush_Done
R27_Copy:
        stx $4304
        lda $167B
        sta $4302
        lda $171F
        bit #$0080
        beq R27_Dma
R27_Move:
        adc #$0800
R27_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15D9
        bpl R28_Copy
R28_End:
        jmp Flush_Done
R28_Copy:
        stx $4304
        lda $167D
        sta $4302
        lda $1721
        bit #$0080
        beq R28_Dma
R28_Move:
        adc #$0800
R28_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15DB
        bpl R29_Copy
R29_End:
        jmp Flush_Done
R29_Copy:
        stx $4304
        lda $167F
        sta $4302
        lda $1723
        bit #$0080
        beq R29_Dma
R29_Move:
        adc #$0800
R29_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15DD
        bpl R30_Copy
R30_End:
        jmp Flush_Done
R30_Copy:
        stx $4304
        lda $1681
        sta $4302
        lda $1725
        bit #$0080
        beq R30_Dma
R30_Move:
        adc #$0800
R30_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15DF
        bpl R31_Copy
R31_End:
        jmp Flush_Done
R31_Copy:
        stx $4304
        lda $1683
        sta $4302
        lda $1727
        bit #$0080
        beq R31_Dma
R31_Move:
        adc #$0800
R31_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15E1
        bpl R32_Copy
R32_End:
        jmp Flush_Done
R32_Copy:
        stx $4304
        lda $1685
        sta $4302
        lda $1729
        bit #$0080
        beq R32_Dma
R32_Move:
        adc #$0800
R32_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15E3
        bpl R33_Copy
R33_End:
        jmp Flush_Done
R33_Copy:
        stx $4304
        lda $1687
        sta $4302
        lda $172B
        bit #$0080
        beq R33_Dma
R33_Move:
        adc #$0800
R33_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15E5
        bpl R34_Copy
R34_End:
        jmp Flush_Done
R34_Copy:
        stx $4304
        lda $1689
        sta $4302
        lda $172D
        bit #$0080
        beq R34_Dma
R34_Move:
        adc #$0800
R34_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15E7
        bpl R35_Copy
R35_End:
        jmp Flush_Done
R35_Copy:
        stx $4304
        lda $168B
        sta $4302
        lda $172F
        bit #$0080
        beq R35_Dma
R35_Move:
        adc #$0800
R35_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15E9
        bpl R36_Copy
R36_End:
        jmp Flush_Done
R36_Copy:
        stx $4304
        lda $168D
        sta $4302
        lda $1731
        bit #$0080
        beq R36_Dma
R36_Move:
        adc #$0800
R36_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15EB
        bpl R37_Copy
R37_End:
        jmp Flush_Done
R37_Copy:
        stx $4304
        lda $168F
        sta $4302
        lda $1733
        bit #$0080
        beq R37_Dma
R37_Move:
        adc #$0800
R37_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15ED
        bpl R38_Copy
R38_End:
        jmp Flush_Done
R38_Copy:
        stx $4304
        lda $1691
        sta $4302
        lda $1735
        bit #$0080
        beq R38_Dma
R38_Move:
        adc #$0800
R38_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15EF
        bpl R39_Copy
R39_End:
        jmp Flush_Done
R39_Copy:
        stx $4304
        lda $1693
        sta $4302
        lda $1737
        bit #$0080
        beq R39_Dma
R39_Move:
        adc #$0800
R39_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15F1
        bpl R40_Copy
R40_End:
        jmp Flush_Done
R40_Copy:
        stx $4304
        lda $1695
        sta $4302
        lda $1739
        bit #$0080
        beq R40_Dma
R40_Move:
        adc #$0800
R40_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15F3
        bpl R41_Copy
R41_End:
        jmp Flush_Done
R41_Copy:
        stx $4304
        lda $1697
        sta $4302
        lda $173B
        bit #$0080
        beq R41_Dma
R41_Move:
        adc #$0800
R41_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15F5
        bpl R42_Copy
R42_End:
        jmp Flush_Done
R42_Copy:
        stx $4304
        lda $1699
        sta $4302
        lda $173D
        bit #$0080
        beq R42_Dma
R42_Move:
        adc #$0800
R42_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15F7
        bpl R43_Copy
R43_End:
        jmp Flush_Done
R43_Copy:
        stx $4304
        lda $169B
        sta $4302
        lda $173F
        bit #$0080
        beq R43_Dma
R43_Move:
        adc #$0800
R43_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15F9
        bpl R44_Copy
R44_End:
        jmp Flush_Done
R44_Copy:
        stx $4304
        lda $169D
        sta $4302
        lda $1741
        bit #$0080
        beq R44_Dma
R44_Move:
        adc #$0800
R44_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15FB
        bpl R45_Copy
R45_End:
        jmp Flush_Done
R45_Copy:
        stx $4304
        lda $169F
        sta $4302
        lda $1743
        bit #$0080
        beq R45_Dma
R45_Move:
        adc #$0800
R45_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15FD
        bpl R46_Copy
R46_End:
        jmp Flush_Done
R46_Copy:
        stx $4304
        lda $16A1
        sta $4302
        lda $1745
        bit #$0080
        beq R46_Dma
R46_Move:
        adc #$0800
R46_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15FF
        bpl R47_Copy
R47_End:
        jmp Flush_Done
R47_Copy:
        stx $4304
        lda $16A3
        sta $4302
        lda $1747
        bit #$0080
        beq R47_Dma
R47_Move:
        adc #$0800
R47_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $1601
        bpl R48_Copy
R48_End:
        jmp Flush_Done
R48_Copy:
        stx $4304
        lda $16A5
        sta $4302
        lda $1749
        bit #$0080
        beq R48_Dma
R48_Move:
        adc #$0800
R48_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $1603
        bpl R49_Copy
R49_End:
        jmp Flush_Done
R49_Copy:
        stx $4304
        lda $16A7
        sta $4302
        lda $174B
        bit #$0080
        beq R49_Dma
R49_Move:
        adc #$0800
R49_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $1605
        bpl R50_Copy
R50_End:
        jmp Flush_Done
R50_Copy:
        stx $4304
        lda $16A9
        sta $4302
        lda $174D
        bit #$0080
        beq R50_Dma
R50_Move:
        adc #$0800
R50_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $1607
        bpl R51_Copy
R51_End:
        jmp Flush_Done
R51_Copy:
        stx $4304
        lda $16AB
        sta $4302
        lda $174F
        bit #$0080
        beq R51_Dma
R51_Move:
        adc #$0800
R51_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $1609
        bpl R52_Copy
R52_End:
        jmp Flush_Done
R52_Copy:
        stx $4304
        lda $16AD
        sta $4302
        lda $1751
        bit #$0080
        beq R52_Dma
R52_Move:
        adc #$0800
R52_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $160B
        bpl R53_Copy
R53_End:
        jmp Flush_Done
R53_Copy:
        stx $4304
        lda $16AF
        sta $4302
        lda $1753
        bit #$0080
        beq R53_Dma
R53_Move:
        adc #$0800
R53_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $160D
        bpl R54_Copy
R54_End:
        jmp Flush_Done
R54_Copy:
        stx $4304
        lda $16B1
        sta $4302
        lda $1755
        bit #$0080
        beq R54_Dma
R54_Move:
        adc #$0800
R54_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $160F
        bpl R55_Copy
R55_End:
        jmp Flush_Done
R55_Copy:
        stx $4304
        lda $16B3
        sta $4302
        lda $1757
        bit #$0080
        beq R55_Dma
R55_Move:
        adc #$0800
R55_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $1611
        bpl R56_Copy
R56_End:
        jmp Flush_Done
R56_Copy:
        stx $4304
        lda $16B5
        sta $4302
        lda $1759
        bit #$0080
        beq R56_Dma
R56_Move:
        adc #$0800
R56_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $1613
        bpl R57_Copy
R57_End:
        jmp Flush_Done
R57_Copy:
        stx $4304
        lda $16B7
        sta $4302
        lda $175B
        bit #$0080
        beq R57_Dma
R57_Move:
        adc #$0800
R57_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $1615
        bpl R58_Copy
R58_End:
        jmp Flush_Done
R58_Copy:
        stx $4304
        lda $16B9
        sta $4302
        lda $175D
        bit #$0080
        beq R58_Dma
R58_Move:
        adc #$0800
R58_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $1617
        bpl R59_Copy
R59_End:
        jmp Flush_Done
R59_Copy:
        stx $4304
        lda $16BB
        sta $4302
        lda $175F
        bit #$0080
        beq R59_Dma
R59_Move:
        adc #$0800
R59_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $1619
        bpl R60_Copy
R60_End:
        jmp Flush_Done
R60_Copy:
        stx $4304
        lda $16BD
        sta $4302
        lda $1761
        bit #$0080
        beq R60_Dma
R60_Move:
        adc #$0800
R60_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $161B
        bpl R61_Copy
R61_End:
        jmp Flush_Done
R61_Copy:
        stx $4304
        lda $16BF
        sta $4302
        lda $1763
        bit #$0080
        beq R61_Dma
R61_Move:
        adc #$0800
R61_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $161D
        bpl R62_Copy
R62_End:
        jmp Flush_Done
R62_Copy:
        stx $4304
        lda $16C1
        sta $4302
        lda $1765
        bit #$0080
        beq R62_Dma
R62_Move:
        adc #$0800
R62_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $161F
        bpl R63_Copy
R63_End:
        jmp Flush_Done
R63_Copy:
        stx $4304
        lda $16C3
        sta $4302
        lda $1767
        bit #$0080
        beq R63_Dma
R63_Move:
        adc #$0800
R63_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $1621
        bpl R64_Copy
R64_End:
        jmp Flush_Done
R64_Copy:
        stx $4304
        lda $16C5
        sta $4302
        lda $1769
        bit #$0080
        beq R64_Dma
R64_Move:
        adc #$0800
R64_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $1623
        bpl R65_Copy
R65_End:
        jmp Flush_Done
R65_Copy:
        stx $4304
        lda $16C7
        sta $4302
        lda $176B
        bit #$0080
        beq R65_Dma
R65_Move:
        adc #$0800
R65_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $1625
        bpl R66_Copy
R66_End:
        jmp Flush_Done
R66_Copy:
        stx $4304
        lda $16C9
        sta $4302
        lda $176D
        bit #$0080
        beq R66_Dma
R66_Move:
        adc #$0800
R66_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $1627
        bpl R67_Copy
R67_End:
        jmp Flush_Done
R67_Copy:
        stx $4304
        lda $16CB
        sta $4302
        lda $176F
        bit #$0080
        beq R67_Dma
R67_Move:
        adc #$0800
R67_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $1629
        bpl R68_Copy
R68_End:
        jmp Flush_Done
R68_Copy:
        stx $4304
        lda $16CD
        sta $4302
        lda $1771
        bit #$0080
        beq R68_Dma
R68_Move:
        adc #$0800
R68_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $162B
        bpl R69_Copy
R69_End:
        jmp Flush_Done
R69_Copy:
        stx $4304
        lda $16CF
        sta $4302
        lda $1773
        bit #$0080
        beq R69_Dma
R69_Move:
        adc #$0800
R69_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $162D
        bpl R70_Copy
R70_End:
        jmp Flush_Done
R70_Copy:
        stx $4304
        lda $16D1
        sta $4302
        lda $1775
        bit #$0080
        beq R70_Dma
R70_Move:
        adc #$0800
R70_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $162F
        bpl R71_Copy
R71_End:
        jmp Flush_Done
R71_Copy:
        stx $4304
        lda $16D3
        sta $4302
        lda $1777
        bit #$0080
        beq R71_Dma
R71_Move:
        adc #$0800
R71_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $1631
        bpl R72_Copy
R72_End:
        jmp Flush_Done
R72_Copy:
        stx $4304
        lda $16D5
        sta $4302
        lda $1779
        bit #$0080
        beq R72_Dma
R72_Move:
        adc #$0800
R72_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $1633
        bpl R73_Copy
R73_End:
        jmp Flush_Done
R73_Copy:
        stx $4304
        lda $16D7
        sta $4302
        lda $177B
        bit #$0080
        beq R73_Dma
R73_Move:
        adc #$0800
R73_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $1635
        bpl R74_Copy
R74_End:
        jmp Flush_Done
R74_Copy:
        stx $4304
        lda $16D9
        sta $4302
        lda $177D
        bit #$0080
        beq R74_Dma
R74_Move:
        adc #$0800
R74_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $1637
        bpl R75_Copy
R75_End:
        jmp Flush_Done
R75_Copy:
        stx $4304
        lda $16DB
        sta $4302
        lda $177F
        bit #$0080
        beq R75_Dma
R75_Move:
        adc #$0800
R75_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $1639
        bpl R76_Copy
R76_End:
        jmp Flush_Done
R76_Copy:
        stx $4304
        lda $16DD
        sta $4302
        lda $1781
        bit #$0080
        beq R76_Dma
R76_Move:
        adc #$0800
R76_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $163B
        bpl R77_Copy
R77_End:
        jmp Flush_Done
R77_Copy:
        stx $4304
        lda $16DF
        sta $4302
        lda $1783
        bit #$0080
        beq R77_Dma
R77_Move:
        adc #$0800
R77_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $163D
        bpl R78_Copy
R78_End:
        jmp Flush_Done
R78_Copy:
        stx $4304
        lda $16E1
        sta $4302
        lda $1785
        bit #$0080
        beq R78_Dma
R78_Move:
        adc #$0800
R78_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $163F
        bpl R79_Copy
R79_End:
        jmp Flush_Done
R79_Copy:
        stx $4304
        lda $16E3
        sta $4302
        lda $1787
        bit #$0080
        beq R79_Dma
R79_Move:
        adc #$0800
R79_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $1641
        bpl R80_Copy
R80_End:
        jmp Flush_Done
R80_Copy:
        stx $4304
        lda $16E5
        sta $4302
        lda $1789
        bit #$0080
        beq R80_Dma
R80_Move:
        adc #$0800
R80_Dma:
        sta $2116
        ldx #$01
        stx $420B
        jmp Flush_Done
Podium_List:
        clc
        sty $4305               ; DAS0L
        ldx $15A1
        bpl P0_Copy
P0_End:
        jmp Flush_Done
P0_Copy:
        stx $4304               ; A1B0
        lda $1645
        sta $4302               ; A1T0
        lda $16E9
        ldx $0300
        beq P0_Dma
P0_Move:
        adc #$0800
P0_Dma:
        sta $2116               ; VMADD
        ldx #$01
        stx $420B               ; MDMAEN: channel 0
        sty $4305
        ldx $15A3
        bpl P1_Copy
P1_End:
        jmp Flush_Done
P1_Copy:
        stx $4304
        lda $1647
        sta $4302
        lda $16EB
        ldx $0300
        beq P1_Dma
P1_Move:
        adc #$0800
P1_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15A5
        bpl P2_Copy
P2_End:
        jmp Flush_Done
P2_Copy:
        stx $4304
        lda $1649
        sta $4302
        lda $16ED
        ldx $0300
        beq P2_Dma
P2_Move:
        adc #$0800
P2_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15A7
        bpl P3_Copy
P3_End:
        jmp Flush_Done
P3_Copy:
        stx $4304
        lda $164B
        sta $4302
        lda $16EF
        ldx $0300
        beq P3_Dma
P3_Move:
        adc #$0800
P3_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15A9
        bpl P4_Copy
P4_End:
        jmp Flush_Done
P4_Copy:
        stx $4304
        lda $164D
        sta $4302
        lda $16F1
        ldx $0300
        beq P4_Dma
P4_Move:
        adc #$0800
P4_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15AB
        bpl P5_Copy
P5_End:
        jmp Flush_Done
P5_Copy:
        stx $4304
        lda $164F
        sta $4302
        lda $16F3
        ldx $0300
        beq P5_Dma
P5_Move:
        adc #$0800
P5_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15AD
        bpl P6_Copy
P6_End:
        jmp Flush_Done
P6_Copy:
        stx $4304
        lda $1651
        sta $4302
        lda $16F5
        ldx $0300
        beq P6_Dma
P6_Move:
        adc #$0800
P6_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15AF
        bpl P7_Copy
P7_End:
        jmp Flush_Done
P7_Copy:
        stx $4304
        lda $1653
        sta $4302
        lda $16F7
        ldx $0300
        beq P7_Dma
P7_Move:
        adc #$0800
P7_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15B1
        bpl P8_Copy
P8_End:
        jmp Flush_Done
P8_Copy:
        stx $4304
        lda $1655
        sta $4302
        lda $16F9
        ldx $0300
        beq P8_Dma
P8_Move:
        adc #$0800
P8_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15B3
        bpl P9_Copy
P9_End:
        jmp Flush_Done
P9_Copy:
        stx $4304
        lda $1657
        sta $4302
        lda $16FB
        ldx $0300
        beq P9_Dma
P9_Move:
        adc #$0800
P9_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15B5
        bpl P10_Copy
P10_End:
        jmp Flush_Done
P10_Copy:
        stx $4304
        lda $1659
        sta $4302
        lda $16FD
        ldx $0300
        beq P10_Dma
P10_Move:
        adc #$0800
P10_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15B7
        bpl P11_Copy
P11_End:
        jmp Flush_Done
P11_Copy:
        stx $4304
        lda $165B
        sta $4302
        lda $16FF
        ldx $0300
        beq P11_Dma
P11_Move:
        adc #$0800
P11_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15B9
        bpl P12_Copy
P12_End:
        jmp Flush_Done
P12_Copy:
        stx $4304
        lda $165D
        sta $4302
        lda $1701
        ldx $0300
        beq P12_Dma
P12_Move:
        adc #$0800
P12_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15BB
        bpl P13_Copy
P13_End:
        jmp Flush_Done
P13_Copy:
        stx $4304
        lda $165F
        sta $4302
        lda $1703
        ldx $0300
        beq P13_Dma
P13_Move:
        adc #$0800
P13_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15BD
        bpl P14_Copy
P14_End:
        jmp Flush_Done
P14_Copy:
        stx $4304
        lda $1661
        sta $4302
        lda $1705
        ldx $0300
        beq P14_Dma
P14_Move:
        adc #$0800
P14_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15BF
        bpl P15_Copy
P15_End:
        jmp Flush_Done
P15_Copy:
        stx $4304
        lda $1663
        sta $4302
        lda $1707
        ldx $0300
        beq P15_Dma
P15_Move:
        adc #$0800
P15_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15C1
        bpl P16_Copy
P16_End:
        jmp Flush_Done
P16_Copy:
        stx $4304
        lda $1665
        sta $4302
        lda $1709
        ldx $0300
        beq P16_Dma
P16_Move:
        adc #$0800
P16_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15C3
        bpl P17_Copy
P17_End:
        jmp Flush_Done
P17_Copy:
        stx $4304
        lda $1667
        sta $4302
        lda $170B
        ldx $0300
        beq P17_Dma
P17_Move:
        adc #$0800
P17_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15C5
        bpl P18_Copy
P18_End:
        jmp Flush_Done
P18_Copy:
        stx $4304
        lda $1669
        sta $4302
        lda $170D
        ldx $0300
        beq P18_Dma
P18_Move:
        adc #$0800
P18_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15C7
        bpl P19_Copy
P19_End:
        jmp Flush_Done
P19_Copy:
        stx $4304
        lda $166B
        sta $4302
        lda $170F
        ldx $0300
        beq P19_Dma
P19_Move:
        adc #$0800
P19_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15C9
        bpl P20_Copy
P20_End:
        jmp Flush_Done
P20_Copy:
        stx $4304
        lda $166D
        sta $4302
        lda $1711
        ldx $0300
        beq P20_Dma
P20_Move:
        adc #$0800
P20_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15CB
        bpl P21_Copy
P21_End:
        jmp Flush_Done
P21_Copy:
        stx $4304
        lda $166F
        sta $4302
        lda $1713
        ldx $0300
        beq P21_Dma
P21_Move:
        adc #$0800
P21_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15CD
        bpl P22_Copy
P22_End:
        jmp Flush_Done
P22_Copy:
        stx $4304
        lda $1671
        sta $4302
        lda $1715
        ldx $0300
        beq P22_Dma
P22_Move:
        adc #$0800
P22_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15CF
        bpl P23_Copy
P23_End:
        jmp Flush_Done
P23_Copy:
        stx $4304
        lda $1673
        sta $4302
        lda $1717
        ldx $0300
        beq P23_Dma
P23_Move:
        adc #$0800
P23_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15D1
        bpl P24_Copy
P24_End:
        jmp Flush_Done
P24_Copy:
        stx $4304
        lda $1675
        sta $4302
        lda $1719
        ldx $0300
        beq P24_Dma
P24_Move:
        adc #$0800
P24_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15D3
        bpl P25_Copy
P25_End:
        jmp Flush_Done
P25_Copy:
        stx $4304
        lda $1677
        sta $4302
        lda $171B
        ldx $0300
        beq P25_Dma
P25_Move:
        adc #$0800
P25_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15D5
        bpl P26_Copy
P26_End:
        jmp Flush_Done
P26_Copy:
        stx $4304
        lda $1679
        sta $4302
        lda $171D
        ldx $0300
        beq P26_Dma
P26_Move:
        adc #$0800
P26_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15D7
        bpl P27_Copy
P27_End:
        jmp Flush_Done
P27_Copy:
        stx $4304
        lda $167B
        sta $4302
        lda $171F
        ldx $0300
        beq P27_Dma
P27_Move:
        adc #$0800
P27_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15D9
        bpl P28_Copy
P28_End:
        jmp Flush_Done
P28_Copy:
        stx $4304
        lda $167D
        sta $4302
        lda $1721
        ldx $0300
        beq P28_Dma
P28_Move:
        adc #$0800
P28_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15DB
        bpl P29_Copy
P29_End:
        jmp Flush_Done
P29_Copy:
        stx $4304
        lda $167F
        sta $4302
        lda $1723
        ldx $0300
        beq P29_Dma
P29_Move:
        adc #$0800
P29_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15DD
        bpl P30_Copy
P30_End:
        jmp Flush_Done
P30_Copy:
        stx $4304
        lda $1681
        sta $4302
        lda $1725
        ldx $0300
        beq P30_Dma
P30_Move:
        adc #$0800
P30_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15DF
        bpl P31_Copy
P31_End:
        jmp Flush_Done
P31_Copy:
        stx $4304
        lda $1683
        sta $4302
        lda $1727
        ldx $0300
        beq P31_Dma
P31_Move:
        adc #$0800
P31_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15E1
        bpl P32_Copy
P32_End:
        jmp Flush_Done
P32_Copy:
        stx $4304
        lda $1685
        sta $4302
        lda $1729
        ldx $0300
        beq P32_Dma
P32_Move:
        adc #$0800
P32_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15E3
        bpl P33_Copy
P33_End:
        jmp Flush_Done
P33_Copy:
        stx $4304
        lda $1687
        sta $4302
        lda $172B
        ldx $0300
        beq P33_Dma
P33_Move:
        adc #$0800
P33_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15E5
        bpl P34_Copy
P34_End:
        jmp Flush_Done
P34_Copy:
        stx $4304
        lda $1689
        sta $4302
        lda $172D
        ldx $0300
        beq P34_Dma
P34_Move:
        adc #$0800
P34_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15E7
        bpl P35_Copy
P35_End:
        jmp Flush_Done
P35_Copy:
        stx $4304
        lda $168B
        sta $4302
        lda $172F
        ldx $0300
        beq P35_Dma
P35_Move:
        adc #$0800
P35_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15E9
        bpl P36_Copy
P36_End:
        jmp Flush_Done
P36_Copy:
        stx $4304
        lda $168D
        sta $4302
        lda $1731
        ldx $0300
        beq P36_Dma
P36_Move:
        adc #$0800
P36_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15EB
        bpl P37_Copy
P37_End:
        jmp Flush_Done
P37_Copy:
        stx $4304
        lda $168F
        sta $4302
        lda $1733
        ldx $0300
        beq P37_Dma
P37_Move:
        adc #$0800
P37_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15ED
        bpl P38_Copy
P38_End:
        jmp Flush_Done
P38_Copy:
        stx $4304
        lda $1691
        sta $4302
        lda $1735
        ldx $0300
        beq P38_Dma
P38_Move:
        adc #$0800
P38_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15EF
        bpl P39_Copy
P39_End:
        jmp Flush_Done
P39_Copy:
        stx $4304
        lda $1693
        sta $4302
        lda $1737
        ldx $0300
        beq P39_Dma
P39_Move:
        adc #$0800
P39_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15F1
        bpl P40_Copy
P40_End:
        jmp Flush_Done
P40_Copy:
        stx $4304
        lda $1695
        sta $4302
        lda $1739
        ldx $0300
        beq P40_Dma
P40_Move:
        adc #$0800
P40_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15F3
        bpl P41_Copy
P41_End:
        jmp Flush_Done
P41_Copy:
        stx $4304
        lda $1697
        sta $4302
        lda $173B
        ldx $0300
        beq P41_Dma
P41_Move:
        adc #$0800
P41_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15F5
        bpl P42_Copy
P42_End:
        jmp Flush_Done
P42_Copy:
        stx $4304
        lda $1699
        sta $4302
        lda $173D
        ldx $0300
        beq P42_Dma
P42_Move:
        adc #$0800
P42_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15F7
        bpl P43_Copy
P43_End:
        jmp Flush_Done
P43_Copy:
        stx $4304
        lda $169B
        sta $4302
        lda $173F
        ldx $0300
        beq P43_Dma
P43_Move:
        adc #$0800
P43_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15F9
        bpl P44_Copy
P44_End:
        jmp Flush_Done
P44_Copy:
        stx $4304
        lda $169D
        sta $4302
        lda $1741
        ldx $0300
        beq P44_Dma
P44_Move:
        adc #$0800
P44_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15FB
        bpl P45_Copy
P45_End:
        jmp Flush_Done
P45_Copy:
        stx $4304
        lda $169F
        sta $4302
        lda $1743
        ldx $0300
        beq P45_Dma
P45_Move:
        adc #$0800
P45_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15FD
        bpl P46_Copy
P46_End:
        jmp Flush_Done
P46_Copy:
        stx $4304
        lda $16A1
        sta $4302
        lda $1745
        ldx $0300
        beq P46_Dma
P46_Move:
        adc #$0800
P46_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $15FF
        bpl P47_Copy
P47_End:
        jmp Flush_Done
P47_Copy:
        stx $4304
        lda $16A3
        sta $4302
        lda $1747
        ldx $0300
        beq P47_Dma
P47_Move:
        adc #$0800
P47_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $1601
        bpl P48_Copy
P48_End:
        jmp Flush_Done
P48_Copy:
        stx $4304
        lda $16A5
        sta $4302
        lda $1749
        ldx $0300
        beq P48_Dma
P48_Move:
        adc #$0800
P48_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $1603
        bpl P49_Copy
P49_End:
        jmp Flush_Done
P49_Copy:
        stx $4304
        lda $16A7
        sta $4302
        lda $174B
        ldx $0300
        beq P49_Dma
P49_Move:
        adc #$0800
P49_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $1605
        bpl P50_Copy
P50_End:
        jmp Flush_Done
P50_Copy:
        stx $4304
        lda $16A9
        sta $4302
        lda $174D
        ldx $0300
        beq P50_Dma
P50_Move:
        adc #$0800
P50_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $1607
        bpl P51_Copy
P51_End:
        jmp Flush_Done
P51_Copy:
        stx $4304
        lda $16AB
        sta $4302
        lda $174F
        ldx $0300
        beq P51_Dma
P51_Move:
        adc #$0800
P51_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $1609
        bpl P52_Copy
P52_End:
        jmp Flush_Done
P52_Copy:
        stx $4304
        lda $16AD
        sta $4302
        lda $1751
        ldx $0300
        beq P52_Dma
P52_Move:
        adc #$0800
P52_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $160B
        bpl P53_Copy
P53_End:
        jmp Flush_Done
P53_Copy:
        stx $4304
        lda $16AF
        sta $4302
        lda $1753
        ldx $0300
        beq P53_Dma
P53_Move:
        adc #$0800
P53_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $160D
        bpl P54_Copy
P54_End:
        jmp Flush_Done
P54_Copy:
        stx $4304
        lda $16B1
        sta $4302
        lda $1755
        ldx $0300
        beq P54_Dma
P54_Move:
        adc #$0800
P54_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $160F
        bpl P55_Copy
P55_End:
        jmp Flush_Done
P55_Copy:
        stx $4304
        lda $16B3
        sta $4302
        lda $1757
        ldx $0300
        beq P55_Dma
P55_Move:
        adc #$0800
P55_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $1611
        bpl P56_Copy
P56_End:
        jmp Flush_Done
P56_Copy:
        stx $4304
        lda $16B5
        sta $4302
        lda $1759
        ldx $0300
        beq P56_Dma
P56_Move:
        adc #$0800
P56_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $1613
        bpl P57_Copy
P57_End:
        jmp Flush_Done
P57_Copy:
        stx $4304
        lda $16B7
        sta $4302
        lda $175B
        ldx $0300
        beq P57_Dma
P57_Move:
        adc #$0800
P57_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $1615
        bpl P58_Copy
P58_End:
        jmp Flush_Done
P58_Copy:
        stx $4304
        lda $16B9
        sta $4302
        lda $175D
        ldx $0300
        beq P58_Dma
P58_Move:
        adc #$0800
P58_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $1617
        bpl P59_Copy
P59_End:
        jmp Flush_Done
P59_Copy:
        stx $4304
        lda $16BB
        sta $4302
        lda $175F
        ldx $0300
        beq P59_Dma
P59_Move:
        adc #$0800
P59_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $1619
        bpl P60_Copy
P60_End:
        jmp Flush_Done
P60_Copy:
        stx $4304
        lda $16BD
        sta $4302
        lda $1761
        ldx $0300
        beq P60_Dma
P60_Move:
        adc #$0800
P60_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $161B
        bpl P61_Copy
P61_End:
        jmp Flush_Done
P61_Copy:
        stx $4304
        lda $16BF
        sta $4302
        lda $1763
        ldx $0300
        beq P61_Dma
P61_Move:
        adc #$0800
P61_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $161D
        bpl P62_Copy
P62_End:
        jmp Flush_Done
P62_Copy:
        stx $4304
        lda $16C1
        sta $4302
        lda $1765
        ldx $0300
        beq P62_Dma
P62_Move:
        adc #$0800
P62_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $161F
        bpl P63_Copy
P63_End:
        jmp Flush_Done
P63_Copy:
        stx $4304
        lda $16C3
        sta $4302
        lda $1767
        ldx $0300
        beq P63_Dma
P63_Move:
        adc #$0800
P63_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $1621
        bpl P64_Copy
P64_End:
        jmp Flush_Done
P64_Copy:
        stx $4304
        lda $16C5
        sta $4302
        lda $1769
        ldx $0300
        beq P64_Dma
P64_Move:
        adc #$0800
P64_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $1623
        bpl P65_Copy
P65_End:
        jmp Flush_Done
P65_Copy:
        stx $4304
        lda $16C7
        sta $4302
        lda $176B
        ldx $0300
        beq P65_Dma
P65_Move:
        adc #$0800
P65_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $1625
        bpl P66_Copy
P66_End:
        jmp Flush_Done
P66_Copy:
        stx $4304
        lda $16C9
        sta $4302
        lda $176D
        ldx $0300
        beq P66_Dma
P66_Move:
        adc #$0800
P66_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $1627
        bpl P67_Copy
P67_End:
        jmp Flush_Done
P67_Copy:
        stx $4304
        lda $16CB
        sta $4302
        lda $176F
        ldx $0300
        beq P67_Dma
P67_Move:
        adc #$0800
P67_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $1629
        bpl P68_Copy
P68_End:
        jmp Flush_Done
P68_Copy:
        stx $4304
        lda $16CD
        sta $4302
        lda $1771
        ldx $0300
        beq P68_Dma
P68_Move:
        adc #$0800
P68_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $162B
        bpl P69_Copy
P69_End:
        jmp Flush_Done
P69_Copy:
        stx $4304
        lda $16CF
        sta $4302
        lda $1773
        ldx $0300
        beq P69_Dma
P69_Move:
        adc #$0800
P69_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $162D
        bpl P70_Copy
P70_End:
        jmp Flush_Done
P70_Copy:
        stx $4304
        lda $16D1
        sta $4302
        lda $1775
        ldx $0300
        beq P70_Dma
P70_Move:
        adc #$0800
P70_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $162F
        bpl P71_Copy
P71_End:
        jmp Flush_Done
P71_Copy:
        stx $4304
        lda $16D3
        sta $4302
        lda $1777
        ldx $0300
        beq P71_Dma
P71_Move:
        adc #$0800
P71_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $1631
        bpl P72_Copy
P72_End:
        jmp Flush_Done
P72_Copy:
        stx $4304
        lda $16D5
        sta $4302
        lda $1779
        ldx $0300
        beq P72_Dma
P72_Move:
        adc #$0800
P72_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $1633
        bpl P73_Copy
P73_End:
        jmp Flush_Done
P73_Copy:
        stx $4304
        lda $16D7
        sta $4302
        lda $177B
        ldx $0300
        beq P73_Dma
P73_Move:
        adc #$0800
P73_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $1635
        bpl P74_Copy
P74_End:
        jmp Flush_Done
P74_Copy:
        stx $4304
        lda $16D9
        sta $4302
        lda $177D
        ldx $0300
        beq P74_Dma
P74_Move:
        adc #$0800
P74_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $1637
        bpl P75_Copy
P75_End:
        jmp Flush_Done
P75_Copy:
        stx $4304
        lda $16DB
        sta $4302
        lda $177F
        ldx $0300
        beq P75_Dma
P75_Move:
        adc #$0800
P75_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $1639
        bpl P76_Copy
P76_End:
        jmp Flush_Done
P76_Copy:
        stx $4304
        lda $16DD
        sta $4302
        lda $1781
        ldx $0300
        beq P76_Dma
P76_Move:
        adc #$0800
P76_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $163B
        bpl P77_Copy
P77_End:
        jmp Flush_Done
P77_Copy:
        stx $4304
        lda $16DF
        sta $4302
        lda $1783
        ldx $0300
        beq P77_Dma
P77_Move:
        adc #$0800
P77_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $163D
        bpl P78_Copy
P78_End:
        jmp Flush_Done
P78_Copy:
        stx $4304
        lda $16E1
        sta $4302
        lda $1785
        ldx $0300
        beq P78_Dma
P78_Move:
        adc #$0800
P78_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $163F
        bpl P79_Copy
P79_End:
        jmp Flush_Done
P79_Copy:
        stx $4304
        lda $16E3
        sta $4302
        lda $1787
        ldx $0300
        beq P79_Dma
P79_Move:
        adc #$0800
P79_Dma:
        sta $2116
        ldx #$01
        stx $420B
        sty $4305
        ldx $1641
        bpl P80_Copy
P80_End:
        jmp Flush_Done
P80_Copy:
        stx $4304
        lda $16E5
        sta $4302
        lda $1789
        ldx $0300
        beq P80_Dma
P80_Move:
        adc #$0800
P80_Dma:
        sta $2116
        ldx #$01
        stx $420B
Flush_Done:
        sep #$20
        rep #$10
Flush_Return:
        rts
