; The tour selection icons: Tour_DrawSelectIcons.
;
; The tour picker (one-player mode only) shows one icon per tour 0-8 for
; player 1's profile, sprites 0-8 of MenuOamBuffer over three frames:
; CurPlayer's low byte = MenuP1Profile's; a frame wait and the three sprite
; palettes (resources $20-$22 to colours $80, $90, $A0); a frame wait and the
; icons, tour 8 down to 0: X and Y from TourIconPlaces, tile $AC, the
; attribute byte from TourIconAttrs at the tour's SaveTourMedals byte
; (Index_TierMedal's offset, CurTour's low byte = the tour). A tour byte of
; 0 hides the icon (attribute kept); below tier 3 (Player_GetTier) tour 8's
; icon is hidden and left unwritten. High-table bytes $0C00-$0C02 are set
; first (sprites 9-11 hidden). Then CurTour and P come back, a frame wait
; and Oam_Upload. A, X and Y are not kept. Entered with m = 1, x = 0; the
; rows after the three frame waits are entries.
; name, address, body, m/x, copies, kind

.family MenuTourIcons "tour selection icons"
.seam $009318                   ; Oam_Upload: tests stand in for it
.seam $82B180                   ; Res_LoadToCgram: tests stand in for it
.seam $83961E                   ; Oam_SetXHighBit_FastRom: tests stand in for it
.seam $839EB4                   ; Index_TierMedal_FastRom: tests stand in for it
.seam $839F14                   ; Player_GetTier_FastRom: tests stand in for it

.org $00974B
        .a8
        .i16
.routine Tour_DrawSelectIcons m1x0 fastrom call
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
.entry Tour_DrawSelectIcons_9764        ; after the first wait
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
.entry Tour_DrawSelectIcons_9782        ; after the second wait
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
.entry Tour_DrawSelectIcons_97D9        ; after the third wait
Tour_DrawSelectIcons_97D9:
        jsr $9318               ; Oam_Upload
Icons_Return:
        rts
