; The table sorts: a selection sort in place over a table of 4-byte entries
; (a tag word the sort carries along, then an unsigned key word), a fixed
; number of passes, no early exit. Entered by JSR with m = 0, x = 0; A, X,
; Y and P come back as they were; DB and D are not touched.
;
; Util_SortTable8Descending ($EFBE): the eight entries at SortParamA ($0151),
;   largest key first. Util_SortTable16Descending ($F015): the sixteen at
;   SortParamC ($0C20). Util_SortTable8Ascending ($F06C): the eight at $0151,
;   smallest key first.
;
; A pass over entries 0..k (k in DP $08, from the last entry down to 0)
; keeps the extreme key in DP $00 and its entry's byte offset in DP $04; an
; equal key is taken too, so the last of equal keys in index order wins the
; pass. The winner is exchanged with entry k. The descending sorts start
; each pass at $7FFF with offset 0, so a key above $7FFF is never taken:
; keys up to $7FFF sort exactly, larger ones come first in an order their
; positions set. The ascending sort starts at 0 and orders every key.
; On return DP $08 = $FFFF and DP $04 = 0.
;
; $EFC9 (the head of a pass) and $EFDC (the take step) are resume rows of
; the eight-entry descending sort; the runtime enters them when it resumes
; the sort there. All rows are M0X0; bank $80 runs the same bytes.

.family UtilTableSorts "table sorts"

; Util_SortTable8Descending: eight entries at $0151, largest key first.

.org $00EFBE
        .a16
        .i16
.routine Util_SortTable8Descending m0x0 fastrom call
Util_SortTable8Descending:
        phx
        phy
        php
        rep #$20
        pha
        ldy #$0007             ; k: the last entry
        sty $08
.entry Util_SortTable8Descending_EFC9 m0x0          ; the head of a pass
Sort8D_Pass:
        ldx #$0000
        lda #$7FFF             ; the extreme so far
        sta $00
        stz $04                 ; and its entry's offset
Sort8D_Scan:
        lda $0153,x             ; the entry's key
        cmp $00
        beq Sort8D_Take       ; an equal key is taken
Sort8D_Compare:
        bcs Sort8D_Next       ; higher: passed over
.entry Util_SortTable8Descending_EFDC m0x0          ; the take step
Sort8D_Take:
        sta $00
        stx $04
Sort8D_Next:
        inx
        inx
        inx
        inx
        dey
        bpl Sort8D_Scan
Sort8D_Swap:
        lda $08                 ; Y = 4k: entry k
        asl a
        asl a
        tay
        ldx $04                 ; X: the pass's pick
        lda $0151,x             ; the tags change places
        pha
        lda $0151,y
        sta $0151,x
        pla
        sta $0151,y
        lda $0153,x             ; and the keys
        pha
        lda $0153,y
        sta $0153,x
        pla
        sta $0153,y
        dec $08
        ldy $08
        bpl Sort8D_Pass
Sort8D_Done:
        pla
        plp
        ply
        plx
        rts
.end

; Util_SortTable16Descending: sixteen entries at $0C20, largest key first.

.org $00F015
        .a16
        .i16
.routine Util_SortTable16Descending m0x0 fastrom call
Util_SortTable16Descending:
        phx
        phy
        php
        rep #$20
        pha
        ldy #$000F             ; k: the last entry
        sty $08
Sort16D_Pass:
        ldx #$0000
        lda #$7FFF             ; the extreme so far
        sta $00
        stz $04                 ; and its entry's offset
Sort16D_Scan:
        lda $0C22,x             ; the entry's key
        cmp $00
        beq Sort16D_Take       ; an equal key is taken
Sort16D_Compare:
        bcs Sort16D_Next       ; higher: passed over
Sort16D_Take:
        sta $00
        stx $04
Sort16D_Next:
        inx
        inx
        inx
        inx
        dey
        bpl Sort16D_Scan
Sort16D_Swap:
        lda $08                 ; Y = 4k: entry k
        asl a
        asl a
        tay
        ldx $04                 ; X: the pass's pick
        lda $0C20,x             ; the tags change places
        pha
        lda $0C20,y
        sta $0C20,x
        pla
        sta $0C20,y
        lda $0C22,x             ; and the keys
        pha
        lda $0C22,y
        sta $0C22,x
        pla
        sta $0C22,y
        dec $08
        ldy $08
        bpl Sort16D_Pass
Sort16D_Done:
        pla
        plp
        ply
        plx
        rts
.end

; Util_SortTable8Ascending: eight entries at $0151, smallest key first.

.org $00F06C
        .a16
        .i16
.routine Util_SortTable8Ascending m0x0 fastrom call
Util_SortTable8Ascending:
        phx
        phy
        php
        rep #$20
        pha
        ldy #$0007             ; k: the last entry
        sty $08
Sort8A_Pass:
        ldx #$0000
        stz $00                 ; the extreme so far: 0
        stz $04                 ; and its entry's offset
Sort8A_Scan:
        lda $0153,x             ; the entry's key
        cmp $00
        beq Sort8A_Take       ; an equal key is taken
Sort8A_Compare:
        bcc Sort8A_Next       ; lower: passed over
Sort8A_Take:
        sta $00
        stx $04
Sort8A_Next:
        inx
        inx
        inx
        inx
        dey
        bpl Sort8A_Scan
Sort8A_Swap:
        lda $08                 ; Y = 4k: entry k
        asl a
        asl a
        tay
        ldx $04                 ; X: the pass's pick
        lda $0151,x             ; the tags change places
        pha
        lda $0151,y
        sta $0151,x
        pla
        sta $0151,y
        lda $0153,x             ; and the keys
        pha
        lda $0153,y
        sta $0153,x
        pla
        sta $0153,y
        dec $08
        ldy $08
        bpl Sort8A_Pass
Sort8A_Done:
        pla
        plp
        ply
        plx
        rts
.end
