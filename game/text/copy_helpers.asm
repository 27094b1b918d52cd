; The text and name copy helpers (copy_helpers.h): $00:8C41
; Text_GetCharClass, $00:933C Text_CopyWord, $00:935E
; Text_CopyStripUnderscores and the four name copies at $00:9B2F-$9BC3; the
; bank $80 copies are the same bytes. Every label starts a block of the
; body (copy_helpers.cpp).

.org $008C41
        .a8
        .i16
Text_GetCharClass:
        phx
        rep #$20
        tax                     ; the whole accumulator is the index
        sep #$20
        lda $C6F8,x             ; CharClassTable
        plx
        bit #$80                ; Z: a wide (two-unit) character
        rts

.org $00933C
        .a8
        .i16
Text_CopyWord:
        php
        sep #$20
        pha
CopyWord_Next:
        lda $0000,x
        cmp #$FF
        beq CopyWord_End
CopyWord_Space:
        cmp #$20
        beq CopyWord_End
CopyWord_Underscore:
        cmp #$5F
        beq CopyWord_End
CopyWord_Store:
        sta $0000,y
        inx
        iny
        bra CopyWord_Next
CopyWord_End:
        sta $0000,y             ; the ending byte too
        inx
        iny
        pla
        plp
        rts
Text_CopyStripUnderscores:
        php
        sep #$20
        pha
Strip_Next:
        lda $0000,x
        inx
        cmp #$5F
        beq Strip_Next
Strip_End:
        cmp #$FF
        beq Strip_Done
Strip_Store:
        sta $0000,y
        iny
        bra Strip_Next
Strip_Done:
        sta $0000,y
        iny
        pla
        plp
        rts

.org $009B2F
        .a16
        .i16
Sram_CopyPlayerName:
        php
        rep #$20
        phx
        and #$00FF
        asl a
        asl a
        asl a
        asl a
        clc
        adc #$000C              ; SaveNames slot n
        tax
        sep #$20
        .a8
        lda #$77
        sta $019B               ; source bank
        stz $019A               ; destination bank
        rep #$20
        .a16
        lda #$000F              ; 16 bytes
        jsl $000199             ; Ram_MvnTrampoline
PlayerName_Done:
        plx
        plp
        rts
Text_CopyTrackName:
        php
        phx
        rep #$20
        and #$00FF
        asl a
        tax
        lda $839F96,x           ; TrackNamePtrTable
        tax
        sep #$20
        .a8
        lda #$83
        sta $019B
        stz $019A
        rep #$20
        .a16
        lda #$000F              ; 16 bytes
        jsl $000199
TrackName_Done:
        plx
        plp
        rts
Sram_CopyLeagueName:
        php
        rep #$20
        phx
        and #$00FF
        asl a
        asl a
        asl a
        asl a
        asl a
        clc
        adc #$016E              ; SaveLeagueDefs record n
        tax
        sep #$20
        .a8
        lda #$77
        sta $019B
        stz $019A
        rep #$20
        .a16
        lda #$001F              ; 32 bytes
        jsl $000199
LeagueName_Done:
        plx
        plp
        rts
Text_CopyTourName:
        php
        phx
        rep #$20
        and #$00FF
        asl a
        tax
        lda $83A1B4,x           ; TourNamePtrTable
        tax
        sep #$20
        .a8
        lda #$83
        sta $019B
        stz $019A
        rep #$20
        .a16
        lda #$0012              ; 19 bytes
        jsl $000199
TourName_Done:
        plx
        plp
        rts
