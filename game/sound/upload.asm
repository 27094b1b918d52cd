; The sound program upload: one block of the sound data into audio RAM
; through the boot ROM's transfer protocol, then a program started (and
; the command ring re-armed for it) or the boot ROM restarted for the next
; block.
;
; Block n of the chain (data_pointer.h): count word, entry word,
; destination low and high bytes, then count data bytes. The exchange:
; port 0 = $FF (a running program hands back to the boot ROM); wait for
; $AA/$BB on ports 0/1; ports 2/3 = destination, port 1 = $01; port 0 = $CC
; until it echoes; byte i on port 1 with i mod 256 on port 0, each echoed;
; ports 2/3 = entry (0 gives $FFC0), port 1 = $00, port 0 = (count + 3) mod
; 256. With a real entry it then waits for $80 on port 2, writes $80 to the
; ring's toggle and to port 2 and makes head = tail = 1. Every wait has no
; time-out: a silent sound processor stalls the guest, never the host.
;
; - Snd_UploadBlockLong ($82:807E, JSL) and Snd_UploadBlock ($82:8082, JSR;
; m = 0, x = 0; X's low byte = block; DB maps the APU ports): P, A, X and
; Y kept; SndDataPtr left on the last byte sent, SndUploadIndex (DP $69) =
; count mod 256.
; Snd_UploadBlock and the bank $02 rows but $8081, $810D and $8123 poll
; the scheduler at entry; a bank $02 row's loop that goes back before the
; row polls again there. The bank $02 rows are the resume points (served
; for bank $82 through the FastROM mirror).
; name, address, body, m/x, copies, kind

.family SoundUpload "sound program upload"

.org $82807E
        .a16
        .i16
.routine Snd_UploadBlockLong m0x0 one call
Snd_UploadBlockLong:
        jsr $8082               ; Snd_UploadBlock
.entry Snd_UploadBlockLong_8081 $028081 ; the stub's RTL
UploadBlockLong_Return:
        rtl
.routine Snd_UploadBlock m0x0 one poll
Snd_UploadBlock:
        php
        rep #$30
        pha
        phx
        phy
        sep #$20
        .a8
        lda #$FF                ; hand the sound processor back to its boot ROM
        sta $2140
        jsr $812A               ; Snd_SeekDataBlock
.entry Snd_UploadBlock_8092 $028092 m1x0; after the seek
Upload_Seeked:
        rep #$20
        .a16
        lda #$BBAA
.entry Snd_UploadBlock_8097 $028097     ; the ready test
Upload_Ready:
        cmp $2140               ; ports 0/1 read $AA/$BB
.entry Snd_UploadBlock_809A $02809A     ; its branch
Upload_ReadyTest:
        bne Upload_Ready
Upload_Header:
        lda [$63]               ; the count
        tax
        jsr $8151               ; Snd_IncDataPtr
Upload_Count1:
        jsr $8151
Upload_Count2:
        lda [$63]               ; the entry word
        pha
        jsr $8151
Upload_Entry1:
        jsr $8151
Upload_Entry2:
        sep #$20
        .a8
        stz $69                 ; SndUploadIndex
        lda [$63]               ; destination low
        sta $2142
        jsr $8151
Upload_Dest1:
        lda [$63]               ; destination high
        sta $2143
        lda #$01                ; transfer command
        sta $2141
.entry Snd_UploadBlock_80C4 $0280C4 m1x0; the kick
Upload_Kick:
        lda #$CC
        sta $2140
        cmp $2140
        bne Upload_Kick
.entry Snd_UploadBlock_80CE $0280CE m1x0; a data byte
Upload_Byte:
        jsr $8151
.entry Snd_UploadBlock_80D1 $0280D1 m1x0; after the step
Upload_ByteLoad:
        lda [$63]
.entry Snd_UploadBlock_80D3 $0280D3 m1x0; port 1
Upload_BytePort1:
        sta $2141
.entry Snd_UploadBlock_80D6 $0280D6 m1x0; the index
Upload_ByteIndex:
        lda $69
.entry Snd_UploadBlock_80D8 $0280D8 m1x0; port 0
Upload_BytePort0:
        sta $2140
.entry Snd_UploadBlock_80DB $0280DB m1x0; the echo wait
Upload_ByteEcho:
        cmp $2140
.entry Snd_UploadBlock_80DE $0280DE m1x0; its branch
Upload_ByteEchoTest:
        bne Upload_ByteEcho
.entry Snd_UploadBlock_80E0 $0280E0 m1x0; echo seen
Upload_ByteAcked:
        inc $69
.entry Snd_UploadBlock_80E2 $0280E2 m1x0; the count
Upload_ByteCount:
        dex
.entry Snd_UploadBlock_80E3 $0280E3 m1x0; the loop test
Upload_ByteLoopTest:
        bne Upload_Byte
.entry Snd_UploadBlock_80E5 $0280E5 m1x0; end of data
Upload_End:
        rep #$20
        .a16
        pla                     ; the entry word
        bne Upload_Start
Upload_NoEntry:
        lda #$FFC0              ; none: the boot ROM's own start
Upload_Start:
        pha
        sta $2142               ; ports 2/3: the start address
        sep #$20
        .a8
        stz $2141               ; start command
        lda $69
        clc
        adc #$03
.entry Snd_UploadBlock_80FB $0280FB m1x0; the end value
Upload_EndValue:
        sta $2140
        rep #$20
        .a16
        plx
        cpx #$FFC0
        beq Upload_Return
Upload_WaitReady:
        sep #$20
        .a8
        lda #$80
.entry Snd_UploadBlock_810A $02810A m1x0; the ready wait
Upload_Ready80:
        cmp $2142               ; the program posts $80 once it runs
.entry Snd_UploadBlock_810D $02810D m1x0 call; its branch
Upload_Ready80Test:
        bne Upload_Ready80
Upload_Rearm:
        sta $7E2004             ; SoundQueue toggle
        sta $2142
        rep #$20
        .a16
        lda #$0001
        sta $7E2000             ; head
        sta $7E2002             ; tail
.entry Snd_UploadBlock_8123 $028123 call; the return
Upload_Return:
        rep #$20
        ply
        plx
        pla
        plp
        rts
