; The tier badge (tier_badge.h): $8D8F Menu_DrawTierBadge in banks $03 and
; $83 (the same bytes). Entered with x = 0, m either. Every label starts a
; block of the body (tier_badge.cpp). The three tables follow at $8E12.

.org $038D8F
        .a8
        .i16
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
