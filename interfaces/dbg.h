// DBG: the host's debug channel. Bound first and released last by every shell; no operation of it
// is called by the system.
#pragma once

class DebugChannelInterface {
public:
    virtual void unusedSlot0() {}
};
