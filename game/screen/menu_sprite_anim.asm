; The menu sprite animation (menu_sprite_anim.h): $9A1E
; Menu_AnimateSprites in banks $03 and $83 (the same bytes), its tables
; right behind it. Entered with x = 0, m either. Every label starts a block
; of the body (menu_sprite_anim.cpp).

.org $039A1E
        .a8
        .i16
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
