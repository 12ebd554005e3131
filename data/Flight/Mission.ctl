; The demo mission's controls: a screenshot every 10 s of flight on the fixed clock (60 frames a
; second). The flight reads its controls from its third frame on, so update n is frame n + 2.
600 SCREEN_SHOT
1200 SCREEN_SHOT
1800 SCREEN_SHOT
2400 SCREEN_SHOT
3000 SCREEN_SHOT
3600 SCREEN_SHOT
