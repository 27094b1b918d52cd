; The race frame wait and the PPU memory clears, each behind a long stub
; (JSR to the routine, then RTL) placed just before it.
;
; WaitForNMI (any m and x; the M0X1 combination runs in the interpreter):
; clears `NmiFlag`, polls it until the race or default NMI handler has set
; its bit 7, clears direct page $59 and returns with the caller's P. The
; poll is a plain loop, so a wait that outlasts the frame yields to the
; frame driver at WaitForNMI_D4EE and resumes there after the next NMI;
; its two entries (not the stub's) also yield to a polling scheduler run.
; A, X and Y come back unchanged.
;
; Vram_Clear (m = 1, x = 0; VMAIN set by the caller): VMADD := 0, then 32768
; zero words through VMDATA - all of VRAM with VMAIN $80, leaving VMADD at
; 0. Cgram_Clear (m = 1, x = 0): CGADD := 0, then 160 16-bit zero stores to
; CGDATA, whose high bytes land in W12SEL: colours 0-79 become $0000, a
; 161st zero byte waits as colour 80's low half, colours 80-255 are kept
; and W12SEL ends at 0. Both return with P as at entry, A kept, X = Y = 0.
;
; The resume rows in bank $02 (the slow-bank copy) serve a stub's RTL and
; the VRAM clear's loop; a yield elsewhere inside these routines goes on in
; the interpreter.
; name, address, body, m/x, copies, kind

.family VideoFrameWait "race frame wait and PPU memory clears"

.org $82D4E5
        .i16
.routine WaitForNMI_Long m0x0|m1x0|m1x1 one call
WaitForNMI_Long:
        jsr $D4E9               ; WaitForNMI
.entry WaitForNMI_Long_D4E8 $02D4E8 m1x0; the stub's RTL
WaitLong_Return:
        rtl
.routine WaitForNMI m0x0|m1x0|m1x1 one poll
WaitForNMI:
        php
        sep #$20
        stz $57                 ; NmiFlag
.entry WaitForNMI_D4EE m1x0             ; the polling loop
WaitForNMI_D4EE:
        bit $57
        bpl WaitForNMI_D4EE
Wait_Done:
        stz $59
        plp
        rts

.routine Vram_Clear_Long m1x0 one call
Vram_Clear_Long:
        jsr $D4FA               ; Vram_Clear
.entry Vram_Clear_Long_D4F9 $02D4F9     ; the stub's RTL
VramLong_Return:
        rtl
.routine Vram_Clear m1x0 one call
Vram_Clear:
        php
        rep #$20
        stz $2116               ; VMADD: word 0
        ldy #$8000              ; 32768 words
        ldx #$0000
.entry Vram_Clear_D506 $02D506 m0x0     ; the store
Vram_Loop:
        stx $2118               ; VMDATA
.entry Vram_Clear_D509 $02D509 m0x0     ; the count
Vram_Count:
        dey
.entry Vram_Clear_D50A $02D50A m0x0     ; the test
Vram_Test:
        bne Vram_Loop
Vram_Done:
        plp
        rts

.routine Cgram_Clear_Long m1x0 one call
Cgram_Clear_Long:
        jsr $D512               ; Cgram_Clear
CgramLong_Return:
        rtl
.routine Cgram_Clear m1x0 one call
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
