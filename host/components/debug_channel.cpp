#include "host/components/debug_channel.h"

#include <string>

int HostDebugChannel::dbgIsTraceEnabled() { return m_enabled ? 1 : 0; }

void HostDebugChannel::dbgWriteTrace(const char* ownerCode, const char* text) {
    if (!m_enabled || !text) return;
    // The system names files Windows-style; a person reads the operating system's paths, so
    // every backslash of a trace is shown as a slash.
    std::string shown(text);
    for (char& c : shown)
        if (c == '\\') c = '/';
    while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) shown.pop_back();
    std::fprintf(m_output ? m_output : stderr, "%s: %s\n", ownerCode && *ownerCode ? ownerCode : "?", shown.c_str());
}
