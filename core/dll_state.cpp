/*
 * Keeps one plain integer, initially 0, without any locking.
 */
#include "core/dll_state.h"

namespace {
int g_DllState = 0;
}

void SetDllState(int state) { g_DllState = state; }
int GetDllState() { return g_DllState; }
