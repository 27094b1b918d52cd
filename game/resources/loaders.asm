; Resource loaders (loaders.h): $82:B180-$82:B1D5 (Res_LoadToCgram,
; Res_LoadToVramAddHigh), $82:B1D8 (Res_LoadToVram) and $82:B2DA
; (Res_LoadToWram), whose packed path lies behind its raw path at $82:B316;
; the bank $02 copies are the same bytes. The bytes between the segments
; belong to other routines. Every label starts a block of the body
; (loaders.cpp).

.org $82B180
        .i16
Res_LoadToCgram:
        php
        phb
        sei
        sep #$20
        pha                     ; the resource number
        txa
        sta $2121               ; CGADD: X's low byte
        pla
        jsr $B2AD               ; Res_Lookup
Cgram_Found:
        sep #$20
        sta $49                 ; ResLoadBank
        pha
        plb                     ; DB = the resource's bank
        ldx $4B                 ; the length
        sei
Cgram_Loop:
        jsr $B293               ; Res_ReadByte
Cgram_Low:
        sta $2122               ; CGDATA
        jsr $B293
Cgram_High:
        sta $2122
        dex
        dex
        bne Cgram_Loop
Cgram_Done:
        cli
        plb
        plp
        rtl

Res_LoadToVramAddHigh:
        php
        phb
        sei
        stx $2116               ; VMADD
        jsr $B2AD               ; Res_Lookup
AddHigh_Found:
        sep #$20
        sta $49
        pha
        plb
        ldx $4B                 ; the packed flag is not consulted
        sei
AddHigh_Loop:
        jsr $B293
AddHigh_Low:
        sta $002118             ; VMDATAL
        jsr $B293
AddHigh_High:
        clc
        adc $47                 ; + ResTileAttr, the carry dropped
        sta $002119             ; VMDATAH
        dex
        dex
        bne AddHigh_Loop
AddHigh_Done:
        cli
        plb
        plp
        rtl

.org $82B1D8
        .i16
Res_LoadToVram:
        php
        phb
        sei
        sep #$20
        stx $2116               ; VMADD
        jsr $B2AD               ; Res_Lookup
Vram_Found:
        sep #$20
        sta $49
        pha
        plb
        lda $4D                 ; packed?
        cmp #$80
        beq Vram_Packed
Vram_Raw:
        ldx $4B
        sei
Vram_Loop:
        jsr $B293
Vram_Low:
        sta $002118
Vram_Read2:
        jsr $B293
Vram_High:
        sta $002119
Vram_Count1:
        dex
Vram_Count2:
        dex
Vram_Test:
        bne Vram_Loop
Vram_Done:
        cli
        plb
        plp
        rtl
Vram_Packed:
        sep #$20
        rep #$10
        lda #$00
        xba                     ; high byte 0
        phb
        pla                     ; low byte: the bank
        phy                     ; the source address
        tay
        phy                     ; the bank word
        rep #$20
        jsl $81BB89             ; Decomp_ToVram
Vram_Unpacked:
        .a16
        pla
        pla
        sep #$20
        cli
        plb
        plp
        rtl

.org $82B2DA
Res_LoadToWram:
        sep #$20
        rep #$10
        stx $02                 ; the destination address
        sty $04                 ; the destination bank word
        jsr $B2AD               ; Res_Lookup
Wram_Found:
        pha                     ; the bank
        lda $4D
        bne Wram_Packed
Wram_Raw:
        phb                     ; the caller's DB under the bank
        pla
        plb
        pha
        lda $02
        sta $002181             ; WMADDL
        lda $03
        sta $002182             ; WMADDM
        lda $04
        and #$01
        sta $002183             ; WMADDH
        ldx $4B
Wram_Loop:
        jsr $B293
Wram_Byte:
        sta $002180             ; WMDATA
        dex
        bne Wram_Loop
Wram_Done:
        plb
        rtl

.org $82B316
        .a8
        .i16
Wram_Packed:
        pla                     ; the bank
        phy                     ; the source address
        tay
        phy                     ; the bank word
        ldy $02
        phy                     ; the destination address
        ldy $04
        phy                     ; the destination bank word
        rep #$20
        jsl $81B8F1             ; Decomp_ToRam
Wram_Unpacked:
        .a16
        pla
        pla
        pla
        pla
        sep #$20
        rep #$10
        rtl
