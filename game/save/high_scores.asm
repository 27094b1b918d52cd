; A stunt score into the current track's three-place record table:
; Records_InsertHighScore, $00:8CCB; the bank $80 copy is the same bytes.
;
; m = 0, x = 0 on entry; the score is the word at DP $12, the holder's
; profile the low byte of HolderArg, the track the low byte of CurTrack.
; The score takes the first place whose score it exceeds (unsigned): the
; places below move down one with their holders (the old third is dropped),
; the holder byte goes beside the score, and the save checksums are
; recomputed. A score equal to a place's stays below it; a score that beats
; no place changes nothing and recomputes nothing. Returns with m = 0, x = 0
; and the stack as it was.
;
; A track number past the tables (50 and up) would write into the save
; blocks that follow them: such a score takes no place.

.family SaveHighScores "stunt record tables"

.org $008CCB
        .a16
        .i16

.routine Records_InsertHighScore m0x0 fastrom call hand "a track past the tables takes no place: the bytes would write into the save blocks after them"
  L8CCB: lda $CE
        and #$00FF
        asl a
        pha
        tax
  cmp1: lda $12
        cmp $770422,x
        beq not1
  c1: bcc not1
  first: lda $770486,x
        sta $7704EA,x
        lda $770422,x
        sta $770486,x
        lda $12
        sta $770422,x
        plx
        phx
        txa
        lsr a
        tax
        sep #$20
        lda $770582,x
        sta $7705B4,x
        lda $770550,x
        sta $770582,x
        lda $B2
        sta $770550,x
        rep #$20
        bra sums
  not1: cmp $770486,x
        beq not2
  c2: bcc not2
  second: lda $770486,x
        sta $7704EA,x
        lda $12
        sta $770486,x
        plx
        phx
        txa
        lsr a
        tax
        sep #$20
        lda $770582,x
        sta $7705B4,x
        lda $B2
        sta $770582,x
        rep #$20
        bra sums
  not2: cmp $7704EA,x
        beq none
  c3: bcc none
  third: sta $7704EA,x
        plx
        phx
        txa
        lsr a
        tax
        sep #$20
        lda $B2
        sta $7705B4,x
        rep #$20
  sums: jsl $8390F4
  done: plx
        rts
  none: plx
        rts
