; The riders' stunt-name slots: 16 HUD tiles each, prepared in work RAM for
; the NMI-time redraws, which copy them when the slot's ready word is set.
;
; Hud_UpdateStuntNames (behind Hud_UpdateStuntNamesLong, once a race-loop
; pass; m = 0, x = 0): for rider 1, then rider 2, while the rider's name
; timer StuntNameState is 0, Stunt_DequeueAndScore takes and scores the
; rider's next event. A code n marks the slot shown (StuntNameShown), loads
; text n and clears StuntNameRestored; nothing, with StuntNameRestored 0,
; puts the standing text back (Hud_ShowCachedStuntName), holds the slot for
; 10 ticks and sets StuntNameRestored. Returns with m = 0, and x = 1 when
; rider 2's step put the standing text back.
;
; Hud_LoadStuntName (A = n, Y = 0 rider 1, else rider 2; m = 0, x = 0):
; text n of HudTextTable ($17:CA04 + 16 (n - 1)), character by character
; into the rider's tiles (space: $80; ! and ": HudCharTiles entries 47 and
; 48; anything else the letter rule, HudCharTiles + 10 + (c - $61) with a
; 16-bit index), the ready word, and the name time: 120 with the rider's
; colour hints on, else 40 - 4 x the events still waiting, at least 5.
;
; Hud_ShowCachedStuntName (Y = rider; returns m = 1, x = 1): when the slot
; is marked shown, clears the mark; rider 1 first turns a pending HUD message
; (PendingHudMessage) into the standing text CachedNameTiles; then the
; standing text is copied into the rider's tiles, last byte first, and the
; low byte of the ready word set.

.family StuntNames "stunt-name display"

.org $81BEB3
        .a16
        .i16
.routine Hud_UpdateStuntNamesLong m0x0 one call
Hud_UpdateStuntNamesLong:
        jsr $BEB7               ; Hud_UpdateStuntNames
NamesLong_Return:
        rtl

.routine Hud_UpdateStuntNames m0x0 one call
Hud_UpdateStuntNames:
Names1_Step:
        rep #$30
        lda $0C9F               ; StuntNameState: still counting
        bne Names2_Step
Names1_Take:
        sep #$30
        ldy #$00
        jsr $C0DD               ; Stunt_DequeueAndScore
.entry Hud_UpdateStuntNames_Scored1 m0x0
Names1_Scored:
        rep #$30
        and #$00FF
        bne Names1_Load
Names1_None:
        jmp Names1_Restore
Names1_Load:
        ldx #$0001
        stx $11B7               ; StuntNameShown
        ldy #$0000
        jsr $BFE3               ; Hud_LoadStuntName
.entry Hud_UpdateStuntNames_Loaded1 m0x0
Names1_Loaded:
        lda #$0000
        sta $03E9               ; StuntNameRestored
        jmp Names2_Step
Names1_Restore:
        lda $03E9
        beq Names1_Show
Names1_Idle:
        jmp Names2_Step
Names1_Show:
        ldy #$0000
        jsr $BF41               ; Hud_ShowCachedStuntName
.entry Hud_UpdateStuntNames_Shown1 m1x1
Names1_Shown:
        rep #$30
        lda #$000A
        sta $0C9F
        lda #$0001
        sta $03E9
Names2_Step:
        lda $0CA1               ; StuntNameState: still counting
        bne Names_Done
Names2_Take:
        sep #$30
        ldy #$02
        jsr $C0DD               ; Stunt_DequeueAndScore
.entry Hud_UpdateStuntNames_Scored2 m0x0
Names2_Scored:
        rep #$30
        and #$00FF
        bne Names2_Load
Names2_None:
        jmp Names2_Restore
Names2_Load:
        ldx #$0001
        stx $11B9               ; StuntNameShown
        ldy #$0002
        jsr $BFE3               ; Hud_LoadStuntName
.entry Hud_UpdateStuntNames_Loaded2 m0x0
Names2_Loaded:
        stz $03EB               ; StuntNameRestored
        bra Names_Done
Names2_Restore:
        lda $03EB
        bne Names_Done
Names2_Show:
        ldy #$0002
        jsr $BF41               ; Hud_ShowCachedStuntName
.entry Hud_UpdateStuntNames_Shown2 m1x1
Names2_Shown:
        rep #$20                ; x stays 1: the exit's mark of this path
        lda #$000A
        sta $0CA1
        lda #$0001
        sta $03EB
Names_Done:
        rts

.org $81BF41
        .a16
        .i16
.routine Hud_ShowCachedStuntName m0x0 one call
Hud_ShowCachedStuntName:
        sep #$30
        cpy #$00
        beq Cached_Rider1
Cached_ToRider2:
        jmp Cached_Rider2
Cached_Rider1:
        lda $11B7               ; StuntNameShown
        cmp #$00
        bne Cached_Clear1
Cached_Return1:
        rts
Cached_Clear1:
        stz $11B7
        lda $12A5               ; PendingHudMessage: a new standing text
        beq Cached_Copy1
Cached_Convert:
        rep #$30
        and #$00FF
        asl a
        asl a
        asl a
        asl a
        sec
        sbc #$0010
        tax
        stx $00                 ; the text index
        ldy #$0000
Cached_Loop:
        lda $17CA04,x           ; HudTextTable: the character, low byte
        and #$00FF
        cmp #$0020
        bne Cached_NotSpace
