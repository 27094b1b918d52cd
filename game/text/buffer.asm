; Text buffer clearing and case conversion.
;
; - Text_ClearBuffer (JSR; m = 1, x = 0): TilemapVramAddr = $0200 and
; TilemapBuffer blanked with $004C by Vram_ClearRegions (A = $04); P kept,
; the other registers as that call leaves them.
; - Text_ConvertBufferCase (JSR; m = 0, x = 0): the 32 bytes of NameBuffer
; (DB:$00DC-$00FB) in place, last first: $61-$7A to $41-$5A, $30-$39 to
; $16-$1F, every other byte left (and not written). A and X kept; P
; too but N and Z, which follow A (pulled after P).
; name, address, body, m/x, copies, kind

.family TextBuffer "text buffer clearing and case conversion"

.org $00D1E9
        .a8
        .i16
.routine Text_ClearBuffer m1x0 fastrom call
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
.routine Text_ConvertBufferCase m0x0 fastrom call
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
