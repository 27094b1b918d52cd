; The tour record tables: Menu_ShowTourTables, Menu_DrawTourTrackTable and
; Menu_DrawTrackNumber.
;
; Menu_ShowTourTables (m = 1, x = 0; JumpVector = the heading text): the
; wipe sound; the 38 bytes of the band tables into WipeWork from $ECE1 when
; BgFrontVramAddr is $1400, else from $ECBB; HDMA channel 5 on BG2VOFS from
; $0C70 and channel 6 on BG2HOFS from $0C83 (mode 2), HDMAEN = $60; the
; press latches DP $8F cleared; the back quarter and the one below it
; blanked, the heading into the quarter below the front one; the cursor
; targets $0600 / $0740 and the cover wipe; the low bytes of the band 3/4
; horizontal words cleared and their vertical words $0157; palettes $1D at
; colour 0 and $1E at $10; the first page (TourTablePage 0) into the back
; quarter; overlay tiles A and the menu sprite palettes; the band scrolled
; in, 8 lines a frame for 18 frames from $0157 to $01E7 (DP $00, $0C77,
; $0C7A); the second page (TourTablePage $0010) into the quarter below the
; back one with the toggle sound. Every frame wait and every call that
; waits or draws a page returns to an entry of its own (bank $00).
;
; Menu_DrawTourTrackTable (m = 1, x = 0): one page of tables into
; TilemapBuffer, five (tours 0-4, the byte at DP $1E below $10) or four
; (tours 5-8; a byte of 1-$0F also stops after four): per table the badge
; (tour, or 9 for the second page's fourth table below tier 3) at row 2 x
; TourTableRow, column 2, and three lines: the label ($EEC9, $EECE, $EED5)
; at column 9 and the marks of the tour's five tracks from
; SaveRecordHolder1-3 at columns 16, 19, 22, 25, 28. TourTableRow,
; TransitionStep, TableRowParam and P come back (N and Z from the row
; byte, X the column word); CurTrack's low byte ends at 25 or 45.
;
; Menu_DrawTrackNumber (m = 1, x = 0; A = holder byte; NameBuffer $DC-$DE
; and $E0 laid out by the caller): holders 0-15 draw glyph (holder AND 7)
; + 1 with the attribute word ($EF27 + holder, through DB) << 10, $10 and
; up glyph 9 with the caller's TextPalette; the right tile in the next
; column (a 16-bit increment of $DD-$DE) with bit 14 set. X and
; TextPalette come back.
; name, address, body, m/x, copies, kind

.family TourTables "tour record tables"

.org $00EB60
        .a8
        .i16
.routine Menu_ShowTourTables m1x0 fastrom call
Menu_ShowTourTables:
        sep #$20
        jsr $B12A               ; Snd_PlayWipe
Tables_Bands:
        ldx $AA                 ; BgFrontVramAddr
        cpx #$1400
        beq Tables_BandsRight
Tables_BandsLeft:
        ldx #$0000
        ldy #$0025
Tables_CopyLeft:
        lda $ECBB,x
        sta $0C70,x
        inx
        dey
        bpl Tables_CopyLeft
Tables_LeftDone:
        bra Tables_Hdma
Tables_BandsRight:
        ldx #$0000
        ldy #$0025
Tables_CopyRight:
        lda $ECE1,x
        sta $0C70,x
        inx
        dey
        bpl Tables_CopyRight
Tables_Hdma:
        lda #$02                ; channel 5: BG2VOFS, two writes a line
        sta $4350
        lda #$10
        sta $4351
        ldx #$0C70
        stx $4352
        lda #$00
        sta $4354
        lda #$02                ; channel 6: BG2HOFS
        sta $4360
        lda #$0F
        sta $4361
        ldx #$0C83
        stx $4362
        lda #$00
        sta $4364
        lda #$60
        sta $420C
        stz $8F                 ; the press latches
        ldx $A8                 ; TilemapVramAddr = BgBackVramAddr
        stx $5A
        lda #$04
        jsl $838B51             ; Vram_ClearRegions
Tables_Wait1:
        jsr $FAC9               ; WaitVBlank
.entry Menu_ShowTourTables_EBCC m1x0 one
Menu_ShowTourTables_EBCC:
        jsr $93A5               ; Vram_UploadTilemap
Tables_Below:
        rep #$20
        .a16
        lda $A8
        clc
        adc #$0800
        sta $5A
        sep #$20
        .a8
        jsr $93A5
Tables_Heading:
        rep #$20
        .a16
        lda $AA
        clc
        adc #$0800
        sta $5A
        sep #$20
        .a8
        ldx $5D                 ; JumpVector: the heading text
        jsr $C3AB               ; DrawText
Tables_Wait2:
        jsr $FAC9
.entry Menu_ShowTourTables_EBF2 m1x0 one
Menu_ShowTourTables_EBF2:
        jsr $93A5
Tables_HeadingOam:
        jsr $9318               ; Oam_Upload
Tables_Cover:
        ldx #$0600              ; the cursor targets
        stx $0C62
        ldx #$0740
        stx $0C6A
        jsr $A022               ; Fx_HdmaWipeCover
.entry Menu_ShowTourTables_EC07 m1x0 one
Menu_ShowTourTables_EC07:
        jsr $FAC9
.entry Menu_ShowTourTables_EC0A m1x0 one
Menu_ShowTourTables_EC0A:
        jsr $9318
Tables_Window:
        stz $0C8A               ; bands 3 and 4: horizontal low bytes
        stz $0C8D
        ldx #$0157              ; and the vertical words
        stx $0C77
        stx $0C7A
        jsr $FAC9
.entry Menu_ShowTourTables_EC1F m1x0 one
Menu_ShowTourTables_EC1F:
        lda #$1D
        ldx #$0000
        jsl $82B180             ; Res_LoadToCgram
Tables_Palette2:
        lda #$1E
        ldx #$0010
        jsl $82B180
Tables_PaletteOam:
        jsr $9318
Tables_ClearBelow:
        lda #$04
        jsl $838B51
Tables_BelowAgain:
        rep #$20
        .a16
        lda $A8
        clc
        adc #$0800
        sta $5A
        sep #$20
        .a8
        jsr $FAC9
.entry Menu_ShowTourTables_EC49 m1x0 one
Menu_ShowTourTables_EC49:
        jsr $93A5
Tables_BelowOam:
        jsr $9318
Tables_FirstPage:
        stz $1E                 ; TourTablePage = 0
        stz $1F
        jsr $ED07               ; Menu_DrawTourTrackTable
.entry Menu_ShowTourTables_EC56 m1x0 one
Menu_ShowTourTables_EC56:
        ldx $A8
        stx $5A
        jsr $FAC9
.entry Menu_ShowTourTables_EC5D m1x0 one
Menu_ShowTourTables_EC5D:
        jsr $93A5
Tables_FirstOam:
        jsr $9318
Tables_Tiles:
        lda #$04
        jsl $838B51
Tables_Overlay:
        jsr $A81C               ; Gfx_UploadOverlayTilesA
.entry Menu_ShowTourTables_EC6C m1x0 one
Menu_ShowTourTables_EC6C:
        jsr $A849               ; Pal_LoadMenuSpritePalettes
.entry Menu_ShowTourTables_EC6F m1x0 one
Menu_ShowTourTables_EC6F:
        ldx #$0157
        stx $00
        jsr $B12A               ; Snd_PlayWipe
Tables_ScrollCount:
        ldy #$0011              ; 18 passes
Tables_ScrollPass:
        phy
        jsr $FAC9
.entry Menu_ShowTourTables_EC7E m1x0 one
Menu_ShowTourTables_EC7E:
        jsr $9318
Tables_ScrollStep:
        rep #$20
        .a16
        lda $00
        clc
        adc #$0008
        sta $00
        tax
        sep #$20
        .a8
        stx $0C77
        stx $0C7A
        ply
        dey
        bpl Tables_ScrollPass
Tables_SecondPage:
        lda #$10                ; TourTablePage = $0010
        sta $1E
        stz $1F
        jsr $ED07
.entry Menu_ShowTourTables_ECA1 m1x0 one
Menu_ShowTourTables_ECA1:
        rep #$20
        .a16
        lda $A8
        clc
        adc #$0800
        sta $5A
        tax
        sep #$20
        .a8
        jsr $FAC9
.entry Menu_ShowTourTables_ECB1 m1x0 one
Menu_ShowTourTables_ECB1:
        jsr $B100               ; Snd_PlayToggle
Tables_SecondUpload:
        jsr $93A5
Tables_SecondOam:
        jsr $9318
Tables_Done:
        rts
.end

.org $00ED07
        .a8
        .i16
.routine Menu_DrawTourTrackTable m1x0 fastrom call
Menu_DrawTourTrackTable:
        lda $95                 ; TourTableRow, TransitionStep, TableRowParam, P
        pha
        ldx $76
        phx
        ldx $78
        phx
        php
        sep #$20
        lda #$FE                ; the set-position command
        sta $DC
        ldx #$0000              ; no table drawn yet
        stx $78
        lda $1E
        cmp #$10
        bcs Page_Second
Page_First:
        stz $CE                 ; tracks from 0, row counter 1
        lda #$01
        bra Page_Row
Page_Second:
        lda #$19                ; tracks from 25, row counter 0
        sta $CE
        lda #$00
Page_Row:
        sta $95
Table_Loop:
        phy
        rep #$20
        .a16
        lda $1E                 ; the tour: page base + tables drawn
        cmp #$0010
        bcc Table_FirstBase
Table_SecondBase:
        lda #$0005
        bra Table_Tour
Table_FirstBase:
        lda #$0000
Table_Tour:
        clc
        adc $78
        sta $00
        lda $95                 ; the badge's offset: row x 128 + 4
        and #$00FF
        asl a
        asl a
        asl a
        asl a
        asl a
        asl a
        asl a
        clc
        adc #$0004
        tax
        lda $1E
        beq Table_Badge
Table_FourthTest:
        lda $95
        and #$00FF
        cmp #$0009
        bne Table_Badge
Table_Tier:
        phx
        jsl $839F14             ; Player_GetTier
Table_TierTest:
        plx
        cmp #$0003
        beq Table_Badge
Table_Locked:
        lda #$0009
        sta $00
Table_Badge:
        lda $00
        jsl $838D8F             ; Menu_DrawTierBadge
Line1_Start:
        sep #$20
        .a8
        lda #$FE
        sta $DC
        rep #$20
        .a16
        lda $95                 ; the line's row: 2 x the counter
        and #$00FF
        asl a
        sep #$20
        .a8
        sta $DE
        inc $95
        jsl $839E3A             ; Index_Track: X = the first track
Line1_Track:
        lda $CE
        clc
        adc #$05
        sta $CE
        phx                     ; the first track, kept
        lda #$09
        sta $DD
        rep #$20
        .a16
        lda #$EEC9              ; the label of place 1
        tax
        lda #$00DF
        tay
        sep #$20
        .a8
        jsl $838BC9             ; Str_CopyLong
Line1_Draw:
        ldx #$00DC
        jsr $C3AB               ; DrawText
.entry Menu_DrawTourTrackTable_EDB6 m1x0 one
Menu_DrawTourTrackTable_EDB6:
        lda #$FF
        sta $E0
        plx
        lda #$10
        sta $DD
        lda $770550,x           ; SaveRecordHolder1
        jsr $EEDC               ; Menu_DrawTrackNumber
Line1_Mark2:
        lda #$13
        sta $DD
        lda $770551,x
        jsr $EEDC
Line1_Mark3:
        lda #$16
        sta $DD
        lda $770552,x
        jsr $EEDC
Line1_Mark4:
        lda #$19
        sta $DD
        lda $770553,x
        jsr $EEDC
Line1_Mark5:
        lda #$1C
        sta $DD
        lda $770554,x
        jsr $EEDC
Line2_Start:
        lda $95
        asl a
        sta $DE
        inc $95
        phx
        lda #$09
        sta $DD
        ldx #$EECE              ; the label of place 2
        ldy #$00DF
        jsl $838BC9
Line2_Draw:
        ldx #$00DC
        jsr $C3AB
.entry Menu_DrawTourTrackTable_EE0E m1x0 one
Menu_DrawTourTrackTable_EE0E:
        lda #$FF
        sta $E0
        plx
        lda #$10
        sta $DD
        lda $770582,x           ; SaveRecordHolder2
        jsr $EEDC
Line2_Mark2:
        lda #$13
        sta $DD
        lda $770583,x
        jsr $EEDC
Line2_Mark3:
        lda #$16
        sta $DD
        lda $770584,x
        jsr $EEDC
.entry Menu_DrawTourTrackTable_EE34 m1x0 one
Menu_DrawTourTrackTable_EE34:
        lda #$19
        sta $DD
        lda $770585,x
        jsr $EEDC
.entry Menu_DrawTourTrackTable_EE3F m1x0 one
Menu_DrawTourTrackTable_EE3F:
        lda #$1C
        sta $DD
        lda $770586,x
        jsr $EEDC
Line3_Start:
        lda $95
        asl a
        sta $DE
        inc $95
        phx
        lda #$09
        sta $DD
        ldx #$EED5              ; the label of place 3
        ldy #$00DF
        jsl $838BC9
Line3_Draw:
        ldx #$00DC
        jsr $C3AB
.entry Menu_DrawTourTrackTable_EE66 m1x0 one
Menu_DrawTourTrackTable_EE66:
        lda #$FF
        sta $E0
        plx
        lda #$10
        sta $DD
        lda $7705B4,x           ; SaveRecordHolder3
        jsr $EEDC
Line3_Mark2:
        lda #$13
        sta $DD
        lda $7705B5,x
        jsr $EEDC
Line3_Mark3:
        lda #$16
        sta $DD
        lda $7705B6,x
        jsr $EEDC
.entry Menu_DrawTourTrackTable_EE8C m1x0 one
Menu_DrawTourTrackTable_EE8C:
        lda #$19
        sta $DD
        lda $7705B7,x
        jsr $EEDC
Line3_Mark5:
        lda #$1C
        sta $DD
        lda $7705B8,x
        jsr $EEDC
Table_Next:
        ply
        inc $78                 ; one more table
        lda $1E
        bne Table_SecondCount
Table_FirstJump:
        jmp Table_FirstCount
Table_SecondCount:
        lda $78
        cmp #$04
        bcs Table_Done
Table_SecondLoop:
        jmp Table_Loop
Table_FirstCount:
        lda $78
        cmp #$05
        bcs Table_Done
Table_FirstLoop:
        jmp Table_Loop
Table_Done:
        plp
        plx
        stx $78
        plx
        stx $76
        pla
        sta $95
        rts
.end

.org $00EEDC
        .a8
        .i16
.routine Menu_DrawTrackNumber m1x0 fastrom call
Menu_DrawTrackNumber:
        phx
        ldx $B0                 ; TextPalette kept
        phx
        cmp #$10
        bcs Menu_DrawTrackNumber_EEFF
Number_Holder:
        rep #$20
        .a16
        pha
        and #$00FF
        tax
        lda $EF27,x             ; the holder's attribute bits 10-15
        xba
        and #$FF00
        asl a
        asl a
        sta $B0
        pla
        and #$0007              ; glyph 1-8
        inc a
        sep #$20
        .a8
        bra Number_Glyph
.entry Menu_DrawTrackNumber_EEFF m1x0 one
Menu_DrawTrackNumber_EEFF:
        lda #$09                ; no holder
Number_Glyph:
        sta $DF
        ldx #$00DC
        jsr $C3AB               ; DrawText: the left tile
.entry Menu_DrawTrackNumber_EF09 m1x0 one
Menu_DrawTrackNumber_EF09:
        rep #$20
        .a16
        inc $DD                 ; the next column
        lda $B0
        ora #$4000              ; mirrored
        sta $B0
        sep #$20
        .a8
        ldx #$00DC
        jsr $C3AB               ; the right tile
.entry Menu_DrawTrackNumber_EF1C m1x0 one
Menu_DrawTrackNumber_EF1C:
        plx
        stx $B0
        plx
        rts
.end
