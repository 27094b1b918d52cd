; The cutscene sound cues: each queues two sound commands through
; Snd_QueueCommand (game/sound/command_ring.h), $087F and then $02nn with
; the cue's number nn, and changes nothing else: A with its high byte, X, Y
; and P come back as they went in. A full ring drops either command on its
; own. Bank $83 only, entered by JSR from the award screen and the
; cutscenes.
;
; | cue | entry | second word | entered with |
; | Snd_Play01 | $83:A286 | $0201 | m = 0 |
; | Snd_Play12 | $83:A3EB | $0212 | m = 0 |
; | Snd_Play13 | $83:A400 | $0213 | m = 0 |
; | Snd_Play1A | $83:A493 | $021A | m = 1 |
; name, address, body, m/x, copies, kind

.family ScreenCutsceneCues "cutscene sound cues"

.org $83A286
        .a16
        .i16
.routine Snd_Play01 m0x0 one call
Snd_Play01:
        php
        rep #$20
        .a16
        pha
        lda #$087F
        jsl $828000             ; Snd_QueueCommand
Play01_Second:
        lda #$0201
        jsl $828000
Play01_Done:
        pla
        plp
        .a16
        rts

.org $83A3EB
        .a16
        .i16
.routine Snd_Play12 m0x0 one call
Snd_Play12:
        php
        rep #$20
        .a16
        pha
        lda #$087F
        jsl $828000             ; Snd_QueueCommand
Play12_Second:
        lda #$0212
        jsl $828000
Play12_Done:
        pla
        plp
        .a16
        rts

.org $83A400
        .a16
        .i16
.routine Snd_Play13 m0x0 one call
Snd_Play13:
        php
        rep #$20
        .a16
        pha
        lda #$087F
        jsl $828000             ; Snd_QueueCommand
Play13_Second:
        lda #$0213
        jsl $828000
Play13_Done:
        pla
        plp
        .a16
        rts

.org $83A493
        .a8
        .i16
.routine Snd_Play1A m1x0 one call
Snd_Play1A:
        php
        rep #$20
        .a16
        pha
        lda #$087F
        jsl $828000             ; Snd_QueueCommand
Play1A_Second:
        lda #$021A
        jsl $828000
Play1A_Done:
        pla
        plp
        .a8
        rts
