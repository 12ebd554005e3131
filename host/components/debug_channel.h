// DBG: bound first and released last by every shell. Silent unless enabled (simhost --verbose);
// then each library's diagnostic texts go to standard error under the library's owner code.
#pragma once
#include <cstdio>

#include "interfaces/dbg.h"

class HostDebugChannel final : public DebugChannelInterface {
public:
    int dbgIsTraceEnabled() override;
    void dbgWriteTrace(const char* ownerCode, const char* text) override;

    void SetEnabled(bool enabled) { m_enabled = enabled; }
    // Where the texts go (standard error unless a test says otherwise).
    void SetOutput(std::FILE* output) { m_output = output; }

private:
    bool m_enabled = false;
    std::FILE* m_output = nullptr;
};
