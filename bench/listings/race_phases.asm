; The race phases bench's sound calls (bench/race_phases_bench.cpp):
; Snd_QueueCommand and Snd_SendQueuedCommand answered at once.

.family BenchRacePhases "the race phases bench's sound calls"

.org $828000
.routine Stand_Snd_QueueCommand any one call
Stand_Snd_QueueCommand:
        rtl

.org $828035
.routine Stand_Snd_SendQueuedCommand any one call
Stand_Snd_SendQueuedCommand:
        rtl
