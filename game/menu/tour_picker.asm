; The tour picker and the track picker, with their helpers.
;
; - Menu_PickTour (JSR, m = 1, x = 0; the long stub Menu_RunE53AL at
;   $80:E536 by JSL): the tour list (Menu_DrawTourList) into the hidden map,
;   the panel slid in (Slide_Forward when ScreenResult's low byte is 2, else
;   Slide_Back). One-player mode with a pending promotion (Player_GetPromoted
;   not 0): the list is first drawn one tier down, after the slide the tier
;   becomes the promoted value, the promotion byte 0, the list is drawn again
;   and shown at once with the confirm cue. One-player mode: the tour icons
;   (Tour_DrawSelectIcons). Then one pass a frame over the slot in
;   MenuChoice's low byte (0-9, two columns; slot 9 stands for tour 8): the
;   cursor's targets from TourCursorTable, the cursor flipped on even slots
;   but 8, the icons' tile (Menu_ApplyCycledSpriteColor), the frame wait, the
;   pad latch, the sprite step; Left (odd slot), Right (even slot, unlock
;   test), Up and Down/Select (two rows, unlock test, once a press: the first
;   press stores $08 or $04 over MenuMoveLatch, a pass without the direction
;   clears its bit; an accepted Down onto 10 lands on 9 unflipped and every
;   accepted Down queues the cursor cue twice); confirm (first) or cancel
;   leaves. Confirm: slot 9 as 8, CurTour = the slot, SavePickedClass = the
;   tour's SaveTourMedals byte for CurPlayer (Index_TierMedal's offset; tour
;   8's is SaveProfileClass), A = $01. Cancel: A = $FF. Both exits clear the
;   cursor's flip, set high-table bytes $0C00-$0C02 to $55 (sprites 0-11 off
;   screen) and pull the caller's P.
; - Menu_ApplyCycledSpriteColor: the tile of MenuCycleTileTable at the byte
;   $0191 into the tile bytes of sprites 0-8; A = the tile (high byte 0), X =
;   the byte $0191.
; - Menu_DrawTourList: CurTrack rounded down to its tour's first track; the
;   tile block and sprite palettes; TilemapBuffer cleared; a locked CurTour
;   makes track 0 current (CurTrack = 0, Track_SetCurrentLong); the texts of
;   the tier reached (tier 2 or more, tier 1 or more, every tier) and the
;   badges of tours 7 down to 0; from tier 3 the last text and tour 8's
;   badge. P comes back; A, X, Y do not (Y $FFFF).
; - Menu_CheckTourUnlocked: A's low four bits pick a TourUnlockTierTable byte
;   (indexes 12-15 read the first bytes of Menu_PickTrack); Z set when the
;   tier reached is at least that byte. A and P come back but Z; X = A AND
;   $000F.
; - Oam_ClearCursorHFlip: bit 6 of the cursor sprites' attribute bytes
;   ($0BDF, $0BFF) cleared; A and P kept.
; - Menu_PickTrack (JSR, m = 1, x = 0): SavePickerFlag 0, SaveTourPick's low
;   byte 3, sprites 0-23 off screen, SaveSpriteCycle 0; the tile set B, the
;   palettes (resource $25 at colour $B0, player 1's colour resource at $80),
;   twelve badges of CurTour, the tour's name, the track list (its five
;   track numbers in HolderArg and TextArgs), in one-player mode the class
;   caption; the map uploaded, the panel slid (ScreenResult 2: back, else
;   forward); in one-player mode sprites 64-68 mark the won tracks. The list
;   menu (Menu_RunVerticalAlt; six items in one-player mode, else five)
;   starts on the first item from CurTrack mod 5 up, then from 0 of
;   CurTour's tracks, whose result byte is 0. Item 5 steps the class
;   (Menu_CycleLeagueClass) and the list goes on; a track item makes
;   5 x CurTour + item current; cancel keeps the track. Both exits hide
;   sprites 64-79, put tile set A back and, when SaveFlags bit 12 is set,
;   clear it and count SaveTourPick down. The caller's P comes back.
; - Menu_CycleLeagueClass (JSR from the track picker): nothing on tour 8,
;   once a track of the tour has a result, or while SavePickerFlag is set;
;   else SavePickedClass + 1, 0 from 3 up or above the tour's medal byte,
;   its caption drawn and shown, SavePickerFlag = 1, the toggle cue.
;
; The search for the track picker's first item restarts once, at CurTour's
; first track; when that pass finds every byte set too (only an edited save
; makes that state) the cursor starts on the first track, so the screen
; still opens. V marks the restart: the reads and compares of the search
; leave it alone and Index_TierX5 gives P back. The unlock test's
; indexes 10 and 11 are table bytes: a Down from slot 9 that the table
; admits stores 11, as the ROM does.
;
; Two stretches of the track picker ($E85E-$E861 and $E8A9-$E8AD) hold
; bytes the screen is not known to need; they are no-ops here.
; name, address, body, m/x, copies, kind

