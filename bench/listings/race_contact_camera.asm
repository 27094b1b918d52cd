; The contact pass and camera bench's callees
; (bench/race_contact_camera_bench.cpp): a bare return each.

.family BenchRaceContactCamera "the contact and camera bench's callees"

.org $818B95
.routine Stand_Cyk_ProbeCollision any one call
Stand_Cyk_ProbeCollision:
        rts

.org $818FB8
.routine Stand_Cyk_ResolveTrackContact any one call
Stand_Cyk_ResolveTrackContact:
        rts

.org $81A59E
.routine Stand_Bg_StreamTilemapEdges any one call
Stand_Bg_StreamTilemapEdges:
        rts

.org $81AB88
.routine Stand_Bg_QueueEdgeStripDma any one call
Stand_Bg_QueueEdgeStripDma:
        rts
