; The riders' race event rings: one byte per event, 32 entries a ring, one
; entry always free (31 events at most).
;
; EventQueue1 ($0CBB-$0CDA, head $0CE1, tail $0CE3) belongs to rider 1,
; EventQueue2 ($0CE5-$0D04, head $0D0B, tail $0D0D) to rider 2. The head is
; the free entry in front of the oldest event, the tail the free entry
; behind the newest: empty when head + 1 = tail, full when head = tail
; (indices mod 32). Head and tail are compared as whole words and stepped
; in their low bytes; only the reset writes the whole words. Everything is
; reached through DB $00 (any bank that shows low work RAM), D = 0.
;
; Race_QueueEvent (behind Race_QueueEventLong): A low byte = the code,
; Y = 0 rider 1, any other Y rider 2. A full ring drops the code and
; changes nothing. A code whose difference to $16 has bit 7 set ($00-$15,
; $96-$FF) switches the rider's colour hints off (the byte ColorHintState)
; and clears the low byte of its stunt-name timer StuntNameState, when the
; hints were on. Returns with m = 1, x = 0.
;
; Race_PushEventFront (behind Race_PushEventFrontLong): the code in front of
; everything waiting in ring 1, and in ring 2 too when bit 3 of
; SaveRaceMode is set; a full ring is left alone. The code stays in DP $00;
; returns with m = 1, x = 0.
;
; Race_GetEventQueueCount (m = 0, x = 0): A = the events waiting in the ring
; Y selects, (tail - head - 1) mod 32; Y kept.
;
; Race_ResetEventQueues (m = 0; bank $01 and its FastROM copy): both heads
; 0, both tails 1, as words; returns with A = 1.

.family RaceEventQueues "race event queues"

.org $81C572
        .a16
        .i16
.routine Race_PushEventFrontLong m0x0 one call
Race_PushEventFrontLong:
        jsr $C576               ; Race_PushEventFront
PushFrontLong_Return:
        rtl

.routine Race_PushEventFront m0x0 one call
Race_PushEventFront:
        sep #$20
        rep #$10
        sta $00                 ; DpScratch: the code
        ldy $0CE1               ; ring 1: head
        cpy $0CE3
        beq PushFront_Ring2     ; full
PushFront_Ring1:
        lda $00
        sta $0CBB,y
        dey
        tya
        and #$1F
        sta $0CE1               ; head - 1, low byte
PushFront_Ring2:
        lda $770750             ; SaveRaceMode: bit 3, both players
        and #$08
        beq PushFront_Done
PushFront_Check2:
        ldy $0D0B
        cpy $0D0D
        beq PushFront_Done      ; full
PushFront_Store2:
        lda $00
        sta $0CE5,y
        dey
        tya
        and #$1F
        sta $0D0B
PushFront_Done:
        lda $00
        rts

        .a16
.routine Race_QueueEventLong m0x0 one call
Race_QueueEventLong:
        jsr $C5B3               ; Race_QueueEvent
QueueLong_Return:
        rtl

.routine Race_QueueEvent m0x0 one call
Race_QueueEvent:
        sep #$20
        rep #$10
        cpy #$0000
        bne Queue_Rider2
Queue_Rider1:
        ldy $0CE3               ; tail
        cpy $0CE1
        beq Queue_Done          ; full: dropped
Queue_Store1:
        sta $0CBB,y
        sec
        sbc #$16
        bpl Queue_Step1
Queue_Hint1:
        lda $12D9               ; ColorHintState, rider 1
        beq Queue_Step1
Queue_HintOff1:
        stz $12D9
        stz $0C9F               ; StuntNameState, low byte
Queue_Step1:
        iny
        tya
        and #$1F
        sta $0CE3
        bra Queue_Done
Queue_Rider2:
        ldy $0D0D
        cpy $0D0B
        beq Queue_Done
Queue_Store2:
        sta $0CE5,y
        sec
        sbc #$16
        bpl Queue_Step2
Queue_Hint2:
        lda $12DB
        beq Queue_Step2
Queue_HintOff2:
        stz $12DB
        stz $0CA1
Queue_Step2:
        iny
        tya
        and #$1F
        sta $0D0D
Queue_Done:
        sep #$20
        rts

.org $01C605
        .a16
        .i16
.routine Race_ResetEventQueuesLong m0x0 fastrom call
Race_ResetEventQueuesLong:
        jsr $C609               ; Race_ResetEventQueues
ResetLong_Return:
        rtl

.routine Race_ResetEventQueues m0x0 fastrom call
Race_ResetEventQueues:
        rep #$20
        lda #$0000
        sta $0CE1               ; heads
        sta $0D0B
        lda #$0001
        sta $0CE3               ; tails
        sta $0D0D
        rts

.org $81C64E
        .a16
        .i16
.routine Race_GetEventQueueCount m0x0 one call
Race_GetEventQueueCount:
        rep #$30
        cpy #$0000
        bne Count_Rider2
Count_Rider1:
        lda $0CE3               ; tail
        cmp $0CE1               ; head
        beq Count_Full
Count_Diff1:
        sec
        sbc $0CE1
        bmi Count_Wrap1
Count_Plain1:
        dec a
        bra Count_Done
Count_Wrap1:
        lda #$0020
        sec
        sbc $0CE1
        clc
        adc $0CE3
        dec a
        bra Count_Done
Count_Rider2:
        lda $0D0D
        cmp $0D0B
        beq Count_Full
Count_Diff2:
        sec
        sbc $0D0B
        bmi Count_Wrap2
Count_Plain2:
        dec a
        bra Count_Done
Count_Wrap2:
        lda #$0020
        sec
        sbc $0D0B
        clc
        adc $0D0D
        dec a
        bra Count_Done
Count_Full:
        lda #$001F
Count_Done:
        rts