.family MenuTourPicker "tour and track pickers"

.org $00C1DA
        .a8
        .i16
.routine Oam_ClearCursorHFlip m1x0 fastrom call
Oam_ClearCursorHFlip:
        php
        sep #$20
        pha
        lda $0BDF               ; sprite 119's attributes
        and #$BF
        sta $0BDF
        lda $0BFF               ; sprite 127's
        and #$BF
        sta $0BFF
        pla
        plp
        rts

.org $80E536
        .a8
        .i16
.routine Menu_RunE53AL m1x0 one call
Menu_RunE53AL:
        jsr $E53A               ; Menu_PickTour
RunE53AL_Return:
        rtl

.org $00E53A
        .a8
        .i16
.routine Menu_PickTour m1x0 fastrom call
Menu_PickTour:
        php
        sep #$20
        jsl $839F5E             ; Player_GetPromoted
PickTour_Promoted:
        cmp #$00
        beq PickTour_Draw
PickTour_TierDown:
        jsl $839F14             ; Player_GetTier
PickTour_TierBelow:
        dec a                   ; drawn first one tier down
        jsl $839F49             ; Player_SetTier
PickTour_Draw:
        jsr $E71A               ; Menu_DrawTourList
.entry Menu_PickTour_E551               ; after the first drawing
Menu_PickTour_E551:
        jsr $FAC9               ; WaitVBlank
.entry Menu_PickTour_E554               ; after the wait
Menu_PickTour_E554:
        jsr $9318               ; Oam_Upload
PickTour_Map:
        jsr $937B               ; Vram_UploadTilemapAtA8: the hidden map
PickTour_Slide:
        lda $AC                 ; ScreenResult
        cmp #$02
        bne PickTour_SlideBack
PickTour_SlideForward:
        jsr $E21D               ; Slide_Forward
.entry Menu_PickTour_E563               ; after the forward slide
Menu_PickTour_E563:
        bra PickTour_Reveal
PickTour_SlideBack:
        jsr $E268               ; Slide_Back
PickTour_Reveal:
        sep #$20
        jsl $839F5E             ; Player_GetPromoted
PickTour_RevealTest:
        cmp #$00
        beq PickTour_Icons
PickTour_Raise:
        jsl $839F49             ; Player_SetTier: the tier reached
PickTour_Clear:
        lda #$00
        jsl $839F81             ; Player_SetPromoted
PickTour_Redraw:
        jsr $E71A               ; Menu_DrawTourList
PickTour_Cue:
        jsr $B115               ; Snd_PlayConfirm
PickTour_RevealWait:
        jsr $FAC9               ; WaitVBlank
PickTour_RevealOam:
        jsr $9318               ; Oam_Upload
PickTour_RevealMap:
        ldx $AA                 ; BgFrontVramAddr: the map on screen
        stx $5A                 ; TilemapVramAddr
        jsr $93A5               ; Vram_UploadTilemap
PickTour_Icons:
        lda $7710AD             ; SaveGameMode's low byte
        cmp #$01
        bne Menu_PickTour_E59A
PickTour_DrawIcons:
        jsr $974B               ; Tour_DrawSelectIcons
