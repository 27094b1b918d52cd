; The post-race menu and its five actions: PostRace_Menu, $ADD4, and the
; actions PostRace_NextTrack ($AE81, running on into PostRace_SameTrack at
; $AEBF), PostRace_Quit ($AED7), PostRace_SelectTrack ($AEE4) and
; PostRace_SelectTour ($AF0C); banks $00 and $80 alike.
;
; The two-player and challenge modes call the menu (m = 1, x = 0) after each
; race. On the call: frame wait, sprite upload, the player colour palette,
; colour resource $1C from colour $D0, ScreenResult 1. Then, at Menu_Show
; ($ADEB, where an action that the player backs out of comes again with
; A = 2): ScreenResult = A, MenuItemCount 4 (five items), MenuItemTable
; $AE72, the option list at $AE26 drawn and slid in (Menu_DrawOptionList),
; the menu sprite palettes; the list menu from item 0. A cancel button held
; when the list ends goes on with the list where it stands, as often as it
; is held; neither cancel nor confirm starts the list again on item 0. On
; confirm the word of the action table at $AE77 + 2 x MenuChoice goes to
; JumpVector and the action runs (m = 0, x = 0) with $AE22 pushed, so that
; its RTS resumes at Menu_Return, which sets m = 1 and returns.
;
; An action either finishes - TilemapVramAddr = X = BgBackVramAddr, DP $00
; (PostRaceDecision) 0 to race the track now current or $FF to leave the
; mode, A = 2, RTS - or backs out of its first screen: A = 2 and a long
; branch to Menu_Show, the pushed return address left on the stack. The
; next choice pushes another; the final action's return then passes
; Menu_Return once per stacked address before the mode's own return is
; taken. Natively a back-out from the action the menu's activation called
; goes on at Menu_Show inside that activation (.call_pushed back), and the
; stacked returns are taken inside it too, so neither the native depth nor
; the shadow stack grows with the back-outs; the guest stack holds what the
; ROM leaves there. The stack is not bounded by the menu: some forty
; back-outs in one visit reach the work-RAM block-move stub below the
; stack, as the ROM does.
;
; The next-track search: candidate = CurTrack's low byte + 1, 0 from 45 on;
; each candidate is stored into CurTrack's low byte, queues the confirm
; sound and is made current (Track_SetCurrentLong, CurTour = track / 5);
; the tier reached (Player_GetTier) below the byte at $80:E82C +
; (CurTour AND $0F) closes the tour and the next candidate is tried. No
; frame wait and no bound: with every tour closed the search goes on
; without end, yielding at its blocks as any loop does. DP $CF is left
; alone.
;
; The pickers: SelectTrack opens the track picker (ScreenResult 1), a
; cancel there backs out, then the pre-race card, a cancel there opens the
; track picker again (ScreenResult 2). SelectTour opens the tour picker
; (ScreenResult 2), a cancel backs out; the track picker (1), a cancel
; opens the tour picker again (1); the card, a cancel opens the track
; picker again (2). A start on the card races.

.family PostRaceMenu "post-race menu"

.org $00ADD4
        .a8
        .i16
.routine PostRace_Menu m1x0 fastrom call
PostRace_Menu:
        sep #$20
Menu_Wait:
        jsr $FAC9               ; WaitVBlank
Menu_Oam:
        jsr $9318               ; Oam_Upload
Menu_PlayerColor:
        jsl $8391F7             ; Pal_LoadPlayerColorLong
Menu_Colors:
        lda #$1C                ; colour resource $1C from colour $D0
        ldx #$00D0
        jsl $82B180             ; Res_LoadToCgram
Menu_First:
        lda #$01                ; the list slides in forward
Menu_Show:
        sta $AC                 ; ScreenResult
        ldx #$0004              ; MenuItemCount: five items
        stx $9D
        ldx #$AE72              ; MenuItemTable
        stx $AE
        ldx #$AE26              ; the option list
        jsr $EF37               ; Menu_DrawOptionList
Menu_Palettes:
        jsr $A849               ; Pal_LoadMenuSpritePalettes
Menu_List:
        jsr $B927               ; Menu_RunVerticalFromTop
Menu_Cancel:
        jsr $B735               ; Input_IsCancelHeld
Menu_CancelTest:
        beq Menu_Confirm
Menu_Resume:
        jsr $B965               ; Menu_VerticalLoop: on where it stands
Menu_ResumeDone:
        bra Menu_Cancel
Menu_Confirm:
        jsr $B708               ; Input_IsConfirmHeld
Menu_ConfirmTest:
        beq Menu_List           ; neither: the list again from item 0
