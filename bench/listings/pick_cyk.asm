; The vehicle picker bench's callees (bench/pick_cyk_bench.cpp). They do
; nothing but answer: the frame wait counts the frames in a word of the
; bench's own ($7F:FF00), the button tests give Z from that count (set: not
; held) with every other flag and register kept; the rest are a bare return.

.family BenchPickCyk "the vehicle picker bench's callees"

.org $00FAC9
.routine Stand_WaitVBlank any fastrom call
Stand_WaitVBlank:
        php
        rep #$20
        .a16
        pha
        lda $7FFF00             ; frames waited
        inc a
        sta $7FFF00
        pla
        plp
        rts

.org $009318
.routine Stand_Oam_Upload any fastrom call
Stand_Oam_Upload:
        rts

.org $0095AB
.routine Stand_Menu_DrawTrackNameGrid any fastrom call
Stand_Menu_DrawTrackNameGrid:
        rts

.org $00C3AB
.routine Stand_DrawText any fastrom call
Stand_DrawText:
        rts

.org $00937B
.routine Stand_Vram_UploadTilemapAtA8 any fastrom call
Stand_Vram_UploadTilemapAtA8:
        rts

.org $0098A4
.routine Stand_Menu_HideCursor any fastrom call
Stand_Menu_HideCursor:
        rts

.org $00F802
.routine Stand_Dma_UploadTilemapRows any fastrom call
Stand_Dma_UploadTilemapRows:
        rts

.org $00E21D
.routine Stand_Slide_Forward any fastrom call
Stand_Slide_Forward:
        rts

.org $00E268
.routine Stand_Slide_Back any fastrom call
Stand_Slide_Back:
        rts

.org $009625
.routine Stand_Menu_SetupTrackGridSprites any fastrom call
Stand_Menu_SetupTrackGridSprites:
        rts

.org $00D1DB
.routine Stand_Input_ReadPads any fastrom call
Stand_Input_ReadPads:
        rts

.org $00A6F6
.routine Stand_Pal_UploadSpritePalettes any fastrom call
Stand_Pal_UploadSpritePalettes:
        rts

.org $0093A5
.routine Stand_Vram_UploadTilemap any fastrom call
Stand_Vram_UploadTilemap:
        rts

.org $00B169
.routine Stand_Snd_PlayCursor any fastrom call
Stand_Snd_PlayCursor:
        rts

.org $00B7A4
.routine Stand_Input_IsLeftHeld any fastrom call
Stand_Input_IsLeftHeld:
        php
        rep #$20
        .a16
        pha
        lda $7FFF00
        and #$000F
        cmp #$0004
        beq Input_IsLeftHeld_Held
Input_IsLeftHeld_NotHeld:
        sep #$20
        .a8
        lda $03,s               ; P as pushed: Z set
        ora #$02
        bra Input_IsLeftHeld_Done
Input_IsLeftHeld_Held:
        sep #$20
        .a8
        lda $03,s               ; Z clear
        and #$FD
Input_IsLeftHeld_Done:
        sta $03,s
        rep #$20
        .a16
        pla
        plp
        rts

.org $00B7C9
.routine Stand_Input_IsRightHeld any fastrom call
Stand_Input_IsRightHeld:
        php
        rep #$20
        .a16
        pha
        lda $7FFF00
        and #$000F
        cmp #$000C
        beq Input_IsRightHeld_Held
Input_IsRightHeld_NotHeld:
        sep #$20
        .a8
        lda $03,s               ; P as pushed: Z set
        ora #$02
        bra Input_IsRightHeld_Done
Input_IsRightHeld_Held:
        sep #$20
        .a8
        lda $03,s               ; Z clear
        and #$FD
Input_IsRightHeld_Done:
        sta $03,s
        rep #$20
        .a16
        pla
        plp
        rts

.org $00B7EE
.routine Stand_Input_IsUpHeld2 any fastrom call
Stand_Input_IsUpHeld2:
        php
        rep #$20
        .a16
        pha
        lda $7FFF00
        and #$0007
        cmp #$0002
        beq Input_IsUpHeld2_Held
Input_IsUpHeld2_NotHeld:
        sep #$20
        .a8
        lda $03,s               ; P as pushed: Z set
        ora #$02
        bra Input_IsUpHeld2_Done
Input_IsUpHeld2_Held:
        sep #$20
        .a8
        lda $03,s               ; Z clear
        and #$FD
Input_IsUpHeld2_Done:
        sta $03,s
        rep #$20
        .a16
        pla
        plp
        rts

.org $00B81B
.routine Stand_Input_IsDownHeld any fastrom call
Stand_Input_IsDownHeld:
        php
        rep #$20
        .a16
        pha
        lda $7FFF00
        and #$0007
        cmp #$0006
        beq Input_IsDownHeld_Held
Input_IsDownHeld_NotHeld:
        sep #$20
        .a8
        lda $03,s               ; P as pushed: Z set
        ora #$02
        bra Input_IsDownHeld_Done
Input_IsDownHeld_Held:
        sep #$20
        .a8
        lda $03,s               ; Z clear
        and #$FD
Input_IsDownHeld_Done:
        sta $03,s
        rep #$20
        .a16
        pla
        plp
        rts

.org $00B708
.routine Stand_Input_IsConfirmHeld any fastrom call
Stand_Input_IsConfirmHeld:
        php
        rep #$20
        .a16
        pha
        lda $7FFF00
        cmp #$0040              ; from the 64th frame on
        bcs Input_IsConfirmHeld_Held
Input_IsConfirmHeld_NotHeld:
        sep #$20
        .a8
        lda $03,s               ; P as pushed: Z set
        ora #$02
        bra Input_IsConfirmHeld_Done
Input_IsConfirmHeld_Held:
        sep #$20
        .a8
        lda $03,s               ; Z clear
        and #$FD
Input_IsConfirmHeld_Done:
        sta $03,s
        rep #$20
        .a16
        pla
        plp
        rts

.org $00B735
.routine Stand_Input_IsCancelHeld any fastrom call
Stand_Input_IsCancelHeld:       ; never held
        php
        sep #$20
        .a8
        pha
        lda $02,s
        ora #$02
        sta $02,s
        pla
        plp
        rts

.org $838E3A
.routine Stand_Anim_DecodeFrame any one call
Stand_Anim_DecodeFrame:
        rtl
