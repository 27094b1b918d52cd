; The tier badge: a 5 x 5 block of tilemap words in TilemapBuffer.
;
; A's low byte is the badge i (0-9), X the byte offset of its top-left
; cell. Player_GetTier gives the player's tier; below TierBadgeRequiredTier
; [i] badge 9 is drawn instead (j = 9, else j = i). Word (r, c) at
; $0200 + X + $40 r + 2 c is (TierBadgeFirstTile[j] OR W) + 50 r + c, W =
; (TierBadgeAttr[j] << 10, 16 bits) OR $2000. A row is five consecutive
; words: near the right edge it runs into the next screen row. Neither the
; badge nor the offset is checked (10 and up read past the tables, an
; offset above $06F6 writes past the buffer), as the ROM does.
;
; Leaves DP $00 = j, DP $02 = the first tile, DrawRowCounter $FFFF; DP
; $47-$48 (ResTileAttr's word) as found. X, Y, DB and P come back (N and Z
; as the pulled A gives them); A at the entry width (m = 1: the high byte
; is the last working value's). JSL, x = 0, m either; banks $03 and $83.
; name, address, body, m/x, copies, kind

.family ScreenTierBadge "tier badge"
.seam $839F14                   ; Player_GetTier_FastRom: tests stand in for it

.org $038D8F
        .a8
        .i16
.routine Menu_DrawTierBadge m1x0|m0x0 fastrom call
Menu_DrawTierBadge:
        pha                     ; at the entry width
        phx
        phy
        php
        rep #$20
        .a16
        phx                     ; the offset
        sta $00
        and #$00FF
        tax                     ; X = the badge number i
        sep #$20
        .a8
        lda $00
        jsl $839F14             ; Player_GetTier
Badge_Tier:
        cmp $838E12,x           ; the tier badge i needs
        bcs Badge_Own
Badge_Locked:
        lda #$09
        bra Badge_Chosen
Badge_Own:
        lda $00
Badge_Chosen:
        rep #$20
        .a16
        plx
        ldy $47
        phy                     ; DP $47-$48 kept
        txy
        and #$00FF
        sta $00                 ; j
        asl a
        tax
        lda $838E26,x
        sta $02                 ; the first tile
        lda $00
        tax
        lda $838E1C,x
        and #$00FF
        xba
        asl a
        asl a
        ora #$2000
        sta $47                 ; the attribute word
        tyx
        lda #$0004
        sta $0096               ; DrawRowCounter
        lda $02
        ora $47
Badge_Row:
        sta $0200,x
        inc a
        sta $0202,x
        inc a
        sta $0204,x
        inc a
        sta $0206,x
        inc a
        sta $0208,x
        inc a
        pha
        txa
        clc
        adc #$0040              ; a screen row down
        tax
        pla
        clc
        adc #$002D              ; the next row's tiles, 50 on
        dec $0096
        bpl Badge_Row
Badge_Done:
        plx
        stx $47
        plp
        ply
        plx
        .a8
        pla                     ; at the entry width
        rtl
