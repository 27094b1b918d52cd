; The hidden save-wipe screen: Options_WipeRam.
;
; Reached from the main menu's hidden option list (m = 0, x = 0 on entry;
; DB the menus' data bank). A panel slides in with the warning text; then
; once a frame (WaitVBlank, Input_ReadPads) the pads decide, pad 1 before
; pad 2 and the cancel tests before the confirm tests:
; - any button outside the combination ConfirmButtons ($4A10, shared in
; ../input/confirm_buttons.inc) held on a pad (ConfirmCancelMask: bits 4-15
; of the pad word that are clear in it) cancels: the cancel text, the
; panel closes;
; - a pad word equal to ConfirmButtons confirms: the save RAM is rebuilt exactly as
; the boot rebuilds a bad one (rebuild.inc), and the completion
; text is shown;
; - anything else (no button, part of the combination) waits on, without a
; time limit.
; Either way the screen then waits for all buttons released and a new press
; (Input_WaitAllReleased, Input_WaitAnyButton) and returns with m = 1.
; name, address, body, m/x, copies, kind

.family SaveWipeScreen "save-wipe screen"


.org $00AA0C
        .a8
        .i16
        .include "../input/confirm_buttons.inc"

.routine Options_WipeRam m0x0 fastrom call
  AA0C: sep #$20
        jsr $F505
  AA11: jsr $98A4
  AA14: lda #$04
        jsl $838B51
  AA1A: ldx #$AAEA
        jsr $C3AB
  AA20: jsr $FAC9
  AA23: jsr $937B
  AA26: jsr $E21D
  wait: sep #$20
        jsr $FAC9
  read: jsr $D1DB
  test: rep #$20
        .a16
        lda $72
        bit #ConfirmCancelMask
        bne cancel
  t2: lda $74
        bit #ConfirmCancelMask
        bne cancel
  t3: lda $72
        cmp #ConfirmButtons
        beq Rebuild
  t4: lda $74
        cmp #ConfirmButtons
        beq Rebuild
  again: bra wait
  cancel: sep #$20
        .a8
        lda #$04
        jsl $838B51
  c1: ldx #$ABAA
        jsr $C3AB
  c2: ldx $AA
        stx $5A
        jsr $F515
  c3: jsr $FAC9
  c4: jsr $93A5
  c5: jsr $C23B
  c6: jsr $C1F5
  c7: rts
        .include "rebuild.inc"
  done: sep #$20
        .a8
        lda #$04
        jsl $838B51
  d1: ldx #$AB8F
        jsr $C3AB
  d2: ldx $AA
        stx $5A
        jsr $FAC9
  d3: jsr $93A5
  d4: jsr $C23B
  d5: jsr $C1F5
  d6: rts
