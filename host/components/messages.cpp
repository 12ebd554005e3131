#include "host/components/messages.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "core/numbers.h"
#include "host/components/key_value_file.h"

namespace {
std::string _Format(const char* format, va_list arguments) {
    if (!format) return std::string();
    char text[HostMessages::kLineLength + 1];
    std::vsnprintf(text, sizeof text, format, arguments);
    return text;
}
}  // namespace

void HostMessages::msgLoadMessageSystem(const char* file) {
    m_file = file ? file : "";
    m_lineSeconds = 5.0f;
    m_maxLines = 6;
    for (const KeyValueFile::Entry& entry : KeyValueFile::ReadEntries(file)) {
        if (KeyValueFile::EqualNoCase(entry.key, "LineSeconds")) {
            float seconds = ParseDecimalFloat(entry.value.c_str());
            if (seconds > 0.0f) m_lineSeconds = seconds;
        } else if (KeyValueFile::EqualNoCase(entry.key, "MaxLines")) {
            int lines = ParseDecimalInt(entry.value.c_str());
            if (lines > 0) m_maxLines = static_cast<size_t>(lines);
        }
    }
    m_current.clear();
}

void HostMessages::msgUnloadMessageSystem() {
    m_current.clear();
    m_chatLine.clear();
}

void HostMessages::msgShowColorMessage(MessageSystemInterface*, const float colour[4], const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = _Format(format, arguments);
    va_end(arguments);
    _Show(colour, text.c_str());
}

void HostMessages::msgShowMessage(MessageSystemInterface*, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = _Format(format, arguments);
    va_end(arguments);
    _Show(nullptr, text.c_str());
}

void HostMessages::msgShowChatMessage(MessageSystemInterface*, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    m_chatLine = _Format(format, arguments);
    va_end(arguments);
    if ((m_chatShown.empty() || m_chatShown.back() != m_chatLine) && m_chatShown.size() < kLinesKept)
        m_chatShown.push_back(m_chatLine);
}

void HostMessages::msgUpdateMessages(float dt) {
    for (Line& line : m_current) line.age += dt;
    size_t kept = 0;
    for (Line& line : m_current)
        if (line.age < m_lineSeconds) m_current[kept++] = line;
    m_current.resize(kept);
    // The chat line is given again every frame while it is typed.
    m_chatLine.clear();
}

void HostMessages::msgRenderMessages() { ++m_renders; }

void HostMessages::_Show(const float colour[4], const char* text) {
    Line line;
    line.text = text;
    if (colour)
        for (int i = 0; i < 4; ++i) line.colour[i] = colour[i];
    m_current.push_back(line);
    if (m_current.size() > m_maxLines) m_current.erase(m_current.begin());
    if (m_shown.size() < kLinesKept) m_shown.push_back(line.text);
}
