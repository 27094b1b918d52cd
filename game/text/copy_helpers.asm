; The text and name copy helpers the text engine, the pre-race cards, the
; records screens and the track picker share.
;
; - Text_GetCharClass (m = 1, x = 0; the whole accumulator = character
; code): A = its CharClassTable byte; Z set when bit 7 is clear (a wide,
; two-unit character); N from the restored X; X, Y, C and V kept.
; - Text_CopyWord (m = 1, x = 0; X = source, Y = destination in DB): up to
; and including the first $FF, $20 or $5F; X and Y one past it; A and P
; kept.
; - Text_CopyStripUnderscores (m = 0, x = 0): up to and including the first
; $FF, every $5F left out; X one past the $FF read, Y past the one
; written; A and P kept.
; - Sram_CopyPlayerName, Text_CopyTrackName, Sram_CopyLeagueName,
; Text_CopyTourName (A's low byte = number; Y = destination in bank $00):
; 16, 16, 32 or 19 name bytes through the work-RAM block move; Y advanced
; by as many, the 16-bit accumulator $FFFF, DB = $00, X and P kept. No
; number is range-checked.
; name, address, body, m/x, copies, kind

.family TextCopyHelpers "text and name copy helpers"

.org $008C41
        .a8
        .i16
.routine Text_GetCharClass m1x0 fastrom call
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
.routine Text_CopyWord m1x0 fastrom call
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
.routine Text_CopyStripUnderscores m0x0 fastrom call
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
.routine Sram_CopyPlayerName m0x0|m1x0 fastrom call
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
.routine Text_CopyTrackName m0x0|m1x0 fastrom call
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
.routine Sram_CopyLeagueName m0x0 fastrom call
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
.routine Text_CopyTourName m1x0 fastrom call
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
