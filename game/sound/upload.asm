; The sound program upload (upload.h): $82:807E Snd_UploadBlockLong and
; $82:8082 Snd_UploadBlock, through the boot ROM's transfer protocol on the
; four APU ports; the bank $02 copies are the same bytes. Every label starts
; a block of the body (upload.cpp).

.org $82807E
        .a16
        .i16
Snd_UploadBlockLong:
        jsr $8082               ; Snd_UploadBlock
UploadBlockLong_Return:
        rtl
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
Upload_Seeked:
        rep #$20
        .a16
        lda #$BBAA
Upload_Ready:
        cmp $2140               ; ports 0/1 read $AA/$BB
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
Upload_Kick:
        lda #$CC
        sta $2140
        cmp $2140
        bne Upload_Kick
Upload_Byte:
        jsr $8151
Upload_ByteLoad:
        lda [$63]
Upload_BytePort1:
        sta $2141
Upload_ByteIndex:
        lda $69
Upload_BytePort0:
        sta $2140
Upload_ByteEcho:
        cmp $2140
Upload_ByteEchoTest:
        bne Upload_ByteEcho
Upload_ByteAcked:
        inc $69
Upload_ByteCount:
        dex
Upload_ByteLoopTest:
        bne Upload_Byte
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
Upload_Ready80:
        cmp $2142               ; the program posts $80 once it runs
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
Upload_Return:
        rep #$20
        ply
        plx
        pla
        plp
        rts
