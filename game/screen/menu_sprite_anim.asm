; The menu sprite animation: one step of the menus' animated sprites per
; call, into the sprite shadow MenuOamBuffer (the next upload shows it).
;
; Two dividers: MenuIdleTimer's low byte (DP $89, 2-0) gives the slow step
; every third call, MenuSpriteFastTimer (DP $8B, 1-0) the fast step every
; second; a call runs neither, one or both (slow first). Every counter
; counts down and reloads when bit 7 comes up after its decrement.
;
; | step | counters | writes |
; | slow | MenuSpritePairPhase $0193 (7-0), $0194 (7-0, when $0193 wraps), MenuSpriteAnimState $0191 (7-0) | tiles of sprites 96/97, 98/99, 112-114 |
; | fast | MenuSpriteAnim[0-7] (19-0), MenuSpriteAnimState $0192 (19-0) | tiles of sprites 104-111, X of sprites 100-103 |
;
; The tables (game/rom_tables.h) are read from the ROM, indexed by the
; counters unchecked: a counter above its range reads the bytes behind.
; JSL, x = 0; A (at the entry width; a step clears the hidden high byte),
; X and P come back, N and Z as the pulled A gives them; Y is $FFFF after a
; fast step. Banks $83 and $03, m either (the bank $03 copy is called with
; m = 0 only, but the table would serve its m = 1 through the bank $83 row
; anyway).
; name, address, body, m/x, copies, kind

.family ScreenMenuSpriteAnim "menu sprite animation"

.org $039A1E
        .a8
        .i16
.routine Menu_AnimateSprites m0x0|m1x0 fastrom call
Menu_AnimateSprites:
        pha
        phx
        php
        sep #$20
        dec $89                 ; MenuIdleTimer's low byte: the slow divider
        bpl Anim_Fast
Anim_Slow:
        lda #$02
        sta $89
        dec $0193
        bpl Anim_PairTiles
Anim_PairWrap:
        lda #$07
        sta $0193
        dec $0194
        bpl Anim_PairTiles
Anim_PairWrapB:
        lda #$07
        sta $0194
Anim_PairTiles:
        rep #$20
        .a16
        lda $0194
        and #$00FF
        tax
        sep #$20
        .a8
        lda $839B01,x           ; sprites 98 and 99
        sta $0B8A
        sta $0B8E
        rep #$20
        .a16
        lda $0193
        and #$00FF
        tax
        sep #$20
        .a8
        lda $839AF9,x           ; sprites 96 and 97
        sta $0B82
        sta $0B86
        lda $0191
        dec a
        bpl Anim_Window
Anim_WindowWrap:
        lda #$07
Anim_Window:
        sta $0191
        rep #$20
        .a16
        and #$00FF
        tax
        sep #$20
        .a8
        lda $839B27,x           ; sprites 112 to 114
        sta $0BC2
        lda $839B28,x
        sta $0BC6
        lda $839B29,x
        sta $0BCA
Anim_Fast:
        dec $8B                 ; MenuSpriteFastTimer
        bpl Anim_Done
Anim_FastStep:
        lda #$01
        sta $8B
        ldx #$001C
        ldy #$0007
Anim_Frame:
        lda $0187,y             ; MenuSpriteAnim[Y]
        xba
        lda #$00
        xba
        dec a
        bpl Anim_FrameTile
Anim_FrameWrap:
        lda #$13
Anim_FrameTile:
        sta $0187,y
        phx
        tax
        lda $839B31,x           ; sprite 104 + Y
        plx
        sta $0BA2,x
        dex
        dex
        dex
        dex
        dey
        bpl Anim_Frame
Anim_Offsets:
        sep #$20
        lda $0192
        dec a
        bpl Anim_OffsetPhase
Anim_OffsetWrap:
        lda #$13
Anim_OffsetPhase:
        sta $0192
        tax
        lda #$08
        clc
        adc $839B09,x           ; sprites 100 to 103
        sta $0B90
        lda #$08
        clc
        adc $839B13,x
        sta $0B94
        lda #$18
        clc
        adc $839B09,x
        sta $0B98
        lda #$18
        clc
        adc $839B13,x
        sta $0B9C
Anim_Done:
        plp
        plx
        pla
        rtl
