; The race driver bench's callees (bench/race_driver_bench.cpp): every one a
; bare return, but the frame wait that starts the next pass, which drops its
; own return address and returns from the driver, so that the pass ends
; there on both sides.

.family BenchRaceDriver "the race driver bench's callees"

.org $83F940
.routine Stand_Ppu_ResetAllRegisters any one call
Stand_Ppu_ResetAllRegisters:
        rts

.org $83F602
.routine Stand_Race_UpdatePauseMenu any one call
Stand_Race_UpdatePauseMenu:
        rts

.org $83E238
.routine Stand_Demo_UpdateCpuInput any one call
Stand_Demo_UpdateCpuInput:
        rts

.org $83E066
.routine Stand_Race_UpdateCpuRival any one call
Stand_Race_UpdateCpuRival:
        rts

.org $83E7A5
.routine Stand_Race_UpdateFinish any one call
Stand_Race_UpdateFinish:
        rts

.org $83E580
.routine Stand_Race_UpdateCountdown any one call
Stand_Race_UpdateCountdown:
        rts

.org $83EC46
.routine Stand_Race_UpdateRiderOverlayFrames any one call
Stand_Race_UpdateRiderOverlayFrames:
        rts

.org $83F0BB
.routine Stand_Gfx_QueueRiderTileDma any one call
Stand_Gfx_QueueRiderTileDma:
        rts

.org $83CEAD
.routine Stand_Race_UpdateSpecialFx any one call
Stand_Race_UpdateSpecialFx:
        rts

.org $83CDA0
.routine Stand_Race_UpdateColorHints any one call
Stand_Race_UpdateColorHints:
        rts

.org $82AA6A
.routine Stand_Input_MapJoypadsLong any one call
Stand_Input_MapJoypadsLong:
        rtl

.org $828035
.routine Stand_Snd_SendQueuedCommand any one call
Stand_Snd_SendQueuedCommand:
        rtl

.org $8289B5
.routine Stand_Race_UpdateCyksLong any one call
Stand_Race_UpdateCyksLong:
        rtl

.org $81A52B
.routine Stand_Race_UpdateCameraLong any one call
Stand_Race_UpdateCameraLong:
        rtl

.org $82980D
.routine Stand_Race_UpdateHintArrowsLong any one call
Stand_Race_UpdateHintArrowsLong:
        rtl

.org $81C697
.routine Stand_Race_UpdateClockLong any one call
Stand_Race_UpdateClockLong:
        rtl

.org $81BEB3
.routine Stand_Hud_UpdateStuntNamesLong any one call
Stand_Hud_UpdateStuntNamesLong:
        rtl

.org $818D14
.routine Stand_Cyk_UpdatePhysicsBothLong any one call
Stand_Cyk_UpdatePhysicsBothLong:
        rtl

.org $82ACA1
.routine Stand_Race_UpdateCykScreenPosLong any one call
Stand_Race_UpdateCykScreenPosLong:
        rtl

.org $828337
.routine Stand_Cyk_UpdateLookFramesLong any one call
Stand_Cyk_UpdateLookFramesLong:
        rtl

.org $82D4E5
.routine Stand_WaitForNMI_Long any one call
Stand_WaitForNMI_Long:
        rep #$20
        pla                     ; the JSL's return address
        sep #$20
        pla                     ; and its bank
        rtl                     ; to the driver's caller
