; The demo's controls: "<control update> <action>"; the flight reads its controls from its third
; frame on, so update n is frame n + 2.
30 TIME_COMPRESSION
60 TIME_COMPRESSION
90 NORMAL_TIME
120 PAUSE_FLIGHT
150 PAUSE_FLIGHT
180 RADIO_COMM
200 TOGGLE_COCKPIT
250 SCREEN_SHOT
