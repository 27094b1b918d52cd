; Scripted racer animation: one step of a rider's pose script a call.
;
; Cyk_StepAnimScript ($82:8956, m = 0, x = 0; behind the long stub
; Cyk_StepAnimScriptLong, which the race's finish phase calls with A = the
; script number and Y = the rider offset). A goes to DP $00, Y to $02, DB
; to $17. A number other than the rider's AnimScriptId starts that script
; (id, position 0, AnimScriptBusy 1) unless AnimScriptBusy is set, which
; keeps the running one. The script's address is the word of
; AnimScriptTable for the number (into $04); the entry at twice the
; position is taken and the position becomes (p AND $7FFF) + 1. An entry
; with bit 15 set jumps: the word after it is the new position, and the
; entry there is taken as it stands. The entry goes to the rider's
; RiderOverlayPair. Returns with A 8-bit ($00), X = Y = the rider offset,
; DB $00.

.family RaceAnimScript "scripted racer animation"

.org $828952
        .a16
        .i16
.routine Cyk_StepAnimScriptLong m0x0 one call
Cyk_StepAnimScriptLong:
        jsr $8956               ; Cyk_StepAnimScript
ScriptLong_Return:
        rtl

.routine Cyk_StepAnimScript m0x0 one call
Cyk_StepAnimScript:
        rep #$30
        sta $00                 ; the script asked for
        sty $02                 ; the rider offset
        pea $1717
        plb
        plb                     ; DB $17: the scripts' bank
        cmp $11DF,y             ; AnimScriptId
        beq Script_Step
Script_Other:
        lda $11E3,y             ; AnimScriptBusy
        beq Script_Start
Script_Busy:
        lda $11DF,y
        sta $00
        bra Script_Step
Script_Start:
        lda $00
        sta $11DF,y
        tyx
        stz $11DB,x             ; AnimScriptPos
        lda #$0001
        sta $11E3,y
Script_Step:
        lda $00
        asl a
        tax
        lda $C7C8,x             ; AnimScriptTable
        sta $04
        tyx
        lda $11DB,x
        asl a
        tay
        lda $11DB,x
        and #$7FFF
        inc a
        sta $11DB,x
        lda ($04),y             ; the entry
        bpl Script_Output
Script_Jump:
        iny
        iny
        lda ($04),y             ; the position to go on from
        sta $11DB,x
        asl a
        tay
        lda ($04),y
Script_Output:
        ldy $02
        sta $0DE9,y             ; RiderOverlayPair
        sep #$20
        .a8
        lda #$00
        pha
        plb
        rts
.end
