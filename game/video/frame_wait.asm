; The race frame wait and the PPU memory clears (frame_wait.h): $82:D4E5-
; $82:D525, FastROM bank $82, each routine behind its four-byte long stub.
; Its slow-bank copy in bank $02 serves the resume rows after a stub's JSR
; and inside the VRAM clear's loop. Every label starts a block of the body
; (frame_wait.cpp).

.org $82D4E5
        .i16
WaitForNMI_Long:
        jsr $D4E9               ; WaitForNMI
WaitLong_Return:
        rtl
WaitForNMI:
        php
        sep #$20
        stz $57                 ; NmiFlag
WaitForNMI_D4EE:
        bit $57
        bpl WaitForNMI_D4EE
Wait_Done:
        stz $59
        plp
        rts

Vram_Clear_Long:
        jsr $D4FA               ; Vram_Clear
VramLong_Return:
        rtl
Vram_Clear:
        php
        rep #$20
        stz $2116               ; VMADD: word 0
        ldy #$8000              ; 32768 words
        ldx #$0000
Vram_Loop:
        stx $2118               ; VMDATA
Vram_Count:
        dey
Vram_Test:
        bne Vram_Loop
Vram_Done:
        plp
        rts

Cgram_Clear_Long:
        jsr $D512               ; Cgram_Clear
CgramLong_Return:
        rtl
Cgram_Clear:
        php
        rep #$20
        stz $2121               ; CGADD 0, then the first CGDATA byte
        ldy #$00A0              ; 160 words
        ldx #$0000
Cgram_Loop:
        stx $2122               ; CGDATA, then W12SEL
        dey
        bne Cgram_Loop
Cgram_Done:
        plp
        rts