.entry Menu_PickTour_E59A               ; after the icons
Menu_PickTour_E59A:
        lda $D0                 ; CurTour: the first slot
        sta $9B                 ; MenuChoice's low byte
PickTour_Frame:
        rep #$20
        .a16
        lda $9B
        and #$00FF
        asl a
        asl a
        tax
        lda $E6F2,x             ; TourCursorTable: X target
        sta $0C62
        lda $E6F4,x             ; Y target
        sta $0C6A
        sep #$20
        .a8
        lda $9B
        and #$01
        bne PickTour_Odd
PickTour_Even:
        lda $0BDF               ; even slot: the cursor flipped
        ora #$40
        sta $0BDF
        lda $0BFF
        ora #$40
        sta $0BFF
        bra PickTour_Eight
PickTour_Odd:
        lda $0BDF
        and #$BF
        sta $0BDF
        lda $0BFF
        and #$BF
        sta $0BFF
PickTour_Eight:
        lda $9B
        cmp #$08
        bne PickTour_Tiles
PickTour_Unflip:
        jsr $C1DA               ; Oam_ClearCursorHFlip: slot 8 unflipped
PickTour_Tiles:
        jsr $E6C7               ; Menu_ApplyCycledSpriteColor
PickTour_Wait:
        jsr $FAC9               ; WaitVBlank
.entry Menu_PickTour_E5ED               ; after the frame's wait
Menu_PickTour_E5ED:
        jsr $D1DB               ; Input_ReadPads
PickTour_Animate:
        jsl $839A1E             ; Menu_AnimateSprites
PickTour_Left:
        jsr $B7A4               ; Input_IsLeftHeld
PickTour_LeftHeld:
        beq PickTour_Right
PickTour_LeftSlot:
        lda $9B
        and #$01
        beq PickTour_Right
PickTour_LeftMove:
        dec $9B
        jsr $B169               ; Snd_PlayCursor
PickTour_Right:
        jsr $B7C9               ; Input_IsRightHeld
PickTour_RightHeld:
        beq PickTour_Up
PickTour_RightSlot:
        lda $9B
        and #$01
        bne PickTour_Up
PickTour_RightTest:
        lda $9B
        inc a
        jsr $E78B               ; Menu_CheckTourUnlocked
PickTour_RightUnlocked:
        bne PickTour_Up
PickTour_RightMove:
        sta $9B
        jsr $B169               ; Snd_PlayCursor
PickTour_Up:
        jsr $B75A               ; Input_IsUpHeld
PickTour_UpHeld:
        bne PickTour_UpLatch
PickTour_UpReleased:
        lda $8F                 ; MenuMoveLatch: Up's bit cleared
        and #$F7
        sta $8F
        bra PickTour_Down
PickTour_UpLatch:
        lda $8F
        and #$08
        bne PickTour_Down
PickTour_UpPress:
        lda #$08                ; a new press: the latch byte replaced
        sta $8F
        lda $9B
        dec a
        dec a
        jsr $E78B               ; Menu_CheckTourUnlocked
PickTour_UpUnlocked:
        bne PickTour_Down
PickTour_UpMove:
        sta $9B
        jsr $B169               ; Snd_PlayCursor
PickTour_Down:
        jsr $B77F               ; Input_IsDownOrSelectHeld
PickTour_DownHeld:
        bne PickTour_DownLatch
PickTour_DownReleased:
        lda $8F                 ; Down's bit cleared
        and #$FB
        sta $8F
        bra PickTour_Confirm
PickTour_DownLatch:
        lda $8F
        and #$04
        bne PickTour_Confirm
PickTour_DownPress:
        lda #$04
        sta $8F
        lda $9B
        inc a
        inc a
        jsr $E78B               ; Menu_CheckTourUnlocked
PickTour_DownUnlocked:
        bne PickTour_Confirm
PickTour_DownMove:
        sta $9B
        jsr $B169               ; Snd_PlayCursor
PickTour_DownTen:
        lda $9B
        cmp #$0A
        bne PickTour_DownCue
PickTour_DownFold:
        jsr $C1DA               ; Oam_ClearCursorHFlip
