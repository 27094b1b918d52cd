; The race's queued VRAM transfers, run at NMI time (the race NMI handler
; calls the long stub Nmi_FlushVramDmaSlots_Long in vertical blank):
; $82:D197-$82:D2D3, FastROM bank $82.
;
; Nmi_FlushVramDmaSlots (m = 1, x = 0; DB reaching work RAM and the I/O
; registers): DMA channel 0 set once - DMAP0 $01 (VMDATAL and VMDATAH in
; turn), BBAD0 $18, DAS0H 0, A1B0 0 - then the slots of `VramDmaSlots`
; from 7 down to 0, or from 3 down to 0 when the word `RaceScreenMode` is 0
; (slots 4-7 then stay pending). A slot whose request cell has a nonzero
; low byte is cleared (the whole word) and run: VMADD, A1T0 (bank $00),
; DAS0L from the count's low byte, VMAIN from the mode's low byte, and
; MDMAEN := the request byte. A request with only a high byte counts as
; empty and is left alone. Returns with m = 0, x = 0; A, X and Y hold what
; was last loaded into them. Each slot is a check block and a transfer
; block with the slot's cells built in.
;
; A yield at any block after the entry goes on in the interpreter.

.family VideoVramSlots "race VRAM transfer slots"

.org $82D197
        .i16
.routine Nmi_FlushVramDmaSlots_Long m1x0 one call
Nmi_FlushVramDmaSlots_Long:
        jsr $D19B               ; Nmi_FlushVramDmaSlots
SlotsLong_Return:
        rtl
.routine Nmi_FlushVramDmaSlots m1x0 one call hand "the eight slots are one loop over their two block shapes, as the bytes spell them out one by one"
Nmi_FlushVramDmaSlots:
        sep #$10
        lda #$01
        sta $4300               ; DMAP0: two registers, incrementing
        lda #$18
        sta $4301               ; BBAD0: VMDATAL
        lda #$00
        sta $4306               ; DAS0H
        sta $4304               ; A1B0: bank $00
        rep #$20
        lda $0DDB               ; RaceScreenMode
        bne Slot7_Check
Slots_OneView:
        jmp Slot3_Check
Slot7_Check:
        ldx $03C7               ; request
        beq Slot6_Check
Slot7_Transfer:
        stz $03C7
        lda $03D7               ; VRAM word address
        sta $2116
        lda $03A7               ; source
        sta $4302
        ldy $03B7               ; count
        sty $4305
        ldy $03E7               ; VMAIN
        sty $2115
        stx $420B               ; MDMAEN: the request byte
Slot6_Check:
        ldx $03C5               ; request
        beq Slot5_Check
Slot6_Transfer:
        stz $03C5
        lda $03D5               ; VRAM word address
        sta $2116
        lda $03A5               ; source
        sta $4302
        ldy $03B5               ; count
        sty $4305
        ldy $03E5               ; VMAIN
        sty $2115
        stx $420B               ; MDMAEN: the request byte
Slot5_Check:
        ldx $03C3               ; request
        beq Slot4_Check
Slot5_Transfer:
        stz $03C3
        lda $03D3               ; VRAM word address
        sta $2116
        lda $03A3               ; source
        sta $4302
        ldy $03B3               ; count
        sty $4305
        ldy $03E3               ; VMAIN
        sty $2115
        stx $420B               ; MDMAEN: the request byte
Slot4_Check:
        ldx $03C1               ; request
        beq Slot3_Check
Slot4_Transfer:
        stz $03C1
        lda $03D1               ; VRAM word address
        sta $2116
        lda $03A1               ; source
        sta $4302
        ldy $03B1               ; count
        sty $4305
        ldy $03E1               ; VMAIN
        sty $2115
        stx $420B               ; MDMAEN: the request byte
Slot3_Check:
        ldx $03BF               ; request
        beq Slot2_Check
Slot3_Transfer:
        stz $03BF
        lda $03CF               ; VRAM word address
        sta $2116
        lda $039F               ; source
        sta $4302
        ldy $03AF               ; count
        sty $4305
        ldy $03DF               ; VMAIN
        sty $2115
        stx $420B               ; MDMAEN: the request byte
Slot2_Check:
        ldx $03BD               ; request
        beq Slot1_Check
Slot2_Transfer:
        stz $03BD
        lda $03CD               ; VRAM word address
        sta $2116
        lda $039D               ; source
        sta $4302
        ldy $03AD               ; count
        sty $4305
        ldy $03DD               ; VMAIN
        sty $2115
        stx $420B               ; MDMAEN: the request byte
Slot1_Check:
        ldx $03BB               ; request
        beq Slot0_Check
Slot1_Transfer:
        stz $03BB
        lda $03CB               ; VRAM word address
        sta $2116
        lda $039B               ; source
        sta $4302
        ldy $03AB               ; count
        sty $4305
        ldy $03DB               ; VMAIN
        sty $2115
        stx $420B               ; MDMAEN: the request byte
Slot0_Check:
        ldx $03B9               ; request
        beq Slots_Done
Slot0_Transfer:
        stz $03B9
        lda $03C9               ; VRAM word address
        sta $2116
        lda $0399               ; source
        sta $4302
        ldy $03A9               ; count
        sty $4305
        ldy $03D9               ; VMAIN
        sty $2115
        stx $420B               ; MDMAEN: the request byte
Slots_Done:
        rep #$10
        rts
