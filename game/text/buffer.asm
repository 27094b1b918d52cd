; Text buffer clearing and case conversion (buffer.h): $00:D1E9
; Text_ClearBuffer and $00:F8A3 Text_ConvertBufferCase; the bank $80 copies
; are the same bytes. Every label starts a block of the body (buffer.cpp).

.org $00D1E9
        .a8
        .i16
Text_ClearBuffer:
        php
        sep #$20
        ldx #$0200
        stx $5A                 ; TilemapVramAddr
        lda #$04                ; the work-RAM tilemap buffer alone
        jsl $838B51             ; Vram_ClearRegions
ClearBuffer_Done:
        plp
        rts

.org $00F8A3
        .a16
        .i16
Text_ConvertBufferCase:
        pha
        phx
        php
        sep #$20
        .a8
        ldx #$001F
ConvertCase_Byte:
        lda $00DC,x             ; NameBuffer
        cmp #$61
        bcc ConvertCase_Digit
ConvertCase_Lower:
        cmp #$7B
        bcs ConvertCase_Digit
ConvertCase_ToUpper:
        clc
        adc #$E0
        sta $00DC,x
ConvertCase_Digit:
        cmp #$30
        bcc ConvertCase_Next
ConvertCase_Digit2:
        cmp #$3A
        bcs ConvertCase_Next
ConvertCase_FromDigit:
        clc
        adc #$E6
        sta $00DC,x
ConvertCase_Next:
        dex
        bpl ConvertCase_Byte
ConvertCase_Done:
        plp
        .a16                    ; the caller's widths again
        plx
        pla
        rts