Cached_Space:
        lda #$0080              ; the blank tile
        bra Cached_Store
Cached_NotSpace:
        cmp #$0021
        bne Cached_NotBang
Cached_Bang:
        lda $808223             ; HudCharTiles entry 47: !
        bra Cached_Store
Cached_NotBang:
        cmp #$0022
        bne Cached_Letter
Cached_Quote:
        lda $808224             ; entry 48: "
        bra Cached_Store
Cached_Letter:
        sec
        sbc #$0061
        tax
        lda $8081FE,x           ; entry 10 + (c - $61), a 16-bit index
Cached_Store:
        sep #$20
        sta $1283,y
        rep #$20
        inc $00
        ldx $00
        iny
        cpy #$0010
        bne Cached_Loop
Cached_Converted:
        lda #$0000
        sta $12A5
        sep #$30
Cached_Copy1:
        ldy #$0F
Cached_Copy1Loop:
        lda $1283,y             ; CachedNameTiles, last byte first
        sta $0E9D,y
        dey
        bpl Cached_Copy1Loop
Cached_Ready1:
        lda #$01
        sta $0EDD               ; the ready word's low byte
        rts
Cached_Rider2:
        lda $11B9
        cmp #$00
        bne Cached_Clear2
Cached_Return2:
        rts
Cached_Clear2:
        stz $11B9
        ldy #$0F
Cached_Copy2Loop:
        lda $1283,y
        sta $0EBD,y
        dey
        bpl Cached_Copy2Loop
Cached_Ready2:
        lda #$01
        sta $0EDF
        rts

.org $81BFE3
        .a16
        .i16
.routine Hud_LoadStuntName m0x0 one call
Hud_LoadStuntName:
        rep #$30
        and #$00FF
        asl a
        asl a
        asl a
        asl a
        sec
        sbc #$0010
        tax
        stx $00                 ; the text index
        cpy #$0000              ; rider 1: Y is 0 already
        bne Load2_Start
Load1_Loop:
        lda $17CA04,x           ; HudTextTable: the character, low byte
        and #$00FF
        cmp #$0020
        bne Load1_NotSpace
Load1_Space:
        lda #$0080              ; the blank tile
        bra Load1_Store
Load1_NotSpace:
        cmp #$0021
        bne Load1_NotBang
Load1_Bang:
        lda $808223             ; HudCharTiles entry 47: !
        bra Load1_Store
Load1_NotBang:
        cmp #$0022
        bne Load1_Letter
Load1_Quote:
        lda $808224             ; entry 48: "
        bra Load1_Store
Load1_Letter:
        sec
        sbc #$0061
        tax
        lda $8081FE,x           ; entry 10 + (c - $61), a 16-bit index
Load1_Store:
        sep #$20
        sta $0E9D,y
        rep #$20
        inc $00
        ldx $00
        iny
        cpy #$0010
        bne Load1_Loop
Load1_Ready:
        lda #$0001
        sta $0EDD               ; the ready word
        lda $12D9               ; ColorHintState: hints on, 120 ticks
        beq Load1_Count
Load1_Hints:
        jmp Load1_Long
.filler "one byte the flow never reaches before the queue count's call"
        .byte $00
Load1_Count:
        ldy #$0000
        jsr $C64E               ; Race_GetEventQueueCount
.entry Hud_LoadStuntName_Counted1 m0x0
Load1_Counted:
        asl a
        asl a
        sta $00                 ; 4 x the count
        lda #$0028
        sec
        sbc $00
        cmp #$0005
        bpl Load1_Time
Load1_Short:
        lda #$0005
Load1_Time:
        sta $0C9F               ; the name timer
        rts
Load1_Long:
        lda #$0078
        sta $0C9F
        rts
Load2_Start:
        ldy #$0000
Load2_Loop:
        lda $17CA04,x           ; HudTextTable: the character, low byte
        and #$00FF
        cmp #$0020
        bne Load2_NotSpace
Load2_Space:
        lda #$0080              ; the blank tile
        bra Load2_Store
Load2_NotSpace:
        cmp #$0021
        bne Load2_NotBang
Load2_Bang:
        lda $808223             ; HudCharTiles entry 47: !
        bra Load2_Store
Load2_NotBang:
        cmp #$0022
        bne Load2_Letter
Load2_Quote:
        lda $808224             ; entry 48: "
        bra Load2_Store
Load2_Letter:
        sec
        sbc #$0061
        tax
        lda $8081FE,x           ; entry 10 + (c - $61), a 16-bit index
Load2_Store:
        sep #$20
        sta $0EBD,y
        rep #$20
        inc $00
        ldx $00
        iny
        cpy #$0010
        bne Load2_Loop
Load2_Ready:
        lda #$0001
        sta $0EDF               ; the ready word
        lda $12DB               ; ColorHintState: hints on, 120 ticks
        beq Load2_Count
Load2_Long:
        lda #$0078
        sta $0CA1
        rts
Load2_Count:
        ldy #$0002
        jsr $C64E               ; Race_GetEventQueueCount
.entry Hud_LoadStuntName_Counted2 m0x0
Load2_Counted:
        asl a
        asl a
        sta $00                 ; 4 x the count
        lda #$0028
        sec
        sbc $00
        cmp #$0005
        bpl Load2_Time
Load2_Short:
        lda #$0005
Load2_Time:
        sta $0CA1               ; the name timer
        rts
.end
