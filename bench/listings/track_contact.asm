; The track contact bench's multiply (bench/track_contact_bench.cpp), left
; out: a bare return.

.family BenchTrackContact "the track contact bench's multiply"

.org $81B664
.routine Stand_Math_Multiply16Long any one call
Stand_Math_Multiply16Long:
        rtl