Menu_Dispatch:
        rep #$20                ; JumpVector = the item's action
        lda $9B                 ; MenuChoice
        asl a
        tax
        lda $AE77,x
        sta $5D
        pea Menu_Return-1
.call_pushed back Menu_Show             ; the action returns to $AE23 or backs out
        jmp ($005D)
Menu_Return:
        sep #$20
        rts
.end

.org $00AE81
        .a16
        .i16
.routine PostRace_NextTrack m0x0 fastrom call
PostRace_NextTrack:
        sep #$20
        lda $CE                 ; the candidate: CurTrack's low byte
        sta $00
Next_Pass:
        phx
        inc $00                 ; the next track, 0 from 45 on
        lda $00
        cmp #$2D
        bcc Next_Keep
Next_Wrap:
        stz $00
Next_Keep:
        plx
        lda $00
        sta $CE                 ; CurTrack's low byte
        jsr $B115               ; Snd_PlayConfirm
Next_Current:
        jsl $839983             ; Track_SetCurrentLong
Next_Tier:
        jsl $839F14             ; Player_GetTier
Next_Check:
        pha                     ; the tier
        rep #$20
        lda $D0                 ; CurTour AND $0F
        and #$000F
        tax
        sep #$20
        pla
        cmp $80E82C,x           ; the tour's lowest tier
        bcc Next_Pass           ; below it: closed, the next candidate
Next_Open:
        bra PostRace_SameTrack

.org $00AEBF
        .a16
.entry PostRace_SameTrack m0x0 fastrom
PostRace_SameTrack:
        sep #$20
        jsr $B17E               ; PreRace_Show
Same_Card:
        jsr $B735               ; Input_IsCancelHeld
Same_CardTest:
        beq Same_Race
Same_Back:
        lda #$02                ; back to the menu, sliding back
        brl Menu_Show
Same_Race:
        ldx $A8                 ; TilemapVramAddr = BgBackVramAddr
        stx $5A
        stz $00                 ; race the current track
        lda #$02
        rts
.end

        .a16
.routine PostRace_Quit m0x0 fastrom call
PostRace_Quit:
        sep #$20
        ldx $A8                 ; TilemapVramAddr = BgBackVramAddr
        stx $5A
        lda #$FF                ; leave the mode
        sta $00
        lda #$02
        rts
.end

        .a16
.routine PostRace_SelectTrack m0x0 fastrom call
PostRace_SelectTrack:
        sep #$20
        lda #$01                ; the track picker slides in forward
Track_Open:
        sta $AC                 ; ScreenResult
        jsr $E838               ; Menu_PickTrack
Track_Picked:
        jsr $B735               ; Input_IsCancelHeld
Track_PickedTest:
        beq Track_Card
Track_Back:
        lda #$02                ; back to the menu, sliding back
        brl Menu_Show
Track_Card:
        jsr $B17E               ; PreRace_Show
Track_Carded:
        jsr $B735               ; Input_IsCancelHeld
Track_CardedTest:
        beq Track_Race
Track_Again:
        lda #$02                ; the track picker again, sliding back
        bra Track_Open
Track_Race:
        ldx $A8                 ; TilemapVramAddr = BgBackVramAddr
        stx $5A
        stz $00                 ; race the picked track
        lda #$02
        rts
.end

        .a16
.routine PostRace_SelectTour m0x0 fastrom call
PostRace_SelectTour:
        sep #$20
        lda #$02                ; the tour picker slides in forward
Tour_Open:
        sta $AC                 ; ScreenResult
        jsr $E53A               ; Menu_PickTour
Tour_Picked:
        jsr $B735               ; Input_IsCancelHeld
Tour_PickedTest:
        beq Tour_Next
Tour_Back:
        lda #$02                ; back to the menu, sliding back
        brl Menu_Show
Tour_Next:
        lda #$01                ; the track picker slides in forward
Tour_Tracks:
        sta $AC                 ; ScreenResult
        jsr $E838               ; Menu_PickTrack
Tour_TrackPicked:
        jsr $B735               ; Input_IsCancelHeld
Tour_TrackPickedTest:
        beq Tour_Card
Tour_Again:
        lda #$01                ; the tour picker again, sliding back
        jmp Tour_Open
Tour_Card:
        jsr $B17E               ; PreRace_Show
Tour_Carded:
        jsr $B735               ; Input_IsCancelHeld
Tour_CardedTest:
        beq Tour_Race
Tour_TracksAgain:
        lda #$02                ; the track picker again, sliding back
        bra Tour_Tracks
Tour_Race:
        ldx $A8                 ; TilemapVramAddr = BgBackVramAddr
        stx $5A
        stz $00                 ; race the picked track
        lda #$02
        rts
.end
