// The floating-point control word the renderer saves, sets to single precision for a frame and
// restores. On x86-64 float arithmetic runs in SSE registers at the precision of its type, so
// the x87 precision setting has nothing to act on: saving returns a fixed word and setting or
// restoring it does nothing.
#pragma once

namespace fpu {

using ControlWord = unsigned int;

inline ControlWord SaveControlWord() { return 0; }
inline void SetSinglePrecision(ControlWord) {}
inline void RestoreControlWord(ControlWord) {}

}  // namespace fpu
