; The race's queued VRAM transfers at NMI time (vram_slots.h):
; $82:D197-$82:D2D3, FastROM bank $82. Eight slots served from 7 down to 0
; (3 down to 0 with one view), each a check block and a transfer block with
; the slot's cells built in. Every label starts a block of the body
; (vram_slots.cpp).

.org $82D197
        .i16
Nmi_FlushVramDmaSlots_Long:
        jsr $D19B               ; Nmi_FlushVramDmaSlots
SlotsLong_Return:
        rtl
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
