; The menu sound cues (sound_cues.h): six copies of one 21-byte routine
; that queues two sound commands, $08 with the cue's parameter and then $02
; with the cue's number; the bank $80 copies are the same bytes. Entered
; with m = 1, x = 0. Every label starts a block of the bodies
; (sound_cues.cpp).

.org $00B0EB
        .a8
        .i16
Snd_PlayError:
        php
        rep #$20
        .a16
        pha
        lda #$087F
        jsl $828000             ; Snd_QueueCommand
PlayError_Second:
        lda #$0203
        jsl $828000
PlayError_Done:
        pla
        plp
        .a8
        rts
Snd_PlayToggle:
        php
        rep #$20
        .a16
        pha
        lda #$083F
        jsl $828000             ; Snd_QueueCommand
PlayToggle_Second:
        lda #$0206
        jsl $828000
PlayToggle_Done:
        pla
        plp
        .a8
        rts
Snd_PlayConfirm:
        php
        rep #$20
        .a16
        pha
        lda #$083F
        jsl $828000             ; Snd_QueueCommand
PlayConfirm_Second:
        lda #$0204
        jsl $828000
PlayConfirm_Done:
        pla
        plp
        .a8
        rts
Snd_PlayWipe:
        php
        rep #$20
        .a16
        pha
        lda #$084F
        jsl $828000             ; Snd_QueueCommand
PlayWipe_Second:
        lda #$0202
        jsl $828000
PlayWipe_Done:
        pla
        plp
        .a8
        rts
Snd_PlayWipeAlt:
        php
        rep #$20
        .a16
        pha
        lda #$084F
        jsl $828000             ; Snd_QueueCommand
PlayWipeAlt_Second:
        lda #$0201
        jsl $828000
PlayWipeAlt_Done:
        pla
        plp
        .a8
        rts

.org $00B169
        .a8
        .i16
Snd_PlayCursor:
        php
        rep #$20
        .a16
        pha
        lda #$087F
        jsl $828000             ; Snd_QueueCommand
PlayCursor_Second:
        lda #$0203
        jsl $828000
PlayCursor_Done:
        pla
        plp
        .a8
        rts