PickTour_DownNine:
        lda #$09                ; 10 is slot 9
        sta $9B
PickTour_DownCue:
        jsr $B169               ; Snd_PlayCursor, once more
PickTour_Confirm:
        jsr $B708               ; Input_IsConfirmHeld
PickTour_ConfirmHeld:
        bne PickTour_Choice
PickTour_Cancel:
        jsr $B735               ; Input_IsCancelHeld
PickTour_CancelHeld:
        bne PickTour_CancelExit
PickTour_Again:
        jmp PickTour_Frame
PickTour_Choice:
        lda $9B
        cmp #$09
        bne PickTour_ChoiceFlip
PickTour_ChoiceNine:
        lda #$08                ; slot 9 is tour 8
        sta $9B
PickTour_ChoiceFlip:
        jsr $C1DA               ; Oam_ClearCursorHFlip
PickTour_ChoiceStore:
        lda $9B
        sta $D0                 ; CurTour
        lda #$55                ; sprites 0-11 off screen
        sta $0C00
        sta $0C01
        sta $0C02
        jsl $839EB4             ; Index_TierMedal
PickTour_Class:
        lda $77069C,x           ; SaveTourMedals of the tour and player
        sta $7710D1             ; SavePickedClass
        lda #$01
        plp
        rts
PickTour_CancelExit:
        jsr $C1DA               ; Oam_ClearCursorHFlip
PickTour_CancelHide:
        lda #$55
        sta $0C00
        sta $0C01
        sta $0C02
        lda #$FF
        plp
        rts

.org $00E6C7
        .a8
        .i16
.routine Menu_ApplyCycledSpriteColor m1x0 fastrom call
Menu_ApplyCycledSpriteColor:
        lda $0191               ; MenuSpriteAnimState's first byte
        rep #$20
        .a16
        and #$00FF
        tax
        sep #$20
        .a8
        lda $839B27,x           ; MenuCycleTileTable
        sta $0A02               ; the tiles of sprites 0-8
        sta $0A06
        sta $0A0A
        sta $0A0E
        sta $0A12
        sta $0A16
        sta $0A1A
        sta $0A1E
        sta $0A22
        rts

.org $00E71A
        .a8
        .i16
.routine Menu_DrawTourList m1x0 fastrom call
Menu_DrawTourList:
        php
        sep #$20
        jsl $83893C             ; League_RoundTrackToTierLong
TourList_Tiles:
        jsl $8394D0             ; Gfx_UploadTiles7A00A
.entry Menu_DrawTourList_E725           ; after the tile block
Menu_DrawTourList_E725:
        jsr $A849               ; Pal_LoadMenuSpritePalettes
.entry Menu_DrawTourList_E728           ; after the palettes
Menu_DrawTourList_E728:
        lda #$04                ; TilemapBuffer
        jsl $838B51             ; Vram_ClearRegions
TourList_Current:
        lda $D0                 ; CurTour
        jsr $E78B               ; Menu_CheckTourUnlocked
TourList_Locked:
        beq TourList_Texts
TourList_Reset:
        stz $CE                 ; CurTrack = 0
        stz $CF
        jsl $839983             ; Track_SetCurrentLong
TourList_Texts:
        jsl $839F14             ; Player_GetTier
TourList_Tier:
        cmp #$01
        bcc TourList_Base
TourList_One:
        beq TourList_Tier1
