; The track's size parameters, set once a race by Race_InitState through
; Track_SetupSizeParamsLong, from the map size code (the low byte of the
; header word at $7F:000D; the byte above it is masked off).
;
; A code is the map's width in units of 256 pixels (0 for 256 units):
; 0, 4, 8, 16, 32, 64 or 128. With s its shift count the map is W = $400 >> s
; cells wide and H = $10 << s high (64 x 64 pixels a cell, 16384 cells),
; and each code's block stores its constants: MapScrollLimit, MapHeightLimit,
; MapColumnMask, MapWrapShift, the follow bounds (-24 and 25 << s), the
; screen bounds (-49 and 256 << s) and MapHeightCells, code 4 first
; MapTallFlag = 1 (which no other code writes). The common tail stores W,
; W x H x 2 (through Math_Multiply16: $8000) and 2 W, ViewHeight = 224, and
; returns with m = 1 (A = $00E0), x = 0, X = W x H.
;
; Any other code is no part of the routine: the flow goes on at $A351 of the
; running bank in the interpreter, which charges the bytes there itself.
;
; One body serves both banks: the $81 rows the game calls, the $01 rows the
; dispatch table reaches.

.family RaceTrackSize "track size parameters"

.org $81A30F
        .a16
        .i16
.routine Track_SetupSizeParamsLong m0x0 fastrom call $01A30F
Track_SetupSizeParamsLong:
        jsr $A313               ; Track_SetupSizeParams
SizeLong_Return:
        rtl

.routine Track_SetupSizeParams m0x0 fastrom call $01A313
Track_SetupSizeParams:
        rep #$30
        lda $7F000D             ; MapSizeCode
        and #$00FF
        bne Size_Test128
Size_GoZero:
        jmp Size_Code0
Size_Test128:
        cmp #$0080
        bne Size_Test64
Size_Go128:
        jmp Size_Code128
Size_Test64:
        cmp #$0040
        bne Size_Test32
Size_Go64:
        jmp Size_Code64
Size_Test32:
        cmp #$0020
        bne Size_Test16
Size_Go32:
        jmp Size_Code32
Size_Test16:
        cmp #$0010
        bne Size_Test8
Size_Go16:
        jmp Size_Code16
Size_Test8:
        cmp #$0008
        bne Size_Test4
Size_Go8:
        jmp Size_Code8
Size_Test4:
        cmp #$0004
        bne Size_Unknown
Size_Go4:
        jmp Size_Code4
.interpreter "an unknown size code: the routine does not say what follows"
Size_Unknown:
        .byte $00               ; left to the interpreter
Size_Code4:
        ldx #$0010               ; W
        ldy #$0400               ; H
        lda #$0001
        sta $0FED               ; MapTallFlag
        lda #$03FF
        sta $0D49               ; MapScrollLimit
        lda #$FFFF
        sta $0D47               ; MapHeightLimit
        lda #$000F
        sta $0D4B               ; MapColumnMask
        lda #$0006
        sta $03ED               ; MapWrapShift
        lda #$FA00
        sta $03EF               ; CamFollowRangeLow
        lda #$0640
        sta $03F1               ; CamFollowRangeHigh
        lda #$F3C0
        sta $0421               ; ScreenXRangeLow
        lda #$4000
        sta $0423               ; ScreenXRangeHigh
        lda #$0400
        sta $0425               ; MapHeightCells
        jmp Size_Tail
Size_Code8:
        ldx #$0020               ; W
        ldy #$0200               ; H
        lda #$07FF
        sta $0D49               ; MapScrollLimit
        lda #$7FFF
        sta $0D47               ; MapHeightLimit
        lda #$001F
        sta $0D4B               ; MapColumnMask
        lda #$0005
        sta $03ED               ; MapWrapShift
        lda #$FD00
        sta $03EF               ; CamFollowRangeLow
        lda #$0320
        sta $03F1               ; CamFollowRangeHigh
        lda #$F9E0
        sta $0421               ; ScreenXRangeLow
        lda #$2000
        sta $0423               ; ScreenXRangeHigh
        lda #$0200
        sta $0425               ; MapHeightCells
        jmp Size_Tail
