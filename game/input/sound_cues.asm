; The menu sound cues: each queues two sound commands through
; Snd_QueueCommand (game/sound/command_ring.h), command $08 with the cue's
; parameter and then command $02 with the cue's number, and changes nothing
; else: A with its high byte, X, Y and P come back as they went in. A full
; ring drops either command on its own. Entered by JSR with m = 1, x = 0.
;
; | cue | first | second |      | cue | first | second |
; | Snd_PlayError | $087F | $0203 | | Snd_PlayWipe | $084F | $0202 |
; | Snd_PlayToggle | $083F | $0206 | | Snd_PlayWipeAlt | $084F | $0201 |
; | Snd_PlayConfirm | $083F | $0204 | | Snd_PlayCursor | $087F | $0203 |
; name, address, body, m/x, copies, kind

.family InputSoundCues "menu sound cues"

.org $00B0EB
        .a8
        .i16
.routine Snd_PlayError m1x0 fastrom call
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
.routine Snd_PlayToggle m1x0 fastrom call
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
.routine Snd_PlayConfirm m1x0 fastrom call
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
.routine Snd_PlayWipe m1x0 fastrom call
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
.routine Snd_PlayWipeAlt m1x0 fastrom call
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
.routine Snd_PlayCursor m1x0 fastrom call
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