TourList_Tier2:
        ldx #$E7F9              ; TourListTextTier2
        jsr $C3AB               ; DrawText (A's low byte comes back)
TourList_Tier1:
        ldx #$E7E5              ; TourListTextTier1
        jsr $C3AB
TourList_Base:
        ldx #$E7AE              ; TourListTextBase
        jsr $C3AB
TourList_Badges:
        ldy #$0007              ; tours 7 down to 0
TourList_Badge:
        rep #$20
        .a16
        tya
        asl a
        tax
        lda $E818,x             ; TourBadgePosTable
        tax
        sep #$20
        .a8
        tya
        jsl $838D8F             ; Menu_DrawTierBadge
TourList_Next:
        dey
        bpl TourList_Badge
TourList_Last:
        jsl $839F14             ; Player_GetTier
TourList_LastTier:
        cmp #$03
        bcc TourList_Done
TourList_Tier3:
        ldx #$E80E              ; TourListTextTier3
        jsr $C3AB
TourList_Badge8:
        lda #$08
        ldx $E828               ; tour 8's badge place
        jsl $838D8F             ; Menu_DrawTierBadge
TourList_Done:
        plp
        rts

.org $00E78B
        .a8
        .i16
.routine Menu_CheckTourUnlocked m1x0 fastrom call
Menu_CheckTourUnlocked:
        php
        rep #$20
        .a16
        pha
        and #$000F
        tax
        sep #$20
        .a8
        jsl $839F14             ; Player_GetTier
Unlock_Compare:
        cmp $E82C,x             ; TourUnlockTierTable
        rep #$20
        .a16
        pla
        bcc Unlock_Locked
Unlock_Open:
        plp
        sep #$02                ; Z set: may be entered
        rts
Unlock_Locked:
        plp
        rep #$02                ; Z clear: locked
        rts

.org $00E838
        .a8
        .i16
.routine Menu_PickTrack m1x0 fastrom call
Menu_PickTrack:
        php
        sep #$20
        lda #$00
        sta $7710D2             ; SavePickerFlag
        lda #$03
        sta $771073             ; SaveTourPick's low byte
        rep #$20
        .a16
        lda #$5555              ; sprites 0-23 off screen
        sta $0C00
        sta $0C02
        sta $0C04
        lda #$0000
        sta $7710A7             ; SaveSpriteCycle
        sep #$20
        .a8
        nop
        nop
        nop
        nop
        jsr $FAC9               ; WaitVBlank
.entry Menu_PickTrack_E865              ; after the first wait
Menu_PickTrack_E865:
        jsr $9318               ; Oam_Upload
PickTrack_Clear:
        lda #$04                ; TilemapBuffer
        jsl $838B51             ; Vram_ClearRegions
PickTrack_Tiles:
        jsl $8394FF             ; Gfx_UploadTiles7A00B
.entry Menu_PickTrack_E872              ; after the tile set
Menu_PickTrack_E872:
        lda #$25                ; the marks' palette
        ldx #$00B0
        jsl $82B180             ; Res_LoadToCgram
PickTrack_Colour:
        rep #$20
        .a16
        lda $017D               ; MenuP1Profile
        and #$00FF
        sep #$20
        .a8
        clc
        adc #$06
        ldx #$0080
        jsl $82B180             ; Res_LoadToCgram
PickTrack_Badges:
        ldy #$000B              ; badges 11 down to 0
PickTrack_Badge:
        rep #$20
        .a16
        tya
        asl a
        tax
        lda $EA2A,x             ; TrackBadgePosTable
        tax
        lda $D0                 ; CurTour
        and #$00FF
        sep #$20
        .a8
        jsl $838D8F             ; Menu_DrawTierBadge
PickTrack_NextBadge:
        dey
        bpl PickTrack_Badge
PickTrack_Header:
        nop
        nop
        nop
        nop
        nop
        lda #$FC                ; NameBuffer: text command $FC, 4
        sta $DC
        lda #$04
        sta $DD
        lda $D0
        ldy #$00DE
        jsr $9BA0               ; Text_CopyTourName
PickTrack_HeaderText:
        ldx #$00DC
        jsr $C3AB               ; DrawText
.entry Menu_PickTrack_E8C4              ; after the header
Menu_PickTrack_E8C4:
        rep #$20
        .a16
        lda $D0
        and #$00FF
        sta $00
        asl a
        asl a
        clc
        adc $00                 ; the tour's first track
        sta $B2                 ; HolderArg, TextArgs: its five tracks
        inc a
        sta $B4
        inc a
        sta $B6
        inc a
        sta $B8
        inc a
        sta $BA
        sep #$20
        .a8
        ldx #$EA42              ; TrackListText
        jsr $C3AB               ; DrawText
.entry Menu_PickTrack_E8E8              ; after the list
Menu_PickTrack_E8E8:
        lda $7710AD             ; SaveGameMode's low byte
        cmp #$01
        bne Menu_PickTrack_E910
PickTrack_Class:
        lda $7710D1             ; SavePickedClass
        cmp #$01
        bcc PickTrack_Class0
PickTrack_ClassOne:
        beq PickTrack_Class1
PickTrack_Class2:
        ldx #$EAF0              ; TrackClassText2
        jsr $C3AB
PickTrack_Class2Done:
        bra Menu_PickTrack_E910
PickTrack_Class1:
        ldx #$EAFB              ; TrackClassText1
        jsr $C3AB
PickTrack_Class1Done:
        bra Menu_PickTrack_E910
PickTrack_Class0:
        ldx #$EB04              ; TrackClassText0
        jsr $C3AB
.entry Menu_PickTrack_E910              ; after the caption
Menu_PickTrack_E910:
        jsr $FAC9               ; WaitVBlank
.entry Menu_PickTrack_E913              ; after the wait
Menu_PickTrack_E913:
        jsr $9318               ; Oam_Upload
PickTrack_Map:
        jsr $937B               ; Vram_UploadTilemapAtA8
PickTrack_Slide:
        lda $AC                 ; ScreenResult
        cmp #$02
        bne PickTrack_Forward
PickTrack_Back:
        jsr $E268               ; Slide_Back
PickTrack_BackDone:
        bra Menu_PickTrack_E927
PickTrack_Forward:
        jsr $E21D               ; Slide_Forward
.entry Menu_PickTrack_E927              ; after the slide
Menu_PickTrack_E927:
        lda $7710AD
        cmp #$01
        bne PickTrack_List
PickTrack_Marks:
        ldx #$0000              ; sprites 64-68
        ldy #$0004
PickTrack_Mark:
        lda #$C6
        sta $0B00,x
        lda $EA25,y             ; TrackMarkRowTable, from its end
        sta $0B01,x
        lda #$E0
        sta $0B02,x
        lda #$17
        sta $0B03,x
        inx
        inx
        inx
        inx
        dey
        bpl PickTrack_Mark
PickTrack_MarkHigh:
        stz $0C10               ; 64-67 shown
        lda #$54                ; 68 shown, 69-71 hidden
        sta $0C11
        rep #$20
        .a16
        jsl $839ED5             ; Index_TierX5
PickTrack_MarkFrom:
        txa
        clc
        adc #$0004              ; the tour's last track
        tax
        sep #$20
        .a8
        ldy #$0004
PickTrack_Won:
        lda $771075,x           ; SaveTierResults
        bne PickTrack_WonNext
PickTrack_Hide:
        tya
        clc
        adc #$40
        jsl $83961E             ; Oam_SetXHighBit
PickTrack_WonNext:
        dex
        dey
        bpl PickTrack_Won
PickTrack_Six:
        ldx #$0005              ; six items in one-player mode
        bra PickTrack_Count
PickTrack_List:
        ldx #$0004              ; five items
PickTrack_Count:
        stx $9D                 ; MenuItemCount: the last item, a word
        rep #$20
        .a16
        lda #$EA1F              ; TrackItemTable
        sta $AE                 ; MenuItemTable
        sep #$20
        .a8
PickTrack_Start:
        ldx $CE                 ; CurTrack
        lda #$05
        jsr $9701               ; Math_Div16by8: X = CurTrack mod 5 (m = 0)
PickTrack_Search:
        .a16
        txy
        ldx $CE
        sep #$20
        .a8
        clv                     ; not restarted yet
PickTrack_Seek:
        lda $771075,x           ; SaveTierResults
        beq PickTrack_Found
PickTrack_Step:
        inx
        iny
        cpy #$0005
        bcc PickTrack_Seek
PickTrack_Wrap:
        ldy #$0000              ; item 0: the restart's first
        bvs PickTrack_Found     ; restarted already: every byte is set
PickTrack_Restart:
        sep #$40
        jsl $839ED5             ; Index_TierX5: CurTour's first track
        bra PickTrack_Seek
PickTrack_Found:
        sty $9B                 ; MenuChoice
        jsr $BA55               ; Menu_RunVerticalAlt
.entry Menu_PickTrack_E9BB              ; after the list menu
Menu_PickTrack_E9BB:
        jsr $B735               ; Input_IsCancelHeld
PickTrack_Cancelled:
        bne PickTrack_Exit
PickTrack_Item:
        lda $9B
        cmp #$05
        bcc PickTrack_Pick
PickTrack_ClassItem:
        jsr $EA79               ; Menu_CycleLeagueClass
PickTrack_ListOn:
        jsr $BA8F               ; Menu_VerticalLoopAlt
PickTrack_ListAgain:
        bra Menu_PickTrack_E9BB
PickTrack_Pick:
        sep #$20
        lda $D0
        sta $00
        asl a
        asl a
        clc
        adc $00
        clc
        adc $9B                 ; 5 x tour + item
        sta $CE                 ; CurTrack's low byte
        sta $77074A             ; SaveTrackNumber
        jsl $839983             ; Track_SetCurrentLong
PickTrack_Exit:
        lda #$55                ; sprites 64-79 off screen
        sta $0C10
        sta $0C11
        sta $0C12
        sta $0C13
        jsr $FAC9               ; WaitVBlank
.entry Menu_PickTrack_E9F7              ; after the closing wait
Menu_PickTrack_E9F7:
        jsr $9318               ; Oam_Upload
PickTrack_TilesBack:
        jsl $8394D0             ; Gfx_UploadTiles7A00A
.entry Menu_PickTrack_E9FE              ; after the tile set
Menu_PickTrack_E9FE:
        rep #$20
        .a16
        lda $770742             ; SaveFlags
        bit #$1000
        beq PickTrack_Return
PickTrack_Consume:
        and #$EFFF
        sta $770742
        lda $771073             ; SaveTourPick
        dec a
        sta $771073
PickTrack_Return:
        plp
        rts

.org $00EA79
        .a8
        .i16
.routine Menu_CycleLeagueClass m1x0 fastrom call
Menu_CycleLeagueClass:
        sep #$20
        lda $D0                 ; CurTour
        cmp #$08
        beq Cycle_Return
Cycle_Count:
        stz $00
        jsl $839ED5             ; Index_TierX5
Cycle_Results:
        ldy #$0004
Cycle_Result:
        lda $771075,x           ; SaveTierResults
        beq Cycle_NextResult
Cycle_Won:
        inc $00
Cycle_NextResult:
        inx
        dey
        bpl Cycle_Result
Cycle_Begun:
        lda $00
        bne Cycle_Return
Cycle_Latch:
        lda $7710D2             ; SavePickerFlag
        bne Cycle_Return
Cycle_Medal:
        jsl $839EB4             ; Index_TierMedal
Cycle_Step:
        lda $7710D1             ; SavePickedClass
        inc a
        cmp #$03
        bcs Cycle_Zero
Cycle_Bound:
        cmp $77069C,x           ; SaveTourMedals
        beq Cycle_Store
Cycle_Below:
        bcc Cycle_Store
Cycle_Zero:
        lda #$00
Cycle_Store:
        sta $7710D1
        cmp #$01
        beq Cycle_Caption1
Cycle_Caption:
        bcs Cycle_Caption2
Cycle_Caption0:
        ldx #$EB04              ; TrackClassText0
        bra Cycle_Draw
Cycle_Caption1:
        ldx #$EAFB              ; TrackClassText1
        bra Cycle_Draw
Cycle_Caption2:
        ldx #$EAF0              ; TrackClassText2
Cycle_Draw:
        jsr $C3AB               ; DrawText
Cycle_Wait:
        jsr $FAC9               ; WaitVBlank
Cycle_Oam:
        jsr $9318               ; Oam_Upload
Cycle_Map:
        ldx $AA                 ; BgFrontVramAddr
        stx $5A                 ; TilemapVramAddr
        jsr $93A5               ; Vram_UploadTilemap
Cycle_Done:
        lda #$01
        sta $7710D2             ; SavePickerFlag
        jsr $B100               ; Snd_PlayToggle
Cycle_Return:
        rts
