; Resource loaders: one numbered resource (directory.h) into VRAM, CGRAM or
; work RAM. Called by JSL from any bank, returning by RTL; none waits for
; vertical blank or writes VMAIN (the callers blank the screen or have just
; waited, and the video set-up leaves VMAIN at $80).
;
; - Res_LoadToVram (m = 0 or 1, x = 0; A low byte = number, X = VRAM word
; address): VMADD = X; a raw resource word by word through VMDATAL and
; VMDATAH, a packed one through `Decomp_ToVram` ($81:BB89) with the source
; address word and the bank word pushed. `ResLoadBank` = the bank; P and
; DB as at entry; after a raw load X = 0, Y past the last byte.
; - Res_LoadToVramAddHigh (m = 1, x = 0): raw only, `ResTileAttr` added to
; every second byte (the carry dropped).
; - Res_LoadToCgram (m = 0 or 1, x = 0; X low byte = first colour): CGADD,
; then every byte to CGDATA; raw only.
; - Res_LoadToWram (m = 1, x = 0; X = address, Y = bank word $007E/$007F):
; `DpScratch` $02-$05 = X and Y; raw through the WRAM port (WMADDH = bank
; bit 0), packed through `Decomp_ToRam` ($81:B8F1) with four words pushed.
; Returns with m = 1, x = 0, DB as at entry.
; The VRAM and CGRAM loaders hold the interrupt-disable flag over the copy.
; The raw loops end only when their count reaches exactly 0: a directory
; entry of length 0 (or odd, for VRAM and CGRAM) runs the count round 64K
; as the ROM does; every pass polls the frame's deadline, so such an entry
; stalls the guest, never the host.
;
; The game calls the FastROM copies in bank $82; the bank $02 rows are the
; loops' and calls' resume points, which serve bank $82 through the mirror.
; name, address, body, m/x, copies, kind

.family ResourceLoaders "resource loaders"

.org $82B180
        .i16
.routine Res_LoadToCgram m0x0|m1x0 one call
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
.entry Res_LoadToCgram_B197 $02B197 m1x0
Cgram_Loop:
        jsr $B293               ; Res_ReadByte
.entry Res_LoadToCgram_B19A $02B19A m1x0
Cgram_Low:
        sta $2122               ; CGDATA
        jsr $B293
.entry Res_LoadToCgram_B1A0 $02B1A0 m1x0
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

.routine Res_LoadToVramAddHigh m1x0 one call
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
.routine Res_LoadToVram m0x0|m1x0 one call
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
.entry Res_LoadToVram_B1F2 $02B1F2 m1x0
Vram_Loop:
        jsr $B293
.entry Res_LoadToVram_B1F5 $02B1F5 m1x0
Vram_Low:
        sta $002118
.entry Res_LoadToVram_B1F9 $02B1F9 m1x0
Vram_Read2:
        jsr $B293
.entry Res_LoadToVram_B1FC $02B1FC m1x0
Vram_High:
        sta $002119
.entry Res_LoadToVram_B200 $02B200 m1x0
Vram_Count1:
        dex
.entry Res_LoadToVram_B201 $02B201 m1x0
Vram_Count2:
        dex
.entry Res_LoadToVram_B202 $02B202 m1x0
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
.routine Res_LoadToWram m1x0 one call
Res_LoadToWram:
        sep #$20
        rep #$10
        stx $02                 ; the destination address
        sty $04                 ; the destination bank word
        jsr $B2AD               ; Res_Lookup
.entry Res_LoadToWram_B2E5 $02B2E5      ; after the lookup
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
.entry Res_LoadToWram_B326 $02B326 m0x0 ; after Decomp_ToRam
Wram_Unpacked:
        .a16
        pla
        pla
        pla
        pla
        sep #$20
        rep #$10
        rtl
