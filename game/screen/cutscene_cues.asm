; The cutscene sound cues (cutscene_cues.h): four copies of one 21-byte
; routine in bank $83 that queues the sound commands $087F and $02nn.
; Snd_Play01, Snd_Play12 and Snd_Play13 are entered with m = 0, Snd_Play1A
; with m = 1; x = 0. Every label starts a block of the bodies
; (cutscene_cues.cpp).

.org $83A286
        .a16
        .i16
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
