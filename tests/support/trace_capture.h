// Turns a host's diagnostic texts on and keeps them in a temporary file, so a test can read what a
// library reported (standard error stays quiet).
#pragma once
#include <cstdio>
#include <string>

#include "host/components/debug_channel.h"

class TraceCapture {
public:
    explicit TraceCapture(HostDebugChannel& channel) : m_channel(channel), m_file(std::tmpfile()) {
        m_channel.SetEnabled(true);
        m_channel.SetOutput(m_file);
    }
    ~TraceCapture() {
        m_channel.SetOutput(nullptr);
        m_channel.SetEnabled(false);
        if (m_file) std::fclose(m_file);
    }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    // Everything written since the capture began or was last cleared.
    std::string Text() const {
        std::string text;
        if (!m_file) return text;
        std::fflush(m_file);
        long end = std::ftell(m_file);
        std::fseek(m_file, m_start, SEEK_SET);
        char buffer[512];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0) text.append(buffer, n);
        std::fseek(m_file, end, SEEK_SET);
        return text;
    }
    // Forgets what was written so far.
    void Clear() {
        if (!m_file) return;
        std::fflush(m_file);
        m_start = std::ftell(m_file);
    }

private:
    HostDebugChannel& m_channel;
    std::FILE* m_file;
    long m_start = 0;
};
