// The library state word: 3 once InitDLL has run, 0 from the start of ExitDLL. Nothing reads it
// but tests.
#pragma once

void SetDllState(int state);
int GetDllState();
