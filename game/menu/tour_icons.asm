; The tour selection icons (tour_icons.h): $00:974B Tour_DrawSelectIcons;
; its icon places ($97DD) and attributes ($9801) follow (game data, not part
; of the listing). The bank $80 copy is the same bytes. Entered with x = 0.
; Every label starts a block of the body (tour_icons.cpp).

.org $00974B
        .a8
        .i16
Tour_DrawSelectIcons:
        php
        sep #$20
        stz $0C00               ; sprites 0-8 shown and small, 9-11 hidden
        stz $0C01
        lda #$54
        sta $0C02
        lda $017D               ; CurPlayer: player 1's profile
        sta $CA
        ldx $D0                 ; CurTour kept
        phx
        jsr $FAC9               ; WaitVBlank
Tour_DrawSelectIcons_9764:
        lda #$20                ; the sprite palettes 0-2
        ldx #$0080
        jsl $82B180             ; Res_LoadToCgram
Icons_Palette1:
        lda #$21
        ldx #$0090
        jsl $82B180
Icons_Palette2:
        lda #$22
        ldx #$00A0
        jsl $82B180
Icons_Wait:
        jsr $FAC9               ; WaitVBlank
Tour_DrawSelectIcons_9782:
        ldy #$0008              ; tours 8 down to 0
        ldx #$0020
Icons_Loop:
        jsl $839F14             ; Player_GetTier
Icons_Tier:
        cmp #$03
        bcs Icons_Show
Icons_Last:
        cpy #$0008              ; tour 8 wants tier 3
        bne Icons_Show
Icons_Locked:
        lda #$08
        bra Icons_HideCall
Icons_Show:
        lda $97DD,x             ; place and tile
        sta $0A00,x
        lda $97DE,x
        sta $0A01,x
        lda #$AC
        sta $0A02,x
        tya                     ; CurTour's low byte: the tour
        sta $D0
        phx
        jsl $839EB4             ; Index_TierMedal
Icons_Medal:
        lda $77069C,x           ; the tour's byte for the profile
        plx
        cmp #$00
        beq Icons_Hide
Icons_Attr:
        phx
        tax
        lda $9801,x
        plx
        sta $0A03,x
        bra Icons_Next
Icons_Hide:
        tya
Icons_HideCall:
        jsl $83961E             ; Oam_SetXHighBit
Icons_Next:
        dex
        dex
        dex
        dex
        dey
        bpl Icons_Loop
Icons_Done:
        plx                     ; CurTour back
        stx $D0
        plp
        jsr $FAC9               ; WaitVBlank
Tour_DrawSelectIcons_97D9:
        jsr $9318               ; Oam_Upload
Icons_Return:
        rts
