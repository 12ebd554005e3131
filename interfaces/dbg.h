// DBG: the host's debug channel. Bound first and released last by every shell; the system's
// diagnostic sink (DebugTrace) forwards its texts here when the host shows them.
#pragma once

class DebugChannelInterface {
public:
    // Non-zero while the host shows diagnostic texts (simhost --verbose); a library formats
    // nothing otherwise.
    virtual int dbgIsTraceEnabled() = 0;
    // One formatted diagnostic text of the library whose owner code is given; the host prints it
    // on a line of its own. Nothing of the system depends on it.
    virtual void dbgWriteTrace(const char* ownerCode, const char* text) = 0;
};