Size_Code16:
        ldx #$0040               ; W
        ldy #$0100               ; H
        lda #$0FFF
        sta $0D49               ; MapScrollLimit
        lda #$3FFF
        sta $0D47               ; MapHeightLimit
        lda #$003F
        sta $0D4B               ; MapColumnMask
        lda #$0004
        sta $03ED               ; MapWrapShift
        lda #$FE80
        sta $03EF               ; CamFollowRangeLow
        lda #$0190
        sta $03F1               ; CamFollowRangeHigh
        lda #$FCF0
        sta $0421               ; ScreenXRangeLow
        lda #$1000
        sta $0423               ; ScreenXRangeHigh
        lda #$0100
        sta $0425               ; MapHeightCells
        jmp Size_Tail
Size_Code32:
        ldx #$0080               ; W
        ldy #$0080               ; H
        lda #$1FFF
        sta $0D49               ; MapScrollLimit
        lda #$1FFF
        sta $0D47               ; MapHeightLimit
        lda #$007F
        sta $0D4B               ; MapColumnMask
        lda #$0003
        sta $03ED               ; MapWrapShift
        lda #$FF40
        sta $03EF               ; CamFollowRangeLow
        lda #$00C8
        sta $03F1               ; CamFollowRangeHigh
        lda #$FE78
        sta $0421               ; ScreenXRangeLow
        lda #$0800
        sta $0423               ; ScreenXRangeHigh
        lda #$0080
        sta $0425               ; MapHeightCells
        jmp Size_Tail
Size_Code64:
        ldx #$0100               ; W
        ldy #$0040               ; H
        lda #$3FFF
        sta $0D49               ; MapScrollLimit
        lda #$0FFF
        sta $0D47               ; MapHeightLimit
        lda #$00FF
        sta $0D4B               ; MapColumnMask
        lda #$0002
        sta $03ED               ; MapWrapShift
        lda #$FFA0
        sta $03EF               ; CamFollowRangeLow
        lda #$0064
        sta $03F1               ; CamFollowRangeHigh
        lda #$FF3C
        sta $0421               ; ScreenXRangeLow
        lda #$0400
        sta $0423               ; ScreenXRangeHigh
        lda #$0040
        sta $0425               ; MapHeightCells
        bra Size_Tail
Size_Code128:
        ldx #$0200               ; W
        ldy #$0020               ; H
        lda #$7FFF
        sta $0D49               ; MapScrollLimit
        lda #$07FF
        sta $0D47               ; MapHeightLimit
        lda #$01FF
        sta $0D4B               ; MapColumnMask
        lda #$0001
        sta $03ED               ; MapWrapShift
        lda #$FFD0
        sta $03EF               ; CamFollowRangeLow
        lda #$0032
        sta $03F1               ; CamFollowRangeHigh
        lda #$FF9E
        sta $0421               ; ScreenXRangeLow
        lda #$0200
        sta $0423               ; ScreenXRangeHigh
        lda #$0020
        sta $0425               ; MapHeightCells
        bra Size_Tail
Size_Code0:
        ldx #$0400               ; W
        ldy #$0010               ; H
        lda #$FFFF
        sta $0D49               ; MapScrollLimit
        lda #$03FF
        sta $0D47               ; MapHeightLimit
        lda #$03FF
        sta $0D4B               ; MapColumnMask
        lda #$FFCF
        sta $0421               ; ScreenXRangeLow
        lda #$0100
        sta $0423               ; ScreenXRangeHigh
        lda #$0000
        sta $03ED               ; MapWrapShift
        lda #$FFE8
        sta $03EF               ; CamFollowRangeLow
        lda #$0019
        sta $03F1               ; CamFollowRangeHigh
        lda #$0010
        sta $0425               ; MapHeightCells
        bra Size_Tail
Size_Tail:
        stx $04F1               ; MapSizeLimits word 0: W
        jsr $B668               ; Math_Multiply16: W x H
Size_AfterMultiply:
        txa
        asl a
        sta $0553               ; MapPlaneBytes
        rep #$20
        lda $04F1
        asl a
        sta $04F3               ; MapSizeLimits word 1: bytes a map row
        lda #$00E0
        sta $0DD9               ; ViewHeight
        sep #$20
        rts
